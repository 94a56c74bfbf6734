// Terrain painting in the area view: a stroke changes the working grids, the tileset's rules
// spread outwards from the painted corner ring by ring, every touched tile must still have a
// matching tileset tile, and only then does the retiling pass draw the tiles. The same operations
// run as previews on every mouse move, so they copy two small grids and work on sorted lists.
//
// Every stroke starts from a fresh copy of the committed grids: a refused one leaves the area,
// its tiles and its history as they were.
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

#include "math3d/vector.h"
#include "qdtoolset/area.h"
#include "qdtoolset/mainclipboard.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"

namespace terrainpaint_cpp {

// Talk table entries for the text and the caption of the message RaiseLowerCorner shows when a
// raise would pass kHeightLimit.
constexpr int32_t kStrRefHeightLimit = 67388;
constexpr int32_t kStrRefHeightCaption = 63838;
constexpr int32_t kHeightLimit = 32;

// Ring position k of a tile's eight border cells as an offset from its centre cell.
int32_t RingOffset(int32_t k, int32_t L)
{
    // Even positions are the tile's corners, odd ones its edges: 1 is the edge towards the next
    // row, 3 towards the next column, 5 towards the row before and 7 towards the column before.
    // Two positions make a quarter turn, which is what StampCells builds its rotation on.
    const int32_t l_aOffsets[8] = {L - 1, L, L + 1, 1, 1 - L, -L, -L - 1, -1};
    // The double modulo also folds negative positions into 0..7: k = -1 gives 7.
    return l_aOffsets[((k % 8) + 8) % 8];
}

}  // namespace terrainpaint_cpp

using terrainpaint_cpp::RingOffset;

// ---- Small checks ----

bool TfrmViewerArea::CommitStroke()
{
    // The doors and sounds the stroke's tiles brought or took; a refusal takes the stroke back.
    if (CommitTileObjects()) {
        return true;
    }
    // The tiles are already drawn when this runs, so a refusal has to go through Undo. Clearing
    // PaintedTiles and PolygonInProgress as well makes the next edge or corner of a held drag open
    // a new step instead of joining the one just taken back.
    Undo();
    PaintedTiles.clear();
    PolygonInProgress = false;
    return false;
}

void TfrmViewerArea::ClearSettledCorners()
{
    // CornerIsFree and the fit checks do not reset this list themselves. It has to be emptied
    // between strokes, because a corner left in it is passed over by CollectNeighbourCorners and a
    // tile centre left in it passes TilesFitAroundCorner without a pattern.
    SettledCorners.clear();
}

// Tells whether a corner may be changed: false as soon as one of the tiles sharing it belongs to a
// placed group, since such a tile cannot be swapped for another on its own.
bool TfrmViewerArea::CornerIsFree(int32_t a_nCorner) const
{
    if (Area == nullptr || Area->TerrainGridWidth == 0 || a_nCorner < 0) {
        return false;
    }
    const int32_t L = Area->TerrainGridWidth;
    // The grid holds corners at even rows and columns, tile centres at odd ones and edges in
    // between, so two grid rows make one tile row. With L = 9, corner cell 42 gives row 42 / 18 =
    // 2 and column (42 % 18) / 2 = 3.
    const int32_t l_nRow = a_nCorner / (2 * L);
    const int32_t l_nColumn = (a_nCorner % (2 * L)) / 2;
    // The tiles that share the corner. On the border of the area some of them do not exist; InArea
    // drops those, so a border corner is judged by the tiles it really touches.
    const int32_t l_aTiles[4][2] = {{l_nRow - 1, l_nColumn - 1}, {l_nRow - 1, l_nColumn}, {l_nRow, l_nColumn},
                                    {l_nRow, l_nColumn - 1}};
    for (const auto& l_tile : l_aTiles) {
        if (Area->InArea(l_tile[0], l_tile[1]) && TAreaTile::IsGrouped(Area->GetTileAt(l_tile[0], l_tile[1]))) {
            return false;
        }
    }
    return true;
}

// Asks the tileset for a tile matching the working grids at every tile around the corner. The
// grids must already hold the wanted change, as DesiredSignature is what turns them into the
// pattern looked up.
bool TfrmViewerArea::TilesFitAroundCorner(int32_t a_nCorner, bool a_bMark)
{
    if (Area == nullptr || Area->TileSet == nullptr || Area->TerrainGridWidth == 0 || a_nCorner < 0) {
        return false;
    }
    const int32_t L = Area->TerrainGridWidth;
    const int32_t l_nRow = a_nCorner / (2 * L);
    const int32_t l_nColumn = (a_nCorner % (2 * L)) / 2;
    const int32_t l_aTiles[4][2] = {{l_nRow - 1, l_nColumn - 1}, {l_nRow - 1, l_nColumn}, {l_nRow, l_nColumn},
                                    {l_nRow, l_nColumn - 1}};
    bool l_bFit = true;
    for (const auto& l_tile : l_aTiles) {
        if (!Area->InArea(l_tile[0], l_tile[1])) {
            continue;
        }
        // Centre cell of tile (row, column): with L = 9, tile (1, 2) is at 3 * 9 + 5 = 32.
        const int32_t l_nCentre = (2 * l_tile[0] + 1) * L + 2 * l_tile[1] + 1;
        // A settled centre is a tile StampCells has just laid down from a group or a pasted block.
        // Its tileset tile is already chosen, so it counts as fitting even when no pattern is
        // found. The binary search relies on SettledCorners staying sorted.
        if (Area->TileSet->HasPattern(DesiredSignature(l_tile[0], l_tile[1], 0, nullptr)) ||
            std::binary_search(SettledCorners.begin(), SettledCorners.end(), l_nCentre)) {
            continue;
        }
        // The loop goes on after a misfit, so with a_bMark set the marker call is made for each
        // tile that does not fit.
        l_bFit = false;
        if (a_bMark) {
            SetHoverMarkerCell(l_nCentre);
        }
    }
    return l_bFit;
}

// Fit test for a single tile given by its centre cell. StampCells uses it on the tile beyond a
// stamp's border, after writing the stamp's side into the shared edge cell.
bool TfrmViewerArea::TileFitsAtCentre(int32_t a_nCentre, float a_fX, float a_fY, float /*a_fZ*/) const
{
    if (Area == nullptr || Area->TileSet == nullptr || Area->TerrainGridWidth == 0 || !IsInsideArea(a_fX, a_fY) ||
        a_nCentre < 0) {
        return false;
    }
    const int32_t L = Area->TerrainGridWidth;
    const int32_t l_nRow = a_nCentre / (2 * L);
    // A centre lies in an odd grid row, so the column comes from the remainder by L, not by 2 * L
    // as for corners: cell 32 with L = 9 gives row 32 / 18 = 1 and column (32 % 9 - 1) / 2 = 2.
    const int32_t l_nColumn = ((a_nCentre % L) - 1) / 2;
    if (!Area->InArea(l_nRow, l_nColumn)) {
        return false;
    }
    return Area->TileSet->HasPattern(DesiredSignature(l_nRow, l_nColumn, 2, nullptr));
}

// Checks a list of tile centres and, in the same pass, gathers the doors, sounds and positions of
// the tiles now standing there. The lists are appended to, not cleared first.
bool TfrmViewerArea::AdditionalTilesFit(const std::vector<int32_t>* a_pCentres, TTileDoorList& r_doors,
                                        std::vector<std::pair<int32_t, int32_t>>& r_positions,
                                        TTileSoundList& r_sounds)
{
    if (a_pCentres == nullptr || Area == nullptr || Area->TileSet == nullptr || Area->TerrainGridWidth == 0) {
        return false;
    }
    const int32_t L = Area->TerrainGridWidth;
    for (const int32_t l_nCentre : *a_pCentres) {
        const int32_t l_nRow = l_nCentre / (2 * L);
        const int32_t l_nColumn = ((l_nCentre % L) - 1) / 2;
        if (l_nCentre < 0 || !Area->InArea(l_nRow, l_nColumn) ||
            !Area->TileSet->HasPattern(DesiredSignature(l_nRow, l_nColumn, 0, nullptr))) {
            // The entries of the centres before this one stay in the three lists, so their content
            // means something only when the method returns true.
            return false;
        }
        const TAreaTile* l_pTile = Area->GetTileAt(l_nRow, l_nColumn);
        // The collectors take the row before the list and the column after it, while a position is
        // stored as column first, then row.
        CollectTileDoors(l_pTile, l_nRow, r_doors, l_nColumn);
        CollectTileSounds(l_pTile, l_nRow, r_sounds, l_nColumn);
        r_positions.emplace_back(l_nColumn, l_nRow);
    }
    return true;
}

// Appends the corners next to a_nCorner that the rules may still change. Settled corners are left
// out, which is what keeps the spread moving outwards. The list is not cleared here;
// PropagateTerrainRules empties it after each corner.
void TfrmViewerArea::CollectNeighbourCorners(int32_t a_nCorner)
{
    if (Area == nullptr || Area->TerrainGridWidth == 0) {
        return;
    }
    const int32_t L = Area->TerrainGridWidth;
    const int32_t l_nSize = L * Area->TerrainGridHeight;
    const int32_t g = a_nCorner;
    // Neighbouring corners are two cells apart, because an edge cell lies between them: one corner
    // row is 2 * L cells, one corner column is 2.
    const int32_t l_aCandidates[8] = {g - 2 * L - 2, g - 2 * L, g - 2 * L + 2, g - 2,
                                      g + 2,         g + 2 * L - 2, g + 2 * L, g + 2 * L + 2};
    for (const int32_t n : l_aCandidates) {
        // A candidate that ran off the left or right side lands in an edge row or in the far
        // column of the row before or after; the column test catches both.
        const bool l_bSameSide = std::abs((n % (2 * L)) / 2 - (g % (2 * L)) / 2) <= 1;
        // A remainder of L or more means an odd grid row, which holds no corners. With L = 9,
        // corner 36 is in column 0, and its left candidate 34 gives 34 % 18 = 16, so it is
        // dropped. Testing n < 0 first keeps negative remainders out of the later tests.
        if (n < 0 || n >= l_nSize || (n % (2 * L)) >= L || !l_bSameSide ||
            std::binary_search(SettledCorners.begin(), SettledCorners.end(), n)) {
            continue;
        }
        NeighbourCorners.push_back(n);
    }
}

// ---- Rule propagation ----

bool TfrmViewerArea::PropagateTerrainRules(int32_t a_nLevel, int32_t a_nOrigin, bool a_bMark, bool a_bBrush)
{
    // CornerTerrain and CornerHeight must be copies of the area's grids taken by the calling
    // stroke. An unequal size means no such copy was made for this area, and the indexes below
    // would not hold.
    if (Area == nullptr || Area->TileSet == nullptr || Area->TerrainGridWidth == 0 ||
        CornerTerrain.size() != Area->TerrainGrid.size() || CornerHeight.size() != Area->CornerHeights.size()) {
        PendingCorners.clear();
        return false;
    }
    const TTileSet& r_tileSet = *Area->TileSet;
    const int32_t L = Area->TerrainGridWidth;
    const int32_t l_nCornerWidth = Area->CornerGridWidth;
    // CornerTerrain has an entry for each grid cell, CornerHeight only for each corner, so a
    // corner cell needs its own index there. With L = 9 and five corners across, cell 42 (row 2,
    // column 3) becomes 2 * 5 + 3 = 13.
    const auto l_levelIndex = [&](int32_t a_nCorner) {
        return static_cast<size_t>((a_nCorner / (2 * L)) * l_nCornerWidth + (a_nCorner % (2 * L)) / 2);
    };
    // Corners changed in this ring, to be worked through in the next one. Two pending corners can
    // share a neighbour, hence the test against duplicates.
    std::vector<int32_t> l_next;
    const auto l_toNext = [&](int32_t n) {
        if (std::find(l_next.begin(), l_next.end(), n) == l_next.end()) {
            l_next.push_back(n);
        }
    };
    bool l_bOk = true;
    // Each pending corner has already been changed; what is decided here is what its unsettled
    // neighbours must become. One refusal ends the whole stroke, not just this corner.
    for (size_t p = 0; p < PendingCorners.size() && l_bOk; ++p) {
        const int32_t g = PendingCorners[p];
        if (g < 0 || static_cast<size_t>(g) >= CornerTerrain.size() || l_levelIndex(g) >= CornerHeight.size()) {
            continue;
        }
        // The spread may reach a placed group even when the stroke began far from it, so this is
        // tested for each pending corner and not only for the one under the cursor.
        if (!CornerIsFree(g)) {
            if (a_bMark) {
                SetHoverMarkerCell(g);
            }
            l_bOk = false;
            break;
        }
        // Marking comes before the outcome is known. That draws nothing by itself, since the
        // callers reach RetilePendingTiles only after this method has returned true.
        MarkTilesAroundCorner(g);
        const int16_t l_nPlaced = CornerTerrain[static_cast<size_t>(g)];
        const int32_t m = CornerHeight[l_levelIndex(g)];
        CollectNeighbourCorners(g);
        // The order in which neighbours are visited sets the order of l_next, and so which
        // corner's rules are applied first in the next ring.
        for (size_t q = NeighbourCorners.size(); q-- > 0;) {
            const int32_t n = NeighbourCorners[q];
            const int16_t r = CornerTerrain[static_cast<size_t>(n)];
            int16_t& r_level = CornerHeight[l_levelIndex(n)];
            const int32_t t = r_level;
            bool l_bMoved = false;
            // Neighbouring corners may differ by one level at most. For a placed corner at 5, a
            // neighbour at 2 is pulled up to 4 and one at 8 down to 6.
            if (std::abs(t - m) >= 2) {
                l_toNext(n);
                l_bMoved = true;
                r_level = static_cast<int16_t>(t < m ? std::max(0, m - 1) : m + 1);
            }
            // Both flags come from the neighbour's level before the pull above. The pull leaves
            // the neighbour on the same side of m, so the flags still hold; equal levels give 0
            // and 0.
            const int32_t l_nPlacedHigher = m > t ? 1 : 0;
            const int32_t l_nAdjacentHigher = m < t ? 1 : 0;
            // The tileset's rule for this pair: the placed terrain, which of the two corners is
            // higher, and the neighbour's terrain. A negative slot means there is no rule and the
            // neighbour keeps its terrain.
            const int32_t l_nSlot = r_tileSet.GetRuleIndex(l_nPlaced, l_nPlacedHigher, l_nAdjacentHigher, r);
            if (l_nSlot >= 0 && r_tileSet.PrimaryRules != nullptr) {
                const int16_t l_nTerrain = r_tileSet.PrimaryRules->GetChangedTerrain(l_nSlot);
                const int16_t l_nHeight = r_tileSet.PrimaryRules->GetChangedHeight(l_nSlot);
                // -1 leaves the terrain as it is. A type beyond the tileset's list is ignored too,
                // so the working grid never takes such an index from a rule.
                if (l_nTerrain != -1 && l_nTerrain != r &&
                    l_nTerrain < static_cast<int16_t>(r_tileSet.TerrainTypes.size())) {
                    CornerTerrain[static_cast<size_t>(n)] = l_nTerrain;
                    if (!l_bMoved) {
                        l_toNext(n);
                        l_bMoved = true;
                    }
                }
                // The rule's height is the neighbour's wanted higher flag, 0 or 1, not a level.
                // The level moves by the difference: flag 0 with rule height 1 raises the
                // neighbour by one, flag 1 with rule height 0 lowers it by one, never below 0.
                if (l_nHeight != -1 && l_nHeight != l_nAdjacentHigher) {
                    r_level = static_cast<int16_t>(std::max(0, r_level + l_nHeight - l_nAdjacentHigher));
                    if (!l_bMoved) {
                        l_toNext(n);
                    }
                }
            }
        }
        // A stamp has written its own edge cells, so this step is left out for it.
        if (!a_bBrush) {
            ClearCrossersAroundCorner(g);
        }
        // This has to come after the neighbours and the edges have changed, because the pattern of
        // each tile is read from those same cells.
        l_bOk = TilesFitAroundCorner(g, a_bMark);
        NeighbourCorners.clear();
    }
    PendingCorners.clear();
    if (!l_bOk) {
        return false;
    }
    // Only now may the pending list be replaced: the loop above indexes it, so new corners are
    // kept apart until the ring is finished.
    PendingCorners = std::move(l_next);
    if (a_bBrush) {
        SettleFootprintRing(a_nOrigin, a_nLevel);
    } else {
        // The origin's corner row and column; d is the distance of this ring. The ring is the
        // square of corners exactly d away, so it covers the corners this level may have changed.
        const int32_t e = a_nOrigin / (2 * L);
        const int32_t c = (a_nOrigin % (2 * L)) / 2;
        const int32_t d = a_nLevel;
        std::vector<int32_t> l_ring;
        const auto l_add = [&](int32_t a_nRow, int32_t a_nColumn) {
            // Area->Height and Area->Width count tiles, and there is one corner more than tiles
            // each way, so the far row and column are left out here.
            if (a_nRow >= 0 && a_nRow < Area->Height && a_nColumn >= 0 && a_nColumn < Area->Width) {
                l_ring.push_back(2 * a_nRow * L + 2 * a_nColumn);
            }
        };
        for (int32_t j = c - d; j <= c + d; ++j) {
            l_add(e - d, j);
            l_add(e + d, j);
        }
        // The two rows above already include the square's four corners, so the sides start one in.
        // For d = 1 that makes 3 + 3 + 2 = 8 corners.
        for (int32_t i = e - d + 1; i <= e + d - 1; ++i) {
            l_add(i, c - d);
            l_add(i, c + d);
        }
        // In ascending order each insertion can be handed the position the previous one returned.
        // SettledCorners has to stay sorted for the binary searches.
        std::sort(l_ring.begin(), l_ring.end());
        size_t l_nAt = 0;
        // The ring is settled before its own changed corners are worked through, so the next level
        // can alter only corners further out and cannot turn back on what this level decided.
        for (const int32_t l_nCorner : l_ring) {
            l_nAt = AddSettledCorner(l_nCorner, l_nAt);
        }
    }
    if (PendingCorners.empty()) {
        return true;
    }
    // The rings cover the grid after as many levels as it has corners across; the far row and
    // column are never settled, so rules that keep changing corners there would go on for ever:
    // such a stroke is refused.
    if (a_nLevel > Area->Width + Area->Height + 2) {
        PendingCorners.clear();
        return false;
    }
    // a_bBrush is passed as false, so only the first ring follows the stamp's footprint. Later
    // rings clear crossers again and settle squares around a_nOrigin.
    return PropagateTerrainRules(a_nLevel + 1, a_nOrigin, a_bMark, false);
}

// ---- Strokes ----

bool TfrmViewerArea::PaintAtCursor(Qt::MouseButton a_button, Qt::KeyboardModifiers a_shift, bool a_bPreview)
{
    bool l_bResult = false;
    Vector l_vPoint = SnapToTileCentre(CursorPoint.x, CursorPoint.y);
    // Groups are placed by tile, so they snap to a tile centre; terrain is painted on corners and
    // snaps to the nearest one.
    if (PlacementObjectType == 1) {
        l_vPoint = SnapToCorner(CursorPoint, l_vPoint);
    }
    PrevCursorPoint = l_vPoint;
    if (Area != nullptr && Area->TileSet != nullptr && IsInsideArea(l_vPoint.x, l_vPoint.y)) {
        // Only a plain left click paints. Without it nothing is tried, the result is false and the
        // cursor is shown as invalid.
        const bool l_bWanted = a_button == Qt::LeftButton && !(a_shift & Qt::ControlModifier);
        // Everything up to the retiling works on these copies, so a preview or a refused stroke
        // needs no rollback of the area's grids.
        CornerTerrain = Area->TerrainGrid;
        CornerHeight = Area->CornerHeights;
        const int32_t L = Area->TerrainGridWidth;
        if (PlacementObjectType == 0 && l_bWanted && Brush != nullptr && Brush->Group != nullptr) {
            const TTileGroup& r_group = *Brush->Group;
            if (BrushFits(r_group.Columns, r_group.Rows, BrushRotation, l_vPoint.x, l_vPoint.y)) {
                const auto l_nRow = static_cast<int32_t>(l_vPoint.y / 10.0f);
                const auto l_nColumn = static_cast<int32_t>(l_vPoint.x / 10.0f);
                const TAreaTile* l_pUnder = Area->GetTileAt(l_nRow, l_nColumn);
                const float l_fStep = Area->HeightStep();
                int32_t l_nSum = 0;
                if (l_pUnder != nullptr && l_pUnder->TileSetTile != nullptr) {
                    const TTileSetTile& r_under = *l_pUnder->TileSetTile;
                    // The height the group is placed at: the tile's own level plus the whole part
                    // of the average of its corner heights. With level 2, a step of 5 and corner
                    // heights 1, 1, 1, 1 the result is 15; with 1, 1, 0, 0 the average cuts to 0
                    // and it is 10.
                    l_nSum = r_under.TopLeftHeight + r_under.TopRightHeight + r_under.BottomRightHeight +
                             r_under.BottomLeftHeight;
                }
                const float l_fLevel = l_pUnder != nullptr ? static_cast<float>(l_pUnder->Height) : 0.0f;
                const auto l_nZ =
                    static_cast<int32_t>(l_fLevel * l_fStep + static_cast<float>(l_nSum / 4) * l_fStep);
                const int32_t l_nCorner = 2 * l_nRow * L + 2 * l_nColumn;
                // The stamp must come first: it writes the group's cells and fills PendingCorners
                // with the corners it changed, from which the rules then spread into the
                // surroundings. The marker is set only for a real click.
                if (StampBrush(l_nRow, l_nColumn, l_nZ, Brush) &&
                    PropagateTerrainRules(1, l_nCorner, !a_bPreview, true)) {
                    if (!a_bPreview) {
                        TTileDoorList l_doorsBefore;
                        TTileSoundList l_soundsBefore;
                        // The doors and sounds have to be read before the tiles change. The same
                        // call after PlaceBrush gives the other half of the comparison, and the
                        // two reconcile calls work from the difference.
                        CollectGroupTileObjects(&r_group, BrushRotation, l_soundsBefore, l_doorsBefore, l_nColumn,
                                                l_nRow);
                        // New work ends the chance of redoing what was undone, so both the undone
                        // objects and the undone tiles are dropped before anything is placed.
                        if (GitFile != nullptr) {
                            GitFile->PurgeUndoneAdditions();
                        }
                        Area->PurgeRedoTiles();
                        // BrushTile is set right before PlaceBrush, which is given only the
                        // position and the rotation and not the group.
                        Area->BrushTile = Brush;
                        Area->PlaceBrush(l_nRow, l_nColumn,
                                         Vector{l_vPoint.x, l_vPoint.y, static_cast<float>(l_nZ)}, BrushRotation);
                        TTileDoorList l_doorsAfter;
                        TTileSoundList l_soundsAfter;
                        CollectGroupTileObjects(&r_group, BrushRotation, l_soundsAfter, l_doorsAfter, l_nColumn,
                                                l_nRow);
                        ReconcileTileDoors(l_doorsBefore, l_doorsAfter);
                        ReconcileTileSounds(l_soundsBefore, l_soundsAfter);
                        // The group's own tiles are placed: the pass matches only the tiles
                        // around it.
                        RetilePendingTiles(false, false);
                        CommitStroke();
                    }
                    l_bResult = true;
                }
            }
        } else if (PlacementObjectType == 1 && l_bWanted && TerrainIndex != -1 && Area->TileSet != nullptr &&
                   TerrainIndex < static_cast<int16_t>(Area->TileSet->TerrainTypes.size())) {
            const auto l_nRow = static_cast<int32_t>(l_vPoint.y * 0.1f);
            const auto l_nColumn = static_cast<int32_t>(l_vPoint.x * 0.1f);
            const int32_t g = 2 * l_nRow * L + 2 * l_nColumn;
            if (g >= 0 && static_cast<size_t>(g) < CornerTerrain.size()) {
                const int16_t l_nOld = CornerTerrain[static_cast<size_t>(g)];
                // Whether a grouped tile touches the corner. If so, the corner is still pushed as
                // pending below, and PropagateTerrainRules makes the refusal and sets the marker.
                const bool l_bFree = CornerIsFree(g);
                bool l_bSkip = false;
                if (l_nOld == TerrainIndex) {
                    if (l_bFree) {
                        // Painting a corner with the terrain it already has is not idle: it takes
                        // the crossers around it away.
                        ClearCrossersAroundCorner(g);
                    } else {
                        PendingCorners.push_back(g);
                        l_bSkip = true;
                    }
                } else {
                    CornerTerrain[static_cast<size_t>(g)] = TerrainIndex;
                }
                if (!l_bSkip) {
                    // When the tiles around the corner match already, no neighbour has to change:
                    // they are marked, nothing is pending, and the propagation returns true at
                    // once. Otherwise the corner starts the spread.
                    if (l_bFree && TilesFitAroundCorner(g, false)) {
                        MarkTilesAroundCorner(g);
                    } else {
                        PendingCorners.push_back(g);
                    }
                }
                // The painted corner is settled itself, so a rule applied from a neighbour cannot
                // change it back.
                AddSettledCorner(g, 0);
                if (PropagateTerrainRules(1, g, !a_bPreview, false)) {
                    if (!a_bPreview) {
                        // Tells PaintTerrainOnMove that a step is open, so corners painted later
                        // in the same drag join it. Releasing the button clears it.
                        PolygonInProgress = true;
                        RetilePendingTiles(true, false);
                        CommitStroke();
                    }
                    l_bResult = true;
                }
            }
        }
    }
    // The working lists are emptied after every outcome, because previews run this method on mouse
    // moves and would hand their leftovers to the next call.
    ClearSettledCorners();
    PendingCorners.clear();
    TileKeys.clear();
    CursorValid = l_bResult ? 1 : 0;
    return l_bResult;
}

void TfrmViewerArea::PaintTerrainOnMove(float a_fX, float a_fY, float /*a_fZ*/)
{
    // PrevCursorPoint holds the corner handled last, also by the press itself, so moving the mouse
    // within reach of the same corner does nothing.
    if ((a_fX == PrevCursorPoint.x && a_fY == PrevCursorPoint.y) || TerrainIndex == -1 || Area == nullptr ||
        Area->TileSet == nullptr || Area->TerrainGridWidth == 0 || !IsInsideArea(a_fX, a_fY) ||
        TerrainIndex >= static_cast<int16_t>(Area->TileSet->TerrainTypes.size())) {
        return;
    }
    PrevCursorPoint = Vector{a_fX, a_fY, 0.0f};
    CornerTerrain = Area->TerrainGrid;
    CornerHeight = Area->CornerHeights;
    const int32_t L = Area->TerrainGridWidth;
    // Tile size is 10 units: with L = 9, the corner at (30, 20) is cell 2 * 2 * 9 + 2 * 3 = 42.
    const int32_t g = 2 * static_cast<int32_t>(a_fY * 0.1f) * L + 2 * static_cast<int32_t>(a_fX * 0.1f);
    if (g < 0 || static_cast<size_t>(g) >= CornerTerrain.size()) {
        return;
    }
    PendingCorners.push_back(g);
    CornerTerrain[static_cast<size_t>(g)] = TerrainIndex;
    if (PropagateTerrainRules(1, g, true, false)) {
        CursorValid = 1;
        SetHoverMarkerCell(-1);
        // True for the first painted corner of a drag, or for the first one after CommitStroke has
        // refused and reset the flag. Only then is a new step opened, so one undo takes back the
        // whole drag.
        const bool l_bNew = !PolygonInProgress;
        PolygonInProgress = true;
        RetilePendingTiles(l_bNew, false);
        CommitStroke();
    } else {
        CursorValid = 0;
    }
    PendingCorners.clear();
    TileKeys.clear();
}

bool TfrmViewerArea::RaiseLowerCorner(Qt::MouseButton a_button, Qt::KeyboardModifiers a_shift, bool a_bPreview)
{
    const Vector l_vCentre = SnapToTileCentre(CursorPoint.x, CursorPoint.y);
    const Vector l_vPoint = SnapToCorner(CursorPoint, l_vCentre);
    PrevCursorPoint = l_vPoint;
    // Shift and Ctrl block the stroke completely, for previews as well.
    if (Area == nullptr || Area->TileSet == nullptr || Area->TerrainGridWidth == 0 ||
        !IsInsideArea(l_vPoint.x, l_vPoint.y) || (a_shift & (Qt::ShiftModifier | Qt::ControlModifier))) {
        CursorValid = 0;
        return false;
    }
    CornerTerrain = Area->TerrainGrid;
    CornerHeight = Area->CornerHeights;
    // Left raises by one step; whatever other button is passed lowers by one.
    const int32_t l_nStep = a_button == Qt::LeftButton ? 1 : -1;
    const int32_t L = Area->TerrainGridWidth;
    const auto l_nRow = static_cast<int32_t>(l_vPoint.y * 0.1f);
    const auto l_nColumn = static_cast<int32_t>(l_vPoint.x * 0.1f);
    const int32_t g = 2 * l_nRow * L + 2 * l_nColumn;
    const size_t l_nLevel = static_cast<size_t>(l_nRow) * Area->CornerGridWidth + static_cast<size_t>(l_nColumn);
    // The level index is tested first, because a point on the far side of the area could lie past
    // the last corner. A grouped tile at the corner refuses the stroke before anything is changed.
    if (l_nLevel >= CornerHeight.size() || !CornerIsFree(g)) {
        if (!a_bPreview) {
            SetHoverMarkerCell(g);
        }
        CursorValid = 0;
        return false;
    }
    const int16_t l_nOld = CornerHeight[l_nLevel];
    // Lowering stops at 0. The stroke then still goes on with the level unchanged.
    CornerHeight[l_nLevel] = static_cast<int16_t>(std::max(0, l_nOld + l_nStep));
    bool l_bResult = false;
    // The message is for a real click only. A preview above the limit skips this block and the
    // next one and ends as an invalid cursor.
    if (!a_bPreview && CornerHeight[l_nLevel] > terrainpaint_cpp::kHeightLimit) {
        MessageBoxHidingPreview(Window,
                                QString::fromLatin1(FormatTlkString(terrainpaint_cpp::kStrRefHeightLimit).CStr()),
                                QString::fromLatin1(FormatTlkString(terrainpaint_cpp::kStrRefHeightCaption).CStr()),
                                qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
        // The working level is put back. Nothing has been added to the pending or settled lists
        // yet, so this early return leaves none of them filled.
        CornerHeight[l_nLevel] = l_nOld;
        SetHoverMarkerCell(g);
        CursorValid = 0;
        return true;
    }
    if (CornerHeight[l_nLevel] <= terrainpaint_cpp::kHeightLimit) {
        // As in terrain painting, the rules run outwards only if the tiles around the corner have
        // no match at the new level.
        if (TilesFitAroundCorner(g, false)) {
            MarkTilesAroundCorner(g);
        } else {
            PendingCorners.push_back(g);
        }
        AddSettledCorner(g, 0);
        if (PropagateTerrainRules(1, g, !a_bPreview, false)) {
            if (!a_bPreview) {
                PolygonInProgress = true;
                RetilePendingTiles(true, false);
                CommitStroke();
            }
            l_bResult = true;
        }
    }
    PendingCorners.clear();
    ClearSettledCorners();
    TileKeys.clear();
    CursorValid = l_bResult ? 1 : 0;
    return l_bResult;
}

// Sets a corner to a given level instead of stepping it. It refuses without a message or a marker,
// and the caller chooses through a_bNewStep whether the change opens a new step or joins the
// current one.
bool TfrmViewerArea::SetCornerHeight(int32_t a_nLevel, bool a_bNewStep, float a_fX, float a_fY, float /*a_fZ*/)
{
    if (Area == nullptr || Area->TileSet == nullptr || Area->TerrainGridWidth == 0 || !IsInsideArea(a_fX, a_fY)) {
        return false;
    }
    CornerTerrain = Area->TerrainGrid;
    CornerHeight = Area->CornerHeights;
    const int32_t L = Area->TerrainGridWidth;
    const auto l_nRow = static_cast<int32_t>(a_fY * 0.1f);
    const auto l_nColumn = static_cast<int32_t>(a_fX * 0.1f);
    const int32_t g = 2 * l_nRow * L + 2 * l_nColumn;
    const size_t l_nLevel = static_cast<size_t>(l_nRow) * Area->CornerGridWidth + static_cast<size_t>(l_nColumn);
    if (l_nLevel >= CornerHeight.size()) {
        return false;
    }
    if (CornerIsFree(g)) {
        // The level is clamped, not refused: -3 becomes 0 and 300 becomes 255.
        CornerHeight[l_nLevel] = static_cast<int16_t>(std::clamp(a_nLevel, 0, 255));
        if (TilesFitAroundCorner(g, false)) {
            MarkTilesAroundCorner(g);
        } else {
            PendingCorners.push_back(g);
        }
    } else {
        // The corner is left unchanged but still pending, so PropagateTerrainRules finds the
        // grouped tile and refuses.
        PendingCorners.push_back(g);
    }
    AddSettledCorner(g, 0);
    bool l_bResult = false;
    if (PropagateTerrainRules(1, g, false, false)) {
        PolygonInProgress = true;
        // Unlike the mouse strokes, this method does not call CommitStroke after retiling.
        RetilePendingTiles(a_bNewStep, false);
        l_bResult = true;
    }
    PendingCorners.clear();
    ClearSettledCorners();
    TileKeys.clear();
    return l_bResult;
}

// ---- Group brushes and pasted blocks ----

bool TfrmViewerArea::BrushFits(int32_t a_nColumns, int32_t a_nRows, int32_t a_nRotation, float a_fX, float a_fY) const
{
    if (Area == nullptr) {
        return false;
    }
    const auto l_nRow = static_cast<int32_t>(a_fY / 10.0f);
    const auto l_nColumn = static_cast<int32_t>(a_fX / 10.0f);
    // The conversion to int cuts towards zero, so -3 would pass as row or column 0; the
    // coordinates themselves have to be tested.
    if (a_fX < 0.0f || a_fY < 0.0f || l_nRow < 0 || l_nColumn < 0) {
        return false;
    }
    const float l_fFarX = 10.0f * static_cast<float>(Area->Width);
    const float l_fFarY = 10.0f * static_cast<float>(Area->Height);
    const auto C = static_cast<float>(a_nColumns);
    const auto R = static_cast<float>(a_nRows);
    int32_t l_nRowStep = 1;
    int32_t l_nColumnStep = 1;
    int32_t l_nRowsCovered = a_nRows;
    int32_t l_nColumnsCovered = a_nColumns;
    // Each case first tests the far end of the turned footprint, then sets the direction in which
    // the tiles are walked. In cases 1 and 3 rows and columns change places. A group of 3 columns
    // and 2 rows in rotation 1, anchored at (15, 5), covers rows 0 to 2 and columns 1 and 0.
    switch (a_nRotation) {
    case 0:
        if (!(l_fFarX > a_fX + 10.0f * (C - 1.0f) && l_fFarY > a_fY + 10.0f * (R - 1.0f))) {
            return false;
        }
        break;
    case 1:
        if (!(l_fFarY > a_fY + 10.0f * (C - 1.0f) && 0.0f < a_fX - 10.0f * (R - 1.0f))) {
            return false;
        }
        l_nColumnStep = -1;
        l_nRowsCovered = a_nColumns;
        l_nColumnsCovered = a_nRows;
        break;
    case 2:
        if (!(0.0f < a_fY - 10.0f * (R - 1.0f) && 0.0f < a_fX - 10.0f * (C - 1.0f))) {
            return false;
        }
        l_nRowStep = -1;
        l_nColumnStep = -1;
        break;
    case 3:
        if (!(0.0f < a_fY - 10.0f * (C - 1.0f) && l_fFarX > a_fX + 10.0f * (R - 1.0f))) {
            return false;
        }
        l_nRowStep = -1;
        l_nRowsCovered = a_nColumns;
        l_nColumnsCovered = a_nRows;
        break;
    default:
        return true;
    }
    for (int32_t a = 0; a < l_nRowsCovered; ++a) {
        // The whole rectangle is tested. Only the size is passed in, so a hole in the group needs
        // a free tile as well.
        for (int32_t b = 0; b < l_nColumnsCovered; ++b) {
            const int32_t l_nAtRow = l_nRow + l_nRowStep * a;
            const int32_t l_nAtColumn = l_nColumn + l_nColumnStep * b;
            if (!Area->InArea(l_nAtRow, l_nAtColumn) || TAreaTile::IsGrouped(Area->GetTileAt(l_nAtRow, l_nAtColumn))) {
                return false;
            }
        }
    }
    return true;
}

// Tells whether the tiles on both sides of an edge cell are ungrouped, so that the edge's crosser
// may change. a_bHorizontal says the tiles lie in the rows before and after; otherwise they lie in
// the columns beside it.
bool TfrmViewerArea::EdgeIsFree(int32_t a_nEdge, bool a_bHorizontal) const
{
    if (Area == nullptr || Area->TerrainGridWidth == 0) {
        return false;
    }
    const int32_t L = Area->TerrainGridWidth;
    const int32_t l_nStep = a_bHorizontal ? L : 1;
    for (const int32_t l_nCentre : {a_nEdge - l_nStep, a_nEdge + l_nStep}) {
        if (l_nCentre < 0) {
            continue;
        }
        const int32_t l_nRow = l_nCentre / (2 * L);
        const int32_t l_nColumn = ((l_nCentre % L) - 1) / 2;
        // Only a cell in an odd row and an odd column is a tile centre. That also catches a step
        // off the side: with L = 9, edge 27 in column 0 minus 1 is 26, which is row 2, column 8,
        // and is skipped.
        if ((l_nCentre / L) % 2 == 1 && (l_nCentre % L) % 2 == 1 && Area->InArea(l_nRow, l_nColumn) &&
            TAreaTile::IsGrouped(Area->GetTileAt(l_nRow, l_nColumn))) {
            return false;
        }
    }
    return true;
}

namespace terrainpaint_cpp {

// One cell of a stamp: the tileset tile's ring and corner heights, turned by its orientation.
struct StampCell {
    // Stays false for a hole in the block; StampCells then writes no terrain or heights for the
    // cell.
    bool m_bPresent = false;
    // In the order of RingOffset and not yet turned: corner terrain at even positions, the
    // crossers on the edges at odd ones.
    int16_t m_ring[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int16_t m_heights[4] = {0, 0, 0, 0};
    // Quarter turns of a pasted tile. It stays 0 for a group's cells, which share the brush's
    // rotation.
    int32_t m_nOrientation = 0;
    // The height offset of a pasted tile in world units.
    float m_fOffset = 0.0f;
};

// Copies the tile as the tileset describes it, without turning it. StampCells applies the turn
// when it reads the entries.
void ReadCell(const TTileSetTile& a_tile, StampCell& r_cell)
{
    a_tile.Offered.GetRing(r_cell.m_ring);
    a_tile.Offered.GetHeights(r_cell.m_heights);
    r_cell.m_bPresent = true;
}

}  // namespace terrainpaint_cpp

namespace {

// The rows x columns stamp shared by brushes and pasted blocks. a_bPaste raises the side flags on
// the block's outer border only and runs the side checks only at present cells.
bool StampCells(TfrmViewerArea& r_view, const std::vector<terrainpaint_cpp::StampCell>& a_cells, int32_t a_nRows,
                int32_t a_nColumns, int32_t a_nRow, int32_t a_nColumn, int32_t a_nBaseHeight, int32_t a_nRotation,
                bool a_bPaste)
{
    TArea* l_pArea = r_view.Area;
    // The checks on size guard the indexing of a_cells by i * a_nColumns + j below.
    if (l_pArea == nullptr || l_pArea->TerrainGridWidth == 0 || a_nRows <= 0 || a_nColumns <= 0 ||
        a_cells.size() != static_cast<size_t>(a_nRows) * static_cast<size_t>(a_nColumns)) {
        return false;
    }
    const int32_t L = l_pArea->TerrainGridWidth;
    const int32_t H = l_pArea->Height;
    const int32_t l_nSize = static_cast<int32_t>(r_view.CornerTerrain.size());
    const float l_fStep = l_pArea->HeightStep() != 0.0f ? l_pArea->HeightStep() : 1.0f;
    // Centre cell of the anchor tile, the one that block cell (0, 0) lands on in every rotation.
    const int32_t l_nBase = (2 * a_nRow + 1) * L + 2 * a_nColumn + 1;
    bool l_aFlags[8] = {false, false, false, false, false, false, false, false};
    const terrainpaint_cpp::StampCell* l_pLast = nullptr;
    const auto l_present = [&](int32_t i, int32_t j) {
        return i >= 0 && j >= 0 && i < a_nRows && j < a_nColumns &&
               a_cells[static_cast<size_t>(i * a_nColumns + j)].m_bPresent;
    };
    // Neighbouring cells share border corners and edges, and the value written last stays. Going
    // backwards gives cell (0, 0) the last word.
    for (int32_t i = a_nRows - 1; i >= 0; --i) {
        for (int32_t j = a_nColumns - 1; j >= 0; --j) {
            const terrainpaint_cpp::StampCell& r_cell = a_cells[static_cast<size_t>(i * a_nColumns + j)];
            int32_t l_nDr = i;
            int32_t l_nDc = j;
            // Turns the cell's place in the block into an offset on the map. In rotation 1, the
            // cell in row 1, column 2 lands two rows up and one column back from the anchor.
            switch (a_nRotation & 3) {
            case 1:
                l_nDr = j;
                l_nDc = -i;
                break;
            case 2:
                l_nDr = -i;
                l_nDc = -j;
                break;
            case 3:
                l_nDr = -j;
                l_nDc = i;
                break;
            default:
                break;
            }
            const int32_t c = l_nBase + 2 * L * l_nDr + 2 * l_nDc;
            // The ring around c reaches from c - L - 1 to c + L + 1, so both ends must be in the
            // grid before it is written. A refusal here can leave earlier cells stamped, which
            // touches only the working copies.
            if (!l_pArea->InArea(a_nRow + l_nDr, a_nColumn + l_nDc) || c - L - 1 < 0 || c + L + 1 >= l_nSize) {
                return false;
            }
            // Pasted tiles carry their own orientation, and the block's rotation only moves them;
            // a group's tiles are all turned with the brush.
            const int32_t l_nTurn = a_bPaste ? r_cell.m_nOrientation : a_nRotation;
            if (r_cell.m_bPresent) {
                l_pLast = &r_cell;
                // Settling the centre tells TilesFitAroundCorner that this tile is already chosen,
                // and settling the corners below keeps the rules from changing them.
                r_view.AddSettledCorner(c, 0);
                for (int32_t k = 0; k < 8; ++k) {
                    // The entry of the unturned ring that ends up at map position k. With one
                    // quarter turn, position 0 reads entry 2.
                    const int32_t s = (2 * l_nTurn + k) % 8;
                    const int16_t v = r_cell.m_ring[s];
                    const int32_t l_nCell = c + RingOffset(k, L);
                    bool l_bChanged = r_view.CornerTerrain[static_cast<size_t>(l_nCell)] != v;
                    if (l_bChanged) {
                        if (a_bPaste) {
                            if ((k == 1 && i == a_nRows - 1) || (k == 5 && i == 0) || (k == 3 && j == a_nColumns - 1) ||
                                (k == 7 && j == 0)) {
                                l_aFlags[k] = true;
                            }
                        } else if ((s == 1 && (i == a_nRows - 1 || !l_present(i + 1, j))) ||
                                   (s == 5 && (i == 0 || !l_present(i - 1, j))) ||
                                   (s == 3 && (j == a_nColumns - 1 || !l_present(i, j + 1))) ||
                                   (s == 7 && (j == 0 || !l_present(i, j - 1)))) {
                            // For a group, s is the side in the group's own frame, the one i and j
                            // count in, while k is the side on the map. An edge is flagged when
                            // its value changed and no tile of the group lies beyond it, because
                            // then a tile outside is affected.
                            l_aFlags[k] = true;
                        }
                    }
                    r_view.CornerTerrain[static_cast<size_t>(l_nCell)] = v;
                    if ((k % 2) == 0) {
                        r_view.AddSettledCorner(l_nCell, 0);
                        const int32_t l_nCornerRow = l_nCell / (2 * L);
                        const int32_t l_nCornerColumn = (l_nCell % (2 * L)) / 2;
                        const size_t l_nLevel = static_cast<size_t>(l_nCornerRow) * l_pArea->CornerGridWidth +
                                                static_cast<size_t>(l_nCornerColumn);
                        if (l_nLevel < r_view.CornerHeight.size()) {
                            const float l_fZ = a_bPaste ? static_cast<float>(a_nBaseHeight) + std::trunc(r_cell.m_fOffset)
                                                        : static_cast<float>(a_nBaseHeight);
                            // World height is turned into levels and the tile's own corner height
                            // is added: base 10 with a step of 5 and a corner height of 1 gives
                            // level 3. The heights turn one entry per quarter turn, where the ring
                            // turns two.
                            const float l_fLevel =
                                std::trunc(l_fZ / l_fStep + static_cast<float>(r_cell.m_heights[(k / 2 + l_nTurn) % 4]));
                            if (l_fLevel != static_cast<float>(r_view.CornerHeight[l_nLevel])) {
                                l_bChanged = true;
                                r_view.CornerHeight[l_nLevel] = static_cast<int16_t>(std::clamp(l_fLevel, 0.0f, 255.0f));
                            }
                        }
                        if (l_bChanged) {
                            // A changed corner starts the spread of rules. It is settled as well,
                            // so it keeps its value and only the corners outside the stamp adapt
                            // to it.
                            r_view.AddPendingCorner(l_nCell);
                        }
                    }
                }
            }
            // Until a present cell has been read there is no ring to take a side from. A paste
            // skips its holes, whereas a group goes on with the present tile read last.
            if (l_pLast == nullptr || (a_bPaste && !r_cell.m_bPresent)) {
                continue;
            }
            bool l_bOk = true;
            for (const int32_t k : {1, 3, 5, 7}) {
                if (!l_aFlags[k] || (k != 1 && !l_bOk)) {
                    continue;
                }
                const int32_t l_nEdge = c + RingOffset(k, L);
                l_bOk = r_view.EdgeIsFree(l_nEdge, k == 1 || k == 5);
                // Two cells from one centre in the direction of a side is the centre of the next
                // tile.
                const int32_t n = c + 2 * RingOffset(k, L);
                // Catches steps that leave the grid sideways and wrap into another row. With L =
                // 9, a centre in column 7 plus 2 lands in column 0, and one in column 1 minus 2
                // lands in column 8. Beyond the border there is no tile to check.
                const bool l_bInside = (k == 1 && n < (2 * H + 1) * L) || (k == 3 && n % L > 0) ||
                                       (k == 5 && n > 0) || (k == 7 && n % L < L - 1);
                if (!l_bInside || n < 0 || n >= l_nSize) {
                    continue;
                }
                const int16_t l_nKept = r_view.CornerTerrain[static_cast<size_t>(l_nEdge)];
                const int32_t l_nTurnLast = a_bPaste ? l_pLast->m_nOrientation : a_nRotation;
                // The side is written into the shared edge before the test, because
                // TileFitsAtCentre reads the pattern of the outer tile from the working grid.
                r_view.CornerTerrain[static_cast<size_t>(l_nEdge)] = l_pLast->m_ring[(2 * l_nTurnLast + k) % 8];
                const int32_t l_nRowN = n / (2 * L);
                const int32_t l_nColumnN = ((n % L) - 1) / 2;
                if (r_view.TileFitsAtCentre(n, 10.0f * static_cast<float>(l_nColumnN) + 5.0f,
                                            10.0f * static_cast<float>(l_nRowN) + 5.0f, 0.0f)) {
                    // The outer tile now borders on a different edge, so it has to be matched
                    // again although it is not part of the stamp.
                    r_view.MarkForRetile(n);
                } else {
                    r_view.CornerTerrain[static_cast<size_t>(l_nEdge)] = l_nKept;
                    l_bOk = false;
                }
            }
            if (!l_bOk) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Lays the group of a_pBrush into the working grids, turned by BrushRotation. The caller must have
// copied the area's grids first, and has to run PropagateTerrainRules afterwards for the corners
// left pending.
bool TfrmViewerArea::StampBrush(int32_t a_nRow, int32_t a_nColumn, int32_t a_nBaseHeight, const TTileSetTile* a_pBrush)
{
    if (a_pBrush == nullptr || a_pBrush->Group == nullptr) {
        return false;
    }
    const TTileGroup& r_group = *a_pBrush->Group;
    if (r_group.Rows <= 0 || r_group.Columns <= 0 ||
        r_group.Cells.size() < static_cast<size_t>(r_group.Rows) * static_cast<size_t>(r_group.Columns)) {
        return false;
    }
    std::vector<terrainpaint_cpp::StampCell> l_cells(static_cast<size_t>(r_group.Rows) *
                                                     static_cast<size_t>(r_group.Columns));
    for (size_t i = 0; i < l_cells.size(); ++i) {
        // An empty cell of the group stays a hole.
        if (r_group.Cells[i] != nullptr) {
            terrainpaint_cpp::ReadCell(*r_group.Cells[i], l_cells[i]);
        }
    }
    return StampCells(*this, l_cells, r_group.Rows, r_group.Columns, a_nRow, a_nColumn, a_nBaseHeight,
                      BrushRotation & 3, false);
}

bool TfrmViewerArea::StampPasteBlock(int32_t a_nRow, int32_t a_nColumn, int32_t a_nBaseHeight)
{
    const TMainClipBoard* l_pClip = TileClipBoard();
    if (l_pClip == nullptr || l_pClip->BlockWidth == 0 || l_pClip->BlockHeight == 0) {
        return false;
    }
    const int32_t l_nColumns = l_pClip->BlockWidth;
    const int32_t l_nRows = l_pClip->BlockHeight;
    const int32_t l_nRotation = l_pClip->Rotation & 3;
    // The records are laid into the block by their offsets (turned back by the block's rotation),
    // so that a block with holes or with door records among its tiles reads only its own tiles.
    std::vector<terrainpaint_cpp::StampCell> l_cells(static_cast<size_t>(l_nRows) * static_cast<size_t>(l_nColumns));
    for (const PasteStruct& r_entry : PasteList) {
        // Only tile records are read here; records of other kinds in the list have no cell in the
        // block.
        if (r_entry.Kind != 2 || r_entry.Tile == nullptr || r_entry.Tile->TileSetTile == nullptr) {
            continue;
        }
        float l_fX = r_entry.X;
        float l_fY = r_entry.Y;
        // Each pass takes one quarter turn back by (x, y) -> (y, -x). In rotation 1, a record at
        // (0, 10) returns to (10, 0), which is row 0, column 1 of the block.
        for (int32_t t = 0; t < l_nRotation; ++t) {
            const float l_fTurned = l_fY;
            l_fY = -l_fX;
            l_fX = l_fTurned;
        }
        // Rounding instead of cutting absorbs small errors in the offsets: 9.99 still gives 1.
        const auto j = static_cast<int32_t>(std::lround(l_fX / 10.0f));
        const auto i = static_cast<int32_t>(std::lround(l_fY / 10.0f));
        if (i < 0 || j < 0 || i >= l_nRows || j >= l_nColumns) {
            continue;
        }
        terrainpaint_cpp::StampCell& r_cell = l_cells[static_cast<size_t>(i * l_nColumns + j)];
        terrainpaint_cpp::ReadCell(*r_entry.Tile->TileSetTile, r_cell);
        // Brings the orientation into 0..3 also when it is negative: -1 becomes 3. The ring index
        // in StampCells depends on that.
        r_cell.m_nOrientation = ((r_entry.Tile->Orientation % 4) + 4) % 4;
        r_cell.m_fOffset = r_entry.Z;
    }
    return StampCells(*this, l_cells, l_nRows, l_nColumns, a_nRow, a_nColumn, a_nBaseHeight, l_nRotation, true);
}

// ---- Crossers ----

namespace terrainpaint_cpp {

// Centre cell of the tile that holds a point: with L = 9, (25, 14) is row 1, column 2 and gives 9
// + 18 + 4 + 1 = 32. A point at x = -5 also cuts to column 0, so the caller must test that the
// point is inside before using the cell.
int32_t CentreCellOf(const Vector& a_vPoint, int32_t L)
{
    return L + 2 * L * (static_cast<int32_t>(a_vPoint.y) / 10) + 2 * (static_cast<int32_t>(a_vPoint.x) / 10) + 1;
}

void TilesBesideEdge(const Vector& a_vEdge, Vector& r_first, Vector& r_second)
{
    // An edge point is the middle of a tile side. If x is no multiple of 10 the side runs along x
    // and its tiles lie below and above: (15, 20) gives (15, 15) and (15, 25). Otherwise they lie
    // left and right: (20, 15) gives (15, 15) and (25, 15).
    if (static_cast<int32_t>(a_vEdge.x) % 10 != 0) {
        r_first = Vector{a_vEdge.x, a_vEdge.y - 5.0f, 0.0f};
        r_second = Vector{a_vEdge.x, a_vEdge.y + 5.0f, 0.0f};
    } else {
        r_first = Vector{a_vEdge.x - 5.0f, a_vEdge.y, 0.0f};
        r_second = Vector{a_vEdge.x + 5.0f, a_vEdge.y, 0.0f};
    }
}

}  // namespace terrainpaint_cpp

// Decides whether the tiles on both sides of an edge accept the crosser the caller has already
// written into CornerTerrain, and on a real stroke retiles them. a_nOld is the value from before
// that write. a_bSecondTry marks the first half of a pair of edges, where retiling waits for the
// other half.
bool TfrmViewerArea::CheckCrosserEdge(int32_t a_nEdge, int32_t a_nFirst, bool a_bSecondTry, bool a_bPreview,
                                      int16_t a_nOld, int32_t a_nSecond, const Vector& a_vFirst,
                                      const Vector& a_vSecond)
{
    if (Area == nullptr || Area->TileSet == nullptr || Area->TerrainGridWidth == 0 || a_nEdge < 0 ||
        static_cast<size_t>(a_nEdge) >= CornerTerrain.size()) {
        CursorValid = 0;
        return false;
    }
    const int32_t L = Area->TerrainGridWidth;
    // A tile accepts the edge if it belongs to no group and the tileset has a tile for its new
    // pattern.
    const auto l_acceptable = [&](int32_t a_nCentre) {
        const int32_t l_nRow = a_nCentre / (2 * L);
        const int32_t l_nColumn = ((a_nCentre % L) - 1) / 2;
        if (a_nCentre < 0 || !Area->InArea(l_nRow, l_nColumn)) {
            return false;
        }
        return !TAreaTile::IsGrouped(Area->GetTileAt(l_nRow, l_nColumn)) &&
               Area->TileSet->HasPattern(DesiredSignature(l_nRow, l_nColumn, 1, nullptr));
    };
    // An edge on the border of the area has a tile on one side only. The upper bounds are tested
    // strictly, so a point beyond the last tile counts as outside.
    const bool l_bSecondInside = IsInsideArea(a_vSecond.x, a_vSecond.y) && a_vSecond.x < 10.0f * Area->Width &&
                                 a_vSecond.y < 10.0f * Area->Height;
    const bool l_bFirstInside = IsInsideArea(a_vFirst.x, a_vFirst.y) && a_vFirst.x < 10.0f * Area->Width &&
                                a_vFirst.y < 10.0f * Area->Height;
    if (!l_bSecondInside && !l_bFirstInside) {
        CursorValid = 0;
        return false;
    }
    // A side without a tile has nothing to object, so the tile on the other side decides alone.
    const bool l_bSecondOk = !l_bSecondInside || l_acceptable(a_nSecond);
    const bool l_bFirstOk = !l_bFirstInside || l_acceptable(a_nFirst);
    if (!l_bSecondOk || !l_bFirstOk) {
        // The edge gets its old value back, so a caller that wants to try again must write the
        // crosser anew.
        CornerTerrain[static_cast<size_t>(a_nEdge)] = a_nOld;
        if (!a_bPreview) {
            // If both tiles refuse, the second one is marked. Taking 5 off the tile's centre gives
            // its lower corner.
            const Vector& r_bad = l_bSecondOk ? a_vFirst : a_vSecond;
            SetHoverMarker(r_bad.x - 5.0f, r_bad.y - 5.0f);
        }
        CursorValid = 0;
        return false;
    }
    if (!a_bPreview) {
        if (l_bSecondInside) {
            MarkForRetile(a_nSecond);
        }
        if (l_bFirstInside && (a_vFirst.x != a_vSecond.x || a_vFirst.y != a_vSecond.y)) {
            MarkForRetile(a_nFirst);
        }
        // In a pair of edges the tiles of the first are only marked here. The call for the second
        // edge then retiles both together, in one step.
        if (!a_bSecondTry) {
            // While PaintedTiles is empty this is the first edge of the stroke and opens a new
            // step; the release of the button empties the list again.
            RetilePendingTiles(PaintedTiles.empty(), false);
            CommitStroke();
        }
    }
    // After the first half of a pair TileKeys is kept for the call that follows.
    if (!a_bSecondTry) {
        TileKeys.clear();
    }
    return true;
}

// Puts the selected crosser on one edge. If the edge alone has no matching tiles and the button is
// held, it is tried again together with the edge visited before it.
bool TfrmViewerArea::PaintCrosser(bool a_bPreview, float a_fX, float a_fY, float a_fZ)
{
    const Vector l_vPoint{a_fX, a_fY, a_fZ};
    // -1 is let through here, unlike in terrain painting, and is written to the edge like any
    // other value.
    if (Area == nullptr || Area->TileSet == nullptr || Area->TerrainGridWidth == 0 || !IsInsideArea(a_fX, a_fY) ||
        TerrainIndex < -1 || TerrainIndex >= static_cast<int16_t>(Area->TileSet->CrosserTypes.size())) {
        CursorValid = 0;
        return false;
    }
    CornerTerrain = Area->TerrainGrid;
    CornerHeight = Area->CornerHeights;
    const int32_t L = Area->TerrainGridWidth;
    const int32_t l_nSize = static_cast<int32_t>(CornerTerrain.size());
    // Grid cells are 5 units apart: with L = 9, (15, 20) gives 9 * 4 + 3 = 39, row 4, column 3.
    // The point must be snapped to an edge: at y = 21 the fraction is multiplied by L too and the
    // sum cuts to cell 40.
    const auto e = static_cast<int32_t>(static_cast<float>(L) * (a_fY * 0.2f) + a_fX * 0.2f);
    if (e < 0 || e >= l_nSize) {
        CursorValid = 0;
        return false;
    }
    int16_t l_nOld = CornerTerrain[static_cast<size_t>(e)];
    CornerTerrain[static_cast<size_t>(e)] = TerrainIndex;
    Vector l_vFirst;
    Vector l_vSecond;
    terrainpaint_cpp::TilesBesideEdge(l_vPoint, l_vFirst, l_vSecond);
    const int32_t l_nFirst = terrainpaint_cpp::CentreCellOf(l_vFirst, L);
    const int32_t l_nSecond = terrainpaint_cpp::CentreCellOf(l_vSecond, L);
    bool l_bResult = CheckCrosserEdge(e, l_nFirst, false, a_bPreview, l_nOld, l_nSecond, l_vFirst, l_vSecond);
    if (l_bResult) {
        SetHoverMarkerCell(-1);
        CursorValid = 1;
    } else if (LeftDown && LastPaintIndex >= 0 && LastPaintIndex < l_nSize && LastPaintIndex != e) {
        // The first try may have put the old value back, so it is read and the crosser written
        // again. Both edges must be in the grid before either is checked, since a tile they share
        // may have a match only with the two crossers together.
        l_nOld = CornerTerrain[static_cast<size_t>(e)];
        CornerTerrain[static_cast<size_t>(e)] = TerrainIndex;
        const int16_t l_nLastOld = CornerTerrain[static_cast<size_t>(LastPaintIndex)];
        CornerTerrain[static_cast<size_t>(LastPaintIndex)] = TerrainIndex;
        Vector l_vLastFirst;
        Vector l_vLastSecond;
        terrainpaint_cpp::TilesBesideEdge(LastPaintPoint, l_vLastFirst, l_vLastSecond);
        if (CheckCrosserEdge(e, l_nFirst, true, a_bPreview, l_nOld, l_nSecond, l_vFirst, l_vSecond) &&
            CheckCrosserEdge(LastPaintIndex, terrainpaint_cpp::CentreCellOf(l_vLastFirst, L), false, a_bPreview,
                             l_nLastOld, terrainpaint_cpp::CentreCellOf(l_vLastSecond, L), l_vLastFirst,
                             l_vLastSecond)) {
            SetHoverMarkerCell(-1);
            CursorValid = 1;
            l_bResult = true;
        } else {
            // A failed check restores at most the edge it was given, so both are put back here.
            CornerTerrain[static_cast<size_t>(e)] = l_nOld;
            CornerTerrain[static_cast<size_t>(LastPaintIndex)] = l_nLastOld;
            TileKeys.clear();
            CursorValid = 0;
        }
    }
    // Stored after a refusal as well: an edge that had no match alone can still be completed by
    // the next one in the drag.
    LastPaintIndex = static_cast<int16_t>(e);
    // PanelMouseMove compares against this point and so tries each edge once while the cursor
    // stays on it.
    LastPaintPoint = l_vPoint;
    return l_bResult;
}
