// The whole program's CPU cost on an Xvfb of its own, its own and the X server's above what the
// server spends on the same input with no magnifier at all, in three cases: the pointer still,
// the pointer moving every 10 ms, and the screen under a still pointer changing every 10 ms.
// xzoom (fixed source square, same refresh) is measured beside it when it is installed, and the
// Windows program under Wine when the build was given a Windows build: its own CPU, that of
// Wine's other processes of its prefix (wineserver first of all), and the X server's.
//
//   xvfb_frame_cost [seconds]     (default 10 s per case and program)
//
// CPU time comes from /proc/PID/task/*/schedstat (nanoseconds, all threads).
#include <dirent.h>
#include <sys/types.h>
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

// The processes whose environment names this Wine prefix: the Windows program's helpers.
std::vector<pid_t> wine_processes(const std::string& prefix, pid_t except) {
    std::vector<pid_t> found;
    const std::string wanted = "WINEPREFIX=" + prefix;
    if (DIR* d = opendir("/proc")) {
        while (dirent* e = readdir(d)) {
            const pid_t pid = pid_t(std::atoi(e->d_name));
            if (pid <= 0 || pid == except) continue;
            std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
            for (std::string var; std::getline(in, var, '\0');)
                if (var == wanted) {
                    found.push_back(pid);
                    break;
                }
        }
        closedir(d);
    }
    return found;
}

double cpu_seconds(const std::vector<pid_t>& pids) {
    double total = 0;
    for (pid_t pid : pids) total += cpu_seconds(pid);
    return total;
}

struct Cost {
    double program = 0, server = 0, wine = 0;  // share of a core
};

// A program to measure: its command line, and the Wine prefix it runs in (none for X11 ones).
struct Program {
    std::vector<std::string> argv;
    std::string wine_prefix;
};

// Runs `program` (none: the server alone) through the case for `seconds`.
Cost measure(Case c, const Program& program, double seconds) {
    test_support::Xvfb server;
    test_support::XClient x(server.display());
    x.fill_screen(test_support::test_pattern(1024, 768));
    x.move_pointer(kCentreX, kCentreY);
    test_support::XConnection painter(server.display());
    const xcb_gcontext_t gc = xcb_generate_id(painter.c);
    xcb_create_gc(painter.c, gc, painter.root(), 0, nullptr);
    const uint32_t include_inferiors = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
    xcb_change_gc(painter.c, gc, XCB_GC_SUBWINDOW_MODE, &include_inferiors);

    std::vector<std::string> environment{"DISPLAY=" + server.display()};
    const bool wine = !program.wine_prefix.empty();
    if (wine) {
        // A prefix's server keeps its first display: each Xvfb gets a fresh server.
        environment.push_back("MAGNIFIER_WINE_PREFIX=" + program.wine_prefix);
        environment.push_back("MAGNIFIER_WINE_DISPLAY=" + server.display());
        test_support::Process(std::vector<std::string>{program.argv[0], "--prepare"}, environment)
            .wait_exit(120s);
    }
    std::optional<test_support::Process> p;
    if (!program.argv.empty()) {
        p.emplace(program.argv, environment);
        std::this_thread::sleep_for(wine ? 3000ms : 1500ms);  // past the start-up
    }
    const std::vector<pid_t> helpers =
        wine ? wine_processes(program.wine_prefix, p->pid()) : std::vector<pid_t>{};
    const double program0 = p ? cpu_seconds(p->pid()) : 0, server0 = cpu_seconds(server.pid());
    const double wine0 = cpu_seconds(helpers);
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
    cost.wine = (cpu_seconds(helpers) - wine0) / wall;
    if (p) {
        p->send_signal(SIGTERM);
        p->wait_exit(2000ms);
    }
    if (wine)
        test_support::Process(std::vector<std::string>{program.argv[0], "--stop"}, environment)
            .wait_exit(30s);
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
    const Program ours{{MAGNIFIER_BINARY}, ""};
    const Program xzoom{{"/usr/bin/xzoom", "-mag", "6", "-source",
                         "25x25+" + std::to_string(kCentreX - 12) + "+" +
                             std::to_string(kCentreY - 12),
                         "-delay", "10", "-geometry", "+0+0"},
                        ""};
    const bool with_xzoom = installed(xzoom.argv[0].c_str());
    const std::string wine_run = MAGNIFIER_WINE_RUN;
    const Program windows{{wine_run, MAGNIFIER_WINDOWS_PROGRAM}, MAGNIFIER_BENCH_WINE_PREFIX};
    std::printf("%-16s %-13s %9s %9s %13s %10s %11s %s\n", "case", "program", "own CPU",
                "Wine", "X above idle", "in all", "per frame", with_xzoom ? "against xzoom" : "");
    for (Case c : kCases) {
        const double idle = measure(c, {}, seconds).server;
        // Per frame at the program's 100 frames a second (xzoom: its own 10 ms delay).
        auto line = [&](const char* who, Cost cost, double against) {
            const double total = cost.program + cost.wine + cost.server - idle;
            std::printf("%-16s %-13s %8.2f%% %8.2f%% %12.2f%% %9.2f%% %8.3f ms", name(c), who,
                        cost.program * 100, cost.wine * 100, (cost.server - idle) * 100,
                        total * 100, total * 10);
            if (against > 0) std::printf("  %.2fx", total / against);
            std::printf("\n");
            return total;
        };
        const double theirs = with_xzoom ? line("xzoom", measure(c, xzoom, seconds), 0) : 0;
        line("magnifier", measure(c, ours, seconds), theirs);
        if (!wine_run.empty()) line("magnifier.exe", measure(c, windows, seconds), theirs);
    }
    std::printf("(share of one core, %.0f s a case; Wine: wineserver and Wine's other processes "
                "of the prefix; X above idle: the server's CPU minus what it spends on the same "
                "input with no program)\n",
                seconds);
    return 0;
}
