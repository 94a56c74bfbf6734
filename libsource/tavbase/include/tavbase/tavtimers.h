// CTavTimers: measures the high-resolution counter once so that time can be read in microseconds.
// Every reading comes from the process clock (qdv::os::GetClock), which tests replace.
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
    // Time stamp (milliseconds) of the last key or button event the input devices reported.
    uint32_t m_nLastInputActivity = 0;
};

class CTavTimers {
public:
    CTavTimers();
    ~CTavTimers();
    CTavTimers(const CTavTimers&) = delete;
    CTavTimers& operator=(const CTavTimers&) = delete;

    // Milliseconds of the system tick count; wraps at 32 bits (about 49.7 days).
    uint32_t GetTickCount();
    // Microseconds of the high-resolution counter; without one, the tick count times 1000.
    uint64_t GetMicroseconds();
    // The input devices mark every key and button event with its time stamp.
    void MarkInputActivity(uint32_t a_nTime) { m_pInternal->m_nLastInputActivity = a_nTime; }
    uint32_t GetLastInputActivity() const { return m_pInternal->m_nLastInputActivity; }

    CTavTimersInternal* m_pInternal;
};
