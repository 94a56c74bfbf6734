// Remote administration and the hosted game's passwords against the real server: the client
// joins qdhost as its administrator and its requests' replies land in the client's status
// record; a scripted player is banned by name and booted by number; a client without the role
// is refused by its own commands and ignored by the server; passwords the options panels store
// protected let qdhost admit the right player and refuse a wrong one.
#include "client_e2e_fixture.h"

#include "clientapp/clientadmin.h"
#include "clientfrontend/panelserverconnect.h"
#include "lumarin/lumstring.h"
#include "lumarin/consolefunc.h"
#include "platform/ini.h"
#include "tavbase/tlktable.h"
#include "platform/secret.h"
#include "testsupport/scopedconfighome.h"

namespace qdv::test::client_e2e {
namespace {

constexpr const char* kAdminPassword = "rootkey";

class ConnectEndToEnd : public ClientEndToEnd {
protected:
    void SetUp() override
    {
        ClientEndToEnd::SetUp();
        m_pHome = std::make_unique<ScopedConfigHome>(m_install.Path("config"));
    }
    void TearDown() override
    {
        UnregisterAdminConsoleCommands();
        ClientEndToEnd::TearDown();
        m_pHome.reset();
    }
    void StartHost(std::vector<std::string> a_extra = {})
    {
        std::vector<std::string> l_arguments = {"-elc", "0", "-publicserver", "0", "-module", "demo"};
        l_arguments.insert(l_arguments.end(), a_extra.begin(), a_extra.end());
        std::string l_sError;
        ASSERT_TRUE(m_server.StartServing(QDV_QDHOST_PATH, m_sGame, l_arguments, kJoinMs, m_nPort, l_sError))
            << "qdhost did not run the module: " << l_sError;
    }
    // The client's own network layer joins the server in the role, as the connect panel's request does.
    void JoinAs(uint8_t a_nRole, const char* a_pPassword)
    {
        StartClient();
        RegisterAdminConsoleCommands();
        CNetworkLayer* l_pLayer = App().GetNetworkLayer();
        ASSERT_NE(l_pLayer, nullptr);
        const int32_t l_nServer = l_pLayer->GetInternal()->m_pSocketLayer->FindOrAddAddress(kNetKindIp, kLoopback,
                                                                                              nullptr, m_nPort);
        ASSERT_TRUE(l_pLayer->ConnectToServerAt(l_nServer, l_nServer, CTavString("Root"), 0, App().GetBuildNumber(),
                                                CTavString(a_pPassword), 10, a_nRole));
        ASSERT_TRUE(Play([&] { return l_pLayer->IsConnectedToServer() || l_pLayer->GetConnectResult() > 0; }, kJoinMs));
        ASSERT_TRUE(l_pLayer->IsConnectedToServer()) << "refused with " << l_pLayer->GetConnectResult();
    }
    CQDClientAdmin& Admin() { return *App().GetInternal()->m_pClientAdmin; }
    CQDServerSettings& Settings() { return *App().GetInternal()->m_pServerSettings; }
    // Sends the request and plays until the flag arrives; what the client printed meanwhile.
    std::string Ask(const std::string& a_sRequest, uint32_t a_nFlag)
    {
        Settings().m_nFlags &= ~a_nFlag;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(Admin().SendRequest(a_sRequest), 1) << a_sRequest;
        const bool l_bArrived = Play([&] { return (Settings().m_nFlags & a_nFlag) != 0; });
        const std::string l_sOut = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(l_bArrived) << a_sRequest;
        return l_sOut;
    }

    std::unique_ptr<ScopedConfigHome> m_pHome;
};

TEST_F(ConnectEndToEnd, TheServersRepliesLandInTheStatusRecord)
{
    StartHost({"-adminpassword", kAdminPassword});
    JoinAs(kNetRoleAdministrator, kAdminPassword);
    struct Case {
        const char* request;
        uint32_t flag;
        const char* printed;
    };
    for (const Case& l_case : {Case{"ServerStatus.GetStatus", 0x1, ":: Server mode: Module Running.\n"},
                               Case{"ServerStatus.GetModuleList", 0x10, ":: Server module list: "},
                               Case{"ServerStatus.GetPlayerList", 0x20, ":: Server player list ::\n"},
                               Case{"ServerStatus.GetBannedList", 0x40, ":: Server banned list ::\n"},
                               Case{"ServerStatus.GetSavegameList", 0x80, ":: Module savegame list: "},
                               Case{"ServerStatus.GetPortalList", 0x200, ":: Server portal list ::\n"}}) {
        SCOPED_TRACE(l_case.request);
        const std::string l_sOut = Ask(l_case.request, l_case.flag);
        EXPECT_NE(l_sOut.find(l_case.printed), std::string::npos) << l_sOut;
    }
    EXPECT_EQ(Settings().m_nMode, CQDServerSettings::kModeModuleRunning);
    EXPECT_NE(Settings().m_sPlayerList.find("Root"), std::string::npos) << Settings().m_sPlayerList;

    const std::string l_sOut = Ask("ServerStatus.GetSettings", CQDServerSettings::kFlagSetting);
    EXPECT_NE(l_sOut.find(":: GetSettings.MaxPlayers "), std::string::npos) << l_sOut;
    for (const char* l_pOption : {"AllowLocal", "ELC", "ILR", "OnePartyOnly", "PauseAndPlay", "ReloadWhenEmpty",
                                  "PostGameToInternet", "Difficulty", "AtIntervals", "MinLevel", "MaxLevel",
                                  "MaxPlayers", "GameType", "GetPVP", "SessionName"}) {
        EXPECT_NE(l_sOut.find(std::string(":: GetSettings.") + l_pOption + " "), std::string::npos)
            << l_pOption << " was not stored";
    }
    EXPECT_GT(Settings().m_nMaxPlayers, 0);
    EXPECT_EQ(Settings().m_bEnforceLegalCharacters, 0) << "qdhost runs with -elc 0";
}

TEST_F(ConnectEndToEnd, AnAdministratorBansByNameAndBootsByNumber)
{
    StartHost({"-adminpassword", kAdminPassword, "-playerpassword", kPassword});
    JoinAs(kNetRoleAdministrator, kAdminPassword);
    m_watcher = std::make_unique<ScriptedClient>(&m_rules);
    ASSERT_TRUE(m_watcher->Connect(m_nPort, "Mallory", kPassword, kJoinMs)) << m_watcher->Error();

    EXPECT_STREQ(RunConsoleCommand("banplayername Eve"), "Success");
    Settings().m_nFlags = 0;
    EXPECT_STREQ(RunConsoleCommand("getbannedlist"), "Success");
    ASSERT_TRUE(Play([&] { return (Settings().m_nFlags & CQDServerSettings::kFlagBannedList) != 0; }));
    EXPECT_NE(Settings().m_sBannedList.find("\nEve\n"), std::string::npos) << Settings().m_sBannedList;

    // The administrator took the first connection, the scripted player the next.
    const std::string l_sPlayers = Ask("ServerStatus.GetPlayerList", CQDServerSettings::kFlagPlayerList);
    ASSERT_NE(Settings().m_sPlayerList.find("Mallory"), std::string::npos) << l_sPlayers;
    EXPECT_EQ(Admin().SendBoot(1), 1);
    EXPECT_TRUE(Play([&] { return m_watcher->WasDisconnected() || !m_watcher->IsConnected(); }))
        << "the booted player is still connected";
    EXPECT_TRUE(App().GetNetworkLayer()->IsConnectedToServer()) << "the administrator stays";
}

TEST_F(ConnectEndToEnd, APlayerIsRefusedByThePasswordCommandsAndIgnoredByTheServer)
{
    StartHost({"-playerpassword", kPassword});
    JoinAs(kNetRolePlayer, kPassword);
    EXPECT_STREQ(RunConsoleCommand("setserveradminpassword taken"), "Failure");
    EXPECT_STREQ(RunConsoleCommand("setgamemasterpassword taken"), "Failure");
    Settings().m_nFlags = 0;
    EXPECT_EQ(Admin().SendRequest("ServerStatus.GetStatus"), 1);
    EXPECT_FALSE(Play([&] { return Settings().m_nFlags != 0; }, 1500)) << "a player's request got an answer";
}

TEST_F(ConnectEndToEnd, TheProtectedPlayerPasswordAdmitsTheTypedOneOnly)
{
    std::string l_sProtected;
    ASSERT_TRUE(qdv::secret::Protect("typedpw", l_sProtected));
    ASSERT_TRUE(qdv::ini::WriteValue(m_install.Path("game/qdvplayer.ini"), "Server Options", "PlayerPassword",
                                     l_sProtected));
    const std::string l_sFile = ReadText(m_install.Path("game/qdvplayer.ini"));
    EXPECT_EQ(l_sFile.find("typedpw"), std::string::npos) << l_sFile;
    StartHost();
    ScriptedClient l_wrong(&m_rules);
    EXPECT_FALSE(l_wrong.Connect(m_nPort, "Eve", "wrongpw", kJoinMs)) << "a wrong password was admitted";
    ScriptedClient l_right(&m_rules);
    EXPECT_TRUE(l_right.Connect(m_nPort, "Ann", "typedpw", kJoinMs)) << l_right.Error();
}

// The connect panel over the client's own network layer: the right password connects (3), a
// wrong one shows the reason of the code the network layer reports.
class ConnectPanelEndToEnd : public ConnectEndToEnd {
protected:
    CPanelServerConnect* OpenPanel(const char* a_pPassword)
    {
        const std::string l_sAddress = "127.0.0.1:" + std::to_string(m_nPort);
        auto* l_pPanel = new CPanelServerConnect(CTavString(l_sAddress.c_str()), 0, 0, 0, CTavString(a_pPassword));
        l_pPanel->SetDoneCallback(
            [](CPanel*, uint32_t a_nResult, void* a_pContext) {
                static_cast<ConnectPanelEndToEnd*>(a_pContext)->m_results.push_back(a_nResult);
            },
            this);
        l_pPanel->OpenOnTop();
        return l_pPanel;
    }
    std::string BoxText(CPanelServerConnect* a_pPanel)
    {
        std::string l_sText;
        StringGob* l_pString = a_pPanel->m_messageBox.m_text.GetString();
        for (int32_t i = 0; l_pString != nullptr && i < l_pString->GetLineCount(); ++i) {
            // The box wraps its lines; the texts are read whole.
            l_sText += l_pString->GetLineText(i);
        }
        return l_sText;
    }
    std::vector<uint32_t> m_results;
};

TEST_F(ConnectPanelEndToEnd, TheRightPasswordConnectsAndAWrongOneShowsWhy)
{
    StartHost({"-playerpassword", kPassword});
    StartClient();
    CPanelServerConnect* l_pWrong = OpenPanel("wrongpw");
    ASSERT_TRUE(Play([&] { return l_pWrong->m_bActive == 0; }, kJoinMs)) << BoxText(l_pWrong);
    const int32_t l_nCode = App().GetNetworkLayer()->GetConnectResult();
    EXPECT_EQ(l_nCode, static_cast<int32_t>(CNetworkLayerInternal::kRefusePassword)) << "a wrong password";
    const std::string l_sBox = BoxText(l_pWrong);
    EXPECT_NE(l_sBox.find("Could not connect to the server."), std::string::npos) << l_sBox;
    CTlkFetchResult l_reason;
    ASSERT_NE(g_pTlkTable->Fetch(CPanelServerConnect::FailureText(l_nCode), l_reason), 0);
    EXPECT_NE(l_sBox.find(l_reason.m_sText.CStr()), std::string::npos) << l_sBox << " code " << l_nCode;
    EXPECT_TRUE(m_results.empty());
    l_pWrong->OnCancel();
    EXPECT_EQ(m_results, (std::vector<uint32_t>{1}));

    m_results.clear();
    OpenPanel(kPassword);
    EXPECT_TRUE(Play([&] { return !m_results.empty(); }, kJoinMs));
    EXPECT_EQ(m_results, (std::vector<uint32_t>{3}));
    EXPECT_TRUE(App().GetNetworkLayer()->IsConnectedToServer());
}

// The program as a player starts it with "+connect", against a real server: every way its join or
// its game ends prints the text the player is shown and ends the program with a status of its own
// (a wrong password, a full server, no server at all, a server that shuts down under the game).
TEST_F(ConnectEndToEnd, EachEndingOfTheProgramSaysWhyAndExitsWithItsOwnStatus)
{
    ASSERT_NO_FATAL_FAILURE(WriteClientSettings("Ada"));
    StartHost({"-playerpassword", kPassword, "-maxclients", "1"});
    struct Case {
        const char* name;
        const char* password;
        int status;
        // What the ending's line says, in this order.
        std::vector<std::string> texts;
    };
    // A server waiting on the port the client asks: none, for the case without a server.
    const uint16_t l_nNoServer = FreeUdpPort();
    ScriptedClient l_other(&m_rules);
    for (const Case& r_case :
         {Case{"a wrong password", "wrongpw", 3, {"Could not connect to the server. Reason: Wrong password."}},
          Case{"a full server", kPassword, 4, {"Could not connect to the server. Reason: The server is full."}},
          // The network layer's deadline or the panel's own, whichever ends the wait first.
          Case{"no server", kPassword, 2, {"Could not connect to the server. ", "The server did not answer."}},
          // A server on this machine gives no reason: the client says who ended the game.
          Case{"the server shuts down", kPassword, 7, {"The server ended the connection."}}}) {
        SCOPED_TRACE(r_case.name);
        const std::string l_sName = r_case.name;
        uint16_t l_nPort = m_nPort;
        if (l_sName == "a full server") {
            // The one player the server takes is there already.
            ASSERT_TRUE(l_other.Connect(m_nPort, "Bob", kPassword, kJoinMs)) << l_other.Error();
        } else if (l_sName == "no server") {
            l_other.Disconnect();
            l_nPort = l_nNoServer;
        }
        ChildProcess l_client(
            QDV_QDCLIENT_PATH, m_install.Root(),
            {"--headless", "+connect", "127.0.0.1:" + std::to_string(l_nPort), "+password", r_case.password},
            ClientEnvironment());
        ASSERT_TRUE(l_client.Started());
        if (r_case.status == 7) {
            ASSERT_TRUE(l_client.WaitFor("front end: entered", 40000)) << l_client.Output();
            EXPECT_TRUE(m_server.Stop()) << ServerLog();
        }
        EXPECT_EQ(l_client.Wait(60000), r_case.status) << l_client.Output();
        // One line says why, on the output and in the log alike.
        const std::string& r_sOut = l_client.Output();
        const size_t l_nAt = r_sOut.find("qdclient: ended: ");
        ASSERT_NE(l_nAt, std::string::npos) << r_sOut;
        const std::string l_sLine = r_sOut.substr(l_nAt + 10, r_sOut.find('\n', l_nAt) - l_nAt - 10);
        size_t l_nFrom = 0;
        for (const std::string& r_sText : r_case.texts) {
            l_nFrom = l_sLine.find(r_sText, l_nFrom);
            EXPECT_NE(l_nFrom, std::string::npos) << l_sLine;
        }
        EXPECT_NE(l_sLine.find("(exit status " + std::to_string(r_case.status) + ")"), std::string::npos) << l_sLine;
        EXPECT_NE(ClientLog().find(l_sLine), std::string::npos) << ClientLog();
    }
}

// The program as a player starts it, without a server: the menu comes up after the legal screen,
// the input file clicks Exit, and the program ends with 0 at once. The software rasterizer of the
// headless window finishes each frame as it is shown, so the end does not wait for frames left
// behind (it did, a minute and more after a few tens of thousands of menu frames).
TEST_F(ConnectEndToEnd, TheHeadlessProgramEndsPromptlyWhenItsInputClicksExit)
{
    ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Display Options]\nFullScreen=0\nDisable Movies=1\n"));
    ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Profile]\nPlayer Name=Ada\n"));
    // The menu of the demo fills the 800 by 600 window; Exit is its lowest button, 440 to 480
    // pixels from the top. The legal screen is gone after 7.2 s of the client's clock.
    ASSERT_TRUE(m_install.WriteFile("exit.txt", "wait 9000\nclick 400 460\nwait 30000\n"));
    const auto l_start = std::chrono::steady_clock::now();
    ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(), {"--headless", "--autoplay", m_install.Path("exit.txt")},
                          ClientEnvironment());
    ASSERT_TRUE(l_client.Started());
    EXPECT_EQ(l_client.Wait(90000), 0) << l_client.Output();
    const auto l_seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - l_start).count();
    const std::string& r_sOut = l_client.Output();
    EXPECT_NE(r_sOut.find("qdclient: autoplay: click 400 460 left"), std::string::npos) << r_sOut;
    EXPECT_NE(r_sOut.find("qdclient: app manager deleted"), std::string::npos) << r_sOut;
    // The autoplay's own end would come 30 s of the client's clock after the click.
    EXPECT_LT(l_seconds, 35) << "Exit did not end the program at once:\n" << r_sOut;
}

}  // namespace
}  // namespace qdv::test::client_e2e
