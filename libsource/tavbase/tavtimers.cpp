#include "tavbase/tavtimers.h"

#include <cstdint>

#include "platform/os.h"

CTavTimersInternal::CTavTimersInternal()
    : m_bHasCounter(0), m_bUseFloatingPoint(0), m_nFrequency(0), m_nTicksPerMicrosecond(0),
      m_fTicksPerMicrosecond(0.0)
{
    int64_t l_nFrequency = 0;
    // A frequency of 0 or below would only lead to divisions by zero later; such a counter is
    // treated as absent, so the time falls back to the tick count.
    if (!qdv::os::GetClock().CounterFrequency(l_nFrequency) || l_nFrequency <= 0) {
        return;
    }
    m_bHasCounter = 1;
    m_nFrequency = l_nFrequency;

    // Slow counters (a few ticks per microsecond) lose too much in an integer division, so
    // they are converted with a real factor instead.
    uint64_t l_nTicks = static_cast<uint64_t>(l_nFrequency) / 1000000u;
    if (l_nTicks >= 200) {
        m_nTicksPerMicrosecond = l_nTicks;
        m_bUseFloatingPoint = 0;
    } else {
        m_bUseFloatingPoint = 1;
        m_fTicksPerMicrosecond = static_cast<double>(l_nFrequency) * 0.000001;
    }
}

CTavTimers::CTavTimers() : m_pInternal(new CTavTimersInternal()) {}

CTavTimers::~CTavTimers()
{
    delete m_pInternal;
}

uint32_t CTavTimers::GetTickCount()
{
    return qdv::os::GetClock().TickCount();
}

uint64_t CTavTimers::GetMicroseconds()
{
    qdv::os::Clock& l_clock = qdv::os::GetClock();
    const CTavTimersInternal& l_timers = *m_pInternal;
    int64_t l_nCounter = 0;
    // A counter that cannot be read now is treated like no counter at all.
    if (!l_timers.m_bHasCounter || !l_clock.Counter(l_nCounter)) {
        return static_cast<uint64_t>(l_clock.TickCount()) * 1000u;
    }
    if (l_timers.m_bUseFloatingPoint) {
        // The counter is read as unsigned on both paths; a quotient beyond 64 bits (only a broken
        // counter gives one) saturates instead of being converted out of range.
        const double l_fMicroseconds =
            static_cast<double>(static_cast<uint64_t>(l_nCounter)) / l_timers.m_fTicksPerMicrosecond;
        return l_fMicroseconds < 18446744073709551616.0 ? static_cast<uint64_t>(l_fMicroseconds) : UINT64_MAX;
    }
    return static_cast<uint64_t>(l_nCounter) / l_timers.m_nTicksPerMicrosecond;
}
