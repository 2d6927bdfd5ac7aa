// Our layer's DIB sections beyond what Win32 promises: only the 24 and 32 bpp formats with
// their colours given as RGB, a 256 MiB bound, the high byte of a colour dropped, and pixels
// outside the bitmap refused with CLR_INVALID (Wine's SetPixel returns 0 there).
#include <gtest/gtest.h>

#include "platform/win32/win32.h"
#include "tests/win32/memory_dc.h"

namespace {

using win32::testing::dib_info;
using win32::testing::MemoryDC;

TEST(DIB, OtherFormatsAndSizesOverTheBoundFail) {
    const size_t live = win32::live_object_count();
    struct Case {
        const char* what;
        BITMAPINFO info;
        UINT usage;
    };
    for (Case c : {Case{"8 bpp", dib_info(5, 5, 8), DIB_RGB_COLORS},
                   Case{"16 bpp", dib_info(5, 5, 16), DIB_RGB_COLORS},
                   // 256 MiB is the limit: one row more than fits.
                   Case{"just over", dib_info(1024, (256 << 20) / 4096 + 1, 32), DIB_RGB_COLORS},
                   Case{"palette colours", dib_info(4, 4, 24), 1}}) {
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &c.info, c.usage, &bits, nullptr, 0), nullptr) << c.what;
        EXPECT_EQ(bits, nullptr) << c.what;
    }
    EXPECT_EQ(win32::live_object_count(), live);
}

TEST(DIB, SetPixelDropsTheHighByteAndRefusesPixelsOutside) {
    MemoryDC m(3, -2);
    EXPECT_EQ(SetPixel(m.dc, 0, 0, 0xFF010203), RGB(3, 2, 1));
    EXPECT_EQ(GetPixel(m.dc, 0, 0), RGB(3, 2, 1));
    for (POINT p : {POINT{-1, 0}, POINT{3, 0}, POINT{0, 2}, POINT{INT32_MIN, INT32_MAX}})
        EXPECT_EQ(SetPixel(m.dc, p.x, p.y, 0), CLR_INVALID);
}

}  // namespace
