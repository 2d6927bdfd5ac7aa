#pragma once
// One sample of everything a soak watches, taken from /proc, from the X server and from the
// program itself (SIGUSR1 makes it print its live object count).
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/soak/process_figures.h"
#include "tests/soak/window_observer.h"
#include "tests/support/process.h"

namespace soak {

struct Sample {
    std::chrono::steady_clock::duration at{};
    ProcessFigures process;
    ClientResources x_server;
    int64_t live_objects = -1;
};

Sample take_sample(test_support::Process& program, WindowObserver& observer,
                   std::chrono::steady_clock::duration at);
// The program's latest "live objects: N" after asking it once more; -1 if it does not answer.
int64_t ask_live_objects(test_support::Process& program);
// Prints the table of samples and the update rate to stdout.
void print_samples(const std::vector<Sample>& samples, double updates_per_second);
// Fails the test for every figure of a sample after `settle` that is above its value at the
// first sample taken at or after `settle`.
void expect_no_growth_after(const std::vector<Sample>& samples,
                            std::chrono::steady_clock::duration settle);
// The program's stderr without the lines it printed when asked for its figures.
std::string other_stderr_lines(const std::string& text);

}  // namespace soak
