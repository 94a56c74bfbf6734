#include "testsupport/folderhttpserver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>

namespace qdv::test {

namespace {

// send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed connection an
// error return instead of a SIGPIPE that would end the test process.
bool SendAll(int a_fd, const std::string& a_bytes)
{
    size_t l_nSent = 0;
    while (l_nSent < a_bytes.size()) {
        const ssize_t l_n = ::send(a_fd, a_bytes.data() + l_nSent, a_bytes.size() - l_nSent, MSG_NOSIGNAL);
        if (l_n <= 0) {
            return false;
        }
        l_nSent += static_cast<size_t>(l_n);
    }
    return true;
}

// The path's plain parts, or false when one of them could leave the folder or is no plain name.
bool SplitServedPath(const std::string& a_sPath, std::vector<std::string>& r_parts)
{
    // Percent signs are refused, not decoded, so "/a%20b" is not served and no encoded form of
    // ".." has to be considered.
    if (a_sPath.empty() || a_sPath[0] != '/' || a_sPath.find_first_of("\\%?#") != std::string::npos) {
        return false;
    }
    std::string l_sPart;
    std::istringstream l_in(a_sPath.substr(1));
    while (std::getline(l_in, l_sPart, '/')) {
        if (l_sPart.empty() || l_sPart == "." || l_sPart == "..") {
            return false;
        }
        r_parts.push_back(l_sPart);
    }
    // getline yields no empty part after a final slash, so "/a/" has to be caught by its last
    // character. A bare "/" leaves no parts at all.
    return !r_parts.empty() && a_sPath.back() != '/';
}

}  // namespace

FolderHttpServer::FolderHttpServer(std::string a_sFolder) : m_sFolder(std::move(a_sFolder))
{
    m_nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in l_address{};
    l_address.sin_family = AF_INET;
    l_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l_nLength = sizeof l_address;
    // The port was left at 0, so the system picks a free one and getsockname reads it back. If any
    // step fails no thread is started.
    if (m_nListen < 0 || ::bind(m_nListen, reinterpret_cast<sockaddr*>(&l_address), sizeof l_address) != 0 ||
        ::listen(m_nListen, 16) != 0 ||
        ::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&l_address), &l_nLength) != 0) {
        return;
    }
    m_nPort = ntohs(l_address.sin_port);
    // Started last, since Run uses the listening socket from its first pass.
    m_thread = std::thread([this] { Run(); });
}

FolderHttpServer::~FolderHttpServer()
{
    m_bStop = true;
    if (m_thread.joinable()) {
        // The join comes before the close, so the thread can't poll a descriptor that is already
        // closed. It may wait for a request still being answered.
        m_thread.join();
    }
    if (m_nListen >= 0) {
        ::close(m_nListen);
    }
}

std::string FolderHttpServer::Base() const
{
    return "http://127.0.0.1:" + std::to_string(m_nPort);
}

std::vector<std::string> FolderHttpServer::Requests() const
{
    std::lock_guard<std::mutex> l_guard(m_lock);
    return m_requests;
}

void FolderHttpServer::Run()
{
    while (!m_bStop) {
        pollfd l_poll{m_nListen, POLLIN, 0};
        // The 50 ms limit lets the loop look at m_bStop again even when no client connects.
        if (::poll(&l_poll, 1, 50) <= 0) {
            continue;
        }
        const int l_fd = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (l_fd >= 0) {
            Answer(l_fd);
            ::close(l_fd);
        }
    }
}

bool FolderHttpServer::ReadServed(const std::string& a_sPath, std::string& r_bytes) const
{
    std::vector<std::string> l_parts;
    if (!SplitServedPath(a_sPath, l_parts)) {
        return false;
    }
    // Each part is opened below the one before without following a link, so that neither a
    // name nor a link in the folder leads out of it.
    int l_fd = ::open(m_sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; l_fd >= 0 && i < l_parts.size(); ++i) {
        const bool l_bLast = i + 1 == l_parts.size();
        // Every part but the last must be a directory. A failure leaves l_fd negative, which ends
        // the loop and makes the path count as not served.
        const int l_next = ::openat(l_fd, l_parts[i].c_str(),
                                    (l_bLast ? O_RDONLY : O_RDONLY | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC);
        ::close(l_fd);
        l_fd = l_next;
    }
    struct stat l_info {};
    // The last part is opened without O_DIRECTORY and could be a directory, so the type is checked
    // on the open descriptor that is then read.
    if (l_fd < 0 || ::fstat(l_fd, &l_info) != 0 || !S_ISREG(l_info.st_mode)) {
        if (l_fd >= 0) {
            ::close(l_fd);
        }
        return false;
    }
    r_bytes.clear();
    char l_aBuffer[65536];
    ssize_t l_n = 0;
    while ((l_n = ::read(l_fd, l_aBuffer, sizeof l_aBuffer)) > 0) {
        r_bytes.append(l_aBuffer, static_cast<size_t>(l_n));
    }
    ::close(l_fd);
    // Zero is the end of the file; a negative value is a read error, which makes the request fail
    // instead of serving part of the file.
    return l_n == 0;
}

void FolderHttpServer::Answer(int a_fd)
{
    std::string l_sHead;
    char l_aBuffer[4096];
    // Reads up to the blank line that ends the headers, or until 65536 bytes have come in. A
    // client silent for five seconds, or one that closes early, gets no answer and is not
    // recorded.
    while (l_sHead.find("\r\n\r\n") == std::string::npos && l_sHead.size() < 65536) {
        pollfd l_poll{a_fd, POLLIN, 0};
        if (::poll(&l_poll, 1, 5000) <= 0) {
            return;
        }
        const ssize_t l_n = ::recv(a_fd, l_aBuffer, sizeof l_aBuffer, 0);
        if (l_n <= 0) {
            return;
        }
        l_sHead.append(l_aBuffer, static_cast<size_t>(l_n));
    }
    std::istringstream l_line(l_sHead.substr(0, l_sHead.find("\r\n")));
    std::string l_sMethod;
    std::string l_sPath;
    l_line >> l_sMethod >> l_sPath;
    // An absolute request names the same server; only its path counts.
    if (l_sPath.rfind("http://", 0) == 0) {
        const size_t l_nSlash = l_sPath.find('/', 7);
        l_sPath = l_nSlash == std::string::npos ? std::string("/") : l_sPath.substr(l_nSlash);
    }
    std::string l_bytes;
    const bool l_bKnownMethod = l_sMethod == "GET" || l_sMethod == "HEAD";
    const bool l_bServed = l_bKnownMethod && ReadServed(l_sPath, l_bytes);
    const int l_nStatus = l_bServed ? 200 : (l_bKnownMethod ? 404 : 405);
    {
        std::lock_guard<std::mutex> l_guard(m_lock);
        // Noted before the answer is sent, so a client that has its answer finds the request in
        // the list, for example as "/a.txt 200".
        m_requests.push_back(l_sPath + " " + std::to_string(l_nStatus));
    }
    if (!l_bServed) {
        l_bytes = "not here\n";
    }
    const std::string l_sReason = l_nStatus == 200 ? "OK" : (l_nStatus == 404 ? "Not Found" : "Method Not Allowed");
    std::string l_sAnswer = "HTTP/1.0 " + std::to_string(l_nStatus) + " " + l_sReason +
                            "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                            std::to_string(l_bytes.size()) + "\r\nConnection: close\r\n\r\n";
    // HEAD gets the same headers, including the length of the body that GET would have sent.
    if (l_sMethod != "HEAD") {
        l_sAnswer += l_bytes;
    }
    SendAll(a_fd, l_sAnswer);
}

// Answers the HTTP status, or 0 when the connection, the sending or the status line fails; r_body
// is then left as it was.
int HttpGet(uint16_t a_nPort, const std::string& a_sPath, std::string& r_body)
{
    const int l_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in l_address{};
    l_address.sin_family = AF_INET;
    l_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    l_address.sin_port = htons(a_nPort);
    if (l_fd < 0 || ::connect(l_fd, reinterpret_cast<sockaddr*>(&l_address), sizeof l_address) != 0 ||
        !SendAll(l_fd, "GET " + a_sPath + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n")) {
        if (l_fd >= 0) {
            ::close(l_fd);
        }
        return 0;
    }
    std::string l_sAnswer;
    char l_aBuffer[65536];
    // The end of the answer is the server closing the connection, not Content-Length. After five
    // seconds of silence, whatever has arrived is used.
    for (;;) {
        pollfd l_poll{l_fd, POLLIN, 0};
        if (::poll(&l_poll, 1, 5000) <= 0) {
            break;
        }
        const ssize_t l_n = ::recv(l_fd, l_aBuffer, sizeof l_aBuffer, 0);
        if (l_n <= 0) {
            break;
        }
        l_sAnswer.append(l_aBuffer, static_cast<size_t>(l_n));
    }
    ::close(l_fd);
    int l_nStatus = 0;
    // The minor version is read and skipped, so "HTTP/1.0 404 Not Found" gives 404.
    if (std::sscanf(l_sAnswer.c_str(), "HTTP/1.%*d %d", &l_nStatus) != 1) {
        return 0;
    }
    const size_t l_nBody = l_sAnswer.find("\r\n\r\n");
    r_body = l_nBody == std::string::npos ? std::string() : l_sAnswer.substr(l_nBody + 4);
    return l_nStatus;
}

}  // namespace qdv::test
