// Test stand-ins for the applications that own network layers, and an in-memory wire between
// layers that can drop, duplicate and reorder datagrams under a seeded generator.
//
// Every node is a network layer with its fake application. Its application answers "not through
// sockets", so each datagram the layer sends reaches the wire through HandFrameToPeer; the wire
// hands it to the receiving layer either as a datagram from the sender's address id in the
// receiver's address book (networked nodes) or through QueueInProcessFrame (local-game nodes).
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fakeclock.h"
#include "net/networklayer.h"
#include "net/networkprofiler.h"
#include "net/networksocketlayer.h"
#include "net/qdonlineservices.h"
#include "platform/online.h"

namespace qdv::test {

struct NetNode;

struct ReceivedMessage {
    int32_t sender;
    std::string bytes;
    int raw;
};

class FakeApp : public CTavApp {
public:
    bool IsMultiplayer() override { return multiplayer; }
    bool SendsBySocket() override { return sockets; }
    void HandFrameToPeer(int32_t a_nAddressId, const uint8_t* a_pBytes, uint32_t a_nLength) override;
    int HandleMessage(int32_t a_nSender, const uint8_t* a_pBytes, uint32_t a_nLength, int a_bRaw) override
    {
        messages.push_back({a_nSender, std::string(reinterpret_cast<const char*>(a_pBytes), a_nLength), a_bRaw});
        if (onMessage) {
            onMessage(messages.back());
        }
        return 1;
    }
    uint32_t GetProcessStamp() override { return stamp; }
    uint32_t GetBuildNumber() override { return build; }
    uint16_t GetInstalledExpansions() override { return expansions; }
    bool IsClientProgram() override { return clientProgram; }
    void AddPlayer(int32_t a_nPlayerId, int a_bJoining, int a_bSameProcess) override
    {
        players.emplace_back(a_nPlayerId, a_bJoining, a_bSameProcess);
    }
    bool IsAddressBanned(const CTavString& a_sAddress) override
    {
        return std::find(bannedAddresses.begin(), bannedAddresses.end(), std::string(a_sAddress.CStr())) !=
               bannedAddresses.end();
    }
    bool IsPlayerNameBanned(const CTavString& a_sName) override
    {
        return std::find(bannedNames.begin(), bannedNames.end(), std::string(a_sName.CStr())) != bannedNames.end();
    }
    void AddAddressBan(int /*a_nKind*/, const CTavString& a_sAddress, int /*a_bSave*/) override
    {
        bannedAddresses.emplace_back(a_sAddress.CStr());
    }
    bool IsInProcessClient(int /*a_nKind*/, uint32_t a_nAddress, uint16_t a_nPort) override
    {
        return inProcessClient.first == a_nAddress && inProcessClient.second == a_nPort;
    }
    CQDOnlineServices* GetOnlineServices() override { return online; }
    // Gives the application online services of its own, enabled, whose master-server requests
    // are kept in masterRequests.
    void UseOnlineServices()
    {
        ownOnline = std::make_unique<CQDOnlineServices>(this);
        ownOnline->SetEnabled(1);
        online = ownOnline.get();
    }
    // The login requests ("VMPA") sent to the master server.
    struct NameAuth {
        std::string nonce;
        std::string name;
        std::string proof;
        uint16_t language;
        uint8_t flags;
    };
    std::vector<NameAuth> NameAuths() const;
    void SetServerInSameProcess(bool a_bSame) override { serverInSameProcess = a_bSame; }
    float GetFrameRate() override { return frameRate; }
    CQDPlayOptions* GetServerOptions() override { return options; }
    CTavLocString GetModuleDescription() override { return moduleDescription; }
    CNetworkServerDetails* GetJoiningServerDetails() override { return joining; }
    CNetworkLayer* GetNetworkLayer() override;
    void AnswerListingQuery(int a_nKey, qdv::online::KeyBuffer& r_buffer, int a_nIndex) override
    {
        auto l_it = keys.find(a_nKey);
        if (a_nIndex < 0 && l_it != keys.end()) {
            if (l_it->second.isText) {
                r_buffer.AddText(l_it->second.text);
            } else {
                r_buffer.AddInt(l_it->second.number);
            }
        }
    }
    void OnGameRoomAvailable(int32_t a_nGroupId, int32_t a_nNameStrRef) override
    {
        lobby.push_back("room " + std::to_string(a_nGroupId) + " " + std::to_string(a_nNameStrRef));
    }
    void OnLobbyChat(int a_nKind, const CTavString& a_sFirst, const CTavString& a_sSecond) override
    {
        lobby.push_back("chat " + std::to_string(a_nKind) + " " + a_sFirst.CStr() + " " + a_sSecond.CStr());
    }
    void OnServerListEntry(const CQDOnlineServerEntry& a_entry) override { entries.push_back(a_entry); }
    void OnServerListRemoval(uint32_t a_nServer) override { lobby.push_back("removed " + std::to_string(a_nServer)); }
    void OnServerListClear() override { lobby.push_back("clear"); }
    void OnLobbyState(int a_nState, const CTavString& a_sText) override
    {
        lobby.push_back("state " + std::to_string(a_nState) + " " + a_sText.CStr());
    }
    void OnServerConnectionLost() override { ++connectionLost; }
    void OnDisconnectMessage() override { ++disconnectMessages; }

    std::vector<ReceivedMessage> Framed() const
    {
        std::vector<ReceivedMessage> l_framed;
        for (const ReceivedMessage& l_message : messages) {
            if (l_message.raw == 0) {
                l_framed.push_back(l_message);
            }
        }
        return l_framed;
    }

    // Runs for every message as it arrives (an application that answers at once).
    std::function<void(const ReceivedMessage&)> onMessage;
    NetNode* node = nullptr;
    bool multiplayer = true;
    bool sockets = false;
    bool clientProgram = false;
    CQDOnlineServices* online = nullptr;
    std::unique_ptr<CQDOnlineServices> ownOnline;
    // Datagrams sent to the master server's address id.
    std::vector<std::string> masterRequests;
    bool serverInSameProcess = false;
    uint32_t stamp = 0x1234;
    uint32_t build = 8109;
    uint16_t expansions = 0;
    std::pair<uint32_t, uint16_t> inProcessClient{0, 0};
    float frameRate = 0.0f;
    CQDPlayOptions* options = nullptr;
    CTavLocString moduleDescription;
    CNetworkServerDetails* joining = nullptr;
    CNetworkLayer* getLayer = nullptr;
    // Reporting key values this application answers (server keys).
    std::map<int, qdv::online::KeyValue> keys;
    // What the lobby told the application, one line per call, and the server-list entries.
    std::vector<std::string> lobby;
    std::vector<CQDOnlineServerEntry> entries;
    std::vector<ReceivedMessage> messages;
    std::vector<std::tuple<int32_t, int, int>> players;
    std::vector<std::string> bannedAddresses;
    std::vector<std::string> bannedNames;
    int connectionLost = 0;
    int disconnectMessages = 0;
};

struct WireDatagram {
    NetNode* to;
    int32_t sourceId;
    std::string bytes;
};

// The datagrams in transit. Faults apply to frames only when a_bFramesOnly is set, so that the
// connection-less handshake can be exercised apart from loss.
class FakeWire {
public:
    explicit FakeWire(uint32_t a_nSeed = 7) : m_rng(a_nSeed) {}

    void SetFaults(double a_fDrop, double a_fDuplicate, bool a_bReorder)
    {
        m_fDrop = a_fDrop;
        m_fDuplicate = a_fDuplicate;
        m_bReorder = a_bReorder;
    }
    void Carry(WireDatagram a_datagram)
    {
        ++m_nSent;
        bool l_bFrame = !a_datagram.bytes.empty() && a_datagram.bytes[0] == 'M';
        if (l_bFrame && Chance(m_fDrop)) {
            ++m_nDropped;
            return;
        }
        if (l_bFrame && Chance(m_fDuplicate)) {
            m_queue.push_back(a_datagram);
        }
        m_queue.push_back(std::move(a_datagram));
    }
    // Hands every datagram in transit to its receiver; answers how many.
    int Deliver();
    size_t Pending() const { return m_queue.size(); }
    std::deque<WireDatagram>& Queue() { return m_queue; }
    int m_nSent = 0;
    int m_nDropped = 0;

private:
    bool Chance(double a_fRate) { return a_fRate > 0 && std::uniform_real_distribution<double>(0, 1)(m_rng) < a_fRate; }

    std::mt19937 m_rng;
    double m_fDrop = 0;
    double m_fDuplicate = 0;
    bool m_bReorder = false;
    std::deque<WireDatagram> m_queue;
};

struct NetNode {
    NetNode(FakeClock& a_clock, FakeWire& a_wire, uint32_t a_nAddress, uint16_t a_nPort, bool a_bMultiplayer = true)
        : clock(a_clock), wire(a_wire), profiler(&a_clock), layer(&a_clock, &profiler), address(a_nAddress), port(a_nPort)
    {
        app.node = this;
        app.multiplayer = a_bMultiplayer;
        layer.Initialize(&app);
    }
    CNetworkLayerInternal& In() { return *layer.GetInternal(); }
    CNetworkSocketLayer& Sockets() { return *layer.GetInternal()->m_pSocketLayer; }
    int32_t AddressOf(const NetNode& a_other)
    {
        return Sockets().FindOrAddAddress(kNetKindIp, a_other.address, nullptr, a_other.port);
    }

    FakeClock& clock;
    FakeWire& wire;
    CNetworkProfiler profiler;
    FakeApp app;
    CNetworkLayer layer;
    uint32_t address;
    uint16_t port;
    // Address id in this node's book -> the node there and this node's id in its book.
    std::map<int32_t, std::pair<NetNode*, int32_t>> routes;
    // The one peer of a local game.
    NetNode* localPeer = nullptr;
    uint32_t side = kNetSideClient;
};

inline CNetworkLayer* FakeApp::GetNetworkLayer()
{
    // Online services of the application's own send through its node's layer.
    return getLayer != nullptr ? getLayer : ownOnline != nullptr ? &node->layer : nullptr;
}

inline std::vector<FakeApp::NameAuth> FakeApp::NameAuths() const
{
    std::vector<NameAuth> l_auths;
    for (const std::string& l_sBytes : masterRequests) {
        if (l_sBytes.compare(0, 4, "VMPA") != 0) {
            continue;
        }
        size_t l_nPos = 6;
        auto l_text = [&]() {
            const size_t l_nLength = static_cast<uint8_t>(l_sBytes[l_nPos]) | static_cast<uint8_t>(l_sBytes[l_nPos + 1]) << 8;
            std::string l_sText = l_sBytes.substr(l_nPos + 2, l_nLength);
            l_nPos += 2 + l_nLength;
            return l_sText;
        };
        NameAuth l_auth;
        l_auth.nonce = l_text();
        l_auth.name = l_text();
        l_auth.proof = l_text();
        l_auth.language = static_cast<uint16_t>(static_cast<uint8_t>(l_sBytes[l_nPos]) |
                                                static_cast<uint8_t>(l_sBytes[l_nPos + 1]) << 8);
        l_auth.flags = static_cast<uint8_t>(l_sBytes[l_nPos + 3]);
        l_auths.push_back(l_auth);
    }
    return l_auths;
}

inline void FakeApp::HandFrameToPeer(int32_t a_nAddressId, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    std::string l_sBytes(reinterpret_cast<const char*>(a_pBytes), a_nLength);
    if (a_nAddressId == kNetAddressFixedPeer) {
        masterRequests.push_back(std::move(l_sBytes));
        return;
    }
    if (!multiplayer) {
        if (node->localPeer != nullptr) {
            node->wire.Carry({node->localPeer, -1, std::move(l_sBytes)});
        }
        return;
    }
    auto l_route = node->routes.find(a_nAddressId);
    if (l_route != node->routes.end()) {
        node->wire.Carry({l_route->second.first, l_route->second.second, std::move(l_sBytes)});
    }
}

inline int FakeWire::Deliver()
{
    std::deque<WireDatagram> l_batch;
    l_batch.swap(m_queue);
    if (m_bReorder) {
        std::shuffle(l_batch.begin(), l_batch.end(), m_rng);
    }
    for (WireDatagram& l_datagram : l_batch) {
        const uint8_t* l_pBytes = reinterpret_cast<const uint8_t*>(l_datagram.bytes.data());
        uint32_t l_nLength = static_cast<uint32_t>(l_datagram.bytes.size());
        if (l_datagram.sourceId < 0) {
            l_datagram.to->layer.QueueInProcessFrame(l_pBytes, l_nLength);
        } else {
            l_datagram.to->Sockets().InjectDatagram(l_pBytes, l_nLength, l_datagram.sourceId);
        }
    }
    return static_cast<int>(l_batch.size());
}

// Lets two networked nodes reach each other through the wire.
inline void Link(NetNode& a_one, NetNode& a_two)
{
    int32_t l_nTwoInOne = a_one.AddressOf(a_two);
    int32_t l_nOneInTwo = a_two.AddressOf(a_one);
    a_one.routes[l_nTwoInOne] = {&a_two, l_nOneInTwo};
    a_two.routes[l_nOneInTwo] = {&a_one, l_nTwoInOne};
}

// One frame of every program: the wire delivers, each layer receives, then runs its timers; the
// clock then moves on by a_nStepMs.
inline void Step(FakeClock& a_clock, FakeWire& a_wire, std::vector<NetNode*> a_nodes, uint32_t a_nStepMs = 10)
{
    a_wire.Deliver();
    for (NetNode* l_pNode : a_nodes) {
        l_pNode->layer.ProcessReceivedPackets(true);
    }
    for (NetNode* l_pNode : a_nodes) {
        l_pNode->layer.UpdateTimers(l_pNode->side);
    }
    a_clock.Advance(a_nStepMs);
}

inline void RunFrames(FakeClock& a_clock, FakeWire& a_wire, std::vector<NetNode*> a_nodes, int a_nSteps,
                uint32_t a_nStepMs = 10)
{
    for (int i = 0; i < a_nSteps; ++i) {
        Step(a_clock, a_wire, a_nodes, a_nStepMs);
    }
}

inline std::string Pattern(size_t a_nLength, uint32_t a_nSeed)
{
    std::string l_sBytes(a_nLength, '\0');
    uint32_t l_nState = a_nSeed * 2654435761u + 1;
    for (size_t i = 0; i < a_nLength; ++i) {
        l_nState = l_nState * 1103515245u + 12345u;
        // Text-like bytes, so that compression has something to find.
        l_sBytes[i] = static_cast<char>('a' + (l_nState >> 16) % 7 + (i % 64 == 0 ? 1 : 0));
    }
    return l_sBytes;
}

inline bool Send(CNetworkLayer& a_layer, int32_t a_nTarget, const std::string& a_sBytes, uint32_t a_nFlags = 0)
{
    return a_layer.SendMessageToPlayer(a_nTarget, reinterpret_cast<const uint8_t*>(a_sBytes.data()),
                                       static_cast<uint32_t>(a_sBytes.size()), a_nFlags);
}

}  // namespace qdv::test
