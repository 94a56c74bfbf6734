// The server connect panel over a scripted network layer and the driver's still clock: the
// lookup, the request and its deadlines, the failure reasons, Cancel and the ports an address
// text gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientappinternal.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientfrontend/panelserverconnect.h"
#include "clientprotocol/qdcmessage.h"
#include "frontendfixture.h"
#include "lumarin/lumstring.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "testsupport/tlkwriter.h"

namespace frontend_test {
namespace {

// A network layer that answers as the test says and keeps what the panel asked of it.
struct ScriptedConnectNet final : public CServerConnectNet {
    // The net holds this by reference and the fixture owns it, so a test can change an answer
    // after the panel has taken the net, and can still read the counts once the panel and its net
    // are gone.
    struct Script {
        // Tests set 1 for a host that resolves and 0 for one that does not; the default 2 is
        // neither, so no test gets an outcome it did not ask for.
        int m_nLookup = 2;
        uint8_t m_aAddress[4] = {10, 1, 2, 3};
        int m_bLink = 0;
        int m_bSlotReady = 0;
        int m_bSendAnswer = 1;
        int m_bConnected = 0;
        int m_nFailure = 0;
        // What the panel asked.
        int m_nStops = 0;
        int m_nCancels = 0;
        std::string m_sLookedUp;
        uint16_t m_nProtocolPort = 0;
        int m_nRequests = 0;
        // Starts at a value that no test expects, so a check for slot 0 passes only if a request
        // really wrote it.
        uint32_t m_nRequestSlot = 99;
        uint32_t m_nRequestKind = 0;
        std::string m_sRequestPassword;
    };
    // Keeps a reference, not a copy: the script must outlive the net.
    explicit ScriptedConnectNet(Script& r_script) : m_r(r_script) {}

    // The comma counts the call first and then answers 1.
    int StopProtocol() override { return ++m_r.m_nStops, 1; }
    int StartNameLookup(const CTavString& a_sHost, uint32_t) override
    {
        m_r.m_sLookedUp = a_sHost.CStr();
        return 1;
    }
    // The address is written on every poll, whatever the answer; the caller has to go by the
    // return value.
    int PollNameLookup(uint8_t r_aAddress[4]) override
    {
        for (int i = 0; i < 4; ++i) {
            r_aAddress[i] = m_r.m_aAddress[i];
        }
        return m_r.m_nLookup;
    }
    void EndNameLookup() override {}
    // Only the port is kept. The address would merely be the one that PollNameLookup handed out.
    int StartProtocol(const uint8_t[4], uint16_t a_nPort) override
    {
        m_r.m_nProtocolPort = a_nPort;
        return 1;
    }
    int HasServerLink() override { return m_r.m_bLink; }
    int IsSlotReady(uint32_t) override { return m_r.m_bSlotReady; }
    // The request is counted and recorded before the scripted answer is given, so a request that
    // reports failure still shows up in m_nRequests.
    int ConnectToServer(uint32_t a_nSlot, const CTavString&, uint32_t, uint32_t, const CTavString& a_sPassword,
                        uint32_t, uint32_t a_nKind) override
    {
        ++m_r.m_nRequests;
        m_r.m_nRequestSlot = a_nSlot;
        m_r.m_nRequestKind = a_nKind;
        m_r.m_sRequestPassword = a_sPassword.CStr();
        return m_r.m_bSendAnswer;
    }
    int CancelConnect() override { return ++m_r.m_nCancels, 1; }
    int IsConnected() override { return m_r.m_bConnected; }
    int GetConnectFailure() override { return m_r.m_nFailure; }

    Script& m_r;
};

// Opens the panel with a net that shares m_script, then alternates between changing the script and
// stepping the clock with Driver().Run. The panel acts on a changed answer during the next Run,
// which is why tests may set answers after Open.
class ServerConnectTest : public FrontEndTest {
protected:
    // The layout and the talk table are put into the installation before StartClient, so the
    // client starts with both in place.
    void SetUp() override
    {
        FrontEndTest::SetUp();
        WriteButtonLayout("SERVER_CONNECT", {"MessageBox", "CancelButton"});
        // Every text reads "#<STRREF>", so the box shows which texts it got.
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(110700)));
        StartClient();
    }
    // Deletes the panel only while the driver still lists it. After a close m_pPanel is not reset,
    // so deleting it unconditionally would free the panel twice.
    void TearDown() override
    {
        if (Driver().FindPanel("SERVER_CONNECT") != nullptr) {
            delete m_pPanel;
        }
    }
    // Slot 4 and the password "secret" are fixed here. Whether slot 4 is used depends on
    // a_bExistingSlot: with 1 the request names slot 4, with 0 it names slot 0.
    void Open(const std::string& a_sAddress, int32_t a_bExistingSlot = 0)
    {
        m_pPanel = new CPanelServerConnect(CTavString(a_sAddress.c_str()), 0, a_bExistingSlot, 4,
                                           CTavString("secret"), std::make_unique<ScriptedConnectNet>(m_script));
        // The lambda captures nothing and reaches the fixture through the context pointer, passed
        // as the last argument.
        m_pPanel->SetDoneCallback(
            [](CPanel*, uint32_t a_nResult, void* a_pContext) {
                static_cast<ServerConnectTest*>(a_pContext)->m_results.push_back(a_nResult);
            },
            this);
        m_pPanel->OpenOnTop();
    }
    // The box's lines.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> l_lines;
        // A box without a text object gives an empty list instead of a crash.
        StringGob* l_pString = m_pPanel->m_messageBox.m_text.GetString();
        for (int32_t i = 0; l_pString != nullptr && i < l_pString->GetLineCount(); ++i) {
            std::string l_sLine = l_pString->GetLineText(i);
            // Line ends are stripped and empty lines dropped, so "#10276\r\n" compares as "#10276"
            // and spacing between messages does not matter to the tests.
            while (!l_sLine.empty() && (l_sLine.back() == '\n' || l_sLine.back() == '\r')) {
                l_sLine.pop_back();
            }
            if (!l_sLine.empty()) {
                l_lines.push_back(l_sLine);
            }
        }
        return l_lines;
    }
    bool PanelOpen() { return Driver().FindPanel("SERVER_CONNECT") != nullptr; }

    ScriptedConnectNet::Script m_script;
    // Not cleared when the panel closes itself. Ask PanelOpen before using it after a step that
    // may close the panel.
    CPanelServerConnect* m_pPanel = nullptr;
    // Results in the order they came. Tests compare the whole list, so a callback that ran twice
    // would fail them.
    std::vector<uint32_t> m_results;
};

// Without a server link no request goes out, and the ten seconds run from the start of the
// attempt: at 9.6 seconds the panel is still active, at 10.2 it has given up.
TEST_F(ServerConnectTest, ResolvedWithoutAnAnswerFailsAfterTenSeconds)
{
    Open("server.example:5122");
    m_script.m_nLookup = 1;
    Driver().Run(0.1);
    EXPECT_EQ(m_script.m_sLookedUp, "server.example");
    EXPECT_EQ(m_script.m_nProtocolPort, 5122);
    // One text so far: the lookup has been answered, but there is no link to send a request over.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"#10276"}));
    Driver().Run(9.5);
    EXPECT_EQ(m_pPanel->m_bActive, 1);
    Driver().Run(0.6);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"#10276", "#10281", "#10295"}));
    EXPECT_EQ(m_pPanel->m_bActive, 0);
    // At least two, because a new connection also stops the running protocol when the panel opens;
    // an existing slot does not.
    EXPECT_GE(m_script.m_nStops, 2) << "the protocol stops when the wait ends";
    EXPECT_TRUE(PanelOpen()) << "the panel stays with its messages until cancelled";
    EXPECT_TRUE(m_results.empty());
}

// The request goes out after about 8 seconds, so its deadline falls near 18. At 17.6 seconds the
// panel must still be active, which a deadline counted from opening would fail; at 18.2 it must
// have ended.
TEST_F(ServerConnectTest, TheTenSecondsOfARequestRunFromTheRequest)
{
    Open("10.1.2.3");
    m_script.m_nLookup = 1;
    m_script.m_bLink = 1;
    Driver().Run(8.0);
    // Eight seconds alone would not show that the wait is unlimited, only that nothing is sent
    // before the slot is ready.
    EXPECT_EQ(m_script.m_nRequests, 0) << "the link stands but its slot does not: no deadline applies";
    m_script.m_bSlotReady = 1;
    Driver().Run(0.1);
    ASSERT_EQ(m_script.m_nRequests, 1);
    EXPECT_EQ(m_script.m_nRequestSlot, 0u);
    // The kind of an ordinary player; a game master client asks with 32.
    EXPECT_EQ(m_script.m_nRequestKind, 16u);
    EXPECT_EQ(m_script.m_sRequestPassword, "secret");
    Driver().Run(9.5);
    EXPECT_EQ(m_pPanel->m_bActive, 1);
    Driver().Run(0.6);
    // "#10280" is the line the request adds; the test without a link never gets it.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"#10276", "#10280", "#10281", "#10295"}));
    // A request that runs out of time is withdrawn, once.
    EXPECT_EQ(m_script.m_nCancels, 1);
}

// With a slot already there the wait is two seconds, not ten: active at 1.8, ended at 2.1. No
// "#10276" line appears, unlike in a new connection.
TEST_F(ServerConnectTest, AnExistingSlotWaitsTwoSeconds)
{
    Open("10.1.2.3", 1);
    EXPECT_EQ(m_script.m_nStops, 0) << "an existing slot keeps the running protocol";
    Driver().Run(1.8);
    EXPECT_EQ(m_pPanel->m_bActive, 1);
    Driver().Run(0.3);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"#10281", "#10295"}));
}

// Neither a lookup answer nor a link is scripted: for an existing slot readiness alone is enough,
// and the request carries the slot number given to Open.
TEST_F(ServerConnectTest, AnExistingSlotThatIsReadyGetsTheRequest)
{
    Open("10.1.2.3", 1);
    m_script.m_bSlotReady = 1;
    Driver().Run(0.1);
    ASSERT_EQ(m_script.m_nRequests, 1);
    EXPECT_EQ(m_script.m_nRequestSlot, 4u);
}

// The heading text 10282 and the reason 10304 stand on one line, so they come back as a single
// string.
TEST_F(ServerConnectTest, AHostThatDoesNotResolveShowsWhy)
{
    Open("nowhere");
    m_script.m_nLookup = 0;
    Driver().Run(0.1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"#10282#10304"}));
    EXPECT_EQ(m_pPanel->m_bActive, 0);
}

// The panel gives up in the same short run, without waiting for a deadline. The request line
// "#10280" is there although sending failed, but no "#10295" follows.
TEST_F(ServerConnectTest, ARequestThatIsNotSentFails)
{
    Open("10.1.2.3");
    m_script.m_nLookup = 1;
    m_script.m_bLink = 1;
    m_script.m_bSlotReady = 1;
    m_script.m_bSendAnswer = 0;
    Driver().Run(0.1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"#10276", "#10280", "#10281"}));
    EXPECT_EQ(m_pPanel->m_bActive, 0);
}

// The base is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class ServerConnectFailureTest : public ServerConnectTest, public ::testing::WithParamInterface<int> {};

TEST_P(ServerConnectFailureTest, EachCodeShowsItsReason)
{
    const int l_nCode = GetParam();
    Open("10.1.2.3");
    m_script.m_nLookup = 1;
    m_script.m_bLink = 1;
    m_script.m_bSlotReady = 1;
    // The request has to be out before the code is set; this first run sends it and the second one
    // reads the failure.
    Driver().Run(0.1);
    m_script.m_nFailure = l_nCode;
    Driver().Run(0.1);
    // Code n is looked up at index n - 1: code 5 takes the fifth entry and expects "#10282#10296".
    // The texts must lie within the numbered talk table of the fixture, which is built with
    // 110700.
    const uint32_t l_aExpected[] = {10298, 10284, 10283, 10297, 10296, 10289, 10295, 10294, 63258,
                                    57917, 63814, 66254, 66789, 66787, 68715, 68722, 110663};
    EXPECT_EQ(Lines(), (std::vector<std::string>{"#10276", "#10280", "#10281",
                                                 "#10282#" + std::to_string(l_aExpected[l_nCode - 1])}));
    EXPECT_EQ(m_pPanel->m_bActive, 0);
    EXPECT_TRUE(PanelOpen());
}

// The end of Range is exclusive, so the codes are 1 to 17, one for each entry of the expected
// table. A new code needs an entry there as well as a larger end here, or the index runs past the
// array.
INSTANTIATE_TEST_SUITE_P(Codes, ServerConnectFailureTest, ::testing::Range(1, 18),
                         [](const ::testing::TestParamInfo<int>& a_info) { return "Code" + std::to_string(a_info.param); });

// 18 is the first code beyond the table. The failure still ends with "#10281", but no line
// starting with "#10282" is added.
TEST_F(ServerConnectTest, AnUnknownFailureCodeShowsNoReason)
{
    Open("10.1.2.3");
    m_script.m_nLookup = 1;
    m_script.m_bLink = 1;
    m_script.m_bSlotReady = 1;
    Driver().Run(0.1);
    m_script.m_nFailure = 18;
    Driver().Run(0.1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"#10276", "#10280", "#10281"}));
}

// Cancel withdraws the request that is under way and reports 1. The panel is gone after the press,
// so the checks read only the fixture's own records.
TEST_F(ServerConnectTest, CancelWhilePendingClosesWithOne)
{
    Open("10.1.2.3");
    m_script.m_nLookup = 1;
    m_script.m_bLink = 1;
    m_script.m_bSlotReady = 1;
    Driver().Run(0.1);
    ASSERT_EQ(m_script.m_nRequests, 1);
    ASSERT_TRUE(Driver().Press("SERVER_CONNECT", "CancelButton"));
    EXPECT_EQ(m_results, (std::vector<uint32_t>{1}));
    EXPECT_EQ(m_script.m_nCancels, 1);
    EXPECT_FALSE(PanelOpen());
}

TEST_F(ServerConnectTest, TheConnectionIsNotAcceptedWhileThePanelAsksOrAfterItsCancel)
{
    CQDCMessage* l_pMessage = App().GetClientMessage();
    ASSERT_NE(l_pMessage, nullptr);
    Open("10.1.2.3");
    EXPECT_EQ(l_pMessage->IsConnectionAccepted(), 0) << "the old server's module messages are dropped";
    // Opening has already cleared the flag. It is set by hand so that the last check proves that
    // Cancel clears it again.
    l_pMessage->SetConnectionAccepted(1);
    ASSERT_TRUE(Driver().Press("SERVER_CONNECT", "CancelButton"));
    EXPECT_EQ(l_pMessage->IsConnectionAccepted(), 0);
}

// Receives the connected action. It keeps its own copy of the text, because the panel is closed by
// the time the test looks.
struct ConnectedOwner {
    void OnConnected(const CTavString& a_sAddress) { m_sAddress = a_sAddress.CStr(); }
    std::string m_sAddress;
};

// A connection closes the panel by itself with result 3, where Cancel gives 1. The action gets the
// address as it was typed, port included, not the host that was split off.
TEST_F(ServerConnectTest, AStandingConnectionClosesWithThreeAndTellsTheAddress)
{
    ConnectedOwner l_owner;
    Open("10.1.2.3:5122");
    // Has to be set before the run that sees the connection, since that run also closes the panel.
    m_pPanel->SetConnectedAction(&l_owner, &ConnectedOwner::OnConnected);
    m_script.m_nLookup = 1;
    m_script.m_bLink = 1;
    m_script.m_bSlotReady = 1;
    Driver().Run(0.1);
    m_script.m_bConnected = 1;
    Driver().Run(0.1);
    EXPECT_EQ(m_results, (std::vector<uint32_t>{3}));
    EXPECT_EQ(l_owner.m_sAddress, "10.1.2.3:5122");
    EXPECT_FALSE(PanelOpen());
}

TEST_F(ServerConnectTest, AGameMasterClientAsksForTheGameMasterKind)
{
    App().SetDungeonMasterClient(1);
    Open("10.1.2.3");
    m_script.m_nLookup = 1;
    m_script.m_bLink = 1;
    m_script.m_bSlotReady = 1;
    Driver().Run(0.1);
    EXPECT_EQ(m_script.m_nRequestKind, 32u);
    App().SetDungeonMasterClient(0);
}

// The port is settled in the constructor, so no panel is opened here. A missing port, a single
// character after the colon, nothing after it and a number above 65535 all end at 5121, while the
// host is still cut at the colon.
TEST_F(ServerConnectTest, WithoutAPortTheDefaultApplies)
{
    for (const char* l_pText : {"h", "h:7", "h:", "h:70000"}) {
        SCOPED_TRACE(l_pText);
        m_pPanel = new CPanelServerConnect(CTavString(l_pText), 0, 0, 0, CTavString(),
                                           std::make_unique<ScriptedConnectNet>(m_script));
        EXPECT_EQ(m_pPanel->m_nPort, 5121);
        EXPECT_EQ(std::string(m_pPanel->m_sAddress.CStr()), "h");
        // The panel was never opened, so TearDown would not find it with the driver; the test
        // deletes each one itself.
        delete m_pPanel;
    }
    m_pPanel = nullptr;
}

// ConnectFromCommandLine makes and opens the panel itself, so the fixture's result callback is not
// set. The outcome is read from what follows: the panel closes, character selection exists with
// the command line as its origin, and the program goes on.
TEST_F(ServerConnectTest, FromTheCommandLineAConnectionLeadsToCharacterSelection)
{
    CQDClientConnectTarget l_target;
    l_target.SetAddress(CTavString("10.1.2.3:5122"));
    l_target.SetPassword(CTavString("pw"));
    m_pPanel = CPanelServerConnect::ConnectFromCommandLine(l_target, std::make_unique<ScriptedConnectNet>(m_script));
    m_script.m_nLookup = 1;
    m_script.m_bLink = 1;
    m_script.m_bSlotReady = 1;
    Driver().Run(0.1);
    EXPECT_EQ(m_script.m_sRequestPassword, "pw");
    m_script.m_bConnected = 1;
    Driver().Run(0.1);
    EXPECT_FALSE(PanelOpen());
    auto* l_pSelection = static_cast<CPanelPlayModule*>(Internal().m_pPlayModulePanel.get());
    ASSERT_NE(l_pSelection, nullptr) << "character selection follows the connection";
    EXPECT_EQ(l_pSelection->GetOrigin(), CPanelServerConnect::kCommandLineOrigin);
    EXPECT_FALSE(Driver().HasEnded());
}

TEST_F(ServerConnectTest, FromTheCommandLineACancelledConnectionEndsTheProgram)
{
    CQDClientConnectTarget l_target;
    l_target.SetAddress(CTavString("10.1.2.3"));
    m_pPanel = CPanelServerConnect::ConnectFromCommandLine(l_target, std::make_unique<ScriptedConnectNet>(m_script));
    m_script.m_nLookup = 1;
    m_script.m_bLink = 1;
    m_script.m_bSlotReady = 1;
    Driver().Run(0.1);
    // The code decides the exit status: 5 is the one that ends in kClientExitServerFull below.
    m_script.m_nFailure = 5;
    Driver().Run(0.1);
    EXPECT_FALSE(Driver().HasEnded()) << "a refusal stays on screen until the player leaves";
    ASSERT_TRUE(Driver().Press("SERVER_CONNECT", "CancelButton"));
    Driver().Run(0.1);
    EXPECT_TRUE(Driver().HasEnded());
    // The program ends because the join failed: with the status of the full server, not 0.
    EXPECT_EQ(Driver().ExitCode(), kClientExitServerFull);
    EXPECT_EQ(Internal().m_pPlayModulePanel, nullptr);
}

// Same steps as for the refused join, but no failure code ever arrives, so Cancel ends the program
// with the status of an ordinary quit.
TEST_F(ServerConnectTest, FromTheCommandLineACancelBeforeAnyAnswerIsThePlayersQuit)
{
    CQDClientConnectTarget l_target;
    l_target.SetAddress(CTavString("10.1.2.3"));
    m_pPanel = CPanelServerConnect::ConnectFromCommandLine(l_target, std::make_unique<ScriptedConnectNet>(m_script));
    m_script.m_nLookup = 1;
    m_script.m_bLink = 1;
    m_script.m_bSlotReady = 1;
    Driver().Run(0.1);
    ASSERT_TRUE(Driver().Press("SERVER_CONNECT", "CancelButton"));
    Driver().Run(0.1);
    EXPECT_TRUE(Driver().HasEnded());
    EXPECT_EQ(Driver().ExitCode(), kClientExitQuit);
}

// "+connect" as the client's start-up makes it, over the client's own network layer: a server that
// cannot be reached leaves the panel showing why until the player cancels, or, with nobody at the
// screen, ends the program as that Cancel would.
TEST_F(ServerConnectTest, AFailedCommandLineConnectionWaitsForThePlayer)
{
    // The target is set before StartShell, which starts the connection from it. The panel gets no
    // scripted net, so m_script plays no part.
    App().GetConnectTarget()->SetAddress(CTavString("127.0.0.1:1"));
    App().StartShell();
    // Longer than the ten-second wait, so the attempt is over whether it was refused or just never
    // answered.
    Driver().Run(12.0);
    // StartShell made the panel, so the pointer is fetched from the driver. TearDown needs it too:
    // it deletes through m_pPanel while the panel is open.
    m_pPanel = static_cast<CPanelServerConnect*>(Driver().FindPanel("SERVER_CONNECT"));
    ASSERT_NE(m_pPanel, nullptr) << "the panel stays with its reasons";
    EXPECT_EQ(m_pPanel->m_bActive, 0);
    EXPECT_FALSE(Driver().HasEnded());
}

// The same failing address as in the test before; only the unattended flag differs. The program
// ends without a press and reports that no answer came, not a quit.
TEST_F(ServerConnectTest, AFailedCommandLineConnectionWithNobodyAtTheScreenEndsTheProgram)
{
    GetClientProgram().m_bUnattended = true;
    App().GetConnectTarget()->SetAddress(CTavString("127.0.0.1:1"));
    App().StartShell();
    Driver().Run(12.0);
    EXPECT_FALSE(PanelOpen());
    EXPECT_TRUE(Driver().HasEnded());
    EXPECT_EQ(Driver().ExitCode(), kClientExitNoAnswer);
    EXPECT_EQ(Internal().m_pPlayModulePanel, nullptr);
}

TEST_F(ServerConnectTest, WithAnInProcessServerTheGamePortIsTheDefault)
{
    ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Server Options]\nGame Port=5300\n"));
    // With a server application in the process, the default port is the "Game Port" of its
    // settings, here 5300, instead of 5121.
    g_pAppManager->AdoptServerApp(new CServerTavApp());
    for (const char* l_pText : {"127.0.0.1", "127.0.0.1:7"}) {
        SCOPED_TRACE(l_pText);
        m_pPanel = new CPanelServerConnect(CTavString(l_pText), 0, 0, 0, CTavString(),
                                           std::make_unique<ScriptedConnectNet>(m_script));
        EXPECT_EQ(m_pPanel->m_nPort, 5300);
        delete m_pPanel;
    }
    m_pPanel = new CPanelServerConnect(CTavString("127.0.0.1:5122"), 0, 0, 0, CTavString(),
                                       std::make_unique<ScriptedConnectNet>(m_script));
    EXPECT_EQ(m_pPanel->m_nPort, 5122) << "a port in the text wins";
    delete m_pPanel;
    m_pPanel = nullptr;
    // The manager is a global; the server is taken out again so that it does not outlast the test
    // and change the default port for others.
    g_pAppManager->DestroyServerApp();
}

struct PortCase {
    const char* m_pName;
    const char* m_pText;
    // The value in the port variable before the call. It survives only if the text has no colon.
    uint16_t m_nGiven;
    const char* m_pHost;
    uint16_t m_nPort;
};

// GoogleTest finds this overload through the namespace of PortCase and prints the case's name in
// messages instead of the raw bytes of the struct.
void PrintTo(const PortCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// SplitAddress is static and needs no client, so this fixture starts none.
class SplitAddressTest : public ::testing::TestWithParam<PortCase> {};

// The port is passed in and out by reference: "h" leaves a given 5200 alone, while "h:7"
// overwrites a given 9 with 0.
TEST_P(SplitAddressTest, TakesThePortAfterTheFirstColon)
{
    const PortCase& r_case = GetParam();
    CTavString l_sHost;
    uint16_t l_nPort = r_case.m_nGiven;
    CPanelServerConnect::SplitAddress(CTavString(r_case.m_pText), l_sHost, l_nPort);
    EXPECT_EQ(std::string(l_sHost.CStr()), r_case.m_pHost);
    EXPECT_EQ(l_nPort, r_case.m_nPort);
}

// 65537 is 65536 + 1 and would become port 1 if it were cut to 16 bits before the range check; 0
// is expected instead. "h:1:2" gives 1, as the number ends at the second colon. The names become
// test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, SplitAddressTest,
                         ::testing::Values(PortCase{"Port", "h:5122", 0, "h", 5122},
                                           PortCase{"OneCharacter", "h:7", 9, "h", 0},
                                           PortCase{"SecondColon", "h:1:2", 0, "h", 1},
                                           PortCase{"AbovePortRange", "h:70000", 0, "h", 0},
                                           PortCase{"WrapsIntoPortIfCut", "h:65537", 0, "h", 0},
                                           PortCase{"Largest", "h:65535", 0, "h", 65535},
                                           PortCase{"NoColonKeepsGiven", "h", 5200, "h", 5200},
                                           PortCase{"NotANumber", "h:ab", 0, "h", 0}),
                         [](const ::testing::TestParamInfo<PortCase>& a_info) { return a_info.param.m_pName; });

}  // namespace
}  // namespace frontend_test
