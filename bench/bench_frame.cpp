// A whole tick of the magnifier on the virtual desktop (placement, clear, capture, overlay,
// present) beside a memcpy of one 150 x 150 frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/unit1.h"
#include "platform/desktop/virtual/virtual_desktop.h"
#include "platform/vcl/vcl.h"

namespace {

void BM_Tick(benchmark::State& state) {
    desktop::VirtualDesktop desk({1920, 1080});
    for (int32_t y = 0; y < 1080; ++y)
        for (int32_t x = 0; x < 1920; ++x)
            desk.set_pixel(x, y, uint8_t(x), uint8_t(y), uint8_t(x ^ y));
    desktop::set_desktop(&desk);
    vcl::Application->Initialize();
    vcl::Application->CreateForm(Form1);
    Form1->Show();
    // The pointer crosses the half-screen lines, so the window moves on both axes.
    const desktop::Point path[] = {{400, 300}, {1500, 300}, {1500, 800}, {400, 800}};
    size_t step = 0;
    for (auto _ : state) {
        desk.set_cursor(path[step++ % 4]);
        desk.begin_tick();
        Form1->Timer1Timer(Form1->Timer1);
        desk.end_tick();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("frames");
    vcl::Application->Initialize();
    desktop::set_desktop(nullptr);
}
BENCHMARK(BM_Tick);

void BM_MemcpyFrame(benchmark::State& state) {
    std::vector<uint8_t> from(150 * 150 * 3, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("frames");
}
BENCHMARK(BM_MemcpyFrame);

}  // namespace
