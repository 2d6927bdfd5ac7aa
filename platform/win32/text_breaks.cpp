// The line breaking classes and the pairs that hold together. Bytes past ASCII and control
// characters count as letters.
#include "platform/win32/text_breaks.h"

#include <initializer_list>

namespace win32::detail {

BreakClass break_class(uint8_t byte) {
    using C = BreakClass;
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) return C::Alphabetic;
    if (byte >= '0' && byte <= '9') return C::Numeric;
    switch (byte) {
        case ' ': return C::Space;
        case '\t': case '|': return C::After;
        case '-': return C::Hyphen;
        case '!': case '?': return C::Exclamation;
        case '"': case '\'': return C::Quote;
        case '$': case '+': case '\\': return C::Prefix;
        case '%': return C::Postfix;
        case '(': case '[': case '{': return C::Open;
        case ')': case ']': return C::CloseParen;
        case '}': return C::Close;
        case ',': case '.': case ':': case ';': return C::Infix;
        case '/': return C::Solidus;
        default: return C::Alphabetic;
    }
}

bool may_break(BreakClass before, bool spaced, BreakClass after) {
    using C = BreakClass;
    const auto in = [](C c, std::initializer_list<C> set) {
        for (C s : set)
            if (c == s) return true;
        return false;
    };
    // Closing and infix marks never start a line, nor does anything follow an opening one
    // onto a new line, spaces or not.
    if (in(after, {C::Space, C::Close, C::CloseParen, C::Exclamation, C::Infix, C::Solidus}))
        return false;
    if (before == C::Open || (before == C::Quote && after == C::Open)) return false;
    if (spaced) return true;
    if (before == C::Quote || after == C::Quote || after == C::After || after == C::Hyphen)
        return false;
    const bool letter = before == C::Alphabetic, digit = before == C::Numeric;
    switch (after) {
        case C::Alphabetic:
            return !(letter || digit || in(before, {C::Prefix, C::Postfix, C::Infix,
                                                    C::CloseParen}));
        case C::Numeric:
            return !(letter || digit || in(before, {C::Prefix, C::Postfix, C::Hyphen, C::Infix,
                                                    C::Solidus, C::CloseParen}));
        case C::Prefix:
        case C::Postfix: return !in(before, {C::Close, C::CloseParen, C::Numeric});
        case C::Open: return !(letter || digit || in(before, {C::Prefix, C::Postfix}));
        default: return true;
    }
}

}  // namespace win32::detail
