// The magnified picture: the window shows the source square around the cursor stretched to
// 150 x 150 by the platform's mapping, with whatever lies off the screen black (the overlay's
// pixels are checked on their own).
#include "tests/app/app_fixture_linux.h"

namespace app_test {
namespace {

TEST_F(AppTest, TheWindowShowsTheSourceSquareStretchedByThePlatformMapping) {
    struct Case {
        const char* name;
        int32_t zoom;
        desktop::Point cursor;
        std::chrono::milliseconds end;  // 5 ms: only the show's frame, before any tick
    };
    const std::vector<Case> cases = {
        {"start zoom", 37, {500, 300}, 15ms},
        {"zoom 0, 100 pixels into 150", 0, {300, 200}, 15ms},
        {"zoom 48, 4 pixels into 150", 48, {700, 500}, 15ms},
        {"zoom 25, partly off the top-left", 25, {10, 5}, 15ms},
        {"zoom 10, partly off the bottom-right", 10, {1020, 765}, 15ms},
        {"the first frame, around the origin", 37, {600, 400}, 5ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        fill_pattern();
        desk.set_cursor(c.cursor);
        create();
        Zoom = c.zoom;
        run(c.end);

        const desktop::VirtualWindow& w = window();
        int32_t mismatches = 0;
        for (int32_t y = 0; y < 150; ++y)
            for (int32_t x = 0; x < 150; ++x)
                if (!overlay_pixel(x, y, Zoom) && w.pixel(x, y) != magnified(x, y) &&
                    ++mismatches <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y;
        EXPECT_EQ(mismatches, 0);
    }
}

}  // namespace
}  // namespace app_test
