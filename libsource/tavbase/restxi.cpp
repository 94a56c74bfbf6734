/*
 * Presents a loaded resource's bytes as text in place: parsing only points m_pTXIData into
 * m_pResource, so releasing forgets the pointer and frees nothing.
 */
#include "tavbase/restxi.h"

CResTXI::CResTXI() : m_bParsed(0), m_pTXIData(nullptr), m_nTXISize(0) { m_bAllocHeaderData = 1; }

CResTXI::~CResTXI() = default;

int CResTXI::OnResourceRelease()
{
    m_bParsed = 0;
    m_pTXIData = nullptr;
    m_nTXISize = 0;
    return 1;
}

int CResTXI::OnResourceParse()
{
    if (m_pResource == nullptr) {
        return 0;
    }
    if (!m_bParsed) {
        m_pTXIData = static_cast<const char*>(m_pResource);
        m_nTXISize = m_nSize;
        m_bParsed = 1;
    }
    return 1;
}
