// Forms and the application object on the virtual desktop: creation order, the stored settings,
// the window, the loop's events and the end of a run.
#include <array>

#include "tests/vcl/test_form.h"

namespace vcl_test {
namespace {

using namespace std::chrono_literals;
using Log = std::vector<std::string>;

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
    vcl::Application->CreateForm(second);
    EXPECT_EQ(vcl::Application->MainForm(), TestForm1) << "the first form stays the main form";
}

TEST_F(VclTest, TheWindowIsMadeOnFirstUseFromTheStoredSettings) {
    vcl::Application->CreateForm(TestForm1);
    EXPECT_EQ(TestForm1->Left(), 10);
    EXPECT_EQ(TestForm1->ClientWidth(), 30);
    EXPECT_EQ(TestForm1->Caption(), "Test");
    EXPECT_TRUE(desk.window_ids().empty());

    const HWND handle = TestForm1->Handle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(TestForm1->Handle(), handle);
    ASSERT_EQ(desk.window_ids().size(), 1u);
    const desktop::VirtualWindow& w = form_window();
    EXPECT_EQ(w.rect.x, 10);
    EXPECT_EQ(w.rect.y, 20);
    EXPECT_EQ(w.rect.w, 30);
    EXPECT_EQ(w.rect.h, 40);
    EXPECT_TRUE(w.attributes.top_most);
    EXPECT_TRUE(w.attributes.borderless);
    EXPECT_EQ(w.attributes.title, "Test");
    EXPECT_FALSE(w.visible);
}

TEST_F(VclTest, LeftAndTopMoveTheWindowAtOnceLeftFirstAndOnlyOnAChange) {
    vcl::Application->CreateForm(TestForm1);
    TestForm1->SetLeft(5);  // no window yet: only remembered
    TestForm1->Handle();
    EXPECT_EQ(form_window().rect.x, 5);
    EXPECT_TRUE(desk.moves.empty());

    TestForm1->SetLeft(15);
    TestForm1->SetTop(25);
    TestForm1->SetLeft(15);
    TestForm1->SetTop(25);
    TestForm1->SetTop(-7);
    EXPECT_EQ(desk.moves, (std::vector<Move>{{15, 20}, {15, 25}, {15, -7}}));
    EXPECT_EQ(TestForm1->Top(), -7);
}

TEST_F(VclTest, RunShowsTheMainFormAndTheExposeErasesWithTheFormColourBeforePainting) {
    std::array<uint8_t, 3> at_paint{};
    hooks.paint = [&] { at_paint = form_window().pixel(29, 39); };
    hooks.tick = [] { vcl::Application->Terminate(); };
    vcl::Application->CreateForm(TestForm1);
    vcl::Application->Run();

    EXPECT_EQ(hooks.log, (Log{"create", "paint", "tick", "destroy"}));
    EXPECT_EQ(at_paint, (std::array<uint8_t, 3>{240, 240, 240}));
    EXPECT_EQ(form_window().destroy_count, 1);
}

// Each way the loop can end, and events it must ignore; the form goes exactly once at the end.
TEST_F(VclTest, TheLoopEndsOnCloseQuitOrTerminateAndThenDestroysTheFormOnce) {
    struct Case {
        const char* name;
        std::function<void(RecordingDesktop&, desktop::WindowId)> post;
        std::chrono::milliseconds ends_at;
    };
    const std::vector<Case> cases = {
        {"close of the main form",
         [](RecordingDesktop& d, desktop::WindowId w) { d.post_close(25ms, w); }, 25ms},
        {"quit", [](RecordingDesktop& d, desktop::WindowId) { d.post_quit(35ms); }, 35ms},
        {"close and expose of an unknown window are ignored",
         [](RecordingDesktop& d, desktop::WindowId w) {
             d.post_close(5ms, w + 100);
             d.post_expose(6ms, w + 100);
             d.post_quit(42ms);
         },
         42ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDesktop d;
        desktop::set_desktop(&d);
        hooks = Hooks{};
        vcl::Application->Initialize();
        vcl::Application->CreateForm(TestForm1);
        TestForm1->Handle();
        c.post(d, d.window_ids().at(0));
        vcl::Application->Run();

        EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(d.elapsed()), c.ends_at);
        EXPECT_EQ(std::count(hooks.log.begin(), hooks.log.end(), "destroy"), 1);
        EXPECT_EQ(hooks.log.back(), "destroy");
        EXPECT_EQ(vcl::Application->MainForm(), nullptr);
    }
}

TEST_F(VclTest, PaintRunsOnPaintAtOnceAndTheCanvasDrawsIntoTheWindow) {
    vcl::Application->CreateForm(TestForm1);
    TestForm1->Paint();
    EXPECT_EQ(hooks.log, (Log{"create", "paint"}));

    const HDC dc = TestForm1->Canvas()->Handle();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(TestForm1->Canvas()->Handle(), dc);
    SetPixel(dc, 3, 4, RGB(10, 20, 30));
    EXPECT_EQ(form_window().pixel(3, 4), (std::array<uint8_t, 3>{30, 20, 10}));
}

TEST_F(VclTest, AnExceptionInAHandlerIsReportedOnOneLineAndTheLoopGoesOn) {
    int ticks = 0;
    hooks.create = [] { throw std::runtime_error("no create"); };
    hooks.tick = [&] {
        if (++ticks == 1) throw std::runtime_error("boom");
        if (ticks == 2) throw 42;
        vcl::Application->Terminate();
    };
    testing::internal::CaptureStderr();
    vcl::Application->CreateForm(TestForm1);
    vcl::Application->Run();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(err, std::string(program_invocation_short_name) + ": no create\n" +
                       program_invocation_short_name + ": boom\n" +
                       program_invocation_short_name + ": unknown exception\n");
    EXPECT_EQ(hooks.log.back(), "destroy");
}

TEST_F(VclTest, ScreenReportsThePrimaryDisplaySize) {
    desk.set_screen_size({1023, 767});
    EXPECT_EQ(vcl::Screen->Width(), 1023);
    EXPECT_EQ(vcl::Screen->Height(), 767);
}

}  // namespace
}  // namespace vcl_test
