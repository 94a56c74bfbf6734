/*
 * Supplies memory for parse tree nodes and for the texts they point to. Node blocks are cut from
 * large mapped regions shared by the whole process under one mutex, with the ordinary heap as
 * fallback. The text pool keeps one copy of each interned text and finds it again through an
 * open-addressing hash table. Nodes hold plain pointers into both, so blocks and pool must outlive
 * the tree that uses them.
 */
#include "scriptcompiler/scriptparsetree.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

// Blocks are dropped without visiting their nodes.
static_assert(std::is_trivially_destructible_v<CScriptParseTreeNode>);

namespace {

// Regions of whole huge pages, each cut into block slots. A region goes back to the system once
// its last block is deleted; without such regions (no mmap) blocks come from the heap.
class CNodeBlockRegions {
public:
    static constexpr size_t kHugePage = size_t{2} << 20;
    static constexpr size_t kRegionBytes = 4 * kHugePage;
    // Rounded up to a multiple of 64 so that each slot starts on a 64-byte boundary; a block of
    // 1000 bytes would take 1024.
    static constexpr size_t kSlotBytes = (sizeof(CScriptParseTreeNodeBlock) + 63) & ~size_t{63};
    static constexpr uint32_t kSlots = static_cast<uint32_t>(kRegionBytes / kSlotBytes);
    // The slots of a region are tracked in one 32-bit mask, so a region can't hold more than 32.
    static_assert(kSlots >= 1 && kSlots <= 32);

    static CNodeBlockRegions& Get()
    {
        // Never destroyed: a compiler that is itself static may give its blocks back late.
        static CNodeBlockRegions* s_pRegions = new CNodeBlockRegions();
        return *s_pRegions;
    }

    void* Take()
    {
        std::lock_guard<std::mutex> l_lock(m_mutex);
        for (Region& l_region : m_regions) {
            if (l_region.m_nUsed != kFull) {
                return l_region.Claim();
            }
        }
        char* l_pBase = MapRegion();
        if (l_pBase == nullptr) {
            return nullptr;
        }
        // The new region is claimed from at once, under the same lock, so no region stays in the
        // list with an empty mask.
        m_regions.push_back(Region{l_pBase, 0});
        return m_regions.back().Claim();
    }

    // False when the block is not from a region.
    bool Give(void* a_pBlock)
    {
        std::lock_guard<std::mutex> l_lock(m_mutex);
        char* l_pBlock = static_cast<char*>(a_pBlock);
        for (size_t i = 0; i < m_regions.size(); ++i) {
            Region& l_region = m_regions[i];
            // Blocks carry no mark of their origin; the address range alone tells which region, if
            // any, a block belongs to.
            if (l_pBlock < l_region.m_pBase || l_pBlock >= l_region.m_pBase + kRegionBytes) {
                continue;
            }
            // Division gives the slot index: a block two slots past the base clears bit 2, and
            // Claim can hand that slot out again.
            l_region.m_nUsed &= ~(uint32_t{1} << ((l_pBlock - l_region.m_pBase) / kSlotBytes));
            if (l_region.m_nUsed == 0) {
                // Unmapping comes before the erase because the erase moves later regions down and
                // l_region would then name another one.
                munmap(l_region.m_pBase, kRegionBytes);
                m_regions.erase(m_regions.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return true;
        }
        return false;
    }

private:
    // Shifting a 32-bit value by 32 is undefined, so a full set of 32 slots needs its own case.
    // With 5 slots the mask is 31.
    static constexpr uint32_t kFull = kSlots == 32 ? ~uint32_t{0} : (uint32_t{1} << kSlots) - 1;

    struct Region {
        char* m_pBase;
        uint32_t m_nUsed;  // a bit per slot

        // Takes the lowest free slot: with slots 0, 1 and 3 in use it returns slot 2. The region
        // must not be full, or the search would run past the mask; Take checks this first.
        void* Claim()
        {
            uint32_t l_nSlot = 0;
            while ((m_nUsed & (uint32_t{1} << l_nSlot)) != 0) {
                ++l_nSlot;
            }
            m_nUsed |= uint32_t{1} << l_nSlot;
            return m_pBase + l_nSlot * kSlotBytes;
        }
    };

    // A region aligned on a huge page, so that all of it can be backed by them.
    static char* MapRegion()
    {
        // mmap promises only page alignment, so one huge page extra is mapped and the surplus
        // trimmed. If the mapping starts 1 MiB past a 2 MiB boundary, the base moves up 1 MiB, and
        // 1 MiB is returned at each end.
        void* l_pMapped = mmap(nullptr, kRegionBytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (l_pMapped == MAP_FAILED) {
            return nullptr;
        }
        char* l_pStart = static_cast<char*>(l_pMapped);
        char* l_pBase = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(l_pStart) + kHugePage - 1) & ~(kHugePage - 1));
        if (l_pBase > l_pStart) {
            munmap(l_pStart, static_cast<size_t>(l_pBase - l_pStart));
        }
        char* l_pEnd = l_pStart + kRegionBytes + kHugePage;
        if (l_pEnd > l_pBase + kRegionBytes) {
            munmap(l_pBase + kRegionBytes, static_cast<size_t>(l_pEnd - (l_pBase + kRegionBytes)));
        }
#ifdef MADV_HUGEPAGE
        madvise(l_pBase, kRegionBytes, MADV_HUGEPAGE);  // advice only: without it the pages are small
#endif
        return l_pBase;
    }

    std::mutex m_mutex;
    std::vector<Region> m_regions;
};

std::atomic<bool> g_bBlocksFromHeap{false};

}  // namespace

// Affects only later allocations. Relaxed order is enough because the flag guards no other data.
void CScriptParseTreeNodeBlock::TakeBlocksFromHeap(bool a_bHeap)
{
    g_bBlocksFromHeap.store(a_bHeap, std::memory_order_relaxed);
}

void* CScriptParseTreeNodeBlock::operator new(size_t a_nSize)
{
    // A slot has a fixed size, so a larger request must go to the heap.
    if (a_nSize <= CNodeBlockRegions::kSlotBytes && !g_bBlocksFromHeap.load(std::memory_order_relaxed)) {
        if (void* l_pBlock = CNodeBlockRegions::Get().Take(); l_pBlock != nullptr) {
            return l_pBlock;
        }
    }
    return ::operator new(a_nSize);
}

void CScriptParseTreeNodeBlock::operator delete(void* a_pBlock) noexcept
{
    // The regions are asked whatever the heap flag says now, since the block may have been taken
    // before the flag was changed.
    if (a_pBlock != nullptr && !CNodeBlockRegions::Get().Give(a_pBlock)) {
        ::operator delete(a_pBlock);
    }
}

// FNV-1a: names and string constants are short, and the table compares whole texts anyway.
void CScriptNodeTextPool::Grow()
{
    // The size starts at 1024 and doubles, so it stays a power of two and the hash can be reduced
    // with a mask. Each used slot is placed anew, because its position depends on the size.
    std::vector<Slot> l_slots(m_slots.empty() ? 1024 : m_slots.size() * 2);
    const size_t l_nMask = l_slots.size() - 1;
    for (const Slot& l_slot : m_slots) {
        if (l_slot.m_pText == nullptr) {
            continue;
        }
        size_t i = l_slot.m_nHash & l_nMask;
        while (l_slots[i].m_pText != nullptr) {
            i = (i + 1) & l_nMask;
        }
        l_slots[i] = l_slot;
    }
    m_slots = std::move(l_slots);
}

// Returns the same pointer for equal texts until Clear is called. A negative length counts as
// zero.
const CTavString* CScriptNodeTextPool::Intern(const char* a_pText, int32_t a_nLength)
{
    const size_t l_nLength = a_nLength > 0 ? static_cast<size_t>(a_nLength) : 0;
    // Keeps the table at most half full, so a probe always reaches an empty slot and ends. With
    // 1024 slots, 512 texts fit and the next new one doubles the table.
    if ((m_nUsed + 1) * 2 > m_slots.size()) {
        Grow();
    }
    const uint32_t l_nHash = Hash(a_pText, l_nLength);
    const size_t l_nMask = m_slots.size() - 1;
    size_t i = l_nHash & l_nMask;
    for (; m_slots[i].m_pText != nullptr; i = (i + 1) & l_nMask) {
        const Slot& l_slot = m_slots[i];
        if (l_slot.m_nHash == l_nHash && l_slot.m_nKeyLength == l_nLength &&
            (l_nLength == 0 || std::memcmp(l_slot.m_pKey, a_pText, l_nLength) == 0)) {
            return l_slot.m_pText;
        }
    }
    const CTavString& l_sText = m_texts.emplace_back(a_pText, static_cast<int>(l_nLength));
    const char* l_pKey = l_sText.CStr();
    // If the stored string reports another length than was asked for, the full bytes are kept
    // apart as the key; otherwise the memcmp above could read past the stored text or miss a
    // match.
    if (static_cast<size_t>(l_sText.GetLength()) != l_nLength) {
        l_pKey = m_keys.emplace_back(a_pText, l_nLength).data();
    }
    m_slots[i] = {l_nHash, static_cast<uint32_t>(l_nLength), l_pKey, &l_sText};
    ++m_nUsed;
    return &l_sText;
}

const CTavString* CScriptNodeTextPool::Copy(const CTavString& a_sText)
{
    // Not entered in the table: equal texts copied twice get two pointers, and Intern never finds
    // them.
    m_texts.push_back(a_sText);
    return &m_texts.back();
}

void CScriptNodeTextPool::Clear()
{
    // The slots point into m_texts and m_keys, so all of them are emptied together. Every pointer
    // handed out earlier becomes invalid.
    m_slots.clear();
    m_nUsed = 0;
    m_texts.clear();
    m_keys.clear();
}
