// The line format of cases.txt: NAME WIDTH HEIGHT BGBYTE ; command ; command ...
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "tests/tools/gdi_replay/replay.h"

namespace replay {
namespace {

// Gives -1 for anything that is not a hex digit, which the \x escape tests for.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits at blanks and ';' outside quotes; each group between ';' is one command.
std::vector<Args> split(const std::string& line) {
    // Starting with one group means that even an empty line has a front group for parse_case() to
    // read. Each ';' opens another, so "a ; ; b" gives three, the middle one empty.
    std::vector<Args> groups(1);
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ';') {
            groups.emplace_back();
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '"') {
            // A quote starts a new argument even without a blank before it: ab"cd" is two
            // arguments. Blanks and ';' inside the quotes are kept as text.
            Arg a;
            a.quoted = true;
            ++i;
            for (;;) {
                if (i >= line.size()) throw Failure("unterminated string");
                char ch = line[i++];
                if (ch == '"') break;
                if (ch != '\\') {
                    a.text += ch;
                    continue;
                }
                if (i >= line.size()) throw Failure("unterminated string");
                ch = line[i++];
                switch (ch) {
                    case 'r': a.text += '\r'; break;
                    case 'n': a.text += '\n'; break;
                    case 't': a.text += '\t'; break;
                    case '\\': a.text += '\\'; break;
                    case '"': a.text += '"'; break;
                    case 'x': {
                        // Exactly two digits are taken, so \x41B is the byte 0x41 followed by the
                        // letter B. The index tests turn an escape cut off by the end of the line
                        // into -1.
                        const int hi = i < line.size() ? hex_digit(line[i]) : -1;
                        const int lo = i + 1 < line.size() ? hex_digit(line[i + 1]) : -1;
                        if (hi < 0 || lo < 0) throw Failure("bad \\x escape");
                        a.text += char(hi * 16 + lo);
                        i += 2;
                        break;
                    }
                    default: throw Failure(std::string("unknown escape \\") + ch);
                }
            }
            groups.back().push_back(std::move(a));
        } else {
            Arg a;
            // The branches above have ruled out each character that ends a word, so at least one
            // is consumed and the outer loop always advances.
            while (i < line.size() && line[i] != ';' && line[i] != '"' &&
                   !std::isspace(static_cast<unsigned char>(line[i]))) {
                a.text += line[i++];
            }
            groups.back().push_back(std::move(a));
        }
    }
    return groups;
}

}  // namespace

Case parse_case(const std::string& line) {
    std::vector<Args> groups = split(line);
    const Args& head = groups.front();
    // The fifth word is accepted only as a bare bottomup; anything else there is a header error.
    const bool bottom_up = head.size() == 5 && !head[4].quoted && head[4].text == "bottomup";
    if ((head.size() != 4 && !bottom_up) || head[0].quoted) {
        throw Failure("expected NAME WIDTH HEIGHT BGBYTE [bottomup]");
    }
    Case c;
    c.name = head[0].text;
    c.width = int_arg(head, 1);
    c.height = int_arg(head, 2);
    const int64_t bg = number(head, 3);
    // int_arg() turns values above INT32_MAX into negative ones, so this also rejects a width such
    // as 0xFFFFFFFF. The background is tested before it is narrowed, or 256 would become 0.
    if (c.width <= 0 || c.height <= 0 || bg < 0 || bg > 255) throw Failure("bad case header");
    c.background = uint8_t(bg);
    c.bottom_up = bottom_up;
    for (size_t g = 1; g < groups.size(); ++g) {
        Args& args = groups[g];
        // An empty group comes from a doubled or trailing ';' and is no error.
        if (args.empty()) continue;
        if (args[0].quoted) throw Failure("a command cannot be a string");
        Command cmd;
        cmd.name = args[0].text;
        // The name is left out, so a handler's argument 0 is the first word after it.
        cmd.args.assign(args.begin() + 1, args.end());
        c.commands.push_back(std::move(cmd));
    }
    return c;
}

void need(const Args& args, size_t count, const char* command) {
    if (args.size() != count) {
        throw Failure(format("%s takes %zu arguments, got %zu", command, count, args.size()));
    }
}

int64_t number(const Args& args, size_t i) {
    if (i >= args.size() || args[i].quoted) throw Failure(format("argument %zu: number expected", i));
    const std::string& t = args[i].text;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would look
    // like a range error.
    errno = 0;
    // Base 0 follows C: 0x10 is 16 and 010 is 8.
    const long long v = std::strtoll(t.c_str(), &end, 0);
    // A leftover character rejects words such as 12px. Empty text also leaves *end at the
    // terminator, hence its own test.
    if (t.empty() || *end != '\0' || errno == ERANGE) {
        throw Failure("argument " + std::to_string(i) + ": bad number '" + t + "'");
    }
    return v;
}

int32_t int_arg(const Args& args, size_t i) {
    const int64_t v = number(args, i);
    // Colours and ROPs are written as unsigned hex: accept anything that fits 32 bits.
    if (v < INT32_MIN || v > int64_t{UINT32_MAX}) throw Failure("argument out of range");
    // Keeps the low 32 bits, so 0xFFFFFFFF and -1 both give -1.
    return int32_t(uint32_t(v));
}

// The reference points into `args` and is good only as long as they are.
const std::string& string_arg(const Args& args, size_t i) {
    if (i >= args.size() || !args[i].quoted) throw Failure(format("argument %zu: string expected", i));
    return args[i].text;
}

}  // namespace replay
