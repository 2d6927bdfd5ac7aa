// Our layer's figures where Wine's differ: a wide whole arc paints what Ellipse's pen does.
#include <gtest/gtest.h>

#include <string>

#include "tests/win32/raster_canvas.h"

namespace {

using win32::testing::Canvas;
using win32::testing::kPen;
using win32::testing::Pixels;

// A whole Arc (start = end) is the ellipse's outline: with any pen it paints what Ellipse does,
// though the two widen their paths by different means (pixel by pixel, and row by row from the
// figure's spans).
TEST(RasterFigures, WideWholeArcPaintsWhatEllipseDoes) {
    win32::testing::SeededRange next(12345);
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

}  // namespace
