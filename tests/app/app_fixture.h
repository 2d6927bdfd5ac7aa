#pragma once
// Runs the real magnifier form through the real loop on a virtual desktop, recording every frame.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <vector>

#include "app/unit1.h"
#include "platform/desktop/virtual/virtual_desktop.h"
#include "platform/vcl/vcl.h"

namespace app_test {

using namespace std::chrono_literals;

// The module's state as one frame left it, and where the window was.
struct Frame {
    std::chrono::milliseconds at;
    int32_t zoom, hold_count, mouse_x, mouse_y;
    int32_t left, top;
};

// A screen where nearly every pixel differs from its neighbours.
inline std::array<uint8_t, 3> pattern(int32_t x, int32_t y) {  // red, green, blue
    return {uint8_t(x * 5 + y), uint8_t(y * 3 + 7), uint8_t(x ^ (y * 11))};
}

// The platform's stretch: destination index d of D takes source index floor(((2d+1)S-1)/2D).
inline int32_t stretch_source(int32_t d, int32_t source_size, int32_t dest_size) {
    return int32_t((int64_t{2 * d + 1} * source_size - 1) / (2 * int64_t{dest_size}));
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form1 = nullptr;
        Zoom = HoldCount = MouseX = MouseY = HalfScreenW = HalfScreenH = CellSize = CentreBlue = 0;
        Readout.clear();
        Surface.reset();
        ScreenDC = nullptr;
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
                                   Form1->Top()});
        };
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

    desktop::VirtualDesktop desk{{1024, 768}};
    std::vector<Frame> frames;
};

}  // namespace app_test
