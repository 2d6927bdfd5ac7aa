// What the X11 desktop leaves out when nothing changed (queries, screen reads, puts, raises)
// must never change what is shown: a desktop that skips runs beside one that does everything
// at every tick, and both must see and show the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/x11/x11_desktop.h"
#include "tests/support/picture.h"
#include "tests/support/x_client.h"
#include "tests/support/xcb_owned.h"
#include "tests/support/xvfb.h"

namespace {

using namespace std::chrono_literals;
using desktop::EventKind;
using desktop::Point;
using desktop::Rect;
using desktop::WindowId;
using desktop::x11::X11Desktop;
using desktop::x11::X11Options;
using test_support::Picture;
using test_support::XClient;
using test_support::XConnection;
using test_support::Xvfb;

constexpr int32_t kW = 1024, kH = 768, kSide = 150;
constexpr int32_t kVkF11 = 0x7A, kVkF12 = 0x7B;

std::unique_ptr<X11Desktop> open_desktop(const std::string& display, bool skip_unchanged,
                                         bool rest_when_quiet = false) {
    std::string error;
    X11Options options{display};
    options.skip_unchanged = skip_unchanged;
    options.rest_when_quiet = rest_when_quiet;
    auto d = X11Desktop::open(error, options);
    if (!d) ADD_FAILURE() << error;
    return d;
}

// Lets every event the server has sent arrive and be taken, without a request that would tell
// the desktop what its events should.
void settle(X11Desktop& d) {
    while (d.wait(d.now() + 30ms).kind != EventKind::Timeout) {
    }
}

// A magnifier's tick reduced to what reaches the desktop: keys, pointer, a move beside it, the
// screen square around it and a picture made of that square and the zoom.
struct Lens {
    X11Desktop& desk;
    WindowId window;
    int32_t offset_x;  // the window's place right of the pointer
    Point at;          // where the window is
    int32_t zoom = 37;

    struct Frame {
        Point cursor;
        bool f11 = false, f12 = false;
        std::vector<uint8_t> square;
        Picture picture;
    };

    Frame tick() {
        Frame f;
        desk.begin_tick();
        f.f12 = desk.key_down(kVkF12);
        f.f11 = desk.key_down(kVkF11);
        f.cursor = desk.cursor();
        // Moved only when its place changes, as the form does.
        const Point place{f.cursor.x + offset_x, f.cursor.y + 100};
        if (place.x != at.x || place.y != at.y) desk.move_window(window, place.x, place.y);
        at = place;
        if (f.f12 && zoom < 48) ++zoom;
        if (f.f11 && zoom > 0) --zoom;
        const int32_t side = 100 - 2 * zoom;
        f.square.assign(size_t(side) * size_t(side) * 3, 0xAB);
        desk.read_screen({f.cursor.x + zoom - 50, f.cursor.y + zoom - 50, side, side},
                         f.square.data(), side * 3);
        f.picture = Picture(kSide, kSide);
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) {
                const uint8_t* p = &f.square[(size_t(y * side / kSide) * side + x * side / kSide) * 3];
                f.picture.set(x, y, p[2], p[1], uint8_t(p[0] ^ zoom));
            }
        desk.show_picture(window, f.picture.bgr.data(), f.picture.stride(), {0, 0, kSide, kSide});
        desk.end_tick();
        // A round trip, so that the server has handled the tick's requests; a key and not the
        // pointer, whose answer would end the moving pointer's way of ticking.
        desk.key_down(kVkF11);
        return f;
    }
};

WindowId shown_window(X11Desktop& d, Rect r, bool top_most = true) {
    const WindowId w = d.create_window(r, {top_most, true, "", {}});
    d.show_window(w);
    EXPECT_EQ(d.wait(d.now() + 5s).kind, EventKind::Expose);
    return w;
}

// The test pattern with a block around `at` in other colours: a change under the lens.
Picture changed_screen(Point at, uint8_t shade) {
    Picture p = test_support::test_pattern(kW, kH);
    for (int32_t y = at.y - 8; y < at.y + 8; ++y)
        for (int32_t x = at.x - 8; x < at.x + 8; ++x) p.set(x, y, shade, uint8_t(255 - shade), 7);
    return p;
}

// A small block drawn on the root at `at`, as another client would: damage only there.
void mark(XConnection& painter, Point at, uint32_t colour) {
    const xcb_gcontext_t gc = xcb_generate_id(painter.c);
    xcb_create_gc(painter.c, gc, painter.root(), XCB_GC_FOREGROUND, &colour);
    const xcb_rectangle_t r{int16_t(at.x), int16_t(at.y), 4, 4};
    xcb_poly_fill_rectangle(painter.c, painter.root(), gc, 1, &r);
    xcb_free_gc(painter.c, gc);
    test_support::owned(
        xcb_get_input_focus_reply(painter.c, xcb_get_input_focus(painter.c), nullptr));
}

// Another client's window along the top of the screen (320 x 40) that takes the pointer's motion
// events, so that none of them reaches the root there.
void map_motion_taker(XConnection& other) {
    const xcb_window_t taker = xcb_generate_id(other.c);
    const uint32_t values[] = {1, XCB_EVENT_MASK_POINTER_MOTION};
    xcb_create_window(other.c, XCB_COPY_FROM_PARENT, taker, other.root(), 0, 0, 320, 40, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(other.c, taker);
    test_support::owned(xcb_get_input_focus_reply(other.c, xcb_get_input_focus(other.c), nullptr));
}

struct Step {
    const char* what;
    int ticks;
    Point move;             // added to the pointer before each tick
    int screen_changes = 0;  // of these ticks, how many first change the screen under the lens
    int32_t hold_vk = 0;     // a zoom key held through the step
    // Before the first tick: the pointer goes here, and a block is drawn this far from it.
    std::optional<Point> jump = {};
    std::optional<Point> mark_at = {};
};

class X11Unchanged : public ::testing::TestWithParam<bool> {};

TEST_P(X11Unchanged, ShowsWhatADesktopThatSkipsNothingShows) {
    const bool damage = GetParam();
    Xvfb server({kW, kH, damage ? std::vector<std::string>{} : std::vector<std::string>{
                                                                   "-extension", "DAMAGE"}});
    XClient client(server.display());
    client.fill_screen(test_support::test_pattern(kW, kH));
    Point pointer{300, 200};
    client.move_pointer(pointer.x, pointer.y);

    // The saving desktop also rests through the ticks after a quiet one: a tick it skips must
    // be one whose picture the window already shows.
    auto saving = open_desktop(server.display(), true, true);
    auto plain = open_desktop(server.display(), false);
    ASSERT_TRUE(saving && plain);
    // Side by side, both clear of the square either reads. The saving one is shaped, as the
    // magnifier's is: moving, it is resized instead of having its pixels copied.
    Lens a{*saving, shown_window(*saving, {pointer.x + 100, pointer.y + 100, kSide, kSide}), 100,
           {pointer.x + 100, pointer.y + 100}};
    saving->set_window_shape(a.window, {{0, 0, kSide, kSide}});
    // Not top-most: its raise at every tick would stack a window above the other's each time.
    Lens b{*plain,
           shown_window(*plain, {pointer.x + 260, pointer.y + 100, kSide, kSide}, false), 260,
           {pointer.x + 260, pointer.y + 100}};

    const Step script[] = {
        {"pointer still", 5, {0, 0}},
        {"pointer moving", 8, {7, 3}},
        {"a moving picture under a moving pointer", 4, {-6, 2}, 4},
        {"stopping as the screen under it changes", 3, {0, 0}, 1},
        {"still again", 4, {0, 0}},
        {"one change under a still pointer", 3, {0, 0}, 1},
        {"a moving picture under a still pointer", 4, {0, 0}, 4},
        {"F12 held, pointer still", 5, {0, 0}, 0, kVkF12},
        {"released", 3, {0, 0}},
        {"F11 held, pointer moving", 5, {-5, 2}, 0, kVkF11},
        // Outside the square read, close enough to be in what a read took round it; moving
        // on, the square takes it in.
        {"a change beside the square, then moving over it", 5, {7, 3}, 0, 0, {}, Point{24, 6}},
        {"moving off the top left corner", 4, {-3, -2}, 0, 0, Point{12, 9}},
        {"a change by the corner, moving back over it", 5, {4, 3}, 0, 0, {}, Point{20, 14}},
        {"still at the end", 4, {0, 0}},
    };
    XConnection painter(server.display());
    uint8_t shade = 0;
    int rested = 0;
    for (const Step& step : script) {
        SCOPED_TRACE(step.what);
        const uint32_t keysym = step.hold_vk == kVkF12   ? test_support::kKeyF12
                                : step.hold_vk == kVkF11 ? test_support::kKeyF11
                                                         : 0;
        if (keysym) client.key(keysym, true);
        if (step.jump) {
            pointer = *step.jump;
            client.move_pointer(pointer.x, pointer.y);
        }
        if (step.mark_at)
            mark(painter, {pointer.x + step.mark_at->x, pointer.y + step.mark_at->y},
                 0x804000u | (shade += 40));
        for (int t = 0; t < step.ticks; ++t) {
            SCOPED_TRACE("tick " + std::to_string(t));
            pointer = Point{pointer.x + step.move.x, pointer.y + step.move.y};
            if (step.move.x || step.move.y) client.move_pointer(pointer.x, pointer.y);
            if (t < step.screen_changes) client.fill_screen(changed_screen(pointer, shade += 40));
            // The plain desktop's wait lets the events of this step reach both.
            settle(*plain);
            const bool rests = saving->resting();
            std::optional<Lens::Frame> fa;
            if (rests)
                ++rested;
            else {
                settle(*saving);
                fa = a.tick();
            }
            const Lens::Frame fb = b.tick();
            if (fa) {
                ASSERT_EQ(fa->cursor.x, fb.cursor.x);
                ASSERT_EQ(fa->cursor.y, fb.cursor.y);
                ASSERT_EQ(fa->cursor.x, pointer.x);
                ASSERT_EQ(fa->f11, fb.f11);
                ASSERT_EQ(fa->f12, fb.f12);
                ASSERT_EQ(fa->square, fb.square);
            }
            ASSERT_EQ(a.zoom, b.zoom);
            // A row taller while it moves: only its own square shows.
            ASSERT_EQ(client.read_screen({a.at.x, a.at.y, kSide, kSide}).bgr, fb.picture.bgr);
            ASSERT_EQ(client.read_window(b.window).bgr, fb.picture.bgr);
        }
        if (keysym) client.key(keysym, false);
    }
    // Without DAMAGE a still screen cannot be told from a changed one: every tick runs.
    if (damage)
        EXPECT_GT(rested, 0);
    else
        EXPECT_EQ(rested, 0);
}

INSTANTIATE_TEST_SUITE_P(Server, X11Unchanged, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "damage" : "no_damage"; });

class X11UnchangedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<Xvfb>(test_support::XvfbOptions{320, 240, {}});
        client = std::make_unique<XClient>(server->display());
        desk = open_desktop(server->display(), true);
        ASSERT_TRUE(desk);
        window = shown_window(*desk, {100, 50, 60, 60});
        picture = test_support::test_pattern(60, 60);
        show();
    }

    void tick(Point at) {
        desk->begin_tick();
        desk->move_window(window, at.x, at.y);
        show();
        desk->end_tick();
        desk->cursor();  // a round trip: the server has handled the tick's requests
    }
    void show() { desk->show_picture(window, picture.bgr.data(), picture.stride(), {0, 0, 60, 60}); }
    // Where a tick finds the pointer, once the device events are in.
    Point pointer_at_tick() {
        settle(*desk);
        desk->begin_tick();
        const Point p = desk->cursor();
        desk->end_tick();
        return p;
    }
    // A tick beside a pointer moved on by 4 pixels, as the magnifier ticks while it keeps
    // moving.
    void moving_tick() {
        client->move_pointer(pointer_x += 4, 30);
        settle(*desk);
        desk->begin_tick();
        const Point p = desk->cursor();
        desk->move_window(window, p.x + 60, 50);
        show();
        desk->end_tick();
        desk->key_down(0x7A);  // a round trip that leaves the pointer's state alone
    }
    // Another client's window over ours, mapped and left there or taken away again.
    xcb_window_t cover(XConnection& other, bool unmap) {
        const xcb_window_t w = xcb_generate_id(other.c);
        const uint32_t values[] = {0x00ff00, 1};
        xcb_create_window(other.c, XCB_COPY_FROM_PARENT, w, other.root(), 90, 40, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(other.c, w);
        if (unmap) xcb_unmap_window(other.c, w);
        test_support::owned(xcb_get_input_focus_reply(other.c, xcb_get_input_focus(other.c), nullptr));
        return w;
    }
    // The window's 60 x 60 as the screen shows them (moving, it may be a row taller).
    Picture on_screen() {
        const Rect g = client->window_geometry(window);
        return client->read_screen({g.x, g.y, 60, 60});
    }

    std::unique_ptr<Xvfb> server;
    std::unique_ptr<XClient> client;
    std::unique_ptr<X11Desktop> desk;
    WindowId window = 0;
    Picture picture;
    int32_t pointer_x = 10;
};

TEST_F(X11UnchangedWindow, AWindowMappedOverOursGoesBelowItAtTheNextTick) {
    tick({100, 50});
    XConnection other(server->display());
    cover(other, false);
    EXPECT_NE(on_screen().bgr, picture.bgr);
    settle(*desk);
    tick({100, 50});
    EXPECT_EQ(on_screen().bgr, picture.bgr);
}

TEST_F(X11UnchangedWindow, AWindowMappedOverOursWhileThePointerMovesGoesBelowItAtTheNextTick) {
    // Ticking beside a moving pointer, as the magnifier does: the root's children are not
    // watched then.
    for (int t = 0; t < 3; ++t) moving_tick();
    XConnection other(server->display());
    cover(other, false);
    EXPECT_NE(on_screen().bgr, picture.bgr);
    moving_tick();
    EXPECT_EQ(on_screen().bgr, picture.bgr);
}

TEST_F(X11UnchangedWindow, AnExposeWhileThePointerMovesEndsTheNextWait) {
    // While the pointer keeps moving the socket is read at the deadline, the device events of
    // the whole tick at once: an expose that came in before the wait, with its deadline passed
    // or still ahead, ends it.
    for (int t = 0; t < 3; ++t) moving_tick();
    XConnection other(server->display());
    for (const auto ahead : {0ms, 20ms}) {
        moving_tick();
        cover(other, true);  // the server has sent the expose when the other client's answer came
        EXPECT_EQ(desk->wait(desk->now() + ahead).kind, EventKind::Expose) << ahead.count();
    }
}

TEST_F(X11UnchangedWindow, TheSamePictureIsPutAgainWhereTheWindowWasExposedOrMoved) {
    tick({100, 50});
    // Uncovered: the server asks for a repaint, and the repaint must reach the screen.
    XConnection other(server->display());
    cover(other, true);
    const desktop::Event e = desk->wait(desk->now() + 5s);
    ASSERT_EQ(e.kind, EventKind::Expose);
    show();
    desk->cursor();
    EXPECT_EQ(on_screen().bgr, picture.bgr);

    // Half off the screen and back in one tick each: the part that was off is put again at
    // once, before any expose is handled.
    tick({-30, 50});
    tick({100, 50});
    EXPECT_EQ(on_screen().bgr, picture.bgr);
}

// Moving while the whole picture is put after each move, a shaped window is resized by a row
// below its shape, so that the server forgets its pixels instead of copying them: what the
// screen shows must stay the picture inside the shape and the root round it, no expose may
// come of it, and a still tick gives the window its height back.
TEST_F(X11UnchangedWindow, AShapedWindowMovingShowsThePictureInItsShapeAndNothingElse) {
    const Picture root = test_support::test_pattern(320, 240);
    client->fill_screen(root);
    const std::vector<Rect> shape = {{2, 0, 56, 1}, {1, 1, 58, 1}, {0, 2, 60, 56},
                                     {1, 58, 58, 1}, {2, 59, 56, 1}};
    desk->set_window_shape(window, shape);
    auto inside = [&](int32_t x, int32_t y) {
        for (const Rect& r : shape)
            if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
        return false;
    };
    // The window's square and two pixels round it, as the screen should show them.
    auto shown_as_it_should = [&] {
        const Rect g = client->window_geometry(window);
        const Rect around{g.x - 2, g.y - 2, 64, 64};
        Picture want(around.w, around.h);
        for (int32_t y = 0; y < around.h; ++y)
            for (int32_t x = 0; x < around.w; ++x) {
                const int32_t wx = x - 2, wy = y - 2;
                const auto px = inside(wx, wy) ? picture.at(wx, wy)
                                               : root.at(around.x + x, around.y + y);
                want.set(x, y, px[2], px[1], px[0]);
            }
        return client->read_screen(around).bgr == want.bgr;
    };
    std::vector<int32_t> heights;
    for (int t = 0; t < 5; ++t) {
        moving_tick();
        heights.push_back(client->window_geometry(window).h);
        ASSERT_TRUE(shown_as_it_should()) << "tick " << t;
    }
    EXPECT_NE(std::count(heights.begin(), heights.end(), 61), 0) << "never resized";
    EXPECT_EQ(desk->wait(desk->now() + 30ms).kind, EventKind::Timeout);

    desk->begin_tick();
    show();
    desk->end_tick();
    desk->key_down(0x7A);
    EXPECT_EQ(client->window_geometry(window).h, 60);
    EXPECT_TRUE(shown_as_it_should());
}

// A compositing manager keeps a picture of each window: resizing one at every move would have
// it make a new one each time, so a moving window keeps its size while one runs.
TEST_F(X11UnchangedWindow, UnderACompositingManagerAMovingWindowKeepsItsSize) {
    desk->set_window_shape(window, {{0, 0, 60, 60}});
    auto heights_while_moving = [&] {
        std::vector<int32_t> heights;
        for (int t = 0; t < 4; ++t) {
            moving_tick();
            heights.push_back(client->window_geometry(window).h);
            EXPECT_EQ(on_screen().bgr, picture.bgr);
        }
        return heights;
    };
    auto manager = std::make_unique<XConnection>(server->display());
    const xcb_window_t owner = xcb_generate_id(manager->c);
    xcb_create_window(manager->c, 0, owner, manager->root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    auto atom = test_support::owned(xcb_intern_atom_reply(
        manager->c, xcb_intern_atom(manager->c, 0, 13, "_NET_WM_CM_S0"), nullptr));
    ASSERT_TRUE(atom);
    xcb_set_selection_owner(manager->c, owner, atom->atom, XCB_CURRENT_TIME);
    test_support::owned(
        xcb_get_input_focus_reply(manager->c, xcb_get_input_focus(manager->c), nullptr));
    settle(*desk);
    EXPECT_EQ(heights_while_moving(), std::vector<int32_t>(4, 60));

    manager.reset();  // the manager ends: its selection goes with it
    settle(*desk);
    const std::vector<int32_t> after = heights_while_moving();
    EXPECT_NE(std::count(after.begin(), after.end(), 61), 0);
}

TEST_F(X11UnchangedWindow, APointerWarpedByAnotherClientIsSeenWithinTenTicks) {
    tick({100, 50});  // the first tick asks; from here on only events or the count do
    XConnection other(server->display());
    xcb_warp_pointer(other.c, XCB_NONE, other.root(), 0, 0, 0, 0, 17, 19);
    test_support::owned(xcb_get_input_focus_reply(other.c, xcb_get_input_focus(other.c), nullptr));
    settle(*desk);
    bool seen = false;
    for (int t = 0; t < 10 && !seen; ++t) {
        desk->begin_tick();
        const Point p = desk->cursor();
        desk->end_tick();
        seen = p.x == 17 && p.y == 19;
    }
    EXPECT_TRUE(seen);
}

// Moving, stopping and moving again: a move after any number of still ticks shows at the next
// tick.
TEST_F(X11UnchangedWindow, APointerMovingStoppingAndMovingAgainIsSeenEachTick) {
    int32_t x = 10;
    for (int still : {0, 1, 2, 3, 6}) {
        for (int t = 0; t < 4; ++t) {
            client->move_pointer(x += 3, 30);
            const Point p = pointer_at_tick();
            ASSERT_EQ(p.x, x) << "moving, after " << still << " still ticks";
        }
        for (int t = 0; t < still; ++t) ASSERT_EQ(pointer_at_tick().x, x);
        client->move_pointer(x += 3, 30);
        EXPECT_EQ(pointer_at_tick().x, x) << "the first move after " << still << " still ticks";
    }
}

// The root hears where the pointer went only where no other window takes its motion: over such
// a window, or while another client holds the pointer, the raw event comes alone, and each
// tick must still find the pointer where it is.
TEST_F(X11UnchangedWindow, APointerMovingWhereTheRootHearsNothingIsSeenEachTick) {
    XConnection other(server->display());
    map_motion_taker(other);
    // Over the root below that window first, where the root hears of the move.
    client->move_pointer(pointer_x += 3, 45);
    EXPECT_EQ(pointer_at_tick().y, 45);
    for (const bool grabbed : {false, true}) {
        if (grabbed) {
            const auto grab = test_support::owned(xcb_grab_pointer_reply(
                other.c,
                xcb_grab_pointer(other.c, 0, other.root(), XCB_EVENT_MASK_POINTER_MOTION,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                                 XCB_CURRENT_TIME),
                nullptr));
            ASSERT_TRUE(grab && grab->status == XCB_GRAB_STATUS_SUCCESS);
        }
        // Over the window that takes the motion, or (grabbed) over the root below it.
        const int32_t y = grabbed ? 45 : 30;
        for (int t = 0; t < 4; ++t) {
            client->move_pointer(pointer_x += 3, y);
            const Point p = pointer_at_tick();
            EXPECT_EQ(p.x, pointer_x) << (grabbed ? "grabbed" : "over a window");
            EXPECT_EQ(p.y, y);
        }
    }
}

// A desktop that rests when quiet, showing a window, and the magnifier's tick at rest: every key
// up, the pointer asked for, the same picture shown.
struct RestingDesktop {
    explicit RestingDesktop(const std::string& display)
        : desk(open_desktop(display, true, true)),
          window(desk ? shown_window(*desk, {150, 120, 60, 60}) : 0) {}
    Point tick() {
        desk->begin_tick();
        EXPECT_FALSE(desk->key_down(kVkF12));
        const Point at = desk->cursor();
        desk->show_picture(window, picture.bgr.data(), picture.stride(), {0, 0, 60, 60});
        desk->end_tick();
        return at;
    }
    std::unique_ptr<X11Desktop> desk;
    WindowId window;
    Picture picture = test_support::test_pattern(60, 60);
};

}  // namespace

// A warp by another client sends no device event: a resting desktop still finds the pointer
// gone at its next check, and its wait ends then and not before.
TEST(X11Rest, AWarpEndsTheRestAtTheNextPointerCheck) {
    Xvfb server({320, 240, {}});
    XClient client(server.display());
    client.move_pointer(20, 20);
    RestingDesktop resting(server.display());
    ASSERT_TRUE(resting.desk);
    X11Desktop* desk = resting.desk.get();
    for (int t = 0; t < 3 && !desk->resting(); ++t) resting.tick();
    ASSERT_TRUE(desk->resting());

    const auto start = desk->now();
    std::thread warper([&] {
        std::this_thread::sleep_for(200ms);
        XConnection other(server.display());
        xcb_warp_pointer(other.c, XCB_NONE, other.root(), 0, 0, 0, 0, 77, 55);
        test_support::owned(
            xcb_get_input_focus_reply(other.c, xcb_get_input_focus(other.c), nullptr));
    });
    const desktop::Event e = desk->wait(start + 1ms);
    const auto waited = desk->now() - start;
    warper.join();
    EXPECT_EQ(e.kind, EventKind::Timeout);
    EXPECT_GE(waited, 200ms);
    EXPECT_LT(waited, 3s);
    const Point at = resting.tick();
    EXPECT_EQ(at.x, 77);
    EXPECT_EQ(at.y, 55);
}

// A pointer that stops moving sends nothing more: the tick after it finds nothing new must take
// it as still, so that the desktop rests within a few ticks and not only at the next pointer
// check. Over the root, where its motion events tell where it went, and over a window that
// takes them, where only the raw events come and each tick of the move asks.
TEST(X11Rest, APointerThatStopsMovingLetsTheDesktopRestWithinAFewTicks) {
    for (const bool over_a_window : {false, true}) {
        Xvfb server({320, 240, {}});
        XClient client(server.display());
        XConnection other(server.display());
        if (over_a_window) map_motion_taker(other);
        client.move_pointer(20, 20);
        RestingDesktop resting(server.display());
        ASSERT_TRUE(resting.desk);
        X11Desktop* desk = resting.desk.get();
        auto tick = [&] {
            settle(*desk);  // the device events are in
            return resting.tick();
        };
        for (int32_t x = 24; x <= 60; x += 4) {
            client.move_pointer(x, 20);
            ASSERT_EQ(tick().x, x);
        }
        int ticks = 0;
        while (!desk->resting() && ticks < 5) tick(), ++ticks;
        EXPECT_TRUE(desk->resting()) << (over_a_window ? "over a window" : "over the root");
    }
}
