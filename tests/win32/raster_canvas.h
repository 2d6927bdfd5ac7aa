#pragma once
// A canary-filled memory DC for the figure tests, with helpers to pick a pen and a brush and to
// read back which pixels took a colour; and seeded numbers for figures nobody recorded.
#include <set>
#include <utility>

#include "platform/win32/win32.h"
#include "tests/win32/memory_dc.h"

namespace win32::testing {

constexpr uint8_t kRasterCanary = 0x40;
constexpr COLORREF kPen = RGB(255, 0, 0);
constexpr COLORREF kFill = RGB(0, 255, 0);

using Pixels = std::set<std::pair<int32_t, int32_t>>;

struct Canvas : MemoryDC {
    explicit Canvas(int32_t w, int32_t h, WORD bpp = 24) : MemoryDC(w, -h, bpp) {
        fill(kRasterCanary);
        SetBkMode(dc, TRANSPARENT);
    }
    // PS_NULL for width 0.
    void pen(int32_t width, COLORREF color = kPen) {
        DeleteObject(SelectObject(
            dc, width == 0 ? CreatePen(PS_NULL, 1, 0) : CreatePen(PS_SOLID, width, color)));
    }
    void brush(UINT style, COLORREF color = kFill, uintptr_t hatch = 0) {
        const LOGBRUSH lb{style, color, hatch};
        DeleteObject(SelectObject(dc, CreateBrushIndirect(&lb)));
    }
    ~Canvas() {
        DeleteObject(SelectObject(dc, GetStockObject(BLACK_PEN)));
        DeleteObject(SelectObject(dc, GetStockObject(WHITE_BRUSH)));
    }
    Pixels with(COLORREF c) const {
        Pixels s;
        for (int32_t y = 0; y < rows; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (GetPixel(dc, x, y) == c) s.insert({x, y});
            }
        }
        return s;
    }
    // Every byte of the row padding still holds the canary.
    bool padding_intact() const {
        const int32_t used = width * bpp / 8;
        for (int32_t y = 0; y < rows; ++y) {
            for (int32_t i = used; i < row_bytes; ++i) {
                if (bits[size_t(y) * row_bytes + i] != kRasterCanary) return false;
            }
        }
        return true;
    }
};

// The same numbers from the same seed on every system and compiler.
class SeededRange {
public:
    explicit SeededRange(uint32_t seed) : m_seed(seed) {}
    int32_t operator()(int32_t lo, int32_t hi) {
        m_seed = m_seed * 1664525u + 1013904223u;
        return lo + int32_t((m_seed >> 8) % uint32_t(hi - lo + 1));
    }

private:
    uint32_t m_seed;
};

}  // namespace win32::testing
