/*
 * Lends out the loaded resource's bytes and size without copying them, so release only clears the
 * pointer and a repeated parse changes nothing.
 */
#include "scriptvm/resncs.h"

CResNCS::CResNCS() : m_bLoaded(0), m_nNCSSize(0), m_pNCS(nullptr) {}

CResNCS::~CResNCS() = default;

int CResNCS::OnResourceRelease()
{
    m_bLoaded = 0;
    m_nNCSSize = 0;
    m_pNCS = nullptr;
    return 1;
}

int CResNCS::OnResourceParse()
{
    if (m_pResource == nullptr) {
        return 0;
    }
    if (m_bLoaded) {
        return 1;
    }
    m_pNCS = static_cast<const uint8_t*>(m_pResource);
    m_nNCSSize = m_nSize;
    m_bLoaded = 1;
    return 1;
}
