// The magnifier's per-frame copies: the 26x26 -> 150x150 screen enlargement (zoom level 37, the
// start) and the 150x150 present, each beside a memcpy of the 150x150 picture they write.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/win32/win32.h"
#include "tests/win32/memory_dc.h"

namespace {

constexpr int32_t kSide = 150;
constexpr size_t kPictureBytes = 452 * kSide;  // 150 pixels of 3 bytes, padded to 452 per row

// A memory DC with a top-down 24-bit picture, filled with a pattern so copies move real bytes.
struct Dib : win32::testing::MemoryDC {
    Dib(int32_t w, int32_t h) : MemoryDC(w, -h) {
        const size_t bytes = size_t(row_bytes) * size_t(h);
        for (size_t i = 0; i < bytes; ++i) bits[i] = uint8_t(i * 31 + 7);
    }
};

void BM_Memcpy150(benchmark::State& state) {
    std::vector<uint8_t> from(kPictureBytes, 0x5A), to(kPictureBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kPictureBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPictureBytes));
}
BENCHMARK(BM_Memcpy150);

void BM_StretchBlt26To150(benchmark::State& state) {
    Dib src(26, 26), dst(kSide, kSide);
    for (auto _ : state) {
        StretchBlt(dst.dc, 0, 0, kSide, kSide, src.dc, 0, 0, 26, 26, SRCCOPY);
        benchmark::DoNotOptimize(dst.bits);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_StretchBlt26To150);

void BM_BitBlt150(benchmark::State& state) {
    Dib src(kSide, kSide), dst(kSide, kSide);
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, kSide, kSide, src.dc, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(dst.bits);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}
BENCHMARK(BM_BitBlt150);

}  // namespace
