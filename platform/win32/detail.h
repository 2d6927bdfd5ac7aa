#pragma once
// Internals of the drawing layer shared by its modules: the handle table and the objects behind
// the handles, and pixel views onto drawing targets. Nothing outside platform/win32 includes this
// (tests of the layer may).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/win32/win32.h"

namespace win32::detail {

// Largest pixel memory one bitmap or window picture may hold.
constexpr size_t kMaxPixelBytes = size_t{256} << 20;

// ---- the objects behind the handles ----

struct BitmapObject {
    int32_t width = 0;
    int32_t height = 0;             // always positive
    int32_t bits_per_pixel = 24;    // 24 or 32
    bool top_down = true;
    int32_t row_bytes = 0;          // ((bpp * width + 31) / 32) * 4
    std::unique_ptr<uint8_t[]> storage;
    uint8_t* bits = nullptr;        // first byte of the pixel memory, as CreateDIBSection returns
    HDC selected_into = nullptr;    // a bitmap is in at most one DC
};

struct PenObject {
    int32_t style = PS_SOLID;
    int32_t width = 1;
    COLORREF color = 0;
};

struct BrushObject {
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int32_t hatch = 0;
};

// Per-font data the text module attaches (faces, glyph caches). Opaque to other modules.
struct FontEngine {
    virtual ~FontEngine() = default;
};

struct FontObject {
    int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    uint8_t italic = 0, underline = 0, strikeout = 0, charset = 0;
    uint8_t out_precision = 0, clip_precision = 0, quality = 0, pitch_and_family = 0;
    std::string face;
    std::shared_ptr<FontEngine> engine;  // made by the text module on first use
};
// The stock SYSTEM_FONT, the initial font of every DC: face "System", height 16 (cell),
// weight FW_BOLD, NONANTIALIASED_QUALITY. The text module maps it to a crisp bold sans.

// Half-open bands (left, top)-(right, bottom), sorted top to bottom, then left to right.
struct RegionObject {
    std::vector<RECT> rects;
};

enum class DCKind : uint8_t { Memory, Screen, Window };

struct DCObject {
    DCKind kind = DCKind::Memory;
    HWND window = nullptr;            // Window DCs
    HBITMAP bitmap = nullptr;         // Memory DCs: the selected bitmap (stock 1x1 at first)
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    int32_t bk_mode = OPAQUE;
    COLORREF bk_color = 0xFFFFFF;
    COLORREF text_color = 0;
    UINT text_align = TA_LEFT | TA_TOP;
    int32_t char_extra = 0;
    POINT position{0, 0};
    int32_t stretch_mode = BLACKONWHITE;
};

// A top-level window of the layer. Its picture is 24 bits per pixel, top-down, row_bytes (three a
// pixel, no padding) per row, the window's size; drawing through a window DC lands here and is
// then shown by the desktop.
struct WindowObject {
    desktop::WindowId id = 0;
    RECT rect{0, 0, 0, 0};            // screen coordinates, right and bottom excluded
    int32_t row_bytes = 0;
    std::vector<uint8_t> picture;
    bool visible = false;
    HRGN region = nullptr;            // owned once SetWindowRgn accepted it
};

enum class Kind : uint8_t { Free, DC, Bitmap, Pen, Brush, Font, Region, Window };

// ---- the handle table (objects.cpp) ----
// A handle encodes a slot index and the slot's generation; a deleted slot's generation moves on,
// so stale handles are recognised. Lookups return null for null, stale, made-up or wrong-typed
// handles.

BitmapObject* bitmap(HGDIOBJ h);
PenObject* pen(HGDIOBJ h);
BrushObject* brush(HGDIOBJ h);
FontObject* font(HGDIOBJ h);
RegionObject* region(HGDIOBJ h);
DCObject* dc(HDC h);
WindowObject* window(HWND h);
// The kind behind a handle value of any type (Kind::Free if none).
Kind kind_of(const void* h);
bool is_stock(const void* h);

HBITMAP add(BitmapObject o);
HPEN add(PenObject o);
HBRUSH add(BrushObject o);
HFONT add(FontObject o);
HRGN add(RegionObject o);
HDC add(DCObject o);
HWND add(WindowObject o);

// Frees the slot at once (the caller has checked it may go). Stock objects are never removed.
void remove(const void* h);

// Selection bookkeeping for pens, brushes, fonts and bitmaps: an object deleted while selected is
// freed when its last selection ends.
void selected(HGDIOBJ h);
void deselected(HGDIOBJ h);
// Deselects everything a DC holds and frees it, whatever its kind (DeleteDC, ReleaseDC).
void destroy_dc(HDC h);

// ---- drawing targets (dc.cpp) ----

// A view of pixels: pixel (x, y) starts at origin + y * stride + x * bytes_per_pixel, bytes blue,
// green, red (and an unused fourth byte at 32 bits per pixel).
struct PixelView {
    uint8_t* origin = nullptr;
    ptrdiff_t stride = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytes_per_pixel = 3;

    uint8_t* at(int32_t x, int32_t y) const {
        return origin + ptrdiff_t{y} * stride + ptrdiff_t{x} * bytes_per_pixel;
    }
    COLORREF get(int32_t x, int32_t y) const {
        const uint8_t* p = at(x, y);
        return RGB(p[2], p[1], p[0]);
    }
    void set(int32_t x, int32_t y, COLORREF c) const {
        uint8_t* p = at(x, y);
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
        if (bytes_per_pixel == 4) p[3] = 0;
    }
};

// The pixels a DC draws into: a memory DC's selected bitmap or a window DC's picture. False for
// the screen DC and for invalid handles.
bool target(HDC h, PixelView& view);
// To be called after drawing into `h` touched `area` (target coordinates): a window DC shows the
// area on the desktop; other DCs do nothing.
void drawn(HDC h, const RECT& area);

// Saturating conversions for coordinate arithmetic done in 64 bits.
inline int32_t clamp32(int64_t v) {
    return v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : int32_t(v));
}

}  // namespace win32::detail
