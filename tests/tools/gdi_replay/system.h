#pragma once
// What only the system's GDI offers: the state and font details the recorder logs, which our
// layer does not keep, and private font files. Recording on Linux fails in the first of these.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/win32.h"

namespace replay::system {

// "ROP2=13 PolyFillMode=1 ArcDirection=1 GraphicsMode=1 MapMode=1"
std::string drawing_modes(HDC dc);
// "BrushOrg=(0,0)"
std::string brush_origin(HDC dc);
// "  font GetTextFaceA ret=6 face="System""
std::string face_line(HDC dc);
// "  font current LOGFONT got=60 lfHeight=16 ... is_SYSTEM_FONT=1"
std::string logfont_line(HDC dc);
// " 'r'=5 '0'=8 ...": each character's advance width.
std::string char_widths(HDC dc, const std::string& chars);
// Makes the faces of a TrueType file available to this process; returns how many (0: failed).
int add_private_font(const std::string& path);
// How many rows at each end of a w x h ellipse (a figure's, or a RoundRect's corner) the
// system's trace of its curve never reaches, stopping short of its tips. The system fills those
// rows from whatever its buffer held before, across the whole target at times, which depends on
// the process's history: what a replay gets there is luck.
int64_t rows_left_to_chance(int64_t w, int64_t h);
// The pixels (x, y) of a `width` x `height` target where a HALFTONE StretchBlt from a
// `source_w` x `source_h` bitmap, with different extents, samples past the part of the source
// it reads: the system reads the memory beyond that part, whatever it holds.
std::vector<std::pair<int32_t, int32_t>> halftone_pixels_left_to_chance(
    int32_t width, int32_t height, int32_t source_w, int32_t source_h, const int32_t blit[8]);

}  // namespace replay::system
