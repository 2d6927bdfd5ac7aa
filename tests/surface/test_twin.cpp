// TWin's creation, destruction, fields and pixel probes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "platform/win32/win32.h"
#include "surface/twin.h"
#include "tests/surface/surface_bytes.h"
#include "tests/win32/object_facts.h"

namespace {

using surface::TWin;
using surface_test::pixel_offset;
using surface_test::surface_bytes;

TEST(TWinCreate, FillsTheHeaderAndSelectsTheDibSection) {
    // Every later count is relative to this snapshot, so it has to be taken before the surface
    // exists.
    const auto objects_before = win32::testing::live_objects();
    auto s = std::make_unique<TWin>(150, 150);
    EXPECT_EQ(s->BitmapInfo.biSize, 40u);
    EXPECT_EQ(s->BitmapInfo.biWidth, 150);
    // The height is stored negated, which makes the DIB section top-down: row 0 comes first in
    // memory. A positive value would put the bottom row first.
    EXPECT_EQ(s->BitmapInfo.biHeight, -150);
    EXPECT_EQ(s->BitmapInfo.biPlanes, 1);
    EXPECT_EQ(s->BitmapInfo.biBitCount, 24);
    EXPECT_EQ(s->BitmapInfo.biCompression, BI_RGB);
    EXPECT_EQ(s->BitmapInfo.biSizeImage, 0u);
    EXPECT_EQ(s->BitmapInfo.biXPelsPerMeter, 0);
    EXPECT_EQ(s->BitmapInfo.biYPelsPerMeter, 0);
    EXPECT_EQ(s->BitmapInfo.biClrUsed, 0u);
    EXPECT_EQ(s->BitmapInfo.biClrImportant, 0u);
    // 150 pixels of three bytes are 450 bytes, rounded up to the next multiple of four, 452.
    EXPECT_EQ(s->RowBytes, 452);
    ASSERT_NE(s->MemDC, nullptr);
    ASSERT_NE(s->Bitmap, nullptr);
    ASSERT_NE(s->Bits, nullptr);
    EXPECT_EQ(GetCurrentObject(s->MemDC, OBJ_BITMAP), s->Bitmap);
    EXPECT_EQ(s->RunAddr, nullptr);
    EXPECT_EQ(s->ProbeAddr, nullptr);
    EXPECT_EQ(s->PixelStep, 0);
    // The DC and the DIB section.
    EXPECT_TRUE(win32::testing::objects_changed_by(objects_before, 2));
    // Destruction happens here and not at the end of the scope, so that the count below sees its
    // effect.
    s.reset();
    EXPECT_TRUE(win32::testing::objects_changed_by(objects_before, 0));
}

TEST(TWinCreate, RowBytesRoundsThePixelBytesUpToFour) {
    struct Case {
        int32_t width, height, row_bytes;
    };
    // Width 4 fills 12 bytes exactly and gets no padding, while width 5 needs 15 and is padded to
    // 16. The heights vary only to show that they play no part in the result.
    const Case cases[] = {{1, 1, 4},      {2, 1, 8},     {3, 2, 12},    {4, 1, 12},
                          {5, 3, 16},     {6, 1, 20},    {7, 1, 24},    {8, 1, 24},
                          {149, 2, 448},  {150, 1, 452}, {151, 1, 456}, {1000, 1, 3000},
                          {1001, 1, 3004}};
    for (const Case& c : cases) {
        TWin s(c.width, c.height);
        EXPECT_EQ(s.RowBytes, c.row_bytes) << c.width;
        EXPECT_NE(s.Bits, nullptr) << c.width;
    }
}

// Painted through GDI, read byte by byte: the layout both sides agree on.
TEST(TWinProbe, ReadsWhatGdiPaintedAtThePixelAddress) {
    TWin s(7, 5);  // 21 pixel bytes, one byte of row padding
    std::fill(surface_bytes(s).begin(), surface_bytes(s).end(), uint8_t{0xEE});
    struct Case {
        int32_t x, y;
        uint8_t r, g, b;
    };
    // The four corners and one inner pixel. The three channels differ within each case, so swapped
    // channels cannot pass. With 24-byte rows, pixel (6, 4) starts at byte 4 * 24 + 6 * 3 = 114.
    const Case cases[] = {{0, 0, 10, 20, 30},
                          {6, 0, 1, 2, 3},
                          {0, 4, 200, 100, 50},
                          {6, 4, 255, 0, 128},
                          {3, 2, 9, 8, 7}};
    for (const Case& c : cases) {
        SetPixel(s.MemDC, c.x, c.y, RGB(c.r, c.g, c.b));
    }
    // GDI may batch drawing calls, so the bits can only be read directly once the batch has been
    // flushed.
    GdiFlush();
    for (const Case& c : cases) {
        const uint8_t* p = s.Bits + pixel_offset(s, c.x, c.y);
        EXPECT_EQ(p[0], c.b);
        EXPECT_EQ(p[1], c.g);
        EXPECT_EQ(p[2], c.r);
        // ProbePixel returns the blue byte and leaves the pixel's address in ProbeAddr. ProbedRed
        // and ProbedGreen take no coordinates and answer for that last probe, so they have to come
        // after it.
        EXPECT_EQ(s.ProbePixel(c.x, c.y), c.b) << c.x << "," << c.y;
        EXPECT_EQ(s.ProbeAddr, p);
        EXPECT_EQ(s.ProbedRed(), c.r);
        EXPECT_EQ(s.ProbedGreen(), c.g);
    }
    // Pixel (0, 0) is the top-left of what GDI reads back: the rows run top-down.
    EXPECT_EQ(GetPixel(s.MemDC, 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(s.MemDC, 0, 4), RGB(200, 100, 50));
}

TEST(TWinProbe, WithoutAPixelReadsZeroAndPointsNowhere) {
    TWin s(10, 6);
    // No byte of the surface is zero, so a zero result cannot have been read from a pixel.
    std::fill(surface_bytes(s).begin(), surface_bytes(s).end(), uint8_t{0x77});
    EXPECT_EQ(s.ProbedGreen(), 0);  // no probe yet
    EXPECT_EQ(s.ProbedRed(), 0);
    // One step past each edge, since valid coordinates end at 9 and 5, then extremes for which an
    // offset computed in 32 bits would overflow.
    const int32_t outside[][2] = {{-1, 0}, {10, 0},        {0, -1},        {0, 6},
                                  {10, 6}, {INT32_MIN, 0}, {0, INT32_MAX}, {INT32_MAX, INT32_MIN}};
    for (const auto& p : outside) {
        // Without this, ProbeAddr could be null left over from the previous round, and the test
        // would not show that a miss clears it.
        ASSERT_EQ(s.ProbePixel(9, 5), 0x77);  // a good probe first
        EXPECT_EQ(s.ProbePixel(p[0], p[1]), 0) << p[0] << "," << p[1];
        EXPECT_EQ(s.ProbeAddr, nullptr);
        EXPECT_EQ(s.ProbedGreen(), 0);
        EXPECT_EQ(s.ProbedRed(), 0);
    }
}

// A surface whose DIB section cannot be made keeps a null Bits; every operation on it is a
// harmless no-op, and destroying it frees what was made.
TEST(TWinCreate, FailedCreationLeavesAHarmlessSurface) {
    // Zero and negative dimensions, then sizes too large to allocate: 100000 x 100000 pixels need
    // about 30 billion bytes, far beyond 32 bits.
    const int32_t sizes[][2] = {{0, 10},        {10, 0},        {-1, 5},
                                {5, -1},        {0, 0},         {INT32_MIN, INT32_MIN},
                                {INT32_MAX, 1}, {1, INT32_MAX}, {100000, 100000}};
    // Made before the snapshot, so its own DC and bitmap do not enter the counts.
    TWin target(4, 4);
    std::fill(surface_bytes(target).begin(), surface_bytes(target).end(), uint8_t{0x5A});
    const auto objects_before = win32::testing::live_objects();
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        auto s = std::make_unique<TWin>(size[0], size[1]);
        EXPECT_EQ(s->Bits, nullptr);
        EXPECT_EQ(s->Bitmap, nullptr);
        // The header keeps the requested width even though no bitmap was made.
        EXPECT_EQ(s->BitmapInfo.biWidth, size[0]);
        EXPECT_EQ(s->ProbePixel(0, 0), 0);
        EXPECT_EQ(s->ProbeAddr, nullptr);
        EXPECT_EQ(s->ProbedGreen(), 0);
        EXPECT_EQ(s->ProbedRed(), 0);
        s->FillBox(0, 0, 10, 10, 1, 2, 3, 128);
        s->FillBox(0, 0, 10, 10, 1, 2, 3, 64);
        s->DrawLine(0, 0, 10, 0, 1, 2, 3, 128);
        s->DrawLine(0, 0, 3, 7, 1, 2, 3, 5);
        EXPECT_EQ(s->RunAddr, nullptr);
        EXPECT_EQ(s->ProbeAddr, nullptr);
        EXPECT_EQ(s->PixelStep, 0);
        for (int32_t mode = 0; mode <= 5; ++mode) {
            s->Present(target.MemDC, mode, 0, 0, 4, 4, 4, 4);
        }
        s.reset();
        // Counted in each round, so a leak is reported with the size that caused it.
        EXPECT_TRUE(win32::testing::objects_changed_by(objects_before, 0));
    }
    // A Present call that copied anything would have disturbed this fill.
    for (uint8_t byte : surface_bytes(target)) {
        ASSERT_EQ(byte, 0x5A);
    }
}

// Pens, brushes and fonts the drawing operations leave selected in MemDC belong to the
// surface and go with it.
TEST(TWinDestroy, FreesThePenBrushAndFontLeftInMemDC) {
    const auto objects_before = win32::testing::live_objects();
    {
        TWin s(20, 20);
        // SelectObject returns the object it replaces and that one is deleted, so the new pen is
        // the one left selected. The brush and the font follow the same pattern.
        DeleteObject(SelectObject(s.MemDC, CreatePen(PS_SOLID, 3, RGB(1, 2, 3))));
        const LOGBRUSH brush{BS_HATCHED, RGB(4, 5, 6), HS_CROSS};
        DeleteObject(SelectObject(s.MemDC, CreateBrushIndirect(&brush)));
        DeleteObject(SelectObject(
            s.MemDC, CreateFontA(20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial")));
        // The DC, the DIB section, the pen, the brush and the font.
        EXPECT_TRUE(win32::testing::objects_changed_by(objects_before, 5));
    }
    EXPECT_TRUE(win32::testing::objects_changed_by(objects_before, 0));
}

}  // namespace
