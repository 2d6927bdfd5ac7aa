// Where our layer's ellipse rows end, against the system's own step-by-step trace of the curve:
// every size up to 201 pixels each way, and seeded larger and thin ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

#include "platform/win32/raster.h"

namespace {

using win32::detail::ellipse_extent;
using win32::detail::kNoRow;

// The trace of a quarter, from the end of the horizontal axis towards the tip, in doubled
// coordinates from the centre: the first column it reaches in each row, the one past the axis
// where it stops included. Exact for p, q below 2^30.
std::map<int64_t, int64_t> trace(int64_t p, int64_t q) {
    const auto f = [&](__int128 x, __int128 y) {
        return __int128{q} * q * x * x + __int128{p} * p * y * y - __int128{p} * p * q * q;
    };
    std::map<int64_t, int64_t> first;
    int64_t x = p, y = q & 1;
    for (;;) {
        first.emplace(y, x);
        if (x < 0) return first;
        const __int128 diagonal = f(x - 2, y + 2);
        const bool inwards = diagonal + f(x, y + 2) >= 0, down = diagonal + f(x - 2, y) <= 0;
        if (!inwards && !down) ADD_FAILURE() << "the trace stalls at " << x << "," << y;
        if (down) y += 2;
        if (inwards) x -= 2;
    }
}

void expect_rows_follow_the_trace(int64_t p, int64_t q) {
    const std::map<int64_t, int64_t> first = trace(p, q);
    for (int64_t y = q & 1; y <= q; y += 2) {
        const auto it = first.find(y);
        ASSERT_EQ(ellipse_extent(uint64_t(p), uint64_t(q), uint64_t(y)),
                  it == first.end() ? kNoRow : it->second)
            << "p " << p << " q " << q << " y " << y;
    }
}

TEST(RasterEllipse, RowsFollowTheTraceAtEverySmallSize) {
    for (int64_t p = 2; p <= 200; ++p) {
        for (int64_t q = 2; q <= 200; ++q) expect_rows_follow_the_trace(p, q);
    }
}

// Thin ones lose tip rows, and flat ones have long rows; both far beyond the small sizes.
TEST(RasterEllipse, RowsFollowTheTraceAtLargeAndThinSizes) {
    std::mt19937_64 random(7);
    const auto size = [&](int64_t most) {
        return std::uniform_int_distribution<int64_t>(2, most)(random);
    };
    for (int i = 0; i < 60; ++i) {
        const int64_t thin = size(12), long_side = size(1 << 16), other = size(1 << 14);
        expect_rows_follow_the_trace(thin, long_side);
        expect_rows_follow_the_trace(long_side, thin);
        expect_rows_follow_the_trace(other, size(1 << 14));
    }
    // Beyond 65536 pixels the tests take wider arithmetic.
    for (int i = 0; i < 6; ++i) {
        const int64_t thin = size(40), long_side = (1 << 16) + size(1 << 19);
        expect_rows_follow_the_trace(thin, long_side);
        expect_rows_follow_the_trace(long_side, thin);
    }
}

}  // namespace
