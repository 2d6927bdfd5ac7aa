// Rectangular and rounded-rectangle regions.
#include "platform/win32/raster.h"

namespace win32::detail {
namespace {

// A region of a box with rounded corners has one band per row of its corners; more than this
// many would be a region no window could use, and the call fails instead of exhausting memory.
constexpr int64_t kMaxCornerBands = int64_t{1} << 20;

RECT band(const Run& run, int64_t top, int64_t bottom) {
    return RECT{int32_t(run.from), int32_t(top), int32_t(run.to + 1), int32_t(bottom)};
}

}  // namespace
}  // namespace win32::detail

using namespace win32::detail;

HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const Box b = normalised_box(left, top, right, bottom);
    RegionObject r;
    if (!b.empty()) {
        r.rects.push_back(
            RECT{int32_t(b.left), int32_t(b.top), int32_t(b.right), int32_t(b.bottom)});
    }
    return add(std::move(r));
}

// Like the outline RoundRect draws, the region leaves out the right and bottom edges: it is the
// pixels a null-pen RoundRect of the box one smaller each way would fill. Each row of the top
// corners is a band of its own, then one band for the straight sides, then a band per row of
// the bottom corners (one row fewer there when the corner height is even).
HRGN CreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width,
                        int32_t height) {
    Box b = normalised_box(left, top, right, bottom);
    RegionObject r;
    if (b.right - b.left >= 2 && b.bottom - b.top >= 2) {
        --b.right;
        --b.bottom;
        const int64_t cw = corner_size(width, b.right - b.left);
        const int64_t ch = corner_size(height, b.bottom - b.top);
        const RoundedBox shape(b, cw, ch);
        if (cw < 3 || ch < 3) {
            r.rects.push_back(band(shape.row(b.top), b.top, b.bottom));
        } else {
            const int64_t top_rows = ch / 2, bottom_rows = (ch - 1) / 2;
            if (top_rows + bottom_rows > kMaxCornerBands) return nullptr;
            r.rects.reserve(size_t(top_rows + bottom_rows + 1));
            for (int64_t y = b.top; y < b.top + top_rows; ++y) {
                r.rects.push_back(band(shape.row(y), y, y + 1));
            }
            const int64_t middle_end = b.bottom - bottom_rows;
            if (b.top + top_rows < middle_end) {
                r.rects.push_back(band(shape.row(b.top + top_rows), b.top + top_rows, middle_end));
            }
            for (int64_t y = middle_end; y < b.bottom; ++y) {
                r.rects.push_back(band(shape.row(y), y, y + 1));
            }
        }
    }
    return add(std::move(r));
}

BOOL PtInRegion(HRGN region, int32_t x, int32_t y) {
    const RegionObject* r = win32::detail::region(region);
    if (!r) return FALSE;
    for (const RECT& rc : r->rects) {
        if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) return TRUE;
    }
    return FALSE;
}
