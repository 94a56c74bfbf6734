/*
 * Keeps a world calendar by adding a day offset and a time offset to a running microsecond clock.
 * Update moves the clock, from the timers or by a fixed step, and GetWorldTime turns it into a day
 * number and the milliseconds within that day, from which the calendar and time getters work.
 * Setting a time leaves the clock alone: SetOffsets stores the distance between the wanted time
 * and the clock as of the last Update. A pause freezes the reported pair while the clock runs on.
 */
#include "gamerules/qdworldtimer.h"

#include <cmath>

#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"

namespace world_timer {

// Has to stay kDaysPerMonth * kMonthsPerYear (28 * 12), since ConvertCalendarToDay adds up years
// and months that are split off separately elsewhere.
constexpr uint32_t kDaysPerYear = 336;
constexpr uint32_t kDaysPerMonth = 28;
constexpr uint32_t kMonthsPerYear = 12;
// A minute keeps its full 60 seconds; the game day is shortened by giving each hour fewer minutes.
constexpr uint32_t kMillisecondsPerMinute = 60000;
constexpr uint32_t kStartTimeHours = 1380000;  // times minutes per hour: 23 game hours
constexpr uint32_t kStartTimeRest = 3596000;   // 59 minutes and 56 seconds
// Repeated subtraction is what the game counts by; far beyond any real duration it would take
// too long (and once the value is too large for a float to change, forever), so such values are
// divided instead.
constexpr float kSubtractionLimit = 1000000.0f;

uint64_t ClockMicroseconds()
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr) {
        return g_pTavBase->m_pTimers->GetMicroseconds();
    }
    CTavTimers l_timers;
    return l_timers.GetMicroseconds();
}

// Day 11010047 (32768 * 336 - 1) is the last one that keeps its own year, 32767.
uint32_t YearOf(uint32_t a_nDay)
{
    const uint32_t l_nYear = a_nDay / kDaysPerYear;
    return l_nYear >= 32768 ? CQDWorldTimer::kDefaultYear : l_nYear;
}

}  // namespace world_timer

CQDWorldTimer::CQDWorldTimer()
    : m_bFixedStep(0),
      m_nFixedRate(0),
      m_nCurrentTime(0),
      m_nPreviousTime(0),
      m_bPaused(0),
      m_nPausedDay(0),
      m_nPausedTime(0),
      m_nDayOffset(0),
      m_nTimeOffset(0),
      m_nMinutesPerHour(0),
      m_nMillisecondsPerDay(0),
      m_nSecondsPerDay(0)
{
    // The day length comes first because SetOffsets divides by it, and the clock must be read
    // before offsets are taken from it. With 5 minutes per hour the start time is 5 * 1380000 +
    // 3596000 = 10496000 ms, longer than the 7200000 ms of a day, so GetWorldTime reports
    // kStartDay + 1 at 3296000 ms.
    SetMinutesPerHour(5);
    m_nCurrentTime = world_timer::ClockMicroseconds();
    m_nPreviousTime = m_nCurrentTime;
    SetOffsets(kStartDay, world_timer::kStartTimeHours * m_nMinutesPerHour + world_timer::kStartTimeRest);
}

// 0 becomes 1 because the value and the day length made from it are used as divisors. The largest
// value, 255, gives 367200000 ms per day, which fits 32 bits. The offsets are not recomputed, so
// keeping the same date across a change of length takes a new call that sets the time.
void CQDWorldTimer::SetMinutesPerHour(uint8_t a_nMinutesPerHour)
{
    m_nMinutesPerHour = a_nMinutesPerHour == 0 ? 1 : a_nMinutesPerHour;
    m_nMillisecondsPerDay = m_nMinutesPerHour * 1440000u;
    m_nSecondsPerDay = m_nMinutesPerHour * 1440u;
}

// In fixed mode a rate of 30 adds 33333 microseconds per call, with the fraction dropped. The
// clock moves during a pause too.
void CQDWorldTimer::Update()
{
    m_nPreviousTime = m_nCurrentTime;
    if (!m_bFixedStep) {
        m_nCurrentTime = world_timer::ClockMicroseconds();
    } else if (m_nFixedRate > 0) {
        // A rate of 0 or below has no step; the clock then stands still instead of dividing by it.
        m_nCurrentTime += 1000000u / static_cast<uint32_t>(m_nFixedRate);
    }
}

void CQDWorldTimer::SetFixedTimeStep(int32_t a_bFixedStep, int32_t a_nRate)
{
    m_bFixedStep = a_bFixedStep;
    m_nFixedRate = a_nRate;
    // The clock restarts at 0 in either mode while the offsets stay as they were, so a wanted
    // world time has to be set after this call, not before it.
    m_nCurrentTime = 0;
    m_nPreviousTime = 0;
}

// Example with 7200000 ms per day: at clock 10000000 ms (day 1, rest 2800000), setting day 100,
// time 1000000 stores the offsets 99 and -1800000. The subtraction wraps in 32 bits and
// GetWorldTime's addition wraps back, so negative offsets need no special case.
void CQDWorldTimer::SetOffsets(uint32_t a_nDay, uint32_t a_nTime)
{
    const uint64_t l_nNow = m_nCurrentTime / 1000u;
    m_nDayOffset = static_cast<int32_t>(a_nDay - static_cast<uint32_t>(l_nNow / m_nMillisecondsPerDay));
    m_nTimeOffset = static_cast<int32_t>(a_nTime - static_cast<uint32_t>(l_nNow % m_nMillisecondsPerDay));
}

void CQDWorldTimer::PauseWorldTime()
{
    if (!m_bPaused) {
        // Has to run before m_bPaused is set; afterwards GetWorldTime would only return the old
        // frozen pair. A second pause keeps the first one's time.
        GetWorldTime(&m_nPausedDay, &m_nPausedTime);
        m_bPaused = 1;
    }
}

void CQDWorldTimer::UnPauseWorldTime()
{
    if (m_bPaused) {
        // Rebasing on the present clock makes the world go on from the frozen moment, without the
        // time that passed meanwhile. It also replaces any offsets set during the pause.
        SetOffsets(m_nPausedDay, m_nPausedTime);
        m_bPaused = 0;
    }
}

void CQDWorldTimer::GetWorldTime(uint32_t* r_pDay, uint32_t* r_pTime) const
{
    uint32_t l_nDay = m_nPausedDay;
    uint32_t l_nTime = m_nPausedTime;
    if (!m_bPaused) {
        const uint64_t l_nNow = m_nCurrentTime / 1000u;
        l_nDay = static_cast<uint32_t>(l_nNow / m_nMillisecondsPerDay) + static_cast<uint32_t>(m_nDayOffset);
        l_nTime = static_cast<uint32_t>(l_nNow % m_nMillisecondsPerDay) + static_cast<uint32_t>(m_nTimeOffset);
        // A time that went below zero wrapped to the top of the 32-bit range.
        while (l_nTime > 0xFFFFFFFFu - m_nMillisecondsPerDay) {
            --l_nDay;
            l_nTime += m_nMillisecondsPerDay;
        }
        // The rest of the clock's day plus the offset can pass the end of a day, as can a time
        // that was set beyond one day; the surplus moves into the day number.
        while (l_nTime >= m_nMillisecondsPerDay) {
            ++l_nDay;
            l_nTime -= m_nMillisecondsPerDay;
        }
    }
    if (r_pDay != nullptr) {
        *r_pDay = l_nDay;
    }
    if (r_pTime != nullptr) {
        *r_pTime = l_nTime;
    }
}

uint32_t CQDWorldTimer::GetCalendarYear() const
{
    uint32_t l_nDay = 0;
    GetWorldTime(&l_nDay, nullptr);
    return world_timer::YearOf(l_nDay);
}

// Day 400 is month 3: 400 / 28 = 14 whole months, 14 % 12 = 2, and months count from 1.
// GetCalendarDay gives 400 % 28 + 1 = 9, in year 1.
uint32_t CQDWorldTimer::GetCalendarMonth() const
{
    uint32_t l_nDay = 0;
    GetWorldTime(&l_nDay, nullptr);
    return l_nDay / world_timer::kDaysPerMonth % world_timer::kMonthsPerYear + 1;
}

uint32_t CQDWorldTimer::GetCalendarDay() const
{
    uint32_t l_nDay = 0;
    GetWorldTime(&l_nDay, nullptr);
    return l_nDay % world_timer::kDaysPerMonth + 1;
}

// With 5 minutes per hour, 3296000 ms is 54 whole minutes, so hour 10 and, in GetTimeMinute,
// minute 4. Minutes thus run from 0 to m_nMinutesPerHour - 1, not to 59.
uint32_t CQDWorldTimer::GetTimeHour() const
{
    uint32_t l_nTime = 0;
    GetWorldTime(nullptr, &l_nTime);
    return l_nTime / world_timer::kMillisecondsPerMinute / m_nMinutesPerHour;
}

uint32_t CQDWorldTimer::GetTimeMinute() const
{
    uint32_t l_nTime = 0;
    GetWorldTime(nullptr, &l_nTime);
    return l_nTime / world_timer::kMillisecondsPerMinute % m_nMinutesPerHour;
}

uint32_t CQDWorldTimer::GetTimeSecond() const
{
    uint32_t l_nTime = 0;
    GetWorldTime(nullptr, &l_nTime);
    return l_nTime / 1000u % 60u;
}

uint32_t CQDWorldTimer::GetTimeMillisecond() const
{
    uint32_t l_nTime = 0;
    GetWorldTime(nullptr, &l_nTime);
    return l_nTime % 1000u;
}

// Out-of-range parts are replaced, not refused: hour by 23, minute by 59, second by 56;
// milliseconds are added as given. Minutes above the hour's length carry over: with 5 per hour,
// 1:07 is read back as 2:02.
void CQDWorldTimer::SetWorldTime(uint32_t a_nYear, uint32_t a_nMonth, uint32_t a_nDay, uint32_t a_nHour,
                                 uint32_t a_nMinute, uint32_t a_nSecond, uint32_t a_nMillisecond, int32_t a_bUpdate)
{
    // Only the value 1 updates. Without it the offsets are relative to the clock of the last
    // Update.
    if (a_bUpdate == 1) {
        Update();
    }
    uint32_t l_nTime = a_nHour <= 23 ? a_nHour * m_nMinutesPerHour * world_timer::kMillisecondsPerMinute
                                     : m_nMinutesPerHour * world_timer::kStartTimeHours;
    l_nTime += a_nMinute <= 59 ? a_nMinute * world_timer::kMillisecondsPerMinute : 3540000u;
    l_nTime += a_nSecond <= 59 ? a_nSecond * 1000u : 56000u;
    l_nTime += a_nMillisecond;
    SetOffsets(ConvertCalendarToDay(a_nYear, a_nMonth, a_nDay), l_nTime);
}

void CQDWorldTimer::SetWorldTimeByDay(uint32_t a_nDay, uint32_t a_nTime, int32_t a_bUpdate)
{
    if (a_bUpdate == 1) {
        Update();
    }
    SetOffsets(a_nDay, a_nTime);
}

// Moves forward to the next moment with this time of day; any negative argument leaves the time
// unchanged. Parts carry at 60 and 24: 23 h, 59 min, 59 s and 1000 ms become one whole day and
// time 0.
void CQDWorldTimer::AdvanceToTimeOfDay(int32_t a_nHours, int32_t a_nMinutes, int32_t a_nSeconds,
                                       int32_t a_nMilliseconds)
{
    if (a_nHours < 0 || a_nMinutes < 0 || a_nSeconds < 0 || a_nMilliseconds < 0) {
        return;
    }
    // 64-bit, so that carrying large arguments cannot overflow.
    const int64_t l_nSecondsIn = int64_t{a_nSeconds} + a_nMilliseconds / 1000;
    const int64_t l_nMinutesIn = int64_t{a_nMinutes} + l_nSecondsIn / 60;
    const int64_t l_nHoursIn = int64_t{a_nHours} + l_nMinutesIn / 60;
    const int64_t l_nWholeDays = l_nHoursIn / 24;
    const uint32_t l_nNewTime =
        static_cast<uint32_t>(l_nHoursIn % 24) * m_nMinutesPerHour * world_timer::kMillisecondsPerMinute +
        static_cast<uint32_t>(l_nMinutesIn % 60) * world_timer::kMillisecondsPerMinute +
        static_cast<uint32_t>(l_nSecondsIn % 60) * 1000u + static_cast<uint32_t>(a_nMilliseconds % 1000);

    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    GetWorldTime(&l_nDay, &l_nTime);
    int64_t l_nDaysToAdd = l_nWholeDays;
    // An earlier time today means tomorrow; an equal one adds no day. A new time longer than a day
    // is left out, because GetWorldTime carries it into the next day by itself.
    if (l_nDaysToAdd == 0 && l_nTime < m_nMillisecondsPerDay && l_nNewTime < m_nMillisecondsPerDay &&
        l_nNewTime < l_nTime) {
        l_nDaysToAdd = 1;
    }
    const int64_t l_nNewDay = int64_t{l_nDay} + l_nDaysToAdd;
    if (l_nDaysToAdd > 0) {
        if (l_nNewDay / world_timer::kDaysPerYear > kYearLimit) {
            return;
        }
        SetOffsets(static_cast<uint32_t>(l_nNewDay), l_nNewTime);
        return;
    }
    // On the same day a year past the limit does not stop the change: the round trip through the
    // calendar puts in the default year and keeps month and day.
    if (l_nDay / world_timer::kDaysPerYear > kYearLimit) {
        uint32_t l_nYear = 0;
        uint32_t l_nMonth = 0;
        uint32_t l_nDayOfMonth = 0;
        ConvertDayToCalendar(l_nDay, &l_nYear, &l_nMonth, &l_nDayOfMonth);
        l_nDay = ConvertCalendarToDay(l_nYear, l_nMonth, l_nDayOfMonth);
    }
    SetOffsets(l_nDay, l_nNewTime);
}

// Gives only the part of the elapsed time below one day, and 0 for a moment still to come. From
// day 10, 6000000 to day 12, 1000000 it is -5000000 + 7200000 = 2200000 ms.
uint32_t CQDWorldTimer::GetTimeOfDaySince(uint32_t a_nDay, uint32_t a_nTime) const
{
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    GetWorldTime(&l_nDay, &l_nTime);
    if (CompareWorldTimes(a_nDay, a_nTime, l_nDay, l_nTime) == 1) {
        return 0;
    }
    int64_t l_nSince = int64_t{l_nTime} - int64_t{a_nTime};
    if (l_nSince < 0) {
        l_nSince += m_nMillisecondsPerDay;
    }
    return static_cast<uint32_t>(l_nSince);
}

// Year 2, month 3, day 4 gives 672 + 56 + 3 = 731. A bad year becomes the default year, a bad
// month the sixth, a bad day the first.
uint32_t CQDWorldTimer::ConvertCalendarToDay(uint32_t a_nYear, uint32_t a_nMonth, uint32_t a_nDay) const
{
    uint32_t l_nDay = a_nYear > kYearLimit ? kDefaultYear * world_timer::kDaysPerYear
                                           : a_nYear * world_timer::kDaysPerYear;
    l_nDay += (a_nMonth >= 1 && a_nMonth <= 12) ? (a_nMonth - 1) * world_timer::kDaysPerMonth
                                                : 5 * world_timer::kDaysPerMonth;
    if (a_nDay >= 1 && a_nDay <= 28) {
        l_nDay += a_nDay - 1;
    }
    return l_nDay;
}

void CQDWorldTimer::ConvertDayToCalendar(uint32_t a_nDayNumber, uint32_t* r_pYear, uint32_t* r_pMonth,
                                         uint32_t* r_pDay) const
{
    if (r_pYear != nullptr) {
        *r_pYear = a_nDayNumber / world_timer::kDaysPerYear > 32767 ? kDefaultYear
                                                                    : a_nDayNumber / world_timer::kDaysPerYear;
    }
    if (r_pMonth != nullptr) {
        *r_pMonth = a_nDayNumber / world_timer::kDaysPerMonth % world_timer::kMonthsPerYear + 1;
    }
    if (r_pDay != nullptr) {
        *r_pDay = a_nDayNumber % world_timer::kDaysPerMonth + 1;
    }
}

// The time is not reduced to one day first, so a longer one gives hours of 24 and more.
void CQDWorldTimer::ConvertTimeOfDay(uint32_t a_nTime, uint32_t* r_pHour, uint32_t* r_pMinute, uint32_t* r_pSecond,
                                     uint32_t* r_pMillisecond) const
{
    if (r_pHour != nullptr) {
        *r_pHour = a_nTime / world_timer::kMillisecondsPerMinute / m_nMinutesPerHour;
    }
    if (r_pMinute != nullptr) {
        *r_pMinute = a_nTime / world_timer::kMillisecondsPerMinute % m_nMinutesPerHour;
    }
    if (r_pSecond != nullptr) {
        *r_pSecond = a_nTime / 1000u % 60u;
    }
    if (r_pMillisecond != nullptr) {
        *r_pMillisecond = a_nTime % 1000u;
    }
}

int32_t CQDWorldTimer::AddWorldTimes(uint32_t a_nDay1, uint32_t a_nTime1, uint32_t a_nDay2, uint32_t a_nTime2,
                                     uint32_t* r_pDay, uint32_t* r_pTime) const
{
    if (a_nTime1 >= m_nMillisecondsPerDay || a_nTime2 >= m_nMillisecondsPerDay) {
        return -2;
    }
    uint32_t l_nDay = a_nDay1 + a_nDay2;
    uint32_t l_nTime = a_nTime1 + a_nTime2;
    // Both times are below one day, so their sum is below two and one carry is enough.
    if (l_nTime >= m_nMillisecondsPerDay) {
        ++l_nDay;
        l_nTime -= m_nMillisecondsPerDay;
    }
    if (r_pDay != nullptr) {
        *r_pDay = l_nDay;
    }
    if (r_pTime != nullptr) {
        *r_pTime = l_nTime;
    }
    return 0;
}

int32_t CQDWorldTimer::GetTimeDifference(uint32_t a_nDay1, uint32_t a_nTime1, uint32_t a_nDay2, uint32_t a_nTime2,
                                         uint32_t* r_pDay, uint32_t* r_pTime) const
{
    if (CompareWorldTimes(a_nDay1, a_nTime1, a_nDay2, a_nTime2) == -1) {
        return -2;
    }
    uint32_t l_nDay = a_nDay1 - a_nDay2;
    uint32_t l_nTime = 0;
    if (a_nTime2 > a_nTime1) {
        // Borrows a day: day 5, 1000000 minus day 3, 6000000 is 1 day and 2200000 ms.
        --l_nDay;
        l_nTime = a_nTime1 + m_nMillisecondsPerDay - a_nTime2;
    } else {
        l_nTime = a_nTime1 - a_nTime2;
    }
    if (r_pDay != nullptr) {
        *r_pDay = l_nDay;
    }
    if (r_pTime != nullptr) {
        *r_pTime = l_nTime;
    }
    return 0;
}

// Gives 1 when the first moment is later, -1 when it is earlier and 0 when they are equal. -2
// means a time of a day or more, so callers compare with the exact value, not the sign.
int32_t CQDWorldTimer::CompareWorldTimes(uint32_t a_nDay1, uint32_t a_nTime1, uint32_t a_nDay2,
                                         uint32_t a_nTime2) const
{
    if (a_nTime1 >= m_nMillisecondsPerDay || a_nTime2 >= m_nMillisecondsPerDay) {
        return -2;
    }
    if (a_nDay1 != a_nDay2) {
        return a_nDay1 > a_nDay2 ? 1 : -1;
    }
    if (a_nTime1 != a_nTime2) {
        return a_nTime1 > a_nTime2 ? 1 : -1;
    }
    return 0;
}

uint32_t CQDWorldTimer::ConvertSecondsToDays(float a_fSeconds) const
{
    const float l_fDay = static_cast<float>(m_nSecondsPerDay);
    if (!(a_fSeconds >= l_fDay)) {
        return 0;  // negative, less than a day, or not a number
    }
    if (a_fSeconds / l_fDay > world_timer::kSubtractionLimit) {
        const double l_fDays = std::floor(static_cast<double>(a_fSeconds) / l_fDay);
        // Capped before the cast, as converting a double beyond the 32-bit range is undefined;
        // infinity ends here too.
        return l_fDays >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(l_fDays);
    }
    uint32_t l_nDays = 0;
    while (a_fSeconds >= l_fDay) {
        a_fSeconds -= l_fDay;
        ++l_nDays;
    }
    return l_nDays;
}

uint32_t CQDWorldTimer::ConvertSecondsToTimeOfDay(float a_fSeconds) const
{
    const float l_fDay = static_cast<float>(m_nSecondsPerDay);
    // The negated test also catches NaN. Infinity has no remainder: fmod would give NaN, which
    // must not reach the integer cast.
    if (!(a_fSeconds >= 0.0f) || std::isinf(a_fSeconds)) {
        return 0;
    }
    if (a_fSeconds / l_fDay > world_timer::kSubtractionLimit) {
        a_fSeconds = static_cast<float>(std::fmod(static_cast<double>(a_fSeconds), static_cast<double>(l_fDay)));
    }
    while (a_fSeconds >= l_fDay) {
        a_fSeconds -= l_fDay;
    }
    return static_cast<uint32_t>(a_fSeconds * 1000.0f);
}

// Day 400 at 3296000 ms, with 5 minutes per hour, shows day 09, month 03, year 0001 and [10:04].
void CQDWorldTimer::GetWorldTimeString(CTavString& r_sText, uint32_t a_nDay, uint32_t a_nTime,
                                       const CTavString& a_sDayWord, const CTavString& a_sMonthWord) const
{
    uint32_t l_nHour = 0;
    uint32_t l_nMinute = 0;
    ConvertTimeOfDay(a_nTime, &l_nHour, &l_nMinute, nullptr, nullptr);
    r_sText.Format("%s %02d, %s %02d, %04d  [%02d:%02d]", a_sDayWord.CStr(),
                   static_cast<int>(a_nDay % world_timer::kDaysPerMonth + 1), a_sMonthWord.CStr(),
                   static_cast<int>(a_nDay / world_timer::kDaysPerMonth % world_timer::kMonthsPerYear + 1),
                   static_cast<int>(world_timer::YearOf(a_nDay)), static_cast<int>(l_nHour),
                   static_cast<int>(l_nMinute));
}
