#include "tavbase/tavtimers.h"

#include <gtest/gtest.h>

#include "platform/os.h"

namespace {

class TimerTestClock final : public qdv::os::Clock {
public:
    TimerTestClock(bool a_bHasCounter, int64_t a_nFrequency) : m_bHasCounter(a_bHasCounter), m_nFrequency(a_nFrequency) {}
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = m_nFrequency;
        return m_bHasCounter;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = 0;
        return m_bHasCounter;
    }
    uint32_t TickCount() override { return 0; }

private:
    bool m_bHasCounter;
    int64_t m_nFrequency;
};

TEST(TavTimers, PicksTheIntegerOrTheRealConversionFromTheCounterFrequency)
{
    struct Case {
        bool hasCounter;
        int64_t frequency;
        int32_t expectHasCounter;
        int32_t expectFloat;
        uint64_t expectTicks;
        double expectRealTicks;
    };
    const Case l_aCases[] = {
        {true, 3579545, 1, 1, 0, 3.579545},           // the old PC timer: 3 ticks per microsecond
        {true, 2000000000, 1, 0, 2000, 0.0},          // a 2 GHz time-stamp counter
        {true, 200000000, 1, 0, 200, 0.0},            // the first integer rate
        {true, 199999999, 1, 1, 0, 199.999999},       // just below it
        {true, 1000000000, 1, 0, 1000, 0.0},          // the Linux monotonic clock in nanoseconds
        {true, 1000, 1, 1, 0, 0.001},                 // slower than one tick per microsecond
        {false, 2000000000, 0, 0, 0, 0.0},            // no counter
        {true, 0, 0, 0, 0, 0.0},                      // a broken counter counts as none
    };
    for (const Case& l_case : l_aCases) {
        TimerTestClock l_clock(l_case.hasCounter, l_case.frequency);
        qdv::os::SetClock(&l_clock);
        CTavTimers l_timers;
        qdv::os::SetClock(nullptr);

        const CTavTimersInternal& l_internal = *l_timers.m_pInternal;
        EXPECT_EQ(l_internal.m_bHasCounter, l_case.expectHasCounter) << l_case.frequency;
        EXPECT_EQ(l_internal.m_bUseFloatingPoint, l_case.expectFloat) << l_case.frequency;
        EXPECT_EQ(l_internal.m_nTicksPerMicrosecond, l_case.expectTicks) << l_case.frequency;
        EXPECT_DOUBLE_EQ(l_internal.m_fTicksPerMicrosecond, l_case.expectRealTicks) << l_case.frequency;
        if (l_case.expectHasCounter) {
            EXPECT_EQ(l_internal.m_nFrequency, l_case.frequency);
        }
    }
}

}  // namespace
