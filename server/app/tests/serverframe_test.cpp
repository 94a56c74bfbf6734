// The server frame: heartbeat, requests, auto save, the load branch and the shut-down countdown.
#include <algorithm>

#include "gamerules/qdplayoptions.h"
#include "gamerules/qdworldtimer.h"
#include "net/networklayer.h"
#include "net/qdonlineservices.h"
#include "playerworld.h"
#include "serverfixture.h"

namespace qdv::test {
namespace {

size_t CountDots(const std::string& a_sLog)
{
    return static_cast<size_t>(std::count(a_sLog.begin(), a_sLog.end(), '.'));
}

class ServerFrameTest : public ServerTest {
protected:
    // Runs one frame after moving the clock.
    void Frame(uint64_t a_nSeconds = 0)
    {
        m_clock.AdvanceSeconds(a_nSeconds);
        m_pManager->RunServerFrame();
    }

    // The log after the start-up lines, so that the dots in the time stamps do not count.
    std::string LogSinceStart() { return Log().substr(m_nLogStart); }
    void MarkLog() { m_nLogStart = Log().size(); }

    // The server's module, named "Keep".
    void MakeModule()
    {
        auto* l_pModule = new CQDSModule(CTavString("Keep"), 0);
        l_pModule->m_sName.AddString(0, CTavString("Keep"));
        Internal().m_nModuleId = l_pModule->m_idSelf;
    }
    // Whether an automatic save was started (and the request made free again for the next one).
    bool AutoSaveStarted()
    {
        CQDLoadSaveRequest* l_pRequest = m_pManager->GetLoadSaveRequest();
        const bool l_bStarted = l_pRequest->m_bPending == 1 && l_pRequest->m_nKind == CQDLoadSaveRequest::kSaveGame;
        if (l_bStarted) {
            EXPECT_EQ(l_pRequest->m_sName, "SAVES:000001 - Auto Save");
            const std::string l_sFile = l_pRequest->m_sFilePath.CStr();
            EXPECT_EQ(l_sFile.substr(l_sFile.size() - 4), "Keep") << "the module saved";
        }
        *l_pRequest = CQDLoadSaveRequest();
        return l_bStarted;
    }

    size_t m_nLogStart = 0;
};

TEST_F(ServerFrameTest, HeartbeatWritesOneDotPerTenSecondsWhateverTheFrameLength)
{
    WritePlayerIni("[Game Options]\nHeartbeat Logging=1\n");
    CreateServer(false);
    EXPECT_NE(Log().find("]Server Starting Up: Each '.' represents 10 seconds\n"), std::string::npos);
    MarkLog();
    Frame();    // starts the countdown
    Frame(25);  // one long frame: one dot, the countdown starts again
    EXPECT_EQ(CountDots(LogSinceStart()), 1u);
    Frame(9);
    EXPECT_EQ(CountDots(LogSinceStart()), 1u);
    Frame(1);
    EXPECT_EQ(CountDots(LogSinceStart()), 2u);
    for (int i = 0; i < 10; ++i) {
        Frame(2);
    }
    EXPECT_EQ(CountDots(LogSinceStart()), 4u);
}

TEST_F(ServerFrameTest, MissingHeartbeatKeyIsWrittenAsZeroAndNoDotsAppear)
{
    CreateServer(false);
    EXPECT_EQ(IniValue("Game Options", "Heartbeat Logging"), "0");
    EXPECT_NE(Log().find("]Server Starting Up: 10 Second Heartbeat logging has been disabled\n"), std::string::npos);
    MarkLog();
    for (int i = 0; i < 5; ++i) {
        Frame(30);
    }
    EXPECT_EQ(CountDots(LogSinceStart()), 0u);
}

TEST_F(ServerFrameTest, PeriodicAutoSaveCountsGameTimeOnly)
{
    WritePlayerIni("[Server Options]\nAuto Save Interval=40\n");
    CreateServer(true);
    MakeModule();
    Internal().m_nServerState = QD_SERVER_STATE_MODULE_RUNNING;
    ASSERT_TRUE(Internal().m_pServerOptions->m_bAtIntervals);
    Frame();  // arms the countdown
    EXPECT_EQ(Internal().m_nAutoSaveRemaining, 2400000000u);
    for (int i = 0; i < 39; ++i) {
        Frame(60);
    }
    EXPECT_FALSE(AutoSaveStarted());

    // A pause stops the game clock: however long it lasts, the countdown stands, also in the first
    // frame after it. (The second kind: the module ends a first-kind pause that no pausing effect
    // holds.)
    Internal().m_nPauseFlags = QD_PAUSE_SECOND;
    for (int i = 0; i < 10; ++i) {
        Frame(600);
    }
    Internal().m_nPauseFlags = 0;
    Frame(1);
    EXPECT_FALSE(AutoSaveStarted());
    EXPECT_EQ(Internal().m_nAutoSaveRemaining, 60000000u);

    Frame(59);
    EXPECT_FALSE(AutoSaveStarted());
    Frame(2);
    EXPECT_TRUE(AutoSaveStarted());
    EXPECT_EQ(Internal().m_nAutoSaveRemaining, 2400000000u);
}

TEST_F(ServerFrameTest, SinglePlayerAutoSaveRequests)
{
    struct Case {
        const char* name;
        bool multiplayer;
        bool disabled;
        bool saves;
        bool stillRequested;
    };
    for (const Case& l_case : {Case{"single player saves", false, false, true, false},
                               Case{"multiplayer drops it", true, false, false, false},
                               Case{"disabled keeps it", false, true, false, true}}) {
        SCOPED_TRACE(l_case.name);
        CreateServer(l_case.multiplayer);
        MakeModule();
        Internal().m_nServerState = QD_SERVER_STATE_MODULE_RUNNING;
        Internal().m_bAutoSaveDisabled = l_case.disabled;
        m_pManager->GetServerApp()->SetSinglePlayerAutoSaveRequested(true);
        Frame(1);
        EXPECT_EQ(AutoSaveStarted(), l_case.saves);
        EXPECT_EQ(Internal().m_bSinglePlayerAutoSaveRequested, l_case.stillRequested);
        m_pManager->DestroyServerApp();
    }
}

// A networked game of the player world: a module of an official campaign's chapter.
class ServerFrameWorldTest : public PlayerWorldTest {
protected:
    ServerFrameWorldTest() { m_bMultiplayer = true; }
    void SetUp() override
    {
        PlayerWorldTest::SetUp();
        m_pModule->m_bIsQDMFile = 1;
        m_pModule->m_sQDMResName = "Chapter1";
    }
    void TearDown() override
    {
        *m_pManager->GetLoadSaveRequest() = CQDLoadSaveRequest();
        PlayerWorldTest::TearDown();
    }
    void Frame(uint64_t a_nSeconds = 0)
    {
        m_clock.AdvanceSeconds(a_nSeconds);
        m_pManager->RunServerFrame();
    }
    // A player of the game whose creature stands in an area, its character from the vault.
    CQDSPlayer* Playing(int32_t a_nId, const char* a_pName, const char* a_pLastName)
    {
        Admit(a_nId, a_pName, true, false, false);
        m_pServer->AddPlayer(a_nId, 1, 0);
        CQDSPlayer* l_pPlayer = PlayerOf(a_nId);
        l_pPlayer->SetGameObject(MakeCreature(m_pArea, 5.0f, 5.0f, a_pLastName));
        l_pPlayer->m_nCharacterSource = CQDSPlayer::SOURCE_VAULT;
        return l_pPlayer;
    }
    size_t ModuleLoads() const
    {
        const std::string l_sLog = const_cast<ServerFrameWorldTest*>(this)->Log();
        size_t l_nCount = 0;
        for (size_t l_nAt = l_sLog.find("Loading Module: Keep\n"); l_nAt != std::string::npos;
             l_nAt = l_sLog.find("Loading Module: Keep\n", l_nAt + 1)) {
            ++l_nCount;
        }
        return l_nCount;
    }

    CQDSArea* m_pArea = nullptr;
};

TEST_F(ServerFrameWorldTest, NewModuleRequests)
{
    CServerTavApp& r_app = *m_pManager->GetServerApp();
    m_pArea = MakeArea();
    Playing(1, "Ann", "Ash");
    ASSERT_TRUE(m_install.WriteFile("modules/Keep.mod", "MOD V1.0"));
    // A name that names no module is logged and nothing else happens.
    r_app.SetNewModuleName("Nowhere");
    r_app.SetNewModuleRequested(true);
    Frame(1);
    EXPECT_NE(Log().find("Failed to start new module: Nowhere\n"), std::string::npos);
    EXPECT_FALSE(Internal().m_bNewModuleRequested);
    EXPECT_FALSE(Internal().m_bModuleStartInProgress);
    EXPECT_EQ(ModuleLoads(), 0u);
    EXPECT_EQ(IniValue("Game Options", "CODEWORD"), "<missing>");

    // A known module: the chapter reached, the carried players, the change message, the load.
    Sent().sent.clear();
    r_app.SetNewModuleName("Keep");
    r_app.SetNewModuleRequested(true);
    Frame(1);
    EXPECT_EQ(IniValue("Game Options", "CODEWORD"), "tulipcrane");
    EXPECT_TRUE(m_install.Exists("temp/pifo.ifo"));
    EXPECT_EQ(Sent().Of(QD_MAJOR_MODULE, 11).size(), 1u);
    EXPECT_EQ(ModuleLoads(), 1u);
    CQDLoadSaveRequest* l_pRequest = m_pManager->GetLoadSaveRequest();
    EXPECT_EQ(l_pRequest->m_nKind, CQDLoadSaveRequest::kLoadModule);
    EXPECT_EQ(l_pRequest->m_sName, "Keep");
    EXPECT_TRUE(Internal().m_bModuleStartInProgress);
    EXPECT_TRUE(Internal().m_bPlayerListCarried);
    // The load itself is the module's; the frames below take the request as done.
    *l_pRequest = CQDLoadSaveRequest();

    // A second request while the switch runs is dropped.
    r_app.SetNewModuleRequested(true);
    Frame(1);
    EXPECT_EQ(ModuleLoads(), 1u);
    EXPECT_FALSE(Internal().m_bNewModuleRequested);

    // No player carried (the load took the characters out of the world): nothing loads, the
    // start stays marked.
    Internal().m_bModuleStartInProgress = false;
    r_app.SetNewModuleRequested(true);
    Frame(1);
    EXPECT_EQ(ModuleLoads(), 1u);
    EXPECT_FALSE(Internal().m_bPlayerListCarried);
    EXPECT_TRUE(Internal().m_bModuleStartInProgress);
}

TEST_F(ServerFrameWorldTest, EndGameExportAndPromptReachThePlayers)
{
    CServerTavApp& r_app = *m_pManager->GetServerApp();
    m_pArea = MakeArea();
    m_pServer->CreateLostAndFoundFolder();  // the server vault
    Playing(4, "Bob", "Bo");
    Playing(7, "Ann", "Ash");  // the newest is at the head
    Internal().AddAdminToList(new CQDSServerAdmin(9));
    Sent().sent.clear();
    r_app.SetEndGameMovie("finale");
    r_app.SetEndGameRequested(true);
    Internal().m_bCharacterPromptRequested = true;
    r_app.SetCharacterExportTarget(4);
    r_app.SetCharacterExportRequested(true);
    Frame(1);
    std::vector<std::string> l_endGame;
    for (const SentMessage& r_message : Sent().Of(QD_MAJOR_MODULE, 14)) {
        l_endGame.push_back(std::to_string(r_message.player) + " " + BodyReader(r_message)->ReadString().CStr());
    }
    EXPECT_EQ(l_endGame, (std::vector<std::string>{"7 finale", "4 finale"}));
    EXPECT_EQ(IniValue("Game Options", "CODEWORD"), "tulipcrane");
    EXPECT_TRUE(m_install.Exists("servervault/Bob/sirbo.bic"));
    EXPECT_FALSE(m_install.Exists("servervault/Ann/sirash.bic"));
    const std::vector<SentMessage> l_prompts = Sent().Of(QD_MAJOR_LOGIN, 16);
    ASSERT_EQ(l_prompts.size(), 1u);
    EXPECT_EQ(l_prompts[0].player, 7);
    EXPECT_EQ(Internal().m_nCharacterExportTarget, QD_PLAYER_ID_ALL);

    // An administrator has no character to export; every player has.
    Sent().sent.clear();
    r_app.SetCharacterExportTarget(9);
    r_app.SetCharacterExportRequested(true);
    Frame(1);
    EXPECT_FALSE(m_install.Exists("servervault/Ann/sirash.bic"));
    r_app.SetCharacterExportRequested(true);
    Frame(1);
    EXPECT_TRUE(m_install.Exists("servervault/Ann/sirash.bic"));
    EXPECT_TRUE(Sent().Of(QD_MAJOR_MODULE, 14).empty());
}

TEST_F(ServerFrameWorldTest, AIAndPlayersRunOnlyWhileTheModuleRunsAndNotDuringALoad)
{
    auto* l_pPlayer = new CQDSPlayer(2);
    l_pPlayer->m_nLoginState = CQDSPlayer::LOGIN_IN_GAME;
    m_pServer->AddPlayerToList(l_pPlayer);
    CServerAIMaster& r_master = *m_pServer->m_pAIMaster;
    // Each AI update starts by clearing the mark a path search of the last one left.
    const auto l_aiRan = [&] {
        const bool l_bRan = r_master.m_bTileRouteSearchRan == 0;
        r_master.m_bTileRouteSearchRan = 1;
        return l_bRan;
    };
    l_aiRan();
    Frame(1);
    EXPECT_FALSE(l_aiRan());
    EXPECT_EQ(l_pPlayer->m_nLastUpdateTime, 0u);
    m_pServer->m_nServerState = QD_SERVER_STATE_MODULE_RUNNING;
    Frame(1);
    EXPECT_TRUE(l_aiRan());
    EXPECT_EQ(l_pPlayer->m_nLastUpdateTime, m_clock.m_nMicroseconds);

    // A pending load: one load step a frame, no game, the master-server cycle still runs (it
    // takes the account results the master server sent).
    CQDOnlineServices& r_services = *m_pServer->m_pOnlineServices;
    r_services.SetEnabled(1);
    r_services.SendNameAuth("Ann", "nonce", "proof", 0, 0);
    const std::string l_sResult("VMPR\x03\0Ann\0\0", 11);
    r_services.HandleDatagram(reinterpret_cast<const uint8_t*>(l_sResult.data()),
                              static_cast<uint32_t>(l_sResult.size()));
    ASSERT_NE(r_services.GetFlags() & kMasterFlagLogin, 0u);
    const uint64_t l_nUpdated = l_pPlayer->m_nLastUpdateTime;
    CQDLoadSaveRequest* l_pRequest = m_pManager->GetLoadSaveRequest();
    l_pRequest->m_bPending = 1;
    l_pRequest->m_nKind = CQDLoadSaveRequest::kLoadModule;
    Frame(1);
    EXPECT_FALSE(l_aiRan());
    EXPECT_EQ(l_pPlayer->m_nLastUpdateTime, l_nUpdated);
    EXPECT_EQ(r_services.GetFlags() & kMasterFlagLogin, 0u);
    // The step found the module made and all its areas read: the load is complete.
    EXPECT_EQ(l_pRequest->m_bFinished, 1);
    EXPECT_EQ(m_pServer->m_nServerState, QD_SERVER_STATE_MODULE_LOADED);

    // A save runs its step; a failed one runs nothing more.
    *l_pRequest = CQDLoadSaveRequest();
    l_pRequest->m_bPending = 1;
    l_pRequest->m_nKind = CQDLoadSaveRequest::kSaveGame;
    l_pRequest->m_sName = "SAVES:000002 - Night";
    Frame(1);
    EXPECT_NE(Log().find("Save failed: SAVES:000002 - Night\n"), std::string::npos);
    *l_pRequest = CQDLoadSaveRequest();
    l_pRequest->m_bPending = 1;
    l_pRequest->m_nKind = CQDLoadSaveRequest::kSaveGame;
    l_pRequest->m_nFailureReason = 3;
    l_pRequest->m_sName = "SAVES:000003 - Day";
    Frame(1);
    EXPECT_EQ(Log().find("Save failed: SAVES:000003 - Day\n"), std::string::npos);
    *l_pRequest = CQDLoadSaveRequest();
}

TEST_F(ServerFrameTest, CountdownEndAsksForDestructionAndTheHostDestroysAfterTheFrame)
{
    CreateServer(true);
    Internal().m_lstShutdownWaiters.Add(3);
    Internal().m_nShutdownCountdown = 1;
    Internal().m_nShutdownCountdownStart = m_clock.m_nMicroseconds;
    Frame(1);
    // Players still awaited: the shut-down runs again (one more second) and the server stays.
    ASSERT_NE(m_pManager->GetServerApp(), nullptr);
    EXPECT_NE(Log().find("] Shutdown timer completed. Shutting down.\n"), std::string::npos);
    EXPECT_EQ(Internal().m_lstShutdownWaiters.num, 0);
    EXPECT_EQ(Internal().m_nShutdownCountdown, 1000000u);
    EXPECT_FALSE(Internal().m_bMultiplayer);

    Frame(2);
    EXPECT_EQ(m_pManager->GetServerApp(), nullptr);
    EXPECT_FALSE(m_pManager->IsDestroyRequested());
    EXPECT_NE(Log().find("] Server Shutting Down\n"), std::string::npos);
}

}  // namespace
}  // namespace qdv::test
