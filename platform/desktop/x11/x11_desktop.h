#pragma once
// The real desktop: an X server reached through XCB.
#include <memory>
#include <string>

#include "platform/desktop/desktop.h"

namespace desktop::x11 {

struct X11Options {
    std::string display;  // empty: $DISPLAY
    bool use_shm = true;  // false forces the plain GetImage / PutImage path
    // Skip what cannot change the outcome: queries when no device did anything (XInput 2) or
    // the root's motion events told where the pointer went, screen reads when nothing was
    // drawn there (DAMAGE), a picture the window already shows, raises when nothing was
    // stacked above. False asks, reads, puts and raises at every tick, as on a server without
    // those extensions.
    bool skip_unchanged = true;
    // For a program whose ticks keep no state of their own while every key is up (the
    // magnifier: only a held zoom key changes what a tick does): after a tick that saw every key
    // up and sent nothing, the ticks that would follow it are repeats, so wait() sleeps past its
    // deadline until a device, a drawing over the last screen read, a window event or the
    // pointer check (a warp sends no event) says that something may differ. Needs
    // skip_unchanged, XInput 2 and DAMAGE; without them every tick runs.
    bool rest_when_quiet = false;
};

class X11Desktop : public Desktop {
public:
    // Connects to the display. On failure returns nullptr and sets `error` to the line to print
    // after "magnifier: ", e.g. `cannot open display ":7"`. Installs the SIGINT / SIGTERM
    // handlers that make wait() report Quit.
    //
    // Once open, a broken connection (the server gone) ends the process on the spot with
    // "magnifier: lost the connection to the X server" and status 1, and so does one of our
    // windows being destroyed by another client (there is no sound way to go on drawing).
    static std::unique_ptr<X11Desktop> open(std::string& error, const X11Options& options = {});
    ~X11Desktop() override;

    // Whether pictures travel through shared memory.
    bool uses_shm() const;
    // Takes the events that have arrived, then tells whether the next wait() would sleep past
    // its deadline (see rest_when_quiet).
    bool resting();

    Size screen_size() override;
    Point cursor() override;
    bool key_down(int32_t vk) override;
    void read_screen(Rect r, uint8_t* pixels, ptrdiff_t stride) override;
    // The id is the X window's.
    WindowId create_window(Rect r, const WindowAttributes& attributes) override;
    void show_window(WindowId window) override;
    void move_window(WindowId window, int32_t x, int32_t y) override;
    void set_window_shape(WindowId window, const std::vector<Rect>& rects) override;
    void show_picture(WindowId window, const uint8_t* pixels, ptrdiff_t stride,
                      Rect area) override;
    void destroy_window(WindowId window) override;
    void begin_tick() override;
    void end_tick() override;
    TimePoint now() override;
    Event wait(TimePoint deadline) override;

private:
    struct State;
    explicit X11Desktop(std::unique_ptr<State> state);
    std::unique_ptr<State> m;
};

}  // namespace desktop::x11
