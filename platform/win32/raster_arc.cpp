// Pie, Chord and Arc: part of an ellipse's outline, counter-clockwise from the ray through the
// start point to the ray through the end point.
//
// With a pen of one pixel or none the arc is the one on_pen_arc describes. Pie joins the pixel
// it leaves out at its end to the centre pixel and that to its first pixel; Chord joins the two.
// The brush fills the polygon so formed (pixel centres inside it, right and bottom edges left
// out), then the pen draws the arc and the joining lines.
//
// A wide pen sweeps its nib along that arc and the pixel it leaves out at the end. Boxes one or
// two pixels thick have their own curve (raster_arc_thin.cpp).
#include <algorithm>
#include <cmath>
#include <optional>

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
constexpr Vec kAxis{1, 0};

using Figure = ArcFigure;

class ArcShape {
public:
    ArcShape(const Box& b, int32_t xs, int32_t ys, int32_t xe, int32_t ye)
        : m_ellipse(b, b.right - b.left, b.bottom - b.top),
          m_centre{int64_t(floor_div(i128{b.left} + b.right, 2)),
                   int64_t(floor_div(i128{b.top} + b.bottom, 2))},
          m_left_top{int64_t(floor_div(i128{b.left} + b.right - 1, 2)),
                     int64_t(floor_div(i128{b.top} + b.bottom - 1, 2))},
          m_pen_from(nonzero(Vec{xs - m_centre.x, ys - m_centre.y})),
          m_pen_to(nonzero(Vec{xe - m_centre.x, ye - m_centre.y})) {}

    // Readies on_pen_arc and the ends of a 1-pixel pen's arc.
    void find_pen_cut() {
        // An end ray along the positive axis cuts at the axis from below: at the list's last
        // pixel when that lies below the axis, else (round to the head) at no pixel of the arc.
        const bool end_on_axis = same_direction(m_pen_to, kAxis);
        m_pen_cut = search(
            m_pen_to,
            [&](const Place& a) { return end_on_axis ? a.wrapped : !at_or_past(a, m_pen_to); },
            later, m_cut_place);
        Place unused{};
        m_pen_first = search(
            m_pen_from, [&](const Place& a) { return at_or_past(a, m_pen_from); }, earlier,
            unused);
        // With no pixel at or past the start ray the arc starts at the list's head.
        auto any = [](const Place&) { return true; };
        if (!m_pen_first) m_pen_first = search(kAxis, any, earlier, unused);
        if (m_pen_cut) m_cut_started = at_or_past(m_cut_place, m_pen_from);
        m_pen_end = m_pen_cut;
        m_end_place = m_cut_place;
        if (!m_pen_end && end_on_axis) m_pen_end = search(kAxis, any, earlier, m_end_place);
    }
    // At the right end of an odd height the list's last entries and its first are copies of the
    // same pixels, so an arc may hold the pixel listed right after its end, or right before its
    // first pixel, through the other copy: no step joins those to the end or the first pixel.
    // Found for a wide pen's path only.
    void find_copy_neighbours() {
        if ((m_ellipse.box().bottom - m_ellipse.box().top) % 2 == 0) return;
        // The pixel listed after the end: the first at or past the end ray.
        Place next{};
        const std::optional<Vec> after = search(
            m_pen_to, [&](const Place& a) { return at_or_past(a, m_pen_to); }, earlier, next);
        if (m_pen_cut && after && next.wrapped && on_axis(*after)) m_end_next = after;
        // The pixel listed before the first: the last before the start ray's cut.
        Place previous{};
        const std::optional<Vec> before_first = search(
            m_pen_from, [&](const Place& a) { return !at_or_past(a, m_pen_from); },
            later, previous);
        if (before_first && !previous.wrapped && on_axis(*before_first) &&
            exact(*before_first).x > 0)
            m_first_previous = before_first;
    }
    std::optional<Vec> end_next() const { return m_end_next; }
    std::optional<Vec> first_previous() const { return m_first_previous; }
    // Where a 1-pixel pen's Pie and Chord sides meet the arc: its first pixel, and the one it
    // leaves out at its end.
    Vec pen_first() const { return m_pen_first.value_or(m_centre); }
    Vec pen_end() const { return m_pen_end.value_or(m_centre); }
    bool has_pen_end() const { return m_pen_end.has_value(); }
    // An arc of the one outline pixel p holds it twice: p ends an axis of the ellipse whose
    // length is odd, where the two quarters of the curve that meet each list it. Those are the
    // middle column's outline pixels of an odd width, its top and bottom (short of the box's
    // edges where a thin ellipse's trace stops early), and the middle row's first and last pixels
    // of an odd height. The copies at the right end are the list's last and first entries, which
    // a ray along the positive axis parts.
    bool holds_twice(Vec p) const {
        const Box& b = m_ellipse.box();
        const bool odd_width = (b.right - b.left) % 2 != 0;
        const bool odd_height = (b.bottom - b.top) % 2 != 0;
        if (odd_height && p.y == m_centre.y && p.x == b.right - 1) {
            return !same_direction(m_pen_from, kAxis) && !same_direction(m_pen_to, kAxis);
        }
        return (odd_width && p.x == m_centre.x) ||
               (odd_height && p.y == m_centre.y && p.x == b.left);
    }

    const RoundedBox& ellipse() const { return m_ellipse; }
    Vec centre() const { return m_centre; }

    // Where a 1-pixel pen draws the arc. The outline pixels are listed counter-clockwise from
    // the true centre's positive x axis. Each also has a direction from the middle pixel on its
    // own side (a box with an even side has two middles, so both middle columns look along the
    // vertical axis), which only grows down the list, those along the axis but below it coming
    // last. A ray cuts the list before the first pixel at or past it (rays leave the centre
    // pixel). The pen starts at the start ray's cut and stops at the last pixel before the end
    // ray's, leaving that one out as a line leaves out its end; when that pixel comes before the
    // start, the arc runs on to the end of the list and from its head to there. So rays with no
    // pixel between them give the whole outline but one pixel, and one pixel between gives none.
    //
    // The outline pixels of an axis of odd length (the middle row of an odd height, the middle
    // column of an odd width) are listed twice, by the two quarters meeting there: out to the
    // axis's end and back. A path through them is a polyline whose steps leave out their ends,
    // so the step from the end's first copy to its second paints nothing: a run of one pixel
    // there is drawn only through its second copy, a longer one wholly when the path passes it
    // or ends on its last entry. On the right the copies are the list's last and first entries.
    bool on_pen_arc(int64_t x, int64_t y) const {
        const Vec p{x, y};
        if (!on_axis(p)) return on_place(place(p, 1));
        return (!axis_end(p) && on_place(place(p, 0))) || on_place(place(p, 1));
    }

    // The outline's step from pixel p to the next one counter-clockwise, q, is part of the arc.
    // The same for the polygon a 1-pixel pen's path outlines: its arc and the pixel it leaves
    // out at the end, where the sides begin.
    bool step_on_pen_arc(Vec p, Vec q) const {
        // A step along an axis's pixels is on the copy running out to its end when it runs
        // outwards, else on the one running back; a step onto the axis arrives at the first
        // copy, and one off it leaves from the second.
        int copy_p = 1, copy_q = 0;
        if (on_axis(p) && on_axis(q)) {
            copy_p = copy_q = out_from_centre(q) > out_from_centre(p) ? 0 : 1;
        }
        const Place a = place(p, copy_p), b = place(q, copy_q);
        auto at_end = [&](Vec v, const Place& c) {
            return m_pen_end && v.x == m_pen_end->x && v.y == m_pen_end->y &&
                   c.copy == m_end_place.copy;
        };
        if (at_end(p, a) || !on_place(a)) return false;
        if (at_end(q, b)) return true;
        if (!on_place(b)) return false;
        const bool a_turned = !at_or_past(a, m_pen_from), b_turned = !at_or_past(b, m_pen_from);
        return a_turned != b_turned ? b_turned : !listed_before(b, a);
    }

private:
    static bool same_direction(Vec a, Vec b) { return turn(a, b) == 0 && dot(a, b) > 0; }


    Vec pen_offset(Vec p) const {
        return Vec{p.x - (p.x >= m_centre.x ? m_centre.x : m_left_top.x),
                   p.y - (p.y >= m_centre.y ? m_centre.y : m_left_top.y)};
    }
    struct Place {
        Vec side, exact;  // from the middle pixel on its side; doubled, from the true centre
        bool wrapped;     // along the axis by `side` but below it: the last of the list
        // On an axis of odd length: which copy (0 running out to the axis's end, 1 back), and
        // the distance from the centre pixel, which orders the pixels of a copy.
        int copy = 1;
        int64_t out = 0;
    };
    Vec exact(Vec p) const {
        const Box& b = m_ellipse.box();
        return Vec{2 * p.x - (b.left + b.right - 1), 2 * p.y - (b.top + b.bottom - 1)};
    }
    // On the middle row of an odd height or the middle column of an odd width.
    bool on_axis(Vec p) const {
        const Vec e = exact(p);
        return e.x == 0 || e.y == 0;
    }
    // The outermost pixel of an odd axis's run, where its two copies meet.
    bool axis_end(Vec p) const {
        const Vec e = exact(p);
        if (e.y == 0) {
            const Run r = m_ellipse.row(p.y);
            return p.x == (e.x > 0 ? r.to : r.from);
        }
        const Run r = m_ellipse.row(p.y + (e.y > 0 ? 1 : -1));
        return r.empty() || p.x < r.from || p.x > r.to;
    }
    // The copy given matters on an odd axis alone. On the right the first copy is the list's
    // last entries, the second its first.
    Place place(Vec p, int copy) const {
        const Vec side = nonzero(pen_offset(p));
        const Vec e = nonzero(exact(p));
        if (e.x != 0 && e.y != 0) return Place{side, e, side.y == 0 && side.x > 0 && e.y > 0};
        return Place{side, e, e.y == 0 && e.x > 0 && copy == 0, copy, out_from_centre(p)};
    }
    // A pixel along a ray is at it where the ray points up or along the axis, and before it
    // where the ray points down.
    static bool at_or_past(const Place& a, Vec ray) {
        if (a.wrapped) return true;
        if (same_direction(a.side, ray)) return ray.y <= 0;
        return !before(kAxis, a.side, ray);
    }
    // a comes before b in the list.
    // How far a pixel on an odd axis lies from the centre pixel, along the axis.
    int64_t out_from_centre(Vec p) const {
        return std::abs(p.x - m_centre.x) + std::abs(p.y - m_centre.y);
    }
    static bool listed_before(const Place& a, const Place& b) {
        if (a.wrapped != b.wrapped) return b.wrapped;
        if (!same_direction(a.side, b.side)) return before(kAxis, a.side, b.side);
        if (!same_direction(a.exact, b.exact)) return before(kAxis, a.exact, b.exact);
        // Along an odd axis: out to its end, then back.
        if (a.copy != b.copy) return a.copy < b.copy;
        return a.copy == 0 ? a.out < b.out : a.out > b.out;
    }
    // Search preferences: the candidate listed first, or last.
    static bool earlier(const Place& a, const Place& best) { return listed_before(a, best); }
    static bool later(const Place& a, const Place& best) { return listed_before(best, a); }
    bool on_place(const Place& a) const {
        const bool started = at_or_past(a, m_pen_from);
        const bool before_cut = m_pen_cut && listed_before(a, m_cut_place);
        if (m_pen_cut && m_cut_started) return started && before_cut;
        return started || before_cut;
    }
    // 0 for directions within half a turn counter-clockwise of the start ray, else 1.
    static int half(Vec from, Vec v) {
        if (from.x > 0 && from.y == 0) return v.y < 0 || (v.y == 0 && v.x > 0) ? 0 : 1;
        const i128 t = turn(from, v);
        return t > 0 || (t == 0 && dot(from, v) > 0) ? 0 : 1;
    }
    // a comes before b counter-clockwise from the start ray `from`.
    static bool before(Vec from, Vec a, Vec b) {
        a = nonzero(a);
        b = nonzero(b);
        const int ha = half(from, a), hb = half(from, b);
        return ha != hb ? ha < hb : turn(a, b) > 0;
    }

    // The row where the ray `dir` from pixel (mx, my) meets the true curve, within the box (the
    // middle row on a box with no curve to meet).
    long double curve_row(Vec dir, int64_t mx, int64_t my) const {
        const Box& b = m_ellipse.box();
        const long double a = (b.right - b.left - 1) / 2.0L, c = (b.bottom - b.top - 1) / 2.0L;
        if (a <= 0 || c <= 0) return my;
        const long double ox = mx - (b.left + b.right - 1) / 2.0L;
        const long double oy = my - (b.top + b.bottom - 1) / 2.0L;
        const long double dx = dir.x, dy = dir.y;
        const long double qa = dx * dx / (a * a) + dy * dy / (c * c);
        const long double qb = 2 * (ox * dx / (a * a) + oy * dy / (c * c));
        const long double qc = ox * ox / (a * a) + oy * oy / (c * c) - 1;
        const long double s = (-qb + std::sqrt(std::max(qb * qb - 4 * qa * qc, 0.0L))) / (2 * qa);
        return std::clamp(my + s * dy, (long double)b.top, (long double)(b.bottom - 1));
    }

    // The rows where the ray `dir` from the middle pixel of each quarter it points into leaves
    // the traced curve: the first row, going out from that pixel, whose span ends short of the
    // ray (or that the trace never reaches). Out from the middle the span's end moves in and the
    // ray out, so the rows are bisected. A thin ellipse's curve runs down its middle columns for
    // many rows short of where the true curve is, which the rows around that miss.
    void add_crossing_rows(Vec dir, std::vector<int64_t>& rows) const {
        if (dir.y == 0) return;
        const Box& b = m_ellipse.box();
        const int64_t my = dir.y > 0 ? m_centre.y : m_left_top.y;
        const int64_t last = dir.y > 0 ? b.bottom - 1 - my : my - b.top;
        const int64_t sy = dir.y > 0 ? 1 : -1;
        const i128 adx = dir.x < 0 ? -i128{dir.x} : i128{dir.x};
        const i128 ady = dir.y < 0 ? -i128{dir.y} : i128{dir.y};
        for (const int64_t sx : {1, -1}) {
            if (dir.x * sx < 0) continue;
            const int64_t mx = sx > 0 ? m_centre.x : m_left_top.x;
            // Row my + sy t lies beyond the ray's crossing.
            auto beyond = [&](int64_t t) {
                const Run r = m_ellipse.row(my + sy * t);
                if (r.empty()) return true;
                const int64_t reach = std::max<int64_t>(sx > 0 ? r.to - mx : mx - r.from, 0);
                return adx * t >= ady * reach;
            };
            // The first t beyond lies in lo .. hi. It is mostly near where the ray meets the true
            // curve: that window is tried first.
            const int64_t guess = int64_t(std::llround(std::abs(curve_row(dir, mx, my) - my)));
            int64_t lo = std::clamp<int64_t>(guess - 4, 0, last);
            int64_t hi = std::clamp<int64_t>(guess + 4, 0, last);
            if (!beyond(hi) || (lo > 0 && beyond(lo - 1))) {
                lo = 0, hi = last;
                if (!beyond(hi)) continue;
            }
            while (lo < hi) {
                const int64_t mid = lo + (hi - lo) / 2;
                if (beyond(mid)) hi = mid; else lo = mid + 1;
            }
            for (int64_t k = -2; k <= 1; ++k) rows.push_back(my + sy * (lo + k));
        }
    }

    // The eligible outline pixel near where the ray `dir` meets the outline whose key `better`
    // prefers to every other's. Directions are measured from the middle pixel on each side, so
    // the candidates are a few rows around where the ray from each middle pixel meets the true
    // curve (a steep ray along an upright side meets it many rows apart from two middle
    // columns), plus the rows of the axes' ends for the thinnest ellipses. Along each row the
    // crossing is measured likewise, and a pixel further each way is looked at.
    template <class Eligible, class Better>
    std::optional<Vec> search(Vec dir, Eligible eligible, Better better, Place& best_key) const {
        const Box& b = m_ellipse.box();
        std::vector<int64_t> rows = {b.top,          b.top + 1,  b.bottom - 2,  b.bottom - 1,
                                     m_centre.y - 1, m_centre.y, m_centre.y + 1};
        // Each middle pixel once: an odd side has one.
        const int ix = m_left_top.x == m_centre.x ? 1 : 2, iy = m_left_top.y == m_centre.y ? 1 : 2;
        for (int i = 0; i < ix; ++i) {
            for (int j = 0; j < iy; ++j) {
                const int64_t y = int64_t(std::llround(
                    curve_row(dir, i == 0 ? m_centre.x : m_left_top.x,
                              j == 0 ? m_centre.y : m_left_top.y)));
                for (int64_t k = -4; k <= 4; ++k) rows.push_back(y + k);
            }
        }
        add_crossing_rows(dir, rows);
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        std::optional<Vec> best;
        auto consider = [&](int64_t x, int64_t y) {
            const Vec p{x, y};
            for (int copy = on_axis(p) ? 0 : 1; copy < 2; ++copy) {
                const Place k = place(p, copy);
                if (eligible(k) && (!best || better(k, best_key))) {
                    best = p;
                    best_key = k;
                }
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
                if (dir.y == 0) continue;
                // Where the ray crosses the row, from the middle pixel on each side.
                const int64_t oy = y < m_centre.y ? m_left_top.y : m_centre.y;
                auto cross = [&](int64_t ox) {
                    return ox + int64_t(std::clamp<i128>(floor_div(i128{dir.x} * (y - oy), dir.y),
                                                         r.from - ox, r.to - ox));
                };
                int64_t x = cross(m_centre.x);
                if (x < m_centre.x) x = cross(m_left_top.x);
                for (int64_t k = -1; k <= 2; ++k) consider(clamped(x + k), y);
            }
        }
        return best;
    }

    RoundedBox m_ellipse;
    Vec m_centre;
    Vec m_left_top;  // the middle pixel left of and above the true centre: m_centre when odd
    Vec m_pen_from, m_pen_to;
    std::optional<Vec> m_pen_cut;  // the last pixel before the end ray's cut, if any
    std::optional<Vec> m_pen_first, m_pen_end;
    Place m_cut_place{}, m_end_place{};
    std::optional<Vec> m_end_next, m_first_previous;
    bool m_cut_started = false;  // the cut lies at or past the start ray: the arc runs no turn
};

// The polygon of a 1-pixel pen's path.
void fill(Painter& p, const ArcShape& s, Figure figure) {
    const RoundedBox& e = s.ellipse();
    const Box& b = e.box();
    const Vec first = s.pen_first(), last = s.pen_end();
    // Straight edges of the polygon.
    std::pair<Vec, Vec> edges[2];
    size_t edge_count = 0;
    if (figure == Figure::Pie) {
        edges[edge_count++] = {last, s.centre()};
        edges[edge_count++] = {s.centre(), first};
    } else {
        edges[edge_count++] = {last, first};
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
            if (s.step_on_pen_arc(left_p, left_q)) xs[n++] = left_p.x;
            if (s.step_on_pen_arc(right_p, right_q)) xs[n++] = right_q.x;
        }
        for (size_t i = 0; i < edge_count; ++i) {
            const auto [a, c] = edges[i];
            int64_t x;
            if (edge_crossing(a.x, a.y, c.x, c.y, y, x)) xs[n++] = x;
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
                if (s.on_pen_arc(x, y)) plot(y, Run{x, x});
            }
        }
    }
    const Vec first = s.pen_first(), last = s.pen_end();
    if (figure == Figure::Pie) {
        line(last, s.centre());
        line(s.centre(), first);
    } else if (figure == Figure::Chord && (last.x != first.x || last.y != first.y)) {
        // A 1-pixel pen's arc of one pixel, which is its own end, is no path: nothing closes it.
        line(last, first);
    }
}

BOOL draw(HDC hdc, Figure figure, int32_t left, int32_t top, int32_t right, int32_t bottom,
          int32_t xs, int32_t ys, int32_t xe, int32_t ye) {
    Painter p;
    if (!p.begin(hdc)) return FALSE;
    const Box b = normalised_box(left, top, right, bottom);
    if (b.empty()) return TRUE;
    if (figure != Figure::Arc && closed_figure_vanishes(b, p.pen_width())) return TRUE;
    if (std::min(b.right - b.left, b.bottom - b.top) <= 2) {
        draw_thin_arc(p, figure, b, xs, ys, xe, ye);
        return TRUE;
    }
    ArcShape s(b, xs, ys, xe, ye);
    // The pen's path, and the polygon it outlines, follow a 1-pixel pen's arc.
    s.find_pen_cut();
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
    // A wide pen keeps the pixel the 1-pixel arc leaves out at its end (or the list's head it runs
    // round to). When that is the arc's first pixel too, the path is that one pixel, which draws
    // nothing, unless the path holds it twice: then it is a line of no length, and a wide pen
    // draws its nib. When the path runs the long way round, from its first pixel to an end just
    // clockwise of it, no step joins the two unless Chord's side does; nor the end and the pixel
    // listed after it, nor the first pixel and the one listed before it, where the path holds
    // those through their other copies.
    s.find_copy_neighbours();
    WidePath wide(p, p.pen_width());
    path(s, figure, wide.area(), [&](int64_t y, Run r) { wide.add(y, r); },
         [&](Vec a, Vec b) { wide.add_line(a.x, a.y, b.x, b.y); });
    const Vec first = s.pen_first(), end = s.pen_end();
    const bool one_pixel = first.x == end.x && first.y == end.y;
    if (s.has_pen_end() && (!one_pixel || s.holds_twice(end))) {
        wide.add(end.y, Run{end.x, end.x});
        const Vec c = s.centre();
        if (figure != Figure::Chord &&
            turn(Vec{end.x - c.x, end.y - c.y}, Vec{first.x - c.x, first.y - c.y}) > 0) {
            wide.leave_open(first.x, first.y, end.x, end.y);
        }
        const std::optional<Vec> next = s.end_next(), previous = s.first_previous();
        if (next && !(figure == Figure::Chord && next->x == first.x && next->y == first.y))
            wide.leave_open(end.x, end.y, next->x, next->y);
        if (previous && !(figure == Figure::Chord && previous->x == end.x && previous->y == end.y))
            wide.leave_open(first.x, first.y, previous->x, previous->y);
    }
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
