// CQDWorldTimer: the game clock. Game time is a pair (day number, milliseconds into the day) read
// off the base library's microsecond clock through two offsets, so reading never changes state
// and setting the time only moves the offsets.
//
//   now_ms       = current time (microseconds, taken at the last Update) / 1000
//   day number   = now_ms / ms per day + day offset
//   time of day  = now_ms % ms per day + time offset, normalised into 0 .. ms per day - 1
//
// Calendar: 28-day months, 12 months, 336-day years (year = day / 336, month = day / 28 % 12 + 1,
// day of month = day % 28 + 1). A game hour lasts "minutes per hour" real minutes (5 unless the
// module says otherwise), so a day lasts minutes per hour x 1,440,000 ms; a game minute is 60,000
// ms whatever the hour length, and the minutes of an hour run from 0 to minutes per hour - 1.
//
// The owner calls Update once per frame. Main thread only.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CQDWorldTimer {
public:
    static constexpr uint32_t kStartDay = 450380;  // year 1340, month 6, day 1
    static constexpr uint32_t kDefaultYear = 1340;
    static constexpr uint32_t kYearLimit = 32000;

    // Minutes per hour 5, both times the clock now, the start date (year 1340, month 6, day 2,
    // 10:04:56 once normalised).
    CQDWorldTimer();

    // 0 is taken as 1; the offsets stay, so the game time read changes with the day length.
    void SetMinutesPerHour(uint8_t a_nMinutesPerHour);
    uint8_t GetMinutesPerHour() const { return m_nMinutesPerHour; }
    uint32_t GetMillisecondsPerDay() const { return m_nMillisecondsPerDay; }
    uint32_t GetSecondsPerDay() const { return m_nSecondsPerDay; }

    // The previous time becomes the current one; the current time is the clock now, or in fixed
    // step mode the current time plus 1,000,000 / rate microseconds.
    void Update();
    uint64_t GetCurrentMicroseconds() const { return m_nCurrentTime; }
    uint64_t GetMicrosecondsSinceUpdate() const { return m_nCurrentTime - m_nPreviousTime; }
    // Sets the mode and rate and both times to 0.
    void SetFixedTimeStep(int32_t a_bFixedStep, int32_t a_nRate);

    void PauseWorldTime();
    // Game time continues from the moment it was paused.
    void UnPauseWorldTime();
    int32_t IsPaused() const { return m_bPaused; }

    void GetWorldTime(uint32_t* r_pDay, uint32_t* r_pTime) const;
    uint32_t GetCalendarYear() const;
    uint32_t GetCalendarMonth() const;
    uint32_t GetCalendarDay() const;
    uint32_t GetTimeHour() const;
    uint32_t GetTimeMinute() const;
    uint32_t GetTimeSecond() const;
    uint32_t GetTimeMillisecond() const;

    // Sets the game time now to the date and time (after an Update when the flag is 1). Values out
    // of range are replaced: month 6, day 1, hour 23, minute 59, second 56.
    void SetWorldTime(uint32_t a_nYear, uint32_t a_nMonth, uint32_t a_nDay, uint32_t a_nHour, uint32_t a_nMinute,
                      uint32_t a_nSecond, uint32_t a_nMillisecond, int32_t a_bUpdate);
    void SetWorldTimeByDay(uint32_t a_nDay, uint32_t a_nTime, int32_t a_bUpdate);
    // Moves the clock forward to the next occurrence of that time of day (the same day when it is
    // still ahead, else the next; hours beyond 24 add whole days). Negative arguments, and a result
    // beyond the year 32000, change nothing.
    void AdvanceToTimeOfDay(int32_t a_nHours, int32_t a_nMinutes, int32_t a_nSeconds, int32_t a_nMilliseconds);
    // Milliseconds of the present time of day past the given one (a day length added when
    // negative); 0 when the given moment lies after the present.
    uint32_t GetTimeOfDaySince(uint32_t a_nDay, uint32_t a_nTime) const;

    uint32_t ConvertCalendarToDay(uint32_t a_nYear, uint32_t a_nMonth, uint32_t a_nDay) const;
    void ConvertDayToCalendar(uint32_t a_nDayNumber, uint32_t* r_pYear, uint32_t* r_pMonth, uint32_t* r_pDay) const;
    void ConvertTimeOfDay(uint32_t a_nTime, uint32_t* r_pHour, uint32_t* r_pMinute, uint32_t* r_pSecond,
                          uint32_t* r_pMillisecond) const;
    // 0, or -2 when a time is not below the day length.
    int32_t AddWorldTimes(uint32_t a_nDay1, uint32_t a_nTime1, uint32_t a_nDay2, uint32_t a_nTime2, uint32_t* r_pDay,
                          uint32_t* r_pTime) const;
    // 0, or -2 when the first moment is earlier than the second.
    int32_t GetTimeDifference(uint32_t a_nDay1, uint32_t a_nTime1, uint32_t a_nDay2, uint32_t a_nTime2,
                              uint32_t* r_pDay, uint32_t* r_pTime) const;
    // 1 first later, -1 earlier, 0 equal; -2 when a time is not below the day length.
    int32_t CompareWorldTimes(uint32_t a_nDay1, uint32_t a_nTime1, uint32_t a_nDay2, uint32_t a_nTime2) const;
    // Whole days in a number of seconds; 0 for a negative value.
    uint32_t ConvertSecondsToDays(float a_fSeconds) const;
    // Milliseconds into the day of a number of seconds (whole days dropped); 0 for a negative value.
    uint32_t ConvertSecondsToTimeOfDay(float a_fSeconds) const;
    // "%s %02d, %s %02d, %04d  [%02d:%02d]": day word, day of month, month word, month, year, hour,
    // minute.
    void GetWorldTimeString(CTavString& r_sText, uint32_t a_nDay, uint32_t a_nTime, const CTavString& a_sDayWord,
                            const CTavString& a_sMonthWord) const;

    int32_t m_bFixedStep;
    int32_t m_nFixedRate;
    uint64_t m_nCurrentTime;
    uint64_t m_nPreviousTime;
    int32_t m_bPaused;
    uint32_t m_nPausedDay;
    uint32_t m_nPausedTime;
    int32_t m_nDayOffset;
    int32_t m_nTimeOffset;
    uint8_t m_nMinutesPerHour;
    uint32_t m_nMillisecondsPerDay;
    uint32_t m_nSecondsPerDay;

private:
    // Makes (day, time) the game time at the current time.
    void SetOffsets(uint32_t a_nDay, uint32_t a_nTime);
};
