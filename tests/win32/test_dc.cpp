// Memory DCs: defaults, state setters and the current position.
#include <gtest/gtest.h>

#include "platform/win32/win32.h"
#include "tests/win32/memory_dc.h"

namespace {

// Checks the state a memory DC keeps by creating one, calling setters and reading the values back
// through getters. Defaults are tested first, and later tests rely on them: the first call of a
// setter must return the default, and a refused value must leave it in place. Each test makes and
// releases its own DCs, so no state passes between tests.
TEST(DC, NewMemoryDCHasTheDocumentedDefaults) {
    HDC base = CreateCompatibleDC(nullptr);
    HDC dc = CreateCompatibleDC(base);  // from a valid DC works the same
    for (HDC h : {base, dc}) {
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(GetBkMode(h), OPAQUE);
        EXPECT_EQ(GetBkColor(h), 0xFFFFFFu);
        EXPECT_EQ(GetTextColor(h), 0u);
        EXPECT_EQ(GetTextAlign(h), TA_LEFT | TA_TOP | TA_NOUPDATECP);
        EXPECT_EQ(GetTextCharacterExtra(h), 0);
        EXPECT_EQ(GetStretchBltMode(h), BLACKONWHITE);
        // Starts away from the expected 0, 0, so a call that succeeds without writing the point is
        // caught.
        POINT p{-1, -1};
        EXPECT_TRUE(GetCurrentPositionEx(h, &p));
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(GetCurrentObject(h, OBJ_PEN), GetStockObject(BLACK_PEN));
        EXPECT_EQ(GetCurrentObject(h, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(GetCurrentObject(h, OBJ_FONT), GetStockObject(SYSTEM_FONT));
        // initial_bitmap() reads the handle from another DC that it then deletes, so equality
        // means that new DCs share one bitmap.
        EXPECT_EQ(GetCurrentObject(h, OBJ_BITMAP), win32::testing::initial_bitmap());
    }
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteDC(base));
    // The handle died with the first delete, so a second one must fail.
    EXPECT_FALSE(DeleteDC(base));
}

TEST(DC, SettersReturnThePreviousValue) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), 0xFFFFFFu);
    EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(SetTextColor(dc, RGB(9, 8, 7)), 0u);
    EXPECT_EQ(GetTextColor(dc), RGB(9, 8, 7));
    // The default alignment flags are all zero, so the previous value is 0.
    EXPECT_EQ(SetTextAlign(dc, TA_UPDATECP | TA_CENTER | TA_BASELINE), 0u);
    EXPECT_EQ(GetTextAlign(dc), TA_UPDATECP | TA_CENTER | TA_BASELINE);
    EXPECT_EQ(SetTextCharacterExtra(dc, -1), 0);
    EXPECT_EQ(SetTextCharacterExtra(dc, 3), -1);
    EXPECT_EQ(GetTextCharacterExtra(dc), 3);
    EXPECT_EQ(SetStretchBltMode(dc, HALFTONE), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), HALFTONE);
    EXPECT_EQ(GetStretchBltMode(dc), COLORONCOLOR);
    DeleteDC(dc);
}

TEST(DC, OutOfRangeModesAreRefusedAndLeaveTheState) {
    HDC dc = CreateCompatibleDC(nullptr);
    // The valid background modes are 1 and 2 and the stretch modes 1 to 4, so 3 and 5 are the
    // first values past each range. A refused call returns 0, which is no valid mode.
    for (int32_t mode : {0, 3, -1, INT32_MIN}) EXPECT_EQ(SetBkMode(dc, mode), 0) << mode;
    for (int32_t mode : {0, 5, -4, INT32_MAX}) EXPECT_EQ(SetStretchBltMode(dc, mode), 0) << mode;
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
    DeleteDC(dc);
}

TEST(DC, CurrentPositionTakesAnyCoordinates) {
    HDC dc = CreateCompatibleDC(nullptr);
    POINT prev{};
    EXPECT_TRUE(MoveToEx(dc, INT32_MIN, INT32_MAX, &prev));
    EXPECT_EQ(prev.x, 0);
    // The previous position is optional: with a null pointer the move still happens, as the next
    // call shows by returning 75, -3.
    EXPECT_TRUE(MoveToEx(dc, 75, -3, nullptr));
    EXPECT_TRUE(MoveToEx(dc, 1, 2, &prev));
    EXPECT_EQ(prev.x, 75);
    EXPECT_EQ(prev.y, -3);
    POINT p{};
    EXPECT_TRUE(GetCurrentPositionEx(dc, &p));
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    DeleteDC(dc);
}



TEST(DC, ClipBoxIsThePictureTheDCHolds) {
    win32::testing::MemoryDC m(7, -5);
    // Seeded with 9s, so each edge must really be written. The height of -5 only selects top-down
    // rows; the box is 5 high.
    RECT r{9, 9, 9, 9};
    EXPECT_EQ(GetClipBox(m.dc, &r), SIMPLEREGION);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 7);
    EXPECT_EQ(r.bottom, 5);

    HDC fresh = CreateCompatibleDC(nullptr);  // holds the 1 x 1 stock bitmap
    EXPECT_EQ(GetClipBox(fresh, &r), SIMPLEREGION);
    EXPECT_EQ(r.right, 1);
    EXPECT_EQ(r.bottom, 1);
    DeleteDC(fresh);

    // A null DC has no clip box, so the call returns ERROR instead of a region kind.
    EXPECT_EQ(GetClipBox(nullptr, &r), ERROR);
}

}  // namespace
