// BitBlt, StretchBlt and InvertRect: the source-pixel mapping, clipping, mirroring, formats.
// Targets are canary-filled and checked byte for byte, padding included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "platform/win32/win32.h"
#include "tests/win32/blit_model.h"

namespace {

using namespace win32::testing;

// Runs blits and inversions on memory DCs and compares the target's whole buffer, or chosen
// pixels, with values worked out separately. Most sources are filled by pattern(), and blit
// targets mostly start as kCanary, so a write outside the expected area shows up. Larger cases
// take the wanted bytes from expected() or merged() and require first_difference to return -1,
// meaning that no byte differs. The merging, magnifier and clipping loops refill their shared
// target before each blit, so no case inherits pixels from the one before.
TEST(Blit, StretchTakesThePixelUnderEachCentre) {
    // 37 wide: odd row length, so padding sits after every row.
    MemoryDC dst(37, -23);
    // 40 pixels of 3 bytes make exactly 120, so source rows have no padding, while a target row
    // uses 111 of its 112 bytes.
    MemoryDC src(40, -30);
    pattern(src);
    for (Blit b : {Blit{0, 0, 37, 23, 0, 0, 4, 4}, Blit{0, 0, 37, 23, 0, 0, 7, 5},
                   Blit{0, 0, 37, 23, 0, 0, 37, 23},   // 1:1
                   Blit{0, 0, 37, 23, 0, 0, 40, 30},   // shrinking
                   Blit{3, 2, 11, 13, 5, 6, 3, 9},     // offsets in both
                   Blit{-7, -5, 50, 40, 0, 0, 26, 26}, // partly off the target
                   Blit{30, 20, 20, 20, 1, 1, 5, 5},   // off the far edges
                   Blit{0, 0, 37, 23, 35, 25, 10, 10}, // source runs off its bitmap
                   Blit{0, 0, 37, 23, -5, -3, 10, 10}, // source starts before its bitmap
                   Blit{37, 0, -37, 23, 0, 0, 26, 26}, // mirrored destination
                   Blit{36, 22, -37, -23, 0, 0, 26, 26},
                   Blit{0, 0, 37, 23, 26, 0, -26, 26}, // mirrored source, column 26 is off it
                   Blit{0, 23, 37, -23, 10, 10, -9, -9}, Blit{20, 10, -15, 8, 3, 3, -4, 6}}) {
        expect_stretch(dst, src, b);
    }
}

// Seeded stretches of many sizes, enlarging and shrinking, mirrored or not, partly off the
// target, sources reaching their bitmap's last column: every byte as the model says, padding and
// the rest of the target untouched.
TEST(Blit, GeneratedStretchesTakeThePixelUnderEachCentre) {
    std::mt19937 random(20270104);
    auto pick = [&](int32_t lo, int32_t hi) {
        return lo + int32_t(random() % uint32_t(hi - lo + 1));
    };
    for (int32_t k = 0; k < 300; ++k) {
        MemoryDC dst(pick(1, 70), -pick(1, 5));
        MemoryDC src(pick(1, 40), -pick(1, 4));
        pattern(src);
        for (int32_t j = 0; j < 6; ++j) {
            int32_t sw = pick(1, src.width), sh = pick(1, src.rows);
            int32_t sx = pick(0, src.width - sw), sy = pick(0, src.rows - sh);
            if (pick(0, 3) == 0) sx = src.width - sw;  // up to the last column
            if (pick(0, 1)) sx += sw - 1, sw = -sw;    // the same columns, mirrored
            if (pick(0, 1)) sy += sh - 1, sh = -sh;
            int32_t w = pick(1, 3 * dst.width), h = pick(1, 3 * dst.rows);
            int32_t x = pick(-w / 2, dst.width), y = pick(-h / 2, dst.rows);
            if (pick(0, 1)) x += w - 1, w = -w;
            if (pick(0, 1)) y += h - 1, h = -h;
            expect_stretch(dst, src, Blit{x, y, w, h, sx, sy, sw, sh});
        }
    }
}

// A source running off its bitmap draws only the target positions whose centre lies over the
// part on the bitmap (enlarging) or that hold the centre of one of its pixels (shrinking); such
// a position whose rule reaches past the edge takes the edge pixel.
TEST(Blit, SourceRunningOffItsBitmapDrawsWhatItsPixelsCover) {
    MemoryDC src(13, -1);
    pattern(src);
    MemoryDC dst(10, -1);
    dst.fill(kCanary);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    // 19 columns from 0 into 8: the sixth column's rule takes column 13, off the bitmap.
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 8, 1, src.dc, 0, 0, 19, 1, SRCCOPY));
    const int want[10] = {1, 4, 6, 9, 11, 12, -1, -1, -1, -1};
    for (int32_t x = 0; x < 10; ++x) {
        EXPECT_EQ(dst.bits[x * 3], want[x] < 0 ? kCanary : want[x]) << x;
    }
    MemoryDC wide(37, -23);
    MemoryDC bitmap(9, -7);
    pattern(bitmap);
    for (Blit b : {Blit{0, 0, 37, 23, -3, -2, 14, 11}, Blit{2, 1, 30, 20, 4, 3, 11, 9},
                   Blit{0, 0, 7, 5, -6, -5, 25, 20}, Blit{3, 1, 6, 4, 5, 4, 19, 17},
                   Blit{36, 22, -37, -23, 10, 8, -14, -11},     // mirrored in both
                   Blit{20, 15, -8, -6, 12, 9, -25, -20}}) {
        expect_stretch(wide, bitmap, b);
    }
}

// Mirrored against its source, the run a source running off its bitmap draws lands as far along
// the destination as the source's cut end, scaled and rounded up, less its cut start, rounded
// down; the run is cut to the destination.
TEST(Blit, MirroredSourceRunningOffItsBitmapMovesItsRun) {
    MemoryDC src(30, -1);
    pattern(src);
    MemoryDC dst(40, -1);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    struct Row {
        Blit b;
        int32_t first;              // the first column drawn
        std::vector<uint8_t> runs;  // the source columns from there on
    };
    // 7 columns into 20 from column 2 leftwards, 4 of them off the bitmap: the run of the first
    // 9 target columns lands 12 on and loses its last; from column 31, 2 off the bitmap at the
    // start: it comes 5 back.
    for (const Row& row : {Row{{5, 0, 20, 1, 2, 0, -7, 1}, 17, {2, 2, 2, 1, 1, 1, 0, 0}},
                           Row{{5, 0, 20, 1, 31, 0, -7, 1}, 6,
                               {29, 29, 29, 28, 28, 27, 27, 27, 26, 26, 26, 25, 25, 25}},
                           Row{{5, 0, 20, 1, 30, 0, -10, 1}, 7,  // starting just past the bitmap
                               {29, 29, 28, 28, 27, 27, 26, 26, 25, 25, 24, 24, 23, 23, 22, 22,
                                21, 21}}}) {
        dst.fill(kCanary);
        const Blit& b = row.b;
        ASSERT_TRUE(
            StretchBlt(dst.dc, b.x, b.y, b.w, b.h, src.dc, b.sx, b.sy, b.sw, b.sh, SRCCOPY));
        for (int32_t x = 0; x < 40; ++x) {
            const int32_t i = x - row.first;
            const bool drawn = i >= 0 && i < int32_t(row.runs.size());
            EXPECT_EQ(dst.bits[x * 3], drawn ? row.runs[size_t(i)] : kCanary) << b.sx << " " << x;
        }
    }
    MemoryDC wide(37, -23);
    MemoryDC bitmap(9, -7);
    pattern(bitmap);
    for (Blit b : {Blit{36, 22, -37, -23, -3, -2, 14, 11}, Blit{2, 1, 30, 20, 12, 9, -11, -9},
                   Blit{6, 4, -7, -5, -6, -5, 25, 20}, Blit{3, 1, 6, 4, 10, 8, -19, -17},
                   Blit{0, 22, 37, -23, 10, 7, -14, 11}, Blit{20, 0, -8, 6, 9, 7, -25, -20}}) {
        expect_stretch(wide, bitmap, b);
    }
}

// Shrinking in the two merging modes: each target pixel ANDs (BLACKONWHITE) or ORs
// (WHITEONBLACK) the source pixels it passes over, mirrored and partly off the source too.
TEST(Blit, ShrinkingInTheMergingModesCombinesWhatEachPixelPassesOver) {
    MemoryDC dst(37, -23);
    for (WORD bpp : {24, 32}) {
        MemoryDC src(40, -30, bpp);
        pattern(src);
        for (int32_t mode : {BLACKONWHITE, WHITEONBLACK}) {
            for (Blit b : {Blit{0, 0, 37, 23, 0, 0, 40, 30}, Blit{0, 0, 10, 3, 0, 0, 40, 30},
                           Blit{2, 1, 7, 9, 3, 2, 30, 9},     // one axis shrinks
                           Blit{36, 22, -37, -23, 0, 0, 40, 30},
                           Blit{0, 0, 13, 11, 39, 29, -40, -30},
                           Blit{0, 0, 37, 23, -9, -5, 50, 45},  // partly off the source
                           Blit{12, 0, -13, 11, -5, -4, 50, 40},  // and mirrored against it
                           Blit{0, 10, 13, -11, 44, 33, -50, 45}}) {
                dst.fill(kCanary);
                SetStretchBltMode(dst.dc, mode);
                EXPECT_TRUE(
                    StretchBlt(dst.dc, b.x, b.y, b.w, b.h, src.dc, b.sx, b.sy, b.sw, b.sh,
                               SRCCOPY));
                EXPECT_EQ(first_difference(merged(dst, src, b, mode == BLACKONWHITE), dst), -1)
                    << "mode " << mode << " bpp " << bpp << " dst " << b.x << "," << b.y << " "
                    << b.w << "x" << b.h << " src " << b.sx << "," << b.sy << " " << b.sw << "x"
                    << b.sh;
            }
        }
    }
}

// A blit that draws nothing fails when its source runs off its bitmap and the part of the
// destination that HALFTONE would keep for the part on the bitmap (floor(cut * D / S) less one
// pixel off each cut side, rounded up for a mirrored source) meets the target; otherwise, and
// always in HALFTONE, drawing nothing succeeds. The rows are recorded ones.
TEST(Blit, DrawingNothingFailsWhereTheCutDestinationMeetsTheTarget) {
    struct Row {
        Blit b;
        int32_t source_width, source_height, width, height, mode;
        BOOL want;
    };
    for (const Row& row : {
             // 17 of 29 rows on the bitmap keep 7 rows from -4 to -4 + floor(4.1) + 1 = 1.
             Row{{1, -4, 38, 7, 18, 5, 20, 29}, 38, 22, 64, 64, BLACKONWHITE, FALSE},
             Row{{-4, 1, 7, 38, 5, 18, 29, 20}, 22, 38, 64, 64, COLORONCOLOR, FALSE},
             Row{{1, -4, 38, 7, 18, 5, 20, 29}, 38, 22, 64, 64, HALFTONE, TRUE},
             // 16 rows keep up to -4 + floor(3.86) + 1 = 0: off the target.
             Row{{1, -4, 38, 7, 18, 6, 20, 29}, 38, 22, 64, 64, BLACKONWHITE, TRUE},
             // Not cut, the destination just ending at the edge.
             Row{{1, -10, 38, 10, 18, 0, 20, 20}, 38, 22, 64, 64, BLACKONWHITE, TRUE},
             // 20 rows keep row 0, which holds a centre on the bitmap: drawn.
             Row{{1, -4, 38, 7, 18, 2, 20, 29}, 38, 22, 64, 64, BLACKONWHITE, TRUE},
             // A mirrored source's one row on the bitmap, cut 28 from its far end: the part kept
             // is the destination's last row, 0; what the mirrored blit draws lands elsewhere.
             Row{{1, -10, 38, 11, 18, 0, 20, -29}, 38, 22, 64, 64, BLACKONWHITE, FALSE},
             // Columns 15 down to -13 of 16, 13 cut on the left, keep 8..12 of the destination:
             // of the target only its last column, 8.
             Row{{4, 37, 9, 4, 15, 2, -29, 4}, 16, 5, 9, 40, WHITEONBLACK, FALSE}}) {
        MemoryDC src(row.source_width, -row.source_height);
        pattern(src);
        MemoryDC dst(row.width, -row.height);
        dst.fill(kCanary);
        SetStretchBltMode(dst.dc, row.mode);
        const Blit& b = row.b;
        EXPECT_EQ(StretchBlt(dst.dc, b.x, b.y, b.w, b.h, src.dc, b.sx, b.sy, b.sw, b.sh, SRCCOPY),
                  row.want)
            << b.x << "," << b.y << " " << b.sx << "," << b.sy << " mode " << row.mode;
        if (!row.want) {
            EXPECT_EQ(first_difference(std::vector<uint8_t>(dst.size(), kCanary), dst), -1);
        }
    }
}

// The centre of target pixel 75 falls at 75.5 * S / 150 = S/2 + S/300 in the source, and that of
// pixel 74 at S/2 - S/300. With S at most 100 the offset stays below one pixel, so they take
// source pixels S/2 and S/2 - 1. For S = 4 the centres are about 2.01 and 1.99, giving pixels 2
// and 1.
TEST(Blit, MagnifierSquaresPutTheCursorPixelAtSeventyFive) {
    MemoryDC dst(150, -150);
    MemoryDC src(100, -100);
    pattern(src);
    for (int32_t z = 0; z <= 48; ++z) {
        // Even sizes from 100 down to 4, so S / 2 is exact and every round enlarges, which keeps
        // the default merging mode out of play.
        const int32_t S = 100 - 2 * z;
        dst.fill(kCanary);
        ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 150, 150, src.dc, 0, 0, S, S, SRCCOPY));
        const uint8_t* at75 = dst.bits + 75 * dst.row_bytes + 75 * 3;
        const uint8_t* at74 = dst.bits + 74 * dst.row_bytes + 74 * 3;
        EXPECT_EQ(at75[0], S / 2) << S;
        EXPECT_EQ(at75[1], S / 2) << S;
        EXPECT_EQ(at74[0], S / 2 - 1) << S;
        EXPECT_EQ(at74[1], S / 2 - 1) << S;
    }
}


TEST(Blit, ZeroExtentsDrawNothing) {
    MemoryDC dst(5, -5);
    MemoryDC src(5, -5);
    pattern(src);
    dst.fill(kCanary);
    for (Blit b : {Blit{0, 0, 0, 5, 0, 0, 5, 5}, Blit{0, 0, 5, 0, 0, 0, 5, 5},
                   Blit{0, 0, 5, 5, 0, 0, 0, 5}, Blit{0, 0, 5, 5, 0, 0, 5, 0}}) {
        EXPECT_TRUE(
            StretchBlt(dst.dc, b.x, b.y, b.w, b.h, src.dc, b.sx, b.sy, b.sw, b.sh, SRCCOPY));
    }
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 0, 0, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(first_difference(std::vector<uint8_t>(dst.size(), kCanary), dst), -1);
}


TEST(Blit, BitBltIsClippedToBothBitmaps) {
    MemoryDC dst(17, -13);
    MemoryDC src(9, -7);
    pattern(src);
    struct Case {
        int32_t x, y, w, h, sx, sy;
    };
    // For 10 x 10 at (5, 5) the 9 x 7 source is the limit, so only columns 5 to 13 and rows 5 to
    // 11 change. In the last two cases a rectangle ends at INT32_MIN + INT32_MAX = -1, just before
    // its bitmap, so nothing is drawn.
    for (Case c : {Case{0, 0, 17, 13, 0, 0}, Case{5, 5, 10, 10, 0, 0}, Case{-5, 2, 10, 10, 2, 3},
                   Case{3, 3, 4, 4, -2, -2}, Case{12, 9, 20, 20, 0, 0}, Case{0, 0, 5, 5, 8, 6},
                   Case{0, 0, 5, 5, 9, 0}, Case{10, 8, -6, -5, 7, 6},  // from the far corners
                   Case{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0},
                   Case{2, 2, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}}) {
        dst.fill(kCanary);
        EXPECT_TRUE(BitBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, SRCCOPY));
        // A BitBlt is modelled as a stretch with equal extents on both sides, negative ones
        // included.
        const Blit as_stretch{c.x, c.y, c.w, c.h, c.sx, c.sy, c.w, c.h};
        EXPECT_EQ(first_difference(expected(dst, src, as_stretch), dst), -1)
            << c.x << "," << c.y << " " << c.w << "x" << c.h << " from " << c.sx << "," << c.sy;
    }
}

TEST(Blit, BitBltIgnoresTheStretchMode) {
    MemoryDC dst(6, -6);
    MemoryDC src(6, -6);
    pattern(src);
    SetStretchBltMode(dst.dc, HALFTONE);
    dst.fill(kCanary);
    EXPECT_TRUE(BitBlt(dst.dc, 1, 1, 4, 4, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(first_difference(expected(dst, src, Blit{1, 1, 4, 4, 0, 0, 4, 4}), dst), -1);
}

TEST(Blit, FormatsConvertBetweenTwentyFourAndThirtyTwoBits) {
    for (WORD db : {24, 32}) {
        for (WORD sb : {24, 32}) {
            MemoryDC dst(9, -7, db);
            MemoryDC src(5, -5, sb);
            pattern(src);
            // Nine 24-bit pixels use 27 of 28 row bytes, so the 24-bit target has padding to
            // check; the 32-bit one has none.
            expect_stretch(dst, src, Blit{0, 0, 9, 7, 0, 0, 5, 5});
            expect_stretch(dst, src, Blit{1, 1, 5, 5, 0, 0, 5, 5});  // 1:1, whole rows
        }
    }
}

TEST(Blit, BottomUpBitmapsMapPictureRows) {
    MemoryDC dst(6, 5);  // bottom-up
    MemoryDC src(6, 5);
    // Picture row y of a bottom-up bitmap is memory row rows-1-y.
    for (int32_t y = 0; y < 5; ++y) {
        // SetPixel takes picture coordinates, so the source is filled without relying on the row
        // order in memory. Red holds the column and green the row.
        for (int32_t x = 0; x < 6; ++x) SetPixel(src.dc, x, y, RGB(x, y, 0x99));
    }
    dst.fill(kCanary);
    ASSERT_TRUE(BitBlt(dst.dc, 1, 0, 3, 2, src.dc, 2, 3, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(2, 3, 0x99));
    // Two columns and one row into the copy, so it comes from source (2 + 2, 3 + 1) = (4, 4).
    EXPECT_EQ(GetPixel(dst.dc, 3, 1), RGB(4, 4, 0x99));
    EXPECT_EQ(dst.bits[4 * dst.row_bytes + 3], 0x99);  // blue of (1, 0), in the last memory row
    // The neighbours left of and below the 3 x 2 copy must be untouched.
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(kCanary, kCanary, kCanary));
    EXPECT_EQ(GetPixel(dst.dc, 1, 2), RGB(kCanary, kCanary, kCanary));
}

// The cases shift down-right, shift up-left, enlarge a block inside the target and mirror in
// place. In the first, (2, 1) receives (0, 0), yet (4, 2) must still receive the old (2, 1), so
// pixels already written must not be read back as source.
TEST(Blit, OverlappingCopiesWithinOneBitmapReadTheOriginal) {
    for (Blit b : {Blit{2, 1, 8, 6, 0, 0, 8, 6}, Blit{0, 0, 8, 6, 2, 1, 8, 6},
                   Blit{0, 0, 12, 8, 3, 2, 4, 4}, Blit{11, 0, -12, 8, 0, 0, 12, 8}}) {
        MemoryDC m(12, -8);
        MemoryDC copy(12, -8);
        pattern(m);
        pattern(copy);
        // What a separate source with the same pixels gives, written over the original.
        MemoryDC want(12, -8);
        pattern(want);
        ASSERT_TRUE(StretchBlt(want.dc, b.x, b.y, b.w, b.h, copy.dc, b.sx, b.sy, b.sw, b.sh,
                               SRCCOPY));
        ASSERT_TRUE(StretchBlt(m.dc, b.x, b.y, b.w, b.h, m.dc, b.sx, b.sy, b.sw, b.sh, SRCCOPY));
        EXPECT_EQ(std::memcmp(m.bits, want.bits, m.size()), 0) << b.x << "," << b.sx;
    }
}

TEST(Blit, HalftoneInterpolatesBetweenNeighbours) {
    MemoryDC dst(4, -3);
    MemoryDC src(2, -1);
    SetPixel(src.dc, 0, 0, RGB(0, 10, 200));
    SetPixel(src.dc, 1, 0, RGB(100, 11, 0));
    SetStretchBltMode(dst.dc, HALFTONE);
    dst.fill(kCanary);
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 3, src.dc, 0, 0, 2, 1, SRCCOPY));
    // Samples at 0, 0.5, 1, 1.5: the last two repeat the edge pixel. 10.5 rounds up.
    for (int32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(GetPixel(dst.dc, 0, y), RGB(0, 10, 200));
        EXPECT_EQ(GetPixel(dst.dc, 1, y), RGB(50, 11, 100));
        EXPECT_EQ(GetPixel(dst.dc, 2, y), RGB(100, 11, 0));
        EXPECT_EQ(GetPixel(dst.dc, 3, y), RGB(100, 11, 0));
    }
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t i = 12; i < dst.row_bytes; ++i) {
            EXPECT_EQ(dst.bits[y * dst.row_bytes + i], kCanary);
        }
    }
    // Mirrored, the destination is sampled from its left end as it lies, the source read from
    // its far end: the blend lands in column 1, not 2.
    ASSERT_TRUE(StretchBlt(dst.dc, 3, 0, -4, 3, src.dc, 0, 0, 2, 1, SRCCOPY));
    for (int32_t y = 0; y < 3; ++y) {
        EXPECT_EQ(GetPixel(dst.dc, 0, y), RGB(100, 11, 0));
        EXPECT_EQ(GetPixel(dst.dc, 1, y), RGB(50, 11, 100));
        EXPECT_EQ(GetPixel(dst.dc, 2, y), RGB(0, 10, 200));
        EXPECT_EQ(GetPixel(dst.dc, 3, y), RGB(0, 10, 200));
    }
}

// Partly off the target, the part on it resamples the source pixels it covers, widened by one
// each side: 8 columns from 0 into 30 from -17 put columns 3..7 (4.53 and on, widened) over the
// 13 on the target, so column 0 takes source column 3 exactly (recorded values).
TEST(Blit, HalftonePartlyOffTheTargetResamplesThePartItCovers) {
    MemoryDC src(16, -1);
    for (int32_t x = 0; x < 16; ++x) SetPixel(src.dc, x, 0, RGB(37 * x % 256, 0, 0x99));
    MemoryDC dst(40, -1);
    dst.fill(kCanary);
    SetStretchBltMode(dst.dc, HALFTONE);
    ASSERT_TRUE(StretchBlt(dst.dc, -17, 0, 30, 1, src.dc, 0, 0, 8, 1, SRCCOPY));
    const int want[13] = {111, 125, 139, 154, 168, 182, 196, 211, 205, 121, 37, 3, 3};
    for (int32_t x = 0; x < 40; ++x) {
        EXPECT_EQ(dst.bits[x * 3 + 2], x < 13 ? want[x] : kCanary) << x;  // red, third byte
    }
}

// A blend exactly half way between two levels rounds up only when the sample lies exactly half
// way: HALFTONE walks the source in single precision, from the end it reads first, adding (or,
// reading backwards, taking off) float(S) / float(D) once a column, so the walk's rounding at
// the absolute position decides. 2 columns from 1 into 12 give red 55 at column 3, not the 56 of
// the exact 0.5 (recorded); here every start of a 60-column source, each mirroring, several
// ratios whose samples fall half way.
TEST(Blit, HalftoneWalksTheSourceInSinglePrecision) {
    MemoryDC src(60, -1);
    auto red = [](int32_t column) { return 37 * column % 256; };
    for (int32_t x = 0; x < 60; ++x) SetPixel(src.dc, x, 0, RGB(red(x), 0, 0x99));
    MemoryDC dst(64, -1);
    SetStretchBltMode(dst.dc, HALFTONE);
    int64_t off_exact = 0;  // columns where the exact sample rounds otherwise
    for (const auto& [D, S] : {std::pair{12, 2}, {20, 2}, {28, 2}, {14, 3}, {30, 3}, {24, 4}}) {
        for (int32_t from = 0; from + S <= 60; ++from) {
            for (const bool mirrored_destination : {false, true}) {
                for (const bool mirrored_source : {false, true}) {
                    dst.fill(kCanary);
                    const int32_t x = mirrored_destination ? D - 1 : 0;
                    const int32_t sx = mirrored_source ? from + S - 1 : from;
                    ASSERT_TRUE(StretchBlt(dst.dc, x, 0, mirrored_destination ? -D : D, 1, src.dc,
                                           sx, 0, mirrored_source ? -S : S, 1, SRCCOPY));
                    const bool backwards = mirrored_destination != mirrored_source;
                    const int32_t first = backwards ? from + S - 1 : from;
                    const int32_t ahead = backwards ? -1 : 1;
                    auto level = [&](int32_t at, double f) {
                        const int32_t next = std::clamp(at + ahead, from, from + S - 1);
                        return uint8_t(std::floor(red(at) + (red(next) - red(at)) * f + 0.5));
                    };
                    const float step = float(S) / float(D);
                    float walk = float(first);
                    for (int32_t i = 0; i < D; ++i, walk = backwards ? walk - step : walk + step) {
                        const float at = backwards ? std::ceil(walk) : std::floor(walk);
                        const uint8_t want = level(int32_t(at), backwards ? at - walk : walk - at);
                        const int32_t whole = std::min(i * S / D, S - 1);
                        const double f = double(i * S) / D - whole;
                        off_exact += level(first + ahead * whole, f) != want;
                        ASSERT_EQ(dst.bits[i * 3 + 2], want)
                            << S << " into " << D << " from " << from << ", mirrored "
                            << mirrored_destination << mirrored_source << ", column " << i;
                    }
                }
            }
        }
    }
    EXPECT_GT(off_exact, 0);
}

// HALFTONE cuts a source running off its bitmap to the part on it first, and the destination
// with it: a cut side loses floor(cut * D / S) less one pixel (rounded up for a mirrored source,
// one pixel further left for a mirrored destination), so it keeps one pixel more than the part
// covers. The red values are recorded ones; the source's column x is red 37x.
TEST(Blit, HalftoneCutsASourceRunningOffItsBitmapFirst) {
    struct Row {
        int32_t source_width;
        Blit b;
        int32_t first;         // the first column drawn
        std::vector<int> red;  // from there on; -1: drawn, what it reads past the part undefined
    };
    const Row rows[] = {
        // 12 columns from 1 of 5: the 4 on the bitmap cover 10.67 of 32, 11 are drawn and
        // resampled at 4/11 from column 1.
        {5, {3, 0, 32, 1, 1, 0, 12, 1}, 3, {37, 50, 64, 77, 91, 104, 118, 131, 145, 148, 148}},
        // Cut at the start: 4.6 columns off the destination's 23, less one.
        {5, {39, 0, 23, 1, -1, 0, 5, 1}, 42, {0,  7,  15, 22, 30, 37,  44,  52,  59,  67,
                                              74, 81, 89, 96, 104, 111, 111, 111, 111, 111}},
        // A mirrored source rounds the cut up: exactly 18 of 24 off, 17 kept.
        {3, {3, 0, 24, 1, 1, 0, -8, 1}, 20, {37, 25, 12, 0, 0, 0, -1}},
        // Mirrored in both, the cut moves one pixel left: 7 of 14 from 8 would keep 8..15.
        {6, {21, 0, -14, 1, 7, 0, -4, 1}, 8, {148, 159, 169, 180, 185, 185, 185}},
        // Mirrored against each other, the source is cut as it lies, not on the side it maps to:
        // its columns -3..-1 cut the destination's left, 4..6 its right.
        {4, {-9, 0, 35, 1, 6, 0, -10, 1}, 1, {111, 102, 93, 83, 74, 65, 56, 46,
                                              37,  28,  19, 9,  0,  0,  0,  0}},
        // Mirrored against each other with one side cut, the part is spread over the destination
        // as cut before its extra pixel: 6 columns over 17 of the 18 drawn.
        {7, {39, 0, 20, 1, 5, 0, -7, 1}, 41, {185, 172, 159, 146, 133, 120, 107, 94, 81, 67, 54,
                                              41,  28,  15,  2,   0,   0,   -1}},
        // Partly off the target, the part drawn samples the original rectangles: the 5 columns
        // on it take 3 source columns, not the 2 that 5 of the cut 8 would.
        {4, {59, 0, 20, 1, 1, 0, 8, 1}, 59, {37, 59, 81, 104, 111}},
    };
    for (const Row& row : rows) {
        MemoryDC src(row.source_width, -1);
        for (int32_t x = 0; x < row.source_width; ++x) SetPixel(src.dc, x, 0, RGB(37 * x, 0, 0x99));
        MemoryDC dst(64, -1);
        dst.fill(kCanary);
        SetStretchBltMode(dst.dc, HALFTONE);
        const Blit& b = row.b;
        ASSERT_TRUE(
            StretchBlt(dst.dc, b.x, b.y, b.w, b.h, src.dc, b.sx, b.sy, b.sw, b.sh, SRCCOPY));
        for (int32_t x = 0; x < 64; ++x) {
            const int32_t i = x - row.first;
            const uint8_t* p = dst.bits + x * 3;
            if (i >= 0 && i < int32_t(row.red.size())) {
                if (row.red[size_t(i)] < 0) continue;
                EXPECT_EQ(p[2], row.red[size_t(i)]) << b.x << " " << b.w << " column " << x;
                EXPECT_EQ(p[0], 0x99) << b.x << " " << b.w << " column " << x;
            } else {
                EXPECT_EQ(p[2], kCanary) << b.x << " " << b.w << " column " << x;
            }
        }
    }
}

TEST(InvertRect, InvertsEveryByteOfTheCoveredPixels) {
    struct Case {
        RECT r;
        int32_t x0, y0, x1, y1;  // covered columns and rows, half-open; empty if x0 == x1
    };
    for (WORD bpp : {24, 32}) {
        for (Case c : {Case{{5, 5, 35, 30}, 5, 5, 35, 30}, Case{{35, 5, 5, 30}, 6, 5, 36, 30},
                       Case{{5, 30, 35, 5}, 5, 6, 35, 31}, Case{{35, 30, 5, 5}, 6, 6, 36, 31},
                       Case{{5, 5, 5, 30}, 0, 0, 0, 0}, Case{{5, 5, 35, 5}, 0, 0, 0, 0},
                       Case{{-10, -10, 100, 100}, 0, 0, 37, 33}}) {
            MemoryDC m(37, -33, bpp);
            for (size_t i = 0; i < m.size(); ++i) m.bits[i] = uint8_t(i * 7);
            std::vector<uint8_t> want(m.bits, m.bits + m.size());
            const int32_t bytes = bpp / 8;
            for (int32_t y = c.y0; y < c.y1; ++y) {
                for (int32_t i = c.x0 * bytes; i < c.x1 * bytes; ++i) {
                    uint8_t& b = want[size_t(y) * m.row_bytes + size_t(i)];
                    b = uint8_t(255 - b);
                }
            }
            EXPECT_TRUE(InvertRect(m.dc, &c.r));
            EXPECT_EQ(first_difference(want, m), -1)
                << bpp << ": " << c.r.left << "," << c.r.top << "," << c.r.right << ","
                << c.r.bottom;
        }
    }
}

}  // namespace
