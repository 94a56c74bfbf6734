// CNetworkLayer: the single object through which a game program talks to its peers. It owns the
// socket layer, 96 connection windows with one player record each (index = player id =
// connection id), the frame pool the windows share and the buffers of message compression. The
// same code serves the client (which connects to one server) and a server (which, in server
// mode, answers connection requests and admits players).
//
// In a networked game datagrams go through the socket layer. In a local game the client and the
// server of one process are two layers that hand each other their datagrams through their
// applications (CTavApp::HandFrameToPeer on one side, QueueInProcessFrame on the other); windows,
// frames, compression and the handshake run the same way in both cases.
//
// Per program frame the owner calls ProcessReceivedPackets (receive, deliver, acknowledge), then
// UpdateTimers with its side marker.
//
// Connection-less datagrams of the layer (multi-byte numbers little-endian; texts are a one-byte
// length and the characters):
//
//   "VNCS" request    port(2) role(1) build(4) expansions(2) language(1) stamp(4) name(1+n)
//   "VNCR" reply      port(2) 'R' reason(1) | 'P' pwchallenge(1+32) acchallenge(1+32)
//                                            | 'V' acchallenge(1+32)
//   "VNVS" validation 'P'|'V' proof(1+n) ['P': response(1+32)]
//   "VNVR" verdict    'R' reason(1) | 'A' stamp(4)
//   "VNDM" the client leaves (4 bytes)
//   "VNDP" the server ends the connection: text id(4)
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/networkframepool.h"
#include "net/networklayerwindow.h"
#include "net/tavapp.h"
#include "tavbase/tavstring.h"

namespace qdv::os {
class Clock;
}
class CNetworkSocketLayer;
class CNetworkProfiler;

constexpr int32_t kNetMaxConnections = 96;
// The longest player name a server admits unless its settings say otherwise: the length the
// server vault takes as a folder name.
constexpr int32_t kDefaultMaxPlayerNameLength = 64;

// The address id of the other application of this process: datagrams handed over through
// QueueInProcessFrame come from it, and in a local game both address ids of the connection are
// it. No address-book entry can have it, so nothing that arrives through a socket can pass for
// the in-process peer.
constexpr int32_t kNetAddressInProcess = -4;

// Side markers of UpdateTimers.
constexpr uint32_t kNetSideClient = 0x400000;
constexpr uint32_t kNetSideServer = 0x800000;

// Message targets.
constexpr int32_t kNetTargetAll = -1;
constexpr int32_t kNetTargetNone = -2;
constexpr int32_t kNetTargetServer = -3;
constexpr int32_t kNetTargetPlayers = -9;
constexpr int32_t kNetTargetGameMasters = -10;
constexpr int32_t kNetTargetAdministrators = -11;

// Send flags.
constexpr uint32_t kNetSendNoCompression = 0x1;
constexpr uint32_t kNetSendNow = 0x2;
constexpr uint32_t kNetSendStream0 = 0x4;
constexpr uint32_t kNetSendCompressed = 0x10;
constexpr uint32_t kNetSendRunningStream = 0x20;

// Roles.
constexpr uint8_t kNetRolePlayer = 0x10;
constexpr uint8_t kNetRoleGameMaster = 0x20;
constexpr uint8_t kNetRoleAdministrator = 0x40;

// Talk-table texts the layer uses as disconnect reasons.
constexpr int32_t kNetTextConnectionEnded = 5838;
constexpr int32_t kNetTextConnectionLost = 66866;
constexpr int32_t kNetTextAccountRejected = 10452;
constexpr int32_t kNetTextAccountRequired = 110663;

// The per-connection player record.
class CNetworkPlayerInfo {
public:
    CNetworkPlayerInfo() { Reset(); }
    void Reset();

    bool m_bInUse;
    CTavString m_sName;
    uint32_t m_nLanguage;
    int32_t m_nPlayerId;
    bool m_bIsPlayer;
    bool m_bIsGameMaster;
    bool m_bIsAdministrator;
    uint64_t m_nVerificationWait;
    uint64_t m_nWaitStarted;
    CTavString m_sPasswordChallenge;
    CTavString m_sAccountChallenge;
    uint8_t m_nRole;
    bool m_bSameProcess;
    CTavString m_sAccountProof;
    bool m_bAccountVerified;
    uint16_t m_nExpansions;
    // The process stamp the client sent; echoed back in the verdict only to a client of this
    // process, so the stamp never tells a peer anything it did not know.
    uint32_t m_nClientStamp;
};

// A server of the client's listing. Entries are made when the listing starts and filled by the
// first enumeration answer of a server; -3 in both address ids marks a free entry.
class CNetworkServerEntry {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    CNetworkServerEntry();
    bool IsFree() const { return m_nReceiveAddressId == -3 || m_nSendAddressId == -3; }

    int32_t m_nReceiveAddressId;
    int32_t m_nSendAddressId;
    CTavString m_sServerName;
    int32_t m_nProtocol;
    int32_t m_nPort;
    uint32_t m_aPingSent[4];
    uint32_t m_aPingResult[4];
    uint32_t m_nPingSum;
    uint32_t m_nPingSamples;
    bool m_bPinging;
    uint32_t m_nPingDeadline;
    std::unique_ptr<CNetworkServerDetails> m_pDetails;
    bool m_bChanged;
    bool m_bDetailsReceived;
    uint32_t m_nLastSeen;
    CTavString m_sAddressText;
    // Set by every information answer, changed or not; the reader that waits for one clears it.
    bool m_bInfoArrived = false;
};

// Holds the socket layer's datagrams for the length of a scope, so that what one pass sends
// leaves in one system call.
class CNetworkSendBatch {
public:
    explicit CNetworkSendBatch(CNetworkSocketLayer* a_pSockets);
    ~CNetworkSendBatch();
    CNetworkSendBatch(const CNetworkSendBatch&) = delete;
    CNetworkSendBatch& operator=(const CNetworkSendBatch&) = delete;

private:
    CNetworkSocketLayer* m_pSockets;
};

// The deflate and inflate streams of the messages compressed on their own. Setting up a level-7
// deflate stream costs about a quarter of a megabyte of state, so the streams are made once and
// reset for every message; what they produce is byte for byte zlib's one-shot compress and
// uncompress.
class CNetworkOneShotCodec {
public:
    CNetworkOneShotCodec() = default;
    ~CNetworkOneShotCodec();
    CNetworkOneShotCodec(const CNetworkOneShotCodec&) = delete;
    CNetworkOneShotCodec& operator=(const CNetworkOneShotCodec&) = delete;

    // As compress2: Z_OK with r_nSize set to the bytes produced, Z_BUF_ERROR when r_nSize bytes
    // of output do not suffice, another zlib error else.
    int Compress(uint8_t* r_pOut, unsigned long& r_nSize, const uint8_t* a_pIn, uint32_t a_nLength, int a_nLevel);
    // As uncompress: Z_OK with r_nSize set, Z_BUF_ERROR when the output is too small,
    // Z_DATA_ERROR for damaged or incomplete data.
    int Uncompress(uint8_t* r_pOut, unsigned long& r_nSize, const uint8_t* a_pIn, uint32_t a_nLength);

    // The memory level of the stream that compresses a_nLength bytes: see Compress.
    static int MemoryLevelFor(uint32_t a_nLength);

private:
    // One stream for each memory level that MemoryLevelFor answers, smallest first.
    static constexpr int kDeflateClasses = 3;
    z_stream_s* m_apDeflate[kDeflateClasses] = {};
    int m_anDeflateLevel[kDeflateClasses] = {};
    z_stream_s* m_pInflate = nullptr;
};

class CNetworkLayerInternal {
public:
    static constexpr uint32_t kBufferSize = 131072;
    static constexpr uint32_t kCompressMinimum = 128;
    static constexpr uint32_t kRecordFlushFill = 512;
    static constexpr uint32_t kAddressExpirySeconds = 30;
    static constexpr uint32_t kCompactInterval = 30000;
    static constexpr int kChallengeLength = 32;
    static constexpr int kBanAfterFailures = 20;
    // Wrong passwords count towards a ban for this long; the list is also kept to a bounded size.
    static constexpr uint32_t kFailedAttemptLifetime = 3600000;
    static constexpr size_t kMaxFailedAttempts = 4096;
    static constexpr uint64_t kVerificationWait = 10000000;
    // The table of waiting handshakes (see PendingHandshake).
    static constexpr int kPendingHandshakes = 128;
    static constexpr uint32_t kPendingLifetime = 10000;
    static constexpr int kPendingPerAddress = 4;
    // Log lines that a peer can cause (refusals, requests over the limit of one address) are
    // written at most once per address and kLogLineInterval ms; the lines held back meanwhile are
    // counted and told with the next one. Addresses remembered per kind of line; beyond it the
    // line is left out until old ones are forgotten.
    static constexpr uint32_t kLogLineInterval = 10000;
    static constexpr size_t kMaxLoggedAddresses = 1024;

    // Refusal reasons.
    enum : uint8_t {
        kRefuseUnknown = 1,
        // No code of the table names a name that is not a plain printable one (an honest client
        // never sends one): the client shows its general refusal.
        kRefuseNameNotAllowed = 1,
        kRefuseBuild = 2,
        kRefusePassword = 3,
        kRefuseFull = 5,
        kRefuseNameInUse = 6,
        kRefuseTimedOut = 7,
        kRefuseDroppedWhileVerifying = 8,
        kRefuseBanned = 10,
        kRefuseExpansion = 11,
        kRefuseDisconnectedWhileVerifying = 12,
        kRefuseNoGameMasters = 13,
        kRefuseNoAdministrators = 14,
        kRefuseLanguage = 15,
        kRefuseAccountRejected = 16,
        kRefuseAccountRequired = 17,
    };

    struct FailedAttempt {
        CTavString address;
        uint32_t tick;
    };

    // The per-address rate of one kind of log line: address text (without port) -> tick of its
    // last line and the lines held back since.
    struct AddressLogLimit {
        struct Entry {
            uint32_t last = 0;
            uint32_t held = 0;
        };
        std::unordered_map<std::string, Entry> entries;
    };

    CNetworkLayerInternal(qdv::os::Clock* a_pClock, CNetworkProfiler* a_pProfiler);
    ~CNetworkLayerInternal();

    uint32_t Now() const;
    uint64_t NowMicroseconds() const;
    // A receive pass or a timer pass is one instant: the tick is read once, when the pass first
    // asks for it, and every deadline set or tested inside the pass uses that reading.
    class CTickHold {
    public:
        explicit CTickHold(CNetworkLayerInternal& a_layer) : m_layer(a_layer)
        {
            if (m_layer.m_nTickHolds++ == 0) {
                m_layer.m_bHeldTickRead = false;
            }
        }
        ~CTickHold() { --m_layer.m_nTickHolds; }
        CTickHold(const CTickHold&) = delete;
        CTickHold& operator=(const CTickHold&) = delete;

    private:
        CNetworkLayerInternal& m_layer;
    };
    uint32_t ReadClock() const;

    bool Initialize(CTavApp* a_pApp);
    bool Shutdown();
    void ResetListingAndAttempt();

    // ---- Connection table (networklayer.cpp) ----
    // The window bound to this address pair, opening the first free one; -1 when none is free.
    int32_t OpenConnectionWindow(int32_t a_nSendAddressId, int32_t a_nReceiveAddressId);
    void CompactAddressTable();
    int UpdateTimers(uint32_t a_nSide);
    void SendDueKeepalives();
    bool DisconnectPlayer(int32_t a_nPlayerId, int32_t a_nTextId, bool a_bSendReason, bool a_bTellPlayer);
    bool DisconnectFromServer();
    bool IsServerLocal();
    // A window that timed out or broke: the server ends the player, the client loses its server.
    void EndBrokenWindow(CNetworkLayerWindow& a_window);
    void ClientLostServer(CNetworkLayerWindow& a_window);
    bool IsMultiplayer() const;
    // Sends a datagram to an address id, or hands it to the peer application in a local game.
    bool SendDatagramTo(int32_t a_nAddressId, const uint8_t* a_pBytes, uint32_t a_nLength);

    // ---- Send and receive paths (networklayer_paths.cpp) ----
    bool SendMessageToPlayer(int32_t a_nTarget, const uint8_t* a_pData, uint32_t a_nLength, uint32_t a_nFlags);
    bool SplitMessage(int32_t a_nTarget, const uint8_t* a_pBytes, uint32_t a_nLength, uint32_t a_nFlags);
    bool AppendRecord(int32_t a_nTarget, const uint8_t* a_pBytes, uint32_t a_nLength, uint32_t a_nFlags);
    bool WindowMatches(const CNetworkLayerWindow& a_window, int32_t a_nTarget) const;
    // The windows that a target can match, r_nFirst to r_nLast (none when r_nFirst lies beyond the
    // highest window).
    void MatchRange(int32_t a_nTarget, uint32_t& r_nFirst, uint32_t& r_nLast) const;
    // The lowest open window whose receive address is the id, or null.
    CNetworkLayerWindow* FindWindowByReceiveAddress(int32_t a_nAddressId);
    static constexpr int32_t kRememberedAddresses = 4096;
    // Window index last found for each address id below kRememberedAddresses (-1 none); a hint
    // that FindWindowByReceiveAddress checks before it trusts it.
    std::vector<int16_t> m_windowByAddress;
    // Stores the bytes in the pool and sends or queues them on the window's stream; false (nothing
    // sent) for an empty or oversized frame, a full pool or full window queues.
    bool PlacePacketInSendQueues(CNetworkLayerWindow& a_window, int a_nStream, const uint8_t* a_pBytes,
                                 uint32_t a_nLength);
    int ProcessReceivedPackets(bool a_bDeliver);
    // The pass itself; it stops where a handler shut the layer down.
    int ReceiveAndDeliver(bool a_bDeliver);
    int HandleRecord(int32_t a_nConnectionId, const uint8_t* a_pRecord, uint32_t a_nLength);
    void HandleConnectionless(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength);
    bool IsFrame(const uint8_t* a_pBytes, uint32_t a_nLength) const;
    void RestartFlushTimer(CNetworkLayerWindow& a_window);
    void BeginSendPass();
    void EndSendPass();
    // Places the record buffers that hold "send now" records waiting for the end of the pass.
    void FlushSendNow(CNetworkLayerWindow& a_window);

    // ---- Server listing (networklayer_listing.cpp) ----
    static constexpr int kListCount = 4;
    static constexpr uint32_t kBroadcastInterval = 3000;
    static constexpr uint32_t kListQueryInterval = 10000;
    static constexpr uint32_t kPingWait = 10000;
    static constexpr uint16_t kListingPortIp = 5121;
    static constexpr uint16_t kListingPortIpx = 5120;
    // Answers to listing queries that one source address gets per window; the rest are dropped so
    // that a forged source cannot turn the server into an amplifier against it.
    static constexpr uint32_t kListingAnswerWindow = 1000;
    static constexpr uint32_t kListingAnswersPerWindow = 24;
    static constexpr size_t kListingBudgetLimit = 4096;
    bool StartServerListing(uint32_t a_nPerList, bool a_bDirect, const uint8_t* a_pDirectAddress, uint16_t a_nDirectPort,
                            uint16_t a_nFavourites, const CTavString* a_pFavourites, uint16_t a_nHistory,
                            const CTavString* a_pHistory, uint16_t a_nBuddies, const CTavString* a_pBuddies);
    bool StopServerListing();
    bool RequestServerInfo(uint32_t a_nIndex, bool a_bSendQuery, bool a_bPing);
    bool RequestServerDetails(uint32_t a_nIndex);
    CNetworkServerEntry* GetServerEntry(uint32_t a_nIndex);
    void SendListingQueries(uint32_t a_nNow);
    // Sends on the socket of the kind (broadcasts to the port), or hands over in a local game.
    bool SendListingDatagram(int32_t a_nAddressId, const uint8_t* a_pBytes, uint32_t a_nLength, int a_nKind,
                             uint16_t a_nPort);
    void SendPing(uint32_t a_nIndex, uint8_t a_nPing);
    void FinishPingSeries(uint32_t a_nIndex);
    void MarkEntryChanged(uint32_t a_nIndex);
    // The last index of the list's searched entries (first + extent, kept inside the list).
    uint32_t ListSearchEnd(int a_nList) const;
    bool AllowListingAnswer(int32_t a_nSource);
    void HandleListingQuery(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength);
    void HandleEnumerationAnswer(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength);
    void HandleInfoAnswer(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength);
    void HandlePingAnswer(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength);
    void HandleDetailsAnswer(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength);
    // The reply address with the port read at a_nPortOffset for an IPX peer.
    bool ResolveReplyAddressAt(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength, uint32_t a_nPortOffset,
                               int32_t& r_nReply);

    // ---- Handshake (networklayer_handshake.cpp) ----
    bool ConnectToServerAt(int32_t a_nSendAddressId, int32_t a_nReceiveAddressId, const CTavString& a_sName,
                           uint32_t a_nLanguage, uint32_t a_nBuild, const CTavString& a_sPassword,
                           uint32_t a_nTimeoutSeconds, uint8_t a_nRole);
    bool CancelConnect();
    void EndConnectAttempt();
    void HandleConnectRequest(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength);
    // The steps of a connection request, each with one verdict: a refusal reason, 0 to go on.
    struct ConnectRequest {
        uint8_t role = 0;
        uint32_t build = 0;
        uint16_t expansions = 0;
        uint32_t language = 0;
        uint32_t stamp = 0;
        CTavString name;
        // The name's bytes held a zero byte, which ends the text short of its length.
        bool nameHasZeroByte = false;
        int32_t source = -3;  // no address
        int32_t reply = -3;
        int kind = 0;
        bool sameProcess = false;
    };
    // A connection request waiting for its validation. A networked "VNCS" that passes the checks
    // takes neither a connection window nor a player record: it waits here with everything the
    // window and the record will need, and only a validation ("VNVS") from its source that
    // answers the challenges takes a window and fills the record. So requests that are never
    // answered hold nothing a player needs, not even a name: the name-in-use check counts the
    // records of validated connections only, and is made again at the validation.
    //   - Nor does a request end anything: a request from the address of an admitted player
    //     (see IsReplacedBy) waits like any other, without counting that player's name or place
    //     against itself, and the player leaves only when the validation arrives from that
    //     address and passes. A source address can be forged; the answer to the challenges
    //     comes only from a sender that receives there.
    //   - The table has kPendingHandshakes entries; an entry lives kPendingLifetime ms at most
    //     and is then forgotten without an answer (a later validation is ignored).
    //   - A new request from the source of an entry replaces it; a copy of the same request
    //     (same name and role) is answered with the same challenges.
    //   - One address (its IP address or IPX node, whatever the port) holds at most
    //     kPendingPerAddress entries: a further request replaces its oldest one, whose sender is
    //     answered "VNVR" 'R' 5 (no room), with a log line at most once per address and
    //     kLogLineInterval. With the table full, a new request replaces the oldest entry the same
    //     way.
    //   - The addresses of an entry carry keep flags in the address book while it waits.
    // The local game's request never waits here: the in-process client is admitted at once.
    struct PendingHandshake {
        bool used = false;
        uint32_t created = 0;
        ConnectRequest request;
        // The sender's address text without port: the per-address limit counts it.
        CTavString address;
        CTavString passwordChallenge;
        CTavString accountChallenge;
    };
    bool ReadConnectRequest(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength, ConnectRequest& r_request);
    bool ResolveRequestPeer(const uint8_t* a_pBytes, uint32_t a_nLength, ConnectRequest& r_request);
    uint8_t CheckRequestVersion(const ConnectRequest& a_request) const;
    // 6 when an admitted player at another address has the name; a player of that name at the
    // request's own address does not count (the same client starting over), and 0 is answered.
    uint8_t CheckRequestName(const ConnectRequest& a_request) const;
    // Why a player name is not admitted (null when it is): it is written into the log, the player
    // lists and the vault's folder names, so it must be a plain printable name of the talk table's
    // code page, not blank, no longer than the setting, and fit to name a folder.
    const char* WhyNameNotAllowed(const ConnectRequest& a_request) const;
    // Whether the player of the record is the one the request's sender had before, which leaves
    // once the request validates: a player of the same name whose window sends to the request's
    // IP address and port, or any active player whose window receives from the request's source.
    bool IsReplacedBy(int32_t a_nPlayerId, const ConnectRequest& a_request) const;
    bool ReplacesAPlayer(const ConnectRequest& a_request) const;
    // Ends every player the request replaces (5838), so that the application hears every join
    // matched by a leave, whatever name the new request carries.
    void EndReplacedPlayers(const ConnectRequest& a_request, bool a_bTellPlayer);
    uint8_t CheckRequestRole(const ConnectRequest& a_request) const;
    // The players the request replaces do not count.
    uint8_t CheckRequestRoom(const ConnectRequest& a_request) const;
    uint8_t CheckRequestBans(const ConnectRequest& a_request) const;
    // Whether OpenConnectionWindow would find a window for the address pair.
    bool HasWindowFor(int32_t a_nSendAddressId, int32_t a_nReceiveAddressId) const;
    void AdmitRequest(const ConnectRequest& a_request, int32_t a_nWindow);
    // The entry of the source's waiting request, null when none (or its time is up).
    PendingHandshake* FindPending(int32_t a_nSource);
    // An entry for the request: its source's own, or a free one, or one taken from the oldest
    // request of the same address or of the whole table.
    PendingHandshake& TakePendingEntry(const ConnectRequest& a_request, const CTavString& a_sAddress);
    void DisplacePending(PendingHandshake& r_entry, bool a_bAddressLimit);
    void ExpirePendingHandshakes();
    // Empties the entry and releases its addresses.
    void FreePending(PendingHandshake& r_entry);
    void ClearPendingHandshakes();
    void SendChallenges(const PendingHandshake& a_entry);
    // "VNCR" (a_bRequest) or "VNVR" 'R' with the reason to the reply address, and its log line.
    void SendRefusal(bool a_bRequest, int32_t a_nReply, int32_t a_nSource, int a_nKind, uint8_t a_nReason);
    void HandleConnectReply(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength);
    void HandleValidation(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength);
    void HandleValidationReply(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength);
    void HandleClientLeaves(int32_t a_nSource);
    void HandleServerDisconnect(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength);
    void UpdateAccountVerifications();
    void DecideAccountVerification(int32_t a_nPlayerId);
    bool AdmitPlayer(int32_t a_nPlayerId);
    void ActivatePlayer(int32_t a_nPlayerId);
    bool ResolveReplyAddress(int32_t a_nSource, const uint8_t* a_pBytes, uint32_t a_nLength, int32_t& r_nReply);
    uint16_t OwnPortForKind(int a_nKind) const;
    CTavString MakeChallenge() const;
    // 32 lower-case hex digits of the MD5 digest of the password followed by the challenge.
    static CTavString PasswordResponse(const CTavString& a_sPassword, const CTavString& a_sChallenge);
    const CTavString& PasswordOfRole(uint8_t a_nRole) const;
    int CountFailedAttempts(const CTavString& a_sAddress);
    void ExpireFailedAttempts();
    int32_t* RoleState(uint8_t a_nRole);

    // ---- Log lines and kept addresses (networklayer.cpp) ----
    // One line, time-stamped as the server's own lines, to the program's log.
    static void WriteLogLine(const CTavString& a_sText);
    // The address text with its port ("10.0.0.5:5121").
    CTavString AddressWithPort(int32_t a_nAddressId);
    void LogRefusal(int32_t a_nSource, uint8_t a_nReason);
    // Writes the line unless the address had one of this kind within kLogLineInterval; a line
    // that follows held-back ones ends with how many.
    void WriteLimitedLogLine(AddressLogLimit& r_limit, const CTavString& a_sAddress, const CTavString& a_sText);
    // Marks an address this layer holds on to (an open window's, a waiting request's, the
    // server's of a connection attempt), so that the address book never frees it; releasing it
    // clears the mark unless another of them still holds the address.
    void KeepAddress(int32_t a_nAddressId);
    void ReleaseAddress(int32_t a_nAddressId);
    bool IsAddressHeld(int32_t a_nAddressId) const;

    qdv::os::Clock* m_pClock;
    CNetworkProfiler* m_pProfiler;

    CTavApp* m_pApp;
    std::unique_ptr<CNetworkSocketLayer> m_pSocketLayer;
    bool m_bInitialized;
    CNetworkLayerWindow m_aWindows[kNetMaxConnections];
    CNetworkPlayerInfo m_aPlayers[kNetMaxConnections];
    std::unique_ptr<CNetworkFramePool> m_pFramePool;
    std::unique_ptr<uint8_t[]> m_pCompressBuffer;
    std::unique_ptr<uint8_t[]> m_pDecompressBuffer;
    CNetworkOneShotCodec m_oneShot;
    uint8_t m_aPieceBuffer[CNetworkLayerWindow::kFrameSize];
    // Where the pieces of a message are joined for its record handler (up to kBufferSize bytes),
    // and whether a handler still reads it.
    std::vector<uint8_t> m_reassembly;
    bool m_bReassemblyInUse = false;
    // Counts every Shutdown, which frees the frame pool, so that code that called out to the
    // application can tell that the pool it held is gone.
    uint32_t m_nShutdowns = 0;
    // Receive passes under way: a shutdown from inside one keeps its socket layer here until the
    // outermost pass has let go of it.
    uint32_t m_nReceivePasses = 0;
    // The tick of the pass under way (see CTickHold) and how many holds are open.
    mutable uint32_t m_nHeldTick = 0;
    mutable bool m_bHeldTickRead = false;
    uint32_t m_nTickHolds = 0;
    std::unique_ptr<CNetworkSocketLayer> m_pRetiredSocketLayer;
    bool m_bServerMode;
    CTavString m_sServerName;
    CTavString m_sPlayerPassword;
    CTavString m_sGameMasterPassword;
    CTavString m_sAdminPassword;
    int32_t m_nMaxPlayers;
    int32_t m_nMaxPlayerNameLength = kDefaultMaxPlayerNameLength;

    bool m_bConnected;
    bool m_bConnecting;
    CTavString m_sTypedPassword;
    uint8_t m_nRequestedRole;
    bool m_bReplyReceived;
    bool m_bReplyAccepted;
    int32_t m_nConnectResult;
    int32_t m_nServerSendAddressId;
    int32_t m_nServerReceiveAddressId;
    uint32_t m_nConnectDeadline;

    bool m_bLookupActive;
    bool m_bLookupDone;
    int32_t m_nLookupResult;
    uint32_t m_nLookupDeadline;

    int32_t m_nCurrentServerWindow;
    int32_t m_nPlayerState;
    int32_t m_nGameMasterState;
    int32_t m_nAdministratorState;
    std::deque<FailedAttempt> m_failedAttempts;
    int32_t m_nDisconnectText;
    uint32_t m_nHighestWindow;
    CTavString m_sAccountPassword;
    uint16_t m_nRequiredExpansions;
    int32_t m_nInProcessWindow;
    int32_t m_nLanguage;
    bool m_bFramesQueued;
    bool m_bMasterAuthRequired;

    // Client listing.
    bool m_bListingActive = false;
    bool m_bDirectMode = false;
    uint32_t m_nLastBroadcast = 0;
    uint32_t m_nLastListQuery = 0;
    std::unique_ptr<CNetworkServerEntry[]> m_aServerEntries;
    uint32_t m_aListExtent[4] = {};
    uint32_t m_nTotalEntries = 0;
    uint32_t m_nEntriesPerList = 0;
    bool m_aListChanged[4] = {};
    uint16_t m_aAddressListCount[3] = {};
    const CTavString* m_aAddressLists[3] = {};
    // Server side: answers per source address in the current window.
    struct ListingBudget {
        uint32_t windowStart;
        uint32_t answers;
    };
    std::unordered_map<int32_t, ListingBudget> m_listingBudgets;

    PendingHandshake m_aPending[kPendingHandshakes];
    // Rates of the over-the-limit and the refusal log lines.
    AddressLogLimit m_pendingLimitLog;
    AddressLogLimit m_refusalLog;

    uint32_t m_nLastCompaction;
    // Open send passes: while above 0, "send now" records wait in their buffers for the pass end.
    uint32_t m_nSendPassDepth = 0;
    // Some window was given a "send now" record since the last pass end flushed them.
    bool m_bSendNowWaiting = false;
    // The socket layer whose send batch the outermost open pass holds, null when none.
    CNetworkSocketLayer* m_pPassSockets = nullptr;
    // Datagrams and records dropped as malformed, out of state or unplaceable.
    uint32_t m_nDropped;
};

class CNetworkLayer {
public:
    // Time comes from a_pClock and traffic is counted in a_pProfiler; null means the process
    // clock and the process's profiler.
    explicit CNetworkLayer(qdv::os::Clock* a_pClock = nullptr, CNetworkProfiler* a_pProfiler = nullptr);
    ~CNetworkLayer();
    CNetworkLayer(const CNetworkLayer&) = delete;
    CNetworkLayer& operator=(const CNetworkLayer&) = delete;

    // The application is not owned and must outlive the layer's Shutdown.
    bool Initialize(CTavApp* a_pApp);
    bool Shutdown();
    bool IsInitialized() const;

    int ProcessReceivedPackets(bool a_bDeliver);
    // Queues one message for every window that matches the target. The bytes stay the caller's.
    bool SendMessageToPlayer(int32_t a_nTarget, const uint8_t* a_pData, uint32_t a_nLength, uint32_t a_nFlags);
    bool SendDatagram(int32_t a_nAddressId, const uint8_t* a_pData, uint32_t a_nLength);
    bool OpenPort(int a_nKind, uint16_t a_nSendPort, uint16_t a_nReceivePort, int a_bServerSide);
    bool ClosePort(int a_nKind);
    int UpdateTimers(uint32_t a_nSide);
    // Only the keepalives that fell due since the last timer tick: a frame that ran long (a flood
    // of records to take in, a slow machine) still keeps the peer told within the interval.
    void SendDueKeepalives();
    bool HasFramesWaiting() const;
    // A send pass: records sent with "send now" between the two calls wait in their connection's
    // record buffer and leave when the outermost pass ends, so that the records of one pass share
    // frames; their order, streams and the window are those of sending them one by one. Passes
    // nest. Messages delivered by ProcessReceivedPackets are handled inside a pass of its own.
    void BeginSendPass();
    void EndSendPass();
    bool QueueInProcessFrame(const uint8_t* a_pData, uint32_t a_nLength);

    // ---- Server ----
    void SetLanguage(int32_t a_nLanguage);
    bool StartServerMode(const CTavString& a_sServerName, int32_t a_nMaxPlayers);
    bool StopServerMode();
    bool IsPlayerPasswordSet() const;
    bool SetPlayerPassword(const CTavString& a_sPassword);
    bool SetGameMasterPassword(const CTavString& a_sPassword);
    bool SetAdminPassword(const CTavString& a_sPassword);
    CTavString GetGameMasterPassword() const;
    CTavString GetAdminPassword() const;
    int32_t GetMaxPlayers() const;
    void SetMaxPlayers(int32_t a_nMaxPlayers);
    // The longest player name admitted, in bytes (1 to 255, the request's length byte).
    int32_t GetMaxPlayerNameLength() const;
    void SetMaxPlayerNameLength(int32_t a_nLength);
    CTavString GetServerName() const;
    void SetServerName(const CTavString& a_sName);
    void SetRequiredExpansions(uint16_t a_nMask);
    uint16_t GetRequiredExpansions() const;
    void SetMasterAuthRequired(bool a_bRequired);
    // The record of ids 0 to 95; null for any other id.
    CNetworkPlayerInfo* GetPlayerInfo(int32_t a_nPlayerId);
    CTavString GetPlayerAddress(int32_t a_nPlayerId);
    bool DisconnectPlayer(int32_t a_nPlayerId, int32_t a_nTextId, bool a_bTellPlayer);

    // ---- Client ----
    // Starts the handshake with the server at the address pair (its send address, where requests
    // go, and its receive address, where its answers come from); in a local game the in-process
    // server is joined and the ids are not used.
    bool ConnectToServerAt(int32_t a_nSendAddressId, int32_t a_nReceiveAddressId, const CTavString& a_sName,
                           uint32_t a_nLanguage, uint32_t a_nBuild, const CTavString& a_sPassword,
                           uint32_t a_nTimeoutSeconds, uint8_t a_nRole);
    // Starts the handshake with entry a_nIndex of the listing (its send and receive addresses), and
    // copies the entry's details into the application's record of the server being joined.
    bool ConnectToServer(uint32_t a_nIndex, const CTavString& a_sName, uint32_t a_nLanguage, uint32_t a_nBuild,
                         const CTavString& a_sPassword, uint32_t a_nTimeoutSeconds, uint8_t a_nRole);
    bool CancelConnect();
    int32_t GetConnectResult() const;

    // ---- Server listing (client) ----
    // Four lists of a_nPerList entries each: the local network (or the one direct address, four
    // address bytes a.b.c.d and a port), the history, the favourites and the buddies. The address
    // lists stay the caller's and must outlive the listing.
    bool StartServerListing(uint32_t a_nPerList, bool a_bDirect, const uint8_t* a_pDirectAddress, uint16_t a_nDirectPort,
                            uint16_t a_nFavourites, const CTavString* a_pFavourites, uint16_t a_nHistory,
                            const CTavString* a_pHistory, uint16_t a_nBuddies, const CTavString* a_pBuddies);
    bool StopServerListing();
    bool RequestServerInfo(uint32_t a_nIndex, bool a_bSendQuery, bool a_bPing);
    bool RequestServerDetails(uint32_t a_nIndex);
    // Null for an index not below the total or a free entry.
    CNetworkServerEntry* GetServerEntry(uint32_t a_nIndex);
    bool HasServerEntries() const;
    int32_t GetServerEntryPort(uint32_t a_nIndex);
    bool IsServerListChanged(int a_nList) const;
    void ClearServerListChanged(int a_nList);
    bool IsConnectedToServer() const;
    bool DisconnectFromServer();
    bool IsServerLocal();
    int32_t GetRoleState(uint8_t a_nRole) const;
    int32_t GetGameMasterState() const;
    void SetAccountPassword(const CTavString& a_sPassword);
    int32_t GetDisconnectText() const;
    void SetDisconnectText(int32_t a_nTextId);
    CTavString GetServerAddressText();

    // ---- Addresses, host lookup, links ----
    bool GetAddressParts(int32_t a_nAddressId, int& r_nKind, uint32_t& r_nAddress, uint8_t* r_pNode,
                         uint16_t& r_nPort);
    bool ParseAddress(const CTavString& a_sText, int& r_nKind, uint32_t& r_nAddress, uint8_t* r_pNode,
                      uint16_t& r_nPort);
    int GetLocalPort() const;
    void SetMasterServerAddress(uint32_t a_nAddress, uint16_t a_nPort);
    // Whether the address id names the master server's address and port.
    bool IsMasterServerAddress(int32_t a_nAddressId);
    int GetSocketHandle() const;
    bool StartHostLookup(const CTavString& a_sHost, uint32_t a_nSeconds, int a_bServerSide);
    // 0 not active or failed, 2 still running, 1 resolved (the address written).
    int PollHostLookup(uint32_t& r_nAddress);
    bool CancelHostLookup();

    // The state behind the facade, for the applications' finer needs and for tests; null when
    // it could not be made.
    CNetworkLayerInternal* GetInternal() { return m_pInternal.get(); }

private:
    std::unique_ptr<CNetworkLayerInternal> m_pInternal;
};
