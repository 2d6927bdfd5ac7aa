#pragma once
// This process's resident memory, for tests that prove a long run of calls stays flat.
#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace test_support {

inline size_t resident_bytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

}  // namespace test_support
