#pragma once
// Whether a compositing manager draws the screen: one owns the selection _NET_WM_CM_S<n> of our
// screen. XFIXES reports each change of its owner; without XFIXES the owner is asked once.
#include <xcb/xcb.h>

#include <cstdint>

namespace desktop::x11 {

class CompositorWatch {
public:
    // Asks at once (a round trip). Until the answer says otherwise, one is taken to run.
    CompositorWatch(xcb_connection_t* c, xcb_window_t root, int screen_number);

    // Takes a notice of the selection's owner; false for every other event.
    bool handle(const xcb_generic_event_t* e);
    bool running() const { return m_running; }

private:
    uint8_t m_notify_event = 0;  // 0: the server has no XFIXES
    xcb_atom_t m_selection = 0;
    bool m_running = true;
};

}  // namespace desktop::x11
