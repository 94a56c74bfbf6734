// For benchmarks that check what they measure (the two sides drew the same pictures): a run whose
// check failed still prints its whole report, then ends with exit status 1.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace qdv::bench {

inline void FailRun()
{
    static const bool s_bRegistered = [] {
        std::atexit([] {
            std::fflush(nullptr);
            std::_Exit(1);
        });
        return true;
    }();
    (void)s_bRegistered;
}

}  // namespace qdv::bench
