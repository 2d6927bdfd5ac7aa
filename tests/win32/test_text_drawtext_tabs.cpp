// DrawTextA's tabs: DT_EXPANDTABS, the tab size DT_TABSTOP carries in the format's bits 8-15,
// and what tabs do to the ellipses and the prefix underline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win32/text_canvas.h"

namespace {

using win32::testing::box;
using win32::testing::kWhite;
using win32::testing::TextCanvas;

// The width DT_CALCRECT gives the one line of `s`.
int32_t measured(TextCanvas& c, std::string s, UINT flags) {
    RECT r{10, 10, 400, 60};
    DrawTextA(c.dc, s.data(), int32_t(s.size()), &r, flags | DT_CALCRECT | DT_NOPREFIX);
    return r.right - 10;
}

TEST(DrawTextTabs, AnExpandedTabStepsToTheNextStopOfTheLine) {
    TextCanvas c;
    const int32_t ave = c.metrics().tmAveCharWidth;
    const int32_t stop = 8 * ave;
    const int32_t b = c.extent("b").cx;
    ASSERT_LT(c.extent("a").cx, stop);
    struct Case {
        const char* text;
        UINT flags;
        int32_t width;
    } cases[] = {
        {"a\tb", DT_EXPANDTABS, stop + b},
        {"\tb", DT_EXPANDTABS, stop + b},
        // A tab on a stop moves on to the next one.
        {"\t\t", DT_EXPANDTABS, 2 * stop},
        {"\ta\t", DT_EXPANDTABS, 2 * stop},
        // Without DT_EXPANDTABS a tab is measured like any character.
        {"a\tb", 0, c.extent("a\tb").cx},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text) + " flags " + std::to_string(k.flags));
        EXPECT_EQ(measured(c, k.text, k.flags), k.width);
    }
}

// DT_TABSTOP's tab size takes DT_CALCRECT's bit, so its stops are seen where the text lands.
TEST(DrawTextTabs, TheTabSizeCountsAverageCharacterWidths) {
    for (const int32_t size : {1, 3, 9, 0}) {
        SCOPED_TRACE(size);
        TextCanvas drawn(200, 40), placed(200, 40);
        for (TextCanvas* c : {&drawn, &placed}) {
            SetBkMode(c->dc, TRANSPARENT);
            SetTextColor(c->dc, kWhite);
        }
        // A size of 0 is the default, 8.
        const int32_t stop = (size ? size : 8) * drawn.metrics().tmAveCharWidth;
        std::string s = "i\tW\tW";
        RECT r{0, 0, 200, 40};
        DrawTextA(drawn.dc, s.data(), int32_t(s.size()), &r,
                  DT_EXPANDTABS | DT_TABSTOP | UINT(size) << 8);
        placed.text(0, 0, "i");
        const int32_t second = stop * (drawn.extent("W").cx / stop + 2);
        placed.text(stop, 0, "W");
        placed.text(second, 0, "W");
        ASSERT_LT(placed.extent("i").cx, stop);
        EXPECT_EQ(drawn.mask(), placed.mask());
    }
}

TEST(DrawTextTabs, WithATabStopTheBitsOfTheTabSizeAreNoFlags) {
    // Bits 8-15 spell DT_CALCRECT, DT_NOCLIP and DT_NOPREFIX here; none of them applies.
    for (const UINT size : {0x04u, 0x05u, 0x0Fu, 0xFFu}) {
        SCOPED_TRACE(size);
        TextCanvas c(120, 60);
        SetBkMode(c.dc, TRANSPARENT);
        SetTextColor(c.dc, kWhite);
        std::string s = "&&MMMM MMMM";
        const RECT given{10, 10, 40, 30};
        RECT r = given;
        const UINT flags = DT_TABSTOP | DT_SINGLELINE | size << 8;
        const int32_t h = DrawTextA(c.dc, s.data(), int32_t(s.size()), &r, flags);
        EXPECT_EQ(h, c.metrics().tmHeight);
        EXPECT_EQ(box(r), box(given));  // not measured
        const RECT ink = c.ink();
        EXPECT_NE(box(ink), box(RECT{0, 0, 0, 0}));  // drawn
        EXPECT_GE(ink.left, given.left);  // and clipped
        EXPECT_LE(ink.right, given.right);
        EXPECT_LE(ink.bottom, given.bottom);
    }
}

// DT_WORDBREAK breaks each part between tabs in the room from its tab stop; a part with no
// place to break ends at its tab, which starts the next line, but a tab stop past the right
// edge keeps the rest unbroken. The word and the path ellipsis keep the rest with a part too
// wide, to shorten it.
TEST(DrawTextTabs, WordBreaksFallWithinTheParts) {
    TextCanvas c;
    const int32_t h = c.metrics().tmHeight;
    const int32_t stop = 8 * c.metrics().tmAveCharWidth;
    const int32_t aa = c.extent("aa").cx, bb = c.extent("bb").cx;
    ASSERT_LT(aa, stop);
    struct Case {
        const char* text;
        int32_t width;
        UINT flags;
        int32_t lines, widest;
    } cases[] = {
        {"\taa bb", stop + aa - 1, 0, 2, stop + aa},
        {"\taa bb", stop - 1, 0, 1, stop + c.extent("aa bb").cx},
        {"aa\tbb", aa - 1, 0, 2, stop + bb},
        {"aa\tbb", aa - 1, DT_WORD_ELLIPSIS, 1, c.extent("...").cx},
    };
    // With DT_EXPANDTABS, tabs or not, the word ellipsis drops what follows a word too wide.
    std::string plain = "aaaaaaaa bb cc";
    RECT narrow{0, 0, c.extent("aa").cx, 300};
    EXPECT_EQ(DrawTextA(c.dc, plain.data(), int32_t(plain.size()), &narrow,
                        DT_WORDBREAK | DT_WORD_ELLIPSIS | DT_CALCRECT),
              3 * h);
    EXPECT_EQ(DrawTextA(c.dc, plain.data(), int32_t(plain.size()), &narrow,
                        DT_WORDBREAK | DT_WORD_ELLIPSIS | DT_EXPANDTABS | DT_CALCRECT),
              h);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text) + " in " + std::to_string(k.width));
        RECT r{0, 0, k.width, 300};
        std::string s = k.text;
        const int32_t got = DrawTextA(c.dc, s.data(), int32_t(s.size()), &r,
                                      DT_WORDBREAK | DT_EXPANDTABS | DT_CALCRECT | k.flags);
        EXPECT_EQ(got, k.lines * h);
        EXPECT_EQ(r.right, k.widest);
    }
}

// DT_MODIFYSTRING's text after DrawTextA, and the width DT_CALCRECT gives.
std::string shortened(TextCanvas& c, const std::string& s, RECT r, UINT flags,
                      int32_t* width = nullptr) {
    std::vector<char> b(s.begin(), s.end());
    b.resize(s.size() + 5, '\0');
    DrawTextA(c.dc, b.data(), int32_t(s.size()), &r, flags | DT_MODIFYSTRING);
    if (width) *width = r.right - r.left;
    return b.data();
}

// An ellipsis takes a line with tabs in parts: the first part too wide for the room left after
// its tab stop is shortened in that room and the rest dropped (the end ellipsis only looks at
// the last part), and a tab stop past the right edge leaves the line whole.
TEST(DrawTextTabs, AnEllipsisShortensThePartOfTheLineThatDoesNotFit) {
    TextCanvas c;
    const int32_t stop = 8 * c.metrics().tmAveCharWidth;
    const UINT end = DT_END_ELLIPSIS | DT_EXPANDTABS | DT_NOPREFIX | DT_CALCRECT;
    const UINT word = DT_WORD_ELLIPSIS | DT_EXPANDTABS | DT_NOPREFIX | DT_CALCRECT;
    const std::string tail = "bbbbbbbb cccc", head = "aaaaaaaaaaaa";
    ASSERT_LT(c.extent("aa").cx, stop);
    ASSERT_GT(c.extent(head).cx, stop);
    const int32_t room = c.extent("bbbb...").cx;
    int32_t alone = 0, got = 0;
    const std::string cut = shortened(c, tail, RECT{0, 0, room, 100}, end, &alone);
    EXPECT_EQ(shortened(c, "aa\t" + tail, RECT{0, 0, stop + room, 100}, end, &got), cut);
    EXPECT_EQ(got, stop + alone);
    EXPECT_EQ(shortened(c, "aa\t" + tail, RECT{0, 0, stop + room, 100}, word), cut);
    // The tab stop lies past the right edge.
    EXPECT_EQ(shortened(c, "aa\t" + tail, RECT{0, 0, stop - 1, 100}, word), "aa\t" + tail);
    // A part before a tab: the word ellipsis shortens it, the end ellipsis does not.
    const int32_t narrow = c.extent("aaaa").cx;
    const std::string head_cut = shortened(c, head, RECT{0, 0, narrow, 100}, end);
    EXPECT_EQ(shortened(c, head + "\tbb", RECT{0, 0, narrow, 100}, word), head_cut);
    EXPECT_EQ(shortened(c, head + "\tbb", RECT{0, 0, narrow, 100}, end), head + "\tbb");
}

// On a line reaching past the rectangle's bottom the end ellipsis takes what follows a tab for
// text left, as it takes lines left out: the first part with something written in it before
// a tab ends with "...".
TEST(DrawTextTabs, PastTheBottomTheEndEllipsisEndsThePartBeforeATab) {
    TextCanvas c;
    const int32_t h = c.metrics().tmHeight;
    const UINT end = DT_END_ELLIPSIS | DT_EXPANDTABS | DT_NOPREFIX;
    EXPECT_EQ(shortened(c, "W\tx", RECT{0, 0, 300, h - 1}, end), "W...");
    EXPECT_EQ(shortened(c, "W\tx", RECT{0, 0, 300, h}, end), "W\tx");
    EXPECT_EQ(shortened(c, "Wx", RECT{0, 0, 300, h - 1}, end), "Wx");
    // A part with nothing written in it is passed over, a tab stop past the right edge too.
    EXPECT_EQ(shortened(c, "\tW\tx", RECT{0, 0, 300, h - 1}, end), "W...");
    EXPECT_EQ(shortened(c, "\t\nx", RECT{0, 0, 5, h - 1}, end), "...");
}

// After a tab the prefix underline falls one character further on for each tab before it,
// within its part of the line, or on into later parts past its end (none past the line's end).
// Only the first part with a prefix underlines.
TEST(DrawTextTabs, AnUnderlineAfterTabsMovesOnAsManyCharacters) {
    TextCanvas c;
    const int32_t stop = 8 * c.metrics().tmAveCharWidth;
    const int32_t y = c.metrics().tmAscent + 1;
    const auto position = [&](const std::string& s) {
        MoveToEx(c.dc, 1, 1, nullptr);
        std::string b = s;
        RECT r{0, 0, 400, 50};
        DrawTextA(c.dc, b.data(), int32_t(b.size()), &r, DT_EXPANDTABS);
        POINT p{};
        GetCurrentPositionEx(c.dc, &p);
        return std::to_string(p.x) + "," + std::to_string(p.y);
    };
    const auto at = [&](int32_t x) { return std::to_string(x - 1) + "," + std::to_string(y); };
    EXPECT_EQ(position("a&bc\td"), at(c.extent("ab").cx));
    EXPECT_EQ(position("a\tb&cd"), at(stop + c.extent("bcd").cx));
    EXPECT_EQ(position("a\tb\t&cde"), at(2 * stop + c.extent("cde").cx));
    EXPECT_EQ(position("a\tbc&d"), "1,1");
    // The first part with a prefix underlines, the others not.
    EXPECT_EQ(position("a&b\tc&d"), at(c.extent("ab").cx));
    EXPECT_EQ(position("a&b\tcd&ef"), at(c.extent("ab").cx));
    // Past its part's end the underline runs on into the next part.
    ASSERT_LT(c.extent("W").cx, stop);
    EXPECT_EQ(position("\t&W\ta"), at(2 * stop + c.extent("a").cx));
    EXPECT_EQ(position("a\tb&\tcd"), "1,1");  // a tab is never underlined
}

TEST(DrawTextTabs, AnExpandedTabDrawsNothing) {
    TextCanvas c(200, 40);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, kWhite);
    std::string s = "\t\t";
    RECT r{0, 0, 200, 40};
    DrawTextA(c.dc, s.data(), int32_t(s.size()), &r, DT_EXPANDTABS);
    EXPECT_EQ(box(c.ink()), box(RECT{0, 0, 0, 0}));
}

}  // namespace
