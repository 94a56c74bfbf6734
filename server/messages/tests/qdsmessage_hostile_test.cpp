// A hostile client over real sockets: a network layer of the test joins the server on loopback
// UDP as a player and sends messages no honest client sends. Each is refused with its log line
// and changes nothing; the same client's next honest order is obeyed.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "inputfixture.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "net/tavapp.h"
#include "serverapp/qdappmanager.h"
#include "servermessages/qdsinputfields.h"

namespace qdv::test {
namespace {

// The hostile client's application: it only needs to exist for its network layer.
class HostileClientApp : public CTavApp {
public:
    bool IsMultiplayer() override { return true; }
    void HandFrameToPeer(int32_t, const uint8_t*, uint32_t) override {}
    int HandleMessage(int32_t, const uint8_t*, uint32_t, int) override { return 1; }
};

std::string RefusalLine(const char* a_pKind, const char* a_pName, const char* a_pMinor)
{
    return std::string("Server message ") + a_pKind + " in " + a_pName + " (" + a_pMinor +
           ")\nFIX this or FLOG the person responsible!\n";
}

class HostileClientTest : public InputTest {
protected:
    HostileClientTest() : InputTest(true) {}
    void SetUp() override
    {
        m_pPlaceable = AddObject(QD_OBJECT_TYPE_PLACEABLE, 11.0f, 12.0f);
        ASSERT_TRUE(m_client.Initialize(&m_clientApp));
        ASSERT_TRUE(m_client.OpenPort(kNetKindIp, 0, 0, 0));
        const int l_nServerPort = m_server.Internal().m_pNetworkLayer->GetLocalPort();
        ASSERT_GT(l_nServerPort, 0);
        const int32_t l_nServer = m_client.GetInternal()->m_pSocketLayer->FindOrAddAddress(
            kNetKindIp, 0x7F000001u, nullptr, static_cast<uint16_t>(l_nServerPort));
        ASSERT_TRUE(m_client.ConnectToServerAt(l_nServer, l_nServer, "Mallory", 0, m_server.App().GetBuildNumber(),
                                               "", 10, kNetRolePlayer));
        for (int i = 0; i < 2000 && !(m_client.IsConnectedToServer() && FindMallory() != nullptr); ++i) {
            Pump();
        }
        CQDSPlayer* l_pMallory = FindMallory();
        ASSERT_NE(l_pMallory, nullptr);
        ASSERT_TRUE(m_client.IsConnectedToServer());
        // Mallory's character is the fixture's creature; the fixture's own player gives it up.
        Player()->m_nGameObjectId = QD_OBJECT_INVALID;
        l_pMallory->m_nGameObjectId = Creature().m_idSelf;
        EnterCombat();
    }
    void TearDown() override { m_client.Shutdown(); }

    void Pump()
    {
        m_client.ProcessReceivedPackets(true);
        m_client.UpdateTimers(kNetSideClient);
        g_pAppManager->RunServerFrame();
    }
    // The player the real connection became.
    CQDSPlayer* FindMallory()
    {
        for (int32_t l_nId = 0; l_nId < 96; ++l_nId) {
            CQDSClient* l_pClient = l_nId != kPlayer ? m_server.App().GetClientObject(l_nId, 1) : nullptr;
            if (l_pClient != nullptr && l_pClient->AsPlayer() != nullptr) {
                return l_pClient->AsPlayer();
            }
        }
        return nullptr;
    }
    // Sends the message and runs the server until the log grows or the creature's queue changes.
    std::string SendOverTheNetwork(std::vector<uint8_t> a_message)
    {
        const size_t l_nLogStart = m_server.Log().size();
        EXPECT_TRUE(m_client.SendMessageToPlayer(kNetTargetServer, a_message.data(),
                                                 static_cast<uint32_t>(a_message.size()), 0));
        for (int i = 0; i < 2000 && m_server.Log().size() == l_nLogStart && QueuedIds().empty(); ++i) {
            Pump();
        }
        return m_server.Log().substr(l_nLogStart);
    }

    HostileClientApp m_clientApp;
    CNetworkLayer m_client;
    CQDSObject* m_pPlaceable = nullptr;
};

TEST_F(HostileClientTest, RefusedMessagesChangeNothingAndTheNextHonestWalkIsObeyed)
{
    const std::vector<uint8_t> l_walk = Order(QD_INPUT_WALK, WalkFields(Area().m_idSelf, 20.0f, 14.0f, 3, false));
    // A walk that ends after its point: the reader runs out of fields.
    const std::vector<uint8_t> l_truncated = Order(QD_INPUT_WALK, [this](CQDSMessage& r_message) {
        r_message.WriteObjectId(Area().m_idSelf);
        r_message.WriteFloat(20.0f);
        r_message.WriteFloat(14.0f);
        r_message.WriteFloat(0.0f);
    });
    // An attack with four bytes more than its target.
    const std::vector<uint8_t> l_padded = Order(QD_INPUT_ATTACK, [this](CQDSMessage& r_message) {
        r_message.WriteObjectId(m_pPlaceable->m_idSelf);
        r_message.WriteDword(0xdeadbeef);
    });
    std::vector<uint8_t> l_unknownMajor = Order(QD_INPUT_WALK, WalkFields(Area().m_idSelf, 20.0f, 14.0f, 3, false));
    l_unknownMajor[1] = 0x63;
    // A walk "into" the client's own creature, and an open order on it.
    const std::vector<uint8_t> l_foreignArea =
        Order(QD_INPUT_WALK, WalkFields(Creature().m_idSelf, 20.0f, 14.0f, 3, false));
    const std::vector<uint8_t> l_foreignDoor = Order(QD_INPUT_OPEN_CLOSE, [this](CQDSMessage& r_message) {
        r_message.WriteObjectId(Creature().m_idSelf);
        r_message.WriteWord(21);
    });

    // A chat line whose length claims far more than the message holds, and tells to every
    // connection at once.
    std::vector<uint8_t> l_oversizedLine = Order(1, [](CQDSMessage& r_message) {
        r_message.WriteDword(0x7fffffff);
        r_message.WriteDword(0x41414141);
    });
    l_oversizedLine[1] = QD_MAJOR_CHAT;
    auto GroupTell = [](int32_t a_nGroup) {
        std::vector<uint8_t> l_tell = Order(4, [a_nGroup](CQDSMessage& r_message) {
            r_message.WriteBool(0);
            r_message.WriteInt(a_nGroup);
            r_message.WriteString(CTavString("to everyone"));
        });
        l_tell[1] = QD_MAJOR_CHAT;
        return l_tell;
    };

    char l_aCreature[16];
    std::snprintf(l_aCreature, sizeof(l_aCreature), "0x%X", Creature().m_idSelf);
    struct Case {
        const char* name;
        std::vector<uint8_t> message;
        std::string logged;
    };
    const Case l_cases[] = {
        {"Truncated", l_truncated, RefusalLine("OVERFLOW", "Input", "0x01")},
        {"Padded", l_padded, RefusalLine("UNDERFLOW", "Input", "0x02")},
        {"UnknownMajor", l_unknownMajor, RefusalLine("UNDERFLOW", "unknown Major (0x63)", "0x01")},
        {"ForeignArea", l_foreignArea,
         std::string("Server message Input (0x01) names ") + l_aCreature + ", which is no area\n"},
        {"OversizedChatLine", l_oversizedLine, RefusalLine("OVERFLOW", "Chat", "0x01")},
        {"TellToAll", GroupTell(-1), "Chat: a tell to player id -1, which is no connected player, was refused\n"},
        {"TellToGameMasters", GroupTell(-10),
         "Chat: a tell to player id -10, which is no connected player, was refused\n"},
        {"ForeignDoor", l_foreignDoor,
         std::string("Server message Input (0x03) names ") + l_aCreature + ", which is no door or placeable\n"},
    };
    const float l_vStart[3] = {Creature().m_vPosition[0], Creature().m_vPosition[1], Creature().m_vPosition[2]};
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        EXPECT_EQ(SendOverTheNetwork(l_case.message), l_case.logged);
        EXPECT_TRUE(QueuedIds().empty());
        EXPECT_TRUE(m_pPlaceable->GetActionQueue().Count() == 0);
        EXPECT_EQ(Creature().m_vPosition[0], l_vStart[0]);
        EXPECT_EQ(Creature().m_vPosition[1], l_vStart[1]);
        EXPECT_EQ(Creature().m_oidAttackTarget, QD_OBJECT_INVALID);
        EXPECT_TRUE(Effects().empty());
    }
    ASSERT_NE(FindMallory(), nullptr);

    // The creature may start on its walk in the same server frame; nothing is refused.
    EXPECT_EQ(SendOverTheNetwork(l_walk).find("Server message"), std::string::npos);
    ASSERT_EQ(QueuedIds(), std::vector<uint32_t>{1});
    EXPECT_EQ(Queued(0)->GetFloat(0), 20.0f);
    EXPECT_EQ(Queued(0)->GetObjectId(3), Area().m_idSelf);
    EXPECT_EQ(Queued(0)->GetInteger(7), 3);
}

// One malformed message for each reader of the players' other requests: each is refused or
// taken without effect, and its log line names the reader.
TEST_F(HostileClientTest, EveryReaderRefusesItsMalformedMessage)
{
    const auto l_message = [](uint8_t a_nMajor, uint8_t a_nMinor, const std::function<void(CQDSMessage&)>& a_write) {
        std::vector<uint8_t> l_bytes = Order(a_nMinor, a_write);
        l_bytes[1] = a_nMajor;
        return l_bytes;
    };
    const auto l_padded = [&](uint8_t a_nMajor, uint8_t a_nMinor) {
        return l_message(a_nMajor, a_nMinor, [](CQDSMessage& r_message) { r_message.WriteByte(0xEE); });
    };
    const auto l_dword = [&](uint8_t a_nMajor, uint8_t a_nMinor) {
        return l_message(a_nMajor, a_nMinor, [](CQDSMessage& r_message) { r_message.WriteDword(64); });
    };
    const auto l_byte = [&](uint8_t a_nMajor, uint8_t a_nMinor) {
        return l_message(a_nMajor, a_nMinor, [](CQDSMessage& r_message) { r_message.WriteByte(5); });
    };
    const auto l_empty = [&](uint8_t a_nMajor, uint8_t a_nMinor) {
        return l_message(a_nMajor, a_nMinor, [](CQDSMessage&) {});
    };
    struct Case {
        std::vector<uint8_t> message;
        std::string logged;
    };
    const Case l_cases[] = {
        {l_padded(1, 0), RefusalLine("UNDERFLOW", "ServerStatus", "0x00")},
        {l_dword(2, 1), RefusalLine("OVERFLOW", "Login", "0x01")},
        {l_dword(3, 4), RefusalLine("OVERFLOW", "Module", "0x04")},
        {l_padded(4, 3), RefusalLine("UNDERFLOW", "Area", "0x03")},
        {l_byte(7, 1), RefusalLine("OVERFLOW", "Store", "0x01")},
        {l_byte(8, 1), RefusalLine("OVERFLOW", "Gold", "0x01")},
        {l_empty(14, 9), RefusalLine("OVERFLOW", "Party", "0x09")},
        {l_byte(17, 3), RefusalLine("OVERFLOW", "CharList", "0x03")},
        {l_byte(20, 3), RefusalLine("OVERFLOW", "Dialog", "0x03")},
        {l_dword(28, 13), RefusalLine("OVERFLOW", "Journal", "0x0D")},
        {l_byte(29, 0), RefusalLine("OVERFLOW", "LevelUp", "0x00")},
        {l_byte(30, 2), RefusalLine("OVERFLOW", "GuiQuickbar", "0x02")},
        {l_padded(32, 3), RefusalLine("OVERFLOW", "MapPin", "0x03")},
        {l_byte(35, 5), RefusalLine("OVERFLOW", "Barter", "0x05")},
        {l_padded(37, 1), RefusalLine("UNDERFLOW", "Death", "0x01")},
        {l_dword(38, 1), RefusalLine("UNDERFLOW", "GroupInput", "0x01")},
        {l_byte(41, 3), RefusalLine("OVERFLOW", "PVP", "0x03")},
        {l_empty(42, 2), RefusalLine("OVERFLOW", "Portal", "0x02")},
        {l_padded(43, 1), RefusalLine("UNDERFLOW", "Character_Download", "0x01")},
        {l_empty(47, 0), RefusalLine("OVERFLOW", "ShutDownServer", "0x00")},
        {l_padded(49, 1), RefusalLine("UNDERFLOW", "PlayModuleCharacterList", "0x01")},
        {l_padded(51, 0), RefusalLine("UNDERFLOW", "Cutscene", "0x00")},
    };
    const float l_vStart[3] = {Creature().m_vPosition[0], Creature().m_vPosition[1], Creature().m_vPosition[2]};
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(static_cast<int>(l_case.message[1]));
        EXPECT_EQ(SendOverTheNetwork(l_case.message), l_case.logged);
        EXPECT_TRUE(QueuedIds().empty());
        EXPECT_EQ(Creature().m_vPosition[0], l_vStart[0]);
        EXPECT_EQ(Creature().m_vPosition[1], l_vStart[1]);
        EXPECT_EQ(Creature().GetArea(), &Area());
        EXPECT_TRUE(Effects().empty());
        ASSERT_NE(FindMallory(), nullptr);
    }
}

}  // namespace
}  // namespace qdv::test
