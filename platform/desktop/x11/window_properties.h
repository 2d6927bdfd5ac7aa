#pragma once
// The properties that name a top-level window to the window manager and the task bar.
#include <xcb/xcb.h>

#include <string>
#include <string_view>

#include "platform/desktop/desktop.h"

namespace desktop::x11 {

struct Atoms {
    xcb_atom_t wm_protocols = 0;
    xcb_atom_t wm_delete_window = 0;
    xcb_atom_t net_wm_name = 0;
    xcb_atom_t net_wm_icon = 0;
    xcb_atom_t net_wm_state = 0;
    xcb_atom_t net_wm_state_above = 0;
    xcb_atom_t utf8_string = 0;
};

// One round trip for all of them.
Atoms intern_atoms(xcb_connection_t* c);

// WM_NAME and _NET_WM_NAME (the title), WM_CLASS ("magnifier", "Magnifier"), _NET_WM_ICON,
// WM_PROTOCOLS with WM_DELETE_WINDOW, and _NET_WM_STATE_ABOVE for a managed top-most window.
void set_window_properties(xcb_connection_t* c, const Atoms& atoms, xcb_window_t window,
                           const WindowAttributes& attributes, bool managed);

// Our strings are code page 1252; _NET_WM_NAME is UTF-8.
std::string cp1252_to_utf8(std::string_view text);

}  // namespace desktop::x11
