// DrawTextA's tabs: DT_EXPANDTABS and the tab size DT_TABSTOP carries in the format's bits 8-15.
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
    for (const int32_t size : {1, 3, 9}) {
        SCOPED_TRACE(size);
        TextCanvas drawn(200, 40), placed(200, 40);
        for (TextCanvas* c : {&drawn, &placed}) {
            SetBkMode(c->dc, TRANSPARENT);
            SetTextColor(c->dc, kWhite);
        }
        const int32_t stop = size * drawn.metrics().tmAveCharWidth;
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
