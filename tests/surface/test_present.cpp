// Present: the six placements of the surface in a device context, into a canary-filled memory
// DC whose every byte (row padding included) is checked against a model.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/win32/win32.h"
#include "surface/twin.h"
#include "tests/surface/surface_bytes.h"
#include "tests/win32/blit_model.h"

namespace {

using surface::TWin;
using surface_test::pixel_offset;
using surface_test::surface_bytes;

constexpr uint8_t kCanary = 0xA5;

// A source with a different colour in every pixel.
void paint_pattern(TWin& s) {
    for (int32_t y = 0; y < -s.BitmapInfo.biHeight; ++y) {
        for (int32_t x = 0; x < s.BitmapInfo.biWidth; ++x) {
            uint8_t* p = s.Bits + pixel_offset(s, x, y);
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(0x80 + x * 7 + y * 3);
        }
    }
}

// What the target should hold: the canary, with source pixels pasted where each placement puts
// them. map_x and map_y give the source column and row of a target column and row, or -1.
class Model {
public:
    explicit Model(TWin& target)
        : m_target(target), m_bytes(surface_bytes(target).size(), kCanary) {}

    template <class MapX, class MapY>
    void paste(const TWin& source, int64_t x0, int64_t y0, int64_t w, int64_t h, MapX map_x,
               MapY map_y) {
        for (int64_t y = std::max<int64_t>(y0, 0); y < std::min<int64_t>(y0 + h, height()); ++y) {
            for (int64_t x = std::max<int64_t>(x0, 0); x < std::min<int64_t>(x0 + w, width());
                 ++x) {
                const int64_t sx = map_x(x - x0), sy = map_y(y - y0);
                if (sx < 0 || sx >= source.BitmapInfo.biWidth || sy < 0 ||
                    sy >= -source.BitmapInfo.biHeight) {
                    continue;
                }
                const uint8_t* from = source.Bits + pixel_offset(source, int32_t(sx), int32_t(sy));
                std::copy(from, from + 3,
                          m_bytes.begin() + pixel_offset(m_target, int32_t(x), int32_t(y)));
            }
        }
    }
    // A 1:1 copy of the source's top-left w x h to (x0, y0).
    void copy(const TWin& source, int64_t x0, int64_t y0, int64_t w, int64_t h) {
        const auto same = [](int64_t v) { return v; };
        paste(source, x0, y0, w, h, same, same);
    }
    // The whole source stretched to w x h at (x0, y0), by the blit's rule for each axis.
    void stretch(const TWin& source, int64_t x0, int64_t y0, int64_t w, int64_t h) {
        const int64_t sw = source.BitmapInfo.biWidth, sh = -source.BitmapInfo.biHeight;
        paste(
            source, x0, y0, w, h, [&](int64_t d) { return win32::testing::nearest(d, sw, w, false); },
            [&](int64_t d) { return win32::testing::nearest(d, sh, h, true); });
    }

    // The whole source shrunk to w x h at (x0, y0) in BLACKONWHITE: the AND of each share.
    void shrink_by_and(const TWin& source, int64_t x0, int64_t y0, int64_t w, int64_t h) {
        const int64_t sw = source.BitmapInfo.biWidth, sh = -source.BitmapInfo.biHeight;
        for (int64_t y = std::max<int64_t>(y0, 0); y < std::min<int64_t>(y0 + h, height()); ++y) {
            for (int64_t x = std::max<int64_t>(x0, 0); x < std::min<int64_t>(x0 + w, width());
                 ++x) {
                int64_t sx0, sx1, sy0, sy1;
                win32::testing::share(x - x0, sw, w, false, sx0, sx1);
                win32::testing::share(y - y0, sh, h, true, sy0, sy1);
                uint8_t acc[3] = {0xFF, 0xFF, 0xFF};
                for (int64_t sy = sy0; sy <= sy1; ++sy)
                    for (int64_t sx = sx0; sx <= sx1; ++sx) {
                        const uint8_t* p =
                            source.Bits + pixel_offset(source, int32_t(sx), int32_t(sy));
                        for (int k = 0; k < 3; ++k) acc[k] &= p[k];
                    }
                std::copy(acc, acc + 3,
                          m_bytes.begin() + pixel_offset(m_target, int32_t(x), int32_t(y)));
            }
        }
    }

    void expect_matches() const {
        const auto actual = surface_bytes(m_target);
        for (size_t i = 0; i < m_bytes.size(); ++i) {
            ASSERT_EQ(actual[i], m_bytes[i]) << "byte " << i << ": row " << i / m_target.RowBytes
                                             << ", column byte " << i % m_target.RowBytes;
        }
    }

private:
    int64_t width() const { return m_target.BitmapInfo.biWidth; }
    int64_t height() const { return -m_target.BitmapInfo.biHeight; }
    TWin& m_target;
    std::vector<uint8_t> m_bytes;
};

struct Call {
    int32_t mode, x, y, w, h, area_w, area_h;
};

// Presents `source` into a fresh canary-filled target of the given size.
void present(TWin& source, TWin& target, const Call& c) {
    std::fill(surface_bytes(target).begin(), surface_bytes(target).end(), kCanary);
    source.Present(target.MemDC, c.mode, c.x, c.y, c.w, c.h, c.area_w, c.area_h);
    GdiFlush();
}

class PresentTest : public testing::Test {
protected:
    void SetUp() override { paint_pattern(source); }
    TWin source{5, 3};
    TWin target{14, 11};  // 42 pixel bytes a row, 2 of padding
};

TEST_F(PresentTest, Mode0CopiesTheWholeSurfaceAtXY) {
    const Call calls[] = {
        {0, 0, 0, 0, 0, 0, 0},  {0, 0, 0, -7, 99, INT32_MIN, 3},  // W, H, AreaW and AreaH play no
                                                                  // part
        {0, 4, 2, 0, 0, 0, 0},  {0, -2, -1, 0, 0, 0, 0},         {0, 11, 9, 0, 0, 0, 0},
        {0, 14, 0, 0, 0, 0, 0},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        present(source, target, c);
        Model model(target);
        model.copy(source, c.x, c.y, 5, 3);
        model.expect_matches();
    }
}

TEST_F(PresentTest, Mode1CentresByHalvingEachValue) {
    struct Case {
        int32_t area_w, area_h, x, y;
    };
    const Case cases[] = {
        {14, 11, 5, 4},  // 7 - 2, 5 - 1
        {4, 3, 0, 0},    // 2 - 2, 1 - 1: halves of the sizes, not half their difference
        {3, 2, -1, 0},
        {0, 0, -2, -1},
        {-2, 5, 0x7FFFFFFF - 2, 1},  // the unsigned halving makes -2 huge: nothing shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area_w << " x " << c.area_h);
        present(source, target, {1, 9, 9, 9, 9, c.area_w, c.area_h});
        Model model(target);
        model.copy(source, c.x, c.y, 5, 3);
        model.expect_matches();
    }
}

TEST(Present, Mode1PlacesA150SurfaceAsDocumented) {
    TWin source(150, 150);
    paint_pattern(source);
    TWin target(320, 210);
    struct Case {
        int32_t area_w, area_h, x, y;
    };
    const Case cases[] = {{300, 200, 75, 25}, {149, 149, -1, -1}, {151, 151, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area_w << " x " << c.area_h);
        present(source, target, {1, 0, 0, 0, 0, c.area_w, c.area_h});
        Model model(target);
        model.copy(source, c.x, c.y, 150, 150);
        model.expect_matches();
    }
}

TEST_F(PresentTest, Modes2And3StretchTheWholeSurface) {
    struct Case {
        Call call;
        int32_t x, y, w, h;  // where the stretched picture lands
    };
    const Case cases[] = {
        {{2, 3, 3, 1, 1, 10, 6}, 0, 0, 10, 6},  // exact doubling over the area from (0, 0)
        {{2, 0, 0, 0, 0, 14, 11}, 0, 0, 14, 11},
        {{3, 2, 1, 10, 9, 1, 1}, 2, 1, 10, 9},
        {{3, -3, 4, 7, 8, 0, 0}, -3, 4, 7, 8},  // partly off the target
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.call.mode << " to " << c.w << " x " << c.h);
        present(source, target, c.call);
        Model model(target);
        model.stretch(source, c.x, c.y, c.w, c.h);
        model.expect_matches();
    }
}

// Shrinking in the default stretch mode (BLACKONWHITE): each target pixel ANDs the source pixels
// it passes over.
TEST_F(PresentTest, Mode2ShrinkingAndsWhatEachPixelPassesOver) {
    present(source, target, Call{2, 0, 0, 0, 0, 3, 2});
    Model model(target);
    model.shrink_by_and(source, 0, 0, 3, 2);
    model.expect_matches();
}

TEST_F(PresentTest, Mode4TilesTheAreaWithWholeTiles) {
    struct Case {
        int32_t area_w, area_h;
        std::vector<std::pair<int32_t, int32_t>> tiles;
    };
    const Case cases[] = {
        // The last tile of a row and of a column is copied whole past the area.
        {11, 4, {{0, 0}, {5, 0}, {10, 0}, {0, 3}, {5, 3}, {10, 3}}},
        {5, 3, {{0, 0}}},
        {1, 1, {{0, 0}}},
        {0, 100, {}},
        {100, 0, {}},
        {-1, 5, {}},
        {5, INT32_MIN, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area_w << " x " << c.area_h);
        present(source, target, {4, 7, 7, 7, 7, c.area_w, c.area_h});
        Model model(target);
        for (const auto& [x, y] : c.tiles) {
            model.copy(source, x, y, 5, 3);
        }
        model.expect_matches();
    }
}

TEST(Present, Mode4TilesA150SurfaceAsDocumented) {
    TWin source(150, 150);
    paint_pattern(source);
    TWin target(320, 310);
    present(source, target, {4, 0, 0, 0, 0, 300, 160});
    Model model(target);
    for (const auto& [x, y] : {std::pair{0, 0}, {150, 0}, {0, 150}, {150, 150}}) {
        model.copy(source, x, y, 150, 150);
    }
    model.expect_matches();
}

TEST(Present, Mode4OverAHugeAreaCoversTheTargetAndStops) {
    // A 1 x 1 surface tiled over INT32_MAX x INT32_MAX would be 2^62 copies; only those that
    // reach the 7 x 5 target can show, and they must all be made.
    TWin tile(1, 1);
    tile.FillBox(0, 0, 0, 0, 10, 20, 30, 128);
    TWin target(7, 5);
    target.FillBox(0, 0, 6, 4, 0, 0, 0, 128);
    tile.Present(target.MemDC, 4, 0, 0, 0, 0, INT32_MAX, INT32_MAX);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            EXPECT_EQ(GetPixel(target.MemDC, x, y), RGB(10, 20, 30)) << x << "," << y;
        }
    }
}

TEST_F(PresentTest, Mode5CopiesThePartAtTheTopLeft) {
    const Call calls[] = {
        {5, 6, 2, 2, 2, 0, 0},
        {5, 0, 0, 5, 3, 0, 0},
        {5, 1, 1, 40, 40, 0, 0},  // the source ends at the surface
        {5, 1, 1, 0, 3, 0, 0},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.x << "," << c.y);
        present(source, target, c);
        Model model(target);
        model.copy(source, c.x, c.y, c.w, c.h);
        model.expect_matches();
    }
}

TEST_F(PresentTest, OtherModesDrawNothing) {
    for (int32_t mode : {6, 7, 100, -1, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(mode);
        present(source, target, {mode, 0, 0, 14, 11, 14, 11});
        Model(target).expect_matches();
    }
}

TEST_F(PresentTest, ChangesNothingInTheTarget) {
    const int32_t mode = GetStretchBltMode(target.MemDC);
    source.Present(target.MemDC, 2, 0, 0, 0, 0, 10, 6);
    EXPECT_EQ(GetStretchBltMode(target.MemDC), mode);
    EXPECT_EQ(GetCurrentObject(target.MemDC, OBJ_BITMAP), target.Bitmap);
    EXPECT_EQ(GetCurrentObject(source.MemDC, OBJ_BITMAP), source.Bitmap);
}

}  // namespace
