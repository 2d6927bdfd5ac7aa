// ExtTextOutA's layout rules, computed from our own font's metrics: the cell box and its place
// for every alignment, advances with character extra, the current position, clipping, opaque
// backgrounds, the position of turned text, and inputs of any size.
#include <gtest/gtest.h>

#include <string>

#include "tests/win32/text_canvas.h"

namespace {

using win32::testing::kBackgroundColour;
using win32::testing::make_font;
using win32::testing::TextCanvas;
using win32::testing::box;
using win32::testing::kRed;
using win32::testing::kWhite;
using win32::testing::paint_cells;

// Draws strings on small canvases and compares the changed pixels, or the current position, with
// arithmetic on measured extents. Where paint_cells gives text and background the same red, glyph
// shapes vanish and the ink is the solid cell box. Extents depend on the selected font and the
// character extra, so a test sets those before it measures what it will draw. The case tables pair
// a setting with its expected effect, and a fresh canvas per case keeps one case's state out of
// the next.
struct Placement {
    UINT align;
    const char* name;
};

TEST(ExtTextOut, CellBoxSitsWhereTheAlignmentPutsTheReferencePoint) {
    const Placement cases[] = {
        {TA_LEFT | TA_TOP, "left top"},         {TA_RIGHT | TA_TOP, "right top"},
        {TA_CENTER | TA_TOP, "centre top"},     {TA_LEFT | TA_BOTTOM, "left bottom"},
        {TA_LEFT | TA_BASELINE, "left base"},   {TA_CENTER | TA_BASELINE, "centre base"},
        {TA_RIGHT | TA_BOTTOM, "right bottom"},
    };
    for (const Placement& p : cases) {
        SCOPED_TRACE(p.name);
        TextCanvas c;
        paint_cells(c);
        SetTextAlign(c.dc, p.align);
        const SIZE s = c.extent("Ab");
        const TEXTMETRICA tm = c.metrics();
        const int32_t x = 100, y = 50;
        c.text(x, y, "Ab");
        // The alignments are values in shared bits, not single flags: TA_CENTER (6) contains
        // TA_RIGHT (2), and TA_BASELINE (24) contains TA_BOTTOM (8). Masking with the wider value
        // and then comparing for equality keeps centre from passing as right.
        const UINT h = p.align & TA_CENTER, v = p.align & TA_BASELINE;
        // Halving drops the remainder, so an odd width puts its spare pixel right of the point: 21
        // wide, centred at 100, spans 90 to 111.
        const int32_t left = h == TA_CENTER ? x - s.cx / 2 : h == TA_RIGHT ? x - s.cx : x;
        const int32_t top = v == TA_BASELINE ? y - tm.tmAscent : v == TA_BOTTOM ? y - s.cy : y;
        EXPECT_EQ(box(c.ink()), box(RECT{left, top, left + s.cx, top + s.cy}));
        // The ink box shows only the outer edges; the count proves the cells are filled without
        // holes.
        EXPECT_EQ(c.count(kRed), s.cx * s.cy);
        EXPECT_EQ(s.cy, tm.tmHeight);
    }
}

TEST(ExtTextOut, EveryAdvanceGainsTheCharacterExtraTheLastOneToo) {
    TextCanvas c;
    const SIZE a = c.extent("A"), b = c.extent("b"), ab = c.extent("Ab");
    // The pair is exactly as wide as its letters apart, so no kerning enters the sums below.
    EXPECT_EQ(ab.cx, a.cx + b.cx);
    for (int32_t extra : {-1, 3, -20}) {
        SCOPED_TRACE(extra);
        SetTextCharacterExtra(c.dc, extra);
        // The sum is not clamped at zero: a plain width of 20 with an extra of -20 gives 20 - 40 =
        // -20.
        EXPECT_EQ(c.extent("Ab").cx, ab.cx + 2 * extra);
        // Ten characters gain ten extras. The lambda puts the extra back after measuring the plain
        // width, because C++ leaves open which argument is evaluated first.
        EXPECT_EQ(c.extent("r255 g0 b0").cx, [&] {
            SetTextCharacterExtra(c.dc, 0);
            const int32_t plain = c.extent("r255 g0 b0").cx;
            SetTextCharacterExtra(c.dc, extra);
            return plain + 10 * extra;
        }());
    }
    // Starting from 7 shows that the call writes both fields, and that an empty string has no
    // height either.
    SIZE none{7, 7};
    EXPECT_TRUE(GetTextExtentPoint32A(c.dc, "", 0, &none));
    EXPECT_EQ(none.cx, 0);
    EXPECT_EQ(none.cy, 0);
}

TEST(ExtTextOut, TightSpacingPullsTheOpaqueBoxIn) {
    TextCanvas c;
    paint_cells(c);
    SetTextCharacterExtra(c.dc, -1);
    // Measured with the extra in force, so eight characters make the box 8 pixels narrower than
    // plain text. The glyphs are red too, so a stroke past the box would widen the ink and fail
    // the comparison.
    const SIZE s = c.extent("r7 g7 b7");
    c.text(10, 10, "r7 g7 b7");
    EXPECT_EQ(box(c.ink()), box(RECT{10, 10, 10 + s.cx, 10 + s.cy}));
}

TEST(ExtTextOut, TransparentModeChangesOnlyGlyphPixelsInExactColours) {
    // 150 pixels of three bytes make 450 bytes, which a DIB row pads to 452, so the last check has
    // padding to look at.
    TextCanvas c(150, 150);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextCharacterExtra(c.dc, -1);
    SetTextColor(c.dc, RGB(0, 96, 0));
    c.text(30, 131, "r255 g0 b0");
    SetTextColor(c.dc, RGB(0, 128, 0));
    c.text(30, 130, "r255 g0 b0");
    // The set must match exactly: a smoothed edge would add a blended shade as a fourth colour.
    EXPECT_EQ(c.colours(), (std::set<COLORREF>{kBackgroundColour, RGB(0, 96, 0), RGB(0, 128, 0)}));
    const SIZE s = c.extent("r255 g0 b0");
    const RECT ink = c.ink();
    EXPECT_GE(ink.left, 30);
    EXPECT_GE(ink.top, 130);
    // The last advance is one pixel short as well, so its glyph may reach one pixel beyond the
    // extent.
    EXPECT_LE(ink.right, 30 + s.cx + 1);
    EXPECT_LE(ink.bottom, 131 + s.cy);
    EXPECT_GT(c.count(RGB(0, 96, 0)), 0);  // the lower layer shows below the strokes
    EXPECT_TRUE(c.padding_intact());
}

// The sign of dx follows the horizontal alignment alone: 1 for left, -1 for right, 0 for centre.
struct CurrentPosition {
    UINT align;
    int32_t dx;  // how far "Ab" moves the position, in extents
};

TEST(ExtTextOut, UpdateCpIgnoresThePointAndMovesThePositionByTheExtent) {
    const CurrentPosition cases[] = {
        {TA_UPDATECP | TA_LEFT | TA_TOP, 1},      {TA_UPDATECP | TA_RIGHT | TA_TOP, -1},
        {TA_UPDATECP | TA_CENTER | TA_TOP, 0},    {TA_UPDATECP | TA_LEFT | TA_BASELINE, 1},
        {TA_UPDATECP | TA_CENTER | TA_BASELINE, 0}, {TA_UPDATECP | TA_RIGHT | TA_BOTTOM, -1},
    };
    for (const CurrentPosition& p : cases) {
        SCOPED_TRACE(p.align);
        TextCanvas c;
        paint_cells(c);
        SetTextCharacterExtra(c.dc, -1);
        MoveToEx(c.dc, 75, 50, nullptr);
        SetTextAlign(c.dc, p.align);
        const SIZE ab = c.extent("Ab"), cd = c.extent("Cd");
        c.text(10, 20, "Ab");
        POINT cp{};
        GetCurrentPositionEx(c.dc, &cp);
        EXPECT_EQ(cp.x, 75 + p.dx * ab.cx);
        EXPECT_EQ(cp.y, 50);
        c.text(10, 20, "Cd");
        GetCurrentPositionEx(c.dc, &cp);
        // The second string starts where the first left the position. With extents of 20 and 22,
        // right alignment goes from 75 to 55 to 33.
        EXPECT_EQ(cp.x, 75 + p.dx * (ab.cx + cd.cx));
        EXPECT_EQ(cp.y, 50);
        // Nothing landed near the point that was passed.
        EXPECT_GE(c.ink().left, 75 - ab.cx - cd.cx);
    }
}

TEST(ExtTextOut, ClippingKeepsInsideTheNormalisedRectangleAndTheMoveWhole) {
    const SIZE hello = TextCanvas().extent("Hello World");
    struct Clip {
        RECT rect;
        UINT options;
        RECT ink;  // expected OPAQUE box at (10, 10)
    } cases[] = {
        {{12, 12, 60, 20}, ETO_CLIPPED, {12, 12, 60, 20}},
        {{60, 20, 12, 12}, ETO_CLIPPED, {12, 12, 60, 20}},
        {{12, 12, 12, 20}, ETO_CLIPPED, {0, 0, 0, 0}},
        {{12, 12, 60, 20}, 0, {10, 10, 10 + hello.cx, 10 + hello.cy}},
    };
    // Swapped corners clip like ordered ones, a rectangle of no width leaves no ink, and one
    // passed without ETO_CLIPPED has no effect.
    for (const Clip& k : cases) {
        TextCanvas c;
        paint_cells(c);
        MoveToEx(c.dc, 10, 10, nullptr);
        SetTextAlign(c.dc, TA_UPDATECP);
        c.text(0, 0, "Hello World", k.options, &k.rect);
        EXPECT_EQ(box(c.ink()), box(k.ink));
        POINT cp{};
        GetCurrentPositionEx(c.dc, &cp);
        // The position advances by the full extent even where the clip hid every pixel.
        EXPECT_EQ(cp.x, 10 + hello.cx);
    }
}

TEST(ExtTextOut, OpaqueOptionFillsTheRectangleEvenInTransparentMode) {
    TextCanvas c;
    SetBkMode(c.dc, TRANSPARENT);
    SetBkColor(c.dc, kRed);
    SetTextColor(c.dc, kWhite);
    const RECT r{12, 12, 60, 20};
    // With no characters to draw, the fill can come only from ETO_OPAQUE. It covers 60 - 12 = 48
    // by 20 - 12 = 8 pixels.
    c.text(10, 10, "", ETO_OPAQUE, &r);
    EXPECT_EQ(box(c.ink()), box(r));
    EXPECT_EQ(c.count(kRed), 48 * 8);
}


TEST(ExtTextOut, RotatedPositionFollowsTheBaseline) {
    TextCanvas c;
    // Escapement counts tenths of a degree counter-clockwise, so 900 sends the text straight up.
    c.use_font(make_font(-14, "Arial", DEFAULT_QUALITY, 0, 900));
    SetTextAlign(c.dc, TA_UPDATECP);
    MoveToEx(c.dc, 50, 80, nullptr);
    const SIZE s = c.extent("Ab");
    c.text(0, 0, "Ab");
    POINT cp{};
    GetCurrentPositionEx(c.dc, &cp);
    EXPECT_EQ(cp.x, 50);
    // Rows count downwards, so rising text lowers y: an extent of 20 takes 80 to 60. The extent is
    // measured along the text, as if it were not turned.
    EXPECT_EQ(cp.y, 80 - s.cx);
}

TEST(ExtTextOut, AnyInputIsSafe) {
    TextCanvas c(64, 32);
    std::string every;
    // The string holds every byte value, NUL included, so its length has to be passed separately.
    for (int i = 0; i < 100000; ++i) every += char(i % 256);
    SetTextColor(c.dc, kWhite);
    EXPECT_TRUE(ExtTextOutA(c.dc, 0, 0, 0, nullptr, every.data(), UINT(every.size()), nullptr));
    EXPECT_TRUE(ExtTextOutA(c.dc, INT32_MIN, INT32_MAX, 0, nullptr, every.data(), 300, nullptr));
    // A null string is accepted here because the count is zero.
    EXPECT_TRUE(ExtTextOutA(c.dc, 5, 5, 0, nullptr, nullptr, 0, nullptr));

    SetTextAlign(c.dc, TA_LEFT);
    // A thousand such extras add up far beyond 32 bits, here downwards and below upwards.
    SetTextCharacterExtra(c.dc, INT32_MIN);
    c.text(30, 10, every.substr(0, 1000));
    SetTextCharacterExtra(c.dc, INT32_MAX);
    c.text(-30, 10, every.substr(0, 1000));
    // The extra of INT32_MAX is still in force, so extreme angles meet extreme advances.
    for (int32_t esc : {INT32_MIN, INT32_MAX, 1, -1, 3599}) {
        c.use_font(make_font(-12, "Arial", ANTIALIASED_QUALITY, 0, esc));
        c.text(30, 16, every.substr(0, 500));
    }
    EXPECT_TRUE(c.padding_intact());
}

}  // namespace
