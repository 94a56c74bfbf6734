// The shell over the real server: the game-port check, the per-instance folders, the options block,
// and players over loopback removed and banned by name.
#include <unistd.h>

#include <string>

#include "fakehostserver.h"
#include "hostserverfixture.h"
#include "hostshell/hostconsole.h"
#include "hostshell/hostmain.h"
#include "hostshell/hostpanel.h"
#include "hostshell/servercommandline.h"
#include "net/qdonlineservices.h"
#include "servermodule/qdsmodule.h"
#include "platform/sock.h"
#include "tavbase/tavalias.h"

namespace qdv::test {
namespace {

// A port that nobody else holds while the test keeps the handle.
struct HeldPort {
    HeldPort() { handle = qdv::sock::OpenUdp(0, port); }
    ~HeldPort() { qdv::sock::Close(handle); }
    qdv::sock::Handle handle;
    uint16_t port = 0;
};

TEST_F(HostServerTest, GamePortTakenMovesToTheNextPort)
{
    HeldPort l_held;
    ASSERT_NE(l_held.handle, qdv::sock::kInvalidHandle);
    StartServer("[Server Options]\nGame Port=" + std::to_string(l_held.port) + "\n");
    EXPECT_EQ(m_facade.GetGamePort(), -1);
    FakePrompter l_prompter;
    EXPECT_TRUE(CheckGamePort(m_facade, l_prompter, false, 0, l_held.port));
    EXPECT_GT(m_facade.GetGamePort(), l_held.port);
    EXPECT_LE(m_facade.GetGamePort(), l_held.port + 9);
    EXPECT_TRUE(l_prompter.shown.empty());
}

TEST_F(HostServerTest, CommandLinePortTakenShowsTheMessageAndTheServerRuns)
{
    HeldPort l_held;
    StartServer("[Server Options]\nGame Port=0\n");
    const int l_nOldPort = m_facade.GetGamePort();
    ASSERT_GT(l_nOldPort, 0);
    const std::string l_sPort = std::to_string(l_held.port);
    const char* l_aArguments[] = {"qdhost", "-port", l_sPort.c_str()};
    int l_bPortGiven = 0;
    int32_t l_nRequested = 0;
    ParseServerCommandLine(3, l_aArguments, &l_bPortGiven, m_facade, {}, &l_nRequested);
    EXPECT_EQ(l_bPortGiven, 1);
    EXPECT_EQ(m_facade.GetGamePort(), l_nOldPort);

    FakePrompter l_prompter;
    EXPECT_FALSE(CheckGamePort(m_facade, l_prompter, true, l_nRequested, 5121));
    EXPECT_EQ(l_prompter.shown,
              std::vector<std::string>{"QDV: Could not establish network communication, port may be in use"});
    // Nothing else was tried, and the server goes on.
    EXPECT_EQ(m_facade.GetGamePort(), l_nOldPort);
    m_facade.RunFrame();
    EXPECT_TRUE(m_facade.HasServer());
}

TEST_F(HostServerTest, InstanceFoldersAndTheOptionsBlock)
{
    StartServer("[Server Options]\nGame Port=0\n");
    EXPECT_STREQ(InstanceFolder(".\\temp\\", 0).CStr(), ".\\temp.0\\");
    EXPECT_STREQ(InstanceFolder("C:\\Game\\temp\\", 1).CStr(), "C:\\Game\\temp.1\\");
    RedirectInstanceFolders(1);
    EXPECT_STREQ(g_pTavBase->m_pAliases->GetAliasPath("TEMP").CStr(), ".\\temp.1\\");
    EXPECT_STREQ(g_pTavBase->m_pAliases->GetAliasPath("CURRENTGAME").CStr(), ".\\currentgame.1\\");
    EXPECT_STREQ(g_pTavBase->m_pAliases->GetAliasPath("LOGS").CStr(), ".\\logs.1\\");
    EXPECT_TRUE(m_install.Exists("temp.1"));
    EXPECT_FALSE(m_install.Exists("currentgame.1"));

    m_facade.SetPlayerPassword("Sesame");
    m_facade.SetPostGameToInternet(false);
    m_facade.LogServerOptions();
    const std::string l_sLog = Log();
    EXPECT_NE(l_sLog.find("---- Server Options ----\nMax Players: 6\n"), std::string::npos);
    EXPECT_NE(l_sLog.find("Player Password: YES\n"), std::string::npos);
    EXPECT_NE(l_sLog.find("Post Game To Internet: NO\n"), std::string::npos);
    EXPECT_EQ(l_sLog.find("Sesame"), std::string::npos);
}

TEST_F(HostServerTest, TheGameTypesAreTheRoomsOfTheServersOnlineServices)
{
    ASSERT_TRUE(m_install.WriteFile("override/onlinerooms.2da",
                                    "2DA V2.0\n\nLabel Name GroupId\n0 Casual 500 100\n1 Broken 501 ****\n"
                                    "2 Roleplay 502 300\n"));
    StartServer("[Server Options]\nGame Port=0\n");
    EXPECT_EQ(m_facade.GetGameRoomNames(), (std::vector<int32_t>{500, 502}));
    ASSERT_NE(m_pManager->GetServerApp()->GetInternal()->m_pOnlineServices, nullptr);
    EXPECT_EQ(m_pManager->GetServerApp()->GetInternal()->m_pOnlineServices->GetGameRoomCount(), 2);
}

TEST_F(HostServerTest, LoopbackPlayerIsListedRemovedAndBannedFromTheConsole)
{
    StartServer("[Server Options]\nGame Port=0\nMax Players=8\n");
    int l_aIn[2];
    ASSERT_EQ(::pipe(l_aIn), 0);
    CHostConsole l_console(l_aIn[0], nullptr);
    CHostPanel l_panel(m_facade, l_console);
    l_console.Attach(&l_panel);
    l_panel.Create();
    Join("Tester");
    l_panel.OnTimer();
    EXPECT_EQ(l_panel.m_lstPlayers, std::vector<CTavString>{"Tester"});
    EXPECT_EQ(l_panel.m_sPlayerCount, "1/8");

    // The server chat line reaches the player.
    l_panel.SendMessageToAll("hello");
    for (int i = 0; i < 400 && m_clientApp.ServerChatLines().empty(); ++i) {
        Frame();
    }
    EXPECT_EQ(m_clientApp.ServerChatLines(), std::vector<std::string>{"hello"});
    EXPECT_EQ(Log().find("Server message not sent"), std::string::npos);

    const std::string l_sCommands = "banname tester\nbanaddress Tester\n";
    ASSERT_EQ(::write(l_aIn[1], l_sCommands.data(), l_sCommands.size()), static_cast<ssize_t>(l_sCommands.size()));
    EXPECT_TRUE(l_console.Poll());
    CServerTavAppInternal& r_server = *m_pManager->GetServerApp()->GetInternal();
    EXPECT_TRUE(r_server.IsPlayerNameBanned("Tester"));
    EXPECT_TRUE(r_server.IsAddressBanned("127.0.0.1"));
    EXPECT_FALSE(r_server.IsAddressBanned("10.0.0.1"));
    EXPECT_NE(m_install.ReadFile("qdvplayer.ini").find("[Banned Players]"), std::string::npos);

    // Removal ends the connection and the player leaves the list.
    ASSERT_EQ(::write(l_aIn[1], "remove Tester\n", 14), 14);
    EXPECT_TRUE(l_console.Poll());
    EXPECT_TRUE(ClientDropped());
    l_panel.OnTimer();
    EXPECT_TRUE(l_panel.m_lstPlayers.empty());
    EXPECT_EQ(l_panel.m_sPlayerCount, "0/8");
    ::close(l_aIn[0]);
    ::close(l_aIn[1]);
}

// What the shell asks of the module, of saves and of server chat lines, and the log lines it
// writes when the server refuses.
TEST_F(HostServerTest, ModuleNameSavesAndServerLinesOfTheRunningServer)
{
    // Before the server runs no line can go out.
    m_facade.SendServerMessage(1, "hello");
    EXPECT_NE(Log().find("] Server message not sent to player 1\n"), std::string::npos);

    StartServer("[Server Options]\nGame Port=0\n");
    EXPECT_EQ(m_facade.GetModuleName(), "");
    // Without a module there is nothing to save.
    EXPECT_EQ(m_facade.SaveGame(3, "Night", m_facade.GetModuleName()), 0);
    EXPECT_NE(Log().find("] Game not saved: 000003 - Night\n"), std::string::npos);
    EXPECT_EQ(m_facade.GetLoadState(), HOST_LOAD_NONE);

    CServerTavAppInternal& r_server = *m_pManager->GetServerApp()->GetInternal();
    auto* l_pModule = new CQDSModule(CTavString("Keep"), 0);
    l_pModule->m_sName.AddString(0, CTavString("Keep"));
    r_server.m_nModuleId = l_pModule->m_idSelf;
    EXPECT_EQ(m_facade.GetModuleName(), "Keep");
    EXPECT_EQ(m_facade.SaveGame(3, "Night", m_facade.GetModuleName()), 1);
    EXPECT_EQ(m_facade.GetLoadState(), HOST_LOAD_SAVING);
    *m_pManager->GetLoadSaveRequest() = CQDLoadSaveRequest();

}

}  // namespace
}  // namespace qdv::test
