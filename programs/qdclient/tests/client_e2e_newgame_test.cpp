// Games begun from the front end's panels on the demo installation: the program started for a
// test module reaches the yard through the module list, the character question and the character
// selection with no input; and a game hosted from the multiplayer menu (module list with the
// server options beside it, the connect panel to this machine) is played, and joined over UDP by
// the scripted client with the players' password, which a wrong password does not pass; the host
// administers that game over its own connection.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "client_e2e_fixture.h"
#include "clientapp/clientadmin.h"
#include "clientfrontend/panelcampaign.h"
#include "clientfrontend/panelcharactertype.h"
#include "clientfrontend/panelloadmodule.h"
#include "clientfrontend/panelmainmenu.h"
#include "clientfrontend/panelmultiplayermenu.h"
#include "clientfrontend/paneloptionsserver.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientfrontend/panelserverconnect.h"
#include "clientfrontend/qdfrontend.h"
#include "clientmultiplayer/panelmultilogin.h"
#include "guitoolkit/guiman.h"
#include "net/qdonlineservices.h"
#include "serverapp/servertavapp.h"
#include "tavbase/tavini.h"

namespace qdv::test::client_e2e {
namespace {

constexpr const char* kHostPassword = "pw";

class NewGameEndToEnd : public ClientEndToEnd {
protected:
    // The open panel that loaded the layout; null when none.
    static CPanel* FindPanel(const char* a_pLayout)
    {
        CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
        if (l_pGui == nullptr) {
            return nullptr;
        }
        for (TavListPos l_pPos = l_pGui->m_panels.GetHeadPos(); l_pPos != nullptr; l_pGui->m_panels.GetNext(l_pPos)) {
            CPanel* l_pPanel = l_pGui->m_panels.GetAtPos(l_pPos);
            if (l_pPanel->IsOpen() && l_pPanel->m_cLayoutName == CResRef(a_pLayout)) {
                return l_pPanel;
            }
        }
        return nullptr;
    }
    // Client frames with a frame of the in-process server after each, as the program runs them,
    // the guest pumped too, until the condition holds or the time is up.
    bool Host(const std::function<bool()>& a_condition, int a_nMilliseconds = kStepMs)
    {
        const auto l_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(a_nMilliseconds);
        for (;;) {
            ProgramPass();
            if (m_watcher != nullptr) {
                m_watcher->Pump();
            }
            if (a_condition()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= l_end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The handshake of the scripted client on a thread of its own while this client (and the
    // server it hosts) runs its frames.
    bool ConnectWhilePlaying(ScriptedClient& r_client, uint16_t a_nPort, const char* a_pName, const char* a_pPassword)
    {
        std::atomic<bool> l_bDone{false};
        bool l_bConnected = false;
        std::thread l_thread([&] {
            l_bConnected = r_client.Connect(a_nPort, a_pName, a_pPassword, 10000);
            l_bDone = true;
        });
        Host([&] { return l_bDone.load(); }, 20000);
        l_thread.join();
        return l_bConnected;
    }
    // The demo hosted from the multiplayer menu on a free game port (written to r_nGamePort), with
    // the players' password, and the host's own Ada in its yard.
    void HostTheDemo(uint16_t& r_nGamePort)
    {
        ASSERT_NO_FATAL_FAILURE(StartClient());
        const uint16_t l_nGamePort = FreeUdpPort();
        r_nGamePort = l_nGamePort;
        CTavIni* l_pIni = g_pTavBase->m_pIni;
        ASSERT_TRUE(l_pIni->WriteValue(CTavString(std::to_string(l_nGamePort).c_str()), CTavString(".\\qdvplayer.ini"),
                                       CTavString("Server Options"), CTavString("Game Port")));
        // The test's characters are not made by the rules' character generation (as qdhost's "-elc 0").
        ASSERT_TRUE(l_pIni->WriteValue(CTavString("0"), CTavString(".\\qdvplayer.ini"), CTavString("Server Options"),
                                       CTavString("Enforce Legal Characters")));
        const std::vector<uint8_t> l_character = CharacterFileBytes({"Ada", "Tester", 30, 20, 0});
        ASSERT_TRUE(m_install.MakeDir("localvault"));
        ASSERT_TRUE(m_install.WriteFile("localvault/ada.bic", std::string(l_character.begin(), l_character.end())));

        // The main menu, then Multiplayer and the login; without the online services the login
        // goes on at once to the multiplayer menu.
        // The shell without its logo sequence, which nobody here watches.
        App().StartShell();
        App().TearDownFrontEnd();
        App().ShowMainMenu();
        ASSERT_TRUE(Host([&] { return FindPanel("PRE_MAIN") != nullptr; }, 5000));
        App().GetOnlineServices()->SetEnabled(0);
        static_cast<CPanelMainMenu*>(FindPanel("PRE_MAIN"))->OnMulti();
        auto* l_pLogin = static_cast<CPanelMultiLogin*>(FindPanel("MULTI_LOGIN"));
        ASSERT_NE(l_pLogin, nullptr);
        l_pLogin->m_nameBox.SetText(CTavString("Ada"));
        l_pLogin->m_passwordBox.SetText(CTavString("hunter2"));
        l_pLogin->Login();
        auto* l_pMenu = static_cast<CPanelMultiplayerMenu*>(FindPanel("PRE_MULTIPLAYER"));
        ASSERT_NE(l_pMenu, nullptr);
        ASSERT_TRUE(g_pAppManager->m_bMultiplayer);
        // New, then Other modules: the hosting module list with its companion.
        l_pMenu->OnNew();
        CPanel* l_pCampaign = FindPanel("PRE_CAMPAIGN");
        ASSERT_NE(l_pCampaign, nullptr);
        static_cast<CPanelCampaign*>(l_pCampaign)->OnOther();
        auto* l_pList = static_cast<CPanelLoadModule*>(FindPanel("PRE_LOADMODM"));
        ASSERT_NE(l_pList, nullptr);
        ASSERT_NE(l_pList->m_pCompanion, nullptr);
        l_pList->m_pCompanion->m_serverName.SetText(CTavString("Demo Hall"));
        l_pList->m_pCompanion->m_maxPlayers.SetText(CTavString("4"));
        l_pList->m_pCompanion->m_playerPassword.SetText(CTavString(kHostPassword));
        int32_t l_nDemo = -1;
        for (int32_t i = 0; i < l_pList->GetNames().num; ++i) {
            l_nDemo = l_pList->GetNames().element[i] == CTavString("demo") ? i : l_nDemo;
        }
        ASSERT_GE(l_nDemo, 0);
        l_pList->m_moduleList.m_tabs.Select(l_nDemo);
        l_pList->Load();
        auto* l_pQuestion = static_cast<CPanelCharacterType*>(FindPanel("PRE_CHARTYPE"));
        ASSERT_NE(l_pQuestion, nullptr);
        l_pQuestion->OnUsePremade();

        // The connect panel to this machine; the server hosts on the game port.
        auto* l_pConnect = static_cast<CPanelServerConnect*>(FindPanel("SERVER_CONNECT"));
        ASSERT_NE(l_pConnect, nullptr);
        EXPECT_EQ(l_pConnect->m_nPort, l_nGamePort);
        ASSERT_TRUE(Host([&] { return App().GetPlayModulePanel() != nullptr; }, kJoinMs))
            << "the host was not joined: "
            << (FindPanel("SERVER_CONNECT") != nullptr ? l_pConnect->m_messageBox.GetText().CStr() : "(no connect panel)");
        CPanelPlayModule* l_pSelection = App().GetPlayModulePanel();
        EXPECT_EQ(l_pSelection->GetOrigin(), CPanelPlayModule::kOriginModuleList);
        ASSERT_TRUE(
            Host([&] { return l_pSelection->m_bPlayAllowed != 0 && l_pSelection->SelectByResRef(CResRef("ada")) != 0; },
                 kJoinMs))
            << "the hosted module never allowed play; received " << ReceivedKeys();
        l_pSelection->Play();
        CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
        ASSERT_TRUE(Host([&] { return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kPlaying; }, kJoinMs))
            << "the join stopped in state " << l_pFrontEnd->GetJoinState() << "; received " << ReceivedKeys();
        EXPECT_EQ(App().GetModule()->GetCurrentArea()->m_cResRef, CResRef("demo_yard"));
    }
};

TEST_F(NewGameEndToEnd, TheProgramPlaysATestModuleThroughThePanelsAndEndsWithZeroOnQuit)
{
    ASSERT_NO_FATAL_FAILURE(WriteClientSettings("Ada"));
    ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(), {"--headless", "+TestNewModule", "demo"},
                          ClientEnvironment());
    ASSERT_TRUE(l_client.Started());
    EXPECT_TRUE(l_client.WaitFor("front end: asked the server \"Module.Load demo\"", 40000)) << l_client.Output();
    EXPECT_TRUE(l_client.WaitFor("front end: the player chose character ada", 40000)) << l_client.Output();
    EXPECT_TRUE(l_client.WaitFor("front end: entered demo_yard with character ada", 40000)) << l_client.Output();
    EXPECT_EQ(l_client.Output().find("loading module demo in this process"), std::string::npos)
        << "the scripted start stays out of it";
    l_client.Terminate();
    EXPECT_EQ(l_client.Wait(20000), 0) << l_client.Output();
}

TEST_F(NewGameEndToEnd, AGameHostedFromTheMultiplayerMenuIsJoinedWithThePlayersPassword)
{
    uint16_t l_nGamePort = 0;
    ASSERT_NO_FATAL_FAILURE(HostTheDemo(l_nGamePort));

    // A wrong password does not pass; the players' password enters the yard. The server runs in
    // this process's frames, so the guest's handshake waits on a thread of its own meanwhile.
    {
        ScriptedClient l_stranger(&m_rules);
        EXPECT_FALSE(ConnectWhilePlaying(l_stranger, l_nGamePort, "Eve", "wrong")) << "a wrong password was let in";
    }
    m_watcher = std::make_unique<ScriptedClient>(&m_rules);
    ScriptedClient* l_pGuest = m_watcher.release();
    const bool l_bGuestIn = ConnectWhilePlaying(*l_pGuest, l_nGamePort, "Bob", kHostPassword);
    m_watcher.reset(l_pGuest);
    ASSERT_TRUE(l_bGuestIn) << m_watcher->Error();
    ASSERT_TRUE(m_watcher->UploadCharacter(CharacterFileBytes({"Bob", "Tester", 30, 20, 0})));
    ASSERT_TRUE(Host([&] { return m_watcher->ReceivedMessage(2, 5); })) << "the guest was not admitted";
    ASSERT_TRUE(m_watcher->ReportModuleReady());
    ASSERT_TRUE(Host([&] { return m_watcher->AreaMessages() > 0; })) << "no area for the guest";
    ASSERT_TRUE(m_watcher->ReportAreaLoaded());
    ASSERT_TRUE(Host([&] { return CreatureNamed(*m_watcher, "Ada") != 0; }))
        << "the guest never saw the host's creature";
    EXPECT_EQ(m_watcher->AreaName(), "demo_yard");
}

// The host administers its own game over its own connection: the server's replies land in the
// client's status record, a name it bans is listed, and the guest it boots by number is gone.
TEST_F(NewGameEndToEnd, TheHostAdministersTheGameItHostsOverItsOwnConnection)
{
    uint16_t l_nGamePort = 0;
    ASSERT_NO_FATAL_FAILURE(HostTheDemo(l_nGamePort));
    m_watcher = std::make_unique<ScriptedClient>(&m_rules);
    ScriptedClient* l_pGuest = m_watcher.release();
    const bool l_bGuestIn = ConnectWhilePlaying(*l_pGuest, l_nGamePort, "Bob", kHostPassword);
    m_watcher.reset(l_pGuest);
    ASSERT_TRUE(l_bGuestIn) << m_watcher->Error();

    CQDClientAdmin& r_admin = *App().GetInternal()->m_pClientAdmin;
    CQDServerSettings& r_settings = *App().GetInternal()->m_pServerSettings;
    auto l_ask = [&](const char* a_pRequest, uint32_t a_nFlag) {
        r_settings.m_nFlags &= ~a_nFlag;
        EXPECT_EQ(r_admin.SendRequest(a_pRequest), 1) << a_pRequest;
        return Host([&] { return (r_settings.m_nFlags & a_nFlag) != 0; });
    };
    EXPECT_TRUE(l_ask("ServerStatus.GetStatus", 0x1)) << "the host is not its server's administrator";
    EXPECT_EQ(r_settings.m_nMode, CQDServerSettings::kModeModuleRunning);
    EXPECT_TRUE(l_ask("ServerStatus.GetSettings", CQDServerSettings::kFlagSetting));
    EXPECT_GT(r_settings.m_nMaxPlayers, 0);
    EXPECT_EQ(r_admin.SendBanName("Eve"), 1);
    r_settings.m_nFlags &= ~CQDServerSettings::kFlagBannedList;
    EXPECT_EQ(r_admin.SendGetBannedList(), 1);
    ASSERT_TRUE(Host([&] { return (r_settings.m_nFlags & CQDServerSettings::kFlagBannedList) != 0; }));
    EXPECT_NE(r_settings.m_sBannedList.find("\nEve\n"), std::string::npos) << r_settings.m_sBannedList;
    ASSERT_TRUE(l_ask("ServerStatus.GetPlayerList", CQDServerSettings::kFlagPlayerList));
    EXPECT_NE(r_settings.m_sPlayerList.find("Bob"), std::string::npos) << r_settings.m_sPlayerList;

    // The host took the first connection, the guest the next.
    EXPECT_EQ(r_admin.SendBoot(1), 1);
    EXPECT_TRUE(Host([&] { return m_watcher->WasDisconnected() || !m_watcher->IsConnected(); }))
        << "the booted guest is still connected";
    EXPECT_EQ(App().GetFrontEnd()->GetJoinState(), CQDFrontEnd::kPlaying) << "the host plays on";
}

}  // namespace
}  // namespace qdv::test::client_e2e
