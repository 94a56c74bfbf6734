// The administrators' listings and the traffic profile log.
#include "net/networklayer.h"
#include "playerworld.h"

namespace qdv::test {
namespace {

class ServerListingsTest : public PlayerWorldTest {
protected:
    // Reads the whole file from the start each time, so a later check still sees the earlier
    // records: the Ann and Bob blocks below are compared as one string.
    std::string ProfileLog() const { return m_install.ReadFile("SubNetProfile.log"); }
};

// One person holds two roles here, so Total is 2 (1 administrator + 1 player) although only Host
// joined. Total adds up the lines of both sections, not the people.
TEST_F(ServerListingsTest, TheSameProcessHostIsListedInBothSections)
{
    // An empty server still gives its headings.
    EXPECT_EQ(m_pServer->GetPlayerListing(), "ServerAdmins: 0\nPlayers: 0\nTotal: 0");
    Admit(0, "Host", true, false, true);
    m_pServer->AddPlayer(0, 1, 1);
    const std::string l_sAddress = m_pServer->m_pNetworkLayer->GetPlayerAddress(0).CStr();
    const std::string l_sListing = "ServerAdmins: 1\nHost:[" + l_sAddress + "] [ServerAdmin]\nPlayers: 1\nHost:[" +
                                   l_sAddress + "] [Player]\nTotal: 2";
    EXPECT_EQ(m_pServer->GetPlayerListing(), l_sListing.c_str());
    // The listing is both returned and sent to the administrators. It was asked for twice by now,
    // yet one message is expected, and its text is the listing with Host in it.
    const std::vector<SentMessage> l_replies = Sent().Of('S');
    ASSERT_EQ(l_replies.size(), 1u);
    EXPECT_EQ(l_replies[0].player, kNetTargetAdministrators);
    EXPECT_EQ(l_replies[0].text, "ServerStatus.PlayerList " + l_sListing);
    const std::string l_sLog = Log();
    EXPECT_NE(l_sLog.find("] Host [" + l_sAddress + "] (0) Joined as Server Admin 1\n"), std::string::npos);
    EXPECT_NE(l_sLog.find("] Host (0) Joined as Player 1\n"), std::string::npos);

    // The host leaving ends the game.
    m_pServer->AddPlayer(0, 0, 0);
    const std::string l_sLeft = Log();
    EXPECT_NE(l_sLeft.find("] Host Left as a Server Admin (0 SA's left)\n"), std::string::npos);
    EXPECT_NE(l_sLeft.find("] Host Left as a Player (0 players left)\nPrimary player removed. Shutting down\n"),
              std::string::npos);
    // The countdown is in microseconds, so this is one second.
    EXPECT_EQ(m_pServer->m_nShutdownCountdown, 1000000u);
}

TEST_F(ServerListingsTest, BanAndPortalListings)
{
    m_pServer->m_lstBannedAddresses.Add(CTavString("10.0.0.*"));
    // Two sections, each with its count line before its entries: the pattern added above is the
    // single entry of the first, and the second stays empty.
    EXPECT_EQ(m_pServer->GetBanListing(), " \n: 1\n10.0.0.*\n \n: 0\n");
    EXPECT_EQ(m_pServer->GetPortalListing(), "Portals: 0");
}

TEST_F(ServerListingsTest, ProfileRecordsCountLow32BitsAndSayUndefinedUnderASecond)
{
    m_pServer->m_bTrafficProfiling = true;
    m_pServer->StartTrafficProfile(3, CTavString("Ann"));
    // 0x100000005 is 2^32 + 5, so the record prints Sent: 5. The average divides the full count by
    // 2 whole seconds first, giving 0x80000002, which prints as -2147483646 in signed 32 bits.
    m_pServer->AddBytesSent(3, 0x100000005ull);
    m_pServer->AddBytesSent(9, 77);  // unprofiled: counted nowhere
    // As a signed 32-bit number 0x80000000 prints as -2147483648, but half of it, 0x40000000, fits
    // and prints as 1073741824.
    m_pServer->AddReceivedBytes(3, 0x80000000ull);
    m_pServer->AddReceivedBytes(9, 33);  // unprofiled: counted nowhere either
    m_clock.AdvanceMicroseconds(2500000);
    m_pServer->EndTrafficProfile(3);
    m_pServer->EndTrafficProfile(3);  // no record left: nothing
    m_pServer->StartTrafficProfile(4, CTavString("Bob"));
    // 999 ms make 0 whole seconds, and there is no average to divide out: the record says
    // Undefined.
    m_clock.AdvanceMicroseconds(999000);
    m_pServer->EndTrafficProfile(4);
    EXPECT_EQ(ProfileLog(), "\n******************************\nName: Ann\nTime: 2500 ms\nSent: 5\nRecv: -2147483648\n"
                            "*****\nAverage Send: -2147483646/s \nAverage Recv: 1073741824/s \n"
                            "\n******************************\nName: Bob\nTime: 999 ms\nSent: 0\nRecv: 0\n"
                            "*****\nAverage Send: Undefined \nAverage Recv: Undefined \n");
    // The totals keep all 64 bits; only the printed text is cut. The 77 and 33 bytes of player 9
    // are missing here too.
    EXPECT_EQ(m_pServer->m_nBytesSent, 0x100000005ull);
    EXPECT_EQ(m_pServer->m_nBytesReceived, 0x80000000ull);
    EXPECT_EQ(m_pServer->m_lstTrafficRecords.num, 0);

    // The totals at shut-down.
    m_pServer->m_nServerStartTime = m_clock.m_nMicroseconds - 500000;
    // The totals follow the same rules as a record: the low 32 bits, and Undefined because 500 ms
    // is under a second.
    m_pServer->WriteTrafficTotals();
    EXPECT_NE(ProfileLog().find("Total Server Running Time: 500 ms\nSent: 5\nRecv: -2147483648\n*****\n"
                                "Average Send: Undefined\nAverage Recv: Undefined\n"),
              std::string::npos);
}

TEST_F(ServerListingsTest, NothingIsProfiledWhenProfilingIsOff)
{
    Admit(1, "Ann", true, false, false);
    m_pServer->AddPlayer(1, 1, 0);
    m_pServer->AddBytesSent(1, 10);
    m_pServer->AddPlayer(1, 0, 0);
    m_pServer->WriteTrafficTotals();
    EXPECT_EQ(m_pServer->m_lstTrafficRecords.num, 0);
    EXPECT_EQ(m_pServer->m_nBytesSent, 0u);
    // The log is not even created, though a player joined, sent and left and the totals were asked
    // for.
    EXPECT_FALSE(m_install.Exists("SubNetProfile.log"));
}

}  // namespace
}  // namespace qdv::test
