// With the pointer and the keys still, the magnifier still shows what changes on the screen
// under the lens, and only that: a change elsewhere leaves the picture as it was.
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

// The screen with every pixel's colour inverted inside `r`.
Picture inverted_inside(const Picture& screen, Rect r) {
    Picture p = screen;
    for (int32_t y = r.y; y < r.y + r.h; ++y)
        for (int32_t x = r.x; x < r.x + r.w; ++x) {
            const std::array<uint8_t, 3> c = screen.at(x, y);
            p.set(x, y, uint8_t(255 - c[2]), uint8_t(255 - c[1]), uint8_t(255 - c[0]));
        }
    return p;
}

TEST_F(E2eTest, AChangeOnTheScreenUnderAStillPointerShows) {
    const Point cursor{300, 200};
    start(cursor);
    ASSERT_TRUE(eventually([&] { return shows_zoom(x->read_window(window), 37, cursor); }));

    // Far from the lens: nothing to show.
    screen = inverted_inside(screen, {700, 500, 200, 200});
    x->fill_screen(screen);
    EXPECT_TRUE(shows_zoom(x->read_window(window), 37, cursor));

    // Under it, again and again, as a moving picture would.
    for (int32_t step = 0; step < 3; ++step) {
        screen = inverted_inside(screen, {cursor.x - 40 + 10 * step, cursor.y - 40, 60, 60});
        x->fill_screen(screen);
        EXPECT_TRUE(eventually([&] { return shows_zoom(x->read_window(window), 37, cursor); }))
            << "change " << step;
    }
}

}  // namespace
}  // namespace e2e
