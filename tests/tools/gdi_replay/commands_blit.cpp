// Blit commands of the reference cases, with the DC state and direct-write commands they use.
#include <algorithm>

#include "tests/tools/gdi_replay/replay.h"
#include "tests/tools/gdi_replay/system.h"

namespace replay {
namespace {

// The inverse of 37 modulo 256 (37 * 173 = 25 * 256 + 1): it turns a source pixel's red (37x)
// or green (37y) back into x or y.
constexpr uint8_t kInverse37 = 173;

// Commas without spaces, and an empty list gives an empty string, so {0, 0, 1, -1} is logged as
// "0,0,1,-1".
std::string join(const std::vector<int32_t>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s;
}

// Which source column and row each destination column and row of the area shows, read back from
// the source's pixel pattern (blue 0x99 marks a written pixel). -1: nothing was written there.
struct Map {
    // Indexed by the offset from dx or dy, not by picture coordinates. A value is a source
    // coordinate modulo 256, since it is recovered from one byte: source column 256 reads back as
    // 0.
    std::vector<int32_t> cols, rows;
    // Pixel counts over the whole area, 64 bits wide because the product of two 32-bit sizes may
    // not fit in 32. A written pixel is inconsistent when it disagrees with the value kept for its
    // column or its row.
    int64_t inconsistent = 0, unwritten = 0;
};

// Works in two passes: the first keeps, for each column, its topmost written pixel and, for each
// row, its leftmost; the second holds the area's pixels against those. The sizes must not be
// negative, because they become vector lengths through size_t; both callers check this first.
Map derive_map(const Context& c, int32_t dx, int32_t dy, int32_t dw, int32_t dh) {
    Map m;
    m.cols.assign(size_t(dw), -1);
    m.rows.assign(size_t(dh), -1);
    // Null stands both for a place outside the picture and for a pixel without the blue mark, so
    // an area may hang over the edge and its outer part counts as unwritten.
    auto pixel = [&](int32_t x, int32_t y) -> const uint8_t* {
        if (x < 0 || y < 0 || x >= c.width || y >= c.height) return nullptr;
        const uint8_t* p = c.row(y) + ptrdiff_t{x} * 3;
        return p[0] == 0x99 ? p : nullptr;
    };
    for (int32_t j = 0; j < dh; ++j) {
        for (int32_t i = 0; i < dw; ++i) {
            const uint8_t* p = pixel(dx + i, dy + j);
            if (!p) continue;
            // The cast drops all but the low byte, which is the reduction modulo 256. Source
            // column 10 has red 370 mod 256 = 114, and 114 * 173 = 19722 = 77 * 256 + 10 gives 10
            // back. A found value is never negative, so the test for < 0 keeps the first one.
            if (m.cols[size_t(i)] < 0) m.cols[size_t(i)] = uint8_t(p[2] * kInverse37);
            if (m.rows[size_t(j)] < 0) m.rows[size_t(j)] = uint8_t(p[1] * kInverse37);
        }
    }
    for (int32_t j = 0; j < dh; ++j) {
        for (int32_t i = 0; i < dw; ++i) {
            const uint8_t* p = pixel(dx + i, dy + j);
            if (!p) {
                // A pixel that passes this test has set its column and row in the first pass if
                // nothing before it did, so the comparison below never meets a -1.
                ++m.unwritten;
            } else if (uint8_t(p[2] * kInverse37) != m.cols[size_t(i)] ||
                       uint8_t(p[1] * kInverse37) != m.rows[size_t(j)]) {
                ++m.inconsistent;
            }
        }
    }
    return m;
}

// Stops the case with a clear message when a blit comes before the command that makes its source.
HDC source_of(Context& c) {
    if (!c.source) throw Failure("blit before any src");
    return c.source;
}

std::string colour(COLORREF c) { return format("0x%06X", unsigned(c)); }

// The logged formula is the one derive_map inverts; a change to the pattern has to be matched by
// kInverse37 and the 0x99 test there.
void src(Context& c, const Args& a) {
    need(a, 2, "src");
    const int32_t w = int_arg(a, 0), h = int_arg(a, 1);
    c.make_source(w, h);
    c.log(format("source DC %dx%d: pixel(x,y) = R 37*x mod 256, G 37*y mod 256, B 0x99", w, h));
}

// Numbers 0 to 3 are the destination's x, y, width and height, 4 to 7 the source's, and 8 is the
// raster operation, whose 32 bits the cast to DWORD leaves as they are.
void stretch_blt(Context& c, const Args& a) {
    need(a, 9, "StretchBlt");
    int32_t v[9];
    for (size_t i = 0; i < 9; ++i) v[i] = int_arg(a, i);
    const BOOL ok = StretchBlt(c.dc, v[0], v[1], v[2], v[3], source_of(c), v[4], v[5], v[6], v[7],
                               DWORD(v[8]));
    // Equal sizes mean no scaling, so nothing is noted for them. The comparison is signed: a
    // mirrored copy with widths 20 and -20 counts as different. Pixels are added to those of
    // earlier calls, and a failed call adds none.
    if (ok && GetStretchBltMode(c.dc) == HALFTONE && (v[2] != v[6] || v[3] != v[7])) {
        for (const auto& pixel : system::halftone_pixels_left_to_chance(
                 c.width, c.height, c.source_width, c.source_height, v)) {
            c.pixels_left_to_chance.insert(pixel);
        }
    }
    c.log(format("StretchBlt(dst %d,%d,%d,%d, src %d,%d,%d,%d, rop 0x%08X) -> %d "
                    "(StretchBltMode=%d)",
                    v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], unsigned(v[8]), ok,
                    GetStretchBltMode(c.dc)));
}

// Takes seven numbers to StretchBlt's nine, because the source has the destination's width and
// height.
void bit_blt(Context& c, const Args& a) {
    need(a, 7, "BitBlt");
    int32_t v[7];
    for (size_t i = 0; i < 7; ++i) v[i] = int_arg(a, i);
    const BOOL ok = BitBlt(c.dc, v[0], v[1], v[2], v[3], source_of(c), v[4], v[5], DWORD(v[6]));
    c.log(format("BitBlt(dst %d,%d,%d,%d, src %d,%d, rop 0x%08X) -> %d", v[0], v[1], v[2],
                    v[3], v[4], v[5], unsigned(v[6]), ok));
}

void map(Context& c, const Args& a) {
    need(a, 4, "map");
    const int32_t dx = int_arg(a, 0), dy = int_arg(a, 1), dw = int_arg(a, 2), dh = int_arg(a, 3);
    // derive_map would turn a negative size into a huge vector length. Zero is allowed and logs
    // empty lists.
    if (dw < 0 || dh < 0) throw Failure("map: negative size");
    const Map m = derive_map(c, dx, dy, dw, dh);
    c.log(format("map(%d,%d,%d,%d) inconsistent_pixels=%lld unwritten=%lld", dx, dy, dw, dh,
                    static_cast<long long>(m.inconsistent), static_cast<long long>(m.unwritten)));
    c.log("  cols=" + join(m.cols));
    c.log("  rows=" + join(m.rows));
}

// The picture left behind is the last size's.
void stretch_sweep(Context& c, const Args& a) {
    need(a, 4, "stretchsweep");
    const int32_t from = int_arg(a, 0), to = int_arg(a, 1), dw = int_arg(a, 2), dh = int_arg(a, 3);
    if (dw < 0 || dh < 0) throw Failure("stretchsweep: negative size");
    // Both ends are included, and a `from` above `to` logs nothing.
    for (int32_t s = from; s <= to; ++s) {
        // Without this, pixels of the previous size would still carry the blue mark and count as
        // written by this one.
        c.clear();
        // Replaces the case's source, so a blit after the sweep reads from the last size's square.
        c.make_source(s, s);
        // Scales with whatever stretch mode the DC holds, so a `stretchmode` command before the
        // sweep decides how columns and rows are chosen.
        const BOOL ok = StretchBlt(c.dc, 0, 0, dw, dh, c.source, 0, 0, s, s, SRCCOPY);
        const Map m = derive_map(c, 0, 0, dw, dh);
        c.log(format("sweep S=%d ok=%d inconsistent_pixels=%lld unwritten=%lld cols=%s", s, ok,
                        static_cast<long long>(m.inconsistent),
                        static_cast<long long>(m.unwritten), join(m.cols).c_str()));
        c.log(format("sweep S=%d rows=%s", s, join(m.rows).c_str()));
    }
}

void stretch_mode(Context& c, const Args& a) {
    need(a, 1, "stretchmode");
    const int32_t mode = int_arg(a, 0);
    // The call runs while the line is being built; its result is the mode that was set before.
    c.log(format("SetStretchBltMode(%d) -> %d", mode, SetStretchBltMode(c.dc, mode)));
}

// Inclusive corners, clipped to the picture; bytes blue, green, red as a COLORREF holds them.
void fill(Context& c, const Args& a) {
    need(a, 5, "fill");
    const int32_t x0 = int_arg(a, 0), y0 = int_arg(a, 1), x1 = int_arg(a, 2), y1 = int_arg(a, 3);
    const COLORREF col = COLORREF(int_arg(a, 4));
    // Clipping the loop bounds keeps the writes inside the picture: x from -5 to 3 writes columns
    // 0 to 3. Corners given in reverse order write nothing.
    for (int32_t y = std::max(y0, 0); y <= std::min(y1, c.height - 1); ++y) {
        for (int32_t x = std::max(x0, 0); x <= std::min(x1, c.width - 1); ++x) {
            uint8_t* p = c.row(y) + ptrdiff_t{x} * 3;
            p[0] = GetBValue(col);
            p[1] = GetGValue(col);
            p[2] = GetRValue(col);
        }
    }
    c.log(format("fill(%d,%d,%d,%d,%s) by direct byte writes", x0, y0, x1, y1,
                    colour(col).c_str()));
}

// GDI may hold drawing calls back in a batch, so a case can flush them before a command that
// touches the picture's bytes directly, such as `fill` or `map`.
void gdi_flush(Context& c, const Args& a) {
    need(a, 0, "gdiflush");
    c.log(format("GdiFlush() -> %d", GdiFlush()));
}

// Only the parts of the recorded state this layer has are compared.
void state(Context& c, const Args& a) {
    need(a, 0, "state");
    POINT p{};
    GetCurrentPositionEx(c.dc, &p);
    const std::vector<std::string> head = {
        format("BkMode=%d", GetBkMode(c.dc)), "BkColor=" + colour(GetBkColor(c.dc)),
        "TextColor=" + colour(GetTextColor(c.dc)), format("TextAlign=%u", GetTextAlign(c.dc)),
        format("CharExtra=%d", GetTextCharacterExtra(c.dc)),
        format("StretchBltMode=%d", GetStretchBltMode(c.dc))};
    const std::string position = format("cp=(%d,%d)", int(p.x), int(p.y));
    // These compare handles, not attributes: a black pen of width 1 made by CreatePen still logs
    // 0.
    const std::vector<std::string> stock = {
        format("pen_is_BLACK_PEN=%d", GetCurrentObject(c.dc, OBJ_PEN) == GetStockObject(BLACK_PEN)),
        format("brush_is_WHITE_BRUSH=%d",
               GetCurrentObject(c.dc, OBJ_BRUSH) == GetStockObject(WHITE_BRUSH)),
        format("font_is_SYSTEM_FONT=%d",
               GetCurrentObject(c.dc, OBJ_FONT) == GetStockObject(SYSTEM_FONT))};
    std::vector<std::string> tokens = head;
    tokens.push_back(position);
    tokens.insert(tokens.end(), stock.begin(), stock.end());
    // The tokens are what gets compared. The full line also has the drawing modes and the brush
    // origin, set in between in the recorder's order, and these are left out of the tokens.
    c.log_partly("state:", tokens, [&] {
        std::string line = "state:";
        for (const std::string& t : head) line += " " + t;
        line += " " + system::drawing_modes(c.dc) + " " + position + " " +
                system::brush_origin(c.dc);
        for (const std::string& t : stock) line += " " + t;
        return line;
    });
}

void bk_mode(Context& c, const Args& a) {
    need(a, 1, "bkmode");
    const int32_t m = int_arg(a, 0);
    c.log(format("SetBkMode(%d) -> %d", m, SetBkMode(c.dc, m)));
}

// Logs the colour that was replaced after the arrow, as `textcolor` does. Both print a COLORREF as
// a number, blue in the high byte, so pure red appears as 0x0000FF.
void bk_color(Context& c, const Args& a) {
    need(a, 1, "bkcolor");
    const COLORREF col = COLORREF(int_arg(a, 0));
    c.log("SetBkColor(" + colour(col) + ") -> " + colour(SetBkColor(c.dc, col)));
}

void text_color(Context& c, const Args& a) {
    need(a, 1, "textcolor");
    const COLORREF col = COLORREF(int_arg(a, 0));
    c.log("SetTextColor(" + colour(col) + ") -> " + colour(SetTextColor(c.dc, col)));
}

void char_extra(Context& c, const Args& a) {
    need(a, 1, "charextra");
    const int32_t e = int_arg(a, 0);
    c.log(format("SetTextCharacterExtra(%d) -> %d", e, SetTextCharacterExtra(c.dc, e)));
}

void text_align(Context& c, const Args& a) {
    need(a, 1, "textalign");
    const UINT t = UINT(int_arg(a, 0));
    c.log(format("SetTextAlign(%u) -> %u", t, SetTextAlign(c.dc, t)));
}

void move_to(Context& c, const Args& a) {
    need(a, 2, "moveto");
    const int32_t x = int_arg(a, 0), y = int_arg(a, 1);
    POINT prev{};
    // Has to be read before the move clears it: it describes the position that comes back in
    // `prev`, not the new one.
    const bool prev_from_font = c.position_from_font;
    const BOOL ok = MoveToEx(c.dc, x, y, &prev);
    // The new position comes from the case's own numbers, so later commands can compare it whole
    // again.
    c.position_from_font = false;
    const std::string line = format("MoveToEx(%d,%d) -> %d prev=(%d,%d)", x, y, ok, int(prev.x), int(prev.y));
    // When text drawn in another font had moved the old position, the tokens hold the call and its
    // result but leave `prev` out.
    if (prev_from_font)
        c.log_partly("MoveToEx", {format("MoveToEx(%d,%d) -> %d", x, y, ok)}, [&] { return line; });
    else
        c.log(line);
}

void get_cp(Context& c, const Args& a) {
    need(a, 0, "getcp");
    POINT p{};
    if (!GetCurrentPositionEx(c.dc, &p)) throw Failure("GetCurrentPositionEx failed");
    const std::string line = format("GetCurrentPositionEx -> (%d,%d)", int(p.x), int(p.y));
    // The arrow is the sole token here, so coordinates that depend on the font are logged without
    // being compared.
    if (c.position_from_font)
        c.log_partly("GetCurrentPositionEx", {"->"}, [&] { return line; });
    else
        c.log(line);
}

}  // namespace

// The handlers have internal linkage, so this function is how the rest of the program reaches
// them; it has to run before a case that uses these names is replayed.
void register_blit_commands() {
    register_command("src", src);
    register_command("StretchBlt", stretch_blt);
    register_command("BitBlt", bit_blt);
    register_command("map", map);
    register_command("stretchsweep", stretch_sweep);
    register_command("stretchmode", stretch_mode);
    register_command("fill", fill);
    register_command("gdiflush", gdi_flush);
    register_command("state", state);
    register_command("bkmode", bk_mode);
    register_command("bkcolor", bk_color);
    register_command("textcolor", text_color);
    register_command("charextra", char_extra);
    register_command("textalign", text_align);
    register_command("moveto", move_to);
    register_command("getcp", get_cp);
}

}  // namespace replay
