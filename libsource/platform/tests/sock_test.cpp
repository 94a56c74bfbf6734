/*
 * Checks the socket layer against real loopback traffic: single and batched UDP datagrams, dotted
 * addresses, host lookup and TCP links with time limits. Ports are chosen by the system, so the
 * tests do not depend on a fixed one being free. The sockets do not block, so a receive may find
 * nothing yet; the tests therefore retry with short sleeps and a bounded number of tries, and a
 * lost datagram ends in a failed check, not a hang. Handles are plain values that each test closes
 * itself.
 */
#include "platform/sock.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using qdv::sock::Handle;
using qdv::sock::ReceiveStatus;

// Waits (bounded) for a datagram on a non-blocking socket.
ReceiveStatus ReceiveSoon(Handle a_hSocket, uint8_t* r_pBuffer, uint32_t a_nCapacity, bool a_bConsume,
                          uint32_t& r_nLength, uint32_t& r_nAddress, uint16_t& r_nPort)
{
    ReceiveStatus l_status = ReceiveStatus::Nothing;
    // At most 200 tries with 5 ms between them, so about a second. Any status other than Nothing
    // ends the wait, failures included, and is left to the caller to judge.
    for (int i = 0; i < 200 && l_status == ReceiveStatus::Nothing; ++i) {
        l_status = qdv::sock::ReceiveFrom(a_hSocket, r_pBuffer, a_nCapacity, a_bConsume, r_nLength, r_nAddress, r_nPort);
        if (l_status == ReceiveStatus::Nothing) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return l_status;
}

// A TCP listener on a loopback ephemeral port, made with the plain system calls.
class Listener {
public:
    Listener()
    {
        m_hSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and bind picks a free one. The number is known only after
        // getsockname has filled the structure in again.
        sockaddr_in l_address{};
        l_address.sin_family = AF_INET;
        l_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t l_nLength = sizeof(l_address);
        ::bind(m_hSocket, reinterpret_cast<sockaddr*>(&l_address), sizeof(l_address));
        ::listen(m_hSocket, 4);
        ::getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&l_address), &l_nLength);
        m_nPort = ntohs(l_address.sin_port);
    }
    // Closes only the listening socket; one returned by Accept belongs to the caller, who has to
    // close it.
    ~Listener() { ::close(m_hSocket); }
    // Blocks until a connection is there, so connect first and then call it.
    int Accept() { return ::accept(m_hSocket, nullptr, nullptr); }
    uint16_t Port() const { return m_nPort; }

private:
    int m_hSocket;
    uint16_t m_nPort;
};

}  // namespace

TEST(Sock, UdpSocketsExchangeDatagramsOverLoopback)
{
    uint16_t l_nPortA = 0;
    uint16_t l_nPortB = 0;
    // Asking for port 0 lets the system choose; the second argument receives the port actually
    // bound.
    Handle l_hA = qdv::sock::OpenUdp(0, l_nPortA);
    Handle l_hB = qdv::sock::OpenUdp(0, l_nPortB);
    ASSERT_NE(l_hA, qdv::sock::kInvalidHandle);
    ASSERT_NE(l_hB, qdv::sock::kInvalidHandle);
    EXPECT_NE(l_nPortA, 0);

    uint8_t l_aBuffer[16];
    uint32_t l_nLength = 0;
    uint32_t l_nAddress = 0;
    uint16_t l_nPort = 0;
    // Nothing has been sent yet, and the call has to return at once instead of waiting.
    EXPECT_EQ(qdv::sock::ReceiveFrom(l_hB, l_aBuffer, 16, true, l_nLength, l_nAddress, l_nPort), ReceiveStatus::Nothing);

    ASSERT_TRUE(qdv::sock::SendTo(l_hA, reinterpret_cast<const uint8_t*>("hello"), 5, qdv::sock::kLoopbackAddress, l_nPortB));
    // Peeking leaves the datagram for the next reader.
    ASSERT_EQ(ReceiveSoon(l_hB, l_aBuffer, 16, false, l_nLength, l_nAddress, l_nPort), ReceiveStatus::Datagram);
    // No retry is needed here: the peek above has already shown that the datagram is in the queue.
    ASSERT_EQ(qdv::sock::ReceiveFrom(l_hB, l_aBuffer, 16, true, l_nLength, l_nAddress, l_nPort), ReceiveStatus::Datagram);
    EXPECT_EQ(l_nLength, 5u);
    EXPECT_EQ(std::memcmp(l_aBuffer, "hello", 5), 0);
    EXPECT_EQ(l_nAddress, qdv::sock::kLoopbackAddress);
    // The address and port reported are the sender's, which is what a reply would need.
    EXPECT_EQ(l_nPort, l_nPortA);
    EXPECT_EQ(qdv::sock::ReceiveFrom(l_hB, l_aBuffer, 16, true, l_nLength, l_nAddress, l_nPort), ReceiveStatus::Nothing);

    // A datagram longer than the buffer is dropped whole, not handed on cut short.
    std::vector<uint8_t> l_long(17, 'x');
    ASSERT_TRUE(qdv::sock::SendTo(l_hA, l_long.data(), 17, qdv::sock::kLoopbackAddress, l_nPortB));
    EXPECT_EQ(ReceiveSoon(l_hB, l_aBuffer, 16, true, l_nLength, l_nAddress, l_nPort), ReceiveStatus::TooLong);
    // The rest of the long datagram must not turn up as a second one.
    EXPECT_EQ(qdv::sock::ReceiveFrom(l_hB, l_aBuffer, 16, true, l_nLength, l_nAddress, l_nPort), ReceiveStatus::Nothing);

    // A taken port cannot be bound a second time.
    uint16_t l_nOther = 0;
    // The first socket is still open and holds the port, so this has to come before the two Close
    // calls.
    EXPECT_EQ(qdv::sock::OpenUdp(l_nPortA, l_nOther), qdv::sock::kInvalidHandle);
    qdv::sock::Close(l_hA);
    qdv::sock::Close(l_hB);
}

TEST(Sock, BatchesOfDatagramsGoAndComeInOrderAndTooLongOnesAreDroppedWhole)
{
    uint16_t l_nPortA = 0;
    uint16_t l_nPortB = 0;
    Handle l_hA = qdv::sock::OpenUdp(0, l_nPortA);
    Handle l_hB = qdv::sock::OpenUdp(0, l_nPortB);
    ASSERT_NE(l_hA, qdv::sock::kInvalidHandle);
    ASSERT_NE(l_hB, qdv::sock::kInvalidHandle);

    // More than one system call's worth, one of them too long for its receive buffer.
    std::vector<std::vector<uint8_t>> l_sent;
    std::vector<qdv::sock::OutgoingDatagram> l_out;
    for (int i = 0; i < 70; ++i) {
        // Sizes run from 1 to 16, so some fill the 16-byte buffer exactly. Datagram 3 has 40 bytes
        // and is the one that must be dropped. Each is filled with its own index, which makes a
        // swapped order visible.
        l_sent.push_back(std::vector<uint8_t>(i == 3 ? 40 : 1 + i % 16, static_cast<uint8_t>(i)));
    }
    for (const std::vector<uint8_t>& l_bytes : l_sent) {
        // Only pointers are stored, so l_sent has to stay unchanged until the send is done.
        l_out.push_back({l_bytes.data(), static_cast<uint32_t>(l_bytes.size()), qdv::sock::kLoopbackAddress, l_nPortB});
    }
    // The long datagram counts as sent; it is refused only on the receiving side.
    EXPECT_EQ(qdv::sock::SendMany(l_hA, l_out.data(), static_cast<int>(l_out.size())), 70);

    std::vector<qdv::sock::DatagramSlot> l_got;
    uint8_t l_aBuffers[8][16];
    // Gives up after 400 rounds, which is about two seconds if all of them come back empty.
    for (int l_nTry = 0; l_nTry < 400 && l_got.size() < l_sent.size(); ++l_nTry) {
        qdv::sock::DatagramSlot l_aSlots[8];
        for (int i = 0; i < 8; ++i) {
            l_aSlots[i].buffer = l_aBuffers[i];
            l_aSlots[i].capacity = 16;
        }
        ReceiveStatus l_end = ReceiveStatus::Nothing;
        int l_nRead = qdv::sock::ReceiveMany(l_hB, l_aSlots, 8, l_end);
        ASSERT_NE(l_end, ReceiveStatus::Failed);
        // Datagram as the end status means that all 8 slots were filled and more may be waiting. A
        // shorter batch ends with Nothing because the queue ran dry.
        EXPECT_EQ(l_end == ReceiveStatus::Datagram, l_nRead == 8);
        for (int i = 0; i < l_nRead; ++i) {
            // The number received so far is the index of the next one sent. This works because a
            // dropped datagram still takes up a slot, so the ones after number 3 stay aligned.
            size_t l_nIndex = l_got.size();
            ASSERT_LT(l_nIndex, l_sent.size());
            if (l_aSlots[i].status == ReceiveStatus::Datagram) {
                ASSERT_EQ(l_aSlots[i].length, l_sent[l_nIndex].size()) << l_nIndex;
                EXPECT_EQ(std::memcmp(l_aSlots[i].buffer, l_sent[l_nIndex].data(), l_aSlots[i].length), 0) << l_nIndex;
                EXPECT_EQ(l_aSlots[i].port, l_nPortA);
            } else {
                EXPECT_EQ(l_nIndex, 3u);
                EXPECT_EQ(l_aSlots[i].status, ReceiveStatus::TooLong);
            }
            // The stored slot still points into l_aBuffers, which the next round overwrites. The
            // bytes are therefore compared above, and afterwards only the number of entries is
            // used.
            l_got.push_back(l_aSlots[i]);
        }
        if (l_nRead == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_EQ(l_got.size(), l_sent.size());
    qdv::sock::Close(l_hA);
    qdv::sock::Close(l_hB);
}

// Runs of datagrams of one size to one peer may leave as one segmented send; whatever way they
// leave, each receiver gets every datagram whole and in order, and a run never swallows the next
// peer's datagram, a longer one or more than one shorter one.
TEST(Sock, RunsOfOneSizeArriveAsTheDatagramsThatWereSent)
{
    uint16_t l_nPortA = 0;
    uint16_t l_aPorts[2] = {};
    Handle l_hA = qdv::sock::OpenUdp(0, l_nPortA);
    Handle l_aReceivers[2] = {qdv::sock::OpenUdp(0, l_aPorts[0]), qdv::sock::OpenUdp(0, l_aPorts[1])};
    ASSERT_NE(l_hA, qdv::sock::kInvalidHandle);
    ASSERT_NE(l_aReceivers[0], qdv::sock::kInvalidHandle);
    ASSERT_NE(l_aReceivers[1], qdv::sock::kInvalidHandle);

    struct Datagram {
        int receiver;
        uint32_t length;
    };
    // Pieces of long messages (960, 960, 116 and 960, 13), a run broken by a longer datagram, a
    // run of 70 (beyond one segmented send), one that changes peer in the middle of a run, two
    // shorter ones after a run and empty ones.
    std::vector<Datagram> l_plan = {{0, 960}, {0, 960}, {0, 116}, {0, 960}, {0, 13},  {0, 500}, {0, 500},
                                    {0, 600}, {0, 600}, {1, 600}, {1, 600}, {0, 600}, {1, 300}, {1, 200},
                                    {1, 100}, {0, 0},   {0, 0},   {1, 12},  {1, 12}};
    for (int i = 0; i < 70; ++i) {
        l_plan.push_back({1, 40});
    }
    l_plan.push_back({1, 39});
    std::vector<std::vector<uint8_t>> l_sent[2];
    std::vector<std::vector<uint8_t>> l_bytes;
    for (size_t i = 0; i < l_plan.size(); ++i) {
        std::vector<uint8_t> l_datagram(l_plan[i].length);
        for (size_t k = 0; k < l_datagram.size(); ++k) {
            // Each datagram starts 31 above the one before (0, 31, 62, ...). As 31 is odd,
            // starting values modulo 256 do not repeat within the 90 datagrams of the plan, so
            // mixed-up neighbours of equal size differ in content.
            l_datagram[k] = static_cast<uint8_t>(i * 31 + k);
        }
        // Kept per receiver as well, because order is promised for each socket and not between the
        // two.
        l_sent[l_plan[i].receiver].push_back(l_datagram);
        l_bytes.push_back(l_datagram);
    }
    std::vector<qdv::sock::OutgoingDatagram> l_out;
    // A second loop, so that l_bytes is complete before pointers into it are taken.
    for (size_t i = 0; i < l_plan.size(); ++i) {
        l_out.push_back({l_bytes[i].data(), l_plan[i].length, qdv::sock::kLoopbackAddress,
                         l_aPorts[l_plan[i].receiver]});
    }
    // All 90 must be reported, 12 for receiver 0 and 78 for receiver 1. The count is of datagrams
    // as given, however many system calls carried them.
    EXPECT_EQ(qdv::sock::SendMany(l_hA, l_out.data(), static_cast<int>(l_out.size())), static_cast<int>(l_plan.size()));

    for (int r = 0; r < 2; ++r) {
        std::vector<std::vector<uint8_t>> l_got;
        for (int l_nTry = 0; l_nTry < 400 && l_got.size() < l_sent[r].size(); ++l_nTry) {
            // Larger than the longest datagram of 960 bytes, so nothing here can be dropped as too
            // long; two datagrams joined into one would show as a wrong length.
            uint8_t l_aBuffer[2048];
            uint32_t l_nLength = 0;
            uint32_t l_nAddress = 0;
            uint16_t l_nPort = 0;
            ReceiveStatus l_status =
                qdv::sock::ReceiveFrom(l_aReceivers[r], l_aBuffer, sizeof(l_aBuffer), true, l_nLength, l_nAddress, l_nPort);
            ASSERT_NE(l_status, ReceiveStatus::Failed);
            // An empty datagram arrives with this status and length 0. It must be told apart from
            // Nothing, or the two empty ones in the plan would be lost.
            if (l_status == ReceiveStatus::Datagram) {
                EXPECT_EQ(l_nPort, l_nPortA);
                l_got.emplace_back(l_aBuffer, l_aBuffer + l_nLength);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        // Stops the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(l_got.size(), l_sent[r].size()) << "receiver " << r;
        for (size_t i = 0; i < l_got.size(); ++i) {
            EXPECT_EQ(l_got[i], l_sent[r][i]) << "receiver " << r << " datagram " << i;
        }
    }
    qdv::sock::Close(l_hA);
    qdv::sock::Close(l_aReceivers[0]);
    qdv::sock::Close(l_aReceivers[1]);
}

TEST(Sock, ParsesAndPrintsDottedAddresses)
{
    struct Case {
        const char* text;
        bool valid;
        uint32_t address;
    };
    const Case l_cases[] = {
        {"192.168.1.7", true, 0xC0A80107u}, {"127.0.0.1", true, 0x7F000001u}, {"10.1", true, 0x0A000001u},
        {"0x7f.1", true, 0x7F000001u},      {"255.255.255.255", true, 0xFFFFFFFFu}, {"1.2.3.4.5", false, 0},
        {"256.1.1.1", false, 0},            {"host.example", false, 0},            {"", false, 0},
    };
    for (const Case& l_case : l_cases) {
        uint32_t l_nAddress = 0;
        EXPECT_EQ(qdv::sock::ParseDotted(l_case.text, l_nAddress), l_case.valid) << l_case.text;
        // The address is compared only for valid texts; what a refused one leaves in the output is
        // not tested.
        if (l_case.valid) {
            EXPECT_EQ(l_nAddress, l_case.address) << l_case.text;
        }
    }
    EXPECT_EQ(qdv::sock::DottedText(0xC0A80107u), "192.168.1.7");
}

TEST(Sock, InterfaceAddressesIncludeLoopback)
{
    std::vector<uint32_t> l_addresses = qdv::sock::InterfaceAddresses();
    EXPECT_NE(std::find(l_addresses.begin(), l_addresses.end(), qdv::sock::kLoopbackAddress), l_addresses.end());
}

TEST(Sock, HostLookupAnswersOnItsWorkerThread)
{
    qdv::sock::HostLookup l_lookup;
    bool l_bResolved = false;
    uint32_t l_nAddress = 0;
    // Before Start there is no answer to fetch, and polling is allowed anyway.
    EXPECT_FALSE(l_lookup.Poll(l_bResolved, l_nAddress));
    l_lookup.Start("localhost");
    EXPECT_TRUE(l_lookup.IsActive());
    // The wait is bounded, so a resolver that does not answer fails the test instead of blocking
    // it.
    ASSERT_TRUE(l_lookup.Wait(10000, l_bResolved, l_nAddress));
    EXPECT_TRUE(l_bResolved);
    EXPECT_EQ(l_nAddress, qdv::sock::kLoopbackAddress);
    // Fetching the answer does not use it up: Wait has already returned it, and Poll still gives
    // it until Cancel.
    EXPECT_TRUE(l_lookup.Poll(l_bResolved, l_nAddress));
    l_lookup.Cancel();
    EXPECT_FALSE(l_lookup.IsActive());
    EXPECT_FALSE(l_lookup.Poll(l_bResolved, l_nAddress));
}

TEST(Sock, TcpLinkSendsReceivesAndNeverWaitsPastItsTimeLimit)
{
    Listener l_listener;
    // Connects before Accept is called, all on one thread. This works because the system completes
    // the handshake for a listening socket and queues the connection.
    Handle l_hLink = qdv::sock::TcpConnect(qdv::sock::kLoopbackAddress, l_listener.Port(), 2000);
    ASSERT_NE(l_hLink, qdv::sock::kInvalidHandle);
    int l_hPeer = l_listener.Accept();
    ASSERT_GE(l_hPeer, 0);

    ASSERT_TRUE(qdv::sock::TcpSendAll(l_hLink, reinterpret_cast<const uint8_t*>("ping"), 4, 1000));
    char l_aPeerBuffer[8] = {};
    ASSERT_EQ(::recv(l_hPeer, l_aPeerBuffer, sizeof(l_aPeerBuffer), 0), 4);
    EXPECT_EQ(std::memcmp(l_aPeerBuffer, "ping", 4), 0);

    uint8_t l_aBuffer[8];
    // A silent peer: a limit of 0 answers at once (a wait past it would hang the test).
    EXPECT_EQ(qdv::sock::TcpReceive(l_hLink, l_aBuffer, sizeof(l_aBuffer), 0), 0);

    ASSERT_EQ(::send(l_hPeer, "pong", 4, 0), 4);
    // A positive result is the number of bytes received. 0 means that the time limit passed
    // without data, and -1 that the link has ended, so a caller must not take 0 for a closed peer.
    EXPECT_EQ(qdv::sock::TcpReceive(l_hLink, l_aBuffer, sizeof(l_aBuffer), 2000), 4);
    EXPECT_EQ(std::memcmp(l_aBuffer, "pong", 4), 0);

    ::close(l_hPeer);
    EXPECT_EQ(qdv::sock::TcpReceive(l_hLink, l_aBuffer, sizeof(l_aBuffer), 2000), -1);  // peer closed
    qdv::sock::Close(l_hLink);
}

TEST(Sock, TcpConnectToAClosedPortFails)
{
    uint16_t l_nPort = 0;
    {
        Listener l_listener;
        // The port was free a moment ago, and after this block nobody listens on it. That gives a
        // closed port without guessing a number.
        l_nPort = l_listener.Port();
    }
    // Loopback refuses such a connection right away, so the 2000 ms limit is normally not used up.
    EXPECT_EQ(qdv::sock::TcpConnect(qdv::sock::kLoopbackAddress, l_nPort, 2000), qdv::sock::kInvalidHandle);
}
