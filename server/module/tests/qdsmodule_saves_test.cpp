/*
 * Tests the saved-game code against a temporary folder tree: which save numbers and names are
 * accepted, how a save passes through its stages, what recovery makes of an interrupted save, and
 * whether a save loads again. A shared fixture wires a server by hand into process-wide pointers;
 * as no main loop runs here, the tests drive pending saves and loads by calling the step functions
 * in bounded loops. Outcomes are judged by reading back the folders under "saves" and the log
 * file. Archives built from known texts tell the old save of a slot from the new one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "platform/folders.h"
#include "platform/os.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdclienthost.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermessages/qdsmessagemajors.h"
#include "servermodule/qdsmodule.h"
#include "servermodule/gamesaves.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsfaction.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/erfwriter.h"
#include "testsupport/modulebuilder.h"
#include "testsupport/tempinstall.h"
#include "testsupport/stillclock.h"

namespace {

// Both values stay text, so numbers too long for an integer type or with stray letters can be
// given as typed.
struct SaveRequestCase {
    const char* number;
    const char* name;
    const char* reason;  // empty: accepted
};

// GoogleTest finds this by argument-dependent lookup and would print the raw bytes of the struct
// without it. The quotes make an empty number or name visible in a failure message.
void PrintTo(const SaveRequestCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << '"' << a_case.number << "\" \"" << a_case.name << '"';
}

class SaveNumberAndNameTest : public testing::TestWithParam<SaveRequestCase> {};

TEST_P(SaveNumberAndNameTest, RefusesWhatNoLoaderCouldFindAgain)
{
    const SaveRequestCase& l_case = GetParam();
    // The result is a temporary string whose CStr() is read within the same full expression;
    // keeping the pointer for a later line would leave it dangling. An empty reason means
    // accepted, so one comparison covers both outcomes.
    EXPECT_STREQ(game_saves::RefuseSaveNumberOrName(CTavString(l_case.number), CTavString(l_case.name)).CStr(),
                 l_case.reason);
}

// The exact wording is part of the test. The load test further down expects this same text for a
// bad number, but a different one for a name with a path.
constexpr const char* kBadNumber = "save numbers run from 0 to 999999";
constexpr const char* kPath = "a save name may not contain a path";

// The numbers sit on the edges: 999999 is the last one accepted and 1000000 the first refused,
// 2147483648 is one more than a signed 32-bit integer holds, and the long run of nines overflows
// 64 bits as well. Leading zeros are fine, so "000003" passes. A leading dot, a backslash and a
// colon are refused with the same reason as a slash.
INSTANTIATE_TEST_SUITE_P(
    Operators, SaveNumberAndNameTest,
    testing::Values(SaveRequestCase{"2", "Keep", ""}, SaveRequestCase{"999999", "Last", ""},
                    SaveRequestCase{"000003", "Night", ""}, SaveRequestCase{"1", "Auto Save", ""},
                    SaveRequestCase{"0", "quicksave", ""}, SaveRequestCase{"1000000", "Big", kBadNumber},
                    SaveRequestCase{"99999999", "big", kBadNumber}, SaveRequestCase{"2147483648", "huge", kBadNumber},
                    SaveRequestCase{"99999999999999999999999", "huge", kBadNumber},
                    SaveRequestCase{"-3", "Minus", kBadNumber}, SaveRequestCase{"3x", "Mixed", kBadNumber},
                    SaveRequestCase{"", "Empty", kBadNumber}, SaveRequestCase{"3", "", "a save needs a name"},
                    SaveRequestCase{"3", "../../etc/x", kPath}, SaveRequestCase{"9", "..", kPath},
                    SaveRequestCase{"9", ".hidden", kPath}, SaveRequestCase{"9", "a\\b", kPath},
                    SaveRequestCase{"9", "c:x", kPath}));

// ---- Saves that survive a kill ----

// A whole saved-game archive whose one resource holds the text, so a test can tell saves apart.
std::string SavedGameBytes(const std::string& a_sText)
{
    // Saves() compares files byte for byte with a fresh result of this function, so the same text
    // must build the same bytes each time.
    qdv::test::ErfWriter l_archive("MOD ", "V1.0");
    l_archive.Add("module", 2014, a_sText);
    return l_archive.Build();
}

// Messages go nowhere: these tests read the disk and the log.
class QuietMessage : public CQDSMessage {
protected:
    bool SendBytesToPlayer(uint32_t, const uint8_t*, uint32_t) override { return true; }
};

using qdv::test::StillClock;

// A dedicated server found through the app manager, in a temporary installation with a "saves"
// folder; LoadKeepModule loads the module "keep" (one area) through the server's load steps.
class GameSavesTest : public ::testing::Test {
protected:
    // A failed ASSERT in here keeps the test body from running, but TearDown still runs.
    void SetUp() override
    {
        // The clock goes in first and comes out last in TearDown, so everything set up in between
        // sees the fixture's clock.
        qdv::os::SetClock(&m_clock);
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        // The name "test" becomes part of the file name that Log() reads, "logs/testLog1.txt";
        // change both together.
        m_base.m_pDebug->OpenLogFiles("test", 100000000);
        m_base.m_nContentFlags = 0;
        // 8 * 2^30 = 8589934592. The 8 is 64 bits wide before the shift because the result does
        // not fit in a 32-bit int.
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
        m_pTalkTable = std::make_unique<CTlkTable>();
        g_pAppManager = &m_manager;
        m_manager.m_nProgramKind = 2;
        m_pApp = std::make_unique<CServerTavApp>();
        // A borrowed pointer into m_pApp, good only until TearDown resets that.
        m_pServer = m_pApp->GetInternal();
        m_pServer->m_pGameObjects = new CQDGameObjectArray(1);
        m_pServer->m_pWorldTimer = new CQDWorldTimer;
        m_pServer->m_pWorldTimer->Update();
        m_pServer->m_pFirstPauseTimer = new CQDWorldTimer;
        m_pServer->m_pSecondPauseTimer = new CQDWorldTimer;
        m_pServer->m_pAIMaster = new CServerAIMaster;
        m_pServer->m_pAIMaster->m_pOwner = m_pServer;
        m_pServer->m_pMessage = &m_message;
        m_pServer->m_pFactionManager = new CQDSFactionManager;
        m_pServer->m_pFactionManager->CreateDefaultFactions();
        m_manager.SetServerApp(m_pApp.get());
        // The folder must exist even for tests that save nothing, because the iterator in Saves()
        // throws when its folder is missing.
        ASSERT_TRUE(m_install.MakeDir("saves"));
    }
    // Undoes SetUp roughly backwards: the module is unloaded while the server, the resource
    // manager and the global pointers are still in place, and each global is cleared around the
    // end of the object it points to.
    void TearDown() override
    {
        // Tests that work on folders alone never load a module and have nothing to unload.
        if (m_pServer->m_nModuleId != QD_OBJECT_INVALID) {
            m_pServer->UnloadModule();
        }
        // The message object is a member of the fixture, so the server lets go of it before it is
        // destroyed.
        m_pServer->m_pMessage = nullptr;
        delete m_pServer->m_pFactionManager;
        m_pServer->m_pFactionManager = nullptr;
        // The manager outlives the app as a fixture member, so its pointer is cleared before the
        // app goes.
        m_manager.SetServerApp(nullptr);
        m_pApp.reset();
        g_pAppManager = nullptr;
        m_pTalkTable.reset();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
        qdv::os::SetClock(nullptr);
    }

    // Returns void because the ASSERT macros need that; a failed one leaves only this function,
    // not the calling test.
    void LoadKeepModule()
    {
        qdv::test::ModuleArchiveBuilder l_builder;
        l_builder.AddArea("field");
        CResGFFStructRef l_areTop;
        l_builder.AddGFF("field", 2012, "ARE ", &l_areTop).WriteFieldCTavString(&l_areTop, "Tag_field", "Tag");
        CResGFFStructRef l_gitTop;
        l_builder.AddGFF("field", 2023, "GIT ", &l_gitTop);
        ASSERT_TRUE(m_install.MakeDir("modules"));
        ASSERT_TRUE(l_builder.Write("MODULES:keep"));
        // The builder leaves its archive as "keep.sav", while the module is to be loaded as
        // "keep.mod". This overload of rename throws when it fails, so the step needs no check of
        // its own.
        std::filesystem::rename(m_install.Path("modules/keep.sav"), m_install.Path("modules/keep.mod"));
        ASSERT_TRUE(m_pServer->LoadModule("keep", 0, nullptr));
        // The load advances one stage per call. The limit of 8 turns a load that never finishes
        // into a failed assertion below instead of a hanging test.
        for (int i = 0; i < 8 && m_manager.GetLoadSaveRequest()->m_bPending; ++i) {
            m_pServer->LoadStep();
        }
        ASSERT_EQ(m_pServer->m_nServerState, QD_SERVER_STATE_MODULE_LOADED);
    }
    // A save of the running module through its stages; true when it finished without a failure.
    bool Save(int32_t a_nSlot, const char* a_pName, const std::string& a_sPrevious)
    {
        // A save refused at the start returns here, before any stage has run. The last argument
        // names the folder the slot had before, or is empty for a slot without one.
        if (!game_saves::SaveGame(m_pServer, a_nSlot, a_pName, "keep", nullptr, false, a_sPrevious.c_str())) {
            return false;
        }
        CQDLoadSaveRequest* l_pRequest = m_manager.GetLoadSaveRequest();
        // Each call does one stage of the pending save. A request still pending after 20 stages
        // counts as failed, as does one that ended with a failure reason.
        for (int i = 0; i < 20 && l_pRequest->m_bPending; ++i) {
            game_saves::FinishSaveStep(m_pServer);
        }
        return !l_pRequest->m_bPending && l_pRequest->m_nFailureReason == 0;
    }
    // The folders of "saves" and what their "keep.sav" holds: "old" or "new" for the archives of
    // those texts, "whole" for another whole archive, "broken" for other bytes, "-" for none.
    std::map<std::string, std::string> Saves()
    {
        std::map<std::string, std::string> l_folders;
        // The iterator leaves out only "." and "..", so the ".saving-" and "~" folders are listed
        // too. That is how the tests notice leftovers.
        for (const auto& l_entry : std::filesystem::directory_iterator(m_install.Path("saves"))) {
            const std::string l_sName = l_entry.path().filename().string();
            const std::string l_sFile = "saves/" + l_sName + "/keep.sav";
            const std::string l_sBytes = m_install.Exists(l_sFile) ? m_install.ReadFile(l_sFile) : std::string();
            // The order of the questions matters: the "old" and "new" archives are whole as well,
            // so the exact comparisons come before the general check. An empty file reads like a
            // missing one and gives "-".
            l_folders[l_sName] = l_sBytes.empty()                   ? "-"
                                 : l_sBytes == SavedGameBytes("old") ? "old"
                                 : l_sBytes == SavedGameBytes("new") ? "new"
                                 : game_saves::IsWholeSavedGame(l_sName.c_str()) ? "whole"
                                                                                 : "broken";
        }
        return l_folders;
    }
    // Lets a loop inside one test start each round without the folders of the round before.
    void ResetSaves()
    {
        std::filesystem::remove_all(m_install.Path("saves"));
        ASSERT_TRUE(m_install.MakeDir("saves"));
    }
    std::string Log()
    {
        // Lines still held in the buffer would be missing from the file without this flush.
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    static int CountOf(const std::string& a_sText, const std::string& a_sPart)
    {
        int l_nCount = 0;
        // The search moves on by one character, so overlapping matches count: "aa" is found twice
        // in "aaa", at 0 and at 1.
        for (size_t l_nAt = a_sText.find(a_sPart); l_nAt != std::string::npos;
             l_nAt = a_sText.find(a_sPart, l_nAt + 1)) {
            ++l_nCount;
        }
        return l_nCount;
    }

    // Declared first and so destroyed last: the installation outlives the objects below that may
    // use its files.
    qdv::test::TempInstall m_install;
    StillClock m_clock;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CTlkTable> m_pTalkTable;
    CQDAppManager m_manager;
    std::unique_ptr<CServerTavApp> m_pApp;
    // Owned by m_pApp; set in SetUp.
    CServerTavAppInternal* m_pServer = nullptr;
    QuietMessage m_message;
};

// A save is killed at each of its folder changes in turn (the k-th change and every later one
// fail, as when the process dies there), then the next start's recovery runs: the slot always
// holds one whole saved game, the old or the new, nothing temporary is left, and the next save of
// the slot succeeds.
struct KillCase {
    // Becomes the end of the GoogleTest test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    const char* oldName;
    const char* newName;
};

void PrintTo(const KillCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.name;
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SaveKillTest : public GameSavesTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(SaveKillTest, AKillAtAnyStepLeavesTheSlotWholeAfterRecovery)
{
    const KillCase& l_case = GetParam();
    LoadKeepModule();
    // For slot 2 and the name "slot" this gives "000002 - slot". In the case SameName both folder
    // names are equal.
    const std::string l_sOld = game_saves::SaveFolderName(2, l_case.oldName).CStr();
    const std::string l_sNew = game_saves::SaveFolderName(2, l_case.newName).CStr();
    // The loop has no fixed end: k grows until a save runs through without meeting the injected
    // failure, so new folder changes in the save are covered by themselves.
    for (uint64_t k = 1;; ++k) {
        SCOPED_TRACE("killed at change " + std::to_string(k));
        ResetSaves();
        ASSERT_TRUE(Save(2, l_case.oldName, ""));
        bool l_bKilled = false;
        {
            // The failure must end with this block. The recovery and the next save below change
            // folders too and have to run undisturbed.
            qdv::folders::ScopedFailure l_kill(k);
            // The result is left unchecked, since a killed save may well fail; what counts is the
            // state on disk after the recovery.
            Save(2, l_case.newName, l_sOld);
            // Read while the injection is still in force, and kept for the end of the round.
            l_bKilled = qdv::folders::InjectedFailureHit();
        }
        // The next start.
        EXPECT_TRUE(game_saves::RecoverSavedGames());
        const std::map<std::string, std::string> l_saves = Saves();
        ASSERT_EQ(l_saves.size(), 1u) << "one slot folder, nothing aside or half-written";
        const std::string l_sSlot = l_saves.begin()->first;
        // Either outcome is right, depending on how far the save got before the kill; a mixture or
        // an empty slot is not.
        EXPECT_TRUE(l_sSlot == l_sOld || l_sSlot == l_sNew) << l_sSlot;
        EXPECT_TRUE(game_saves::IsWholeSavedGame(l_sSlot.c_str()));

        // The surviving folder is passed as the previous one because, after a kill, the slot may
        // carry either name. Passing the old name regardless would be wrong in the rounds where
        // the new save won.
        ASSERT_TRUE(Save(2, l_case.newName, l_sSlot));
        EXPECT_EQ(Saves().size(), 1u);
        EXPECT_TRUE(game_saves::IsWholeSavedGame(l_sNew.c_str()));
        // With n folder changes in a save, rounds 1 to n are killed and round n + 1 is not. A
        // final k of 5 or more therefore shows at least four changes, so the test cannot pass by
        // hitting none.
        if (!l_bKilled) {
            // The save ran to its end: every change on its way was a place of death once.
            EXPECT_GE(k, 5u);
            break;
        }
        // Ends the otherwise endless loop if the injected failure is still being hit in round 50.
        ASSERT_LT(k, 50u);
    }
}

// With one name the new save has to take the place of a folder called the same; with two names the
// old folder must go although nothing collides with it.
INSTANTIATE_TEST_SUITE_P(Slots, SaveKillTest,
                         ::testing::Values(KillCase{"SameName", "slot", "slot"},
                                           KillCase{"PreviousFolderOfAnotherName", "old", "new"}),
                         [](const ::testing::TestParamInfo<KillCase>& a_info) { return a_info.param.name; });

// Layouts a kill leaves (as an operator found them after kill -9 during a save loop) and what the
// recovery makes of them.
struct LeftoverCase {
    const char* name;
    std::map<std::string, std::string> before;  // folder -> "old", "new", "broken" or "-"
    // Compared with the whole result of Saves(), so a folder too many fails the case as much as
    // one missing.
    std::map<std::string, std::string> after;
    int actions;  // "Saved games:" log lines
};

void PrintTo(const LeftoverCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class LeftoverTest : public GameSavesTest, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(LeftoverTest, RecoveryLeavesOneWholeSaveInTheSlot)
{
    const LeftoverCase& l_case = GetParam();
    for (const auto& [l_sFolder, l_sContent] : l_case.before) {
        ASSERT_TRUE(m_install.MakeDir("saves/" + l_sFolder));
        const std::string l_sNew = SavedGameBytes("new");
        // "broken" is the new archive without its last byte, the smallest possible truncation. "-"
        // leaves the folder without a file.
        const std::string l_sBytes = l_sContent == "broken" ? l_sNew.substr(0, l_sNew.size() - 1)
                                     : l_sContent == "-"     ? std::string()
                                                             : SavedGameBytes(l_sContent);
        if (!l_sBytes.empty()) {
            ASSERT_TRUE(m_install.WriteFile("saves/" + l_sFolder + "/keep.sav", l_sBytes));
        }
    }
    // True is expected even where there is nothing to repair, as in NotOurs.
    EXPECT_TRUE(game_saves::RecoverSavedGames());
    EXPECT_EQ(Saves(), l_case.after);
    // Counting the log lines catches needless work that ends in the right folders all the same.
    EXPECT_EQ(CountOf(Log(), "] Saved games: "), l_case.actions) << Log();
    EXPECT_EQ(Log().find("could not"), std::string::npos) << Log();
}

// A whole ".saving-" folder wins over the slot and over the "~" copy; a broken one is dropped. The
// "~" copy returns only when the slot has no save, and it belongs to the slot by number, not name:
// "~000002 - old" goes once "000002 - new" is whole. Folders without a slot number stay untouched,
// and so does a broken save under its final name with nothing to replace it.
INSTANTIATE_TEST_SUITE_P(
    Kills, LeftoverTest,
    ::testing::Values(
        LeftoverCase{"SlotOnlyAside", {{"~000002 - slot", "old"}}, {{"000002 - slot", "old"}}, 1},
        LeftoverCase{"FinishedSaveStranded",
                     {{"~000002 - slot", "old"}, {".saving-000002 - slot", "new"}},
                     {{"000002 - slot", "new"}},
                     2},
        LeftoverCase{"AsideBesideAWholeSlot",
                     {{"000002 - slot", "new"}, {"~000002 - slot", "old"}},
                     {{"000002 - slot", "new"}},
                     1},
        LeftoverCase{"FinishedBeforeTheSlotWentAside",
                     {{"000002 - slot", "old"}, {".saving-000002 - slot", "new"}},
                     {{"000002 - slot", "new"}},
                     3},
        LeftoverCase{"UnfinishedSave",
                     {{"000002 - slot", "old"}, {".saving-000002 - slot", "broken"}},
                     {{"000002 - slot", "old"}},
                     1},
        LeftoverCase{"EarlierNaming",
                     {{".saving-000002 - slot.old", "old"}, {".saving-000002 - slot", "broken"}},
                     {{"000002 - slot", "old"}},
                     2},
        LeftoverCase{"PreviousNameAside",
                     {{"~000002 - old", "old"}, {"000002 - new", "new"}},
                     {{"000002 - new", "new"}},
                     1},
        LeftoverCase{"SlotWithoutASave",
                     {{"000002 - slot", "-"}, {"~000002 - slot", "old"}},
                     {{"000002 - slot", "old"}},
                     2},
        LeftoverCase{"NotOurs",
                     {{"~notes", "-"}, {".saving-x", "-"}, {"000003 - keep", "broken"}},
                     {{"~notes", "-"}, {".saving-x", "-"}, {"000003 - keep", "broken"}},
                     0}),
    [](const ::testing::TestParamInfo<LeftoverCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(GameSavesTest, AnArchiveStillUnderItsTemporaryNameIsNoSaveAndTheSlotKeepsItsOwnFile)
{
    // Earlier versions named the archive's temporary file "<name>.tmp<pid>_<n>.sav"; a kill after
    // its last byte left a whole archive under that name, which the recovery took for the save.
    ASSERT_TRUE(m_install.WriteFile("saves/000002 - slot/keep.sav", SavedGameBytes("old")));
    ASSERT_TRUE(m_install.WriteFile("saves/.saving-000002 - slot/keep.tmp7611_166.sav", SavedGameBytes("new")));
    // The ".saving-" folder has no "keep.sav", so it counts as unfinished however complete the
    // archive inside is.
    EXPECT_TRUE(game_saves::RecoverSavedGames());
    EXPECT_EQ(Saves(), (std::map<std::string, std::string>{{"000002 - slot", "old"}}));
    std::vector<std::string> l_files;
    // Saves() looks only at "keep.sav" and would miss a stray file beside it, so the slot is
    // listed file by file.
    for (const auto& l_entry : std::filesystem::directory_iterator(m_install.Path("saves/000002 - slot"))) {
        l_files.push_back(l_entry.path().filename().string());
    }
    EXPECT_EQ(l_files, std::vector<std::string>{"keep.sav"});
}

TEST_F(GameSavesTest, AWholeSavedGameIsACompleteArchiveWithItsResourcesInside)
{
    const std::string l_sWhole = SavedGameBytes("old");
    std::string l_sUnfilled = l_sWhole;
    // The first resource record points where an unfinished writer's placeholder points.
    const size_t l_nRecords = static_cast<uint8_t>(l_sWhole[28]) | static_cast<uint8_t>(l_sWhole[29]) << 8;
    // The offset of the records was read low byte first; bytes 0xB8 and 0x00 would give 184. The
    // casts keep a byte above 0x7F from turning negative. Four bytes replace four, so the file
    // keeps its length and a check of the size alone would pass it.
    l_sUnfilled.replace(l_nRecords, 4, "\x0D\xF0\xAD\xBA", 4);
    // The name is matched without regard to case, but it has to end in ".sav": the same whole
    // bytes under "keep.mod" or with a suffix behind ".sav" are no saved game.
    const struct {
        const char* file;
        std::string bytes;
        bool whole;
    } kCases[] = {
        {"keep.sav", l_sWhole, true},
        {"KEEP.SAV", l_sWhole, true},
        {"keep.sav", l_sWhole.substr(0, l_sWhole.size() - 1), false},
        {"keep.sav", l_sWhole.substr(0, 160), false},
        {"keep.sav", l_sUnfilled, false},
        {"keep.mod", l_sWhole, false},
        {"keep.sav.tmp1_1", l_sWhole, false},
    };
    for (const auto& l_case : kCases) {
        SCOPED_TRACE(l_case.file);
        // Each round uses the same folder, so a file of an earlier round could otherwise answer
        // for this one.
        ResetSaves();
        ASSERT_TRUE(m_install.WriteFile(std::string("saves/000001 - a/") + l_case.file, l_case.bytes));
        EXPECT_EQ(game_saves::IsWholeSavedGame("000001 - a"), l_case.whole);
    }
    EXPECT_FALSE(game_saves::IsWholeSavedGame("000009 - missing"));
    EXPECT_FALSE(game_saves::IsWholeSavedGame("../saves/000001 - a"));
}

TEST_F(GameSavesTest, NothingIsRepairedWhileAnotherServerSaves)
{
    ASSERT_TRUE(m_install.MakeDir("saves/~000002 - slot"));
    ASSERT_TRUE(m_install.WriteFile("saves/~000002 - slot/keep.sav", SavedGameBytes("old")));
    ASSERT_TRUE(m_install.MakeDir("saves/.saving-000003 - other"));
    // Holding the lock on "saves" in this process plays the part of the other server.
    qdv::folders::FolderLock l_otherServer;
    ASSERT_TRUE(l_otherServer.TryLock(m_install.Path("saves"), false));
    EXPECT_FALSE(game_saves::RecoverSavedGames());
    // Both leftovers stay as they were, because a ".saving-" folder may belong to a save the other
    // server is still writing.
    EXPECT_EQ(Saves(),
              (std::map<std::string, std::string>{{"~000002 - slot", "old"}, {".saving-000003 - other", "-"}}));
    EXPECT_NE(Log().find("] Saved games: another server is saving; nothing repaired now\n"), std::string::npos);
    l_otherServer.Unlock();
    // Once the lock is free, the same call does the full work: the "~" folder becomes the slot
    // again and the empty ".saving-000003 - other" goes.
    EXPECT_TRUE(game_saves::RecoverSavedGames());
    EXPECT_EQ(Saves(), (std::map<std::string, std::string>{{"000002 - slot", "old"}}));
}

TEST_F(GameSavesTest, SlotsNoLoaderCouldFindAreRefusedAndALoadSaysWhyItCannotStart)
{
    LoadKeepModule();
    // One below the range, the smallest 32-bit value, which has no positive counterpart, and one
    // above the range.
    for (int32_t l_nSlot : {-1, INT32_MIN, 1000000}) {
        EXPECT_FALSE(game_saves::SaveGame(m_pServer, l_nSlot, "big", "keep", nullptr, false, "")) << l_nSlot;
    }
    EXPECT_EQ(CountOf(Log(), "Refused save number: "), 3);
    // A refusal comes before anything is written, so no folder is left behind.
    EXPECT_TRUE(Saves().empty());

    // Gives slot 4 a folder without an archive, which separates "no such folder" from "no saved
    // game in it" in the cases below.
    ASSERT_TRUE(m_install.MakeDir("saves/000004 - empty"));
    const struct {
        int32_t slot;
        const char* name;
        const char* why;
    } kCases[] = {
        {1000000, "big", "save numbers run from 0 to 999999"},
        {-2, "minus", "save numbers run from 0 to 999999"},
        {3, "missing", "there is no such saved game folder"},
        {3, "../x", "a saved game's name may not contain a path"},
        {4, "empty", "the folder holds no saved game keep.sav"},
    };
    for (const auto& l_case : kCases) {
        // A fresh string for each case, so a reason from the round before cannot pass for this
        // one.
        CTavString l_sWhy;
        EXPECT_FALSE(game_saves::LoadGame(m_pServer, l_case.slot, l_case.name, "keep", nullptr, &l_sWhy));
        EXPECT_STREQ(l_sWhy.CStr(), l_case.why);
        EXPECT_NE(Log().find(std::string(": ") + l_case.why + "\n"), std::string::npos) << l_case.why;
    }
    // The running game stays loaded when a saved game cannot be.
    EXPECT_EQ(m_pServer->m_nServerState, QD_SERVER_STATE_MODULE_LOADED);
}

// The quick save a player asks for in the game is save number 0, which the game loads again like
// any other saved game.
TEST_F(GameSavesTest, AQuickSaveFromAPlayerWritesSaveZeroThatLoadsAgain)
{
    LoadKeepModule();
    m_pApp->GetModule()->m_sName.AddString(0, CTavString("keep"));
    // The id 7 must match the sender given to HandleClientMessage below.
    auto* l_pPlayer = new CQDSPlayer(7);
    l_pPlayer->m_bIsPrimaryPlayer = 1;
    m_pServer->m_lstPlayers.AddTail(l_pPlayer);

    // The order has no fields: the letter, the major and the minor alone.
    std::vector<uint8_t> l_quickSave = {'p', QD_MAJOR_INPUT, 32};
    EXPECT_EQ(m_message.HandleClientMessage(7, l_quickSave.data(), static_cast<uint32_t>(l_quickSave.size())), 1);
    CQDLoadSaveRequest* l_pRequest = m_manager.GetLoadSaveRequest();
    // The message only starts the save; its stages still have to be run here.
    for (int i = 0; i < 20 && l_pRequest->m_bPending; ++i) {
        game_saves::FinishSaveStep(m_pServer);
    }
    ASSERT_EQ(l_pRequest->m_nFailureReason, 0);
    // "whole" and not "old" or "new", because this archive comes from the running module and
    // matches neither test text.
    EXPECT_EQ(Saves(), (std::map<std::string, std::string>{{"000000 - quicksave", "whole"}}));

    CTavString l_sWhy;
    ASSERT_TRUE(game_saves::LoadGame(m_pServer, 0, "quicksave", "keep", nullptr, &l_sWhy)) << l_sWhy.CStr();
    // Loading runs in stages as well, through the same request object that the save used.
    for (int i = 0; i < 8 && m_manager.GetLoadSaveRequest()->m_bPending; ++i) {
        m_pServer->LoadStep();
    }
    EXPECT_EQ(m_pServer->m_nServerState, QD_SERVER_STATE_MODULE_LOADED);
    EXPECT_NE(Log().find("Game saved: SAVES:000000 - quicksave\n"), std::string::npos);
}

// The client of the process as far as the save needs it: the picture it is asked for, written as
// a file of the name with ".tga" appended, as the client's writer names it.
class PictureTakingClient : public CQDClientHost {
public:
    bool IsMultiplayer() override { return false; }
    void HandFrameToPeer(int32_t, const uint8_t*, uint32_t) override {}
    int HandleMessage(int32_t, const uint8_t*, uint32_t, int) override { return 0; }
    void UpdateMainWindowTitle() override {}
    void SaveScreenshot(const CTavString& a_sFile, int32_t a_nSize) override
    {
        m_asAsked.emplace_back(a_sFile.CStr());
        m_nSize = a_nSize;
        // The name goes to fopen as it stands, so the save has to pass a path the system can open,
        // without ".tga". An empty file is enough, as the test asks only whether it exists.
        std::FILE* l_pFile = std::fopen((m_asAsked.back() + ".tga").c_str(), "wb");
        if (l_pFile != nullptr) {
            std::fclose(l_pFile);
        }
    }
    void ShowDebuggerWaitPanel() override {}
    void HideDebuggerWaitPanel() override {}
    bool IsFullScreen() override { return false; }

    // Keeps every request in order, while m_nSize holds only the size of the last one.
    std::vector<std::string> m_asAsked;
    int32_t m_nSize = 0;
};

TEST_F(GameSavesTest, APlayersSaveTakesThePictureIntoItsSlotAndTheAutoSaveTakesNone)
{
    LoadKeepModule();
    auto l_pOwned = std::make_unique<PictureTakingClient>();
    // Taken before the move below, which empties l_pOwned. The manager owns the client from then
    // on, and this pointer only watches it.
    PictureTakingClient* l_pClient = l_pOwned.get();
    m_manager.TakeClientApp(std::move(l_pOwned));
    ASSERT_TRUE(Save(4, "Keep", ""));
    ASSERT_EQ(l_pClient->m_asAsked.size(), 1u);
    EXPECT_EQ(l_pClient->m_nSize, 256);
    EXPECT_TRUE(m_install.Exists("saves/000004 - Keep/screen.tga"));

    // Calls SaveGame directly because Save() always passes false for the sixth argument, and true
    // is what marks this save as the automatic one.
    ASSERT_TRUE(game_saves::SaveGame(m_pServer, 1, "Auto Save", "keep", nullptr, true, ""));
    for (int i = 0; i < 20 && m_manager.GetLoadSaveRequest()->m_bPending; ++i) {
        game_saves::FinishSaveStep(m_pServer);
    }
    // The list still holds the one request of the first save, so a count of 1 means that this save
    // asked for no picture.
    EXPECT_EQ(l_pClient->m_asAsked.size(), 1u);
    EXPECT_FALSE(m_install.Exists("saves/000001 - Auto Save/screen.tga"));
}

}  // namespace
