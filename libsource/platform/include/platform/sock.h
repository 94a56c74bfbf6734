// Sockets for the game's network layer, over POSIX: non-blocking UDP that the owner polls from its
// frame loop (in place of read notification through window messages), host-name lookup on a
// worker thread whose answer the owner polls, the machine's own addresses, and TCP links whose
// every wait has a time limit.
//
// IPv4 addresses are host-order numbers here: a.b.c.d is (a << 24) | (b << 16) | (c << 8) | d,
// so 127.0.0.1 is 0x7F000001. Ports are host-order too; the layer converts both for the wire.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qdv::sock {

using Handle = int;
constexpr Handle kInvalidHandle = -1;

constexpr uint32_t kLoopbackAddress = 0x7F000001u;
constexpr uint32_t kBroadcastAddress = 0xFFFFFFFFu;

// ---- UDP --------------------------------------------------------------------------------------

// A non-blocking UDP socket bound to every local address and a_nPort (0 = any; the port taken is
// read back into r_nBoundPort), with broadcasts enabled. kInvalidHandle on any failure.
Handle OpenUdp(uint16_t a_nPort, uint16_t& r_nBoundPort);

enum class ReceiveStatus {
    Datagram,   // one datagram read; its length, sender address and port are set
    Nothing,    // nothing waiting
    TooLong,    // a datagram longer than the buffer was dropped (or, when peeking, left waiting)
    Failed,     // the socket reported an error
};

// Reads one waiting datagram without blocking. With a_bConsume false the datagram is read but left
// in the socket, so that a second reader can take it too.
ReceiveStatus ReceiveFrom(Handle a_hSocket, uint8_t* r_pBuffer, uint32_t a_nCapacity, bool a_bConsume,
                          uint32_t& r_nLength, uint32_t& r_nAddress, uint16_t& r_nPort);

// True when the whole datagram went out.
bool SendTo(Handle a_hSocket, const uint8_t* a_pBytes, uint32_t a_nLength, uint32_t a_nAddress, uint16_t a_nPort);

// One datagram of a batch: the caller's buffer and its capacity going in; the outcome, and for a
// datagram its length, sender address and port, coming out.
struct DatagramSlot {
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;
    uint32_t length = 0;
    uint32_t address = 0;
    uint16_t port = 0;
    ReceiveStatus status = ReceiveStatus::Nothing;
};

// Reads up to a_nCount waiting datagrams without blocking, in one system call where the system
// has one for it (recvmmsg), else one at a time. Answers how many slots were filled, each with
// Datagram or TooLong (a datagram too long for its buffer, dropped); r_end tells what ended the
// batch: Datagram when all a_nCount slots were filled, Nothing when no more waited, Failed when
// the socket reported an error.
int ReceiveMany(Handle a_hSocket, DatagramSlot* r_pSlots, int a_nCount, ReceiveStatus& r_end);

// One datagram to send in a batch.
struct OutgoingDatagram {
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    uint32_t address = 0;
    uint16_t port = 0;
};

// Sends the datagrams in order, in as few system calls as the system allows (sendmmsg), else one
// at a time. Answers how many went out whole; one that cannot go is skipped and the rest still
// go.
int SendMany(Handle a_hSocket, const OutgoingDatagram* a_pDatagrams, int a_nCount);

void Close(Handle a_hSocket);

// ---- Addresses --------------------------------------------------------------------------------

// A dotted IPv4 address with the classic rules ("a.b.c.d", also "a.b.c", "a.b" and "a", with
// decimal, octal or hexadecimal parts). False for anything else.
bool ParseDotted(const std::string& a_sText, uint32_t& r_nAddress);
// "a.b.c.d".
std::string DottedText(uint32_t a_nAddress);
// The IPv4 addresses of the machine's interfaces, in the order the system lists them.
std::vector<uint32_t> InterfaceAddresses();

// One host-name lookup on a worker thread. The owner polls it; it never blocks the caller except
// in Wait, which has a time limit. Dropping or cancelling a lookup leaves the worker to finish on
// its own and its answer unread.
class HostLookup {
public:
    HostLookup();
    ~HostLookup();
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    // Starts resolving a_sName to its first IPv4 address; a lookup still running is abandoned.
    void Start(const std::string& a_sName);
    // True once the answer is in; r_bResolved and r_nAddress then tell it.
    bool Poll(bool& r_bResolved, uint32_t& r_nAddress);
    // Waits at most a_nTimeoutMs for the answer; true when it came in time.
    bool Wait(int a_nTimeoutMs, bool& r_bResolved, uint32_t& r_nAddress);
    void Cancel();
    bool IsActive() const { return m_pState != nullptr; }

    // The answer, shared with the worker thread.
    struct State;

private:
    std::shared_ptr<State> m_pState;
};

// ---- TCP --------------------------------------------------------------------------------------

// A TCP connection to a_nAddress:a_nPort, made within a_nTimeoutMs; kInvalidHandle on failure or
// time-out. The socket stays non-blocking: the calls below wait with poll.
Handle TcpConnect(uint32_t a_nAddress, uint16_t a_nPort, int a_nTimeoutMs);
// > 0: bytes read; 0: nothing arrived within a_nTimeoutMs; -1: the peer closed or the read failed.
int TcpReceive(Handle a_hSocket, uint8_t* r_pBuffer, uint32_t a_nCapacity, int a_nTimeoutMs);
// True when every byte was sent, each wait for room limited to a_nTimeoutMs.
bool TcpSendAll(Handle a_hSocket, const uint8_t* a_pBytes, uint32_t a_nLength, int a_nTimeoutMs);

}  // namespace qdv::sock
