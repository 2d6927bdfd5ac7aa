// BlendChannel at every level 0..128 over a spread of byte values.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "colour/colour.h"

namespace {

void BM_BlendChannelAllLevels(benchmark::State& state) {
    int64_t calls = 0;
    for (auto _ : state) {
        int32_t sum = 0;
        for (int32_t level = 0; level <= 128; ++level) {
            // The values 0, 5, ... 255 make 52 steps, each paired with its complement, such as 5
            // with 250.
            for (int32_t value = 0; value < 256; value += 5) {
                sum += colour::BlendChannel(value, 255 - value, level, 0);
            }
        }
        benchmark::DoNotOptimize(sum);
        // 129 levels times 52 values is 6708 calls a pass; change this with the loop bounds.
        calls += 129 * 52;
    }
    state.SetItemsProcessed(calls);
}
BENCHMARK(BM_BlendChannelAllLevels);

}  // namespace
