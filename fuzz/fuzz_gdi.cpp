// Sequences of the layer's calls on handles of every sort: live ones, stale ones, null, stock
// objects, handles of the wrong kind and made-up values. After every call the layer's live
// object count must match the model of what the sequence holds, no DIB section's row padding may
// have changed, and a drawing call may change only the pixels of the DC it draws on, within its
// figure's reach. At the end everything is released and nothing may be left.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/gdi_model.h"
#include "fuzz/pixel_check.h"
#include "platform/desktop/virtual/virtual_desktop.h"
#include "platform/win32/win32.h"

namespace {

using fuzz::expect;
using fuzz::GdiModel;
using fuzz::ObjectKind;

// DIB sections up to this many pixels are made as asked; larger requests that could succeed are
// shrunk so that drawing stays cheap, while those past the layer's bound go through unchanged.
constexpr int64_t kSmallPixels = 64 * 64;
// 268,435,456 bytes, the most a DIB section may take. create_dib() uses it twice: to choose which
// sizes to shrink and to judge what the layer accepted.
constexpr int64_t kMaxPixelBytes = int64_t{256} << 20;

// Half-open: x1 and y1 lie one past the last pixel. The fields are 64-bit because a corner plus a
// width, a margin or 1 can pass the int32 range.
struct Box {
    int64_t x0, y0, x1, y1;
};

// The pixels between two corners, either way round. A reversed axis covers (min, max], one
// further than the normalised one, as GDI mirrors; the box takes in both.
Box span(int64_t a, int64_t b, int64_t c, int64_t d, int64_t margin = 0) {
    // For corners (10, 5) and (4, 8) with no margin this gives x 4 up to 11 and y 5 up to 9, so
    // columns 4 and 10 are both inside.
    return {std::min(a, c) - margin, std::min(b, d) - margin, std::max(a, c) + margin + 1,
            std::max(b, d) + margin + 1};
}

// One run: the layer's real objects on one side, m_model's account of them on the other. Each
// operation draws its arguments from the input, makes its calls and tells the model what
// succeeded; step() then compares the counts. Handles travel between operations through m_pool,
// which keeps them after their objects are gone, so later calls meet stale ones. finish() has to
// run before the caller's last count, because the destructor frees no handles.
class Run {
public:
    // The null put into the pool keeps it from being empty, which any() needs for its modulo, and
    // remember() never overwrites that slot.
    Run(fuzz::Input& in, size_t baseline) : m_in(in), m_baseline(baseline) {
        m_desktop.fill_rect({0, 0, 32, 24}, 200, 100, 50);
        m_desktop.set_cursor({7, 9});
        desktop::set_desktop(&m_desktop);
        m_pool.push_back(nullptr);
    }
    // The layer holds a plain pointer to m_desktop, which is destroyed right after this body.
    ~Run() { desktop::set_desktop(nullptr); }

    void step() {
        const uint8_t op = m_in.byte();
        switch (op % 24) {
        case 0: create_dc(); break;
        case 1: create_dib(); break;
        case 2: create_pen(); break;
        case 3: create_brush(); break;
        case 4: create_font(); break;
        case 5: create_region(); break;
        case 6: stock(); break;
        case 7: select(); break;
        case 8: delete_object(); break;
        case 9: delete_dc(); break;
        case 10: get_dc(); break;
        case 11: release_dc(); break;
        case 12: window(); break;
        case 13: destroy_window(); break;
        case 14: window_region(); break;
        case 15: dc_state(); break;
        // The figure comes from the top bits of the same byte: 88 % 24 is 16 and 88 >> 5 is 2, a
        // RoundRect. The ten bytes that lead here reach all six figures.
        case 16: shape(op >> 5); break;
        case 17: blit(false); break;
        case 18: blit(true); break;
        case 19: invert(); break;
        case 20: pixel(); break;
        case 21: text(); break;
        case 22: forge(); break;
        default: queries(); break;
        }
        check_count();
    }

    // Frees everything the model still holds, in the order a careful caller would.
    void finish() {
        // The handles are copied out first, since the loops below change the model's tables while
        // they work. Stock objects are left out: the run did not make them.
        std::vector<uintptr_t> dcs, objects, windows;
        for (const auto& [h, o] : m_model.objects()) {
            if (o.stock) continue;
            (GdiModel::is_dc(o.kind) ? dcs : objects).push_back(h);
        }
        for (const auto& [h, w] : m_model.windows()) windows.push_back(h);
        for (uintptr_t h : dcs) {
            const GdiModel::Object* o = m_model.find(handle(h));
            // A memory DC ends with DeleteDC; one from GetDC goes back through ReleaseDC with the
            // window it was taken from, which is why get_dc() records that window.
            const bool ok = o->kind == ObjectKind::MemoryDC
                                ? DeleteDC(HDC(h)) == TRUE
                                : ReleaseDC(HWND(o->window), HDC(h)) == 1;
            expect(ok, "a live DC could not be released");
            m_model.dc_gone(handle(h));
            check_count();
        }
        // Windows follow the DCs, whose release still names them, and come before the objects,
        // because a region given to a window is destroyed with it.
        for (uintptr_t h : windows) {
            expect(DestroyWindow(HWND(h)) == TRUE, "a live window could not be destroyed");
            m_model.window_gone(handle(h));
            check_count();
        }
        for (uintptr_t h : objects) {
            if (!m_model.find(handle(h))) continue;  // went with its window
            expect(DeleteObject(HGDIOBJ(h)) == TRUE, "a live object could not be deleted");
            m_model.deleted(handle(h));
            check_count();
        }
    }

private:
    static const void* handle(uintptr_t h) { return reinterpret_cast<const void*>(h); }

    // The baseline covers whatever was alive before the run, so only the run's own objects are
    // judged.
    void check_count() const {
        expect(win32::live_object_count() == m_baseline + m_model.live(),
               "live object count differs from what the calls made and freed");
    }

    // Any handle value: from the pool (live, stale, stock, null) or made up. Made-up values are
    // aligned like a handle type: a misaligned one is no value a handle variable can hold, and
    // converting it between handle types would be undefined before the layer ever sees it.
    static constexpr uintptr_t kAligned = ~uintptr_t{7};
    // Tags 0 to 223 pick from the pool and the top 32 of the 256 make a value up, except while the
    // pool holds nothing but null. With 5 entries, tag 13 picks slot 3.
    void* any() {
        const uint8_t tag = m_in.byte();
        if (tag < 224 || m_pool.size() == 1) return m_pool[tag % m_pool.size()];
        return reinterpret_cast<void*>((uintptr_t(m_in.u32()) | (uintptr_t(m_in.u32()) << 32)) & kAligned);
    }
    template <class H>
    H any_as() { return static_cast<H>(any()); }

    void remember(void* h) {
        if (!h) return;
        // Past 48 entries a new handle replaces one in slots 1 to 47: byte 100 gives 100 % 47 = 6,
        // so slot 7. The object pushed out is not lost, as the model still lists it for finish().
        if (m_pool.size() < 48) m_pool.push_back(h);
        else m_pool[1 + m_in.byte() % (m_pool.size() - 1)] = h;
    }

    // Handles that are almost right: another kind, generation or slot in the same value.
    void forge() {
        const uintptr_t v = reinterpret_cast<uintptr_t>(any());
        const uint8_t how = m_in.byte();
        // The flipped bit is one of 3 to 63, so the three low bits stay as they were and the
        // forged handle keeps its alignment.
        const uintptr_t bit = uintptr_t{1} << (3 + how % 61);
        remember(reinterpret_cast<void*>(v ^ bit));
    }

    void create_dc() {
        HDC from = any_as<HDC>();
        HDC h = CreateCompatibleDC(from);
        if (h) m_model.created(h, {ObjectKind::MemoryDC});
        remember(h);
    }

    // Each bit of `shape` spoils or varies one argument while the rest stay valid: 0 asks for a
    // plain 24-bit section, 8 for a plain 32-bit one, and 128 passes no place for the bits
    // pointer.
    void create_dib() {
        BITMAPINFO info{};
        BITMAPINFOHEADER& bh = info.bmiHeader;
        const uint8_t shape = m_in.byte();
        bh.biSize = shape & 1 ? uint32_t(m_in.i32()) : 40;
        int32_t w = m_in.i32(), hgt = m_in.i32();
        // Widened before abs, as the magnitude of the lowest int32 does not fit in 32 bits; the
        // product of the two then fits in 64.
        const int64_t aw = std::abs(int64_t{w}), ah = std::abs(int64_t{hgt});
        // Sizes the layer could make are kept small (every check copies the pixels; the
        // thinnest format takes 3 bytes a pixel); larger ones still go through and must fail.
        if (aw * ah > kSmallPixels && aw * ah <= kMaxPixelBytes / 3) {
            // 1000 x 1000 becomes 40 x 40, while 100000 x 100000 is past the bound and stays. The
            // remainder keeps its sign, so the row order survives, and a multiple of 64 turns into
            // 0, a size that must be refused.
            w %= 64;
            hgt %= 64;
        }
        bh.biWidth = w;
        bh.biHeight = hgt;
        bh.biPlanes = shape & 2 ? uint16_t(m_in.i32()) : 1;
        bh.biBitCount = shape & 4 ? uint16_t(m_in.i32()) : (shape & 8 ? 32 : 24);
        bh.biCompression = shape & 16 ? uint32_t(m_in.i32()) : BI_RGB;
        const UINT usage = shape & 32 ? uint32_t(m_in.i32()) : DIB_RGB_COLORS;
        const HANDLE section = shape & 64 ? any() : nullptr;
        // Starts as a non-null value, so the check after the call also proves that a failure sets
        // the pointer to null.
        void* bits = reinterpret_cast<void*>(uintptr_t{0x1234});
        HBITMAP h = CreateDIBSection(any_as<HDC>(), &info, usage, shape & 128 ? nullptr : &bits,
                                     section, 0);
        if (!(shape & 128)) expect((h == nullptr) == (bits == nullptr), "CreateDIBSection's bits");
        // Bits rounded up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which makes 4
        // units or 16 bytes.
        const int64_t row_bytes = (int64_t{bh.biBitCount} * bh.biWidth + 31) / 32 * 4;
        if (!h) return;
        expect((bh.biBitCount == 24 || bh.biBitCount == 32) && bh.biWidth > 0 && bh.biHeight != 0 &&
                   row_bytes * std::abs(int64_t{bh.biHeight}) <= kMaxPixelBytes,
               "CreateDIBSection made a bitmap it should have refused");
        GdiModel::Object o{ObjectKind::Bitmap};
        // Without the bits pointer the pixels cannot be reached: such a bitmap is counted but
        // takes no part in the snapshots.
        if (!(shape & 128)) {
            o.pixels = fuzz::Pixels{static_cast<uint8_t*>(bits), row_bytes, bh.biWidth,
                                    int32_t(std::abs(int64_t{bh.biHeight})), bh.biBitCount / 8,
                                    bh.biHeight > 0};
        }
        m_model.created(h, std::move(o));
        remember(h);
    }

    void create_pen() {
        // One first byte in eight lets any style through; the others choose between a null and a
        // solid pen, so that most attempts can succeed.
        const int32_t style = m_in.byte() % 8 == 0 ? m_in.i32() : (m_in.byte() & 1 ? PS_NULL : PS_SOLID);
        const int32_t width = m_in.i32();
        HPEN h = CreatePen(style, width, m_in.u32());
        if (!h) return;
        GdiModel::Object o{ObjectKind::Pen};
        // pen_reach() needs the width later to know how far an outline may spread.
        o.pen_width = width;
        m_model.created(h, std::move(o));
        remember(h);
    }

    void create_brush() {
        LOGBRUSH b{uint32_t(m_in.i32()), m_in.u32(), uintptr_t(int64_t{m_in.i32()})};
        HBRUSH h = CreateBrushIndirect(m_in.byte() == 255 ? nullptr : &b);
        if (h) m_model.created(h, {ObjectKind::Brush});
        remember(h);
    }

    void create_font() {
        std::array<int32_t, 5> a;
        for (auto& v : a) v = m_in.i32();
        std::array<DWORD, 8> f;
        for (auto& v : f) v = m_in.byte() & 1 ? m_in.u32() : m_in.byte() % 8;
        static const char* const faces[] = {"", "Lucida Console", "Arial", "Courier New", "System"};
        const uint8_t tag = m_in.byte();
        const std::string face = tag < 5 ? faces[tag] : m_in.bytes(40);
        // Tag 5 passes a null face name; tags below it pick a listed name and higher ones take
        // theirs from the input.
        HFONT h = CreateFontA(a[0], a[1], a[2], a[3], a[4], f[0], f[1], f[2], f[3], f[4], f[5],
                              f[6], f[7], tag == 5 ? nullptr : face.c_str());
        if (h) m_model.created(h, {ObjectKind::Font});
        remember(h);
    }

    void create_region() {
        std::array<int32_t, 6> a;
        for (auto& v : a) v = m_in.i32();
        HRGN h = m_in.byte() & 1 ? CreateRectRgn(a[0], a[1], a[2], a[3])
                                 : CreateRoundRectRgn(a[0], a[1], a[2], a[3], a[4], a[5]);
        if (h) m_model.created(h, {ObjectKind::Region});
        remember(h);
        if (h) PtInRegion(h, m_in.i32(), m_in.i32());
    }

    void stock() {
        HGDIOBJ h = GetStockObject(m_in.i32());
        // The model must know each stock handle already, marked as stock. Once in the pool it is
        // also offered to the calls that select and delete.
        expect(!h || (m_model.find(h) && m_model.find(h)->stock), "GetStockObject gave no stock object");
        remember(h);
    }

    void select() {
        HDC dc = any_as<HDC>();
        HGDIOBJ h = any_as<HGDIOBJ>();
        HGDIOBJ previous = SelectObject(dc, h);
        // after() and pen_reach() look up the DC's bitmap and pen in the model, so a selection
        // missed here would make them judge the wrong bitmap or margin. Null and HGDI_ERROR mean
        // nothing was selected.
        if (previous && previous != HGDI_ERROR) m_model.selected(dc, h, previous);
    }

    void delete_object() {
        HGDIOBJ h = any_as<HGDIOBJ>();
        // A refusal is reported too, so that the model can compare it with what it knows of the
        // handle.
        if (DeleteObject(h)) m_model.deleted(h);
        else m_model.delete_refused(h);
    }

    void delete_dc() {
        HDC h = any_as<HDC>();
        if (DeleteDC(h)) m_model.dc_gone(h);
        else {
            // Refusing a stale, made-up or GetDC handle is fine; refusing a memory DC the model
            // still lists is not.
            const GdiModel::Object* o = m_model.find(h);
            expect(!o || o->kind != ObjectKind::MemoryDC, "DeleteDC refused a live memory DC");
        }
    }

    void get_dc() {
        HWND w = m_in.byte() & 1 ? nullptr : any_as<HWND>();
        HDC h = GetDC(w);
        if (h) {
            GdiModel::Object o{w ? ObjectKind::WindowDC : ObjectKind::ScreenDC};
            o.window = GdiModel::key(w);
            m_model.created(h, std::move(o));
        }
        remember(h);
    }

    void release_dc() {
        HWND w = m_in.byte() & 1 ? nullptr : any_as<HWND>();
        HDC h = any_as<HDC>();
        // Window and DC are drawn independently, so many pairs do not belong together; the model
        // drops the DC only when the layer reports 1, a release.
        if (ReleaseDC(w, h) == 1) m_model.dc_gone(h);
    }

    void window() {
        const DWORD ex = m_in.u32(), style = m_in.u32();
        const int32_t x = m_in.i32(), y = m_in.i32();
        // Sizes stay small but include zero and negative ones, while the position may be any
        // value.
        const int32_t w = m_in.in_range(-2, 40), h = m_in.in_range(-2, 40);
        HWND hw = CreateWindowExA(ex, "TForm1", "Form1", style, x, y, w, h,
                                  m_in.byte() == 0 ? any_as<HWND>() : nullptr, nullptr, nullptr,
                                  nullptr);
        if (hw) m_model.created_window(hw);
        remember(hw);
        if (hw && (m_in.byte() & 1)) SetWindowPos(hw, nullptr, m_in.i32(), m_in.i32(), w, h, 0);
    }

    void destroy_window() {
        HWND w = any_as<HWND>();
        if (DestroyWindow(w)) m_model.window_gone(w);
        // Asks about the handle just destroyed, or one that was never a window; only the absence
        // of harm matters, so the answer is dropped.
        IsWindow(w);
    }

    void window_region() {
        HWND w = any_as<HWND>();
        HRGN r = m_in.byte() & 1 ? nullptr : any_as<HRGN>();
        // After a successful call the window owns the region, so the model has to move it there;
        // otherwise finish() would try to delete a region that went with its window.
        if (SetWindowRgn(w, r, TRUE)) m_model.window_region(w, r);
        ShowWindow(w, m_in.i32());
        SetWindowPos(w, nullptr, m_in.i32(), m_in.i32(), m_in.i32(), m_in.i32(), m_in.u32());
    }

    // These settings create no objects and change no pixels, so the model hears nothing of them;
    // they carry over into later drawing on the same DC.
    void dc_state() {
        HDC dc = any_as<HDC>();
        SetBkMode(dc, m_in.i32());
        SetBkColor(dc, m_in.u32());
        SetTextColor(dc, m_in.u32());
        SetTextAlign(dc, m_in.u32());
        SetTextCharacterExtra(dc, m_in.i32());
        SetStretchBltMode(dc, m_in.i32());
        POINT p;
        MoveToEx(dc, m_in.i32(), m_in.i32(), m_in.byte() & 1 ? &p : nullptr);
        GetCurrentPositionEx(dc, m_in.byte() & 1 ? &p : nullptr);
    }

    // Snapshots of every DIB section the model knows, to compare after a drawing call.
    struct Before {
        uintptr_t bitmap;
        fuzz::Snapshot snapshot;
    };
    // Has to run right before the drawing call, with after() straight behind it. Each call copies
    // all known pixels, the reason create_dib() keeps its sections small.
    std::vector<Before> before() const {
        std::vector<Before> all;
        for (const auto& [h, o] : m_model.objects()) {
            if (o.pixels) all.push_back({h, fuzz::Snapshot(*o.pixels)});
        }
        return all;
    }
    // Only the bitmap selected into `dc` may change, and there only inside `reach`.
    void after(const char* call, const std::vector<Before>& all, HDC dc,
               std::optional<Box> reach) const {
        const GdiModel::Object* d = m_model.find(dc);
        // held[0] is the selected bitmap. For a screen or window DC, or a handle the model does
        // not know, the target is 0, which matches no section, so every section must stay
        // unchanged.
        const uintptr_t target = d && d->kind == ObjectKind::MemoryDC ? d->held[0] : 0;
        for (const Before& b : all) {
            b.snapshot.check_padding(call);
            // Without a reach the target may change anywhere except in its padding.
            if (b.bitmap != target) b.snapshot.check_unchanged(call);
            else if (reach) b.snapshot.check_outside(call, reach->x0, reach->y0, reach->x1, reach->y1);
        }
    }
    // The full pen width plus one pixel on every side: 6 for a pen of width 5. Widths below 1 and
    // an unknown DC or pen count as width 1 and give 2.
    int64_t pen_reach(HDC dc) const {
        const GdiModel::Object* d = m_model.find(dc);
        const GdiModel::Object* p = d ? m_model.find(handle(d->held[1])) : nullptr;
        return std::max<int64_t>(p ? p->pen_width : 1, 1) + 1;
    }

    void shape(uint8_t kind) {
        HDC dc = any_as<HDC>();
        std::array<int32_t, 8> a;
        // All eight values are read whichever figure follows; the simpler ones ignore the last
        // few.
        for (auto& v : a) v = m_in.i32();
        const auto all = before();
        switch (kind % 6) {
        case 0: Rectangle(dc, a[0], a[1], a[2], a[3]); break;
        case 1: Ellipse(dc, a[0], a[1], a[2], a[3]); break;
        case 2: RoundRect(dc, a[0], a[1], a[2], a[3], a[4], a[5]); break;
        case 3: Pie(dc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
        case 4: Chord(dc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
        default: Arc(dc, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
        }
        // Only the first four values bound the figure: the points that set the ends of a Pie,
        // Chord or Arc choose a direction and do not widen the box.
        after("a shape", all, dc, span(a[0], a[1], a[2], a[3], pen_reach(dc)));
    }

    void blit(bool stretch) {
        HDC dst = any_as<HDC>(), src = any_as<HDC>();
        std::array<int32_t, 8> a;
        for (auto& v : a) v = m_in.i32();
        const DWORD rop = m_in.byte() & 1 ? m_in.u32() : SRCCOPY;
        const auto all = before();
        if (stretch) {
            StretchBlt(dst, a[0], a[1], a[2], a[3], src, a[4], a[5], a[6], a[7], rop);
        } else {
            BitBlt(dst, a[0], a[1], a[2], a[3], src, a[4], a[5], rop);
        }
        // The far corner is summed in 64 bits, as a position and a size near the int32 limit would
        // overflow. A negative size mirrors: x 10 with width -4 allows columns 6 to 10. A source
        // bitmap other than the target must come out unchanged.
        after(stretch ? "StretchBlt" : "BitBlt", all, dst,
              span(a[0], a[1], int64_t{a[0]} + a[2], int64_t{a[1]} + a[3]));
    }

    void invert() {
        HDC dc = any_as<HDC>();
        RECT r{m_in.i32(), m_in.i32(), m_in.i32(), m_in.i32()};
        const bool null_rect = m_in.byte() == 0;
        const auto all = before();
        InvertRect(dc, null_rect ? nullptr : &r);
        after("InvertRect", all, dc, span(r.left, r.top, r.right, r.bottom));
    }

    void pixel() {
        HDC dc = any_as<HDC>();
        const int32_t x = m_in.i32(), y = m_in.i32();
        const auto all = before();
        SetPixel(dc, x, y, m_in.u32());
        GetPixel(dc, m_in.i32(), m_in.i32());
        // The box is the one pixel asked for. GetPixel runs before the comparison, so it is also
        // held to changing nothing.
        after("SetPixel", all, dc, Box{x, y, int64_t{x} + 1, int64_t{y} + 1});
    }

    void text() {
        HDC dc = any_as<HDC>();
        const std::string s = m_in.bytes(24);
        const int32_t x = m_in.i32(), y = m_in.i32();
        const UINT options = m_in.u32();
        RECT r{m_in.i32(), m_in.i32(), m_in.i32(), m_in.i32()};
        const bool with_rect = m_in.byte() & 1;
        const auto all = before();
        ExtTextOutA(dc, x, y, options, with_rect ? &r : nullptr, s.data(), UINT(s.size()), nullptr);
        std::optional<Box> reach;
        // Only clipping to a rectangle limits where text may land; otherwise the reach stays empty
        // and the whole target is open to change.
        if (with_rect && (options & ETO_CLIPPED)) reach = span(r.left, r.top, r.right, r.bottom);
        after("ExtTextOutA", all, dc, reach);
    }

    // Reads state through any handle, with null output pointers about half the time. The results
    // are ignored; the count check in step() still follows.
    void queries() {
        HDC dc = any_as<HDC>();
        GetCurrentObject(dc, m_in.u32() % 9);
        GetBkMode(dc);
        GetBkColor(dc);
        GetTextColor(dc);
        GetTextAlign(dc);
        GetTextCharacterExtra(dc);
        GetStretchBltMode(dc);
        TEXTMETRICA tm;
        GetTextMetricsA(dc, m_in.byte() & 1 ? &tm : nullptr);
        SIZE size;
        const std::string s = m_in.bytes(16);
        // The count is either the true length or -2 to 0, never more than the string holds.
        GetTextExtentPoint32A(dc, s.data(), m_in.byte() & 1 ? int32_t(s.size()) : m_in.in_range(-2, 0),
                              m_in.byte() & 1 ? &size : nullptr);
        POINT cursor;
        GetCursorPos(m_in.byte() & 1 ? &cursor : nullptr);
        GetAsyncKeyState(m_in.i32());
        GetSystemMetrics(m_in.i32());
        GdiFlush();
    }

    fuzz::Input& m_in;
    size_t m_baseline;
    desktop::VirtualDesktop m_desktop{{32, 24}};
    GdiModel m_model;
    // Plain handle values that own nothing: entries may be stale, forged or repeated, and m_model
    // alone decides what finish() frees.
    std::vector<void*> m_pool;
};

}  // namespace

// finish() is called inside the block while the desktop is still set; leaving the block then
// detaches it, and the last comparison covers the whole run. The 128-step limit bounds the cost of
// one input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t baseline = win32::live_object_count();
    {
        fuzz::Input in(data, size);
        Run run(in, baseline);
        for (int steps = 0; steps < 128 && !in.empty(); ++steps) run.step();
        run.finish();
    }
    expect(win32::live_object_count() == baseline, "objects left alive after everything was released");
    return 0;
}
