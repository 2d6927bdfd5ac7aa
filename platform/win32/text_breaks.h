#pragma once
// Where DrawTextA may end a line within a run of characters: the classes of the Unicode line
// breaking rules, for the code page's ASCII half, and the pairs of them a line may not split.
#include <cstdint>

namespace win32::detail {

enum class BreakClass : uint8_t {
    Alphabetic,  // letters and symbols with no rule of their own
    Numeric,
    Space,
    After,       // a break may follow: '|' and tab
    Hyphen,
    Exclamation,  // '!' and '?'
    Quote,
    Prefix,      // '$', '+', '\'
    Postfix,     // '%'
    Open,
    CloseParen,  // ')' and ']'
    Close,       // '}'
    Infix,       // ',', '.', ':', ';'
    Solidus,
};

BreakClass break_class(uint8_t byte);

// Whether a line may end between `before`, the last character ahead of any spaces (Space when
// the line holds none), and `after`; `spaced` tells whether spaces lie between the two, which
// are kept at the end of the line.
bool may_break(BreakClass before, bool spaced, BreakClass after);

}  // namespace win32::detail
