// The editor's save plays in the game: the demo yard opened in the module editor's area view,
// marked modified and saved with the module, reads back the same objects; the real dedicated
// server loads from it what it loads from the shipped module (as its saved games of the two show),
// and lets a scripted player into the yard, where the creatures, the chest and the door stand
// where the demo puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "qdtoolset/addpopuptext.h"
#include "qdtoolset/area.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/itemdialog.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/erffile.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/hostrun.h"
#include "testsupport/scriptedclient.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"

namespace forge_e2e_test {

namespace fs = std::filesystem;

// The server is started with this word as its player password and the scripted player sends the
// same one, so the two uses must stay equal for the join to succeed.
constexpr const char* kPassword = "letmein";
// Limit in milliseconds for each single wait, not for a whole test: starting the server,
// connecting, each answer while joining, the end of a save and each look for objects all get their
// own 15 seconds.
constexpr int kJoinMs = 15000;

// (kind, x, y, z, orientation w, z) of every creature, placeable and door of an instance file.
using Placed = std::vector<std::tuple<int, float, float, float, float, float>>;

// Appends to what the vector already holds and keeps the list's order. The list's pointers are
// followed unchecked, so none may be null. Of the orientation only w and z are kept, which is
// enough for a turn about the vertical axis: a quarter turn has w and z both about 0.707 and
// nothing in x and y.
template <class T>
void Collect(Placed& r_placed, int a_nKind, const std::vector<std::unique_ptr<T>>& a_list)
{
    for (const auto& l_pInstance : a_list) {
        r_placed.emplace_back(a_nKind, l_pInstance->m_vPosition.x, l_pInstance->m_vPosition.y,
                              l_pInstance->m_vPosition.z, l_pInstance->m_qOrientation.w, l_pInstance->m_qOrientation.z);
    }
}

// The order creatures, placeables, doors is part of the result, because two such vectors are
// compared index by index. The kinds 5, 9 and 10 are also the type numbers the scripted player
// reports for seen objects, so the tests match them directly.
Placed PlacedIn(const TGITFile& a_git)
{
    Placed l_placed;
    Collect(l_placed, 5, a_git.Creatures);
    Collect(l_placed, 9, a_git.Placeables);
    Collect(l_placed, 10, a_git.Doors);
    return l_placed;
}

// What the server made of an area's objects, as its saved game writes them: for each of the
// instance file's lists, one line per object with its tag, blueprint and script names, its open
// state and, for what does not walk, its place and bearing; sorted, since the order of a list is
// no part of it.
using ServerObjects = std::map<std::string, std::vector<std::string>>;

// rfind with start position 0 can match only at the very beginning, so this is a case-sensitive
// prefix test: "OnUsed" and "ScriptHeartbeat" pass, "TagOn" does not.
bool IsScriptLabel(const std::string& a_sLabel)
{
    return a_sLabel.rfind("Script", 0) == 0 || a_sLabel.rfind("On", 0) == 0;
}

// The whole label must match one of these, under either of the two spellings the lists use for a
// place. A label that is missing here is silently left out of the comparison.
bool IsPlaceLabel(const std::string& a_sLabel)
{
    static const char* const s_apLabels[] = {"X", "Y", "Z", "Bearing", "XPosition", "YPosition", "ZPosition",
                                             "XOrientation", "YOrientation"};
    return std::any_of(std::begin(s_apLabels), std::end(s_apLabels),
                       [&](const char* a_pLabel) { return a_sLabel == a_pLabel; });
}

// Reads the area's instance file out of the one saved game in the folder; false with the reason.
bool ReadServerObjects(const std::string& a_sSaveFolder, const std::string& a_sArea, ServerObjects& r_objects,
                       std::string& r_sError)
{
    // Stays empty when the folder is missing or holds no .sav file; both cases end in the same
    // error below.
    std::string l_sArchive;
    std::error_code l_error;
    // With the error code given, a missing folder yields an empty walk instead of an exception, so
    // the caller gets false and a reason.
    for (const fs::directory_entry& r_entry : fs::directory_iterator(a_sSaveFolder, l_error)) {
        if (r_entry.path().extension() == ".sav") {
            l_sArchive = r_entry.path().string();
        }
    }
    TERFFile l_save;
    if (l_sArchive.empty() || !l_save.ReadFromFile(l_sArchive)) {
        r_sError = "no saved game could be read in " + a_sSaveFolder;
        return false;
    }
    // A negative index means the archive has no such entry; the null pointer made from it is
    // caught in the check below.
    const int l_nIndex = l_save.IndexOf(a_sArea, 2023);
    const TERFResource* l_pResource = l_nIndex >= 0 ? l_save.GetResource(l_nIndex) : nullptr;
    CResGFF l_git;
    CResGFFStructRef l_top;
    // The order of these tests matters: the resource must be known to exist before its bytes are
    // loaded, and loaded before its top struct is asked for. The GFF calls report failure with 0.
    if (l_pResource == nullptr ||
        l_git.LoadFromMemory(l_pResource->m_data.data(), static_cast<uint32_t>(l_pResource->m_data.size())) == 0 ||
        l_git.GetTopLevelStruct(&l_top) == 0) {
        r_sError = "the saved game holds no readable instance file of " + a_sArea;
        return false;
    }
    for (const char* l_pList : {"Creature List", "List", "Door List", "TriggerList", "Encounter List", "WaypointList",
                                "SoundList", "Placeable List", "StoreList"}) {
        CResGFFListRef l_list;
        // A list that is absent gets no key in the map, while a list that is present but empty
        // gets a key with no lines. The two therefore compare as different.
        if (l_git.GetList(&l_list, &l_top, l_pList) == 0) {
            continue;
        }
        // Creatures walk about while the server runs, so their places differ from one save to the
        // next and would make two equal yards look unequal.
        const bool l_bWalks = std::string(l_pList) == "Creature List";
        // Lines are added to what the map already holds, so a caller comparing two saves needs a
        // fresh map for each.
        std::vector<std::string>& r_lines = r_objects[l_pList];
        for (uint32_t i = 0; i < l_git.GetListCount(&l_list); ++i) {
            CResGFFStructRef l_object;
            if (l_git.GetListElement(&l_object, &l_list, i) == 0) {
                continue;
            }
            std::vector<std::string> l_fields;
            // Walks over whatever fields the object has instead of asking for fixed names, since
            // each kind of object has its own script labels. Lists nested inside the object are
            // not entered.
            for (uint32_t l_nField = 0; l_nField < l_git.GetFieldCount(&l_object); ++l_nField) {
                const std::string l_sLabel = l_git.GetFieldLabel(&l_object, l_nField);
                int32_t l_bRead = 0;
                if (l_sLabel == "Tag" || l_sLabel == "TemplateResRef" || IsScriptLabel(l_sLabel)) {
                    // Names are stored either as a string or as a resource reference, and the
                    // label does not tell which. The string read is tried first; when it reports
                    // nothing read, the field is read as a reference.
                    const CTavString l_sText = l_git.ReadFieldCTavString(&l_object, l_sLabel.c_str(), &l_bRead);
                    if (l_bRead != 0) {
                        l_fields.push_back(l_sLabel + "=" + l_sText.CStr());
                        // Leaves the field once the string read has worked, so it cannot be added
                        // a second time by the reference read.
                        continue;
                    }
                    const CResRef l_cName = l_git.ReadFieldCResRef(&l_object, l_sLabel.c_str(), &l_bRead);
                    if (l_bRead != 0) {
                        l_fields.push_back(l_sLabel + "=" + l_cName.GetResRefStr().CStr());
                    }
                } else if (l_sLabel == "AnimationState") {
                    // Whether a door or placeable stands open: a resave must not open what was shut.
                    const uint8_t l_nState = l_git.ReadFieldBYTE(&l_object, "AnimationState", &l_bRead, 0);
                    if (l_bRead != 0) {
                        l_fields.push_back("AnimationState=" + std::to_string(l_nState));
                    }
                } else if (!l_bWalks && IsPlaceLabel(l_sLabel)) {
                    const float l_fValue = l_git.ReadFieldFLOAT(&l_object, l_sLabel.c_str(), &l_bRead);
                    if (l_bRead != 0) {
                        // Values smaller than 0.0005 in size are written as plain zero, because
                        // -0.0001 would otherwise print as "-0.000" and differ from "0.000"
                        // although the place is the same.
                        char l_aValue[32];
                        // Three places: the editor keeps a place to within 1e-4.
                        std::snprintf(l_aValue, sizeof(l_aValue), "%.3f", std::fabs(l_fValue) < 5e-4f ? 0.0f : l_fValue);
                        l_fields.push_back(l_sLabel + "=" + l_aValue);
                    }
                }
            }
            // Sorting makes the line independent of the order in which the fields stand in the
            // struct, so only a changed, added or lost value alters it.
            std::sort(l_fields.begin(), l_fields.end());
            std::string l_sLine;
            for (const std::string& r_field : l_fields) {
                l_sLine += r_field + " ";
            }
            // Equal objects give equal lines and each is kept, so losing one of two identical
            // barrels still changes the list.
            r_lines.push_back(l_sLine);
        }
        std::sort(r_lines.begin(), r_lines.end());
    }
    // True means that the file could be read, not that it held objects; the caller checks for a
    // minimum of creatures itself.
    return true;
}

// The tiles the server lays from the module's area file, as it reads them: each entry's tile,
// turn and height (0 where the entry has none), in file order.
std::vector<std::string> ModuleTiles(const std::string& a_sModule, const std::string& a_sArea)
{
    // An empty result stands for every failure: module unreadable, area not in it, or no tile
    // list. The caller asserts that the shipped yard's list is not empty, so two failed reads
    // cannot pass as equal.
    std::vector<std::string> l_tiles;
    TERFFile l_module;
    if (!l_module.ReadFromFile(a_sModule)) {
        return l_tiles;
    }
    const int l_nIndex = l_module.IndexOf(a_sArea, 2012);
    const TERFResource* l_pResource = l_nIndex >= 0 ? l_module.GetResource(l_nIndex) : nullptr;
    CResGFF l_are;
    CResGFFStructRef l_top;
    CResGFFListRef l_list;
    if (l_pResource == nullptr ||
        l_are.LoadFromMemory(l_pResource->m_data.data(), static_cast<uint32_t>(l_pResource->m_data.size())) == 0 ||
        l_are.GetTopLevelStruct(&l_top) == 0 || l_are.GetList(&l_list, &l_top, "Tile_List") == 0) {
        return l_tiles;
    }
    for (uint32_t i = 0; i < l_are.GetListCount(&l_list); ++i) {
        CResGFFStructRef l_tile;
        // An entry that cannot be read is left out, which shortens the list and so shows up when
        // two lists are compared.
        if (l_are.GetListElement(&l_tile, &l_list, i) == 0) {
            continue;
        }
        int32_t l_bRead = 0;
        // The read flag is ignored and the defaults carry the meaning: an entry with no tile
        // number gives "-1 turn 0 height 0", which cannot be confused with tile 0, "0 turn 0
        // height 0".
        l_tiles.push_back(std::to_string(l_are.ReadFieldINT(&l_tile, "Tile_ID", &l_bRead, -1)) + " turn " +
                          std::to_string(l_are.ReadFieldINT(&l_tile, "Tile_Orientation", &l_bRead, 0)) + " height " +
                          std::to_string(l_are.ReadFieldINT(&l_tile, "Tile_Height", &l_bRead, 0)));
    }
    return l_tiles;
}

// One line per object with its list's name in front. The text serves the failure messages, and the
// popup test also searches it for a script name.
std::string Describe(const ServerObjects& a_objects)
{
    std::string l_sText;
    for (const auto& [r_sList, r_lines] : a_objects) {
        for (const std::string& r_sLine : r_lines) {
            l_sText += r_sList + ": " + r_sLine + "\n";
        }
    }
    return l_sText;
}

// Works with two installations: the editor opens and saves the module under InstallPath, while the
// server runs from s_pGame, so a test has to copy demo.mod across before the server can see an
// edit. The suite shares s_pGame, and each test leaves its own module there.
// ResavedYardPlaysAsBefore takes the module it finds there as the shipped one, so it must come
// before the tests that copy over it.
class ForgeEndToEnd : public qdv::test::AreaViewFixture {
public:
    static void SetUpTestSuite()
    {
        // Made once for the whole suite, as copying the installation for each test would be
        // repeated work. It is a plain pointer, freed in TearDownTestSuite.
        s_pGame = new qdv::test::TempInstall();
        ASSERT_TRUE(qdv::test::CopyDemoInstallation(QDV_QDDEMOBUILD_PATH, QDV_SOURCE_DIR, s_pGame->Path("game")));
        // Needs the game folder filled by the line before, since that folder is what it is given.
        CopyDemoInstallation(s_pGame->Path("game"));
    }
    static void TearDownTestSuite()
    {
        RemoveDemoInstallation();
        delete s_pGame;
        // Cleared so that nothing can reach the deleted installation through the static pointer.
        s_pGame = nullptr;
    }

protected:
    // Runs also when an ASSERT has left the test early, so no server process outlives its test.
    // Tests that stopped the server themselves reach Stop a second time here.
    void TearDown() override
    {
        m_server.Stop();
        AreaViewFixture::TearDown();
    }
    // Starts qdhost on the game installation's module and lets a scripted player into its first
    // area.
    void StartAndJoin(qdv::test::ScriptedClient& r_player)
    {
        // An ASSERT in a helper returns only from the helper. Callers therefore wrap the call in
        // ASSERT_NO_FATAL_FAILURE; without it a test would go on with a player who never joined.
        std::string l_sError;
        uint16_t l_nPort = 0;
        // StartServing fills in the port it got the server to listen on, and the player connects
        // to that one, so no fixed port has to be free.
        ASSERT_TRUE(m_server.StartServing(QDV_QDHOST_PATH, s_pGame->Path("game"),
                                          {"-playerpassword", kPassword, "-elc", "0", "-publicserver", "0", "-module",
                                           "demo"},
                                          kJoinMs, l_nPort, l_sError))
            << "qdhost did not run the module: " << l_sError;
        ASSERT_TRUE(r_player.Connect(l_nPort, "Forge", kPassword, kJoinMs)) << r_player.Error();
        ASSERT_TRUE(r_player.UploadCharacter(qdv::test::CharacterFileBytes({"Forge", "Tester", 16, 20, 0})));
        // A refusal ends the wait too, so a rejected character fails at once on the next line with
        // its reason number instead of after the full 15 seconds.
        ASSERT_TRUE(r_player.WaitFor([&] { return r_player.ReceivedMessage(2, 5) || r_player.CharacterRefusal() != 0; },
                                     kJoinMs));
        ASSERT_EQ(r_player.CharacterRefusal(), 0u);
        // The player reports each stage as a client does: module ready, then a wait for the area
        // to arrive, then area loaded. Only after this last report do the tests walk or save.
        ASSERT_TRUE(r_player.ReportModuleReady());
        ASSERT_TRUE(r_player.WaitFor([&] { return r_player.AreaMessages() > 0; }, kJoinMs)) << "no area to load";
        ASSERT_TRUE(r_player.ReportAreaLoaded());
    }
    // The server saves the game into the slot (the player told when it is done) and the yard's
    // objects are read out of the save.
    void SaveAndRead(qdv::test::ScriptedClient& r_player, int a_nSlot, const std::string& a_sName,
                     ServerObjects& r_objects)
    {
        ASSERT_TRUE(m_server.Command("save " + std::to_string(a_nSlot) + " " + a_sName));
        char l_aFolder[16];
        // Builds the folder name of the save from slot and name: slot 2 and "shipped" give "000002
        // - shipped".
        std::snprintf(l_aFolder, sizeof(l_aFolder), "%06d", a_nSlot);
        const std::string l_sFolder = s_pGame->Path("game/saves/" + std::string(l_aFolder) + " - " + a_sName);
        // The archive is read only after the server has told the player that the save is done, as
        // it could be half written before. Each scripted player saves once, so a message from an
        // earlier save cannot end this wait.
        ASSERT_TRUE(r_player.WaitFor([&] { return r_player.ReceivedMessage(44, 3); }, kJoinMs))
            << "the save did not end; " << m_server.Output();
        std::string l_sError;
        ASSERT_TRUE(ReadServerObjects(l_sFolder, "demo_yard", r_objects, l_sError)) << l_sError;
    }
    static qdv::test::TempInstall* s_pGame;
    qdv::test::ScriptedPrompter m_prompter;
    qdv::test::ServerProcess m_server;
    // First names of the yard's creatures, copied while the area view is open because they are
    // needed long after it has closed.
    std::vector<std::string> m_shippedCreatures;
};

qdv::test::TempInstall* ForgeEndToEnd::s_pGame = nullptr;

// The server's view of the shipped yard has to be taken first, because the resaved module later
// replaces the shipped file in the same installation. Both views come from the server's own saves,
// so they show what it loaded and not merely what the file holds.
TEST_F(ForgeEndToEnd, ResavedYardPlaysAsBefore)
{
    // Declared ahead of both players, who are given its address, so that it outlives them.
    qdv::test::RulesTables l_rules;
    ASSERT_TRUE(l_rules.Load(std::string(QDV_SOURCE_DIR) + "/data/rules"));
    // What the server makes of the shipped yard.
    ServerObjects l_shippedOnServer;
    {
        qdv::test::ScriptedClient l_player(&l_rules);
        ASSERT_NO_FATAL_FAILURE(StartAndJoin(l_player));
        ASSERT_NO_FATAL_FAILURE(SaveAndRead(l_player, 2, "shipped", l_shippedOnServer));
        // The player leaves and the server stops before the editor part, so that the same m_server
        // can be started again on the resaved module.
        l_player.Disconnect();
        ASSERT_TRUE(m_server.Stop()) << "the server did not stop cleanly";
    }
    // Without a minimum here, two saves with nothing in them would compare as equal and the test
    // would prove nothing.
    ASSERT_GE(l_shippedOnServer["Creature List"].size(), 3u) << Describe(l_shippedOnServer);
    const std::vector<std::string> l_shippedTiles = ModuleTiles(s_pGame->Path("game/modules/demo.mod"), "demo_yard");
    ASSERT_FALSE(l_shippedTiles.empty()) << "the shipped module's yard has no tiles";

    // The editor: the yard opened, marked modified and saved with the module.
    ASSERT_TRUE(OpenDemoModule());
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    // A copy of the values, not a view of the lists: it is still compared after the area view that
    // owns them is closed.
    const Placed l_shipped = PlacedIn(*m_pView->GitFile);
    // Static placeables (the yard's torches, well, barrels, columns) are scenery the client draws
    // from the area's own file: the server sends no object for them.
    std::vector<std::pair<float, float>> l_scenery;
    for (const auto& l_pPlaceable : m_pView->GitFile->Placeables) {
        if (l_pPlaceable->Static != 0) {
            l_scenery.emplace_back(l_pPlaceable->m_vPosition.x, l_pPlaceable->m_vPosition.y);
        }
    }
    // The collected tuples do not carry the Static flag, so scenery is recognised again by its
    // place, to within a thousandth in x and y.
    const auto l_isScenery = [&](float a_fX, float a_fY) {
        return std::any_of(l_scenery.begin(), l_scenery.end(), [&](const std::pair<float, float>& a_at) {
            return std::fabs(a_at.first - a_fX) < 1e-3f && std::fabs(a_at.second - a_fY) < 1e-3f;
        });
    };
    for (const auto& l_pCreature : m_pView->GitFile->Creatures) {
        CTavString l_sName;
        l_pCreature->FirstName.GetString(0, l_sName);
        m_shippedCreatures.emplace_back(l_sName.CStr());
    }
    ASSERT_GE(l_shipped.size(), 5u) << "the yard's creatures, chest and door";
    const size_t l_nTiles = m_pView->Area->Tiles.size();
    // Nothing was really edited, so the flag is set by hand to make the area count as changed; the
    // save must then clear it.
    m_pView->SetModified(true);
    ASSERT_TRUE(m_pFrame->SaveModule()) << m_prompter.Texts().join('|').toStdString();
    EXPECT_FALSE(m_pView->IsModified());
    m_pFrame->CloseAreaView();
    // The pointer is of no use once the view is closed; the area has to be opened again before it
    // is used.
    m_pView = nullptr;

    // The saved archive read again gives the same tiles and objects.
    m_pFrame->OpenModule(CTavString(InstallPath("modules/demo.mod").c_str()));
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    EXPECT_EQ(m_pView->Area->Tiles.size(), l_nTiles);
    const Placed l_saved = PlacedIn(*m_pView->GitFile);
    // Must be fatal, as the loop below indexes both vectors with the same counter.
    ASSERT_EQ(l_saved.size(), l_shipped.size());
    for (size_t i = 0; i < l_saved.size(); ++i) {
        EXPECT_EQ(std::get<0>(l_saved[i]), std::get<0>(l_shipped[i]));
        EXPECT_NEAR(std::get<1>(l_saved[i]), std::get<1>(l_shipped[i]), 1e-4);
        EXPECT_NEAR(std::get<2>(l_saved[i]), std::get<2>(l_shipped[i]), 1e-4);
        EXPECT_NEAR(std::get<3>(l_saved[i]), std::get<3>(l_shipped[i]), 1e-4);
        // The bearing: a turn and its negated quaternion are the same turn.
        const float l_fTurn = std::fabs(std::get<4>(l_saved[i]) * std::get<4>(l_shipped[i]) +
                                        std::get<5>(l_saved[i]) * std::get<5>(l_shipped[i]));
        EXPECT_NEAR(l_fTurn, 1.0f, 1e-4) << "bearing of object " << i;
    }
    m_pFrame->CloseAreaView();
    m_pView = nullptr;

    // The dedicated server on the saved module loads the same objects and admits a player into the
    // yard.
    fs::copy_file(InstallPath("modules/demo.mod"), s_pGame->Path("game/modules/demo.mod"),
                  fs::copy_options::overwrite_existing);
    // Compared in file order, since a tile's position in the list decides where it lies in the
    // area.
    EXPECT_EQ(ModuleTiles(s_pGame->Path("game/modules/demo.mod"), "demo_yard"), l_shippedTiles);
    qdv::test::ScriptedClient l_player(&l_rules);
    ASSERT_NO_FATAL_FAILURE(StartAndJoin(l_player));
    ServerObjects l_savedOnServer;
    // A slot and name of its own gives this save its own folder, so the reader finds one archive
    // there and not the shipped yard's.
    ASSERT_NO_FATAL_FAILURE(SaveAndRead(l_player, 3, "resaved", l_savedOnServer));
    EXPECT_EQ(l_savedOnServer, l_shippedOnServer) << "the shipped yard on the server:\n"
                                                  << Describe(l_shippedOnServer) << "the resaved yard on the server:\n"
                                                  << Describe(l_savedOnServer);
    // The creatures by their names (they walk their routes), the chest and the door where the demo
    // puts them; the far corner's creature comes into sight from the middle of the yard.
    std::vector<std::string> l_names;
    for (const auto& l_pCreature : m_shippedCreatures) {
        l_names.push_back(l_pCreature);
    }
    ASSERT_TRUE(l_player.WalkTo(19.0f, 19.0f, 0.0f));
    // Entries stay in the player's table with a flag telling whether they are present, so the flag
    // is tested along with type and name.
    auto l_seenNamed = [&](const std::string& a_sName) {
        for (const auto& r_entry : l_player.Objects()) {
            if (r_entry.second.type == 5 && r_entry.second.present && r_entry.second.name == a_sName) {
                return true;
            }
        }
        return false;
    };
    // Only x and y are compared, to 0.05, which is looser than the comparison of the files; height
    // and bearing are not looked at here.
    auto l_seenAt = [&](int a_nType, float a_fX, float a_fY) {
        for (const auto& r_entry : l_player.Objects()) {
            const qdv::test::SeenObject& r_object = r_entry.second;
            if (r_object.type == a_nType && r_object.present && std::fabs(r_object.position[0] - a_fX) < 0.05f &&
                std::fabs(r_object.position[1] - a_fY) < 0.05f) {
                return true;
            }
        }
        return false;
    };
    // The check is repeated as messages come in, because objects reach the player one after
    // another. It passes once all are there at the same time.
    const bool l_bAll = l_player.WaitFor(
        [&] {
            for (const auto& r_placed : l_shipped) {
                const bool l_bScenery = std::get<0>(r_placed) == 9 && l_isScenery(std::get<1>(r_placed), std::get<2>(r_placed));
                // Creatures are left out here, as they may have walked off, and are looked for by
                // name below. Scenery is left out because it would never arrive.
                if (std::get<0>(r_placed) != 5 && !l_bScenery &&
                    !l_seenAt(std::get<0>(r_placed), std::get<1>(r_placed), std::get<2>(r_placed))) {
                    return false;
                }
            }
            for (const std::string& r_sName : l_names) {
                if (!l_seenNamed(r_sName)) {
                    return false;
                }
            }
            return true;
        },
        kJoinMs);
    std::string l_sSeen;
    for (const auto& r_entry : l_player.Objects()) {
        l_sSeen += std::to_string(r_entry.second.type) + " " + r_entry.second.name + " (" +
                   std::to_string(r_entry.second.position[0]) + ", " + std::to_string(r_entry.second.position[1]) + ")\n";
    }
    std::string l_sPlaced;
    for (const auto& r_placed : l_shipped) {
        l_sPlaced += std::to_string(std::get<0>(r_placed)) + " (" + std::to_string(std::get<1>(r_placed)) + ", " +
                     std::to_string(std::get<2>(r_placed)) + ")\n";
    }
    for (const std::string& r_sName : l_names) {
        l_sPlaced += r_sName + "\n";
    }
    EXPECT_TRUE(l_bAll) << "not every creature, placeable and door of the yard was seen where it was placed:\n"
                        << l_sPlaced << "seen:\n" << l_sSeen;
    EXPECT_EQ(l_player.AreaName(), "demo_yard");
}

// The server's own log files of the game installation.
std::string HostLogs(const std::string& a_sGame)
{
    std::string l_sText;
    std::error_code l_error;
    // Searches the whole installation anew at each call, so text the server has added since the
    // last call is found. An error ends the search quietly with what was read so far.
    for (const auto& r_entry : fs::recursive_directory_iterator(a_sGame, l_error)) {
        // Takes .txt files directly inside a folder whose name begins with "logs": logs.0/a.txt
        // counts, docs/a.txt does not.
        if (r_entry.path().extension() == ".txt" &&
            r_entry.path().parent_path().filename().string().rfind("logs", 0) == 0) {
            std::ifstream l_in(r_entry.path(), std::ios::binary);
            l_sText += std::string((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
        }
    }
    return l_sText;
}

// Follows objects placed with mouse clicks from the palette through the saved module to the
// running game, where the goblin and chest must be seen and the trigger must fire. The order is
// fixed: place, save, copy the module, then start the server, which reads it at the start.
TEST_F(ForgeEndToEnd, PlacedObjectsPlay)
{
    qdv::test::RulesTables l_rules;
    ASSERT_TRUE(l_rules.Load(std::string(QDV_SOURCE_DIR) + "/data/rules"));
    ASSERT_TRUE(OpenDemoModule());
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    ASSERT_TRUE(m_pView->HasRenderTarget());
    LookDown(15.0f, 15.0f, 60.0f);
    m_pView->CameraDistance = 60.0f;
    m_pView->SetEditMode(TfrmViewerArea::SelectObjects);
    Paint();
    QWidget* l_pPanel = m_pView->GLView;
    // Turns a point on the ground at height 0 into a panel pixel. EXPECT is used because an ASSERT
    // returns no value and cannot stand in a lambda that returns a point.
    const auto l_pixel = [&](float x, float y) {
        int l_nX = 0;
        int l_nY = 0;
        EXPECT_TRUE(Project(Vector{x, y, 0.0f}, l_nX, l_nY));
        return QPoint(l_nX, l_nY);
    };
    // The blueprint's node clicked on its palette page, then the spot in the area.
    const auto l_choose = [&](int32_t a_nType, int32_t a_nOldType, const char* a_pName) {
        TfraMainPalette* l_pPalette = m_pFrame->fraPalettes;
        QTreeWidgetItem* l_pNode = l_pPalette->SelectBlueprint(a_nType, true, CResRef(a_pName));
        // The blueprint may be listed under either of two types, so the second is tried when the
        // first finds nothing; 0 means there is no second type, as for the waypoint.
        if (l_pNode == nullptr && a_nOldType > 0) {
            l_pNode = l_pPalette->SelectBlueprint(a_nOldType, true, CResRef(a_pName));
        }
        if (l_pNode == nullptr) {
            return false;
        }
        QTreeWidget* l_pTree = l_pNode->treeWidget();
        // SelectBlueprint may already have made the node current. Clearing that lets the click
        // below count as a real change of the current item.
        l_pTree->setCurrentItem(nullptr);
        // A node under a closed branch or outside the visible part has no usable rectangle, so the
        // tree is opened and scrolled before the click position is asked for.
        l_pTree->expandAll();
        l_pTree->scrollToItem(l_pNode);
        QTest::mouseClick(l_pTree->viewport(), Qt::LeftButton, Qt::NoModifier, l_pTree->visualItemRect(l_pNode).center());
        // Success means that the click has put the view into placing mode with a blueprint in
        // hand, not merely that the node was found.
        return m_pView->EditMode == TfrmViewerArea::PlaceObject && m_pView->PlacementTemplate != nullptr;
    };
    const auto l_click = [&](float x, float y) { QTest::mouseClick(l_pPanel, Qt::LeftButton, Qt::NoModifier, l_pixel(x, y)); };
    const size_t l_nCreatures = m_pView->GitFile->Creatures.size();
    ASSERT_TRUE(l_choose(2027, 2026, "demo_goblin"));
    l_click(25.0f, 25.0f);
    // Fatal because the next line takes the last creature as the one just placed, which holds only
    // if the list has grown by one.
    ASSERT_EQ(m_pView->GitFile->Creatures.size(), l_nCreatures + 1);
    // A pixel of the panel covers about a tenth of a unit: the placed point is where the click hit.
    const Vector l_vGoblin = m_pView->GitFile->Creatures.back()->m_vPosition;
    EXPECT_NEAR(l_vGoblin.x, 25.0f, 0.2f);
    EXPECT_NEAR(l_vGoblin.y, 25.0f, 0.2f);
    const size_t l_nPlaceables = m_pView->GitFile->Placeables.size();
    ASSERT_TRUE(l_choose(2044, 2043, "demo_chest"));
    l_click(5.0f, 25.0f);
    ASSERT_EQ(m_pView->GitFile->Placeables.size(), l_nPlaceables + 1);
    const Vector l_vChest = m_pView->GitFile->Placeables.back()->m_vPosition;
    EXPECT_NEAR(l_vChest.x, 5.0f, 0.2f);
    EXPECT_NEAR(l_vChest.y, 25.0f, 0.2f);
    const size_t l_nWaypoints = m_pView->GitFile->Waypoints.size();
    ASSERT_TRUE(l_choose(2058, 0, "demo_wp_yard"));
    l_click(25.0f, 5.0f);
    ASSERT_EQ(m_pView->GitFile->Waypoints.size(), l_nWaypoints + 1);
    const size_t l_nTriggers = m_pView->GitFile->Triggers.size();
    ASSERT_TRUE(l_choose(2032, 2031, "demo_trigger"));
    // The corners outline a square from 12 to 18 in x and from 22 to 28 in y. The player's later
    // walk to (15, 25) ends in its middle.
    for (const auto& r_corner : {std::pair{12.0f, 22.0f}, std::pair{18.0f, 22.0f}, std::pair{18.0f, 28.0f}}) {
        l_click(r_corner.first, r_corner.second);
    }
    // The pixel is worked out once so that the click and the double click hit exactly the same
    // spot; the double click there closes the outline.
    const QPoint l_last = l_pixel(12.0f, 28.0f);
    QTest::mouseClick(l_pPanel, Qt::LeftButton, Qt::NoModifier, l_last);
    QTest::mouseDClick(l_pPanel, Qt::LeftButton, Qt::NoModifier, l_last);
    QTest::mouseRelease(l_pPanel, Qt::LeftButton, Qt::NoModifier, l_last);
    ASSERT_EQ(m_pView->GitFile->Triggers.size(), l_nTriggers + 1) << m_prompter.Texts().join('|').toStdString();
    EXPECT_FALSE(m_pView->PolygonInProgress);
    // Back in selecting mode, the view has finished the trigger and is not waiting for more
    // corners.
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectObjects);
    ASSERT_TRUE(m_pFrame->SaveModule()) << m_prompter.Texts().join('|').toStdString();
    m_pFrame->CloseAreaView();
    m_pView = nullptr;

    // The file is already there from the installation, and copy_file fails on an existing file
    // unless told to overwrite it.
    fs::copy_file(InstallPath("modules/demo.mod"), s_pGame->Path("game/modules/demo.mod"),
                  fs::copy_options::overwrite_existing);
    qdv::test::ScriptedClient l_player(&l_rules);
    ASSERT_NO_FATAL_FAILURE(StartAndJoin(l_player));
    auto l_seenAt = [&](int a_nType, float a_fX, float a_fY) {
        for (const auto& r_entry : l_player.Objects()) {
            const qdv::test::SeenObject& r_object = r_entry.second;
            if (r_object.type == a_nType && r_object.present && std::fabs(r_object.position[0] - a_fX) < 0.1f &&
                std::fabs(r_object.position[1] - a_fY) < 0.1f) {
                return true;
            }
        }
        return false;
    };
    // Near enough to see both objects but still outside the trigger, which begins at y = 22, so
    // the step into it is left for the second walk.
    ASSERT_TRUE(l_player.WalkTo(15.0f, 20.0f, 0.0f));
    const bool l_bSeen = l_player.WaitFor(
        [&] { return l_seenAt(5, l_vGoblin.x, l_vGoblin.y) && l_seenAt(9, l_vChest.x, l_vChest.y); }, kJoinMs);
    std::string l_sSeen;
    for (const auto& r_entry : l_player.Objects()) {
        l_sSeen += std::to_string(r_entry.second.type) + " " + r_entry.second.name + " (" +
                   std::to_string(r_entry.second.position[0]) + ", " + std::to_string(r_entry.second.position[1]) + ")\n";
    }
    EXPECT_TRUE(l_bSeen) << "the placed goblin and chest were not seen where they were placed:\n" << l_sSeen;
    ASSERT_TRUE(l_player.WalkTo(15.0f, 25.0f, 0.0f));
    const bool l_bStepped = l_player.WaitFor(
        [&] { return HostLogs(s_pGame->Path("game")).find("demo: someone stepped") != std::string::npos ||
                     m_server.Output().find("demo: someone stepped") != std::string::npos; },
        kJoinMs);
    l_player.Disconnect();
    m_server.Stop();
    // Looks once more after the server has stopped, as its last lines may reach the log file only
    // when it closes.
    EXPECT_TRUE(l_bStepped || HostLogs(s_pGame->Path("game")).find("demo: someone stepped") != std::string::npos)
        << m_server.Output();
}

// The area view's context menu edits play: a guard renamed in its sheet, a door set open, a chest
// given a popup conversation and a changed goblin added to the palette are what the saved module
// gives the game.
TEST_F(ForgeEndToEnd, PopupEditsPlay)
{
    qdv::test::RulesTables l_rules;
    ASSERT_TRUE(l_rules.Load(std::string(QDV_SOURCE_DIR) + "/data/rules"));
    ASSERT_TRUE(OpenDemoModule());
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    ASSERT_TRUE(m_pView->HasRenderTarget());
    LookDown(15.0f, 15.0f, 60.0f);
    m_pView->SetEditMode(TfrmViewerArea::SelectObjects);
    Paint();
    TGITFile& r_git = *m_pView->GitFile;
    // Returns the first object with the tag, still owned by its list, or null. The typed null
    // gives both returns the same type; front() stands inside decltype and is never run, so an
    // empty list does no harm.
    const auto l_tagged = [&](const auto& a_list, const char* a_pTag) {
        for (const auto& l_p : a_list) {
            if (std::string(l_p->Tag.CStr()) == a_pTag) {
                return l_p.get();
            }
        }
        return static_cast<std::remove_reference_t<decltype(*a_list.front())>*>(nullptr);
    };
    TQDCreatureInstance* l_pGuard = l_tagged(r_git.Creatures, "demo_guard");
    TQDCreatureInstance* l_pGoblin = l_tagged(r_git.Creatures, "demo_goblin");
    ASSERT_NE(l_pGuard, nullptr);
    ASSERT_NE(l_pGoblin, nullptr);
    ASSERT_FALSE(r_git.Doors.empty());
    ASSERT_FALSE(r_git.Placeables.empty());
    // The sheet's OK button, pressed as a user does once a palette category and a portrait are
    // chosen (the demo's blueprints have neither).
    const auto l_pressOk = [](QDialog* a_pDialog) {
        if (auto* l_pItem = dynamic_cast<TdlgItemEdit*>(a_pDialog)) {
            l_pItem->SetPaletteCategory(1);
        } else if (auto* l_pCreature = dynamic_cast<TdlgCreatureEdit*>(a_pDialog)) {
            l_pCreature->SetPaletteCategory(1);
            // The demo's creatures have no portrait, which the sheet asks for.
            if (l_pCreature->PortraitId == 0) {
                l_pCreature->PortraitId = 1;
            }
        }
        // The sheets name this button in two ways that differ only in case, and findChild compares
        // names exactly.
        auto* l_pOk = a_pDialog->findChild<QPushButton*>(QStringLiteral("bOK"));
        if (l_pOk == nullptr) {
            l_pOk = a_pDialog->findChild<QPushButton*>(QStringLiteral("bOk"));
        }
        if (l_pOk == nullptr || !l_pOk->isEnabled()) {
            return int(QDialog::Rejected);
        }
        QTest::mouseClick(l_pOk, Qt::LeftButton);
        return a_pDialog->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };

    // Properties on the guard: a new first name.
    m_pView->Selection = {l_pGuard};
    // Queued before the action is triggered, because the sheet opens and must be answered while
    // trigger() is still running.
    m_prompter.AnswerDialog([&](QDialog* a_pDialog) {
        if (auto* l_pSheet = dynamic_cast<TdlgCreatureEdit*>(a_pDialog)) {
            l_pSheet->eFirstName->setText(QStringLiteral("Watchman"));
        }
        return l_pressOk(a_pDialog);
    });
    m_pView->PopupAction("actInstanceProperties")->trigger();
    // The door drawn open forward, the chest given its popup conversation.
    m_pView->Selection = {r_git.Doors.front().get()};
    m_pView->PopupAction("actAnimateOpened1")->trigger();
    EXPECT_EQ(r_git.Doors.front()->AnimationState, 1);
    m_pView->Selection = {r_git.Placeables.front().get()};
    m_prompter.AnswerDialog([](QDialog* a_pDialog) {
        // Accepted is returned without pressing a button; the typed text stays in the field for
        // the action to read.
        dynamic_cast<TdlgAddPopupText*>(a_pDialog)->eFileName->setText(QStringLiteral("demo_elder"));
        return int(QDialog::Accepted);
    });
    m_pView->PopupAction("actAddPopupText")->trigger();
    // The goblin with more hit points becomes a blueprint of its own; its sword is offered first.
    l_pGoblin->HitPoints = 77;
    l_pGoblin->CurrentHitPoints = 77;
    l_pGoblin->MaxHitPoints = 77;
    m_pView->Selection = {l_pGoblin};
    std::vector<TQDItemInstance*> l_items;
    // Asks the editor's own function which carried items count as changed, because that decides
    // how many dialogs will come. One such item means three answers in this order: Yes, the item's
    // sheet, the creature's sheet. With none, only the creature's sheet is queued.
    TfrmViewerArea::CollectChangedItems(l_pGoblin, l_items, true);
    if (!l_items.empty()) {
        m_prompter.Answer(qdv::forms::Answer::kYes);
        for (size_t i = 0; i < l_items.size(); ++i) {
            m_prompter.AnswerDialog(l_pressOk);
        }
    }
    m_prompter.AnswerDialog(l_pressOk);
    m_pView->PopupAction("actNewTemplateFromInstance")->trigger();
    // Making the blueprint also points the goblin at it, so its new name is read from the
    // instance. It is copied here because the view and the goblin are gone when the archive is
    // searched.
    const std::string l_sBlueprint = l_pGoblin->TemplateResRef.GetTextStatic();
    EXPECT_NE(l_sBlueprint, "demo_goblin") << m_prompter.Texts().join('|').toStdString();
    // An answer left over would mean that an expected dialog never opened.
    EXPECT_EQ(m_prompter.PendingAnswers(), 0u);
    ASSERT_TRUE(m_pFrame->SaveModule()) << m_prompter.Texts().join('|').toStdString();
    m_pFrame->CloseAreaView();
    m_pView = nullptr;

    // The new blueprint is in the saved module with the goblin's hit points.
    {
        TERFFile l_module;
        ASSERT_TRUE(l_module.ReadFromFile(InstallPath("modules/demo.mod")));
        const int l_nIndex = l_module.IndexOf(l_sBlueprint, 2027);
        const TERFResource* l_pResource = l_nIndex >= 0 ? l_module.GetResource(l_nIndex) : nullptr;
        ASSERT_NE(l_pResource, nullptr) << l_sBlueprint;
        CResGFF l_utc;
        CResGFFStructRef l_top;
        ASSERT_NE(l_utc.LoadFromMemory(l_pResource->m_data.data(), static_cast<uint32_t>(l_pResource->m_data.size())), 0);
        ASSERT_NE(l_utc.GetTopLevelStruct(&l_top), 0);
        int32_t l_bRead = 0;
        EXPECT_EQ(l_utc.ReadFieldSHORT(&l_top, "HitPoints", &l_bRead, 0), 77);
        // Tells a stored value from the default: without the field the read would give 0 and leave
        // this flag unset.
        EXPECT_EQ(l_bRead, 1);
    }

    fs::copy_file(InstallPath("modules/demo.mod"), s_pGame->Path("game/modules/demo.mod"),
                  fs::copy_options::overwrite_existing);
    qdv::test::ScriptedClient l_player(&l_rules);
    ASSERT_NO_FATAL_FAILURE(StartAndJoin(l_player));
    ASSERT_TRUE(l_player.WalkTo(15.0f, 12.0f, 0.0f));
    // Both must hold in the same pass over the objects. The door's animation counts only when the
    // player was really told one, and either of two numbers is accepted as open.
    const auto l_seen = [&] {
        bool l_bWatchman = false;
        bool l_bOpenDoor = false;
        for (const auto& r_entry : l_player.Objects()) {
            const qdv::test::SeenObject& r_object = r_entry.second;
            l_bWatchman = l_bWatchman || (r_object.type == 5 && r_object.name == "Watchman");
            l_bOpenDoor = l_bOpenDoor || (r_object.type == 10 && r_object.hasAnimation &&
                                          (r_object.animation == 50 || r_object.animation == 51));
        }
        return l_bWatchman && l_bOpenDoor;
    };
    const bool l_bSeen = l_player.WaitFor(l_seen, kJoinMs);
    std::string l_sSeen;
    for (const auto& r_entry : l_player.Objects()) {
        l_sSeen += std::to_string(r_entry.second.type) + " " + r_entry.second.name + " animation " +
                   std::to_string(r_entry.second.animation) + "\n";
    }
    EXPECT_TRUE(l_bSeen) << "the renamed guard and the open door were not seen:\n" << l_sSeen;
    // The chest as the server holds it: its use runs qd_startconv.
    ServerObjects l_objects;
    // The player is not shown which scripts an object has, so the chest's script is looked for in
    // the server's save, where the labels beginning with "On" or "Script" are collected.
    ASSERT_NO_FATAL_FAILURE(SaveAndRead(l_player, 7, "popup", l_objects));
    const std::string l_sObjects = Describe(l_objects);
    EXPECT_NE(l_sObjects.find("qd_startconv"), std::string::npos) << l_sObjects;
    l_player.Disconnect();
    m_server.Stop();
}

}  // namespace forge_e2e_test
