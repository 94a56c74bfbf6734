/*
 * Tests how a game module is loaded, first through the module object alone and then through the
 * server's own stepwise load. The first fixture builds a small server in memory and a temporary
 * installation on disk. Its tests write a module archive there, call LoadModule, LoadNextArea and
 * CompleteLoad in that order, and compare fields, ids, log text and captured messages. The second
 * fixture derives from it and goes through the server instead: LoadModule places a request, and
 * repeated LoadStep calls carry it to its end. Global pointers are shared by all of this, so
 * set-up and teardown order matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "platform/os.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "servercreature/qdscreature.h"
#include "tavbase/resgff.h"
#include "serverarea/qdsarea.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsfaction.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavini.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "testsupport/erfwriter.h"
#include "testsupport/modulebuilder.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tempinstall.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/stillclock.h"

namespace qdsmodule_load_test {

using qdv::test::ModuleArchiveBuilder;

using qdv::test::StillClock;

// The load-progress messages as (done, total), the load's start, end and refusal messages as text
// ("44.1 1", "44.3 1 0", "45.1 to 7: 1 3"), and any other message by its numbers ("5.2 to 4").
class ProgressMessage : public CQDSMessage {
public:
    // Pairs stay in sending order, so a test can compare the whole sequence at once. The total is
    // signed because a message may carry -1 there.
    std::vector<std::pair<int32_t, int32_t>> progress;
    // One list for all the other messages, so the order between different kinds can be checked
    // too, for example that "44.3 1 0" comes before "status".
    std::vector<std::string> loads;

    // Like the other overrides, this one keeps a line of text and reports success, so the calling
    // code goes on as if the message had gone out.
    bool SendLoadBarStart(int32_t a_nKind) override
    {
        loads.push_back("44.1 " + std::to_string(a_nKind));
        return true;
    }
    bool SendLoadBarEnd(int32_t a_nKind, int32_t a_nReason) override
    {
        loads.push_back("44.3 " + std::to_string(a_nKind) + " " + std::to_string(a_nReason));
        return true;
    }
    bool SendSaveLoadResult(uint32_t a_nPlayerId, uint8_t a_nFirst, uint8_t a_nSecond) override
    {
        loads.push_back("45.1 to " + std::to_string(a_nPlayerId) + ": " + std::to_string(a_nFirst) + " " +
                        std::to_string(a_nSecond));
        return true;
    }
    bool SendServerStatus() override
    {
        loads.push_back("status");
        return true;
    }
    bool SendModuleUnloaded(uint32_t a_nPlayerId) override
    {
        loads.push_back("3.8 to " + std::to_string(a_nPlayerId));
        return true;
    }
    bool SendModuleStarted(int32_t a_bCarried) override
    {
        loads.push_back("3.12 " + std::to_string(a_bCarried));
        return true;
    }
    // The player id is signed, so the id -11 that the tests see for administrators is kept as "S
    // to -11: ...".
    int SendAdminReply(int32_t a_nPlayerId, const CTavString& a_sText) override
    {
        loads.push_back("S to " + std::to_string(a_nPlayerId) + ": " + a_sText.CStr());
        return 1;
    }

protected:
    // Catches messages that have no override of their own, at the level of raw bytes. Bytes 1 and
    // 2 hold the two message numbers, and the content starts at byte 3.
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        // Bytes 1 and 2 are read next, so a shorter message is reported as a test failure and
        // dropped before they are touched.
        if (a_nLength < 3) {
            ADD_FAILURE() << "a message without its header";
            return false;
        }
        // Anything other than 44.2 is kept by its numbers alone. A message with bytes 5 and 2 for
        // player 4 becomes "5.2 to 4", and its content is not looked at.
        if (a_pBytes[1] != 44 || a_pBytes[2] != 2) {
            loads.push_back(std::to_string(a_pBytes[1]) + "." + std::to_string(a_pBytes[2]) + " to " +
                            std::to_string(a_nPlayerId));
            return true;
        }
        EXPECT_EQ(a_nPlayerId, 0xFFFFFFFFu) << "load progress goes to every player";
        CQDMessage l_reader;
        // The reader gets the content without the three header bytes, so the first ReadInt yields
        // the steps done and the second the total. The overflow check below fails if the message
        // was too short for both.
        l_reader.SetReadMessage(a_pBytes + 3, a_nLength - 3, 0);
        const int32_t l_nDone = l_reader.ReadInt();
        const int32_t l_nTotal = l_reader.ReadInt();
        EXPECT_FALSE(l_reader.IsReadOverflow());
        progress.emplace_back(l_nDone, l_nTotal);
        return true;
    }
};

// A real area of the archive: its ARE (tag "Tag_<name>", no tiles) and a GIT whose weather fields
// only a saved game reads (rain, started), so that the area shows whether it was restored.
void AddRealArea(ModuleArchiveBuilder& r_builder, const std::string& a_sName, uint32_t a_oidArea = QD_OBJECT_INVALID)
{
    // AddArea puts the area into the module's list, with its object id if one is given. The ARE
    // and GIT resources must be added separately: an area that is listed without them fails to
    // load, which one test below relies on.
    r_builder.AddArea(a_sName, a_oidArea);
    CResGFFStructRef l_areTop;
    CResGFF& r_are = r_builder.AddGFF(a_sName, 2012, "ARE ", &l_areTop);
    r_are.WriteFieldCTavString(&l_areTop, CTavString(("Tag_" + a_sName).c_str()), "Tag");
    CResGFFStructRef l_gitTop;
    CResGFF& r_git = r_builder.AddGFF(a_sName, 2023, "GIT ", &l_gitTop);
    // The two weather fields are written for ordinary modules as well. WasRestored can therefore
    // tell a restored area from a new one by what the loader chose to read, not by what the file
    // holds.
    r_git.WriteFieldBYTE(&l_gitTop, 1, "CurrentWeather");
    r_git.WriteFieldBYTE(&l_gitTop, 1, "WeatherStarted");
}

// Whether the area was loaded as part of a saved game: only then it took its stored weather.
bool WasRestored(const CQDSArea* a_pArea)
{
    // Both values must match what AddRealArea stored. Change one place and the other has to
    // follow.
    return a_pArea->m_nCurrentWeather == CQDSArea::kWeatherRain && a_pArea->m_bWeatherStarted == 1;
}

// A running server found through the app manager: object array, world timer and its two copies,
// an AI master, a faction manager, the captured load progress and a talk table; module archives
// are written into the temporary installation's currentgame folder.
class ModuleLoadTest : public ::testing::Test {
protected:
    // Builds the server from the bottom up: clock, base and log, resources, talk table, then the
    // app and the objects it needs. Each global pointer is set before the code that depends on it
    // runs, and TearDown clears them again so that no test sees another's objects.
    void SetUp() override
    {
        qdv::os::SetClock(&m_clock);
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        // The name "test" decides the log file's name, logs/testLog1.txt, which Log() and some
        // tests read back.
        m_base.m_pDebug->OpenLogFiles("test", 100000000);
        // No expansion counts as installed unless a test says so. ModuleVariants sets its own
        // flags before loading.
        m_base.m_nContentFlags = 0;
        // The shift is done in 64 bits, because 8 << 30 is 8589934592 and does not fit a 32-bit
        // int.
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
        m_pTalkTable = std::make_unique<CTlkTable>();
        g_pAppManager = &m_manager;
        m_pApp = std::make_unique<CServerTavApp>();
        // A borrowed pointer into m_pApp. It must not be used once m_pApp has been reset.
        m_pServer = m_pApp->GetInternal();
        m_pServer->m_pGameObjects = new CQDGameObjectArray(1);
        m_pServer->m_pWorldTimer = new CQDWorldTimer;
        m_pServer->m_pWorldTimer->Update();
        m_pServer->m_pFirstPauseTimer = new CQDWorldTimer;
        m_pServer->m_pSecondPauseTimer = new CQDWorldTimer;
        m_pServer->m_pAIMaster = new CServerAIMaster;
        m_pServer->m_pAIMaster->m_pOwner = m_pServer;
        // The message object is a member of the fixture and was not made with new, so the server
        // merely borrows it. TearDown sets this pointer to null before the app is destroyed.
        m_pServer->m_pMessage = &m_message;
        m_pServer->m_pFactionManager = new CQDSFactionManager;
        m_manager.SetServerApp(m_pApp.get());
        ASSERT_TRUE(m_install.MakeDir("currentgame"));
        ASSERT_TRUE(m_install.MakeDir("hak"));
        ASSERT_TRUE(m_install.MakeDir("tlk"));
    }
    void TearDown() override
    {
        // The module goes first, while the server, resource manager and rules still exist. Its
        // destructor takes it out of the object array, deletes its areas, removes its archives
        // from the search and brings back the plain rules tables, so it needs all of them.
        m_pModule.reset();
        m_pServer->m_pMessage = nullptr;
        delete m_pServer->m_pFactionManager;
        m_pServer->m_pFactionManager = nullptr;
        m_manager.SetServerApp(nullptr);
        m_pApp.reset();
        g_pAppManager = nullptr;
        // The global is cleared before the object it points to is deleted. In tests that never set
        // up rules both lines do nothing.
        g_pRules = nullptr;
        m_pRules.reset();
        m_pTalkTable.reset();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        // The log is closed while g_pTavBase is still set, and the clock is given back last, so
        // that code run earlier in the teardown still finds both.
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
        qdv::os::SetClock(nullptr);
    }

    // Writes the archive and makes the module of that name (its constructor registers it).
    CQDSModule& MakeModule(ModuleArchiveBuilder& r_builder, const std::string& a_sName = "fixture")
    {
        // EXPECT is used since gtest's ASSERT macros return without a value and so cannot stand in
        // a function that returns a reference. If the write fails, the module is still made and
        // the test goes on to fail later.
        EXPECT_TRUE(r_builder.Write("CURRENTGAME:" + a_sName));
        // Assigning a new module deletes the one from an earlier call, so references returned
        // before are no longer valid.
        m_pModule = std::make_unique<CQDSModule>(CTavString(a_sName.c_str()), 0);
        return *m_pModule;
    }
    // Runs the first stage alone. The areas are known by their ids afterwards but are loaded one
    // by one through LoadNextArea.
    int32_t Load(ModuleArchiveBuilder& r_builder, const std::string& a_sName = "fixture")
    {
        return MakeModule(r_builder, a_sName).LoadModule(CTavString(a_sName.c_str()));
    }
    // The three stages as the load driver runs them; the first non-zero result.
    int32_t LoadAll(ModuleArchiveBuilder& r_builder)
    {
        // The area count can be read only after the first stage has filled the id list. A non-zero
        // result there keeps the loop from running and is returned as it is, and CompleteLoad is
        // reached only when all areas answered 0.
        int32_t l_nResult = Load(r_builder);
        const int32_t l_nAreas = m_pModule->m_aAreaIds.num;
        for (int32_t i = 0; l_nResult == 0 && i < l_nAreas; ++i) {
            l_nResult = m_pModule->LoadNextArea(i, l_nAreas);
        }
        return l_nResult != 0 ? l_nResult : m_pModule->CompleteLoad();
    }
    // Each pair is a table name and its text without the "2DA V2.0" line and the blank line after
    // it, which are added here. Without tables the hak is an empty but valid archive.
    void WriteHak(const std::string& a_sName, const std::vector<std::pair<std::string, std::string>>& a_tables = {})
    {
        qdv::test::ErfWriter l_erf("HAK ", "V1.0");
        for (const auto& [l_sTable, l_sText] : a_tables) {
            l_erf.Add(l_sTable, 2017, "2DA V2.0\n\n" + l_sText);
        }
        ASSERT_TRUE(m_install.WriteFile("hak/" + a_sName + ".hak", l_erf.Build()));
    }
    void WriteTalkTable(const std::string& a_sName)
    {
        qdv::test::TlkWriter l_tlk;
        l_tlk.AddText("custom");
        ASSERT_TRUE(m_install.WriteFile("tlk/" + a_sName + ".tlk", l_tlk.Build()));
    }
    std::string Log()
    {
        // Lines may still wait in a buffer, so they are flushed before the file is read.
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    // Counts matches, moving on by one character after each hit, so overlapping ones count too:
    // "aa" is found twice in "aaa".
    static int CountOf(const std::string& a_sText, const std::string& a_sPart)
    {
        int l_nCount = 0;
        for (size_t l_nAt = a_sText.find(a_sPart); l_nAt != std::string::npos;
             l_nAt = a_sText.find(a_sPart, l_nAt + 1)) {
            ++l_nCount;
        }
        return l_nCount;
    }

    // Members are destroyed in reverse order, so the temporary installation, declared first,
    // outlives everything that may have files open in it.
    qdv::test::TempInstall m_install;
    StillClock m_clock;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CTlkTable> m_pTalkTable;
    std::unique_ptr<CQDRules> m_pRules;
    CQDAppManager m_manager;
    std::unique_ptr<CServerTavApp> m_pApp;
    CServerTavAppInternal* m_pServer = nullptr;
    ProgressMessage m_message;
    std::unique_ptr<CQDSModule> m_pModule;
};

// ---- The object ----

TEST_F(ModuleLoadTest, ANewModuleHasItsDefaultsAndRegistersItsArchiveAndItself)
{
    ModuleArchiveBuilder l_builder;
    // An empty name leaves nothing but the alias, which shows that the archive name is the alias
    // plus the module's name.
    CQDSModule& r_module = MakeModule(l_builder, "");
    EXPECT_EQ(r_module.m_sArchiveName, "CURRENTGAME:");
    EXPECT_NE(r_module.m_idSelf, QD_OBJECT_INVALID);
    EXPECT_EQ(m_pServer->GetGameObject(r_module.m_idSelf), &r_module);
    EXPECT_EQ(r_module.m_nAIUpdatePos, -1);
    EXPECT_EQ(r_module.m_nMinutesPerHour, 5);
    EXPECT_EQ(r_module.m_nXPScale, 10);
    EXPECT_EQ(r_module.m_nYear, 1340u);
    EXPECT_EQ(r_module.m_nMaxHenchmen, 1);
    // Still -1 because nothing has been loaded. LoadModule replaces it with the number of
    // resources it counts, 5 in the fixture module below.
    EXPECT_EQ(r_module.m_nArchiveResCount, -1);
    EXPECT_EQ(r_module.m_nPathSearchLevel, 2);
    EXPECT_EQ(r_module.m_bScriptDebugAllowed, 1);
    EXPECT_EQ(r_module.m_bInfoReleased, 1);
    EXPECT_EQ(r_module.m_cResRef, "module");
    // The id is copied first because r_module refers to a deleted object after the reset.
    const uint32_t l_oidModule = r_module.m_idSelf;
    m_pModule.reset();
    EXPECT_EQ(m_pServer->GetGameObject(l_oidModule), nullptr);
}

TEST_F(ModuleLoadTest, ScriptDebuggingStartsOffOnANetworkedServer)
{
    // Has to be set before MakeModule, since the constructor reads it. A module made on a server
    // that is not networked starts with 1, as the test above shows.
    m_manager.m_bMultiplayer = true;
    ModuleArchiveBuilder l_builder;
    EXPECT_EQ(MakeModule(l_builder).m_bScriptDebugAllowed, 0);
}

TEST_F(ModuleLoadTest, LimboListKeepsOneEntryPerIdAndRemovesTheLastOccurrence)
{
    ModuleArchiveBuilder l_builder;
    CQDSModule& r_module = MakeModule(l_builder);
    // The returned number is the entry's position. 7 goes to 0 and 8 to 1, and adding 7 again
    // answers 0, where it already stands, so the count stays 2.
    EXPECT_EQ(r_module.AddObjectToLimbo(7), 0);
    EXPECT_EQ(r_module.AddObjectToLimbo(8), 1);
    EXPECT_EQ(r_module.AddObjectToLimbo(7), 0);
    EXPECT_EQ(r_module.m_aLimboCreatures.num, 2);
    EXPECT_EQ(r_module.IsObjectInLimbo(8), 1);
    r_module.RemoveObjectFromLimbo(7);
    // Removing an id that is not in the list changes nothing. After 7 has gone, 8 moves up from
    // position 1 to 0.
    r_module.RemoveObjectFromLimbo(99);
    ASSERT_EQ(r_module.m_aLimboCreatures.num, 1);
    EXPECT_EQ(r_module.m_aLimboCreatures[0], 8u);
    EXPECT_EQ(r_module.IsObjectInLimbo(7), 0);
}

TEST_F(ModuleLoadTest, SettersKeepTheirRanges)
{
    ModuleArchiveBuilder l_builder;
    CQDSModule& r_module = MakeModule(l_builder);
    // Slot 17 is the last one that exists. The calls with 18 and -1 must be ignored rather than
    // write outside the array.
    r_module.SetScriptName(17, "chat");
    r_module.SetScriptName(18, "beyond");
    r_module.SetScriptName(-1, "before");
    EXPECT_EQ(r_module.m_sScripts[17], "chat");
    r_module.SetPathSearchLevel(3);
    EXPECT_EQ(r_module.m_nPathSearchLevel, 3);
    // Levels above 3 are dropped, not cut down to the limit: after 3 was set, both 4 and 255 leave
    // it at 3. The default of 2 would hide this, which is why 3 is set first.
    r_module.SetPathSearchLevel(4);
    r_module.SetPathSearchLevel(255);
    EXPECT_EQ(r_module.m_nPathSearchLevel, 3);
}

TEST_F(ModuleLoadTest, CampaignIdComesOnlyFromAnOfficialModuleFileOfExactlyThatName)
{
    ModuleArchiveBuilder l_builder;
    CQDSModule& r_module = MakeModule(l_builder);
    // The name alone is not enough: with the official flag still off the answer is 0, and
    // switching the flag on turns the same name into 1.
    r_module.m_sQDMResName = "Chapter1";
    EXPECT_EQ(r_module.GetCampaignId(), 0) << "not an official module file";
    r_module.m_bIsQDMFile = 1;
    EXPECT_EQ(r_module.GetCampaignId(), 1);
    // Letter case counts in this lookup. WriteChapterProgress, tested at the end, accepts
    // "cHAPTER2" all the same, so the two comparisons must not be merged.
    r_module.m_sQDMResName = "chapter1";
    EXPECT_EQ(r_module.GetCampaignId(), 0);
    r_module.m_sQDMResName = "XP1-Interlude";
    EXPECT_EQ(r_module.GetCampaignId(), 2);
    r_module.m_sQDMResName = "XP2_Chapter3";
    EXPECT_EQ(r_module.GetCampaignId(), 3);
    r_module.m_bIsQDMFile = 0;  // nothing to remove at destruction
}

// ---- Loading ----

TEST_F(ModuleLoadTest, AFixtureModuleLoadsThroughTheThreeStages)
{
    ModuleArchiveBuilder l_builder;
    CResGFF& r_ifo = l_builder.Ifo();
    CTavLocString l_sName;
    l_sName.AddString(0, CTavString("Fixture Module"));
    r_ifo.WriteFieldCTavLocString(l_builder.Top(), l_sName, "Mod_Name");
    r_ifo.WriteFieldCTavString(l_builder.Top(), "My Tag: 1!", "Mod_Tag");
    // The Y part of the direction is left out on purpose. The direction (0.5, 0) has length 0.5
    // and is brought to length 1, so the module ends up with (1, 0).
    r_ifo.WriteFieldFLOAT(l_builder.Top(), 0.5f, "Mod_Entry_Dir_X");
    r_ifo.WriteFieldFLOAT(l_builder.Top(), 3.0f, "Mod_Entry_X");
    r_ifo.WriteFieldCResRef(l_builder.Top(), CResRef("start"), "Mod_Entry_Area");
    // No start time is written, so the default hour 23 applies. It lies after dusk at 18, which
    // gives the night phase expected below.
    r_ifo.WriteFieldBYTE(l_builder.Top(), 6, "Mod_DawnHour");
    r_ifo.WriteFieldBYTE(l_builder.Top(), 18, "Mod_DuskHour");
    r_ifo.WriteFieldINT(l_builder.Top(), 3, "Mod_MaxHenchmen");
    r_ifo.WriteFieldCResRef(l_builder.Top(), CResRef("on_load"), "Mod_OnModLoad");
    r_ifo.WriteFieldCResRef(l_builder.Top(), CResRef("on_chat"), "Mod_OnPlrChat");
    AddRealArea(l_builder, "start");
    AddRealArea(l_builder, "cellar");

    CQDSModule& r_module = MakeModule(l_builder);
    ASSERT_EQ(r_module.LoadModule("fixture"), 0);
    // 0 means that the module info is still held for the next stages. It becomes 1 again in
    // CompleteLoad, or when a stage fails.
    EXPECT_EQ(r_module.m_bInfoReleased, 0);
    EXPECT_EQ(r_module.m_nHour, 23u);
    EXPECT_EQ(r_module.m_nMonth, 6u);
    EXPECT_EQ(r_module.m_nDay, 1u);
    EXPECT_EQ(r_module.m_nYear, 1340u);
    EXPECT_EQ(r_module.m_nDayPhase, QD_DAY_PHASE_NIGHT);
    EXPECT_EQ(r_module.m_pEntryLocation->m_fDirX, 1.0f);
    EXPECT_EQ(r_module.m_pEntryLocation->m_fDirY, 0.0f);
    EXPECT_EQ(r_module.m_pEntryLocation->m_fX, 3.0f);
    EXPECT_EQ(r_module.m_pEntryLocation->m_cArea, "start");
    // Letters and digits stay; the spaces, the colon and the exclamation mark are taken out of "My
    // Tag: 1!".
    EXPECT_EQ(r_module.m_sTag, "MyTag1");
    CTavString l_sReadName;
    r_module.m_sName.GetString(0, l_sReadName);
    EXPECT_EQ(l_sReadName, "Fixture Module");
    EXPECT_EQ(r_module.m_nMaxHenchmen, 3);
    EXPECT_EQ(r_module.m_nXPScale, 10);
    EXPECT_EQ(r_module.m_sScripts[QD_MODULE_SCRIPT_MODULE_LOAD], "on_load");
    EXPECT_EQ(r_module.m_sScripts[QD_MODULE_SCRIPT_PLAYER_CHAT], "on_chat");
    EXPECT_EQ(r_module.m_nArchiveResCount, 5) << "module.ifo and the two areas' ARE and GIT";
    EXPECT_EQ(r_module.m_lstAreaNames.Count(), 2);
    EXPECT_EQ(m_pServer->m_pFactionManager->m_lstFactions.num, 5) << "no Repute resource: the default factions";
    // The step count follows the number of areas, two in this archive. The server tests use one
    // area and expect 1.
    EXPECT_EQ(m_manager.GetLoadSaveRequest()->m_nStepCount, 2);
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    m_pServer->m_pWorldTimer->GetWorldTime(&l_nDay, &l_nTime);
    EXPECT_EQ(m_pServer->m_pWorldTimer->GetTimeHour(), 23u);
    EXPECT_EQ(m_pServer->m_pFirstPauseTimer->GetTimeHour(), 23u);
    // The module must start from the day the world timer now shows; otherwise its first update
    // would see a jump in time.
    EXPECT_EQ(r_module.m_nLastUpdateDay, l_nDay);

    // The arguments are the area's position in the list and the number of areas. Stages run in
    // list order, and CompleteLoad comes after the last area.
    ASSERT_EQ(r_module.LoadNextArea(0, 2), 0);
    ASSERT_EQ(r_module.LoadNextArea(1, 2), 0);
    ASSERT_EQ(r_module.CompleteLoad(), 0);
    EXPECT_EQ(r_module.m_bInfoReleased, 1);
    EXPECT_EQ(r_module.m_lstAreaNames.Count(), 0);
    // The start reports 0 of 2, and later messages carry -1 in place of the total. The count rises
    // to 1 and 2 with the areas and the last message repeats 2, so a reader has to remember the
    // total from the first one.
    EXPECT_EQ(m_message.progress, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {1, -1}, {2, -1}, {2, -1}}));
    EXPECT_EQ(m_pServer->m_pAIMaster->GetEventCount(), 1) << "the module-load script event";

    // The areas: new ids, found by id, resource name and tag.
    ASSERT_EQ(r_module.m_aAreaIds.num, 2);
    CQDSArea* l_pCellar = r_module.GetArea(r_module.m_aAreaIds[1]);
    ASSERT_NE(l_pCellar, nullptr);
    EXPECT_EQ(l_pCellar->m_cResRef, "cellar");
    EXPECT_EQ(r_module.GetAreaByResRef(CResRef("cellar")), l_pCellar);
    // The search text is cleaned like a stored tag and compared without regard to case, so "
    // tag_CELLAR !" finds "Tag_cellar". The whole tag must match: "tag_cell" on the next line
    // finds nothing.
    EXPECT_EQ(r_module.GetAreaByTag("  tag_CELLAR !"), l_pCellar);
    EXPECT_EQ(r_module.GetAreaByTag("tag_cell"), nullptr);
    // The id belongs to an existing object that is not an area, so the lookup must check the kind
    // of object and answer null.
    EXPECT_EQ(r_module.GetArea(r_module.m_idSelf), nullptr);
    EXPECT_EQ(r_module.GetAreaByResRef(CResRef("attic")), nullptr);
    EXPECT_FALSE(WasRestored(l_pCellar)) << "a module's areas are not restored";

    // The module deletes its areas.
    const uint32_t l_oidCellar = l_pCellar->m_idSelf;
    m_pModule.reset();
    EXPECT_EQ(m_pServer->GetGameObject(l_oidCellar), nullptr);
}

TEST_F(ModuleLoadTest, ASavedGameKeepsItsStoredIdsAndRefusesIdsInUse)
{
    ModuleArchiveBuilder l_builder;
    CResGFF& r_ifo = l_builder.Ifo();
    // This field makes the loader take over stored object ids and the areas' weather. Without it,
    // areas get new ids and the ids written below would not be used.
    r_ifo.WriteFieldBYTE(l_builder.Top(), 1, "Mod_IsSaveGame");
    r_ifo.WriteFieldBYTE(l_builder.Top(), 12, "Mod_StartHour");
    AddRealArea(l_builder, "start", 0x00000100);
    AddRealArea(l_builder, "cellar", 0x00000101);
    // Structure id 4 marks an entry that is read as a creature. The three entries are a normal
    // one, one with structure id 5, and one that repeats the first entry's object id.
    CResGFFStructRef l_creature = l_builder.AddListElement("Creature List", 4);
    r_ifo.WriteFieldDWORD(&l_creature, 0x00000200, "ObjectId");
    CResGFFStructRef l_other = l_builder.AddListElement("Creature List", 5);
    r_ifo.WriteFieldDWORD(&l_other, 0x00000201, "ObjectId");
    CResGFFStructRef l_taken = l_builder.AddListElement("Creature List", 4);
    r_ifo.WriteFieldDWORD(&l_taken, 0x00000200, "ObjectId");

    // A creature that cannot be added is no reason to fail: the load still answers 0. A taken area
    // id is treated differently, as the next test shows.
    ASSERT_EQ(LoadAll(l_builder), 0);
    EXPECT_EQ(m_pModule->m_bIsSaveGame, 1);
    EXPECT_EQ(m_pModule->m_nHour, 12u);
    ASSERT_EQ(m_pModule->m_aAreaIds.num, 2);
    EXPECT_EQ(m_pModule->m_aAreaIds[0], 0x100u);
    EXPECT_EQ(m_pModule->m_aAreaIds[1], 0x101u);
    ASSERT_NE(m_pModule->GetArea(0x101), nullptr);
    EXPECT_EQ(m_pModule->GetArea(0x101)->m_cResRef, "cellar");
    EXPECT_TRUE(WasRestored(m_pModule->GetArea(0x100)));
    EXPECT_TRUE(WasRestored(m_pModule->GetArea(0x101)));
    // Structure id 5 is skipped, the taken id refused: one creature stands in no area.
    ASSERT_EQ(m_pModule->m_aLimboCreatures.num, 1);
    EXPECT_EQ(m_pModule->IsObjectInLimbo(0x200), 1);
    ASSERT_NE(m_pServer->GetCreatureById(0x200), nullptr);
    EXPECT_EQ(m_pServer->GetGameObject(0x201), nullptr);
    // Exactly one line is logged, for the repeated 0x200. The entry with structure id 5 is passed
    // over without a message.
    EXPECT_EQ(CountOf(Log(), "ObjectId already in use"), 1);
}

TEST_F(ModuleLoadTest, ASavedGameAreaWhoseIdIsTakenFailsItsStage)
{
    ModuleArchiveBuilder l_builder;
    l_builder.Ifo().WriteFieldBYTE(l_builder.Top(), 1, "Mod_IsSaveGame");
    AddRealArea(l_builder, "start", 0x00000100);
    // Both areas claim 0x100. The first stage does not notice, the first area takes the id, and
    // the second area's stage answers 4.
    AddRealArea(l_builder, "cellar", 0x00000100);
    ASSERT_EQ(Load(l_builder), 0);
    EXPECT_EQ(m_pModule->LoadNextArea(0, 2), 0);
    EXPECT_EQ(m_pModule->LoadNextArea(1, 2), 4);
    EXPECT_EQ(CountOf(Log(), "ObjectId already in use"), 1);
    EXPECT_EQ(m_pModule->m_bInfoReleased, 1);
}

TEST_F(ModuleLoadTest, AnAreaThatFailsToLoadAnswersFourAndIsDeleted)
{
    ModuleArchiveBuilder l_builder;
    // The area is listed but has no ARE or GIT, so the first stage passes and the failure comes
    // when the area itself is loaded.
    l_builder.AddArea("broken");
    ASSERT_EQ(Load(l_builder), 0);
    // Remembers the id that the next new object will get. The failed area must have used it, so
    // finding nothing there afterwards shows that the area was deleted.
    const uint32_t l_nObjectsBefore = m_pServer->m_pGameObjects->m_nNextUpId[0];
    EXPECT_EQ(m_pModule->LoadNextArea(0, 1), 4);
    EXPECT_EQ(m_pServer->GetGameObject(l_nObjectsBefore), nullptr);
    // The list slot is cleared as well, so later code does not look up an area by the id of a
    // deleted object.
    EXPECT_EQ(m_pModule->m_aAreaIds[0], QD_OBJECT_INVALID);
}

// ---- The module.ifo variants and their results ----

struct VariantCase {
    // Also becomes part of the gtest test name, so it has to be unique and made of letters and
    // digits.
    const char* name;
    std::function<void(ModuleArchiveBuilder&)> build;
    // Put into the base's content flags before the load, as a bit mask: 3 means that the
    // expansions with bits 1 and 2 are present.
    int32_t installedExpansions;
    // What LoadModule, the first stage, must return. 0 means success.
    int32_t result;
    // A text the log holds exactly once (empty: nothing asked).
    const char* logOnce;
};

// gtest finds this function through the type's namespace and prints the case's name with it.
// Otherwise it would print the structure as raw bytes.
void PrintTo(const VariantCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

// Combines the server fixture with gtest's parameter, so each table row runs with its own freshly
// built server.
class ModuleVariants : public ModuleLoadTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(ModuleVariants, GiveTheirResult)
{
    const VariantCase& l_case = GetParam();
    // All cases get the same hak and talk table files on disk, so a differing result can come only
    // from the module.ifo or the installed expansions. The file "notatable" is there but holds no
    // table, which separates a bad talk table from a missing one.
    WriteHak("present", {{"hakmarker", "Label\n0 Here\n"}});
    WriteTalkTable("goodtlk");
    ASSERT_TRUE(m_install.WriteFile("tlk/notatable.tlk", "this is not a talk table"));
    m_base.m_nContentFlags = l_case.installedExpansions;
    ModuleArchiveBuilder l_builder;
    l_case.build(l_builder);
    // The log is printed when the check fails, since it often names the reason for a result.
    EXPECT_EQ(Load(l_builder), l_case.result) << Log();
    if (l_case.logOnce[0] != '\0') {
        EXPECT_EQ(CountOf(Log(), l_case.logOnce), 1) << Log();
    }
    // A load refused at any point of the first stage must let go of the module info as well, just
    // as a completed one does.
    if (l_case.result != 0) {
        EXPECT_EQ(m_pModule->m_bInfoReleased, 1);
    }
}

void SetString(ModuleArchiveBuilder& r_builder, const char* a_pLabel, const char* a_pValue)
{
    r_builder.Ifo().WriteFieldCTavString(r_builder.Top(), a_pValue, a_pLabel);
}
void SetExpansions(ModuleArchiveBuilder& r_builder, uint16_t a_nMask)
{
    r_builder.Ifo().WriteFieldWORD(r_builder.Top(), a_nMask, "Expansion_Pack");
}

// Versions compare as decimals: "1.7" counts as above "1.69" and is refused with 6, while "1.5"
// passes. Expansions are judged by the bits that are asked for but not installed. Asking for 3
// with 1 installed leaves 2, which gives 8; asking for 3 with none leaves 3, which gives 7. A
// remainder of 5 has no number of its own and falls back to 6.
const VariantCase kVariants[] = {
    {"Plain", [](ModuleArchiveBuilder&) {}, 0, 0, ""},
    {"MinVersion169", [](ModuleArchiveBuilder& b) { SetString(b, "Mod_MinGameVer", "1.69"); }, 0, 0, ""},
    {"MinVersion15", [](ModuleArchiveBuilder& b) { SetString(b, "Mod_MinGameVer", "1.5"); }, 0, 0, ""},
    {"MinVersionEmpty", [](ModuleArchiveBuilder& b) { SetString(b, "Mod_MinGameVer", ""); }, 0, 0, ""},
    {"MinVersion17", [](ModuleArchiveBuilder& b) { SetString(b, "Mod_MinGameVer", "1.7"); }, 0, 6, ""},
    {"MinVersion170", [](ModuleArchiveBuilder& b) { SetString(b, "Mod_MinGameVer", "1.70"); }, 0, 6, ""},
    {"MinVersion20", [](ModuleArchiveBuilder& b) { SetString(b, "Mod_MinGameVer", "2.0"); }, 0, 6, ""},
    {"ExpansionsNone", [](ModuleArchiveBuilder& b) { SetExpansions(b, 0); }, 0, 0, ""},
    {"ExpansionsInstalled", [](ModuleArchiveBuilder& b) { SetExpansions(b, 3); }, 3, 0, ""},
    {"Expansions3Missing", [](ModuleArchiveBuilder& b) { SetExpansions(b, 3); }, 0, 7, ""},
    {"Expansion2Missing", [](ModuleArchiveBuilder& b) { SetExpansions(b, 3); }, 1, 8, ""},
    {"Expansion4Missing", [](ModuleArchiveBuilder& b) { SetExpansions(b, 4); }, 3, 9, ""},
    {"Expansion32Missing", [](ModuleArchiveBuilder& b) { SetExpansions(b, 32); }, 0, 12, ""},
    {"Expansions5Missing", [](ModuleArchiveBuilder& b) { SetExpansions(b, 5); }, 2, 6, ""},
    {"SecondHakMissing",
     [](ModuleArchiveBuilder& b) {
         // One hak that exists does not help: the missing second one refuses the whole load with
         // 2. A name that is not a plain file name gives the same 2, and only the log text tells
         // the two reasons apart. The hak name is logged in lower case, so "Absent" appears as
         // "absent.hak".
         b.AddHak("present");
         b.AddHak("absent");
     },
     0, 2, "Couldn't load the Hak Pak File \"absent.hak\""},
    {"HaksPresent", [](ModuleArchiveBuilder& b) { b.AddHak("present"); }, 0, 0, ""},
    {"SingleHakMissing", [](ModuleArchiveBuilder& b) { SetString(b, "Mod_Hak", "Absent"); }, 0, 2,
     "Couldn't load the Hak Pak File \"absent.hak\""},
    {"SingleHakPresent", [](ModuleArchiveBuilder& b) { SetString(b, "Mod_Hak", "PRESENT"); }, 0, 0, ""},
    {"TalkTableGood", [](ModuleArchiveBuilder& b) { SetString(b, "Mod_CustomTlk", "goodtlk"); }, 0, 0, ""},
    {"TalkTableMissing", [](ModuleArchiveBuilder& b) { SetString(b, "Mod_CustomTlk", "nothere"); }, 0, 13, ""},
    {"TalkTableBad", [](ModuleArchiveBuilder& b) { SetString(b, "Mod_CustomTlk", "notatable"); }, 0, 13, ""},
    {"HostileHakParent", [](ModuleArchiveBuilder& b) { b.AddHak("../present"); }, 0, 2, "refused the hak name"},
    {"HostileHakSeparator", [](ModuleArchiveBuilder& b) { b.AddHak("hak/present"); }, 0, 2, "refused the hak name"},
    {"HostileHakAlias", [](ModuleArchiveBuilder& b) { b.AddHak("HAK:present"); }, 0, 2, "refused the hak name"},
    {"HostileHakLong", [](ModuleArchiveBuilder& b) { b.AddHak("presentpresentpre"); }, 0, 2, "refused the hak name"},
    {"HostileSingleHak", [](ModuleArchiveBuilder& b) { SetString(b, "Mod_Hak", "..\\present"); }, 0, 2,
     "refused the hak name"},
    {"HostileTalkTable", [](ModuleArchiveBuilder& b) { SetString(b, "Mod_CustomTlk", "../tlk/goodtlk"); }, 0, 13,
     "refused the custom talk table name"},
    {"HostileTalkTableAlias", [](ModuleArchiveBuilder& b) { SetString(b, "Mod_CustomTlk", "TLK:goodtlk"); }, 0, 13,
     "refused the custom talk table name"},
    {"HostileOfficialModule",
     [](ModuleArchiveBuilder& b) {
         // The name is used as the official file's name because the flag is set along with it. The
         // answer 1 is the same as for an archive without a module.ifo.
         b.Ifo().WriteFieldBYTE(b.Top(), 1, "Mod_IsQDMFile");
         SetString(b, "Mod_QDMResName", "../../etc/x");
     },
     0, 1, "refused the official module name"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ModuleVariants, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<VariantCase>& a_info) {
                             // gtest accepts only letters, digits and underscores in these names.
                             // Using the case's name gives a readable test such as
                             // Cases/ModuleVariants.GiveTheirResult/Plain.
                             return std::string(a_info.param.name);
                         });

TEST_F(ModuleLoadTest, AnOfficialModuleFileGoesBehindTheModuleArchiveAndCountsOnlyItsOwnResources)
{
    // The official file lies in its own folder, outside the module archive, and holds a table
    // found nowhere else. Whether that table can be found therefore tells whether the official
    // file is being searched.
    ASSERT_TRUE(m_install.MakeDir("qdm"));
    qdv::test::ErfWriter l_official("MOD ", "V1.0");
    l_official.Add("shared", 2017, "2DA V2.0\n\nLabel\n0 Official\n");
    ASSERT_TRUE(m_install.WriteFile("qdm/official.qdm", l_official.Build()));

    ModuleArchiveBuilder l_builder;
    l_builder.Ifo().WriteFieldBYTE(l_builder.Top(), 1, "Mod_IsQDMFile");
    l_builder.Ifo().WriteFieldCTavString(l_builder.Top(), "official", "Mod_QDMResName");
    l_builder.Ifo().WriteFieldCTavString(l_builder.Top(), "Reread", "Mod_Tag");
    CResGFFStructRef l_areaTop;
    l_builder.AddGFF("room", 2012, "ARE ", &l_areaTop);  // module content: not counted
    CResGFFStructRef l_factionTop;
    l_builder.AddGFF("repute", 2038, "FAC ", &l_factionTop);
    ASSERT_EQ(LoadAll(l_builder), 0);
    // Three resources were written to the archive: module.ifo, the ARE "room" and the FAC. The
    // area is left out when there is an official file, while the fixture test above counts its
    // areas.
    EXPECT_EQ(m_pModule->m_nArchiveResCount, 2) << "module.ifo and repute.fac";
    EXPECT_EQ(m_pModule->m_sQDMResName, "official");
    EXPECT_EQ(m_pModule->m_sTag, "Reread");
    EXPECT_EQ(m_pServer->m_pFactionManager->m_lstFactions.num, 5) << "a Repute without a FactionList: the defaults";
    EXPECT_EQ(m_pResMan->Exists(CResRef("shared"), 2017, nullptr), 1) << "the official file is searched";
    m_pModule.reset();
    EXPECT_EQ(m_pResMan->Exists(CResRef("shared"), 2017, nullptr), 0) << "and removed with the module";
}

TEST_F(ModuleLoadTest, FactionsAreReadFromRepute)
{
    ModuleArchiveBuilder l_builder;
    CResGFFStructRef l_factionTop;
    CResGFF& r_factions = l_builder.AddGFF("repute", 2038, "FAC ", &l_factionTop);
    CResGFFListRef l_list;
    r_factions.AddList(&l_list, &l_factionTop, "FactionList");
    for (const char* l_pName : {"PC", "Guards"}) {
        CResGFFStructRef l_faction;
        // Elements are added in order, and the position becomes the faction's id: "PC" is 0 and
        // "Guards" is 1.
        r_factions.AddListElement(&l_faction, &l_list, 0);
        r_factions.WriteFieldCTavString(&l_faction, CTavString(l_pName), "FactionName");
    }
    ASSERT_EQ(Load(l_builder), 0);
    CQDSFactionManager* l_pManager = m_pServer->m_pFactionManager;
    // The five defaults are a replacement for a missing list and are not added to the file's own,
    // so the count is 2 and not 7.
    EXPECT_EQ(l_pManager->m_lstFactions.num, 2) << "the file's factions, not the defaults";
    EXPECT_EQ(l_pManager->GetFactionIdByName("Guards"), 1);
}

TEST_F(ModuleLoadTest, AnArchiveWithoutModuleInfoAnswersOne)
{
    // Written with the plain archive writer because ModuleArchiveBuilder puts a module.ifo into
    // its archives.
    qdv::test::ErfWriter l_erf("MOD ", "V1.0");
    l_erf.Add("other", 2014, "not a module");
    ASSERT_TRUE(m_install.WriteFile("currentgame/empty.mod", l_erf.Build()));
    m_pModule = std::make_unique<CQDSModule>(CTavString("empty"), 0);
    EXPECT_EQ(m_pModule->LoadModule("empty"), 1);
}

TEST_F(ModuleLoadTest, AHaksRulesTableAppliesAndIsGoneAfterTheModuleIsDeleted)
{
    ASSERT_TRUE(qdv::test::InstallRulesData(m_install));
    // The rules tables must be reachable before CQDRules is constructed, and g_pRules must be set
    // before the module loads so that the load can refresh them.
    ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    m_pRules = std::make_unique<CQDRules>();
    g_pRules = m_pRules.get();
    // The number of rows is kept and not the table pointer, because the tables are read again when
    // the hak comes and when it goes. For the same reason the pointer is fetched anew at each
    // check.
    const int32_t l_nPlainRows = m_pRules->GetTwoDimArrays()->m_pGENDER->m_nNumRows;
    WriteHak("rules", {{"gender", "Label\n0 Male\n1 Female\n2 Both\n"}});

    ModuleArchiveBuilder l_builder;
    l_builder.AddHak("rules");
    ASSERT_EQ(LoadAll(l_builder), 0);
    ASSERT_NE(m_pRules->GetTwoDimArrays()->m_pGENDER, nullptr);
    EXPECT_EQ(m_pRules->GetTwoDimArrays()->m_pGENDER->m_nNumRows, 3);
    // Makes sure that the test means something: if the plain table also had 3 rows, the replaced
    // table could not be told from it.
    EXPECT_NE(l_nPlainRows, 3);

    // Deleting the module must also bring back the plain table, or the next module would run with
    // this hak's rules.
    m_pModule.reset();
    ASSERT_NE(m_pRules->GetTwoDimArrays()->m_pGENDER, nullptr);
    EXPECT_EQ(m_pRules->GetTwoDimArrays()->m_pGENDER->m_nNumRows, l_nPlainRows);
}

TEST_F(ModuleLoadTest, MoreHaksThanAJoiningClientCanBeToldAreRefused)
{
    ModuleArchiveBuilder l_builder;
    // The loop includes the limit, so it adds one name too many: hak0 to hak255 are 256 names
    // where 255 are allowed. None of these files exists, so a line about a hak that could not be
    // loaded would show that the count was checked too late.
    for (int32_t i = 0; i <= CQDSModule::kMaxHakPacks; ++i) {
        l_builder.AddHak("hak" + std::to_string(i));
    }
    EXPECT_EQ(Load(l_builder), QD_MODULE_LOAD_NO_HAK);
    EXPECT_EQ(CountOf(Log(), "256 hak paks; at most 255"), 1);
    EXPECT_EQ(CountOf(Log(), "Couldn't load the Hak Pak"), 0) << "refused before any hak is opened";
}

}  // namespace qdsmodule_load_test

// ---- The server's load driver ----

namespace qdsmodule_load_test {

// Works on files in the folders a server really loads from and leaves the module's creation to the
// server, so m_pModule stays empty in these tests.
class ServerModuleTest : public ModuleLoadTest {
protected:
    // A module file "modules/<name>.mod" with one area; the module's own name is the file's unless
    // one is given.
    void WriteModuleFile(const std::string& a_sName, const char* a_pMinVersion = "1.69",
                         const std::string& a_sModName = "", const std::string& a_sMoveTo = "")
    {
        ModuleArchiveBuilder l_builder;
        CTavLocString l_sName;
        l_sName.AddString(0, CTavString((a_sModName.empty() ? a_sName : a_sModName).c_str()));
        l_builder.Ifo().WriteFieldCTavLocString(l_builder.Top(), l_sName, "Mod_Name");
        l_builder.Ifo().WriteFieldCTavString(l_builder.Top(), a_pMinVersion, "Mod_MinGameVer");
        AddRealArea(l_builder, "start");
        ASSERT_TRUE(m_install.MakeDir("modules"));
        // The builder writes a file ending in .sav, so it is renamed below to the ending the test
        // needs. Two calls with the same name and different targets leave two files side by side.
        ASSERT_TRUE(l_builder.Write("MODULES:" + a_sName));
        // A rename does not create folders. "modules/x" stands in only to yield the parent folder
        // "modules" when no other target is given.
        std::filesystem::create_directories(
            std::filesystem::path(m_install.Path(a_sMoveTo.empty() ? "modules/x" : a_sMoveTo)).parent_path());
        std::filesystem::rename(m_install.Path("modules/" + a_sName + ".sav"),
                                m_install.Path(a_sMoveTo.empty() ? "modules/" + a_sName + ".mod" : a_sMoveTo));
    }
    uint64_t FileSize(const std::string& a_sPath) { return std::filesystem::file_size(m_install.Path(a_sPath)); }
    // Load steps until the request finishes (at most a few more than the stages).
    void RunSteps()
    {
        // The limit keeps a load that never finishes from hanging the test run; the checks after
        // the call then fail instead. With one area three steps are enough.
        for (int i = 0; i < 8 && !m_manager.GetLoadSaveRequest()->m_bFinished; ++i) {
            m_pServer->LoadStep();
        }
    }
};

TEST_F(ServerModuleTest, ModulesAreFoundByPlainNamesOnly)
{
    WriteModuleFile("found");
    EXPECT_TRUE(m_pServer->ModuleExists("found"));
    EXPECT_FALSE(m_pServer->ModuleExists("missing"));
    // The path would lead to the very file that was just found under its plain name, so the
    // refusal comes from the form of the name and not from a missing file.
    EXPECT_FALSE(m_pServer->ModuleExists("../modules/found"));
}

TEST_F(ServerModuleTest, APlainFileInThePlaceOfTheCurrentGameFolderGivesWay)
{
    WriteModuleFile("journey");
    // The fixture made this as a folder, so it has to go before a file can take its name. The load
    // must then put a folder back, because the module file is copied into it.
    std::filesystem::remove_all(m_install.Path("currentgame"));
    ASSERT_TRUE(m_install.WriteFile("currentgame", "left by an old game"));
    ASSERT_TRUE(m_pServer->LoadModule("journey", 0, nullptr));
    RunSteps();
    EXPECT_EQ(m_manager.GetLoadSaveRequest()->m_nFailureReason, 0);
    EXPECT_EQ(m_pServer->m_nServerState, QD_SERVER_STATE_MODULE_LOADED);
}

TEST_F(ServerModuleTest, ALoadCopiesTheFileAndRunsTheStagesOneStepAtATime)
{
    WriteModuleFile("journey");
    // Only places the request. The file is copied and read in the later steps, so true here does
    // not yet mean that the module can be loaded.
    EXPECT_TRUE(m_pServer->LoadModule("journey", 0, nullptr));
    CQDLoadSaveRequest* l_pRequest = m_manager.GetLoadSaveRequest();
    ASSERT_EQ(l_pRequest->m_bPending, 1);
    EXPECT_EQ(l_pRequest->m_nKind, CQDLoadSaveRequest::kLoadModule);
    EXPECT_EQ(l_pRequest->m_nFileType, 2011);
    // The first step does two things: it copies the file and runs the module's first stage. That
    // is why the step count is already 1, for the single area.
    m_pServer->LoadStep();
    EXPECT_TRUE(m_install.Exists("currentgame/journey.mod"));
    EXPECT_EQ(l_pRequest->m_nStepCount, 1);
    RunSteps();
    EXPECT_EQ(l_pRequest->m_nFailureReason, 0);
    EXPECT_EQ(l_pRequest->m_nStepsDone, 1);
    EXPECT_EQ(m_pServer->m_nServerState, QD_SERVER_STATE_MODULE_LOADED);
    EXPECT_EQ(m_pServer->GetCurrentModuleName(), "journey");
    // Unloading at the end of the test removes the module while the fixture's server is still
    // whole.
    m_pServer->UnloadModule();
    EXPECT_EQ(m_pServer->m_nModuleId, QD_OBJECT_INVALID);
}

TEST_F(ServerModuleTest, AFailingStageEndsTheLoadWithItsReason)
{
    WriteModuleFile("future", "2.0");
    // The request is accepted because the version is not looked at yet. The refusal with 6 appears
    // when the first stage reads the module.ifo.
    m_pServer->LoadModule("future", 0, nullptr);
    RunSteps();
    EXPECT_EQ(m_manager.GetLoadSaveRequest()->m_nFailureReason, 6);
    EXPECT_EQ(m_pServer->m_nModuleId, QD_OBJECT_INVALID);
    EXPECT_EQ(m_pServer->m_nServerState, QD_SERVER_STATE_IDLE);
    ASSERT_FALSE(m_message.loads.empty());
    EXPECT_EQ(m_message.loads.back(), "S to -11: ServerStatus.Idle") << "administrators learn the module is gone";
}

TEST_F(ServerModuleTest, AHostileOrUnknownNameStartsNothing)
{
    WriteModuleFile("journey");
    // The first name would reach an existing file by way of its parent folder, the second has no
    // file, and the third does the same as the first with backslashes.
    for (const char* l_pName : {"../modules/journey", "nothere", "a\\..\\..\\journey"}) {
        EXPECT_FALSE(m_pServer->LoadModule(l_pName, 0, nullptr)) << l_pName;
        EXPECT_EQ(m_manager.GetLoadSaveRequest()->m_bPending, 0) << l_pName;
    }
}

TEST_F(ServerModuleTest, TheOfficialFileWinsIsCopiedAndLoadsStepByStepToModuleLoaded)
{
    WriteModuleFile("journey", "1.69", "plain");
    // Both files share one file name but carry different module names, "plain" and "official". The
    // current module name checked further down therefore shows which one was loaded.
    WriteModuleFile("journey", "1.69", "official", "qdm/journey.qdm");
    m_pServer->m_lstModuleInfoWaiters.Add(9);
    // A leftover from an earlier game must be gone right after LoadModule, before any step has
    // run, so that it cannot mix with the new module's files.
    ASSERT_TRUE(m_install.WriteFile("currentgame/area001.are", "left from an earlier game"));
    m_pServer->LoadModule("journey", 0, nullptr);
    EXPECT_FALSE(m_install.Exists("currentgame/area001.are"));
    CQDLoadSaveRequest* l_pRequest = m_manager.GetLoadSaveRequest();
    ASSERT_EQ(l_pRequest->m_bPending, 1);
    EXPECT_EQ(l_pRequest->m_nFileType, 2062);
    EXPECT_EQ(l_pRequest->m_nKind, CQDLoadSaveRequest::kLoadModule);
    EXPECT_EQ(m_pServer->m_nSaveSpaceNeeded, FileSize("qdm/journey.qdm") * 2);
    EXPECT_EQ(m_message.loads, std::vector<std::string>{"44.1 1"});

    m_pServer->LoadStep();
    EXPECT_TRUE(m_install.Exists("currentgame/journey.qdm"));
    EXPECT_FALSE(m_install.Exists("currentgame/journey.mod"));
    // The first stage is done but the areas are not, so the server must not call the module loaded
    // yet, and nothing beyond the start message has been sent.
    EXPECT_EQ(m_pServer->m_nServerState, QD_SERVER_STATE_IDLE) << "one stage a frame";
    EXPECT_EQ(m_message.loads.size(), 1u);

    RunSteps();
    EXPECT_EQ(m_pServer->m_nServerState, QD_SERVER_STATE_MODULE_LOADED);
    EXPECT_FALSE(m_pServer->m_bModuleStartInProgress);
    EXPECT_EQ(m_pServer->GetCurrentModuleName(), "official");
    CQDSModule* l_pModule = m_pServer->GetGameObject(m_pServer->m_nModuleId)->AsServerModule();
    ASSERT_NE(l_pModule, nullptr);
    EXPECT_EQ(l_pModule->m_bIsQDMFile, 1);
    EXPECT_EQ(l_pModule->m_sQDMResName, "journey");
    // The order matters to receivers: the load bar ends with reason 0 before the new status goes
    // out, and administrators are told the module's own name, not the file's.
    EXPECT_EQ(m_message.loads, (std::vector<std::string>{"44.1 1", "44.3 1 0", "status",
                                                         "S to -11: ServerStatus.ModuleLoaded official"}));
    EXPECT_EQ(m_pServer->m_lstModuleInfoWaiters.num, 0) << "the wait list is served and emptied";
    m_pServer->UnloadModule();
}

TEST_F(ServerModuleTest, ASavedGameIsFoundByItsFolderAndCopiedUnderTheModuleNameAlone)
{
    WriteModuleFile("journey", "1.69", "", "saves/000012 - Keep/journey.sav");
    // The part before the backslash names the folder under saves, the part after it the module.
    // The request keeps "journey" alone, which becomes the file name in the current-game folder.
    m_pServer->LoadModule("000012 - Keep\\journey", 1, nullptr);
    CQDLoadSaveRequest* l_pRequest = m_manager.GetLoadSaveRequest();
    ASSERT_EQ(l_pRequest->m_bPending, 1);
    EXPECT_EQ(l_pRequest->m_nFileType, 2057);
    EXPECT_EQ(l_pRequest->m_nKind, CQDLoadSaveRequest::kLoadSavedGame);
    EXPECT_EQ(l_pRequest->m_sName, "journey");
    // A saved game counts one and a half times its size, a module file twice. The start message
    // differs as well: kind 3 in place of 1.
    EXPECT_EQ(m_pServer->m_nSaveSpaceNeeded, FileSize("saves/000012 - Keep/journey.sav") * 3 / 2);
    EXPECT_EQ(m_message.loads, std::vector<std::string>{"44.1 3"});
    m_pServer->LoadStep();
    EXPECT_TRUE(m_install.Exists("currentgame/journey.sav"));
    m_pServer->UnloadModule();
}

TEST_F(ServerModuleTest, ARefusedLoadTellsThePlayerAndLogsWhyAndLeavesTheRunningModuleAlone)
{
    CQDSPlayer l_player(7);
    // With a player given, the refusal goes to that player. The first number tells the reason: 1
    // when the module was not found and 2 when it cannot be read.
    EXPECT_FALSE(m_pServer->LoadModule("nothere", 0, &l_player));
    EXPECT_EQ(m_message.loads, std::vector<std::string>{"45.1 to 7: 1 3"});
    EXPECT_EQ(m_manager.GetLoadSaveRequest()->m_bPending, 0);
    EXPECT_EQ(m_pServer->m_nServerState, QD_SERVER_STATE_IDLE);
    EXPECT_FALSE(m_pServer->m_bModuleStartInProgress);

    WriteModuleFile("journey");
    m_pServer->LoadModule("journey", 0, nullptr);
    RunSteps();
    // Makes the loaded module the running one, so the cases below can show that a refused load
    // does not stop it or take its files away.
    ASSERT_TRUE(m_pServer->RunLoadedModule());
    const uint32_t l_oidModule = m_pServer->m_nModuleId;
    ASSERT_NE(l_oidModule, QD_OBJECT_INVALID);
    // A saved-game folder that is there but unreadable, and a saved game that is not there at all.
    ASSERT_TRUE(m_install.WriteFile("saves/000003 - Locked/journey.sav", "x"));
    std::filesystem::permissions(m_install.Path("saves/000003 - Locked/journey.sav"),
                                 std::filesystem::perms::none);
    // Tries to open the file to learn whether removing the permissions had any effect. A user with
    // full rights can still read it, and that case is then skipped.
    const bool l_bPermissionsHold = !std::ifstream(m_install.Path("saves/000003 - Locked/journey.sav"));
    struct Case {
        const char* name;
        int saved;
        const char* refusal;
        const char* logged;
    };
    // The folder "000004 - Gone" is never created, so that name counts as not found, while the
    // locked file exists and gets its own reason and log line.
    const Case l_cases[] = {
        {"nothere", 0, "45.1 to 7: 1 3", "] Module not found: nothere\n"},
        {"../modules/journey", 0, "45.1 to 7: 1 3", "] Module not found: ../modules/journey\n"},
        {"000004 - Gone\\journey", 1, "45.1 to 7: 1 3", "] Module not found: 000004 - Gone\\journey\n"},
        {"000003 - Locked\\journey", 1, "45.1 to 7: 2 3", "] Module cannot be read: 000003 - Locked\\journey\n"},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        if (std::string(l_case.refusal) == "45.1 to 7: 2 3" && !l_bPermissionsHold) {
            continue;  // run as a user whom file permissions do not stop
        }
        m_message.loads.clear();
        m_base.m_pDebug->FlushLogFile();
        // Only text after this point belongs to the current case. "nothere" was already refused
        // once at the start, so a search through the whole log would find that older line.
        const size_t l_nLogStart = m_install.ReadFile("logs/testLog1.txt").size();
        EXPECT_FALSE(m_pServer->LoadModule(l_case.name, l_case.saved, &l_player));
        EXPECT_EQ(m_message.loads, std::vector<std::string>{l_case.refusal});
        // The same module id shows that the running module was neither unloaded nor loaded again.
        EXPECT_EQ(m_pServer->m_nModuleId, l_oidModule);
        EXPECT_EQ(m_pServer->m_nServerState, QD_SERVER_STATE_MODULE_RUNNING);
        EXPECT_EQ(m_pServer->GetCurrentModuleName(), "journey");
        EXPECT_EQ(m_pServer->m_sLastModuleName, "journey") << "an empty server reloads what really ran";
        EXPECT_TRUE(m_install.Exists("currentgame/journey.mod"));
        m_base.m_pDebug->FlushLogFile();
        EXPECT_NE(m_install.ReadFile("logs/testLog1.txt").substr(l_nLogStart).find(l_case.logged),
                  std::string::npos);
    }
    m_pServer->UnloadModule();
}

TEST_F(ServerModuleTest, WhileTheNextModuleLoadsTheServerIsIdleAndAdministratorsAreToldSo)
{
    WriteModuleFile("journey");
    m_pServer->LoadModule("journey", 0, nullptr);
    RunSteps();
    ASSERT_TRUE(m_pServer->RunLoadedModule());
    m_message.loads.clear();
    // Asking for the next module unloads the running one at once, before any step. That is why the
    // idle message comes ahead of the load bar's start.
    ASSERT_TRUE(m_pServer->LoadModule("journey", 0, nullptr));
    EXPECT_EQ(m_pServer->m_nServerState, QD_SERVER_STATE_IDLE) << "no running module without a module";
    EXPECT_EQ(m_message.loads, (std::vector<std::string>{"S to -11: ServerStatus.Idle", "44.1 1"}));
    RunSteps();
    EXPECT_EQ(m_pServer->m_nServerState, QD_SERVER_STATE_MODULE_LOADED);
    m_pServer->UnloadModule();
}

TEST_F(ServerModuleTest, AFailedCopyEndsTheLoadWithReasonFiveToEveryPlayer)
{
    WriteModuleFile("journey");
    m_pServer->LoadModule("journey", 0, nullptr);
    // The file is taken away between the request, which checks that it exists, and the first step,
    // which copies it. That makes the copy itself fail.
    std::filesystem::remove(m_install.Path("modules/journey.mod"));
    RunSteps();
    EXPECT_EQ(m_manager.GetLoadSaveRequest()->m_nFailureReason, 5);
    EXPECT_EQ(m_pServer->m_nServerState, QD_SERVER_STATE_IDLE);
    EXPECT_FALSE(m_pServer->m_bModuleStartInProgress);
    // The load bar is closed with the reason, 5, before the idle status goes out. Without this end
    // message players would keep waiting at the bar.
    EXPECT_EQ(m_message.loads, (std::vector<std::string>{"44.1 1", "44.3 1 5", "S to -11: ServerStatus.Idle"}));
}

TEST_F(ServerModuleTest, TheSpaceASaveNeedsFollowsTheSourceAndIsSixtyFourBit)
{
    struct Case {
        uint16_t type;
        uint64_t expected;
    };
    // A sparse file past 4 GiB once doubled: the space needed must not wrap.
    ASSERT_TRUE(m_install.MakeDir("modules"));
    ASSERT_TRUE(m_install.WriteFile("modules/big.mod", "x"));
    // The size is 3221225472 bytes. Doubled it is 6442450944, which in 32 bits would wrap to
    // 2147483648 and look like less than the file itself.
    std::filesystem::resize_file(m_install.Path("modules/big.mod"), uint64_t{3} << 30);
    const uint64_t l_nSize = FileSize("modules/big.mod");
    // For the saved-game type the size is multiplied by 3 before it is halved, and the product
    // 9663676416 also needs 64 bits.
    for (const Case& l_case : {Case{2011, l_nSize * 2}, Case{2062, l_nSize * 2}, Case{2057, l_nSize * 3 / 2}}) {
        m_pServer->SetRequiredSaveSpace(m_install.Path("modules/big.mod").c_str(), l_case.type);
        EXPECT_EQ(m_pServer->m_nSaveSpaceNeeded, l_case.expected) << l_case.type;
    }
    // When the source cannot be measured, a fixed amount is used in place of 0, so a check for
    // free space still asks for something.
    m_pServer->SetRequiredSaveSpace(m_install.Path("modules/none.mod").c_str(), 2011);
    EXPECT_EQ(m_pServer->m_nSaveSpaceNeeded, 50000000u);
}

// ---- The players carried into the next module ----

TEST_F(ServerModuleTest, ALoadedModuleRunsOnceAndItsUnloadLeavesThePlayersWithoutCreatures)
{
    EXPECT_FALSE(m_pServer->RunLoadedModule()) << "nothing loaded";
    WriteModuleFile("journey");
    m_pServer->LoadModule("journey", 0, nullptr);
    RunSteps();
    ASSERT_EQ(m_pServer->m_nServerState, QD_SERVER_STATE_MODULE_LOADED);
    // The creature belongs to the object array and the player to the server's list, so the test
    // deletes neither. Unloading removes the creature but keeps the player, which is why l_pPlayer
    // can still be read afterwards.
    auto* l_pCreature = new CQDSCreature(0x60, 1);
    auto* l_pPlayer = new CQDSPlayer(4);
    l_pPlayer->SetGameObject(l_pCreature);
    l_pPlayer->m_nCreatureId = l_pCreature->m_idSelf;
    // The login state and cutscene mode are set to values that differ from those expected after
    // the unload, so the checks show a real reset.
    l_pPlayer->m_nLoginState = CQDSPlayer::LOGIN_IN_GAME;
    l_pPlayer->m_bCutsceneMode = 1;
    m_pServer->AddPlayerToList(l_pPlayer);
    // Stands for players brought over from an earlier module. The start reports it as the 1 in
    // "3.12 1" and then clears it, so the next start does not report it again.
    m_pServer->m_bPlayerListCarried = true;
    m_message.loads.clear();

    EXPECT_TRUE(m_pServer->RunLoadedModule());
    EXPECT_EQ(m_pServer->m_nServerState, QD_SERVER_STATE_MODULE_RUNNING);
    EXPECT_EQ(m_message.loads,
              (std::vector<std::string>{"status", "S to -11: ServerStatus.ModuleRunning journey", "3.12 1"}));
    EXPECT_FALSE(m_pServer->m_bPlayerListCarried);
    m_message.loads.clear();
    // The module is already running, so a second call has to leave state and players alone.
    EXPECT_FALSE(m_pServer->RunLoadedModule()) << "a second start answers false";
    EXPECT_TRUE(m_message.loads.empty()) << "and sends nothing";

    ASSERT_TRUE(m_install.Exists("currentgame/journey.mod"));
    m_pServer->UnloadModule();
    EXPECT_EQ(m_pServer->m_nModuleId, QD_OBJECT_INVALID);
    // The player hears that the module is gone and that it controls nothing any more; its object
    // update has nothing left to send.
    EXPECT_EQ(m_message.loads, (std::vector<std::string>{"3.8 to 4", "5.2 to 4"}));
    EXPECT_EQ(l_pPlayer->GetGameObjectId(), QD_OBJECT_INVALID);
    EXPECT_EQ(l_pPlayer->m_nCreatureId, QD_OBJECT_INVALID);
    EXPECT_EQ(m_pServer->GetGameObject(0x60), nullptr) << "the creature is deleted";
    EXPECT_EQ(l_pPlayer->m_nLoginState, CQDSPlayer::LOGIN_CONNECTED);
    EXPECT_EQ(l_pPlayer->m_bCutsceneMode, 0);
    EXPECT_FALSE(m_install.Exists("currentgame/journey.mod")) << "the current-game folder goes";
}

TEST_F(ServerModuleTest, TheCarriedPlayersAreWrittenToPifoInListOrderAndReadBack)
{
    ASSERT_TRUE(m_install.MakeDir("temp"));
    EXPECT_FALSE(m_pServer->SavePlayerList());
    EXPECT_FALSE(m_install.Exists("temp/pifo.ifo")) << "nothing is written without players";

    auto* l_pAda = new CQDSCreature(0x60, 1);  // registered: the object array deletes them
    l_pAda->m_sTag = "Ada";
    auto* l_pBram = new CQDSCreature(0x61, 1);
    l_pBram->m_sTag = "Bram";
    // A player without a creature has nothing to carry. The index 5 set below is a stale value
    // that saving must replace with -1.
    auto* l_pNoBody = new CQDSPlayer(3);
    auto* l_pFirst = new CQDSPlayer(1);
    auto* l_pSecond = new CQDSPlayer(2);
    l_pFirst->SetGameObject(l_pAda);
    l_pSecond->SetGameObject(l_pBram);
    l_pNoBody->m_nTempPlayerListIndex = 5;
    // The list's head comes first: added last.
    m_pServer->AddPlayerToList(l_pSecond);
    m_pServer->AddPlayerToList(l_pNoBody);
    m_pServer->AddPlayerToList(l_pFirst);

    EXPECT_TRUE(m_pServer->SavePlayerList());
    // The list runs first, no body, second. Positions are counted over written entries only, so
    // they are 0 and 1 with no gap for the player in between, and they match the places in the
    // file.
    EXPECT_EQ(l_pFirst->m_nTempPlayerListIndex, 0);
    EXPECT_EQ(l_pSecond->m_nTempPlayerListIndex, 1);
    EXPECT_EQ(l_pNoBody->m_nTempPlayerListIndex, -1);
    EXPECT_EQ(l_pAda->m_bCarriedToNextModule, 1);
    EXPECT_EQ(l_pBram->m_bCarriedToNextModule, 1);

    const std::string l_sFile = m_install.ReadFile("temp/pifo.ifo");
    ASSERT_FALSE(l_sFile.empty());
    EXPECT_EQ(l_sFile.substr(0, 4), "IFO ");
    CResGFF l_gff;
    ASSERT_TRUE(l_gff.LoadFromMemory(l_sFile.data(), static_cast<uint32_t>(l_sFile.size())));
    CResGFFStructRef l_top;
    l_gff.GetTopLevelStruct(&l_top);
    CResGFFListRef l_list;
    ASSERT_TRUE(l_gff.GetList(&l_list, &l_top, "Mod_PlayerList"));
    ASSERT_EQ(l_gff.GetListCount(&l_list), 2u);
    const char* l_pTags[] = {"Ada", "Bram"};
    for (uint32_t i = 0; i < 2; ++i) {
        CResGFFStructRef l_entry;
        ASSERT_TRUE(l_gff.GetListElement(&l_entry, &l_list, i));
        // This structure id marks the entries of the player list, and a reader of the file can
        // check it.
        EXPECT_EQ(l_gff.GetStructId(&l_entry), 0xBEADu);
        // The ids 0x70 and 0x71 are free, while 0x60 and 0x61 still belong to the living
        // originals.
        CQDSCreature l_back(0x70 + i, 1);
        EXPECT_EQ(l_back.LoadCreature(&l_gff, &l_entry, 0, 1, 0, 0), 1);
        // Comparing tags shows that each list place holds the right player's creature, not merely
        // that two creatures were written.
        EXPECT_EQ(l_back.m_sTag, l_pTags[i]) << i;
    }
    // The server deletes its players; the creatures are the object array's.
    l_pFirst->SetGameObject(nullptr);
    l_pSecond->SetGameObject(nullptr);
}

}  // namespace qdsmodule_load_test

namespace qdsmodule_load_test {

// Leaving a module records its campaign chapter: the word is written only for an official module
// file whose name matches (letters in any case), only into its own campaign's key, and never over
// a later chapter.
TEST_F(ModuleLoadTest, LeavingAChapterRecordsItsWordOnlyForwardAndOnlyForOfficialFiles)
{
    struct Case {
        const char* name;
        const char* module;
        int32_t official;
        const char* storedBefore;  // [Game Options] lines before
        const char* expected;      // the keys afterwards, "CODEWORD|XP1|XP2"
    };
    // The first row goes forward from chapter 1's word to chapter 2's. In the third a later word
    // is stored, so chapter 1 changes nothing. An unknown word counts as no progress and is
    // replaced. The expansion row fills the XP1 key and leaves the main key as it was. The last
    // two rows write nothing, because the official flag is off or the name is no known chapter.
    const Case kCases[] = {
        {"case differs", "cHAPTER2", 1, "CODEWORD=tulipcrane\n", "walrusglide7||"},
        {"nothing stored", "Chapter2", 1, "", "walrusglide7||"},
        {"earlier chapter", "Chapter1", 1, "CODEWORD=coppermint\n", "coppermint||"},
        {"unknown stored word", "Chapter1", 1, "CODEWORD=swordfish\n", "tulipcrane||"},
        {"expansion", "XP1-Interlude", 1, "CODEWORD=plumdusk\n", "plumdusk|meadowbrambly|"},
        {"module file", "Chapter2", 0, "", "||"},
        {"not a chapter", "Chapter9", 1, "", "||"},
    };
    for (const Case& l_case : kCases) {
        SCOPED_TRACE(l_case.name);
        // The file is written anew for each case, so words recorded by the case before cannot
        // affect this one.
        ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", std::string("[Game Options]\n") + l_case.storedBefore));
        CQDSModule l_module(CTavString("fixture"), 0);
        l_module.m_bIsQDMFile = l_case.official;
        l_module.m_sQDMResName = CTavString(l_case.module);
        CServerTavAppInternal::WriteChapterProgress(&l_module);
        std::string l_sKeys;
        for (const char* l_pKey : {"CODEWORD", "CODEWORD XP1", "CODEWORD XP2"}) {
            // Declared inside the loop so that a key that is not there cannot show the value of
            // the key before it.
            CTavString l_sValue;
            m_base.m_pIni->ReadIniEntry(l_sValue, CTavString(".\\qdvplayer.ini"), CTavString("Game Options"),
                                        CTavString(l_pKey));
            // The bar goes in front of all keys but the first, so three empty values give "||". A
            // word written under the wrong key then shows up in the wrong place.
            l_sKeys += std::string(l_pKey == std::string("CODEWORD") ? "" : "|") + l_sValue.CStr();
        }
        EXPECT_EQ(l_sKeys, l_case.expected);
    }
}

}  // namespace qdsmodule_load_test
