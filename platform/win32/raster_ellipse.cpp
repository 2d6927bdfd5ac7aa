// Where the rows of an ellipse's curve end.
//
// In doubled coordinates from the centre (X = P mod 2, Y = Q mod 2, with P and Q the distances
// between the extreme pixels' centres) let F(X, Y) = Q^2 X^2 + P^2 Y^2 - P^2 Q^2. The system traces
// a quarter by an error-term walk from (P, Q mod 2) towards the tip: from each pixel it steps
// inwards when the pixel below it and the diagonal one together lie outside
// (F(X, Y+2) + F(X-2, Y+2) >= 0) and down when the diagonal one and the inward one together lie
// inside (F(X-2, Y+2) + F(X-2, Y) <= 0), both at once on a diagonal. The walk stops once it has
// passed the vertical axis, so a thin ellipse loses its tip rows. A row ends at the first pixel the
// walk reaches in it; it is found here in closed form, so that no loop runs over the curve.
#include <algorithm>
#include <cmath>

#include "platform/win32/raster.h"

namespace win32::detail {
namespace {

using u128 = unsigned __int128;

// The walk's two tests, each over a pair of pixels whose F add up to twice the value at their
// middle plus a square: X is reached going down into row Y when the middle to its inward side lies
// inside, and going inwards along the row above when the middle above it does. W holds P^2 Q^2
// plus a square: 64 bits for figures under 65536 pixels, which is most of the cost otherwise.
template <class W>
class Curve {
public:
    Curve(uint64_t p, uint64_t q) : m_p(int64_t(p)), m_q(q), m_pp(W{p} * p), m_qq(W{q} * q) {}

    // Q^2 ((X-1)^2 + 1) < P^2 (Q^2 - Y^2): the walk coming down into row Y stays in column X.
    bool steep(int64_t x, uint64_t y) const {
        if (x < 0 || x > m_p) return false;
        const W yy = W{y} * y;
        if (yy >= m_qq) return false;
        const uint64_t d = uint64_t(x > 0 ? x - 1 : 1 - x);
        return m_qq * (W{d} * d + 1) < m_pp * (m_qq - yy);
    }
    // Q^2 X^2 <= P^2 (Q^2 - (Y-1)^2 - 1): the walk moving inwards to column X steps down into Y.
    bool flat(int64_t x, uint64_t y) const {
        W room;
        const uint64_t ax = uint64_t(x < 0 ? -x : x);
        return flat_room(y, room) && x <= m_p && m_qq * (W{ax} * ax) <= room;
    }
    // The largest X >= 0 of the curve's parity passing flat(), or -1 when none does: the root
    // of the room over Q taken in floating point, then mended exactly.
    int64_t flat_column(uint64_t y) const {
        W room;
        if (!flat_room(y, room)) return -1;
        int64_t x = std::min(int64_t(std::sqrt(double(room)) / double(m_q)), m_p);
        while (x > 0 && m_qq * (W(uint64_t(x)) * uint64_t(x)) > room) --x;
        while (x < m_p && m_qq * (W(uint64_t(x + 1)) * uint64_t(x + 1)) <= room) ++x;
        if ((x ^ m_p) & 1) --x;
        return x;
    }

private:
    bool flat_room(uint64_t y, W& room) const {
        const W a = W{y > 0 ? y - 1 : 1};
        if (a * a + 1 > m_qq) return false;
        room = m_pp * (m_qq - a * a - 1);
        return true;
    }
    int64_t m_p;
    uint64_t m_q;
    W m_pp, m_qq;
};

template <class W>
int64_t extent(uint64_t p, uint64_t q, uint64_t y) {
    const uint64_t start = q & 1;
    if (y == start) return int64_t(p);
    const Curve<W> c(p, q);
    // The walk leaves row y - 2 where it steps down: at the flat column of row y moved out by
    // one, unless it reached row y - 2 further in than that (it reaches each row at the further
    // out of its steep and flat columns, or at P on the first); there it is the flat column.
    const int64_t f = c.flat_column(y);
    if (f < 0) return kNoRow;
    const bool further_out = f + 2 <= int64_t(p) &&
                             (y - 2 == start || c.steep(f + 2, y - 2) || c.flat(f + 2, y - 2));
    // On the vertical axis the pair it tests reaches the mirrored column, beyond flat column 0:
    // it moves on inwards and past the axis without stepping down.
    if (!further_out && f == 0) return kNoRow;
    const int64_t leave = further_out ? f + 2 : f;
    // Stepping down from there it moves inwards too unless that column is steep in row y.
    return c.steep(leave, y) ? leave : leave - 2;
}

}  // namespace

int64_t ellipse_extent(uint64_t p, uint64_t q, uint64_t y) {
    constexpr uint64_t kSmall = uint64_t{1} << 16;
    return p < kSmall && q < kSmall ? extent<uint64_t>(p, q, y) : extent<u128>(p, q, y);
}

}  // namespace win32::detail
