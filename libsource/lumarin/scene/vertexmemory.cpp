/*
 * Hands out driver memory for vertex data in fixed-size blocks, each with a fence that tells when
 * the GPU has finished reading it. Setting the size obtains one region and splits it between two
 * partitions, which are used as rings. An allocation takes a run of neighbouring blocks and waits
 * for those used before; the flush after drawing sets their fences. Owners in the first partition
 * can later check by tag whether their block still holds their data and draw from it again. When
 * that memory is not in use, the flush unlocks compiled vertex arrays instead.
 */
#include "lumarin/vertexmemory.h"

#include "tavbase/tavreslog.h"

CVertexMemoryBlock::~CVertexMemoryBlock()
{
    // A set data pointer stands for an existing fence. The memory itself belongs to CVertexMemory
    // and is not freed here.
    if (m_pData != nullptr) {
        m_gl.DeleteFence(m_nFence);
    }
}

// Meant to be called once per block, as Build does: each call makes a new fence, and the
// destructor deletes only the latest.
void CVertexMemoryBlock::SetData(uint8_t* a_pData)
{
    m_pData = a_pData;
    m_nFence = m_gl.GenFence();
}

CMemoryPartition::~CMemoryPartition() { Clear(); }

void CMemoryPartition::Clear()
{
    for (int32_t i = 0; i < m_blocks.Num(); ++i) {
        delete m_blocks[i];
    }
    m_blocks.SetEmpty();
    m_nNextFree = 0;
    m_nFenceStart = 0;
    m_nLastStart = 0;
    m_bInUse = 0;
}

// If a block can't be added, the partition just stays shorter; Allocate goes by the number of
// blocks really present. The m_pNext links follow address order and do not lead into the other
// partition.
void CMemoryPartition::Build(CVertexMemoryGL& a_gl, uint8_t* a_pStart, int32_t a_nBlocks, int32_t a_nBlockSize)
{
    CVertexMemoryBlock* l_pPrevious = nullptr;
    for (int32_t i = 0; i < a_nBlocks; ++i) {
        auto* l_pBlock = new CVertexMemoryBlock(a_gl);
        l_pBlock->SetData(a_pStart + static_cast<size_t>(i) * static_cast<size_t>(a_nBlockSize));
        if (m_blocks.Add(l_pBlock) < 0) {
            delete l_pBlock;
            return;
        }
        if (l_pPrevious != nullptr) {
            l_pPrevious->m_pNext = l_pBlock;
        }
        l_pPrevious = l_pBlock;
    }
}

void CMemoryPartition::WaitForLastBlock()
{
    // The block before m_nNextFree is the end of the newest allocation. Without one since the last
    // reset there is nothing to wait for.
    if (!m_blocks.IsEmpty() && m_nNextFree > 0 && m_bInUse) {
        m_blocks[m_nNextFree - 1]->Wait();
    }
}

CVertexMemory::~CVertexMemory() { ReleaseVertexMemory(); }

void CVertexMemory::SetGL(CVertexMemoryGL* a_pGL, int a_bHasVertexArrayRange, int a_bHasCompiledVertexArray)
{
    // The same entries again (a new context on the same driver) keep the memory the host sized.
    if (a_pGL == m_pGL && a_bHasVertexArrayRange == m_bHasRange &&
        a_bHasCompiledVertexArray == m_bHasCompiledVertexArray) {
        return;
    }
    // Must come before m_pGL changes, since the old memory and fences are released through the old
    // entries.
    ReleaseVertexMemory();
    m_pGL = a_pGL;
    m_bHasRange = a_bHasVertexArrayRange;
    m_bHasCompiledVertexArray = a_bHasCompiledVertexArray;
    m_bRangeEnabled = 0;
}

int CVertexMemory::SetVertexMemorySize(int32_t a_nSize)
{
    if (!HasRange()) {
        return 0;
    }
    ReleaseVertexMemory();
    // The upper bound keeps the rounding up to whole blocks below from overflowing.
    if (a_nSize <= 0 || a_nSize > INT32_MAX - (kBlockSize - 1)) {
        TavResLog("Vertex memory: size %d refused", a_nSize);
        return 0;
    }
    int32_t l_nSize = (a_nSize + kBlockSize - 1) / kBlockSize * kBlockSize;
    void* l_pMemory = nullptr;
    // Halves the request until the driver agrees or the size is down to kHalvingLimit; the last
    // size is then tried once more at priority 1.0. A request that starts at or below the limit
    // gets only that last try.
    while (l_nSize > kHalvingLimit && l_pMemory == nullptr) {
        l_pMemory = m_pGL->AllocateMemory(l_nSize, 0.0f, 0.0f, 0.5f);
        if (l_pMemory == nullptr) {
            l_nSize /= 2;
        }
    }
    if (l_pMemory == nullptr) {
        l_pMemory = m_pGL->AllocateMemory(l_nSize, 0.0f, 0.0f, 1.0f);
    }
    if (l_pMemory == nullptr) {
        TavResLog("Vertex memory: the driver gave no memory (last asked %d bytes)", l_nSize);
        return 0;
    }
    m_pGL->VertexArrayRange(l_nSize, l_pMemory);
    m_pMemory = static_cast<uint8_t*>(l_pMemory);
    m_nSize = l_nSize;
    m_nBlockSize = kBlockSize;
    // Halving may leave a size that is not a whole number of blocks; the division drops the
    // remainder, which stays unused.
    const int32_t l_nBlocks = l_nSize / kBlockSize;
    // Six tenths, rounded down, go to the first partition: 10 blocks split into 6 and 4, 7 into 4
    // and 3, and a single block goes to the second.
    const int32_t l_nFirst = l_nBlocks * 6 / 10;
    m_first.Build(*m_pGL, m_pMemory, l_nFirst, kBlockSize);
    m_second.Build(*m_pGL, m_pMemory + static_cast<size_t>(l_nFirst) * kBlockSize, l_nBlocks - l_nFirst, kBlockSize);
    return 1;
}

// Pointers handed out earlier end here. A second call does nothing, because m_pMemory is null by
// then.
void CVertexMemory::ReleaseVertexMemory()
{
    if (!HasRange() || m_pMemory == nullptr) {
        return;
    }
    // Partitions go first: their blocks delete their fences while the memory is still declared.
    m_first.Clear();
    m_second.Clear();
    m_pGL->FreeMemory(m_pMemory);
    m_pMemory = nullptr;
    m_nSize = 0;
    m_nBlockSize = 0;
    // Nothing may point into the freed blocks.
    m_pLastPartition = nullptr;
    m_pLastBlock = nullptr;
    m_pCurrentBlock = nullptr;
    m_nLastIndex = 0;
}

void* CVertexMemory::Allocate(CMemoryPartition& a_partition, int32_t a_nSize, int32_t a_nOwnerTag)
{
    if (a_nSize <= 0 || !IsVertexArrayRangeActive()) {
        return nullptr;
    }
    const int32_t l_nCount = a_partition.m_blocks.Num();
    // Checked here so that a request no pass over the partition can satisfy never waits.
    if (int64_t{a_nSize} > int64_t{l_nCount} * m_nBlockSize) {
        TavResLog("Vertex memory: %d bytes exceed a partition of %d blocks", a_nSize, l_nCount);
        return nullptr;
    }
    // A run must be contiguous, so if the blocks left at the end are too few, it starts again at
    // block 0. With 10 blocks and m_nNextFree at 8, a request for 3 takes blocks 0 to 2.
    if (int64_t{a_nSize} > int64_t{l_nCount - a_partition.m_nNextFree} * m_nBlockSize) {
        a_partition.m_nNextFree = 0;
        a_partition.m_nFenceStart = 0;
    }
    const int32_t l_nBlocks = a_nSize / m_nBlockSize + (a_nSize % m_nBlockSize != 0 ? 1 : 0);
    for (int32_t i = a_partition.m_nNextFree; i < a_partition.m_nNextFree + l_nBlocks; ++i) {
        CVertexMemoryBlock* l_pBlock = a_partition.m_blocks[i];
        l_pBlock->m_nOwnerTag = a_nOwnerTag;
        // A block used before may still be read by the GPU, so its fence is waited for before the
        // caller writes. On first use no fence has been set yet.
        if (l_pBlock->m_bUsed) {
            l_pBlock->Wait();
        } else {
            l_pBlock->m_bUsed = 1;
        }
    }
    a_partition.m_nNextFree += l_nBlocks;
    a_partition.m_bInUse = 1;
    m_pLastPartition = &a_partition;
    // The run's start is read from m_nFenceStart, which matches the blocks just taken only if a
    // flush has fenced the earlier ones. So a flush belongs between two allocations from the same
    // partition.
    m_nLastIndex = a_partition.m_nFenceStart;
    m_pLastBlock = a_partition.m_blocks[m_nLastIndex];
    a_partition.m_nLastStart = a_partition.m_nFenceStart;
    // A fresh allocation is what the next flush fences, not an earlier owner's run.
    m_pCurrentBlock = nullptr;
    return m_pLastBlock->m_pData;
}

void* CVertexMemory::MemoryPartitionAllocate(int32_t a_nSize, int32_t a_nOwnerTag)
{
    return Allocate(m_second, a_nSize, a_nOwnerTag);
}

void* CVertexMemory::AllocateFromFirstPartition(int32_t a_nSize, int32_t a_nOwnerTag)
{
    return Allocate(m_first, a_nSize, a_nOwnerTag);
}

// Looks only at the first partition. Success also has an effect: the block is remembered, and the
// next flush fences its owner's run instead of the last allocation.
int CVertexMemory::IsBlockCurrent(int32_t a_nIndex, int32_t a_nOwnerTag, CVertexMemoryBlock** r_pBlock)
{
    // Tag 0 is what cleared blocks carry, so it names no owner.
    if (a_nOwnerTag == 0 || a_nIndex < 0 || a_nIndex >= m_first.m_blocks.Num() ||
        m_first.m_blocks[a_nIndex]->m_nOwnerTag != a_nOwnerTag) {
        return 0;
    }
    m_pCurrentBlock = m_first.m_blocks[a_nIndex];
    if (r_pBlock != nullptr) {
        *r_pBlock = m_pCurrentBlock;
    }
    return 1;
}

void* CVertexMemory::MemoryPartitionGetData(int32_t a_nIndex) const
{
    // Checks the index but not the owner; whether the data is still the caller's is for
    // IsBlockCurrent to tell.
    if (a_nIndex < 0 || a_nIndex >= m_first.m_blocks.Num()) {
        return nullptr;
    }
    return m_first.m_blocks[a_nIndex]->m_pData;
}

void CVertexMemory::FlushVertexMemory(int a_nMode)
{
    if (a_nMode == 1 && m_bUseVertexMemory && IsVertexArrayRangeActive() && m_pLastPartition != nullptr) {
        if (m_pCurrentBlock != nullptr) {
            const int32_t l_nTag = m_pCurrentBlock->m_nOwnerTag;
            // The run ends where the tag changes or the partition ends: from the first of tags 7,
            // 7, 7, 9 three blocks are fenced.
            for (CVertexMemoryBlock* l_pBlock = m_pCurrentBlock; l_pBlock != nullptr && l_pBlock->m_nOwnerTag == l_nTag;
                 l_pBlock = l_pBlock->m_pNext) {
                l_pBlock->SetFence();
            }
            m_pCurrentBlock = nullptr;
            return;
        }
        CMemoryPartition& l_partition = *m_pLastPartition;
        // Afterwards m_nFenceStart equals m_nNextFree, which is where the next allocation begins.
        for (; l_partition.m_nFenceStart < l_partition.m_nNextFree; ++l_partition.m_nFenceStart) {
            l_partition.m_blocks[l_partition.m_nFenceStart]->SetFence();
        }
        return;
    }
    // The flag holds for one flush: it suppresses a single unlock and is cleared.
    if (m_bLockSkipped != 0) {
        m_bLockSkipped = 0;
        return;
    }
    if (m_bUseCompiledVertexArrays && m_bHasCompiledVertexArray && m_pGL != nullptr) {
        m_pGL->UnlockArrays();
    }
}

void CVertexMemory::EnableVertexArrayRange()
{
    if (m_bUseVertexMemory && !m_bRangeEnabled && IsVertexArrayRangeActive()) {
        m_pGL->SetArrayRangeState(true);
        m_bRangeEnabled = 1;
    }
}

void CVertexMemory::DisableVertexArrayRange()
{
    // Acts only once m_bUseVertexMemory has been turned off. Both partitions are waited for first,
    // since the GPU may still be reading from the range.
    if (!m_bUseVertexMemory && m_bRangeEnabled && IsVertexArrayRangeActive()) {
        m_second.WaitForLastBlock();
        m_first.WaitForLastBlock();
        m_pGL->SetArrayRangeState(false);
        m_bRangeEnabled = 0;
    }
}

void CVertexMemory::ResetVertexMemory()
{
    m_bRangeEnabled = 0;
    if (IsVertexArrayRangeActive()) {
        // The waits come before m_bInUse is cleared, because WaitForLastBlock does nothing without
        // it.
        m_second.WaitForLastBlock();
        m_first.WaitForLastBlock();
        m_first.m_bInUse = 0;
        m_second.m_bInUse = 0;
        m_pGL->SetArrayRangeState(false);
    }
}

// Makes IsBlockCurrent fail for all blocks, so owners must allocate and write again. Fences and
// m_bUsed stay, so new allocations still wait for the GPU.
void CVertexMemory::ClearPartitionTags()
{
    if (m_pMemory == nullptr) {
        return;
    }
    for (CMemoryPartition* l_pPartition : {&m_first, &m_second}) {
        for (int32_t i = 0; i < l_pPartition->m_blocks.Num(); ++i) {
            l_pPartition->m_blocks[i]->m_nOwnerTag = 0;
        }
    }
}

CVertexMemory& VertexMemory()
{
    // Built on the first call. Its destructor releases any memory still held through m_pGL, so
    // that object must outlive it.
    static CVertexMemory s_vertexMemory;
    return s_vertexMemory;
}

int SetVertexMemorySize(int32_t a_nSize) { return VertexMemory().SetVertexMemorySize(a_nSize); }

void* MemoryPartitionAllocate(int32_t a_nSize, int32_t a_nOwnerTag)
{
    return VertexMemory().MemoryPartitionAllocate(a_nSize, a_nOwnerTag);
}

int IsBlockCurrent(int32_t a_nIndex, int32_t a_nOwnerTag)
{
    return VertexMemory().IsBlockCurrent(a_nIndex, a_nOwnerTag);
}

void FlushVertexMemory(int a_nMode) { VertexMemory().FlushVertexMemory(a_nMode); }
