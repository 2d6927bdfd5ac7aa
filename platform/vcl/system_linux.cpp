// The loop over our desktop: its clock, its events and its windows.
#include <cerrno>

#include "platform/desktop/desktop.h"
#include "platform/vcl/system.h"

namespace vcl::system {

// Run enters its loop only when this returns true, which is why wait, begin_tick and end_tick use
// the desktop pointer without a null check.
bool start_loop() { return desktop::current_desktop() != nullptr; }

void end_loop() {}

// Timers call this from their constructor, possibly before start_loop has found a desktop, so it
// falls back to the steady clock.
TimePoint now() {
    desktop::Desktop* desk = desktop::current_desktop();
    return desk ? desk->now() : Clock::now();
}

Event wait(TimePoint deadline) {
    const desktop::Event event = desktop::current_desktop()->wait(deadline);
    switch (event.kind) {
        case desktop::EventKind::Timeout: return {EventKind::Timeout, nullptr};
        case desktop::EventKind::Expose:
            return {EventKind::Paint, win32::window_from_id(event.window)};
        case desktop::EventKind::Close:
            return {EventKind::Close, win32::window_from_id(event.window)};
        case desktop::EventKind::Quit: return {EventKind::Quit, nullptr};
    }
    // A default Event is a Timeout, so an unlisted kind merely makes the loop check for due
    // timers.
    return {};
}

void begin_tick() { desktop::current_desktop()->begin_tick(); }

void end_tick() { desktop::current_desktop()->end_tick(); }

HWND create_window(DWORD ex_style, const char* caption, DWORD style, int32_t x, int32_t y,
                   int32_t w, int32_t h) {
    return CreateWindowExA(ex_style, "TForm", caption, style, x, y, w, h, nullptr, nullptr,
                           nullptr, nullptr);
}

// A glibc variable, declared through cerrno: argv[0] without its directory part.
const char* program_name() { return program_invocation_short_name; }

}  // namespace vcl::system
