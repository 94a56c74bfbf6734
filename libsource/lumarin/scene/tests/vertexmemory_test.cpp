/*
 * Exercises a vertex memory manager that cuts one driver allocation into blocks of 1024 bytes,
 * shares them between two partitions and reuses them in a ring. The tests drive it through a fake
 * driver interface that records requests, fences and range state, and compare those records with
 * the expected ones. The order of calls matters: an allocation hands out blocks, the flush after
 * it sets their fences, and a later allocation that reaches them again first waits on those
 * fences. Sizing the memory creates the blocks and fences, so it comes before any of this.
 */
#include "lumarin/vertexmemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/tempinstall.h"

namespace {

constexpr int32_t kMegabyte = 1048576;

// Driver memory from ordinary memory, refused above a size or at a priority; fences are numbered
// in creation order from 1, so fence b + 1 guards the b-th block of the whole memory.
class FakeVertexMemoryGL : public CVertexMemoryGL {
public:
    struct Request {
        int32_t m_nSize;
        float m_fPriority;
    };

    void* AllocateMemory(int32_t a_nSize, float, float, float a_fPriority) override
    {
        // Recorded before the refusal is decided, so that the tests can also count and compare the
        // attempts that failed.
        m_requests.push_back({a_nSize, a_fPriority});
        // The exact float comparison works because the priorities in play, 0.5 and 1.0, are
        // exactly representable. The default of -1 matches neither of them and so refuses nothing.
        if (a_nSize > m_nLimit || a_fPriority == m_fRefusedPriority) {
            return nullptr;
        }
        m_memory.assign(static_cast<size_t>(a_nSize), 0);
        return m_memory.data();
    }
    void FreeMemory(void* a_pMemory) override
    {
        // There is a single buffer, and the next AllocateMemory may move it. A manager that asked
        // for new memory before returning the old could therefore fail this check.
        EXPECT_EQ(a_pMemory, m_memory.data());
        ++m_nFrees;
    }
    void VertexArrayRange(int32_t a_nSize, void* a_pMemory) override
    {
        m_nRangeSize = a_nSize;
        m_pRange = a_pMemory;
    }
    void SetArrayRangeState(bool a_bEnable) override { m_states.push_back(a_bEnable); }
    // The counter never goes back, so a second sizing of the memory gets higher numbers. Fence b +
    // 1 for block b holds only for the first memory made in a test.
    uint32_t GenFence() override { return ++m_nFences; }
    void DeleteFence(uint32_t) override { ++m_nDeleted; }
    void SetFence(uint32_t a_nFence) override { m_set.push_back(a_nFence); }
    void FinishFence(uint32_t a_nFence) override { m_waited.push_back(a_nFence); }
    void UnlockArrays() override { ++m_nUnlocks; }

    int32_t m_nLimit = INT32_MAX;
    float m_fRefusedPriority = -1.0f;
    std::vector<Request> m_requests;
    std::vector<uint8_t> m_memory;
    int m_nFrees = 0;
    int32_t m_nRangeSize = 0;
    void* m_pRange = nullptr;
    std::vector<bool> m_states;
    uint32_t m_nFences = 0;
    int m_nDeleted = 0;
    std::vector<uint32_t> m_set;
    std::vector<uint32_t> m_waited;
    int m_nUnlocks = 0;
};

// The run a_nFirst, a_nFirst + 1 and so on: FenceRun(615, 3) gives 615, 616, 617.
std::vector<uint32_t> FenceRun(uint32_t a_nFirst, uint32_t a_nCount)
{
    std::vector<uint32_t> l_fences;
    for (uint32_t i = 0; i < a_nCount; ++i) {
        l_fences.push_back(a_nFirst + i);
    }
    return l_fences;
}

class VertexMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global points at a member of the fixture. It is set before the manager is used and
        // cleared in TearDown, before that member is destroyed.
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
        m_vm.SetGL(&m_gl, 1, 1);
    }
    void TearDown() override
    {
        m_vm.SetGL(nullptr, 0, 0);
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }
    std::string Log()
    {
        // The log is read back from disk, so lines still held in memory have to be written out
        // first.
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    uint8_t* Memory() { return m_gl.m_memory.data(); }
    // Fence of block a_nIndex of the second partition of 1 MB.
    static uint32_t SecondFence(int32_t a_nIndex) { return 615 + static_cast<uint32_t>(a_nIndex); }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    FakeVertexMemoryGL m_gl;
    CVertexMemory m_vm;
};

// The second argument of SetGL stands for the range extension, the third for compiled arrays. With
// only the latter a flush unlocks arrays, and with neither it does nothing, so the unlock count
// stays at 1 after the second flush.
TEST_F(VertexMemoryTest, WithoutTheRangeExtensionNoMemoryIsMadeAndFlushOnlyUnlocksArrays)
{
    m_vm.SetGL(&m_gl, 0, 1);
    EXPECT_EQ(m_vm.SetVertexMemorySize(kMegabyte), 0);
    EXPECT_TRUE(m_gl.m_requests.empty());
    EXPECT_EQ(m_vm.IsVertexArrayRangeActive(), 0);
    EXPECT_EQ(m_vm.MemoryPartitionAllocate(1000, 1), nullptr);
    EXPECT_EQ(m_vm.AllocateFromFirstPartition(1000, 1), nullptr);
    m_vm.FlushVertexMemory(1);
    EXPECT_EQ(m_gl.m_nUnlocks, 1);
    EXPECT_TRUE(m_gl.m_set.empty());

    m_vm.SetGL(&m_gl, 0, 0);
    m_vm.FlushVertexMemory(1);
    EXPECT_EQ(m_gl.m_nUnlocks, 1);
}

TEST_F(VertexMemoryTest, MemoryIsCutIntoBlocksSixTenthsOfThemInTheFirstPartition)
{
    struct Case {
        int32_t m_nAsked;
        int32_t m_nSize;
        int32_t m_nFirst;
        int32_t m_nSecond;
    };
    // The size is rounded up to whole blocks and the first partition's share is rounded down. 2049
    // bytes need 3 blocks, of which 1.8 becomes 1 and leaves 2; 1000 bytes need 1 block, of which
    // 0.6 becomes 0, so the first partition is empty.
    for (const Case& l_case : {Case{kMegabyte, kMegabyte, 614, 410}, Case{1000, 1024, 0, 1}, Case{2049, 3072, 1, 2}}) {
        SCOPED_TRACE(l_case.m_nAsked);
        ASSERT_EQ(m_vm.SetVertexMemorySize(l_case.m_nAsked), 1);
        EXPECT_EQ(m_vm.GetSize(), l_case.m_nSize);
        EXPECT_EQ(m_vm.GetBlockSize(), 1024);
        EXPECT_EQ(m_gl.m_nRangeSize, l_case.m_nSize);
        EXPECT_EQ(m_gl.m_pRange, Memory());
        const CMemoryPartition& l_first = m_vm.FirstPartition();
        const CMemoryPartition& l_second = m_vm.SecondPartition();
        ASSERT_EQ(l_first.m_blocks.Num(), l_case.m_nFirst);
        ASSERT_EQ(l_second.m_blocks.Num(), l_case.m_nSecond);
        // Consecutive slices, the second partition right after the first, each linked to the next.
        for (int32_t i = 0; i < l_case.m_nFirst + l_case.m_nSecond; ++i) {
            const bool l_bFirst = i < l_case.m_nFirst;
            const CMemoryPartition& l_partition = l_bFirst ? l_first : l_second;
            const int32_t l_nIndex = l_bFirst ? i : i - l_case.m_nFirst;
            const CVertexMemoryBlock* l_pBlock = l_partition.m_blocks[l_nIndex];
            EXPECT_EQ(l_pBlock->m_pData, Memory() + static_cast<size_t>(i) * 1024);
            EXPECT_EQ(l_pBlock->m_pNext,
                      l_nIndex + 1 < l_partition.m_blocks.Num() ? l_partition.m_blocks[l_nIndex + 1] : nullptr);
        }
    }
    // Sizing again releases the previous memory first. The second case gave back 1024 blocks and
    // the third gave back 1; the third's own memory is still held, hence two frees and 1025
    // deleted fences.
    EXPECT_EQ(m_gl.m_nFrees, 2);
    EXPECT_EQ(m_gl.m_nDeleted, 1024 + 1);

    m_vm.ReleaseVertexMemory();
    EXPECT_EQ(m_gl.m_nFrees, 3);
    EXPECT_EQ(m_gl.m_nDeleted, static_cast<int>(m_gl.m_nFences));
    EXPECT_EQ(m_vm.IsVertexMemoryActive(), 0);
    EXPECT_EQ(m_vm.GetBlockSize(), 0);
    EXPECT_EQ(m_vm.MemoryPartitionAllocate(1000, 1), nullptr);
}

// Each case lists the requests the driver should see, in order, and its first entry is also the
// size asked of the manager. Above 4 MB the priority is 0.5; at 4 MB or below it is 1.0 and no
// smaller size is tried, so 16 MB leads to at most three requests and 1 MB to a single one.
TEST_F(VertexMemoryTest, ARefusedRequestIsHalvedDownToFourMegabytesThenAskedOnceAtFullPriority)
{
    struct Case {
        const char* m_pName;
        int32_t m_nLimit;
        float m_fRefusedPriority;
        std::vector<std::pair<int32_t, float>> m_requests;
        int32_t m_nSize;
    };
    const Case l_cases[] = {
        {"given at once", INT32_MAX, -1.0f, {{16 * kMegabyte, 0.5f}}, 16 * kMegabyte},
        {"halved", 8 * kMegabyte, -1.0f, {{16 * kMegabyte, 0.5f}, {8 * kMegabyte, 0.5f}}, 8 * kMegabyte},
        {"full priority",
         INT32_MAX,
         0.5f,
         {{16 * kMegabyte, 0.5f}, {8 * kMegabyte, 0.5f}, {4 * kMegabyte, 1.0f}},
         4 * kMegabyte},
        {"small", INT32_MAX, 0.5f, {{kMegabyte, 1.0f}}, kMegabyte},
        {"refused", 0, -1.0f, {{16 * kMegabyte, 0.5f}, {8 * kMegabyte, 0.5f}, {4 * kMegabyte, 1.0f}}, 0},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.m_pName);
        // Each case starts without memory, so the size read at its end cannot be left over from
        // the case before.
        m_vm.ReleaseVertexMemory();
        m_gl.m_requests.clear();
        m_gl.m_nLimit = l_case.m_nLimit;
        m_gl.m_fRefusedPriority = l_case.m_fRefusedPriority;
        const int32_t l_nAsked = l_case.m_requests.front().first;
        EXPECT_EQ(m_vm.SetVertexMemorySize(l_nAsked), l_case.m_nSize != 0 ? 1 : 0);
        ASSERT_EQ(m_gl.m_requests.size(), l_case.m_requests.size());
        for (size_t i = 0; i < l_case.m_requests.size(); ++i) {
            EXPECT_EQ(m_gl.m_requests[i].m_nSize, l_case.m_requests[i].first);
            EXPECT_EQ(m_gl.m_requests[i].m_fPriority, l_case.m_requests[i].second);
        }
        EXPECT_EQ(m_vm.GetSize(), l_case.m_nSize);
    }
    // The last case was refused entirely, so there are no blocks to hand out. This relies on that
    // case staying last in the table.
    EXPECT_EQ(m_vm.MemoryPartitionAllocate(1000, 1), nullptr);
    EXPECT_NE(Log().find("the driver gave no memory"), std::string::npos);
}

TEST_F(VertexMemoryTest, AllocationsTakeWholeBlocksOneAfterAnotherAndTheFlushFencesThem)
{
    ASSERT_EQ(m_vm.SetVertexMemorySize(kMegabyte), 1);
    uint8_t* const l_pSecond = Memory() + 614 * 1024;

    EXPECT_EQ(m_vm.MemoryPartitionAllocate(1000, 5), l_pSecond);
    EXPECT_EQ(m_vm.SecondPartition().m_nNextFree, 1);
    m_vm.FlushVertexMemory(1);
    EXPECT_EQ(m_gl.m_set, FenceRun(SecondFence(0), 1));

    // 1025 bytes take two blocks, 1 and 2, so the next free block is 3. The flush then adds fences
    // 616 and 617 to the 615 already set.
    EXPECT_EQ(m_vm.MemoryPartitionAllocate(1025, 5), l_pSecond + 1024);
    EXPECT_EQ(m_vm.SecondPartition().m_nNextFree, 3);
    EXPECT_EQ(m_vm.LastAllocationIndex(), 1);
    m_vm.FlushVertexMemory(1);
    EXPECT_EQ(m_gl.m_set, FenceRun(SecondFence(0), 3));
    EXPECT_TRUE(m_gl.m_waited.empty());
    // A flush that sets fences does not unlock arrays as well.
    EXPECT_EQ(m_gl.m_nUnlocks, 0);

    // With the use switch off, mode 1 and any other mode only unlock compiled arrays.
    m_vm.m_bUseVertexMemory = 0;
    m_vm.FlushVertexMemory(1);
    m_vm.m_bUseVertexMemory = 1;
    m_vm.FlushVertexMemory(0);
    EXPECT_EQ(m_gl.m_set.size(), 3u);
    EXPECT_EQ(m_gl.m_nUnlocks, 2);
}

TEST_F(VertexMemoryTest, AnAllocationThatDoesNotFitTheRestRestartsAtBlockZeroAndWaitsOnItsBlocks)
{
    ASSERT_EQ(m_vm.SetVertexMemorySize(kMegabyte), 1);
    uint8_t* const l_pSecond = Memory() + 614 * 1024;
    ASSERT_EQ(m_vm.MemoryPartitionAllocate(400 * 1024, 1), l_pSecond);
    m_vm.FlushVertexMemory(1);
    ASSERT_TRUE(m_gl.m_waited.empty());

    // After 400 blocks only 10 of the 410 are left, too few for 20. The request starts over at
    // block 0 rather than being split, and waits on fences 615 to 634 because the first flush set
    // them.
    EXPECT_EQ(m_vm.MemoryPartitionAllocate(20 * 1024, 2), l_pSecond);
    EXPECT_EQ(m_gl.m_waited, FenceRun(SecondFence(0), 20));
    EXPECT_EQ(m_vm.SecondPartition().m_nNextFree, 20);
    m_vm.FlushVertexMemory(1);
    // 400 fences from the first flush and 20 from this one: the reused blocks are fenced anew.
    EXPECT_EQ(m_gl.m_set.size(), 420u);

    // Blocks 20 .. 399 of the first pass are waited on only when a later pass reaches them.
    EXPECT_EQ(m_vm.MemoryPartitionAllocate(1024, 3), l_pSecond + 20 * 1024);
    EXPECT_EQ(m_gl.m_waited.back(), SecondFence(20));
    // Block 400 was never handed out: taking it waits on nothing.
    m_gl.m_waited.clear();
    m_vm.FlushVertexMemory(1);
    // Blocks 21 to 399 are the rest of the first pass, and taking them waits on 379 fences. The
    // count at the end of the test is still 379, which shows that block 400 added none.
    m_vm.MemoryPartitionAllocate(379 * 1024, 3);
    m_vm.FlushVertexMemory(1);
    EXPECT_EQ(m_vm.MemoryPartitionAllocate(1024, 3), l_pSecond + 400 * 1024);
    EXPECT_EQ(m_gl.m_waited.size(), 379u);
}

TEST_F(VertexMemoryTest, ARequestLargerThanItsPartitionFailsAtOnceWithALogLine)
{
    ASSERT_EQ(m_vm.SetVertexMemorySize(kMegabyte), 1);
    struct Case {
        int32_t m_nSize;
        bool m_bFirst;
        bool m_bGiven;
    };
    // One byte over 410 blocks would need 411. INT32_MAX covers rounding up, where adding 1023
    // would overflow 32 bits, and zero and negative sizes are refused too. The two requests that
    // fill a partition exactly come last and still find their blocks unused, so no fence is waited
    // on.
    for (const Case& l_case :
         {Case{410 * 1024 + 1, false, false}, Case{614 * 1024 + 1, true, false}, Case{INT32_MAX, false, false},
          Case{-1, false, false}, Case{0, true, false}, Case{410 * 1024, false, true}, Case{614 * 1024, true, true}}) {
        SCOPED_TRACE(l_case.m_nSize);
        void* l_pData = l_case.m_bFirst ? m_vm.AllocateFromFirstPartition(l_case.m_nSize, 1)
                                        : m_vm.MemoryPartitionAllocate(l_case.m_nSize, 1);
        EXPECT_EQ(l_pData != nullptr, l_case.m_bGiven);
    }
    EXPECT_TRUE(m_gl.m_waited.empty());
    EXPECT_NE(Log().find("Vertex memory: 419841 bytes exceed a partition of 410 blocks"), std::string::npos);
}

// The tag given to an allocation identifies its owner, who later asks with index and tag whether
// the data is still there. A positive answer also selects the owner's blocks for the next flush,
// so the query is more than a lookup.
TEST_F(VertexMemoryTest, AnOwnerFindsItsBlocksCurrentUntilTheyAreTakenOrClearedButTagZeroNever)
{
    ASSERT_EQ(m_vm.SetVertexMemorySize(kMegabyte), 1);
    // Fresh blocks carry tag 0, which must not make every owner without data look current.
    EXPECT_EQ(m_vm.IsBlockCurrent(0, 0), 0);

    // 2048 bytes put tag 7 on blocks 0 and 1, and the allocation after it puts tag 9 on block 2.
    // Block 3 stays fresh with tag 0.
    ASSERT_EQ(m_vm.AllocateFromFirstPartition(2048, 7), Memory());
    const int32_t l_nIndex = m_vm.LastAllocationIndex();
    m_vm.FlushVertexMemory(1);
    ASSERT_EQ(m_vm.AllocateFromFirstPartition(1024, 9), Memory() + 2048);
    m_vm.FlushVertexMemory(1);
    m_gl.m_set.clear();

    struct Case {
        int32_t m_nIndex;
        int32_t m_nTag;
        int m_bCurrent;
    };
    // The first partition has indices 0 to 613, so -1 and 614 are out of range and must be turned
    // down. Index 1 succeeds because every block of a run carries the owner's tag, not only its
    // first.
    for (const Case& l_case : {Case{l_nIndex, 8, 0}, Case{l_nIndex, 0, 0}, Case{3, 0, 0}, Case{-1, 7, 0},
                               Case{614, 7, 0}, Case{1, 7, 1}, Case{l_nIndex, 7, 1}}) {
        SCOPED_TRACE(testing::Message() << l_case.m_nIndex << " " << l_case.m_nTag);
        EXPECT_EQ(m_vm.IsBlockCurrent(l_case.m_nIndex, l_case.m_nTag), l_case.m_bCurrent);
    }
    CVertexMemoryBlock* l_pBlock = nullptr;
    ASSERT_EQ(m_vm.IsBlockCurrent(l_nIndex, 7, &l_pBlock), 1);
    EXPECT_EQ(l_pBlock, m_vm.FirstPartition().m_blocks[0]);
    EXPECT_EQ(m_vm.MemoryPartitionGetData(l_nIndex), Memory());
    EXPECT_EQ(m_vm.MemoryPartitionGetData(614), nullptr);

    // The flush fences exactly the owner's run, not the blocks of the last allocation.
    m_vm.FlushVertexMemory(1);
    EXPECT_EQ(m_gl.m_set, FenceRun(1, 2));
    // The selected run is used up by one flush. Without a new query or allocation a second flush
    // sets no fence.
    m_vm.FlushVertexMemory(1);
    EXPECT_EQ(m_gl.m_set, FenceRun(1, 2));

    m_vm.ClearPartitionTags();
    EXPECT_EQ(m_vm.IsBlockCurrent(l_nIndex, 7), 0);
}

// Enabling twice reports the state once, and disabling has no effect while the use switch is on.
// Only after the switch is turned off does the disable go through to the driver.
TEST_F(VertexMemoryTest, TheRangeStateFollowsTheUseSwitchAndWaitsOnTheLastBlocksBeforeItIsDisabled)
{
    ASSERT_EQ(m_vm.SetVertexMemorySize(kMegabyte), 1);
    m_vm.EnableVertexArrayRange();
    m_vm.EnableVertexArrayRange();
    m_vm.DisableVertexArrayRange();
    EXPECT_EQ(m_gl.m_states, std::vector<bool>{true});

    // 3000 bytes take blocks 0 to 2, so the last fence of the first partition is 3. Each
    // allocation gets its own flush, because a flush fences only the latest run.
    m_vm.AllocateFromFirstPartition(3000, 1);
    m_vm.FlushVertexMemory(1);
    m_vm.MemoryPartitionAllocate(1000, 1);
    m_vm.FlushVertexMemory(1);
    m_vm.m_bUseVertexMemory = 0;
    m_vm.EnableVertexArrayRange();
    m_vm.DisableVertexArrayRange();
    EXPECT_EQ(m_gl.m_states, (std::vector<bool>{true, false}));
    // One wait for each partition is enough: fences complete in the order they were set, so once
    // fence 3 has passed, 1 and 2 have too. The second partition is waited on first.
    EXPECT_EQ(m_gl.m_waited, (std::vector<uint32_t>{SecondFence(0), 3}));

    // A reset waits the same way, leaves both partitions out of use, and disables the state.
    m_gl.m_waited.clear();
    m_vm.ResetVertexMemory();
    EXPECT_EQ(m_gl.m_waited, (std::vector<uint32_t>{SecondFence(0), 3}));
    EXPECT_EQ(m_vm.FirstPartition().m_bInUse, 0);
    EXPECT_EQ(m_vm.SecondPartition().m_bInUse, 0);
    EXPECT_EQ(m_gl.m_states, (std::vector<bool>{true, false, false}));
    // With both partitions already out of use, a second reset has nothing to wait on, and the
    // count stays at 2.
    m_vm.ResetVertexMemory();
    EXPECT_EQ(m_gl.m_waited.size(), 2u);
}

}  // namespace
