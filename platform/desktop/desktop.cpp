/*
 * Cuts rectangles to an area starting at the origin and holds the process-wide desktop pointer,
 * null until set_desktop() is called.
 */
#include "platform/desktop/desktop.h"

#include <algorithm>

namespace desktop {

namespace {
Desktop* g_current = nullptr;
}

Rect clip(Rect r, int32_t w, int32_t h) {
    const int64_t x0 = std::max<int64_t>(r.x, 0);
    const int64_t y0 = std::max<int64_t>(r.y, 0);
    // The sum is widened first, as x 2147483647 plus w 10 overflows int32_t.
    const int64_t x1 = std::min<int64_t>(int64_t{r.x} + std::max(r.w, 0), w);
    const int64_t y1 = std::min<int64_t>(int64_t{r.y} + std::max(r.h, 0), h);
    if (x1 <= x0 || y1 <= y0) return Rect{};
    return Rect{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
}

Desktop* current_desktop() { return g_current; }

void set_desktop(Desktop* desktop) { g_current = desktop; }

}  // namespace desktop
