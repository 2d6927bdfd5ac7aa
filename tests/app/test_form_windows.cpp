// The magnifier's form over real USER: its window and region at start, the placement by the
// cursor against the half-screen lines, and the ends by F10 and by closing the window. The
// cursor is set with SetCursorPos and keys are pressed with SendInput; Wine's null display has
// no screen picture, so what the window shows is checked on Linux and end to end.
#include <gtest/gtest.h>

#include <vector>

#include "app/unit1.h"
#include "tests/app/module_state.h"

namespace app_test {
namespace {

struct Frame {
    int32_t zoom, mouse_x, mouse_y, left, top;
};

void press(WORD vk, bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
}

class UserAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_module_state();
        release_keys();
        vcl::Application->Initialize();
    }
    void TearDown() override {
        vcl::Application->Initialize();
        release_keys();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    static void release_keys() {
        for (WORD vk : {VK_F10, VK_F11, VK_F12}) press(vk, false);
    }

    // Creates the form (running FormCreate) and records every frame it paints; after `frames`
    // of them the window is asked to close.
    void create(size_t frames_wanted) {
        vcl::Application->CreateForm(Form1);
        ASSERT_NE(Form1, nullptr);
        handle = Form1->Handle();
        vcl::TNotifyEvent paint = Form1->OnPaint;
        Form1->OnPaint = [this, paint, frames_wanted](vcl::TObject* sender) {
            paint(sender);
            frames.push_back(Frame{Zoom, MouseX, MouseY, Form1->Left(), Form1->Top()});
            if (frames.size() == frames_wanted) PostMessageA(handle, WM_CLOSE, 0, 0);
        };
    }
    RECT window_rect() const {
        RECT r{};
        GetWindowRect(handle, &r);
        return r;
    }

    HWND handle = nullptr;
    std::vector<Frame> frames;
};

TEST_F(UserAppTest, StartUpMakesATopMostToolWindowCutToTheRoundedRegion) {
    create(1);
    EXPECT_EQ(Zoom, 37);
    EXPECT_EQ(HalfScreenW, GetSystemMetrics(SM_CXSCREEN) / 2);
    EXPECT_EQ(HalfScreenH, GetSystemMetrics(SM_CYSCREEN) / 2);
    ASSERT_NE(Surface, nullptr);
    EXPECT_NE(ScreenDC, nullptr);

    const RECT r = window_rect();
    EXPECT_EQ(r.left, 224);
    EXPECT_EQ(r.top, 116);
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 150);
    EXPECT_TRUE(GetWindowLongA(handle, GWL_STYLE) & WS_POPUP);
    const LONG ex_style = GetWindowLongA(handle, GWL_EXSTYLE);
    EXPECT_TRUE(ex_style & WS_EX_TOPMOST);
    EXPECT_TRUE(ex_style & WS_EX_TOOLWINDOW);

    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(handle, region), ERROR);
    for (auto [x, y] : {std::pair{0, 0}, {148, 0}, {0, 148}, {148, 148}, {149, 70}, {70, 149}})
        EXPECT_FALSE(PtInRegion(region, x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {147, 148}, {148, 147}, {74, 74}})
        EXPECT_TRUE(PtInRegion(region, x, y)) << x << "," << y;
    DeleteObject(region);
}

// Strictly past the half-screen value the window goes 300 to the left (or up), otherwise 100 to
// the right (or down), each axis on its own: on the null display's 1024 x 768.
TEST_F(UserAppTest, TheWindowGoesBesideTheCursorByTheHalfScreenRule) {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    struct Case {
        POINT cursor;
        int32_t left, top;
    };
    for (const Case& c : {Case{{512, 384}, 612, 484}, Case{{513, 385}, 213, 85},
                          Case{{511, 385}, 611, 85}, Case{{513, 383}, 213, 483},
                          Case{{0, 0}, 100, 100}, Case{{1023, 767}, 723, 467}}) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.cursor.x << "," << c.cursor.y);
        TearDown();
        SetUp();
        frames.clear();
        ASSERT_TRUE(SetCursorPos(c.cursor.x, c.cursor.y));
        create(2);  // the first paint, then the first tick's
        vcl::Application->Run();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1].mouse_x, c.cursor.x);
        EXPECT_EQ(frames[1].mouse_y, c.cursor.y);
        EXPECT_EQ(frames[1].left, c.left);
        EXPECT_EQ(frames[1].top, c.top);
    }
}

TEST_F(UserAppTest, F10EndsTheProgramAfterTheTickThatSawItAndTheFormGivesEverythingBack) {
    ASSERT_TRUE(SetCursorPos(900, 700));
    press(VK_F10, true);
    create(100);
    vcl::Application->Run();
    // The first paint, then the tick that saw F10: it moved the window and painted once more.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames.back().left, 600);
    EXPECT_EQ(frames.back().top, 400);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(Surface, nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, ScreenDC), 0) << "the screen DC was released already";
}

TEST_F(UserAppTest, ClosingTheWindowEndsTheProgramLikeF10) {
    create(5);
    vcl::Application->Run();
    EXPECT_EQ(frames.size(), 5u);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(Surface, nullptr);
}

}  // namespace
}  // namespace app_test
