#pragma once
// The blit tests' model: a patterned source, the nearest-pixel rule for one axis, the bytes a
// target must hold after a blit, and the check of one StretchBlt against them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win32/win32.h"
#include "tests/win32/memory_dc.h"

namespace win32::testing {

inline constexpr uint8_t kCanary = 0xC5;

// Source pixel (x, y): blue x, green y, red 0x99 (fourth byte 0x77 at 32 bpp).
inline void pattern(MemoryDC& m) {
    const int32_t bytes = m.bpp / 8;
    for (int32_t y = 0; y < m.rows; ++y) {
        for (int32_t x = 0; x < m.width; ++x) {
            uint8_t* p = m.bits + size_t(y) * m.row_bytes + size_t(x) * bytes;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 0x99;
            if (bytes == 4) p[3] = 0x77;
        }
    }
}

// The source position of logical position l, the rule for one axis, computed apart from the
// layer's stepping: enlarging, the one under l's centre, floor(((2l+1)S - 1) / 2D); shrinking,
// for a column the last of l's share rounded, floor(((2l+2)S - D) / 2D), for a row its start
// rounded, floor((2lS + D) / 2D).
inline int64_t nearest(int64_t l, int64_t S, int64_t D, bool rows) {
    int64_t c = 1, b = -1;  // the numerator is (2l + c)S + b
    if (S > D) {
        c = rows ? 0 : 2;
        b = rows ? D : -D;
    }
    // Taken apart as 2(lS) + cS + b with lS = qD + r, so that no step needs more than 64 bits.
    const int64_t q = l * S / D, r = l * S % D;
    return q + (2 * r + c * S + b) / (2 * D);
}

// The logical source positions [first, last] that logical position l passes over: shrinking, a
// column's share ends at the position it takes and starts after the previous column's, a row's
// starts at the position it takes and ends before the next row's; otherwise the one it takes.
inline void share(int64_t l, int64_t S, int64_t D, bool rows, int64_t& first, int64_t& last) {
    first = last = nearest(l, S, D, rows);
    if (S <= D) return;
    if (rows) {
        last = l + 1 < D ? nearest(l + 1, S, D, true) - 1 : S - 1;
    } else {
        first = l > 0 ? nearest(l - 1, S, D, false) + 1 : 0;
    }
}

// The logical source position of logical position l of a blit w wide from sw: the rule's, but
// a single column shrunk from a source, neither mirrored, takes the one before.
inline int64_t taken(int64_t l, int64_t w, int64_t sw, bool rows) {
    const int64_t D = w < 0 ? -w : w, S = sw < 0 ? -sw : sw;
    const bool one_column = !rows && D == 1 && S > 1 && w > 0 && sw > 0;
    return nearest(l, S, D, rows) - (one_column ? 1 : 0);
}

// Source position that target position X takes, or false when the blit does not cover X.
inline bool source_of(int64_t X, int64_t x, int64_t w, int64_t sx, int64_t sw, bool rows,
                      int64_t& s) {
    const int64_t D = w < 0 ? -w : w, S = sw < 0 ? -sw : sw;
    if (D == 0 || S == 0) return false;
    const int64_t l = w < 0 ? x - X : X - x;
    if (l < 0 || l >= D) return false;
    s = sx + (sw < 0 ? -1 : 1) * taken(l, w, sw, rows);
    return true;
}

// The source positions [low, high] target position X passes over, or false when the blit does
// not cover X.
inline bool share_of(int64_t X, int64_t x, int64_t w, int64_t sx, int64_t sw, bool rows,
                     int64_t& low, int64_t& high) {
    const int64_t D = w < 0 ? -w : w, S = sw < 0 ? -sw : sw;
    if (D == 0 || S == 0) return false;
    const int64_t l = w < 0 ? x - X : X - x;
    if (l < 0 || l >= D) return false;
    int64_t first, last;
    share(l, S, D, rows, first, last);
    low = sw < 0 ? sx - last : sx + first;
    high = sw < 0 ? sx - first : sx + last;
    return true;
}

// Where a source extent runs off its bitmap, `size` long: the logical source positions
// [v0, v1) that lie on the bitmap, whether the rule's logical position l draws at all, and how
// far along the destination it lands. Enlarging, l draws when its centre lies over one of them
// (a centre on a pixel boundary belongs to the pixel before); shrinking, when it holds the centre
// of one (a centre on a boundary belongs to the position before). Mirrored against each other,
// l lands `shift` further on: the part cut off the source's end, scaled and rounded up, less the
// part cut off its start, scaled and rounded down; a mirrored source starting just past the
// bitmap and cut nowhere else lands where it is.
struct OnBitmap {
    int64_t v0, v1, shift;
};

inline OnBitmap on_bitmap(int64_t w, int64_t sx, int64_t sw, int64_t size) {
    const int64_t S = sw < 0 ? -sw : sw, D = w < 0 ? -w : w;
    OnBitmap o{0, 0, 0};
    o.v0 = sw < 0 ? std::max<int64_t>(0, sx - size + 1) : std::max<int64_t>(0, -sx);
    o.v1 = sw < 0 ? std::min<int64_t>(S, sx + 1) : std::min<int64_t>(S, size - sx);
    if ((w < 0) != (sw < 0) && o.v0 < o.v1) {
        const int64_t cut_end = S - o.v1;
        const int64_t cut_start = sw < 0 && sx == size && cut_end == 0 ? 0 : o.v0;
        // Both cuts are at most S and D at most 2^31: the products fit in 64 bits.
        o.shift = (cut_end * D + S - 1) / S - cut_start * D / S;
    }
    return o;
}

inline bool draws(const OnBitmap& o, int64_t l, int64_t S, int64_t D) {
    // No position outside [0, D) holds a source centre; inside it the products below stay
    // within 2^63.
    if (o.v0 >= o.v1 || l < 0 || l >= D) return false;
    if (S <= D) {
        const uint64_t centre = uint64_t(2 * l + 1) * S;  // in units of 1 / 2D source pixels
        return 2 * uint64_t(D) * o.v0 < centre && centre <= 2 * uint64_t(D) * o.v1;
    }
    // The source pixels whose centres l holds: u with 2Sl < (2u+1)D <= 2S(l+1).
    auto first_after = [&](int64_t k) {  // the least u whose centre lies past k positions
        const int64_t twice = 2 * S * k / D;  // floor(2Sk / D)
        return (twice + 1) / 2;
    };
    return std::max(first_after(l), o.v0) < std::min(first_after(l + 1), o.v1);
}

struct Blit {
    int32_t x, y, w, h, sx, sy, sw, sh;
};

// Source position that target position X takes from a bitmap `size` long, or false when the
// blit does not draw X: a position drawn where the source runs off the bitmap takes its rule's
// position moved onto the bitmap.
inline bool bitmap_source_of(int64_t X, int64_t x, int64_t w, int64_t sx, int64_t sw, bool rows,
                             int64_t size, int64_t& s) {
    if (!source_of(X, x, w, sx, sw, rows, s)) return false;
    const OnBitmap o = on_bitmap(w, sx, sw, size);
    const int64_t D = w < 0 ? -w : w, S = sw < 0 ? -sw : sw;
    const int64_t l = (w < 0 ? x - X : X - x) - o.shift;
    if (l < 0 || l >= D || !draws(o, l, S, D)) return false;
    s = sx + (sw < 0 ? -1 : 1) * std::clamp(taken(l, w, sw, rows), o.v0, o.v1 - 1);
    return true;
}

// The bytes a top-down target must hold after `b` from a patterned top-down source; with
// `clipped` false, every position the rule reaches on the source, the rule's position unmoved.
inline std::vector<uint8_t> expected(const MemoryDC& dst, const MemoryDC& src, const Blit& b,
                                     bool clipped = true) {
    std::vector<uint8_t> want(dst.size(), kCanary);
    const int32_t db = dst.bpp / 8, sb = src.bpp / 8;
    auto take = [&](int64_t X, bool rows, int64_t& s) {
        const int64_t size = rows ? src.rows : src.width;
        const bool ok = clipped ? rows ? bitmap_source_of(X, b.y, b.h, b.sy, b.sh, true, size, s)
                                       : bitmap_source_of(X, b.x, b.w, b.sx, b.sw, false, size, s)
                        : rows ? source_of(X, b.y, b.h, b.sy, b.sh, true, s)
                               : source_of(X, b.x, b.w, b.sx, b.sw, false, s);
        return ok && s >= 0 && s < size;
    };
    for (int32_t Y = 0; Y < dst.rows; ++Y) {
        int64_t syy;
        if (!take(Y, true, syy)) continue;
        for (int32_t X = 0; X < dst.width; ++X) {
            int64_t sxx;
            if (!take(X, false, sxx)) continue;
            const uint8_t* p = src.bits + size_t(syy) * src.row_bytes + size_t(sxx) * sb;
            uint8_t* q = &want[size_t(Y) * dst.row_bytes + size_t(X) * db];
            std::memcpy(q, p, 3);
            if (db == 4) q[3] = sb == 4 ? p[3] : 0;
        }
    }
    return want;
}

// The source positions [low, high] of a bitmap `size` long that target position X combines,
// or false when the blit does not draw X: the positions drawn as `bitmap_source_of` has them,
// their shares moved onto the bitmap.
inline bool bitmap_share_of(int64_t X, int64_t x, int64_t w, int64_t sx, int64_t sw, bool rows,
                            int64_t size, int64_t& low, int64_t& high) {
    const OnBitmap o = on_bitmap(w, sx, sw, size);
    // The share of the rule's position that lands on X.
    const int64_t moved = X + (w < 0 ? o.shift : -o.shift);
    if (!share_of(moved, x, w, sx, sw, rows, low, high)) return false;
    const int64_t D = w < 0 ? -w : w, S = sw < 0 ? -sw : sw, l = w < 0 ? x - moved : moved - x;
    if (!draws(o, l, S, D)) return false;
    const int64_t a = sw < 0 ? sx - (o.v1 - 1) : sx + o.v0;
    const int64_t c = sw < 0 ? sx - o.v0 : sx + o.v1 - 1;
    low = std::clamp(low, a, c), high = std::clamp(high, a, c);
    return true;
}

// The bytes a top-down target must hold after a shrinking `b` in BLACKONWHITE (`by_and`) or
// WHITEONBLACK: each pixel drawn the AND or OR of the source pixels it combines.
inline std::vector<uint8_t> merged(const MemoryDC& dst, const MemoryDC& src, const Blit& b,
                                   bool by_and) {
    std::vector<uint8_t> want(dst.size(), kCanary);
    const int32_t db = dst.bpp / 8, sb = src.bpp / 8;
    for (int32_t Y = 0; Y < dst.rows; ++Y) {
        int64_t y0, y1;
        if (!bitmap_share_of(Y, b.y, b.h, b.sy, b.sh, true, src.rows, y0, y1)) continue;
        for (int32_t X = 0; X < dst.width; ++X) {
            int64_t x0, x1;
            if (!bitmap_share_of(X, b.x, b.w, b.sx, b.sw, false, src.width, x0, x1)) continue;
            uint8_t acc[4];
            std::memset(acc, by_and ? 0xFF : 0, 4);
            for (int64_t sy = y0; sy <= y1; ++sy)
                for (int64_t sx = x0; sx <= x1; ++sx) {
                    const uint8_t* p = src.bits + size_t(sy) * src.row_bytes + size_t(sx) * sb;
                    for (int k = 0; k < 4; ++k) {
                        const uint8_t v = k < 3 ? p[k] : sb == 4 ? p[3] : 0;
                        acc[k] = by_and ? uint8_t(acc[k] & v) : uint8_t(acc[k] | v);
                    }
                }
            std::memcpy(&want[size_t(Y) * dst.row_bytes + size_t(X) * db], acc, size_t(db));
        }
    }
    return want;
}

// Index of the first byte that differs, or -1.
inline ptrdiff_t first_difference(const std::vector<uint8_t>& want, const MemoryDC& got) {
    for (size_t i = 0; i < want.size(); ++i) {
        if (want[i] != got.bits[i]) return ptrdiff_t(i);
    }
    return -1;
}

// In COLORONCOLOR mode a shrink drops the source pixels it passes over; the default mode
// (BLACKONWHITE) would AND them together.
inline void expect_stretch(MemoryDC& dst, MemoryDC& src, const Blit& b) {
    dst.fill(kCanary);
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    EXPECT_TRUE(StretchBlt(dst.dc, b.x, b.y, b.w, b.h, src.dc, b.sx, b.sy, b.sw, b.sh, SRCCOPY));
    EXPECT_EQ(first_difference(expected(dst, src, b), dst), -1)
        << "dst " << b.x << "," << b.y << " " << b.w << "x" << b.h << " src " << b.sx << ","
        << b.sy << " " << b.sw << "x" << b.sh;
}

}  // namespace win32::testing
