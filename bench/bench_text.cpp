// Text: the overlay's readout, a wrapped paragraph, rotated strings, the largest glyphs, and the
// surface's clear of the same 150 by 150 picture for comparison (the readout must cost less than
// the clear).
#include <benchmark/benchmark.h>

#include <string>

#include "surface/twin.h"

namespace {

using surface::TWin;

void BM_ClearSurface(benchmark::State& state) {
    TWin w(150, 150);
    for (auto _ : state) {
        w.FillBox(0, 0, 149, 149, 0, 0, 0, 128);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClearSurface);

void BM_Readout(benchmark::State& state) {
    TWin w(150, 150);
    const std::string readout = "r255 g128 b64";
    for (auto _ : state) {
        w.WriteText(readout, 4, 1, 30, 130, -1, -1, -1, -1, 0, 64, 0, 0, 0, 0, -1, -1, -1, 0, 0,
                    0.0f, 0, "");
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Readout);

void BM_WrappedParagraph(benchmark::State& state) {
    TWin w(150, 150);
    SetBkMode(w.MemDC, TRANSPARENT);
    std::string paragraph =
        "The quick brown fox jumps over the lazy dog, then it runs around the field twice and "
        "sits down in the shade of the old oak tree to rest until the evening comes.";
    for (auto _ : state) {
        RECT r{5, 5, 145, 145};
        benchmark::DoNotOptimize(DrawTextA(w.MemDC, paragraph.data(), int32_t(paragraph.size()),
                                           &r, DT_NOPREFIX | DT_WORDBREAK));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WrappedParagraph);

void BM_RotatedString(benchmark::State& state) {
    TWin w(150, 150);
    SetBkMode(w.MemDC, TRANSPARENT);
    DeleteObject(SelectObject(w.MemDC, CreateFontA(-12, 0, 450, 450, 0, 0, 0, 0, DEFAULT_CHARSET,
                                                   0, 0, CLEARTYPE_NATURAL_QUALITY, 0,
                                                   "Lucida Console")));
    for (auto _ : state) {
        ExtTextOutA(w.MemDC, 30, 110, 0, nullptr, "Lucida 45", 9, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RotatedString);

// As WriteText makes it: a new rotated font made, selected and deleted on every call.
void BM_RotatedStringNewFontEachCall(benchmark::State& state) {
    TWin w(150, 150);
    for (auto _ : state) {
        w.WriteText("Lucida 45", 0, 0, 30, 110, -1, -1, -1, -1, 255, 255, 255, 0, 0, 0, -1, 0, 0,
                    0, -12, 45.0f, 0, "Lucida Console");
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RotatedStringNewFontEachCall);

// The largest font over a string of distinct glyphs: only the parts that fall on the 150 by 150
// target are rendered, so this costs about as much as a few ordinary strings (argument: quality).
void BM_HugeGlyphs(benchmark::State& state) {
    TWin w(150, 150);
    SetBkMode(w.MemDC, TRANSPARENT);
    DeleteObject(SelectObject(w.MemDC, CreateFontA(-1024, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0,
                                                   0, DWORD(state.range(0)), 0, "Arial")));
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789@&%$";
    for (auto _ : state) {
        ExtTextOutA(w.MemDC, -300, -200, 0, nullptr, text.data(), UINT(text.size()), nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HugeGlyphs)->Arg(DEFAULT_QUALITY)->Arg(ANTIALIASED_QUALITY)->Arg(CLEARTYPE_QUALITY);

}  // namespace
