// The overlay on every frame: the readout of the pixel up and left of the cursor, the centre
// cell sized to one magnified screen pixel, and the grey border.
#include "tests/app/app_fixture_linux.h"

namespace app_test {
namespace {

using Bytes = std::array<uint8_t, 3>;  // blue, green, red
constexpr Bytes kRed{0, 0, 64}, kGreen{0, 64, 0}, kBlue{64, 0, 0}, kGrey{128, 128, 128};
constexpr Bytes kInk{0, 128, 0}, kInkEdge{0, 96, 0};

TEST_F(AppTest, TheCentreCellFollowsTheZoomAtAllFortyNineLevels) {
    for (int32_t zoom = 0; zoom <= 48; ++zoom) {
        SCOPED_TRACE(zoom);
        restart();
        create();
        Zoom = zoom;
        run(5ms);
        EXPECT_EQ(CellSize, table_cell_size(zoom));
    }
}

TEST_F(AppTest, TheReadoutReportsTheScreenPixelUpAndLeftOfTheCursor) {
    struct Case {
        uint8_t r, g, b;
        const char* text;
    };
    const Case cases[] = {{255, 255, 255, "r255 g255 b255"}, {0, 0, 0, "r0 g0 b0"},
                          {7, 7, 7, "r7 g7 b7"},             {255, 0, 0, "r255 g0 b0"},
                          {10, 200, 3, "r10 g200 b3"}};
    for (int32_t zoom : {0, 37, 48})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " " << c.text);
            restart();
            fill_pattern();
            desk.set_pixel(399, 299, c.r, c.g, c.b);
            desk.set_cursor({400, 300});
            create();
            Zoom = zoom;
            run(15ms);
            EXPECT_EQ(Readout, c.text);
            EXPECT_EQ(CentreBlue, c.b);
        }
}

// Each frame probes its own capture, never the previous frame's or the overlay's green.
TEST_F(AppTest, EachFrameReadsOutItsOwnCapture) {
    desk.set_cursor({400, 300});
    create();
    Form1->OnPaint = [paint = Form1->OnPaint, this](vcl::TObject* sender) {
        const uint8_t v = uint8_t(frames.size() * 40 + 1);
        desk.set_pixel(399, 299, v, v, v);
        paint(sender);  // records the frame
    };
    run(35ms);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[1].readout, "r41 g41 b41");
    EXPECT_EQ(frames[2].readout, "r81 g81 b81");
    EXPECT_EQ(frames[3].readout, "r121 g121 b121");
}

TEST_F(AppTest, TheCentreCellIsOutlinedInRedGreenAndBlueAroundTheMagnifiedPixel) {
    for (int32_t zoom : {0, 20, 37, 44, 48}) {
        SCOPED_TRACE(zoom);
        restart();
        fill_pattern();
        frame_at(zoom, {500, 400});
        const int32_t d = table_cell_size(zoom), lo = 74 - d;
        const desktop::VirtualWindow& w = window();
        EXPECT_EQ(w.pixel(lo, lo), kRed) << "top-left";
        for (int32_t x = lo + 1; x <= 73; ++x) EXPECT_EQ(w.pixel(x, lo), kRed) << "top " << x;
        EXPECT_EQ(w.pixel(74, lo), kGreen) << "top-right";
        for (int32_t y = lo + 1; y <= 74; ++y) EXPECT_EQ(w.pixel(lo, y), kGreen) << "left " << y;
        for (int32_t x = lo + 1; x <= 73; ++x) EXPECT_EQ(w.pixel(x, 74), kBlue) << "bottom " << x;
        for (int32_t y = lo; y <= 74; ++y) EXPECT_EQ(w.pixel(74, y), kGreen) << "right " << y;
        for (int32_t y = lo + 1; y <= 73; ++y)
            for (int32_t x = lo + 1; x <= 73; ++x)
                ASSERT_EQ(w.pixel(x, y), magnified(x, y)) << "inside " << x << "," << y;
        EXPECT_EQ(w.pixel(lo - 1, lo - 1), magnified(lo - 1, lo - 1)) << "outside";
    }
}

// The outline of RoundRect(0, 0, 149, 149, 5, 5): columns and rows 0 and 148 without their
// corner pixels; the corners and column and row 149 keep the magnified picture.
TEST_F(AppTest, TheBorderTracesTheWindowsRegion) {
    fill_pattern();
    frame_at(37, {500, 400});
    const desktop::VirtualWindow& w = window();
    for (int32_t i = 1; i <= 147; ++i) {
        EXPECT_EQ(w.pixel(0, i), kGrey) << i;
        EXPECT_EQ(w.pixel(148, i), kGrey) << i;
        EXPECT_EQ(w.pixel(i, 0), kGrey) << i;
        EXPECT_EQ(w.pixel(i, 148), kGrey) << i;
        EXPECT_EQ(w.pixel(149, i), magnified(149, i)) << i;
        EXPECT_EQ(w.pixel(i, 149), magnified(i, 149)) << i;
    }
    for (auto [x, y] : {std::pair{0, 0}, {148, 0}, {0, 148}, {148, 148}, {149, 149}})
        EXPECT_EQ(w.pixel(x, y), magnified(x, y)) << x << "," << y;
}

// On a plain screen, every readout pixel that is not the picture is one of the two greens.
TEST_F(AppTest, TheReadoutIsGreenWithADarkerEdgeBelow) {
    desk.fill_rect({0, 0, 1024, 768}, 200, 50, 50);
    frame_at(37, {500, 400});
    const desktop::VirtualWindow& w = window();
    int32_t ink = 0, edge = 0, other = 0;
    for (int32_t y = 128; y < 148; ++y)
        for (int32_t x = 28; x < 148; ++x) {
            const Bytes p = w.pixel(x, y);
            if (p == kInk)
                ++ink;
            else if (p == kInkEdge)
                ++edge;
            else if (p != magnified(x, y))
                ++other;
        }
    EXPECT_GT(ink, 20);
    EXPECT_GT(edge, 5);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(Readout, "r200 g50 b50");
    // The edge lies one row below the strokes: every edge pixel has ink right above it.
    for (int32_t y = 129; y < 148; ++y)
        for (int32_t x = 28; x < 148; ++x) {
            if (w.pixel(x, y) == kInkEdge) {
                EXPECT_EQ(w.pixel(x, y - 1), kInk) << x << "," << y;
            }
        }
}

}  // namespace
}  // namespace app_test
