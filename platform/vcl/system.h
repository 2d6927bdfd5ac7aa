#pragma once
// What the application layer asks of the system it runs on, one implementation per system
// (system_linux.cpp over our desktop, system_windows.cpp over USER). Internal to platform/vcl.
#include <cstdint>

#include "platform/vcl/vcl.h"
#include "platform/win32/win32.h"

namespace vcl::system {

enum class EventKind {
    Timeout,  // the deadline passed
    Paint,    // the window's picture must be painted again
    Close,    // the user asked to close the window
    Quit,     // the process was asked to end
};

struct Event {
    EventKind kind = EventKind::Timeout;
    HWND window = nullptr;
};

// Readies the loop: false when there is nothing to run it on.
bool start_loop();
// Undoes what start_loop set up.
void end_loop();
TimePoint now();
// Blocks until the next event, or until `deadline`, whichever comes first.
Event wait(TimePoint deadline);
// A tick of the loop starts / ends: the system may batch what the tick asks of it.
void begin_tick();
void end_tick();
// A new, hidden top-level window of the forms' class.
HWND create_window(DWORD ex_style, const char* caption, DWORD style, int32_t x, int32_t y,
                   int32_t w, int32_t h);
// The name error lines start with.
const char* program_name();

}  // namespace vcl::system
