/*
 * Learns the compositor's state once at construction, then keeps it current from events. The
 * constructor resolves the selection's atom, subscribes to owner changes where it can, and asks
 * who owns it now. After that the flag changes only when the caller passes events to handle().
 */
#include "platform/desktop/x11/compositor_watch.h"

#include <xcb/xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/desktop/x11/connection.h"

namespace desktop::x11 {

CompositorWatch::CompositorWatch(xcb_connection_t* c, xcb_window_t root, int screen_number) {
    char name[32];
    std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", screen_number);
    const auto atom_cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
    // Owned by xcb's cache, so unlike the replies below it is not freed.
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xfixes_id);
    const bool has_xfixes = ext && ext->present;
    // The version must be agreed before any other request of the extension.
    xcb_xfixes_query_version_cookie_t version_cookie{};
    if (has_xfixes) version_cookie = xcb_xfixes_query_version(c, 1, 0);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, atom_cookie, nullptr);
    if (atom) m_selection = atom->atom;
    std::free(atom);
    if (has_xfixes) {
        xcb_xfixes_query_version_reply_t* version =
            xcb_xfixes_query_version_reply(c, version_cookie, nullptr);
        // If either is missing, m_notify_event stays 0 and handle() turns down every event.
        if (version && m_selection) {
            m_notify_event = uint8_t(ext->first_event + XCB_XFIXES_SELECTION_NOTIFY);
            // Watched before asking: a change after the answer arrives as a notice.
            xcb_xfixes_select_selection_input(
                c, root, m_selection,
                XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
        std::free(version);
    }
    if (m_selection) {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr);
        // With no reply, m_running keeps its initial true.
        if (owner) m_running = owner->owner != XCB_NONE;
        std::free(owner);
    }
    check_connection(c);
}

bool CompositorWatch::handle(const xcb_generic_event_t* e) {
    // The top bit marks events sent by another client, so it is masked off: 0xd7 matches code
    // 0x57.
    if (!m_notify_event || (e->response_type & 0x7f) != m_notify_event) return false;
    const auto* ev = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(e);
    // A destroyed window or closed client counts as no owner; notices about other selections are
    // consumed without effect.
    if (ev->selection == m_selection)
        m_running = ev->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
                    ev->owner != XCB_NONE;
    return true;
}

}  // namespace desktop::x11
