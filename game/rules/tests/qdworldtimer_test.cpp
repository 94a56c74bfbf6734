/*
 * Checks the game clock, which turns real microseconds into a day number and a time of day in
 * milliseconds. A hand-moved clock stands in for the system clock, so elapsed time is exact, and
 * the timer sees a change once Update has run. The expected numbers rest on a calendar of 12
 * months with 28 days, 336 days a year, and on a game hour of five real minutes unless a test sets
 * another length. That makes an hour 300,000 ms and a day 7,200,000 ms.
 */
#include "gamerules/qdworldtimer.h"

#include <gtest/gtest.h>

#include "platform/os.h"

namespace qdworldtimer_test {

// A clock that stands still until the test moves it, in whole microseconds.
class StepClock final : public qdv::os::Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        // One tick is a nanosecond, which matches the factor of 1000 in Counter. The two must
        // change together, or the timer would measure a wrong span.
        r_nFrequency = 1000000000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = static_cast<int64_t>(m_nMicroseconds) * 1000;
        return true;
    }
    uint32_t TickCount() override { return static_cast<uint32_t>(m_nMicroseconds / 1000); }

    // Starts away from zero, so a timer that took the raw counter for elapsed time would miss the
    // start time that the first test expects.
    uint64_t m_nMicroseconds = 123456789;
};

// Installs the test clock before a test body creates its timers, and takes it out again
// afterwards, since the clock is a member that dies with the test object.
class WorldTimerTest : public ::testing::Test {
protected:
    void SetUp() override { qdv::os::SetClock(&m_clock); }
    void TearDown() override { qdv::os::SetClock(nullptr); }

    // Moves the clock on and lets the timer see it.
    void Advance(CQDWorldTimer& r_timer, uint64_t a_nMicroseconds)
    {
        // The clock has to move before Update, because Update takes the new reading; the step then
        // shows up in GetMicrosecondsSinceUpdate.
        m_clock.m_nMicroseconds += a_nMicroseconds;
        r_timer.Update();
    }

    static std::pair<uint32_t, uint32_t> Now(const CQDWorldTimer& a_timer)
    {
        uint32_t l_nDay = 0;
        uint32_t l_nTime = 0;
        a_timer.GetWorldTime(&l_nDay, &l_nTime);
        return {l_nDay, l_nTime};
    }

    StepClock m_clock;
};

TEST_F(WorldTimerTest, ANewTimerStartsOnTheSecondOfTheSixthMonthOf1340AndFollowsTheClock)
{
    CQDWorldTimer l_timer;
    // Day 450381 is 1340 * 336 + 5 * 28 + 1, as months and days count from 1 but the day number
    // from 0. The time is 10 * 300,000 + 4 * 60,000 + 56,000 = 3,296,000 ms.
    EXPECT_EQ(Now(l_timer), std::make_pair(450381u, 3296000u));
    EXPECT_EQ(l_timer.GetCalendarYear(), 1340u);
    EXPECT_EQ(l_timer.GetCalendarMonth(), 6u);
    EXPECT_EQ(l_timer.GetCalendarDay(), 2u);
    EXPECT_EQ(l_timer.GetTimeHour(), 10u);
    EXPECT_EQ(l_timer.GetTimeMinute(), 4u);
    EXPECT_EQ(l_timer.GetTimeSecond(), 56u);
    EXPECT_EQ(l_timer.GetTimeMillisecond(), 0u);

    // Five real minutes are a game hour; fourteen more hours run into the next day.
    Advance(l_timer, 300000000);
    EXPECT_EQ(l_timer.GetTimeHour(), 11u);
    EXPECT_EQ(l_timer.GetMicrosecondsSinceUpdate(), 300000000u);
    Advance(l_timer, 13ull * 300000000);
    EXPECT_EQ(l_timer.GetCalendarDay(), 3u);
    EXPECT_EQ(l_timer.GetTimeHour(), 0u);
}

TEST_F(WorldTimerTest, CalendarConversionsFollowTheTwentyEightDayMonths)
{
    CQDWorldTimer l_timer;
    struct ToDay {
        uint32_t m_nYear, m_nMonth, m_nDay, m_nExpected;
    };
    // Parts out of range are replaced one by one: the year by 1340, the month by 6 and the day by
    // 1. So month 13 and day 29 of year 0 give 5 * 28 + 0 = 140, while 12 and 28 are still valid
    // and give 11 * 28 + 27 = 335.
    const ToDay l_toDay[] = {{1340, 6, 1, 450380}, {1340, 0, 0, 450380}, {40000, 1, 1, 450240},
                             {0, 13, 29, 140},     {0, 12, 28, 335},     {32000, 1, 1, 10752000}};
    for (const ToDay& l_case : l_toDay) {
        EXPECT_EQ(l_timer.ConvertCalendarToDay(l_case.m_nYear, l_case.m_nMonth, l_case.m_nDay), l_case.m_nExpected)
            << l_case.m_nYear << "/" << l_case.m_nMonth << "/" << l_case.m_nDay;
    }
    struct ToCalendar {
        uint32_t m_nDay, m_nYear, m_nMonth, m_nDayOfMonth;
    };
    // Going back, a day in year 32768 also gets the year 1340, but its month and day are kept.
    const ToCalendar l_toCalendar[] = {
        {335, 0, 12, 28}, {336, 1, 1, 1}, {450381, 1340, 6, 2}, {32768 * 336, 1340, 1, 1}};
    for (const ToCalendar& l_case : l_toCalendar) {
        uint32_t l_nYear = 0, l_nMonth = 0, l_nDay = 0;
        l_timer.ConvertDayToCalendar(l_case.m_nDay, &l_nYear, &l_nMonth, &l_nDay);
        EXPECT_EQ(l_nYear, l_case.m_nYear) << l_case.m_nDay;
        EXPECT_EQ(l_nMonth, l_case.m_nMonth) << l_case.m_nDay;
        EXPECT_EQ(l_nDay, l_case.m_nDayOfMonth) << l_case.m_nDay;
    }
}

TEST_F(WorldTimerTest, TheHourLengthDecidesTheDayLengthAndHowATimeSplits)
{
    CQDWorldTimer l_timer;
    struct Split {
        uint8_t m_nMinutesPerHour;
        uint32_t m_nTime, m_nHour, m_nMinute, m_nSecond, m_nMillisecond, m_nDayLength;
    };
    // The hour is not wrapped at 24: with two minutes an hour, 3,296,123 / 120,000 gives hour 27,
    // and the 56,123 ms left over give 56 seconds and 123 ms. The day length is 24 hours of the
    // chosen length.
    const Split l_cases[] = {
        {5, 3296000, 10, 4, 56, 0, 7200000},
        {2, 3296123, 27, 0, 56, 123, 2880000},
        {0, 59999, 0, 0, 59, 999, 1440000},  // 0 is taken as one minute an hour
    };
    for (const Split& l_case : l_cases) {
        l_timer.SetMinutesPerHour(l_case.m_nMinutesPerHour);
        uint32_t l_nHour = 0, l_nMinute = 0, l_nSecond = 0, l_nMillisecond = 0;
        l_timer.ConvertTimeOfDay(l_case.m_nTime, &l_nHour, &l_nMinute, &l_nSecond, &l_nMillisecond);
        EXPECT_EQ(l_nHour, l_case.m_nHour);
        EXPECT_EQ(l_nMinute, l_case.m_nMinute);
        EXPECT_EQ(l_nSecond, l_case.m_nSecond);
        EXPECT_EQ(l_nMillisecond, l_case.m_nMillisecond);
        EXPECT_EQ(l_timer.GetMillisecondsPerDay(), l_case.m_nDayLength);
        EXPECT_EQ(l_timer.GetSecondsPerDay(), l_case.m_nDayLength / 1000);
    }
}

TEST_F(WorldTimerTest, SettingTheTimeReplacesValuesOutOfRange)
{
    CQDWorldTimer l_timer;
    // Hour 30, minute 70 and second 75 become 23 hours, 3,540,000 and 56,000 ms.
    l_timer.SetWorldTime(1341, 2, 3, 30, 70, 75, 7, 0);
    const uint32_t l_nDay = 1341 * 336 + 28 + 2;
    // The sum is 10,496,007 ms, more than one day of 7,200,000, so the timer must carry: the next
    // day at 3,296,007 ms. Only the hours scale with the hour length (23 * 300,000); minutes stay
    // at 60,000 ms.
    const uint32_t l_nTime = 5 * 1380000 + 3540000 + 56000 + 7;
    EXPECT_EQ(Now(l_timer), std::make_pair(l_nDay + 1, l_nTime - 7200000));

    l_timer.SetWorldTimeByDay(1000, 5000, 1);
    EXPECT_EQ(Now(l_timer), std::make_pair(1000u, 5000u));
    Advance(l_timer, 2000000);
    EXPECT_EQ(Now(l_timer), std::make_pair(1000u, 7000u));
}

TEST_F(WorldTimerTest, AdvancingToATimeOfDayNeverRunsBackwards)
{
    CQDWorldTimer l_timer;
    struct Case {
        int32_t m_nHours, m_nMinutes, m_nSeconds, m_nMilliseconds;
        uint32_t m_nDay, m_nTime;
    };
    const uint32_t l_nHour = 300000;
    const Case l_cases[] = {
        {9, 0, 0, 0, 450382, 9 * l_nHour},   // earlier than 10:04:56: the next day
        {10, 4, 56, 0, 450381, 3296000},      // the same time: stays on the day
        {12, 0, 0, 0, 450381, 12 * l_nHour},  // later today
        {30, 0, 0, 0, 450382, 6 * l_nHour},   // whole days carried
        // Minutes carry into hours, but a game minute is 60,000 ms whatever the hour length, so
        // 01:59 lies past 10:04:56 here.
        {0, 119, 0, 1500, 450381, 1 * l_nHour + 59 * 60000 + 1500},
        {-1, 0, 0, 0, 450381, 3296000},  // negative: nothing changes
    };
    for (const Case& l_case : l_cases) {
        // Each case starts again from the same moment, as AdvanceToTimeOfDay moves the timer
        // itself.
        l_timer.SetWorldTimeByDay(450381, 3296000, 0);
        l_timer.AdvanceToTimeOfDay(l_case.m_nHours, l_case.m_nMinutes, l_case.m_nSeconds, l_case.m_nMilliseconds);
        EXPECT_EQ(Now(l_timer), std::make_pair(l_case.m_nDay, l_case.m_nTime))
            << l_case.m_nHours << ":" << l_case.m_nMinutes;
    }

    // From the last day of the year one day on is the first day of the next.
    l_timer.SetWorldTime(1340, 12, 28, 12, 0, 0, 0, 0);
    // 6 o'clock is earlier than the 12 o'clock just set, so the day must go up by one, from day
    // 335 of the year to day 0 of the next.
    l_timer.AdvanceToTimeOfDay(6, 0, 0, 0);
    EXPECT_EQ(l_timer.GetCalendarYear(), 1341u);
    EXPECT_EQ(l_timer.GetCalendarMonth(), 1u);
    EXPECT_EQ(l_timer.GetCalendarDay(), 1u);

    // Beyond the year 32000 a new day is refused.
    l_timer.SetWorldTimeByDay(32000 * 336 + 335, 5 * l_nHour, 0);
    // Hour 1 lies before hour 5 and would need a new day; the refusal leaves both the day and the
    // time as they were.
    l_timer.AdvanceToTimeOfDay(1, 0, 0, 0);
    EXPECT_EQ(Now(l_timer), std::make_pair(32000u * 336 + 335, 5 * l_nHour));
}

TEST_F(WorldTimerTest, PairArithmeticCarriesBorrowsAndRefusesBadTimes)
{
    CQDWorldTimer l_timer;
    uint32_t l_nDay = 0, l_nTime = 0;
    // 5,000,000 + 3,000,000 is 8,000,000, which leaves 800,000 after one day is carried: 1 + 2 + 1
    // = 4 days.
    EXPECT_EQ(l_timer.AddWorldTimes(1, 5000000, 2, 3000000, &l_nDay, &l_nTime), 0);
    EXPECT_EQ(std::make_pair(l_nDay, l_nTime), std::make_pair(4u, 800000u));
    // A time of day must be below the day length, so 7,200,000 itself is already refused with -2.
    EXPECT_EQ(l_timer.AddWorldTimes(1, 7200000, 2, 0, &l_nDay, &l_nTime), -2);

    // 1000 - 5000 is negative, so one of the two days is borrowed: 7,200,000 - 4000 = 7,196,000. A
    // first moment earlier than the second answers -2.
    EXPECT_EQ(l_timer.GetTimeDifference(10, 1000, 8, 5000, &l_nDay, &l_nTime), 0);
    EXPECT_EQ(std::make_pair(l_nDay, l_nTime), std::make_pair(1u, 7196000u));
    EXPECT_EQ(l_timer.GetTimeDifference(8, 5000, 10, 1000, &l_nDay, &l_nTime), -2);

    EXPECT_EQ(l_timer.CompareWorldTimes(10, 0, 9, 7000000), 1);
    EXPECT_EQ(l_timer.CompareWorldTimes(9, 7000000, 10, 0), -1);
    EXPECT_EQ(l_timer.CompareWorldTimes(9, 5, 9, 5), 0);
    // A bad time answers -2, which is negative like the -1 for "earlier", so callers have to
    // compare with the exact value and not just the sign.
    EXPECT_EQ(l_timer.CompareWorldTimes(10, 0, 9, 7200000), -2);

    EXPECT_EQ(l_timer.ConvertSecondsToDays(3 * 7200.0f + 5.0f), 3u);
    EXPECT_EQ(l_timer.ConvertSecondsToDays(-1.0f), 0u);
    EXPECT_EQ(l_timer.ConvertSecondsToDays(1.0e30f), 0xFFFFFFFFu);
    EXPECT_EQ(l_timer.ConvertSecondsToTimeOfDay(7201.5f), 1500u);
    EXPECT_EQ(l_timer.ConvertSecondsToTimeOfDay(-3.0f), 0u);
    // Only the range is checked, because a float of this size is far too coarse to hold a
    // meaningful remainder of a day.
    EXPECT_LT(l_timer.ConvertSecondsToTimeOfDay(1.0e30f), 7200000u);
}

TEST_F(WorldTimerTest, TimeOfDaySinceIgnoresTheDaysAndIsZeroForTheFuture)
{
    CQDWorldTimer l_timer;
    l_timer.SetWorldTimeByDay(100, 1000, 0);
    // The moment asked about is on the day before but later in its day, so the result wraps: 1000
    // - 3000 + 7,200,000 = 7,198,000.
    EXPECT_EQ(l_timer.GetTimeOfDaySince(99, 3000), 7198000u);
    EXPECT_EQ(l_timer.GetTimeOfDaySince(100, 400), 600u);
    EXPECT_EQ(l_timer.GetTimeOfDaySince(100, 1001), 0u);
    EXPECT_EQ(l_timer.GetTimeOfDaySince(101, 0), 0u);
}

TEST_F(WorldTimerTest, FixedStepsAndPausesDecideWhatTheClockShows)
{
    CQDWorldTimer l_timer;
    // Twenty steps a second make each Update worth 1,000,000 / 20 = 50,000 microseconds, however
    // far the real clock moved.
    l_timer.SetFixedTimeStep(1, 20);
    EXPECT_EQ(l_timer.GetCurrentMicroseconds(), 0u);
    for (int i = 1; i <= 3; ++i) {
        Advance(l_timer, 999999999);
        EXPECT_EQ(l_timer.GetCurrentMicroseconds(), 50000u * i);
        EXPECT_EQ(l_timer.GetMicrosecondsSinceUpdate(), 50000u);
    }
    // A rate of 0 gives no step length, and the timer then shows 0 even after an update.
    l_timer.SetFixedTimeStep(1, 0);
    Advance(l_timer, 1000);
    EXPECT_EQ(l_timer.GetCurrentMicroseconds(), 0u);

    l_timer.SetFixedTimeStep(0, 0);
    // Lets the timer take a reading of the real clock again before the world time is set against
    // it.
    Advance(l_timer, 0);
    l_timer.SetWorldTimeByDay(500, 1000, 0);
    l_timer.PauseWorldTime();
    Advance(l_timer, 60000000);
    // The 60 seconds that pass during the pause are not counted, and ending the pause must not add
    // them afterwards either; only the two seconds after it show up.
    EXPECT_EQ(Now(l_timer), std::make_pair(500u, 1000u));
    l_timer.UnPauseWorldTime();
    EXPECT_EQ(Now(l_timer), std::make_pair(500u, 1000u));
    Advance(l_timer, 2000000);
    EXPECT_EQ(Now(l_timer), std::make_pair(500u, 3000u));
}

TEST_F(WorldTimerTest, TheDateTextNamesDayMonthYearAndTime)
{
    CQDWorldTimer l_timer;
    CTavString l_sText;
    l_timer.GetWorldTimeString(l_sText, 450381, 3296000, "Day", "Month");
    // Day and month are padded to two digits, and the time shows just hours and minutes, split by
    // the timer's own hour length.
    EXPECT_EQ(l_sText, "Day 02, Month 06, 1340  [10:04]");
    l_timer.GetWorldTimeString(l_sText, 32768u * 336 + 27, 0, "D", "M");
    EXPECT_EQ(l_sText, "D 28, M 01, 1340  [00:00]");
}

TEST_F(WorldTimerTest, AssignmentCopiesTheClockAndTheOffsets)
{
    CQDWorldTimer l_timer;
    l_timer.SetMinutesPerHour(3);
    l_timer.SetWorldTimeByDay(77, 1234, 0);
    CQDWorldTimer l_copy;
    // The copy is made first and assigned afterwards, so the assignment operator is tested and
    // must replace the start date and hour length that the copy already had.
    l_copy = l_timer;
    EXPECT_EQ(Now(l_copy), std::make_pair(77u, 1234u));
    EXPECT_EQ(l_copy.GetMinutesPerHour(), 3);
}

}  // namespace qdworldtimer_test
