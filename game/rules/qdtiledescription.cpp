/*
 * Describes a tile: terrain names for corners and edges, plus a walk mesh with three node and
 * orientation pairs. Orientations are quarter turns, and PrepareTemplates uses each pair to
 * request a template from the shared tile set cache.
 */
#include "gamerules/qdtiledescription.h"

#include "gamerules/qdtilesetcache.h"

CQDTileWalkMesh::CQDTileWalkMesh()
    : m_nPathNode(0),
      m_nOrientation(0),
      m_nVisibilityNode(0),
      m_nVisibilityOrientation(0),
      m_nDoorVisibilityNode(0),
      m_nDoorVisibilityOrientation(0)
{
}

CQDTileWalkMesh::~CQDTileWalkMesh() = default;

// Accepts exact quarter turns within one full turn either way, so -90 and 270 both give 3. Larger
// angles are not reduced: 450 gives kInvalidOrientation.
uint8_t CQDTileWalkMesh::ConvertOrientation(int32_t a_nDegrees)
{
    switch (a_nDegrees) {
    case 0:
    case 360:
    case -360:
        return 0;
    case 90:
    case -270:
        return 1;
    case 180:
    case -180:
        return 2;
    case 270:
    case -90:
        return 3;
    default:
        return kInvalidOrientation;
    }
}

void CQDTileWalkMesh::PrepareTemplates() const
{
    if (g_pTileSetCache == nullptr) {
        return;
    }
    // The returned templates are not used here; the calls are made only for their effect on the
    // cache.
    g_pTileSetCache->GetPathNodeTemplate(static_cast<char>(m_nPathNode), m_nOrientation);
    g_pTileSetCache->GetPathNodeTemplate(static_cast<char>(m_nVisibilityNode), m_nVisibilityOrientation);
    g_pTileSetCache->GetPathNodeTemplate(static_cast<char>(m_nDoorVisibilityNode), m_nDoorVisibilityOrientation);
}

CQDTileDescription::CQDTileDescription() : m_nNumDoors(0), m_pWalkMesh(std::make_unique<CQDTileWalkMesh>()) {}

CQDTileDescription::~CQDTileDescription() = default;

void CQDTileDescription::SetCorner(uint32_t a_nCorner, const CTavString& a_sTerrain, int32_t a_nHeight)
{
    if (a_nCorner >= kCorners) {
        return;
    }
    // Any nonzero height is folded into the name as one "+", so "Grass" at height 1 or 2 is stored
    // as "Grass+".
    m_sCorners[a_nCorner] = a_nHeight != 0 ? a_sTerrain + CTavString("+") : a_sTerrain;
}

CTavString CQDTileDescription::GetCorner(uint32_t a_nCorner) const
{
    return a_nCorner < kCorners ? m_sCorners[a_nCorner] : CTavString();
}

void CQDTileDescription::SetEdge(uint32_t a_nEdge, const CTavString& a_sName)
{
    if (a_nEdge < kEdges) {
        m_sEdges[a_nEdge] = a_sName;
    }
}

CTavString CQDTileDescription::GetEdge(uint32_t a_nEdge) const
{
    return a_nEdge < kEdges ? m_sEdges[a_nEdge] : CTavString();
}
