// WriteText: the overlay's readout, the context set-up and the font table, both paths with their
// tables, the passes and colours of every effect checked against the same passes made directly
// through the platform calls, the documented edge cases, and huge depths in bounded time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "colour/colour.h"
#include "surface/twin.h"
#include "tests/surface/writetext_fixture.h"
#include "tests/win32/object_facts.h"

namespace {

using namespace surface_test;

// The colour of a surface nothing has been drawn on. Tests that compare the whole colour set
// include it, and a set holding it alone means that no pixel was touched.
constexpr COLORREF kGrey = RGB(kBackground, kBackground, kBackground);

// ---- the documented passes, made directly through the platform calls ----

struct Pass {
    COLORREF colour;
    bool has_colour;
    // Held in 64 bits so that adding an offset to a 32-bit coordinate cannot overflow before
    // clamp32 brings the sum back into range.
    int64_t dx, dy;
    bool result = true;  // its DrawTextA value becomes the result
};

// Returns the passes in drawing order, farthest first, so later ones cover earlier ones and the
// face comes last. Effects outside 0 to 8 give an empty list, which includes the measuring effect
// -1.
std::vector<Pass> documented_passes(const Args& a) {
    const COLORREF c1 = colour::ColorOf(a.R1, a.G1, a.B1), c2 = colour::ColorOf(a.R2, a.G2, a.B2);
    std::vector<Pass> p;
    switch (a.Effect) {
        case 0: p = {{c1, true, 0, 0}}; break;
        case 1: p = {{c2, true, 1, 1}, {c1, true, 0, 0}}; break;
        case 2: p = {{c2, true, -1, -1}, {c2, true, 1, 1}, {c1, true, 0, 0}}; break;
        case 3: p = {{c2, true, -1, -1}, {c2, true, 2, 2}, {c1, true, 0, 0}}; break;
        // Effects 5 and 6 draw this one pass in colour 2 and then go on to the layers below. Its
        // DrawTextA value is not kept, so with a negative Depth, where no layers follow, the
        // rectangle path returns 0.
        case 5:
        case 6: p = {{c2, true, -1, -1, false}}; break;
        default: break;
    }
    if (a.Effect < 4 || a.Effect > 8 || a.Depth < 0) return p;
    // Widened before the addition, because INT32_MAX + 1 does not fit in 32 bits.
    const int64_t layers = int64_t(a.Depth) + 1;
    const int64_t one[3] = {a.R1, a.G1, a.B1}, two[3] = {a.R2, a.G2, a.B2};
    int64_t g[3] = {one[0], one[1], one[2]}, step[3];
    // Integer division truncates toward zero: from 0 to 255 over two layers the step is -255 / 2 =
    // -127.
    for (int i = 0; i < 3; ++i) step[i] = (one[i] - two[i]) / layers;
    // Counts down to 0, so the last layer sits at the text's own position. The step is added
    // before a layer is drawn, so even the farthest layer is one step away from colour 1.
    for (int64_t n = a.Depth; n >= 0; --n) {
        for (int i = 0; i < 3; ++i) g[i] += step[i];
        // The running value may leave the range of a byte or of 32 bits. The cast keeps its low 32
        // bits and ColorOf brings it down to a channel, so 300 becomes 44.
        const COLORREF c = colour::ColorOf(int32_t(g[0]), int32_t(g[1]), int32_t(g[2]));
        std::vector<std::pair<int64_t, int64_t>> at;
        switch (a.Effect) {
            case 4: at = {{0, n}}; break;
            case 5: at = {{n, n}}; break;
            case 6: at = {{-n, n}}; break;
            case 7: at = {{-n, n}, {0, n}}; break;
            // At n = 0 all eight offsets coincide, so the nearest layer is drawn eight times in
            // the same place.
            case 8: at = {{0, -n}, {0, n}, {-n, 0}, {n, 0}, {-n, -n}, {-n, n}, {n, n}, {n, -n}}; break;
        }
        for (auto [dx, dy] : at) p.push_back({c, true, dx, dy});
    }
    return p;
}

// Saturates instead of wrapping, so a very deep layer lands far off the surface and does not come
// back on the opposite side.
int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The same call made pass by pass: the set-up, then each pass with its colour and offset.
// `flags` and `alignment` are the values of the tables for the call's Align.
int32_t direct(TWin& w, const std::string& text, const Args& a, UINT flags, int32_t alignment) {
    SetBkMode(w.MemDC, TRANSPARENT);
    // Zero leaves the DC's spacing as it is; it does not reset it.
    if (a.CharExtra != 0) SetTextCharacterExtra(w.MemDC, a.CharExtra);
    // A negative style keeps the font already selected.
    if (a.FontStyle >= 0) {
        // italic, underline, strikeout, quality
        const DWORD rows[10][4] = {{0, 0, 0, 6}, {1, 0, 0, 6}, {0, 1, 0, 6}, {1, 1, 0, 6},
                                   {0, 1, 1, 6}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0},
                                   {1, 1, 0, 0}, {0, 1, 1, 0}};
        // Styles from 10 upward use row 0.
        const DWORD* row = rows[a.FontStyle >= 10 ? 0 : a.FontStyle];
        // Multiplied in double precision: 0.7f is slightly below 0.7, so the product is 6.99...
        // and truncates to 6. In single precision it could round up to 7.
        const int32_t esc = int32_t(std::trunc(double(a.Angle) * 10.0));
        const std::string face = a.FaceName.empty() ? "Lucida Console" : a.FaceName;
        // The old font can be deleted because SelectObject has already taken it out of the DC.
        // Deleting a stock font does nothing.
        DeleteObject(SelectObject(
            w.MemDC, CreateFontA(a.FontHeight, a.FontWidth, esc, esc, a.Weight, row[0], row[1],
                                 row[2], 1, 0, 0, row[3], 0, face.c_str())));
    }
    // Only the exact value -1 selects the rectangle path; other negative X values are ordinary
    // coordinates.
    const bool rect_path = a.X == -1;
    RECT rect{a.Left, a.Top, a.Right, a.Bottom};
    // A negative Left replaces the whole rectangle, not just its left edge. biHeight is negative
    // for a top-down bitmap, so it is negated to get the bottom.
    if (rect_path && a.Left < 0) rect = RECT{0, 0, w.BitmapInfo.biWidth, -w.BitmapInfo.biHeight};
    // A negative alignment stands for leaving the DC's setting alone. The rectangle path never
    // sets it.
    if (!rect_path && alignment >= 0) SetTextAlign(w.MemDC, UINT(alignment));
    std::vector<char> copy(text.begin(), text.end());
    // Some flags let DrawTextA write a longer, shortened-with-dots string back into the buffer. It
    // may add up to four characters, and the fifth byte keeps a terminator after them.
    copy.resize(text.size() + 5, '\0');
    int32_t result = 0;
    for (const Pass& p : documented_passes(a)) {
        if (p.has_colour) SetTextColor(w.MemDC, p.colour);
        if (rect_path) {
            // A fresh rectangle for each pass, always offset from the original, so passes do not
            // accumulate shifts or any change DrawTextA makes to its argument.
            RECT r{clamp32(rect.left + p.dx), clamp32(rect.top + p.dy), clamp32(rect.right + p.dx),
                   clamp32(rect.bottom + p.dy)};
            const int32_t h =
                DrawTextA(w.MemDC, copy.data(), int32_t(std::strlen(copy.data())), &r, flags);
            // Each pass overwrites the result, so the height returned is that of the last pass.
            result = p.result ? h : 0;
        } else {
            // Only the text moves from pass to pass; the clipping rectangle stays where it is.
            // Without ETO_CLIPPED the rectangle has no effect.
            ExtTextOutA(w.MemDC, clamp32(a.X + p.dx), clamp32(a.Y + p.dy),
                        a.Left >= 0 ? ETO_CLIPPED : 0, &rect, copy.data(),
                        UINT(std::strlen(copy.data())), nullptr);
        }
    }
    // Effect -1 has no passes, so the loop above did nothing. DT_CALCRECT makes DrawTextA compute
    // the height without drawing.
    if (rect_path && a.Effect == -1) {
        RECT r = rect;
        result = DrawTextA(w.MemDC, copy.data(), int32_t(std::strlen(copy.data())), &r,
                           flags | DT_CALCRECT);
    }
    // The point path returns 0 whatever it drew.
    return rect_path ? result : 0;
}

// WriteText and the direct passes leave the same pixels, result, colour and position.
void same_as_direct(const std::string& text, const Args& a, UINT flags, int32_t alignment,
                    int32_t width = 150, int32_t height = 150) {
    Surface got(width, height), want(width, height);
    // With TA_UPDATECP set, ExtTextOutA starts at the current position instead of X and Y, and
    // then moves it. Both surfaces start from the same point away from the origin, so a wrong
    // start or a wrong advance shows up.
    for (Surface* s : {&got, &want}) MoveToEx(s->w.MemDC, 40, 60, nullptr);
    const int32_t result = write(got.w, text, a);
    EXPECT_EQ(result, direct(want.w, text, a, flags, alignment));
    EXPECT_TRUE(got.bytes() == want.bytes());
    EXPECT_EQ(GetTextColor(got.w.MemDC), GetTextColor(want.w.MemDC));
    EXPECT_EQ(got.position().x, want.position().x);
    EXPECT_EQ(got.position().y, want.position().y);
    EXPECT_EQ(GetTextAlign(got.w.MemDC), GetTextAlign(want.w.MemDC));
}

TEST(WriteText, TheReadoutDrawsTwoGreenLayersInTheInitialFont) {
    Surface s;
    EXPECT_EQ(write(s.w, "r12 g34 b56", Args{}), 0);
    // An exact match: besides the background there are only the two layer colours, with no blended
    // edge pixels.
    EXPECT_EQ(s.colours(), (std::set<COLORREF>{kGrey, RGB(0, 96, 0), RGB(0, 128, 0)}));
    EXPECT_EQ(GetBkMode(s.w.MemDC), TRANSPARENT);
    EXPECT_EQ(GetTextCharacterExtra(s.w.MemDC), -1);
    EXPECT_EQ(GetTextColor(s.w.MemDC), RGB(0, 128, 0));
    EXPECT_EQ(GetTextAlign(s.w.MemDC), UINT(TA_LEFT | TA_TOP));
    EXPECT_EQ(GetCurrentObject(s.w.MemDC, OBJ_FONT), GetStockObject(SYSTEM_FONT));

    Surface want;
    SetBkMode(want.w.MemDC, TRANSPARENT);
    SetTextCharacterExtra(want.w.MemDC, -1);
    SetTextColor(want.w.MemDC, RGB(0, 96, 0));
    // The far layer goes first, one pixel lower, so the face drawn next covers it where they
    // overlap.
    ExtTextOutA(want.w.MemDC, 30, 131, 0, nullptr, "r12 g34 b56", 11, nullptr);
    SetTextColor(want.w.MemDC, RGB(0, 128, 0));
    ExtTextOutA(want.w.MemDC, 30, 130, 0, nullptr, "r12 g34 b56", 11, nullptr);
    EXPECT_TRUE(s.bytes() == want.bytes());

    // On the rectangle path the same call lands in the top-left corner and returns the height.
    Surface r;
    Args rect;
    rect.X = -1;
    TEXTMETRICA tm{};
    GetTextMetricsA(r.w.MemDC, &tm);
    // One line of text, so the height returned is exactly one line of the current font.
    EXPECT_EQ(write(r.w, "r12 g34 b56", rect), tm.tmHeight);
    same_as_direct("r12 g34 b56", rect, 0x810, -1);
}

TEST(WriteText, EveryEffectDrawsItsPassesOnBothPaths) {
    // Starts at -1 to include measuring. The depths give no layers, one layer and three layers.
    for (int32_t effect = -1; effect <= 8; ++effect)
        for (int32_t depth : {-1, 0, 2})
            for (bool rect_path : {false, true}) {
                SCOPED_TRACE("effect " + std::to_string(effect) + " depth " +
                             std::to_string(depth) + (rect_path ? " rect" : " point"));
                Args a;
                a.Effect = effect;
                a.Depth = depth;
                // The last value lies above 255, so the out-of-range channel handling is compared
                // as well.
                a.R1 = 200, a.G1 = 100, a.B1 = 50, a.R2 = 10, a.G2 = 20, a.B2 = 300;
                a.CharExtra = 1;
                if (rect_path) {
                    a.X = -1;
                    a.Left = 20, a.Top = 30, a.Right = 130, a.Bottom = 120;
                    a.Align = 0;
                    // 0x811 is the flags table's entry for Align 0.
                    same_as_direct("Shadow & depth of it all", a, 0x811, -1);
                } else {
                    a.X = 20, a.Y = 40;
                    same_as_direct("Shadow & depth", a, 0, -1);
                }
            }
}

TEST(WriteText, GradientStepsTruncateAndTheRunningColourWraps) {
    // The arithmetic for each row: 200 to 0 over two layers steps by 100, giving 300 and 400,
    // which wrap to 44 and 144. 0 to 255 steps by -127, giving -127 and -254, which wrap to 129
    // and 2. 90 to 30 in one layer gives 150, and 263 to 7 gives 519, which wraps to 7.
    struct Case {
        int32_t c1, c2, depth;
        std::vector<COLORREF> layers;  // farthest first
    } cases[] = {
        {200, 0, 1, {RGB(44, 44, 44), RGB(144, 144, 144)}},
        {0, 255, 1, {RGB(129, 129, 129), RGB(2, 2, 2)}},
        {90, 90, 0, {RGB(90, 90, 90)}},
        {90, 30, 0, {RGB(150, 150, 150)}},
        {256 + 7, 7, 0, {RGB(7, 7, 7)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.c1) + " " + std::to_string(k.c2));
        Surface s;
        Args a;
        a.Depth = k.depth;
        a.R1 = a.G1 = a.B1 = k.c1;
        a.R2 = a.G2 = a.B2 = k.c2;
        write(s.w, "Wide W", a);
        std::set<COLORREF> want{kGrey};
        want.insert(k.layers.begin(), k.layers.end());
        EXPECT_EQ(s.colours(), want);
        // The nearest layer is drawn last, and its colour stays set in the DC.
        EXPECT_EQ(GetTextColor(s.w.MemDC), k.layers.back());
    }
    // The channel difference overflows 32 bits: the step is taken in full precision.
    Args wide;
    // With Depth 0 there is a single layer, so the whole difference is one step: green becomes 3 +
    // (3 - 1) = 5 and blue stays 0.
    wide.Depth = 0;
    wide.R1 = INT32_MAX, wide.R2 = INT32_MIN, wide.G1 = 3, wide.G2 = 1, wide.B1 = wide.B2 = 0;
    Surface s;
    write(s.w, "x", wide);
    // The sum is 2^32 + 2^31 - 2, which needs 64 bits. The expectation below keeps its low 32
    // bits, 2^31 - 2.
    const int64_t red = int64_t(INT32_MAX) + (int64_t(INT32_MAX) - INT32_MIN);
    EXPECT_EQ(GetTextColor(s.w.MemDC), colour::ColorOf(int32_t(uint32_t(uint64_t(red))), 5, 0));
}

TEST(WriteText, RectanglePathFollowsTheFlagsTable) {
    const UINT table[] = {0x16020, 0x1A020, 0x810, 0x811, 0x810, 0x812, 0x910, 0x911, 0x910,
                          0x912,   0x800,   0x800, 0x800, 0x825, 0x821, 0x829, 0x824, 0x820,
                          0x828,   0x826,   0x822, 0x82A, 0x800, 0x925, 0x921, 0x929, 0x924,
                          0x920,   0x928,   0x926, 0x922, 0x92A};
    // The table covers -3 to 28 at index align + 3. The loop runs three values past each end to
    // check that those fall back to 0x800.
    for (int32_t align = -6; align <= 31; ++align) {
        SCOPED_TRACE(align);
        const UINT flags = align < -3 || align > 28 ? 0x800 : table[align + 3];
        Args a;
        a.X = -1;
        a.Effect = 1;
        a.Align = align;
        a.Left = 10, a.Top = 20, a.Right = 120, a.Bottom = 90;
        a.R1 = 255, a.G2 = 255;
        // The ampersand, the line break and the overlong second line make differences in prefix,
        // single-line and wrapping flags visible in the pixels.
        same_as_direct("Line & one\r\nand a second line that wraps", a, flags, -1);
    }
}

TEST(WriteText, PointPathFollowsTheAlignmentTable) {
    // Entries for Align 0 to 8. Larger values act like 31, and negative ones leave the DC's
    // alignment alone.
    const int32_t table[] = {31, 7, 15, 25, 1, 9, 27, 3, 11};
    for (int32_t align = -3; align <= 12; ++align) {
        SCOPED_TRACE(align);
        Args a;
        a.Effect = 2;
        a.Align = align;
        a.X = 10, a.Y = 20;
        same_as_direct("Ab", a, 0, align < 0 ? -1 : align >= 9 ? 31 : table[align]);
        Surface s;
        write(s.w, "Ab", a);
        // Checks the value itself on a fresh surface, where a negative Align leaves the initial 0,
        // which is TA_LEFT | TA_TOP.
        EXPECT_EQ(GetTextAlign(s.w.MemDC), UINT(align < 0 ? 0 : align >= 9 ? 31 : table[align]));
    }
}

TEST(WriteText, ContextSetUpAndTheFontTable) {
    // The last two rows, styles 10 and 12, lie past the end of the font table and must behave like
    // style 0.
    struct Style {
        int32_t style;
        BYTE italic, underline, strikeout;
        bool aliased;
    } styles[] = {{0, 0, 0, 0, false}, {1, 1, 0, 0, false}, {2, 0, 1, 0, false},
                  {3, 1, 1, 0, false}, {4, 0, 1, 1, false}, {5, 0, 0, 0, true},
                  {6, 1, 0, 0, true},  {7, 0, 1, 0, true},  {8, 1, 1, 0, true},
                  {9, 0, 1, 1, true},  {10, 0, 0, 0, false}, {12, 0, 0, 0, false}};
    for (const Style& k : styles) {
        SCOPED_TRACE(k.style);
        Surface s;
        Args a;
        a.Effect = 0;
        a.FontStyle = k.style;
        a.FontHeight = -16;
        a.R1 = a.G1 = a.B1 = 255;
        write(s.w, "Quality", a);
        TEXTMETRICA tm{};
        GetTextMetricsA(s.w.MemDC, &tm);
        // Any non-zero value means yes.
        EXPECT_EQ(tm.tmItalic != 0, k.italic != 0);
        EXPECT_EQ(tm.tmUnderlined != 0, k.underline != 0);
        EXPECT_EQ(tm.tmStruckOut != 0, k.strikeout != 0);
        const auto font = win32::testing::font_facts(GetCurrentObject(s.w.MemDC, OBJ_FONT));
        ASSERT_TRUE(font);
        EXPECT_EQ(font->face, "Lucida Console");  // for the empty face
        // The aliased styles ask for the default quality, the others for natural ClearType.
        EXPECT_EQ(font->quality, k.aliased ? DEFAULT_QUALITY : CLEARTYPE_NATURAL_QUALITY);
    }

    // Later calls inherit what earlier ones set: spacing, font and alignment.
    Surface s;
    Args a;
    a.CharExtra = 3;
    a.FontStyle = 5;
    // Entry 7 of the alignment table is 3, the value the second call is expected to inherit.
    a.Align = 7;
    write(s.w, "x", a);
    const HGDIOBJ font = GetCurrentObject(s.w.MemDC, OBJ_FONT);
    EXPECT_NE(font, GetStockObject(SYSTEM_FONT));
    // These three values each mean "leave as it is", so whatever the DC holds after the next call
    // comes from the first one.
    a.CharExtra = 0;
    a.FontStyle = -1;
    a.Align = -1;
    a.Effect = 99;  // draws nothing; the set-up is made all the same
    // Background mode is not inherited: it is set to OPAQUE here so that TRANSPARENT afterwards
    // can only come from the second call.
    SetBkMode(s.w.MemDC, OPAQUE);
    write(s.w, "x", a);
    EXPECT_EQ(GetTextCharacterExtra(s.w.MemDC), 3);
    EXPECT_EQ(GetCurrentObject(s.w.MemDC, OBJ_FONT), font);
    EXPECT_EQ(GetTextAlign(s.w.MemDC), 3u);
    EXPECT_EQ(GetBkMode(s.w.MemDC), TRANSPARENT);
    // The first call leaves no pixels either: alignment 3 is TA_RIGHT with TA_UPDATECP, so its
    // text ends at the current position, which starts at the left edge.
    EXPECT_EQ(s.colours(), (std::set<COLORREF>{kGrey}));
    // A new font replaces and deletes the previous one.
    const auto objects = win32::testing::live_objects();
    a.FontStyle = 0;
    write(s.w, "x", a);
    // One font made and one deleted leave the count unchanged.
    EXPECT_TRUE(win32::testing::objects_changed_by(objects, 0));
}

// The font that a call with this angle and face makes renders like one made with these
// values directly.
void font_as(float angle, const char* face, int32_t escapement, const char* direct_face) {
    // A long row of wide letters, so that a small difference in escapement moves the far glyphs
    // visibly.
    const std::string text(40, 'W');
    Surface got(1200, 300), want(1200, 300);
    Args a;
    a.Effect = 0;
    a.X = 10, a.Y = 250;
    // Style 5 has no italic, underline or strikeout and asks for quality 0, matching the zeros in
    // the direct CreateFontA call below.
    a.FontStyle = 5;
    a.FontHeight = -20;
    a.Angle = angle;
    a.FaceName = face;
    a.R1 = 255, a.G1 = 0;
    write(got.w, text, a);
    SetBkMode(want.w.MemDC, TRANSPARENT);
    // The spacing a call with default arguments sets, as the readout test shows. Without it the
    // glyphs would be spaced differently on the two surfaces.
    SetTextCharacterExtra(want.w.MemDC, -1);
    DeleteObject(SelectObject(want.w.MemDC, CreateFontA(-20, 0, escapement, escapement, 0, 0, 0, 0,
                                                        1, 0, 0, 0, 0, direct_face)));
    SetTextColor(want.w.MemDC, RGB(255, 0, 0));
    ExtTextOutA(want.w.MemDC, 10, 250, 0, nullptr, text.data(), UINT(text.size()), nullptr);
    EXPECT_TRUE(got.bytes() == want.bytes());
}

TEST(WriteText, EscapementIsTheAngleTimesTenTruncated) {
    // -12.35 times ten is -123.5 and truncates toward zero to -123, not down to -124; -0.05 gives
    // 0. A product beyond 32 bits saturates at INT32_MAX.
    struct Case {
        float angle;
        int32_t escapement;
    } cases[] = {{0.7f, 6}, {45.0f, 450}, {-12.35f, -123}, {1e30f, INT32_MAX}, {-0.05f, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angle);
        font_as(k.angle, "Arial", k.escapement, "Arial");
    }
    font_as(0.0f, "", 0, "Lucida Console");
}

TEST(WriteText, RectangleAndClippingEdgeCases) {
    Args whole;
    whole.X = -1;
    // Only Left is negative, yet the other three sides must be ignored too.
    whole.Left = -1, whole.Top = 10, whole.Right = 20, whole.Bottom = 30;
    whole.Effect = 0;
    whole.R1 = 255;
    same_as_direct("Across the whole surface it goes", whole, 0x810, -1);

    // A negative Left on the point path means no clipping, whatever the rest says.
    Surface unclipped, clipped;
    Args point;
    point.Effect = 0;
    point.X = 10, point.Y = 10;
    point.Left = -5, point.Top = 10, point.Right = 30, point.Bottom = 20;
    point.R1 = 255;
    write(unclipped.w, "Clipping", point);
    // Left 0 turns clipping on with the other sides unchanged, so the text starting at (10, 10) is
    // cut at x = 30 and y = 20.
    point.Left = 0;
    write(clipped.w, "Clipping", point);
    // Guards the comparison below, which would say little if the unclipped call had drawn nothing.
    EXPECT_GT(unclipped.colours().size(), 1u);
    EXPECT_FALSE(unclipped.bytes() == clipped.bytes());
    Args same = point;
    same_as_direct("Clipping", same, 0, -1);

    // X = -2 is the point path at x = -2.
    Args left = point;
    // One below the value that selects the rectangle path.
    left.X = -2;
    left.Left = -1;
    same_as_direct("Edge", left, 0, -1);
}

TEST(WriteText, MeasureDrawsNothingAndReturnsTheHeight) {
    Surface s;
    Args a;
    a.Effect = -1;
    a.X = -1;
    a.Left = 10, a.Top = 10, a.Right = 60, a.Bottom = 140;
    a.Align = 1;
    const std::string text = "Measure this text that wraps across lines";
    char copy[64];
    std::snprintf(copy, sizeof copy, "%s", text.c_str());
    // Measured in the font the call selects, which it leaves in the DC.
    const int32_t got = write(s.w, text, a);
    RECT r{10, 10, 60, 140};
    // 0x810 is the flags table's entry for Align 1. The length -1 lets DrawTextA find the
    // terminator itself.
    EXPECT_EQ(got, DrawTextA(s.w.MemDC, copy, -1, &r, 0x810 | DT_CALCRECT));
    const int32_t want = got;
    // More than a single 16-pixel line, so the text did wrap within its 50-pixel width.
    EXPECT_GT(want, 16);
    a.X = 5;
    // Measuring works on the rectangle path only; with any other X the result is 0.
    EXPECT_EQ(write(s.w, text, a), 0);
    EXPECT_EQ(s.colours(), (std::set<COLORREF>{kGrey}));
}

TEST(WriteText, EllipsisFlagsLeaveTheCallersTextAndStayInTheirCopy) {
    // -2 shortens a string too wide for its rectangle and shows the dots.
    const std::string text = "A string much too wide for the rectangle it is given";
    Args a;
    a.X = -1;
    a.Left = 10, a.Top = 10, a.Right = 80, a.Bottom = 40;
    a.Effect = 0;
    a.R1 = 255;
    a.Align = -2;
    same_as_direct(text, a, 0x1A020, -1);
    EXPECT_EQ(text, "A string much too wide for the rectangle it is given");

    // Several passes of -3 over a string without '\': the first rewrites the copy three
    // characters longer; the later ones still stay within the copy's room.
    for (int32_t effect : {2, 8}) {
        // Effect 2 makes three passes; effect 8 at this depth has 3001 layers of eight passes
        // each, all of which would reuse the same rewritten copy.
        Surface s;
        a.Effect = effect;
        a.Depth = 3000;
        a.Align = -3;
        EXPECT_EQ(write(s.w, text, a), 16);
        EXPECT_GT(s.colours().size(), 1u);
    }
}

// Large depths: the skipping of layers is exact. Depth 3000 is small enough to compare with
// every pass made directly, and large enough that WriteText looks for layers to skip.
TEST(WriteText, SkippedLayersLeaveEverythingAsDrawingThemWould) {
    struct Case {
        const char* name;
        bool rect_path;
        int32_t align;  // -1: keep TA_LEFT | TA_TOP
        int32_t style;
        int32_t effect;
    } cases[] = {
        {"point, offsets", false, -1, -1, 4},     {"point, halo", false, -1, 5, 8},
        {"point, wedge, rotated", false, -1, 0, 7},
        {"moving position", false, 4, -1, 4},     {"moving left", false, 7, 5, 5},
        {"standing, aliased", false, 1, -1, 4},   {"standing, subpixel", false, 1, 0, 8},
        {"rectangle, clipped", true, 1, -1, 6},   {"rectangle, unclipped", true, 4, 0, 8},
    };
    // The same order as in the alignment table test, indexed by Align.
    const int32_t alignments[] = {31, 7, 15, 25, 1, 9, 27, 3, 11};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Args a;
        a.Effect = k.effect;
        a.Depth = 3000;
        // Over 3001 layers red steps by 3250 / 3001 = 1, while green and blue truncate to a step
        // of 0. Red therefore changes in every layer and repeats every 256, so a wrongly skipped
        // layer can leave a different colour.
        a.R1 = 250, a.G1 = 7, a.B1 = 90, a.R2 = -3000, a.G2 = 900, a.B2 = 90;
        a.FontStyle = k.style;
        a.FontHeight = -14;
        a.Angle = k.effect == 7 ? 30.0f : 0.0f;
        a.Align = k.align;
        a.X = k.rect_path ? -1 : 60;
        a.Y = 30;
        a.Left = k.rect_path ? 20 : -1;
        a.Top = 10, a.Right = 110, a.Bottom = 100;
        // The flags table's entries for Align 1 and Align 4, the two values the rectangle cases
        // use. The point path ignores them.
        const UINT flags = k.align == 1 ? 0x810 : 0x911;
        // The direct side draws every layer, up to 24008 passes for effect 8, and serves as the
        // reference for the skipping.
        same_as_direct("Deep text", a, flags, k.rect_path || k.align < 0 ? -1 : alignments[k.align],
                       120, 90);
    }
}

TEST(WriteText, TheLargestDepthTakesBoundedTime) {
    for (int32_t effect : {4, 5, 6, 7, 8})
        for (int32_t align : {-1, 4, 1, 7}) {
            SCOPED_TRACE(std::to_string(effect) + " " + std::to_string(align));
            Surface s(40, 30);
            Args a;
            a.Effect = effect;
            // This gives 2^31 layers, and eight times as many passes for effect 8. Drawing them
            // all would not finish in practical time, so it is the test's completion that shows
            // layers are skipped.
            a.Depth = INT32_MAX;
            a.X = 5, a.Y = 5;
            // The four values cover an untouched alignment and the table's 1, 7 and 3, so the
            // moving position is exercised with different horizontal alignments.
            a.Align = align;
            a.R1 = 255, a.G1 = 255, a.B1 = 255, a.R2 = INT32_MIN, a.G2 = 0, a.B2 = INT32_MAX;
            a.FontStyle = align == 1 ? 0 : -1;
            write(s.w, "Deep", a);
            // The face colour is colour 1 plus Depth + 1 steps, wrapped.
            const int64_t layers = int64_t(INT32_MAX) + 1;
            // Divides before multiplying, to repeat the truncation of the step. Red steps by 1 and
            // ends at 2^31 + 255, which wraps in 32 bits; green and blue have a step of 0 and stay
            // at 255.
            auto last = [&](int64_t c1, int64_t c2) {
                return int32_t(uint32_t(uint64_t(c1 + (c1 - c2) / layers * layers)));
            };
            EXPECT_EQ(GetTextColor(s.w.MemDC),
                      colour::ColorOf(last(255, INT32_MIN), last(255, 0), last(255, INT32_MAX)));
            a.X = -1;
            a.Align = 4;
            TEXTMETRICA tm{};
            // Read after the first call, because that call may have selected another font.
            GetTextMetricsA(s.w.MemDC, &tm);
            EXPECT_EQ(write(s.w, "Deep", a), tm.tmHeight);
        }
}

TEST(WriteText, AnyInputIsSafe) {
    Surface s(64, 48);
    std::string every;
    for (int i = 0; i < 100000; ++i) every += char(i % 256);
    const int32_t extremes[] = {INT32_MIN, -1, 0, INT32_MAX};
    for (int32_t v : extremes) {
        Args a;
        a.Effect = 3;
        // The value -1 takes the rectangle path; the other extremes take the point path.
        a.X = v == -1 ? -1 : 3;
        a.Left = v, a.Top = v, a.Right = -v - 1, a.Bottom = v;
        a.Align = v;
        a.CharExtra = v;
        a.FontStyle = 1;
        a.FontHeight = v;
        a.FontWidth = v;
        a.Weight = v;
        a.Angle = float(v);
        // The results are not checked: the calls only have to return.
        write(s.w, every, a);
        a.Effect = v;
        // The explicit length keeps the leading NUL in the string, which a plain literal would end
        // at.
        write(s.w, std::string("\0hidden", 7), a);
    }
    // Nothing is drawn past the first NUL.
    Surface n;
    Args a;
    a.Effect = 0;
    a.R1 = 255;
    write(n.w, std::string("\0visible", 8), a);
    EXPECT_EQ(n.colours(), (std::set<COLORREF>{kGrey}));
}

}  // namespace
