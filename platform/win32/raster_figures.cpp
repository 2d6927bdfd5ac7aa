// Rectangle, Ellipse and RoundRect.
//
// The outline of a 1-pixel pen lies within columns left..right-1 and rows top..bottom-1; the brush
// fills what lies inside it. A wider pen is centred on that 1-pixel path: each side covers
// path - w/2 .. path + (w-1)/2 (rounded down).
#include <algorithm>

#include "platform/win32/raster.h"

namespace win32::detail {
namespace {

void paint_rectangle(Painter& p, const Box& b) {
    if (!p.has_pen()) {
        // Without an outline the fill keeps to where a 1-pixel outline's inside would end.
        const Run rows = p.rows(b.top, b.bottom - 2);
        for (int64_t y = rows.from; y <= rows.to; ++y) p.brush_run(y, Run{b.left, b.right - 2});
        return;
    }
    const int64_t w = p.pen_width(), out = reach_before(w), in = reach_after(w);
    const Box outer{b.left - out, b.top - out, b.right + in, b.bottom + in};
    const Box hole{b.left + in + 1, b.top + in + 1, b.right - 1 - out, b.bottom - 1 - out};
    const Run rows = p.rows(outer.top, outer.bottom - 1);
    for (int64_t y = rows.from; y <= rows.to; ++y) {
        if (y > b.top && y < b.bottom - 1) p.brush_run(y, Run{b.left + 1, b.right - 2});
        Run run{outer.left, outer.right - 1};
        // From width 3 on, the outermost pixel of each corner stays out.
        if (w >= 3 && (y == outer.top || y == outer.bottom - 1)) {
            ++run.from;
            --run.to;
        }
        if (!hole.empty() && y >= hole.top && y < hole.bottom) {
            p.pen_run(y, Run{run.from, hole.left - 1});
            p.pen_run(y, Run{hole.right, run.to});
        } else {
            p.pen_run(y, run);
        }
    }
}

void paint_rounded(Painter& p, const Box& b, int64_t corner_w, int64_t corner_h) {
    const RoundedBox shape(b, corner_w, corner_h);
    if (!p.has_pen()) {
        const Run rows = p.rows(b.top, b.bottom - 1);
        for (int64_t y = rows.from; y <= rows.to; ++y) p.brush_run(y, shape.row(y));
        return;
    }
    const int64_t w = p.pen_width();
    const Run rows = p.rows(b.top, b.bottom - 1);
    // The straight sides take no span arithmetic: two columns of pen and the brush between.
    const Run straight = shape.straight_rows();
    const Run sides{std::max(straight.from, rows.from), std::min(straight.to, rows.to)};
    for (int64_t y = rows.from; y <= rows.to; ++y) {
        if (y == sides.from && !sides.empty()) {
            if (p.has_brush()) {
                for (; y <= sides.to; ++y) p.brush_run(y, Run{b.left + 1, b.right - 2});
            }
            y = sides.to;
            continue;
        }
        Run left, right, inner;
        shape.outline(y, left, right, inner);
        p.brush_run(y, inner);
        if (w == 1) {
            p.pen_run(y, left);
            p.pen_run(y, right);
        }
    }
    if (w == 1) {
        p.pen_column(b.left, sides);
        p.pen_column(b.right - 1, sides);
    }
    if (w > 1) stroke_outline(p, shape, w);
}

}  // namespace
}  // namespace win32::detail

using namespace win32::detail;

// Boxes of zero width or height draw nothing and succeed.
BOOL Rectangle(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Painter p;
    if (!p.begin(hdc)) return FALSE;
    const Box b = normalised_box(left, top, right, bottom);
    if (!b.empty()) paint_rectangle(p, b);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Painter p;
    if (!p.begin(hdc)) return FALSE;
    const Box b = normalised_box(left, top, right, bottom);
    if (!b.empty()) paint_rounded(p, b, b.right - b.left, b.bottom - b.top);
    return TRUE;
}

// Corner sizes count by their absolute value and are at most the box's own size.
BOOL RoundRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width,
               int32_t height) {
    Painter p;
    if (!p.begin(hdc)) return FALSE;
    const Box b = normalised_box(left, top, right, bottom);
    if (!b.empty()) {
        paint_rounded(p, b, corner_size(width, b.right - b.left),
                      corner_size(height, b.bottom - b.top));
    }
    return TRUE;
}
