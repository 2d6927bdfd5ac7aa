// Device contexts: creation, the drawing state, and the pixels a DC draws into.
#include <algorithm>
#include <utility>

#include "platform/win32/detail.h"

namespace win32::detail {

// Writes to view only on success; after false the caller's view is as it was. The view borrows the
// bitmap's or window's memory instead of copying it, so it must not outlive that memory; GetPixel
// and SetPixel fetch a new one on each call.
bool target(HDC h, PixelView& view) {
    const DCObject* d = dc(h);
    if (!d) return false;
    if (d->kind == DCKind::Memory) {
        const BitmapObject* b = bitmap(d->bitmap);
        if (!b || !b->bits) return false;
        view.width = b->width;
        view.height = b->height;
        view.bytes_per_pixel = b->bits_per_pixel / 8;
        // A bottom-up bitmap keeps its lowest row first in memory, so the view starts at the last
        // stored row and steps backwards, which lets y = 0 mean the top row in both layouts. With
        // height 3 and row_bytes 8, origin is bits + 16 and stride is -8, so row 2 lands on bits +
        // 0.
        view.stride = b->top_down ? b->row_bytes : -ptrdiff_t{b->row_bytes};
        view.origin = b->top_down ? b->bits : b->bits + ptrdiff_t{b->height - 1} * b->row_bytes;
        return true;
    }
    if (d->kind == DCKind::Window) {
        WindowObject* w = window(d->window);
        if (!w || w->picture.empty()) return false;
        view.width = w->rect.right - w->rect.left;
        view.height = w->rect.bottom - w->rect.top;
        view.bytes_per_pixel = 3;
        view.stride = w->row_bytes;
        view.origin = w->picture.data();
        return true;
    }
    return false;
}

void drawn(HDC h, const RECT& area) {
    const DCObject* d = dc(h);
    if (!d || d->kind != DCKind::Window) return;
    const WindowObject* w = window(d->window);
    desktop::Desktop* desk = desktop::current_desktop();
    if (!w || !desk || w->picture.empty()) return;
    // The area is relative to the picture while w->rect is in screen coordinates, so the limits
    // are the window's width and height, not its edges. For a window 100 wide, an area from -5 to
    // 120 is cut to 0 to 100.
    const int32_t left = std::max(area.left, 0);
    const int32_t top = std::max(area.top, 0);
    const int32_t right = std::min(area.right, w->rect.right - w->rect.left);
    const int32_t bottom = std::min(area.bottom, w->rect.bottom - w->rect.top);
    if (left >= right || top >= bottom) return;
    // The pointer is to the start of the whole picture, not to the area's first pixel; the Rect,
    // given as position and size, selects the part to show.
    desk->show_picture(w->id, w->picture.data(), w->row_bytes,
                       desktop::Rect{left, top, right - left, bottom - top});
}

}  // namespace win32::detail

using namespace win32::detail;

HDC CreateCompatibleDC(HDC hdc) {
    // A null hdc is accepted, but a non-null one must resolve. It is only checked: the new DC
    // starts from the DCObject defaults and takes no state from it.
    if (hdc && !dc(hdc)) return nullptr;
    return add(DCObject{});
}

// Screen and window DCs come from GetDC and go back through ReleaseDC.
BOOL DeleteDC(HDC hdc) {
    const DCObject* d = dc(hdc);
    if (!d || d->kind != DCKind::Memory) return FALSE;
    destroy_dc(hdc);
    return TRUE;
}

int32_t SetBkMode(HDC hdc, int32_t mode) {
    DCObject* d = dc(hdc);
    // Zero signals failure, and a rejected mode leaves the current one in place.
    if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(d->bk_mode, mode);
}

int32_t GetBkMode(HDC hdc) {
    const DCObject* d = dc(hdc);
    return d ? d->bk_mode : 0;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    DCObject* d = dc(hdc);
    return d ? std::exchange(d->bk_color, color) : CLR_INVALID;
}

COLORREF GetBkColor(HDC hdc) {
    const DCObject* d = dc(hdc);
    return d ? d->bk_color : CLR_INVALID;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    DCObject* d = dc(hdc);
    return d ? std::exchange(d->text_color, color) : CLR_INVALID;
}

COLORREF GetTextColor(HDC hdc) {
    const DCObject* d = dc(hdc);
    return d ? d->text_color : CLR_INVALID;
}

UINT SetTextAlign(HDC hdc, UINT align) {
    DCObject* d = dc(hdc);
    return d ? std::exchange(d->text_align, align) : GDI_ERROR;
}

UINT GetTextAlign(HDC hdc) {
    const DCObject* d = dc(hdc);
    return d ? d->text_align : GDI_ERROR;
}

// 0x80000000 is how the character-extra calls report an invalid DC.
int32_t SetTextCharacterExtra(HDC hdc, int32_t extra) {
    DCObject* d = dc(hdc);
    return d ? std::exchange(d->char_extra, extra) : INT32_MIN;
}

int32_t GetTextCharacterExtra(HDC hdc) {
    const DCObject* d = dc(hdc);
    return d ? d->char_extra : INT32_MIN;
}

int32_t SetStretchBltMode(HDC hdc, int32_t mode) {
    DCObject* d = dc(hdc);
    // The range test relies on the stretch modes being consecutive values, from 1 (BLACKONWHITE)
    // to 4 (HALFTONE), which also keeps 0 free to mean failure.
    if (!d || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return std::exchange(d->stretch_mode, mode);
}

int32_t GetStretchBltMode(HDC hdc) {
    const DCObject* d = dc(hdc);
    return d ? d->stretch_mode : 0;
}

BOOL MoveToEx(HDC hdc, int32_t x, int32_t y, POINT* previous) {
    DCObject* d = dc(hdc);
    if (!d) return FALSE;
    // The old position must be copied out before the next line overwrites it; callers that don't
    // need it pass null.
    if (previous) *previous = d->position;
    d->position = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* position) {
    const DCObject* d = dc(hdc);
    if (!d || !position) return FALSE;
    *position = d->position;
    return TRUE;
}

int32_t GetClipBox(HDC hdc, RECT* rect) {
    const DCObject* d = dc(hdc);
    // target() also returns false for a screen DC, so without this test one would be reported as
    // an empty region instead of an error. On ERROR the rect is left untouched.
    if (!d || !rect || d->kind == DCKind::Screen) return ERROR;
    PixelView view;
    // A valid DC without pixels, such as a window whose picture is still empty, gives an empty box
    // and NULLREGION.
    if (!target(hdc, view) || view.width <= 0 || view.height <= 0) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    *rect = RECT{0, 0, view.width, view.height};
    return SIMPLEREGION;
}
