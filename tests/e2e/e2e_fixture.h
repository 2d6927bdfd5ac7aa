#pragma once
// An Xvfb with the test pattern on its screen, and the real magnifier running on it (the X11
// program or the Windows one under Wine: see launcher.h).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>

#include "tests/e2e/launcher.h"
#include "tests/support/picture.h"

namespace e2e {

using namespace std::chrono_literals;
using test_support::Picture;
using test_support::Point;
using test_support::Rect;

constexpr int32_t kSize = 150;

// The side of the centre cell at a zoom level: 150 / S rounded half to even.
inline int32_t cell_size(int32_t zoom) { return int32_t(std::nearbyint(150.0 / (100 - 2 * zoom))); }

// Pixels the overlay draws over the magnified picture at `zoom` (border, readout, centre cell),
// and column and row 149, which lie outside the window's region.
inline bool overlay_or_outside(int32_t x, int32_t y, int32_t zoom) {
    if (x == 0 || y == 0 || x >= 148 || y >= 148) return true;
    if (x >= 28 && y >= 126) return true;
    const int32_t d = cell_size(zoom);
    return x >= 74 - d && x <= 74 && y >= 74 - d && y <= 74;
}

// The platform's stretch: destination index d of D takes source index floor(((2d+1)S-1)/2D).
inline int32_t stretch_source(int32_t d, int32_t source_size) {
    return int32_t((int64_t{2 * d + 1} * source_size - 1) / (2 * int64_t{kSize}));
}

// The screen pixel the window's pixel (x, y) magnifies, at `zoom` around `cursor`.
inline Point source_of(int32_t x, int32_t y, int32_t zoom, Point cursor) {
    const int32_t side = 100 - 2 * zoom;
    return Point{cursor.x + zoom - 50 + stretch_source(x, side),
                 cursor.y + zoom - 50 + stretch_source(y, side)};
}

class E2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = launcher().server();
        x = std::make_unique<test_support::XClient>(server->display());
        screen = test_support::test_pattern(1024, 768);
        x->fill_screen(screen);
    }

    // Starts the magnifier with the pointer at `at` and waits for its window.
    void start(Point at) {
        x->move_pointer(at.x, at.y);
        program = launcher().start(*x, server->display(), {});
        window = x->wait_for_window(launcher().window_instance(), 10s);
        ASSERT_NE(window, 0u) << program->stderr_text();
    }

    // The screen's colour (red, green, blue as bytes blue, green, red), black off the screen.
    std::array<uint8_t, 3> screen_at(Point p) const { return screen.at(p.x, p.y); }

    // The zoom level whose magnification of the screen around `cursor` the picture shows, or
    // nullopt for none.
    std::optional<int32_t> zoom_shown(const Picture& p, Point cursor) const {
        for (int32_t zoom = 0; zoom <= 48; ++zoom)
            if (shows_zoom(p, zoom, cursor)) return zoom;
        return std::nullopt;
    }
    bool shows_zoom(const Picture& p, int32_t zoom, Point cursor) const {
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t xx = 0; xx < kSize; ++xx)
                if (!overlay_or_outside(xx, y, zoom) &&
                    p.at(xx, y) != screen_at(source_of(xx, y, zoom, cursor)))
                    return false;
        return true;
    }

    // Polls until `done` holds or `timeout` passes; returns whether it held.
    template <class F>
    bool eventually(F done, std::chrono::milliseconds timeout = 5s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return done();
    }

    // Moves the pointer and waits until the window has followed it to `expected`.
    bool moves_to(Point pointer, Point expected) {
        x->move_pointer(pointer.x, pointer.y);
        return eventually([&] {
            const Rect g = x->window_geometry(window);
            return g.x == expected.x && g.y == expected.y;
        });
    }

    // Holds `keysym` until the picture around `cursor` shows `zoom`; returns whether it did.
    bool hold_until_zoom(uint32_t keysym, int32_t zoom, Point cursor) {
        x->key(keysym, true);
        const bool reached = eventually(
            [&] { return shows_zoom(x->read_window(window), zoom, cursor); }, 10s);
        x->key(keysym, false);
        return reached;
    }

    std::shared_ptr<test_support::Xvfb> server;
    std::unique_ptr<test_support::XClient> x;
    Picture screen;
    std::unique_ptr<test_support::Process> program;
    uint32_t window = 0;
};

}  // namespace e2e
