// Our layer keeps none of the recorder-only details: a replay compares only what it has, and a
// recording must come from the system's GDI.
#include <fstream>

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

}  // namespace replay::system
