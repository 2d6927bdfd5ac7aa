#pragma once
// Internals of the figure calls (Rectangle, Ellipse, RoundRect, Pie, Chord, Arc): what a call
// paints with, the box it is given, and the row spans of a rounded box. Every coordinate here is
// 64-bit, so any int32_t argument is safe, and every loop runs over rows and columns of the target
// only, never over the figure's own size.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/win32/detail.h"

namespace win32::detail {

// A box in target coordinates with left <= right and top <= bottom, right and bottom excluded.
struct Box {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return left >= right || top >= bottom; }
};
// A figure's box as the caller gave it: a reversed axis is swapped, not extended.
Box normalised_box(int32_t left, int32_t top, int32_t right, int32_t bottom);

// Whether a closed figure (Rectangle, Ellipse, RoundRect, Pie, Chord) on box b draws nothing with
// a pen of this width (0: none). A 1-pixel outline is a closed line through the box's corner
// pixels whose segments each leave out their last pixel, and the fill lies inside it: on a box of
// one pixel all of it is empty. A wider pen still paints its nib there.
inline bool closed_figure_vanishes(const Box& b, int64_t pen_width) {
    return pen_width <= 1 && b.right - b.left == 1 && b.bottom - b.top == 1;
}

// An inclusive run of pixels [from, to] on one row; empty when from > to.
struct Run {
    int64_t from = 1, to = 0;
    bool empty() const { return from > to; }
};

// What one figure call paints with: the DC's pixels, its pen and brush and background, resolved
// once. Runs are clipped to the target here; the touched area is reported when the call ends.
class Painter {
public:
    // False when the DC has nothing to draw into (the call then fails).
    bool begin(HDC hdc);
    ~Painter();

    int32_t width() const { return m_view.width; }
    int32_t height() const { return m_view.height; }
    // The target's rows [top, bottom] that a figure spanning rows [first, last] may touch.
    Run rows(int64_t first, int64_t last) const;

    bool has_pen() const { return m_pen_width > 0; }
    // 0 for a null pen.
    int64_t pen_width() const { return m_pen_width; }
    bool has_brush() const { return m_brush != BrushKind::None; }

    void pen_run(int64_t y, Run run);
    void brush_run(int64_t y, Run run);
    void pen_pixel(int64_t x, int64_t y) { pen_run(y, Run{x, x}); }
    // A vertical run: column x over `rows`.
    void pen_column(int64_t x, Run rows);

private:
    enum class BrushKind : uint8_t { None, Solid, Hatch };
    Run clipped(int64_t y, Run run) const;
    void solid(int64_t y, Run run, COLORREF color);
    void touched(int64_t y, Run run);

    HDC m_dc = nullptr;
    PixelView m_view;
    int64_t m_pen_width = 0;
    COLORREF m_pen_color = 0;
    BrushKind m_brush = BrushKind::None;
    COLORREF m_brush_color = 0;
    const uint8_t* m_hatch = nullptr;  // 8 rows, top bit = leftmost pixel of a cell
    bool m_opaque = false;             // hatch gaps take the background colour
    COLORREF m_background = 0;
    RECT m_area{0, 0, 0, 0};  // what was painted, for drawn()
};

// Where a row of an ellipse's curve begins, as the system traces it (see raster_ellipse.cpp): the
// largest |dx| of the row's pixels in doubled coordinates from the centre, for an ellipse whose
// extreme pixels' centres lie p apart across and q apart down (p, q >= 2) and the row at doubled
// distance y from the centre (y <= q, y = q mod 2). A thin ellipse's trace passes the vertical
// axis before its tip: a row it reaches only so gives the column past the axis (negative), and
// the rows beyond kNoRow.
constexpr int64_t kNoRow = INT64_MIN;
int64_t ellipse_extent(uint64_t p, uint64_t q, uint64_t y);

// The row spans of a box whose corners are rounded by an ellipse corner_w wide and corner_h high
// (sizes already made absolute and at most the box's). Corners as large as the box give an
// ellipse; corners of 2 or less give square ones.
class RoundedBox {
public:
    RoundedBox(const Box& box, int64_t corner_w, int64_t corner_h);
    const Box& box() const { return m_box; }
    // Row y's span, where the outline's path runs; empty outside the box.
    Run row(int64_t y) const;
    // The span the figure fills on row y: row(y), and also on a row that a thin corner's trace
    // reaches only as it passes the corner's vertical axis, which is filled but not outlined.
    Run fill_row(int64_t y) const;
    // The pixels of row y that belong to the 1-pixel outline: the span minus the pixels whose
    // four neighbours are all inside. `inner` is what is left, the inside proper: the whole
    // fill_row() on a row the outline passes by.
    void outline(int64_t y, Run& left, Run& right, Run& inner) const;
    // The same from the spans of the row and of its neighbours.
    static void outline(const Run& above, const Run& here, const Run& below, Run& left, Run& right,
                        Run& inner);
    // Rows whose outline is just the box's first and last column (the straight sides): the rows
    // between the corner bands, less one at each end.
    Run straight_rows() const;

private:
    // The corner ellipse's ellipse_extent() for row y, or P on a row between the corner bands.
    int64_t corner_extent(int64_t y) const;
    // fill_row(y), telling also whether the trace reaches the row only past the axis.
    Run span(int64_t y, bool& past) const;
    Box m_box;
    uint64_t m_p = 0, m_q = 0;  // corner ellipse's width - 1 and height - 1; 0 when square
    // An outline asks for each row three times, as itself and as its neighbours' neighbour: the
    // last rows' extents are kept, each in the slot of its row number.
    struct Slot {
        int64_t y = INT64_MIN, extent = 0;
    };
    mutable std::array<Slot, 4> m_extents{};
};

// Corner size for RoundRect and CreateRoundRectRgn: absolute, at most the box's size.
int64_t corner_size(int32_t requested, int64_t box_size);

// Floor and ceiling of n / d for d != 0.
inline __int128 floor_div(__int128 n, __int128 d) {
    if (d < 0) n = -n, d = -d;
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}
inline __int128 ceil_div(__int128 n, __int128 d) { return -floor_div(-n, d); }

// Where the polygon edge from a to b crosses row y (a.y <= y < b.y or b.y <= y < a.y), rounded
// up: the first pixel at or right of the crossing. A pixel is filled from a left edge's crossing
// up to before a right edge's.
inline bool edge_crossing(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t y, int64_t& x) {
    if (ay == by || y < std::min(ay, by) || y >= std::max(ay, by)) return false;
    x = ax + int64_t(ceil_div(__int128{bx - ax} * (y - ay), by - ay));
    return true;
}

// The pixels of the line from (ax, ay) to (bx, by), both ends included, that lie within `area`:
// one pixel per column (mostly horizontal lines) or per row, the nearer one to the exact line,
// the lower coordinate on a tie.
template <class Plot>
void line_pixels(int64_t ax, int64_t ay, int64_t bx, int64_t by, const Box& area, Plot plot) {
    const int64_t dx = bx - ax, dy = by - ay;
    // v = a + d * (i - i0) / di, rounded half down: ceil((2n - di) / (2 di)).
    auto nearest = [](int64_t base, int64_t d, int64_t i, int64_t di) {
        __int128 n = __int128{d} * i, m = di;
        if (m < 0) n = -n, m = -m;
        return base + int64_t(ceil_div(2 * n - m, 2 * m));
    };
    if ((dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy)) {
        const int64_t from = std::max(std::min(ax, bx), area.left);
        const int64_t to = std::min(std::max(ax, bx), area.right - 1);
        for (int64_t x = from; x <= to; ++x) {
            const int64_t y = dx == 0 ? ay : nearest(ay, dy, x - ax, dx);
            if (y >= area.top && y < area.bottom) plot(x, y);
        }
    } else {
        const int64_t from = std::max(std::min(ay, by), area.top);
        const int64_t to = std::min(std::max(ay, by), area.bottom - 1);
        for (int64_t y = from; y <= to; ++y) {
            const int64_t x = nearest(ax, dx, y - ay, dy);
            if (x >= area.left && x < area.right) plot(x, y);
        }
    }
}

// How far a pen of width w reaches beyond its 1-pixel path: w / 2 pixels up and to the left,
// (w - 1) / 2 down and to the right.
inline int64_t reach_before(int64_t w) { return w / 2; }
inline int64_t reach_after(int64_t w) { return (w - 1) / 2; }

// A wide pen's nib: the pixels a pen of width w >= 2 covers around each pixel of its path, which
// are those of a w x w Ellipse with a 1-pixel pen, from path - w/2 to path + (w-1)/2 each way.
// Its row k (0 .. w-1 from the top) leaves inset(k) columns out at each end, most at the top
// and bottom rows and none in the middle ones.
class Nib {
public:
    // Runs of rows of equal inset that bands() gives on each side of the middle at most: pens so
    // wide that more reach the target lose their outermost rows there.
    static constexpr int64_t kMaxBands = 4096;

    explicit Nib(int64_t w) : m_w(w), m_shape(Box{0, 0, w, w}, w, w) {}
    int64_t width() const { return m_w; }
    // Rows are asked for again and again (a line's ends on every target row), so the last ones
    // are kept, each in the slot of its row number.
    int64_t inset(int64_t k) const {
        Slot& s = m_cache[size_t(uint64_t(k) % m_cache.size())];
        if (s.k != k) s = Slot{k, m_shape.row(k).from};
        return s.inset;
    }
    // The least inset of rows k0 .. k1 (within 0 .. w-1): that of the row nearest the middle.
    int64_t least_inset(int64_t k0, int64_t k1) const {
        return std::min(inset(std::clamp((m_w - 1) / 2, k0, k1)),
                        inset(std::clamp(m_w / 2, k0, k1)));
    }
    // Rows k0 .. k1 (clamped to the nib) in runs of equal inset, nearest the middle first. The
    // inset falls row by row down to the middle and rises after it, so each run's end is found
    // by bisection: the cost follows the runs, not the rows.
    struct Band {
        int64_t first, last, inset;
    };
    std::vector<Band> bands(int64_t k0, int64_t k1) const {
        std::vector<Band> out;
        k0 = std::max<int64_t>(k0, 0);
        k1 = std::min(k1, m_w - 1);
        const int64_t upper_end = (m_w - 1) / 2;
        // Upper half, from its lowest row upwards.
        int64_t k = std::min(k1, upper_end);
        for (int64_t n = 0; k >= k0 && n < kMaxBands; ++n) {
            const int64_t i = inset(k);
            int64_t lo = k0, hi = k;  // the first row of inset i lies in lo .. hi
            while (lo < hi) {
                const int64_t mid = lo + (hi - lo) / 2;
                if (inset(mid) == i) hi = mid; else lo = mid + 1;
            }
            out.push_back(Band{lo, k, i});
            k = lo - 1;
        }
        // Lower half, from its highest row downwards.
        k = std::max(k0, upper_end + 1);
        for (int64_t n = 0; k <= k1 && n < kMaxBands; ++n) {
            const int64_t i = inset(k);
            int64_t lo = k, hi = k1;  // the last row of inset i lies in lo .. hi
            while (lo < hi) {
                const int64_t mid = hi - (hi - lo) / 2;
                if (inset(mid) == i) lo = mid; else hi = mid - 1;
            }
            out.push_back(Band{k, lo, i});
            k = lo + 1;
        }
        return out;
    }
    // The same rows as rectangles that together make them: for each inset i, every row of inset
    // i or less, all of which cover columns i .. w-1-i. Those rows are contiguous, so one
    // rectangle serves an inset's runs above and below the middle: half as many as bands().
    std::vector<Band> rectangles(int64_t k0, int64_t k1) const {
        const std::vector<Band> runs = bands(k0, k1);
        // bands() gives the upper half's runs, then the lower half's, each with rising insets.
        const auto below_middle = [&](const Band& b) { return b.first > (m_w - 1) / 2; };
        const size_t lower =
            size_t(std::find_if(runs.begin(), runs.end(), below_middle) - runs.begin());
        std::vector<Band> out;
        size_t u = 0, d = lower;
        while (u < lower || d < runs.size()) {
            const int64_t i = std::min(u < lower ? runs[u].inset : INT64_MAX,
                                       d < runs.size() ? runs[d].inset : INT64_MAX);
            while (u < lower && runs[u].inset <= i) ++u;
            while (d < runs.size() && runs[d].inset <= i) ++d;
            // Up to the last upper run and down to the last lower run of inset i or less.
            const int64_t first = u > 0 ? runs[u - 1].first : runs[lower].first;
            const int64_t last = d > lower ? runs[d - 1].last : runs[0].last;
            out.push_back(Band{first, last, i});
        }
        return out;
    }

private:
    struct Slot {
        int64_t k = -1, inset = 0;
    };
    int64_t m_w;
    RoundedBox m_shape;
    mutable std::array<Slot, 1024> m_cache{};
};

// Wide pens on curves. Every pixel of the 1-pixel path covers the pen's nib, and a diagonal step
// of the path (no path pixel in the corner between its two) also the pixels of the step's
// quadrilateral beyond the two nibs: the two pixels moved along the step's normal by w / 2
// rounded up on the side of growing x and rounded to the nearest on the other, counted in
// diagonal pixels. A straight line (the sides of Pie and Chord) is one quadrilateral from end to
// end with a nib at each end, its ends moved along its own normal by the least whole number
// above w / 2 on the side of growing x and by w / 2 rounded to the nearest, halves away from zero,
// on the other (the same as the step's rule at its irrational reach); an upright or level line is
// exactly as wide as the nibs.

// Pairs of pixels of a path that lie diagonally next to each other but take no step between
// them: the ends of an open path (the step between them would run the other way round), or its
// end and the pixel listed after it, which the path holds elsewhere.
struct PathGap {
    struct Pair {
        int64_t ax, ay, bx, by;
    };
    std::array<Pair, 3> pairs{};
    size_t count = 0;
    bool between(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
        for (size_t i = 0; i < count; ++i) {
            const Pair& g = pairs[i];
            if ((x0 == g.ax && y0 == g.ay && x1 == g.bx && y1 == g.by) ||
                (x0 == g.bx && y0 == g.by && x1 == g.ax && y1 == g.ay))
                return true;
        }
        return false;
    }
};

// The outline of a rounded box (Ellipse, RoundRect) with a pen of width w >= 2, row by row from
// the box's own spans: any pen width and any box cost the target's pixels.
void stroke_outline(Painter& p, const RoundedBox& shape, int64_t w);

// The same for the path of an arc, collected pixel by pixel over the target grown by the pen's
// reach. The reach is capped at the target's size or 4096 pixels, whichever is more, so a huge
// pen costs no more than one of that reach; arc pixels farther away are not looked at.
class WidePath {
public:
    WidePath(const Painter& p, int64_t pen_width);
    const Box& area() const { return m_area; }
    void add(int64_t y, Run run);
    // A straight line between two pixels, both ends included.
    void add_line(int64_t ax, int64_t ay, int64_t bx, int64_t by);
    // Two pixels of the path which no diagonal step joins (at most three such pairs).
    void leave_open(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
        if (m_gap.count < m_gap.pairs.size()) m_gap.pairs[m_gap.count++] = {ax, ay, bx, by};
    }
    // Paints the widened path; the runs collected are put in order on the way.
    void stroke(Painter& p);

private:
    int64_t m_width = 0;
    Box m_area;
    int64_t m_before = 0,
            m_after = 0;          // pixels covered beyond a path pixel, up-left and down-right
    // The path's runs, one list per row of m_area: memory follows the path, not the area,
    // which for a very wide pen is many times the target.
    std::vector<std::vector<Run>> m_rows;
    // A line's quadrilateral: corners a + plus, b + plus, b - minus, a - minus.
    struct Line {
        int64_t ax, ay, bx, by;
        int64_t plus_x, plus_y, minus_x, minus_y;
    };
    std::vector<Line> m_lines;
    std::vector<std::pair<int64_t, int64_t>> m_ends;  // squares at the lines' ends
    PathGap m_gap;
};

// Pie, Chord and Arc on a box one or two pixels thick (see raster_arc_thin.cpp), which trace
// their curve along the middle rows only.
enum class ArcFigure { Arc, Pie, Chord };
void draw_thin_arc(Painter& p, ArcFigure figure, const Box& b, int32_t xs, int32_t ys, int32_t xe,
                   int32_t ye);

}  // namespace win32::detail
