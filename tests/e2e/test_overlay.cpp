// The overlay as the real program shows it: the centre cell at the start zoom and at both ends
// of the range, the border, and the readout, compared with our own rendering of its text.
#include <csignal>

#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

using Bytes = std::array<uint8_t, 3>;  // blue, green, red
constexpr Bytes kRed{0, 0, 64}, kGreen{0, 64, 0}, kBlue{64, 0, 0}, kGrey{128, 128, 128};
constexpr Bytes kInk{0, 128, 0}, kInkEdge{0, 96, 0};
constexpr Point kCursor{300, 200};
constexpr Point kWindowAt{400, 300};

// The outline's colours corner by corner and edge by edge; the inside keeps the picture.
void expect_centre_cell(const Picture& p, int32_t zoom, const Bytes& inside) {
    SCOPED_TRACE(testing::Message() << "zoom " << zoom);
    const int32_t lo = 74 - cell_size(zoom);
    EXPECT_EQ(p.at(lo, lo), kRed);
    for (int32_t i = lo + 1; i <= 73; ++i) {
        EXPECT_EQ(p.at(i, lo), kRed) << "top " << i;
        EXPECT_EQ(p.at(lo, i), kGreen) << "left " << i;
        EXPECT_EQ(p.at(i, 74), kBlue) << "bottom " << i;
    }
    for (int32_t i = lo; i <= 74; ++i) EXPECT_EQ(p.at(74, i), kGreen) << "right " << i;
    EXPECT_EQ(p.at(lo, 74), kGreen);
    EXPECT_EQ(p.at(73, 73), inside);
}

TEST_F(E2eTest, TheCentreCellAtTheStartAndAtBothEndsOfTheZoom) {
    start(kCursor);
    ASSERT_TRUE(moves_to(kCursor, kWindowAt));
    ASSERT_TRUE(eventually([&] { return shows_zoom(x->read_window(window), 37, kCursor); }));
    const auto inside = [&](int32_t zoom) { return screen_at(source_of(73, 73, zoom, kCursor)); };
    expect_centre_cell(x->read_window(window), 37, inside(37));

    ASSERT_TRUE(hold_until_zoom(test_support::kKeyF12, 48, kCursor));
    expect_centre_cell(x->read_window(window), 48, inside(48));
    ASSERT_TRUE(hold_until_zoom(test_support::kKeyF11, 0, kCursor));
    expect_centre_cell(x->read_window(window), 0, inside(0));
}

// RoundRect(0, 0, 149, 149, 5, 5): columns and rows 0 and 148, without their corner pixels.
TEST_F(E2eTest, TheGreyBorderTracesTheEdgeOfTheRegion) {
    start(kCursor);
    ASSERT_TRUE(moves_to(kCursor, kWindowAt));
    ASSERT_TRUE(eventually([&] { return shows_zoom(x->read_window(window), 37, kCursor); }));
    const Picture p = x->read_window(window);
    for (int32_t i = 1; i <= 147; ++i) {
        EXPECT_EQ(p.at(0, i), kGrey) << i;
        EXPECT_EQ(p.at(148, i), kGrey) << i;
        EXPECT_EQ(p.at(i, 0), kGrey) << i;
        EXPECT_EQ(p.at(i, 148), kGrey) << i;
    }
}

// Two screens that differ only in the pixel up and left of the pointer: the readouts are
// exactly the platform's rendering of each text, in the two greens, and differ from each other.
TEST_F(E2eTest, TheReadoutReportsThePixelUpAndLeftOfThePointer) {
    constexpr Bytes kBackground{40, 30, 200};  // blue, green, red
    struct Shot {
        uint8_t r, g, b;
        std::string text;
        Picture area;
    };
    Shot shots[] = {{255, 255, 255, "r255 g255 b255", {}}, {7, 80, 0, "r7 g80 b0", {}}};
    const Rect readout{28, 128, 120, 20};  // inside the border, below the centre
    for (Shot& s : shots) {
        SCOPED_TRACE(s.text);
        Picture screen_picture = test_support::test_pattern(1024, 768);
        for (int32_t yy = kCursor.y - 60; yy < kCursor.y + 60; ++yy)
            for (int32_t xx = kCursor.x - 60; xx < kCursor.x + 60; ++xx)
                screen_picture.set(xx, yy, kBackground[2], kBackground[1], kBackground[0]);
        screen_picture.set(kCursor.x - 1, kCursor.y - 1, s.r, s.g, s.b);
        screen = screen_picture;
        x->fill_screen(screen);
        start(kCursor);
        ASSERT_TRUE(moves_to(kCursor, kWindowAt));
        ASSERT_TRUE(eventually([&] { return shows_zoom(x->read_window(window), 37, kCursor); }));
        const Picture p = x->read_window(window);
        s.area = Picture(readout.w, readout.h);
        for (int32_t yy = 0; yy < readout.h; ++yy)
            for (int32_t xx = 0; xx < readout.w; ++xx) {
                const Bytes c = p.at(readout.x + xx, readout.y + yy);
                s.area.set(xx, yy, c[2], c[1], c[0]);
                EXPECT_TRUE(c == kBackground || c == kInk || c == kInkEdge) << xx << "," << yy;
            }

        // The same call the overlay makes, drawn by the program's platform.
        const Picture expected =
            launcher().readout_picture(s.text, kBackground[2], kBackground[1], kBackground[0]);
        ASSERT_EQ(expected.w, 150) << "the readout could not be drawn";
        int32_t mismatches = 0;
        for (int32_t yy = 0; yy < readout.h; ++yy)
            for (int32_t xx = 0; xx < readout.w; ++xx)
                if (s.area.at(xx, yy) != expected.at(readout.x + xx, readout.y + yy)) ++mismatches;
        EXPECT_EQ(mismatches, 0);

        program->send_signal(SIGTERM);
        ASSERT_TRUE(program->wait_exit(2000ms).has_value());
    }
    EXPECT_NE(shots[0].area.bgr, shots[1].area.bgr);
}

}  // namespace
}  // namespace e2e
