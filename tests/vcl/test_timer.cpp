// The timers' rule, by table, and the real loop delivering ticks by it.
#include "platform/vcl/system.h"
#include "tests/vcl/test_form.h"

namespace vcl_test {
namespace {

using namespace std::chrono_literals;

TEST(NextDue, OneIntervalAfterThePreviousDueTimeUnlessThatHasPassed) {
    const vcl::TimePoint t0{};
    struct Case {
        std::chrono::milliseconds previous, now, interval, want;
    };
    for (const Case& c : {
             Case{0ms, 0ms, 10ms, 10ms},    // on time
             Case{0ms, 7ms, 10ms, 10ms},    // a tick shorter than the interval
             Case{0ms, 10ms, 10ms, 10ms},   // ended just as the next was due: not late
             Case{0ms, 11ms, 10ms, 21ms},   // late: the missed tick is dropped
             Case{0ms, 47ms, 10ms, 57ms},   // several missed, none made up
             Case{30ms, 25ms, 10ms, 40ms},  // now before the due time: the schedule stands
             Case{5ms, 5ms, 0ms, 5ms},      // a zero interval
         }) {
        SCOPED_TRACE(::testing::Message() << c.previous.count() << " " << c.now.count() << " "
                                          << c.interval.count());
        EXPECT_EQ(vcl::next_due(t0 + c.previous, t0 + c.now, c.interval), t0 + c.want);
    }
}

// Over the system's own clock: every tick comes at or after its due time, and each due time is
// one interval after the previous one or, when a tick ran late, more than two intervals after
// it (the rule's now + interval, with now past previous + interval); the handlers run in order.
TEST_F(VclTest, TheLoopDeliversTicksByTheRule) {
    constexpr int kTicks = 20;
    std::vector<vcl::TimePoint> due, at;
    hooks.tick = [&] {
        due.push_back(TestForm1->Timer1->due());
        at.push_back(vcl::system::now());
        if (int(due.size()) == kTicks) vcl::Application->Terminate();
    };
    vcl::Application->CreateForm(TestForm1);
    vcl::Application->Run();

    std::vector<std::string> want = {"create", "paint"};
    want.insert(want.end(), kTicks, "tick");
    want.push_back("destroy");
    EXPECT_EQ(hooks.log, want);
    ASSERT_EQ(due.size(), size_t(kTicks));
    for (int i = 0; i < kTicks; ++i) {
        EXPECT_GE(at[i], due[i]) << i;
        if (i == 0) continue;
        const auto step = due[i] - due[i - 1];
        EXPECT_TRUE(step == 10ms || step > 20ms)
            << i << ": " << std::chrono::duration<double, std::milli>(step).count() << " ms";
    }
}

}  // namespace
}  // namespace vcl_test
