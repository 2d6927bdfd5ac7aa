// The real magnifier on a server of its own, at its 10 ms tick, with the pointer always moving
// and the zoom keys pressed and released in turn. Every 30 s the test samples what the program
// holds; after the first minute none of it may grow, and the window must have been updated at
// least 95 times a second on average. MAGNIFIER_SOAK_SECONDS sets the length (default 120).
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/soak/figures.h"
#include "tests/soak/process_figures.h"
#include "tests/soak/window_observer.h"
#include "tests/support/picture.h"
#include "tests/support/process.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb.h"

namespace soak {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kSampleEvery = 30s;
constexpr auto kSettle = 60s;  // growth before this is warming up
constexpr double kMinUpdatesPerSecond = 95.0;

std::chrono::seconds soak_length() {
    const char* v = std::getenv("MAGNIFIER_SOAK_SECONDS");
    return std::chrono::seconds(v && *v ? std::atoi(v) : 120);
}

// The zoom keys in a four-second cycle: F12 held, nothing, F11 held, nothing.
void play_keys(test_support::XClient& x, double t, int& held) {
    const int phase = int(std::fmod(t, 4.0));
    const int want = phase == 0 ? 12 : phase == 2 ? 11 : 0;
    if (want == held) return;
    if (held) x.key(held == 12 ? test_support::kKeyF12 : test_support::kKeyF11, false);
    if (want) x.key(want == 12 ? test_support::kKeyF12 : test_support::kKeyF11, true);
    held = want;
}

TEST(Soak, NothingGrowsAndFramesKeepTheirRate) {
    const auto length = soak_length();
    ASSERT_GE(length, kSettle + kSampleEvery) << "a soak shorter than 90 s shows no trend";

    test_support::Xvfb xvfb({1024, 768, {}});
    test_support::XClient x(xvfb.display());
    const desktop::Size screen = x.root_size();
    x.fill_screen(test_support::test_pattern(screen.w, screen.h));
    test_support::Process magnifier({MAGNIFIER_BINARY}, {"DISPLAY=" + xvfb.display()});
    const uint32_t window = x.wait_for_window("magnifier", 10s);
    ASSERT_NE(window, 0u) << magnifier.stderr_text();
    WindowObserver observer(xvfb.display(), window);

    std::vector<Sample> samples;
    const auto start = Clock::now();
    const uint64_t updates_at_start = observer.updates();
    auto next_sample = start;
    int held = 0;
    while (Clock::now() - start < length) {
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        x.move_pointer(int32_t(screen.w / 2 + screen.w * 0.4 * std::sin(t * 0.7)),
                       int32_t(screen.h / 2 + screen.h * 0.4 * std::sin(t * 1.1)));
        play_keys(x, t, held);
        if (Clock::now() >= next_sample) {
            samples.push_back(take_sample(magnifier, observer, Clock::now() - start));
            next_sample += kSampleEvery;
        }
        std::this_thread::sleep_for(5ms);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double rate = double(observer.updates() - updates_at_start) / seconds;
    samples.push_back(take_sample(magnifier, observer, Clock::now() - start));
    if (held) x.key(held == 12 ? test_support::kKeyF12 : test_support::kKeyF11, false);

    print_samples(samples, rate);
    expect_no_growth_after(samples, kSettle);
    EXPECT_GE(rate, kMinUpdatesPerSecond);

    magnifier.send_signal(SIGTERM);
    const auto status = magnifier.wait_exit(5000ms);
    ASSERT_TRUE(status.has_value()) << "SIGTERM did not end the program";
    EXPECT_TRUE(status->exited && status->code == 0) << magnifier.stderr_text();
    EXPECT_EQ(other_stderr_lines(magnifier.stderr_text()), "");
}

}  // namespace
}  // namespace soak
