// TWin's life cycle, its pixel probe and Present.
//
// A surface whose DIB section could not be made (Width or Height below 1, a size the layer
// refuses, a GDI failure) keeps a null Bits. It is still a valid object: every byte-level
// operation and probe on it does nothing and returns 0, Present draws nothing, and Destroy
// releases whatever was made.
#include "surface/twin.h"

#include <algorithm>
#include <cstdint>

namespace surface {

TWin::TWin(int32_t Width, int32_t Height) {
    MemDC = CreateCompatibleDC(nullptr);

    BitmapInfo.biSize = sizeof(BITMAPINFOHEADER);
    BitmapInfo.biWidth = Width;
    // Negative height: rows run top-down. Negated in unsigned arithmetic so that no Height
    // overflows; a height the layer cannot hold fails in CreateDIBSection below.
    BitmapInfo.biHeight = int32_t(0u - uint32_t(Height));
    BitmapInfo.biPlanes = 1;
    BitmapInfo.biBitCount = 24;
    BitmapInfo.biCompression = BI_RGB;

    // The pixel bytes of a row rounded up to a multiple of 4, as GDI lays the rows out. Logical
    // shifts on the 32-bit pattern, as unsigned arithmetic, so no Width overflows.
    RowBytes = int32_t(((uint32_t(BitmapInfo.biBitCount) * uint32_t(Width) + 31u) >> 5) << 2);

    // A BITMAPINFO without a colour table: 24 bits per pixel need none. A Height below 1 would
    // make biHeight 0 or positive, which GDI would take for an empty or a bottom-up picture, so
    // no DIB section is asked for unless both sizes are at least 1.
    if (Width >= 1 && Height >= 1) {
        BITMAPINFO info{};
        info.bmiHeader = BitmapInfo;
        void* bits = nullptr;
        Bitmap = CreateDIBSection(MemDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        Bits = Bitmap ? static_cast<uint8_t*>(bits) : nullptr;
    }

    // The memory DC's initial 1x1 bitmap is a stock object: dropping it leaks nothing.
    SelectObject(MemDC, Bitmap);
}

// Pens, brushes and fonts that DrawShape and WriteText leave selected in MemDC belong to the
// surface. Putting the stock objects back hands them out so that they can be deleted with the
// surface; deleting a stock object that comes out does nothing. Then the DC goes, with the DIB
// section still selected, and the DIB section after it.
TWin::~TWin() {
    DeleteObject(SelectObject(MemDC, GetStockObject(BLACK_PEN)));
    DeleteObject(SelectObject(MemDC, GetStockObject(WHITE_BRUSH)));
    DeleteObject(SelectObject(MemDC, GetStockObject(SYSTEM_FONT)));
    DeleteDC(MemDC);
    DeleteObject(Bitmap);
}

// A point outside the surface (or any point of a surface without pixels) reads 0 and clears
// ProbeAddr, so that the green and red probes after it read 0 too and nothing is left pointing
// outside the pixels.
int32_t TWin::ProbePixel(int32_t X, int32_t Y) {
    if (!contains(X, Y)) {
        ProbeAddr = nullptr;
        return 0;
    }
    ProbeAddr = pixel_address(X, Y);
    return ProbeAddr[0];
}

// Before any probe, or after one outside the surface, there is no pixel to read: 0.
int32_t TWin::ProbedGreen() {
    return ProbeAddr ? ProbeAddr[1] : 0;
}

int32_t TWin::ProbedRed() {
    return ProbeAddr ? ProbeAddr[2] : 0;
}

void TWin::Present(HDC DC, int32_t Mode, int32_t X, int32_t Y, int32_t W, int32_t H, int32_t AreaW,
                   int32_t AreaH) {
    // Without pixels there is nothing to copy; the tile loop also needs a size of at least 1.
    if (Bits == nullptr) {
        return;
    }
    const int32_t width = BitmapInfo.biWidth;
    const int32_t height = surface_height();
    switch (Mode) {
        case 0:
            BitBlt(DC, X, Y, width, height, MemDC, 0, 0, SRCCOPY);
            break;
        case 1: {
            // Each value halved on its own as an unsigned 32-bit pattern, then the halves
            // subtracted: both halves lie in 0..2^31-1, so the difference cannot overflow.
            const auto half = [](int32_t v) { return int32_t(uint32_t(v) >> 1); };
            BitBlt(DC, half(AreaW) - half(width), half(AreaH) - half(height), width, height, MemDC,
                   0, 0, SRCCOPY);
            break;
        }
        case 2:
            StretchBlt(DC, 0, 0, AreaW, AreaH, MemDC, 0, 0, width, height, SRCCOPY);
            break;
        case 3:
            StretchBlt(DC, X, Y, W, H, MemDC, 0, 0, width, height, SRCCOPY);
            break;
        case 4: {
            // Rows of tiles top to bottom, each row left to right. 64-bit positions: the step
            // past the last tile may leave the int32 range. Tiles that begin past the target's
            // right or bottom edge cannot change a pixel, so the loops stop at that edge: a huge
            // area over a small surface then costs what the target holds, not hours.
            RECT clip;
            if (GetClipBox(DC, &clip) == ERROR) break;
            const int64_t area_w = std::min<int64_t>(AreaW, clip.right);
            const int64_t area_h = std::min<int64_t>(AreaH, clip.bottom);
            for (int64_t y = 0; y < area_h; y += height) {
                for (int64_t x = 0; x < area_w; x += width) {
                    BitBlt(DC, int32_t(x), int32_t(y), width, height, MemDC, 0, 0, SRCCOPY);
                }
            }
            break;
        }
        case 5:
            BitBlt(DC, X, Y, W, H, MemDC, 0, 0, SRCCOPY);
            break;
        default:
            break;
    }
}

}  // namespace surface
