#include "tavbase/tavmemtracker.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>
#include <string>

#include "platform/safewrite.h"
#include "testsupport/tempinstall.h"

namespace tavmemtracker_test {

// Runs the test in a folder of its own (the current folder), beside a folder the reports go to.
class TavMemTracker : public ::testing::Test {
protected:
    void SetUp() override
    {
        char l_aPrevious[4096];
        ASSERT_NE(::getcwd(l_aPrevious, sizeof(l_aPrevious)), nullptr);
        m_sPrevious = l_aPrevious;
        ASSERT_EQ(::chdir(m_current.Root().c_str()), 0);
        ASSERT_TRUE(m_reports.MakeDir("logs"));
    }
    void TearDown() override { ASSERT_EQ(::chdir(m_sPrevious.c_str()), 0); }

    std::string ReportPath() const { return m_reports.Path("logs/MemTypeTracking.txt"); }

    qdv::test::TempInstall m_current;
    qdv::test::TempInstall m_reports;
    std::string m_sPrevious;
};

// 69 asterisks, as a pattern.
const std::string kStars = "\\*{69}";
// One report without rows; the time is asctime's "Www Mmm dd hh:mm:ss yyyy\n".
const std::string kHeaderPattern = "\n" + kStars + "\nTavmem Type Tracking Log File, Started on " +
                                   "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n\n" +
                                   kStars + "\n\nType ID\tSize\n";

TEST_F(TavMemTracker, StartsClearedAndEachReportReplacesTheLastInTheNamedFile)
{
    CTavMemTracker& l_tracker = CTavMemTracker::Get();
    EXPECT_EQ(&CTavMemTracker::Get(), &l_tracker);
    EXPECT_EQ(l_tracker.m_nFreeSlotTop, 399999);
    EXPECT_EQ(l_tracker.m_pFreeSlots[0], 399999);
    EXPECT_EQ(l_tracker.m_pFreeSlots[399999], 0);
    EXPECT_EQ(l_tracker.m_pSlots[123].m_nID, -1);
    EXPECT_STREQ(l_tracker.m_pSlots[123].m_pComment, "-");
    EXPECT_EQ(l_tracker.m_bEnabled, 0);

    EXPECT_TRUE(l_tracker.WriteTypeReport(ReportPath()));
    EXPECT_TRUE(l_tracker.WriteTypeReport(ReportPath()));
    const std::string l_sText = m_reports.ReadFile("logs/MemTypeTracking.txt");
    EXPECT_TRUE(std::regex_match(l_sText, std::regex(kHeaderPattern))) << l_sText;
    EXPECT_FALSE(m_current.Exists("MemTypeTracking.txt")) << "nothing lands in the current folder";
}

TEST_F(TavMemTracker, ReportListsOnlyTypesInUseAndAFailedWriteKeepsTheLastReport)
{
    CTavMemTracker& l_tracker = CTavMemTracker::Get();
    l_tracker.m_aTypeBytes[3] = 4096;
    l_tracker.m_aTypeBytes[255] = -7;
    EXPECT_TRUE(l_tracker.WriteTypeReport(ReportPath()));
    l_tracker.m_aTypeBytes[3] = 0;
    l_tracker.m_aTypeBytes[255] = 0;
    const std::string l_sText = m_reports.ReadFile("logs/MemTypeTracking.txt");
    EXPECT_TRUE(std::regex_match(l_sText, std::regex(kHeaderPattern + "3\t4096\n255\t-7\n"))) << l_sText;

    {
        qdv::safewrite::ScopedFailure l_full(qdv::safewrite::FailurePoint::kWrite, 10);
        std::string l_sError;
        EXPECT_FALSE(l_tracker.WriteTypeReport(ReportPath(), &l_sError));
        EXPECT_FALSE(l_sError.empty());
    }
    EXPECT_EQ(m_reports.ReadFile("logs/MemTypeTracking.txt"), l_sText);
    EXPECT_FALSE(l_tracker.WriteTypeReport(m_reports.Path("nofolder/MemTypeTracking.txt")));
}

}  // namespace tavmemtracker_test
