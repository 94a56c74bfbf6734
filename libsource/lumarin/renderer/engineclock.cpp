/*
 * Measures the time between calls of UpdateEngineClock and hands it out in seconds through
 * GetFrameTime, which gives 0.1 before the first update.
 */
#include "lumarin/engineclock.h"

#include <cstdint>

#include "platform/os.h"

namespace {

struct EngineClockState {
    float m_fFrameTime = 0.1f;
    uint32_t m_nLastTime = 0;
    bool m_bStarted = false;
};

EngineClockState g_engineClock;

}  // namespace

void UpdateEngineClock()
{
    qdv::os::Clock& r_clock = qdv::os::GetClock();
    if (!g_engineClock.m_bStarted) {
        g_engineClock.m_nLastTime = r_clock.TickCount();
        g_engineClock.m_bStarted = true;
    }
    const uint32_t l_nNow = r_clock.TickCount();
    // Unsigned difference: the 32-bit tick count wraps after 49.7 days.
    const uint32_t l_nElapsed = l_nNow - g_engineClock.m_nLastTime;
    // A difference of zero ticks becomes 0.002, so the frame time stays above zero; 16 ticks give
    // 0.016.
    g_engineClock.m_fFrameTime = l_nElapsed == 0 ? 0.002f : static_cast<float>(l_nElapsed * 0.001);
    g_engineClock.m_nLastTime = l_nNow;
}

float GetFrameTime() { return g_engineClock.m_fFrameTime; }

void ResetEngineClock() { g_engineClock = EngineClockState{}; }
