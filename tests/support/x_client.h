#pragma once
// A test's own connection to an X server: it sets up the screen, plays the user through XTEST
// and reads back what the program under test shows.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "tests/support/picture.h"

namespace test_support {

using desktop::Point;
using desktop::Rect;
using desktop::Size;

class XClient {
public:
    // Throws std::runtime_error if the display cannot be opened.
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    Size root_size();
    // Makes `picture` the root window's background (from the top-left corner), so it stays
    // on the screen under and around every window, and waits until it shows.
    void fill_screen(const Picture& picture);
    // What the screen shows in `r` (which must lie on the screen).
    Picture read_screen(Rect r);
    // The window's own pixels, the whole window.
    Picture read_window(uint32_t window);

    // Position on the root and size.
    Rect window_geometry(uint32_t window);
    bool window_viewable(uint32_t window);
    bool override_redirect(uint32_t window);
    // A mapped top-level window whose WM_CLASS instance is `instance`; 0 if there is none.
    uint32_t find_window(const std::string& instance);
    // find_window, retried until it answers or `timeout` passes.
    uint32_t wait_for_window(const std::string& instance, std::chrono::milliseconds timeout);
    // The window's bounding (or input) shape as rectangles in window coordinates.
    std::vector<Rect> shape_rectangles(uint32_t window, bool input);
    // A property's bytes (format 8) or 32-bit items (format 32); empty when absent.
    std::string property_text(uint32_t window, const std::string& name);
    std::vector<uint32_t> property_items(uint32_t window, const std::string& name);
    // Declares a RandR monitor named `name` over `r` of the root.
    void add_monitor(const std::string& name, Rect r, bool primary);
    void destroy_window(uint32_t window);
    // What a window manager sends when the user closes a window.
    void send_delete_window(uint32_t window);
    // The window that has the keyboard focus (0 for none, 1 for the pointer root), and giving it.
    uint32_t input_focus();
    void set_input_focus(uint32_t window);

    // The user, through XTEST; each call returns once the server has acted on it.
    Point pointer();
    void move_pointer(int32_t x, int32_t y);
    void key(uint32_t keysym, bool down);
    void button(uint8_t button, bool down);

    // One round trip: every request sent before it has been handled.
    void sync();

private:
    struct State;
    std::unique_ptr<State> m;
};

// Keysyms the tests press.
constexpr uint32_t kKeyF10 = 0xffc7;
constexpr uint32_t kKeyF11 = 0xffc8;
constexpr uint32_t kKeyF12 = 0xffc9;

}  // namespace test_support
