// DrawTextA: prefix characters, tabs, lines (CR/LF and word breaks), ellipses, placement in the
// rectangle, the returned height and the rewritten string of DT_MODIFYSTRING.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/win32/detail.h"
#include "platform/win32/text_breaks.h"
#include "platform/win32/text_face.h"
#include "platform/win32/text_paint.h"

using namespace win32::detail;

namespace {

// One shown character of a line.
struct Cell {
    uint8_t byte = 0;
    bool prefixed = false;  // after a prefix '&': a line underlines the last such character
    bool doubled = false;   // the '&' of "&&"
};

using Line = std::vector<Cell>;

// How far each character moves the pen, `pen` being where it starts from the line's left. With
// DT_EXPANDTABS a tab moves it to the next tab stop instead.
struct Measure {
    Strike& strike;
    int32_t extra;
    int64_t tab;  // the distance between tab stops, 0 when tabs are characters like any other
    int64_t of(const Cell& c, int64_t pen) const {
        if (tab > 0 && c.byte == '\t') return (floor_div(pen, tab) + 1) * tab - pen;
        return int64_t(strike.advance(c.byte)) + extra;
    }
    int64_t of(const Line& line) const {
        int64_t w = 0;
        for (const Cell& c : line) w += of(c, w);
        return w;
    }
    static int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b < 0); }
};

// The characters as shown. Without DT_NOPREFIX a prefix, '&' or the byte 0x1E, hides itself
// and marks the next character shown, but before an '&' it shows that one '&' instead ("&&",
// "\x1E&"); the byte 0x1F hides itself and the byte after it, whatever that is, a line break
// too. Any of the three as the very last byte is shown as it is. `from` holds where in the text
// each character starts (its prefix included), `hidden` how many bytes 0x1F hid before it;
// both have one more entry, for the end of the text. `offset` is where `text` lies in the whole.
struct Shown {
    Line cells;
    std::vector<uint32_t> from, hidden;
};

Shown shown_cells(const uint8_t* text, size_t count, bool prefix, size_t offset = 0) {
    Shown s;
    s.cells.reserve(count);
    s.from.reserve(count + 1);
    s.hidden.reserve(count + 1);
    bool prefixed = false;
    size_t start = 0;
    uint32_t hidden = 0;
    for (size_t i = 0; i < count; ++i) {
        Cell c{text[i], prefixed};
        if (prefix && i + 1 < count) {
            if (c.byte == 0x1F) {
                hidden += 2;
                start = ++i + 1;
                continue;
            }
            if (c.byte == '&' || c.byte == 0x1E) {
                if (text[i + 1] != '&') {
                    prefixed = true;
                    continue;
                }
                c = Cell{'&', prefixed, true};
                ++i;
            }
        }
        prefixed = false;
        s.cells.push_back(c);
        s.from.push_back(uint32_t(offset + start));
        s.hidden.push_back(hidden);
        start = i + 1;
    }
    s.from.push_back(uint32_t(offset + count));
    s.hidden.push_back(hidden);
    return s;
}

// The index of the character a line underlines, SIZE_MAX for none: its last prefixed one. When
// tabs are expanded (`tabs`) it is the last prefixed one of the first part between tabs that
// has any (none if that is a tab); its index in the line, less the characters of the parts
// before a part, tabs not counted, is where in that part the underline falls, in the one part
// where that lies within it: so one character further on for each tab before it, and past its
// part's end into a later one.
size_t underlined(const Line& line, bool tabs) {
    size_t at = SIZE_MAX;
    if (!tabs) {
        for (size_t i = line.size(); i-- > 0 && at == SIZE_MAX;)
            if (line[i].prefixed) at = i;
        return at;
    }
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i].byte == '\t' && at != SIZE_MAX) break;
        if (line[i].prefixed) at = i;
    }
    if (at == SIZE_MAX || line[at].byte == '\t') return SIZE_MAX;
    size_t start = 0, parts = 0;  // where a part starts, and the tabs before it
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i].byte != '\t') continue;
        if (at + parts >= start && at + parts < i) return at + parts;
        start = i + 1;
        ++parts;
    }
    return SIZE_MAX;
}

bool is_break(uint8_t b) { return b == '\r' || b == '\n'; }

// Where a line too wide for `width` ends (`end`) and the next one starts (`next`), for the
// characters [from, to) before a line break. The line ends at the last place a line may break
// within or right after the part that fits, keeping the spaces before it (centred and
// right-aligned lines drop the last of them); failing that it ends before the space that does
// not fit, or at the first space after a word too wide on its own, that one space dropped; an
// edit control (`chars`) ends it after the characters that fit instead (at least one), spaces
// or not, dropping none, unless a path or word ellipsis is to shorten the line.
struct Break {
    size_t end, next;
    bool overlong = false;  // after a word too wide on its own
};

Break break_line(const Line& cells, size_t from, size_t to, int64_t width, const Measure& measure,
                 bool aligned, bool chars, bool& fits) {
    size_t fit = from;
    for (int64_t w = 0; fit < to; ++fit) {
        w += measure.of(cells[fit], w);
        if (w > width) break;
    }
    fits = fit == to;
    if (fits) return {to, to};
    size_t at = from;
    BreakClass before = BreakClass::Space;
    bool spaced = false;
    for (size_t p = from + 1; p <= fit; ++p) {
        const BreakClass c = break_class(cells[p - 1].byte);
        if (c == BreakClass::Space) {
            spaced = true;
        } else if (c != BreakClass::Combining || spaced || p - 1 == from ||
                   before == BreakClass::Mandatory) {
            before = c == BreakClass::Combining ? BreakClass::Alphabetic : c;
            spaced = false;
        }
        if (may_break(before, spaced, break_class(cells[p].byte))) at = p;
    }
    if (at > from) return {aligned && cells[at - 1].byte == ' ' ? at - 1 : at, at};
    if (chars) {
        const size_t end = std::max(fit, from + 1);
        return {end, end};
    }
    size_t end = fit;
    while (end < to && cells[end].byte != ' ') ++end;
    return {end, end < to ? end + 1 : end, end > fit};
}

// The same for a line with expanded tabs (DT_EXPANDTABS), taken in parts between tabs: each
// part breaks as a line of its own in the room from its tab stop to the right edge, a tab
// ending a part as the end of the text does (the next line then starts with it), and a tab
// stop past the right edge keeps the rest on the line unbroken. With the word or the path
// ellipsis (`ellipsis`) a line that would end after a word too wide on its own ends there for
// the ellipsis to shorten, and the rest of the text before the next line break is dropped.
Break break_parts(const Line& cells, size_t from, size_t to, int64_t width,
                  const Measure& measure, bool aligned, bool chars, bool ellipsis, bool& fits) {
    if (measure.tab == 0) return break_line(cells, from, to, width, measure, aligned, chars, fits);
    for (size_t part = from;;) {
        size_t end = part;
        while (end < to && cells[end].byte != '\t') ++end;
        const int64_t pen = measure.of(Line(cells.begin() + ptrdiff_t(from),
                                            cells.begin() + ptrdiff_t(part)));
        const Break b = break_line(cells, part, end, width - pen, measure, aligned, chars, fits);
        if (!fits && ellipsis && b.overlong) return Break{b.end, to};
        if (!fits || end == to) return b;
        const int64_t stop = measure.of(Line(cells.begin() + ptrdiff_t(from),
                                             cells.begin() + ptrdiff_t(end + 1)));
        if (stop > width) return Break{to, to};
        part = end + 1;
    }
}

// Splits the shown characters into lines at CR, LF, CR LF and LF CR, and, when `wrap`, where a
// line may break so that each line fits `width` where it can. A line broken for its width
// leaves any line break after it to end a line of its own, an empty one when nothing is left
// before it; a line break at the very end of the text starts no line. `gap_at_end` tells
// whether the last line is such an empty one. A line broken for its width that 0x1F hid bytes
// in makes the next one start as many bytes early in the text, which so come again: the
// system counts only the bytes it shows and the prefixes like '&' to find where that starts.
// Lines are found in the text as written: bytes 0x1F hid after a line break make a line too.
std::vector<Line> split(const uint8_t* text, size_t length, bool prefix, Shown shown, bool wrap,
                        int64_t width, const Measure& measure, bool aligned, bool chars,
                        bool ellipsis, bool& gap_at_end) {
    std::vector<Line> lines;
    size_t pos = 0;
    uint32_t before = 0;  // the bytes 0x1F hid before the line
    bool gap = false;
    for (;;) {
        const Line& cells = shown.cells;
        const size_t n = cells.size();
        size_t to = pos;
        while (to < n && !is_break(cells[to].byte)) ++to;
        bool fits = true;
        const Break b =
            wrap ? break_parts(cells, pos, to, width, measure, aligned, chars, ellipsis, fits)
                 : Break{to, to};
        lines.emplace_back(cells.begin() + ptrdiff_t(pos), cells.begin() + ptrdiff_t(b.end));
        gap_at_end = gap && to == pos;
        gap = !fits && b.next == to;
        pos = b.next;
        if (!fits && shown.hidden[pos] > before) {
            const size_t restart = shown.from[pos] - (shown.hidden[pos] - before);
            shown = shown_cells(text + restart, length - restart, prefix, restart);
            pos = 0;
            before = 0;
            continue;
        }
        if (!fits || pos == n) {
            before = shown.hidden[pos];
            if (pos == n) break;
            continue;
        }
        const uint8_t first = cells[pos++].byte;
        // A prefix '&' between a CR and an LF keeps them two line breaks.
        if (pos < n && is_break(cells[pos].byte) && cells[pos].byte != first &&
            !cells[pos].prefixed)
            ++pos;
        before = shown.hidden[pos - 1];
        // Bytes 0x1F hid after the last line break still make a line.
        if (pos == n && shown.hidden[n] == before) break;
    }
    return lines;
}

Line dots() { return Line(3, Cell{'.'}); }

// The longest head of `cells` that leaves room for `rest` within `width`.
size_t fitting(const Line& cells, size_t limit, int64_t room, const Measure& measure) {
    size_t k = 0;
    int64_t w = 0;
    while (k < limit) {
        const int64_t next = w + measure.of(cells[k], w);
        if (next > room) break;
        w = next;
        ++k;
    }
    return k;
}

// DT_END_ELLIPSIS: cut at a character so that the head and "..." fit.
Line end_ellipsis(const Line& line, int64_t width, const Measure& measure) {
    const Line tail = dots();
    const size_t head = fitting(line, line.size(), width - measure.of(tail), measure);
    Line out(line.begin(), line.begin() + ptrdiff_t(head));
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// Which character of a line shortened to `out` is underlined: found as if by walking the
// line's characters as written, '&'s included, along `out`, and at the "..." (after `head`
// characters) stepping over as many written characters as shown ones were left out, '&'s
// counted like any, so that a prefix left out shifts the underline onto the next character.
void reprefix(const Line& line, Line& out, size_t head, size_t left_out) {
    std::vector<uint8_t> written;
    written.reserve(2 * line.size());
    for (const Cell& c : line) {
        if (c.prefixed || c.doubled) written.push_back('&');
        written.push_back(c.byte);
    }
    size_t at = SIZE_MAX;
    for (size_t k = 0, i = 0; k < out.size() && i < written.size();) {
        if (k == head) {
            k += 3;
            i += left_out;
        } else if (written[i] == '&' && i + 1 < written.size()) {
            if (written[i + 1] == '&') {
                i += 2, ++k;
            } else {
                at = k, ++i;
            }
        } else {
            ++i, ++k;
        }
    }
    for (size_t k = 0; k < out.size(); ++k) out[k].prefixed = k == at;
}

// DT_PATH_ELLIPSIS: keep everything from the last '\' on and as much of the head as fits before
// the "...". Without a '\' before the last (or one at all) the whole line is the part kept,
// behind the "...", and the underline stays at its index, on the character 3 before its own.
Line path_ellipsis(const Line& line, int64_t width, const Measure& measure, bool prefix) {
    size_t last = line.size();
    for (size_t i = line.size(); i-- > 0;)
        if (line[i].byte == '\\') {
            last = i;
            break;
        }
    const size_t keep_from = last == line.size() ? 0 : last;
    const Line tail(line.begin() + ptrdiff_t(keep_from), line.end());
    const Line middle = dots();
    const int64_t room = width - measure.of(tail) - measure.of(middle);
    const size_t head = fitting(line, keep_from, room, measure);
    Line out(line.begin(), line.begin() + ptrdiff_t(head));
    out.insert(out.end(), middle.begin(), middle.end());
    out.insert(out.end(), tail.begin(), tail.end());
    if (prefix) reprefix(line, out, keep_from == 0 ? SIZE_MAX : head, keep_from - head);
    return out;
}

// What an ellipsis does to one line. The line is taken in parts between expanded tabs (one part
// without them), each in the room left of the right edge from where it starts: the first part
// too wide for its room is shortened within it and the rest of the line dropped, but the end
// ellipsis alone (`any_part` false) only ever finds the last part too wide; a tab reaching past
// the right edge ends that search, the line left whole. On its line the end ellipsis also ends
// a part with "..." when text is left after it, past the right edge or not: `left_after` tells
// whether any is after a part a tab follows, `left_at_end` after the line. A reversed
// rectangle (`limited` false) makes no part too wide. Returns the part as shortened, for
// DT_MODIFYSTRING, or nothing when the line stays as it is.
struct Shortening {
    bool path, any_part;
    int64_t width;
    bool limited, left_after, left_at_end, prefix;
};

std::optional<Line> shorten(Line& line, const Shortening& how, const Measure& measure) {
    size_t from = 0;
    int64_t pen = 0;
    bool searching = true;  // for a part too wide: until a tab stop lies past the right edge
    for (;;) {
        size_t to = from;
        while (to < line.size() && !(measure.tab > 0 && line[to].byte == '\t')) ++to;
        const bool last = to == line.size();
        const Line part(line.begin() + ptrdiff_t(from), line.begin() + ptrdiff_t(to));
        const int64_t room = how.width - pen;
        const bool too_wide =
            searching && how.limited && measure.of(part) > room && (last || how.any_part);
        // A part before a tab with nothing written in it takes no "..." (a prefix '&' before
        // the tab is something): the next one may.
        const bool left =
            last ? how.left_at_end : how.left_after && (to > from || line[to].prefixed);
        if (too_wide || left) {
            Line cut = how.path ? path_ellipsis(part, room, measure, how.prefix)
                                : end_ellipsis(part, room, measure);
            line.resize(from);
            line.insert(line.end(), cut.begin(), cut.end());
            return cut;
        }
        if (last) return std::nullopt;
        pen = measure.of(Line(line.begin(), line.begin() + ptrdiff_t(to + 1)));
        searching = searching && pen <= how.width;
        if (!searching && !how.left_after && !how.left_at_end) return std::nullopt;
        from = to + 1;
    }
}

// DT_MODIFYSTRING: the shown text of a shortened line replaces the head of the caller's buffer,
// NUL-terminated, each shortened line in turn (the last one's text wins; bytes past its NUL
// keep what an earlier, longer one wrote). The buffer holds count + 4 bytes: at most count + 3
// characters and the NUL.
void rewrite(char* text, size_t length, const Line& line) {
    const size_t n = std::min(line.size(), length + 3);
    for (size_t i = 0; i < n; ++i) text[i] = char(line[i].byte);
    text[n] = '\0';
}

}  // namespace

int32_t DrawTextA(HDC hdc, LPSTR text, int32_t count, RECT* rect, UINT format) {
    DCObject* d = dc(hdc);
    if (!d || !rect || (count != 0 && !text)) return 0;
    FontObject* f = font(d->font);
    if (!f) return 0;
    const size_t length = count < 0 ? std::strlen(text) : size_t(count);
    if (length == 0) return 0;
    // With DT_TABSTOP the format's bits 8-15 are the number of average character widths between
    // tab stops (8 without it, and for 0), not flags.
    int64_t tab_chars = 8;
    if (format & DT_TABSTOP) {
        if ((format >> 8) & 0xFF) tab_chars = (format >> 8) & 0xFF;
        format &= ~0xFF00u;
    }
    Strike& strike = strike_of(*f);
    const StrikeMetrics& m = strike.metrics();
    const Measure measure{strike, d->char_extra,
                          (format & DT_EXPANDTABS) ? tab_chars * m.ave_width : 0};
    const int64_t width = int64_t(rect->right) - rect->left;
    // A reversed rectangle limits no line: nothing is wrapped or shortened for being too wide.
    const bool limited = width >= 0;
    const bool single = (format & DT_SINGLELINE) != 0;

    const auto* written = reinterpret_cast<const uint8_t*>(text);
    const bool prefix = (format & DT_NOPREFIX) == 0;
    Shown shown = shown_cells(written, length, prefix);
    // Text left after the last line, for the end ellipsis: a line break ending the text is.
    const bool trailing_break =
        !single && !shown.cells.empty() && is_break(shown.cells.back().byte);
    // On a single line CR and LF are characters like any other, drawn with their own glyphs.
    std::vector<Line> lines;
    bool gap_at_end = false;
    if (single)
        lines.push_back(std::move(shown.cells));
    else
        lines = split(written, length, prefix, std::move(shown), (format & DT_WORDBREAK) && limited,
                      width, measure, (format & (DT_CENTER | DT_RIGHT)) != 0,
                      (format & (DT_EDITCONTROL | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) ==
                          DT_EDITCONTROL,
                      (format & (DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0,
                      gap_at_end);
    const size_t total = lines.size();

    // Unless it measures or does not clip, DrawTextA stops after the first line that reaches
    // past the rectangle's bottom (always keeping one), so a rectangle with its bottom above
    // its top shows one line; an edit control only the lines whose last row lies within it,
    // its bottom row included. It is cut short when any text is left after the last line kept.
    // DT_EXTERNALLEADING makes each line taller by the font's external leading.
    const int64_t line_height =
        m.height + ((format & DT_EXTERNALLEADING) ? m.external_leading : 0);
    const bool edit = (format & DT_EDITCONTROL) != 0;
    bool left_out = false, past_bottom = false;
    if (!(format & (DT_CALCRECT | DT_NOCLIP))) {
        const auto keeps = [&](size_t k) {
            return rect->top + int64_t(k + edit) * line_height - edit <= rect->bottom;
        };
        size_t kept = 1;
        while (kept < lines.size() && keeps(kept)) ++kept;
        left_out = kept < lines.size();
        past_bottom = !keeps(kept);
        lines.resize(kept);
    }

    // The path and the word ellipsis shorten every line; the end ellipsis the last, and counts
    // the rest of that line after a tab as text left when another line would not be kept.
    const bool modify = (format & DT_MODIFYSTRING) != 0;
    Shortening how{(format & DT_PATH_ELLIPSIS) != 0,
                   (format & (DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0,
                   width, limited, false, false, prefix};
    // The empty line a broken line leaves at the end takes no end ellipsis: that line does.
    const Line* end_line = !(format & DT_END_ELLIPSIS)       ? nullptr
                           : gap_at_end && lines.size() == total ? &lines[total - 2]
                                                               : &lines.back();
    for (Line& line : lines) {
        const bool end = &line == end_line;
        if (!how.any_part && !end) continue;
        how.left_after = end && (left_out || past_bottom);
        how.left_at_end = end && (left_out || (trailing_break && past_bottom));
        const std::optional<Line> cut = shorten(line, how, measure);
        if (cut && modify) rewrite(text, length, *cut);
    }

    int64_t first_top = rect->top;
    int64_t result = line_height * int64_t(lines.size());
    // A line placed by DT_VCENTER or DT_BOTTOM is placed by its cell alone, external leading or
    // not; the offset returned still adds the whole line.
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) {
        first_top = (format & DT_VCENTER)
                        ? int64_t(rect->top) + (int64_t(rect->bottom) - rect->top) / 2 -
                              m.height / 2
                        : int64_t(rect->bottom) - m.height;
        result = first_top + line_height - rect->top;
    }
    // An offset of 0 is returned as 1, since 0 reports a failure; the rectangle keeps the 0.
    const int32_t returned = result == 0 ? 1 : clamp32(result);

    if (format & DT_CALCRECT) {
        int64_t widest = 0;
        for (const Line& line : lines) widest = std::max(widest, measure.of(line));
        rect->right = clamp32(rect->left + widest);
        rect->bottom = clamp32(rect->top + result);
        return returned;
    }

    // A centred line starts at the midpoint of its two ends, rounded towards zero.
    const auto line_left = [&](int64_t line_width) {
        return (format & DT_CENTER)  ? (int64_t(rect->left) + rect->right - line_width) / 2
               : (format & DT_RIGHT) ? rect->right - line_width
                                     : rect->left;
    };

    // The prefix character's underline is drawn as a line one row below the baseline, from the
    // character's left to its last column, clipped to the rectangle with its right and bottom
    // edges included (unless DT_NOCLIP): the current position is left at the clipped line's end,
    // and stays where it was when nothing of the line is left.
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t at = underlined(lines[i], measure.tab > 0);
        int64_t pen = 0, from = -1, to = 0;
        for (size_t k = 0; k < lines[i].size(); ++k) {
            const int64_t w = measure.of(lines[i][k], pen);
            if (k == at) from = pen, to = pen + w - 1;
            pen += w;
        }
        const int64_t top = first_top + int64_t(i) * line_height;
        if (from < 0) continue;
        const int64_t left = line_left(pen);
        const int64_t x0 = left + from, x1 = left + to, y = top + m.ascent + 1;
        if (format & DT_NOCLIP) {
            d->position = POINT{clamp32(x1), clamp32(y)};
        } else if (x0 <= rect->right && x1 >= rect->left && y >= rect->top && y <= rect->bottom) {
            d->position = POINT{clamp32(std::min<int64_t>(x1, rect->right)), clamp32(y)};
        }
    }

    PixelView view;
    if (!target(hdc, view)) return returned;
    const RECT whole{0, 0, view.width, view.height};
    TextPaint paint;
    paint.color = d->text_color;
    paint.background = d->bk_color;
    paint.opaque = d->bk_mode == OPAQUE;
    paint.clip = (format & DT_NOCLIP) ? whole : intersect(*rect, whole);
    RECT touched{0, 0, 0, 0};
    std::vector<uint8_t> bytes;
    std::vector<INT> advances;
    for (size_t i = 0; i < lines.size() && !empty(paint.clip); ++i) {
        const Line& line = lines[i];
        const int64_t top = first_top + int64_t(i) * line_height;
        const int64_t reach = line_height + m.ink_radius;
        if (strike.angle() == 0.0 &&
            (top + reach < paint.clip.top || top - reach >= paint.clip.bottom))
            continue;
        bytes.clear();
        advances.clear();
        paint.mark_from = paint.mark_to = 0;
        const size_t at = underlined(line, measure.tab > 0);
        int64_t pen = 0;
        bool tabbed = false;
        for (size_t k = 0; k < line.size(); ++k) {
            const int64_t w = measure.of(line[k], pen);
            if (k == at) {
                paint.mark_from = pen;
                paint.mark_to = pen + w;
            }
            // An expanded tab shows no glyph: it is drawn as a space as wide as its step.
            const bool tab = measure.tab > 0 && line[k].byte == '\t';
            tabbed = tabbed || tab;
            bytes.push_back(tab ? ' ' : line[k].byte);
            advances.push_back(clamp32(w));
            pen += w;
        }
        const int64_t line_width = pen;
        const int64_t left = line_left(line_width);
        const TextRun run{bytes.data(), bytes.size(), tabbed ? advances.data() : nullptr,
                          d->char_extra};
        const Baseline base = baseline_frame(strike, left, top, 0, m.ascent);
        touched = unite(touched, paint_run(view, strike, run, base, line_width, paint));
    }
    if (!empty(touched)) drawn(hdc, touched);
    return returned;
}
