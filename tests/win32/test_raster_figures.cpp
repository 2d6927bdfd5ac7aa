// Figures beyond the recorded cases: properties every size, pen and arc must keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "tests/win32/raster_canvas.h"

namespace {

using win32::testing::Canvas;
using win32::testing::kFill;
using win32::testing::kPen;
using win32::testing::Pixels;

struct Figure {
    const char* name;
    int32_t l, t, r, b, cw, ch;  // cw < 0: an Ellipse, else a RoundRect with these corners
    // Without a pen the brush covers what pen and brush cover together (not on a box 2 pixels
    // high, which is a Rectangle: see below).
    bool bare_fill_is_whole = true;
};

BOOL draw(const Canvas& c, const Figure& f) {
    return f.cw < 0 ? Ellipse(c.dc, f.l, f.t, f.r, f.b)
                    : RoundRect(c.dc, f.l, f.t, f.r, f.b, f.cw, f.ch);
}

Pixels with_4_neighbours(const Pixels& s) {
    Pixels out;
    for (auto [x, y] : s) {
        out.insert({x, y});
        out.insert({x + 1, y});
        out.insert({x - 1, y});
        out.insert({x, y + 1});
        out.insert({x, y - 1});
    }
    return out;
}

const Figure kFigures[] = {
    {"circle_odd", 3, 4, 34, 35, -1, 0},      {"circle_even", 2, 2, 40, 40, -1, 0},
    {"wide_ellipse", 1, 10, 44, 21, -1, 0},   {"tall_ellipse", 20, 1, 27, 44, -1, 0},
    {"tiny_ellipse", 5, 5, 8, 7, -1, 0, false},      {"roundrect_7x3", 2, 3, 40, 30, 7, 3},
    {"roundrect_even", 4, 4, 36, 38, 12, 20}, {"roundrect_huge_corner", 0, 0, 30, 20, 400, 400},
};

// Pen and fill are each symmetric about the box's centre lines, whatever the parity of the sides.
TEST(RasterFigures, OutlineAndFillAreMirrorSymmetric) {
    for (const Figure& f : kFigures) {
        SCOPED_TRACE(f.name);
        Canvas c(48, 48);
        c.pen(1);
        c.brush(BS_SOLID);
        ASSERT_TRUE(draw(c, f));
        for (COLORREF colour : {kPen, kFill}) {
            const Pixels s = c.with(colour);
            if (colour == kPen) {
                ASSERT_FALSE(s.empty());
            }
            for (auto [x, y] : s) {
                EXPECT_TRUE(s.count({f.l + f.r - 1 - x, y})) << x << "," << y;
                EXPECT_TRUE(s.count({x, f.t + f.b - 1 - y})) << x << "," << y;
            }
        }
    }
}

// The fill lies strictly inside the outline, and without a pen the brush covers exactly what
// outline and fill cover together, within columns l..r-1 and rows t..b-1.
TEST(RasterFigures, FillLiesInsideTheOutline) {
    for (const Figure& f : kFigures) {
        SCOPED_TRACE(f.name);
        Canvas outlined(48, 48), bare(48, 48);
        outlined.pen(1);
        outlined.brush(BS_SOLID);
        draw(outlined, f);
        bare.pen(0);
        bare.brush(BS_SOLID);
        draw(bare, f);
        const Pixels pen = outlined.with(kPen), fill = outlined.with(kFill);
        Pixels both = pen;
        both.insert(fill.begin(), fill.end());
        for (auto p : with_4_neighbours(fill)) EXPECT_TRUE(both.count(p));
        if (f.bare_fill_is_whole) {
            EXPECT_EQ(bare.with(kFill), both);
        }
        for (auto [x, y] : both) {
            EXPECT_TRUE(x >= f.l && x < f.r && y >= f.t && y < f.b) << x << "," << y;
        }
    }
}

// A digital circle's outline is a thin 8-connected loop about 4 sqrt(2) R pixels long.
TEST(RasterFigures, CircleOutlineIsAThinLoopOfTheRightLength) {
    for (int32_t d : {9, 10, 33, 64, 101}) {
        SCOPED_TRACE(d);
        Canvas c(d + 4, d + 4);
        c.pen(1);
        c.brush(BS_NULL);
        Ellipse(c.dc, 2, 2, 2 + d, 2 + d);
        const Pixels s = c.with(kPen);
        const double r = (d - 1) / 2.0;
        EXPECT_NEAR(double(s.size()), 4 * std::sqrt(2.0) * r, 4.0);
        for (auto [x, y] : s) {
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx)
                    neighbours += (dx || dy) && s.count({x + dx, y + dy});
            }
            EXPECT_GE(neighbours, 2) << x << "," << y;
            // No 2x2 block: the loop is one pixel thick.
            EXPECT_FALSE(s.count({x + 1, y}) && s.count({x, y + 1}) && s.count({x + 1, y + 1}));
        }
    }
}

// A pen of width w covers path - w/2 .. path + (w-1)/2 on each side of a Rectangle, and its
// corners are rounded: the outermost rows and columns leave out as many pixels at the corner as
// the recordings show; the fill starts just inside the pen.
TEST(RasterFigures, WideRectanglePenIsCentredOnThePath) {
    // Per width, the pixels left out at each corner on its outermost row, the next row, ...
    const std::vector<std::vector<int32_t>> cut = {{},     {},     {}, {1},       {1},
                                                   {1},    {2, 1}, {2, 1}, {2, 1}, {3, 1, 1},
                                                   {3, 2, 1}, {}, {}, {}, {}, {},
                                                   {5, 4, 2, 2, 1}};
    for (int32_t w : {2, 3, 4, 5, 6, 7, 8, 9, 10, 16}) {
        SCOPED_TRACE(w);
        Canvas c(48, 48);
        c.pen(w);
        c.brush(BS_SOLID);
        Rectangle(c.dc, 10, 12, 37, 30);
        const int32_t out = w / 2, in = (w - 1) / 2;
        const Pixels pen = c.with(kPen), fill = c.with(kFill);
        // How far pixel (x, y) lies from the outer edge in rows and columns; the corner leaves
        // out pixels whose row is one of the cut ones and whose column is within its cut.
        auto left_out = [&](int32_t x, int32_t y) {
            const int32_t row = std::min(y - (12 - out), 29 + in - y);
            const int32_t col = std::min(x - (10 - out), 36 + in - x);
            const std::vector<int32_t>& rows = cut[size_t(w)];
            return row >= 0 && col >= 0 && size_t(row) < rows.size() && col < rows[size_t(row)];
        };
        for (int32_t y = 0; y < 48; ++y) {
            for (int32_t x = 0; x < 48; ++x) {
                const bool in_outer =
                    x >= 10 - out && x <= 36 + in && y >= 12 - out && y <= 29 + in;
                const bool in_hole = x > 10 + in && x < 36 - out && y > 12 + in && y < 29 - out;
                EXPECT_EQ(pen.count({x, y}) == 1, in_outer && !in_hole && !left_out(x, y))
                    << x << "," << y;
                EXPECT_EQ(fill.count({x, y}) == 1, in_hole) << x << "," << y;
            }
        }
    }
}

// Wide pens on curves reach w/2 beyond the box's left and top and (w-1)/2 beyond its right and
// bottom, like a Rectangle's.
TEST(RasterFigures, WideCurvedPenReachesAsFarAsARectanglesPen) {
    for (int32_t w : {2, 3, 6}) {
        SCOPED_TRACE(w);
        Canvas c(48, 48);
        c.pen(w);
        c.brush(BS_NULL);
        Ellipse(c.dc, 10, 12, 37, 30);
        const Pixels pen = c.with(kPen);
        int32_t x0 = 99, x1 = -1, y0 = 99, y1 = -1;
        for (auto [x, y] : pen) {
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        EXPECT_EQ(x0, 10 - w / 2);
        EXPECT_EQ(y0, 12 - w / 2);
        EXPECT_EQ(x1, 36 + (w - 1) / 2);
        EXPECT_EQ(y1, 29 + (w - 1) / 2);
    }
}

// Wide pens of odd width on curves mirror top to bottom (the recorded ones do; their left and
// right halves differ), hold the 1-pixel path, and leave the inside of a thin figure open.
TEST(RasterFigures, WideCurvedPensOfOddWidthMirrorTopToBottomAndHoldThePath) {
    for (const Figure& f : kFigures) {
        for (int32_t w : {3, 5, 7, 9, 15}) {
            SCOPED_TRACE(std::string(f.name) + " at width " + std::to_string(w));
            Canvas thin(64, 64), wide(64, 64);
            thin.pen(1);
            thin.brush(BS_NULL);
            wide.pen(w);
            wide.brush(BS_NULL);
            const Figure g{f.name, f.l + 8, f.t + 8, f.r + 8, f.b + 8, f.cw, f.ch};
            ASSERT_TRUE(draw(thin, g));
            ASSERT_TRUE(draw(wide, g));
            const Pixels path = thin.with(kPen), pen = wide.with(kPen);
            for (auto [x, y] : pen) EXPECT_TRUE(pen.count({x, g.t + g.b - 1 - y})) << x << "," << y;
            for (const auto& px : path) EXPECT_TRUE(pen.count(px)) << px.first << "," << px.second;
        }
    }
}

// A wide pen on a curve is the pen's nib (the pixels of a w x w Ellipse with a 1-pixel pen and
// its fill) at every pixel of the 1-pixel path, and at each diagonal step of the path (no path
// pixel in the corner between the two) a quadrilateral: the two pixels moved along the step's
// normal by w / 2 rounded up on the side of growing x and w / 2 rounded to the nearest on the
// other, counted in diagonal pixels (sqrt 2 long), holding its left and leading edges' pixels.
// Here that is built pixel by pixel from the same calls' own path and nib.
TEST(RasterFigures, WideCurvedPenIsTheNibSweptAlongThePathAndItsDiagonalSteps) {
    const Figure kCurves[] = {
        {"circle", 0, 0, 31, 31, -1, 0},      {"flat", 0, 0, 44, 13, -1, 0},
        {"tall", 0, 0, 9, 36, -1, 0},         {"roundrect", 0, 0, 40, 30, 21, 11},
        {"roundrect_flat_corners", 0, 0, 50, 12, 33, 9},
    };
    for (const Figure& f : kCurves) {
        for (int32_t w : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 23, 40}) {
            SCOPED_TRACE(std::string(f.name) + " at width " + std::to_string(w));
            const int32_t m = w / 2 + 2, size = std::max(f.r, f.b) + 2 * m;
            const Figure g{f.name, f.l + m, f.t + m, f.r + m, f.b + m, f.cw, f.ch};
            Canvas thin(size, size), wide(size, size), nib(w + 2, w + 2);
            thin.pen(1);
            thin.brush(BS_NULL);
            wide.pen(w);
            wide.brush(BS_NULL);
            nib.pen(1);
            nib.brush(BS_SOLID, kPen);
            ASSERT_TRUE(draw(thin, g));
            ASSERT_TRUE(draw(wide, g));
            ASSERT_TRUE(Ellipse(nib.dc, 0, 0, w, w));
            const Pixels path = thin.with(kPen), tip = nib.with(kPen);
            const double d = w * std::sqrt(2.0) / 4;
            const int32_t plus = int32_t(std::ceil(d)), minus = int32_t(std::floor(d + 0.5));
            Pixels want;
            for (auto [x, y] : path) {
                for (auto [i, j] : tip) want.insert({x - w / 2 + i, y - w / 2 + j});
                for (int32_t sy : {-1, 1}) {
                    if (!path.count({x + 1, y + sy}) || path.count({x + 1, y}) ||
                        path.count({x, y + sy}))
                        continue;
                    // Along the step (1, sy) and along the normal (1, -sy), from (x, y).
                    for (int32_t dy = -w; dy <= w; ++dy) {
                        for (int32_t dx = -w; dx <= w; ++dx) {
                            const int32_t along = dx + sy * dy, across = dx - sy * dy;
                            if (along >= 0 && along < 2 && across >= -2 * minus &&
                                across < 2 * plus)
                                want.insert({x + dx, y + dy});
                        }
                    }
                }
            }
            EXPECT_EQ(wide.with(kPen), want);
        }
    }
}

// A pen far wider than the target covers it from a path that lies well beyond the target.
TEST(RasterFigures, WideOutlineReachesInFromFarOutside) {
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        Canvas c(4, 4);
        c.pen(41);
        c.brush(BS_NULL);
        // The outline's left side lies at column 20, its square reaches back to column 0.
        ASSERT_TRUE(kind == 0   ? Ellipse(c.dc, 20, -2, 40, 6)
                    : kind == 1 ? RoundRect(c.dc, 20, -2, 40, 6, 4, 4)
                                : Arc(c.dc, 20, -2, 40, 6, 0, 0, 0, 0));
        EXPECT_EQ(c.with(kPen).size(), 16u);
    }
}

// The straight sides of a wide Pie are exactly as thick as the pen, across their whole length,
// whatever the width; the arc between them is widened as any curve is.
TEST(RasterFigures, WidePieSidesAreAsThickAsThePen) {
    for (int32_t w : {2, 3, 4, 5, 8, 13}) {
        SCOPED_TRACE(w);
        Canvas c(96, 96);
        c.pen(w);
        c.brush(BS_NULL);
        // Centre (48, 48); the sides run up and to the right, the arc takes the three other
        // quarters.
        ASSERT_TRUE(Pie(c.dc, 18, 18, 78, 78, 48, 0, 96, 48));
        const Pixels pen = c.with(kPen);
        for (int32_t along = 30; along <= 40; ++along) {
            int32_t across_up = 0, across_right = 0;
            for (int32_t i = 48 - 8; i <= 48 + 8; ++i) {
                across_up += int32_t(pen.count({i, along}));
                across_right += int32_t(pen.count({96 - along, i}));
            }
            EXPECT_EQ(across_up, w) << "row " << along;
            EXPECT_EQ(across_right, w) << "column " << 96 - along;
        }
    }
}

// An Arc whose rays hold one outline pixel between them has a path of that pixel alone: a wide
// pen draws nothing, except at the end of an axis of odd length, where both quarters of the curve
// that meet list the pixel and the pen draws its nib there. At the right end those are the
// list's last and first entries: a ray along the positive axis parts them, and the pen draws
// nothing.
TEST(RasterFigures, WideArcOfOnePixelDrawsOnlyAtAnOddAxisEnd) {
    struct Box {
        int32_t l, t, r, b;
    };
    // The last box's trace stops short of its tips: its middle column ends at rows 4 and 19.
    for (const Box& f : {Box{2, 2, 33, 33}, Box{2, 2, 32, 32}, Box{2, 10, 40, 19},
                         Box{10, 2, 17, 40}, Box{10, 2, 13, 22}}) {
        Canvas outline(44, 44), nib(5, 5);
        outline.pen(1);
        outline.brush(BS_NULL);
        ASSERT_TRUE(Ellipse(outline.dc, f.l, f.t, f.r, f.b));
        nib.pen(1);
        nib.brush(BS_SOLID, kPen);
        ASSERT_TRUE(Ellipse(nib.dc, 0, 0, 5, 5));
        const int32_t cx = (f.l + f.r) / 2, cy = (f.t + f.b) / 2;
        const bool odd_w = (f.r - f.l) % 2 != 0, odd_h = (f.b - f.t) % 2 != 0;
        for (auto [x, y] : outline.with(kPen)) {
            SCOPED_TRACE(std::to_string(f.r - f.l) + "x" + std::to_string(f.b - f.t) + " at " +
                         std::to_string(x) + "," + std::to_string(y));
            // Rays 0.004 radians either side of the pixel's direction from the centre pixel.
            auto ray = [&](double turn) {
                const double dx = x - cx, dy = y - cy, c = std::cos(turn), s = std::sin(turn);
                return std::pair{int32_t(std::lround(cx + 1000 * (dx * c + dy * s))),
                                 int32_t(std::lround(cy + 1000 * (dy * c - dx * s)))};
            };
            const auto [xs, ys] = ray(-0.004);
            const auto [xe, ye] = ray(0.004);
            Canvas thin(44, 44), wide(44, 44);
            thin.pen(1);
            wide.pen(5);
            ASSERT_TRUE(Arc(thin.dc, f.l, f.t, f.r, f.b, xs, ys, xe, ye));
            ASSERT_TRUE(Arc(wide.dc, f.l, f.t, f.r, f.b, xs, ys, xe, ye));
            // Rays from the centre pixel: on an even side a pixel may not be alone between them.
            if (!thin.with(kPen).empty()) continue;
            // The middle column's outline pixels are its two ends.
            const bool axis_end =
                (odd_w && x == cx) || (odd_h && y == cy && (x == f.l || x == f.r - 1));
            Pixels want;
            if (axis_end) {
                for (auto [i, j] : nib.with(kPen)) want.insert({x - 2 + i, y - 2 + j});
            }
            EXPECT_EQ(wide.with(kPen), want);
        }
        if (!odd_h) continue;
        const int32_t distant = 10000, y = cy - (f.b - f.t);  // a ray just above the positive axis
        for (const bool axis_first : {true, false}) {
            Canvas parted(44, 44);
            parted.pen(5);
            ASSERT_TRUE(axis_first
                            ? Arc(parted.dc, f.l, f.t, f.r, f.b, distant, cy, distant, y)
                            : Arc(parted.dc, f.l, f.t, f.r, f.b, distant, 2 * cy - y, distant, cy));
            EXPECT_TRUE(parted.with(kPen).empty()) << axis_first;
        }
    }
}

// An Ellipse 2 pixels or less across or down, and a RoundRect whose corners are, round nothing:
// they paint exactly what Rectangle paints on the same box, with every pen.
TEST(RasterFigures, FiguresTooSmallToRoundAreRectangles) {
    struct Small {
        int32_t l, t, r, b;
        bool ellipse;
        int32_t cw = 0, ch = 0;  // a RoundRect's corners
    };
    const Small smalls[] = {{10, 10, 12, 19, true},      {10, 10, 11, 15, true},
                            {10, 10, 17, 12, true},      {10, 10, 12, 12, true},
                            {8, 9, 30, 25, false, 2, 9}, {8, 9, 30, 25, false, 9, 2},
                            {8, 9, 30, 25, false, -1, 1}, {8, 9, 30, 25, false, 0, 0}};
    for (const Small& f : smalls) {
        for (int32_t w : {0, 1, 3, 6}) {
            SCOPED_TRACE(std::to_string(f.r - f.l) + "x" + std::to_string(f.b - f.t) + " corner " +
                         std::to_string(f.cw) + "x" + std::to_string(f.ch) + " pen " +
                         std::to_string(w));
            Canvas figure(40, 40), rectangle(40, 40);
            for (Canvas* c : {&figure, &rectangle}) {
                c->pen(w);
                c->brush(BS_SOLID);
            }
            ASSERT_TRUE(f.ellipse ? Ellipse(figure.dc, f.l, f.t, f.r, f.b)
                                  : RoundRect(figure.dc, f.l, f.t, f.r, f.b, f.cw, f.ch));
            ASSERT_TRUE(Rectangle(rectangle.dc, f.l, f.t, f.r, f.b));
            EXPECT_EQ(figure.with(kPen), rectangle.with(kPen));
            EXPECT_EQ(figure.with(kFill), rectangle.with(kFill));
        }
    }
}

enum class Call { Rectangle, Ellipse, RoundRect, Pie, Chord, Arc };

BOOL call(HDC dc, Call k, int32_t l, int32_t t, int32_t r, int32_t b) {
    switch (k) {
        case Call::Rectangle: return Rectangle(dc, l, t, r, b);
        case Call::Ellipse: return Ellipse(dc, l, t, r, b);
        case Call::RoundRect: return RoundRect(dc, l, t, r, b, 9, 6);
        case Call::Pie: return Pie(dc, l, t, r, b, 40, 3, 3, 40);
        case Call::Chord: return Chord(dc, l, t, r, b, 40, 3, 3, 40);
        case Call::Arc: return Arc(dc, l, t, r, b, 40, 3, 3, 40);
    }
    return FALSE;
}

// A box given right to left or bottom to top draws as the normalised one; a box of zero width or
// height draws nothing and succeeds.
TEST(RasterFigures, ReversedBoxesDrawAsNormalisedAndEmptyOnesDrawNothing) {
    for (Call k :
         {Call::Rectangle, Call::Ellipse, Call::RoundRect, Call::Pie, Call::Chord, Call::Arc}) {
        SCOPED_TRACE(int(k));
        Canvas normal(40, 40), reversed(40, 40), empty(40, 40);
        for (Canvas* c : {&normal, &reversed, &empty}) {
            c->pen(1);
            c->brush(BS_SOLID);
        }
        call(normal.dc, k, 4, 6, 33, 31);
        call(reversed.dc, k, 33, 31, 4, 6);
        EXPECT_EQ(reversed.with(kPen), normal.with(kPen));
        EXPECT_EQ(reversed.with(kFill), normal.with(kFill));
        EXPECT_TRUE(call(empty.dc, k, 9, 6, 9, 31));
        EXPECT_TRUE(call(empty.dc, k, 4, 12, 33, 12));
        EXPECT_TRUE(empty.with(kPen).empty());
        EXPECT_TRUE(empty.with(kFill).empty());
    }
}

// A quarter pie between the rays to the right and upwards stays in that quarter; the chord of the
// same rays paints nothing below the line joining the arc's ends.
TEST(RasterFigures, PieAndChordStayOnTheirSideOfTheRays) {
    Canvas pie(44, 44), chord(44, 44);
    for (Canvas* c : {&pie, &chord}) {
        c->pen(1);
        c->brush(BS_SOLID);
    }
    // Box 4..38 x 6..32: centre pixel (21, 19), true centre (21, 19) as both sides are odd.
    Pie(pie.dc, 4, 6, 39, 33, 50, 19, 21, -10);
    Chord(chord.dc, 4, 6, 39, 33, 50, 19, 21, -10);
    for (COLORREF colour : {kPen, kFill}) {
        for (auto [x, y] : pie.with(colour)) EXPECT_TRUE(x >= 21 && y <= 19) << x << "," << y;
        // The chord runs from (38, 19) to (21, 6): nothing lies on the centre's side of it.
        for (auto [x, y] : chord.with(colour)) {
            EXPECT_LE((38 - 21) * (y - 6) - (19 - 6) * (x - 21), 17) << x << "," << y;
        }
    }
    EXPECT_FALSE(pie.with(kFill).empty());
    EXPECT_FALSE(chord.with(kFill).empty());
}

// Hatch cells belong to the target's grid: the same brush paints the same pixels wherever the
// figure lies, and OPAQUE fills the gaps with the background colour.
TEST(RasterFigures, HatchesStayOnTheTargetGrid) {
    for (uintptr_t hatch = HS_HORIZONTAL; hatch <= HS_DIAGCROSS; ++hatch) {
        SCOPED_TRACE(hatch);
        Canvas a(24, 24), b(24, 24);
        for (Canvas* c : {&a, &b}) {
            c->pen(0);
            c->brush(BS_HATCHED, kFill, hatch);
            SetBkMode(c->dc, OPAQUE);
            SetBkColor(c->dc, RGB(0, 0, 255));
        }
        Rectangle(a.dc, 0, 0, 25, 25);
        Rectangle(b.dc, 3, 5, 25, 25);
        for (auto p : b.with(kFill)) EXPECT_TRUE(a.with(kFill).count(p));
        EXPECT_EQ(a.with(kFill).size() + a.with(RGB(0, 0, 255)).size(), 24u * 24u);
    }
}

// The same figure lands on the same pixels of a bottom-up 32-bit target.
TEST(RasterFigures, BottomUpAndThirtyTwoBitTargetsGetTheSamePixels) {
    Canvas top_down(40, 30);
    win32::testing::MemoryDC bottom_up(40, 30, 32);
    bottom_up.fill(win32::testing::kRasterCanary);
    for (HDC dc : {top_down.dc, bottom_up.dc}) {
        DeleteObject(SelectObject(dc, CreatePen(PS_SOLID, 2, kPen)));
        const LOGBRUSH lb{BS_SOLID, kFill, 0};
        DeleteObject(SelectObject(dc, CreateBrushIndirect(&lb)));
        Pie(dc, -5, 3, 33, 41, 0, 0, 40, 0);
    }
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            EXPECT_EQ(GetPixel(bottom_up.dc, x, y), GetPixel(top_down.dc, x, y)) << x << "," << y;
        }
    }
    DeleteObject(SelectObject(bottom_up.dc, GetStockObject(BLACK_PEN)));
    DeleteObject(SelectObject(bottom_up.dc, GetStockObject(WHITE_BRUSH)));
}

// A DC without pixels to draw into, and handles that are no DC, make every figure fail.
TEST(RasterExtremes, FiguresFailWithoutATarget) {
    const HDC bad[] = {nullptr, reinterpret_cast<HDC>(GetStockObject(BLACK_PEN))};
    for (HDC dc : bad) {
        EXPECT_FALSE(Rectangle(dc, 0, 0, 5, 5));
        EXPECT_FALSE(Ellipse(dc, 0, 0, 5, 5));
        EXPECT_FALSE(RoundRect(dc, 0, 0, 5, 5, 2, 2));
        EXPECT_FALSE(Pie(dc, 0, 0, 5, 5, 0, 0, 1, 1));
        EXPECT_FALSE(Chord(dc, 0, 0, 5, 5, 0, 0, 1, 1));
        EXPECT_FALSE(Arc(dc, 0, 0, 5, 5, 0, 0, 1, 1));
    }
    const HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    EXPECT_FALSE(Ellipse(gone, 0, 0, 5, 5));
}

Pixels arc_pixels(int32_t l, int32_t t, int32_t r, int32_t b, int32_t xs, int32_t ys, int32_t xe,
                  int32_t ye) {
    Canvas c(48, 48);
    c.pen(1);
    Arc(c.dc, l, t, r, b, xs, ys, xe, ye);
    return c.with(kPen);
}

Pixels outline_pixels(int32_t l, int32_t t, int32_t r, int32_t b) {
    Canvas c(48, 48);
    c.pen(1);
    c.brush(BS_NULL);
    Ellipse(c.dc, l, t, r, b);
    return c.with(kPen);
}

// A 1-pixel Arc runs between the outline pixels it cuts at its two rays and leaves both out.
// Two arcs that swap start and end therefore share no pixel and together miss exactly those
// two; where both rays cut at one pixel, each arc is the whole outline but that pixel. (A ray
// from the centre pixel along the positive x axis cuts where the outline's turn begins, and
// whether at a pixel depends on more than this says; so do boxes under 4 pixels thick.)
TEST(RasterFigures, SwappedArcsMissOnlyThePixelsCutAtTheRays) {
    win32::testing::SeededRange next(777);
    for (int i = 0; i < 400; ++i) {
        const int32_t l = next(0, 20), t = next(0, 20), r = l + next(4, 23), b = t + next(4, 23);
        const int32_t xs = next(-60, 100), ys = next(-60, 100);
        // Every tenth case has equal rays.
        const int32_t xe = i % 10 ? next(-60, 100) : xs, ye = i % 10 ? next(-60, 100) : ys;
        SCOPED_TRACE(std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," +
                     std::to_string(b) + " rays " + std::to_string(xs) + "," + std::to_string(ys) +
                     " " + std::to_string(xe) + "," + std::to_string(ye));
        const Pixels a = arc_pixels(l, t, r, b, xs, ys, xe, ye);
        const Pixels c = arc_pixels(l, t, r, b, xe, ye, xs, ys);
        const Pixels outline = outline_pixels(l, t, r, b);
        Pixels shared, both = a, missing;
        std::set_intersection(a.begin(), a.end(), c.begin(), c.end(),
                              std::inserter(shared, shared.begin()));
        both.insert(c.begin(), c.end());
        std::set_difference(outline.begin(), outline.end(), both.begin(), both.end(),
                            std::inserter(missing, missing.begin()));
        EXPECT_TRUE(std::includes(outline.begin(), outline.end(), both.begin(), both.end()));
        if (a != c) {
            EXPECT_TRUE(shared.empty());
        }
        auto along_axis = [&](int32_t x, int32_t y) { return y == (t + b) / 2 && x > (l + r) / 2; };
        if (along_axis(xs, ys) || along_axis(xe, ye)) continue;
        EXPECT_EQ(missing.size(), a == c ? 1u : 2u);
    }
}

// The middle row of an odd height is listed twice, out to its end and back (at the right end as
// the list's last entries and its first), and the arc is a polyline over that list. On a thin
// box that row's runs are long: an arc passing a run, or ending on its last entry, draws it
// whole, and one ending where the ray along the positive axis cuts, after the list's last
// entry, draws all of the right run but its end.
TEST(RasterFigures, OddAxisRunsAreListedOutAndBack) {
    struct Case {
        int32_t xe, ye;
        std::vector<int32_t> row;  // the middle row's pen pixels
    };
    const std::vector<int32_t> left{2, 3, 4, 5, 6, 7};
    std::vector<int32_t> both = left, all_but_end = left;
    for (int32_t x = 37; x <= 42; ++x) both.push_back(x);
    for (int32_t x = 37; x <= 41; ++x) all_but_end.push_back(x);
    const Case cases[] = {
        {1022, 2, both},          // just above the positive axis: the right run's head copies
        {1022, 3, all_but_end},   // along it: after the list's last entry
        {1022, 4, left},          // just below it: before the right run's first copy
        {-1000, 4, left},         // just below the negative axis: after the left run
        {-1000, 2, {}},           // just above it: before the left run
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.xe) + "," + std::to_string(k.ye));
        const Pixels pen = arc_pixels(2, 2, 43, 5, 122, -97, k.xe, k.ye);
        std::vector<int32_t> row;
        for (auto [x, y] : pen) {
            if (y == 3) row.push_back(x);
        }
        EXPECT_EQ(row, k.row);
    }
}

// Each pixel's direction is measured from the middle pixel on its side, so a steep ray meets a
// thin box's upright side where it crosses that side from there, many rows from where it meets
// the true curve from the centre pixel: this arc is 16 pixels of the left column, not most of
// the outline.
TEST(RasterFigures, SteepRayCutsAThinSideFromItsMiddlePixel) {
    Pixels want;
    for (int32_t y = 25; y <= 40; ++y) want.insert({20, y});
    EXPECT_EQ(arc_pixels(20, -20, 26, 66, -30, 54, 16, 88), want);
}

// A wide pen sweeps the path from its first pixel to its end, and takes no diagonal step between
// two pixels that are not next to each other in the list: this arc from the head of the list
// ends on the bottom row just short of the right run's first copies at the list's end, which
// the path holds through their copies at its head, so the row below the end shows the end's
// nib and no step's.
TEST(RasterFigures, WideArcTakesNoStepToAPixelHeldThroughItsOtherCopy) {
    Canvas c(26, 8);
    c.pen(3);
    Arc(c.dc, -1, 2, 23, 5, 356, 3, 354, 4);
    std::vector<int32_t> row;
    for (auto [x, y] : c.with(kPen)) {
        if (y == 5) row.push_back(x);
    }
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.front(), 3);
    EXPECT_EQ(row.back(), 18);
    EXPECT_EQ(row.size(), 16u);
}

// Equal rays are no whole ellipse of their own: the path runs once round from the ray's cut,
// so a Chord closes it with a side of no width, while a Pie's two sides leave out a sliver along
// the ray.
TEST(RasterFigures, EqualRaysRunOnceRoundAndPieLeavesASliver) {
    Canvas pie(48, 48), chord(48, 48);
    for (Canvas* c : {&pie, &chord}) {
        c->pen(0);
        c->brush(BS_SOLID);
    }
    Pie(pie.dc, 0, 0, 41, 41, 60, 60, 60, 60);
    Chord(chord.dc, 0, 0, 41, 41, 60, 60, 60, 60);
    const Pixels p = pie.with(kFill), c = chord.with(kFill);
    EXPECT_TRUE(std::includes(c.begin(), c.end(), p.begin(), p.end()));
    Pixels sliver;
    std::set_difference(c.begin(), c.end(), p.begin(), p.end(),
                        std::inserter(sliver, sliver.begin()));
    EXPECT_EQ(sliver.count({25, 25}), 1u);
    for (auto [x, y] : sliver) {
        EXPECT_TRUE(x >= 20 && x - y >= 0 && x - y <= 1) << x << "," << y;
    }
}

}  // namespace

// On a box one or two pixels thick Arc, Pie and Chord trace only the curve's middle rows, and
// every step of the path onto the same pixel paints nothing: a box two or less wide paints on its
// middle rows alone (none on one of odd height and width 1), and the brush only fills a box two
// pixels high, on its top row. A whole Arc on a box one pixel high, which lists each pixel twice
// (once each way), misses at most the one its cut falls beside.
TEST(RasterFigures, ThinBoxArcsKeepToTheMiddleRows) {
    enum class Kind { Arc, Pie, Chord };
    win32::testing::SeededRange next(4242);
    for (int i = 0; i < 600; ++i) {
        const bool narrow = i % 2 == 0;
        const int32_t l = next(0, 20), t = next(0, 20);
        const int32_t w = narrow ? next(1, 2) : next(1, 25), h = narrow ? next(1, 25) : next(1, 2);
        const int32_t xs = next(-40, 80), ys = next(-40, 80);
        const int32_t xe = next(-40, 80), ye = next(-40, 80);
        const auto kind = Kind(i % 3);
        SCOPED_TRACE(std::to_string(int(kind)) + ": " + std::to_string(l) + "," +
                     std::to_string(t) + " " + std::to_string(w) + "x" + std::to_string(h) +
                     " rays " + std::to_string(xs) + "," + std::to_string(ys) + " " +
                     std::to_string(xe) + "," + std::to_string(ye));
        Canvas c(48, 48);
        c.pen(1);
        c.brush(BS_SOLID);
        const int32_t r = l + w, b = t + h;
        switch (kind) {
            case Kind::Arc: Arc(c.dc, l, t, r, b, xs, ys, xe, ye); break;
            case Kind::Pie: Pie(c.dc, l, t, r, b, xs, ys, xe, ye); break;
            case Kind::Chord: Chord(c.dc, l, t, r, b, xs, ys, xe, ye); break;
        }
        const Pixels pen = c.with(kPen), fill = c.with(kFill);
        for (auto [x, y] : pen) {
            EXPECT_TRUE(x >= l && x < r && y >= t && y < b) << x << "," << y;
            if (narrow) {
                EXPECT_TRUE(y == (t + b - 1) / 2 || y == (t + b) / 2) << x << "," << y;
            }
        }
        if (narrow && w == 1 && h % 2 == 1) {
            EXPECT_TRUE(pen.empty());
        }
        for (auto [x, y] : fill) {
            EXPECT_TRUE(h == 2 && y == t && x >= l && x < r) << x << "," << y;
        }
        if (h == 1 && kind == Kind::Arc) {
            Canvas whole(48, 48);
            whole.pen(1);
            Arc(whole.dc, l, t, r, b, xs, ys, xs, ys);
            EXPECT_GE(whole.with(kPen).size() + 1, size_t(w));
        }
    }
}
