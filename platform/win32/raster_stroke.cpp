// Wide pens on curved figures: the 1-pixel path widened pixel by pixel.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "platform/win32/raster.h"

namespace win32::detail {
namespace {

struct Offset {
    int8_t dx, dy;
};

// What a diagonal step of the path adds beyond the two pixels' squares, from the step's left
// pixel: the step's own quadrilateral (see add_line) less the squares, which leaves a pixel or
// three at widths 2, 3 and 5 and nothing at any other. Up-right steps first, down-right second.
std::array<std::span<const Offset>, 2> step_extras(int64_t w) {
    static constexpr Offset k2u[] = {{1, 0}}, k2d[] = {{-1, 1}};
    static constexpr Offset k3u[] = {{-1, -1}, {1, 1}, {2, 1}}, k3d[] = {{-1, 1}, {1, -1}, {2, -1}};
    static constexpr Offset k5u[] = {{-2, -2}}, k5d[] = {{-2, 2}};
    switch (w) {
        case 2: return {k2u, k2d};
        case 3: return {k3u, k3d};
        case 5: return {k5u, k5d};
        default: return {};
    }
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

bool holds(const std::vector<Run>& row, int64_t x) {
    for (const Run& r : row)
        if (x >= r.from && x <= r.to) return true;
    return false;
}

}  // namespace

WidePath::WidePath(const Painter& p, int64_t pen_width)
    : m_width(pen_width), m_before(reach_before(pen_width)), m_after(reach_after(pen_width)) {
    // A path pixel at x covers x - before .. x + after, so the path pixels that reach the target
    // lie from -after to width - 1 + before. Reaches beyond the target's own size are cut to it.
    const int64_t cap = std::max(p.width(), p.height());
    const int64_t left = std::min(m_after, cap), right = std::min(m_before, cap);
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
    const double dx = double(bx - ax), dy = double(by - ay), length = std::hypot(dx, dy);
    if (length == 0) return;
    // Along the unit normal, the side of growing x (growing y for a horizontal line) reaches
    // w / 2, one more for an odd width, the other side w / 2; each rounded half towards zero. An
    // upright or level line is then exactly as wide as the squares at its ends.
    double nx = -dy / length, ny = dx / length;
    if (nx < 0 || (nx == 0 && ny < 0)) nx = -nx, ny = -ny;
    auto reach = [](double v) {
        const double r = std::ceil(std::fabs(v) - 0.5);
        return int64_t(std::clamp(v < 0 ? -r : r, -4.0e12, 4.0e12));
    };
    const double narrow = double(m_width) / 2, wide = narrow + double(m_width % 2);
    m_lines.push_back(Line{ax, ay, bx, by, reach(nx * wide), reach(ny * wide), reach(nx * narrow),
                           reach(ny * narrow)});
}

void WidePath::stroke(Painter& p) {
    const int64_t ah = m_area.bottom - m_area.top;
    const int64_t tw = p.width(), th = p.height();
    if (tw <= 0 || th <= 0) return;
    // Runs in order and joined, so that a run's ends are the ends of the path there.
    for (std::vector<Run>& row : m_rows) {
        if (row.size() < 2) continue;
        std::sort(row.begin(), row.end(), [](const Run& a, const Run& b) { return a.from < b.from; });
        size_t kept = 0;
        for (const Run& r : row) {
            if (kept > 0 && r.from <= row[kept - 1].to + 1)
                row[kept - 1].to = std::max(row[kept - 1].to, r.to);
            else
                row[kept++] = r;
        }
        row.resize(kept);
    }

    // Target pixel (X, Y) is covered by path pixel (x, r) when r - before <= Y <= r + after and
    // x - before <= X <= x + after, one column less each side on the square's first and last row
    // from width 3 on. The path rows whose squares hold row Y form a window that slides down
    // with Y: each enters and leaves a difference array over the target's columns once, and one
    // pass over the columns per target row reads the depth, so the work is the target's pixels
    // plus the path's runs.
    const bool cut = m_width >= 3;
    std::vector<int64_t> diff(size_t(tw) + 1, 0);
    auto mark = [&](int64_t lo, int64_t hi, int64_t sign) {
        lo = std::max<int64_t>(lo, 0);
        hi = std::min<int64_t>(hi, tw - 1);
        if (lo > hi) return;
        diff[size_t(lo)] += sign;
        diff[size_t(hi) + 1] -= sign;
    };
    auto row_of = [&](int64_t r) -> const std::vector<Run>* {
        const int64_t i = r - m_area.top;
        return i >= 0 && i < ah ? &m_rows[size_t(i)] : nullptr;
    };
    auto widen = [&](int64_t r, int64_t narrow, int64_t sign) {
        if (const std::vector<Run>* row = row_of(r))
            for (const Run& run : *row) mark(run.from - m_before + narrow, run.to + m_after - narrow, sign);
    };
    // Rows whose full-width squares reach target row Y: Y - after + cut .. Y + before - cut.
    const int64_t inner_before = m_before - (cut ? 1 : 0), inner_after = m_after - (cut ? 1 : 0);
    const auto extras = step_extras(m_width);
    auto line_span = [](const Line& l, int64_t y) {
        return quad_span({{{l.ax + l.plus_x, l.ay + l.plus_y},
                           {l.bx + l.plus_x, l.by + l.plus_y},
                           {l.bx - l.minus_x, l.by - l.minus_y},
                           {l.ax - l.minus_x, l.ay - l.minus_y}}},
                         y);
    };
    std::vector<Run> extra_runs;
    int64_t next_add = 0, next_drop = 0;  // area rows next_drop .. next_add - 1 are marked
    for (int64_t y = 0; y < th; ++y) {
        const int64_t lo = std::max<int64_t>(y - inner_after - m_area.top, 0);
        const int64_t hi = std::min<int64_t>(y + inner_before - m_area.top, ah - 1);
        while (next_drop < std::min(lo, next_add)) widen(m_area.top + next_drop++, 0, -1);
        next_drop = std::max(next_drop, lo);
        next_add = std::max(next_add, lo);
        while (next_add <= hi) widen(m_area.top + next_add++, 0, +1);
        if (cut) {
            widen(y + m_before, 1, +1);
            widen(y - m_after, 1, +1);
        }
        // Diagonal steps between path rows r and r + 1 whose extra pixels land on row Y.
        extra_runs.clear();
        for (int k = 0; k < 2; ++k)
            for (const Offset& o : extras[k]) {
                // Up-right: from (x, r + 1) to (x + 1, r); down-right: from (x, r) to (x + 1, r + 1).
                const int64_t r = k == 0 ? y - o.dy - 1 : y - o.dy;
                const std::vector<Run>* upper = row_of(r);
                const std::vector<Run>* lower = row_of(r + 1);
                if (!upper || !lower) continue;
                for (const Run& u : *upper)
                    for (const Run& v : *lower) {
                        if (k == 0 && u.from == v.to + 1 && !holds(*upper, v.to) &&
                            !holds(*lower, u.from))
                            extra_runs.push_back(Run{v.to + o.dx, v.to + o.dx});
                        if (k == 1 && v.from == u.to + 1 && !holds(*upper, v.from) &&
                            !holds(*lower, u.to))
                            extra_runs.push_back(Run{u.to + o.dx, u.to + o.dx});
                    }
            }
        for (const Line& l : m_lines) {
            const Run span = line_span(l, y);
            if (!span.empty()) extra_runs.push_back(span);
        }
        for (const auto& [ex, ey] : m_ends) {
            if (y < ey - m_before || y > ey + m_after) continue;
            const int64_t narrow = cut && (y == ey - m_before || y == ey + m_after) ? 1 : 0;
            extra_runs.push_back(Run{ex - m_before + narrow, ex + m_after - narrow});
        }
        for (const Run& e : extra_runs) mark(e.from, e.to, +1);

        int64_t depth = 0;
        for (int64_t x = 0, start = -1; x <= tw; ++x) {
            if (x < tw) depth += diff[size_t(x)];
            const bool on = x < tw && depth > 0;
            if (on && start < 0) start = x;
            if (!on && start >= 0) {
                p.pen_run(y, Run{start, x - 1});
                start = -1;
            }
        }
        // The depth was summed on the way; put back what this row alone added.
        for (const Run& e : extra_runs) mark(e.from, e.to, -1);
        if (cut) {
            widen(y + m_before, 1, -1);
            widen(y - m_after, 1, -1);
        }
    }
}

}  // namespace win32::detail
