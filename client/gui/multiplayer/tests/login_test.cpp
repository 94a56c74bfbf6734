// The login and new-account panels on the demo installation: the checks of what the player typed,
// the profile they keep (the remembered password only in protected form), the login's
// challenge-response, the account request's sealed password and the update prompt.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "clientmultiplayer/panelmultilogin.h"
#include "clientmultiplayer/panelmultinewaccount.h"
#include "clientmultiplayer/panelsignin.h"
#include "loginfixture.h"
#include "net/blowfishalgorithm.h"
#include "net/masterserverclient.h"
#include "platform/secret.h"

namespace mplogin_test {
namespace {

// Drives the login and new-account panels by filling their boxes and calling their methods, then
// checks the message shown, the result reported, the profile file and the datagrams sent. Results
// of both panels are collected in m_results through the done callback. With the online services
// off, a login or account that passes the checks completes at once; tests that look at the wire
// call GoOnline first and read what the fake master server received. The update tests build on the
// same fixture and add a reported build number and a stub updater.
class LoginPanelTest : public LoginTest {
protected:
    // The test allocates the panel but never deletes it. Use the returned reference only until the
    // panel closes; after that ask LoginOpen(), which looks the panel up by its layout, because
    // m_pLogin is not reset.
    CPanelMultiLogin& OpenLogin()
    {
        m_pLogin = new CPanelMultiLogin();
        m_pLogin->SetDoneCallback(
            [](CPanel*, uint32_t a_nResult, void* a_pTest) {
                static_cast<LoginPanelTest*>(a_pTest)->m_results.push_back(a_nResult);
            },
            this);
        m_pLogin->OpenOnTop();
        return *m_pLogin;
    }
    // Works like OpenLogin and reports into the same m_results, so a test that opened both panels
    // would find their results mixed in order of closing.
    CPanelMultiNewAccount& OpenNewAccount()
    {
        m_pAccount = new CPanelMultiNewAccount();
        m_pAccount->SetDoneCallback(
            [](CPanel*, uint32_t a_nResult, void* a_pTest) {
                static_cast<LoginPanelTest*>(a_pTest)->m_results.push_back(a_nResult);
            },
            this);
        m_pAccount->OpenOnTop();
        return *m_pAccount;
    }
    bool LoginOpen() { return Panel<CPanelMultiLogin>("MULTI_LOGIN") != nullptr; }

    CPanelMultiLogin* m_pLogin = nullptr;
    CPanelMultiNewAccount* m_pAccount = nullptr;
    std::vector<uint32_t> m_results;
};

TEST_F(LoginPanelTest, TypedNamesAndPasswordsAreCheckedBeforeAnySignIn)
{
    struct Case {
        const char* name;
        const char* typedName;
        const char* typedPassword;
        const char* shownName;
        uint32_t message;
    };
    // Removing a character stops the login even though the rest is usable: "Al#ice" becomes
    // "Alice" in the box and the message is shown. The last row leaves the password empty on
    // purpose: reaching kTextNoPassword shows that the name passed unchanged. The blank after \xe9
    // also ends the hex escape, which would otherwise swallow the B as a further digit.
    const Case l_cases[] = {
        {"a number sign is removed", "Al#ice", "pw", "Alice", multiplayer_signin::kTextNameRemoved},
        {"no name", "", "pw", "", multiplayer_signin::kTextNoName},
        {"no password", "Alice", "", "Alice", multiplayer_signin::kTextNoPassword},
        {"accented letters and blanks stay", "Ren\xe9 Bo", "", "Ren\xe9 Bo", multiplayer_signin::kTextNoPassword},
    };
    Start();
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        CPanelMultiLogin& r_login = OpenLogin();
        r_login.m_nameBox.SetText(l_case.typedName);
        r_login.m_passwordBox.SetText(l_case.typedPassword);
        r_login.Login();
        EXPECT_EQ(ShownMessage(), l_case.message);
        EXPECT_STREQ(r_login.m_nameBox.GetText().CStr(), l_case.shownName);
        EXPECT_TRUE(LoginOpen()) << "the panel stays for another try";
        // ShownMessage finds whatever OK panel is open, so a message left standing could be read
        // as the next case's.
        ConfirmMessage();
        r_login.OnCancel();
    }
    // Four cases, four cancels: a refused login reports no result of its own.
    EXPECT_EQ(m_results, std::vector<uint32_t>(4, CPanelMultiLogin::kResultCancel));
}

TEST_F(LoginPanelTest, AFilteredNameGoesOnAtTheSecondOkAndIsWrittenWithTheRememberFlagCorrected)
{
    Start("[Profile]\nPlayer Name=Old\nRemember Password=5\n");
    CPanelMultiLogin& r_login = OpenLogin();
    EXPECT_STREQ(r_login.m_nameBox.GetText().CStr(), "Old");
    EXPECT_EQ(r_login.m_rememberBox.IsChecked(), 1) << "any number but 0 remembers";
    r_login.m_nameBox.SetText("Al#ice");
    r_login.m_passwordBox.SetText("hunter2");
    // This call only filters the name and stops at the message. The box then holds "Alice", so the
    // second call finds nothing to remove and goes through.
    r_login.Login();
    EXPECT_EQ(ShownMessage(), multiplayer_signin::kTextNameRemoved);
    ConfirmMessage();
    // The services are off: the sign-in counts as done at once.
    r_login.Login();
    EXPECT_EQ(m_results, std::vector<uint32_t>{CPanelMultiLogin::kResultGoOn});
    EXPECT_FALSE(LoginOpen());
    EXPECT_EQ(PlayerValue("Player Name"), "Alice");
    // The 5 from the file comes back as 1, while any box state other than ticked would not have
    // kept the password below.
    EXPECT_EQ(PlayerValue("Remember Password"), "1");
    const std::string l_sStored = PlayerValue("Password");
    EXPECT_TRUE(qdv::secret::IsProtected(l_sStored)) << l_sStored;
    EXPECT_EQ(m_install.ReadFile("qdvplayer.ini").find("hunter2"), std::string::npos);
    std::string l_sRevealed;
    EXPECT_EQ(qdv::secret::Reveal(l_sStored, l_sRevealed), qdv::secret::Revealed::kProtected);
    EXPECT_EQ(l_sRevealed, "hunter2");
    // The mask 0777 drops the file type bits, leaving only the permissions to compare.
    struct stat l_info {};
    ASSERT_EQ(::stat(m_install.Path("qdvplayer.ini").c_str(), &l_info), 0);
    EXPECT_EQ(l_info.st_mode & 0777, 0600u) << "a file holding a password is its owner's only";

    // The next login shows it again; cleared, it is gone.
    CPanelMultiLogin& r_again = OpenLogin();
    EXPECT_STREQ(r_again.m_passwordBox.GetText().CStr(), "hunter2");
    r_again.m_rememberBox.SetChecked(0);
    r_again.OnRememberChanged(0);
    r_again.Login();
    // The password key stays in the file with an empty value; had it been deleted, PlayerValue
    // would return "<missing>".
    EXPECT_EQ(PlayerValue("Remember Password"), "0");
    EXPECT_EQ(PlayerValue("Password"), "");
}

TEST_F(LoginPanelTest, AFirstStartShowsNothingAndEncouragesANewAccount)
{
    Start();
    CPanelMultiLogin& r_login = OpenLogin();
    EXPECT_TRUE(r_login.m_nameBox.GetText().IsEmpty());
    EXPECT_TRUE(r_login.m_passwordBox.GetText().IsEmpty());
    EXPECT_EQ(r_login.m_createButton.m_bEncouraged, 1);
    // The name is empty, so this login is refused, yet the attempt alone ends the encouragement of
    // the create button.
    r_login.Login();
    EXPECT_EQ(r_login.m_createButton.m_bEncouraged, 0);
    ConfirmMessage();
    r_login.OnCancel();
}

TEST_F(LoginPanelTest, APlainPasswordLeftByAnOlderClientIsUsedOnceAndKeptOnlyProtected)
{
    struct Case {
        const char* name;
        const char* remember;
        const char* shown;
        bool protectedAfter;
    };
    const Case l_cases[] = {
        {"remembered", "1", "oldpw", true},
        {"not remembered", "0", "", false},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        Start(std::string("[Profile]\nPlayer Name=Bo\nRemember Password=") + l_case.remember + "\nPassword=oldpw\n");
        CPanelMultiLogin& r_login = OpenLogin();
        EXPECT_STREQ(r_login.m_passwordBox.GetText().CStr(), l_case.shown);
        // The file is read straight after opening, before any login: opening the panel is what
        // replaces the plain password by its protected form, or empties it when it is not to be
        // remembered.
        const std::string l_sStored = PlayerValue("Password");
        EXPECT_EQ(qdv::secret::IsProtected(l_sStored), l_case.protectedAfter) << l_sStored;
        EXPECT_EQ(m_install.ReadFile("qdvplayer.ini").find("oldpw"), std::string::npos);
        if (!l_case.protectedAfter) {
            EXPECT_EQ(l_sStored, "");
        }
        r_login.OnCancel();
        // Each round needs a new client that reads the newly written profile. The driver goes
        // before the GUI resources, the order TearDown keeps too, and TearDown copes with the null
        // driver left behind.
        m_pDriver.reset();
        qdv::test::ReleaseLoadedGuiResources();
    }
}

// The inner digest enters as its 32 hex digits, not as 16 raw bytes. With the 32-character
// challenge, 64 characters go into the outer digest.
TEST_F(LoginPanelTest, TheResponseIsTheDigestOfThePasswordDigestAndTheChallenge)
{
    Start();
    // Worked out once: md5("secret") = 5ebe2294ecd0e0f08eab7690d2a6ee69, then md5 of that text
    // followed by the challenge.
    EXPECT_STREQ(CPanelMultiLogin::MakeResponse("secret", "0123456789abcdefghijklmnopqrstuv").CStr(),
                 "238f253ee8b84082e74bbf3accb2991c");
}

TEST_F(LoginPanelTest, TheLoginRequestCarriesAFreshChallengeAndNeverThePassword)
{
    Start("[Profile]\nPlayer Name=Bo\n");
    GoOnline();
    CPanelMultiLogin& r_login = OpenLogin();
    r_login.m_passwordBox.SetText("secret");
    // Two requests from the same panel, with the same name and password, so a difference between
    // the challenges can only come from a new one being made each time.
    ASSERT_EQ(r_login.SendLoginRequest(), 1);
    ASSERT_EQ(r_login.SendLoginRequest(), 1);
    // Pump is called inside the condition for its effect. The list is read directly because
    // Received() would empty it between the checks.
    Driver().RunUntil([&] { return m_master.Pump() >= 0 && m_master.received.size() >= 2; }, 2.0);
    ASSERT_EQ(m_master.received.size(), 2u);
    std::string l_aChallenges[2];
    for (int i = 0; i < 2; ++i) {
        const std::string& l_sBytes = m_master.received[static_cast<size_t>(i)].bytes;
        ASSERT_EQ(l_sBytes.substr(0, 4), "VMPA");
        EXPECT_EQ(l_sBytes.find("secret"), std::string::npos);
        // VMPA port(2) nonce name proof language(2) 'W' flags.
        ASSERT_GE(l_sBytes.size(), 8u + 32u);
        EXPECT_EQ(l_sBytes.substr(6, 2), Le16(32));
        l_aChallenges[i] = l_sBytes.substr(8, 32);
        // A zero byte would cut the challenge short in the c_str() call below, and the proof would
        // be computed over fewer characters.
        EXPECT_EQ(l_aChallenges[i].find('\0'), std::string::npos);
        // The proof starts at 46: 8 bytes up to the nonce (identifier 4, port 2, length 2), 32 of
        // nonce, 4 for the name "Bo" with its length, and 2 for the proof's own length.
        const std::string l_sProof = l_sBytes.substr(8 + 32 + 4 + 2, 32);
        EXPECT_EQ(l_sProof, CPanelMultiLogin::MakeResponse("secret", l_aChallenges[i].c_str()).CStr());
        EXPECT_EQ(static_cast<uint8_t>(l_sBytes.back()), CPanelMultiLogin::kLoginFlags);
    }
    EXPECT_NE(l_aChallenges[0], l_aChallenges[1]);
    r_login.OnCancel();
}

TEST_F(LoginPanelTest, TheAccountChecksReplaceWhatTheyRemove)
{
    struct Case {
        const char* name;
        const char* typedName;
        const char* email;
        const char* password;
        const char* verify;
        uint32_t message;
        const char* shownEmail;
        const char* shownName;
    };
    using namespace multiplayer_signin;
    const Case l_cases[] = {
        {"passwords differ", "Bo", "b@x.y", "one", "two", kTextPasswordsDiffer, "b@x.y", "Bo"},
        {"no at-sign", "Bo", "nobody.example", "pw", "pw", kTextNoEmail, "@.", "Bo"},
        {"no dot", "Bo", "bo@example", "pw", "pw", kTextNoEmail, "@.", "Bo"},
        {"a character outside the address set", "Bo", "b!o@x.y", "pw", "pw", kTextEmailRemoved, "bo@x.y", "Bo"},
        {"no name", "", "b@x.y", "pw", "pw", kTextNoName, "b@x.y", ""},
        {"a number sign in the name", "B#o", "b@x.y", "pw", "pw", kTextNameRemoved, "b@x.y", "Bo"},
        {"no password", "Bo", "b@x.y", "", "", kTextNoPassword, "b@x.y", "Bo"},
    };
    Start();
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        CPanelMultiNewAccount& r_account = OpenNewAccount();
        // The box starts unticked, which the created-account test relies on when it expects "0" in
        // the profile.
        EXPECT_EQ(r_account.m_rememberBox.IsChecked(), 0);
        r_account.m_nameBox.SetText(l_case.typedName);
        r_account.m_emailBox.SetText(l_case.email);
        r_account.m_passwordBox.SetText(l_case.password);
        r_account.m_verifyBox.SetText(l_case.verify);
        r_account.CreateAccount();
        EXPECT_EQ(ShownMessage(), l_case.message);
        EXPECT_STREQ(r_account.m_emailBox.GetText().CStr(), l_case.shownEmail);
        EXPECT_STREQ(r_account.m_nameBox.GetText().CStr(), l_case.shownName);
        ConfirmMessage();
        r_account.OnCancel();
    }
}

TEST_F(LoginPanelTest, ACreatedAccountWritesTheAddressAndRemembersOnlyWhenTicked)
{
    Start();
    CPanelMultiNewAccount& r_account = OpenNewAccount();
    r_account.m_nameBox.SetText("Bo");
    r_account.m_emailBox.SetText("bo@x.y");
    r_account.m_passwordBox.SetText("pw");
    r_account.m_verifyBox.SetText("pw");
    r_account.CreateAccount();
    EXPECT_EQ(m_results, std::vector<uint32_t>{CPanelMultiNewAccount::kResultCreated});
    EXPECT_EQ(PlayerValue("Player Name"), "Bo");
    EXPECT_EQ(PlayerValue("Email Address"), "bo@x.y");
    EXPECT_EQ(PlayerValue("Remember Password"), "0");
    // Holds for an empty, missing or protected value alike; only the plain text is ruled out.
    EXPECT_NE(PlayerValue("Password"), "pw");
}

TEST_F(LoginPanelTest, TheAccountRequestSealsThePasswordUnderTheNameChecksKey)
{
    Start();
    GoOnline();
    uint8_t l_aKey[CMasterServerClient::kKeyBlobSize];
    // A fixed key with varied bytes, starting 1, 8, 15; the cast keeps the low eight bits once the
    // product passes 255.
    for (int i = 0; i < CMasterServerClient::kKeyBlobSize; ++i) {
        l_aKey[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    // The two refused calls must send nothing either, which the count of exactly one datagram
    // below confirms.
    EXPECT_EQ(Services().SendCreateAcct2("Bo", "bo@x.y", "secret", nullptr), 0) << "no key, no request";
    EXPECT_EQ(Services().SendCreateAcct2("Bo", "", "secret", l_aKey), 0);
    ASSERT_EQ(Services().SendCreateAcct2("Bo", "bo@x.y", "secret", l_aKey), 1);
    Driver().RunUntil([&] { return m_master.Pump() >= 0 && !m_master.received.empty(); }, 2.0);
    const std::vector<std::string> l_received = Received();
    ASSERT_EQ(l_received.size(), 1u);
    const std::string& l_sBytes = l_received[0];
    EXPECT_EQ(l_sBytes.find("secret"), std::string::npos);
    // VMCC port name e-mail length(2) sealed(2 + n).
    const std::string l_sHead =
        "VMCC" + Le16(static_cast<uint32_t>(Layer().GetLocalPort())) + Text("Bo") + Text("bo@x.y") + Le16(6) + Le16(8);
    // The head is 22 bytes: identifier 4, port 2, name 4, address 8, and the two lengths. Blowfish
    // works in blocks of 8, so the 6 characters of "secret" are sealed as 8 and the datagram has
    // 30.
    ASSERT_EQ(l_sBytes.size(), l_sHead.size() + 8);
    EXPECT_EQ(l_sBytes.substr(0, l_sHead.size()), l_sHead);
    // The master server opens it with the same key.
    uint8_t l_aSealed[8];
    for (int i = 0; i < 8; ++i) {
        l_aSealed[i] = static_cast<uint8_t>(l_sBytes[l_sHead.size() + static_cast<size_t>(i)]);
    }
    CBlowfishAlgorithm l_cipher;
    uint8_t l_nError = 0;
    uint32_t l_nDone = 0;
    ASSERT_TRUE(l_cipher.SetKey(l_aKey, CBlowfishAlgorithm::kMaxKeyLength, l_nError));
    ASSERT_TRUE(l_cipher.DecryptInPlace(l_aSealed, 8, l_nDone, l_nError));
    // The explicit length 8 keeps the two padding zeros in the expected string; built from the
    // literal alone it would end after "secret".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(l_aSealed), 8), std::string("secret\0\0", 8));

    // Its answer is taken under the name, like the name check's.
    Feed("VMCB" + Text("Bo") + Le16(0));
    // The 0 is the result code carried in the datagram just fed in.
    EXPECT_EQ(Services().TakeNameResult("Bo", nullptr), 0);
}

// Adds what the update prompt needs: a build reported by the service before the login, and a shell
// script in the updater's place whose output file shows how it was started.
class UpdatePromptTest : public LoginPanelTest {
protected:
    // A stub updater that writes its arguments, one a line, into a file of the installation.
    void WriteStub()
    {
        m_sStub = m_install.Path("qdpatcher");
        m_sArguments = m_install.Path("updater-arguments.txt");
        // The file is closed before the script is used: until then its text may still sit in the
        // buffer, and the system can refuse to run a file open for writing.
        std::ofstream l_file(m_sStub);
        l_file << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << m_sArguments << "'\n";
        l_file.close();
        ::chmod(m_sStub.c_str(), 0700);
        // This setting lives outside the fixture; the base TearDown puts it back.
        qdv::client::SetUpdaterProgramPath(m_sStub);
    }
    // The updater is a separate process, so this waits in real time, not on the driver's clock:
    // 400 tries of 10 ms, about four seconds. An empty file counts as not ready, because the shell
    // creates it before the first echo writes. The result is empty when nothing came.
    std::string StubArguments()
    {
        for (int i = 0; i < 400; ++i) {
            std::ifstream l_file(m_sArguments);
            std::stringstream l_text;
            l_text << l_file.rdbuf();
            if (!l_text.str().empty()) {
                return l_text.str();
            }
            ::usleep(10000);
        }
        return "";
    }
    // Signs in without the service after the service reported the build.
    void SignInWithReportedBuild(const char* a_pReported)
    {
        // The services are on only while the report is fed in. They are off again before the
        // login, which therefore completes without a master server to answer it.
        Services().SetEnabled(1);
        Feed("VMRB" + Text(a_pReported));
        Services().SetEnabled(0);
        CPanelMultiLogin& r_login = OpenLogin();
        r_login.m_nameBox.SetText("Bo");
        r_login.m_passwordBox.SetText("pw");
        r_login.Login();
    }
    CPanelOkCancel* Prompt() { return Panel<CPanelOkCancel>("OKCANCELPANEL"); }

    std::string m_sStub;
    std::string m_sArguments;
};

TEST_F(UpdatePromptTest, OnlyALaterReportedBuildAsks)
{
    struct Case {
        const char* name;
        const char* reported;
        bool asks;
    };
    // "1000" against "999" needs a comparison as numbers; as text, "1000" would sort first. All
    // rows share one client, so "equal" right after "later" also shows that a new report replaces
    // the previous one.
    const Case l_cases[] = {
        {"later", "1000", true},
        {"equal", "999", false},
        {"earlier", "998", false},
        {"none", "", false},
        {"more than 32 bits is the largest number", "99999999999", true},
    };
    Start();
    g_sBuildNumber = "999";
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        // Without this, the single expected result would pile up from case to case.
        m_results.clear();
        SignInWithReportedBuild(l_case.reported);
        EXPECT_EQ(Prompt() != nullptr, l_case.asks);
        if (Prompt() != nullptr) {
            Prompt()->CloseOnTopWithCancel();
        }
        EXPECT_EQ(m_results, std::vector<uint32_t>{CPanelMultiLogin::kResultGoOn})
            << "Cancel goes on with the old build";
    }
}

TEST_F(UpdatePromptTest, OkStartsTheUpdaterWithItsSwitchAndEndsTheClient)
{
    struct Case {
        const char* name;
        int32_t dungeonMaster;
        const char* arguments;
    };
    const Case l_cases[] = {{"player", 0, "-internal\n"}, {"game master", 1, "-internaldmc\n"}};
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        Start();
        // The arguments file of the round before is removed as well; otherwise StubArguments would
        // return the old "-internal" at once in the second round.
        WriteStub();
        ::unlink(m_sArguments.c_str());
        m_results.clear();
        g_sBuildNumber = "999";
        App().SetDungeonMasterClient(l_case.dungeonMaster);
        SignInWithReportedBuild("1000");
        ASSERT_NE(Prompt(), nullptr);
        Prompt()->CloseOnTopWithOk();
        EXPECT_EQ(StubArguments(), l_case.arguments);
        EXPECT_TRUE(TavIsQuitRequested());
        // Leaving for the update ends the login as cancelled, so the caller does not go on into
        // the multiplayer menu.
        EXPECT_EQ(m_results, std::vector<uint32_t>{CPanelMultiLogin::kResultCancel});
        // The quit request outlives the client, and left set it would satisfy the next round's
        // check by itself. The game master setting is put back while the driver still exists,
        // since App() goes through it.
        TavClearQuitRequest();
        App().SetDungeonMasterClient(0);
        m_pDriver.reset();
        qdv::test::ReleaseLoadedGuiResources();
    }
}

// Needs no client and so no fixture. It expects the default path, which is why the fixture's
// TearDown must undo the stub's.
TEST(UpdaterPathTest, TheUpdaterLivesBesideTheRunningProgram)
{
    const std::string l_sPath = qdv::client::UpdaterProgramPath();
    ASSERT_FALSE(l_sPath.empty());
    EXPECT_EQ(l_sPath.front(), '/') << "an absolute path";
    EXPECT_EQ(l_sPath.substr(l_sPath.rfind('/') + 1), "qdpatcher");
    // An empty report never counts as newer, whatever the running build.
    EXPECT_FALSE(qdv::client::IsNewerBuild("", "999"));
    EXPECT_TRUE(qdv::client::IsNewerBuild("1000", "999"));
}

}  // namespace
}  // namespace mplogin_test
