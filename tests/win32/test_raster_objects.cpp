// Pens and brushes: the styles that make an object, and what null ones paint.
#include <gtest/gtest.h>

#include "tests/win32/object_facts.h"
#include "tests/win32/raster_canvas.h"

namespace {

using win32::testing::Canvas;
using win32::testing::kPen;

// Styles 0 to 6 each make a pen that reports back the style it was given, dashed ones included,
// even where the layer draws them solid.
TEST(RasterObjects, PenStyles) {
    const auto before = win32::testing::live_objects();
    for (int32_t style = PS_SOLID; style <= 6; ++style) {
        const HPEN p = CreatePen(style, 3, kPen);
        // Stop here on a null pen, since the next check reads the style through it.
        ASSERT_NE(p, nullptr) << style;
        EXPECT_EQ(win32::testing::pen_facts(p)->style, style);
        EXPECT_TRUE(DeleteObject(p));
    }
    EXPECT_TRUE(win32::testing::objects_changed_by(before, 0));
}

// Width 0 draws a one-pixel line.
TEST(RasterObjects, PenWidthZeroDrawsAOnePixelLine) {
    Canvas reference(20, 20);
    reference.pen(1);
    reference.brush(BS_NULL);
    Rectangle(reference.dc, 2, 2, 15, 15);
    Canvas c(20, 20);
    // SelectObject returns the pen selected before, so this deletes that one and leaves the new
    // pen in the DC.
    DeleteObject(SelectObject(c.dc, CreatePen(PS_SOLID, 0, kPen)));
    c.brush(BS_NULL);
    Rectangle(c.dc, 2, 2, 15, 15);
    EXPECT_EQ(c.with(kPen), reference.with(kPen));
}

TEST(RasterObjects, BrushStyles) {
    const auto before = win32::testing::live_objects();
    // A solid brush ignores its hatch, so 99 does no harm there. The hatched entries are the two
    // ends of the hatch range, 0 and 5.
    const LOGBRUSH good[] = {{BS_SOLID, 0x123456, 99},
                             {BS_NULL, 0, 0},
                             {BS_HATCHED, 0x00FF00, HS_HORIZONTAL},
                             {BS_HATCHED, 0x00FF00, HS_DIAGCROSS}};
    for (const LOGBRUSH& lb : good) {
        const HBRUSH b = CreateBrushIndirect(&lb);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(win32::testing::brush_facts(b)->style, lb.lbStyle);
        EXPECT_EQ(win32::testing::brush_facts(b)->color, lb.lbColor);
        EXPECT_TRUE(DeleteObject(b));
    }
    EXPECT_TRUE(win32::testing::objects_changed_by(before, 0));
}

// A null pen and a null brush paint nothing at all.
TEST(RasterObjects, NullPenAndBrushPaintNothing) {
    Canvas c(30, 30);
    // Width 0 on the canvas means a null pen, unlike width 0 given to CreatePen, which draws one
    // pixel wide.
    c.pen(0);
    c.brush(BS_NULL);
    Rectangle(c.dc, 1, 1, 28, 28);
    Ellipse(c.dc, 1, 1, 28, 28);
    Pie(c.dc, 1, 1, 28, 28, 0, 0, 30, 30);
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 30; ++x) {
            // Each pixel must still hold the canvas's starting grey; the first that differs ends
            // the test.
            ASSERT_EQ(GetPixel(c.dc, x, y), RGB(0x40, 0x40, 0x40));
        }
    }
}

}  // namespace
