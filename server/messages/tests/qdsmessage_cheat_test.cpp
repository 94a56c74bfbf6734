// The console commands of major 15: who may use them, the administrator's switch that opens them
// to everyone, the jump's bounds, the quick-bar file names and the cheat messages sent back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "inputfixture.h"
#include "senderfixture.h"
#include "serverobject/gameeffect.h"

namespace qdv::test::cheat_test {

constexpr int32_t kAnn = 1;
constexpr int32_t kMaster = 2;
// A player's connection that also holds the administrator's password.
constexpr int32_t kHost = 3;

class CheatMessage : public RecordingMessage {
public:
    bool SendChatMessage(uint8_t a_nMode, uint32_t a_nSpeakerId, const CTavString& a_sText, uint32_t a_nPlayerId,
                         const CTavString&) override
    {
        chats.push_back(std::to_string(a_nPlayerId) + " " + std::to_string(a_nMode) + " " +
                        std::to_string(a_nSpeakerId) + " " + a_sText.CStr());
        return true;
    }
    int SendDMAreaList(uint32_t a_nPlayerId) override
    {
        areaLists.push_back(static_cast<int32_t>(a_nPlayerId));
        return true;
    }
    std::vector<std::string> chats;
    std::vector<int32_t> areaLists;
};

class CheatTest : public ::testing::Test {
protected:
    CheatTest() : m_server(&m_message, &m_services)
    {
        m_server.Admit(kAnn, "Ann", true, false, false);
        m_server.Admit(kMaster, "Gm", false, true, false);
        m_server.Admit(kHost, "Host", true, false, true);
        m_pArea = std::make_unique<CQDSArea>(CResRef("cheata"), 0, QD_OBJECT_INVALID);
        m_pArea->m_nWidth = 4;
        m_pArea->m_nHeight = 3;
        m_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        m_pCreature->m_pStats->m_bIsPC = 1;
        m_pCreature->AddToArea(m_pArea.get(), 10.0f, 10.0f, 0.0f, 0);
        Player(kAnn)->m_nGameObjectId = m_pCreature->m_idSelf;
        m_pCreature->m_bPlayerControlled = 1;
        m_message.sent.clear();
    }
    ~CheatTest() override
    {
        if (CServerAIMaster* l_pMaster = m_server.App().GetServerAIMaster()) {
            l_pMaster->ClearEventQueue();
        }
        m_pCreature.reset();
        m_pArea.reset();
    }

    CQDSPlayer* Player(int32_t a_nPlayerId) { return m_server.App().GetClientObject(a_nPlayerId, 1)->AsPlayer(); }
    int Send(int32_t a_nFrom, uint8_t a_nMinor, const std::function<void(CQDSMessage&)>& a_write = {})
    {
        std::vector<uint8_t> l_message = InputTest::Order(a_nMinor, a_write ? a_write : [](CQDSMessage&) {});
        l_message[1] = QD_MAJOR_CHEAT;
        return m_server.Message().HandleClientMessage(a_nFrom, l_message.data(),
                                                      static_cast<uint32_t>(l_message.size()));
    }
    static std::function<void(CQDSMessage&)> Bit(bool a_bOn)
    {
        return [a_bOn](CQDSMessage& r_message) { r_message.WriteBool(a_bOn ? 1 : 0); };
    }
    static std::function<void(CQDSMessage&)> Text(const std::string& a_sText)
    {
        return [a_sText](CQDSMessage& r_message) { r_message.WriteString(CTavString(a_sText.c_str())); };
    }

    CheatMessage m_message;
    InputServices m_services;
    MessageServer m_server;
    std::unique_ptr<CQDSArea> m_pArea;
    std::unique_ptr<CQDSCreature> m_pCreature;
};

TEST_F(CheatTest, PlayersAreTurnedAwayWhileCheatsAreOffAndGameMastersNever)
{
    struct Case {
        const char* name;
        int32_t from;
        int32_t cheats;
        int32_t toggled;
    };
    const Case l_cases[] = {
        {"PlayerCheatsOff", kAnn, 0, 0},
        {"GameMasterCheatsOff", kMaster, 0, 1},
        {"PlayerCheatsOn", kAnn, 1, 1},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        m_server.App().SetCheatsEnabled(l_case.cheats);
        Player(l_case.from)->m_bReceivesObjectEvents = 0;
        const size_t l_nLogStart = m_server.Log().size();
        // Trailing bytes too: a turned-away message is consumed whole and logs nothing.
        EXPECT_EQ(Send(l_case.from, 15, [](CQDSMessage& r_message) { r_message.WriteDword(7); }), 1);
        EXPECT_EQ(Player(l_case.from)->m_bReceivesObjectEvents, l_case.toggled);
        EXPECT_EQ(m_server.Log().substr(l_nLogStart).find("OVERFLOW"), std::string::npos);
        EXPECT_EQ(m_server.Log().substr(l_nLogStart).find("UNDERFLOW") != std::string::npos, l_case.toggled == 1);
    }
    m_server.App().SetCheatsEnabled(0);
    EXPECT_EQ(Send(kAnn, 4), 1);
    EXPECT_EQ(m_pCreature->m_bGodMode, 0);
    m_server.App().SetCheatsEnabled(1);
    EXPECT_EQ(Send(kAnn, 4), 1);
    EXPECT_EQ(m_pCreature->m_bGodMode, 1);
    EXPECT_TRUE(m_message.sent.empty());
}

TEST_F(CheatTest, OnlyAnAdministratorEnablesCheatsAndEveryPlayerHearsOfIt)
{
    EXPECT_EQ(Send(kAnn, 21, Bit(true)), 1);
    EXPECT_EQ(Send(kMaster, 21, Bit(true)), 1);
    EXPECT_EQ(m_server.App().GetCheatsEnabled(), 0);
    EXPECT_TRUE(m_message.sent.empty());

    EXPECT_EQ(Send(kHost, 21, Bit(true)), 0);
    EXPECT_EQ(m_server.App().GetCheatsEnabled(), 1);
    std::vector<int32_t> l_order;
    CTavLinkedList<CQDSPlayer>& r_players = m_server.App().GetPlayerList();
    for (TavListPos l_pPos = r_players.GetHeadPos(); l_pPos != nullptr; r_players.GetNext(l_pPos)) {
        l_order.push_back(r_players.GetAtPos(l_pPos)->m_nPlayerId);
    }
    ExpectedWire l_bit;
    l_bit.Bit(true);
    std::vector<uint8_t> l_enabled = {'P', QD_MAJOR_CHEAT, 21};
    const std::vector<uint8_t> l_body = l_bit.Bytes();
    l_enabled.insert(l_enabled.end(), l_body.begin(), l_body.end());
    ASSERT_EQ(m_message.sent.size(), 1 + l_order.size());
    EXPECT_EQ(m_message.sent[0].player, QD_PLAYER_GROUP_PLAYERS);
    for (size_t i = 0; i < m_message.sent.size(); ++i) {
        EXPECT_EQ(m_message.sent[i].bytes, l_enabled);
        if (i > 0) {
            EXPECT_EQ(m_message.sent[i].player, l_order[i - 1]);
        }
    }
    EXPECT_EQ(m_message.areaLists, l_order);

    // With cheats off again only game masters get their state, and no 15.21.
    m_server.App().SetCheatsEnabled(0);
    m_message.sent.clear();
    m_message.areaLists.clear();
    m_message.SendCheatState(Player(kAnn));
    m_message.SendCheatState(Player(kMaster));
    EXPECT_TRUE(m_message.sent.empty());
    EXPECT_EQ(m_message.areaLists, std::vector<int32_t>{kMaster});
}

TEST_F(CheatTest, JumpRefusesPointsOutsideTheAreaAndUnknownAreas)
{
    m_server.App().SetCheatsEnabled(1);
    const auto l_jump = [](const char* a_pTag, float a_fX, float a_fY) {
        return [=](CQDSMessage& r_message) {
            r_message.WriteString(CTavString(a_pTag));
            r_message.WriteFloat(a_fX);
            r_message.WriteFloat(a_fY);
            r_message.WriteFloat(0.0f);
        };
    };
    struct Case {
        const char* name;
        const char* tag;
        float x;
        float y;
        std::vector<std::string> chats;
    };
    const std::string l_sPrefix = "1 5 2130706432 ";
    const Case l_cases[] = {
        {"UnknownTag", "Nowhere", 5.0f, 5.0f, {l_sPrefix + "Area Nowhere is not a valid area."}},
        {"XBelow", "", -0.5f, 5.0f,
         {l_sPrefix + "X co-ordinate outside of area, should be in [0.000000, 40.000000]"}},
        {"YAbove", "", 5.0f, 30.5f, {l_sPrefix + "Y co-ordinate outside of area, should be in [0.000000, 30.000000]"}},
        {"OnTheBounds", "", 40.0f, 30.0f, {}},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        m_message.chats.clear();
        EXPECT_EQ(Send(kAnn, 1, l_jump(l_case.tag, l_case.x, l_case.y)), 0);
        EXPECT_EQ(m_message.chats, l_case.chats);
    }
}

TEST_F(CheatTest, QuickBarFilesTakeOnlyPlainNames)
{
    m_server.App().SetCheatsEnabled(1);
    m_pCreature->InitQuickBar();
    TempInstall& r_install = m_server.Install();
    ASSERT_TRUE(r_install.MakeDir("localvault"));
    const char* l_aRefused[] = {"../up", "a/b", "LOCALVAULT:x", "seventeen_letters", ""};
    for (const char* l_pName : l_aRefused) {
        EXPECT_EQ(Send(kAnn, 24, Text(l_pName)), 0) << l_pName;
    }
    EXPECT_FALSE(r_install.Exists("up.gff"));
    EXPECT_FALSE(r_install.Exists("localvault/x.gff"));
    EXPECT_FALSE(r_install.Exists("localvault/seventeen_letters.gff"));
    EXPECT_EQ(Send(kAnn, 24, Text("bar_1")), 0);
    EXPECT_TRUE(r_install.Exists("localvault/bar_1.gff"));
    // Loading takes the same rule: a path never reaches the creature's loader, a plain name does.
    const size_t l_nLogStart = m_server.Log().size();
    EXPECT_EQ(Send(kAnn, 23, Text("../up")), 0);
    EXPECT_EQ(m_server.Log().substr(l_nLogStart).find("Quick bar not loaded"), std::string::npos);
    EXPECT_EQ(Send(kAnn, 23, Text("Bar_1")), 0);
    EXPECT_NE(m_server.Log().substr(l_nLogStart).find("Quick bar not loaded: \"Bar_1\""), std::string::npos);
}

TEST_F(CheatTest, PonyTwiceLeavesNoPonyAndTellsThePlayersInTheAreaEachTime)
{
    m_server.App().SetCheatsEnabled(1);
    EXPECT_EQ(Send(kAnn, 12, Bit(false)), 0);
    EXPECT_EQ(m_pCreature->m_bPonyMode, 1);
    EXPECT_EQ(Send(kAnn, 12, Bit(false)), 0);
    EXPECT_EQ(m_pCreature->m_bPonyMode, 0);
    for (int32_t i = 0; i < m_pCreature->m_lstEffects.num; ++i) {
        EXPECT_NE(m_pCreature->m_lstEffects[i]->m_nType, 28);
    }
    ExpectedWire l_pony;
    l_pony.Object(m_pCreature->m_idSelf).Bit(true);
    std::vector<uint8_t> l_expected = {'P', QD_MAJOR_CHEAT, 12};
    const std::vector<uint8_t> l_body = l_pony.Bytes();
    l_expected.insert(l_expected.end(), l_body.begin(), l_body.end());
    ASSERT_EQ(m_message.sent.size(), 2u);
    for (const RecordingMessage::Sent& r_sent : m_message.sent) {
        EXPECT_EQ(r_sent.player, kAnn);
        EXPECT_EQ(r_sent.bytes, l_expected);
    }
}

TEST(CheatStrikeDelay, NeverDividesByZeroAndNeverLandsBeforeTheFirstWave)
{
    struct Case {
        float distance;
        int64_t second;
    };
    // d / (3 ln d + 2) seconds: 0.5 at d = 1 (and nearer), 10 / 8.9078 = 1.1226 at d = 10.
    const Case l_cases[] = {{0.0f, 3500}, {0.3f, 3500}, {0.52f, 3500}, {1.0f, 3500}, {10.0f, 4122}};
    for (const Case& l_case : l_cases) {
        EXPECT_EQ(CQDSMessage::GetCheatStrikeDelay(3000, l_case.distance), l_case.second) << l_case.distance;
    }
}

}  // namespace qdv::test::cheat_test
