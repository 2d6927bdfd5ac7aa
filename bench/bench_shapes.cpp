// DrawShape on the application's 150 x 150 surface: the border call of every frame, a solid
// ellipse, a hatched pie, wide pens on an ellipse and a pie (argument: the pen's width, up to one
// far wider than the surface) and the 73-band gradient, beside the FillBox clear of the same surface
// that every frame also makes. Items are the surface's pixels, so the rates compare directly.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "surface/twin.h"

namespace {

using namespace surface;

constexpr int32_t kSide = 150;
constexpr int64_t kPixels = int64_t(kSide) * kSide;

template <class Call>
void run(benchmark::State& state, Call call) {
    TWin s(kSide, kSide);
    for (auto _ : state) {
        call(s);
        benchmark::DoNotOptimize(s.Bits[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
}

void BM_FillBoxClear(benchmark::State& state) {
    run(state, [](TWin& s) { s.FillBox(0, 0, 150, 150, 0, 0, 0, 128); });
}
BENCHMARK(BM_FillBoxClear);

void BM_DrawShapeBorder(benchmark::State& state) {
    run(state, [](TWin& s) {
        s.DrawShape(0, 0, 149, 149, 5, 5, 5, 5, ShapeRoundRect, FillHollow, 1, 128, 128, 128, 0, 0,
                    0);
    });
}
BENCHMARK(BM_DrawShapeBorder);

void BM_DrawShapeSolidEllipse(benchmark::State& state) {
    run(state, [](TWin& s) {
        s.DrawShape(0, 0, 150, 150, 0, 0, 0, 0, ShapeEllipse, FillSolid, 1, 255, 0, 0, 0, 255, 0);
    });
}
BENCHMARK(BM_DrawShapeSolidEllipse);

void BM_DrawShapeHatchedPie(benchmark::State& state) {
    run(state, [](TWin& s) {
        s.DrawShape(0, 0, 150, 150, 150, 40, 20, 0, ShapePie, FillCrossOpaque, 1, 255, 0, 0, 0, 0,
                    255);
    });
}
BENCHMARK(BM_DrawShapeHatchedPie);

void BM_DrawShapeWideEllipse(benchmark::State& state) {
    const int32_t w = int32_t(state.range(0));
    run(state, [w](TWin& s) {
        s.DrawShape(10, 20, 140, 130, 0, 0, 0, 0, ShapeEllipse, FillHollow, w, 0, 0, 255, 0, 0, 0);
    });
}
BENCHMARK(BM_DrawShapeWideEllipse)->Arg(3)->Arg(40)->Arg(100000);

void BM_DrawShapeWidePie(benchmark::State& state) {
    const int32_t w = int32_t(state.range(0));
    run(state, [w](TWin& s) {
        s.DrawShape(10, 20, 140, 130, 150, 40, 20, 0, ShapePie, FillHollow, w, 0, 0, 255, 0, 0, 0);
    });
}
BENCHMARK(BM_DrawShapeWidePie)->Arg(3)->Arg(40)->Arg(100000);

void BM_DrawShapeBands73(benchmark::State& state) {
    run(state, [](TWin& s) {
        s.DrawShape(0, 0, 149, 149, 0, 0, 0, 0, ShapeRectangle, FillBands, 1, 255, 255, 255, 0, 0,
                    0);
    });
}
BENCHMARK(BM_DrawShapeBands73);

}  // namespace
