/*
 * Exercises the frame pool's id arithmetic, page lifetime, reference limits and storage through
 * its public calls. An id is page * 256 + slot with slots 0 to 63, so ids jump from 63 to 256 and
 * from 319 to 512. Allocate only proposes an id; the first AddReference puts it in use, and
 * dropping the count to 0 releases it. Each test builds its own pool, so no state passes between
 * them.
 */
#include "net/networkframepool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Allocates, stores and references one block; answers its id.
uint16_t Take(CNetworkFramePool& a_pool, int32_t a_nTag = 0)
{
    // Until the reference below is added, another Allocate would answer this same id, and a second
    // Store would overwrite the block.
    uint16_t l_nId = a_pool.Allocate();
    // The content is the low byte of the id, so a block can be recognised later: id 300 holds 44.
    uint8_t l_nByte = static_cast<uint8_t>(l_nId);
    EXPECT_TRUE(a_pool.Store(l_nId, &l_nByte, 1, a_nTag));
    EXPECT_EQ(a_pool.AddReference(l_nId, 1), 1);
    return l_nId;
}

}  // namespace

TEST(NetworkFramePool, HandsOutTheLowestFreeIdAndReusesReleasedOnes)
{
    CNetworkFramePool l_pool;
    EXPECT_EQ(l_pool.First(), CNetworkFramePool::kNoId);
    EXPECT_EQ(l_pool.Allocate(), 0);
    EXPECT_EQ(l_pool.Allocate(), 0);  // not in use until referenced
    EXPECT_EQ(Take(l_pool), 0);
    EXPECT_EQ(Take(l_pool), 1);
    EXPECT_EQ(Take(l_pool), 2);
    EXPECT_EQ(l_pool.AddReference(1, -1), 0);
    EXPECT_EQ(l_pool.Allocate(), 1);
    EXPECT_EQ(l_pool.GetUsedCount(), 2);
    // The peak keeps the three blocks once held together, although one has since been released.
    EXPECT_EQ(l_pool.GetUsedPeak(), 3);
    EXPECT_EQ(l_pool.AddReference(0, -1), 0);
    EXPECT_EQ(l_pool.First(), 2);
}

TEST(NetworkFramePool, MakesTheSecondPageWhenTheFirstFillsAndFreesItAgain)
{
    CNetworkFramePool l_pool;
    for (int i = 0; i < 63; ++i) {
        Take(l_pool);
    }
    EXPECT_EQ(l_pool.GetPageCount(), 1);
    EXPECT_EQ(Take(l_pool), 63);
    EXPECT_TRUE(l_pool.HasPage(1));  // made at once when page 0 became full
    EXPECT_EQ(l_pool.GetPageCount(), 2);
    EXPECT_EQ(l_pool.Allocate(), 256);
    EXPECT_EQ(Take(l_pool), 256);
    EXPECT_EQ(Take(l_pool), 257);

    EXPECT_EQ(l_pool.AddReference(256, -1), 0);
    EXPECT_EQ(l_pool.AddReference(257, -1), 0);
    EXPECT_FALSE(l_pool.HasPage(1));  // its last slot left use
    EXPECT_EQ(l_pool.GetPageCount(), 1);
    EXPECT_EQ(l_pool.GetPagePeak(), 2);

    // Page 0 is never freed.
    for (int i = 0; i < 64; ++i) {
        // The ids of page 0 equal the loop index, so this releases 0 to 63.
        l_pool.AddReference(static_cast<uint16_t>(i), -1);
    }
    EXPECT_TRUE(l_pool.HasPage(0));
    EXPECT_EQ(l_pool.GetUsedCount(), 0);
    EXPECT_EQ(l_pool.First(), CNetworkFramePool::kNoId);
    EXPECT_EQ(l_pool.Allocate(), 0);
}

TEST(NetworkFramePool, GetWalksTheUsedIdsAcrossPagesInOrder)
{
    CNetworkFramePool l_pool;
    std::vector<uint16_t> l_ids;
    for (int i = 0; i < 64 + 64 + 50; ++i) {
        // The tag is the running index, which equals the id only on page 0: index 64 gets id 256,
        // and index 177 gets 2 * 256 + 49 = 561.
        l_ids.push_back(Take(l_pool, i));
    }
    EXPECT_EQ(l_ids.back(), 2 * 256 + 49);
    // Keep 3, 7 and 300 in use.
    for (uint16_t l_nId : l_ids) {
        if (l_nId != 3 && l_nId != 7 && l_nId != 300) {
            l_pool.AddReference(l_nId, -1);
        }
    }
    EXPECT_EQ(l_pool.First(), 3);
    const uint8_t* l_pBytes = nullptr;
    uint32_t l_nLength = 0;
    int32_t l_nTag = 0;
    uint16_t l_nNext = 0;
    // Asserted rather than expected, because the byte pointer it fills in is dereferenced further
    // down.
    ASSERT_TRUE(l_pool.Get(3, l_pBytes, l_nLength, l_nTag, l_nNext));
    EXPECT_EQ(l_nNext, 7);
    EXPECT_EQ(l_nTag, 3);
    EXPECT_EQ(l_nLength, 1u);
    ASSERT_TRUE(l_pool.Get(7, l_pBytes, l_nLength, l_nTag, l_nNext));
    EXPECT_EQ(l_nNext, 300);
    ASSERT_TRUE(l_pool.Get(300, l_pBytes, l_nLength, l_nTag, l_nNext));
    EXPECT_EQ(l_nNext, CNetworkFramePool::kNoId);
    EXPECT_EQ(l_pBytes[0], static_cast<uint8_t>(300));

    // An id without a page still finds the next used id from the following page on.
    EXPECT_FALSE(l_pool.HasPage(2));
    EXPECT_FALSE(l_pool.Get(2 * 256 + 1, l_pBytes, l_nLength, l_nTag, l_nNext));
    EXPECT_EQ(l_nNext, CNetworkFramePool::kNoId);
    EXPECT_FALSE(l_pool.Get(64, l_pBytes, l_nLength, l_nTag, l_nNext));  // slot above 63
    EXPECT_EQ(l_nNext, 300);
}

TEST(NetworkFramePool, ReferenceCountsStayWithinTheirLimits)
{
    CNetworkFramePool l_pool;
    uint16_t l_nId = Take(l_pool);
    for (int i = 1; i < 1024; ++i) {
        // Take already holds one reference, so 1023 more reach the limit of 1024.
        l_pool.AddReference(l_nId, 1);
    }
    EXPECT_EQ(l_pool.GetReferenceCount(l_nId), 1024);
    EXPECT_EQ(l_pool.AddReference(l_nId, 1), 1024);
    // Releasing an unused slot stays at 0 and must not lower the used count either.
    EXPECT_EQ(l_pool.AddReference(5, -1), 0);
    EXPECT_EQ(l_pool.GetUsedCount(), 1);
    EXPECT_EQ(l_pool.AddReference(300, 1), 0);  // no such page
}

TEST(NetworkFramePool, StoreRefusesOversizeBlocksAndMissingPages)
{
    CNetworkFramePool l_pool;
    std::vector<uint8_t> l_big(961, 0xAB);
    EXPECT_FALSE(l_pool.Store(0, l_big.data(), 961, 1));
    // 960 bytes is the largest block accepted; one more is refused.
    EXPECT_TRUE(l_pool.Store(0, l_big.data(), 960, 1));
    EXPECT_FALSE(l_pool.Store(256, l_big.data(), 10, 1));
    EXPECT_FALSE(l_pool.Store(64, l_big.data(), 10, 1));
    EXPECT_EQ(l_pool.GetBytes(256), nullptr);

    // A datagram read straight into its block is stored in place.
    uint8_t* l_pBlock = l_pool.GetBytes(1);
    ASSERT_NE(l_pBlock, nullptr);
    std::memcpy(l_pBlock, "frame", 5);
    // Source and destination are the same memory here, so Store has to leave the bytes intact
    // while recording length and tag.
    EXPECT_TRUE(l_pool.Store(1, l_pBlock, 5, 9));
    const uint8_t* l_pBytes = nullptr;
    uint32_t l_nLength = 0;
    int32_t l_nTag = 0;
    uint16_t l_nNext = 0;
    ASSERT_TRUE(l_pool.Get(1, l_pBytes, l_nLength, l_nTag, l_nNext));
    EXPECT_EQ(std::memcmp(l_pBytes, "frame", 5), 0);
    EXPECT_EQ(l_nTag, 9);
}

TEST(NetworkFramePool, AllocationFailsOnlyWhenEveryPageIsFull)
{
    CNetworkFramePool l_pool;
    for (int i = 0; i < 256 * 64; ++i) {
        uint16_t l_nId = l_pool.Allocate();
        ASSERT_NE(l_nId, CNetworkFramePool::kNoId) << i;
        // No Store is needed: a reference alone takes the slot, and without it Allocate would
        // repeat the same id.
        l_pool.AddReference(l_nId, 1);
    }
    EXPECT_EQ(l_pool.GetPageCount(), 256);
    EXPECT_EQ(l_pool.Allocate(), CNetworkFramePool::kNoId);
    // Slot 10 of the last page, id 65290, becomes the single free slot, so the next Allocate has
    // to find it behind 255 full pages.
    l_pool.AddReference(255 * 256 + 10, -1);
    EXPECT_EQ(l_pool.Allocate(), 255 * 256 + 10);
}
