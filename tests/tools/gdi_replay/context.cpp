// The per-case drawing context, the comparison with the recorded log, and the command registry.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tests/tools/gdi_replay/replay.h"

namespace replay {
namespace {

// Makes a 24-bit DIB section and hands back the address of its pixels. The bitmap owns that
// memory, so the pointer is good only until DeleteObject; it stays null when the call fails.
HBITMAP make_dib(int32_t w, int32_t h, bool bottom_up, uint8_t** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A positive height stores the bottom row first in memory, a negative one the top row.
    // Context::row() undoes the difference for its callers.
    info.bmiHeader.biHeight = bottom_up ? h : -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = static_cast<uint8_t*>(p);
    return b;
}

// A local static is built on first use, so the map exists however early a command is registered.
std::map<std::string, Handler>& registry() {
    static std::map<std::string, Handler> r;
    return r;
}

}  // namespace

Context::Context(const Case& c, Mode mode, std::vector<std::string> log)
    : width(c.width), height(c.height), background(c.background), bottom_up(c.bottom_up),
      m_mode(mode), m_log(std::move(log)) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = make_dib(width, height, bottom_up, &bits);
    if (!dc || !bitmap) throw Failure("cannot make the case's DC");
    // DIB rows are padded to a multiple of 4 bytes: a width of 5 gives (120 + 31) / 32 * 4 = 16,
    // which is 15 bytes of pixels and 1 of padding.
    row_bytes = (24 * width + 31) / 32 * 4;
    SelectObject(dc, bitmap);
    clear();
}

// Each DC goes before its bitmap, because GDI does not delete a bitmap that is still selected into
// a DC.
Context::~Context() {
    DeleteDC(source);
    DeleteObject(m_source_bitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

// One fill serves both row orders, as they cover the same block. padding_intact() relies on the
// padding holding the background byte too.
void Context::clear() { std::memset(bits, background, size_t(row_bytes) * height); }

void Context::make_source(int32_t w, int32_t h) {
    DeleteDC(source);
    DeleteObject(m_source_bitmap);
    source = CreateCompatibleDC(nullptr);
    uint8_t* p = nullptr;
    m_source_bitmap = make_dib(w, h, false, &p);
    if (!source || !m_source_bitmap) throw Failure(format("cannot make a %dx%d source", w, h));
    SelectObject(source, m_source_bitmap);
    source_width = w;
    source_height = h;
    const int32_t rb = (24 * w + 31) / 32 * 4;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* px = p + ptrdiff_t{y} * rb + ptrdiff_t{x} * 3;
            // Bytes lie in blue, green, red order. Blue is constant while green follows y and red
            // follows x, modulo 256, so a copied pixel tells where it came from: (2, 1) has red 74
            // and green 37.
            px[0] = 0x99;
            px[1] = uint8_t(37 * y);
            px[2] = uint8_t(37 * x);
        }
    }
}

std::string log_key(const std::string& line) {
    size_t b = line.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    size_t e = line.find_first_of("( =", b);
    return line.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

// Each key has its own position in the log, so calls with different keys may come in another order
// than recorded, while calls with one key must keep theirs.
const std::string* Context::next_logged(const std::string& key) {
    size_t& at = m_cursor[key];
    for (; at < m_log.size(); ++at) {
        // The step past the match consumes the line, so the next call with this key cannot match
        // it again.
        if (log_key(m_log[at]) == key) return &m_log[at++];
    }
    problems.push_back("the log has no further '" + key + "' line");
    return nullptr;
}

void Context::log(const std::string& line) {
    if (recording()) {
        m_log.push_back(line);
        return;
    }
    if (m_log.empty()) return;
    const std::string* want = next_logged(log_key(line));
    // A mismatch does not stop the case: the later calls still run and the count of problems
    // covers them all.
    if (want && *want != line) problems.push_back("got \"" + line + "\" want \"" + *want + "\"");
}

void Context::log_partly(const std::string& key, const std::vector<std::string>& tokens,
                         const std::function<std::string()>& whole) {
    if (recording()) {
        m_log.push_back(whole());
        return;
    }
    if (m_log.empty()) return;
    const std::string* want = next_logged(key);
    if (!want) return;
    for (const std::string& t : tokens) {
        // The blanks at both ends make the token match whole words only: "RowBytes=16" is not
        // found in "RowBytes=160".
        const std::string padded = " " + *want + " ";
        if (padded.find(" " + t + " ") == std::string::npos) {
            problems.push_back("got " + t + " in \"" + *want + "\"");
        }
    }
}

std::string quoted(const std::string& s) {
    std::string q = "\"";
    for (unsigned char ch : s) {
        switch (ch) {
            case '\r': q += "\\r"; break;
            case '\n': q += "\\n"; break;
            case '\t': q += "\\t"; break;
            case '\\': q += "\\\\"; break;
            case '"': q += "\\\""; break;
            // The byte is taken as unsigned, so those from 0x80 up are escaped as two hex digits
            // as well. The parser of case lines decodes the same escapes.
            default: q += ch < 0x20 || ch >= 0x7F ? format("\\x%02X", ch) : std::string(1, char(ch));
        }
    }
    return q + "\"";
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list again;
    // The measuring pass uses up the argument list, so the writing pass needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string s(size_t(n > 0 ? n : 0), '\0');
    std::vsnprintf(s.data(), s.size() + 1, fmt, again);
    va_end(again);
    return s;
}

void register_command(const std::string& name, Handler handler) {
    // Registering a name again replaces its earlier handler.
    registry()[name] = std::move(handler);
}

const Handler* find_command(const std::string& name) {
    auto it = registry().find(name);
    // The pointer stays good while other commands are added, since map entries do not move.
    return it == registry().end() ? nullptr : &it->second;
}

}  // namespace replay
