// Font and text commands of the reference cases.
//
// The recorder drew its text in another font, so widths, wrap points, ellipsis cuts and every
// glyph pixel differ from ours. These commands run every call and compare only what the font
// cannot change: the calls' arguments and return flags, the state they leave in the DC, the
// current position where no extent moves it, DrawTextA's height on a single line (both initial
// fonts have a 16-pixel cell) and the buffer where nothing may rewrite it. A case that draws text
// has its picture left uncompared and is reported as such.
#include <cstring>
#include <vector>

#include "tests/tools/gdi_replay/replay.h"

namespace replay {
namespace {

constexpr const char* kOtherFont = "text pixels depend on the font; the recorder used another";

std::string quoted(const std::string& s) {
    std::string q = "\"";
    for (unsigned char ch : s) {
        switch (ch) {
            case '\r': q += "\\r"; break;
            case '\n': q += "\\n"; break;
            case '\t': q += "\\t"; break;
            case '\\': q += "\\\\"; break;
            case '"': q += "\\\""; break;
            default: q += ch < 0x20 || ch >= 0x7F ? format("\\x%02X", ch) : std::string(1, char(ch));
        }
    }
    return q + "\"";
}

std::string rect_text(const RECT& r) {
    return format("(%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom);
}

// The DC state the recorder logs after a text output.
void expect_after(Context& c, bool position_fixed) {
    POINT p{};
    GetCurrentPositionEx(c.dc, &p);
    std::vector<std::string> tokens = {
        format("TextAlign=%u", GetTextAlign(c.dc)), format("BkMode=%d", GetBkMode(c.dc)),
        format("CharExtra=%d", GetTextCharacterExtra(c.dc)),
        format("TextColor=0x%06X", GetTextColor(c.dc)), format("BkColor=0x%06X", GetBkColor(c.dc))};
    if (position_fixed) tokens.push_back(format("cp=(%d,%d)", p.x, p.y));
    c.expect_tokens("after", tokens);
}

void text_out(Context& c, int32_t x, int32_t y, UINT options, const RECT* rect,
              const std::string& s) {
    const BOOL ok =
        ExtTextOutA(c.dc, x, y, options, rect, s.data(), UINT(s.size()), nullptr);
    c.expect_tokens("ExtTextOutA",
                    {format("ExtTextOutA(%d,%d,opt=%u,rect=%s,%s,%zu)", x, y, options,
                            rect ? rect_text(*rect).c_str() : "NULL", quoted(s).c_str(),
                            s.size()),
                     format("%d", ok)});
    // Only a position that the text's extent does not move is the same in every font.
    const UINT align = GetTextAlign(c.dc);
    if ((align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER && !s.empty())
        c.position_from_font = true;
    expect_after(c, !c.position_from_font);
    c.pixels_not_compared = kOtherFont;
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
    std::vector<std::string> tokens = {
        format("GetTextExtentPoint32A(%s,%zu)", quoted(s).c_str(), s.size()), format("%d", ok),
        format("(CharExtra=%d)", GetTextCharacterExtra(c.dc))};
    if (s.empty()) tokens.push_back(format("cx=%d cy=%d", size.cx, size.cy));
    c.expect_tokens("GetTextExtentPoint32A", tokens);
}

// Widths are the font's own; the command only has to run.
void char_widths(Context& c, const Args& a) {
    need(a, 1, "charwidths");
    for (char ch : string_arg(a, 0)) {
        SIZE size{};
        if (!GetTextExtentPoint32A(c.dc, &ch, 1, &size)) throw Failure("charwidths: no extent");
    }
}

// The recorder logs four lines about the selected font: the metrics, the face and its LOGFONT.
void expect_metrics(Context& c) {
    TEXTMETRICA tm{};
    const BOOL ok = GetTextMetricsA(c.dc, &tm);
    c.expect_tokens("font", {"GetTextMetricsA", format("ok=%d", ok)});
    c.expect_tokens("font", {"GetTextFaceA"});
    c.expect_tokens("font", {"current"});
}

void metrics(Context& c, const Args& a) {
    need(a, 0, "metrics");
    c.expect("metrics");
    expect_metrics(c);
}

void font(Context& c, const Args& a) {
    need(a, 14, "font");
    int32_t v[13];
    for (size_t i = 0; i < 13; ++i) v[i] = int_arg(a, i);
    const std::string& face = string_arg(a, 13);
    const HFONT f = CreateFontA(v[0], v[1], v[2], v[3], v[4], DWORD(v[5]), DWORD(v[6]),
                                DWORD(v[7]), DWORD(v[8]), DWORD(v[9]), DWORD(v[10]), DWORD(v[11]),
                                DWORD(v[12]), face.c_str());
    c.expect(format("CreateFontA(h=%d,w=%d,esc=%d,orient=%d,weight=%d,italic=%d,underline=%d,"
                    "strike=%d,charset=%d,outprec=%d,clipprec=%d,quality=%d,pitch=%d,%s) -> %s",
                    v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11],
                    v[12], quoted(face).c_str(), f ? "handle" : "NULL"));
    const HGDIOBJ old = SelectObject(c.dc, f);
    const BOOL deleted = DeleteObject(old);
    c.expect(format("  font handle_ok=%d select_returned_old=%d delete_old=%d", f != nullptr,
                    old != nullptr, deleted));
    expect_metrics(c);
}

void draw_text(Context& c, const Args& a) {
    need(a, 6, "DrawTextA");
    RECT r{int_arg(a, 0), int_arg(a, 1), int_arg(a, 2), int_arg(a, 3)};
    const RECT given = r;
    const UINT flags = UINT(int_arg(a, 4));
    const std::string& s = string_arg(a, 5);
    // A zero-terminated copy with four spare zero bytes, as the recorder made it.
    std::vector<char> buffer(s.size() + 5, '\0');
    std::memcpy(buffer.data(), s.data(), s.size());
    const int32_t height = DrawTextA(c.dc, buffer.data(), int32_t(s.size()), &r, flags);

    const std::string call = format("DrawTextA(rect=%s,flags=0x%X,%s,%zu)",
                                    rect_text(given).c_str(), flags, quoted(s).c_str(), s.size());
    std::vector<std::string> tokens = {call};
    // One line is one cell high in both fonts; several lines depend on the wrap points.
    if ((flags & DT_SINGLELINE) || s.empty()) tokens.push_back(format("%d", height));
    if (!(flags & DT_CALCRECT) || s.empty()) tokens.push_back("rect_after=" + rect_text(r));
    c.expect_tokens("DrawTextA", tokens);
    if (!(flags & DT_MODIFYSTRING))
        c.expect_tokens("buffer_after", {"buffer_after=" + quoted(buffer.data()), "changed=0"});
    if (!(flags & DT_CALCRECT) && !s.empty()) c.pixels_not_compared = kOtherFont;
}

}  // namespace

void register_text_commands() {
    register_command("ExtTextOutA", ext_text_out);
    register_command("ExtTextOutAR", ext_text_out_rect);
    register_command("TextExtent", text_extent);
    register_command("charwidths", char_widths);
    register_command("metrics", metrics);
    register_command("font", font);
    register_command("DrawTextA", draw_text);
}

}  // namespace replay
