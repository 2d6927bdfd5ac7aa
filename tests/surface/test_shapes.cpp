// DrawShape: what each kind and fill style selects and sets, the application's border call, the
// gradient bands, and that nothing leaks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "colour/colour.h"
#include "surface/twin.h"
#include "tests/surface/surface_bytes.h"
#include "tests/win32/object_facts.h"

namespace {

using namespace surface;
using surface_test::surface_bytes;

constexpr uint8_t kCanary = 0x40;

std::optional<win32::testing::PenFacts> pen_of(const TWin& w) {
    return win32::testing::pen_facts(GetCurrentObject(w.MemDC, OBJ_PEN));
}
std::optional<win32::testing::BrushFacts> brush_of(const TWin& w) {
    return win32::testing::brush_facts(GetCurrentObject(w.MemDC, OBJ_BRUSH));
}

std::vector<uint8_t> read_reference(const std::string& name, int32_t& w, int32_t& h) {
    const auto path =
        std::filesystem::path(__FILE__).parent_path() / "../reference/cases" / (name + ".ppm");
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int max = 0;
    f >> magic >> w >> h >> max;
    f.get();
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    f.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    EXPECT_TRUE(f && magic == "P6" && max == 255) << path;
    return rgb;
}

// Every pixel of the surface against the reference picture, and the row padding untouched.
void expect_picture(TWin& s, const std::string& name) {
    int32_t w = 0, h = 0;
    const std::vector<uint8_t> rgb = read_reference(name, w, h);
    ASSERT_EQ(w, s.BitmapInfo.biWidth);
    size_t differing = 0;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = s.Bits + size_t(y) * s.RowBytes;
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* want = &rgb[(size_t(y) * w + x) * 3];
            differing +=
                row[3 * x] != want[2] || row[3 * x + 1] != want[1] || row[3 * x + 2] != want[0];
        }
        for (int32_t i = 3 * w; i < s.RowBytes; ++i) EXPECT_EQ(row[i], kCanary);
    }
    EXPECT_EQ(differing, 0u) << name;
}

struct Canvas : TWin {
    Canvas(int32_t w = 40, int32_t h = 30) : TWin(w, h) {
        std::memset(Bits, kCanary, surface_bytes(*this).size());
    }
};

TEST(DrawShape, TheApplicationsBorderCallPaintsTheReferenceBorder) {
    Canvas s(150, 150);
    s.DrawShape(0, 0, 149, 149, 5, 5, 5, 5, ShapeRoundRect, FillHollow, 1, 128, 128, 128, 0, 0, 0);
    expect_picture(s, "rr_border_150");
    ASSERT_TRUE(pen_of(s));
    EXPECT_EQ(pen_of(s)->style, PS_SOLID);
    EXPECT_EQ(pen_of(s)->width, 1);
    EXPECT_EQ(pen_of(s)->color, 0x808080u);
    EXPECT_EQ(brush_of(s)->style, BS_NULL);
    EXPECT_EQ(GetBkMode(s.MemDC), TRANSPARENT);
}

// Styles 0 to 13 against a DC set to OPAQUE over 0x010203 beforehand: what each leaves.
TEST(DrawShape, EachFillStyleSetsTheBackgroundAndMakesItsBrush) {
    const COLORREF pen = colour::ColorOf(0x11, 0x22, 0x33),
                   fill = colour::ColorOf(0x44, 0x55, 0x66);
    struct Want {
        int32_t style, mode;
        COLORREF bk;
        UINT brush;
        COLORREF colour;
        int32_t hatch;
    };
    const Want table[] = {
        {FillHollow, TRANSPARENT, 0x010203, BS_NULL, 0, 0},
        {FillSolid, OPAQUE, 0x010203, BS_SOLID, fill, 0},
        {FillHorizontal, TRANSPARENT, 0x010203, BS_HATCHED, fill, HS_HORIZONTAL},
        {FillVertical, TRANSPARENT, 0x010203, BS_HATCHED, fill, HS_VERTICAL},
        {FillCross, TRANSPARENT, 0x010203, BS_HATCHED, fill, HS_CROSS},
        {FillFDiagonal, TRANSPARENT, 0x010203, BS_HATCHED, fill, HS_FDIAGONAL},
        {FillBDiagonal, TRANSPARENT, 0x010203, BS_HATCHED, fill, HS_BDIAGONAL},
        {FillDiagCross, TRANSPARENT, 0x010203, BS_HATCHED, fill, HS_DIAGCROSS},
        {FillHorizontalOpaque, OPAQUE, fill, BS_HATCHED, pen, HS_HORIZONTAL},
        {FillVerticalOpaque, OPAQUE, fill, BS_HATCHED, pen, HS_VERTICAL},
        {FillCrossOpaque, OPAQUE, fill, BS_HATCHED, pen, HS_CROSS},
        {FillFDiagonalOpaque, OPAQUE, fill, BS_HATCHED, pen, HS_FDIAGONAL},
        {FillBDiagonalOpaque, OPAQUE, fill, BS_HATCHED, pen, HS_BDIAGONAL},
        {FillDiagCrossOpaque, OPAQUE, fill, BS_HATCHED, pen, HS_DIAGCROSS},
    };
    for (const Want& w : table) {
        SCOPED_TRACE(w.style);
        Canvas s;
        SetBkMode(s.MemDC, OPAQUE);
        SetBkColor(s.MemDC, 0x010203);
        // Channels beyond 0..255 count with their low 8 bits.
        s.DrawShape(2, 2, 30, 20, 6, 6, 0, 0, ShapeRectangle, w.style, 2, 0x111, -0xDE, 0x33,
                    0x44 + 256 * 7, 0x55, 0x66 - 512);
        EXPECT_EQ(GetBkMode(s.MemDC), w.mode);
        EXPECT_EQ(GetBkColor(s.MemDC), w.bk);
        ASSERT_TRUE(brush_of(s));
        EXPECT_EQ(brush_of(s)->style, w.brush);
        EXPECT_EQ(brush_of(s)->color, w.colour);
        EXPECT_EQ(brush_of(s)->hatch, w.hatch);
        EXPECT_EQ(pen_of(s)->style, PS_SOLID);
        EXPECT_EQ(pen_of(s)->width, 2);
        EXPECT_EQ(pen_of(s)->color, pen);
    }
}

// PenWidth below 1, and the bands whatever the width, take the null pen.
TEST(DrawShape, NullPenBelowWidthOneAndForBands) {
    for (auto [style, width] : {std::pair{FillSolid, 0}, {FillSolid, -5}, {FillBands, 3}}) {
        Canvas s;
        s.DrawShape(2, 2, 30, 20, 0, 0, 0, 0, ShapeEllipse, style, width, 9, 9, 9, 1, 1, 1);
        EXPECT_EQ(pen_of(s)->style, PS_NULL);
    }
    // Nothing painted at all by a hollow figure without a pen, but InvertRect.
    Canvas s;
    for (int32_t kind = 0; kind <= 9; ++kind) {
        if (kind != ShapeInvert)
            s.DrawShape(2, 2, 30, 20, 5, 5, 9, 9, kind, FillHollow, 0, 255, 0, 0, 0, 255, 0);
    }
    for (uint8_t b : surface_bytes(s)) ASSERT_EQ(b, kCanary);
    s.DrawShape(2, 2, 30, 20, 5, 5, 9, 9, ShapeInvert, FillHollow, 0, 255, 0, 0, 0, 255, 0);
    EXPECT_EQ(s.Bits[2 * s.RowBytes + 6], 255 - kCanary);
}

// Kinds outside 0..9 set pen, brush and background but draw nothing; styles outside 0..14 replace
// the pen only.
TEST(DrawShape, OutOfRangeKindsAndStyles) {
    for (int32_t kind : {-1, 10, INT32_MIN, INT32_MAX}) {
        Canvas s;
        s.DrawShape(0, 0, 39, 29, 5, 5, 5, 5, kind, FillCrossOpaque, 3, 255, 0, 0, 0, 0, 255);
        for (uint8_t b : surface_bytes(s)) ASSERT_EQ(b, kCanary);
        EXPECT_EQ(pen_of(s)->width, 3);
        EXPECT_EQ(brush_of(s)->hatch, HS_CROSS);
        EXPECT_EQ(GetBkMode(s.MemDC), OPAQUE);
        EXPECT_EQ(GetBkColor(s.MemDC), colour::ColorOf(0, 0, 255));
    }
    for (int32_t style : {-1, 15, INT32_MIN, INT32_MAX}) {
        Canvas s;
        s.DrawShape(0, 0, 39, 29, 5, 5, 5, 5, ShapeRectangle, FillSolid, 1, 1, 2, 3, 4, 5, 6);
        const HGDIOBJ brush = GetCurrentObject(s.MemDC, OBJ_BRUSH);
        const std::vector<uint8_t> before(surface_bytes(s).begin(), surface_bytes(s).end());
        s.DrawShape(0, 0, 39, 29, 5, 5, 5, 5, ShapeRectangle, style, 4, 9, 9, 9, 7, 7, 7);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), surface_bytes(s).begin()));
        EXPECT_EQ(GetCurrentObject(s.MemDC, OBJ_BRUSH), brush);
        EXPECT_EQ(pen_of(s)->width, 4);
    }
}

// The corner-size kinds against RoundRect with the corners they name.
TEST(DrawShape, CornerSizesOfTheRoundedKinds) {
    struct Case {
        int32_t kind, x1, y1, x2, y2, cw, ch;
    };
    const Case table[] = {
        {ShapeRoundRectX1Y1, 10, 20, 100, 80, 10, 20}, {ShapeRoundRectX1Y1, 0, 0, 100, 80, 0, 0},
        {ShapeRoundRectTenth, 0, 0, 100, 50, 10, 5},   {ShapeRoundRectFifth, 0, 0, 100, 50, 20, 10},
        {ShapeRoundRectHalf, 0, 0, 100, 50, 50, 25},   {ShapeRoundRectTenth, 100, 0, 0, 50, 10, 5},
        {ShapeRoundRectHalf, 100, 50, 0, 0, 50, 25},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.kind);
        Canvas a(120, 90), b(120, 90);
        a.DrawShape(c.x1, c.y1, c.x2, c.y2, 0, 0, 0, 0, c.kind, FillSolid, 1, 255, 0, 0, 0, 255, 0);
        b.DrawShape(c.x1, c.y1, c.x2, c.y2, c.cw, c.ch, 0, 0, ShapeRoundRect, FillSolid, 1, 255, 0,
                    0, 0, 255, 0);
        EXPECT_TRUE(
            std::equal(surface_bytes(a).begin(), surface_bytes(a).end(), surface_bytes(b).begin()));
    }
}

TEST(DrawShape, BandsMatchTheReference) {
    Canvas rect(150, 150), round(150, 150);
    rect.DrawShape(0, 0, 149, 149, 0, 0, 0, 0, ShapeRectangle, FillBands, 1, 255, 255, 255, 0, 0,
                   0);
    round.DrawShape(0, 0, 149, 149, 5, 5, 0, 0, ShapeRoundRect, FillBands, 1, 255, 255, 255, 0, 0,
                    0);
    expect_picture(rect, "bands_rect");
    expect_picture(round, "bands_roundrect");
    // The last of the 73 bands is grey 216 and stays selected.
    EXPECT_EQ(brush_of(rect)->color, colour::ColorOf(216, 216, 216));
}

// The plain loop of the bands, one figure after another: what DrawShape's bands must equal.
void plain_bands(TWin& s, int32_t kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                 int32_t y3, int32_t x4, int32_t y4, int32_t pen_width, const int32_t to[3],
                 const int32_t from[3]) {
    DeleteObject(SelectObject(s.MemDC, CreatePen(PS_NULL, 1, 0)));
    int64_t n = std::min(std::abs(int64_t{x2} - x1), std::abs(int64_t{y2} - y1)) / 2;
    if (n == 0) return;
    int64_t step[3], run[3];
    for (int i = 0; i < 3; ++i) step[i] = (int64_t{to[i]} - from[i]) / n, run[i] = from[i];
    for (; n > pen_width; --n) {
        const LOGBRUSH lb{
            BS_SOLID,
            colour::ColorOf(int32_t(run[0] & 0xFF), int32_t(run[1] & 0xFF), int32_t(run[2] & 0xFF)),
            0};
        const HGDIOBJ old = SelectObject(s.MemDC, CreateBrushIndirect(&lb));
        const int32_t cw = kind == ShapeRoundRect ? x3 : x1, ch = kind == ShapeRoundRect ? y3 : y1;
        switch (kind) {
            case ShapeEllipse: Ellipse(s.MemDC, x1, y1, x2, y2); break;
            case ShapeRectangle: Rectangle(s.MemDC, x1, y1, x2, y2); break;
            case ShapeInvert: {
                const RECT r{x1, y1, x2, y2};
                InvertRect(s.MemDC, &r);
                break;
            }
            case ShapeRoundRect:
            case ShapeRoundRectX1Y1: RoundRect(s.MemDC, x1, y1, x2, y2, cw, ch); break;
            case ShapePie: Pie(s.MemDC, x1, y1, x2, y2, x3, y3, x4, y4); break;
            case ShapeChord: Chord(s.MemDC, x1, y1, x2, y2, x3, y3, x4, y4); break;
            default: {
                const int32_t d = kind == ShapeRoundRectTenth   ? 10
                                  : kind == ShapeRoundRectFifth ? 5
                                                                : 2;
                RoundRect(s.MemDC, x1, y1, x2, y2, std::abs(x2 - x1) / d, std::abs(y2 - y1) / d);
            }
        }
        DeleteObject(old);
        for (int i = 0; i < 3; ++i) run[i] += step[i];
        ++x1, ++y1, --x2, --y2;
    }
}

// Bands that skip what cannot show leave exactly the pixels and the brush colour of the plain
// loop: boxes partly off the surface, reversed ones, negative pen widths that carry the bands
// past the centre and out again. Pie and Chord also with their whole ellipse and with a wedge
// that holds the surface while their box is large (centre (-50, 0) of the last box), whose
// bands are only known to cover by drawing them.
TEST(DrawShape, BandsEqualThePlainLoop) {
    if (!win32::testing::our_layer())
        GTEST_SKIP() << "over the system's GDI, Pie bands skipped as unseen change pixels";
    const int32_t boxes[][4] = {{-60, -50, 90, 100}, {35, 28, 2, 3},     {-100, 10, 140, 20},
                                {5, -80, 30, 120},   {-7, -7, 47, 37},   {60, 60, 200, 90},
                                {-200, -100, 100, 100}};
    const int32_t arcs[][4] = {{12, 9, 0, 0}, {7, 7, 7, 7}, {50, 100, 50, -100}};
    const int32_t to[3] = {255, 17, -300}, from[3] = {3, 200, 40};
    for (int32_t kind = ShapeEllipse; kind <= ShapeRoundRectHalf; ++kind) {
        const size_t arc_count = kind == ShapePie || kind == ShapeChord ? std::size(arcs) : 1;
        for (const auto& a : std::span(arcs, arc_count)) {
            for (const auto& b : boxes) {
                for (int32_t pen_width : {1, 0, -3, -70}) {
                    SCOPED_TRACE(::testing::Message() << "kind " << kind << " box " << b[0] << ","
                                                      << b[1] << " arc " << a[0] << "," << a[1]
                                                      << " pen " << pen_width);
                    Canvas fast, plain;
                    fast.DrawShape(b[0], b[1], b[2], b[3], a[0], a[1], a[2], a[3], kind, FillBands,
                                   pen_width, to[0], to[1], to[2], from[0], from[1], from[2]);
                    plain_bands(plain, kind, b[0], b[1], b[2], b[3], a[0], a[1], a[2], a[3],
                                pen_width, to, from);
                    ASSERT_TRUE(std::equal(surface_bytes(fast).begin(),
                                           surface_bytes(fast).end(),
                                           surface_bytes(plain).begin()));
                    EXPECT_EQ(brush_of(fast)->color, brush_of(plain)->color);
                }
            }
        }
    }
}

TEST(DrawShape, BandCountsAndSteps) {
    Canvas s;
    auto brush_after = [&](int32_t x2, int32_t y2, int32_t pen_width) {
        s.DrawShape(0, 0, 39, 29, 0, 0, 0, 0, ShapeRectangle, FillSolid, 1, 1, 1, 1, 7, 7, 7);
        const HGDIOBJ before = GetCurrentObject(s.MemDC, OBJ_BRUSH);
        s.DrawShape(0, 0, x2, y2, 0, 0, 0, 0, ShapeRectangle, FillBands, pen_width, 0, 0, 255, 9, 9,
                    9);
        return GetCurrentObject(s.MemDC, OBJ_BRUSH) == before ? std::nullopt : brush_of(s);
    };
    // N = 1: one band in the fill colour with PenWidth 0, none with 1.
    ASSERT_TRUE(brush_after(10, 3, 0));
    EXPECT_EQ(brush_of(s)->color, colour::ColorOf(9, 9, 9));
    EXPECT_FALSE(brush_after(10, 3, 1));
    // N = 0: no band and no division, whatever PenWidth.
    EXPECT_FALSE(brush_after(10, 1, 0));
    EXPECT_FALSE(brush_after(10, 1, -1));
    EXPECT_FALSE(brush_after(10, 1, INT32_MIN));
    // N = 74 from (9,9,9) to (0,0,255): steps of 0, 0 and 3; PenWidth 5 leaves 69 bands, the
    // last in 9 + 68 * 3 = 213.
    ASSERT_TRUE(brush_after(149, 149, 5));
    EXPECT_EQ(brush_of(s)->color, colour::ColorOf(9, 9, 213));
}

// Reversed, each band is one pixel larger than the one before; with InvertRect the rings
// alternate between inverted and restored.
TEST(DrawShape, ReversedAndInvertingBands) {
    Canvas grow(40, 40), invert(40, 40);
    // N = 10 and 3 bands: (30,30,10,10), (31,31,9,9), (32,32,8,8), each null-pen Rectangle
    // covering the one before; the last, in 2 * 25, fills 8..30.
    grow.DrawShape(30, 30, 10, 10, 0, 0, 0, 0, ShapeRectangle, FillBands, 7, 255, 255, 255, 0, 0,
                   0);
    for (auto [x, y, want] :
         {std::tuple{20, 20, 50}, {8, 8, 50}, {30, 30, 50}, {31, 31, kCanary}, {7, 20, kCanary}}) {
        EXPECT_EQ(grow.Bits[size_t(y) * grow.RowBytes + 3 * x], want) << x << "," << y;
    }
    invert.DrawShape(0, 0, 40, 40, 0, 0, 0, 0, ShapeInvert, FillBands, 0, 0, 0, 0, 0, 0, 0);
    for (int32_t y = 0; y < 20; ++y) {
        const uint8_t want = y % 2 == 0 ? 255 - kCanary : kCanary;
        EXPECT_EQ(invert.Bits[size_t(y) * invert.RowBytes + 3 * 20], want) << y;
    }
}

// Band loops of 2^31 and more bands end in the time of their visible bands.
TEST(DrawShape, HugeBandLoopsStayBounded) {
    for (int32_t kind :
         {ShapeEllipse, ShapeRoundRect, ShapeRectangle, ShapeInvert, ShapeRoundRectFifth}) {
        for (int32_t pen_width : {0, INT32_MIN}) {
            Canvas s;
            s.DrawShape(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 50, 50, 0, 0, kind, FillBands,
                        pen_width, 255, 0, 0, 0, 0, 255);
            s.DrawShape(INT32_MIN, -3, INT32_MAX, 60, 50, 50, 0, 0, kind, FillBands, pen_width, 255,
                        0, 0, 0, 0, 255);
            for (int32_t y = 0; y < 30; ++y) {
                for (int32_t i = 3 * 40; i < s.RowBytes; ++i) {
                    ASSERT_EQ(s.Bits[size_t(y) * s.RowBytes + i], kCanary);
                }
            }
        }
    }
}

// Pie and Chord bands whose figure holds the surface while the box is huge. From the centre
// (-1, -1) the surface lies in the quarter from straight down to straight right: the Pie's
// wedge is that quarter, the Chord keeps the side of its line that holds the centre, and equal
// points run the figure once round, the Pie leaving out a sliver along their ray, which here
// points away from the surface. Every band that can still reach the surface then holds it
// whole, as an ellipse's does.
TEST(DrawShape, HugePieAndChordBandLoopsStayBounded) {
    if (!win32::testing::our_layer())
        GTEST_SKIP() << "the system's GDI takes minutes over a Pie of the whole int32_t range";
    const int32_t cases[][5] = {{ShapePie, -100, 1000, 1000, -100},
                                {ShapeChord, 1000, -100, -100, 1000},
                                {ShapePie, -50, -50, -50, -50},
                                {ShapeChord, 50, 50, 50, 50}};
    Canvas ellipse;
    ellipse.DrawShape(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 0, 0, 0, ShapeEllipse,
                      FillBands, 0, 255, 0, 0, 0, 0, 255);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c[0] << " from " << c[1] << "," << c[2]);
        Canvas s;
        const auto made = win32::testing::live_objects();
        s.DrawShape(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, c[1], c[2], c[3], c[4], c[0],
                    FillBands, 0, 255, 0, 0, 0, 0, 255);
        EXPECT_TRUE(std::equal(surface_bytes(s).begin(), surface_bytes(s).end(),
                               surface_bytes(ellipse).begin()));
        // The scratch surface of the looks is gone; the last pen and brush stay selected.
        EXPECT_TRUE(win32::testing::objects_changed_by(made, 2));
    }
}

// Pens and brushes a call leaves selected belong to the surface: 100,000 calls of every kind and
// style keep the layer's object count flat, and the surface's destruction returns it to where
// it started.
TEST(DrawShape, NothingLeaks) {
    const auto start = win32::testing::live_objects();
    {
        TWin s(40, 30);
        const auto made = win32::testing::live_objects();
        for (int32_t i = 0; i < 100000; ++i) {
            const int32_t kind = i % 12 - 1, style = (i / 12) % 17 - 1;
            s.DrawShape(i % 7 - 3, 2, 30 - i % 5, 25, 6, 4, 30, 30, kind, style, i % 4 - 1, i,
                        2 * i, 3 * i, 255 - i, i / 3, 9);
            if (i == 300) {
                ASSERT_TRUE(win32::testing::objects_changed_by(made, 2));
            }
        }
        EXPECT_TRUE(win32::testing::objects_changed_by(made, 2));  // the last pen and brush
    }
    EXPECT_TRUE(win32::testing::objects_changed_by(start, 0));
}

}  // namespace
