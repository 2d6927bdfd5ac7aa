#pragma once
// A memory DC holding a fresh DIB section, for the layer's tests.
#include <cstdint>
#include <cstring>

#include "platform/win32/win32.h"

namespace win32::testing {

inline BITMAPINFO dib_info(int32_t width, int32_t height, WORD bpp) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // negative: top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bpp;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A fresh 24 bpp DIB section, selected nowhere.
inline HBITMAP make_bitmap(int32_t w, int32_t h) {
    const BITMAPINFO info = dib_info(w, h, 24);
    void* bits = nullptr;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// The 1 x 1 bitmap every new memory DC holds (a stock object with no public index).
inline HGDIOBJ initial_bitmap() {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    DeleteDC(dc);
    return bitmap;
}

// `height` as CreateDIBSection takes it: negative for top-down rows.
struct MemoryDC {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    uint8_t* bits = nullptr;
    int32_t width = 0, rows = 0, bpp = 0, row_bytes = 0;

    MemoryDC(int32_t w, int32_t h, WORD bits_per_pixel = 24)
        : width(w), rows(h < 0 ? -h : h), bpp(bits_per_pixel) {
        dc = CreateCompatibleDC(nullptr);
        const BITMAPINFO info = dib_info(w, h, bits_per_pixel);
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint8_t*>(p);
        row_bytes = (bpp * w + 31) / 32 * 4;
        SelectObject(dc, bitmap);
    }
    ~MemoryDC() {
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    size_t size() const { return size_t(row_bytes) * rows; }
    void fill(uint8_t byte) { std::memset(bits, byte, size()); }
};

}  // namespace win32::testing
