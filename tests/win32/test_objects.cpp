// GDI objects: stock objects, selection, and how bad handles fail.
#include <gtest/gtest.h>

#include "platform/win32/win32.h"
#include "tests/win32/memory_dc.h"
#include "tests/win32/object_facts.h"

namespace {

using win32::testing::brush_facts;
using win32::testing::live_objects;
using win32::testing::objects_changed_by;
using win32::testing::pen_facts;
using win32::testing::make_bitmap;

// Checks the rules of GDI handles through public calls and the facts helpers, which read back what
// a handle holds. Stock objects have fixed values and survive DeleteObject, invalid handles get
// each call's own failure value, and SelectObject hands back what it replaces. Several tests build
// on state left by earlier lines, so the order of selections within them matters.
TEST(Objects, StockPensAndBrushesHaveTheirDocumentedValues) {
    struct Case {
        int32_t stock;
        UINT style;
        COLORREF color;
    };
    for (Case c : {Case{WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255)},
                   Case{LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192)},
                   Case{GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128)},
                   Case{DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64)},
                   Case{BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0)}, Case{NULL_BRUSH, BS_NULL, 0}}) {
        const auto b = brush_facts(GetStockObject(c.stock));
        ASSERT_TRUE(b) << c.stock;
        EXPECT_EQ(b->style, c.style) << c.stock;
        // A null brush paints nothing, so its colour is left unchecked.
        if (c.style == BS_SOLID) {
            EXPECT_EQ(b->color, c.color) << c.stock;
        }
    }
    for (Case c : {Case{WHITE_PEN, PS_SOLID, RGB(255, 255, 255)}, Case{BLACK_PEN, PS_SOLID, 0},
                   Case{NULL_PEN, PS_NULL, 0}}) {
        const auto p = pen_facts(GetStockObject(c.stock));
        ASSERT_TRUE(p) << c.stock;
        EXPECT_EQ(UINT(p->style), c.style) << c.stock;
        if (c.style == PS_SOLID) {
            EXPECT_EQ(p->color, c.color) << c.stock;
        }
    }
    // Index 9 is a gap in the stock numbering, between NULL_PEN at 8 and the first font at 10.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
}

TEST(Objects, StockObjectsSurviveDeletion) {
    const auto live = live_objects();
    for (int32_t i : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN,
                      SYSTEM_FONT}) {
        HGDIOBJ h = GetStockObject(i);
        // Deleting a stock object reports success but has no effect: the same handle comes back
        // afterwards and the live count stays put.
        EXPECT_TRUE(DeleteObject(h)) << i;
        EXPECT_EQ(GetStockObject(i), h);
    }
    // Still usable.
    EXPECT_TRUE(pen_facts(GetStockObject(BLACK_PEN)));
    EXPECT_TRUE(brush_facts(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(objects_changed_by(live, 0));
}

TEST(Objects, BadHandlesAreRejectedByEveryCallFamily) {
    // The stale handles are made and deleted before the real DC exists, so its objects may take
    // over the freed places. The old handles must be refused even then.
    HBITMAP stale = make_bitmap(2, 2);
    ASSERT_TRUE(DeleteObject(stale));
    HDC stale_dc = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(DeleteDC(stale_dc));
    win32::testing::MemoryDC real(4, -4);
    HGDIOBJ made_up = reinterpret_cast<HGDIOBJ>(uintptr_t{0x12345678});
    // Parentheses let the constant be cut to 0xCAFEBABE where uintptr_t has 32 bits; braces would
    // reject it there as narrowing.
    HGDIOBJ odd = reinterpret_cast<HGDIOBJ>(uintptr_t(0xDEADBEEFCAFEBABEull));  // any width
    // An object passed where a DC goes.
    HDC bitmap_as_dc = reinterpret_cast<HDC>(real.bitmap);

    for (HGDIOBJ bad : {HGDIOBJ{nullptr}, HGDIOBJ(stale), made_up, odd}) {
        EXPECT_FALSE(DeleteObject(bad));
        EXPECT_EQ(SelectObject(real.dc, bad), nullptr);
        EXPECT_FALSE(pen_facts(bad));
    }
    for (HDC bad : {HDC{nullptr}, stale_dc, reinterpret_cast<HDC>(made_up), bitmap_as_dc}) {
        EXPECT_EQ(SelectObject(bad, GetStockObject(BLACK_PEN)), nullptr);
        EXPECT_EQ(GetCurrentObject(bad, OBJ_PEN), nullptr);
        EXPECT_FALSE(DeleteDC(bad));
        if (bad) {  // NULL means "like the screen" and is fine
            EXPECT_EQ(CreateCompatibleDC(bad), nullptr);
        }
        // Each failure value lies outside the call's valid results. Background modes start at 1,
        // so 0 is free to mean failure, but 0 is also black as a colour and left-top as an
        // alignment, hence CLR_INVALID and GDI_ERROR.
        EXPECT_EQ(GetBkMode(bad), 0);
        EXPECT_EQ(SetBkMode(bad, OPAQUE), 0);
        EXPECT_EQ(SetBkColor(bad, 0), CLR_INVALID);
        EXPECT_EQ(SetTextAlign(bad, TA_UPDATECP), GDI_ERROR);
        EXPECT_EQ(SetStretchBltMode(bad, HALFTONE), 0);
        // The 7s are markers: a failing call must not write to the caller's point.
        POINT p{7, 7};
        EXPECT_FALSE(MoveToEx(bad, 1, 1, &p));
        EXPECT_FALSE(GetCurrentPositionEx(bad, &p));
        EXPECT_EQ(p.x, 7);
        EXPECT_EQ(GetPixel(bad, 0, 0), CLR_INVALID);
        EXPECT_EQ(SetPixel(bad, 0, 0, 0), CLR_INVALID);
        // The bad DC stands first as the destination and then as the source, since a blit has to
        // check both.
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

TEST(Objects, SelectReturnsThePreviousObjectOfItsType) {
    win32::testing::MemoryDC m(2, -2);
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    // An unknown object type gives null, even on a valid DC.
    EXPECT_EQ(GetCurrentObject(m.dc, 99), nullptr);
    EXPECT_EQ(SelectObject(m.dc, GetStockObject(NULL_BRUSH)), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(m.dc, GetStockObject(WHITE_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_PEN), GetStockObject(WHITE_PEN));
    // Bitmaps follow the same rule: the DC's own one comes out when the initial bitmap goes in,
    // and the reverse when it is put back.
    EXPECT_EQ(SelectObject(m.dc, win32::testing::initial_bitmap()), m.bitmap);
    EXPECT_EQ(SelectObject(m.dc, m.bitmap), win32::testing::initial_bitmap());
}

TEST(Objects, BitmapLivesInOneDCOnly) {
    win32::testing::MemoryDC m(2, -2);
    HDC other = CreateCompatibleDC(nullptr);
    // The bitmap is still selected into m.dc, so this is refused and the second DC keeps its
    // initial bitmap.
    EXPECT_EQ(SelectObject(other, m.bitmap), nullptr);
    EXPECT_EQ(GetCurrentObject(other, OBJ_BITMAP), win32::testing::initial_bitmap());
    // Once the first DC lets go, the second may take it; the stock 1x1 goes everywhere.
    SelectObject(m.dc, win32::testing::initial_bitmap());
    EXPECT_EQ(SelectObject(other, m.bitmap), win32::testing::initial_bitmap());
    // Ownership has moved, so now the first DC is the one refused.
    EXPECT_EQ(SelectObject(m.dc, m.bitmap), nullptr);
    // Deleting the DC releases the bitmap without an explicit deselection and without destroying
    // it, so the first DC can select it again.
    DeleteDC(other);
    EXPECT_EQ(SelectObject(m.dc, m.bitmap), win32::testing::initial_bitmap());
}

}  // namespace
