// Pie, Chord and Arc on boxes one or two pixels thick.
//
// The curve is the ellipse's trace, which here keeps only rows of the middle: on a box one or two
// pixels high its quarters run along the top row (the first from the right end to the centre
// pixel, the second on from the middle pixel left of the true centre to the left end) and back
// along the bottom row; on a box one or two wide each quarter is one middle pixel. A box one pixel
// thick so lists each pixel twice. Every pixel's direction is measured from the middle pixel on
// its own side, as on thicker boxes; a pixel that is that middle pixel itself looks up in the
// first quarter, left in the second and third and down in the fourth. A ray (from the centre
// pixel) cuts the list before the first pixel at or past it, or after the whole list when none
// is. The path runs from the start's cut up to the pixel before the end's (the pixel it leaves
// out, as every thicker arc does), once round when the cuts meet, and is drawn as a polyline:
// each step leaves out its end, so a step onto the same pixel paints nothing and a box of odd
// thickness across the list paints no middle pixel on its own. Pie closes the path through the
// centre pixel, Chord straight back to its first pixel; the brush fills that polygon.
#include <algorithm>

#include "platform/win32/raster.h"

namespace win32::detail {
namespace {

struct Pixel {
    int64_t x = 0, y = 0;
    bool operator==(const Pixel&) const = default;
};

// A quarter of the trace: `length` pixels along row y from x = from, stepping by `step`.
struct Quarter {
    int64_t y, from, step, length;
    Pixel at(int64_t i) const { return Pixel{from + step * i, y}; }
};

class ThinArc {
public:
    ThinArc(const Box& b, int32_t xs, int32_t ys, int32_t xe, int32_t ye)
        : m_centre{int64_t(floor_div(__int128{b.left} + b.right, 2)),
                   int64_t(floor_div(__int128{b.top} + b.bottom, 2))} {
        const int64_t left_mid = int64_t(floor_div(__int128{b.left} + b.right - 1, 2));
        const int64_t top_mid = int64_t(floor_div(__int128{b.top} + b.bottom - 1, 2));
        if (b.bottom - b.top <= 2) {
            const int64_t up = b.top, down = b.bottom - 1;
            m_quarters[0] = {up, b.right - 1, -1, b.right - m_centre.x};
            m_quarters[1] = {up, left_mid, -1, left_mid - b.left + 1};
            m_quarters[2] = {down, b.left, 1, left_mid - b.left + 1};
            m_quarters[3] = {down, m_centre.x, 1, b.right - m_centre.x};
        } else {
            m_quarters[0] = {top_mid, m_centre.x, 1, 1};
            m_quarters[1] = {top_mid, left_mid, 1, 1};
            m_quarters[2] = {m_centre.y, left_mid, 1, 1};
            m_quarters[3] = {m_centre.y, m_centre.x, 1, 1};
        }
        for (const Quarter& q : m_quarters) m_size += q.length;
        m_from = cut(xs, ys);
        m_to = cut(xe, ye);
        if (m_to <= m_from) m_to += m_size;
    }

    Pixel centre() const { return m_centre; }
    // The path's vertices in order: the ends of its stretch in each quarter it passes (the
    // pixels between lie on the same row), one where the stretch is one pixel. Empty when the
    // cuts leave no pixel.
    std::vector<Pixel> vertices() const {
        std::vector<Pixel> out;
        int64_t head = 0;
        for (int lap = 0; lap < 2; ++lap) {
            for (const Quarter& q : m_quarters) {
                const int64_t from = std::max(head, m_from), to = std::min(head + q.length, m_to);
                if (from < to) out.push_back(q.at(from - head));
                if (from + 1 < to) out.push_back(q.at(to - 1 - head));
                head += q.length;
            }
        }
        return out;
    }

private:
    // The list position the ray through (x, y) cuts before. Along a row every pixel's direction
    // lies on an axis: right of the centre the first quarter's pixels look along the positive
    // axis and the fourth's past all others (below it), all of the second and third look along
    // the negative axis, and the middle pixels up (first quarter's last) and down (fourth's
    // first). A pixel along a ray pointing down is before it.
    int64_t cut(int32_t x, int32_t y) const {
        const int64_t dx = x - m_centre.x, dy = y - m_centre.y;
        const int64_t second = m_quarters[0].length, fourth = m_size - m_quarters[3].length;
        if (dy == 0) return dx >= 0 ? 0 : second;
        if (dy < 0) return dx >= 0 ? second - 1 : second;
        return dx < 0 ? fourth : fourth + 1;
    }

    Pixel m_centre;
    Quarter m_quarters[4]{};
    int64_t m_size = 0;
    int64_t m_from = 0, m_to = 0;  // the path's list positions [m_from, m_to), m_to unrolled
};

void fill(Painter& p, const std::vector<Pixel>& polygon) {
    if (polygon.size() < 2) return;
    int64_t top = polygon[0].y, bottom = polygon[0].y;
    for (const Pixel& v : polygon) top = std::min(top, v.y), bottom = std::max(bottom, v.y);
    const Run rows = p.rows(top, bottom);
    std::vector<int64_t> xs;
    for (int64_t y = rows.from; y <= rows.to; ++y) {
        xs.clear();
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Pixel a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            int64_t x;
            if (edge_crossing(a.x, a.y, b.x, b.y, y, x)) xs.push_back(x);
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) p.brush_run(y, Run{xs[i], xs[i + 1] - 1});
    }
}

}  // namespace

void draw_thin_arc(Painter& p, ArcFigure figure, const Box& b, int32_t xs, int32_t ys, int32_t xe,
                   int32_t ye) {
    const ThinArc arc(b, xs, ys, xe, ye);
    std::vector<Pixel> path = arc.vertices();
    const bool closed = figure != ArcFigure::Arc;
    if (figure == ArcFigure::Pie && !path.empty()) path.push_back(arc.centre());
    if (closed && p.has_brush()) fill(p, path);
    if (!p.has_pen() || path.empty()) return;
    // A path of one pixel is no line at all, for every pen: Arc and Chord draw nothing, Pie
    // just its sides.
    const size_t steps = closed && path.size() > 1 ? path.size() : path.size() - 1;
    if (p.pen_width() == 1) {
        const Box target{0, 0, p.width(), p.height()};
        for (size_t i = 0; i < steps; ++i) {
            const Pixel a = path[i], e = path[(i + 1) % path.size()];
            line_pixels(a.x, a.y, e.x, e.y, target, [&](int64_t x, int64_t y) {
                if (Pixel{x, y} != e) p.pen_pixel(x, y);
            });
        }
        return;
    }
    // A wide pen sweeps every pixel of the path, the one left out at its end included.
    WidePath wide(p, p.pen_width());
    for (size_t i = 0; i < steps; ++i) {
        const Pixel a = path[i], e = path[(i + 1) % path.size()];
        wide.add_line(a.x, a.y, e.x, e.y);
    }
    wide.stroke(p);
}

}  // namespace win32::detail
