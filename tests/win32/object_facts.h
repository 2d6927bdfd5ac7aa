#pragma once
// What a test may ask of a GDI object, answered by each system its own way: our layer's table
// on Linux, GetObject on Windows.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/win32.h"

namespace win32::testing {

struct PenFacts {
    int32_t style = 0, width = 0;
    COLORREF color = 0;
};
struct BrushFacts {
    UINT style = 0;
    COLORREF color = 0;
    uintptr_t hatch = 0;
};

struct BitmapFacts {
    int32_t width = 0, height = 0, row_bytes = 0, bits_per_pixel = 0;
    const void* bits = nullptr;
};

struct FontFacts {
    std::string face;
    int32_t height = 0, weight = 0, escapement = 0;
    uint8_t quality = 0;
};

// Empty when the handle is not a live pen / brush.
std::optional<PenFacts> pen_facts(HGDIOBJ pen);
std::optional<BrushFacts> brush_facts(HGDIOBJ brush);
std::optional<BitmapFacts> bitmap_facts(HGDIOBJ bitmap);
std::optional<FontFacts> font_facts(HGDIOBJ font);
// A region's rectangles in their order: bands top to bottom, left to right within a band.
std::vector<RECT> region_rects(HRGN region);

// GDI objects and DCs the process holds, where the system counts them: our layer always, Windows
// through GetGuiResources, which Wine does not implement (then nothing).
std::optional<size_t> live_objects();

// Whether the process now holds `delta` objects more than at `before`; where either count is
// missing (under Wine) nothing can be told, and the check holds.
inline ::testing::AssertionResult objects_changed_by(std::optional<size_t> before, ptrdiff_t delta) {
    const std::optional<size_t> now = live_objects();
    if (!before || !now || ptrdiff_t(*now) - ptrdiff_t(*before) == delta)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "live objects went from " << *before << " to " << *now << ", not by " << delta;
}

// True where the calls are our own layer (Linux), false over the system's GDI: only for the
// tests of a known difference between the two, which our layer skips.
bool our_layer();

}  // namespace win32::testing
