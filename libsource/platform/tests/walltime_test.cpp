#include "platform/walltime.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "testsupport/tempinstall.h"

namespace walltime_test {

// Sets the process time zone for the life of the object.
class TimeZone {
public:
    explicit TimeZone(const char* a_pZone)
    {
        if (const char* l_pOld = std::getenv("TZ")) {
            m_sOld = l_pOld;
        }
        ::setenv("TZ", a_pZone, 1);
        ::tzset();
    }
    ~TimeZone()
    {
        if (m_sOld) {
            ::setenv("TZ", m_sOld->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> m_sOld;
};

constexpr int64_t kSomeTime = 1700000000;  // Tue Nov 14 22:13:20 2023 UTC

TEST(WallTime, CTimeTextIsTheFixedEnglishFormInLocalTime)
{
    {
        TimeZone l_zone("UTC0");
        EXPECT_EQ(qdv::walltime::CTimeText(kSomeTime), "Tue Nov 14 22:13:20 2023\n");
        EXPECT_EQ(qdv::walltime::CTimeText(0), "Thu Jan  1 00:00:00 1970\n");
    }
    {
        TimeZone l_zone("EST5");
        EXPECT_EQ(qdv::walltime::CTimeText(kSomeTime), "Tue Nov 14 17:13:20 2023\n");
    }
    EXPECT_EQ(qdv::walltime::CTimeText(INT64_MAX), "");  // no year that the text could show
}

TEST(WallTime, LocalFieldsFollowTheTimeZone)
{
    TimeZone l_zone("EST5");
    qdv::walltime::LocalTime l_time;
    ASSERT_TRUE(qdv::walltime::ToLocal(kSomeTime, l_time));
    EXPECT_EQ(l_time.year, 2023);
    EXPECT_EQ(l_time.month, 11);
    EXPECT_EQ(l_time.day, 14);
    EXPECT_EQ(l_time.hour, 17);
    EXPECT_EQ(l_time.minute, 13);
    EXPECT_EQ(l_time.second, 20);
    EXPECT_FALSE(qdv::walltime::ToLocal(INT64_MAX, l_time));
}

TEST(WallTime, NowComesFromAnInstalledSourceUntilItIsRemoved)
{
    qdv::walltime::SetSource([]() -> int64_t { return kSomeTime; });
    EXPECT_EQ(qdv::walltime::Now(), kSomeTime);
    qdv::walltime::SetSource(nullptr);
    const int64_t l_nNow = qdv::walltime::Now();
    EXPECT_GE(l_nNow, static_cast<int64_t>(::time(nullptr)) - 5);
    EXPECT_LE(l_nNow, static_cast<int64_t>(::time(nullptr)));
}

TEST(WallTime, FileWriteTimeIsTheModificationTime)
{
    qdv::test::TempInstall l_install;
    ASSERT_TRUE(l_install.WriteFile("a.txt", "x"));
    const struct timespec l_aTimes[2] = {{kSomeTime, 0}, {kSomeTime, 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, l_install.Path("a.txt").c_str(), l_aTimes, 0), 0);

    int64_t l_nSeconds = 0;
    ASSERT_TRUE(qdv::walltime::FileWriteTime(l_install.Path("a.txt"), l_nSeconds));
    EXPECT_EQ(l_nSeconds, kSomeTime);
    EXPECT_FALSE(qdv::walltime::FileWriteTime(l_install.Path("missing.txt"), l_nSeconds));
}

}  // namespace walltime_test
