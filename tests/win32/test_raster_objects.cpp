// Pens and brushes: which styles make an object, and what a failed creation leaves.
#include <gtest/gtest.h>

#include "platform/win32/detail.h"
#include "tests/win32/raster_canvas.h"

namespace {

using win32::testing::Canvas;
using win32::testing::kPen;

TEST(RasterObjects, PenStyles) {
    const size_t before = win32::live_object_count();
    for (int32_t style = PS_SOLID; style <= 6; ++style) {
        const HPEN p = CreatePen(style, 3, kPen);
        ASSERT_NE(p, nullptr) << style;
        EXPECT_EQ(win32::detail::pen(p)->style, style);
        EXPECT_TRUE(DeleteObject(p));
    }
    for (int32_t style : {-1, 7, 0x10000, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(CreatePen(style, 1, kPen), nullptr) << style;
    }
    EXPECT_EQ(win32::live_object_count(), before);
}

// Widths below 1 draw like 1; the dashed styles draw solid.
TEST(RasterObjects, PenWidthsBelowOneAndDashedStylesDrawAOnePixelLine) {
    Canvas reference(20, 20);
    reference.pen(1);
    reference.brush(BS_NULL);
    Rectangle(reference.dc, 2, 2, 15, 15);
    for (auto [style, width] : {std::pair{PS_SOLID, 0}, {PS_SOLID, -7}, {1, 1}, {4, INT32_MIN}}) {
        Canvas c(20, 20);
        DeleteObject(SelectObject(c.dc, CreatePen(style, width, kPen)));
        c.brush(BS_NULL);
        Rectangle(c.dc, 2, 2, 15, 15);
        EXPECT_EQ(c.with(kPen), reference.with(kPen)) << style << " " << width;
    }
}

TEST(RasterObjects, BrushStyles) {
    const size_t before = win32::live_object_count();
    const LOGBRUSH good[] = {{BS_SOLID, 0x123456, 99},
                             {BS_NULL, 0, 0},
                             {BS_HATCHED, 0x00FF00, HS_HORIZONTAL},
                             {BS_HATCHED, 0x00FF00, HS_DIAGCROSS}};
    for (const LOGBRUSH& lb : good) {
        const HBRUSH b = CreateBrushIndirect(&lb);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(win32::detail::brush(b)->style, lb.lbStyle);
        EXPECT_EQ(win32::detail::brush(b)->color, lb.lbColor);
        EXPECT_TRUE(DeleteObject(b));
    }
    const LOGBRUSH bad[] = {
        {BS_HATCHED, 0, 6}, {BS_HATCHED, 0, ~uintptr_t{0}}, {3, 0, 0}, {0xFFFFFFFF, 0, 0}};
    for (const LOGBRUSH& lb : bad) EXPECT_EQ(CreateBrushIndirect(&lb), nullptr);
    EXPECT_EQ(CreateBrushIndirect(nullptr), nullptr);
    EXPECT_EQ(win32::live_object_count(), before);
}

// A null pen and a null brush paint nothing at all.
TEST(RasterObjects, NullPenAndBrushPaintNothing) {
    Canvas c(30, 30);
    c.pen(0);
    c.brush(BS_NULL);
    Rectangle(c.dc, 1, 1, 28, 28);
    Ellipse(c.dc, 1, 1, 28, 28);
    Pie(c.dc, 1, 1, 28, 28, 0, 0, 30, 30);
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 30; ++x) {
            ASSERT_EQ(GetPixel(c.dc, x, y), RGB(0x40, 0x40, 0x40));
        }
    }
}

}  // namespace
