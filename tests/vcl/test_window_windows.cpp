// The form's window over real USER: a tool window (no taskbar button), shown without taking the
// activation from what the user works in.
#include "tests/vcl/test_form.h"

namespace vcl_test {
namespace {

TEST_F(VclTest, TheWindowIsAToolWindowShownWithoutActivation) {
    vcl::Application->CreateForm(TestForm1);
    const HWND handle = TestForm1->Handle();
    EXPECT_TRUE(GetWindowLongA(handle, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    const HWND before = GetForegroundWindow();
    TestForm1->Show();
    EXPECT_TRUE(IsWindowVisible(handle));
    EXPECT_NE(GetForegroundWindow(), handle);
    EXPECT_EQ(GetForegroundWindow(), before);
    EXPECT_NE(GetActiveWindow(), handle);
}

}  // namespace
}  // namespace vcl_test
