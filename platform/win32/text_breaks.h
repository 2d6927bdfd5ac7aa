#pragma once
// Where DrawTextA may end a line within a run of characters: the classes of the Unicode line
// breaking rules for the code page's characters, and the pairs of them a line may not split.
#include <cstdint>

namespace win32::detail {

enum class BreakClass : uint8_t {
    Alphabetic,  // letters and symbols with no rule of their own
    Numeric,
    Space,
    Mandatory,   // vertical tab and form feed: a break always may follow
    Combining,   // control characters: they go with the character before them
    Glue,        // the no-break space
    After,       // a break may follow: '|', tab, en dash, soft hyphen
    Before,      // a break may come before: the acute accent
    Both,        // the em dash
    Hyphen,
    Exclamation,  // '!' and '?'
    Inseparable,  // the ellipsis
    Quote,
    Prefix,      // '$', '+', '\', currency signs
    Postfix,     // '%', per mille, cent, degree
    Open,
    CloseParen,  // ')' and ']'
    Close,       // '}'
    Infix,       // ',', '.', ':', ';'
    Solidus,
};

BreakClass break_class(uint8_t byte);

// Whether a line may end between `before`, the last character ahead of any spaces (Space when
// the line holds none), and `after`; `spaced` tells whether spaces lie between the two, which
// are kept at the end of the line. `before` is never Combining: such a character takes the
// class of the one it goes with, or Alphabetic when it starts the line or follows spaces.
bool may_break(BreakClass before, bool spaced, BreakClass after);

}  // namespace win32::detail
