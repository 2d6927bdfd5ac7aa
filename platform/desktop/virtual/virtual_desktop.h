#pragma once
// An in-memory desktop for tests and headless runs: the screen is an image the test fills, the
// cursor and keys follow a script, windows record what is done to them, and the clock is
// simulated so that the real message loop runs deterministically and as fast as it can.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/desktop/desktop.h"

namespace desktop {

struct VirtualWindow {
    Rect rect;  // position and size in screen coordinates
    WindowAttributes attributes;
    bool visible = false;
    bool destroyed = false;
    bool shaped = false;     // set_window_shape was called; `shape` holds its rectangles
    std::vector<Rect> shape;  // window coordinates
    // What the window shows: 3 bytes per pixel (blue, green, red), rect.w * 3 bytes per row,
    // black until a show_picture paints it.
    std::vector<uint8_t> picture;
    Rect last_area;  // the clipped area of the latest show_picture
    int32_t show_picture_count = 0;
    int32_t move_count = 0;
    int32_t shape_count = 0;
    int32_t destroy_count = 0;

    // Bytes blue, green, red of the window's pixel (x, y); black outside the window.
    std::array<uint8_t, 3> pixel(int32_t x, int32_t y) const;
};

class VirtualDesktop : public Desktop {
public:
    explicit VirtualDesktop(Size screen = {1024, 768});

    // --- The screen image (also the primary monitor). Resizing makes it black.
    void set_screen_size(Size size);
    uint8_t* screen_bits() { return m_screen.data(); }
    ptrdiff_t screen_stride() const { return ptrdiff_t{m_size.w} * 3; }
    void set_pixel(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue);
    // Fills `r` clipped to the screen.
    void fill_rect(Rect r, uint8_t red, uint8_t green, uint8_t blue);
    // Bytes blue, green, red of screen pixel (x, y); black outside the screen.
    std::array<uint8_t, 3> pixel(int32_t x, int32_t y) const;

    // --- Input. The setters act at once; the scripted changes take effect when the clock
    // reaches `at` (time since start_time()), without waking the loop.
    void set_cursor(Point p) { m_cursor = p; }
    void set_key(int32_t vk, bool down);
    void script_cursor(Clock::duration at, Point p);
    void script_key(Clock::duration at, int32_t vk, bool down);

    // --- Events that wake wait() at time `at` since start_time(). Several at the same time
    // come out in the order they were posted. After a Quit every wait returns Quit.
    void post_expose(Clock::duration at, WindowId window);
    void post_close(Clock::duration at, WindowId window);
    void post_quit(Clock::duration at);
    // A wait that would pass this time (since start_time()) returns Quit instead, and so does
    // every wait after it, so no test can run forever. Default: ten virtual minutes.
    void set_end_time(Clock::duration at) { m_end = m_start + at; }

    // --- What was done.
    TimePoint start_time() const { return m_start; }
    Clock::duration elapsed() const { return m_now - m_start; }
    // nullptr for an id that was never created.
    const VirtualWindow* window(WindowId window) const;
    std::vector<WindowId> window_ids() const;
    int32_t read_screen_count() const { return m_read_count; }
    Rect last_read() const { return m_last_read; }
    int32_t tick_count() const { return m_tick_count; }
    bool in_tick() const { return m_in_tick; }
    int32_t wait_count() const { return m_wait_count; }

    // --- Desktop.
    Size screen_size() override { return m_size; }
    Point cursor() override { return m_cursor; }
    bool key_down(int32_t vk) override;
    void read_screen(Rect r, uint8_t* pixels, ptrdiff_t stride) override;
    WindowId create_window(Rect r, const WindowAttributes& attributes) override;
    void show_window(WindowId window) override;
    void move_window(WindowId window, int32_t x, int32_t y) override;
    void set_window_shape(WindowId window, const std::vector<Rect>& rects) override;
    void show_picture(WindowId window, const uint8_t* pixels, ptrdiff_t stride,
                      Rect area) override;
    void destroy_window(WindowId window) override;
    void begin_tick() override;
    void end_tick() override;
    TimePoint now() override { return m_now; }
    Event wait(TimePoint deadline) override;

private:
    struct InputChange {
        TimePoint at;
        bool is_key = false;
        int32_t vk = 0;
        bool down = false;
        Point cursor;
    };
    struct TimedEvent {
        TimePoint at;
        Event event;
    };

    VirtualWindow* live_window(WindowId window);
    void schedule(TimePoint at, Event event);
    void advance_to(TimePoint t);

    Size m_size;
    std::vector<uint8_t> m_screen;
    Point m_cursor;
    std::array<bool, 256> m_keys{};
    std::vector<InputChange> m_inputs;  // sorted by time, stable
    std::vector<TimedEvent> m_events;   // sorted by time, stable
    std::map<WindowId, VirtualWindow> m_windows;
    WindowId m_next_id = 1;
    TimePoint m_start;
    TimePoint m_now;
    TimePoint m_end;
    int32_t m_stalled_waits = 0;
    int32_t m_read_count = 0;
    Rect m_last_read;
    int32_t m_tick_count = 0;
    bool m_in_tick = false;
    int32_t m_wait_count = 0;
};

}  // namespace desktop
