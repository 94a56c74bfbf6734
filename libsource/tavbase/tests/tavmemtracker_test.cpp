#include "tavbase/tavmemtracker.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "testsupport/tempinstall.h"

namespace tavmemtracker_test {

// 69 asterisks, as a pattern.
const std::string kStars = "\\*{69}";
// One report without rows; the time is asctime's "Www Mmm dd hh:mm:ss yyyy\n".
const std::string kHeaderPattern = "\n" + kStars + "\nTavmem Type Tracking Log File, Started on " +
                                   "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n\n" +
                                   kStars + "\n\nType ID\tSize\n";

TEST(TavMemTracker, StartsClearedAndAppendsOneHeaderOnlyReportPerRequest)
{
    qdv::test::TempInstall l_install;
    CTavMemTracker& l_tracker = CTavMemTracker::Get();
    EXPECT_EQ(&CTavMemTracker::Get(), &l_tracker);
    EXPECT_EQ(l_tracker.m_nFreeSlotTop, 399999);
    EXPECT_EQ(l_tracker.m_pFreeSlots[0], 399999);
    EXPECT_EQ(l_tracker.m_pFreeSlots[399999], 0);
    EXPECT_EQ(l_tracker.m_pSlots[123].m_nID, -1);
    EXPECT_STREQ(l_tracker.m_pSlots[123].m_pComment, "-");
    EXPECT_EQ(l_tracker.m_bEnabled, 0);

    l_tracker.WriteTypeReport();
    l_tracker.WriteTypeReport();
    const std::string l_sText = l_install.ReadFile("MemTypeTracking.txt");
    EXPECT_TRUE(std::regex_match(l_sText, std::regex(kHeaderPattern + kHeaderPattern))) << l_sText;
}

TEST(TavMemTracker, ReportListsOnlyTypesInUse)
{
    qdv::test::TempInstall l_install;
    CTavMemTracker& l_tracker = CTavMemTracker::Get();
    l_tracker.m_aTypeBytes[3] = 4096;
    l_tracker.m_aTypeBytes[255] = -7;
    l_tracker.WriteTypeReport();
    l_tracker.m_aTypeBytes[3] = 0;
    l_tracker.m_aTypeBytes[255] = 0;
    const std::string l_sText = l_install.ReadFile("MemTypeTracking.txt");
    EXPECT_TRUE(std::regex_match(l_sText, std::regex(kHeaderPattern + "3\t4096\n255\t-7\n"))) << l_sText;

    // A report that cannot be written is skipped quietly.
    qdv::test::TempInstall l_blocked;
    ASSERT_TRUE(l_blocked.MakeDir("MemTypeTracking.txt"));
    l_tracker.WriteTypeReport();
    EXPECT_TRUE(l_blocked.Exists("MemTypeTracking.txt"));
}

}  // namespace tavmemtracker_test
