// The running magnifier on a real X server: where its window goes, what it shows, its shape and
// the zoom keys.
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

// Strictly past the middle (512, 384 on 1024 x 768) the window goes 300 left or up, otherwise
// 100 right or down; each axis on its own.
TEST_F(E2eTest, TheWindowFollowsThePointerOnBothSidesOfTheHalfScreenLines) {
    start({100, 100});
    EXPECT_TRUE(x->override_redirect(window));
    EXPECT_EQ(x->window_geometry(window).w, kSize);
    EXPECT_EQ(x->window_geometry(window).h, kSize);
    struct Case {
        Point pointer, window;
    };
    for (const Case& c : {Case{{512, 384}, {612, 484}}, Case{{513, 385}, {213, 85}},
                          Case{{512, 385}, {612, 85}}, Case{{513, 384}, {213, 484}},
                          Case{{10, 700}, {110, 400}}}) {
        EXPECT_TRUE(moves_to(c.pointer, c.window))
            << "pointer " << c.pointer.x << "," << c.pointer.y;
    }
}

TEST_F(E2eTest, TheWindowShowsTheScreenAroundThePointerMagnified) {
    const Point cursor{300, 200};
    start(cursor);
    ASSERT_TRUE(moves_to(cursor, {400, 300}));
    std::optional<int32_t> zoom;
    EXPECT_TRUE(eventually([&] {
        zoom = zoom_shown(x->read_window(window), cursor);
        return zoom.has_value();
    }));
    EXPECT_EQ(zoom, 37);
}

// The cut corners and column / row 149 show the screen beneath and take no input.
TEST_F(E2eTest, TheRoundedRegionLetsTheScreenShowAtTheCorners) {
    const Point cursor{300, 200};
    start(cursor);
    ASSERT_TRUE(moves_to(cursor, {400, 300}));
    ASSERT_TRUE(eventually([&] { return zoom_shown(x->read_window(window), cursor).has_value(); }));
    const Picture seen = x->read_screen(Rect{400, 300, kSize, kSize});
    const auto beneath = [&](int32_t wx, int32_t wy) {
        return seen.at(wx, wy) == screen_at({400 + wx, 300 + wy});
    };
    for (auto [wx, wy] : {std::pair{0, 0}, {148, 0}, {0, 148}, {148, 148}, {149, 10}, {10, 149},
                          {149, 149}})
        EXPECT_TRUE(beneath(wx, wy)) << wx << "," << wy;
    for (auto [wx, wy] : {std::pair{75, 75}, {1, 0}, {0, 1}, {147, 148}})
        EXPECT_FALSE(beneath(wx, wy)) << wx << "," << wy << " belongs to the window";

    const auto in = [](const std::vector<Rect>& rects, int32_t px, int32_t py) {
        for (const Rect& r : rects)
            if (px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h) return true;
        return false;
    };
    const std::vector<Rect> bounding = x->shape_rectangles(window, false);
    for (bool input : {false, true}) {
        SCOPED_TRACE(input ? "input shape" : "bounding shape");
        // X takes input only where both shapes are.
        const std::vector<Rect> rects = x->shape_rectangles(window, input);
        const auto inside = [&](int32_t px, int32_t py) {
            return in(rects, px, py) && in(bounding, px, py);
        };
        EXPECT_FALSE(inside(0, 0));
        EXPECT_FALSE(inside(148, 148));
        EXPECT_FALSE(inside(149, 70));
        EXPECT_TRUE(inside(1, 0));
        EXPECT_TRUE(inside(148, 147));
    }
}

// F12 held steps the zoom once every seventh frame: the first change is to 38, never further.
TEST_F(E2eTest, HoldingF12StepsTheZoomUpByOne) {
    const Point cursor{300, 200};
    start(cursor);
    ASSERT_TRUE(moves_to(cursor, {400, 300}));
    ASSERT_TRUE(eventually([&] { return zoom_shown(x->read_window(window), cursor) == 37; }));
    x->key(test_support::kKeyF12, true);
    std::optional<int32_t> zoom;
    EXPECT_TRUE(eventually([&] {
        zoom = zoom_shown(x->read_window(window), cursor);
        return zoom && *zoom != 37;
    }));
    x->key(test_support::kKeyF12, false);
    EXPECT_EQ(zoom, 38);
}

}  // namespace
}  // namespace e2e
