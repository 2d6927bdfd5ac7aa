// Painting runs of pixels with a DC's pen and brush, hatch brushes included.
#include <algorithm>
#include <cstring>

#include "platform/win32/raster.h"

namespace win32::detail {
namespace {

// 8x8 hatch cells by HS_ value, aligned to the target's own pixel grid: pixel (x, y) is on a
// hatch line when bit 7 - x % 8 of row y % 8 is set.
constexpr uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

}  // namespace

// Reads the DC's pen, brush and background state once, so the painting calls work from members
// alone. When it returns false no drawing call may follow, as the view may not be usable.
bool Painter::begin(HDC hdc) {
    const DCObject* d = dc(hdc);
    if (!d || !target(hdc, m_view)) return false;
    m_dc = hdc;
    if (const PenObject* p = pen(d->pen); p && p->style != PS_NULL) {
        m_pen_width = std::max<int64_t>(p->width, 1);
        m_pen_color = p->color;
    }
    // A style that matches neither branch, or a hatch outside the table's six rows, leaves m_brush
    // as it was, so brush_run decides by m_brush and not by the colour.
    if (const BrushObject* b = brush(d->brush)) {
        if (b->style == BS_SOLID) {
            m_brush = BrushKind::Solid;
        } else if (b->style == BS_HATCHED && b->hatch >= 0 && b->hatch < 6) {
            m_brush = BrushKind::Hatch;
            m_hatch = kHatches[b->hatch];
        }
        m_brush_color = b->color;
    }
    m_opaque = d->bk_mode != TRANSPARENT;
    m_background = d->bk_color;
    return true;
}

// The painted area is reported once, as one bounding box, when the caller's Painter goes out of
// scope; an empty area reports nothing.
Painter::~Painter() {
    if (m_area.left < m_area.right) drawn(m_dc, m_area);
}

// Rows wholly off the target come back with from > to, so the callers' loops do not run: -5..-2
// becomes 0..-2.
Run Painter::rows(int64_t first, int64_t last) const {
    return Run{std::max<int64_t>(first, 0), std::min<int64_t>(last, m_view.height - 1)};
}

Run Painter::clipped(int64_t y, Run run) const {
    if (y < 0 || y >= m_view.height) return Run{};
    return Run{std::max<int64_t>(run.from, 0), std::min<int64_t>(run.to, m_view.width - 1)};
}

// Runs include their last pixel while a RECT excludes its right and bottom edges: columns 3..5 of
// row 7 become {3, 7, 6, 8}. The first run replaces the empty area, since a union would stretch
// the box to the empty one's corner.
void Painter::touched(int64_t y, Run run) {
    const RECT r{int32_t(run.from), int32_t(y), int32_t(run.to + 1), int32_t(y + 1)};
    if (m_area.left >= m_area.right) {
        m_area = r;
        return;
    }
    m_area.left = std::min(m_area.left, r.left);
    m_area.top = std::min(m_area.top, r.top);
    m_area.right = std::max(m_area.right, r.right);
    m_area.bottom = std::max(m_area.bottom, r.bottom);
}

// Does no clipping: the run must be non-empty and already within the view, or the writes leave the
// pixel buffer.
void Painter::solid(int64_t y, Run run, COLORREF color) {
    const int32_t step = m_view.bytes_per_pixel;
    // Four pixels' bytes at a time.
    uint8_t block[16];
    for (int i = 0; i < 4; ++i) {
        block[i * step] = GetBValue(color);
        block[i * step + 1] = GetGValue(color);
        block[i * step + 2] = GetRValue(color);
        if (step == 4) block[i * step + 3] = 0;
    }
    uint8_t* p = m_view.at(int32_t(run.from), int32_t(y));
    int64_t n = run.to - run.from + 1;
    if (step == 3) {
        for (; n >= 4; n -= 4, p += 12) std::memcpy(p, block, 12);
    } else {
        for (; n >= 4; n -= 4, p += 16) std::memcpy(p, block, 16);
    }
    // The zero to three pixels left after the blocks: a run of 10 takes two blocks and then 2
    // single pixels.
    for (; n > 0; --n, p += step) {
        p[0] = block[0];
        p[1] = block[1];
        p[2] = block[2];
        if (step == 4) p[3] = 0;
    }
}

void Painter::pen_run(int64_t y, Run run) {
    run = clipped(y, run);
    if (m_pen_width == 0 || run.empty()) return;
    solid(y, run, m_pen_color);
    touched(y, run);
}

// Clips for itself, because clipped() handles a run along a row and this one goes down a column.
void Painter::pen_column(int64_t x, Run rows) {
    rows.from = std::max<int64_t>(rows.from, 0);
    rows.to = std::min<int64_t>(rows.to, m_view.height - 1);
    if (m_pen_width == 0 || rows.empty() || x < 0 || x >= m_view.width) return;
    const uint8_t b = GetBValue(m_pen_color), g = GetGValue(m_pen_color),
                  r = GetRValue(m_pen_color);
    uint8_t* p = m_view.at(int32_t(x), int32_t(rows.from));
    for (int64_t y = rows.from; y <= rows.to; ++y, p += m_view.stride) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
        if (m_view.bytes_per_pixel == 4) p[3] = 0;
    }
    // The two end pixels are enough, as the bounding box spans the rows between them.
    touched(rows.from, Run{x, x});
    touched(rows.to, Run{x, x});
}

void Painter::brush_run(int64_t y, Run run) {
    if (m_brush == BrushKind::None) return;
    run = clipped(y, run);
    if (run.empty()) return;
    if (m_brush == BrushKind::Solid) {
        solid(y, run, m_brush_color);
    } else {
        // Clipping has made x and y non-negative, so both remainders are 0 to 7. Pixel (10, 10)
        // tests 0x80 >> 2 = 0x20 against row 2.
        const uint8_t bits = m_hatch[y % 8];
        for (int64_t x = run.from; x <= run.to; ++x) {
            if (bits & (0x80 >> (x % 8))) {
                m_view.set(int32_t(x), int32_t(y), m_brush_color);
            } else if (m_opaque) {
                m_view.set(int32_t(x), int32_t(y), m_background);
            }
        }
    }
    // The whole run counts as touched, even where a transparent background left the gaps between
    // hatch lines unpainted.
    touched(y, run);
}

}  // namespace win32::detail
