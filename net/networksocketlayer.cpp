/*
 * Carries the game's UDP traffic and, beside it, host lookups and blocking TCP links;
 * CNetworkSocketLayer is mainly a front for CNetworkSocketLayerInternal, which holds the state. A
 * pump reads datagrams in batches, turns each sender into an address-book id and stores the bytes
 * in the m_received pool, from which BeginReceived, PeekReceived, PopReceived and EndReceived take
 * them. SendTo goes from id back to address, at once or through a batch. Where both locks are
 * needed, the pool's comes before m_bookLock; the reverse order could deadlock. Entries with
 * datagrams waiting are not freed, so a stored id keeps naming its sender.
 */
#include "net/networksocketlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>

#include "net/networkprofiler.h"
#include "platform/os.h"

namespace {

// Holds a critical section for a scope.
class CLockScope {
public:
    // The lock is left on every way out of the scope, early returns included. Copying is deleted
    // because a second copy would leave the same section twice.
    explicit CLockScope(CTavCriticalSection& a_lock) : m_lock(a_lock) { m_lock.Enter(); }
    ~CLockScope() { m_lock.Leave(); }
    CLockScope(const CLockScope&) = delete;
    CLockScope& operator=(const CLockScope&) = delete;

private:
    CTavCriticalSection& m_lock;
};

bool IsAsciiLetter(char a_c)
{
    return (a_c >= 'a' && a_c <= 'z') || (a_c >= 'A' && a_c <= 'Z');
}

// Returns -1 for a character that is no hex digit, the terminating zero included, which is what
// stops ParseHexBytes at the end of a text.
int HexValue(char a_c)
{
    if (a_c >= '0' && a_c <= '9') {
        return a_c - '0';
    }
    if (a_c >= 'a' && a_c <= 'f') {
        return a_c - 'a' + 10;
    }
    if (a_c >= 'A' && a_c <= 'F') {
        return a_c - 'A' + 10;
    }
    return -1;
}

// Reads a_nCount hex byte pairs at r_pText.
bool ParseHexBytes(const char*& r_pText, uint8_t* r_pBytes, int a_nCount)
{
    for (int i = 0; i < a_nCount; ++i) {
        int l_nHigh = HexValue(r_pText[0]);
        // The second character is read only when the first is a hex digit, so a text that ends
        // early is not read past its terminator. The pair "7f" gives 7 * 16 + 15 = 127.
        int l_nLow = l_nHigh < 0 ? -1 : HexValue(r_pText[1]);
        if (l_nLow < 0) {
            return false;
        }
        r_pBytes[i] = static_cast<uint8_t>(l_nHigh * 16 + l_nLow);
        r_pText += 2;
    }
    return true;
}

// A decimal number up to a_nMaximum, at least one digit.
bool ParseDecimal(const char*& r_pText, uint32_t a_nMaximum, uint32_t& r_nValue)
{
    if (*r_pText < '0' || *r_pText > '9') {
        return false;
    }
    // The sum is kept in 64 bits and checked after each digit, so it cannot wrap before the limit
    // catches it: with a limit of 65535, "65536" fails on its last digit. On failure r_nValue
    // keeps its old value.
    uint64_t l_nValue = 0;
    while (*r_pText >= '0' && *r_pText <= '9') {
        l_nValue = l_nValue * 10 + static_cast<uint64_t>(*r_pText - '0');
        if (l_nValue > a_nMaximum) {
            return false;
        }
        ++r_pText;
    }
    r_nValue = static_cast<uint32_t>(l_nValue);
    return true;
}

}  // namespace

// ---- Internal object -------------------------------------------------------------------------

CNetworkSocketLayerInternal::CNetworkSocketLayerInternal(qdv::os::Clock* a_pClock, CNetworkProfiler* a_pProfiler)
    : m_pClock(a_pClock),
      m_pProfiler(a_pProfiler != nullptr ? a_pProfiler : &GetNetworkProfiler()),
      m_hIpSocket(qdv::sock::kInvalidHandle),
      m_nIpPort(0),
      m_nIpSendPort(0),
      m_bIpServerSide(0),
      m_nBroadcastAddress(qdv::sock::kBroadcastAddress),
      // ---- LAN query port ----
      m_nLanQueryPort(5121),
      // ---- end LAN query port ----
      m_book(kInitialBookSize),
      m_index(kInitialBookSize, AddressKeyHash{std::random_device()()}),
      m_nFirstFree(0),
      m_nUsed(0),
      m_bIpLocalGathered(false),
      m_bWalking(false),
      m_bWalkLocked(false),
      m_nWalkCurrent(CNetworkFramePool::kNoId),
      m_nWalkNext(CNetworkFramePool::kNoId),
      m_nLookupHandle(0),
      m_nLastLookupHandle(0),
      m_bLookupRequested(false),
      m_bLookupDone(false),
      m_bLookupResolved(false),
      m_bLookupServerSide(0),
      m_nLookupAddress(0),
      m_nRememberedAddress(0),
      m_nRememberedPort(0),
      m_bFixedPeerSet(false),
      m_nFixedPeerAddress(0),
      m_nFixedPeerPort(0),
      m_nLinkTimeoutMs(kDefaultLinkTimeoutMs)
{
    // The link arrays are not in the initialiser list, so each slot is marked closed here;
    // ConnectLink and CloseLink rely on the flag.
    for (int i = 0; i < kLinkCount; ++i) {
        m_aLinks[i] = qdv::sock::kInvalidHandle;
        m_aLinkOpen[i] = false;
    }
}

CNetworkSocketLayerInternal::~CNetworkSocketLayerInternal()
{
    // A walk that was begun and not ended may still hold the pool's lock, which must be given back
    // before the pool is destroyed.
    if (m_bWalkLocked) {
        m_received.Unlock();
    }
    Close(kNetKindIp);
    Close(kNetKindIpx);
    for (int i = 0; i < kLinkCount; ++i) {
        CloseLink(i);
    }
    m_lookup.Cancel();
}

uint32_t CNetworkSocketLayerInternal::Now() const
{
    return m_pClock != nullptr ? m_pClock->TickCount() : qdv::os::GetClock().TickCount();
}

// ---- Sockets ---------------------------------------------------------------------------------

int CNetworkSocketLayerInternal::Open(int a_nKind, uint16_t a_nSendPort, uint16_t a_nReceivePort, int a_bServerSide)
{
    if (a_nKind != kNetKindIp) {
        // IPX has no counterpart on this system: opening it fails like a failed socket step.
        return 0;
    }
    // One IP socket at a time: a second Open fails and leaves the first as it was.
    if (m_hIpSocket != qdv::sock::kInvalidHandle) {
        return 0;
    }
    // OpenUdp reports the port it really bound. The members are set only after it succeeds, so a
    // failed Open changes nothing.
    uint16_t l_nBound = 0;
    qdv::sock::Handle l_hSocket = qdv::sock::OpenUdp(a_nReceivePort, l_nBound);
    if (l_hSocket == qdv::sock::kInvalidHandle) {
        return 0;
    }
    m_hIpSocket = l_hSocket;
    m_nIpPort = l_nBound;
    // A send port of 0 means the bound port: with port 5000 bound, m_nIpSendPort becomes 5000.
    m_nIpSendPort = a_nSendPort != 0 ? a_nSendPort : l_nBound;
    m_bIpServerSide = a_bServerSide;
    return 1;
}

bool CNetworkSocketLayerInternal::IsOpen(int a_nKind) const
{
    return a_nKind == kNetKindIp && m_hIpSocket != qdv::sock::kInvalidHandle;
}

int CNetworkSocketLayerInternal::GetPort(int a_nKind) const
{
    return IsOpen(a_nKind) ? m_nIpPort : -1;
}

void CNetworkSocketLayerInternal::Close(int a_nKind)
{
    if (a_nKind == kNetKindIp && m_hIpSocket != qdv::sock::kInvalidHandle) {
        // Held datagrams need the open handle, so they leave before it is closed. Datagrams
        // already in the pool and the address book survive the close and can still be read.
        FlushSendBatch();
        qdv::sock::Close(m_hIpSocket);
        m_hIpSocket = qdv::sock::kInvalidHandle;
        m_nIpPort = 0;
        m_nIpSendPort = 0;
    }
}

// Returns the number of datagrams taken off the socket, dropped ones included, plus one for a
// lookup that finished in this call.
int CNetworkSocketLayerInternal::PumpEvents()
{
    int l_nEvents = 0;
    if (m_hIpSocket != qdv::sock::kInvalidHandle) {
        bool l_bMore = true;
        // Another batch starts only if a full one still fits under the cap, so heavy traffic
        // cannot hold the caller in this loop without end.
        while (l_bMore && l_nEvents + kReceiveBatch <= kMaxDatagramsPerPump) {
            l_nEvents += ReadDatagramBatch(l_bMore);
        }
    }
    if (DeliverFinishedLookup()) {
        ++l_nEvents;
    }
    return l_nEvents;
}

// Handles one event for a lookup or for the IP socket and returns 1 only when it had an effect: a
// lookup brought to its end, or a datagram stored. Events for another handle are ignored.
int CNetworkSocketLayerInternal::Receive(int a_nKind, int a_nSocket, int a_nError, int a_bConsume)
{
    if (a_nKind == kNetKindHostLookup) {
        CLockScope l_lock(m_lookupLock);
        // The handle must be that of the current lookup, so a late event of a lookup since
        // replaced cannot finish the new one.
        if (!m_bLookupRequested || m_bLookupDone || a_nSocket != m_nLookupHandle) {
            return 0;
        }
        bool l_bResolved = false;
        uint32_t l_nAddress = 0;
        // Done is set before the outcome is known, so a failed lookup also ends and
        // GetHostLookupState stops answering 2.
        m_bLookupDone = true;
        m_bLookupResolved = false;
        // The event carries only an error code; the address comes from this second Poll. The
        // lookup object must therefore keep its answer until Cancel below.
        if (a_nError == 0 && m_lookup.Poll(l_bResolved, l_nAddress) && l_bResolved) {
            m_bLookupResolved = true;
            m_nLookupAddress = l_nAddress;
        }
        m_lookup.Cancel();
        return 1;
    }
    if (a_nKind != kNetKindIp || m_hIpSocket == qdv::sock::kInvalidHandle || a_nSocket != m_hIpSocket) {
        return 0;
    }
    // Without a_bConsume the datagram is stored but also stays in the socket, so a later read
    // meets it again.
    return ReadDatagram(a_bConsume != 0) == ReadResult::Stored ? 1 : 0;
}

int CNetworkSocketLayerInternal::ReadDatagramBatch(bool& r_bMore)
{
    const uint32_t l_nBlock = CNetworkFramePool::kBlockSize;
    // The scratch memory is sized once for the largest batch, so a change of batch size needs no
    // new allocation.
    if (m_receiveScratch.size() < size_t{l_nBlock} * kReceiveBatch) {
        m_receiveScratch.resize(size_t{l_nBlock} * kReceiveBatch);
    }
    // Most reads of a client's socket find nothing or one datagram, a busy server's find many:
    // the batch follows what the last reads found, so that an empty socket costs one small call.
    const int l_nCount = m_nReceiveBatchSize;
    qdv::sock::DatagramSlot* l_aSlots = m_aReceiveSlots;
    for (int i = 0; i < l_nCount; ++i) {
        l_aSlots[i].buffer = m_receiveScratch.data() + size_t{l_nBlock} * static_cast<size_t>(i);
        l_aSlots[i].capacity = l_nBlock;
    }
    qdv::sock::ReceiveStatus l_end = qdv::sock::ReceiveStatus::Nothing;
    const int l_nRead = qdv::sock::ReceiveMany(m_hIpSocket, l_aSlots, l_nCount, l_end);
    // An end status of Datagram means that reading did not stop for want of data, so the socket
    // may hold more and PumpEvents goes round again.
    r_bMore = l_end == qdv::sock::ReceiveStatus::Datagram;
    // The batch doubles when the socket had more to give and halves when at most a quarter was
    // used. With a batch of 32, 8 datagrams halve it to 16 if the minimum allows, while 9 leave it
    // at 32. The gap between the two rules keeps the size from swinging on steady traffic.
    if (r_bMore && l_nCount < kReceiveBatch) {
        m_nReceiveBatchSize = std::min(kReceiveBatch, l_nCount * 2);
    } else if (!r_bMore && l_nRead * 4 <= l_nCount && l_nCount > kMinReceiveBatch) {
        m_nReceiveBatchSize = std::max(kMinReceiveBatch, l_nCount / 2);
    }
    // An idle socket returns before either lock is taken.
    if (l_nRead == 0) {
        return 0;
    }
    // Both locks are taken once for the whole batch, and all its senders get the same time. Slots
    // with another status, such as a datagram too long for its block, are counted as read but not
    // stored.
    m_received.Lock();
    {
        CLockScope l_lock(m_bookLock);
        const uint32_t l_nNow = Now();
        for (int i = 0; i < l_nRead; ++i) {
            if (l_aSlots[i].status == qdv::sock::ReceiveStatus::Datagram) {
                StoreFromSocketLocked(l_aSlots[i].buffer, l_aSlots[i].length, l_aSlots[i].address, l_aSlots[i].port,
                                      l_nNow);
            }
        }
    }
    m_received.Unlock();
    return l_nRead;
}

// For a caller that already holds the pool's lock; only the book's lock is taken here.
CNetworkSocketLayerInternal::ReadResult CNetworkSocketLayerInternal::StoreFromSocket(const uint8_t* a_pBytes,
                                                                                     uint32_t a_nLength,
                                                                                     uint32_t a_nAddress,
                                                                                     uint16_t a_nPort)
{
    CLockScope l_lock(m_bookLock);
    return StoreFromSocketLocked(a_pBytes, a_nLength, a_nAddress, a_nPort, Now());
}

CNetworkSocketLayerInternal::ReadResult CNetworkSocketLayerInternal::StoreFromSocketLocked(const uint8_t* a_pBytes,
                                                                                           uint32_t a_nLength,
                                                                                           uint32_t a_nAddress,
                                                                                           uint16_t a_nPort,
                                                                                           uint32_t a_nNow)
{
    // Counted before anything can drop it, so the profile shows what arrived, not what was kept.
    m_pProfiler->RecordDatagram('R', a_nLength);
    // The entry is made, heard and counted as waiting in one step, so that no eviction can come
    // between the id and its datagram.
    const int32_t l_nAddressId = FindOrAddAddressLocked(kNetKindIp, a_nAddress, nullptr, a_nPort);
    // No id means that the book is at its largest size and that none of its entries could be
    // evicted.
    if (l_nAddressId < 0) {
        return ReadResult::Dropped;
    }
    // The sender counts as heard even if the pool then has no room, so an overloaded pool does not
    // make live peers look silent.
    MarkHeard(l_nAddressId, a_nNow);
    // A full pool drops the datagram; the sender's resend brings it again.
    uint16_t l_nId = m_received.Allocate(true);
    if (l_nId != CNetworkFramePool::kNoId && m_received.Store(l_nId, a_pBytes, a_nLength, l_nAddressId, true)) {
        // The reference marks the datagram as unread: PeekReceived passes over blocks without one,
        // and PopReceived takes it away. The total and the sender's own count rise with it and
        // fall again in PopReceived.
        m_received.AddReference(l_nId, 1, true);
        m_nDatagramsWaiting.fetch_add(1, std::memory_order_relaxed);
        CountWaiting(l_nAddressId, 1);
        return ReadResult::Stored;
    }
    return ReadResult::Dropped;
}

// Reads one datagram straight into a pool block and so saves a copy. The pool's lock is held from
// choosing the block to storing the datagram, or another thread could be given the same block in
// between.
CNetworkSocketLayerInternal::ReadResult CNetworkSocketLayerInternal::ReadDatagram(bool a_bConsume)
{
    m_received.Lock();
    uint16_t l_nId = m_received.Allocate(true);
    uint8_t l_aScratch[CNetworkFramePool::kBlockSize];
    // A full pool still takes the datagram off the socket, into a scratch block, and drops it.
    uint8_t* l_pBlock = l_nId != CNetworkFramePool::kNoId ? m_received.GetBytes(l_nId, true) : l_aScratch;
    uint32_t l_nLength = 0;
    uint32_t l_nAddress = 0;
    uint16_t l_nPort = 0;
    qdv::sock::ReceiveStatus l_status = qdv::sock::ReceiveFrom(m_hIpSocket, l_pBlock, CNetworkFramePool::kBlockSize,
                                                               a_bConsume, l_nLength, l_nAddress, l_nPort);
    ReadResult l_result = ReadResult::Dropped;
    if (l_status == qdv::sock::ReceiveStatus::Nothing) {
        l_result = ReadResult::Nothing;
    } else if (l_status == qdv::sock::ReceiveStatus::Failed) {
        l_result = ReadResult::Failed;
    } else if (l_status == qdv::sock::ReceiveStatus::TooLong) {
        // With a peek the datagram stays in the socket; reading on would meet it again.
        l_result = a_bConsume ? ReadResult::Dropped : ReadResult::Failed;
    } else {
        // The pool answers the same free slot again, so the datagram is stored where it was read.
        l_result = StoreFromSocket(l_pBlock, l_nLength, l_nAddress, l_nPort);
    }
    m_received.Unlock();
    return l_result;
}

// Takes a datagram that did not come through the socket. The id must be negative or name a used
// entry, as no entry is made here, and the profiler is not told. An empty datagram may have a null
// pointer.
bool CNetworkSocketLayerInternal::StoreReceived(const uint8_t* a_pBytes, uint32_t a_nLength, int32_t a_nAddressId)
{
    if (a_nLength > CNetworkFramePool::kBlockSize || (a_pBytes == nullptr && a_nLength > 0)) {
        return false;
    }
    m_received.Lock();
    bool l_bStored = false;
    {
        CLockScope l_lock(m_bookLock);
        // Ids below 0 name no book entry (the in-process peer) and cannot be reused.
        const bool l_bBookId = a_nAddressId >= 0;
        uint16_t l_nId = m_received.Allocate(true);
        if ((!l_bBookId || IsUsedEntry(a_nAddressId)) && l_nId != CNetworkFramePool::kNoId &&
            m_received.Store(l_nId, a_pBytes, a_nLength, a_nAddressId, true)) {
            m_received.AddReference(l_nId, 1, true);
            m_nDatagramsWaiting.fetch_add(1, std::memory_order_relaxed);
            if (l_bBookId) {
                MarkHeard(a_nAddressId, Now());
                CountWaiting(a_nAddressId, 1);
            }
            l_bStored = true;
        }
    }
    m_received.Unlock();
    return l_bStored;
}

int CNetworkSocketLayerInternal::InjectDatagram(const uint8_t* a_pBytes, uint32_t a_nLength, int32_t a_nAddressId)
{
    return StoreReceived(a_pBytes, a_nLength, a_nAddressId) ? 1 : 0;
}

// Returns 1 when the datagram was sent or put in the batch, so 1 is no proof that it left. a_nKind
// and a_nPort matter only for a broadcast; other targets bring their own port.
int CNetworkSocketLayerInternal::SendTo(int32_t a_nAddressId, const uint8_t* a_pBytes, uint32_t a_nLength, int a_nKind,
                                        uint16_t a_nPort)
{
    bool l_bSent = false;
    if (a_nAddressId == kNetAddressBroadcast || a_nAddressId == kNetAddressFixedPeer) {
        // What waits in a batch leaves first, so that datagrams keep their order.
        FlushSendBatch();
    }
    if (a_nAddressId == kNetAddressBroadcast) {
        if (a_nKind == kNetKindIp) {
            l_bSent = qdv::sock::SendTo(m_hIpSocket, a_pBytes, a_nLength, m_nBroadcastAddress, a_nPort);
        }
    } else if (a_nAddressId == kNetAddressFixedPeer) {
        // Master-server traffic is not part of the game's traffic profile.
        return m_bFixedPeerSet && qdv::sock::SendTo(m_hIpSocket, a_pBytes, a_nLength, m_nFixedPeerAddress, m_nFixedPeerPort)
                   ? 1
                   : 0;
    } else {
        // The address is copied under the lock and used after it, so the lock is not held during
        // the send, and an entry moved or freed meanwhile does no harm.
        IpEntry l_entry;
        {
            CLockScope l_lock(m_bookLock);
            if (!IsUsedEntry(a_nAddressId) || m_book[a_nAddressId].kind != kNetKindIp) {
                return 0;
            }
            l_entry = m_book[a_nAddressId].ip;
        }
        if (m_nSendBatchDepth > 0 && m_hIpSocket != qdv::sock::kInvalidHandle &&
            a_nLength <= sizeof(HeldDatagram::bytes)) {
            // m_nHeldSends counts the slots in use and the vector only grows, so later batches
            // reuse its memory. It grows before the reference below is taken, since a resize would
            // leave that reference dangling.
            if (m_nHeldSends == m_heldSends.size()) {
                m_heldSends.resize(m_heldSends.size() + 64);
            }
            HeldDatagram& r_held = m_heldSends[m_nHeldSends++];
            std::memcpy(r_held.bytes, a_pBytes, a_nLength);
            r_held.length = a_nLength;
            r_held.address = l_entry.address;
            r_held.port = l_entry.port;
            // Profiled when it is held, because FlushSendBatch reports nothing.
            m_pProfiler->RecordDatagram('S', a_nLength);
            return 1;
        }
        // A datagram too long for a held slot goes out directly, after those held before it, so
        // the order is kept.
        FlushSendBatch();
        l_bSent = qdv::sock::SendTo(m_hIpSocket, a_pBytes, a_nLength, l_entry.address, l_entry.port);
    }
    if (l_bSent) {
        m_pProfiler->RecordDatagram('S', a_nLength);
    }
    return l_bSent ? 1 : 0;
}

void CNetworkSocketLayerInternal::BeginSendBatch()
{
    // Batches nest: with two begins, the first EndSendBatch only lowers the depth to 1 and the
    // second one flushes.
    ++m_nSendBatchDepth;
}

void CNetworkSocketLayerInternal::EndSendBatch()
{
    // An end without a begin is ignored, which keeps the depth from going below 0.
    if (m_nSendBatchDepth > 0 && --m_nSendBatchDepth == 0) {
        FlushSendBatch();
    }
}

void CNetworkSocketLayerInternal::FlushSendBatch()
{
    if (m_nHeldSends == 0) {
        return;
    }
    // These slots point into m_heldSends, which must not be resized until SendMany returns. 150
    // held datagrams go out as 64, 64 and 22.
    qdv::sock::OutgoingDatagram l_aOut[64];
    size_t l_nDone = 0;
    while (l_nDone < m_nHeldSends) {
        size_t l_nCount = std::min<size_t>(m_nHeldSends - l_nDone, 64);
        for (size_t i = 0; i < l_nCount; ++i) {
            const HeldDatagram& l_held = m_heldSends[l_nDone + i];
            l_aOut[i].bytes = l_held.bytes;
            l_aOut[i].length = l_held.length;
            l_aOut[i].address = l_held.address;
            l_aOut[i].port = l_held.port;
        }
        // A datagram that cannot go is lost as on the wire; the windows resend their frames.
        qdv::sock::SendMany(m_hIpSocket, l_aOut, static_cast<int>(l_nCount));
        l_nDone += l_nCount;
    }
    m_nHeldSends = 0;
}

// ---- Received-datagram walk ------------------------------------------------------------------

bool CNetworkSocketLayerInternal::HasReceived() const
{
    // Read without the pool's lock, so this is a cheap hint and may be out of date at once; the
    // walk itself decides under the lock.
    return m_nDatagramsWaiting.load(std::memory_order_relaxed) > 0;
}

// Starts a walk at the pool's first block and keeps the pool locked until PeekReceived hands out a
// datagram or EndReceived is called. Calling it again during a walk starts over without locking
// twice.
void CNetworkSocketLayerInternal::BeginReceived()
{
    if (!m_bWalkLocked) {
        m_received.Lock();
        m_bWalkLocked = true;
    }
    m_bWalking = true;
    m_nWalkCurrent = m_received.First(true);
    m_nWalkNext = CNetworkFramePool::kNoId;
}

int CNetworkSocketLayerInternal::PeekReceived(int32_t& r_nAddressId, const uint8_t*& r_pBytes, uint32_t& r_nLength)
{
    if (!m_bWalking) {
        return 0;
    }
    if (!m_bWalkLocked) {
        m_received.Lock();
        m_bWalkLocked = true;
    }
    // Blocks whose last reference is gone are passed over, so a datagram is not handed out after
    // it was popped.
    while (m_nWalkCurrent != CNetworkFramePool::kNoId) {
        const uint8_t* l_pBytes = nullptr;
        uint32_t l_nLength = 0;
        int32_t l_nTag = kNetAddressNone;
        uint16_t l_nNext = CNetworkFramePool::kNoId;
        bool l_bFound = m_received.Get(m_nWalkCurrent, l_pBytes, l_nLength, l_nTag, l_nNext, true);
        m_nWalkNext = l_nNext;
        if (l_bFound && m_received.GetReferenceCount(m_nWalkCurrent, true) > 0) {
            r_nAddressId = l_nTag;
            r_pBytes = l_pBytes;
            r_nLength = l_nLength;
            // The lock is released while the caller works on the datagram, so other threads can
            // store meanwhile. The reference stays until PopReceived, and a second peek without a
            // pop gives the same datagram.
            m_received.Unlock();
            m_bWalkLocked = false;
            return 1;
        }
        m_nWalkCurrent = l_nNext;
    }
    // At the end of the walk the lock is still held, so EndReceived is needed even when nothing
    // was found.
    return 0;
}

// Drops the datagram last peeked and moves on. It must follow a PeekReceived, which sets
// m_nWalkNext; a pop straight after BeginReceived would end the walk.
void CNetworkSocketLayerInternal::PopReceived()
{
    if (!m_bWalking || m_nWalkCurrent == CNetworkFramePool::kNoId) {
        return;
    }
    if (!m_bWalkLocked) {
        m_received.Lock();
        m_bWalkLocked = true;
    }
    const uint8_t* l_pBytes = nullptr;
    uint32_t l_nLength = 0;
    int32_t l_nTag = kNetAddressNone;
    uint16_t l_nNext = CNetworkFramePool::kNoId;
    // The sender's id is fetched before the reference is dropped, because the block may no longer
    // answer for it afterwards.
    const bool l_bFound = m_received.Get(m_nWalkCurrent, l_pBytes, l_nLength, l_nTag, l_nNext, true);
    const int l_nLeft = m_received.AddReference(m_nWalkCurrent, -1, true);
    if (l_nLeft == 0 && l_bFound) {
        m_nDatagramsWaiting.fetch_sub(1, std::memory_order_relaxed);
    }
    if (l_nLeft == 0 && l_bFound) {
        CLockScope l_lock(m_bookLock);
        // Once its last waiting datagram is popped, the sender's entry can be evicted or expired
        // again. A negative id has no entry, and CountWaiting passes it by.
        CountWaiting(l_nTag, -1);
    }
    // The next block is the one noted at the peek. If there was none then, the walk ends, and a
    // datagram stored since waits for the next walk.
    m_nWalkCurrent = m_nWalkNext;
    m_nWalkNext = CNetworkFramePool::kNoId;
}

// Datagrams not popped keep their reference and turn up again in the next walk.
void CNetworkSocketLayerInternal::EndReceived()
{
    m_bWalking = false;
    m_nWalkCurrent = CNetworkFramePool::kNoId;
    m_nWalkNext = CNetworkFramePool::kNoId;
    if (m_bWalkLocked) {
        m_bWalkLocked = false;
        m_received.Unlock();
    }
}

// ---- Address book ----------------------------------------------------------------------------

size_t CNetworkSocketLayerInternal::AddressKeyHash::operator()(const AddressKey& a_key) const
{
    // The seed is drawn at construction, so the same addresses fall into other buckets in another
    // object. Kind, port and node all take part because entries that differ in one of them are
    // different addresses.
    uint64_t l_nValue = seed ^ (uint64_t{a_key.address} << 24) ^ (uint64_t{a_key.port} << 8) ^ a_key.kind;
    for (uint8_t l_nByte : a_key.node) {
        l_nValue = (l_nValue ^ l_nByte) * 0x100000001B3ull;
    }
    // The finaliser of splitmix64: every bit of the key reaches every bit of the bucket number.
    l_nValue = (l_nValue ^ (l_nValue >> 30)) * 0xBF58476D1CE4E5B9ull;
    l_nValue = (l_nValue ^ (l_nValue >> 27)) * 0x94D049BB133111EBull;
    return static_cast<size_t>(l_nValue ^ (l_nValue >> 31));
}

// FreeEntry builds the key again from the entry to find its index row, so the address fields must
// not change while an entry is in use.
CNetworkSocketLayerInternal::AddressKey CNetworkSocketLayerInternal::KeyOf(const BookEntry& a_entry)
{
    AddressKey l_key;
    l_key.kind = a_entry.kind;
    if (a_entry.kind == kNetKindIp) {
        l_key.address = a_entry.ip.address;
        l_key.port = a_entry.ip.port;
    } else {
        l_key.address = a_entry.ipx.network;
        l_key.port = a_entry.ipx.socket;
        std::memcpy(l_key.node, a_entry.ipx.node, 6);
    }
    return l_key;
}

bool CNetworkSocketLayerInternal::IsUsedEntry(int32_t a_nId) const
{
    // An entry of kind 0 is free. m_bookLock must be held, as the book can be resized by another
    // call.
    return a_nId >= 0 && a_nId < static_cast<int32_t>(m_book.size()) && m_book[a_nId].kind != 0;
}

// The id is not checked, so callers pass only used entries. The separate flag is needed because 0
// is a valid tick and cannot stand for "not heard yet".
void CNetworkSocketLayerInternal::MarkHeard(int32_t a_nId, uint32_t a_nNow)
{
    m_book[a_nId].lastSeen = a_nNow;
    m_book[a_nId].heard = 1;
}

// The caller holds m_bookLock. The count stops at 0 on the way down; while it is above 0, eviction
// and expiry leave the entry alone.
void CNetworkSocketLayerInternal::CountWaiting(int32_t a_nId, int a_nDelta)
{
    if (!IsUsedEntry(a_nId)) {
        return;
    }
    uint16_t& r_nWaiting = m_book[a_nId].waiting;
    if (a_nDelta > 0) {
        ++r_nWaiting;
    } else if (r_nWaiting > 0) {
        --r_nWaiting;
    }
}

void CNetworkSocketLayerInternal::FreeEntry(int a_nIndex)
{
    // The index row goes first, since its key is read from the entry that the next line blanks.
    m_index.erase(KeyOf(m_book[a_nIndex]));
    m_book[a_nIndex] = BookEntry();
    --m_nUsed;
    // Lowering the hint keeps the rule that no free entry lies below it.
    m_nFirstFree = std::min(m_nFirstFree, a_nIndex);
}

// Growing or shrinking may move the entries, so references into the book do not outlive this call;
// ids are positions and stay good. The hint is pulled back to the end when the book shrinks below
// it.
void CNetworkSocketLayerInternal::ResizeBook(int a_nSize)
{
    m_book.resize(static_cast<size_t>(a_nSize));
    m_nFirstFree = std::min(m_nFirstFree, a_nSize);
}

// Gives back only the free tail, because an entry in use cannot move without changing its id.
void CNetworkSocketLayerInternal::TrimBook()
{
    int l_nHighestUsed = static_cast<int>(m_book.size()) - 1;
    while (l_nHighestUsed >= 0 && m_book[l_nHighestUsed].kind == 0) {
        --l_nHighestUsed;
    }
    int l_nSize = kInitialBookSize;
    if (l_nHighestUsed >= kInitialBookSize) {
        // Rounds the part above the initial size up to whole growth steps. Were the initial size
        // 100 and the step 50, a highest used index of 130 would give (131 - 100 + 49) / 50 * 50 =
        // 50, so 150 entries.
        l_nSize += (l_nHighestUsed + 1 - kInitialBookSize + kBookGrowth - 1) / kBookGrowth * kBookGrowth;
    }
    if (l_nSize < static_cast<int>(m_book.size())) {
        ResizeBook(l_nSize);
        m_book.shrink_to_fit();
        m_index.rehash(0);
    }
}

// Frees up to kEvictBatch entries, longest silent first, and returns how many. Entries that are
// marked to keep or have datagrams waiting are not touched, so the answer can be 0. Freeing a
// batch spares the next new addresses this scan.
int CNetworkSocketLayerInternal::EvictSilentEntries()
{
    const uint32_t l_nNow = Now();
    // Silence in milliseconds; an entry never heard from is silent longer than any heard one.
    std::vector<std::pair<uint64_t, int32_t>> l_candidates;
    l_candidates.reserve(m_book.size());
    for (int32_t i = 0; i < static_cast<int32_t>(m_book.size()); ++i) {
        const BookEntry& l_entry = m_book[i];
        if (l_entry.kind != 0 && l_entry.keep == 0 && l_entry.waiting == 0) {
            // A tick difference is at most 2^32 - 1, so 2^32 puts entries never heard from ahead
            // of all others.
            l_candidates.emplace_back(l_entry.heard ? uint64_t{l_nNow - l_entry.lastSeen} : uint64_t{1} << 32, i);
        }
    }
    const size_t l_nCount = std::min(l_candidates.size(), static_cast<size_t>(kEvictBatch));
    auto l_longerSilent = [](const std::pair<uint64_t, int32_t>& a_one, const std::pair<uint64_t, int32_t>& a_two) {
        return a_one.first > a_two.first;
    };
    if (l_nCount < l_candidates.size()) {
        // Only the set of the longest silent matters, not their order, so a partial selection does
        // instead of a full sort.
        std::nth_element(l_candidates.begin(), l_candidates.begin() + static_cast<ptrdiff_t>(l_nCount),
                         l_candidates.end(), l_longerSilent);
    }
    for (size_t i = 0; i < l_nCount; ++i) {
        FreeEntry(l_candidates[i].second);
    }
    return static_cast<int>(l_nCount);
}

// Picks a free slot but does not claim it: the caller must fill the entry and raise m_nUsed before
// the next call, as the hint already points past it. Returns -1 when the book can neither grow nor
// evict.
int32_t CNetworkSocketLayerInternal::TakeFreeEntry()
{
    const int l_nSize = static_cast<int>(m_book.size());
    if (m_nUsed >= l_nSize) {
        // Growing comes first; known addresses are evicted only when another step would pass
        // kMaxBookSize.
        if (l_nSize + kBookGrowth <= kMaxBookSize) {
            ResizeBook(l_nSize + kBookGrowth);
        } else if (EvictSilentEntries() == 0) {
            return -1;
        }
    }
    // A free entry exists, and none lies below the hint.
    while (m_book[m_nFirstFree].kind != 0) {
        ++m_nFirstFree;
    }
    return m_nFirstFree++;
}

// Gives the id of an address and makes an entry if there is none. The new entry has not been heard
// from, so the next ExpireAddresses may free it unless SetKeepFlag is called or a datagram
// arrives.
int32_t CNetworkSocketLayerInternal::FindOrAddAddress(int a_nKind, uint32_t a_nAddress, const uint8_t* a_pNode,
                                                      uint16_t a_nPort)
{
    CLockScope l_lock(m_bookLock);
    return FindOrAddAddressLocked(a_nKind, a_nAddress, a_pNode, a_nPort);
}

int32_t CNetworkSocketLayerInternal::FindOrAddAddressLocked(int a_nKind, uint32_t a_nAddress, const uint8_t* a_pNode,
                                                            uint16_t a_nPort)
{
    // Other kinds are refused; an entry stored with kind 0 would count as free.
    if (a_nKind != kNetKindIp && a_nKind != kNetKindIpx) {
        return kNetAddressNone;
    }
    BookEntry l_new;
    l_new.kind = static_cast<uint8_t>(a_nKind);
    if (a_nKind == kNetKindIp) {
        l_new.ip.address = a_nAddress;
        l_new.ip.port = a_nPort;
    } else {
        l_new.ipx.network = a_nAddress;
        l_new.ipx.socket = a_nPort;
        if (a_pNode != nullptr) {
            std::memcpy(l_new.ipx.node, a_pNode, 6);
        }
    }
    const AddressKey l_key = KeyOf(l_new);
    auto l_found = m_index.find(l_key);
    // Each address has one id. The port is part of the key, so one host on two ports has two ids.
    if (l_found != m_index.end()) {
        return l_found->second;
    }
    const int32_t l_nFree = TakeFreeEntry();
    if (l_nFree < 0) {
        return kNetAddressNone;
    }
    // Entry, index row and m_nUsed change together under the lock; TakeFreeEntry and FreeEntry
    // rely on the three agreeing.
    m_book[l_nFree] = l_new;
    m_index.emplace(l_key, l_nFree);
    ++m_nUsed;
    return l_nFree;
}

// Returns 0 and leaves the outputs alone for an id not in use. r_pNode may be null; otherwise it
// needs room for 6 bytes, zeroed for an IP address.
int CNetworkSocketLayerInternal::GetAddress(int32_t a_nId, int& r_nKind, uint32_t& r_nAddress, uint8_t* r_pNode,
                                            uint16_t& r_nPort)
{
    CLockScope l_lock(m_bookLock);
    if (!IsUsedEntry(a_nId)) {
        return 0;
    }
    const BookEntry& l_entry = m_book[a_nId];
    r_nKind = l_entry.kind;
    if (r_nKind == kNetKindIp) {
        r_nAddress = l_entry.ip.address;
        r_nPort = l_entry.ip.port;
        if (r_pNode != nullptr) {
            std::memset(r_pNode, 0, 6);
        }
    } else {
        r_nAddress = l_entry.ipx.network;
        r_nPort = l_entry.ipx.socket;
        if (r_pNode != nullptr) {
            std::memcpy(r_pNode, l_entry.ipx.node, 6);
        }
    }
    return 1;
}

// The port is not in the text, so ParseAddress takes it back only with a colon and a decimal port
// added. An id not in use gives an empty string.
CTavString CNetworkSocketLayerInternal::GetAddressText(int32_t a_nId)
{
    CLockScope l_lock(m_bookLock);
    if (!IsUsedEntry(a_nId)) {
        return CTavString();
    }
    if (m_book[a_nId].kind == kNetKindIp) {
        return CTavString(qdv::sock::DottedText(m_book[a_nId].ip.address).c_str());
    }
    const IpxEntry& l_entry = m_book[a_nId].ipx;
    char l_aText[32];
    // 8 digits, a point and 12 digits make 21 characters, well within the buffer.
    std::snprintf(l_aText, sizeof(l_aText), "%08x.%02x%02x%02x%02x%02x%02x", l_entry.network, l_entry.node[0],
                  l_entry.node[1], l_entry.node[2], l_entry.node[3], l_entry.node[4], l_entry.node[5]);
    return CTavString(l_aText);
}

// With all marks gone, a caller can mark the ids it still needs and then let ExpireAddresses clear
// the rest.
int CNetworkSocketLayerInternal::ClearKeepFlags()
{
    CLockScope l_lock(m_bookLock);
    for (BookEntry& r_entry : m_book) {
        r_entry.keep = 0;
    }
    return 1;
}

int CNetworkSocketLayerInternal::SetKeepFlag(int32_t a_nId, int a_bOn)
{
    CLockScope l_lock(m_bookLock);
    if (a_nId < 0 || a_nId >= static_cast<int32_t>(m_book.size())) {
        return 0;
    }
    // A free slot can be unmarked but not marked, since there is no address to keep.
    if (a_bOn && m_book[a_nId].kind == 0) {
        return 0;
    }
    m_book[a_nId].keep = a_bOn ? 1 : 0;
    return 1;
}

int CNetworkSocketLayerInternal::ExpireAddresses(uint32_t a_nSeconds)
{
    if (a_nSeconds > kMaxExpirySeconds) {
        return 0;
    }
    CLockScope l_lock(m_bookLock);
    uint32_t l_nNow = Now();
    // The product is formed in 32 bits, so kMaxExpirySeconds must not exceed 4294967; beyond that
    // the age would wrap to a short one.
    uint32_t l_nAge = a_nSeconds * 1000;
    for (int i = 0; i < static_cast<int>(m_book.size()); ++i) {
        const BookEntry& l_entry = m_book[i];
        if (l_entry.kind == 0 || l_entry.keep != 0 || l_entry.waiting != 0) {
            continue;
        }
        // Tick differences modulo 2^32 stay right across the wrap of the tick count.
        if (!l_entry.heard || l_nNow - l_entry.lastSeen >= l_nAge) {
            FreeEntry(i);
        }
    }
    // Trimmed once after the loop, so the book keeps its size while it is being walked.
    TrimBook();
    return 1;
}

void CNetworkSocketLayerInternal::GatherLocalIpAddresses()
{
    m_aLocalIp.clear();
    // The loopback address goes in first, so it is known even if no interface is reported, and it
    // is skipped below to avoid a duplicate.
    m_aLocalIp.push_back(qdv::sock::kLoopbackAddress);
    for (uint32_t l_nAddress : qdv::sock::InterfaceAddresses()) {
        if (static_cast<int>(m_aLocalIp.size()) >= kMaxLocalAddresses) {
            break;
        }
        if (l_nAddress != qdv::sock::kLoopbackAddress) {
            m_aLocalIp.push_back(l_nAddress);
        }
    }
    m_bIpLocalGathered = true;
}

bool CNetworkSocketLayerInternal::IsLocalAddress(int a_nKind, uint32_t a_nAddress, const uint8_t* /*a_pNode*/)
{
    CLockScope l_lock(m_bookLock);
    if (a_nKind == kNetKindIp) {
        // The interfaces are asked for at the first question and the list is then kept. The
        // caller's lock also guards this list.
        if (!m_bIpLocalGathered) {
            GatherLocalIpAddresses();
        }
        for (uint32_t l_nLocal : m_aLocalIp) {
            if (l_nLocal == a_nAddress) {
                return true;
            }
        }
        return false;
    }
    // No IPX adapters exist here.
    return false;
}

// ---- Host lookup -----------------------------------------------------------------------------

void CNetworkSocketLayerInternal::StartHostLookup(const CTavString& a_sName, int a_bServerSide)
{
    // A new lookup replaces the one under way. A text that starts with a letter goes to the lookup
    // object and finishes later through DeliverFinishedLookup; anything else is parsed as a dotted
    // address and is finished on return.
    CLockScope l_lock(m_lookupLock);
    m_lookup.Cancel();
    m_sLookupName = a_sName;
    m_bLookupServerSide = a_bServerSide;
    m_bLookupRequested = true;
    m_bLookupDone = false;
    m_bLookupResolved = false;
    m_nLookupAddress = 0;
    m_nLookupHandle = 0;
    if (IsAsciiLetter(a_sName.CStr()[0])) {
        // Each started lookup gets a new number, by which Receive tells it from earlier ones; 0
        // means that none is running.
        m_nLookupHandle = ++m_nLastLookupHandle;
        m_lookup.Start(a_sName.CStr());
        return;
    }
    // A text that is not a dotted address fails here rather than resolving to a bogus address.
    uint32_t l_nAddress = 0;
    m_bLookupDone = true;
    if (qdv::sock::ParseDotted(a_sName.CStr(), l_nAddress)) {
        m_bLookupResolved = true;
        m_nLookupAddress = l_nAddress;
    }
}

// Called by each pump and by GetHostLookupState. It finishes the lookup through Receive, so a
// polled answer and an outside event take the same path.
bool CNetworkSocketLayerInternal::DeliverFinishedLookup()
{
    int l_nHandle = 0;
    bool l_bResolved = false;
    uint32_t l_nAddress = 0;
    // Every pump asks; the lookup's flags are only ever written on this thread (the worker
    // thread answers through the lookup object), so a pump without a lookup under way reads them
    // without the lock.
    if (!m_bLookupRequested || m_bLookupDone) {
        return false;
    }
    {
        CLockScope l_lock(m_lookupLock);
        if (!m_bLookupRequested || m_bLookupDone || !m_lookup.Poll(l_bResolved, l_nAddress)) {
            return false;
        }
        // The handle is copied out and the lock's scope ends here, because Receive takes the same
        // lock itself.
        l_nHandle = m_nLookupHandle;
    }
    return Receive(kNetKindHostLookup, l_nHandle, l_bResolved ? 0 : 1, 0) == 1;
}

// Returns 2 while the lookup runs, 1 when it has an address, and 0 when it failed or none was
// asked for. It delivers a finished answer first, so a caller can wait on this alone without
// pumping.
int CNetworkSocketLayerInternal::GetHostLookupState()
{
    DeliverFinishedLookup();
    CLockScope l_lock(m_lookupLock);
    if (!m_bLookupRequested) {
        return 0;
    }
    if (!m_bLookupDone) {
        return 2;
    }
    return m_bLookupResolved ? 1 : 0;
}

// Does not poll: the answer appears only after PumpEvents, GetHostLookupState or Receive has
// delivered it. Until then r_nAddress is left alone.
int CNetworkSocketLayerInternal::GetHostLookupResult(uint32_t& r_nAddress)
{
    CLockScope l_lock(m_lookupLock);
    if (!m_bLookupDone || !m_bLookupResolved) {
        return 0;
    }
    r_nAddress = m_nLookupAddress;
    return 1;
}

void CNetworkSocketLayerInternal::CancelHostLookup()
{
    CLockScope l_lock(m_lookupLock);
    m_lookup.Cancel();
    // With the request flag down, a late event finds nothing to finish and the state reads 0.
    m_bLookupRequested = false;
    m_bLookupDone = false;
    m_bLookupResolved = false;
    m_nLookupHandle = 0;
}

// ---- TCP links -------------------------------------------------------------------------------

int CNetworkSocketLayerInternal::ConnectLink(int a_nIndex, const CTavString& a_sHost, uint16_t a_nPort)
{
    // An open link must be closed before its index can be used again.
    if (a_nIndex < 0 || a_nIndex >= kLinkCount || m_aLinkOpen[a_nIndex]) {
        return 0;
    }
    uint32_t l_nAddress = 0;
    if (IsAsciiLetter(a_sHost.CStr()[0])) {
        // Uses its own lookup object, so a lookup begun by StartHostLookup is not disturbed. This
        // call blocks: the name and the connection may each take the full timeout, so 5000 ms can
        // become about 10000.
        qdv::sock::HostLookup l_lookup;
        bool l_bResolved = false;
        l_lookup.Start(a_sHost.CStr());
        if (!l_lookup.Wait(m_nLinkTimeoutMs, l_bResolved, l_nAddress) || !l_bResolved) {
            return 0;
        }
    } else if (!qdv::sock::ParseDotted(a_sHost.CStr(), l_nAddress)) {
        return 0;
    }
    qdv::sock::Handle l_hLink = qdv::sock::TcpConnect(l_nAddress, a_nPort, m_nLinkTimeoutMs);
    if (l_hLink == qdv::sock::kInvalidHandle) {
        return 0;
    }
    // The slot is filled only after the connection stands, so each failure above leaves the link
    // closed.
    m_aLinks[a_nIndex] = l_hLink;
    m_aLinkOpen[a_nIndex] = true;
    return 1;
}

// On entry r_nSize is the room in the buffer, on return the bytes read. The result is 1 with data,
// 0 when the read gave no bytes and -1 on failure. A failed read does not close the link; the
// caller does that with CloseLink.
int CNetworkSocketLayerInternal::ReceiveOnLink(int a_nIndex, uint8_t* r_pBuffer, uint32_t& r_nSize)
{
    if (a_nIndex < 0 || a_nIndex >= kLinkCount || !m_aLinkOpen[a_nIndex] || r_pBuffer == nullptr) {
        return -1;
    }
    int l_nRead = qdv::sock::TcpReceive(m_aLinks[a_nIndex], r_pBuffer, r_nSize, m_nLinkTimeoutMs);
    if (l_nRead <= 0) {
        r_nSize = 0;
        return l_nRead < 0 ? -1 : 0;
    }
    r_nSize = static_cast<uint32_t>(l_nRead);
    return 1;
}

// Returns 1 only when TcpSendAll reports success, and may block up to the link timeout.
int CNetworkSocketLayerInternal::SendOnLink(int a_nIndex, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    if (a_nIndex < 0 || a_nIndex >= kLinkCount || !m_aLinkOpen[a_nIndex]) {
        return 0;
    }
    return qdv::sock::TcpSendAll(m_aLinks[a_nIndex], a_pBytes, a_nLength, m_nLinkTimeoutMs) ? 1 : 0;
}

int CNetworkSocketLayerInternal::CloseLink(int a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex >= kLinkCount || !m_aLinkOpen[a_nIndex]) {
        return 0;
    }
    qdv::sock::Close(m_aLinks[a_nIndex]);
    // Handle and flag are reset together, so a second close returns 0 instead of closing a handle
    // that may by then belong to something else.
    m_aLinks[a_nIndex] = qdv::sock::kInvalidHandle;
    m_aLinkOpen[a_nIndex] = false;
    return 1;
}

// ---- Facade ----------------------------------------------------------------------------------

CNetworkSocketLayer::CNetworkSocketLayer(qdv::os::Clock* a_pClock, CNetworkProfiler* a_pProfiler)
    : m_pInternal(std::make_unique<CNetworkSocketLayerInternal>(a_pClock, a_pProfiler))
{
}

CNetworkSocketLayer::~CNetworkSocketLayer() = default;

int CNetworkSocketLayer::Open(int a_nKind, uint16_t a_nSendPort, uint16_t a_nReceivePort, int a_bServerSide)
{
    return m_pInternal->Open(a_nKind, a_nSendPort, a_nReceivePort, a_bServerSide);
}

bool CNetworkSocketLayer::IsOpen(int a_nKind) const
{
    return m_pInternal->IsOpen(a_nKind);
}

int CNetworkSocketLayer::GetPort(int a_nKind) const
{
    return m_pInternal->GetPort(a_nKind);
}

void CNetworkSocketLayer::Close(int a_nKind)
{
    m_pInternal->Close(a_nKind);
}

// Gives the handle that Receive expects in a_nSocket, or kInvalidHandle while the socket is
// closed.
int CNetworkSocketLayer::GetSocket() const
{
    return m_pInternal->m_hIpSocket;
}

int CNetworkSocketLayer::PumpEvents()
{
    return m_pInternal->PumpEvents();
}

int CNetworkSocketLayer::Receive(int a_nKind, int a_nSocket, int a_nError, int a_bConsume)
{
    return m_pInternal->Receive(a_nKind, a_nSocket, a_nError, a_bConsume);
}

int CNetworkSocketLayer::InjectDatagram(const uint8_t* a_pBytes, uint32_t a_nLength, int32_t a_nAddressId)
{
    return m_pInternal->InjectDatagram(a_pBytes, a_nLength, a_nAddressId);
}

int CNetworkSocketLayer::SendTo(int32_t a_nAddressId, const uint8_t* a_pBytes, uint32_t a_nLength, int a_nKind,
                                uint16_t a_nPort)
{
    return m_pInternal->SendTo(a_nAddressId, a_pBytes, a_nLength, a_nKind, a_nPort);
}

void CNetworkSocketLayer::BeginSendBatch()
{
    m_pInternal->BeginSendBatch();
}

void CNetworkSocketLayer::EndSendBatch()
{
    m_pInternal->EndSendBatch();
}

bool CNetworkSocketLayer::HasReceived() const
{
    return m_pInternal->HasReceived();
}

void CNetworkSocketLayer::BeginReceived()
{
    m_pInternal->BeginReceived();
}

int CNetworkSocketLayer::PeekReceived(int32_t& r_nAddressId, const uint8_t*& r_pBytes, uint32_t& r_nLength)
{
    return m_pInternal->PeekReceived(r_nAddressId, r_pBytes, r_nLength);
}

void CNetworkSocketLayer::PopReceived()
{
    m_pInternal->PopReceived();
}

void CNetworkSocketLayer::EndReceived()
{
    m_pInternal->EndReceived();
}

int32_t CNetworkSocketLayer::FindOrAddAddress(int a_nKind, uint32_t a_nAddress, const uint8_t* a_pNode, uint16_t a_nPort)
{
    return m_pInternal->FindOrAddAddress(a_nKind, a_nAddress, a_pNode, a_nPort);
}

int CNetworkSocketLayer::GetAddress(int32_t a_nId, int& r_nKind, uint32_t& r_nAddress, uint8_t* r_pNode,
                                    uint16_t& r_nPort)
{
    return m_pInternal->GetAddress(a_nId, r_nKind, r_nAddress, r_pNode, r_nPort);
}

CTavString CNetworkSocketLayer::GetAddressText(int32_t a_nId)
{
    return m_pInternal->GetAddressText(a_nId);
}

// Reads an IP or an IPX address with its port and touches no state of the object. The outputs are
// written only on success. No text fits both forms, since the first needs three points and the
// second has one.
int CNetworkSocketLayer::ParseAddress(const CTavString& a_sText, int& r_nKind, uint32_t& r_nAddress, uint8_t* r_pNode,
                                      uint16_t& r_nPort)
{
    const char* l_pText = a_sText.CStr();
    uint32_t l_nPort = 0;

    // IP: "%d.%d.%d.%d:%d", the part before the colon taken as a dotted address.
    const char* l_pRead = l_pText;
    bool l_bIp = true;
    for (int i = 0; i < 4 && l_bIp; ++i) {
        uint32_t l_nPart = 0;
        l_bIp = ParseDecimal(l_pRead, 0xFFFFFFFFu, l_nPart) && *l_pRead == (i < 3 ? '.' : ':');
        // After a mismatch at the terminator this steps one past it, but the pointer is not read
        // again before it is reset.
        ++l_pRead;
    }
    uint32_t l_nAddress = 0;
    // The test for the closing zero refuses text after the port. The colon is known to be there by
    // now, so strchr cannot return null.
    if (l_bIp && ParseDecimal(l_pRead, 65535, l_nPort) && *l_pRead == 0 &&
        qdv::sock::ParseDotted(std::string(l_pText, static_cast<size_t>(std::strchr(l_pText, ':') - l_pText)),
                               l_nAddress)) {
        r_nKind = kNetKindIp;
        r_nAddress = l_nAddress;
        r_nPort = static_cast<uint16_t>(l_nPort);
        if (r_pNode != nullptr) {
            std::memset(r_pNode, 0, 6);
        }
        return 1;
    }

    // IPX: 4 network bytes, a point, 6 node bytes, then the socket number.
    l_pRead = l_pText;
    uint8_t l_aNetwork[4];
    uint8_t l_aNode[6];
    // The tests run left to right and stop at the first mismatch, so the pointer does not pass the
    // end of a short text. The network and node are hex but the socket number is decimal.
    if (ParseHexBytes(l_pRead, l_aNetwork, 4) && *l_pRead++ == '.' && ParseHexBytes(l_pRead, l_aNode, 6) &&
        *l_pRead++ == ':' && ParseDecimal(l_pRead, 65535, l_nPort) && *l_pRead == 0) {
        r_nKind = kNetKindIpx;
        // The first byte is the highest, as GetAddressText prints it: "00000102" gives 258.
        r_nAddress = (uint32_t{l_aNetwork[0]} << 24) | (uint32_t{l_aNetwork[1]} << 16) | (uint32_t{l_aNetwork[2]} << 8) |
                     l_aNetwork[3];
        r_nPort = static_cast<uint16_t>(l_nPort);
        if (r_pNode != nullptr) {
            std::memcpy(r_pNode, l_aNode, 6);
        }
        return 1;
    }
    return 0;
}

int CNetworkSocketLayer::ClearKeepFlags()
{
    return m_pInternal->ClearKeepFlags();
}

int CNetworkSocketLayer::SetKeepFlag(int32_t a_nId, int a_bOn)
{
    return m_pInternal->SetKeepFlag(a_nId, a_bOn);
}

int CNetworkSocketLayer::ExpireAddresses(uint32_t a_nSeconds)
{
    return m_pInternal->ExpireAddresses(a_nSeconds);
}

bool CNetworkSocketLayer::IsLocalAddress(int a_nKind, uint32_t a_nAddress, const uint8_t* a_pNode)
{
    return m_pInternal->IsLocalAddress(a_nKind, a_nAddress, a_pNode);
}

void CNetworkSocketLayer::SetRememberedAddress(uint32_t a_nAddress, uint16_t a_nPort)
{
    m_pInternal->m_nRememberedAddress = a_nAddress;
    m_pInternal->m_nRememberedPort = a_nPort;
}

void CNetworkSocketLayer::GetRememberedAddress(uint32_t& r_nAddress, uint16_t& r_nPort) const
{
    r_nAddress = m_pInternal->m_nRememberedAddress;
    r_nPort = m_pInternal->m_nRememberedPort;
}

// Compares the address alone; the remembered port plays no part.
bool CNetworkSocketLayer::IsRememberedAddress(uint32_t a_nAddress) const
{
    return m_pInternal->m_nRememberedAddress == a_nAddress;
}

// The fixed peer lives outside the address book, so eviction and expiry cannot remove it. SendTo
// to kNetAddressFixedPeer returns 0 until this has been called.
void CNetworkSocketLayer::SetFixedPeer(uint32_t a_nAddress, uint16_t a_nPort)
{
    m_pInternal->m_bFixedPeerSet = true;
    m_pInternal->m_nFixedPeerAddress = a_nAddress;
    m_pInternal->m_nFixedPeerPort = a_nPort;
}

void CNetworkSocketLayer::StartHostLookup(const CTavString& a_sName, int a_bServerSide)
{
    m_pInternal->StartHostLookup(a_sName, a_bServerSide);
}

int CNetworkSocketLayer::GetHostLookupState()
{
    return m_pInternal->GetHostLookupState();
}

int CNetworkSocketLayer::GetHostLookupResult(uint32_t& r_nAddress)
{
    return m_pInternal->GetHostLookupResult(r_nAddress);
}

void CNetworkSocketLayer::CancelHostLookup()
{
    m_pInternal->CancelHostLookup();
}

int CNetworkSocketLayer::ConnectLink(int a_nIndex, const CTavString& a_sHost, uint16_t a_nPort)
{
    return m_pInternal->ConnectLink(a_nIndex, a_sHost, a_nPort);
}

int CNetworkSocketLayer::ReceiveOnLink(int a_nIndex, uint8_t* r_pBuffer, uint32_t& r_nSize)
{
    return m_pInternal->ReceiveOnLink(a_nIndex, r_pBuffer, r_nSize);
}

int CNetworkSocketLayer::SendOnLink(int a_nIndex, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    return m_pInternal->SendOnLink(a_nIndex, a_pBytes, a_nLength);
}

int CNetworkSocketLayer::CloseLink(int a_nIndex)
{
    return m_pInternal->CloseLink(a_nIndex);
}

void CNetworkSocketLayer::SetLinkTimeout(int a_nMilliseconds)
{
    // A negative timeout counts as 0. The value applies from the next link call on, to the name
    // lookup, the connection, reading and sending alike.
    m_pInternal->m_nLinkTimeoutMs = a_nMilliseconds < 0 ? 0 : a_nMilliseconds;
}

void CNetworkSocketLayer::SetBroadcastAddress(uint32_t a_nAddress)
{
    // Holds only the address; the port of a broadcast is given with each SendTo.
    m_pInternal->m_nBroadcastAddress = a_nAddress;
}

uint32_t CNetworkSocketLayer::GetBroadcastAddress() const
{
    return m_pInternal->m_nBroadcastAddress;
}

// ---- LAN query port ----
void CNetworkSocketLayer::SetLanQueryPort(uint16_t a_nPort)
{
    // Only stored here for others to ask; SendTo does not consult it.
    m_pInternal->m_nLanQueryPort = a_nPort;
}

uint16_t CNetworkSocketLayer::GetLanQueryPort() const
{
    return m_pInternal->m_nLanQueryPort;
}
// ---- end LAN query port ----

int CNetworkSocketLayer::GetAddressBookSize() const
{
    // Counts all slots, free ones included, so this is the book's current capacity rather than the
    // number of known addresses.
    return static_cast<int>(m_pInternal->m_book.size());
}
