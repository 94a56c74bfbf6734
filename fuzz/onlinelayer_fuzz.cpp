// Feeds arbitrary datagrams to the online layer's readers: the lobby peer's handling of what the
// service sends, and the reporting side's status queries.
//
// The fuzzer plays the online service on a loopback UDP socket of its own. For every input, a
// fresh peer connects to it (the fuzzer learns the peer's port from the connect request), asks
// for rooms, joins one, lists its players and its servers; then the input is cut into datagrams,
// each a 2-byte little-endian length and the bytes, sent from the service's socket to the peer,
// which handles them in its Think. Listed servers are measured by the peer with a query of its
// own: the address and port of every listing datagram are pointed at the fuzzer's socket first,
// so nothing leaves for another address. Every datagram also goes to a reporting object's query
// reader, whose answers come back to the fuzzer's socket and are drained.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/online.h"
#include "platform/sock.h"
#include "fuzzsupport.h"

namespace {

struct Service {
    Service()
    {
        socket = qdv::sock::OpenUdp(0, port);
        uint16_t l_nGamePort = 0;
        game = qdv::sock::OpenUdp(0, l_nGamePort);
        qdv::online::SetServiceAddress({qdv::sock::kLoopbackAddress, port});
        reporting = qdv::online::GetProvider().CreateReporting();
        qdv::online::ReportingCallbacks l_callbacks;
        l_callbacks.keyList = [](qdv::online::KeyType a_type, std::vector<int>& r_keys) {
            if (a_type == qdv::online::KeyType::Server) {
                r_keys = {1, 5, 57, 300, -2};
            }
        };
        l_callbacks.serverKey = [](int a_nKey, qdv::online::KeyBuffer& r_buffer) {
            if (a_nKey == 1) {
                r_buffer.AddText("Keep Server");
            } else if (a_nKey != 5) {
                r_buffer.AddInt(a_nKey);
            }
        };
        qdv::online::ReportingSettings l_settings;
        l_settings.gameName = "qdv";
        l_settings.secretKey = "abcdef";
        reporting->Start(game, l_settings, l_callbacks);
    }
    // Takes whatever waits; the last sender's port is kept.
    void Drain()
    {
        uint8_t l_aBuffer[2048];
        for (;;) {
            uint32_t l_nLength = 0;
            uint32_t l_nAddress = 0;
            uint16_t l_nPort = 0;
            if (qdv::sock::ReceiveFrom(socket, l_aBuffer, sizeof(l_aBuffer), true, l_nLength, l_nAddress, l_nPort) !=
                qdv::sock::ReceiveStatus::Datagram) {
                return;
            }
            lastPort = l_nPort;
        }
    }

    qdv::sock::Handle socket = qdv::sock::kInvalidHandle;
    qdv::sock::Handle game = qdv::sock::kInvalidHandle;
    uint16_t port = 0;
    uint16_t lastPort = 0;
    std::unique_ptr<qdv::online::Reporting> reporting;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Service s_service;
    if (s_service.socket == qdv::sock::kInvalidHandle) {
        return 0;
    }
    s_service.Drain();
    auto l_pPeer = qdv::online::GetProvider().CreatePeer();
    qdv::online::PeerCallbacks l_callbacks;
    size_t l_nHeard = 0;
    l_callbacks.roomMessage = [&](const std::string& a_sNick, const std::string& a_sText) {
        l_nHeard += a_sNick.size() + a_sText.size();
    };
    l_callbacks.disconnected = [&](const std::string& a_sReason) { l_nHeard += a_sReason.size(); };
    if (!l_pPeer->Initialize(l_callbacks)) {
        return 0;
    }
    qdv::online::TitleSettings l_title;
    l_title.title = "qdv";
    l_title.secretKey = "abcdef";
    l_pPeer->SetTitle(l_title);
    l_pPeer->Connect(
        "Ann", 0, [&](const std::string& a_sNick) { l_pPeer->RetryWithNick(a_sNick.size() < 40 ? a_sNick + "_" : ""); },
        [&](bool) {});
    s_service.lastPort = 0;
    s_service.Drain();
    const uint16_t l_nPeerPort = s_service.lastPort;
    l_pPeer->ListGroupRooms([&](bool, int a_nGroup, const std::string& a_sName) { l_nHeard += a_nGroup + a_sName.size(); });
    l_pPeer->JoinGroupRoom(100, [&](bool) {});
    l_pPeer->EnumPlayers([&](bool, int, const std::string& a_sNick) { l_nHeard += a_sNick.size(); });
    l_pPeer->StartListingGames({1, 5}, [&](bool, int, const qdv::online::ServerRecord* a_pServer) {
        if (a_pServer != nullptr) {
            l_nHeard += a_pServer->Text(1, "").size() + static_cast<size_t>(a_pServer->Int(8, 0) & 0xFF);
        }
    });
    s_service.Drain();

    size_t l_nPos = 0;
    while (l_nPos + 2 <= a_nSize && l_nPeerPort != 0) {
        size_t l_nLength = qdv::fuzz::Le16(a_pData + l_nPos);
        l_nPos += 2;
        l_nLength = std::min(l_nLength, a_nSize - l_nPos);
        std::vector<uint8_t> l_datagram(a_pData + l_nPos, a_pData + l_nPos + l_nLength);
        l_nPos += l_nLength;
        if (l_datagram.size() >= 14 && l_datagram[0] == 'Q' && l_datagram[1] == 'L' && l_datagram[2] == 'g') {
            const uint32_t l_nAddress = qdv::sock::kLoopbackAddress;
            for (int i = 0; i < 4; ++i) {
                l_datagram[8 + i] = static_cast<uint8_t>(l_nAddress >> (8 * i));
            }
            l_datagram[12] = static_cast<uint8_t>(s_service.port);
            l_datagram[13] = static_cast<uint8_t>(s_service.port >> 8);
        }
        qdv::sock::SendTo(s_service.socket, l_datagram.data(), static_cast<uint32_t>(l_datagram.size()),
                          qdv::sock::kLoopbackAddress, l_nPeerPort);
        l_pPeer->Think();
        s_service.reporting->ParseQuery(l_datagram.data(), static_cast<uint32_t>(l_datagram.size()),
                                        qdv::sock::kLoopbackAddress, s_service.port);
        s_service.Drain();
    }
    l_pPeer->StopListingGames();
    l_pPeer->Disconnect();
    l_pPeer->Shutdown();
    s_service.Drain();
    volatile size_t l_nSink = l_nHeard;
    (void)l_nSink;
    return 0;
}
