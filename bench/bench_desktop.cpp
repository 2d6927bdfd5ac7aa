// The X side of one frame on an Xvfb of the benchmark's own: the tick's pointer and key queries,
// the 100 x 100 screen read and the 150 x 150 window picture, through shared memory and through
// plain requests, and the packing of a picture into the server's pixels, beside a memcpy of one
// 150 x 150 frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/desktop/x11/pixels.h"
#include "platform/desktop/x11/x11_desktop.h"
#include "tests/support/picture.h"
#include "tests/support/x_client.h"
#include "tests/support/xvfb.h"

namespace {

using desktop::x11::X11Desktop;

test_support::Xvfb& server() {
    static test_support::Xvfb xvfb;
    static bool filled = false;
    if (!filled) {
        test_support::XClient(xvfb.display()).fill_screen(test_support::test_pattern(1024, 768));
        filled = true;
    }
    return xvfb;
}

struct Setup {
    std::unique_ptr<X11Desktop> desk;
    desktop::WindowId window = 0;
};

// The transport figures need every read and put to reach the server: `skip_unchanged` off.
Setup open_with_window(bool shm, bool skip_unchanged) {
    std::string error;
    Setup s;
    desktop::x11::X11Options options{server().display(), shm};
    options.skip_unchanged = skip_unchanged;
    s.desk = X11Desktop::open(error, options);
    if (!s.desk) return s;
    s.window = s.desk->create_window({600, 400, 150, 150}, {true, true, "bench", {}});
    s.desk->show_window(s.window);
    s.desk->wait(s.desk->now() + std::chrono::seconds(2));  // the first expose
    return s;
}

// One tick's X traffic as the magnifier makes it, the pointer still: a move, read, put.
void BM_Frame(benchmark::State& state) {
    Setup s = open_with_window(state.range(0) != 0, true);
    if (!s.desk) return state.SkipWithError("cannot open the Xvfb display");
    std::vector<uint8_t> source(100 * 100 * 3), picture(150 * 150 * 3, 40);
    int32_t step = 0;
    for (auto _ : state) {
        s.desk->begin_tick();
        benchmark::DoNotOptimize(s.desk->key_down(0x79));
        const desktop::Point p = s.desk->cursor();
        s.desk->move_window(s.window, 600 + (step++ & 1), 400);
        s.desk->read_screen({p.x + 200, p.y + 200, 100, 100}, source.data(), 300);
        benchmark::DoNotOptimize(s.desk->key_down(0x7B));
        benchmark::DoNotOptimize(s.desk->key_down(0x7A));
        s.desk->show_picture(s.window, picture.data(), 450, {0, 0, 150, 150});
        s.desk->end_tick();
        s.desk->wait(s.desk->now());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(s.desk->uses_shm() ? "frames, shm" : "frames, plain");
}
BENCHMARK(BM_Frame)->Arg(1)->Arg(0);

void BM_ReadScreen100(benchmark::State& state) {
    Setup s = open_with_window(state.range(0) != 0, false);
    if (!s.desk) return state.SkipWithError("cannot open the Xvfb display");
    std::vector<uint8_t> out(100 * 100 * 3);
    for (auto _ : state) {
        s.desk->read_screen({300, 200, 100, 100}, out.data(), 300);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 100 * 100);
    state.SetLabel(s.desk->uses_shm() ? "pixels, shm" : "pixels, plain");
}
BENCHMARK(BM_ReadScreen100)->Arg(1)->Arg(0);

// A put and the round trip that proves it done (a frame has one anyway).
void BM_ShowPicture150(benchmark::State& state) {
    Setup s = open_with_window(state.range(0) != 0, false);
    if (!s.desk) return state.SkipWithError("cannot open the Xvfb display");
    std::vector<uint8_t> picture(150 * 150 * 3, 90);
    for (auto _ : state) {
        s.desk->show_picture(s.window, picture.data(), 450, {0, 0, 150, 150});
        benchmark::DoNotOptimize(s.desk->cursor());
    }
    state.SetItemsProcessed(state.iterations() * 150 * 150);
    state.SetLabel(s.desk->uses_shm() ? "pixels, shm" : "pixels, plain");
}
BENCHMARK(BM_ShowPicture150)->Arg(1)->Arg(0);

void BM_PackPicture150(benchmark::State& state) {
    std::vector<uint8_t> from(150 * 150 * 3, 7), to(150 * 150 * 4);
    for (auto _ : state) {
        desktop::x11::bgr_to_bgrx(from.data(), to.data(), 150 * 150);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 150 * 150);
    state.SetLabel("pixels");
}
BENCHMARK(BM_PackPicture150);

void BM_MemcpyFrame150(benchmark::State& state) {
    std::vector<uint8_t> from(150 * 150 * 3, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 150 * 150);
    state.SetLabel("pixels");
}
BENCHMARK(BM_MemcpyFrame150);

}  // namespace
