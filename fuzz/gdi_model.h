#pragma once
// What a sequence of layer calls should have left alive, worked out from the calls' own results
// and Win32's ownership rules: a DC holds one object of each kind; an object deleted while
// selected goes when its last selection ends; a window owns the region it was given. The fuzz
// target compares the model with win32::live_object_count() after every call.
#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "fuzz/pixel_check.h"
#include "platform/win32/win32.h"

namespace fuzz {

enum class ObjectKind { Bitmap, Pen, Brush, Font, Region, MemoryDC, ScreenDC, WindowDC };

class GdiModel {
public:
    struct Object {
        Object(ObjectKind k) : kind(k) {}  // NOLINT: built from a kind alone everywhere
        ObjectKind kind;
        bool stock = false;
        bool pending = false;  // deleted while selected
        int selections = 0;
        int32_t pen_width = 1;                 // pens
        std::optional<Pixels> pixels;          // DIB sections
        std::array<uintptr_t, 4> held{};       // DCs: bitmap, pen, brush, font
        uintptr_t window = 0;                  // window DCs
    };
    struct Window {
        uintptr_t region = 0;
    };

    GdiModel() {
        for (int32_t i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH})
            add_stock(i, ObjectKind::Brush);
        for (int32_t i : {WHITE_PEN, BLACK_PEN, NULL_PEN}) add_stock(i, ObjectKind::Pen);
        add_stock(SYSTEM_FONT, ObjectKind::Font);
        add_stock(DEFAULT_BITMAP, ObjectKind::Bitmap);
    }

    size_t live() const {
        size_t n = 0;
        for (const auto& [h, o] : m_objects) n += o.stock ? 0 : 1;
        return n;
    }
    const std::map<uintptr_t, Object>& objects() const { return m_objects; }
    const std::map<uintptr_t, Window>& windows() const { return m_windows; }
    const Object* find(const void* h) const {
        const auto it = m_objects.find(key(h));
        return it == m_objects.end() ? nullptr : &it->second;
    }

    // A call returned a new handle.
    void created(const void* h, Object o) {
        expect(!find(h) && !m_windows.count(key(h)), "a new handle equals a live one");
        if (o.kind == ObjectKind::MemoryDC || o.kind == ObjectKind::ScreenDC || o.kind == ObjectKind::WindowDC) {
            o.held = {o.kind == ObjectKind::MemoryDC ? key(GetStockObject(DEFAULT_BITMAP)) : 0,
                      key(GetStockObject(BLACK_PEN)), key(GetStockObject(WHITE_BRUSH)),
                      key(GetStockObject(SYSTEM_FONT))};
        }
        m_objects.emplace(key(h), std::move(o));
    }
    void created_window(const void* h) {
        expect(!find(h) && !m_windows.count(key(h)), "a new window equals a live handle");
        m_windows.emplace(key(h), Window{});
    }

    // SelectObject(dc, h) returned `previous` (neither null nor HGDI_ERROR).
    void selected(const void* dc, const void* h, const void* previous) {
        Object* d = mutable_find(dc);
        Object* o = mutable_find(h);
        expect(d && is_dc(d->kind) && o && !is_dc(o->kind) && o->kind != ObjectKind::Region,
               "SelectObject succeeded with something that is not a DC and an object");
        const size_t slot = slot_of(o->kind);
        expect(d->held[slot] == key(previous), "SelectObject returned another object than it displaced");
        if (previous == h) return;
        d->held[slot] = key(h);
        if (!o->stock) ++o->selections;
        release(key(previous));
    }

    // DeleteObject(h) returned TRUE.
    void deleted(const void* h) {
        Object* o = mutable_find(h);
        expect(o && !is_dc(o->kind), "DeleteObject accepted a handle that is no live object");
        if (o->stock) return;
        if (o->selections > 0) {
            o->pending = true;
            return;
        }
        erase(key(h));
    }
    // DeleteObject(h) returned FALSE.
    void delete_refused(const void* h) const {
        const Object* o = find(h);
        expect(!o || is_dc(o->kind), "DeleteObject refused a live object");
    }

    // DeleteDC or ReleaseDC succeeded.
    void dc_gone(const void* h) {
        Object* d = mutable_find(h);
        expect(d && is_dc(d->kind), "a DC call freed something that is no live DC");
        const auto held = d->held;
        erase(key(h));
        for (uintptr_t o : held) release(o);
    }

    // SetWindowRgn(w, region) succeeded.
    void window_region(const void* w, const void* region) {
        const auto it = m_windows.find(key(w));
        expect(it != m_windows.end(), "SetWindowRgn succeeded on no live window");
        expect(!region || (find(region) && find(region)->kind == ObjectKind::Region),
               "SetWindowRgn accepted something that is no region");
        if (it->second.region && it->second.region != key(region)) free_region(it->second.region);
        it->second.region = key(region);
    }
    // DestroyWindow(w) succeeded.
    void window_gone(const void* w) {
        const auto it = m_windows.find(key(w));
        expect(it != m_windows.end(), "DestroyWindow succeeded on no live window");
        const uintptr_t region = it->second.region;
        m_windows.erase(it);
        if (region) free_region(region);
    }

    static uintptr_t key(const void* h) { return reinterpret_cast<uintptr_t>(h); }
    static bool is_dc(ObjectKind k) {
        return k == ObjectKind::MemoryDC || k == ObjectKind::ScreenDC || k == ObjectKind::WindowDC;
    }

private:
    static size_t slot_of(ObjectKind k) {
        switch (k) {
        case ObjectKind::Bitmap: return 0;
        case ObjectKind::Pen: return 1;
        case ObjectKind::Brush: return 2;
        default: return 3;
        }
    }
    void add_stock(int32_t i, ObjectKind kind) {
        Object o{kind};
        o.stock = true;
        m_objects.emplace(key(GetStockObject(i)), o);
    }
    Object* mutable_find(const void* h) {
        const auto it = m_objects.find(key(h));
        return it == m_objects.end() ? nullptr : &it->second;
    }
    // One selection of `h` ended.
    void release(uintptr_t h) {
        const auto it = m_objects.find(h);
        if (it == m_objects.end() || it->second.stock) return;
        if (--it->second.selections == 0 && it->second.pending) erase(h);
    }
    // A window deletes the region it owns, if the caller has not (wrongly) deleted it already.
    void free_region(uintptr_t h) {
        const auto it = m_objects.find(h);
        if (it != m_objects.end() && it->second.kind == ObjectKind::Region) erase(h);
    }
    void erase(uintptr_t h) { m_objects.erase(h); }

    std::map<uintptr_t, Object> m_objects;
    std::map<uintptr_t, Window> m_windows;
};

}  // namespace fuzz
