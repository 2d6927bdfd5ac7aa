// Forms and the application object over the system: creation order, the stored settings, the
// window, the loop's events and the end of a run.
#include "platform/vcl/system.h"
#include "tests/vcl/test_form.h"

namespace vcl_test {
namespace {

using Log = std::vector<std::string>;

// Drives one small form through its life and compares what its handlers logged with what the
// system reports. CreateForm builds the form and runs OnCreate, the first Handle call makes the
// window, Run shows it and delivers paints and ticks, and the end of the run destroys the form.
// Tests steer this through the shared hooks, which must be set before the call that triggers them.
TEST_F(VclTest, CreateFormSetsTheReferenceFirstAndRunsOnCreateOnceTheFormIsBuilt) {
    bool timer_ready_in_create = false;
    hooks.create = [&] {
        timer_ready_in_create = TestForm1 && TestForm1->Timer1 &&
                                TestForm1->Timer1->Interval() == 10 && TestForm1->Timer1->Enabled();
    };
    vcl::Application->CreateForm(TestForm1);

    EXPECT_TRUE(hooks.reference_set_before_constructor);
    EXPECT_TRUE(timer_ready_in_create);
    EXPECT_EQ(hooks.log, Log{"create"});
    EXPECT_EQ(vcl::Application->MainForm(), TestForm1);

    TestForm* second = nullptr;
    // Comes after the checks above because this form's constructor resets the reference flag to
    // false, TestForm1 being another form.
    vcl::Application->CreateForm(second);
    EXPECT_EQ(vcl::Application->MainForm(), TestForm1) << "the first form stays the main form";
}

TEST_F(VclTest, TheWindowIsMadeOnFirstUseFromTheStoredSettings) {
    vcl::Application->CreateForm(TestForm1);
    EXPECT_EQ(TestForm1->Left(), 10);
    EXPECT_EQ(TestForm1->ClientWidth(), 30);
    EXPECT_EQ(TestForm1->Caption(), "Test");
    EXPECT_FALSE(TestForm1->HandleAllocated());

    const HWND handle = TestForm1->Handle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(TestForm1->Handle(), handle);
    const WindowFacts w = system->facts(handle);
    EXPECT_EQ(w.rect.left, 10);
    EXPECT_EQ(w.rect.top, 20);
    // Left 10 plus client width 30, and below it top 20 plus height 40: without a border the
    // window is exactly its client area.
    EXPECT_EQ(w.rect.right, 40);
    EXPECT_EQ(w.rect.bottom, 60);
    EXPECT_TRUE(w.top_most);
    EXPECT_TRUE(w.popup);
    EXPECT_EQ(w.title, "Test");
    EXPECT_FALSE(w.visible);
}

TEST_F(VclTest, LeftAndTopMoveTheWindowAtOnceLeftFirstAndOnlyOnAChange) {
    vcl::Application->CreateForm(TestForm1);
    TestForm1->SetLeft(5);  // no window yet: only remembered
    const HWND handle = TestForm1->Handle();
    EXPECT_EQ(system->facts(handle).rect.left, 5);
    EXPECT_TRUE(system->moves().empty());

    TestForm1->SetLeft(15);
    TestForm1->SetTop(25);
    TestForm1->SetLeft(15);
    TestForm1->SetTop(25);
    TestForm1->SetTop(-7);
    // Five calls give three moves: the first still carries the old top of 20, and the repeated 15
    // and 25 change nothing.
    EXPECT_EQ(system->moves(), (std::vector<Move>{{15, 20}, {15, 25}, {15, -7}}));
    EXPECT_EQ(TestForm1->Top(), -7);
    EXPECT_EQ(system->facts(handle).rect.top, -7);
}

TEST_F(VclTest, RunShowsTheMainFormAndTheExposeErasesWithTheFormColourBeforePainting) {
    // Starts as a value no pixel has, so a paint handler that never ran fails the colour check.
    COLORREF at_paint = CLR_INVALID;
    bool shown_at_paint = false;
    hooks.paint = [&] {
        // The last pixel of the 30 x 40 client area, read before the handler draws anything: its
        // colour can only come from the erase, which must therefore reach the far corner.
        at_paint = system->pixel(TestForm1->Handle(), 29, 39);
        shown_at_paint = system->facts(TestForm1->Handle()).visible;
    };
    hooks.tick = [] { vcl::Application->Terminate(); };
    vcl::Application->CreateForm(TestForm1);
    // Kept now, because the form no longer exists once Run returns.
    const HWND handle = TestForm1->Handle();
    vcl::Application->Run();

    EXPECT_EQ(hooks.log, (Log{"create", "paint", "tick", "destroy"}));
    EXPECT_EQ(at_paint, RGB(240, 240, 240));
    EXPECT_TRUE(shown_at_paint);
    EXPECT_FALSE(IsWindow(handle)) << "the form's window goes with it";
}

// Each way the loop can end, asked for in the second tick: the form goes exactly once, and no
// tick runs after it.
TEST_F(VclTest, TheLoopEndsOnCloseQuitOrTerminateAndThenDestroysTheForm) {
    struct Case {
        const char* name;
        std::function<void(System&)> end;
    };
    const std::vector<Case> cases = {
        {"close of the main form", [](System& s) { s.post_close(TestForm1->Handle()); }},
        {"quit", [](System& s) { s.post_quit(); }},
        {"terminate", [](System&) { vcl::Application->Terminate(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before the assignment: otherwise the new system would be built first and the old
        // one's destructor would then undo its installation.
        system.reset();  // a fresh one: a quit lasts
        system = make_system();
        hooks = Hooks{};
        int ticks = 0;
        hooks.tick = [&] {
            // Asked for from inside a tick, so the running handler finishes first; a third "tick"
            // in the log would mean the loop went on.
            if (++ticks == 2) c.end(*system);
        };
        vcl::Application->Initialize();
        vcl::Application->CreateForm(TestForm1);
        vcl::Application->Run();

        EXPECT_EQ(hooks.log, (Log{"create", "paint", "tick", "tick", "destroy"}));
        EXPECT_EQ(vcl::Application->MainForm(), nullptr);
    }
}

TEST_F(VclTest, PaintRunsOnPaintAtOnceAndTheCanvasDrawsIntoTheWindow) {
    vcl::Application->CreateForm(TestForm1);
    // Called without Run, so the "paint" logged here comes from the call itself and not from the
    // loop.
    TestForm1->Paint();
    EXPECT_EQ(hooks.log, (Log{"create", "paint"}));

    TestForm1->Show();  // a hidden window keeps nothing of what is drawn into it
    const HDC dc = TestForm1->Canvas()->Handle();
    ASSERT_NE(dc, nullptr);
    // Asking again must give the same device context, not a new one.
    EXPECT_EQ(TestForm1->Canvas()->Handle(), dc);
    SetPixel(dc, 3, 4, RGB(10, 20, 30));
    EXPECT_EQ(system->pixel(TestForm1->Handle(), 3, 4), RGB(10, 20, 30));
}

TEST_F(VclTest, AnExceptionInAHandlerIsReportedOnOneLineAndTheLoopGoesOn) {
    int ticks = 0;
    // Thrown inside CreateForm, which must report it and keep the form, or the ticks below would
    // never come.
    hooks.create = [] { throw std::runtime_error("no create"); };
    hooks.tick = [&] {
        if (++ticks == 1) throw std::runtime_error("boom");
        // Not derived from std::exception, so there is no message to print and the report reads
        // "unknown exception".
        if (ticks == 2) throw 42;
        vcl::Application->Terminate();
    };
    // Starts before CreateForm, because the first of the three reports is written there.
    testing::internal::CaptureStderr();
    vcl::Application->CreateForm(TestForm1);
    vcl::Application->Run();
    const std::string err = testing::internal::GetCapturedStderr();

    const std::string name = vcl::system::program_name();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(err, name + ": no create\n" + name + ": boom\n" + name + ": unknown exception\n");
    EXPECT_EQ(hooks.log.back(), "destroy");
}

}  // namespace
}  // namespace vcl_test
