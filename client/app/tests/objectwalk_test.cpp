// The object update over the in-process hand-over: a real server runs the demo module in the
// client's process, the client joins it, a walk order moves the server's creature, and the updates
// bring its position to the client's creature of the same id.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/clientsubsystems.h"
#include "clientfixture.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "net/networklayer.h"
#include "net/qdmessagemajors.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "testsupport/hostrun.h"

namespace qdv::test {
namespace {

constexpr uint32_t kWireBit = 0x80000000u;

class ObjectWalkTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(RunTool({QDV_QDDEMOBUILD_PATH, m_install.Root(), std::string(QDV_SOURCE_DIR) + "/data/demo",
                             std::string(QDV_SOURCE_DIR) + "/data/rules"}))
            << "qddemobuild made no demo installation";
        ASSERT_TRUE(WriteIni("qdv.ini", "[Display Options]\nFullScreen=0\n"));
        ASSERT_TRUE(WriteIni("qdvplayer.ini", "[Server Options]\nGame Port=0\n"));
        ASSERT_TRUE(StartClient());
    }
    // Runs frames (a client frame and a server frame each, 50 ms apart) until the condition holds.
    bool RunUntil(const std::function<bool()>& a_condition, int a_nPasses = 400)
    {
        int64_t l_nExitCode = 0;
        for (int i = 0; i < a_nPasses; ++i) {
            if (a_condition()) {
                return true;
            }
            if (!RunMainLoopPass(l_nExitCode)) {
                return false;
            }
            // The message read last in the pass: enough to follow the join's steps.
            if (CQDCMessage* l_pMessage = App().GetClientMessage()) {
                const std::pair<uint8_t, uint8_t> l_last{l_pMessage->m_nLastMajor, l_pMessage->m_nLastMinor};
                if (m_aSeen.empty() || m_aSeen.back() != l_last) {
                    m_aSeen.push_back(l_last);
                }
            }
            m_clock.m_nValue += 50000;
        }
        return a_condition();
    }
    CQDSCreature* ServerCreature(CServerTavApp* a_pServer)
    {
        CTavLinkedList<CQDSPlayer>& r_players = a_pServer->GetPlayerList();
        TavListPos l_pos = r_players.GetHeadPos();
        CQDSPlayer* l_pPlayer = l_pos != nullptr ? r_players.GetAtPos(l_pos) : nullptr;
        return l_pPlayer != nullptr ? a_pServer->GetCreatureById(l_pPlayer->GetGameObjectId()) : nullptr;
    }
    bool Seen(uint8_t a_nMajor, uint8_t a_nMinor) const
    {
        return std::find(m_aSeen.begin(), m_aSeen.end(), std::make_pair(a_nMajor, a_nMinor)) != m_aSeen.end();
    }
    std::string Logs()
    {
        std::string l_sSeen = "messages read last in a frame:";
        for (const auto& r_seen : m_aSeen) {
            l_sSeen += " " + std::to_string(r_seen.first) + "." + std::to_string(r_seen.second);
        }
        return l_sSeen + "\n" + m_install.ReadFile("logs/qdhostLog1.txt") + m_install.ReadFile("logs/qdgameLog1.txt");
    }

    std::vector<std::pair<uint8_t, uint8_t>> m_aSeen;
};

TEST_F(ObjectWalkTest, AWalkOrderMovesTheServersCreatureAndTheUpdateBringsItsPosition)
{
    CServerTavApp* l_pServer = m_pManager->CreateServerApp();
    ASSERT_NE(l_pServer, nullptr);
    ASSERT_TRUE(l_pServer->LoadModule(CTavString("demo"), 0, nullptr)) << Logs();
    CNetworkLayer* l_pLayer = App().GetNetworkLayer();
    ASSERT_NE(l_pLayer, nullptr);
    ASSERT_TRUE(l_pLayer->ConnectToServerAt(-3, -3, CTavString("Solo"), 0, App().GetBuildNumber(), CTavString(""),
                                            10, kNetRolePlayer));
    ASSERT_TRUE(RunUntil([&] { return l_pServer->GetPlayerList().Count() == 1; })) << Logs();
    // The loaded module starts playing as the host's "play" starts it.
    ASSERT_TRUE(RunUntil([&] { return l_pServer->GetServerState() != QD_SERVER_STATE_IDLE; })) << Logs();
    ASSERT_TRUE(l_pServer->GetServerState() == QD_SERVER_STATE_MODULE_RUNNING ||
                l_pServer->GetInternal()->RunLoadedModule())
        << Logs();
    ASSERT_EQ(l_pServer->GetServerState(), QD_SERVER_STATE_MODULE_RUNNING);

    // The join: the character, then module and area ready.
    CQDCMessage& r_message = *App().GetClientMessage();
    const std::vector<uint8_t> l_character = CharacterFileBytes({"Walker", "Tester", 16, 20, 0});
    r_message.CreateWriteMessage(static_cast<uint32_t>(l_character.size()) + 16, -1);
    r_message.WriteDword(static_cast<uint32_t>(l_character.size()));
    r_message.WriteBytes(l_character.data(), static_cast<uint32_t>(l_character.size()));
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    ASSERT_EQ(r_message.GetWriteMessage(&l_pBytes, &l_nSize), 1);
    ASSERT_NE(r_message.SendPlayerMessage(QD_MAJOR_LOGIN, 1, l_pBytes, l_nSize), 0);
    // Entered, the module's description, and ready, in one frame.
    ASSERT_TRUE(RunUntil([&] { return Seen(QD_MAJOR_LOGIN, 12); })) << Logs();
    ASSERT_NE(r_message.SendModuleLoaded(), 0);
    // The server answers with the area to load (among other messages of the same frames); the client
    // reports it loaded.
    RunUntil([] { return false; }, 40);
    ASSERT_NE(r_message.SendAreaMessage(), 0);

    CQDSCreature* l_pServerCreature = ServerCreature(l_pServer);
    ASSERT_NE(l_pServerCreature, nullptr);
    ASSERT_TRUE(RunUntil([&] { return l_pServerCreature->m_oidArea != QD_OBJECT_INVALID; })) << Logs();
    // Adds are read from a later step on: the client's creature of the server's id is put in place.
    const uint32_t l_oidClient = l_pServerCreature->m_idSelf | kWireBit;
    auto* l_pClientCreature = new CQDCCreature(l_oidClient);
    ASSERT_EQ(App().AddClientObject(l_pClientCreature), 0);
    App().SetPlayerCreatureId(l_oidClient);
    RunUntil([] { return false; }, 20);

    const float l_aStart[2] = {l_pServerCreature->m_vPosition[0], l_pServerCreature->m_vPosition[1]};
    const Vector l_vGoal = {20.0f, 12.0f, 0.0f};
    ASSERT_GT(std::hypot(l_aStart[0] - l_vGoal.x, l_aStart[1] - l_vGoal.y), 4.0f) << "a walk worth the name";
    ASSERT_NE(r_message.SendMoveToPoint(l_pServerCreature->m_oidArea | kWireBit, l_vGoal, 0, 1, 0, 1, QD_OBJECT_INVALID),
              0);
    ASSERT_TRUE(RunUntil([&] {
        return std::hypot(l_pServerCreature->m_vPosition[0] - l_vGoal.x, l_pServerCreature->m_vPosition[1] - l_vGoal.y) <
               1.0f;
    }, 1200)) << "the server's creature stands at " << l_pServerCreature->m_vPosition[0] << ", "
              << l_pServerCreature->m_vPosition[1] << " (from " << l_aStart[0] << ", " << l_aStart[1] << ")\n"
              << Logs();
    // The update of the stopped creature gives its place.
    ASSERT_TRUE(RunUntil([&] {
        return std::hypot(l_pClientCreature->m_vLastReceivedPosition.x - l_pServerCreature->m_vPosition[0],
                          l_pClientCreature->m_vLastReceivedPosition.y - l_pServerCreature->m_vPosition[1]) < 0.02f;
    })) << "the client's creature was last told " << l_pClientCreature->m_vLastReceivedPosition.x << ", "
        << l_pClientCreature->m_vLastReceivedPosition.y << "\n"
        << Logs();
    EXPECT_NEAR(l_pClientCreature->m_vPosition.x, l_pServerCreature->m_vPosition[0], 0.02f);
    EXPECT_NEAR(l_pClientCreature->m_vPosition.y, l_pServerCreature->m_vPosition[1], 0.02f);
}


TEST_F(ObjectWalkTest, TheServersModuleAndAreaDescriptionsReadBackWhole)
{
    CServerTavApp* l_pServer = m_pManager->CreateServerApp();
    ASSERT_NE(l_pServer, nullptr);
    ASSERT_TRUE(l_pServer->LoadModule(CTavString("demo"), 0, nullptr)) << Logs();
    CNetworkLayer* l_pLayer = App().GetNetworkLayer();
    ASSERT_TRUE(l_pLayer->ConnectToServerAt(-3, -3, CTavString("Solo"), 0, App().GetBuildNumber(), CTavString(""),
                                            10, kNetRolePlayer));
    ASSERT_TRUE(RunUntil([&] { return l_pServer->GetPlayerList().Count() == 1; })) << Logs();
    ASSERT_TRUE(RunUntil([&] { return l_pServer->GetServerState() != QD_SERVER_STATE_IDLE; })) << Logs();
    ASSERT_TRUE(l_pServer->GetServerState() == QD_SERVER_STATE_MODULE_RUNNING ||
                l_pServer->GetInternal()->RunLoadedModule())
        << Logs();
    // The login's confirmation is read by a later step; here it is given, so that the client builds
    // its module from the announcement and answers it itself.
    SetLoginConfirmed(1);
    CQDCMessage& r_message = *App().GetClientMessage();
    const std::vector<uint8_t> l_character = CharacterFileBytes({"Walker", "Tester", 16, 20, 0});
    r_message.CreateWriteMessage(static_cast<uint32_t>(l_character.size()) + 16, -1);
    r_message.WriteDword(static_cast<uint32_t>(l_character.size()));
    r_message.WriteBytes(l_character.data(), static_cast<uint32_t>(l_character.size()));
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    ASSERT_EQ(r_message.GetWriteMessage(&l_pBytes, &l_nSize), 1);
    ASSERT_NE(r_message.SendPlayerMessage(QD_MAJOR_LOGIN, 1, l_pBytes, l_nSize), 0);
    CQDCModule* l_pModule = App().GetModule();
    const bool l_bAreaLoaded = RunUntil([&] {
        return l_pModule->GetCurrentArea() != nullptr && l_pModule->GetCurrentArea()->m_bHasScene != 0;
    });
    SetLoginConfirmed(0);
    ASSERT_TRUE(l_bAreaLoaded) << Logs();
    EXPECT_STREQ(l_pModule->m_sResourceName.CStr(), "demo");
    EXPECT_FALSE(l_pModule->m_aAreas.empty());
    EXPECT_STREQ(l_pModule->GetAreaName(l_pModule->GetCurrentArea()->m_idSelf).CStr(),
                 l_pModule->GetCurrentArea()->m_sName.CStr());
    const std::string l_sLog = m_install.ReadFile("logs/qdgameLog1.txt");
    for (const char* l_pLine : {"OVERFLOW in Module", "UNDERFLOW in Module", "OVERFLOW in Area", "UNDERFLOW in Area"}) {
        EXPECT_EQ(l_sLog.find(l_pLine), std::string::npos) << l_pLine << "\n" << Logs();
    }
}

}  // namespace
}  // namespace qdv::test
