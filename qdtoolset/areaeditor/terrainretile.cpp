// The area view's terrain core: the working grids, the sorted index lists the painting shares, the
// retiling pass that puts tileset tiles where the working grids ask for them, and the tile doors
// and sounds that follow the tiles.
//
// Every index comes from the grids' own sizes or from a stroke over them; each is checked against
// the grid before it is read, so a short grid (an area whose file lied) changes nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "qdtoolset/area.h"
#include "qdtoolset/command.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/mainclipboard.h"
#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/useraction.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/twoda.h"

namespace terrainretile_cpp {

constexpr float kPi = 3.14159265f;
constexpr int32_t kStrRefObjectsTitle = 63391;
constexpr int32_t kStrRefBothEdited = 67337;
constexpr int32_t kStrRefDoorsEdited = 67339;
constexpr int32_t kStrRefSoundsEdited = 67341;

using TShiftFunc = TBMemFuncP4<TfrmViewerArea, void, TQDBase*, float>;

// A resource name as a 2DA cell may give it: 1-16 letters, digits or underscores.
bool IsPlainResName(const CTavString& a_sName)
{
    // CStr may hand back null here, so a null text counts as length 0 and is refused like an empty
    // name. The letter ranges are spelled out, so the answer does not depend on the locale.
    // CommitTileObjects relies on this check before it loads a blueprint by a name taken from a
    // table.
    const char* l_pText = a_sName.CStr();
    const size_t l_nLength = l_pText != nullptr ? std::strlen(l_pText) : 0;
    if (l_nLength == 0 || l_nLength > 16) {
        return false;
    }
    for (size_t i = 0; i < l_nLength; ++i) {
        const char c = l_pText[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

// The quarter turn of a tile about the vertical axis.
Quaternion TileTurn(int32_t a_nOrientation)
{
    // A quaternion holds half the angle it turns by. Orientation 1 gives 0.5 * 1 * 0.5 * pi, a
    // quarter of pi, which is half of a 90 degree turn. The parts are in the order w, x, y, z, so
    // the sine belongs to the z axis.
    const float l_fHalf = 0.5f * static_cast<float>(a_nOrientation) * 0.5f * kPi;
    return Quaternion{std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf)};
}

// Turns a point counter-clockwise about the origin by whole quarter turns, using swaps and sign
// changes instead of sines, so no rounding creeps in. With orientation 1 the point (5, 0) becomes
// (0, 5).
void TurnPoint(int32_t a_nOrientation, float a_fX, float a_fY, float& r_fX, float& r_fY)
{
    // The double modulo brings negative turns into 0 to 3: -1 becomes 3, which undoes a turn of 1.
    // TileDoorAt needs this, since it passes the negated orientation.
    switch (((a_nOrientation % 4) + 4) % 4) {
    case 1:
        r_fX = -a_fY;
        r_fY = a_fX;
        break;
    case 2:
        r_fX = -a_fX;
        r_fY = -a_fY;
        break;
    case 3:
        r_fX = a_fY;
        r_fY = -a_fX;
        break;
    default:
        r_fX = a_fX;
        r_fY = a_fY;
        break;
    }
}

// Removes what both lists share, pairing entries one for one: each match takes a single entry out
// of either list. Before {A, B} and after {B, C} end as {A} and {C}, the slots that went away and
// the slots that are new. Duplicates must be gone beforehand, or the surplus copy is left over as
// a false change.
template <class T>
void DropUnchanged(std::vector<std::unique_ptr<T>>& r_before, std::vector<std::unique_ptr<T>>& r_after)
{
    for (size_t i = 0; i < r_before.size();) {
        auto l_it = std::find_if(r_after.begin(), r_after.end(),
                                 [&](const std::unique_ptr<T>& a_p) { return a_p->Matches(*r_before[i]); });
        if (l_it != r_after.end()) {
            r_after.erase(l_it);
            // The next entry slides into position i, so i must not advance after an erase.
            r_before.erase(r_before.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Keeps the first of any entries that match each other and preserves the order of the rest. Every
// pair is compared, so the cost grows with the square of the list's length.
template <class T>
void RemoveDuplicates(std::vector<std::unique_ptr<T>>& r_list)
{
    for (size_t i = 0; i < r_list.size(); ++i) {
        for (size_t j = i + 1; j < r_list.size();) {
            if (r_list[j]->Matches(*r_list[i])) {
                r_list.erase(r_list.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                ++j;
            }
        }
    }
}

// The result borrows its pointers from the owning list, in the same order. It must not outlive a
// removal from that list.
template <class T>
std::vector<TQDBase*> AsBases(const std::vector<std::unique_ptr<T>>& a_list)
{
    std::vector<TQDBase*> l_out;
    l_out.reserve(a_list.size());
    for (const auto& l_p : a_list) {
        l_out.push_back(l_p.get());
    }
    return l_out;
}

}  // namespace terrainretile_cpp

// ---- Grids and lists ----

bool TfrmViewerArea::IsInsideArea(float a_fX, float a_fY) const
{
    // All four borders count as inside. A point exactly on the far border therefore passes,
    // although dividing by the tile size of 10 puts it one column or row past the last tile;
    // TileDoorAt checks the cell again for that reason.
    if (Area == nullptr) {
        return false;
    }
    const auto l_fMinX = static_cast<float>(Area->MinX);
    const auto l_fMinY = static_cast<float>(Area->MinY);
    return l_fMinX <= a_fX && a_fX <= l_fMinX + 10.0f * static_cast<float>(Area->Width) && l_fMinY <= a_fY &&
           a_fY <= l_fMinY + 10.0f * static_cast<float>(Area->Height);
}

// Keeps TileKeys sorted and free of duplicates by inserting at the lower bound. IsTileMarked
// searches the list by halves, so anything else that adds keys must keep the same order.
void TfrmViewerArea::MarkForRetile(int32_t a_nCentreCell)
{
    const auto l_it = std::lower_bound(TileKeys.begin(), TileKeys.end(), a_nCentreCell);
    if (l_it == TileKeys.end() || *l_it != a_nCentreCell) {
        TileKeys.insert(l_it, a_nCentreCell);
    }
}

// Marks the up to four tiles that share a corner. Corners and tile centres lie in one grid, with
// tile centres on odd rows and columns, so the tiles are the diagonal neighbours. In a grid 7
// cells wide, corner 16 (row 2, column 2) marks centres 8, 10, 22 and 24.
void TfrmViewerArea::MarkTilesAroundCorner(int32_t a_nCornerCell)
{
    if (Area == nullptr || Area->TerrainGridWidth == 0) {
        return;
    }
    const int32_t L = Area->TerrainGridWidth;
    const int32_t M = Area->TerrainGridHeight;
    const int32_t l_nColumn = a_nCornerCell % L;
    const int32_t l_nRow = a_nCornerCell / L;
    const bool l_bBelow = l_nRow > 0;
    const bool l_bAbove = l_nRow < M - 1;
    // Without the column tests a corner on the left or right border would step into the
    // neighbouring row and mark a tile on the opposite side of the area.
    if (l_nColumn > 0) {
        if (l_bBelow) {
            MarkForRetile(a_nCornerCell - L - 1);
        }
        if (l_bAbove) {
            MarkForRetile(a_nCornerCell + L - 1);
        }
    }
    if (l_nColumn < L - 1) {
        if (l_bBelow) {
            MarkForRetile(a_nCornerCell - L + 1);
        }
        if (l_bAbove) {
            MarkForRetile(a_nCornerCell + L + 1);
        }
    }
}

bool TfrmViewerArea::IsTileMarked(int32_t a_nRow, int32_t a_nColumn) const
{
    if (Area == nullptr) {
        return false;
    }
    // Tile row and column become the grid cell of the tile's centre. Row 1, column 2 in a grid 7
    // cells wide gives 3 * 7 + 5 = 26. RetilePendingTiles undoes this same formula, so the two
    // have to change together.
    const int32_t l_nCell = (2 * a_nRow + 1) * Area->TerrainGridWidth + 2 * a_nColumn + 1;
    return std::binary_search(TileKeys.begin(), TileKeys.end(), l_nCell);
}

// Keeps PendingCorners ordered from the highest corner to the lowest, with corners of equal height
// in the order they came. The heights are read from the area's CornerHeights and not from the
// working CornerHeight. The order, and with it the search for duplicates, holds only while those
// heights stay as they were when the entries went in.
void TfrmViewerArea::AddPendingCorner(int32_t a_nCornerCell)
{
    if (Area == nullptr || Area->TerrainGridWidth == 0) {
        return;
    }
    const int32_t L = Area->TerrainGridWidth;
    const int32_t l_nCornerWidth = Area->CornerGridWidth;
    // Converts a grid cell to an index in the smaller corner grid, which has one entry for every
    // second cell of every second row. With L = 7 and 4 corners to a row, cell 16 gives row 16 /
    // 14 = 1 and column 2 / 2 = 1, so index 5. A cell outside the grid counts as height 0.
    const auto l_level = [&](int32_t a_nCell) -> int32_t {
        const int64_t l_nIndex =
            static_cast<int64_t>(a_nCell / (2 * L)) * l_nCornerWidth + (a_nCell % (2 * L)) / 2;
        return a_nCell >= 0 && l_nIndex >= 0 && static_cast<size_t>(l_nIndex) < Area->CornerHeights.size()
                   ? Area->CornerHeights[static_cast<size_t>(l_nIndex)]
                   : 0;
    };
    const int32_t l_nLevel = l_level(a_nCornerCell);
    for (auto l_it = PendingCorners.begin(); l_it != PendingCorners.end(); ++l_it) {
        // This test comes before the height test. A corner already listed stands ahead of the
        // first lower one, so the walk meets it before it could insert a second copy.
        if (*l_it == a_nCornerCell) {
            return;
        }
        if (l_level(*l_it) < l_nLevel) {
            PendingCorners.insert(l_it, a_nCornerCell);
            return;
        }
    }
    PendingCorners.push_back(a_nCornerCell);
}

// Inserts into the sorted list SettledCorners and returns a position from which the next, larger
// corner can be searched, so a sorted run of corners needs one walk over the list. The entries
// before a_nFrom must all be smaller than the corner, or the order breaks. Adding 6 to {4, 10}
// from position 0 inserts at 1 and returns 2.
size_t TfrmViewerArea::AddSettledCorner(int32_t a_nCornerCell, size_t a_nFrom)
{
    size_t i = std::min(a_nFrom, SettledCorners.size());
    while (i < SettledCorners.size() && SettledCorners[i] < a_nCornerCell) {
        ++i;
    }
    // After an append the returned position is that of the new last entry, not the one past it.
    // That still works for a larger corner, which simply steps over it.
    if (i == SettledCorners.size()) {
        SettledCorners.push_back(a_nCornerCell);
        return i;
    }
    if (SettledCorners[i] != a_nCornerCell) {
        SettledCorners.insert(SettledCorners.begin() + static_cast<std::ptrdiff_t>(i), a_nCornerCell);
    }
    return i + 1;
}

// Settles the corners on the outline of a rectangle around the pasted block or the brush's tile
// group. Depth 1 is the outline of the footprint itself, and each further depth lies one corner
// farther out on all sides. Without a clipboard block or a group brush nothing is settled.
void TfrmViewerArea::SettleFootprintRing(int32_t a_nOriginCorner, int32_t a_nDepth)
{
    if (Area == nullptr || Area->TerrainGridWidth == 0) {
        return;
    }
    int32_t l_nColumns = 0;
    int32_t l_nRows = 0;
    int32_t l_nRotation = 0;
    if (EditMode == PasteTiles) {
        const TMainClipBoard* l_pClip = TileClipBoard();
        if (l_pClip == nullptr) {
            return;
        }
        l_nColumns = l_pClip->BlockWidth;
        l_nRows = l_pClip->BlockHeight;
    } else if (Brush != nullptr && Brush->Group != nullptr) {
        l_nColumns = Brush->Group->Columns;
        l_nRows = Brush->Group->Rows;
        // Only a group brush has a rotation here; a pasted block keeps 0 and is laid out unturned.
        l_nRotation = BrushRotation & 3;
    } else {
        return;
    }
    const int32_t L = Area->TerrainGridWidth;
    const int32_t l_nSize = L * Area->TerrainGridHeight;
    const int32_t k = a_nDepth;
    // The ring is built from its corner with the lowest row and column. Each depth beyond the
    // first moves that start one corner left and one corner row down, which is 2 cells and 2 * L
    // cells. With L = 21, origin 88 (row 4, column 4) at depth 2 starts at 44 (row 2, column 2).
    int32_t h = a_nOriginCorner - 2 * (k - 1) - 2 * L * (k - 1);
    // A turned group extends from its origin to the left, below or both, so the start moves by the
    // footprint's size in those directions. The directions agree with the way
    // CollectGroupTileObjects walks a turned group.
    switch (l_nRotation) {
    case 1:
        h -= 2 * l_nRows;
        break;
    case 2:
        h -= 2 * L * l_nRows + 2 * l_nColumns;
        break;
    case 3:
        h -= 2 * L * l_nColumns;
        break;
    default:
        break;
    }
    // A quarter turn swaps width and height. g and n count corners along a row and along a column,
    // one more than the tiles they enclose. A group of 2 by 1 tiles, unturned, has g = 3 and n = 2
    // at depth 1, and g = 5 and n = 4 at depth 2.
    const bool l_bTurned = (l_nRotation & 1) != 0;
    const int32_t g = 2 * (k - 1) + (l_bTurned ? l_nRows : l_nColumns) + 1;
    const int32_t n = 2 * (k - 1) + (l_bTurned ? l_nColumns : l_nRows) + 1;
    std::vector<int32_t> l_ring;
    for (int32_t j = 0; j < g; ++j) {
        l_ring.push_back(h + 2 * j);
    }
    for (int32_t j = 0; j < g; ++j) {
        l_ring.push_back(h + 2 * (n - 1) * L + 2 * j);
    }
    // The rows in between add only their two end corners. The first and last row already hold the
    // ring's four outer corners, so starting at 1 and stopping at n - 2 avoids repeats.
    for (int32_t i = 1; i <= n - 2; ++i) {
        l_ring.push_back(h + 2 * i * L);
        l_ring.push_back(h + 2 * (g - 1) + 2 * i * L);
    }
    // Sorting is required, because each call of AddSettledCorner starts where the previous one
    // ended.
    std::sort(l_ring.begin(), l_ring.end());
    size_t l_nAt = 0;
    for (const int32_t l_nCorner : l_ring) {
        // Corners lie on even rows, so a valid one leaves a remainder below L when divided by 2 *
        // L. One that runs over the side spills into an odd row: with L = 7, column 8 leaves 8 and
        // is refused, and column -2 leaves 12. The range test drops corners above and below the
        // grid.
        if (l_nCorner >= 0 && l_nCorner < l_nSize && (l_nCorner % (2 * L)) < L) {
            l_nAt = AddSettledCorner(l_nCorner, l_nAt);
        }
    }
}

// Sets the edge cells directly left, right, below and above a corner to -1 in the working terrain
// grid. The corner's own cell keeps its terrain, and the area's stored grid is not touched.
void TfrmViewerArea::ClearCrossersAroundCorner(int32_t a_nCornerCell)
{
    if (Area == nullptr || Area->TerrainGridWidth == 0) {
        return;
    }
    const int32_t L = Area->TerrainGridWidth;
    const int32_t l_nSize = static_cast<int32_t>(CornerTerrain.size());
    if (a_nCornerCell < 0 || a_nCornerCell >= l_nSize) {
        return;
    }
    const int32_t l_nColumn = a_nCornerCell % L;
    const int32_t l_nRow = a_nCornerCell / L;
    // A corner on the left or right border has no edge beyond it: the cell past it belongs to the
    // neighbouring row.
    if (l_nColumn > 0) {
        CornerTerrain[static_cast<size_t>(a_nCornerCell - 1)] = -1;
    }
    if (l_nColumn < L - 1) {
        CornerTerrain[static_cast<size_t>(a_nCornerCell + 1)] = -1;
    }
    if (l_nRow > 0) {
        CornerTerrain[static_cast<size_t>(a_nCornerCell - L)] = -1;
    }
    // The row test uses the area's height and the second test the real length of the working grid,
    // so a grid shorter than the area claims is not written past its end.
    if (l_nRow < Area->TerrainGridHeight - 1 && a_nCornerCell + L < l_nSize) {
        CornerTerrain[static_cast<size_t>(a_nCornerCell + L)] = -1;
    }
}

TTilePattern TfrmViewerArea::DesiredSignature(int32_t a_nRow, int32_t a_nColumn, int a_nRelative,
                                              int32_t* r_nMean) const
{
    // Builds the pattern that the working grids ask for at one tile. With a_nRelative 0 the
    // heights stay as PatternFromGrids gives them; otherwise they are restated against the level
    // kept for the tile itself. When there is no grid the result is an empty pattern and r_nMean
    // keeps the caller's value, so callers should set it first.
    TTilePattern l_pattern;
    if (Area == nullptr || Area->TerrainGridWidth == 0) {
        return l_pattern;
    }
    int32_t l_nMean = 0;
    l_pattern = TArea::PatternFromGrids(CornerTerrain, CornerHeight, Area->TerrainGridWidth, Area->CornerGridWidth,
                                        a_nRow, a_nColumn, &l_nMean);
    if (r_nMean != nullptr) {
        *r_nMean = l_nMean;
    }
    if (a_nRelative == 0) {
        return l_pattern;
    }
    // The cell at a tile's centre is read as a level and not as a terrain: it is subtracted from
    // the heights below. It is 64 bits wide so that a large row cannot overflow before the range
    // check.
    const int64_t l_nCentre =
        static_cast<int64_t>(2 * a_nRow + 1) * Area->TerrainGridWidth + 2 * static_cast<int64_t>(a_nColumn) + 1;
    const int32_t l_nOwn = l_nCentre >= 0 && static_cast<size_t>(l_nCentre) < CornerTerrain.size()
                               ? CornerTerrain[static_cast<size_t>(l_nCentre)]
                               : 0;
    int16_t* const l_aHeights[4] = {&l_pattern.TopLeftHeight, &l_pattern.TopRightHeight,
                                    &l_pattern.BottomRightHeight, &l_pattern.BottomLeftHeight};
    bool l_bAllOnes = true;
    // Adding the mean and taking off the tile's own level changes the reference level. Heights 0,
    // 0, 1, 1 with mean 2 and own level 1 become 1, 1, 2, 2.
    for (int16_t* l_pHeight : l_aHeights) {
        *l_pHeight = static_cast<int16_t>(*l_pHeight + l_nMean - l_nOwn);
        l_bAllOnes = l_bAllOnes && *l_pHeight == 1;
    }
    // In mode 2 a tile whose four corners all lie exactly one step above its own level is treated
    // as flat, so it gets the same signature as level ground.
    if (a_nRelative == 2 && l_bAllOnes) {
        for (int16_t* l_pHeight : l_aHeights) {
            *l_pHeight = 0;
        }
    }
    return l_pattern;
}

bool TfrmViewerArea::PlacedSignature(const TAreaTile* a_pTile, TTilePattern& r_pattern) const
{
    // Turned holds a pattern for each of the four orientations, so an orientation outside 0 to 3
    // must be refused before it is used as an index. On false r_pattern is left untouched.
    if (a_pTile == nullptr || a_pTile->TileSetTile == nullptr || a_pTile->Orientation < 0 ||
        a_pTile->Orientation > 3) {
        return false;
    }
    r_pattern = a_pTile->TileSetTile->Turned[a_pTile->Orientation];
    return true;
}

// ---- The retiling pass ----

void TfrmViewerArea::ShiftInstanceHeight(TQDBase* a_pInstance, float a_fDz)
{
    // Besides the direct call, RetilePendingTiles binds this method into the user action, once
    // with the opposite sign for undo and once with the same sign for redo. The shift is relative,
    // so each must run in turn for the height to come back exactly.
    if (a_pInstance != nullptr) {
        a_pInstance->SetPosition(a_pInstance->m_vPosition.x, a_pInstance->m_vPosition.y,
                                 a_pInstance->m_vPosition.z + a_fDz);
    }
}

// Brings each marked tile in line with the working grids in one of three ways: a lone tile that
// differs only in level is moved, a tile with no fitting candidate stays, and otherwise a
// candidate takes its place. Slots of the old and new tiles are gathered along the way and
// compared at the end, which fills the lists that CommitTileObjects later works through.
void TfrmViewerArea::RetilePendingTiles(bool a_bStartNewAction, bool a_bNoUndo)
{
    // The working grids must be exactly as large as the area's own grids. If they are not, nothing
    // is retiled, since keys made for one size would point at other cells in the other.
    if (Area == nullptr || Area->TileSet == nullptr || Area->TerrainGridWidth == 0 ||
        CornerTerrain.size() != Area->TerrainGrid.size() || CornerHeight.size() != Area->CornerHeights.size()) {
        return;
    }
    TTileSet& r_tileSet = *Area->TileSet;
    const int32_t L = Area->TerrainGridWidth;
    const float l_fStep = Area->HeightStep();
    TTileDoorList l_doorsBefore;
    TTileDoorList l_doorsAfter;
    TTileSoundList l_soundsBefore;
    TTileSoundList l_soundsAfter;
    bool l_bStartNew = a_bStartNewAction;
    // The branch that opens a new action puts a random candidate in BrushTile, so the user's brush
    // is kept here and restored after the loop.
    TTileSetTile* const l_pBrush = Area->BrushTile;
    // The loop walks a copy, so a change to TileKeys during the pass cannot disturb it.
    const std::vector<int32_t> l_keys = TileKeys;
    for (size_t i = 0; i < l_keys.size(); ++i) {
        const int32_t l_nEntry = l_keys[i];
        // Reverses the formula in IsTileMarked. With L = 7, key 26 gives row 26 / 14 = 1 and
        // column (5 - 1) / 2 = 2.
        const int32_t l_nRow = l_nEntry / (2 * L);
        const int32_t l_nColumn = ((l_nEntry % L) - 1) / 2;
        if (l_nEntry < 0 || l_nRow >= Area->Height || l_nColumn < 0 || l_nColumn >= Area->Width) {
            continue;
        }
        TAreaTile* l_pTile = Area->GetTileAt(l_nRow, l_nColumn);
        TTileDoorList l_tileDoors;
        TTileSoundList l_tileSounds;
        // The slots are read before the tile changes, because their places depend on its present
        // orientation and height. They stay in lists of their own until it is certain that the
        // tile will be replaced.
        CollectTileDoors(l_pTile, l_nRow, l_tileDoors, l_nColumn);
        CollectTileSounds(l_pTile, l_nRow, l_tileSounds, l_nColumn);
        int32_t l_nMean = 0;
        const TTilePattern l_desired = DesiredSignature(l_nRow, l_nColumn, 0, &l_nMean);
        TTilePattern l_current;
        // Tiles of a group are not moved by level alone, so only a tile without a group can take
        // the shortcut below.
        const bool l_bAlone = l_pTile != nullptr && l_pTile->Group == nullptr;
        if (l_bAlone && PlacedSignature(l_pTile, l_current) && l_current == l_desired &&
            l_nMean != l_pTile->Height) {
            // Only the level changed: the tile moves, and the instances on its slots move with it
            // in the same action, so that they stay where the tile seats them.
            std::vector<TQDBase*> l_onSlots;
            if (GitFile != nullptr) {
                std::vector<TQDBase*> l_doors = terrainretile_cpp::AsBases(GitFile->Doors);
                std::vector<TQDBase*> l_sounds = terrainretile_cpp::AsBases(GitFile->Sounds);
                // Instances are looked up before the move, while the slot positions still describe
                // the old height. The limit of 0.1 units absorbs rounding.
                for (const auto& l_pDoor : l_tileDoors) {
                    if (TQDBase* l_pNear = InstanceNear(l_doors, 0.1f, l_pDoor->X, l_pDoor->Y, l_pDoor->Z)) {
                        l_onSlots.push_back(l_pNear);
                    }
                }
                for (const auto& l_pSound : l_tileSounds) {
                    if (TQDBase* l_pNear = InstanceNear(l_sounds, 0.1f, l_pSound->X, l_pSound->Y, l_pSound->Z)) {
                        l_onSlots.push_back(l_pNear);
                    }
                }
            }
            // The height changes one step at a time, so going from 1 to 3 takes two rounds, and
            // each round shifts the instances by one HeightStep. The loop ends only because
            // ChangeTileHeight moves Height towards l_nMean.
            while (l_nMean != l_pTile->Height) {
                const bool l_bRaise = l_nMean > l_pTile->Height;
                Area->ChangeTileHeight(l_pTile, l_bRaise, l_bStartNew);
                const float l_fDz = l_bRaise ? l_fStep : -l_fStep;
                // The newest action is fetched after the height change, so the instance shifts are
                // added to the action that is current by then.
                TCommand<TArea>* l_pStack = Area->UndoStack();
                TUserAction* l_pAction = l_pStack != nullptr ? l_pStack->Newest() : nullptr;
                for (TQDBase* l_pInstance : l_onSlots) {
                    ShiftInstanceHeight(l_pInstance, l_fDz);
                    if (l_pAction != nullptr) {
                        l_pAction->Add(BindMember<terrainretile_cpp::TShiftFunc>(
                                           this, &TfrmViewerArea::ShiftInstanceHeight, l_pInstance, -l_fDz),
                                       BindMember<terrainretile_cpp::TShiftFunc>(
                                           this, &TfrmViewerArea::ShiftInstanceHeight, l_pInstance, l_fDz));
                    }
                }
            }
            // Tiles handled after this one join the action that is already open.
            l_bStartNew = false;
            continue;
        }
        // The result stays in the tile set's CandidateTiles, and RandomCandidate draws from it, so
        // no other search may come between this call and the placement.
        r_tileSet.FindCandidates(l_desired);
        if (r_tileSet.CandidateTiles.empty()) {
            // The tile stays, and so do the instances on its slots.
            continue;
        }
        // Only now do the old slots count as given up. Had they been added before the candidate
        // test, a tile that stays would have its slots in the before list without a counterpart,
        // and its doors and sounds would be removed.
        for (auto& l_p : l_tileDoors) {
            l_doorsBefore.push_back(std::move(l_p));
        }
        for (auto& l_p : l_tileSounds) {
            l_soundsBefore.push_back(std::move(l_p));
        }
        const Vector l_vAt = Area->CellCentre(l_nRow, l_nColumn, l_nMean);
        // PaintedTiles is searched by address, so this has to happen while l_pTile still is the
        // tile in the cell.
        const auto l_painted = std::find(PaintedTiles.begin(), PaintedTiles.end(), l_pTile);
        if (i == 0 && l_bStartNew) {
            // A new action makes undone work unreachable, so additions and tiles held only for
            // redo are dropped before it is built.
            if (GitFile != nullptr) {
                GitFile->PurgeUndoneAdditions();
            }
            Area->PurgeRedoTiles();
            int32_t l_nRotation = 0;
            Area->BrushTile = r_tileSet.RandomCandidate(l_nRotation);
            auto* l_pAction = new TUserAction();
            // This size, taken before the replacement, later shows whether a tile was added to
            // UndoTiles. Without that check the age of an unrelated older tile would be lowered,
            // or back() would be called on an empty list.
            const size_t l_nKept = Area->UndoTiles.size();
            Area->ReplaceTile(l_nRow, l_nColumn, l_vAt, l_nRotation, l_pAction);
            // StampTile takes a plain tile index, row times area width plus column, and not a key
            // of the finer grid.
            Area->StampTile(l_nRow * Area->Width + l_nColumn, Area->GetTileAt(l_nRow, l_nColumn));
            Area->CommitAction(l_pAction);
            // The commit aged the tile this action keeps: it is as young as its action.
            if (Area->UndoTiles.size() > l_nKept) {
                Area->UndoTiles.back()->DecrementUndoAge();
            }
            l_bStartNew = false;
            // The cell is read again because the replacement put a different tile there. Entering
            // it in PaintedTiles sends it through the next branch if it is retiled again.
            if (TAreaTile* l_pNew = Area->GetTileAt(l_nRow, l_nColumn)) {
                l_pNew->Group = nullptr;
                PaintedTiles.push_back(l_pNew);
            }
        } else if (l_pTile != nullptr && l_painted != PaintedTiles.end()) {
            // The position is kept as a number because the erase invalidates the iterator. The old
            // address leaves the list before the tile is recreated, and the new tile takes the
            // same place, so the list's order is unchanged.
            const auto l_nAt = l_painted - PaintedTiles.begin();
            PaintedTiles.erase(l_painted);
            Area->RecreateTile(l_nRow, l_nColumn, l_vAt.x, l_vAt.y, l_vAt.z);
            TAreaTile* l_pNew = Area->GetTileAt(l_nRow, l_nColumn);
            if (l_pNew != nullptr) {
                l_pNew->Group = nullptr;
                PaintedTiles.insert(PaintedTiles.begin() + l_nAt, l_pNew);
            }
        } else if (a_bNoUndo) {
            if (l_pTile == nullptr) {
                Area->PutCandidateTile(l_nRow, l_nColumn, l_vAt.x, l_vAt.y, l_vAt.z);
            } else {
                Area->RecreateTile(l_nRow, l_nColumn, l_vAt.x, l_vAt.y, l_vAt.z);
            }
        } else if (l_pTile == nullptr || l_pTile->Group == nullptr) {
            // When undo is wanted, a tile that belongs to a group and was not painted reaches none
            // of the branches and stays. Its slots then appear in both lists and cancel each other
            // out.
            Area->RepickTile(l_nRow, l_nColumn, l_vAt.x, l_vAt.y, l_vAt.z);
            if (TAreaTile* l_pNew = Area->GetTileAt(l_nRow, l_nColumn)) {
                PaintedTiles.push_back(l_pNew);
            }
        }
        // The cell is read again, since the tile in it may be a new one. The after lists span the
        // whole pass, and a slot already listed by a neighbour is not added twice.
        CollectTileDoors(Area->GetTileAt(l_nRow, l_nColumn), l_nRow, l_doorsAfter, l_nColumn);
        CollectTileSounds(Area->GetTileAt(l_nRow, l_nColumn), l_nRow, l_soundsAfter, l_nColumn);
    }
    Area->BrushTile = l_pBrush;
    // The comparison waits until all tiles are done. A slot that one tile gives up and its
    // neighbour supplies at the same place then counts as unchanged, and the instance on it
    // survives.
    ReconcileTileDoors(l_doorsBefore, l_doorsAfter);
    ReconcileTileSounds(l_soundsBefore, l_soundsAfter);
    SetModified(true);
}

// ---- Tile doors and sounds ----

void TfrmViewerArea::CollectTileDoors(const TAreaTile* a_pTile, int32_t a_nRow, TTileDoorList& r_list,
                                      int32_t a_nColumn) const
{
    // Slots are stored around the tile's centre, for an unturned tile at height 0. Each is turned,
    // moved to the tile's cell and raised to its level, giving the place where an instance should
    // stand. TileDoorAt goes the opposite way.
    if (a_pTile == nullptr || a_pTile->TileSetTile == nullptr) {
        return;
    }
    const float l_fStep = Area != nullptr ? Area->HeightStep() : 1.0f;
    const Quaternion l_qTurn = terrainretile_cpp::TileTurn(a_pTile->Orientation);
    for (const auto& l_pSlot : a_pTile->TileSetTile->Doors) {
        auto l_pDoor = std::make_unique<TTileDoor>();
        // Negative types are folded into 0, and ReconcileTileDoors makes no door for type 0.
        l_pDoor->Type = l_pSlot->Type < 0 ? 0 : l_pSlot->Type;
        float l_fX = 0.0f;
        float l_fY = 0.0f;
        terrainretile_cpp::TurnPoint(a_pTile->Orientation, l_pSlot->X, l_pSlot->Y, l_fX, l_fY);
        // A tile is 10 units wide with its centre at 5. A slot at (5, 0) on a tile with
        // orientation 1 in column 2, row 1 turns to (0, 5) and lands at x = 25, y = 20.
        l_pDoor->X = l_fX + 10.0f * static_cast<float>(a_nColumn) + 5.0f;
        l_pDoor->Y = l_fY + 10.0f * static_cast<float>(a_nRow) + 5.0f;
        l_pDoor->Z = l_pSlot->Z + static_cast<float>(a_pTile->Height) * l_fStep;
        // The tile's turn stands on the left, so it is applied after the slot's own orientation.
        l_pDoor->Orientation = l_qTurn * l_pSlot->Orientation;
        const bool l_bKnown = std::any_of(r_list.begin(), r_list.end(),
                                          [&](const std::unique_ptr<TTileDoor>& a_p) { return a_p->Matches(*l_pDoor); });
        if (!l_bKnown) {
            r_list.push_back(std::move(l_pDoor));
        }
    }
}

// Places sound emitters by the same steps as door slots. No orientation is worked out for them,
// and CommitTileObjects creates the sounds unturned.
void TfrmViewerArea::CollectTileSounds(const TAreaTile* a_pTile, int32_t a_nRow, TTileSoundList& r_list,
                                       int32_t a_nColumn) const
{
    if (a_pTile == nullptr || a_pTile->TileSetTile == nullptr) {
        return;
    }
    const float l_fStep = Area != nullptr ? Area->HeightStep() : 1.0f;
    for (const auto& l_pEmitter : a_pTile->TileSetTile->Sounds) {
        auto l_pSound = std::make_unique<TTileSound>();
        l_pSound->Type = l_pEmitter->Type < 0 ? 0 : l_pEmitter->Type;
        float l_fX = 0.0f;
        float l_fY = 0.0f;
        terrainretile_cpp::TurnPoint(a_pTile->Orientation, l_pEmitter->X, l_pEmitter->Y, l_fX, l_fY);
        l_pSound->X = l_fX + 10.0f * static_cast<float>(a_nColumn) + 5.0f;
        l_pSound->Y = l_fY + 10.0f * static_cast<float>(a_nRow) + 5.0f;
        l_pSound->Z = l_pEmitter->Z + static_cast<float>(a_pTile->Height) * l_fStep;
        const bool l_bKnown = std::any_of(r_list.begin(), r_list.end(), [&](const std::unique_ptr<TTileSound>& a_p) {
            return a_p->Matches(*l_pSound);
        });
        if (!l_bKnown) {
            r_list.push_back(std::move(l_pSound));
        }
    }
}

void TfrmViewerArea::CollectGroupTileObjects(const TTileGroup* a_pGroup, int32_t a_nOrientation,
                                             TTileSoundList& r_sounds, TTileDoorList& r_doors, int32_t a_nColumn,
                                             int32_t a_nRow) const
{
    if (a_pGroup == nullptr || Area == nullptr) {
        return;
    }
    // Reads the tiles that stand in the area under a group's footprint, not the group's own tile
    // list. The start cell is the group's first tile, and the others are found by turning their
    // column and row offsets around it.
    const int32_t c = a_pGroup->Columns;
    // A group without columns or rows gives a count of 0, which also keeps the divisions by c
    // below from dividing by zero.
    const int32_t l_nCount = c > 0 && a_pGroup->Rows > 0 ? c * a_pGroup->Rows : 0;
    for (int32_t i = 0; i < l_nCount; ++i) {
        int32_t l_nColumn = a_nColumn;
        int32_t l_nRow = a_nRow;
        // i % c is the column and i / c the row inside the unturned group. With c = 2, tile 2 has
        // offset (0, 1), and orientation 1 turns that into one column to the left in the same row.
        // The turn runs the same way as in TurnPoint.
        switch (a_nOrientation) {
        case 0:
            l_nColumn = a_nColumn + i % c;
            l_nRow = a_nRow + i / c;
            break;
        case 1:
            l_nColumn = a_nColumn - i / c;
            l_nRow = a_nRow + i % c;
            break;
        case 2:
            l_nColumn = a_nColumn - i % c;
            l_nRow = a_nRow - i / c;
            break;
        case 3:
            l_nColumn = a_nColumn + i / c;
            l_nRow = a_nRow - i % c;
            break;
        default:
            break;
        }
        // A footprint may hang over the border; the tiles outside contribute nothing.
        if (!Area->InArea(l_nRow, l_nColumn)) {
            continue;
        }
        const TAreaTile* l_pTile = Area->GetTileAt(l_nRow, l_nColumn);
        CollectTileDoors(l_pTile, l_nRow, r_doors, l_nColumn);
        CollectTileSounds(l_pTile, l_nRow, r_sounds, l_nColumn);
    }
}

void TfrmViewerArea::RemoveDuplicateTileDoors(TTileDoorList& r_list)
{
    terrainretile_cpp::RemoveDuplicates(r_list);
}

void TfrmViewerArea::RemoveDuplicateTileSounds(TTileSoundList& r_list)
{
    terrainretile_cpp::RemoveDuplicates(r_list);
}

// Returns the first instance closer than a_fDistance, which need not be the nearest one. An
// instance at exactly that distance does not count. The pointer is borrowed from the list, and
// null means that nothing was close enough.
TQDBase* TfrmViewerArea::InstanceNear(const std::vector<TQDBase*>& a_list, float a_fDistance, float a_fX, float a_fY,
                                      float a_fZ)
{
    for (TQDBase* l_pInstance : a_list) {
        if (l_pInstance == nullptr) {
            continue;
        }
        const float l_fDx = l_pInstance->m_vPosition.x - a_fX;
        const float l_fDy = l_pInstance->m_vPosition.y - a_fY;
        const float l_fDz = l_pInstance->m_vPosition.z - a_fZ;
        if (std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy + l_fDz * l_fDz) < a_fDistance) {
            return l_pInstance;
        }
    }
    return nullptr;
}

// Turns the difference between old and new slots into pending work: new slots go to NewTileDoors,
// and doors standing on vanished slots go to ObsoleteTileInstances. Nothing is created or deleted
// until CommitTileObjects runs. Both lists given are empty afterwards.
void TfrmViewerArea::ReconcileTileDoors(TTileDoorList& r_before, TTileDoorList& r_after)
{
    // DropUnchanged pairs entries one for one, so duplicates go first. With {A, A} before and {A}
    // after, one A would be left over and the door still in use on it would be marked for removal.
    RemoveDuplicateTileDoors(r_before);
    RemoveDuplicateTileDoors(r_after);
    terrainretile_cpp::DropUnchanged(r_before, r_after);
    for (auto& l_pDoor : r_after) {
        if (l_pDoor->Type != 0) {
            NewTileDoors.push_back(std::move(l_pDoor));
        }
    }
    if (!r_before.empty() && GitFile != nullptr && !GitFile->Doors.empty()) {
        const std::vector<TQDBase*> l_doors = terrainretile_cpp::AsBases(GitFile->Doors);
        for (const auto& l_pSlot : r_before) {
            TQDBase* l_pNear = InstanceNear(l_doors, 0.1f, l_pSlot->X, l_pSlot->Y, l_pSlot->Z);
            // An instance is listed at most once, even when several passes or slots lead to it, so
            // that the removal does not meet the same pointer twice.
            if (l_pNear == nullptr ||
                std::find(ObsoleteTileInstances.begin(), ObsoleteTileInstances.end(), l_pNear) !=
                    ObsoleteTileInstances.end()) {
                continue;
            }
            ObsoleteTileInstances.push_back(l_pNear);
            // A door that differs from its template carries the user's own changes. The flag makes
            // CommitTileObjects ask before such a door is removed, provided that confirmation is
            // turned on.
            if (auto* l_pDoor = dynamic_cast<TQDDoorInstance*>(l_pNear); l_pDoor != nullptr &&
                                                                          !l_pDoor->IsUnchangedFromTemplate()) {
                TileDoorsEdited = true;
            }
        }
    }
    // Entries moved to NewTileDoors leave null pointers behind in r_after, so the list must not be
    // read again before it is cleared.
    r_before.clear();
    r_after.clear();
}

// Follows the same steps as ReconcileTileDoors, except that type 0 is not filtered out and an
// edited sound is recognised by comparing it with its freshly loaded template.
void TfrmViewerArea::ReconcileTileSounds(TTileSoundList& r_before, TTileSoundList& r_after)
{
    RemoveDuplicateTileSounds(r_before);
    RemoveDuplicateTileSounds(r_after);
    terrainretile_cpp::DropUnchanged(r_before, r_after);
    for (auto& l_pSound : r_after) {
        NewTileSounds.push_back(std::move(l_pSound));
    }
    if (!r_before.empty() && GitFile != nullptr && !GitFile->Sounds.empty()) {
        const std::vector<TQDBase*> l_sounds = terrainretile_cpp::AsBases(GitFile->Sounds);
        for (const auto& l_pSlot : r_before) {
            TQDBase* l_pNear = InstanceNear(l_sounds, 0.1f, l_pSlot->X, l_pSlot->Y, l_pSlot->Z);
            if (l_pNear == nullptr ||
                std::find(ObsoleteTileInstances.begin(), ObsoleteTileInstances.end(), l_pNear) !=
                    ObsoleteTileInstances.end()) {
                continue;
            }
            ObsoleteTileInstances.push_back(l_pNear);
            auto* l_pSound = dynamic_cast<TQDSoundInstance*>(l_pNear);
            if (l_pSound != nullptr) {
                TQDSoundTemplate l_blueprint;
                // The comparison runs only if the template loaded. A sound whose template cannot
                // be loaded counts as edited, so it is not removed without the question.
                if (l_blueprint.Load(l_pSound->TemplateResRef.GetResRefStr(), kNoResType) == 0 ||
                    !l_pSound->IsEqual(l_blueprint)) {
                    TileSoundsEdited = true;
                }
            }
        }
    }
    r_before.clear();
    r_after.clear();
}

// Carries out the work that the reconcile methods queued: obsolete instances are removed first,
// then doors and sounds are created for the new slots. It returns false only when the user answers
// the question with anything but yes. In that case the obsolete instances have still been removed
// within the current action, while the queued new ones are dropped.
bool TfrmViewerArea::CommitTileObjects()
{
    bool l_bRefused = false;
    if (!ObsoleteTileInstances.empty()) {
        // The question appears only if at least one edited instance is at stake; untouched ones
        // are replaced silently. No is the default answer.
        if (ConfirmTileObjectRemoval && (TileDoorsEdited || TileSoundsEdited)) {
            const int32_t l_nText = TileDoorsEdited && TileSoundsEdited ? terrainretile_cpp::kStrRefBothEdited
                                    : TileDoorsEdited                   ? terrainretile_cpp::kStrRefDoorsEdited
                                                                        : terrainretile_cpp::kStrRefSoundsEdited;
            const qdv::forms::Answer l_answer = MessageBoxHidingPreview(
                Window, QString::fromLatin1(FormatTlkString(l_nText).CStr()),
                QString::fromLatin1(FormatTlkString(terrainretile_cpp::kStrRefObjectsTitle).CStr()),
                qdv::forms::Icon::kQuestion, qdv::forms::Buttons::kYesNo, qdv::forms::Answer::kNo);
            // The mouse button may come up while the message box is open, where the view does not
            // see it, so the pressed state is reset by hand.
            LeftDown = false;
            l_bRefused = l_answer != qdv::forms::Answer::kYes;
        }
        // The flags describe only the instances listed so far, so they are reset together with
        // that list, whatever the answer was.
        TileDoorsEdited = false;
        TileSoundsEdited = false;
        if (GitFile != nullptr) {
            GitFile->RemoveInstancesInCurrentAction(&ObsoleteTileInstances);
        }
        ObsoleteTileInstances.clear();
    }
    if (l_bRefused) {
        NewTileDoors.clear();
        NewTileSounds.clear();
        return false;
    }
    if (!NewTileDoors.empty() && GitFile != nullptr) {
        // Each reconcile pass appends to this list, so the same slot can have been queued more
        // than once since the last commit.
        RemoveDuplicateTileDoors(NewTileDoors);
        for (const auto& l_pDoor : NewTileDoors) {
            CTavString l_sName = GetDoorTypeTemplateResRef(l_pDoor->Type);
            // A door type without a usable template name falls back to a standard door, so the
            // slot is still filled. Sounds in the same position are skipped instead.
            if (!terrainretile_cpp::IsPlainResName(l_sName)) {
                l_sName = CTavString("qd_door_normal");
            }
            TQDDoorTemplate l_blueprint;
            l_blueprint.Load(l_sName, kNoResType);
            const Quaternion& q = l_pDoor->Orientation;
            TQDDoorInstance* l_pInstance =
                GitFile->NewDoorInstance(&l_blueprint, q.w, q.x, q.y, q.z, l_pDoor->X, l_pDoor->Y, l_pDoor->Z, true);
            if (l_pInstance != nullptr) {
                // The slot's type replaces the appearance taken from the blueprint. The model has
                // to be rebuilt afterwards, because the instance was created before the change.
                l_pInstance->Appearance = static_cast<uint32_t>(l_pDoor->Type);
                l_pInstance->RecreateModel();
            }
        }
    }
    NewTileDoors.clear();
    if (!NewTileSounds.empty() && GitFile != nullptr) {
        // The table is loaded once for all queued sounds. If it is missing, the null test in the
        // loop skips each sound and the method still returns true.
        std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(CTavString("soundtypes"));
        RemoveDuplicateTileSounds(NewTileSounds);
        for (const auto& l_pSound : NewTileSounds) {
            CTavString l_sName;
            if (l_pTable == nullptr ||
                !l_pTable->GetCTavStringEntry(l_pSound->Type, CTavString("TemplateResRef"), l_sName) ||
                !terrainretile_cpp::IsPlainResName(l_sName)) {
                continue;
            }
            TQDSoundTemplate l_blueprint;
            if (l_blueprint.Load(l_sName, kNoResType) == 0) {
                continue;
            }
            // The values 1, 0, 0, 0 are the quaternion for no turn, with w first.
            TQDSoundInstance* l_pInstance = GitFile->NewSoundInstance(&l_blueprint, 1.0f, 0.0f, 0.0f, 0.0f,
                                                                      l_pSound->X, l_pSound->Y, l_pSound->Z);
            if (l_pInstance != nullptr) {
                l_pInstance->RecreateModel();
            }
        }
    }
    NewTileSounds.clear();
    return true;
}

// Expects the point in the tile's own unturned frame, as the slots are stored. The best distance
// starts at 15, so a slot must be closer than that to be found, and of two equally near slots the
// first wins.
const TTileDoor* TfrmViewerArea::NearestTileDoor(const TTileSetTile* a_pTile, float a_fX, float a_fY, float a_fZ)
{
    if (a_pTile == nullptr) {
        return nullptr;
    }
    const TTileDoor* l_pBest = nullptr;
    float l_fBest = 15.0f;
    for (const auto& l_pSlot : a_pTile->Doors) {
        const float l_fDx = l_pSlot->X - a_fX;
        const float l_fDy = l_pSlot->Y - a_fY;
        const float l_fDz = l_pSlot->Z - a_fZ;
        const float l_fDistance = std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy + l_fDz * l_fDz);
        if (l_fDistance < l_fBest) {
            l_fBest = l_fDistance;
            l_pBest = l_pSlot.get();
        }
    }
    return l_pBest;
}

// Finds the door slot near a point in the area by undoing the placement in CollectTileDoors: first
// the cell, then the offset from the tile's centre, then the turn and the height. The slot
// returned belongs to the tile set's tile, so its coordinates are not area coordinates.
const TTileDoor* TfrmViewerArea::TileDoorAt(float a_fX, float a_fY, float a_fZ) const
{
    if (Area == nullptr || !IsInsideArea(a_fX, a_fY)) {
        return nullptr;
    }
    // The cast cuts towards zero, which equals rounding down here because IsInsideArea has ruled
    // out negative offsets. With MinX = 0 and 3 columns, x = 30 lies on the border but gives
    // column 3, so the cell is checked once more.
    const int32_t l_nColumn = static_cast<int32_t>((a_fX - static_cast<float>(Area->MinX)) / 10.0f);
    const int32_t l_nRow = static_cast<int32_t>((a_fY - static_cast<float>(Area->MinY)) / 10.0f);
    if (!Area->InArea(l_nRow, l_nColumn)) {
        return nullptr;
    }
    const TAreaTile* l_pTile = Area->GetTileAt(l_nRow, l_nColumn);
    if (l_pTile == nullptr || l_pTile->TileSetTile == nullptr) {
        return nullptr;
    }
    const float l_fLocalX = a_fX - (10.0f * static_cast<float>(l_nColumn) + 5.0f);
    const float l_fLocalY = a_fY - (10.0f * static_cast<float>(l_nRow) + 5.0f);
    float l_fX = 0.0f;
    float l_fY = 0.0f;
    // The negated orientation turns the point back. On a tile with orientation 1 in column 2, row
    // 1, the point (25, 20) has the offset (0, 5), which turns back to (5, 0), the slot's stored
    // position.
    terrainretile_cpp::TurnPoint(-l_pTile->Orientation, l_fLocalX, l_fLocalY, l_fX, l_fY);
    return NearestTileDoor(l_pTile->TileSetTile, l_fX, l_fY,
                           a_fZ - static_cast<float>(l_pTile->Height) * Area->HeightStep());
}

TMainClipBoard* TfrmViewerArea::TileClipBoard() const
{
    // Prefers the clipboard of the frame, and otherwise creates one on first use and keeps it, so
    // a copy and a later paste in this view meet the same object. The result is not null, and
    // ownership stays with the frame or with this view.
    if (Frame != nullptr && Frame->ClipBoard() != nullptr) {
        return Frame->ClipBoard();
    }
    if (!m_pOwnClipBoard) {
        m_pOwnClipBoard = std::make_unique<TMainClipBoard>();
    }
    return m_pOwnClipBoard.get();
}
