// Wide pens on curved figures: the 1-pixel path widened to squares of the pen's width.
#include <algorithm>

#include "platform/win32/raster.h"

namespace win32::detail {

WidePath::WidePath(const Painter& p, int64_t pen_width)
    : m_before(reach_before(pen_width)), m_after(reach_after(pen_width)) {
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

void WidePath::stroke(Painter& p) const {
    const int64_t ah = m_area.bottom - m_area.top;
    const int64_t tw = p.width(), th = p.height();
    if (tw <= 0 || th <= 0) return;
    // Target pixel (X, Y) is covered when a path pixel lies in [X - after, X + before] x
    // [Y - after, Y + before]. A path row, widened across, adds one to each column it covers;
    // the rows whose reach holds target row Y form a window that slides down with Y, so every
    // path row is added once and taken away once, and only one target row is held at a time.
    std::vector<int64_t> count(size_t(tw), 0);
    std::vector<int64_t> diff(size_t(tw) + 1);
    auto apply = [&](int64_t r, int64_t sign) {
        const std::vector<Run>& runs = m_rows[size_t(r)];
        if (runs.empty()) return;
        std::fill(diff.begin(), diff.end(), 0);
        bool any = false;
        for (const Run& run : runs) {
            const int64_t lo = std::max<int64_t>(run.from - m_before, 0);
            const int64_t hi = std::min<int64_t>(run.to + m_after, tw - 1);
            if (lo > hi) continue;
            ++diff[size_t(lo)];
            --diff[size_t(hi) + 1];
            any = true;
        }
        if (!any) return;
        int64_t depth = 0;
        for (int64_t x = 0; x < tw; ++x) {
            depth += diff[size_t(x)];
            if (depth > 0) count[size_t(x)] += sign;
        }
    };
    int64_t next_add = 0, next_drop = 0;  // rows next_drop .. next_add - 1 are counted
    for (int64_t y = 0; y < th; ++y) {
        const int64_t lo = std::max<int64_t>(y - m_after - m_area.top, 0);
        const int64_t hi = std::min<int64_t>(y + m_before - m_area.top, ah - 1);
        while (next_drop < std::min(lo, next_add)) apply(next_drop++, -1);
        next_drop = std::max(next_drop, lo);
        next_add = std::max(next_add, lo);
        while (next_add <= hi) apply(next_add++, +1);
        for (int64_t x = 0; x < tw;) {
            if (count[size_t(x)] <= 0) {
                ++x;
                continue;
            }
            int64_t end = x;
            while (end + 1 < tw && count[size_t(end) + 1] > 0) ++end;
            p.pen_run(y, Run{x, end});
            x = end + 1;
        }
    }
}

}  // namespace win32::detail
