// DIB sections and single-pixel access.
#include <new>

#include "platform/win32/detail.h"

using namespace win32::detail;

// Only the hdc's validity matters for DIB_RGB_COLORS; file-mapping sections are not supported.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
    if (bits) *bits = nullptr;
    if (hdc && !dc(hdc)) return nullptr;
    (void)offset;  // only meaningful with a section
    if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB) {
        return nullptr;
    }
    if (h.biBitCount != 24 && h.biBitCount != 32) return nullptr;
    const int64_t width = h.biWidth;
    const int64_t height = h.biHeight < 0 ? -int64_t{h.biHeight} : int64_t{h.biHeight};
    if (width <= 0 || height == 0) return nullptr;
    // width < 2^31 and bpp <= 32 keep these products far inside 64 bits.
    const int64_t row_bytes = (h.biBitCount * width + 31) / 32 * 4;
    if (row_bytes > int64_t(kMaxPixelBytes) / height) return nullptr;
    const size_t size = size_t(row_bytes * height);

    BitmapObject b;
    b.width = int32_t(width);
    b.height = int32_t(height);
    b.bits_per_pixel = h.biBitCount;
    b.top_down = h.biHeight < 0;
    b.row_bytes = int32_t(row_bytes);
    b.storage.reset(new (std::nothrow) uint8_t[size]());
    if (!b.storage) return nullptr;
    b.bits = b.storage.get();
    uint8_t* memory = b.bits;
    HBITMAP handle = add(std::move(b));
    if (bits) *bits = memory;
    return handle;
}

COLORREF GetPixel(HDC hdc, int32_t x, int32_t y) {
    PixelView v;
    if (!target(hdc, v) || x < 0 || y < 0 || x >= v.width || y >= v.height) return CLR_INVALID;
    return v.get(x, y);
}

COLORREF SetPixel(HDC hdc, int32_t x, int32_t y, COLORREF color) {
    PixelView v;
    if (!target(hdc, v) || x < 0 || y < 0 || x >= v.width || y >= v.height) return CLR_INVALID;
    const COLORREF c = color & 0xFFFFFF;
    v.set(x, y, c);
    drawn(hdc, RECT{x, y, x + 1, y + 1});
    return c;
}

// Drawing is never batched here, so there is nothing to flush.
BOOL GdiFlush() { return TRUE; }
