// Fuzz target for the socket layer's receive step and its address texts: what anyone on the
// network or a player typing an address reaches before the network layer sees a byte.
//
// One socket layer, opened on a real loopback UDP socket once, and four sender sockets are kept
// for the whole run. For every input:
//   1. the input is cut into datagrams (layout below), each sent from one of the senders to the
//      layer's port; the layer then reads its socket in batches as the game loop does
//      (PumpEvents: recvmmsg into its received pool, each sender looked up or added in the
//      address book), and the received pool is walked and emptied;
//   2. each datagram's text is also read as an address ("a.b.c.d:port" or IPX) by ParseAddress.
//
// Promises checked after every run (a broken one aborts, so the fuzzer reports it like a crash):
//   1. every datagram that fits a pool block arrives once, in order per sender, byte for byte,
//      under the address id of its own sender (127.0.0.1 and the sender's port); one longer than
//      a block never arrives, and nothing arrives that was not sent;
//   2. an address text that parses gives the same address again when its canonical text
//      ("a.b.c.d:port") is parsed; the address book's text of a parsed IP address is its dotted part.
//
// Datagram layout, repeated until the input ends:
//   1 byte   control  bits 0-1  which sender; bit 2  also parse the bytes as an address text
//   2 bytes  length, little-endian (cut to what is left of the input)
//   n bytes  the datagram
//
// Seeds: fuzz/corpus/netsocket.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "net/networkframepool.h"
#include "net/networksocketlayer.h"
#include "platform/sock.h"

using qdv::fuzz::Check;

namespace {

constexpr int kSenders = 4;
constexpr size_t kMaxDatagrams = 48;  // below what the loopback socket buffers, so none is lost

struct Rig {
    Rig()
    {
        Check(layer.Open(kNetKindIp, 0, 0, 1) == 1);
        port = static_cast<uint16_t>(layer.GetPort(kNetKindIp));
        for (int i = 0; i < kSenders; ++i) {
            senders[i] = qdv::sock::OpenUdp(0, senderPorts[i]);
            Check(senders[i] != qdv::sock::kInvalidHandle);
        }
    }
    CNetworkSocketLayer layer;
    uint16_t port = 0;
    qdv::sock::Handle senders[kSenders] = {};
    uint16_t senderPorts[kSenders] = {};
};

void CheckAddressText(CNetworkSocketLayer& a_layer, const std::string& a_sText)
{
    int l_nKind = 0;
    uint32_t l_nAddress = 0;
    uint8_t l_aNode[6] = {};
    uint16_t l_nPort = 0;
    if (!a_layer.ParseAddress(CTavString(a_sText.c_str()), l_nKind, l_nAddress, l_aNode, l_nPort)) {
        return;
    }
    if (l_nKind != kNetKindIp) {
        Check(l_nKind == kNetKindIpx);
        return;
    }
    const std::string l_sCanonical = qdv::sock::DottedText(l_nAddress) + ":" + std::to_string(l_nPort);
    int l_nKindAgain = 0;
    uint32_t l_nAddressAgain = 0;
    uint16_t l_nPortAgain = 0;
    Check(a_layer.ParseAddress(CTavString(l_sCanonical.c_str()), l_nKindAgain, l_nAddressAgain, nullptr,
                               l_nPortAgain) == 1);
    Check(l_nKindAgain == kNetKindIp && l_nAddressAgain == l_nAddress && l_nPortAgain == l_nPort);
    const int32_t l_nId = a_layer.FindOrAddAddress(kNetKindIp, l_nAddress, nullptr, l_nPort);
    Check(l_nId >= 0);
    Check(std::string(a_layer.GetAddressText(l_nId).CStr()) == qdv::sock::DottedText(l_nAddress));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    Rig& l_rig = qdv::fuzz::Kept<Rig>();
    CNetworkSocketLayer& l_layer = l_rig.layer;

    std::deque<std::string> l_expected[kSenders];
    size_t l_nAt = 0;
    size_t l_nSent = 0;
    size_t l_nWaiting = 0;
    while (l_nAt + 3 <= a_nSize && l_nSent < kMaxDatagrams) {
        const uint8_t l_nControl = a_pData[l_nAt];
        const size_t l_nLength = std::min<size_t>(a_pData[l_nAt + 1] | (size_t{a_pData[l_nAt + 2]} << 8),
                                                  a_nSize - l_nAt - 3);
        const std::string l_sBytes(reinterpret_cast<const char*>(a_pData + l_nAt + 3), l_nLength);
        l_nAt += 3 + l_nLength;
        if (l_nControl & 4) {
            CheckAddressText(l_layer, l_sBytes);
        }
        const int l_nSender = l_nControl & 3;
        if (!qdv::sock::SendTo(l_rig.senders[l_nSender], reinterpret_cast<const uint8_t*>(l_sBytes.data()),
                               static_cast<uint32_t>(l_sBytes.size()), qdv::sock::kLoopbackAddress, l_rig.port)) {
            continue;
        }
        ++l_nSent;
        if (l_sBytes.size() <= CNetworkFramePool::kBlockSize) {
            l_expected[l_nSender].push_back(l_sBytes);
            ++l_nWaiting;
        }
    }

    // Loopback datagrams are in the socket when the send returns; a read that finds nothing more
    // ends the pump.
    size_t l_nTaken = 0;
    while (l_nTaken < l_nSent) {
        const int l_nPumped = l_layer.PumpEvents();
        if (l_nPumped <= 0) {
            break;
        }
        l_nTaken += static_cast<size_t>(l_nPumped);
    }
    Check(l_nTaken == l_nSent);

    l_layer.BeginReceived();
    int32_t l_nId = 0;
    const uint8_t* l_pBytes = nullptr;
    uint32_t l_nLength = 0;
    while (l_layer.PeekReceived(l_nId, l_pBytes, l_nLength)) {
        int l_nKind = 0;
        uint32_t l_nAddress = 0;
        uint16_t l_nPort = 0;
        Check(l_layer.GetAddress(l_nId, l_nKind, l_nAddress, nullptr, l_nPort) == 1);
        Check(l_nKind == kNetKindIp && l_nAddress == qdv::sock::kLoopbackAddress);
        int l_nSender = -1;
        for (int i = 0; i < kSenders; ++i) {
            if (l_rig.senderPorts[i] == l_nPort) {
                l_nSender = i;
            }
        }
        Check(l_nSender >= 0 && !l_expected[l_nSender].empty());
        const std::string& l_sWanted = l_expected[l_nSender].front();
        Check(l_nLength == l_sWanted.size() && (l_nLength == 0 || std::memcmp(l_pBytes, l_sWanted.data(), l_nLength) == 0));
        l_expected[l_nSender].pop_front();
        --l_nWaiting;
        l_layer.PopReceived();
    }
    l_layer.EndReceived();
    Check(l_nWaiting == 0);
    // Addresses the texts added go again, so the book does not grow over the run.
    l_layer.ExpireAddresses(0);
    return 0;
}
