// Our layer's figures where Wine's differ: a wide whole arc paints what Ellipse's pen does, and
// complementary arcs make the whole outline.
#include <gtest/gtest.h>

#include <string>

#include "tests/win32/raster_canvas.h"

namespace {

using win32::testing::Canvas;
using win32::testing::kFill;
using win32::testing::kPen;
using win32::testing::Pixels;

Pixels arc_pixels(int32_t xs, int32_t ys, int32_t xe, int32_t ye) {
    Canvas c(44, 44);
    c.pen(1);
    Arc(c.dc, 3, 5, 40, 36, xs, ys, xe, ye);
    return c.with(kPen);
}

// A whole Arc (start = end) is the ellipse's outline: with any pen it paints what Ellipse does,
// though the two widen their paths by different means (pixel by pixel, and row by row from the
// figure's spans).
TEST(RasterFigures, WideWholeArcPaintsWhatEllipseDoes) {
    uint32_t seed = 12345;
    auto next = [&](int32_t lo, int32_t hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + int32_t((seed >> 8) % uint32_t(hi - lo + 1));
    };
    for (int i = 0; i < 300; ++i) {
        const int32_t l = next(-20, 60), t = next(-20, 60);
        const int32_t r = l + next(1, 50), b = t + next(1, 50), w = next(2, 30);
        SCOPED_TRACE(std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
                     std::to_string(b) + " at width " + std::to_string(w));
        Canvas ellipse(64, 64), arc(64, 64);
        for (Canvas* c : {&ellipse, &arc}) {
            c->pen(w);
            c->brush(BS_NULL);
        }
        ASSERT_TRUE(Ellipse(ellipse.dc, l, t, r, b));
        ASSERT_TRUE(Arc(arc.dc, l, t, r, b, l, t, l, t));
        ASSERT_EQ(ellipse.with(kPen), arc.with(kPen));
    }
}

// Two arcs that swap start and end cover the whole outline between them and share only the
// pixels on the two rays; equal rays give the whole outline.
TEST(RasterFigures, ComplementaryArcsMakeTheWholeOutline) {
    Canvas whole(44, 44);
    whole.pen(1);
    whole.brush(BS_NULL);
    Ellipse(whole.dc, 3, 5, 40, 36);
    const Pixels outline = whole.with(kPen);
    EXPECT_EQ(arc_pixels(30, 0, 30, 0), outline);
    const int32_t rays[][4] = {{40, 20, 21, 0}, {0, 0, 44, 44}, {22, 21, 5, 30}, {-900, 7, 3, 500}};
    for (const auto& r : rays) {
        const Pixels a = arc_pixels(r[0], r[1], r[2], r[3]), b = arc_pixels(r[2], r[3], r[0], r[1]);
        Pixels both = a, shared;
        both.insert(b.begin(), b.end());
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(),
                              std::inserter(shared, shared.begin()));
        EXPECT_EQ(both, outline);
        EXPECT_LE(shared.size(), 4u);
    }
}

}  // namespace
