// Painting runs of text: cell backgrounds, glyph coverage in the three rendering modes, and the
// underline and strikeout lines, all clipped to the caller's box.
#include "platform/win32/text_paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace win32::detail {

// Disjoint rectangles give an inverted result, with left past right or top past bottom, so callers
// must test it with empty() or use it only in loops that stop at once.
RECT intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// Orders the edges so that left <= right and top <= bottom: {10, 0, 4, 5} becomes {4, 0, 10, 5}.
RECT normalised(const RECT& r) {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// Inverted rectangles count as empty too, which is what intersect() gives for boxes that do not
// meet.
bool empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// An empty operand is ignored rather than merged, so an accumulator that starts as {0, 0, 0, 0}
// does not stretch the result to the origin.
RECT unite(const RECT& a, const RECT& b) {
    if (empty(a)) return b;
    if (empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Explicit advances in run.dx replace both the strike's own advance and run.extra; they are not
// added to them. When dx is set it must hold an entry for every byte of the run.
int64_t advance_at(Strike& strike, const TextRun& run, size_t i) {
    if (run.dx) return run.dx[i];
    return int64_t(strike.advance(run.bytes[i])) + run.extra;
}

// The sum can be negative when dx or extra is negative; fill_band() accepts such an extent by
// swapping its ends.
int64_t run_extent(Strike& strike, const TextRun& run) {
    int64_t sum = 0;
    for (size_t i = 0; i < run.count; ++i) sum += advance_at(strike, run, i);
    return sum;
}

// Moves the reference point by `along` on the baseline and `down` across it, both measured in the
// rotated frame. As y grows downwards, a quarter turn counter-clockwise gives u = (0, -1) and v =
// (1, 0): from (100, 100), along = 10 leads to (100, 90).
Baseline baseline_frame(const Strike& strike, int64_t ref_x, int64_t ref_y, int64_t along,
                        int64_t down) {
    Baseline b;
    const double a = strike.angle();
    // With a zero angle the axes keep the values Baseline starts with and no trigonometry touches
    // them, so paint_run() can recognise a level baseline by exact comparison.
    if (a != 0.0) {
        const double c = std::cos(a), s = std::sin(a);
        b.ux = c;
        b.uy = -s;
        b.vx = s;
        b.vy = c;
    }
    b.x = double(ref_x) + double(along) * b.ux + double(down) * b.vx;
    b.y = double(ref_y) + double(along) * b.uy + double(down) * b.vy;
    return b;
}

namespace {

// Floors, so -0.5 gives -1 and not 0. The clamp comes before the cast because converting a double
// outside the int64 range is undefined; 4.0e18 lies inside that range.
int32_t to_pixel(double v) {
    return clamp32(int64_t(std::clamp(std::floor(v), -4.0e18, 4.0e18)));
}

// Pixels whose centres lie in the band s0 <= s < s1, t0 <= t < t1 of the baseline frame.
RECT fill_band(const PixelView& view, const RECT& clip, const Baseline& b, int64_t s0, int64_t s1,
               int64_t t0, int64_t t1, COLORREF color) {
    // A run with a negative extent covers the band to the left of its origin, so the s ends may
    // come in either order. The t ends are not swapped: t0 >= t1 paints nothing.
    if (s0 > s1) std::swap(s0, s1);
    if (s0 == s1 || t0 >= t1) return RECT{0, 0, 0, 0};
    // The band may be rotated, so its four corners give an upright bounding box, and each pixel in
    // that box is then tested against the band itself.
    double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
    for (int64_t s : {s0, s1})
        for (int64_t t : {t0, t1}) {
            const double x = b.x + double(s) * b.ux + double(t) * b.vx;
            const double y = b.y + double(s) * b.uy + double(t) * b.vy;
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
            min_y = std::min(min_y, y);
            max_y = std::max(max_y, y);
        }
    // One pixel of margin, added in 64 bits: the corners may lie at the ends of the int32 range.
    const RECT box = intersect(
        clip, RECT{clamp32(int64_t{to_pixel(min_x)} - 1), clamp32(int64_t{to_pixel(min_y)} - 1),
                   clamp32(int64_t{to_pixel(max_x)} + 1), clamp32(int64_t{to_pixel(max_y)} + 1)});
    if (empty(box)) return RECT{0, 0, 0, 0};
    const uint8_t blue = GetBValue(color), green = GetGValue(color), red = GetRValue(color);
    for (int32_t y = box.top; y < box.bottom; ++y) {
        const double dy = double(y) + 0.5 - b.y;
        for (int32_t x = box.left; x < box.right; ++x) {
            const double dx = double(x) + 0.5 - b.x;
            // Projecting the pixel centre on the two axes gives its place in the baseline frame;
            // this relies on u and v being perpendicular unit vectors. On a level baseline at x =
            // 10 with s from 0 to 3, pixel 10 has s = 0.5 and pixel 12 has 2.5, both painted,
            // while pixel 13 has 3.5 and is left alone.
            const double s = dx * b.ux + dy * b.uy;
            const double t = dx * b.vx + dy * b.vy;
            if (s < double(s0) || s >= double(s1) || t < double(t0) || t >= double(t1)) continue;
            uint8_t* p = view.at(x, y);
            p[0] = blue;
            p[1] = green;
            p[2] = red;
            if (view.bytes_per_pixel == 4) p[3] = 0;
        }
    }
    // This is the area searched, not the exact ink: it includes the margin and, for a rotated
    // band, corners that were not painted.
    return box;
}

// The arithmetic runs in int, and the 127 rounds to nearest. Cover 0 returns `old` and 255 returns
// `value` exactly; old 100, value 200, cover 128 gives 38427 / 255 = 150.
uint8_t blend(uint8_t old, uint8_t value, uint8_t cover) {
    return uint8_t((old * (255 - cover) + value * cover + 127) / 255);
}

// Aliased ink: spans placed at (left, top), within `box`, in the colour. `inside` says that
// every span lies within the box already.
void paint_spans(const PixelView& view, const RECT& box, const std::vector<InkSpan>& spans,
                 int64_t left, int64_t top, COLORREF color, bool inside = false) {
    const int32_t step = view.bytes_per_pixel;
    // The colour's bytes repeated over 24 bytes (a whole number of 3- and 4-byte pixels), so
    // that a span is written in 8-byte pieces taken from the right phase of the pattern.
    uint8_t pattern[24];
    for (int i = 0; i < 24; ++i) {
        const int k = i % step;
        pattern[i] = k == 0 ? GetBValue(color) : k == 1 ? GetGValue(color)
                                             : k == 2 ? GetRValue(color) : 0;
    }
    // Writes n pixels. After the 8-byte loop the phase is 0, 8 or 16 and at most 7 bytes remain,
    // so the tail never reads past the 24-byte pattern. Five 3-byte pixels are 15 bytes: 8 from
    // phase 0, 4 from phase 8, 2 from 12 and 1 from 14. n must not be negative, as it is converted
    // to size_t.
    auto fill = [&](uint8_t* p, int32_t n) {
        size_t bytes = size_t(n) * size_t(step), phase = 0;
        for (; bytes >= 8; bytes -= 8, p += 8, phase = (phase + 8) % 24)
            std::memcpy(p, pattern + phase, 8);
        if (bytes >= 4) {
            std::memcpy(p, pattern + phase, 4);
            p += 4, phase += 4, bytes -= 4;
        }
        if (bytes >= 2) {
            std::memcpy(p, pattern + phase, 2);
            p += 2, phase += 2, bytes -= 2;
        }
        if (bytes) *p = pattern[phase];
    };
    if (inside) {
        // Addressed from the box's corner, which is a pixel of the target.
        uint8_t* const corner = view.at(box.left, box.top);
        // Distance from the spans' origin to the box corner, subtracted from each span to make it
        // relative to that corner. With left = 100 and box.left = 103, a span starting at x0 = 3
        // is written at offset 0. Nothing is clipped on this path.
        const int64_t dx = box.left - left, dy = box.top - top;
        for (const InkSpan& s : spans)
            fill(corner + ptrdiff_t(s.y - dy) * view.stride + ptrdiff_t(s.x0 - dx) * step,
                 s.x1 - s.x0);
        return;
    }
    for (const InkSpan& s : spans) {
        const int64_t y = top + s.y;
        if (y < box.top || y >= box.bottom) continue;
        // Compared in 64 bits: a span far right of the box lies past the int32 range.
        const int64_t x0 = std::max<int64_t>(left + s.x0, box.left);
        const int64_t x1 = std::min<int64_t>(left + s.x1, box.right);
        if (x0 < x1) fill(view.at(int32_t(x0), int32_t(y)), int32_t(x1 - x0));
    }
}

// Grey and subpixel glyphs: each channel blended by its coverage sample.
void paint_coverage(const PixelView& view, const RECT& box, const GlyphImage& g, int64_t left,
                    int64_t top, COLORREF color) {
    const uint8_t value[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
    const int32_t step = view.bytes_per_pixel;
    const size_t samples = size_t(g.width) * size_t(g.channels);
    for (int32_t y = box.top; y < box.bottom; ++y) {
        // Skips the glyph rows and columns cut off by the clip. For a subpixel glyph 10 pixels
        // wide, a box starting 2 rows down and 4 columns in begins at sample 2 * 30 + 4 * 3 = 72.
        // The box must lie within the glyph's rectangle, which paint_glyph() ensures by
        // intersecting the two.
        const uint8_t* c = g.coverage.data() + size_t(y - top) * samples +
                           size_t(box.left - left) * size_t(g.channels);
        uint8_t* p = view.at(box.left, y);
        for (int32_t x = box.left; x < box.right; ++x, p += step, c += g.channels) {
            // Samples run red, green, blue; the pixel's bytes blue, green, red.
            const uint8_t red = c[0], green = g.channels == 3 ? c[1] : c[0],
                          blue = g.channels == 3 ? c[2] : c[0];
            // The OR is zero only if all three samples are zero, and the AND below is 255 only if
            // all three are full, so blending is left to partly covered pixels.
            if ((red | green | blue) == 0) continue;
            if ((red & green & blue) == 255) {
                p[0] = value[0];
                p[1] = value[1];
                p[2] = value[2];
                if (step == 4) p[3] = 0;
                continue;
            }
            p[0] = blend(p[0], value[0], blue);
            p[1] = blend(p[1], value[1], green);
            p[2] = blend(p[2], value[2], red);
            if (step == 4) p[3] = 0;
        }
    }
}

// The ink of a whole aliased, unrotated run as spans relative to its baseline origin, merged
// where glyphs touch. The last few runs are kept: the passes of one WriteText draw the same
// string again and again, and frame after frame the readout is mostly the same string.
struct RunSpans {
    // The key is the strike's serial, the extra spacing and a copy of the bytes. The serial is
    // used instead of the strike's address because an address can be reused by a later strike.
    uint64_t strike = 0;
    int32_t extra = 0;
    std::string bytes;
    std::vector<InkSpan> spans;  // sorted by row, then column
    RECT box{0, 0, 0, 0};
};

constexpr RECT kEverywhere{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
constexpr size_t kCachedRuns = 8;
// Longer runs are not cached; paint_run() draws them glyph by glyph, which bounds both the memory
// held and the cost of comparing keys.
constexpr size_t kCachedRunBytes = 256;

// Expects an aliased strike whose glyphs come whole, and a run without dx, since dx is not part of
// the key. The reference returned points into the cache and holds only until the next call, which
// may reorder or evict entries.
const RunSpans& run_spans(Strike& strike, const TextRun& run) {
    static std::vector<RunSpans> cache;  // most recent last
    const std::string_view bytes(reinterpret_cast<const char*>(run.bytes), run.count);
    for (size_t i = cache.size(); i-- > 0;) {
        if (cache[i].strike == strike.serial() && cache[i].extra == run.extra &&
            cache[i].bytes == bytes) {
            // Moves the hit to the end and keeps the order of the others, so the front entry is
            // the least recently used one and is the one evicted below.
            if (i + 1 != cache.size()) std::rotate(cache.begin() + ptrdiff_t(i),
                                                   cache.begin() + ptrdiff_t(i) + 1, cache.end());
            return cache.back();
        }
    }
    if (cache.size() >= kCachedRuns) cache.erase(cache.begin());
    RunSpans r{strike.serial(), run.extra, std::string(bytes), {}, {0, 0, 0, 0}};
    int64_t pen = 0;
    for (size_t i = 0; i < run.count; ++i) {
        const GlyphImage& g = strike.glyph(run.bytes[i], kEverywhere);
        for (const InkSpan& s : g.spans)
            r.spans.push_back(InkSpan{g.top + s.y, clamp32(pen + g.left + s.x0),
                                      clamp32(pen + g.left + s.x1)});
        pen += advance_at(strike, run, i);
    }
    // Spans arrive glyph by glyph, so those of one row are scattered; the merge below compares
    // only with the last span kept and needs them adjacent.
    std::sort(r.spans.begin(), r.spans.end(), [](const InkSpan& a, const InkSpan& b) {
        return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
    });
    std::vector<InkSpan> merged;
    for (const InkSpan& s : r.spans) {
        // Spans 2..5 and 5..9 of a row become 2..9, while 2..5 and 6..9 stay apart. The max
        // matters when a span lies inside the previous one: 2..9 followed by 3..4 must still end
        // at 9.
        if (!merged.empty() && merged.back().y == s.y && s.x0 <= merged.back().x1)
            merged.back().x1 = std::max(merged.back().x1, s.x1);
        else
            merged.push_back(s);
        r.box = unite(r.box, RECT{s.x0, s.y, s.x1, s.y + 1});
    }
    r.spans = std::move(merged);
    cache.push_back(std::move(r));
    return cache.back();
}

// Returns the clipped rectangle of the glyph, not just its inked pixels. Positions are summed in
// 64 bits, so a pen near the end of the int32 range does not wrap.
RECT paint_glyph(const PixelView& view, const RECT& clip, const GlyphImage& g, int32_t pen_x,
                 int32_t pen_y, COLORREF color) {
    const int64_t left = int64_t(pen_x) + g.left, top = int64_t(pen_y) + g.top;
    const RECT box = intersect(clip, RECT{clamp32(left), clamp32(top), clamp32(left + g.width),
                                          clamp32(top + g.height)});
    if (empty(box)) return RECT{0, 0, 0, 0};
    // Aliased glyphs carry spans and no coverage samples, so an empty buffer selects the span
    // painter.
    if (g.coverage.empty())
        paint_spans(view, box, g.spans, left, top, color);
    else
        paint_coverage(view, box, g, left, top, color);
    return box;
}

}  // namespace

// The box is not normalised here: one with reversed edges paints nothing.
void fill_box(const PixelView& view, const RECT& box, const RECT& clip, COLORREF color) {
    const RECT r = intersect(box, clip);
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) view.set(x, y, color);
}

// Paints in layers: background, then glyphs, then lines on top. `extent` is the length along the
// baseline that the background, underline and strikeout cover. The result encloses everything
// painted, within the clip, and may be somewhat larger.
RECT paint_run(const PixelView& view, Strike& strike, const TextRun& run, const Baseline& base,
               int64_t extent, const TextPaint& paint) {
    const StrikeMetrics& m = strike.metrics();
    RECT touched{0, 0, 0, 0};
    if (empty(paint.clip)) return touched;
    // The cell reaches from the ascent above the baseline to the descent below it: with ascent 12,
    // descent 4 and a level baseline at y = 50, rows 38 to 53 are filled.
    if (paint.opaque)
        touched = fill_band(view, paint.clip, base, 0, extent, -m.ascent, m.descent,
                            paint.background);

    // An unrotated baseline starts on a whole pixel: its pens need no rounding.
    const bool level = base.ux == 1.0 && base.uy == 0.0;
    const int64_t level_x = level ? int64_t(base.x) : 0;
    const int32_t level_y = level ? to_pixel(base.y) : 0;
    // The cached path needs a level baseline because its spans are merged along rows, and whole
    // glyphs because the cached ink must not depend on the current clip.
    if (level && strike.rendering() == Rendering::Aliased && !run.dx &&
        run.count <= kCachedRunBytes && strike.whole_glyphs()) {
        const RunSpans& ink = run_spans(strike, run);
        const RECT box = intersect(
            paint.clip, RECT{clamp32(level_x + ink.box.left), clamp32(int64_t(level_y) + ink.box.top),
                             clamp32(level_x + ink.box.right),
                             clamp32(int64_t(level_y) + ink.box.bottom)});
        if (!empty(box)) {
            // When the clip cuts nothing off the ink box, paint_spans() can skip the test of each
            // span.
            const bool inside = box.left == level_x + ink.box.left &&
                                box.right == level_x + ink.box.right &&
                                box.top == level_y + ink.box.top &&
                                box.bottom == level_y + ink.box.bottom;
            paint_spans(view, box, ink.spans, level_x, level_y, paint.color, inside);
            touched = unite(touched, box);
        }
    } else {
        const int64_t r = m.ink_radius;
        int64_t pen = 0;
        for (size_t i = 0; i < run.count; ++i) {
            const int64_t step = advance_at(strike, run, i);
            // Each position is rounded from the unrounded pen, so errors do not build up along a
            // rotated run: base.x = 0, ux = 0.8 and pen = 7 give floor(5.6 + 0.5) = 6.
            const int32_t x = level ? clamp32(level_x + pen)
                                    : to_pixel(base.x + double(pen) * base.ux + 0.5);
            const int32_t y =
                level ? level_y : to_pixel(base.y + double(pen) * base.uy + 0.5);
            // Glyphs whose ink cannot reach the clip box are neither rendered nor drawn.
            if (x + r >= paint.clip.left && x - r < paint.clip.right &&
                y + r >= paint.clip.top && y - r < paint.clip.bottom) {
                // The clip seen from the pen, as glyph() expects: clip.left = 100 with x = 130
                // gives -30. The image may live in a buffer that the next glyph() call reuses, so
                // it is painted at once.
                const RECT visible{clamp32(int64_t{paint.clip.left} - x),
                                   clamp32(int64_t{paint.clip.top} - y),
                                   clamp32(int64_t{paint.clip.right} - x),
                                   clamp32(int64_t{paint.clip.bottom} - y)};
                const GlyphImage& g = strike.glyph(run.bytes[i], visible);
                touched = unite(touched, paint_glyph(view, paint.clip, g, x, y, paint.color));
            }
            // Advances for skipped glyphs too; otherwise the glyphs after them would be drawn in
            // the wrong place.
            pen += step;
        }
    }

    if (m.underline)
        touched = unite(touched, fill_band(view, paint.clip, base, 0, extent, m.underline_offset,
                                           m.underline_offset + m.underline_thickness,
                                           paint.color));
    if (m.strikeout)
        touched = unite(touched, fill_band(view, paint.clip, base, 0, extent, m.strikeout_offset,
                                           m.strikeout_offset + m.strikeout_thickness,
                                           paint.color));
    // The marked stretch is measured along the baseline from its origin, like the pen. It takes
    // the underline's place and thickness even if the strike itself is not underlined, and an
    // empty or reversed range draws nothing.
    if (paint.mark_from < paint.mark_to)
        touched = unite(touched, fill_band(view, paint.clip, base, paint.mark_from, paint.mark_to,
                                           m.underline_offset,
                                           m.underline_offset + m.underline_thickness,
                                           paint.color));
    return touched;
}

}  // namespace win32::detail
