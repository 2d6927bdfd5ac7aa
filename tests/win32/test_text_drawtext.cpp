// DrawTextA's rules, computed from our own font's metrics: heights and DT_CALCRECT, line breaks,
// placement and clipping, prefix characters, the two ellipses and the rewritten string.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/win32/object_facts.h"
#include "tests/win32/text_canvas.h"

namespace {

using win32::testing::box;
using win32::testing::our_layer;
using win32::testing::kBackgroundColour;
using win32::testing::make_font;
using win32::testing::TextCanvas;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr uint8_t kCanary = 0xCC;

// A caller's buffer: the text, its NUL, three more zero bytes (count + 4 in all, what DrawTextA
// may write), then canary bytes it must never touch.
struct Buffer {
    std::vector<char> bytes;
    size_t count;
    explicit Buffer(const std::string& s)
        : bytes(s.size() + 4 + 16, char(kCanary)), count(s.size()) {
        std::copy(s.begin(), s.end(), bytes.begin());
        std::fill(bytes.begin() + ptrdiff_t(count), bytes.begin() + ptrdiff_t(count + 4), '\0');
    }
    std::string text() const { return std::string(bytes.data()); }
    bool canary_intact() const {
        for (size_t i = count + 4; i < bytes.size(); ++i)
            if (uint8_t(bytes[i]) != kCanary) return false;
        return true;
    }
};

int32_t draw(TextCanvas& c, const std::string& s, RECT r, UINT flags, RECT* after = nullptr) {
    Buffer b(s);
    const int32_t h = DrawTextA(c.dc, b.bytes.data(), int32_t(b.count), &r, flags);
    if (after) *after = r;
    return h;
}

TEST(DrawText, HeightIsLinesTimesTheCellWithOrWithoutCalcRect) {
    TextCanvas c;
    const int32_t h = c.metrics().tmHeight;
    const int32_t two = c.extent("aaa aaa").cx;
    struct Case {
        const char* text;
        int32_t width;
        UINT flags;
        int32_t lines;
        const char* widest;
    } cases[] = {
        {"aaa aaa aaa", two, DT_WORDBREAK, 2, "aaa aaa"},
        {"aaa aaa aaa", two - 1, DT_WORDBREAK, 3, nullptr},  // its width: see below
        {"aaa aaa aaa", 5, 0, 1, "aaa aaa aaa"},  // without a word break the line is whole
        {"a supercalifragilistic b", 5, DT_WORDBREAK, 3, "supercalifragilistic"},
        {"Line one\r\nLine two", 500, 0, 2, "Line one"},
        {"one\rtwo\nthree", 500, DT_WORDBREAK, 3, "three"},
        {"Line one\r\nLine two", 500, DT_SINGLELINE, 1, nullptr},
        {"Hello", -80, DT_WORDBREAK, 1, "Hello"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const RECT r{10, 10, 10 + k.width, 60};
        RECT measured{};
        const int32_t calc = draw(c, k.text, r, k.flags | DT_NOPREFIX | DT_CALCRECT, &measured);
        RECT kept{};
        EXPECT_EQ(draw(c, k.text, r, k.flags | DT_NOPREFIX, &kept), calc);
        EXPECT_EQ(calc, k.lines * h);
        EXPECT_EQ(box(kept), box(r));
        EXPECT_EQ(measured.left, 10);
        EXPECT_EQ(measured.top, 10);
        EXPECT_EQ(measured.bottom, 10 + calc);
        if (k.widest) {
            EXPECT_EQ(measured.right, 10 + c.extent(k.widest).cx);
        }
    }
    // On one line CR and LF are characters like any other, measured by their own glyphs.
    RECT single{};
    draw(c, "Line one\r\nLine two", RECT{10, 10, 20, 20}, DT_SINGLELINE | DT_CALCRECT, &single);
    EXPECT_EQ(single.right - 10, c.extent("Line one\r\nLine two").cx);
}

TEST(DrawText, UnlessItMeasuresOrDoesNotClipItStopsAfterTheFirstLinePastTheBottom) {
    TextCanvas c;
    const int32_t h = c.metrics().tmHeight;
    const std::string four = "a\nb\nc\nd";
    struct Case {
        int32_t bottom;  // the rectangle's, its top being 20
        int32_t lines;   // drawn and counted without DT_NOCLIP or DT_CALCRECT
    } cases[] = {
        {20 + 2 * h, 3},  // the second line ends on the bottom: the third reaches past it
        {20 + 2 * h - 1, 2}, {20 + h, 2}, {20 + h - 1, 1}, {20, 1},
        {0, 1},  // bottom above top: still one line
        {20 + 4 * h, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bottom);
        const RECT r{0, 20, 100, k.bottom};
        EXPECT_EQ(draw(c, four, r, 0), k.lines * h);
        EXPECT_EQ(draw(c, four, r, DT_WORDBREAK), k.lines * h);
        EXPECT_EQ(draw(c, four, r, DT_NOCLIP), 4 * h);
        RECT measured{};
        EXPECT_EQ(draw(c, four, r, DT_CALCRECT, &measured), 4 * h);
        EXPECT_EQ(measured.bottom, 20 + 4 * h);
    }
}

// An edit control keeps only the lines whose last row lies within the rectangle, its bottom
// row included (always the first), and ends a line with no place to break after the characters
// that fit, at least one, dropping no space.
TEST(DrawText, AnEditControlKeepsWholeLinesAndBreaksLongWords) {
    TextCanvas c;
    const int32_t h = c.metrics().tmHeight;
    const std::string three = "a\nb\nc";
    for (auto [bottom, lines] : {std::pair{2 * h - 1, 2}, {2 * h - 2, 1}, {1, 1}, {3 * h, 3}}) {
        SCOPED_TRACE(bottom);
        EXPECT_EQ(draw(c, three, RECT{0, 0, 100, bottom}, DT_EDITCONTROL), lines * h);
        EXPECT_EQ(draw(c, three, RECT{0, 0, 100, bottom}, DT_EDITCONTROL | DT_NOCLIP), 3 * h);
    }
    RECT measured{};
    const UINT wrap = DT_EDITCONTROL | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX;
    EXPECT_EQ(draw(c, "aaaaa", RECT{0, 0, c.extent("aa").cx, 500}, wrap, &measured), 3 * h);
    EXPECT_EQ(measured.right, c.extent("aa").cx);
    EXPECT_EQ(draw(c, "aaaa aa", RECT{0, 0, c.extent("aa").cx, 500}, wrap), 4 * h);  // " "
    EXPECT_EQ(draw(c, "ab", RECT{0, 0, 1, 500}, wrap, &measured), 2 * h);
    EXPECT_EQ(measured.right, std::max(c.extent("a").cx, c.extent("b").cx));
}

TEST(DrawText, WordBreakingFollowsTheRectanglesWidth) {
    TextCanvas c;
    const int32_t h = c.metrics().tmHeight;
    struct Case {
        const char* text;
        int32_t width;
        int32_t lines;
        const char* widest;
    } cases[] = {
        // A reversed rectangle breaks nothing: the text is measured whole.
        {"aa aa aa", -1, 1, "aa aa aa"},
        {"aa aa aa", -60, 1, "aa aa aa"},
        {"aa\naa", -1, 2, "aa"},
        // One of no width still breaks at every space.
        {"a a", 0, 2, "a"},
        // A paragraph whose last line is too wide leaves the line break after it an empty line.
        {"aa\naa", 1, 3, "aa"},
        {"aa\r\naa", 1, 3, "aa"},
        {"aa aa\naa", 1, 4, "aa"},
        {"aa\n\naa", 1, 4, "aa"},
        {"aa", 1, 1, "aa"},  // at the end of the text there is no break to leave
        {"aa\naa", 500, 2, "aa"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text) + " in " + std::to_string(k.width));
        const RECT r{30, 0, 30 + k.width, 500};
        RECT measured{};
        EXPECT_EQ(draw(c, k.text, r, DT_WORDBREAK | DT_CALCRECT, &measured), k.lines * h);
        EXPECT_EQ(measured.right, 30 + c.extent(k.widest).cx);
        EXPECT_EQ(draw(c, k.text, r, DT_WORDBREAK), k.lines * h);
    }
}

TEST(DrawText, VerticalCentreAndBottomReturnTheOffsetToTheLinesBottom) {
    TextCanvas c;
    const int32_t h = c.metrics().tmHeight;
    // The last two place the line's bottom on the rectangle's top: at the bottom, centred.
    const RECT rects[] = {{10, 10, 90, 60}, {5, 20, 95, 65}, {90, 60, 10, 10}, {0, 0, 30, 7},
                          {10, 40, 90, 40}, {10, 40, 90, 40 - 2 * (h - h / 2)}};
    for (const RECT& r : rects)
        for (UINT where : {UINT(DT_VCENTER), UINT(DT_BOTTOM), UINT(DT_TOP)})
            for (UINT across : {UINT(DT_LEFT), UINT(DT_CENTER), UINT(DT_RIGHT)}) {
                SCOPED_TRACE(box(r) + " " + std::to_string(where | across));
                const UINT flags = DT_NOPREFIX | DT_SINGLELINE | where | across;
                const int32_t top = where == DT_VCENTER ? r.top + (r.bottom - r.top) / 2 - h / 2
                                    : where == DT_BOTTOM ? r.bottom - h
                                                         : r.top;
                const int32_t offset = where == DT_TOP ? h : top + h - r.top;
                const int32_t want = offset == 0 ? 1 : offset;  // 0 would report a failure
                RECT measured{};
                EXPECT_EQ(draw(c, "Line one\r\nLine two", r, flags | DT_CALCRECT, &measured), want);
                EXPECT_EQ(measured.bottom, r.top + offset);
                EXPECT_EQ(draw(c, "Line one\r\nLine two", r, flags), want);
            }
}

// DT_EXTERNALLEADING adds the font's external leading to every line; a single line placed by
// DT_VCENTER or DT_BOTTOM is still placed by its cell, and the offset returned adds the whole
// line.
TEST(DrawText, ExternalLeadingMakesEachLineTaller) {
    TextCanvas c;
    // A face whose external leading is not 0 at this size.
    c.use_font(make_font(-80, "Liberation Sans"));
    const TEXTMETRICA tm = c.metrics();
    if (our_layer()) {
        ASSERT_GT(tm.tmExternalLeading, 0);
    }
    const int32_t h = tm.tmHeight, line = h + tm.tmExternalLeading;
    struct Case {
        const char* text;
        RECT rect;
        UINT flags;
        int32_t want;
    } cases[] = {
        {"a\nb\nc", {0, 0, 300, 100}, DT_CALCRECT, 3 * h},
        {"a\nb\nc", {0, 0, 300, 100}, DT_CALCRECT | DT_EXTERNALLEADING, 3 * line},
        {"a", {0, 0, 300, 100}, DT_SINGLELINE | DT_EXTERNALLEADING, line},
        {"a\nb\nc", {0, 0, 300, 2 * line}, DT_EXTERNALLEADING, 3 * line},
        {"a\nb\nc", {0, 0, 300, 2 * line - 2}, DT_EDITCONTROL | DT_EXTERNALLEADING, line},
        {"a", {0, 0, 300, 101}, DT_SINGLELINE | DT_BOTTOM | DT_EXTERNALLEADING, 101 - h + line},
        {"a", {0, 0, 300, 101}, DT_SINGLELINE | DT_VCENTER | DT_EXTERNALLEADING,
         50 - h / 2 + line},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text) + " " + box(k.rect) + " " + std::to_string(k.flags) +
                     " in lines of " + std::to_string(line));
        EXPECT_EQ(draw(c, k.text, k.rect, k.flags), k.want);
    }
}

TEST(DrawText, LinesSitAtTheirPlaceAndAreClippedUnlessNoClip) {
    struct Case {
        RECT rect;
        UINT flags;
        const char* text;
    } cases[] = {
        {{10, 10, 90, 60}, DT_LEFT, "Hello"},
        {{10, 10, 90, 60}, DT_CENTER, "Hello"},
        {{10, 10, 90, 60}, DT_RIGHT, "Hello"},
        {{10, 10, 90, 60}, DT_LEFT, "The quick brown fox jumps"},
        {{10, 10, 90, 60}, DT_LEFT | DT_NOCLIP, "The quick brown fox jumps"},
        {{10, 10, 90, 60}, DT_CENTER | DT_NOCLIP, "The quick brown fox jumps"},
        {{41, 10, 50, 60}, DT_CENTER | DT_NOCLIP, "Hello"},
        {{41, 10, 51, 60}, DT_CENTER | DT_NOCLIP, "Hello"},
        {{10, 20, 90, 30}, DT_RIGHT, "The quick brown fox jumps"},
        {{90, 60, 10, 10}, DT_LEFT, "Hello"},
        {{90, 60, 10, 10}, DT_LEFT | DT_NOCLIP, "Hello"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(box(k.rect) + " " + std::to_string(k.flags) + " " + k.text);
        TextCanvas c(200, 100);
        SetBkMode(c.dc, OPAQUE);
        SetBkColor(c.dc, kRed);
        SetTextColor(c.dc, kRed);
        const SIZE s = c.extent(k.text);
        const RECT& r = k.rect;
        const int32_t left = (k.flags & DT_CENTER)  ? (r.left + r.right - s.cx) / 2
                             : (k.flags & DT_RIGHT) ? r.right - s.cx
                                                    : r.left;
        RECT want{std::max(left, 0), r.top, std::min<LONG>(left + s.cx, c.width), r.top + s.cy};
        if (!(k.flags & DT_NOCLIP)) {
            want = RECT{std::max(want.left, r.left), std::max(want.top, r.top),
                        std::min(want.right, r.right), std::min(want.bottom, r.bottom)};
            if (want.left >= want.right || want.top >= want.bottom) want = RECT{0, 0, 0, 0};
        }
        EXPECT_EQ(draw(c, k.text, r, k.flags | DT_NOPREFIX | DT_SINGLELINE), s.cy);
        EXPECT_EQ(box(c.ink()), box(want));
    }
}

TEST(DrawText, PrefixCharactersHideUnderlineAndDouble) {
    TextCanvas c;
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {{"&Save", "Save"}, {"&&", "&"}, {"a&&b&c", "a&bc"},
                 // 0x1E is a prefix like '&'; 0x1F hides itself and the byte after it, a line
                 // break too; as the last byte either is shown.
                 {"ab\x1E" "cd", "abcd"}, {"ab\x1E&cd", "ab&cd"}, {"ab\x1E\x1E" "cd", "abcd"},
                 {"ab\x1F" "cd", "abd"}, {"ab\x1F&&cd", "abcd"}, {"a\x1F\nbb", "abb"},
                 {"ab\x1F\x1F" "cd", "abcd"}, {"ab\x1F", "ab\x1F"}, {"ab\x1E", "ab\x1E"},
                 {"\x1F" "a", ""}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        RECT m{};
        draw(c, k.text, RECT{0, 0, 500, 50}, DT_SINGLELINE | DT_CALCRECT, &m);
        EXPECT_EQ(m.right, c.extent(k.shown).cx);
        draw(c, k.text, RECT{0, 0, 500, 50}, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT, &m);
        EXPECT_EQ(m.right, c.extent(k.text).cx);
    }

    // The only difference from the literal text is a line under the last prefixed character.
    TextCanvas with(200, 40), plain(200, 40);
    for (TextCanvas* t : {&with, &plain}) {
        SetBkMode(t->dc, TRANSPARENT);
        SetTextColor(t->dc, kRed);
    }
    draw(with, "&Save && E&xit", RECT{10, 5, 190, 35}, DT_SINGLELINE);
    draw(plain, "Save & Exit", RECT{10, 5, 190, 35}, DT_SINGLELINE | DT_NOPREFIX);
    const int32_t from = 10 + c.extent("Save & E").cx, to = from + c.extent("x").cx;
    const int32_t baseline = 5 + c.metrics().tmAscent;
    int32_t extra = 0;
    for (int32_t y = 0; y < with.rows; ++y)
        for (int32_t x = 0; x < with.width; ++x) {
            if (with.at(x, y) == plain.at(x, y)) continue;
            ++extra;
            EXPECT_EQ(with.at(x, y), kRed);
            EXPECT_GE(x, from);
            EXPECT_LT(x, to);
            EXPECT_GE(y, baseline);
        }
    EXPECT_GE(extra, to - from - 2);
}

// A line broken for its width that 0x1F hid bytes in makes the next line start as many bytes
// early in the text, so they come again.
TEST(DrawText, AfterABrokenLineTheBytes0x1FHidComeAgain) {
    TextCanvas c;
    const int32_t h = c.metrics().tmHeight;
    // The hidden space leaves nowhere to break: one line too wide, and "bb" again below it.
    RECT one{};
    EXPECT_EQ(draw(c, "aaa\x1F bbb", RECT{0, 0, c.extent("aaa").cx, 200},
                   DT_WORDBREAK | DT_CALCRECT, &one),
              2 * h);
    EXPECT_EQ(one.right, c.extent("aaabbb").cx);
    // "aa ", then "b " of "\x1Fbb cccc", then "b " of "b cccc" again, then "cccc".
    const int32_t width = c.extent("aa ").cx;
    ASSERT_LE(c.extent("b ").cx, width);
    ASSERT_GT(c.extent("b cccc").cx, width);
    EXPECT_EQ(draw(c, "aa \x1F" "bb cccc", RECT{0, 0, width, 200}, DT_WORDBREAK | DT_CALCRECT),
              4 * h);
    // A line break ends a line without it; what 0x1F hides after the last one is a line.
    EXPECT_EQ(draw(c, "a\x1F" "bc\nd", RECT{0, 0, 200, 200}, DT_CALCRECT), 2 * h);
    EXPECT_EQ(draw(c, "a\n\x1F" "b", RECT{0, 0, 200, 200}, DT_CALCRECT), 2 * h);
}

// A line too wide ends at the last place it may break within the part that fits (or right
// after it): after spaces, after a hyphen or solidus, before a backslash, never inside a word,
// a number or before a closing or infix mark. It keeps the spaces it breaks after, unless
// centred or right-aligned (then it drops the last one). Without such a place it ends before
// the space that does not fit, dropping that one, or after a word too wide on its own.
TEST(DrawText, ALineBreaksAtTheLastPlaceItMayWithinWhatFits) {
    TextCanvas c;
    const int32_t h = c.metrics().tmHeight;
    struct Case {
        const char* text;
        const char* fits;  // the rectangle's width is this string's extent
        UINT flags;
        std::vector<const char*> lines;
    } cases[] = {
        {"aa aa a", "aa aa", 0, {"aa ", "aa a"}},  // not at the space the fitting part ends on
        {"aa   aa", "aa ", 0, {"aa ", " aa"}},      // one space dropped, the next one kept
        {"aaaa  aa", "aaaa  ", 0, {"aaaa  ", "aa"}},
        {"aaaa  aa", "aaaa  ", DT_RIGHT, {"aaaa ", "aa"}},
        {"aaaa  aa", "aaaa  ", DT_CENTER, {"aaaa ", "aa"}},
        {"aa   aa", "aa ", DT_RIGHT, {"aa ", " aa"}},  // a dropped space was not the line's
        {"aaaa-aaa", "aaaa-a", 0, {"aaaa-", "aaa"}},
        {"aaaa/aaa", "aaaa/a", 0, {"aaaa/", "aaa"}},
        {"1111-aaa", "1111-a", 0, {"1111-", "aaa"}},
        {"aaaa\\aa", "aaaa\\a", 0, {"aaaa", "\\aa"}},
        {"aaaa$aa", "aaaa$a", 0, {"aaaa", "$aa"}},
        {"aaaa}aa", "aaaa}a", 0, {"aaaa}", "aa"}},
        {"aaaa-1111", "aaaa-1", 0, {"aaaa-1111"}},
        {"aaaa.aaaa", "aaaa.a", 0, {"aaaa.aaaa"}},
        {"aaaa)aaaa", "aaaa)a", 0, {"aaaa)aaaa"}},
        {"aaaa .aaa", "aaaa .a", 0, {"aaaa .aaa"}},  // a stop starts no line, spaces or not
        {"aaaa\\aaaa aa", "aa", 0, {"aaaa\\aaaa", "aa"}},  // a long word runs to a space
        // Past ASCII: the euro sign is a prefix, the en dash breaks after, the no-break space
        // holds, the ellipsis breaks after; form feeds part; a control character goes with the
        // one before it, so it parts from a prefix as a second prefix would.
        {"aaaa\x80" "aa", "aaaa\x80" "a", 0, {"aaaa", "\x80" "aa"}},
        {"aaaa\x96" "aa", "aaaa\x96" "a", 0, {"aaaa\x96", "aa"}},
        {"aaaa\xA0" "aa", "aaaa\xA0" "a", 0, {"aaaa\xA0" "aa"}},
        {"aaaa \x85" "aa", "aaaa \x85" "a", 0, {"aaaa \x85", "aa"}},
        {"aa\f\faa", "aa\f", 0, {"aa\f", "\f" "aa"}},
        {"aaaa\x01" "aa", "aaaa\x01" "a", 0, {"aaaa\x01" "aa"}},
        {"aaaa\x80\x01" "aa", "aaaa\x80\x01" "a", 0, {"aaaa\x80", "\x01" "aa"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text) + " " + std::to_string(k.flags));
        const RECT r{30, 0, 30 + c.extent(k.fits).cx, 500};
        int32_t widest = 0;
        for (const char* line : k.lines) widest = std::max<int32_t>(widest, c.extent(line).cx);
        RECT measured{};
        const UINT flags = k.flags | DT_WORDBREAK | DT_NOPREFIX;
        EXPECT_EQ(draw(c, k.text, r, flags | DT_CALCRECT, &measured), int32_t(k.lines.size()) * h);
        EXPECT_EQ(measured.right, 30 + widest);
    }
}

// CR LF and LF CR each end one line; a line break at the very end of the text starts none.
TEST(DrawText, CrAndLfPairEitherWayAndEndNoLineAtTheEnd) {
    TextCanvas c;
    const int32_t h = c.metrics().tmHeight;
    const std::pair<const char*, int32_t> cases[] = {
        {"a\n", 1}, {"a\r\n", 1}, {"a\n\r", 1}, {"\n", 1}, {"a\n\n", 2}, {"a\r\n\r\n", 2},
        {"a\n\rb", 2}, {"a\r\rb", 3}, {"a\n\r\nb", 3}, {"a\r\r\nb", 3},
        {"a\r&\nb", 3},  // a prefix '&' between them keeps CR and LF two breaks
    };
    for (auto [text, lines] : cases) {
        SCOPED_TRACE(text);
        for (UINT flags : {0u, UINT(DT_WORDBREAK)})
            EXPECT_EQ(draw(c, text, RECT{0, 0, 200, 500}, flags | DT_CALCRECT), lines * h);
    }
    // A line broken for its width leaves the break after it to end an empty line, even when
    // nothing but the space it was broken at is left.
    const RECT narrow{0, 0, 1, 500};
    EXPECT_EQ(draw(c, "aaaa \nbb", narrow, DT_WORDBREAK | DT_CALCRECT), 3 * h);
    EXPECT_EQ(draw(c, "aaaa\n", narrow, DT_WORDBREAK | DT_CALCRECT), 2 * h);
}

TEST(DrawText, APrefixCharacterAtTheEndIsShown) {
    TextCanvas c;
    for (auto [text, shown] : {std::pair{"ab&", "ab&"}, {"&Save && E&xit &", "Save & Exit &"},
                               {"&", "&"}}) {
        SCOPED_TRACE(text);
        RECT m{};
        draw(c, text, RECT{0, 0, 500, 50}, DT_SINGLELINE | DT_CALCRECT, &m);
        EXPECT_EQ(m.right, c.extent(shown).cx);
    }
}

// Drawing the prefix character's underline leaves the current position at the underline's last
// pixel, one row below the baseline, clipped to the rectangle with its right and bottom edges
// included; an underline clipped away entirely, or none, leaves the position alone.
TEST(DrawText, ThePrefixUnderlineMovesTheCurrentPosition) {
    TextCanvas c;
    const int32_t from = c.extent("a").cx, last = from + c.extent("b").cx - 1;
    const int32_t y = c.metrics().tmAscent + 1;  // below a line whose top is 0
    const POINT kept{3, 4};
    struct Case {
        RECT rect;
        UINT flags;
        const char* text;
        POINT want;
    } cases[] = {
        {{0, 0, 200, 50}, 0, "a&bc", {last, y}},
        {{7, 9, 200, 50}, 0, "a&bc", {7 + last, 9 + y}},
        {{0, 0, last, 50}, 0, "a&bc", {last, y}},          // the right edge is included
        {{0, 0, last - 1, 50}, 0, "a&bc", {last - 1, y}},  // clipped there
        {{0, 0, from, 50}, 0, "a&bc", {from, y}},
        {{0, 0, from - 1, 50}, 0, "a&bc", kept},           // nothing of it is left
        {{0, 0, from - 1, 50}, DT_NOCLIP, "a&bc", {last, y}},
        {{0, 0, 200, y}, 0, "a&bc", {last, y}},            // so is the bottom edge
        {{0, 0, 200, y - 1}, 0, "a&bc", kept},
        {{0, y + 1, 200, 0}, DT_NOCLIP, "a&bc", {last, 2 * y + 1}},
        {{0, 0, 200, 50}, DT_CALCRECT, "a&bc", kept},
        {{0, 0, 200, 50}, DT_NOPREFIX, "a&bc", kept},
        {{0, 0, 200, 50}, 0, "abc&", kept},
        {{0, 0, 200, 50}, 0, "a&b&&c", {last, y}},
        {{0, 0, 200, 50}, 0, "a\x1E" "bc", {last, y}},
        {{0, 0, 200, 50}, 0, "a&\x1F" "xbc", {last, y}},  // the next character shown
        {{0, 0, 200, 50}, 0, "a\x1F&bc", kept},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(box(k.rect) + " " + std::to_string(k.flags) + " " + k.text);
        MoveToEx(c.dc, kept.x, kept.y, nullptr);
        draw(c, k.text, k.rect, k.flags);
        POINT p{};
        GetCurrentPositionEx(c.dc, &p);
        EXPECT_EQ(p.x, k.want.x);
        EXPECT_EQ(p.y, k.want.y);
    }
    // The underline sits on the line it is in, placed as that line is.
    const int32_t h = c.metrics().tmHeight, width = c.extent("xy").cx;
    MoveToEx(c.dc, kept.x, kept.y, nullptr);
    draw(c, "ab\nx&y", RECT{10, 0, 10 + 2 * width + 1, 50}, DT_CENTER);
    POINT p{};
    GetCurrentPositionEx(c.dc, &p);
    EXPECT_EQ(p.x, (20 + width + 1) / 2 + c.extent("xy").cx - 1);
    EXPECT_EQ(p.y, h + y);
}

// Each line underlines the last of its own characters after a prefix '&'. The end ellipsis
// underlines the last such character it keeps; the path ellipsis the characters it keeps, but
// on a line without a '\\' the underline stays at its index, 3 characters before its own.
TEST(DrawText, EachLineUnderlinesItsOwnLastPrefixedCharacterThatAnEllipsisKeeps) {
    TextCanvas c;
    const int32_t y = c.metrics().tmAscent + 1, h = c.metrics().tmHeight;
    const auto ext = [&](const char* s) { return c.extent(s).cx; };
    const POINT kept{3, 4};
    struct Case {
        const char* text;
        int32_t width;
        UINT flags;
        POINT want;
    } cases[] = {
        // The second line's underline lies below the rectangle: the first one's is what moved.
        {"a&b cd&e", ext("ab c"), DT_WORDBREAK, {ext("ab") - 1, y}},
        {"ab cd&e", ext("ab c"), DT_WORDBREAK, kept},
        {"&aaaa b&bbb", ext("aaaa ..."), DT_END_ELLIPSIS, {ext("a") - 1, y}},
        {"aa&aa b&bbb", ext("aaaa ..."), DT_END_ELLIPSIS, {ext("aaa") - 1, y}},
        {"aaaa b&bbb", ext("aaaa ..."), DT_END_ELLIPSIS, kept},
        {"a&aaa bbbb", ext("aaaa"), DT_PATH_ELLIPSIS, {ext("..") - 1, y}},
        {"aaaa\\bbbbbbbb\\c&c", ext("a...\\cc"), DT_PATH_ELLIPSIS, {ext("a...\\cc") - 1, y}},
        {"a&aaa\\bbbbbbbb\\cc", ext("a...\\cc"), DT_PATH_ELLIPSIS, kept},
        {"aaaa\\bb&bbbbbb\\cc", ext("a...\\cc"), DT_PATH_ELLIPSIS, kept},
        // A prefix in the part left out moves the underline one character on: it is found as
        // if the written text were walked, stepping over as many characters as were left out.
        {"aa&aa\\bbbb&\\cccc", ext("aa...\\cccc"), DT_PATH_ELLIPSIS,
         {ext("aa...\\c") - 1, y}},
        {"aa&aa\\bbb&b\\cccc", ext("aa...\\cccc"), DT_PATH_ELLIPSIS,
         {ext("aa...\\") - 1, y}},
        {"aa&aa\\bb&bb\\cccc", ext("aa...\\cccc"), DT_PATH_ELLIPSIS, kept},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text) + " " + std::to_string(k.flags));
        MoveToEx(c.dc, kept.x, kept.y, nullptr);
        draw(c, k.text, RECT{0, 0, k.width, h}, k.flags);
        POINT p{};
        GetCurrentPositionEx(c.dc, &p);
        EXPECT_EQ(p.x, k.want.x);
        EXPECT_EQ(p.y, k.want.y);
    }
}

constexpr UINT kEndEllipsis = 0x1A020;   // single line, edit control, end ellipsis, rewrite
constexpr UINT kPathEllipsis = 0x16020;  // single line, edit control, path ellipsis, rewrite

TEST(DrawText, EndEllipsisCutsWhereTheHeadAndDotsStillFit) {
    TextCanvas c;
    for (int32_t width : {80, 45, 20, 4, 300}) {
        for (const std::string s : {"The quick brown fox", "Hello", "Line one\r\nLine two"}) {
            SCOPED_TRACE(s + " in " + std::to_string(width));
            Buffer b(s);
            RECT r{10, 10, 10 + width, 40};
            DrawTextA(c.dc, b.bytes.data(), int32_t(b.count), &r, kEndEllipsis | DT_CALCRECT);
            EXPECT_TRUE(b.canary_intact());
            // CR and LF measure as spaces on the one line.
            std::string flat = s;
            for (char& ch : flat)
                if (ch == '\r' || ch == '\n') ch = ' ';
            if (c.extent(flat).cx <= width) {
                EXPECT_EQ(b.text(), s);
                continue;
            }
            const std::string got = b.text();
            ASSERT_GE(got.size(), 3u);
            const std::string head = got.substr(0, got.size() - 3);
            EXPECT_EQ(got.substr(head.size()), "...");
            EXPECT_EQ(s.compare(0, head.size(), head), 0);
            std::string head_flat = flat.substr(0, head.size());
            if (!head.empty()) {
                EXPECT_LE(c.extent(head_flat + "...").cx, width);
            }
            EXPECT_GT(c.extent(flat.substr(0, head.size() + 1) + "...").cx, width);
            EXPECT_EQ(r.right, 10 + c.extent(head_flat + "...").cx);
        }
    }
    // Prefix characters are gone from the rewritten text.
    Buffer b("&Save && E&xit the program");
    RECT r{0, 0, c.extent("Save & Ex...").cx, 20};
    DrawTextA(c.dc, b.bytes.data(), int32_t(b.count), &r, kEndEllipsis);
    EXPECT_EQ(b.text(), "Save & Ex...");
}

TEST(DrawText, OnManyLinesTheEndEllipsisCutsOnlyTheLastShownOne) {
    TextCanvas c;
    const int32_t h = c.metrics().tmHeight;
    const std::string text = "a\nHello world long\nlazy dog today";
    const int32_t width = c.extent("lazy...").cx;
    // The longest head of `line` that fits before "...".
    auto cut = [&](const std::string& line) {
        size_t n = 0;
        while (n < line.size() && c.extent(line.substr(0, n + 1) + "...").cx <= width) ++n;
        return line.substr(0, n) + "...";
    };
    struct Case {
        int32_t bottom;
        std::string rewritten;
    } cases[] = {
        {h - 1, "a..."},                       // lines were left out after the only one shown
        {2 * h - 1, cut("Hello world long")},  // the last one shown is too wide
        {500, cut("lazy dog today")},          // the second, too wide but not last, stays whole
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bottom);
        Buffer b(text);
        RECT r{0, 0, width, k.bottom};
        DrawTextA(c.dc, b.bytes.data(), int32_t(b.count), &r, DT_END_ELLIPSIS | DT_MODIFYSTRING);
        EXPECT_EQ(b.text(), k.rewritten);
    }
    // A reversed rectangle shortens nothing for its width, but still ends a cut-off last line.
    Buffer whole("Hello world");
    RECT r{0, 0, -1, 500};
    DrawTextA(c.dc, whole.bytes.data(), int32_t(whole.count), &r,
              DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT);
    EXPECT_EQ(whole.text(), "Hello world");
    EXPECT_EQ(r.right, c.extent("Hello world").cx);
    Buffer cut_off("a\nb");
    r = RECT{5, 0, 4, h - 1};
    DrawTextA(c.dc, cut_off.bytes.data(), int32_t(cut_off.count), &r,
              DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_EQ(cut_off.text(), "...");
}

// A line break ending the text is text left after the last line; the empty line it ends after
// a line broken for its width takes no ellipsis, the broken line does.
TEST(DrawText, TheEndEllipsisCountsALineBreakEndingTheTextAsTextLeft) {
    TextCanvas c;
    const int32_t h = c.metrics().tmHeight, width = c.extent("a...").cx;
    struct Case {
        const char* text;
        int32_t bottom;
        UINT flags;
        const char* rewritten;
    } cases[] = {
        {"a\r", h - 1, 0, "a..."},
        {"a\r\n", h - 1, 0, "a..."},
        {"a\r", 500, 0, "a\r"},
        {"a\r", h - 1, DT_NOCLIP, "a\r"},
        {"aaaa\n", 500, DT_WORDBREAK, "a..."},
        {"aaaa\n", 500, DT_WORDBREAK | DT_CALCRECT, "a..."},
        {"aaaa\nb", 500, DT_WORDBREAK, "aaaa\nb"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text) + " " + std::to_string(k.flags));
        Buffer b(k.text);
        RECT r{0, 0, width, k.bottom};
        DrawTextA(c.dc, b.bytes.data(), int32_t(b.count), &r,
                  k.flags | DT_END_ELLIPSIS | DT_MODIFYSTRING);
        EXPECT_EQ(b.text(), k.rewritten);
    }
}

TEST(DrawText, ThePathEllipsisRewritesTheBufferForEachLineItShortens) {
    TextCanvas c;
    // Two lines too wide, without a '\': each is written over the buffer's head in turn.
    Buffer b("a\nHello world long\nHello world");
    RECT r{0, 0, c.extent("Hello").cx, 500};
    DrawTextA(c.dc, b.bytes.data(), int32_t(b.count), &r, DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
    const char kWant[] = "...Hello world\0long\0ello world";  // and the array's own NUL
    const std::string want(kWant, sizeof kWant);
    EXPECT_EQ(std::string(b.bytes.data(), want.size()), want);
    EXPECT_TRUE(b.canary_intact());
}

// The word ellipsis cuts every line too wide as the end ellipsis cuts one, and leaves the lines
// that fit alone; each line it shortens is written over the buffer's head in turn.
TEST(DrawText, TheWordEllipsisCutsEachLineTooWideLikeTheEndEllipsis) {
    TextCanvas c;
    const std::vector<std::string> lines = {"aaaa bbbb cccc", "dd", "eeeeeeee ff"};
    const int32_t width = c.extent("aaaa bb").cx;
    std::vector<std::string> cut;
    int32_t widest = 0;
    for (const std::string& line : lines) {
        Buffer b(line);
        RECT r{0, 0, width, 500};
        DrawTextA(c.dc, b.bytes.data(), int32_t(b.count), &r,
                  DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT);
        cut.push_back(b.text());
        widest = std::max<int32_t>(widest, r.right);
    }
    ASSERT_EQ(cut[1], "dd");
    ASSERT_NE(cut[2], lines[2]);
    Buffer b(lines[0] + "\n" + lines[1] + "\n" + lines[2]);
    RECT r{0, 0, width, 500};
    const int32_t h = DrawTextA(c.dc, b.bytes.data(), int32_t(b.count), &r,
                                DT_WORD_ELLIPSIS | DT_MODIFYSTRING | DT_CALCRECT);
    EXPECT_EQ(h, 3 * c.metrics().tmHeight);
    EXPECT_EQ(r.right, widest);
    EXPECT_EQ(b.text(), cut[2]);
    EXPECT_TRUE(b.canary_intact());

    // An edit control breaks no word for it: the line ends after the word, which it shortens.
    const RECT thin{0, 0, c.extent("aa").cx, 500};
    EXPECT_GT(draw(c, "aaaa bb", thin, DT_EDITCONTROL | DT_WORDBREAK | DT_CALCRECT),
              2 * c.metrics().tmHeight);
    EXPECT_EQ(draw(c, "aaaa bb", thin,
                   DT_EDITCONTROL | DT_WORDBREAK | DT_WORD_ELLIPSIS | DT_CALCRECT),
              2 * c.metrics().tmHeight);

    // Lines left out take no "..." from it, but do with the end ellipsis besides.
    const RECT low{0, 0, 300, c.metrics().tmHeight - 1};
    for (const UINT end : {0u, UINT(DT_END_ELLIPSIS)}) {
        Buffer two("aa\nbb");
        RECT r2 = low;
        DrawTextA(c.dc, two.bytes.data(), int32_t(two.count), &r2,
                  DT_WORD_ELLIPSIS | DT_MODIFYSTRING | end);
        EXPECT_EQ(two.text(), end ? "aa..." : "aa\nbb");
    }
}

TEST(DrawText, PathEllipsisKeepsTheLastSegment) {
    TextCanvas c;
    const std::string path = "C:\\Program Files\\Some Folder\\file.txt";
    for (int32_t width : {80, 150, 30}) {
        SCOPED_TRACE(width);
        Buffer b(path);
        RECT r{10, 10, 10 + width, 40};
        DrawTextA(c.dc, b.bytes.data(), int32_t(b.count), &r, kPathEllipsis);
        const std::string got = b.text();
        const std::string tail = "...\\file.txt";
        ASSERT_GE(got.size(), tail.size());
        EXPECT_EQ(got.substr(got.size() - tail.size()), tail);
        const std::string head = got.substr(0, got.size() - tail.size());
        EXPECT_EQ(path.compare(0, head.size(), head), 0);
        if (!head.empty()) {
            EXPECT_LE(c.extent(got).cx, width);
        }
        EXPECT_GT(c.extent(path.substr(0, head.size() + 1) + tail).cx, width);
        EXPECT_TRUE(b.canary_intact());
    }
    // Without a '\' the dots go in front and nothing is cut.
    Buffer b("The quick brown fox jumps over");
    RECT r{10, 10, 90, 60};
    DrawTextA(c.dc, b.bytes.data(), int32_t(b.count), &r, kPathEllipsis | DT_CALCRECT);
    EXPECT_EQ(b.text(), "...The quick brown fox jumps over");
    EXPECT_EQ(r.right, 10 + c.extent(b.text()).cx);
    EXPECT_TRUE(b.canary_intact());
}

TEST(DrawText, RewritingNeverGoesPastCountPlusFour) {
    TextCanvas c(60, 30);
    std::mt19937 random(7);
    const char alphabet[] = "ab &\\.\r\nW";
    for (int i = 0; i < 3000; ++i) {
        std::string s(random() % 24, ' ');
        for (char& ch : s) ch = alphabet[random() % (sizeof alphabet - 1)];
        const UINT flags = (random() % 2 ? kEndEllipsis : kPathEllipsis) |
                           (random() % 2 ? DT_CALCRECT : 0) | (random() % 2 ? DT_NOPREFIX : 0);
        Buffer b(s);
        const int32_t width = int32_t(random() % 120) - 10;
        RECT r{5, 5, 5 + width, 25};
        DrawTextA(c.dc, b.bytes.data(), int32_t(b.count), &r, flags);
        ASSERT_TRUE(b.canary_intact()) << s << " flags " << flags << " width " << width;
        ASSERT_LE(b.text().size(), b.count + 3);
    }
    EXPECT_TRUE(c.padding_intact());
}

TEST(DrawText, AnyInputIsSafe) {
    TextCanvas c(64, 32);
    RECT r{10, 10, 90, 60};
    Buffer empty("");
    EXPECT_EQ(DrawTextA(c.dc, empty.bytes.data(), 0, &r, DT_CALCRECT | DT_WORDBREAK), 0);
    EXPECT_EQ(box(r), box(RECT{10, 10, 90, 60}));
    char hello[] = "Hello";
    const int32_t h = c.metrics().tmHeight;
    EXPECT_EQ(DrawTextA(c.dc, hello, -1, &r, DT_SINGLELINE), h);
    EXPECT_EQ(DrawTextA(nullptr, hello, 5, &r, 0), 0);

    std::string big;
    for (int i = 0; i < 100000; ++i) big += i % 7 == 0 ? ' ' : char(32 + i % 200);
    for (UINT flags : {UINT(DT_WORDBREAK), UINT(DT_NOPREFIX), kEndEllipsis, kPathEllipsis,
                       UINT(DT_WORDBREAK | DT_NOCLIP | DT_CENTER)}) {
        SCOPED_TRACE(flags);
        Buffer b(big);
        RECT area{0, 0, 64, 32};
        EXPECT_GT(DrawTextA(c.dc, b.bytes.data(), int32_t(b.count), &area, flags), 0);
        EXPECT_TRUE(b.canary_intact());
    }
    std::string every;
    for (int i = 1; i < 256; ++i) every += char(i);
    for (RECT odd : {RECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                     RECT{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}, RECT{-5, -5, 3, 3}}) {
        Buffer b(every);
        DrawTextA(c.dc, b.bytes.data(), int32_t(b.count), &odd,
                  DT_WORDBREAK | DT_CENTER | DT_VCENTER);
        Buffer d(every);
        DrawTextA(c.dc, d.bytes.data(), int32_t(d.count), &odd,
                  DT_SINGLELINE | DT_BOTTOM | DT_RIGHT);
    }
    EXPECT_TRUE(c.padding_intact());
}

}  // namespace
