// Vertex memory: one block of driver-allocated memory from which vertex data is drawn directly,
// cut into 1024-byte blocks, each guarded by a fence, and grouped into two ring-buffer partitions:
//
//   memory start                                                        memory start + size
//   | block 0 | block 1 | ... | block f-1 | block 0 | block 1 | ... | block s-1 |
//   |<---- first partition: f = n*6/10 --->|<---- second partition: s = n - f -->|
//
// The first partition serves the per-primitive uploads of vertex-array binding and recognises an
// owner whose data from the last frame is still in place (IsBlockCurrent); the second serves the
// vertex data pool. An allocation takes the next blocks of its partition; when they do not fit in
// the rest, it starts over at block 0 and waits on the fences of the blocks it takes again, so a
// block is never overwritten before the card has finished the draw that last fenced it. The
// protocol is one allocation per draw, then FlushVertexMemory(1), which fences what was drawn.
//
// Without the vertex-array-range extensions (any driver but old NVIDIA ones, Mesa included) no
// memory exists: every allocation answers null and callers draw from ordinary memory.
// Main thread only, like the rest of the engine.
#pragma once

#include <cstdint>

#include "math3d/list.h"

// The GL entry points vertex memory uses: driver memory, the array range, fences and the
// compiled-array unlock. A virtual interface because the real one (NV range and fence calls through
// the GL layer) exists only on drivers Mesa does not emulate; tests drive vertex memory through a
// fake that allocates ordinary memory and records fence use.
class CVertexMemoryGL {
public:
    virtual ~CVertexMemoryGL() = default;
    // Driver memory of the size with the read and write frequencies and priority; null when refused.
    virtual void* AllocateMemory(int32_t a_nSize, float a_fRead, float a_fWrite, float a_fPriority) = 0;
    virtual void FreeMemory(void* a_pMemory) = 0;
    // Declares the memory as the vertex array range.
    virtual void VertexArrayRange(int32_t a_nSize, void* a_pMemory) = 0;
    // Enables or disables the client state of the range without flush.
    virtual void SetArrayRangeState(bool a_bEnable) = 0;
    virtual uint32_t GenFence() = 0;
    virtual void DeleteFence(uint32_t a_nFence) = 0;
    // Sets the fence after everything issued so far.
    virtual void SetFence(uint32_t a_nFence) = 0;
    // Waits until the card has passed the fence.
    virtual void FinishFence(uint32_t a_nFence) = 0;
    virtual void UnlockArrays() = 0;
};

// One 1024-byte slice of vertex memory and its fence.
class CVertexMemoryBlock {
public:
    explicit CVertexMemoryBlock(CVertexMemoryGL& a_gl) : m_gl(a_gl) {}
    ~CVertexMemoryBlock();
    CVertexMemoryBlock(const CVertexMemoryBlock&) = delete;
    CVertexMemoryBlock& operator=(const CVertexMemoryBlock&) = delete;

    // Stores the slice's address and creates its fence.
    void SetData(uint8_t* a_pData);
    void Wait() { m_gl.FinishFence(m_nFence); }
    void SetFence() { m_gl.SetFence(m_nFence); }

    uint8_t* m_pData = nullptr;
    uint32_t m_nFence = 0;
    int32_t m_nOwnerTag = 0;
    CVertexMemoryBlock* m_pNext = nullptr;
    // Once handed out, a block is waited on before it is handed out again.
    uint8_t m_bUsed = 0;

private:
    CVertexMemoryGL& m_gl;
};

// A run of consecutive blocks used as a ring buffer; owns its blocks.
class CMemoryPartition {
public:
    CMemoryPartition() = default;
    ~CMemoryPartition();
    CMemoryPartition(const CMemoryPartition&) = delete;
    CMemoryPartition& operator=(const CMemoryPartition&) = delete;

    // Cuts a_nBlocks slices of a_nBlockSize bytes from a_pStart, each linked to the next.
    void Build(CVertexMemoryGL& a_gl, uint8_t* a_pStart, int32_t a_nBlocks, int32_t a_nBlockSize);
    // Deletes the blocks (and their fences) and starts the ring over.
    void Clear();
    // Waits on the last block handed out in this pass, when the partition is in use.
    void WaitForLastBlock();

    List<CVertexMemoryBlock*> m_blocks;
    int32_t m_nNextFree = 0;
    int32_t m_nFenceStart = 0;
    int32_t m_nLastStart = 0;
    uint8_t m_bInUse = 0;
};

class CVertexMemory {
public:
    static constexpr int32_t kBlockSize = 1024;
    // Above this size a refused request is retried at half the size.
    static constexpr int32_t kHalvingLimit = 4194304;

    CVertexMemory() = default;
    ~CVertexMemory();
    CVertexMemory(const CVertexMemory&) = delete;
    CVertexMemory& operator=(const CVertexMemory&) = delete;

    // The GL entry points (not owned; null for none) and whether the driver offers the array range
    // with its fences and compiled vertex arrays. Releases any memory made through the old ones.
    void SetGL(CVertexMemoryGL* a_pGL, int a_bHasVertexArrayRange, int a_bHasCompiledVertexArray);

    // (Re)creates the memory and both partitions; nothing without the range extensions. 0 when no
    // memory could be had.
    int SetVertexMemorySize(int32_t a_nSize);
    void ReleaseVertexMemory();
    int IsVertexMemoryActive() const { return m_pMemory != nullptr ? 1 : 0; }
    int IsVertexArrayRangeActive() const { return HasRange() && m_pMemory != nullptr ? 1 : 0; }

    // Data address of a_nSize bytes from the second (pool) or first (vertex-array binding)
    // partition, tagged with the owner; null when the size is 0 or larger than the partition, or no
    // range is active.
    void* MemoryPartitionAllocate(int32_t a_nSize, int32_t a_nOwnerTag);
    void* AllocateFromFirstPartition(int32_t a_nSize, int32_t a_nOwnerTag);
    // Whether block a_nIndex of the first partition still carries the owner's (non-zero) tag; when
    // it does, the next flush fences that owner's blocks, and r_pBlock (when given) gets the block.
    int IsBlockCurrent(int32_t a_nIndex, int32_t a_nOwnerTag, CVertexMemoryBlock** r_pBlock = nullptr);
    int32_t LastAllocationIndex() const { return m_nLastIndex; }
    // Data address of block a_nIndex of the first partition; null when out of range.
    void* MemoryPartitionGetData(int32_t a_nIndex) const;
    // Mode 1 after drawing: fences the blocks of the last draw. Otherwise unlocks compiled arrays.
    void FlushVertexMemory(int a_nMode);

    void EnableVertexArrayRange();
    void DisableVertexArrayRange();
    void ResetVertexMemory();
    void ClearPartitionTags();

    int32_t GetSize() const { return m_nSize; }
    int32_t GetBlockSize() const { return m_nBlockSize; }
    const CMemoryPartition& FirstPartition() const { return m_first; }
    const CMemoryPartition& SecondPartition() const { return m_second; }

    // Hosts set it to 0 to draw without the vertex memory (the editor does).
    int32_t m_bUseVertexMemory = 1;
    // While on, vertex-array binding locks the arrays of primitives without a block, and the flush
    // unlocks them.
    int32_t m_bUseCompiledVertexArrays = 1;
    // Set by a primitive that found all its arrays in GL buffers and left them unlocked (locking
    // them saves the driver nothing): the next flush has nothing to unlock and clears it.
    int32_t m_bLockSkipped = 0;

private:
    bool HasRange() const { return m_pGL != nullptr && m_bHasRange != 0; }
    void* Allocate(CMemoryPartition& a_partition, int32_t a_nSize, int32_t a_nOwnerTag);

    CVertexMemoryGL* m_pGL = nullptr;
    int m_bHasRange = 0;
    int m_bHasCompiledVertexArray = 0;
    uint8_t* m_pMemory = nullptr;
    int32_t m_nSize = 0;
    int32_t m_nBlockSize = 0;
    CMemoryPartition m_first;
    CMemoryPartition m_second;
    uint8_t m_bRangeEnabled = 0;
    CMemoryPartition* m_pLastPartition = nullptr;
    CVertexMemoryBlock* m_pLastBlock = nullptr;
    int32_t m_nLastIndex = 0;
    // The block an owner found still in place; the next flush fences its run.
    CVertexMemoryBlock* m_pCurrentBlock = nullptr;
};

// The process-wide vertex memory and the engine's entry points over it.
CVertexMemory& VertexMemory();
int SetVertexMemorySize(int32_t a_nSize);
void* MemoryPartitionAllocate(int32_t a_nSize, int32_t a_nOwnerTag);
int IsBlockCurrent(int32_t a_nIndex, int32_t a_nOwnerTag);
void FlushVertexMemory(int a_nMode);
