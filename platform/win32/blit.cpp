// BitBlt, StretchBlt and InvertRect.
//
// A blit is planned per axis: for every target column (row) that the clipped destination covers,
// the source column (row) it takes, or none. The plan is as long as the target is wide, whatever
// the caller's extents, so any int32 argument costs at most the target's pixels; a merging
// shrink also reads each source pixel it passes over once, at most the source's pixels.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/win32/blit.h"
#include "platform/win32/detail.h"
#include "platform/win32/gather.h"

namespace win32::detail {
namespace {

using Wide = __int128;

// One axis of a blit as planned: target positions [first, first + source.size()) take source
// positions source[i], which may lie anywhere, in or out of the source. Interpolating plans also
// name the following source position and how far towards it the sample lies.
struct Planned {
    int32_t first = 0;
    std::vector<int64_t> source;
    std::vector<int64_t> next;      // interpolating plans only
    std::vector<double> fraction;   // interpolating plans only
    // Merging plans only: the source positions [share_low[i], share_high[i]] that target
    // position i passes over (a shrink merges them; otherwise the one it takes).
    std::vector<int64_t> share_low, share_high;
    int64_t lowest = 0, highest = -1;  // the range of `source`, `next` and the shares
    // Interpolating plans only: the target positions whose sample lies past the part read.
    std::vector<int32_t> past;
};

// The same axis resolved against a readable picture: index[i] is the source column (row) to read,
// or kNone.
struct Axis {
    static constexpr int32_t kNone = -1;
    int32_t first = 0;
    std::vector<int32_t> index;
    std::vector<int32_t> next;
    std::vector<double> fraction;
    // Merging axes only: the readable part [low[i], high[i]] of position i's share (low kNone
    // when none of it is), and whether some of it lies off a source that is black there.
    std::vector<int32_t> low, high;
    std::vector<bool> black;
};

// Destination extent `dst_extent` from `dst` (negative: mirrored, covering dst+extent+1 .. dst)
// onto a target `limit` wide, reading source extent `src_extent` from `src`. Logical position l
// counts from `dst` in the direction of the extent's sign, source positions from `src` in the
// direction of the source extent's sign.
//
// Nearest: enlarging (S <= D), l takes the source position under its centre,
// floor(((2l+1)S - 1) / 2D), the lower one on a tie. Shrinking, the system treats the two axes
// apart: a column takes the last position of its share, rounded, floor(((2l+2)S - D) / 2D), so
// that the last column takes the last source column; a row takes its share's start rounded,
// floor((2lS + D) / 2D). The quotient is stepped, not divided, per position.
// Interpolating plans come from plan_halftone.
enum class AxisKind { Columns, Rows };

// The shares of a merging plan. Shrinking, the share of a column ends at the source position it
// takes and starts after the previous column's; the share of a row starts at the position it
// takes and ends before the next row's. Otherwise a share is the one position taken.
template <class Slot>
void plan_shares(Planned& plan, int64_t l_low, int64_t S, int64_t D, int64_t src,
                 int64_t direction, AxisKind kind, Slot slot) {
    const size_t count = plan.source.size();
    plan.share_low.resize(count);
    plan.share_high.resize(count);
    // The logical source position the rule gives logical position l (l may be -1 or D).
    auto taken = [&](int64_t l) -> int64_t {
        if (l < 0) return -1;
        if (l >= D) return S;
        const __int128 numerator = kind == AxisKind::Columns ? __int128(2 * l + 2) * S - D
                                                             : __int128(2 * l) * S + D;
        return int64_t(numerator / (2 * D));
    };
    for (size_t i = 0; i < count; ++i) {
        const int64_t l = l_low + int64_t(i);
        int64_t first, last;  // logical, first <= last
        if (S <= D) {
            first = last = (plan.source[slot(i)] - src) * direction;
        } else if (kind == AxisKind::Columns) {
            first = taken(l - 1) + 1;
            last = taken(l);
        } else {
            first = taken(l);
            last = taken(l + 1) - 1;
        }
        const int64_t a = src + direction * first, b = src + direction * last;
        plan.share_low[slot(i)] = std::min(a, b);
        plan.share_high[slot(i)] = std::max(a, b);
    }
    // The shares are monotonic too.
    plan.lowest = std::min({plan.lowest, plan.share_low.front(), plan.share_low.back()});
    plan.highest = std::max({plan.highest, plan.share_high.front(), plan.share_high.back()});
}

// A source extent running off a bitmap `size` long draws the rule's logical positions
// [first, last) only, and those take source positions clamped to the bitmap: enlarging, the
// positions whose centre lies on a source pixel within it (a centre on a pixel boundary
// belonging to the pixel before); shrinking, the positions that hold the centre of a source
// pixel within it (a centre on a boundary belonging to the position before). So a position whose
// rule reaches a pixel past the bitmap's edge may still draw, with the edge pixel. A destination
// mirrored against its source draws that run moved along the destination by `shift`, as though
// the part cut off the source's end came off the destination's start and the part cut off its
// start came off the destination's end: ceil(end * D / S) - floor(start * D / S), cut to the
// destination. A mirrored source starting just past the bitmap, and cut nowhere else, moves
// nothing.
struct SourceClip {
    bool active = false;
    int64_t first = 0, last = 0;  // the rule's logical positions drawn
    int64_t shift = 0;            // the logical target position of rule position l is l + shift
    int64_t low = 0, high = -1;   // source positions readable
};

SourceClip clip_to_source(int64_t src, int64_t src_extent, int64_t D, int64_t S, int64_t size,
                          bool flipped) {
    SourceClip clip;
    if (size < 0) return clip;
    // The logical source positions [v0, v1) that lie in the bitmap.
    const int64_t v0 = src_extent < 0 ? std::max<int64_t>(0, src - size + 1)
                                      : std::max<int64_t>(0, -src);
    const int64_t v1 = src_extent < 0 ? std::min<int64_t>(S, src + 1)
                                      : std::min<int64_t>(S, size - src);
    clip.active = true;
    if (v0 >= v1) return clip;  // first == last: nothing drawn
    clip.low = src_extent < 0 ? src - (v1 - 1) : src + v0;
    clip.high = src_extent < 0 ? src - v0 : src + v1 - 1;
    if (S <= D) {
        clip.first = int64_t((Wide(2) * D * v0 / S + 1) / 2);
        clip.last = int64_t((Wide(2) * D * v1 / S - 1) / 2 + 1);
    } else {
        clip.first = int64_t((Wide(2 * v0 + 1) * D - 1) / (2 * S));
        clip.last = int64_t((Wide(2 * v1 - 1) * D - 1) / (2 * S) + 1);
    }
    if (flipped) {
        const int64_t cut_end = S - v1;
        const int64_t cut_start = src_extent < 0 && v0 == 1 && cut_end == 0 ? 0 : v0;
        clip.shift = int64_t((Wide(cut_end) * D + S - 1) / S - Wide(cut_start) * D / S);
    }
    return clip;
}

Planned plan_axis(int64_t dst, int64_t dst_extent, int64_t src, int64_t src_extent, int32_t limit,
                  int64_t source_size, AxisKind kind, bool merge) {
    Planned plan;
    const int64_t D = dst_extent < 0 ? -dst_extent : dst_extent;
    const int64_t S = src_extent < 0 ? -src_extent : src_extent;
    if (D == 0 || S == 0) return plan;
    const SourceClip clip =
        clip_to_source(src, src_extent, D, S, source_size, (dst_extent < 0) != (src_extent < 0));
    // The logical target positions [first, last) drawn, and the target positions
    // [left, left + last - first) they cover.
    const int64_t first = clip.active ? std::max<int64_t>(clip.first + clip.shift, 0) : 0;
    const int64_t last = clip.active ? std::min<int64_t>(clip.last + clip.shift, D) : D;
    if (first >= last) return plan;
    const int64_t left = dst_extent < 0 ? dst - last + 1 : dst + first;
    const int64_t begin = std::max<int64_t>(left, 0);
    const int64_t end = std::min<int64_t>(left + (last - first), limit);
    if (begin >= end) return plan;

    const int64_t count = end - begin;
    // The rule's lowest logical position that the covered range holds.
    const int64_t l_low = (dst_extent < 0 ? dst - (end - 1) : begin - dst) - clip.shift;
    const int64_t direction = src_extent < 0 ? -1 : 1;
    // Logical order runs against the target's order when the destination is mirrored.
    auto slot = [&](int64_t i) { return size_t(dst_extent < 0 ? count - 1 - i : i); };

    plan.first = int32_t(begin);
    plan.source.resize(size_t(count));
    // The numerator can need 65 bits for extreme extents; then the first quotient is taken
    // in 128 bits.
    const int64_t den = 2 * D;
    // numerator = (2l + a)S + b for the rule of this axis.
    int64_t a = 1, b = -1;
    if (S > D) {
        a = kind == AxisKind::Columns ? 2 : 0;
        b = kind == AxisKind::Columns ? -D : D;
    }
    int64_t q, r;
    if (l_low < (int64_t{1} << 30) && S < (int64_t{1} << 31)) {
        const int64_t numerator = (2 * l_low + a) * S + b;
        q = numerator / den;
        r = numerator % den;
    } else {
        const __int128 numerator = __int128(2 * l_low + a) * S + b;
        q = int64_t(numerator / den);
        r = int64_t(numerator % den);
    }
    // A single column shrunk from a source read the same way takes the one before the last
    // of its share; mirrored either way, the last.
    if (kind == AxisKind::Columns && !merge && D == 1 && S > 1 && dst_extent > 0 &&
        src_extent > 0) {
        --q;
    }
    const int64_t step_q = (2 * S) / den;
    const int64_t step_r = (2 * S) % den;
    for (int64_t i = 0; i < count; ++i) {
        plan.source[slot(i)] = src + direction * q;
        q += step_q;
        r += step_r;
        if (r >= den) {
            r -= den;
            ++q;
        }
    }
    if (clip.active && clip.low <= clip.high) {
        for (int64_t& p : plan.source) p = std::clamp(p, clip.low, clip.high);
    }
    // The sequence is monotonic: its ends bound it.
    plan.lowest = std::min(plan.source.front(), plan.source.back());
    plan.highest = std::max(plan.source.front(), plan.source.back());
    if (merge) {
        plan_shares(plan, l_low, S, D, src, direction, kind, slot);
        if (clip.active && clip.low <= clip.high) {
            for (size_t i = 0; i < plan.share_low.size(); ++i) {
                plan.share_low[i] = std::clamp(plan.share_low[i], clip.low, clip.high);
                plan.share_high[i] = std::clamp(plan.share_high[i], clip.low, clip.high);
            }
        }
    }
    return plan;
}

// The lowest position an extent from `at` covers: itself, or for a mirrored (negative) extent
// the far end.
int64_t low_end(int64_t at, int64_t extent) { return extent < 0 ? at + extent + 1 : at; }

// HALFTONE over the target positions [begin, end) of a destination D wide from `full_left`: they
// take the part of the source (S wide from `source_left`) that they cover, widened to whole
// pixels and by one more each side, cut to the readable columns [c0, c1), and sample it as the
// two lie: position i of n takes i * S' / n from that part's left end, or its right end read
// backwards when one rectangle is mirrored and the other not (a sum in single precision). So a
// mirrored destination is not the mirror image of the unmirrored one, and one partly off the
// target samples afresh from its visible end. `spread` > 0 spreads the part over that many
// positions instead of n.
Planned resample(int64_t full_left, int64_t D, int64_t source_left, int64_t S, bool flipped,
                 int64_t begin, int64_t end, int64_t c0, int64_t c1, int64_t spread = 0) {
    Planned plan;
    const int64_t j0 = begin - full_left, j1 = end - full_left;
    const int64_t lo = flipped ? D - j1 : j0, hi = flipped ? D - j0 : j1;
    const int64_t a = std::max(source_left + int64_t(Wide(lo) * S / D) - 1, c0);
    const int64_t b = std::min(source_left + int64_t(Wide(hi) * S / D) + 1, c1);
    if (a >= b) return plan;
    const int64_t part = b - a, count = end - begin, over = spread > 0 ? spread : count;
    auto position = [&](int64_t at) { return flipped ? b - 1 - at : a + at; };
    plan.first = int32_t(begin);
    plan.source.resize(size_t(count));
    plan.next.resize(size_t(count));
    plan.fraction.resize(size_t(count));
    // The walk is in single precision, from the end read first, one step a position: how the
    // absolute position rounds decides which way a blend exactly half way goes. A spread part
    // puts each position afresh, the start moved by i steps at once.
    const float step = float(part) / float(over);
    const float start = float(flipped ? b - 1 : a);
    float walk = start;
    for (int64_t i = 0; i < count; ++i) {
        if (i > 0) {
            const float from = spread > 0 ? start : walk;
            const float moved = spread > 0 ? float(i) * step : step;
            walk = flipped ? from - moved : from + moved;
        }
        const float whole = flipped ? std::ceil(walk) : std::floor(walk);
        const int64_t walked = flipped ? b - 1 - int64_t(whole) : int64_t(whole) - a;
        if (walked < 0 || walked >= part) plan.past.push_back(int32_t(begin + i));
        const int64_t at = std::clamp<int64_t>(walked, 0, part - 1);
        plan.source[size_t(i)] = position(at);
        plan.next[size_t(i)] = position(std::min(at + 1, part - 1));
        const float fraction = flipped ? whole - walk : walk - whole;
        plan.fraction[size_t(i)] = std::clamp(double(fraction), 0.0, 1.0);
    }
    plan.lowest = a;
    plan.highest = b - 1;
    return plan;
}

// A source running off its bitmap (`source_size` long; negative: no bitmap) cut to the part on
// it, and the destination with it, as the two lie, mirrored or not: the side where the source
// is cut by `cut` loses floor(cut * D / S) less one pixel, so a cut side keeps one pixel more
// than it covers. A mirrored source rounds that up instead, and a mirrored destination moves
// both cuts one pixel left. Only a mirrored source starting just past the bitmap and cut
// nowhere else is cut on the side it maps to, as an unmirrored one. HALFTONE draws so; the
// other modes fail where this part meets the target but they draw nothing there.
struct Cut {
    bool empty = true;       // nothing of the source lies on the bitmap, or of the destination
    bool cut = false;        // the source runs off its bitmap
    int64_t c0 = 0, c1 = 0;  // the source columns (rows) on the bitmap
    int64_t from = 0, to = 0;  // the destination's part kept, from its left (top) end
    // With one side cut, how many positions the part covers before the pixels the cut added
    // (the extra pixel and a mirrored destination's move); else 0.
    int64_t spread = 0;
};

Cut cut_to_bitmap(int64_t dst_extent, int64_t src, int64_t src_extent, int64_t source_size) {
    Cut cut;
    const int64_t D = dst_extent < 0 ? -dst_extent : dst_extent;
    const int64_t S = src_extent < 0 ? -src_extent : src_extent;
    if (D == 0 || S == 0) return cut;
    const int64_t source_left = low_end(src, src_extent);
    cut.c0 = source_left;
    cut.c1 = source_left + S;
    cut.to = D;
    if (source_size >= 0) {
        cut.c0 = std::max<int64_t>(cut.c0, 0);
        cut.c1 = std::min(cut.c1, source_size);
        if (cut.c0 >= cut.c1) return cut;
        int64_t cut_left = cut.c0 - source_left, cut_right = source_left + S - cut.c1;
        cut.cut = cut_left > 0 || cut_right > 0;
        bool up = src_extent < 0;
        if ((dst_extent < 0) != (src_extent < 0) && src_extent < 0 && src == source_size &&
            cut_left == 0) {
            std::swap(cut_left, cut_right);
            up = false;
        }
        const int64_t shift = dst_extent < 0 ? -1 : 0;
        auto scaled = [&](int64_t v) {
            const Wide n = Wide(v) * D;
            return int64_t(up ? (n + S - 1) / S : n / S);
        };
        if (cut_left > 0) cut.from = std::max<int64_t>(scaled(cut_left) - 1 + shift, 0);
        if (cut_right > 0) cut.to = std::min<int64_t>(scaled(S - cut_right) + 1 + shift, D);
        if (cut.from >= cut.to) return cut;
        if ((cut_left > 0) != (cut_right > 0)) {
            cut.spread = (cut_right > 0 ? scaled(S - cut_right) : D) -
                         (cut_left > 0 ? scaled(cut_left) : 0);
        }
    }
    cut.empty = false;
    return cut;
}

// HALFTONE on the cut rectangles (see cut_to_bitmap). Unmirrored against each other, the part
// drawn then samples the original rectangles; mirrored against each other, the cut ones, and
// when only one side is cut and the cut destination lies on the target, the source's part is
// spread over the destination as cut before the pixels the cut added, so they read past the
// part.
Planned plan_halftone(int64_t dst, int64_t dst_extent, int64_t src, int64_t src_extent,
                      int32_t limit, int64_t source_size) {
    const Cut cut = cut_to_bitmap(dst_extent, src, src_extent, source_size);
    if (cut.empty) return Planned{};
    const int64_t D = dst_extent < 0 ? -dst_extent : dst_extent;
    const int64_t S = src_extent < 0 ? -src_extent : src_extent;
    const bool flipped = (dst_extent < 0) != (src_extent < 0);
    const int64_t full_left = low_end(dst, dst_extent);
    const int64_t source_left = low_end(src, src_extent);
    const int64_t begin = std::max<int64_t>(full_left + cut.from, 0);
    const int64_t end = std::min<int64_t>(full_left + cut.to, limit);
    if (begin >= end) return Planned{};
    if (flipped && source_size >= 0) {
        const bool on_target = full_left + cut.from >= 0 && full_left + cut.to <= limit;
        return resample(full_left + cut.from, cut.to - cut.from, cut.c0, cut.c1 - cut.c0, true,
                        begin, end, cut.c0, cut.c1, on_target ? cut.spread : 0);
    }
    return resample(full_left, D, source_left, S, flipped, begin, end, cut.c0, cut.c1);
}

// Source positions as indices into a picture holding source range [from, from + size);
// positions outside it become `outside`. A missing next position falls back to the sample's own.
Axis resolve(const Planned& plan, int64_t from, int64_t size, int32_t outside) {
    auto index = [&](int64_t position) {
        const int64_t v = position - from;
        return v < 0 || v >= size ? outside : int32_t(v);
    };
    Axis axis;
    axis.first = plan.first;
    axis.index.resize(plan.source.size());
    for (size_t i = 0; i < plan.source.size(); ++i) axis.index[i] = index(plan.source[i]);
    if (!plan.share_low.empty()) {
        const size_t count = plan.share_low.size();
        axis.low.resize(count);
        axis.high.resize(count);
        axis.black.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const int64_t lo = std::max<int64_t>(plan.share_low[i] - from, 0);
            const int64_t hi = std::min<int64_t>(plan.share_high[i] - from, size - 1);
            axis.low[i] = lo <= hi ? int32_t(lo) : Axis::kNone;
            axis.high[i] = lo <= hi ? int32_t(hi) : Axis::kNone;
            axis.black[i] = outside != Axis::kNone && (plan.share_low[i] - from < 0 ||
                                                      plan.share_high[i] - from >= size);
        }
    }
    if (!plan.next.empty()) {
        axis.fraction = plan.fraction;
        axis.next.resize(plan.next.size());
        for (size_t i = 0; i < plan.next.size(); ++i) {
            const int32_t n = index(plan.next[i]);
            axis.next[i] = n == Axis::kNone ? axis.index[i] : n;
        }
    }
    return axis;
}

// The part [from, to) of the planned range that lies within [0, size).
void visible(const Planned& plan, int64_t size, int64_t& from, int64_t& to) {
    from = std::max<int64_t>(plan.lowest, 0);
    to = std::max(from, std::min<int64_t>(plan.highest + 1, size));
}

// Pixels copied out of a source that cannot be read in place: the screen, or the target itself.
struct SourceCopy {
    std::vector<uint8_t> pixels;
    PixelView view;
};

// Room for the source's [x0, x0+w) x [y0, y0+h) and a black row h and column w after it.
void allocate(SourceCopy& copy, int32_t w, int32_t h, int32_t bytes_per_pixel) {
    copy.view.bytes_per_pixel = bytes_per_pixel;
    copy.view.width = w + 1;
    copy.view.height = h + 1;
    copy.view.stride = ptrdiff_t{w + 1} * bytes_per_pixel;
    copy.pixels.assign(size_t(copy.view.stride) * size_t(h + 1), 0);
    copy.view.origin = copy.pixels.data();
}

// The plan is monotonic, so the columns that read something form one run [c0, c1).
bool readable_run(const Axis& cols, size_t& c0, size_t& c1) {
    c0 = 0;
    c1 = cols.index.size();
    while (c0 < c1 && cols.index[c0] == Axis::kNone) ++c0;
    while (c1 > c0 && cols.index[c1 - 1] == Axis::kNone) --c1;
    return c0 < c1;
}

// How every row of a nearest-pixel blit takes its columns: the target columns that read
// something, the byte offsets in a source row that they read, and how a row is gathered.
struct NearestColumns {
    size_t c0 = 0, n = 0;  // target columns [cols.first + c0, + n) read; none if n is 0
    bool contiguous = false;
    std::vector<ptrdiff_t> offsets;
    // Pixels [wide_begin, wide_end) may be copied as four bytes: their source's fourth byte
    // lies inside its row and the target's is the next pixel's.
    size_t wide_begin = 0, wide_end = 0;
    RowGather gather{{}, 0, 0};
};

NearestColumns prepare_columns(const Axis& cols, const PixelView& src, int32_t db) {
    NearestColumns prepared;
    size_t c0, c1;
    if (!readable_run(cols, c0, c1)) return prepared;
    prepared.c0 = c0;
    const size_t n = prepared.n = c1 - c0;
    const int32_t sb = src.bytes_per_pixel;
    bool contiguous = db == sb;
    for (size_t c = c0 + 1; contiguous && c < c1; ++c) {
        contiguous = cols.index[c] == cols.index[c - 1] + 1;
    }
    prepared.contiguous = contiguous;
    std::vector<ptrdiff_t>& offsets = prepared.offsets;
    offsets.resize(n);
    for (size_t i = 0; i < n; ++i) offsets[i] = ptrdiff_t{cols.index[c0 + i]} * sb;
    // Offsets are monotonic, so the pixels of the source's last column sit at one end.
    const ptrdiff_t last_column = ptrdiff_t{src.width - 1} * sb;
    size_t wide_begin = 0, wide_end = n - 1;
    while (wide_begin < wide_end && offsets[wide_begin] >= last_column) ++wide_begin;
    while (wide_end > wide_begin && offsets[wide_end - 1] >= last_column) --wide_end;
    prepared.wide_begin = wide_begin;
    prepared.wide_end = wide_end;
    if (db == 3 && sb == 3 && !contiguous)
        prepared.gather = RowGather(offsets, wide_begin, ptrdiff_t{src.width} * 3);
    return prepared;
}

// Writes every planned pixel from `src` into `dst`, its columns prepared for `src` by
// prepare_columns. Rows that take the same source row as the row above are copied whole from
// the first of them.
void run_nearest(const PixelView& dst, const PixelView& src, const Axis& cols,
                 const NearestColumns& prepared, const Axis& rows) {
    if (prepared.n == 0) return;
    const int32_t x0 = cols.first + int32_t(prepared.c0);
    const size_t n = prepared.n;
    const int32_t db = dst.bytes_per_pixel, sb = src.bytes_per_pixel;
    const bool contiguous = prepared.contiguous;
    const std::vector<ptrdiff_t>& offsets = prepared.offsets;
    const size_t wide_begin = prepared.wide_begin, wide_end = prepared.wide_end;
    const RowGather& gather = prepared.gather;

    // The last row gathered from the source, and which source row it holds. Repeats copy from
    // it rather than from the row just above, whose stores may not have settled yet.
    const uint8_t* previous_row = nullptr;
    int32_t previous_source = Axis::kNone;
    for (size_t r = 0; r < rows.index.size(); ++r) {
        const int32_t sy = rows.index[r];
        if (sy == Axis::kNone) continue;
        uint8_t* out = dst.at(x0, rows.first + int32_t(r));
        if (sy == previous_source) {
            std::memcpy(out, previous_row, n * db);
            continue;
        }
        if (contiguous) {
            std::memcpy(out, src.at(cols.index[prepared.c0], sy), n * db);
        } else if (db == 3 && sb == 3) {
            // Four bytes at a time where both the fourth source byte lies inside the source row
            // and the fourth target byte belongs to the next pixel, which is written after.
            const uint8_t* in = src.at(0, sy);
            for (size_t i = 0; i < wide_begin; ++i) std::memcpy(out + i * 3, in + offsets[i], 3);
            gather.run(in, out);
            size_t i = gather.end();
            // Two pixels per eight-byte store; its last two bytes fall on the pixel after.
            for (; i + 2 < wide_end; i += 2) {
                uint32_t a, b;
                std::memcpy(&a, in + offsets[i], 4);
                std::memcpy(&b, in + offsets[i + 1], 4);
                const uint64_t pair = (a & 0xFFFFFFu) | (uint64_t{b} << 24);
                std::memcpy(out + i * 3, &pair, 8);
            }
            for (; i < wide_end; ++i) std::memcpy(out + i * 3, in + offsets[i], 4);
            for (size_t i = wide_end; i < n; ++i) std::memcpy(out + i * 3, in + offsets[i], 3);
        } else {
            const uint8_t* in = src.at(0, sy);
            for (size_t i = 0; i < n; ++i) {
                const uint8_t* p = in + offsets[i];
                uint8_t* q = out + i * db;
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
                if (db == 4) q[3] = sb == 4 ? p[3] : 0;
            }
        }
        previous_row = out;
        previous_source = sy;
    }
}

// BLACKONWHITE (AND) or WHITEONBLACK (OR) of a shrink: every planned pixel combines the source
// pixels of its share, byte by byte; a share reaching off a source that is black there takes
// black in too.
void run_merge(const PixelView& dst, const PixelView& src, const Axis& cols, const Axis& rows,
               bool by_and) {
    const int32_t db = dst.bytes_per_pixel, sb = src.bytes_per_pixel;
    const int32_t black_col = src.width - 1, black_row = src.height - 1;
    for (size_t r = 0; r < rows.low.size(); ++r) {
        if (rows.low[r] == Axis::kNone && !rows.black[r]) continue;
        for (size_t c = 0; c < cols.low.size(); ++c) {
            if (cols.low[c] == Axis::kNone && !cols.black[c]) continue;
            uint8_t acc[4];
            std::memset(acc, by_and ? 0xFF : 0, sizeof acc);
            auto take = [&](int32_t x, int32_t y) {
                const uint8_t* p = src.at(x, y);
                for (int32_t k = 0; k < 4; ++k) {
                    const uint8_t v = k < 3 ? p[k] : sb == 4 ? p[3] : 0;
                    acc[k] = by_and ? uint8_t(acc[k] & v) : uint8_t(acc[k] | v);
                }
            };
            auto take_row = [&](int32_t y) {
                if (cols.low[c] != Axis::kNone)
                    for (int32_t x = cols.low[c]; x <= cols.high[c]; ++x) take(x, y);
                if (cols.black[c]) take(black_col, y);
            };
            if (rows.low[r] != Axis::kNone)
                for (int32_t y = rows.low[r]; y <= rows.high[r]; ++y) take_row(y);
            if (rows.black[r]) take_row(black_row);
            uint8_t* q = dst.at(cols.first + int32_t(c), rows.first + int32_t(r));
            std::memcpy(q, acc, size_t(db));
        }
    }
}

// HALFTONE: each channel interpolated between the four source pixels around the sample, along
// the row first, then between the rows, rounded to nearest.
void run_halftone(const PixelView& dst, const PixelView& src, const Axis& cols, const Axis& rows) {
    size_t c0, c1;
    if (!readable_run(cols, c0, c1)) return;
    for (size_t r = 0; r < rows.index.size(); ++r) {
        if (rows.index[r] == Axis::kNone) continue;
        const uint8_t* upper = src.at(0, rows.index[r]);
        const uint8_t* lower = src.at(0, rows.next[r]);
        const double fy = rows.fraction[r];
        uint8_t* out = dst.at(cols.first, rows.first + int32_t(r));
        for (size_t c = c0; c < c1; ++c) {
            const ptrdiff_t a = ptrdiff_t{cols.index[c]} * src.bytes_per_pixel;
            const ptrdiff_t b = ptrdiff_t{cols.next[c]} * src.bytes_per_pixel;
            const double fx = cols.fraction[c];
            uint8_t* q = out + ptrdiff_t(c) * dst.bytes_per_pixel;
            for (int k = 0; k < 3; ++k) {
                const double top = upper[a + k] + (upper[b + k] - upper[a + k]) * fx;
                const double bottom = lower[a + k] + (lower[b + k] - lower[a + k]) * fx;
                q[k] = uint8_t(std::floor(top + (bottom - top) * fy + 0.5));
            }
            if (dst.bytes_per_pixel == 4) q[3] = 0;
        }
    }
}

const uint8_t* lowest_byte(const PixelView& v) {
    return std::min(v.at(0, 0), v.at(0, v.height - 1));
}

// Equal extents map every pixel to the one at a fixed offset, in every stretch mode: copy the
// rectangle clipped to both pictures, row by row. `dst` and `src` are different pictures.
void translate(const PixelView& dst, const PixelView& src, int64_t x, int64_t y, int64_t w,
               int64_t h, int64_t sx, int64_t sy, RECT& area) {
    const int64_t left = w < 0 ? x + w + 1 : x;
    const int64_t top = h < 0 ? y + h + 1 : y;
    const int64_t dx = sx - x, dy = sy - y;  // source = target + offset
    const int64_t x0 = std::max({left, int64_t{0}, -dx});
    const int64_t x1 = std::min({left + (w < 0 ? -w : w), int64_t{dst.width}, src.width - dx});
    const int64_t y0 = std::max({top, int64_t{0}, -dy});
    const int64_t y1 = std::min({top + (h < 0 ? -h : h), int64_t{dst.height}, src.height - dy});
    area = RECT{0, 0, 0, 0};
    if (x0 >= x1 || y0 >= y1) return;
    const size_t n = size_t(x1 - x0);
    const int32_t db = dst.bytes_per_pixel, sb = src.bytes_per_pixel;
    for (int64_t r = y0; r < y1; ++r) {
        uint8_t* out = dst.at(int32_t(x0), int32_t(r));
        const uint8_t* in = src.at(int32_t(x0 + dx), int32_t(r + dy));
        if (db == sb) {
            std::memcpy(out, in, n * db);
            continue;
        }
        for (size_t i = 0; i < n; ++i, out += db, in += sb) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            if (db == 4) out[3] = 0;
        }
    }
    area = RECT{int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1)};
}

// Whether the part of a destination extent from `dst` that a source cut to its bitmap keeps
// (see cut_to_bitmap) meets a target `limit` long.
bool cut_meets(int64_t dst, int64_t dst_extent, const Cut& cut, int64_t limit) {
    const int64_t full_left = low_end(dst, dst_extent);
    return !cut.empty && full_left + cut.from < limit && full_left + cut.to > 0;
}

// A nearest-pixel blit from the screen repeats one geometry frame after frame while the square
// it reads follows the pointer. The screen has no edge that clips the plan (what lies off it
// reads black), so the plan at any source position is the plan at 0 moved along; a square wholly
// on the screen also resolves the same wherever it lies. So for the last geometry the plans, the
// resolved axes, the prepared columns and the copy of the square are kept.
struct ScreenNearest {
    // x, y, w, h, sw, sh and the target's width, height and bytes per pixel
    std::array<int64_t, 9> geometry{};
    bool planned = false;
    Planned cols, rows;  // at source position 0
    // For a square wholly on the screen, once one has been drawn:
    bool resolved = false;
    Axis on_cols, on_rows;
    NearestColumns columns;
    SourceCopy copy;
};

constexpr int64_t kKeptPixels = int64_t{1} << 20;

// Draws the blit if its square lies wholly on the screen; false leaves it to the general path.
bool screen_nearest(HDC dst_dc, const PixelView& dst, desktop::Desktop& desk, int32_t x,
                    int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t sw,
                    int32_t sh) {
    static ScreenNearest kept;
    const std::array<int64_t, 9> geometry{x,         y,          w, h, sw, sh,
                                          dst.width, dst.height, dst.bytes_per_pixel};
    if (!kept.planned || kept.geometry != geometry) {
        kept = ScreenNearest{};  // frees the last geometry's buffers
        kept.cols = plan_axis(x, w, 0, sw, dst.width, -1, AxisKind::Columns, false);
        kept.rows = plan_axis(y, h, 0, sh, dst.height, -1, AxisKind::Rows, false);
        kept.geometry = geometry;
        kept.planned = true;
    }
    if (kept.cols.source.empty() || kept.rows.source.empty()) return false;
    const desktop::Size screen = desk.screen_size();
    const int64_t left = kept.cols.lowest + sx, top = kept.rows.lowest + sy;
    const int64_t right = kept.cols.highest + sx, bottom = kept.rows.highest + sy;
    if (left < 0 || top < 0 || right >= screen.w || bottom >= screen.h) return false;
    // On the screen, so no larger than it; a copy of a large part of it is not kept.
    const int64_t cw = kept.cols.highest - kept.cols.lowest + 1;
    const int64_t ch = kept.rows.highest - kept.rows.lowest + 1;
    if (cw * ch > kKeptPixels) return false;
    if (!kept.resolved) {
        allocate(kept.copy, int32_t(cw), int32_t(ch), 3);
        kept.on_cols = resolve(kept.cols, kept.cols.lowest, cw, cw);
        kept.on_rows = resolve(kept.rows, kept.rows.lowest, ch, ch);
        kept.columns = prepare_columns(kept.on_cols, kept.copy.view, dst.bytes_per_pixel);
        kept.resolved = true;
    }
    // The copy's black border row and column are never written: only its square is read into.
    const PixelView& copy = kept.copy.view;
    desk.read_screen(desktop::Rect{int32_t(left), int32_t(top), copy.width - 1, copy.height - 1},
                     copy.origin, copy.stride);
    run_nearest(dst, copy, kept.on_cols, kept.columns, kept.on_rows);
    drawn(dst_dc, RECT{kept.on_cols.first, kept.on_rows.first,
                       kept.on_cols.first + int32_t(kept.on_cols.index.size()),
                       kept.on_rows.first + int32_t(kept.on_rows.index.size())});
    return true;
}

BOOL stretch(HDC dst_dc, int32_t x, int32_t y, int32_t w, int32_t h, HDC src_dc, int32_t sx,
             int32_t sy, int32_t sw, int32_t sh, DWORD rop, bool stretching) {
    PixelView dst;
    const DCObject* source_dc = dc(src_dc);
    if (rop != SRCCOPY || !target(dst_dc, dst) || !source_dc) return FALSE;
    const bool from_screen = source_dc->kind == DCKind::Screen;
    PixelView src;
    if (!from_screen && !target(src_dc, src)) return FALSE;
    desktop::Desktop* desk = desktop::current_desktop();
    if (from_screen && !desk) return FALSE;
    if (!from_screen && int64_t{w} == sw && int64_t{h} == sh &&
        lowest_byte(src) != lowest_byte(dst)) {
        RECT area;
        translate(dst, src, x, y, w, h, sx, sy, area);
        drawn(dst_dc, area);
        return TRUE;
    }
    const int32_t mode = dc(dst_dc)->stretch_mode;
    const bool halftone = stretching && mode == HALFTONE;
    // BLACKONWHITE and WHITEONBLACK merge what a shrink passes over.
    const bool shrinking = std::abs(int64_t{sw}) > std::abs(int64_t{w}) ||
                           std::abs(int64_t{sh}) > std::abs(int64_t{h});
    const bool merge =
        stretching && shrinking && (mode == BLACKONWHITE || mode == WHITEONBLACK);

    if (from_screen && !halftone && !merge &&
        screen_nearest(dst_dc, dst, *desk, x, y, w, h, sx, sy, sw, sh)) {
        return TRUE;
    }

    // The screen is not clipped: what lies off it reads black.
    const int64_t source_w = from_screen ? -1 : src.width, source_h = from_screen ? -1 : src.height;
    const Planned col_plan =
        halftone ? plan_halftone(x, w, sx, sw, dst.width, source_w)
                 : plan_axis(x, w, sx, sw, dst.width, source_w, AxisKind::Columns, merge);
    const Planned row_plan =
        halftone ? plan_halftone(y, h, sy, sh, dst.height, source_h)
                 : plan_axis(y, h, sy, sh, dst.height, source_h, AxisKind::Rows, merge);
    if (col_plan.source.empty() || row_plan.source.empty()) {
        // Drawing nothing succeeds, except where a source running off its bitmap leaves a part
        // of the destination on the target (HALFTONE draws there).
        if (halftone || from_screen) return TRUE;
        const Cut col_cut = cut_to_bitmap(w, sx, sw, src.width);
        const Cut row_cut = cut_to_bitmap(h, sy, sh, src.height);
        const bool refuse = (col_cut.cut || row_cut.cut) && cut_meets(x, w, col_cut, dst.width) &&
                            cut_meets(y, h, row_cut, dst.height);
        return refuse ? FALSE : TRUE;
    }

    Axis cols, rows;
    SourceCopy copy;
    if (from_screen) {
        // Read only the part of the screen the plan touches; the rest of the plan reads the
        // copy's black border.
        const desktop::Size screen = desk->screen_size();
        int64_t x0, x1, y0, y1;
        visible(col_plan, screen.w, x0, x1);
        visible(row_plan, screen.h, y0, y1);
        const int32_t cw = int32_t(x1 - x0), ch = int32_t(y1 - y0);
        allocate(copy, cw, ch, 3);
        if (cw > 0 && ch > 0) {
            desk->read_screen(desktop::Rect{int32_t(x0), int32_t(y0), cw, ch}, copy.view.origin,
                              copy.view.stride);
        }
        cols = resolve(col_plan, x0, cw, cw);
        rows = resolve(row_plan, y0, ch, ch);
        src = copy.view;
    } else if (lowest_byte(src) == lowest_byte(dst)) {
        // Reading and writing one picture: read from a copy of the part the plan touches.
        int64_t x0, x1, y0, y1;
        visible(col_plan, src.width, x0, x1);
        visible(row_plan, src.height, y0, y1);
        if (x0 == x1 || y0 == y1) return TRUE;
        const int32_t cw = int32_t(x1 - x0), ch = int32_t(y1 - y0);
        allocate(copy, cw, ch, src.bytes_per_pixel);
        for (int32_t r = 0; r < ch; ++r) {
            std::memcpy(copy.view.at(0, r), src.at(int32_t(x0), int32_t(y0) + r),
                        size_t(cw) * src.bytes_per_pixel);
        }
        cols = resolve(col_plan, x0, cw, Axis::kNone);
        rows = resolve(row_plan, y0, ch, Axis::kNone);
        src = copy.view;
    } else {
        cols = resolve(col_plan, 0, src.width, Axis::kNone);
        rows = resolve(row_plan, 0, src.height, Axis::kNone);
    }
    if (merge) {
        run_merge(dst, src, cols, rows, mode == BLACKONWHITE);
    } else if (halftone) {
        run_halftone(dst, src, cols, rows);
    } else {
        run_nearest(dst, src, cols, prepare_columns(cols, src, dst.bytes_per_pixel), rows);
    }
    drawn(dst_dc, RECT{cols.first, rows.first, cols.first + int32_t(cols.index.size()),
                       rows.first + int32_t(rows.index.size())});
    return TRUE;
}

}  // namespace

HalftoneAxis halftone_axis(int64_t dst, int64_t dst_extent, int64_t src, int64_t src_extent,
                           int32_t limit, int64_t source_size) {
    Planned plan = plan_halftone(dst, dst_extent, src, src_extent, limit, source_size);
    return HalftoneAxis{plan.first, int32_t(plan.source.size()), std::move(plan.past)};
}

}  // namespace win32::detail

using namespace win32::detail;

// BLACKONWHITE, WHITEONBLACK and COLORONCOLOR take the nearest source pixel, except that a shrink
// in the first two ANDs or ORs together the pixels each target pixel passes over; HALFTONE
// interpolates.
BOOL StretchBlt(HDC dst, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx,
                int32_t sy, int32_t sw, int32_t sh, DWORD rop) {
    return stretch(dst, x, y, w, h, src, sx, sy, sw, sh, rop, true);
}

// 1:1 in every stretch mode; negative extents name the same rectangle from its other corner, in
// both bitmaps.
BOOL BitBlt(HDC dst, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx, int32_t sy,
            DWORD rop) {
    return stretch(dst, x, y, w, h, src, sx, sy, w, h, rop, false);
}

int32_t InvertRect(HDC hdc, const RECT* rect) {
    PixelView v;
    if (!rect || !target(hdc, v)) return FALSE;
    // A reversed axis covers (min, max]: one further right or down than the normalised one.
    auto span = [](int64_t a, int64_t b, int32_t limit, int64_t& lo, int64_t& hi) {
        lo = std::max<int64_t>(a <= b ? a : b + 1, 0);
        hi = std::min<int64_t>(a <= b ? b : a + 1, limit);
    };
    int64_t x0, x1, y0, y1;
    span(rect->left, rect->right, v.width, x0, x1);
    span(rect->top, rect->bottom, v.height, y0, y1);
    if (x0 >= x1 || y0 >= y1) return TRUE;
    const size_t bytes = size_t(x1 - x0) * v.bytes_per_pixel;
    for (int64_t y = y0; y < y1; ++y) {
        uint8_t* p = v.at(int32_t(x0), int32_t(y));
        for (size_t i = 0; i < bytes; ++i) p[i] = uint8_t(255 - p[i]);
    }
    drawn(hdc, RECT{int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1)});
    return TRUE;
}
