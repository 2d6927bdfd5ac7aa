#pragma once
// Painting a run of text onto a target: background cells, glyphs, underline and strikeout, along a
// baseline that may be rotated. Shared by ExtTextOutA and DrawTextA.
#include <cstddef>
#include <cstdint>

#include "platform/win32/detail.h"
#include "platform/win32/text_face.h"

namespace win32::detail {

// A run of code page 1252 bytes and how far each one moves the pen.
struct TextRun {
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    const INT* dx = nullptr;       // explicit advances (ExtTextOutA's array), or null
    int32_t extra = 0;             // character extra, added to every glyph advance
};

int64_t advance_at(Strike& strike, const TextRun& run, size_t i);
int64_t run_extent(Strike& strike, const TextRun& run);

// The baseline's frame: origin of the first glyph, unit vectors along the baseline (u) and
// towards the descent (v), in target pixels.
struct Baseline {
    double x = 0, y = 0;
    double ux = 1, uy = 0, vx = 0, vy = 1;
};
Baseline baseline_frame(const Strike& strike, int64_t ref_x, int64_t ref_y, int64_t along,
                        int64_t down);

struct TextPaint {
    COLORREF color = 0;
    COLORREF background = 0;
    bool opaque = false;           // fill the cell box (extent by cell height) first
    RECT clip{0, 0, 0, 0};         // within the target, right and bottom excluded
    // A span along the baseline to underline besides the font's own lines (DrawTextA's prefix
    // character); from >= to means none.
    int64_t mark_from = 0, mark_to = 0;
};

// Paints the run and returns the box of pixels it may have changed (empty if none).
RECT paint_run(const PixelView& view, Strike& strike, const TextRun& run, const Baseline& base,
               int64_t extent, const TextPaint& paint);

// Fills the pixels of `box` within `clip` with a colour.
void fill_box(const PixelView& view, const RECT& box, const RECT& clip, COLORREF color);

RECT intersect(const RECT& a, const RECT& b);
RECT normalised(const RECT& r);
bool empty(const RECT& r);
RECT unite(const RECT& a, const RECT& b);

}  // namespace win32::detail
