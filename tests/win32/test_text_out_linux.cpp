// ExtTextOutA in our layer beyond what Win32 promises: an opaque cell box turns with the
// escapement, reduced to a turn of the circle (under Wine, 900, -900 and 4500 paint only the
// glyphs' ink, not the cell box), the
// current position saturates (Wine's wraps round), and null or bad pointers fail instead of
// faulting.
#include <gtest/gtest.h>

#include <utility>

#include "tests/win32/text_canvas.h"

namespace {

using win32::testing::box;
using win32::testing::kRed;
using win32::testing::make_font;
using win32::testing::paint_cells;
using win32::testing::TextCanvas;

// Quarter turns of the cell box; `rotation` counts them counter-clockwise.
void expect_turned_cell_box(int32_t escapement, int rotation) {
    SCOPED_TRACE(escapement);
    TextCanvas c(200, 200);
    c.use_font(make_font(-14, "Arial", DEFAULT_QUALITY, 0, escapement));
    paint_cells(c);
    const SIZE s = c.extent("Ab");
    const int32_t x = 100, y = 100;
    c.text(x, y, "Ab");
    const RECT boxes[4] = {{x, y, x + s.cx, y + s.cy},
                           {x, y - s.cx, x + s.cy, y},
                           {x - s.cx, y - s.cy, x, y},
                           {x - s.cy, y, x, y + s.cx}};
    EXPECT_EQ(box(c.ink()), box(boxes[rotation]));
    EXPECT_EQ(c.count(kRed), s.cx * s.cy);
}

TEST(ExtTextOut, EscapementTurnsTheCellBoxCounterClockwiseAboutTheReferencePoint) {
    for (auto [escapement, rotation] : {std::pair{0, 0}, {900, 1}, {1800, 2}, {2700, 3},
                                        {-900, 3}, {4500, 1}, {-3600, 0}})
        expect_turned_cell_box(escapement, rotation);
}

TEST(ExtTextOut, ThePositionSaturatesInsteadOfWrappingRoundOntoThePicture) {
    TextCanvas c(64, 32);
    SetTextAlign(c.dc, TA_UPDATECP);
    MoveToEx(c.dc, INT32_MAX - 5, 3, nullptr);
    c.text(0, 0, "Hello");
    POINT cp{};
    GetCurrentPositionEx(c.dc, &cp);
    EXPECT_EQ(cp.x, INT32_MAX);
    SetTextAlign(c.dc, TA_UPDATECP | TA_RIGHT);
    MoveToEx(c.dc, INT32_MIN + 5, 3, nullptr);
    c.text(0, 0, "Hello");
    GetCurrentPositionEx(c.dc, &cp);
    EXPECT_EQ(cp.x, INT32_MIN);
}

TEST(ExtTextOut, NullAndBadArgumentsFail) {
    TextCanvas c(64, 32);
    EXPECT_FALSE(ExtTextOutA(c.dc, 5, 5, 0, nullptr, nullptr, 3, nullptr));
    EXPECT_FALSE(ExtTextOutA(nullptr, 5, 5, 0, nullptr, "x", 1, nullptr));
    SIZE s{};
    EXPECT_FALSE(GetTextExtentPoint32A(c.dc, "x", -1, &s));
    EXPECT_FALSE(GetTextExtentPoint32A(c.dc, "x", 1, nullptr));
    EXPECT_FALSE(GetTextExtentPoint32A(reinterpret_cast<HDC>(16), "x", 1, &s));
    TEXTMETRICA tm{};
    EXPECT_FALSE(GetTextMetricsA(nullptr, &tm));
}

}  // namespace
