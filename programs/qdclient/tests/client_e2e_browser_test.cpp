// The server browser against the real server and the test's own online service: qdhost serves the
// demo module with a player password and "-publicserver 1", its [Online Services] pointing at the
// test's loopback service, to which it reports, and at a master server of the test on a port of
// its own, which verifies the joining player's login. The client signs in through the
// multiplayer menu against a second fake master server; its browser connects to the service's
// lobby and its group room, lists the server in the password colour, asks for the password on
// Connect and joins with it (character selection, Back leading to the browser); the server then
// stands at the end of the history. With the passworded servers hidden the row never comes.
#include "client_e2e_fixture.h"

#include "clientfrontend/panelmainmenu.h"
#include "clientfrontend/panelmultiplayermenu.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientfrontend/panelserverconnect.h"
#include "clientmultiplayer/browserpages.h"
#include "clientmultiplayer/panelserverdetails.h"
#include "clientmultiplayer/panellobbychat.h"
#include "clientmultiplayer/panelmultilogin.h"
#include "clientmultiplayer/panelplayerpassword.h"
#include "clientmultiplayer/panelserverbrowser.h"
#include "net/qdonlineservices.h"
#include "platform/ini.h"
#include "platform/online.h"
#include "testsupport/loopbackonline.h"

namespace qdv::test::client_e2e {
namespace {

// The game's lobby rooms, in both installations: the server reports the first one's group.
constexpr const char* kBrowserRooms = "2DA V2.0\n\n   Label  Name  GroupId\n0  Casual  53185  100\n";

class BrowserEndToEnd : public ClientEndToEnd {
protected:
    void TearDown() override
    {
        if (m_browserAlive.Get() != nullptr) {
            delete m_pBrowser;
        }
        if (m_pManager != nullptr && m_bClientStarted && App().GetOnlineServices() != nullptr) {
            App().GetOnlineServices()->CloseLobby();
        }
        ClientEndToEnd::TearDown();
        qdv::online::SetServiceAddress({});
    }
    void StartHostAndClient(const std::string& a_sProfile = "")
    {
        ASSERT_TRUE(m_service.IsOpen());
        ASSERT_TRUE(m_master.IsOpen());
        ASSERT_TRUE(m_serverMaster.IsOpen());
        m_service.AddRoom(100, "Casual");
        const std::string l_sService = "127.0.0.1:" + std::to_string(m_service.Port());
        for (const std::string& l_sRoot : {m_install.Root(), m_sGame}) {
            ASSERT_TRUE(fs::create_directories(l_sRoot + "/override") || fs::is_directory(l_sRoot + "/override"));
            std::ofstream(l_sRoot + "/override/onlinerooms.2da") << kBrowserRooms;
        }
        // The server finds its master server and service in its installation's settings: a host
        // text that is no address fails its look-up at once, and the server goes to its built-in
        // address, which names the test's master server with its own port.
        const std::string l_sServerIni = m_sGame + "/qdv.ini";
        const std::string l_sServerMaster = "127.0.0.1:" + std::to_string(m_serverMaster.Port());
        ASSERT_TRUE(qdv::ini::WriteValue(l_sServerIni, "Online Services", "Master Server Host", "127.0.0.256"));
        ASSERT_TRUE(qdv::ini::WriteValue(l_sServerIni, "Online Services", "Fallback Address 1", l_sServerMaster));
        ASSERT_TRUE(qdv::ini::WriteValue(l_sServerIni, "Online Services", "Fallback Address 128", l_sServerMaster));
        ASSERT_TRUE(qdv::ini::WriteValue(l_sServerIni, "Online Services", "Service Address", l_sService));
        std::string l_sError;
        ASSERT_TRUE(m_server.StartServing(QDV_QDHOST_PATH, m_sGame,
                                          {"-playerpassword", kPassword, "-elc", "0", "-publicserver", "1",
                                           "-servername", "Browser Keep", "-module", "demo"},
                                          kJoinMs, m_nPort, l_sError))
            << "qdhost did not run the module: " << l_sError;
        ASSERT_NO_FATAL_FAILURE(StartClient());
        // The client is this process: its online layer goes to the same service.
        qdv::online::SetServiceAddress(m_service.Address());
        for (const auto& [l_sKey, l_sValue] : PlayerSettings(a_sProfile)) {
            ASSERT_TRUE(qdv::ini::WriteValue(m_install.Path("qdvplayer.ini"), "Profile", l_sKey, l_sValue));
        }
        const std::vector<uint8_t> l_character = CharacterFileBytes({"Lana", "Tester", 30, 20, 0});
        ASSERT_TRUE(m_install.MakeDir("localvault"));
        ASSERT_TRUE(m_install.WriteFile("localvault/lana.bic", std::string(l_character.begin(), l_character.end())));
        App().GetInternal()->m_sPlayerName = CTavString("Lana");
        // The sign-in's outcome: the services on and talking to the test's master server. The
        // client's own lookup of the master server's host name is over (a failed one would take
        // the services off again).
        App().GetNetworkLayer()->CancelHostLookup();
        App().GetInternal()->m_nMasterServerLookup = 0;
        App().GetOnlineServices()->SetEnabled(1);
        App().GetNetworkLayer()->SetMasterServerAddress(kLoopback, m_master.Port());
    }
    static std::vector<std::pair<std::string, std::string>> PlayerSettings(const std::string& a_sProfile)
    {
        std::vector<std::pair<std::string, std::string>> l_pairs;
        std::istringstream l_lines(a_sProfile);
        std::string l_sLine;
        while (std::getline(l_lines, l_sLine)) {
            const size_t l_nEquals = l_sLine.find('=');
            if (l_nEquals != std::string::npos) {
                l_pairs.emplace_back(l_sLine.substr(0, l_nEquals), l_sLine.substr(l_nEquals + 1));
            }
        }
        return l_pairs;
    }
    static std::string Le16(uint32_t a_n)
    {
        return std::string{static_cast<char>(a_n & 0xFF), static_cast<char>((a_n >> 8) & 0xFF)};
    }
    // A length-prefixed text of a master-server message at a_nAt; empty when cut short.
    static std::string TextAt(const std::string& a_sBytes, size_t& r_nAt)
    {
        if (r_nAt + 2 > a_sBytes.size()) {
            return {};
        }
        const size_t l_nLength = static_cast<uint8_t>(a_sBytes[r_nAt]) | (static_cast<uint8_t>(a_sBytes[r_nAt + 1]) << 8);
        r_nAt += 2;
        if (r_nAt + l_nLength > a_sBytes.size()) {
            return {};
        }
        std::string l_sText = a_sBytes.substr(r_nAt, l_nLength);
        r_nAt += l_nLength;
        return l_sText;
    }
    // The server's master server: its status is good and every player it asks about is known.
    void AnswerServerMaster()
    {
        FakeMasterServer& r_master = m_serverMaster;
        r_master.Pump();
        for (const FakeMasterServer::Datagram& r_datagram : r_master.received) {
            const std::string l_sId = r_datagram.bytes.substr(0, 4);
            if (l_sId == "VMST") {
                r_master.SendTo("VMSR" + Le16(0), r_datagram.port);
            } else if (l_sId == "VMPA") {
                size_t l_nAt = 6;
                TextAt(r_datagram.bytes, l_nAt);
                const std::string l_sName = TextAt(r_datagram.bytes, l_nAt);
                m_verified.push_back(l_sName);
                r_master.SendTo("VMPR" + Le16(static_cast<uint32_t>(l_sName.size())) + l_sName + Le16(0),
                                      r_datagram.port);
            }
        }
        r_master.received.clear();
    }
    // Client frames with the service and the server's master server answering beside them.
    bool PlayOnline(const std::function<bool()>& a_condition, int a_nMilliseconds)
    {
        return Play(
            [&] {
                m_service.Pump();
                AnswerServerMaster();
                return a_condition();
            },
            a_nMilliseconds);
    }
    CPanelServerBrowser& OpenBrowser()
    {
        m_pBrowser = new CPanelServerBrowser();
        m_browserAlive.Assign(&m_pBrowser->m_life);
        m_pBrowser->OpenOnTop();
        return *m_pBrowser;
    }
    bool BrowserAlive() const { return m_browserAlive.Get() != nullptr; }
    // The internet road: the main menu's login, its sign-in answered by the test's master server,
    // the multiplayer menu that takes the main menu's place, and the browser that takes the
    // multiplayer menu's.
    void SignIn()
    {
        App().ShowMainMenu();
        Play([] { return false; }, 50);
        auto* l_pMain = TopPanel<CPanelMainMenu>();
        ASSERT_NE(l_pMain, nullptr) << "no main menu";
        l_pMain->OnMulti();
        CPanelMultiLogin* l_pLogin = TopPanel<CPanelMultiLogin>();
        ASSERT_NE(l_pLogin, nullptr) << "no login panel";
        l_pLogin->m_nameBox.SetText(CTavString("Lana"));
        l_pLogin->m_passwordBox.SetText(CTavString("hunter2"));
        l_pLogin->Login();
        const uint16_t l_nClientPort = static_cast<uint16_t>(App().GetNetworkLayer()->GetLocalPort());
        CTavString l_sBuild;
        l_sBuild.Format("%u", App().GetBuildNumber());
        bool l_bAnswered = false;
        ASSERT_TRUE(PlayOnline(
            [&] {
                m_master.Pump();
                for (const FakeMasterServer::Datagram& r_datagram : m_master.received) {
                    if (!l_bAnswered && r_datagram.bytes.compare(0, 4, "VMPA") == 0) {
                        m_master.SendTo("VMPR" + Le16(4) + "Lana" + Le16(0), l_nClientPort);
                        m_master.SendTo("VMRB" + Le16(static_cast<uint32_t>(l_sBuild.GetLength())) + l_sBuild.CStr(),
                                        l_nClientPort);
                        l_bAnswered = true;
                    }
                }
                m_master.received.clear();
                return TopPanel<CPanelMultiplayerMenu>() != nullptr;
            },
            kJoinMs))
            << "the sign-in did not lead to the multiplayer menu";
        TopPanel<CPanelMultiplayerMenu>()->OnInternetJoin();
        ASSERT_NE(App().GetServerBrowserPanel(), nullptr) << "the internet button opened no browser";
        m_pBrowser = App().GetServerBrowserPanel();
        m_browserAlive.Assign(&m_pBrowser->m_life);
    }
    template <class T>
    T* TopPanel()
    {
        CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
        for (int32_t i = 0; l_pGui != nullptr && i < l_pGui->m_topPanels.num; ++i) {
            if (auto* l_pPanel = dynamic_cast<T*>(l_pGui->m_topPanels.element[i])) {
                return l_pPanel;
            }
        }
        return nullptr;
    }
    // The lobby stands, the player in the room.
    void WaitForLobby()
    {
        ASSERT_TRUE(PlayOnline(
            [&] {
                return App().GetOnlineServices()->GetLobbyState() == 8 && m_pBrowser->LobbyConnect() == nullptr;
            },
            kJoinMs))
            << "no lobby; state " << int(App().GetOnlineServices()->GetLobbyState());
        ASSERT_FALSE(m_service.Peers().empty());
        EXPECT_EQ(m_service.Peers()[0].room, 100);
    }
    CPanelServerConnect* ConnectPanel()
    {
        CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
        for (int32_t i = 0; l_pGui != nullptr && i < l_pGui->m_topPanels.num; ++i) {
            if (auto* l_pConnect = dynamic_cast<CPanelServerConnect*>(l_pGui->m_topPanels.element[i])) {
                return l_pConnect;
            }
        }
        return nullptr;
    }

    LoopbackOnlineService m_service{"qdv", OnlineServiceKey().CStr()};
    FakeMasterServer m_master;
    // The server's own master server, apart from the client's.
    FakeMasterServer m_serverMaster;
    std::vector<std::string> m_verified;
    CPanelServerBrowser* m_pBrowser = nullptr;
    SafePointer<CGuiObjectLife> m_browserAlive;
};

TEST_F(BrowserEndToEnd, TheReportedServerIsListedAndJoinedWithItsPassword)
{
    ASSERT_NO_FATAL_FAILURE(StartHostAndClient());
    ASSERT_TRUE(PlayOnline([&] { return !m_service.Servers().empty() && m_service.Servers()[0].verified; }, kJoinMs))
        << "the server never reported to the service";
    ASSERT_NO_FATAL_FAILURE(SignIn());
    CPanelServerBrowser& r_browser = *m_pBrowser;
    ASSERT_NO_FATAL_FAILURE(WaitForLobby());
    CPanelInternetPage& r_internet = *r_browser.InternetPage();
    ASSERT_TRUE(PlayOnline([&] { return r_internet.GetLineCount() > 0; }, kJoinMs)) << "the server was not listed";
    EXPECT_EQ(std::string(r_internet.GetLine(CPanelServerListPage::kName, 0).CStr()), "Browser Keep");
    // The module the server reported, as the service passed it on.
    const auto l_module = m_service.Servers()[0].keys.find(kOnlineKeyMapName);
    ASSERT_NE(l_module, m_service.Servers()[0].keys.end());
    EXPECT_FALSE(l_module->second.text.empty());
    EXPECT_EQ(std::string(r_internet.GetLine(CPanelServerListPage::kModule, 0).CStr()), l_module->second.text);
    EXPECT_EQ(r_internet.GetRowKind(0), CPanelServerListPage::kKindPassword);
    const CServerListEntry* l_pRow = r_internet.GetRow(0);
    ASSERT_NE(l_pRow, nullptr);
    EXPECT_EQ(l_pRow->m_nPort, m_nPort);

    // The row's details came with the listing: its details button shows the module's description
    // and the server's build without asking the server.
    r_internet.SelectRow(0);
    r_internet.m_detailsButton.m_click();
    CPanelServerDetails* l_pDetails = r_browser.Details();
    ASSERT_NE(l_pDetails, nullptr) << "the details did not open";
    const std::string l_sDescription = l_pDetails->m_description.GetText().CStr();
    EXPECT_NE(l_sDescription.find("A yard, a cellar and the things in them."), std::string::npos) << l_sDescription;
    EXPECT_FALSE(l_pRow->m_sBuild.IsEmpty());
    EXPECT_EQ(std::string(l_pDetails->ValueText(CPanelServerDetails::kVersion).CStr()).rfind(l_pRow->m_sBuild.CStr(), 0),
              0u)
        << l_pDetails->ValueText(CPanelServerDetails::kVersion).CStr();
    EXPECT_EQ(std::string(l_pDetails->ValueText(CPanelServerDetails::kServerName).CStr()), "Browser Keep");
    l_pDetails->CloseOnTop(0);
    ASSERT_EQ(r_browser.Details(), nullptr);

    // Connect asks for the password; the right one joins.
    r_browser.Connect();
    CPanelPlayerPassword* l_pPrompt = r_browser.PasswordPrompt();
    ASSERT_NE(l_pPrompt, nullptr) << "no password prompt";
    l_pPrompt->m_passwordBox.SetText(CTavString(kPassword));
    l_pPrompt->OnOk();
    EXPECT_NE(ConnectPanel(), nullptr);
    EXPECT_FALSE(App().GetOnlineServices()->HasLobby()) << "the join ends the listing";
    ASSERT_TRUE(PlayOnline([&] { return !BrowserAlive(); }, kJoinMs))
        << "not joined; connect panel " << (ConnectPanel() != nullptr) << " connected "
        << App().GetNetworkLayer()->IsConnectedToServer() << " lines "
        << (ConnectPanel() != nullptr ? ConnectPanel()->m_messageBox.GetText().CStr() : "");
    EXPECT_EQ(App().GetPlayModuleBack(), CPanelPlayModule::kOriginServerList);
    EXPECT_TRUE(App().GetNetworkLayer()->IsConnectedToServer());
    EXPECT_NE(App().GetPlayModulePanel(), nullptr);
    EXPECT_EQ(m_verified, std::vector<std::string>{"Lana"}) << "the server had the player's login verified";
    std::string l_sLast;
    for (int i = 0; i < 20; ++i) {
        std::string l_sValue;
        if (qdv::ini::ReadValue(m_install.Path("qdvplayer.ini"), "History Page", "Server" + std::to_string(i), l_sValue) &&
            !l_sValue.empty()) {
            l_sLast = l_sValue;
        }
    }
    EXPECT_EQ(l_sLast, "127.0.0.1:" + std::to_string(m_nPort)) << "the server ends the history";
}

TEST_F(BrowserEndToEnd, HiddenPasswordedServersAreNotListed)
{
    ASSERT_NO_FATAL_FAILURE(StartHostAndClient("ServerList Hide Passworded=1\n"));
    ASSERT_TRUE(PlayOnline([&] { return !m_service.Servers().empty() && m_service.Servers()[0].verified; }, kJoinMs))
        << "the server never reported to the service";
    CPanelServerBrowser& r_browser = OpenBrowser();
    ASSERT_NO_FATAL_FAILURE(WaitForLobby());
    PlayOnline([] { return false; }, 2000);
    EXPECT_EQ(r_browser.InternetPage()->GetLineCount(), 0);
    EXPECT_EQ(r_browser.InternetPage()->m_hidePasswords.IsChecked(), 1);
}

}  // namespace
}  // namespace qdv::test::client_e2e
