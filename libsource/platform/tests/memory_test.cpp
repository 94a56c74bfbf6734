#include "platform/memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The count must agree with the page count the C library reports and must not be cut to 32 bits
// on a machine that has more than 4 GiB.
TEST(TotalPhysicalMemory, MatchesThePageCountOfTheSystemInSixtyFourBits)
{
    const uint64_t l_nPages = static_cast<uint64_t>(::sysconf(_SC_PHYS_PAGES));
    const uint64_t l_nPageSize = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    const uint64_t l_nExpected = l_nPages * l_nPageSize;
    const uint64_t l_nTotal = qdv::os::TotalPhysicalMemory();
    ASSERT_GT(l_nTotal, 16u * 1024u * 1024u);
    // Both come from the kernel's count of usable pages; allow for rounding of the units.
    EXPECT_NEAR(static_cast<double>(l_nTotal), static_cast<double>(l_nExpected), l_nExpected * 0.01);
}

}  // namespace
