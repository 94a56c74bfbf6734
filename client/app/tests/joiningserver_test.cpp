// The record of the server being joined: a join by typed address must not keep the previous
// server's level limit, password flag and local-characters flag.
#include <cstdio>
#include <memory>
#include <ostream>

#include "clientapp/qdclientconnection.h"
#include "clientfixture.h"
#include "clientfrontend/panelserverconnect.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"
#include "net/qdonlineservices.h"

namespace qdv::test {
namespace {

constexpr uint32_t kJoinLoopback = 0x7F000001u;
constexpr uint16_t kJoinListedPort = 47001;
constexpr uint16_t kJoinOtherPort = 47002;

// The two ways a typed address is joined: the connection machine's own, and the connect panel's.
enum class JoinRoad { kConnection, kConnectPanel };

// One row of the table at the end: which road the second join takes, and the three values the
// record must hold after it.
struct JoinAfterListedCase {
    const char* name;
    JoinRoad road;
    // Whether the listing got the other server's information answer.
    bool otherAnswered;
    uint8_t maxLevel;
    int32_t password;
    int32_t localCharacters;
};

void PrintTo(const JoinAfterListedCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class JoiningServerRecordTest : public ClientTest, public ::testing::WithParamInterface<JoinAfterListedCase> {
protected:
    // The network is switched off and the multiplayer flag put back before the base class takes
    // the client down. Without a started client there is nothing to switch off, so a failed start
    // skips this.
    void TearDown() override
    {
        if (m_bStarted) {
            App().SetNetworkActive(0);
            m_pManager->m_bMultiplayer = false;
        }
        ClientTest::TearDown();
    }

    CNetworkLayer& Layer() { return *Internal().m_pNetworkLayer; }

    // A listing row for a server at the loopback port, with the settings its answer named.
    void ListServer(uint32_t a_nRow, uint16_t a_nPort, uint8_t a_nMaxLevel, bool a_bAnswered)
    {
        // Fills the row directly, as if an answer had come over the network. The socket layer and
        // the row's details object must already exist, since both are dereferenced unchecked.
        CNetworkLayerInternal& r_net = *Layer().GetInternal();
        CNetworkServerEntry& r_entry = r_net.m_aServerEntries[a_nRow];
        const int32_t l_nAddress = r_net.m_pSocketLayer->FindOrAddAddress(kNetKindIp, kJoinLoopback, nullptr, a_nPort);
        r_entry.m_nSendAddressId = l_nAddress;
        r_entry.m_nReceiveAddressId = l_nAddress;
        r_entry.m_nProtocol = kNetKindIp;
        r_entry.m_nPort = a_nPort;
        // This flag alone tells an answered row from a silent one, as the details below are filled
        // in either way. A silent row therefore holds a level limit of 12 that must not reach the
        // record.
        r_entry.m_bDetailsReceived = a_bAnswered;
        r_entry.m_pDetails->m_nMaxLevel = a_nMaxLevel;
        r_entry.m_pDetails->m_bPasswordRequired = 1;
        r_entry.m_pDetails->m_bLocalCharacters = 0;
    }
};

TEST_P(JoiningServerRecordTest, ADirectJoinAfterAListedOneFollowsTheNewServer)
{
    const JoinAfterListedCase& l_case = GetParam();
    ASSERT_TRUE(WriteIni("qdvplayer.ini", "[Profile]\nClient Port=0\n"));
    ASSERT_TRUE(StartClient());
    m_pManager->m_bMultiplayer = true;
    Internal().m_pOnlineServices->SetEnabled(1);
    App().SetNetworkActive(1);
    // ListServer takes its address ids from this socket layer, so the test stops here if
    // activating the network made none.
    ASSERT_NE(Layer().GetInternal()->m_pSocketLayer, nullptr);
    const uint8_t l_aAddress[4] = {127, 0, 0, 1};
    ASSERT_TRUE(Layer().StartServerListing(2, true, l_aAddress, kJoinListedPort, 0, nullptr, 0, nullptr, 0, nullptr));
    ListServer(0, kJoinListedPort, 20, true);
    ListServer(1, kJoinOtherPort, 12, l_case.otherAnswered);
    // ListServer gave both rows password 1 and local characters 0. Turning them round here makes
    // the servers differ in all three settings: 20, 1, 0 against 12, 0, 1.
    if (l_case.otherAnswered) {
        Layer().GetServerEntry(1)->m_pDetails->m_bPasswordRequired = 0;
        Layer().GetServerEntry(1)->m_pDetails->m_bLocalCharacters = 1;
    }

    // The listed join puts the first server's settings into the record. The two checks after it
    // prove that old values are there to be replaced; otherwise the final checks could pass on a
    // record that was never filled.
    ASSERT_TRUE(Layer().ConnectToServer(0, CTavString("Ann"), 0, App().GetBuildNumber(), CTavString(""), 10,
                                        kNetRolePlayer));
    ASSERT_EQ(App().JoinedServerDetails().m_nMaxLevel, 20);
    ASSERT_EQ(App().JoinedServerDetails().m_bPasswordRequired, 1);
    Layer().CancelConnect();

    if (l_case.road == JoinRoad::kConnection) {
        char l_aTarget[32];
        std::snprintf(l_aTarget, sizeof(l_aTarget), "127.0.0.1:%u", static_cast<unsigned>(kJoinOtherPort));
        // The connection lives only in this branch, so the checks at the end read what the
        // application itself keeps.
        CQDClientConnection l_connection(&App());
        ASSERT_EQ(l_connection.StartDirect(&Layer(), CTavString(l_aTarget), CTavString("Ann"), CTavString(""),
                                           App().GetBuildNumber()),
                  1);
    } else {
        const std::unique_ptr<CServerConnectNet> l_pNet = MakeServerConnectNet(&App());
        ASSERT_EQ(l_pNet->StartProtocol(l_aAddress, kJoinOtherPort), 1);
        // Row 0 is also the index of the first join, but the expected values belong to the other
        // port, the one just given to StartProtocol.
        ASSERT_EQ(l_pNet->ConnectToServer(0, CTavString("Ann"), 0, App().GetBuildNumber(), CTavString(""), 10,
                                          kNetRolePlayer),
                  1);
    }
    // Left-over settings would read 20, 1, 0. An answered server gives 12, 0, 1, and one that
    // never answered gives 255, 0, 1, so its limit comes from neither row.
    EXPECT_EQ(App().JoinedServerDetails().m_nMaxLevel, l_case.maxLevel);
    EXPECT_EQ(App().JoinedServerDetails().m_bPasswordRequired, l_case.password);
    EXPECT_EQ(App().JoinedServerDetails().m_bLocalCharacters, l_case.localCharacters);
    Layer().CancelConnect();
}

INSTANTIATE_TEST_SUITE_P(
    Joins, JoiningServerRecordTest,
    ::testing::Values(
        JoinAfterListedCase{"OtherServerAnsweredTheListing", JoinRoad::kConnection, true, 12, 0, 1},
        JoinAfterListedCase{"OtherServerNeverAnswered", JoinRoad::kConnection, false, 255, 0, 1},
        JoinAfterListedCase{"PanelOtherServerAnsweredTheListing", JoinRoad::kConnectPanel, true, 12, 0, 1},
        JoinAfterListedCase{"PanelOtherServerNeverAnswered", JoinRoad::kConnectPanel, false, 255, 0, 1}),
    [](const ::testing::TestParamInfo<JoinAfterListedCase>& a_info) { return std::string(a_info.param.name); });

}  // namespace
}  // namespace qdv::test
