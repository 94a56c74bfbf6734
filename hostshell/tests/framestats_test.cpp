/*
 * Feeds frame lengths and tick times into CFrameTimeStats and checks the texts it writes when a
 * period ends. AddFrame returns true on the frame that completes the period; that frame still
 * counts in it, and the next period starts empty. Longest is exact, while percentiles may lie
 * slightly below the measured length. With phase names a second line describes the slowest one
 * percent. A period of 0 switches the statistics off.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "hostshell/framestats.h"

namespace {

TEST(FrameTimeStats, MedianAndTailOfAPeriodAndTheLineAtItsEnd)
{
    CFrameTimeStats l_stats(10000);
    std::string l_sLine;
    // 98 short frames, one slow and one very slow: the tail shows, the median does not move.
    for (int l_nFrame = 0; l_nFrame < 98; ++l_nFrame) {
        // Lengths cycle through 100, 101 and 102, which gives 33, 33 and 32 frames. The middle one
        // of the sorted frames is therefore a 101, with or without the slow ones.
        ASSERT_FALSE(l_stats.AddFrame(100 + l_nFrame % 3, 5000 + static_cast<uint32_t>(l_nFrame), l_sLine));
    }
    ASSERT_FALSE(l_stats.AddFrame(900, 6000, l_sLine));
    EXPECT_EQ(l_stats.Percentile(0.5), 101u);
    EXPECT_EQ(l_stats.Percentile(0.99), 900u);
    // Above a millisecond the figures are within 1/64 below the measured frame.
    ASSERT_TRUE(l_stats.AddFrame(40000, 15000, l_sLine)) << "the period began with the first frame";
    EXPECT_EQ(l_sLine, "Frame time over 10000 ms: 100 frames, median 101 us, 99th percentile 900 us, longest 40000 us");
    // The next period starts from nothing.
    EXPECT_EQ(l_stats.Frames(), 0u);
    EXPECT_EQ(l_stats.Percentile(0.99), 0u);
    // The second period is measured from 15000, where the first one ended, and not from its own
    // first frame: 24999 is one millisecond short and 25000 completes it.
    EXPECT_FALSE(l_stats.AddFrame(50, 24999, l_sLine));
    EXPECT_TRUE(l_stats.AddFrame(50, 25000, l_sLine));
    EXPECT_NE(l_sLine.find(": 2 frames, median 50 us"), std::string::npos) << l_sLine;
}

TEST(FrameTimeStats, LongFramesKeepTheirSizeWithinTheTableResolution)
{
    struct Case {
        uint64_t m_nMicroseconds;
    };
    // 1023 and 1024 lie on both sides of a power of two, and the last value tests the top of the
    // range.
    for (const Case& r_case : {Case{1023}, Case{1024}, Case{1500}, Case{65000}, Case{2000000}, Case{UINT64_MAX / 2}}) {
        CFrameTimeStats l_stats(1000);
        std::string l_sLine;
        // The first frame only opens the period, so its length is still held when it is read
        // below.
        l_stats.AddFrame(r_case.m_nMicroseconds, 0, l_sLine);
        const uint64_t l_nReported = l_stats.Percentile(0.5);
        EXPECT_LE(l_nReported, r_case.m_nMicroseconds);
        // For 1500 the allowance is 1500 / 64 = 23, so 1477 to 1500 pass. Subtracting keeps the
        // largest case from overflowing.
        EXPECT_GE(l_nReported, r_case.m_nMicroseconds - r_case.m_nMicroseconds / 64) << r_case.m_nMicroseconds;
        EXPECT_EQ(l_stats.Longest(), r_case.m_nMicroseconds);
    }
}

TEST(FrameTimeStats, TheSlowestFramesOfAPeriodShowTheirPhases)
{
    CFrameTimeStats l_stats(1000, {"network", "path searches", "update pass"});
    std::string l_sLine;
    std::string l_sPhases;
    // 297 quick frames and three slow ones: 1 % of 300 frames are the three slowest.
    for (uint32_t i = 0; i < 297; ++i) {
        ASSERT_FALSE(l_stats.AddFrame(100, i, {10, 20, 30}, l_sLine, l_sPhases));
    }
    ASSERT_FALSE(l_stats.AddFrame(9000, 297, {1000, 6000, 2000}, l_sLine, l_sPhases));
    ASSERT_FALSE(l_stats.AddFrame(12000, 298, {1000, 1000, 10000}, l_sLine, l_sPhases));
    // A frame with fewer phase times than names: the missing ones count 0.
    ASSERT_TRUE(l_stats.AddFrame(6000, 1000, {3000}, l_sLine, l_sPhases));
    // The mean is (9000 + 12000 + 6000) / 3 = 9000. Phases divide by the same three frames and
    // drop the fraction: network is 5000 / 3 = 1666, path searches 7000 / 3 = 2333.
    EXPECT_EQ(l_sPhases, "Slowest 1% of frames over 1000 ms: 3 frames, mean 9000 us; network 1666 us, path searches 2333 us, "
                         "update pass 4000 us");
    // The next period keeps none of them.
    ASSERT_TRUE(l_stats.AddFrame(50, 2000, {50, 0, 0}, l_sLine, l_sPhases));
    EXPECT_EQ(l_sPhases, "Slowest 1% of frames over 1000 ms: 1 frames, mean 50 us; network 50 us, path searches 0 us, "
                         "update pass 0 us");
}

TEST(FrameTimeStats, TheSlowestKeptAreTheLongestWhenThereAreMoreThanItKeeps)
{
    CFrameTimeStats l_stats(1000000, {"work"});
    std::string l_sLine;
    std::string l_sPhases;
    // 100,000 frames ask for 1000 of them, more than are kept: the longest ones stay, whatever
    // order they came in.
    for (uint32_t i = 0; i < 100000; ++i) {
        // 7919 and 100000 share no factor, so each length from 0 to 99999 turns up exactly once,
        // in scattered order.
        const uint64_t l_nLength = (i * 7919u) % 100000u;
        ASSERT_FALSE(l_stats.AddFrame(l_nLength, i, {static_cast<uint32_t>(l_nLength)}, l_sLine, l_sPhases));
    }
    ASSERT_TRUE(l_stats.AddFrame(0, 1000000, {0}, l_sLine, l_sPhases));
    const uint64_t l_nKept = CFrameTimeStats::kSlowestKept;
    // The mean of evenly spaced values is half the sum of first and last. If four were kept, it
    // would be (99999 + 99996) / 2 = 99997 in whole numbers.
    const uint64_t l_nMean = (2 * 99999 - (l_nKept - 1)) / 2;  // of 99999 down to 99999 - kept + 1
    EXPECT_EQ(l_sPhases, "Slowest 1% of frames over 1000000 ms: " + std::to_string(l_nKept) + " frames, mean " +
                             std::to_string(l_nMean) + " us; work " + std::to_string(l_nMean) + " us");
    // Without phase names the statistics write no second line.
    CFrameTimeStats l_plain(1000);
    // The first call opens the period and returns false, so the second one runs and ends it at
    // 1000.
    EXPECT_TRUE(l_plain.AddFrame(5, 0, {5}, l_sLine, l_sPhases) || l_plain.AddFrame(5, 1000, {5}, l_sLine, l_sPhases));
    EXPECT_TRUE(l_sPhases.empty());
}

TEST(FrameTimeStats, TheClockWrappingDoesNotEndOrStretchAPeriod)
{
    CFrameTimeStats l_stats(1000);
    std::string l_sLine;
    EXPECT_FALSE(l_stats.AddFrame(10, 0xFFFFFF00u, l_sLine));
    // Unsigned subtraction carries over the wrap: this frame is 0x200 = 512 ms after the first,
    // the next one 0x400 = 1024 ms, past the period of 1000.
    EXPECT_FALSE(l_stats.AddFrame(10, 0x00000100u, l_sLine));
    EXPECT_TRUE(l_stats.AddFrame(10, 0x00000300u, l_sLine));
}

TEST(FrameTimeStats, OffUnlessTheEnvironmentGivesAWholeNumberOfSeconds)
{
    struct Case {
        const char* m_pValue;
        uint32_t m_nPeriodMs;
    };
    // Trailing letters, signs, zero and numbers too big for 64 bits all give 0, as does 86401, one
    // second more than a day.
    for (const Case& r_case : {Case{nullptr, 0}, Case{"", 0}, Case{"10", 10000}, Case{"0", 0}, Case{"-5", 0},
                               Case{"5s", 0}, Case{"86401", 0}, Case{"99999999999999999999", 0}}) {
        if (r_case.m_pValue == nullptr) {
            unsetenv("QDHOST_FRAMESTATS");
        } else {
            setenv("QDHOST_FRAMESTATS", r_case.m_pValue, 1);
        }
        EXPECT_EQ(CFrameTimeStats::PeriodFromEnvironment(), r_case.m_nPeriodMs) << (r_case.m_pValue ? r_case.m_pValue : "unset");
    }
    // The environment belongs to the whole process, so the variable must not stay behind for later
    // tests.
    unsetenv("QDHOST_FRAMESTATS");
    CFrameTimeStats l_off(0);
    std::string l_sLine;
    EXPECT_FALSE(l_off.AddFrame(10, 0, l_sLine));
    EXPECT_FALSE(l_off.AddFrame(10, 100000, l_sLine));
}

}  // namespace
