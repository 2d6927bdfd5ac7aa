// The whole program's CPU cost on an Xvfb of its own, its own and the X server's above what the
// server spends on the same input with no magnifier at all, in three cases: the pointer still,
// the pointer moving every 10 ms, and the screen under a still pointer changing every 10 ms.
// xzoom (fixed source square, same refresh) is measured beside it when it is installed.
//
//   xvfb_frame_cost [seconds]     (default 10 s per case and program)
//
// CPU time comes from /proc/PID/task/*/schedstat (nanoseconds, all threads).
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/picture.h"
#include "tests/support/process.h"
#include "tests/support/x_client.h"
#include "tests/support/xcb_owned.h"
#include "tests/support/xvfb.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

enum class Case { Still, Moving, ScreenChanging };
constexpr Case kCases[] = {Case::Still, Case::Moving, Case::ScreenChanging};
const char* name(Case c) {
    return c == Case::Still ? "pointer still" : c == Case::Moving ? "pointer moving"
                                                                  : "screen changing";
}

constexpr int32_t kCentreX = 400, kCentreY = 300;

double cpu_seconds(pid_t pid) {
    double total = 0;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream in(dir + "/" + e->d_name + "/schedstat");
            unsigned long long ns = 0;
            if (in >> ns) total += double(ns) / 1e9;
        }
        closedir(d);
    }
    return total;
}

struct Cost {
    double program = 0, server = 0;  // share of a core
};

// Runs `program` (none: the server alone) through the case for `seconds`.
Cost measure(Case c, const std::vector<std::string>& program, double seconds) {
    test_support::Xvfb server;
    test_support::XClient x(server.display());
    x.fill_screen(test_support::test_pattern(1024, 768));
    x.move_pointer(kCentreX, kCentreY);
    test_support::XConnection painter(server.display());
    const xcb_gcontext_t gc = xcb_generate_id(painter.c);
    xcb_create_gc(painter.c, gc, painter.root(), 0, nullptr);
    const uint32_t include_inferiors = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
    xcb_change_gc(painter.c, gc, XCB_GC_SUBWINDOW_MODE, &include_inferiors);

    std::optional<test_support::Process> p;
    if (!program.empty()) {
        p.emplace(program, std::vector<std::string>{"DISPLAY=" + server.display()});
        std::this_thread::sleep_for(1500ms);  // past the start-up
    }
    const double program0 = p ? cpu_seconds(p->pid()) : 0, server0 = cpu_seconds(server.pid());
    const Clock::time_point t0 = Clock::now();
    const auto end = t0 + std::chrono::duration_cast<Clock::duration>(seconds * 1s);
    Clock::time_point next = t0;
    for (uint32_t i = 0; Clock::now() < end; ++i) {
        if (c == Case::Moving) x.move_pointer(kCentreX + int32_t(i * 7 % 300), kCentreY + int32_t(i * 3 % 200));
        if (c == Case::ScreenChanging) {
            const uint32_t colour = (i * 0x3f1f0f) & 0xffffff;
            xcb_change_gc(painter.c, gc, XCB_GC_FOREGROUND, &colour);
            const xcb_rectangle_t r{kCentreX - 6, kCentreY - 6, 12, 12};
            xcb_poly_fill_rectangle(painter.c, painter.root(), gc, 1, &r);
            xcb_flush(painter.c);
        }
        next += 10ms;
        std::this_thread::sleep_until(next);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    Cost cost;
    if (p) cost.program = (cpu_seconds(p->pid()) - program0) / wall;
    cost.server = (cpu_seconds(server.pid()) - server0) / wall;
    if (p) {
        p->send_signal(SIGTERM);
        p->wait_exit(2000ms);
    }
    return cost;
}

bool installed(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: xvfb_frame_cost [seconds]\n");
        return 2;
    }
    const std::vector<std::string> ours = {MAGNIFIER_BINARY};
    const std::vector<std::string> xzoom = {
        "/usr/bin/xzoom", "-mag", "6", "-source",
        "25x25+" + std::to_string(kCentreX - 12) + "+" + std::to_string(kCentreY - 12), "-delay",
        "10", "-geometry", "+0+0"};
    const bool with_xzoom = installed(xzoom[0].c_str());
    std::printf("%-16s %-10s %9s %16s %14s %s\n", "case", "program", "own CPU", "X above idle",
                "own + X", with_xzoom ? "against xzoom" : "");
    for (Case c : kCases) {
        const double idle = measure(c, {}, seconds).server;
        auto line = [&](const char* who, Cost cost, double against) {
            const double total = cost.program + cost.server - idle;
            std::printf("%-16s %-10s %8.2f%% %15.2f%% %13.2f%%", name(c), who, cost.program * 100,
                        (cost.server - idle) * 100, total * 100);
            if (against > 0) std::printf("  %.2fx", total / against);
            std::printf("\n");
            return total;
        };
        const Cost mine = measure(c, ours, seconds);
        if (!with_xzoom) {
            line("magnifier", mine, 0);
            continue;
        }
        const double theirs = line("xzoom", measure(c, xzoom, seconds), 0);
        line("magnifier", mine, theirs);
    }
    std::printf("(share of one core, %.0f s a case; X above idle: the server's CPU minus what it "
                "spends on the same input with no program)\n",
                seconds);
    return 0;
}
