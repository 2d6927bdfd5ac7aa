/*
 * Converts random rows between 3 and 4 bytes a pixel and compares the whole destination buffer, so
 * a write outside the row fails just as a wrong pixel does.
 */
#include "platform/desktop/x11/pixels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Every length from none to past several 32-pixel steps, at every byte offset, so that each
// fast path meets its tail and its unaligned starts.
TEST(Pixels, BothWaysMoveEachPixelsThreeBytesAndZeroTheFourth) {
    std::mt19937 random(7);
    for (int32_t n = 0; n <= 110; ++n)
        for (size_t offset = 0; offset < 4; ++offset) {
            // The 8 spare bytes past the row show an overrun, and keep both buffers non-empty at n
            // 0.
            std::vector<uint8_t> bgr(offset + size_t(n) * 3 + 8), bgrx(offset + size_t(n) * 4 + 8);
            for (uint8_t& b : bgr) b = uint8_t(random());
            for (uint8_t& b : bgrx) b = uint8_t(random());
            const std::vector<uint8_t> bgr_before = bgr, bgrx_before = bgrx;

            desktop::x11::bgr_to_bgrx(bgr.data() + offset, bgrx.data() + offset, n);
            for (size_t i = 0; i < bgrx.size(); ++i) {
                // Before the offset the subtraction wraps round, so p and k count only once
                // `inside` holds. With offset 1, byte 8 gives p 1, k 3: the second pixel's zero.
                const size_t p = (i - offset) / 4, k = (i - offset) % 4;
                const bool inside = i >= offset && p < size_t(n);
                const uint8_t want = !inside ? bgrx_before[i]
                                     : k == 3 ? 0
                                              : bgr[offset + p * 3 + k];
                ASSERT_EQ(bgrx[i], want) << "to 4 bytes: n " << n << " offset " << offset
                                         << " byte " << i;
            }

            // Without the random bytes back, bgr would already hold the expected result and a call
            // that wrote nothing would pass.
            bgrx = bgrx_before;
            desktop::x11::bgrx_to_bgr(bgrx.data() + offset, bgr.data() + offset, n);
            for (size_t i = 0; i < bgr.size(); ++i) {
                const size_t p = (i - offset) / 3, k = (i - offset) % 3;
                const bool inside = i >= offset && p < size_t(n);
                ASSERT_EQ(bgr[i], inside ? bgrx[offset + p * 4 + k] : bgr_before[i])
                    << "to 3 bytes: n " << n << " offset " << offset << " byte " << i;
            }
        }
}

}  // namespace
