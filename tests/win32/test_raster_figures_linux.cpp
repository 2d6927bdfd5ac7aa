// Our layer's figures checked against themselves: a wide whole arc paints what Ellipse's pen does
// but for the step between its ends, and a wide pen's figure does not hang on the target's width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/win32/raster_canvas.h"

namespace {

using win32::testing::Canvas;
using win32::testing::kPen;
using win32::testing::Pixels;

// A whole Arc (start = end) is the ellipse's outline but for the pixel the rays cut: a wide pen
// keeps that pixel, so it paints what Ellipse does (though the two widen their paths by
// different means: pixel by pixel, and row by row from the figure's spans), except that no
// diagonal step joins the path's two ends. What it leaves out lies by the cut. Boxes one or two
// pixels thick are left out: there Ellipse is a Rectangle and the arc keeps to the middle rows.
TEST(RasterFigures, WideWholeArcPaintsWhatEllipseDoesButBetweenItsEnds) {
    win32::testing::SeededRange next(12345);
    for (int i = 0; i < 300; ++i) {
        const int32_t l = next(-20, 60), t = next(-20, 60);
        const int32_t r = l + next(3, 50), b = t + next(3, 50), w = next(2, 30);
        SCOPED_TRACE(std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
                     std::to_string(b) + " at width " + std::to_string(w));
        Canvas ellipse(64, 64), arc(64, 64);
        for (Canvas* c : {&ellipse, &arc}) {
            c->pen(w);
            c->brush(BS_NULL);
        }
        ASSERT_TRUE(Ellipse(ellipse.dc, l, t, r, b));
        ASSERT_TRUE(Arc(arc.dc, l, t, r, b, l, t, l, t));
        const Pixels all = ellipse.with(kPen), some = arc.with(kPen);
        ASSERT_TRUE(std::includes(all.begin(), all.end(), some.begin(), some.end()));
        // Where the ray to the box's top left corner meets the curve.
        const double a = (r - l - 1) / 2.0, c = (b - t - 1) / 2.0;
        const double dx = l - (l + r) / 2, dy = t - (t + b) / 2;
        const double s = a > 0 && c > 0 ? 1 / std::sqrt(dx * dx / (a * a) + dy * dy / (c * c)) : 0;
        const double cut_x = (l + r) / 2 + s * dx, cut_y = (t + b) / 2 + s * dy;
        for (auto [x, y] : all) {
            if (some.count({x, y})) continue;
            EXPECT_LE(std::max(std::abs(x - cut_x), std::abs(y - cut_y)), w + 2) << x << "," << y;
        }
    }
}

// A wide pen's figure on a strip a few pixels wide shows what the same figure, moved by the
// strip's offset, shows in those columns of a wide target: what the stroke works out beyond the
// target (and passes over there) changes none of its pixels.
TEST(RasterFigures, WideOutlinesOnANarrowStripMatchAWideTarget) {
    win32::testing::SeededRange next(20270104);
    const char* const kinds[] = {"Ellipse", "RoundRect", "Pie", "Chord", "Arc"};
    for (int i = 0; i < 500; ++i) {
        const int kind = i % 5;
        const int32_t l = next(-40, 100), t = next(-40, 80), r = next(-40, 100), b = next(-40, 80);
        const int32_t cw = next(0, 70), ch = next(0, 70);
        const int32_t xs = next(-60, 120), ys = next(-60, 100), xe = next(-60, 120),
                      ye = next(-60, 100);
        const int32_t w = i % 8 < 2 ? next(41, 3000) : next(2, 40);
        const int32_t x0 = next(-3, 63), strip_width = next(1, 5);
        SCOPED_TRACE(std::string(kinds[kind]) + " " + std::to_string(l) + "," +
                     std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b) +
                     " corner " + std::to_string(cw) + "x" + std::to_string(ch) + " rays " +
                     std::to_string(xs) + "," + std::to_string(ys) + " " + std::to_string(xe) +
                     "," + std::to_string(ye) + " pen " + std::to_string(w) + ", strip at " +
                     std::to_string(x0));
        auto draw = [&](Canvas& c, int32_t dx) {
            c.pen(w);
            c.brush(BS_NULL);
            switch (kind) {
                case 0: return Ellipse(c.dc, l - dx, t, r - dx, b);
                case 1: return RoundRect(c.dc, l - dx, t, r - dx, b, cw, ch);
                case 2: return Pie(c.dc, l - dx, t, r - dx, b, xs - dx, ys, xe - dx, ye);
                case 3: return Chord(c.dc, l - dx, t, r - dx, b, xs - dx, ys, xe - dx, ye);
                default: return Arc(c.dc, l - dx, t, r - dx, b, xs - dx, ys, xe - dx, ye);
            }
        };
        Canvas wide(64, 48), strip(strip_width, 48);
        ASSERT_TRUE(draw(wide, 0));
        ASSERT_TRUE(draw(strip, x0));
        const Pixels all = wide.with(kPen), some = strip.with(kPen);
        for (int32_t y = 0; y < 48; ++y) {
            for (int32_t x = 0; x < strip_width; ++x) {
                if (x + x0 < 0 || x + x0 >= 64) continue;
                EXPECT_EQ(some.count({x, y}), all.count({x + x0, y})) << "at " << x + x0 << "," << y;
            }
        }
    }
}

}  // namespace
