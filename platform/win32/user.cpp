// The USER calls: top-level windows, the screen and window DCs, the pointer, the keys and the
// screen metrics. Everything here forwards to the current desktop; with none installed the calls
// fail the Win32 way.
#include <map>
#include <utility>

#include "platform/win32/detail.h"

using namespace win32::detail;

namespace {

// The icons the program carries; every new top-level window shows them.
std::vector<desktop::Icon>& application_icons() {
    static std::vector<desktop::Icon> icons;
    return icons;
}

// Desktop ids back to handles, for the events the desktop reports.
std::map<desktop::WindowId, HWND>& windows_by_id() {
    static std::map<desktop::WindowId, HWND> windows;
    return windows;
}

desktop::Rect to_rect(const RECT& r) {
    return desktop::Rect{r.left, r.top, clamp32(int64_t{r.right} - r.left),
                         clamp32(int64_t{r.bottom} - r.top)};
}

}  // namespace

namespace win32 {

void set_application_icons(std::vector<desktop::Icon> icons) {
    application_icons() = std::move(icons);
}

HWND window_from_id(desktop::WindowId id) {
    const auto it = windows_by_id().find(id);
    return it == windows_by_id().end() ? nullptr : it->second;
}

}  // namespace win32

HDC GetDC(HWND window) {
    if (!window) return add(DCObject{.kind = DCKind::Screen});
    if (!win32::detail::window(window)) return nullptr;
    return add(DCObject{.kind = DCKind::Window, .window = window});
}

// Only DCs that GetDC made go back this way, each with the window it was made for.
int32_t ReleaseDC(HWND window, HDC hdc) {
    const DCObject* d = dc(hdc);
    if (!d || d->kind == DCKind::Memory || d->window != window) return 0;
    destroy_dc(hdc);
    return 1;
}

BOOL GetCursorPos(POINT* point) {
    desktop::Desktop* desk = desktop::current_desktop();
    if (!point || !desk) return FALSE;
    const desktop::Point p = desk->cursor();
    *point = POINT{p.x, p.y};
    return TRUE;
}

// Only the "down now" bit is reported; the "pressed since the last call" bit stays clear.
SHORT GetAsyncKeyState(int32_t vk) {
    desktop::Desktop* desk = desktop::current_desktop();
    if (!desk || vk < 0 || vk > 255) return 0;
    return desk->key_down(vk) ? SHORT(0x8000) : SHORT(0);
}

// On success the window owns the region and frees the one it held before; on failure the
// caller keeps it. A null region gives the window back its plain rectangle.
int32_t SetWindowRgn(HWND window, HRGN region, BOOL /*redraw: the desktop reshapes at once*/) {
    WindowObject* w = win32::detail::window(window);
    desktop::Desktop* desk = desktop::current_desktop();
    if (!w || !desk) return 0;
    std::vector<desktop::Rect> rects;
    if (region) {
        const RegionObject* r = win32::detail::region(region);
        if (!r) return 0;
        rects.reserve(r->rects.size());
        for (const RECT& band : r->rects) rects.push_back(to_rect(band));
    } else {
        rects.push_back(desktop::Rect{0, 0, w->rect.right - w->rect.left,
                                      w->rect.bottom - w->rect.top});
    }
    desk->set_window_shape(w->id, rects);
    if (w->region && w->region != region) DeleteObject(w->region);
    w->region = region;
    return 1;
}

int32_t GetSystemMetrics(int32_t index) {
    desktop::Desktop* desk = desktop::current_desktop();
    if (!desk) return 0;
    switch (index) {
        case SM_CXSCREEN: return desk->screen_size().w;
        case SM_CYSCREEN: return desk->screen_size().h;
        default: return 0;
    }
}

// Top-level windows only: WS_POPUP makes a borderless one, WS_EX_TOPMOST keeps it above the
// others. The class name plays no part (there is no window procedure).
HWND CreateWindowExA(DWORD ex_style, LPCSTR /*class_name*/, LPCSTR window_name, DWORD style,
                     int32_t x, int32_t y, int32_t w, int32_t h, HWND parent, void* /*menu*/,
                     void* /*instance*/, LPVOID /*param*/) {
    desktop::Desktop* desk = desktop::current_desktop();
    if (!desk || parent || w < 1 || h < 1) return nullptr;
    // No padding: the desktop can take a whole picture as one run of pixels.
    const int64_t row_bytes = int64_t{w} * 3;
    if (row_bytes * h > int64_t(kMaxPixelBytes)) return nullptr;
    const int32_t right = clamp32(int64_t{x} + w);
    const int32_t bottom = clamp32(int64_t{y} + h);

    desktop::WindowAttributes attributes;
    attributes.top_most = (ex_style & WS_EX_TOPMOST) != 0;
    attributes.borderless = (style & WS_POPUP) != 0;
    attributes.title = window_name ? window_name : "";
    attributes.icons = application_icons();
    const desktop::WindowId id = desk->create_window(desktop::Rect{x, y, w, h}, attributes);
    if (id == 0) return nullptr;

    WindowObject o;
    o.id = id;
    o.rect = RECT{x, y, right, bottom};
    o.row_bytes = int32_t(row_bytes);
    o.picture.assign(size_t(row_bytes * h), 0);
    const HWND handle = add(std::move(o));
    windows_by_id()[id] = handle;
    if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    return handle;
}

// DCs still made for the window stay valid handles but draw nothing; ReleaseDC frees them.
BOOL DestroyWindow(HWND window) {
    WindowObject* w = win32::detail::window(window);
    if (!w) return FALSE;
    if (desktop::Desktop* desk = desktop::current_desktop()) desk->destroy_window(w->id);
    windows_by_id().erase(w->id);
    const HRGN region = w->region;
    remove(window);
    if (region) DeleteObject(region);
    return TRUE;
}

// A window keeps the size it was made with: the picture is allocated once. The desktop keeps
// top-most windows above the others by itself and never activates one, so the z-order and
// activation flags change nothing here.
BOOL SetWindowPos(HWND window, HWND /*insert_after*/, int32_t x, int32_t y, int32_t w, int32_t h,
                  UINT flags) {
    WindowObject* o = win32::detail::window(window);
    desktop::Desktop* desk = desktop::current_desktop();
    if (!o || !desk) return FALSE;
    const int32_t width = o->rect.right - o->rect.left;
    const int32_t height = o->rect.bottom - o->rect.top;
    if (!(flags & SWP_NOSIZE) && (w != width || h != height)) return FALSE;
    if (flags & SWP_NOMOVE) return TRUE;
    if (x == o->rect.left && y == o->rect.top) return TRUE;
    desk->move_window(o->id, x, y);
    o->rect = RECT{x, y, clamp32(int64_t{x} + width), clamp32(int64_t{y} + height)};
    return TRUE;
}

// Returns whether the window was visible before. The desktop cannot hide a window again and
// never activates one, so SW_SHOW and SW_SHOWNOACTIVATE show it and every other command leaves
// it as it is.
BOOL ShowWindow(HWND window, int32_t command) {
    WindowObject* w = win32::detail::window(window);
    desktop::Desktop* desk = desktop::current_desktop();
    if (!w || !desk) return FALSE;
    const bool was_visible = w->visible;
    if ((command == SW_SHOW || command == SW_SHOWNOACTIVATE) && !was_visible) {
        desk->show_window(w->id);
        w->visible = true;
    }
    return was_visible ? TRUE : FALSE;
}

BOOL IsWindow(HWND window) { return win32::detail::window(window) ? TRUE : FALSE; }
