// Timers through the real loop on the virtual clock: the schedule to the millisecond, late
// ticks, arming, and Terminate between two timers due at once.
#include "tests/vcl/recording_desktop_linux.h"

namespace vcl_test {
namespace {

using namespace std::chrono_literals;
using Times = std::vector<std::chrono::milliseconds>;

// A tick that takes `duration` (the handler waits on the virtual clock) must neither shift the
// later ticks (drift) nor make up for the ones it overran (burst).
TEST_F(DesktopTest, TicksKeepTheirScheduleAndALateTickDelaysTheNextInsteadOfPilingUp) {
    struct Case {
        const char* name;
        int slow_tick;  // 1-based; 0 for none
        std::chrono::milliseconds duration;
        Times expected;
    };
    const std::vector<Case> cases = {
        {"no slow tick", 0, 0ms, {10ms, 20ms, 30ms, 40ms, 50ms}},
        {"shorter than the interval", 3, 7ms, {10ms, 20ms, 30ms, 40ms, 50ms}},
        {"as long as the interval", 3, 10ms, {10ms, 20ms, 30ms, 40ms, 50ms}},
        {"longer than the interval", 3, 25ms, {10ms, 20ms, 30ms, 65ms, 75ms}},
        {"longer than two intervals", 2, 47ms, {10ms, 20ms, 77ms, 87ms, 97ms}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDesktop d;
        desktop::set_desktop(&d);
        hooks = Hooks{};
        Times ticks;
        hooks.tick = [&] {
            ticks.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(d.elapsed()));
            if (int(ticks.size()) == c.slow_tick) d.wait(d.now() + c.duration);
            if (ticks.size() == c.expected.size()) vcl::Application->Terminate();
        };
        vcl::Application->Initialize();
        vcl::Application->CreateForm(TestForm1);
        vcl::Application->Run();
        EXPECT_EQ(ticks, c.expected);
        EXPECT_EQ(d.tick_count(), int(c.expected.size())) << "one desktop tick per timer tick";
    }
}

TEST_F(DesktopTest, OnlyAnArmedTimerFiresAndEnablingArmsItFromThatMoment) {
    Times ticks;
    hooks.tick = [&] {
        ticks.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(desk.elapsed()));
    };
    hooks.create = [&] {
        TestForm1->Timer1->SetEnabled(false);
        vcl::TTimer* other = TestForm1->InsertComponent(std::make_unique<vcl::TTimer>());
        other->SetInterval(35);
        other->SetOnTimer([other](vcl::TObject*) {
            TestForm1->Timer1->SetEnabled(true);
            other->SetEnabled(false);
        });
        vcl::TTimer* idle = TestForm1->InsertComponent(std::make_unique<vcl::TTimer>());
        idle->SetInterval(0);
        idle->SetOnTimer([](vcl::TObject*) { ADD_FAILURE() << "interval 0 fired"; });
        vcl::TTimer* bare = TestForm1->InsertComponent(std::make_unique<vcl::TTimer>());
        bare->SetInterval(5);
        EXPECT_FALSE(bare->armed());
    };
    desk.set_end_time(70ms);
    vcl::Application->CreateForm(TestForm1);
    vcl::Application->Run();
    EXPECT_EQ(ticks, (Times{45ms, 55ms, 65ms}));
}

TEST_F(DesktopTest, TerminateInATickLetsThatTickFinishAndNoOtherRuns) {
    int ticks = 0;
    hooks.tick = [&] {
        if (++ticks == 3) {
            vcl::Application->Terminate();
            hooks.log.push_back("after terminate");
        }
    };
    vcl::TTimer* second = nullptr;
    hooks.create = [&] {
        // Due at the same moment as the third tick, but after it: it must not run.
        second = TestForm1->InsertComponent(std::make_unique<vcl::TTimer>());
        second->SetInterval(30);
        second->SetOnTimer([](vcl::TObject*) { ADD_FAILURE() << "ran after Terminate"; });
    };
    vcl::Application->CreateForm(TestForm1);
    vcl::Application->Run();
    EXPECT_EQ(hooks.log, (std::vector<std::string>{"create", "paint", "tick", "tick", "tick",
                                                   "after terminate", "destroy"}));
    EXPECT_EQ(elapsed(), 30ms);
}

}  // namespace
}  // namespace vcl_test
