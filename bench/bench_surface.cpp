// The surface's byte-level drawing and Present on the application's 150 x 150 surface, beside
// memset and memcpy of the same 67,800 bytes (150 rows of 452). Items are pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win32/win32.h"
#include "surface/twin.h"

namespace {

constexpr int32_t kSide = 150;
constexpr int64_t kPixels = int64_t(kSide) * kSide;
// A row's 150 * 3 = 450 bytes are padded to a multiple of four, giving 452.
constexpr size_t kBytes = 452 * kSide;

void BM_Memset(benchmark::State& state) {
    std::vector<uint8_t> buffer(kBytes);
    int value = 0;
    for (auto _ : state) {
        // The byte differs from one pass to the next and wraps from 255 to 0.
        std::memset(buffer.data(), value++ & 0xFF, kBytes);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_Memset);

void BM_Memcpy(benchmark::State& state) {
    // Both buffers are filled here, before the timed loop, so their first writes are not measured.
    std::vector<uint8_t> from(kBytes, 1), to(kBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBytes);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_Memcpy);

// Arg: the blend level.
void BM_FillBox(benchmark::State& state) {
    surface::TWin s(kSide, kSide);
    const auto level = int32_t(state.range(0));
    int32_t colour = 0;
    for (auto _ : state) {
        // The first two channels always add up to 255 while the colour cycles through 0..255, so
        // successive fills differ at the same level.
        s.FillBox(0, 0, kSide, kSide, colour, 255 - colour, 7, level);
        colour = (colour + 1) & 0xFF;
        benchmark::ClobberMemory();
    }
    // Items leave out the row padding and bytes include it: 22,500 pixels against 67,800 bytes a
    // pass.
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_FillBox)->Arg(128)->Arg(64)->Arg(77);

// Args: the line's endpoints; items are its pixels (one per major coordinate).
void BM_DrawLine(benchmark::State& state) {
    surface::TWin s(kSide, kSide);
    const auto x1 = int32_t(state.range(0)), y1 = int32_t(state.range(1));
    const auto x2 = int32_t(state.range(2)), y2 = int32_t(state.range(3));
    const auto level = int32_t(state.range(4));
    for (auto _ : state) {
        s.DrawLine(x1, y1, x2, y2, 255, 0, 0, level);
        benchmark::ClobberMemory();
    }
    // The longer axis decides the count, and both ends are drawn: (0, 0) to (149, 100) has dx 149
    // and dy 100, hence 150 pixels.
    const int64_t dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 > y1 ? y2 - y1 : y1 - y2;
    state.SetItemsProcessed(int64_t(state.iterations()) * ((dx > dy ? dx : dy) + 1));
}
// The same three lines run at level 128 and at 64. Each counts 150 pixels, so the rates compare
// directly across direction and level.
BENCHMARK(BM_DrawLine)
    ->ArgNames({"x1", "y1", "x2", "y2", "level"})
    ->Args({0, 75, 149, 75, 128})  // horizontal
    ->Args({75, 0, 75, 149, 128})  // vertical
    ->Args({0, 0, 149, 100, 128})  // sloped, x major
    ->Args({0, 75, 149, 75, 64})
    ->Args({75, 0, 75, 149, 64})
    ->Args({0, 0, 149, 100, 64});

void BM_PresentMode0(benchmark::State& state) {
    // The second surface's memory DC takes the place of a window, so the figure covers a copy
    // between two surfaces of equal size. The zero arguments match those of the form's own paint.
    surface::TWin s(kSide, kSide), window(kSide, kSide);
    s.FillBox(0, 0, kSide, kSide, 10, 20, 30, 128);
    for (auto _ : state) {
        s.Present(window.MemDC, 0, 0, 0, 0, 0, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_PresentMode0);

}  // namespace
