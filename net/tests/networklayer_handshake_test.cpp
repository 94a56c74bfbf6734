/*
 * Runs the join handshake between a server node and its clients and checks the verdict each client
 * gets, the player events and records on the server, and the log lines. A join takes four
 * datagrams: a VNCS request, a VNCR reply with challenges, a VNVS validation and a VNVR verdict.
 * The tests share a hand-moved clock and a fake wire whose queue they may read, drop, copy or
 * fill, so a handshake can be stopped between two datagrams. Nothing moves until frames are run or
 * datagrams are delivered and processed by hand, and verdicts are read only after that. The
 * derived fixtures add hand-built requests from arbitrary addresses and then a real log file,
 * while one test uses loopback sockets instead of the wire.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net/md5algorithm.h"
#include "net/qdonlineservices.h"
#include "netharness.h"
#include "platform/sock.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/tempinstall.h"

using namespace qdv::test;

namespace {

constexpr uint32_t kServerIp = 0x0A000001u;

class HandshakeTest : public ::testing::Test {
protected:
    // Each test starts with a running server that has room for 8 players, a player password, and
    // neither a game master nor an administrator password. Tests that need other settings change
    // them before the client connects.
    HandshakeTest() : server(clock, wire, kServerIp, 5121)
    {
        server.side = kNetSideServer;
        server.layer.StartServerMode("Test Server", 8);
        server.layer.SetPlayerPassword("opensesame");
    }

    NetNode& AddClient(uint32_t a_nIp = 0, uint16_t a_nPort = 5120)
    {
        uint32_t l_nIp = a_nIp != 0 ? a_nIp : 0x0A000100u + static_cast<uint32_t>(clients.size());
        clients.push_back(std::make_unique<NetNode>(clock, wire, l_nIp, a_nPort));
        Link(*clients.back(), server);
        return *clients.back();
    }
    // The return value says only that the attempt was started. The verdict arrives later, through
    // GetConnectResult and IsConnectedToServer, once frames have run. The build is read from the
    // client's application here, so a test that changes it must do so before this call.
    bool Connect(NetNode& a_client, const char* a_pName, const char* a_pPassword, uint8_t a_nRole = kNetRolePlayer,
                 uint32_t a_nLanguage = 0)
    {
        // The id comes from the client's own socket layer. The server's id for the same peer is a
        // separate lookup, server.AddressOf(client).
        int32_t l_nServer = a_client.AddressOf(server);
        return a_client.layer.ConnectToServerAt(l_nServer, l_nServer, a_pName, a_nLanguage, a_client.app.build,
                                                a_pPassword, 10, a_nRole);
    }
    // Runs the server first and then the clients in the order they were added. Clients whose
    // connection was refused or replaced stay in the list and keep running, as a program left open
    // would.
    void RunAll(int a_nSteps = 10)
    {
        std::vector<NetNode*> l_nodes{&server};
        for (auto& l_pClient : clients) {
            l_nodes.push_back(l_pClient.get());
        }
        RunFrames(clock, wire, l_nodes, a_nSteps);
    }
    // Counts over the server's whole window table, so a window left open by a refused or ended
    // connection shows up even when no player record points to it.
    int OpenWindows()
    {
        int l_nOpen = 0;
        for (const CNetworkLayerWindow& l_window : server.In().m_aWindows) {
            l_nOpen += l_window.IsOpen() ? 1 : 0;
        }
        return l_nOpen;
    }
    int RecordsInUse()
    {
        int l_nUsed = 0;
        for (const CNetworkPlayerInfo& l_player : server.In().m_aPlayers) {
            l_nUsed += l_player.m_bInUse ? 1 : 0;
        }
        return l_nUsed;
    }
    // Hands the server a datagram as if it came from the client.
    void InjectFrom(NetNode& a_client, const std::string& a_sBytes)
    {
        // The datagram goes straight to the server's sockets and not through the wire, so clearing
        // the wire's queue does not remove it. It is handled at the server's next
        // ProcessReceivedPackets.
        server.Sockets().InjectDatagram(reinterpret_cast<const uint8_t*>(a_sBytes.data()),
                                        static_cast<uint32_t>(a_sBytes.size()), server.AddressOf(a_client));
    }
    // a_nSource must be an id from a_client's own address book, such as
    // a_client.AddressOf(server), because the receiving side looks the sender up there.
    void InjectTo(NetNode& a_client, const std::string& a_sBytes, int32_t a_nSource)
    {
        a_client.Sockets().InjectDatagram(reinterpret_cast<const uint8_t*>(a_sBytes.data()),
                                          static_cast<uint32_t>(a_sBytes.size()), a_nSource);
    }

    // Declaration order matters: the server and the clients are built on the clock and the wire,
    // so these two come first. Destruction runs the other way and ends the nodes before what they
    // refer to.
    FakeClock clock{5000};
    FakeWire wire;
    NetNode server;
    std::vector<std::unique_ptr<NetNode>> clients;
};

TEST_F(HandshakeTest, ConnectingWithThePasswordAdmitsThePlayerAndTellsTheServerApplication)
{
    NetNode& l_client = AddClient();
    ASSERT_TRUE(Connect(l_client, "Aribeth", "opensesame"));
    // Zero means both "still under way" and "admitted", so a test for success has to look at
    // IsConnectedToServer as well.
    EXPECT_EQ(l_client.layer.GetConnectResult(), 0);
    RunAll();

    EXPECT_TRUE(l_client.layer.IsConnectedToServer());
    EXPECT_EQ(l_client.layer.GetRoleState(kNetRolePlayer), 1);
    EXPECT_EQ(l_client.layer.GetConnectResult(), 0);
    EXPECT_FALSE(l_client.app.serverInSameProcess);
    ASSERT_EQ(server.app.players.size(), 1u);
    // A player event holds the player id, then 1 for a join or 0 for a leave, then a flag that is
    // 1 for the administrator rights a hosted game's own client receives. Here that reads: id 0
    // joined, without them.
    EXPECT_EQ(server.app.players[0], std::make_tuple(0, 1, 0));
    const CNetworkPlayerInfo* l_pInfo = server.layer.GetPlayerInfo(0);
    ASSERT_NE(l_pInfo, nullptr);
    EXPECT_TRUE(l_pInfo->m_bIsPlayer);
    EXPECT_FALSE(l_pInfo->m_bIsAdministrator);
    EXPECT_EQ(std::string(l_pInfo->m_sName.CStr()), "Aribeth");
    // This client has neither online services nor an account password set up, and it sends this
    // fixed text in place of a computed proof.
    EXPECT_EQ(std::string(l_pInfo->m_sAccountProof.CStr()), "BLAH");
    // The challenges are spent.
    EXPECT_TRUE(l_pInfo->m_sPasswordChallenge.IsEmpty());
    EXPECT_TRUE(l_pInfo->m_sAccountChallenge.IsEmpty());
}

TEST_F(HandshakeTest, ThePasswordResponseIsTheMd5TextOfPasswordAndChallenge)
{
    // The expected text is the well-known MD5 of "abc", which pins the order of the input: the
    // password "ab" first, then the challenge "c", with nothing between them.
    EXPECT_EQ(std::string(CNetworkLayerInternal::PasswordResponse("ab", "c").CStr()),
              "900150983cd24fb0d6963f7d28e17f72");
    NetNode& l_client = AddClient();
    ASSERT_TRUE(Connect(l_client, "Exact", "opensesame"));
    // The exchange is stepped by hand from here. After one delivery and one pass of the server its
    // reply is still waiting in the queue, where it can be read before the client sees it.
    wire.Deliver();
    server.layer.ProcessReceivedPackets(true);
    ASSERT_EQ(wire.Pending(), 1u);
    const std::string l_sReply = wire.Queue().front().bytes;
    // "VNCR", port, 'P', 32-byte password challenge, 32-byte account challenge.
    ASSERT_EQ(l_sReply.size(), 4u + 2 + 1 + 33 + 33);
    // Offset 6 follows the four-byte tag and the two port bytes. Each challenge is preceded by a
    // length byte, which is why a field of 32 characters takes 33 bytes and the first challenge
    // starts at offset 8.
    ASSERT_EQ(l_sReply[6], 'P');
    ASSERT_EQ(l_sReply[7], 32);
    const std::string l_sChallenge = l_sReply.substr(8, 32);
    // A zero byte inside the challenge would cut it short wherever it is handled as a C string,
    // and the two sides could then hash different text.
    EXPECT_EQ(l_sChallenge.find('\0'), std::string::npos);
    wire.Deliver();
    l_client.layer.ProcessReceivedPackets(true);
    ASSERT_EQ(wire.Pending(), 1u);
    const std::string l_sValidation = wire.Queue().front().bytes;
    // "VNVS", 'P', proof "BLAH", 32 hex digits.
    ASSERT_EQ(l_sValidation.substr(0, 10), std::string("VNVSP\x04" "BLAH"));
    // The length byte sits at offset 10: five bytes of "VNVSP", one length byte and the four of
    // "BLAH" come before it.
    ASSERT_EQ(l_sValidation[10], 32);
    std::string l_sInput = "opensesame" + l_sChallenge;
    CMD5Algorithm l_md5;
    uint8_t l_aDigest[16];
    uint32_t l_nDone = 0;
    uint8_t l_nError = 0;
    ASSERT_TRUE(l_md5.Encrypt(reinterpret_cast<const uint8_t*>(l_sInput.data()), static_cast<uint32_t>(l_sInput.size()),
                              l_aDigest, l_nDone, l_nError));
    // Room for 32 digits and one terminator. Each snprintf writes two digits and a terminator that
    // the next round overwrites; the last round, i = 15, writes offsets 30 to 32.
    char l_aHex[33];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(l_aHex + 2 * i, 3, "%02x", l_aDigest[i]);
    }
    // The digits must be lower case and must be the last thing in the datagram, since the
    // comparison takes everything from offset 11 to the end.
    EXPECT_EQ(l_sValidation.substr(11), std::string(l_aHex, 32));
}

TEST_F(HandshakeTest, RequestsAreRefusedInTheOrderOfTheChecksAndLeaveNothingBehind)
{
    struct Case {
        const char* what;
        uint32_t clientBuild;
        uint32_t clientLanguage;
        int32_t serverLanguage;
        uint16_t clientExpansions;
        uint16_t requiredExpansions;
        uint8_t role;
        const char* password;
        bool banName;
        bool banAddress;
        int32_t result;  // 0 = admitted
    };
    // The language rows show that languages below 128 mix freely (3 joins a server set to 0),
    // while from 128 up they must be equal (130 against 128 gives 15). The expansion row has 0x1
    // against a required 0x3, so bit 0x2 is lacking and the result is 11. The first two rows
    // differ only in language and both give 2, which puts the build check ahead of the language
    // check.
    const Case l_aCases[] = {
        {"older build", 8108, 0, 0, 0, 0, kNetRolePlayer, "opensesame", false, false, 2},
        {"build beats language", 8108, 130, 128, 0, 0, kNetRolePlayer, "opensesame", false, false, 2},
        {"both languages below 128", 8109, 3, 0, 0, 0, kNetRolePlayer, "opensesame", false, false, 0},
        {"other language above 128", 8109, 130, 128, 0, 0, kNetRolePlayer, "opensesame", false, false, 15},
        {"same language above 128", 8109, 130, 130, 0, 0, kNetRolePlayer, "opensesame", false, false, 0},
        {"missing expansion", 8109, 0, 0, 0x1, 0x3, kNetRolePlayer, "opensesame", false, false, 11},
        {"nothing required", 8109, 0, 0, 0x0, 0x0, kNetRolePlayer, "opensesame", false, false, 0},
        {"no administrator password", 8109, 0, 0, 0, 0, kNetRoleAdministrator, "x", false, false, 14},
        {"no game master password", 8109, 0, 0, 0, 0, kNetRoleGameMaster, "x", false, false, 13},
        {"unknown role", 8109, 0, 0, 0, 0, 0x30, "opensesame", false, false, 3},
        {"banned name", 8109, 0, 0, 0, 0, kNetRolePlayer, "opensesame", true, false, 10},
        {"banned address", 8109, 0, 0, 0, 0, kNetRolePlayer, "opensesame", false, true, 10},
        {"wrong password", 8109, 0, 0, 0, 0, kNetRolePlayer, "sesame", false, false, 3},
        {"no password given", 8109, 0, 0, 0, 0, kNetRolePlayer, "", false, false, 3},
    };
    uint32_t l_nIp = 0x0A000200u;
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.what);
        // The server lives through all rows, so both settings are written for each row and both
        // ban lists are emptied. Otherwise one row's refusal could come from the settings of the
        // row before.
        server.layer.SetLanguage(l_case.serverLanguage);
        server.layer.SetRequiredExpansions(l_case.requiredExpansions);
        server.app.bannedNames.clear();
        server.app.bannedAddresses.clear();
        NetNode& l_client = AddClient(++l_nIp);
        l_client.app.build = l_case.clientBuild;
        l_client.app.expansions = l_case.clientExpansions;
        if (l_case.banName) {
            server.app.bannedNames.push_back("Sharwyn");
        }
        if (l_case.banAddress) {
            // The ban entry is the text the server's own socket layer gives for this client.
            server.app.bannedAddresses.push_back(server.Sockets().GetAddressText(server.AddressOf(l_client)).CStr());
        }
        ASSERT_TRUE(Connect(l_client, "Sharwyn", l_case.password, l_case.role, l_case.clientLanguage));
        RunAll();
        EXPECT_EQ(l_client.layer.GetConnectResult(), l_case.result);
        EXPECT_EQ(l_client.layer.IsConnectedToServer(), l_case.result == 0);
        // An admitted client has to leave before the next row. Its record would spoil the zero
        // counts below, and the next row's "Sharwyn" would meet a name in use. The two frames let
        // the disconnect reach the server.
        if (l_case.result == 0) {
            EXPECT_EQ(RecordsInUse(), 1);
            EXPECT_TRUE(l_client.layer.DisconnectFromServer());
            RunAll(2);
        }
        EXPECT_EQ(RecordsInUse(), 0);
        EXPECT_EQ(OpenWindows(), 0);
    }
}

// The client accepts only refusal reasons it knows and turns the rest into 1. Reason 7 is among
// the rest although the client reports 7 itself when an attempt runs out of time, so a server
// cannot make a refusal look like a timeout.
TEST_F(HandshakeTest, AKnownRefusalReachesTheClientAndAnUnknownOneBecomesOne)
{
    NetNode& l_client = AddClient();
    int32_t l_nServer = l_client.AddressOf(server);
    struct Case {
        uint8_t reason;
        int32_t result;
    };
    for (const Case& l_case : {Case{14, 14}, Case{7, 1}, Case{0, 1}, Case{17, 17}, Case{18, 1}}) {
        ASSERT_TRUE(Connect(l_client, "Linu", ""));
        // Dropping the client's request keeps the real server silent, so the injected reply is the
        // only one this attempt sees. An attempt that was ended by its reply can be followed by a
        // new Connect, which the loop relies on.
        wire.Queue().clear();
        // The length 7 is needed because the literal holds zero bytes in the port field, where a
        // plain C string would end after "VNCR".
        InjectTo(l_client, std::string("VNCR\0\0R", 7) + static_cast<char>(l_case.reason), l_nServer);
        l_client.layer.ProcessReceivedPackets(true);
        l_client.layer.UpdateTimers(kNetSideClient);
        EXPECT_EQ(l_client.layer.GetConnectResult(), l_case.result) << int(l_case.reason);
    }
}

TEST_F(HandshakeTest, AReplyThatCannotBeReadEndsTheAttemptAtOnceAsRefused)
{
    NetNode& l_client = AddClient();
    const int32_t l_nServer = l_client.AddressOf(server);
    // Each reply has a length byte that promises more than follows: 5 with two bytes left, 9 with
    // three left, and a second challenge of 4 with two left. The literals are split after the
    // escapes because "a" and "b" are hex digits and would otherwise be read as part of the
    // number.
    for (const std::string& l_sReply : {std::string("VNCR\0\0P\x05" "ab", 10), std::string("VNCR\0\0V\x09" "abc", 11),
                                        std::string("VNCR\0\0P\x02" "ab\x04" "ab", 13)}) {
        ASSERT_TRUE(Connect(l_client, "Linu", ""));
        wire.Queue().clear();
        InjectTo(l_client, l_sReply, l_nServer);
        l_client.layer.ProcessReceivedPackets(true);
        l_client.layer.UpdateTimers(kNetSideClient);
        EXPECT_EQ(l_client.layer.GetConnectResult(), 1) << l_sReply.size();
        EXPECT_FALSE(l_client.In().m_bConnecting);
        // The request was dropped above, so anything in the queue now would be an answer to the
        // unreadable challenge.
        EXPECT_TRUE(wire.Queue().empty()) << "no validation goes out";
    }
}

TEST_F(HandshakeTest, ANameInUseIsRefusedFromAnotherAddressAndReplacedFromTheSameOne)
{
    NetNode& l_first = AddClient(0x0A000005u, 6000);
    ASSERT_TRUE(Connect(l_first, "Tomi", "opensesame"));
    RunAll();
    ASSERT_TRUE(l_first.layer.IsConnectedToServer());

    // The port is the same as the first client's and only the address differs, which is enough to
    // make this a different peer and earn refusal 6.
    NetNode& l_other = AddClient(0x0A000006u, 6000);
    ASSERT_TRUE(Connect(l_other, "Tomi", "opensesame"));
    RunAll();
    EXPECT_EQ(l_other.layer.GetConnectResult(), 6);

    // The same address and port again (the player's program restarted): the old connection ends.
    NetNode& l_again = AddClient(0x0A000005u, 6000);
    ASSERT_TRUE(Connect(l_again, "Tomi", "opensesame"));
    RunAll();
    EXPECT_TRUE(l_again.layer.IsConnectedToServer());
    // Three events: the first join, the leave of the replaced connection, and the new join.
    ASSERT_EQ(server.app.players.size(), 3u);
    EXPECT_EQ(server.app.players[0], std::make_tuple(0, 1, 0));
    EXPECT_EQ(server.app.players[1], std::make_tuple(0, 0, 0));
    // Only the join flag is checked here, which leaves open which id the new connection takes.
    EXPECT_EQ(std::get<1>(server.app.players[2]), 1);
    EXPECT_EQ(RecordsInUse(), 1);
}

TEST_F(HandshakeTest, ARequestUnderAnotherNameFromAnActivePlayersAddressEndsThatPlayerFirst)
{
    NetNode& l_first = AddClient(0x0A000005u, 6000);
    ASSERT_TRUE(Connect(l_first, "Tomi", "opensesame"));
    RunAll();
    ASSERT_TRUE(l_first.layer.IsConnectedToServer());

    // Another name from the very same address and port, then its validation.
    for (const char* l_pName : {"Mallory", "Trent"}) {
        NetNode& l_again = AddClient(0x0A000005u, 6000);
        ASSERT_TRUE(Connect(l_again, l_pName, "opensesame"));
        RunAll();
        EXPECT_TRUE(l_again.layer.IsConnectedToServer());
    }
    // Every join is matched by a leave before the next one.
    ASSERT_EQ(server.app.players.size(), 5u);
    // Running count of active players: a join adds 1 and a leave takes 1 away. Tomi, Mallory and
    // Trent give 1, 0, 1, 0, 1. A value of 2 would mean that a join was reported before the old
    // player's leave.
    int l_nActive = 0;
    for (const auto& l_event : server.app.players) {
        l_nActive += std::get<1>(l_event) != 0 ? 1 : -1;
        EXPECT_GE(l_nActive, 0);
        EXPECT_LE(l_nActive, 1);
    }
    EXPECT_EQ(server.app.players[1], std::make_tuple(0, 0, 0));
    // The leave must carry the id that the preceding join was given, so that the application ends
    // the right player.
    EXPECT_EQ(server.app.players[3], std::make_tuple(std::get<0>(server.app.players[2]), 0, 0));
    EXPECT_EQ(l_nActive, 1);
    EXPECT_EQ(RecordsInUse(), 1);
    EXPECT_EQ(OpenWindows(), 1);
}

TEST_F(HandshakeTest, AFullServerRefusesAPlayerButAdmitsAGameMaster)
{
    server.layer.SetMaxPlayers(4);
    server.layer.SetGameMasterPassword("dm");
    // The four clients have different addresses, so the limit on waiting requests from one address
    // plays no part, and only the player limit decides.
    for (int i = 0; i < 4; ++i) {
        NetNode& l_client = AddClient();
        ASSERT_TRUE(Connect(l_client, ("P" + std::to_string(i)).c_str(), "opensesame"));
    }
    RunAll();
    NetNode& l_fifth = AddClient();
    ASSERT_TRUE(Connect(l_fifth, "Fifth", "opensesame"));
    NetNode& l_master = AddClient();
    // Sent together with the fifth player's request, so both meet the same full server, and the
    // role alone makes the difference.
    ASSERT_TRUE(Connect(l_master, "Master", "dm", kNetRoleGameMaster));
    RunAll();
    EXPECT_EQ(l_fifth.layer.GetConnectResult(), 5);
    EXPECT_TRUE(l_master.layer.IsConnectedToServer());
    EXPECT_EQ(l_master.layer.GetGameMasterState(), 1);
    // The four players hold the ids 0 to 3, so the game master takes id 4, past the player limit.
    // The role sets the player flag as well and does not bring administrator rights.
    const CNetworkPlayerInfo* l_pMaster = server.layer.GetPlayerInfo(4);
    EXPECT_TRUE(l_pMaster->m_bIsGameMaster && l_pMaster->m_bIsPlayer && !l_pMaster->m_bIsAdministrator);
}

TEST_F(HandshakeTest, TheTwentiethWrongPasswordFromOneAddressBansIt)
{
    NetNode& l_client = AddClient();
    // The same client is used throughout so that all failures come from one address. Twenty rounds
    // of five 10 ms frames take one second, far less than a failure is remembered.
    for (int i = 1; i <= 20; ++i) {
        ASSERT_TRUE(Connect(l_client, "Guesser", ("guess" + std::to_string(i)).c_str()));
        RunAll(5);
        // Attempts 1 to 19 answer 3 for a wrong password. The 20th sets the ban and already
        // answers 10 itself.
        EXPECT_EQ(l_client.layer.GetConnectResult(), i < 20 ? 3 : 10) << i;
        // Each refused connection is closed at once.
        EXPECT_EQ(OpenWindows(), 0);
    }
    ASSERT_EQ(server.app.bannedAddresses.size(), 1u);
    EXPECT_EQ(server.app.bannedAddresses[0], std::string(server.Sockets().GetAddressText(server.AddressOf(l_client)).CStr()));
    // The ban list now answers for this address before any password is asked.
    ASSERT_TRUE(Connect(l_client, "Guesser", "opensesame"));
    RunAll(5);
    EXPECT_EQ(l_client.layer.GetConnectResult(), 10);
}

TEST_F(HandshakeTest, WrongPasswordsExpireAndAreForgottenAfterALogin)
{
    NetNode& l_client = AddClient();
    // Nineteen failures are one short of the ban, so a single further failure shows whether these
    // still count.
    for (int i = 0; i < 19; ++i) {
        ASSERT_TRUE(Connect(l_client, "Forgetful", "nope"));
        RunAll(5);
    }
    // An hour later the old failures no longer count.
    clock.Advance(CNetworkLayerInternal::kFailedAttemptLifetime);
    // If the old failures still counted, this would be the 20th and the result would be 10. The
    // result 3 and the single entry below show that counting began again.
    ASSERT_TRUE(Connect(l_client, "Forgetful", "nope"));
    RunAll(5);
    EXPECT_EQ(l_client.layer.GetConnectResult(), 3);
    EXPECT_EQ(server.In().m_failedAttempts.size(), 1u);

    ASSERT_TRUE(Connect(l_client, "Forgetful", "opensesame"));
    RunAll(5);
    EXPECT_TRUE(l_client.layer.IsConnectedToServer());
    // A successful login removes the address's entry, so the last failure is not carried into
    // later attempts.
    EXPECT_TRUE(server.In().m_failedAttempts.empty());
    EXPECT_TRUE(server.app.bannedAddresses.empty());
}

TEST_F(HandshakeTest, ARepeatedValidationNeverAdmitsAPlayerTwice)
{
    NetNode& l_client = AddClient();
    ASSERT_TRUE(Connect(l_client, "Echo", "opensesame"));
    wire.Deliver();
    server.layer.ProcessReceivedPackets(true);
    wire.Deliver();
    l_client.layer.ProcessReceivedPackets(true);
    // The client's validation is in transit: keep a copy and let it arrive twice.
    ASSERT_EQ(wire.Pending(), 1u);
    WireDatagram l_validation = wire.Queue().front();
    ASSERT_EQ(l_validation.bytes.substr(0, 4), "VNVS");
    // Original and copy arrive in the same delivery, so the second one reaches the server right
    // after the first was accepted.
    wire.Queue().push_back(l_validation);
    RunAll(3);
    // This copy comes several frames later, when the player has long been admitted. Neither copy
    // may add a second join event.
    wire.Queue().push_back(l_validation);
    RunAll(3);
    EXPECT_TRUE(l_client.layer.IsConnectedToServer());
    ASSERT_EQ(server.app.players.size(), 1u);
    EXPECT_EQ(server.app.players[0], std::make_tuple(0, 1, 0));
}

TEST_F(HandshakeTest, ADuplicatedRequestGetsTheSameChallengeSoTheLoginStillWorks)
{
    NetNode& l_client = AddClient();
    ASSERT_TRUE(Connect(l_client, "Twice", "opensesame"));
    ASSERT_EQ(wire.Pending(), 1u);
    // The request is answered twice. If the second copy drew a new challenge, the client's
    // response to the first one would no longer match and the login would fail as a wrong
    // password.
    wire.Queue().push_back(wire.Queue().front());
    RunAll();
    EXPECT_TRUE(l_client.layer.IsConnectedToServer());
    EXPECT_EQ(server.app.players.size(), 1u);
}

TEST_F(HandshakeTest, TheProcessStampAloneGrantsNothing)
{
    // A client on this very machine that knows (or guessed) the server's stamp.
    server.app.clientProgram = true;
    NetNode& l_client = AddClient(0x7F000001u, 7000);
    l_client.app.stamp = server.app.stamp;
    l_client.app.clientProgram = true;
    ASSERT_TRUE(Connect(l_client, "Sneak", "x", kNetRoleGameMaster));
    RunAll();
    // 13 is what a server without a game master password answers to that role. A client recognised
    // as the server's own would have been let in.
    EXPECT_EQ(l_client.layer.GetConnectResult(), 13);

    // With the player password the same client gets in as an ordinary player. The matching stamp
    // brings no administrator rights, and the client does not take the server to be in its own
    // process.
    ASSERT_TRUE(Connect(l_client, "Sneak", "opensesame"));
    RunAll();
    ASSERT_TRUE(l_client.layer.IsConnectedToServer());
    EXPECT_FALSE(server.layer.GetPlayerInfo(0)->m_bIsAdministrator);
    EXPECT_EQ(server.app.players.back(), std::make_tuple(0, 1, 0));
    EXPECT_FALSE(l_client.app.serverInSameProcess);
    EXPECT_EQ(l_client.layer.GetRoleState(kNetRoleAdministrator), 0);
}

TEST_F(HandshakeTest, TheServersOwnClientIsKnownThroughItsApplication)
{
    // A hosted game: the server and its client both on this machine.
    NetNode l_host(clock, wire, 0x7F000001u, 5122);
    // This host and its clients are locals outside the fixture's list, so RunAll would not move
    // them. The frames below name their nodes explicitly.
    l_host.side = kNetSideServer;
    l_host.app.clientProgram = true;
    l_host.layer.StartServerMode("Hosted", 8);
    l_host.layer.SetPlayerPassword("opensesame");
    NetNode l_client(clock, wire, 0x7F000001u, 7000);
    Link(l_client, l_host);
    l_client.app.clientProgram = true;
    l_client.app.stamp = 0xBEEF;
    // This entry, the client's address and port, is how the host's application names its own
    // client. It must be in place before the request arrives.
    l_host.app.inProcessClient = {0x7F000001u, 7000};
    int32_t l_nHost = l_client.AddressOf(l_host);
    // The password is empty although the host requires one from players and has none for game
    // masters. The server's own client is admitted all the same.
    ASSERT_TRUE(l_client.layer.ConnectToServerAt(l_nHost, l_nHost, "Host", 0, 8109, "", 10, kNetRoleGameMaster));
    RunFrames(clock, wire, {&l_host, &l_client}, 10);
    ASSERT_TRUE(l_client.layer.IsConnectedToServer());
    const CNetworkPlayerInfo* l_pInfo = l_host.layer.GetPlayerInfo(0);
    EXPECT_TRUE(l_pInfo->m_bSameProcess);
    EXPECT_TRUE(l_pInfo->m_bIsGameMaster && l_pInfo->m_bIsAdministrator);
    EXPECT_EQ(l_host.app.players.back(), std::make_tuple(0, 1, 1));
    EXPECT_TRUE(l_client.app.serverInSameProcess);
    EXPECT_EQ(l_client.layer.GetRoleState(kNetRoleAdministrator), 1);

    // An administrator still needs the administrator password, also from its own client.
    NetNode l_admin(clock, wire, 0x7F000001u, 7001);
    Link(l_admin, l_host);
    // The entry now points at port 7001, so the second client is the one recognised as the host's
    // own. It is still refused with 14, because the host has no administrator password.
    l_host.app.inProcessClient = {0x7F000001u, 7001};
    int32_t l_nHostForAdmin = l_admin.AddressOf(l_host);
    ASSERT_TRUE(l_admin.layer.ConnectToServerAt(l_nHostForAdmin, l_nHostForAdmin, "Admin", 0, 8109, "", 10,
                                                kNetRoleAdministrator));
    RunFrames(clock, wire, {&l_host, &l_client, &l_admin}, 10);
    EXPECT_EQ(l_admin.layer.GetConnectResult(), 14);
}

TEST_F(HandshakeTest, VerdictsAfterCancelOrFromAnotherAddressChangeNothing)
{
    NetNode& l_client = AddClient();
    NetNode& l_stranger = AddClient();
    int32_t l_nServer = l_client.AddressOf(server);
    int32_t l_nStranger = l_client.AddressOf(l_stranger);
    // The explicit length 4 keeps the two trailing zero bytes, which a plain C string would lose.
    std::string l_sAccept = std::string("VNVRA") + std::string("\x34\x12\0\0", 4);

    ASSERT_TRUE(Connect(l_client, "Wary", "opensesame"));
    // With the request dropped the server never answers, so the attempt stays open and only the
    // injected verdicts can affect it.
    wire.Queue().clear();
    InjectTo(l_client, l_sAccept, l_nStranger);
    l_client.layer.ProcessReceivedPackets(true);
    EXPECT_FALSE(l_client.layer.IsConnectedToServer());

    // CancelConnect answers true only while an attempt is running, so the second call in a row
    // answers false.
    EXPECT_TRUE(l_client.layer.CancelConnect());
    EXPECT_FALSE(l_client.layer.CancelConnect());
    // The source is the right server this time, yet there is no longer an attempt for the verdict
    // to belong to.
    InjectTo(l_client, l_sAccept, l_nServer);
    l_client.layer.ProcessReceivedPackets(true);
    EXPECT_FALSE(l_client.layer.IsConnectedToServer());
    EXPECT_EQ(l_client.layer.GetRoleState(kNetRolePlayer), 0);
}

TEST_F(HandshakeTest, AnAttemptWithoutReplyEndsAtItsDeadlineWithSeven)
{
    NetNode& l_client = AddClient();
    ASSERT_TRUE(Connect(l_client, "Alone", "opensesame"));
    wire.Queue().clear();
    // Connect allows 10 seconds. After 9999 ms the attempt is still open with result 0, and the
    // next millisecond ends it with 7.
    clock.Advance(9999);
    l_client.layer.UpdateTimers(kNetSideClient);
    EXPECT_EQ(l_client.layer.GetConnectResult(), 0);
    clock.Advance(1);
    l_client.layer.UpdateTimers(kNetSideClient);
    EXPECT_EQ(l_client.layer.GetConnectResult(), 7);
    // The attempt ended by itself at the deadline, so there is nothing left to cancel.
    EXPECT_FALSE(l_client.layer.CancelConnect());
}

TEST_F(HandshakeTest, TheAccountVerificationWaitAdmitsOrRefusesAfterTenSeconds)
{
    // With online services on, the server asks for the account to be verified after the password
    // is right, and it holds the player back meanwhile. No answer arrives in this test unless the
    // test sets it.
    server.app.UseOnlineServices();
    NetNode& l_relaxed = AddClient();
    ASSERT_TRUE(Connect(l_relaxed, "Relaxed", "opensesame"));
    RunAll(5);
    ASSERT_EQ(server.app.NameAuths().size(), 1u);
    EXPECT_FALSE(l_relaxed.layer.IsConnectedToServer());
    // One long frame. The wait began somewhere in the five frames before, so at most 9950 ms of it
    // are over here. The ten frames that follow bring it to the full 10 seconds, and the player is
    // admitted unverified.
    RunFrames(clock, wire, {&server, &l_relaxed}, 1, 9900);
    EXPECT_FALSE(l_relaxed.layer.IsConnectedToServer());
    RunAll(10);
    EXPECT_TRUE(l_relaxed.layer.IsConnectedToServer());

    // With master authentication required an unverified player is refused with 17, never told
    // of it by a disconnect message.
    server.layer.SetMasterAuthRequired(true);
    NetNode& l_strict = AddClient();
    ASSERT_TRUE(Connect(l_strict, "Strict", "opensesame"));
    RunAll(5);
    // One frame of 10001 ms takes the wait past its end at once.
    RunFrames(clock, wire, {&server, &l_strict}, 1, 10001);
    RunAll(3);
    EXPECT_EQ(l_strict.layer.GetConnectResult(), 17);
    EXPECT_EQ(l_strict.app.disconnectMessages, 0);
    EXPECT_EQ(RecordsInUse(), 1);

    // A verified account is admitted at the next pass.
    NetNode& l_verified = AddClient();
    ASSERT_TRUE(Connect(l_verified, "Verified", "opensesame"));
    RunAll(5);
    // Setting the flag in the record stands in for the master server's answer. The record is found
    // by name because the refused player before it may have left its id free for this one.
    for (CNetworkPlayerInfo& l_player : server.In().m_aPlayers) {
        if (l_player.m_sName == "Verified") {
            l_player.m_bAccountVerified = true;
        }
    }
    RunAll(3);
    EXPECT_TRUE(l_verified.layer.IsConnectedToServer());
}

TEST_F(HandshakeTest, TheAccountProofIsMadeFromTheAccountPasswordAndRelayedToTheMasterServer)
{
    server.app.UseOnlineServices();
    server.layer.SetGameMasterPassword("dm");
    struct Case {
        const char* name;
        const char* password;
        uint8_t role;
        uint32_t language;
        uint8_t flags;
    };
    // The two rows differ in role, and the relayed flags differ with it: 0 for the player and 1
    // for the game master. The language is passed on unchanged.
    for (const Case& l_case : {Case{"Ann", "opensesame", kNetRolePlayer, 2, 0}, Case{"Gil", "dm", kNetRoleGameMaster, 131, 1}}) {
        NetNode& l_client = AddClient();
        l_client.app.UseOnlineServices();
        l_client.layer.SetAccountPassword("hunter2");
        // The second row uses 131, and languages from 128 up must match the server's, so the
        // server is set to the client's language in each row.
        server.layer.SetLanguage(static_cast<int32_t>(l_case.language));
        // Emptied for each row so that the single login expected below belongs to this client.
        server.app.masterRequests.clear();
        ASSERT_TRUE(Connect(l_client, l_case.name, l_case.password, l_case.role, l_case.language));
        wire.Deliver();
        server.layer.ProcessReceivedPackets(true);
        ASSERT_EQ(wire.Pending(), 1u);
        // "VNCR", port, 'P', password challenge, then the account challenge.
        const std::string l_sReply = wire.Queue().front().bytes;
        ASSERT_EQ(l_sReply.size(), 4u + 2 + 1 + 33 + 33);
        // Skips the tag, the port, the 'P' and the 33-byte password challenge field, then one
        // length byte, so the text starts at offset 41. It was made for this login, which ties the
        // expected proof to this one attempt.
        const std::string l_sAccountChallenge = l_sReply.substr(4 + 2 + 1 + 33 + 1, 32);
        const std::string l_sProof =
            CQDOnlineServices::MakePasswordProof("hunter2", CTavString(l_sAccountChallenge.data(), 32)).CStr();
        // The captured reply is still in the queue. These frames deliver it, bring the validation
        // back and let the server send its request to the master server.
        RunAll(3);

        const std::vector<FakeApp::NameAuth> l_auths = server.app.NameAuths();
        ASSERT_EQ(l_auths.size(), 1u);
        EXPECT_EQ(l_auths[0].name, l_case.name);
        EXPECT_EQ(l_auths[0].nonce, l_sAccountChallenge);
        EXPECT_EQ(l_auths[0].proof, l_sProof);
        EXPECT_EQ(l_auths[0].language, l_case.language);
        EXPECT_EQ(l_auths[0].flags, l_case.flags);
        // The client's own master-server client sent nothing: the server relays the login.
        EXPECT_TRUE(l_client.app.masterRequests.empty());
    }
    // Online services that are not enabled verify nobody: the player is admitted at once.
    server.app.online->SetEnabled(0);
    server.app.masterRequests.clear();
    // The last row left the server at 131. This client connects with language 0, which would
    // otherwise be refused before the account check is reached.
    server.layer.SetLanguage(0);
    NetNode& l_late = AddClient();
    ASSERT_TRUE(Connect(l_late, "Late", "opensesame"));
    RunAll(5);
    EXPECT_TRUE(l_late.layer.IsConnectedToServer());
    EXPECT_TRUE(server.app.masterRequests.empty());
}

TEST_F(HandshakeTest, APlayerDisconnectedWhileVerifyingGetsAValidationRefusal)
{
    server.app.UseOnlineServices();
    struct Case {
        int32_t text;
        bool tell;
        int32_t result;
    };
    // The result depends on the text and on whether the player is to be told. Text 5838 gives 12
    // when told and 8 when not, while 10452 gives 16 and 110663 gives 17.
    for (const Case& l_case : {Case{5838, false, 8}, Case{10452, true, 16}, Case{110663, true, 17}, Case{5838, true, 12}}) {
        NetNode& l_client = AddClient();
        ASSERT_TRUE(Connect(l_client, "Waiting", "opensesame"));
        RunAll(5);
        int32_t l_nId = -1;
        // A waiting player has a nonzero m_nVerificationWait. Each earlier row's player was
        // disconnected, so at most one record matches.
        for (int32_t i = 0; i < kNetMaxConnections; ++i) {
            if (server.In().m_aPlayers[i].m_nVerificationWait != 0) {
                l_nId = i;
            }
        }
        ASSERT_GE(l_nId, 0);
        ASSERT_TRUE(server.layer.DisconnectPlayer(l_nId, l_case.text, l_case.tell));
        RunAll(3);
        EXPECT_EQ(l_client.layer.GetConnectResult(), l_case.result);
        // To the client this is a refused attempt and not a lost connection, so its application
        // hears of no disconnect.
        EXPECT_EQ(l_client.app.disconnectMessages, 0);
    }
    // A player who was never admitted causes neither a join nor a leave event.
    EXPECT_TRUE(server.app.players.empty());
}

TEST_F(HandshakeTest, GameMessagesOfAPeerNotYetAdmittedReachNobody)
{
    server.app.UseOnlineServices();
    NetNode& l_client = AddClient();
    ASSERT_TRUE(Connect(l_client, "Eager", "opensesame"));
    // The validation opens the peer's window and record; the account check never answers.
    RunAll(5);
    // The state under test: the record is taken, but the peer is not yet a player.
    ASSERT_TRUE(server.In().m_aPlayers[0].m_bInUse);
    ASSERT_FALSE(server.In().m_aPlayers[0].m_bIsPlayer);

    // A record is a window header followed by the message. The header stays all zero because the
    // record is handed in behind the window's own processing, and the application later receives
    // only "pXY".
    std::string l_sRecord(CNetworkLayerWindow::kHeaderSize, '\0');
    l_sRecord += "pXY";
    const uint8_t* l_pRecord = reinterpret_cast<const uint8_t*>(l_sRecord.data());
    server.In().HandleRecord(0, l_pRecord, static_cast<uint32_t>(l_sRecord.size()));
    EXPECT_TRUE(server.app.messages.empty());

    // Once admitted, the same record is handed on.
    server.In().m_aPlayers[0].m_bAccountVerified = true;
    RunAll();
    ASSERT_TRUE(server.In().m_aPlayers[0].m_bIsPlayer);
    // Removes what the admission itself may have delivered, so the count below covers this record
    // alone.
    server.app.messages.clear();
    server.In().HandleRecord(0, l_pRecord, static_cast<uint32_t>(l_sRecord.size()));
    ASSERT_EQ(server.app.messages.size(), 1u);
    EXPECT_EQ(server.app.messages[0].bytes, "pXY");
}

// ---- Requests that are never answered, and floods of senders ----------------------------------

class HandshakeBurstTest : public HandshakeTest {
protected:
    // A connection request as a client of the build (8109, this one's, when 0x1fad) sends it.
    static std::string RequestBytes(const std::string& a_sName, uint16_t a_nBuild = 0x1fad)
    {
        // The pieces are built with explicit lengths because the fields hold zero bytes, where a
        // plain C string would stop.
        std::string l_sBytes("VNCS\0\0", 6);
        l_sBytes += static_cast<char>(kNetRolePlayer);
        // The build goes low byte first: 0x1fad becomes AD 1F. A request with 8108, which is
        // 0x1fac, is refused for its build.
        l_sBytes += static_cast<char>(a_nBuild & 0xFF);
        l_sBytes += static_cast<char>(a_nBuild >> 8);
        l_sBytes += std::string("\0\0", 2);
        l_sBytes += std::string("\0\0\0", 3);         // expansions, language
        l_sBytes += std::string("\x34\x12\0\0", 4);  // process stamp
        // The length takes one byte, so a name of up to 255 bytes can be described. The name is
        // appended without a terminator and may hold any byte, which the log tests use.
        l_sBytes += static_cast<char>(a_sName.size());
        return l_sBytes + a_sName;
    }
    // A datagram from an address the server may never have heard of; answers its address id.
    // What the server answers it goes nowhere.
    int32_t InjectFromAddress(uint32_t a_nIp, uint16_t a_nPort, const std::string& a_sBytes)
    {
        // Reuses the entry if the address and port are known and adds one otherwise. The returned
        // id lets a test inject a later validation from the same sender.
        int32_t l_nId = server.Sockets().FindOrAddAddress(kNetKindIp, a_nIp, nullptr, a_nPort);
        server.Sockets().InjectDatagram(reinterpret_cast<const uint8_t*>(a_sBytes.data()),
                                        static_cast<uint32_t>(a_sBytes.size()), l_nId);
        return l_nId;
    }
    // 150 connection requests, each from a port of its own, whose senders never answer.
    void SendUnansweredRequests(bool a_bOneAddress)
    {
        for (uint32_t i = 0; i < 150; ++i) {
            const uint32_t l_nIp = a_bOneAddress ? 0x0A0B0C0Du : 0x0A0B0000u + i;
            InjectFromAddress(l_nIp, static_cast<uint16_t>(20000 + i), RequestBytes("Bot" + std::to_string(i)));
        }
        RunAll(1);
    }
    // Frames of 10 ms until the client is admitted or a second has passed.
    bool JoinsWithinASecond(NetNode& a_client, const char* a_pName)
    {
        if (!Connect(a_client, a_pName, "opensesame")) {
            return false;
        }
        for (int i = 0; i < 100 && !a_client.layer.IsConnectedToServer(); ++i) {
            RunAll(1);
        }
        return a_client.layer.IsConnectedToServer();
    }
    // For tests that call RunFrames themselves because they need longer frames than RunAll uses.
    std::vector<NetNode*> Nodes()
    {
        std::vector<NetNode*> l_nodes{&server};
        for (auto& l_pClient : clients) {
            l_nodes.push_back(l_pClient.get());
        }
        return l_nodes;
    }
};

// The answer to a server that asks for no password: 'V' in place of 'P', then the length byte and
// the proof, ten bytes in all. The literal is split after the escape because "B" and "A" are hex
// digits too.
const std::string kValidationWithoutPassword("VNVSV\x04" "BLAH", 10);

TEST_F(HandshakeBurstTest, AForgedRequestFromAPlayersAddressThatNeverAnswersLeavesThePlayerConnected)
{
    NetNode& l_player = AddClient(0x0A000005u, 6000);
    ASSERT_TRUE(JoinsWithinASecond(l_player, "Tomi"));
    // Anyone can send a datagram with the player's address as its source, under the player's
    // name or another; the challenges go to the player's program, which does not answer them.
    for (const char* l_pName : {"Tomi", "Mallory"}) {
        SCOPED_TRACE(l_pName);
        InjectFrom(l_player, RequestBytes(l_pName));
        // Twelve frames of one second give the unanswered request time to run out while the real
        // player keeps answering the server. The player must come through the whole life of the
        // request, not just its arrival.
        RunFrames(clock, wire, Nodes(), 12, 1000);
        EXPECT_TRUE(l_player.layer.IsConnectedToServer());
        EXPECT_EQ(server.app.players.size(), 1u);
        EXPECT_EQ(RecordsInUse(), 1);
        // A message that arrives with sender 0 shows that the connection still works under its old
        // id, which a connected flag alone would not prove.
        ASSERT_TRUE(Send(l_player.layer, kNetTargetServer, l_pName, kNetSendNow));
        RunAll(3);
        std::vector<ReceivedMessage> l_framed = server.app.Framed();
        ASSERT_FALSE(l_framed.empty());
        EXPECT_EQ(l_framed.back().sender, 0);
        EXPECT_EQ(l_framed.back().bytes, l_pName);
    }
}

TEST_F(HandshakeBurstTest, AReconnectFromThePlayersAddressEndsTheOldConnectionOnceItValidates)
{
    // Full with the old player: the reconnect does not count the player it replaces.
    server.layer.SetMaxPlayers(1);
    NetNode& l_first = AddClient(0x0A000005u, 6000);
    ASSERT_TRUE(JoinsWithinASecond(l_first, "Tomi"));
    // The player's program restarted on the same address and port.
    NetNode& l_again = AddClient(0x0A000005u, 6000);
    ASSERT_TRUE(Connect(l_again, "Tomi", "opensesame"));
    std::vector<std::string> l_toAddress;
    // One frame at a time, reading what is still queued after each, so that the order in which the
    // server sent its datagrams can be compared afterwards.
    for (int i = 0; i < 10; ++i) {
        RunAll(1);
        for (const WireDatagram& l_datagram : wire.Queue()) {
            // The old node has the same address and port, so the address could not tell the two
            // apart. The wire's pointer to the receiving node can.
            if (l_datagram.to == &l_again) {
                l_toAddress.push_back(l_datagram.bytes);
            }
        }
    }
    EXPECT_TRUE(l_again.layer.IsConnectedToServer());
    // Challenges, then (once answered) the old connection's end with 5838, then the admission.
    const std::string kEnded("VNDP\xce\x16\0\0", 8);
    // Answers the position of the first datagram that starts with the text, or the number of
    // datagrams when there is none. The text for the end of the connection holds 5838 low byte
    // first: 0x16ce becomes CE 16.
    auto l_at = [&](const std::string& a_sStart) {
        return std::find_if(l_toAddress.begin(), l_toAddress.end(),
                            [&](const std::string& a_sBytes) { return a_sBytes.starts_with(a_sStart); }) -
               l_toAddress.begin();
    };
    // Rules out the "not found" position first, so the order checks that follow compare with a
    // datagram that was really sent.
    ASSERT_LT(l_at(kEnded), static_cast<long>(l_toAddress.size()));
    EXPECT_LT(l_at("VNCR"), l_at(kEnded));
    EXPECT_LT(l_at(kEnded), l_at("VNVRA"));
    ASSERT_EQ(server.app.players.size(), 3u);
    EXPECT_EQ(server.app.players[1], std::make_tuple(0, 0, 0));
    EXPECT_EQ(server.app.players[2], std::make_tuple(0, 1, 0));
    EXPECT_EQ(RecordsInUse(), 1);
    EXPECT_EQ(OpenWindows(), 1);
}

TEST_F(HandshakeBurstTest, UnansweredRequestsFromManyPortsKeepNoPlayerOut)
{
    for (bool l_bOneAddress : {true, false}) {
        SCOPED_TRACE(l_bOneAddress ? "150 ports of one address" : "150 addresses");
        // The players of the first round stay connected into the second, so the names need a
        // different prefix. Two players in each of two rounds give the four windows and records
        // counted at the end.
        const std::string l_sTag = l_bOneAddress ? "One" : "Many";
        SendUnansweredRequests(l_bOneAddress);
        NetNode& l_first = AddClient();
        EXPECT_TRUE(JoinsWithinASecond(l_first, (l_sTag + "First").c_str()));
        EXPECT_EQ(l_first.layer.GetConnectResult(), 0);

        // 55 seconds later the same requests come again: still nobody is kept out.
        RunFrames(clock, wire, Nodes(), 11, 5000);
        SendUnansweredRequests(l_bOneAddress);
        NetNode& l_second = AddClient();
        EXPECT_TRUE(JoinsWithinASecond(l_second, (l_sTag + "Second").c_str()));
        EXPECT_TRUE(l_first.layer.IsConnectedToServer());
    }
    // Only the admitted players hold windows and records.
    EXPECT_EQ(OpenWindows(), 4);
    EXPECT_EQ(RecordsInUse(), 4);
}

TEST_F(HandshakeBurstTest, AStrangersUnansweredRequestDoesNotHoldItsName)
{
    InjectFromAddress(0x0A090909u, 7777, RequestBytes("Victim"));
    RunAll(1);
    NetNode& l_victim = AddClient();
    // A waiting request does not reserve its name. Names are held by admitted players, and so the
    // stranger's second request comes too late.
    EXPECT_TRUE(JoinsWithinASecond(l_victim, "Victim"));
    // The stranger asking again, once the player is in, is refused as before.
    InjectFromAddress(0x0A090909u, 7777, RequestBytes("Victim"));
    RunAll(3);
    EXPECT_TRUE(l_victim.layer.IsConnectedToServer());
    EXPECT_EQ(RecordsInUse(), 1);
}

TEST_F(HandshakeBurstTest, ARequestTakesNoWindowAndIsForgottenWhenItsTimeIsUp)
{
    // Without a password the validation needs no response to the challenge, so a constant datagram
    // can complete the handshake for a sender that has no client behind it.
    server.layer.SetPlayerPassword("");
    struct Case {
        uint32_t wait;
        bool admitted;
    };
    uint16_t l_nPort = 7000;
    for (const Case& l_case : {Case{9990, true}, Case{CNetworkLayerInternal::kPendingLifetime, false}}) {
        SCOPED_TRACE(l_case.wait);
        // A new port for each case makes it a new sender with a new name, so nothing of the case
        // before can answer for it.
        ++l_nPort;
        const int32_t l_nSource =
            InjectFromAddress(0x0A090909u, l_nPort, RequestBytes("Slow" + std::to_string(l_nPort)));
        server.layer.ProcessReceivedPackets(true);
        EXPECT_EQ(OpenWindows(), 0);
        EXPECT_EQ(RecordsInUse(), 0);
        // The first case waits 9990 ms and its request is still known. The second waits exactly
        // the lifetime, and the timer pass must already have dropped the request at that point.
        clock.Advance(l_case.wait);
        server.layer.UpdateTimers(kNetSideServer);
        server.Sockets().InjectDatagram(reinterpret_cast<const uint8_t*>(kValidationWithoutPassword.data()),
                                        static_cast<uint32_t>(kValidationWithoutPassword.size()), l_nSource);
        // For a forgotten request the validation has nothing to complete, so it admits nobody.
        server.layer.ProcessReceivedPackets(true);
        EXPECT_EQ(server.app.players.size(), l_case.admitted ? 1u : 0u);
        // Ends whoever was admitted so that the next case starts with no records in use. The
        // events are cleared as well, because the expected count starts from zero each time.
        for (int32_t i = 0; i < kNetMaxConnections; ++i) {
            server.layer.DisconnectPlayer(i, kNetTextConnectionEnded, false);
        }
        server.app.players.clear();
    }
}

TEST_F(HandshakeBurstTest, AFloodOfRequestsEvictsNeitherAPlayersAddressNorAnotherWaitingRequest)
{
    server.layer.SetPlayerPassword("");
    NetNode& l_player = AddClient();
    ASSERT_TRUE(JoinsWithinASecond(l_player, "Settled"));
    const int32_t l_nStranger = InjectFromAddress(0x0A090909u, 7777, RequestBytes("Patient"));
    RunAll(1);

    // Requests from more ports of one address than the address book holds, each heard after the
    // two. Every request pushes out one of its address's own waiting ones, whose address the
    // book may then free again.
    const int l_nFlood = CNetworkSocketLayerInternal::kMaxBookSize + 4000;
    for (int i = 0; i < l_nFlood; ++i) {
        // The id must not be negative, which means the full book could still free an entry for
        // each new sender.
        ASSERT_GE(InjectFromAddress(0x0C000001u, static_cast<uint16_t>(1 + i), RequestBytes("Bot")), 0) << i;
        // Requests are handled in batches of 1000, with the remainder at the last step. The clock
        // moves 1 ms after each batch, which makes the player's address and the patient stranger's
        // the ones heard from longest ago.
        if (i % 1000 == 999 || i == l_nFlood - 1) {
            server.layer.ProcessReceivedPackets(true);
            clock.Advance(1);
        }
    }
    EXPECT_LE(server.Sockets().GetAddressBookSize(), CNetworkSocketLayerInternal::kMaxBookSize);

    // The player's connection still carries its messages.
    ASSERT_TRUE(Send(l_player.layer, kNetTargetServer, "still here", kNetSendNow));
    RunAll(5);
    std::vector<ReceivedMessage> l_framed = server.app.Framed();
    ASSERT_EQ(l_framed.size(), 1u);
    EXPECT_EQ(l_framed[0].sender, 0);
    EXPECT_EQ(l_framed[0].bytes, "still here");
    // The other address's waiting request is still answered under its own address.
    server.Sockets().InjectDatagram(reinterpret_cast<const uint8_t*>(kValidationWithoutPassword.data()),
                                    static_cast<uint32_t>(kValidationWithoutPassword.size()), l_nStranger);
    server.layer.ProcessReceivedPackets(true);
    ASSERT_EQ(server.app.players.size(), 2u);
    // The stranger takes the second id. The address checks that follow make sure neither entry in
    // the book was handed to a sender of the flood.
    EXPECT_EQ(server.app.players[1], std::make_tuple(1, 1, 0));
    EXPECT_EQ(std::string(server.layer.GetPlayerAddress(1).CStr()), "10.9.9.9");
    EXPECT_EQ(std::string(server.layer.GetPlayerAddress(0).CStr()), qdv::sock::DottedText(l_player.address));
    // And a newcomer still gets in.
    NetNode& l_late = AddClient();
    EXPECT_TRUE(JoinsWithinASecond(l_late, "Late"));
}

TEST_F(HandshakeBurstTest, FiveClientsBehindOneAddressJoiningAtOnceLetTheFirstKnowItWasPushedOut)
{
    std::vector<NetNode*> l_clients;
    for (uint16_t i = 0; i < 5; ++i) {
        // One address with the ports 6000 to 6004. Four requests from one address may wait at a
        // time, so the fifth pushes out the oldest, which is the first client's.
        l_clients.push_back(&AddClient(0x0A000321u, static_cast<uint16_t>(6000 + i)));
        ASSERT_TRUE(Connect(*l_clients.back(), ("Neighbour" + std::to_string(i)).c_str(), "opensesame"));
    }
    RunAll();
    // The client is told 5, as on a full server, although this one has room for 8. Being told at
    // once spares it waiting for its own deadline.
    EXPECT_EQ(l_clients[0]->layer.GetConnectResult(), 5);
    EXPECT_FALSE(l_clients[0]->layer.IsConnectedToServer());
    for (size_t i = 1; i < l_clients.size(); ++i) {
        EXPECT_TRUE(l_clients[i]->layer.IsConnectedToServer()) << i;
    }
    // Asked again a moment later, the first gets in as well.
    ASSERT_TRUE(Connect(*l_clients[0], "Neighbour0", "opensesame"));
    // The other four are admitted by now and no longer count as waiting, so the address is below
    // its limit again.
    RunAll();
    EXPECT_TRUE(l_clients[0]->layer.IsConnectedToServer());
}

// Through real sockets on the loopback address: thousands of source ports, then one player.
TEST(HandshakeBurstSocketTest, AFloodFromThousandsOfPortsDoesNotLockOutAJoin)
{
    constexpr size_t kPorts = 4500;
    FakeClock l_clock(5000);
    FakeWire l_unusedWire;
    NetNode l_server(l_clock, l_unusedWire, 0, 0);
    NetNode l_client(l_clock, l_unusedWire, 0, 0);
    for (NetNode* l_pNode : {&l_server, &l_client}) {
        // Switches the node to real sockets. The fake wire is still required by the constructor
        // but carries nothing here, so the nodes are driven by hand instead of by RunFrames.
        l_pNode->app.sockets = true;
        ASSERT_TRUE(l_pNode->layer.OpenPort(kNetKindIp, 0, 0, l_pNode == &l_server));
    }
    l_server.side = kNetSideServer;
    ASSERT_TRUE(l_server.layer.StartServerMode("Burst", 8));
    // The port was opened as 0, which leaves the choice to the system, so the actual number has to
    // be asked for before anyone can send to it.
    const uint16_t l_nServerPort = static_cast<uint16_t>(l_server.layer.GetLocalPort());
    auto l_pump = [](NetNode& a_node) {
        a_node.layer.ProcessReceivedPackets(true);
        a_node.layer.UpdateTimers(a_node.side);
    };

    // Small batches of sockets, so that the server's receive buffer never overflows; a port the
    // system hands out twice sends only once.
    std::set<uint16_t> l_ports;
    // Counts the datagrams that reached the application. The flood's bytes start with no handshake
    // tag and so arrive there as ordinary messages.
    size_t l_nArrived = 0;
    const uint8_t l_aFlood[6] = {'f', 'l', 'o', 'o', 'd', '!'};
    // Goes by distinct ports and not by sockets opened, so a repeated port costs another round and
    // is not counted twice.
    while (l_ports.size() < kPorts) {
        std::vector<qdv::sock::Handle> l_batch;
        for (int i = 0; i < 64 && l_ports.size() < kPorts; ++i) {
            uint16_t l_nPort = 0;
            qdv::sock::Handle l_hSocket = qdv::sock::OpenUdp(0, l_nPort);
            ASSERT_NE(l_hSocket, qdv::sock::kInvalidHandle);
            l_batch.push_back(l_hSocket);
            if (l_ports.insert(l_nPort).second) {
                ASSERT_TRUE(qdv::sock::SendTo(l_hSocket, l_aFlood, sizeof(l_aFlood), qdv::sock::kLoopbackAddress,
                                              l_nServerPort));
            }
        }
        // Pumps until everything sent so far has arrived, for at most 500 rounds with 1 ms of
        // sleep between them. Emptying the message list each round keeps the sum correct.
        for (int i = 0; i < 500 && l_nArrived < l_ports.size(); ++i) {
            l_pump(l_server);
            l_nArrived += l_server.app.messages.size();
            l_server.app.messages.clear();
            if (l_nArrived < l_ports.size()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        // Closed only after the batch has arrived. While the sockets are open the system cannot
        // give their ports out again, so repeats can come only between batches.
        for (qdv::sock::Handle l_hSocket : l_batch) {
            qdv::sock::Close(l_hSocket);
        }
    }
    // Every datagram of the flood got an address and reached the application.
    EXPECT_EQ(l_nArrived, kPorts);

    // The join is timed twice: by the real clock from here, and by the fake clock that the
    // handshake's own timers follow.
    const auto l_start = std::chrono::steady_clock::now();
    const int32_t l_nServer = l_client.Sockets().FindOrAddAddress(kNetKindIp, qdv::sock::kLoopbackAddress, nullptr,
                                                                  l_nServerPort);
    ASSERT_TRUE(l_client.layer.ConnectToServerAt(l_nServer, l_nServer, "Legit", 0, 8109, "", 10, kNetRolePlayer));
    uint32_t l_nWaited = 0;
    // At most 200 rounds of 5 ms on the fake clock. The sleep gives the real sockets time to
    // deliver between rounds.
    while (!l_client.layer.IsConnectedToServer() && l_nWaited < 1000) {
        l_pump(l_server);
        l_pump(l_client);
        l_clock.Advance(5);
        l_nWaited += 5;
        if (!l_client.layer.IsConnectedToServer()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const auto l_elapsed = std::chrono::steady_clock::now() - l_start;
    EXPECT_TRUE(l_client.layer.IsConnectedToServer()) << l_client.layer.GetConnectResult();
    EXPECT_LT(l_elapsed, std::chrono::seconds(1));
    ASSERT_EQ(l_server.app.players.size(), 1u);
}

// ---- Log lines --------------------------------------------------------------------------------

class HandshakeLogTest : public HandshakeBurstTest {
protected:
    // The global pointer is set first, so that code which reaches the logger through g_pTavBase
    // finds it while the log files are opened and the test runs.
    void SetUp() override
    {
        g_pTavBase = &base;
        base.LoadAliases("qdv.ini");
        base.m_pDebug->OpenLogFiles("net", 10000000);
    }
    // Closes the log and clears the pointer before the members are destroyed, so that no later
    // test reaches a base that is gone.
    void TearDown() override
    {
        base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }
    // The flush comes first because lines still held in memory would not be in the file, and the
    // counts would come out too low.
    std::string Log()
    {
        base.m_pDebug->FlushLogFile();
        return install.ReadFile("logs/netLog1.txt");
    }
    size_t Count(const std::string& a_sText)
    {
        const std::string l_sLog = Log();
        size_t l_nCount = 0;
        // The search resumes one character after each match, not behind its end, so overlapping
        // matches would be counted too.
        for (size_t l_nAt = l_sLog.find(a_sText); l_nAt != std::string::npos; l_nAt = l_sLog.find(a_sText, l_nAt + 1)) {
            ++l_nCount;
        }
        return l_nCount;
    }

    // Declared before the base so that the temporary folder exists when the base is built and is
    // removed only after the base is destroyed.
    TempInstall install;
    CTavBase base;
};

TEST_F(HandshakeLogTest, ARefusalAndTheAutomaticBanEachWriteALine)
{
    NetNode& l_old = AddClient(0x0A000105u, 5120);
    l_old.app.build = 8108;
    ASSERT_TRUE(Connect(l_old, "Old", "opensesame"));
    RunAll();
    ASSERT_EQ(l_old.layer.GetConnectResult(), 2);
    // The line feed in the searched text matters: a line that goes on with "(and ... more since)"
    // does not match.
    EXPECT_EQ(Count("10.0.1.5:5120 refused: reason 2\n"), 1u) << Log();

    // Twenty guesses within a second: one refusal line, and the ban line all the same.
    NetNode& l_guesser = AddClient(0x0A000106u, 5120);
    for (int i = 1; i <= 20; ++i) {
        ASSERT_TRUE(Connect(l_guesser, "Guesser", "wrong"));
        RunAll(5);
    }
    ASSERT_EQ(l_guesser.layer.GetConnectResult(), 10);
    // Refusal lines are limited by address and not by reason. The first guess writes its line, and
    // the later ones, including the 20th with its different reason 10, are only counted.
    EXPECT_EQ(Count("10.0.1.6:5120 refused: reason 3\n"), 1u) << Log();
    EXPECT_EQ(Count("10.0.1.6 banned after 20 wrong passwords\n"), 1u) << Log();
    EXPECT_EQ(Count("refused: reason 10"), 0u) << Log();
    clock.Advance(CNetworkLayerInternal::kLogLineInterval);
    ASSERT_TRUE(Connect(l_guesser, "Guesser", "wrong"));
    RunAll(5);
    // The 19 are the 18 further wrong passwords, guesses 2 to 19, and the 20th guess that was
    // refused with the ban.
    EXPECT_EQ(Count("10.0.1.6:5120 refused: reason 10 (and 19 more since)\n"), 1u) << Log();
}

TEST_F(HandshakeLogTest, ANameThatIsNotAPlainPrintableNameIsRefusedAndLoggedWithItsControlsEscaped)
{
    struct Case {
        const char* what;
        std::string name;
        std::string shown;  // as the log line shows it
        const char* why;
    };
    const char* const kNotPrintable = "holds a character that is not printable";
    const char* const kNoFolder = "cannot name a folder of the server vault";
    // Control characters are shown as \x and two hex digits, so a name with a line feed cannot
    // start a log line of its own. Byte 0x81 is refused but written as it is, since it is no
    // control character below 0x20. The name with a zero byte is shown up to that byte, and one
    // over 64 characters is cut there and marked with dots.
    const Case l_aCases[] = {
        {"line feed", "Eve\n[Thu Dec 31 00:00:00] Admin banned everyone",
         "Eve\\x0a[Thu Dec 31 00:00:00] Admin banned everyone", kNotPrintable},
        {"escape code", "\x1b[2JEve", "\\x1b[2JEve", kNotPrintable},
        {"zero byte", std::string("Ev\0e", 4), "Ev", kNotPrintable},
        {"byte without a character", "Eve\x81", "Eve\x81", kNotPrintable},
        {"empty", "", "", "is blank"},
        {"blank", "   ", "   ", "is blank"},
        {"too long", std::string(65, 'a'), std::string(64, 'a') + "...", "is too long"},
        {"parent folder", "../Eve", "../Eve", kNoFolder},
        {"separator", "Eve\\Adam", "Eve\\Adam", kNoFolder},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.what);
        // A new address for each case, because a second refusal of the same address within the
        // interval would be counted without a line.
        NetNode& l_client = AddClient();
        wire.Queue().clear();
        InjectFrom(l_client, RequestBytes(l_case.name));
        server.layer.ProcessReceivedPackets(true);
        ASSERT_FALSE(wire.Queue().empty());
        // Leaves out bytes 4 and 5, the port field, and compares the rest: tag, 'R' and reason 1.
        EXPECT_EQ(wire.Queue().back().bytes.substr(0, 4) + wire.Queue().back().bytes.substr(6),
                  std::string("VNCRR\x01", 6));
        EXPECT_EQ(Count("refused: the player name \"" + l_case.shown + "\" " + l_case.why + "\n"), 1u) << Log();
    }
    EXPECT_EQ(RecordsInUse(), 0);
    const std::string l_sLog = Log();
    for (const char l_c : l_sLog) {
        // A plain char may be signed, and then the byte 0x81 in the log would be negative and
        // wrongly fall below 0x20.
        const auto l_nByte = static_cast<unsigned char>(l_c);
        EXPECT_TRUE(l_nByte >= 0x20 || l_c == '\n') << "a raw control character in the log: " << int(l_nByte);
    }

    // A name of printable characters of the code page, spaces and accents included, gets in; the
    // longest name follows the setting.
    server.layer.SetMaxPlayerNameLength(70);
    // The 70-character name would have been too long before the setting was raised. The other name
    // holds two bytes above 0x7f that are printable characters of the code page, unlike the 0x81
    // above.
    for (const std::string& l_sName : {std::string("Sharwyn \xd6lf-Tr\xe9"), std::string(70, 'a')}) {
        NetNode& l_client = AddClient();
        ASSERT_TRUE(Connect(l_client, l_sName.c_str(), "opensesame"));
        RunAll();
        EXPECT_TRUE(l_client.layer.IsConnectedToServer()) << l_sName;
    }
}

TEST_F(HandshakeLogTest, AFloodOfRefusedRequestsFromOneHostWritesOneLinePerInterval)
{
    // 1,000 requests of another build within a second, each from a port of its own.
    for (uint16_t i = 0; i < 1000; ++i) {
        // Every request comes from a new port, from 40000 to 40999, so a limit kept by address and
        // port would write 1000 lines. The limit goes by address alone.
        InjectFromAddress(0x0A0B0C0Eu, static_cast<uint16_t>(40000 + i), RequestBytes("Old", 8108));
        server.layer.ProcessReceivedPackets(true);
        clock.Advance(1);
    }
    EXPECT_EQ(Count("Connection from 10.11.12.14:40000 refused: reason 2\n"), 1u) << Log();
    EXPECT_EQ(Count("refused"), 1u);
    // The loop has already moved the clock by 1000 ms since the first line, so this lands exactly
    // on the end of the interval, where the next line is due.
    clock.Advance(CNetworkLayerInternal::kLogLineInterval - 1000);
    InjectFromAddress(0x0A0B0C0Eu, 41000, RequestBytes("Old", 8108));
    server.layer.ProcessReceivedPackets(true);
    // Of the first 1000 requests one was written, and the other 999 are reported here with the
    // line of the next one.
    EXPECT_EQ(Count("Connection from 10.11.12.14:41000 refused: reason 2 (and 999 more since)\n"), 1u) << Log();
    EXPECT_EQ(Count("refused"), 2u);

    // Lines are kept for a bounded number of addresses; one request from each of many more
    // addresses writes a line for each while there is room.
    for (uint32_t i = 0; i < 2 * CNetworkLayerInternal::kMaxLoggedAddresses; ++i) {
        InjectFromAddress(0x0B000000u + i, 5120, RequestBytes("Old", 8108));
        server.layer.ProcessReceivedPackets(true);
    }
    // Two lines were there before, and the flooding host still holds one entry. That leaves room
    // for the maximum less one, and 2 plus that number is 1 plus the maximum. The remaining
    // addresses are refused without a line.
    EXPECT_EQ(Count("refused"), 1u + CNetworkLayerInternal::kMaxLoggedAddresses);
    EXPECT_LE(server.In().m_refusalLog.entries.size(), CNetworkLayerInternal::kMaxLoggedAddresses);
}

TEST_F(HandshakeLogTest, RequestsOverTheLimitOfOneAddressAreLoggedOncePerTimeOut)
{
    const std::string kLine = "10.11.12.13 over the limit of 4 waiting";
    for (uint16_t i = 0; i < 20; ++i) {
        InjectFromAddress(0x0A0B0C0Du, static_cast<uint16_t>(30000 + i), RequestBytes("Bot" + std::to_string(i)));
        RunAll(1);
        // The requests 0 to 3 fill the four waiting places. The one with i = 4 is the first over
        // the limit and writes the line, and those after it fall within the same interval.
        EXPECT_EQ(Count(kLine), i < 4 ? 0u : 1u) << i;
    }
    clock.Advance(CNetworkLayerInternal::kLogLineInterval);
    // Ten more requests are enough to pass the limit again even if all earlier ones have been
    // forgotten in the meantime, and together they add a single line.
    for (uint16_t i = 20; i < 30; ++i) {
        InjectFromAddress(0x0A0B0C0Du, static_cast<uint16_t>(30000 + i), RequestBytes("Bot" + std::to_string(i)));
        RunAll(1);
    }
    EXPECT_EQ(Count(kLine), 2u) << Log();
}

}  // namespace
