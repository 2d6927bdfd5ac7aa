#pragma once
// A small form for the application-layer tests: its handlers log their runs and call what the
// test put into `hooks`. The fixture reaches the system the loop runs on through `System`: the
// virtual desktop on Linux, real USER on Windows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/vcl.h"

namespace vcl_test {

struct Hooks {
    std::function<void()> create, destroy, paint, tick;
    std::vector<std::string> log;
    bool reference_set_before_constructor = false;
};
inline Hooks hooks;

class TestForm : public vcl::TForm {
public:
    TestForm();
    vcl::TTimer* Timer1 = nullptr;

    void FormCreate(vcl::TObject*) { run("create", hooks.create); }
    void FormDestroy(vcl::TObject*) { run("destroy", hooks.destroy); }
    void FormPaint(vcl::TObject*) { run("paint", hooks.paint); }
    void Timer1Timer(vcl::TObject*) { run("tick", hooks.tick); }

private:
    static void run(const char* what, const std::function<void()>& hook) {
        hooks.log.push_back(what);
        if (hook) hook();
    }
};

inline TestForm* TestForm1 = nullptr;

inline const vcl::TFormSettings<TestForm> TestFormSettings = {
    .Left = 10,
    .Top = 20,
    .ClientWidth = 30,
    .ClientHeight = 40,
    .BorderStyle = vcl::bsNone,
    .Caption = "Test",
    .FormStyle = vcl::fsStayOnTop,
    .Font = {},
    .OnCreate = &TestForm::FormCreate,
    .OnDestroy = &TestForm::FormDestroy,
    .OnPaint = &TestForm::FormPaint,
    .Timers = {{.Field = &TestForm::Timer1, .Interval = 10, .OnTimer = &TestForm::Timer1Timer}},
};

inline TestForm::TestForm() {
    hooks.reference_set_before_constructor = (TestForm1 == this);
    load(*this, TestFormSettings);
}

struct Move {
    int32_t x, y;
    bool operator==(const Move&) const = default;
};

// What the system shows of a window.
struct WindowFacts {
    RECT rect{};
    bool top_most = false, popup = false, visible = false;
    std::string title;
};

// The system under the loop, as the tests see it.
class System {
public:
    virtual ~System() = default;
    virtual WindowFacts facts(HWND window) = 0;
    // Every move of a window asked of the system since this object was made.
    virtual std::vector<Move> moves() = 0;
    // Events the loop takes before any later tick.
    virtual void post_close(HWND window) = 0;
    virtual void post_quit() = 0;
    virtual COLORREF pixel(HWND window, int32_t x, int32_t y) = 0;
};

// Made for each test, in the file named for the system.
std::unique_ptr<System> make_system();

class VclTest : public ::testing::Test {
protected:
    void SetUp() override {
        hooks = Hooks{};
        TestForm1 = nullptr;
        vcl::Application->Initialize();
    }
    void TearDown() override {
        vcl::Application->Initialize();  // takes apart what a test left behind
    }

    std::unique_ptr<System> system = make_system();
};

}  // namespace vcl_test
