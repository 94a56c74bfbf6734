// The lobby connection progress against the test's loopback online service: connected and in the
// group room, a service that never answers, the retry and giving up; the status texts.
#include <gtest/gtest.h>

#include "clientmultiplayer/panellobbyconnect.h"
#include "loginfixture.h"
#include "platform/online.h"

namespace mplogin_test {
namespace {

// Checks how the lobby connect panel connects, times out, retries and reports its result, against
// a loopback service that lives in the test process. SetUp adds room 100 and starts the client
// with its online services on. Each test that opens the panel sets a service address first: the
// pumped service, or a port that stays silent. The panel's results arrive through the done
// callback in m_results, which can still be read once the panel is gone.
class LobbyConnectTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        ASSERT_TRUE(m_service.IsOpen());
        m_service.AddRoom(100, "Casual");
        Start("[Profile]\nPlayer Name=Bo\n");
        App().ReadPlayerName();
        Services().SetEnabled(1);
    }
    void TearDown() override
    {
        // Without a driver the client never started, and Services() would go through a null
        // pointer. The lobby is closed here because the base TearDown destroys the client.
        if (m_pDriver != nullptr) {
            Services().CloseLobby();
        }
        qdv::online::SetServiceAddress({});
        LoginTest::TearDown();
    }
    CPanelLobbyConnect* Open()
    {
        auto* l_pPanel = new CPanelLobbyConnect(100);
        // The lambda captures nothing; the fixture travels as the user pointer and is cast back
        // inside.
        l_pPanel->SetDoneCallback(
            [](CPanel*, uint32_t a_nResult, void* a_pTest) {
                static_cast<LobbyConnectTest*>(a_pTest)->m_results.push_back(a_nResult);
            },
            this);
        l_pPanel->OpenOnTop();
        return l_pPanel;
    }
    CPanelLobbyConnect* Connecting() { return Panel<CPanelLobbyConnect>("SERVER_CONNECT"); }
    CPanelOkCancel* Question() { return Panel<CPanelOkCancel>("OKCANCELPANEL"); }
    // The service runs only when pumped, so it is pumped before each check. A wait through
    // Driver().Run alone would leave it mute.
    bool RunUntil(const std::function<bool()>& a_done, double a_fSeconds)
    {
        return Driver().RunUntil(
            [&] {
                m_service.Pump();
                return a_done();
            },
            a_fSeconds);
    }

    qdv::test::LoopbackOnlineService m_service{"qdv", OnlineServiceKey().CStr()};
    std::vector<uint32_t> m_results;
};

TEST_F(LobbyConnectTest, ConnectedAndInTheGroupRoomCloseWithFive)
{
    qdv::online::SetServiceAddress(m_service.Address());
    Open();
    EXPECT_EQ(App().GetLobbyConnectPanel(), Connecting());
    ASSERT_TRUE(RunUntil([&] { return !m_results.empty(); }, 5.0));
    EXPECT_EQ(m_results, std::vector<uint32_t>{CPanelLobbyConnect::kResultConnected});
    EXPECT_EQ(Services().GetLobbyState(), 8);
    ASSERT_EQ(m_service.Peers().size(), 1u);
    EXPECT_EQ(m_service.Peers()[0].nick, "Bo");
    EXPECT_EQ(m_service.Peers()[0].room, 100);
    EXPECT_EQ(App().GetLobbyConnectPanel(), nullptr) << "the panel is gone and so is its registration";
}

TEST_F(LobbyConnectTest, ASilentServiceFailsAfterTenSecondsAndOkTriesAgainFromTheStart)
{
    // A port that takes datagrams and never answers.
    qdv::test::FakeMasterServer l_silent;
    qdv::online::SetServiceAddress({qdv::sock::kLoopbackAddress, l_silent.Port()});
    Open();
    // 9.5 seconds stay inside the ten-second limit; the 0.6 further down bring the total to 10.1,
    // just past it.
    Driver().Run(9.5);
    ASSERT_NE(Connecting(), nullptr);
    EXPECT_EQ(Connecting()->m_nFailure, 0);
    EXPECT_EQ(Connecting()->m_nState, 1);
    Driver().Run(0.6);
    ASSERT_NE(Connecting(), nullptr);
    EXPECT_EQ(Connecting()->m_nFailure, CPanelLobbyConnect::kFailureTimeout);
    EXPECT_EQ(Connecting()->m_nFailureMessage, 67725u);
    ASSERT_NE(Question(), nullptr);

    // OK clears the text, drops the lobby and returns to state 0 at once. These checks must come
    // before the next frames, which create a new lobby and move to state 1.
    Question()->CloseOnTopWithOk();
    EXPECT_TRUE(Connecting()->m_messageBox.GetText().IsEmpty());
    EXPECT_EQ(Connecting()->m_nState, 0);
    EXPECT_EQ(Connecting()->m_bActive, 1);
    EXPECT_FALSE(Services().HasLobby());
    Driver().Run(0.1);
    EXPECT_EQ(Connecting()->m_nState, 1) << "connecting again";
    EXPECT_TRUE(Services().HasLobby());

    // The retry gets a full ten seconds of its own: 0.1 have already run, so this ends at 10.2.
    Driver().Run(10.1);
    ASSERT_NE(Question(), nullptr);
    Question()->CloseOnTopWithCancel();
    EXPECT_EQ(m_results, std::vector<uint32_t>{CPanelLobbyConnect::kResultGaveUp});
    EXPECT_EQ(Connecting(), nullptr);
    EXPECT_FALSE(Services().HasLobby());
}

// The panel destroyed while its retry question is open: the question goes with it and answers
// nothing into the destroyed panel.
TEST_F(LobbyConnectTest, DestroyedWithItsQuestionOpenItTakesTheQuestionAlong)
{
    qdv::test::FakeMasterServer l_silent;
    qdv::online::SetServiceAddress({qdv::sock::kLoopbackAddress, l_silent.Port()});
    CPanelLobbyConnect* l_pPanel = Open();
    // Raised directly, so the question opens without the ten-second wait.
    l_pPanel->ShowFailure(CPanelLobbyConnect::kFailureTimeout);
    ASSERT_NE(Question(), nullptr);
    delete l_pPanel;
    EXPECT_EQ(Question(), nullptr);
    EXPECT_TRUE(m_results.empty() || m_results.back() != CPanelLobbyConnect::kResultGaveUp)
        << "no answer reached the destroyed panel";
    // Further frames would trip over anything that still pointed at the deleted panel.
    Driver().Run(0.1);
}

TEST_F(LobbyConnectTest, StatusReportsAddTheirTextsAndFailureCodesTheirMessages)
{
    qdv::test::FakeMasterServer l_silent;
    qdv::online::SetServiceAddress({qdv::sock::kLoopbackAddress, l_silent.Port()});
    CPanelLobbyConnect* l_pPanel = Open();
    l_pPanel->m_bActive = 0;
    // The states go in through the application, which passes them to the open panel. States 2 and
    // 4 add their argument after a blank; 9 and 0 must leave no trace of theirs.
    App().OnLobbyState(2, "Bo_0");
    App().OnLobbyState(9, "nothing");
    App().OnLobbyState(0, "nothing");
    App().OnLobbyState(4, "Casual");
    const std::string l_sText = l_pPanel->m_messageBox.GetText().CStr();
    EXPECT_NE(l_sText.find(" Bo_0"), std::string::npos) << l_sText;
    EXPECT_NE(l_sText.find(" Casual"), std::string::npos) << l_sText;
    EXPECT_EQ(l_sText.find("nothing"), std::string::npos) << l_sText;

    struct Case {
        int32_t code;
        uint32_t message;
    };
    // Several codes share a message, and 3 and 0 both give 67722. Code 16 gives 67725, the number
    // the silent service produces as well.
    for (const Case& l_case : {Case{1, 5365}, Case{2, 5365}, Case{4, 5362}, Case{5, 67723}, Case{6, 67723},
                               Case{7, 57917}, Case{16, 67725}, Case{3, 67722}, Case{0, 67722}}) {
        SCOPED_TRACE(l_case.code);
        EXPECT_EQ(CPanelLobbyConnect::FailureMessage(l_case.code), l_case.message);
    }
    // Escape reports kResultCancel, distinct from the kResultGaveUp that follows a refused retry.
    EXPECT_EQ(l_pPanel->OnEscape(), 1);
    EXPECT_EQ(m_results, std::vector<uint32_t>{CPanelLobbyConnect::kResultCancel});
}

}  // namespace
}  // namespace mplogin_test
