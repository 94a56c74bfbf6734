#include "platform/walltime.h"

#include <sys/stat.h>

#include <atomic>
#include <ctime>

namespace qdv::walltime {

namespace {

std::atomic<Source> g_pSource{nullptr};

// time_t is 64-bit here, but a converted value must still fit it.
bool ToTimeT(int64_t a_nSeconds, time_t& r_time)
{
    r_time = static_cast<time_t>(a_nSeconds);
    return static_cast<int64_t>(r_time) == a_nSeconds;
}

}  // namespace

int64_t Now()
{
    if (Source l_pSource = g_pSource.load(std::memory_order_acquire)) {
        return l_pSource();
    }
    return static_cast<int64_t>(::time(nullptr));
}

void SetSource(Source a_pSource)
{
    g_pSource.store(a_pSource, std::memory_order_release);
}

std::string CTimeText(int64_t a_nSeconds)
{
    time_t l_time;
    // ctime_r writes at most 26 bytes; it fails (instead of overrunning) for years past 9999.
    char l_aText[64];
    if (!ToTimeT(a_nSeconds, l_time) || ::ctime_r(&l_time, l_aText) == nullptr) {
        return std::string();
    }
    return std::string(l_aText);
}

bool ToLocal(int64_t a_nSeconds, LocalTime& r_time)
{
    time_t l_time;
    struct tm l_fields;
    if (!ToTimeT(a_nSeconds, l_time) || ::localtime_r(&l_time, &l_fields) == nullptr) {
        return false;
    }
    r_time.year = l_fields.tm_year + 1900;
    r_time.month = l_fields.tm_mon + 1;
    r_time.day = l_fields.tm_mday;
    r_time.hour = l_fields.tm_hour;
    r_time.minute = l_fields.tm_min;
    r_time.second = l_fields.tm_sec;
    return true;
}

bool FileWriteTime(const std::string& a_sNativePath, int64_t& r_nSeconds)
{
    struct stat l_info;
    if (::stat(a_sNativePath.c_str(), &l_info) != 0) {
        return false;
    }
    r_nSeconds = static_cast<int64_t>(l_info.st_mtim.tv_sec);
    return true;
}

}  // namespace qdv::walltime
