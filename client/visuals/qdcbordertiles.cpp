// The border ring of the client's area: planned from the edge table and the edge tiles' corners,
// then handed to the area's scene as static geometry.
#include "clientvisuals/qdcbordertiles.h"

#include <vector>

#include "clientworld/qdcarea.h"
#include "gamegeometry/qdareatile.h"
#include "gamegeometry/qdtileset.h"
#include "gamegeometry/qdtilesetcache.h"
#include "lumarin/scene.h"
#include "math3d/vector.h"
#include "tavbase/twoda.h"

namespace qdcbordertiles {

// Which texts of the reference tile one cell searches with: a corner or edge index, or -1 for the
// empty text.
struct CellKey {
    // The A and B texts are looked up as a pair in either order; the order found decides how the
    // border piece is turned.
    int32_t m_nCornerA;
    int32_t m_nCornerB;
    int32_t m_nEdge;
};

// The tile's orientation is passed along, so the index counts around the tile as placed and not as
// modelled. A negative index leaves the text empty.
CTavString Corner(const CQDTileSet& a_tileSet, const CQDAreaTile& a_tile, int32_t a_nCorner)
{
    CTavString l_sText;
    if (a_nCorner >= 0) {
        a_tileSet.GetTileCorner(l_sText, a_tile.m_nTileId, a_nCorner, a_tile.m_nOrientation);
    }
    return l_sText;
}

CTavString Edge(const CQDTileSet& a_tileSet, const CQDAreaTile& a_tile, int32_t a_nEdge)
{
    CTavString l_sText;
    if (a_nEdge >= 0) {
        a_tileSet.GetTileEdge(l_sText, a_tile.m_nTileId, a_nEdge, a_tile.m_nOrientation);
    }
    return l_sText;
}

// Adds one cell in every case: without a reference tile or a matching row it has an empty model,
// turn 0 and no extra height.
void AddCell(const C2DA& a_edges, const CQDTileSet& a_tileSet, const CQDAreaTile* a_pReference, int32_t a_nColumn,
             int32_t a_nRow, const CellKey& a_key, int32_t a_nTurnAB, int32_t a_nTurnBA,
             std::vector<CQDCBorderCell>& r_cells)
{
    CQDCBorderCell l_cell;
    l_cell.m_nColumn = a_nColumn;
    l_cell.m_nRow = a_nRow;
    int32_t l_nExtra = 0;
    int32_t l_nLevel = 0;
    if (a_pReference != nullptr) {
        CQDCBorderTiles::FindEdgeRow(a_edges, Corner(a_tileSet, *a_pReference, a_key.m_nCornerA),
                                     Corner(a_tileSet, *a_pReference, a_key.m_nCornerB),
                                     Edge(a_tileSet, *a_pReference, a_key.m_nEdge), a_nTurnAB, a_nTurnBA,
                                     l_cell.m_cModel, l_nExtra, l_cell.m_nTurn);
        l_nLevel = a_pReference->m_nHeight;
    }
    // Positions are tile centres, so column -1 lies half a tile outside the area's left side.
    l_cell.m_afPosition[0] = static_cast<float>(a_nColumn) * CQDAreaTile::kTileSize + CQDAreaTile::kTileSize * 0.5f;
    l_cell.m_afPosition[1] = static_cast<float>(a_nRow) * CQDAreaTile::kTileSize + CQDAreaTile::kTileSize * 0.5f;
    // Heights are added as levels before scaling: a reference tile at level 2 and a row height of
    // 1 give three transition heights.
    l_cell.m_afPosition[2] = a_tileSet.GetTransitionHeight() * static_cast<float>(l_nLevel + l_nExtra);
    r_cells.push_back(l_cell);
}

}  // namespace qdcbordertiles

namespace qbt = qdcbordertiles;

// Two empty texts match and an empty one never matches a filled one. Searches with index -1 rely
// on this to find rows whose cells are blank.
bool CQDCBorderTiles::SameText(const CTavString& a_sOne, const CTavString& a_sTwo)
{
    if (a_sOne.GetLength() == 0 || a_sTwo.GetLength() == 0) {
        return a_sOne.GetLength() == a_sTwo.GetLength();
    }
    return a_sOne.CompareNoCase(a_sTwo);
}

// The first fitting row wins, so the table's order matters. On a miss the outputs stay at the
// empty model, 0 and 0 set at the start.
int CQDCBorderTiles::FindEdgeRow(const C2DA& a_edges, const CTavString& a_sA, const CTavString& a_sB,
                                 const CTavString& a_sE, int32_t a_nTurnAB, int32_t a_nTurnBA, CResRef& r_cModel,
                                 int32_t& r_nHeight, int32_t& r_nTurn)
{
    r_cModel = CResRef();
    r_nHeight = 0;
    r_nTurn = 0;
    const int32_t l_nCorner1 = a_edges.GetColumnIndex("Corner1");
    const int32_t l_nCorner2 = a_edges.GetColumnIndex("Corner2");
    const int32_t l_nEdge = a_edges.GetColumnIndex("Edge");
    for (int32_t l_nRow = 0; l_nRow < a_edges.m_nNumRows; ++l_nRow) {
        CTavString l_sCorner1;
        CTavString l_sCorner2;
        CTavString l_sEdge;
        a_edges.GetCTavStringEntry(l_nRow, l_nCorner1, l_sCorner1);
        a_edges.GetCTavStringEntry(l_nRow, l_nCorner2, l_sCorner2);
        a_edges.GetCTavStringEntry(l_nRow, l_nEdge, l_sEdge);
        if (!SameText(l_sEdge, a_sE)) {
            continue;
        }
        // Minus one marks a row whose corners do not fit. If A and B are the same text both orders
        // fit, and the first test makes it a_nTurnAB.
        int32_t l_nTurn = -1;
        if (SameText(l_sCorner1, a_sA) && SameText(l_sCorner2, a_sB)) {
            l_nTurn = a_nTurnAB;
        } else if (SameText(l_sCorner1, a_sB) && SameText(l_sCorner2, a_sA)) {
            l_nTurn = a_nTurnBA;
        }
        if (l_nTurn < 0) {
            continue;
        }
        CTavString l_sModel;
        a_edges.GetCTavStringEntry(l_nRow, "Model", l_sModel);
        r_cModel = CResRef(l_sModel);
        a_edges.GetINTEntry(l_nRow, "Height", r_nHeight);
        r_nTurn = l_nTurn;
        return 1;
    }
    return 0;
}

// The side strips run the full height including the ring's corners, and the caps cover only the
// area's own columns, so no cell is planned twice. For a 4 by 3 area and a ring one tile wide, the
// sides give 2 x 5 cells and the caps 2 x 4, together 18.
void CQDCBorderTiles::PlanBorder(const C2DA& a_edges, const CQDTileSet& a_tileSet, int32_t a_nWidth,
                                 int32_t a_nHeight, const TileAt& a_tileAt, std::vector<CQDCBorderCell>& r_cells)
{
    if (a_nWidth <= 0 || a_nHeight <= 0) {
        return;
    }
    // The keys show the numbering: corners 0 to 3 are top right, bottom right, bottom left and top
    // left, and edges 0 to 3 are top, right, bottom and left, with top at the highest row.
    constexpr qbt::CellKey kLeft{3, 2, 3};
    constexpr qbt::CellKey kLeftAbove{3, -1, -1};
    constexpr qbt::CellKey kLeftBelow{-1, 2, -1};
    constexpr qbt::CellKey kRight{0, 1, 1};
    // Above the top the right strip takes the corner as B, below the bottom its other corner as A.
    constexpr qbt::CellKey kRightAbove{-1, 0, -1};
    constexpr qbt::CellKey kRightBelow{1, -1, -1};
    constexpr qbt::CellKey kBottom{2, 1, 2};
    constexpr qbt::CellKey kTop{3, 0, 0};

    // Plans one side strip. All cells of a row share the reference tile from the area's outermost
    // column, however far out they lie.
    const auto l_side = [&](int32_t a_nFirstX, int32_t a_nEdgeColumn, const qbt::CellKey& a_inside,
                            const qbt::CellKey& a_above, const qbt::CellKey& a_below) {
        for (int32_t l_nY = -kRingWidth; l_nY < a_nHeight + kRingWidth; ++l_nY) {
            const bool l_bAbove = l_nY >= a_nHeight;
            const bool l_bBelow = l_nY < 0;
            // Rows outside the area borrow the nearest edge row: with a height of 3, row 3 looks
            // at row 2 and row -1 at row 0.
            const int32_t l_nReferenceRow = l_bAbove ? a_nHeight - 1 : (l_bBelow ? 0 : l_nY);
            const qbt::CellKey& l_key = l_bAbove ? a_above : (l_bBelow ? a_below : a_inside);
            const CQDAreaTile* l_pReference = a_tileAt(a_nEdgeColumn, l_nReferenceRow);
            for (int32_t l_nX = a_nFirstX; l_nX < a_nFirstX + kRingWidth; ++l_nX) {
                // Side pieces use turns 0 and 2, while the caps use 1 and 3, a quarter further
                // round.
                qbt::AddCell(a_edges, a_tileSet, l_pReference, l_nX, l_nY, l_key, 0, 2, r_cells);
            }
        }
    };
    l_side(-kRingWidth, 0, kLeft, kLeftAbove, kLeftBelow);
    l_side(a_nWidth, a_nWidth - 1, kRight, kRightAbove, kRightBelow);

    // Plans the strip below or above the area; here the reference tile changes with the column and
    // the row is fixed.
    const auto l_cap = [&](int32_t a_nFirstY, int32_t a_nEdgeRow, const qbt::CellKey& a_key) {
        for (int32_t l_nY = a_nFirstY; l_nY < a_nFirstY + kRingWidth; ++l_nY) {
            for (int32_t l_nX = 0; l_nX < a_nWidth; ++l_nX) {
                qbt::AddCell(a_edges, a_tileSet, a_tileAt(l_nX, a_nEdgeRow), l_nX, l_nY, a_key, 1, 3, r_cells);
            }
        }
    };
    l_cap(-kRingWidth, 0, kBottom);
    l_cap(a_nHeight, a_nHeight - 1, kTop);
}

// Returns 1 once the planned cells have been handed to the scene, and 0 if the scene, the tiles,
// the tileset cache, the edge table or the tileset is not available.
int CQDCArea::BuildTileBorder()
{
    Scene* l_pScene = GetMainScene();
    if (l_pScene == nullptr || m_pTiles == nullptr || g_pTileSetCache == nullptr) {
        return 0;
    }
    // The table's name must fit a resource name whole: a cut one would name another table.
    const CTavString l_sName = m_cTileset.GetResRefStr() + CTavString("_Edge");
    // The suffix takes five characters, so a tileset name longer than kLength minus five is turned
    // down here.
    if (m_cTileset.GetLength() == 0 || l_sName.GetLength() > CResRef::kLength) {
        return 0;
    }
    C2DA l_edges{CResRef(l_sName)};
    if (!l_edges.Load2DArray()) {
        return 0;
    }
    // The area holds the tileset while its tiles live; this reference only spans the build.
    CQDTileSet* l_pTileSet = g_pTileSetCache->GetTileSet(m_cTileset);
    // The table is loaded by now, so this exit has to unload it as well.
    if (l_pTileSet == nullptr) {
        l_edges.Unload2DArray();
        return 0;
    }
    std::vector<CQDCBorderCell> l_cells;
    CQDCBorderTiles::PlanBorder(l_edges, *l_pTileSet, m_nWidth, m_nHeight,
                                [this](int32_t a_nColumn, int32_t a_nRow) -> const CQDAreaTile* {
                                    return GetTile(a_nColumn, a_nRow);
                                },
                                l_cells);
    for (const CQDCBorderCell& r_cell : l_cells) {
        const Vector l_vAt{r_cell.m_afPosition[0], r_cell.m_afPosition[1], r_cell.m_afPosition[2]};
        // A non-null owner marks the model as border scenery: static geometry only, without the
        // walk mesh, lights and animated part that the area's own tiles (owner null) keep.
        l_pScene->AddTile(r_cell.m_cModel.GetResRefStr().CStr(), l_vAt, r_cell.m_nTurn, this, nullptr);
    }
    // Released only after planning, which reads corners, edges and the transition height from it.
    g_pTileSetCache->ReleaseTileSet(l_pTileSet);
    l_edges.Unload2DArray();
    return 1;
}
