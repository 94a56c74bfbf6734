// CTavTimers: measures the high-resolution counter once so that time can be read in microseconds.
#pragma once

#include <cstdint>

class CTavTimersInternal {
public:
    CTavTimersInternal();

    int32_t m_bHasCounter;
    // 1 when the counter runs at fewer than 200 ticks per microsecond.
    int32_t m_bUseFloatingPoint;
    int64_t m_nFrequency;
    uint64_t m_nTicksPerMicrosecond;
    double m_fTicksPerMicrosecond;
};

class CTavTimers {
public:
    CTavTimers();
    ~CTavTimers();
    CTavTimers(const CTavTimers&) = delete;
    CTavTimers& operator=(const CTavTimers&) = delete;

    CTavTimersInternal* m_pInternal;
};
