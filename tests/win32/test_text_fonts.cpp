// Fonts: the initial font, heights and widths, weight, italic, underline and strikeout, turned
// glyphs, and the caps on absurd sizes.
#include <gtest/gtest.h>

#include <string>

#include "tests/win32/text_canvas.h"

namespace {

using win32::testing::kBackgroundColour;
using win32::testing::make_font;
using win32::testing::drawn;
using win32::testing::kWhite;
using win32::testing::TextCanvas;


TEST(Fonts, InitialFontIsACrispBoldSansOfSixteenPixels) {
    TextCanvas c;
    const TEXTMETRICA tm = c.metrics();
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_NE(tm.tmPitchAndFamily & 0x01, 0);  // variable pitch: a proportional face
    const auto t = drawn(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~", nullptr, 0, 4, 800, 30);
    EXPECT_EQ(t->colours(), (std::set<COLORREF>{kBackgroundColour, kWhite}));
    // Ink starts no higher than the cell top and ends within the cell.
    EXPECT_GE(t->ink().top, 4);
    EXPECT_LE(t->ink().bottom, 4 + tm.tmHeight);
    // The same text draws the same pixels every time.
    EXPECT_EQ(drawn("r255 g0 b0")->mask(), drawn("r255 g0 b0")->mask());
}

TEST(Fonts, NegativeHeightIsTheCharacterHeightPositiveTheCell) {
    struct Height {
        int32_t height;
        bool cell;
    } cases[] = {{-20, false}, {-9, false}, {20, true}, {9, true}, {33, true}};
    for (const Height& h : cases) {
        SCOPED_TRACE(h.height);
        TextCanvas c;
        c.use_font(make_font(h.height, "Arial"));
        const TEXTMETRICA tm = c.metrics();
        // A cell height is met to the nearest pixel the face's scaling allows.
        // A character height is the em size; the leading is the face's whole cell scaled less the
        // em, rounded once, so ascent and descent rounded apart may leave a pixel over.
        if (h.cell)
            EXPECT_NEAR(tm.tmHeight, h.height, 1);
        else
            EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, -h.height, 1);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        EXPECT_EQ(c.extent("Ab").cy, tm.tmHeight);
    }
    TextCanvas d;
    d.use_font(make_font(0, "Arial"));
    EXPECT_GT(d.metrics().tmHeight, 8);
}

TEST(Fonts, AbsurdSizesAreCappedAndSafe) {
    const int32_t sizes[] = {INT32_MIN, INT32_MIN + 1, -100000, 100000, INT32_MAX};
    for (int32_t height : sizes)
        for (int32_t width : {0, INT32_MIN, INT32_MAX, -7}) {
            SCOPED_TRACE(std::to_string(height) + " x " + std::to_string(width));
            TextCanvas c(40, 40);
            c.use_font(make_font(height, "Arial", ANTIALIASED_QUALITY, 0, 0, 0, 0, 0, width));
            const TEXTMETRICA tm = c.metrics();
            EXPECT_GT(tm.tmHeight, 0);
            EXPECT_LE(tm.tmHeight, 4096);
            SetTextColor(c.dc, kWhite);
            c.text(-5, -5, "W");
            EXPECT_TRUE(c.padding_intact());
        }
}

TEST(Fonts, WidthSetsTheAverageCharacterWidth) {
    TextCanvas c;
    c.use_font(make_font(-20, "Arial"));
    const int32_t natural = c.extent("average").cx;
    c.use_font(make_font(-20, "Arial", DEFAULT_QUALITY, 0, 0, 0, 0, 0, 4));
    EXPECT_LT(c.extent("average").cx, natural);
    EXPECT_NEAR(c.metrics().tmAveCharWidth, 4, 1);
    c.use_font(make_font(-20, "Arial", DEFAULT_QUALITY, 0, 0, 0, 0, 0, 30));
    EXPECT_GT(c.extent("average").cx, natural);
}


TEST(Fonts, BoldAndItalicChangeTheStrokes) {
    const std::string s = "Illinois";
    const auto normal = drawn(s, make_font(-20, "Arial", DEFAULT_QUALITY, FW_NORMAL));
    const auto bold = drawn(s, make_font(-20, "Arial", DEFAULT_QUALITY, FW_BOLD));
    EXPECT_GT(bold->count(kWhite), normal->count(kWhite) * 5 / 4);
    TextCanvas measure;
    measure.use_font(make_font(-20, "Arial", DEFAULT_QUALITY, FW_BOLD));
    EXPECT_EQ(measure.metrics().tmWeight, FW_BOLD);

    // An italic I leans right: its top row lies right of its bottom row.
    for (const char* face : {"Arial", "Lucida Console"}) {
        SCOPED_TRACE(face);
        const auto l = drawn("I", make_font(-40, face, DEFAULT_QUALITY, 0, 0, 1), 10, 4, 80,
                                   60);
        const RECT ink = l->ink();
        auto first_x = [&](int32_t y) {
            for (int32_t x = 0; x < l->width; ++x)
                if (l->at(x, y) == kWhite) return x;
            return -1;
        };
        EXPECT_GT(first_x(ink.top + 1), first_x(ink.bottom - 2) + 2);
        TextCanvas m;
        m.use_font(make_font(-40, face, DEFAULT_QUALITY, 0, 0, 1));
        EXPECT_NE(m.metrics().tmItalic, 0);
    }
}

TEST(Fonts, UnderlineAndStrikeoutRunTheWholeExtentBelowAndAboveTheBaseline) {
    for (int32_t lines : {1, 2}) {
        SCOPED_TRACE(lines == 1 ? "underline" : "strikeout");
        TextCanvas c;
        c.use_font(make_font(-20, "Arial", DEFAULT_QUALITY, 0, 0, 0, lines == 1, lines == 2));
        const TEXTMETRICA tm = c.metrics();
        EXPECT_EQ(tm.tmUnderlined != 0, lines == 1);  // any non-zero value means yes
        EXPECT_EQ(tm.tmStruckOut != 0, lines == 2);
        SetBkMode(c.dc, TRANSPARENT);
        SetTextColor(c.dc, kWhite);
        const SIZE s = c.extent("    ");  // spaces: the line is all the ink there is
        c.text(10, 10, "    ");
        const RECT ink = c.ink();
        EXPECT_EQ(ink.left, 10);
        EXPECT_EQ(ink.right, 10 + s.cx);
        EXPECT_EQ(c.count(kWhite), s.cx * (ink.bottom - ink.top));
        const int32_t baseline = 10 + tm.tmAscent;
        if (lines == 1) {
            EXPECT_GE(ink.top, baseline);
            EXPECT_LE(ink.bottom, 10 + tm.tmHeight);
        } else {
            EXPECT_LE(ink.bottom, baseline);
            EXPECT_GE(ink.top, 10 + tm.tmInternalLeading);
        }
    }
}



TEST(Fonts, RotatedGlyphsTurnWithTheBaseline) {
    const auto flat = drawn("Lucida 45", make_font(-12, "Lucida Console"), 30, 110, 150, 120);
    const auto up = drawn("Lucida 45", make_font(-12, "Lucida Console", DEFAULT_QUALITY, 0, 450),
                                30, 110, 150, 120);
    const RECT f = flat->ink(), u = up->ink();
    EXPECT_GT(f.right - f.left, 3 * (f.bottom - f.top));
    // At 45 degrees the string climbs about as far as it runs.
    EXPECT_NEAR(double(u.bottom - u.top), double(u.right - u.left), 8.0);
    EXPECT_LT(u.top, 110 - (u.right - u.left) / 2);
}


}  // namespace
