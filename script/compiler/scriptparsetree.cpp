#include "scriptcompiler/scriptparsetree.h"

#include <sys/mman.h>

#include <cstdint>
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
    static constexpr size_t kSlotBytes = (sizeof(CScriptParseTreeNodeBlock) + 63) & ~size_t{63};
    static constexpr uint32_t kSlots = static_cast<uint32_t>(kRegionBytes / kSlotBytes);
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
            if (l_pBlock < l_region.m_pBase || l_pBlock >= l_region.m_pBase + kRegionBytes) {
                continue;
            }
            l_region.m_nUsed &= ~(uint32_t{1} << ((l_pBlock - l_region.m_pBase) / kSlotBytes));
            if (l_region.m_nUsed == 0) {
                munmap(l_region.m_pBase, kRegionBytes);
                m_regions.erase(m_regions.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return true;
        }
        return false;
    }

private:
    static constexpr uint32_t kFull = kSlots == 32 ? ~uint32_t{0} : (uint32_t{1} << kSlots) - 1;

    struct Region {
        char* m_pBase;
        uint32_t m_nUsed;  // a bit per slot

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

}  // namespace

void* CScriptParseTreeNodeBlock::operator new(size_t a_nSize)
{
    if (a_nSize <= CNodeBlockRegions::kSlotBytes) {
        if (void* l_pBlock = CNodeBlockRegions::Get().Take(); l_pBlock != nullptr) {
            return l_pBlock;
        }
    }
    return ::operator new(a_nSize);
}

void CScriptParseTreeNodeBlock::operator delete(void* a_pBlock) noexcept
{
    if (a_pBlock != nullptr && !CNodeBlockRegions::Get().Give(a_pBlock)) {
        ::operator delete(a_pBlock);
    }
}

const CTavString* CScriptNodeTextPool::Intern(const char* a_pText, int32_t a_nLength)
{
    const std::string_view l_key(a_pText, a_nLength > 0 ? static_cast<size_t>(a_nLength) : 0);
    const auto l_it = m_texts.find(l_key);
    if (l_it != m_texts.end()) {
        return l_it->second.get();
    }
    auto l_pText = std::make_unique<CTavString>(a_pText, static_cast<int>(l_key.size()));
    const CTavString* l_pResult = l_pText.get();
    m_texts.emplace(std::string(l_key), std::move(l_pText));
    return l_pResult;
}

const CTavString* CScriptNodeTextPool::Copy(const CTavString& a_sText)
{
    m_copies.push_back(std::make_unique<CTavString>(a_sText));
    return m_copies.back().get();
}

void CScriptNodeTextPool::Clear()
{
    m_texts.clear();
    m_copies.clear();
}
