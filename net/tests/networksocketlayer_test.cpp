#include "net/networksocketlayer.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fakeclock.h"
#include "net/networkprofiler.h"
#include "platform/sock.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001u;

struct Received {
    int32_t addressId;
    std::string bytes;
};

// Pumps the layer until at least a_nCount datagrams were taken in (at most about two seconds).
void PumpUntil(CNetworkSocketLayer& a_layer, int a_nCount)
{
    int l_nTaken = 0;
    for (int i = 0; i < 400 && l_nTaken < a_nCount; ++i) {
        l_nTaken += a_layer.PumpEvents();
        if (l_nTaken < a_nCount) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

// Walks and releases every received datagram, the way the network layer's receive pump does.
std::vector<Received> Drain(CNetworkSocketLayer& a_layer)
{
    std::vector<Received> l_all;
    a_layer.BeginReceived();
    int32_t l_nId = 0;
    const uint8_t* l_pBytes = nullptr;
    uint32_t l_nLength = 0;
    while (a_layer.PeekReceived(l_nId, l_pBytes, l_nLength)) {
        l_all.push_back({l_nId, std::string(reinterpret_cast<const char*>(l_pBytes), l_nLength)});
        a_layer.PopReceived();
    }
    a_layer.EndReceived();
    return l_all;
}

int Send(CNetworkSocketLayer& a_layer, int32_t a_nId, const std::string& a_sText, int a_nKind = kNetKindIp,
         uint16_t a_nPort = 0)
{
    return a_layer.SendTo(a_nId, reinterpret_cast<const uint8_t*>(a_sText.data()),
                          static_cast<uint32_t>(a_sText.size()), a_nKind, a_nPort);
}

int Inject(CNetworkSocketLayer& a_layer, int32_t a_nId, const std::string& a_sText)
{
    return a_layer.InjectDatagram(reinterpret_cast<const uint8_t*>(a_sText.data()),
                                  static_cast<uint32_t>(a_sText.size()), a_nId);
}

// A layer with its own clock and profiler, its IP socket open on any loopback-reachable port.
struct OpenLayer {
    OpenLayer() : layer(&clock, &profiler) { EXPECT_EQ(layer.Open(kNetKindIp, 0, 0, 0), 1); }
    uint16_t Port() const { return static_cast<uint16_t>(layer.GetPort(kNetKindIp)); }

    qdv::test::FakeClock clock;
    CNetworkProfiler profiler{&clock};
    CNetworkSocketLayer layer;
};

}  // namespace

TEST(NetworkSocketLayer, OpensIpOnceAndRefusesIpx)
{
    OpenLayer l_open;
    CNetworkSocketLayer& l_layer = l_open.layer;
    int l_nSocket = l_layer.GetSocket();
    int l_nPort = l_layer.GetPort(kNetKindIp);
    EXPECT_GT(l_nPort, 0);
    EXPECT_TRUE(l_layer.IsOpen(kNetKindIp));
    EXPECT_EQ(l_layer.Open(kNetKindIp, 0, 0, 0), 0);
    EXPECT_EQ(l_layer.GetSocket(), l_nSocket);
    EXPECT_EQ(l_layer.GetPort(kNetKindIp), l_nPort);

    EXPECT_EQ(l_layer.Open(kNetKindIpx, 0, 5120, 1), 0);
    EXPECT_FALSE(l_layer.IsOpen(kNetKindIpx));
    EXPECT_EQ(l_layer.GetPort(kNetKindIpx), -1);

    // A port in use cannot be taken by a second layer; the caller may try another.
    CNetworkSocketLayer l_second(&l_open.clock, &l_open.profiler);
    EXPECT_EQ(l_second.Open(kNetKindIp, 0, static_cast<uint16_t>(l_nPort), 1), 0);
    EXPECT_FALSE(l_second.IsOpen(kNetKindIp));

    l_layer.Close(kNetKindIp);
    EXPECT_FALSE(l_layer.IsOpen(kNetKindIp));
    EXPECT_EQ(l_layer.GetPort(kNetKindIp), -1);
    EXPECT_EQ(l_layer.GetSocket(), -1);
}

TEST(NetworkSocketLayer, TwoLayersExchangeDatagramsWithStableAddressIds)
{
    OpenLayer l_a;
    OpenLayer l_b;
    OpenLayer l_c;
    int32_t l_nToB = l_a.layer.FindOrAddAddress(kNetKindIp, kLoopback, nullptr, l_b.Port());
    EXPECT_EQ(l_nToB, 0);
    EXPECT_EQ(l_a.layer.FindOrAddAddress(kNetKindIp, kLoopback, nullptr, l_b.Port()), 0);

    ASSERT_EQ(Send(l_a.layer, l_nToB, "first"), 1);
    PumpUntil(l_b.layer, 1);
    std::vector<Received> l_got = Drain(l_b.layer);
    ASSERT_EQ(l_got.size(), 1u);
    EXPECT_EQ(l_got[0].bytes, "first");
    int32_t l_nFromA = l_got[0].addressId;
    EXPECT_EQ(l_nFromA, 0);  // the lowest free id
    EXPECT_EQ(l_b.layer.GetAddressText(l_nFromA), "127.0.0.1");
    int l_nKind = 0;
    uint32_t l_nAddress = 0;
    uint16_t l_nPort = 0;
    ASSERT_EQ(l_b.layer.GetAddress(l_nFromA, l_nKind, l_nAddress, nullptr, l_nPort), 1);
    EXPECT_EQ(l_nKind, kNetKindIp);
    EXPECT_EQ(l_nAddress, kLoopback);
    EXPECT_EQ(l_nPort, l_a.Port());

    // A second sender gets the next id; the first keeps its own.
    int32_t l_nCToB = l_c.layer.FindOrAddAddress(kNetKindIp, kLoopback, nullptr, l_b.Port());
    ASSERT_EQ(Send(l_c.layer, l_nCToB, "from c"), 1);
    PumpUntil(l_b.layer, 1);
    ASSERT_EQ(Send(l_a.layer, l_nToB, "second"), 1);
    PumpUntil(l_b.layer, 1);
    l_got = Drain(l_b.layer);
    ASSERT_EQ(l_got.size(), 2u);
    EXPECT_EQ(l_got[0].bytes, "from c");
    EXPECT_EQ(l_got[0].addressId, 1);
    EXPECT_EQ(l_got[1].bytes, "second");
    EXPECT_EQ(l_got[1].addressId, 0);

    // And back: B answers A through the id it learned.
    ASSERT_EQ(Send(l_b.layer, l_nFromA, "reply"), 1);
    PumpUntil(l_a.layer, 1);
    l_got = Drain(l_a.layer);
    ASSERT_EQ(l_got.size(), 1u);
    EXPECT_EQ(l_got[0].bytes, "reply");
    EXPECT_EQ(l_got[0].addressId, l_nToB);
    EXPECT_TRUE(Drain(l_a.layer).empty());
}

TEST(NetworkSocketLayer, ReceiveReadsOnlyItsOwnSocketAndCanLeaveTheDatagram)
{
    OpenLayer l_a;
    OpenLayer l_b;
    int32_t l_nToB = l_a.layer.FindOrAddAddress(kNetKindIp, kLoopback, nullptr, l_b.Port());
    ASSERT_EQ(Send(l_a.layer, l_nToB, "shared"), 1);
    int l_nStored = 0;
    for (int i = 0; i < 400 && l_nStored == 0; ++i) {
        l_nStored = l_b.layer.Receive(kNetKindIp, l_b.layer.GetSocket(), 0, 0);  // read but leave it
        if (l_nStored == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ASSERT_EQ(l_nStored, 1);
    EXPECT_EQ(l_b.layer.Receive(kNetKindIp, l_a.layer.GetSocket(), 0, 1), 0);  // not this layer's socket
    EXPECT_EQ(l_b.layer.Receive(kNetKindIp, l_b.layer.GetSocket(), 0, 1), 1);  // the same datagram again
    EXPECT_EQ(l_b.layer.Receive(kNetKindIp, l_b.layer.GetSocket(), 0, 1), 0);  // now it is gone
    std::vector<Received> l_got = Drain(l_b.layer);
    ASSERT_EQ(l_got.size(), 2u);
    EXPECT_EQ(l_got[0].bytes, "shared");
    EXPECT_EQ(l_got[1].bytes, "shared");
}

TEST(NetworkSocketLayer, OversizeDatagramsAreDroppedWhole)
{
    OpenLayer l_a;
    OpenLayer l_b;
    int32_t l_nToB = l_a.layer.FindOrAddAddress(kNetKindIp, kLoopback, nullptr, l_b.Port());
    ASSERT_EQ(Send(l_a.layer, l_nToB, std::string(961, 'x')), 1);
    ASSERT_EQ(Send(l_a.layer, l_nToB, std::string(960, 'y')), 1);
    PumpUntil(l_b.layer, 2);
    std::vector<Received> l_got = Drain(l_b.layer);
    ASSERT_EQ(l_got.size(), 1u);
    EXPECT_EQ(l_got[0].bytes, std::string(960, 'y'));
}

TEST(NetworkSocketLayer, ASendBatchHoldsDatagramsUntilItEndsAndKeepsTheirOrder)
{
    OpenLayer l_a;
    OpenLayer l_b;
    l_a.layer.SetBroadcastAddress(kLoopback);
    int32_t l_nToB = l_a.layer.FindOrAddAddress(kNetKindIp, kLoopback, nullptr, l_b.Port());
    l_a.layer.BeginSendBatch();
    l_a.layer.BeginSendBatch();
    ASSERT_EQ(Send(l_a.layer, l_nToB, "one"), 1);
    ASSERT_EQ(Send(l_a.layer, l_nToB, "two"), 1);
    l_a.layer.EndSendBatch();
    // The inner end lets nothing go; a broadcast lets what waits go first.
    ASSERT_EQ(Send(l_a.layer, kNetAddressBroadcast, "three", kNetKindIp, l_b.Port()), 1);
    ASSERT_EQ(Send(l_a.layer, l_nToB, "four"), 1);
    l_a.layer.EndSendBatch();
    PumpUntil(l_b.layer, 4);
    std::vector<Received> l_got = Drain(l_b.layer);
    ASSERT_EQ(l_got.size(), 4u);
    EXPECT_EQ(l_got[0].bytes, "one");
    EXPECT_EQ(l_got[1].bytes, "two");
    EXPECT_EQ(l_got[2].bytes, "three");
    EXPECT_EQ(l_got[3].bytes, "four");
}

TEST(NetworkSocketLayer, BroadcastsFixedPeerAndProfiledSends)
{
    OpenLayer l_a;
    OpenLayer l_b;
    EXPECT_EQ(l_a.layer.GetBroadcastAddress(), 0xFFFFFFFFu);
    // Nothing may leave the machine: the broadcast is pointed at the loopback address.
    l_a.layer.SetBroadcastAddress(kLoopback);
    l_a.profiler.ToggleByDebugRequest();
    l_b.profiler.ToggleByDebugRequest();
    ASSERT_EQ(Send(l_a.layer, kNetAddressBroadcast, "anyone?", kNetKindIp, l_b.Port()), 1);
    EXPECT_EQ(Send(l_a.layer, kNetAddressBroadcast, "ipx", kNetKindIpx, 5120), 0);
    EXPECT_EQ(Send(l_a.layer, kNetAddressFixedPeer, "master"), 0);  // no fixed peer yet
    l_a.layer.SetFixedPeer(kLoopback, l_b.Port());
    ASSERT_EQ(Send(l_a.layer, kNetAddressFixedPeer, "master"), 1);
    EXPECT_EQ(Send(l_a.layer, 7, "nobody"), 0);                      // free entry
    EXPECT_EQ(Send(l_a.layer, 100000, "beyond"), 0);                 // beyond the book
    PumpUntil(l_b.layer, 2);
    std::vector<Received> l_got = Drain(l_b.layer);
    ASSERT_EQ(l_got.size(), 2u);
    EXPECT_EQ(l_got[0].bytes, "anyone?");
    EXPECT_EQ(l_got[1].bytes, "master");
    EXPECT_EQ(l_got[0].addressId, l_got[1].addressId);

    // The broadcast counts as sent traffic, the master-server datagram does not.
    EXPECT_EQ(l_a.profiler.GetCurrentCount(true), 1);
    EXPECT_EQ(l_a.profiler.GetBytesInLastSecond(true), 7 + 28);
    EXPECT_EQ(l_b.profiler.GetCurrentCount(true), 2);
}

TEST(NetworkSocketLayer, WalkHandsOutDatagramsInPoolOrderAndReusesTheirBlocks)
{
    qdv::test::FakeClock l_clock;
    CNetworkProfiler l_profiler(&l_clock);
    CNetworkSocketLayer l_layer(&l_clock, &l_profiler);
    // A datagram from a free book id is refused: a later address could take the id.
    EXPECT_EQ(Inject(l_layer, 0, "a"), 0);
    for (uint32_t i = 0; i < 5; ++i) {
        ASSERT_EQ(l_layer.FindOrAddAddress(kNetKindIp, 0x0A000000u + i, nullptr, 1), static_cast<int32_t>(i));
    }
    EXPECT_EQ(Inject(l_layer, 0, "a"), 1);
    EXPECT_EQ(Inject(l_layer, 4, "b"), 1);
    EXPECT_EQ(Inject(l_layer, 0, std::string(961, 'c')), 0);  // longer than a block

    l_layer.BeginReceived();
    int32_t l_nId = 0;
    const uint8_t* l_pBytes = nullptr;
    uint32_t l_nLength = 0;
    ASSERT_EQ(l_layer.PeekReceived(l_nId, l_pBytes, l_nLength), 1);
    EXPECT_EQ(l_nId, 0);
    EXPECT_EQ(l_pBytes[0], 'a');
    // Handling a datagram may inject another; the walk goes on over it.
    EXPECT_EQ(Inject(l_layer, 2, "late"), 1);
    l_layer.PopReceived();
    ASSERT_EQ(l_layer.PeekReceived(l_nId, l_pBytes, l_nLength), 1);
    EXPECT_EQ(l_nId, 4);
    l_layer.PopReceived();
    ASSERT_EQ(l_layer.PeekReceived(l_nId, l_pBytes, l_nLength), 1);
    EXPECT_EQ(l_nId, 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(l_pBytes), l_nLength), "late");
    // Ending the walk without popping keeps the datagram for the next walk.
    l_layer.EndReceived();
    std::vector<Received> l_rest = Drain(l_layer);
    ASSERT_EQ(l_rest.size(), 1u);
    EXPECT_EQ(l_rest[0].bytes, "late");
    EXPECT_TRUE(Drain(l_layer).empty());
}

TEST(NetworkSocketLayer, AddressBookHandsOutLowestFreeIdsAndGrowsInSteps)
{
    qdv::test::FakeClock l_clock;
    CNetworkProfiler l_profiler(&l_clock);
    CNetworkSocketLayer l_layer(&l_clock, &l_profiler);
    EXPECT_EQ(l_layer.GetAddressBookSize(), 192);
    for (int i = 0; i < 192; ++i) {
        ASSERT_EQ(l_layer.FindOrAddAddress(kNetKindIp, 0x0A000000u + static_cast<uint32_t>(i), nullptr, 5121), i);
    }
    EXPECT_EQ(l_layer.FindOrAddAddress(kNetKindIp, 0x0A000000u + 192, nullptr, 5121), 192);
    EXPECT_EQ(l_layer.GetAddressBookSize(), 288);
    // Same address, other port: another entry. Same address and port: the same entry.
    EXPECT_EQ(l_layer.FindOrAddAddress(kNetKindIp, 0x0A000000u, nullptr, 5122), 193);
    EXPECT_EQ(l_layer.FindOrAddAddress(kNetKindIp, 0x0A000000u, nullptr, 5121), 0);
    // An IPX address never matches an IP one.
    const uint8_t l_aNode[6] = {0, 0x10, 0x5a, 0x12, 0x34, 0x56};
    int32_t l_nIpx = l_layer.FindOrAddAddress(kNetKindIpx, 0x0A000000u, l_aNode, 5121);
    EXPECT_EQ(l_nIpx, 194);
    EXPECT_EQ(l_layer.FindOrAddAddress(kNetKindIpx, 0x0A000000u, l_aNode, 5121), 194);
    EXPECT_EQ(l_layer.GetAddressText(l_nIpx), "0a000000.00105a123456");
    EXPECT_EQ(l_layer.GetAddressText(195), "");
    EXPECT_EQ(l_layer.GetAddressText(kNetAddressBroadcast), "");
    EXPECT_EQ(l_layer.FindOrAddAddress(3, 1, nullptr, 1), kNetAddressNone);
}

TEST(NetworkSocketLayer, AddressesExpireUnderTheFakeClockAcrossTheTickWrap)
{
    qdv::test::FakeClock l_clock(0xFFFFF000u);
    CNetworkProfiler l_profiler(&l_clock);
    CNetworkSocketLayer l_layer(&l_clock, &l_profiler);
    int32_t l_nOld = l_layer.FindOrAddAddress(kNetKindIp, 0x0A000001u, nullptr, 1);
    int32_t l_nKept = l_layer.FindOrAddAddress(kNetKindIp, 0x0A000002u, nullptr, 1);
    int32_t l_nRecent = l_layer.FindOrAddAddress(kNetKindIp, 0x0A000003u, nullptr, 1);
    int32_t l_nNeverHeard = l_layer.FindOrAddAddress(kNetKindIp, 0x0A000004u, nullptr, 1);
    Inject(l_layer, l_nOld, "x");
    Inject(l_layer, l_nKept, "x");
    Drain(l_layer);
    l_clock.Advance(2000);
    Inject(l_layer, l_nRecent, "x");
    Drain(l_layer);
    EXPECT_EQ(l_layer.SetKeepFlag(l_nKept, 1), 1);

    l_clock.Advance(29000);  // 31 s after the first two were heard, past the wrap of the tick
    EXPECT_EQ(l_layer.ExpireAddresses(901), 0);
    int l_nKind = 0;
    uint32_t l_nAddress = 0;
    uint16_t l_nPort = 0;
    EXPECT_EQ(l_layer.GetAddress(l_nOld, l_nKind, l_nAddress, nullptr, l_nPort), 1);
    EXPECT_EQ(l_layer.ExpireAddresses(30), 1);
    EXPECT_EQ(l_layer.GetAddress(l_nOld, l_nKind, l_nAddress, nullptr, l_nPort), 0);
    EXPECT_EQ(l_layer.GetAddress(l_nNeverHeard, l_nKind, l_nAddress, nullptr, l_nPort), 0);
    EXPECT_EQ(l_layer.GetAddress(l_nKept, l_nKind, l_nAddress, nullptr, l_nPort), 1);
    EXPECT_EQ(l_layer.GetAddress(l_nRecent, l_nKind, l_nAddress, nullptr, l_nPort), 1);  // 29 s

    // Keep flags: only used entries take one; an id outside the book is refused.
    EXPECT_EQ(l_layer.SetKeepFlag(l_nOld, 1), 0);
    EXPECT_EQ(l_layer.SetKeepFlag(l_nOld, 0), 1);
    EXPECT_EQ(l_layer.SetKeepFlag(192, 0), 0);
    EXPECT_EQ(l_layer.SetKeepFlag(-1, 0), 0);
    l_layer.ClearKeepFlags();
    l_clock.Advance(500);
    l_layer.ExpireAddresses(30);
    EXPECT_EQ(l_layer.GetAddress(l_nKept, l_nKind, l_nAddress, nullptr, l_nPort), 0);
    EXPECT_EQ(l_layer.GetAddress(l_nRecent, l_nKind, l_nAddress, nullptr, l_nPort), 1);

    // Freed ids are handed out again, lowest first.
    EXPECT_EQ(l_layer.FindOrAddAddress(kNetKindIp, 0x0A000009u, nullptr, 1), l_nOld);
}

// ---- The address book under a burst of senders -----------------------------------------------

class AddressBookTest : public ::testing::Test {
protected:
    static constexpr int kMax = CNetworkSocketLayerInternal::kMaxBookSize;

    static uint32_t Burst(int a_nIndex) { return 0x0A000000u + static_cast<uint32_t>(a_nIndex); }
    int32_t Add(uint32_t a_nAddress) { return layer.FindOrAddAddress(kNetKindIp, a_nAddress, nullptr, 1); }
    std::string Text(int32_t a_nId) { return layer.GetAddressText(a_nId).CStr(); }
    // Takes the first datagram of the received pool (the one with the lowest pool id) and leaves
    // the others waiting.
    std::string TakeFirst()
    {
        std::string l_sBytes;
        layer.BeginReceived();
        int32_t l_nId = 0;
        const uint8_t* l_pBytes = nullptr;
        uint32_t l_nLength = 0;
        if (layer.PeekReceived(l_nId, l_pBytes, l_nLength)) {
            l_sBytes.assign(reinterpret_cast<const char*>(l_pBytes), l_nLength);
            layer.PopReceived();
        }
        layer.EndReceived();
        return l_sBytes;
    }
    // Adds the burst's addresses from a_nFirst on, each heard through a datagram that is then taken.
    void HearBurst(int a_nFirst, int a_nCount)
    {
        for (int i = a_nFirst; i < a_nFirst + a_nCount; ++i) {
            int32_t l_nId = Add(Burst(i));
            ASSERT_GE(l_nId, 0) << i;
            Inject(layer, l_nId, "x");
            TakeFirst();
        }
    }

    qdv::test::FakeClock clock{5000};
    CNetworkProfiler profiler{&clock};
    CNetworkSocketLayer layer{&clock, &profiler};
};

TEST_F(AddressBookTest, ABurstBeyondTheBoundIsNeverRefusedAndTheLongestSilentEntriesMakeRoom)
{
    for (int i = 0; i < kMax; ++i) {
        ASSERT_EQ(Add(Burst(i)), i);
        Inject(layer, i, "x");
        TakeFirst();
        clock.Advance(1);  // entry i was heard before entry i + 1
        // The book grows from 192 entries in steps of 96.
        const int l_nSize = layer.GetAddressBookSize();
        ASSERT_TRUE(l_nSize == 192 || (l_nSize - 192) % 96 == 0) << l_nSize;
        ASSERT_GT(l_nSize, i);
    }
    EXPECT_EQ(layer.GetAddressBookSize(), kMax);
    ASSERT_EQ(layer.SetKeepFlag(0, 1), 1);

    // Everyone was heard within the last half minute, and still a new sender gets an entry: the
    // longest-silent entry without keep flag made room.
    int32_t l_nNew = Add(0x0B000000u);
    EXPECT_EQ(l_nNew, 1);
    EXPECT_EQ(Text(0), "10.0.0.0");
    EXPECT_EQ(Text(kMax - 1), qdv::sock::DottedText(Burst(kMax - 1)));
    EXPECT_EQ(layer.FindOrAddAddress(kNetKindIp, 0x0B000000u, nullptr, 1), l_nNew);

    // Many times the bound more: none refused, the book never larger, the kept entry still there.
    for (int i = 0; i < 3 * kMax; ++i) {
        int32_t l_nId = Add(0x0C000000u + static_cast<uint32_t>(i));
        ASSERT_GE(l_nId, 0) << i;
        ASSERT_LT(l_nId, kMax);
    }
    EXPECT_EQ(layer.GetAddressBookSize(), kMax);
    EXPECT_EQ(Text(0), "10.0.0.0");
    // The last sender of the burst is found under its own id.
    EXPECT_EQ(Text(Add(0x0C000000u + 3 * kMax - 1)), qdv::sock::DottedText(0x0C000000u + 3 * kMax - 1));
}

TEST_F(AddressBookTest, AnEntryWhoseDatagramsWaitKeepsItsIdUntilTheyAreTaken)
{
    // A filler and four senders are heard first; the four senders' datagrams stay in the pool.
    const int32_t l_nFiller = Add(0x0D000000u);
    Inject(layer, l_nFiller, "filler");
    std::vector<int32_t> l_waiting;
    for (uint32_t i = 0; i < 4; ++i) {
        l_waiting.push_back(Add(0x0E000000u + i));
        Inject(layer, l_waiting.back(), "from " + std::to_string(i));
    }
    EXPECT_EQ(TakeFirst(), "filler");
    // A second later the rest of the book is heard; freed pool slots are taken lowest first, so
    // TakeFirst takes each newcomer's datagram before the four waiting ones.
    clock.Advance(1000);
    HearBurst(0, kMax - 5);
    ASSERT_EQ(layer.GetAddressBookSize(), kMax);

    // The book is full: the filler, silent the longest, makes room; the four waiting senders,
    // just as silent, keep their entries.
    int32_t l_nNew = Add(0x0B000000u);
    EXPECT_EQ(l_nNew, l_nFiller);
    for (int i = 0; i < kMax; ++i) {
        ASSERT_GE(Add(0x0C000000u + static_cast<uint32_t>(i)), 0);
    }
    std::vector<Received> l_datagrams = Drain(layer);
    ASSERT_EQ(l_datagrams.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(l_datagrams[i].bytes, "from " + std::to_string(i));
        EXPECT_EQ(l_datagrams[i].addressId, l_waiting[i]);
        EXPECT_EQ(Text(l_datagrams[i].addressId), qdv::sock::DottedText(0x0E000000u + i));
    }
}

TEST_F(AddressBookTest, ABurstCostsMemoryOnlyUntilItsSendersExpire)
{
    HearBurst(0, 2 * kMax);
    EXPECT_EQ(layer.GetAddressBookSize(), kMax);
    ASSERT_EQ(layer.SetKeepFlag(5, 1), 1);
    clock.Advance(30000);
    ASSERT_EQ(layer.ExpireAddresses(30), 1);
    // Only the kept entry is left: the book is back to its first size.
    EXPECT_EQ(layer.GetAddressBookSize(), 192);
    EXPECT_FALSE(Text(5).empty());
    EXPECT_EQ(Add(0x0B000000u), 0);
}

TEST(NetworkSocketLayer, ParsesAddressTextsOfBothKinds)
{
    CNetworkSocketLayer l_layer;
    struct Case {
        const char* text;
        int result;
        int kind;
        uint32_t address;
        uint16_t port;
        uint8_t node[6];
    };
    const Case l_cases[] = {
        {"10.0.0.5:5121", 1, kNetKindIp, 0x0A000005u, 5121, {}},
        {"255.255.255.255:0", 1, kNetKindIp, 0xFFFFFFFFu, 0, {}},
        {"0000000a.00105a123456:5120", 1, kNetKindIpx, 0x0000000Au, 5120, {0x00, 0x10, 0x5a, 0x12, 0x34, 0x56}},
        {"FFFFFFFF.ABCDEFabcdef:1", 1, kNetKindIpx, 0xFFFFFFFFu, 1, {0xab, 0xcd, 0xef, 0xab, 0xcd, 0xef}},
        {"10.0.0.5", 0, 0, 0, 0, {}},
        {"10.0.0.5:", 0, 0, 0, 0, {}},
        {"10.0.0.5:70000", 0, 0, 0, 0, {}},
        {"10.0.0.256:1", 0, 0, 0, 0, {}},
        {"10.0.0:1", 0, 0, 0, 0, {}},
        {"host.example:5121", 0, 0, 0, 0, {}},
        {"0000000a.00105a12345:5120", 0, 0, 0, 0, {}},
        {"0000000a00105a123456:5120", 0, 0, 0, 0, {}},
        {"1.2.3.4:5 ", 0, 0, 0, 0, {}},
        {"", 0, 0, 0, 0, {}},
    };
    for (const Case& l_case : l_cases) {
        int l_nKind = 0;
        uint32_t l_nAddress = 0;
        uint16_t l_nPort = 0;
        uint8_t l_aNode[6] = {};
        EXPECT_EQ(l_layer.ParseAddress(CTavString(l_case.text), l_nKind, l_nAddress, l_aNode, l_nPort), l_case.result)
            << l_case.text;
        if (l_case.result == 1) {
            EXPECT_EQ(l_nKind, l_case.kind) << l_case.text;
            EXPECT_EQ(l_nAddress, l_case.address) << l_case.text;
            EXPECT_EQ(l_nPort, l_case.port) << l_case.text;
            EXPECT_EQ(std::memcmp(l_aNode, l_case.node, 6), 0) << l_case.text;
        }
    }
}

TEST(NetworkSocketLayer, KnowsTheMachinesOwnAndTheRememberedAddresses)
{
    CNetworkSocketLayer l_layer;
    EXPECT_TRUE(l_layer.IsLocalAddress(kNetKindIp, kLoopback, nullptr));
    EXPECT_FALSE(l_layer.IsLocalAddress(kNetKindIp, 0xC0000201u, nullptr));  // 192.0.2.1, a documentation address
    const uint8_t l_aNode[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(l_layer.IsLocalAddress(kNetKindIpx, 0, l_aNode));

    l_layer.SetRememberedAddress(0x0A000005u, 5121);
    uint32_t l_nAddress = 0;
    uint16_t l_nPort = 0;
    l_layer.GetRememberedAddress(l_nAddress, l_nPort);
    EXPECT_EQ(l_nAddress, 0x0A000005u);
    EXPECT_EQ(l_nPort, 5121);
    EXPECT_TRUE(l_layer.IsRememberedAddress(0x0A000005u));
    EXPECT_FALSE(l_layer.IsRememberedAddress(0x0A000006u));
}

TEST(NetworkSocketLayer, HostLookupResolvesDottedTextsAtOnceAndNamesLater)
{
    CNetworkSocketLayer l_layer;
    EXPECT_EQ(l_layer.GetHostLookupState(), 0);
    uint32_t l_nAddress = 0;
    l_layer.StartHostLookup(CTavString("192.168.1.7"), 0);
    EXPECT_EQ(l_layer.GetHostLookupState(), 1);
    ASSERT_EQ(l_layer.GetHostLookupResult(l_nAddress), 1);
    EXPECT_EQ(l_nAddress, 0xC0A80107u);

    l_layer.StartHostLookup(CTavString("1.2.3.4.5"), 0);
    EXPECT_EQ(l_layer.GetHostLookupState(), 0);
    EXPECT_EQ(l_layer.GetHostLookupResult(l_nAddress), 0);

    l_layer.StartHostLookup(CTavString("localhost"), 1);
    // An answer for another request is not this lookup's.
    EXPECT_EQ(l_layer.Receive(kNetKindHostLookup, 12345, 0, 0), 0);
    int l_nState = 2;
    for (int i = 0; i < 1000 && l_nState == 2; ++i) {
        l_layer.PumpEvents();
        l_nState = l_layer.GetHostLookupState();
        if (l_nState == 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ASSERT_EQ(l_nState, 1);
    l_nAddress = 0;
    ASSERT_EQ(l_layer.GetHostLookupResult(l_nAddress), 1);
    EXPECT_EQ(l_nAddress, kLoopback);

    l_layer.CancelHostLookup();
    EXPECT_EQ(l_layer.GetHostLookupState(), 0);
    EXPECT_EQ(l_layer.GetHostLookupResult(l_nAddress), 0);
}

TEST(NetworkSocketLayer, TcpLinksConnectTalkAndTimeOut)
{
    int l_hListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in l_address{};
    l_address.sin_family = AF_INET;
    l_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l_nLength = sizeof(l_address);
    ASSERT_EQ(::bind(l_hListener, reinterpret_cast<sockaddr*>(&l_address), sizeof(l_address)), 0);
    ASSERT_EQ(::listen(l_hListener, 4), 0);
    ::getsockname(l_hListener, reinterpret_cast<sockaddr*>(&l_address), &l_nLength);
    uint16_t l_nPort = ntohs(l_address.sin_port);

    CNetworkSocketLayer l_layer;
    l_layer.SetLinkTimeout(50);
    EXPECT_EQ(l_layer.ConnectLink(8, CTavString("127.0.0.1"), l_nPort), 0);
    EXPECT_EQ(l_layer.ConnectLink(-1, CTavString("127.0.0.1"), l_nPort), 0);
    ASSERT_EQ(l_layer.ConnectLink(0, CTavString("127.0.0.1"), l_nPort), 1);
    EXPECT_EQ(l_layer.ConnectLink(0, CTavString("127.0.0.1"), l_nPort), 0);  // already open
    l_layer.SetLinkTimeout(2000);
    ASSERT_EQ(l_layer.ConnectLink(7, CTavString("localhost"), l_nPort), 1);
    int l_hPeer = ::accept(l_hListener, nullptr, nullptr);
    ASSERT_GE(l_hPeer, 0);

    ASSERT_EQ(l_layer.SendOnLink(0, reinterpret_cast<const uint8_t*>("step"), 4), 1);
    char l_aPeerBuffer[8] = {};
    ASSERT_EQ(::recv(l_hPeer, l_aPeerBuffer, sizeof(l_aPeerBuffer), 0), 4);
    EXPECT_EQ(std::memcmp(l_aPeerBuffer, "step", 4), 0);

    uint8_t l_aBuffer[16];
    uint32_t l_nSize = sizeof(l_aBuffer);
    l_layer.SetLinkTimeout(30);
    auto l_start = std::chrono::steady_clock::now();
    EXPECT_EQ(l_layer.ReceiveOnLink(0, l_aBuffer, l_nSize), 0);  // the peer is silent: no hang
    EXPECT_EQ(l_nSize, 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - l_start, std::chrono::seconds(2));

    l_layer.SetLinkTimeout(2000);
    ASSERT_EQ(::send(l_hPeer, "break", 5, 0), 5);
    l_nSize = sizeof(l_aBuffer);
    ASSERT_EQ(l_layer.ReceiveOnLink(0, l_aBuffer, l_nSize), 1);
    EXPECT_EQ(l_nSize, 5u);
    EXPECT_EQ(std::memcmp(l_aBuffer, "break", 5), 0);

    ::close(l_hPeer);
    l_nSize = sizeof(l_aBuffer);
    EXPECT_EQ(l_layer.ReceiveOnLink(0, l_aBuffer, l_nSize), -1);
    EXPECT_EQ(l_layer.CloseLink(0), 1);
    EXPECT_EQ(l_layer.CloseLink(0), 0);
    EXPECT_EQ(l_layer.SendOnLink(0, l_aBuffer, 1), 0);
    EXPECT_EQ(l_layer.ReceiveOnLink(0, l_aBuffer, l_nSize), -1);
    ::close(l_hListener);

    // Nothing listens on the port any more: connecting fails.
    EXPECT_EQ(l_layer.ConnectLink(1, CTavString("127.0.0.1"), l_nPort), 0);
}
