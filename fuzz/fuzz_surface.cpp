// Decodes an input as a sequence of TWin operations on up to three surfaces of any size, and
// after every step checks what must hold whatever the arguments: row padding is never written,
// each operation leaves the pixels outside its reach alone, the probe pointers stay inside the
// pixels, and the layer's live objects are exactly what the sequence holds once it has ended.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/pixel_check.h"
#include "platform/win32/win32.h"
#include "surface/twin.h"

namespace {

using fuzz::expect;
using surface::TWin;

constexpr int64_t kDrawablePixels = int64_t{1} << 18;
constexpr int64_t kMaxPixelBytes = int64_t{256} << 20;
// The work of a tiled Present, of gradient text and of banded fills grows with one argument by
// definition; these bounds keep each input fast without leaving out any path.
constexpr int64_t kMaxTiles = 4096;
constexpr int32_t kMaxDepth = 63;
// Gradient text paints its string once a layer: on large surfaces fewer layers, so that an input
// costs about what the deepest text on the application's own surface does.
constexpr int64_t kDepthPixels = int64_t{kMaxDepth} * 150 * 150;
constexpr int64_t kMaxBands = 64;

int32_t height_of(const TWin& s) {
    const int64_t h = s.BitmapInfo.biHeight;
    return int32_t(h < 0 ? -h : h);
}

fuzz::Pixels pixels_of(const TWin& s) {
    return {s.Bits, s.RowBytes, s.BitmapInfo.biWidth, height_of(s), 3, false};
}

int64_t clamp_to(int64_t v, int64_t max) { return v >= max ? max : (v < 0 ? 0 : v); }

// A memory DC holding a small 32-bpp bottom-up DIB: a Present target unlike any surface.
struct MemoryTarget {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    int32_t width = 0, height = 0;

    MemoryTarget(int32_t w, int32_t h) : width(w), height(h) {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        expect(dc && bitmap && bits, "a small 32-bpp DIB section could not be made");
        SelectObject(dc, bitmap);
    }
    ~MemoryTarget() {
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    fuzz::Pixels pixels() const {
        return {static_cast<uint8_t*>(bits), int64_t{width} * 4, width, height, 4, true};
    }
};

// The fields of a new surface, and what a surface that holds pixels promises.
void check_created(const TWin& s, int32_t w, int32_t h) {
    expect(s.BitmapInfo.biSize == 40 && s.BitmapInfo.biWidth == w &&
               s.BitmapInfo.biHeight == int32_t(0u - uint32_t(h)) &&
               s.BitmapInfo.biBitCount == 24 && s.BitmapInfo.biPlanes == 1,
           "BitmapInfo of a new surface");
    expect(s.RunAddr == nullptr && s.ProbeAddr == nullptr && s.PixelStep == 0,
           "run and probe fields of a new surface");
    expect((s.Bits == nullptr) == (s.Bitmap == nullptr), "Bits and Bitmap disagree");
    if (s.Bits) {
        expect(w >= 1 && h >= 1, "a surface without pixels has Bits");
        expect(int64_t{s.RowBytes} == (int64_t{w} * 24 + 31) / 32 * 4, "RowBytes");
        expect(int64_t{s.RowBytes} * h <= int64_t{256} << 20, "a surface past the size bound");
    }
}

// ProbeAddr is null or a pixel's first byte; RunAddr null or within a row, one past its end
// at most.
void check_pointers(const TWin& s) {
    if (!s.Bits) {
        expect(s.ProbeAddr == nullptr && s.RunAddr == nullptr, "pointer into a surface without pixels");
        return;
    }
    const auto base = reinterpret_cast<uintptr_t>(s.Bits);
    const uint64_t size = uint64_t(s.RowBytes) * uint64_t(height_of(s));
    const uint64_t row_used = uint64_t(s.BitmapInfo.biWidth) * 3;
    if (s.ProbeAddr) {
        const uint64_t off = reinterpret_cast<uintptr_t>(s.ProbeAddr) - base;
        expect(off < size && off % s.RowBytes < row_used && off % s.RowBytes % 3 == 0,
               "ProbeAddr points outside the pixels");
    }
    if (s.RunAddr) {
        const uint64_t off = reinterpret_cast<uintptr_t>(s.RunAddr) - base;
        expect(off <= size && (off % s.RowBytes <= row_used || off == size) &&
                   (off % s.RowBytes) % 3 == 0,
               "RunAddr points outside the rows");
    }
}

struct Box {
    int64_t x0, y0, x1, y1;  // half-open
};

// The pixels a byte-level call may touch: the clamped corners' bounding box.
Box clamped_box(const TWin& s, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int64_t mx = s.BitmapInfo.biWidth - 1, my = height_of(s) - 1;
    const int64_t a = clamp_to(x1, mx), b = clamp_to(x2, mx);
    const int64_t c = clamp_to(y1, my), d = clamp_to(y2, my);
    return {std::min(a, b), std::min(c, d), std::max(a, b) + 1, std::max(c, d) + 1};
}

class Run {
public:
    explicit Run(fuzz::Input& in) : m_in(in) {}

    void step() {
        const uint8_t op = m_in.byte();
        TWin* s = m_slots[op % m_slots.size()].get();
        switch ((op >> 2) % 8) {
        case 0: create(op % m_slots.size()); break;
        case 1: destroy(op % m_slots.size()); break;
        case 2: if (s) fill_box(*s); break;
        case 3: if (s) draw_line(*s); break;
        case 4: if (s) probe(*s); break;
        case 5: if (s) draw_shape(*s); break;
        case 6: if (s) write_text(*s); break;
        default: if (s) present(*s); break;
        }
        for (const auto& slot : m_slots) {
            if (slot) check_pointers(*slot);
        }
    }

    void finish() {
        for (size_t i = 0; i < m_slots.size(); ++i) destroy(i);
    }

private:
    void create(size_t slot) {
        m_slots[slot].reset();
        int32_t w = m_in.i32(), h = m_in.i32();
        // Sizes the layer would make are kept small (making and clearing a large picture only
        // costs time); sizes past its bound still go through and must fail.
        const int64_t pixels = int64_t{w} * h;
        if (w > 0 && h > 0 && pixels > kDrawablePixels && pixels <= kMaxPixelBytes / 3) {
            w = 1 + w % 512;
            h = 1 + h % 512;
        }
        auto s = std::make_unique<TWin>(w, h);
        check_created(*s, w, h);
        m_slots[slot] = std::move(s);
    }

    void destroy(size_t slot) {
        if (m_slots[slot]) m_stale = m_slots[slot]->MemDC;
        m_slots[slot].reset();
    }

    void fill_box(TWin& s) {
        std::array<int32_t, 8> a;
        for (auto& v : a) v = m_in.i32();
        const std::optional<fuzz::Snapshot> before = snapshot(s);
        s.FillBox(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        if (!before) return;
        before->check_padding("FillBox");
        const Box b = clamped_box(s, a[0], a[1], a[2], a[3]);
        before->check_outside("FillBox", b.x0, b.y0, b.x1, b.y1);
        expect(s.PixelStep == 3, "FillBox leaves PixelStep 3");
    }

    void draw_line(TWin& s) {
        std::array<int32_t, 8> a;
        for (auto& v : a) v = m_in.i32();
        const std::optional<fuzz::Snapshot> before = snapshot(s);
        s.DrawLine(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        if (!before) return;
        before->check_padding("DrawLine");
        const Box b = clamped_box(s, a[0], a[1], a[2], a[3]);
        before->check_outside("DrawLine", b.x0, b.y0, b.x1, b.y1);
    }

    void probe(TWin& s) {
        const int32_t x = m_in.i32(), y = m_in.i32();
        const std::optional<fuzz::Snapshot> before = snapshot(s);
        const int32_t blue = s.ProbePixel(x, y);
        const int32_t green = s.ProbedGreen(), red = s.ProbedRed();
        expect(blue >= 0 && blue < 256 && green >= 0 && green < 256 && red >= 0 && red < 256,
               "a probe outside 0..255");
        if (!before) return;
        before->check_padding("ProbePixel");
        before->check_unchanged("ProbePixel");
    }

    void draw_shape(TWin& s) {
        std::array<int32_t, 17> a;
        for (auto& v : a) v = m_in.i32();
        const int32_t fill_style = a[9];
        int32_t& pen_width = a[10];
        // Bands step inward from the corners as given, so a rectangle given back to front grows
        // by one pixel per band.
        int64_t bands = 0;
        if (fill_style == surface::FillBands) {
            const int64_t n = std::min(std::abs(int64_t{a[2]} - a[0]), std::abs(int64_t{a[3]} - a[1])) / 2;
            if (n - pen_width > kMaxBands) pen_width = int32_t(n - kMaxBands);
            bands = std::max<int64_t>(n - pen_width, 0);
        }
        const std::optional<fuzz::Snapshot> before = snapshot(s);
        s.DrawShape(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
                    a[12], a[13], a[14], a[15], a[16]);
        if (!before) return;
        before->check_padding("DrawShape");
        // A figure stays inside its bounding rectangle, widened by the pen's width, unless a
        // band's corners wrap round the 32-bit range: that band's figure lies anywhere.
        const int64_t last = std::max<int64_t>(bands - 1, 0);
        for (int i : {0, 1})
            if (int64_t{a[i]} + last > INT32_MAX || int64_t{a[i + 2]} - last < INT32_MIN) return;
        const int64_t margin = std::max<int64_t>(pen_width, 0) + 1 + bands;
        before->check_outside("DrawShape", std::min(a[0], a[2]) - margin,
                              std::min(a[1], a[3]) - margin, std::max(a[0], a[2]) + margin,
                              std::max(a[1], a[3]) + margin);
    }

    void write_text(TWin& s) {
        const std::string text = m_in.bytes(48);
        std::array<int32_t, 21> a;
        for (auto& v : a) v = m_in.i32();
        const float angle = m_in.f32();
        const int32_t weight = m_in.i32();
        const std::string face = face_name();
        const int32_t effect = a[0], x = a[2], left = a[4], top = a[5], right = a[6],
                      bottom = a[7], align = a[14];
        int32_t& depth = a[1];
        const int64_t pixels = s.Bits ? int64_t{s.BitmapInfo.biWidth} * height_of(s) : 1;
        const int32_t max_depth = int32_t(std::clamp<int64_t>(kDepthPixels / pixels, 2, kMaxDepth));
        if (effect >= surface::ExtrudeDown && effect <= surface::Halo && depth > max_depth) {
            depth %= max_depth + 1;
        }
        const std::optional<fuzz::Snapshot> before = snapshot(s);
        s.WriteText(text, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10],
                    a[11], a[12], a[13], a[14], a[15], a[16], a[17], a[18], angle, weight, face);
        if (!before) return;
        before->check_padding("WriteText");
        const bool rect_path = x == -1;
        const bool draws = effect >= 0 && effect <= 8;
        if (!draws) {
            before->check_unchanged("WriteText that draws nothing");
            return;
        }
        // Passes are offset by at most the depth (or 2): clipped text stays in the rectangle
        // widened by that much.
        const int64_t reach = std::max<int64_t>(depth, 2) + 1;
        const bool ordered = left <= right && top <= bottom;
        if (rect_path) {
            const bool noclip = (align >= 3 && align <= 6) || (align >= 20 && align <= 28);
            if (left >= 0 && ordered && !noclip) {
                before->check_outside("WriteText in a rectangle", int64_t{left} - reach,
                                      int64_t{top} - reach, int64_t{right} + reach,
                                      int64_t{bottom} + reach);
            }
        } else if (left >= 0 && ordered) {
            before->check_outside("WriteText clipped at a point", left, top, right, bottom);
        }
    }

    void present(TWin& s) {
        std::array<int32_t, 7> a;  // Mode, X, Y, W, H, AreaW, AreaH
        for (auto& v : a) v = m_in.i32();
        const int32_t mode = a[0];
        if (mode == 4 && s.Bits) {
            const int64_t w = s.BitmapInfo.biWidth, h = height_of(s);
            const int64_t tiles = ((int64_t{a[5]} + w - 1) / w) * ((int64_t{a[6]} + h - 1) / h);
            if (tiles > kMaxTiles) {
                a[5] = int32_t(std::min<int64_t>(a[5], w * 64));
                a[6] = int32_t(std::min<int64_t>(a[6], h * 64));
            }
        }
        const uint8_t target = m_in.byte() % 6;
        HDC dc = nullptr;
        std::optional<fuzz::Pixels> pixels;
        if (target < 3 && m_slots[target]) {
            dc = m_slots[target]->MemDC;
            if (m_slots[target]->Bits) pixels = pixels_of(*m_slots[target]);
        } else if (target == 3) {
            dc = m_memory.dc;
            pixels = m_memory.pixels();
        } else if (target == 4) {
            dc = m_stale;
        } else {
            dc = reinterpret_cast<HDC>(uintptr_t(m_in.u32()));
        }
        const std::optional<fuzz::Snapshot> dst = pixels ? std::optional(fuzz::Snapshot(*pixels)) : std::nullopt;
        const std::optional<fuzz::Snapshot> src = snapshot(s);
        s.Present(dc, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
        if (dst) dst->check_padding("Present");
        if (src && dc != s.MemDC) {
            src->check_padding("Present (source)");
            src->check_unchanged("Present (source)");
        }
        if (!dst || !s.Bits) {
            if (dst && !s.Bits) dst->check_unchanged("Present of a surface without pixels");
            return;
        }
        const int64_t w = s.BitmapInfo.biWidth, h = height_of(s), x = a[1], y = a[2];
        switch (mode) {
        case 0: dst->check_outside("Present mode 0", x, y, x + w, y + h); break;
        case 1: {
            const int64_t cx = int64_t(uint32_t(a[5]) >> 1) - (w >> 1);
            const int64_t cy = int64_t(uint32_t(a[6]) >> 1) - (h >> 1);
            dst->check_outside("Present mode 1", cx, cy, cx + w, cy + h);
            break;
        }
        // A negative extent mirrors over x+w+1 .. x: one column further than [x+w, x).
        case 2:
            dst->check_outside("Present mode 2", std::min<int64_t>(0, a[5]), std::min<int64_t>(0, a[6]),
                               std::max<int64_t>(0, a[5]) + 1, std::max<int64_t>(0, a[6]) + 1);
            break;
        case 3:
            dst->check_outside("Present mode 3", std::min(x, x + a[3]), std::min(y, y + a[4]),
                               std::max(x, x + a[3]) + 1, std::max(y, y + a[4]) + 1);
            break;
        case 4: break;
        case 5:
            if (a[3] >= 0 && a[4] >= 0) {
                dst->check_outside("Present mode 5", x, y, x + std::min<int64_t>(a[3], w),
                                   y + std::min<int64_t>(a[4], h));
            }
            break;
        default: dst->check_unchanged("Present of an unknown mode"); break;
        }
    }

    std::string face_name() {
        static const char* const faces[] = {"", "Lucida Console", "Arial", "Times New Roman",
                                            "Courier New", "Tahoma", "System"};
        const uint8_t tag = m_in.byte();
        if (tag < sizeof(faces) / sizeof(faces[0])) return faces[tag];
        return m_in.bytes(40);
    }

    std::optional<fuzz::Snapshot> snapshot(const TWin& s) {
        if (!s.Bits) return std::nullopt;
        return fuzz::Snapshot(pixels_of(s));
    }

    fuzz::Input& m_in;
    std::array<std::unique_ptr<TWin>, 3> m_slots;
    MemoryTarget m_memory{37, 21};
    HDC m_stale = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t baseline = win32::live_object_count();
    {
        fuzz::Input in(data, size);
        Run run(in);
        for (int steps = 0; steps < 64 && !in.empty(); ++steps) run.step();
        run.finish();
    }
    expect(win32::live_object_count() == baseline, "objects left alive after every surface went");
    return 0;
}
