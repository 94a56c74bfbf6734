// The online matchmaking service as the program sees it: server reporting (a game server
// registers with the service and answers status queries on its own UDP socket) and the lobby
// peer (a player connects under a nickname, lists and joins group rooms, chats, and receives the
// servers that report in the room). The service itself is outside the program; this layer speaks
// our own small protocol to it over UDP (onlineprotocol.h), and tests put a loopback service, or
// a scriptable fake of this whole layer, in its place.
//
// Everything is single-threaded: callbacks run inside Think and inside the calls that start work.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qdv::online {

// The value of one reporting key: an integer or a text.
struct KeyValue {
    bool isText = false;
    int32_t number = 0;
    std::string text;
};

// What a reporting callback fills for one key; nothing added means the key has no value.
class KeyBuffer {
public:
    void AddInt(int32_t a_nValue)
    {
        m_value = {false, a_nValue, {}};
        m_bSet = true;
    }
    void AddText(const std::string& a_sText)
    {
        m_value = {true, 0, a_sText};
        m_bSet = true;
    }
    bool IsSet() const { return m_bSet; }
    const KeyValue& Value() const { return m_value; }

private:
    KeyValue m_value;
    bool m_bSet = false;
};

enum class KeyType { Server = 0, Player = 1, Team = 2 };

struct ReportingCallbacks {
    std::function<void(int a_nKey, KeyBuffer& r_buffer)> serverKey;
    std::function<void(int a_nKey, int a_nIndex, KeyBuffer& r_buffer)> playerKey;
    std::function<void(KeyType a_type, std::vector<int>& r_keys)> keyList;
    std::function<int(KeyType a_type)> count;
    std::function<void(int a_nCode, const std::string& a_sMessage)> error;
};

struct ReportingSettings {
    uint16_t basePort = 0;
    std::string gameName;
    std::string secretKey;
    bool publicReporting = true;
    bool natNegotiation = false;
};

class Reporting {
public:
    virtual ~Reporting() = default;
    // Names of the program's own keys (ids 50 to 254; others are ignored).
    virtual void RegisterKey(int a_nKey, const std::string& a_sName) = 0;
    // Starts reporting on the program's UDP socket; 0 on success, an error code otherwise.
    virtual int Start(int a_hSocket, const ReportingSettings& a_settings, ReportingCallbacks a_callbacks) = 0;
    // Tells the service at once that the server's state changed.
    virtual void StateChanged() = 0;
    virtual void Think() = 0;
    // A query that arrived on the program's socket (it begins 0xFE 0xFD) from the IPv4 address
    // and port (host order); the answer goes out on the same socket.
    virtual void ParseQuery(const uint8_t* a_pData, uint32_t a_nSize, uint32_t a_nAddress, uint16_t a_nPort) = 0;
    virtual void Shutdown() = 0;
};

// A listed server: its handle, its public address and port, the ping the layer measured and the
// values of the keys it reported.
struct ServerRecord {
    uint32_t handle = 0;
    uint32_t address = 0;
    uint16_t port = 0;
    int32_t ping = 0;
    std::map<int, KeyValue> keys;

    bool Has(int a_nKey) const { return keys.count(a_nKey) != 0; }
    int32_t Int(int a_nKey, int32_t a_nDefault) const;
    std::string Text(int a_nKey, const std::string& a_sDefault) const;
};

// Listing messages of StartListingGames' callback.
enum ListingMessage { kServerAdded = 0, kServerUpdated = 1, kServerRemoved = 2, kListClear = 3, kListComplete = 4 };

struct PeerCallbacks {
    std::function<void(const std::string& a_sReason)> disconnected;
    std::function<void(const std::string& a_sNick, const std::string& a_sText)> roomMessage;
    std::function<void(const std::string& a_sNick, const std::string& a_sText)> playerMessage;
    std::function<void(const std::string& a_sNick)> playerJoined;
    std::function<void(const std::string& a_sNick)> playerLeft;
    std::function<void(const std::string& a_sOld, const std::string& a_sNew)> playerChangedNick;
};

struct TitleSettings {
    std::string title;
    std::string secretKey;
    int gameVersion = 0;
    int maxUpdates = 20;
    bool natNegotiation = false;
    bool pingInGroupRoom = true;
    bool pingInOtherRooms = false;
    bool crossPing = false;
};

class Peer {
public:
    virtual ~Peer() = default;
    // False when the layer cannot work (no service configured, no socket).
    virtual bool Initialize(PeerCallbacks a_callbacks) = 0;
    virtual bool SetTitle(const TitleSettings& a_settings) = 0;
    virtual void RegisterKey(int a_nKey, const std::string& a_sName) = 0;
    // Not blocking: nickError runs when the service refuses the nickname (the owner answers with
    // RetryWithNick), connected when the connect succeeded or failed.
    virtual void Connect(const std::string& a_sNick, int a_nProfile,
                         std::function<void(const std::string& a_sNick)> a_nickError,
                         std::function<void(bool a_bSuccess)> a_connected) = 0;
    // An empty nickname gives the connect up (connected then reports failure).
    virtual void RetryWithNick(const std::string& a_sNick) = 0;
    virtual void ListGroupRooms(std::function<void(bool a_bSuccess, int a_nGroup, const std::string& a_sName)> a_room) = 0;
    virtual void JoinGroupRoom(int a_nGroup, std::function<void(bool a_bSuccess)> a_joined) = 0;
    virtual void LeaveGroupRoom() = 0;
    // Each player of the group room, then index -1.
    virtual void EnumPlayers(std::function<void(bool a_bSuccess, int a_nIndex, const std::string& a_sNick)> a_player) = 0;
    virtual void StartListingGames(const std::vector<int>& a_keys,
                                   std::function<void(bool a_bSuccess, int a_nMessage, const ServerRecord* a_pServer)> a_listed) = 0;
    virtual void StopListingGames() = 0;
    virtual void MessageRoom(const std::string& a_sText) = 0;
    virtual void MessagePlayer(const std::string& a_sNick, const std::string& a_sText) = 0;
    virtual void Think() = 0;
    virtual void Disconnect() = 0;
    virtual void Shutdown() = 0;
};

// Makes the layer's objects. The process has one; tests install their own.
class Provider {
public:
    virtual ~Provider() = default;
    virtual std::unique_ptr<Reporting> CreateReporting() = 0;
    virtual std::unique_ptr<Peer> CreatePeer() = 0;
};

// The service the UDP provider talks to; address 0 means none is configured.
struct ServiceAddress {
    uint32_t address = 0;
    uint16_t port = 0;
};
void SetServiceAddress(const ServiceAddress& a_address);
ServiceAddress GetServiceAddress();

// The provider in use: the UDP one unless a test installed another (null restores it).
Provider& GetProvider();
void SetProvider(Provider* a_pProvider);

}  // namespace qdv::online
