#pragma once
// Reads a fuzz input front to back as the arguments of a sequence of calls. Once the bytes run
// out every read gives 0, so each input decodes to a finite, well-defined sequence. Integers come
// tagged: the fuzzer picks small values, full 32-bit ones or the values at the edges of a
// range with equal ease.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace fuzz {

class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }

    uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }

    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t{byte()} << (8 * i);
        return v;
    }

    // Any int32_t: a tag byte chooses an 8-, 16- or 32-bit value, or one of the edge values.
    int32_t i32() {
        static constexpr int32_t edges[] = {
            0, 1, -1, 2, -2, 127, 128, 255, 256, -128, 149, 150, 151, 1 << 15, 1 << 16,
            1 << 24, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
            std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::min() + 1,
            std::numeric_limits<int32_t>::max() / 2, std::numeric_limits<int32_t>::min() / 2,
            0x10000000, -0x10000000};
        const uint8_t tag = byte();
        switch (tag & 3) {
        case 0: return int8_t(byte());
        case 1: return int16_t(byte() | (byte() << 8));
        case 2: return int32_t(u32());
        default: return edges[(tag >> 2) % (sizeof(edges) / sizeof(edges[0]))];
        }
    }

    // An int32_t in [lo, hi] (inclusive), for choices that must stay in a range.
    int32_t in_range(int32_t lo, int32_t hi) {
        const uint64_t span = uint64_t(int64_t{hi} - lo) + 1;
        return int32_t(int64_t{lo} + int64_t(uint64_t(uint32_t(i32())) % span));
    }

    // Any float bit pattern, NaNs and infinities included, or a plain small value.
    float f32() {
        const uint8_t tag = byte();
        if (tag & 1) {
            const uint32_t bits = u32();
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        return float(int8_t(byte())) / 4.0f;
    }

    // A byte string of at most `max` bytes, NULs and all.
    std::string bytes(size_t max) {
        const size_t n = byte() % (max + 1);
        std::string s;
        for (size_t i = 0; i < n && !empty(); ++i) s.push_back(char(byte()));
        return s;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

}  // namespace fuzz
