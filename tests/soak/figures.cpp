/*
 * Collects, prints and judges the samples of a soak. A sample joins figures from /proc, from the X
 * server and from the program, whose object count arrives as a line on stderr after a signal. The
 * same prefix finds those lines when counting and drops them when the remaining stderr is wanted.
 * Samples must be in time order, because the first one past the settling time is the baseline for
 * the later ones.
 */
#include "tests/soak/figures.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <sstream>
#include <thread>

namespace soak {
namespace {

constexpr const char kLivePrefix[] = "live objects: ";

// Every "live objects" line so far, in order.
std::vector<int64_t> live_lines(const std::string& text) {
    std::vector<int64_t> values;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 matches only at the start of the line. sizeof includes the closing
        // null, hence the -1: "live objects: 42" is cut after 14 characters and gives 42.
        if (line.rfind(kLivePrefix, 0) == 0) values.push_back(std::stoll(line.substr(sizeof kLivePrefix - 1)));
    }
    return values;
}

}  // namespace

int64_t ask_live_objects(test_support::Process& program) {
    // Counting the earlier answers first keeps an old line from being taken for the reply to this
    // signal.
    const size_t before = live_lines(program.stderr_text()).size();
    program.send_signal(SIGUSR1);
    // Waits up to 300 * 10 ms, about three seconds, before giving up with -1.
    for (int i = 0; i < 300; ++i) {
        const std::vector<int64_t> values = live_lines(program.stderr_text());
        if (values.size() > before) return values.back();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

// The program keeps running between the three readings, so they are close in time but not one
// instant.
Sample take_sample(test_support::Process& program, WindowObserver& observer,
                   std::chrono::steady_clock::duration at) {
    Sample s;
    s.at = at;
    s.process = read_process_figures(program.pid());
    s.x_server = observer.client_resources();
    s.live_objects = ask_live_objects(program);
    return s;
}

void print_samples(const std::vector<Sample>& samples, double updates_per_second) {
    std::printf("%8s %10s %6s %6s %12s %14s %8s\n", "time s", "RSS KiB", "fds", "shm",
                "X resources", "X pixmap bytes", "objects");
    for (const Sample& s : samples) {
        std::printf("%8.1f %10lld %6lld %6lld %12lld %14lld %8lld\n",
                    std::chrono::duration<double>(s.at).count(), (long long)s.process.rss_kib,
                    (long long)s.process.open_fds, (long long)s.process.shm_segments,
                    (long long)s.x_server.resources, (long long)s.x_server.pixmap_bytes,
                    (long long)s.live_objects);
    }
    std::printf("window updates per second: %.1f\n", updates_per_second);
    std::fflush(stdout);
}

// Resident memory moves in whole pages as the allocator and the stack touch them; a few pages is
// not a trend. A leak of even 3 bytes a frame passes this in a minute at 100 frames a second.
constexpr int64_t kRssPagesKib = 16;

// Later samples are compared with the baseline and not with their neighbour, so slow growth adds
// up until it shows. From a baseline of 5000 KiB, 5016 passes and 5017 fails.
void expect_no_growth_after(const std::vector<Sample>& samples,
                            std::chrono::steady_clock::duration settle) {
    const Sample* base = nullptr;
    for (const Sample& s : samples) {
        if (s.at < settle) continue;
        // Needed besides the comparison below, which a missing answer of -1 would pass.
        EXPECT_GE(s.live_objects, 0) << "the program did not report its live objects";
        if (!base) {
            base = &s;
            continue;
        }
        const double at = std::chrono::duration<double>(s.at).count();
        EXPECT_LE(s.process.rss_kib, base->process.rss_kib + kRssPagesKib)
            << "resident memory grew by " << at << " s";
        EXPECT_LE(s.process.open_fds, base->process.open_fds) << "open fds grew by " << at << " s";
        EXPECT_LE(s.process.shm_segments, base->process.shm_segments) << "shm segments grew by " << at << " s";
        EXPECT_LE(s.x_server.resources, base->x_server.resources) << "X resources grew by " << at << " s";
        EXPECT_LE(s.x_server.pixmap_bytes, base->x_server.pixmap_bytes) << "X pixmaps grew by " << at << " s";
        EXPECT_LE(s.live_objects, base->live_objects) << "live objects grew by " << at << " s";
    }
    // Without a baseline nothing was compared, and the test would pass without having checked
    // anything.
    EXPECT_NE(base, nullptr) << "no sample after the first minute";
}

std::string other_stderr_lines(const std::string& text) {
    std::istringstream in(text);
    std::string rest;
    for (std::string line; std::getline(in, line);) {
        // getline strips the newline, so it is put back; a last line that had none gains one.
        if (line.rfind(kLivePrefix, 0) != 0) rest += line + "\n";
    }
    return rest;
}

}  // namespace soak
