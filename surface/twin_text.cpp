// WriteText: the context set-up, the rectangle and point paths, and the passes of every effect.
//
// A gradient effect draws Depth + 1 layers, and Depth may be as large as INT32_MAX. Layers whose
// passes cannot change a pixel of the surface are skipped, but only where skipping leaves the
// pixels, the result and the device context (current position included) exactly as drawing them
// would: their colour is computed in closed form, the current position is moved by what the
// skipped passes would have moved it, and the private copy of the text is brought to the state
// the skipped DrawTextA calls would have left it in. Text that stays in one place (TA_CENTER with
// TA_UPDATECP) is repainted by every layer; there the layers repeat with the colour's period of
// 256, and once the surface's pixels under the text repeat too, whole periods are skipped.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "colour/colour.h"
#include "surface/twin.h"

namespace surface {
namespace {

struct FontRow {
    DWORD italic, underline, strikeout, quality;
};
constexpr FontRow kFontRows[10] = {
    {0, 0, 0, CLEARTYPE_NATURAL_QUALITY}, {1, 0, 0, CLEARTYPE_NATURAL_QUALITY},
    {0, 1, 0, CLEARTYPE_NATURAL_QUALITY}, {1, 1, 0, CLEARTYPE_NATURAL_QUALITY},
    {0, 1, 1, CLEARTYPE_NATURAL_QUALITY}, {0, 0, 0, DEFAULT_QUALITY},
    {1, 0, 0, DEFAULT_QUALITY},           {0, 1, 0, DEFAULT_QUALITY},
    {1, 1, 0, DEFAULT_QUALITY},           {0, 1, 1, DEFAULT_QUALITY},
};

// DrawTextA flags for Align -3 .. 28; every other value gives DT_NOPREFIX.
constexpr UINT kDrawFlags[32] = {
    0x16020, 0x1A020, 0x810, 0x811, 0x810, 0x812, 0x910, 0x911, 0x910, 0x912, 0x800,
    0x800,   0x800,   0x825, 0x821, 0x829, 0x824, 0x820, 0x828, 0x826, 0x822, 0x82A,
    0x800,   0x925,   0x921, 0x929, 0x924, 0x920, 0x928, 0x926, 0x922, 0x92A,
};
// Text alignments for Align 0 .. 8; larger values give 31.
constexpr UINT kAlignments[9] = {31, 7, 15, 25, 1, 9, 27, 3, 11};

UINT draw_flags(int32_t align) {
    return align < -3 || align > 28 ? DT_NOPREFIX : kDrawFlags[align + 3];
}

UINT text_alignment(int32_t align) { return align >= 9 ? 31 : kAlignments[align]; }

// Tenths of a degree, truncated toward zero from the exact product (the single-precision value
// times ten fits a double's mantissa). Values beyond 32 bits saturate; NaN gives 0.
int32_t escapement_of(float angle) {
    const double tenths = std::trunc(double(angle) * 10.0);
    if (std::isnan(tenths)) return 0;
    return int32_t(std::clamp(tenths, double(INT32_MIN), double(INT32_MAX)));
}

int32_t clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// a + k * m, saturated to 64 bits.
int64_t add_multiple(int64_t a, int64_t k, int64_t m) {
    int64_t product = 0, sum = 0;
    if (__builtin_mul_overflow(k, m, &product)) return (k < 0) != (m < 0) ? INT64_MIN : INT64_MAX;
    if (__builtin_add_overflow(a, product, &sum)) return product < 0 ? INT64_MIN : INT64_MAX;
    return sum;
}

int64_t floor_div(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

struct Range {
    int64_t lo = 0, hi = -1;  // inclusive; empty when lo > hi
    bool empty() const { return lo > hi; }
    Range meet(const Range& o) const { return {std::max(lo, o.lo), std::min(hi, o.hi)}; }
};

// The t >= 0 for which p + t * m lies within [lo, hi].
Range moving_range(int64_t p, int64_t m, int64_t lo, int64_t hi) {
    constexpr int64_t kAll = INT64_MAX / 4;
    if (m == 0) return (p >= lo && p <= hi) ? Range{0, kAll} : Range{};
    Range r = m > 0 ? Range{ceil_div(lo - p, m), floor_div(hi - p, m)}
                    : Range{ceil_div(hi - p, m), floor_div(lo - p, m)};
    r.lo = std::max<int64_t>(r.lo, 0);
    return r;
}

// What a pass may paint, on one axis: positions p with lo <= p <= hi touch the surface.
struct Reach {
    int64_t lo = 0, hi = -1;
};

// The running colour of the gradient effects: each channel starts at colour 1 and gains its step
// before every layer. Channels are 32-bit two's complement values; only their low bytes reach
// GDI, so they are kept modulo 2^32 and any layer's colour comes in closed form.
struct Gradient {
    int64_t start[3];
    int64_t step[3];
    COLORREF layer(int64_t k) const {  // k = 0 is the farthest layer, n = Depth
        uint32_t ch[3];
        for (int i = 0; i < 3; ++i)
            ch[i] = uint32_t(uint64_t(start[i]) + uint64_t(k + 1) * uint64_t(step[i]));
        return colour::ColorOf(int32_t(ch[0]), int32_t(ch[1]), int32_t(ch[2]));
    }
};

struct Offset {
    int8_t sx, sy;  // the pass lies at (sx * n, sy * n)
};

// Layers of more passes than this are drawn one by one without looking for skippable ones.
constexpr int64_t kPlainPasses = 1024;
// The colours of the layers repeat every 256 layers.
constexpr int64_t kColourPeriod = 256;
constexpr size_t kPeriodHistory = 64;

class Passes {
public:
    Passes(TWin& w, const std::string& text, bool rect_path, const RECT& rect, UINT flags,
           int32_t x, int32_t y, UINT options)
        : m_dc(w.MemDC), m_rect_path(rect_path), m_rect(rect), m_flags(flags), m_x(x), m_y(y),
          m_options(options), m_width(w.BitmapInfo.biWidth),
          m_height(w.BitmapInfo.biHeight < 0 ? -int64_t(w.BitmapInfo.biHeight)
                                             : int64_t(w.BitmapInfo.biHeight)),
          m_bits(w.Bits), m_row_bytes(w.RowBytes) {
        // The private, writable, zero-terminated copy with room for four more characters.
        m_copy.assign(text.size() + 5, '\0');
        std::memcpy(m_copy.data(), text.data(), text.size());
        m_length = std::strlen(m_copy.data());
    }

    void color(COLORREF c) { SetTextColor(m_dc, c); }

    int32_t draw(int64_t dx, int64_t dy) {
        if (m_rect_path) {
            RECT r{clamp32(int64_t(m_rect.left) + dx), clamp32(int64_t(m_rect.top) + dy),
                   clamp32(int64_t(m_rect.right) + dx), clamp32(int64_t(m_rect.bottom) + dy)};
            return DrawTextA(m_dc, m_copy.data(), count(), &r, m_flags);
        }
        ExtTextOutA(m_dc, clamp32(int64_t(m_x) + dx), clamp32(int64_t(m_y) + dy), m_options,
                    &m_rect, m_copy.data(), UINT(std::strlen(m_copy.data())), nullptr);
        return 0;
    }

    int32_t measure() {
        RECT r = m_rect;
        return DrawTextA(m_dc, m_copy.data(), count(), &r, m_flags | DT_CALCRECT);
    }

    bool follows_position() const {
        return !m_rect_path && (GetTextAlign(m_dc) & TA_UPDATECP) != 0;
    }

    // Works out, once, how far from its reference a pass may paint.
    void find_reach() {
        TEXTMETRICA tm{};
        GetTextMetricsA(m_dc, &tm);
        const int64_t margin = 2 * (int64_t(tm.tmHeight) + tm.tmMaxCharWidth) + 2;
        if (m_rect_path && !(m_flags & DT_NOCLIP)) {
            // Clipped to the pass's rectangle: a reversed or empty one shows nothing.
            if (m_rect.left < m_rect.right && m_rect.top < m_rect.bottom) {
                m_reach_x = {1 - (int64_t(m_rect.right) - m_rect.left), m_width - 1};
                m_reach_y = {1 - (int64_t(m_rect.bottom) - m_rect.top), m_height - 1};
            }
            m_ref_x = m_rect.left;
            m_ref_y = m_rect.top;
            return;
        }
        if (m_rect_path) {
            // Unclipped flags never rewrite the copy, so one measure holds for every pass.
            RECT r = m_rect;
            const int64_t h = DrawTextA(m_dc, m_copy.data(), count(), &r, m_flags | DT_CALCRECT);
            const int64_t span = std::abs(h) + (int64_t(r.right) - r.left) + margin;
            m_ref_x = std::min(m_rect.left, m_rect.right);
            m_ref_y = std::min(m_rect.top, m_rect.bottom);
            const int64_t wide = std::abs(int64_t(m_rect.right) - m_rect.left);
            const int64_t tall = std::abs(int64_t(m_rect.bottom) - m_rect.top);
            m_reach_x = {-span - wide, m_width - 1 + span};
            m_reach_y = {-span - tall, m_height - 1 + span};
            return;
        }
        // A string reaches no farther from its reference point than the sum of its advances, in
        // whatever direction its alignment and escapement send it.
        int64_t width[256];
        std::fill(std::begin(width), std::end(width), -1);
        int64_t span = margin;
        for (size_t i = 0; m_copy[i] != '\0'; ++i) {
            const auto byte = static_cast<unsigned char>(m_copy[i]);
            if (width[byte] < 0) {
                SIZE s{0, 0};
                GetTextExtentPoint32A(m_dc, &m_copy[i], 1, &s);
                width[byte] = std::abs(int64_t(s.cx));
            }
            span += width[byte];
        }
        m_ref_x = m_x;
        m_ref_y = m_y;
        m_reach_x = {-span, m_width - 1 + span};
        m_reach_y = {-span, m_height - 1 + span};
        m_span = span;
    }

    // The n in [0, depth] for which a pass at (sx * n, sy * n) may paint.
    Range touching(const Offset& o, int64_t depth) const {
        return moving_range(m_ref_x, o.sx, m_reach_x.lo, m_reach_x.hi)
            .meet(moving_range(m_ref_y, o.sy, m_reach_y.lo, m_reach_y.hi))
            .meet(Range{0, depth});
    }

    // For text at the current position: the passes t >= 0 (counted from the position `p`, moving
    // by `m` per pass) that may paint.
    Range touching_from(const POINT& p, const POINT& m) const {
        return moving_range(p.x, m.x, -m_span, m_width - 1 + m_span)
            .meet(moving_range(p.y, m.y, -m_span, m_height - 1 + m_span));
    }

    // Brings the copy to the state that `passes` skipped DrawTextA calls would leave it in.
    void skip(int64_t passes) {
        if (!m_rect_path || !(m_flags & DT_MODIFYSTRING) || m_settled) return;
        std::vector<char> before;
        for (; passes > 0; --passes) {
            before = m_copy;
            RECT r = m_rect;
            DrawTextA(m_dc, m_copy.data(), count(), &r, m_flags | DT_CALCRECT);
            if (m_copy == before) {
                m_settled = true;
                return;
            }
        }
    }

    // A digest of the pixels that text at the current position can reach.
    uint64_t digest() const {
        uint64_t h = 1469598103934665603ull;
        if (!m_bits) return h;
        POINT p{0, 0};
        GetCurrentPositionEx(m_dc, &p);
        const int64_t x0 = std::clamp<int64_t>(p.x - m_span, 0, m_width);
        const int64_t x1 = std::clamp<int64_t>(int64_t(p.x) + m_span + 1, 0, m_width);
        const int64_t y0 = std::clamp<int64_t>(p.y - m_span, 0, m_height);
        const int64_t y1 = std::clamp<int64_t>(int64_t(p.y) + m_span + 1, 0, m_height);
        for (int64_t y = y0; y < y1; ++y) {
            const uint8_t* row = m_bits + y * m_row_bytes;
            for (int64_t i = 3 * x0; i < 3 * x1; ++i) h = (h ^ row[i]) * 1099511628211ull;
        }
        return h;
    }

    HDC dc() const { return m_dc; }

private:
    // DrawTextA may write count + 4 bytes: the count never exceeds the length the copy was made
    // with, so a copy that an ellipsis has lengthened still fits its buffer.
    int32_t count() const {
        return int32_t(std::min(std::strlen(m_copy.data()), m_length));
    }

    HDC m_dc;
    bool m_rect_path;
    RECT m_rect;
    UINT m_flags;
    int32_t m_x, m_y;
    UINT m_options;
    int64_t m_width, m_height;
    const uint8_t* m_bits;
    int64_t m_row_bytes;
    std::vector<char> m_copy;
    size_t m_length = 0;
    bool m_settled = false;
    int64_t m_ref_x = 0, m_ref_y = 0, m_span = 0;
    Reach m_reach_x, m_reach_y;
};

// Layers drawn at offsets from the point or the rectangle. Returns the result of layer 0.
int32_t offset_layers(Passes& passes, const Gradient& g, int64_t depth,
                      const std::vector<Offset>& steps) {
    const int64_t per_layer = int64_t(steps.size());
    const bool plain = (depth + 1) * per_layer <= kPlainPasses;
    Range drawn{0, depth};
    std::vector<Range> each;
    if (!plain) {
        passes.find_reach();
        drawn = Range{INT64_MAX, -1};
        for (const Offset& o : steps) {
            each.push_back(passes.touching(o, depth));
            if (!each.back().empty()) {
                drawn.lo = std::min(drawn.lo, each.back().lo);
                drawn.hi = std::max(drawn.hi, each.back().hi);
            }
        }
    }
    int32_t result = 0;
    for (int64_t n = depth; n >= 0;) {
        if (n > 0 && (n < drawn.lo || n > drawn.hi)) {
            const int64_t to = (!drawn.empty() && n > drawn.hi) ? std::max<int64_t>(drawn.hi, 0) : 0;
            passes.skip((n - to) * per_layer);
            n = to;
            continue;
        }
        passes.color(g.layer(depth - n));
        for (size_t j = 0; j < steps.size(); ++j) {
            if (n > 0 && !plain && (n < each[j].lo || n > each[j].hi)) {
                passes.skip(1);
                continue;
            }
            result = passes.draw(int64_t(steps[j].sx) * n, int64_t(steps[j].sy) * n);
        }
        --n;
    }
    return result;
}

// Layers drawn at the device context's current position (TA_UPDATECP): every pass ignores its
// offset and moves the position by the same amount.
void position_layers(Passes& passes, const Gradient& g, int64_t depth,
                     const std::vector<Offset>& steps) {
    const int64_t per_layer = int64_t(steps.size());
    const int64_t total = (depth + 1) * per_layer;
    const int64_t last_layer_from = depth * per_layer;
    auto draw_pass = [&](int64_t q, int64_t& colour_layer) {
        const int64_t layer = q / per_layer;
        if (layer != colour_layer) {
            passes.color(g.layer(layer));
            colour_layer = layer;
        }
        const int64_t n = depth - layer;
        const Offset& o = steps[size_t(q % per_layer)];
        passes.draw(int64_t(o.sx) * n, int64_t(o.sy) * n);
    };
    int64_t colour_layer = -1;
    if (total <= kPlainPasses) {
        for (int64_t q = 0; q < total; ++q) draw_pass(q, colour_layer);
        return;
    }
    passes.find_reach();
    POINT start{0, 0}, next{0, 0};
    GetCurrentPositionEx(passes.dc(), &start);
    draw_pass(0, colour_layer);
    GetCurrentPositionEx(passes.dc(), &next);
    const POINT move{next.x - start.x, next.y - start.y};
    // Pass q (q >= 1) starts at next + (q - 1) * move, saturated as the layer saturates it.
    auto jump_to = [&](int64_t q) {
        MoveToEx(passes.dc(), clamp32(add_multiple(next.x, q - 1, move.x)),
                 clamp32(add_multiple(next.y, q - 1, move.y)), nullptr);
    };
    const Range reach = passes.touching_from(next, move);

    if (move.x == 0 && move.y == 0 && !reach.empty()) {
        // Repainted in place by every layer: skip whole periods once the pixels repeat.
        std::vector<std::pair<uint64_t, int64_t>> seen;
        for (int64_t q = 1; q < total; ++q) {
            const int64_t layer = q / per_layer;
            if (q % per_layer == 0 && layer % kColourPeriod == 0) {
                const uint64_t h = passes.digest();
                auto hit = std::find_if(seen.begin(), seen.end(),
                                        [&](const auto& e) { return e.first == h; });
                if (hit != seen.end()) {
                    // Same pixels at the same colour phase: the layers from here on repeat
                    // those from the earlier visit. Skip whole periods, never the last layer.
                    const int64_t period = layer - hit->second;
                    q += (depth - layer) / period * period * per_layer;
                    seen.clear();
                } else {
                    if (seen.size() >= kPeriodHistory) seen.erase(seen.begin());
                    seen.emplace_back(h, layer);
                }
            }
            draw_pass(q, colour_layer);
        }
        return;
    }

    for (int64_t q = 1; q < total;) {
        if (q < last_layer_from && (q - 1 < reach.lo || q - 1 > reach.hi)) {
            const int64_t to = (q - 1 < reach.lo) ? std::min(reach.lo + 1, last_layer_from)
                                                  : last_layer_from;
            q = to;
            jump_to(q);
            continue;
        }
        draw_pass(q++, colour_layer);
    }
}

}  // namespace

int32_t TWin::WriteText(std::string Text, int32_t Effect, int32_t Depth, int32_t X, int32_t Y,
                        int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t R1,
                        int32_t G1, int32_t B1, int32_t R2, int32_t G2, int32_t B2, int32_t Align,
                        int32_t CharExtra, int32_t FontStyle, int32_t FontWidth,
                        int32_t FontHeight, float Angle, int32_t Weight, std::string FaceName) {
    // Context set-up, on every call.
    SetBkMode(MemDC, TRANSPARENT);
    if (CharExtra != 0) SetTextCharacterExtra(MemDC, CharExtra);
    if (FontStyle >= 0) {
        const int32_t escapement = escapement_of(Angle);
        if (FaceName.empty()) FaceName = "Lucida Console";
        const FontRow& row = kFontRows[FontStyle >= 10 ? 0 : FontStyle];
        HFONT font = CreateFontA(FontHeight, FontWidth, escapement, escapement, Weight,
                                 row.italic, row.underline, row.strikeout, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, row.quality,
                                 DEFAULT_PITCH, FaceName.c_str());
        if (font) DeleteObject(SelectObject(MemDC, font));
    }

    const bool rect_path = X == -1;
    RECT rect{Left, Top, Right, Bottom};
    UINT flags = 0, options = 0;
    if (rect_path) {
        if (Left < 0) rect = RECT{0, 0, BitmapInfo.biWidth, surface_height()};
        flags = draw_flags(Align);
    } else {
        if (Align >= 0) SetTextAlign(MemDC, text_alignment(Align));
        options = Left >= 0 ? ETO_CLIPPED : 0;
    }
    Passes passes(*this, Text, rect_path, rect, flags, X, Y, options);

    const COLORREF c1 = colour::ColorOf(R1, G1, B1), c2 = colour::ColorOf(R2, G2, B2);
    int32_t result = 0;
    auto pass = [&](int64_t dx, int64_t dy) { result = passes.draw(dx, dy); };
    switch (Effect) {
        case Measure:
            if (rect_path) result = passes.measure();
            break;
        case Plain:
            passes.color(c1);
            pass(0, 0);
            break;
        case Shadow:
            passes.color(c2);
            pass(1, 1);
            passes.color(c1);
            pass(0, 0);
            break;
        case DiagonalOutline:
        case EdgeAndShadow:
            passes.color(c2);
            pass(-1, -1);
            pass(Effect == DiagonalOutline ? 1 : 2, Effect == DiagonalOutline ? 1 : 2);
            passes.color(c1);
            pass(0, 0);
            break;
        case ExtrudeDown:
        case ExtrudeDownRight:
        case ExtrudeDownLeft:
        case ExtrudeWedge:
        case Halo: {
            if (Effect == ExtrudeDownRight || Effect == ExtrudeDownLeft) {
                passes.color(c2);
                pass(-1, -1);
            }
            result = 0;  // only a layer gives the result
            if (Depth < 0) break;
            static const std::vector<Offset> kSteps[5] = {
                {{0, 1}},
                {{1, 1}},
                {{-1, 1}},
                {{-1, 1}, {0, 1}},
                {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}},
            };
            const int64_t layers = int64_t(Depth) + 1;
            const int64_t first[3] = {R1, G1, B1}, second[3] = {R2, G2, B2};
            Gradient g{};
            for (int i = 0; i < 3; ++i) {
                g.start[i] = first[i];
                g.step[i] = (first[i] - second[i]) / layers;
            }
            const auto& steps = kSteps[Effect - ExtrudeDown];
            if (passes.follows_position())
                position_layers(passes, g, Depth, steps);
            else
                result = offset_layers(passes, g, Depth, steps);
            break;
        }
        default:
            break;
    }
    return rect_path ? result : 0;
}

}  // namespace surface
