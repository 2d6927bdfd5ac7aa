// BitBlt, StretchBlt and InvertRect.
//
// A blit is planned per axis: for every target column (row) that the clipped destination covers,
// the source column (row) it takes, or none. The plan is as long as the target is wide, whatever
// the caller's extents, so any int32 argument costs at most the target's pixels.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/detail.h"

namespace win32::detail {
namespace {

// One axis of a blit as planned: target positions [first, first + source.size()) take source
// positions source[i], which may lie anywhere, in or out of the source.
struct Planned {
    int32_t first = 0;
    std::vector<int64_t> source;
    int64_t lowest = 0, highest = -1;  // the range of `source`
};

// The same axis resolved against a readable picture: index[i] is the source column (row) to read,
// or kNone.
struct Axis {
    static constexpr int32_t kNone = -1;
    int32_t first = 0;
    std::vector<int32_t> index;
};

// Destination extent `dst_extent` from `dst` (negative: mirrored, covering dst+extent+1 .. dst)
// onto a target `limit` wide, reading source extent `src_extent` from `src`. Logical position l
// counts from `dst` in the direction of the extent's sign and takes the source position under its
// centre, floor(((2l+1)S - 1) / 2D), the lower one on a tie, counted from `src` in the direction
// of the source extent's sign. The quotient is stepped, not divided, per position.
Planned plan_axis(int64_t dst, int64_t dst_extent, int64_t src, int64_t src_extent,
                  int32_t limit) {
    Planned plan;
    const int64_t D = dst_extent < 0 ? -dst_extent : dst_extent;
    const int64_t S = src_extent < 0 ? -src_extent : src_extent;
    const int64_t left = dst_extent < 0 ? dst - D + 1 : dst;
    const int64_t begin = std::max<int64_t>(left, 0);
    const int64_t end = std::min<int64_t>(left + D, limit);
    if (D == 0 || S == 0 || begin >= end) return plan;

    const int64_t count = end - begin;
    // The lowest logical position the covered range holds.
    const int64_t l_low = dst_extent < 0 ? dst - (end - 1) : begin - dst;
    // (2l+1)S - 1 can need 65 bits for extreme extents, so the first quotient is taken in 128.
    const __int128 numerator = __int128(2 * l_low + 1) * S - 1;
    const int64_t den = 2 * D;
    int64_t q = int64_t(numerator / den);
    int64_t r = int64_t(numerator % den);
    const int64_t step_q = (2 * S) / den;
    const int64_t step_r = (2 * S) % den;
    const int64_t direction = src_extent < 0 ? -1 : 1;

    plan.first = int32_t(begin);
    plan.source.resize(size_t(count));
    for (int64_t i = 0; i < count; ++i) {
        // Logical order runs against the target's order when the destination is mirrored.
        plan.source[size_t(dst_extent < 0 ? count - 1 - i : i)] = src + direction * q;
        q += step_q;
        r += step_r;
        if (r >= den) {
            r -= den;
            ++q;
        }
    }
    const auto [lo, hi] = std::minmax_element(plan.source.begin(), plan.source.end());
    plan.lowest = *lo;
    plan.highest = *hi;
    return plan;
}

// Source positions as indices into a picture holding source range [from, from + size);
// positions outside it become `outside`.
Axis resolve(const Planned& plan, int64_t from, int64_t size, int32_t outside) {
    Axis axis;
    axis.first = plan.first;
    axis.index.resize(plan.source.size());
    for (size_t i = 0; i < plan.source.size(); ++i) {
        const int64_t v = plan.source[i] - from;
        axis.index[i] = v < 0 || v >= size ? outside : int32_t(v);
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

// A black-bordered copy of the source's [x0, x0+w) x [y0, y0+h): row h and column w stay black.
void allocate(SourceCopy& copy, int32_t w, int32_t h, int32_t bytes_per_pixel) {
    copy.view.bytes_per_pixel = bytes_per_pixel;
    copy.view.width = w + 1;
    copy.view.height = h + 1;
    copy.view.stride = ptrdiff_t{w + 1} * bytes_per_pixel;
    copy.pixels.assign(size_t(copy.view.stride) * size_t(h + 1), 0);
    copy.view.origin = copy.pixels.data();
}

// Writes every planned pixel from `src` into `dst`. Rows that take the same source row as the
// row above are copied from it whole.
void run(const PixelView& dst, const PixelView& src, const Axis& cols, const Axis& rows) {
    // The plan is monotonic, so the columns that read something form one run.
    size_t c0 = 0, c1 = cols.index.size();
    while (c0 < c1 && cols.index[c0] == Axis::kNone) ++c0;
    while (c1 > c0 && cols.index[c1 - 1] == Axis::kNone) --c1;
    if (c0 == c1) return;
    const int32_t x0 = cols.first + int32_t(c0);
    const size_t n = c1 - c0;
    const int32_t db = dst.bytes_per_pixel, sb = src.bytes_per_pixel;

    bool contiguous = db == sb;
    for (size_t c = c0 + 1; contiguous && c < c1; ++c) {
        contiguous = cols.index[c] == cols.index[c - 1] + 1;
    }
    std::vector<ptrdiff_t> offsets(n);
    for (size_t i = 0; i < n; ++i) offsets[i] = ptrdiff_t{cols.index[c0 + i]} * sb;

    const uint8_t* previous_row = nullptr;
    int32_t previous_source = Axis::kNone;
    for (size_t r = 0; r < rows.index.size(); ++r) {
        const int32_t sy = rows.index[r];
        if (sy == Axis::kNone) continue;
        uint8_t* out = dst.at(x0, rows.first + int32_t(r));
        if (sy == previous_source) {
            std::memcpy(out, previous_row, n * db);
        } else if (contiguous) {
            std::memcpy(out, src.at(cols.index[c0], sy), n * db);
        } else if (db == 3 && sb == 3) {
            const uint8_t* in = src.at(0, sy);
            for (size_t i = 0; i < n; ++i) {
                const uint8_t* p = in + offsets[i];
                uint8_t* q = out + i * 3;
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
            }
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

const uint8_t* lowest_byte(const PixelView& v) {
    return std::min(v.at(0, 0), v.at(0, v.height - 1));
}

BOOL stretch(HDC dst_dc, int32_t x, int32_t y, int32_t w, int32_t h, HDC src_dc, int32_t sx,
             int32_t sy, int32_t sw, int32_t sh, DWORD rop) {
    PixelView dst;
    const DCObject* source_dc = dc(src_dc);
    if (rop != SRCCOPY || !target(dst_dc, dst) || !source_dc) return FALSE;
    const bool from_screen = source_dc->kind == DCKind::Screen;
    PixelView src;
    if (!from_screen && !target(src_dc, src)) return FALSE;
    desktop::Desktop* desk = desktop::current_desktop();
    if (from_screen && !desk) return FALSE;

    const Planned col_plan = plan_axis(x, w, sx, sw, dst.width);
    const Planned row_plan = plan_axis(y, h, sy, sh, dst.height);
    if (col_plan.source.empty() || row_plan.source.empty()) return TRUE;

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
    run(dst, src, cols, rows);
    drawn(dst_dc, RECT{cols.first, rows.first, cols.first + int32_t(cols.index.size()),
                       rows.first + int32_t(rows.index.size())});
    return TRUE;
}

}  // namespace
}  // namespace win32::detail

using namespace win32::detail;

// Every stretch mode maps pixels the same way: nearest source pixel, no blending.
BOOL StretchBlt(HDC dst, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx,
                int32_t sy, int32_t sw, int32_t sh, DWORD rop) {
    return stretch(dst, x, y, w, h, src, sx, sy, sw, sh, rop);
}

// 1:1; negative extents name the same rectangle from its other corner, in both bitmaps.
BOOL BitBlt(HDC dst, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx, int32_t sy,
            DWORD rop) {
    return stretch(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

int32_t InvertRect(HDC hdc, const RECT* rect) {
    PixelView v;
    if (!rect || !target(hdc, v)) return FALSE;
    // A reversed axis covers (min, max]: one further right or down than the normalised one.
    auto span = [](int64_t a, int64_t b, int32_t limit, int64_t& lo, int64_t& hi) {
        lo = a <= b ? a : b + 1;
        hi = a <= b ? b : a + 1;
        lo = std::max<int64_t>(lo, 0);
        hi = std::min<int64_t>(hi, limit);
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
