// Reliable message traffic over loopback UDP: the network layer (a server in server mode and its
// clients, admitted through the handshake) against ENet hosts, each side sending the same message
// mix reliably and in order. Set-ups of 1, 8, 32 and 96 clients on one server. Measured: messages
// per second from the clients to the server, and the round trip of one small message that the
// server echoes (with 96 clients: all of them ask at once, and the trip ends when the last answer
// is in).
//
// The burst: one client sends 30,000 messages of a fixed mix (16 to 2,000 bytes, some in several
// frames, two thirds text-like so that the layer compresses them, the rest noise) in bursts of
// 240; each side is serviced once per 16 sends, and after each burst until the server has all of
// it; the server checks every byte and the order. Timed from the first send to the last
// delivery, the handshake outside the clock. A burst outgrows the layer's window many times over,
// so it measures how fast frames are acknowledged and the window refilled.
//
// The last benchmark prints the ratios (network layer / ENet) of the medians of the repetitions
// (--benchmark_repetitions); it needs the others in the same run and fails without them.
//
// ENet compresses nothing unless asked, while the layer deflates every message of 128 bytes or
// more; so ENet runs twice: plain, and with its range coder on both hosts
// (enet_host_compress_with_range_coder), the like-for-like yardstick of the layer with
// compression. The layer with "never compress" (--uncompressed) compares with plain ENet.
//
// Both run on the real clock and real sockets; every pass services each side's sockets and timers
// once, as a game frame would, without sleeping. The senders send a burst between two passes:
// ENet queues a burst until its hosts are serviced, the network layer holds the burst's "send
// now" records in a send pass until the pass ends.
//
// Run as a plain program, outside Google Benchmark's loop, the same work is done a fixed number of
// times and the figures are printed:
//   netlayer_bench --plain [layer|enet|enet-range|both] [--connections N] [--messages M]
//                          [--trips T] [--uncompressed] [--running-stream]
// --uncompressed has the layer's clients send every message with "never compress", and
// --running-stream has them address the server by its connection id, so that their messages go
// through the connection's running deflate stream instead of being compressed on their own:
// neither is what the game's client does, they show what a change of the sender's side would gain.
// "both" (the default) runs the layer, plain ENet and ENet with its range coder one after the
// other in this one process and prints the ratios against both; "layer", "enet" or "enet-range"
// alone suit a whole-process comparison, for example
//   farm-bench --vs 'netlayer_bench --plain enet' -- netlayer_bench --plain layer
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "benchrun.h"
#include "failrun.h"
#include "net/networklayer.h"
#include "net/networksocketlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a_start)
{
    return std::chrono::duration<double>(Clock::now() - a_start).count();
}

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

// The burst's mix: text-like messages (words of a small vocabulary, which deflate well) and noise
// (which does not), 16 to 2,000 bytes, 949 and more in several frames. Each message sent carries
// its number in its first 4 bytes, so that the receiver can check the order as well as the bytes.
std::vector<std::string> MakeBurstMix()
{
    static const char* const s_apWords[] = {"the",   "goblin", "door",  "opens", "elder", "yard", "torch",
                                            "sword", "gold",   "quest", "north", "of",    "a",    "and"};
    const size_t l_aSizes[] = {16, 40, 64, 100, 127, 128, 180, 256, 400, 640, 948, 949, 1300, 2000, 700};
    std::vector<std::string> l_mix;
    uint32_t l_nState = 2468;
    auto l_next = [&l_nState]() {
        l_nState = l_nState * 1103515245u + 12345u;
        return l_nState >> 16;
    };
    for (size_t i = 0; i < std::size(l_aSizes); ++i) {
        std::string l_sMessage;
        if (i % 3 != 2) {
            while (l_sMessage.size() < l_aSizes[i]) {
                l_sMessage += s_apWords[l_next() % std::size(s_apWords)];
                l_sMessage += ' ';
            }
            l_sMessage.resize(l_aSizes[i]);
        } else {
            l_sMessage.resize(l_aSizes[i]);
            for (char& l_cByte : l_sMessage) {
                l_cByte = static_cast<char>(l_next());
            }
        }
        l_mix.push_back(l_sMessage);
    }
    return l_mix;
}

const std::vector<std::string>& BurstMix()
{
    static const std::vector<std::string> s_mix = MakeBurstMix();
    return s_mix;
}

// Burst message number a_nNumber into r_sMessage.
void BurstMessage(int64_t a_nNumber, std::string& r_sMessage)
{
    r_sMessage = BurstMix()[static_cast<size_t>(a_nNumber) % BurstMix().size()];
    for (int i = 0; i < 4; ++i) {
        r_sMessage[static_cast<size_t>(i)] = static_cast<char>(static_cast<uint64_t>(a_nNumber) >> (8 * i));
    }
}

// The receiver's check of a burst: every message whole and in the order sent.
struct BurstCheck {
    int64_t next = 0;
    bool failed = false;
    void Take(const uint8_t* a_pBytes, size_t a_nLength)
    {
        const std::string& l_sExpected = BurstMix()[static_cast<size_t>(next) % BurstMix().size()];
        bool l_bRight = a_nLength == l_sExpected.size() &&
                        std::memcmp(a_pBytes + 4, l_sExpected.data() + 4, a_nLength - 4) == 0;
        for (int i = 0; i < 4 && l_bRight; ++i) {
            l_bRight = a_pBytes[i] == static_cast<uint8_t>(static_cast<uint64_t>(next) >> (8 * i));
        }
        failed = failed || !l_bRight;
        ++next;
    }
};

constexpr int64_t kBurstMessages = 30000;
constexpr int kBurstSize = 240;

// Messages between two passes, over all clients.
constexpr int kBurst = 16;
// Messages of one batch: 240 from the one client, 5 from each of 96 clients.
constexpr int kBatchOne = 240;
constexpr int kPerClientMany = 5;
constexpr int kManyClients = 96;
constexpr double kGiveUpSeconds = 20.0;
constexpr int kHandshakesAtOnce = CNetworkLayerInternal::kPendingPerAddress;
// Extra send flags of the layer's clients (the plain program's --uncompressed).
uint32_t g_nExtraLayerFlags = 0;
// The layer's clients address their server by its connection id (the plain program's
// --running-stream).
bool g_bServerByConnection = false;

// ---- Network layer ---------------------------------------------------------------------------

class CBenchApp : public CTavApp {
public:
    bool IsMultiplayer() override { return true; }
    void HandFrameToPeer(int32_t, const uint8_t*, uint32_t) override {}
    int HandleMessage(int32_t a_nSender, const uint8_t* a_pBytes, uint32_t a_nLength, int a_bRaw) override
    {
        if (a_bRaw == 0) {
            ++received;
            if (check != nullptr) {
                check->Take(a_pBytes, a_nLength);
            }
            if (echo != nullptr) {
                echo->SendMessageToPlayer(a_nSender, a_pBytes, a_nLength, kNetSendNow);
            }
        }
        return 1;
    }
    void AddPlayer(int32_t, int a_bJoining, int) override { players += a_bJoining != 0 ? 1 : -1; }

    int64_t received = 0;
    int players = 0;
    CNetworkLayer* echo = nullptr;
    BurstCheck* check = nullptr;
};

class CLayerSide {
public:
    explicit CLayerSide(int a_nClients, uint32_t a_nExtraFlags = g_nExtraLayerFlags) : m_nExtraFlags(a_nExtraFlags)
    {
        server.Initialize(&serverApp);
        server.OpenPort(kNetKindIp, 0, 0, 1);
        server.StartServerMode("Bench", kNetMaxConnections);
        server.SetPlayerPassword("bench");
        uint16_t l_nPort = static_cast<uint16_t>(server.GetLocalPort());
        Clock::time_point l_start = Clock::now();
        for (int i = 0; i < a_nClients; ++i) {
            clientApps.push_back(std::make_unique<CBenchApp>());
            clients.push_back(std::make_unique<CNetworkLayer>());
            CNetworkLayer& l_client = *clients.back();
            l_client.Initialize(clientApps.back().get());
            l_client.OpenPort(kNetKindIp, 0, 0, 0);
            int32_t l_nServer =
                l_client.GetInternal()->m_pSocketLayer->FindOrAddAddress(kNetKindIp, 0x7F000001u, nullptr, l_nPort);
            l_client.ConnectToServerAt(l_nServer, l_nServer, ("Bench" + std::to_string(i)).c_str(), 0, 0, "bench",
                                       10, kNetRolePlayer);
            // The server lets one address have only a few handshakes waiting, and every client
            // here is at 127.0.0.1: they join a few at a time.
            if ((i + 1) % kHandshakesAtOnce == 0) {
                while (!Connected() && Seconds(l_start) < kGiveUpSeconds) {
                    Pump();
                }
            }
        }
        while (!Connected() && Seconds(l_start) < kGiveUpSeconds) {
            Pump();
        }
    }
    bool Connected() const
    {
        for (const auto& l_pClient : clients) {
            if (!l_pClient->IsConnectedToServer()) {
                return false;
            }
        }
        return true;
    }
    void Pump()
    {
        server.ProcessReceivedPackets(true);
        server.UpdateTimers(kNetSideServer);
        for (auto& l_pClient : clients) {
            l_pClient->ProcessReceivedPackets(true);
            l_pClient->UpdateTimers(kNetSideClient);
        }
    }
    void BeginBurst()
    {
        for (auto& l_pClient : clients) {
            l_pClient->BeginSendPass();
        }
    }
    void EndBurst()
    {
        for (auto& l_pClient : clients) {
            l_pClient->EndSendPass();
        }
    }
    void Send(size_t a_nClient, const std::string& a_sMessage)
    {
        // As the client's core sender does: at once unless frames already wait.
        CNetworkLayer& l_client = *clients[a_nClient];
        uint32_t l_nFlags = (l_client.HasFramesWaiting() ? 0 : kNetSendNow) | m_nExtraFlags;
        int32_t l_nTarget = kNetTargetServer;
        if (g_bServerByConnection) {
            const CNetworkLayerInternal& l_internal = *l_client.GetInternal();
            l_nTarget = l_internal.m_aWindows[l_internal.m_nCurrentServerWindow].m_nConnectionId;
        }
        l_client.SendMessageToPlayer(l_nTarget, reinterpret_cast<const uint8_t*>(a_sMessage.data()),
                                     static_cast<uint32_t>(a_sMessage.size()), l_nFlags);
    }
    int64_t ServerReceived() const { return serverApp.received; }
    int64_t ClientReceived(size_t a_nClient) const { return clientApps[a_nClient]->received; }
    void SetEcho(bool a_bEcho) { serverApp.echo = a_bEcho ? &server : nullptr; }
    void SetCheck(BurstCheck* a_pCheck) { serverApp.check = a_pCheck; }
    size_t Clients() const { return clients.size(); }

private:
    uint32_t m_nExtraFlags;
    CBenchApp serverApp;
    CNetworkLayer server;
    std::vector<std::unique_ptr<CBenchApp>> clientApps;
    std::vector<std::unique_ptr<CNetworkLayer>> clients;
};

// The layer's clients sending every message with "never compress", the yardstick's way.
class CLayerUncompressedSide : public CLayerSide {
public:
    explicit CLayerUncompressedSide(int a_nClients) : CLayerSide(a_nClients, kNetSendNoCompression) {}
};

// ---- ENet ------------------------------------------------------------------------------------

class CEnetSide {
public:
    // With a_bRangeCoder both hosts compress every datagram with ENet's range coder.
    explicit CEnetSide(int a_nClients, bool a_bRangeCoder = false)
    {
        enet_initialize();
        ENetAddress l_address{};
        l_address.host = ENET_HOST_ANY;
        l_address.port = 0;
        m_pServer = enet_host_create(&l_address, static_cast<size_t>(a_nClients) + 4, 1, 0, 0);
        if (m_pServer == nullptr) {
            return;
        }
        if (a_bRangeCoder && enet_host_compress_with_range_coder(m_pServer) != 0) {
            enet_host_destroy(m_pServer);
            m_pServer = nullptr;
            return;
        }
        ENetAddress l_bound{};
        enet_socket_get_address(m_pServer->socket, &l_bound);
        ENetAddress l_target{};
        enet_address_set_host(&l_target, "127.0.0.1");
        l_target.port = l_bound.port;
        for (int i = 0; i < a_nClients; ++i) {
            ENetHost* l_pClient = enet_host_create(nullptr, 1, 1, 0, 0);
            if (l_pClient == nullptr) {
                return;
            }
            m_clients.push_back(l_pClient);
            if (a_bRangeCoder && enet_host_compress_with_range_coder(l_pClient) != 0) {
                m_bFailed = true;
                return;
            }
            m_peers.push_back(enet_host_connect(l_pClient, &l_target, 1, 0));
            m_clientReceived.push_back(0);
            m_connected.push_back(false);
        }
        Clock::time_point l_start = Clock::now();
        while (!Connected() && Seconds(l_start) < kGiveUpSeconds) {
            Pump();
        }
    }
    ~CEnetSide()
    {
        for (ENetHost* l_pClient : m_clients) {
            enet_host_destroy(l_pClient);
        }
        if (m_pServer != nullptr) {
            enet_host_destroy(m_pServer);
        }
        enet_deinitialize();
    }
    bool Connected() const
    {
        if (m_pServer == nullptr || m_clients.empty() || m_bFailed) {
            return false;
        }
        for (bool l_bConnected : m_connected) {
            if (!l_bConnected) {
                return false;
            }
        }
        return true;
    }
    void Pump()
    {
        ENetEvent l_event;
        while (enet_host_service(m_pServer, &l_event, 0) > 0) {
            if (l_event.type == ENET_EVENT_TYPE_RECEIVE) {
                ++m_nServerReceived;
                if (m_pCheck != nullptr) {
                    m_pCheck->Take(l_event.packet->data, l_event.packet->dataLength);
                }
                if (m_bEcho) {
                    ENetPacket* l_pReply =
                        enet_packet_create(l_event.packet->data, l_event.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
                    enet_peer_send(l_event.peer, 0, l_pReply);
                }
                enet_packet_destroy(l_event.packet);
            }
        }
        enet_host_flush(m_pServer);
        for (size_t i = 0; i < m_clients.size(); ++i) {
            while (enet_host_service(m_clients[i], &l_event, 0) > 0) {
                if (l_event.type == ENET_EVENT_TYPE_CONNECT) {
                    m_connected[i] = true;
                } else if (l_event.type == ENET_EVENT_TYPE_RECEIVE) {
                    ++m_clientReceived[i];
                    enet_packet_destroy(l_event.packet);
                }
            }
            enet_host_flush(m_clients[i]);
        }
    }
    void BeginBurst() {}
    void EndBurst() {}
    void Send(size_t a_nClient, const std::string& a_sMessage)
    {
        enet_peer_send(m_peers[a_nClient], 0,
                       enet_packet_create(a_sMessage.data(), a_sMessage.size(), ENET_PACKET_FLAG_RELIABLE));
    }
    int64_t ServerReceived() const { return m_nServerReceived; }
    int64_t ClientReceived(size_t a_nClient) const { return m_clientReceived[a_nClient]; }
    void SetEcho(bool a_bEcho) { m_bEcho = a_bEcho; }
    void SetCheck(BurstCheck* a_pCheck) { m_pCheck = a_pCheck; }
    size_t Clients() const { return m_clients.size(); }

private:
    BurstCheck* m_pCheck = nullptr;
    ENetHost* m_pServer = nullptr;
    std::vector<ENetHost*> m_clients;
    std::vector<ENetPeer*> m_peers;
    std::vector<int64_t> m_clientReceived;
    std::vector<bool> m_connected;
    bool m_bEcho = false;
    bool m_bFailed = false;
    int64_t m_nServerReceived = 0;
};

// The like-for-like yardstick: ENet compressing with its range coder on both hosts.
class CEnetRangeCoderSide : public CEnetSide {
public:
    explicit CEnetRangeCoderSide(int a_nClients) : CEnetSide(a_nClients, true) {}
};

// ---- The two measurements, shared by both sides ----------------------------------------------

// One batch: every client sends its share of the mix, a pass after every burst, then passes
// until the server has everything. The seconds taken, or a negative value when it never came.
template <class Side>
double SendBatch(Side& r_side, size_t& r_nNext)
{
    const int l_nPerClient = r_side.Clients() == 1 ? kBatchOne : kPerClientMany;
    const int64_t l_nTotal = static_cast<int64_t>(l_nPerClient) * static_cast<int64_t>(r_side.Clients());
    Clock::time_point l_start = Clock::now();
    int64_t l_nTarget = r_side.ServerReceived() + l_nTotal;
    int l_nInBurst = 0;
    r_side.BeginBurst();
    for (int k = 0; k < l_nPerClient; ++k) {
        for (size_t c = 0; c < r_side.Clients(); ++c) {
            r_side.Send(c, Mix()[r_nNext++ % Mix().size()]);
            if (++l_nInBurst == kBurst) {
                r_side.EndBurst();
                r_side.Pump();
                r_side.BeginBurst();
                l_nInBurst = 0;
            }
        }
    }
    r_side.EndBurst();
    while (r_side.ServerReceived() < l_nTarget && Seconds(l_start) < kGiveUpSeconds) {
        r_side.Pump();
    }
    return r_side.ServerReceived() < l_nTarget ? -1.0 : Seconds(l_start);
}

// One round trip: every client sends the small message, the server echoes it, until every client
// has its answer.
template <class Side>
double RoundTrip(Side& r_side)
{
    const std::string& l_sPing = Mix()[2];
    std::vector<int64_t> l_targets;
    Clock::time_point l_start = Clock::now();
    r_side.BeginBurst();
    for (size_t c = 0; c < r_side.Clients(); ++c) {
        l_targets.push_back(r_side.ClientReceived(c) + 1);
        r_side.Send(c, l_sPing);
    }
    r_side.EndBurst();
    bool l_bAll = false;
    while (!l_bAll && Seconds(l_start) < kGiveUpSeconds) {
        r_side.Pump();
        l_bAll = true;
        for (size_t c = 0; c < r_side.Clients() && l_bAll; ++c) {
            l_bAll = r_side.ClientReceived(c) >= l_targets[c];
        }
    }
    return l_bAll ? Seconds(l_start) : -1.0;
}

// The burst workload on one client: the seconds from the first send to the last delivery, or a
// negative value when a message never came (-1) or came damaged or out of order (-2).
template <class Side>
double SendBursts(Side& r_side, int64_t a_nMessages)
{
    BurstCheck l_check;
    r_side.SetCheck(&l_check);
    std::string l_sMessage;
    int64_t l_nSent = 0;
    Clock::time_point l_start = Clock::now();
    bool l_bArrived = true;
    while (l_nSent < a_nMessages && l_bArrived && !l_check.failed) {
        r_side.BeginBurst();
        for (int k = 0; k < kBurstSize && l_nSent < a_nMessages; ++k) {
            BurstMessage(l_nSent++, l_sMessage);
            r_side.Send(0, l_sMessage);
            if (k % kBurst == kBurst - 1) {
                r_side.EndBurst();
                r_side.Pump();
                r_side.BeginBurst();
            }
        }
        r_side.EndBurst();
        while (l_check.next < l_nSent && !l_check.failed && Seconds(l_start) < kGiveUpSeconds) {
            r_side.Pump();
        }
        l_bArrived = l_check.next == l_nSent;
    }
    const double l_fSeconds = Seconds(l_start);
    r_side.SetCheck(nullptr);
    if (l_check.failed) {
        return -2.0;
    }
    return l_bArrived ? l_fSeconds : -1.0;
}

// ---- Google Benchmark ------------------------------------------------------------------------

constexpr int kClientCounts[] = {1, 8, 32, kManyClients};

// The figure of every repetition, by what was measured and the number of clients; the ratios
// are those of the medians.
std::map<std::string, std::vector<double>> g_figures;

std::string FigureKey(const char* a_pWhat, int a_nClients)
{
    return std::string(a_pWhat) + "/" + std::to_string(a_nClients);
}

void RecordFigure(const char* a_pWhat, int a_nClients, double a_fValue)
{
    g_figures[FigureKey(a_pWhat, a_nClients)].push_back(a_fValue);
}

// The median of the repetitions' figures, 0 when there is none.
double MedianFigure(const char* a_pWhat, int a_nClients)
{
    auto l_it = g_figures.find(FigureKey(a_pWhat, a_nClients));
    if (l_it == g_figures.end() || l_it->second.empty()) {
        return 0;
    }
    std::vector<double> l_values = l_it->second;
    std::sort(l_values.begin(), l_values.end());
    const size_t l_nHalf = l_values.size() / 2;
    return l_values.size() % 2 == 1 ? l_values[l_nHalf] : (l_values[l_nHalf - 1] + l_values[l_nHalf]) / 2;
}

int ClientsOf(const benchmark::State& a_state)
{
    return static_cast<int>(a_state.range(0));
}

template <class Side>
void RunThroughput(benchmark::State& a_state, const char* a_pWhat, int a_nClients)
{
    Side l_side(a_nClients);
    if (!l_side.Connected()) {
        a_state.SkipWithError("the clients did not connect");
        return;
    }
    size_t l_nNext = 0;
    int64_t l_nMessages = 0;
    double l_fSeconds = 0;
    for (auto _ : a_state) {
        int64_t l_nBefore = l_side.ServerReceived();
        double l_fBatch = SendBatch(l_side, l_nNext);
        if (l_fBatch < 0) {
            a_state.SkipWithError("messages did not arrive");
            return;
        }
        l_fSeconds += l_fBatch;
        l_nMessages += l_side.ServerReceived() - l_nBefore;
    }
    a_state.SetItemsProcessed(l_nMessages);
    RecordFigure(a_pWhat, a_nClients, l_fSeconds > 0 ? l_nMessages / l_fSeconds : 0);
}

template <class Side>
void RunRoundTrip(benchmark::State& a_state, const char* a_pWhat)
{
    Side l_side(ClientsOf(a_state));
    if (!l_side.Connected()) {
        a_state.SkipWithError("the clients did not connect");
        return;
    }
    l_side.SetEcho(true);
    int64_t l_nTrips = 0;
    double l_fSeconds = 0;
    for (auto _ : a_state) {
        double l_fTrip = RoundTrip(l_side);
        if (l_fTrip < 0) {
            a_state.SkipWithError("answers did not arrive");
            return;
        }
        l_fSeconds += l_fTrip;
        ++l_nTrips;
    }
    RecordFigure(a_pWhat, ClientsOf(a_state), l_nTrips > 0 ? l_fSeconds / l_nTrips : 0);
}

template <class Side>
void RunBurst(benchmark::State& a_state, const char* a_pWhat)
{
    Side l_side(1);
    if (!l_side.Connected()) {
        a_state.SkipWithError("the client did not connect");
        return;
    }
    for (auto _ : a_state) {
        double l_fSeconds = SendBursts(l_side, kBurstMessages);
        if (l_fSeconds < 0) {
            a_state.SkipWithError(l_fSeconds < -1.5 ? "a message arrived damaged or out of order"
                                                    : "messages did not arrive");
            return;
        }
        a_state.SetIterationTime(l_fSeconds);
        RecordFigure(a_pWhat, 1, kBurstMessages / l_fSeconds);
    }
    a_state.SetItemsProcessed(a_state.iterations() * kBurstMessages);
}

void BM_NetworkLayerRoundTrip(benchmark::State& a_state)
{
    RunRoundTrip<CLayerSide>(a_state, "layer_trip");
}
void BM_EnetRoundTrip(benchmark::State& a_state)
{
    RunRoundTrip<CEnetSide>(a_state, "enet_trip");
}
void BM_EnetRangeCoderRoundTrip(benchmark::State& a_state)
{
    RunRoundTrip<CEnetRangeCoderSide>(a_state, "enet_range_trip");
}
void BM_NetworkLayerBurst(benchmark::State& a_state)
{
    RunBurst<CLayerSide>(a_state, "burst_layer");
}
void BM_NetworkLayerUncompressedBurst(benchmark::State& a_state)
{
    RunBurst<CLayerUncompressedSide>(a_state, "burst_layer_plain");
}
void BM_EnetBurst(benchmark::State& a_state)
{
    RunBurst<CEnetSide>(a_state, "burst_enet");
}
void BM_EnetRangeCoderBurst(benchmark::State& a_state)
{
    RunBurst<CEnetRangeCoderSide>(a_state, "burst_enet_range");
}

template <class Side>
void AddThroughput(const char* a_pName, const char* a_pWhat, int a_nClients)
{
    const std::string l_sName = std::string(a_pName) + "/" + std::to_string(a_nClients);
    benchmark::RegisterBenchmark(l_sName.c_str(), [a_pWhat, a_nClients](benchmark::State& a_state) {
        RunThroughput<Side>(a_state, a_pWhat, a_nClients);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The throughputs by client count, each count's four sides one after the other, so that the
// figures a ratio compares are taken close together in time on a machine whose load changes.
const bool g_bThroughputsRegistered = [] {
    for (int l_nClients : kClientCounts) {
        AddThroughput<CLayerSide>("BM_NetworkLayerThroughput", "layer", l_nClients);
        AddThroughput<CLayerUncompressedSide>("BM_NetworkLayerUncompressedThroughput", "layer_plain", l_nClients);
        AddThroughput<CEnetSide>("BM_EnetThroughput", "enet", l_nClients);
        AddThroughput<CEnetRangeCoderSide>("BM_EnetRangeCoderThroughput", "enet_range", l_nClients);
    }
    return true;
}();
BENCHMARK(BM_NetworkLayerRoundTrip)->Arg(1)->Arg(kManyClients)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_EnetRoundTrip)->Arg(1)->Arg(kManyClients)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_EnetRangeCoderRoundTrip)->Arg(1)->Arg(kManyClients)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_NetworkLayerBurst)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_NetworkLayerUncompressedBurst)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_EnetBurst)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_EnetRangeCoderBurst)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

// Layer / yardstick of the medians, 0 when either has no figure.
double MedianRatio(const char* a_pLayer, const char* a_pYardstick, int a_nClients)
{
    double l_fYardstick = MedianFigure(a_pYardstick, a_nClients);
    return l_fYardstick > 0 ? MedianFigure(a_pLayer, a_nClients) / l_fYardstick : 0;
}

void BM_RatioNetworkLayerToEnet(benchmark::State& a_state)
{
    for (auto _ : a_state) {
        benchmark::DoNotOptimize(g_figures);
    }
    // Each ratio: its counter's name, the layer's figure, the yardstick's, the client counts.
    struct RatioOf {
        const char* name;
        const char* layer;
        const char* yardstick;
        std::vector<int> counts;
        // Messages per second print as they are, round trips in microseconds.
        double shown = 1;
    };
    const std::vector<int> l_all(std::begin(kClientCounts), std::end(kClientCounts));
    const RatioOf l_aRatios[] = {
        {"plain", "layer_plain", "enet", l_all},
        {"deflate", "layer", "enet", l_all},
        {"deflate_vs_range", "layer", "enet_range", l_all},
        {"trip", "layer_trip", "enet_trip", {1, kManyClients}, 1e6},
        {"burst_plain", "burst_layer_plain", "burst_enet", {1}},
        {"burst_deflate", "burst_layer", "burst_enet", {1}},
        {"burst_deflate_vs_range", "burst_layer", "burst_enet_range", {1}},
    };
    std::string l_sLabel;
    for (const RatioOf& l_ratio : l_aRatios) {
        for (int l_nClients : l_ratio.counts) {
            double l_fRatio = MedianRatio(l_ratio.layer, l_ratio.yardstick, l_nClients);
            if (l_fRatio <= 0) {
                continue;
            }
            std::string l_sName = std::string(l_ratio.name) + "_" + std::to_string(l_nClients);
            a_state.counters[l_sName] = l_fRatio;
            char l_aPart[160];
            std::snprintf(l_aPart, sizeof(l_aPart), "%s%s x%.2f (%.0f vs %.0f)", l_sLabel.empty() ? "" : "; ",
                          l_sName.c_str(), l_fRatio, MedianFigure(l_ratio.layer, l_nClients) * l_ratio.shown,
                          MedianFigure(l_ratio.yardstick, l_nClients) * l_ratio.shown);
            l_sLabel += l_aPart;
        }
    }
    if (l_sLabel.empty()) {
        a_state.SkipWithError("no ratio: the network layer's and ENet's benchmarks were not run before this one "
                              "(a filter must take them in as well)");
        qdv::bench::FailRun();
        return;
    }
    a_state.SetLabel(l_sLabel);
}
BENCHMARK(BM_RatioNetworkLayerToEnet)->Iterations(1)->Repetitions(1);

// ---- Plain program ---------------------------------------------------------------------------

// Figures of the plain program.
struct Figures {
    double layerRate = 0;
    double enetRate = 0;
    double enetRangeRate = 0;
    double layerTrip = 0;
    double enetTrip = 0;
    double enetRangeTrip = 0;
};

// Layer / yardstick, 0 when the yardstick has no figure.
double Ratio(double a_fLayer, double a_fYardstick)
{
    return a_fYardstick > 0 ? a_fLayer / a_fYardstick : 0;
}

std::string RatioLine(const char* a_pSetUp, const Figures& a_figures)
{
    char l_aLine[480];
    std::snprintf(l_aLine, sizeof(l_aLine),
                  "%s: layer %.0f msg/s vs ENet %.0f msg/s (x%.2f), vs ENet with range coder %.0f msg/s (x%.2f); "
                  "round trip layer %.1f us vs ENet %.1f us (x%.2f), vs ENet with range coder %.1f us (x%.2f)",
                  a_pSetUp, a_figures.layerRate, a_figures.enetRate, Ratio(a_figures.layerRate, a_figures.enetRate),
                  a_figures.enetRangeRate, Ratio(a_figures.layerRate, a_figures.enetRangeRate),
                  a_figures.layerTrip * 1e6, a_figures.enetTrip * 1e6, Ratio(a_figures.layerTrip, a_figures.enetTrip),
                  a_figures.enetRangeTrip * 1e6, Ratio(a_figures.layerTrip, a_figures.enetRangeTrip));
    return l_aLine;
}

template <class Side>
bool RunPlain(int a_nClients, int64_t a_nMessages, int a_nTrips, double& r_fRate, double& r_fTrip)
{
    Side l_side(a_nClients);
    if (!l_side.Connected()) {
        std::fprintf(stderr, "the clients did not connect\n");
        return false;
    }
    size_t l_nNext = 0;
    int64_t l_nMessages = 0;
    double l_fSeconds = 0;
    while (l_nMessages < a_nMessages) {
        int64_t l_nBefore = l_side.ServerReceived();
        double l_fBatch = SendBatch(l_side, l_nNext);
        if (l_fBatch < 0) {
            std::fprintf(stderr, "messages did not arrive\n");
            return false;
        }
        l_fSeconds += l_fBatch;
        l_nMessages += l_side.ServerReceived() - l_nBefore;
    }
    l_side.SetEcho(true);
    double l_fTrips = 0;
    for (int i = 0; i < a_nTrips; ++i) {
        double l_fTrip = RoundTrip(l_side);
        if (l_fTrip < 0) {
            std::fprintf(stderr, "answers did not arrive\n");
            return false;
        }
        l_fTrips += l_fTrip;
    }
    r_fRate = l_fSeconds > 0 ? l_nMessages / l_fSeconds : 0;
    r_fTrip = a_nTrips > 0 ? l_fTrips / a_nTrips : 0;
    return true;
}

int PlainMain(int a_nArgs, char** a_ppArgs)
{
    std::string l_sWhich = "both";
    int l_nClients = 1;
    long long l_nMessages = 48000;
    int l_nTrips = 2000;
    for (int i = 2; i < a_nArgs; ++i) {
        std::string l_sArg = a_ppArgs[i];
        if (l_sArg == "--connections" && i + 1 < a_nArgs) {
            l_nClients = std::atoi(a_ppArgs[++i]);
        } else if (l_sArg == "--messages" && i + 1 < a_nArgs) {
            l_nMessages = std::atoll(a_ppArgs[++i]);
        } else if (l_sArg == "--trips" && i + 1 < a_nArgs) {
            l_nTrips = std::atoi(a_ppArgs[++i]);
        } else if (l_sArg == "--running-stream") {
            g_bServerByConnection = true;
        } else if (l_sArg == "--uncompressed") {
            g_nExtraLayerFlags = kNetSendNoCompression;
        } else if (l_sArg == "layer" || l_sArg == "enet" || l_sArg == "enet-range" || l_sArg == "both") {
            l_sWhich = l_sArg;
        } else {
            std::fprintf(stderr,
                         "usage: %s --plain [layer|enet|enet-range|both] [--connections N] [--messages M] "
                         "[--trips T] [--uncompressed] [--running-stream]\n",
                         a_ppArgs[0]);
            return 2;
        }
    }
    if (l_nClients < 1 || l_nClients > kNetMaxConnections) {
        std::fprintf(stderr, "connections: 1 to %d\n", kNetMaxConnections);
        return 2;
    }
    Figures l_figures;
    const bool l_bBoth = l_sWhich == "both";
    if ((l_bBoth || l_sWhich == "layer") &&
        !RunPlain<CLayerSide>(l_nClients, l_nMessages, l_nTrips, l_figures.layerRate, l_figures.layerTrip)) {
        return 1;
    }
    if ((l_bBoth || l_sWhich == "enet") &&
        !RunPlain<CEnetSide>(l_nClients, l_nMessages, l_nTrips, l_figures.enetRate, l_figures.enetTrip)) {
        return 1;
    }
    if ((l_bBoth || l_sWhich == "enet-range") &&
        !RunPlain<CEnetRangeCoderSide>(l_nClients, l_nMessages, l_nTrips, l_figures.enetRangeRate,
                                       l_figures.enetRangeTrip)) {
        return 1;
    }
    if (l_bBoth) {
        std::string l_sSetUp = std::to_string(l_nClients) + (l_nClients == 1 ? " client" : " clients");
        std::printf("%s\n", RatioLine(l_sSetUp.c_str(), l_figures).c_str());
    } else {
        const char* l_pName = l_sWhich == "layer" ? "layer" : l_sWhich == "enet" ? "ENet" : "ENet with range coder";
        double l_fRate = l_sWhich == "layer"  ? l_figures.layerRate
                         : l_sWhich == "enet" ? l_figures.enetRate
                                              : l_figures.enetRangeRate;
        double l_fTrip = l_sWhich == "layer"  ? l_figures.layerTrip
                         : l_sWhich == "enet" ? l_figures.enetTrip
                                              : l_figures.enetRangeTrip;
        std::printf("%s: %.0f msg/s, round trip %.1f us\n", l_pName, l_fRate, l_fTrip * 1e6);
    }
    return 0;
}

}  // namespace

int main(int a_nArgs, char** a_ppArgs)
{
    if (a_nArgs >= 2 && std::strcmp(a_ppArgs[1], "--plain") == 0) {
        return PlainMain(a_nArgs, a_ppArgs);
    }
    benchmark::Initialize(&a_nArgs, a_ppArgs);
    if (benchmark::ReportUnrecognizedArguments(a_nArgs, a_ppArgs)) {
        return 1;
    }
    qdv::bench::RunMatchedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
