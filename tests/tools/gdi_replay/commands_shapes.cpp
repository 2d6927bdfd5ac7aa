// Shape, pen, brush and region commands of the reference cases.
#include <algorithm>
#include <cstdlib>

#include "tests/tools/gdi_replay/replay.h"
#include "tests/tools/gdi_replay/system.h"

namespace replay {
namespace {

std::string colour(COLORREF c) { return format("0x%06X", unsigned(c)); }

// Selects `object` into the case's DC and deletes what it displaced, logging as the recorder did.
void select_and_log(Context& c, const char* what, HGDIOBJ object) {
    // A null object is not selected, so the DC keeps what it had and the line shows three zeros.
    // Otherwise the order matters: GDI does not delete a pen or brush that is still selected, so
    // the old one goes after the new one has taken its place. The new object stays in the DC until
    // a later command displaces it.
    const HGDIOBJ old = object ? SelectObject(c.dc, object) : nullptr;
    const BOOL deleted = old ? DeleteObject(old) : FALSE;
    c.log(format("  %s handle_ok=%d select_returned_old=%d delete_old=%d", what,
                    object != nullptr, old != nullptr, deleted));
}

void pen(Context& c, const Args& a) {
    need(a, 3, "pen");
    const int32_t style = int_arg(a, 0), width = int_arg(a, 1);
    const COLORREF col = COLORREF(int_arg(a, 2));
    c.log(format("CreatePen(%d,%d,", style, width) + colour(col) + ")");
    select_and_log(c, "pen", CreatePen(style, width, col));
}

void brush(Context& c, const Args& a) {
    // The style word is read before any count is checked, because the count depends on it: one
    // argument for null, two for solid, three for hatch. An empty list must therefore be caught
    // here.
    if (a.empty()) throw Failure("brush: no style");
    const std::string& kind = a[0].text;
    // Zeroed so that fields a style does not use are logged as 0: a null brush shows colour
    // 0x000000 and hatch 0.
    LOGBRUSH lb{};
    if (kind == "null") {
        need(a, 1, "brush null");
        lb.lbStyle = BS_NULL;
    } else if (kind == "solid") {
        need(a, 2, "brush solid");
        lb.lbStyle = BS_SOLID;
        lb.lbColor = COLORREF(int_arg(a, 1));
    } else if (kind == "hatch") {
        need(a, 3, "brush hatch");
        lb.lbStyle = BS_HATCHED;
        lb.lbHatch = uintptr_t(int_arg(a, 1));
        lb.lbColor = COLORREF(int_arg(a, 2));
    } else {
        throw Failure("brush: unknown style " + kind);
    }
    c.log(format("CreateBrushIndirect(style=%u color=", lb.lbStyle) + colour(lb.lbColor) +
             format(" hatch=%u)", unsigned(lb.lbHatch)));
    select_and_log(c, "brush", CreateBrushIndirect(&lb));
}

std::string joined(const int32_t* v, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s;
}

// Which curve of a figure's box l, t, r, b the system fills row by row from its trace: none, the
// box's ellipse, or a RoundRect's corner ellipse of the sizes that follow the box. (Pie, Chord
// and Arc, recorded again and again on thin boxes, never paint stale rows.)
enum class Curve { None, Box, Corners };

void note_curve(Context& c, Curve curve, int32_t l, int32_t t, int32_t r, int32_t b,
                int32_t cw = 0, int32_t ch = 0) {
    if (curve == Curve::None) return;
    // Widened before subtracting, since the distance between two 32-bit coordinates may not fit in
    // 32 bits. The absolute value lets a box be given with its corners swapped.
    const int64_t box_w = std::abs(int64_t{r} - l), box_h = std::abs(int64_t{b} - t);
    int64_t w = box_w, h = box_h;
    // A corner ellipse can't be larger than its box: cw = 50 on a box 30 wide counts as 30.
    if (curve == Curve::Corners) {
        w = std::min(w, std::abs(int64_t{cw}));
        h = std::min(h, std::abs(int64_t{ch}));
    }
    const int64_t rows = system::rows_left_to_chance(w, h);
    const int64_t top = std::min(t, b), bottom = top + box_h;
    for (int64_t k = 0; k < rows; ++k) {
        // Marks rows in pairs from both ends inward; the bottom edge itself is outside the box.
        // With t = 10, b = 20 and two rows to mark, these are 10 and 19, then 11 and 18.
        for (const int64_t y : {top + k, bottom - 1 - k}) {
            // Besides dropping rows outside the picture, this makes the narrowing to int32_t
            // exact.
            if (y >= 0 && y < c.height) c.rows_left_to_chance.insert(int32_t(y));
        }
    }
}

// Rectangle, Ellipse, RoundRect, Pie, Chord, Arc and InvertRect: NAME then its numbers.
template <size_t N, class Call>
Handler figure(const char* name, Curve curve, Call call) {
    // Captures by value, because the handler is kept after figure() has returned. `name` is copied
    // as a pointer, so it must point to something that lasts, such as a string literal.
    return [name, curve, call](Context& c, const Args& a) {
        need(a, N, name);
        int32_t v[N];
        for (size_t i = 0; i < N; ++i) v[i] = int_arg(a, i);
        // Among the figures registered below, six numbers mean RoundRect, whose last two are the
        // corner sizes. With four numbers the branch that reads v[4] and v[5] is not evaluated;
        // with eight they are the points that bound an arc, so zeros are passed instead.
        note_curve(c, curve, v[0], v[1], v[2], v[3], N == 6 ? v[4] : 0, N == 6 ? v[5] : 0);
        const int32_t result = call(c.dc, v);
        c.log(format("%s(", name) + joined(v, N) + format(") -> %d", result));
    };
}

// The gradient-band loop: a null pen, then the figure drawn again and again, one pixel smaller on
// every side and one colour step further each time.
void bands(Context& c, const Args& a) {
    if (a.size() != 12 && a.size() != 14) throw Failure("bands: wants 12 or 14 arguments");
    const std::string kind = a[0].text;
    if (kind != "rect" && kind != "roundrect" && kind != "ellipse") {
        throw Failure("bands: unknown figure " + kind);
    }
    int32_t l = int_arg(a, 1), t = int_arg(a, 2), r = int_arg(a, 3), b = int_arg(a, 4);
    const int32_t fill[3] = {int_arg(a, 5), int_arg(a, 6), int_arg(a, 7)};
    const int32_t to[3] = {int_arg(a, 8), int_arg(a, 9), int_arg(a, 10)};
    const int32_t pen_width = int_arg(a, 11);
    // The two optional numbers are the corner sizes, used for roundrect; with 12 arguments they
    // are 0.
    const int32_t cw = a.size() == 14 ? int_arg(a, 12) : 0,
                  ch = a.size() == 14 ? int_arg(a, 13) : 0;
    c.log(format("bands %s (%d,%d,%d,%d) fill (%d,%d,%d) pen (%d,%d,%d) penwidth %d",
                    kind.c_str(), l, t, r, b, fill[0], fill[1], fill[2], to[0], to[1], to[2],
                    pen_width));
    // With a null pen the bands get no outline. It stays selected after the command ends.
    select_and_log(c, "pen(PS_NULL)", CreatePen(PS_NULL, 1, 0));

    // Half the shorter side is how often the box can shrink by one pixel on each side: a 100 by 40
    // box gives n = 20.
    int32_t n = std::min(std::abs(r - l), std::abs(b - t)) / 2;
    int32_t step[3] = {0, 0, 0};
    if (n > 0) {
        // Division truncates toward zero, so the run may stop short of the target: from 255 to 0
        // in 20 steps is -12 a step, not -12.75. The test for n > 0 also keeps a flat box from
        // dividing by zero.
        for (int i = 0; i < 3; ++i) step[i] = (to[i] - fill[i]) / n;
        c.log(format("  N=%d step=(%d,%d,%d)", n, step[0], step[1], step[2]));
    }
    // Leaves out as many of the innermost bands as the pen is wide: n = 20 and a pen of 2 draw 18.
    // A pen as wide as n or wider draws none.
    const int32_t count = n > pen_width ? n - pen_width : 0;
    int32_t run[3] = {fill[0], fill[1], fill[2]};
    for (int32_t k = 0; k < count; ++k) {
        const COLORREF col = RGB(BYTE(run[0]), BYTE(run[1]), BYTE(run[2]));
        LOGBRUSH lb{BS_SOLID, col, 0};
        const HGDIOBJ old = SelectObject(c.dc, CreateBrushIndirect(&lb));
        // Frees the previous band's brush, so the loop doesn't pile up GDI objects. The first pass
        // deletes the brush the case had before, and the last band's brush stays selected.
        DeleteObject(old);
        BOOL ok;
        std::string call;
        const Curve curve = kind == "rect"      ? Curve::None
                            : kind == "ellipse" ? Curve::Box
                                                : Curve::Corners;
        // Must come before the box shrinks below, so that the rows noted belong to the band being
        // drawn.
        note_curve(c, curve, l, t, r, b, cw, ch);
        if (kind == "rect") {
            ok = Rectangle(c.dc, l, t, r, b);
            call = format("rect(%d,%d,%d,%d)", l, t, r, b);
        } else if (kind == "roundrect") {
            ok = RoundRect(c.dc, l, t, r, b, cw, ch);
            // The letters cw,ch are logged as they stand, without their values.
            call = format("roundrect(%d,%d,%d,%d,cw,ch)", l, t, r, b);
        } else {
            ok = Ellipse(c.dc, l, t, r, b);
            call = format("ellipse(%d,%d,%d,%d)", l, t, r, b);
        }
        // The recorder logged the first three bands and the last.
        if (k < 3 || k == count - 1) {
            c.log(format("  band %d colour ", k) + colour(col) + " " + call +
                     format(" -> %d", ok));
        }
        // Stepping after the drawing gives the first band the plain fill colour and the full box.
        for (int i = 0; i < 3; ++i) run[i] += step[i];
        ++l, ++t, --r, --b;
    }
    c.log(format("  bands drawn=%d", count));
}

}  // namespace

// The figures differ in how many numbers they take and which curve is noted for them; figure()
// supplies the parsing, noting and logging they share, and the small lambdas just spread the
// numbers over the GDI call.
void register_shape_commands() {
    register_command("pen", pen);
    register_command("brush", brush);
    using V = const int32_t*;
    register_command("Rectangle", figure<4>("Rectangle", Curve::None, [](HDC dc, V v) {
                         return Rectangle(dc, v[0], v[1], v[2], v[3]);
                     }));
    register_command("Ellipse", figure<4>("Ellipse", Curve::Box, [](HDC dc, V v) {
                         return Ellipse(dc, v[0], v[1], v[2], v[3]);
                     }));
    register_command("RoundRect", figure<6>("RoundRect", Curve::Corners, [](HDC dc, V v) {
                         return RoundRect(dc, v[0], v[1], v[2], v[3], v[4], v[5]);
                     }));
    register_command("Pie", figure<8>("Pie", Curve::None, [](HDC dc, V v) {
                         return Pie(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
                     }));
    register_command("Chord", figure<8>("Chord", Curve::None, [](HDC dc, V v) {
                         return Chord(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
                     }));
    register_command("Arc", figure<8>("Arc", Curve::None, [](HDC dc, V v) {
                         return Arc(dc, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
                     }));
    register_command("bands", bands);
    register_command("InvertRect", figure<4>("InvertRect", Curve::None, [](HDC dc, V v) {
                         const RECT rc{v[0], v[1], v[2], v[3]};
                         return InvertRect(dc, &rc);
                     }));
}

}  // namespace replay
