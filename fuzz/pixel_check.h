#pragma once
// Invariant checks on a block of pixel memory: a copy taken before a call, compared after it.
// A failed check prints what broke and aborts, which libFuzzer reports as a crash with the input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fuzz {

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void expect(bool ok, const char* what) {
    if (!ok) fail(what);
}

// Pixel memory as GDI lays it out: `rows` rows of `row_bytes` bytes, the first `width` pixels of
// each in use, the rest row padding. Bottom-up memory holds picture row 0 last.
struct Pixels {
    const uint8_t* bits = nullptr;
    int64_t row_bytes = 0;
    int32_t width = 0;
    int32_t rows = 0;
    int32_t bytes_per_pixel = 3;
    bool bottom_up = false;

    size_t size() const { return size_t(row_bytes) * size_t(rows); }
    const uint8_t* row(int32_t y) const {
        return bits + (bottom_up ? rows - 1 - y : y) * row_bytes;
    }
};

class Snapshot {
public:
    explicit Snapshot(const Pixels& p) : m_pixels(p), m_copy(p.bits, p.bits + p.size()) {}

    // No byte after a row's pixels changed.
    void check_padding(const char* call) const {
        const int64_t used = int64_t{m_pixels.width} * m_pixels.bytes_per_pixel;
        for (int32_t y = 0; y < m_pixels.rows; ++y) {
            const int64_t at = (m_pixels.row(y) - m_pixels.bits);
            if (!std::equal(m_pixels.bits + at + used, m_pixels.bits + at + m_pixels.row_bytes,
                            m_copy.begin() + at + used)) {
                std::fprintf(stderr, "%s wrote row padding of row %d\n", call, y);
                std::abort();
            }
        }
    }

    // No pixel outside the columns x0..x1-1 of the rows y0..y1-1 changed (picture coordinates;
    // the box may reach past the picture).
    void check_outside(const char* call, int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
        const int64_t bpp = m_pixels.bytes_per_pixel;
        for (int32_t y = 0; y < m_pixels.rows; ++y) {
            const int64_t at = m_pixels.row(y) - m_pixels.bits;
            const uint8_t* now = m_pixels.bits + at;
            const uint8_t* was = m_copy.data() + at;
            const bool row_in = y >= y0 && y < y1;
            const int64_t lo = row_in ? std::clamp<int64_t>(x0, 0, m_pixels.width) : 0;
            const int64_t hi = row_in ? std::clamp<int64_t>(x1, lo, m_pixels.width) : 0;
            if (!std::equal(now, now + lo * bpp, was) ||
                !std::equal(now + hi * bpp, now + m_pixels.width * bpp, was + hi * bpp)) {
                std::fprintf(stderr, "%s changed a pixel of row %d outside (%lld,%lld)-(%lld,%lld)\n",
                             call, y, (long long)x0, (long long)y0, (long long)x1, (long long)y1);
                std::abort();
            }
        }
    }

    void check_unchanged(const char* call) const { check_outside(call, 0, 0, 0, 0); }

private:
    Pixels m_pixels;
    std::vector<uint8_t> m_copy;
};

}  // namespace fuzz
