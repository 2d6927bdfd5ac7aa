#pragma once
// The narrow interface between the drawing layer and the real machine: one screen, a pointer,
// the keyboard, top-level windows and the clock the message loop waits on.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

// Half-open rectangle: columns x .. x+w-1, rows y .. y+h-1.
struct Rect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// `r` cut to 0..w-1 x 0..h-1 in 64-bit arithmetic, so any int32_t rectangle is safe; w and h 0
// when nothing is left.
Rect clip(Rect r, int32_t w, int32_t h);

struct Point {
    int32_t x = 0, y = 0;
};

struct Size {
    int32_t w = 0, h = 0;
};

// 0 is never a valid window.
using WindowId = uint32_t;

// One square icon, pixels 0xAARRGGBB row by row (the _NET_WM_ICON layout).
struct Icon {
    int32_t size = 0;
    std::vector<uint32_t> argb;
};

struct WindowAttributes {
    bool top_most = false;
    bool borderless = false;
    std::string title;
    std::vector<Icon> icons;
};

enum class EventKind {
    Timeout,  // the deadline passed
    Expose,   // the window's picture must be painted again
    Close,    // the user (or the window manager) asked to close the window
    Quit,     // the process was asked to end (SIGINT, SIGTERM)
};

struct Event {
    EventKind kind = EventKind::Timeout;
    WindowId window = 0;
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // Size of the primary monitor in pixels.
    virtual Size screen_size() = 0;
    // Pointer position in root (screen) coordinates.
    virtual Point cursor() = 0;
    // Whether the key with this virtual-key code is down at this moment.
    virtual bool key_down(int32_t vk) = 0;

    // Fills `pixels` (3 bytes per pixel, blue, green, red; `stride` bytes from row to row) with
    // the screen's rectangle `r`. Parts outside the screen become black.
    virtual void read_screen(Rect r, uint8_t* pixels, ptrdiff_t stride) = 0;

    // A new, not yet visible, top-level window at `r` (screen coordinates, size w x h).
    virtual WindowId create_window(Rect r, const WindowAttributes& attributes) = 0;
    virtual void show_window(WindowId window) = 0;
    virtual void move_window(WindowId window, int32_t x, int32_t y) = 0;
    // The window's visible and clickable area, as rectangles in window coordinates.
    virtual void set_window_shape(WindowId window, const std::vector<Rect>& rects) = 0;
    // Shows the part `area` (window coordinates) of the window's picture. `pixels` is the
    // whole picture, 3 bytes per pixel (blue, green, red), `stride` bytes from row to row,
    // row 0 at the top, as large as the window.
    virtual void show_picture(WindowId window, const uint8_t* pixels, ptrdiff_t stride,
                              Rect area) = 0;
    virtual void destroy_window(WindowId window) = 0;

    // A tick of the message loop starts / ends. Between the two, cursor() and key_down() may
    // answer from queries sent together at begin_tick(); outside, each asks afresh.
    virtual void begin_tick() = 0;
    virtual void end_tick() = 0;

    // The clock the loop runs on (the virtual desktop's is simulated).
    virtual TimePoint now() = 0;
    // Blocks until the next event, or until `deadline`, whichever comes first.
    virtual Event wait(TimePoint deadline) = 0;
};

// The process-wide desktop. main installs the X11 one, tests a virtual one. Not owned.
Desktop* current_desktop();
void set_desktop(Desktop* desktop);

}  // namespace desktop
