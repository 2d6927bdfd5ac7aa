#pragma once
// A small form for the application-layer tests: its handlers log their runs and call what the
// test put into `hooks`; the desktop it runs on records every window move.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/virtual/virtual_desktop.h"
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

class RecordingDesktop : public desktop::VirtualDesktop {
public:
    void move_window(desktop::WindowId window, int32_t x, int32_t y) override {
        moves.push_back(Move{x, y});
        VirtualDesktop::move_window(window, x, y);
    }
    std::vector<Move> moves;
};

class VclTest : public ::testing::Test {
protected:
    void SetUp() override {
        hooks = Hooks{};
        TestForm1 = nullptr;
        desktop::set_desktop(&desk);
        vcl::Application->Initialize();
    }
    void TearDown() override {
        vcl::Application->Initialize();  // takes apart what a test left behind
        desktop::set_desktop(nullptr);
    }
    // Virtual time since the desktop started.
    std::chrono::milliseconds elapsed() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(desk.elapsed());
    }
    const desktop::VirtualWindow& form_window() {
        const desktop::VirtualWindow* w = desk.window(desk.window_ids().at(0));
        return *w;
    }

    RecordingDesktop desk;
};

}  // namespace vcl_test
