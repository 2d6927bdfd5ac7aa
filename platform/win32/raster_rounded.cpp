// Row spans of ellipses and rounded boxes.
//
// A corner ellipse of cw x ch pixels is centred between pixel centres; in doubled coordinates its
// semi-axes are P = cw - 1 and Q = ch - 1 and a pixel's offsets dx, dy from the centre have the
// parities of P and Q. A pixel belongs to the figure when the curve passes beyond it on either
// side of the outline's two stepping regimes: where the outline is flat the test point is half a
// pixel towards the centre vertically, where it is steep half a pixel horizontally. The pixel at
// each end of the axes always belongs. This is the pixel set of a midpoint ellipse with its inside.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/win32/raster.h"

namespace win32::detail {
namespace {

using u128 = unsigned __int128;

uint64_t isqrt(uint64_t v) {
    // A double holds every value below 2^53 exactly; the loops mend the rounding of the root.
    uint64_t s = v < (uint64_t{1} << 53) ? uint64_t(std::sqrt(double(v)))
                                         : uint64_t(std::sqrt(static_cast<long double>(v)));
    while (u128{s} * s > v) --s;
    while (u128{s + 1} * (s + 1) <= v) ++s;
    return s;
}

// Largest m <= limit with m = parity (mod 2); -1 if there is none.
int64_t largest_with_parity(int64_t m, int64_t limit, int64_t parity) {
    if (m > limit) m = limit;
    if ((m & 1) != parity) --m;
    return m;
}

// floor((pp * rest - 1) / qq) for pp * rest > 0, in 64 bits when the product fits (every figure
// under 65536 pixels), which is most of the cost of a corner row otherwise.
uint64_t scaled(u128 pp, u128 rest, u128 qq) {
    const u128 product = pp * rest;
    if (product >> 64 == 0) return (uint64_t(product) - 1) / uint64_t(qq);
    return uint64_t((product - 1) / qq);
}

// Half-width in doubled coordinates (the largest |dx|) of the corner ellipse's row at doubled
// offset a = |dy| from its centre. P, Q >= 1 and a <= Q.
int64_t extent(uint64_t P, uint64_t Q, uint64_t a) {
    const u128 pp = u128{P} * P, qq = u128{Q} * Q;
    const int64_t limit = int64_t(P), parity = int64_t(P & 1);
    int64_t m = -1;
    // Flat: dx^2 Q^2 + (a - 1)^2 P^2 < P^2 Q^2.
    const u128 e2 = a == 0 ? 1 : u128{a - 1} * (a - 1);
    if (e2 < qq) {
        const uint64_t bound = scaled(pp, qq - e2, qq);
        m = std::max(m, largest_with_parity(int64_t(isqrt(bound)), limit, parity));
    }
    // Steep: (|dx| - 1)^2 Q^2 + a^2 P^2 < P^2 Q^2.
    if (a < Q) {
        const uint64_t bound = scaled(pp, qq - u128{a} * a, qq);
        const int64_t s = int64_t(isqrt(bound));
        const int64_t steep = largest_with_parity(s + 1, limit, parity);
        if (steep > 0 || (steep == 0 && s >= 1)) m = std::max(m, steep);
    }
    if (a == Q) m = std::max(m, parity);  // the ends of the vertical axis
    if (a <= 1) m = limit;                // the ends of the horizontal axis
    return m;
}

}  // namespace

Box normalised_box(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return Box{std::min<int64_t>(left, right), std::min<int64_t>(top, bottom),
               std::max<int64_t>(left, right), std::max<int64_t>(top, bottom)};
}

int64_t corner_size(int32_t requested, int64_t box_size) {
    return std::min<int64_t>(std::abs(int64_t{requested}), box_size);
}

RoundedBox::RoundedBox(const Box& box, int64_t corner_w, int64_t corner_h) : m_box(box) {
    if (corner_w >= 2 && corner_h >= 2) {
        m_p = uint64_t(corner_w - 1);
        m_q = uint64_t(corner_h - 1);
    }
}

Run RoundedBox::row(int64_t y) const {
    if (m_box.empty() || y < m_box.top || y >= m_box.bottom) return Run{};
    Run r{m_box.left, m_box.right - 1};
    if (m_q == 0) return r;
    // Doubled distance of the row from the nearer corner centre, if it lies in a corner band.
    const uint64_t from_top = uint64_t(y - m_box.top) * 2;
    const uint64_t from_bottom = uint64_t(m_box.bottom - 1 - y) * 2;
    uint64_t a;
    if (from_top < m_q) {
        a = m_q - from_top;
    } else if (from_bottom < m_q) {
        a = m_q - from_bottom;
    } else {
        return r;
    }
    const int64_t inset = (int64_t(m_p) - extent(m_p, m_q, a)) / 2;
    r.from += inset;
    r.to -= inset;
    return r;
}

Run RoundedBox::straight_rows() const {
    // Rows in the top corner band: 2 (y - top) < Q; likewise at the bottom.
    const int64_t band = int64_t(m_q + 1) / 2;
    return Run{m_box.top + band + 1, m_box.bottom - 2 - band};
}

void RoundedBox::outline(int64_t y, Run& left, Run& right, Run& inner) const {
    outline(row(y - 1), row(y), row(y + 1), left, right, inner);
}

void RoundedBox::outline(const Run& above, const Run& here, const Run& below, Run& left,
                         Run& right, Run& inner) {
    left = right = inner = Run{};
    if (here.empty()) return;
    if (!above.empty() && !below.empty()) {
        inner.from = std::max({above.from, below.from, here.from + 1});
        inner.to = std::min({above.to, below.to, here.to - 1});
    }
    if (inner.empty()) {
        left = here;
        return;
    }
    left = Run{here.from, inner.from - 1};
    right = Run{inner.to + 1, here.to};
}

}  // namespace win32::detail
