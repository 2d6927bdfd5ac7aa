// Wide pens on curved figures: the squares, diagonal steps and straight sides of the widened path,
// painted row by row.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include <utility>

#include "platform/win32/raster.h"

namespace win32::detail {
namespace {

// How far beyond the target an arc's path is collected at least: pens up to twice as wide are
// exact whatever the target's size.
constexpr int64_t kArcReach = 4096;

struct Offset {
    int64_t dx, dy;
};

// How far a diagonal step's quadrilateral reaches along the step's normal, in diagonal pixels:
// w / 2 rounded up on the side of growing x, w / 2 rounded to the nearest on the other, where a
// diagonal pixel is sqrt(2) long. Neither is ever a tie, w * sqrt(2) / 4 being irrational.
struct StepReach {
    int64_t plus, minus;
};
StepReach step_reach(int64_t w) {
    const __int128 ww = __int128{w} * w;
    // plus: the least k with 8 k^2 >= w^2; minus: the most k with k = 0 or 2 (2k - 1)^2 <= w^2.
    int64_t plus = int64_t(std::ceil(double(w) / std::sqrt(8.0)));
    while (plus > 0 && 8 * __int128{plus - 1} * (plus - 1) >= ww) --plus;
    while (8 * __int128{plus} * plus < ww) ++plus;
    int64_t minus = int64_t(std::floor(double(w) / std::sqrt(8.0) + 0.5));
    auto fits = [&](int64_t k) { return k == 0 || 2 * __int128{2 * k - 1} * (2 * k - 1) <= ww; };
    while (minus > 0 && !fits(minus)) --minus;
    while (fits(minus + 1)) ++minus;
    return {plus, minus};
}

// The least k >= 0 with (2k - h) L > w |d|, h being 0 or 1 and L the length of (dx, dy) (not
// both 0): a line's offset beyond w |d| / (2 L), or beyond that and a half. Exact where the
// squares fit in 128 bits (pens under 2^20 pixels, lines under 2^40), else in floating point.
int64_t least_beyond(int64_t w, int64_t d, int64_t dx, int64_t dy, int64_t h) {
    const uint64_t ad = uint64_t(d < 0 ? -d : d);
    const long double length = std::hypot((long double)dx, (long double)dy);
    const long double estimate = std::floor(((long double)w * ad / length + h) / 2) + 1;
    int64_t k = int64_t(std::clamp<long double>(estimate, 0, 4.0e12L));
    const uint64_t ax = uint64_t(dx < 0 ? -dx : dx), ay = uint64_t(dy < 0 ? -dy : dy);
    constexpr uint64_t kExact = uint64_t{1} << 40;
    if (w >= (int64_t{1} << 20) || ax >= kExact || ay >= kExact) return k;
    using u128 = unsigned __int128;
    const u128 len2 = u128{ax} * ax + u128{ay} * ay, wd = u128{uint64_t(w)} * ad;
    auto beyond = [&](int64_t k) {
        const int64_t m = 2 * k - h;
        return m > 0 && u128(uint64_t(m)) * uint64_t(m) * len2 > wd * wd;
    };
    while (k > 0 && beyond(k - 1)) --k;
    while (!beyond(k)) ++k;
    return k;
}

// What a diagonal step of the path adds beyond its two pixels' nibs, from the step's left pixel:
// up-right steps first, down-right second. The step's quadrilateral has the two pixels' centres
// moved along the normal by step_reach(), and takes the pixels on its left and leading edges but
// not those on its right and trailing ones. In coordinates along the step (a = 0, 1; the other
// pixel at 2) and along the normal (n), pixel offsets are ((a + n) / 2, (n - a) / 2) upwards and
// ((a + n) / 2, (a - n) / 2) downwards. The nibs cover the middle of each row a of the
// quadrilateral, and what lies outside them lies at its ends: each end is walked inwards up to
// the first covered pixel.
std::array<std::vector<Offset>, 2> step_extras(const Nib& nib) {
    const int64_t w = nib.width(), before = reach_before(w);
    const StepReach reach = step_reach(w);
    auto in_nib = [&](int64_t x, int64_t y) {
        const int64_t k = y + before;
        if (k < 0 || k >= w) return false;
        const int64_t i = nib.inset(k);
        return x + before >= i && x + before <= w - 1 - i;
    };
    std::array<std::vector<Offset>, 2> out;
    for (int up = 1; up >= 0; --up) {
        const int64_t ny = up ? 1 : -1;  // the normal's y per unit of n; along y: -ny
        // The step's other pixel, from its left one.
        const int64_t ox = 1, oy = -ny;
        auto offset = [&](int64_t a, int64_t n) {
            return Offset{(a + n) / 2, (n * ny - a * ny) / 2};
        };
        auto covered = [&](const Offset& o) {
            return in_nib(o.dx, o.dy) || in_nib(o.dx - ox, o.dy - oy);
        };
        for (int64_t a = 0; a < 2; ++a) {
            // n runs over [-2 minus, 2 plus) in steps of 2, with the parity of a.
            const int64_t top = 2 * reach.plus - 1 - ((2 * reach.plus - 1 - a) & 1);
            const int64_t bottom = -2 * reach.minus + ((-2 * reach.minus - a) & 1);
            for (int64_t n = top; n >= bottom && !covered(offset(a, n)); n -= 2)
                out[size_t(1 - up)].push_back(offset(a, n));
            for (int64_t n = bottom; n <= top && !covered(offset(a, n)); n += 2)
                out[size_t(1 - up)].push_back(offset(a, n));
        }
    }
    return out;
}

// The pixels of row y inside the quadrilateral with these corners (in order around it): a row
// takes the edges that span it top included, bottom excluded, and the columns from the left
// crossing up to before the right one.
Run quad_span(const std::array<std::pair<int64_t, int64_t>, 4>& corner, int64_t y) {
    int64_t lo = INT64_MAX, hi = INT64_MIN;
    int crossings = 0;
    for (size_t i = 0; i < 4; ++i) {
        const auto [ax, ay] = corner[i];
        const auto [bx, by] = corner[(i + 1) % 4];
        if (ay == by || y < std::min(ay, by) || y >= std::max(ay, by)) continue;
        const __int128 x_num = __int128{ax} * (by - ay) + __int128{y - ay} * (bx - ax);
        const int64_t x = int64_t(ceil_div(x_num, by - ay));  // first column at or right of it
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        ++crossings;
    }
    if (crossings < 2) return Run{};
    return Run{lo, hi - 1};
}

template <class Runs>
bool holds(const Runs& row, int64_t x) {
    for (const Run& r : row)
        if (x >= r.from && x <= r.to) return true;
    return false;
}

// The pixels a wide pen adds to one target row, kept as a difference array over the target's
// columns: runs marked for many rows stay marked, runs of one row are added for its pass only.
class Cover {
public:
    explicit Cover(int64_t width) : m_width(width), m_diff(size_t(width) + 1, 0) {}

    void mark(Run r, int64_t sign) {
        const int64_t lo = std::max<int64_t>(r.from, 0), hi = std::min<int64_t>(r.to, m_width - 1);
        if (lo > hi) return;
        m_diff[size_t(lo)] += sign;
        m_diff[size_t(hi) + 1] -= sign;
    }

    // Paints row y where any mark or any of `own` lies.
    void paint(Painter& p, int64_t y, const std::vector<Run>& own) {
        for (const Run& r : own) mark(r, +1);
        int64_t depth = 0;
        for (int64_t x = 0, start = -1; x <= m_width; ++x) {
            if (x < m_width) depth += m_diff[size_t(x)];
            const bool on = x < m_width && depth > 0;
            if (on && start < 0) start = x;
            if (!on && start >= 0) {
                p.pen_run(y, Run{start, x - 1});
                start = -1;
            }
        }
        for (const Run& r : own) mark(r, -1);
    }

private:
    int64_t m_width;
    std::vector<int64_t> m_diff;
};

// The extra pixels of the path's diagonal steps that land on row y; runs_at(r) gives the path's
// runs on row r, in order and joined (empty ones are passed over), and `path_rows` the rows that
// hold any: a wide pen's extras lie far from their steps, mostly beyond them.
template <class RunsAt>
void add_step_extras(const std::array<std::vector<Offset>, 2>& extras, int64_t y,
                     const Run& path_rows, RunsAt runs_at, const PathGap& gap,
                     std::vector<Run>& out) {
    for (int k = 0; k < 2; ++k)
        for (const Offset& o : extras[k]) {
            // Up-right: from (x, r + 1) to (x + 1, r); down-right: from (x, r) to (x + 1, r + 1).
            const int64_t r = k == 0 ? y - o.dy - 1 : y - o.dy;
            if (r < path_rows.from || r >= path_rows.to) continue;
            const auto upper = runs_at(r);
            const auto lower = runs_at(r + 1);
            for (const Run& u : upper)
                for (const Run& v : lower) {
                    if (u.empty() || v.empty()) continue;
                    if (k == 0 && u.from == v.to + 1 && !holds(upper, v.to) &&
                        !holds(lower, u.from) && !gap.between(v.to, r + 1, u.from, r))
                        out.push_back(Run{v.to + o.dx, v.to + o.dx});
                    if (k == 1 && v.from == u.to + 1 && !holds(upper, v.from) &&
                        !holds(lower, u.to) && !gap.between(u.to, r, v.from, r + 1))
                        out.push_back(Run{u.to + o.dx, u.to + o.dx});
                }
        }
}

// A rounded box's outline rows as the stroke asks for them, over and over for the rows that
// reach the target: those are worked out once into a table when they are not too many, and any
// others from the spans of the row and its neighbours, kept in a small ring since the rows asked
// for move down one at a time.
class OutlineRows {
public:
    // Rows `table` (clipped to the box) are tabulated, up to kMaxTable of them.
    OutlineRows(const RoundedBox& shape, Run table) : m_shape(shape), m_rows(traced_rows(shape)) {
        table.from = std::max(table.from, m_rows.from);
        table.to = std::min(table.to, m_rows.to);
        if (table.empty() || table.to - table.from >= kMaxTable) return;
        m_first = table.from;
        m_table.reserve(size_t(table.to - table.from + 1));
        for (int64_t r = table.from; r <= table.to; ++r) m_table.push_back(computed(r));
    }

    const Box& box() const { return m_shape.box(); }
    // The rows that hold any of the outline: all the box's but those at its ends that a thin
    // corner's trace never reaches, which lie together.
    const Run& rows() const { return m_rows; }

    // The outline runs of row r, left then right; none outside the box.
    std::array<Run, 2> runs(int64_t r) {
        const uint64_t i = uint64_t(r - m_first);
        return r >= m_first && i < m_table.size() ? m_table[size_t(i)] : computed(r);
    }

private:
    static constexpr int64_t kMaxTable = int64_t{1} << 16;

    // The box's rows without the empty ones at its ends, found by bisection in its upper half
    // (the lower half mirrors it).
    static Run traced_rows(const RoundedBox& shape) {
        const Box& b = shape.box();
        if (b.top >= b.bottom) return Run{};
        int64_t lo = b.top, hi = b.top + (b.bottom - b.top - 1) / 2 + 1;
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo) / 2;
            if (shape.row(mid).empty()) lo = mid + 1; else hi = mid;
        }
        return Run{lo, b.bottom - 1 - (lo - b.top)};
    }

    std::array<Run, 2> computed(int64_t r) {
        Run left, right, inner;
        RoundedBox::outline(span(r - 1), span(r), span(r + 1), left, right, inner);
        return {left, right};
    }

    Run span(int64_t y) {
        Slot& s = m_slots[size_t(uint64_t(y) % m_slots.size())];
        if (!s.valid || s.y != y) s = Slot{y, m_shape.row(y), true};
        return s.span;
    }

    struct Slot {
        int64_t y = 0;
        Run span;
        bool valid = false;
    };
    const RoundedBox& m_shape;
    Run m_rows;
    std::array<Slot, 64> m_slots{};
    int64_t m_first = 0;
    std::vector<std::array<Run, 2>> m_table;
};

// Widens `side` (left, right) to hold the outline of rows r0..r1 of a rounded box, widened by
// `before` to the left and `after` to the right. Each side's outline is connected, so its widened
// pixels are one run from its leftmost to its rightmost pixel. A side's outer end moves out row
// by row towards the middle rows and its inner end moves in, so the extremes lie at the ends of
// the rows taken (of those that hold any outline), at the middle rows, or (for the right side,
// which the first and last rows lack) one row in from the ends.
void add_outline_cover(OutlineRows& shape, int64_t r0, int64_t r1, int64_t before, int64_t after,
                       Run side[2]) {
    const Box& b = shape.box();
    r0 = std::max(r0, shape.rows().from);
    r1 = std::min(r1, shape.rows().to);
    if (r0 > r1) return;
    const int64_t middle_lo = b.top + (b.bottom - b.top - 1) / 2;
    const int64_t middle_hi = b.top + (b.bottom - b.top) / 2;
    auto take = [&](int64_t r) {
        const std::array<Run, 2> runs = shape.runs(r);
        for (size_t i = 0; i < 2; ++i) {
            if (runs[i].empty()) continue;
            side[i].from = std::min(side[i].from, runs[i].from - before);
            side[i].to = std::max(side[i].to, runs[i].to + after);
        }
    };
    if (r1 - r0 < 6) {
        for (int64_t r = r0; r <= r1; ++r) take(r);
    } else {
        for (int64_t r : {r0, r0 + 1, r1 - 1, r1, std::clamp(middle_lo, r0, r1),
                          std::clamp(middle_hi, r0, r1)})
            take(r);
    }
}

// The covers of a side from the nib's bands (sorted by row, so a run of them is a window of
// contiguous path rows) for one target row at a time. A run of bands reaches no farther than its
// least inset over its whole window, so a run that cannot widen a side is passed over whole, and
// only the pixels from one left of the target to one right of it are told apart (a run's ends
// beyond are cut there, which changes no pixel painted, nor which extras join a side): the work
// follows the few bands near each side's visible extremes, not every band of a wide pen.
class BandCovers {
public:
    BandCovers(OutlineRows& outline, const Nib& nib, std::vector<Nib::Band> bands,
               int64_t before, int64_t after, int64_t width)
        : m_outline(outline), m_nib(nib), m_bands(std::move(bands)), m_before(before),
          m_after(after), m_width(width) {
        std::sort(m_bands.begin(), m_bands.end(),
                  [](const Nib::Band& l, const Nib::Band& r) { return l.first < r.first; });
    }

    // Widens `side` (left, right) to hold the covers of target row y.
    void add(int64_t y, Run side[2]) {
        const int64_t origin = y + m_before;
        if (m_bands.size() <= kFew) {
            // So few bands cost less taken one by one than bounded.
            for (const Nib::Band& band : m_bands)
                add_outline_cover(m_outline, origin - band.last, origin - band.first,
                                  m_before - band.inset, m_after - band.inset, side);
            return;
        }
        // The bands that made the last row's extremes mostly make this row's too: taken first,
        // they pass over most of the others at once.
        for (const size_t i : m_last)
            if (i < m_bands.size()) take(origin, i, side);
        add(origin, 0, m_bands.size(), side);
    }

private:
    static constexpr size_t kFew = 64;
    // A run of bands this short is taken band by band: bounding it would cost as much.
    static constexpr size_t kRun = 8;

    // Bands [lo, hi), for the target row that takes path row `origin` - k from the nib's row k.
    void add(int64_t origin, size_t lo, size_t hi, Run side[2]) {
        if (hi - lo <= kRun) {
            for (size_t i = lo; i < hi; ++i) take(origin, i, side);
            return;
        }
        if (full(side[0]) && full(side[1])) return;
        const Nib::Band& first = m_bands[lo];
        const Nib::Band& last = m_bands[hi - 1];
        Run bound[2];
        reach(origin, first.first, last.last, m_nib.least_inset(first.first, last.last), bound);
        if (!widens(bound[0], side[0]) && !widens(bound[1], side[1])) return;
        // The half nearer the nib's middle first: its thin insets mostly make the extremes, which
        // then pass over more of the other half.
        const size_t mid = lo + (hi - lo) / 2;
        const bool upper_first = m_bands[mid].first <= (m_nib.width() - 1) / 2;
        add(origin, upper_first ? mid : lo, upper_first ? hi : mid, side);
        add(origin, upper_first ? lo : mid, upper_first ? mid : hi, side);
    }

    // Widens `side` by band i's covers.
    void take(int64_t origin, size_t i, Run side[2]) {
        const Nib::Band& band = m_bands[i];
        Run cover[2];
        reach(origin, band.first, band.last, band.inset, cover);
        for (size_t s = 0; s < 2; ++s) {
            if (!widens(cover[s], side[s])) continue;
            side[s].from = std::min(side[s].from, cover[s].from);
            side[s].to = std::max(side[s].to, cover[s].to);
            m_last[s] = i;
        }
    }

    // The covers of the nib's rows k0 .. k1 as if all had this inset, cut to the target.
    void reach(int64_t origin, int64_t k0, int64_t k1, int64_t inset, Run out[2]) {
        out[0] = out[1] = Run{INT64_MAX, INT64_MIN};
        add_outline_cover(m_outline, origin - k1, origin - k0, m_before - inset, m_after - inset,
                          out);
        for (size_t s = 0; s < 2; ++s) {
            if (out[s].empty()) continue;
            out[s].from = std::clamp<int64_t>(out[s].from, -1, m_width);
            out[s].to = std::clamp<int64_t>(out[s].to, -1, m_width);
        }
    }

    bool full(const Run& r) const { return r.from <= -1 && r.to >= m_width; }
    static bool widens(const Run& reach, const Run& side) {
        return !reach.empty() && (reach.from < side.from || reach.to > side.to);
    }

    OutlineRows& m_outline;
    const Nib& m_nib;
    std::vector<Nib::Band> m_bands;
    int64_t m_before, m_after, m_width;
    std::array<size_t, 2> m_last = {SIZE_MAX, SIZE_MAX};
};

}  // namespace

void stroke_outline(Painter& p, const RoundedBox& shape, int64_t w) {
    const int64_t before = reach_before(w), after = reach_after(w);
    const Box& b = shape.box();
    // Target row Y takes from path row Y + before - k the nib's row k; rows of the nib with the
    // same inset take one cover each. The nib's rows are contiguous and so are the outline's on
    // each side, so the covers of a side join into one run.
    const Run rows = p.rows(b.top - before, b.bottom - 1 + after);
    if (rows.empty()) return;
    const Nib nib(w);
    const auto steps = step_extras(nib);
    OutlineRows outline(shape, Run{rows.from - after, rows.to + before});
    BandCovers covers(outline, nib,
                      nib.bands(rows.from + before - (b.bottom - 1), rows.to + before - b.top),
                      before, after, p.width());
    std::vector<Run> extras;
    for (int64_t y = rows.from; y <= rows.to; ++y) {
        Run side[2] = {Run{INT64_MAX, INT64_MIN}, Run{INT64_MAX, INT64_MIN}};
        covers.add(y, side);
        extras.clear();
        add_step_extras(steps, y, Run{b.top, b.bottom - 1},
                        [&](int64_t r) { return outline.runs(r); }, PathGap{}, extras);
        // Extras mostly touch a side's run: painted with it, they cost no call of their own.
        for (const Run& r : extras) {
            Run* joined = nullptr;
            for (Run& s : side)
                if (!s.empty() && r.from <= s.to + 1 && r.to >= s.from - 1) joined = &s;
            if (joined == nullptr) {
                p.pen_run(y, r);
                continue;
            }
            joined->from = std::min(joined->from, r.from);
            joined->to = std::max(joined->to, r.to);
        }
        for (const Run& r : side) if (!r.empty()) p.pen_run(y, r);
    }
}

WidePath::WidePath(const Painter& p, int64_t pen_width)
    : m_width(pen_width), m_before(reach_before(pen_width)), m_after(reach_after(pen_width)) {
    // A path pixel at x covers x - before .. x + after, so the path pixels that reach the target
    // lie from -after to width - 1 + before. Reaches beyond the target's size (or beyond
    // kArcReach, if that is more) are cut to it. Three more pixels each way hold every diagonal
    // step whose extra pixels reach the target (and keep the false run ends made by the cut at
    // the area's sides away from it).
    const int64_t cap = std::max<int64_t>({p.width(), p.height(), kArcReach});
    const int64_t left = std::min(m_after, cap) + 3, right = std::min(m_before, cap) + 3;
    m_area = Box{-left, -left, p.width() + right, p.height() + right};
    m_rows.resize(size_t(m_area.bottom - m_area.top));
}

void WidePath::add(int64_t y, Run run) {
    if (y < m_area.top || y >= m_area.bottom) return;
    run.from = std::max(run.from, m_area.left);
    run.to = std::min(run.to, m_area.right - 1);
    if (run.empty()) return;
    std::vector<Run>& row = m_rows[size_t(y - m_area.top)];
    // Path pixels mostly arrive in order along a row: join a neighbour instead of keeping both.
    if (!row.empty() && run.from <= row.back().to + 1 && run.to >= row.back().from - 1) {
        row.back().from = std::min(row.back().from, run.from);
        row.back().to = std::max(row.back().to, run.to);
        return;
    }
    row.push_back(run);
}

void WidePath::add_line(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    m_ends.emplace_back(ax, ay);
    m_ends.emplace_back(bx, by);
    const int64_t dx = bx - ax, dy = by - ay;
    if (dx == 0 && dy == 0) return;
    // The ends move along the normal (-dy, dx), turned to the side of growing x (growing y for a
    // level line), by w / 2: the plus corners that way, the minus ones the other. sy is the
    // normal's sign along y.
    const int64_t sy = dy == 0 || (dy < 0) == (dx > 0) ? 1 : -1;
    int64_t plus[2], minus[2];
    if (dx == 0 || dy == 0) {
        // An upright or level line is exactly as wide as the nibs at its ends.
        const int64_t along = dx == 0 ? 0 : 1;
        plus[along] = (m_width + 1) / 2, minus[along] = m_width / 2;
        plus[1 - along] = minus[1 - along] = 0;
    } else {
        // An oblique line's offsets, |v| = w |d| / (2 L) for each coordinate's d among dy, dx,
        // are the least whole number above |v| on the plus side and |v| rounded to the nearest,
        // halves away from zero, on the other: at a diagonal step's irrational reach the same as
        // rounding up and to the nearest, and so on every recorded line whose offset is whole
        // or half (directions 3:4 at widths 5, 10, 15).
        const int64_t d[2] = {dy, dx};
        for (size_t i = 0; i < 2; ++i) {
            plus[i] = least_beyond(m_width, d[i], dx, dy, 0);
            minus[i] = least_beyond(m_width, d[i], dx, dy, 1) - 1;
        }
    }
    m_lines.push_back(Line{ax, ay, bx, by, plus[0], sy * plus[1], minus[0], sy * minus[1]});
}

void WidePath::stroke(Painter& p) {
    const int64_t ah = m_area.bottom - m_area.top;
    const int64_t th = p.height();
    if (p.width() <= 0 || th <= 0) return;
    // Runs in order and joined, so that a run's ends are the ends of the path there.
    for (std::vector<Run>& row : m_rows) {
        if (row.size() < 2) continue;
        std::sort(row.begin(), row.end(),
                  [](const Run& a, const Run& b) { return a.from < b.from; });
        size_t kept = 0;
        for (const Run& r : row) {
            if (kept > 0 && r.from <= row[kept - 1].to + 1)
                row[kept - 1].to = std::max(row[kept - 1].to, r.to);
            else
                row[kept++] = r;
        }
        row.resize(kept);
    }

    // Target row Y takes from path row Y + before - k the nib's row k. Each of the nib's
    // rectangles is a window over the path's rows that slides down with Y: each path row with
    // runs is marked once and unmarked once per window, and a window is looked at again only
    // where such a row enters or leaves it, so the work is the target's pixels, a test per
    // window and target row, and the path's runs times the nib's different insets.
    const Nib nib(m_width);
    const auto steps = step_extras(nib);
    // The rows that hold any of the path, and the nib's rows by which they reach the target.
    // And the rightmost start and leftmost end of any run.
    Run path_rows{INT64_MAX, INT64_MIN};
    int64_t last_from = INT64_MIN, first_to = INT64_MAX;
    for (int64_t i = 0; i < ah; ++i) {
        if (m_rows[size_t(i)].empty()) continue;
        path_rows.from = std::min(path_rows.from, m_area.top + i);
        path_rows.to = std::max(path_rows.to, m_area.top + i);
        for (const Run& r : m_rows[size_t(i)]) {
            last_from = std::max(last_from, r.from);
            first_to = std::min(first_to, r.to);
        }
    }
    struct Window {
        Nib::Band band;
        int64_t next_add = 0, next_drop = 0;  // area rows next_drop .. next_add - 1 are marked
        int64_t wake = INT64_MIN;  // the first target row at which a row with runs comes or goes
    };
    std::vector<Window> windows;
    if (!path_rows.empty()) {
        // A rectangle so wide that every path run it widens covers the whole target row adds
        // nothing a taller one of the same kind does not (their rows hold its rows): of those,
        // with the least insets, only the last is kept. A pen far wider than the path's spread
        // and the target so needs one window instead of thousands.
        auto covers_row = [&](int64_t inset) {
            return last_from - m_before + inset <= 0 &&
                   first_to + m_after - inset >= p.width() - 1;
        };
        for (const Nib::Band& band :
             nib.rectangles(m_before - path_rows.to, th - 1 + m_before - path_rows.from)) {
            // Insets rise, so the one before a covering rectangle covers too.
            if (!windows.empty() && covers_row(band.inset))
                windows.back() = Window{band};
            else
                windows.push_back(Window{band});
        }
    }
    static const std::vector<Run> kNone;
    auto row_of = [&](int64_t r) -> const std::vector<Run>& {
        const int64_t i = r - m_area.top;
        return i >= 0 && i < ah ? m_rows[size_t(i)] : kNone;
    };
    // The first area row at or after each that holds a run (ah when none): windows step over
    // the rows without any.
    std::vector<int64_t> next_runs(size_t(ah) + 1, ah);
    for (int64_t i = ah - 1; i >= 0; --i)
        next_runs[size_t(i)] = m_rows[size_t(i)].empty() ? next_runs[size_t(i + 1)] : i;
    Cover cover(p.width());
    auto widen = [&](int64_t r, int64_t inset, int64_t sign) {
        for (const Run& run : row_of(r))
            cover.mark(Run{run.from - m_before + inset, run.to + m_after - inset}, sign);
    };
    std::vector<Run> own;
    for (int64_t y = 0; y < th; ++y) {
        for (Window& win : windows) {
            if (y < win.wake) continue;
            const int64_t inset = win.band.inset;
            const int64_t lo = std::max<int64_t>(y + m_before - win.band.last - m_area.top, 0);
            const int64_t hi =
                std::min<int64_t>(y + m_before - win.band.first - m_area.top, ah - 1);
            for (int64_t r = next_runs[size_t(win.next_drop)]; r < std::min(lo, win.next_add);
                 r = next_runs[size_t(r + 1)])
                widen(m_area.top + r, inset, -1);
            win.next_drop = std::max(win.next_drop, lo);
            win.next_add = std::max(win.next_add, lo);
            for (int64_t r = next_runs[size_t(win.next_add)]; r <= hi; r = next_runs[size_t(r + 1)])
                widen(m_area.top + r, inset, +1);
            win.next_add = std::max(win.next_add, hi + 1);
            // Until a row with runs enters at the window's top or leaves at its bottom, the rows
            // it passes change no mark.
            const int64_t coming = next_runs[size_t(win.next_add)];
            const int64_t going = next_runs[size_t(win.next_drop)];
            win.wake = std::min(
                coming < ah ? coming + m_area.top - m_before + win.band.first : INT64_MAX,
                going < win.next_add ? going + m_area.top - m_before + win.band.last + 1
                                     : INT64_MAX);
        }
        own.clear();
        add_step_extras(steps, y, path_rows, row_of, m_gap, own);
        for (const Line& l : m_lines) {
            const Run span = quad_span({{{l.ax + l.plus_x, l.ay + l.plus_y},
                                         {l.bx + l.plus_x, l.by + l.plus_y},
                                         {l.bx - l.minus_x, l.by - l.minus_y},
                                         {l.ax - l.minus_x, l.ay - l.minus_y}}},
                                       y);
            if (!span.empty()) own.push_back(span);
        }
        for (const auto& [ex, ey] : m_ends) {
            if (y < ey - m_before || y > ey + m_after) continue;
            const int64_t inset = nib.inset(y - ey + m_before);
            own.push_back(Run{ex - m_before + inset, ex + m_after - inset});
        }
        cover.paint(p, y, own);
    }
}

}  // namespace win32::detail
