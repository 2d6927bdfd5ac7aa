// The interval between ticks of a 10 ms TTimer through the real TApplication loop, over 1,000
// intervals: mean, least and most, in milliseconds. A plain program: Google Benchmark is not
// built for Windows here. Run it under Wine with the build's wine-run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/vcl/vcl.h"

namespace {

constexpr int kIntervals = 1000;

class TickForm;
TickForm* TickForm1 = nullptr;

std::vector<vcl::TimePoint> g_ticks;

class TickForm : public vcl::TForm {
public:
    TickForm();
    vcl::TTimer* Timer1 = nullptr;
    void Timer1Timer(vcl::TObject*) {
        g_ticks.push_back(vcl::Clock::now());
        if (int(g_ticks.size()) > kIntervals) vcl::Application->Terminate();
    }
};

const vcl::TFormSettings<TickForm> kTickFormSettings = {
    .ClientWidth = 150,
    .ClientHeight = 150,
    .BorderStyle = vcl::bsNone,
    .Caption = "tick interval",
    .FormStyle = vcl::fsStayOnTop,
    .Font = {},
    .Timers = {{.Field = &TickForm::Timer1, .Interval = 10, .OnTimer = &TickForm::Timer1Timer}},
};

TickForm::TickForm() { load(*this, kTickFormSettings); }

double milliseconds(vcl::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main() {
    g_ticks.reserve(kIntervals + 1);
    vcl::Application->Initialize();
    vcl::Application->CreateForm(TickForm1);
    vcl::Application->Run();
    if (int(g_ticks.size()) <= kIntervals) {
        std::fprintf(stderr, "tick interval: the loop ended after %zu ticks\n", g_ticks.size());
        return 1;
    }
    double least = 1e9, most = 0;
    for (int i = 1; i <= kIntervals; ++i) {
        const double ms = milliseconds(g_ticks[i] - g_ticks[i - 1]);
        least = std::min(least, ms);
        most = std::max(most, ms);
    }
    const double mean = milliseconds(g_ticks[kIntervals] - g_ticks[0]) / kIntervals;
    std::printf("10 ms TTimer, %d intervals: mean %.3f ms, min %.3f ms, max %.3f ms\n", kIntervals,
                mean, least, most);
    return 0;
}
