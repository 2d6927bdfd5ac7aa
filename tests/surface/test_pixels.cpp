// FillBox and DrawLine, checked over every byte of the surface, row padding included: the
// surface is filled with a canary, drawn on, and then every byte must be either the canary or
// the pixel byte the drawing was meant to write.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "colour/colour.h"
#include "surface/twin.h"
#include "tests/surface/surface_bytes.h"

namespace {

using surface::TWin;
using surface_test::pixel_offset;
using surface_test::surface_bytes;

// Differs from 10, 20 and 30, the channel values used in the geometry tests, so both a missed
// pixel and a stray write show up.
constexpr uint8_t kCanary = 0xC3;

struct Point {
    int32_t x, y;
    bool operator==(const Point&) const = default;
};

void fill_canary(TWin& s) {
    std::fill(surface_bytes(s).begin(), surface_bytes(s).end(), kCanary);
}

// Every byte of the surface: `pixels` hold blue, green, red; everything else the canary.
void expect_only(TWin& s, const std::vector<Point>& pixels, const uint8_t (&bgr)[3]) {
    // Builds the whole surface as it should look, padding included, so a write outside the listed
    // pixels fails as surely as a missing one. A pixel listed twice does no harm.
    std::vector<uint8_t> expected(surface_bytes(s).size(), kCanary);
    for (const Point& p : pixels) {
        std::copy(bgr, bgr + 3, expected.begin() + pixel_offset(s, p.x, p.y));
    }
    const auto actual = surface_bytes(s);
    for (size_t i = 0; i < expected.size(); ++i) {
        // ASSERT_EQ leaves only this helper, so one wrong byte is reported instead of thousands,
        // while the calling test goes on.
        ASSERT_EQ(actual[i], expected[i]) << "byte " << i << " (row " << i / s.RowBytes << ", byte "
                                          << i % s.RowBytes << " of the row)";
    }
}

// Both corners are included and must already be in order; otherwise the list is empty. Points come
// row by row, left to right, so the last one is the bottom-right pixel.
std::vector<Point> box(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    std::vector<Point> points;
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x) {
            points.push_back({x, y});
        }
    }
    return points;
}

TEST(FillBox, OrdersThenClampsTheCorners) {
    struct Case {
        int32_t width, height, x1, y1, x2, y2;
        Point first, last;  // the box that must be filled
    };
    // A box wholly outside still fills the nearest edge: x from -10 to -5 clamps to column 0, and
    // the corners 200,300 and 40,31 on a 30 x 30 surface both clamp to 29,29.
    const Case cases[] = {
        {150, 150, 0, 0, 150, 150, {0, 0}, {149, 149}},
        {30, 30, 5, 7, 2, 3, {2, 3}, {5, 7}},
        {30, 30, 2, 3, 5, 7, {2, 3}, {5, 7}},
        {30, 30, 5, 3, 2, 7, {2, 3}, {5, 7}},
        {30, 30, -10, 2, -5, 4, {0, 2}, {0, 4}},
        {30, 30, 1, 1, 1, 1, {1, 1}, {1, 1}},
        {30, 30, 200, 300, 40, 31, {29, 29}, {29, 29}},
        {30, 30, 29, 0, 29, 29, {29, 0}, {29, 29}},
        {7, 3, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, {0, 0}, {6, 2}},
        {1, 1, -3, -3, 3, 3, {0, 0}, {0, 0}},
        {17, 5, 0, 1, 16, 1, {0, 1}, {16, 1}},  // a run longer than one 16-pixel pattern
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " box " << c.x1 << ","
                                        << c.y1 << " " << c.x2 << "," << c.y2);
        // A new surface for each case, so the run and probe fields checked below owe nothing to an
        // earlier call.
        TWin s(c.width, c.height);
        fill_canary(s);
        s.FillBox(c.x1, c.y1, c.x2, c.y2, 10, 20, 30, 128);
        expect_only(s, box(c.first.x, c.first.y, c.last.x, c.last.y), {30, 20, 10});
        // The last run ends one pixel past the box's bottom-right pixel.
        EXPECT_EQ(s.PixelStep, 3);
        EXPECT_EQ(s.RunAddr, s.Bits + pixel_offset(s, c.last.x, c.last.y) + 3);
        // FillBox must leave the probe fields alone.
        EXPECT_EQ(s.ProbeAddr, nullptr);
    }
}

// The expected bytes follow (old * (128 - level) + New * level) >> 7 for levels 0 to 127, while
// other levels store New. At level 96 with New 200 this is (195 * 32 + 200 * 96) >> 7 = 198. The
// cases list red, green, blue, but the expected bytes are blue first.
TEST(FillBox, StoresOrBlendsEachChannel) {
    struct Case {
        int32_t r, g, b, level;
        uint8_t bgr[3];
    };
    // The canary 195 is the old value of every byte.
    const Case cases[] = {
        {10, 20, 30, 128, {30, 20, 10}},
        {300, -1, 256, 128, {0, 255, 44}},  // low 8 bits, not clamped
        {0, 0, 0, 0, {195, 195, 195}},      // level 0 keeps the old bytes
        {255, 0, 1, 64, {98, 97, 225}},     // (195 + New) >> 1
        {255, 0, 1, 1, {193, 193, 195}},    // (195 * 127 + New) >> 7
        {100, 200, 0, 96, {48, 198, 123}},  // (195 + 3 * New) >> 2
        {0, 0, 0, 129, {0, 0, 0}},          // any other level stores
        {7, 8, 9, -1, {9, 8, 7}},
        {300, -300, 65536, 64, {97, 203, 247}},  // blended without clamping: low 8 bits
    };
    // In the last case green is (195 - 300) >> 1 = -53, whose low 8 bits are 203, and red is (195
    // + 300) >> 1 = 247.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b << " level " << c.level);
        TWin s(5, 4);
        fill_canary(s);
        s.FillBox(1, 1, 3, 2, c.r, c.g, c.b, c.level);
        expect_only(s, box(1, 1, 3, 2), c.bgr);
    }
}

// Random bytes replace the uniform canary here, so pixels that get moved or mixed with a neighbour
// would show too. The box clamps to the whole surface, and the fixed seed repeats the same
// contents.
TEST(FillBox, LevelZeroLeavesEveryPixelAsItWas) {
    TWin s(33, 9);
    std::mt19937 random(7);
    for (uint8_t& byte : surface_bytes(s)) {
        byte = uint8_t(random());
    }
    // Copied before the call, since surface_bytes is a view of live memory and would change along
    // with it.
    const std::vector<uint8_t> before(surface_bytes(s).begin(), surface_bytes(s).end());
    s.FillBox(-5, -5, 100, 100, 255, 128, 7, 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), surface_bytes(s).begin()));
}

// Ordered left to right, which the horizontal cases need: they take the last point as the end of
// the run.
std::vector<Point> row(int32_t y, int32_t x1, int32_t x2) {
    return box(x1, y, x2, y);
}
std::vector<Point> column(int32_t x, int32_t y1, int32_t y2) {
    return box(x, y1, x, y2);
}
std::vector<Point> joined(std::vector<Point> a, const std::vector<Point>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Follows from the error rule: the error starts at 5 and gains 10 a row, so it reads 15 after row
// 0 and 25 after row 1. That exceeds 20, the column advances, and the error is back at 5.
std::vector<Point> half_slope() {  // (0, 0) to (10, 20): one column per two rows
    std::vector<Point> points;
    for (int32_t y = 0; y <= 20; ++y) {
        points.push_back({y / 2, y});
    }
    return points;
}
// Rows start at 0 and go down; a step of -1 makes the line lean left, as in (5, 0), (4, 1) and so
// on.
std::vector<Point> diagonal(int32_t x0, int32_t step, int32_t count) {
    std::vector<Point> points;
    for (int32_t i = 0; i < count; ++i) {
        points.push_back({x0 + step * i, i});
    }
    return points;
}

// Endpoints are clamped before the slope is taken. The line from -10,0 to 10,20 therefore runs
// from 0,0 to 10,20 with half the slope, instead of being the visible part of the original
// diagonal.
TEST(DrawLine, ClampsEndpointsAndDrawsEachCase) {
    struct Case {
        int32_t width, height, x1, y1, x2, y2;
        std::vector<Point> pixels;
        // Lines are drawn toward the larger coordinate of the longer axis, whatever order the
        // endpoints came in, so the line from 5,8 up to 5,1 still ends its probe at 5,8.
        std::optional<Point> probe;  // where ProbeAddr ends; none: left untouched (horizontal)
    };
    const Case cases[] = {
        {30, 30, 3, 5, 3, 5, {{3, 5}}, Point{3, 5}},
        {30, 30, -5, 3, -1, 3, {{0, 3}}, Point{0, 3}},
        {30, 30, 29, 29, 40, 40, {{29, 29}}, Point{29, 29}},
        {30, 30, 9, 4, 2, 4, row(4, 2, 9), std::nullopt},
        {30, 30, 2, 4, 9, 4, row(4, 2, 9), std::nullopt},
        {30, 30, -100, 0, 100, 0, row(0, 0, 29), std::nullopt},
        {30, 30, 5, 8, 5, 1, column(5, 1, 8), Point{5, 8}},
        {30, 30, 5, -3, 5, 40, column(5, 0, 29), Point{5, 29}},
        {30, 30, -10, 0, 10, 20, half_slope(), Point{10, 20}},
        {30, 30, 10, 20, -10, 0, half_slope(), Point{10, 20}},
        {30, 30, 0, 0, 5, 5, diagonal(0, 1, 6), Point{5, 5}},
        {30, 30, 5, 0, 0, 5, diagonal(5, -1, 6), Point{0, 5}},
        {30, 30, 0, 5, 5, 0, diagonal(5, -1, 6), Point{0, 5}},
        // The error rule: a minor delta of 2 or more ends on the far endpoint, alone on its row.
        {30, 30, 0, 0, 10, 2, joined(joined(row(0, 0, 4), row(1, 5, 9)), {{10, 2}}), Point{10, 2}},
        {30, 30, 10, 2, 0, 0, joined(joined(row(0, 0, 4), row(1, 5, 9)), {{10, 2}}), Point{10, 2}},
        {30, 30, 2, 0, 0, 10, joined(joined(column(2, 0, 4), column(1, 5, 9)), {{0, 10}}),
         Point{0, 10}},
        // A minor delta of 1 never moves off the start's row or column.
        {30, 30, 0, 0, 7, 1, row(0, 0, 7), Point{7, 0}},
        {30, 30, 7, 1, 0, 0, row(0, 0, 7), Point{7, 0}},
        {30, 30, 0, 0, 1, 1, column(0, 0, 1), Point{0, 1}},
        {1, 1, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, {{0, 0}}, Point{0, 0}},
        {7,
         3,
         INT32_MIN,
         INT32_MIN,
         INT32_MAX,
         INT32_MAX,
         {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 2}},
         Point{6, 2}},
    };
    // The 7 x 3 case clamps to 0,0 and 6,2. Its error starts at 1 and gains 2 a column, so it
    // first exceeds 6 after column 2 (1, 3, 5, 7) and again after column 5, which gives the rows 0
    // 0 0 1 1 1 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " line " << c.x1 << ","
                                        << c.y1 << " to " << c.x2 << "," << c.y2);
        TWin s(c.width, c.height);
        fill_canary(s);
        s.DrawLine(c.x1, c.y1, c.x2, c.y2, 10, 20, 30, 128);
        expect_only(s, c.pixels, {30, 20, 10});
        // A horizontal line goes through the run fields and the other lines through the probe. The
        // probe rests on the last pixel drawn, whereas the run address ends one pixel past it.
        if (c.probe) {
            EXPECT_EQ(s.ProbeAddr, s.Bits + pixel_offset(s, c.probe->x, c.probe->y));
            EXPECT_EQ(s.RunAddr, nullptr);
            EXPECT_EQ(s.PixelStep, 0);
        } else {
            EXPECT_EQ(s.ProbeAddr, nullptr);
            EXPECT_EQ(s.PixelStep, 3);
            // Uses the last listed point as the line's right end, so horizontal cases must list
            // their pixels in ascending x.
            EXPECT_EQ(s.RunAddr,
                      s.Bits + pixel_offset(s, c.pixels.back().x, c.pixels.back().y) + 3);
        }
    }
}

// The probe keeps an address, not a colour, so after a line is drawn over the probed pixel the
// green read back is the new 2.
TEST(DrawLine, HorizontalLineLeavesAnEarlierProbeAlone) {
    TWin s(10, 10);
    fill_canary(s);
    s.ProbePixel(3, 3);
    uint8_t* const probed = s.ProbeAddr;
    s.DrawLine(0, 3, 9, 3, 1, 2, 3, 128);
    EXPECT_EQ(s.ProbeAddr, probed);
    EXPECT_EQ(s.ProbedGreen(), 2);
    s.DrawLine(4, 0, 4, 9, 5, 6, 7, 128);
    // A vertical line does move the probe, here to its bottom pixel.
    EXPECT_EQ(s.ProbeAddr, s.Bits + pixel_offset(s, 4, 9));
    EXPECT_EQ(s.ProbedRed(), 5);
}

TEST(DrawLine, BlendsBlueGreenRedIntoEachPixel) {
    TWin s(6, 6);
    fill_canary(s);
    // The error starts at 1 and gains 2 a column against a limit of 5, so the row changes after
    // columns 2 and 4.
    s.DrawLine(0, 0, 5, 2, 1, 255, 300, 64);  // (195 + New) >> 1 for B 300, G 255, R 1
    expect_only(s, joined(joined(row(0, 0, 2), row(1, 3, 4)), {{5, 2}}), {247, 225, 98});
}

// ---- a plain per-pixel reference, written from the rules, against the real operations ----

struct Reference {
    // Holds its own copy of the surface and repeats each operation one pixel at a time.
    int32_t width, height, row_bytes;
    std::vector<uint8_t> bytes;
    // Offsets rather than addresses, because the copy lies elsewhere in memory; no value stands
    // for a null pointer in the real surface.
    std::optional<ptrdiff_t> run, probe;  // offsets from the first byte
    int32_t step = 0;

    // The limit is the last valid index, not the size. On a surface one pixel wide it is 0, and
    // every input becomes 0.
    static int32_t clamp(int32_t v, int32_t limit) { return v >= limit ? limit : v < 0 ? 0 : v; }
    ptrdiff_t at(int32_t x, int32_t y) const { return ptrdiff_t(y) * row_bytes + 3 * ptrdiff_t(x); }

    // The level 128 case stores directly, keeping the low 8 bits. For other levels the arithmetic
    // comes from colour::BlendChannel, so the literal numbers in StoresOrBlendsEachChannel are
    // what pin the blend down independently.
    void write(ptrdiff_t at, int32_t r, int32_t g, int32_t b, int32_t level) {
        const int32_t channel[3] = {b, g, r};
        for (int i = 0; i < 3; ++i) {
            bytes[size_t(at + i)] =
                level == 128
                    ? uint8_t(channel[i])
                    : uint8_t(colour::BlendChannel(bytes[size_t(at + i)], channel[i], level, 0));
        }
    }

    void fill_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b,
                  int32_t level) {
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        x1 = clamp(x1, width - 1), x2 = clamp(x2, width - 1);
        y1 = clamp(y1, height - 1), y2 = clamp(y2, height - 1);
        step = 3;
        for (int32_t y = y1; y <= y2; ++y) {
            // Restarted on each row, so afterwards the run sits one pixel past the end of the
            // bottom row.
            run = at(x1, y);
            for (int32_t i = 0; i <= x2 - x1; ++i) {
                write(*run, r, g, b, level);
                *run += step;
            }
        }
    }

    void draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b,
                   int32_t level) {
        // Clamping has to come before the subtraction: the distance from INT32_MIN to INT32_MAX
        // does not fit in 32 bits.
        x1 = clamp(x1, width - 1), x2 = clamp(x2, width - 1);
        y1 = clamp(y1, height - 1), y2 = clamp(y2, height - 1);
        const int32_t dx = x2 - x1, dy = y2 - y1;
        // A single point has both deltas zero and belongs to the general case below, which sets
        // the probe; this branch leaves the probe as it was.
        if (dy == 0 && dx != 0) {
            if (x1 > x2) std::swap(x1, x2);
            step = 3;
            run = at(x1, y1);
            for (int32_t i = 0; i <= x2 - x1; ++i) {
                write(*run, r, g, b, level);
                *run += step;
            }
            return;
        }
        // Points of the line as (major, minor) pairs; the single point and the vertical line
        // are y-major lines with no minor movement.
        const bool x_major = std::abs(dx) > std::abs(dy);
        int32_t start[2] = {x_major ? x1 : y1, x_major ? y1 : x1};
        int32_t end[2] = {x_major ? x2 : y2, x_major ? y2 : x2};
        // Walking from the smaller major coordinate makes a line and its reverse touch the same
        // pixels and finish on the same probe.
        if (start[0] > end[0]) std::swap(start, end);
        const int32_t major_delta = end[0] - start[0];
        const int32_t minor_delta = std::abs(end[1] - start[1]);
        int32_t minor = start[1];
        // Starts at half the minor delta, rounded down. A minor delta of 1 therefore starts at 0:
        // over a major delta of 7 the error reaches only 7 before the last pixel, never more, and
        // the line stays on its row.
        int32_t error = minor_delta / 2;
        for (int32_t major = start[0]; major <= end[0]; ++major) {
            probe = x_major ? at(major, minor) : at(minor, major);
            write(*probe, r, g, b, level);
            error += minor_delta;
            // The comparison is strict, so equality does not step yet. One subtraction is enough,
            // because the minor delta is never larger than the major delta.
            if (error > major_delta) {
                minor += end[1] > start[1] ? 1 : -1;
                error -= major_delta;
            }
        }
    }
};

// Turns a real address into the form Reference keeps, with null becoming no value, so the two can
// be compared directly.
std::optional<ptrdiff_t> offset_of(const uint8_t* p, const TWin& s) {
    return p ? std::optional<ptrdiff_t>(p - s.Bits) : std::nullopt;
}

// Applies the same random operations to the real surface and to the reference, comparing bytes and
// bookkeeping fields after each one.
TEST(PixelsDifferential, FastPathsWriteTheBytesOfThePlainRule) {
    std::mt19937 random(20240611);
    const auto pick = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    const auto any = [&] { return int32_t(random()); };
    // One draw in twenty is an arbitrary 32-bit number; the others reach 6 pixels past either side
    // of the surface, so clamping is exercised often while many shapes still lie partly inside.
    const auto coordinate = [&](int32_t size) {
        return pick(0, 19) == 0 ? any() : pick(-6, size + 6);
    };
    const auto channel = [&] { return pick(0, 9) == 0 ? any() : pick(0, 255); };
    const auto level = [&] {
        // Of eight equal shares, two give the plain store, one an arbitrary number, one the range
        // around both limits, and four an ordinary blend level.
        switch (pick(0, 7)) {
            case 0:
            case 1:
                return int32_t(128);
            case 2:
                return any();
            case 3:
                return pick(-2, 130);
            default:
                return pick(0, 127);
        }
    };
    // The widths include 16 and both smaller and larger values, so runs shorter than, equal to and
    // longer than 16 pixels occur, with leftovers of different lengths.
    const int32_t sizes[][2] = {{1, 1},  {2, 3},  {5, 4},   {16, 3},
                                {17, 9}, {31, 5}, {40, 40}, {101, 3}};
    for (const auto& size : sizes) {
        TWin s(size[0], size[1]);
        ASSERT_NE(s.Bits, nullptr);
        for (uint8_t& byte : surface_bytes(s)) {
            byte = uint8_t(random());
        }
        // Both sides must begin with identical bytes, since a blend depends on what was there
        // before.
        Reference ref{size[0],
                      size[1],
                      s.RowBytes,
                      std::vector<uint8_t>(surface_bytes(s).begin(), surface_bytes(s).end()),
                      std::nullopt,
                      std::nullopt,
                      0};
        // The surface is not reset between operations, so each one works on the bytes, run, probe
        // and step left by those before it.
        for (int i = 0; i < 600; ++i) {
            const int32_t x1 = coordinate(size[0]), y1 = coordinate(size[1]);
            int32_t x2 = coordinate(size[0]), y2 = coordinate(size[1]);
            if (pick(0, 3) == 0) {
                (pick(0, 1) ? x2 : y2) = pick(0, 1) ? x1 : y1;  // more horizontal and vertical
            }
            // Drawn once into variables, so both sides receive the same values; calling the
            // generators in each argument list would feed them different ones.
            const int32_t r = channel(), g = channel(), b = channel(), l = level();
            const bool fill = pick(0, 1) == 0;
            SCOPED_TRACE(testing::Message()
                         << size[0] << "x" << size[1] << " op " << i
                         << (fill ? " FillBox(" : " DrawLine(") << x1 << ", " << y1 << ", " << x2
                         << ", " << y2 << ", " << r << ", " << g << ", " << b << ", " << l << ")");
            if (fill) {
                s.FillBox(x1, y1, x2, y2, r, g, b, l);
                ref.fill_box(x1, y1, x2, y2, r, g, b, l);
            } else {
                s.DrawLine(x1, y1, x2, y2, r, g, b, l);
                ref.draw_line(x1, y1, x2, y2, r, g, b, l);
            }
            // Stops at the first difference, so the trace above names the operation that caused it
            // rather than a later one that inherited the damage.
            ASSERT_TRUE(std::equal(ref.bytes.begin(), ref.bytes.end(), surface_bytes(s).begin()));
            ASSERT_EQ(offset_of(s.RunAddr, s), ref.run);
            // Compared after fills and horizontal lines as well, which catches an operation that
            // changes a field it should leave alone.
            ASSERT_EQ(offset_of(s.ProbeAddr, s), ref.probe);
            ASSERT_EQ(s.PixelStep, ref.step);
        }
    }
}

}  // namespace
