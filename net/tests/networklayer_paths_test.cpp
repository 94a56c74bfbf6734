/*
 * Checks how messages become frames and come back out: compression, buffering of records,
 * splitting into pieces, delivery and the end of a connection. The fixture joins one sender to
 * three receivers through a fake wire and a fake clock, with the windows opened by hand. A test
 * sends through the layer, looks at raw datagrams or window fields, then runs whole frames or
 * delivers step by step. Time and traffic move only when a test moves them, so exact frame sizes
 * and counts can be expected. The last test stands apart and compares the codec with zlib's own
 * calls.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "netharness.h"

using namespace qdv::test;

namespace {

// The flag byte sits at offset 7 of the 12-byte header. Its low four bits are compared with the
// kFlag values, and bits 4 and 5 give the frame type. The index is not checked, so the frame must
// hold at least 8 bytes.
uint8_t PathFlags(const std::string& a_sFrame)
{
    return static_cast<uint8_t>(a_sFrame[7]);
}

// Reads two bytes, high byte first, so 00 7F gives 127. Both go through uint8_t because a plain
// char may be signed: a byte of 0x80 would otherwise widen to 0xFFFFFF80 and spoil the upper bits.
uint32_t PathBig16(const std::string& a_sBytes, size_t a_nAt)
{
    return (uint32_t{static_cast<uint8_t>(a_sBytes[a_nAt])} << 8) | static_cast<uint8_t>(a_sBytes[a_nAt + 1]);
}

uint32_t PathLittle32(const std::string& a_sBytes, size_t a_nAt)
{
    uint32_t l_nValue = 0;
    // Starts at the highest byte and shifts it up, so the bytes 80 00 00 00 give 128. The index
    // has to be signed, because an unsigned one would never fall below zero and end the loop.
    for (int i = 3; i >= 0; --i) {
        l_nValue = l_nValue << 8 | static_cast<uint8_t>(a_sBytes[a_nAt + i]);
    }
    return l_nValue;
}

// A sender with windows 0 to 2 open towards three receivers, no handshake.
class SendPathTest : public ::testing::Test {
protected:
    SendPathTest() : sender(clock, wire, 0x0A000001u, 1000)
    {
        // Window i of the sender leads to receivers[i], while each receiver holds the sender in
        // its own window 0. The tests use these numbers both as send targets and as the sender
        // reported with a message.
        for (int i = 0; i < 3; ++i) {
            receivers.push_back(std::make_unique<NetNode>(clock, wire, 0x0A000010u + i, 2000));
            NetNode& l_receiver = *receivers.back();
            Link(sender, l_receiver);
            int32_t l_nThere = sender.AddressOf(l_receiver);
            int32_t l_nHere = l_receiver.AddressOf(sender);
            // EXPECT and not ASSERT: a fatal assertion returns from the function it stands in,
            // which GoogleTest does not allow in a constructor.
            EXPECT_EQ(sender.In().OpenConnectionWindow(l_nThere, l_nThere), i);
            EXPECT_EQ(l_receiver.In().OpenConnectionWindow(l_nHere, l_nHere), 0);
            // Stands in for the result of a handshake, so that a receiver can send to
            // kNetTargetServer through window 0.
            l_receiver.In().m_nCurrentServerWindow = 0;
            l_receiver.In().m_bConnected = true;
        }
    }
    // Takes the datagrams off the wire, so they never arrive and count as lost. A test that goes
    // on to run frames then depends on the sender sending them again; PeekWire() avoids that.
    std::vector<std::string> TakeWire()
    {
        std::vector<std::string> l_frames;
        for (const WireDatagram& l_datagram : wire.Queue()) {
            l_frames.push_back(l_datagram.bytes);
        }
        wire.Queue().clear();
        return l_frames;
    }
    // The datagrams in transit, left on the wire.
    std::vector<std::string> PeekWire()
    {
        std::vector<std::string> l_frames;
        for (const WireDatagram& l_datagram : wire.Queue()) {
            l_frames.push_back(l_datagram.bytes);
        }
        return l_frames;
    }
    void RunAll(int a_nSteps)
    {
        RunFrames(clock, wire, {&sender, receivers[0].get(), receivers[1].get(), receivers[2].get()}, a_nSteps);
    }

    // The clock and the wire are declared before the nodes because the nodes are constructed with
    // them. Members are destroyed in reverse order, so both also outlive the nodes.
    FakeClock clock{1000};
    FakeWire wire;
    NetNode sender;
    // Held by pointer, so a reference to a receiver stays valid while the vector grows.
    std::vector<std::unique_ptr<NetNode>> receivers;
};

TEST_F(SendPathTest, Only128BytesAndMoreAreCompressedAndOnePlayerGetsTheRunningStream)
{
    // One byte below the threshold and exactly on it. With "send now" each message leaves in a
    // frame of its own, so the two headers can be compared.
    ASSERT_TRUE(Send(sender.layer, 1, Pattern(127, 1), kNetSendNow));
    ASSERT_TRUE(Send(sender.layer, 1, Pattern(128, 2), kNetSendNow));
    // The frames are only looked at, because the receiver still has to get both of them in
    // RunAll() below.
    std::vector<std::string> l_frames = PeekWire();
    ASSERT_EQ(l_frames.size(), 2u);
    EXPECT_EQ(PathFlags(l_frames[0]) & 0x0F, CNetworkLayerWindow::kFlagStream1 | CNetworkLayerWindow::kFlagFirstHeader);
    // In a single uncompressed record offset 10 holds the message length.
    EXPECT_EQ(PathBig16(l_frames[0], 10), 127u);
    // All four low bits are set: besides the two flags of the first frame, the record is marked as
    // compressed and as part of the running stream.
    EXPECT_EQ(PathFlags(l_frames[1]) & 0x0F, 0x0F);
    // A compressed payload begins with the plain length as four bytes, low byte first, directly
    // after the 12-byte header.
    EXPECT_EQ(PathLittle32(l_frames[1], 12), 128u);

    // The receiver's running stream takes both in turn.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Send(sender.layer, 1, Pattern(300, 2)));
    }
    RunAll(5);
    std::vector<ReceivedMessage> l_got = receivers[1]->app.Framed();
    // Two messages from above and five from the loop, in sending order: index 1 is the 128-byte
    // one and index 6 the last of 300 bytes.
    ASSERT_EQ(l_got.size(), 7u);
    EXPECT_TRUE(l_got[1].bytes == Pattern(128, 2));
    EXPECT_TRUE(l_got[6].bytes == Pattern(300, 2));
}

TEST_F(SendPathTest, IncompressibleMessagesStillFitTheRunningStreamsOutput)
{
    // Deflate output larger than its input must not make the send fail halfway through the
    // running stream.
    std::mt19937 l_rng(11);
    // The engine's sequence for a given seed is fixed by the C++ standard, so the same noise is
    // sent in every run.
    std::vector<std::string> l_sent;
    // 200 bytes fit in one frame, while 5000 and 140000 need many. All are above the 128-byte
    // threshold, so compression is tried on each.
    for (size_t l_nSize : {200u, 5000u, 140000u}) {
        std::string l_sNoise(l_nSize, '\0');
        for (char& l_cByte : l_sNoise) {
            l_cByte = static_cast<char>(l_rng());
        }
        l_sent.push_back(l_sNoise);
        ASSERT_TRUE(Send(sender.layer, 2, l_sNoise));
    }
    RunAll(60);
    std::vector<ReceivedMessage> l_got = receivers[2]->app.Framed();
    ASSERT_EQ(l_got.size(), l_sent.size());
    for (size_t i = 0; i < l_sent.size(); ++i) {
        EXPECT_TRUE(l_got[i].bytes == l_sent[i]) << i;
    }
    // The deflate stream of window 2 still exists after the noise, so the messages did not pass
    // merely because the stream had been given up.
    EXPECT_NE(sender.In().m_aWindows[2].m_pDeflate, nullptr);
}

TEST_F(SendPathTest, MessagesOnStreamZeroKeepTheRunningStreamInOrder)
{
    // Stream 0 leaves only on every eighth flush and is delivered after stream 1: a running
    // stream shared by both would be inflated out of order.
    for (int i = 0; i < 6; ++i) {
        // Messages 0, 2 and 4 go on stream 0, and 1, 3 and 5 on stream 1. All are long enough to
        // be compressed.
        ASSERT_TRUE(Send(sender.layer, 0, Pattern(300, static_cast<uint32_t>(i)), i % 2 == 0 ? kNetSendStream0 : 0));
    }
    RunAll(20);
    EXPECT_TRUE(receivers[0]->In().m_aWindows[0].IsOpen());
    std::vector<ReceivedMessage> l_got = receivers[0]->app.Framed();
    ASSERT_EQ(l_got.size(), 6u);
    for (const ReceivedMessage& l_message : l_got) {
        // Only the sizes are compared. The two streams are delivered in an order of their own, so
        // position i need not hold message i.
        EXPECT_EQ(l_message.bytes.size(), 300u);
    }
}

TEST_F(SendPathTest, BroadcastsAndMessagesToTheServerAreCompressedOnTheirOwn)
{
    std::string l_sMessage = Pattern(400, 5);
    ASSERT_TRUE(Send(sender.layer, kNetTargetAll, l_sMessage, kNetSendNow));
    std::vector<std::string> l_frames = PeekWire();
    ASSERT_EQ(l_frames.size(), 3u);
    for (const std::string& l_sFrame : l_frames) {
        // The mask 0x05 picks out the compressed and the running-stream bits, and only the first
        // may be set. Each window's running stream has its own history, so data packed against one
        // history could not be inflated with another.
        EXPECT_EQ(PathFlags(l_sFrame) & 0x05, CNetworkLayerWindow::kFlagCompressed);
    }
    // The client's messages to its server, although its window has a running stream.
    ASSERT_NE(receivers[0]->In().m_aWindows[0].m_pDeflate, nullptr);
    ASSERT_TRUE(Send(receivers[0]->layer, kNetTargetServer, l_sMessage, kNetSendNow));
    l_frames = PeekWire();
    // The three broadcast frames are still on the wire, so the client's frame is the fourth, at
    // index 3.
    ASSERT_EQ(l_frames.size(), 4u);
    EXPECT_EQ(PathFlags(l_frames[3]) & 0x05, CNetworkLayerWindow::kFlagCompressed);
    RunAll(5);
    for (auto& l_pReceiver : receivers) {
        ASSERT_EQ(l_pReceiver->app.Framed().size(), 1u);
        EXPECT_TRUE(l_pReceiver->app.Framed()[0].bytes == l_sMessage);
    }
    ASSERT_EQ(sender.app.Framed().size(), 1u);
    // The reported sender is the number of the window the message came through, and receivers[0]
    // sits in window 0.
    EXPECT_EQ(sender.app.Framed()[0].sender, 0);
    EXPECT_TRUE(sender.app.Framed()[0].bytes == l_sMessage);
}

TEST_F(SendPathTest, RecordsWaitInTheBufferUntilItReaches512BytesOrANewRecordDoesNotFit)
{
    CNetworkLayerWindow& l_window = sender.In().m_aWindows[0];
    // 488 bytes and the 12-byte header make 500, just under the 512-byte mark, so the record
    // stays. Compression is switched off because it would change the size.
    ASSERT_TRUE(Send(sender.layer, 0, Pattern(488, 1), kNetSendNoCompression));
    EXPECT_EQ(l_window.m_nRecordFill1, 500u);
    EXPECT_TRUE(TakeWire().empty());
    // Adds 12 + 20 = 32 bytes. The buffer then holds 532, passes the mark and leaves whole as one
    // frame. No flag is needed here, since 20 bytes are too few to be compressed.
    ASSERT_TRUE(Send(sender.layer, 0, Pattern(20, 2)));
    std::vector<std::string> l_frames = TakeWire();
    ASSERT_EQ(l_frames.size(), 1u);
    EXPECT_EQ(l_frames[0].size(), 532u);
    EXPECT_EQ(l_window.m_nRecordFill1, 0u);

    // 900 bytes waiting (two records of 450, put there by hand, since the senders never leave
    // that much) and a 60-byte message: the 900 leave first.
    std::string l_sFirst = Pattern(438, 7);
    ASSERT_TRUE(Send(sender.layer, 0, l_sFirst, kNetSendNoCompression));
    ASSERT_EQ(l_window.m_nRecordFill1, 450u);
    // The fill is raised by hand and the first record is copied behind itself, so the buffer holds
    // two well-formed records. The two 450-byte ranges do not overlap, as memcpy requires.
    l_window.m_nRecordFill1 = 900;
    std::memcpy(l_window.m_aRecordBuffer1 + 450, l_window.m_aRecordBuffer1, 450);
    // The new record needs 72 bytes, and 900 + 72 = 972 exceeds the 960 bytes a full frame has in
    // the piece test below. The 900 go out and the 72 start the buffer afresh.
    ASSERT_TRUE(Send(sender.layer, 0, Pattern(60, 8), kNetSendNoCompression));
    l_frames = TakeWire();
    ASSERT_EQ(l_frames.size(), 1u);
    EXPECT_EQ(l_frames[0].size(), 900u);
    EXPECT_EQ(l_window.m_nRecordFill1, 72u);

    // The flush deadline takes what waits.
    sender.layer.UpdateTimers(kNetSideClient);
    l_frames = TakeWire();
    ASSERT_EQ(l_frames.size(), 1u);
    EXPECT_EQ(l_frames[0].size(), 72u);
}

TEST_F(SendPathTest, A2000ByteMessageWithoutCompressionTravelsInThreePieces)
{
    // Leaves 12 + 30 = 42 bytes waiting in the buffer, so that the order of this record and the
    // pieces can be seen.
    ASSERT_TRUE(Send(sender.layer, 0, Pattern(30, 1)));
    ASSERT_TRUE(Send(sender.layer, 0, Pattern(2000, 2), kNetSendNoCompression));
    std::vector<std::string> l_frames = TakeWire();
    ASSERT_EQ(l_frames.size(), 4u);
    // The waiting record leaves before the pieces.
    EXPECT_EQ(l_frames[0].size(), 42u);
    // A full frame of 960 bytes carries 948 after its header. 2000 bytes split into 948 + 948 +
    // 104, and the last piece makes a frame of 116.
    EXPECT_EQ(l_frames[1].size(), 960u);
    EXPECT_EQ(l_frames[2].size(), 960u);
    EXPECT_EQ(l_frames[3].size(), 116u);
    // The first piece carries the number of pieces at offset 8 and the first-header flag; later
    // pieces have 0 there and lack the flag. Offset 10, the length in a single record, is 0 in the
    // first piece.
    EXPECT_EQ(PathBig16(l_frames[1], 8), 3u);
    EXPECT_EQ(PathBig16(l_frames[1], 10), 0u);
    EXPECT_EQ(PathFlags(l_frames[1]) & 0x0F, CNetworkLayerWindow::kFlagStream1 | CNetworkLayerWindow::kFlagFirstHeader);
    EXPECT_EQ(PathBig16(l_frames[2], 8), 0u);
    EXPECT_EQ(PathFlags(l_frames[3]) & 0x0F, CNetworkLayerWindow::kFlagStream1);
}

TEST_F(SendPathTest, ACompressedRecordMayAnnounceAtMostOneMebibyte)
{
    // Builds a compressed record by hand: a 12-byte header with only the flag byte set, the plain
    // length low byte first, then the zlib data. This way a length can be announced without going
    // through the sender.
    auto l_record = [](uint32_t a_nPlain) {
        std::vector<uint8_t> l_plain(a_nPlain, 'z');
        uLongf l_nSize = compressBound(a_nPlain);
        std::vector<uint8_t> l_packed(l_nSize);
        // l_nSize goes in as the room available and comes back as the bytes written, and only that
        // many are appended below.
        compress2(l_packed.data(), &l_nSize, l_plain.data(), a_nPlain, 7);
        std::string l_sRecord(12, '\0');
        l_sRecord[7] = static_cast<char>(CNetworkLayerWindow::kFlagCompressed);
        for (int i = 0; i < 4; ++i) {
            l_sRecord.push_back(static_cast<char>(a_nPlain >> (8 * i)));
        }
        l_sRecord.append(reinterpret_cast<const char*>(l_packed.data()), l_nSize);
        return l_sRecord;
    };
    NetNode& l_receiver = *receivers[0];
    // One byte above the limit, then exactly the limit. The first must leave no message, so the
    // single message expected afterwards has to be the one of 1048576 bytes.
    for (uint32_t l_nPlain : {1048577u, 1048576u}) {
        std::string l_sRecord = l_record(l_nPlain);
        l_receiver.In().HandleRecord(0, reinterpret_cast<const uint8_t*>(l_sRecord.data()),
                                     static_cast<uint32_t>(l_sRecord.size()));
    }
    ASSERT_EQ(l_receiver.app.Framed().size(), 1u);
    EXPECT_EQ(l_receiver.app.Framed()[0].bytes.size(), 1048576u);
    // Too short for its length prefix.
    const std::string l_sShort("\0\0\0\0\0\0\0\x04\0\0\0\0\x01\x02", 14);
    EXPECT_EQ(l_receiver.In().HandleRecord(0, reinterpret_cast<const uint8_t*>(l_sShort.data()), 14), 0);
    EXPECT_EQ(l_receiver.app.Framed().size(), 1u);
}

TEST_F(SendPathTest, ARecordThatFailsToInflateOnTheRunningStreamIsDroppedAndTheConnectionGoesOn)
{
    NetNode& l_receiver = *receivers[0];
    // Puts real history into the running stream first, so that there is a state the damaged
    // records could spoil.
    ASSERT_TRUE(Send(sender.layer, 0, Pattern(500, 1), kNetSendNow));
    RunAll(3);
    ASSERT_EQ(l_receiver.app.Framed().size(), 1u);

    std::string l_sBad(12, '\0');
    l_sBad[7] = static_cast<char>(CNetworkLayerWindow::kFlagCompressed | CNetworkLayerWindow::kFlagRunningStream);
    // Announces 16 plain bytes and follows with data that does not inflate. The length of 24 is 4
    // bytes of prefix, 19 characters and the literal's closing zero byte.
    l_sBad += std::string("\x10\0\0\0garbage-not-deflate", 24);
    // Twice: the second finds the stream as it was before the first.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(l_receiver.In().HandleRecord(0, reinterpret_cast<const uint8_t*>(l_sBad.data()),
                                               static_cast<uint32_t>(l_sBad.size())),
                  0);
    }
    // A whole receive pass follows, so that an end of the connection that waits for the next pass
    // would show as well.
    l_receiver.layer.ProcessReceivedPackets(true);
    EXPECT_TRUE(l_receiver.In().m_aWindows[0].IsOpen());
    EXPECT_EQ(l_receiver.app.connectionLost, 0);
    EXPECT_EQ(l_receiver.app.Framed().size(), 1u);

    // The sender's next messages on the same stream arrive whole.
    ASSERT_TRUE(Send(sender.layer, 0, Pattern(700, 3), kNetSendNow));
    // Repeats the very first message. Deflate can encode it as references back to earlier data,
    // which come out right only if the receiver's history is complete.
    ASSERT_TRUE(Send(sender.layer, 0, Pattern(500, 1), kNetSendNow));
    RunAll(3);
    const std::vector<ReceivedMessage> l_got = l_receiver.app.Framed();
    ASSERT_EQ(l_got.size(), 3u);
    EXPECT_TRUE(l_got[1].bytes == Pattern(700, 3));
    EXPECT_TRUE(l_got[2].bytes == Pattern(500, 1));
}

TEST_F(SendPathTest, MessagesTakenInWithoutDeliveryWaitForALaterPass)
{
    NetNode& l_receiver = *receivers[0];
    ASSERT_TRUE(Send(sender.layer, 0, "first", kNetSendNow));
    ASSERT_TRUE(Send(sender.layer, 0, "second", kNetSendNow));
    wire.Deliver();
    // With false the frames are taken in and acknowledged, but the handler is not called; the
    // messages stay in the layer.
    l_receiver.layer.ProcessReceivedPackets(false);
    EXPECT_TRUE(l_receiver.app.Framed().empty());
    // Taken in all the same: the sender hears its acknowledgement.
    wire.Deliver();
    sender.layer.ProcessReceivedPackets(true);
    EXPECT_EQ(sender.In().m_aWindows[0].m_nInFlight, 0u);
    // Nothing new is on the way to the receiver now, so both messages come from what the earlier
    // pass kept.
    l_receiver.layer.ProcessReceivedPackets(true);
    ASSERT_EQ(l_receiver.app.Framed().size(), 2u);
    EXPECT_EQ(l_receiver.app.Framed()[1].bytes, "second");
}

TEST_F(SendPathTest, FramesGoToTheWindowThatNowHoldsTheirAddress)
{
    NetNode& l_receiver = *receivers[0];
    ASSERT_TRUE(Send(sender.layer, 0, "before", kNetSendNow));
    wire.Deliver();
    l_receiver.layer.ProcessReceivedPackets(true);
    ASSERT_EQ(l_receiver.app.Framed().size(), 1u);
    EXPECT_EQ(l_receiver.app.Framed()[0].sender, 0);

    // Both ends start their connection again; at the receiver another peer now holds window 0 and
    // the sender's address comes back in window 1.
    const int32_t l_nSender = l_receiver.In().m_aWindows[0].m_nReceiveAddressId;
    l_receiver.In().m_aWindows[0].Clear();
    sender.In().m_aWindows[0].Clear();
    const int32_t l_nOther = l_receiver.Sockets().FindOrAddAddress(kNetKindIp, 0x0A0000F0u, nullptr, 2500);
    // The other peer is opened first and therefore gets the free window 0, which leaves window 1
    // for the sender. In the opposite order the address would return to its old window and the
    // test would show nothing.
    ASSERT_EQ(l_receiver.In().OpenConnectionWindow(l_nOther, l_nOther), 0);
    ASSERT_EQ(l_receiver.In().OpenConnectionWindow(l_nSender, l_nSender), 1);
    ASSERT_EQ(sender.In().OpenConnectionWindow(sender.AddressOf(l_receiver), sender.AddressOf(l_receiver)), 0);
    ASSERT_TRUE(Send(sender.layer, 0, "after", kNetSendNow));
    wire.Deliver();
    l_receiver.layer.ProcessReceivedPackets(true);
    ASSERT_EQ(l_receiver.app.Framed().size(), 2u);
    EXPECT_EQ(l_receiver.app.Framed()[1].bytes, "after");
    // Window numbers are local to each end: the sender still sends through its window 0, while the
    // receiver now reports window 1.
    EXPECT_EQ(l_receiver.app.Framed()[1].sender, 1);
    // The frame was not counted in window 0, which still waits for its first one.
    EXPECT_EQ(l_receiver.In().m_aWindows[0].m_nNextExpected, 0u);
}

TEST_F(SendPathTest, SendNowRecordsOfOnePassShareFramesInOrderAndKeepTheWindow)
{
    CNetworkLayerWindow& l_window = sender.In().m_aWindows[0];
    sender.layer.BeginSendPass();
    // Passes nest. Two are begun, so the first EndSendPass() below must leave the wire empty and
    // only the outer one lets the frames go.
    sender.layer.BeginSendPass();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Send(sender.layer, 0, "now" + std::to_string(i), kNetSendNow));
    }
    ASSERT_TRUE(Send(sender.layer, 0, "zero", kNetSendNow | kNetSendStream0));
    ASSERT_TRUE(Send(sender.layer, 1, "other", kNetSendNow));
    sender.layer.EndSendPass();
    EXPECT_TRUE(PeekWire().empty());
    sender.layer.EndSendPass();
    std::vector<std::string> l_frames = TakeWire();
    ASSERT_EQ(l_frames.size(), 3u);
    // Three records of 12 + 4 bytes share one frame of 48. The text of record k starts at 16k +
    // 12, which puts "now2" at offset 44.
    EXPECT_EQ(l_frames[0].size(), 3u * (12 + 4));
    EXPECT_EQ(l_frames[0].substr(12, 4), "now0");
    EXPECT_EQ(l_frames[0].substr(44, 4), "now2");
    // The stream 0 record travels in a frame of its own, and the message for window 1 follows in
    // the third.
    EXPECT_EQ(PathFlags(l_frames[1]) & CNetworkLayerWindow::kFlagStream1, 0);
    EXPECT_EQ(l_frames[2].substr(12), "other");
    EXPECT_EQ(l_window.m_nRecordFill1, 0u);
    EXPECT_EQ(l_window.m_nSendNowPending, 0u);

    // A full window: the pass's frames queue behind it and leave in order as it opens.
    for (int i = 0; i < 16; ++i) {
        // 612 bytes with the header pass the 512-byte mark, so each message leaves its buffer at
        // once and 16 of them fill the window.
        ASSERT_TRUE(Send(sender.layer, 0, Pattern(600, static_cast<uint32_t>(i)), kNetSendNoCompression));
    }
    sender.layer.BeginSendPass();
    ASSERT_TRUE(Send(sender.layer, 0, "late0", kNetSendNow));
    ASSERT_TRUE(Send(sender.layer, 0, "late1", kNetSendNow));
    sender.layer.EndSendPass();
    EXPECT_GT(l_window.QueuedSendFrames(), 0u);
    RunAll(20);
    std::vector<ReceivedMessage> l_got = receivers[0]->app.Framed();
    // Four messages of the first pass, the sixteen large ones and the two late ones. The first
    // four arrive although TakeWire() removed their frames, so they were sent again. The late ones
    // stand at 4 + 16 = 20 and 21.
    ASSERT_EQ(l_got.size(), 4u + 16u + 2u);
    EXPECT_EQ(l_got[2].bytes, "now2");
    EXPECT_EQ(l_got[20].bytes, "late0");
    EXPECT_EQ(l_got[21].bytes, "late1");
}

TEST_F(SendPathTest, RecordsOfOnePassFillTheirFramesBeyondTheFillMark)
{
    // Outside a pass a buffer leaves as soon as it holds 512 bytes.
    ASSERT_TRUE(Send(sender.layer, 0, Pattern(300, 1), kNetSendNoCompression));
    ASSERT_TRUE(Send(sender.layer, 0, Pattern(300, 2), kNetSendNoCompression));
    std::vector<std::string> l_frames = PeekWire();
    ASSERT_EQ(l_frames.size(), 1u);
    // The first record leaves 312 bytes waiting, and the second brings them to 624, past the mark.
    EXPECT_EQ(l_frames[0].size(), 2u * (12 + 300));

    // Inside one the records join until one does not fit, and the pass end places what is
    // left, "send now" or not.
    sender.layer.BeginSendPass();
    for (uint32_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(Send(sender.layer, 0, Pattern(300, 10 + i), kNetSendNoCompression));
    }
    // Three records make 936 bytes, and a fourth would make 1248, which no frame holds. The first
    // three are placed, and the last two wait with 624 bytes, above the mark that applies outside
    // a pass.
    EXPECT_EQ(sender.In().m_aWindows[0].m_nRecordFill1, 2u * (12 + 300));
    sender.layer.EndSendPass();
    l_frames = PeekWire();
    ASSERT_EQ(l_frames.size(), 3u);
    EXPECT_EQ(l_frames[1].size(), 3u * (12 + 300));
    EXPECT_EQ(l_frames[2].size(), 2u * (12 + 300));
    EXPECT_EQ(sender.In().m_aWindows[0].m_nRecordFill1, 0u);
    RunAll(20);
    std::vector<ReceivedMessage> l_got = receivers[0]->app.Framed();
    ASSERT_EQ(l_got.size(), 7u);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(l_got[2 + i].bytes, Pattern(300, 10 + i));
    }
}

TEST_F(SendPathTest, AnswersSentWhileMessagesAreDeliveredLeaveTogetherWithTheAcknowledgement)
{
    NetNode& l_receiver = *receivers[0];
    // The handler runs inside the receive pass, so its answers gather in that pass. The captured
    // node belongs to the fixture and outlives the handler.
    l_receiver.app.onMessage = [&l_receiver](const ReceivedMessage& a_message) {
        Send(l_receiver.layer, kNetTargetServer, "re:" + a_message.bytes, kNetSendNow);
    };
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(Send(sender.layer, 0, "ask" + std::to_string(i), kNetSendNow));
    }
    // Sent outside a pass, each "send now" message takes its own frame, so there are four frames
    // to acknowledge.
    ASSERT_EQ(PeekWire().size(), 4u);
    wire.Deliver();
    l_receiver.layer.ProcessReceivedPackets(true);
    // One data frame with the four answers, acknowledging all four questions: no bare
    // acknowledgement besides it.
    std::vector<std::string> l_frames = PeekWire();
    ASSERT_EQ(l_frames.size(), 1u);
    EXPECT_EQ((PathFlags(l_frames[0]) >> 4) & 3, CNetworkLayerWindow::kTypeData);
    // Offset 5 holds the number of the last frame received in order. Counting starts at 0, so 3
    // covers all four questions.
    EXPECT_EQ(PathBig16(l_frames[0], 5), 3u);
    // "re:ask0" has 7 bytes, so four records of 19 bytes make a frame of 76.
    EXPECT_EQ(l_frames[0].size(), 4u * (12 + 7));
    wire.Deliver();
    sender.layer.ProcessReceivedPackets(true);
    EXPECT_EQ(sender.In().m_aWindows[0].m_nInFlight, 0u);
    std::vector<ReceivedMessage> l_got = sender.app.Framed();
    ASSERT_EQ(l_got.size(), 4u);
    EXPECT_EQ(l_got[0].bytes, "re:ask0");
    EXPECT_EQ(l_got[3].bytes, "re:ask3");
}

// The handler of a delivered message may end its connection; the walk over a frame of records,
// or over the pieces of a message, then stops at once, and every frame the connection held goes
// back to the pool.
struct EndInHandlerCase {
    const char* name;
    bool pieces;
};
// GoogleTest finds this by the type's namespace and prints the case name for a parameter instead
// of its raw bytes.
void PrintTo(const EndInHandlerCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class EndInHandlerTest : public SendPathTest, public ::testing::WithParamInterface<EndInHandlerCase> {};

TEST_P(EndInHandlerTest, TheHandlerEndsItsConnectionInTheMiddleOfAFrame)
{
    const EndInHandlerCase& l_case = GetParam();
    NetNode& l_receiver = *receivers[0];
    if (l_case.pieces) {
        // Two messages of three pieces each: the second is under way when the handler of the first
        // ends the connection.
        ASSERT_TRUE(Send(sender.layer, 0, Pattern(2000, 1), kNetSendNoCompression));
        ASSERT_TRUE(Send(sender.layer, 0, Pattern(2000, 2), kNetSendNoCompression));
    } else {
        for (uint32_t i = 0; i < 3; ++i) {
            // Three records of 52 bytes stay below the 512-byte mark, so they wait together and
            // leave in one frame during RunAll().
            ASSERT_TRUE(Send(sender.layer, 0, Pattern(40, i)));
        }
    }
    l_receiver.app.onMessage = [&](const ReceivedMessage&) { l_receiver.In().m_aWindows[0].Clear(); };
    RunAll(60);
    // Two or more messages were sent, but nothing may be delivered after the one whose handler
    // cleared the window.
    EXPECT_EQ(l_receiver.app.messages.size(), 1u);
    EXPECT_FALSE(l_receiver.In().m_aWindows[0].IsOpen());
    // A frame still held by the walk or by a queue would be counted here.
    EXPECT_EQ(l_receiver.In().m_pFramePool->GetUsedCount(), 0);
}

// The application may shut the whole layer down from inside a message handler (it ends the game on
// what the message said): the pass that delivered it ends there without touching what went.
TEST_P(EndInHandlerTest, TheHandlerShutsTheLayerDown)
{
    const EndInHandlerCase& l_case = GetParam();
    NetNode& l_receiver = *receivers[0];
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(Send(sender.layer, 0, Pattern(l_case.pieces ? 2000 : 40, i), kNetSendNoCompression));
    }
    l_receiver.app.onMessage = [&](const ReceivedMessage&) {
        // An answer waiting in the pass's batch when the layer goes.
        Send(l_receiver.layer, 0, Pattern(40, 9), kNetSendNow | kNetSendNoCompression);
        l_receiver.layer.Shutdown();
    };
    RunAll(60);
    EXPECT_EQ(l_receiver.app.messages.size(), 1u);
    EXPECT_FALSE(l_receiver.layer.IsInitialized());
}

// Runs both tests above with both cases. The name becomes part of the test name, so it has to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, EndInHandlerTest,
                         ::testing::Values(EndInHandlerCase{"FrameOfRecords", false},
                                           EndInHandlerCase{"PiecedMessage", true}),
                         [](const ::testing::TestParamInfo<EndInHandlerCase>& a_info) { return a_info.param.name; });

// A peer that never acknowledges: the sender keeps at most its window in flight and its queues'
// bound waiting, so the frames it holds for the peer stay bounded however much it is asked to
// send, and the connection ends once the queues would overflow.
TEST_F(SendPathTest, APeerThatNeverAcknowledgesCostsBoundedMemory)
{
    const uint32_t l_nBound = CNetworkLayerWindow::kMaxQueuedFrames + CNetworkLayerWindow::kMaxWindowSize;
    bool l_bEnded = false;
    for (uint32_t i = 0; i < 4000 && !l_bEnded; ++i) {
        // Each message takes a frame of its own, which makes frames and messages count alike. The
        // result is not checked, because the send that overflows the queues may fail.
        Send(sender.layer, 0, Pattern(700, i), kNetSendNow | kNetSendNoCompression);
        if (i % 16 == 15) {
            // The peer hears nothing: everything on the wire is lost; only the sender runs.
            wire.Queue().clear();
            // After every 16 sends the sender does its receiving and timer work, so frames sent
            // again are part of what the bound must cover.
            sender.layer.ProcessReceivedPackets(true);
            sender.layer.UpdateTimers(sender.side);
            clock.Advance(10);
        }
        CNetworkLayerWindow& l_window = sender.In().m_aWindows[0];
        // Checked after every send and not just at the end, so a short rise above the bound is
        // caught too.
        ASSERT_LE(l_window.QueuedSendFrames() + l_window.m_nInFlight, l_nBound) << i;
        l_bEnded = !l_window.IsOpen();
    }
    EXPECT_TRUE(l_bEnded);
    CNetworkFramePool& l_pool = *sender.In().m_pFramePool;
    EXPECT_LE(static_cast<uint32_t>(l_pool.GetUsedPeak()), l_nBound + 2);
    // The division rounds down, so one of the two extra pages covers a page that is only partly
    // filled.
    EXPECT_LE(static_cast<uint32_t>(l_pool.GetPagePeak()), (l_nBound + 2) / CNetworkFramePool::kSlotsPerPage + 2);
    // The end of the connection has returned everything that was queued or in flight.
    EXPECT_EQ(l_pool.GetUsedCount(), 0);
}

TEST_F(SendPathTest, DatagramsThatAreNotFramesGoToTheApplicationOrAreIgnored)
{
    NetNode& l_receiver = *receivers[0];
    int32_t l_nSender = l_receiver.AddressOf(sender);
    ASSERT_TRUE(Send(sender.layer, 0, "framed", kNetSendNow));
    std::string l_sFrame = TakeWire()[0];
    std::string l_sDamaged = l_sFrame;
    // Changes the first byte after the header, 'f' to 'g'. The header stays as it was, so only the
    // check value can tell the frame from a good one.
    l_sDamaged[12] ^= 1;
    for (const std::string& l_sDatagram : {std::string("VMSR-master"), std::string("VNZZ"), l_sDamaged, l_sFrame}) {
        l_receiver.Sockets().InjectDatagram(reinterpret_cast<const uint8_t*>(l_sDatagram.data()),
                                            static_cast<uint32_t>(l_sDatagram.size()), l_nSender);
    }
    l_receiver.layer.ProcessReceivedPackets(true);
    // Four datagrams go in and three messages come out: "VNZZ" is dropped without reaching the
    // application. The good frame comes last, which shows that the others did not disturb the
    // connection.
    ASSERT_EQ(l_receiver.app.messages.size(), 3u);
    EXPECT_EQ(l_receiver.app.messages[0].raw, 1);
    EXPECT_EQ(l_receiver.app.messages[0].bytes, "VMSR-master");
    // A frame with a wrong check value is a datagram of another kind.
    EXPECT_EQ(l_receiver.app.messages[1].raw, 1);
    EXPECT_EQ(l_receiver.app.messages[2].raw, 0);
    EXPECT_EQ(l_receiver.app.messages[2].bytes, "framed");
}

}  // namespace

namespace {

struct CodecCase {
    const char* name;
    std::string plain;
};

// A fixed starting state gives the same bytes in every run. The top byte is used because the low
// bits of such a generator repeat after short periods.
std::string CodecNoise(size_t a_nLength)
{
    std::string l_sBytes(a_nLength, '\0');
    uint32_t l_nState = 5;
    for (char& l_cByte : l_sBytes) {
        l_nState = l_nState * 1664525u + 1013904223u;
        l_cByte = static_cast<char>(l_nState >> 24);
    }
    return l_sBytes;
}

const uint8_t* CodecBytes(const std::string& a_sBytes)
{
    return reinterpret_cast<const uint8_t*>(a_sBytes.data());
}

}  // namespace

// The layer's kept streams answer exactly what zlib's one-shot calls answer, for every outcome,
// one message after another on the same streams.
TEST(NetworkOneShotCodec, AnswersAsZlibsOneShotCallsDoForEveryOutcome)
{
    const CodecCase l_aCases[] = {{"empty", ""},
                                  {"one byte", "a"},
                                  {"text", Pattern(300, 3)},
                                  {"noise", CodecNoise(700)},
                                  {"text just under 1000", Pattern(999, 5)},
                                  {"noise just under 2000", CodecNoise(1999)},
                                  {"text just under 2048", Pattern(2047, 6)},
                                  {"text of 2048", Pattern(2048, 7)},
                                  {"long text", Pattern(9000, 4)}};
    CNetworkOneShotCodec l_codec;
    // The second round repeats every case on streams that have already seen successes and
    // failures, so any state left over from an earlier call would show.
    for (int l_nRound = 0; l_nRound < 2; ++l_nRound) {
        for (const CodecCase& l_case : l_aCases) {
            SCOPED_TRACE(l_case.name);
            const uint32_t l_nPlain = static_cast<uint32_t>(l_case.plain.size());
            uLongf l_nWantSize = compressBound(l_nPlain);
            std::string l_sWant(l_nWantSize, '\0');
            // The expected bytes come from the linked zlib and not from a table, so the comparison
            // holds for whatever zlib is in use.
            ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(l_sWant.data()), &l_nWantSize, CodecBytes(l_case.plain), l_nPlain,
                                7),
                      Z_OK);
            l_sWant.resize(l_nWantSize);
            // The size is passed by reference: the room on the way in, the bytes written on the
            // way out.
            unsigned long l_nGotSize = compressBound(l_nPlain);
            std::string l_sGot(l_nGotSize, '\0');
            ASSERT_EQ(l_codec.Compress(reinterpret_cast<uint8_t*>(l_sGot.data()), l_nGotSize, CodecBytes(l_case.plain),
                                       l_nPlain, 7),
                      Z_OK);
            l_sGot.resize(l_nGotSize);
            EXPECT_TRUE(l_sGot == l_sWant);
            // Too little room for the output.
            uint8_t l_aSmall[4];
            unsigned long l_nSmall = sizeof(l_aSmall);
            uLongf l_nSmallWant = sizeof(l_aSmall);
            EXPECT_EQ(l_codec.Compress(l_aSmall, l_nSmall, CodecBytes(l_case.plain), l_nPlain, 7),
                      compress2(l_aSmall, &l_nSmallWant, CodecBytes(l_case.plain), l_nPlain, 7));

            // Inflating: whole, cut short, damaged, followed by more bytes, into too little room.
            std::string l_sDamaged = l_sWant;
            l_sDamaged[l_sDamaged.size() / 2] ^= 0x55;
            // Pairs an input with the room for its output. Extra room and trailing bytes are
            // harmless to zlib's uncompress(), while the cut and damaged inputs must bring the
            // same error code from both.
            const std::pair<std::string, uint32_t> l_aInputs[] = {
                {l_sWant, l_nPlain},          {l_sWant, l_nPlain + 10},
                {l_sWant, l_nPlain / 2},      {l_sWant, 0},
                {l_sWant.substr(0, l_sWant.size() - 1), l_nPlain},
                {l_sWant.substr(0, l_sWant.size() / 2), l_nPlain},
                {l_sDamaged, l_nPlain},       {l_sWant + "tail", l_nPlain}};
            for (const auto& [l_sInput, l_nRoom] : l_aInputs) {
                // One byte more than the room, so that the buffer is not empty when the room is 0.
                std::string l_sOut(l_nRoom + 1, '\0');
                std::string l_sOutWant(l_nRoom + 1, '\0');
                unsigned long l_nOut = l_nRoom;
                uLongf l_nOutWant = l_nRoom;
                int l_nWant = uncompress(reinterpret_cast<Bytef*>(l_sOutWant.data()), &l_nOutWant,
                                         CodecBytes(l_sInput), static_cast<uLong>(l_sInput.size()));
                int l_nGot = l_codec.Uncompress(reinterpret_cast<uint8_t*>(l_sOut.data()), l_nOut, CodecBytes(l_sInput),
                                                static_cast<uint32_t>(l_sInput.size()));
                EXPECT_EQ(l_nGot, l_nWant) << "input " << l_sInput.size() << " room " << l_nRoom;
                // Sizes and bytes are compared only after success; for a failure the matching
                // return code is enough.
                if (l_nWant == Z_OK) {
                    EXPECT_EQ(l_nOut, l_nOutWant);
                    EXPECT_TRUE(l_sOut.substr(0, l_nOut) == l_sOutWant.substr(0, l_nOutWant));
                }
            }
        }
    }
}
