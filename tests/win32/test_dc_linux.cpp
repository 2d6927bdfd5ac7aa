// Our layer's DCs: the pixel view of a memory DC's target, the screen DC, which is no target
// and outlives DeleteDC, and null pointers where a query writes.
#include <gtest/gtest.h>

#include "platform/win32/detail.h"
#include "platform/win32/win32.h"
#include "tests/win32/memory_dc.h"

namespace {

TEST(DC, TargetViewFollowsRowOrder) {
    for (int32_t h : {-3, 3}) {
        win32::testing::MemoryDC m(5, h);
        win32::detail::PixelView v;
        ASSERT_TRUE(win32::detail::target(m.dc, v));
        EXPECT_EQ(v.width, 5);
        EXPECT_EQ(v.height, 3);
        EXPECT_EQ(v.bytes_per_pixel, 3);
        // Row 0 of the picture is the first row in memory only when top-down.
        const uint8_t* top = h < 0 ? m.bits : m.bits + 2 * m.row_bytes;
        EXPECT_EQ(v.at(0, 0), top);
        EXPECT_EQ(v.at(1, 1) - v.at(0, 0), 3 + (h < 0 ? m.row_bytes : -m.row_bytes));
    }
}

TEST(DC, ScreenAndWindowDCsAreNotDeletedByDeleteDC) {
    HDC screen = win32::detail::add(win32::detail::DCObject{win32::detail::DCKind::Screen});
    win32::detail::PixelView v;
    EXPECT_FALSE(win32::detail::target(screen, v));
    EXPECT_FALSE(DeleteDC(screen));
    EXPECT_NE(win32::detail::dc(screen), nullptr);
    win32::detail::destroy_dc(screen);
    EXPECT_EQ(win32::detail::dc(screen), nullptr);
}

TEST(DC, QueriesNeedSomewhereToWriteTo) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(GetCurrentPositionEx(dc, nullptr));
    EXPECT_EQ(GetClipBox(dc, nullptr), ERROR);
    DeleteDC(dc);
}

TEST(DC, ScreenDCHasNoClipBox) {
    RECT r{};
    HDC screen = win32::detail::add(win32::detail::DCObject{win32::detail::DCKind::Screen});
    EXPECT_EQ(GetClipBox(screen, &r), ERROR);
    win32::detail::destroy_dc(screen);
    EXPECT_EQ(GetClipBox(screen, &r), ERROR);  // stale
}

}  // namespace
