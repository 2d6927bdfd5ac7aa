// Our layer's handle table: what its objects hold, reused slots, deferred deletion and its
// live count.
#include <gtest/gtest.h>

#include "platform/win32/detail.h"
#include "platform/win32/win32.h"
#include "tests/win32/memory_dc.h"

namespace {

using win32::live_object_count;
using win32::testing::make_bitmap;

TEST(Objects, StockFontAndBitmapAreTheDefaultsOfEveryDC) {
    const auto* font = win32::detail::font(GetStockObject(SYSTEM_FONT));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->face, "System");
    EXPECT_EQ(font->height, 16);
    EXPECT_EQ(font->weight, FW_BOLD);
    EXPECT_EQ(font->quality, NONANTIALIASED_QUALITY);

    const auto* one = win32::detail::bitmap(GetStockObject(DEFAULT_BITMAP));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->width, 1);
    EXPECT_EQ(one->height, 1);
    EXPECT_EQ(one->bits_per_pixel, 24);
}

// Beyond the failures both systems share: a DC is no object to DeleteObject (Windows deletes
// it), a forged handle of our own form is refused, and a bad DC's text colour and character extra read as the documented failure values
// (Wine's read 0 and 0x8000000).
TEST(Objects, BadHandlesFailWhereWindowsIsLenient) {
    win32::testing::MemoryDC real(4, -4);
    HGDIOBJ dc_as_object = reinterpret_cast<HGDIOBJ>(real.dc);
    // Our handles' tag and kind bits, but a slot that does not exist.
    HGDIOBJ forged = reinterpret_cast<HGDIOBJ>(uintptr_t{0x00000001FFFFFF28ull});
    for (HGDIOBJ bad : {dc_as_object, forged}) {
        EXPECT_FALSE(DeleteObject(bad));
        EXPECT_EQ(SelectObject(real.dc, bad), nullptr);
        EXPECT_EQ(win32::detail::pen(bad), nullptr);
    }
    HDC stale_dc = CreateCompatibleDC(nullptr);
    DeleteDC(stale_dc);
    for (HDC bad : {HDC{nullptr}, stale_dc, reinterpret_cast<HDC>(uintptr_t{0x12345678}),
                    reinterpret_cast<HDC>(real.bitmap)}) {
        EXPECT_EQ(GetTextColor(bad), CLR_INVALID);
        EXPECT_EQ(SetTextCharacterExtra(bad, 1), INT32_MIN);
    }
    EXPECT_EQ(GetCurrentObject(real.dc, OBJ_BITMAP), real.bitmap);
}

TEST(Objects, StockObjectsStayInTheTable) {
    for (int32_t i : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN,
                      SYSTEM_FONT, DEFAULT_BITMAP}) {
        HGDIOBJ h = GetStockObject(i);
        EXPECT_TRUE(DeleteObject(h)) << i;
        EXPECT_NE(win32::detail::kind_of(h), win32::detail::Kind::Free) << i;
        EXPECT_TRUE(win32::detail::is_stock(h));
    }
}

TEST(Objects, ReusedSlotsDoNotReviveStaleHandles) {
    HBITMAP first = make_bitmap(1, 1);
    ASSERT_TRUE(DeleteObject(first));
    HBITMAP second = make_bitmap(1, 1);  // likely the same slot, a new generation
    EXPECT_NE(first, second);
    EXPECT_EQ(win32::detail::bitmap(first), nullptr);
    EXPECT_NE(win32::detail::bitmap(second), nullptr);
    EXPECT_FALSE(DeleteObject(first));
    EXPECT_TRUE(DeleteObject(second));
}

TEST(Objects, RegionsAreNotSelectable) {
    win32::testing::MemoryDC m(2, -2);
    HRGN rgn = win32::detail::add(win32::detail::RegionObject{});
    EXPECT_EQ(SelectObject(m.dc, rgn), HGDI_ERROR);
    EXPECT_TRUE(DeleteObject(rgn));
}

TEST(Objects, DeletionWhileSelectedWaitsForDeselection) {
    const size_t live = live_object_count();
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    HPEN pen = win32::detail::add(win32::detail::PenObject{PS_SOLID, 1, RGB(1, 2, 3)});
    HBITMAP bmp = make_bitmap(3, 3);
    SelectObject(a, pen);
    SelectObject(b, pen);
    SelectObject(a, bmp);
    EXPECT_EQ(live_object_count(), live + 4);

    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_EQ(live_object_count(), live + 4);  // both still in use
    ASSERT_NE(win32::detail::pen(pen), nullptr);
    EXPECT_EQ(win32::detail::pen(pen)->color, RGB(1, 2, 3));
    // Doomed objects go nowhere new.
    HDC c = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(c, pen), nullptr);
    DeleteDC(c);

    SelectObject(a, GetStockObject(BLACK_PEN));
    EXPECT_NE(win32::detail::pen(pen), nullptr);  // b still holds it
    DeleteDC(b);
    EXPECT_EQ(win32::detail::pen(pen), nullptr);
    EXPECT_NE(win32::detail::bitmap(bmp), nullptr);
    DeleteDC(a);  // deselects the bitmap, which goes at once
    EXPECT_EQ(win32::detail::bitmap(bmp), nullptr);
    EXPECT_EQ(live_object_count(), live);
}

TEST(Objects, LiveCountCoversObjectsAndDCsButNotWindows) {
    const size_t live = live_object_count();
    HDC d = CreateCompatibleDC(nullptr);
    HBITMAP bmp = make_bitmap(1, 1);
    HWND w = win32::detail::add(win32::detail::WindowObject{});
    EXPECT_EQ(live_object_count(), live + 2);
    DeleteDC(d);
    DeleteObject(bmp);
    win32::detail::remove(w);
    EXPECT_EQ(live_object_count(), live);
    EXPECT_EQ(win32::detail::window(w), nullptr);
}

}  // namespace
