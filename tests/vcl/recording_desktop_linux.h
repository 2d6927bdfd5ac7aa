#pragma once
// The virtual desktop of the application-layer tests on Linux: it records every window move.
#include <vector>

#include "platform/desktop/virtual/virtual_desktop.h"
#include "tests/vcl/test_form.h"

namespace vcl_test {

class RecordingDesktop : public desktop::VirtualDesktop {
public:
    void move_window(desktop::WindowId window, int32_t x, int32_t y) override {
        moves.push_back(Move{x, y});
        VirtualDesktop::move_window(window, x, y);
    }
    std::vector<Move> moves;
};

// A test that drives the virtual desktop itself: its clock, its script and its screen.
class DesktopTest : public VclTest {
protected:
    void SetUp() override {
        VclTest::SetUp();
        desktop::set_desktop(&desk);
    }
    // Virtual time since the desktop started.
    std::chrono::milliseconds elapsed() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(desk.elapsed());
    }

    RecordingDesktop desk;
};

}  // namespace vcl_test
