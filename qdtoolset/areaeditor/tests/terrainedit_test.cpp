// Terrain editing in the area view over the signature tileset, without GL: the grids and lists of
// the retiling core, strokes (terrain, raise and lower, group stamps, crossers), undo, the doors
// and sounds the tiles carry, delete, the tile clipboard and the eraser, and the server's reading
// of a painted area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gamegeometry/qdareatile.h"
#include "gamegeometry/qdstile.h"
#include "gamegeometry/qdtilesetcache.h"
#include "serverarea/qdsarea.h"
#include "qdtoolset/qdttrigger.h"
#include "tavbase/resgff.h"
#include "terrainfixture.h"

namespace terrain_test {

using TerrainRetile = TerrainFixture;
using TerrainPaint = TerrainFixture;
using BrushStamp = TerrainFixture;
using CrosserPaint = TerrainFixture;
using TerrainUndo = TerrainFixture;
using TileDoor = TerrainFixture;

// ---- Grids and lists ----

TEST_F(TerrainRetile, DesiredSignatureReadsTheRingAroundTheCentreAndTheTruncatedMean)
{
    // Three columns make the doubled grid 7 cells wide: corners sit on even rows and even columns,
    // tile centres on odd rows and odd columns, and the edges on the cells between them.
    MakeArea(3, 3);
    TfrmViewerArea& r_view = *m_pView;
    // Every cell of the doubled grid holds its own index, so each field names the cell it read.
    r_view.CornerTerrain.resize(m_pArea->TerrainGrid.size());
    // The grid has 7 * 7 = 49 cells, so each index fits the 16-bit terrain value that stores it.
    for (size_t i = 0; i < r_view.CornerTerrain.size(); ++i) {
        r_view.CornerTerrain[i] = static_cast<int16_t>(i);
    }
    // The signature takes its levels from the view's working heights, so they are filled from the
    // committed ones before the first call.
    r_view.CornerHeight = m_pArea->CornerHeights;
    const int32_t l = L();
    // Rows grow upwards, so Top adds a grid row. Tile (0, 0) has its centre at index 8 and must
    // read 0 for BottomLeft, 9 for Right and 14 for TopLeft.
    for (const auto& [r, c] : std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {2, 1}}) {
        SCOPED_TRACE(testing::Message() << "tile " << r << ", " << c);
        const int32_t s = Centre(r, c);
        const TTilePattern l_pattern = r_view.DesiredSignature(r, c, 0, nullptr);
        EXPECT_EQ(l_pattern.TopLeft, s + l - 1);
        EXPECT_EQ(l_pattern.TopRight, s + l + 1);
        EXPECT_EQ(l_pattern.BottomRight, s - l + 1);
        EXPECT_EQ(l_pattern.BottomLeft, s - l - 1);
        EXPECT_EQ(l_pattern.Top, s + l);
        EXPECT_EQ(l_pattern.Right, s + 1);
        EXPECT_EQ(l_pattern.Bottom, s - l);
        EXPECT_EQ(l_pattern.Left, s - 1);
    }
    // Levels (-1, -1, -1, -2) of tile (1, 1): the mean truncates toward zero to -1.
    const auto l_set = [&](int a_nRow, int a_nColumn, int16_t a_nLevel) {
        r_view.CornerHeight[static_cast<size_t>(a_nRow * m_pArea->CornerGridWidth + a_nColumn)] = a_nLevel;
    };
    // The four corners of tile (1, 1) are set in the order top left, top right, bottom right,
    // bottom left. Their sum is -5, and -5 / 4 truncates to -1, where rounding down would give -2.
    l_set(2, 1, -1);
    l_set(2, 2, -1);
    l_set(1, 2, -1);
    l_set(1, 1, -2);
    int32_t l_nMean = 0;
    // The last argument receives the mean; the calls above pass null because they have no use for
    // it.
    const TTilePattern l_pattern = r_view.DesiredSignature(1, 1, 0, &l_nMean);
    EXPECT_EQ(l_nMean, -1);
    // Heights in the signature are relative to the mean: the top left corner gives -1 - (-1) = 0
    // and the bottom left one -2 - (-1) = -1.
    EXPECT_EQ(l_pattern.TopLeftHeight, 0);
    EXPECT_EQ(l_pattern.BottomLeftHeight, -1);
}

// A corner (r, c) touches the tiles of rows r - 1 and r and columns c - 1 and c. At the border
// some of these do not exist and must be dropped, without wrapping into a neighbouring row.
TEST_F(TerrainRetile, MarkTilesAroundCornerKeepsToTheArea)
{
    MakeArea(3, 3);
    TfrmViewerArea& r_view = *m_pView;
    struct Case {
        int m_nRow;
        int m_nColumn;
        std::vector<std::pair<int, int>> m_tiles;
    };
    // Corners run from 0 to 3 here while tiles run from 0 to 2, so the four outermost corners
    // touch one tile each and the inner corner (1, 2) touches four.
    const Case kCases[] = {
        {0, 0, {{0, 0}}},
        {0, 3, {{0, 2}}},
        {3, 0, {{2, 0}}},
        {3, 3, {{2, 2}}},
        {1, 2, {{0, 1}, {0, 2}, {1, 1}, {1, 2}}},
    };
    for (const Case& r_case : kCases) {
        SCOPED_TRACE(testing::Message() << "corner " << r_case.m_nRow << ", " << r_case.m_nColumn);
        r_view.TileKeys.clear();
        r_view.MarkTilesAroundCorner(Corner(r_case.m_nRow, r_case.m_nColumn));
        std::vector<int32_t> l_expected;
        for (const auto& [r, c] : r_case.m_tiles) {
            l_expected.push_back(Centre(r, c));
        }
        // TileKeys holds tile centre indices in ascending order, so the expected list is sorted
        // before the two are compared.
        std::sort(l_expected.begin(), l_expected.end());
        EXPECT_EQ(r_view.TileKeys, l_expected);
        // Marking again adds nothing.
        r_view.MarkTilesAroundCorner(Corner(r_case.m_nRow, r_case.m_nColumn));
        EXPECT_EQ(r_view.TileKeys, l_expected);
    }
    // The marks of the last case are still in place: corner (1, 2) marked tile (1, 2) but not tile
    // (2, 2).
    EXPECT_TRUE(r_view.IsTileMarked(1, 2));
    EXPECT_FALSE(r_view.IsTileMarked(2, 2));
}

TEST_F(TerrainRetile, SettleFootprintRingOfATwoByThreeGroupInEveryRotation)
{
    // Eight by eight leaves room on all sides of corner (4, 4), so no rotation of the ring is cut
    // by the border.
    MakeArea(8, 8);
    TfrmViewerArea& r_view = *m_pView;
    TTileGroup l_group;
    l_group.Rows = 2;
    l_group.Columns = 3;
    TTileSetTile l_brush;
    l_brush.Group = &l_group;
    // The brush points at a local tile, which in turn points at a local group. The pointer is
    // therefore set back to null at the end of the test, before both go out of scope.
    r_view.Brush = &l_brush;
    r_view.EditMode = TfrmViewerArea::Paint;
    // The ring of depth 1 from corner (4, 4): the border of a corner rectangle
    // (lowest row, highest row, lowest column, highest column).
    struct Case {
        int m_nRotation;
        int m_aRect[4];
    };
    // The clicked corner stays fixed while the 2 by 3 rectangle turns counterclockwise around it:
    // up and right, up and left, down and left, down and right. Odd rotations swap the extents, so
    // rotation 1 spans three rows and two columns.
    const Case kCases[] = {{0, {4, 6, 4, 7}}, {1, {4, 7, 2, 4}}, {2, {2, 4, 1, 4}}, {3, {1, 4, 4, 6}}};
    for (const Case& r_case : kCases) {
        SCOPED_TRACE(testing::Message() << "rotation " << r_case.m_nRotation);
        r_view.BrushRotation = static_cast<uint8_t>(r_case.m_nRotation);
        r_view.SettledCorners.clear();
        r_view.SettleFootprintRing(Corner(4, 4), 1);
        std::vector<int32_t> l_expected;
        for (int r = r_case.m_aRect[0]; r <= r_case.m_aRect[1]; ++r) {
            for (int c = r_case.m_aRect[2]; c <= r_case.m_aRect[3]; ++c) {
                // Only the border of the rectangle counts. For rotation 0 that is 3 * 4 = 12
                // corners less the 2 inner ones, which leaves 10.
                if (r == r_case.m_aRect[0] || r == r_case.m_aRect[1] || c == r_case.m_aRect[2] ||
                    c == r_case.m_aRect[3]) {
                    l_expected.push_back(Corner(r, c));
                }
            }
        }
        std::sort(l_expected.begin(), l_expected.end());
        EXPECT_EQ(r_view.SettledCorners, l_expected);
    }
    // Depth 2 runs one corner further out; corners off the grid are left out.
    r_view.BrushRotation = 0;
    r_view.SettledCorners.clear();
    // From corner (0, 0) the wider ring would start at row -1 and column -1, so this call
    // exercises the clipping on two sides.
    r_view.SettleFootprintRing(Corner(0, 0), 2);
    for (const int32_t l_nCorner : r_view.SettledCorners) {
        EXPECT_GE(l_nCorner, 0);
        // A corner lies on an even grid row, so its index modulo two rows is below one row. With L
        // = 17 a wrapped column -1 on corner row 1 would give 34 - 2 = 32, which fails here.
        EXPECT_LT(l_nCorner % (2 * L()), L());
    }
    // The far end of the ring is the group's 2 rows and 3 columns plus one more corner each way,
    // hence (3, 4). The binary search relies on SettledCorners being ascending.
    EXPECT_TRUE(std::binary_search(r_view.SettledCorners.begin(), r_view.SettledCorners.end(), Corner(3, 4)));
    r_view.Brush = nullptr;
}

// The pending list is ordered by the level in the area itself, not by the view's working heights,
// so the levels are written to the area before any corner is added.
TEST_F(TerrainRetile, PendingCornersGoByDescendingCommittedLevel)
{
    MakeArea(3, 3);
    TfrmViewerArea& r_view = *m_pView;
    const auto l_level = [&](int r, int c, int16_t v) {
        m_pArea->CornerHeights[static_cast<size_t>(r * m_pArea->CornerGridWidth + c)] = v;
    };
    l_level(0, 0, 1);
    l_level(0, 1, 3);
    l_level(0, 2, 1);
    l_level(1, 1, 2);
    r_view.AddPendingCorner(Corner(0, 0));
    r_view.AddPendingCorner(Corner(0, 1));
    r_view.AddPendingCorner(Corner(0, 2));
    r_view.AddPendingCorner(Corner(1, 1));
    // The levels are 3, 2, 1 and 1, so the corners come out in a different order from the one they
    // were added in.
    const std::vector<int32_t> l_expected{Corner(0, 1), Corner(1, 1), Corner(0, 0), Corner(0, 2)};
    EXPECT_EQ(r_view.PendingCorners, l_expected);
    r_view.AddPendingCorner(Corner(0, 0));
    EXPECT_EQ(r_view.PendingCorners, l_expected) << "a corner already present";
    // Settled corners: ascending, found or inserted from the position given.
    size_t l_nAt = r_view.AddSettledCorner(10, 0);
    // The value returned for one corner serves as the starting position for the next larger one.
    l_nAt = r_view.AddSettledCorner(20, l_nAt);
    // The result is the position just past the corner: 15 lands at index 1 between 10 and 20, so
    // the call returns 2. Asking again finds it there and returns the same without a second entry.
    EXPECT_EQ(r_view.AddSettledCorner(15, 0), 2u);
    EXPECT_EQ(r_view.AddSettledCorner(15, 0), 2u);
    EXPECT_EQ(r_view.SettledCorners, (std::vector<int32_t>{10, 15, 20}));
}

// The cells around a corner are addressed by index alone, so at the first or last column a step
// sideways would land in another grid row. The neighbours that must survive are checked beside
// those that must be cleared.
TEST_F(TerrainRetile, ClearingCrossersAtTheFirstColumnLeavesThePreviousRowAlone)
{
    MakeArea(3, 3);
    TfrmViewerArea& r_view = *m_pView;
    r_view.CornerTerrain.assign(m_pArea->TerrainGrid.size(), kRoad);
    // Corner (1, 0) is index 14. Its neighbours inside the grid are 15, 21 and 7, while 13 is the
    // right border edge of tile (0, 2).
    const int32_t g = Corner(1, 0);
    r_view.ClearCrossersAroundCorner(g);
    EXPECT_EQ(r_view.CornerTerrain[static_cast<size_t>(g - 1)], kRoad) << "the last edge of the row below";
    EXPECT_EQ(r_view.CornerTerrain[static_cast<size_t>(g + 1)], -1);
    EXPECT_EQ(r_view.CornerTerrain[static_cast<size_t>(g + L())], -1);
    EXPECT_EQ(r_view.CornerTerrain[static_cast<size_t>(g - L())], -1);
    // Corner (2, 3) is index 34 at the end of its row, so index 35 already belongs to the left
    // border.
    const int32_t l_nLast = Corner(2, 3);
    r_view.ClearCrossersAroundCorner(l_nLast);
    EXPECT_EQ(r_view.CornerTerrain[static_cast<size_t>(l_nLast + 1)], kRoad) << "the first edge of the row above";
    // Three tiles of 10 units reach to 30, and the far border itself still counts as inside.
    EXPECT_TRUE(r_view.IsInsideArea(30.0f, 30.0f));
    EXPECT_FALSE(r_view.IsInsideArea(30.1f, 0.0f));
}

// ---- Strokes ----

TEST_F(TerrainPaint, AcceptedStrokesLeaveEveryTileMatchingAndRefusedOnesChangeNothing)
{
    struct Case {
        const char* m_pName;
        const char* m_pTileSet;
        // Plain function pointers hold the steps of a case. Lambdas convert to them only without
        // captures, so the fixture is handed in as an argument.
        void (*m_pSetUp)(TerrainFixture&);
        bool (*m_pStroke)(TerrainFixture&);
        bool m_bAccepted;
        // The hover marker of a refusal (world x, y).
        float m_fMarkX;
        float m_fMarkY;
    };
    const auto l_none = [](TerrainFixture&) {};
    const Case kCases[] = {
        {"water on a corner", "tsig", l_none,
         [](TerrainFixture& f) {
             return f.PaintCorner(kWater, 2, 2) && f.m_pArea->TerrainGrid[static_cast<size_t>(f.Corner(2, 2))] == kWater;
         },
         true, 0, 0},
        {"two raises pull the neighbours to one level", "tsig", l_none,
         [](TerrainFixture& f) {
             // The second raise would leave corner (2, 2) two levels above its neighbours, so
             // these follow to 1, the diagonal ones included. Corner (0, 0) is two corners away
             // and stays at 0.
             return f.RaiseCorner(2, 2, true) && f.RaiseCorner(2, 2, true) && f.CornerLevel(2, 2) == 2 &&
                    f.CornerLevel(1, 1) == 1 && f.CornerLevel(3, 2) == 1 && f.CornerLevel(0, 0) == 0;
         },
         true, 0, 0},
        {"a lower at level 0 stays at 0", "tsig", l_none,
         [](TerrainFixture& f) { return f.RaiseCorner(0, 0, false) && f.CornerLevel(0, 0) == 0; }, true, 0, 0},
        {"a raise past 32 on a click", "tsig",
         [](TerrainFixture& f) {
             // The heights are written directly into the area, so the tiles must be retiled before
             // the stroke to agree with them again.
             std::fill(f.m_pArea->CornerHeights.begin(), f.m_pArea->CornerHeights.end(), int16_t{32});
             f.RetileAllSilently();
         },
         [](TerrainFixture& f) {
             // The answer is queued before the click, because the message box is put up inside the
             // call to RaiseCorner.
             f.m_prompter.Answer(qdv::forms::Answer::kOk);
             const bool l_bClick = f.RaiseCorner(2, 2, true);
             const bool l_bMessage = f.m_prompter.Texts() == QStringList{QStringLiteral("#67388")} &&
                                     f.m_prompter.Prompts()[0].sCaption == QStringLiteral("#63838");
             return l_bClick && l_bMessage && !f.RaiseCorner(2, 2, true, true) && f.m_prompter.Texts().size() == 1;
         },
         false, 20, 20},
        {"a raise whose propagation reaches a group", "tsig",
         [](TerrainFixture& f) {
             // The group covers tiles (0..1, 0..1), so its far corner is (2, 2).
             ASSERT_TRUE(f.StampGroup(0, 0, 0));
             // The first raise takes corner (3, 3) to 1 and can leave corner (2, 2) at 0. The
             // second would take it to 2 and need (2, 2) at 1, which the group does not allow.
             ASSERT_TRUE(f.RaiseCorner(3, 3, true));
         },
         [](TerrainFixture& f) { return f.RaiseCorner(3, 3, true); }, false, 20, 20},
        {"terrain on a corner of a group", "tsig",
         [](TerrainFixture& f) { ASSERT_TRUE(f.StampGroup(1, 1, 0)); },
         [](TerrainFixture& f) { return f.PaintCorner(kWater, 2, 2); }, false, 20, 20},
    };
    for (const Case& r_case : kCases) {
        SCOPED_TRACE(r_case.m_pName);
        // Each case gets an area of its own and drops it at the end, so neither tiles nor undo
        // steps carry over to the next case.
        MakeArea(5, 5, r_case.m_pTileSet);
        r_case.m_pSetUp(*this);
        // The snapshot is taken after the set-up, so it holds the stamped group or the raised
        // corners that a refused stroke has to leave alone.
        const AreaSnapshot l_before = Snapshot();
        const bool l_bResult = r_case.m_pStroke(*this);
        if (r_case.m_bAccepted) {
            EXPECT_TRUE(l_bResult);
            EXPECT_EQ(m_pView->CursorValid, 1);
            ExpectConsistent();
        } else {
            EXPECT_EQ(m_pView->CursorValid, 0);
            // The marker shows the corner that stopped the stroke, at 10 units per tile. For the
            // raise of corner (3, 3) it stands at (20, 20), the group's corner, and not at (30,
            // 30) where the stroke was made.
            EXPECT_EQ(m_pView->HoverMarker.x, r_case.m_fMarkX);
            EXPECT_EQ(m_pView->HoverMarker.y, r_case.m_fMarkY);
            EXPECT_TRUE(Snapshot() == l_before) << "the refused stroke changed the area";
        }
        // Both outcomes must leave the working lists empty, since they are members of the view and
        // leftovers would still be there for the next stroke.
        EXPECT_TRUE(m_pView->PendingCorners.empty());
        EXPECT_TRUE(m_pView->TileKeys.empty());
        DropArea();
    }
}

TEST_F(BrushStamp, AGroupStampsInEveryRotationAndNeedsRoomInsideTheArea)
{
    struct Case {
        int m_nRow;
        int m_nColumn;
        int m_nRotation;
        bool m_bFits;
    };
    // The group is 2 by 2 and the clicked tile is its fixed cell. Rotation 0 extends up and right,
    // 1 up and left, 2 down and left, 3 down and right. So (3, 0) at rotation 1 fails on column
    // -1, and (0, 3) at rotation 3 on row -1.
    const Case kCases[] = {
        {2, 2, 0, true},  {2, 2, 1, true},  {2, 2, 2, true},  {2, 2, 3, true},
        {4, 3, 0, false}, {3, 4, 0, false}, {3, 3, 0, true},  {0, 1, 2, false},
        {1, 0, 2, false}, {1, 1, 2, true},  {3, 0, 1, false}, {0, 3, 3, false},
    };
    for (const Case& r_case : kCases) {
        SCOPED_TRACE(testing::Message() << "tile " << r_case.m_nRow << ", " << r_case.m_nColumn << " rotation "
                                        << r_case.m_nRotation);
        MakeArea(5, 5);
        const AreaSnapshot l_before = Snapshot();
        // The preview runs first on the same area and must give the same verdict as the stamp that
        // follows, without writing anything.
        EXPECT_EQ(StampGroup(r_case.m_nRow, r_case.m_nColumn, r_case.m_nRotation, true), r_case.m_bFits) << "preview";
        EXPECT_TRUE(Snapshot() == l_before) << "a preview changes nothing";
        EXPECT_EQ(StampGroup(r_case.m_nRow, r_case.m_nColumn, r_case.m_nRotation), r_case.m_bFits);
        if (r_case.m_bFits) {
            ExpectConsistent();
            const TAreaTile* l_pClicked = m_pArea->GetTileAt(r_case.m_nRow, r_case.m_nColumn);
            ASSERT_NE(l_pClicked, nullptr);
            // The placed tiles share one group object that lists all four cells, and each tile
            // takes the rotation of the brush as its orientation.
            ASSERT_NE(l_pClicked->Group, nullptr);
            EXPECT_EQ(l_pClicked->Group->Tiles.size(), 4u);
            EXPECT_EQ(l_pClicked->Orientation, r_case.m_nRotation);
            EXPECT_EQ(Stack().UndoCount(), 1);
            // A second stamp over the placed group is refused before anything is written.
            const AreaSnapshot l_placed = Snapshot();
            EXPECT_FALSE(StampGroup(r_case.m_nRow, r_case.m_nColumn, r_case.m_nRotation));
            EXPECT_TRUE(Snapshot() == l_placed);
        } else {
            EXPECT_EQ(m_pView->CursorValid, 0);
            EXPECT_TRUE(Snapshot() == l_before);
        }
        DropArea();
    }
}

TEST_F(CrosserPaint, ADragTurningACornerIsAcceptedWhileTheButtonIsHeld)
{
    // No tile has a single road edge: a road along the first tile's bottom border is accepted
    // only together with the road along its left border.
    MakeArea(4, 4, "tsigo");
    // The brush is set up by hand and PaintCrosser is called directly, so that the button state
    // and the last painted edge can be controlled step by step.
    TfrmViewerArea& r_view = *m_pView;
    r_view.EditMode = TfrmViewerArea::Paint;
    r_view.PlacementObjectType = 2;
    r_view.TerrainIndex = kRoad;
    const AreaSnapshot l_before = Snapshot();
    r_view.LeftDown = true;
    // The point (5, 0) is the middle of the bottom edge of tile (0, 0), which is grid cell 1. The
    // point (0, 5) used below is the middle of its left edge, grid cell L().
    EXPECT_FALSE(r_view.PaintCrosser(false, 5.0f, 0.0f, 0.0f)) << "a dead end alone";
    EXPECT_EQ(r_view.CursorValid, 0);
    EXPECT_EQ(r_view.HoverMarker.x, 0.0f);
    EXPECT_EQ(r_view.HoverMarker.y, 0.0f);
    EXPECT_TRUE(Snapshot() == l_before);
    // The hover preview of the turn, with the button up, shows it invalid.
    r_view.LeftDown = false;
    EXPECT_FALSE(r_view.PaintCrosser(true, 0.0f, 5.0f, 0.0f));
    EXPECT_EQ(r_view.CursorValid, 0);
    // These two fields describe the edge refused a moment ago as the previous step of the drag.
    // With the button down, PaintCrosser can then lay it together with the new edge.
    r_view.LastPaintIndex = static_cast<int16_t>(1);
    r_view.LastPaintPoint = Vector{5.0f, 0.0f, 0.0f};
    r_view.LeftDown = true;
    EXPECT_TRUE(r_view.PaintCrosser(false, 0.0f, 5.0f, 0.0f));
    EXPECT_EQ(r_view.CursorValid, 1);
    // Both edges are written by the accepted call, the earlier refused one as well, and they make
    // up a single undo step.
    EXPECT_EQ(m_pArea->TerrainGrid[1], kRoad);
    EXPECT_EQ(m_pArea->TerrainGrid[static_cast<size_t>(L())], kRoad);
    EXPECT_EQ(Stack().UndoCount(), 1);
    ExpectConsistent();
    // Painting the corner they meet at with the terrain it has clears them again.
    r_view.LeftDown = false;
    EXPECT_TRUE(PaintCorner(kGrass, 0, 0));
    EXPECT_EQ(m_pArea->TerrainGrid[1], -1);
    EXPECT_EQ(m_pArea->TerrainGrid[static_cast<size_t>(L())], -1);
    ExpectConsistent();
}

// ---- Undo and retiling ----

TEST_F(TerrainUndo, OneUndoBringsAStrokeBackAndRedoReappliesIt)
{
    MakeArea(5, 5);
    PlaceTile("door_a", 2, 2);
    ASSERT_EQ(m_pView->GitFile->Doors.size(), 1u);
    const AreaSnapshot l_before = Snapshot();
    // Corner (2, 2) is the bottom left corner of the door tile, so the stroke has to replace that
    // tile.
    ASSERT_TRUE(PaintCorner(kWater, 2, 2));
    EXPECT_TRUE(m_pView->GitFile->Doors.empty()) << "the water tile has no door slot";
    const AreaSnapshot l_after = Snapshot();
    EXPECT_EQ(l_after.m_nUndo, 1);
    m_pView->UndoClick(nullptr);
    AreaSnapshot l_undone = Snapshot();
    EXPECT_EQ(l_undone.m_nRedo, 1);
    // The undo leaves a redo step that did not exist before the stroke, so that count is levelled
    // before the comparison.
    l_undone.m_nRedo = 0;
    EXPECT_TRUE(l_undone == l_before) << "tiles, grids and the door instance come back";
    m_pView->RedoClick(nullptr);
    // After the redo both counts match the state after the stroke again, so nothing has to be
    // adjusted here.
    EXPECT_TRUE(Snapshot() == l_after);
    ExpectConsistent();
}

// When all four corners rise equally the heights relative to the mean do not change, so the tile
// in place still fits and only its level has to move.
TEST_F(TerrainUndo, ATileWhoseLevelOnlyRisesIsRaisedInPlace)
{
    MakeArea(4, 4);
    TfrmViewerArea& r_view = *m_pView;
    TAreaTile* l_pTile = m_pArea->GetTileAt(1, 1);
    // A retile matches against the view's working grids. They start as copies of the committed
    // ones, so that the marked tile differs in nothing but the levels set below.
    r_view.CornerTerrain = m_pArea->TerrainGrid;
    r_view.CornerHeight = m_pArea->CornerHeights;
    for (const auto& [r, c] : std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}) {
        r_view.CornerHeight[static_cast<size_t>(r * m_pArea->CornerGridWidth + c)] = 2;
    }
    r_view.MarkForRetile(Centre(1, 1));
    r_view.RetilePendingTiles(true, false);
    EXPECT_EQ(m_pArea->GetTileAt(1, 1), l_pTile) << "not replaced";
    EXPECT_EQ(l_pTile->Height, 2);
    EXPECT_EQ(Stack().UndoCount(), 2) << "each step opens an action";
    m_pView->Undo();
    m_pView->Undo();
    EXPECT_EQ(l_pTile->Height, 0);
}

// A stroke that changes no terrain still matches the touched tiles again, which is how a user gets
// another variant of the same pattern.
TEST_F(TerrainUndo, PaintingTheSameTerrainStillDrawsAVariant)
{
    MakeArea(4, 4);
    const std::string l_sPlain = m_pArea->GetTileAt(1, 1)->GetModelName();
    // The flat Grass candidates: the generated tile in its four turns, then the door and sound
    // variants.
    m_pArea->TileSet->FindCandidates(m_pArea->TileSet->Tiles[0]->Offered);
    // The random source of the fixture returns a fixed value. Setting it to the position of
    // sound_a makes the draw land on that variant.
    m_rand.m_nValue = static_cast<int>(std::find(m_pArea->TileSet->CandidateTiles.begin(),
                                                 m_pArea->TileSet->CandidateTiles.end(), TileByModel("sound_a")) -
                                       m_pArea->TileSet->CandidateTiles.begin());
    // Corner (2, 2) is the top right corner of tile (1, 1), so that tile is among those drawn
    // again.
    ASSERT_TRUE(PaintCorner(kGrass, 2, 2));
    EXPECT_NE(std::string(m_pArea->GetTileAt(1, 1)->GetModelName()), l_sPlain);
    ExpectConsistent();
}

// ---- Tile doors and sounds ----

TEST_F(TileDoor, ReplacingATileKeepsOrRenewsTheDoorsOnItsSlots)
{
    struct Case {
        const char* m_pVariant;
        // Doors after the retile, whether the first door is the one placed before, and else the
        // blueprint and appearance of the new one.
        size_t m_nDoors;
        bool m_bKept;
        const char* m_pBlueprint;
        uint32_t m_nAppearance;
    };
    // A kept door is compared by address alone, so its blueprint and appearance are left blank.
    // The same holds for the variants that end up with no door.
    const Case kCases[] = {{"door_b", 1, true, "", 0},
                           {"door_c", 1, false, "qd_door_one", 1},
                           {"door_0", 0, false, "", 0},
                           {"door_neg", 0, false, "", 0},
                           {"door_2", 1, false, "qd_door_one", 1},
                           {"door_bad", 1, false, "qd_door_normal", 2}};
    for (const Case& r_case : kCases) {
        SCOPED_TRACE(r_case.m_pVariant);
        MakeArea(4, 4);
        PlaceTile("door_a", 1, 1);
        ASSERT_EQ(m_pView->GitFile->Doors.size(), 1u);
        const TQDBase* l_pBefore = m_pView->GitFile->Doors[0].get();
        // The reference is taken before the search fills the list; it refers to the member itself
        // and so sees the new candidates.
        const auto& r_candidates = m_pArea->TileSet->CandidateTiles;
        m_pArea->TileSet->FindCandidates(m_pArea->TileSet->Tiles[0]->Offered);
        const auto l_it = std::find(r_candidates.begin(), r_candidates.end(), TileByModel(r_case.m_pVariant));
        // Without a match the position would equal the size of the list and point at no candidate,
        // so the test stops here.
        ASSERT_NE(l_it, r_candidates.end());
        m_rand.m_nValue = static_cast<int>(l_it - r_candidates.begin());
        TfrmViewerArea& r_view = *m_pView;
        // The stroke is taken apart into its steps: copy the committed grids, mark one tile,
        // retile it, and settle the objects.
        r_view.CornerTerrain = m_pArea->TerrainGrid;
        r_view.CornerHeight = m_pArea->CornerHeights;
        r_view.MarkForRetile(Centre(1, 1));
        r_view.RetilePendingTiles(true, false);
        r_view.TileKeys.clear();
        // The doors are settled in a step of their own after the retile, so they are checked only
        // once this call has run.
        EXPECT_TRUE(r_view.CommitTileObjects());
        EXPECT_EQ(std::string(m_pArea->GetTileAt(1, 1)->GetModelName()), r_case.m_pVariant);
        ASSERT_EQ(m_pView->GitFile->Doors.size(), r_case.m_nDoors);
        if (r_case.m_nDoors > 0) {
            const TQDDoorInstance* l_pDoor = m_pView->GitFile->Doors[0].get();
            // Comparing addresses tells a door that was kept from a new one that happens to look
            // the same.
            EXPECT_EQ(l_pDoor == l_pBefore, r_case.m_bKept);
            if (!r_case.m_bKept) {
                EXPECT_STREQ(l_pDoor->TemplateResRef.GetResRef(), r_case.m_pBlueprint);
                EXPECT_EQ(l_pDoor->Appearance, r_case.m_nAppearance);
            }
        }
        DropArea();
    }
}

TEST_F(TileDoor, EditedDoorsAreAskedForAndNoTakesTheStrokeBack)
{
    MakeArea(4, 4);
    PlaceTile("door_a", 1, 1);
    // Changing the tag makes the door differ from what its tile would create, and losing such a
    // door is what the user is asked about.
    m_pView->GitFile->Doors[0]->Tag = CTavString("edited");
    const AreaSnapshot l_before = Snapshot();
    m_prompter.Answer(qdv::forms::Answer::kNo);
    // The return value alone does not decide here: what must not happen is a stroke that reports
    // success with water on the corner.
    EXPECT_FALSE(PaintCorner(kWater, 1, 1) && m_pView->Area->TerrainGrid[static_cast<size_t>(Corner(1, 1))] == kWater);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, QStringLiteral("#67339"));
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, QStringLiteral("#63391"));
    EXPECT_EQ(m_prompter.Prompts()[0].defaultAnswer, qdv::forms::Answer::kNo);
    AreaSnapshot l_after = Snapshot();
    // Taking the stroke back may leave a redo step, which is no difference in the area itself.
    l_after.m_nRedo = 0;
    EXPECT_TRUE(l_after == l_before) << "the door and the tiles are back";
    EXPECT_TRUE(m_pView->NewTileDoors.empty());
    // Without the confirmation nothing is asked.
    m_pView->ConfirmTileObjectRemoval = false;
    EXPECT_TRUE(PaintCorner(kWater, 1, 1));
    EXPECT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_TRUE(m_pView->GitFile->Doors.empty());
}

TEST_F(TileDoor, EditedSoundsAndEditedDoorsWithSoundsHaveTheirOwnQuestions)
{
    struct Case {
        bool m_bDoor;
        const char* m_pQuestion;
    };
    // Corner (2, 2) is shared by the sound tile at (1, 2) and the door tile at (1, 1).
    const Case kCases[] = {{false, "#67341"}, {true, "#67337"}};
    for (const Case& r_case : kCases) {
        SCOPED_TRACE(r_case.m_pQuestion);
        MakeArea(4, 4);
        PlaceTile("sound_a", 1, 2);
        ASSERT_EQ(m_pView->GitFile->Sounds.size(), 1u);
        m_pView->GitFile->Sounds[0]->Tag = CTavString("edited");
        if (r_case.m_bDoor) {
            PlaceTile("door_a", 1, 1);
            ASSERT_EQ(m_pView->GitFile->Doors.size(), 1u);
            m_pView->GitFile->Doors[0]->Tag = CTavString("edited");
        }
        const AreaSnapshot l_before = Snapshot();
        m_prompter.Answer(qdv::forms::Answer::kNo);
        EXPECT_FALSE(PaintCorner(kWater, 2, 2) && m_pArea->TerrainGrid[static_cast<size_t>(Corner(2, 2))] == kWater);
        // One stroke puts up one question, even where an edited door and an edited sound are both
        // affected.
        ASSERT_EQ(m_prompter.Prompts().size(), 1u);
        EXPECT_EQ(m_prompter.Prompts()[0].sText, QString::fromLatin1(r_case.m_pQuestion));
        AreaSnapshot l_after = Snapshot();
        l_after.m_nRedo = 0;
        EXPECT_TRUE(l_after == l_before);
        EXPECT_EQ(m_pView->GitFile->Sounds.size(), 1u) << "the sound is back";
        DropArea();
    }
}

TEST_F(TileDoor, ARaisedTileKeepsItsDoorAtTheNewHeight)
{
    MakeArea(4, 4);
    PlaceTile("door_a", 1, 1);
    TQDDoorInstance* l_pDoor = m_pView->GitFile->Doors[0].get();
    const float l_fZ = l_pDoor->m_vPosition.z;
    TfrmViewerArea& r_view = *m_pView;
    r_view.CornerTerrain = m_pArea->TerrainGrid;
    r_view.CornerHeight = m_pArea->CornerHeights;
    // All four corners go up by one level, so the tile is raised in place and its door has to move
    // with it.
    for (const auto& [r, c] : std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}) {
        r_view.CornerHeight[static_cast<size_t>(r * m_pArea->CornerGridWidth + c)] = 1;
    }
    r_view.MarkForRetile(Centre(1, 1));
    r_view.RetilePendingTiles(true, false);
    EXPECT_TRUE(r_view.CommitTileObjects());
    ASSERT_EQ(r_view.GitFile->Doors.size(), 1u);
    EXPECT_EQ(r_view.GitFile->Doors[0].get(), l_pDoor);
    // One level of the tile is one height step for the door; the instance is the same and just its
    // z changes.
    EXPECT_FLOAT_EQ(l_pDoor->m_vPosition.z, l_fZ + m_pArea->HeightStep());
    r_view.Undo();
    EXPECT_FLOAT_EQ(l_pDoor->m_vPosition.z, l_fZ);
}

TEST_F(TileDoor, SlotsInWorldTermsAndTheNearestSlot)
{
    MakeArea(4, 4);
    TTileSetTile* l_pTile = TileByModel("door_a");
    ASSERT_NE(l_pTile, nullptr);
    // This tile is built on the stack and not placed in the area, so its position comes from the
    // arguments of the call below alone.
    TAreaTile l_placed(nullptr);
    l_placed.TileSetTile = l_pTile;
    l_placed.Orientation = 1;
    l_placed.Height = 2;
    TfrmViewerArea::TTileDoorList l_doors;
    // The second argument is the row and the last one the column: row 1 and column 2 put the
    // centre at (25, 15).
    m_pView->CollectTileDoors(&l_placed, 1, l_doors, 2);
    ASSERT_EQ(l_doors.size(), 1u);
    // (2, 0) turned a quarter turn about the tile centre (25, 15), raised by two levels; slot
    // orientations are degrees.
    EXPECT_NEAR(l_doors[0]->X, 25.0f, 1e-4f);
    EXPECT_NEAR(l_doors[0]->Y, 17.0f, 1e-4f);
    EXPECT_NEAR(l_doors[0]->Z, 2.0f * m_pArea->HeightStep(), 1e-4f);
    // The slot lies at (2, 0), so this point is 14.9 units away and the next one exactly 15. The
    // reach of 15 is exclusive.
    EXPECT_EQ(m_pView->NearestTileDoor(l_pTile, 2.0f, 14.9f, 0.0f), l_pTile->Doors[0].get());
    EXPECT_EQ(m_pView->NearestTileDoor(l_pTile, 2.0f, 15.0f, 0.0f), nullptr) << "exactly 15.0 away";
    EXPECT_EQ(m_pView->NearestTileDoor(l_pTile, 17.0f, 0.0f, 0.0f), nullptr);
    PlaceTile("door_a", 1, 2);
    // The tile placed here is not turned, so its slot stands two units east of the centre (25,
    // 15), at (27, 15).
    EXPECT_EQ(m_pView->TileDoorAt(27.0f, 15.0f, 0.0f), m_pArea->GetTileAt(1, 2)->TileSetTile->Doors[0].get());
    // A sound emitter yields a sound instance from its type's blueprint.
    PlaceTile("sound_a", 2, 2);
    ASSERT_EQ(m_pView->GitFile->Sounds.size(), 1u);
    EXPECT_STREQ(m_pView->GitFile->Sounds[0]->TemplateResRef.GetResRef(), "qd_snd_one");
}

}  // namespace terrain_test

// ---- Delete, clipboard and eraser ----

namespace terrain_test {

using AreaUndoDelete = TerrainFixture;
using TileClipboard = TerrainFixture;
using TileEraser = TerrainFixture;

// A road along tile row 2, through every vertical edge of the row (the border ones too).
void LayRoadAlongRow(TerrainFixture& r_fixture, int a_nRow)
{
    TArea& r_area = *r_fixture.m_pArea;
    // A row of Width tiles has Width + 1 vertical edges, hence the inclusive bound.
    for (int c = 0; c <= r_area.Width; ++c) {
        // The edges of a tile row lie on the odd grid row 2 * row + 1 at even columns. For row 2
        // of a five tile wide area, with L = 11, these are the cells 55, 57 and so on up to 65.
        r_area.TerrainGrid[static_cast<size_t>((2 * a_nRow + 1) * r_fixture.L() + 2 * c)] = kRoad;
    }
    // The tiles are matched to the new edges without an undo step, so the tests can count the
    // steps of the edit they are about.
    r_fixture.RetileAllSilently();
}

TEST_F(AreaUndoDelete, DeletingNeighboursClearsTheirSharedEdgeOnceAndRematchesAroundBoth)
{
    MakeArea(5, 5);
    LayRoadAlongRow(*this, 2);
    ExpectConsistent();
    const AreaSnapshot l_before = Snapshot();
    TfrmViewerArea& r_view = *m_pView;
    r_view.EditMode = TfrmViewerArea::SelectTiles;
    r_view.MultiTile = true;
    // The two tiles are side by side, so the edge between them, grid column 4, belongs to both.
    r_view.SelectedTiles = {m_pArea->GetTileAt(2, 1), m_pArea->GetTileAt(2, 2)};
    EXPECT_TRUE(r_view.DeleteSelection(true, true, true));
    EXPECT_EQ(Stack().UndoCount(), 1);
    // Edges 1 and 3 are the outer sides of the pair and edge 2 is the shared one. The neighbours
    // beyond must now match a road that ends.
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(m_pArea->TerrainGrid[static_cast<size_t>(5 * L() + 2 * c)], -1) << "edge " << c;
    }
    EXPECT_EQ(m_pArea->TerrainGrid[static_cast<size_t>(5 * L())], kRoad) << "the road goes on beyond";
    EXPECT_EQ(m_pArea->TerrainGrid[static_cast<size_t>(5 * L() + 8)], kRoad);
    ExpectConsistent();
    r_view.UndoClick(nullptr);
    AreaSnapshot l_undone = Snapshot();
    l_undone.m_nRedo = 0;
    EXPECT_TRUE(l_undone == l_before) << "one undo restores the delete";
}

TEST_F(AreaUndoDelete, APolygonLeftUnfinishedGoesAsOneUndoableStep)
{
    struct Case {
        const char* m_pName;
        uint8_t m_nMode;
        bool m_bToolReset;
    };
    const Case kCases[] = {{"leaving the placing mode", TfrmViewerArea::PlaceObject, false},
                           {"leaving the paste mode", TfrmViewerArea::PasteObjects, false},
                           {"the main window resetting the tool", TfrmViewerArea::PlaceObject, true}};
    for (const Case& r_case : kCases) {
        SCOPED_TRACE(r_case.m_pName);
        MakeArea(4, 4);
        TfrmViewerArea& r_view = *m_pView;
        auto* l_pTrigger = new TQDTriggerInstance();
        l_pTrigger->SetPosition(15.0f, 15.0f, 0.0f);
        r_view.GitFile->InsertTriggerInstance(l_pTrigger, true);
        ASSERT_EQ(r_view.GitFile->Triggers.size(), 1u);
        // The count is taken after the insertion, so whatever that recorded does not enter the
        // comparison.
        const int l_nUndo = Stack().UndoCount();
        r_view.EditMode = r_case.m_nMode;
        r_view.PlacementObjectType = 7;
        // Together with the selection these fields put the view in the state of a polygon whose
        // outline is still being drawn.
        r_view.PolygonInProgress = true;
        r_view.EditedPolygon = l_pTrigger;
        r_view.Selection = {l_pTrigger};
        if (r_case.m_bToolReset) {
            r_view.ResetObjectTool();
        } else {
            r_view.SetEditMode(TfrmViewerArea::SelectObjects);
        }
        EXPECT_FALSE(r_view.PolygonInProgress);
        // The pointer must be let go along with the deletion, or the view would go on editing a
        // trigger that has left the area.
        EXPECT_EQ(r_view.EditedPolygon, nullptr);
        EXPECT_TRUE(r_view.GitFile->Triggers.empty());
        EXPECT_EQ(Stack().UndoCount(), l_nUndo + 1);
        r_view.Undo();
        ASSERT_EQ(r_view.GitFile->Triggers.size(), 1u);
        // The address is the same as before, so the undo step holds on to the deleted instance
        // itself and not to a copy.
        EXPECT_EQ(r_view.GitFile->Triggers[0].get(), l_pTrigger) << "the same polygon comes back";
        r_view.Redo();
        EXPECT_TRUE(r_view.GitFile->Triggers.empty());
        DropArea();
    }
}

TEST_F(AreaUndoDelete, ATileBesideAGroupAcrossARoadIsKept)
{
    MakeArea(5, 5);
    ASSERT_TRUE(StampGroup(0, 0, 0));
    // A road through the edge between group tile (1, 1) and tile (1, 2).
    m_pArea->TerrainGrid[static_cast<size_t>(3 * L() + 4)] = kRoad;
    // The road was written into the grid without a retile, so the snapshot comes after it and
    // includes that edge.
    const AreaSnapshot l_before = Snapshot();
    TfrmViewerArea& r_view = *m_pView;
    r_view.EditMode = TfrmViewerArea::SelectTiles;
    r_view.SelectedTiles = {m_pArea->GetTileAt(1, 2)};
    // The edge to be cleared is also a side of the group's tile (1, 1), and so the delete leaves
    // the tile and the grid as they are.
    r_view.DeleteSelection(true, true, true);
    EXPECT_TRUE(Snapshot() == l_before);
    // The grid switch: any value but 1 becomes 1.
    g_pQDTOptions->DisplayGrid = 2;
    r_view.GridToggle(nullptr);
    EXPECT_EQ(g_pQDTOptions->DisplayGrid, 1);
    r_view.GridToggle(nullptr);
    EXPECT_EQ(g_pQDTOptions->DisplayGrid, 0);
}

TEST_F(TileClipboard, SelectionTakesWholeGroups)
{
    MakeArea(6, 6);
    ASSERT_TRUE(StampGroup(2, 2, 0));
    TfrmViewerArea& r_view = *m_pView;
    // The point (36, 34) is in tile (3, 3), the far cell of the group stamped on rows and columns
    // 2 and 3.
    r_view.CursorPoint = Vector{36.0f, 34.0f, 0.0f};
    r_view.SelectTileAt(false);
    ASSERT_EQ(r_view.SelectedTiles.size(), 4u);
    EXPECT_EQ(r_view.SelectedTiles[0], m_pArea->GetTileAt(3, 3)) << "the clicked tile first";
    // A band of 3 units or less selects nothing; one touching a group tile takes the group.
    r_view.DragStartPoint = Vector{12.0f, 12.0f, 0.0f};
    // The band is 3 units wide and 2 high, just at the limit. It also has to drop the earlier
    // selection of the group.
    r_view.CursorPoint = Vector{15.0f, 14.0f, 0.0f};
    r_view.BandSelectTiles();
    EXPECT_TRUE(r_view.SelectedTiles.empty());
    // The band from (12, 12) to (22, 21) covers tiles (1..2, 1..2). Adding the group would give 7
    // tiles, but the selection grows to the full rectangle around both, which has 9.
    r_view.CursorPoint = Vector{22.0f, 21.0f, 0.0f};
    r_view.BandSelectTiles();
    // The set and the list are both expected to hold 9, which shows that no tile is selected
    // twice.
    std::set<const TAreaTile*> l_selected(r_view.SelectedTiles.begin(), r_view.SelectedTiles.end());
    EXPECT_EQ(l_selected.size(), 9u) << "columns and rows 1-3";
    EXPECT_EQ(r_view.SelectedTiles.size(), 9u);
    for (int r = 2; r <= 3; ++r) {
        for (int c = 2; c <= 3; ++c) {
            EXPECT_EQ(l_selected.count(m_pArea->GetTileAt(r, c)), 1u);
        }
    }
}

TEST_F(TileClipboard, CopyAndTheFourTurnsOfAPasteBlock)
{
    MakeArea(5, 5);
    PlaceTile("door_a", 1, 1);
    TfrmViewerArea& r_view = *m_pView;
    TMainClipBoard& r_clip = *r_view.TileClipBoard();
    r_view.SelectedTiles = {m_pArea->GetTileAt(1, 1)};
    r_view.CopyTilesToClipboard(&r_clip, nullptr);
    EXPECT_EQ(r_clip.BlockWidth, 1);
    EXPECT_EQ(r_clip.BlockHeight, 1);
    EXPECT_EQ(r_clip.ContentKind, 1);
    ASSERT_EQ(r_clip.Doors.size(), 1u);
    EXPECT_FLOAT_EQ(r_clip.Doors[0]->OffsetX, 2.0f) << "from the tile's centre";
    EXPECT_FLOAT_EQ(r_clip.Doors[0]->OffsetY, 0.0f);
    // A 2 x 2 block: its offsets come back after four turns, and so does the rotation.
    r_view.SelectedTiles = {m_pArea->GetTileAt(2, 2), m_pArea->GetTileAt(2, 3), m_pArea->GetTileAt(3, 2),
                            m_pArea->GetTileAt(3, 3)};
    r_view.CopyTilesToClipboard(&r_clip, nullptr);
    // A rotation other than 0 is set before the list is filled, to show that the turns count on
    // from it: 2, 3, 0, 1 and back to 2.
    r_clip.Rotation = 2;
    r_view.FillPasteList(&r_clip);
    EXPECT_EQ(r_view.EditMode, TfrmViewerArea::PasteTiles);
    std::vector<std::pair<float, float>> l_offsets;
    for (const auto& r_entry : r_view.PasteList) {
        l_offsets.emplace_back(r_entry.X, r_entry.Y);
    }
    EXPECT_EQ(r_clip.Rotation, 2);
    for (int i = 0; i < 4; ++i) {
        r_view.RotatePasteList();
    }
    EXPECT_EQ(r_clip.Rotation, 2);
    ASSERT_EQ(r_view.PasteList.size(), l_offsets.size());
    // The offsets go through four quarter turns in floating point, so they are compared with a
    // small tolerance.
    for (size_t i = 0; i < l_offsets.size(); ++i) {
        EXPECT_NEAR(r_view.PasteList[i].X, l_offsets[i].first, 1e-4f);
        EXPECT_NEAR(r_view.PasteList[i].Y, l_offsets[i].second, 1e-4f);
    }
    // Escape while pasting frees the block and goes back to selecting tiles.
    r_view.ViewKeyDown(nullptr, 27, Qt::NoModifier);
    EXPECT_TRUE(r_view.PasteList.empty());
    EXPECT_EQ(r_view.EditMode, TfrmViewerArea::SelectTiles);
}

TEST_F(TileClipboard, TheMainWindowsEditItemsReachTheTiles)
{
    TfrmFrame l_frame;
    l_frame.CreateForm();
    MakeArea(4, 4);
    TfrmViewerArea& r_view = *m_pView;
    r_view.BindToFrame(&l_frame);
    // The main window enables its edit items once a module is open.
    for (const char* l_pName : {"actCopy", "actPaste", "miUndo", "miRedo"}) {
        // A disabled action does not fire when it is triggered, so the four items are enabled by
        // hand.
        l_frame.Action(l_pName)->setEnabled(true);
    }
    r_view.EditMode = TfrmViewerArea::SelectTiles;
    r_view.SelectedTiles = {m_pArea->GetTileAt(1, 1)};
    l_frame.Action("actCopy")->trigger();
    EXPECT_EQ(r_view.TileClipBoard()->Tiles.size(), 1u);
    l_frame.Action("actPaste")->trigger();
    EXPECT_EQ(r_view.EditMode, TfrmViewerArea::PasteTiles);
    EXPECT_EQ(r_view.PasteList.size(), 1u);
    r_view.ClearPasteList();
    r_view.EditMode = TfrmViewerArea::SelectTiles;
    ASSERT_TRUE(PaintCorner(kWater, 2, 2));
    r_view.EditMode = TfrmViewerArea::SelectTiles;
    l_frame.Action("miUndo")->trigger();
    EXPECT_EQ(m_pArea->TerrainGrid[static_cast<size_t>(Corner(2, 2))], kGrass);
    l_frame.Action("miRedo")->setEnabled(true);
    l_frame.Action("miRedo")->trigger();
    EXPECT_EQ(m_pArea->TerrainGrid[static_cast<size_t>(Corner(2, 2))], kWater);
    // The frame is a local of this test and goes away before the fixture's view does, so the view
    // is taken down and its pointer to the frame cleared first.
    r_view.FormDestroy();
    r_view.Frame = nullptr;
}

TEST_F(TileClipboard, PastesThatDoNotFitOrFailPlaceNothing)
{
    MakeArea(5, 5);
    TfrmViewerArea& r_view = *m_pView;
    // Corner (4, 4) is the bottom left corner of tile (4, 4), which makes that tile recognisable
    // after the paste.
    ASSERT_TRUE(PaintCorner(kWater, 4, 4));
    ASSERT_TRUE(StampGroup(0, 0, 0));
    TMainClipBoard& r_clip = *r_view.TileClipBoard();
    // Tile (4, 4), water on its bottom-left corner, pasted where that corner would touch the group.
    r_view.SelectedTiles = {m_pArea->GetTileAt(4, 4)};
    r_view.CopyTilesToClipboard(&r_clip, nullptr);
    struct Case {
        float m_fX;
        float m_fY;
        const char* m_pMessage;
    };
    // The area is 50 units wide, so x = 55 is outside. The point (15, 15) is on group tile (1, 1),
    // and (25, 25) is on tile (2, 2), whose bottom left corner is the far corner of the group.
    const Case kCases[] = {{55.0f, 15.0f, "#58255"}, {15.0f, 15.0f, "#58255"}, {25.0f, 25.0f, "#58257"}};
    for (const Case& r_case : kCases) {
        SCOPED_TRACE(r_case.m_pMessage);
        r_view.FillPasteList(&r_clip);
        const AreaSnapshot l_before = Snapshot();
        m_prompter.Clear();
        m_prompter.Answer(qdv::forms::Answer::kOk);
        r_view.CursorPoint = Vector{r_case.m_fX, r_case.m_fY, 0.0f};
        EXPECT_FALSE(r_view.PlacePastedTiles());
        EXPECT_EQ(m_prompter.Texts(), QStringList{QString::fromLatin1(r_case.m_pMessage)});
        EXPECT_TRUE(Snapshot() == l_before);
    }
    // Where it fits, the block is placed as one action.
    r_view.FillPasteList(&r_clip);
    // The cursor is on tile (3, 2), so the block's water arrives at that tile's bottom left
    // corner, (3, 2).
    r_view.CursorPoint = Vector{25.0f, 35.0f, 0.0f};
    const int l_nUndo = Stack().UndoCount();
    EXPECT_TRUE(r_view.PlacePastedTiles());
    EXPECT_TRUE(r_view.PasteList.empty());
    EXPECT_GT(Stack().UndoCount(), l_nUndo);
    EXPECT_EQ(m_pArea->TerrainGrid[static_cast<size_t>(Corner(3, 2))], kWater);
    ExpectConsistent();
}

TEST_F(TileClipboard, ABlockWithAHolePastesOnlyItsOwnTiles)
{
    // Three tiles of a 2 x 2 block, the door tile among them; the fourth cell is a hole.
    MakeArea(6, 6);
    PlaceTile("door_a", 1, 1);
    // Corner (1, 3) is the bottom right corner of tile (1, 2) and does not touch tile (1, 1), so
    // the door tile stays as placed and the two copied tiles differ.
    ASSERT_TRUE(PaintCorner(kWater, 1, 3));
    TfrmViewerArea& r_view = *m_pView;
    TMainClipBoard& r_clip = *r_view.TileClipBoard();
    r_view.SelectedTiles = {m_pArea->GetTileAt(1, 1), m_pArea->GetTileAt(1, 2), m_pArea->GetTileAt(2, 2)};
    // Definition and orientation are noted before the copy, as these two values are what the
    // pasted cells must repeat.
    std::vector<std::pair<const TTileSetTile*, int>> l_copied;
    for (const TAreaTile* l_pTile : r_view.SelectedTiles) {
        l_copied.emplace_back(l_pTile->TileSetTile, l_pTile->Orientation);
    }
    r_view.CopyTilesToClipboard(&r_clip, nullptr);
    // The block is measured by its bounding rectangle, so three tiles still give 2 by 2 with tile
    // (2, 1) as the hole.
    ASSERT_EQ(r_clip.BlockWidth, 2);
    ASSERT_EQ(r_clip.BlockHeight, 2);
    ASSERT_EQ(r_clip.Tiles.size(), 3u);
    ASSERT_EQ(r_clip.Doors.size(), 1u);
    // The cursor below moves the block by two rows and two columns, so the hole at (2, 1) falls on
    // (4, 3).
    const TTileSetTile* l_pHoleBefore = m_pArea->GetTileAt(4, 3)->TileSetTile;
    r_view.FillPasteList(&r_clip);
    // The block's first tile lands on the cell under the cursor.
    r_view.CursorPoint = Vector{35.0f, 35.0f, 0.0f};
    const int l_nUndo = Stack().UndoCount();
    ASSERT_TRUE(r_view.PlacePastedTiles());
    EXPECT_EQ(Stack().UndoCount(), l_nUndo + 1);
    const std::pair<int, int> kCells[] = {{3, 3}, {3, 4}, {4, 4}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "cell " << kCells[i].first << ", " << kCells[i].second);
        const TAreaTile* l_pTile = m_pArea->GetTileAt(kCells[i].first, kCells[i].second);
        EXPECT_EQ(l_pTile->TileSetTile, l_copied[i].first);
        EXPECT_EQ(l_pTile->Orientation, l_copied[i].second);
    }
    EXPECT_EQ(m_pArea->GetTileAt(4, 3)->TileSetTile, l_pHoleBefore) << "the hole keeps the tile there";
    ASSERT_EQ(r_view.GitFile->Doors.size(), 2u) << "the pasted door tile brought its door";
    ExpectConsistent();
}

TEST_F(TileClipboard, CuttingABlockInAPitLevelsItToItsFarCorners)
{
    MakeArea(5, 5);
    // Tiles (1..2, 1..2): every corner of the block at 1 but the middle one at 0.
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            // The middle corner is shared by all four tiles of the block, so each of them slopes
            // down to it.
            m_pArea->CornerHeights[static_cast<size_t>(r * m_pArea->CornerGridWidth + c)] = (r == 2 && c == 2) ? 0 : 1;
        }
    }
    RetileAllSilently();
    ExpectConsistent();
    TfrmViewerArea& r_view = *m_pView;
    int32_t l_nBase = 0;
    int32_t l_nLowest = 0;
    r_view.CornerHeight = m_pArea->CornerHeights;
    EXPECT_TRUE(r_view.FindRegionBaseHeight(1, 1, 2, 2, l_nBase, l_nLowest));
    // The base is the level of the block's far corners, 1, and the lowest level inside it is
    // reported separately as 0.
    EXPECT_EQ(l_nBase, 1);
    EXPECT_EQ(l_nLowest, 0);
    r_view.SelectedTiles = {m_pArea->GetTileAt(1, 1), m_pArea->GetTileAt(1, 2), m_pArea->GetTileAt(2, 1),
                            m_pArea->GetTileAt(2, 2)};
    r_view.CutTiles(r_view.TileClipBoard());
    // The cut lifts the middle corner from 0 to the base level, so no pit is left where the block
    // was.
    EXPECT_EQ(CornerLevel(2, 2), 1);
    EXPECT_TRUE(r_view.ConfirmTileObjectRemoval) << "restored after the cut";
    EXPECT_EQ(r_view.TileClipBoard()->Tiles.size(), 4u);
    ExpectConsistent();
}

TEST_F(TileClipboard, ACutsLevelledTilesBringTheirDoorsInTheCutsOwnStep)
{
    MakeArea(5, 5);
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 3; ++c) {
            m_pArea->CornerHeights[static_cast<size_t>(r * m_pArea->CornerGridWidth + c)] = (r == 2 && c == 2) ? 0 : 1;
        }
    }
    RetileAllSilently();
    TfrmViewerArea& r_view = *m_pView;
    r_view.SelectedTiles = {m_pArea->GetTileAt(1, 1), m_pArea->GetTileAt(1, 2), m_pArea->GetTileAt(2, 1),
                            m_pArea->GetTileAt(2, 2)};
    // Every tile the levelling matches again draws the door variant.
    m_pArea->TileSet->FindCandidates(m_pArea->TileSet->Tiles[0]->Offered);
    const auto& r_candidates = m_pArea->TileSet->CandidateTiles;
    // The fixed draw is the position of the door variant, so flat tiles matched during the cut
    // come with a door slot.
    m_rand.m_nValue =
        static_cast<int>(std::find(r_candidates.begin(), r_candidates.end(), TileByModel("door_a")) - r_candidates.begin());
    const int l_nUndo = Stack().UndoCount();
    r_view.CutTiles(r_view.TileClipBoard());
    // The draw is put back to the first candidate so that nothing after the cut is steered by it.
    m_rand.m_nValue = 0;
    EXPECT_TRUE(r_view.ObsoleteTileInstances.empty() && r_view.NewTileDoors.empty() && r_view.NewTileSounds.empty())
        << "nothing waits for the next stroke";
    // The expected number of doors is counted from the tiles in the area, since it depends on how
    // many of them the levelling matched again.
    size_t l_nDoorTiles = 0;
    for (const TAreaTile* l_pTile : m_pArea->Tiles) {
        l_nDoorTiles += l_pTile != nullptr && std::string(l_pTile->GetModelName()) == "door_a" ? 1 : 0;
    }
    // Without at least one door tile the comparison below would pass as 0 against 0.
    ASSERT_GT(l_nDoorTiles, 0u);
    EXPECT_EQ(r_view.GitFile->Doors.size(), l_nDoorTiles);
    EXPECT_EQ(Stack().UndoCount(), l_nUndo + 1) << "one step for the cut";
    // The area had no doors before the cut, so undoing its one step must remove every door that
    // came with it.
    r_view.Undo();
    EXPECT_TRUE(r_view.GitFile->Doors.empty());
}

TEST_F(TileEraser, ErasingATileOnARoadRematchesOrErasesItsNeighbour)
{
    struct Case {
        const char* m_pTileSet;
        // The left neighbour's left edge after the erase: the road stays when the neighbour
        // could be rematched as a dead end.
        int16_t m_nLeftEdge;
    };
    // The first tileset has a tile for a road that ends, so the neighbour survives with its road.
    // The second has none, so the neighbour is erased as well and its left edge is cleared too.
    const Case kCases[] = {{"tsig", kRoad}, {"tsigo", -1}};
    for (const Case& r_case : kCases) {
        SCOPED_TRACE(r_case.m_pTileSet);
        MakeArea(5, 5, r_case.m_pTileSet);
        LayRoadAlongRow(*this, 2);
        TfrmViewerArea& r_view = *m_pView;
        r_view.EditMode = TfrmViewerArea::Eraser;
        // The point (25, 25) is in tile (2, 2), in the middle of the road laid along row 2.
        r_view.EraseTileAt(true, 25.0f, 25.0f);
        EXPECT_EQ(r_view.EditMode, TfrmViewerArea::Eraser) << "the mode comes back";
        EXPECT_EQ(m_pArea->TerrainGrid[static_cast<size_t>(5 * L() + 4)], -1) << "the erased tile's left edge";
        EXPECT_EQ(m_pArea->TerrainGrid[static_cast<size_t>(5 * L() + 2)], r_case.m_nLeftEdge);
        // The neighbour's change belongs to the same step, whether it was matched again or erased.
        EXPECT_EQ(Stack().UndoCount(), 1);
        ExpectConsistent();
        DropArea();
    }
}

TEST_F(TileEraser, ShrinkingByOneRowDeletesTheInstancesOnItInOneStep)
{
    MakeArea(4, 4);
    TfrmViewerArea& r_view = *m_pView;
    TQDDoorTemplate l_blueprint;
    // The last row spans y from 30 to 40. The door at 35 is inside it, the one at 40 is on the far
    // border and counts too, and the one at 29 is on the row below and stays.
    for (const float l_fY : {35.0f, 40.0f, 29.0f}) {
        r_view.GitFile->NewDoorInstance(&l_blueprint, 1.0f, 0.0f, 0.0f, 0.0f, 15.0f, l_fY, 0.0f, false);
    }
    Stack().Clear();
    // The flag is passed by reference: true lets the first deletion open an undo step, and it then
    // turns false so that later deletions join that step.
    bool l_bRecord = true;
    EXPECT_EQ(r_view.DeleteInstancesInLastRow(l_bRecord), 2);
    EXPECT_FALSE(l_bRecord) << "the first deletion opened the step";
    ASSERT_EQ(r_view.GitFile->Doors.size(), 1u);
    EXPECT_FLOAT_EQ(r_view.GitFile->Doors[0]->m_vPosition.y, 29.0f);
    EXPECT_EQ(Stack().UndoCount(), 1);
    r_view.Undo();
    EXPECT_EQ(r_view.GitFile->Doors.size(), 3u);
    // The area's shrink takes the row's instances and grouped tiles in its own step.
    Stack().Clear();
    // The group takes rows 2 and 3, so the shrink cuts it in half. Its tiles on row 2 remain in
    // the area but are no longer grouped.
    ASSERT_TRUE(StampGroup(2, 2, 0));
    Stack().Clear();
    m_pArea->ShrinkByOne(0, true);
    EXPECT_EQ(m_pArea->Height, 3);
    EXPECT_EQ(r_view.GitFile->Doors.size(), 1u);
    EXPECT_EQ(m_pArea->GetTileAt(2, 2)->Group, nullptr) << "the group lost its tiles on the last row";
    EXPECT_EQ(Stack().UndoCount(), 1);
    // One undo restores the row and the two doors together, as the shrink recorded them in one
    // step.
    r_view.Undo();
    EXPECT_EQ(m_pArea->Height, 4);
    EXPECT_EQ(r_view.GitFile->Doors.size(), 3u);
}

}  // namespace terrain_test

// ---- The server reads it ----

namespace terrain_test {

using TerrainServerLoad = TerrainFixture;

TEST_F(TerrainServerLoad, APaintedAreaLoadsInTheServerWithTheEditorsTiles)
{
    MakeArea(6, 6);
    // The road, the raised corner, the group and the erased road tile are placed apart from each
    // other, so the saved area holds the result of each kind of edit.
    LayRoadAlongRow(*this, 4);
    ASSERT_TRUE(RaiseCorner(2, 2, true));
    ASSERT_TRUE(StampGroup(0, 3, 0));
    // The point (45, 45) is in tile (4, 4), which lies on the road of row 4.
    m_pView->EraseTileAt(true, 45.0f, 45.0f);
    ExpectConsistent();
    const std::string l_sPath = m_install.Path(kWorkFolder) + "/painted.are";
    ASSERT_EQ(m_pArea->SaveARE(CTavString(l_sPath.c_str())), 1);
    RescanWorkFolder();
    // Binary mode and the stream buffer iterators bring the bytes over unchanged, with no newline
    // conversion and no skipped white space.
    std::ifstream l_in(l_sPath, std::ios::binary);
    const std::string l_sBytes((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
    CResGFF l_gff;
    ASSERT_TRUE(l_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())));
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_gff.GetTopLevelStruct(&l_top));
    CQDTileSetCache l_cache;
    CQDSArea l_server(0x7f000010u);
    ASSERT_EQ(l_server.LoadTiles(&l_gff, &l_top), 1);
    ASSERT_EQ(l_server.m_nWidth, 6);
    ASSERT_EQ(l_server.m_nHeight, 6);
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            SCOPED_TRACE(testing::Message() << "tile " << r << ", " << c);
            const TAreaTile* l_pEdited = m_pArea->GetTileAt(r, c);
            // The server's accessor takes the column first and the editor's takes the row first.
            // Swapped arguments would compare mirrored tiles and still stay in range, as the area
            // is square.
            const CQDSTile* l_pLoaded = l_server.GetTileAt(c, r);
            ASSERT_NE(l_pLoaded, nullptr);
            // Tile id, orientation and level are compared for each cell, so a tile that is right
            // but turned or at another height is found as well.
            EXPECT_EQ(l_pLoaded->GetTileId(), l_pEdited->TileId);
            EXPECT_EQ(l_pLoaded->GetOrientation(), l_pEdited->Orientation);
            EXPECT_EQ(l_pLoaded->GetHeightLevel(), l_pEdited->Height);
        }
    }
}

}  // namespace terrain_test
