// Pie, Chord and Arc: part of an ellipse's outline, counter-clockwise from the ray through the
// start point to the ray through the end point.
//
// The rays leave the ellipse's true centre (between pixels when a side is even); an outline pixel
// is on the arc when its direction from the centre pixel ((left + right) / 2, (top + bottom) / 2)
// lies within the rays, both included. Equal rays give the whole ellipse. Pie joins the arc's
// last pixel to the centre pixel and that to its first; Chord joins last to first. The brush
// fills the polygon so formed (pixel centres inside it, right and bottom edges left out), then
// the pen draws the arc and the joining lines.
#include <algorithm>
#include <cmath>

#include "platform/win32/raster.h"

namespace win32::detail {
namespace {

using i128 = __int128;

struct Vec {
    int64_t x = 0, y = 0;
};

// Positive when b lies counter-clockwise of a on the screen (y grows downwards).
i128 turn(Vec a, Vec b) { return i128{a.y} * b.x - i128{a.x} * b.y; }
i128 dot(Vec a, Vec b) { return i128{a.x} * b.x + i128{a.y} * b.y; }
Vec nonzero(Vec v) { return v.x == 0 && v.y == 0 ? Vec{1, 0} : v; }

enum class Figure { Arc, Pie, Chord };

class ArcShape {
public:
    ArcShape(const Box& b, int32_t xs, int32_t ys, int32_t xe, int32_t ye)
        : m_ellipse(b, b.right - b.left, b.bottom - b.top),
          m_centre{int64_t(floor_div(i128{b.left} + b.right, 2)),
                   int64_t(floor_div(i128{b.top} + b.bottom, 2))},
          m_from(nonzero(ray(b, xs, ys))),
          m_to(nonzero(ray(b, xe, ye))) {
        m_full = turn(m_from, m_to) == 0 && dot(m_from, m_to) > 0;
        m_first = find(m_from, true);
        m_last = m_full ? m_first : find(m_to, false);
    }

    const RoundedBox& ellipse() const { return m_ellipse; }
    Vec centre() const { return m_centre; }
    Vec first() const { return m_first; }
    Vec last() const { return m_last; }
    bool full() const { return m_full; }

    bool on_arc(int64_t x, int64_t y) const { return m_full || !before(m_to, offset(x, y)); }
    // The outline's step from pixel p to the next one counter-clockwise, q, is part of the arc.
    bool step_on_arc(Vec p, Vec q) const {
        if (!on_arc(p.x, p.y) || !on_arc(q.x, q.y)) return false;
        return m_full || !before(offset(q.x, q.y), offset(p.x, p.y));
    }

private:
    // Doubled coordinates: the true centre of a box with an even side lies between pixels.
    static Vec ray(const Box& b, int32_t x, int32_t y) {
        return Vec{2 * int64_t{x} - (b.left + b.right - 1),
                   2 * int64_t{y} - (b.top + b.bottom - 1)};
    }
    Vec offset(int64_t x, int64_t y) const { return Vec{x - m_centre.x, y - m_centre.y}; }
    // 0 for directions within half a turn counter-clockwise of the start ray, else 1.
    int half(Vec v) const {
        const i128 t = turn(m_from, v);
        return t > 0 || (t == 0 && dot(m_from, v) > 0) ? 0 : 1;
    }
    // a comes before b counter-clockwise from the start ray.
    bool before(Vec a, Vec b) const {
        a = nonzero(a);
        b = nonzero(b);
        const int ha = half(a), hb = half(b);
        return ha != hb ? ha < hb : turn(a, b) > 0;
    }

    // The outline pixel nearest the ray `dir` counter-clockwise from it (first) or clockwise
    // from it on the arc (last). The outline runs within a pixel of the true curve, so the
    // candidates are a few rows around where the ray meets the curve, plus the rows of the
    // axes' ends for the thinnest ellipses.
    Vec find(Vec dir, bool first) const {
        const Box& b = m_ellipse.box();
        std::vector<int64_t> rows = {b.top,          b.top + 1,  b.bottom - 2,  b.bottom - 1,
                                     m_centre.y - 1, m_centre.y, m_centre.y + 1};
        const long double a = (b.right - b.left - 1) / 2.0L, c = (b.bottom - b.top - 1) / 2.0L;
        if (a > 0 && c > 0) {
            const long double ox = m_centre.x - (b.left + b.right - 1) / 2.0L;
            const long double oy = m_centre.y - (b.top + b.bottom - 1) / 2.0L;
            const long double dx = dir.x, dy = dir.y;
            const long double qa = dx * dx / (a * a) + dy * dy / (c * c);
            const long double qb = 2 * (ox * dx / (a * a) + oy * dy / (c * c));
            const long double qc = ox * ox / (a * a) + oy * oy / (c * c) - 1;
            const long double s =
                (-qb + std::sqrt(std::max(qb * qb - 4 * qa * qc, 0.0L))) / (2 * qa);
            const long double y =
                std::clamp(m_centre.y + s * dy, (long double)b.top, (long double)(b.bottom - 1));
            for (int64_t k = -4; k <= 4; ++k) rows.push_back(int64_t(std::llround(y)) + k);
        }
        bool found = false;
        Vec best;
        auto consider = [&](int64_t x, int64_t y) {
            const Vec v = offset(x, y);
            if (!first && !on_arc(x, y)) return;
            if (!found ||
                (first ? before(v, offset(best.x, best.y)) : before(offset(best.x, best.y), v))) {
                best = Vec{x, y};
                found = true;
            }
        };
        for (int64_t y : rows) {
            if (y < b.top || y >= b.bottom) continue;
            Run runs[2], inner;
            m_ellipse.outline(y, runs[0], runs[1], inner);
            for (const Run& r : runs) {
                if (r.empty()) continue;
                auto clamped = [&](int64_t x) { return std::clamp(x, r.from, r.to); };
                consider(r.from, y);
                consider(r.to, y);
                for (int64_t k = -1; k <= 1; ++k) consider(clamped(m_centre.x + k), y);
                if (dir.y != 0) {
                    const int64_t x =
                        m_centre.x +
                        int64_t(std::clamp<i128>(floor_div(i128{dir.x} * (y - m_centre.y), dir.y),
                                                 r.from - m_centre.x, r.to - m_centre.x));
                    consider(clamped(x), y);
                    consider(clamped(x + 1), y);
                }
            }
        }
        // With no outline pixel between the rays the arc ends where it starts.
        return found ? best : m_first;
    }

    RoundedBox m_ellipse;
    Vec m_centre, m_from, m_to, m_first, m_last;
    bool m_full = false;
};

// Where the polygon edge from a to b crosses row y (a.y <= y < b.y or b.y <= y < a.y), rounded
// up: the first pixel at or right of the crossing.
bool crossing(Vec a, Vec b, int64_t y, int64_t& x) {
    if (a.y == b.y || y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) return false;
    x = a.x + int64_t(ceil_div(i128{b.x - a.x} * (y - a.y), b.y - a.y));
    return true;
}

void fill(Painter& p, const ArcShape& s, Figure figure) {
    const RoundedBox& e = s.ellipse();
    const Box& b = e.box();
    // Straight edges of the polygon; with the whole ellipse they cancel out.
    std::pair<Vec, Vec> edges[2];
    size_t edge_count = 0;
    if (!s.full() && figure == Figure::Pie) {
        edges[edge_count++] = {s.last(), s.centre()};
        edges[edge_count++] = {s.centre(), s.first()};
    } else if (!s.full()) {
        edges[edge_count++] = {s.last(), s.first()};
    }
    int64_t top = b.top, bottom = b.bottom - 1;
    for (size_t i = 0; i < edge_count; ++i) {
        top = std::min({top, edges[i].first.y, edges[i].second.y});
        bottom = std::max({bottom, edges[i].first.y, edges[i].second.y});
    }
    const Run rows = p.rows(top, bottom);
    for (int64_t y = rows.from; y <= rows.to; ++y) {
        int64_t xs[4];
        size_t n = 0;
        const Run here = e.row(y), below = e.row(y + 1);
        if (!here.empty() && !below.empty()) {
            // The outline steps down the left side and up the right side.
            const Vec left_p{std::max(here.from, below.from - 1), y};
            const Vec left_q{std::max(below.from, here.from - 1), y + 1};
            const Vec right_p{std::min(below.to, here.to + 1), y + 1};
            const Vec right_q{std::min(here.to, below.to + 1), y};
            if (s.step_on_arc(left_p, left_q)) xs[n++] = left_p.x;
            if (s.step_on_arc(right_p, right_q)) xs[n++] = right_q.x;
        }
        for (size_t i = 0; i < edge_count; ++i) {
            int64_t x;
            if (crossing(edges[i].first, edges[i].second, y, x)) xs[n++] = x;
        }
        // At most four crossings: sort them in place.
        for (size_t i = 1; i < n; ++i) {
            for (size_t j = i; j > 0 && xs[j - 1] > xs[j]; --j) std::swap(xs[j - 1], xs[j]);
        }
        for (size_t i = 0; i + 1 < n; i += 2) p.brush_run(y, Run{xs[i], xs[i + 1] - 1});
    }
}

// The pen's 1-pixel path within `area`: the arc handed to `plot` one run at a time, the
// straight sides to `line` as their two ends.
template <class Plot, class Line>
void path(const ArcShape& s, Figure figure, const Box& area, Plot plot, Line line) {
    const RoundedBox& e = s.ellipse();
    const int64_t top = std::max(e.box().top, area.top);
    const int64_t bottom = std::min(e.box().bottom, area.bottom);
    for (int64_t y = top; y < bottom; ++y) {
        Run runs[2], inner;
        e.outline(y, runs[0], runs[1], inner);
        for (const Run& r : runs) {
            const int64_t from = std::max(r.from, area.left), to = std::min(r.to, area.right - 1);
            for (int64_t x = from; x <= to; ++x) {
                if (s.on_arc(x, y)) plot(y, Run{x, x});
            }
        }
    }
    if (figure == Figure::Pie) {
        if (!s.full()) line(s.last(), s.centre());
        line(s.centre(), s.first());
    } else if (figure == Figure::Chord && !s.full()) {
        line(s.last(), s.first());
    }
}

BOOL draw(HDC hdc, Figure figure, int32_t left, int32_t top, int32_t right, int32_t bottom,
          int32_t xs, int32_t ys, int32_t xe, int32_t ye) {
    Painter p;
    if (!p.begin(hdc)) return FALSE;
    const Box b = normalised_box(left, top, right, bottom);
    if (b.empty()) return TRUE;
    if (figure != Figure::Arc && closed_figure_vanishes(b, p.pen_width())) return TRUE;
    const ArcShape s(b, xs, ys, xe, ye);
    if (figure != Figure::Arc) fill(p, s, figure);
    if (!p.has_pen()) return TRUE;
    if (p.pen_width() == 1) {
        const Box target{0, 0, p.width(), p.height()};
        path(s, figure, target, [&](int64_t y, Run r) { p.pen_run(y, r); },
             [&](Vec a, Vec b) {
                 line_pixels(a.x, a.y, b.x, b.y, target,
                             [&](int64_t x, int64_t y) { p.pen_pixel(x, y); });
             });
        return TRUE;
    }
    WidePath wide(p, p.pen_width());
    path(s, figure, wide.area(), [&](int64_t y, Run r) { wide.add(y, r); },
         [&](Vec a, Vec b) { wide.add_line(a.x, a.y, b.x, b.y); });
    wide.stroke(p);
    return TRUE;
}

}  // namespace
}  // namespace win32::detail

using namespace win32::detail;

BOOL Pie(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys,
         int32_t xe, int32_t ye) {
    return draw(hdc, Figure::Pie, left, top, right, bottom, xs, ys, xe, ye);
}

BOOL Chord(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs,
           int32_t ys, int32_t xe, int32_t ye) {
    return draw(hdc, Figure::Chord, left, top, right, bottom, xs, ys, xe, ye);
}

// The arc alone: no brush, no joining lines.
BOOL Arc(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xs, int32_t ys,
         int32_t xe, int32_t ye) {
    return draw(hdc, Figure::Arc, left, top, right, bottom, xs, ys, xe, ye);
}
