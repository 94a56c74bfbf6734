// The shell over the real server: the game-port check, the per-instance folders, the options block,
// and players over loopback removed and banned by name.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fakehostserver.h"
#include "hostserverfixture.h"
#include "hostshell/hostconsole.h"
#include "hostshell/hostmain.h"
#include "hostshell/hostpanel.h"
#include "hostshell/servercommandline.h"
#include "net/qdonlineservices.h"
#include "servermodule/gamesaves.h"
#include "servermodule/qdsmodule.h"
#include "platform/sock.h"
#include "tavbase/resgff.h"
#include "tavbase/tavalias.h"
#include "testsupport/modulebuilder.h"

namespace qdv::test {
namespace {

// A port that nobody else holds while the test keeps the handle.
struct HeldPort {
    // Port 0 lets the system choose a free port, and the number comes back in port. The call sits
    // in the constructor body, which runs after the member initializers, so the "= 0" on port
    // cannot overwrite the result.
    HeldPort() { handle = qdv::sock::OpenUdp(0, port); }
    // The port is given back when the object leaves scope, so it must outlive every check that
    // relies on the port being taken. Do not copy a HeldPort: both copies would close the same
    // handle.
    ~HeldPort() { qdv::sock::Close(handle); }
    qdv::sock::Handle handle;
    uint16_t port = 0;
};

TEST_F(HostServerTest, GamePortTakenMovesToTheNextPort)
{
    HeldPort l_held;
    ASSERT_NE(l_held.handle, qdv::sock::kInvalidHandle);
    // The ini asks for exactly the port that l_held occupies, so the server starts without a game
    // port and reports -1 until CheckGamePort finds one.
    StartServer("[Server Options]\nGame Port=" + std::to_string(l_held.port) + "\n");
    EXPECT_EQ(m_facade.GetGamePort(), -1);
    FakePrompter l_prompter;
    // The false says that no port was given on the command line, so the check may search upward
    // from the configured port.
    EXPECT_TRUE(CheckGamePort(m_facade, l_prompter, false, 0, l_held.port));
    EXPECT_GT(m_facade.GetGamePort(), l_held.port);
    // With a held port of 40000 the accepted results are 40001 to 40009. The exact number is left
    // open because other programs may hold some of these.
    EXPECT_LE(m_facade.GetGamePort(), l_held.port + 9);
    EXPECT_TRUE(l_prompter.shown.empty());
}

TEST_F(HostServerTest, CommandLinePortTakenShowsTheMessageAndTheServerRuns)
{
    HeldPort l_held;
    // Port 0 gives the server some free port of its own, which cannot be l_held's because that one
    // is still open.
    StartServer("[Server Options]\nGame Port=0\n");
    const int l_nOldPort = m_facade.GetGamePort();
    ASSERT_GT(l_nOldPort, 0);
    const std::string l_sPort = std::to_string(l_held.port);
    const char* l_aArguments[] = {"qdhost", "-port", l_sPort.c_str()};
    int l_bPortGiven = 0;
    int32_t l_nRequested = 0;
    // The parser tries the port at once and fails, yet still sets the flag and hands out the
    // requested number. Both are needed by CheckGamePort below, and the server keeps the port it
    // had.
    ParseServerCommandLine(3, l_aArguments, &l_bPortGiven, m_facade, {}, &l_nRequested);
    EXPECT_EQ(l_bPortGiven, 1);
    EXPECT_EQ(m_facade.GetGamePort(), l_nOldPort);

    FakePrompter l_prompter;
    // A port asked for on the command line is not replaced by a neighbour: the check shows one
    // message and returns false. Compare the first test, where the flag is false and the port
    // moves on.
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
    // The instance number goes in front of the closing backslash, and instance 0 gets a suffix as
    // well.
    EXPECT_STREQ(InstanceFolder(".\\temp\\", 0).CStr(), ".\\temp.0\\");
    EXPECT_STREQ(InstanceFolder("C:\\Game\\temp\\", 1).CStr(), "C:\\Game\\temp.1\\");
    RedirectInstanceFolders(1);
    EXPECT_STREQ(g_pTavBase->m_pAliases->GetAliasPath("TEMP").CStr(), ".\\temp.1\\");
    EXPECT_STREQ(g_pTavBase->m_pAliases->GetAliasPath("CURRENTGAME").CStr(), ".\\currentgame.1\\");
    EXPECT_STREQ(g_pTavBase->m_pAliases->GetAliasPath("LOGS").CStr(), ".\\logs.1\\");
    EXPECT_TRUE(m_install.Exists("temp.1"));
    // The CURRENTGAME alias already points to the new folder, but of these two only the temp
    // folder is created on disk by the redirect.
    EXPECT_FALSE(m_install.Exists("currentgame.1"));

    m_facade.SetPlayerPassword("Sesame");
    m_facade.SetPostGameToInternet(false);
    m_facade.LogServerOptions();
    const std::string l_sLog = Log();
    // The ini names no player limit, so 6 is the value the server falls back to.
    EXPECT_NE(l_sLog.find("---- Server Options ----\nMax Players: 6\n"), std::string::npos);
    EXPECT_NE(l_sLog.find("Player Password: YES\n"), std::string::npos);
    EXPECT_NE(l_sLog.find("Post Game To Internet: NO\n"), std::string::npos);
    // The options block may say that a password is set, but its text must not reach the log.
    EXPECT_EQ(l_sLog.find("Sesame"), std::string::npos);
}

TEST_F(HostServerTest, TheGameTypesAreTheRoomsOfTheServersOnlineServices)
{
    ASSERT_TRUE(m_install.WriteFile("override/onlinerooms.2da",
                                    "2DA V2.0\n\nLabel Name GroupId\n0 Casual 500 100\n1 Broken 501 ****\n"
                                    "2 Roleplay 502 300\n"));
    StartServer("[Server Options]\nGame Port=0\n");
    // Row 1 has **** as its GroupId and is left out, so rows 0 and 2 remain, in table order.
    EXPECT_EQ(m_facade.GetGameRoomNames(), (std::vector<int32_t>{500, 502}));
    ASSERT_NE(m_pManager->GetServerApp()->GetInternal()->m_pOnlineServices, nullptr);
    EXPECT_EQ(m_pManager->GetServerApp()->GetInternal()->m_pOnlineServices->GetGameRoomCount(), 2);
}

TEST_F(HostServerTest, LoopbackPlayerIsListedRemovedAndBannedFromTheConsole)
{
    StartServer("[Server Options]\nGame Port=0\nMax Players=8\n");
    int l_aIn[2];
    ASSERT_EQ(::pipe(l_aIn), 0);
    // The console reads from the pipe's read end, so the test plays the operator by writing
    // command lines to l_aIn[1].
    CHostConsole l_console(l_aIn[0], nullptr);
    CHostPanel l_panel(m_facade, l_console);
    // Panel and console need each other: the panel takes the console in its constructor, and only
    // then can the console be told where its commands go.
    l_console.Attach(&l_panel);
    l_panel.Create();
    Join("Tester");
    // The panel's list and count are refreshed by the timer call, so it has to follow every join
    // or removal before they are compared.
    l_panel.OnTimer();
    EXPECT_EQ(l_panel.m_lstPlayers, std::vector<CTavString>{"Tester"});
    EXPECT_EQ(l_panel.m_sPlayerCount, "1/8");

    // The server chat line reaches the player.
    l_panel.SendMessageToAll("hello");
    // Each Frame moves the test clock by 2000 microseconds, so 400 rounds give the line at most
    // 0.8 seconds of server time to arrive.
    for (int i = 0; i < 400 && m_clientApp.ServerChatLines().empty(); ++i) {
        Frame();
    }
    EXPECT_EQ(m_clientApp.ServerChatLines(), std::vector<std::string>{"hello"});
    EXPECT_EQ(Log().find("Server message not sent"), std::string::npos);

    const std::string l_sCommands = "banname tester\nbanaddress Tester\n";
    ASSERT_EQ(::write(l_aIn[1], l_sCommands.data(), l_sCommands.size()), static_cast<ssize_t>(l_sCommands.size()));
    // One Poll has to carry out both waiting lines. The lower-case "tester" shows that the name
    // match ignores case, and banaddress takes a player's name and bans the address that player is
    // connected from.
    EXPECT_TRUE(l_console.Poll());
    CServerTavAppInternal& r_server = *m_pManager->GetServerApp()->GetInternal();
    EXPECT_TRUE(r_server.IsPlayerNameBanned("Tester"));
    EXPECT_TRUE(r_server.IsAddressBanned("127.0.0.1"));
    // An address nobody used stays free, which shows that the ban is not simply matching
    // everything.
    EXPECT_FALSE(r_server.IsAddressBanned("10.0.0.1"));
    // The bans are also written to the ini file.
    EXPECT_NE(m_install.ReadFile("qdvplayer.ini").find("[Banned Players]"), std::string::npos);

    // Removal ends the connection and the player leaves the list.
    ASSERT_EQ(::write(l_aIn[1], "remove Tester\n", 14), 14);
    EXPECT_TRUE(l_console.Poll());
    // ClientDropped runs the frames in which the disconnect travels to the client, so it must come
    // before the timer call that rereads the player list.
    EXPECT_TRUE(ClientDropped());
    l_panel.OnTimer();
    EXPECT_TRUE(l_panel.m_lstPlayers.empty());
    EXPECT_EQ(l_panel.m_sPlayerCount, "0/8");
    ::close(l_aIn[0]);
    ::close(l_aIn[1]);
}

// The running module "keep" (one area) of a module file written into the installation.
void LoadKeepModule(TempInstall& r_install, CHostServerFacade& r_facade, const std::function<void()>& a_frame)
{
    ModuleArchiveBuilder l_builder;
    CTavLocString l_sName;
    l_sName.AddString(0, CTavString("keep"));
    l_builder.Ifo().WriteFieldCTavLocString(l_builder.Top(), l_sName, "Mod_Name");
    l_builder.AddArea("field");
    CResGFFStructRef l_areTop;
    l_builder.AddGFF("field", 2012, "ARE ", &l_areTop).WriteFieldCTavString(&l_areTop, "Tag_field", "Tag");
    CResGFFStructRef l_gitTop;
    l_builder.AddGFF("field", 2023, "GIT ", &l_gitTop);
    // A failing ASSERT leaves only this helper, not the test that called it, and it requires the
    // function to return void.
    ASSERT_TRUE(r_install.MakeDir("modules"));
    ASSERT_TRUE(l_builder.Write("MODULES:keep"));
    // The builder writes keep.sav, while LoadModule looks for a .mod file, hence the rename.
    std::filesystem::rename(r_install.Path("modules/keep.sav"), r_install.Path("modules/keep.mod"));
    CTavString l_sWhy;
    ASSERT_EQ(r_facade.LoadModule("keep", l_sWhy), 1) << l_sWhy.CStr();
    // LoadModule only starts the load, and the frames carry it on until the state is 1. BeginPlay
    // then takes it to 2. If 50 frames are not enough, the last assertion reports it.
    for (int i = 0; i < 50 && r_facade.GetGameState() != 1; ++i) {
        a_frame();
    }
    r_facade.BeginPlay();
    ASSERT_EQ(r_facade.GetGameState(), 2);
}

std::set<std::string> FolderNames(const std::string& a_sFolder)
{
    // Directory order is unspecified, so the names go into a set that compares the same in any
    // order.
    std::set<std::string> l_names;
    for (const auto& l_entry : std::filesystem::directory_iterator(a_sFolder)) {
        l_names.insert(l_entry.path().filename().string());
    }
    return l_names;
}

// The control window's save over the real server: the slot is replaced without a folder moved
// aside by the shell, and an aside a killed save left behind no longer blocks the slot.
TEST_F(HostServerTest, PanelSavesReplaceTheSlotAndLeaveNothingAside)
{
    StartServer("[Server Options]\nGame Port=0\n");
    // Frame is a protected member of the fixture, so the free function receives it wrapped in a
    // lambda.
    LoadKeepModule(m_install, m_facade, [this] { Frame(); });
    FakePrompter l_prompter;
    l_prompter.answer = true;
    CHostPanel l_panel(m_facade, l_prompter);
    l_panel.Create();
    l_panel.OnTimer();

    l_panel.Save("Night", "3");
    // The slot number is padded to six digits and joined to the name, so "3" and "Night" give
    // "000003 - Night". Comparing the whole set also catches any leftover folder.
    EXPECT_EQ(FolderNames(m_install.Path("saves")), std::set<std::string>{"000003 - Night"}) << Log();

    // A kill during an earlier save left the slot's old game aside.
    std::filesystem::copy(m_install.Path("saves/000003 - Night"), m_install.Path("saves/~000003 - Night"));
    l_panel.Save("Night", "3");
    EXPECT_EQ(FolderNames(m_install.Path("saves")), std::set<std::string>{"000003 - Night"}) << Log();
    EXPECT_TRUE(game_saves::IsWholeSavedGame("000003 - Night"));

    // Under another name the slot's earlier folder goes once the new save stands.
    l_panel.Save("Day", "3");
    EXPECT_EQ(FolderNames(m_install.Path("saves")), std::set<std::string>{"000003 - Day"}) << Log();
    EXPECT_TRUE(game_saves::IsWholeSavedGame("000003 - Day"));
    const std::string l_sLog = Log();
    const size_t l_nFirst = l_sLog.find("Game saved: SAVES:000003 - Night\n");
    ASSERT_NE(l_nFirst, std::string::npos);
    // The search resumes one character past the first hit, so this finds the second save's line
    // and not the same one again.
    EXPECT_NE(l_sLog.find("Game saved: SAVES:000003 - Night\n", l_nFirst + 1), std::string::npos);
    EXPECT_NE(l_sLog.find("] Saved games: removed ~000003 - Night (the slot holds a whole saved game)\n"),
              std::string::npos);
    EXPECT_NE(l_sLog.find("Game saved: SAVES:000003 - Day\n"), std::string::npos);
    EXPECT_EQ(l_sLog.find("Game not saved"), std::string::npos);
}

// A module or saved game of the command line that the real server cannot start is explained on
// the console and in the log, instead of the server waiting for a module without a word.
TEST_F(HostServerTest, CommandLineLoadsThatCannotStartSayWhy)
{
    StartServer("[Server Options]\nGame Port=0\n");
    ASSERT_TRUE(m_install.MakeDir("saves/000004 - empty"));
    // Save 2 has no folder at all, while save 4 has an empty one made above, so the two get
    // different explanations.
    const struct {
        std::vector<const char*> arguments;
        const char* said;
    } kCases[] = {
        {{"qdhost", "-module", "nothere"},
         "-module nothere: no module of that name (qdm\\<name>.qdm or modules\\<name>.mod)\n"},
        {{"qdhost", "-load", "2"}, "-load 2: no saved game numbered 2 in the saves folder\n"},
        {{"qdhost", "-load", "4"}, "-load 4: the folder of saved game 4 holds no saved-game file\n"},
        {{"qdhost", "-load", "99999999"}, "-load 99999999: save numbers run from 0 to 999999\n"},
    };
    for (const auto& l_case : kCases) {
        std::string l_sSaid;
        int l_bPortGiven = 0;
        // The result differs by option: a -module that cannot start returns 0, a -load that cannot
        // start returns 1.
        EXPECT_EQ(ParseServerCommandLine(static_cast<int>(l_case.arguments.size()), l_case.arguments.data(),
                                         &l_bPortGiven, m_facade, {}, nullptr,
                                         [&](const CTavString& a_sLine) { l_sSaid += a_sLine.CStr(); }),
                  l_case.arguments[1] == std::string("-module") ? 0 : 1);
        EXPECT_EQ(l_sSaid, l_case.said);
        const std::string l_sLogged = std::string("] ") + l_case.said;
        // The log grows across the cases, but each text names its own argument, so a line from an
        // earlier case cannot satisfy this search.
        EXPECT_NE(Log().find(l_sLogged), std::string::npos) << l_sLogged;
        // A refused load must leave no request pending.
        EXPECT_EQ(m_facade.GetLoadState(), HOST_LOAD_NONE);
    }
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
    EXPECT_EQ(m_facade.SaveGame(3, "Night", m_facade.GetModuleName(), ""), 0);
    EXPECT_NE(Log().find("] Game not saved: 000003 - Night\n"), std::string::npos);
    EXPECT_EQ(m_facade.GetLoadState(), HOST_LOAD_NONE);

    CServerTavAppInternal& r_server = *m_pManager->GetServerApp()->GetInternal();
    auto* l_pModule = new CQDSModule(CTavString("Keep"), 0);
    l_pModule->m_sName.AddString(0, CTavString("Keep"));
    // The module is built by hand, without a file, and the server finds it through this id. That
    // is enough for the facade to report a name and accept a save.
    r_server.m_nModuleId = l_pModule->m_idSelf;
    EXPECT_EQ(m_facade.GetModuleName(), "Keep");
    EXPECT_EQ(m_facade.SaveGame(3, "Night", m_facade.GetModuleName(), ""), 1);
    // A result of 1 means the save was accepted, not finished: no frame runs here to carry it out,
    // and the request is reset below.
    EXPECT_EQ(m_facade.GetLoadState(), HOST_LOAD_SAVING);
    *m_pManager->GetLoadSaveRequest() = CQDLoadSaveRequest();

}

}  // namespace
}  // namespace qdv::test
