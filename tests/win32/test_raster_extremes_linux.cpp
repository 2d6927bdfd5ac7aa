// Our layer takes any int32_t input safely (under Wine, such figures fail or take minutes):
// figures of every size, far away or huge, with any arc points and pen widths, draw only their
// clipped part, never outside the bitmap nor into row padding.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "tests/win32/raster_canvas.h"

namespace {

using win32::testing::Canvas;
using win32::testing::kFill;
using win32::testing::kPen;

constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;

struct Box {
    int32_t l, t, r, b;
};

const Box kBoxes[] = {
    {kMin, kMin, kMax, kMax},
    {kMax, kMax, kMin, kMin},
    {kMin, 5, kMax, 9},
    {3, kMin, 8, kMax},
    {kMin, kMin, kMin + 3, kMin + 3},
    {kMax - 3, kMax - 3, kMax, kMax},
    {-1000000000, -7, 1000000000, 40},
    {kMin, kMin, 20, 20},
    {10, 10, kMax, kMax},
    {-3, -3, 4, 4},
    {kMin, 5, kMax, 6},  // one and two pixels thick: the curve's middle rows only
    {kMax, 9, kMin, 7},
    {3, kMin, 4, kMax},
    {5, kMax, 3, kMin},
};

const int32_t kPoints[][2] = {{kMin, kMin}, {kMax, 0}, {0, 0}, {-1, -1}, {kMax, kMin}, {5, kMax}};

const int32_t kPenWidths[] = {0, 1, 2, 3, 1000, kMax};

// Every call returns TRUE and leaves the padding of a 37-pixel-wide target alone (ASan and UBSan
// watch the rest).
TEST(RasterExtremes, AnyBoxPointAndPenWidthIsSafe) {
    for (int32_t w : kPenWidths) {
        for (const Box& b : kBoxes) {
            SCOPED_TRACE(::testing::Message() << "pen " << w << " box " << b.l << "," << b.t << ","
                                              << b.r << "," << b.b);
            Canvas c(37, 23);
            c.pen(w);
            c.brush(BS_HATCHED, kFill, HS_DIAGCROSS);
            SetBkMode(c.dc, OPAQUE);
            EXPECT_TRUE(Rectangle(c.dc, b.l, b.t, b.r, b.b));
            EXPECT_TRUE(Ellipse(c.dc, b.l, b.t, b.r, b.b));
            for (auto [cw, ch] : {std::pair{kMin, kMax}, {-5, 3}, {0, 0}, {7, -9}, {kMax, kMin}}) {
                EXPECT_TRUE(RoundRect(c.dc, b.l, b.t, b.r, b.b, cw, ch));
            }
            for (const auto& s : kPoints) {
                for (const auto& e : kPoints) {
                    EXPECT_TRUE(Pie(c.dc, b.l, b.t, b.r, b.b, s[0], s[1], e[0], e[1]));
                    EXPECT_TRUE(Chord(c.dc, b.l, b.t, b.r, b.b, s[0], s[1], e[0], e[1]));
                    EXPECT_TRUE(Arc(c.dc, b.l, b.t, b.r, b.b, s[0], s[1], e[0], e[1]));
                }
            }
            EXPECT_TRUE(c.padding_intact());
        }
    }
}

// A figure far larger than the target paints its inside over all of it: the target lies deep
// inside every one of these.
TEST(RasterExtremes, HugeFiguresCoverTheTargetWithTheirInside) {
    const std::function<BOOL(HDC)> calls[] = {
        [](HDC dc) { return Rectangle(dc, kMin, kMin, kMax, kMax); },
        [](HDC dc) { return Ellipse(dc, kMin, kMin, kMax, kMax); },
        [](HDC dc) { return RoundRect(dc, kMin, kMin, kMax, kMax, kMax, kMax); },
        [](HDC dc) { return Chord(dc, kMin, kMin, kMax, kMax, kMax, kMax, kMin, kMax); },
        [](HDC dc) { return Pie(dc, kMin, kMin, kMax, kMax, kMin, 0, kMax, 0); },
    };
    for (const auto& draw : calls) {
        Canvas c(37, 23);
        c.pen(1);
        c.brush(BS_SOLID);
        ASSERT_TRUE(draw(c.dc));
        EXPECT_EQ(c.with(kFill).size(), 37u * 23u);
        EXPECT_TRUE(c.padding_intact());
    }
}

// A pen wider than the target centred on a path that crosses it covers all of it.
TEST(RasterExtremes, HugePensCoverTheTarget) {
    const std::function<BOOL(HDC)> calls[] = {
        [](HDC dc) { return Rectangle(dc, 10, 10, 20, 20); },
        [](HDC dc) { return Ellipse(dc, 10, 10, 20, 20); },
        [](HDC dc) { return Arc(dc, -50, -50, 90, 90, 0, 0, 0, 0); },
    };
    for (const auto& draw : calls) {
        Canvas c(37, 23);
        c.pen(kMax);
        c.brush(BS_SOLID);
        ASSERT_TRUE(draw(c.dc));
        EXPECT_EQ(c.with(kPen).size(), 37u * 23u);
        EXPECT_TRUE(c.padding_intact());
    }
}

}  // namespace
