// Pens and brushes.
#include "platform/win32/detail.h"

using namespace win32::detail;

// PS_SOLID (0) to PS_INSIDEFRAME (6) are accepted; the dashed and dotted styles draw solid and
// PS_INSIDEFRAME draws like PS_SOLID, as nothing here draws them otherwise. A width below 1 is a
// 1-pixel pen. Other styles fail.
HPEN CreatePen(int32_t style, int32_t width, COLORREF color) {
    if (style < PS_SOLID || style > 6) return nullptr;
    return add(PenObject{style, width < 1 ? 1 : width, color});
}

// BS_SOLID, BS_NULL and BS_HATCHED with HS_HORIZONTAL to HS_DIAGCROSS; anything else fails.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) return nullptr;
    switch (brush->lbStyle) {
        case BS_SOLID:
        case BS_NULL: return add(BrushObject{brush->lbStyle, brush->lbColor, 0});
        case BS_HATCHED:
            if (brush->lbHatch > uintptr_t(HS_DIAGCROSS)) return nullptr;
            return add(BrushObject{BS_HATCHED, brush->lbColor, int32_t(brush->lbHatch)});
        default: return nullptr;
    }
}
