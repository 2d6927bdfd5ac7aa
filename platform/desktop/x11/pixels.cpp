#include "platform/desktop/x11/pixels.h"

#include <bit>
#include <cstring>

namespace desktop::x11 {

namespace {

// Four pixels are three words one way and four the other; the word arithmetic below assumes
// the first byte in memory is the lowest of a word. Elsewhere every pixel takes the byte path.
constexpr bool kWordPath = std::endian::native == std::endian::little;

uint32_t load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

void bgrx_to_bgr(const uint8_t* in, uint8_t* out, int32_t n) {
    int32_t i = 0;
    if constexpr (kWordPath)
        for (; i + 4 <= n; i += 4, in += 16, out += 12) {
            const uint32_t p0 = load(in) & 0xffffff, p1 = load(in + 4) & 0xffffff;
            const uint32_t p2 = load(in + 8) & 0xffffff, p3 = load(in + 12) & 0xffffff;
            store(out, p0 | p1 << 24);
            store(out + 4, p1 >> 8 | p2 << 16);
            store(out + 8, p2 >> 16 | p3 << 8);
        }
    for (; i < n; ++i, in += 4, out += 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
}

void bgr_to_bgrx(const uint8_t* in, uint8_t* out, int32_t n) {
    int32_t i = 0;
    if constexpr (kWordPath)
        for (; i + 4 <= n; i += 4, in += 12, out += 16) {
            const uint32_t a = load(in), b = load(in + 4), c = load(in + 8);
            store(out, a & 0xffffff);
            store(out + 4, (a >> 24 | b << 8) & 0xffffff);
            store(out + 8, (b >> 16 | c << 16) & 0xffffff);
            store(out + 12, c >> 8);
        }
    for (; i < n; ++i, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 0;
    }
}

}  // namespace desktop::x11
