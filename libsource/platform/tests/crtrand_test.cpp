/*
 * Tests the seeded random generator against the known sequence of the Windows C runtime, its value
 * range, and the hook that lets another source supply the draws.
 */
#include "platform/crtrand.h"

#include <gtest/gtest.h>

namespace {

TEST(CrtRand, GivesTheCRuntimeSequenceForSeedOne)
{
    qdv::CrtSrand(1);
    EXPECT_EQ(qdv::CrtRand(), 41);
    EXPECT_EQ(qdv::CrtRand(), 18467);
    EXPECT_EQ(qdv::CrtRand(), 6334);
    EXPECT_EQ(qdv::CrtRand(), 26500);

    // Seeding again starts the same sequence over.
    qdv::CrtSrand(1);
    EXPECT_EQ(qdv::CrtRand(), 41);
}

TEST(CrtRand, StaysWithinFifteenBits)
{
    qdv::CrtSrand(12345);
    int l_nMax = 0;
    for (int i = 0; i < 100000; ++i) {
        int l_nValue = qdv::CrtRand();
        ASSERT_GE(l_nValue, 0);
        // Asserted, so that one bad draw ends the test instead of flooding it with reports.
        ASSERT_LE(l_nValue, qdv::kCrtRandMax);
        l_nMax = std::max(l_nMax, l_nValue);
    }
    EXPECT_GT(l_nMax, 32000);
}

TEST(CrtRand, AnInstalledSourceGivesTheDrawsUntilItIsRemoved)
{
    struct Scripted : qdv::CrtRandSource {
        int Next() override { return m_nNext++; }
        int m_nNext = 5;
    } l_source;
    qdv::CrtSrand(1);
    qdv::SetCrtRandSource(&l_source);
    EXPECT_EQ(qdv::CrtRand(), 5);
    EXPECT_EQ(qdv::CrtRand(), 6);
    EXPECT_EQ(qdv::CrtRandBuiltIn(), 41);  // the built-in sequence goes on underneath
    // The source is a local object, so it must be removed before the test returns. Its two draws
    // left the built-in sequence alone: 41 came next, and now 18467.
    qdv::SetCrtRandSource(nullptr);
    EXPECT_EQ(qdv::CrtRand(), 18467);
}

}  // namespace
