// The handle table and the stock objects. A handle value packs a slot's generation, index and
// kind, so a stale, made-up or wrong-typed value is recognised without ever being dereferenced.
// The layer is single-threaded, like the message loop that drives it.
#include <memory>
#include <variant>
#include <vector>

#include "platform/win32/detail.h"

namespace win32::detail {
namespace {

// The generation is shifted up to bits 32 to 63 of the value, which a narrower uintptr_t could not
// hold.
static_assert(sizeof(uintptr_t) == 8, "handles pack a 64-bit value");

using Object = std::variant<std::monostate, BitmapObject, PenObject, BrushObject, FontObject,
                            RegionObject, DCObject, WindowObject>;

// A slot outlives the objects put in it. Between uses only the generation carries meaning: erase
// advances it, and insert sets every other field afresh.
struct Slot {
    Kind kind = Kind::Free;
    uint32_t generation = 1;
    bool stock = false;
    bool delete_pending = false;    // DeleteObject came while the object was selected
    uint32_t selections = 0;
    // Growth moves the slots themselves, so a Slot* must not be kept across an insert, while a
    // pointer to the boxed object may be.
    std::unique_ptr<Object> object;  // boxed so that pointers stay valid while the table grows
};

class Table {
public:
    // Unpacks the value and checks it against the slot it names. For example 0x100000218 has tag
    // 8, kind 1, index 2 and generation 1, so it resolves only while slot 2 holds an object of
    // that kind and generation. A null handle already fails the tag test.
    Slot* find(const void* h) {
        const uint64_t v = reinterpret_cast<uintptr_t>(h);
        if ((v & kTagMask) != kTag) return nullptr;
        const uint64_t index = (v >> kIndexShift) & kIndexMask;
        const uint32_t generation = uint32_t(v >> kGenerationShift);
        if (index >= m_slots.size()) return nullptr;
        Slot& s = m_slots[index];
        if (s.kind == Kind::Free || s.generation != generation ||
            uint64_t(s.kind) != ((v >> kKindShift) & 0xF)) {
            return nullptr;
        }
        return &s;
    }

    // Reuses the most recently freed slot before growing the table. The generation is only read
    // here, since erase has already moved it on. Slot 2 at generation 1 gives 0x100000208 with the
    // kind added in bits 4 to 7.
    uintptr_t insert(Kind kind, Object object, bool stock) {
        size_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            index = m_slots.size();
            m_slots.emplace_back();
        }
        // The reference is taken only now because emplace_back may have moved every slot.
        Slot& s = m_slots[index];
        s.kind = kind;
        s.stock = stock;
        s.delete_pending = false;
        s.selections = 0;
        s.object = std::make_unique<Object>(std::move(object));
        // This condition must mirror the one in erase, or the count drifts.
        if (!stock && kind != Kind::Window) ++m_live;
        return (uintptr_t(s.generation) << kGenerationShift) | (uintptr_t(index) << kIndexShift) |
               (uintptr_t(kind) << kKindShift) | kTag;
    }

    // The slot must be an element of m_slots, as its index is worked out from its address.
    // Returning early on a free slot keeps an index from entering m_free twice.
    void erase(Slot& s) {
        if (s.stock || s.kind == Kind::Free) return;
        // Windows are USER objects: they live in the table but are not counted.
        if (s.kind != Kind::Window) --m_live;
        // From here on find rejects the handle, even while the object's destructor runs.
        s.kind = Kind::Free;
        s.object.reset();
        // Generation 0 never occurs, so no handle of the old generation can match again soon.
        s.generation = s.generation == UINT32_MAX ? 1 : s.generation + 1;
        m_free.push_back(size_t(&s - m_slots.data()));
    }

    size_t live() const { return m_live; }

private:
    // Low bits clear: a handle value is aligned like the handle types it converts between, so
    // the conversions HBITMAP -> HGDIOBJ -> HPEN every caller makes are well-defined.
    static constexpr uint64_t kTag = 0x8;
    static constexpr uint64_t kTagMask = 0xF;
    // Layout from the lowest bit: 4 bits of tag, 4 of kind, 24 of index, 32 of generation. Kind
    // values must therefore stay within 0 to 15.
    static constexpr int kKindShift = 4;
    static constexpr int kIndexShift = 8;
    static constexpr uint64_t kIndexMask = 0xFFFFFF;
    static constexpr int kGenerationShift = 32;

    std::vector<Slot> m_slots;
    std::vector<size_t> m_free;
    size_t m_live = 0;
};

// Built on first use, so it is ready even for a caller that runs during static initialisation.
Table& table() {
    static Table t;
    return t;
}

bool delete_pending(const void* h) {
    const Slot* s = table().find(h);
    return s && s->delete_pending;
}

// T and kind must name the same type, as get_if gives null for any other alternative. The pointer
// stays good until the object is erased, whatever is inserted meanwhile.
template <class T>
T* lookup(const void* h, Kind kind) {
    Slot* s = table().find(h);
    if (!s || s->kind != kind) return nullptr;
    return std::get_if<T>(s->object.get());
}

template <class H>
H insert(Kind kind, Object object, bool stock = false) {
    return reinterpret_cast<H>(table().insert(kind, std::move(object), stock));
}

struct Stock {
    HBRUSH white_brush, ltgray_brush, gray_brush, dkgray_brush, black_brush, null_brush;
    HPEN white_pen, black_pen, null_pen;
    HFONT system_font;
    HBITMAP default_bitmap;
};

// The first call creates the objects and later ones return the same handles. They stay valid
// because erase passes over stock slots.
const Stock& stock() {
    static const Stock s = [] {
        auto brush = [](UINT style, COLORREF c) {
            return insert<HBRUSH>(Kind::Brush, BrushObject{style, c, 0}, true);
        };
        auto pen = [](int32_t style, COLORREF c) {
            return insert<HPEN>(Kind::Pen, PenObject{style, 1, c}, true);
        };
        FontObject system;
        system.height = 16;
        system.weight = FW_BOLD;
        system.quality = NONANTIALIASED_QUALITY;
        system.face = "System";
        BitmapObject one;
        one.width = 1;
        one.height = 1;
        one.row_bytes = 4;
        one.storage = std::make_unique<uint8_t[]>(4);
        // The heap block keeps its address when its owner is moved into the table, so this pointer
        // still holds afterwards.
        one.bits = one.storage.get();
        // The values fill Stock by position, so their order must follow its fields.
        return Stock{brush(BS_SOLID, RGB(255, 255, 255)),
                     brush(BS_SOLID, RGB(192, 192, 192)),
                     brush(BS_SOLID, RGB(128, 128, 128)),
                     brush(BS_SOLID, RGB(64, 64, 64)),
                     brush(BS_SOLID, RGB(0, 0, 0)),
                     brush(BS_NULL, 0),
                     pen(PS_SOLID, RGB(255, 255, 255)),
                     pen(PS_SOLID, RGB(0, 0, 0)),
                     pen(PS_NULL, 0),
                     insert<HFONT>(Kind::Font, std::move(system), true),
                     insert<HBITMAP>(Kind::Bitmap, std::move(one), true)};
    }();
    return s;
}

}  // namespace

BitmapObject* bitmap(HGDIOBJ h) { return lookup<BitmapObject>(h, Kind::Bitmap); }
PenObject* pen(HGDIOBJ h) { return lookup<PenObject>(h, Kind::Pen); }
BrushObject* brush(HGDIOBJ h) { return lookup<BrushObject>(h, Kind::Brush); }
FontObject* font(HGDIOBJ h) { return lookup<FontObject>(h, Kind::Font); }
RegionObject* region(HGDIOBJ h) { return lookup<RegionObject>(h, Kind::Region); }
DCObject* dc(HDC h) { return lookup<DCObject>(h, Kind::DC); }
WindowObject* window(HWND h) { return lookup<WindowObject>(h, Kind::Window); }

// Kind::Free doubles as the answer for a handle that does not resolve, which sends SelectObject to
// its default case.
Kind kind_of(const void* h) {
    const Slot* s = table().find(h);
    return s ? s->kind : Kind::Free;
}

bool is_stock(const void* h) {
    const Slot* s = table().find(h);
    return s && s->stock;
}

HBITMAP add(BitmapObject o) { return insert<HBITMAP>(Kind::Bitmap, std::move(o)); }
HPEN add(PenObject o) { return insert<HPEN>(Kind::Pen, std::move(o)); }
HBRUSH add(BrushObject o) { return insert<HBRUSH>(Kind::Brush, std::move(o)); }
HFONT add(FontObject o) { return insert<HFONT>(Kind::Font, std::move(o)); }
HRGN add(RegionObject o) { return insert<HRGN>(Kind::Region, std::move(o)); }
// Fills the empty places with stock objects, which need no selected() call because their
// selections are not counted. A DC that is not a memory DC keeps a null bitmap if given none.
HDC add(DCObject o) {
    const Stock& s = stock();
    if (!o.pen) o.pen = s.black_pen;
    if (!o.brush) o.brush = s.white_brush;
    if (!o.font) o.font = s.system_font;
    if (!o.bitmap && o.kind == DCKind::Memory) o.bitmap = s.default_bitmap;
    return insert<HDC>(Kind::DC, std::move(o));
}
HWND add(WindowObject o) { return insert<HWND>(Kind::Window, std::move(o)); }

// Erases at once, whatever the selection count; DeleteObject is the call that waits.
void remove(const void* h) {
    if (Slot* s = table().find(h)) table().erase(*s);
}

void selected(HGDIOBJ h) {
    if (Slot* s = table().find(h); s && !s->stock) ++s->selections;
}

// Completes a postponed DeleteObject. A pen held by two DCs and then deleted goes from 2 to 1 and
// survives, then from 1 to 0 and is erased. The zero test keeps the unsigned count from wrapping.
void deselected(HGDIOBJ h) {
    Slot* s = table().find(h);
    if (!s || s->stock || s->selections == 0) return;
    if (--s->selections == 0 && s->delete_pending) table().erase(*s);
}

void destroy_dc(HDC h) {
    DCObject* d = dc(h);
    if (!d) return;
    if (BitmapObject* b = bitmap(d->bitmap); b && b->selected_into == h) b->selected_into = nullptr;
    // The handles are copied out first because remove destroys the DCObject that d points to.
    const HGDIOBJ held[] = {d->bitmap, d->pen, d->brush, d->font};
    remove(h);
    for (HGDIOBJ o : held) deselected(o);
}

}  // namespace win32::detail

using namespace win32::detail;

HGDIOBJ GetStockObject(int32_t i) {
    const Stock& s = stock();
    switch (i) {
        case WHITE_BRUSH: return s.white_brush;
        case LTGRAY_BRUSH: return s.ltgray_brush;
        case GRAY_BRUSH: return s.gray_brush;
        case DKGRAY_BRUSH: return s.dkgray_brush;
        case BLACK_BRUSH: return s.black_brush;
        case NULL_BRUSH: return s.null_brush;
        case WHITE_PEN: return s.white_pen;
        case BLACK_PEN: return s.black_pen;
        case NULL_PEN: return s.null_pen;
        case SYSTEM_FONT: return s.system_font;
        case DEFAULT_BITMAP: return s.default_bitmap;
        default: return nullptr;
    }
}

// Regions are not selectable: this layer has no clipping regions, so selecting one fails with
// HGDI_ERROR rather than pretending to clip.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    DCObject* d = dc(hdc);
    if (!d) return nullptr;
    const Kind kind = kind_of(h);
    if (kind == Kind::Region) return HGDI_ERROR;
    // An object already waiting for deletion may stay where it is but go nowhere new.
    if (delete_pending(h)) return nullptr;
    HGDIOBJ previous = nullptr;
    switch (kind) {
        case Kind::Pen:
            previous = d->pen;
            d->pen = static_cast<HPEN>(h);
            break;
        case Kind::Brush:
            previous = d->brush;
            d->brush = static_cast<HBRUSH>(h);
            break;
        case Kind::Font:
            previous = d->font;
            d->font = static_cast<HFONT>(h);
            break;
        case Kind::Bitmap: {
            if (d->kind != DCKind::Memory) return nullptr;
            BitmapObject* b = bitmap(h);
            const bool is_default = is_stock(h);
            // A bitmap belongs to one DC at a time. The default bitmap is exempt, since every
            // memory DC may hold it at once.
            if (!is_default && b->selected_into && b->selected_into != hdc) return nullptr;
            if (h == d->bitmap) return h;
            if (BitmapObject* old = bitmap(d->bitmap)) old->selected_into = nullptr;
            if (!is_default) b->selected_into = hdc;
            previous = d->bitmap;
            d->bitmap = static_cast<HBITMAP>(h);
            break;
        }
        default: return nullptr;
    }
    // Reselecting the pen already held takes its count from 1 to 2 and back. If the previous
    // object was waiting for deletion and this was its last selection, deselected erases it, and
    // the handle returned no longer resolves.
    selected(h);
    deselected(previous);
    return previous;
}

// DCs and windows are refused with FALSE. A stock object reports success but is left alone.
BOOL DeleteObject(HGDIOBJ h) {
    Slot* s = table().find(h);
    if (!s) return FALSE;
    switch (s->kind) {
        case Kind::Bitmap:
        case Kind::Pen:
        case Kind::Brush:
        case Kind::Font:
        case Kind::Region: break;
        default: return FALSE;
    }
    if (s->stock) return TRUE;
    if (s->selections > 0) {
        // The handle keeps resolving, so DCs that hold the object go on using it until the last
        // one lets go.
        s->delete_pending = true;
        return TRUE;
    }
    table().erase(*s);
    return TRUE;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    const DCObject* d = dc(hdc);
    if (!d) return nullptr;
    switch (type) {
        case OBJ_PEN: return d->pen;
        case OBJ_BRUSH: return d->brush;
        case OBJ_FONT: return d->font;
        case OBJ_BITMAP: return d->bitmap;
        default: return nullptr;
    }
}

// Includes DCs and objects whose deletion is pending, but neither stock objects nor windows.
size_t win32::live_object_count() { return table().live(); }
