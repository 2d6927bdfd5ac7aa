// DrawTextA in our layer beyond what Win32 promises: null pointers fail instead of faulting.
#include <gtest/gtest.h>

#include "tests/win32/text_canvas.h"

namespace {

using win32::testing::TextCanvas;

TEST(DrawText, NullArgumentsFail) {
    TextCanvas c(64, 32);
    RECT r{10, 10, 90, 60};
    char hello[] = "Hello";
    EXPECT_EQ(DrawTextA(c.dc, hello, 5, nullptr, 0), 0);
    EXPECT_EQ(DrawTextA(c.dc, nullptr, 5, &r, 0), 0);
}

}  // namespace
