#pragma once
// A memory DC for the text tests with the questions they ask of its pixels: where the ink is,
// which colours appear, and what a row or column holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "platform/win32/win32.h"
#include "tests/win32/memory_dc.h"

namespace win32::testing {

constexpr uint8_t kBackground = 0x40;
constexpr COLORREF kBackgroundColour = RGB(kBackground, kBackground, kBackground);

struct TextCanvas : MemoryDC {
    explicit TextCanvas(int32_t w = 200, int32_t h = 100) : MemoryDC(w, -h) { fill(kBackground); }

    COLORREF at(int32_t x, int32_t y) const {
        const uint8_t* p = bits + ptrdiff_t(y) * row_bytes + 3 * ptrdiff_t(x);
        return RGB(p[2], p[1], p[0]);
    }
    // The box (right and bottom excluded) of every pixel that is not the background; empty
    // (all zero) when nothing was drawn.
    RECT ink() const {
        RECT r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (at(x, y) != kBackgroundColour) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r.left > r.right ? RECT{0, 0, 0, 0} : r;
    }
    int32_t count(COLORREF c) const {
        int32_t n = 0;
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < width; ++x) n += at(x, y) == c;
        return n;
    }
    std::set<COLORREF> colours() const {
        std::set<COLORREF> s;
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < width; ++x) s.insert(at(x, y));
        return s;
    }
    // The picture as one string of 'x' (ink) and '.' (background), row by row.
    std::string mask() const {
        std::string s;
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t x = 0; x < width; ++x) s += at(x, y) == kBackgroundColour ? '.' : 'x';
        return s;
    }
    // Every byte, row padding included, still the background?
    bool padding_intact() const {
        for (int32_t y = 0; y < rows; ++y)
            for (int32_t i = width * 3; i < row_bytes; ++i)
                if (bits[ptrdiff_t(y) * row_bytes + i] != kBackground) return false;
        return true;
    }

    SIZE extent(const std::string& s) const {
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, s.data(), int32_t(s.size()), &size);
        return size;
    }
    TEXTMETRICA metrics() const {
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        return tm;
    }
    // Selects a new font and deletes the one it displaces.
    void use_font(HFONT f) { DeleteObject(SelectObject(dc, f)); }
    void text(int32_t x, int32_t y, const std::string& s, UINT options = 0,
              const RECT* rect = nullptr) {
        ExtTextOutA(dc, x, y, options, rect, s.data(), UINT(s.size()), nullptr);
    }
};

// A rectangle as "(left,top,right,bottom)", for comparisons that print well.
inline std::string box(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

inline HFONT make_font(int32_t height, const char* face, DWORD quality = DEFAULT_QUALITY,
                       int32_t weight = 0, int32_t escapement = 0, DWORD italic = 0,
                       DWORD underline = 0, DWORD strikeout = 0, int32_t width = 0) {
    return CreateFontA(height, width, escapement, escapement, weight, italic, underline,
                       strikeout, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality,
                       DEFAULT_PITCH, face);
}

inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);

// In OPAQUE mode with the text in the background colour, the painted pixels are exactly the
// cell box: extent by cell height.
inline void paint_cells(TextCanvas& c) {
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, kRed);
    SetTextColor(c.dc, kRed);
}

// The picture of `s` drawn at (x, y) in white, in font `f` (null: the initial font).
inline std::unique_ptr<TextCanvas> drawn(const std::string& s, HFONT f = nullptr, int32_t x = 4,
                                         int32_t y = 4, int32_t w = 200, int32_t h = 60) {
    auto c = std::make_unique<TextCanvas>(w, h);
    if (f) c->use_font(f);
    SetBkMode(c->dc, TRANSPARENT);
    SetTextColor(c->dc, kWhite);
    c->text(x, y, s);
    return c;
}

}  // namespace win32::testing
