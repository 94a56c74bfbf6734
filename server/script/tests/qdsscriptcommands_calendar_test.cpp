/*
 * Drives the script commands that set and read the game calendar by number and compares the result
 * with the timers behind them. Each test puts the world timer at a known moment, pushes integer
 * arguments on the VM stack, runs a command and then reads either the timers or the popped result.
 * Commands 11 and 12 set date and time and have to move the world timer and both pause timers
 * together, so the fixture hangs two extra timers on the app first. Commands 13 to 19 just read
 * the world timer.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "gamerules/qdworldtimer.h"
#include "scriptcommandsfixture.h"

namespace qdv::test {
namespace {

class CalendarTest : public ScriptCommandsTest {
protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        CServerTavAppInternal* l_pInternal = m_app.GetInternal();
        l_pInternal->m_pFirstPauseTimer = new CQDWorldTimer;
        l_pInternal->m_pSecondPauseTimer = new CQDWorldTimer;
    }
    CQDWorldTimer& Timer() { return *m_app.GetWorldTimer(); }
    // Returns day and time of day as one pair, so that a single comparison of two timers covers
    // both parts.
    std::pair<uint32_t, uint32_t> Now(const CQDWorldTimer& a_timer)
    {
        uint32_t l_nDay = 0;
        uint32_t l_nTime = 0;
        a_timer.GetWorldTime(&l_nDay, &l_nTime);
        return {l_nDay, l_nTime};
    }
    int32_t RunInts(int32_t a_nCommand, std::initializer_list<int32_t> a_values)
    {
        // The first argument goes on top.
        for (auto l_it = std::rbegin(a_values); l_it != std::rend(a_values); ++l_it) {
            // For {1340, 3, 1} the pushes are 1, 3, 1340, which leaves the year on top.
            m_vm.PushInteger(*l_it);
        }
        return Run(a_nCommand, static_cast<int32_t>(a_values.size()));
    }
    int32_t PoppedInteger()
    {
        int32_t l_nValue = -1;
        // EXPECT instead of ASSERT, because a fatal assertion can't be used in a function that
        // returns a value; -1 then marks a failed pop.
        EXPECT_TRUE(m_vm.PopInteger(l_nValue));
        return l_nValue;
    }
};

TEST_F(CalendarTest, SetCalendarCarriesOverflowAndNeverRunsBackwards)
{
    struct Case {
        const char* m_pName;
        int32_t m_nYear, m_nMonth, m_nDay;
        uint32_t m_nWantYear, m_nWantMonth, m_nWantDay;
    };
    // Months have 28 days and years 12 months: day 56 is 28 + 28, month 24 is 12 + 12. Refused
    // dates leave the starting date of 1340, month 1, day 10.
    const Case l_cases[] = {
        {"day 56 carries into month 2 day 28", 1340, 1, 56, 1340, 2, 28},
        {"month 24 is month 12 of the next year", 1340, 24, 1, 1341, 12, 1},
        {"an earlier date changes nothing", 1339, 5, 5, 1340, 1, 10},
        {"year 32001 is refused", 32001, 1, 1, 1340, 1, 10},
        {"month 12 of year 32000 carried past the limit is refused", 32000, 13, 1, 1340, 1, 10},
        {"a negative year is refused", -1, 1, 1, 1340, 1, 10},
        {"month 0 is refused", 1341, 0, 1, 1340, 1, 10},
        {"a negative day is refused", 1341, 1, -1, 1340, 1, 10},
        {"year 32000 is applied", 32000, 1, 1, 32000, 1, 1},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        // Set again for each case, since an applied case moves the clock forward and would make
        // later dates count as earlier ones.
        Timer().SetWorldTime(1340, 1, 10, 3, 0, 0, 0, 0);
        const uint32_t l_nTime = Now(Timer()).second;
        ASSERT_EQ(RunInts(11, {l_case.m_nYear, l_case.m_nMonth, l_case.m_nDay}), 0);
        EXPECT_EQ(Timer().GetCalendarYear(), l_case.m_nWantYear);
        EXPECT_EQ(Timer().GetCalendarMonth(), l_case.m_nWantMonth);
        EXPECT_EQ(Timer().GetCalendarDay(), l_case.m_nWantDay);
        // The time of day has to survive the command whether the date was applied or refused.
        EXPECT_EQ(Now(Timer()).second, l_nTime);
    }
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(CalendarTest, SettingTheDateOrTimeMovesAllThreeTimers)
{
    Timer().SetWorldTime(1340, 1, 10, 3, 0, 0, 0, 0);
    ASSERT_EQ(RunInts(11, {1340, 3, 1}), 0);
    // This test sets just the world timer, so equality means the command brought the pause timers
    // to the same moment.
    EXPECT_EQ(Now(*m_app.GetFirstPauseTimer()), Now(Timer()));
    EXPECT_EQ(Now(*m_app.GetSecondPauseTimer()), Now(Timer()));

    ASSERT_EQ(RunInts(12, {5, 2, 3, 4}), 0);
    EXPECT_EQ(Timer().GetTimeHour(), 5u);
    EXPECT_EQ(Timer().GetTimeSecond(), 3u);
    EXPECT_EQ(Timer().GetTimeMillisecond(), 4u);
    EXPECT_EQ(Now(*m_app.GetFirstPauseTimer()), Now(Timer()));
    EXPECT_EQ(Now(*m_app.GetSecondPauseTimer()), Now(Timer()));
    EXPECT_EQ(m_traces.back(), "SetTime 05:02:03.004");
}

TEST_F(CalendarTest, ANewDateKeepsEachTimersPause)
{
    Timer().SetWorldTime(1340, 1, 10, 3, 0, 0, 0, 0);
    m_app.GetFirstPauseTimer()->SetWorldTime(1340, 1, 10, 3, 0, 0, 0, 0);
    m_app.GetSecondPauseTimer()->PauseWorldTime();
    ASSERT_EQ(RunInts(11, {1340, 3, 1}), 0);
    // One timer paused and one running: a command that forced either state on both would fail one
    // of these two checks.
    EXPECT_EQ(m_app.GetSecondPauseTimer()->IsPaused(), 1);
    EXPECT_EQ(m_app.GetFirstPauseTimer()->IsPaused(), 0);
    EXPECT_EQ(m_app.GetFirstPauseTimer()->GetCalendarMonth(), 3u);
}

TEST_F(CalendarTest, GettersReadTheWorldTimer)
{
    Timer().SetMinutesPerHour(2);
    // 5 minutes, 7 seconds and 8 ms into day 12 of month 3 of 1341.
    Timer().SetWorldTimeByDay(Timer().ConvertCalendarToDay(1341, 3, 12), 5 * 60000 + 7 * 1000 + 8, 0);
    // With 2 minutes to the hour an hour lasts 120000 ms. The 307008 ms set above are 2 hours
    // (240000) with 67008 left, which is 1 minute, 7 seconds and 8 ms.
    const std::pair<int32_t, int32_t> l_expected[] = {{13, 1341}, {14, 3}, {15, 12}, {16, 2},
                                                      {17, 1},    {18, 7}, {19, 8}};
    for (const auto& [l_nCommand, l_nValue] : l_expected) {
        ASSERT_EQ(Run(l_nCommand, 0), 0) << l_nCommand;
        EXPECT_EQ(PoppedInteger(), l_nValue) << l_nCommand;
    }
}

}  // namespace
}  // namespace qdv::test
