// The datagrams of a fixed message sequence, byte for byte. The fixture was recorded from the
// layer before its send and receive paths were tuned for speed: whatever is made faster, a peer
// must keep reading exactly what it read before.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "netharness.h"

using namespace qdv::test;

namespace golden_datagrams {

#include "golden_datagrams.inc"

std::string Hex(const std::string& a_sBytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string l_sText;
    for (char l_cByte : a_sBytes) {
        uint8_t l_nByte = static_cast<uint8_t>(l_cByte);
        l_sText += kDigits[l_nByte >> 4];
        l_sText += kDigits[l_nByte & 15];
    }
    return l_sText;
}

// A sender with three receivers (windows opened directly, no handshake, so that nothing random
// enters), driven through every kind of send the game makes.
class GoldenRun {
public:
    GoldenRun() : sender(clock, wire, 0x0A000001u, 1000)
    {
        for (int i = 0; i < 3; ++i) {
            receivers.push_back(std::make_unique<NetNode>(clock, wire, 0x0A000010u + i, 2000));
            NetNode& l_receiver = *receivers.back();
            Link(sender, l_receiver);
            int32_t l_nThere = sender.AddressOf(l_receiver);
            int32_t l_nHere = l_receiver.AddressOf(sender);
            sender.In().OpenConnectionWindow(l_nThere, l_nThere);
            l_receiver.In().OpenConnectionWindow(l_nHere, l_nHere);
            l_receiver.In().m_nCurrentServerWindow = 0;
            l_receiver.In().m_bConnected = true;
        }
        // A server's players: broadcasts to players reach them.
        for (int i = 0; i < 3; ++i) {
            sender.In().m_aPlayers[i].m_bIsPlayer = i != 2;
            sender.In().m_aPlayers[i].m_bIsGameMaster = i == 2;
        }
    }

    // Every datagram on the wire as one line: receiving node, length, bytes; then delivered.
    void Record()
    {
        for (const WireDatagram& l_datagram : wire.Queue()) {
            int l_nTo = 0;
            for (size_t i = 0; i < receivers.size(); ++i) {
                if (l_datagram.to == receivers[i].get()) {
                    l_nTo = static_cast<int>(i) + 1;
                }
            }
            transcript << l_nTo << ' ' << l_datagram.bytes.size() << ' ' << Hex(l_datagram.bytes) << '\n';
        }
    }
    void Frame()
    {
        Record();
        Step(clock, wire, {&sender, receivers[0].get(), receivers[1].get(), receivers[2].get()}, 37);
    }

    void Play()
    {
        const uint32_t kNow = kNetSendNow;
        // Small records, alone and packed, on both streams.
        Send(sender.layer, 0, "hello", kNow);
        Send(sender.layer, 1, Pattern(40, 1));
        Send(sender.layer, 1, Pattern(64, 2));
        Send(sender.layer, 1, Pattern(90, 3), kNow);
        Send(sender.layer, 2, Pattern(20, 4), kNetSendStream0);
        Frame();
        // Compressed: the running stream of one player, repeated content included.
        for (int i = 0; i < 4; ++i) {
            Send(sender.layer, 0, Pattern(128 + 60 * i, 5), i % 2 == 0 ? kNow : 0);
        }
        Send(sender.layer, 0, Pattern(300, 5), kNow);
        Frame();
        // Compressed on their own: broadcasts, one role, stream 0, the client to its server.
        Send(sender.layer, kNetTargetAll, Pattern(200, 6), kNow);
        Send(sender.layer, kNetTargetPlayers, Pattern(500, 7));
        Send(sender.layer, kNetTargetGameMasters, Pattern(180, 8), kNow);
        Send(sender.layer, 1, Pattern(260, 9), kNetSendStream0);
        Send(receivers[0]->layer, kNetTargetServer, Pattern(400, 10), kNow);
        Send(receivers[1]->layer, kNetTargetServer, Pattern(30, 11), kNow);
        Frame();
        // Incompressible bytes, never-compress, and messages that need pieces.
        std::string l_sNoise(700, '\0');
        uint32_t l_nState = 99;
        for (char& l_cByte : l_sNoise) {
            l_nState = l_nState * 1664525u + 1013904223u;
            l_cByte = static_cast<char>(l_nState >> 24);
        }
        Send(sender.layer, 2, l_sNoise, kNow);
        Send(sender.layer, 2, Pattern(2000, 12), kNetSendNoCompression);
        Send(sender.layer, 1, Pattern(9000, 13), kNow);
        Send(sender.layer, kNetTargetAll, Pattern(5000, 14));
        Frame();
        // Records left waiting go at the flush deadline; acknowledgements and keepalives follow.
        Send(sender.layer, 0, Pattern(100, 15));
        Send(sender.layer, 1, Pattern(33, 16), kNetSendStream0);
        for (int i = 0; i < 80; ++i) {
            Frame();
        }
    }

    FakeClock clock{5000};
    FakeWire wire;
    NetNode sender;
    std::vector<std::unique_ptr<NetNode>> receivers;
    std::ostringstream transcript;
};

TEST(NetworkLayerGolden, AFixedMessageSequenceMakesTheRecordedDatagrams)
{
    GoldenRun l_run;
    l_run.Play();
    const std::string l_sGot = l_run.transcript.str();
    if (std::getenv("QDV_GOLDEN_PRINT") != nullptr) {
        std::fputs(l_sGot.c_str(), stdout);
    }
    // Compared line by line, so that a failure names the first datagram that differs.
    std::istringstream l_got(l_sGot);
    std::istringstream l_want(kRecorded);
    std::string l_sGotLine;
    std::string l_sWantLine;
    int l_nLine = 0;
    while (true) {
        bool l_bGot = static_cast<bool>(std::getline(l_got, l_sGotLine));
        bool l_bWant = static_cast<bool>(std::getline(l_want, l_sWantLine));
        ++l_nLine;
        ASSERT_EQ(l_bGot, l_bWant) << "datagram count differs at line " << l_nLine;
        if (!l_bGot) {
            break;
        }
        ASSERT_EQ(l_sGotLine, l_sWantLine) << "datagram " << l_nLine;
    }
    // The run itself delivered what was sent.
    EXPECT_GE(l_run.receivers[0]->app.Framed().size(), 10u);
    EXPECT_GE(l_run.sender.app.Framed().size(), 2u);
}

}  // namespace golden_datagrams
