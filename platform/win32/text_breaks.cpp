// The line breaking classes of code page 1252 and the pairs that hold together.
#include "platform/win32/text_breaks.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace win32::detail {
namespace {

constexpr BreakClass classify(uint8_t byte) {
    using C = BreakClass;
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte >= 0xC0)
        return C::Alphabetic;
    if (byte >= '0' && byte <= '9') return C::Numeric;
    switch (byte) {
        case ' ': return C::Space;
        case 0x0B: case 0x0C: return C::Mandatory;
        case '\t': case '|': case 0x96: case 0xAD: return C::After;
        case 0xB4: return C::Before;
        case 0x97: return C::Both;
        case 0xA0: return C::Glue;
        case '-': return C::Hyphen;
        case '!': case '?': return C::Exclamation;
        case 0x85: return C::Inseparable;
        case '"': case '\'': case 0x8B: case 0x91: case 0x92: case 0x93: case 0x94: case 0x9B:
        case 0xAB: case 0xBB: return C::Quote;
        case '$': case '+': case '\\': case 0x80: case 0xA3: case 0xA4: case 0xA5: case 0xB1:
            return C::Prefix;
        case '%': case 0x89: case 0xA2: case 0xB0: return C::Postfix;
        case '(': case '[': case '{': case 0x82: case 0x84: case 0xA1: case 0xBF: return C::Open;
        case ')': case ']': return C::CloseParen;
        case '}': return C::Close;
        case ',': case '.': case ':': case ';': return C::Infix;
        case '/': return C::Solidus;
        // The bytes the code page leaves undefined stand for control characters.
        case 0x7F: case 0x81: case 0x8D: case 0x8F: case 0x90: case 0x9D: return C::Combining;
        default: return byte < 0x20 ? C::Combining : C::Alphabetic;
    }
}

// Looked up for every character of a line too wide.
constexpr std::array<BreakClass, 256> kClasses = [] {
    std::array<BreakClass, 256> classes{};
    for (std::size_t b = 0; b < classes.size(); ++b) classes[b] = classify(uint8_t(b));
    return classes;
}();

}  // namespace

BreakClass break_class(uint8_t byte) { return kClasses[byte]; }

bool may_break(BreakClass before, bool spaced, BreakClass after) {
    using C = BreakClass;
    const auto in = [](C c, std::initializer_list<C> set) {
        for (C s : set)
            if (c == s) return true;
        return false;
    };
    if (after == C::Space) return false;
    if (before == C::Mandatory && !spaced) return true;
    // A control character takes the class of the one it goes with (so a line may break between
    // two prefixes it makes), a letter's after spaces.
    if (after == C::Combining) after = spaced ? C::Alphabetic : before;
    // Closing and infix marks never start a line, nor does anything follow an opening one
    // onto a new line, spaces or not.
    if (in(after, {C::Mandatory, C::Close, C::CloseParen, C::Exclamation, C::Infix, C::Solidus}))
        return false;
    if (before == C::Open || (before == C::Quote && after == C::Open) ||
        (before == C::Both && after == C::Both))
        return false;
    if (spaced) return true;
    if (in(before, {C::Glue, C::Quote, C::Before}) ||
        in(after, {C::Quote, C::After, C::Hyphen}))
        return false;
    if (after == C::Glue) return in(before, {C::After, C::Hyphen});
    const bool letter = before == C::Alphabetic, digit = before == C::Numeric;
    switch (after) {
        case C::Alphabetic:
            return !(letter || digit || in(before, {C::Prefix, C::Postfix, C::Infix,
                                                    C::CloseParen}));
        case C::Numeric:
            return !(letter || digit || in(before, {C::Prefix, C::Postfix, C::Hyphen, C::Infix,
                                                    C::Solidus, C::CloseParen}));
        case C::Inseparable:
            return !(letter || digit || in(before, {C::Exclamation, C::Inseparable}));
        case C::Prefix:
        case C::Postfix: return !in(before, {C::Close, C::CloseParen, C::Numeric});
        case C::Open: return !(letter || digit || in(before, {C::Prefix, C::Postfix}));
        default: return true;
    }
}

}  // namespace win32::detail
