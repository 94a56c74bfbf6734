// The internet road as a player walks it on the demo installation: the main menu's Multiplayer
// button opens the login, OK signs in against the fake master server, the multiplayer menu takes
// over, its internet button opens the server browser, and the lobby connection then takes the
// player into the group room of the loopback online service.
#include <gtest/gtest.h>

#include "clientfrontend/panelmainmenu.h"
#include "clientfrontend/panelmultiplayermenu.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientmultiplayer/panellobbyconnect.h"
#include "clientmultiplayer/panelmultilogin.h"
#include "clientmultiplayer/panelserverbrowser.h"
#include "clientmultiplayer/panelsignin.h"
#include "loginfixture.h"
#include "platform/online.h"
#include "serverapp/qdappmanager.h"

namespace mplogin_test {
namespace {

class LoginRoadTest : public LoginTest {
protected:
    void TearDown() override
    {
        if (m_pDriver != nullptr) {
            delete App().GetServerBrowserPanel();
            Services().CloseLobby();
            delete Panel<CPanelMultiplayerMenu>("PRE_MULTIPLAYER");
        }
        qdv::online::SetServiceAddress({});
        LoginTest::TearDown();
    }
    bool AwaitRequest(const std::string& a_sId)
    {
        return Driver().RunUntil(
            [&] {
                for (const std::string& l_sId : ReceivedIds()) {
                    m_requests.push_back(l_sId);
                }
                return std::find(m_requests.begin(), m_requests.end(), a_sId) != m_requests.end();
            },
            2.0);
    }
    std::vector<std::string> m_requests;
};

TEST_F(LoginRoadTest, TheInternetButtonSignsInAndTheLobbyTakesThePlayerIntoTheRoom)
{
    qdv::test::LoopbackOnlineService l_service("qdv", OnlineServiceKey().CStr());
    ASSERT_TRUE(l_service.IsOpen());
    l_service.AddRoom(100, "Casual");
    qdv::online::SetServiceAddress(l_service.Address());
    ASSERT_TRUE(m_install.WriteFile("override/onlinerooms.2da",
                                    "2DA V2.0\n\n   Label  Name  GroupId\n0  Casual  53185  100\n"));
    Start("[Profile]\nPlayer Name=Bo\nRemember Password=1\n");
    GoOnline();
    g_sBuildNumber = "999";

    App().ShowMainMenu();
    Driver().Run(0.1);
    ASSERT_TRUE(Driver().Press("PRE_MAIN", "MultiButton"));
    CPanelMultiLogin* l_pLogin = Panel<CPanelMultiLogin>("MULTI_LOGIN");
    ASSERT_NE(l_pLogin, nullptr);
    EXPECT_NE(Panel<CPanelMainMenu>("PRE_MAIN"), nullptr) << "the main menu waits behind the login";
    EXPECT_STREQ(l_pLogin->m_nameBox.GetText().CStr(), "Bo");
    l_pLogin->m_passwordBox.SetText("hunter2");
    Driver().Run(0.1);
    ASSERT_TRUE(Driver().Press("MULTI_LOGIN", "OkButton"));
    ASSERT_NE(Panel<CPanelSignIn>("SERVER_CONNECT"), nullptr);
    ASSERT_TRUE(AwaitRequest("VMPA"));
    Reply("VMPR" + Text("Bo") + Le16(0));
    Reply("VMRB" + Text("999"));
    ASSERT_TRUE(Driver().RunUntil([&] { return Panel<CPanelMultiLogin>("MULTI_LOGIN") == nullptr; }, 3.0));
    // The multiplayer menu takes the main menu's place.
    EXPECT_EQ(Panel<CPanelMainMenu>("PRE_MAIN"), nullptr) << "the main menu made way";
    ASSERT_NE(Panel<CPanelMultiplayerMenu>("PRE_MULTIPLAYER"), nullptr);
    EXPECT_TRUE(g_pAppManager->m_bMultiplayer);
    EXPECT_TRUE(qdv::secret::IsProtected(PlayerValue("Password")));

    // The internet button: the server browser takes the menu's place.
    Driver().Run(0.1);
    ASSERT_TRUE(Driver().Press("PRE_MULTIPLAYER", "IntJoinButton"));
    EXPECT_EQ(Panel<CPanelMultiplayerMenu>("PRE_MULTIPLAYER"), nullptr) << "the menu made way";
    EXPECT_NE(App().GetServerBrowserPanel(), nullptr);

    // The server browser connects to the lobby itself and takes the player into its room.
    CPanelServerBrowser* l_pBrowser = App().GetServerBrowserPanel();
    ASSERT_TRUE(Driver().RunUntil(
        [&] {
            l_service.Pump();
            return Services().GetLobbyState() == 8 && l_pBrowser->LobbyConnect() == nullptr;
        },
        5.0));
    EXPECT_EQ(l_pBrowser->GetGameRoom(), 100);
    ASSERT_EQ(l_service.Peers().size(), 1u);
    EXPECT_EQ(l_service.Peers()[0].nick, "Bo");
    EXPECT_EQ(l_service.Peers()[0].room, 100);
}

}  // namespace
}  // namespace mplogin_test
