// CNetworkSocketLayer: the game's datagram traffic on sockets. One UDP socket for IP (IPX sockets
// cannot be opened on this system; their address texts are still parsed and printed), an address
// book that turns peer addresses into small integer ids, a pool of received datagrams that the
// network layer walks once per frame, asynchronous host-name lookup, a fixed peer for the master
// server and up to eight TCP links. Each network layer owns one socket layer.
//
// Datagrams do not announce themselves through window messages here: the owner calls PumpEvents
// from its frame loop (before it walks the received datagrams), and PumpEvents delivers through
// Receive exactly the events the notifications would have delivered: kind 1 for a datagram
// waiting on the IP socket, kind 8 for an answered host lookup.
//
// Address ids: 0 and up index the address book; -1 broadcast; -2 the fixed peer; -3 none.
// IPv4 addresses and ports are host-order numbers (127.0.0.1 is 0x7F000001).
//
// Address texts:
//   IP   "%d.%d.%d.%d:%d"                                  (address, port)
//   IPX  "%02x%02x%02x%02x.%02x%02x%02x%02x%02x%02x:%d"    (network, node, socket number)
// GetAddressText prints the same without the port.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "net/networkframepool.h"
#include "platform/sock.h"
#include "tavbase/tavcriticalsection.h"
#include "tavbase/tavstring.h"

namespace qdv::os {
class Clock;
}

class CNetworkProfiler;

// Kinds of address and of socket event.
constexpr int kNetKindIp = 1;
constexpr int kNetKindIpx = 2;
constexpr int kNetKindHostLookup = 8;

// Address ids that are not book entries.
constexpr int32_t kNetAddressBroadcast = -1;
constexpr int32_t kNetAddressFixedPeer = -2;
constexpr int32_t kNetAddressNone = -3;

// The address book: one entry per peer address heard from or sent to, found through a hash index
// keyed by the address, so that a sender costs the same however many others are known. A new
// address takes the lowest free id. The book starts with 192 entries and grows by 96 at a time up
// to kMaxBookSize entries (24,576, about 1.5 MB with the index); it never refuses an address.
// Once it is that large, a new address makes room by freeing the kEvictBatch entries silent the
// longest (never heard counts as silent the longest), which costs one pass over the book for
// every 3,072 new addresses. Entries are never freed (by eviction or by ExpireAddresses) while
// they carry a keep flag (the network layer marks the addresses of its connections and of its
// waiting handshakes) or while datagrams from them wait in the received pool, so that an id
// handed out with a datagram names the same address until the datagram has been taken. When
// ExpireAddresses leaves whole steps of 96 free entries at the end of the book, the book shrinks
// again, so a burst of senders costs memory only until the senders expire.
class CNetworkSocketLayerInternal {
public:
    static constexpr int kInitialBookSize = 192;
    static constexpr int kBookGrowth = 96;
    static constexpr int kMaxBookSize = kInitialBookSize + 254 * kBookGrowth;
    static constexpr int kEvictBatch = kMaxBookSize / 8;
    static constexpr uint32_t kMaxExpirySeconds = 900;
    static constexpr int kMaxLocalAddresses = 128;
    static constexpr int kLinkCount = 8;
    static constexpr int kDefaultLinkTimeoutMs = 5000;
    // Upper bound of datagrams one PumpEvents call takes from the socket, so that a flood cannot
    // hold the frame.
    static constexpr int kMaxDatagramsPerPump = 4096;

    struct IpEntry {
        uint16_t port = 0;
        uint32_t address = 0;
    };
    struct IpxEntry {
        uint32_t network = 0;
        uint8_t node[6] = {};
        uint16_t socket = 0;
    };
    struct BookEntry {
        uint8_t kind = 0;  // 0 free, 1 IP, 2 IPX
        uint8_t heard = 0;
        uint8_t keep = 0;
        // Datagrams from this address waiting in the received pool (the pool holds at most
        // 16,384).
        uint16_t waiting = 0;
        uint32_t lastSeen = 0;
        IpEntry ip;
        IpxEntry ipx;
    };
    // What the index knows an entry by: the kind and the whole address with its port.
    struct AddressKey {
        uint8_t kind = 0;
        uint16_t port = 0;
        uint32_t address = 0;
        uint8_t node[6] = {};
        bool operator==(const AddressKey&) const = default;
    };
    // Seeded per book, so that a sender cannot choose ports that all land in one bucket.
    struct AddressKeyHash {
        uint64_t seed = 0;
        size_t operator()(const AddressKey& a_key) const;
    };

    CNetworkSocketLayerInternal(qdv::os::Clock* a_pClock, CNetworkProfiler* a_pProfiler);
    ~CNetworkSocketLayerInternal();

    uint32_t Now() const;

    int Open(int a_nKind, uint16_t a_nSendPort, uint16_t a_nReceivePort, int a_bServerSide);
    bool IsOpen(int a_nKind) const;
    int GetPort(int a_nKind) const;
    void Close(int a_nKind);
    int PumpEvents();
    int Receive(int a_nKind, int a_nSocket, int a_nError, int a_bConsume);
    int InjectDatagram(const uint8_t* a_pBytes, uint32_t a_nLength, int32_t a_nAddressId);
    int SendTo(int32_t a_nAddressId, const uint8_t* a_pBytes, uint32_t a_nLength, int a_nKind, uint16_t a_nPort);
    void BeginSendBatch();
    void EndSendBatch();
    // Sends what the batch holds, in order.
    void FlushSendBatch();

    // Whether any received datagram waits to be walked (a pass with none skips the walk).
    bool HasReceived() const;
    void BeginReceived();
    int PeekReceived(int32_t& r_nAddressId, const uint8_t*& r_pBytes, uint32_t& r_nLength);
    void PopReceived();
    void EndReceived();

    int32_t FindOrAddAddress(int a_nKind, uint32_t a_nAddress, const uint8_t* a_pNode, uint16_t a_nPort);
    int GetAddress(int32_t a_nId, int& r_nKind, uint32_t& r_nAddress, uint8_t* r_pNode, uint16_t& r_nPort);
    CTavString GetAddressText(int32_t a_nId);
    int ClearKeepFlags();
    int SetKeepFlag(int32_t a_nId, int a_bOn);
    int ExpireAddresses(uint32_t a_nSeconds);
    bool IsLocalAddress(int a_nKind, uint32_t a_nAddress, const uint8_t* a_pNode);

    void StartHostLookup(const CTavString& a_sName, int a_bServerSide);
    int GetHostLookupState();
    int GetHostLookupResult(uint32_t& r_nAddress);
    void CancelHostLookup();

    int ConnectLink(int a_nIndex, const CTavString& a_sHost, uint16_t a_nPort);
    int ReceiveOnLink(int a_nIndex, uint8_t* r_pBuffer, uint32_t& r_nSize);
    int SendOnLink(int a_nIndex, const uint8_t* a_pBytes, uint32_t a_nLength);
    int CloseLink(int a_nIndex);

    // Reading one datagram from the IP socket.
    enum class ReadResult { Stored, Dropped, Nothing, Failed };
    ReadResult ReadDatagram(bool a_bConsume);
    // Reads up to a batch of datagrams at once; answers how many were taken off the socket and
    // sets r_bMore when the socket may hold more.
    int ReadDatagramBatch(bool& r_bMore);
    // Stores a datagram read from the socket, under the received pool's lock.
    ReadResult StoreFromSocket(const uint8_t* a_pBytes, uint32_t a_nLength, uint32_t a_nAddress, uint16_t a_nPort);
    // The same with the received pool's and the book's locks held, heard at a_nNow.
    ReadResult StoreFromSocketLocked(const uint8_t* a_pBytes, uint32_t a_nLength, uint32_t a_nAddress,
                                     uint16_t a_nPort, uint32_t a_nNow);
    static constexpr int kReceiveBatch = 32;
    static constexpr int kMinReceiveBatch = 2;
    // How many datagrams the next batch read asks for (kMinReceiveBatch to kReceiveBatch).
    int m_nReceiveBatchSize = kMinReceiveBatch;
    bool StoreReceived(const uint8_t* a_pBytes, uint32_t a_nLength, int32_t a_nAddressId);
    // Under the book lock.
    int32_t FindOrAddAddressLocked(int a_nKind, uint32_t a_nAddress, const uint8_t* a_pNode, uint16_t a_nPort);
    // The lowest free entry, growing the book or evicting when none is free; -1 when every
    // entry of the largest book is kept or has datagrams waiting.
    int32_t TakeFreeEntry();
    // Frees the kEvictBatch entries silent the longest among those without keep flag and
    // without waiting datagrams; answers how many went.
    int EvictSilentEntries();
    void ResizeBook(int a_nSize);
    // Shrinks the book over the steps of free entries at its end.
    void TrimBook();
    static AddressKey KeyOf(const BookEntry& a_entry);
    void MarkHeard(int32_t a_nId, uint32_t a_nNow);
    void FreeEntry(int a_nIndex);
    bool IsUsedEntry(int32_t a_nId) const;
    // A datagram from the address entered (+1) or left (-1) the received pool.
    void CountWaiting(int32_t a_nId, int a_nDelta);
    void GatherLocalIpAddresses();
    // Hands a finished lookup to Receive (8, ...), as the lookup's notification would have.
    bool DeliverFinishedLookup();

    qdv::os::Clock* m_pClock;
    CNetworkProfiler* m_pProfiler;

    qdv::sock::Handle m_hIpSocket;
    // Scratch blocks of one receive batch.
    std::vector<uint8_t> m_receiveScratch;
    // The slots of a batch read, kept between reads so that an empty socket costs no set-up of
    // slots it will not fill.
    qdv::sock::DatagramSlot m_aReceiveSlots[kReceiveBatch];
    // Datagrams stored in the received pool and not yet released by the walk.
    std::atomic<int> m_nDatagramsWaiting{0};
    // Datagrams held by an open send batch (nesting depth), to leave in one system call.
    struct HeldDatagram {
        uint8_t bytes[960];
        uint32_t length;
        uint32_t address;
        uint16_t port;
    };
    std::vector<HeldDatagram> m_heldSends;
    size_t m_nHeldSends = 0;
    int m_nSendBatchDepth = 0;
    uint16_t m_nIpPort;
    uint16_t m_nIpSendPort;
    int m_bIpServerSide;
    uint32_t m_nBroadcastAddress;
    // ---- LAN query port ----
    uint16_t m_nLanQueryPort;
    // ---- end LAN query port ----

    // Address book.
    std::vector<BookEntry> m_book;
    std::unordered_map<AddressKey, int32_t, AddressKeyHash> m_index;
    // Every entry below it is in use.
    int32_t m_nFirstFree;
    int32_t m_nUsed;

    bool m_bIpLocalGathered;
    std::vector<uint32_t> m_aLocalIp;

    CNetworkFramePool m_received;
    bool m_bWalking;
    bool m_bWalkLocked;
    uint16_t m_nWalkCurrent;
    uint16_t m_nWalkNext;

    CTavCriticalSection m_bookLock;
    CTavCriticalSection m_lookupLock;

    CTavString m_sLookupName;
    qdv::sock::HostLookup m_lookup;
    int m_nLookupHandle;
    int m_nLastLookupHandle;
    bool m_bLookupRequested;
    bool m_bLookupDone;
    bool m_bLookupResolved;
    int m_bLookupServerSide;
    uint32_t m_nLookupAddress;

    uint32_t m_nRememberedAddress;
    uint16_t m_nRememberedPort;

    bool m_bFixedPeerSet;
    uint32_t m_nFixedPeerAddress;
    uint16_t m_nFixedPeerPort;

    qdv::sock::Handle m_aLinks[kLinkCount];
    bool m_aLinkOpen[kLinkCount];
    int m_nLinkTimeoutMs;
};

class CNetworkSocketLayer {
public:
    // Time comes from a_pClock and datagrams are recorded in a_pProfiler; null means the process
    // clock and the process's profiler.
    explicit CNetworkSocketLayer(qdv::os::Clock* a_pClock = nullptr, CNetworkProfiler* a_pProfiler = nullptr);
    // Frees the received datagrams, closes every socket and link, abandons a running lookup.
    ~CNetworkSocketLayer();
    CNetworkSocketLayer(const CNetworkSocketLayer&) = delete;
    CNetworkSocketLayer& operator=(const CNetworkSocketLayer&) = delete;

    // ---- Sockets ----
    // 1 on success; 0 when the kind is already open (the open socket stays) or any step fails
    // (the kind's sockets are then closed; the caller may try another port). Receive port 0 takes
    // any free port. IPX (kind 2) does not exist on this system and always answers 0.
    int Open(int a_nKind, uint16_t a_nSendPort, uint16_t a_nReceivePort, int a_bServerSide);
    bool IsOpen(int a_nKind) const;
    // The IP bound port or the IPX receive socket number; -1 for a closed kind.
    int GetPort(int a_nKind) const;
    void Close(int a_nKind);
    // The IP socket's handle, -1 when closed.
    int GetSocket() const;
    // Delivers the pending socket events through Receive (in place of the window messages);
    // answers the number delivered.
    int PumpEvents();
    // Kind 1: reads one datagram from the socket (only this layer's own) into the received pool;
    // with a_bConsume 0 it is left in the socket. Kind 8: finishes the host lookup with the
    // request handle in a_nSocket and a_nError non-zero for a failure. 1 when something was done.
    int Receive(int a_nKind, int a_nSocket, int a_nError, int a_bConsume);
    // Stores bytes as if received from the address id (its last-seen time is updated); used for
    // frames handed over by the other application of the same process. 0 (nothing stored) for a
    // book id that is not in use, whose datagram could otherwise be taken for a later address's.
    int InjectDatagram(const uint8_t* a_pBytes, uint32_t a_nLength, int32_t a_nAddressId);
    // 1 when sent. Id -1 broadcasts on the kind's socket to the port; -2 sends to the fixed peer;
    // other ids send to their book entry (the port argument is then unused).
    int SendTo(int32_t a_nAddressId, const uint8_t* a_pBytes, uint32_t a_nLength, int a_nKind, uint16_t a_nPort);
    // A send batch: datagrams to book entries sent between the two calls are held, in order, and
    // leave together when the outermost batch ends (in one system call where the system has one);
    // SendTo then answers 1 for a datagram it holds. Broadcasts and the fixed peer's datagrams
    // are not held: what waits leaves before them.
    void BeginSendBatch();
    void EndSendBatch();

    // ---- Received datagrams, walked in pool order ----
    // BeginReceived takes the pool's lock; PeekReceived answers the current datagram (1) and lets
    // the lock go while the caller handles it, or 0 when none is left; PopReceived releases the
    // current datagram and moves on; EndReceived ends the walk and lets the lock go. The bytes
    // stay valid until PopReceived.
    // Whether any received datagram waits to be walked (a pass with none skips the walk).
    bool HasReceived() const;
    void BeginReceived();
    int PeekReceived(int32_t& r_nAddressId, const uint8_t*& r_pBytes, uint32_t& r_nLength);
    void PopReceived();
    void EndReceived();

    // ---- Address book ----
    // The id of the address (a_pNode: 6 IPX node bytes, unused for IP), adding it when new (its
    // last-seen time then is "never"), at the lowest free id. -3 only for an unknown kind, or
    // when every entry of the largest book is kept or has datagrams waiting.
    int32_t FindOrAddAddress(int a_nKind, uint32_t a_nAddress, const uint8_t* a_pNode, uint16_t a_nPort);
    // 1 for a used entry; r_pNode receives 6 bytes when not null.
    int GetAddress(int32_t a_nId, int& r_nKind, uint32_t& r_nAddress, uint8_t* r_pNode, uint16_t& r_nPort);
    CTavString GetAddressText(int32_t a_nId);
    // 1 when the text is an IP or IPX address with port; r_pNode receives 6 bytes when not null.
    int ParseAddress(const CTavString& a_sText, int& r_nKind, uint32_t& r_nAddress, uint8_t* r_pNode, uint16_t& r_nPort);
    int ClearKeepFlags();
    // 1 when set (used entries only) or cleared; 0 for an id outside the book.
    int SetKeepFlag(int32_t a_nId, int a_bOn);
    // Frees every entry without keep flag not heard from for a_nSeconds (entries never heard
    // from included) and without datagrams waiting; 0 and nothing done above 900 seconds.
    int ExpireAddresses(uint32_t a_nSeconds);
    // Whether the address is one of this machine's (127.0.0.1 and the interfaces' addresses), or
    // the network and node numbers those of a local IPX adapter.
    bool IsLocalAddress(int a_nKind, uint32_t a_nAddress, const uint8_t* a_pNode);
    void SetRememberedAddress(uint32_t a_nAddress, uint16_t a_nPort);
    void GetRememberedAddress(uint32_t& r_nAddress, uint16_t& r_nPort) const;
    bool IsRememberedAddress(uint32_t a_nAddress) const;
    // The fixed peer (address id -2), used for the master server.
    void SetFixedPeer(uint32_t a_nAddress, uint16_t a_nPort);

    // ---- Host lookup, one at a time ----
    // A name that starts with a letter is resolved on a worker thread; anything else is taken at
    // once as a dotted address (resolved when it is one, failed otherwise).
    void StartHostLookup(const CTavString& a_sName, int a_bServerSide);
    // 0 no request or failed, 1 resolved, 2 pending.
    int GetHostLookupState();
    // Writes the address only when done and resolved; answers whether it did.
    int GetHostLookupResult(uint32_t& r_nAddress);
    void CancelHostLookup();

    // ---- TCP links 0 to 7 (the script debugger's) ----
    // Every wait of these calls is limited by the link time-out, so the frame loop never hangs.
    // 1 when connected: the host name is resolved and the connection made within the time-out.
    int ConnectLink(int a_nIndex, const CTavString& a_sHost, uint16_t a_nPort);
    // r_nSize holds the buffer's capacity and receives the bytes read: 1 with data; 0 when nothing
    // arrived within the time-out; -1 when the peer closed, the read failed or the link is not open.
    int ReceiveOnLink(int a_nIndex, uint8_t* r_pBuffer, uint32_t& r_nSize);
    // 1 when every byte was sent.
    int SendOnLink(int a_nIndex, const uint8_t* a_pBytes, uint32_t a_nLength);
    // 1 when an open link was closed.
    int CloseLink(int a_nIndex);
    void SetLinkTimeout(int a_nMilliseconds);

    // Where broadcasts go (255.255.255.255). Tests point it at the loopback address, since
    // nothing may leave the machine.
    void SetBroadcastAddress(uint32_t a_nAddress);
    uint32_t GetBroadcastAddress() const;
    // ---- LAN query port ----
    // The port the LAN search's broadcast goes to (5121, the game port of a server). Tests point
    // it at a server of their own on another port.
    void SetLanQueryPort(uint16_t a_nPort);
    uint16_t GetLanQueryPort() const;
    // ---- end LAN query port ----
    int GetAddressBookSize() const;
    const CNetworkSocketLayerInternal* GetInternal() const { return m_pInternal.get(); }

private:
    std::unique_ptr<CNetworkSocketLayerInternal> m_pInternal;
};
