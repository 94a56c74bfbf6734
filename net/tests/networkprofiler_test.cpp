/*
 * Drives the profiler by hand, with a fake clock supplying the time, and checks both its counters
 * and the text it appends to NetworkProfile.log. Messages and datagrams are counted apart: the
 * getters take true for datagrams and false for messages. Recording takes effect only after the
 * profiler is switched on, and switching it off writes the report. The tests therefore toggle,
 * record, advance the clock and then either read the getters or toggle again and compare the whole
 * file, with its time stamp masked.
 */
#include "net/networkprofiler.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "fakeclock.h"
#include "gamerules/programkind.h"
#include "testsupport/tempinstall.h"

namespace {

const char* const kBanner = "************************************************\n";

// The report with its time stamp replaced by <time>, after checking the stamp's form.
std::string WithoutTime(const std::string& a_sReport)
{
    // The first digit of the day may be a space, so a single-digit day such as "Jan  5" matches
    // too.
    static const std::regex kStamp(" Report Generated: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] "
                                   "[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n");
    // A stamp in another form is left as it is, so the comparison with the <time> placeholder then
    // fails.
    return std::regex_replace(a_sReport, kStamp, " Report Generated: <time>\n");
}

// Runs the test as another program and restores the kind afterwards.
class ProgramKindScope {
public:
    // The initializer saves the global ProgramKind before the body overwrites it. Scopes must end
    // in reverse order of creation for the first value to come back.
    explicit ProgramKindScope(uint8_t a_nKind) : m_nSaved(ProgramKind) { ProgramKind = a_nKind; }
    ~ProgramKindScope() { ProgramKind = m_nSaved; }

private:
    uint8_t m_nSaved;
};

}  // namespace

TEST(NetworkProfiler, SwitchingOnAndOffWithoutTrafficWritesAnEmptyReport)
{
    qdv::test::TempInstall l_install;
    ProgramKindScope l_kind(PROGRAM_KIND_CLIENT);
    qdv::test::FakeClock l_clock;
    CNetworkProfiler l_profiler(&l_clock);
    EXPECT_FALSE(l_profiler.IsEnabled());
    l_profiler.ToggleByDebugRequest();
    EXPECT_TRUE(l_profiler.IsEnabled());
    l_profiler.ToggleByDebugRequest();
    EXPECT_FALSE(l_profiler.IsEnabled());
    std::string l_sExpected = std::string("\n") + kBanner + "Client/Server Report Generated: <time>\n" + kBanner +
                              "Avg Load  : 0\t\tAvg Frame Load : 0\n"
                              "Max Load  : 0\t\tMax Frame Load : 0\n"
                              "\nMax Message Profile\n-------------------\n\nS/R\tMajorType\tMinorType\tSize\n"
                              "\nMax Frame Profile\n-------------------\n\nS/R\tSize\n"
                              "\nCur Message Profile\n-------------------\n\nS/R\tMajorType\tMinorType\tSize\n"
                              "\nCur Frame Profile\n-------------------\n\nS/R\tMajorType\tMinorType\tSize\n";
    EXPECT_EQ(WithoutTime(l_install.ReadFile("NetworkProfile.log")), l_sExpected);

    // A second report is appended behind the first.
    l_profiler.ToggleByDebugRequest();
    // No traffic was recorded between the toggles either, so the second report equals the first
    // once the stamps are masked.
    l_profiler.ToggleByDebugRequest();
    EXPECT_EQ(WithoutTime(l_install.ReadFile("NetworkProfile.log")), l_sExpected + l_sExpected);
}

TEST(NetworkProfiler, ReportListsTheBusiestSecondAndTheCurrentRings)
{
    qdv::test::TempInstall l_install;
    qdv::test::FakeClock l_clock(5000);
    // The dedicated server names itself in the report.
    ProgramKindScope l_kind(PROGRAM_KIND_DEDICATED_SERVER);
    CNetworkProfiler l_profiler(&l_clock);
    l_profiler.ToggleByDebugRequest();
    l_profiler.RecordMessage('S', 5, 1, 20);
    // Moves the clock to 6000, exactly 1000 ms after the first message. That is enough for an
    // average, (20 + 30) * 1000 / 1000 = 50, and still keeps both messages within the busiest
    // second.
    l_clock.Advance(1000);
    l_profiler.RecordMessage('R', 0x10, 0x0A, 30);
    // The first datagram arrives at 6000, so no time has passed for the datagram figures: average
    // and maximum stay 0 and the Max Frame list is empty, while the current list shows the record.
    l_profiler.RecordDatagram('S', 100);
    l_profiler.ToggleByDebugRequest();
    // Major and minor types are printed in hexadecimal without leading zeros (0x0A as "a"), sizes
    // in decimal. A datagram has no message type and shows ff in both columns; its size is 100 +
    // 28 = 128.
    std::string l_sExpected = std::string("\n") + kBanner + "Server Report Generated: <time>\n" + kBanner +
                              "Avg Load  : 50\t\tAvg Frame Load : 0\n"
                              "Max Load  : 50\t\tMax Frame Load : 0\n"
                              "\nMax Message Profile\n-------------------\n\nS/R\tMajorType\tMinorType\tSize\n"
                              " S\t5\t1\t20\n R\t10\ta\t30\n"
                              "\nMax Frame Profile\n-------------------\n\nS/R\tSize\n"
                              "\nCur Message Profile\n-------------------\n\nS/R\tMajorType\tMinorType\tSize\n"
                              " S\t5\t1\t20\n R\t10\ta\t30\n"
                              "\nCur Frame Profile\n-------------------\n\nS/R\tMajorType\tMinorType\tSize\n"
                              " S\tff\tff\t128\n";
    EXPECT_EQ(WithoutTime(l_install.ReadFile("NetworkProfile.log")), l_sExpected);
}

TEST(NetworkProfiler, RecordsNothingUntilWantedAndCountsDatagramHeaders)
{
    qdv::test::TempInstall l_install;
    qdv::test::FakeClock l_clock;
    CNetworkProfiler l_profiler(&l_clock);
    l_profiler.RecordDatagram('R', 100);
    EXPECT_EQ(l_profiler.GetCurrentCount(true), 0);
    // Switched on without the debug request: the next record switches it off again, with a report.
    EXPECT_TRUE(l_profiler.SetEnabled(1));
    // This record is consumed by the switch-off: after the debug toggle below, the count starts
    // from the next datagram and is 1, not 2.
    l_profiler.RecordDatagram('R', 100);
    EXPECT_FALSE(l_profiler.IsEnabled());
    EXPECT_TRUE(l_install.Exists("NetworkProfile.log"));

    l_profiler.ToggleByDebugRequest();
    l_profiler.RecordDatagram('R', 100);
    EXPECT_EQ(l_profiler.GetCurrentCount(true), 1);
    EXPECT_EQ(l_profiler.GetBytesInLastSecond(true), 128);
    // Datagrams leave the message count untouched.
    EXPECT_EQ(l_profiler.GetCurrentCount(false), 0);
}

TEST(NetworkProfiler, KeepsOnlyTheNewestTwoThousandRecords)
{
    qdv::test::FakeClock l_clock;
    CNetworkProfiler l_profiler(&l_clock);
    l_profiler.ToggleByDebugRequest();
    int64_t l_nExpected = 0;
    // The clock stands still, so age removes nothing and only the capacity of 2000 can. Record
    // 2001 pushes out the one of size 1, leaving 2 + ... + 2001 = 2003000 bytes.
    for (uint32_t l_nSize = 1; l_nSize <= 2001; ++l_nSize) {
        l_profiler.RecordMessage('S', 1, 2, l_nSize);
        if (l_nSize > 1) {
            l_nExpected += l_nSize;
        }
    }
    EXPECT_EQ(l_profiler.GetCurrentCount(false), 2000);
    EXPECT_EQ(l_profiler.GetBytesInLastSecond(false), l_nExpected);
}

TEST(NetworkProfiler, NoAverageOrBusiestSecondBeforeOneSecondHasPassed)
{
    qdv::test::FakeClock l_clock(10000);
    CNetworkProfiler l_profiler(&l_clock);
    l_profiler.ToggleByDebugRequest();
    l_profiler.RecordMessage('S', 1, 1, 100);
    l_clock.Advance(500);
    l_profiler.RecordMessage('S', 1, 1, 100);
    // Now 999 ms after the first record, one short of the full second that the average and the
    // busiest second need.
    l_clock.Advance(499);
    l_profiler.RecordMessage('S', 1, 1, 100);
    EXPECT_EQ(l_profiler.GetAverage(false), 0);
    EXPECT_EQ(l_profiler.GetBusiest(false), 0);
    EXPECT_EQ(l_profiler.GetBusiestCount(false), 0);
    l_clock.Advance(1);  // 1000 ms after the first record, which is not yet more than a second old
    l_profiler.RecordMessage('S', 1, 1, 100);
    EXPECT_EQ(l_profiler.GetAverage(false), 400);
    EXPECT_EQ(l_profiler.GetBusiest(false), 400);
    EXPECT_EQ(l_profiler.GetBusiestCount(false), 4);

    // Two seconds later only the new record is within the last second; the busiest stays.
    l_clock.Advance(2000);
    l_profiler.RecordMessage('S', 1, 1, 50);
    EXPECT_EQ(l_profiler.GetBytesInLastSecond(false), 50);
    EXPECT_EQ(l_profiler.GetCurrentCount(false), 1);
    // The average covers all traffic since the first record, 450 bytes over 3000 ms = 150, and not
    // just the last second.
    EXPECT_EQ(l_profiler.GetAverage(false), 450 * 1000 / 3000);
    EXPECT_EQ(l_profiler.GetBusiest(false), 400);
}

TEST(NetworkProfiler, LastSecondSurvivesTheTickWrap)
{
    // 256 ms before the 32-bit tick wraps. The next record falls at tick 344, numerically smaller
    // than the first, so ages must come from unsigned differences: 344 - 0xFFFFFF00 gives 600.
    qdv::test::FakeClock l_clock(0xFFFFFF00u);
    CNetworkProfiler l_profiler(&l_clock);
    l_profiler.ToggleByDebugRequest();
    l_profiler.RecordMessage('R', 1, 1, 10);
    l_clock.Advance(600);  // wraps past zero
    l_profiler.RecordMessage('R', 1, 1, 20);
    EXPECT_EQ(l_profiler.GetBytesInLastSecond(false), 30);
    EXPECT_EQ(l_profiler.GetAverage(false), 0);
    l_clock.Advance(600);
    l_profiler.RecordMessage('R', 1, 1, 30);
    // The first record is now 1200 ms old and drops out, leaving 20 + 30. The average still
    // includes its 10 bytes, and 60 * 1000 / 1200 happens to be 50 as well.
    EXPECT_EQ(l_profiler.GetBytesInLastSecond(false), 50);
    EXPECT_EQ(l_profiler.GetAverage(false), 60 * 1000 / 1200);
}
