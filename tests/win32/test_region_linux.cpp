// Our layer's regions beyond what Win32 promises: boxes anywhere in the int32_t range (Wine
// clamps them to a smaller range).
#include <gtest/gtest.h>

#include "platform/win32/detail.h"
#include "platform/win32/win32.h"

namespace {

std::vector<RECT> bands(HRGN r) { return win32::detail::region(r)->rects; }

// Boxes anywhere in the int32_t range make regions whose bands stay in range; corners too tall to
// hold a band per row fail cleanly.
TEST(Region, ExtremeBoxes) {
    const size_t before = win32::live_object_count();
    const HRGN whole = CreateRoundRectRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 5, 5);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(bands(whole).size(), 5u);
    EXPECT_TRUE(PtInRegion(whole, 0, 0));
    EXPECT_FALSE(PtInRegion(whole, INT32_MIN, INT32_MIN));
    EXPECT_FALSE(PtInRegion(whole, INT32_MAX - 1, 0));
    EXPECT_TRUE(PtInRegion(whole, INT32_MAX - 2, 0));
    DeleteObject(whole);
    EXPECT_EQ(CreateRoundRectRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX),
              nullptr);
    const HRGN flat = CreateRoundRectRgn(INT32_MAX, 0, INT32_MIN, 1, INT32_MIN, INT32_MIN);
    ASSERT_NE(flat, nullptr);
    EXPECT_TRUE(bands(flat).empty());
    DeleteObject(flat);
    const HRGN rect = CreateRectRgn(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    EXPECT_TRUE(PtInRegion(rect, INT32_MIN, INT32_MAX - 1));
    DeleteObject(rect);
    EXPECT_EQ(win32::live_object_count(), before);
}

}  // namespace
