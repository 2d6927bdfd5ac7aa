// Rectangle, Ellipse and RoundRect.
//
// The outline of a 1-pixel pen lies within columns left..right-1 and rows top..bottom-1; the brush
// fills what lies inside it. A wider pen is centred on that 1-pixel path: each side covers
// path - w/2 .. path + (w-1)/2 (rounded down), and the corners take the round nib's shape.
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
    const int64_t w = p.pen_width(), before = reach_before(w), after = reach_after(w);
    const Nib nib(w);
    // The pen's nib swept along the 1-pixel path: path row r reaches target row y through nib
    // row y - r + before, so the sides' rows take the nib's row there, and each side column the
    // widest nib row over the side's rows.
    const int64_t first = b.top, last = b.bottom - 1;
    const Run rows = p.rows(first - before, last + after);
    for (int64_t y = rows.from; y <= rows.to; ++y) {
        if (y > b.top && y < b.bottom - 1) p.brush_run(y, Run{b.left + 1, b.right - 2});
        for (const int64_t r : {first, last}) {
            const int64_t k = y - r + before;
            if (k < 0 || k >= w) continue;
            const int64_t i = nib.inset(k);
            p.pen_run(y, Run{b.left - before + i, b.right - 1 + after - i});
        }
        const int64_t k0 = std::max<int64_t>(y - last + before, 0),
                      k1 = std::min<int64_t>(y - first + before, w - 1);
        if (k0 > k1) continue;
        const int64_t i = nib.least_inset(k0, k1);
        p.pen_run(y, Run{b.left - before + i, b.left + after - i});
        p.pen_run(y, Run{b.right - 1 - before + i, b.right - 1 + after - i});
    }
}

void paint_rounded(Painter& p, const Box& b, int64_t corner_w, int64_t corner_h) {
    // Corners of 2 pixels or less across or down round nothing: the figure is a Rectangle, with
    // every pen, and without one fills a pixel less to the right and below.
    if (corner_w < 3 || corner_h < 3) return paint_rectangle(p, b);
    const RoundedBox shape(b, corner_w, corner_h);
    if (!p.has_pen()) {
        const Run rows = p.rows(b.top, b.bottom - 1);
        for (int64_t y = rows.from; y <= rows.to; ++y) p.brush_run(y, shape.fill_row(y));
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
    if (!b.empty() && !closed_figure_vanishes(b, p.pen_width())) paint_rectangle(p, b);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Painter p;
    if (!p.begin(hdc)) return FALSE;
    const Box b = normalised_box(left, top, right, bottom);
    if (!b.empty() && !closed_figure_vanishes(b, p.pen_width()))
        paint_rounded(p, b, b.right - b.left, b.bottom - b.top);
    return TRUE;
}

// Corner sizes count by their absolute value and are at most the box's own size.
BOOL RoundRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width,
               int32_t height) {
    Painter p;
    if (!p.begin(hdc)) return FALSE;
    const Box b = normalised_box(left, top, right, bottom);
    if (!b.empty() && !closed_figure_vanishes(b, p.pen_width())) {
        paint_rounded(p, b, corner_size(width, b.right - b.left),
                      corner_size(height, b.bottom - b.top));
    }
    return TRUE;
}
