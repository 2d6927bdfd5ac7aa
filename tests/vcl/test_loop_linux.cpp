// The application layer on the virtual desktop alone: the loop's events at their virtual times,
// unknown windows, and the screen's size.
#include "tests/vcl/recording_desktop_linux.h"

namespace vcl_test {
namespace {

using namespace std::chrono_literals;

// Each way the loop can end at its virtual time, and events of unknown windows it must ignore;
// the form goes exactly once at the end.
TEST_F(DesktopTest, TheLoopEndsWhenTheEventComesAndIgnoresUnknownWindows) {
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

TEST_F(DesktopTest, ScreenReportsThePrimaryDisplaySize) {
    desk.set_screen_size({1023, 767});
    EXPECT_EQ(vcl::Screen->Width(), 1023);
    EXPECT_EQ(vcl::Screen->Height(), 767);
}

}  // namespace
}  // namespace vcl_test
