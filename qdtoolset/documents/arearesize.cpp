// Area resizing at the north and east edges, one strip a step, and turning the whole area by
// quarter turns: both keep the tile grid, the terrain grid and the corner heights in step, park
// the tiles of removed strips for undo and record themselves as undoable steps.
#include <QApplication>

#include <cmath>
#include <cstring>
#include <strings.h>
#include <memory>

#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "qdtoolset/area.h"
#include "qdtoolset/command.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/useraction.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavreslog.h"

namespace arearesize_cpp {

constexpr int32_t kStrRefRotateTitle = 53179;
constexpr int32_t kStrRefRotateProgress = 10338;
constexpr int32_t kStrRefRotateTiles = 53177;

using TRotateFunc = TBMemFuncP4<TArea, void, int, TUserAction*>;
using TResizeFunc = TBMemFuncP5<TArea, void, unsigned char, int, TUserAction*>;

// A removed strip's empty cell is parked as an empty marker tile, so that the strip's restore
// takes exactly the tiles its removal parked, cell for cell.
// Its tile id and orientation are -1, which no read or placed tile has.
bool IsEmptyMarker(const TAreaTile* a_pTile)
{
    return a_pTile->TileId == -1 && a_pTile->Orientation == -1 && a_pTile->TileSetTile == nullptr;
}

// A grid value turned: the new index of (row, column) of a grid of a_nWidth x a_nHeight.
size_t TurnedIndex(int a_nTurns, int a_nRow, int a_nColumn, int a_nWidth, int a_nHeight)
{
    // An odd number of quarter turns swaps the sides, so the index is built with the new width.
    // Rows count northwards, which makes one turn counterclockwise: in a grid 3 wide and 2 high,
    // (0, 2) in the south-east goes to row 2, column 2 - 1 - 0 = 1, index 2 * 2 + 1 = 5, the
    // north-east corner.
    const int l_nNewWidth = (a_nTurns % 2) != 0 ? a_nHeight : a_nWidth;
    const int l_nNewHeight = (a_nTurns % 2) != 0 ? a_nWidth : a_nHeight;
    int l_nRow = a_nRow;
    int l_nColumn = a_nColumn;
    switch (a_nTurns) {
    case 1:
        l_nRow = a_nColumn;
        l_nColumn = l_nNewWidth - 1 - a_nRow;
        break;
    case 2:
        l_nRow = l_nNewHeight - 1 - a_nRow;
        l_nColumn = l_nNewWidth - 1 - a_nColumn;
        break;
    // Three turns are one turn clockwise: in the same 3 x 2 grid, (0, 2) goes to row 3 - 1 - 2 =
    // 0, column 0, the south-west corner.
    case 3:
        l_nRow = l_nNewHeight - 1 - a_nColumn;
        l_nColumn = a_nRow;
        break;
    default:
        break;
    }
    return static_cast<size_t>(l_nRow) * static_cast<size_t>(l_nNewWidth) + static_cast<size_t>(l_nColumn);
}

// Turns a row-major grid into a new vector and leaves the source as it was. The sizes are those of
// the grid itself and not of the area, so the caller passes 2n + 1 for terrain and n + 1 for
// corners.
template <class T>
std::vector<T> TurnGrid(const std::vector<T>& a_grid, int a_nTurns, int a_nWidth, int a_nHeight)
{
    std::vector<T> l_turned(a_grid.size());
    for (int r = 0; r < a_nHeight; ++r) {
        for (int c = 0; c < a_nWidth; ++c) {
            const size_t l_nFrom = static_cast<size_t>(r) * static_cast<size_t>(a_nWidth) + static_cast<size_t>(c);
            if (l_nFrom < a_grid.size()) {
                l_turned[TurnedIndex(a_nTurns, r, c, a_nWidth, a_nHeight)] = a_grid[l_nFrom];
            }
        }
    }
    return l_turned;
}

// The window belongs to the area view: an area without a view window (a new area of the module,
// a tool) turns without one.
std::unique_ptr<TdlgProgress> MakeProgress(const TfrmViewerArea* a_pView)
{
    // The window is a widget and needs a QApplication; under a plain QCoreApplication the cast
    // gives null. Callers must take a null result as normal and test it before each use.
    if (a_pView == nullptr || a_pView->Window == nullptr ||
        qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return nullptr;
    }
    auto l_pProgress = std::make_unique<TdlgProgress>(a_pView->Window, true);
    l_pProgress->SetTitle(GetTlkString(kStrRefRotateTitle));
    return l_pProgress;
}

}  // namespace arearesize_cpp

// ---- Resizing ----

void TArea::ResizeTo(int a_nWidth, int a_nHeight, std::vector<int16_t> a_terrain, std::vector<int16_t> a_corners,
                     std::vector<TAreaTile*> a_tiles)
{
    // Takes over grids that are already built for the new size and checks nothing. An area of 4 x
    // 3 tiles has a terrain grid of 9 x 7, a corner grid of 5 x 4 and 12 tile cells. The builders
    // read the old Width and Height, so they have to finish before this runs.
    Width = static_cast<uint8_t>(a_nWidth);
    Height = static_cast<uint8_t>(a_nHeight);
    TerrainGridWidth = static_cast<uint16_t>(2 * a_nWidth + 1);
    TerrainGridHeight = static_cast<uint16_t>(2 * a_nHeight + 1);
    CornerGridWidth = static_cast<uint16_t>(a_nWidth + 1);
    CornerGridHeight = static_cast<uint16_t>(a_nHeight + 1);
    TerrainGrid = std::move(a_terrain);
    CornerHeights = std::move(a_corners);
    Tiles = std::move(a_tiles);
    // A tile is 10 units wide, so the far edges follow from the tile counts.
    MaxX = Width * 10;
    MaxY = Height * 10;
}

// The view works on its own copies of the two grids. After a resize they still have the old row
// length until this is called.
void TArea::RenewViewGrids()
{
    if (View != nullptr) {
        View->CornerTerrain = TerrainGrid;
        View->CornerHeight = CornerHeights;
    }
}

// Removes each group that has at least one tile in the strip, as a whole, even where its other
// tiles lie outside. Direction 0 is the north row, otherwise the east column. It must run while
// Width and Height still count the strip.
void TArea::RemoveGroupsInStrip(uint8_t a_nDirection)
{
    // A copy is walked, so that the loop stays valid when RemoveGroup changes Groups.
    const std::vector<TAreaGroup*> l_groups = Groups;
    for (TAreaGroup* l_pGroup : l_groups) {
        bool l_bInStrip = false;
        for (const TAreaTile* l_pTile : l_pGroup->Tiles) {
            int l_nRow = 0;
            int l_nColumn = 0;
            if (l_pTile != nullptr && CellOf(l_pTile->Position, l_nRow, l_nColumn) &&
                (a_nDirection == 0 ? l_nRow == Height - 1 : l_nColumn == Width - 1)) {
                l_bInStrip = true;
                break;
            }
        }
        if (l_bInStrip) {
            RemoveGroup(l_pGroup);
        }
    }
}

// Removes one strip as a user step and answers how many instances the view deleted with it; that
// is 0 without a view or when the area is already at kMinCells.
int32_t TArea::ShrinkByOne(uint8_t a_nDirection, bool a_bNewAction)
{
    if ((a_nDirection == 0 ? Height : Width) <= kMinCells) {
        return 0;
    }
    TUserAction* l_pAction = nullptr;
    if (a_bNewAction) {
        l_pAction = new TUserAction();
        // Committed while still empty, so that the view's deletions below can find it as the
        // current action and join it.
        CommitAction(l_pAction);
    } else {
        l_pAction = CurrentAction();
    }
    // The view takes the grouped tiles and the instances off the strip first, into the same
    // action, so that one undo brings the strip back whole.
    int32_t l_nDeleted = 0;
    if (View != nullptr) {
        bool l_bRecord = false;
        if (a_nDirection == 0) {
            View->EraseGroupedTilesInLastRow(false);
            l_nDeleted = View->DeleteInstancesInLastRow(l_bRecord);
        } else {
            View->EraseGroupedTilesInLastColumn(false);
            l_nDeleted = View->DeleteInstancesInLastColumn(l_bRecord);
        }
        // Fetched again after the view's work, so that the resize is recorded in whatever action
        // is current by then.
        l_pAction = CurrentAction();
    }
    // Comes last because the view finds the last row or column by the old size. Source 0 parks the
    // strip's tiles in UndoTiles.
    Shrink(a_nDirection, 0, l_pAction);
    return l_nDeleted;
}

// Adds one strip as a user step, either in an action of its own or in the current one. At
// kMaxCells it returns before an action is made, so a refused step leaves no trace in the history.
void TArea::GrowByOne(uint8_t a_nDirection, bool a_bNewAction)
{
    if ((a_nDirection == 0 ? Height : Width) >= kMaxCells) {
        return;
    }
    TUserAction* l_pAction = nullptr;
    if (a_bNewAction) {
        l_pAction = new TUserAction();
        CommitAction(l_pAction);
    } else {
        l_pAction = CurrentAction();
    }
    Grow(a_nDirection, 0, l_pAction);
}

// Serves the first removal as well as its replays. Source 0 is the removal itself or its redo and
// parks the tiles in UndoTiles; source 1 is the undo of a growth and parks them in RedoTiles.
// Replays pass a null action and so record nothing again.
void TArea::Shrink(uint8_t a_nDirection, int a_bSource, TUserAction* a_pAction)
{
    // Tested before anything is recorded: otherwise an undo would grow an area that had never
    // shrunk.
    if ((a_nDirection == 0 ? Height : Width) <= kMinCells) {
        return;
    }
    // Groups go while the strip is still part of the grid; afterwards their tiles could no longer
    // be matched to the last row or column.
    if (View != nullptr) {
        View->DeleteStripGroups(a_nDirection);
    } else {
        RemoveGroupsInStrip(a_nDirection);
    }
    if (a_pAction != nullptr) {
        // The pair is the undo, then the redo. Undo grows with source 1 and so takes from
        // UndoTiles, where this removal parks; redo shrinks with source 0 and parks there again.
        a_pAction->Add(
            BindMember<arearesize_cpp::TResizeFunc>(this, &TArea::Grow, static_cast<unsigned char>(a_nDirection), 1,
                                                    nullptr),
            BindMember<arearesize_cpp::TResizeFunc>(this, &TArea::Shrink, static_cast<unsigned char>(a_nDirection), 0,
                                                    nullptr));
    }
    if (a_nDirection == 0) {
        RemoveRow(a_bSource != 0);
    } else {
        RemoveColumn(a_bSource != 0);
    }
    if (View != nullptr) {
        View->MultiTile = false;
    }
}

// The action decides the kind of growth. With one, the strip is new and gets its tiles from the
// view; with null it is a replay that takes parked tiles back, from UndoTiles for source 1 and
// from RedoTiles for source 0.
void TArea::Grow(uint8_t a_nDirection, int a_bSource, TUserAction* a_pAction)
{
    if ((a_nDirection == 0 ? Height : Width) >= kMaxCells) {
        return;
    }
    if (a_pAction != nullptr) {
        // Undoing a growth shrinks with source 1, which parks the tiles in RedoTiles, and the redo
        // with source 0 takes them from there. The two lists thus never mix the two kinds of step.
        a_pAction->Add(
            BindMember<arearesize_cpp::TResizeFunc>(this, &TArea::Shrink, static_cast<unsigned char>(a_nDirection), 1,
                                                    nullptr),
            BindMember<arearesize_cpp::TResizeFunc>(this, &TArea::Grow, static_cast<unsigned char>(a_nDirection), 0,
                                                    nullptr));
        // Direction is 0 for the north row and 1 for the east column.
        if (a_nDirection == 1) {
            AddColumn();
        } else {
            AddRow();
        }
        return;
    }
    if (a_nDirection == 0) {
        RestoreRow(a_bSource != 0);
    } else {
        RestoreColumn(a_bSource != 0);
    }
}

// Hands one tile of a removed strip to the undo or redo list, which holds the pointer from then
// on. Tiles are appended, so the restore has to take them from the back in reverse order.
void TArea::ParkStripTile(TAreaTile* a_pTile, bool a_bToRedoList)
{
    TAreaTile* l_pTile = a_pTile;
    // An empty cell still needs an entry, or the restore would lose count of the cells.
    if (l_pTile == nullptr) {
        l_pTile = new TAreaTile(nullptr);
        l_pTile->TileId = -1;
        l_pTile->Orientation = -1;
    }
    if (a_bToRedoList) {
        l_pTile->RemoveFromScene();
        RedoTiles.push_back(l_pTile);
    } else {
        l_pTile->ResetUndoAge();
        l_pTile->RemoveFromScene();
        UndoTiles.push_back(l_pTile);
    }
}

// Cuts the east column out of all three row-major grids. Each remaining row moves forward in its
// vector, so the values are copied by index into new grids before the area's own are replaced.
void TArea::RemoveColumn(bool a_bToRedoList)
{
    if (Width <= kMinCells) {
        return;
    }
    if (View != nullptr) {
        // The keys are indices into the terrain grid and lose their meaning with its row length:
        // index 9 is row 1, column 0 at 9 values a row, but row 1, column 2 at 7.
        View->TileKeys.clear();
    }
    const int l_nOldWidth = Width;
    const int l_nWidth = l_nOldWidth - 1;
    const int l_nCornerWidth = l_nWidth + 1;
    const int l_nTerrainWidth = 2 * l_nWidth + 1;
    std::vector<int16_t> l_corners(static_cast<size_t>(l_nCornerWidth) * (Height + 1));
    for (size_t i = 0; i < l_corners.size(); ++i) {
        // One corner is skipped for each full row already copied. From width 4 to 3 the corner
        // rows go from 5 to 4 values, so i = 4 reads 4 + 4 / 4 = 5, the start of the old second
        // row.
        l_corners[i] = CornerHeights[i + i / static_cast<size_t>(l_nCornerWidth)];
    }
    std::vector<int16_t> l_terrain(static_cast<size_t>(l_nTerrainWidth) * (2 * Height + 1));
    for (size_t i = 0; i < l_terrain.size(); ++i) {
        // The terrain grid loses two columns, the centres of the removed tiles and the old rim.
        // From width 4 to 3 the rows go from 9 to 7 values, so i = 7 reads 7 + 2 * 1 = 9.
        l_terrain[i] = TerrainGrid[i + 2 * (i / static_cast<size_t>(l_nTerrainWidth))];
    }
    std::vector<TAreaTile*> l_tiles(static_cast<size_t>(l_nWidth) * Height);
    for (size_t i = 0; i < l_tiles.size(); ++i) {
        l_tiles[i] = Tiles[i + i / static_cast<size_t>(l_nWidth)];
    }
    // Parked from south to north, the reverse of the order in which RestoreColumn takes them. This
    // has to happen before ResizeTo replaces Tiles, the last place that still lists the strip.
    for (int r = 0; r < Height; ++r) {
        ParkStripTile(Tiles[static_cast<size_t>(r) * l_nOldWidth + static_cast<size_t>(l_nOldWidth - 1)],
                      a_bToRedoList);
    }
    ResizeTo(l_nWidth, Height, std::move(l_terrain), std::move(l_corners), std::move(l_tiles));
    RenewViewGrids();
}

void TArea::RemoveRow(bool a_bToRedoList)
{
    if (Height <= kMinCells) {
        return;
    }
    if (View != nullptr) {
        View->TileKeys.clear();
    }
    const int l_nHeight = Height - 1;
    // The north row lies at the end of each row-major grid, so cutting the tail is enough and no
    // value moves. From height 4 to 3 there remain 4 corner rows, 7 terrain rows and 3 tile rows.
    std::vector<int16_t> l_corners(CornerHeights.begin(),
                                   CornerHeights.begin() + static_cast<ptrdiff_t>(CornerGridWidth) * (l_nHeight + 1));
    std::vector<int16_t> l_terrain(TerrainGrid.begin(),
                                   TerrainGrid.begin() + static_cast<ptrdiff_t>(TerrainGridWidth) * (2 * l_nHeight + 1));
    std::vector<TAreaTile*> l_tiles(Tiles.begin(), Tiles.begin() + static_cast<ptrdiff_t>(Width) * l_nHeight);
    // Parked from west to east; RestoreRow goes from east to west to match.
    for (int c = 0; c < Width; ++c) {
        ParkStripTile(Tiles[static_cast<size_t>(l_nHeight) * Width + static_cast<size_t>(c)], a_bToRedoList);
    }
    ResizeTo(Width, l_nHeight, std::move(l_terrain), std::move(l_corners), std::move(l_tiles));
    RenewViewGrids();
}

// The grids one column wider: old values in place, the new east rim copied from the old one, the
// new column's edges none and its centres at the levels of their corners. Answers the new centres.
std::vector<int32_t> TArea::WidenGrids(std::vector<int16_t>& r_terrain, std::vector<int16_t>& r_corners,
                                       std::vector<TAreaTile*>& r_tiles) const
{
    // The area itself stays unchanged here: the results go into the caller's vectors, and ResizeTo
    // puts them in place afterwards.
    const int l_nOldWidth = Width;
    const int l_nWidth = l_nOldWidth + 1;
    const int l_nOldCorner = l_nOldWidth + 1;
    const int l_nCorner = l_nWidth + 1;
    const int l_nOldTerrain = 2 * l_nOldWidth + 1;
    const int l_nTerrain = 2 * l_nWidth + 1;
    r_corners.assign(static_cast<size_t>(l_nCorner) * (Height + 1), 0);
    for (int r = 0; r <= Height; ++r) {
        for (int c = 0; c < l_nOldCorner; ++c) {
            r_corners[static_cast<size_t>(r) * l_nCorner + c] = CornerHeights[static_cast<size_t>(r) * l_nOldCorner + c];
        }
        r_corners[static_cast<size_t>(r) * l_nCorner + l_nWidth] =
            CornerHeights[static_cast<size_t>(r) * l_nOldCorner + l_nOldWidth];
    }
    std::vector<int32_t> l_centres;
    // Starting from -1 leaves the new column's edge values as none; only the rim and the centres
    // are written below.
    r_terrain.assign(static_cast<size_t>(l_nTerrain) * (2 * Height + 1), -1);
    for (int g = 0; g <= 2 * Height; ++g) {
        for (int c = 0; c < l_nOldTerrain; ++c) {
            r_terrain[static_cast<size_t>(g) * l_nTerrain + c] = TerrainGrid[static_cast<size_t>(g) * l_nOldTerrain + c];
        }
        r_terrain[static_cast<size_t>(g) * l_nTerrain + 2 * l_nWidth] =
            TerrainGrid[static_cast<size_t>(g) * l_nOldTerrain + 2 * l_nOldWidth];
        // Odd terrain rows run through the middle of tiles, and only these hold centres; g = 3
        // belongs to tile row 1.
        if ((g % 2) != 0) {
            const int l_nRow = g / 2;
            const auto l_level = [&](int a_nRow, int a_nColumn) {
                return static_cast<int32_t>(r_corners[static_cast<size_t>(a_nRow) * l_nCorner + a_nColumn]);
            };
            // The new east corners equal the old rim, so the mean depends on two levels only.
            // Integer division drops the fraction: rim levels 2 and 3 give (2 + 2 + 3 + 3) / 4 =
            // 2.
            const int32_t l_nLevel = (l_level(l_nRow, l_nWidth - 1) + l_level(l_nRow, l_nWidth) +
                                      l_level(l_nRow + 1, l_nWidth - 1) + l_level(l_nRow + 1, l_nWidth)) /
                                     4;
            // The centre lies one column inside the new rim. From width 2 to 3 the rows have 7
            // values, so for g = 1 the index is 7 + 6 - 1 = 12, row 1, column 5.
            const size_t l_nCentre = static_cast<size_t>(g) * l_nTerrain + 2 * l_nWidth - 1;
            r_terrain[l_nCentre] = static_cast<int16_t>(l_nLevel);
            l_centres.push_back(static_cast<int32_t>(l_nCentre));
        }
    }
    // The new cells stay null until the view fills them or a restore puts parked tiles in.
    r_tiles.assign(static_cast<size_t>(l_nWidth) * Height, nullptr);
    for (int r = 0; r < Height; ++r) {
        for (int c = 0; c < l_nOldWidth; ++c) {
            r_tiles[static_cast<size_t>(r) * l_nWidth + c] = Tiles[static_cast<size_t>(r) * l_nOldWidth + c];
        }
    }
    return l_centres;
}

// The counterpart of WidenGrids for a new north row. The row length stays the same, so old values
// keep their index and the new rows are simply appended. It also answers the indices of the new
// centres in the enlarged terrain grid.
std::vector<int32_t> TArea::HeightenGrids(std::vector<int16_t>& r_terrain, std::vector<int16_t>& r_corners,
                                          std::vector<TAreaTile*>& r_tiles) const
{
    const int l_nHeight = Height + 1;
    const int l_nCorner = CornerGridWidth;
    const int l_nTerrain = TerrainGridWidth;
    r_corners = CornerHeights;
    // Repeating the last corner row continues the heights of the old north rim unchanged.
    r_corners.insert(r_corners.end(), CornerHeights.end() - l_nCorner, CornerHeights.end());
    r_terrain = TerrainGrid;
    r_terrain.resize(static_cast<size_t>(l_nTerrain) * (2 * l_nHeight + 1), -1);
    // The new top rim copies the old one; the new middle row holds no edges.
    const size_t l_nOldTop = static_cast<size_t>(2 * Height) * l_nTerrain;
    const size_t l_nNewTop = static_cast<size_t>(2 * l_nHeight) * l_nTerrain;
    for (int c = 0; c < l_nTerrain; ++c) {
        r_terrain[l_nNewTop + c] = TerrainGrid[l_nOldTop + c];
    }
    std::vector<int32_t> l_centres;
    // The second row from the top runs through the new tiles. With width 2 and height 2 to 3 the
    // rows have 5 values, so it starts at 5 * 5 = 25 and the centre of column 1 is 25 + 2 + 1 =
    // 28.
    const size_t l_nMiddle = static_cast<size_t>(2 * l_nHeight - 1) * l_nTerrain;
    for (int c = 0; c < Width; ++c) {
        const auto l_level = [&](int a_nRow, int a_nColumn) {
            return static_cast<int32_t>(r_corners[static_cast<size_t>(a_nRow) * l_nCorner + a_nColumn]);
        };
        const int32_t l_nLevel = (l_level(Height, c) + l_level(Height, c + 1) + l_level(l_nHeight, c) +
                                  l_level(l_nHeight, c + 1)) /
                                 4;
        r_terrain[l_nMiddle + 2 * c + 1] = static_cast<int16_t>(l_nLevel);
        l_centres.push_back(static_cast<int32_t>(l_nMiddle + 2 * c + 1));
    }
    r_tiles = Tiles;
    r_tiles.resize(static_cast<size_t>(Width) * l_nHeight, nullptr);
    return l_centres;
}

// Expects the area to have its new size already, since the centres are indices into the enlarged
// terrain grid. The view must have the new grids before it retiles. Without a view the strip keeps
// its null cells.
void TArea::FillNewStrip(const std::vector<int32_t>& a_centres)
{
    RenewViewGrids();
    if (View == nullptr) {
        return;
    }
    View->TileKeys = a_centres;
    View->RetilePendingTiles(false, true);
    View->PaintedTiles.clear();
}

void TArea::AddColumn()
{
    if (Width >= kMaxCells) {
        return;
    }
    if (View != nullptr) {
        View->TileKeys.clear();
    }
    std::vector<int16_t> l_terrain;
    std::vector<int16_t> l_corners;
    std::vector<TAreaTile*> l_tiles;
    // The order matters: the grids are built from the old size, ResizeTo makes them current, and
    // only then do the centres point into the area's terrain grid.
    const std::vector<int32_t> l_centres = WidenGrids(l_terrain, l_corners, l_tiles);
    ResizeTo(Width + 1, Height, std::move(l_terrain), std::move(l_corners), std::move(l_tiles));
    FillNewStrip(l_centres);
}

void TArea::AddRow()
{
    if (Height >= kMaxCells) {
        return;
    }
    if (View != nullptr) {
        View->TileKeys.clear();
    }
    std::vector<int16_t> l_terrain;
    std::vector<int16_t> l_corners;
    std::vector<TAreaTile*> l_tiles;
    const std::vector<int32_t> l_centres = HeightenGrids(l_terrain, l_corners, l_tiles);
    ResizeTo(Width, Height + 1, std::move(l_terrain), std::move(l_corners), std::move(l_tiles));
    FillNewStrip(l_centres);
}

// Takes the last parked entry for one cell. The strip must already be part of the grid, and the
// caller must visit the cells in the reverse of the order in which they were parked.
void TArea::RestoreStripTile(int a_nRow, int a_nColumn, std::vector<TAreaTile*>& r_source)
{
    TAreaTile* l_pTile = TakeLast(r_source);
    if (l_pTile == nullptr) {
        // A shorter list than the strip: the rest of the strip stays empty.
        return;
    }
    // The marker has done its work by holding the place; the cell is already null, so the marker
    // is deleted and never reaches the grid.
    if (arearesize_cpp::IsEmptyMarker(l_pTile)) {
        delete l_pTile;
        return;
    }
    // Only into the cell it was parked from: a list that lost tiles would otherwise shift the
    // rest into other cells under positions that no longer match them.
    int l_nRow = 0;
    int l_nColumn = 0;
    if (!CellOf(l_pTile->Position, l_nRow, l_nColumn) || l_nRow != a_nRow || l_nColumn != a_nColumn) {
        // Put back at the end, the tile is tried again for the next cell. If the entry for row 2
        // is gone, the tile of row 1 is refused there and then fits when the loop comes to row 1.
        r_source.push_back(l_pTile);
        return;
    }
    l_pTile->ResetUndoAge();
    // The tile belongs to the grid again from here on; StampCell follows once the cell holds it.
    SetCell(a_nRow, a_nColumn, l_pTile);
    l_pTile->AddToScene();
    StampCell(a_nRow, a_nColumn);
}

void TArea::RestoreColumn(bool a_bFromUndoList)
{
    if (Width >= kMaxCells) {
        return;
    }
    if (View != nullptr) {
        View->TileKeys.clear();
    }
    // UndoTiles serves the undo of a removal, RedoTiles the redo of a growth. It is a reference,
    // so that taking a tile shortens the area's own list.
    std::vector<TAreaTile*>& r_source = a_bFromUndoList ? UndoTiles : RedoTiles;
    std::vector<int16_t> l_terrain;
    std::vector<int16_t> l_corners;
    std::vector<TAreaTile*> l_tiles;
    // The returned centres are not needed: the parked tiles come back as they were, and nothing is
    // chosen anew by the view.
    WidenGrids(l_terrain, l_corners, l_tiles);
    ResizeTo(Width + 1, Height, std::move(l_terrain), std::move(l_corners), std::move(l_tiles));
    // From the last cell down: the top row's tile, parked last, comes back first.
    for (int r = Height - 1; r >= 0; --r) {
        RestoreStripTile(r, Width - 1, r_source);
    }
    // Renewed only after the loop, so that the view's copies are taken once the whole strip has
    // been restored.
    RenewViewGrids();
    if (View != nullptr) {
        View->PaintedTiles.clear();
    }
}

void TArea::RestoreRow(bool a_bFromUndoList)
{
    if (Height >= kMaxCells) {
        return;
    }
    if (View != nullptr) {
        View->TileKeys.clear();
    }
    std::vector<TAreaTile*>& r_source = a_bFromUndoList ? UndoTiles : RedoTiles;
    std::vector<int16_t> l_terrain;
    std::vector<int16_t> l_corners;
    std::vector<TAreaTile*> l_tiles;
    HeightenGrids(l_terrain, l_corners, l_tiles);
    ResizeTo(Width, Height + 1, std::move(l_terrain), std::move(l_corners), std::move(l_tiles));
    // The column parked last, the easternmost, comes back first.
    for (int c = Width - 1; c >= 0; --c) {
        RestoreStripTile(Height - 1, c, r_source);
    }
    RenewViewGrids();
    if (View != nullptr) {
        View->PaintedTiles.clear();
    }
}

// ---- Rotation ----

void TArea::RotateUndoable(int a_nTurns)
{
    auto* l_pAction = new TUserAction();
    Rotate(a_nTurns, l_pAction);
    CommitAction(l_pAction);
}

// Turns the area counterclockwise by quarter turns around its centre, with its tiles, both grids,
// the instances and, where it lies here, the start location. Nothing is parked, since every turn
// can be reversed by another turn.
void TArea::Rotate(int a_nTurns, TUserAction* a_pAction)
{
    // Brings any count into 0 to 3, negative ones too: -1 gives (-1 + 4) % 4 = 3, and 5 gives 1.
    const int l_nTurns = ((a_nTurns % 4) + 4) % 4;
    if (l_nTurns == 0) {
        return;
    }
    std::unique_ptr<TdlgProgress> l_pProgress = arearesize_cpp::MakeProgress(View);
    if (l_pProgress) {
        l_pProgress->TotalSteps = 11;
    }
    if (a_pAction != nullptr) {
        // The undo completes the full circle: after 1 turn it makes 3 more. Both calls carry a
        // null action, so that replaying them records nothing.
        a_pAction->Add(BindMember<arearesize_cpp::TRotateFunc>(this, &TArea::Rotate, 4 - l_nTurns, nullptr),
                       BindMember<arearesize_cpp::TRotateFunc>(this, &TArea::Rotate, l_nTurns, nullptr));
    }
    // Kept because ResizeTo overwrites them, while the instances and the start location are turned
    // from the old extent to the new one.
    const int l_nOldMaxX = MaxX;
    const int l_nOldMaxY = MaxY;
    const int l_nOldWidth = Width;
    const int l_nOldHeight = Height;
    const bool l_bSwap = (l_nTurns % 2) != 0;
    const int l_nWidth = l_bSwap ? l_nOldHeight : l_nOldWidth;
    const int l_nHeight = l_bSwap ? l_nOldWidth : l_nOldHeight;
    if (l_pProgress) {
        l_pProgress->show();
        l_pProgress->SetProgressText(GetTlkString(arearesize_cpp::kStrRefRotateProgress));
        l_pProgress->SetTaskText(GetTlkString(arearesize_cpp::kStrRefRotateTiles));
        l_pProgress->CurrentStep = 1;
        // Twice the number of cells, since each of the two passes below steps once a cell, empty
        // or not.
        l_pProgress->SetTaskRange(0, l_nOldWidth * l_nOldHeight * 2);
        // Lets the window paint before the loops, which do not return to the event loop
        // themselves.
        QCoreApplication::processEvents();
    }
    std::vector<int16_t> l_terrain =
        arearesize_cpp::TurnGrid(TerrainGrid, l_nTurns, 2 * l_nOldWidth + 1, 2 * l_nOldHeight + 1);
    std::vector<int16_t> l_corners = arearesize_cpp::TurnGrid(CornerHeights, l_nTurns, l_nOldWidth + 1, l_nOldHeight + 1);
    // First pass: every tile out of the scene and to its turned cell; then back in at its place.
    std::vector<TAreaTile*> l_tiles(Tiles.size(), nullptr);
    for (int r = 0; r < l_nOldHeight; ++r) {
        for (int c = 0; c < l_nOldWidth; ++c) {
            TAreaTile* l_pTile = Tiles[static_cast<size_t>(r) * l_nOldWidth + c];
            if (l_pTile != nullptr) {
                l_pTile->RemoveFromScene();
            }
            // Null cells are carried along too, so that holes turn with the area.
            l_tiles[arearesize_cpp::TurnedIndex(l_nTurns, r, c, l_nOldWidth, l_nOldHeight)] = l_pTile;
            if (l_pProgress) {
                l_pProgress->StepTask();
            }
        }
    }
    for (int r = 0; r < l_nHeight; ++r) {
        for (int c = 0; c < l_nWidth; ++c) {
            TAreaTile* l_pTile = l_tiles[static_cast<size_t>(r) * l_nWidth + c];
            if (l_pTile != nullptr) {
                // The position is set to the centre of the new cell, with column 2 and row 0
                // giving (25, 5), and the height is kept. Later lookups by position, as in
                // RestoreStripTile, depend on position and cell agreeing.
                l_pTile->SetPosition(HeightStep(), static_cast<float>(c * 10 + 5), static_cast<float>(r * 10 + 5),
                                     l_pTile->Position.z);
                // Orientation counts quarter turns from 0 to 3 and wraps: 3 with one turn becomes
                // 0.
                l_pTile->Orientation = (l_pTile->Orientation + l_nTurns) % 4;
                l_pTile->AddToScene();
            }
            if (l_pProgress) {
                l_pProgress->StepTask();
            }
        }
    }
    ResizeTo(l_nWidth, l_nHeight, std::move(l_terrain), std::move(l_corners), std::move(l_tiles));
    // After ResizeTo, so that MaxX and MaxY are the new extent. The progress pointer is null when
    // there is no window.
    if (View != nullptr && View->GitFile != nullptr) {
        View->GitFile->RotateInstances(l_nTurns, l_nOldMaxX, l_nOldMaxY, MaxX, MaxY, l_pProgress.get());
    }
    // The start location turns along only when it lies in this area.
    if (frmFrame != nullptr && frmFrame->StartPosition != nullptr &&
        strncasecmp(frmFrame->GetStartAreaResRef().GetResRef(), ResRef.GetResRef(), 16) == 0) {
        const TQDStartPositionInstance& r_start = *frmFrame->StartPosition;
        // The start is turned as an offset from the centre. In an area of 40 x 20 the point (35,
        // 5) has the offset (15, -5); one turn makes it (5, 15), and from the new centre (10, 20)
        // it lands at (15, 35), just where the tile under it goes.
        const float l_fDx = r_start.m_vPosition.x - static_cast<float>(l_nOldMaxX) / 2.0f;
        const float l_fDy = r_start.m_vPosition.y - static_cast<float>(l_nOldMaxY) / 2.0f;
        static const float kAngles[4] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f};
        float l_fNx = l_fDx;
        float l_fNy = l_fDy;
        if (l_nTurns == 1) {
            l_fNx = -l_fDy;
            l_fNy = l_fDx;
        } else if (l_nTurns == 2) {
            l_fNx = -l_fDx;
            l_fNy = -l_fDy;
        } else {
            l_fNx = l_fDy;
            l_fNy = -l_fDx;
        }
        // A quaternion for a turn around the z axis takes the cosine and sine of half the angle,
        // with the scalar part first.
        const float l_fHalf = kAngles[l_nTurns] / 2.0f;
        const Quaternion l_qTurn{std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf)};
        // Multiplied from the left, the area's turn comes on top of the direction the start
        // already has.
        const Quaternion l_qNew = l_qTurn * r_start.m_qOrientation;
        const Vector l_vNew{static_cast<float>(MaxX) / 2.0f + l_fNx, static_cast<float>(MaxY) / 2.0f + l_fNy,
                            r_start.m_vPosition.z};
        frmFrame->SetStartLocation(frmFrame->GetStartAreaResRef(), l_qNew, l_vNew);
    }
    if (ViewScene != nullptr) {
        // Done last, when the tiles and instances have reached their new places.
        ViewScene->RebuildStaticLighting();
    }
}
