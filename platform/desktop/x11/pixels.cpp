#include "platform/desktop/x11/pixels.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define MAGNIFIER_SSSE3 1
#endif

namespace desktop::x11 {

namespace {

// Four pixels are three words one way and four the other; the word arithmetic below assumes
// the first byte in memory is the lowest of a word. Elsewhere every pixel takes the byte path.
constexpr bool kWordPath = std::endian::native == std::endian::little;

// A 3-byte pixel can start at any address, so the word is copied rather than read through a cast
// pointer, which would need alignment.
uint32_t load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Converts whole groups of four pixels by words; gives how many pixels it did.
int32_t words_to_bgr(const uint8_t* in, uint8_t* out, int32_t n) {
    int32_t i = 0;
    if constexpr (kWordPath)
        for (; i + 4 <= n; i += 4, in += 16, out += 12) {
            // The unused byte has to be cleared: the next pixel's blue is ORed into its place.
            const uint32_t p0 = load(in) & 0xffffff, p1 = load(in + 4) & 0xffffff;
            const uint32_t p2 = load(in + 8) & 0xffffff, p3 = load(in + 12) & 0xffffff;
            // With p0 = 0x332211 and p1 = 0x665544 the first word is 0x44332211, in memory 11 22
            // 33 44; the 55 and 66 left of p1 open the second word.
            store(out, p0 | p1 << 24);
            store(out + 4, p1 >> 8 | p2 << 16);
            store(out + 8, p2 >> 16 | p3 << 8);
        }
    return i;
}

int32_t words_to_bgrx(const uint8_t* in, uint8_t* out, int32_t n) {
    int32_t i = 0;
    if constexpr (kWordPath)
        for (; i + 4 <= n; i += 4, in += 12, out += 16) {
            const uint32_t a = load(in), b = load(in + 4), c = load(in + 8);
            store(out, a & 0xffffff);
            store(out + 4, (a >> 24 | b << 8) & 0xffffff);
            store(out + 8, (b >> 16 | c << 16) & 0xffffff);
            store(out + 12, c >> 8);
        }
    return i;
}

#ifdef MAGNIFIER_SSSE3
// Sixteen pixels a step, one byte shuffle for every four: 48 bytes one way, 64 the other,
// every load and store inside the rows.
__attribute__((target("ssse3"))) int32_t shuffle_to_bgr(const uint8_t* in, uint8_t* out,
                                                        int32_t n) {
    const __m128i drop = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const auto* words = reinterpret_cast<const __m128i*>(in);
    int32_t i = 0;
    // Named registers, not an array: an array of vectors is kept on the stack.
    for (; i + 16 <= n; i += 16, words += 4, out += 48) {
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(words), drop);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(words + 1), drop);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(words + 2), drop);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(words + 3), drop);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16),
                         _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32),
                         _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
    }
    return i;
}

__attribute__((target("ssse3"))) int32_t shuffle_to_bgrx(const uint8_t* in, uint8_t* out,
                                                         int32_t n) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    auto* words = reinterpret_cast<__m128i*>(out);
    int32_t i = 0;
    for (; i + 16 <= n; i += 16, in += 48, words += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32));
        _mm_storeu_si128(words, _mm_shuffle_epi8(a, spread));
        _mm_storeu_si128(words + 1, _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread));
        _mm_storeu_si128(words + 2, _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread));
        _mm_storeu_si128(words + 3, _mm_shuffle_epi8(_mm_srli_si128(c, 4), spread));
    }
    return i;
}

// Eight pixels: their 24 bytes are loaded as 32, the two halves of twelve moved into the two
// lanes and spread there.
__attribute__((target("avx2"))) inline void eight_to_bgrx(const uint8_t* in, uint8_t* out) {
    const __m256i halves = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(v, halves), spread));
}

// Thirty-two pixels a step. The last load reads 8 bytes past its pixels, so a step needs 35
// pixels ahead; the rest of the row takes the 16-pixel steps.
__attribute__((target("avx2"))) int32_t wide_to_bgrx(const uint8_t* in, uint8_t* out,
                                                     int32_t n) {
    int32_t i = 0;
    for (; i + 35 <= n; i += 32, in += 96, out += 128) {
        eight_to_bgrx(in, out);
        eight_to_bgrx(in + 24, out + 32);
        eight_to_bgrx(in + 48, out + 64);
        eight_to_bgrx(in + 72, out + 96);
    }
    return i;
}

const bool kShuffles = __builtin_cpu_supports("ssse3");
const bool kWide = __builtin_cpu_supports("avx2");
#endif

}  // namespace

void bgrx_to_bgr(const uint8_t* in, uint8_t* out, int32_t n) {
    int32_t i = 0;
#ifdef MAGNIFIER_SSSE3
    if (kShuffles) i = shuffle_to_bgr(in, out, n);
#endif
    i += words_to_bgr(in + size_t(i) * 4, out + size_t(i) * 3, n - i);
    for (in += size_t(i) * 4, out += size_t(i) * 3; i < n; ++i, in += 4, out += 3) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
    }
}

void bgr_to_bgrx(const uint8_t* in, uint8_t* out, int32_t n) {
    int32_t i = 0;
#ifdef MAGNIFIER_SSSE3
    if (kWide) i = wide_to_bgrx(in, out, n);
    if (kShuffles) i += shuffle_to_bgrx(in + size_t(i) * 3, out + size_t(i) * 4, n - i);
#endif
    i += words_to_bgrx(in + size_t(i) * 3, out + size_t(i) * 4, n - i);
    for (in += size_t(i) * 3, out += size_t(i) * 4; i < n; ++i, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 0;
    }
}

}  // namespace desktop::x11
