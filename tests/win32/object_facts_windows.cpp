// Object facts from the system: GetObject of the object's logical description.
#include "tests/win32/object_facts.h"

#include <cstddef>

namespace win32::testing {

// Answers each query by asking GDI about the handle. Pens, brushes, bitmaps and fonts pass two
// checks, the object type and the byte count GetObjectA returns, before their description is
// copied into the shared struct; failing either gives an empty optional. Regions are read through
// GetRegionData, and the object count comes from GetGuiResources.
std::optional<PenFacts> pen_facts(HGDIOBJ pen) {
    LOGPEN lp{};
    if (GetObjectType(pen) != OBJ_PEN || GetObjectA(pen, sizeof lp, &lp) != sizeof lp)
        return std::nullopt;
    return PenFacts{int32_t(lp.lopnStyle), int32_t(lp.lopnWidth.x), lp.lopnColor};
}

std::optional<BrushFacts> brush_facts(HGDIOBJ brush) {
    LOGBRUSH lb{};
    if (GetObjectType(brush) != OBJ_BRUSH || GetObjectA(brush, sizeof lb, &lb) != sizeof lb)
        return std::nullopt;
    return BrushFacts{lb.lbStyle, lb.lbColor, uintptr_t(lb.lbHatch)};
}

std::optional<BitmapFacts> bitmap_facts(HGDIOBJ bitmap) {
    BITMAP bm{};
    if (GetObjectType(bitmap) != OBJ_BITMAP || GetObjectA(bitmap, sizeof bm, &bm) != sizeof bm)
        return std::nullopt;
    return BitmapFacts{int32_t(bm.bmWidth), int32_t(bm.bmHeight), int32_t(bm.bmWidthBytes),
                       int32_t(bm.bmBitsPixel), bm.bmBits};
}

std::optional<FontFacts> font_facts(HGDIOBJ font) {
    LOGFONTA lf{};
    if (GetObjectType(font) != OBJ_FONT || GetObjectA(font, sizeof lf, &lf) != sizeof lf)
        return std::nullopt;
    return FontFacts{lf.lfFaceName, int32_t(lf.lfHeight), int32_t(lf.lfWeight),
                     int32_t(lf.lfEscapement), lf.lfQuality};
}

std::vector<RECT> region_rects(HRGN region) {
    // The first call, with no buffer, returns the bytes needed; the second fills a buffer of that
    // size. A failed call returns 0, which the header-size test turns into an empty list.
    const DWORD size = GetRegionData(region, 0, nullptr);
    if (size < sizeof(RGNDATAHEADER)) return {};
    std::vector<std::byte> data(size);
    auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
    if (GetRegionData(region, size, rgn) != size) return {};
    const auto* first = reinterpret_cast<const RECT*>(rgn->Buffer);
    return std::vector<RECT>(first, first + rgn->rdh.nCount);
}

std::optional<size_t> live_objects() {
    // A count of 0 is judged by the last error, so that is cleared first; a stale
    // ERROR_CALL_NOT_IMPLEMENTED would otherwise turn a real 0 into no answer.
    SetLastError(0);
    const DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (count == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) return std::nullopt;
    return count;
}

bool our_layer() { return false; }

}  // namespace win32::testing
