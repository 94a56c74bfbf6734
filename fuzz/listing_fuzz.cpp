// Feeds arbitrary datagrams to the server listing and the master-server replies: a server-mode
// layer's listing answers ("VNES", "VNXI", "VNLM", "VNDS"), a listing client's handling of the
// answers ("VNER", "VNXR", "VNLR", "VNDR"), the master-server reply dispatcher behind an enabled
// online-services facade, and the online layer's key reader.
//
// Input: byte 0 chooses the set-up: bit 0 the client lists in direct mode, bit 1 the client's
// ping series are running. Then, until the input ends:
//   1 byte   control  bit 0  to the server (clear: to the client)
//                     bit 1  from an address never heard of (clear: the peer's)
//                     bits 2-7  n: the clock moves on n * n * 40 ms afterwards
//   2 bytes  length, little-endian (cut to what is left)
//   n bytes  the datagram
// The wire between the two layers is delivered after every datagram, so the server's genuine
// answers reach the client too. Every datagram is also handed to the master-server replies and
// to the key reader.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "../net/tests/netharness.h"
#include "gamerules/qdplayoptions.h"
#include "net/qdonlineservices.h"
#include "platform/onlineprotocol.h"
#include "fuzzsupport.h"

using namespace qdv::test;

namespace {

constexpr uint32_t kServerIp = 0x0A000001u;
constexpr uint32_t kClientIp = 0x0A000002u;
constexpr uint32_t kStrangerIp = 0x0A0000FEu;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 1) {
        return 0;
    }
    const uint8_t l_nSetup = a_pData[0];
    FakeClock l_clock(20000);
    FakeWire l_wire;
    CQDPlayOptions l_options;
    l_options.m_sModuleName = "Keep";
    l_options.m_sServerDescription = "A quiet server";
    NetNode l_server(l_clock, l_wire, kServerIp, 5121);
    NetNode l_client(l_clock, l_wire, kClientIp, 5200);
    l_server.side = kNetSideServer;
    l_server.layer.StartServerMode("Keep Server", 8);
    l_server.app.options = &l_options;
    l_server.app.moduleDescription.AddString(0, "The keep");
    l_client.app.frameRate = 30.0f;
    const uint8_t l_aDirect[4] = {10, 0, 0, 1};
    const bool l_bDirect = (l_nSetup & 1) != 0;
    l_client.layer.StartServerListing(2, l_bDirect, l_bDirect ? l_aDirect : nullptr, 5121, 0, nullptr, 0, nullptr, 0,
                                      nullptr);
    Link(l_client, l_server);
    l_client.routes[kNetAddressBroadcast] = {&l_server, l_server.AddressOf(l_client)};
    // One listed server, so that answers find an entry.
    const std::string l_sAnswer = std::string("VNERU\x11\x14\x00\x04Keep", 13);
    const int32_t l_nServerId = l_client.AddressOf(l_server);
    l_client.Sockets().InjectDatagram(reinterpret_cast<const uint8_t*>(l_sAnswer.data()),
                                      static_cast<uint32_t>(l_sAnswer.size()), l_nServerId);
    l_client.layer.ProcessReceivedPackets(true);
    if ((l_nSetup & 2) == 0) {
        l_wire.Queue().clear();
    }

    CQDOnlineServices l_services(&l_client.app);
    l_services.SetEnabled(1);

    size_t l_nPos = 1;
    while (l_nPos + 3 <= a_nSize) {
        const uint8_t l_nControl = a_pData[l_nPos];
        size_t l_nLength = qdv::fuzz::Le16(a_pData + l_nPos + 1);
        l_nPos += 3;
        l_nLength = std::min(l_nLength, a_nSize - l_nPos);
        const uint8_t* l_pDatagram = a_pData + l_nPos;
        l_nPos += l_nLength;

        NetNode& r_to = (l_nControl & 1) != 0 ? l_server : l_client;
        NetNode& r_from = (l_nControl & 1) != 0 ? l_client : l_server;
        const int32_t l_nSource = (l_nControl & 2) != 0
                                      ? r_to.Sockets().FindOrAddAddress(kNetKindIp, kStrangerIp, nullptr, 7777)
                                      : r_to.AddressOf(r_from);
        if (l_nSource >= 0 && l_nLength <= 960) {
            r_to.Sockets().InjectDatagram(l_pDatagram, static_cast<uint32_t>(l_nLength), l_nSource);
        }
        Step(l_clock, l_wire, {&l_server, &l_client}, 1);
        l_clock.Advance(40u * (l_nControl >> 2) * (l_nControl >> 2));

        l_services.HandleDatagram(l_pDatagram, static_cast<uint32_t>(l_nLength));
        qdv::online::protocol::Reader l_reader(l_pDatagram, static_cast<uint32_t>(l_nLength), 0);
        l_reader.Keys();
        l_reader.Text();
        l_reader.LongText();
    }
    // Whatever arrived, the entries stay readable.
    for (uint32_t i = 0; i < 8; ++i) {
        if (const CNetworkServerEntry* l_pEntry = l_client.layer.GetServerEntry(i)) {
            volatile int l_nSink = l_pEntry->m_sServerName.GetLength() + l_pEntry->m_pDetails->m_sModuleName.GetLength() +
                                   l_pEntry->m_pDetails->m_sModuleDescription.GetLength();
            (void)l_nSink;
        }
    }
    l_services.TakeMessageOfTheDay();
    while (l_services.PopBuddyResult() != nullptr) {
    }
    return 0;
}
