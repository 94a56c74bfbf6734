/*
 * Builds the editor state the terrain tests paint on and drives the view's edit handlers as mouse
 * input would. SetUp puts tilesets, type tables and blueprints in place and creates the scene and
 * the view; MakeArea then hangs an area of the test's own into that view. The paint helpers set
 * mode, object type and cursor on the view and call its handler, while Snapshot and
 * ExpectConsistent read back what the stroke left. MakeArea has to run before these helpers,
 * because they dereference m_pArea without a check.
 */
#include "terrainfixture.h"

#include <cmath>

#include "qdtoolset/qdtftoptions.h"
#include "tavbase/resref.h"

namespace terrain_test {

void TerrainFixture::SetUp()
{
    ToolsetFixture::SetUp();
    ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildReferenceTalkTable()));
    m_pTalk = std::make_unique<CTlkTable>();
    ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
    // The global borrows the table that m_pTalk owns, so TearDown clears it before the table is
    // destroyed.
    g_pTlkTable = m_pTalk.get();
    g_pQDTOptions->UndoStackSize = 32;
    qdv::SetCrtRandSource(&m_rand);
    qdv::test::SignatureTileSetSpec l_spec;
    l_spec.m_extraTiles = ExtraTiles();
    m_tileSet = qdv::test::BuildSignatureTileSet(l_spec);
    ASSERT_TRUE(WriteWorkFile("tsig.set", m_tileSet.m_sText));
    // The spec is reused with its extra tiles, and only the name and the omit filter change.
    // m_tileSet is not reassigned and goes on describing tsig.
    l_spec.m_sName = "tsigo";
    l_spec.m_pOmit = &OmitDeadEnds;
    ASSERT_TRUE(WriteWorkFile("tsigo.set", qdv::test::BuildSignatureTileSet(l_spec).m_sText));
    // Door type 1 and sound type 1 name blueprints of their own; type 0 of the doors has none.
    ASSERT_TRUE(WriteWorkFile("doortypes.2da",
                              "2DA V2.0\n\n   Label    Model  TemplateResRef\n0  Default  ****   ****\n"
                              "1  Cellar   ****   qd_door_one\n2  Bad      ****   ../evil\n"));
    ASSERT_TRUE(WriteWorkFile("soundtypes.2da", "2DA V2.0\n\n   Label  TemplateResRef\n0  None   ****\n"
                                                "1  Drip   qd_snd_one\n"));
    const std::string l_sWork = m_install.Path(kWorkFolder);
    // A tile door's instance takes its type as its appearance: the type's blueprint has it too.
    for (const auto& [l_pName, l_nAppearance] : {std::pair<const char*, uint32_t>{"qd_door_normal", 2u},
                                                 std::pair<const char*, uint32_t>{"qd_door_one", 1u}}) {
        TQDDoorTemplate l_door;
        l_door.Tag = CTavString(l_pName);
        l_door.Appearance = l_nAppearance;
        ASSERT_NE(l_door.Save(CTavString((l_sWork + "/" + l_pName + ".utd").c_str())), 0);
    }
    TQDSoundTemplate l_sound;
    l_sound.Tag = CTavString("drip");
    ASSERT_NE(l_sound.Save(CTavString((l_sWork + "/qd_snd_one.uts").c_str())), 0);
    // The blueprints were saved by path, straight to disk, so the folder is scanned again once the
    // last one is written.
    RescanWorkFolder();
    m_pScene = std::make_unique<qdv::test::RecordingScene>();
    m_pView = std::make_unique<TfrmViewerArea>();
    // The view comes with an area of its own. Its pointer is kept so that DropArea can put it back
    // after MakeArea has replaced it.
    m_pOwnArea = m_pView->Area;
}

void TerrainFixture::DropArea()
{
    if (m_pView) {
        m_pView->ClearPasteList();
        m_pView->SelectedTiles.clear();
        m_pView->PaintedTiles.clear();
        // The view gets its own area back before the test's area is destroyed, so it holds no
        // pointer to a dead one.
        m_pView->Area = m_pOwnArea;
    }
    // The area was given the address of the view's SelectedTiles, so it has to go while that view
    // still exists.
    m_pArea.reset();
    m_pView = std::make_unique<TfrmViewerArea>();
    m_pOwnArea = m_pView->Area;
    m_prompter.Clear();
    m_rand.m_nValue = 0;
}

void TerrainFixture::TearDown()
{
    // DropArea leaves a fresh view behind, hence the reset that follows. The scene goes later,
    // because the area held a pointer to it.
    DropArea();
    m_pView.reset();
    m_pScene.reset();
    qdv::SetCrtRandSource(nullptr);
    g_pTlkTable = nullptr;
    m_pTalk.reset();
    ToolsetFixture::TearDown();
}

TArea& TerrainFixture::MakeArea(int a_nWidth, int a_nHeight, const char* a_pTileSet)
{
    m_pArea = std::make_unique<TArea>(m_pScene.get(), a_nWidth, a_nHeight, &m_pView->SelectedTiles);
    m_pArea->ResRef = CResRef("painted");
    m_pArea->TileSet = new TTileSet();
    m_pArea->TileSet->SetResRef(CResRef(a_pTileSet));
    // An ASSERT macro returns without a value, which a function returning a reference cannot do,
    // so a failed load is reported and the code runs on.
    EXPECT_TRUE(m_pArea->TileSet->Load());
    m_pView->Area = m_pArea.get();
    m_pView->HeightStep = m_pArea->HeightStep();
    m_pArea->SetView(m_pView.get());
    // The terrain grid interleaves corners, edges and tile centres; corners sit where row and
    // column are both even. In a grid 5 wide, index 12 is row 2, column 2, a corner, and gets
    // grass; index 11 (row 2, column 1) is an edge and index 6 (row 1, column 1) a centre, and
    // both get -1.
    for (size_t i = 0; i < m_pArea->TerrainGrid.size(); ++i) {
        const size_t l_nRow = i / m_pArea->TerrainGridWidth;
        const size_t l_nColumn = i % m_pArea->TerrainGridWidth;
        m_pArea->TerrainGrid[i] = (l_nRow % 2 == 0 && l_nColumn % 2 == 0) ? kGrass : -1;
    }
    RetileAllSilently();
    return *m_pArea;
}

void TerrainFixture::RetileAllSilently()
{
    TfrmViewerArea& r_view = *m_pView;
    // The view matches tiles from its working copies, so these are first set to the committed
    // grids.
    r_view.CornerTerrain = m_pArea->TerrainGrid;
    r_view.CornerHeight = m_pArea->CornerHeights;
    r_view.TileKeys.clear();
    for (int r = 0; r < m_pArea->Height; ++r) {
        for (int c = 0; c < m_pArea->Width; ++c) {
            // The key is the grid index of the tile's centre: with a grid 5 wide, tile (1, 0)
            // gives 3 * 5 + 0 + 1 = 16.
            r_view.MarkForRetile(Centre(r, c));
        }
    }
    r_view.RetilePendingTiles(false, true);
    r_view.TileKeys.clear();
    r_view.PaintedTiles.clear();
    // Dropping the history makes undo counts in a test start from the filled area.
    Stack().Clear();
}

TTileSetTile* TerrainFixture::TileByModel(const char* a_pModel) const
{
    return m_pArea->TileSet->FindTileByModel(CTavString(a_pModel));
}

void TerrainFixture::PlaceTile(const char* a_pModel, int a_nRow, int a_nColumn, int a_nOrientation)
{
    TfrmViewerArea& r_view = *m_pView;
    TTileSetTile* l_pTile = TileByModel(a_pModel);
    ASSERT_NE(l_pTile, nullptr) << a_pModel;
    TfrmViewerArea::TTileDoorList l_doorsBefore;
    TfrmViewerArea::TTileSoundList l_soundsBefore;
    // Doors and sounds are collected before the brush replaces the tile and again after, so that
    // the reconcile calls can compare what the old and the new tile bring.
    r_view.CollectTileDoors(m_pArea->GetTileAt(a_nRow, a_nColumn), a_nRow, l_doorsBefore, a_nColumn);
    r_view.CollectTileSounds(m_pArea->GetTileAt(a_nRow, a_nColumn), a_nRow, l_soundsBefore, a_nColumn);
    m_pArea->SetBrushTile(l_pTile);
    m_pArea->PlaceBrush(a_nRow, a_nColumn, m_pArea->CellCentre(a_nRow, a_nColumn, 0), a_nOrientation);
    TfrmViewerArea::TTileDoorList l_doorsAfter;
    TfrmViewerArea::TTileSoundList l_soundsAfter;
    r_view.CollectTileDoors(m_pArea->GetTileAt(a_nRow, a_nColumn), a_nRow, l_doorsAfter, a_nColumn);
    r_view.CollectTileSounds(m_pArea->GetTileAt(a_nRow, a_nColumn), a_nRow, l_soundsAfter, a_nColumn);
    r_view.ReconcileTileDoors(l_doorsBefore, l_doorsAfter);
    r_view.ReconcileTileSounds(l_soundsBefore, l_soundsAfter);
    ASSERT_TRUE(r_view.CommitTileObjects());
    Stack().Clear();
}

AreaSnapshot TerrainFixture::Snapshot() const
{
    AreaSnapshot l_snapshot;
    l_snapshot.m_terrain = m_pArea->TerrainGrid;
    l_snapshot.m_heights = m_pArea->CornerHeights;
    for (const TAreaTile* l_pTile : m_pArea->Tiles) {
        // The pointer is part of the record, so a tile replaced by another object of the same
        // model still counts as a change. An empty cell is recorded as null, "", -1, -1.
        l_snapshot.m_tiles.emplace_back(l_pTile, l_pTile != nullptr ? l_pTile->GetModelName() : "",
                                        l_pTile != nullptr ? l_pTile->Orientation : -1,
                                        l_pTile != nullptr ? l_pTile->Height : -1);
    }
    for (const auto& l_pDoor : m_pView->GitFile->Doors) {
        l_snapshot.m_doors.emplace_back(l_pDoor.get(), l_pDoor->m_vPosition.x, l_pDoor->m_vPosition.y,
                                        l_pDoor->m_vPosition.z);
    }
    l_snapshot.m_nUndo = Stack().UndoCount();
    l_snapshot.m_nRedo = Stack().RedoCount();
    return l_snapshot;
}

void TerrainFixture::ExpectConsistent() const
{
    for (int r = 0; r < m_pArea->Height; ++r) {
        for (int c = 0; c < m_pArea->Width; ++c) {
            const TAreaTile* l_pTile = m_pArea->GetTileAt(r, c);
            ASSERT_NE(l_pTile, nullptr) << "row " << r << " column " << c;
            TTilePattern l_placed;
            ASSERT_TRUE(m_pView->PlacedSignature(l_pTile, l_placed));
            int32_t l_nMean = 0;
            const TTilePattern l_cells =
                TArea::PatternFromGrids(m_pArea->TerrainGrid, m_pArea->CornerHeights, m_pArea->TerrainGridWidth,
                                        m_pArea->CornerGridWidth, r, c, &l_nMean);
            EXPECT_TRUE(l_placed == l_cells) << "row " << r << " column " << c << " " << l_pTile->GetModelName();
            EXPECT_EQ(l_pTile->Height, l_nMean) << "row " << r << " column " << c;
            // A pattern the tileset does not list is accepted only on a tile that belongs to a
            // group.
            EXPECT_TRUE(m_pArea->TileSet->HasPattern(l_cells) || l_pTile->Group != nullptr)
                << "row " << r << " column " << c;
        }
    }
    for (const int16_t l_nLevel : m_pArea->CornerHeights) {
        EXPECT_GE(l_nLevel, 0);
    }
}

Vector TerrainFixture::CornerPoint(int a_nRow, int a_nColumn) const
{
    // Tiles are 10 units wide. In an area 4 tiles wide, column 3 gives 30.5, and the last corner
    // column, 4, gives 39.5 instead of a point on or beyond the border.
    const float l_fX = 10.0f * static_cast<float>(a_nColumn) + (a_nColumn < m_pArea->Width ? 0.5f : -0.5f);
    const float l_fY = 10.0f * static_cast<float>(a_nRow) + (a_nRow < m_pArea->Height ? 0.5f : -0.5f);
    return Vector{l_fX, l_fY, 0.0f};
}

bool TerrainFixture::PaintCorner(int16_t a_nTerrain, int a_nRow, int a_nColumn, bool a_bPreview)
{
    TfrmViewerArea& r_view = *m_pView;
    r_view.EditMode = TfrmViewerArea::Paint;
    // Type 1 paints the terrain in TerrainIndex; StampGroup uses 0 to place the brush tile.
    r_view.PlacementObjectType = 1;
    r_view.TerrainIndex = a_nTerrain;
    r_view.CursorPoint = CornerPoint(a_nRow, a_nColumn);
    const bool l_bResult = r_view.PaintAtCursor(Qt::LeftButton, Qt::NoModifier, a_bPreview);
    // Clearing the stroke state makes the next call a stroke of its own, not the continuation of a
    // drag.
    r_view.PaintedTiles.clear();
    r_view.PolygonInProgress = false;
    return l_bResult;
}

bool TerrainFixture::RaiseCorner(int a_nRow, int a_nColumn, bool a_bUp, bool a_bPreview)
{
    TfrmViewerArea& r_view = *m_pView;
    r_view.EditMode = TfrmViewerArea::RaiseLower;
    r_view.CursorPoint = CornerPoint(a_nRow, a_nColumn);
    const bool l_bResult =
        r_view.RaiseLowerCorner(a_bUp ? Qt::LeftButton : Qt::RightButton, Qt::NoModifier, a_bPreview);
    r_view.PaintedTiles.clear();
    r_view.PolygonInProgress = false;
    return l_bResult;
}

bool TerrainFixture::StampGroup(int a_nRow, int a_nColumn, int a_nRotation, bool a_bPreview)
{
    TfrmViewerArea& r_view = *m_pView;
    r_view.EditMode = TfrmViewerArea::Paint;
    r_view.PlacementObjectType = 0;
    r_view.Brush = m_pArea->TileSet->Tiles[static_cast<size_t>(m_tileSet.m_nGroupFirst)].get();
    r_view.BrushRotation = static_cast<uint8_t>(a_nRotation);
    // The cursor is put in the middle of the cell: row 1, column 2 gives (25, 15).
    r_view.CursorPoint = Vector{10.0f * static_cast<float>(a_nColumn) + 5.0f, 10.0f * static_cast<float>(a_nRow) + 5.0f,
                                0.0f};
    const bool l_bResult = r_view.PaintAtCursor(Qt::LeftButton, Qt::NoModifier, a_bPreview);
    r_view.PaintedTiles.clear();
    return l_bResult;
}

}  // namespace terrain_test
