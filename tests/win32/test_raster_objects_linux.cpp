// Our layer's pens and brushes beyond what Win32 promises: styles it does not know make no object
// (Wine makes one), and every pen narrower than 1 or dashed draws a solid one-pixel line (Wine
// draws a negative width as its magnitude, and dashes).
#include <gtest/gtest.h>

#include <utility>

#include "tests/win32/raster_canvas.h"

namespace {

using win32::testing::Canvas;
using win32::testing::kPen;

TEST(RasterObjects, UnknownStylesMakeNoObject) {
    const size_t before = win32::live_object_count();
    for (int32_t style : {-1, 7, 0x10000, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(CreatePen(style, 1, kPen), nullptr) << style;
    }
    const LOGBRUSH bad[] = {
        {BS_HATCHED, 0, 6}, {BS_HATCHED, 0, ~uintptr_t{0}}, {3, 0, 0}, {0xFFFFFFFF, 0, 0}};
    for (const LOGBRUSH& lb : bad) EXPECT_EQ(CreateBrushIndirect(&lb), nullptr);
    EXPECT_EQ(CreateBrushIndirect(nullptr), nullptr);
    EXPECT_EQ(win32::live_object_count(), before);
}

TEST(RasterObjects, PenWidthsBelowOneAndDashedStylesDrawAOnePixelLine) {
    Canvas reference(20, 20);
    reference.pen(1);
    reference.brush(BS_NULL);
    Rectangle(reference.dc, 2, 2, 15, 15);
    for (auto [style, width] : {std::pair{PS_SOLID, -7}, {1, 1}, {4, INT32_MIN}}) {
        Canvas c(20, 20);
        DeleteObject(SelectObject(c.dc, CreatePen(style, width, kPen)));
        c.brush(BS_NULL);
        Rectangle(c.dc, 2, 2, 15, 15);
        EXPECT_EQ(c.with(kPen), reference.with(kPen)) << style << " " << width;
    }
}

}  // namespace
