// FillBox and DrawLine: byte-level drawing straight into the DIB section's pixels.
//
// Both clamp every coordinate onto the surface, so every write lands on a pixel byte and never
// on the filler bytes at the end of a row. On a surface without pixels (null Bits) both do
// nothing at all.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "colour/colour.h"
#include "surface/twin.h"

namespace surface {
namespace {

// Pixels per run pattern: 16 pixels are 48 bytes, a whole number of pixels and of 16-byte
// vector lanes, so a pattern can be laid down at any pixel without regard to alignment.
constexpr size_t kPatternPixels = 16;
constexpr size_t kPatternBytes = 3 * kPatternPixels;

// How one call writes its pixels, decided once per call from its Level.
//
// Level 128 stores the colour's low bytes. Any other level blends each byte as BlendChannel
// (old byte, colour, Level, 0) does, with the level's reduced form taken once: the byte is
// bits shift..shift+7 of Old * old_weight + New * new_weight, and those bits depend only on the
// sum's low 15 bits (shift is at most 7). So New's term is kept modulo 2^15, and for an Old in
// 0..255 the whole sum fits 16 bits (255 * 127 + 32767 < 65536): the same byte for every New,
// negative sums included, computed without 64-bit arithmetic.
class PixelWriter {
public:
    PixelWriter(int32_t R, int32_t G, int32_t B, int32_t Level)
        : m_store(Level == colour::FullLevel) {
        const int32_t channel[3] = {B, G, R};  // bytes 0, 1, 2 of a pixel
        const colour::BlendForm form = colour::blend_form(Level);
        m_old_weight = form.old_weight;
        m_shift = form.shift;
        for (size_t i = 0; i < 3; ++i) {
            m_colour[i] = uint8_t(channel[i]);
            m_term[i] = uint16_t((uint32_t(channel[i]) * form.new_weight) & 0x7FFFu);
        }
        for (size_t i = 0; i < kPatternBytes; ++i) {
            m_colour_pattern[i] = m_colour[i % 3];
            m_term_pattern[i] = m_term[i % 3];
        }
    }

    void pixel(uint8_t* p) const {
        if (m_store) {
            p[0] = m_colour[0];
            p[1] = m_colour[1];
            p[2] = m_colour[2];
        } else {
            for (size_t i = 0; i < 3; ++i) {
                p[i] = blend(p[i], m_term[i]);
            }
        }
    }

    // `count` pixels side by side from p on.
    void run(uint8_t* p, size_t count) const {
        size_t bytes = 3 * count;
        if (m_store) {
            for (; bytes >= kPatternBytes; bytes -= kPatternBytes, p += kPatternBytes) {
                std::memcpy(p, m_colour_pattern.data(), kPatternBytes);
            }
            std::memcpy(p, m_colour_pattern.data(), bytes);
        } else {
            for (; bytes >= kPatternBytes; bytes -= kPatternBytes, p += kPatternBytes) {
                blend_bytes(p, kPatternBytes);
            }
            blend_bytes(p, bytes);
        }
    }

private:
    uint8_t blend(uint8_t old, uint16_t term) const {
        return uint8_t(uint16_t(uint16_t(old * m_old_weight) + term) >> m_shift);
    }

    // `bytes` (at most one pattern) from p on, p being the first byte of a pixel.
    void blend_bytes(uint8_t* p, size_t bytes) const {
        for (size_t i = 0; i < bytes; ++i) {
            p[i] = blend(p[i], m_term_pattern[i]);
        }
    }

    bool m_store;
    uint16_t m_old_weight = 0;
    uint8_t m_shift = 0;
    uint8_t m_colour[3] = {};
    uint16_t m_term[3] = {};
    std::array<uint8_t, kPatternBytes> m_colour_pattern{};
    std::array<uint16_t, kPatternBytes> m_term_pattern{};
};

// v onto 0..limit: at or past the limit it becomes the limit, below 0 it becomes 0.
int32_t clamp_to(int32_t v, int32_t limit) {
    return v >= limit ? limit : (v < 0 ? 0 : v);
}

}  // namespace

void TWin::FillBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t R, int32_t G, int32_t B,
                   int32_t Level) {
    if (Bits == nullptr) {
        return;
    }
    // Ordered first and clamped after, which keeps the order: the box always has a pixel.
    if (X1 > X2) {
        std::swap(X1, X2);
    }
    if (Y1 > Y2) {
        std::swap(Y1, Y2);
    }
    const int32_t max_x = BitmapInfo.biWidth - 1;
    const int32_t max_y = surface_height() - 1;
    X1 = clamp_to(X1, max_x);
    X2 = clamp_to(X2, max_x);
    Y1 = clamp_to(Y1, max_y);
    Y2 = clamp_to(Y2, max_y);

    const PixelWriter writer(R, G, B, Level);
    const size_t count = size_t(X2 - X1) + 1;
    PixelStep = 3;
    for (int32_t y = Y1; y <= Y2; ++y) {
        RunAddr = pixel_address(X1, y);
        writer.run(RunAddr, count);
        RunAddr += ptrdiff_t(count) * PixelStep;
    }
}

void TWin::DrawLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t R, int32_t G, int32_t B,
                    int32_t Level) {
    if (Bits == nullptr) {
        return;
    }
    // Endpoints are moved onto the border, not clipped: the line runs between the moved ones.
    const int32_t max_x = BitmapInfo.biWidth - 1;
    const int32_t max_y = surface_height() - 1;
    X1 = clamp_to(X1, max_x);
    X2 = clamp_to(X2, max_x);
    Y1 = clamp_to(Y1, max_y);
    Y2 = clamp_to(Y2, max_y);
    const int32_t dx = X2 - X1;
    const int32_t dy = Y2 - Y1;
    const PixelWriter writer(R, G, B, Level);

    if (dx == 0 && dy == 0) {
        ProbeAddr = pixel_address(X1, Y1);
        writer.pixel(ProbeAddr);
        return;
    }
    if (dy == 0) {
        // A row run; ProbeAddr stays where it was.
        if (X1 > X2) {
            std::swap(X1, X2);
        }
        const size_t count = size_t(X2 - X1) + 1;
        PixelStep = 3;
        RunAddr = pixel_address(X1, Y1);
        writer.run(RunAddr, count);
        RunAddr += ptrdiff_t(count) * PixelStep;
        return;
    }
    if (dx == 0) {
        if (Y1 > Y2) {
            std::swap(Y1, Y2);
        }
        for (int32_t y = Y1; y <= Y2; ++y) {
            ProbeAddr = pixel_address(X1, y);
            writer.pixel(ProbeAddr);
        }
        return;
    }

    // Sloped: one pixel per major coordinate from the endpoint with the smaller one; a tie makes
    // y the major axis. The error term starts at half the minor delta and moves the minor
    // coordinate one step toward the far endpoint whenever it exceeds the major delta.
    const bool x_major = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);
    if (x_major ? X1 > X2 : Y1 > Y2) {
        std::swap(X1, X2);
        std::swap(Y1, Y2);
    }
    int32_t x = X1;
    int32_t y = Y1;
    int32_t& major = x_major ? x : y;
    int32_t& minor = x_major ? y : x;
    const int32_t major_delta = x_major ? X2 - X1 : Y2 - Y1;
    const int32_t minor_signed = x_major ? Y2 - Y1 : X2 - X1;
    const int32_t minor_delta = minor_signed < 0 ? -minor_signed : minor_signed;
    const int32_t minor_step = minor_signed < 0 ? -1 : 1;
    int64_t error = minor_delta >> 1;
    for (int32_t i = 0; i <= major_delta; ++i) {
        ProbeAddr = pixel_address(x, y);
        writer.pixel(ProbeAddr);
        error += minor_delta;
        if (error > major_delta) {
            minor += minor_step;
            error -= major_delta;
        }
        ++major;
    }
}

}  // namespace surface
