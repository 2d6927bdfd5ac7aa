#pragma once
// The text module's font engine: a Strike is one face at one size, weight, slant, rotation and
// rendering mode, with its metrics and its cache of rendered glyphs. Strikes are shared by every
// font object with the same attributes and outlive them in a small cache, so making and deleting a
// font per call reloads nothing. Only text_*.cpp include this.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win32/detail.h"

namespace win32::detail {

enum class Rendering : uint8_t { Aliased, Grey, Subpixel };

// Glyphs up to this many pixels are rendered whole and cached; larger ones only where they show.
constexpr int64_t kWholeGlyphPixels = int64_t{256} * 256;

// A run of inked pixels of one row of an aliased glyph: columns x0 .. x1 - 1 of row y.
struct InkSpan {
    int32_t y, x0, x1;
};

// A glyph as it lands on the target: coverage samples whose top-left lies at (left, top) from the
// pen position (y grows downwards). Subpixel glyphs hold three samples per pixel, red first.
// Aliased glyphs hold their ink as spans instead, in the same coordinates.
struct GlyphImage {
    int32_t left = 0, top = 0;
    int32_t width = 0, height = 0;
    int32_t channels = 1;
    std::vector<uint8_t> coverage;  // height rows of width * channels samples
    std::vector<InkSpan> spans;
};

struct StrikeMetrics {
    int32_t height = 0, ascent = 0, descent = 0, internal_leading = 0, external_leading = 0;
    int32_t ave_width = 0, max_width = 0, weight = FW_NORMAL;
    uint8_t first_char = 30, default_char = 31, break_char = 32;
    uint8_t italic = 0, underline = 0, strikeout = 0, pitch_and_family = 0;
    // Lines below (underline) and above (strikeout) the baseline: offset of the line's top row
    // from the baseline, y downwards, and its thickness.
    int32_t underline_offset = 0, underline_thickness = 1;
    int32_t strikeout_offset = 0, strikeout_thickness = 1;
    // No ink of any glyph lies farther than this from its pen position, in any direction.
    int32_t ink_radius = 0;
};

class Strike : public FontEngine {
public:
    virtual const StrikeMetrics& metrics() const = 0;
    virtual Rendering rendering() const = 0;
    // Escapement in radians, counter-clockwise; its cosine and sine.
    virtual double angle() const = 0;
    // Advance of the glyph of a code page 1252 byte along the baseline, whole pixels.
    virtual int32_t advance(uint8_t byte) = 0;
    // The rendered glyph (rotated with the strike) of a byte; a byte without a glyph in the face
    // gives the face's missing-glyph box. Small glyphs come whole from the cache; a glyph larger
    // than kWholeGlyphPixels is rendered over `visible` only (pixels from the pen position, right
    // and bottom excluded), into a buffer valid until the next call, so that the cost follows the
    // target's size and not the font's.
    virtual const GlyphImage& glyph(uint8_t byte, const RECT& visible) = 0;
    // Whether every glyph of the strike comes whole from glyph().
    virtual bool whole_glyphs() const = 0;
    // Different for every strike the process ever makes (an address may be reused).
    virtual uint64_t serial() const = 0;
};

// The strike behind a font object, made (or found in the shared cache) on first use and kept in
// the object's engine slot. Never null: a face that cannot be loaded gives a strike without glyphs.
Strike& strike_of(FontObject& font);

// Code page 1252 to Unicode; the five unassigned bytes map to the C1 controls of the same value.
uint32_t unicode_of(uint8_t byte);

}  // namespace win32::detail
