/*
 * Lets a test change single arguments of a text call, run it on a bitmap filled with one known
 * byte, and inspect what came out. A test builds a Surface, edits an Args, hands both to write,
 * then reads back raw bytes, the set of colours or the DC's current position. The readers look at
 * the live bitmap and DC, so they see whatever earlier calls on that Surface left there.
 */
#pragma once
// A WriteText call with every argument named, defaulting to the overlay's readout, and a
// background-filled surface to draw it on.
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "surface/twin.h"
#include "tests/surface/surface_bytes.h"

namespace surface_test {

using surface::TWin;

constexpr uint8_t kBackground = 0x40;

// Every argument of a call but the text, defaulting to the overlay's readout.
struct Args {
    int32_t Effect = 4, Depth = 1, X = 30, Y = 130, Left = -1, Top = -1, Right = -1, Bottom = -1;
    int32_t R1 = 0, G1 = 64, B1 = 0, R2 = 0, G2 = 0, B2 = 0;
    int32_t Align = -1, CharExtra = -1, FontStyle = -1, FontWidth = 0, FontHeight = 0;
    float Angle = 0.0f;
    int32_t Weight = 0;
    std::string FaceName;
};

inline int32_t write(TWin& w, const std::string& text, const Args& a) {
    return w.WriteText(text, a.Effect, a.Depth, a.X, a.Y, a.Left, a.Top, a.Right, a.Bottom, a.R1,
                       a.G1, a.B1, a.R2, a.G2, a.B2, a.Align, a.CharExtra, a.FontStyle,
                       a.FontWidth, a.FontHeight, a.Angle, a.Weight, a.FaceName);
}

struct Surface {
    TWin w;
    explicit Surface(int32_t width = 150, int32_t height = 150) : w(width, height) {
        auto bytes = surface_bytes(w);
        std::memset(bytes.data(), kBackground, bytes.size());
    }
    std::vector<uint8_t> bytes() {
        auto b = surface_bytes(w);
        return {b.begin(), b.end()};
    }
    std::set<COLORREF> colours() {
        std::set<COLORREF> s;
        // A negative biHeight marks a top-down DIB, so negating it gives the number of rows.
        const int32_t width = w.BitmapInfo.biWidth, height = -w.BitmapInfo.biHeight;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                // Pixels lie in memory as blue, green, red; RGB takes red first, hence the
                // reversed indices.
                const uint8_t* p = w.Bits + ptrdiff_t(y) * w.RowBytes + 3 * x;
                s.insert(RGB(p[2], p[1], p[0]));
            }
        return s;
    }
    POINT position() {
        POINT p{};
        GetCurrentPositionEx(w.MemDC, &p);
        return p;
    }
};

}  // namespace surface_test
