// The game reads what the module editor writes: the demo installation's module opened, renamed
// and saved by the editor's module document loads in the game's module loader and in the real
// dedicated server; a module the editor creates has a module info and a faction table the game
// loads. All cases share one copy of the demo installation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <strings.h>
#include <tuple>
#include <vector>
#include <filesystem>
#include <memory>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "platform/os.h"
#include "platform/path.h"
#include "gamegeometry/qdstile.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/lumarininterface.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/scene.h"
#include "lumarin/tiledata.h"
#include "testsupport/offscreengl.h"
#include "qdtoolset/area.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/tiles.h"
#include "serverarea/qdsarea.h"
#include "testsupport/recordingscene.h"
#include "qdtoolset/qdtftmod.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsfaction.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/inprocessgame.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace modulesavehost_test {

namespace fs = std::filesystem;

// Fixture for the save-and-reload tests. GoogleTest runs SetUpTestSuite once per suite name, so
// each alias of this class used in a TEST_F below gets a fresh copy of the demo installation,
// while cases under one name share the copy and see the modules an earlier case saved. The
// resource manager, by contrast, is new for each case.
class ModuleSaveHost : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pInstall = new qdv::test::TempInstall();
        // overwrite_existing lets the recursive copy go over files that already stand in the
        // target folder instead of failing on them.
        fs::copy(QDV_DEMO_INSTALL, s_pInstall->Root(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(s_pInstall->Path("currentgame"));
    }
    static void TearDownTestSuite()
    {
        delete s_pInstall;
        s_pInstall = nullptr;
    }
    // The order matters: the global base pointer is set before the aliases are read, and the
    // resource manager comes last, when the base, its aliases and its log files are in place.
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("modulesavehost", 100000000);
        StartResources();
    }
    // Undoes SetUp from the top down: the game stops while the resource manager and the base still
    // exist, the manager goes next, and the base pointer is cleared last. The globals are set to
    // null because the objects they point to belong to this fixture and die with it.
    void TearDown() override
    {
        StopServer();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }
    void StartResources()
    {
        // The int64_t is needed: 8 << 30 is 8,589,934,592, which does not fit in 32 bits. When a
        // manager is already held, the assignment builds the new one first and destroys the old
        // one afterwards.
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
    }
    // Tests stop the game themselves and TearDown stops it again, so this is also reached when no
    // game is running, or when none was ever started.
    void StopServer() { m_game.Stop(); }
    // The game's loader on the archive of modules/<name>.mod, on a resource manager of its own: its
    // result.
    int32_t LoadInGame(const std::string& a_sName)
    {
        // The reset destroys the old manager before the next one is built, so the two never
        // overlap here. Until StartResources repoints it, g_pTavResMan still holds the old
        // address, so nothing may look up a resource between these two calls. Key tables and
        // directories added to the old manager are lost, and callers add them again.
        m_pResMan.reset();
        StartResources();
        return m_game.LoadModule(*s_pInstall, a_sName);
    }

    static qdv::test::TempInstall* s_pInstall;
    // Members are destroyed in reverse order of declaration: first the game, then the resource
    // manager, then the base. Keep this order, since it matches the one TearDown uses.
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    qdv::test::InProcessGame m_game;
};

qdv::test::TempInstall* ModuleSaveHost::s_pInstall = nullptr;

TEST_F(ModuleSaveHost, TheDemoModuleSavedByTheEditorLoadsInTheGameAndTheHost)
{
    const std::string l_sArchive = s_pInstall->Path("modules/demo.mod");
    {
        // The inner block ends the document's life before the checks that follow. Its destructor
        // closes the module, and that is what the check for the missing work folder looks at.
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        ASSERT_NE(l_module.Info, nullptr);
        // String 0 is taken out before the new one is added, and the game is later asked for the
        // same string 0, so a match there shows that the editor's name reached the archive.
        l_module.Info->ModuleName.RemoveString(0);
        l_module.Info->ModuleName.AddString(0, CTavString("Renamed by the editor"));
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
    }
    EXPECT_FALSE(fs::exists(s_pInstall->Path("modules/temp0"))) << "closing removed the work folder";

    ASSERT_EQ(LoadInGame("demo"), 0);
    CTavString l_sName;
    m_game.Module()->m_sName.GetString(0, l_sName);
    EXPECT_STREQ(l_sName.CStr(), "Renamed by the editor");
    // The in-process game is stopped before a separate server process starts on the same
    // installation folder.
    StopServer();

    // The three paths are quoted because std::system hands the line to a shell, which would split
    // a path at a space. A result of 0 means that the start program ran and exited with success;
    // the command is printed on failure so it can be repeated by hand.
    const std::string l_sCommand =
        std::string("\"") + QDV_HOSTSTART + "\" \"" + QDV_QDHOST + "\" \"" + s_pInstall->Root() + "\"";
    EXPECT_EQ(std::system(l_sCommand.c_str()), 0) << l_sCommand;
}

TEST_F(ModuleSaveHost, ANewModuleHasAnInfoAndFactionsTheGameLoads)
{
    // Filled while the document is still open, because the faction file lies in the work folder
    // and that folder goes when the module is closed.
    std::string l_sFactions;
    {
        TModule l_module;
        l_module.New();
        ASSERT_FALSE(l_module.WorkFolder.IsEmpty());
        l_module.Info->ModuleName.AddString(0, CTavString("Fresh"));
        ASSERT_EQ(l_module.Save(CTavString(s_pInstall->Path("modules/fresh.mod").c_str())), 0);
        const std::string l_sFolder = qdv::path::ToNative(l_module.WorkFolder.CStr());
        // Finds the faction file by its extension, so the test does not depend on its name.
        // ReadFile is given a path relative to the installation root, hence the fs::relative. If
        // there were several such files, the last one visited would count; if there were none, the
        // string stays empty and the assertion after the block stops the test.
        for (const auto& l_entry : fs::directory_iterator(l_sFolder)) {
            if (l_entry.path().extension() == ".fac") {
                l_sFactions = s_pInstall->ReadFile(fs::relative(l_entry.path(), s_pInstall->Root()).string());
            }
        }
    }
    ASSERT_FALSE(l_sFactions.empty());
    ASSERT_EQ(LoadInGame("fresh"), 0);
    CTavString l_sName;
    m_game.Module()->m_sName.GetString(0, l_sName);
    EXPECT_STREQ(l_sName.CStr(), "Fresh");

    // The faction file as the game's faction manager reads it.
    CResGFF l_gff;
    // Mind the result codes: the GFF and faction readers answer 1 for success here, while the
    // module's Open and Save and the game's loader answer 0.
    ASSERT_EQ(l_gff.LoadFromMemory(l_sFactions.data(), static_cast<uint32_t>(l_sFactions.size())), 1);
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_gff.GetTopLevelStruct(&l_top));
    CQDSFactionManager l_manager;
    ASSERT_EQ(l_manager.ReadFactions(&l_gff, &l_top), 1);
    l_manager.ReadReputations(&l_gff, &l_top);
    EXPECT_EQ(l_manager.GetNumStanding(), 4);
}

}  // namespace modulesavehost_test

// ---- Areas: the game's area loader reads what the area document writes ----

namespace areaserverload_test {

using AreaServerLoad = modulesavehost_test::ModuleSaveHost;

// (tile id, orientation, height level) of every cell, row 0 first.
using Cells = std::vector<std::vector<int32_t>>;

// The demo module opened in the editor, its yard loaded fully on a recording scene (one cell
// emptied when asked), saved by the area document and the module saved; answers the cells saved.
Cells SaveYardThroughTheEditor(const std::string& a_sArchive, bool a_bEmptyACell)
{
    // Holds the cells in the order of TArea::Tiles, row by row, so cell i lies in row i / width
    // and column i % width. The caller uses the same arithmetic to find the cell in the game.
    Cells l_cells;
    // The editor's resources: the installation's base data (the demo tileset) and its override.
    g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
    g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    TModule l_module;
    // ASSERT macros return without a value and so cannot be used in a function that answers Cells.
    // The checks here are EXPECTs: a failure is recorded and the function goes on.
    EXPECT_EQ(l_module.Open(CTavString(a_sArchive.c_str())), 0);
    qdv::test::RecordingScene l_scene;
    {
        // The area starts at 2 x 2, the smallest size TArea allows, and takes its real size from
        // the file in LoadARE. It lives in its own block so that it is closed while the scene it
        // fills still exists and before the module is saved.
        TArea l_area(&l_scene, 2, 2, nullptr);
        l_area.LoadARE(CResRef("demo_yard"), true);
        EXPECT_GT(l_area.Width, 0);
        EXPECT_EQ(l_scene.m_added.size(), l_area.Tiles.size()) << "one tile per cell in the scene";
        // A cell is emptied as the editor leaves a cell whose tile it lost: the first tile of no tile
        // group (a group, such as the yard's path, keeps pointers to its tiles).
        if (a_bEmptyACell) {
            // The predicate reads Group through each pointer up to the match, so it relies on
            // those cells holding a tile, as they do after a full load.
            const auto l_free = std::find_if(l_area.Tiles.begin(), l_area.Tiles.end(),
                                             [](const TAreaTile* a_pTile) { return a_pTile->Group == nullptr; });
            EXPECT_NE(l_free, l_area.Tiles.end());
            if (l_free != l_area.Tiles.end()) {
                (*l_free)->RemoveFromScene();
                // The tile leaves the scene before it is deleted, so the scene is not left with a
                // pointer to freed memory. The slot is then set to null, since the area still owns
                // the vector and the loop below reads every entry of it.
                delete *l_free;
                *l_free = nullptr;
            }
        }
        // An empty cell is recorded as 0, 0, 0, because the game is expected to find tile 0 with
        // orientation 0 at height level 0 where the editor had no tile.
        for (const TAreaTile* l_pTile : l_area.Tiles) {
            l_cells.push_back(l_pTile != nullptr ? std::vector<int32_t>{l_pTile->TileId, l_pTile->Orientation,
                                                                        l_pTile->Height}
                                                 : std::vector<int32_t>{0, 0, 0});
        }
        // The area is written into the module's work folder, under the name of the yard's own
        // file, so that the module's Save afterwards packs the new version into the archive.
        const std::string l_sPath = qdv::path::ToNative(l_module.WorkFolder.CStr()) + "/demo_yard.are";
        EXPECT_EQ(l_area.SaveARE(CTavString(l_sPath.c_str())), 1);
    }
    EXPECT_EQ(l_module.Save(CTavString(a_sArchive.c_str())), 0);
    return l_cells;
}

TEST_F(AreaServerLoad, TheDemoYardSavedByTheAreaDocumentLoadsInTheGame)
{
    // Both passes work on the same archive, so the second edits what the first one saved. The
    // untouched pass has to come first, or it would start from a yard that already had a cell
    // emptied.
    for (const bool l_bEmptyACell : {false, true}) {
        SCOPED_TRACE(l_bEmptyACell ? "with an emptied cell" : "as loaded");
        const Cells l_cells = SaveYardThroughTheEditor(s_pInstall->Path("modules/demo.mod"), l_bEmptyACell);
        ASSERT_FALSE(l_cells.empty());
        // LoadInGame starts a new resource manager, so the base data and override directory added
        // for the editor are gone and are added again before the areas load.
        ASSERT_EQ(LoadInGame("demo"), 0);
        // The game's areas take their tileset from the base data.
        g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
        g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        const int32_t l_nAreas = m_game.Module()->m_aAreaIds.num;
        for (int32_t i = 0; i < l_nAreas; ++i) {
            ASSERT_EQ(m_game.Module()->LoadNextArea(i, l_nAreas), 0) << "area " << i;
        }
        CQDSArea* l_pArea = m_game.Module()->GetAreaByResRef(CResRef("demo_yard"));
        ASSERT_NE(l_pArea, nullptr);
        const int32_t l_nColumns = l_pArea->m_nWidth;
        // This comparison protects the loop below: with equal counts, each index into the saved
        // cells is also a cell of the game's area.
        ASSERT_EQ(static_cast<size_t>(l_nColumns * l_pArea->m_nHeight), l_cells.size());
        for (size_t i = 0; i < l_cells.size(); ++i) {
            // Turns the index into the centre of a 10 metre cell. With 3 columns, index 5 is
            // column 2, row 1, and the point asked for is (25, 15). The centre is used because a
            // point on an edge would belong to two cells.
            const auto l_nColumn = static_cast<float>(static_cast<int32_t>(i) % l_nColumns);
            const auto l_nRow = static_cast<float>(static_cast<int32_t>(i) / l_nColumns);
            CQDSTile* l_pTile = l_pArea->GetTile(l_nColumn * 10.0f + 5.0f, l_nRow * 10.0f + 5.0f);
            ASSERT_NE(l_pTile, nullptr) << i;
            // The extra parentheses keep the commas of the braced list from being read as separate
            // macro arguments.
            EXPECT_EQ((std::vector<int32_t>{l_pTile->GetTileId(), l_pTile->GetOrientation(), l_pTile->GetHeightLevel()}),
                      l_cells[i])
                << i;
        }
        // The game stops before its resource manager is replaced. The next pass then begins with
        // an empty manager, to which the editor's resources are added afresh.
        StopServer();
        StartResources();
    }
}

// The area document on the engine itself: a real scene with a GL context on Mesa's surfaceless
// platform, the demo's own tile models from its base data. A full load puts one tile per cell
// into the scene, each where its cell lies, and closing the area takes them out again.
TEST_F(AreaServerLoad, AFullLoadOnTheRealEngineFillsOneTilePerCell)
{
    // The context is declared outside the block that holds the engine, so it outlives the scene,
    // the area and the engine, and is still there when the backends are disconnected.
    qdv::test::OffscreenGL l_context(64, 64);
    ASSERT_TRUE(l_context.IsReady()) << l_context.Error();
    // These three calls need a ready context and keep this order: capabilities from an earlier
    // context are dropped, those of this one are detected, and the backends are connected after
    // that.
    ResetGLCapabilities();
    DetectGLExtensions();
    ConnectGLBackends();
    // The log path is a setting of the whole process, not of this test, so it is changed again at
    // the end.
    SetLumErrorLogPath(s_pInstall->Path("LM_ERROR.LOG"));
    g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
    g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    {
        // The engine's resources come through the resource manager, as in the editor.
        CLumarinInterface l_engine;
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(s_pInstall->Path("modules/demo.mod").c_str())), 0);
        // Declared after the engine and the module, the scene is destroyed before both. The area
        // has a further block of its own, so the scene can still be asked about its tiles once the
        // area has closed.
        Scene l_scene("areaview");
        {
            TArea l_area(&l_scene, 2, 2, nullptr);
            // When the other case of this suite has run before, this is the yard as that case
            // saved it, since both use the same archive.
            l_area.LoadARE(CResRef("demo_yard"), true);
            ASSERT_EQ(l_area.Width, 3);
            ASSERT_EQ(l_area.Height, 3);
            for (int32_t l_nRow = 0; l_nRow < l_area.Height; ++l_nRow) {
                for (int32_t l_nColumn = 0; l_nColumn < l_area.Width; ++l_nColumn) {
                    SCOPED_TRACE(testing::Message() << "cell " << l_nRow << ", " << l_nColumn);
                    const TAreaTile* l_pTile = l_area.GetTileAt(l_nRow, l_nColumn);
                    ASSERT_NE(l_pTile, nullptr);
                    // The row gives y and the column gives x, the reverse of the argument order of
                    // GetTileAt. Row 1, column 2 has its centre at (25, 15).
                    const Vector l_vCentre{l_nColumn * 10.0f + 5.0f, l_nRow * 10.0f + 5.0f, 0.0f};
                    const TileData* l_pData = l_scene.TileAt(l_vCentre);
                    ASSERT_NE(l_pData, nullptr);
                    EXPECT_FLOAT_EQ(l_pData->m_position.x, l_vCentre.x);
                    EXPECT_FLOAT_EQ(l_pData->m_position.y, l_vCentre.y);
                    // A tile can be in the right place and still be empty if its model did not
                    // load; counting its parts catches that, and the message names the model.
                    EXPECT_GT(l_pData->m_parts.Num(), 0) << l_pTile->GetModelName() << " brought no parts";
                }
            }
        }
        // The point (15, 15) is the centre of the middle cell of the 3 x 3 yard, where the loop
        // above found a tile.
        EXPECT_EQ(l_scene.TileAt(Vector{15.0f, 15.0f, 0.0f}), nullptr) << "closing the area removed its tiles";
    }
    DisconnectGLBackends();
    ResetGLCapabilities();
    SetLumErrorLogPath("LM_ERROR.LOG");
}

}  // namespace areaserverload_test

// ---- New areas: an area the module adds is one the game and the dedicated server load ----

namespace addareahost_test {

using AddAreaHost = modulesavehost_test::ModuleSaveHost;

TEST_F(AddAreaHost, ANewFourByFourAreaOfTheDemoTilesetLoadsInTheGameAndTheHost)
{
    const std::string l_sArchive = s_pInstall->Path("modules/demo.mod");
    {
        // The base data is added before the module is opened because the new area is made from the
        // demo tileset, which lies there and not in the module.
        g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
        g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        // The area has no scene and no selection list; adding and saving it needs no view. Its
        // resource name is set before AddArea, and the game is later asked for the area by that
        // name.
        TArea l_area(nullptr, 4, 4, nullptr);
        l_area.ResRef = CResRef("demo_new");
        ASSERT_TRUE(l_module.AddArea(&l_area, CResRef("demo")));
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
    }
    ASSERT_EQ(LoadInGame("demo"), 0);
    g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
    g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    // The count comes from the loaded module, so it includes the added area. Each index is loaded
    // in turn before the area is looked up by name.
    const int32_t l_nAreas = m_game.Module()->m_aAreaIds.num;
    for (int32_t i = 0; i < l_nAreas; ++i) {
        ASSERT_EQ(m_game.Module()->LoadNextArea(i, l_nAreas), 0) << "area " << i;
    }
    CQDSArea* l_pArea = m_game.Module()->GetAreaByResRef(CResRef("demo_new"));
    ASSERT_NE(l_pArea, nullptr);
    EXPECT_EQ(l_pArea->m_nWidth, 4);
    EXPECT_EQ(l_pArea->m_nHeight, 4);
    StopServer();

    const std::string l_sCommand =
        std::string("\"") + QDV_HOSTSTART + "\" \"" + QDV_QDHOST + "\" \"" + s_pInstall->Root() + "\"";
    EXPECT_EQ(std::system(l_sCommand.c_str()), 0) << l_sCommand;
}

}  // namespace addareahost_test

// ---- Placed objects: the game reads the instance file the editor writes ----

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "qdtoolset/command.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/viewerarea.h"
#include "serverobject/qdsobject.h"
#include "testsupport/hostrun.h"
#include "testsupport/scriptedclient.h"

namespace demoareaedit_test {

using DemoAreaEdit = modulesavehost_test::ModuleSaveHost;
namespace fs = std::filesystem;

// (object type, tag, x and y in centimetres) of every object the game placed in the area, sorted.
using Placed = std::vector<std::tuple<int32_t, std::string, int32_t, int32_t>>;

// Loads all areas of a module that LoadInGame has already loaded, then lists the objects of one of
// them. The updater test calls it twice on the same loaded module, so a change here must still
// work when the areas have been loaded before.
Placed PlacedInTheGame(CQDSModule& r_module, const char* a_pArea)
{
    Placed l_placed;
    // The game's areas take their tileset from the base data.
    g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
    g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    const int32_t l_nAreas = r_module.m_aAreaIds.num;
    for (int32_t i = 0; i < l_nAreas; ++i) {
        EXPECT_EQ(r_module.LoadNextArea(i, l_nAreas), 0) << "area " << i;
    }
    CQDSArea* l_pArea = r_module.GetAreaByResRef(CResRef(a_pArea));
    EXPECT_NE(l_pArea, nullptr);
    // The EXPECT above records the failure but does not leave the function, so the null pointer
    // needs this return. The caller then gets an empty list.
    if (l_pArea == nullptr) {
        return l_placed;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
        // The area holds object ids, not pointers. An id that no longer leads to an object, or
        // leads to one without a server side, is passed over.
        CQDGameObject* l_pObject = l_pApp->GetGameObject(l_pArea->m_aGameObjects[i]);
        CQDSObject* l_pServer = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
        if (l_pServer == nullptr) {
            continue;
        }
        // Whole centimetres make positions comparable with ==. Rounding is needed because a cast
        // cuts off: 4.99999 metres gives 500 when rounded but 499 when cut.
        l_placed.emplace_back(l_pObject->m_nObjectType, l_pServer->m_sTag.CStr(),
                              static_cast<int32_t>(std::lround(l_pServer->m_vPosition[0] * 100.0f)),
                              static_cast<int32_t>(std::lround(l_pServer->m_vPosition[1] * 100.0f)));
    }
    // Sorted so that two lists can be compared directly, whatever order the game created the
    // objects in.
    std::sort(l_placed.begin(), l_placed.end());
    return l_placed;
}

// Everything the dedicated server has logged so far in its folder.
std::string HostLog(const std::string& a_sFolder)
{
    std::string l_sText;
    std::error_code l_error;
    // With the error code, a folder that cannot be opened gives an empty text instead of an
    // exception. All log files are read anew on each call and joined in directory order, so the
    // result is good for searching, not for the order of events.
    for (const auto& r_entry : fs::recursive_directory_iterator(a_sFolder, l_error)) {
        // rfind with position 0 tests for a prefix: a text file directly in a folder named logs or
        // logs.0 is read, one in oldlogs is not.
        if (r_entry.path().extension() == ".txt" &&
            r_entry.path().parent_path().filename().string().rfind("logs", 0) == 0) {
            std::ifstream l_in(r_entry.path());
            std::stringstream l_log;
            l_log << l_in.rdbuf();
            l_sText += l_log.str();
        }
    }
    return l_sText;
}

TEST_F(DemoAreaEdit, TheGameLoadsTheYardsObjectsAsTheEditorSavedThem)
{
    ASSERT_EQ(LoadInGame("demo"), 0);
    // The baseline is what the game itself places from the module before the edit. The expected
    // list is made from it by applying the two edits, so the test needs no fixed list of the
    // yard's objects.
    const Placed l_shipped = PlacedInTheGame(*m_game.Module(), "demo_yard");
    ASSERT_FALSE(l_shipped.empty());
    StopServer();
    StartResources();

    // The editor: the yard's instances loaded into the area view's file, its first creature moved
    // a metre east, a chest placed from the demo's blueprint as one undoable step, saved.
    std::string l_sMovedTag;
    float l_fMovedX = 0.0f;
    std::string l_sChestTag;
    const float kChestX = 8.0f;
    const float kChestY = 5.0f;
    {
        const std::string l_sArchive = s_pInstall->Path("modules/demo.mod");
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        TfrmViewerArea l_view;
        // View, area and instance file point to one another and must be linked before the first
        // edit, because placing the chest records its undo step on this area's stack. The area is
        // made 3 x 3 and its file is not read here; only the instances are. All three are
        // destroyed in reverse order, before the module.
        TArea l_area(nullptr, 3, 3, &l_view.SelectedTiles);
        l_view.Area = &l_area;
        l_area.SetView(&l_view);
        TGITFile l_instances(&l_view, nullptr);
        l_view.GitFile = &l_instances;
        l_instances.Load(CResRef("demo_yard"));
        ASSERT_EQ(l_instances.GetAreaResRef(), CResRef("demo_yard"));
        ASSERT_FALSE(l_instances.Creatures.empty()) << "the yard has creatures";
        TQDCreatureInstance* l_pCreature = l_instances.Creatures[0].get();
        // Tag and old position are copied out here because the creature is gone once the block
        // ends, and both are needed to find its entry in the baseline.
        l_sMovedTag = l_pCreature->Tag.CStr();
        l_fMovedX = l_pCreature->m_vPosition.x;
        l_pCreature->SetPosition(l_fMovedX + 1.0f, l_pCreature->m_vPosition.y, l_pCreature->m_vPosition.z);
        TQDPlaceableTemplate l_chest;
        ASSERT_EQ(l_chest.Load(CTavString("demo_chest"), kNoResType), 1);
        const size_t l_nPlaceables = l_instances.Placeables.size();
        TQDPlaceableInstance* l_pChest =
            l_instances.NewPlaceableInstance(&l_chest, 1.0f, 0.0f, 0.0f, 0.0f, kChestX, kChestY, 0.0f);
        ASSERT_NE(l_pChest, nullptr);
        ASSERT_EQ(l_instances.Placeables.size(), l_nPlaceables + 1);
        EXPECT_EQ(l_area.UndoStack()->UndoCount(), 1) << "one undoable step";
        l_sChestTag = l_pChest->Tag.CStr();
        const std::string l_sFolder = qdv::path::ToNative(l_module.WorkFolder.CStr());
        ASSERT_TRUE(l_instances.Save(CTavString((l_sFolder + "/demo_yard.are").c_str())));
        size_t l_nInstanceFiles = 0;
        for (const auto& l_entry : fs::directory_iterator(l_sFolder)) {
            const std::string l_sName = l_entry.path().filename().string();
            // Counts names of 13 characters that begin with demo_yard.gi, thus with one more
            // letter after it. Case is ignored because on a case-sensitive file system a file
            // saved in other letter case would stand beside the unpacked one instead of replacing
            // it; the count would then exceed 2.
            l_nInstanceFiles += (l_sName.size() == 13 && strncasecmp(l_sName.c_str(), "demo_yard.gi", 12) == 0) ? 1 : 0;
        }
        EXPECT_EQ(l_nInstanceFiles, 2u) << "the unpacked files were replaced, none added beside them";
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
    }

    ASSERT_EQ(LoadInGame("demo"), 0);
    Placed l_expected = l_shipped;
    // The tag alone may be shared by several creatures, so the old x in centimetres is compared
    // too, rounded the same way as in PlacedInTheGame.
    const auto l_moved = std::find_if(l_expected.begin(), l_expected.end(), [&](const auto& a_placed) {
        return std::get<1>(a_placed) == l_sMovedTag &&
               std::get<2>(a_placed) == static_cast<int32_t>(std::lround(l_fMovedX * 100.0f));
    });
    ASSERT_NE(l_moved, l_expected.end()) << "the moved creature " << l_sMovedTag << " is in the game";
    // One metre east is 100 centimetres: a creature at x 450 is expected at 550. The change and
    // the added chest can both break the order, so the list is sorted again before the comparison.
    std::get<2>(*l_moved) += 100;
    l_expected.emplace_back(9, l_sChestTag, static_cast<int32_t>(kChestX * 100.0f), static_cast<int32_t>(kChestY * 100.0f));
    std::sort(l_expected.begin(), l_expected.end());
    // Comparing the whole lists also shows that no other object was lost, doubled or moved by the
    // save.
    EXPECT_EQ(PlacedInTheGame(*m_game.Module(), "demo_yard"), l_expected);
    StopServer();

    // The dedicated server plays the saved module, and a player who joins sees the new chest.
    qdv::test::ServerProcess l_host;
    // Filled in by StartServing; the client connects to this port further down.
    uint16_t l_nPort = 0;
    std::string l_sError;
    ASSERT_TRUE(l_host.StartServing(QDV_QDHOST,
                                    s_pInstall->Root(),
                                    {"-playerpassword", "letmein", "-elc", "0", "-publicserver", "0", "-module", "demo"},
                                    20000, l_nPort, l_sError))
        << "qdhost did not run the module: " << l_sError;
    const auto l_end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls the log until the line appears or 20 seconds have passed. The loop ends the same way
    // in both cases, so the assertion after it searches the log again to tell them apart.
    while (HostLog(s_pInstall->Root()).find("demo: the module is loaded") == std::string::npos &&
           std::chrono::steady_clock::now() < l_end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(HostLog(s_pInstall->Root()).find("demo: the module is loaded"), std::string::npos)
        << l_host.Output() << HostLog(s_pInstall->Root());
    qdv::test::RulesTables l_rules;
    ASSERT_TRUE(l_rules.Load(std::string(QDV_SOURCE_DIR) + "/data/rules"));
    // The client keeps to the rules tables it is given by pointer, so they are declared first and
    // outlive it.
    qdv::test::ScriptedClient l_player(&l_rules);
    ASSERT_TRUE(l_player.Connect(l_nPort, "Ada", "letmein", 10000)) << l_player.Error();
    ASSERT_TRUE(l_player.UploadCharacter(qdv::test::CharacterFileBytes({"Ada", "Tester", 16, 20, 0})));
    // Waits for either answer, so a refusal ends the wait at once instead of running into the time
    // limit; the next check tells the two apart. The steps follow the joining sequence: character,
    // module ready, area received, area loaded.
    ASSERT_TRUE(l_player.WaitFor([&] { return l_player.ReceivedMessage(2, 5) || l_player.CharacterRefusal() != 0; },
                                 10000))
        << "no answer to the character upload";
    ASSERT_EQ(l_player.CharacterRefusal(), 0u) << "the character was refused";
    ASSERT_TRUE(l_player.ReportModuleReady());
    ASSERT_TRUE(l_player.WaitFor([&] { return l_player.AreaMessages() > 0; }, 10000)) << "no area to load";
    ASSERT_TRUE(l_player.ReportAreaLoaded());
    // Looks for a present object of type 9, the type the chest has in the expected list above,
    // within 0.1 metre of where the editor put it. The tolerance allows for positions that lose
    // precision on their way to the client.
    const auto l_chestSeen = [&] {
        for (const auto& r_entry : l_player.Objects()) {
            const qdv::test::SeenObject& r_object = r_entry.second;
            if (r_object.type == 9 && r_object.present &&
                std::hypot(r_object.position[0] - kChestX, r_object.position[1] - kChestY) < 0.1f) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(l_player.WaitFor(l_chestSeen, 10000)) << "the placed chest never came in an object update";
    l_player.Disconnect();
    EXPECT_TRUE(l_host.Stop()) << "the server did not stop cleanly";
}

}  // namespace demoareaedit_test

// ---- The instance updater: the game loads the areas an all-areas update rewrote ----

#include "qdtoolset/instanceupdater.h"
#include "testsupport/scriptedprompter.h"

namespace instanceupdaterhost_test {

using InstanceUpdaterHost = modulesavehost_test::ModuleSaveHost;

// The same two areas are used to place the rats, to check the update in the editor and to check it
// in the game.
constexpr const char* kRatAreas[] = {"demo_yard", "demo_cellar"};

TEST_F(InstanceUpdaterHost, TheHostLoadsEveryAreaAnAllAreasUpdateOfTheRatRewrote)
{
    const std::string l_sArchive = s_pInstall->Path("modules/demo.mod");
    {
        TModule l_module;
        ASSERT_EQ(l_module.Open(CTavString(l_sArchive.c_str())), 0);
        const std::string l_sFolder = qdv::path::ToNative(l_module.WorkFolder.CStr());
        // A rat placed in the yard and one in the cellar, as the area view places them; then the
        // rat's blueprint gets a new tag, which the placed rats do not carry yet.
        {
            TQDCreatureTemplate l_rat;
            ASSERT_EQ(l_rat.Load(CTavString("demo_rat"), 2027), 1);
            for (const char* l_pArea : kRatAreas) {
                TGITFile l_instances;
                l_instances.Load(CResRef(l_pArea));
                ASSERT_EQ(l_instances.GetAreaResRef(), CResRef(l_pArea));
                // The instance is built from the blueprint while that still has its old tag;
                // changing the tag before this loop would leave the update nothing to prove.
                l_instances.Creatures.push_back(std::make_unique<TQDCreatureInstance>(nullptr, &l_rat));
                l_instances.Creatures.back()->SetPosition(9.0f, 9.0f, 0.0f);
                ASSERT_TRUE(l_instances.Save(CTavString((l_sFolder + "/" + l_pArea + ".are").c_str())));
            }
            l_rat.Tag = CTavString("RAT_UPDATED");
            ASSERT_NE(l_rat.Save(CTavString((l_sFolder + "/demo_rat.utc").c_str())), 0);
            // The blueprint was written straight into the work folder, so the resource manager has
            // to read the directory again before the updater looks the rat up by name.
            g_pTavResMan->UpdateResourceDirectory(kWorkFolderDirectory);
        }
        // The answers are queued in the order of the questions, before the update starts asking.
        // Three prompts are expected for two queued answers, so the last one is shown without an
        // answer from the test.
        qdv::test::ScriptedPrompter l_prompter;
        l_prompter.Answer(qdv::forms::Answer::kYes);  // every area
        l_prompter.Answer(qdv::forms::Answer::kNo);   // no choosing
        TQDInstanceUpdater l_updater;
        l_updater.UpdateFromBlueprint(nullptr, nullptr, 2027, CResRef("demo_rat"));
        ASSERT_EQ(l_prompter.Prompts().size(), 3u);
        // The updater has rewritten area files in the work folder, so the directory is read again
        // before the instances are loaded for checking.
        g_pTavResMan->UpdateResourceDirectory(kWorkFolderDirectory);
        for (const char* l_pArea : kRatAreas) {
            TGITFile l_instances;
            l_instances.Load(CResRef(l_pArea));
            size_t l_nRats = 0;
            for (const auto& r_pCreature : l_instances.Creatures) {
                if (r_pCreature->TemplateResRef == CResRef("demo_rat")) {
                    ++l_nRats;
                    EXPECT_STREQ(r_pCreature->Tag.CStr(), "RAT_UPDATED") << l_pArea;
                }
            }
            // Exactly one: the update has to change the placed rat, neither losing it nor adding a
            // second one.
            EXPECT_EQ(l_nRats, 1u) << l_pArea;
        }
        ASSERT_EQ(l_module.Save(CTavString(l_sArchive.c_str())), 0);
    }

    ASSERT_EQ(LoadInGame("demo"), 0);
    for (const char* l_pArea : kRatAreas) {
        const demoareaedit_test::Placed l_placed = demoareaedit_test::PlacedInTheGame(*m_game.Module(), l_pArea);
        const auto l_rats = std::count_if(l_placed.begin(), l_placed.end(),
                                          [](const auto& a_placed) { return std::get<1>(a_placed) == "RAT_UPDATED"; });
        EXPECT_EQ(l_rats, 1) << "the server placed the updated rat in " << l_pArea;
    }
    StopServer();

    const std::string l_sCommand =
        std::string("\"") + QDV_HOSTSTART + "\" \"" + QDV_QDHOST + "\" \"" + s_pInstall->Root() + "\"";
    EXPECT_EQ(std::system(l_sCommand.c_str()), 0) << l_sCommand;
}

}  // namespace instanceupdaterhost_test

// ---- The module wizard: a new module made through the wizards' pages runs on the host ----

#include <QListWidget>
#include <QPushButton>
#include <QLineEdit>
#include <QCheckBox>
#include <QTest>

#include "qdtoolset/areawizard.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/modulewizard.h"
#include "qdtoolset/qdtftoptions.h"
#include "testsupport/scriptedprompter.h"

namespace modulewizardonhost_test {

using ModuleWizardOnHost = modulesavehost_test::ModuleSaveHost;
namespace fs = std::filesystem;

// A failed ASSERT in this helper leaves only the helper, not the test that called it; the failure
// is recorded and the caller goes on.
void Click(QAbstractButton* a_pButton)
{
    ASSERT_TRUE(a_pButton->isEnabled()) << a_pButton->objectName().toStdString();
    // A null point makes QTest click the centre of the widget. A check box can be much wider than
    // its label, so its centre may react to nothing; the click goes 6 pixels from the left edge at
    // half height, where the box itself is drawn.
    QTest::mouseClick(a_pButton, Qt::LeftButton, {},
                      qobject_cast<QCheckBox*>(a_pButton) != nullptr ? QPoint(6, a_pButton->height() / 2) : QPoint());
}

// Replaces the text through key events, as a user would, so that the edit's signals for typed
// input fire too; setText would not send textEdited.
void Type(QLineEdit* a_pEdit, const QString& a_sText)
{
    a_pEdit->setFocus();
    a_pEdit->selectAll();
    QTest::keyClick(a_pEdit, Qt::Key_Backspace);
    QTest::keyClicks(a_pEdit, a_sText);
}

void ClickRow(QListWidget* a_pList, int a_nRow)
{
    ASSERT_LT(a_nRow, a_pList->count());
    // visualItemRect answers in the coordinates of the viewport, so the click must be sent to the
    // viewport and not to the list itself.
    QTest::mouseClick(a_pList->viewport(), Qt::LeftButton, {}, a_pList->visualItemRect(a_pList->item(a_nRow)).center());
}

TEST_F(ModuleWizardOnHost, TheWizardsModuleRunsOnTheHostAndAPlayerEntersItsArea)
{
    // The editor's resources: the installation's base data (the demo tileset) and its override.
    g_pTavResMan->AddKeyTableFile(CTavString("HD0:CHITIN"));
    g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
    qdv::test::ScriptedPrompter l_prompter;
    TQDTOptions l_options;
    // The global points to a local object, so it is set back to null before the test ends.
    g_pQDTOptions = &l_options;
    const std::string l_sArchive = s_pInstall->Path("modules/wizvale.mod");
    std::string l_sArea;
    {
        TfrmFrame l_frame;
        l_frame.CreateForm();
        // The main window's area wizard, through its pages: the demo tileset, 4 x 4 tiles.
        l_frame.AreaWizardRunner = [](TdlgAreaWizard& r_wizard) {
            // Runs within the click on bNewArea further down, in place of a dialog waiting for a
            // user: it shows the wizard, works through the pages and answers whether it was
            // accepted.
            r_wizard.show();
            Type(r_wizard.eName, QStringLiteral("Meadow Field"));
            for (int i = 0; i < r_wizard.lbTileSets->count(); ++i) {
                // Takes the entry whose text contains these letters in any case, or the sole entry
                // whatever its name. If nothing matches, no row is clicked.
                if (r_wizard.lbTileSets->item(i)->text().contains(QStringLiteral("emo"), Qt::CaseInsensitive) ||
                    r_wizard.lbTileSets->count() == 1) {
                    ClickRow(r_wizard.lbTileSets, i);
                }
            }
            Click(r_wizard.bNext);
            ClickRow(r_wizard.lbSize, 1);
            Click(r_wizard.bNext);
            Click(r_wizard.xbOpenNewArea);
            Click(r_wizard.bFinish);
            return r_wizard.result() == QDialog::Accepted;
        };
        TdlgModuleWizard l_wizard(&l_frame);
        l_wizard.show();
        Click(l_wizard.bNext);
        Type(l_wizard.eModuleName, QStringLiteral("Wizard Vale"));
        Click(l_wizard.bNext);
        Click(l_wizard.bNewArea);
        // The click returns after the area wizard has been worked through, so the new area must
        // already be in the list here.
        ASSERT_EQ(l_wizard.lbAreas->count(), 1) << "the area wizard made an area";
        EXPECT_EQ(l_wizard.lbAreas->item(0)->text(), QStringLiteral("Meadow Field"));
        Click(l_wizard.bNext);
        Click(l_wizard.bFinish);
        ASSERT_EQ(l_wizard.result(), QDialog::Accepted);
        ASSERT_NE(l_frame.Module, nullptr);
        // The start location lies in the module's first area.
        l_sArea = l_frame.Module->Info->EntryArea.GetResRefStr().CStr();
        // The document made by the wizard is given its path before SaveModule, which has no file
        // dialog to ask for one in this test. The entry area's name was copied out above, as the
        // module is closed right after the save.
        l_frame.ModulePath = CTavString(l_sArchive.c_str());
        ASSERT_TRUE(l_frame.SaveModule());
        l_frame.CloseModule(false);
    }
    g_pQDTOptions = nullptr;
    ASSERT_TRUE(fs::exists(l_sArchive));

    qdv::test::ServerProcess l_host;
    uint16_t l_nPort = 0;
    std::string l_sError;
    ASSERT_TRUE(l_host.StartServing(QDV_QDHOST, s_pInstall->Root(),
                                    {"-playerpassword", "letmein", "-elc", "0", "-publicserver", "0", "-module", "wizvale"},
                                    20000, l_nPort, l_sError))
        << "qdhost did not run the module: " << l_sError << l_host.Output();
    EXPECT_NE(l_host.Output().find("Running"), std::string::npos) << l_host.Output();
    qdv::test::RulesTables l_rules;
    ASSERT_TRUE(l_rules.Load(std::string(QDV_SOURCE_DIR) + "/data/rules"));
    qdv::test::ScriptedClient l_player(&l_rules);
    ASSERT_TRUE(l_player.Connect(l_nPort, "Ada", "letmein", 10000)) << l_player.Error();
    ASSERT_TRUE(l_player.UploadCharacter(qdv::test::CharacterFileBytes({"Ada", "Tester", 16, 20, 0})));
    ASSERT_TRUE(l_player.WaitFor([&] { return l_player.ReceivedMessage(2, 5) || l_player.CharacterRefusal() != 0; },
                                 10000))
        << "no answer to the character upload";
    ASSERT_EQ(l_player.CharacterRefusal(), 0u) << "the character was refused";
    ASSERT_TRUE(l_player.ReportModuleReady());
    ASSERT_TRUE(l_player.WaitFor([&] { return l_player.AreaMessages() > 0; }, 10000)) << "no area to load";
    ASSERT_TRUE(l_player.ReportAreaLoaded());
    // The area the player is sent into is the wizard's, named by its resource name.
    EXPECT_EQ(l_sArea, "meadowfield");
    // The typed name Meadow Field became the resource name meadowfield, in lower case and without
    // the space. The check against the literal above keeps two empty names from passing as equal
    // here.
    EXPECT_EQ(l_player.AreaName(), l_sArea);
    l_player.Disconnect();
    EXPECT_TRUE(l_host.Stop()) << "the server did not stop cleanly";
}

}  // namespace modulewizardonhost_test
