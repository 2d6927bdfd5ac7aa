// BitBlt, StretchBlt and InvertRect: the source-pixel mapping, clipping, mirroring, formats,
// screen and window DCs. Targets are canary-filled and checked byte for byte, padding included.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/desktop/virtual/virtual_desktop.h"
#include "platform/win32/detail.h"
#include "platform/win32/win32.h"
#include "tests/win32/memory_dc.h"

namespace {

using win32::testing::MemoryDC;
constexpr uint8_t kCanary = 0xC5;

// Source pixel (x, y): blue x, green y, red 0x99 (fourth byte 0x77 at 32 bpp).
void pattern(MemoryDC& m) {
    const int32_t bytes = m.bpp / 8;
    for (int32_t y = 0; y < m.rows; ++y) {
        for (int32_t x = 0; x < m.width; ++x) {
            uint8_t* p = m.bits + size_t(y) * m.row_bytes + size_t(x) * bytes;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 0x99;
            if (bytes == 4) p[3] = 0x77;
        }
    }
}

// floor(((2l+1)S - 1) / 2D) by plain division: the reference rule for one axis.
int64_t nearest(int64_t l, int64_t S, int64_t D) {
    return int64_t((__int128(2 * l + 1) * S - 1) / (2 * D));
}

// Source position that target position X takes, or false when the blit does not cover X.
bool source_of(int64_t X, int64_t x, int64_t w, int64_t sx, int64_t sw, int64_t& s) {
    const int64_t D = w < 0 ? -w : w, S = sw < 0 ? -sw : sw;
    if (D == 0 || S == 0) return false;
    const int64_t l = w < 0 ? x - X : X - x;
    if (l < 0 || l >= D) return false;
    s = sx + (sw < 0 ? -1 : 1) * nearest(l, S, D);
    return true;
}

struct Blit {
    int32_t x, y, w, h, sx, sy, sw, sh;
};

// The bytes a top-down target must hold after `b` from a patterned top-down source.
std::vector<uint8_t> expected(const MemoryDC& dst, const MemoryDC& src, const Blit& b) {
    std::vector<uint8_t> want(dst.size(), kCanary);
    const int32_t db = dst.bpp / 8, sb = src.bpp / 8;
    for (int32_t Y = 0; Y < dst.rows; ++Y) {
        int64_t syy;
        if (!source_of(Y, b.y, b.h, b.sy, b.sh, syy) || syy < 0 || syy >= src.rows) continue;
        for (int32_t X = 0; X < dst.width; ++X) {
            int64_t sxx;
            if (!source_of(X, b.x, b.w, b.sx, b.sw, sxx) || sxx < 0 || sxx >= src.width) continue;
            const uint8_t* p = src.bits + size_t(syy) * src.row_bytes + size_t(sxx) * sb;
            uint8_t* q = &want[size_t(Y) * dst.row_bytes + size_t(X) * db];
            std::memcpy(q, p, 3);
            if (db == 4) q[3] = sb == 4 ? p[3] : 0;
        }
    }
    return want;
}

// Index of the first byte that differs, or -1.
ptrdiff_t first_difference(const std::vector<uint8_t>& want, const MemoryDC& got) {
    for (size_t i = 0; i < want.size(); ++i) {
        if (want[i] != got.bits[i]) return ptrdiff_t(i);
    }
    return -1;
}

void expect_stretch(MemoryDC& dst, MemoryDC& src, const Blit& b) {
    dst.fill(kCanary);
    EXPECT_TRUE(StretchBlt(dst.dc, b.x, b.y, b.w, b.h, src.dc, b.sx, b.sy, b.sw, b.sh, SRCCOPY));
    EXPECT_EQ(first_difference(expected(dst, src, b), dst), -1)
        << "dst " << b.x << "," << b.y << " " << b.w << "x" << b.h << " src " << b.sx << ","
        << b.sy << " " << b.sw << "x" << b.sh;
}

TEST(Blit, StretchTakesThePixelUnderEachCentre) {
    // 37 wide: odd row length, so padding sits after every row.
    MemoryDC dst(37, -23);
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

TEST(Blit, MagnifierSquaresPutTheCursorPixelAtSeventyFive) {
    MemoryDC dst(150, -150);
    MemoryDC src(100, -100);
    pattern(src);
    for (int32_t z = 0; z <= 48; ++z) {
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

TEST(Blit, ExtremeArgumentsAreClippedExactly) {
    MemoryDC dst(19, -11);
    MemoryDC src(13, -9);
    pattern(src);
    constexpr int32_t lo = INT32_MIN, hi = INT32_MAX;
    for (Blit b : {Blit{lo, lo, hi, hi, 0, 0, 13, 9}, Blit{-hi / 2, -hi / 2, hi, hi, 0, 0, 13, 9},
                   Blit{0, 0, hi, hi, 0, 0, hi, hi}, Blit{0, 0, 19, 11, lo, lo, hi, hi},
                   Blit{0, 0, 19, 11, hi, hi, lo, lo}, Blit{hi, hi, lo, lo, 0, 0, 13, 9},
                   Blit{10, 5, lo, lo, 12, 8, lo, lo}, Blit{0, 0, 19, 11, -hi / 2, 0, hi, 9},
                   Blit{-1000000000, 0, 2000000000, 11, 0, 0, 13, 9}}) {
        expect_stretch(dst, src, b);
    }
}

TEST(Blit, ZeroExtentsDrawNothing) {
    MemoryDC dst(5, -5);
    MemoryDC src(5, -5);
    pattern(src);
    dst.fill(kCanary);
    for (Blit b : {Blit{0, 0, 0, 5, 0, 0, 5, 5}, Blit{0, 0, 5, 0, 0, 0, 5, 5},
                   Blit{0, 0, 5, 5, 0, 0, 0, 5}, Blit{0, 0, 5, 5, 0, 0, 5, 0}}) {
        EXPECT_TRUE(StretchBlt(dst.dc, b.x, b.y, b.w, b.h, src.dc, b.sx, b.sy, b.sw, b.sh, SRCCOPY));
    }
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 0, 0, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(first_difference(std::vector<uint8_t>(dst.size(), kCanary), dst), -1);
}

TEST(Blit, OnlySrcCopyIsSupported) {
    MemoryDC dst(4, -4);
    MemoryDC src(4, -4);
    pattern(src);
    dst.fill(kCanary);
    for (DWORD rop : {DWORD{0}, DWORD{0x00EE0086}, DWORD{0x00550009}, DWORD{0xFFFFFFFF}}) {
        EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, rop));
        EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, rop));
    }
    EXPECT_EQ(first_difference(std::vector<uint8_t>(dst.size(), kCanary), dst), -1);
}

TEST(Blit, BitBltIsClippedToBothBitmaps) {
    MemoryDC dst(17, -13);
    MemoryDC src(9, -7);
    pattern(src);
    struct Case {
        int32_t x, y, w, h, sx, sy;
    };
    for (Case c : {Case{0, 0, 17, 13, 0, 0}, Case{5, 5, 10, 10, 0, 0}, Case{-5, 2, 10, 10, 2, 3},
                   Case{3, 3, 4, 4, -2, -2}, Case{12, 9, 20, 20, 0, 0}, Case{0, 0, 5, 5, 8, 6},
                   Case{0, 0, 5, 5, 9, 0}, Case{10, 8, -6, -5, 7, 6},  // from the far corners
                   Case{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0},
                   Case{2, 2, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}}) {
        dst.fill(kCanary);
        EXPECT_TRUE(BitBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, SRCCOPY));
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
        for (int32_t x = 0; x < 6; ++x) SetPixel(src.dc, x, y, RGB(x, y, 0x99));
    }
    dst.fill(kCanary);
    ASSERT_TRUE(BitBlt(dst.dc, 1, 0, 3, 2, src.dc, 2, 3, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(2, 3, 0x99));
    EXPECT_EQ(GetPixel(dst.dc, 3, 1), RGB(4, 4, 0x99));
    EXPECT_EQ(dst.bits[4 * dst.row_bytes + 3], 0x99);  // blue of (1, 0), in the last memory row
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(kCanary, kCanary, kCanary));
    EXPECT_EQ(GetPixel(dst.dc, 1, 2), RGB(kCanary, kCanary, kCanary));
}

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
        for (int32_t i = 12; i < dst.row_bytes; ++i) EXPECT_EQ(dst.bits[y * dst.row_bytes + i], kCanary);
    }
}

class ScreenBlit : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = desktop::current_desktop();
        desktop::set_desktop(&m_desktop);
        for (int32_t y = 0; y < 30; ++y) {
            for (int32_t x = 0; x < 40; ++x) m_desktop.set_pixel(x, y, 0x99, uint8_t(y), uint8_t(x));
        }
        m_screen = win32::detail::add(win32::detail::DCObject{win32::detail::DCKind::Screen});
    }
    void TearDown() override {
        win32::detail::destroy_dc(m_screen);
        desktop::set_desktop(m_previous);
    }

    desktop::VirtualDesktop m_desktop{desktop::Size{40, 30}};
    desktop::Desktop* m_previous = nullptr;
    HDC m_screen = nullptr;
};

TEST_F(ScreenBlit, ScreenPixelsOutsideTheScreenComeOutBlack) {
    MemoryDC dst(21, -17);
    // The screen read as if it were a bitmap of its size: a reference source.
    MemoryDC screen(40, -30);
    pattern(screen);
    for (Blit b : {Blit{0, 0, 21, 17, 10, 10, 7, 7}, Blit{0, 0, 21, 17, -3, -4, 7, 7},
                   Blit{0, 0, 21, 17, 36, 26, 8, 8}, Blit{20, 0, -21, 17, 35, 0, 10, 10},
                   Blit{0, 0, 21, 17, 100, 100, 4, 4}}) {
        dst.fill(kCanary);
        const int32_t reads = m_desktop.read_screen_count();
        ASSERT_TRUE(StretchBlt(dst.dc, b.x, b.y, b.w, b.h, m_screen, b.sx, b.sy, b.sw, b.sh,
                               SRCCOPY));
        // Like the bitmap, except that what lies off the screen is written black.
        std::vector<uint8_t> want = expected(dst, screen, b);
        for (int32_t Y = 0; Y < dst.rows; ++Y) {
            for (int32_t X = 0; X < dst.width; ++X) {
                int64_t sxx, syy;
                if (!source_of(X, b.x, b.w, b.sx, b.sw, sxx) ||
                    !source_of(Y, b.y, b.h, b.sy, b.sh, syy)) {
                    continue;
                }
                if (sxx >= 0 && sxx < 40 && syy >= 0 && syy < 30) continue;
                std::memset(&want[size_t(Y) * dst.row_bytes + size_t(X) * 3], 0, 3);
            }
        }
        EXPECT_EQ(first_difference(want, dst), -1) << b.sx << "," << b.sy;
        // At most one read, on the screen and within the source rectangle.
        ASSERT_LE(m_desktop.read_screen_count(), reads + 1);
        const desktop::Rect r = m_desktop.last_read();
        if (m_desktop.read_screen_count() == reads + 1) {
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.w, 40);
            EXPECT_LE(r.y + r.h, 30);
            EXPECT_LE(r.w, std::abs(b.sw));
            EXPECT_LE(r.h, std::abs(b.sh));
        }
    }
}

TEST_F(ScreenBlit, HugeScreenSourceReadsOnlyTheScreen) {
    MemoryDC dst(8, -8);
    dst.fill(kCanary);
    // A source square of 2^31 around the screen: every sample lands far off it.
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 8, 8, m_screen, -INT32_MAX / 2, -INT32_MAX / 2,
                           INT32_MAX, INT32_MAX, SRCCOPY));
    const desktop::Rect r = m_desktop.last_read();
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.w, 40);
    EXPECT_LE(r.y + r.h, 30);
    EXPECT_EQ(first_difference(std::vector<uint8_t>(dst.size(), 0), dst), -1);
}

TEST_F(ScreenBlit, ScreenIsNoTargetAndNeedsADesktop) {
    MemoryDC src(4, -4);
    EXPECT_FALSE(BitBlt(m_screen, 0, 0, 4, 4, src.dc, 0, 0, SRCCOPY));
    const RECT r{0, 0, 2, 2};
    EXPECT_EQ(InvertRect(m_screen, &r), 0);
    desktop::set_desktop(nullptr);
    EXPECT_FALSE(BitBlt(src.dc, 0, 0, 4, 4, m_screen, 0, 0, SRCCOPY));
}

TEST_F(ScreenBlit, WindowDCDrawsIntoThePictureAndShowsTheArea) {
    const desktop::Rect place{5, 6, 10, 8};
    win32::detail::WindowObject w;
    w.id = m_desktop.create_window(place, desktop::WindowAttributes{});
    w.rect = RECT{5, 6, 15, 14};
    w.row_bytes = 30;
    w.picture.assign(30 * 8, kCanary);
    HWND hwnd = win32::detail::add(std::move(w));
    win32::detail::DCObject d;
    d.kind = win32::detail::DCKind::Window;
    d.window = hwnd;
    HDC wdc = win32::detail::add(d);

    MemoryDC src(4, -4);
    pattern(src);
    ASSERT_TRUE(BitBlt(wdc, 7, 5, 4, 4, src.dc, 0, 0, SRCCOPY));
    const desktop::VirtualWindow* vw = m_desktop.window(win32::detail::window(hwnd)->id);
    ASSERT_NE(vw, nullptr);
    EXPECT_EQ(vw->last_area.x, 7);
    EXPECT_EQ(vw->last_area.y, 5);
    EXPECT_EQ(vw->last_area.w, 3);  // clipped to the window
    EXPECT_EQ(vw->last_area.h, 3);
    EXPECT_EQ(vw->pixel(7, 5)[0], 0);   // blue of source (0, 0)
    EXPECT_EQ(vw->pixel(9, 7)[1], 2);   // green of source (2, 2)

    // A window DC is also a source.
    MemoryDC back(3, -3);
    ASSERT_TRUE(BitBlt(back.dc, 0, 0, 3, 3, wdc, 7, 5, SRCCOPY));
    EXPECT_EQ(GetPixel(back.dc, 2, 2), RGB(0x99, 2, 2));

    const int32_t shown = vw->show_picture_count;
    const RECT r{0, 0, 10, 8};
    EXPECT_TRUE(InvertRect(wdc, &r));
    EXPECT_EQ(vw->show_picture_count, shown + 1);
    EXPECT_EQ(GetPixel(wdc, 0, 0), RGB(255 - kCanary, 255 - kCanary, 255 - kCanary));

    // Once the window is gone, its DC draws nowhere.
    win32::detail::remove(hwnd);
    EXPECT_FALSE(BitBlt(wdc, 0, 0, 4, 4, src.dc, 0, 0, SRCCOPY));
    win32::detail::destroy_dc(wdc);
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
                       Case{{-10, -10, 100, 100}, 0, 0, 37, 33},
                       Case{{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}, 0, 0, 37, 33},
                       Case{{INT32_MIN, 3, INT32_MIN, 9}, 0, 0, 0, 0}}) {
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
                << bpp << ": " << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
        }
    }
    MemoryDC m(2, -2);
    EXPECT_EQ(InvertRect(m.dc, nullptr), 0);
}

}  // namespace
