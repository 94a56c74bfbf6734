/*
 * Gives walk-mesh resources a view of their loaded bytes: parsing and demand share one path that
 * takes pointer and size, and release clears them.
 */
#include "gamegeometry/resobjectwalkmesh.h"

CResObjectWalkMesh::CResObjectWalkMesh() : m_bLoaded(0), m_nDataSize(0), m_pData(nullptr) { m_bAllocHeaderData = 1; }

CResObjectWalkMesh::~CResObjectWalkMesh() = default;

int CResObjectWalkMesh::OnDemand()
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

int CResObjectWalkMesh::OnResourceParse() { return OnDemand(); }

int CResObjectWalkMesh::OnResourceRelease()
{
    // Clearing the flag makes the next OnDemand take the new buffer instead of keeping the old
    // pointer.
    m_bLoaded = 0;
    m_pData = nullptr;
    m_nDataSize = 0;
    return 1;
}

CResPlaceableWalkMesh::CResPlaceableWalkMesh() = default;
CResPlaceableWalkMesh::~CResPlaceableWalkMesh() = default;

CResDoorWalkMesh::CResDoorWalkMesh() = default;
CResDoorWalkMesh::~CResDoorWalkMesh() = default;
