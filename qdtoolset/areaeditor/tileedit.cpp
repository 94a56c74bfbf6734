// The area view's commands that take edits back or away (undo, redo, delete), and the tile side of
// the view: selecting tiles with their groups, copying, cutting, turning and pasting blocks of
// tiles with the doors on them, and the eraser, which clears the crossers through an erased tile's
// edges and matches or erases the neighbours that no longer fit.
#include <QApplication>
#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "lumarin/lumobject.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "qdtoolset/area.h"
#include "qdtoolset/command.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/mainclipboard.h"
#include "qdtoolset/messagequeue.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"

namespace tileedit_cpp {

// References into the string table for the texts these commands show. The first is posted to the
// message queue when Delete is refused because of the start location; the others title, describe
// or refuse a cut or paste.
constexpr int32_t kStrRefStartLocation = 67350;
constexpr int32_t kStrRefPasteTask = 58252;
constexpr int32_t kStrRefPasteTitle = 58254;
constexpr int32_t kStrRefPasteDoesNotFit = 58255;
constexpr int32_t kStrRefPasteDoors = 58256;
constexpr int32_t kStrRefPasteFailed = 58257;
constexpr int32_t kStrRefCut = 58265;

// Gives the typed instance lists a common form for the collecting functions. The pointers are
// borrowed, and ownership stays with the source list. The result is a separate vector, so deleting
// instances from the source does not disturb a loop over it.
template <class T>
std::vector<TQDBase*> AsBases(const std::vector<std::unique_ptr<T>>& a_list)
{
    std::vector<TQDBase*> l_out;
    for (const auto& l_p : a_list) {
        l_out.push_back(l_p.get());
    }
    return l_out;
}

// The tile's cell from its position (false for a tile outside the area).
bool CellOfTile(const TArea& a_area, const TAreaTile* a_pTile, int32_t& r_nRow, int32_t& r_nColumn)
{
    if (a_pTile == nullptr) {
        return false;
    }
    const float l_fX = a_pTile->Position.x - static_cast<float>(a_area.MinX);
    const float l_fY = a_pTile->Position.y - static_cast<float>(a_area.MinY);
    // The sign is tested before the casts because they truncate towards zero: an offset of -5
    // would become cell 0 and pass for a tile inside the area. Writing the test as a negation also
    // rejects NaN.
    if (!(l_fX >= 0.0f && l_fY >= 0.0f)) {
        return false;
    }
    // Tiles are 10 units wide, so an offset of 25 falls in column 2. The upper bound is left to
    // InArea, which means the outputs may already be overwritten when the result is false.
    r_nColumn = static_cast<int32_t>(l_fX / 10.0f);
    r_nRow = static_cast<int32_t>(l_fY / 10.0f);
    return a_area.InArea(r_nRow, r_nColumn);
}

// The tiles of the group a tile belongs to (the tile alone without a group).
std::vector<TAreaTile*> GroupMates(TAreaTile* a_pTile)
{
    // The group's list can hold null slots, which are dropped here, and the tile itself is among
    // the mates returned. A null tile yields a list with one null in it, so callers test for null
    // first.
    if (a_pTile != nullptr && a_pTile->Group != nullptr) {
        std::vector<TAreaTile*> l_mates;
        for (TAreaTile* l_pMate : a_pTile->Group->Tiles) {
            if (l_pMate != nullptr) {
                l_mates.push_back(l_pMate);
            }
        }
        return l_mates;
    }
    return {a_pTile};
}

// Restores a flag on every way out of a scope.
class FlagRestorer {
public:
    FlagRestorer(bool& r_bFlag, bool a_bValue) : m_rFlag(r_bFlag) { m_rFlag = a_bValue; }
    ~FlagRestorer() { m_rFlag = true; }
    FlagRestorer(const FlagRestorer&) = delete;
    FlagRestorer& operator=(const FlagRestorer&) = delete;

private:
    bool& m_rFlag;
};

// What a retiling pass found to add or take away, dropped uncommitted.
void DropPendingTileObjects(TfrmViewerArea& r_view)
{
    r_view.ObsoleteTileInstances.clear();
    r_view.NewTileDoors.clear();
    r_view.NewTileSounds.clear();
    r_view.TileDoorsEdited = false;
    r_view.TileSoundsEdited = false;
}

}  // namespace tileedit_cpp


// ---- Undo, redo and delete ----

void TfrmViewerArea::Undo()
{
    // The selection holds plain pointers to instances that the undo may take away, so it is
    // emptied before the area changes.
    Selection.clear();
    if (Area != nullptr) {
        Area->Undo();
    }
}

void TfrmViewerArea::Redo()
{
    Selection.clear();
    if (Area != nullptr) {
        Area->Redo();
    }
}

// The menu handlers mark the area as modified; Undo and Redo do not. DeleteSelection and
// EraseTileAt call Undo directly to take back a refused step and handle the modified mark
// themselves.
void TfrmViewerArea::UndoClick(QObject* /*a_pSender*/)
{
    Undo();
    SetModified(true);
}

void TfrmViewerArea::RedoClick(QObject* /*a_pSender*/)
{
    Redo();
    SetModified(true);
}

void TfrmViewerArea::GridToggle(QObject* /*a_pSender*/)
{
    if (g_pQDTOptions != nullptr) {
        g_pQDTOptions->DisplayGrid = g_pQDTOptions->DisplayGrid == 1 ? 0 : 1;
    }
}

// Abandons whatever the placing tool was doing. For the polygon types 5 and 7, an unfinished
// polygon is already an instance in the file and is expected to be in Selection, so it is removed
// through DeleteInstances as an undoable step. EditedPolygon is cleared with it, since it pointed
// at that instance.
void TfrmViewerArea::ResetObjectTool()
{
    if (PlacementObjectType == 5 || PlacementObjectType == 7) {
        if (PolygonInProgress && GitFile != nullptr) {
            GitFile->DeleteInstances(&Selection, 1);
            EditedPolygon = nullptr;
            PolygonInProgress = false;
        }
        ReplacedPolygon = nullptr;
    }
    if (Frame != nullptr && Frame->Action("miObjectProperties") != nullptr) {
        Frame->Action("miObjectProperties")->setVisible(false);
    }
}

// Tells whether the edge shared with a cell may be cleared. The one case that forbids it is a
// grouped tile that is not selected, because changing it alone would break its group. r_bExists
// separately reports whether there is a tile that needs matching afterwards; a cell outside the
// area gives true with r_bExists false.
bool TfrmViewerArea::CheckNeighbourTile(int32_t a_nRow, int32_t a_nColumn, bool& r_bExists) const
{
    r_bExists = false;
    if (Area == nullptr || !Area->InArea(a_nRow, a_nColumn)) {
        return true;
    }
    TAreaTile* l_pTile = Area->GetTileAt(a_nRow, a_nColumn);
    if (l_pTile == nullptr) {
        return true;
    }
    r_bExists = true;
    if (std::find(SelectedTiles.begin(), SelectedTiles.end(), l_pTile) != SelectedTiles.end()) {
        return true;
    }
    return !TAreaTile::IsGrouped(l_pTile);
}

void TfrmViewerArea::EraseSelectedTiles(TTileDoorList& r_doorsBefore, TTileSoundList& r_soundsBefore,
                                        bool a_bNewAction, bool a_bLoadGrid,
                                        std::vector<std::pair<int32_t, int32_t>>& r_positions)
{
    if (Area == nullptr || Area->TerrainGridWidth == 0) {
        return;
    }
    // EraseTileAt passes false here because ReleaseErasedTiles has already cleared edges in the
    // working grid; loading the committed grid again would lose them.
    if (a_bLoadGrid) {
        CornerTerrain = Area->TerrainGrid;
        CornerHeight = Area->CornerHeights;
    }
    // The indices below are computed from the area's grid width, so working grids of another size
    // cannot be used.
    if (CornerTerrain.size() != Area->TerrainGrid.size() || CornerHeight.size() != Area->CornerHeights.size()) {
        return;
    }
    // The copy makes the operation all or nothing: both refusals below restore the working grid
    // and return before the area is touched.
    const std::vector<int16_t> l_kept = CornerTerrain;
    const int32_t W = Area->TerrainGridWidth;
    std::vector<int32_t> l_neighbours;
    bool l_bFailed = false;
    for (TAreaTile* l_pTile : SelectedTiles) {
        if (l_bFailed) {
            break;
        }
        int32_t r = 0;
        int32_t c = 0;
        if (!tileedit_cpp::CellOfTile(*Area, l_pTile, r, c)) {
            continue;
        }
        // A tile already marked for retiling keeps its edges. EraseTileAt's selection includes
        // neighbours that are to be matched with the crossers they have left, and clearing all
        // their edges would strip those too.
        const bool l_bMarked = IsTileMarked(r, c);
        // The terrain grid has two steps per tile: tile (r, c) has its centre at row 2r+1, column
        // 2c+1, with its four edges directly around it. For W = 7 and tile (1, 1) the centre is 24
        // and the edges are 17, 23, 25 and 31. The order matches l_aNeighbours, so entry k of both
        // describes the same side.
        const int32_t l_aEdges[4] = {2 * r * W + 2 * c + 1, (2 * r + 1) * W + 2 * c, (2 * r + 1) * W + 2 * c + 2,
                                     (2 * r + 2) * W + 2 * c + 1};
        const int32_t l_aNeighbours[4][2] = {{r - 1, c}, {r, c - 1}, {r, c + 1}, {r + 1, c}};
        for (int k = 0; k < 4; ++k) {
            const auto l_nEdge = static_cast<size_t>(l_aEdges[k]);
            // An edge of -1 carries no crosser, so there is nothing to clear and the neighbour on
            // that side is not affected.
            if (l_nEdge >= CornerTerrain.size() || CornerTerrain[l_nEdge] == -1 || l_bMarked) {
                continue;
            }
            bool l_bExists = false;
            if (CheckNeighbourTile(l_aNeighbours[k][0], l_aNeighbours[k][1], l_bExists)) {
                CornerTerrain[l_nEdge] = -1;
                if (l_bExists) {
                    // A neighbour is remembered by the grid index of its centre, the form that
                    // AdditionalTilesFit and RetileSelection take.
                    l_neighbours.push_back((2 * l_aNeighbours[k][0] + 1) * W + 2 * l_aNeighbours[k][1] + 1);
                }
            } else {
                // One forbidden edge refuses the whole erase. The inner loop still finishes this
                // tile's sides, but the copy restored below undoes anything they cleared.
                l_bFailed = true;
            }
        }
    }
    if (l_bFailed) {
        CornerTerrain = l_kept;
        return;
    }
    // Neighbours that are themselves erased are matched as erased tiles.
    std::vector<int32_t> l_rematch;
    for (const int32_t l_nCentre : l_neighbours) {
        // Turns a centre index back into a cell. For W = 7, centre 24 gives row 24 / 14 = 1 and
        // column (24 % 7 - 1) / 2 = 1.
        const int32_t l_nRow = l_nCentre / (2 * W);
        const int32_t l_nColumn = ((l_nCentre % W) - 1) / 2;
        TAreaTile* l_pTile = Area->GetTileAt(l_nRow, l_nColumn);
        if (std::find(SelectedTiles.begin(), SelectedTiles.end(), l_pTile) == SelectedTiles.end() &&
            std::find(l_rematch.begin(), l_rematch.end(), l_nCentre) == l_rematch.end()) {
            // Two erased tiles can share a neighbour, so a centre is added once only.
            l_rematch.push_back(l_nCentre);
        }
    }
    if (!l_rematch.empty() && !AdditionalTilesFit(&l_rematch, r_doorsBefore, r_positions, r_soundsBefore)) {
        CornerTerrain = l_kept;
        return;
    }
    // The area matches the erased tiles and their neighbours against the committed grid: it takes
    // the working grid with the cleared edges first; every cell it changes is stamped again by the
    // tile placed there, and undo stamps the old tiles back.
    Area->TerrainGrid = CornerTerrain;
    const bool l_bMulti = MultiTile;
    // MultiTile is held true while the area retiles and then put back, so the caller's setting
    // survives.
    MultiTile = true;
    Area->RetileSelection(&l_rematch, a_bNewAction);
    MultiTile = l_bMulti;
}

// Deletes tiles or objects, depending on EditMode. For tiles it compares the doors and sounds
// belonging to the cells before and after the erase and commits the difference. The result is
// false only when that commit is refused, and a_bUndoOnRefusal then takes the tile change back
// too. EraseTileAt leaves that to itself when it still has tiles to retile.
bool TfrmViewerArea::DeleteSelection(bool a_bLoadGrid, bool a_bNewAction, bool a_bUndoOnRefusal)
{
    bool l_bResult = true;
    if ((EditMode == SelectTiles || EditMode == Eraser) && Area != nullptr) {
        TTileDoorList l_doorsBefore;
        TTileSoundList l_soundsBefore;
        std::vector<std::pair<int32_t, int32_t>> l_positions;
        for (TAreaTile* l_pTile : SelectedTiles) {
            int32_t r = 0;
            int32_t c = 0;
            if (tileedit_cpp::CellOfTile(*Area, l_pTile, r, c)) {
                CollectTileDoors(l_pTile, r, l_doorsBefore, c);
                CollectTileSounds(l_pTile, r, l_soundsBefore, c);
                // Positions are stored as (column, row), the reverse of the usual argument order
                // here, so below .second is the row and .first the column.
                l_positions.emplace_back(c, r);
            }
        }
        EraseSelectedTiles(l_doorsBefore, l_soundsBefore, a_bNewAction, a_bLoadGrid, l_positions);
        // The tiles now at the remembered places: a refused erase left them, and their slots cancel
        // out against the ones collected before.
        TTileDoorList l_doorsAfter;
        TTileSoundList l_soundsAfter;
        // The tiles are looked up again by cell because the erase may have replaced them, so
        // pointers taken from SelectedTiles earlier cannot be relied on.
        for (const auto& r_position : l_positions) {
            const TAreaTile* l_pTile = Area->GetTileAt(r_position.second, r_position.first);
            CollectTileDoors(l_pTile, r_position.second, l_doorsAfter, r_position.first);
            CollectTileSounds(l_pTile, r_position.second, l_soundsAfter, r_position.first);
        }
        ReconcileTileDoors(l_doorsBefore, l_doorsAfter);
        ReconcileTileSounds(l_soundsBefore, l_soundsAfter);
        l_bResult = CommitTileObjects();
        if (!l_bResult && a_bUndoOnRefusal) {
            Undo();
        }
        // The erased tiles may have been replaced by now, so the selection must not keep pointing
        // at them.
        SelectedTiles.clear();
    } else if (EditMode == SelectObjects) {
        // The start location is the main window's marker, selected by its address.
        const void* l_pStart = Frame != nullptr ? static_cast<const void*>(Frame->StartPosition) : nullptr;
        const bool l_bStartSelected =
            l_pStart != nullptr && std::any_of(Selection.begin(), Selection.end(), [&](const TQDBase* a_p) {
                return static_cast<const void*>(a_p) == l_pStart;
            });
        if (l_bStartSelected) {
            if (Frame->MessageQueue() != nullptr) {
                Frame->MessageQueue()->Post(FormatTlkString(tileedit_cpp::kStrRefStartLocation));
            }
        } else if (GitFile != nullptr && !Selection.empty()) {
            GitFile->DeleteInstances(&Selection, 1);
        }
    }
    Selection.clear();
    EditedPolygon = nullptr;
    if (l_bResult) {
        SetModified(true);
    }
    return l_bResult;
}

// ---- Tile selection ----

void TfrmViewerArea::SelectTileAt(bool a_bTestOnly)
{
    if (Area == nullptr) {
        return;
    }
    // The cursor is snapped before the checks, so it lands on a tile centre even for a test-only
    // call or a point outside the area. In both of those cases the selection stays as it was.
    const Vector l_vPoint = SnapToTileCentre(CursorPoint.x, CursorPoint.y);
    CursorPoint.x = l_vPoint.x;
    CursorPoint.y = l_vPoint.y;
    if (!IsInsideArea(l_vPoint.x, l_vPoint.y) || a_bTestOnly) {
        return;
    }
    MultiTile = true;
    SelectedTiles.clear();
    const auto l_nRow = static_cast<int32_t>((l_vPoint.y - static_cast<float>(Area->MinY)) / 10.0f);
    const auto l_nColumn = static_cast<int32_t>((l_vPoint.x - static_cast<float>(Area->MinX)) / 10.0f);
    if (!Area->InArea(l_nRow, l_nColumn)) {
        return;
    }
    TAreaTile* l_pTile = Area->GetTileAt(l_nRow, l_nColumn);
    if (l_pTile == nullptr) {
        return;
    }
    // The tile that was hit goes in first and its mates follow. The loop skips the tile itself
    // because GroupMates returns it as well.
    SelectedTiles.push_back(l_pTile);
    for (TAreaTile* l_pMate : tileedit_cpp::GroupMates(l_pTile)) {
        if (l_pMate != l_pTile) {
            SelectedTiles.push_back(l_pMate);
        }
    }
}

// Selects a rectangle of tiles, growing it until no group is cut by its border. The four bounds
// are both input and output, and the columns come high before low in the parameter list, so check
// the order when calling.
void TfrmViewerArea::SelectTilesInRect(int32_t& r_nLowRow, int32_t& r_nHighRow, int32_t& r_nHighColumn,
                                       int32_t& r_nLowColumn)
{
    if (Area == nullptr) {
        return;
    }
    bool l_bWidened = true;
    // Each widening grows the rectangle, which is bounded by the area.
    while (l_bWidened) {
        l_bWidened = false;
        // Each pass starts from an empty selection because a widening makes the earlier pass
        // incomplete. If the columns are 0 to 1 and a tile in column 1 has a mate in column 2, the
        // range becomes 0 to 2 and the scan starts again from the low corner.
        SelectedTiles.clear();
        for (int32_t r = r_nLowRow; r <= r_nHighRow && !l_bWidened; ++r) {
            for (int32_t c = r_nLowColumn; c <= r_nHighColumn && !l_bWidened; ++c) {
                TAreaTile* l_pTile = Area->InArea(r, c) ? Area->GetTileAt(r, c) : nullptr;
                if (l_pTile == nullptr) {
                    continue;
                }
                for (TAreaTile* l_pMate : tileedit_cpp::GroupMates(l_pTile)) {
                    int32_t l_nRow = 0;
                    int32_t l_nColumn = 0;
                    if (!tileedit_cpp::CellOfTile(*Area, l_pMate, l_nRow, l_nColumn)) {
                        continue;
                    }
                    if (l_nRow < r_nLowRow || l_nRow > r_nHighRow || l_nColumn < r_nLowColumn ||
                        l_nColumn > r_nHighColumn) {
                        r_nLowRow = std::min(r_nLowRow, l_nRow);
                        r_nHighRow = std::max(r_nHighRow, l_nRow);
                        r_nLowColumn = std::min(r_nLowColumn, l_nColumn);
                        r_nHighColumn = std::max(r_nHighColumn, l_nColumn);
                        l_bWidened = true;
                        break;
                    }
                }
                if (!l_bWidened) {
                    // Tiles are added by cell and not by group, so each appears once even when
                    // several of its mates lie in the rectangle.
                    SelectedTiles.push_back(l_pTile);
                }
            }
        }
    }
}

void TfrmViewerArea::BandSelectTiles()
{
    // A drag of 3 units or less along both axes counts as no drag and leaves the selection empty.
    SelectedTiles.clear();
    if (Area == nullptr ||
        !(std::fabs(CursorPoint.x - DragStartPoint.x) > 3.0f || std::fabs(CursorPoint.y - DragStartPoint.y) > 3.0f)) {
        return;
    }
    // The same division serves for rows and columns. A drag from (2, 2) to (14, 4) covers columns
    // 0 to 1 and row 0, which makes two tiles.
    const auto l_column = [](float a_f) { return static_cast<int32_t>(a_f / 10.0f); };
    int32_t l_nLowColumn = std::min(l_column(CursorPoint.x), l_column(DragStartPoint.x));
    int32_t l_nHighColumn = std::max(l_column(CursorPoint.x), l_column(DragStartPoint.x));
    int32_t l_nLowRow = std::min(l_column(CursorPoint.y), l_column(DragStartPoint.y));
    int32_t l_nHighRow = std::max(l_column(CursorPoint.y), l_column(DragStartPoint.y));
    // The drag may start or end outside the area, so the range is clipped to existing cells before
    // it is used.
    l_nLowColumn = std::max(l_nLowColumn, 0);
    l_nLowRow = std::max(l_nLowRow, 0);
    l_nHighColumn = std::min(l_nHighColumn, static_cast<int32_t>(Area->Width) - 1);
    l_nHighRow = std::min(l_nHighRow, static_cast<int32_t>(Area->Height) - 1);
    SelectTilesInRect(l_nLowRow, l_nHighRow, l_nHighColumn, l_nLowColumn);
}

// ---- Clipboard ----

bool TfrmViewerArea::FindRegionBaseHeight(int32_t a_nLowRow, int32_t a_nLowColumn, int32_t a_nHighColumn,
                                          int32_t a_nHighRow, int32_t& r_nBase, int32_t& r_nLowest) const
{
    // Finds the level from which a copied block's heights are counted. The result is true only for
    // a pit, where every corner on the border lies higher than the lowest corner; then the base
    // comes from the border and not from the pit's floor. Otherwise the base is the lowest corner.
    // An unusable region returns false with both outputs at 0.
    r_nBase = 0;
    r_nLowest = 0;
    if (Area == nullptr || Area->CornerGridWidth == 0 || a_nLowRow < 0 || a_nLowColumn < 0 ||
        a_nHighRow + 1 >= Area->CornerGridHeight || a_nHighColumn + 1 >= Area->CornerGridWidth) {
        return false;
    }
    // Levels come from the working grid CornerHeight, so the caller must have filled it, as
    // CopyTilesToClipboard does. An index beyond that grid reads as level 0.
    const auto l_level = [&](int32_t r, int32_t c) {
        const size_t l_nIndex = static_cast<size_t>(r) * Area->CornerGridWidth + static_cast<size_t>(c);
        return l_nIndex < CornerHeight.size() ? static_cast<int32_t>(CornerHeight[l_nIndex]) : 0;
    };
    int32_t l_nLowest = INT32_MAX;
    // A block of tiles has one more corner than tiles in each direction, hence the + 1 in both
    // bounds.
    for (int32_t r = a_nLowRow; r <= a_nHighRow + 1; ++r) {
        for (int32_t c = a_nLowColumn; c <= a_nHighColumn + 1; ++c) {
            l_nLowest = std::min(l_nLowest, l_level(r, c));
        }
    }
    // With 2 by 2 tiles there are 3 by 3 corners. If the middle one is at 0 and the other eight at
    // 1, this is a pit with base 1 and lowest 0. One border corner at 0 makes it ordinary ground
    // with base 0. A single tile has only border corners and so cannot be a pit.
    bool l_bPit = true;
    for (int32_t r = a_nLowRow; r <= a_nHighRow + 1; ++r) {
        for (int32_t c = a_nLowColumn; c <= a_nHighColumn + 1; ++c) {
            const bool l_bBorder = r == a_nLowRow || r == a_nHighRow + 1 || c == a_nLowColumn || c == a_nHighColumn + 1;
            if (l_bBorder && l_level(r, c) <= l_nLowest) {
                l_bPit = false;
            }
        }
    }
    r_nLowest = l_nLowest;
    if (!l_bPit) {
        r_nBase = l_nLowest;
        return false;
    }
    int32_t l_nBase = INT32_MAX;
    for (int32_t c = a_nLowColumn; c <= a_nHighColumn + 1; ++c) {
        l_nBase = std::min(l_nBase, l_level(a_nHighRow + 1, c));
    }
    for (int32_t r = a_nLowRow; r <= a_nHighRow + 1; ++r) {
        l_nBase = std::min(l_nBase, l_level(r, a_nHighColumn + 1));
    }
    r_nBase = l_nBase;
    return true;
}

// Copies the selected tiles and the doors among them into the clipboard as independent objects.
// Without a clipboard, area or selection it returns before Clear, so earlier contents survive.
// CutTiles passes a_pCut to learn which tiles and which rectangle were taken.
void TfrmViewerArea::CopyTilesToClipboard(TMainClipBoard* a_pClipBoard, CutRecord* a_pCut)
{
    if (a_pClipBoard == nullptr || Area == nullptr || SelectedTiles.empty()) {
        return;
    }
    CornerTerrain = Area->TerrainGrid;
    CornerHeight = Area->CornerHeights;
    a_pClipBoard->Clear();
    a_pClipBoard->TileSetName = Area->TileSet != nullptr ? Area->TileSet->Name : CTavString();
    std::vector<TAreaTile*> l_tiles = SelectedTiles;
    // The sorted order fixes the anchor: door offsets are measured from the first tile, and
    // FillPasteList takes the first clipboard tile as its anchor too. The two must agree, or doors
    // would be pasted beside their tiles.
    std::stable_sort(l_tiles.begin(), l_tiles.end(),
                     [](const TAreaTile* a, const TAreaTile* b) { return CompareTilesByRow(a, b) < 0; });
    int32_t l_nLowRow = INT32_MAX;
    int32_t l_nLowColumn = INT32_MAX;
    int32_t l_nHighRow = INT32_MIN;
    int32_t l_nHighColumn = INT32_MIN;
    for (const TAreaTile* l_pTile : l_tiles) {
        int32_t r = 0;
        int32_t c = 0;
        if (tileedit_cpp::CellOfTile(*Area, l_pTile, r, c)) {
            l_nLowRow = std::min(l_nLowRow, r);
            l_nHighRow = std::max(l_nHighRow, r);
            l_nLowColumn = std::min(l_nLowColumn, c);
            l_nHighColumn = std::max(l_nHighColumn, c);
        }
    }
    // None of the selected tiles lies in the area, so there is no rectangle to copy, and the
    // clipboard stays as Clear left it.
    if (l_nLowRow == INT32_MAX) {
        return;
    }
    const Vector l_vAnchor = l_tiles.front()->GetCoordinates();
    if (GitFile != nullptr) {
        for (const auto& l_pDoor : GitFile->Doors) {
            const Vector& p = l_pDoor->m_vPosition;
            // The comparisons are strict, so a door standing exactly on the outer border of the
            // block is left out. The test uses the whole rectangle, which means a door on an
            // unselected tile inside it is copied as well.
            if (p.x > 10.0f * static_cast<float>(l_nLowColumn) && p.x < 10.0f * static_cast<float>(l_nHighColumn + 1) &&
                p.y > 10.0f * static_cast<float>(l_nLowRow) && p.y < 10.0f * static_cast<float>(l_nHighRow + 1)) {
                auto* l_pCopy = new TQDDoorInstance();
                // The base part and the door part are copied by separate qualified calls; leaving
                // one out would lose that half of the door.
                l_pCopy->TQDBase::CopyFrom(*l_pDoor);
                l_pCopy->TQDDoor::CopyFrom(*l_pDoor);
                auto* l_pRecord = new ClipBoardDoorStruct();
                l_pRecord->Door = l_pCopy;
                l_pRecord->OffsetX = p.x - l_vAnchor.x;
                l_pRecord->OffsetY = p.y - l_vAnchor.y;
                l_pRecord->OffsetZ = p.z - l_vAnchor.z;
                a_pClipBoard->Doors.push_back(l_pRecord);
            }
        }
    }
    a_pClipBoard->BlockWidth = static_cast<uint8_t>(l_nHighColumn - l_nLowColumn + 1);
    a_pClipBoard->BlockHeight = static_cast<uint8_t>(l_nHighRow - l_nLowRow + 1);
    a_pClipBoard->ContentKind = 1;
    int32_t l_nBase = 0;
    int32_t l_nLowest = 0;
    // The return value is not needed, because r_nBase is set in every case.
    FindRegionBaseHeight(l_nLowRow, l_nLowColumn, l_nHighColumn, l_nHighRow, l_nBase, l_nLowest);
    for (const TAreaTile* l_pTile : l_tiles) {
        auto* l_pRecord = new ClipBoardTileStruct();
        l_pRecord->Tile = new TAreaTile(nullptr);
        l_pRecord->Tile->CopyFrom(*l_pTile);
        // CopyFrom is given a tile that belongs to a scene; the clipboard's copy must not be tied
        // to it.
        l_pRecord->Tile->ViewScene = nullptr;
        // Heights are stored relative to the base so that the block can be set down on another
        // level: a tile at height 3 over base 1 is stored as 2.
        l_pRecord->HeightOffset = l_pTile->Height - l_nBase;
        a_pClipBoard->Tiles.push_back(l_pRecord);
    }
    if (a_pCut != nullptr) {
        // These are the area's own tiles, not the copies, so the pointers can be used only until
        // erasing starts to replace tiles.
        a_pCut->Tiles = l_tiles;
        a_pCut->LowRow = l_nLowRow;
        a_pCut->LowColumn = l_nLowColumn;
        a_pCut->HighRow = l_nHighRow;
        a_pCut->HighColumn = l_nHighColumn;
        a_pCut->BaseHeight = l_nBase;
    }
}

void TfrmViewerArea::CutTiles(TMainClipBoard* a_pClipBoard)
{
    if (Area == nullptr || a_pClipBoard == nullptr) {
        return;
    }
    // Turns off the confirmation for doors and sounds that disappear with their tiles; a cut would
    // otherwise ask once for each erased tile.
    const tileedit_cpp::FlagRestorer l_confirm(ConfirmTileObjectRemoval, false);
    SetModified(true);
    auto l_pProgress = std::make_unique<TdlgProgress>(Window, false);
    l_pProgress->SetTitle(FormatTlkString(tileedit_cpp::kStrRefCut));
    l_pProgress->SetTaskText(FormatTlkString(tileedit_cpp::kStrRefCut));
    CutRecord l_cut;
    CopyTilesToClipboard(a_pClipBoard, &l_cut);
    l_pProgress->SetTaskRange(0, 2 * static_cast<int32_t>(l_cut.Tiles.size()));
    l_pProgress->show();
    QApplication::processEvents();
    // The positions first: erasing deletes nothing, but matching neighbours replaces tiles.
    std::vector<Vector> l_points;
    for (const TAreaTile* l_pTile : l_cut.Tiles) {
        l_points.push_back(l_pTile->GetCoordinates());
    }
    // The first erase alone asks for a new undo action. The later ones add to it, so that one undo
    // takes back the whole cut.
    bool l_bFirst = true;
    for (const Vector& r_point : l_points) {
        EraseTileAt(l_bFirst, r_point.x, r_point.y);
        l_bFirst = false;
        l_pProgress->StepTask();
    }
    // Levels every corner of the cut rectangle to the base height, once its tiles are erased. A
    // block of 3 by 2 tiles has 4 by 3 corners, so twelve are set. If nothing was copied, the
    // rectangle was not filled in, which is why the tile list is checked.
    for (int32_t r = l_cut.LowRow; r <= l_cut.HighRow + 1 && !l_cut.Tiles.empty(); ++r) {
        for (int32_t c = l_cut.LowColumn; c <= l_cut.HighColumn + 1; ++c) {
            SetCornerHeight(l_cut.BaseHeight, false, 10.0f * static_cast<float>(c), 10.0f * static_cast<float>(r),
                            0.0f);
            l_pProgress->StepTask();
        }
    }
    // The levelled tiles' doors and sounds go with the cut's step (nothing is asked during a cut);
    // left pending, the next stroke would act on instances an undo may have freed by then.
    CommitTileObjects();
    l_pProgress.reset();
    PaintedTiles.clear();
}

// Turns the clipboard into a list of ghosts to place. Each entry holds its own copy and an offset
// from the first tile, so the clipboard can be pasted again. When the clipboard holds no tiles,
// the old list is still cleared and EditMode stays unchanged.
void TfrmViewerArea::FillPasteList(TMainClipBoard* a_pClipBoard)
{
    ClearPasteList();
    if (a_pClipBoard == nullptr || a_pClipBoard->ContentKind != 1 || a_pClipBoard->Tiles.empty()) {
        return;
    }
    const Vector l_vAnchor = a_pClipBoard->Tiles.front()->Tile != nullptr
                                 ? a_pClipBoard->Tiles.front()->Tile->GetCoordinates()
                                 : Vector{0.0f, 0.0f, 0.0f};
    const float l_fStep = Area != nullptr ? Area->HeightStep() : 1.0f;
    for (const ClipBoardTileStruct* l_pRecord : a_pClipBoard->Tiles) {
        if (l_pRecord == nullptr || l_pRecord->Tile == nullptr) {
            continue;
        }
        PasteStruct l_entry;
        l_entry.Kind = 2;
        l_entry.Tile = new TAreaTile(nullptr);
        l_entry.Tile->CopyFrom(*l_pRecord->Tile);
        l_entry.Tile->ViewScene = nullptr;
        l_entry.X = l_pRecord->Tile->Position.x - l_vAnchor.x;
        l_entry.Y = l_pRecord->Tile->Position.y - l_vAnchor.y;
        // Tile offsets are kept in height levels and are converted to world units here. Door
        // offsets below are already in world units and are taken as they are.
        l_entry.Z = static_cast<float>(l_pRecord->HeightOffset) * l_fStep;
        PasteList.push_back(l_entry);
    }
    // Doors must follow all the tiles, because PlacePastedTiles reads them from the end of the
    // list and stops at the first entry that is not a door.
    for (const ClipBoardDoorStruct* l_pRecord : a_pClipBoard->Doors) {
        if (l_pRecord == nullptr || l_pRecord->Door == nullptr) {
            continue;
        }
        PasteStruct l_entry;
        l_entry.Kind = 3;
        l_entry.Door = new TQDDoorInstance();
        l_entry.Door->TQDBase::CopyFrom(*l_pRecord->Door);
        l_entry.Door->TQDDoor::CopyFrom(*l_pRecord->Door);
        l_entry.X = l_pRecord->OffsetX;
        l_entry.Y = l_pRecord->OffsetY;
        l_entry.Z = l_pRecord->OffsetZ;
        PasteList.push_back(l_entry);
    }
    // The block's own rotation is applied while it is pasted again.
    const uint8_t l_nRotation = a_pClipBoard->Rotation & 3;
    // RotatePasteList adds one to the tile clipboard's rotation on each call. Starting again from
    // 0, a stored rotation of 3 is counted up to 3 once more while the entries make their three
    // turns.
    a_pClipBoard->Rotation = 0;
    for (uint8_t i = 0; i < l_nRotation; ++i) {
        RotatePasteList();
    }
    EditMode = PasteTiles;
}

// Turns the whole block a quarter turn about its anchor by mapping (x, y) to (-y, x), so an offset
// of (10, 0) becomes (0, 10). Positions, tile orientations and door orientations must all turn
// together to keep the block in one piece.
void TfrmViewerArea::RotatePasteList()
{
    TMainClipBoard* l_pClip = TileClipBoard();
    if (l_pClip == nullptr) {
        return;
    }
    l_pClip->Rotation = static_cast<uint8_t>((l_pClip->Rotation + 1) & 3);
    // A quaternion holds half the angle, so a 90 degree turn about the vertical axis uses the
    // cosine and sine of 45 degrees.
    const Quaternion l_qTurn{std::cos(0.25f * 3.14159265f), 0.0f, 0.0f, std::sin(0.25f * 3.14159265f)};
    for (PasteStruct& r_entry : PasteList) {
        // X is saved because the next line overwrites it before Y has been computed from it.
        const float l_fX = r_entry.X;
        r_entry.X = -r_entry.Y;
        r_entry.Y = l_fX;
        if (r_entry.Kind == 2 && r_entry.Tile != nullptr) {
            const Vector p = r_entry.Tile->Position;
            r_entry.Tile->Position = Vector{-p.y, p.x, p.z};
            // Orientations count quarter turns from 0 to 3, and the mask wraps 3 back to 0.
            r_entry.Tile->Orientation = (r_entry.Tile->Orientation + 1) & 3;
        } else if (r_entry.Kind == 3 && r_entry.Door != nullptr) {
            const Vector p = r_entry.Door->m_vPosition;
            r_entry.Door->SetPosition(-p.y, p.x, p.z);
            const Quaternion q = l_qTurn * r_entry.Door->m_qOrientation;
            r_entry.Door->SetOrientation(q.w, q.x, q.y, q.z);
        }
    }
}

// Ownership depends on Kind. Entries of kind 2 and 3 own the copies that FillPasteList made, so
// those are deleted; kind 0 borrows its instance and gives up the model alone.
void TfrmViewerArea::ClearPasteList()
{
    for (PasteStruct& r_entry : PasteList) {
        if (r_entry.Kind == 2) {
            delete r_entry.Tile;
        } else if (r_entry.Kind == 3) {
            delete r_entry.Door;
        } else if (r_entry.Kind == 0 && r_entry.Instance != nullptr) {
            // The clipboard keeps its object; only the ghost goes.
            delete r_entry.Instance->m_pModel;
            r_entry.Instance->m_pModel = nullptr;
        }
        r_entry.Tile = nullptr;
        r_entry.Door = nullptr;
    }
    PasteList.clear();
}

// Pastes the block at the cursor and returns whether it was placed. There are two ways to be
// refused, each with its own message: the block does not fit in the area, or it fits but the
// terrain around it cannot be matched. The paste list is kept in both cases, so another spot can
// be tried.
bool TfrmViewerArea::PlacePastedTiles()
{
    TMainClipBoard* l_pClip = TileClipBoard();
    if (Area == nullptr || Area->TileSet == nullptr || l_pClip == nullptr) {
        return false;
    }
    const Vector l_vPoint = SnapToTileCentre(CursorPoint.x, CursorPoint.y);
    CursorPoint.x = l_vPoint.x;
    CursorPoint.y = l_vPoint.y;
    bool l_bPlaced = false;
    const bool l_bFits = BrushFits(l_pClip->BlockWidth, l_pClip->BlockHeight, l_pClip->Rotation & 3, l_vPoint.x,
                                   l_vPoint.y);
    if (l_bFits) {
        auto l_pProgress = std::make_unique<TdlgProgress>(Window, false);
        l_pProgress->SetTitle(FormatTlkString(tileedit_cpp::kStrRefPasteTitle));
        l_pProgress->SetTaskRange(
            0, static_cast<int32_t>(static_cast<float>(l_pClip->BlockWidth * l_pClip->BlockHeight) * 1.1f));
        l_pProgress->SetTaskText(FormatTlkString(tileedit_cpp::kStrRefPasteTask));
        l_pProgress->show();
        QApplication::processEvents();
        CornerTerrain = Area->TerrainGrid;
        CornerHeight = Area->CornerHeights;
        const auto l_nRow = static_cast<int32_t>(l_vPoint.y / 10.0f);
        const auto l_nColumn = static_cast<int32_t>(l_vPoint.x / 10.0f);
        const TAreaTile* l_pUnder = Area->GetTileAt(l_nRow, l_nColumn);
        // The block is set down at the level of the tile under the cursor, and each entry's Z is
        // added to that. An empty cell counts as level 0.
        const auto l_nZ = static_cast<int32_t>(static_cast<float>(l_pUnder != nullptr ? l_pUnder->Height : 0) *
                                               Area->HeightStep());
        const int32_t L = Area->TerrainGridWidth;
        // The block is first stamped, and then its effect on the surroundings is worked out. The
        // steps that change the area's tiles follow only if both succeed.
        if (StampPasteBlock(l_nRow, l_nColumn, l_nZ) && PropagateTerrainRules(1, 2 * l_nRow * L + 2 * l_nColumn,
                                                                               false, true)) {
            if (GitFile != nullptr) {
                GitFile->PurgeUndoneAdditions();
            }
            Area->PurgeRedoTiles();
            // The records placed at their cells: the block's cursor position plus each offset.
            std::vector<TArea::TClipboardEntry> l_entries;
            // Owns the copies while l_entries passes bare pointers to them, so it has to live
            // until PasteTiles has returned.
            std::vector<std::unique_ptr<TAreaTile>> l_placed;
            for (const PasteStruct& r_entry : PasteList) {
                if (r_entry.Kind != 2 || r_entry.Tile == nullptr || r_entry.Tile->TileSetTile == nullptr) {
                    continue;
                }
                auto l_pCopy = std::make_unique<TAreaTile>(nullptr);
                l_pCopy->CopyFrom(*r_entry.Tile);
                l_pCopy->ViewScene = nullptr;
                l_pCopy->Position = Vector{l_vPoint.x + r_entry.X, l_vPoint.y + r_entry.Y,
                                           static_cast<float>(l_nZ) + r_entry.Z};
                // Rounds to the nearest level because the division is in floating point and may
                // land just below a whole number; a plain cast would then lose a level. With a
                // step of 5, a z of 10 gives 2.
                l_pCopy->Height = static_cast<int32_t>(std::lround(l_pCopy->Position.z / Area->HeightStep()));
                TArea::TClipboardEntry l_record;
                l_record.Kind = 2;
                l_record.Tile = l_pCopy.get();
                l_entries.push_back(l_record);
                l_placed.push_back(std::move(l_pCopy));
            }
            // The caller owns the returned group. It is kept until the pending tiles are retiled
            // and released before RebuildGroups makes the area's groups anew.
            std::unique_ptr<TAreaGroup> l_pGroup(Area->PasteTiles(l_entries, l_pProgress.get()));
            RetilePendingTiles(false, false);
            // The block brings its doors from the clipboard below; what the retiling found to add or
            // take away must not wait for the next stroke's commit, which would act on instances an
            // undo may have freed by then.
            tileedit_cpp::DropPendingTileObjects(*this);
            l_pGroup.reset();
            Area->RebuildGroups();
            // Walks back from the end over the doors and stops at the first tile. Testing i before
            // lowering it keeps the index valid when the list is empty.
            for (size_t i = PasteList.size(); i-- > 0 && PasteList[i].Kind == 3;) {
                const TQDDoorInstance* l_pSource = PasteList[i].Door;
                if (l_pSource == nullptr || GitFile == nullptr) {
                    continue;
                }
                auto* l_pDoor = new TQDDoorInstance();
                l_pDoor->TQDBase::CopyFrom(*l_pSource);
                l_pDoor->TQDDoor::CopyFrom(*l_pSource);
                l_pDoor->SetPosition(l_vPoint.x + PasteList[i].X, l_vPoint.y + PasteList[i].Y,
                                     static_cast<float>(l_nZ) + PasteList[i].Z);
                // The scene must be set before RecreateModel, since the model is built for the
                // door's scene.
                l_pDoor->m_pScene = MainScene;
                l_pDoor->RecreateModel();
                GitFile->InsertDoorInstance(l_pDoor, false);
            }
            l_pProgress->SetTaskText(FormatTlkString(tileedit_cpp::kStrRefPasteDoors));
            l_pProgress->StepTask();
            l_bPlaced = true;
        }
        l_pProgress.reset();
    } else {
        MessageBoxHidingPreview(Window, QString::fromLatin1(FormatTlkString(tileedit_cpp::kStrRefPasteDoesNotFit).CStr()),
                                QString(), qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
    }
    // The working marks of this attempt are dropped whether or not it succeeded, so the next
    // stroke does not pick them up.
    ClearSettledCorners();
    ClearTileKeys();
    ClearPendingCorners();
    if (l_bPlaced) {
        ClearPasteList();
        SetModified(true);
    } else if (l_bFits) {
        MessageBoxHidingPreview(Window, QString::fromLatin1(FormatTlkString(tileedit_cpp::kStrRefPasteFailed).CStr()),
                                QString(), qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
    }
    return l_bPlaced;
}

// ---- Eraser ----

void TfrmViewerArea::ClearTileKeys()
{
    TileKeys.clear();
}

// Queues a tile with its whole group, since part of a group cannot be left standing. Tiles already
// queued or selected are skipped: during an erase SelectedTiles holds those already dealt with,
// and this check is what lets the loop in ReleaseErasedTiles come to an end.
void TfrmViewerArea::QueueTileForErase(TAreaTile* a_pTile)
{
    if (a_pTile == nullptr ||
        std::find(PendingEraseTiles.begin(), PendingEraseTiles.end(), a_pTile) != PendingEraseTiles.end() ||
        std::find(SelectedTiles.begin(), SelectedTiles.end(), a_pTile) != SelectedTiles.end()) {
        return;
    }
    for (TAreaTile* l_pMate : tileedit_cpp::GroupMates(a_pTile)) {
        if (std::find(PendingEraseTiles.begin(), PendingEraseTiles.end(), l_pMate) == PendingEraseTiles.end() &&
            std::find(SelectedTiles.begin(), SelectedTiles.end(), l_pMate) == SelectedTiles.end()) {
            PendingEraseTiles.push_back(l_pMate);
        }
    }
}

namespace tileedit_cpp {

// The signature of tile (row, column) from a grid, heights relative to the tile's own level.
TTilePattern SignatureOnGrid(const TfrmViewerArea& a_view, const std::vector<int16_t>& a_grid, int32_t a_nRow,
                             int32_t a_nColumn)
{
    // The crossers come from the grid passed in, so a change can be tried before it is kept, while
    // the heights come from the view's working grid.
    const TArea& r_area = *a_view.Area;
    int32_t l_nMean = 0;
    TTilePattern l_pattern = TArea::PatternFromGrids(a_grid, a_view.CornerHeight, r_area.TerrainGridWidth,
                                                     r_area.CornerGridWidth, a_nRow, a_nColumn, &l_nMean);
    const TAreaTile* l_pTile = r_area.GetTileAt(a_nRow, a_nColumn);
    const int32_t l_nOwn = l_pTile != nullptr ? l_pTile->Height : l_nMean;
    // PatternFromGrids gives heights relative to l_nMean, and this shifts them to the tile's own
    // level. With a mean of 2 and a tile at height 1, a corner at 0 becomes 0 + 2 - 1 = 1. An
    // empty cell uses the mean itself, so nothing shifts.
    for (int16_t* l_pHeight : {&l_pattern.TopLeftHeight, &l_pattern.TopRightHeight, &l_pattern.BottomRightHeight,
                               &l_pattern.BottomLeftHeight}) {
        *l_pHeight = static_cast<int16_t>(*l_pHeight + l_nMean - l_nOwn);
    }
    return l_pattern;
}

}  // namespace tileedit_cpp

// Called when a tile is to be matched anew although the erase did not hit it directly. If it
// belongs to a group, that group is broken up: each mate is either marked to be matched alone,
// when the tile set has a tile for its surroundings, or queued for erasing.
void TfrmViewerArea::RematchGroupMates(std::vector<int16_t>& r_grid, int32_t a_nRow, int32_t a_nColumn)
{
    if (Area == nullptr || Area->TileSet == nullptr || !Area->InArea(a_nRow, a_nColumn)) {
        return;
    }
    TAreaTile* l_pTile = Area->GetTileAt(a_nRow, a_nColumn);
    if (l_pTile != nullptr && l_pTile->Group != nullptr) {
        const int32_t L = Area->TerrainGridWidth;
        for (TAreaTile* l_pMate : tileedit_cpp::GroupMates(l_pTile)) {
            int32_t r = 0;
            int32_t c = 0;
            if (l_pMate == l_pTile || !tileedit_cpp::CellOfTile(*Area, l_pMate, r, c)) {
                continue;
            }
            if (Area->TileSet->HasPattern(tileedit_cpp::SignatureOnGrid(*this, r_grid, r, c))) {
                MarkForRetile((2 * r + 1) * L + 2 * c + 1);
                if (std::find(SelectedTiles.begin(), SelectedTiles.end(), l_pMate) == SelectedTiles.end()) {
                    SelectedTiles.push_back(l_pMate);
                }
            } else {
                QueueTileForErase(l_pMate);
            }
        }
    }
    // The tile joins the selection even without a group, which records it as dealt with and keeps
    // QueueTileForErase from adding it later.
    if (l_pTile != nullptr && std::find(SelectedTiles.begin(), SelectedTiles.end(), l_pTile) == SelectedTiles.end()) {
        SelectedTiles.push_back(l_pTile);
    }
}

// Works through the erase queue, clearing the crossers on each tile's edges and deciding what
// becomes of each neighbour affected: it is matched as it is, matched after losing its side
// crossers, or erased as well. Changes go into a copy of the working grid, which the caller
// stores. SelectedTiles ends up holding the erased and the rematched tiles.
std::vector<int16_t> TfrmViewerArea::ReleaseErasedTiles()
{
    std::vector<int16_t> l_grid = CornerTerrain;
    if (Area == nullptr || Area->TileSet == nullptr || Area->TerrainGridWidth == 0 ||
        l_grid.size() != Area->TerrainGrid.size()) {
        // With no usable grid the queue is dropped, so that its tiles are not left for a later
        // erase.
        PendingEraseTiles.clear();
        return l_grid;
    }
    const int32_t L = Area->TerrainGridWidth;
    const int32_t W = Area->Width;
    const int32_t H = Area->Height;
    const auto l_cell = [&](int32_t a_nIndex) -> int16_t* {
        return a_nIndex >= 0 && static_cast<size_t>(a_nIndex) < l_grid.size() ? &l_grid[static_cast<size_t>(a_nIndex)]
                                                                               : nullptr;
    };
    // Every tile is queued at most once (queued and selected tiles are never queued again).
    while (!PendingEraseTiles.empty()) {
        TAreaTile* l_pTile = PendingEraseTiles.front();
        int32_t r = 0;
        int32_t c = 0;
        if (tileedit_cpp::CellOfTile(*Area, l_pTile, r, c)) {
            const int32_t m = (2 * r + 1) * L + 2 * c + 1;
            // (edge, neighbour row, neighbour column, allowed, the neighbour's perpendicular edges
            // as offsets from its centre)
            struct Side {
                int32_t m_nEdge;
                int32_t m_nRow;
                int32_t m_nColumn;
                bool m_bAllowed;
                int32_t m_nPerp1;
                int32_t m_nPerp2;
            };
            // m is the tile's centre, so m - 1 and m + 1 are its side edges, and m - L and m + L
            // lie one grid row away. For L = 7 and tile (1, 1), m is 24; the neighbour in column 2
            // shares edge 25, has its centre at 26, and has its perpendicular edges at 33 and 19.
            const Side l_aSides[4] = {{m - 1, r, c - 1, c > 0, L, -L},
                                      {m + 1, r, c + 1, c < W - 1, L, -L},
                                      {m - L, r - 1, c, r > 0, -1, 1},
                                      {m + L, r + 1, c, r < H - 1, -1, 1}};
            for (const Side& r_side : l_aSides) {
                int16_t* l_pEdge = l_cell(r_side.m_nEdge);
                // Edges on the area's border have no neighbour and are left alone, and an edge
                // already at -1 changes nothing for the tile beyond it.
                if (!r_side.m_bAllowed || l_pEdge == nullptr || *l_pEdge == -1) {
                    continue;
                }
                *l_pEdge = -1;
                const int32_t n = (2 * r_side.m_nRow + 1) * L + 2 * r_side.m_nColumn + 1;
                // First attempt: the neighbour loses the shared crosser alone. If the tile set has
                // such a tile, the erase stops spreading on this side.
                if (Area->TileSet->HasPattern(tileedit_cpp::SignatureOnGrid(*this, l_grid, r_side.m_nRow,
                                                                            r_side.m_nColumn))) {
                    MarkForRetile(n);
                    RematchGroupMates(l_grid, r_side.m_nRow, r_side.m_nColumn);
                    continue;
                }
                // Second attempt: the neighbour also loses the crossers on its two perpendicular
                // edges. The tiles across those edges are queued, because their own crossers now
                // end at nothing.
                for (const int32_t l_nPerp : {r_side.m_nPerp1, r_side.m_nPerp2}) {
                    int16_t* l_pPerp = l_cell(n + l_nPerp);
                    if (l_pPerp == nullptr || *l_pPerp == -1) {
                        continue;
                    }
                    *l_pPerp = -1;
                    // The tile across that edge from the neighbour.
                    const int32_t l_nAcross = n + 2 * l_nPerp;
                    const int32_t l_nRow = l_nAcross / (2 * L);
                    const int32_t l_nColumn = ((l_nAcross % L) - 1) / 2;
                    // Stepping sideways from a tile at the border can wrap to the other end of the
                    // grid row. In an area three tiles wide L is 7, and for neighbour (0, 0) with
                    // centre 8 the offset -1 leads to index 6, which decodes as column 2. Being
                    // two columns away, it is rejected.
                    if (l_nAcross >= 0 && Area->InArea(l_nRow, l_nColumn) &&
                        std::abs(l_nColumn - r_side.m_nColumn) <= 1) {
                        QueueTileForErase(Area->GetTileAt(l_nRow, l_nColumn));
                    }
                }
                if (Area->TileSet->HasPattern(tileedit_cpp::SignatureOnGrid(*this, l_grid, r_side.m_nRow,
                                                                            r_side.m_nColumn))) {
                    MarkForRetile(n);
                    RematchGroupMates(l_grid, r_side.m_nRow, r_side.m_nColumn);
                } else {
                    // The neighbour goes too. Its far edge is left for its own turn in the queue:
                    // cleared here, the tile beyond it would never be looked at and would keep a
                    // crosser its cells no longer hold.
                    QueueTileForErase(Area->GetTileAt(r_side.m_nRow, r_side.m_nColumn));
                }
            }
        }
        if (l_pTile != nullptr &&
            std::find(SelectedTiles.begin(), SelectedTiles.end(), l_pTile) == SelectedTiles.end()) {
            // Adding the tile to the selection before it leaves the queue means that there is no
            // moment at which it could be queued again.
            SelectedTiles.push_back(l_pTile);
        }
        // Removed by value, because queueing may have grown the vector since the tile was read
        // from its front.
        PendingEraseTiles.erase(std::remove(PendingEraseTiles.begin(), PendingEraseTiles.end(), l_pTile),
                                PendingEraseTiles.end());
    }
    return l_grid;
}

// Erases the tile at a world position and whatever has to change with it. Selection, queue and
// retile marks are working state for this one call and are emptied on the way out, and the edit
// mode is restored.
void TfrmViewerArea::EraseTileAt(bool a_bNewAction, float a_fX, float a_fY)
{
    SelectedTiles.clear();
    MultiTile = true;
    const uint8_t l_nMode = EditMode;
    // DeleteSelection chooses between tiles and objects by EditMode, so the mode is switched for
    // the duration of the call.
    EditMode = SelectTiles;
    if (Area != nullptr && Area->TerrainGridWidth > 0 && a_fX >= 0.0f && a_fY >= 0.0f &&
        a_fX <= 10.0f * static_cast<float>(Area->Width) && a_fY <= 10.0f * static_cast<float>(Area->Height)) {
        CornerTerrain = Area->TerrainGrid;
        CornerHeight = Area->CornerHeights;
        const int32_t L = Area->TerrainGridWidth;
        // Converts the point directly to a terrain grid index, at 5 units per grid step. Callers
        // pass tile centres, which land exactly on a centre: for (15, 15) and L = 7 this is 21 + 3
        // = 24, giving row 1 and column 1.
        const auto g = static_cast<int32_t>(a_fY * 0.2f * static_cast<float>(L) + a_fX * 0.2f);
        const int32_t l_nRow = g / (2 * L);
        const int32_t l_nColumn = (g % L) / 2;
        if (Area->InArea(l_nRow, l_nColumn)) {
            QueueTileForErase(Area->GetTileAt(l_nRow, l_nColumn));
        }
        // Must run before DeleteSelection: it both fills SelectedTiles and clears the edges in the
        // grid that DeleteSelection is told not to reload.
        CornerTerrain = ReleaseErasedTiles();
        if (!SelectedTiles.empty()) {
            const TCommand<TArea>* l_pStack = Area->UndoStack();
            const int l_nBefore = l_pStack->UndoCount();
            // With no tiles waiting to be retiled, DeleteSelection is the last step and may undo a
            // refusal itself. Otherwise the undo has to wait until the retile pass below has run,
            // so that both are taken back together.
            const bool l_bNoKeys = TileKeys.empty();
            const bool l_bDeleted = DeleteSelection(false, a_bNewAction, l_bNoKeys);
            if (!l_bNoKeys) {
                // The erase selected the rematched neighbours too; the pass draws them again.
                RetilePendingTiles(false, false);
                if (!l_bDeleted || !CommitTileObjects()) {
                    // Undo is called only if there is something of this erase to take back: either
                    // the stack has grown, or the erase was added to an action begun earlier.
                    // Without the check, a refused erase that recorded nothing would undo the
                    // user's previous step.
                    if (l_pStack->UndoCount() > l_nBefore || !a_bNewAction) {
                        Undo();
                    }
                }
            }
        }
        SetModified(true);
    }
    ClearTileKeys();
    PendingEraseTiles.clear();
    SelectedTiles.clear();
    PaintedTiles.clear();
    EditMode = l_nMode;
}

// Erases the groups that reach into the last column. The tile is fetched anew for each row,
// because erasing a group may already have replaced tiles further up the column; those no longer
// grouped are skipped. The objects on the tiles go without a question.
void TfrmViewerArea::EraseGroupedTilesInLastColumn(bool a_bNewAction)
{
    if (Area == nullptr || Area->Width == 0) {
        return;
    }
    const tileedit_cpp::FlagRestorer l_confirm(ConfirmTileObjectRemoval, false);
    for (int32_t r = 0; r < Area->Height; ++r) {
        const TAreaTile* l_pTile = Area->GetTileAt(r, Area->Width - 1);
        if (TAreaTile::IsGrouped(l_pTile)) {
            // The position is copied before the call, since the erase may replace the tile.
            const Vector l_vAt = l_pTile->GetCoordinates();
            EraseTileAt(a_bNewAction, l_vAt.x, l_vAt.y);
        }
    }
}

// Does for the last row what EraseGroupedTilesInLastColumn does for the last column, again looking
// up each tile after the previous erase.
void TfrmViewerArea::EraseGroupedTilesInLastRow(bool a_bNewAction)
{
    if (Area == nullptr || Area->Height == 0) {
        return;
    }
    const tileedit_cpp::FlagRestorer l_confirm(ConfirmTileObjectRemoval, false);
    for (int32_t c = 0; c < Area->Width; ++c) {
        const TAreaTile* l_pTile = Area->GetTileAt(Area->Height - 1, c);
        if (TAreaTile::IsGrouped(l_pTile)) {
            const Vector l_vAt = l_pTile->GetCoordinates();
            EraseTileAt(a_bNewAction, l_vAt.x, l_vAt.y);
        }
    }
}

// Appends to r_out without clearing it, so several sources can be gathered in one list. The bounds
// are inclusive on all sides, and the source must not contain null pointers.
void TfrmViewerArea::CollectInstancesInRect(std::vector<TQDBase*>& r_out, const std::vector<TQDBase*>& a_source,
                                            float a_fMinX, float a_fMinY, float a_fMaxX, float a_fMaxY)
{
    for (TQDBase* l_pInstance : a_source) {
        const Vector& p = l_pInstance->m_vPosition;
        if (p.x >= a_fMinX && p.x <= a_fMaxX && p.y >= a_fMinY && p.y <= a_fMaxY) {
            r_out.push_back(l_pInstance);
        }
    }
}

void TfrmViewerArea::CollectPolygonsInRect(std::vector<TQDBase*>& r_out, const std::vector<TQDBase*>& a_source,
                                           float a_fMinX, float a_fMinY, float a_fMaxX, float a_fMaxY)
{
    for (TQDBase* l_pInstance : a_source) {
        const auto* l_pPolygon = dynamic_cast<const TQDPolygon*>(l_pInstance);
        if (l_pPolygon == nullptr) {
            continue;
        }
        // Points are stored relative to the instance's position, so it is added before the
        // comparison. One vertex inside the rectangle is enough, and the break keeps the polygon
        // from being listed twice. Vertices alone decide: a polygon that spans the rectangle with
        // all its vertices outside is not collected.
        for (const Vector& v : l_pPolygon->m_lPoints) {
            const Vector p = v + l_pInstance->m_vPosition;
            if (p.x >= a_fMinX && p.x <= a_fMaxX && p.y >= a_fMinY && p.y <= a_fMaxY) {
                r_out.push_back(l_pInstance);
                break;
            }
        }
    }
}

// Sorts encounters into two cases. If the outline touches the rectangle, the encounter is
// collected as a whole; if not, just those of its spawn points that lie inside are.
void TfrmViewerArea::CollectEncountersInRect(std::vector<TQDBase*>& r_out, std::vector<TQDBase*>& r_spawnPoints,
                                             const std::vector<TQDBase*>& a_source, float a_fMinX, float a_fMinY,
                                             float a_fMaxX, float a_fMaxY)
{
    for (TQDBase* l_pInstance : a_source) {
        auto* l_pEncounter = dynamic_cast<TQDEncounterInstance*>(l_pInstance);
        if (l_pEncounter == nullptr) {
            continue;
        }
        const size_t l_nBefore = r_out.size();
        CollectPolygonsInRect(r_out, {l_pInstance}, a_fMinX, a_fMinY, a_fMaxX, a_fMaxY);
        // A longer list means that the encounter itself was taken. Its spawn points belong to it
        // and go with it, so listing them too would have the caller delete them a second time.
        if (r_out.size() != l_nBefore) {
            continue;
        }
        for (const auto& l_pSpawn : l_pEncounter->m_lSpawnPoints) {
            const Vector& p = l_pSpawn->m_vPosition;
            if (p.x >= a_fMinX && p.x <= a_fMaxX && p.y >= a_fMinY && p.y <= a_fMaxY) {
                r_spawnPoints.push_back(l_pSpawn.get());
            }
        }
    }
}

namespace tileedit_cpp {

// Deletes every kind of instance in the rectangle as a single undo step. The first list that is
// not empty is deleted with recording as a new action, and r_bRecordUndo is then set to false so
// that the rest join it. The caller gets the flag back, so a further call can continue the same
// step; if nothing was found, it is unchanged.
int32_t DeleteInstancesInRect(TGITFile& r_file, bool& r_bRecordUndo, float a_fMinX, float a_fMinY, float a_fMaxX,
                              float a_fMaxY)
{
    int32_t l_nDeleted = 0;
    const auto l_delete = [&](std::vector<TQDBase*>& r_list) {
        if (r_list.empty()) {
            // An empty list must not use up the flag, or the first real deletion would not start
            // the action.
            return;
        }
        r_file.DeleteInstances(&r_list, r_bRecordUndo ? 1 : 0);
        r_bRecordUndo = false;
        l_nDeleted += static_cast<int32_t>(r_list.size());
    };
    const auto l_points = [&](const std::vector<TQDBase*>& a_source) {
        std::vector<TQDBase*> l_found;
        TfrmViewerArea::CollectInstancesInRect(l_found, a_source, a_fMinX, a_fMinY, a_fMaxX, a_fMaxY);
        l_delete(l_found);
    };
    // AsBases takes a fresh snapshot for each kind, so deletions already made are not revisited.
    l_points(AsBases(r_file.Items));
    l_points(AsBases(r_file.Creatures));
    l_points(AsBases(r_file.Placeables));
    l_points(AsBases(r_file.Sounds));
    l_points(AsBases(r_file.Stores));
    l_points(AsBases(r_file.Waypoints));
    std::vector<TQDBase*> l_triggers;
    TfrmViewerArea::CollectPolygonsInRect(l_triggers, AsBases(r_file.Triggers), a_fMinX, a_fMinY, a_fMaxX, a_fMaxY);
    l_delete(l_triggers);
    std::vector<TQDBase*> l_encounters;
    std::vector<TQDBase*> l_spawns;
    TfrmViewerArea::CollectEncountersInRect(l_encounters, l_spawns, AsBases(r_file.Encounters), a_fMinX, a_fMinY,
                                            a_fMaxX, a_fMaxY);
    // Encounters go first and then the single spawn points. CollectEncountersInRect ensures that
    // none of those points belongs to an encounter just deleted.
    l_delete(l_encounters);
    l_delete(l_spawns);
    l_points(AsBases(r_file.Doors));
    return l_nDeleted;
}

}  // namespace tileedit_cpp

int32_t TfrmViewerArea::DeleteInstancesInLastRow(bool& r_bRecordUndo)
{
    if (Area == nullptr || GitFile == nullptr || Area->Height == 0) {
        return 0;
    }
    // For an area 4 tiles wide and 3 high, the rectangle runs from (0, 20) to (40, 30). As the
    // bounds are inclusive, an instance standing exactly on the line y = 20 is deleted too.
    return tileedit_cpp::DeleteInstancesInRect(*GitFile, r_bRecordUndo, 0.0f,
                                               10.0f * static_cast<float>(Area->Height - 1),
                                               10.0f * static_cast<float>(Area->Width),
                                               10.0f * static_cast<float>(Area->Height));
}

int32_t TfrmViewerArea::DeleteInstancesInLastColumn(bool& r_bRecordUndo)
{
    if (Area == nullptr || GitFile == nullptr || Area->Width == 0) {
        return 0;
    }
    // The matching strip for the last column: with a width of 4 it covers x from 30 to 40 over the
    // full height. Passing the same flag to both functions puts a row and a column into one undo
    // step.
    return tileedit_cpp::DeleteInstancesInRect(*GitFile, r_bRecordUndo, 10.0f * static_cast<float>(Area->Width - 1),
                                               0.0f, 10.0f * static_cast<float>(Area->Width),
                                               10.0f * static_cast<float>(Area->Height));
}
