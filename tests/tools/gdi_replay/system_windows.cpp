// The recorder's details from the system's GDI.
#include "tests/tools/gdi_replay/replay.h"
#include "tests/tools/gdi_replay/system.h"

namespace replay::system {

// Each text function here reads the device context's current state and returns it as log text in
// the layout the header shows, leaving the context as it was. They share no state and may run in
// any order. The two left_to_chance functions report nothing here, while the Linux ones compute
// rows and pixels.
std::string drawing_modes(HDC dc) {
    return format("ROP2=%d PolyFillMode=%d ArcDirection=%d GraphicsMode=%d MapMode=%d",
                  GetROP2(dc), GetPolyFillMode(dc), GetArcDirection(dc), GetGraphicsMode(dc),
                  GetMapMode(dc));
}

std::string brush_origin(HDC dc) {
    POINT p{};
    GetBrushOrgEx(dc, &p);
    return format("BrushOrg=(%d,%d)", int(p.x), int(p.y));
}

std::string face_line(HDC dc) {
    // Zeroed, so a failed call logs ret=0 and an empty face.
    char face[LF_FACESIZE] = {};
    const int n = GetTextFaceA(dc, LF_FACESIZE, face);
    return format("  font GetTextFaceA ret=%d face=", n) + quoted(face);
}

std::string logfont_line(HDC dc) {
    // The handle is borrowed from the context and must not be deleted here. The stock font check
    // compares handles, so a font created with identical attributes still logs 0.
    const HGDIOBJ f = GetCurrentObject(dc, OBJ_FONT);
    LOGFONTA lf{};
    const int got = GetObjectA(f, sizeof lf, &lf);
    return format("  font current LOGFONT got=%d lfHeight=%d lfWidth=%d lfEscapement=%d "
                  "lfOrientation=%d lfWeight=%d lfItalic=%d lfCharSet=%d lfQuality=%d "
                  "lfPitchAndFamily=0x%02X lfFaceName=",
                  got, int(lf.lfHeight), int(lf.lfWidth), int(lf.lfEscapement),
                  int(lf.lfOrientation), int(lf.lfWeight), lf.lfItalic, lf.lfCharSet,
                  lf.lfQuality, lf.lfPitchAndFamily) +
           quoted(lf.lfFaceName) + format(" is_SYSTEM_FONT=%d", f == GetStockObject(SYSTEM_FONT));
}

std::string char_widths(HDC dc, const std::string& chars) {
    std::string s;
    // Unsigned, because a char above 0x7F could otherwise sign-extend into a huge code.
    for (unsigned char ch : chars) {
        INT w = 0;
        GetCharWidth32A(dc, ch, ch, &w);
        s += format(" '%c'=%d", ch, w);
    }
    return s;
}

// Unix paths reach the system through Wine's drive Z:.
int add_private_font(const std::string& path) {
    std::string p = path;
    // Tested before the slashes are turned: "/tmp/a.ttf" becomes "Z:\tmp\a.ttf", while a relative
    // path gets no drive.
    if (!p.empty() && p[0] == '/') p = "Z:" + p;
    for (char& ch : p) {
        if (ch == '/') ch = '\\';
    }
    return AddFontResourceExA(p.c_str(), FR_PRIVATE, nullptr);
}

// A recording is what the system drew, whatever that was.
int64_t rows_left_to_chance(int64_t, int64_t) { return 0; }
std::vector<std::pair<int32_t, int32_t>> halftone_pixels_left_to_chance(int32_t, int32_t, int32_t,
                                                                        int32_t, const int32_t*) {
    return {};
}

}  // namespace replay::system
