// The move to another server through a portal: the destination's address, its lookup and
// information, the player's consent, the world-time limits, the eligibility rules and the wait for
// the character file. The network layer's lookup and query are scripted; the clock is the test's.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/qdclientconnection.h"
#include "clientfixture.h"
#include "clientgui/panelokcancel.h"
#include "clientgui/panelportal.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "client/qdccreaturestats.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "net/tavapp.h"

namespace qdv::test {
namespace {

// The same id goes to the creature, the object array and SetPlayerCreatureId in SetUp, so
// GetPlayerCreature finds that creature.
constexpr uint32_t kPlayer = 0x80000010u;
// The scripted lookup hands this out on success, so a test can tell that the later query went to
// the looked-up address.
constexpr uint32_t kResolved = 0x0A000007u;

// Takes the place of the network layer under the connection. It records what the connection asks
// for and answers from plain fields, so a test steers a transfer by setting m_nLookup and m_info
// and calling Answer() between steps. Nothing changes by itself.
class ScriptedNet final : public CQDClientConnectionNet {
public:
    int StartHostLookup(const CTavString& a_sHost) override
    {
        m_aLookups.push_back(a_sHost.CStr());
        return 1;
    }
    int GetHostLookupState(uint32_t& r_nAddress) override
    {
        // The address is written for the resolved state alone; in the other states the caller's
        // variable keeps its old value.
        if (m_nLookup == 1) {
            r_nAddress = kResolved;
        }
        return m_nLookup;
    }
    void EndHostLookup() override { ++m_nLookupsEnded; }
    void EndServerQueries() override {}
    int StartServerQuery(uint32_t a_nAddress, uint16_t a_nPort) override
    {
        m_nQueryAddress = a_nAddress;
        m_nQueryPort = a_nPort;
        ++m_nQueries;
        return 1;
    }
    // Ready from the first started query on, because the count is never lowered.
    int IsQueryConnectionReady() override { return m_nQueries > 0 ? 1 : 0; }
    int GetServerQueryEntry(CQDServerQueryInfo& r_info) override
    {
        // Without an entry r_info stays untouched, which is how the tests play a destination that
        // has not answered.
        if (m_bEntry == 0) {
            return 0;
        }
        r_info = m_info;
        return 1;
    }
    int HasServerInfoArrived() override { return m_bArrived; }
    void ClearServerInfoArrived() override { m_bArrived = 0; }
    void RequestServerInfo() override { ++m_nInfoRequests; }
    void DisconnectFromServer() override { ++m_nDisconnects; }

    // The destination answers with its information.
    void Answer()
    {
        // The two flags live differently: m_bArrived is an event that ClearServerInfoArrived takes
        // back, while m_bEntry stays set, so the entry can still be read later. Calling Answer()
        // again therefore counts as fresh information, with whatever m_info holds by then.
        m_bEntry = 1;
        m_bArrived = 1;
    }

    // 2 means the lookup is still running, 1 that it resolved and 0 that it failed. Starting at 2
    // keeps a new transfer in its resolving state until the test decides the outcome.
    int m_nLookup = 2;
    std::vector<std::string> m_aLookups;
    int m_nLookupsEnded = 0;
    uint32_t m_nQueryAddress = 0;
    uint16_t m_nQueryPort = 0;
    int m_nQueries = 0;
    int m_bEntry = 0;
    int m_bArrived = 0;
    int m_nInfoRequests = 0;
    int m_nDisconnects = 0;
    CQDServerQueryInfo m_info;
};

// Builds a client in a multiplayer game with one creature and a connection whose network is
// scripted. The defaults describe a move that is allowed, so each test changes just the part it is
// about.
class TransferTest : public ClientTest {
public:
    void SetUp() override
    {
        ClientTest::SetUp();
        m_pManager->m_bMultiplayer = true;
        m_pTimer = std::make_unique<CQDWorldTimer>();
        m_pGui = std::make_unique<CQDGuiInGame>();
        m_pObjects = std::make_unique<CQDGameObjectArray>(1);
        m_pMessage = std::make_unique<CQDCMessage>(&App());
        // These are borrowed pointers: the fixture's unique_ptr members keep the ownership, which
        // is why TearDown has to set each of them back to null.
        Internal().m_pWorldTimer = m_pTimer.get();
        Internal().m_pGuiInGame = m_pGui.get();
        Internal().m_pGameObjects = m_pObjects.get();
        Internal().m_pClientMessage = m_pMessage.get();
        auto* l_pCreature = new CQDCCreature(kPlayer);
        // Level 8 lies inside the 5 to 20 range given to the destination below, so the player is
        // eligible unless a test changes the level.
        l_pCreature->GetStats()->m_ClassInfo[0].m_nLevel = 8;
        m_pObjects->AddObjectAtPos(kPlayer, l_pCreature);
        App().SetPlayerCreatureId(kPlayer);
        auto l_pNet = std::make_unique<ScriptedNet>();
        // Taken before the move below hands the ownership to the connection. The pointer is good
        // only while that connection lives, and TearDown destroys the connection first.
        m_pNet = l_pNet.get();
        Internal().m_pConnection = std::make_unique<CQDClientConnection>(&App(), std::move(l_pNet));
        // The default destination has 3 of 8 places taken and accepts levels 5 to 20.
        m_pNet->m_info.m_sFirstText = CTavString("Far Keep");
        m_pNet->m_info.m_nLowestLevel = 5;
        m_pNet->m_info.m_nHighestLevel = 20;
        m_pNet->m_info.m_nPlayers = 3;
        m_pNet->m_info.m_nPlayerLimit = 8;
        // Starts each test with empty records, so that PortalAnswer() gives -1 and DownloadAsked()
        // gives false until the transfer sends something.
        ForgetSent();
    }
    void TearDown() override
    {
        // The connection goes first, while the timer, GUI and message objects it works with still
        // exist.
        Internal().m_pConnection.reset();
        // The timer, object array and message live until the fixture itself is destroyed, after
        // the base TearDown has run. Clearing the borrowed pointers keeps the client from reaching
        // them in between.
        Internal().m_pWorldTimer = nullptr;
        Internal().m_pGuiInGame = nullptr;
        Internal().m_pGameObjects = nullptr;
        Internal().m_pClientMessage = nullptr;
        m_pGui.reset();
        ClientTest::TearDown();
    }

    CQDClientConnection& Machine() { return *Internal().m_pConnection; }
    // World time moves on by the milliseconds and the machine takes a step.
    void Step(uint32_t a_nMilliseconds = 0)
    {
        // The clock counts microseconds, so 100 ms adds 100000. The operand is widened first so
        // that the product is formed in 64 bits.
        m_clock.m_nValue += int64_t{a_nMilliseconds} * 1000;
        // The timer must take over the new clock value before the machine runs, or the machine
        // would still see the old world time. With 0 ms the machine takes a step and no time
        // passes.
        m_pTimer->Update();
        Machine().Update();
    }
    void ForgetSent()
    {
        // DownloadAsked() reads these three bytes and PortalAnswer() reads the write message, so
        // both records have to be reset together.
        std::memset(m_pMessage->m_aHeaderOnly, 0, 3);
        m_pMessage->CreateWriteMessage(1, -1);
    }
    // The Portal answer left in the write buffer: -1 when none was sent, else its value.
    int PortalAnswer()
    {
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        // The size is tested before the bytes are indexed, and the short-circuit keeps a missing
        // or short message from being read. Bytes 1 and 2 must be 42 and 2 for the message to
        // count as a Portal answer.
        if (m_pMessage->GetWriteMessage(&l_pBytes, &l_nSize) == 0 || l_nSize < 3 || l_pBytes[1] != 42 ||
            l_pBytes[2] != 2) {
            return -1;
        }
        CQDMessage l_reader;
        // Reading starts behind the three header bytes, where the answer is a single boolean.
        l_reader.SetReadMessage(l_pBytes + 3, l_nSize - 3, -1);
        return l_reader.ReadBool();
    }
    bool DownloadAsked() const
    {
        // The download request has no payload, so it is found in the separate three-byte header
        // buffer and not in the write message that PortalAnswer() looks at.
        return m_pMessage->m_aHeaderOnly[0] == 'p' && m_pMessage->m_aHeaderOnly[1] == 43 &&
               m_pMessage->m_aHeaderOnly[2] == 1;
    }
    // Returns a copy, to compare with a literal list. In these tests 105 stands for a refused
    // address or destination and 104 for a wait that ran out.
    std::vector<uint16_t> Feedback() const { return GetQDClientApp()->GetInternal()->m_aFeedbackShown; }
    // A direct move that the player agreed to: waiting for the destination's information.
    void StartAgreedDirectMove()
    {
        // The last argument, 1, asks for a direct move with a question; 0 leads to the portal
        // panel instead. An ASSERT in here returns from this helper only, so the calling test goes
        // on after a failure.
        Machine().StartTransfer(CTavString("far.example:5122"), CTavString("pw"), CTavString("wp"), 1);
        m_pNet->m_nLookup = 1;
        Step();
        ASSERT_EQ(Machine().GetState(), CQDClientConnection::kDirectQuestion);
        // Closing the question changes the state at once, without a Step, as the check on the next
        // line shows.
        Machine().GetQuestion()->CloseOnTopWithOk();
        ASSERT_EQ(Machine().GetState(), CQDClientConnection::kDirectWait);
    }

    std::unique_ptr<CQDWorldTimer> m_pTimer;
    std::unique_ptr<CQDGuiInGame> m_pGui;
    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    std::unique_ptr<CQDCMessage> m_pMessage;
    // Not owned: the connection holds the object.
    ScriptedNet* m_pNet = nullptr;
};

// ---- The address the server names ----

struct AddressCase {
    // Also becomes the suffix of the test's name, so it must be unique in its list and made of
    // letters, digits or underscores.
    const char* name;
    const char* address;
    // The host looked up, empty when none is; the port; the state afterwards; feedback 105 shown.
    const char* lookup;
    int32_t port;
    // Written as a number: 1 while the lookup runs, 0 for idle.
    int32_t state;
    bool refused;
};

// GoogleTest finds this overload by the parameter's type and prints the name in failure output
// instead of the raw bytes of the struct.
void PrintTo(const AddressCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class TransferAddress : public TransferTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(TransferAddress, IsSplitIntoHostAndPort)
{
    const AddressCase& l_case = GetParam();
    Machine().StartTransfer(CTavString(l_case.address), CTavString(), CTavString("wp"), 0);
    EXPECT_EQ(Machine().GetState(), l_case.state);
    if (l_case.lookup[0] != 0) {
        // An ASSERT, because the next line indexes the first element.
        ASSERT_EQ(m_pNet->m_aLookups.size(), 1u);
        EXPECT_EQ(m_pNet->m_aLookups[0], l_case.lookup);
        EXPECT_EQ(Machine().GetPort(), l_case.port);
    } else {
        EXPECT_TRUE(m_pNet->m_aLookups.empty()) << "no name leaves the machine for an address that is none";
    }
    // A refusal sends the answer 0 and shows 105. The empty address does neither: it is ignored,
    // not refused, although it starts no lookup either.
    EXPECT_EQ(PortalAnswer(), l_case.refused ? 0 : -1);
    EXPECT_EQ(Feedback(), l_case.refused ? std::vector<uint16_t>{105} : std::vector<uint16_t>{});
    if (l_case.refused) {
        EXPECT_TRUE(Machine().GetTargetText().IsEmpty());
    }
}

// The edges of the port range are the point here: 65535 is looked up, while 65536 and 0 are
// refused. An address without a colon is valid and takes 5121, but a colon with nothing behind it
// is not.
INSTANTIATE_TEST_SUITE_P(
    Addresses, TransferAddress,
    ::testing::Values(AddressCase{"HostAndPort", "h:5122", "h", 5122, 1, false},
                      AddressCase{"NoColonTakesTheGamePort", "far.example", "far.example", 5121, 1, false},
                      AddressCase{"HighestPort", "h:65535", "h", 65535, 1, false},
                      AddressCase{"ColonAlone", ":", "", 0, 0, true}, AddressCase{"NoHost", ":5122", "", 0, 0, true},
                      AddressCase{"PortZero", "h:0", "", 0, 0, true},
                      AddressCase{"PortAboveTheRange", "h:65536", "", 0, 0, true},
                      AddressCase{"PortNotANumber", "h:web", "", 0, 0, true},
                      AddressCase{"EmptyDoesNothing", "", "", 0, 0, false}),
    [](const ::testing::TestParamInfo<AddressCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(TransferTest, OutsideAMultiplayerGameNothingStarts)
{
    m_pManager->m_bMultiplayer = false;
    Machine().StartTransfer(CTavString("h:5122"), CTavString(), CTavString(), 1);
    EXPECT_EQ(Machine().GetState(), CQDClientConnection::kIdle);
    EXPECT_TRUE(m_pNet->m_aLookups.empty());
}

TEST_F(TransferTest, AFailedLookupRefusesThePortal)
{
    Machine().StartTransfer(CTavString("h:5122"), CTavString(), CTavString("wp"), 0);
    // m_nLookup is still 2, so this step may change nothing.
    Step(100);
    EXPECT_EQ(Machine().GetState(), CQDClientConnection::kResolving) << "a running lookup is waited for";
    m_pNet->m_nLookup = 0;
    Step(100);
    EXPECT_EQ(Machine().GetState(), CQDClientConnection::kIdle);
    EXPECT_EQ(PortalAnswer(), 0);
    EXPECT_EQ(Feedback(), std::vector<uint16_t>{105});
    // A failed lookup has to be ended too, and just once.
    EXPECT_EQ(m_pNet->m_nLookupsEnded, 1);
    EXPECT_TRUE(Machine().GetTargetText().IsEmpty());
}

// ---- A direct move: asked once, then the destination's information within 5 seconds ----

TEST_F(TransferTest, ADirectMoveAsksOnceNamingTheHostBeforeAnythingIsSent)
{
    Machine().StartTransfer(CTavString("far.example:5122"), CTavString("pw"), CTavString("wp"), 1);
    m_pNet->m_nLookup = 1;
    Step();
    ASSERT_EQ(Machine().GetState(), CQDClientConnection::kDirectQuestion);
    ASSERT_NE(Machine().GetQuestion(), nullptr);
    EXPECT_TRUE(Machine().GetQuestion()->IsOpen());
    EXPECT_NE(std::string(Machine().GetQuestion()->m_label.m_text.GetAllText().CStr()).find("far.example"), std::string::npos);
    EXPECT_EQ(m_pNet->m_nQueries, 0) << "the destination hears nothing before the player agrees";
    // Sixty seconds is twelve times the limit that applies once the player has agreed, so the wait
    // clock must not run while the question is open.
    Step(60000);
    EXPECT_EQ(Machine().GetState(), CQDClientConnection::kDirectQuestion) << "the question never times out";

    // Refusing by choice answers the server with 0 like a failure does, but shows no feedback.
    Machine().GetQuestion()->CloseOnTopWithCancel();
    EXPECT_EQ(Machine().GetState(), CQDClientConnection::kIdle);
    EXPECT_EQ(PortalAnswer(), 0);
    EXPECT_FALSE(DownloadAsked());
    EXPECT_TRUE(Feedback().empty());
}

TEST_F(TransferTest, AnAgreedDirectMoveQueriesTheResolvedAddress)
{
    StartAgreedDirectMove();
    // The address comes from the lookup and the port from the text after the colon.
    EXPECT_EQ(m_pNet->m_nQueryAddress, kResolved);
    EXPECT_EQ(m_pNet->m_nQueryPort, 5122);
}

struct WaitCase {
    const char* name;
    uint32_t wait;
    // Whether the destination answers after the wait has passed.
    bool answers;
    int32_t state;
    std::vector<uint16_t> feedback;
};

void PrintTo(const WaitCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class DirectWait : public TransferTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(DirectWait, EndsWithinFiveSecondsOfWorldTime)
{
    const WaitCase& l_case = GetParam();
    StartAgreedDirectMove();
    // Two steps, so that the time adds up across them.
    Step(l_case.wait / 2);
    // The second half is the remainder, so odd waits lose nothing: 4901 would be split into 2450
    // and 2451.
    Step(l_case.wait - l_case.wait / 2);
    if (l_case.answers) {
        m_pNet->Answer();
        // The time is already used up by the two steps, so this one adds none and just lets the
        // machine notice the answer.
        Step();
    }
    EXPECT_EQ(Machine().GetState(), l_case.state);
    EXPECT_EQ(Feedback(), l_case.feedback);
    // The character file is asked for if and only if the destination was accepted.
    EXPECT_EQ(DownloadAsked(), l_case.state == CQDClientConnection::kWaitCharacter);
    EXPECT_EQ(PortalAnswer(), l_case.state == CQDClientConnection::kIdle ? 0 : -1);
}

// The limit itself still waits: at 5000 ms the state is 3, at 5100 ms it is 0 with feedback 104.
// An answer after 4900 ms is in time and leads to state 4, the wait for the character.
INSTANTIATE_TEST_SUITE_P(Waits, DirectWait,
                         ::testing::Values(WaitCase{"AnswerAfter4900ms", 4900, true, 4, {}},
                                           WaitCase{"SilentFor5000msStillWaits", 5000, false, 3, {}},
                                           WaitCase{"SilentFor5100ms", 5100, false, 0, {104}}),
                         [](const ::testing::TestParamInfo<WaitCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

TEST_F(TransferTest, APausedWorldClockHoldsTheWait)
{
    StartAgreedDirectMove();
    m_pTimer->PauseWorldTime();
    // The clock moves 6 seconds while world time stands still. If the wait were measured on the
    // clock, it would be over here.
    Step(6000);
    EXPECT_EQ(Machine().GetState(), CQDClientConnection::kDirectWait);
    m_pTimer->UnPauseWorldTime();
    // The full 5 seconds are still to be waited after the pause, and 5100 ms exceeds them.
    Step(5100);
    EXPECT_EQ(Machine().GetState(), CQDClientConnection::kIdle);
}

struct EligibleCase {
    const char* name;
    uint8_t players;
    uint8_t limit;
    uint8_t level;
    // Goes into the details of the server being joined and not into the destination's m_info.
    int32_t ownPassword;
    const char* password;
    bool eligible;
};

void PrintTo(const EligibleCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class DirectEligibility : public TransferTest, public ::testing::WithParamInterface<EligibleCase> {};

TEST_P(DirectEligibility, DecidesTheMove)
{
    const EligibleCase& l_case = GetParam();
    // Replaces the level 8 from SetUp, before the information arrives and the decision is made.
    App().GetPlayerCreature()->GetStats()->m_ClassInfo[0].m_nLevel = l_case.level;
    App().GetJoiningServerDetails()->m_bPasswordRequired = l_case.ownPassword;
    m_pNet->m_info.m_nPlayers = l_case.players;
    m_pNet->m_info.m_nPlayerLimit = l_case.limit;
    Machine().StartTransfer(CTavString("h:5122"), CTavString(l_case.password), CTavString("wp"), 1);
    m_pNet->m_nLookup = 1;
    Step();
    Machine().GetQuestion()->CloseOnTopWithOk();
    m_pNet->Answer();
    Step(10);
    EXPECT_EQ(Machine().GetState(), l_case.eligible ? CQDClientConnection::kWaitCharacter : CQDClientConnection::kIdle);
    // An unsuitable destination shows 105, unlike a silent one, which shows 104.
    EXPECT_EQ(Feedback(), l_case.eligible ? std::vector<uint16_t>{} : std::vector<uint16_t>{105});
    EXPECT_EQ(DownloadAsked(), l_case.eligible);
}

// The level range from SetUp is 5 to 20 and includes its lower end: 5 passes, 3 and 21 do not.
// Eight players of eight is full. A required password needs only to be non-empty, since "pw" is
// not compared with anything here.
INSTANTIATE_TEST_SUITE_P(
    Destinations, DirectEligibility,
    ::testing::Values(EligibleCase{"RoomAndLevelInRange", 3, 8, 8, 0, "", true},
                      EligibleCase{"Full", 8, 8, 8, 0, "", false},
                      EligibleCase{"LevelBelowTheRange", 3, 8, 3, 0, "", false},
                      EligibleCase{"LowestLevelItself", 3, 8, 5, 0, "", true},
                      EligibleCase{"LevelAboveTheRange", 3, 8, 21, 0, "", false},
                      EligibleCase{"PasswordWantedAndNoneGiven", 3, 8, 8, 1, "", false},
                      EligibleCase{"PasswordWantedAndGiven", 3, 8, 8, 1, "pw", true}),
    [](const ::testing::TestParamInfo<EligibleCase>& a_info) { return std::string(a_info.param.name); });

// ---- The portal panel ----

TEST_F(TransferTest, ThePortalPanelShowsTheDestinationAndMasksThePassword)
{
    Machine().StartTransfer(CTavString("far.example"), CTavString("secret"), CTavString("wp"), 0);
    m_pNet->m_nLookup = 1;
    Step();
    ASSERT_EQ(Machine().GetState(), CQDClientConnection::kPortalPanel);
    CPanelPortal* l_pPanel = m_pGui->m_pPortalPanel.get();
    ASSERT_NE(l_pPanel, nullptr);
    EXPECT_TRUE(l_pPanel->IsOpen());
    // Unlike a direct move, the portal panel queries the destination without asking first. The
    // port is 5121 because the address has no colon.
    EXPECT_EQ(m_pNet->m_nQueryPort, 5121);
    // Six stars for the six letters of "secret".
    EXPECT_STREQ(l_pPanel->GetShownEditText().CStr(), "******");
    EXPECT_NE(std::string(l_pPanel->m_sInformation.CStr()).find("far.example"), std::string::npos);

    // A full destination: the count is highlighted and OK only asks again.
    m_pNet->m_info.m_nPlayers = 8;
    m_pNet->Answer();
    Step(10);
    EXPECT_NE(std::string(l_pPanel->m_sInformation.CStr()).find("(<c\xFF\x01\x01>8/8</c>)"), std::string::npos);
    EXPECT_NE(std::string(l_pPanel->m_sInformation.CStr()).find("Far Keep"), std::string::npos);
    l_pPanel->PressOk();
    EXPECT_EQ(Machine().GetState(), CQDClientConnection::kPortalPanel);
    // On a full destination OK stays in the panel and sends one request for newer information.
    EXPECT_EQ(m_pNet->m_nInfoRequests, 1);

    // Room again: OK moves, with the password as the player left it in the panel.
    m_pNet->m_info.m_nPlayers = 2;
    // A second answer is needed: the machine decides on information that has arrived, not on the
    // changed m_info by itself.
    m_pNet->Answer();
    Step(10);
    // Set before OK, so the check below shows that the panel's text replaces the password given to
    // StartTransfer.
    l_pPanel->SetEditText(CTavString("changed"));
    l_pPanel->PressOk();
    EXPECT_EQ(Machine().GetState(), CQDClientConnection::kWaitCharacter);
    EXPECT_STREQ(Machine().GetPassword().CStr(), "changed");
    EXPECT_TRUE(DownloadAsked());
}

TEST_F(TransferTest, ThePortalPanelWaitsWithoutLimitAndRefreshesEveryTenSeconds)
{
    Machine().StartTransfer(CTavString("h"), CTavString(), CTavString("wp"), 0);
    m_pNet->m_nLookup = 1;
    Step();
    // Just past the ten seconds, yet no refresh is due, since the first query has not been
    // answered.
    Step(10001);
    EXPECT_EQ(m_pNet->m_nInfoRequests, 0) << "nothing to refresh before the first answer";
    m_pNet->Answer();
    Step(10);
    // The interval runs from the answer: 10001 ms later one request goes out.
    Step(10001);
    EXPECT_EQ(m_pNet->m_nInfoRequests, 1);
    Step(60000);
    EXPECT_EQ(Machine().GetState(), CQDClientConnection::kPortalPanel);
}

TEST_F(TransferTest, CancellingThePortalPanelTellsTheServer)
{
    Machine().StartTransfer(CTavString("h"), CTavString(), CTavString("wp"), 0);
    m_pNet->m_nLookup = 1;
    Step();
    ASSERT_NE(m_pGui->m_pPortalPanel, nullptr);
    m_pGui->m_pPortalPanel->PressCancel();
    EXPECT_EQ(Machine().GetState(), CQDClientConnection::kIdle);
    // The HUD deletes its portal panel when it closes; the next portal makes a new one.
    EXPECT_EQ(m_pGui->m_pPortalPanel, nullptr);
    // The machine's pointer has to go together with the HUD's panel, or it would point at a
    // deleted object.
    EXPECT_EQ(Machine().GetPortalPanel(), nullptr);
    EXPECT_EQ(PortalAnswer(), 0);
}

// ---- The character file ----

struct CharacterCase {
    const char* name;
    uint32_t length;
    // Picks the way into the wait: 1 for the agreed direct move, 0 for the portal panel and its
    // OK.
    int32_t direct;
    int32_t state;
};

void PrintTo(const CharacterCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class CharacterFile : public TransferTest, public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(CharacterFile, LeavesTheServerAndAsksToSaveOnlyAWholeFile)
{
    const CharacterCase& l_case = GetParam();
    if (l_case.direct != 0) {
        StartAgreedDirectMove();
        m_pNet->Answer();
        Step(10);
    } else {
        Machine().StartTransfer(CTavString("h"), CTavString(), CTavString("wp"), 0);
        m_pNet->m_nLookup = 1;
        Step();
        m_pNet->Answer();
        Step(10);
        m_pGui->m_pPortalPanel->PressOk();
    }
    ASSERT_EQ(Machine().GetState(), CQDClientConnection::kWaitCharacter);
    // A second without the file must not disconnect: the player leaves the server only when the
    // character has arrived.
    Step(1000);
    EXPECT_EQ(m_pNet->m_nDisconnects, 0);
    const std::vector<uint8_t> l_bytes(l_case.length, 'a');
    // The file reaches the machine as the client's pending data, which it picks up at the next
    // step.
    Internal().SetPendingData(l_case.length, l_bytes.data(), 0);
    Step(10);
    EXPECT_EQ(m_pNet->m_nDisconnects, 1);
    EXPECT_EQ(Machine().GetState(), l_case.state);
    // Declining to save ends the transfer in idle.
    if (l_case.state == CQDClientConnection::kSaveQuestion) {
        ASSERT_NE(Machine().GetQuestion(), nullptr);
        Machine().GetQuestion()->CloseOnTopWithCancel();
        EXPECT_EQ(Machine().GetState(), CQDClientConnection::kIdle);
    }
}

// The length decides: 17 bytes ask to save (state 6), while 16 do not. A direct move ends in idle
// even with 17.
INSTANTIATE_TEST_SUITE_P(Files, CharacterFile,
                         ::testing::Values(CharacterCase{"WholeFileAsksToSave", 17, 0, 6},
                                           CharacterCase{"SixteenBytesAreAName", 16, 0, 0},
                                           CharacterCase{"DirectNeverAsks", 17, 1, 0}),
                         [](const ::testing::TestParamInfo<CharacterCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

TEST_F(TransferTest, AServerThatNeverSendsTheCharacterEndsTheWait)
{
    StartAgreedDirectMove();
    m_pNet->Answer();
    Step(10);
    ASSERT_EQ(Machine().GetState(), CQDClientConnection::kWaitCharacter);
    // Drops the download request already sent, so the answer checked below can only come from the
    // timeout.
    ForgetSent();
    // The limit itself still waits, and one millisecond more ends it, the same rule as in the wait
    // for the information.
    Step(CQDClientConnection::kCharacterFileTimeout);
    EXPECT_EQ(Machine().GetState(), CQDClientConnection::kWaitCharacter);
    Step(1);
    EXPECT_EQ(Machine().GetState(), CQDClientConnection::kIdle);
    EXPECT_EQ(PortalAnswer(), 0);
    EXPECT_EQ(Feedback(), std::vector<uint16_t>{104});
    // Without the character file the player stays connected to the present server.
    EXPECT_EQ(m_pNet->m_nDisconnects, 0);
}

}  // namespace
}  // namespace qdv::test
