// The run of a benchmark program's benchmarks: a filter that matches none of them is a mistake
// (a misspelt name would otherwise pass as an empty, successful run), so such a run ends with
// exit status 1 after Google Benchmark has said that nothing matched.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>

#include "failrun.h"

namespace qdv::bench {

inline size_t RunMatchedBenchmarks()
{
    const size_t l_nRun = benchmark::RunSpecifiedBenchmarks();
    if (l_nRun == 0) {
        std::fprintf(stderr, "no benchmark was run: the filter \"%s\" matches none\n",
                     benchmark::GetBenchmarkFilter().c_str());
        FailRun();
    }
    return l_nRun;
}

}  // namespace qdv::bench
