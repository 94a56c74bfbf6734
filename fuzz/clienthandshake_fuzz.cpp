// Feeds arbitrary datagrams to a client-mode network layer that is connecting to a server, as a
// hostile server, or anyone who forges the server's address, can send them: the connection reply
// ("VNCR"), the validation reply ("VNVR"), the server's disconnect notice ("VNDP") and whatever
// else a connecting client reads.
//
// Input: byte 0 chooses the attempt: bit 0 a password typed, bit 1 the online services on, bit 2
// the game-master role. Then, repeated until the input ends:
//   1 byte   control  bit 0  from an address other than the server's
//                     bits 1-7  n: the clock moves on n * n * 10 ms after the datagram
//   2 bytes  length, little-endian (cut to what is left of the input)
//   n bytes  the datagram
// After each datagram the layer receives, delivers and runs its client timers.
//
// Checks: a connected layer has its current server window open and is no longer connecting, and
// the layer never connects from a datagram of another address.
//
// Seeds (the answers of a real server to a join with and without password, refusals and a
// disconnect notice) are in fuzz/corpus/clienthandshake. Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-clienthandshake
//   build-fuzz/fuzz/clienthandshake_fuzz -max_total_time=600 build-fuzz/corpus-clienthandshake fuzz/corpus/clienthandshake
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../net/tests/netharness.h"
#include "fuzzsupport.h"

using namespace qdv::test;

namespace {

constexpr uint32_t kServerIp = 0x0A000001u;
constexpr uint16_t kServerPort = 5121;
constexpr uint32_t kClientIp = 0x0A000100u;
constexpr uint32_t kOtherIp = 0x0A0000FEu;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 1) {
        return 0;
    }
    FakeClock l_clock{5000};
    FakeWire l_wire;
    NetNode l_client(l_clock, l_wire, kClientIp, 5120);
    const uint8_t l_nChoice = a_pData[0];
    if ((l_nChoice & 2) != 0) {
        l_client.app.UseOnlineServices();
    }
    const int32_t l_nServer = l_client.Sockets().FindOrAddAddress(kNetKindIp, kServerIp, nullptr, kServerPort);
    const int32_t l_nOther = l_client.Sockets().FindOrAddAddress(kNetKindIp, kOtherIp, nullptr, kServerPort);
    if (!l_client.layer.ConnectToServerAt(l_nServer, l_nServer, "Fuzzer", 0, l_client.app.build,
                                          (l_nChoice & 1) != 0 ? "opensesame" : "", 10,
                                          (l_nChoice & 4) != 0 ? kNetRoleGameMaster : kNetRolePlayer)) {
        std::abort();
    }
    CNetworkLayerInternal& l_in = l_client.In();
    size_t l_nAt = 1;
    while (l_nAt + 3 <= a_nSize) {
        const uint8_t l_nControl = a_pData[l_nAt];
        size_t l_nLength = qdv::fuzz::Le16(a_pData + l_nAt + 1);
        l_nAt += 3;
        l_nLength = std::min(l_nLength, a_nSize - l_nAt);
        const bool l_bOther = (l_nControl & 1) != 0;
        const bool l_bWasConnected = l_client.layer.IsConnectedToServer();
        l_client.Sockets().InjectDatagram(a_pData + l_nAt, static_cast<uint32_t>(l_nLength),
                                          l_bOther ? l_nOther : l_nServer);
        l_nAt += l_nLength;
        l_client.layer.ProcessReceivedPackets(true);
        l_client.layer.UpdateTimers(kNetSideClient);
        const bool l_bConnected = l_client.layer.IsConnectedToServer();
        if (l_bConnected && !l_bWasConnected && l_bOther) {
            std::abort();
        }
        if (l_bConnected) {
            const int32_t l_nWindow = l_in.m_nCurrentServerWindow;
            if (l_in.m_bConnecting || l_nWindow < 0 || l_nWindow >= kNetMaxConnections ||
                !l_in.m_aWindows[l_nWindow].IsOpen()) {
                std::abort();
            }
        }
        const uint32_t l_nSteps = l_nControl >> 1;
        l_clock.Advance(l_nSteps * l_nSteps * 10);
        l_client.layer.UpdateTimers(kNetSideClient);
        l_client.app.messages.clear();
        l_wire.Queue().clear();
    }
    return 0;
}
