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
    m_mask.assign(size_t(m_area.right - m_area.left) * size_t(m_area.bottom - m_area.top), 0);
}

void WidePath::add(int64_t y, Run run) {
    if (y < m_area.top || y >= m_area.bottom) return;
    run.from = std::max(run.from, m_area.left);
    run.to = std::min(run.to, m_area.right - 1);
    if (run.empty()) return;
    const size_t w = size_t(m_area.right - m_area.left);
    uint8_t* row = m_mask.data() + size_t(y - m_area.top) * w;
    std::fill(row + (run.from - m_area.left), row + (run.to - m_area.left) + 1, uint8_t{1});
}

void WidePath::stroke(Painter& p) const {
    const int64_t aw = m_area.right - m_area.left, ah = m_area.bottom - m_area.top;
    const int64_t tw = p.width(), th = p.height();
    // Target pixel (X, Y) is covered when a path pixel lies in [X - in, X + out] x [Y - in,
    // Y + out]. First across each row of the area, then down each target column.
    std::vector<uint8_t> across(size_t(ah) * size_t(tw), 0);
    std::vector<int64_t> prefix(size_t(aw) + 1);
    for (int64_t r = 0; r < ah; ++r) {
        const uint8_t* row = m_mask.data() + size_t(r) * size_t(aw);
        prefix[0] = 0;
        for (int64_t i = 0; i < aw; ++i) prefix[size_t(i) + 1] = prefix[size_t(i)] + row[i];
        for (int64_t x = 0; x < tw; ++x) {
            const int64_t lo = std::max<int64_t>(x - m_after - m_area.left, 0);
            const int64_t hi = std::min<int64_t>(x + m_before - m_area.left, aw - 1);
            across[size_t(r) * size_t(tw) + size_t(x)] =
                lo <= hi && prefix[size_t(hi) + 1] > prefix[size_t(lo)];
        }
    }
    std::vector<int64_t> column(size_t(ah) + 1);
    std::vector<uint8_t> covered(size_t(th) * size_t(tw), 0);
    for (int64_t x = 0; x < tw; ++x) {
        column[0] = 0;
        for (int64_t r = 0; r < ah; ++r) {
            column[size_t(r) + 1] = column[size_t(r)] + across[size_t(r) * size_t(tw) + size_t(x)];
        }
        for (int64_t y = 0; y < th; ++y) {
            const int64_t lo = std::max<int64_t>(y - m_after - m_area.top, 0);
            const int64_t hi = std::min<int64_t>(y + m_before - m_area.top, ah - 1);
            covered[size_t(y) * size_t(tw) + size_t(x)] =
                lo <= hi && column[size_t(hi) + 1] > column[size_t(lo)];
        }
    }
    for (int64_t y = 0; y < th; ++y) {
        const uint8_t* row = covered.data() + size_t(y) * size_t(tw);
        for (int64_t x = 0; x < tw;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int64_t end = x;
            while (end + 1 < tw && row[end + 1]) ++end;
            p.pen_run(y, Run{x, end});
            x = end + 1;
        }
    }
}

}  // namespace win32::detail
