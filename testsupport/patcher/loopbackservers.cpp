#include "testsupport/loopbackservers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace qdv::test {

namespace {

// Port 0 asks bind for any free port. Address and port are stored in network byte order.
sockaddr_in Loopback(uint16_t a_nPort)
{
    sockaddr_in l_address{};
    l_address.sin_family = AF_INET;
    l_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    l_address.sin_port = htons(a_nPort);
    return l_address;
}

// Works only after bind: before it, the port of a socket reads as 0. The result is in host byte
// order.
uint16_t BoundPort(int a_fd)
{
    sockaddr_in l_address{};
    socklen_t l_nLength = sizeof l_address;
    ::getsockname(a_fd, reinterpret_cast<sockaddr*>(&l_address), &l_nLength);
    return ntohs(l_address.sin_port);
}

int BindUdp()
{
    const int l_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in l_address = Loopback(0);
    ::bind(l_fd, reinterpret_cast<const sockaddr*>(&l_address), sizeof l_address);
    return l_fd;
}

// One send may take only part of the data, so the loop goes on from where it stopped: of 10000
// bytes with 6000 taken, 4000 remain. MSG_NOSIGNAL turns a client that hung up into a false
// result; without it SIGPIPE could end the test program.
bool SendAll(int a_fd, const char* a_pData, size_t a_nSize)
{
    while (a_nSize > 0) {
        const ssize_t l_nSent = ::send(a_fd, a_pData, a_nSize, MSG_NOSIGNAL);
        if (l_nSent <= 0) {
            return false;
        }
        a_pData += l_nSent;
        a_nSize -= static_cast<size_t>(l_nSent);
    }
    return true;
}

}  // namespace

// Each seed byte is a_nSeed, so signers built with the same number share a key pair, and a signer
// with another number can play a wrong key.
TestSigner::TestSigner(uint8_t a_nSeed)
{
    // Only a negative result is a failure; 1 means the library was already initialised.
    if (sodium_init() < 0) {
        return;
    }
    unsigned char l_aSeed[crypto_sign_SEEDBYTES];
    std::memset(l_aSeed, a_nSeed, sizeof l_aSeed);
    unsigned char l_aPublic[crypto_sign_PUBLICKEYBYTES];
    m_secret.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_seed_keypair(l_aPublic, m_secret.data(), l_aSeed);
    // The encoded length counts the closing zero byte: a 32-byte key needs 44 characters and so 45
    // bytes. The resize below drops that zero, which would otherwise stay inside the string.
    std::string l_sText(sodium_base64_ENCODED_LEN(sizeof l_aPublic, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(l_sText.data(), l_sText.size(), l_aPublic, sizeof l_aPublic, sodium_base64_VARIANT_ORIGINAL);
    l_sText.resize(std::strlen(l_sText.c_str()));
    m_sPublicKey = l_sText;
}

// The signature covers a_sText exactly as given, not the "signature=" part. No line end is put
// between them, so a text whose signature belongs on a line of its own must already end in "\n".
std::string TestSigner::Sign(const std::string& a_sText) const
{
    unsigned char l_aSignature[crypto_sign_BYTES];
    crypto_sign_detached(l_aSignature, nullptr, reinterpret_cast<const unsigned char*>(a_sText.data()), a_sText.size(),
                         m_secret.data());
    std::string l_sText(sodium_base64_ENCODED_LEN(sizeof l_aSignature, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(l_sText.data(), l_sText.size(), l_aSignature, sizeof l_aSignature, sodium_base64_VARIANT_ORIGINAL);
    l_sText.resize(std::strlen(l_sText.c_str()));
    return a_sText + "signature=" + l_sText + "\n";
}

// ---- HTTP ---------------------------------------------------------------------------------------

LoopbackHttpServer::LoopbackHttpServer()
{
    m_nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int l_nOn = 1;
    ::setsockopt(m_nListen, SOL_SOCKET, SO_REUSEADDR, &l_nOn, sizeof l_nOn);
    const sockaddr_in l_address = Loopback(0);
    ::bind(m_nListen, reinterpret_cast<const sockaddr*>(&l_address), sizeof l_address);
    ::listen(m_nListen, 16);
    // From listen on, the kernel queues connections, so a client may connect as soon as the
    // constructor returns, even if Run has not polled yet.
    m_nPort = BoundPort(m_nListen);
    m_thread = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The socket is closed only after the join, because Run uses it until then; closed earlier,
    // its number could be given to another socket while Run still polls it.
    m_bStop = true;
    m_thread.join();
    ::close(m_nListen);
}

std::string LoopbackHttpServer::HostPort() const
{
    return "127.0.0.1:" + std::to_string(m_nPort);
}

// May be called while the server runs. A second call for the same path replaces the first answer,
// and an answer already being sent is not changed, since Answer works on a copy.
void LoopbackHttpServer::Serve(const std::string& a_sPath, const HttpAnswer& a_answer)
{
    std::lock_guard<std::mutex> l_guard(m_lock);
    m_answers[a_sPath] = a_answer;
}

std::vector<std::string> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> l_guard(m_lock);
    return m_requests;
}

std::vector<std::string> LoopbackHttpServer::Heads() const
{
    std::lock_guard<std::mutex> l_guard(m_lock);
    return m_heads;
}

void LoopbackHttpServer::Run()
{
    while (!m_bStop) {
        pollfd l_poll{m_nListen, POLLIN, 0};
        if (::poll(&l_poll, 1, 20) <= 0) {
            continue;
        }
        const int l_fd = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (l_fd >= 0) {
            // Answered on this same thread, so a delayed answer also holds back the next client.
            Answer(l_fd);
            ::close(l_fd);
        }
    }
}

void LoopbackHttpServer::Answer(int a_fd)
{
    std::string l_sHead;
    char l_aBuffer[4096];
    // The head can arrive in pieces, so the end mark is searched in all that has come so far.
    // Reading also stops once 65536 bytes are reached.
    while (l_sHead.find("\r\n\r\n") == std::string::npos && l_sHead.size() < 65536) {
        pollfd l_poll{a_fd, POLLIN, 0};
        // A client that stays silent for two seconds, or hangs up before its head is whole, gets
        // no answer and leaves no record.
        if (::poll(&l_poll, 1, 2000) <= 0) {
            return;
        }
        const ssize_t l_nRead = ::recv(a_fd, l_aBuffer, sizeof l_aBuffer, 0);
        if (l_nRead <= 0) {
            return;
        }
        l_sHead.append(l_aBuffer, static_cast<size_t>(l_nRead));
    }
    // The path is what stands between the first two spaces: in "GET /a/b HTTP/1.1" they are at 3
    // and 8, which gives the 4 characters "/a/b". A query would stay part of the path and of the
    // lookup key.
    const size_t l_nStart = l_sHead.find(' ');
    const size_t l_nEnd = l_sHead.find(' ', l_nStart + 1);
    const std::string l_sPath = l_sHead.substr(l_nStart + 1, l_nEnd - l_nStart - 1);
    HttpAnswer l_answer;
    {
        // The lock covers the recording and the lookup only. The answer is copied out so that slow
        // sending does not block Serve or Requests.
        std::lock_guard<std::mutex> l_guard(m_lock);
        m_requests.push_back(l_sPath);
        m_heads.push_back(l_sHead);
        const auto l_found = m_answers.find(l_sPath);
        if (l_found == m_answers.end()) {
            l_answer.nStatus = 404;
            l_answer.body = "not here";
        } else {
            l_answer = l_found->second;
        }
    }
    std::string l_sReply = "HTTP/1.1 " + std::to_string(l_answer.nStatus) + " Scripted\r\nConnection: close\r\n";
    if (!l_answer.bNoLength) {
        // Announces the whole body even when nCutAfter will end it early, so a client can notice
        // the missing bytes.
        l_sReply += "Content-Length: " + std::to_string(l_answer.body.size()) + "\r\n";
    }
    l_sReply += "\r\n";
    if (!SendAll(a_fd, l_sReply.data(), l_sReply.size())) {
        return;
    }
    // A body of 10000 bytes with nCutAfter 5000 sends 5000, as blocks of 4096 and 904. The default
    // SIZE_MAX leaves the body's own size.
    const size_t l_nSend = std::min(l_answer.body.size(), l_answer.nCutAfter);
    // The stop flag is looked at before each block, so the destructor need not wait for the rest
    // of a delayed body.
    for (size_t l_nAt = 0; l_nAt < l_nSend && !m_bStop; l_nAt += 4096) {
        if (l_answer.nBlockDelayMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(l_answer.nBlockDelayMs));
        }
        if (!SendAll(a_fd, l_answer.body.data() + l_nAt, std::min<size_t>(4096, l_nSend - l_nAt))) {
            return;
        }
    }
    ::shutdown(a_fd, SHUT_WR);
}

// ---- UDP ----------------------------------------------------------------------------------------

LoopbackVersionServer::LoopbackVersionServer()
{
    m_fd = BindUdp();
    // Used for sending only. Its port differs from m_nPort, so an answer from it reaches the
    // client from an address it did not ask.
    m_otherFd = BindUdp();
    m_nPort = BoundPort(m_fd);
    m_thread = std::thread([this] { Run(); });
}

LoopbackVersionServer::~LoopbackVersionServer()
{
    m_bStop = true;
    m_thread.join();
    ::close(m_fd);
    ::close(m_otherFd);
}

void LoopbackVersionServer::SetAnswer(const std::string& a_bytes, bool a_bFromOtherPort)
{
    // Both values change under one lock, so Run cannot pair new bytes with the old choice of
    // socket.
    std::lock_guard<std::mutex> l_guard(m_lock);
    m_answer = a_bytes;
    m_bFromOther = a_bFromOtherPort;
}

// The request must match the datagram byte for byte. An empty a_bytes silences the server for that
// request; it does not fall back to the general answer. The choice of socket made in SetAnswer
// applies here too.
void LoopbackVersionServer::SetAnswerFor(const std::string& a_sRequest, const std::string& a_bytes)
{
    std::lock_guard<std::mutex> l_guard(m_lock);
    m_answersFor[a_sRequest] = a_bytes;
}

std::vector<std::string> LoopbackVersionServer::Requests() const
{
    std::lock_guard<std::mutex> l_guard(m_lock);
    return m_requests;
}

void LoopbackVersionServer::Run()
{
    while (!m_bStop) {
        pollfd l_poll{m_fd, POLLIN, 0};
        if (::poll(&l_poll, 1, 20) <= 0) {
            continue;
        }
        // Larger than the biggest UDP payload over IPv4 (65507 bytes), so no datagram is cut.
        char l_aBuffer[65536];
        sockaddr_in l_from{};
        socklen_t l_nFrom = sizeof l_from;
        const ssize_t l_nRead =
            ::recvfrom(m_fd, l_aBuffer, sizeof l_aBuffer, 0, reinterpret_cast<sockaddr*>(&l_from), &l_nFrom);
        // A length of 0 is a valid empty datagram and is recorded as an empty string; only a
        // negative result is skipped.
        if (l_nRead < 0) {
            continue;
        }
        std::string l_answer;
        bool l_bOther = false;
        {
            std::lock_guard<std::mutex> l_guard(m_lock);
            m_requests.emplace_back(l_aBuffer, static_cast<size_t>(l_nRead));
            const auto l_found = m_answersFor.find(m_requests.back());
            l_answer = l_found != m_answersFor.end() ? l_found->second : m_answer;
            l_bOther = m_bFromOther;
        }
        if (!l_answer.empty()) {
            ::sendto(l_bOther ? m_otherFd : m_fd, l_answer.data(), l_answer.size(), 0,
                     reinterpret_cast<const sockaddr*>(&l_from), l_nFrom);
        }
    }
}

// The kernel picks a free port, which is released again before the return. The number is not
// reserved after that.
uint16_t ClosedUdpPort()
{
    const int l_fd = BindUdp();
    const uint16_t l_nPort = BoundPort(l_fd);
    ::close(l_fd);
    return l_nPort;
}

}  // namespace qdv::test

// ---- FTP ----------------------------------------------------------------------------------------

namespace qdv::test {

namespace {

// Serves both the control port and the data ports of PASV. The caller owns the returned socket and
// must close it.
int ListenLoopback(uint16_t& r_nPort)
{
    const int l_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int l_nOn = 1;
    ::setsockopt(l_fd, SOL_SOCKET, SO_REUSEADDR, &l_nOn, sizeof l_nOn);
    const sockaddr_in l_address = Loopback(0);
    ::bind(l_fd, reinterpret_cast<const sockaddr*>(&l_address), sizeof l_address);
    ::listen(l_fd, 4);
    r_nPort = BoundPort(l_fd);
    return l_fd;
}

bool Reply(int a_fd, const std::string& a_sLine)
{
    const std::string l_sLine = a_sLine + "\r\n";
    return SendAll(a_fd, l_sLine.data(), l_sLine.size());
}

// One command line; empty at the end of the session.
std::string ReadLine(int a_fd, std::string& r_sPending, const std::atomic<bool>& a_bStop)
{
    // Bytes after the first line end stay in r_sPending for the next call: "PWD\r\nQUIT\r\n" gives
    // "PWD" now and "QUIT" next time, without another read.
    while (r_sPending.find("\r\n") == std::string::npos && !a_bStop) {
        pollfd l_poll{a_fd, POLLIN, 0};
        const int l_nReady = ::poll(&l_poll, 1, 50);
        // A timeout only leads back to the stop flag, so a client may stay idle for any time.
        if (l_nReady == 0) {
            continue;
        }
        char l_aBuffer[1024];
        const ssize_t l_nRead = l_nReady < 0 ? -1 : ::recv(a_fd, l_aBuffer, sizeof l_aBuffer, 0);
        if (l_nRead <= 0) {
            return std::string();
        }
        r_sPending.append(l_aBuffer, static_cast<size_t>(l_nRead));
    }
    const size_t l_nEnd = r_sPending.find("\r\n");
    if (l_nEnd == std::string::npos) {
        return std::string();
    }
    const std::string l_sLine = r_sPending.substr(0, l_nEnd);
    r_sPending.erase(0, l_nEnd + 2);
    return l_sLine;
}

}  // namespace

LoopbackFtpServer::LoopbackFtpServer()
{
    m_nListen = ListenLoopback(m_nPort);
    m_thread = std::thread([this] { Run(); });
}

LoopbackFtpServer::~LoopbackFtpServer()
{
    m_bStop = true;
    m_thread.join();
    ::close(m_nListen);
}

std::string LoopbackFtpServer::HostPort() const
{
    return "127.0.0.1:" + std::to_string(m_nPort);
}

void LoopbackFtpServer::Serve(const std::string& a_sPath, const std::string& a_bytes)
{
    std::lock_guard<std::mutex> l_guard(m_lock);
    m_files[a_sPath] = a_bytes;
}

std::vector<std::string> LoopbackFtpServer::Commands() const
{
    std::lock_guard<std::mutex> l_guard(m_lock);
    return m_commands;
}

void LoopbackFtpServer::Run()
{
    while (!m_bStop) {
        pollfd l_poll{m_nListen, POLLIN, 0};
        if (::poll(&l_poll, 1, 20) <= 0) {
            continue;
        }
        const int l_fd = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (l_fd >= 0) {
            Session(l_fd);
            ::close(l_fd);
        }
    }
}

// The folder and the prepared data connection are locals, so each session starts in "/" with
// neither PASV nor PORT in force. PASV or PORT prepares a connection, and the next RETR or NLST
// uses it up.
void LoopbackFtpServer::Session(int a_fd)
{
    std::string l_sPending;
    std::string l_sFolder = "/";
    int l_nPassive = -1;
    sockaddr_in l_active{};
    bool l_bActive = false;
    Reply(a_fd, "220 loopback");
    // In folder "/patch", "a.txt" becomes "/patch/a.txt"; in "/" it becomes "/a.txt" without a
    // doubled slash. A name that starts with "/" is taken as it is, and ".." is not resolved.
    const auto l_path = [&](const std::string& a_sName) {
        if (!a_sName.empty() && a_sName[0] == '/') {
            return a_sName;
        }
        return l_sFolder + (l_sFolder.back() == '/' ? "" : "/") + a_sName;
    };
    // A waiting passive listener goes before an active address. It accepts one connection within
    // two seconds and is then closed, so every transfer needs its own PASV or PORT. The caller
    // closes the returned socket; -1 means there is none.
    const auto l_dataConnection = [&]() -> int {
        if (l_nPassive >= 0) {
            pollfd l_poll{l_nPassive, POLLIN, 0};
            const int l_fd = ::poll(&l_poll, 1, 2000) > 0 ? ::accept4(l_nPassive, nullptr, nullptr, SOCK_CLOEXEC) : -1;
            ::close(l_nPassive);
            l_nPassive = -1;
            return l_fd;
        }
        if (l_bActive) {
            l_bActive = false;
            const int l_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(l_fd, reinterpret_cast<const sockaddr*>(&l_active), sizeof l_active) != 0) {
                ::close(l_fd);
                return -1;
            }
            return l_fd;
        }
        return -1;
    };
    for (;;) {
        const std::string l_sLine = ReadLine(a_fd, l_sPending, m_bStop);
        // ReadLine gives an empty string for a hang-up, a stop or a bare line end, and each of
        // them ends the session.
        if (l_sLine.empty()) {
            break;
        }
        {
            std::lock_guard<std::mutex> l_guard(m_lock);
            m_commands.push_back(l_sLine);
        }
        const std::string l_sVerb = l_sLine.substr(0, l_sLine.find(' '));
        const std::string l_sArgument = l_sLine.find(' ') == std::string::npos ? "" : l_sLine.substr(l_sLine.find(' ') + 1);
        std::string l_sFile;
        bool l_bFound = false;
        // The bytes are copied under the lock, so a Serve call during the transfer does not change
        // what is sent.
        if (l_sVerb == "SIZE" || l_sVerb == "RETR" || l_sVerb == "NLST") {
            std::lock_guard<std::mutex> l_guard(m_lock);
            const auto l_it = m_files.find(l_path(l_sArgument));
            l_bFound = l_it != m_files.end();
            if (l_bFound) {
                l_sFile = l_it->second;
            }
        }
        if (l_sVerb == "USER") {
            Reply(a_fd, l_sArgument == "anonymous" ? "331 send a password" : "530 anonymous only");
        } else if (l_sVerb == "PASS") {
            Reply(a_fd, "230 logged in");
        } else if (l_sVerb == "PWD") {
            Reply(a_fd, "257 \"" + l_sFolder + "\"");
        } else if (l_sVerb == "CWD") {
            // Any folder is accepted, served or not; a wrong one shows only when a file in it is
            // not found.
            l_sFolder = l_path(l_sArgument);
            Reply(a_fd, "250 ok");
        } else if (l_sVerb == "TYPE") {
            Reply(a_fd, "200 type set");
        } else if (l_sVerb == "SIZE") {
            Reply(a_fd, l_bFound ? "213 " + std::to_string(l_sFile.size()) : "550 no such file");
        } else if (l_sVerb == "PASV") {
            uint16_t l_nDataPort = 0;
            l_nPassive = ListenLoopback(l_nDataPort);
            // The port travels as two decimal bytes, high one first: 50000 is sent as 195,80,
            // since 195 * 256 + 80 = 50000.
            Reply(a_fd, "227 Entering Passive Mode (127,0,0,1," + std::to_string(l_nDataPort >> 8) + "," +
                            std::to_string(l_nDataPort & 255) + ")");
        } else if (l_sVerb == "PORT") {
            unsigned l_a[6] = {};
            if (m_bRefuseActive ||
                std::sscanf(l_sArgument.c_str(), "%u,%u,%u,%u,%u,%u", &l_a[0], &l_a[1], &l_a[2], &l_a[3], &l_a[4],
                            &l_a[5]) != 6) {
                Reply(a_fd, "500 active mode refused");
            } else {
                // Only the port is taken from the argument; the connection goes to loopback
                // whatever address the client named.
                l_active = Loopback(static_cast<uint16_t>(l_a[4] * 256 + l_a[5]));
                l_bActive = true;
                Reply(a_fd, "200 port ok");
            }
        } else if (l_sVerb == "RETR" || l_sVerb == "NLST") {
            // Only RETR needs a served file. NLST goes on and lists its own argument as the one
            // name.
            if (!l_bFound && l_sVerb == "RETR") {
                Reply(a_fd, "550 no such file");
                continue;
            }
            Reply(a_fd, "150 opening data connection");
            const int l_data = l_dataConnection();
            if (l_data < 0) {
                Reply(a_fd, "425 no data connection");
                continue;
            }
            const std::string l_sBody = l_sVerb == "RETR" ? l_sFile : l_sArgument + "\r\n";
            // The close of the data connection tells the client that the file has ended, so it
            // comes before the 226 reply.
            SendAll(l_data, l_sBody.data(), l_sBody.size());
            ::close(l_data);
            Reply(a_fd, "226 done");
        } else if (l_sVerb == "QUIT") {
            Reply(a_fd, "221 bye");
            break;
        } else {
            Reply(a_fd, "502 not here");
        }
    }
    // A PASV that no transfer followed leaves its listener open until here.
    if (l_nPassive >= 0) {
        ::close(l_nPassive);
    }
}

}  // namespace qdv::test
