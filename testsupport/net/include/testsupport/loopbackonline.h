// Test stand-ins for the services outside the program, all on 127.0.0.1:
//
// LoopbackOnlineService: an online service speaking the online layer's protocol. It registers
// reporting servers (heartbeat, then a keyed status query), keeps group rooms, relays lobby chat
// and lists the registered servers of a room to the peers that ask. Pump it from the test's frame.
//
// FakeMasterServer: a UDP port that records what arrives and answers what the test tells it to.
//
// ScriptedOnline: a fake of the whole online layer whose results the test chooses and whose
// callbacks the test fires.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/online.h"
#include "platform/sock.h"

namespace qdv::test {

class LoopbackOnlineService {
public:
    struct Server {
        uint32_t handle = 0;
        uint32_t address = 0;
        uint16_t port = 0;
        std::string challenge;
        uint32_t queryId = 0;
        bool verified = false;
        std::map<int, qdv::online::KeyValue> keys;
    };
    struct Peer {
        uint32_t address = 0;
        uint16_t port = 0;
        std::string nick;
        int room = 0;
        bool listing = false;
    };

    // a_sKey: the game's key that reporting servers and peers must prove.
    LoopbackOnlineService(const std::string& a_sGame, const std::string& a_sKey);
    ~LoopbackOnlineService();
    LoopbackOnlineService(const LoopbackOnlineService&) = delete;
    LoopbackOnlineService& operator=(const LoopbackOnlineService&) = delete;

    bool IsOpen() const { return m_hSocket != qdv::sock::kInvalidHandle; }
    uint16_t Port() const { return m_nPort; }
    qdv::online::ServiceAddress Address() const { return {qdv::sock::kLoopbackAddress, m_nPort}; }
    void AddRoom(int a_nGroup, const std::string& a_sName) { m_rooms.emplace_back(a_nGroup, a_sName); }
    // A nickname the service refuses as taken.
    void ReserveNick(const std::string& a_sNick) { m_reserved.push_back(a_sNick); }
    // Handles every datagram waiting; answers how many.
    int Pump();
    // Asks every registered server for its status again.
    void QueryServers();

    const std::vector<Server>& Servers() const { return m_servers; }
    const std::vector<Peer>& Peers() const { return m_peers; }
    int m_nRefusedProofs = 0;

private:
    void Send(const std::vector<uint8_t>& a_bytes, uint32_t a_nAddress, uint16_t a_nPort);
    void HandleReporting(const uint8_t* a_pData, uint32_t a_nSize, uint32_t a_nAddress, uint16_t a_nPort);
    void HandleLobby(const uint8_t* a_pData, uint32_t a_nSize, uint32_t a_nAddress, uint16_t a_nPort);
    void Query(Server& r_server);
    void ListTo(const Peer& a_peer, const Server& a_server, int a_nMessage);
    void Announce(const Server& a_server, int a_nMessage);
    Peer* FindPeer(uint32_t a_nAddress, uint16_t a_nPort);

    std::string m_sGame;
    std::string m_sKey;
    qdv::sock::Handle m_hSocket = qdv::sock::kInvalidHandle;
    uint16_t m_nPort = 0;
    std::vector<std::pair<int, std::string>> m_rooms;
    std::vector<std::string> m_reserved;
    std::vector<Server> m_servers;
    std::vector<Peer> m_peers;
    uint32_t m_nNextHandle = 1;
    uint32_t m_nNextQuery = 1;
};

class FakeMasterServer {
public:
    struct Datagram {
        std::string bytes;
        uint32_t address;
        uint16_t port;
    };

    FakeMasterServer();
    ~FakeMasterServer();
    FakeMasterServer(const FakeMasterServer&) = delete;
    FakeMasterServer& operator=(const FakeMasterServer&) = delete;

    bool IsOpen() const { return m_hSocket != qdv::sock::kInvalidHandle; }
    uint16_t Port() const { return m_nPort; }
    // Takes every waiting datagram into Received; answers how many.
    int Pump();
    // Answers to the sender of the last datagram, from this port.
    bool Reply(const std::string& a_sBytes);
    bool SendTo(const std::string& a_sBytes, uint16_t a_nPort);

    std::vector<Datagram> received;

private:
    qdv::sock::Handle m_hSocket = qdv::sock::kInvalidHandle;
    uint16_t m_nPort = 0;
};

// The fake layer. Every object it makes records into it and reads its script from it.
class ScriptedOnline : public qdv::online::Provider {
public:
    std::unique_ptr<qdv::online::Reporting> CreateReporting() override;
    std::unique_ptr<qdv::online::Peer> CreatePeer() override;

    // Script.
    int reportingStartResult = 0;
    bool peerInitializes = true;
    bool titleAccepted = true;
    // Nicknames the service refuses; every connect or retry with one of them gets a nick error.
    std::vector<std::string> takenNicks;
    bool everyNickTaken = false;

    // Record.
    std::vector<std::string> calls;
    std::vector<std::string> nicksTried;
    std::map<int, std::string> registeredKeys;
    qdv::online::ReportingCallbacks reporting;
    qdv::online::PeerCallbacks peer;
    std::function<void(bool)> connected;
    std::function<void(bool, int, const std::string&)> roomListed;
    std::function<void(bool)> joined;
    std::function<void(bool, int, const std::string&)> playerListed;
    std::function<void(bool, int, const qdv::online::ServerRecord*)> serverListed;
    std::vector<std::string> parsedQueries;
};

}  // namespace qdv::test
