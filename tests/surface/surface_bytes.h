#pragma once
// Whole-surface byte views for tests: every byte of the pixel memory, row padding included.
#include <cstddef>
#include <cstdint>
#include <span>

#include "surface/twin.h"

namespace surface_test {

inline size_t surface_height(const surface::TWin& s) {
    return size_t(s.BitmapInfo.biHeight < 0 ? -int64_t(s.BitmapInfo.biHeight)
                                            : int64_t(s.BitmapInfo.biHeight));
}

inline std::span<uint8_t> surface_bytes(surface::TWin& s) {
    return {s.Bits, size_t(s.RowBytes) * surface_height(s)};
}

// Offset of pixel (x, y) from Bits.
inline ptrdiff_t pixel_offset(const surface::TWin& s, int32_t x, int32_t y) {
    return ptrdiff_t(y) * s.RowBytes + 3 * ptrdiff_t(x);
}

}  // namespace surface_test
