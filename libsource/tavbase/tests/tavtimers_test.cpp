/*
 * Checks CTavTimers against fake clocks installed through qdv::os::SetClock, so no result depends
 * on real time. The first test builds timers and looks into m_pInternal to see which conversion
 * they chose; the others change a clock between readings and compare the returned values. The
 * timers pick their conversion while being constructed, so the clock and its frequency must be in
 * place beforehand. SetClock receives a plain pointer, so each test takes its clock out again
 * before that object dies.
 */
#include "tavbase/tavtimers.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/os.h"

namespace {

// Counter and TickCount give zeros because the test using this clock examines only the setup,
// never a reading.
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

// A rate of 200000000 gives the integer 200, while 199999999 gives the real 199.999999; the field
// of the conversion not chosen stays zero. A frequency of 0 is treated as having no counter, which
// also avoids dividing by a zero rate.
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
        // The setup values are already stored in the timers, so the clock can go now; l_clock ends
        // with this loop pass.
        qdv::os::SetClock(nullptr);

        const CTavTimersInternal& l_internal = *l_timers.m_pInternal;
        EXPECT_EQ(l_internal.m_bHasCounter, l_case.expectHasCounter) << l_case.frequency;
        EXPECT_EQ(l_internal.m_bUseFloatingPoint, l_case.expectFloat) << l_case.frequency;
        EXPECT_EQ(l_internal.m_nTicksPerMicrosecond, l_case.expectTicks) << l_case.frequency;
        EXPECT_DOUBLE_EQ(l_internal.m_fTicksPerMicrosecond, l_case.expectRealTicks) << l_case.frequency;
        // Without a usable counter the stored frequency is left unchecked.
        if (l_case.expectHasCounter) {
            EXPECT_EQ(l_internal.m_nFrequency, l_case.frequency);
        }
    }
}

// A clock whose readings the test sets.
class SteppedClock final : public qdv::os::Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = m_nFrequency;
        return m_bHasCounter;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = m_nCounter;
        // The two flags are separate so that a counter can exist at setup and still fail at a
        // later reading.
        return m_bHasCounter && m_bCounterReadable;
    }
    uint32_t TickCount() override { return m_nTick; }

    bool m_bHasCounter = true;
    bool m_bCounterReadable = true;
    int64_t m_nFrequency = 1000000000;
    int64_t m_nCounter = 0;
    uint32_t m_nTick = 0;
};

class TavTimersReadings : public testing::Test {
protected:
    // Runs before the fixture's m_clock is destroyed, so the installed pointer never outlives it.
    void TearDown() override { qdv::os::SetClock(nullptr); }

    // Timers set up under the clock as it is now; the clock stays installed for the readings.
    std::unique_ptr<CTavTimers> MakeTimers()
    {
        qdv::os::SetClock(&m_clock);
        return std::make_unique<CTavTimers>();
    }

    SteppedClock m_clock;
};

TEST_F(TavTimersReadings, TickCountIsTheClocksAndWrapsAt32Bits)
{
    // Without a counter, microseconds are the tick count times 1000, computed in 64 bits.
    m_clock.m_bHasCounter = false;
    auto l_pTimers = MakeTimers();
    m_clock.m_nTick = 0xFFFFFFFFu;
    EXPECT_EQ(l_pTimers->GetTickCount(), 0xFFFFFFFFu);
    EXPECT_EQ(l_pTimers->GetMicroseconds(), 4294967295000ull);  // no 32-bit overflow in the product
    m_clock.m_nTick = 5;
    EXPECT_EQ(l_pTimers->GetTickCount(), 5u);
    // After the tick count wraps, the microseconds drop back as well, from 4294967295000 to 5000.
    EXPECT_EQ(l_pTimers->GetMicroseconds(), 5000u);
}

TEST_F(TavTimersReadings, MicrosecondsDivideTheCounterByItsRate)
{
    struct Case {
        int64_t frequency;
        int64_t counter;
        uint64_t expected;
    };
    // Results are cut off, not rounded: 5 ticks at 2 per microsecond give 2. A counter of -1 is
    // read as 18446744073709551615 and divided by 1000. At 0.001 ticks per microsecond INT64_MAX
    // would give about 9.2e21, above the 64-bit limit, so UINT64_MAX is expected; converting such
    // a real number directly would be undefined.
    const Case l_aCases[] = {
        {2000000000, 2000LL * 123456789 + 1999, 123456789},         // integer rate, remainder dropped
        {1000000000, -1, 18446744073709551ull},                      // read as unsigned
        {3579545, 35795450, 10000000},                               // real rate
        {3579545, 3579545LL * 7 + 3, 7000000},                       // truncated
        {2000000, 5, 2},
        {1000, 5000, 5000000},                                       // slower than a tick per microsecond
        {1000, INT64_MAX, UINT64_MAX},                               // beyond 64 bits: saturates
    };
    for (const Case& l_case : l_aCases) {
        // The frequency must be set before MakeTimers, while the counter is read only by
        // GetMicroseconds and can follow.
        m_clock.m_nFrequency = l_case.frequency;
        auto l_pTimers = MakeTimers();
        m_clock.m_nCounter = l_case.counter;
        EXPECT_EQ(l_pTimers->GetMicroseconds(), l_case.expected) << l_case.frequency << " " << l_case.counter;
    }
}

TEST_F(TavTimersReadings, WithoutACounterOrAReadingTheTickCountStandsIn)
{
    m_clock.m_nTick = 1234;
    m_clock.m_nCounter = 2000000000;
    m_clock.m_bHasCounter = false;
    EXPECT_EQ(MakeTimers()->GetMicroseconds(), 1234000u);

    m_clock.m_bHasCounter = true;
    auto l_pTimers = MakeTimers();
    // The default rate of 1000000000 means 1000 ticks per microsecond, so 2000000000 becomes
    // 2000000.
    EXPECT_EQ(l_pTimers->GetMicroseconds(), 2000000u);
    // The same timers now fall back to 1234 ticks times 1000, so the choice is made at each
    // reading and not just at setup.
    m_clock.m_bCounterReadable = false;
    EXPECT_EQ(l_pTimers->GetMicroseconds(), 1234000u);
}

}  // namespace
