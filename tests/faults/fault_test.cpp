// The magnifier when its desktop fails under it: the X server killed, stopped or resized, the
// window taken away by another client, a server without MIT-SHM.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "tests/faults/x_faults.h"
#include "tests/soak/process_figures.h"
#include "tests/soak/window_observer.h"
#include "tests/support/picture.h"
#include "tests/support/process.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb.h"

namespace faults {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A server of the test's own showing the test pattern, and the magnifier running on it with its
// window up.
struct Running {
    test_support::Xvfb xvfb;
    test_support::XClient x;
    test_support::Process magnifier;
    uint32_t window = 0;

    explicit Running(const test_support::XvfbOptions& options = {})
        : xvfb(options),
          x(xvfb.display()),
          magnifier({MAGNIFIER_BINARY}, start(xvfb, x)),
          window(x.wait_for_window("magnifier", 10s)) {}

    // Shows the pattern and gives the program's environment.
    static std::vector<std::string> start(test_support::Xvfb& xvfb, test_support::XClient& x) {
        const desktop::Size screen = x.root_size();
        x.fill_screen(test_support::test_pattern(screen.w, screen.h));
        return {"DISPLAY=" + xvfb.display()};
    }
};

// The program puts only pictures that differ from what its window shows, so frames are counted
// with the pointer moving: for `d`, a pixel to the right every 5 ms from `from`, then back there.
void keep_moving(test_support::XClient& x, desktop::Point from, std::chrono::milliseconds d) {
    const Clock::time_point end = Clock::now() + d;
    for (int32_t i = 1; Clock::now() < end; ++i) {
        x.move_pointer(from.x + i % 20, from.y);
        std::this_thread::sleep_for(5ms);
    }
    x.move_pointer(from.x, from.y);
}

int count_lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The program ended with status 1 and said why in exactly one line.
void expect_one_line_failure(test_support::Process& p, const std::optional<test_support::ExitStatus>& status) {
    ASSERT_TRUE(status.has_value()) << "the program is still running";
    EXPECT_TRUE(status->exited) << "ended by signal " << status->signal;
    EXPECT_EQ(status->code, 1);
    EXPECT_FALSE(status->core_dumped);
    const std::string text = p.stderr_text();
    EXPECT_EQ(count_lines(text), 1) << text;
    EXPECT_EQ(text.rfind("magnifier: ", 0), 0u) << text;
}

TEST(Faults, ServerKilledEndsTheProgramWithinATenthOfASecond) {
    Running run;
    ASSERT_NE(run.window, 0u) << run.magnifier.stderr_text();
    std::this_thread::sleep_for(500ms);
    const auto killed = Clock::now();
    run.xvfb.kill_now();
    const auto status = run.magnifier.wait_exit(2000ms);
    const auto took = Clock::now() - killed;
    const double ms = std::chrono::duration<double, std::milli>(took).count();
    std::printf("ended %.1f ms after the server was killed\n", ms);
    expect_one_line_failure(run.magnifier, status);
    EXPECT_LE(took, 100ms) << ms << " ms";
}

enum class TakeAway { DestroyWindow, KillClient };

class WindowTakenAway : public testing::TestWithParam<TakeAway> {};

// The program does not make a second window: it ends, status 1, one line.
TEST_P(WindowTakenAway, EndsTheProgramWithOneLine) {
    Running run;
    ASSERT_NE(run.window, 0u) << run.magnifier.stderr_text();
    std::this_thread::sleep_for(300ms);
    if (GetParam() == TakeAway::DestroyWindow) run.x.destroy_window(run.window);
    else kill_client(run.xvfb.display(), run.window);
    expect_one_line_failure(run.magnifier, run.magnifier.wait_exit(2000ms));
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowTakenAway,
                         testing::Values(TakeAway::DestroyWindow, TakeAway::KillClient),
                         [](const auto& info) {
                             return info.param == TakeAway::DestroyWindow ? "Destroyed" : "ClientKilled";
                         });

// The window's picture with the pointer held at `at`, once the frames have settled. The four
// corners lie outside the window's shape and hold nothing of the program's.
test_support::Picture settled_picture(Running& run, desktop::Point at) {
    run.x.move_pointer(at.x, at.y);
    std::this_thread::sleep_for(300ms);
    test_support::Picture p = run.x.read_window(run.window);
    for (int32_t y = 0; y < p.h; ++y) {
        for (int32_t x = 0; x < p.w; ++x) {
            const bool corner = (x < 3 || x >= p.w - 3) && (y < 3 || y >= p.h - 3);
            if (corner) p.set(x, y, 0, 0, 0);
        }
    }
    return p;
}

TEST(Faults, WithoutShmTheFallbackShowsTheSamePictures) {
    const desktop::Point at{300, 200};
    Running with_shm;
    ASSERT_NE(with_shm.window, 0u) << with_shm.magnifier.stderr_text();
    ASSERT_TRUE(has_extension(with_shm.xvfb.display(), "MIT-SHM"));
    const test_support::Picture expected = settled_picture(with_shm, at);

    Running plain({1024, 768, {"-extension", "MIT-SHM"}});
    ASSERT_NE(plain.window, 0u) << plain.magnifier.stderr_text();
    ASSERT_FALSE(has_extension(plain.xvfb.display(), "MIT-SHM"));
    const test_support::Picture actual = settled_picture(plain, at);

    ASSERT_EQ(actual.w, expected.w);
    ASSERT_EQ(actual.h, expected.h);
    EXPECT_TRUE(actual.bgr == expected.bgr) << "the plain transport shows another picture";
    // Not a black window on both: the magnified pattern is there.
    const auto centre = actual.at(actual.w / 2 - 10, actual.h / 2 - 10);
    EXPECT_NE(centre[0] + centre[1] + centre[2], 0);
    EXPECT_FALSE(plain.magnifier.wait_exit(0ms).has_value()) << plain.magnifier.stderr_text();
    EXPECT_EQ(soak::read_process_figures(plain.magnifier.pid()).shm_segments, 0);
}

// Half the screen is taken once, at start: after the screen shrinks to 640 x 480 the pointer at
// (400, 300) still counts as left of and above the middle of 1024 x 768.
TEST(Faults, ScreenResizedKeepsRunningWithTheHalvesOfTheStart) {
    Running run;
    ASSERT_NE(run.window, 0u) << run.magnifier.stderr_text();
    soak::WindowObserver observer(run.xvfb.display(), run.window);
    const desktop::Size now = set_screen_size(run.xvfb.display(), {640, 480});
    ASSERT_EQ(now.w, 640);
    ASSERT_EQ(now.h, 480);
    keep_moving(run.x, {400, 300}, 300ms);
    const uint64_t before = observer.updates();
    keep_moving(run.x, {400, 300}, 500ms);
    EXPECT_GT(observer.updates(), before + 20) << "frames stopped after the resize";
    std::this_thread::sleep_for(100ms);  // the window follows the pointer's last move
    const desktop::Rect r = run.x.window_geometry(run.window);
    EXPECT_EQ(r.x, 500);
    EXPECT_EQ(r.y, 400);
    EXPECT_FALSE(run.magnifier.wait_exit(0ms).has_value()) << run.magnifier.stderr_text();
}

// A server stopped for 2 s: the program waits without spinning, and once the server goes on the
// missed ticks are dropped, not caught up, and the rate is the usual one again.
TEST(Faults, StoppedServerNeitherSpinsNorPilesUpTicks) {
    Running run;
    ASSERT_NE(run.window, 0u) << run.magnifier.stderr_text();
    soak::WindowObserver observer(run.xvfb.display(), run.window);
    const desktop::Point at{300, 200};
    keep_moving(run.x, at, 500ms);

    run.xvfb.send_signal(SIGSTOP);
    std::this_thread::sleep_for(200ms);  // the frame in flight settles
    const double cpu_before = soak::cpu_seconds(run.magnifier.pid());
    std::this_thread::sleep_for(2000ms);
    const double cpu_stopped = soak::cpu_seconds(run.magnifier.pid()) - cpu_before;
    const uint64_t at_continue = observer.updates();
    run.xvfb.send_signal(SIGCONT);

    keep_moving(run.x, at, 500ms);
    const uint64_t first_half_second = observer.updates() - at_continue;
    keep_moving(run.x, at, 1000ms);
    const uint64_t next_second = observer.updates() - at_continue - first_half_second;

    std::printf("CPU while stopped %.3f s; updates in the first 0.5 s after %llu, in the next 1 s %llu\n",
                cpu_stopped, (unsigned long long)first_half_second, (unsigned long long)next_second);
    EXPECT_LE(cpu_stopped, 0.05) << "CPU seconds used while the server was stopped";
    EXPECT_LE(first_half_second, 60u) << "ticks piled up while the server was stopped";
    EXPECT_GE(next_second, 80u);
    EXPECT_LE(next_second, 110u);
    EXPECT_FALSE(run.magnifier.wait_exit(0ms).has_value()) << run.magnifier.stderr_text();
}

}  // namespace
}  // namespace faults
