/*
 * Exposes the raw resource bytes as model data without a copy or format check; m_pData is valid
 * from OnResourceParse until OnResourceRelease clears it.
 */
#include "tavbase/resmdl.h"

CResMDL::CResMDL() : m_bParsed(0), m_nDataSize(0), m_pData(nullptr)
{
    m_bAllocHeaderData = 1;
}

CResMDL::~CResMDL() = default;

int CResMDL::OnResourceRelease()
{
    m_bParsed = 0;
    m_nDataSize = 0;
    m_pData = nullptr;
    return 1;
}

int CResMDL::OnResourceParse()
{
    if (m_pResource == nullptr) {
        return 0;
    }
    if (m_bParsed) {
        return 1;
    }
    m_pData = m_pResource;
    m_nDataSize = m_nSize;
    m_bParsed = 1;
    return 1;
}
