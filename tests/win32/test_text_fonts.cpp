// Fonts: the initial font, heights and widths, face names, weight, italic, underline and
// strikeout, rendering quality, the code page, and the caps on absurd sizes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/win32/text_canvas.h"

namespace {

using win32::testing::kBackgroundColour;
using win32::testing::make_font;
using win32::testing::TextCanvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// The picture of `s` drawn at (x, y) in white, in font `f` (null: the initial font).
std::unique_ptr<TextCanvas> drawn(const std::string& s, HFONT f = nullptr, int32_t x = 4,
                                  int32_t y = 4, int32_t w = 200, int32_t h = 60) {
    auto c = std::make_unique<TextCanvas>(w, h);
    if (f) c->use_font(f);
    SetBkMode(c->dc, TRANSPARENT);
    SetTextColor(c->dc, kWhite);
    c->text(x, y, s);
    return c;
}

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
        if (h.cell)
            EXPECT_EQ(tm.tmHeight, h.height);
        else
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -h.height);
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

TEST(Fonts, WindowsFaceNamesMapToFreeFacesOfTheirKind) {
    struct Face {
        const char* name;
        bool fixed;
    } cases[] = {{"Lucida Console", true}, {"Courier New", true},   {"MS Sans Serif", false},
                 {"Arial", false},         {"Tahoma", false},       {"Times New Roman", false},
                 {"System", false},        {"No Such Face 123", false}};
    for (const Face& f : cases) {
        SCOPED_TRACE(f.name);
        TextCanvas c;
        c.use_font(make_font(-16, f.name));
        const bool fixed = c.extent("iiii").cx == c.extent("WWWW").cx;
        EXPECT_EQ(fixed, f.fixed);
        EXPECT_EQ((c.metrics().tmPitchAndFamily & 0x01) == 0, f.fixed);
        EXPECT_GT(c.extent("iiii").cx, 0);
    }
    // Serif and sans faces draw different shapes at the same size.
    EXPECT_NE(drawn("Hamburg", make_font(-16, "Times New Roman"))->mask(),
              drawn("Hamburg", make_font(-16, "Arial"))->mask());
    // Upper and lower case of a name are the same face.
    EXPECT_EQ(drawn("Hamburg", make_font(-16, "lucida console"))->mask(),
              drawn("Hamburg", make_font(-16, "Lucida Console"))->mask());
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
        EXPECT_EQ(m.metrics().tmItalic, 1);
    }
}

TEST(Fonts, UnderlineAndStrikeoutRunTheWholeExtentBelowAndAboveTheBaseline) {
    for (int32_t lines : {1, 2}) {
        SCOPED_TRACE(lines == 1 ? "underline" : "strikeout");
        TextCanvas c;
        c.use_font(make_font(-20, "Arial", DEFAULT_QUALITY, 0, 0, 0, lines == 1, lines == 2));
        const TEXTMETRICA tm = c.metrics();
        EXPECT_EQ(tm.tmUnderlined, lines == 1);
        EXPECT_EQ(tm.tmStruckOut, lines == 2);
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

TEST(Fonts, QualityPicksAliasedGreyOrSubpixelRendering) {
    struct Quality {
        DWORD quality;
        enum { Aliased, Grey, Subpixel } kind;
    } cases[] = {{DEFAULT_QUALITY, Quality::Aliased},     {NONANTIALIASED_QUALITY, Quality::Aliased},
                 {DRAFT_QUALITY, Quality::Aliased},       {ANTIALIASED_QUALITY, Quality::Grey},
                 {CLEARTYPE_QUALITY, Quality::Subpixel},  {CLEARTYPE_NATURAL_QUALITY, Quality::Subpixel}};
    for (const Quality& q : cases) {
        SCOPED_TRACE(q.quality);
        const auto c = drawn("Sphinx of black quartz", make_font(-15, "Arial", q.quality));
        const std::set<COLORREF> colours = c->colours();
        bool coloured = false;
        for (COLORREF k : colours)
            coloured |= GetRValue(k) != GetGValue(k) || GetGValue(k) != GetBValue(k);
        EXPECT_EQ(colours.size() == 2, q.kind == Quality::Aliased);
        EXPECT_EQ(coloured, q.kind == Quality::Subpixel);
    }
}

// Glyphs too large to keep are rendered only where they show: the part seen through a small
// target must be exactly that part of the whole picture, in every rendering and rotated too.
TEST(Fonts, LargeGlyphsShownInPartMatchTheWholePicture) {
    for (DWORD quality : {DEFAULT_QUALITY, ANTIALIASED_QUALITY, CLEARTYPE_QUALITY})
        for (int32_t escapement : {0, 300}) {
            SCOPED_TRACE(std::to_string(quality) + " at " + std::to_string(escapement));
            const int32_t x = 60, y = 120;
            const auto whole = drawn("W&", make_font(-500, "Arial", quality, 0, escapement), x, y,
                                     900, 800);
            ASSERT_GT(whole->count(kWhite) + int32_t(whole->colours().size()), 2);
            for (auto [left, top] : {std::pair{100, 200}, std::pair{333, 457}, std::pair{0, 0}}) {
                const auto part = drawn("W&", make_font(-500, "Arial", quality, 0, escapement),
                                        x - left, y - top, 41, 37);
                int32_t differing = 0;
                for (int32_t py = 0; py < 37; ++py)
                    for (int32_t px = 0; px < 41; ++px)
                        differing += part->at(px, py) != whole->at(left + px, top + py);
                EXPECT_EQ(differing, 0) << "window at " << left << ", " << top;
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

TEST(Fonts, CodePage1252BytesAndMissingGlyphs) {
    // The euro sign at 0x80 and the letters of the upper half have glyphs of their own.
    EXPECT_NE(drawn("\x80")->mask(), drawn("\x81")->mask());
    EXPECT_NE(drawn("\xE9")->mask(), drawn("e")->mask());
    // Bytes with no glyph in the face all draw the face's missing-glyph box.
    const std::string box = drawn("\x81")->mask();
    EXPECT_NE(box, TextCanvas(200, 60).mask());
    for (const char* missing : {"\x8D", "\x8F", "\x90", "\x9D", "\x01"}) {
        SCOPED_TRACE(int(uint8_t(missing[0])));
        EXPECT_EQ(drawn(missing)->mask(), box);
    }
    // Every byte value has an advance and draws without trouble.
    TextCanvas c;
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        SIZE s{};
        EXPECT_TRUE(GetTextExtentPoint32A(c.dc, &byte, 1, &s));
        EXPECT_GE(s.cx, 0);
        c.text(10, 10, std::string(1, byte));
    }
}

}  // namespace
