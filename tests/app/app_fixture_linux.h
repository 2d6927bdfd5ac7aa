#pragma once
// Runs the real magnifier form through the real loop on a virtual desktop, recording every frame.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "app/unit1.h"
#include "tests/app/module_state.h"
#include "platform/desktop/virtual/virtual_desktop.h"
#include "platform/vcl/vcl.h"

namespace app_test {

using namespace std::chrono_literals;

// The module's state as one frame left it, and where the window was.
struct Frame {
    std::chrono::milliseconds at;
    int32_t zoom, hold_count, mouse_x, mouse_y;
    int32_t left, top;
    std::string readout;
};

// A screen where nearly every pixel differs from its neighbours.
inline std::array<uint8_t, 3> pattern(int32_t x, int32_t y) {  // red, green, blue
    return {uint8_t(x * 5 + y), uint8_t(y * 3 + 7), uint8_t(x ^ (y * 11))};
}

// The platform's stretch: destination index d of D takes source index floor(((2d+1)S-1)/2D).
inline int32_t stretch_source(int32_t d, int32_t source_size, int32_t dest_size) {
    return int32_t((int64_t{2 * d + 1} * source_size - 1) / (2 * int64_t{dest_size}));
}

// The centre cell's side at each zoom level: the overlay's table.
inline int32_t table_cell_size(int32_t zoom) {
    struct Range {
        int32_t last_zoom, size;
    };
    static constexpr Range table[] = {{20, 2},  {28, 3},  {33, 4},  {36, 5},  {38, 6},
                                      {39, 7},  {41, 8},  {42, 9},  {43, 11}, {44, 12},
                                      {45, 15}, {46, 19}, {47, 25}, {48, 38}};
    for (const Range& r : table)
        if (zoom <= r.last_zoom) return r.size;
    return 0;
}

// Pixels the overlay may draw over the magnified picture at `zoom`: the border's columns and
// rows, the readout's corner of the window and the centre cell's outline.
inline bool overlay_pixel(int32_t x, int32_t y, int32_t zoom) {
    if (x == 0 || y == 0 || x == 148 || y == 148) return true;
    if (x >= 28 && y >= 128) return true;
    const int32_t lo = 74 - table_cell_size(zoom);
    const bool in_x = x >= lo && x <= 74, in_y = y >= lo && y <= 74;
    return (in_x && (y == lo || y == 74)) || (in_y && (x == lo || x == 74));
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_module_state();
        desktop::set_desktop(&desk);
        vcl::Application->Initialize();
    }
    void TearDown() override {
        vcl::Application->Initialize();
        desktop::set_desktop(nullptr);
    }

    void fill_pattern() {
        const desktop::Size s = desk.screen_size();
        for (int32_t y = 0; y < s.h; ++y)
            for (int32_t x = 0; x < s.w; ++x) {
                const auto [r, g, b] = pattern(x, y);
                desk.set_pixel(x, y, r, g, b);
            }
    }

    // Creates the form (running FormCreate) and records every frame it paints.
    void create() {
        vcl::Application->CreateForm(Form1);
        ASSERT_NE(Form1, nullptr);
        vcl::TNotifyEvent paint = Form1->OnPaint;
        Form1->OnPaint = [this, paint](vcl::TObject* sender) {
            paint(sender);
            frames.push_back(Frame{elapsed(), Zoom, HoldCount, MouseX, MouseY, Form1->Left(),
                                   Form1->Top(), Readout});
        };
    }

    // One tick's frame at `zoom` with the cursor at `cursor`.
    void frame_at(int32_t zoom, desktop::Point cursor) {
        desk.set_cursor(cursor);
        create();
        Zoom = zoom;
        run(15ms);
    }

    // Runs the loop until it ends by itself or the virtual clock reaches `end`.
    void run(std::chrono::milliseconds end) {
        desk.set_end_time(end);
        vcl::Application->Run();
    }

    std::chrono::milliseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(desk.elapsed());
    }

    const desktop::VirtualWindow& window() const { return *desk.window(desk.window_ids().at(0)); }

    // The screen pixel that the window's pixel (x, y) magnifies in the latest frame.
    std::array<uint8_t, 3> magnified(int32_t x, int32_t y) const {
        const int32_t side = 100 - 2 * Zoom;
        return desk.pixel(MouseX + Zoom - 50 + stretch_source(x, side, 150),
                          MouseY + Zoom - 50 + stretch_source(y, side, 150));
    }
    // A fresh desktop and module state, for one case of a table.
    void restart(desktop::Size screen = {1024, 768}) {
        TearDown();
        frames.clear();
        desk = desktop::VirtualDesktop(screen);
        SetUp();
    }

    desktop::VirtualDesktop desk{{1024, 768}};
    std::vector<Frame> frames;
};

}  // namespace app_test
