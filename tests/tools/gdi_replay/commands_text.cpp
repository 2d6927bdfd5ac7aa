// Font and text commands of the reference cases.
//
// The reference cases drew their text in fonts we do not have, so widths, wrap points, ellipsis
// cuts and every glyph pixel differ from ours. A replay of such a case compares only what the
// font cannot change: the calls' arguments and return flags, the state they leave in the DC, the
// current position where no extent moves it, DrawTextA's height on a single line (both initial
// fonts have a 16-pixel cell) and the buffer where nothing may rewrite it. A case that loads its
// font file (`fontfile`) has the recorder's font, and its values are compared whole. A case that
// draws text has its picture left uncompared and is reported as such.
#include <cstring>
#include <vector>

#include "tests/tools/gdi_replay/replay.h"
#include "tests/tools/gdi_replay/system.h"

namespace replay {
namespace {

constexpr const char* kOtherFont = "text pixels depend on the font rasteriser";

// A line whose values depend on the font: whole when the case has the recorder's font, else only
// `tokens`.
void log_font(Context& c, const std::string& line, const std::vector<std::string>& tokens) {
    if (c.same_font)
        c.log(line);
    else
        c.log_partly(log_key(line), tokens, [&] { return line; });
}

std::string rect_text(const RECT& r) {
    return format("(%d,%d,%d,%d)", int(r.left), int(r.top), int(r.right), int(r.bottom));
}

// The DC state the recorder logs after a text output.
void log_after(Context& c) {
    POINT p{};
    GetCurrentPositionEx(c.dc, &p);
    const std::string position = format("cp=(%d,%d)", int(p.x), int(p.y));
    const std::vector<std::string> modes = {
        format("TextAlign=%u", GetTextAlign(c.dc)), format("BkMode=%d", GetBkMode(c.dc)),
        format("CharExtra=%d", GetTextCharacterExtra(c.dc)),
        format("TextColor=0x%06X", unsigned(GetTextColor(c.dc))),
        format("BkColor=0x%06X", unsigned(GetBkColor(c.dc)))};
    std::string line = "  after " + position;
    for (const std::string& m : modes) line += " " + m;
    std::vector<std::string> tokens = modes;
    if (!c.position_from_font) tokens.push_back(position);
    c.log_partly("after", tokens, [&] { return line; });
}

void text_out(Context& c, int32_t x, int32_t y, UINT options, const RECT* rect,
              const std::string& s) {
    const BOOL ok =
        ExtTextOutA(c.dc, x, y, options, rect, s.data(), UINT(s.size()), nullptr);
    const std::string call = format("ExtTextOutA(%d,%d,opt=%u,rect=%s,%s,%zu)", x, y, options,
                                    rect ? rect_text(*rect).c_str() : "NULL", quoted(s).c_str(),
                                    s.size());
    c.log(call + format(" -> %d", ok));
    // Only a position that the text's extent does not move is the same in every font.
    const UINT align = GetTextAlign(c.dc);
    if (!c.same_font && (align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER && !s.empty())
        c.position_from_font = true;
    log_after(c);
    c.pixels_not_judged = kOtherFont;
}

void ext_text_out(Context& c, const Args& a) {
    need(a, 4, "ExtTextOutA");
    text_out(c, int_arg(a, 0), int_arg(a, 1), UINT(int_arg(a, 2)), nullptr, string_arg(a, 3));
}

void ext_text_out_rect(Context& c, const Args& a) {
    need(a, 8, "ExtTextOutAR");
    const RECT r{int_arg(a, 3), int_arg(a, 4), int_arg(a, 5), int_arg(a, 6)};
    text_out(c, int_arg(a, 0), int_arg(a, 1), UINT(int_arg(a, 2)), &r, string_arg(a, 7));
}

void text_extent(Context& c, const Args& a) {
    need(a, 1, "TextExtent");
    const std::string& s = string_arg(a, 0);
    SIZE size{};
    const BOOL ok = GetTextExtentPoint32A(c.dc, s.data(), int32_t(s.size()), &size);
    const std::string call = format("GetTextExtentPoint32A(%s,%zu)", quoted(s).c_str(), s.size());
    const std::string extra = format("(CharExtra=%d)", GetTextCharacterExtra(c.dc));
    const std::string line =
        call + format(" -> %d cx=%d cy=%d ", ok, int(size.cx), int(size.cy)) + extra;
    if (s.empty())
        c.log(line);
    else
        log_font(c, line, {call, format("%d", ok), extra});
}

// Widths are the font's own; a replay only has to run the command.
void char_widths(Context& c, const Args& a) {
    need(a, 1, "charwidths");
    const std::string& s = string_arg(a, 0);
    for (char ch : s) {
        SIZE size{};
        if (!GetTextExtentPoint32A(c.dc, &ch, 1, &size)) throw Failure("charwidths: no extent");
    }
    c.log_partly("char", {}, [&] {
        return "char widths (GetCharWidth32A / GetCharABCWidthsA):" + system::char_widths(c.dc, s);
    });
}

// The recorder logs three lines about the selected font: the metrics, the face and its LOGFONT.
void log_metrics(Context& c) {
    TEXTMETRICA tm{};
    const BOOL ok = GetTextMetricsA(c.dc, &tm);
    const std::string line = format(
        "  font GetTextMetricsA ok=%d tmHeight=%d tmAscent=%d tmDescent=%d tmInternalLeading=%d "
        "tmExternalLeading=%d tmAveCharWidth=%d tmMaxCharWidth=%d tmWeight=%d tmOverhang=%d "
        "tmFirstChar=%d tmLastChar=%d tmDefaultChar=%d tmBreakChar=%d tmItalic=%d "
        "tmUnderlined=%d tmStruckOut=%d tmPitchAndFamily=0x%02X tmCharSet=%d",
        ok, int(tm.tmHeight), int(tm.tmAscent), int(tm.tmDescent), int(tm.tmInternalLeading),
        int(tm.tmExternalLeading), int(tm.tmAveCharWidth), int(tm.tmMaxCharWidth),
        int(tm.tmWeight), int(tm.tmOverhang), tm.tmFirstChar, tm.tmLastChar, tm.tmDefaultChar,
        tm.tmBreakChar, tm.tmItalic, tm.tmUnderlined, tm.tmStruckOut, tm.tmPitchAndFamily,
        tm.tmCharSet);
    log_font(c, line, {"GetTextMetricsA", format("ok=%d", ok)});
    c.log_partly("font", {"GetTextFaceA"}, [&] { return system::face_line(c.dc); });
    c.log_partly("font", {"current"}, [&] { return system::logfont_line(c.dc); });
}

void metrics(Context& c, const Args& a) {
    need(a, 0, "metrics");
    c.log("metrics");
    log_metrics(c);
}

void font(Context& c, const Args& a) {
    need(a, 14, "font");
    int32_t v[13];
    for (size_t i = 0; i < 13; ++i) v[i] = int_arg(a, i);
    const std::string& face = string_arg(a, 13);
    const HFONT f = CreateFontA(v[0], v[1], v[2], v[3], v[4], DWORD(v[5]), DWORD(v[6]),
                                DWORD(v[7]), DWORD(v[8]), DWORD(v[9]), DWORD(v[10]), DWORD(v[11]),
                                DWORD(v[12]), face.c_str());
    c.log(format("CreateFontA(h=%d,w=%d,esc=%d,orient=%d,weight=%d,italic=%d,underline=%d,"
                 "strike=%d,charset=%d,outprec=%d,clipprec=%d,quality=%d,pitch=%d,%s) -> %s",
                 v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                 quoted(face).c_str(), f ? "handle" : "NULL"));
    const HGDIOBJ old = SelectObject(c.dc, f);
    const BOOL deleted = DeleteObject(old);
    c.log(format("  font handle_ok=%d select_returned_old=%d delete_old=%d", f != nullptr,
                 old != nullptr, deleted));
    log_metrics(c);
}

// Makes a TrueType file's faces available to this case's `font` commands: the system's GDI loads
// it privately; our layer finds the same file by its family name.
void font_file(Context& c, const Args& a) {
    need(a, 1, "fontfile");
    const std::string& path = string_arg(a, 0);
    const int faces = system::add_private_font(path);
    if (faces <= 0) throw Failure("fontfile: cannot load " + path);
    c.log(format("fontfile(%s) -> %d", quoted(path).c_str(), faces));
    c.same_font = true;
}

void draw_text(Context& c, const Args& a) {
    need(a, 6, "DrawTextA");
    RECT r{int_arg(a, 0), int_arg(a, 1), int_arg(a, 2), int_arg(a, 3)};
    const RECT given = r;
    const UINT flags = UINT(int_arg(a, 4));
    const std::string& s = string_arg(a, 5);
    // With DT_TABSTOP the bits of DT_CALCRECT hold the tab size.
    const bool measures = (flags & DT_CALCRECT) && !(flags & DT_TABSTOP);
    // A zero-terminated copy with four spare zero bytes, as the recorder made it.
    std::vector<char> buffer(s.begin(), s.end());
    buffer.resize(s.size() + 5, '\0');
    const std::vector<char> before = buffer;
    const int32_t height = DrawTextA(c.dc, buffer.data(), int32_t(s.size()), &r, flags);

    const std::string call = format("DrawTextA(rect=%s,flags=0x%X,%s,%zu)",
                                    rect_text(given).c_str(), flags, quoted(s).c_str(), s.size());
    const std::string line =
        call + format(" -> %d rect_after=", height) + rect_text(r);
    std::vector<std::string> tokens = {call};
    // One line is one cell high in both fonts; several lines depend on the wrap points.
    if ((flags & DT_SINGLELINE) || s.empty()) tokens.push_back(format("%d", height));
    if (!measures || s.empty()) tokens.push_back("rect_after=" + rect_text(r));
    log_font(c, line, tokens);

    const bool changed = buffer != before;
    std::string hex;
    for (size_t i = 0; i < buffer.size(); ++i)
        hex += format(i ? " %02X" : "%02X", static_cast<unsigned char>(buffer[i]));
    const std::string shown = quoted(buffer.data());
    const std::string after = format("  buffer_after=%s strlen=%zu changed=%d hex=[%s]",
                                     shown.c_str(), std::strlen(buffer.data()), changed,
                                     hex.c_str());
    if (flags & DT_MODIFYSTRING)
        log_font(c, after, {});
    else
        c.log(after);
    if (!measures && !s.empty()) c.pixels_not_judged = kOtherFont;
}

}  // namespace

void register_text_commands() {
    register_command("ExtTextOutA", ext_text_out);
    register_command("ExtTextOutAR", ext_text_out_rect);
    register_command("TextExtent", text_extent);
    register_command("charwidths", char_widths);
    register_command("metrics", metrics);
    register_command("font", font);
    register_command("fontfile", font_file);
    register_command("DrawTextA", draw_text);
}

}  // namespace replay
