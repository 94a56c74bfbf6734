// The speech bubbles' overlap pass, once a frame: ResolveOverlaps for 16, 64 and 256 open bubbles
// of 150 x 34 pixels scattered over a 1024 x 768 screen (a fixed seed, so runs compare), with the
// wanted positions set anew before every pass as the object code does. Counters: "us_per_frame"
// (microseconds of one pass) and "frame_share_pct" (its percentage of a 16.7 ms frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "clientpanels/panelspeechbubble.h"

namespace {

constexpr double kFrameMicroseconds = 16700.0;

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
    const auto l_start = std::chrono::steady_clock::now();
    for (auto _ : r_state) {
        l_aBoxes = l_aWanted;
        CPanelSpeechBubble::ResolveOverlaps(l_aBoxes, 0);
        benchmark::DoNotOptimize(l_aBoxes.data());
        benchmark::ClobberMemory();
    }
    const double l_fMicroseconds =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - l_start).count();
    const double l_fPerFrame = r_state.iterations() > 0 ? l_fMicroseconds / static_cast<double>(r_state.iterations()) : 0.0;
    r_state.counters["us_per_frame"] = l_fPerFrame;
    r_state.counters["frame_share_pct"] = l_fPerFrame / kFrameMicroseconds * 100.0;
}

}  // namespace

BENCHMARK(BM_ResolveOverlaps)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
