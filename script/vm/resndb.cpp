/*
 * Keeps a character pointer and size that alias the loaded resource; parsing fails while no data
 * is present, and release frees nothing itself.
 */
#include "scriptvm/resndb.h"

CResNDB::CResNDB() : m_bLoaded(0), m_nNDBSize(0), m_pNDB(nullptr) {}

CResNDB::~CResNDB() = default;

int CResNDB::OnResourceRelease()
{
    m_bLoaded = 0;
    m_nNDBSize = 0;
    m_pNDB = nullptr;
    return 1;
}

int CResNDB::OnResourceParse()
{
    if (m_pResource == nullptr) {
        return 0;
    }
    if (m_bLoaded) {
        return 1;
    }
    m_pNDB = static_cast<const char*>(m_pResource);
    m_nNDBSize = m_nSize;
    m_bLoaded = 1;
    return 1;
}
