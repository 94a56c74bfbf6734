/*
 * Wraps IPv4 sockets for UDP and TCP, lists interface addresses and resolves host names on a
 * worker thread. Callers pass and get addresses and ports in host byte order; the conversion to
 * network order happens here. Sockets are non-blocking, and the TCP calls that take a time-out
 * wait in poll() through WaitFor. The batch calls ReceiveMany and SendMany use the Linux
 * multi-message calls and fall back to ReceiveFrom and SendTo where those are not available. A
 * HostLookup shares a locked State with its detached worker, so either side may let go first.
 */
#include "platform/sock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>
#include <pthread.h>
#include <unistd.h>

namespace qdv::sock {

namespace {

sockaddr_in MakeAddress(uint32_t a_nAddress, uint16_t a_nPort)
{
    sockaddr_in l_address{};
    l_address.sin_family = AF_INET;
    l_address.sin_port = htons(a_nPort);
    l_address.sin_addr.s_addr = htonl(a_nAddress);
    return l_address;
}

bool SetNonBlocking(int a_hSocket)
{
    int l_nFlags = ::fcntl(a_hSocket, F_GETFL, 0);
    return l_nFlags >= 0 && ::fcntl(a_hSocket, F_SETFL, l_nFlags | O_NONBLOCK) == 0;
}

// Waits for the events on one socket; > 0 when they came, 0 on time-out, < 0 on error.
int WaitFor(int a_hSocket, short a_nEvents, int a_nTimeoutMs)
{
    pollfd l_poll{};
    l_poll.fd = a_hSocket;
    l_poll.events = a_nEvents;
    // The deadline is fixed once, so a signal that interrupts poll() does not start the full wait
    // again. A negative time-out acts as 0 and only looks at the present state.
    auto l_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(a_nTimeoutMs < 0 ? 0 : a_nTimeoutMs);
    for (;;) {
        auto l_left = std::chrono::duration_cast<std::chrono::milliseconds>(l_deadline - std::chrono::steady_clock::now());
        int l_nResult = ::poll(&l_poll, 1, l_left.count() > 0 ? static_cast<int>(l_left.count()) : 0);
        if (l_nResult < 0 && errno == EINTR) {
            continue;
        }
        return l_nResult;
    }
}

}  // namespace

// ---- UDP --------------------------------------------------------------------------------------

Handle OpenUdp(uint16_t a_nPort, uint16_t& r_nBoundPort)
{
    int l_hSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (l_hSocket < 0) {
        return kInvalidHandle;
    }
    sockaddr_in l_address = MakeAddress(INADDR_ANY, a_nPort);
    int l_nOn = 1;
    socklen_t l_nLength = sizeof(l_address);
    // With a_nPort 0 the system picks a port, and getsockname() overwrites l_address with the real
    // one. r_nBoundPort is set only when every step succeeded.
    if (::bind(l_hSocket, reinterpret_cast<sockaddr*>(&l_address), sizeof(l_address)) != 0 ||
        ::getsockname(l_hSocket, reinterpret_cast<sockaddr*>(&l_address), &l_nLength) != 0 ||
        ::setsockopt(l_hSocket, SOL_SOCKET, SO_BROADCAST, &l_nOn, sizeof(l_nOn)) != 0 || !SetNonBlocking(l_hSocket)) {
        ::close(l_hSocket);
        return kInvalidHandle;
    }
    r_nBoundPort = ntohs(l_address.sin_port);
    return l_hSocket;
}

// Never blocks. With a_bConsume false the datagram is only peeked at and stays queued for the next
// call. An empty datagram is a valid one with length 0, not an end of stream. The three outputs
// are written only for the answer Datagram.
ReceiveStatus ReceiveFrom(Handle a_hSocket, uint8_t* r_pBuffer, uint32_t a_nCapacity, bool a_bConsume,
                          uint32_t& r_nLength, uint32_t& r_nAddress, uint16_t& r_nPort)
{
    sockaddr_in l_from{};
    socklen_t l_nFromLength = sizeof(l_from);
    // MSG_TRUNC makes the call answer the datagram's real length, so a datagram too long for the
    // buffer is noticed instead of handed on cut short.
    int l_nFlags = MSG_DONTWAIT | MSG_TRUNC | (a_bConsume ? 0 : MSG_PEEK);
    ssize_t l_nRead;
    do {
        l_nRead = ::recvfrom(a_hSocket, r_pBuffer, a_nCapacity, l_nFlags, reinterpret_cast<sockaddr*>(&l_from),
                             &l_nFromLength);
    } while (l_nRead < 0 && errno == EINTR);
    if (l_nRead < 0) {
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? ReceiveStatus::Nothing : ReceiveStatus::Failed;
    }
    if (static_cast<size_t>(l_nRead) > a_nCapacity) {
        return ReceiveStatus::TooLong;
    }
    if (l_from.sin_family != AF_INET) {
        return ReceiveStatus::Failed;
    }
    r_nLength = static_cast<uint32_t>(l_nRead);
    r_nAddress = ntohl(l_from.sin_addr.s_addr);
    r_nPort = ntohs(l_from.sin_port);
    return ReceiveStatus::Datagram;
}

// Returns the number of slots filled from the front, while r_end says why it stopped: Datagram
// means more may be waiting and the call is worth repeating, Nothing that the queue was drained,
// Failed that the socket reported an error. One call takes at most 64 on the batch path, so asking
// for 100 may need a second call.
int ReceiveMany(Handle a_hSocket, DatagramSlot* r_pSlots, int a_nCount, ReceiveStatus& r_end)
{
    r_end = ReceiveStatus::Nothing;
    if (a_nCount <= 0) {
        r_end = ReceiveStatus::Datagram;
        return 0;
    }
#if defined(__linux__)
    constexpr int kMaxBatch = 64;
    mmsghdr l_aHeaders[kMaxBatch];
    iovec l_aVectors[kMaxBatch];
    sockaddr_in l_aFrom[kMaxBatch];
    const int l_nBatch = a_nCount < kMaxBatch ? a_nCount : kMaxBatch;
    for (int i = 0; i < l_nBatch; ++i) {
        l_aVectors[i].iov_base = r_pSlots[i].buffer;
        l_aVectors[i].iov_len = r_pSlots[i].capacity;
        l_aFrom[i] = sockaddr_in{};
        l_aHeaders[i] = mmsghdr{};
        l_aHeaders[i].msg_hdr.msg_name = &l_aFrom[i];
        l_aHeaders[i].msg_hdr.msg_namelen = sizeof(l_aFrom[i]);
        l_aHeaders[i].msg_hdr.msg_iov = &l_aVectors[i];
        l_aHeaders[i].msg_hdr.msg_iovlen = 1;
    }
    int l_nRead;
    do {
        // MSG_TRUNC: each datagram's real length comes back, so one too long for its buffer is
        // noticed instead of handed on cut short.
        l_nRead = ::recvmmsg(a_hSocket, l_aHeaders, static_cast<unsigned int>(l_nBatch), MSG_DONTWAIT | MSG_TRUNC,
                             nullptr);
    } while (l_nRead < 0 && errno == EINTR);
    // Only ENOSYS, a system without recvmmsg(), goes on to the loop that reads one at a time.
    if (l_nRead >= 0 || errno != ENOSYS) {
        if (l_nRead < 0) {
            r_end = (errno == EAGAIN || errno == EWOULDBLOCK) ? ReceiveStatus::Nothing : ReceiveStatus::Failed;
            return 0;
        }
        int l_nFilled = 0;
        for (int i = 0; i < l_nRead; ++i) {
            // Entries from a non-IPv4 sender are dropped and later ones move down to close the
            // gap. If entry 1 of 3 is dropped, entry 2 is copied into slot 1. The target index is
            // never above i, so no unread entry is overwritten.
            DatagramSlot& r_slot = r_pSlots[l_nFilled];
            if (l_aFrom[i].sin_family != AF_INET) {
                continue;
            }
            // A datagram may have fitted its own buffer but not that of the slot it moves to,
            // hence both tests. A cut one still takes a slot, as TooLong with length 0, and its
            // bytes are not copied.
            const bool l_bCut = l_aHeaders[i].msg_len > r_slot.capacity || (l_aHeaders[i].msg_hdr.msg_flags & MSG_TRUNC) != 0;
            r_slot.status = l_bCut ? ReceiveStatus::TooLong : ReceiveStatus::Datagram;
            r_slot.length = l_bCut ? 0 : l_aHeaders[i].msg_len;
            r_slot.address = ntohl(l_aFrom[i].sin_addr.s_addr);
            r_slot.port = ntohs(l_aFrom[i].sin_port);
            if (l_nFilled != i && !l_bCut) {
                std::memmove(r_slot.buffer, r_pSlots[i].buffer, r_slot.length);
            }
            ++l_nFilled;
        }
        // A full batch may have left more in the queue; a shorter one means the queue ran out.
        r_end = l_nRead == l_nBatch ? ReceiveStatus::Datagram : ReceiveStatus::Nothing;
        return l_nFilled;
    }
#endif
    // One at a time.
    for (int i = 0; i < a_nCount; ++i) {
        DatagramSlot& r_slot = r_pSlots[i];
        ReceiveStatus l_status =
            ReceiveFrom(a_hSocket, r_slot.buffer, r_slot.capacity, true, r_slot.length, r_slot.address, r_slot.port);
        if (l_status == ReceiveStatus::Nothing || l_status == ReceiveStatus::Failed) {
            r_end = l_status;
            return i;
        }
        r_slot.status = l_status;
    }
    r_end = ReceiveStatus::Datagram;
    return a_nCount;
}

#if defined(__linux__)
namespace {

#ifndef UDP_SEGMENT
#define UDP_SEGMENT 103
#endif

// Whether the system still takes runs of datagrams as one segmented send; cleared for good by the
// first refusal, after which every datagram goes on its own.
bool g_bSegmentedSends = true;

// The length of the run of datagrams from a_nFirst that can leave as one segmented send: same
// address and port, every one as long as the first except that the last may be shorter, at most
// a_nMaxRun of them and never more than one UDP payload in all.
int SegmentRun(const OutgoingDatagram* a_pDatagrams, int a_nFirst, int a_nCount, int a_nMaxRun)
{
    // The 65535-byte limit of an IPv4 packet less 20 bytes of IP header and 8 of UDP header. With
    // datagrams of 1200 bytes it ends a run at 54, as 55 would make 66000.
    constexpr uint32_t kMaxPayload = 65507;
    const OutgoingDatagram& l_first = a_pDatagrams[a_nFirst];
    uint32_t l_nTotal = l_first.length;
    int l_nRun = 1;
    // Lengths 1200, 1200, 500, 1200 give a run of 3: the 500 is taken and then ends it, because
    // the system cuts at a fixed size and only the last piece may be shorter. An empty or longer
    // datagram is left to start the next run.
    while (a_nFirst + l_nRun < a_nCount && l_nRun < a_nMaxRun) {
        const OutgoingDatagram& l_next = a_pDatagrams[a_nFirst + l_nRun];
        if (l_next.address != l_first.address || l_next.port != l_first.port || l_next.length == 0 ||
            l_next.length > l_first.length || l_nTotal + l_next.length > kMaxPayload) {
            break;
        }
        l_nTotal += l_next.length;
        ++l_nRun;
        if (l_next.length < l_first.length) {
            break;
        }
    }
    return l_nRun;
}

}  // namespace
#endif

// Returns how many datagrams the system took whole. Each pass of the Linux loop sends something,
// splits the first run or skips one datagram, so it always moves on. Nothing waits for buffer
// space: a datagram refused on its own is dropped from the sending and not counted.
int SendMany(Handle a_hSocket, const OutgoingDatagram* a_pDatagrams, int a_nCount)
{
    if (a_hSocket == kInvalidHandle || a_nCount <= 0) {
        return 0;
    }
    int l_nSent = 0;
    int l_nNext = 0;
#if defined(__linux__)
    // Runs of frames of one size to one peer (the pieces of a long message) leave as one segmented
    // send (UDP_SEGMENT): the system takes them through its stack once and cuts them into the same
    // datagrams at the end, which saves most of its cost per datagram.
    constexpr int kMaxBatch = 64;
    constexpr int kMaxRun = 64;
    constexpr int kMaxVectors = 256;
    // The alignment is needed because the bytes are accessed as a cmsghdr.
    struct SegmentControl {
        alignas(cmsghdr) uint8_t bytes[CMSG_SPACE(sizeof(uint16_t))];
    };
    mmsghdr l_aHeaders[kMaxBatch];
    iovec l_aVectors[kMaxVectors];
    sockaddr_in l_aTo[kMaxBatch];
    SegmentControl l_aControls[kMaxBatch];
    int l_aRun[kMaxBatch];
    // Set after a run at the head of the batch was refused. The next pass then sends that first
    // datagram alone, so an error can be pinned on a single datagram before it is skipped.
    bool l_bSplitFirst = false;
    while (l_nNext < a_nCount) {
        int l_nHeaders = 0;
        int l_nVectors = 0;
        int l_nAt = l_nNext;
        while (l_nAt < a_nCount && l_nHeaders < kMaxBatch && l_nVectors < kMaxVectors) {
            const bool l_bSegment = g_bSegmentedSends && !(l_bSplitFirst && l_nHeaders == 0);
            // A run is also limited by the vectors left. Four full runs of 64 use up all 256 with
            // just four headers, while single datagrams reach the limit of 64 headers first.
            const int l_nRoom = kMaxVectors - l_nVectors < kMaxRun ? kMaxVectors - l_nVectors : kMaxRun;
            const int l_nRun = l_bSegment ? SegmentRun(a_pDatagrams, l_nAt, a_nCount, l_nRoom) : 1;
            const OutgoingDatagram& l_first = a_pDatagrams[l_nAt];
            mmsghdr& r_header = l_aHeaders[l_nHeaders];
            // The header slots are reused between passes; without the reset a single datagram
            // could carry the segment control of an earlier run.
            r_header = mmsghdr{};
            l_aTo[l_nHeaders] = MakeAddress(l_first.address, l_first.port);
            r_header.msg_hdr.msg_name = &l_aTo[l_nHeaders];
            r_header.msg_hdr.msg_namelen = sizeof(sockaddr_in);
            r_header.msg_hdr.msg_iov = &l_aVectors[l_nVectors];
            r_header.msg_hdr.msg_iovlen = static_cast<size_t>(l_nRun);
            for (int k = 0; k < l_nRun; ++k) {
                l_aVectors[l_nVectors + k].iov_base = const_cast<uint8_t*>(a_pDatagrams[l_nAt + k].bytes);
                l_aVectors[l_nVectors + k].iov_len = a_pDatagrams[l_nAt + k].length;
            }
            if (l_nRun > 1) {
                r_header.msg_hdr.msg_control = l_aControls[l_nHeaders].bytes;
                r_header.msg_hdr.msg_controllen = sizeof(l_aControls[l_nHeaders].bytes);
                cmsghdr* l_pControl = CMSG_FIRSTHDR(&r_header.msg_hdr);
                l_pControl->cmsg_level = SOL_UDP;
                l_pControl->cmsg_type = UDP_SEGMENT;
                l_pControl->cmsg_len = CMSG_LEN(sizeof(uint16_t));
                // The system cuts the joined bytes every l_nSegment bytes: 1200 + 1200 + 500 is
                // handed over as 2900 and leaves as three datagrams. The length fits 16 bits
                // because a run of two or more stays within kMaxPayload.
                const uint16_t l_nSegment = static_cast<uint16_t>(l_first.length);
                std::memcpy(CMSG_DATA(l_pControl), &l_nSegment, sizeof(l_nSegment));
            }
            l_aRun[l_nHeaders] = l_nRun;
            ++l_nHeaders;
            l_nVectors += l_nRun;
            l_nAt += l_nRun;
        }
        int l_nDone;
        do {
            l_nDone = ::sendmmsg(a_hSocket, l_aHeaders, static_cast<unsigned int>(l_nHeaders), MSG_DONTWAIT | MSG_NOSIGNAL);
        } while (l_nDone < 0 && errno == EINTR);
        // No sendmmsg() here: the loop after this block sends everything from l_nNext on.
        if (l_nDone < 0 && errno == ENOSYS) {
            break;
        }
        if (l_nDone <= 0) {
            if (l_aRun[0] > 1) {
                // The run is tried again one datagram at a time; a system that cannot segment at
                // all is not asked again.
                if (errno == EIO || errno == EINVAL || errno == ENOPROTOOPT || errno == EOPNOTSUPP) {
                    g_bSegmentedSends = false;
                }
                l_bSplitFirst = true;
                continue;
            }
            // The first of the batch could not go: it is skipped, the rest are tried again.
            ++l_nNext;
            l_bSplitFirst = false;
            continue;
        }
        l_bSplitFirst = false;
        // l_nDone counts headers, not datagrams, so progress is made by whole runs. Headers behind
        // l_nDone were not sent; they are built again from l_nNext in the next pass, where the one
        // that stopped the batch comes first and shows its error.
        for (int i = 0; i < l_nDone; ++i) {
            uint32_t l_nBytes = 0;
            for (int k = 0; k < l_aRun[i]; ++k) {
                l_nBytes += a_pDatagrams[l_nNext + k].length;
            }
            // A run counts only when its full byte total was taken.
            l_nSent += l_aHeaders[i].msg_len == l_nBytes ? l_aRun[i] : 0;
            l_nNext += l_aRun[i];
        }
    }
#endif
    // Sends all datagrams on other systems, and on Linux only what is left after ENOSYS.
    for (; l_nNext < a_nCount; ++l_nNext) {
        const OutgoingDatagram& l_datagram = a_pDatagrams[l_nNext];
        l_nSent += SendTo(a_hSocket, l_datagram.bytes, l_datagram.length, l_datagram.address, l_datagram.port) ? 1 : 0;
    }
    return l_nSent;
}

bool SendTo(Handle a_hSocket, const uint8_t* a_pBytes, uint32_t a_nLength, uint32_t a_nAddress, uint16_t a_nPort)
{
    if (a_hSocket == kInvalidHandle) {
        return false;
    }
    sockaddr_in l_to = MakeAddress(a_nAddress, a_nPort);
    ssize_t l_nSent;
    do {
        l_nSent = ::sendto(a_hSocket, a_pBytes, a_nLength, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&l_to),
                           sizeof(l_to));
    } while (l_nSent < 0 && errno == EINTR);
    // True when the system took the whole datagram, which does not mean that it arrived.
    return l_nSent == static_cast<ssize_t>(a_nLength);
}

void Close(Handle a_hSocket)
{
    if (a_hSocket != kInvalidHandle) {
        ::close(a_hSocket);
    }
}

// ---- Addresses --------------------------------------------------------------------------------

bool ParseDotted(const std::string& a_sText, uint32_t& r_nAddress)
{
    in_addr l_address{};
    // inet_aton() also takes fewer than four parts and hexadecimal or octal ones, so more forms
    // pass than DottedText writes. r_nAddress is left alone on failure.
    if (a_sText.empty() || ::inet_aton(a_sText.c_str(), &l_address) == 0) {
        return false;
    }
    r_nAddress = ntohl(l_address.s_addr);
    return true;
}

// The highest byte comes first: 0x7F000001 begins with 127 and ends with 1.
std::string DottedText(uint32_t a_nAddress)
{
    return std::to_string(a_nAddress >> 24) + "." + std::to_string((a_nAddress >> 16) & 0xFF) + "." +
           std::to_string((a_nAddress >> 8) & 0xFF) + "." + std::to_string(a_nAddress & 0xFF);
}

// Loopback addresses are included, and a failed query looks the same as having none: an empty
// list.
std::vector<uint32_t> InterfaceAddresses()
{
    std::vector<uint32_t> l_addresses;
    ifaddrs* l_pList = nullptr;
    if (::getifaddrs(&l_pList) != 0) {
        return l_addresses;
    }
    for (ifaddrs* l_pEntry = l_pList; l_pEntry != nullptr; l_pEntry = l_pEntry->ifa_next) {
        // An interface without an address is listed with a null ifa_addr.
        if (l_pEntry->ifa_addr != nullptr && l_pEntry->ifa_addr->sa_family == AF_INET) {
            const sockaddr_in* l_pAddress = reinterpret_cast<const sockaddr_in*>(l_pEntry->ifa_addr);
            l_addresses.push_back(ntohl(l_pAddress->sin_addr.s_addr));
        }
    }
    ::freeifaddrs(l_pList);
    return l_addresses;
}

// Shared by a HostLookup and its worker; the last one to let go frees it. The mutex guards the
// three values, and resolved and address mean something only once done is true.
struct HostLookup::State {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool resolved = false;
    uint32_t address = 0;
};

HostLookup::HostLookup() = default;

// Does not wait for a running worker, which holds its own reference to the state.
HostLookup::~HostLookup() = default;

namespace {

struct LookupJob {
    std::shared_ptr<HostLookup::State> state;
    std::string name;
};

// The worker: resolves the name and stores the first IPv4 address. It owns its job, so an
// abandoned lookup finishes harmlessly.
void* RunLookup(void* a_pJob)
{
    std::unique_ptr<LookupJob> l_pJob(static_cast<LookupJob*>(a_pJob));
    // Naming one socket type keeps getaddrinfo() from listing the same address once per type.
    addrinfo l_hints{};
    l_hints.ai_family = AF_INET;
    l_hints.ai_socktype = SOCK_DGRAM;
    addrinfo* l_pResult = nullptr;
    bool l_bResolved = false;
    uint32_t l_nAddress = 0;
    if (::getaddrinfo(l_pJob->name.c_str(), nullptr, &l_hints, &l_pResult) == 0) {
        for (addrinfo* l_pEntry = l_pResult; l_pEntry != nullptr; l_pEntry = l_pEntry->ai_next) {
            if (l_pEntry->ai_family == AF_INET && l_pEntry->ai_addr != nullptr) {
                l_nAddress = ntohl(reinterpret_cast<const sockaddr_in*>(l_pEntry->ai_addr)->sin_addr.s_addr);
                l_bResolved = true;
                break;
            }
        }
        ::freeaddrinfo(l_pResult);
    }
    HostLookup::State& l_state = *l_pJob->state;
    // The slow name query is over before the lock is taken, so Poll is not held up by it. The lock
    // is declared after l_pJob and so released first; the other way round, the job could free the
    // state with its mutex still locked.
    std::lock_guard<std::mutex> l_lock(l_state.mutex);
    l_state.resolved = l_bResolved;
    l_state.address = l_nAddress;
    l_state.done = true;
    l_state.answered.notify_all();
    return nullptr;
}

}  // namespace

// Each start makes a new State, so a worker left over from an earlier name writes its answer where
// nobody looks. m_pState itself has no lock: calls on one HostLookup must not overlap between
// threads.
void HostLookup::Start(const std::string& a_sName)
{
    auto l_pState = std::make_shared<State>();
    m_pState = l_pState;
    // Ownership passes to RunLookup once pthread_create() succeeds; until then the job has to be
    // deleted here.
    auto* l_pJob = new LookupJob{l_pState, a_sName};
    pthread_attr_t l_attributes;
    pthread_t l_thread;
    bool l_bStarted = ::pthread_attr_init(&l_attributes) == 0;
    if (l_bStarted) {
        l_bStarted = ::pthread_attr_setdetachstate(&l_attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                     ::pthread_create(&l_thread, &l_attributes, RunLookup, l_pJob) == 0;
        ::pthread_attr_destroy(&l_attributes);
    }
    if (!l_bStarted) {
        // No worker: the lookup is answered at once as failed.
        delete l_pJob;
        std::lock_guard<std::mutex> l_lock(l_pState->mutex);
        // resolved keeps its initial false, so Poll and Wait report a finished lookup without an
        // address.
        l_pState->done = true;
    }
}

// The return value says whether an answer is there, r_bResolved whether the name was found. False
// also covers a lookup never started or cancelled, and then the outputs are untouched. The answer
// can be read again until Start or Cancel.
bool HostLookup::Poll(bool& r_bResolved, uint32_t& r_nAddress)
{
    if (m_pState == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> l_lock(m_pState->mutex);
    if (!m_pState->done) {
        return false;
    }
    r_bResolved = m_pState->resolved;
    r_nAddress = m_pState->address;
    return true;
}

bool HostLookup::Wait(int a_nTimeoutMs, bool& r_bResolved, uint32_t& r_nAddress)
{
    if (m_pState == nullptr) {
        return false;
    }
    std::unique_lock<std::mutex> l_lock(m_pState->mutex);
    State& l_state = *m_pState;
    // The test of done covers both an answer that came before the wait and a wake-up without one.
    // A time-out of 0 or less makes this a single look, like Poll.
    if (!l_state.answered.wait_for(l_lock, std::chrono::milliseconds(a_nTimeoutMs < 0 ? 0 : a_nTimeoutMs),
                                   [&l_state]() { return l_state.done; })) {
        return false;
    }
    r_bResolved = l_state.resolved;
    r_nAddress = l_state.address;
    return true;
}

// Only lets go of the state; the worker runs on to its end and its answer is discarded.
void HostLookup::Cancel()
{
    m_pState.reset();
}

// ---- TCP --------------------------------------------------------------------------------------

Handle TcpConnect(uint32_t a_nAddress, uint16_t a_nPort, int a_nTimeoutMs)
{
    int l_hSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (l_hSocket < 0) {
        return kInvalidHandle;
    }
    if (!SetNonBlocking(l_hSocket)) {
        ::close(l_hSocket);
        return kInvalidHandle;
    }
    sockaddr_in l_to = MakeAddress(a_nAddress, a_nPort);
    // A non-blocking connect normally answers EINPROGRESS. The socket turns writable when the
    // attempt ends, whether it succeeded or not, so SO_ERROR has to be read to tell the two apart.
    // A time-out closes the socket like any error.
    if (::connect(l_hSocket, reinterpret_cast<sockaddr*>(&l_to), sizeof(l_to)) != 0) {
        if (errno != EINPROGRESS || WaitFor(l_hSocket, POLLOUT, a_nTimeoutMs) <= 0) {
            ::close(l_hSocket);
            return kInvalidHandle;
        }
        int l_nError = 0;
        socklen_t l_nLength = sizeof(l_nError);
        if (::getsockopt(l_hSocket, SOL_SOCKET, SO_ERROR, &l_nError, &l_nLength) != 0 || l_nError != 0) {
            ::close(l_hSocket);
            return kInvalidHandle;
        }
    }
    return l_hSocket;
}

// Answers the number of bytes read, 0 when nothing came in time, and -1 on an error or when the
// peer closed. recv() itself reports a close as 0, which is why it is turned into -1 here and why
// an empty buffer is refused at the start.
int TcpReceive(Handle a_hSocket, uint8_t* r_pBuffer, uint32_t a_nCapacity, int a_nTimeoutMs)
{
    if (a_hSocket == kInvalidHandle || a_nCapacity == 0) {
        return -1;
    }
    int l_nReady = WaitFor(a_hSocket, POLLIN, a_nTimeoutMs);
    if (l_nReady == 0) {
        return 0;
    }
    if (l_nReady < 0) {
        return -1;
    }
    ssize_t l_nRead;
    do {
        l_nRead = ::recv(a_hSocket, r_pBuffer, a_nCapacity, MSG_DONTWAIT);
    } while (l_nRead < 0 && errno == EINTR);
    // poll() may report a socket ready and recv() still find nothing; that counts as a time-out,
    // not an error.
    if (l_nRead < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return 0;
    }
    return l_nRead > 0 ? static_cast<int>(l_nRead) : -1;
}

// The time-out applies to each wait for buffer space, not to the whole call, so a slow peer that
// keeps reading can stretch it well beyond a_nTimeoutMs. After false, part of the bytes may
// already have gone out, and the caller is not told how many. A length of 0 succeeds without
// sending.
bool TcpSendAll(Handle a_hSocket, const uint8_t* a_pBytes, uint32_t a_nLength, int a_nTimeoutMs)
{
    if (a_hSocket == kInvalidHandle) {
        return false;
    }
    uint32_t l_nSent = 0;
    while (l_nSent < a_nLength) {
        // MSG_NOSIGNAL turns a connection closed by the peer into an error here instead of a
        // SIGPIPE that would end the process.
        ssize_t l_nResult = ::send(a_hSocket, a_pBytes + l_nSent, a_nLength - l_nSent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (l_nResult > 0) {
            l_nSent += static_cast<uint32_t>(l_nResult);
            continue;
        }
        if (l_nResult < 0 && errno == EINTR) {
            continue;
        }
        if (l_nResult < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(a_hSocket, POLLOUT, a_nTimeoutMs) > 0) {
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace qdv::sock
