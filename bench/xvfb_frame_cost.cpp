// The real magnifier on an Xvfb of its own for N frames: the CPU time per frame of the program
// and of the X server, with the pointer still and with the pointer moving every frame.
//
//   xvfb_frame_cost [frames]     (default 1000 frames, 10 s per run)
//
// Frames are counted from the wall time: the timer's ticks do not drift, so a run of T seconds
// at 10 ms per tick paints T / 10 ms frames.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/picture.h"
#include "tests/support/process.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// User plus system CPU time of a process so far, in seconds.
double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name (which may hold spaces) start after the last ')'.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

void measure(const char* name, int frames, bool moving) {
    test_support::Xvfb server;
    test_support::XClient x(server.display());
    x.fill_screen(test_support::test_pattern(1024, 768));
    x.move_pointer(300, 200);
    test_support::Process program({MAGNIFIER_BINARY}, {"DISPLAY=" + server.display()});
    if (!x.wait_for_window("magnifier", 10s)) {
        std::fprintf(stderr, "xvfb_frame_cost: the magnifier did not start\n%s",
                     program.stderr_text().c_str());
        std::exit(1);
    }
    std::this_thread::sleep_for(200ms);  // past the start-up

    const double client0 = cpu_seconds(program.pid()), server0 = cpu_seconds(server.pid());
    const Clock::time_point t0 = Clock::now();
    const Clock::time_point end = t0 + frames * 10ms;
    for (int i = 0; Clock::now() < end; ++i) {
        if (moving) x.move_pointer(300 + (i * 7) % 500, 200 + (i * 3) % 400);
        std::this_thread::sleep_for(10ms);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double client = cpu_seconds(program.pid()) - client0;
    const double xserver = cpu_seconds(server.pid()) - server0;
    const double counted = wall / 0.010;
    std::printf("%-15s %6.0f frames  client %7.1f us/frame (%5.2f%% of a core)  "
                "X server %7.1f us/frame (%5.2f%% of a core)\n",
                name, counted, client / counted * 1e6, client / wall * 100,
                xserver / counted * 1e6, xserver / wall * 100);
    program.send_signal(SIGTERM);
    program.wait_exit(2000ms);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (frames < 1) {
        std::fprintf(stderr, "usage: xvfb_frame_cost [frames]\n");
        return 2;
    }
    measure("pointer still", frames, false);
    measure("pointer moving", frames, true);
    return 0;
}
