/*
 * Reads a process's memory, descriptors, shared segments and CPU time from Linux's /proc. Every
 * call reads afresh and keeps nothing, and a file that cannot be opened ends the call with an
 * exception.
 */
#include "tests/soak/process_figures.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace soak {
namespace {

std::string proc_path(pid_t pid, const char* entry) {
    return "/proc/" + std::to_string(pid) + "/" + entry;
}

std::ifstream open_proc(pid_t pid, const char* entry) {
    std::ifstream in(proc_path(pid, entry));
    if (!in) throw std::runtime_error("cannot read " + proc_path(pid, entry));
    return in;
}

}  // namespace

ProcessFigures read_process_figures(pid_t pid) {
    ProcessFigures f;
    std::ifstream status = open_proc(pid, "status");
    for (std::string line; std::getline(status, line);) {
        // For "VmRSS:   5120 kB", substr(6) drops the label, and stoll skips the blanks and stops
        // at the unit.
        if (line.rfind("VmRSS:", 0) == 0) f.rss_kib = std::stoll(line.substr(6));
    }
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(proc_path(pid, "fd"))) {
        ++f.open_fds;
    }
    // A SysV segment shows in the maps as "/SYSV<key> (deleted)".
    std::ifstream maps = open_proc(pid, "maps");
    for (std::string line; std::getline(maps, line);) {
        // One line is one mapping, so a segment attached twice counts twice.
        if (line.find("/SYSV") != std::string::npos) ++f.shm_segments;
    }
    return f;
}

double cpu_seconds(pid_t pid) {
    std::ifstream in = open_proc(pid, "stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces and parentheses; the fields follow the last ')'.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    // Both fields are in clock ticks: 250 + 50 ticks at 100 a second make 3.0 seconds.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace soak
