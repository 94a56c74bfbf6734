#include "gamegeometry/reswalkmesh.h"

CResTileWalkMesh::CResTileWalkMesh() : m_bLoaded(0), m_nDataSize(0), m_pData(nullptr) {}

CResTileWalkMesh::~CResTileWalkMesh() = default;

int CResTileWalkMesh::OnDemand()
{
    if (m_pResource == nullptr) {
        return 0;
    }
    if (!m_bLoaded) {
        m_pData = static_cast<const uint8_t*>(m_pResource);
        m_nDataSize = m_nSize;
        m_bLoaded = 1;
    }
    return 1;
}

int CResTileWalkMesh::OnResourceParse()
{
    return OnDemand();
}

int CResTileWalkMesh::OnResourceRelease()
{
    // The buffer goes back to the manager; the view of it must not outlive it.
    m_bLoaded = 0;
    m_pData = nullptr;
    m_nDataSize = 0;
    return 1;
}
