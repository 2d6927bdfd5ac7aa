// Object facts from our layer's handle table.
#include "platform/win32/detail.h"
#include "tests/win32/object_facts.h"

namespace win32::testing {

// Answers each fact query by looking the handle up through the matching detail accessor and
// copying fields out of the object it finds. A null result from the accessor becomes an empty
// optional, or an empty list for a region. The answers are copies, except that a bitmap's pixels
// are passed on as a pointer.
std::optional<PenFacts> pen_facts(HGDIOBJ pen) {
    const detail::PenObject* p = detail::pen(pen);
    if (!p) return std::nullopt;
    return PenFacts{p->style, p->width, p->color};
}

std::optional<BrushFacts> brush_facts(HGDIOBJ brush) {
    const detail::BrushObject* b = detail::brush(brush);
    if (!b) return std::nullopt;
    return BrushFacts{b->style, b->color, uintptr_t(b->hatch)};
}

std::optional<BitmapFacts> bitmap_facts(HGDIOBJ bitmap) {
    const detail::BitmapObject* b = detail::bitmap(bitmap);
    if (!b) return std::nullopt;
    return BitmapFacts{b->width, b->height, b->row_bytes, b->bits_per_pixel, b->bits};
}

std::optional<FontFacts> font_facts(HGDIOBJ font) {
    const detail::FontObject* f = detail::font(font);
    if (!f) return std::nullopt;
    return FontFacts{f->face, f->height, f->weight, f->escapement, f->quality};
}

std::vector<RECT> region_rects(HRGN region) {
    const detail::RegionObject* r = detail::region(region);
    // An empty list stands both for a failed lookup and for a region without rectangles.
    return r ? r->rects : std::vector<RECT>{};
}

std::optional<size_t> live_objects() { return live_object_count(); }

bool our_layer() { return true; }

}  // namespace win32::testing
