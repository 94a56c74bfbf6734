// Feeds arbitrary bytes to what a peer on the network reaches: the game-message reader and a
// server-mode network layer's receive path.
//
// For every input:
//   1. the whole input is set as a read message and a fixed mix of every typed read runs over it
//      until the message overflows, then the overflow and underflow checks;
//   2. a server-mode layer (no password, up to 8 players) with a client node linked to it gets
//      the rest of the input as datagrams. Byte 0 bit 0 chooses the layer: clear, a fresh one
//      (the handshake: "VNCS", "VNVS", "VNDM" ...); set, one whose client has just been admitted
//      through a real handshake, so that frames reach that connection's window (records,
//      multi-frame, compressed and running-stream messages). For a fresh layer, bit 1 sets a
//      player password (so wrong responses are counted towards bans) and bit 2 turns the online
//      services on (admissions wait for an account verification that never comes). With bit 3 the
//      server answers every message at once, from inside its receive pass. Bits 4 and 5 spread the
//      stranger over many senders, so that requests wait, are pushed out by the limit of one
//      address and fill the table of waiting requests: with bit 4 a stranger's datagram comes
//      from one of eight ports of the stranger's address (control bits 5-7), with bit 5 every
//      stranger's datagram comes from an address of its own. Every message the layer completes
//      goes through the read mix of step 1 as well. Whatever arrives, the application hears of
//      each player's joining and leaving in turn: never joined twice, never left without having
//      joined, and the players it was told of are the ones the layer holds as admitted; a
//      connection request alone never ends a player (its source may be forged; only its
//      validation may); no address keeps more than its share of waiting requests, the addresses
//      of open windows and waiting requests are kept in the address book, and the tables that
//      rate the log lines per address stay within their bound.
//
// Datagram layout after byte 0, repeated until the input ends:
//   1 byte   control  bit 0  from an address the layer has never heard of (clear: the client's)
//                     bit 1  write the frame check value into bytes 1-2 when the datagram
//                            starts with 'M', so that mutated frames still pass the check
//                     bits 2-7  n: the clock moves on n * n * 20 ms after the datagram (with
//                            byte 0 bit 4: bits 2-4 are n, bits 5-7 the stranger's port)
//   2 bytes  length, little-endian (cut to what is left of the input)
//   n bytes  the datagram
// After each datagram the layer receives, delivers, runs its server timers, then time moves on.
// Each datagram's source is looked up in the address book as the socket layer does for a real
// one, so that an address freed by the book's compaction comes back as a new entry.
//
// Seeds (a handshake and a connection's frames, recorded from a real client, and strangers'
// requests from many ports and many addresses) are in fuzz/corpus/netrecv; they are remade with
//   NETRECV_WRITE_SEEDS=fuzz/corpus/netrecv build-fuzz/fuzz/netrecv_fuzz -runs=0
// Run it with a fresh folder first, so new inputs do not land among the seeds:
//   mkdir -p build-fuzz/corpus-netrecv
//   build-fuzz/fuzz/netrecv_fuzz -max_total_time=600 build-fuzz/corpus-netrecv fuzz/corpus/netrecv
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../net/tests/netharness.h"
#include "net/qdmessage.h"
#include "fuzzsupport.h"

using namespace qdv::test;

namespace {

constexpr uint32_t kServerIp = 0x0A000001u;
constexpr uint32_t kClientIp = 0x0A000100u;
constexpr uint32_t kStrangerIp = 0x0A0000FEu;

// Reads everything a handler might read, in a fixed order, until the message overflows; a
// pointer handed out must lie inside the message.
void ReadMix(const uint8_t* a_pBytes, size_t a_nSize)
{
    CQDMessage l_message;
    l_message.SetReadMessage(a_nSize > 0 ? a_pBytes : nullptr, static_cast<uint32_t>(a_nSize), 3);
    volatile uint64_t l_nSink = 0;
    for (int l_nRound = 0; l_nRound < 64 && !l_message.IsReadOverflow(); ++l_nRound) {
        l_nSink = l_nSink + static_cast<uint64_t>(l_message.ReadBool());
        l_nSink = l_nSink + l_message.ReadBits(1 + (l_nRound * 7) % 64);
        l_nSink = l_nSink + l_message.ReadBits(64);
        l_nSink = l_nSink + l_message.ReadByte(8) + l_message.ReadByte(3) + l_message.ReadByte(12);
        l_nSink = l_nSink + static_cast<uint64_t>(l_message.ReadChar(8) + l_message.ReadChar(5));
        l_nSink = l_nSink + l_message.ReadWord(16) + l_message.ReadWord(11);
        l_nSink = l_nSink + static_cast<uint64_t>(l_message.ReadShort(16) + l_message.ReadShort(9));
        l_nSink = l_nSink + l_message.ReadDword(32) + l_message.ReadDword(20);
        l_nSink = l_nSink + static_cast<uint64_t>(l_message.ReadInt(32)) + static_cast<uint64_t>(l_message.ReadInt(17));
        l_nSink = l_nSink + static_cast<uint64_t>(l_message.ReadInt(64));
        const float l_aFloats[] = {l_message.ReadFloat(), l_message.ReadFloat(10.0f, 24),
                                   l_message.ReadFloat(0.5f, 63), l_message.ReadFloatRange(-1.0f, 1.0f),
                                   l_message.ReadFloatRange(0.0f, 100.0f, 10),
                                   l_message.ReadFloatRange(-5.0f, 5.0f, 40)};
        for (float l_fValue : l_aFloats) {
            uint32_t l_nBits;
            std::memcpy(&l_nBits, &l_fValue, 4);
            l_nSink = l_nSink + l_nBits;
        }
        const CResRef l_aNames[] = {l_message.ReadResRef(), l_message.ReadResRef(5), l_message.ReadResRef(40)};
        for (const CResRef& l_name : l_aNames) {
            l_nSink = l_nSink + static_cast<uint8_t>(l_name.GetResRef()[0]);
        }
        const CTavString l_aTexts[] = {l_message.ReadString(), l_message.ReadString(12), l_message.ReadString(64),
                                       l_message.ReadString(1)};
        for (const CTavString& l_sText : l_aTexts) {
            if (static_cast<size_t>(l_sText.GetLength()) > a_nSize) {
                std::abort();
            }
            l_nSink = l_nSink + static_cast<uint64_t>(l_sText.GetLength());
        }
        for (uint32_t l_nCount : {0u, 1u, static_cast<uint32_t>(l_nRound * 13), 0xFFFFFFFFu}) {
            const uint8_t* l_pBytes = l_message.ReadBytes(l_nCount);
            if (l_pBytes != nullptr && (l_pBytes < a_pBytes || l_pBytes + l_nCount > a_pBytes + a_nSize)) {
                std::abort();
            }
            if (l_pBytes != nullptr && l_nCount > 0) {
                l_nSink = l_nSink + l_pBytes[l_nCount - 1];
            }
        }
        l_message.SkipBits(l_nRound % 40);
    }
    l_nSink = l_nSink + (l_message.IsReadOverflow() ? 1 : 0) + (l_message.IsReadUnderflow() ? 2 : 0);
    // Once everything is marked read nothing is left over.
    l_message.SkipToEnd();
    if (l_message.IsReadUnderflow()) {
        std::abort();
    }
}

// A completed message as the application's dispatcher takes it: letter, major and minor, then the
// body for the message reader.
void ReadDelivered(FakeApp& a_app)
{
    for (const ReceivedMessage& l_message : a_app.messages) {
        if (l_message.raw == 0 && l_message.bytes.size() >= 3) {
            ReadMix(reinterpret_cast<const uint8_t*>(l_message.bytes.data()) + 3, l_message.bytes.size() - 3);
        }
    }
    a_app.messages.clear();
}

// Follows the application's join and leave announcements; aborts on one out of turn, or when the
// players announced are not the players the layer holds as admitted.
class PlayerPairing {
public:
    void Check(NetNode& a_server)
    {
        const auto& l_events = a_server.app.players;
        for (; m_nSeen < l_events.size(); ++m_nSeen) {
            const int32_t l_nId = std::get<0>(l_events[m_nSeen]);
            const bool l_bJoining = std::get<1>(l_events[m_nSeen]) != 0;
            if (l_nId < 0 || l_nId >= kNetMaxConnections || m_aJoined[static_cast<size_t>(l_nId)] == l_bJoining) {
                std::abort();
            }
            m_aJoined[static_cast<size_t>(l_nId)] = l_bJoining;
        }
        for (int32_t i = 0; i < kNetMaxConnections; ++i) {
            const CNetworkPlayerInfo* l_pPlayer = a_server.layer.GetPlayerInfo(i);
            const bool l_bActive = l_pPlayer->m_bIsPlayer || l_pPlayer->m_bIsGameMaster || l_pPlayer->m_bIsAdministrator;
            if (l_bActive != m_aJoined[static_cast<size_t>(i)]) {
                std::abort();
            }
        }
    }

private:
    std::array<bool, kNetMaxConnections> m_aJoined{};
    size_t m_nSeen = 0;
};

// Aborts when one address holds more waiting requests than its share, or when an address the
// layer holds (an open window's, a waiting request's) could be freed by the address book.
void CheckHeldAddresses(NetNode& a_server)
{
    CNetworkLayerInternal& l_in = a_server.In();
    const CNetworkSocketLayerInternal& l_book = *a_server.Sockets().GetInternal();
    auto l_kept = [&](int32_t a_nId) {
        return a_nId >= 0 && a_nId < static_cast<int32_t>(l_book.m_book.size()) && l_book.m_book[a_nId].kind != 0 &&
               l_book.m_book[a_nId].keep != 0;
    };
    for (const CNetworkLayerInternal::PendingHandshake& l_entry : l_in.m_aPending) {
        if (!l_entry.used) {
            continue;
        }
        int l_nSameAddress = 0;
        for (const CNetworkLayerInternal::PendingHandshake& l_other : l_in.m_aPending) {
            l_nSameAddress += l_other.used && l_other.address == l_entry.address ? 1 : 0;
        }
        if (l_nSameAddress > CNetworkLayerInternal::kPendingPerAddress || !l_kept(l_entry.request.source) ||
            !l_kept(l_entry.request.reply)) {
            std::abort();
        }
    }
    for (const CNetworkLayerWindow& l_window : l_in.m_aWindows) {
        if (l_window.IsOpen() && (!l_kept(l_window.m_nSendAddressId) || !l_kept(l_window.m_nReceiveAddressId))) {
            std::abort();
        }
    }
    if (l_in.m_refusalLog.entries.size() > CNetworkLayerInternal::kMaxLoggedAddresses ||
        l_in.m_pendingLimitLog.entries.size() > CNetworkLayerInternal::kMaxLoggedAddresses) {
        std::abort();
    }
}

// The request and validation a client named "Fuzzer" sends to join as a player without a
// password, as recorded from a real client.
const std::string kJoinRequest("VNCS\0\0\x10\xad\x1f\0\0\0\0\0\x34\x12\0\0\x06" "Fuzzer", 25);
const std::string kJoinValidation("VNVSV\x04" "BLAH", 10);

// A server-mode layer that knows two addresses: its client's and a stranger's. With a_bConnect
// the client joins, so that window 0 is the client's connection; otherwise the mode's bits 1 and
// 2 ask for a password and the online services.
struct Scene {
    explicit Scene(bool a_bConnect, uint8_t a_nMode = 0) : server(clock, wire, kServerIp, 5121)
    {
        server.side = kNetSideServer;
        server.layer.StartServerMode("Fuzz Server", 8);
        if (!a_bConnect) {
            if ((a_nMode & 2) != 0) {
                server.layer.SetPlayerPassword("opensesame");
            }
            if ((a_nMode & 4) != 0) {
                server.app.UseOnlineServices();
            }
        }
        if (a_bConnect) {
            for (const std::string& l_sDatagram : {kJoinRequest, kJoinValidation}) {
                Receive(l_sDatagram, kClientIp, 5120);
                wire.Queue().clear();
            }
            if (!server.In().m_aWindows[0].IsOpen() || !server.layer.GetPlayerInfo(0)->m_bInUse) {
                std::abort();
            }
            server.app.messages.clear();
        }
    }
    void Receive(const std::string& a_sDatagram, uint32_t a_nIp, uint16_t a_nPort)
    {
        const int32_t l_nSource = server.Sockets().FindOrAddAddress(kNetKindIp, a_nIp, nullptr, a_nPort);
        server.Sockets().InjectDatagram(reinterpret_cast<const uint8_t*>(a_sDatagram.data()),
                                        static_cast<uint32_t>(a_sDatagram.size()), l_nSource);
        const size_t l_nEventsBefore = server.app.players.size();
        server.layer.ProcessReceivedPackets(true);
        if (a_sDatagram.starts_with("VNCS")) {
            for (size_t i = l_nEventsBefore; i < server.app.players.size(); ++i) {
                if (std::get<1>(server.app.players[i]) == 0) {
                    std::abort();
                }
            }
        }
        server.layer.UpdateTimers(kNetSideServer);
    }

    FakeClock clock{5000};
    FakeWire wire;
    NetNode server;
};

// A real client linked to the server of a scene, for recording seeds.
struct RecordingScene {
    explicit RecordingScene(bool a_bConnect)
        : scene(false), server(scene.server), client(scene.clock, scene.wire, kClientIp, 5120)
    {
        Link(client, server);
        if (a_bConnect) {
            Connect();
            RunFrames(scene.clock, scene.wire, {&server, &client}, 10);
            if (!client.layer.IsConnectedToServer()) {
                std::abort();
            }
        }
    }
    void Connect()
    {
        const int32_t l_nServer = client.AddressOf(server);
        client.layer.ConnectToServerAt(l_nServer, l_nServer, "Fuzzer", 0, client.app.build, "", 10, kNetRolePlayer);
    }
    // Steps as the harness does, keeping every datagram the client sends the server.
    void RecordSteps(int a_nSteps, std::vector<std::string>& r_sent)
    {
        for (int i = 0; i < a_nSteps; ++i) {
            for (const WireDatagram& l_datagram : scene.wire.Queue()) {
                if (l_datagram.to == &server) {
                    r_sent.push_back(l_datagram.bytes);
                }
            }
            Step(scene.clock, scene.wire, {&server, &client});
        }
    }

    Scene scene;
    NetNode& server;
    NetNode client;
};

void PutControl(std::string& r_sInput, uint8_t a_nControl, const std::string& a_sDatagram)
{
    r_sInput.push_back(static_cast<char>(a_nControl));
    r_sInput.push_back(static_cast<char>(a_sDatagram.size() & 0xFF));
    r_sInput.push_back(static_cast<char>(a_sDatagram.size() >> 8));
    r_sInput += a_sDatagram;
}

void WriteInput(const char* a_pFolder, const char* a_pName, const std::string& a_sInput)
{
    const std::string l_sPath = std::string(a_pFolder) + "/" + a_pName;
    std::FILE* l_pFile = std::fopen(l_sPath.c_str(), "wb");
    if (l_pFile == nullptr || std::fwrite(a_sInput.data(), 1, a_sInput.size(), l_pFile) != a_sInput.size()) {
        std::abort();
    }
    std::fclose(l_pFile);
}

void WriteSeed(const char* a_pFolder, const char* a_pName, uint8_t a_nMode, const std::vector<std::string>& a_sent)
{
    std::string l_sInput(1, static_cast<char>(a_nMode));
    for (const std::string& l_sDatagram : a_sent) {
        PutControl(l_sInput, 0x02 | (1 << 2), l_sDatagram);
    }
    WriteInput(a_pFolder, a_pName, l_sInput);
}

// The join request of kJoinRequest under another name.
std::string JoinRequestNamed(const std::string& a_sName)
{
    std::string l_sRequest = kJoinRequest.substr(0, 18);
    l_sRequest += static_cast<char>(a_sName.size());
    return l_sRequest + a_sName;
}

// Strangers' requests that wait, then the client's own join: from six ports of one address (one
// of them validating), and from 140 addresses (more than the table of waiting requests holds).
void WriteStrangerSeeds(const char* a_pFolder)
{
    const uint8_t kStranger = 0x01 | (1 << 2);
    std::string l_sPorts(1, static_cast<char>(0x10));
    for (uint8_t l_nPort = 0; l_nPort < 6; ++l_nPort) {
        PutControl(l_sPorts, static_cast<uint8_t>(kStranger | (l_nPort << 5)),
                   JoinRequestNamed("Port" + std::to_string(l_nPort)));
    }
    PutControl(l_sPorts, static_cast<uint8_t>(kStranger | (5 << 5)), kJoinValidation);
    PutControl(l_sPorts, 0x02 | (1 << 2), kJoinRequest);
    PutControl(l_sPorts, 0x02 | (1 << 2), kJoinValidation);
    WriteInput(a_pFolder, "handshake-ports", l_sPorts);

    std::string l_sFlood(1, static_cast<char>(0x20));
    for (int i = 0; i < 140; ++i) {
        PutControl(l_sFlood, kStranger, JoinRequestNamed("Flood" + std::to_string(i)));
    }
    PutControl(l_sFlood, 0x02 | (1 << 2), kJoinRequest);
    PutControl(l_sFlood, 0x02 | (1 << 2), kJoinValidation);
    WriteInput(a_pFolder, "handshake-flood", l_sFlood);
}

// Records a client's side of the handshake and of a connection's traffic.
void WriteSeeds(const char* a_pFolder)
{
    {
        RecordingScene l_scene(false);
        l_scene.Connect();
        std::vector<std::string> l_sent;
        l_scene.RecordSteps(10, l_sent);
        if (l_sent.size() < 2 || l_sent[0] != kJoinRequest || l_sent[1] != kJoinValidation) {
            std::abort();
        }
        l_scene.client.layer.DisconnectFromServer();
        l_scene.RecordSteps(2, l_sent);
        WriteSeed(a_pFolder, "handshake", 0, l_sent);
        WriteSeed(a_pFolder, "handshake-password", 2, l_sent);
        WriteSeed(a_pFolder, "handshake-online", 4, l_sent);
    }
    {
        RecordingScene l_scene(true);
        CQDMessage l_message;
        l_message.CreateWriteMessage(64, 0);
        l_message.WriteBool(1);
        l_message.WriteInt(-5, 12);
        l_message.WriteString("hello there");
        l_message.WriteResRef(CResRef("nw_it_sword"));
        l_message.WriteFloatRange(0.25f, 0.0f, 1.0f, 10);
        uint8_t* l_pMessage = nullptr;
        uint32_t l_nSize = 0;
        l_message.GetWriteMessage(&l_pMessage, &l_nSize);
        std::string l_sTyped(reinterpret_cast<const char*>(l_pMessage), l_nSize);
        l_sTyped[0] = 'p';
        l_sTyped[1] = 1;
        l_sTyped[2] = 2;
        CNetworkLayerInternal& l_client = l_scene.client.In();
        // Addressed by its connection id, the server gets the client's running stream.
        const int32_t l_nServer = l_client.m_aWindows[l_client.m_nCurrentServerWindow].m_nConnectionId;
        CNetworkLayer& l_layer = l_scene.client.layer;
        Send(l_layer, kNetTargetServer, l_sTyped);
        Send(l_layer, kNetTargetServer, Pattern(40, 1));
        Send(l_layer, kNetTargetServer, Pattern(300, 2), kNetSendNow);
        Send(l_layer, kNetTargetServer, Pattern(2500, 3));
        Send(l_layer, l_nServer, Pattern(600, 4), kNetSendNow);
        Send(l_layer, l_nServer, Pattern(3000, 6));
        Send(l_layer, kNetTargetServer, Pattern(2200, 5), kNetSendNoCompression | kNetSendStream0);
        std::vector<std::string> l_sent;
        l_scene.RecordSteps(60, l_sent);
        WriteSeed(a_pFolder, "connection", 1, l_sent);
    }
    WriteStrangerSeeds(a_pFolder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::WriteSeedsIfAsked("NETRECV_WRITE_SEEDS", WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize > 0x100000) {
        return 0;
    }
    ReadMix(a_pData, a_nSize);
    if (a_nSize == 0) {
        return 0;
    }

    Scene l_scene((a_pData[0] & 1) != 0, a_pData[0]);
    PlayerPairing l_pairing;
    l_pairing.Check(l_scene.server);
    if ((a_pData[0] & 8) != 0) {
        NetNode& l_server = l_scene.server;
        l_server.app.onMessage = [&l_server](const ReceivedMessage& a_message) {
            if (a_message.raw == 0) {
                Send(l_server.layer, a_message.sender, a_message.bytes, kNetSendNow);
            }
        };
    }
    const bool l_bStrangerPorts = (a_pData[0] & 0x10) != 0;
    const bool l_bStrangerFlood = (a_pData[0] & 0x20) != 0;
    uint32_t l_nStrangerDatagrams = 0;
    size_t l_nPos = 1;
    std::string l_sDatagram;
    while (l_nPos + 3 <= a_nSize) {
        const uint8_t l_nControl = a_pData[l_nPos];
        size_t l_nLength = qdv::fuzz::Le16(a_pData + l_nPos + 1);
        l_nPos += 3;
        l_nLength = std::min(l_nLength, a_nSize - l_nPos);
        l_sDatagram.assign(reinterpret_cast<const char*>(a_pData + l_nPos), l_nLength);
        l_nPos += l_nLength;
        uint8_t* l_pBytes = reinterpret_cast<uint8_t*>(l_sDatagram.data());
        if ((l_nControl & 2) != 0 && l_nLength >= 3 && l_pBytes[0] == 'M') {
            const uint16_t l_nCheck =
                NetworkFrameCheckValue(l_pBytes, static_cast<uint32_t>(l_nLength));
            l_pBytes[1] = static_cast<uint8_t>(l_nCheck >> 8);
            l_pBytes[2] = static_cast<uint8_t>(l_nCheck);
        }
        uint32_t l_nIp = kClientIp;
        uint16_t l_nPort = 5120;
        uint32_t l_nStep = l_nControl >> 2;
        if ((l_nControl & 1) != 0) {
            l_nIp = kStrangerIp;
            l_nPort = 6000;
            if (l_bStrangerFlood) {
                l_nIp = kStrangerIp + 0x100 + l_nStrangerDatagrams;
            } else if (l_bStrangerPorts) {
                l_nPort = static_cast<uint16_t>(6000 + (l_nControl >> 5));
            }
            ++l_nStrangerDatagrams;
        }
        if (l_bStrangerPorts) {
            l_nStep &= 7;
        }
        l_scene.Receive(l_sDatagram, l_nIp, l_nPort);
        l_pairing.Check(l_scene.server);
        CheckHeldAddresses(l_scene.server);
        ReadDelivered(l_scene.server.app);
        // What the server answers goes nowhere: the peer is the input.
        l_scene.wire.Queue().clear();
        l_scene.clock.Advance(l_nStep * l_nStep * 20);
    }
    return 0;
}
