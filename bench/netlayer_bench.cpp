// Reliable message traffic over loopback UDP: two network layers (a server in server mode and a
// client admitted through the handshake) against two ENet hosts, each side sending the same
// message mix reliably and in order. Measured: messages per second from client to server, and
// the round trip of one small message that the server echoes. The last benchmark prints the
// ratios (network layer / ENet) of both.
//
// Both run on the real clock and real sockets; every pass of a side services its sockets and
// timers once, as a game frame would, without sleeping.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "net/networklayer.h"
#include "net/networksocketlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

// The mix of a game's reliable traffic: mostly small updates, some larger ones that the layer
// compresses, now and then one that spans several frames.
std::vector<std::string> MakeMix()
{
    std::vector<std::string> l_mix;
    const size_t l_aSizes[] = {16, 40, 64, 64, 90, 127, 128, 200, 300, 500, 949, 2000};
    uint32_t l_nState = 12345;
    for (size_t l_nSize : l_aSizes) {
        std::string l_sMessage(l_nSize, '\0');
        for (char& l_cByte : l_sMessage) {
            l_nState = l_nState * 1103515245u + 12345u;
            l_cByte = static_cast<char>('A' + (l_nState >> 16) % 20);
        }
        l_mix.push_back(l_sMessage);
    }
    return l_mix;
}

const std::vector<std::string>& Mix()
{
    static const std::vector<std::string> s_mix = MakeMix();
    return s_mix;
}

constexpr int kMessagesPerBatch = 240;
constexpr double kGiveUpSeconds = 10.0;

// Per-second figures of the last run of each benchmark, for the ratio report.
struct Figures {
    double qdvRate = 0;
    double enetRate = 0;
    double qdvRoundTrip = 0;
    double enetRoundTrip = 0;
} g_figures;

// ---- Network layer ---------------------------------------------------------------------------

class CBenchApp : public CTavApp {
public:
    bool IsMultiplayer() override { return true; }
    void HandFrameToPeer(int32_t, const uint8_t*, uint32_t) override {}
    int HandleMessage(int32_t a_nSender, const uint8_t* a_pBytes, uint32_t a_nLength, int a_bRaw) override
    {
        if (a_bRaw == 0) {
            ++received;
            lastSender = a_nSender;
            if (echo != nullptr) {
                echo->SendMessageToPlayer(a_nSender, a_pBytes, a_nLength, kNetSendNow);
            }
        }
        return 1;
    }
    void AddPlayer(int32_t, int a_bJoining, int) override { players += a_bJoining != 0 ? 1 : -1; }

    int64_t received = 0;
    int32_t lastSender = -1;
    int players = 0;
    CNetworkLayer* echo = nullptr;
};

struct QdvPair {
    QdvPair()
    {
        server.Initialize(&serverApp);
        client.Initialize(&clientApp);
        server.OpenPort(kNetKindIp, 0, 0, 1);
        client.OpenPort(kNetKindIp, 0, 0, 0);
        server.StartServerMode("Bench", 8);
        server.SetPlayerPassword("bench");
        uint16_t l_nPort = static_cast<uint16_t>(server.GetLocalPort());
        int32_t l_nServer =
            client.GetInternal()->m_pSocketLayer->FindOrAddAddress(kNetKindIp, 0x7F000001u, nullptr, l_nPort);
        client.ConnectToServerAt(l_nServer, l_nServer, "Bench", 0, 0, "bench", 10, kNetRolePlayer);
        Clock::time_point l_start = Clock::now();
        while (!client.IsConnectedToServer() && Seconds(l_start) < kGiveUpSeconds) {
            Pump();
        }
    }
    static double Seconds(Clock::time_point a_start) { return std::chrono::duration<double>(Clock::now() - a_start).count(); }
    void Pump()
    {
        server.ProcessReceivedPackets(true);
        server.UpdateTimers(kNetSideServer);
        client.ProcessReceivedPackets(true);
        client.UpdateTimers(kNetSideClient);
    }
    bool Send(const std::string& a_sMessage)
    {
        // As the client's core sender does: at once unless frames already wait.
        uint32_t l_nFlags = client.HasQueuedFrames() ? 0 : kNetSendNow;
        return client.SendMessageToPlayer(kNetTargetServer, reinterpret_cast<const uint8_t*>(a_sMessage.data()),
                                          static_cast<uint32_t>(a_sMessage.size()), l_nFlags);
    }

    CBenchApp serverApp;
    CBenchApp clientApp;
    CNetworkLayer server;
    CNetworkLayer client;
};

void BM_NetworkLayerThroughput(benchmark::State& a_state)
{
    QdvPair l_pair;
    if (!l_pair.client.IsConnectedToServer()) {
        a_state.SkipWithError("handshake did not complete");
        return;
    }
    int64_t l_nMessages = 0;
    double l_fSeconds = 0;
    for (auto _ : a_state) {
        Clock::time_point l_start = Clock::now();
        int64_t l_nTarget = l_pair.serverApp.received + kMessagesPerBatch;
        for (int i = 0; i < kMessagesPerBatch; ++i) {
            l_pair.Send(Mix()[static_cast<size_t>(i) % Mix().size()]);
            if (i % 16 == 15) {
                l_pair.Pump();
            }
        }
        while (l_pair.serverApp.received < l_nTarget && QdvPair::Seconds(l_start) < kGiveUpSeconds) {
            l_pair.Pump();
        }
        if (l_pair.serverApp.received < l_nTarget) {
            a_state.SkipWithError("messages did not arrive");
            return;
        }
        l_fSeconds += QdvPair::Seconds(l_start);
        l_nMessages += kMessagesPerBatch;
    }
    a_state.SetItemsProcessed(l_nMessages);
    g_figures.qdvRate = l_fSeconds > 0 ? l_nMessages / l_fSeconds : 0;
}
BENCHMARK(BM_NetworkLayerThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NetworkLayerRoundTrip(benchmark::State& a_state)
{
    QdvPair l_pair;
    if (!l_pair.client.IsConnectedToServer()) {
        a_state.SkipWithError("handshake did not complete");
        return;
    }
    l_pair.serverApp.echo = &l_pair.server;
    const std::string& l_sPing = Mix()[2];
    int64_t l_nTrips = 0;
    double l_fSeconds = 0;
    for (auto _ : a_state) {
        Clock::time_point l_start = Clock::now();
        int64_t l_nTarget = l_pair.clientApp.received + 1;
        l_pair.Send(l_sPing);
        while (l_pair.clientApp.received < l_nTarget && QdvPair::Seconds(l_start) < kGiveUpSeconds) {
            l_pair.Pump();
        }
        l_fSeconds += QdvPair::Seconds(l_start);
        ++l_nTrips;
    }
    g_figures.qdvRoundTrip = l_nTrips > 0 ? l_fSeconds / l_nTrips : 0;
}
BENCHMARK(BM_NetworkLayerRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- ENet ------------------------------------------------------------------------------------

struct EnetPair {
    EnetPair()
    {
        enet_initialize();
        ENetAddress l_address{};
        l_address.host = ENET_HOST_ANY;
        l_address.port = 0;
        server = enet_host_create(&l_address, 8, 1, 0, 0);
        client = enet_host_create(nullptr, 1, 1, 0, 0);
        if (server == nullptr || client == nullptr) {
            return;
        }
        ENetAddress l_bound{};
        enet_socket_get_address(server->socket, &l_bound);
        ENetAddress l_target{};
        enet_address_set_host(&l_target, "127.0.0.1");
        l_target.port = l_bound.port;
        peer = enet_host_connect(client, &l_target, 1, 0);
        Clock::time_point l_start = Clock::now();
        while (!connected && QdvPair::Seconds(l_start) < kGiveUpSeconds) {
            Pump();
        }
    }
    ~EnetPair()
    {
        if (client != nullptr) {
            enet_host_destroy(client);
        }
        if (server != nullptr) {
            enet_host_destroy(server);
        }
        enet_deinitialize();
    }
    void Pump()
    {
        ENetEvent l_event;
        while (enet_host_service(server, &l_event, 0) > 0) {
            if (l_event.type == ENET_EVENT_TYPE_CONNECT) {
                serverPeer = l_event.peer;
            } else if (l_event.type == ENET_EVENT_TYPE_RECEIVE) {
                ++serverReceived;
                if (echo) {
                    ENetPacket* l_pReply =
                        enet_packet_create(l_event.packet->data, l_event.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
                    enet_peer_send(l_event.peer, 0, l_pReply);
                }
                enet_packet_destroy(l_event.packet);
            }
        }
        enet_host_flush(server);
        while (enet_host_service(client, &l_event, 0) > 0) {
            if (l_event.type == ENET_EVENT_TYPE_CONNECT) {
                connected = true;
            } else if (l_event.type == ENET_EVENT_TYPE_RECEIVE) {
                ++clientReceived;
                enet_packet_destroy(l_event.packet);
            }
        }
        enet_host_flush(client);
    }
    void Send(const std::string& a_sMessage)
    {
        enet_peer_send(peer, 0, enet_packet_create(a_sMessage.data(), a_sMessage.size(), ENET_PACKET_FLAG_RELIABLE));
    }

    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    ENetPeer* peer = nullptr;
    ENetPeer* serverPeer = nullptr;
    bool connected = false;
    bool echo = false;
    int64_t serverReceived = 0;
    int64_t clientReceived = 0;
};

void BM_EnetThroughput(benchmark::State& a_state)
{
    EnetPair l_pair;
    if (!l_pair.connected) {
        a_state.SkipWithError("ENet did not connect");
        return;
    }
    int64_t l_nMessages = 0;
    double l_fSeconds = 0;
    for (auto _ : a_state) {
        Clock::time_point l_start = Clock::now();
        int64_t l_nTarget = l_pair.serverReceived + kMessagesPerBatch;
        for (int i = 0; i < kMessagesPerBatch; ++i) {
            l_pair.Send(Mix()[static_cast<size_t>(i) % Mix().size()]);
            if (i % 16 == 15) {
                l_pair.Pump();
            }
        }
        while (l_pair.serverReceived < l_nTarget && QdvPair::Seconds(l_start) < kGiveUpSeconds) {
            l_pair.Pump();
        }
        if (l_pair.serverReceived < l_nTarget) {
            a_state.SkipWithError("messages did not arrive");
            return;
        }
        l_fSeconds += QdvPair::Seconds(l_start);
        l_nMessages += kMessagesPerBatch;
    }
    a_state.SetItemsProcessed(l_nMessages);
    g_figures.enetRate = l_fSeconds > 0 ? l_nMessages / l_fSeconds : 0;
}
BENCHMARK(BM_EnetThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EnetRoundTrip(benchmark::State& a_state)
{
    EnetPair l_pair;
    if (!l_pair.connected) {
        a_state.SkipWithError("ENet did not connect");
        return;
    }
    l_pair.echo = true;
    const std::string& l_sPing = Mix()[2];
    int64_t l_nTrips = 0;
    double l_fSeconds = 0;
    for (auto _ : a_state) {
        Clock::time_point l_start = Clock::now();
        int64_t l_nTarget = l_pair.clientReceived + 1;
        l_pair.Send(l_sPing);
        while (l_pair.clientReceived < l_nTarget && QdvPair::Seconds(l_start) < kGiveUpSeconds) {
            l_pair.Pump();
        }
        l_fSeconds += QdvPair::Seconds(l_start);
        ++l_nTrips;
    }
    g_figures.enetRoundTrip = l_nTrips > 0 ? l_fSeconds / l_nTrips : 0;
}
BENCHMARK(BM_EnetRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- Side by side ----------------------------------------------------------------------------

void BM_RatioNetworkLayerToEnet(benchmark::State& a_state)
{
    for (auto _ : a_state) {
        benchmark::DoNotOptimize(g_figures);
    }
    double l_fRateRatio = g_figures.enetRate > 0 ? g_figures.qdvRate / g_figures.enetRate : 0;
    double l_fTripRatio = g_figures.enetRoundTrip > 0 ? g_figures.qdvRoundTrip / g_figures.enetRoundTrip : 0;
    a_state.counters["msgs_per_s_ratio"] = l_fRateRatio;
    a_state.counters["round_trip_ratio"] = l_fTripRatio;
    char l_aLabel[200];
    std::snprintf(l_aLabel, sizeof(l_aLabel),
                  "layer %.0f msg/s vs ENet %.0f msg/s (x%.2f); round trip layer %.1f us vs ENet %.1f us (x%.2f)",
                  g_figures.qdvRate, g_figures.enetRate, l_fRateRatio, g_figures.qdvRoundTrip * 1e6,
                  g_figures.enetRoundTrip * 1e6, l_fTripRatio);
    a_state.SetLabel(l_aLabel);
}
BENCHMARK(BM_RatioNetworkLayerToEnet)->Iterations(1);

}  // namespace
