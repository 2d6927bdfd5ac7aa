/*
 * Exercises a simulated desktop whose clock jumps forward inside wait, so timing is checked
 * exactly and without real delays. The clock tests schedule events and input at offsets from the
 * start, then wait for absolute deadlines and look at the returned event, the clock and the input
 * state. The screen tests paint known pixels and read them back through rectangles that may leave
 * the screen. The window test follows one window's record from creation until after its
 * destruction.
 */
#include "platform/desktop/virtual/virtual_desktop.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/desktop/screen_read_check.h"
#include "tests/support/picture.h"

namespace {

using namespace std::chrono_literals;
using desktop::Event;
using desktop::EventKind;
using desktop::Rect;
using desktop::VirtualDesktop;

// The cast drops fractions of a millisecond, so comparisons against this value are exact only to
// the whole millisecond.
std::chrono::milliseconds ms_since_start(VirtualDesktop& d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d.elapsed());
}

TEST(VirtualDesktopClock, WaitJumpsToTheDeadlineOrTheEarlierEvent) {
    VirtualDesktop d;
    const desktop::WindowId w = d.create_window({0, 0, 10, 10}, {});
    d.post_expose(25ms, w);
    d.post_close(25ms, w);

    // The deadline comes before both events, so they stay queued for the later waits.
    Event e = d.wait(d.start_time() + 10ms);
    EXPECT_EQ(e.kind, EventKind::Timeout);
    EXPECT_EQ(ms_since_start(d), 10ms);

    // Two events at one time come out in the order they were posted, at that time.
    e = d.wait(d.start_time() + 40ms);
    EXPECT_EQ(e.kind, EventKind::Expose);
    EXPECT_EQ(e.window, w);
    EXPECT_EQ(ms_since_start(d), 25ms);
    e = d.wait(d.start_time() + 40ms);
    EXPECT_EQ(e.kind, EventKind::Close);
    EXPECT_EQ(ms_since_start(d), 25ms);

    // With the queue empty, the same deadline that was cut short twice is now reached, taking the
    // clock from 25 to 40 ms.
    e = d.wait(d.start_time() + 40ms);
    EXPECT_EQ(e.kind, EventKind::Timeout);
    EXPECT_EQ(ms_since_start(d), 40ms);

    // A deadline already passed returns at once and never moves the clock back.
    e = d.wait(d.start_time() + 5ms);
    EXPECT_EQ(e.kind, EventKind::Timeout);
    EXPECT_EQ(ms_since_start(d), 40ms);
}

TEST(VirtualDesktopClock, ScriptedInputTakesEffectAsTheClockPassesWithoutWaking) {
    VirtualDesktop d;
    d.script_key(15ms, 0x79, true);
    d.script_cursor(15ms, {7, 8});
    d.script_key(30ms, 0x79, false);

    // The deadline lies before the first scripted change, so the key is still up and the cursor
    // still at its starting 0.
    EXPECT_EQ(d.wait(d.start_time() + 10ms).kind, EventKind::Timeout);
    EXPECT_FALSE(d.key_down(0x79));
    EXPECT_EQ(d.cursor().x, 0);

    // The changes at 15 ms do not end the wait early.
    EXPECT_EQ(d.wait(d.start_time() + 20ms).kind, EventKind::Timeout);
    EXPECT_EQ(ms_since_start(d), 20ms);
    EXPECT_TRUE(d.key_down(0x79));
    EXPECT_EQ(d.cursor().x, 7);
    EXPECT_EQ(d.cursor().y, 8);

    // A change due exactly at the deadline is in effect when the wait returns.
    EXPECT_EQ(d.wait(d.start_time() + 30ms).kind, EventKind::Timeout);
    EXPECT_FALSE(d.key_down(0x79));

    // Codes outside the key table are never down, and setting them does nothing.
    d.set_key(-1, true);
    d.set_key(256, true);
    EXPECT_FALSE(d.key_down(-1));
    EXPECT_FALSE(d.key_down(256));
}

TEST(VirtualDesktopClock, QuitAndTheEndTimeStopEveryLaterWait) {
    VirtualDesktop d;
    d.post_quit(50ms);
    EXPECT_EQ(d.wait(desktop::TimePoint::max()).kind, EventKind::Quit);
    EXPECT_EQ(ms_since_start(d), 50ms);
    // Quit is not used up by the wait that reports it: a later wait returns it again at once,
    // leaving the clock at 50 ms instead of moving on to 60.
    EXPECT_EQ(d.wait(d.start_time() + 60ms).kind, EventKind::Quit);
    EXPECT_EQ(ms_since_start(d), 50ms);

    VirtualDesktop bounded;
    bounded.set_end_time(1s);
    // One millisecond short of the end time a wait still times out normally; the next one has no
    // practical deadline and is stopped at 1000 ms.
    EXPECT_EQ(bounded.wait(bounded.start_time() + 999ms).kind, EventKind::Timeout);
    EXPECT_EQ(bounded.wait(desktop::TimePoint::max()).kind, EventKind::Quit);
    EXPECT_EQ(ms_since_start(bounded), 1000ms);
    EXPECT_EQ(bounded.wait(bounded.start_time() + 2s).kind, EventKind::Quit);
}

TEST(VirtualDesktopClock, ALoopStuckOnPassedDeadlinesIsEnded) {
    VirtualDesktop d;
    // Each deadline here is the start time, so the clock cannot advance and only the desktop's own
    // limit can end the loop. The bound on the counter makes a missing limit fail the test instead
    // of hanging it.
    int waits = 0;
    while (d.wait(d.start_time()).kind == EventKind::Timeout) ASSERT_LT(++waits, 1000000);
    EXPECT_EQ(d.wait(d.start_time() + 1s).kind, EventKind::Quit);
}

class VirtualDesktopRead : public ::testing::TestWithParam<desktop_tests::ReadCase> {};

TEST_P(VirtualDesktopRead, GivesTheScreenAndBlackOutside) {
    // The size must agree with the one given to read_cases below, since the cases are placed
    // relative to the screen's edges: off_right starts at column 60, so 4 of its 10 columns are on
    // the screen and 6 must be black.
    VirtualDesktop d({64, 48});
    const test_support::Picture screen = test_support::test_pattern(64, 48);
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const auto c = screen.at(x, y);
            // The picture stores blue, green, red while set_pixel takes red, green, blue, so the
            // indices run backwards.
            d.set_pixel(x, y, c[2], c[1], c[0]);
        }
    const Rect r = GetParam().r;
    std::vector<uint8_t> buffer = desktop_tests::read_buffer(r);
    // The stride is 5 bytes longer than the pixels of a row, which lets expect_read notice a write
    // past the end of a row.
    d.read_screen(r, buffer.data(), desktop_tests::read_stride(r));
    desktop_tests::expect_read(buffer, r, screen);
    EXPECT_EQ(d.read_screen_count(), 1);
}

// The case name becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores, and it must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, VirtualDesktopRead,
                         ::testing::ValuesIn(desktop_tests::read_cases({64, 48})),
                         [](const auto& info) { return info.param.name; });

TEST(VirtualDesktopScreen, FillRectClipsAndEmptyReadsTouchNothing) {
    VirtualDesktop d({8, 6});
    d.fill_rect({-100, 4, 1000, 100}, 1, 2, 3);  // rows 4 and 5, all columns
    EXPECT_EQ(d.pixel(0, 3), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(d.pixel(7, 5), (std::array<uint8_t, 3>{3, 2, 1}));
    // Column 8 is just past the right edge; it reads as black even though row 5 was filled right
    // up to that edge.
    EXPECT_EQ(d.pixel(8, 5), (std::array<uint8_t, 3>{0, 0, 0}));

    uint8_t canary[4] = {9, 9, 9, 9};
    // A zero width or a negative height makes the rectangle empty, so not even black is written.
    d.read_screen({0, 0, 0, 5}, canary, 3);
    d.read_screen({0, 0, 5, -1}, canary, 3);
    EXPECT_EQ(canary[0], 9);
}

TEST(VirtualDesktopWindows, RecordPositionShapePictureAndCounts) {
    VirtualDesktop d;
    desktop::WindowAttributes attributes;
    attributes.title = "Form1";
    attributes.top_most = true;
    const desktop::WindowId w = d.create_window({224, 116, 4, 3}, attributes);
    // This pointer is fetched once and read until the end of the test, so the record must stay at
    // its address through every call, including the destruction.
    const desktop::VirtualWindow* win = d.window(w);
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(win->visible);
    EXPECT_EQ(win->attributes.title, "Form1");

    // Showing exposes the window at once; showing it again does not.
    d.show_window(w);
    d.show_window(w);
    EXPECT_TRUE(win->visible);
    const Event e = d.wait(d.start_time() + 10ms);
    EXPECT_EQ(e.kind, EventKind::Expose);
    EXPECT_EQ(e.window, w);
    // Waiting for the same deadline again shows that the second show_window queued no further
    // Expose.
    EXPECT_EQ(d.wait(d.start_time() + 10ms).kind, EventKind::Timeout);

    d.move_window(w, -5, 7);
    d.move_window(w, -5, 7);
    EXPECT_EQ(win->rect.x, -5);
    EXPECT_EQ(win->rect.y, 7);
    // A move to the position the window already has is still counted.
    EXPECT_EQ(win->move_count, 2);

    d.set_window_shape(w, {{1, 0, 2, 1}, {0, 1, 4, 2}});
    EXPECT_TRUE(win->shaped);
    ASSERT_EQ(win->shape.size(), 2u);
    EXPECT_EQ(win->shape[1].w, 4);

    // Only the clipped area changes what the window shows.
    const test_support::Picture picture = test_support::test_pattern(4, 3);
    // The area is cut to the 4 x 3 window: from (2, 1) only 2 columns and 2 rows remain of the 10
    // x 10. The data pointer stands for the picture's own top-left, not the area's, so window
    // pixel (3, 2) comes from picture pixel (3, 2).
    d.show_picture(w, picture.bgr.data(), picture.stride(), {2, 1, 10, 10});
    EXPECT_EQ(win->show_picture_count, 1);
    EXPECT_EQ(win->last_area.x, 2);
    EXPECT_EQ(win->last_area.w, 2);
    EXPECT_EQ(win->last_area.h, 2);
    EXPECT_EQ(win->pixel(1, 1), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(win->pixel(3, 2), picture.at(3, 2));
    d.show_picture(w, picture.bgr.data(), picture.stride(), {0, 0, 4, 3});
    EXPECT_EQ(win->picture, picture.bgr);

    // A destroyed window keeps its record, takes no more calls and gets no more events.
    d.post_expose(20ms, w);
    d.destroy_window(w);
    d.destroy_window(w);
    d.move_window(w, 0, 0);
    d.show_picture(w, picture.bgr.data(), picture.stride(), {0, 0, 4, 3});
    EXPECT_TRUE(win->destroyed);
    // The second destroy_window changed nothing, and the move and the picture sent after the first
    // left their counters as they were.
    EXPECT_EQ(win->destroy_count, 1);
    EXPECT_EQ(win->move_count, 2);
    EXPECT_EQ(win->show_picture_count, 2);
    // The Expose due at 20 ms was posted while the window still existed, yet it is dropped, so the
    // wait runs to its deadline.
    EXPECT_EQ(d.wait(d.start_time() + 30ms).kind, EventKind::Timeout);

    EXPECT_EQ(d.window(w + 1), nullptr);
    d.move_window(w + 1, 1, 1);  // unknown ids are ignored
}

}  // namespace
