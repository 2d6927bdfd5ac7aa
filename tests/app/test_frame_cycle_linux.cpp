// The tick and the frame through the real loop: placement, the zoom keys, the first frame, F10,
// and what the form gives back at the end.
#include <string>

#include "tests/app/app_fixture_linux.h"

namespace app_test {
namespace {

TEST_F(AppTest, StartUpSetsTheStateAndCutsTheWindowToTheRoundedRegion) {
    desk.set_screen_size({1023, 767});
    create();
    EXPECT_EQ(Zoom, 37);
    EXPECT_EQ(HoldCount, 0);
    EXPECT_EQ(HalfScreenW, 511);
    EXPECT_EQ(HalfScreenH, 383);
    ASSERT_NE(Surface, nullptr);
    EXPECT_EQ(Surface->BitmapInfo.biWidth, 150);
    EXPECT_NE(ScreenDC, nullptr);

    const desktop::VirtualWindow& w = window();
    EXPECT_EQ(w.rect.x, 224);
    EXPECT_EQ(w.rect.y, 116);
    EXPECT_EQ(w.rect.w, 150);
    EXPECT_EQ(w.rect.h, 150);
    EXPECT_TRUE(w.attributes.top_most);
    EXPECT_TRUE(w.attributes.borderless);
    ASSERT_TRUE(w.shaped);
    const auto inside = [&](int32_t x, int32_t y) {
        for (const desktop::Rect& r : w.shape)
            if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
        return false;
    };
    for (auto [x, y] : {std::pair{0, 0}, {148, 0}, {0, 148}, {148, 148}, {149, 70}, {70, 149}})
        EXPECT_FALSE(inside(x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {147, 148}, {148, 147}, {74, 74}})
        EXPECT_TRUE(inside(x, y)) << x << "," << y;
}

// Strictly past the half-screen value the window goes 300 to the left (or up), otherwise 100 to
// the right (or down), each axis on its own.
TEST_F(AppTest, TheWindowGoesBesideTheCursorByTheHalfScreenRule) {
    struct Case {
        desktop::Size screen;
        desktop::Point cursor;
        int32_t left, top;
    };
    const std::vector<Case> cases = {
        {{1024, 768}, {512, 384}, 612, 484},  {{1024, 768}, {513, 385}, 213, 85},
        {{1024, 768}, {511, 385}, 611, 85},   {{1024, 768}, {513, 383}, 213, 483},
        {{1023, 767}, {511, 383}, 611, 483},  {{1023, 767}, {512, 384}, 212, 84},
        {{1024, 768}, {0, 0}, 100, 100},      {{1024, 768}, {1023, 767}, 723, 467},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.w << "x" << c.screen.h << " cursor "
                                        << c.cursor.x << "," << c.cursor.y);
        restart(c.screen);
        desk.set_cursor(c.cursor);
        create();
        run(15ms);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1].left, c.left);
        EXPECT_EQ(frames[1].top, c.top);
        EXPECT_EQ(window().rect.x, c.left);
        EXPECT_EQ(window().rect.y, c.top);
    }
}

// Key script: one character per tick's paint: '.' none, '+' F12, '-' F11, 'b' both.
TEST_F(AppTest, TheZoomKeysStepEverySeventhCountedPaint) {
    struct Case {
        const char* name;
        int32_t start_zoom;
        std::string keys;
        std::vector<int32_t> zoom;  // per paint, after its key handling
    };
    const std::vector<Case> cases = {
        {"F12 held from 37", 37, "++++++++++++++",
         {37, 37, 37, 37, 37, 37, 38, 38, 38, 38, 38, 38, 38, 39}},
        {"F12 held at 48", 48, "++++++++", {48, 48, 48, 48, 48, 48, 48, 48}},
        {"F11 held at 0", 0, "--------", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"F11 held from 37", 37, "-------", {37, 37, 37, 37, 37, 37, 36}},
        {"both below 48", 37, "bbbbbbbbbbbbbb",
         {37, 37, 37, 38, 38, 38, 37, 37, 37, 37, 38, 38, 38, 37}},
        {"both at 48", 48, "bbbbbbbbbbbbbb",
         {48, 48, 48, 48, 48, 48, 47, 47, 47, 47, 48, 48, 48, 47}},
        {"counts carry over a release", 37, "+++.++++", {37, 37, 37, 37, 37, 37, 37, 38}},
        {"and over a change of key", 37, "+++.----", {37, 37, 37, 37, 37, 37, 37, 36}},
        {"five F12 then F11", 37, "+++++--", {37, 37, 37, 37, 37, 37, 36}},
        {"no key", 37, "....", {37, 37, 37, 37}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        create();
        Zoom = c.start_zoom;
        // Paint k (k >= 1) comes with the tick at 10k ms; its keys go down 5 ms before.
        for (size_t k = 1; k <= c.keys.size(); ++k) {
            const char key = c.keys[k - 1];
            const auto at = std::chrono::milliseconds(10 * k - 5);
            desk.script_key(at, VK_F12, key == '+' || key == 'b');
            desk.script_key(at, VK_F11, key == '-' || key == 'b');
        }
        run(std::chrono::milliseconds(10 * c.keys.size() + 5));
        ASSERT_EQ(frames.size(), c.keys.size() + 1);
        EXPECT_EQ(frames[0].zoom, c.start_zoom) << "the paint of the show counts no key";
        std::vector<int32_t> zoom;
        for (size_t k = 1; k < frames.size(); ++k) zoom.push_back(frames[k].zoom);
        EXPECT_EQ(zoom, c.zoom);
    }
}

TEST_F(AppTest, TheFirstFrameComesBeforeAnyTickAndMagnifiesAroundTheScreenOrigin) {
    desk.set_cursor({600, 500});
    create();
    run(5ms);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].at, 0ms);
    EXPECT_EQ(frames[0].mouse_x, 0);
    EXPECT_EQ(frames[0].mouse_y, 0);
    EXPECT_EQ(frames[0].left, 224);
    EXPECT_EQ(frames[0].top, 116);
}

TEST_F(AppTest, F10EndsTheProgramAfterTheTickThatSawItMovedAndPaintedOnceMore) {
    desk.set_cursor({100, 100});
    desk.script_cursor(25ms, {900, 700});
    desk.script_key(25ms, VK_F10, true);
    const size_t objects_before = win32::live_object_count();
    create();
    run(1000ms);

    EXPECT_EQ(elapsed(), 30ms);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames.back().at, 30ms);
    EXPECT_EQ(frames.back().left, 600);
    EXPECT_EQ(frames.back().top, 400);
    EXPECT_EQ(window().rect.x, 600);
    EXPECT_EQ(window().destroy_count, 1);
    EXPECT_GE(window().show_picture_count, 4);

    // FormDestroy gave back the screen DC and the surface, and the window took its region.
    EXPECT_EQ(Surface, nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, ScreenDC), 0) << "the screen DC was released already";
    EXPECT_EQ(win32::live_object_count(), objects_before);
}

TEST_F(AppTest, ClosingTheWindowEndsTheProgramLikeF10) {
    create();
    desk.post_close(42ms, desk.window_ids().at(0));
    run(1000ms);
    EXPECT_EQ(elapsed(), 42ms);
    EXPECT_EQ(frames.size(), 5u);
    EXPECT_EQ(Surface, nullptr);
}

// A paint message between ticks draws a frame like any other and counts a held zoom key.
TEST_F(AppTest, AnExposeBetweenTicksPaintsWithThePreviousTicksPosition) {
    desk.set_cursor({300, 200});
    desk.script_cursor(12ms, {310, 210});
    desk.script_key(12ms, VK_F12, true);
    create();
    desk.post_expose(15ms, desk.window_ids().at(0));
    run(16ms);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2].at, 15ms);
    EXPECT_EQ(frames[2].mouse_x, 300);
    EXPECT_EQ(frames[2].hold_count, 1);
}

}  // namespace
}  // namespace app_test
