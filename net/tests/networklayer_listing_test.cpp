/*
 * Drives a client and a server network layer through the finding of servers: enumeration,
 * information, four pings and, on request, details. The fixture joins both nodes by a fake wire
 * and a fake clock, so a query leaves only when the clock is moved on and the timers run. Tests
 * either let whole frames pass or hand the client a byte string as if a given address had sent it,
 * then read the result through GetServerEntry. Entry indexes run list by list: with 4 entries a
 * list, list 2 starts at index 8. The last test repeats a listing over real loopback sockets,
 * still on the fake clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "netharness.h"

namespace listing_test {

using namespace qdv::test;

constexpr uint32_t kServerIp = 0x0A000001u;
constexpr uint32_t kClientIp = 0x0A000002u;
constexpr uint32_t kOtherIp = 0x0A000009u;

// Builds the string byte by byte because messages hold zero bytes, at which a string made from a
// plain literal would end. Values up to 0xFF are narrowed to char with their bits kept.
std::string Bytes(std::initializer_list<int> a_bytes)
{
    std::string l_s;
    for (int l_n : a_bytes) {
        l_s.push_back(static_cast<char>(l_n));
    }
    return l_s;
}

// Low byte first, whatever the host's byte order: 16 becomes 10 00 00 00 in hexadecimal.
std::string Le32(uint32_t a_n)
{
    return Bytes({static_cast<int>(a_n & 0xFF), static_cast<int>((a_n >> 8) & 0xFF), static_cast<int>((a_n >> 16) & 0xFF),
                  static_cast<int>(a_n >> 24)});
}

class ListingTest : public ::testing::Test {
protected:
    ListingTest() : server(clock, wire, kServerIp, 5121), client(clock, wire, kClientIp, 5200)
    {
        server.side = kNetSideServer;
        server.layer.StartServerMode("Keep Server", 6);
        // The server keeps a pointer and reads the options when it answers, not when server mode
        // starts. That is why they can be filled in below, after StartServerMode, and why a test
        // can still take them away before listing.
        server.app.options = &options;
        options.m_sModuleName = "Keep";
        options.m_nMinLevel = 3;
        options.m_nMaxLevel = 12;
        options.m_bAllowLocalChars = 0;
        options.m_nPVPSetting = 2;
        options.m_bPauseAndPlay = 1;
        options.m_bOnePartyOnly = 0;
        options.m_bEnforceLegalCharacters = 1;
        options.m_bItemLevelRestrictions = 1;
        options.m_sServerDescription = "A quiet server";
        options.m_nGameType = 7;
        // The number is the language: a requester that isn't connected gets text 0, one that
        // connected with language 2 gets text 2.
        server.app.moduleDescription.AddString(0, "The keep");
        server.app.moduleDescription.AddString(2, "Die Burg");
        Relink();
    }
    // Starting a listing trims the address book of entries never heard from; the wire's routes
    // are made again afterwards.
    void Relink()
    {
        client.routes.clear();
        Link(client, server);
        // The local-network broadcast reaches the server.
        client.routes[kNetAddressBroadcast] = {&server, server.AddressOf(client)};
    }
    // Use this instead of calling StartServerListing directly, so that the routes are made again
    // even when the start is refused. Favourites are "address:port" texts and fill list 2;
    // a_pAddress and a_nPort are the typed address of direct mode.
    bool Start(uint32_t a_nPerList, bool a_bDirect, const uint8_t* a_pAddress, uint16_t a_nPort, uint16_t a_nFavourites,
               const CTavString* a_pFavourites)
    {
        bool l_bStarted = client.layer.StartServerListing(a_nPerList, a_bDirect, a_pAddress, a_nPort, a_nFavourites,
                                                          a_pFavourites, 0, nullptr, 0, nullptr);
        Relink();
        return l_bStarted;
    }
    void Run(int a_nSteps = 10) { RunFrames(clock, wire, {&server, &client}, a_nSteps); }
    // Goes round the wire: the datagram is put straight into the client's socket under the source
    // address a_nSource and handled before the call returns. The clock doesn't move, and whatever
    // the client sends in reply waits on the wire.
    void InjectToClient(const std::string& a_sBytes, int32_t a_nSource)
    {
        client.Sockets().InjectDatagram(reinterpret_cast<const uint8_t*>(a_sBytes.data()),
                                        static_cast<uint32_t>(a_sBytes.size()), a_nSource);
        client.layer.ProcessReceivedPackets(true);
    }
    bool StartLocal(uint32_t a_nPerList = 4)
    {
        return Start(a_nPerList, false, nullptr, 0, 0, nullptr);
    }
    // Runs until the first broadcast has been answered and the entry's ping series is over.
    void ListServer()
    {
        ASSERT_TRUE(StartLocal());
        // No query leaves yet: the clock starts at 1000 and 20 frames of 10 ms bring it to 1200,
        // while the first query is due at 3000. The jump below takes it to 4200, and the next 20
        // frames leave room for the enumeration, the information and four pings of two frames
        // each.
        Run(20);
        clock.Advance(3000);
        Run(20);
        ASSERT_NE(client.layer.GetServerEntry(0), nullptr);
    }

    // Members are built in this order and destroyed in reverse. The nodes are given the clock and
    // the wire, and the server points to the options, so these three must stay declared ahead of
    // the nodes.
    FakeClock clock{1000};
    FakeWire wire;
    CQDPlayOptions options;
    NetNode server;
    NetNode client;
};

TEST_F(ListingTest, TheLocalNetworkListsTheServerWithItsInformationPingsAndDetails)
{
    client.app.frameRate = 50.0f;
    ASSERT_NO_FATAL_FAILURE(ListServer());
    // The references are kept while more frames run, so the test also relies on the entry and its
    // details staying in place when later answers update them.
    const CNetworkServerEntry& l_entry = *client.layer.GetServerEntry(0);
    EXPECT_STREQ(l_entry.m_sServerName.CStr(), "Keep Server");
    EXPECT_EQ(l_entry.m_nProtocol, kNetKindIp);
    EXPECT_EQ(client.layer.GetServerEntryPort(0), 5121);
    const CNetworkServerDetails& l_details = *l_entry.m_pDetails;
    EXPECT_STREQ(l_details.m_sModuleName.CStr(), "Keep");
    EXPECT_EQ(l_details.m_nMinLevel, 3);
    EXPECT_EQ(l_details.m_nMaxLevel, 12);
    // This limit comes from StartServerMode; the level limits around it come from the options.
    EXPECT_EQ(l_details.m_nMaxPlayers, 6);
    EXPECT_EQ(l_details.m_bLocalCharacters, 0);
    EXPECT_EQ(l_details.m_nPVPSetting, 2);
    EXPECT_EQ(l_details.m_bPauseAndPlay, 1);
    EXPECT_EQ(l_details.m_bOnePartyOnly, 0);
    EXPECT_EQ(l_details.m_bEnforceLegalCharacters, 1);
    EXPECT_EQ(l_details.m_bItemLevelRestrictions, 1);
    EXPECT_EQ(l_details.m_bMultiplayer, 1);
    // Four pings, each answered two frames (20 ms) after it left, less the frame correction of
    // 5 ms at 50 frames a second.
    EXPECT_EQ(l_entry.m_nPingSamples, 4u);
    EXPECT_EQ(l_entry.m_nPingSum, 4u * 15u);
    EXPECT_FALSE(l_entry.m_bPinging);
    // The mark stays set until the caller clears it; reading it doesn't reset it.
    EXPECT_TRUE(client.layer.IsServerListChanged(0));
    client.layer.ClearServerListChanged(0);
    EXPECT_FALSE(client.layer.IsServerListChanged(0));
    EXPECT_FALSE(l_entry.m_bDetailsReceived);

    // The descriptions, build text and game type aren't part of the information answer. They
    // arrive only after this request, which is why m_bDetailsReceived is still false above.
    ASSERT_TRUE(client.layer.RequestServerDetails(0));
    Run(5);
    EXPECT_TRUE(l_entry.m_bDetailsReceived);
    EXPECT_STREQ(l_details.m_sServerDescription.CStr(), "A quiet server");
    EXPECT_STREQ(l_details.m_sModuleDescription.CStr(), "The keep");
    EXPECT_STREQ(l_details.m_sBuildText.CStr(), "8109");
    EXPECT_EQ(l_details.m_nGameType, 7);
    EXPECT_TRUE(client.layer.HasServerEntries());
    // Index 1 is within list 0 but free, and 16 is the first index past the end with 4 entries a
    // list. Both give null, so a caller can't tell them apart.
    EXPECT_EQ(client.layer.GetServerEntry(1), nullptr);
    EXPECT_EQ(client.layer.GetServerEntry(16), nullptr);
}

TEST_F(ListingTest, QueriesArePacedAndNoneLeaveWhileConnecting)
{
    ASSERT_TRUE(StartLocal());
    // A second start is refused while a listing runs; it has to be stopped first.
    EXPECT_FALSE(StartLocal());
    int l_nSent = wire.m_nSent;
    Run(5);  // before 3 s have passed since the zero tick
    EXPECT_EQ(wire.m_nSent, l_nSent);
    clock.Set(3000);
    client.layer.UpdateTimers(kNetSideClient);
    EXPECT_EQ(wire.m_nSent, l_nSent + 1);
    // One tick short of the next query: 5999 - 3000 = 2999.
    clock.Set(5999);
    client.layer.UpdateTimers(kNetSideClient);
    EXPECT_EQ(wire.m_nSent, l_nSent + 1);
    // While connecting, the query due at 6000 isn't sent, but its tick is still taken. The next
    // one is therefore due at 9000, and 8999 must stay quiet even though connecting is over.
    client.In().m_bConnecting = true;
    clock.Set(6000);
    client.layer.UpdateTimers(kNetSideClient);
    EXPECT_EQ(wire.m_nSent, l_nSent + 1);
    client.In().m_bConnecting = false;
    clock.Set(8999);
    client.layer.UpdateTimers(kNetSideClient);
    EXPECT_EQ(wire.m_nSent, l_nSent + 1) << "the quiet query still counts as sent";
    EXPECT_TRUE(client.layer.StopServerListing());
    EXPECT_FALSE(client.layer.StopServerListing());
    EXPECT_EQ(client.layer.GetServerEntry(0), nullptr);
}

TEST_F(ListingTest, TheFirstQueriesLeaveAtOnceWhateverTheTickCount)
{
    // The query ticks start at zero; a machine up for more than 24 days reads ticks past 2^31,
    // which still lie long after zero.
    const CTavString l_favourites[] = {CTavString("10.0.0.1:5121")};
    // Both ticks have the top bit set, so as signed 32-bit numbers they are negative. A signed
    // comparison with the zero start tick would take them for times before it and hold the queries
    // back.
    for (uint32_t l_nTick : {0x90000000u, 0xFFFFF000u}) {
        clock.Set(l_nTick);
        ASSERT_TRUE(Start(4, false, nullptr, 0, 1, l_favourites));
        const int l_nSent = wire.m_nSent;
        client.layer.UpdateTimers(kNetSideClient);
        EXPECT_EQ(wire.m_nSent, l_nSent + 2) << "broadcast and favourite at tick " << l_nTick;
        clock.Advance(2999);
        client.layer.UpdateTimers(kNetSideClient);
        EXPECT_EQ(wire.m_nSent, l_nSent + 2) << "paced from the first query on at tick " << l_nTick;
        // Needed for the next round, whose Start would be refused while this listing is active.
        EXPECT_TRUE(client.layer.StopServerListing());
    }
}

TEST_F(ListingTest, AServerInTwoListsIsTwoEntriesThatInformationAnswersBothUpdate)
{
    // The second text can't be read as an address. It must neither make the start fail nor keep
    // the good favourite from being queried.
    const CTavString l_favourites[] = {CTavString("10.0.0.1:5121"), CTavString("not an address")};
    ASSERT_TRUE(Start(4, false, nullptr, 0, 2, l_favourites));
    clock.Set(10000);
    Run(20);
    ASSERT_NE(client.layer.GetServerEntry(0), nullptr);
    // The server answers the broadcast into list 0 and the favourite query into list 2, whose
    // first index is 2 * 4 = 8. Index 4, the start of list 1, stays free.
    ASSERT_NE(client.layer.GetServerEntry(2 * 4), nullptr);
    EXPECT_EQ(client.layer.GetServerEntry(4), nullptr);
    options.m_sModuleName = "Tower";
    const int32_t l_nServer = client.AddressOf(server);
    // The answer names no list, so the client matches it by its source and updates each entry of
    // that server. The last byte, 5, is the length of the module name that follows.
    InjectToClient(std::string("VNXR") + Bytes({0xD1, 0x13, 0xFD, 0, 1, 20, 0, 6, 1, 1, 0, 1, 1, 0, 0, 5}) + "Tower",
                   l_nServer);
    EXPECT_STREQ(client.layer.GetServerEntry(0)->m_pDetails->m_sModuleName.CStr(), "Tower");
    EXPECT_STREQ(client.layer.GetServerEntry(8)->m_pDetails->m_sModuleName.CStr(), "Tower");
    EXPECT_TRUE(client.layer.IsServerListChanged(2));
}

TEST_F(ListingTest, DirectModeListsOnlyTheTypedAddress)
{
    const uint8_t l_aAddress[4] = {10, 0, 0, 1};
    // Direct mode without an address is refused and must leave no listing active, or the start
    // below would fail too.
    EXPECT_FALSE(Start(4, true, nullptr, 0, 0, nullptr));
    ASSERT_TRUE(Start(4, true, l_aAddress, 5121, 0, nullptr));
    // Looked up after the start on purpose: an address never heard from would be trimmed from the
    // book by it.
    const int32_t l_nOther = client.Sockets().FindOrAddAddress(kNetKindIp, kOtherIp, nullptr, 5121);
    // A well-formed enumeration answer for list 0, with the right port but from 10.0.0.9. Only its
    // source differs from the typed address, so that alone must keep it out.
    InjectToClient(std::string("VNER") + Bytes({'U', 0xD1, 0x13, 0, 5}) + "Spoof", l_nOther);
    EXPECT_EQ(client.layer.GetServerEntry(0), nullptr);
    clock.Set(3000);
    Run(10);
    ASSERT_NE(client.layer.GetServerEntry(0), nullptr);
    EXPECT_STREQ(client.layer.GetServerEntry(0)->m_sServerName.CStr(), "Keep Server");
}

TEST_F(ListingTest, MalformedAnswersChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(ListServer());
    const int32_t l_nServer = client.AddressOf(server);
    const CNetworkServerEntry& l_entry = *client.layer.GetServerEntry(0);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each message breaks one rule and must be dropped whole. The wrapping length shows why a
    // check has to compare with the bytes left: the second text would start at offset 15, and 15 +
    // 0xFFFFFFFF wraps to 14, which looks inside the 21-byte message. The last case ends after one
    // byte where a complete message has two.
    const std::vector<Case> l_cases = {
        {"list number 4", std::string("VNER") + Bytes({'U', 0xD1, 0x13, 4, 3}) + "New"},
        {"unknown protocol letter", std::string("VNER") + Bytes({'X', 0xD1, 0x13, 1, 3}) + "New"},
        {"name past the end", std::string("VNER") + Bytes({'U', 0xD1, 0x13, 1, 9}) + "New"},
        {"module name past the end",
         std::string("VNXR") + Bytes({0xD1, 0x13, 0xFD, 0, 1, 20, 0, 6, 1, 1, 0, 1, 1, 0, 0, 40}) + "New"},
        {"information without 0xFD",
         std::string("VNXR") + Bytes({0xD1, 0x13, 0xFC, 0, 1, 20, 0, 6, 1, 1, 0, 1, 1, 0, 0, 3}) + "New"},
        {"details length running round 32 bits", std::string("VNDR") + Bytes({0xD1, 0x13}) + Le32(1) + "N" +
                                                      Le32(0xFFFFFFFFu) + Le32(0) + Bytes({1, 0})},
        {"details without game type", std::string("VNDR") + Bytes({0xD1, 0x13}) + Le32(0) + Le32(0) + Le32(0) + "\x01"},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        InjectToClient(l_case.bytes, l_nServer);
        EXPECT_STREQ(l_entry.m_sServerName.CStr(), "Keep Server");
        EXPECT_STREQ(l_entry.m_pDetails->m_sModuleName.CStr(), "Keep");
        EXPECT_FALSE(l_entry.m_bDetailsReceived);
        // Several cases name list 1, so an accepted one would fill index 4. Index 1 would catch a
        // second entry made in list 0.
        EXPECT_EQ(client.layer.GetServerEntry(4), nullptr);
        EXPECT_EQ(client.layer.GetServerEntry(1), nullptr);
    }
}

TEST_F(ListingTest, PingAnswersFollowTheSeries)
{
    client.app.frameRate = 50.0f;
    ASSERT_TRUE(StartLocal());
    clock.Set(3000);
    // Enumeration only: the server's answers are taken out of the wire by hand from here on.
    Step(clock, wire, {&server, &client});
    Step(clock, wire, {&server, &client});
    wire.Deliver();
    server.layer.ProcessReceivedPackets(true);
    // The client's answer to the enumeration sends the information query and ping 3.
    wire.Deliver();
    client.layer.ProcessReceivedPackets(true);
    CNetworkServerEntry* l_pEntry = client.layer.GetServerEntry(0);
    ASSERT_NE(l_pEntry, nullptr);
    ASSERT_TRUE(l_pEntry->m_bPinging);
    // Drops the information query and ping 3 before the server sees them, so the answers injected
    // below are the only ones the client gets.
    wire.Queue().clear();
    const int32_t l_nServer = client.AddressOf(server);
    // A ping answer carries the ping number, counting down from 3 to 0, and the index of the entry
    // it belongs to.
    auto l_answer = [&](int a_nPing, uint32_t a_nIndex) {
        return std::string("VNLR") + Bytes({0xD1, 0x13, a_nPing}) + Le32(a_nIndex);
    };

    // Ignored: a ping number above 3, an index beyond the entries.
    InjectToClient(l_answer(4, 0), l_nServer);
    InjectToClient(l_answer(3, 16), l_nServer);
    EXPECT_EQ(wire.Pending(), 0u);
    EXPECT_EQ(l_pEntry->m_aPingResult[3], CNetworkServerEntry::kNone);

    const uint32_t l_nNow = clock.TickCount();
    InjectToClient(l_answer(3, 0), l_nServer);
    // A point in time, not a round trip: ping 3 left in this same tick, yet the stored value is
    // the current tick less the 5 ms frame correction.
    EXPECT_EQ(l_pEntry->m_aPingResult[3], l_nNow - 5);
    EXPECT_EQ(wire.Pending(), 1u) << "ping 2 leaves";
    // A late answer counts as lost; the series goes on and adds nothing.
    clock.Advance(10001);
    InjectToClient(l_answer(2, 0), l_nServer);
    EXPECT_EQ(l_pEntry->m_aPingResult[2], CNetworkServerEntry::kNone);
    InjectToClient(l_answer(1, 0), l_nServer);
    InjectToClient(l_answer(0, 0), l_nServer);
    EXPECT_FALSE(l_pEntry->m_bPinging);
    EXPECT_EQ(l_pEntry->m_nPingSamples, 0u);
    // Once the series is over a stray answer starts nothing.
    wire.Queue().clear();
    InjectToClient(l_answer(3, 0), l_nServer);
    EXPECT_EQ(wire.Pending(), 0u);

    // Four answers in one batch: each sends the next ping and the last one ends the series.
    ASSERT_TRUE(client.layer.RequestServerInfo(0, false, true));
    // All four answers are queued before pings 2, 1 and 0 have left. This works because the
    // handling of each answer sends the next ping, so every answer finds its ping already out when
    // its turn comes. The order 3 to 0 matters.
    for (int k = 3; k >= 0; --k) {
        const std::string l_sBytes = l_answer(k, 0);
        client.Sockets().InjectDatagram(reinterpret_cast<const uint8_t*>(l_sBytes.data()),
                                        static_cast<uint32_t>(l_sBytes.size()), l_nServer);
    }
    client.layer.ProcessReceivedPackets(true);
    EXPECT_FALSE(l_pEntry->m_bPinging);
    EXPECT_EQ(l_pEntry->m_nPingSamples, 4u);
    EXPECT_FALSE(client.layer.RequestServerInfo(16, true, true));
}

TEST_F(ListingTest, ListingAnswersAreLimitedPerSourceAddress)
{
    const int32_t l_nClient = server.AddressOf(client);
    // The bytes 0x50 0x14 are 5200, low byte first, the client's port. Ping number 3 and entry
    // index 0 follow.
    const std::string l_sPing = std::string("VNLM") + Bytes({0x50, 0x14, 3}) + Le32(0);
    // The count must stay above kListingAnswersPerWindow, or the limit is never reached. Nothing
    // delivers the wire here, so Pending counts the answers the server let out.
    for (int i = 0; i < 40; ++i) {
        server.Sockets().InjectDatagram(reinterpret_cast<const uint8_t*>(l_sPing.data()),
                                        static_cast<uint32_t>(l_sPing.size()), l_nClient);
    }
    server.layer.ProcessReceivedPackets(true);
    EXPECT_EQ(wire.Pending(), CNetworkLayerInternal::kListingAnswersPerWindow);
    wire.Queue().clear();
    // Moving on by exactly one window is enough for the same source to be answered again.
    clock.Advance(CNetworkLayerInternal::kListingAnswerWindow);
    server.Sockets().InjectDatagram(reinterpret_cast<const uint8_t*>(l_sPing.data()),
                                    static_cast<uint32_t>(l_sPing.size()), l_nClient);
    server.layer.ProcessReceivedPackets(true);
    EXPECT_EQ(wire.Pending(), 1u);
    const std::string l_sAnswer = wire.Queue().front().bytes;
    EXPECT_EQ(l_sAnswer.substr(0, 4), "VNLR");
    // From offset 6, past the 4-byte tag and the 2-byte port, the answer repeats the ping: its
    // number and the entry index, 5 bytes. The client keeps no other link between an answer and
    // its entry in these messages.
    EXPECT_EQ(l_sAnswer.substr(6), l_sPing.substr(6));
}

TEST_F(ListingTest, AServerWithoutOptionsAnswersItsDefaultsAndNoModule)
{
    // The fixture has already set the options, so they are taken away before the first query. The
    // server must then answer with defaults instead of reading through the null pointer.
    server.app.options = nullptr;
    ASSERT_NO_FATAL_FAILURE(ListServer());
    const CNetworkServerDetails& l_details = *client.layer.GetServerEntry(0)->m_pDetails;
    EXPECT_STREQ(l_details.m_sModuleName.CStr(), "No Module");
    EXPECT_EQ(l_details.m_nMinLevel, 255);
    EXPECT_EQ(l_details.m_bLocalCharacters, 1);
    EXPECT_EQ(l_details.m_nPVPSetting, 1);
    EXPECT_EQ(l_details.m_bOnePartyOnly, 1);
    EXPECT_EQ(l_details.m_bEnforceLegalCharacters, 1);
}

TEST_F(ListingTest, ConnectingToAnEntryCopiesItsDetailsAndTheAcceptanceStopsTheListing)
{
    ASSERT_NO_FATAL_FAILURE(ListServer());
    CNetworkServerDetails l_joining;
    client.app.joining = &l_joining;
    EXPECT_FALSE(client.layer.ConnectToServer(16, "Ann", 0, 8109, "", 10, kNetRolePlayer));
    EXPECT_FALSE(client.layer.ConnectToServer(1, "Ann", 0, 8109, "", 10, kNetRolePlayer)) << "a free entry";
    ASSERT_TRUE(client.layer.ConnectToServer(0, "Ann", 0, 8109, "", 10, kNetRolePlayer));
    // Checked before any frame runs: ConnectToServer itself copies the details. The copy has to be
    // made that early because the acceptance ends the listing and the entry is gone, as the last
    // check shows.
    EXPECT_STREQ(l_joining.m_sModuleName.CStr(), "Keep");
    Run(10);
    EXPECT_TRUE(client.layer.IsConnectedToServer());
    EXPECT_FALSE(client.In().m_bListingActive);
    EXPECT_EQ(client.layer.GetServerEntry(0), nullptr);
}

// ---- server settings ----
// The character level limit the server's information names is what the client holds as the
// settings of the server it joins (the character sheet's "maximum level reached").
TEST_F(ListingTest, TheLevelLimitOfTheInformationAnswerBecomesTheJoinedServersSetting)
{
    ASSERT_NO_FATAL_FAILURE(ListServer());
    // The bytes 2 and 9 are the lowest and highest level. The server's own options say 3 and 12,
    // so a 9 further down can only have come from this answer.
    InjectToClient(std::string("VNXR") + Bytes({0xD1, 0x13, 0xFD, 0, 2, 9, 0, 6, 1, 1, 0, 1, 1, 0, 0, 4}) + "Keep",
                   client.AddressOf(server));
    EXPECT_EQ(client.layer.GetServerEntry(0)->m_pDetails->m_nMinLevel, 2);
    CNetworkServerDetails l_joining;
    EXPECT_EQ(l_joining.m_nMaxLevel, 255) << "until a server names its limit";
    client.app.joining = &l_joining;
    ASSERT_TRUE(client.layer.ConnectToServer(0, "Ann", 0, 8109, "", 10, kNetRolePlayer));
    EXPECT_EQ(l_joining.m_nMaxLevel, 9);
}
// ---- end server settings ----

TEST_F(ListingTest, DetailsComeInTheLanguageOfAConnectedRequester)
{
    ASSERT_NO_FATAL_FAILURE(ListServer());
    ASSERT_TRUE(client.layer.ConnectToServer(0, "Ann", 2, 8109, "", 10, kNetRolePlayer));
    Run(10);
    ASSERT_TRUE(client.layer.IsConnectedToServer());
    // No StopServerListing is needed first, since the accepted connection has already ended the
    // earlier listing. The connection stays up during the new one, and that is how the server
    // knows the requester's language.
    ASSERT_TRUE(StartLocal());
    clock.Advance(3000);
    Run(10);
    ASSERT_TRUE(client.layer.RequestServerDetails(0));
    Run(5);
    EXPECT_STREQ(client.layer.GetServerEntry(0)->m_pDetails->m_sModuleDescription.CStr(), "Die Burg");
}

}  // namespace listing_test

namespace listing_test {

// The same listing over real sockets on 127.0.0.1: the typed address is the server's port.
TEST(ListingLoopbackTest, AClientListsAServerOverLoopbackSockets)
{
    FakeClock l_clock(1000);
    FakeWire l_wire;
    NetNode l_server(l_clock, l_wire, 0x7F000001u, 0);
    NetNode l_client(l_clock, l_wire, 0x7F000001u, 0);
    l_server.app.sockets = true;
    l_client.app.sockets = true;
    l_client.app.frameRate = 50.0f;
    l_server.side = kNetSideServer;
    ASSERT_TRUE(l_server.layer.OpenPort(kNetKindIp, 0, 0, 1));
    ASSERT_TRUE(l_client.layer.OpenPort(kNetKindIp, 0, 0, 0));
    l_server.layer.StartServerMode("Loop Server", 4);
    // No fixed port number is given to OpenPort, so the real one is read back here, after opening,
    // and typed into the client's listing.
    const uint16_t l_nServerPort = static_cast<uint16_t>(l_server.layer.GetLocalPort());
    const uint8_t l_aAddress[4] = {127, 0, 0, 1};
    ASSERT_TRUE(
        l_client.layer.StartServerListing(2, true, l_aAddress, l_nServerPort, 0, nullptr, 0, nullptr, 0, nullptr));
    l_clock.Set(3000);
    const CNetworkServerEntry* l_pEntry = nullptr;
    // Fake time runs from 3000 to at most 5000, short of the next query at 6000, so the whole
    // listing has to come from the first one. The limit of 200 passes keeps a lost datagram from
    // hanging the test.
    for (int i = 0; i < 200; ++i) {
        l_server.layer.ProcessReceivedPackets(true);
        l_server.layer.UpdateTimers(kNetSideServer);
        l_client.layer.ProcessReceivedPackets(true);
        l_client.layer.UpdateTimers(kNetSideClient);
        l_clock.Advance(10);
        l_pEntry = l_client.layer.GetServerEntry(0);
        if (l_pEntry != nullptr && l_pEntry->m_nPingSamples == 4) {
            break;
        }
    }
    ASSERT_NE(l_pEntry, nullptr);
    EXPECT_STREQ(l_pEntry->m_sServerName.CStr(), "Loop Server");
    EXPECT_EQ(l_pEntry->m_nPort, l_nServerPort);
    EXPECT_STREQ(l_pEntry->m_pDetails->m_sModuleName.CStr(), "No Module");
    // Only the number of samples is checked, not their sum: how many passes a real datagram takes,
    // and so how much fake time, isn't fixed.
    EXPECT_EQ(l_pEntry->m_nPingSamples, 4u);
    EXPECT_STREQ(l_pEntry->m_sAddressText.CStr(), "127.0.0.1");
}

}  // namespace listing_test
