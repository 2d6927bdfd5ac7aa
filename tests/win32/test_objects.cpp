// The handle table: stock objects, selection, deferred deletion, and how bad handles fail.
#include <gtest/gtest.h>

#include "platform/win32/detail.h"
#include "platform/win32/win32.h"
#include "tests/win32/memory_dc.h"

namespace {

using win32::live_object_count;
using win32::testing::dib_info;

HBITMAP make_bitmap(int32_t w, int32_t h) {
    const BITMAPINFO info = dib_info(w, h, 24);
    void* bits = nullptr;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

TEST(Objects, StockObjectsHaveTheirDocumentedValues) {
    const auto* white = win32::detail::brush(GetStockObject(WHITE_BRUSH));
    const auto* ltgray = win32::detail::brush(GetStockObject(LTGRAY_BRUSH));
    const auto* gray = win32::detail::brush(GetStockObject(GRAY_BRUSH));
    const auto* dkgray = win32::detail::brush(GetStockObject(DKGRAY_BRUSH));
    const auto* black = win32::detail::brush(GetStockObject(BLACK_BRUSH));
    const auto* hollow = win32::detail::brush(GetStockObject(NULL_BRUSH));
    ASSERT_TRUE(white && ltgray && gray && dkgray && black && hollow);
    EXPECT_EQ(white->color, RGB(255, 255, 255));
    EXPECT_EQ(ltgray->color, RGB(192, 192, 192));
    EXPECT_EQ(gray->color, RGB(128, 128, 128));
    EXPECT_EQ(dkgray->color, RGB(64, 64, 64));
    EXPECT_EQ(black->color, RGB(0, 0, 0));
    EXPECT_EQ(hollow->style, BS_NULL);

    const auto* wpen = win32::detail::pen(GetStockObject(WHITE_PEN));
    const auto* bpen = win32::detail::pen(GetStockObject(BLACK_PEN));
    const auto* npen = win32::detail::pen(GetStockObject(NULL_PEN));
    ASSERT_TRUE(wpen && bpen && npen);
    EXPECT_EQ(wpen->color, RGB(255, 255, 255));
    EXPECT_EQ(bpen->style, PS_SOLID);
    EXPECT_EQ(bpen->color, 0u);
    EXPECT_EQ(npen->style, PS_NULL);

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

    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
}

TEST(Objects, StockObjectsSurviveDeletion) {
    const size_t live = live_object_count();
    for (int32_t i : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN,
                      SYSTEM_FONT, DEFAULT_BITMAP}) {
        HGDIOBJ h = GetStockObject(i);
        EXPECT_TRUE(DeleteObject(h)) << i;
        EXPECT_EQ(GetStockObject(i), h);
        EXPECT_EQ(win32::detail::kind_of(h) == win32::detail::Kind::Free, false) << i;
        EXPECT_TRUE(win32::detail::is_stock(h));
    }
    EXPECT_EQ(live_object_count(), live);
}

TEST(Objects, BadHandlesAreRejectedByEveryCallFamily) {
    HBITMAP stale = make_bitmap(2, 2);
    ASSERT_TRUE(DeleteObject(stale));
    HDC stale_dc = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(DeleteDC(stale_dc));
    win32::testing::MemoryDC real(4, -4);
    HGDIOBJ made_up = reinterpret_cast<HGDIOBJ>(uintptr_t{0x12345678});
    HGDIOBJ odd = reinterpret_cast<HGDIOBJ>(uintptr_t{0xDEADBEEFCAFEBABEull});
    // Right tag and kind bits, but a slot that does not exist.
    HGDIOBJ forged = reinterpret_cast<HGDIOBJ>(uintptr_t{0x00000001FFFFFF28ull});
    // A DC handle passed where an object goes, and the other way round.
    HGDIOBJ dc_as_object = reinterpret_cast<HGDIOBJ>(real.dc);
    HDC bitmap_as_dc = reinterpret_cast<HDC>(real.bitmap);

    for (HGDIOBJ bad : {HGDIOBJ{nullptr}, HGDIOBJ(stale), made_up, odd, forged, dc_as_object}) {
        EXPECT_FALSE(DeleteObject(bad));
        EXPECT_EQ(SelectObject(real.dc, bad), nullptr);
        EXPECT_EQ(win32::detail::bitmap(bad), nullptr);
        EXPECT_EQ(win32::detail::pen(bad), nullptr);
    }
    for (HDC bad : {HDC{nullptr}, stale_dc, reinterpret_cast<HDC>(made_up), bitmap_as_dc}) {
        EXPECT_EQ(SelectObject(bad, GetStockObject(BLACK_PEN)), nullptr);
        EXPECT_EQ(GetCurrentObject(bad, OBJ_PEN), nullptr);
        EXPECT_FALSE(DeleteDC(bad));
        if (bad) {  // NULL means "like the screen" and is fine
            EXPECT_EQ(CreateCompatibleDC(bad), nullptr);
        }
        EXPECT_EQ(GetBkMode(bad), 0);
        EXPECT_EQ(SetBkMode(bad, OPAQUE), 0);
        EXPECT_EQ(SetBkColor(bad, 0), CLR_INVALID);
        EXPECT_EQ(GetTextColor(bad), CLR_INVALID);
        EXPECT_EQ(SetTextAlign(bad, TA_UPDATECP), GDI_ERROR);
        EXPECT_EQ(SetTextCharacterExtra(bad, 1), INT32_MIN);
        EXPECT_EQ(SetStretchBltMode(bad, HALFTONE), 0);
        POINT p{7, 7};
        EXPECT_FALSE(MoveToEx(bad, 1, 1, &p));
        EXPECT_FALSE(GetCurrentPositionEx(bad, &p));
        EXPECT_EQ(p.x, 7);
        EXPECT_EQ(GetPixel(bad, 0, 0), CLR_INVALID);
        EXPECT_EQ(SetPixel(bad, 0, 0, 0), CLR_INVALID);
        EXPECT_FALSE(BitBlt(bad, 0, 0, 1, 1, real.dc, 0, 0, SRCCOPY));
        EXPECT_FALSE(BitBlt(real.dc, 0, 0, 1, 1, bad, 0, 0, SRCCOPY));
        EXPECT_FALSE(StretchBlt(bad, 0, 0, 1, 1, real.dc, 0, 0, 1, 1, SRCCOPY));
        EXPECT_FALSE(StretchBlt(real.dc, 0, 0, 1, 1, bad, 0, 0, 1, 1, SRCCOPY));
        const RECT r{0, 0, 1, 1};
        EXPECT_EQ(InvertRect(bad, &r), 0);
    }
    // The real DC kept its state through all of it.
    EXPECT_EQ(GetCurrentObject(real.dc, OBJ_BITMAP), real.bitmap);
    EXPECT_EQ(GetCurrentObject(real.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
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

TEST(Objects, SelectReturnsThePreviousObjectOfItsType) {
    win32::testing::MemoryDC m(2, -2);
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetCurrentObject(m.dc, 99), nullptr);
    EXPECT_EQ(SelectObject(m.dc, GetStockObject(NULL_BRUSH)), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(m.dc, GetStockObject(WHITE_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_PEN), GetStockObject(WHITE_PEN));
    EXPECT_EQ(SelectObject(m.dc, GetStockObject(DEFAULT_BITMAP)), m.bitmap);
    EXPECT_EQ(SelectObject(m.dc, m.bitmap), GetStockObject(DEFAULT_BITMAP));
}

TEST(Objects, BitmapLivesInOneDCOnly) {
    win32::testing::MemoryDC m(2, -2);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, m.bitmap), nullptr);
    EXPECT_EQ(GetCurrentObject(other, OBJ_BITMAP), GetStockObject(DEFAULT_BITMAP));
    // Once the first DC lets go, the second may take it; the stock 1x1 goes everywhere.
    SelectObject(m.dc, GetStockObject(DEFAULT_BITMAP));
    EXPECT_EQ(SelectObject(other, m.bitmap), GetStockObject(DEFAULT_BITMAP));
    EXPECT_EQ(SelectObject(m.dc, m.bitmap), nullptr);
    DeleteDC(other);
    EXPECT_EQ(SelectObject(m.dc, m.bitmap), GetStockObject(DEFAULT_BITMAP));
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
