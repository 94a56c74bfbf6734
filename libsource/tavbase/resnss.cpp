/*
 * Hands out the resource's own bytes as char text. Nothing is copied or terminated here, so
 * readers must stop at m_nNSSSize.
 */
#include "tavbase/resnss.h"

CResNSS::CResNSS() : m_bLoaded(0), m_nNSSSize(0), m_pNSS(nullptr) {}

CResNSS::~CResNSS() = default;

int CResNSS::OnResourceRelease()
{
    m_bLoaded = 0;
    m_nNSSSize = 0;
    m_pNSS = nullptr;
    return 1;
}

int CResNSS::OnResourceParse()
{
    if (m_pResource == nullptr) {
        return 0;
    }
    if (m_bLoaded) {
        return 1;
    }
    m_pNSS = static_cast<const char*>(m_pResource);
    m_nNSSSize = m_nSize;
    m_bLoaded = 1;
    return 1;
}
