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

// The trace reaches rows from the middle outwards, so it misses some only if it misses the tip.
bool curve_leaves_rows_to_chance(int64_t w, int64_t h) {
    if (w < 3 || h < 3) return false;
    return win32::detail::ellipse_extent(uint64_t(w - 1), uint64_t(h - 1), uint64_t(h - 1)) ==
           win32::detail::kNoRow;
}

}  // namespace replay::system
