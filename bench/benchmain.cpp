// The main of the benchmark programs that need no start-up of their own.
#include <benchmark/benchmark.h>

#include "benchrun.h"

int main(int a_nArgs, char** a_ppArgs)
{
    benchmark::Initialize(&a_nArgs, a_ppArgs);
    if (benchmark::ReportUnrecognizedArguments(a_nArgs, a_ppArgs)) {
        return 1;
    }
    qdv::bench::RunMatchedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
