// TWin::DrawShape: one GDI figure drawn through MemDC with a pen, a brush, or gradient bands.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "colour/colour.h"
#include "surface/twin.h"

namespace surface {
namespace {

// lbHatch of fill styles 2 to 7, and again of 8 to 13.
constexpr uintptr_t kHatchOfStyle[6] = {HS_HORIZONTAL, HS_VERTICAL,  HS_CROSS,
                                        HS_FDIAGONAL,  HS_BDIAGONAL, HS_DIAGCROSS};

HBRUSH make_brush(UINT style, COLORREF color, uintptr_t hatch) {
    const LOGBRUSH lb{style, color, hatch};
    return CreateBrushIndirect(&lb);
}

int32_t tenth(int32_t a, int32_t b, int32_t by) { return int32_t(std::abs(int64_t{b} - a) / by); }

// The GDI call of the kind table; any other kind draws nothing.
void draw_figure(HDC dc, int32_t Kind, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3,
                 int32_t Y3, int32_t X4, int32_t Y4) {
    switch (Kind) {
        case ShapeEllipse: Ellipse(dc, X1, Y1, X2, Y2); break;
        case ShapeRoundRect: RoundRect(dc, X1, Y1, X2, Y2, X3, Y3); break;
        case ShapeRectangle: Rectangle(dc, X1, Y1, X2, Y2); break;
        case ShapeInvert: {
            const RECT r{X1, Y1, X2, Y2};
            InvertRect(dc, &r);
            break;
        }
        case ShapeRoundRectX1Y1: RoundRect(dc, X1, Y1, X2, Y2, X1, Y1); break;
        case ShapePie: Pie(dc, X1, Y1, X2, Y2, X3, Y3, X4, Y4); break;
        case ShapeChord: Chord(dc, X1, Y1, X2, Y2, X3, Y3, X4, Y4); break;
        case ShapeRoundRectTenth:
            RoundRect(dc, X1, Y1, X2, Y2, tenth(X1, X2, 10), tenth(Y1, Y2, 10));
            break;
        case ShapeRoundRectFifth:
            RoundRect(dc, X1, Y1, X2, Y2, tenth(X1, X2, 5), tenth(Y1, Y2, 5));
            break;
        case ShapeRoundRectHalf:
            RoundRect(dc, X1, Y1, X2, Y2, tenth(X1, X2, 2), tenth(Y1, Y2, 2));
            break;
        default: break;
    }
}

// ---- the gradient bands ----
//
// Band k draws the figure with X1 and Y1 grown by k and X2 and Y2 shrunk by k (32-bit values
// that wrap as the original's integers do) in the colour fill + k * step. A band whose figure
// lies off the surface changes nothing, and of a run of bands that each paint the whole surface
// with a solid brush only the last one shows (of inverting ones, only the run's parity): such
// bands are skipped, so a loop of 2^31 bands over a small surface costs what its visible bands
// cost. The brush left selected is the last band's either way. Pie and Chord have no rule per
// axis for covering the surface; a band of theirs is drawn on a blank scratch surface to see.
// Their bands that paint only part of the surface are each drawn, however many there are.

struct Axis {
    int64_t a, b;  // X1 and X2 (or Y1 and Y2) at band 0
    int32_t first(int64_t k) const { return int32_t(uint32_t(uint64_t(a) + uint64_t(k))); }
    int32_t second(int64_t k) const { return int32_t(uint32_t(uint64_t(b) - uint64_t(k))); }
};

// The interval [lo, hi) of an axis that a band's figure can touch: generous enough for every
// kind (InvertRect of a reversed axis reaches one further).
void reach(const Axis& ax, int64_t k, int64_t& lo, int64_t& hi) {
    const int64_t p = ax.first(k), q = ax.second(k);
    lo = std::min(p, q);
    hi = std::max(p, q) + 1;
}

// Whether the figure of the given box paints every pixel of the surface.
using FillsSurface = std::function<bool(int32_t, int32_t, int32_t, int32_t)>;

class BandPlan {
public:
    // `fills_surface` answers for the kinds without a rule of their own (Pie and Chord); without
    // it their bands are all drawn.
    BandPlan(int32_t Kind, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
             int64_t count, int64_t width, int64_t height, FillsSurface fills_surface)
        : m_kind(Kind),
          m_x{X1, X2},
          m_y{Y1, Y2},
          m_x3(X3),
          m_y3(Y3),
          m_count(count),
          m_width(width),
          m_height(height),
          m_fills_surface(std::move(fills_surface)) {
        m_events = {0, count};
        for (const Axis& ax : {m_x, m_y}) add_events(ax);
        std::sort(m_events.begin(), m_events.end());
        m_events.erase(std::unique(m_events.begin(), m_events.end()), m_events.end());
    }

    // Calls draw(k) for every band that can show, in order.
    template <class Draw>
    void run(Draw draw) const {
        // A band that is drawn to see whether it covers, and does not, puts off the next such
        // look twice as far each time: the looks cost at most as much as the bands drawn.
        int64_t look_from = 0, look_gap = 1;
        int64_t k = 0;
        while (k < m_count) {
            const int64_t end = phase_end(k);
            if (!touches(k)) {
                k = next_touching(k, end);
                continue;
            }
            const bool drawn_look = needs_look() && may_cover(k);
            if (!drawn_look || k >= look_from) {
                if (covers(k)) {
                    // Of a run of covering bands only the last shows: it repaints the surface.
                    // A later covering band found past a gap hides the gap just as well.
                    const int64_t last = last_true(k, end, [&](int64_t i) { return covers(i); });
                    if (m_kind != ShapeInvert) {
                        draw(last);
                    } else if ((last - k + 1) % 2 == 1) {
                        draw(k);
                    }
                    k = last + 1;
                    look_gap = 1;
                    continue;
                }
                if (drawn_look) {
                    look_from = k + look_gap;
                    look_gap *= 2;
                }
            }
            draw(k);
            ++k;
        }
    }

    int32_t x1(int64_t k) const { return m_x.first(k); }
    int32_t y1(int64_t k) const { return m_y.first(k); }
    int32_t x2(int64_t k) const { return m_x.second(k); }
    int32_t y2(int64_t k) const { return m_y.second(k); }

private:
    // Phases: stretches of bands in which neither value of an axis wraps and neither axis
    // turns over, so that each axis's interval only shrinks or only grows.
    void add_events(const Axis& ax) {
        const int64_t wrap_a = int64_t{INT32_MAX} - ax.a + 1, wrap_b = ax.b - INT32_MIN + 1;
        std::vector<int64_t> cuts = {0, wrap_a, wrap_b, m_count};
        std::sort(cuts.begin(), cuts.end());
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const int64_t s = std::clamp<int64_t>(cuts[i], 0, m_count);
            const int64_t e = std::clamp<int64_t>(cuts[i + 1], 0, m_count);
            m_events.push_back(s);
            if (s >= e) continue;
            // first - second grows by 2 per band: where it reaches 0 and passes it.
            const int64_t d = int64_t{ax.first(s)} - ax.second(s);
            if (d < 0) m_events.push_back(std::min(e, s + (-d + 1) / 2));
            if (d <= 0) m_events.push_back(std::min(e, s + (-d) / 2 + 1));
        }
    }

    int64_t phase_end(int64_t k) const {
        return *std::upper_bound(m_events.begin(), m_events.end(), k);
    }

    bool overlaps(const Axis& ax, int64_t k, int64_t size) const {
        int64_t lo, hi;
        reach(ax, k, lo, hi);
        return lo < size && hi > 0;
    }
    bool touches(int64_t k) const {
        return overlaps(m_x, k, m_width) && overlaps(m_y, k, m_height);
    }

    bool needs_look() const { return m_kind == ShapePie || m_kind == ShapeChord; }
    // Pie and Chord can cover the surface only where their whole ellipse would.
    bool may_cover(int64_t k) const {
        const int32_t kind = needs_look() ? ShapeEllipse : m_kind;
        return covers(kind, m_x, k, m_width, m_x3) && covers(kind, m_y, k, m_height, m_y3);
    }
    bool covers(int64_t k) const {
        if (!may_cover(k)) return false;
        return !needs_look() ||
               (m_fills_surface && m_fills_surface(x1(k), y1(k), x2(k), y2(k)));
    }

    // The first band of [k, end) that touches the surface, or end; within a phase each axis's
    // overlap changes at most once.
    int64_t next_touching(int64_t k, int64_t end) const {
        std::vector<int64_t> candidates = {k};
        for (const auto* ax : {&m_x, &m_y}) {
            const int64_t size = ax == &m_x ? m_width : m_height;
            const bool now = overlaps(*ax, k, size);
            const int64_t last =
                last_true(k, end, [&](int64_t i) { return overlaps(*ax, i, size) == now; });
            if (last + 1 < end) candidates.push_back(last + 1);
        }
        std::sort(candidates.begin(), candidates.end());
        for (int64_t c : candidates) {
            if (touches(c)) return c;
        }
        return end;
    }

    // The last i of [k, end) for which pred holds, given that it holds at k and, within the
    // range, holds on a leading stretch only.
    template <class Pred>
    static int64_t last_true(int64_t k, int64_t end, Pred pred) {
        int64_t good = k, step = 1;
        while (good + step < end && pred(good + step)) {
            good += step;
            step *= 2;
        }
        int64_t bad = std::min(good + step, end);
        while (bad - good > 1) {
            const int64_t mid = good + (bad - good) / 2;
            (pred(mid) ? good : bad) = mid;
        }
        return good;
    }

    // Band k's figure paints every pixel of the surface along this axis, whatever the other
    // axis does: a solid null-pen figure whose inside spans the surface, or an InvertRect over
    // all of it. Each axis's test only turns from true to false while the axis shrinks and from
    // false to true while it grows, so a run of covering bands ends where one axis's run ends.
    // `corner` is X3 or Y3. Conservative: false when unsure.
    static bool covers(int32_t kind, const Axis& ax, int64_t k, int64_t size, int32_t corner) {
        const int64_t p = ax.first(k), q = ax.second(k);
        const int64_t lo = std::min(p, q), hi = std::max(p, q), extent = hi - lo;
        int64_t cw;
        switch (kind) {
            case ShapeInvert:  // a reversed axis covers (min, max]
                return p <= q ? lo <= 0 && hi >= size : lo + 1 <= 0 && hi + 1 >= size;
            case ShapeRectangle:  // a null-pen Rectangle fills left..right-2
                return lo <= 0 && hi - 2 >= size - 1;
            case ShapeEllipse: cw = extent; break;
            case ShapeRoundRect: cw = std::abs(int64_t{corner}); break;
            case ShapeRoundRectX1Y1: cw = std::abs(p); break;
            case ShapeRoundRectTenth: cw = extent / 10; break;
            case ShapeRoundRectFifth: cw = extent / 5; break;
            case ShapeRoundRectHalf: cw = extent / 2; break;
            default: return false;
        }
        // The rectangle inscribed in a corner ellipse keeps (1 - 1/sqrt 2) / 2 < 15% of the
        // corner's size from the box's sides; 2 pixels more cover the outline's half-pixel
        // steps. A pixel that far in along both axes is inside the figure.
        const int64_t margin = (std::min(cw, extent) * 15 + 99) / 100 + 2;
        return lo + margin <= 0 && hi - 1 - margin >= size - 1;
    }

    int32_t m_kind;
    Axis m_x, m_y;
    int32_t m_x3, m_y3;
    int64_t m_count, m_width, m_height;
    FillsSurface m_fills_surface;
    std::vector<int64_t> m_events;
};

}  // namespace

void TWin::DrawShape(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3,
                     int32_t X4, int32_t Y4, int32_t Kind, int32_t FillStyle, int32_t PenWidth,
                     int32_t PenR, int32_t PenG, int32_t PenB, int32_t FillR, int32_t FillG,
                     int32_t FillB) {
    const COLORREF pen_colour = colour::ColorOf(PenR, PenG, PenB);
    const COLORREF fill_colour = colour::ColorOf(FillR, FillG, FillB);

    // 1. The pen: null below width 1 and for the bands, else solid.
    const HPEN pen = PenWidth < 1 || FillStyle == FillBands
                         ? CreatePen(PS_NULL, 1, 0)
                         : CreatePen(PS_SOLID, PenWidth, pen_colour);
    const HGDIOBJ old_pen = SelectObject(MemDC, pen);

    // 2. The fill.
    if (FillStyle >= FillHollow && FillStyle <= FillDiagCrossOpaque) {
        HBRUSH brush;
        if (FillStyle == FillHollow) {
            SetBkMode(MemDC, TRANSPARENT);
            brush = make_brush(BS_NULL, 0, 0);
        } else if (FillStyle == FillSolid) {
            brush = make_brush(BS_SOLID, fill_colour, 0);
        } else if (FillStyle <= FillDiagCross) {
            SetBkMode(MemDC, TRANSPARENT);
            brush = make_brush(BS_HATCHED, fill_colour, kHatchOfStyle[FillStyle - FillHorizontal]);
        } else {
            SetBkMode(MemDC, OPAQUE);
            SetBkColor(MemDC, fill_colour);
            brush =
                make_brush(BS_HATCHED, pen_colour, kHatchOfStyle[FillStyle - FillHorizontalOpaque]);
        }
        const HGDIOBJ old_brush = SelectObject(MemDC, brush);
        draw_figure(MemDC, Kind, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
        DeleteObject(old_brush);
    } else if (FillStyle == FillBands) {
        // N = min(|X2 - X1|, |Y2 - Y1|) div 2, at most 2^31 - 1. With N = 0 there is no step to
        // take; no band is drawn then, whatever PenWidth is.
        const int64_t n = std::min(std::abs(int64_t{X2} - X1), std::abs(int64_t{Y2} - Y1)) / 2;
        if (n > 0 && n > PenWidth) {
            // Steps truncated toward zero; the running channels wrap like 32-bit integers and
            // only their low 8 bits reach ColorOf.
            const uint32_t step[3] = {uint32_t((int64_t{PenR} - FillR) / n),
                                      uint32_t((int64_t{PenG} - FillG) / n),
                                      uint32_t((int64_t{PenB} - FillB) / n)};
            const uint32_t start[3] = {uint32_t(FillR), uint32_t(FillG), uint32_t(FillB)};
            auto band_colour = [&](int64_t k) {
                uint32_t c[3];
                for (int i = 0; i < 3; ++i) c[i] = start[i] + uint32_t(uint64_t(k)) * step[i];
                return colour::ColorOf(int32_t(c[0]), int32_t(c[1]), int32_t(c[2]));
            };
            const int64_t count = n - PenWidth;
            const int64_t width = Bits ? BitmapInfo.biWidth : 1;
            const int64_t height = Bits ? -int64_t{BitmapInfo.biHeight} : 1;
            // The scratch surface of the Pie and Chord looks: blank, then one band in white.
            std::optional<TWin> scratch;
            auto fills_surface = [&](int32_t a, int32_t b, int32_t c, int32_t d) {
                if (!scratch) {
                    scratch.emplace(int32_t(width), int32_t(height));
                    SelectObject(scratch->MemDC, CreatePen(PS_NULL, 1, 0));
                    SelectObject(scratch->MemDC, make_brush(BS_SOLID, 0xFFFFFF, 0));
                }
                if (!scratch->Bits) return false;
                const size_t row_pixels = size_t(3) * size_t(width);
                for (int64_t y = 0; y < height; ++y) {
                    std::memset(scratch->Bits + size_t(y) * size_t(scratch->RowBytes), 0,
                                row_pixels);
                }
                draw_figure(scratch->MemDC, Kind, a, b, c, d, X3, Y3, X4, Y4);
                for (int64_t y = 0; y < height; ++y) {
                    const uint8_t* row = scratch->Bits + size_t(y) * size_t(scratch->RowBytes);
                    if (std::any_of(row, row + row_pixels, [](uint8_t v) { return v != 0xFF; })) {
                        return false;
                    }
                }
                return true;
            };
            const BandPlan plan(Kind, X1, Y1, X2, Y2, X3, Y3, count, width, height,
                                Bits ? FillsSurface(fills_surface) : FillsSurface());
            auto select_band_brush = [&](int64_t k) {
                return SelectObject(MemDC, make_brush(BS_SOLID, band_colour(k), 0));
            };
            int64_t drawn_last = -1;
            plan.run([&](int64_t k) {
                const HGDIOBJ old_brush = select_band_brush(k);
                draw_figure(MemDC, Kind, plan.x1(k), plan.y1(k), plan.x2(k), plan.y2(k), X3, Y3, X4,
                            Y4);
                DeleteObject(old_brush);
                drawn_last = k;
            });
            // Skipped bands still leave the last band's brush selected.
            if (drawn_last != count - 1) DeleteObject(select_band_brush(count - 1));
        }
    }

    // 3. The displaced pen goes.
    DeleteObject(old_pen);
}

}  // namespace surface
