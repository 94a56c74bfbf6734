#include "net/networkframepool.h"

#include <bit>
#include <cstring>

static_assert(CNetworkFramePool::kSlotsPerPage <= 64, "a page keeps its used slots in one 64-bit mask");

class CNetworkFramePool::CAutoLock {
public:
    CAutoLock(CNetworkFramePool& a_pool, bool a_bLocked) : m_pool(a_pool), m_bTake(!a_bLocked && a_pool.m_bShared)
    {
        if (m_bTake) {
            m_pool.Lock();
        }
    }
    ~CAutoLock()
    {
        if (m_bTake) {
            m_pool.Unlock();
        }
    }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    CNetworkFramePool& m_pool;
    bool m_bTake;
};

CNetworkFramePool::Page::Page() : bytes(new uint8_t[kSlotsPerPage * kBlockSize]())
{
}

CNetworkFramePool::CNetworkFramePool(bool a_bShared)
    : m_nHint(0), m_nLowest(kNoId), m_nUsed(0), m_nUsedPeak(0), m_nPages(1), m_nPagePeak(1), m_bShared(a_bShared)
{
    m_apPages[0] = std::make_unique<Page>();
}

CNetworkFramePool::~CNetworkFramePool() = default;

void CNetworkFramePool::Lock()
{
    if (m_bShared) {
        m_lock.Enter();
    }
}

void CNetworkFramePool::Unlock()
{
    if (m_bShared) {
        m_lock.Leave();
    }
}

int CNetworkFramePool::FindPageWithFreeSlot() const
{
    for (int i = 0; i < kMaxPages; ++i) {
        if (m_apPages[i] != nullptr && m_apPages[i]->firstFree < kSlotsPerPage) {
            return i;
        }
    }
    return -1;
}

int CNetworkFramePool::CreatePage()
{
    for (int i = 0; i < kMaxPages; ++i) {
        if (m_apPages[i] == nullptr) {
            m_apPages[i] = std::make_unique<Page>();
            if (i >= m_nPageLimit) {
                m_nPageLimit = i + 1;
            }
            ++m_nPages;
            if (m_nPages > m_nPagePeak) {
                m_nPagePeak = m_nPages;
            }
            return i;
        }
    }
    return -1;
}

uint16_t CNetworkFramePool::FindFirstUsed(int a_nFromPage, int a_nFromSlot) const
{
    // Every walk of the received datagrams and every release of the lowest id asks this, so it
    // reads the pages' masks of used slots and stops behind the highest page ever made.
    for (int l_nPage = a_nFromPage; l_nPage < m_nPageLimit; ++l_nPage) {
        const Page* l_pPage = m_apPages[l_nPage].get();
        if (l_pPage != nullptr && a_nFromSlot < kSlotsPerPage) {
            const uint64_t l_nMask = l_pPage->usedMask & (~uint64_t{0} << a_nFromSlot);
            if (l_nMask != 0) {
                return static_cast<uint16_t>(l_nPage * 256 + std::countr_zero(l_nMask));
            }
        }
        a_nFromSlot = 0;
    }
    return kNoId;
}

uint16_t CNetworkFramePool::Allocate(bool a_bLocked)
{
    CAutoLock l_lock(*this, a_bLocked);
    if (HasPage(m_nHint) && m_apPages[m_nHint]->firstFree < kSlotsPerPage) {
        return static_cast<uint16_t>(m_nHint * 256 + m_apPages[m_nHint]->firstFree);
    }
    int l_nPage = FindPageWithFreeSlot();
    if (l_nPage >= 0) {
        m_nHint = l_nPage;
        return static_cast<uint16_t>(l_nPage * 256 + m_apPages[l_nPage]->firstFree);
    }
    l_nPage = CreatePage();
    if (l_nPage < 0) {
        return kNoId;
    }
    return static_cast<uint16_t>(l_nPage * 256);
}

bool CNetworkFramePool::Store(uint16_t a_nId, const uint8_t* a_pBytes, uint32_t a_nLength, int32_t a_nTag,
                              bool a_bLocked)
{
    CAutoLock l_lock(*this, a_bLocked);
    Slot* l_pSlot = FindSlot(a_nId);
    if (l_pSlot == nullptr || a_nLength > kBlockSize || (a_pBytes == nullptr && a_nLength > 0)) {
        return false;
    }
    uint8_t* l_pBlock = GetBytes(a_nId, true);
    if (a_nLength > 0 && l_pBlock != a_pBytes) {
        std::memmove(l_pBlock, a_pBytes, a_nLength);
    }
    l_pSlot->length = a_nLength;
    l_pSlot->tag = a_nTag;
    return true;
}

int CNetworkFramePool::AddReference(uint16_t a_nId, int a_nDelta, bool a_bLocked)
{
    CAutoLock l_lock(*this, a_bLocked);
    Slot* l_pSlot = FindSlot(a_nId);
    if (l_pSlot == nullptr) {
        return 0;
    }
    int l_nPageIndex = a_nId >> 8;
    int l_nSlotIndex = a_nId & 0xFF;
    Page* l_pPage = m_apPages[l_nPageIndex].get();
    int l_nOld = l_pSlot->references;
    int l_nNew = l_nOld + a_nDelta;
    if (l_nNew < 0) {
        l_nNew = 0;
    }
    if (l_nNew > kMaxReferences) {
        l_nNew = kMaxReferences;
    }
    l_pSlot->references = l_nNew;

    if (l_nOld == 0 && l_nNew > 0) {
        ++l_pPage->used;
        l_pPage->usedMask |= uint64_t{1} << l_nSlotIndex;
        if (l_nSlotIndex == l_pPage->firstFree) {
            // The first free slot is the lowest one, so the next is the lowest clear bit.
            l_pPage->firstFree = std::countr_one(l_pPage->usedMask);
        }
        ++m_nUsed;
        if (m_nUsed > m_nUsedPeak) {
            m_nUsedPeak = m_nUsed;
        }
        if (m_nLowest == kNoId || a_nId < m_nLowest) {
            m_nLowest = a_nId;
        }
        if (l_pPage->used == kSlotsPerPage && m_nHint == l_nPageIndex) {
            // Make room ahead of time so that the next Allocate finds a page by its scan.
            m_nHint = FindPageWithFreeSlot();
            if (m_nHint < 0) {
                CreatePage();
            }
        }
    } else if (l_nOld > 0 && l_nNew == 0) {
        --l_pPage->used;
        l_pPage->usedMask &= ~(uint64_t{1} << l_nSlotIndex);
        if (l_nSlotIndex < l_pPage->firstFree) {
            l_pPage->firstFree = l_nSlotIndex;
        }
        --m_nUsed;
        if (l_pPage->used == 0 && l_nPageIndex != 0) {
            m_apPages[l_nPageIndex].reset();
            --m_nPages;
            if (m_nHint == l_nPageIndex) {
                m_nHint = FindPageWithFreeSlot();
            }
        }
        // Nothing below the lowest id is in use, so only its release moves it, and only upwards.
        if (a_nId == m_nLowest) {
            m_nLowest = FindFirstUsed(l_nPageIndex, l_nSlotIndex + 1);
        }
    }
    return l_nNew;
}

uint16_t CNetworkFramePool::First(bool a_bLocked)
{
    CAutoLock l_lock(*this, a_bLocked);
    return m_nLowest;
}

bool CNetworkFramePool::Get(uint16_t a_nId, const uint8_t*& r_pBytes, uint32_t& r_nLength, int32_t& r_nTag,
                            uint16_t& r_nNext, bool a_bLocked)
{
    CAutoLock l_lock(*this, a_bLocked);
    int l_nPage = a_nId >> 8;
    int l_nSlot = a_nId & 0xFF;
    Slot* l_pSlot = FindSlot(a_nId);
    if (l_pSlot == nullptr) {
        r_nNext = FindFirstUsed(l_nPage + 1, 0);
        return false;
    }
    r_pBytes = m_apPages[l_nPage]->bytes.get() + static_cast<size_t>(l_nSlot) * kBlockSize;
    r_nLength = l_pSlot->length;
    r_nTag = l_pSlot->tag;
    r_nNext = FindFirstUsed(l_nPage, l_nSlot + 1);
    return true;
}

bool CNetworkFramePool::GetBlock(uint16_t a_nId, uint8_t*& r_pBytes, uint32_t& r_nLength, bool a_bLocked)
{
    CAutoLock l_lock(*this, a_bLocked);
    Slot* l_pSlot = FindSlot(a_nId);
    if (l_pSlot == nullptr) {
        return false;
    }
    r_pBytes = m_apPages[a_nId >> 8]->bytes.get() + static_cast<size_t>(a_nId & 0xFF) * kBlockSize;
    r_nLength = l_pSlot->length;
    return true;
}

uint8_t* CNetworkFramePool::GetBytes(uint16_t a_nId, bool a_bLocked)
{
    CAutoLock l_lock(*this, a_bLocked);
    if (FindSlot(a_nId) == nullptr) {
        return nullptr;
    }
    return m_apPages[a_nId >> 8]->bytes.get() + static_cast<size_t>(a_nId & 0xFF) * kBlockSize;
}

int CNetworkFramePool::GetReferenceCount(uint16_t a_nId, bool a_bLocked)
{
    CAutoLock l_lock(*this, a_bLocked);
    Slot* l_pSlot = FindSlot(a_nId);
    return l_pSlot != nullptr ? l_pSlot->references : 0;
}
