/*
 * Simulates a screen, input and a clock in memory, with time moving forward inside wait().
 * Scripted input and posted events sit in two lists sorted by time: wait() picks the earlier of
 * its deadline and the first event, advance_to() moves the clock there and applies the input due
 * by then, and the event, if due, is handed out. Window calls go through live_window(), which
 * makes calls on unknown or destroyed windows do nothing, while the records of destroyed windows
 * stay readable.
 */
#include "platform/desktop/virtual/virtual_desktop.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace desktop {

namespace {

// A loop that keeps waiting for deadlines already passed is stuck; end it rather than hang.
constexpr int32_t kMaxStalledWaits = 100000;

std::array<uint8_t, 3> pixel_of(const std::vector<uint8_t>& image, int32_t w, int32_t h,
                                int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0};
    const uint8_t* p = image.data() + (size_t(y) * size_t(w) + size_t(x)) * 3;
    return {p[0], p[1], p[2]};
}

// The binary search needs `list` already sorted by `at`, so entries should be added through here;
// wait() and advance_to() take the front as the earliest.
template <class T>
void insert_by_time(std::vector<T>& list, T item) {
    // After every entry of the same time, so equal times keep the order they were given in.
    auto at = std::upper_bound(list.begin(), list.end(), item.at,
                               [](TimePoint t, const T& e) { return t < e.at; });
    list.insert(at, std::move(item));
}

}  // namespace

std::array<uint8_t, 3> VirtualWindow::pixel(int32_t x, int32_t y) const {
    return pixel_of(picture, rect.w, rect.h, x, y);
}

// m_now and m_end are computed from m_start, so m_start must stay declared before them in the
// class.
VirtualDesktop::VirtualDesktop(Size screen)
    // An arbitrary origin far from the clock's epoch, so that callers may subtract freely.
    : m_start(TimePoint{} + std::chrono::hours(24)), m_now(m_start),
      m_end(m_start + std::chrono::minutes(10)) {
    set_screen_size(screen);
}

void VirtualDesktop::set_screen_size(Size size) {
    // A negative size becomes 0 here, since the cast to size_t below would turn it into a huge
    // allocation.
    m_size = Size{std::max(size.w, 0), std::max(size.h, 0)};
    m_screen.assign(size_t(m_size.w) * size_t(m_size.h) * 3, 0);
}

void VirtualDesktop::set_pixel(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue) {
    fill_rect(Rect{x, y, 1, 1}, red, green, blue);
}

void VirtualDesktop::fill_rect(Rect r, uint8_t red, uint8_t green, uint8_t blue) {
    const Rect c = clip(r, m_size.w, m_size.h);
    for (int32_t y = c.y; y < c.y + c.h; ++y) {
        uint8_t* p = m_screen.data() + size_t(y) * size_t(screen_stride()) + size_t(c.x) * 3;
        for (int32_t x = 0; x < c.w; ++x, p += 3) {
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
    }
}

std::array<uint8_t, 3> VirtualDesktop::pixel(int32_t x, int32_t y) const {
    return pixel_of(m_screen, m_size.w, m_size.h, x, y);
}

void VirtualDesktop::set_key(int32_t vk, bool down) {
    if (vk >= 0 && vk < int32_t(m_keys.size())) m_keys[size_t(vk)] = down;
}

void VirtualDesktop::script_cursor(Clock::duration at, Point p) {
    insert_by_time(m_inputs, InputChange{m_start + at, false, 0, false, p});
    advance_to(m_now);  // a change scripted for the past is in effect at once
}

void VirtualDesktop::script_key(Clock::duration at, int32_t vk, bool down) {
    insert_by_time(m_inputs, InputChange{m_start + at, true, vk, down, {}});
    advance_to(m_now);
}

void VirtualDesktop::post_expose(Clock::duration at, WindowId window) {
    schedule(m_start + at, Event{EventKind::Expose, window});
}

void VirtualDesktop::post_close(Clock::duration at, WindowId window) {
    schedule(m_start + at, Event{EventKind::Close, window});
}

void VirtualDesktop::post_quit(Clock::duration at) {
    schedule(m_start + at, Event{EventKind::Quit, 0});
}

// `at` may lie in the past: wait() then delivers the event without moving the clock back.
void VirtualDesktop::schedule(TimePoint at, Event event) {
    insert_by_time(m_events, TimedEvent{at, event});
}

// Also finds destroyed windows, so their counts and last picture can be checked afterwards.
const VirtualWindow* VirtualDesktop::window(WindowId window) const {
    auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : &it->second;
}

std::vector<WindowId> VirtualDesktop::window_ids() const {
    std::vector<WindowId> ids;
    for (const auto& [id, w] : m_windows) ids.push_back(id);
    return ids;
}

VirtualWindow* VirtualDesktop::live_window(WindowId window) {
    auto it = m_windows.find(window);
    if (it == m_windows.end() || it->second.destroyed) return nullptr;
    return &it->second;
}

bool VirtualDesktop::key_down(int32_t vk) {
    return vk >= 0 && vk < int32_t(m_keys.size()) && m_keys[size_t(vk)];
}

// The request is counted and recorded before the early return, so even an empty read shows up in
// the counters. Of each output row just r.w * 3 bytes are written; the rest of `stride` is left
// alone.
void VirtualDesktop::read_screen(Rect r, uint8_t* pixels, ptrdiff_t stride) {
    ++m_read_count;
    m_last_read = r;
    if (!pixels || r.w <= 0 || r.h <= 0) return;
    const Rect c = clip(r, m_size.w, m_size.h);
    for (int32_t row = 0; row < r.h; ++row) {
        uint8_t* out = pixels + ptrdiff_t(row) * stride;
        const int64_t y = int64_t{r.y} + row;
        if (c.w == 0 || y < c.y || y >= int64_t{c.y} + c.h) {
            std::memset(out, 0, size_t(r.w) * 3);
            continue;
        }
        // With r.x = -2 and r.w = 5 on a wide screen, c.x is 0 and c.w is 3: left is 2 black
        // pixels, then 3 copied ones, and right is 0.
        const size_t left = size_t(int64_t{c.x} - r.x);
        const size_t right = size_t(r.w) - left - size_t(c.w);
        std::memset(out, 0, left * 3);
        std::memcpy(out + left * 3,
                    m_screen.data() + size_t(y) * size_t(screen_stride()) + size_t(c.x) * 3,
                    size_t(c.w) * 3);
        std::memset(out + (left + size_t(c.w)) * 3, 0, right * 3);
    }
}

WindowId VirtualDesktop::create_window(Rect r, const WindowAttributes& attributes) {
    VirtualWindow w;
    w.rect = Rect{r.x, r.y, std::max(r.w, 0), std::max(r.h, 0)};
    w.attributes = attributes;
    w.picture.assign(size_t(w.rect.w) * size_t(w.rect.h) * 3, 0);
    // Ids start at 1, which keeps 0 invalid, and a destroyed window's entry stays in the map under
    // its id.
    const WindowId id = m_next_id++;
    m_windows.emplace(id, std::move(w));
    return id;
}

void VirtualDesktop::show_window(WindowId window) {
    VirtualWindow* w = live_window(window);
    // Showing a visible window again must not queue a second Expose.
    if (!w || w->visible) return;
    w->visible = true;
    // Mapping a window exposes it, as on a real server.
    schedule(m_now, Event{EventKind::Expose, window});
}

void VirtualDesktop::move_window(WindowId window, int32_t x, int32_t y) {
    VirtualWindow* w = live_window(window);
    if (!w) return;
    ++w->move_count;
    w->rect.x = x;
    w->rect.y = y;
}

void VirtualDesktop::set_window_shape(WindowId window, const std::vector<Rect>& rects) {
    VirtualWindow* w = live_window(window);
    if (!w) return;
    ++w->shape_count;
    w->shaped = true;
    w->shape = rects;
}

void VirtualDesktop::show_picture(WindowId window, const uint8_t* pixels, ptrdiff_t stride,
                                  Rect area) {
    VirtualWindow* w = live_window(window);
    if (!w) return;
    ++w->show_picture_count;
    // The clipped area serves as offset into both source and target, because `pixels` holds the
    // whole window picture and not just the part to show.
    const Rect c = clip(area, w->rect.w, w->rect.h);
    w->last_area = c;
    if (!pixels) return;
    const size_t row_bytes = size_t(w->rect.w) * 3;
    for (int32_t y = c.y; y < c.y + c.h; ++y)
        std::memcpy(w->picture.data() + size_t(y) * row_bytes + size_t(c.x) * 3,
                    pixels + ptrdiff_t(y) * stride + ptrdiff_t(c.x) * 3, size_t(c.w) * 3);
}

void VirtualDesktop::destroy_window(WindowId window) {
    VirtualWindow* w = live_window(window);
    if (!w) return;
    ++w->destroy_count;
    w->destroyed = true;
    w->visible = false;
    // A destroyed window gets no more events.
    std::erase_if(m_events, [&](const TimedEvent& e) { return e.event.window == window; });
}

void VirtualDesktop::begin_tick() {
    ++m_tick_count;
    m_in_tick = true;
}

void VirtualDesktop::end_tick() { m_in_tick = false; }

// The clock never runs backwards: an earlier `t` leaves m_now as it is but still applies input
// already due. Changes are applied in list order, so of two for the same key at the same time the
// later scripted one wins.
void VirtualDesktop::advance_to(TimePoint t) {
    m_now = std::max(m_now, t);
    size_t applied = 0;
    for (; applied < m_inputs.size() && m_inputs[applied].at <= m_now; ++applied) {
        const InputChange& c = m_inputs[applied];
        if (c.is_key)
            set_key(c.vk, c.down);
        else
            m_cursor = c.cursor;
    }
    m_inputs.erase(m_inputs.begin(), m_inputs.begin() + ptrdiff_t(applied));
}

Event VirtualDesktop::wait(TimePoint deadline) {
    ++m_wait_count;
    if (m_now >= m_end) return Event{EventKind::Quit, 0};
    const TimePoint before = m_now;
    TimePoint target = deadline;
    // An overdue event counts as due now. At 5 s with a deadline of 10 s, an event for 3 s gives a
    // target of 5 s and one for 7 s gives 7 s.
    if (!m_events.empty()) target = std::min(target, std::max(m_events.front().at, m_now));
    Event result{EventKind::Timeout, 0};
    // A target exactly at m_end is still served normally; the next wait then returns Quit from the
    // check at the top.
    if (target > m_end) {
        advance_to(m_end);
        result = Event{EventKind::Quit, 0};
    } else {
        advance_to(target);
        // An event due at the same moment as the deadline wins over the timeout. One event is
        // taken per call, so others of that time come out in later waits without the clock moving.
        if (!m_events.empty() && m_events.front().at <= m_now) {
            result = m_events.front().event;
            m_events.erase(m_events.begin());
        }
    }
    // Once asked to quit, the process stays asked: every later wait says so too.
    if (result.kind == EventKind::Quit) m_end = m_now;
    // Just timeouts that leave the clock where it was count as stalled; an event or any progress
    // resets the count. Setting m_end to the current time makes the Quit permanent.
    if (result.kind == EventKind::Timeout && m_now == before) {
        if (++m_stalled_waits >= kMaxStalledWaits) {
            m_end = m_now;
            return Event{EventKind::Quit, 0};
        }
    } else {
        m_stalled_waits = 0;
    }
    return result;
}

}  // namespace desktop
