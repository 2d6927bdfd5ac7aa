#include "platform/win32/gather.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define MAGNIFIER_SSSE3 1
#endif

namespace win32::detail {

namespace {

constexpr size_t kGroup = 5;  // pixels a shuffle: fifteen bytes of sixteen

#ifdef MAGNIFIER_SSSE3
const bool kShuffles = __builtin_cpu_supports("ssse3");
#else
constexpr bool kShuffles = false;
#endif

}  // namespace

RowGather::RowGather(const std::vector<ptrdiff_t>& offsets, size_t from, ptrdiff_t readable)
    : m_from(from), m_end(from) {
    if (!kShuffles) return;
    // A group's sixteenth byte is the next pixel's first, so the row's last pixel is never in
    // one.
    for (size_t i = from; i + kGroup < offsets.size(); i += kGroup) {
        const ptrdiff_t low = std::min(offsets[i], offsets[i + kGroup - 1]);
        const ptrdiff_t high = std::max(offsets[i], offsets[i + kGroup - 1]);
        if (high + 3 - low > 16 || low + 16 > readable) break;
        Group g;
        g.base = low;
        for (size_t k = 0; k < kGroup; ++k) {
            for (size_t b = 0; b < 3; ++b) g.mask[k * 3 + b] = uint8_t(offsets[i + k] - low + b);
        }
        g.mask[15] = 0x80;  // zero, written over by the next pixel
        m_groups.push_back(g);
        m_end = i + kGroup;
    }
}

#ifdef MAGNIFIER_SSSE3
__attribute__((target("ssse3"))) void RowGather::run(const uint8_t* in, uint8_t* out) const {
    uint8_t* q = out + m_from * 3;
    for (const Group& g : m_groups) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + g.base));
        const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.mask));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm_shuffle_epi8(bytes, mask));
        q += kGroup * 3;
    }
}
#else
void RowGather::run(const uint8_t*, uint8_t*) const {}
#endif

}  // namespace win32::detail
