// The direct connection and the password prompt on the demo installation: the address kept in the
// player settings, written before each attempt, the "+connect" start that connects without a key
// press, and the game master's texts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientfrontend/panelserverconnect.h"
#include "clientmultiplayer/paneldirectconnect.h"
#include "clientmultiplayer/panelplayerpassword.h"
#include "tavbase/tlktable.h"
#include "testsupport/multiplayerfixture.h"

namespace direct_connect_test {

using qdv::test::MultiplayerTest;

std::string Text(const CGuiEditBox& a_box)
{
    return a_box.GetText().CStr();
}

std::string TlkText(uint32_t a_nStrRef)
{
    g_pTlkTable->m_nGender = 0;
    return g_pTlkTable->FetchText(a_nStrRef).CStr();
}

class DirectConnectTest : public MultiplayerTest {
protected:
    void TearDown() override
    {
        CPanelDirectConnect::CommandLineRequest() = 0;
        delete m_pPanel;
        m_pPanel = nullptr;
        MultiplayerTest::TearDown();
    }
    CPanelDirectConnect& Open()
    {
        m_pPanel = new CPanelDirectConnect();
        return OpenRecorded(m_pPanel);
    }
    CPanelDirectConnect* m_pPanel = nullptr;
};

struct ProfileCase {
    const char* m_pName;
    const char* m_pIni;
    const char* m_pAddress;
};

void PrintTo(const ProfileCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class DirectConnectProfileTest : public DirectConnectTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(DirectConnectProfileTest, TheAddressBoxOffersTheKeptAddress)
{
    Start(GetParam().m_pIni);
    CPanelDirectConnect& r_panel = Open();
    EXPECT_EQ(Text(r_panel.m_addressBox), GetParam().m_pAddress);
    EXPECT_EQ(Text(r_panel.m_passwordBox), "");
    EXPECT_EQ(r_panel.m_addressBox.m_bFullEditing, 0);
    EXPECT_EQ(r_panel.m_passwordBox.m_bFullEditing, 0);
    EXPECT_TRUE(IsOnTop("DIRECTCONNECT"));
}

INSTANTIATE_TEST_SUITE_P(
    Profile, DirectConnectProfileTest,
    ::testing::Values(ProfileCase{"Missing", "", "127.0.0.1:5121"},
                      ProfileCase{"Empty", "[Profile]\nDirect Connect IP=\n", "127.0.0.1:5121"},
                      ProfileCase{"Kept", "[Profile]\nDirect Connect IP=10.9.8.7:5300\n", "10.9.8.7:5300"}),
    [](const ::testing::TestParamInfo<ProfileCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(DirectConnectTest, TheAddressIsWrittenBeforeTheAttemptAndAFailureLeavesThePanelOpen)
{
    Start();
    CPanelDirectConnect& r_panel = Open();
    r_panel.m_addressBox.SetText(CTavString("10.1.2.3:5200"));
    ASSERT_TRUE(Driver().Press("DIRECTCONNECT", "OkButton"));
    // The connect panel runs on top, and the profile already holds the address it tries.
    ASSERT_TRUE(IsOnTop("SERVER_CONNECT"));
    EXPECT_NE(PlayerIni().find("Direct Connect IP=10.1.2.3:5200"), std::string::npos) << PlayerIni();
    CPanelServerConnect* l_pConnect = r_panel.m_connect.Get();
    ASSERT_NE(l_pConnect, nullptr);
    EXPECT_EQ(std::string(l_pConnect->m_sAddress.CStr()), "10.1.2.3");
    EXPECT_EQ(l_pConnect->m_nPort, 5200);
    // An empty password box connects without a password.
    EXPECT_TRUE(l_pConnect->m_sPassword.IsEmpty());
    EXPECT_EQ(l_pConnect->m_bExistingSlot, 0);

    // Given up: the panel stays with what was typed.
    l_pConnect->OnCancel();
    EXPECT_TRUE(m_results.empty());
    EXPECT_TRUE(IsOnTop("DIRECTCONNECT"));
    EXPECT_EQ(Text(r_panel.m_addressBox), "10.1.2.3:5200");
    EXPECT_EQ(r_panel.m_connect.Get(), nullptr);
}

TEST_F(DirectConnectTest, AJoinedServerClosesThePanelWithFour)
{
    Start();
    CPanelDirectConnect& r_panel = Open();
    r_panel.m_passwordBox.SetText(CTavString("opensesame"));
    r_panel.Connect();
    CPanelServerConnect* l_pConnect = r_panel.m_connect.Get();
    ASSERT_NE(l_pConnect, nullptr);
    EXPECT_EQ(std::string(l_pConnect->m_sPassword.CStr()), "opensesame");
    // A second Enter while the attempt runs starts no second one.
    r_panel.Connect();
    EXPECT_EQ(r_panel.m_connect.Get(), l_pConnect);
    // The connect panel's own end of a joined server: it closes with 3 and deletes itself.
    l_pConnect->CloseOnTop(CPanelServerConnect::kResultConnected);
    delete l_pConnect;
    EXPECT_EQ(m_results, (std::vector<uint32_t>{CPanelDirectConnect::kResultConnected}));
}

// Each close on a panel of its own: the GUI manager keeps the pointer's last pick between panels.
class DirectConnectCloseTest : public DirectConnectTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DirectConnectCloseTest, ClosesWithFive)
{
    Start();
    Open();
    Driver().Run(0.1);
    const std::string l_sControl = GetParam();
    if (l_sControl == "Escape") {
        EXPECT_EQ(m_pPanel->OnEscape(), 1);
    } else if (l_sControl == "XButton") {
        // The close box sits in the panel's corner, where the headless pick does not reach it.
        m_pPanel->m_xButton.m_click();
    } else {
        ASSERT_TRUE(Driver().Press("DIRECTCONNECT", l_sControl));
    }
    EXPECT_EQ(m_results, (std::vector<uint32_t>{CPanelDirectConnect::kResultClosed}));
}

INSTANTIATE_TEST_SUITE_P(Controls, DirectConnectCloseTest, ::testing::Values("CancelButton", "XButton", "Escape"),
                         [](const ::testing::TestParamInfo<const char*>& a_info) { return std::string(a_info.param); });

TEST_F(DirectConnectTest, ACommandLineRequestConnectsToTheKeptAddressWithoutAKeyPress)
{
    Start("[Profile]\nDirect Connect IP=127.0.0.1:5555\n");
    CPanelDirectConnect::CommandLineRequest() = 1;
    CPanelDirectConnect& r_panel = Open();
    // Nothing is pressed: the panel connects on its first frame. The headless client answers its
    // own connection in process, so the attempt reaches the address at once.
    EXPECT_NE(PlayerIni().find("Direct Connect IP=127.0.0.1:5555"), std::string::npos) << PlayerIni();
    ASSERT_TRUE(Driver().RunUntil([this] { return !m_results.empty(); }, 5.0));
    EXPECT_EQ(m_results, (std::vector<uint32_t>{CPanelDirectConnect::kResultConnected}));
    EXPECT_EQ(std::string(r_panel.m_sReachedAddress.CStr()), "127.0.0.1:5555");
    // The request is used once: the next panel waits for the player.
    EXPECT_EQ(CPanelDirectConnect::CommandLineRequest(), 0);
    delete m_pPanel;
    CPanelDirectConnect& r_second = Open();
    Driver().Run(0.1);
    EXPECT_EQ(r_second.m_connect.Get(), nullptr);
}

TEST_F(DirectConnectTest, AGameMastersClientShowsTheGameMastersPasswordTexts)
{
    Start();
    App().SetDungeonMasterClient(1);
    CPanelDirectConnect& r_panel = Open();
    EXPECT_EQ(std::string(r_panel.m_passwordLabel.m_text.GetAllText().CStr()),
              TlkText(CPanelDirectConnect::kTextGameMasterPassword));
    auto* l_pPrompt = new CPanelPlayerPassword();
    OpenRecorded(l_pPrompt);
    EXPECT_EQ(std::string(l_pPrompt->m_promptLabel.m_text.GetAllText().CStr()),
              TlkText(CPanelPlayerPassword::kTextGameMasterPrompt));
    EXPECT_FALSE(TlkText(CPanelPlayerPassword::kTextGameMasterPrompt).empty());
    l_pPrompt->OnCancel();
    App().SetDungeonMasterClient(0);
}

TEST_F(DirectConnectTest, ThePromptStaysForItsOpenerOnOkAndDeletesItselfOnCancel)
{
    Start();
    auto* l_pPrompt = new CPanelPlayerPassword();
    OpenRecorded(l_pPrompt);
    EXPECT_TRUE(IsOnTop("PLAYERPASSWORD"));
    EXPECT_EQ(l_pPrompt->GetPassword().GetLength(), 0);
    l_pPrompt->m_passwordBox.SetText(CTavString("letmein"));
    ASSERT_TRUE(Driver().Press("PLAYERPASSWORD", "OkButton"));
    EXPECT_EQ(m_results, (std::vector<uint32_t>{CPanelPlayerPassword::kResultOk}));
    // Still alive: the opener reads the text, then deletes it.
    EXPECT_EQ(std::string(l_pPrompt->GetPassword().CStr()), "letmein");
    delete l_pPrompt;

    m_results.clear();
    auto* l_pSecond = new CPanelPlayerPassword();
    SafePointer<CGuiObjectLife> l_alive(&l_pSecond->m_life);
    OpenRecorded(l_pSecond);
    ASSERT_TRUE(Driver().Press("PLAYERPASSWORD", "CancelButton"));
    EXPECT_EQ(m_results, (std::vector<uint32_t>{CPanelPlayerPassword::kResultCancel}));
    EXPECT_EQ(l_alive.Get(), nullptr);

    m_results.clear();
    auto* l_pThird = new CPanelPlayerPassword();
    SafePointer<CGuiObjectLife> l_thirdAlive(&l_pThird->m_life);
    OpenRecorded(l_pThird);
    EXPECT_EQ(l_pThird->OnEscape(), 1);
    EXPECT_EQ(m_results, (std::vector<uint32_t>{CPanelPlayerPassword::kResultCancel}));
    EXPECT_EQ(l_thirdAlive.Get(), nullptr);
}

}  // namespace direct_connect_test

namespace direct_connect_test {

TEST_F(DirectConnectTest, TheConnectOptionOfTheCommandLineRequestsTheDirectConnection)
{
    Start();
    std::vector<std::string> l_texts = {"qdclient", "+connect", "10.1.1.1:5121"};
    std::vector<char*> l_arguments;
    for (std::string& r_sText : l_texts) {
        l_arguments.push_back(r_sText.data());
    }
    ParseCommandLine(static_cast<int>(l_arguments.size()), l_arguments.data());
    EXPECT_EQ(CPanelDirectConnect::CommandLineRequest(), 1);
}

}  // namespace direct_connect_test
