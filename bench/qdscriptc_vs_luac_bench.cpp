// The script compiler as a whole process against luac5.4 on sources of the same line count.
//
//   BM_QdscriptcProcess     qdscriptc started on a generated script of about 20,000, 80,000 or 160,000 lines (byte code
//                           and debug file written); counter "lines_per_second"
//   BM_LuacProcess          luac5.4 started on a generated Lua source of the same line count;
//                           counter "lines_per_second"
//   BM_QdscriptcOverLuac    both, in turn, several rounds per iteration, at about 1,000, 20,000, 80,000
//                           and 160,000 lines (the argument); counters "ours_lps", "luac_lps" and
//                           "ratio" = our lines per second / luac's (goal: 1.0 or more), whose
//                           fall from the small source to the large one shows a cost that grows
//                           faster than the source
//
// Whole-process wall time: start-up, reading the sources and writing the output are counted for
// both. The two sources have the same shape (functions with a loop, a branch, string building and a
// multi-way choice), generated line for line. With QDV_BENCH_SOURCES=<folder> the sources are
// written there, one folder per line count, and kept, so the same pair can be timed from outside, for example:
//
//   farm-bench --vs 'luac5.4 -o <folder>/luac.out <folder>/large.lua' --
//       qdscriptc -s <folder>/benchdecl.nss -o <folder> <folder>/large.nss
#include <benchmark/benchmark.h>

#include "compilersources.h"

namespace {

using namespace qdv::bench;

constexpr int kRoundsPerIteration = 3;

void TimeOne(benchmark::State& state, const std::vector<std::string>& a_command, int32_t a_nLines)
{
    double l_fSeconds = 0.0;
    for (auto _ : state) {
        const double l_fRun = RunProcess(a_command);
        if (l_fRun < 0.0) {
            state.SkipWithError(("cannot run " + a_command[0]).c_str());
            return;
        }
        state.SetIterationTime(l_fRun);
        l_fSeconds += l_fRun;
    }
    state.counters["lines"] = a_nLines;
    if (l_fSeconds > 0.0) {
        state.counters["lines_per_second"] = static_cast<double>(a_nLines) * static_cast<double>(state.iterations()) / l_fSeconds;
    }
}

void BM_QdscriptcProcess(benchmark::State& state)
{
    Sources& l_sources = GetSources(static_cast<int32_t>(state.range(0)));
    if (!l_sources.m_bReady) {
        state.SkipWithError("cannot write the sources");
        return;
    }
    TimeOne(state, OurCommand(l_sources), l_sources.m_nScriptLines);
}
BENCHMARK(BM_QdscriptcProcess)->Arg(20000)->Arg(80000)->Arg(160000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LuacProcess(benchmark::State& state)
{
    Sources& l_sources = GetSources(static_cast<int32_t>(state.range(0)));
    if (!l_sources.m_bReady) {
        state.SkipWithError("cannot write the sources");
        return;
    }
    TimeOne(state, LuacCommand(l_sources), l_sources.m_nLuaLines);
}
BENCHMARK(BM_LuacProcess)->Arg(20000)->Arg(80000)->Arg(160000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Alternating keeps the ratio fair when the machine's speed drifts; each round's pair is one sample.
void BM_QdscriptcOverLuac(benchmark::State& state)
{
    Sources& l_sources = GetSources(static_cast<int32_t>(state.range(0)));
    if (!l_sources.m_bReady) {
        state.SkipWithError("cannot write the sources");
        return;
    }
    const std::vector<std::string> l_ours = OurCommand(l_sources);
    const std::vector<std::string> l_luac = LuacCommand(l_sources);
    double l_fOurs = 0.0;
    double l_fLuac = 0.0;
    for (auto _ : state) {
        double l_fIteration = 0.0;
        for (int i = 0; i < kRoundsPerIteration; ++i) {
            const double l_fOurRun = RunProcess(l_ours);
            const double l_fLuacRun = RunProcess(l_luac);
            if (l_fOurRun < 0.0 || l_fLuacRun < 0.0) {
                state.SkipWithError("a compiler failed");
                return;
            }
            l_fOurs += l_fOurRun;
            l_fLuac += l_fLuacRun;
            l_fIteration += l_fOurRun + l_fLuacRun;
        }
        state.SetIterationTime(l_fIteration);
    }
    if (l_fOurs > 0.0 && l_fLuac > 0.0) {
        const double l_fOurLps = l_sources.m_nScriptLines / l_fOurs;
        const double l_fLuacLps = l_sources.m_nLuaLines / l_fLuac;
        state.counters["ours_lps"] = l_fOurLps * static_cast<double>(state.iterations() * kRoundsPerIteration);
        state.counters["luac_lps"] = l_fLuacLps * static_cast<double>(state.iterations() * kRoundsPerIteration);
        state.counters["ratio"] = l_fOurLps / l_fLuacLps;
    }
}
BENCHMARK(BM_QdscriptcOverLuac)->Arg(1000)->Arg(20000)->Arg(80000)->Arg(160000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
