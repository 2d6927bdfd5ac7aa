// Our layer's fonts: Windows face names map to free faces of their kind, the quality picks the
// rendering, large glyphs drawn in part match the whole, and the face's code page 1252 glyphs.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/win32/text_canvas.h"

namespace {

using win32::testing::drawn;
using win32::testing::kBackgroundColour;
using win32::testing::kWhite;
using win32::testing::make_font;
using win32::testing::TextCanvas;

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
