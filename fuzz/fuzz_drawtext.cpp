// DrawTextA and ExtTextOutA with arbitrary byte strings, lengths, rectangles, spacing arrays,
// all 32 bits of their flags and any font. After each call: row padding untouched, the pixels
// outside a clipping rectangle untouched, a measuring call draws nothing, the string is changed
// only under DT_MODIFYSTRING and then within its documented room (the buffer is exactly that
// large, so AddressSanitizer sees any write past it), and the fonts made are the only objects
// that come and go.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/pixel_check.h"
#include "platform/win32/win32.h"

namespace {

using fuzz::expect;

// Every step works on one DC, one 24-bpp bitmap and at most one font of its own. Alignment,
// colours, current position and pixels carry over from step to step, so a draw is tested in
// whatever state the earlier steps left.
class Run {
public:
    explicit Run(fuzz::Input& in) : m_in(in) {
        m_width = in.in_range(1, 97);
        m_height = in.in_range(1, 60);
        m_dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        // The negative height makes the rows run top-down, which is why pixels() passes false as
        // its last field.
        info.bmiHeader = {40, m_width, -m_height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        expect(m_dc && m_bitmap && m_bits, "a small DIB section could not be made");
        SelectObject(m_dc, m_bitmap);
        // Starting from a non-zero byte lets a stray write of zeros show up as a change.
        std::memset(m_bits, 0x5A, size_t(pixels().size()));
    }
    // The DC goes first: GDI does not delete a bitmap or font that is still selected into one.
    ~Run() {
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
        DeleteObject(m_font);
    }

    void step() {
        switch (m_in.byte() % 5) {
        case 0: font(); break;
        case 1: state(); break;
        case 2: draw_text(); break;
        case 3: ext_text_out(); break;
        default: measure(); break;
        }
    }

private:
    fuzz::Pixels pixels() const {
        // Rows are rounded up to 4 bytes: width 5 needs 15 bytes and gets 16, leaving one padding
        // byte to watch, while width 4 leaves none.
        return {static_cast<uint8_t*>(m_bits), (int64_t{m_width} * 3 + 3) / 4 * 4, m_width,
                m_height, 3, false};
    }

    // A new font replaces the one made before, as the surface does it.
    void font() {
        std::array<int32_t, 5> a;
        for (auto& v : a) v = m_in.i32();
        std::array<DWORD, 8> f;
        // An odd byte asks for a full 32-bit value, an even one for a small value 0..7 from the
        // next byte.
        for (auto& v : f) v = m_in.byte() & 1 ? m_in.u32() : m_in.byte() % 8;
        static const char* const faces[] = {"", "Lucida Console", "Arial", "Times New Roman",
                                            "Courier New", "MS Sans Serif", "System", "Tahoma"};
        const uint8_t tag = m_in.byte();
        // Tags 8..255 give a name of up to 40 raw bytes; c_str() makes it end at its first NUL.
        const std::string face = tag < 8 ? faces[tag] : m_in.bytes(40);
        const size_t before = win32::live_object_count();
        HFONT h = CreateFontA(a[0], a[1], a[2], a[3], a[4], f[0], f[1], f[2], f[3], f[4], f[5],
                              f[6], f[7], face.c_str());
        expect(win32::live_object_count() == before + (h ? 1 : 0), "CreateFontA's object count");
        if (!h) return;
        // Selecting the new font first releases the old one from the DC, so that it can be
        // deleted.
        SelectObject(m_dc, h);
        const bool replaced = m_font != nullptr;
        DeleteObject(m_font);
        m_font = h;
        // `before` already includes the old font: the first font leaves before + 1 objects, a
        // replacement leaves exactly `before`.
        expect(win32::live_object_count() == before + 1 - (replaced ? 1 : 0),
               "a replaced font stayed alive");
    }

    void state() {
        SetTextAlign(m_dc, m_in.u32());
        SetTextCharacterExtra(m_dc, m_in.i32());
        SetBkMode(m_dc, m_in.byte() & 1 ? TRANSPARENT : OPAQUE);
        SetBkColor(m_dc, m_in.u32());
        SetTextColor(m_dc, m_in.u32());
        // The current position matters to later text calls when the alignment holds TA_UPDATECP.
        MoveToEx(m_dc, m_in.i32(), m_in.i32(), nullptr);
    }

    RECT rect() {
        RECT r;
        r.left = m_in.i32();
        r.top = m_in.i32();
        r.right = m_in.i32();
        r.bottom = m_in.i32();
        return r;
    }

    // Empty rectangles count as ordered; inverted ones don't, and the callers then skip the
    // outside check.
    static bool ordered(const RECT& r) { return r.left <= r.right && r.top <= r.bottom; }

    void draw_text() {
        const std::string text = m_in.bytes(80);
        const UINT asked_flags = m_in.u32();
        // With DT_TABSTOP bits 8-15 are the tab size, not flags (DT_CALCRECT, DT_NOCLIP, ...).
        const UINT flags = asked_flags & DT_TABSTOP ? asked_flags & ~0xFF00u : asked_flags;
        RECT r = rect();
        const uint8_t how = m_in.byte();
        // Room for four more characters and a NUL, exactly: DT_MODIFYSTRING may use all of it.
        std::vector<char> buffer(text.size() + 5, '\0');
        std::copy(text.begin(), text.end(), buffer.begin());
        // A count of -1 relies on the terminating NUL, and text with a NUL inside ends early. Bit
        // 0x80 of `how` separately picks a null rectangle: 129 gives both -1 and null.
        const int32_t count = how % 3 == 0   ? -1
                              : how % 3 == 1 ? int32_t(text.size())
                                             : m_in.in_range(0, int32_t(text.size()));
        // The copies are taken after the last input read and just before the call, so any
        // difference comes from DrawTextA alone.
        const std::vector<char> was = buffer;
        const RECT asked = r;
        const fuzz::Snapshot snapshot(pixels());
        const size_t objects = win32::live_object_count();

        DrawTextA(m_dc, buffer.data(), count, how & 0x80 ? nullptr : &r, asked_flags);

        expect(win32::live_object_count() == objects, "DrawTextA left objects behind");
        snapshot.check_padding("DrawTextA");
        // The comparison covers the spare bytes after the text too.
        if (!(flags & DT_MODIFYSTRING)) expect(buffer == was, "DrawTextA changed the string");
        if (!(flags & DT_CALCRECT)) {
            expect(std::memcmp(&r, &asked, sizeof r) == 0, "DrawTextA changed the rectangle");
        }
        if ((flags & DT_CALCRECT) || (how & 0x80)) {
            snapshot.check_unchanged("DrawTextA that measures");
        } else if (!(flags & DT_NOCLIP) && ordered(asked)) {
            snapshot.check_outside("DrawTextA", asked.left, asked.top, asked.right, asked.bottom);
        }
    }

    void ext_text_out() {
        const std::string text = m_in.bytes(80);
        const int32_t x = m_in.i32(), y = m_in.i32();
        const UINT options = m_in.u32();
        const RECT r = rect();
        const uint8_t how = m_in.byte();
        // Bit 0 of `how` picks the full length, bit 1 a spacing array, bit 2 no rectangle: 6 means
        // a chosen count, an array and a null rectangle.
        const UINT count = how & 1 ? UINT(text.size()) : UINT(m_in.in_range(0, int32_t(text.size())));
        std::vector<INT> dx;
        if (how & 2) {
            // At least one element keeps the array non-empty for a count of 0, so a non-null
            // pointer is still passed.
            dx.resize(std::max<size_t>(count, 1));
            for (INT& d : dx) d = m_in.i32();
        }
        const bool with_rect = !(how & 4);
        const fuzz::Snapshot snapshot(pixels());
        const size_t objects = win32::live_object_count();

        ExtTextOutA(m_dc, x, y, options, with_rect ? &r : nullptr, text.data(), count,
                    dx.empty() ? nullptr : dx.data());

        expect(win32::live_object_count() == objects, "ExtTextOutA left objects behind");
        snapshot.check_padding("ExtTextOutA");
        // ETO_CLIPPED limits drawing only when there is a rectangle to clip to.
        if (with_rect && (options & ETO_CLIPPED) && ordered(r)) {
            snapshot.check_outside("ExtTextOutA", r.left, r.top, r.right, r.bottom);
        }
    }

    void measure() {
        const std::string text = m_in.bytes(80);
        SIZE size{};
        // The range starts at -1 so that a negative length is tried as well; the width is checked
        // only if the call succeeds.
        const int32_t count = m_in.byte() & 1 ? int32_t(text.size()) : m_in.in_range(-1, int32_t(text.size()));
        const fuzz::Snapshot snapshot(pixels());
        if (GetTextExtentPoint32A(m_dc, text.data(), count, &size)) {
            // Negative extra spacing can rightly pull the total width below zero.
            expect(size.cx >= 0 || GetTextCharacterExtra(m_dc) < 0, "a negative text width");
        }
        TEXTMETRICA tm;
        GetTextMetricsA(m_dc, &tm);
        snapshot.check_padding("measuring");
        snapshot.check_unchanged("measuring");
    }

    fuzz::Input& m_in;
    int32_t m_width = 1, m_height = 1;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    // Points into memory owned by m_bitmap and is valid only as long as that bitmap lives.
    void* m_bits = nullptr;
    // Null until font() first succeeds; until then text uses the DC's default font.
    HFONT m_font = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Taken before Run exists; the inner scope destroys Run before the count is compared again.
    const size_t baseline = win32::live_object_count();
    {
        fuzz::Input in(data, size);
        Run run(in);
        // At most 16 steps; a step that runs out of bytes midway finishes on zeros, and an empty
        // input only builds and destroys the Run.
        for (int steps = 0; steps < 16 && !in.empty(); ++steps) run.step();
    }
    expect(win32::live_object_count() == baseline, "objects left alive after the run");
    return 0;
}
