// Area editing on the recording scene: the undo records and their functors, placing tiles and
// tileset groups with their undo, a long scripted sequence of edits checked against the grids after
// every call, area defaults, the terrain grid and tile choice, new areas in the module, resizing
// and rotation.
#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>
#include <QWidget>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "areafixture.h"
#include "math3d/quaternion.h"
#include "platform/crtrand.h"
#include "qdtoolset/command.h"
#include "qdtoolset/defaultfile.h"
#include "qdtoolset/dlgareaproperties.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/useraction.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavresman.h"

namespace areaedit_test {

using area_test::AreaFixture;

// Draws from a script, then from the last value on.
class ScriptedDraws : public qdv::CrtRandSource {
public:
    // Installs itself as the random source for the lifetime of the object, and the destructor puts
    // the null source back. A test therefore keeps it as a local that outlives the calls that
    // draw.
    explicit ScriptedDraws(std::vector<int> a_draws) : m_draws(std::move(a_draws)) { qdv::SetCrtRandSource(this); }
    ~ScriptedDraws() override { qdv::SetCrtRandSource(nullptr); }
    int Next() override
    {
        // The index stops at the last element, so the script {5, 6, 7} yields 5, 6, 7, 7, 7 and so
        // on. An empty script yields 0 and is tested first, because size() - 1 would wrap around.
        const int l_nValue = m_draws.empty() ? 0 : m_draws[std::min(m_nNext, m_draws.size() - 1)];
        ++m_nNext;
        return l_nValue;
    }

private:
    std::vector<int> m_draws;
    size_t m_nNext = 0;
};

// (tile id, orientation, height) of every cell, -1 for an empty one; with the size first.
std::vector<int> Cells(const TArea& a_area)
{
    // The size comes first so that two areas with the same list of cells but another shape compare
    // unequal, such as 2 x 3 and 3 x 2. Tile pointers are left out: equal results mean equal
    // content, not the same objects.
    std::vector<int> l_cells{a_area.Width, a_area.Height};
    for (const TAreaTile* l_pTile : a_area.Tiles) {
        l_cells.push_back(l_pTile != nullptr ? l_pTile->TileId : -1);
        l_cells.push_back(l_pTile != nullptr ? l_pTile->Orientation : -1);
        l_cells.push_back(l_pTile != nullptr ? l_pTile->Height : -1);
    }
    return l_cells;
}

// Base of the area suites below, which are aliases of it or derive from it. It binds one area at a
// time to the view; tests reach the tiles, the grids and the undo stack through m_pArea.
class AreaEditFixture : public AreaFixture {
protected:
    void SetUp() override
    {
        AreaFixture::SetUp();
        // Tests that need another depth overwrite this before they call MakeArea.
        g_pQDTOptions->UndoStackSize = 32;
        if (!m_pModule->Info) {
            m_pModule->Info = std::make_unique<TIFO>();
        }
        // Terrains named as the new-area layout asks: Border, Default and Floor.
        qdv::test::TileSetWriter l_named;
        // The order of the terrain names fixes their indices: Grass 0, Edge 1, Stone 2. The
        // terrain grid tests compare against these numbers, so the list cannot be reordered alone.
        l_named.Set("GENERAL", "Transition", "2")
            .Set("GENERAL", "Border", "Edge")
            .Set("GENERAL", "Default", "Grass")
            .Set("GENERAL", "Floor", "Stone")
            .Terrains({"Grass", "Edge", "Stone"});
        // The three plain tiles get the ids 0, 1 and 2 and the rim tile after them gets 3. The
        // hand-worked grid further down prints these ids as digits.
        for (const char* l_pTerrain : {"Grass", "Edge", "Stone"}) {
            l_named.Tile(qdv::test::PlainTile(std::string("tn_") + l_pTerrain, l_pTerrain));
        }
        // Edge on the bottom corners, Grass on top: the rim's south side.
        qdv::test::TileSetTileSpec l_rim = qdv::test::PlainTile("tn_rim", "Grass");
        // One tile is enough for the whole rim, since tile choice may turn it: with its Edge side
        // facing outwards it fits the south, east, north and west sides alike.
        l_rim.m_corners[2] = l_rim.m_corners[3] = "Edge";
        l_named.Tile(l_rim);
        ASSERT_TRUE(WriteWorkFile("tnamed.set", l_named.Build()));
        RescanWorkFolder();
    }
    void TearDown() override
    {
        // The view outlives the area: it must not reach the freed one when it ends its file.
        m_pArea.reset();
        m_view.Area = nullptr;
        // Runs last because the area was built on the scene that comes from the base fixture.
        AreaFixture::TearDown();
    }

    // A new area of that size on the tileset, on the recording scene, bound to the view.
    TArea& MakeArea(int a_nWidth, int a_nHeight, const char* a_pTileSet = "tgroup")
    {
        // On a second call in the same test the new area is built before the assignment frees the
        // old one. Tile pointers and area references taken from the earlier call are dead
        // afterwards.
        m_pArea = std::make_unique<TArea>(m_pScene.get(), a_nWidth, a_nHeight, &m_view.SelectedTiles);
        m_pArea->ResRef = CResRef("edited");
        m_pArea->TileSet = new TTileSet();
        m_pArea->TileSet->SetResRef(CResRef(a_pTileSet));
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this
        // function has to return a reference.
        EXPECT_TRUE(m_pArea->TileSet->Load());
        m_view.Area = m_pArea.get();
        m_pArea->SetView(&m_view);
        return *m_pArea;
    }
    // The index is not range checked. In "tgroup" the tests use tile 0 to place a whole group of
    // two rows by three columns (ids 0 to 5), and tile 6 as a tile that stands alone.
    TTileSetTile* Tile(int a_nIndex) const { return m_pArea->TileSet->Tiles[static_cast<size_t>(a_nIndex)].get(); }
    // Places the tileset tile at the cell as one action.
    void Place(int a_nTile, int a_nRow, int a_nColumn, int a_nOrientation = 0)
    {
        // PlaceBrush takes no tile of its own, so the brush has to be set first.
        m_pArea->SetBrushTile(Tile(a_nTile));
        m_pArea->PlaceBrush(a_nRow, a_nColumn, m_pArea->CellCentre(a_nRow, a_nColumn, 0), a_nOrientation);
    }
    void Fill(int a_nTile)
    {
        // Each cell becomes an undo step of its own, so a 4 x 4 area leaves 16 of them. A test
        // that wants to count later actions clears the stack after filling.
        for (int r = 0; r < m_pArea->Height; ++r) {
            for (int c = 0; c < m_pArea->Width; ++c) {
                Place(a_nTile, r, c);
            }
        }
    }
    // Looked up on every call, so it follows m_pArea when MakeArea replaces the area. A reference
    // held across that call would belong to the old one.
    TCommand<TArea>& Stack() { return *m_pArea->UndoStack(); }

    // The area view is a window: the application comes before it.
    struct ApplicationFirst {
        ApplicationFirst() { qdv::test::EnsureToolsetApplication(); }
    } m_applicationFirst;
    // Has to stay below m_applicationFirst: members are constructed in the order of their
    // declaration, and Qt needs the application object before the first widget.
    TfrmViewerArea m_view;
};

// Every tile sits in its own cell at its own level, no tile is both placed and kept, and every
// grid value is the stamp of a placed tile next to it (or untouched where none is).
void ExpectGridsAgreeWithTiles(TArea& r_area, const std::string& a_sWhen)
{
    // Works by stamping each placed tile again on the area's own grids, noting what the stamp
    // leaves, and putting the grids back. That is why the area is taken non-const although it ends
    // unchanged. A failing ASSERT leaves only this function, so callers that must stop have to ask
    // HasFailure().
    SCOPED_TRACE(a_sWhen);
    const int W = r_area.Width;
    const int H = r_area.Height;
    ASSERT_EQ(r_area.Tiles.size(), static_cast<size_t>(W * H));
    // Neighbouring cells share their border points, hence two points per cell plus one for terrain
    // and one per cell plus one for corners. A 4 x 2 area has 9 * 5 = 45 terrain values and 5 * 3
    // = 15 corner levels.
    ASSERT_EQ(r_area.TerrainGridWidth, 2 * W + 1);
    ASSERT_EQ(r_area.TerrainGrid.size(), static_cast<size_t>((2 * W + 1) * (2 * H + 1)));
    ASSERT_EQ(r_area.CornerHeights.size(), static_cast<size_t>((W + 1) * (H + 1)));
    std::map<const TAreaTile*, int> l_seen;
    for (const TAreaTile* l_pTile : r_area.Tiles) {
        if (l_pTile != nullptr) {
            // The counter starts at 0, so the first sight of a tile gives 1 and a second gives 2,
            // which fails. The same map carries on into the kept lists below, so it also catches a
            // tile that is both placed and kept.
            ASSERT_EQ(++l_seen[l_pTile], 1) << "a tile in two cells";
        }
    }
    for (const std::vector<TAreaTile*>* l_pList : {&r_area.UndoTiles, &r_area.RedoTiles, &r_area.RedoPlacedTiles}) {
        for (const TAreaTile* l_pTile : *l_pList) {
            ASSERT_EQ(++l_seen[l_pTile], 1) << "a kept tile also placed or kept twice";
        }
    }
    // Each tile's own stamp, taken on the grids and given back.
    const std::vector<int16_t> l_terrain = r_area.TerrainGrid;
    const std::vector<int16_t> l_corners = r_area.CornerHeights;
    // One list of acceptable values for each grid point. A terrain point at a cell corner can
    // collect up to four, one in the middle of an edge up to two, and a cell's centre one.
    std::vector<std::vector<int16_t>> l_terrainChoices(l_terrain.size());
    std::vector<std::vector<int16_t>> l_cornerChoices(l_corners.size());
    for (int r = 0; r < H; ++r) {
        for (int c = 0; c < W; ++c) {
            TAreaTile* l_pTile = r_area.GetTileAt(r, c);
            if (l_pTile == nullptr || l_pTile->TileSetTile == nullptr) {
                continue;
            }
            // Cells are 10 units wide and positions mark their centres: column 2 lies at x = 25.
            EXPECT_NEAR(l_pTile->Position.x, 10.0f * c + 5.0f, 1e-3f);
            EXPECT_NEAR(l_pTile->Position.y, 10.0f * r + 5.0f, 1e-3f);
            r_area.StampTile(r * W + c, l_pTile);
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    // The cell's 3 x 3 block starts at twice its row and column. With W = 4, cell
                    // (1, 2) and i = 2, j = 0 this is row 4, column 4, so 4 * 9 + 4 = 40.
                    const size_t l_n = static_cast<size_t>((2 * r + i) * (2 * W + 1) + 2 * c + j);
                    l_terrainChoices[l_n].push_back(r_area.TerrainGrid[l_n]);
                }
            }
            for (int i = 0; i < 2; ++i) {
                for (int j = 0; j < 2; ++j) {
                    // Corner levels have one point per cell corner. With W = 4, cell (1, 2) and i
                    // = 1, j = 0 this is 2 * 5 + 2 = 12.
                    const size_t l_n = static_cast<size_t>((r + i) * (W + 1) + c + j);
                    l_cornerChoices[l_n].push_back(r_area.CornerHeights[l_n]);
                }
            }
            // Restored after every tile, so that each stamp is read on the same ground and the
            // area leaves the check with the grids it came with. Without this the check itself
            // would alter the edits that follow.
            r_area.TerrainGrid = l_terrain;
            r_area.CornerHeights = l_corners;
        }
    }
    // A value next to an empty cell, or on the rim (next to a strip a shrink took away), may still
    // be the stamp of a tile that was taken out.
    std::vector<bool> l_terrainOpen(l_terrain.size(), false);
    std::vector<bool> l_cornerOpen(l_corners.size(), false);
    for (int g = 0; g <= 2 * H; ++g) {
        for (int k = 0; k <= 2 * W; ++k) {
            if (g == 0 || k == 0 || g == 2 * H || k == 2 * W) {
                l_terrainOpen[static_cast<size_t>(g * (2 * W + 1) + k)] = true;
            }
        }
    }
    for (int g = 0; g <= H; ++g) {
        for (int k = 0; k <= W; ++k) {
            if (g == 0 || k == 0 || g == H || k == W) {
                l_cornerOpen[static_cast<size_t>(g * (W + 1) + k)] = true;
            }
        }
    }
    for (int r = 0; r < H; ++r) {
        for (int c = 0; c < W; ++c) {
            const TAreaTile* l_pTile = r_area.GetTileAt(r, c);
            if (l_pTile != nullptr && l_pTile->TileSetTile != nullptr) {
                // A centre point belongs to a single cell, so it is compared exactly, also for
                // cells on the rim where the shared points are exempt.
                EXPECT_EQ(l_terrain[static_cast<size_t>((2 * r + 1) * (2 * W + 1) + 2 * c + 1)], l_pTile->Height)
                    << "the centre of cell " << r << ", " << c << " holds its tile's level";
                continue;
            }
            // All nine points of an empty cell are exempt, also those it shares with a placed
            // neighbour, because the last stamp there may have come from the tile that once stood
            // in this cell.
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    l_terrainOpen[static_cast<size_t>((2 * r + i) * (2 * W + 1) + 2 * c + j)] = true;
                }
            }
            for (int i = 0; i < 2; ++i) {
                for (int j = 0; j < 2; ++j) {
                    l_cornerOpen[static_cast<size_t>((r + i) * (W + 1) + c + j)] = true;
                }
            }
        }
    }
    // A shared point holds the value of whichever neighbour was stamped last, and that depends on
    // the order of the edits. So a match with one of the neighbours is enough: with stamps 0, 0, 1
    // and 0 around a corner, both 0 and 1 pass and 2 fails.
    const auto l_check = [](const std::vector<int16_t>& a_values, const std::vector<std::vector<int16_t>>& a_choices,
                            const std::vector<bool>& a_open, const char* a_pGrid) {
        for (size_t i = 0; i < a_values.size(); ++i) {
            if (!a_choices[i].empty() && !a_open[i]) {
                EXPECT_NE(std::find(a_choices[i].begin(), a_choices[i].end(), a_values[i]), a_choices[i].end())
                    << a_pGrid << " value " << i << " is " << a_values[i] << ", no neighbouring tile's stamp";
            }
        }
    };
    l_check(l_terrain, l_terrainChoices, l_terrainOpen, "terrain");
    l_check(l_corners, l_cornerChoices, l_cornerOpen, "corner");
}

// ---- Records ----

struct Log {
    void Write(std::string a_sText) { m_sText += a_sText; }
    std::string m_sText;
};
using TWrite = TBMemFuncP3<Log, void, std::string>;

// Builds a record whose steps only write to the log: "-A" when step A is undone, "+A" when it is
// redone. The functors hold the log's address, so the log must outlive the record.
std::unique_ptr<TUserAction> Record(Log& r_log, const std::vector<std::string>& a_steps)
{
    auto l_pAction = std::make_unique<TUserAction>();
    for (const std::string& l_sStep : a_steps) {
        l_pAction->Add(BindMember<TWrite>(&r_log, &Log::Write, "-" + l_sStep),
                       BindMember<TWrite>(&r_log, &Log::Write, "+" + l_sStep));
    }
    return l_pAction;
}

TEST(TUserActionRecord, PairsUndoLastFirstRedoFirstFirstAndEntriesPastTheCountDoNothing)
{
    Log l_log;
    std::unique_ptr<TUserAction> l_pAction = Record(l_log, {"A", "B", "C"});
    // Undo has to run backwards because a later step may rest on an earlier one; redo runs
    // forwards for the same reason.
    l_pAction->Run(false);
    l_pAction->Run(true);
    EXPECT_EQ(l_log.m_sText, "-C-B-A+A+B+C");
    l_log.m_sText.clear();
    // With three entries the valid indices are 0 to 2. Index 3 and index -1 lie just outside on
    // either side, and both must leave the log and the count alone.
    l_pAction->RunEntry(true, 3);
    l_pAction->RunEntry(false, -1);
    l_pAction->RemoveEntry(3);
    EXPECT_EQ(l_pAction->StepCount(), 3u);
    EXPECT_TRUE(l_log.m_sText.empty());
    // Entry 1 is B. Its undo runs alone and writes "-B"; once it is removed, the full redo passes
    // from A straight to C.
    l_pAction->RunEntry(false, 1);
    l_pAction->RemoveEntry(1);
    l_pAction->Run(true);
    EXPECT_EQ(l_log.m_sText, "-B+A+C");
    // A pair with null functors is skipped.
    l_pAction->Add(nullptr, nullptr);
    l_pAction->Run(false);
    // The log was not cleared since the single-entry run, so the new "-C-A" is appended to the
    // earlier text.
    EXPECT_EQ(l_log.m_sText, "-B+A+C-C-A");
}

TEST(TUserActionRecord, UndoUndoRedoLeavesTheFirstUndoneRecordOnTheRedoList)
{
    Log l_log;
    TCommand<TArea> l_stack(nullptr, 8);
    l_stack.Push(Record(l_log, {"1"}));
    l_stack.Push(Record(l_log, {"2"}));
    // The two undos take back 2 and then 1. Redo starts with the record undone last, which is 1,
    // so 2 is the one that remains and the final redo writes "+2".
    l_stack.Undo();
    l_stack.Undo();
    l_stack.Redo();
    EXPECT_EQ(l_stack.UndoCount(), 1);
    EXPECT_EQ(l_stack.RedoCount(), 1);
    l_log.m_sText.clear();
    l_stack.Redo();
    EXPECT_EQ(l_log.m_sText, "+2");
}

using TUserActionArea = AreaEditFixture;

TEST_F(TUserActionArea, AReplayedEditRecordsNothingAndTheWarningPairShowsOnlyOnRedo)
{
    MakeArea(4, 4);
    Place(6, 1, 1);
    Place(6, 1, 1);
    TUserAction* l_pNewest = Stack().Newest();
    ASSERT_NE(l_pNewest, nullptr);
    // The second placement puts a tile over an equal one, and that replacement counts as one step
    // of its action.
    EXPECT_EQ(l_pNewest->StepCount(), 1u);
    m_pArea->Undo();
    m_pArea->Redo();
    // The same pointer shows that the record moved to the redo list and back and that no new one
    // was made.
    EXPECT_EQ(Stack().Newest(), l_pNewest);
    EXPECT_EQ(l_pNewest->StepCount(), 1u) << "the replay recorded nothing";

    qdv::test::ScriptedPrompter l_prompter;
    auto l_pWarning = std::make_unique<TUserAction>();
    // Shows the prompt at once and adds the pair to the record passed in. The expected counts
    // follow from this: one prompt now, still one after the undo, two after the redo.
    m_pArea->ShowResizeWarning(l_pWarning.get());
    ASSERT_EQ(l_prompter.Texts().size(), 1u);
    Stack().Push(std::move(l_pWarning));
    m_pArea->Undo();
    EXPECT_EQ(l_prompter.Texts().size(), 1u) << "undo shows nothing";
    m_pArea->Redo();
    ASSERT_EQ(l_prompter.Texts().size(), 2u);
    EXPECT_EQ(l_prompter.Texts()[1], QString::fromLatin1(GetTlkString(67276).CStr()));
    EXPECT_EQ(l_prompter.Prompts()[1].sCaption, QString::fromLatin1(GetTlkString(63840).CStr()));
}

TEST_F(TUserActionArea, TheStackChangeEnablesUndoAndRedoByTheCountsAndAnEmptyUndoChangesNothing)
{
    TfrmFrame l_frame;
    l_frame.CreateForm();
    MakeArea(4, 4);
    // The actions are looked up by name on the created form, so CreateForm has to come before
    // this.
    QAction* l_pUndo = l_frame.Action("miUndo");
    QAction* l_pRedo = l_frame.Action("miRedo");
    ASSERT_NE(l_pUndo, nullptr);
    ASSERT_NE(l_pRedo, nullptr);
    Place(6, 0, 0);
    EXPECT_TRUE(l_pUndo->isEnabled());
    EXPECT_FALSE(l_pRedo->isEnabled());
    EXPECT_TRUE(l_frame.Control("sbUndo")->isEnabled());
    m_pArea->Undo();
    EXPECT_FALSE(l_pUndo->isEnabled());
    EXPECT_TRUE(l_pRedo->isEnabled());
    EXPECT_TRUE(l_frame.Control("sbRedo")->isEnabled());
    // Nothing to undo: no notification, the controls stay.
    l_pUndo->setEnabled(true);
    // The action was switched on by hand although the undo count is 0. A notification would set it
    // from the counts and switch it off again, so its staying on shows that none was sent.
    m_pArea->Undo();
    EXPECT_TRUE(l_pUndo->isEnabled());
    // The placement's commit stored 1 here, and the undo that followed did not lower it.
    EXPECT_EQ(m_view.UndoCount, 1) << "the last commit's count";
}

// ---- Placement ----

using TilePlacement = AreaEditFixture;

TEST_F(TilePlacement, AGroupTurnedOnceFillsItsTurnedFootprintAndAHoleAddsANullMember)
{
    MakeArea(10, 10);
    Place(0, 5, 5, 1);
    // Unturned, member i lies i / 3 rows up and i % 3 columns to the right. One quarter turn
    // counter-clockwise maps the offset (row, column) to (column, -row): member 5 goes from (1, 2)
    // to (2, -1), which from (5, 5) is cell (7, 4).
    const int l_aCells[6][2] = {{5, 5}, {6, 5}, {7, 5}, {5, 4}, {6, 4}, {7, 4}};
    ASSERT_EQ(m_pArea->Groups.size(), 1u);
    TAreaGroup* l_pGroup = m_pArea->Groups[0];
    ASSERT_EQ(l_pGroup->Tiles.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const TAreaTile* l_pTile = m_pArea->GetTileAt(l_aCells[i][0], l_aCells[i][1]);
        ASSERT_NE(l_pTile, nullptr) << i;
        EXPECT_EQ(l_pTile->TileId, i);
        EXPECT_EQ(l_pTile->Orientation, 1);
        EXPECT_EQ(l_pTile->Group, l_pGroup);
        EXPECT_EQ(l_pGroup->Tiles[static_cast<size_t>(i)], l_pTile);
    }
    // The loop above looked only at the six expected cells; the count shows that no other cell was
    // filled.
    EXPECT_EQ(std::count_if(m_pArea->Tiles.begin(), m_pArea->Tiles.end(), [](TAreaTile* p) { return p != nullptr; }), 6);

    // Punches a hole into the tileset's group: member 4 is the one at row 1, column 1 of the
    // unturned footprint. Only the tileset loaded for this test's area is changed.
    m_pArea->TileSet->Groups[0]->Cells[4] = nullptr;
    Place(0, 0, 0, 0);
    ASSERT_EQ(m_pArea->Groups.size(), 2u);
    // The null member keeps its place in the list, so index 5 still means member 5.
    EXPECT_EQ(m_pArea->Groups[1]->Tiles[4], nullptr);
    EXPECT_EQ(m_pArea->GetTileAt(1, 1), nullptr) << "the hole leaves its cell";
    ExpectGridsAgreeWithTiles(*m_pArea, "after the groups");
}

TEST_F(TilePlacement, UndoingAGroupOverThreeTilesPutsThemBackAndRedoSwapsThemOutAgain)
{
    MakeArea(6, 6);
    // Three single tiles lie under the group's lower row. Its upper row falls on empty cells, so
    // the one action mixes replacing with plain placing.
    for (int c = 0; c < 3; ++c) {
        Place(6, 0, c);
    }
    const std::vector<TAreaTile*> l_old = {m_pArea->GetTileAt(0, 0), m_pArea->GetTileAt(0, 1), m_pArea->GetTileAt(0, 2)};
    Place(0, 0, 0);
    const std::vector<TAreaTile*> l_new = {m_pArea->GetTileAt(0, 0), m_pArea->GetTileAt(0, 1), m_pArea->GetTileAt(0, 2)};
    EXPECT_EQ(m_pArea->UndoTiles, l_old) << "parked in the order they were replaced";
    for (const TAreaTile* l_pTile : m_pArea->UndoTiles) {
        EXPECT_EQ(l_pTile->GetUndoAge(), 0) << "the commit's ageing brings the starting age to 0";
    }
    m_pArea->Undo();
    EXPECT_EQ((std::vector<TAreaTile*>{m_pArea->GetTileAt(0, 0), m_pArea->GetTileAt(0, 1), m_pArea->GetTileAt(0, 2)}),
              l_old);
    EXPECT_TRUE(m_pArea->UndoTiles.empty());
    // Reversed, because undo runs the steps from last to first and takes column 2 out before
    // column 0. The group's other three tiles stood on empty cells, so they are not in this list.
    EXPECT_EQ(m_pArea->RedoTiles, (std::vector<TAreaTile*>{l_new[2], l_new[1], l_new[0]}));
    EXPECT_EQ(m_pArea->GetTileAt(1, 0), nullptr);
    ExpectGridsAgreeWithTiles(*m_pArea, "undone");
    m_pArea->Redo();
    EXPECT_EQ((std::vector<TAreaTile*>{m_pArea->GetTileAt(0, 0), m_pArea->GetTileAt(0, 1), m_pArea->GetTileAt(0, 2)}),
              l_new);
    // The redo replaces from first to last again, so the parked order is the original one and not
    // its reverse.
    EXPECT_EQ(m_pArea->UndoTiles, l_old);
    ExpectGridsAgreeWithTiles(*m_pArea, "redone");
}

TEST_F(TilePlacement, AfterAnUndonePlacementAndANewEditTheParkedTileStaysUntilItsAgePassesTheDepth)
{
    g_pQDTOptions->UndoStackSize = 2;
    MakeArea(4, 4);
    Place(6, 0, 0);
    TAreaTile* l_pPlaced = m_pArea->GetTileAt(0, 0);
    m_pArea->Undo();
    // A tile that had replaced nothing is parked in RedoPlacedTiles when its placement is undone,
    // apart from RedoTiles, which takes tiles that had replaced another.
    ASSERT_EQ(m_pArea->RedoPlacedTiles, std::vector<TAreaTile*>{l_pPlaced});
    Place(6, 1, 1);
    EXPECT_EQ(Stack().RedoCount(), 0) << "a new edit ends redo";
    // With the redo list empty the Redo below has nothing to run, and (0, 0) stays empty although
    // its tile is still parked.
    m_pArea->Redo();
    EXPECT_EQ(m_pArea->GetTileAt(0, 0), nullptr);
    Place(6, 2, 2);
    EXPECT_EQ(m_pArea->RedoPlacedTiles.size(), 1u) << "age 2 does not pass depth 2";
    Place(6, 3, 3);
    // The three later commits take the parked tile's age to 1, 2 and 3. With a depth of 2, the
    // third is the first to exceed it.
    EXPECT_TRUE(m_pArea->RedoPlacedTiles.empty());
}

TEST_F(TilePlacement, RaisingTwiceAndUndoingOnceLeavesTheTileOneLevelUpStamped)
{
    MakeArea(4, 4);
    Place(6, 1, 2);
    TAreaTile* l_pTile = m_pArea->GetTileAt(1, 2);
    // Each call is recorded as an action of its own, so the single undo below goes from level 2 to
    // level 1 and not back to 0.
    m_pArea->ChangeTileHeight(l_pTile, true, true);
    m_pArea->ChangeTileHeight(l_pTile, true, true);
    EXPECT_EQ(l_pTile->Height, 2);
    m_pArea->Undo();
    EXPECT_EQ(l_pTile->Height, 1);
    EXPECT_FLOAT_EQ(l_pTile->Position.z, 2.0f) << "one level of the height step 2";
    // The centre of cell (1, 2) is terrain row 3, column 5, so 3 * 9 + 5 = 32. The corner read
    // next is the cell's lower left one, at 1 * 5 + 2 = 7.
    EXPECT_EQ(m_pArea->TerrainGrid[static_cast<size_t>(3 * m_pArea->TerrainGridWidth + 5)], 1);
    EXPECT_EQ(m_pArea->CornerHeights[static_cast<size_t>(1 * m_pArea->CornerGridWidth + 2)], 1);
    EXPECT_EQ(m_pArea->GetTileAt(1, 2), l_pTile);
}

TEST_F(TilePlacement, APasteOverOccupiedAndEmptyCellsUndoesAsOneStep)
{
    MakeArea(4, 4);
    Place(6, 0, 0);
    TAreaTile* l_pOld = m_pArea->GetTileAt(0, 0);
    // The clipboard entries hold bare pointers. The copies are owned here and have to live until
    // PasteTiles has returned.
    std::vector<std::unique_ptr<TAreaTile>> l_copies;
    std::vector<TArea::TClipboardEntry> l_clipboard;
    for (const int l_nColumn : {0, 1}) {
        auto l_pCopy = std::make_unique<TAreaTile>(nullptr);
        l_pCopy->TileSetTile = Tile(6);
        l_pCopy->TileId = 6;
        l_pCopy->Orientation = 2;
        // The position decides the cell into which a copy is pasted: column 0 is occupied by the
        // old tile and column 1 is empty.
        l_pCopy->Position = m_pArea->CellCentre(0, l_nColumn, 0);
        l_pCopy->MainLight1 = 2;
        l_clipboard.push_back({2, l_pCopy.get()});
        l_copies.push_back(std::move(l_pCopy));
    }
    // An entry of another kind without a tile. It adds nothing, so the group below has two tiles
    // for three entries.
    l_clipboard.push_back({1, nullptr});
    const int l_nUndo = Stack().UndoCount();
    // The returned group belongs to the caller, so it is held in a unique_ptr here and deleted
    // directly in other places.
    std::unique_ptr<TAreaGroup> l_pGroup(m_pArea->PasteTiles(l_clipboard, nullptr));
    EXPECT_EQ(Stack().UndoCount(), l_nUndo + 1);
    ASSERT_EQ(l_pGroup->Tiles.size(), 2u);
    EXPECT_NE(m_pArea->GetTileAt(0, 0), l_pOld);
    EXPECT_EQ(m_pArea->GetTileAt(0, 1)->Orientation, 2);
    EXPECT_EQ(m_pArea->GetTileAt(0, 1)->MainLight1, 2);
    // Released first, so that no group still lists the pasted tiles when the undo takes them out.
    l_pGroup.reset();
    m_pArea->Undo();
    EXPECT_EQ(m_pArea->GetTileAt(0, 0), l_pOld);
    EXPECT_EQ(m_pArea->GetTileAt(0, 1), nullptr);
}

TEST_F(TilePlacement, AFootprintPastTheEastEdgeWritesNoCellOutsideTheArea)
{
    MakeArea(4, 4);
    // The footprint covers rows 2 and 3, columns 2 to 4. Member 2 would land at 2 * 4 + 4 = 12,
    // which is cell (3, 0), and member 5 at 3 * 4 + 4 = 16, one past the last cell. Four of the
    // six members remain.
    Place(0, 2, 2, 0);
    // Columns 2 and 3 fit; column 4 would be row 3's first cell if the index were trusted.
    EXPECT_EQ(m_pArea->GetTileAt(3, 0), nullptr);
    EXPECT_EQ(m_pArea->GetTileAt(2, 2)->TileId, 0);
    EXPECT_EQ(m_pArea->GetTileAt(3, 3)->TileId, 4);
    EXPECT_EQ(std::count_if(m_pArea->Tiles.begin(), m_pArea->Tiles.end(), [](TAreaTile* p) { return p != nullptr; }), 4);
    std::vector<TArea::TClipboardEntry> l_clipboard;
    TAreaTile l_far(nullptr);
    l_far.TileSetTile = Tile(6);
    // x = 95 lies in column 9 of an area with four columns, so the paste finds no cell for this
    // tile.
    l_far.Position = Vector{95.0f, 5.0f, 0.0f};
    l_clipboard.push_back({2, &l_far});
    delete m_pArea->PasteTiles(l_clipboard, nullptr);
    ExpectGridsAgreeWithTiles(*m_pArea, "after the edge");
}

// ---- A long scripted sequence ----

using AreaEditSequence = AreaEditFixture;

void RunSequence(AreaEditFixture& r_fixture, TArea& r_area, std::mt19937& r_random, int a_nSteps)
{
    // The standard fixes the output of mt19937, and a plain remainder keeps the picks equal with
    // every library; uniform_int_distribution gives no such guarantee. The count must be above 0.
    const auto l_pick = [&](int a_nCount) { return static_cast<int>(r_random() % static_cast<uint32_t>(a_nCount)); };
    for (int l_nStep = 0; l_nStep < a_nSteps; ++l_nStep) {
        // Kind, row and column are drawn for every step, also for those that ignore the cell. The
        // size is read afresh each time because resizing and turning change it. An added draw or
        // kind gives a different sequence for the same seed.
        const int l_nKind = l_pick(10);
        const int r = l_pick(r_area.Height);
        const int c = l_pick(r_area.Width);
        std::string l_sWhat;
        switch (l_nKind) {
        case 0:
        case 1: {
            const int l_nTile = l_pick(static_cast<int>(r_area.TileSet->Tiles.size()));
            r_area.SetBrushTile(r_area.TileSet->Tiles[static_cast<size_t>(l_nTile)].get());
            r_area.PlaceBrush(r, c, r_area.CellCentre(r, c, 0), l_pick(4));
            l_sWhat = "place";
            break;
        }
        case 2:
            // An empty cell makes this a step without an edit; the grids are checked after it all
            // the same.
            if (TAreaTile* l_pTile = r_area.GetTileAt(r, c)) {
                r_area.ChangeTileHeight(l_pTile, l_pick(2) == 0, true);
            }
            l_sWhat = "height";
            break;
        case 3: {
            // The copy is a local that ends with this case, so the paste relies on the area
            // keeping tiles of its own and not this address.
            TAreaTile l_copy(nullptr);
            if (const TAreaTile* l_pTile = r_area.GetTileAt(r, c)) {
                l_copy.CopyFrom(*l_pTile);
                const int r2 = l_pick(r_area.Height);
                const int c2 = l_pick(r_area.Width);
                // The copy still carries its source's position. Without the new one it would be
                // pasted back onto the cell it came from.
                l_copy.Position = r_area.CellCentre(r2, c2, l_copy.Height);
                delete r_area.PasteTiles({{2, &l_copy}}, nullptr);
            }
            l_sWhat = "paste";
            break;
        }
        case 4:
            if (l_pick(2) == 0) {
                const int l_nDirection = l_pick(2);
                // Direction 0 takes away or adds a row and 1 a column. The flag true makes each
                // resize an action of its own.
                r_area.ShrinkByOne(static_cast<uint8_t>(l_nDirection), true);
                l_sWhat = "shrink " + std::to_string(l_nDirection);
            } else {
                const int l_nDirection = l_pick(2);
                r_area.GrowByOne(static_cast<uint8_t>(l_nDirection), true);
                l_sWhat = "grow " + std::to_string(l_nDirection);
            }
            break;
        case 5:
            // Draws 1 to 3 quarter turns; 0 would be no turn at all.
            r_area.RotateUndoable(1 + l_pick(3));
            l_sWhat = "rotate";
            break;
        case 6:
        case 7:
            r_area.Undo();
            l_sWhat = "undo";
            break;
        case 8:
            r_area.Redo();
            l_sWhat = "redo";
            break;
        default:
            if (TAreaTile* l_pTile = r_area.GetTileAt(r, c)) {
                r_area.CycleTileVariant(r, c, l_pTile);
            }
            l_sWhat = "cycle";
            break;
        }
        ExpectGridsAgreeWithTiles(r_area, "step " + std::to_string(l_nStep) + " " + l_sWhat);
        // Stops at the first bad step, whose number and kind are in the trace. Every later step
        // would start from the broken state.
        if (r_fixture.HasFailure()) {
            return;
        }
    }
}

TEST_F(AreaEditSequence, FiveHundredEditsKeepTheGridsAndUndoAllAndRedoAllGiveBothEnds)
{
    // Greater than the 500 steps, so no action drops off the far end of the stack and undoing
    // everything can reach the start.
    g_pQDTOptions->UndoStackSize = 1000;
    ScriptedDraws l_draws({3});
    MakeArea(5, 4, "tmatch");
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c) {
            // Mixes five tiles and four turns: cell (2, 3) gets tile 5 % 5 = 0 in turn 6 % 4 = 2.
            Place((r + c) % 5, r, c, (r * c) % 4);
        }
    }
    // Drops the 20 placements, so that undoing everything ends at the filled area and not at an
    // empty one.
    Stack().Clear();
    const std::vector<int> l_start = Cells(*m_pArea);
    std::mt19937 l_random(194);
    RunSequence(*this, *m_pArea, l_random, 500);
    ASSERT_FALSE(HasFailure());
    // The sequence may end with undone actions. Redoing them first makes l_final the state at the
    // very end of the list, which is what the second full redo reaches.
    while (Stack().RedoCount() > 0) {
        m_pArea->Redo();
    }
    const std::vector<int> l_final = Cells(*m_pArea);
    while (Stack().UndoCount() > 0) {
        m_pArea->Undo();
    }
    EXPECT_EQ(Cells(*m_pArea), l_start);
    ExpectGridsAgreeWithTiles(*m_pArea, "all undone");
    while (Stack().RedoCount() > 0) {
        m_pArea->Redo();
    }
    EXPECT_EQ(Cells(*m_pArea), l_final);
    ExpectGridsAgreeWithTiles(*m_pArea, "all redone");
}

TEST_F(AreaEditSequence, AtDepthThreeTheKeptTilesGoWithTheirActions)
{
    // With room for three actions almost all of the 500 steps push older ones out, so the grid
    // check after each step also covers the kept tiles whose actions have gone.
    g_pQDTOptions->UndoStackSize = 3;
    ScriptedDraws l_draws({1});
    MakeArea(4, 4, "tmatch");
    std::mt19937 l_random(7);
    RunSequence(*this, *m_pArea, l_random, 500);
    // Every kept tile is named by an action that can still run: at most three actions' worth.
    EXPECT_LE(Stack().UndoCount(), 3);
    // Destroys the area while the scripted draws are still installed and tiles may still be kept
    // on its lists. The reset in TearDown then finds it null.
    m_pArea.reset();
}

// ---- Area defaults ----

using AreaDefaults = AreaEditFixture;

std::string DefaultsFile(const std::vector<std::string>& a_names, const std::string& a_sSections)
{
    // Number counts the empty names too, while the loop writes no line for them. {"city", "",
    // "Crypt", "bare"} gives Number=4 with Name001, Name003 and Name004, so a reader meets a gap
    // at 2.
    std::string l_sText = "[GENERAL]\nType=SET\nVersion=V1.0\n\n[ENTRIES]\nNumber=" + std::to_string(a_names.size()) + "\n";
    for (size_t i = 0; i < a_names.size(); ++i) {
        if (!a_names[i].empty()) {
            char l_aKey[16];
            // Keys count from 1 and are padded to three digits.
            std::snprintf(l_aKey, sizeof(l_aKey), "Name%03d", static_cast<int>(i + 1));
            l_sText += std::string(l_aKey) + "=" + a_names[i] + "\n";
        }
    }
    return l_sText + "\n" + a_sSections;
}

TEST_F(AreaDefaults, EntriesOfTheThreeFilesApplyToTheAreaAndTheDialog)
{
    ASSERT_TRUE(WriteWorkFile("areag.ini", DefaultsFile({"city", "", "Crypt", "bare"},
                                                        "[city]\nMusicDay=12\nOnEnter=\nPlayerVsPlayer=257\n"
                                                        "[Crypt]\nEnvScheme=2\nSubterranean=1\n"
                                                        "[]\nNoRest=1\n")));
    ASSERT_TRUE(WriteWorkFile("areal.ini", DefaultsFile({"city", "scheme"}, "[city]\nMusicDay=99\n"
                                                                             "[scheme]\nEnvScheme=3\n")));
    RescanWorkFolder();
    TDefaultFile l_defaults(2012);
    // Four entries from the first file and two from the last. The gap counts as an entry with an
    // empty name, which is why "city" of the second file is at index 4.
    ASSERT_EQ(l_defaults.Entries.size(), 6u);
    EXPECT_EQ(l_defaults.Entries[1]->Name.GetLength(), 0);
    EXPECT_EQ(l_defaults.Entries[4]->Category, 3);
    EXPECT_EQ(l_defaults.FindEntry(""), l_defaults.Entries[1].get());

    MakeArea(4, 4);
    m_pArea->OnEnter = CResRef("keep_me");
    m_pArea->MusicNight = 5;
    // The name is matched without regard to case. Both files have a "city", and the first entry
    // found decides, so MusicDay is 12 and not 99.
    EXPECT_TRUE(l_defaults.ApplyToArea(m_pArea.get(), "CITY"));
    EXPECT_EQ(m_pArea->MusicDay, 12) << "AreaG comes first";
    EXPECT_STREQ(m_pArea->OnEnter.GetResRef(), "keep_me") << "an empty script keeps the script";
    // The file says 257, and the area ends up with its low byte: 257 - 256 = 1.
    EXPECT_EQ(m_pArea->PlayerVsPlayer, 1);
    // The section has no key for this one, so the value set beforehand must stay.
    EXPECT_EQ(m_pArea->MusicNight, 5);
    EXPECT_TRUE(l_defaults.ApplyToArea(m_pArea.get(), "crypt")) << "the section as the list spells it";
    EXPECT_EQ(m_pArea->LightingScheme, 2);
    EXPECT_TRUE(m_pArea->Underground);
    EXPECT_TRUE(l_defaults.ApplyToArea(m_pArea.get(), ""));
    EXPECT_EQ(m_pArea->NoRest, 1);
    EXPECT_FALSE(l_defaults.ApplyToArea(m_pArea.get(), "bare")) << "listed, but no section";
    EXPECT_FALSE(l_defaults.ApplyToArea(m_pArea.get(), "nowhere"));

    TdlgAreaProperties l_dialog;
    // Set before the call to tell untouched fields from overwritten ones. IsNight starts at 0 so
    // that the 1 expected below can only come from the scheme.
    l_dialog.Working.MusicDay = 7;
    l_dialog.Working.Interior = 1;
    l_dialog.Working.IsNight = 0;
    EXPECT_TRUE(l_defaults.ApplyToDialog(&l_dialog, "scheme"));
    EXPECT_EQ(l_dialog.Working.LightingScheme, 3);
    EXPECT_EQ(l_dialog.Working.IsNight, 1u) << "the scheme was applied: a row without DAYNIGHT is night";
    EXPECT_EQ(l_dialog.Working.MusicDay, 7) << "only the scheme changes";
    EXPECT_EQ(l_dialog.Working.Interior, 1);
}

// ---- Terrain grid ----

using TerrainGrid = AreaEditFixture;

TEST_F(TerrainGrid, StampingAtOrientationOnePutsTheEastCornersOnTop)
{
    MakeArea(3, 3, "tmatch");
    // tm_shore: Water on its top corners; turned so that its right side (here: grass-water
    // split along x) is read: use a tile with water on the right instead.
    TTileSetTile& r_tile = *Tile(2);
    // The tile is edited in the loaded tileset, so grass lies on its left and water on its right.
    // Without the turn the water would be read back on the right.
    r_tile.TopLeft = "Grass";
    r_tile.BottomLeft = "Grass";
    r_tile.TopRight = "Water";
    r_tile.BottomRight = "Water";
    TAreaTile l_tile(&r_tile, nullptr, 1, 1.25f, 15.0f, 15.0f, 0.0f);
    // Index 4 is cell (1, 1) of the 3 x 3 area, 1 * 3 + 1, whose centre is the tile's position
    // (15, 15).
    m_pArea->StampTile(4, &l_tile);
    const TTilePattern l_pattern = m_pArea->GetCellPattern(1, 1, nullptr, nullptr);
    const int16_t l_nWater = m_pArea->TileSet->GetTerrainIndex("Water");
    const int16_t l_nGrass = m_pArea->TileSet->GetTerrainIndex("Grass");
    // A quarter turn counter-clockwise brings the right side to the top: the old top right corner
    // becomes the top left, and the old bottom right becomes the top right.
    EXPECT_EQ(l_pattern.TopLeft, l_nWater);
    EXPECT_EQ(l_pattern.TopRight, l_nWater);
    EXPECT_EQ(l_pattern.BottomLeft, l_nGrass);
    EXPECT_EQ(l_pattern.BottomRight, l_nGrass);
}

// One row of the parameterised test: the corner levels written into the grid, and the heights
// expected back relative to the cell's reference level.
struct LevelCase {
    const char* m_pName;
    int16_t m_aLevels[4];  // top-left, top-right, bottom-right, bottom-left
    int16_t m_aHeights[4];
};

// gtest finds this by argument lookup and prints the case's name in failures where it would
// otherwise dump the bytes of the struct.
void PrintTo(const LevelCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

// A class of its own and not an alias like the others, because TEST_P needs the parameter
// interface next to the fixture.
class TerrainGridLevels : public AreaEditFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(TerrainGridLevels, ReferenceLevelTruncatesTowardZero)
{
    MakeArea(2, 2);
    const LevelCase& r_case = GetParam();
    auto& r_corners = m_pArea->CornerHeights;
    const int W = m_pArea->CornerGridWidth;
    // A 2 x 2 area has three corners per row, so cell (0, 0) has its upper corners at 3 and 4 and
    // its lower ones at 0 and 1. The case lists them clockwise from the top left.
    r_corners[static_cast<size_t>(W + 0)] = r_case.m_aLevels[0];
    r_corners[static_cast<size_t>(W + 1)] = r_case.m_aLevels[1];
    r_corners[1] = r_case.m_aLevels[2];
    r_corners[0] = r_case.m_aLevels[3];
    // Both outputs start at a value no case expects, so a call that fails to write them is
    // noticed.
    int32_t l_nLevel = 99;
    float l_fZ = 99.0f;
    const TTilePattern l_pattern = m_pArea->GetCellPattern(0, 0, &l_nLevel, &l_fZ);
    // The mean levels of the cases are 0.5, 0.75 and -0.75, and each has to become 0. Rounding to
    // the nearest would give 1 for ThreeUp, and rounding down would give -1 for ThreeDown, which
    // shifts all four heights.
    EXPECT_EQ(l_nLevel, 0);
    EXPECT_FLOAT_EQ(l_fZ, 0.0f);
    EXPECT_EQ((std::vector<int16_t>{l_pattern.TopLeftHeight, l_pattern.TopRightHeight, l_pattern.BottomRightHeight,
                                    l_pattern.BottomLeftHeight}),
              (std::vector<int16_t>(r_case.m_aHeights, r_case.m_aHeights + 4)));
}

INSTANTIATE_TEST_SUITE_P(Corners, TerrainGridLevels,
                         ::testing::Values(LevelCase{"TwoUp", {1, 1, 0, 0}, {1, 1, 0, 0}},
                                           LevelCase{"ThreeUp", {1, 1, 1, 0}, {1, 1, 1, 0}},
                                           LevelCase{"ThreeDown", {-1, -1, -1, 0}, {-1, -1, -1, 0}}),
                         [](const ::testing::TestParamInfo<LevelCase>& a_info) { return a_info.param.m_pName; });

TEST_F(TerrainGrid, NewAreasGetTheirRimDefaultAndCentreCorners)
{
    ScriptedDraws l_draws({0});
    // One even and one odd size, because the centre differs: size 4 has a single middle corner (2,
    // 2), size 5 a block of four, rows and columns 2 and 3.
    for (const int l_nSize : {4, 5}) {
        SCOPED_TRACE(l_nSize);
        MakeArea(l_nSize, l_nSize, "tnamed");
        m_pArea->GenerateTiles();
        const int L = 2 * l_nSize + 1;
        const auto l_corner = [&](int a_nRow, int a_nColumn) {
            // Cell corners sit on the even rows and columns of the terrain grid. At size 4, corner
            // (2, 2) is 4 * 9 + 4 = 40.
            return m_pArea->TerrainGrid[static_cast<size_t>(2 * a_nRow * L + 2 * a_nColumn)];
        };
        for (int r = 0; r <= l_nSize; ++r) {
            for (int c = 0; c <= l_nSize; ++c) {
                const bool l_bRim = r == 0 || c == 0 || r == l_nSize || c == l_nSize;
                const bool l_bCentre = l_nSize == 4 ? (r == 2 && c == 2) : (r >= 2 && r <= 3 && c >= 2 && c <= 3);
                EXPECT_EQ(l_corner(r, c), l_bRim ? 1 : (l_bCentre ? 2 : 0)) << r << ", " << c;
            }
        }
        // An odd column on an even row is the point midway between two corners, which holds no
        // corner terrain.
        EXPECT_EQ(m_pArea->TerrainGrid[1], -1);
        // The rim's south-west cell wants Edge below and mixed corners above: no tile offers it.
        EXPECT_EQ(m_pArea->GetTileAt(0, 0), nullptr);
    }
    // Without a Floor name the centre takes terrain 0.
    m_pArea->TileSet->Floor = "";
    m_pArea->GenerateTiles();
    // The area from the last round is still the 5 x 5 one, with 11 points per row, so this is
    // corner (2, 2) of the centre block. It held 2, Stone, before.
    EXPECT_EQ(m_pArea->TerrainGrid[static_cast<size_t>(4 * 11 + 4)], 0);
}

TEST_F(TerrainGrid, AScriptedLayoutMatchesTheHandWorkedGrid)
{
    // A 6 x 6 area whose inner cells are all Grass: the cell (2, 2) wants Stone on its top right,
    // no tile offers mixed corners, so only the all-Grass inner cells of rows 1 to 4 away from
    // the centre corner get tiles; the rim cells want Edge and stay empty.
    ScriptedDraws l_draws({5, 6, 7});
    MakeArea(6, 6, "tnamed");
    m_pArea->GenerateTiles();
    std::string l_sGrid;
    // Rows run upwards from the south, so printing starts at row 5 to put north at the top of the
    // text.
    for (int r = 5; r >= 0; --r) {
        for (int c = 0; c < 6; ++c) {
            const TAreaTile* l_pTile = m_pArea->GetTileAt(r, c);
            // One character per cell is enough because the tileset's ids end at 3.
            l_sGrid += l_pTile == nullptr ? '.' : static_cast<char>('0' + l_pTile->TileId);
        }
        l_sGrid += '\n';
    }
    // The 3s are the rim tile turned to face outwards on each side. The dots in the four outer
    // corners are cells with three Edge corners and one Grass; the four in the middle touch the
    // Stone corner (3, 3) and have three Grass corners.
    EXPECT_EQ(l_sGrid,
              ".3333.\n"
              "300003\n"
              "30..03\n"
              "30..03\n"
              "300003\n"
              ".3333.\n");
    // The draws pick among the four turns of the grass tile: the first inner cell takes 7 % 4.
    EXPECT_EQ(m_pArea->GetTileAt(1, 1)->Orientation, 3);
    // Every tile chosen for a pattern, stamped in its turn, gives that pattern back.
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            TAreaTile* l_pTile = m_pArea->GetTileAt(r, c);
            if (l_pTile == nullptr) {
                continue;
            }
            const TTilePattern l_wanted = m_pArea->GetCellPattern(r, c, nullptr, nullptr);
            // The grids are saved and put back around each stamp, so the next cell's wanted
            // pattern is read from the generated grid and not from one this check has changed.
            const std::vector<int16_t> l_terrain = m_pArea->TerrainGrid;
            const std::vector<int16_t> l_corners = m_pArea->CornerHeights;
            m_pArea->StampTile(r * 6 + c, l_pTile);
            EXPECT_EQ(m_pArea->GetCellPattern(r, c, nullptr, nullptr), l_wanted) << r << ", " << c;
            m_pArea->TerrainGrid = l_terrain;
            m_pArea->CornerHeights = l_corners;
        }
    }
}

TEST_F(TerrainGrid, CyclingRetilingAndRepickingRecordAsTheyShould)
{
    ScriptedDraws l_draws({0});
    MakeArea(3, 3, "tmatch");
    // Cycling: the grass cell has the variants tm_grass (4 rotations) and tm_grass2 (4 rotations).
    Place(0, 1, 1, 0);
    TAreaTile* l_pTile = m_pArea->GetTileAt(1, 1);
    const int l_nUndo = Stack().UndoCount();
    m_pArea->CycleTileVariant(1, 1, l_pTile);
    EXPECT_EQ(Stack().UndoCount(), l_nUndo + 1);
    EXPECT_EQ(m_pArea->GetTileAt(1, 1)->TileId, 0);
    // The candidates run through the turns of one tile before the next tile, so the step after
    // tm_grass in turn 0 is tm_grass in turn 1.
    EXPECT_EQ(m_pArea->GetTileAt(1, 1)->Orientation, 1);
    // The last candidate brings the first back.
    TAreaTile* l_pLast = m_pArea->GetTileAt(1, 1);
    // Dresses the placed tile up as the eighth and last candidate. Only the turn and the model
    // name change while its tile id stays 0, so the place in the list must be found by these two.
    l_pLast->Orientation = 3;
    std::snprintf(l_pLast->ModelResRef, sizeof(l_pLast->ModelResRef), "tm_grass2");
    m_pArea->CycleTileVariant(1, 1, l_pLast);
    EXPECT_EQ(m_pArea->GetTileAt(1, 1)->TileId, 0);
    EXPECT_EQ(m_pArea->GetTileAt(1, 1)->Orientation, 0);

    // With a single candidate (the shore tile offers its pattern in one turn) the tile is
    // replaced by an equal one, a new undo step all the same.
    Place(2, 1, 0, 1);
    TAreaTile* l_pShore = m_pArea->GetTileAt(1, 0);
    const int l_nShoreUndo = Stack().UndoCount();
    m_pArea->CycleTileVariant(1, 0, l_pShore);
    EXPECT_EQ(Stack().UndoCount(), l_nShoreUndo + 1);
    // Compares addresses: the new tile has the same id and turn, and only the object tells the two
    // apart.
    EXPECT_NE(m_pArea->GetTileAt(1, 0), l_pShore);
    EXPECT_EQ(m_pArea->GetTileAt(1, 0)->TileId, 2);
    EXPECT_EQ(m_pArea->GetTileAt(1, 0)->Orientation, 1);

    // Re-tiling whose searches all fail leaves the undo list as it was.
    m_view.MultiTile = true;
    m_view.SelectedTiles = {m_pArea->GetTileAt(1, 1)};
    m_pArea->TerrainGrid.assign(m_pArea->TerrainGrid.size(), 2);  // all Rock, heights 0: no tile offers it
    const int l_nBefore = Stack().UndoCount();
    TUserAction* l_pNewest = Stack().Newest();
    // Run with both values of the flag, since neither way may leave an empty action behind when
    // nothing was replaced.
    m_pArea->RetileSelection(nullptr, true);
    m_pArea->RetileSelection(nullptr, false);
    EXPECT_EQ(Stack().UndoCount(), l_nBefore);
    EXPECT_EQ(Stack().Newest(), l_pNewest);
    // The count and the newest record alone would miss a step slipped into the existing action, so
    // its length is checked too.
    EXPECT_EQ(l_pNewest->StepCount(), 1u);

    // Three repicks of a cell in one stroke undo in one step to the original tile.
    Place(1, 0, 0, 0);
    TAreaTile* l_pOriginal = m_pArea->GetTileAt(0, 0);
    // The stroke's action, as its first cell opens it.
    m_pArea->CommitAction(new TUserAction());
    TTilePattern l_grass = m_pArea->TileSet->Tiles[0]->Offered;
    // RepickTile is given no pattern. It chooses from the candidates this call leaves in the
    // tileset, so the search has to run first.
    m_pArea->TileSet->FindCandidates(l_grass);
    for (int i = 0; i < 3; ++i) {
        // The position (5, 5) is the centre of cell (0, 0). Each repick adds its step to the
        // action committed above, so the one undo below runs all three backwards.
        m_pArea->RepickTile(0, 0, 5.0f, 5.0f, 0.0f);
    }
    EXPECT_NE(m_pArea->GetTileAt(0, 0), l_pOriginal);
    m_pArea->Undo();
    EXPECT_EQ(m_pArea->GetTileAt(0, 0), l_pOriginal);
}

// ---- New areas ----

using AddArea = AreaEditFixture;

TEST_F(AddArea, TheDemoTilesetGivesThreeFilesAndTheAreaListEndsWithIt)
{
    std::ifstream l_file(std::string(QDV_DEMO_DATA) + "/tileset/demo.set", std::ios::binary);
    // The extra parentheses around the first argument matter: without them the line would be read
    // as the declaration of a function.
    const std::string l_sSet((std::istreambuf_iterator<char>(l_file)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WriteWorkFile("demo.set", l_sSet));
    RescanWorkFolder();
    TModule& r_module = *m_pModule;
    // Neither a scene nor a view is given, and no tileset is loaded by the test: AddArea has to
    // get it from the name it is passed.
    TArea l_area(nullptr, 4, 4, nullptr);
    l_area.ResRef = CResRef("fresh");
    l_area.MusicDay = 17;
    ASSERT_TRUE(r_module.AddArea(&l_area, CResRef("demo")));
    // The instance file carries the area's sounds and music.
    {
        const std::string l_sGit = ReadWorkFile("fresh.git");
        CResGFF l_gff;
        ASSERT_EQ(l_gff.LoadFromMemory(l_sGit.data(), static_cast<uint32_t>(l_sGit.size())), 1);
        CResGFFStructRef l_top;
        CResGFFStructRef l_properties;
        ASSERT_TRUE(l_gff.GetTopLevelStruct(&l_top));
        ASSERT_TRUE(l_gff.GetStructFromStruct(&l_properties, &l_top, "AreaProperties"));
        int32_t l_bFound = 0;
        // The fallback is 0, so 17 can only come from the field in the file.
        EXPECT_EQ(l_gff.ReadFieldINT(&l_properties, "MusicDay", &l_bFound, 0), 17);
    }
    for (const char* l_pExtension : {"fresh.are", "fresh.git", "fresh.gic"}) {
        EXPECT_TRUE(std::filesystem::exists(WorkPath() + "/" + l_pExtension)) << l_pExtension;
    }
    ASSERT_FALSE(r_module.Info->Areas.empty());
    EXPECT_STREQ(r_module.Info->Areas.back()->GetResRef(), "fresh");
    // The test makes no rescan after AddArea, so the resource manager must already know the new
    // files.
    for (const uint16_t l_nType : {uint16_t{2012}, uint16_t{2023}, uint16_t{2046}}) {
        int l_nKind = 0;
        EXPECT_TRUE(g_pTavResMan->Exists(CResRef("fresh"), l_nType, &l_nKind)) << l_nType;
    }
    EXPECT_NE(l_area.GetTileAt(1, 1), nullptr) << "the demo's floor tiles fill the area";

    TArea l_other(nullptr, 4, 4, nullptr);
    l_other.ResRef = CResRef("nothing");
    // Taken after the one success, and both failures below are compared with it: neither may leave
    // an entry in the module's list.
    const size_t l_nAreas = r_module.Info->Areas.size();
    EXPECT_FALSE(r_module.AddArea(&l_other, CResRef("nosuchset")));
    EXPECT_FALSE(std::filesystem::exists(WorkPath() + "/nothing.are"));
    EXPECT_EQ(r_module.Info->Areas.size(), l_nAreas);
    // A later step that fails takes the files already written with it: a folder in the place of
    // the instance file stops its writing.
    std::filesystem::create_directory(WorkPath() + "/blocked.git");
    TArea l_blocked(nullptr, 4, 4, nullptr);
    l_blocked.ResRef = CResRef("blocked");
    EXPECT_FALSE(r_module.AddArea(&l_blocked, CResRef("demo")));
    EXPECT_FALSE(std::filesystem::exists(WorkPath() + "/blocked.are"));
    EXPECT_EQ(r_module.Info->Areas.size(), l_nAreas);
}

// ---- Resizing ----

using AreaGridResize = AreaEditFixture;

TEST_F(AreaGridResize, StepsAtTheLimitsChangeAndRecordNothing)
{
    MakeArea(2, 32);
    // Direction 1 would take the width below 2 and direction 0 the height above 32. Both calls ask
    // for a recorded action, so the count of 0 shows that a refused step opens none.
    m_pArea->ShrinkByOne(1, true);
    m_pArea->GrowByOne(0, true);
    EXPECT_EQ(m_pArea->Width, 2);
    EXPECT_EQ(m_pArea->Height, 32);
    EXPECT_EQ(Stack().UndoCount(), 0);
}

TEST_F(AreaGridResize, ANewColumnCopiesTheEastCornersAndTakesTheirLevels)
{
    MakeArea(3, 3);
    auto& r_corners = m_pArea->CornerHeights;
    // Levels from south to north. They give the three rows a flat high cell, a slope and a flat
    // low cell.
    const int16_t l_aEast[4] = {2, 2, 0, 0};
    for (int r = 0; r < 4; ++r) {
        r_corners[static_cast<size_t>(r * 4 + 3)] = l_aEast[r];
        r_corners[static_cast<size_t>(r * 4 + 2)] = l_aEast[r];
    }
    m_pArea->GrowByOne(1, true);
    ASSERT_EQ(m_pArea->Width, 4);
    EXPECT_EQ(m_pArea->CornerGridWidth, 5);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(m_pArea->CornerHeights[static_cast<size_t>(r * 5 + 4)], l_aEast[r]) << r;
    }
    const int L = m_pArea->TerrainGridWidth;
    // Each new cell takes the mean of its corners: 2 between 2 and 2, 1 between 2 and 0, and 0
    // between 0 and 0.
    const int16_t l_aLevels[3] = {2, 1, 0};
    for (int r = 0; r < 3; ++r) {
        // Column 7 is 2 * 3 + 1, the middle of the new fourth column of cells, and the odd rows
        // are the cell centres. The even rows checked next are the edge points between them.
        EXPECT_EQ(m_pArea->TerrainGrid[static_cast<size_t>((2 * r + 1) * L + 7)], l_aLevels[r]) << r;
        EXPECT_EQ(m_pArea->TerrainGrid[static_cast<size_t>(2 * r * L + 7)], -1) << "edge " << r;
    }
    EXPECT_EQ(m_view.TileKeys.size(), 3u);
    EXPECT_EQ(m_view.CornerHeight, m_pArea->CornerHeights);
}

TEST_F(AreaGridResize, FourByFourToTwoRowsBySixColumnsIsOneActionBothWays)
{
    MakeArea(4, 4);
    Fill(6);
    Stack().Clear();
    const std::vector<int> l_start = Cells(*m_pArea);
    // This tile stands in the first row to be taken away. After the undo the same object must be
    // back, not an equal copy.
    const TAreaTile* l_pTopLeft = m_pArea->GetTileAt(3, 0);
    bool l_bFirst = true;
    while (m_pArea->Height > 2) {
        // Only the first step opens an action and the others join it, so two rows taken away and
        // two columns added undo together.
        m_pArea->ShrinkByOne(0, l_bFirst);
        l_bFirst = false;
    }
    while (m_pArea->Width < 6) {
        m_pArea->GrowByOne(1, false);
    }
    EXPECT_EQ(Stack().UndoCount(), 1);
    const std::vector<int> l_resized = Cells(*m_pArea);
    EXPECT_EQ(l_resized[0], 6);
    EXPECT_EQ(l_resized[1], 2);
    m_pArea->Undo();
    EXPECT_EQ(Cells(*m_pArea), l_start);
    EXPECT_EQ(m_pArea->GetTileAt(3, 0), l_pTopLeft);
    ExpectGridsAgreeWithTiles(*m_pArea, "undone");
    m_pArea->Redo();
    EXPECT_EQ(Cells(*m_pArea), l_resized);
    ExpectGridsAgreeWithTiles(*m_pArea, "redone");
}

TEST_F(AreaGridResize, UndoingAndRedoingAColumnRemovalKeepsTheSameTilesAndShortListsLeaveCellsEmpty)
{
    MakeArea(3, 3);
    Fill(6);
    // An empty cell in the strip.
    TAreaTile*& r_pCell = m_pArea->Tiles[static_cast<size_t>(1 * 3 + 2)];
    r_pCell->RemoveFromScene();
    delete r_pCell;
    r_pCell = nullptr;
    m_pArea->ShrinkByOne(1, true);
    const std::vector<TAreaTile*> l_kept = m_pArea->UndoTiles;
    // The empty cell takes up an entry too: three cells in the strip, three entries.
    ASSERT_EQ(l_kept.size(), 3u);
    m_pArea->Undo();
    EXPECT_EQ(m_pArea->GetTileAt(1, 2), nullptr) << "the empty cell comes back empty";
    m_pArea->Redo();
    EXPECT_EQ(m_pArea->UndoTiles, l_kept);
    // A list shorter than the strip never takes from an empty list.
    m_pArea->UndoTiles.pop_back();
    // The entry just popped is on no list any more, so the test frees the tile itself.
    delete l_kept.back();
    // Called past the undo stack, with two entries for three cells. The first goes to row 0, the
    // second stands for the empty row 1, and row 2 gets nothing.
    m_pArea->RestoreColumn(true);
    EXPECT_EQ(m_pArea->Width, 3);
    EXPECT_EQ(m_pArea->GetTileAt(0, 2), l_kept[0]) << "each tile only into its own cell";
    EXPECT_EQ(m_pArea->GetTileAt(1, 2), nullptr);
    EXPECT_EQ(m_pArea->GetTileAt(2, 2), nullptr);
    EXPECT_TRUE(m_pArea->UndoTiles.empty());
    // The stack still names the column removal that was just reversed by hand. It no longer fits
    // the area, so it is dropped.
    Stack().Clear();
}

// ---- Rotation ----

using AreaRotation = AreaEditFixture;

TEST_F(AreaRotation, TurnsMoveCellsTilesInstancesAndTheStartAndUndoRestoresThem)
{
    TfrmFrame l_frame;
    l_frame.Module = m_pModule.get();
    TQDStartPositionInstance l_start;
    l_frame.StartPosition = &l_start;
    TGITFile l_instances;
    m_view.GitFile = &l_instances;
    // The item has no scene; the test needs only its position.
    l_instances.Items.push_back(std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr)));
    l_instances.Items[0]->SetPosition(12.0f, 7.0f, 1.0f);

    MakeArea(4, 2);
    Place(6, 0, 0, 3);
    TAreaTile* l_pTile = m_pArea->GetTileAt(0, 0);
    m_pModule->Info->EntryArea = CResRef("edited");
    l_frame.SetStartLocation(CResRef("edited"), Quaternion{1.0f, 0.0f, 0.0f, 0.0f}, Vector{10.0f, 15.0f, 0.0f});
    const std::vector<int16_t> l_terrain = m_pArea->TerrainGrid;
    const std::vector<int16_t> l_corners = m_pArea->CornerHeights;
    m_pArea->RotateUndoable(1);
    EXPECT_EQ(m_pArea->Width, 2);
    EXPECT_EQ(m_pArea->Height, 4);
    // One turn moves cell (r, c) to (c, old height - 1 - r), so (0, 0) goes to (0, 1) in the area
    // that is now 2 wide and 4 high. The tile's own turn goes from 3 to 4, which wraps to 0.
    EXPECT_EQ(m_pArea->GetTileAt(0, 1), l_pTile);
    EXPECT_EQ(l_pTile->Orientation, 0);
    // (12, 7) is (-8, -3) from the old centre (20, 10); turned (3, -8) from the new one (10, 20).
    EXPECT_FLOAT_EQ(l_instances.Items[0]->m_vPosition.x, 13.0f);
    EXPECT_FLOAT_EQ(l_instances.Items[0]->m_vPosition.y, 12.0f);
    ExpectGridsAgreeWithTiles(*m_pArea, "turned");
    m_pArea->Undo();
    EXPECT_EQ(m_pArea->Width, 4);
    EXPECT_EQ(m_pArea->GetTileAt(0, 0), l_pTile);
    EXPECT_EQ(l_pTile->Orientation, 3);
    // The grids must come back value for value, while the positions below went through arithmetic
    // twice and get a small tolerance.
    EXPECT_EQ(m_pArea->TerrainGrid, l_terrain);
    EXPECT_EQ(m_pArea->CornerHeights, l_corners);
    EXPECT_NEAR(l_instances.Items[0]->m_vPosition.x, 12.0f, 1e-4f);
    EXPECT_NEAR(l_start.m_vPosition.x, 10.0f, 1e-4f);
    EXPECT_NEAR(l_start.m_vPosition.y, 15.0f, 1e-4f);
    // A quaternion and its negative describe the same rotation, hence the absolute value.
    EXPECT_NEAR(std::fabs(l_start.m_qOrientation.w), 1.0f, 1e-5f) << "the same turn, up to sign";
    EXPECT_NEAR(l_start.m_qOrientation.z, 0.0f, 1e-5f);

    // A turn by 2 swaps opposite corners.
    Place(6, 1, 3, 0);
    TAreaTile* l_pCorner = m_pArea->GetTileAt(1, 3);
    // A half turn maps (r, c) to (1 - r, 3 - c) in this area and keeps the size 4 x 2, so the two
    // tiles change places.
    m_pArea->RotateUndoable(2);
    EXPECT_EQ(m_pArea->GetTileAt(0, 0), l_pCorner);
    EXPECT_EQ(m_pArea->GetTileAt(1, 3), l_pTile);

    // In a 60 x 60 m area the start at (10, 20) turned once moves to (40, 10).
    MakeArea(6, 6);
    // MakeArea has freed the old area with its tiles, but the new one has the same name, so the
    // start still lies in the area being turned.
    l_frame.SetStartLocation(CResRef("edited"), Quaternion{1.0f, 0.0f, 0.0f, 0.0f}, Vector{10.0f, 20.0f, 0.0f});
    m_pArea->RotateUndoable(1);
    // From the centre (30, 30) the start is at (-20, -10). The turn makes this (10, -20), which
    // gives (40, 10).
    EXPECT_NEAR(l_start.m_vPosition.x, 40.0f, 1e-4f);
    EXPECT_NEAR(l_start.m_vPosition.y, 10.0f, 1e-4f);
    // A quarter turn counter-clockwise from facing +y faces -x.
    EXPECT_NEAR(m_pModule->Info->EntryDirX, -1.0f, 1e-5f);
    EXPECT_NEAR(m_pModule->Info->EntryDirY, 0.0f, 1e-5f);
    // A start in another area stays; with a view window the turn shows its progress there.
    m_pModule->Info->EntryArea = CResRef("elsewhere");
    QWidget l_window;
    m_view.Window = &l_window;
    m_pArea->RotateUndoable(1);
    // The window is a local of this test and the view outlives it, so the pointer must not stay.
    m_view.Window = nullptr;
    EXPECT_NEAR(l_start.m_vPosition.x, 40.0f, 1e-4f);
    EXPECT_EQ(m_pArea->Width, 6);
    // The frame and the instances end with the test body, while the view and the area live on
    // until TearDown. The links between them are cut here so that nothing follows a dead pointer
    // there.
    l_frame.Module = nullptr;
    m_view.GitFile = nullptr;
}

}  // namespace areaedit_test
