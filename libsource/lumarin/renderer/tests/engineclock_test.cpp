/*
 * Checks that the engine's frame time is the millisecond tick difference between successive
 * updates, on a clock the tests move by hand in microseconds. The fixture resets the engine clock
 * around each test, because its state outlives the test.
 */
#include "lumarin/engineclock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/os.h"
#include "testsupport/stillclock.h"

namespace {

class EngineClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEngineClock();
        qdv::os::SetClock(&m_clock);
    }
    void TearDown() override
    {
        qdv::os::SetClock(nullptr);
        ResetEngineClock();
    }

    qdv::test::StillClock m_clock;
};

TEST_F(EngineClockTest, FrameTimeIsTheTimeBetweenTheLastTwoCalls)
{
    EXPECT_EQ(GetFrameTime(), 0.1f);

    struct Step {
        const char* m_pName;
        int64_t m_nAdvanceMicroseconds;
        float m_fFrameTime;
    };
    const Step l_steps[] = {
        {"first call reads the timer twice", 0, 0.002f},
        {"within one millisecond", 400, 0.002f},
        {"one frame", 16000, 0.016f},
        {"a five-second pause", 5000000, 5.0f},
        {"same millisecond again", 0, 0.002f},
    };
    for (const Step& l_step : l_steps) {
        SCOPED_TRACE(l_step.m_pName);
        m_clock.m_nValue += l_step.m_nAdvanceMicroseconds;
        UpdateEngineClock();
        EXPECT_EQ(GetFrameTime(), l_step.m_fFrameTime);
    }
}

TEST_F(EngineClockTest, TheTickCountWrapGivesTheShortStepBetween)
{
    // In milliseconds the clock stands at 2^32 - 10 and then at 2^32 + 20, which a 32-bit count
    // shows as 20. The unsigned difference is still 30, hence 0.03 s.
    m_clock.m_nValue = (int64_t{1} << 32) * 1000 - 10000;
    UpdateEngineClock();
    m_clock.m_nValue += 30000;
    UpdateEngineClock();
    EXPECT_EQ(GetFrameTime(), 0.03f);
}

}  // namespace
