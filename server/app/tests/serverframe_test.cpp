// The server frame: heartbeat, requests, auto save, the load branch and the shut-down countdown.
#include <algorithm>

#include "gamerules/qdplayoptions.h"
#include "gamerules/qdworldtimer.h"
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
    Internal().m_nServerState = QD_SERVER_STATE_MODULE_RUNNING;
    ASSERT_TRUE(Internal().m_pServerOptions->m_bAtIntervals);
    Frame();  // arms the countdown
    EXPECT_EQ(Internal().m_nAutoSaveRemaining, 2400000000u);
    for (int i = 0; i < 39; ++i) {
        Frame(60);
    }
    EXPECT_TRUE(m_services.Calls("SaveGame").empty());

    // A pause stops the game clock: however long it lasts, the countdown stands, also in the first
    // frame after it.
    Internal().m_nPauseFlags = QD_PAUSE_FIRST;
    for (int i = 0; i < 10; ++i) {
        Frame(600);
    }
    Internal().m_nPauseFlags = 0;
    Frame(1);
    EXPECT_TRUE(m_services.Calls("SaveGame").empty());
    EXPECT_EQ(Internal().m_nAutoSaveRemaining, 60000000u);

    Frame(59);
    EXPECT_TRUE(m_services.Calls("SaveGame").empty());
    Frame(2);
    EXPECT_EQ(m_services.Calls("SaveGame"), (std::vector<std::string>{"SaveGame 1 Auto Save Keep nobody automatic"}));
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
        m_services.calls.clear();
        CreateServer(l_case.multiplayer);
        Internal().m_nServerState = QD_SERVER_STATE_MODULE_RUNNING;
        Internal().m_bAutoSaveDisabled = l_case.disabled;
        m_pManager->GetServerApp()->SetSinglePlayerAutoSaveRequested(true);
        Frame(1);
        EXPECT_EQ(m_services.Calls("SaveGame").size(), l_case.saves ? 1u : 0u);
        EXPECT_EQ(Internal().m_bSinglePlayerAutoSaveRequested, l_case.stillRequested);
        m_pManager->DestroyServerApp();
    }
}

TEST_F(ServerFrameTest, NewModuleRequests)
{
    CServerTavApp& r_app = CreateServer(true);
    // A name that names no module is logged and nothing else happens.
    r_app.SetNewModuleName("Nowhere");
    r_app.SetNewModuleRequested(true);
    Frame(1);
    EXPECT_NE(Log().find("Failed to start new module: Nowhere\n"), std::string::npos);
    EXPECT_FALSE(Internal().m_bNewModuleRequested);
    EXPECT_FALSE(Internal().m_bModuleStartInProgress);
    EXPECT_TRUE(m_services.Calls("LoadModule").empty());

    // A known module: progress, carried players, the change message, the load, in that order.
    m_services.calls.clear();
    r_app.SetNewModuleName("Keep");
    r_app.SetNewModuleRequested(true);
    Frame(1);
    const std::vector<std::string> l_expected{"WriteChapterProgress", "SaveCarriedPlayerList", "SendModuleChange",
                                              "LoadModule Keep 0"};
    std::vector<std::string> l_seen;
    for (const std::string& l_sCall : m_services.calls) {
        if (std::find(l_expected.begin(), l_expected.end(), l_sCall) != l_expected.end()) {
            l_seen.push_back(l_sCall);
        }
    }
    EXPECT_EQ(l_seen, l_expected);
    EXPECT_TRUE(Internal().m_bModuleStartInProgress);
    EXPECT_TRUE(Internal().m_bPlayerListCarried);

    // A second request while the switch runs is dropped.
    m_services.calls.clear();
    r_app.SetNewModuleRequested(true);
    Frame(1);
    EXPECT_TRUE(m_services.Calls("LoadModule").empty());
    EXPECT_FALSE(Internal().m_bNewModuleRequested);

    // No player carried: nothing loads, the start stays marked.
    Internal().m_bModuleStartInProgress = false;
    m_services.carriedPlayers = 0;
    r_app.SetNewModuleRequested(true);
    Frame(1);
    EXPECT_TRUE(m_services.Calls("LoadModule").empty());
    EXPECT_FALSE(Internal().m_bPlayerListCarried);
    EXPECT_TRUE(Internal().m_bModuleStartInProgress);
}

TEST_F(ServerFrameTest, EndGameExportAndPromptReachThePlayers)
{
    CServerTavApp& r_app = CreateServer(true);
    Internal().AddPlayerToList(new CQDSPlayer(4));
    Internal().AddPlayerToList(new CQDSPlayer(7));  // the newest is at the head
    Internal().AddAdminToList(new CQDSServerAdmin(9));
    r_app.SetEndGameMovie("finale");
    r_app.SetEndGameRequested(true);
    Internal().m_bCharacterPromptRequested = true;
    r_app.SetCharacterExportTarget(9);
    r_app.SetCharacterExportRequested(true);
    Frame(1);
    EXPECT_EQ(m_services.Calls("SendEndGame"), (std::vector<std::string>{"SendEndGame 7 finale", "SendEndGame 4 finale"}));
    EXPECT_EQ(m_services.Calls("ExportPlayerCharacter"), (std::vector<std::string>{"ExportPlayerCharacter 9"}));
    EXPECT_EQ(m_services.Calls("SendCharacterPrompt"), (std::vector<std::string>{"SendCharacterPrompt 7"}));
    EXPECT_EQ(Internal().m_nCharacterExportTarget, QD_PLAYER_ID_ALL);

    m_services.calls.clear();
    r_app.SetCharacterExportRequested(true);
    Frame(1);
    EXPECT_EQ(m_services.Calls("ExportPlayerCharacter"),
              (std::vector<std::string>{"ExportPlayerCharacter 7", "ExportPlayerCharacter 4"}));
    EXPECT_TRUE(m_services.Calls("SendEndGame").empty());
}

TEST_F(ServerFrameTest, AIAndPlayersRunOnlyWhileTheModuleRunsAndNotDuringALoad)
{
    CreateServer(true);
    auto* l_pPlayer = new CQDSPlayer(2);
    l_pPlayer->m_nLoginState = CQDSPlayer::LOGIN_IN_GAME;
    Internal().AddPlayerToList(l_pPlayer);
    Frame(1);
    EXPECT_TRUE(m_services.Calls("Update").empty());
    EXPECT_TRUE(m_services.Calls("SendObjectUpdate").empty());
    Internal().m_nServerState = QD_SERVER_STATE_MODULE_RUNNING;
    Frame(1);
    EXPECT_EQ(m_services.Calls("Update"), (std::vector<std::string>{"UpdateAIMaster"}));
    EXPECT_EQ(m_services.Calls("SendObjectUpdate"), (std::vector<std::string>{"SendObjectUpdate 2"}));

    // A pending load: one load step a frame, no game, the master-server cycle still runs.
    m_services.calls.clear();
    CQDLoadSaveRequest* l_pRequest = m_pManager->GetLoadSaveRequest();
    l_pRequest->m_bPending = 1;
    l_pRequest->m_nKind = CQDLoadSaveRequest::kLoadModule;
    Frame(1);
    EXPECT_EQ(m_services.calls, (std::vector<std::string>{"LoadStep", "RunMasterServerCycle"}));
    m_services.calls.clear();
    l_pRequest->m_nKind = CQDLoadSaveRequest::kSaveGame;
    Frame(1);
    EXPECT_EQ(m_services.Calls("SaveStep").size(), 1u);
    m_services.calls.clear();
    l_pRequest->m_nFailureReason = 3;
    Frame(1);
    EXPECT_TRUE(m_services.Calls("SaveStep").empty());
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
