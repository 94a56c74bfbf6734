// The game client's library end to end: the real dedicated server runs as its own process on the
// demo installation, and the client joins it over loopback UDP through its own network layer,
// with a scripted player in the same game as the witness of what the client's orders did. Every
// message the client received is kept in its capture file and checked after the play.
#include "client_e2e_fixture.h"

#include <gtest/gtest.h>

namespace qdv::test::client_e2e {

TEST_F(ClientEndToEnd, TheClientJoinsTheDemoAndItsWalkOrderMovesItsCreatureForAnotherPlayerToSee)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(EnterWatcher("Bob"));
    ASSERT_NO_FATAL_FAILURE(StartClient());

    // The join as the player's front end makes it: login, character upload, module and area.
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));

    // Admitted into the yard: the witness sees the client's creature there.
    ASSERT_TRUE(Play([&] { return CreatureNamed(*m_watcher, "Ada") != 0; }))
        << "the witness never saw the client's creature";
    const uint32_t l_nCreature = CreatureNamed(*m_watcher, "Ada");
    EXPECT_EQ(m_watcher->AreaName(), "demo_yard");
    bool l_bToldTheYard = false;
    for (const CQDPlaybackRecord& r_message : Received()) {
        const std::string l_bytes(r_message.m_aBytes.begin(), r_message.m_aBytes.end());
        l_bToldTheYard = l_bToldTheYard ||
                         (l_bytes.rfind("P\x04\x01", 0) == 0 && l_bytes.find("demo_yard") != std::string::npos);
    }
    EXPECT_TRUE(l_bToldTheYard) << "the client was not sent into the yard";

    // The walk order from the client's Input sender.
    const Vector l_target{10.0f, 6.0f, 0.0f};
    ASSERT_TRUE(Message().SendMoveToPoint(m_watcher->Area() | kSentIdBit, l_target, 0, 1, 0, 1, kInvalidId));
    ASSERT_TRUE(Play(
        [&] {
            const SeenObject* l_pAda = m_watcher->Object(l_nCreature);
            return l_pAda != nullptr &&
                   std::hypot(l_pAda->position[0] - l_target.x, l_pAda->position[1] - l_target.y) < 1.5f;
        },
        kStepMs))
        << "the witness did not see the client's creature arrive";

    // No player message of either client was refused or left unread.
    const std::string l_sServerLog = ServerLog();
    EXPECT_EQ(l_sServerLog.find("Server message OVERFLOW"), std::string::npos) << l_sServerLog;
    EXPECT_EQ(l_sServerLog.find("Server message UNDERFLOW"), std::string::npos) << l_sServerLog;

    // Every server message went to the handler of a named major; each object update was read to
    // its end or stopped, named, at a sub-message whose reader is still to come. Read again here,
    // one at a time, each message's own lines tell which.
    const std::vector<CQDPlaybackRecord> l_received = Received();
    ASSERT_FALSE(l_received.empty());
    int l_nUpdates = 0;
    for (const CQDPlaybackRecord& r_message : l_received) {
        ASSERT_GE(r_message.m_aBytes.size(), 3u);
        ASSERT_EQ(r_message.m_aBytes[0], 'P');
        const uint8_t l_nMajor = r_message.m_aBytes[1];
        EXPECT_NE(CQDCMessage::GetMajorName(l_nMajor), nullptr)
            << "a message of major " << int(l_nMajor) << " has no name";
        if (l_nMajor != 5 || r_message.m_aBytes[2] != 1) {
            continue;
        }
        ++l_nUpdates;
        const size_t l_nLogBefore = ClientLog().size();
        const int l_nResult = Message().HandleConnectedServerMessage(r_message.m_aBytes.data(),
                                                                     static_cast<uint32_t>(r_message.m_aBytes.size()));
        const std::string l_sLines = ClientLog().substr(l_nLogBefore);
        EXPECT_EQ(l_sLines.find("Client message OVERFLOW"), std::string::npos) << l_sLines;
        EXPECT_EQ(l_sLines.find("Client message UNDERFLOW"), std::string::npos) << l_sLines;
        EXPECT_EQ(l_sLines.find("Unknown Update sub-message"), std::string::npos) << l_sLines;
        EXPECT_EQ(l_nResult, 1) << "an object update was not read to its end: " << l_sLines;
    }
    EXPECT_GT(l_nUpdates, 0) << "no object update reached the client; received " << ReceivedKeys();
}

TEST_F(ClientEndToEnd, TheFrontEndJoinsWithTheVaultsCharacterAndTheServersShutdownEndsTheClient)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(EnterWatcher("Bob"));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));
    ASSERT_NE(App().GetModule(), nullptr);
    ASSERT_NE(App().GetModule()->GetCurrentArea(), nullptr);
    EXPECT_STREQ(App().GetModule()->GetCurrentArea()->m_cResRef.GetResRefStr().CStr(), "demo_yard");
    EXPECT_EQ(App().GetLoadScreen(), nullptr);
    ASSERT_TRUE(Play([&] { return CreatureNamed(*m_watcher, "Ada") != 0; }))
        << "the witness never saw the client's creature";

    // The server goes: the game ends, and a client started for that server quits.
    m_watcher.reset();
    m_server.Stop();
    bool l_bQuit = false;
    EXPECT_TRUE(Play([&] {
        CQDClientWindowMessage l_message;
        while (GetClientProgram().TakeMessage(l_message)) {
            l_bQuit = l_bQuit || l_message.m_nMessage == kClientMessageQuit;
        }
        return l_bQuit;
    }, 30000)) << "the client did not end with its server";
    EXPECT_EQ(App().GetModule(), nullptr) << "the game was cleared";
}

TEST_F(ClientEndToEnd, TheProgramPlaysTheCommandLinesModuleInItsOwnProcess)
{
    ASSERT_NO_FATAL_FAILURE(WriteClientSettings("Ada"));
    ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(), {"--headless", "+LoadNewModule", "demo"},
                          ClientEnvironment());
    ASSERT_TRUE(l_client.Started());
    EXPECT_TRUE(l_client.WaitFor("front end: area loaded: demo_yard", 40000)) << l_client.Output();
    // Entering draws the load screen and builds the HUD from the demo's GUI content first (about
    // 3.5 s of frames on a quiet machine), so a loaded machine gets as long as for the load.
    EXPECT_TRUE(l_client.WaitFor("front end: entered demo_yard with character ada", 40000)) << l_client.Output();
    l_client.Terminate();
    EXPECT_EQ(l_client.Wait(20000), 0) << l_client.Output();
}

TEST_F(ClientEndToEnd, TheProgramJoinsAServerOverUdpAndEndsWithIt)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(WriteClientSettings("Ada"));
    ChildProcess l_client(QDV_QDCLIENT_PATH, m_install.Root(),
                          {"--headless", "+connect", "127.0.0.1:" + std::to_string(m_nPort)},
                          ClientEnvironment({std::string("QDCLIENT_PASSWORD=") + kPassword}));
    ASSERT_TRUE(l_client.Started());
    EXPECT_TRUE(l_client.WaitFor("front end: connected to 127.0.0.1:" + std::to_string(m_nPort), kJoinMs))
        << l_client.Output();
    // Nobody is at the screen: the selection panel that the connect panel opened plays the vault's
    // character.
    EXPECT_TRUE(l_client.WaitFor("front end: the player chose character ada", kStepMs)) << l_client.Output();
    EXPECT_TRUE(l_client.WaitFor("front end: entered demo_yard with character ada", 30000)) << l_client.Output();
    EXPECT_EQ(l_client.Output().find(kPassword), std::string::npos) << "the password is never written out";

    m_server.Stop();
    // Not the player's quit: the status of a game the server ended.
    EXPECT_EQ(l_client.Wait(30000), kClientExitServerEnded) << "the client did not end with its server:\n"
                                                            << l_client.Output();
    // The server's own account, complete once it has ended: the player joined and the module's
    // entry script ran for the character.
    const std::string l_sServerLog = ServerLog();
    EXPECT_NE(l_sServerLog.find("] Ada (0) Joined as Player"), std::string::npos) << l_sServerLog;
    EXPECT_NE(l_sServerLog.find("demo: a player entered"), std::string::npos) << l_sServerLog;
}

// A hostile server: a network layer in server mode on loopback that admits the client and then
// sends whatever bytes the test chooses.
class HostileServerApp : public CTavApp {
public:
    bool IsMultiplayer() override { return true; }
    bool IsNetworkUseEnabled() override { return true; }
    uint32_t GetBuildNumber() override { return static_cast<uint32_t>(CTavString(TAV_VERSION_PRIVATE_BUILD).AsINT()); }
    void HandFrameToPeer(int32_t, const uint8_t*, uint32_t) override {}
    int HandleMessage(int32_t, const uint8_t*, uint32_t, int) override { return 1; }
    void AddPlayer(int32_t a_nPlayerId, int /*a_bJoining*/, int /*a_bSameProcess*/) override
    {
        m_nPlayer = a_nPlayerId;
    }

    int32_t m_nPlayer = -1;
};

struct HostileCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* line;  // the client's log line that refuses it
};

TEST_F(ClientEndToEnd, AHostileServersMalformedMessagesAreRefusedAndTheNextValidOneApplies)
{
    ASSERT_NO_FATAL_FAILURE(StartClient());
    HostileServerApp l_app;
    CNetworkLayer l_server;
    ASSERT_TRUE(l_server.Initialize(&l_app));
    ASSERT_TRUE(l_server.OpenPort(kNetKindIp, 0, 0, 1));
    ASSERT_TRUE(l_server.StartServerMode(CTavString("Hostile"), 4));
    const uint16_t l_nPort = static_cast<uint16_t>(l_server.GetLocalPort());
    auto l_pump = [&] {
        l_server.ProcessReceivedPackets(true);
        l_server.UpdateTimers(kNetSideServer);
    };

    CNetworkLayer& r_layer = *App().GetNetworkLayer();
    const int32_t l_nAddress =
        r_layer.GetInternal()->m_pSocketLayer->FindOrAddAddress(kNetKindIp, kLoopback, nullptr, l_nPort);
    ASSERT_TRUE(r_layer.ConnectToServerAt(l_nAddress, l_nAddress, CTavString("Ada"), 0, App().GetBuildNumber(),
                                          CTavString(""), 10, kNetRolePlayer));
    ASSERT_TRUE(Play([&] {
        l_pump();
        return r_layer.IsConnectedToServer() && l_app.m_nPlayer >= 0;
    }, kJoinMs)) << "the hostile server never admitted the client (result " << r_layer.GetConnectResult() << ")";

    const std::vector<HostileCase> l_cases = {
        {"CheatWithoutItsBit", {'P', 15, 21, 7, 0, 0, 0}, "Client message OVERFLOW in Cheat (0x15)"},
        {"CheatClaimingMoreBytesThanItHas", {'P', 15, 21, 40, 0, 0, 0, 1, 2, 0x90},
         "Client message OVERFLOW in Cheat (0x15)"},
        {"SoundPaddedPastItsObject", {'P', 23, 2, 12, 0, 0, 0, 1, 0, 0, 0x80, 0xEE, 0x60},
         "Client message UNDERFLOW in Sound (0x02)"},
        {"UpdateWithAnUnknownLetter", {'P', 5, 1, 8, 0, 0, 0, 'z', 0x60}, "Unknown Update sub-message"},
        {"UnknownMajor", {'P', 0x7e, 1, 8, 0, 0, 0, 1, 0x60}, "Client message UNDERFLOW in unknown Major (0x7E)"},
        {"MajorPastTheTable", {'P', 52, 1, 8, 0, 0, 0, 1, 0x60}, "Client message UNDERFLOW in unknown Major (0x34)"},
    };
    const uint32_t l_nFirst = App().GetInternal()->m_nServerMessages;
    uint32_t l_nExpected = l_nFirst;
    for (const HostileCase& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        const size_t l_nLogBefore = ClientLog().size();
        ASSERT_TRUE(l_server.SendMessageToPlayer(l_app.m_nPlayer, l_case.bytes.data(),
                                                 static_cast<uint32_t>(l_case.bytes.size()), 2));
        ++l_nExpected;
        ASSERT_TRUE(Play([&] {
            l_pump();
            return App().GetInternal()->m_nServerMessages >= l_nExpected;
        })) << "the message never reached the client";
        const std::string l_sLines = ClientLog().substr(l_nLogBefore);
        EXPECT_NE(l_sLines.find(l_case.line), std::string::npos) << "lines: " << l_sLines;
        EXPECT_EQ(App().AreCheatsEnabled(), 0) << "a refused message changed the client";
        EXPECT_TRUE(r_layer.IsConnectedToServer());
    }

    // The next valid message applies.
    const std::vector<uint8_t> l_valid = {'P', 15, 21, 7, 0, 0, 0, 0x90};
    ASSERT_TRUE(
        l_server.SendMessageToPlayer(l_app.m_nPlayer, l_valid.data(), static_cast<uint32_t>(l_valid.size()), 2));
    EXPECT_TRUE(Play([&] {
        l_pump();
        return App().AreCheatsEnabled() != 0;
    })) << "the valid message after the malformed ones did not apply";
    r_layer.DisconnectFromServer();
    for (int i = 0; i < 5; ++i) {
        ProgramPass();
        l_pump();
    }
    l_server.Shutdown();
}



// ---- Chat and the fight with the goblin, as the client's chat window shows them ----

// The client's talk table: every reference reads "#n" but those whose tokens carry the names and
// numbers of a message into its line.
std::string ChatAndCombatTalkTable()
{
    std::map<uint32_t, std::string> l_texts = {
        {8263, "Experience:"},
        {8349, "Someone unseen"},
        {10302, "[Tell] "},
        {10303, "[Party] "},
        {10437, "Damage: <CUSTOM0> takes <CUSTOM1>"},
        {10466, "Damage: <CUSTOM0> damages <CUSTOM1>: <CUSTOM2>"},
        {10470,
         "Attack: <CUSTOM0> attacks <CUSTOM1> : *<CUSTOM2>* : (<CUSTOM3> <CUSTOM4> <CUSTOM5> = <CUSTOM6><CUSTOM7>)"},
        {10474, "Kill: <CUSTOM0> killed <CUSTOM1>"},
        {5594, "<CUSTOM0> physical"},
        {53174, "Initiative: <CUSTOM0> <CUSTOM1> (<CUSTOM2> <CUSTOM3> <CUSTOM4> = <CUSTOM5>)"},
        {61953, " Threat Roll: <CUSTOM0>"},
        {62336, "<CUSTOM0>% own miss chance"},
        {62337, "<CUSTOM0>% concealed"},
    };
    l_texts[5593] = "<CUSTOM0> of type 3";
    for (uint32_t l_nType = 4; l_nType <= 11; ++l_nType) {
        l_texts[10454 + l_nType] = "<CUSTOM0> of type " + std::to_string(l_nType);
    }
    return BuildNumberedTalkTable(62400, l_texts);
}

std::string Numbered(uint32_t a_nStrRef)
{
    return "#" + std::to_string(a_nStrRef);
}

std::string Token(uint8_t a_nRed, uint8_t a_nGreen, uint8_t a_nBlue)
{
    return std::string("<c") + static_cast<char>(a_nRed) + static_cast<char>(a_nGreen) + static_cast<char>(a_nBlue) +
           ">";
}

const std::string kSpeakerColor = Token(0x8F, 0x7F, 0xFF);
// The client's chat colours by default: its player ini names none.
const std::string kTalkColor = Token(240, 240, 240);
const std::string kTellColor = Token(32, 255, 32);
const std::string kPartyColor = Token(240, 240, 240);
const std::string kCombatColor = Token(255, 102, 1);
const std::string kFeedbackColor = Token(255, 255, 1);

// What the chat window shows of an attack roll, by the rules of the combat lines; a_name gives the
// name of an object as the line shows it, coloured or plain.
std::string AttackLine(const AttackRoll& a_roll, const std::function<std::string(uint32_t, bool)>& a_name)
{
    const int l_nModifier = a_roll.toHitModifier;
    const std::string l_sSign = l_nModifier >= 0 ? "+" : "-";
    const int l_nAbsolute = std::abs(l_nModifier);
    std::string l_sThreat;
    if (a_roll.criticalThreat) {
        const int l_nThreatTotal = l_nModifier >= 0 ? a_roll.threatRoll + l_nAbsolute : a_roll.threatRoll - l_nAbsolute;
        l_sThreat = " Threat Roll: " + std::to_string(a_roll.threatRoll) + " " + l_sSign + " " +
                    std::to_string(l_nAbsolute) + " = " + std::to_string(l_nThreatTotal);
    }
    static const std::map<int, uint32_t> s_results = {{1, 511}, {2, 1463}, {3, 5224}, {4, 514}, {7, 61628}, {10, 1769}};
    std::string l_sResult;
    if (a_roll.result == 8 || a_roll.result == 9) {
        l_sResult = std::to_string(a_roll.concealment) + (a_roll.result == 8 ? "% concealed" : "% own miss chance");
    } else if (s_results.count(a_roll.result) != 0) {
        l_sResult = Numbered(s_results.at(a_roll.result));
    }
    std::string l_sLine = "Attack: " + a_name(a_roll.attacker, true) + " attacks " + a_name(a_roll.target, false) +
                          " : *" + l_sResult + "* : (" + std::to_string(a_roll.toHitRoll) + " " + l_sSign + " " +
                          std::to_string(l_nAbsolute) + " = " + std::to_string(a_roll.toHitRoll + l_nModifier) +
                          l_sThreat + ")";
    auto l_prefix = [&l_sLine](const std::string& a_sPrefix) { l_sLine = a_sPrefix + " : " + l_sLine; };
    if (a_roll.coupDeGrace) {
        l_prefix(Numbered(61629));
    }
    if (a_roll.sneakAttack) {
        l_prefix(Numbered(5225) + (a_roll.deathAttack ? " + " + Numbered(3952) : std::string()));
    } else if (a_roll.deathAttack) {
        l_prefix(Numbered(3952));
    }
    static const std::map<int, uint32_t> s_modes = {{2, 417},  {3, 403},   {4, 53239}, {5, 1060},  {6, 419},
                                                    {7, 2773}, {8, 2777}, {10, 2803}, {11, 76423}};
    if (s_modes.count(a_roll.mode) != 0) {
        l_prefix(Numbered(s_modes.at(a_roll.mode)));
    }
    if (a_roll.plainSpecialAttack) {
        l_prefix(Numbered(6626));
    }
    if (a_roll.offHand) {
        l_prefix(Numbered(1559));
    }
    return kCombatColor + l_sLine + "</c>";
}

// What the chat window shows of a damage report: the total, then the physical group and each
// other type present in its colour.
std::string DamageLine(const DamageReport& a_report, const std::function<std::string(uint32_t, bool)>& a_name)
{
    std::string l_sLine = a_report.minor == 3 ? "Damage: " + a_name(a_report.first, true) + " damages " +
                                                    a_name(a_report.second, false) + ": "
                                              : "Damage: " + a_name(a_report.first, true) + " takes ";
    l_sLine += std::to_string(a_report.Total()) + " (";
    std::string l_sParts;
    int l_nGroup = -1;
    for (const int l_nType : {0, 1, 2, 12}) {
        if (a_report.amounts[l_nType] >= 0) {
            l_nGroup = (l_nGroup < 0 ? 0 : l_nGroup) + a_report.amounts[l_nType];
        }
    }
    if (l_nGroup >= 0) {
        l_sParts = std::to_string(l_nGroup) + " physical";
    }
    static const std::array<std::array<uint8_t, 3>, 9> s_colors = {{{204, 119, 255}, {1, 255, 1}, {153, 255, 255},
                                                                    {255, 255, 1}, {1, 102, 255}, {255, 1, 1},
                                                                    {153, 153, 153}, {255, 255, 255}, {255, 153, 1}}};
    for (int l_nType = 3; l_nType <= 11; ++l_nType) {
        if (a_report.amounts[l_nType] < 0) {
            continue;
        }
        const std::array<uint8_t, 3>& r_color = s_colors[l_nType - 3];
        l_sParts += (l_sParts.empty() ? "" : " ") + Token(r_color[0], r_color[1], r_color[2]) +
                    std::to_string(a_report.amounts[l_nType]) + " of type " + std::to_string(l_nType) + "</c>";
    }
    return kCombatColor + l_sLine + l_sParts + ")</c>";
}

// The lines of the chat window of one kind, and of those the ones that begin (inside their
// colour, after any prefixes such as an attack's kind) with the text.
std::vector<std::string> LinesOf(const CGuiChatWindow& a_window, uint32_t a_nType, const std::string& a_sStart = "")
{
    std::vector<std::string> l_lines;
    for (const CGuiChatLine& r_line : a_window.GetLines()) {
        const std::string l_sText(r_line.m_sText.CStr(), static_cast<size_t>(r_line.m_sText.GetLength()));
        const bool l_bStarts = l_sText.find(a_sStart) == 6 || l_sText.find(" : " + a_sStart) != std::string::npos;
        if (r_line.m_nType == a_nType && (a_sStart.empty() || l_bStarts)) {
            l_lines.push_back(l_sText);
        }
    }
    return l_lines;
}

std::string Joined(const std::vector<std::string>& a_lines)
{
    std::string l_sText;
    for (const std::string& r_sLine : a_lines) {
        l_sText += "\n  [" + r_sLine + "]";
    }
    return l_sText;
}

// Two players in the demo: the game client (Ada) and the scripted player (Bob). Each tells, says
// and speaks to the party, and both read what the other sent; then the client attacks the goblin
// until it dies, and every attack roll, damage report and kill notice the scripted player read as
// a witness of the same fight is in the client's chat window with its numbers.
TEST_F(ClientEndToEnd, ChatAndTheFightWithTheGoblinReachTheClientsChatWindowWithTheirTextsAndNumbers)
{
    ASSERT_TRUE(m_install.WriteFile("dialog.tlk", ChatAndCombatTalkTable()));
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(EnterWatcher("Bob"));
    ASSERT_NO_FATAL_FAILURE(StartClient());

    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));
    ASSERT_TRUE(Play([&] { return CreatureNamed(*m_watcher, "Ada") != 0; })) << "the witness never saw the client";
    const uint32_t l_nAda = CreatureNamed(*m_watcher, "Ada") | kSentIdBit;
    const uint32_t l_nBob = m_watcher->OwnCreature() | kSentIdBit;
    // The load screen's end made the HUD ready for chat lines.
    ASSERT_NE(App().GetGuiInGame(), nullptr);
    ASSERT_TRUE(App().GetGuiInGame()->IsBuilt());

    // A talk line needs its speaker among the client's objects: both players' creatures, named by
    // the appearance the server sent with their adds.
    for (const auto& [l_nId, l_pFullName] : {std::pair{l_nAda, "Ada Tester"}, std::pair{l_nBob, "Bob Tester"}}) {
        const uint32_t l_oidCreature = l_nId;
        const CTavString l_sName(l_pFullName);
        ASSERT_TRUE(Play([&] {
            const CQDCCreature* l_pCreature = App().GetClientCreature(l_oidCreature);
            return l_pCreature != nullptr && l_pCreature->m_pStats->GetFullName() == l_sName;
        })) << l_pFullName << "'s creature never arrived with its name";
    }

    // ---- Chat, both ways: first the scripted player's lines, then the client's own ----
    const CGuiChatWindow& r_window = App().GetGuiInGame()->GetChatWindow();
    // ---- chat windows ----
    // A multiplayer game splits the chat: combat lines show in the second window.
    const CGuiChatWindow& r_combat = App().GetGuiInGame()->GetChatWindowFor(0x80);
    // ---- end chat windows ----
    auto l_chat = [&] {
        std::vector<std::string> l_lines;
        for (const uint32_t l_nType : {1u, 2u, 64u}) {
            for (const std::string& r_sLine : LinesOf(r_window, l_nType)) {
                l_lines.push_back(std::to_string(l_nType) + " " + r_sLine);
            }
        }
        return l_lines;
    };
    ASSERT_TRUE(m_watcher->Tell("Ada Tester", "Well met, Ada."));
    ASSERT_TRUE(m_watcher->SayToParty("Bob to the party."));
    ASSERT_TRUE(m_watcher->Say("Bob says hello."));
    // The client's lines go once the scripted player's are shown, so that each kind's lines come in
    // the order they were sent.
    ASSERT_TRUE(Play([&] { return l_chat().size() >= 3; })) << "the client shows" << Joined(l_chat());
    ASSERT_TRUE(Message().SendChatTellByName(CTavString("Bob Tester"), CTavString("Hello, Bob.")));
    ASSERT_TRUE(Message().SendChatParty(CTavString("Ada to the party.")));
    ASSERT_TRUE(Message().SendChatTalk(CTavString("Ada says hello.")));
    const std::vector<std::string> l_expectedChat = {
        "1 " + kSpeakerColor + "Bob Tester: " + kTalkColor + "Bob says hello.",
        "1 " + kSpeakerColor + "Ada Tester: " + kTalkColor + "Ada says hello.",
        "2 " + kSpeakerColor + "Bob Tester: " + kTellColor + "[Tell] Well met, Ada.",
        // The teller reads its own tell too.
        "2 " + kSpeakerColor + "Ada Tester: " + kTellColor + "[Tell] Hello, Bob.",
        "64 " + kSpeakerColor + "Bob Tester: " + kPartyColor + "[Party] Bob to the party.",
        "64 " + kSpeakerColor + "Ada Tester: " + kPartyColor + "[Party] Ada to the party.",
    };
    auto l_witnessHeard = [&](uint8_t a_nMode, const std::string& a_sText) {
        for (const ChatLine& r_line : m_watcher->Chat()) {
            if (r_line.mode == a_nMode && r_line.text == a_sText && r_line.speaker == (l_nAda & ~kSentIdBit)) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(Play([&] {
        return l_chat().size() >= l_expectedChat.size() && l_witnessHeard(1, "Ada says hello.") &&
               l_witnessHeard(4, "Hello, Bob.") && l_witnessHeard(6, "Ada to the party.");
    })) << "the chat lines did not all arrive; the client shows" << Joined(l_chat());
    EXPECT_EQ(l_chat(), l_expectedChat) << "the client shows" << Joined(l_chat());

    // ---- The fight: the client attacks the goblin until it dies ----
    // The client walks to the yard's gate, the goblin's way; the witness stays at the entry, out of
    // the goblin's sight but near enough to witness the fight. What the client itself was told is
    // read from its received messages by the scripted player's reader: the goblin's id among them.
    auto l_clientReader = [this] {
        auto l_pReader = std::make_unique<ScriptedClient>(&m_rules);
        for (const CQDPlaybackRecord& r_message : Received()) {
            l_pReader->OnMessage(r_message.m_aBytes.data(), static_cast<uint32_t>(r_message.m_aBytes.size()));
        }
        return l_pReader;
    };
    ASSERT_TRUE(Message().SendMoveToPoint(m_watcher->Area() | kSentIdBit, Vector{25.0f, 5.0f, 0.0f}, 0, 1, 0, 1,
                                          kInvalidId));
    uint32_t l_nGoblin = 0;
    ASSERT_TRUE(Play([&] { return (l_nGoblin = CreatureNamed(*l_clientReader(), "Grub")) != 0; }))
        << "the goblin was never sent";
    ASSERT_TRUE(Message().SendAttackObject(l_nGoblin | kSentIdBit));
    ASSERT_TRUE(Play([&] { return m_watcher->Deaths().count(l_nGoblin) != 0 && m_watcher->ExperienceGained() > 0; },
                     3 * kStepMs))
        << "the goblin did not die: " << m_watcher->AttackRolls().size() << " attack rolls, "
        << m_watcher->DamageReports().size() << " damage reports; the client received " << ReceivedKeys();

    // The names as the combat lines show them: the client's name of the object, coloured once the
    // player has a creature (its own in cyan, any other in lilac), or the text for no name.
    auto l_name = [this](uint32_t a_nId, bool a_bColored) {
        const uint32_t l_nId = a_nId == kInvalidId ? a_nId : (a_nId | kSentIdBit);
        const CTavString l_sName = App().GetObjectName(l_nId);
        if (l_sName.IsEmpty()) {
            return std::string("Someone unseen");
        }
        const uint32_t l_nPlayer = App().GetPlayerCreatureId();
        if (!a_bColored || App().GetClientCreature(l_nPlayer) == nullptr) {
            return std::string(l_sName.CStr());
        }
        return (l_nId == l_nPlayer ? Token(153, 255, 255) : Token(204, 153, 204)) + l_sName.CStr() + "</c>";
    };
    // Every record the witness read of the fight, as the client's chat window must show it; the
    // client's own initiative roll and experience, which only the client is sent, as the scripted
    // player's reader reads them from the client's received messages.
    auto l_expected = [&](const std::string& a_sKind) {
        std::vector<std::string> l_lines;
        if (a_sKind == "Attack:") {
            for (const AttackRoll& r_roll : m_watcher->AttackRolls()) {
                l_lines.push_back(AttackLine(r_roll, l_name));
            }
        } else if (a_sKind == "Damage:") {
            for (const DamageReport& r_report : m_watcher->DamageReports()) {
                l_lines.push_back(DamageLine(r_report, l_name));
            }
        } else if (a_sKind == "Kill:") {
            for (const auto& [l_nKiller, l_nKilled] : m_watcher->KillNotices()) {
                l_lines.push_back(kCombatColor + "Kill: " + l_name(l_nKiller, true) + " killed " +
                                  l_name(l_nKilled, false) + "</c>");
            }
        } else {
            const std::unique_ptr<ScriptedClient> l_pReader = l_clientReader();
            if (a_sKind == "Experience:") {
                for (const int32_t l_nAward : l_pReader->ExperienceAwards()) {
                    l_lines.push_back(kFeedbackColor + "Experience: " + std::to_string(l_nAward) + "</c>");
                }
                return l_lines;
            }
            for (const SingleRoll& r_roll : l_pReader->SingleRolls()) {
                const std::string l_sTotal = std::to_string(r_roll.roll + r_roll.modifier);
                l_lines.push_back(kCombatColor + "Initiative: " + l_name(r_roll.object, true) + " " + l_sTotal + " (" +
                                  std::to_string(r_roll.roll) + (r_roll.modifier >= 0 ? " + " : " - ") +
                                  std::to_string(std::abs(r_roll.modifier)) + " = " + l_sTotal + ")</c>");
            }
        }
        return l_lines;
    };
    const std::vector<std::string> l_kinds = {"Attack:", "Damage:", "Kill:", "Experience:", "Initiative:"};
    auto l_allShown = [&] {
        return std::all_of(l_kinds.begin(), l_kinds.end(), [&](const std::string& a_sKind) {
            return LinesOf(r_combat, 0x80, a_sKind) == l_expected(a_sKind);
        });
    };
    EXPECT_TRUE(Play(l_allShown)) << "the client's combat lines differ from the records";
    for (const std::string& r_sKind : l_kinds) {
        SCOPED_TRACE(r_sKind);
        EXPECT_EQ(LinesOf(r_combat, 0x80, r_sKind), l_expected(r_sKind))
            << "the client shows" << Joined(LinesOf(r_combat, 0x80, r_sKind)) << "\nthe records hold"
            << Joined(l_expected(r_sKind));
    }
    EXPECT_FALSE(m_watcher->AttackRolls().empty());
    // The rolls are those of the attacks resolved (a d20 roll is never 0).
    for (const AttackRoll& r_roll : m_watcher->AttackRolls()) {
        EXPECT_GE(r_roll.toHitRoll, 1);
        EXPECT_LE(r_roll.toHitRoll, 20);
    }
    EXPECT_FALSE(m_watcher->DamageReports().empty());
    EXPECT_TRUE(m_watcher->UnreadUpdates().empty());
}

}  // namespace qdv::test::client_e2e
