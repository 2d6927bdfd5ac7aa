/*
 * Checks the X11 desktop against live Xvfb servers, mostly by looking at the result over a second
 * X connection, so the assertions rest on what the server holds and not on what the desktop
 * believes it did. A typical test opens a desktop, asks something of it, flushes it and then
 * queries the server through the client. The flush matters because requests on two separate
 * connections have no order between them. The tests that kill their server or need special server
 * arguments start their own; the others use the one their suite shares.
 */
#include "platform/desktop/x11/x11_desktop.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "tests/desktop/screen_read_check.h"
#include "tests/support/picture.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb.h"

namespace {

using namespace std::chrono_literals;
using desktop::EventKind;
using desktop::Rect;
using desktop::x11::X11Desktop;
using desktop::x11::X11Options;
using test_support::Picture;
using test_support::XClient;
using test_support::Xvfb;

// Every server here gets this screen size, and the read tests build their expected picture from
// it. The two must agree, because expect_read takes whatever lies beyond the picture to be black.
constexpr int kW = 320, kH = 240;

// `shm` only asks for shared memory. Whether the desktop really uses it is told by uses_shm(),
// which can be false even when it was asked for.
std::unique_ptr<X11Desktop> open_desktop(const std::string& display, bool shm = true) {
    std::string error;
    auto d = X11Desktop::open(error, X11Options{display, shm});
    EXPECT_NE(d, nullptr) << error;
    return d;
}

// Makes sure the server has handled every request sent so far (a probe outside a tick is a
// round trip), then takes the events that have come in.
void flush(X11Desktop& d) {
    d.cursor();
    // A deadline of now makes each wait hand over what is pending or time out. The events are
    // thrown away, so a test that wants an Expose must fetch it before flushing. Quit is reported
    // again on every wait, so this loop would not end after one.
    while (d.wait(d.now()).kind != EventKind::Timeout) {
    }
}

// The five seconds are only a ceiling: an event that never comes turns into a Timeout that fails
// the caller's check instead of hanging the run.
desktop::Event next_event(X11Desktop& d) { return d.wait(d.now() + 5s); }

// The server lives as long as one test suite. The parameterized fixtures and the death test alias
// are suites of their own, so each starts a fresh server through these inherited functions and
// stores it in the same static pointer, one after the other.
class X11DesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new Xvfb({kW, kH, {}}); }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    static const std::string& display() { return s_server->display(); }

    static inline Xvfb* s_server = nullptr;
};

TEST_F(X11DesktopTest, OpenFailsWithALineNamingTheDisplay) {
    std::string error;
    EXPECT_EQ(X11Desktop::open(error, X11Options{":65000"}), nullptr);
    EXPECT_EQ(error, "cannot open display \":65000\"");

    // The value is copied because the pointer from getenv need not survive the changes below. An
    // empty DISPLAY and a missing one are both saved as "" and both end up unset again.
    const std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    EXPECT_EQ(X11Desktop::open(error), nullptr);
    EXPECT_EQ(error, "cannot open display: DISPLAY is not set");
    setenv("DISPLAY", display().c_str(), 1);
    // With no options given, the display name has to come from the environment.
    EXPECT_NE(X11Desktop::open(error), nullptr) << error;
    if (saved.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", saved.c_str(), 1);
}

TEST_F(X11DesktopTest, ScreenSizeIsThePrimaryMonitor) {
    // Xvfb's one monitor is not marked primary; it holds the origin.
    desktop::Size s = open_desktop(display())->screen_size();
    EXPECT_EQ(s.w, kW);
    EXPECT_EQ(s.h, kH);

    XClient client(display());
    client.add_monitor("RIGHT", {200, 0, 120, 100}, true);
    // The size is asked of a newly opened desktop, so nothing is checked here about a monitor that
    // changes under an open one. The new monitor does not hold the origin, so getting 120 x 100
    // shows that the primary mark decides first.
    s = open_desktop(display())->screen_size();
    EXPECT_EQ(s.w, 120);
    EXPECT_EQ(s.h, 100);
}

struct ReadParam {
    desktop_tests::ReadCase c;
    bool shm;
};

// GoogleTest finds this by its name and argument type and prints it for a failing case in place of
// the raw bytes.
void PrintTo(const ReadParam& p, std::ostream* os) {
    *os << p.c.name << (p.shm ? " shm" : " plain");
}

class X11DesktopRead : public X11DesktopTest, public ::testing::WithParamInterface<ReadParam> {};

TEST_P(X11DesktopRead, GivesTheScreenAndBlackOutside) {
    XClient client(display());
    const Picture screen = test_support::test_pattern(kW, kH);
    client.fill_screen(screen);
    auto d = open_desktop(display(), GetParam().shm);
    // Without this check a silent fall back to plain requests would let the shm cases pass without
    // testing shared memory.
    ASSERT_EQ(d->uses_shm(), GetParam().shm);
    const Rect r = GetParam().c.r;
    std::vector<uint8_t> buffer = desktop_tests::read_buffer(r);
    // The buffer starts full of canary bytes, so black has to be written and cannot just be left
    // over. For off_left, {-6, 3, 10, 4}, the stride is 10 * 3 + 5 = 35; columns 0 to 5 of each
    // row must be black, columns 6 to 9 show screen columns 0 to 3, and the last 5 bytes keep the
    // canary.
    d->read_screen(r, buffer.data(), desktop_tests::read_stride(r));
    desktop_tests::expect_read(buffer, r, screen);
}

std::vector<ReadParam> read_params() {
    std::vector<ReadParam> out;
    // Ten rectangles over two transports give 20 cases.
    for (bool shm : {true, false})
        for (const auto& c : desktop_tests::read_cases({kW, kH})) out.push_back({c, shm});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, X11DesktopRead, ::testing::ValuesIn(read_params()),
                         [](const auto& info) {
                             // The suffix keeps the names unique, as GoogleTest requires: each
                             // rectangle appears once per transport.
                             return info.param.c.name + (info.param.shm ? "_shm" : "_plain");
                         });

TEST_F(X11DesktopTest, WindowIsATopLevelOverrideRedirectWindowWithItsProperties) {
    auto d = open_desktop(display());
    desktop::WindowAttributes a;
    a.top_most = true;
    a.borderless = true;
    a.title = "Form\x80";  // the euro sign in code page 1252
    a.icons.push_back({2, {0xff000001, 0xff000002, 0xff000003, 0xff000004}});
    a.icons.push_back({3, {1, 2}});  // wrong pixel count: left out
    // The window runs past the right edge of the screen (224 + 150 = 374, against 320), and its
    // geometry must still come back as given.
    const desktop::WindowId w = d->create_window({224, 116, 150, 150}, a);
    d->show_window(w);
    const desktop::Event e = next_event(*d);
    EXPECT_EQ(e.kind, EventKind::Expose);
    EXPECT_EQ(e.window, w);
    EXPECT_EQ(d->wait(d->now() + 50ms).kind, EventKind::Timeout);  // one expose, coalesced

    XClient client(display());
    EXPECT_EQ(client.find_window("magnifier"), w);
    EXPECT_TRUE(client.override_redirect(w));
    Rect g = client.window_geometry(w);
    EXPECT_EQ(g.x, 224);
    EXPECT_EQ(g.y, 116);
    EXPECT_EQ(g.w, 150);
    EXPECT_EQ(g.h, 150);
    // The length is passed because the value holds two zero-terminated strings, 9 + 1 + 9 + 1 = 20
    // bytes; without it the string would stop at the first zero.
    EXPECT_EQ(client.property_text(w, "WM_CLASS"), std::string("magnifier\0Magnifier\0", 20));
    EXPECT_EQ(client.property_text(w, "WM_NAME"), "Form\x80");
    // The same title byte is kept as it is in WM_NAME but converted to UTF-8 here: 0x80 becomes
    // U+20AC, bytes e2 82 ac.
    EXPECT_EQ(client.property_text(w, "_NET_WM_NAME"), "Form\xe2\x82\xac");
    // Each icon is its width, its height and then its pixels. The second icon claims side 3, so 9
    // pixels, but brings 2, and nothing of it may show up.
    EXPECT_EQ(client.property_items(w, "_NET_WM_ICON"),
              (std::vector<uint32_t>{2, 2, 0xff000001, 0xff000002, 0xff000003, 0xff000004}));

    // Positions beyond what the protocol carries are held at its limits.
    d->move_window(w, -40, 300);
    flush(*d);
    g = client.window_geometry(w);
    EXPECT_EQ(g.x, -40);
    EXPECT_EQ(g.y, 300);
    // The protocol carries window positions as signed 16-bit numbers, hence 32767 and -32768
    // below. Plain truncation would give -1 and 0 instead.
    d->move_window(w, INT32_MAX, INT32_MIN);
    flush(*d);
    g = client.window_geometry(w);
    EXPECT_EQ(g.x, 32767);
    EXPECT_EQ(g.y, -32768);

    d->destroy_window(w);
    flush(*d);
    EXPECT_EQ(client.find_window("magnifier"), 0u);
}

// The pixels a list of rectangles covers, as a w x h mask.
std::vector<bool> coverage(const std::vector<Rect>& rects, int32_t w, int32_t h) {
    // Shapes are compared as masks because the server may hand back the same region cut into
    // different rectangles.
    std::vector<bool> mask(size_t(w) * size_t(h), false);
    for (const Rect& r : rects)
        for (int32_t y = std::max(r.y, 0); y < std::min(r.y + r.h, h); ++y)
            for (int32_t x = std::max(r.x, 0); x < std::min(r.x + r.w, w); ++x)
                mask[size_t(y) * size_t(w) + size_t(x)] = true;
    return mask;
}

TEST_F(X11DesktopTest, ShapeSetsBothTheBoundingAndTheInputShape) {
    auto d = open_desktop(display());
    const desktop::WindowId w = d->create_window({10, 10, 150, 150}, {true, true, "", {}});
    // A rounded outline's bands, one reaching past the window (clipped), one empty (dropped).
    const std::vector<Rect> rects = {
        {1, 0, 147, 1}, {0, 1, 149, 147}, {1, 148, 147, 1}, {140, 20, 500, 3}, {5, 5, 0, 9}};
    d->set_window_shape(w, rects);
    d->show_window(w);
    flush(*d);

    XClient client(display());
    // {140, 20, 500, 3} counts only up to column 149, and of that just column 149 is new, as the
    // wide band already covers 0 to 148. {5, 5, 0, 9} covers nothing.
    const std::vector<bool> want = coverage(rects, 150, 150);
    EXPECT_EQ(coverage(client.shape_rectangles(w, false), 150, 150), want);
    EXPECT_EQ(coverage(client.shape_rectangles(w, true), 150, 150), want);

    // The cut-away corner shows the screen beneath.
    const Picture screen = test_support::test_pattern(kW, kH);
    client.fill_screen(screen);
    const Picture black(150, 150);
    d->show_picture(w, black.bgr.data(), black.stride(), {0, 0, 150, 150});
    flush(*d);
    // Screen pixel (10, 10) is the window's (0, 0), which the top band leaves out by starting at
    // column 1. Pixel (11, 11) is the window's (1, 1), inside the shape, so it shows the black
    // picture.
    EXPECT_EQ(client.read_screen({10, 10, 1, 1}).at(0, 0), screen.at(10, 10));
    EXPECT_EQ(client.read_screen({11, 11, 1, 1}).at(0, 0), (std::array<uint8_t, 3>{0, 0, 0}));
}

class X11DesktopPicture : public X11DesktopTest, public ::testing::WithParamInterface<bool> {};

TEST_P(X11DesktopPicture, ShowsTheAreaOfThePictureInTheWindow) {
    auto d = open_desktop(display(), GetParam());
    const desktop::WindowId w = d->create_window({30, 40, 150, 150}, {true, true, "", {}});
    d->show_window(w);
    // The Expose tells that the window is on the screen. X keeps nothing drawn into an unmapped
    // window, so a picture shown earlier could be lost.
    ASSERT_EQ(next_event(*d).kind, EventKind::Expose);

    XClient client(display());
    const Picture black(150, 150);
    d->show_picture(w, black.bgr.data(), black.stride(), {0, 0, 150, 150});
    // Two puts with no reply between them: the second must not overwrite the first's pixels
    // before the server has them.
    const Picture pattern = test_support::test_pattern(150, 150);
    // The area means the same place in the picture and in the window: columns 10 to 39 and rows 20
    // to 59 turn to the pattern, and everything around them stays black.
    const Rect area{10, 20, 30, 40};
    d->show_picture(w, pattern.bgr.data(), pattern.stride(), area);
    flush(*d);
    const Picture shown = client.read_window(w);
    for (int32_t y = 0; y < 150; ++y)
        for (int32_t x = 0; x < 150; ++x) {
            const bool in = x >= area.x && x < area.x + area.w && y >= area.y &&
                            y < area.y + area.h;
            ASSERT_EQ(shown.at(x, y), in ? pattern.at(x, y) : black.at(x, y))
                << "at " << x << ", " << y;
        }

    // An area larger than the picture on all sides is cut down to it, so the whole pattern
    // appears.
    d->show_picture(w, pattern.bgr.data(), pattern.stride(), {-50, -50, 1000, 1000});
    flush(*d);
    EXPECT_EQ(client.read_window(w).bgr, pattern.bgr);
}

INSTANTIATE_TEST_SUITE_P(Transport, X11DesktopPicture, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "shm" : "plain"; });

TEST(X11DesktopNoShm, ServerWithoutTheExtensionUsesPlainRequests) {
    Xvfb server({kW, kH, {"-extension", "MIT-SHM"}});
    XClient client(server.display());
    const Picture screen = test_support::test_pattern(kW, kH);
    client.fill_screen(screen);
    // Shared memory is asked for by default here, so this covers the fall back and not a caller's
    // choice.
    auto d = open_desktop(server.display());
    EXPECT_FALSE(d->uses_shm());

    // Both edges are crossed: the first 10 columns lie left of the screen, and rows 40 to 99 lie
    // below it, since 200 + 40 = 240.
    const Rect r{-10, 200, 100, 100};
    std::vector<uint8_t> buffer = desktop_tests::read_buffer(r);
    d->read_screen(r, buffer.data(), desktop_tests::read_stride(r));
    desktop_tests::expect_read(buffer, r, screen);

    const desktop::WindowId w = d->create_window({100, 0, 150, 150}, {true, true, "", {}});
    d->show_window(w);
    ASSERT_EQ(next_event(*d).kind, EventKind::Expose);
    const Picture pattern = test_support::test_pattern(150, 150);
    d->show_picture(w, pattern.bgr.data(), pattern.stride(), {0, 0, 150, 150});
    flush(*d);
    EXPECT_EQ(client.read_window(w).bgr, pattern.bgr);
}

TEST_F(X11DesktopTest, ATickAnswersFromTheQueriesSentAtItsStart) {
    auto d = open_desktop(display());
    XClient client(display());
    // The pointer is moved over another connection, so the checks below hold only if the server
    // has handled the move before the desktop asks.
    client.move_pointer(123, 45);
    EXPECT_EQ(d->cursor().x, 123);
    EXPECT_EQ(d->cursor().y, 45);

    // Once the tick has its answers, later changes are not seen until the next tick. (Both
    // queries leave at the tick's start, but the server may take another client's requests
    // between them, so the key state is read before the key goes down.)
    d->begin_tick();
    EXPECT_EQ(d->cursor().x, 123);
    EXPECT_FALSE(d->key_down(0x7B));
    client.move_pointer(7, 9);
    client.key(test_support::kKeyF12, true);
    EXPECT_EQ(d->cursor().x, 123);
    EXPECT_FALSE(d->key_down(0x7B));
    d->end_tick();

    // Outside a tick each probe asks afresh.
    EXPECT_EQ(d->cursor().x, 7);
    EXPECT_TRUE(d->key_down(0x7B));
    client.key(test_support::kKeyF12, false);
    EXPECT_FALSE(d->key_down(0x7B));

    // A tick whose replies nobody reads leaves nothing behind for the next one.
    d->begin_tick();
    d->end_tick();
    d->begin_tick();
    EXPECT_EQ(d->cursor().y, 9);
    d->end_tick();
}

// `vk` is the Windows key code the desktop is asked about, `keysym` the X key the client presses
// for it. They can differ in kind: the letter has its upper-case code on one side and its
// lower-case keysym on the other, and the general SHIFT code is tried with the left key.
struct KeyCase {
    const char* name;
    int32_t vk;
    uint32_t keysym;
};

TEST_F(X11DesktopTest, KeyDownFollowsTheKeysPressedThroughXtest) {
    const KeyCase cases[] = {
        {"F10", 0x79, 0xffc7},   {"F11", 0x7A, 0xffc8},  {"F12", 0x7B, 0xffc9},
        {"A", 0x41, 0x61},       {"7", 0x37, 0x37},      {"SHIFT", 0x10, 0xffe1},
        {"RSHIFT", 0xA1, 0xffe2}, {"ESCAPE", 0x1B, 0xff1b}, {"LEFT", 0x25, 0xff51},
    };
    auto d = open_desktop(display());
    XClient client(display());
    for (const KeyCase& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_FALSE(d->key_down(k.vk));
        client.key(k.keysym, true);
        EXPECT_TRUE(d->key_down(k.vk));
        // Asked while another key is held, so a code without a key must not pick up the state of
        // the pressed one.
        EXPECT_FALSE(d->key_down(0x7C));  // F13: no key of its own here
        // Each key is let go before the next, as held keys belong to the server and would leak
        // into later checks.
        client.key(k.keysym, false);
        EXPECT_FALSE(d->key_down(k.vk));
    }
    client.button(1, true);
    EXPECT_TRUE(d->key_down(0x01));   // VK_LBUTTON
    EXPECT_FALSE(d->key_down(0x02));  // VK_RBUTTON
    client.button(1, false);
    EXPECT_FALSE(d->key_down(0x01));
    // Codes that are negative, zero or past the table of keys must simply read as not pressed.
    for (int32_t vk : {-1, 0, 0xFF, 100000}) EXPECT_FALSE(d->key_down(vk));
}

TEST_F(X11DesktopTest, SignalsAndCloseRequestsEndTheWait) {
    auto d = open_desktop(display());
    const desktop::WindowId w = d->create_window({0, 0, 20, 20}, {true, true, "", {}});
    d->show_window(w);
    ASSERT_EQ(next_event(*d).kind, EventKind::Expose);

    XClient client(display());
    client.send_delete_window(w);
    const desktop::Event close = next_event(*d);
    EXPECT_EQ(close.kind, EventKind::Close);
    EXPECT_EQ(close.window, w);

    const auto before = d->now();
    EXPECT_EQ(d->wait(before + 30ms).kind, EventKind::Timeout);
    // The wait may run late but must not return before its deadline.
    EXPECT_GE(d->now() - before, 30ms);

    for (int sig : {SIGTERM, SIGINT}) {
        // A new desktop for each signal: Quit stays set once seen, so a reused one would report it
        // even if SIGINT did nothing.
        auto fresh = open_desktop(display());
        // The signal comes before the wait starts, so the wait must find it already there and
        // cannot count on being interrupted.
        raise(sig);
        EXPECT_EQ(fresh->wait(fresh->now() + 5s).kind, EventKind::Quit);
        EXPECT_EQ(fresh->wait(fresh->now() + 5s).kind, EventKind::Quit);  // and it stays so
    }
}

// User and system time of the whole process so far; only the difference between two calls is of
// use.
double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

TEST_F(X11DesktopTest, WaitSleepsWhileTheServerIsStopped) {
    auto d = open_desktop(display());
    const desktop::WindowId w = d->create_window({0, 0, 20, 20}, {true, true, "", {}});
    d->show_window(w);
    ASSERT_EQ(next_event(*d).kind, EventKind::Expose);
    // A stopped server keeps the connection open but reads and answers nothing. Use only EXPECT
    // until SIGCONT: a failed ASSERT would return and leave the suite's shared server stopped.
    s_server->send_signal(SIGSTOP);
    const Picture pattern = test_support::test_pattern(20, 20);
    d->show_picture(w, pattern.bgr.data(), pattern.stride(), {0, 0, 20, 20});
    const double cpu = cpu_seconds();
    EXPECT_EQ(d->wait(d->now() + 300ms).kind, EventKind::Timeout);
    // A spinning loop would burn the whole 300 ms.
    EXPECT_LT(cpu_seconds() - cpu, 0.1);
    // This must come before the flush, whose round trip would otherwise wait for an answer that
    // cannot come.
    s_server->send_signal(SIGCONT);
    flush(*d);
}

using X11DesktopDeathTest = X11DesktopTest;

TEST_F(X11DesktopDeathTest, ALostServerEndsTheProcessWithOneLine) {
    {
        // The block given to EXPECT_EXIT runs in a child process, which opens its own connection
        // and kills this server. If the block ran to its end without exiting, the test would fail.
        Xvfb server({kW, kH, {}});
        EXPECT_EXIT(
            {
                auto d = open_desktop(server.display());
                kill(server.pid(), SIGKILL);
                d->wait(d->now() + 10s);
            },
            ::testing::ExitedWithCode(1), "^magnifier: lost the connection to the X server\n$");
    }
    {
        // The same loss, but met while asking for a reply within a tick instead of while idle in
        // wait. It needs a new server, as the first is dead.
        Xvfb server({kW, kH, {}});
        EXPECT_EXIT(
            {
                auto d = open_desktop(server.display());
                kill(server.pid(), SIGKILL);
                d->begin_tick();
                d->cursor();
            },
            ::testing::ExitedWithCode(1), "^magnifier: lost the connection to the X server\n$");
    }
}

TEST_F(X11DesktopDeathTest, OurWindowDestroyedByAnotherClientEndsTheProcess) {
    EXPECT_EXIT(
        {
            auto d = open_desktop(display());
            const desktop::WindowId w = d->create_window({0, 0, 20, 20}, {true, true, "", {}});
            d->show_window(w);
            flush(*d);
            XClient(display()).destroy_window(w);
            d->wait(d->now() + 10s);
        },
        ::testing::ExitedWithCode(1), "^magnifier: the window was destroyed by another client\n$");
    // Ticking beside a moving pointer, which stops the root's children being watched.
    EXPECT_EXIT(
        {
            auto d = open_desktop(display());
            const desktop::WindowId w = d->create_window({0, 0, 20, 20}, {true, true, "", {}});
            d->show_window(w);
            flush(*d);
            XClient other(display());
            const Picture picture = test_support::test_pattern(20, 20);
            for (int32_t t = 0; t < 50; ++t) {
                other.move_pointer(40 + t, 40);
                d->begin_tick();
                const desktop::Point p = d->cursor();
                d->move_window(w, p.x + 10, p.y + 10);
                d->show_picture(w, picture.bgr.data(), picture.stride(), {0, 0, 20, 20});
                d->end_tick();
                // The window goes after a complete tick, so the loss is met either in the wait
                // that follows or in later ticks whose requests name a window that no longer
                // exists. Ticks 6 to 49 remain for it to be noticed.
                if (t == 5) other.destroy_window(w);
                d->wait(d->now() + 10ms);
            }
        },
        ::testing::ExitedWithCode(1), "^magnifier: the window was destroyed by another client\n$");
}

}  // namespace
