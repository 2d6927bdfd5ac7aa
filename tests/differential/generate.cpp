// case-generator figures|text SEED COUNT [FONTFILE FAMILY]: writes COUNT cases of the reference
// language (cases.txt's header describes it), case i made from seed SEED + i alone, so any case
// can be made again from the seed in its name. Figure cases cover what the drawing calls can be
// given: every figure kind, pens of any width, every brush and hatch in both background modes,
// boxes in any order, degenerate or off the surface, odd surface sizes, bottom-up and top-down
// targets, blits of any extents and the gradient bands. Text cases load one TrueType file on both sides and ask for layout values,
// with every DrawTextA flag and texts of tabs, prefixes anywhere and bytes of any value.
// case-generator shrink < LINE: writes the cases one step smaller than LINE (see minimise.sh).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// splitmix64: the same numbers on every compiler and library, unlike std's distributions.
class Random {
public:
    // The seed is mixed first: neighbouring seeds would otherwise give shifted copies of one
    // sequence.
    explicit Random(uint64_t seed) : m_state(mix(seed)) {}
    uint64_t next() { return mix(m_state += 0x9E3779B97F4A7C15ull); }
    // Uniform in lo..hi, both included.
    int64_t in(int64_t lo, int64_t hi) { return lo + int64_t(next() % uint64_t(hi - lo + 1)); }
    bool chance(int percent) { return in(0, 99) < percent; }
    template <class T>
    const T& pick(const std::vector<T>& v) { return v[size_t(in(0, int64_t(v.size()) - 1))]; }

private:
    static uint64_t mix(uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t m_state;
};

std::string colour(Random& r) {
    static const std::vector<uint32_t> kNamed = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00,
                                                 0xFF0000, 0x808080, 0x404040};
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%06X",
                  r.chance(50) ? r.pick(kNamed) : uint32_t(r.next() & 0xFFFFFF));
    return buf;
}

// A coordinate along an axis of `size` pixels: mostly inside, sometimes on the edges or beyond.
int64_t coordinate(Random& r, int64_t size) {
    const int k = int(r.in(0, 9));
    if (k < 6) return r.in(0, size);
    if (k < 8) return r.in(-size / 2 - 4, size + size / 2 + 4);
    return r.pick(std::vector<int64_t>{-1, 0, 1, size - 1, size, size + 1});
}

// L T R B in any order; sometimes of zero or one pixel's width or height.
std::string box(Random& r, int64_t w, int64_t h) {
    int64_t l = coordinate(r, w), t = coordinate(r, h), rr = coordinate(r, w),
            b = coordinate(r, h);
    if (r.chance(8)) rr = l + r.in(-1, 1);
    if (r.chance(8)) b = t + r.in(-1, 1);
    return std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(rr) + " " +
           std::to_string(b);
}

std::string point(Random& r, int64_t w, int64_t h) {
    return std::to_string(r.in(-w / 2, w + w / 2)) + " " + std::to_string(r.in(-h / 2, h + h / 2));
}

std::string pen(Random& r) {
    if (r.chance(12)) return "pen 5 " + std::to_string(r.in(0, 3)) + " 0";
    int64_t width = r.in(0, 16);
    if (r.chance(35)) width = r.in(0, 2);
    if (r.chance(4)) width = r.pick(std::vector<int64_t>{40, 100, 1000});
    return "pen 0 " + std::to_string(width) + " " + colour(r);
}

std::string brush(Random& r) {
    const int k = int(r.in(0, 9));
    if (k < 2) return "brush null";
    if (k < 6) return "brush solid " + colour(r);
    return "brush hatch " + std::to_string(r.in(0, 5)) + " " + colour(r);
}

std::string figure(Random& r, int64_t w, int64_t h) {
    switch (r.in(0, 6)) {
        case 0: return "Rectangle " + box(r, w, h);
        case 1: return "Ellipse " + box(r, w, h);
        case 2: {
            const int64_t m = std::max(w, h);
            auto corner = [&] {
                return std::to_string(r.chance(70) ? r.in(0, m / 2) : r.in(-m / 2, m + m / 2));
            };
            return "RoundRect " + box(r, w, h) + " " + corner() + " " + corner();
        }
        case 3: return "Pie " + box(r, w, h) + " " + point(r, w, h) + " " + point(r, w, h);
        case 4: return "Chord " + box(r, w, h) + " " + point(r, w, h) + " " + point(r, w, h);
        case 5: return "Arc " + box(r, w, h) + " " + point(r, w, h) + " " + point(r, w, h);
        default: return "InvertRect " + box(r, w, h);
    }
}

std::string blit(Random& r, int64_t w, int64_t h) {
    const int64_t sw = r.in(1, 40), sh = r.in(1, 40);
    std::string s = "src " + std::to_string(sw) + " " + std::to_string(sh);
    if (r.chance(30)) s += " ; stretchmode " + std::to_string(r.in(1, 4));
    auto extent = [&](int64_t size) {
        const int64_t e = r.in(1, size + size / 2);
        return r.chance(25) ? -e : e;
    };
    if (r.chance(30)) {
        return s + " ; BitBlt " + point(r, w, h) + " " + std::to_string(r.in(0, w)) + " " +
               std::to_string(r.in(0, h)) + " " + std::to_string(r.in(-4, sw)) + " " +
               std::to_string(r.in(-4, sh)) + " 0x00CC0020";
    }
    return s + " ; StretchBlt " + point(r, w, h) + " " + std::to_string(extent(w)) + " " +
           std::to_string(extent(h)) + " " + std::to_string(r.in(-2, sw)) + " " +
           std::to_string(r.in(-2, sh)) + " " + std::to_string(extent(sw)) + " " +
           std::to_string(extent(sh)) + " 0x00CC0020";
}

std::string bands(Random& r, int64_t w, int64_t h) {
    static const std::vector<std::string> kKinds = {"rect", "roundrect", "ellipse"};
    const std::string kind = r.pick(kKinds);
    std::string s = "bands " + kind + " " + box(r, w, h);
    for (int i = 0; i < 6; ++i) s += " " + std::to_string(r.in(0, 255));
    s += " " + std::to_string(r.in(0, 3));
    if (kind == "roundrect") s += " " + std::to_string(r.in(0, 30)) + " " + std::to_string(r.in(0, 30));
    return s;
}

std::string figure_case(uint64_t seed) {
    Random r(seed);
    int64_t w = 64, h = 64;
    if (r.chance(30)) w = r.in(1, 80), h = r.in(1, 80);
    char head[64];
    std::snprintf(head, sizeof head, "fig_%llu %lld %lld 0x%02X", (unsigned long long)seed,
                  (long long)w, (long long)h, unsigned(r.in(0, 255)));
    std::string s = head;
    // A fifth of the targets are bottom-up. The choice has a sequence of its own, so the rest
    // of the case is what the seed gave before there was a choice.
    if (Random(~seed).chance(20)) s += " bottomup";
    const int64_t draws = r.chance(65) ? 1 : r.in(2, 4);
    for (int64_t i = 0; i < draws; ++i) {
        const int k = int(r.in(0, 19));
        if (k == 0) {
            s += " ; " + blit(r, w, h);
            continue;
        }
        if (k == 1) {
            s += " ; " + bands(r, w, h);
            continue;
        }
        s += " ; bkmode " + std::to_string(r.in(1, 2));
        if (r.chance(50)) s += " ; bkcolor " + colour(r);
        s += " ; " + pen(r) + " ; " + brush(r) + " ; " + figure(r, w, h);
    }
    return s;
}

// ---- text ----

// A byte past ASCII: mostly the code page's letters and marks (the font has glyphs for them),
// sometimes a control character or a byte the code page leaves undefined (it has none).
std::string odd_byte(Random& r) {
    static const std::vector<int64_t> kNoGlyph = {0x01, 0x08, 0x0B, 0x0C, 0x1B, 0x1F,
                                                  0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D};
    const int64_t b = r.chance(80) ? r.in(0x80, 0xFF) : r.pick(kNoGlyph);
    return std::string(1, char(b));
}

// Words and what goes between them: letters, paths and prefixes; tabs; '&' doubled, before a
// space, before a line break and at the end; bytes past ASCII and bytes with no glyph.
std::string text(Random& r) {
    static const std::vector<std::string> kWords = {
        "Hello", "the", "quick", "brown", "fox", "W", "i", "&Save", "&&", "E&xit", "C:\\dir",
        "a.txt", "x", "12345", "MMMM", "jumps", "over", "lazy", "dog", ".", "ll", "a\tb",
        "\t", "&", "x&", "&&&x", "caf\xE9", "\x80", "\xA0", "&\xE9t\xE9"};
    static const std::vector<std::string> kBetween = {"\r\n", "\\", "\t", "&\r\n", "&\n",
                                                      "& ", "&&", "\n", "\r", "  "};
    static const std::vector<std::string> kEnds = {"&", "\t", "\r\n", "&&"};
    std::string s;
    const int64_t n = r.in(0, 8);
    for (int64_t i = 0; i < n; ++i) {
        if (i) s += r.chance(25) ? r.pick(kBetween) : " ";
        if (r.chance(15)) {
            for (int64_t k = r.in(1, 4); k > 0; --k) s += odd_byte(r);
        } else {
            s += r.pick(kWords);
        }
    }
    if (r.chance(8)) s += r.pick(kEnds);
    return s;
}

// Line breaks, tabs, '\', '"' and every byte outside printable ASCII are escaped.
std::string quoted(const std::string& s) {
    std::string q = "\"";
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        if (ch == '\r') q += "\\r";
        else if (ch == '\n') q += "\\n";
        else if (ch == '\t') q += "\\t";
        else if (ch == '\\') q += "\\\\";
        else if (ch == '"') q += "\\\"";
        else if (b < 0x20 || b >= 0x7F) q += hex;
        else q += ch;
    }
    return q + "\"";
}

// DrawTextA's format: each flag alone or a few together. DT_TABSTOP puts the tab size in bits
// 8-15, where other flags would be.
std::string draw_text_flags(Random& r) {
    static const std::vector<uint32_t> kFlags = {
        0x0,    0x1,    0x2,    0x4,    0x8,     0x10,    0x20,     0x40,
        0x80,   0x100,  0x200,  0x400,  0x800,   0x1000,  0x2000,   0x4000,
        0x8000, 0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x200000};
    uint32_t flags = r.pick(kFlags);
    for (int64_t more = r.in(0, 2); more > 0; --more) flags |= r.pick(kFlags);
    if (flags & 0x4C000) flags |= r.chance(50) ? 0x10000 : 0;
    // Wine 8's DrawTextA aborts the process when the path ellipsis and the end or the word
    // ellipsis are asked for together and the text does not fit: such cases cannot be recorded.
    if (flags & 0x4000) flags &= ~0x48000u;
    if (flags & 0x80) {
        if (r.chance(70)) flags |= 0x40;
        const int64_t size = r.chance(80) ? r.in(0, 16) : r.in(0, 255);
        flags = (flags & ~0xFF00u) | uint32_t(size) << 8;
    }
    char f[16];
    std::snprintf(f, sizeof f, "0x%X", flags);
    return f;
}

std::string text_case(uint64_t seed, const std::string& file, const std::string& family) {
    Random r(seed);
    const int64_t w = r.in(60, 200), h = r.in(40, 120);
    char head[64];
    std::snprintf(head, sizeof head, "txt_%llu %lld %lld 0x40", (unsigned long long)seed,
                  (long long)w, (long long)h);
    std::string s = std::string(head) + " ; fontfile " + quoted(file);
    int64_t height = r.in(6, 40);
    if (r.chance(60)) height = -height;
    const int64_t weight = r.pick(std::vector<int64_t>{0, 400, 700});
    s += " ; font " + std::to_string(height) + " 0 0 0 " + std::to_string(weight) + " " +
         std::to_string(r.in(0, 1)) + " " + std::to_string(r.in(0, 1)) + " 0 0 0 0 " +
         std::to_string(r.pick(std::vector<int64_t>{0, 3, 4})) + " 0 " + quoted(family);
    s += " ; bkmode 1 ; textcolor 0xFFFFFF";
    if (r.chance(30)) s += " ; charextra " + std::to_string(r.in(-2, 4));
    const int64_t calls = r.in(1, 4);
    for (int64_t i = 0; i < calls; ++i) {
        switch (r.in(0, 3)) {
            case 0: s += " ; TextExtent " + quoted(text(r)); break;
            case 1: s += " ; metrics"; break;
            case 2: {
                s += " ; DrawTextA " + std::to_string(r.in(-10, w)) + " " +
                     std::to_string(r.in(-10, h)) + " " + std::to_string(r.in(-10, w + 10)) +
                     " " + std::to_string(r.in(-10, h + 10)) + " " + draw_text_flags(r) + " " +
                     quoted(text(r));
                break;
            }
            default: {
                // TA_UPDATECP with each horizontal and vertical alignment.
                const int64_t align = 1 | r.pick(std::vector<int64_t>{0, 2, 6}) |
                                      r.pick(std::vector<int64_t>{0, 8, 24});
                s += " ; moveto " + std::to_string(r.in(0, w)) + " " + std::to_string(r.in(0, h)) +
                     " ; textalign " + std::to_string(align) + " ; ExtTextOutA 0 0 0 " +
                     quoted(text(r)) + " ; getcp ; textalign 0";
            }
        }
    }
    return s;
}

// ---- shrinking ----

std::vector<std::string> split(const std::string& s, const std::string& by) {
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        const size_t next = s.find(by, at);
        parts.push_back(s.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos) return parts;
        at = next + by.size();
    }
}

std::string join(const std::vector<std::string>& parts, const std::string& with) {
    std::string s;
    for (size_t i = 0; i < parts.size(); ++i) s += (i ? with : "") + parts[i];
    return s;
}

bool is_figure(const std::string& command) {
    static const std::vector<std::string> kFigures = {"Rectangle ", "Ellipse ", "RoundRect ", "Pie ",
                                                      "Chord ",     "Arc ",     "InvertRect "};
    for (const std::string& f : kFigures)
        if (command.rfind(f, 0) == 0) return true;
    return false;
}

// Every case one step smaller than `line`, named NAME_sK: one command fewer, or one figure's
// box with a side moved halfway or one pixel towards the other. A case that still differs after
// a step is the next one to shrink.
std::vector<std::string> shrunk(const std::string& line) {
    std::vector<std::string> commands = split(line, " ; ");
    std::vector<std::string> head = split(commands[0], " ");
    std::vector<std::vector<std::string>> out;
    for (size_t i = 1; i < commands.size(); ++i) {
        std::vector<std::string> c = commands;
        c.erase(c.begin() + std::ptrdiff_t(i));
        if (c.size() > 1) out.push_back(c);
    }
    for (size_t i = 1; i < commands.size(); ++i) {
        if (!is_figure(commands[i])) continue;
        std::vector<std::string> words = split(commands[i], " ");
        if (words.size() < 5) continue;
        for (size_t side = 1; side <= 4; ++side) {
            const size_t other = side <= 2 ? side + 2 : side - 2;
            const long long v = std::stoll(words[side]), o = std::stoll(words[other]);
            for (const long long to : {v + (o - v) / 2, v + (o > v ? 1 : o < v ? -1 : 0)}) {
                if (to == v) continue;
                std::vector<std::string> w = words;
                w[side] = std::to_string(to);
                std::vector<std::string> c = commands;
                c[i] = join(w, " ");
                out.push_back(c);
            }
        }
    }
    std::vector<std::string> lines;
    for (size_t k = 0; k < out.size(); ++k) {
        std::vector<std::string> h = head;
        h[0] += "_s" + std::to_string(k);
        out[k][0] = join(h, " ");
        lines.push_back(join(out[k], " ; "));
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "shrink") {
        std::string line;
        for (int ch; (ch = std::getchar()) != EOF && ch != '\n';) line += char(ch);
        for (const std::string& s : shrunk(line)) std::printf("%s\n", s.c_str());
        return 0;
    }
    const std::string kind = argc > 1 ? argv[1] : "";
    if (argc < 4 || !(kind == "figures" || (kind == "text" && argc == 6))) {
        std::fprintf(stderr,
                     "usage: case-generator figures SEED COUNT\n"
                     "       case-generator text SEED COUNT FONTFILE FAMILY\n"
                     "       case-generator shrink < CASE-LINE\n");
        return 2;
    }
    const uint64_t seed = std::strtoull(argv[2], nullptr, 0);
    const uint64_t count = std::strtoull(argv[3], nullptr, 0);
    for (uint64_t i = 0; i < count; ++i) {
        const std::string line =
            kind == "figures" ? figure_case(seed + i) : text_case(seed + i, argv[4], argv[5]);
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
