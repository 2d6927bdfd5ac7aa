#include "tests/soak/window_observer.h"

#include "tests/support/xcb_owned.h"

#include <poll.h>
#include <xcb/damage.h>
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <stdexcept>

namespace soak {

using test_support::owned;


namespace {

constexpr uint8_t kMore = 0x80;  // DamageNotifyMore


}  // namespace

WindowObserver::WindowObserver(const std::string& display, uint32_t window)
    : m_window(window),
      m_damage(std::make_unique<test_support::XConnection>(display)),
      m_queries(std::make_unique<test_support::XConnection>(display)) {
    xcb_connection_t* c = m_damage->c;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present) throw std::runtime_error("the server has no DAMAGE");
    const xcb_query_extension_reply_t* res = xcb_get_extension_data(m_queries->c, &xcb_res_id);
    if (!res || !res->present) throw std::runtime_error("the server has no X-Resource");
    // DAMAGE answers only clients that have said which version they speak.
    auto version = owned(
        xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    if (!version) throw std::runtime_error("DAMAGE does not answer");
    // The server assigns extension event numbers at run time, so the code to look for is computed
    // from first_event.
    m_damage_event = uint8_t(damage->first_event + XCB_DAMAGE_NOTIFY);
    m_damage_id = xcb_generate_id(c);
    // Raw rectangles are reported each time, with no need to subtract damage in between. The
    // checked request makes a bad window fail here instead of leaving a count that stays at zero.
    xcb_void_cookie_t made = xcb_damage_create_checked(c, m_damage_id, window,
                                                       XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    if (xcb_generic_error_t* e = xcb_request_check(c, made)) {
        std::free(e);
        throw std::runtime_error("cannot watch the window's damage");
    }
    // Comes last: the thread reads the members set above, and a throw before this point leaves no
    // thread to join.
    m_thread = std::thread([this] { count_updates(); });
}

WindowObserver::~WindowObserver() {
    // The flag goes first, or join would wait forever. Joining here also ends the thread before
    // the connection it uses is destroyed.
    m_stop = true;
    m_thread.join();
}

// Raw reports come one per rectangle drawn, and all of one request but the last carry the "more"
// flag. Moving the window reports too (its bits are copied to the new place), with the window's
// new position; a report at the position of the one before is a drawing into the window. So is
// one with a new size: a window resized as it moves forgets its bits instead of copying them.
void WindowObserver::count_updates() {
    xcb_connection_t* c = m_damage->c;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    bool first = true;
    xcb_rectangle_t last{};
    while (!m_stop && !xcb_connection_has_error(c)) {
        poll(&fd, 1, 20);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const auto* n = reinterpret_cast<const xcb_damage_notify_event_t*>(e);
            if ((e->response_type & 0x7f) == m_damage_event && !(n->level & kMore)) {
                const xcb_rectangle_t& g = n->geometry;
                const bool moved = g.x != last.x || g.y != last.y;
                const bool resized = g.width != last.width || g.height != last.height;
                if (!first && (!moved || resized)) ++m_updates;
                first = false;
                last = g;
            }
            std::free(e);
        }
    }
}

ClientResources WindowObserver::client_resources() {
    xcb_connection_t* c = m_queries->c;
    auto clients = owned(
        xcb_res_query_clients_reply(c, xcb_res_query_clients(c), nullptr));
    if (!clients) throw std::runtime_error("X-Resource does not answer");
    uint32_t base = 0;
    for (auto it = xcb_res_query_clients_clients_iterator(clients.get()); it.rem;
         xcb_res_client_next(&it)) {
        // A client's ids share its base and differ only in the mask bits. With mask 0x1fffff,
        // window 0x400003 reduces to 0x400000, the base of its maker.
        if ((m_window & ~it.data->resource_mask) == it.data->resource_base) {
            base = it.data->resource_base;
        }
    }
    // Zero means that no connected client's range held the window.
    if (base == 0) throw std::runtime_error("the window's client is gone");
    ClientResources r;
    auto types = owned(xcb_res_query_client_resources_reply(
        c, xcb_res_query_client_resources(c, base), nullptr));
    auto pixmaps = owned(
        xcb_res_query_client_pixmap_bytes_reply(c, xcb_res_query_client_pixmap_bytes(c, base),
                                                nullptr));
    // The client may also leave between the list and these two queries.
    if (!types || !pixmaps) throw std::runtime_error("the window's client is gone");
    for (auto it = xcb_res_query_client_resources_types_iterator(types.get()); it.rem;
         xcb_res_type_next(&it)) {
        r.resources += it.data->count;
    }
    // The size arrives as two 32-bit halves: overflow 1 and bytes 5 make 4294967301.
    r.pixmap_bytes = int64_t(pixmaps->bytes) + (int64_t(pixmaps->bytes_overflow) << 32);
    return r;
}

}  // namespace soak
