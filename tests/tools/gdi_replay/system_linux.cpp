// Our layer keeps none of the recorder-only details: a replay compares only what it has, and a
// recording must come from the system's GDI.
#include <fstream>

#include "platform/win32/blit.h"
#include "platform/win32/raster.h"
#include "tests/tools/gdi_replay/replay.h"
#include "tests/tools/gdi_replay/system.h"

namespace replay::system {
namespace {

[[noreturn]] void record_only(const char* what) {
    throw Failure(std::string(what) + ": only a recording from the system's GDI logs this");
}

}  // namespace

std::string drawing_modes(HDC) { record_only("state"); }
std::string brush_origin(HDC) { record_only("state"); }
std::string face_line(HDC) { record_only("GetTextFaceA"); }
std::string logfont_line(HDC) { record_only("LOGFONT"); }
std::string char_widths(HDC, const std::string&) { record_only("charwidths"); }

// Our layer finds the file's face by its family name through fontconfig: the file only has to be
// there.
int add_private_font(const std::string& path) { return std::ifstream(path) ? 1 : 0; }

// The trace reaches rows from the middle outwards: the rows it misses are the outermost ones.
int64_t rows_left_to_chance(int64_t w, int64_t h) {
    if (w < 3 || h < 3) return 0;
    const uint64_t p = uint64_t(w - 1), q = uint64_t(h - 1);
    int64_t rows = 0;
    while (2 * rows < h && win32::detail::ellipse_extent(p, q, q - 2 * uint64_t(rows)) ==
                               win32::detail::kNoRow) {
        ++rows;
    }
    return rows;
}

// Each axis as the layer plans it: a pixel is left to chance when its column or its row is.
std::vector<std::pair<int32_t, int32_t>> halftone_pixels_left_to_chance(
    int32_t width, int32_t height, int32_t source_w, int32_t source_h, const int32_t blit[8]) {
    const win32::detail::HalftoneAxis cols =
        win32::detail::halftone_axis(blit[0], blit[2], blit[4], blit[6], width, source_w);
    const win32::detail::HalftoneAxis rows =
        win32::detail::halftone_axis(blit[1], blit[3], blit[5], blit[7], height, source_h);
    std::vector<std::pair<int32_t, int32_t>> pixels;
    for (const int32_t x : cols.past) {
        for (int32_t y = rows.first; y < rows.first + rows.count; ++y) pixels.emplace_back(x, y);
    }
    for (const int32_t y : rows.past) {
        for (int32_t x = cols.first; x < cols.first + cols.count; ++x) pixels.emplace_back(x, y);
    }
    return pixels;
}

}  // namespace replay::system
