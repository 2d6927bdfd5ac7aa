/*
 * Stores a picture as three bytes a pixel in blue, green, red order, and makes a pattern whose
 * colours tell where each pixel came from. Reads outside the picture give black and writes there
 * are dropped.
 */
#include "tests/support/picture.h"

#include <cstddef>

namespace test_support {

Picture::Picture(int32_t width, int32_t height)
    : w(width), h(height), bgr(std::size_t(width) * std::size_t(height) * 3, 0) {}

std::array<uint8_t, 3> Picture::at(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0};
    const uint8_t* p = bgr.data() + std::size_t(y) * std::size_t(stride()) + std::size_t(x) * 3;
    return {p[0], p[1], p[2]};
}

void Picture::set(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* p = bgr.data() + std::size_t(y) * std::size_t(stride()) + std::size_t(x) * 3;
    p[0] = blue;
    p[1] = green;
    p[2] = red;
}

// Green and red hold the low bytes of y and x, blue the next four bits of each, so colours repeat
// only after 4096 pixels. For (300, 5) the result is {16, 5, 44}.
std::array<uint8_t, 3> test_pattern_pixel(int32_t x, int32_t y) {
    return {uint8_t((((x >> 8) & 15) << 4) | ((y >> 8) & 15)), uint8_t(y), uint8_t(x)};
}

Picture test_pattern(int32_t w, int32_t h) {
    Picture p(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const auto c = test_pattern_pixel(x, y);
            // The pattern is in blue, green, red order but set takes red first, hence the reversed
            // indices.
            p.set(x, y, c[2], c[1], c[0]);
        }
    return p;
}

}  // namespace test_support
