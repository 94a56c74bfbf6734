/*
 * Checks the bounds handling used when reading binary files: CTavByteReader, which walks a byte
 * vector and remembers a failure, and TavRegionFits, which decides whether a table of records lies
 * inside a file.
 */
#include "tavbase/tavbytereader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Four and two of the seven bytes are consumed, leaving one. After the failed two-byte read even
// ReadU8 gives 0, though one byte is left, and Take(0) gives null.
TEST(TavByteReader, ReadsLittleEndianFieldsAndFailsStickilyPastTheEnd)
{
    const std::vector<uint8_t> l_bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    CTavByteReader l_reader(l_bytes);
    EXPECT_EQ(l_reader.ReadU32(), 0x04030201u);
    EXPECT_EQ(l_reader.ReadU16(), 0x0605u);
    EXPECT_FALSE(l_reader.HasFailed());
    // Two bytes wanted, one left: zeros, and every later read fails too.
    EXPECT_EQ(l_reader.ReadU16(), 0u);
    EXPECT_TRUE(l_reader.HasFailed());
    EXPECT_EQ(l_reader.ReadU8(), 0u);
    EXPECT_EQ(l_reader.Take(0), nullptr);
}

TEST(TavByteReader, TakeAndSeekStopAtTheLastByte)
{
    const std::vector<uint8_t> l_bytes(10, 0xAB);
    CTavByteReader l_reader(l_bytes);
    // The position just behind the last byte is valid and leaves nothing to read; 11 is the first
    // one refused.
    EXPECT_TRUE(l_reader.Seek(10));
    EXPECT_EQ(l_reader.GetRemaining(), 0u);
    EXPECT_FALSE(l_reader.HasFailed());
    EXPECT_FALSE(l_reader.Seek(11));
    EXPECT_TRUE(l_reader.HasFailed());

    // A new reader is needed, because the failure of the first one sticks.
    CTavByteReader l_second(l_bytes);
    EXPECT_NE(l_second.Take(10), nullptr);
    EXPECT_EQ(l_second.Take(1), nullptr);
}

// The last region that fits and the first one that does not, including counts whose product
// would wrap 64 bits.
TEST(TavRegionFits, AcceptsTheLastFittingRegionAndRefusesTheFirstOneBeyond)
{
    struct Case {
        uint64_t m_nFileSize, m_nOffset, m_nCount, m_nRecord;
        bool m_bFits;
    };
    const uint64_t l_nMax = std::numeric_limits<uint64_t>::max();
    // Offset 20 with 5 records of 16 ends exactly at 100. For l_nMax / 2 + 1 records of 2 bytes
    // the product is 2^64, which wraps to 0 and would seem to fit. An offset past the end is
    // refused even for zero records.
    const Case l_cases[] = {
        {100, 20, 5, 16, true},   {100, 20, 6, 16, false},          {100, 100, 0, 16, true},
        {100, 101, 0, 16, false}, {100, 0, l_nMax, 16, false},       {100, 4, l_nMax / 2 + 1, 2, false},
        {100, 0, 100, 1, true},   {100, 0, 101, 1, false},           {0, 0, 0, 24, true},
    };
    for (const Case& l_case : l_cases) {
        EXPECT_EQ(TavRegionFits(l_case.m_nFileSize, l_case.m_nOffset, l_case.m_nCount, l_case.m_nRecord), l_case.m_bFits)
            << l_case.m_nFileSize << " " << l_case.m_nOffset << " " << l_case.m_nCount << " " << l_case.m_nRecord;
    }
}

}  // namespace
