/*
 * Describes one tile of a tile set: terrain names at its corners, feature names at its edges, a
 * walk mesh and lists of texts that it owns. Corners and edges are numbered clockwise, from the
 * top right corner and from the top edge, so a quarter turn of the tile is a step of one in the
 * index. Setters and getters share the mapping in Corner and Edge; an index outside 0 to 3 is
 * ignored when setting and reads as an empty string.
 */
#include "gamegeometry/qdtilerecord.h"

#include "gamegeometry/qdwalkmesh.h"

CQDTileRecord::CQDTileRecord() : m_pWalkMesh(std::make_unique<CQDWalkMesh>()), m_nDoors(0) {}

CQDTileRecord::~CQDTileRecord()
{
    // The lists hold pointers to strings, so each string is taken out and deleted here.
    for (CTavLinkedList<CTavString>& l_list : m_lstTexts) {
        while (l_list.Count() > 0) {
            delete l_list.RemoveHead();
        }
    }
}

CTavString* CQDTileRecord::Corner(int32_t a_nCorner)
{
    switch (a_nCorner) {
    case 0:
        return &m_sTopRight;
    case 1:
        return &m_sBottomRight;
    case 2:
        return &m_sBottomLeft;
    case 3:
        return &m_sTopLeft;
    default:
        return nullptr;
    }
}

CTavString* CQDTileRecord::Edge(int32_t a_nEdge)
{
    switch (a_nEdge) {
    case 0:
        return &m_sTop;
    case 1:
        return &m_sRight;
    case 2:
        return &m_sBottom;
    case 3:
        return &m_sLeft;
    default:
        return nullptr;
    }
}

// A raised corner is stored as the terrain name with "+" appended, so the same terrain at two
// heights gives two different names.
void CQDTileRecord::SetCorner(int32_t a_nCorner, const CTavString& a_sTerrain, int32_t a_bRaised)
{
    if (CTavString* l_pCorner = Corner(a_nCorner)) {
        *l_pCorner = a_bRaised != 0 ? a_sTerrain + CTavString("+") : a_sTerrain;
    }
}

CTavString CQDTileRecord::GetCorner(int32_t a_nCorner) const
{
    // The cast lets reading and writing share one mapping; the string is only copied here, never
    // changed.
    const CTavString* l_pCorner = const_cast<CQDTileRecord*>(this)->Corner(a_nCorner);
    return l_pCorner != nullptr ? *l_pCorner : CTavString();
}

void CQDTileRecord::SetEdge(int32_t a_nEdge, const CTavString& a_sFeature)
{
    if (CTavString* l_pEdge = Edge(a_nEdge)) {
        *l_pEdge = a_sFeature;
    }
}

CTavString CQDTileRecord::GetEdge(int32_t a_nEdge) const
{
    const CTavString* l_pEdge = const_cast<CQDTileRecord*>(this)->Edge(a_nEdge);
    return l_pEdge != nullptr ? *l_pEdge : CTavString();
}
