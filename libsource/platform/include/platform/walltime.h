// The wall clock (calendar time) and the times of files, in local time as the game shows them.
// Tests install their own source of the current time, so stamps can be checked exactly.
#pragma once

#include <cstdint>
#include <string>

namespace qdv::walltime {

// Seconds since 1970-01-01 00:00:00 UTC.
int64_t Now();

// Where Now() takes the time from; null puts the system clock back.
using Source = int64_t (*)();
void SetSource(Source a_pSource);

// The C library's ctime text of a time in local time, e.g. "Tue Nov 14 22:13:20 2023\n" (English
// names whatever the locale); empty when the time cannot be shown.
std::string CTimeText(int64_t a_nSeconds);

struct LocalTime {
    int year = 0;    // e.g. 2023
    int month = 0;   // 1-12
    int day = 0;     // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Calendar fields of a time in local time; false when it cannot be converted.
bool ToLocal(int64_t a_nSeconds, LocalTime& r_time);

// Last write time of a file (whole seconds); false when the file cannot be examined.
bool FileWriteTime(const std::string& a_sNativePath, int64_t& r_nSeconds);

}  // namespace qdv::walltime
