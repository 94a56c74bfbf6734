// The speech bubbles' overlap pass, once a frame: ResolveOverlaps for 16, 64 and 256 open bubbles
// of 150 x 34 pixels scattered over a 1024 x 768 screen (a fixed seed, so runs compare), with the
// wanted positions set anew before every pass as the object code does. Counters: "us_per_frame"
// (microseconds of one pass) and "frame_share" (its part of a 16.7 ms frame).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "clientpanels/panelspeechbubble.h"

namespace {

constexpr double kFrameSeconds = 0.0167;

std::vector<CPanelSpeechBubble::Box> Scatter(int64_t a_nCount)
{
    std::mt19937 l_random(20240601u);
    std::uniform_int_distribution<int32_t> l_x(0, 1024 - 150);
    std::uniform_int_distribution<int32_t> l_y(34, 768);
    std::vector<CPanelSpeechBubble::Box> l_aBoxes;
    for (int64_t i = 0; i < a_nCount; ++i) {
        l_aBoxes.push_back({static_cast<float>(l_x(l_random)), static_cast<float>(l_y(l_random)), 150.0f, 34.0f});
    }
    return l_aBoxes;
}

void BM_ResolveOverlaps(benchmark::State& r_state)
{
    const std::vector<CPanelSpeechBubble::Box> l_aWanted = Scatter(r_state.range(0));
    std::vector<CPanelSpeechBubble::Box> l_aBoxes;
    for (auto _ : r_state) {
        l_aBoxes = l_aWanted;
        CPanelSpeechBubble::ResolveOverlaps(l_aBoxes, 0);
        benchmark::DoNotOptimize(l_aBoxes.data());
        benchmark::ClobberMemory();
    }
    // Rate counters inverted: the run's time over the value.
    r_state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(r_state.iterations()) * 1e-6,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    r_state.counters["frame_share"] =
        benchmark::Counter(static_cast<double>(r_state.iterations()) * kFrameSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_ResolveOverlaps)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
