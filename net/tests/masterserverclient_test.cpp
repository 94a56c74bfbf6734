#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/masterserverclient.h"
#include "net/qdonlineservices.h"
#include "netharness.h"
#include "testsupport/loopbackonline.h"

namespace master_test {

using namespace qdv::test;

std::string Le16(uint32_t a_n)
{
    return std::string{static_cast<char>(a_n & 0xFF), static_cast<char>((a_n >> 8) & 0xFF)};
}

std::string Text(const std::string& a_s)
{
    return Le16(static_cast<uint32_t>(a_s.size())) + a_s;
}

std::string Hex(const std::string& a_s)
{
    static const char kHex[] = "0123456789abcdef";
    std::string l_s;
    for (unsigned char c : a_s) {
        l_s += kHex[c >> 4];
        l_s += kHex[c & 15];
    }
    return l_s;
}

// A client layer on a real loopback socket and a fake master server on another loopback port.
class MasterServerTest : public ::testing::Test {
protected:
    MasterServerTest() : node(clock, wire, 0x7F000001u, 0), services(&node.app)
    {
        node.app.sockets = true;
        node.app.getLayer = &node.layer;
        node.app.onMessage = [this](const ReceivedMessage& a_message) {
            if (a_message.raw != 0) {
                services.HandleDatagramFrom(a_message.sender, reinterpret_cast<const uint8_t*>(a_message.bytes.data()),
                                            static_cast<uint32_t>(a_message.bytes.size()));
            }
        };
    }
    void SetUp() override
    {
        ASSERT_TRUE(master.IsOpen());
        ASSERT_TRUE(node.layer.OpenPort(kNetKindIp, 0, 0, 0));
        node.layer.SetMasterServerAddress(0x7F000001u, master.Port());
        services.SetEnabled(1);
    }
    uint16_t LocalPort() { return static_cast<uint16_t>(node.layer.GetLocalPort()); }
    // What the master server received since the last call.
    std::vector<std::string> Received()
    {
        master.Pump();
        std::vector<std::string> l_out;
        for (const auto& l_datagram : master.received) {
            l_out.push_back(l_datagram.bytes);
        }
        master.received.clear();
        return l_out;
    }
    void Receive() { node.layer.ProcessReceivedPackets(true); }

    FakeClock clock{1000};
    FakeWire wire;
    NetNode node;
    CQDOnlineServices services;
    FakeMasterServer master;
};

TEST_F(MasterServerTest, RequestsLeaveAsTheirByteImages)
{
    const std::string l_sPort = Le16(LocalPort());
    const std::string l_sNonce(32, 'n');
    const std::string l_sProof(32, 'p');
    struct Case {
        const char* name;
        int sent;
        std::string bytes;
    };
    std::vector<Case> l_cases = {
        {"status", services.SendStatusRequest(), "VMST" + l_sPort},
        {"start-up", services.SendStartup(2, 0x01020304, 1, 130, 3),
         std::string("VMSU\x57\x02\x04\x03\x02\x01\x01\x82\x03", 13)},
        {"shut-down", services.SendShutdown(), "VMDC" + l_sPort + Le16(0)},
        {"module", services.SendModule(0x03, "Keep"), std::string("VMMO\x03", 5) + Text("Keep")},
        {"login", services.SendNameAuth("Al", l_sNonce.c_str(), l_sProof.c_str(), 0x0102, 1),
         "VMPA" + l_sPort + Text(l_sNonce) + Text("Al") + Text(l_sProof) + Le16(0x0102) + "\x57\x01"},
        {"account", services.SendCreateAcct1("Bo"), "VMCA" + l_sPort + Text("Bo")},
        {"message of the day", services.SendMOTDRequest(4), "VMMA" + l_sPort + Le16(4)},
        {"version", services.SendVersionRequest(4), "VMRA" + l_sPort + Le16(4) + "\x01"},
        {"add buddy", services.SendAddBuddyRequest("Al", "Bo"), "VMBA" + l_sPort + Text("Al") + Text("Bo")},
        {"remove buddy", services.SendRemoveBuddyRequest("Al", "Bo"), "VMBC" + l_sPort + Text("Al") + Text("Bo")},
        {"buddy list", services.SendGetBuddyListRequest("Al"), "VMBE" + l_sPort + Text("Al")},
        {"set availability", services.SendSetAvailabilityRequest("Al", 7), "VMFG" + l_sPort + Text("Al") + Le16(7)},
        {"get availability", services.SendGetAvailabilityRequest("Al"), "VMBI" + l_sPort + Text("Al")},
    };
    const std::vector<std::string> l_received = Received();
    ASSERT_EQ(l_received.size(), l_cases.size());
    for (size_t i = 0; i < l_cases.size(); ++i) {
        SCOPED_TRACE(l_cases[i].name);
        EXPECT_EQ(l_cases[i].sent, 1);
        EXPECT_EQ(Hex(l_received[i]), Hex(l_cases[i].bytes));
    }
    EXPECT_EQ(l_received[4].size(), 82u);
    EXPECT_EQ(l_received[1].size(), 13u);
}

TEST_F(MasterServerTest, RequestsAreRefusedWhileDisabledOrWithoutTheirTexts)
{
    EXPECT_EQ(services.SendNameAuth("Al", "", "proof", 0, 0), 0);
    EXPECT_EQ(services.SendCreateAcct1(""), 0);
    EXPECT_EQ(services.SendModule(0, CTavString(std::string(1000, 'm').c_str())), 0) << "longer than a datagram";
    services.SetEnabled(0);
    EXPECT_EQ(services.SendNameAuth("Al", "nonce", "proof", 0, 0), 0);
    EXPECT_EQ(services.SendStatusRequest(), 0);
    const std::string l_sStatus("VMSR\x00\x00", 6);
    EXPECT_EQ(services.HandleDatagram(reinterpret_cast<const uint8_t*>(l_sStatus.data()), 6), 0);
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(services.GetFlags(), 0u);
}

TEST_F(MasterServerTest, RepliesFromTheMasterServerRaiseFlagsAndOthersAreIgnored)
{
    ASSERT_EQ(services.SendNameAuth("Al", "nonce", "proof", 0, 0), 1);
    Received();
    FakeMasterServer l_impostor;
    ASSERT_TRUE(l_impostor.IsOpen());
    ASSERT_TRUE(l_impostor.SendTo(std::string("VMSR\x05\x00", 6), LocalPort()));
    ASSERT_TRUE(l_impostor.SendTo("VMPR" + Text("Al") + Le16(0), LocalPort()));
    Receive();
    EXPECT_EQ(services.GetFlags(), 0u);
    EXPECT_EQ(services.GetStatus(), -1);

    ASSERT_TRUE(master.SendTo(std::string("VMSR\x05\x00", 6), LocalPort()));
    ASSERT_TRUE(master.SendTo("VMPR" + Text("Al") + Le16(0), LocalPort()));
    Receive();
    EXPECT_EQ(services.GetFlags(), kMasterFlagStatus | kMasterFlagLogin);
    EXPECT_EQ(services.GetStatus(), 5);
    EXPECT_EQ(services.TakeNameResult("Al", nullptr), 0);
    EXPECT_EQ(services.TakeNameResult("Al", nullptr), -1);
    services.ClearFlags(kMasterFlagStatus);
    EXPECT_EQ(services.GetFlags(), kMasterFlagLogin);
}

TEST(MasterServerClientTest, RepliesAreStoredAsTheyArrive)
{
    CMasterServerClient l_client(nullptr);
    auto l_feed = [&](const std::string& a_sBytes) {
        return l_client.HandleDatagram(reinterpret_cast<const uint8_t*>(a_sBytes.data()),
                                       static_cast<uint32_t>(a_sBytes.size()));
    };
    EXPECT_EQ(l_client.GetStatus(), -1);
    EXPECT_EQ(l_client.TakeNameResult("Al", nullptr), -1);
    EXPECT_EQ(l_feed("VNES"), 0);
    EXPECT_EQ(l_feed("VMZZ"), 1);
    EXPECT_EQ(l_feed("VMSR"), 1);
    EXPECT_EQ(l_client.GetStatus(), 0);
    EXPECT_EQ(l_client.GetFlags(), kMasterFlagStatus);

    // Login results only for names that were asked about; two for one name come oldest first.
    l_feed("VMPR" + Text("Al") + Le16(0));
    EXPECT_EQ(l_client.GetNameResultCount(), 0u);
    // Without an owner nothing leaves, but the requests are still awaited.
    l_client.SendNameAuth("Al", "nonce", "proof", 0, 0);
    l_client.SendNameAuth("Al", "nonce", "proof", 0, 0);
    l_client.SendCreateAcct1(std::string(60, 'x').c_str());
    l_feed("VMPR" + Text("Al") + Le16(3));
    l_feed("VMPR" + Text("Al") + "\x00");  // cut before its status: no verdict
    l_feed("VMPR" + Text("Al") + Le16(5));
    EXPECT_EQ(l_client.TakeNameResult("Al", nullptr), 3);
    EXPECT_EQ(l_client.TakeNameResult("Al", nullptr), 5);
    // Account names keep 43 bytes and at most 68 key bytes.
    l_feed("VMCB" + Text(std::string(60, 'x')) + Le16(0) + Le16(100) + std::string(100, 'k'));
    std::unique_ptr<uint8_t[]> l_pKey;
    EXPECT_EQ(l_client.TakeNameResult(std::string(43, 'x').c_str(), &l_pKey), 0);
    ASSERT_NE(l_pKey, nullptr);
    EXPECT_EQ(l_pKey[67], 'k');
    EXPECT_NE(l_client.GetFlags() & kMasterFlagAccount, 0u);

    l_feed("VMMB" + Text("Hello"));
    l_feed("VMRB" + Text("8110"));
    EXPECT_STREQ(l_client.TakeMessageOfTheDay().CStr(), "Hello");
    EXPECT_STREQ(l_client.TakeVersionText().CStr(), "8110");
    EXPECT_EQ(l_client.GetFlags() & (kMasterFlagMessageOfTheDay | kMasterFlagVersion), 0u);

    l_feed("VMBB" + Text("Bo") + Le16(0));
    l_feed("VMBD" + Text("Bo"));  // too short
    auto l_pBuddy = l_client.PopBuddyResult();
    ASSERT_NE(l_pBuddy, nullptr);
    EXPECT_EQ(l_pBuddy->m_nKind, 1);
    EXPECT_EQ(l_client.PopBuddyResult(), nullptr);
    l_client.ClearFlags(kMasterFlagBuddy);
    l_feed("VMBB" + Text("Cy") + Le16(0));
    l_feed("VMBF" + Le16(0) + Le16(2) + Text("Di") + std::string(6, '\0'));  // short of two entries
    EXPECT_EQ(l_client.PopBuddyResult(), nullptr);
    EXPECT_EQ(l_client.GetFlags() & kMasterFlagBuddy, kMasterFlagBuddy) << "from the add reply only";
    l_client.ClearFlags(kMasterFlagBuddy);
    l_feed("VMBF" + Le16(0) + Le16(0));
    EXPECT_NE(l_client.GetFlags() & kMasterFlagBuddy, 0u);
    l_feed("VMBF" + Le16(4) + Le16(1) + Text("Di") + std::string("\x09\x00\x00\x00\x02\x00", 6));
    l_pBuddy = l_client.PopBuddyResult();
    ASSERT_NE(l_pBuddy, nullptr);
    EXPECT_EQ(l_pBuddy->m_nKind, 3);
    EXPECT_EQ(l_pBuddy->m_nStatus, 4);
    EXPECT_EQ(l_pBuddy->m_nValue, 9);
    EXPECT_EQ(l_pBuddy->m_nDetail, 2);

    l_feed("VMBH" + Le16(0xFFFF));
    l_feed("VMBJ" + Le16(1));  // too short
    EXPECT_EQ(l_client.GetAvailabilityValue(), -1);
    EXPECT_EQ(l_client.GetFlags() & kMasterFlagGetAvailability, 0u);
    l_feed("VMBJ" + Le16(6) + Le16(7));
    EXPECT_EQ(l_client.GetAvailabilityValue(), 6);
    EXPECT_EQ(l_client.GetAvailabilityDetail(), 7);
}

TEST(MasterServerClientTest, UnansweredRequestsAndUntakenResultsAreKeptToABound)
{
    CMasterServerClient l_client(nullptr);
    auto l_feed = [&](const std::string& a_sBytes) {
        l_client.HandleDatagram(reinterpret_cast<const uint8_t*>(a_sBytes.data()), static_cast<uint32_t>(a_sBytes.size()));
    };
    const size_t l_nMany = CMasterServerClient::kMaxNameEntries + 44;
    // Logins of players who left before their answer: the results are never taken.
    for (size_t i = 0; i < l_nMany; ++i) {
        const std::string l_sName = "P" + std::to_string(i);
        l_client.SendNameAuth(l_sName.c_str(), "nonce", "proof", 0, 0);
        l_feed("VMPR" + Text(l_sName) + Le16(0));
    }
    EXPECT_EQ(l_client.GetNameResultCount(), CMasterServerClient::kMaxNameEntries);
    EXPECT_EQ(l_client.TakeNameResult("P0", nullptr), -1);
    EXPECT_EQ(l_client.TakeNameResult(("P" + std::to_string(l_nMany - 1)).c_str(), nullptr), 0);

    // Requests the master server never answers: the oldest are no longer awaited.
    for (size_t i = 0; i < l_nMany; ++i) {
        l_client.SendCreateAcct1(("A" + std::to_string(i)).c_str());
    }
    l_feed("VMCB" + Text("A0") + Le16(0) + Le16(0));
    EXPECT_EQ(l_client.TakeNameResult("A0", nullptr), -1);
    const std::string l_sLast = "A" + std::to_string(l_nMany - 1);
    l_feed("VMCB" + Text(l_sLast) + Le16(4));
    EXPECT_EQ(l_client.TakeNameResult(l_sLast.c_str(), nullptr), 4);
}

TEST(MasterServerClientTest, TheReplyTimerRunsOutOnceAndTheOthersRepeat)
{
    CMasterServerClient l_client(nullptr);
    const uint64_t t = 5000000;
    l_client.ArmReplyTimer(t);
    EXPECT_EQ(l_client.IsReplyTimerRunning(), 1);
    EXPECT_EQ(l_client.CheckReplyTimer(t + 4000000), 0);
    EXPECT_EQ(l_client.CheckReplyTimer(t + 9000000), 0);
    EXPECT_EQ(l_client.CheckReplyTimer(t + 11000000), 1);
    EXPECT_EQ(l_client.CheckReplyTimer(t + 12000000), 1);
    EXPECT_EQ(l_client.IsReplyTimerRunning(), 0);
    l_client.ArmPollTimer(t);
    EXPECT_EQ(l_client.CheckPollTimer(t + 31000000), 1);
    EXPECT_EQ(l_client.CheckPollTimer(t + 32000000), 0);
    EXPECT_EQ(l_client.CheckPollTimer(t + 62000000), 1);
}

TEST(MasterServerClientTest, RegionChoosesTheHostAndTheProofIsTheDoubleDigest)
{
    CQDOnlineSettings l_settings;
    l_settings.m_sMasterServerHost = "master.example";
    l_settings.m_sAlternateMasterServerHost = "alternate.example";
    SetOnlineSettings(l_settings);
    CMasterServerClient l_client(nullptr);
    EXPECT_STREQ(l_client.GetHostName().CStr(), "master.example");
    l_client.SetRegion(128);
    EXPECT_STREQ(l_client.GetHostName().CStr(), "alternate.example");
    l_client.SetRegion(3);
    EXPECT_STREQ(l_client.GetHostName().CStr(), "master.example");
    SetOnlineSettings(CQDOnlineSettings());
    EXPECT_STREQ(CMasterServerClient::MakePasswordProof("secret", "nonce123").CStr(), "602985f58119a88e0947169c1aa6b7d9");
}

}  // namespace master_test
