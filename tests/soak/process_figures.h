#pragma once
// What a running process holds, read from /proc: the figures a soak watches for growth, and its
// CPU time.
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace soak {

struct ProcessFigures {
    int64_t rss_kib = 0;       // resident memory
    int64_t open_fds = 0;      // entries of /proc/PID/fd
    int64_t shm_segments = 0;  // SysV shared-memory segments mapped
};

// Throws std::runtime_error when the process is gone.
ProcessFigures read_process_figures(pid_t pid);
// User and system time used so far, in seconds.
double cpu_seconds(pid_t pid);

}  // namespace soak
