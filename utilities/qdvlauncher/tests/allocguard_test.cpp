// The launcher's allocation guard and its growing text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "qdvlauncher/allocguard.h"
#include "qdvlauncher/tlktable.h"

namespace qdv::test {
namespace allocguard_test {

TEST(AllocationGuard, HandsOutMemoryFilledWith0xCD)
{
    // The sizes run from a single byte through one just past 256 to a large block, so the fill is
    // checked to the last byte of each.
    for (size_t l_nSize : {size_t(1), size_t(257), size_t(65536)}) {
        unsigned char* l_pBlock = static_cast<unsigned char*>(launcher::TavLauncherAllocate(l_nSize));
        for (size_t i = 0; i < l_nSize; ++i) {
            // ASSERT stops at the first wrong byte instead of reporting up to 65536 of them.
            ASSERT_EQ(l_pBlock[i], 0xCD) << l_nSize << " at " << i;
        }
        launcher::TavLauncherRelease(l_pBlock);
    }
    // The launcher's own objects come from it too.
    std::unique_ptr<launcher::CTlkTable> l_pTable(new launcher::CTlkTable());
    // Memory still holding 0xCD would not read as -1, so this shows that the constructor set the
    // field after the fill.
    EXPECT_EQ(l_pTable->GetLanguage(), -1);
}

TEST(AllocationGuard, AZeroByteRequestIsReportedAndEndsTheProgram)
{
    // The threadsafe style runs the test program anew for the dying statement instead of
    // continuing in a forked copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(launcher::TavLauncherAllocate(0),
                 "Tav Assert: An Assertion failed in .*allocguard.cpp\n\nLine number [0-9]+ \n\nProgrammer says: "
                 "Attempting to allocate zero bytes of data!!!");
}

TEST(AllocationGuard, FormatGrowsItsBufferForALongText)
{
    const std::string l_sLong(3000, 'x');
    launcher::CLauncherString l_sText;
    EXPECT_STREQ(l_sText.CStr(), "");
    l_sText.Format("%s|%d", l_sLong.c_str(), 42);
    EXPECT_EQ(std::string(l_sText.CStr()), l_sLong + "|42");
    // Exactly one scratch buffer's worth, and one byte more.
    l_sText.Format("%s", std::string(1023, 'y').c_str());
    EXPECT_EQ(std::strlen(l_sText.CStr()), 1023u);
    l_sText.Format("%s", std::string(1024, 'y').c_str());
    // 1024 characters and their terminator need 1025 bytes.
    EXPECT_EQ(std::strlen(l_sText.CStr()), 1024u);
}

}  // namespace allocguard_test
}  // namespace qdv::test
