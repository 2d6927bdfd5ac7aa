// Our layer's blits beyond what Win32 promises: any int32_t argument is clipped exactly, only
// SRCCOPY is done, InvertRect takes any rectangle; the screen and window DCs over the virtual
// desktop: screen reads clipped to the screen with black outside, window DCs drawing into the
// window's picture.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "platform/desktop/virtual/virtual_desktop.h"
#include "platform/win32/blit.h"
#include "platform/win32/detail.h"
#include "platform/win32/win32.h"
#include "tests/win32/blit_model.h"

namespace {

using namespace win32::testing;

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

// Which target positions of a HALFTONE blit sample past the part of the source they read, one
// axis at a time: there the system shows bytes no source defines (recorded: black, stray bytes,
// a pixel of a neighbouring row), and a comparison leaves them out. A position that only blends
// toward a pixel beyond the part takes the edge pixel and is defined.
TEST(Blit, HalftoneSamplesPastThePartAreKnown) {
    struct Case {
        int32_t dst, dst_extent, src, src_extent, limit, source_size;
        std::vector<int32_t> past;
    };
    const Case cases[] = {
        {3, 24, 1, -8, 64, 3, {26}},       // the last column drawn reads past the part
        {39, 20, 5, -7, 64, 7, {58}},      // spread over the cut destination
        {44, -5, -1, 3, 64, 2, {44}},      // fig_7254's columns: 43 only blends toward it
        {-3, 23, 2, -16, 43, 26, {19}},    // fig_4697's rows
        {19, 35, 10, -18, 64, 11, {53}},   // fig_4008's rows: the product lands on the part's end
        {3, 32, 1, 12, 64, 5, {}},         // unmirrored: the part is the original's, nothing past
        {3, 12, 1, 2, 64, 60, {}},         // on the bitmap
    };
    for (const Case& c : cases) {
        const win32::detail::HalftoneAxis axis = win32::detail::halftone_axis(
            c.dst, c.dst_extent, c.src, c.src_extent, c.limit, c.source_size);
        EXPECT_EQ(axis.past, c.past) << c.dst << " " << c.dst_extent << " from " << c.src << " "
                                     << c.src_extent;
        for (const int32_t p : axis.past) {
            EXPECT_TRUE(p >= axis.first && p < axis.first + axis.count) << p;
        }
    }
}

TEST(InvertRect, AnyRectangleIsClippedAndNoneFails) {
    for (RECT r :
         {RECT{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}, RECT{INT32_MIN, 3, INT32_MIN, 9}}) {
        MemoryDC m(37, -33);
        for (size_t i = 0; i < m.size(); ++i) m.bits[i] = uint8_t(i * 7);
        std::vector<uint8_t> want(m.bits, m.bits + m.size());
        if (r.left != r.right) {
            for (int32_t y = 0; y < m.rows; ++y)
                for (int32_t i = 0; i < m.width * 3; ++i) {
                    uint8_t& b = want[size_t(y) * m.row_bytes + size_t(i)];
                    b = uint8_t(255 - b);
                }
        }
        EXPECT_TRUE(InvertRect(m.dc, &r));
        EXPECT_EQ(first_difference(want, m), -1) << r.left << "," << r.top;
    }
    MemoryDC m(2, -2);
    EXPECT_EQ(InvertRect(m.dc, nullptr), 0);
}
class ScreenBlit : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = desktop::current_desktop();
        desktop::set_desktop(&m_desktop);
        for (int32_t y = 0; y < 30; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                m_desktop.set_pixel(x, y, 0x99, uint8_t(y), uint8_t(x));
            }
        }
        m_screen = win32::detail::add(win32::detail::DCObject{win32::detail::DCKind::Screen});
    }
    void TearDown() override {
        win32::detail::destroy_dc(m_screen);
        desktop::set_desktop(m_previous);
    }

    // The bytes a top-down target must hold after `b` from the screen: what the same blit from a
    // bitmap of the screen's pixels gives, with what lies off the screen black.
    std::vector<uint8_t> screen_expected(const MemoryDC& dst, const Blit& b) {
        MemoryDC screen(40, -30);
        pattern(screen);
        std::vector<uint8_t> want = expected(dst, screen, b, false);
        for (int32_t Y = 0; Y < dst.rows; ++Y) {
            for (int32_t X = 0; X < dst.width; ++X) {
                int64_t sxx, syy;
                if (!source_of(X, b.x, b.w, b.sx, b.sw, false, sxx) ||
                    !source_of(Y, b.y, b.h, b.sy, b.sh, true, syy)) {
                    continue;
                }
                if (sxx >= 0 && sxx < 40 && syy >= 0 && syy < 30) continue;
                std::memset(&want[size_t(Y) * dst.row_bytes + size_t(X) * 3], 0, 3);
            }
        }
        return want;
    }

    desktop::VirtualDesktop m_desktop{desktop::Size{40, 30}};
    desktop::Desktop* m_previous = nullptr;
    HDC m_screen = nullptr;
};

TEST_F(ScreenBlit, ScreenPixelsOutsideTheScreenComeOutBlack) {
    MemoryDC dst(21, -17);
    for (Blit b : {Blit{0, 0, 21, 17, 10, 10, 7, 7}, Blit{0, 0, 21, 17, -3, -4, 7, 7},
                   Blit{0, 0, 21, 17, 36, 26, 8, 8}, Blit{20, 0, -21, 17, 35, 0, 10, 10},
                   Blit{0, 0, 21, 17, 100, 100, 4, 4}}) {
        dst.fill(kCanary);
        const int32_t reads = m_desktop.read_screen_count();
        ASSERT_TRUE(StretchBlt(dst.dc, b.x, b.y, b.w, b.h, m_screen, b.sx, b.sy, b.sw, b.sh,
                               SRCCOPY));
        EXPECT_EQ(first_difference(screen_expected(dst, b), dst), -1) << b.sx << "," << b.sy;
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

// One geometry repeated while its square walks on and off the screen, as a magnifier's capture
// does, mixed with other geometries and targets of other sizes: every blit draws as its own.
TEST_F(ScreenBlit, RepeatedGeometriesDrawAsTheirOwnWhereverTheSquareLies) {
    const Blit shapes[] = {
        {0, 0, 21, 17, 0, 0, 7, 7},   {2, 1, 15, 12, 0, 0, 10, 8},
        {20, 0, -21, 17, 0, 0, 9, 9}, {0, 16, 21, -17, 0, 0, -6, 6},
        {0, 0, 21, 17, 0, 0, 30, 25}, {-3, -2, 21, 17, 0, 0, 13, 11},
    };
    MemoryDC wide(21, -17), narrow(19, -17);
    for (MemoryDC* m : {&wide, &narrow}) SetStretchBltMode(m->dc, COLORONCOLOR);
    std::mt19937 random(11);
    for (int32_t i = 0; i < 400; ++i) {
        Blit b = shapes[random() % 3 == 0 ? random() % std::size(shapes) : 0];
        b.sx = int32_t(random() % 56) - 12;
        b.sy = int32_t(random() % 44) - 10;
        MemoryDC& dst = random() % 4 == 0 ? narrow : wide;
        dst.fill(kCanary);
        ASSERT_TRUE(StretchBlt(dst.dc, b.x, b.y, b.w, b.h, m_screen, b.sx, b.sy, b.sw, b.sh,
                               SRCCOPY));
        ASSERT_EQ(first_difference(screen_expected(dst, b), dst), -1)
            << "blit " << i << ": " << b.x << "," << b.y << " " << b.w << "x" << b.h << " from "
            << b.sx << "," << b.sy << " " << b.sw << "x" << b.sh << ", target " << dst.width;
    }
}

TEST_F(ScreenBlit, HugeScreenSourceReadsOnlyTheScreen) {
    MemoryDC dst(8, -8);
    dst.fill(kCanary);
    // A source square of 2^31 around the screen: one sample lands on it, the others far off.
    const Blit b{0, 0, 8, 8, -INT32_MAX / 2, -INT32_MAX / 2, INT32_MAX, INT32_MAX};
    SetStretchBltMode(dst.dc, COLORONCOLOR);  // one pixel of each share, as the model has it
    ASSERT_TRUE(StretchBlt(dst.dc, b.x, b.y, b.w, b.h, m_screen, b.sx, b.sy, b.sw, b.sh, SRCCOPY));
    const desktop::Rect r = m_desktop.last_read();
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.w, 40);
    EXPECT_LE(r.y + r.h, 30);
    EXPECT_EQ(first_difference(screen_expected(dst, b), dst), -1);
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

}  // namespace
