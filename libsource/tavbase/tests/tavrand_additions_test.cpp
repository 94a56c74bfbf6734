// The random source's forwarders and entropy feeds of the game programs.
#include "tavbase/tavrand.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/os.h"

namespace tavrand_additions_test {

class FeedClock final : public qdv::os::Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        r_nFrequency = 1000000000;
        return m_bHasCounter;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = m_nCounter;
        return m_bHasCounter;
    }
    uint32_t TickCount() override { return m_nTick; }

    bool m_bHasCounter = true;
    int64_t m_nCounter = 1000;
    uint32_t m_nTick = 77;
};

class TavRandFeeds : public testing::Test {
protected:
    void SetUp() override
    {
        qdv::os::SetClock(&m_clock);
        m_pRand = std::make_unique<CTavRand>();
    }
    void TearDown() override
    {
        m_pRand.reset();
        qdv::os::SetClock(nullptr);
    }

    CTavRandInternal& Generator() { return *m_pRand->m_pInternal; }
    std::vector<uint8_t> Pool() { return std::vector<uint8_t>(Generator().m_pPool, Generator().m_pPool + 128); }

    FeedClock m_clock;
    std::unique_ptr<CTavRand> m_pRand;
};

TEST_F(TavRandFeeds, ForwardersDrawFromTheInternalGenerator)
{
    const uint32_t l_aStates[4] = {Generator().m_aState[0], Generator().m_aState[1], Generator().m_aState[2],
                                   Generator().m_aState[3]};
    const uint32_t l_nFirst = m_pRand->Next();
    for (int i = 0; i < 4; ++i) {
        Generator().m_aState[i] = l_aStates[i];
    }
    EXPECT_EQ(Generator().Next(), l_nFirst);

    const uint16_t l_nPosition = Generator().m_nPoolPosition;
    const CTavString l_sBytes = m_pRand->GetRandomString(32);
    EXPECT_EQ(l_sBytes.GetLength(), 32);  // no zero byte cuts it short
    EXPECT_EQ(Generator().m_nPoolPosition, (l_nPosition + 32) % 128);
}

// Each feed picks a channel, adds the low 4, 4, 2 or 1 bytes (channels 0-3) of the channel's last
// reading minus the new one, and keeps the new reading for that channel alone.
TEST_F(TavRandFeeds, TimingFeedAddsTheLowBytesOfTheChannelsDifference)
{
    const int l_aBytes[4] = {4, 4, 2, 1};
    int l_aSeen[4] = {0, 0, 0, 0};
    for (int l_nFeed = 0; l_nFeed < 64; ++l_nFeed) {
        const int64_t l_aBefore[4] = {Generator().m_aLastCounter[0], Generator().m_aLastCounter[1],
                                      Generator().m_aLastCounter[2], Generator().m_aLastCounter[3]};
        const std::vector<uint8_t> l_poolBefore = Pool();
        const uint16_t l_nPosition = Generator().m_nPoolPosition;
        m_clock.m_nCounter = 0x100000000LL * l_nFeed + 0x01020304LL * (l_nFeed + 1) + 5;

        m_pRand->AddTimingEntropy();

        int l_nChannel = -1;
        for (int k = 0; k < 4; ++k) {
            if (Generator().m_aLastCounter[k] != l_aBefore[k]) {
                ASSERT_EQ(l_nChannel, -1) << "two channels changed";
                l_nChannel = k;
            }
        }
        ASSERT_NE(l_nChannel, -1);
        EXPECT_EQ(Generator().m_aLastCounter[l_nChannel], m_clock.m_nCounter);
        ++l_aSeen[l_nChannel];

        const uint32_t l_nDelta = static_cast<uint32_t>(l_aBefore[l_nChannel]) - static_cast<uint32_t>(m_clock.m_nCounter);
        const int l_nCount = l_aBytes[l_nChannel];
        EXPECT_EQ(Generator().m_nPoolPosition, (l_nPosition + l_nCount) % 128);
        std::vector<uint8_t> l_poolExpected = l_poolBefore;
        for (int i = 0; i < l_nCount; ++i) {
            l_poolExpected[(l_nPosition + i) % 128] = static_cast<uint8_t>(l_nDelta >> (8 * i));
        }
        EXPECT_EQ(Pool(), l_poolExpected) << "feed " << l_nFeed;
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_GT(l_aSeen[k], 0) << "channel " << k << " never picked";
    }
}

TEST_F(TavRandFeeds, TimingFeedWithoutACounterUsesTheTickCount)
{
    m_clock.m_bHasCounter = false;
    m_pRand->AddTimingEntropy();
    int l_nWithTick = 0;
    for (int64_t l_nLast : Generator().m_aLastCounter) {
        l_nWithTick += l_nLast == 77 ? 1 : 0;
    }
    EXPECT_EQ(l_nWithTick, 1);
}

TEST_F(TavRandFeeds, InputFeedAddsTwoBytesOnlyWhenTheLow16BitsChange)
{
    Generator().m_nPoolPosition = 127;  // the two bytes wrap round the pool's end
    m_pRand->AddInputEntropy(0x12345);
    EXPECT_EQ(Generator().m_nPoolPosition, 1);
    EXPECT_EQ(Generator().m_pPool[127], 0xBB);  // 0 - 0x12345 = ...DCBB, low byte first
    EXPECT_EQ(Generator().m_pPool[0], 0xDC);
    EXPECT_EQ(Generator().m_nLastInput, 0x12345u);

    const std::vector<uint8_t> l_pool = Pool();
    m_pRand->AddInputEntropy(0x12345);  // the same value again
    m_pRand->AddInputEntropy(0x22345);  // differs above the low 16 bits only
    EXPECT_EQ(Generator().m_nPoolPosition, 1);
    EXPECT_EQ(Pool(), l_pool);
    EXPECT_EQ(Generator().m_nLastInput, 0x12345u);

    m_pRand->AddInputEntropy(0x12346);
    EXPECT_EQ(Generator().m_nPoolPosition, 3);
    EXPECT_EQ(Generator().m_pPool[1], 0xFF);
    EXPECT_EQ(Generator().m_pPool[2], 0xFF);
    EXPECT_EQ(Generator().m_nLastInput, 0x12346u);
}

}  // namespace tavrand_additions_test
