/*
 * Passes a resource's demand, release, request, dump and read calls on to the program's resource
 * manager, with a fixed answer when there is none. The object holds the state the manager works
 * on, so its destructor must undo the ties in order: first the cache list and requests, then the
 * key entry, and last the data.
 */
#include "tavbase/res.h"

#include <cstdlib>

#include "tavbase/tavkeytable.h"
#include "tavbase/tavresman.h"

CRes::CRes()
    : m_nDemands(0),
      m_nRequests(0),
      m_nID(TAV_RESID_INVALID),
      m_nStatus(0),
      m_pResource(nullptr),
      m_pKeyEntry(nullptr),
      m_nSize(0),
      m_nRefs(0),
      m_bAllocHeaderData(0),
      m_bAllocTailData(0),
      m_pCachePos(nullptr)
{
}

CRes::~CRes()
{
    if (g_pTavResMan != nullptr) {
        if (m_nStatus & FLAG_CACHED) {
            g_pTavResMan->RemoveFromCacheList(this);
        }
        if (m_nRequests > 0 || (m_nStatus & FLAG_READING) || g_pTavResMan->GetCurrentRequest() == this) {
            g_pTavResMan->ForgetRequest(this);
        }
    }
    // The entry may already point to another object, so its pointer is cleared only while it still
    // names this one.
    if (m_pKeyEntry != nullptr && m_pKeyEntry->m_pRes == this) {
        m_pKeyEntry->m_pRes = nullptr;
    }
    m_pKeyEntry = nullptr;
    if (m_pResource != nullptr) {
        if (g_pTavResMan != nullptr) {
            g_pTavResMan->FreeData(this);
        } else {
            // With header data, m_pResource lies 6 bytes into its allocation, and free needs the
            // start of the block.
            std::free(static_cast<char*>(m_pResource) - (m_bAllocHeaderData ? 6 : 0));
            m_pResource = nullptr;
        }
    }
}

void* CRes::Demand()
{
    return g_pTavResMan != nullptr ? g_pTavResMan->Demand(this) : nullptr;
}

int CRes::Release()
{
    // Without a manager this answers -1, not the 0 or null of its siblings.
    return g_pTavResMan != nullptr ? g_pTavResMan->Release(this) : -1;
}

int CRes::Request()
{
    return g_pTavResMan != nullptr ? g_pTavResMan->Request(this) : 0;
}

int CRes::CancelRequest()
{
    return g_pTavResMan != nullptr ? g_pTavResMan->CancelRequest(this) : 0;
}

void CRes::Dump()
{
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->Dump(this);
    }
}

int CRes::ReadRaw(uint32_t a_nSize, void* r_pBuffer)
{
    return g_pTavResMan != nullptr ? g_pTavResMan->ReadRaw(this, a_nSize, r_pBuffer) : 0;
}
