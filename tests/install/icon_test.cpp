// The embedded icon is what the window manager shows: all four sizes, square, 0xAARRGGBB with
// straight alpha, rows from the top. Sampling the drawing's landmarks catches a swapped channel
// or alpha position and a flipped or transposed picture.
#include "app/icon_x11.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Argb {
    int a, r, g, b;
};

Argb pixel_at(const desktop::Icon& icon, double fx, double fy) {
    const int32_t x = static_cast<int32_t>(fx * icon.size);
    const int32_t y = static_cast<int32_t>(fy * icon.size);
    const uint32_t p = icon.argb[static_cast<size_t>(y) * icon.size + x];
    return {int(p >> 24), int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)};
}

TEST(ApplicationIcon, HasTheFourSizesSmallestFirst) {
    const std::vector<desktop::Icon> icons = app::application_icons();
    ASSERT_EQ(icons.size(), 4u);
    const int32_t sizes[] = {16, 32, 48, 64};
    for (size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(icons[i].size, sizes[i]);
        EXPECT_EQ(icons[i].argb.size(), static_cast<size_t>(sizes[i]) * sizes[i]);
    }
}

TEST(ApplicationIcon, ShowsTheGlassTopLeftAndTheHandleBottomRight) {
    for (const desktop::Icon& icon : app::application_icons()) {
        SCOPED_TRACE(icon.size);
        // Outside the drawing: fully transparent (and so, with straight alpha, any colour).
        for (const auto& [fx, fy] : {std::pair{0.0, 0.0}, {0.97, 0.0}, {0.0, 0.97}, {0.85, 0.1},
                                     {0.1, 0.85}}) {
            EXPECT_EQ(pixel_at(icon, fx, fy).a, 0) << fx << "," << fy;
        }
        // The lens centre: light blue glass, nearly opaque, not premultiplied (bright).
        const Argb glass = pixel_at(icon, 0.41, 0.41);
        EXPECT_GT(glass.a, 200);
        EXPECT_GT(glass.b, glass.r + 40);
        EXPECT_GT(glass.g, 150);
        // The grip, near the bottom-right end of the handle: opaque brown.
        const Argb grip = pixel_at(icon, 0.8, 0.8);
        EXPECT_EQ(grip.a, 255);
        EXPECT_GT(grip.r, grip.b + 30);
    }
}

}  // namespace
