// Start-up and shut-down in a temporary installation, and admission over loopback.
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "scriptvm/virtualmachine.h"
#include "serverfixture.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdsscriptcommands.h"
#include "testsupport/erfwriter.h"
#include "testsupport/rulesfixture.h"

namespace qdv::test {
namespace {

// The peer of the test: a client that talks to the server through real sockets.
class LoopbackClientApp : public CTavApp {
public:
    bool IsMultiplayer() override { return true; }
    // Frames are dropped here because this client has an open port of its own; the in-process
    // hand-over is exercised by LocalClientApp instead.
    void HandFrameToPeer(int32_t, const uint8_t*, uint32_t) override {}
    int HandleMessage(int32_t, const uint8_t*, uint32_t, int) override { return 1; }
};

// The game client of a local game: its frames go straight to the in-process server.
class LocalClientApp : public CTavApp {
public:
    bool IsMultiplayer() override { return false; }
    void HandFrameToPeer(int32_t, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        // The server is looked up again for each frame instead of being kept, because the client's
        // layer is set up before the server exists and outlives it. A frame that finds no server,
        // or one without a network layer, is dropped.
        CServerTavApp* l_pServer = GetServerTavApp();
        if (l_pServer != nullptr && l_pServer->GetNetworkLayer() != nullptr) {
            l_pServer->GetNetworkLayer()->QueueInProcessFrame(a_pBytes, a_nLength);
        }
    }
    int HandleMessage(int32_t, const uint8_t*, uint32_t a_nLength, int) override
    {
        // Lengths are summed, so a test can compare the total with the size of one message and
        // would notice a second delivery.
        received += a_nLength;
        return 1;
    }
    CNetworkLayer* GetNetworkLayer() override { return &layer; }

    CNetworkLayer layer;
    uint32_t received = 0;
};

class ServerStartupTest : public ServerTest {};

// The stages share one test because each needs the state the previous one leaves: installation,
// start-up, admission, message routing, shut-down.
TEST_F(ServerStartupTest, DedicatedServerStartsAdmitsOverLoopbackAndCleansUp)
{
    // The rules data and talk table must be in place before the server is created, since a
    // dedicated server builds its own rules from the installation.
    ASSERT_TRUE(InstallRulesData(m_install));
    ASSERT_TRUE(InstallRulesTalkTable(m_install));
    // Port 0 leaves the choice of a free port to the system, so the test cannot collide with
    // another server on the machine. The port really used is asked for later.
    WritePlayerIni("[Server Options]\nGame Port=0\nMax Players=4\n");
    ProgramKind = PROGRAM_KIND_DEDICATED_SERVER;
    m_pManager->m_nProgramKind = PROGRAM_KIND_DEDICATED_SERVER;

    CServerTavApp& r_app = CreateServer(true);
    CServerTavAppInternal& r_server = Internal();
    // The server's own objects; the virtual machine calls its script commands.
    EXPECT_NE(r_server.m_pFactionManager, nullptr);
    EXPECT_NE(r_server.m_pOnlineServices, nullptr);
    EXPECT_EQ(r_app.GetOnlineServices(), r_server.m_pOnlineServices);
    EXPECT_NE(r_server.m_pCampaignDatabase, nullptr);
    EXPECT_NE(r_server.m_pMessage, nullptr);
    ASSERT_NE(r_server.m_pAIMaster, nullptr);
    EXPECT_EQ(r_server.m_pAIMaster->m_pOwner, &r_server);
    ASSERT_NE(r_server.m_pScriptCommands, nullptr);
    ASSERT_NE(g_pVirtualMachine, nullptr);
    EXPECT_EQ(g_pVirtualMachine->GetCommandImplementer(), r_server.m_pScriptCommands);
    // The search text starts at the closing bracket, so whatever precedes it on the log line does
    // not matter.
    EXPECT_NE(Log().find("]Server Starting Up: 10 Second Heartbeat logging has been disabled\n"), std::string::npos);
    // The game client writes the options report; the dedicated server does not.
    EXPECT_EQ(Log().find("---- Server Options ----"), std::string::npos);

    // Missing keys are written back with their defaults.
    EXPECT_EQ(IniValue("Game Options", "Heartbeat Logging"), "0");
    EXPECT_EQ(IniValue("Game Options", "Death Logging"), "0");
    EXPECT_EQ(IniValue("Game Options", "Log Model Errors"), "0");
    EXPECT_EQ(IniValue("Server Options", "Master Server Authentication Required For Player Login"), "0");
    EXPECT_EQ(IniValue("Server Options", "2DA Cache Size"), "10");
    EXPECT_EQ(IniValue("Server Options", "Reload Module When Empty"), "0");
    EXPECT_EQ(IniValue("Server Options", "Server Name"), "Server");
    // The key keeps the configured 0; the port the system chose is not written back.
    EXPECT_EQ(IniValue("Server Options", "Game Port"), "0");
    // This key is the exception: without a value in the file it stays absent instead of gaining a
    // default.
    EXPECT_EQ(IniValue("Game Options", "Max Memory Usage"), "<missing>");

    // What the dedicated server made for itself, and the clocks and objects.
    ASSERT_NE(g_pRules, nullptr);
    // A pointer alone would not show that the tables were read; the class count does.
    EXPECT_EQ(g_pRules->m_nNumClasses, 41);
    ASSERT_NE(g_pTavResMan, nullptr);
    EXPECT_NE(r_app.GetWorldTimer(), nullptr);
    // Compares the two timers with each other: they must be separate clocks, not one object handed
    // out twice.
    EXPECT_NE(r_app.GetFirstPauseTimer(), r_app.GetSecondPauseTimer());
    EXPECT_NE(r_app.GetObjectArray(), nullptr);
    EXPECT_NE(r_app.GetWalkmeshAppearanceCache(), nullptr);
    EXPECT_EQ(r_app.GetServerState(), QD_SERVER_STATE_IDLE);
    EXPECT_TRUE(m_install.Exists("temp"));
    EXPECT_TRUE(m_install.Exists("database"));
    EXPECT_TRUE(m_install.Exists("servervault"));
    EXPECT_EQ(r_server.m_pServerOptions->m_nMaxPlayers, 4);

    // A network layer of the test connects over loopback and is admitted.
    LoopbackClientApp l_clientApp;
    // Declared after the application it is given, so the layer is destroyed before the object it
    // refers to.
    CNetworkLayer l_client;
    ASSERT_TRUE(l_client.Initialize(&l_clientApp));
    ASSERT_TRUE(l_client.OpenPort(kNetKindIp, 0, 0, 0));
    const int l_nServerPort = r_server.m_pNetworkLayer->GetLocalPort();
    ASSERT_GT(l_nServerPort, 0);
    // 0x7F000001 is 127.0.0.1. The number returned identifies the address in the client's socket
    // layer and is what the connect call expects.
    const int32_t l_nServer = l_client.GetInternal()->m_pSocketLayer->FindOrAddAddress(
        kNetKindIp, 0x7F000001u, nullptr, static_cast<uint16_t>(l_nServerPort));
    // The build number comes from the server itself, so the two ends agree on it; the name turns
    // up again in the join and leave lines of the log.
    ASSERT_TRUE(l_client.ConnectToServerAt(l_nServer, l_nServer, "Tester", 0, r_app.GetBuildNumber(), "", 10,
                                           kNetRolePlayer));
    // Client and server share this thread, so each needs its turn for the handshake to advance.
    // The loop waits for both ends because one may consider the connection made before the other
    // does. The bound of 400 rounds at 2000 microseconds is 0.8 seconds on the test's clock.
    for (int i = 0; i < 400 && !(l_client.IsConnectedToServer() && r_server.m_lstPlayers.Count() > 0); ++i) {
        m_pManager->RunServerFrame();
        l_client.ProcessReceivedPackets(true);
        l_client.UpdateTimers(kNetSideClient);
        m_clock.AdvanceMicroseconds(2000);
    }
    EXPECT_TRUE(l_client.IsConnectedToServer());
    // The second argument selects the kind of connection; 1 asks for a player. An assertion,
    // because the message checks below need an admitted player.
    ASSERT_NE(r_app.GetClientObject(0, 1), nullptr);
    EXPECT_NE(Log().find("] Tester (0) Joined as Player 1\n"), std::string::npos);

    // The admitted player's messages reach the player message reader (a chat line without its
    // text, which the reader reports); administrator messages from a player connection do not
    // (an echo would come back).
    const uint8_t l_aPlayerMessage[] = {'p', 9, 1, 7, 0, 0, 0, 0x60};
    const uint8_t l_aAdminMessage[] = {'s', 'E', 'c', 'h', 'o', ' ', 'p', 'i', 'n', 'g'};
    // The overflow line in the log is the visible sign that the reader was reached. The log is
    // searched anew on each call, so the lambda can serve as the loop's end condition.
    const auto l_playerRead = [&] { return Log().find("Server message OVERFLOW in ") != std::string::npos; };
    // The line must be absent beforehand, otherwise finding it later would prove nothing about
    // this message.
    ASSERT_FALSE(l_playerRead());
    // The administrator message goes out ahead of the player message, so a wrongly accepted echo
    // has had its chance by the time the loop ends.
    ASSERT_TRUE(l_client.SendMessageToPlayer(kNetTargetServer, l_aAdminMessage, sizeof(l_aAdminMessage), 0));
    ASSERT_TRUE(l_client.SendMessageToPlayer(kNetTargetServer, l_aPlayerMessage, sizeof(l_aPlayerMessage), 0));
    for (int i = 0; i < 400 && !l_playerRead(); ++i) {
        l_client.ProcessReceivedPackets(true);
        l_client.UpdateTimers(kNetSideClient);
        m_pManager->RunServerFrame();
        m_clock.AdvanceMicroseconds(2000);
    }
    EXPECT_TRUE(l_playerRead());
    // The test's player is connection 0, so an 'S' reply addressed to 0 would be the echo. An
    // empty record passes as well.
    for (const SentMessage& r_reply : Sent().Of('S')) {
        EXPECT_NE(r_reply.player, 0) << r_reply.text;
    }

    // Shut-down removes the temporary folders and what the dedicated server made.
    ASSERT_TRUE(m_install.WriteFile("temp/pifo.txt", "x"));
    // Writing a file makes sure the folder exists and is not empty, so its absence after shut-down
    // means that it was removed with its contents.
    ASSERT_TRUE(m_install.WriteFile("currentgame/area.txt", "x"));
    m_pSent = nullptr;
    // r_app and r_server must not be used after this call; the remaining checks go through the
    // globals, the installation folder and the log.
    m_pManager->DestroyServerApp();
    // The shut-down disconnects the player, whose departure is written.
    EXPECT_NE(Log().find("] Tester Left as a Player (0 players left)\n"), std::string::npos);
    // The server's own virtual machine goes with it.
    EXPECT_EQ(g_pVirtualMachine, nullptr);
    EXPECT_FALSE(m_install.Exists("temp"));
    EXPECT_FALSE(m_install.Exists("currentgame"));
    EXPECT_TRUE(m_install.Exists("database"));
    EXPECT_EQ(g_pRules, nullptr);
    EXPECT_EQ(g_pTavResMan, nullptr);
    EXPECT_EQ(g_pTlkTable, nullptr);
    EXPECT_NE(Log().find("] Server Shutting Down\n"), std::string::npos);
    l_client.Shutdown();
}

// The counterpart of the dedicated start: a resource manager and a virtual machine already exist,
// and the server must borrow them and leave them behind.
TEST_F(ServerStartupTest, GameClientServerUsesTheClientsServicesAndReportsItsOptions)
{
    MakeResMan();
    CVirtualMachine l_clientMachine;
    // Set before the server is created, so that start-up finds a machine to attach its commands
    // to.
    g_pVirtualMachine = &l_clientMachine;
    WritePlayerIni("[Game Options]\nDeath Logging=1\n[Server Options]\n2DA Cache Size=0\n");
    CServerTavApp& r_app = CreateServer(false);
    // The client's virtual machine calls the server's script commands while the server lives.
    EXPECT_EQ(l_clientMachine.GetCommandImplementer(), Internal().m_pScriptCommands);
    EXPECT_EQ(g_pTavResMan, m_pResMan.get());
    // The test supplied no rules, and this kind of server does not make its own as the dedicated
    // one does.
    EXPECT_EQ(g_pRules, nullptr);
    EXPECT_TRUE(r_app.GetDeathLogging());
    // The file sets no player limit, so 6 is the default. Heading and first entry are searched as
    // one string, which also checks that they are adjacent.
    EXPECT_NE(Log().find("---- Server Options ----\nMax Players: 6\n"), std::string::npos);
    EXPECT_NE(Log().find("---- End Server Options ----\n"), std::string::npos);
    EXPECT_FALSE(r_app.IsMultiplayer());
    EXPECT_FLOAT_EQ(r_app.GetFrameRate(), 100.0f);
    m_pSent = nullptr;
    m_pManager->DestroyServerApp();
    // The client's resource manager and virtual machine stay; the talk table the server had to
    // open goes, and the machine no longer calls the deleted commands.
    EXPECT_EQ(g_pTavResMan, m_pResMan.get());
    EXPECT_EQ(g_pTlkTable, nullptr);
    EXPECT_EQ(g_pVirtualMachine, &l_clientMachine);
    EXPECT_EQ(l_clientMachine.GetCommandImplementer(), nullptr);
    // The machine is a local of this test, so the global must let go of it before the function
    // returns.
    g_pVirtualMachine = nullptr;
}

// Covers both directions of a game without sockets: the client's frames are queued at the server,
// and the server's frames come back to the client's layer.
TEST_F(ServerStartupTest, LocalGameJoinsThroughTheInProcessHandOver)
{
    LocalClientApp l_clientApp;
    ASSERT_TRUE(l_clientApp.layer.Initialize(&l_clientApp));
    // Registered before the server is created, because the server finds its way back to the client
    // through the manager.
    m_pManager->SetClientApp(&l_clientApp);
    CServerTavApp& r_app = CreateServer(false);
    EXPECT_FALSE(r_app.IsGameLoadPending());
    // No address is looked up as in the loopback test; -3 takes its place for the server in the
    // same process.
    ASSERT_TRUE(l_clientApp.layer.ConnectToServerAt(-3, -3, "Solo", 0, r_app.GetBuildNumber(), "", 10,
                                                    kNetRolePlayer));
    for (int i = 0; i < 50 && r_app.GetPlayerList().Count() == 0; ++i) {
        m_pManager->RunServerFrame();
        l_clientApp.layer.ProcessReceivedPackets(true);
        l_clientApp.layer.UpdateTimers(kNetSideClient);
        m_clock.AdvanceMicroseconds(5000);
    }
    ASSERT_NE(r_app.GetClientObject(0, 1), nullptr);
    EXPECT_EQ(r_app.GetClientObject(0, 1)->AsPlayer()->m_bIsPrimaryPlayer, 1);
    // Connection 0 is found under kind 2 as well, so the local player also holds an administrator
    // entry.
    EXPECT_NE(r_app.GetClientObject(0, 2), nullptr);

    // The server's frames reach the client's layer through the app manager's client application.
    const uint8_t l_aMessage[] = {'P', 1, 2, 11, 0, 0, 0, 9, 9, 9, 9};
    ASSERT_TRUE(r_app.GetNetworkLayer()->SendMessageToPlayer(0, l_aMessage, sizeof(l_aMessage), 0));
    for (int i = 0; i < 50 && l_clientApp.received == 0; ++i) {
        m_pManager->RunServerFrame();
        l_clientApp.layer.ProcessReceivedPackets(true);
        l_clientApp.layer.UpdateTimers(kNetSideClient);
        m_clock.AdvanceMicroseconds(5000);
    }
    // The counter started at 0, so exactly 11 bytes means one delivery of the message; a repeated
    // one would give 22.
    EXPECT_EQ(l_clientApp.received, sizeof(l_aMessage));
    // The server goes first, while the client application is still registered and its layer still
    // works; only then are those two taken down.
    m_pManager->DestroyServerApp();
    m_pManager->SetClientApp(nullptr);
    l_clientApp.layer.Shutdown();
}

TEST_F(ServerStartupTest, ASecondServerReplacesTheFirst)
{
    CreateServer(false);
    // Checked before the second creation, so the line found afterwards must come from replacing
    // the first server.
    EXPECT_EQ(Log().find("Server Shutting Down"), std::string::npos);
    CreateServer(false);
    EXPECT_NE(Log().find("] Server Shutting Down\n"), std::string::npos);
    EXPECT_NE(m_pManager->GetServerApp(), nullptr);
}

}  // namespace
}  // namespace qdv::test

namespace qdv::test {
namespace {

TEST(ServerMemoryLimitTest, MegabytesFromSixteenUpAre64BitByteCounts)
{
    // 15 is the last value below the threshold. It and the negative setting give 0 instead of a
    // tiny or wrapped limit.
    EXPECT_EQ(CServerTavAppInternal::MemoryLimitFromSetting(15), 0);
    EXPECT_EQ(CServerTavAppInternal::MemoryLimitFromSetting(-100), 0);
    EXPECT_EQ(CServerTavAppInternal::MemoryLimitFromSetting(16), 16777216);
    // 8192 * 1048576 = 8589934592, which is 2 to the 33rd. In 32 bits the product would wrap to 0,
    // the same answer as for a setting that is too small.
    EXPECT_EQ(CServerTavAppInternal::MemoryLimitFromSetting(8192), int64_t{8589934592});
}

TEST_F(ServerStartupTest, DedicatedServerAddsThePatchArchivesUpToTheFirstMissingKey)
{
    ASSERT_TRUE(InstallRulesData(m_install));
    ASSERT_TRUE(InstallRulesTalkTable(m_install));
    // Each archive holds one resource named after it, such as "firstres", so finding a resource
    // tells which archive was added.
    for (const char* l_pName : {"first", "second", "third"}) {
        ErfWriter l_erf("ERF ", "V1.0");
        l_erf.Add(std::string(l_pName) + "res", 2017, "2DA V2.0\n\nA\n0 1\n");
        ASSERT_TRUE(m_install.WriteFile(std::string("patch/") + l_pName + ".erf", l_erf.Build()));
    }
    // Key 002 is left out on purpose: the numbering stops there, and "third" stays out although
    // its archive exists and key 003 names it.
    ASSERT_TRUE(m_install.WriteFile("qdvpatch.ini", "[Patch]\nPatchFile000=first\nPatchFile001=second\n"
                                                    "PatchFile003=third\n"));
    WritePlayerIni("[Server Options]\n2DA Cache Size=0\n2DA Engine Cache Size=300\n");
    // The kind must be set before the server is created, since it decides whether the server makes
    // its own resource manager and rules.
    m_pManager->m_nProgramKind = PROGRAM_KIND_DEDICATED_SERVER;
    CreateServer(false);
    ASSERT_NE(g_pTavResMan, nullptr);
    EXPECT_TRUE(g_pTavResMan->Exists(CResRef("firstres"), 2017, nullptr));
    EXPECT_TRUE(g_pTavResMan->Exists(CResRef("secondres"), 2017, nullptr));
    EXPECT_FALSE(g_pTavResMan->Exists(CResRef("thirdres"), 2017, nullptr));
    ASSERT_NE(g_pRules, nullptr);
    // The configured 0 is raised to 1, so the cache keeps room for at least one table.
    EXPECT_EQ(g_pRules->GetTwoDimArrays()->m_nCached2DACapacity, 1);
    EXPECT_EQ(g_pRules->GetTwoDimArrays()->m_nCached2DASecondCapacity, 44);  // 300 as a byte
}

}  // namespace
}  // namespace qdv::test
