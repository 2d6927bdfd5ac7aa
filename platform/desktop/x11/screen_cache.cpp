#include "platform/desktop/x11/screen_cache.h"

#include <xcb/damage.h>

#include <algorithm>
#include <cstdlib>

#include "platform/desktop/x11/connection.h"

namespace desktop::x11 {

namespace {

// Pixels read round the asked rectangle on each side: a pointer moving a few pixels a tick
// stays inside for several ticks, while the read stays clear of a window beside the square.
constexpr int32_t kMargin = 32;
// While the pointer moves every tick is read anyway, early, round the last square: the margin
// need only hold the next step, taken as twice the last one and a little more (a faster step
// costs a second read that tick, nothing else). The server copies a quarter of the pixels for a
// pointer moving a few pixels a tick.
int32_t paused_margin(int32_t step) { return std::min(2 * step + 2, kMargin); }

bool overlaps(const xcb_rectangle_t& a, Rect b) {
    return a.x < int64_t{b.x} + b.w && b.x < int32_t{a.x} + a.width && a.y < int64_t{b.y} + b.h &&
           b.y < int32_t{a.y} + a.height;
}

}  // namespace

ScreenCache::ScreenCache(xcb_connection_t* c, xcb_window_t root, bool enabled)
    : m_c(c), m_root(root) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!enabled || !ext || !ext->present) return;
    // The version must be agreed before the first damage object.
    xcb_damage_query_version_reply_t* version =
        xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr);
    check_connection(c);
    if (!version) return;
    std::free(version);
    m_available = true;
    m_notify = uint8_t(ext->first_event + XCB_DAMAGE_NOTIFY);
    resume();
}

void ScreenCache::pause() {
    if (!m_watching) return;
    xcb_damage_destroy(m_c, m_damage_id);
    m_damage_id = 0;
    m_watching = false;
    m_valid = false;
    m_drawn_over = false;  // each tick reads anyway: the margin costs little
}

void ScreenCache::resume() {
    if (!m_available || m_watching) return;
    // Raw rectangles: each drawing reports where it landed (in root coordinates, windows above
    // the root included), and nothing has to be acknowledged. A read sent after this request
    // is one whose later drawings are reported.
    m_damage_id = xcb_generate_id(m_c);
    xcb_damage_create(m_c, m_damage_id, m_root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    m_watching = true;
    m_valid = false;
}

bool ScreenCache::handle(const xcb_generic_event_t* e) {
    if (!m_available || (e->response_type & 0x7f) != m_notify) return false;
    auto* notice = reinterpret_cast<const xcb_damage_notify_event_t*>(e);
    // Notices of a dropped damage object may still come in.
    if (notice->damage != m_damage_id) return true;
    // A drawing the server did before handling the read is in what it read.
    if (m_valid && int32_t(e->full_sequence - m_sequence) >= 0 && overlaps(notice->area, m_rect))
        m_valid = false, m_drawn_over = true;
    return true;
}

bool ScreenCache::holds(Rect r) const {
    return m_valid && r.x >= m_rect.x && r.y >= m_rect.y &&
           int64_t{r.x} + r.w <= int64_t{m_rect.x} + m_rect.w &&
           int64_t{r.y} + r.h <= int64_t{m_rect.y} + m_rect.h;
}

void ScreenCache::asked(Rect r) {
    if (m_square) {
        const int64_t dx = std::abs(int64_t{r.x} - m_square->x);
        const int64_t dy = std::abs(int64_t{r.y} - m_square->y);
        m_step = int32_t(std::min<int64_t>(std::max(dx, dy), kMargin));
    }
    m_square = r;
}

Rect ScreenCache::to_read(Rect r, int32_t w, int32_t h) const {
    // A screen changing under the square spoils any margin before it is used.
    if (!m_available || m_drawn_over) return r;
    const int32_t m = paused() ? paused_margin(m_step) : kMargin;
    const int32_t x0 = std::max(r.x - m, 0), y0 = std::max(r.y - m, 0);
    const int32_t x1 = std::min(r.x + r.w + m, w), y1 = std::min(r.y + r.h + m, h);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

void ScreenCache::read(Rect r, uint32_t sequence) {
    if (!m_available) return;
    m_rect = r;
    m_sequence = sequence;
    m_valid = true;
    m_drawn_over = false;
}

void ScreenCache::tick() {
    if (paused()) m_valid = false;
}

void ScreenCache::forget() { m_valid = false; }

}  // namespace desktop::x11
