#pragma once
// A plain BGR picture, as tests build and compare them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

struct Picture {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> bgr;  // w * 3 bytes per row, no padding

    Picture() = default;
    Picture(int32_t width, int32_t height);
    std::ptrdiff_t stride() const { return std::ptrdiff_t(w) * 3; }
    // Bytes blue, green, red; black outside.
    std::array<uint8_t, 3> at(int32_t x, int32_t y) const;
    void set(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue);
};

// A picture in which no two pixels of a screen up to 4096 x 4096 share a colour: red is the low
// byte of x, green the low byte of y, blue the high nibbles of both.
Picture test_pattern(int32_t w, int32_t h);
std::array<uint8_t, 3> test_pattern_pixel(int32_t x, int32_t y);

}  // namespace test_support
