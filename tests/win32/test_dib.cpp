// DIB sections: formats, row length, size limits, and pixel access.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/win32.h"
#include "tests/win32/memory_dc.h"
#include "tests/win32/object_facts.h"

namespace {

using win32::testing::dib_info;
using win32::testing::MemoryDC;

// Creates bitmaps from dib_info headers and checks the handle, the pixel pointer and the raw
// memory that come back. The creation tests cover headers that are accepted and refused, with
// bitmap_facts reporting what a handle holds. The pixel tests draw through a MemoryDC and compare
// its bytes. A negative height means top-down rows, a positive one bottom-up.
TEST(DIB, RowLengthIsRoundedToFourBytesAndMemoryIsZero) {
    struct Case {
        int32_t width;
        WORD bpp;
        int32_t row_bytes;
    };
    // A row takes width * bpp / 8 bytes, rounded up to a multiple of 4: 150 pixels at 24 bpp need
    // 450 bytes and get 452, while 7 at 32 bpp fill exactly 28.
    for (Case c : {Case{1, 24, 4}, Case{2, 24, 8}, Case{3, 24, 12}, Case{5, 24, 16},
                   Case{150, 24, 452}, Case{1, 32, 4}, Case{7, 32, 28}}) {
        for (int32_t h : {-3, 3}) {
            const BITMAPINFO info = dib_info(c.width, h, c.bpp);
            // The non-null start value shows that the call itself wrote the pointer.
            void* bits = reinterpret_cast<void*>(1);
            HBITMAP bmp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            ASSERT_NE(bmp, nullptr);
            const auto o = win32::testing::bitmap_facts(bmp);
            ASSERT_TRUE(o);
            EXPECT_EQ(o->row_bytes, c.row_bytes) << c.width << "x" << c.bpp;
            EXPECT_EQ(o->width, c.width);
            EXPECT_EQ(o->height, 3);
            EXPECT_EQ(o->bits_per_pixel, c.bpp);
            EXPECT_EQ(o->bits, bits);
            const auto* p = static_cast<const uint8_t*>(bits);
            // Runs over whole rows, so the padding must be zero too.
            for (int32_t i = 0; i < c.row_bytes * 3; ++i) ASSERT_EQ(p[i], 0) << i;
            EXPECT_TRUE(DeleteObject(bmp));
        }
    }
}

TEST(DIB, BadHeadersAndOversizedBitmapsFailCleanly) {
    auto attempt = [](BITMAPINFO info, UINT usage = DIB_RGB_COLORS) {
        void* bits = reinterpret_cast<void*>(1);
        HBITMAP bmp = CreateDIBSection(nullptr, &info, usage, &bits, nullptr, 0);
        EXPECT_EQ(bits, nullptr);
        return bmp;
    };
    const auto live = win32::testing::live_objects();
    struct Case {
        const char* what;
        int32_t width, height;
        WORD bpp;
    };
    // 65536 x 65536 pixels of 3 bytes take 3 * 2^32 bytes, whose low 32 bits are zero, so a size
    // worked out in 32 bits would look empty. INT32_MIN cannot be negated within int32_t.
    for (Case c : {Case{"zero width", 0, 5, 24}, Case{"zero height", 5, 0, 24},
                   Case{"negative width", -5, 5, 24}, Case{"huge square", 65536, 65536, 24},
                   Case{"widest", INT32_MAX, 1, 32}, Case{"tallest", 1, INT32_MIN, 24},
                   Case{"extremes", INT32_MAX, INT32_MIN, 32}}) {
        EXPECT_EQ(attempt(dib_info(c.width, c.height, c.bpp)), nullptr) << c.what;
    }
    BITMAPINFO info = dib_info(4, 4, 24);
    info.bmiHeader.biCompression = 3;
    EXPECT_EQ(attempt(info), nullptr);
    // Each attempt starts from a fresh header, so one wrong field alone causes the refusal.
    info = dib_info(4, 4, 24);
    info.bmiHeader.biPlanes = 2;
    EXPECT_EQ(attempt(info), nullptr);
    info = dib_info(4, 4, 24);
    info.bmiHeader.biSize = 12;
    EXPECT_EQ(attempt(info), nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    EXPECT_TRUE(win32::testing::objects_changed_by(live, 0));
}

TEST(DIB, LargestAllowedSizeIsAccepted) {
    // 1024 pixels of 4 bytes make a 4096-byte row, and 65536 such rows come to exactly 256 MiB.
    const BITMAPINFO info = dib_info(1024, -(256 << 20) / 4096, 32);
    HBITMAP bmp = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
    ASSERT_NE(bmp, nullptr);
    DeleteObject(bmp);
}

TEST(DIB, PixelsLandInBlueGreenRedOrderAndRespectRowOrder) {
    for (WORD bpp : {24, 32}) {
        for (int32_t h : {-4, 4}) {
            MemoryDC m(3, h, bpp);
            m.fill(0xAA);
            EXPECT_EQ(SetPixel(m.dc, 2, 1, RGB(0x11, 0x22, 0x33)), RGB(0x11, 0x22, 0x33));
            EXPECT_EQ(SetPixel(m.dc, 0, 0, RGB(3, 2, 1)), RGB(3, 2, 1));
            const int32_t bytes = bpp / 8;
            // Picture row y is memory row y when top-down and 3 - y when bottom-up, so row 1 of
            // the four lies at 2.
            const int32_t row1 = h < 0 ? 1 : 2;
            const int32_t row0 = h < 0 ? 0 : 3;
            std::vector<uint8_t> want(m.size(), 0xAA);
            uint8_t* p = &want[size_t(row1) * m.row_bytes + 2 * bytes];
            p[0] = 0x33, p[1] = 0x22, p[2] = 0x11;
            if (bytes == 4) p[3] = 0;
            p = &want[size_t(row0) * m.row_bytes];
            p[0] = 1, p[1] = 2, p[2] = 3;
            if (bytes == 4) p[3] = 0;
            // Comparing the whole buffer also catches writes to neighbouring pixels and, at 24
            // bpp, to the 3 padding bytes after each 9-byte row.
            EXPECT_EQ(std::memcmp(want.data(), m.bits, m.size()), 0) << bpp << " " << h;
            EXPECT_EQ(GetPixel(m.dc, 2, 1), RGB(0x11, 0x22, 0x33));
            EXPECT_EQ(GetPixel(m.dc, 1, 1), RGB(0xAA, 0xAA, 0xAA));
        }
    }
}

TEST(DIB, PixelAccessOutsideTheBitmapFails) {
    MemoryDC m(3, -2);
    m.fill(0x55);
    for (POINT p : {POINT{-1, 0}, POINT{3, 0}, POINT{0, 2}, POINT{0, -1}, POINT{INT32_MIN, 0},
                    POINT{INT32_MAX, INT32_MAX}}) {
        EXPECT_EQ(GetPixel(m.dc, p.x, p.y), CLR_INVALID);
        // The result is not checked, as systems differ in it; the loop below checks that no byte
        // changed.
        SetPixel(m.dc, p.x, p.y, 0);
    }
    for (size_t i = 0; i < m.size(); ++i) ASSERT_EQ(m.bits[i], 0x55) << i;
    // A DC with only its stock 1x1 bitmap has exactly one pixel.
    HDC bare = CreateCompatibleDC(nullptr);
    EXPECT_NE(GetPixel(bare, 0, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(bare, 1, 0), CLR_INVALID);
    DeleteDC(bare);
    EXPECT_TRUE(GdiFlush());
}

}  // namespace
