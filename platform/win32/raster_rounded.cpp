// Row spans of ellipses and rounded boxes.
//
// A corner ellipse of cw x ch pixels is centred between pixel centres; in doubled coordinates its
// extreme pixels lie P = cw - 1 and Q = ch - 1 from each other, and each row of a corner band
// takes the span of the corner ellipse's row as the system traces that curve.
#include <algorithm>
#include <cstdlib>

#include "platform/win32/raster.h"

namespace win32::detail {

Box normalised_box(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return Box{std::min<int64_t>(left, right), std::min<int64_t>(top, bottom),
               std::max<int64_t>(left, right), std::max<int64_t>(top, bottom)};
}

int64_t corner_size(int32_t requested, int64_t box_size) {
    return std::min<int64_t>(std::abs(int64_t{requested}), box_size);
}

RoundedBox::RoundedBox(const Box& box, int64_t corner_w, int64_t corner_h) : m_box(box) {
    if (corner_w >= 3 && corner_h >= 3) {
        m_p = uint64_t(corner_w - 1);
        m_q = uint64_t(corner_h - 1);
    }
}

int64_t RoundedBox::corner_extent(int64_t y) const {
    // Doubled distance of the row from the nearer corner centre, if it lies in a corner band.
    const uint64_t from_top = uint64_t(y - m_box.top) * 2;
    const uint64_t from_bottom = uint64_t(m_box.bottom - 1 - y) * 2;
    if (from_top < m_q) return ellipse_extent(m_p, m_q, m_q - from_top);
    if (from_bottom < m_q) return ellipse_extent(m_p, m_q, m_q - from_bottom);
    return int64_t(m_p);
}

Run RoundedBox::row(int64_t y) const {
    bool past = false;
    const Run r = span(y, past);
    return past ? Run{} : r;
}

Run RoundedBox::fill_row(int64_t y) const {
    bool past = false;
    return span(y, past);
}

Run RoundedBox::span(int64_t y, bool& past) const {
    past = false;
    if (m_box.empty() || y < m_box.top || y >= m_box.bottom) return Run{};
    Run r{m_box.left, m_box.right - 1};
    if (m_q == 0) return r;
    Slot& slot = m_extents[size_t(uint64_t(y) % m_extents.size())];
    if (slot.y != y) slot = Slot{y, corner_extent(y)};
    const int64_t extent = slot.extent;
    if (extent == kNoRow) return Run{};
    past = extent < 0;
    const int64_t inset = (int64_t(m_p) - extent) / 2;
    r.from += inset;
    r.to -= inset;
    return r;
}

Run RoundedBox::straight_rows() const {
    // Rows in the top corner band: 2 (y - top) < Q; likewise at the bottom.
    const int64_t band = int64_t(m_q + 1) / 2;
    return Run{m_box.top + band + 1, m_box.bottom - 2 - band};
}

void RoundedBox::outline(int64_t y, Run& left, Run& right, Run& inner) const {
    bool past = false;
    const Run here = span(y, past);
    if (past) {
        left = right = Run{};
        inner = here;
        return;
    }
    outline(row(y - 1), here, row(y + 1), left, right, inner);
}

void RoundedBox::outline(const Run& above, const Run& here, const Run& below, Run& left,
                         Run& right, Run& inner) {
    left = right = inner = Run{};
    if (here.empty()) return;
    if (!above.empty() && !below.empty()) {
        inner.from = std::max({above.from, below.from, here.from + 1});
        inner.to = std::min({above.to, below.to, here.to - 1});
    }
    if (inner.empty()) {
        left = here;
        return;
    }
    left = Run{here.from, inner.from - 1};
    right = Run{inner.to + 1, here.to};
}

}  // namespace win32::detail
