#pragma once
// How the X11 desktop ends the process when the display goes away under it.
#include <xcb/xcb.h>

namespace desktop::x11 {

// Prints `magnifier: <line>` to stderr and ends the process with status 1 at once: no further
// X call, no destructor, no core dump.
[[noreturn]] void end_process(const char* line);

// Ends the process if the connection has broken (every reply that comes back empty may mean so).
inline void check_connection(xcb_connection_t* c) {
    if (xcb_connection_has_error(c)) end_process("lost the connection to the X server");
}

}  // namespace desktop::x11
