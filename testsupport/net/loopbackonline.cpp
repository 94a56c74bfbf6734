/*
 * Runs three fakes for tests: a UDP online service, a UDP port that records what it receives, and
 * an in-process online layer. The service works from its socket: Pump sorts each datagram by its
 * first bytes into the reporting or the lobby handler, and both work on the shared server and peer
 * lists. A server reaches the lobby side after a heartbeat, a query and a correct proof; from then
 * on its changes go to the listing peers of its room. The scripted objects keep almost no state,
 * but write calls and callbacks into the ScriptedOnline that made them, which must therefore
 * outlive them.
 */
#include "testsupport/loopbackonline.h"

#include <algorithm>
#include <cstdio>

#include "platform/onlineprotocol.h"

namespace qdv::test {

namespace proto = qdv::online::protocol;

// ---- Loopback service ------------------------------------------------------------------------

LoopbackOnlineService::LoopbackOnlineService(const std::string& a_sGame, const std::string& a_sKey)
    : m_sGame(a_sGame), m_sKey(a_sKey)
{
    // Port 0 asks for any free port, so several services can run side by side; m_nPort is passed
    // along to take the number chosen. A failed open shows in IsOpen.
    m_hSocket = qdv::sock::OpenUdp(0, m_nPort);
}

LoopbackOnlineService::~LoopbackOnlineService()
{
    qdv::sock::Close(m_hSocket);
}

void LoopbackOnlineService::Send(const std::vector<uint8_t>& a_bytes, uint32_t a_nAddress, uint16_t a_nPort)
{
    qdv::sock::SendTo(m_hSocket, a_bytes.data(), static_cast<uint32_t>(a_bytes.size()), a_nAddress, a_nPort);
}

// Runs until the socket has no further datagram, so one call also takes in what arrives while it
// is working. Datagrams of an unknown shape are dropped but still counted.
int LoopbackOnlineService::Pump()
{
    int l_nCount = 0;
    uint8_t l_aBuffer[2048];
    for (;;) {
        uint32_t l_nLength = 0;
        uint32_t l_nAddress = 0;
        uint16_t l_nPort = 0;
        const auto l_status =
            qdv::sock::ReceiveFrom(m_hSocket, l_aBuffer, sizeof(l_aBuffer), true, l_nLength, l_nAddress, l_nPort);
        if (l_status != qdv::sock::ReceiveStatus::Datagram) {
            break;
        }
        ++l_nCount;
        // Three bytes are the least a handler needs: it switches on byte 2 and starts its reader
        // at offset 3.
        if (l_nLength >= 3 && l_aBuffer[0] == proto::kReportMagic0 && l_aBuffer[1] == proto::kReportMagic1) {
            HandleReporting(l_aBuffer, l_nLength, l_nAddress, l_nPort);
        } else if (l_nLength >= 3 && l_aBuffer[0] == 'Q' && l_aBuffer[1] == 'L') {
            HandleLobby(l_aBuffer, l_nLength, l_nAddress, l_nPort);
        }
    }
    return l_nCount;
}

// Each query gets a fresh id and challenge that replace the previous ones, so an answer to an
// earlier query no longer matches and is ignored.
void LoopbackOnlineService::Query(Server& r_server)
{
    r_server.queryId = m_nNextQuery++;
    // Formatted into a buffer: GCC 12 at -O3 reports a false overlap for the string concatenation.
    char l_aChallenge[16];
    // The challenge follows from the id, which keeps runs repeatable: query 1 gives "c7919", query
    // 2 "c15838". The unsigned product wraps and has at most ten digits, so with the "c" and the
    // terminator it fits in 16 bytes.
    std::snprintf(l_aChallenge, sizeof(l_aChallenge), "c%u", static_cast<unsigned>(r_server.queryId * 7919u));
    r_server.challenge = l_aChallenge;
    proto::Writer l_query;
    l_query.Byte(proto::kReportMagic0).Byte(proto::kReportMagic1).Byte('Q').U32(r_server.queryId).Text(r_server.challenge);
    Send(l_query.bytes, r_server.address, r_server.port);
}

void LoopbackOnlineService::QueryServers()
{
    for (Server& r_server : m_servers) {
        Query(r_server);
    }
}

// Added, updated and removed servers share this layout; only the message byte differs. The handle
// is what stays the same for a server across its messages.
void LoopbackOnlineService::ListTo(const Peer& a_peer, const Server& a_server, int a_nMessage)
{
    proto::Writer l_entry;
    l_entry.Byte('Q').Byte('L').Byte('g').Byte(static_cast<uint32_t>(a_nMessage)).U32(a_server.handle);
    l_entry.U32(a_server.address).U16(a_server.port).Keys(a_server.keys);
    Send(l_entry.bytes, a_peer.address, a_peer.port);
}

void LoopbackOnlineService::Announce(const Server& a_server, int a_nMessage)
{
    // Key 20 holds the group a server belongs to. A missing key or a text value counts as group 0,
    // and only peers that are listing in that same group are told.
    auto l_group = a_server.keys.find(20);
    const int l_nGroup = l_group != a_server.keys.end() && !l_group->second.isText ? l_group->second.number : 0;
    for (const Peer& l_peer : m_peers) {
        if (l_peer.listing && l_peer.room == l_nGroup) {
            ListTo(l_peer, a_server, a_nMessage);
        }
    }
}

void LoopbackOnlineService::HandleReporting(const uint8_t* a_pData, uint32_t a_nSize, uint32_t a_nAddress,
                                            uint16_t a_nPort)
{
    proto::Reader l_reader(a_pData, a_nSize, 3);
    auto l_server = std::find_if(m_servers.begin(), m_servers.end(), [&](const Server& a_server) {
        return a_server.address == a_nAddress && a_server.port == a_nPort;
    });
    switch (a_pData[2]) {
    case 'H': {
        l_reader.Byte();
        // Failed is asked after the read, so it covers both the skipped byte and the name. A
        // heartbeat for another game gets no answer.
        if (l_reader.Text() != m_sGame || l_reader.Failed()) {
            return;
        }
        if (l_server == m_servers.end()) {
            Server l_new;
            l_new.handle = m_nNextHandle++;
            l_new.address = a_nAddress;
            l_new.port = a_nPort;
            m_servers.push_back(l_new);
            // push_back may move the whole vector, so the iterator found earlier can't be used and
            // is set again to the new last element.
            l_server = m_servers.end() - 1;
        }
        // Known servers are queried again on every heartbeat, which is how changed keys reach the
        // service without a call to QueryServers.
        Query(*l_server);
        return;
    }
    case 'R': {
        const uint32_t l_nId = l_reader.U32();
        const std::string l_sProof = l_reader.Text();
        // All three fields are read before the check, so a datagram cut short anywhere is dropped
        // before it can change the server.
        auto l_keys = l_reader.Keys();
        if (l_reader.Failed() || l_server == m_servers.end() || l_nId != l_server->queryId) {
            return;
        }
        // The proof is computed over the challenge of the latest query. A wrong one is counted for
        // the test, and the server keeps the keys and verified state it had.
        if (l_sProof != proto::KeyProof(m_sKey, l_server->challenge)) {
            ++m_nRefusedProofs;
            return;
        }
        // The old state has to be read before it is overwritten: the first accepted answer is
        // announced as added, each later one as updated.
        const bool l_bNew = !l_server->verified;
        l_server->verified = true;
        l_server->keys = std::move(l_keys);
        Announce(*l_server, l_bNew ? qdv::online::kServerAdded : qdv::online::kServerUpdated);
        return;
    }
    case 'X':
        if (l_server != m_servers.end()) {
            // The copy is needed because erase invalidates the iterator, while the announcement
            // still needs the server's handle, address and group key.
            const Server l_gone = *l_server;
            m_servers.erase(l_server);
            Announce(l_gone, qdv::online::kServerRemoved);
        }
        return;
    default:
        return;
    }
}

// The pointer leads into m_peers and is good only until that vector grows or loses an element.
LoopbackOnlineService::Peer* LoopbackOnlineService::FindPeer(uint32_t a_nAddress, uint16_t a_nPort)
{
    for (Peer& r_peer : m_peers) {
        if (r_peer.address == a_nAddress && r_peer.port == a_nPort) {
            return &r_peer;
        }
    }
    return nullptr;
}

void LoopbackOnlineService::HandleLobby(const uint8_t* a_pData, uint32_t a_nSize, uint32_t a_nAddress, uint16_t a_nPort)
{
    proto::Reader l_reader(a_pData, a_nSize, 3);
    // Starts a reply with the lobby header and its kind letter; the caller appends the fields, so
    // every lobby answer begins the same way.
    auto l_reply = [&](char a_cKind) {
        proto::Writer l_writer;
        l_writer.Byte('Q').Byte('L').Byte(static_cast<uint8_t>(a_cKind));
        return l_writer;
    };
    Peer* l_pPeer = FindPeer(a_nAddress, a_nPort);
    const char l_cKind = static_cast<char>(a_pData[2]);
    if (l_cKind == 'C') {
        const std::string l_sTitle = l_reader.Text();
        const std::string l_sProof = l_reader.Text();
        const std::string l_sNick = l_reader.Text();
        if (l_reader.Failed()) {
            return;
        }
        uint8_t l_nStatus = 0;
        // A peer's own entry doesn't count as taken, so connecting again from the same address and
        // port with the same nickname succeeds.
        const bool l_bTaken = std::find(m_reserved.begin(), m_reserved.end(), l_sNick) != m_reserved.end() ||
                              std::any_of(m_peers.begin(), m_peers.end(), [&](const Peer& a_peer) {
                                  return a_peer.nick == l_sNick && &a_peer != l_pPeer;
                              });
        // Status 2 means a wrong title or proof, 1 a taken nickname, 0 accepted. The proof is
        // tested first, so a peer without the key can't learn whether a name is in use. On a
        // refusal an existing peer keeps its old nickname.
        if (l_sTitle != m_sGame || l_sProof != proto::KeyProof(m_sKey, l_sNick)) {
            l_nStatus = 2;
        } else if (l_bTaken) {
            l_nStatus = 1;
        } else if (l_pPeer == nullptr) {
            m_peers.push_back({a_nAddress, a_nPort, l_sNick, 0, false});
        } else {
            l_pPeer->nick = l_sNick;
        }
        Send(l_reply('c').Byte(l_nStatus).Text(l_sNick).bytes, a_nAddress, a_nPort);
        return;
    }
    // Everything below needs a peer that has connected; requests from other senders get no reply.
    if (l_pPeer == nullptr) {
        return;
    }
    // Sends to the peers that share the sender's room at the moment of the call, so room changes
    // must be ordered around it. Room 0 means no room, and peers there are not treated as being
    // together.
    auto l_toRoom = [&](const proto::Writer& a_writer, bool a_bSelfToo) {
        for (const Peer& l_other : m_peers) {
            if (l_other.room != 0 && l_other.room == l_pPeer->room && (a_bSelfToo || &l_other != l_pPeer)) {
                Send(a_writer.bytes, l_other.address, l_other.port);
            }
        }
    };
    switch (l_cKind) {
    case 'L':
        for (const auto& [l_nGroup, l_sName] : m_rooms) {
            Send(l_reply('l').U32(static_cast<uint32_t>(l_nGroup)).Text(l_sName).bytes, a_nAddress, a_nPort);
        }
        // Group 0 with an empty name marks the end of the list, and is sent even when there are no
        // rooms.
        Send(l_reply('l').U32(0).Text("").bytes, a_nAddress, a_nPort);
        return;
    case 'J': {
        const int l_nGroup = static_cast<int>(l_reader.U32());
        const bool l_bKnown = std::any_of(m_rooms.begin(), m_rooms.end(),
                                          [&](const auto& a_room) { return a_room.first == l_nGroup; });
        if (l_bKnown) {
            // The room is set first because l_toRoom reads it to find the receivers. An unknown
            // group leaves the peer where it was and is answered with 0.
            l_pPeer->room = l_nGroup;
            l_toRoom(l_reply('p').Text(l_pPeer->nick), false);
        }
        Send(l_reply('j').Byte(l_bKnown ? 1 : 0).U32(static_cast<uint32_t>(l_nGroup)).bytes, a_nAddress, a_nPort);
        return;
    }
    case 'K':
        if (l_pPeer->room != 0) {
            // Must come before the room is cleared, since afterwards l_toRoom would find nobody to
            // tell.
            l_toRoom(l_reply('q').Text(l_pPeer->nick), false);
        }
        l_pPeer->room = 0;
        l_pPeer->listing = false;
        return;
    case 'E': {
        // Indexes count only the members of the room, from 0, and the asking peer is among them. A
        // peer in no room gets just the closing entry with index 0xFFFFFFFF.
        int l_nIndex = 0;
        for (const Peer& l_other : m_peers) {
            if (l_other.room != 0 && l_other.room == l_pPeer->room) {
                Send(l_reply('e').U32(static_cast<uint32_t>(l_nIndex++)).Text(l_other.nick).bytes, a_nAddress, a_nPort);
            }
        }
        Send(l_reply('e').U32(0xFFFFFFFFu).Text("").bytes, a_nAddress, a_nPort);
        return;
    }
    case 'M': {
        const std::string l_sText = l_reader.LongText();
        if (!l_reader.Failed()) {
            // The sender gets its own message back too, unlike the join and leave notices.
            l_toRoom(l_reply('m').Text(l_pPeer->nick).LongText(l_sText), true);
        }
        return;
    }
    case 'W': {
        const std::string l_sNick = l_reader.Text();
        const std::string l_sText = l_reader.LongText();
        for (const Peer& l_other : m_peers) {
            // A private message goes by nickname alone, whatever room the receiver is in. An
            // unknown nickname is dropped without a reply to the sender.
            if (!l_reader.Failed() && l_other.nick == l_sNick) {
                Send(l_reply('w').Text(l_pPeer->nick).LongText(l_sText).bytes, l_other.address, l_other.port);
            }
        }
        return;
    }
    case 'S':
        // From here on Announce also sends this peer later changes, until 'T', 'K' or 'D' ends it.
        // The loop below supplies the servers already verified for its room.
        l_pPeer->listing = true;
        for (const Server& l_server : m_servers) {
            auto l_group = l_server.keys.find(20);
            if (l_server.verified && l_group != l_server.keys.end() && !l_group->second.isText &&
                l_group->second.number == l_pPeer->room) {
                ListTo(*l_pPeer, l_server, qdv::online::kServerAdded);
            }
        }
        // Closes the first list with the layout of a server entry: handle, address and port are
        // zero, and a zero U16 stands where the keys would be.
        Send(l_reply('g').Byte(qdv::online::kListComplete).U32(0).U32(0).U16(0).U16(0).bytes, a_nAddress, a_nPort);
        return;
    case 'T':
        l_pPeer->listing = false;
        return;
    case 'D': {
        if (l_pPeer->room != 0) {
            l_toRoom(l_reply('q').Text(l_pPeer->nick), false);
        }
        // The room has been told while the entry still existed. After the erase l_pPeer no longer
        // refers to this peer, so nothing may use it.
        const auto l_index = l_pPeer - m_peers.data();
        m_peers.erase(m_peers.begin() + l_index);
        return;
    }
    default:
        return;
    }
}

// ---- Fake master server ----------------------------------------------------------------------

FakeMasterServer::FakeMasterServer()
{
    m_hSocket = qdv::sock::OpenUdp(0, m_nPort);
}

FakeMasterServer::~FakeMasterServer()
{
    qdv::sock::Close(m_hSocket);
}

int FakeMasterServer::Pump()
{
    int l_nCount = 0;
    uint8_t l_aBuffer[2048];
    for (;;) {
        uint32_t l_nLength = 0;
        uint32_t l_nAddress = 0;
        uint16_t l_nPort = 0;
        if (qdv::sock::ReceiveFrom(m_hSocket, l_aBuffer, sizeof(l_aBuffer), true, l_nLength, l_nAddress, l_nPort) !=
            qdv::sock::ReceiveStatus::Datagram) {
            break;
        }
        // Entries are added to those of earlier calls, so received keeps the order of arrival and
        // its last entry is the one Reply answers. The length is passed on so that zero bytes
        // survive.
        received.push_back({std::string(reinterpret_cast<const char*>(l_aBuffer), l_nLength), l_nAddress, l_nPort});
        ++l_nCount;
    }
    return l_nCount;
}

bool FakeMasterServer::Reply(const std::string& a_sBytes)
{
    return !received.empty() && SendTo(a_sBytes, received.back().port);
}

bool FakeMasterServer::SendTo(const std::string& a_sBytes, uint16_t a_nPort)
{
    return qdv::sock::SendTo(m_hSocket, reinterpret_cast<const uint8_t*>(a_sBytes.data()),
                             static_cast<uint32_t>(a_sBytes.size()), qdv::sock::kLoopbackAddress, a_nPort);
}

// ---- Scripted online layer -------------------------------------------------------------------

namespace {

class ScriptedReporting : public qdv::online::Reporting {
public:
    explicit ScriptedReporting(ScriptedOnline& a_script) : m_script(a_script) {}
    void RegisterKey(int a_nKey, const std::string& a_sName) override { m_script.registeredKeys[a_nKey] = a_sName; }
    int Start(int, const qdv::online::ReportingSettings& a_settings, qdv::online::ReportingCallbacks a_callbacks) override
    {
        m_script.calls.push_back("Start " + a_settings.gameName + " " + std::to_string(a_settings.basePort));
        // The callbacks are stored whatever result the script returns, so a test can look at them
        // after a failed start as well.
        m_script.reporting = std::move(a_callbacks);
        return m_script.reportingStartResult;
    }
    void StateChanged() override { m_script.calls.push_back("StateChanged"); }
    void Think() override { m_script.calls.push_back("Think"); }
    void ParseQuery(const uint8_t* a_pData, uint32_t a_nSize, uint32_t a_nAddress, uint16_t a_nPort) override
    {
        m_script.parsedQueries.push_back(std::string(reinterpret_cast<const char*>(a_pData), a_nSize) + "@" +
                                         qdv::sock::DottedText(a_nAddress) + ":" + std::to_string(a_nPort));
    }
    void Shutdown() override { m_script.calls.push_back("Shutdown"); }

private:
    ScriptedOnline& m_script;
};

class ScriptedPeer : public qdv::online::Peer {
public:
    explicit ScriptedPeer(ScriptedOnline& a_script) : m_script(a_script) {}
    bool Initialize(qdv::online::PeerCallbacks a_callbacks) override
    {
        m_script.peer = std::move(a_callbacks);
        return m_script.peerInitializes;
    }
    bool SetTitle(const qdv::online::TitleSettings& a_settings) override
    {
        m_script.calls.push_back("SetTitle " + a_settings.title);
        return m_script.titleAccepted;
    }
    void RegisterKey(int a_nKey, const std::string& a_sName) override { m_script.registeredKeys[a_nKey] = a_sName; }
    void Connect(const std::string& a_sNick, int, std::function<void(const std::string&)> a_nickError,
                 std::function<void(bool)> a_connected) override
    {
        // Both callbacks must be in place before the first try, because RetryWithNick can call
        // either of them before it returns.
        m_nickError = std::move(a_nickError);
        m_script.connected = std::move(a_connected);
        RetryWithNick(a_sNick);
    }
    void RetryWithNick(const std::string& a_sNick) override
    {
        m_script.nicksTried.push_back(a_sNick);
        // An empty nickname gives up the attempt and reports failure at once.
        if (a_sNick.empty()) {
            if (m_script.connected) {
                m_script.connected(false);
            }
            return;
        }
        const auto& l_taken = m_script.takenNicks;
        const bool l_bTaken =
            m_script.everyNickTaken || std::find(l_taken.begin(), l_taken.end(), a_sNick) != l_taken.end();
        // The handler may call RetryWithNick again from inside this call. With everyNickTaken set,
        // that goes on until the handler stops retrying or passes an empty nickname. An accepted
        // nickname fires nothing: the test calls connected itself.
        if (l_bTaken && m_nickError) {
            m_nickError(a_sNick);
        }
    }
    void ListGroupRooms(std::function<void(bool, int, const std::string&)> a_room) override
    {
        m_script.calls.push_back("ListGroupRooms");
        m_script.roomListed = std::move(a_room);
    }
    void JoinGroupRoom(int a_nGroup, std::function<void(bool)> a_joined) override
    {
        m_script.calls.push_back("JoinGroupRoom " + std::to_string(a_nGroup));
        m_script.joined = std::move(a_joined);
    }
    void LeaveGroupRoom() override { m_script.calls.push_back("LeaveGroupRoom"); }
    void EnumPlayers(std::function<void(bool, int, const std::string&)> a_player) override
    {
        m_script.calls.push_back("EnumPlayers");
        m_script.playerListed = std::move(a_player);
    }
    void StartListingGames(const std::vector<int>& a_keys,
                           std::function<void(bool, int, const qdv::online::ServerRecord*)> a_listed) override
    {
        // Only the number of keys is recorded, so a request with three keys reads
        // "StartListingGames 3".
        m_script.calls.push_back("StartListingGames " + std::to_string(a_keys.size()));
        m_script.serverListed = std::move(a_listed);
    }
    void StopListingGames() override { m_script.calls.push_back("StopListingGames"); }
    void MessageRoom(const std::string& a_sText) override { m_script.calls.push_back("MessageRoom " + a_sText); }
    void MessagePlayer(const std::string& a_sNick, const std::string& a_sText) override
    {
        m_script.calls.push_back("MessagePlayer " + a_sNick + " " + a_sText);
    }
    // The prefix tells this call from the reporting object's "Think" in the shared list;
    // "PeerShutdown" does the same for Shutdown.
    void Think() override { m_script.calls.push_back("PeerThink"); }
    void Disconnect() override { m_script.calls.push_back("Disconnect"); }
    void Shutdown() override { m_script.calls.push_back("PeerShutdown"); }

private:
    ScriptedOnline& m_script;
    std::function<void(const std::string&)> m_nickError;
};

}  // namespace

std::unique_ptr<qdv::online::Reporting> ScriptedOnline::CreateReporting()
{
    return std::make_unique<ScriptedReporting>(*this);
}

std::unique_ptr<qdv::online::Peer> ScriptedOnline::CreatePeer()
{
    return std::make_unique<ScriptedPeer>(*this);
}

}  // namespace qdv::test
