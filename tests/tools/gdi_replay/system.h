#pragma once
// What only the system's GDI offers: the state and font details the recorder logs, which our
// layer does not keep, and private font files. Recording on Linux fails in the first of these.
#include <cstdint>
#include <string>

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
// Whether the system's trace of the curve of a w x h ellipse (a figure's, or a RoundRect's
// corner) stops short of its tips. The system fills the rows it never reached from whatever its
// buffer held before, which depends on the process's history: what a replay gets there is luck.
bool curve_leaves_rows_to_chance(int64_t w, int64_t h);

}  // namespace replay::system
