// The server walks on the tiles the editor paints: a module of one area on the signature tileset,
// built as an archive, opened in the main window, painted in its area view (a road across it, a
// raised corner, a stamped group, a door tile, a sound tile and an erased tile), saved through the
// main window and then loaded by the game's module loader, whose area must hold the editor's tiles
// and the door and sound those tiles brought.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/crtrand.h"
#include "platform/path.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/viewerarea.h"
#include "gamegeometry/qdstile.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdssound.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "terrainfixture.h"
#include "testsupport/areabuilder.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/inprocessgame.h"
#include "testsupport/modulebuilder.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tilesetwriter.h"

namespace terrainmoduleload_test {

namespace fs = std::filesystem;

// Tiles per side, so the area spans 60 by 60 units. The fixed points in the test, such as the road
// at y 45 and the erased tile at (55, 5), rely on this size.
constexpr int kSide = 6;

// A tile as both sides see it: (tile id, orientation, height level).
using Cell = std::tuple<int32_t, int32_t, int32_t>;

// Holds what the editor half and the game half of the test share: the tileset files in the
// installation and the fixed draw source. The editor half runs on the base fixture's frame and
// view; the test body ends that half itself before the game starts.
class TerrainServerLoadFromModule : public qdv::test::AreaViewFixture {
protected:
    void SetUp() override
    {
        // The tileset is base data of the installation, read by the editor and by the game.
        qdv::test::SignatureTileSetSpec l_spec;
        l_spec.m_extraTiles = terrain_test::ExtraTiles();
        m_tileSet = qdv::test::BuildSignatureTileSet(l_spec);
        // The tileset files are written before the base set-up, so they already lie in the
        // override folder when it runs. Each path is remembered for TearDown.
        for (const auto& [l_sName, l_sBytes] : qdv::test::SignatureTileSetFiles(l_spec, m_tileSet)) {
            const std::string l_sPath = InstallPath("override/" + l_sName);
            std::ofstream l_out(l_sPath, std::ios::binary);
            l_out << l_sBytes;
            ASSERT_TRUE(l_out.good()) << l_sPath;
            m_installed.push_back(l_sPath);
        }
        AreaViewFixture::SetUp();
        qdv::SetCrtRandSource(&m_rand);
    }
    void TearDown() override
    {
        // The source is a member of this fixture, so it is unhooked before the fixture dies.
        qdv::SetCrtRandSource(nullptr);
        // When the test gets as far as the game, its body has already called this base tear-down,
        // so it runs here a second time. A test that stops earlier gets it only here, and it
        // therefore has to bear both cases.
        AreaViewFixture::TearDown();
        std::error_code l_error;
        for (const std::string& l_sPath : m_installed) {
            // The overload with an error code does not throw, so a file that an aborted run never
            // made does no harm.
            fs::remove(l_sPath, l_error);
        }
        fs::remove(InstallPath("modules/painted.mod"), l_error);
        fs::remove(InstallPath("modules/painted.BackupMod"), l_error);
        fs::remove(InstallPath("currentgame/painted.mod"), l_error);
    }

    // modules/painted.mod: a module of one 6 x 6 area of flat first-terrain tiles, its start there.
    bool WriteModule()
    {
        qdv::test::ModuleArchiveBuilder l_module;
        qdv::test::AreaLayout l_layout;
        l_layout.m_nWidth = kSide;
        l_layout.m_nHeight = kSide;
        l_layout.m_sTileSet = "tsig";
        // All 36 cells get tile id 0.
        l_layout.m_aTiles.assign(kSide * kSide, 0);
        qdv::test::AreaBuilder l_area(l_module, "painted", l_layout);
        CTavLocString l_sName;
        l_sName.AddString(0, CTavString("Painted"));
        l_area.Are().WriteFieldCTavLocString(l_area.AreTop(), l_sName, "Name");
        l_module.Ifo().WriteFieldCTavLocString(l_module.Top(), l_sName, "Mod_Name");
        l_module.Ifo().WriteFieldCResRef(l_module.Top(), CResRef("painted"), "Mod_Entry_Area");
        // The start point (25, 25) is the middle of tile (2, 2), inside the area.
        l_module.Ifo().WriteFieldFLOAT(l_module.Top(), 25.0f, "Mod_Entry_X");
        l_module.Ifo().WriteFieldFLOAT(l_module.Top(), 25.0f, "Mod_Entry_Y");
        if (!l_module.Write("MODULES:painted")) {
            return false;
        }
        std::error_code l_error;
        // The builder leaves its archive with the extension sav, while the editor is to open a mod
        // file, so it is renamed. A failed rename makes the function return false.
        fs::rename(InstallPath("modules/painted.sav"), InstallPath("modules/painted.mod"), l_error);
        return !l_error;
    }

    Vector CornerPoint(int a_nRow, int a_nColumn) const
    {
        // Points lie half a unit inside the area: corner (2, 2) gives (20.5, 20.5), and corner (6,
        // 0) on the far border gives x 0.5 and y 59.5.
        return Vector{10.0f * static_cast<float>(a_nColumn) + (a_nColumn < kSide ? 0.5f : -0.5f),
                      10.0f * static_cast<float>(a_nRow) + (a_nRow < kSide ? 0.5f : -0.5f), 0.0f};
    }
    bool StampAt(const TTileSetTile* a_pBrush, int a_nRow, int a_nColumn)
    {
        TfrmViewerArea& r_view = *m_pView;
        r_view.EditMode = TfrmViewerArea::Paint;
        r_view.PlacementObjectType = 0;
        // The view's Brush is a pointer to a non-const tile, which is why the const is cast away
        // here.
        r_view.Brush = const_cast<TTileSetTile*>(a_pBrush);
        r_view.BrushRotation = 0;
        // The middle of the cell: row 0, column 3 gives (35, 5).
        r_view.CursorPoint = Vector{10.0f * static_cast<float>(a_nColumn) + 5.0f,
                                    10.0f * static_cast<float>(a_nRow) + 5.0f, 0.0f};
        const bool l_bResult = r_view.PaintAtCursor(Qt::LeftButton, Qt::NoModifier, false);
        r_view.PaintedTiles.clear();
        return l_bResult;
    }
    // Every placed tile shows the signature its cells hold and stands at their mean level.
    void ExpectConsistent() const
    {
        const TArea& r_area = *m_pView->Area;
        for (int r = 0; r < r_area.Height; ++r) {
            for (int c = 0; c < r_area.Width; ++c) {
                SCOPED_TRACE(testing::Message() << "tile " << r << ", " << c);
                const TAreaTile* l_pTile = r_area.GetTileAt(r, c);
                // A failed ASSERT leaves this helper only; the test that called it continues.
                ASSERT_NE(l_pTile, nullptr);
                TTilePattern l_placed;
                ASSERT_TRUE(m_pView->PlacedSignature(l_pTile, l_placed));
                int32_t l_nMean = 0;
                const TTilePattern l_cells =
                    TArea::PatternFromGrids(r_area.TerrainGrid, r_area.CornerHeights, r_area.TerrainGridWidth,
                                            r_area.CornerGridWidth, r, c, &l_nMean);
                EXPECT_TRUE(l_placed == l_cells) << l_pTile->GetModelName();
                EXPECT_EQ(l_pTile->Height, l_nMean);
            }
        }
    }

    qdv::test::SignatureTileSet m_tileSet;
    std::vector<std::string> m_installed;
    terrain_test::FixedRand m_rand;
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(TerrainServerLoadFromModule, ThePaintedAreaSavedByTheMainWindowLoadsInTheGame)
{
    ASSERT_TRUE(WriteModule());
    m_pFrame->OpenModule(CTavString(InstallPath("modules/painted.mod").c_str()));
    // A failed open shows as a null module, and the prompts collected by m_prompter go into the
    // message to tell why.
    ASSERT_NE(m_pFrame->Module, nullptr) << m_prompter.Texts().join('|').toStdString();
    // The door and sound tiles' types name their blueprints in the installation's door and sound
    // types; the module brings them.
    const std::string l_sWork = qdv::path::ToNative(m_pFrame->Module->WorkFolder.CStr());
    {
        TQDDoorTemplate l_door;
        l_door.Tag = CTavString("cellar");
        // Appearance 1 equals the door type that door_a names in its slot, as a tile door takes
        // its type as its appearance.
        l_door.Appearance = 1;
        ASSERT_NE(l_door.Save(CTavString((l_sWork + "/qd_door_cellar.utd").c_str())), 0);
        TQDSoundTemplate l_sound;
        l_sound.Tag = CTavString("drip");
        ASSERT_NE(l_sound.Save(CTavString((l_sWork + "/qd_snd_drip.uts").c_str())), 0);
    }
    // The two blueprints were written straight to disk, so the work folder is listed again before
    // tiles ask for them.
    g_pTavResMan->UpdateResourceDirectory("WORKTEMP:");
    ASSERT_NE(OpenArea("painted"), nullptr);
    TfrmViewerArea& r_view = *m_pView;
    TArea& r_area = *r_view.Area;
    ASSERT_NE(r_area.TileSet, nullptr);
    ASSERT_EQ(r_area.Width, kSide);
    // Checking before the first stroke separates a badly opened area from damage done by the
    // painting.
    ExpectConsistent();

    // A road across row 4: a drag over the edges between its tiles.
    r_view.EditMode = TfrmViewerArea::Paint;
    // Type 2 paints crossers, and TerrainIndex then counts in the tileset's crosser list, not in
    // its terrains.
    r_view.PlacementObjectType = 2;
    r_view.TerrainIndex = r_area.TileSet->GetCrosserIndex("Road");
    ASSERT_GE(r_view.TerrainIndex, 0);
    // PaintCrosser is called directly and no mouse press comes before it, so the held button is
    // set by hand for the length of the drag.
    r_view.LeftDown = true;
    for (int c = 1; c < kSide; ++c) {
        // The points x 10 to 50 at y 45 are the five edges between the six tiles of row 4. The
        // outer borders get no road, so the tiles in columns 0 and 5 have it on a single edge, a
        // dead end that needs the full tsig tileset.
        EXPECT_TRUE(r_view.PaintCrosser(false, 10.0f * static_cast<float>(c), 45.0f, 0.0f)) << "edge " << c;
    }
    r_view.LeftDown = false;
    r_view.PaintedTiles.clear();
    // A raised corner.
    r_view.EditMode = TfrmViewerArea::RaiseLower;
    r_view.CursorPoint = CornerPoint(2, 2);
    EXPECT_TRUE(r_view.RaiseLowerCorner(Qt::LeftButton, Qt::NoModifier, false));
    r_view.PaintedTiles.clear();
    // The 2 x 2 group, and an erased tile.
    EXPECT_TRUE(StampAt(r_area.TileSet->Tiles[static_cast<size_t>(m_tileSet.m_nGroupFirst)].get(), 0, 3));
    // The point (55, 5) lies in tile (0, 5). The cell must still hold a tile afterwards, since the
    // checks below fail on a null one.
    r_view.EraseTileAt(true, 55.0f, 5.0f);
    // The first terrain painted again on a corner of one tile draws a variant, unturned: the door
    // tile on the first corner, the sound tile on the last row's first corner.
    const auto l_drawVariant = [&](const char* a_pModel, int a_nRow, int a_nColumn) {
        const TTileSetTile* l_pVariant = r_area.TileSet->FindTileByModel(CTavString(a_pModel));
        ASSERT_NE(l_pVariant, nullptr);
        // Corners run from 0 to 6 but tiles from 0 to 5, so corner row 6 belongs to tile row 5. A
        // corner of the area touches just one tile, which keeps the paint to that tile.
        const int l_nTileRow = std::min(a_nRow, kSide - 1);
        const int l_nTileColumn = std::min(a_nColumn, kSide - 1);
        // The candidates are looked up for the pattern the tile was matched with. The corner
        // already is grass, so painting grass there leaves the pattern as it was and the list
        // found here matches the one the stroke draws from.
        r_area.TileSet->FindCandidates(r_area.GetTileAt(l_nTileRow, l_nTileColumn)->TileSetTile->Offered);
        int l_nDraw = -1;
        for (size_t i = 0; i < r_area.TileSet->CandidateTiles.size(); ++i) {
            // CandidateTiles and CandidateRotations run in parallel. Rotation 0 is required
            // because the door and sound positions checked below are those of an unturned tile.
            if (r_area.TileSet->CandidateTiles[i] == l_pVariant && r_area.TileSet->CandidateRotations[i] == 0) {
                l_nDraw = static_cast<int>(i);
            }
        }
        // Without this check a variant that is not on offer would send -1 to the draw. The ASSERT
        // leaves the lambda, not the test.
        ASSERT_GE(l_nDraw, 0);
        // The random source answers the variant's index, so the editor's own draw picks it. It
        // goes back to 0 after the stroke.
        m_rand.m_nValue = l_nDraw;
        r_view.EditMode = TfrmViewerArea::Paint;
        r_view.PlacementObjectType = 1;
        r_view.TerrainIndex = r_area.TileSet->GetTerrainIndex("Grass");
        r_view.CursorPoint = CornerPoint(a_nRow, a_nColumn);
        EXPECT_TRUE(r_view.PaintAtCursor(Qt::LeftButton, Qt::NoModifier, false));
        r_view.PaintedTiles.clear();
        r_view.PolygonInProgress = false;
        m_rand.m_nValue = 0;
        EXPECT_EQ(r_area.GetTileAt(l_nTileRow, l_nTileColumn)->TileSetTile, l_pVariant);
    };
    l_drawVariant("door_a", 0, 0);
    l_drawVariant("sound_a", kSide, 0);
    ExpectConsistent();
    ASSERT_EQ(r_view.GitFile->Doors.size(), 1u) << "the door tile's slot";
    const Vector l_vDoor = r_view.GitFile->Doors[0]->m_vPosition;
    // The door's offset (2, 0) counts from the middle of tile (0, 0) at (5, 5), which gives (7,
    // 5).
    EXPECT_FLOAT_EQ(l_vDoor.x, 7.0f);
    EXPECT_FLOAT_EQ(l_vDoor.y, 5.0f);
    ASSERT_EQ(r_view.GitFile->Sounds.size(), 1u) << "the sound tile's emitter";
    const Vector l_vSound = r_view.GitFile->Sounds[0]->m_vPosition;
    // The sound tile is (5, 0) with its middle at (5, 55); the emitter's offset (0, 1) gives (5,
    // 56).
    EXPECT_FLOAT_EQ(l_vSound.x, 5.0f);
    EXPECT_FLOAT_EQ(l_vSound.y, 56.0f);
    // The editor keeps an emitter on the ground and stores it at its elevation above.
    const float l_fElevation = r_view.GitFile->Sounds[0]->Elevation;
    // The tiles are copied as plain values, because the editor's area is gone by the time the
    // game's tiles are compared with them.
    std::vector<Cell> l_edited;
    for (const TAreaTile* l_pTile : r_area.Tiles) {
        ASSERT_NE(l_pTile, nullptr);
        l_edited.emplace_back(l_pTile->TileId, l_pTile->Orientation, l_pTile->Height);
    }
    // Index 2 * CornerGridWidth + 2 is corner (2, 2), which one raise from level 0 has to leave at
    // 1.
    EXPECT_EQ(r_area.CornerHeights[static_cast<size_t>(2 * r_area.CornerGridWidth + 2)], 1);
    EXPECT_EQ(r_view.IsModified(), 1);
    ASSERT_TRUE(m_pFrame->SaveModule()) << m_prompter.Texts().join('|').toStdString();
    // The editor is taken down here so that the game can install its own base and resource manager
    // in the same globals. From this line on r_view and r_area must not be used; the door, sound
    // and tile values were copied above.
    AreaViewFixture::TearDown();

    // The game, on resources of its own, loads the saved archive.
    const std::string l_sFormerInstall = qdv::path::GetInstallFolder();
    // The install folder is global to the process, so the former one is put back at the end.
    qdv::path::SetInstallFolder(InstallPath(""));
    CTavBase l_base;
    g_pTavBase = &l_base;
    l_base.LoadAliases("qdv.ini");
    l_base.m_pDebug->OpenLogFiles("terrainserverload", 100000000);
    // 8 << 30 is 8,589,934,592, which does not fit in 32 bits, hence the int64_t on the left side.
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
    g_pTavResMan = l_pResMan.get();
    std::vector<Cell> l_loaded;
    std::vector<std::vector<float>> l_doors;
    std::vector<std::vector<float>> l_sounds;
    {
        qdv::test::InProcessGame l_game;
        CServerTavAppInternal* l_pServer = l_game.Start();
        fs::create_directories(InstallPath("currentgame"));
        // Overwriting matters when an earlier run left its copy behind; the game would otherwise
        // not get the module just saved.
        fs::copy_file(InstallPath("modules/painted.mod"), InstallPath("currentgame/painted.mod"),
                      fs::copy_options::overwrite_existing);
        {
            // The module has a block of its own so that it is destroyed before the game is
            // stopped.
            CQDSModule l_module(CTavString("painted"), 0);
            ASSERT_EQ(l_module.LoadModule(CTavString("painted")), 0);
            // The installation's key table and override folder are added before the areas load,
            // because the area's tileset lies in override and not in the module.
            g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
            g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
            const int32_t l_nAreas = l_module.m_aAreaIds.num;
            for (int32_t i = 0; i < l_nAreas; ++i) {
                ASSERT_EQ(l_module.LoadNextArea(i, l_nAreas), 0) << "area " << i;
            }
            CQDSArea* l_pArea = l_module.GetAreaByResRef(CResRef("painted"));
            ASSERT_NE(l_pArea, nullptr);
            ASSERT_EQ(l_pArea->m_nWidth, kSide);
            ASSERT_EQ(l_pArea->m_nHeight, kSide);
            for (int r = 0; r < kSide; ++r) {
                for (int c = 0; c < kSide; ++c) {
                    // The game's GetTileAt takes the column first, the editor's takes the row
                    // first. Walking rows outside and columns inside gives the order of the
                    // editor's tile list, which the comparison of the two vectors depends on.
                    CQDSTile* l_pTile = l_pArea->GetTileAt(c, r);
                    ASSERT_NE(l_pTile, nullptr);
                    l_loaded.emplace_back(l_pTile->GetTileId(), l_pTile->GetOrientation(), l_pTile->GetHeightLevel());
                }
            }
            for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
                // The area lists object ids, which the server resolves. An id without an object is
                // skipped, and an object that is neither door nor sound adds nothing.
                CQDGameObject* l_pObject = l_pServer->GetGameObject(l_pArea->m_aGameObjects.element[i]);
                CQDSDoor* l_pDoor = l_pObject != nullptr ? l_pObject->AsServerDoor() : nullptr;
                if (l_pDoor != nullptr) {
                    l_doors.push_back({l_pDoor->m_vPosition[0], l_pDoor->m_vPosition[1], l_pDoor->m_vPosition[2]});
                }
                CQDSSound* l_pSound = l_pObject != nullptr ? l_pObject->AsServerSound() : nullptr;
                if (l_pSound != nullptr) {
                    l_sounds.push_back({l_pSound->m_vPosition[0], l_pSound->m_vPosition[1], l_pSound->m_vPosition[2]});
                }
            }
        }
        l_game.Stop();
    }
    // The game has ended with the block above, so the resource manager can go now. Both globals
    // point at locals of this test and are cleared before those disappear.
    l_pResMan.reset();
    g_pTavResMan = nullptr;
    l_base.m_pDebug->CloseLogFiles();
    g_pTavBase = nullptr;
    qdv::path::SetInstallFolder(l_sFormerInstall);

    // The comparison works on copied values, so it can wait until the game is gone and the globals
    // are cleared. Id, orientation and height level must agree for each of the 36 tiles.
    EXPECT_EQ(l_loaded, l_edited);
    ASSERT_EQ(l_doors.size(), 1u);
    EXPECT_NEAR(l_doors[0][0], l_vDoor.x, 1e-4);
    EXPECT_NEAR(l_doors[0][1], l_vDoor.y, 1e-4);
    EXPECT_NEAR(l_doors[0][2], l_vDoor.z, 1e-4);
    ASSERT_EQ(l_sounds.size(), 1u);
    EXPECT_NEAR(l_sounds[0][0], l_vSound.x, 1e-4);
    EXPECT_NEAR(l_sounds[0][1], l_vSound.y, 1e-4);
    // The game holds the stored height, so the elevation is added to the editor's ground position
    // before comparing.
    EXPECT_NEAR(l_sounds[0][2], l_vSound.z + l_fElevation, 1e-4);
}

}  // namespace terrainmoduleload_test
