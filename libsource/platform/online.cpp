/*
 * Carries a game server's status reports and a player's lobby session over UDP, in small packets
 * built and read by the protocol classes. UdpReporting sends on a socket the program already owns
 * and answers the queries passed to it, while UdpPeer opens its own socket and receives in Think,
 * where its network callbacks run. The peer queries each listed server directly and takes the ping
 * from the reply. Both copy the service address when started, so it has to be set first. Nothing
 * is resent: a lost packet shows as a timeout or as silence.
 */
#include "platform/online.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/onlineprotocol.h"
#include "platform/os.h"
#include "platform/sock.h"

namespace qdv::online {

// The default stands only for a missing key. Text is read as a decimal number, so "12abc" gives
// 12, text without digits gives 0, and values beyond 32 bits stop at the nearest limit.
int32_t ServerRecord::Int(int a_nKey, int32_t a_nDefault) const
{
    auto l_it = keys.find(a_nKey);
    if (l_it == keys.end()) {
        return a_nDefault;
    }
    if (!l_it->second.isText) {
        return l_it->second.number;
    }
    // A number reported as text.
    char* l_pEnd = nullptr;
    const long long l_nValue = std::strtoll(l_it->second.text.c_str(), &l_pEnd, 10);
    return static_cast<int32_t>(std::clamp<long long>(l_nValue, INT32_MIN, INT32_MAX));
}

// Numbers come back in decimal. An empty text that was reported is returned empty, not replaced by
// the default.
std::string ServerRecord::Text(int a_nKey, const std::string& a_sDefault) const
{
    auto l_it = keys.find(a_nKey);
    if (l_it == keys.end()) {
        return a_sDefault;
    }
    return l_it->second.isText ? l_it->second.text : std::to_string(l_it->second.number);
}

namespace protocol {

// Lets one side show that it knows the key without sending it. Key, challenge and key again run
// through one 32-bit hash, xor then multiply for each byte, so both sides have to use the same
// order. The bytes are taken unsigned, since sign extension would change the result for values
// above 127.
std::string KeyProof(const std::string& a_sKey, const std::string& a_sChallenge)
{
    uint32_t l_nHash = 2166136261u;
    for (const std::string* l_pPart : {&a_sKey, &a_sChallenge, &a_sKey}) {
        for (unsigned char c : *l_pPart) {
            l_nHash = (l_nHash ^ c) * 16777619u;
        }
    }
    // Eight hexadecimal digits, padded with zeros, and the terminating zero.
    char l_aText[9];
    std::snprintf(l_aText, sizeof(l_aText), "%08x", l_nHash);
    return l_aText;
}

// One length byte and then the text, cut to 255 bytes so that the length always matches what
// follows. The cut counts bytes and may split a multi-byte character.
Writer& Writer::Text(const std::string& a_sText)
{
    const size_t l_nLength = std::min<size_t>(a_sText.size(), 255);
    Byte(static_cast<uint32_t>(l_nLength));
    bytes.insert(bytes.end(), a_sText.begin(), a_sText.begin() + static_cast<std::ptrdiff_t>(l_nLength));
    return *this;
}

// Like Text, but with a two-byte length and a limit of 65535 bytes.
Writer& Writer::LongText(const std::string& a_sText)
{
    const size_t l_nLength = std::min<size_t>(a_sText.size(), 0xFFFF);
    U16(static_cast<uint32_t>(l_nLength));
    bytes.insert(bytes.end(), a_sText.begin(), a_sText.begin() + static_cast<std::ptrdiff_t>(l_nLength));
    return *this;
}

Writer& Writer::Value(const KeyValue& a_value)
{
    if (a_value.isText) {
        return Byte(1).LongText(a_value.text);
    }
    // The cast keeps the bit pattern, and Reader::Value casts it back, so -1 travels as 0xFFFFFFFF
    // and arrives as -1.
    return Byte(0).U32(static_cast<uint32_t>(a_value.number));
}

// The count goes first, then a key byte and a value for each entry. A key has only one byte on the
// wire, so callers have to stay within 0 to 255.
Writer& Writer::Keys(const std::map<int, KeyValue>& a_keys)
{
    U16(static_cast<uint32_t>(a_keys.size()));
    for (const auto& [l_nKey, l_value] : a_keys) {
        Byte(static_cast<uint32_t>(l_nKey));
        Value(l_value);
    }
    return *this;
}

// The first read past the end sets m_bFailed for good, and every later read gives zero or an empty
// text. Callers can therefore read a whole packet and check Failed once before they use anything.
uint8_t Reader::Byte()
{
    if (m_bFailed || m_nSize - m_nPos < 1) {
        m_bFailed = true;
        return 0;
    }
    return m_pData[m_nPos++];
}

uint16_t Reader::U16()
{
    // Low byte first, so 0x34 0x12 gives 0x1234. The separate statement fixes the order, which two
    // calls within one expression would leave open.
    const uint32_t l_nLow = Byte();
    return static_cast<uint16_t>(l_nLow | (uint32_t{Byte()} << 8));
}

uint32_t Reader::U32()
{
    const uint32_t l_nLow = U16();
    return l_nLow | (uint32_t{U16()} << 16);
}

std::string Reader::Bytes(uint32_t a_nLength)
{
    // Compares with what is left instead of adding to the position, so a large length cannot wrap
    // around.
    if (m_bFailed || m_nSize - m_nPos < a_nLength) {
        m_bFailed = true;
        return std::string();
    }
    std::string l_s(reinterpret_cast<const char*>(m_pData + m_nPos), a_nLength);
    m_nPos += a_nLength;
    return l_s;
}

std::string Reader::Text()
{
    return Bytes(Byte());
}

std::string Reader::LongText()
{
    return Bytes(U16());
}

KeyValue Reader::Value()
{
    KeyValue l_value;
    // Any kind byte other than 1 is read as a number, which also covers the zero of a failed read.
    if (Byte() == 1) {
        l_value.isText = true;
        l_value.text = LongText();
    } else {
        l_value.number = static_cast<int32_t>(U32());
    }
    return l_value;
}

std::map<int, KeyValue> Reader::Keys()
{
    std::map<int, KeyValue> l_keys;
    const uint16_t l_nCount = U16();
    // The failure flag ends the loop early, so a packet that claims 65535 keys but holds two stops
    // at the third. An entry that was only partly read is not stored, and of two equal keys the
    // later one wins.
    for (uint16_t i = 0; i < l_nCount && !m_bFailed; ++i) {
        const int l_nKey = Byte();
        KeyValue l_value = Value();
        if (!m_bFailed) {
            l_keys[l_nKey] = std::move(l_value);
        }
    }
    return l_keys;
}

}  // namespace protocol

namespace online_udp {

uint32_t NowMs()
{
    return qdv::os::GetClock().TickCount();
}

// The signed difference survives the wrap of the tick count: at 0xFFFFFFF0 a deadline of
// 0x00000010 gives -32, so it is not reached yet. This holds while the two are less than 2^31 ms
// apart, about 24 days.
bool Reached(uint32_t a_nNow, uint32_t a_nDeadline)
{
    return static_cast<int32_t>(a_nNow - a_nDeadline) >= 0;
}

ServiceAddress g_service;
// Guards g_service, which is set and read as a whole copy through SetServiceAddress and
// GetServiceAddress.
std::mutex g_serviceLock;

// ---- Reporting over the program's socket -------------------------------------------------------

class UdpReporting : public Reporting {
public:
    static constexpr uint32_t kHeartbeatInterval = 60000;

    void RegisterKey(int a_nKey, const std::string& a_sName) override
    {
        if (a_nKey >= 50 && a_nKey <= 254) {
            m_names[a_nKey] = a_sName;
        }
    }
    // Returns 0 on success and 1 without a service address or a usable socket. The socket stays
    // the caller's: it is used for sending but never closed here.
    int Start(int a_hSocket, const ReportingSettings& a_settings, ReportingCallbacks a_callbacks) override
    {
        m_service = GetServiceAddress();
        if (m_service.address == 0 || a_hSocket < 0) {
            return 1;
        }
        m_hSocket = a_hSocket;
        m_settings = a_settings;
        m_callbacks = std::move(a_callbacks);
        m_bRunning = true;
        // Due at once, so the first Think announces the server without waiting a whole interval.
        m_nNextHeartbeat = NowMs();
        return 0;
    }
    // Tells the service at once instead of at the next regular heartbeat, which then moves a full
    // interval away.
    void StateChanged() override
    {
        if (m_bRunning) {
            SendHeartbeat(true);
        }
    }
    void Think() override
    {
        if (m_bRunning && Reached(NowMs(), m_nNextHeartbeat)) {
            SendHeartbeat(false);
        }
    }
    // Answers one status query from the program's socket. Reading starts behind the first two
    // bytes without looking at them, so the caller passes on only packets that begin with the
    // report magic.
    void ParseQuery(const uint8_t* a_pData, uint32_t a_nSize, uint32_t a_nAddress, uint16_t a_nPort) override
    {
        protocol::Reader l_reader(a_pData, a_nSize, 2);
        if (!m_bRunning || l_reader.Byte() != 'Q') {
            return;
        }
        // Goes back unchanged in the reply, so the asker can tell which of its queries is being
        // answered.
        const uint32_t l_nId = l_reader.U32();
        const std::string l_sChallenge = l_reader.Text();
        if (l_reader.Failed()) {
            if (m_callbacks.error) {
                m_callbacks.error(1, "malformed query");
            }
            return;
        }
        std::vector<int> l_keys;
        // The host first lists its keys and is then asked for the value of each, so the reply
        // shows the state at this moment.
        if (m_callbacks.keyList) {
            m_callbacks.keyList(KeyType::Server, l_keys);
        }
        std::map<int, KeyValue> l_values;
        for (int l_nKey : l_keys) {
            KeyBuffer l_buffer;
            if (m_callbacks.serverKey) {
                m_callbacks.serverKey(l_nKey, l_buffer);
            }
            // Keys the host leaves unset are left out of the reply, and the range check keeps each
            // number within the single byte it has on the wire.
            if (l_buffer.IsSet() && l_nKey >= 0 && l_nKey <= 255) {
                l_values[l_nKey] = l_buffer.Value();
            }
        }
        protocol::Writer l_reply;
        l_reply.Byte(protocol::kReportMagic0).Byte(protocol::kReportMagic1).Byte('R').U32(l_nId);
        // Only a query with a challenge gets a proof. The field itself is always written, since
        // the reader expects it before the keys.
        l_reply.Text(l_sChallenge.empty() ? std::string() : protocol::KeyProof(m_settings.secretKey, l_sChallenge));
        l_reply.Keys(l_values);
        // A reply that is too long is not cut or split: nothing goes out and the host hears of it
        // through its error callback.
        if (l_reply.bytes.size() <= kMaxDatagram) {
            qdv::sock::SendTo(m_hSocket, l_reply.bytes.data(), static_cast<uint32_t>(l_reply.bytes.size()), a_nAddress,
                              a_nPort);
        } else if (m_callbacks.error) {
            m_callbacks.error(2, "status reply too long");
        }
    }
    // Tells the service that the server is going away. A second call sends nothing, and after it
    // heartbeats and replies stop until the next Start.
    void Shutdown() override
    {
        if (!m_bRunning) {
            return;
        }
        protocol::Writer l_bye;
        l_bye.Byte(protocol::kReportMagic0).Byte(protocol::kReportMagic1).Byte('X').Text(m_settings.gameName);
        qdv::sock::SendTo(m_hSocket, l_bye.bytes.data(), static_cast<uint32_t>(l_bye.bytes.size()), m_service.address,
                          m_service.port);
        m_bRunning = false;
    }

private:
    static constexpr size_t kMaxDatagram = 1400;

    void SendHeartbeat(bool a_bChanged)
    {
        protocol::Writer l_beat;
        l_beat.Byte(protocol::kReportMagic0).Byte(protocol::kReportMagic1).Byte('H').Byte(a_bChanged ? 1 : 0);
        l_beat.Text(m_settings.gameName);
        qdv::sock::SendTo(m_hSocket, l_beat.bytes.data(), static_cast<uint32_t>(l_beat.bytes.size()), m_service.address,
                          m_service.port);
        // Every heartbeat restarts the interval, so frequent state changes put off the regular
        // one.
        m_nNextHeartbeat = NowMs() + kHeartbeatInterval;
    }

    ServiceAddress m_service;
    int m_hSocket = -1;
    ReportingSettings m_settings;
    ReportingCallbacks m_callbacks;
    std::map<int, std::string> m_names;
    bool m_bRunning = false;
    uint32_t m_nNextHeartbeat = 0;
};

// ---- Lobby peer over a socket of its own ----------------------------------------------------

class UdpPeer : public Peer {
public:
    // The waits are in milliseconds.
    static constexpr uint32_t kConnectWait = 10000;
    static constexpr uint32_t kKeepAlive = 20000;
    static constexpr uint32_t kPingWait = 2000;
    // Stands as the ping of a server that did not answer within kPingWait; such a server is still
    // handed to the caller.
    static constexpr int32_t kUnmeasuredPing = 9999;

    // Closing sends nothing, so the service learns of a leaving player only if Disconnect is
    // called first.
    ~UdpPeer() override { Close(); }

    // Has to succeed before anything can be sent, since without a socket SendToService does
    // nothing. The service address is copied here, and a later change does not reach this peer.
    bool Initialize(PeerCallbacks a_callbacks) override
    {
        m_service = GetServiceAddress();
        if (m_service.address == 0) {
            return false;
        }
        uint16_t l_nPort = 0;
        m_hSocket = qdv::sock::OpenUdp(0, l_nPort);
        if (m_hSocket == qdv::sock::kInvalidHandle) {
            return false;
        }
        m_callbacks = std::move(a_callbacks);
        return true;
    }
    // Has to come before Connect, because title and key go into the connect packet.
    bool SetTitle(const TitleSettings& a_settings) override
    {
        if (a_settings.title.empty() || a_settings.secretKey.empty()) {
            return false;
        }
        m_title = a_settings;
        return true;
    }
    void RegisterKey(int, const std::string&) override {}
    void Connect(const std::string& a_sNick, int, std::function<void(const std::string&)> a_nickError,
                 std::function<void(bool)> a_connected) override
    {
        m_nickError = std::move(a_nickError);
        m_connected = std::move(a_connected);
        RetryWithNick(a_sNick);
    }
    // Serves the first attempt and each new one after the service refused a nick. A new nick
    // restarts the ten seconds; an empty one gives the attempt up and reports false.
    void RetryWithNick(const std::string& a_sNick) override
    {
        if (a_sNick.empty()) {
            m_bConnecting = false;
            if (m_connected) {
                m_connected(false);
            }
            return;
        }
        m_bConnecting = true;
        m_nConnectDeadline = NowMs() + kConnectWait;
        // The nick is the challenge here, so the proof fits this nick only and is worked out again
        // for each retry.
        SendToService(Begin('C').Text(m_title.title).Text(protocol::KeyProof(m_title.secretKey, a_sNick)).Text(a_sNick));
    }
    // Each room arrives in a packet of its own and calls a_room once, later, from Think. A new
    // request replaces the earlier callback.
    void ListGroupRooms(std::function<void(bool, int, const std::string&)> a_room) override
    {
        m_roomListed = std::move(a_room);
        SendToService(Begin('L'));
    }
    void JoinGroupRoom(int a_nGroup, std::function<void(bool)> a_joined) override
    {
        m_joined = std::move(a_joined);
        SendToService(Begin('J').U32(static_cast<uint32_t>(a_nGroup)));
    }
    void LeaveGroupRoom() override { SendToService(Begin('K')); }
    void EnumPlayers(std::function<void(bool, int, const std::string&)> a_player) override
    {
        m_playerListed = std::move(a_player);
        SendToService(Begin('E'));
    }
    void StartListingGames(const std::vector<int>&, std::function<void(bool, int, const ServerRecord*)> a_listed) override
    {
        m_serverListed = std::move(a_listed);
        // Servers of an earlier listing are forgotten, so late replies from them match nothing.
        m_servers.clear();
        SendToService(Begin('S'));
    }
    void StopListingGames() override
    {
        if (m_serverListed) {
            SendToService(Begin('T'));
        }
        // Without a callback, listing packets still on their way are ignored when they arrive.
        m_serverListed = nullptr;
        m_servers.clear();
    }
    void MessageRoom(const std::string& a_sText) override { SendToService(Begin('M').LongText(a_sText)); }
    void MessagePlayer(const std::string& a_sNick, const std::string& a_sText) override
    {
        SendToService(Begin('W').Text(a_sNick).LongText(a_sText));
    }
    // Has to be called regularly: it takes in all packets, runs the callbacks, keeps the session
    // alive and ends waits that took too long.
    void Think() override
    {
        if (m_hSocket == qdv::sock::kInvalidHandle) {
            return;
        }
        uint8_t l_aBuffer[2048];
        // At most 256 packets a call, so a steady stream of them cannot hold the caller here; the
        // rest wait for the next call.
        for (int i = 0; i < 256; ++i) {
            uint32_t l_nLength = 0;
            uint32_t l_nAddress = 0;
            uint16_t l_nPort = 0;
            const qdv::sock::ReceiveStatus l_status =
                qdv::sock::ReceiveFrom(m_hSocket, l_aBuffer, sizeof(l_aBuffer), true, l_nLength, l_nAddress, l_nPort);
            if (l_status == qdv::sock::ReceiveStatus::Nothing || l_status == qdv::sock::ReceiveStatus::Failed) {
                break;
            }
            if (l_status == qdv::sock::ReceiveStatus::Datagram) {
                Handle(l_aBuffer, l_nLength, l_nAddress, l_nPort);
            }
        }
        // Deadlines are checked after receiving, so an answer that was already waiting is taken
        // before its wait is declared over.
        const uint32_t l_nNow = NowMs();
        if (m_bConnecting && Reached(l_nNow, m_nConnectDeadline)) {
            m_bConnecting = false;
            if (m_connected) {
                m_connected(false);
            }
        }
        // Each packet sent to the service moves this time on, so a keep-alive goes out only after
        // 20 seconds without other traffic.
        if (m_bOnline && Reached(l_nNow, m_nNextKeepAlive)) {
            SendToService(Begin('P'));
        }
        for (auto& [l_nHandle, l_server] : m_servers) {
            if (l_server.pinging && Reached(l_nNow, l_server.sent + kPingWait)) {
                l_server.pinging = false;
                l_server.record.ping = kUnmeasuredPing;
                Deliver(l_server);
            }
        }
    }
    // Leaves the socket and callbacks in place, so Connect can follow without a new Initialize. A
    // connect attempt that is still open ends without a call to its callback.
    void Disconnect() override
    {
        if (m_bOnline) {
            SendToService(Begin('D'));
        }
        m_bOnline = false;
        m_bConnecting = false;
    }
    void Shutdown() override { Close(); }

private:
    // A listed server between its listing packet and its delivery. The kind of news waits in
    // message until the ping is known; sent and queryId belong to the latest query, and pinging
    // tells whether its answer is still awaited.
    struct Listed {
        ServerRecord record;
        int message = kServerAdded;
        bool pinging = false;
        uint32_t sent = 0;
        uint32_t queryId = 0;
    };

    // Lobby packets begin with two fixed letters and a kind: upper case for requests to the
    // service, lower case for what comes back.
    protocol::Writer Begin(char a_cKind)
    {
        protocol::Writer l_writer;
        l_writer.Byte('Q').Byte('L').Byte(static_cast<uint8_t>(a_cKind));
        return l_writer;
    }
    void SendToService(const protocol::Writer& a_writer)
    {
        if (m_hSocket != qdv::sock::kInvalidHandle) {
            qdv::sock::SendTo(m_hSocket, a_writer.bytes.data(), static_cast<uint32_t>(a_writer.bytes.size()),
                              m_service.address, m_service.port);
            m_nNextKeepAlive = NowMs() + kKeepAlive;
        }
    }
    // May be called repeatedly, as Shutdown followed by the destructor does, because the handle is
    // reset once it is closed.
    void Close()
    {
        if (m_hSocket != qdv::sock::kInvalidHandle) {
            qdv::sock::Close(m_hSocket);
            m_hSocket = qdv::sock::kInvalidHandle;
        }
        m_bOnline = false;
    }
    void Deliver(const Listed& a_server)
    {
        if (m_serverListed) {
            m_serverListed(true, a_server.message, &a_server.record);
        }
    }
    void Handle(const uint8_t* a_pData, uint32_t a_nSize, uint32_t a_nAddress, uint16_t a_nPort)
    {
        // Game servers answer on the same socket as the service, so their packets are sorted out
        // before the sender is compared with the service address. HandleStatusReply checks who
        // sent them.
        if (a_nSize >= 3 && a_pData[0] == protocol::kReportMagic0 && a_pData[1] == protocol::kReportMagic1 &&
            a_pData[2] == 'R') {
            HandleStatusReply(a_pData, a_nSize, a_nAddress, a_nPort);
            return;
        }
        // Only the service speaks the lobby protocol to us.
        if (a_nAddress != m_service.address || a_nPort != m_service.port || a_nSize < 3 || a_pData[0] != 'Q' ||
            a_pData[1] != 'L') {
            return;
        }
        protocol::Reader l_reader(a_pData, a_nSize, 3);
        switch (a_pData[2]) {
        case 'c': {
            const uint8_t l_nStatus = l_reader.Byte();
            const std::string l_sNick = l_reader.Text();
            // An answer that comes after the timeout or after Disconnect is ignored.
            if (l_reader.Failed() || !m_bConnecting) {
                return;
            }
            // Status 1 refuses the nick but leaves the attempt open. The deadline keeps running,
            // so without a RetryWithNick it ends as a failed connect; status 0 means online and
            // any other value a refusal.
            if (l_nStatus == 1) {
                if (m_nickError) {
                    m_nickError(l_sNick);
                }
                return;
            }
            m_bConnecting = false;
            m_bOnline = l_nStatus == 0;
            if (m_connected) {
                m_connected(m_bOnline);
            }
            return;
        }
        case 'l': {
            const int l_nGroup = static_cast<int>(l_reader.U32());
            const std::string l_sName = l_reader.Text();
            if (!l_reader.Failed() && m_roomListed) {
                m_roomListed(true, l_nGroup, l_sName);
            }
            return;
        }
        case 'j': {
            const bool l_bOk = l_reader.Byte() == 1;
            // The number is not used, but reading it makes a packet that is cut short count as
            // failed.
            l_reader.U32();
            if (!l_reader.Failed() && m_joined) {
                m_joined(l_bOk);
            }
            return;
        }
        case 'e': {
            const int l_nIndex = static_cast<int32_t>(l_reader.U32());
            const std::string l_sNick = l_reader.Text();
            if (!l_reader.Failed() && m_playerListed) {
                m_playerListed(true, l_nIndex, l_sNick);
            }
            return;
        }
        case 'p':
        case 'q': {
            const std::string l_sNick = l_reader.Text();
            // Joining and leaving have the same layout and differ only in the callback they reach.
            auto& l_callback = a_pData[2] == 'p' ? m_callbacks.playerJoined : m_callbacks.playerLeft;
            if (!l_reader.Failed() && l_callback) {
                l_callback(l_sNick);
            }
            return;
        }
        case 'n': {
            const std::string l_sOld = l_reader.Text();
            const std::string l_sNew = l_reader.Text();
            if (!l_reader.Failed() && m_callbacks.playerChangedNick) {
                m_callbacks.playerChangedNick(l_sOld, l_sNew);
            }
            return;
        }
        case 'm':
        case 'w': {
            const std::string l_sNick = l_reader.Text();
            const std::string l_sText = l_reader.LongText();
            auto& l_callback = a_pData[2] == 'm' ? m_callbacks.roomMessage : m_callbacks.playerMessage;
            if (!l_reader.Failed() && l_callback) {
                l_callback(l_sNick, l_sText);
            }
            return;
        }
        case 'd': {
            const std::string l_sReason = l_reader.Text();
            // Cleared before the callback, so the callback may already start a new Connect. This
            // happens even if the reason cannot be read, which then arrives empty.
            m_bOnline = false;
            if (m_callbacks.disconnected) {
                m_callbacks.disconnected(l_sReason);
            }
            return;
        }
        case 'g':
            HandleListing(l_reader);
            return;
        // Kinds not known here are ignored.
        default:
            return;
        }
    }
    // Every listing packet has the same layout, so the fields are read before the kind is looked
    // at, even where clear and complete make no use of them.
    void HandleListing(protocol::Reader& r_reader)
    {
        const int l_nMessage = r_reader.Byte();
        ServerRecord l_record;
        l_record.handle = r_reader.U32();
        l_record.address = r_reader.U32();
        l_record.port = r_reader.U16();
        l_record.keys = r_reader.Keys();
        if (r_reader.Failed() || !m_serverListed) {
            return;
        }
        // Passed on at once with no record. Servers still being measured may therefore be
        // delivered after the listing was reported complete.
        if (l_nMessage == kListClear || l_nMessage == kListComplete) {
            m_serverListed(true, l_nMessage, nullptr);
            return;
        }
        if (l_nMessage == kServerRemoved) {
            // With the entry goes its open query, so a reply still on its way no longer brings the
            // server back.
            m_servers.erase(l_record.handle);
            m_serverListed(true, kServerRemoved, &l_record);
            return;
        }
        // The server is measured before it is handed on: a status query of our own, straight to it.
        Listed& l_server = m_servers[l_record.handle];
        // The handle was needed as the map key above, so the record can be moved only now. News
        // about a known server replaces its old record and starts a new measurement.
        l_server.record = std::move(l_record);
        l_server.message = l_nMessage;
        l_server.pinging = true;
        l_server.sent = NowMs();
        // A new number for each query, so a late reply to an earlier one is not taken for this one
        // and cannot give a wrong ping.
        l_server.queryId = ++m_nQueryId;
        protocol::Writer l_query;
        l_query.Byte(protocol::kReportMagic0).Byte(protocol::kReportMagic1).Byte('Q').U32(l_server.queryId).Text("");
        qdv::sock::SendTo(m_hSocket, l_query.bytes.data(), static_cast<uint32_t>(l_query.bytes.size()),
                          l_server.record.address, l_server.record.port);
    }
    void HandleStatusReply(const uint8_t* a_pData, uint32_t a_nSize, uint32_t a_nAddress, uint16_t a_nPort)
    {
        protocol::Reader l_reader(a_pData, a_nSize, 3);
        const uint32_t l_nId = l_reader.U32();
        // The proof is read only to get past it to the keys.
        l_reader.Text();
        std::map<int, KeyValue> l_keys = l_reader.Keys();
        if (l_reader.Failed()) {
            return;
        }
        for (auto& [l_nHandle, l_server] : m_servers) {
            // Number, address and port all have to match a server that is still being measured. A
            // repeated reply finds pinging cleared and is dropped.
            if (l_server.pinging && l_server.queryId == l_nId && l_server.record.address == a_nAddress &&
                l_server.record.port == a_nPort) {
                l_server.pinging = false;
                // Sent at 1000 and read at 1045 gives 45 ms. This includes the time the reply
                // waited for Think, so rare calls raise the figure.
                l_server.record.ping = static_cast<int32_t>(NowMs() - l_server.sent);
                // What the server itself reports replaces the service's values, while keys missing
                // from the reply keep theirs.
                for (auto& [l_nKey, l_value] : l_keys) {
                    l_server.record.keys[l_nKey] = l_value;
                }
                Deliver(l_server);
                return;
            }
        }
    }

    ServiceAddress m_service;
    int m_hSocket = qdv::sock::kInvalidHandle;
    PeerCallbacks m_callbacks;
    TitleSettings m_title;
    std::function<void(const std::string&)> m_nickError;
    std::function<void(bool)> m_connected;
    std::function<void(bool, int, const std::string&)> m_roomListed;
    std::function<void(bool)> m_joined;
    std::function<void(bool, int, const std::string&)> m_playerListed;
    std::function<void(bool, int, const ServerRecord*)> m_serverListed;
    std::map<uint32_t, Listed> m_servers;
    uint32_t m_nQueryId = 0;
    bool m_bConnecting = false;
    bool m_bOnline = false;
    uint32_t m_nConnectDeadline = 0;
    uint32_t m_nNextKeepAlive = 0;
};

class UdpProvider : public Provider {
public:
    std::unique_ptr<Reporting> CreateReporting() override { return std::make_unique<UdpReporting>(); }
    std::unique_ptr<Peer> CreatePeer() override { return std::make_unique<UdpPeer>(); }
};

UdpProvider g_udpProvider;
// Null selects the built-in UDP provider. The pointer is not owned, so a provider set here has to
// live until it is replaced.
Provider* g_pProvider = nullptr;

}  // namespace online_udp

// Affects only reporting and peers started afterwards, since running ones work with their own
// copy.
void SetServiceAddress(const ServiceAddress& a_address)
{
    std::lock_guard<std::mutex> l_lock(online_udp::g_serviceLock);
    online_udp::g_service = a_address;
}

ServiceAddress GetServiceAddress()
{
    std::lock_guard<std::mutex> l_lock(online_udp::g_serviceLock);
    return online_udp::g_service;
}

Provider& GetProvider()
{
    return online_udp::g_pProvider != nullptr ? *online_udp::g_pProvider : online_udp::g_udpProvider;
}

// Passing null goes back to the built-in provider. Objects already created by another provider are
// not touched.
void SetProvider(Provider* a_pProvider)
{
    online_udp::g_pProvider = a_pProvider;
}

}  // namespace qdv::online
