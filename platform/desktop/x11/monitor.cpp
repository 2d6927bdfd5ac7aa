/*
 * Asks RandR for the active monitors and picks one size from the list. The root size passed in is
 * the answer whenever the extension, version 1.5 or a usable monitor is lacking. Each query waits
 * for its reply, and the connection is checked before an absent reply is read as a refusal.
 */
#include "platform/desktop/x11/monitor.h"

#include <xcb/randr.h>

#include <cstdlib>
#include <memory>

#include "platform/desktop/x11/connection.h"

namespace desktop::x11 {

namespace {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

}  // namespace

Size primary_monitor_size(xcb_connection_t* c, xcb_window_t root_window, Size root) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
    if (!ext || !ext->present) return root;
    Reply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    check_connection(c);
    if (!version || (version->major_version == 1 && version->minor_version < 5)) return root;

    Reply<xcb_randr_get_monitors_reply_t> monitors(xcb_randr_get_monitors_reply(
        c, xcb_randr_get_monitors(c, root_window, 1), nullptr));
    check_connection(c);
    if (!monitors) return root;
    const xcb_randr_monitor_info_t* at_origin = nullptr;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t* m = it.data;
        if (m->width == 0 || m->height == 0) continue;
        if (m->primary) return Size{m->width, m->height};
        // Only a fallback, since a primary later in the list still wins. The right and bottom
        // edges are exclusive: a monitor 1920 wide at x = -1920 ends at 0 and does not hold the
        // origin.
        if (!at_origin && m->x <= 0 && m->y <= 0 && m->x + m->width > 0 && m->y + m->height > 0)
            at_origin = m;
    }
    return at_origin ? Size{at_origin->width, at_origin->height} : root;
}

}  // namespace desktop::x11
