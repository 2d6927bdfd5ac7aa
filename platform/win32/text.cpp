// Fonts and point text: CreateFontA, ExtTextOutA and the measuring calls.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/win32/detail.h"
#include "platform/win32/text_face.h"
#include "platform/win32/text_paint.h"

using namespace win32::detail;

namespace {

// A LOGFONT face name holds 31 characters.
constexpr size_t kFaceChars = 31;

}  // namespace

// Only records the request: no face is looked up here. strike_of matches the face and works out
// the metrics when the font is first measured or drawn with, then keeps the result in the font
// object.
HFONT CreateFontA(int32_t height, int32_t width, int32_t escapement, int32_t orientation,
                  int32_t weight, DWORD italic, DWORD underline, DWORD strikeout, DWORD charset,
                  DWORD out_precision, DWORD clip_precision, DWORD quality, DWORD pitch_and_family,
                  LPCSTR face) {
    FontObject f;
    f.height = height;
    f.width = width;
    f.escapement = escapement;
    f.orientation = orientation;
    f.weight = weight;
    f.italic = uint8_t(italic);
    f.underline = uint8_t(underline);
    f.strikeout = uint8_t(strikeout);
    f.charset = uint8_t(charset);
    f.out_precision = uint8_t(out_precision);
    f.clip_precision = uint8_t(clip_precision);
    f.quality = uint8_t(quality);
    f.pitch_and_family = uint8_t(pitch_and_family);
    // strnlen stops at the limit, so a longer name is cut and a 31-character one needs no NUL
    // within the bytes read.
    if (face) f.face.assign(face, strnlen(face, kFaceChars));
    return add(std::move(f));
}

// Measures the run first, because alignment needs its extent, then turns the alignment into a
// shift along and down from the reference point, moves the current position if asked, and paints
// last.
BOOL ExtTextOutA(HDC hdc, int32_t x, int32_t y, UINT options, const RECT* rect, LPCSTR text,
                 UINT count, const INT* dx) {
    DCObject* d = dc(hdc);
    // Null text is accepted with a zero count, so a call can fill the rectangle alone.
    if (!d || (count > 0 && !text)) return FALSE;
    FontObject* f = font(d->font);
    PixelView view;
    if (!f || !target(hdc, view)) return FALSE;
    Strike& strike = strike_of(*f);
    const StrikeMetrics& m = strike.metrics();

    const TextRun run{reinterpret_cast<const uint8_t*>(text), count, dx, d->char_extra};
    const int64_t extent = run_extent(strike, run);

    const bool update_cp = (d->text_align & TA_UPDATECP) != 0;
    const int64_t ref_x = update_cp ? d->position.x : x;
    const int64_t ref_y = update_cp ? d->position.y : y;
    // These masks cover several bits: TA_RIGHT is 2 and TA_CENTER is 6, so the results must be
    // compared for equality, not tested for non-zero.
    const UINT horizontal = d->text_align & TA_CENTER;
    const UINT vertical = d->text_align & TA_BASELINE;
    const int64_t along = horizontal == TA_CENTER ? -(extent / 2)
                          : horizontal == TA_RIGHT ? -extent
                                                   : 0;
    // Distance from the reference point down to the baseline: with an ascent of 13 and a descent
    // of 3, top alignment gives 13 and bottom alignment -3.
    const int64_t down = vertical == TA_BASELINE ? 0 : vertical == TA_BOTTOM ? -m.descent
                                                                              : m.ascent;
    const Baseline base = baseline_frame(strike, ref_x, ref_y, along, down);

    if (update_cp) {
        // The position follows the baseline; centred text leaves it where it was.
        const int64_t move = horizontal == TA_CENTER ? 0 : horizontal == TA_RIGHT ? -extent
                                                                                   : extent;
        // Rounded apart from the reference, so that every output moves it by the same step.
        const Baseline moved = baseline_frame(strike, 0, 0, move, 0);
        // The inner clamp keeps llround and the 64-bit sum in range; clamp32 then saturates the
        // result to a coordinate.
        d->position.x = clamp32(ref_x + std::llround(std::clamp(moved.x, -1e18, 1e18)));
        d->position.y = clamp32(ref_y + std::llround(std::clamp(moved.y, -1e18, 1e18)));
    }

    const RECT whole{0, 0, view.width, view.height};
    RECT touched{0, 0, 0, 0};
    // Filled before the text so that the glyphs land on top.
    if ((options & ETO_OPAQUE) && rect) {
        const RECT box = intersect(normalised(*rect), whole);
        fill_box(view, box, whole, d->bk_color);
        touched = box;
    }
    TextPaint paint;
    paint.color = d->text_color;
    paint.background = d->bk_color;
    paint.opaque = d->bk_mode == OPAQUE;
    // ETO_CLIPPED without a rectangle clips to the surface alone.
    paint.clip = (options & ETO_CLIPPED) && rect ? intersect(normalised(*rect), whole) : whole;
    touched = unite(touched, paint_run(view, strike, run, base, extent, paint));
    if (!empty(touched)) drawn(hdc, touched);
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int32_t count, SIZE* size) {
    DCObject* d = dc(hdc);
    // A negative count must be refused here, since the cast to size_t below would make it huge.
    if (!d || !size || count < 0 || (count > 0 && !text)) return FALSE;
    FontObject* f = font(d->font);
    if (!f) return FALSE;
    // Empty text has no height either, rather than one cell's.
    if (count == 0) {
        *size = SIZE{0, 0};
        return TRUE;
    }
    Strike& strike = strike_of(*f);
    const TextRun run{reinterpret_cast<const uint8_t*>(text), size_t(count), nullptr,
                      d->char_extra};
    *size = SIZE{clamp32(run_extent(strike, run)), strike.metrics().height};
    return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* metrics) {
    DCObject* d = dc(hdc);
    if (!d || !metrics) return FALSE;
    FontObject* f = font(d->font);
    if (!f) return FALSE;
    const StrikeMetrics& m = strike_of(*f).metrics();
    // Built aside and copied at the end, so a failed call leaves the caller's structure untouched.
    TEXTMETRICA t{};
    t.tmHeight = m.height;
    t.tmAscent = m.ascent;
    t.tmDescent = m.descent;
    t.tmInternalLeading = m.internal_leading;
    t.tmExternalLeading = m.external_leading;
    t.tmAveCharWidth = m.ave_width;
    t.tmMaxCharWidth = m.max_width;
    t.tmWeight = m.weight;
    t.tmOverhang = 0;
    t.tmDigitizedAspectX = 96;
    t.tmDigitizedAspectY = 96;
    // For a face whose lowest character is 32, strike_of gives 30 here, 31 as the default and 32
    // as the break character.
    t.tmFirstChar = m.first_char;
    t.tmLastChar = 255;
    t.tmDefaultChar = m.default_char;
    t.tmBreakChar = m.break_char;
    t.tmItalic = m.italic;
    t.tmUnderlined = m.underline;
    t.tmStruckOut = m.strikeout;
    // The lowest bit is set for variable pitch, not fixed: a fixed face reports 0x36.
    t.tmPitchAndFamily = m.pitch_and_family;
    t.tmCharSet = ANSI_CHARSET;
    *metrics = t;
    return TRUE;
}
