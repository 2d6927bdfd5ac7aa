#pragma once
// The screen reads both desktops must get right, and the check of one read: the screen's
// pixels where the rectangle meets the screen, black elsewhere, the row padding untouched.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "tests/support/picture.h"

namespace desktop_tests {

struct ReadCase {
    std::string name;
    desktop::Rect r;
};

inline void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

inline std::vector<ReadCase> read_cases(desktop::Size s) {
    return {
        {"inside", {5, 7, 20, 10}},
        {"whole_screen", {0, 0, s.w, s.h}},
        {"off_left", {-6, 3, 10, 4}},
        {"off_top", {3, -5, 4, 10}},
        {"off_right", {s.w - 4, 2, 10, 3}},
        {"off_bottom", {2, s.h - 3, 5, 8}},
        {"beyond_all_sides", {-3, -2, s.w + 7, s.h + 5}},
        {"wholly_outside", {s.w + 10, 0, 5, 5}},
        {"near_int_max", {INT32_MAX - 4, 5, 4, 4}},
        {"near_int_min", {INT32_MIN, INT32_MIN, 4, 4}},
    };
}

constexpr uint8_t kCanary = 0xCD;
constexpr ptrdiff_t kPadding = 5;

// A buffer for `r` with canary-filled padding after every row.
inline std::vector<uint8_t> read_buffer(desktop::Rect r) {
    return std::vector<uint8_t>(size_t(r.h) * size_t(r.w * 3 + kPadding), kCanary);
}

inline ptrdiff_t read_stride(desktop::Rect r) { return ptrdiff_t(r.w) * 3 + kPadding; }

// `screen` is what the screen shows (test pattern or a fill), from (0, 0).
inline void expect_read(const std::vector<uint8_t>& buffer, desktop::Rect r,
                        const test_support::Picture& screen) {
    const ptrdiff_t stride = read_stride(r);
    int bad = 0;
    for (int32_t y = 0; y < r.h && bad < 5; ++y) {
        const uint8_t* row = buffer.data() + ptrdiff_t(y) * stride;
        for (int32_t x = 0; x < r.w && bad < 5; ++x) {
            const int64_t sx = int64_t{r.x} + x, sy = int64_t{r.y} + y;
            const bool on = sx >= 0 && sy >= 0 && sx < screen.w && sy < screen.h;
            const auto want = on ? screen.at(int32_t(sx), int32_t(sy)) : std::array<uint8_t, 3>{};
            const uint8_t* got = row + x * 3;
            if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") of the read: got " << int(got[2])
                              << "," << int(got[1]) << "," << int(got[0]) << " (r,g,b), want "
                              << int(want[2]) << "," << int(want[1]) << "," << int(want[0]);
                ++bad;
            }
        }
        for (ptrdiff_t i = ptrdiff_t(r.w) * 3; i < stride; ++i)
            if (row[i] != kCanary) {
                ADD_FAILURE() << "padding byte " << i << " of row " << y << " written";
                ++bad;
                break;
            }
    }
}

}  // namespace desktop_tests
