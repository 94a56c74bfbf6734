// The sign-in progress against the fake master server, on the driver's still clock: the reply
// codes and their failures in the login's and the account's reply, the silent service that lets
// the player go on after 10 s, the socket without a port, and the latest-build wait.
#include <gtest/gtest.h>

#include <ostream>

#include "clientmultiplayer/panelmultilogin.h"
#include "clientmultiplayer/panelmultinewaccount.h"
#include "clientmultiplayer/panelsignin.h"
#include "loginfixture.h"

namespace mplogin_test {
namespace {

// One row of a reply table: the code the fake server sends, and the failure number and message
// string the sign-in panel must show for it. The name serves the test output alone.
struct ReplyCase {
    const char* name;
    int32_t code;
    int32_t failure;
    uint32_t message;
};
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// ReplyCase. Without it a failing case would print as raw bytes.
void PrintTo(const ReplyCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

class SignInTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        // The profile starts with a name but no e-mail address, so the address read at the end of
        // the created-account test can only come from the sign-in.
        Start("[Profile]\nPlayer Name=Bo\n");
    }
    static void Record(CPanel*, uint32_t a_nResult, void* a_pTest)
    {
        // The panel hands back the context given to SetDoneCallback, which is the fixture itself.
        // Results are appended, so a panel that reported twice would show up as two entries.
        static_cast<SignInTest*>(a_pTest)->m_results.push_back(a_nResult);
    }
    void Login()
    {
        // The fixture keeps no pointer to the panel. Later steps look it up by name, which also
        // shows whether it still exists.
        auto* l_pLogin = new CPanelMultiLogin();
        l_pLogin->SetDoneCallback(&SignInTest::Record, this);
        l_pLogin->OpenOnTop();
        l_pLogin->m_passwordBox.SetText("pw");
        l_pLogin->Login();
    }
    void NewAccount()
    {
        auto* l_pAccount = new CPanelMultiNewAccount();
        l_pAccount->SetDoneCallback(&SignInTest::Record, this);
        l_pAccount->OpenOnTop();
        l_pAccount->m_nameBox.SetText("Bo");
        l_pAccount->m_emailBox.SetText("bo@x.y");
        l_pAccount->m_passwordBox.SetText("pw");
        l_pAccount->m_verifyBox.SetText("pw");
        l_pAccount->CreateAccount();
    }
    // Looked up anew on each call and null once the panel has closed, so a test must check it
    // before reading its fields.
    CPanelSignIn* SignIn() { return Panel<CPanelSignIn>("SERVER_CONNECT"); }
    // Frames until the master server has the request of that identifier.
    bool AwaitRequest(const std::string& a_sId)
    {
        return Driver().RunUntil(
            [&] {
                // Identifiers pile up in m_requests over the frames and over several calls, and
                // nothing clears them. Waiting for an identifier that was already seen therefore
                // succeeds at once.
                for (const std::string& l_sId : ReceivedIds()) {
                    m_requests.push_back(l_sId);
                }
                return std::find(m_requests.begin(), m_requests.end(), a_sId) != m_requests.end();
            },
            2.0);
    }
    bool AwaitFailure()
    {
        // Failure 0 means that nothing has failed yet. The null check lets the wait time out
        // normally if the panel is gone.
        return Driver().RunUntil([&] { return SignIn() != nullptr && SignIn()->m_nFailure != 0; }, 2.0);
    }

    std::vector<uint32_t> m_results;
    std::vector<std::string> m_requests;
};

class LoginReplyTest : public SignInTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(LoginReplyTest, ARefusalShowsItsMessageAndTakesThePlayerBack)
{
    GoOnline();
    Login();
    ASSERT_NE(SignIn(), nullptr);
    ASSERT_TRUE(AwaitRequest("VMPA"));
    // The whole list is compared, so a missing, repeated or reordered request fails here, not just
    // a missing VMPA.
    EXPECT_EQ(m_requests, (std::vector<std::string>{"VMMA", "VMRA", "VMPA"}));
    EXPECT_EQ(SignIn()->m_nText, CPanelSignIn::kTextSent);
    Reply("VMPR" + Text("Bo") + Le16(static_cast<uint32_t>(GetParam().code)));
    ASSERT_TRUE(AwaitFailure());
    EXPECT_EQ(SignIn()->m_nFailure, GetParam().failure);
    EXPECT_EQ(SignIn()->m_nText, CPanelSignIn::kTextRefused);
    EXPECT_EQ(ShownMessage(), GetParam().message);
    ConfirmMessage();
    EXPECT_EQ(SignIn(), nullptr);
    // Checked before OnCancel below, because cancelling the login panel reports a result of its
    // own.
    EXPECT_TRUE(m_results.empty()) << "the login panel is shown again";
    ASSERT_NE(Panel<CPanelMultiLogin>("MULTI_LOGIN"), nullptr);
    EXPECT_EQ(Panel<CPanelMultiLogin>("MULTI_LOGIN")->m_nOpenState & CPanel::kHidden, 0u);
    Panel<CPanelMultiLogin>("MULTI_LOGIN")->OnCancel();
}

// Code 77 stands for codes without a case of their own and ends as failure 4. Each row fixes the
// failure and the message separately, since neither follows from the code by a formula.
INSTANTIATE_TEST_SUITE_P(Codes, LoginReplyTest,
                         ::testing::Values(ReplyCase{"code129", 129, 14, 63458}, ReplyCase{"unknown", 77, 4, 67535},
                                           ReplyCase{"code1", 1, 9, 66784}, ReplyCase{"code130", 130, 12, 63456},
                                           ReplyCase{"code4", 4, 7, 57917}, ReplyCase{"code131", 131, 15, 63768}));

class AccountReplyTest : public SignInTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(AccountReplyTest, ARefusedCreationShowsTheAccountsMessage)
{
    GoOnline();
    NewAccount();
    ASSERT_TRUE(AwaitRequest("VMCA"));
    // Creation takes two exchanges whose replies share the identifier VMCB. The first, with code 0
    // and an eight-byte key, must be answered by VMCC before the second is sent, or the refusal
    // would not be tested as the answer to the creation itself.
    Reply("VMCB" + Text("Bo") + Le16(0) + Le16(8) + "keykeyke");
    ASSERT_TRUE(AwaitRequest("VMCC"));
    Reply("VMCB" + Text("Bo") + Le16(static_cast<uint32_t>(GetParam().code)));
    ASSERT_TRUE(AwaitFailure());
    EXPECT_EQ(SignIn()->m_nFailure, GetParam().failure);
    EXPECT_EQ(SignIn()->m_nText, CPanelSignIn::kTextCreateRefused);
    EXPECT_EQ(ShownMessage(), GetParam().message);
    ConfirmMessage();
    EXPECT_TRUE(m_results.empty());
    ASSERT_NE(Panel<CPanelMultiNewAccount>("MULTI_NEWACCT"), nullptr);
    Panel<CPanelMultiNewAccount>("MULTI_NEWACCT")->OnCancel();
}

// The same code can mean something else here than at login: 77 gives failure 14 instead of 4, and
// code 1 keeps failure 9 but shows 63453 instead of 66784.
INSTANTIATE_TEST_SUITE_P(Codes, AccountReplyTest,
                         ::testing::Values(ReplyCase{"code129", 129, 14, 63458}, ReplyCase{"unknown", 77, 14, 63458},
                                           ReplyCase{"code1", 1, 9, 63453}, ReplyCase{"code7", 7, 12, 67440}));

TEST_F(SignInTest, TenSilentSecondsLetThePlayerGoOnWithoutTheService)
{
    GoOnline();
    Login();
    ASSERT_TRUE(AwaitRequest("VMPA"));
    // No reply is sent. After 9.5 s the panel must still wait, and 0.6 s more makes 10.1 s, just
    // past the limit.
    Driver().Run(9.5);
    EXPECT_EQ(SignIn()->m_nFailure, 0) << "still waiting";
    Driver().Run(0.6);
    ASSERT_NE(SignIn(), nullptr);
    EXPECT_EQ(SignIn()->m_nFailure, 8);
    EXPECT_EQ(SignIn()->m_nText, CPanelSignIn::kTextFailedToSend);
    EXPECT_EQ(ShownMessage(), 63290u);
    ConfirmMessage();
    // Unlike a refusal, the timeout ends the login panel with a result once the message is
    // confirmed, and the player's name is kept.
    EXPECT_EQ(m_results, std::vector<uint32_t>{CPanelMultiLogin::kResultGoOn});
    EXPECT_EQ(PlayerValue("Player Name"), "Bo");
}

TEST_F(SignInTest, WithoutAPortTheSocketCouldNeverHaveBeenAnswered)
{
    // The services are on, but the client's socket was never opened.
    Services().SetEnabled(1);
    // GoOnline is left out on purpose of the case: the failure number is the same 8 as after a
    // silent service, and only the message tells the two apart.
    Login();
    Driver().Run(10.5);
    ASSERT_NE(SignIn(), nullptr);
    EXPECT_EQ(SignIn()->m_nFailure, 8);
    EXPECT_EQ(ShownMessage(), CPanelSignIn::kTextNoPort);
    ConfirmMessage();
    EXPECT_EQ(m_results, std::vector<uint32_t>{CPanelMultiLogin::kResultGoOn});
}

TEST_F(SignInTest, AnAcceptedLoginWaitsForTheLatestBuildAtMostTenSeconds)
{
    GoOnline();
    Login();
    ASSERT_TRUE(AwaitRequest("VMPA"));
    Reply("VMPR" + Text("Bo") + Le16(0));
    // State 4 is the wait that follows an accepted login. The ten seconds are counted from about
    // here, so 9.0 s must leave the panel open and 1.2 s more, 10.2 s in all, must close it
    // without a failure message.
    ASSERT_TRUE(Driver().RunUntil([&] { return SignIn() != nullptr && SignIn()->m_nState == 4; }, 2.0));
    Driver().Run(9.0);
    EXPECT_NE(SignIn(), nullptr);
    EXPECT_TRUE(m_results.empty());
    Driver().Run(1.2);
    EXPECT_EQ(SignIn(), nullptr);
    EXPECT_EQ(m_results, std::vector<uint32_t>{CPanelMultiLogin::kResultGoOn});
}

TEST_F(SignInTest, ACreatedAccountEndsWithTheLatestBuildAnswer)
{
    GoOnline();
    NewAccount();
    ASSERT_TRUE(AwaitRequest("VMCA"));
    Reply("VMCB" + Text("Bo") + Le16(0) + Le16(8) + "keykeyke");
    ASSERT_TRUE(AwaitRequest("VMCC"));
    Reply("VMCB" + Text("Bo") + Le16(0));
    ASSERT_TRUE(Driver().RunUntil([&] { return SignIn() != nullptr && SignIn()->m_nState == 4; }, 2.0));
    // Set before the reply goes out, so the build the server names equals the client's own when
    // the answer is handled.
    g_sBuildNumber = "999";
    Reply("VMRB" + Text("999"));
    ASSERT_TRUE(Driver().RunUntil([&] { return !m_results.empty(); }, 2.0));
    EXPECT_EQ(m_results, std::vector<uint32_t>{CPanelMultiNewAccount::kResultCreated});
    EXPECT_EQ(PlayerValue("Email Address"), "bo@x.y");
}

TEST_F(SignInTest, CancelEndsTheSignInAtAnyTime)
{
    GoOnline();
    Login();
    ASSERT_NE(SignIn(), nullptr);
    // Escape closes the sign-in without reporting anything to the fixture. The login panel beneath
    // stays, and its own cancel yields the single result.
    EXPECT_EQ(SignIn()->OnEscape(), 1);
    EXPECT_EQ(SignIn(), nullptr);
    EXPECT_TRUE(m_results.empty());
    ASSERT_NE(Panel<CPanelMultiLogin>("MULTI_LOGIN"), nullptr);
    Panel<CPanelMultiLogin>("MULTI_LOGIN")->OnCancel();
    EXPECT_EQ(m_results, std::vector<uint32_t>{CPanelMultiLogin::kResultCancel});
}

TEST(SignInTimeoutTest, TheWaitShrinksByWhatTheClockMovedAndEndsAtTenSeconds)
{
    CSignInTimeout l_timeout;
    l_timeout.Start(1000);
    EXPECT_FALSE(l_timeout.Check(1000));
    // The clock values are microseconds: one short of 10000000 after the start is still waiting,
    // and exactly 10000000 is the end.
    EXPECT_FALSE(l_timeout.Check(1000 + 9999999));
    EXPECT_TRUE(l_timeout.Check(1000 + 10000000));
    // The same object is started again, so nothing of the finished wait may remain. Steps of
    // 4000000 and 5000000 leave 1000000, and the last step of 1000001 uses that up.
    l_timeout.Start(0);
    EXPECT_FALSE(l_timeout.Check(4000000));
    EXPECT_FALSE(l_timeout.Check(9000000));
    EXPECT_TRUE(l_timeout.Check(10000001));
}

}  // namespace
}  // namespace mplogin_test
