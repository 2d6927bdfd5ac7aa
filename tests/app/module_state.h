#pragma once
// The magnifier module's state as a fresh process has it, for each test's start.
#include "app/unit1.h"

namespace app_test {

inline void reset_module_state() {
    Form1 = nullptr;
    Zoom = HoldCount = MouseX = MouseY = HalfScreenW = HalfScreenH = CellSize = CentreBlue = 0;
    Readout.clear();
    Surface.reset();
    ScreenDC = nullptr;
}

}  // namespace app_test
