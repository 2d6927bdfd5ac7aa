#pragma once
// The size of the primary monitor, from RandR.
#include <xcb/xcb.h>

#include "platform/desktop/desktop.h"

namespace desktop::x11 {

// The primary monitor; else the monitor holding (0, 0); else (no RandR 1.5, or no monitor)
// the root window's size.
Size primary_monitor_size(xcb_connection_t* c, xcb_window_t root, Size root_size);

}  // namespace desktop::x11
