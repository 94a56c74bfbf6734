/*
 * Exercises a sliding-window message transport at three levels: the pure check-value and counter
 * helpers, single windows fed with captured or hand-built frames, and whole layers driven by a
 * fake clock. In the window tests a message usually goes in through Send, appears as frames on the
 * fake wire, enters the peer's window through Receive, and is read back from the app after
 * DeliverMessage. Time moves only when a test moves the clock, and resends, keepalives, window
 * resizing and time-outs show up after a call to UpdateTimers. Many tests read and even set window
 * fields directly, so they depend on the window's internal counters as well as its behaviour.
 */
#include "net/networklayerwindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/networkticks.h"
#include "netharness.h"

using namespace qdv::test;

namespace {

// The check value's byte-wise definition, the anchor the library's faster form is held to.
void BuildByteWiseCheckTable(uint32_t* r_pTable)
{
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t l_nValue = i;
        // Eight single-bit steps give each entry the effect of shifting one whole byte through the
        // register. Entry 0x80, for example, shifts down to 1 in seven steps, and the eighth drops
        // that bit and leaves 0xEDB88320.
        for (int k = 0; k < 8; ++k) {
            l_nValue = (l_nValue >> 1) ^ ((l_nValue & 1) != 0 ? 0xEDB88320u : 0u);
        }
        r_pTable[i] = l_nValue;
    }
}

// Reads a high-byte-first 16-bit header field: offset 3 is the sequence, 5 the acknowledgement and
// 8 the piece count. The casts to uint8_t matter because a plain char may be signed, and a byte
// such as 0xFF would then spill into the upper bits.
uint32_t FrameBig16(const std::string& a_sBytes, size_t a_nAt)
{
    return (uint32_t{static_cast<uint8_t>(a_sBytes[a_nAt])} << 8) | static_cast<uint8_t>(a_sBytes[a_nAt + 1]);
}

int WindowFrameType(const std::string& a_sFrame)
{
    // The type sits in bits 4 and 5 of byte 7, between flag bits, so it has to be shifted and
    // masked before it is compared.
    return (static_cast<uint8_t>(a_sFrame[7]) >> 4) & 3;
}

// A bare frame header as a peer would send it (the window itself does not check the check value).
std::string Frame(uint32_t a_nSequence, uint32_t a_nAck, int a_nType, uint8_t a_nFlags, uint32_t a_nCount,
                  const std::string& a_sPayload = std::string(), uint32_t a_nLength = 0)
{
    // Bytes 1 and 2, which come before the range the check value covers, stay zero. Sequence,
    // acknowledgement, count and length are cut to 16 bits and stored high byte first. The length
    // is whatever the caller passes and is not derived from the payload, which lets a test build a
    // record that claims more bytes than it has.
    std::string l_sFrame(12, '\0');
    l_sFrame[0] = 'M';
    l_sFrame[3] = static_cast<char>(a_nSequence >> 8);
    l_sFrame[4] = static_cast<char>(a_nSequence);
    l_sFrame[5] = static_cast<char>(a_nAck >> 8);
    l_sFrame[6] = static_cast<char>(a_nAck);
    l_sFrame[7] = static_cast<char>(a_nFlags | (a_nType << 4));
    l_sFrame[8] = static_cast<char>(a_nCount >> 8);
    l_sFrame[9] = static_cast<char>(a_nCount);
    l_sFrame[10] = static_cast<char>(a_nLength >> 8);
    l_sFrame[11] = static_cast<char>(a_nLength);
    return l_sFrame + a_sPayload;
}

// Hands a frame straight to one window, bypassing the wire, so a test decides exactly which frames
// arrive, in what order and how often.
int Receive(CNetworkLayerWindow& a_window, const std::string& a_sFrame)
{
    return a_window.ReceiveFrame(reinterpret_cast<const uint8_t*>(a_sFrame.data()),
                                 static_cast<uint32_t>(a_sFrame.size()));
}

// Two networked layers with window 0 of each bound to the other, no handshake.
class WindowPairTest : public ::testing::Test {
protected:
    WindowPairTest() : one(clock, wire, 0x0A000001u, 1000), two(clock, wire, 0x0A000002u, 2000)
    {
        // The nodes must be linked before AddressOf is asked for the peer. Each side then opens
        // its first connection window, which the accessors below rely on being index 0.
        Link(one, two);
        int32_t l_nTwo = one.AddressOf(two);
        int32_t l_nOne = two.AddressOf(one);
        EXPECT_EQ(one.In().OpenConnectionWindow(l_nTwo, l_nTwo), 0);
        EXPECT_EQ(two.In().OpenConnectionWindow(l_nOne, l_nOne), 0);
    }
    CNetworkLayerWindow& WindowOne() { return one.In().m_aWindows[0]; }
    CNetworkLayerWindow& WindowTwo() { return two.In().m_aWindows[0]; }
    // Copies the queued datagrams in sending order and empties the queue. Frames taken this way no
    // longer reach the peer by themselves: a test either passes them to Receive or has in effect
    // lost them.
    std::vector<std::string> TakeWire()
    {
        std::vector<std::string> l_frames;
        for (const WireDatagram& l_datagram : wire.Queue()) {
            l_frames.push_back(l_datagram.bytes);
        }
        wire.Queue().clear();
        return l_frames;
    }
    void RunBoth(int a_nSteps, uint32_t a_nStepMs = 10) { RunFrames(clock, wire, {&one, &two}, a_nSteps, a_nStepMs); }

    // The clock and wire must stay declared above the nodes. Members are constructed in
    // declaration order and destroyed in reverse, so both exist for as long as the nodes built
    // from them.
    FakeClock clock{1000};
    FakeWire wire;
    NetNode one;
    NetNode two;
};

TEST(NetworkFrameCheckTest, TheCheckValueIsTheUnfinishedReflectedCrcOfByteThreeOn)
{
    // The first literal is split after the zeros because "\0" followed directly by "12" would be
    // read as one octal escape. The three-byte frame covers the empty case: no byte from index 3
    // on exists, so the expected value is 0.
    for (const std::string& l_sFrame : {std::string("M\0\0" "123456789", 12), std::string(960, '\x5A'), std::string("MXY")}) {
        uint32_t l_nRegister = 0;
        for (size_t i = 3; i < l_sFrame.size(); ++i) {
            l_nRegister ^= static_cast<uint8_t>(l_sFrame[i]);
            for (int k = 0; k < 8; ++k) {
                l_nRegister = (l_nRegister >> 1) ^ ((l_nRegister & 1) ? 0xEDB88320u : 0u);
            }
        }
        // The register starts at 0 and is not inverted at the end, unlike the usual CRC-32, and
        // only its low 16 bits are compared.
        EXPECT_EQ(NetworkFrameCheckValue(reinterpret_cast<const uint8_t*>(l_sFrame.data()),
                                         static_cast<uint32_t>(l_sFrame.size())),
                  l_nRegister & 0xFFFF);
    }
}

TEST(NetworkFrameCheckTest, TheFastCheckValueMatchesTheTableOneByteAtATimeForEveryLengthAndAlignment)
{
    uint32_t l_aTable[256];
    BuildByteWiseCheckTable(l_aTable);
    // The eight spare bytes leave room for the largest start offset: offset 7 plus length 960 ends
    // at byte 967 of 968.
    std::string l_sBytes(960 + 8, '\0');
    uint32_t l_nState = 1;
    // A fixed-seed generator fills the buffer, so a failing length and offset can be reproduced.
    // The top byte of the state is used because the low bits of such a generator repeat quickly.
    for (char& l_cByte : l_sBytes) {
        l_nState = l_nState * 1664525u + 1013904223u;
        l_cByte = static_cast<char>(l_nState >> 24);
    }
    for (uint32_t l_nOffset = 0; l_nOffset < 8; ++l_nOffset) {
        const uint8_t* l_pFrame = reinterpret_cast<const uint8_t*>(l_sBytes.data()) + l_nOffset;
        // Lengths 0 to 2 are included on purpose: the loop from byte 3 does not run for them, so
        // the value must be 0 and no length may underflow.
        for (uint32_t l_nLength = 0; l_nLength <= 960; ++l_nLength) {
            uint32_t l_nRegister = 0;
            for (uint32_t i = 3; i < l_nLength; ++i) {
                l_nRegister = (l_nRegister >> 8) ^ l_aTable[(l_nRegister ^ l_pFrame[i]) & 0xFF];
            }
            ASSERT_EQ(NetworkFrameCheckValue(l_pFrame, l_nLength), l_nRegister & 0xFFFF)
                << "length " << l_nLength << " offset " << l_nOffset;
        }
    }
}

TEST(NetworkTicksTest, TicksAndSequencesCompareAcrossTheirWrap)
{
    // Tick 5 lies 21 ticks after 0xFFFFFFF0 once the counter wraps, so it counts as reached
    // although it is numerically smaller. On equal ticks, reached holds and passed does not.
    EXPECT_TRUE(NetTickReached(5, 0xFFFFFFF0u));
    EXPECT_FALSE(NetTickReached(0xFFFFFFF0u, 5));
    EXPECT_TRUE(NetTickReached(7, 7));
    EXPECT_FALSE(NetTickPassed(7, 7));
    struct Case {
        uint32_t x, low, high;
        bool inside;
    };
    // The range includes its low end and excludes its high end, modulo 65536. From 65534 to 2 it
    // holds 65534, 65535, 0 and 1, and equal ends mean an empty range.
    for (const Case& l_case : {Case{5, 4, 8, true}, Case{8, 4, 8, false}, Case{65535, 65534, 2, true},
                               Case{1, 65534, 2, true}, Case{2, 65534, 2, false}, Case{3, 3, 3, false}}) {
        EXPECT_EQ(NetSeqInRange(l_case.x, l_case.low, l_case.high), l_case.inside) << l_case.x;
    }
}

TEST_F(WindowPairTest, DeliveryStaysInOrderOverAWireThatDropsDuplicatesAndReorders)
{
    wire.SetFaults(0.15, 0.1, true);
    std::vector<std::string> l_sent;
    std::vector<std::string> l_back;
    for (int i = 0; i < 240; ++i) {
        // Mixes messages larger than the 948 payload bytes of one frame with small ones. The test
        // for 7 comes first, so i = 35 gives 3000 bytes, i = 5 gives 700 and i = 11 gives 21.
        size_t l_nSize = (i % 7 == 0) ? 3000 : (i % 5 == 0 ? 700 : static_cast<size_t>(10 + i));
        l_sent.push_back(Pattern(l_nSize, static_cast<uint32_t>(i)));
        l_back.push_back(Pattern(static_cast<size_t>(20 + i % 300), static_cast<uint32_t>(1000 + i)));
        ASSERT_TRUE(Send(one.layer, 0, l_sent.back(), i % 3 == 0 ? kNetSendNow : 0));
        ASSERT_TRUE(Send(two.layer, 0, l_back.back()));
        RunBoth(1, 100);
    }
    // Sending has ended, so this only gives resends time to fill the remaining holes. The step
    // limit turns a stalled connection into a failed count below instead of an endless loop.
    for (int i = 0; i < 3000 && (two.app.Framed().size() < l_sent.size() || one.app.Framed().size() < l_back.size());
         ++i) {
        RunBoth(1, 100);
    }
    // Guards the test itself: if no datagram had been dropped, the ordering checks would say
    // nothing about recovery.
    EXPECT_GT(wire.m_nDropped, 0);
    std::vector<ReceivedMessage> l_got = two.app.Framed();
    ASSERT_EQ(l_got.size(), l_sent.size());
    for (size_t i = 0; i < l_sent.size(); ++i) {
        ASSERT_TRUE(l_got[i].bytes == l_sent[i]) << i;
    }
    std::vector<ReceivedMessage> l_gotBack = one.app.Framed();
    ASSERT_EQ(l_gotBack.size(), l_back.size());
    for (size_t i = 0; i < l_back.size(); ++i) {
        ASSERT_TRUE(l_gotBack[i].bytes == l_back[i]) << i;
    }
    EXPECT_TRUE(WindowOne().IsOpen());
    EXPECT_TRUE(WindowTwo().IsOpen());
}

TEST_F(WindowPairTest, AGapIsRequestedOnceAndClosedInOrder)
{
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(Send(one.layer, 0, "m" + std::to_string(i), kNetSendNow));
    }
    std::vector<std::string> l_frames = TakeWire();
    ASSERT_EQ(l_frames.size(), 8u);
    // Frame 4 is held back. Frames 5, 6 and 7 each reveal the same gap, yet only one resend
    // request may result.
    for (int i : {0, 1, 2, 3, 5, 6, 7}) {
        EXPECT_EQ(Receive(WindowTwo(), l_frames[i]), 1);
    }
    std::vector<std::string> l_requests;
    for (const std::string& l_sFrame : TakeWire()) {
        if (WindowFrameType(l_sFrame) == CNetworkLayerWindow::kTypeResendRequest) {
            l_requests.push_back(l_sFrame);
        }
    }
    ASSERT_EQ(l_requests.size(), 1u);
    // The request carries the last frame received in order, 3, in its acknowledgement field, which
    // tells the sender that 4 is the one missing.
    EXPECT_EQ(FrameBig16(l_requests[0], 5), 3u);
    EXPECT_EQ(WindowTwo().m_bResendRequestAllowed, 0);

    // Frame 4 closes the gap, so the next expected sequence jumps over the stored 5 to 7 straight
    // to 8, and a later gap may be requested again.
    EXPECT_EQ(Receive(WindowTwo(), l_frames[4]), 1);
    EXPECT_EQ(WindowTwo().m_bResendRequestAllowed, 1);
    EXPECT_EQ(WindowTwo().m_nNextExpected, 8u);
    // A duplicate of a frame already passed on only counts for its acknowledgement.
    EXPECT_EQ(Receive(WindowTwo(), l_frames[2]), 1);
    EXPECT_EQ(WindowTwo().m_receiveList1.size(), 8u);
    while (WindowTwo().DeliverMessage(1) != 0) {
    }
    std::vector<ReceivedMessage> l_got = two.app.Framed();
    ASSERT_EQ(l_got.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(l_got[i].bytes, "m" + std::to_string(i));
    }
}

TEST_F(WindowPairTest, AnAcknowledgementAcrossTheSequenceWrapReleasesOnlyWhatItCovers)
{
    // Both windows must be moved together and before anything is sent, or the peer would see
    // sequences outside its receive range. The receive end itself wraps: 65534 + 16 becomes 14.
    for (CNetworkLayerWindow* l_pWindow : {&WindowOne(), &WindowTwo()}) {
        l_pWindow->m_nOldestUnacknowledged = 65534;
        l_pWindow->m_nNextToSend = 65534;
        l_pWindow->m_nNextExpected = 65534;
        l_pWindow->m_nReceiveEnd = (65534 + 16) & 0xFFFF;
    }
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Send(one.layer, 0, "w" + std::to_string(i), kNetSendNow));
    }
    std::vector<std::string> l_frames = TakeWire();
    ASSERT_EQ(l_frames.size(), 4u);
    EXPECT_EQ(FrameBig16(l_frames[1], 3), 65535u);
    EXPECT_EQ(FrameBig16(l_frames[2], 3), 0u);
    EXPECT_EQ(WindowOne().m_nInFlight, 4u);

    // Acknowledging 65535 covers 65534 and 65535. Of the four frames in flight, 0 and 1 remain,
    // and the oldest unacknowledged sequence becomes 0.
    EXPECT_EQ(Receive(WindowOne(), Frame(0, 65535, CNetworkLayerWindow::kTypeAck, 0, 0)), 1);
    EXPECT_EQ(WindowOne().m_nInFlight, 2u);
    EXPECT_EQ(WindowOne().m_nOldestUnacknowledged, 0u);

    // The peer takes frames 65534 to 1 in order across the wrap.
    for (const std::string& l_sFrame : l_frames) {
        Receive(WindowTwo(), l_sFrame);
    }
    EXPECT_EQ(WindowTwo().m_nNextExpected, 2u);
    // A new connection's first acknowledgement (next expected 0, minus 1) covers nothing.
    CNetworkLayerWindow l_fresh;
    l_fresh.Reset(&one.In());
    EXPECT_EQ(l_fresh.m_nNextExpected, 0u);
}

TEST_F(WindowPairTest, AFullWindowQueuesAndGivesStreamZeroOneTurnPerRun)
{
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(Send(one.layer, 0, "f" + std::to_string(i), kNetSendNow));
    }
    EXPECT_EQ(TakeWire().size(), 16u);
    EXPECT_EQ(WindowOne().m_nInFlight, 16u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Send(one.layer, 0, "one" + std::to_string(i), kNetSendNow));
    }
    ASSERT_TRUE(Send(one.layer, 0, "zero", kNetSendNow | kNetSendStream0));
    EXPECT_TRUE(TakeWire().empty());
    EXPECT_EQ(WindowOne().QueuedSendFrames(), 4u);

    // Acknowledging 15 covers all sixteen frames in flight and makes room for the four queued
    // ones. The stream-0 message leaves first although it was queued last, and the stream-1
    // messages follow in their own order.
    Receive(WindowOne(), Frame(0, 15, CNetworkLayerWindow::kTypeAck, 0, 0));
    std::vector<std::string> l_frames = TakeWire();
    ASSERT_EQ(l_frames.size(), 4u);
    EXPECT_EQ(l_frames[0].substr(12), "zero");
    EXPECT_EQ(static_cast<uint8_t>(l_frames[0][7]) & CNetworkLayerWindow::kFlagStream1, 0);
    EXPECT_EQ(l_frames[1].substr(12), "one0");
    EXPECT_EQ(l_frames[3].substr(12), "one2");
    // The frames after the first still saw stream-1 frames waiting behind them.
    EXPECT_NE(static_cast<uint8_t>(l_frames[1][7]) & CNetworkLayerWindow::kFlagMoreWaiting, 0);
    EXPECT_EQ(static_cast<uint8_t>(l_frames[3][7]) & CNetworkLayerWindow::kFlagMoreWaiting, 0);
}

TEST_F(WindowPairTest, ResendsFollowTheirDeadlineThenShrinkAndLaterGrowTheWindow)
{
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(Send(one.layer, 0, "r" + std::to_string(i), kNetSendNow));
    }
    TakeWire();
    const uint32_t l_nSent = clock.TickCount();
    // Counts only data frames, so acknowledgement-type frames sent by the same timer run do not
    // pass for resends. Each call also empties the wire, so a count covers just the time since the
    // previous one.
    auto l_resends = [&]() {
        int l_nCount = 0;
        for (const std::string& l_sFrame : TakeWire()) {
            l_nCount += WindowFrameType(l_sFrame) == CNetworkLayerWindow::kTypeData ? 1 : 0;
        }
        return l_nCount;
    };
    clock.Set(l_nSent + 3500);
    one.layer.UpdateTimers(kNetSideClient);
    EXPECT_EQ(l_resends(), 0);
    // The deadline must be exceeded, so 3500 ms yields nothing and 3501 ms yields a resend. Each
    // timer run resends one frame here, and the third in a row marks the window for shrinking.
    for (int i = 1; i <= 3; ++i) {
        clock.Set(l_nSent + 3500 + i);
        one.layer.UpdateTimers(kNetSideClient);
        EXPECT_EQ(l_resends(), 1) << i;
    }
    EXPECT_EQ(WindowOne().m_nResendsInARow, 3u);
    EXPECT_EQ(WindowOne().m_bShrinkPending, 1);
    EXPECT_EQ(WindowOne().m_nWindowSize, 16u);

    // The shrink waits until no more than half the window is in flight.
    Receive(WindowOne(), Frame(0, 6, CNetworkLayerWindow::kTypeAck, 0, 0));
    one.layer.UpdateTimers(kNetSideClient);
    EXPECT_EQ(WindowOne().m_nWindowSize, 16u);
    Receive(WindowOne(), Frame(0, 7, CNetworkLayerWindow::kTypeAck, 0, 0));
    one.layer.UpdateTimers(kNetSideClient);
    EXPECT_EQ(WindowOne().m_nWindowSize, 8u);
    EXPECT_EQ(WindowOne().m_bShrinkPending, 0);
    // Slots are indexed by sequence modulo window size, so shrinking has to move the frames still
    // in flight. Sequence 8 must now be in slot 0 and 15 in slot 7, each still holding its own
    // frame bytes.
    for (uint32_t l_nSequence = 8; l_nSequence < 16; ++l_nSequence) {
        const CNetworkLayerWindow::SendSlot& l_slot = WindowOne().m_aSendSlots[l_nSequence % 8];
        ASSERT_EQ(l_slot.state, 1);
        const uint8_t* l_pBytes = one.In().m_pFramePool->GetBytes(l_slot.frameId);
        EXPECT_EQ((uint32_t{l_pBytes[3]} << 8 | l_pBytes[4]), l_nSequence);
    }
    Receive(WindowOne(), Frame(0, 15, CNetworkLayerWindow::kTypeAck, 0, 0));
    TakeWire();

    // A hundred acknowledgements without a resend double the window again.
    for (uint32_t l_nSequence = 16; l_nSequence < 16 + 100; ++l_nSequence) {
        ASSERT_TRUE(Send(one.layer, 0, "g", kNetSendNow));
        Receive(WindowOne(), Frame(0, l_nSequence, CNetworkLayerWindow::kTypeAck, 0, 0));
    }
    TakeWire();
    EXPECT_EQ(WindowOne().m_nWindowSize, 8u);
    // The hundredth acknowledgement alone does not change the size; growth, like shrinking, takes
    // effect in the timer run.
    one.layer.UpdateTimers(kNetSideClient);
    EXPECT_EQ(WindowOne().m_nWindowSize, 16u);
}

TEST_F(WindowPairTest, AnIdleConnectionSendsKeepalivesEveryTwoSeconds)
{
    TakeWire();
    clock.Advance(2000);
    one.layer.UpdateTimers(kNetSideClient);
    EXPECT_TRUE(TakeWire().empty());
    // Two seconds must be exceeded: nothing is sent at 2000 ms, and at 2001 ms a bare 12-byte
    // header goes out as an acknowledgement.
    clock.Advance(1);
    one.layer.UpdateTimers(kNetSideClient);
    std::vector<std::string> l_frames = TakeWire();
    ASSERT_EQ(l_frames.size(), 1u);
    EXPECT_EQ(WindowFrameType(l_frames[0]), CNetworkLayerWindow::kTypeAck);
    EXPECT_EQ(l_frames[0].size(), 12u);
}

TEST_F(WindowPairTest, AMultiFrameMessageWaitsForAllItsPiecesAndBadCountsAreDropped)
{
    // 949 plain bytes: two frames of 948 and 1 payload bytes.
    std::string l_sMessage = Pattern(949, 3);
    // Compression is turned off so that the frame sizes are exact: 12 + 948 = 960 and 12 + 1 = 13.
    ASSERT_TRUE(Send(one.layer, 0, l_sMessage, kNetSendNoCompression));
    std::vector<std::string> l_frames = TakeWire();
    ASSERT_EQ(l_frames.size(), 2u);
    EXPECT_EQ(l_frames[0].size(), 960u);
    EXPECT_EQ(l_frames[1].size(), 13u);
    EXPECT_EQ(FrameBig16(l_frames[0], 8), 2u);
    Receive(WindowTwo(), l_frames[0]);
    EXPECT_EQ(WindowTwo().DeliverMessage(1), 0);
    Receive(WindowTwo(), l_frames[1]);
    EXPECT_EQ(WindowTwo().DeliverMessage(1), 1);
    ASSERT_EQ(two.app.Framed().size(), 1u);
    EXPECT_TRUE(two.app.Framed()[0].bytes == l_sMessage);

    // A count beyond the largest message is dropped at once, without waiting for its pieces;
    // a count that a later frame contradicts is dropped too, and what follows goes on.
    two.app.messages.clear();
    const uint8_t l_nStream1 = CNetworkLayerWindow::kFlagStream1;
    // Sequences continue at 2 because the message above used 0 and 1. Frame 3 announces two
    // pieces, but frame 4 starts a message of one, so the unfinished "liar" must go while "ok" is
    // still delivered.
    Receive(WindowTwo(), Frame(2, 65535, 0, l_nStream1, CNetworkLayerWindow::kMaxMessagePieces + 1, "huge"));
    Receive(WindowTwo(), Frame(3, 65535, 0, l_nStream1, 2, "liar"));
    Receive(WindowTwo(), Frame(4, 65535, 0, l_nStream1 | 2, 1, "ok", 2));
    while (WindowTwo().DeliverMessage(1) != 0) {
    }
    ASSERT_EQ(two.app.Framed().size(), 1u);
    EXPECT_EQ(two.app.Framed()[0].bytes, "ok");
    EXPECT_TRUE(WindowTwo().m_receiveList1.empty());
    // Dropped messages must give their frames back to the pool just as delivered ones do.
    EXPECT_EQ(two.In().m_pFramePool->GetUsedCount(), 0);
}

TEST_F(WindowPairTest, ARecordThatClaimsMoreThanRemainsEndsTheFrame)
{
    std::string l_sSecond = Frame(0, 0, 0, 0, 0, "xyz", 3);
    // Records after the first keep the 12-byte header layout, but bytes 0 to 6, which hold the
    // frame-wide fields, are blank.
    l_sSecond.replace(0, 7, std::string(7, '\0'));
    std::string l_sLiar = Frame(0, 0, 0, 0, 0, "short", 500);
    l_sLiar.replace(0, 7, std::string(7, '\0'));
    // The last record claims 500 bytes with only 5 left. Parsing stops there, and the two records
    // before it are still delivered.
    std::string l_sFrame = Frame(0, 65535, 0, 0x0A, 1, "abc", 3) + l_sSecond + l_sLiar;
    Receive(WindowTwo(), l_sFrame);
    while (WindowTwo().DeliverMessage(1) != 0) {
    }
    std::vector<ReceivedMessage> l_got = two.app.Framed();
    ASSERT_EQ(l_got.size(), 2u);
    EXPECT_EQ(l_got[0].bytes, "abc");
    EXPECT_EQ(l_got[1].bytes, "xyz");
}

TEST_F(WindowPairTest, AReceiverThatHoldsBackDeliveryKeepsAtMostItsShareOfThePool)
{
    uint32_t l_nSent = 0;
    const uint32_t l_nTotal = CNetworkLayerWindow::kMaxQueuedFrames + 100;
    uint32_t l_nMostHeld = 0;
    for (int l_nStep = 0; l_nStep < 4000 && two.app.Framed().size() < l_nTotal; ++l_nStep) {
        // Feeds the sender only while fewer than 200 frames are queued, because a sender whose own
        // queue fills up loses its connection.
        for (int k = 0; k < 40 && l_nSent < l_nTotal && WindowOne().QueuedSendFrames() < 200; ++k) {
            ASSERT_TRUE(Send(one.layer, 0, "q" + std::to_string(l_nSent++), kNetSendNow));
        }
        wire.Deliver();
        // The receiver accepts packets but passes none on up to step 1500, so its backlog has time
        // to reach the limit. Delivery then starts, and the messages that were refused room must
        // still arrive through resends.
        bool l_bDeliver = l_nStep > 1500;
        one.layer.ProcessReceivedPackets(true);
        two.layer.ProcessReceivedPackets(l_bDeliver);
        ASSERT_LE(WindowTwo().HeldReceiveFrames(), CNetworkLayerWindow::kMaxQueuedFrames);
        l_nMostHeld = std::max(l_nMostHeld, WindowTwo().HeldReceiveFrames());
        one.layer.UpdateTimers(kNetSideClient);
        two.layer.UpdateTimers(kNetSideClient);
        clock.Advance(50);
    }
    // The limit must be reached exactly; a lower peak would mean that the bound checked in the
    // loop was never put to the test.
    EXPECT_EQ(l_nMostHeld, CNetworkLayerWindow::kMaxQueuedFrames);
    std::vector<ReceivedMessage> l_got = two.app.Framed();
    ASSERT_EQ(l_got.size(), l_nTotal);
    for (uint32_t i = 0; i < l_nTotal; ++i) {
        ASSERT_EQ(l_got[i].bytes, "q" + std::to_string(i));
    }
}

TEST_F(WindowPairTest, APeerThatNeverAcknowledgesIsDroppedWhenItsQueueIsFull)
{
    // Sixteen frames fill the window and the rest exactly fill the queue, which is still allowed.
    // One more message is what closes the connection, and its frames must all return to the pool.
    for (uint32_t i = 0; i < CNetworkLayerWindow::kMaxQueuedFrames + 16; ++i) {
        Send(one.layer, 0, "x", kNetSendNow);
    }
    EXPECT_TRUE(WindowOne().IsOpen());
    Send(one.layer, 0, "x", kNetSendNow);
    one.layer.UpdateTimers(kNetSideClient);
    EXPECT_FALSE(WindowOne().IsOpen());
    EXPECT_EQ(one.In().m_pFramePool->GetUsedCount(), 0);
}

// A client and a server through the handshake; the clock starts 20 s before the tick wraps.
class TimeoutTest : public ::testing::Test {
protected:
    TimeoutTest() : server(clock, wire, 0x0A000001u, 5121), client(clock, wire, 0x0A000002u, 5120)
    {
        server.side = kNetSideServer;
        server.layer.StartServerMode("T", 4);
        Link(client, server);
        int32_t l_nServer = client.AddressOf(server);
        client.layer.ConnectToServerAt(l_nServer, l_nServer, "Quiet", 0, 8109, "", 10, kNetRolePlayer);
        RunFrames(clock, wire, {&server, &client}, 10);
    }
    // Only one side runs; whatever it sends is lost.
    void RunAlone(NetNode& a_node, uint32_t a_nMs)
    {
        // Time advances in whole steps of 100 ms, so a duration that is no multiple is rounded up:
        // 59750 runs for 59800 ms.
        for (uint32_t l_nDone = 0; l_nDone < a_nMs; l_nDone += 100) {
            clock.Advance(100);
            a_node.layer.ProcessReceivedPackets(true);
            a_node.layer.UpdateTimers(a_node.side);
            wire.Queue().clear();
        }
    }

    FakeClock clock{0xFFFFFFFFu - 20000};
    FakeWire wire;
    NetNode server;
    NetNode client;
};

TEST_F(TimeoutTest, ASilentClientIsDroppedAfterTheTimeOutAcrossTheTickWrap)
{
    ASSERT_TRUE(client.layer.IsConnectedToServer());
    // Subtracts the silence that has already passed since the handshake. With the rounding in
    // RunAlone the total comes to 59800 to 59899 ms, still short of the time-out, and the 300 ms
    // added later carry it past 60000.
    uint32_t l_nQuiet = clock.TickCount() - server.In().m_aWindows[0].m_nLastReceived;
    RunAlone(server, 59800 - l_nQuiet);
    EXPECT_TRUE(server.In().m_aWindows[0].IsOpen());
    // The deadline lies beyond the wrap of the tick count.
    EXPECT_LT(clock.TickCount(), 60000u);
    RunAlone(server, 300);
    EXPECT_FALSE(server.In().m_aWindows[0].IsOpen());
    EXPECT_EQ(server.app.players.back(), std::make_tuple(0, 0, 0));
    EXPECT_FALSE(server.layer.GetPlayerInfo(0)->m_bInUse);
}

TEST_F(TimeoutTest, AClientThatHearsNothingLosesItsServer)
{
    ASSERT_TRUE(client.layer.IsConnectedToServer());
    // The same time-out seen from the client: after 60.1 s without a packet it must report the
    // loss to the app exactly once and keep a text for the reason.
    RunAlone(client, 60100);
    EXPECT_FALSE(client.layer.IsConnectedToServer());
    EXPECT_EQ(client.app.connectionLost, 1);
    EXPECT_EQ(client.layer.GetDisconnectText(), kNetTextConnectionLost);
}

}  // namespace
