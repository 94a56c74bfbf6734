#include "qdpatcher/versionquery.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/ini.h"
#include "platform/sock.h"
#include "qdpatcher/log.h"
#include "qdpatcher/threadpriority.h"

namespace qdv::patcher {

namespace {

const char* ReceiveName(int a_nErrno)
{
    switch (a_nErrno) {
    case EINTR: return "WSAEINTR ";
    case EFAULT: return "WSAEFAULT ";
    case EINVAL: return "WSAEINVAL ";
    case EAGAIN: return "WSAEWOULDBLOCK ";
    case EINPROGRESS: return "WSAEINPROGRESS ";
    case ENOTSOCK: return "WSAENOTSOCK ";
    case EMSGSIZE: return "WSAEMSGSIZE ";
    case EOPNOTSUPP: return "WSAEOPNOTSUPP ";
    case ENETDOWN: return "WSAENETDOWN ";
    case ENETRESET: return "WSAENETRESET ";
    case EISCONN: return "WSAEISCONN ";
    case ESHUTDOWN: return "WSAESHUTDOWN ";
    case ETIMEDOUT: return "WSAETIMEDOUT ";
    case ECONNREFUSED: return "Unable to reach Patch Version Server ";
    default: return "Read Response recvfrom() Error Code =";
    }
}

const char* SendName(int a_nErrno)
{
    switch (a_nErrno) {
    case EACCES: return "WSAEACCES ";
    case EFAULT: return "WSAEFAULT ";
    case EINVAL: return "WSAEINVAL ";
    case EAGAIN: return "WSAEWOULDBLOCK ";
    case ENOTSOCK: return "WSAENOTSOCK ";
    case EDESTADDRREQ: return "WSAEDESTADDRREQ ";
    case EMSGSIZE: return "WSAEMSGSIZE ";
    case EOPNOTSUPP: return "WSAEOPNOTSUPP ";
    case EAFNOSUPPORT: return "WSAEAFNOSUPPORT ";
    case EADDRNOTAVAIL: return "WSAEADDRNOTAVAIL ";
    case ENETDOWN: return "WSAENETDOWN ";
    case ENETUNREACH: return "WSAENETUNREACH ";
    case ENETRESET: return "WSAENETRESET ";
    case ECONNABORTED: return "WSAECONNABORTED ";
    case ENOBUFS: return "WSAENOBUFS ";
    case ENOTCONN: return "WSAENOTCONN ";
    case ESHUTDOWN: return "WSAESHUTDOWN ";
    case ETIMEDOUT: return "WSAETIMEDOUT ";
    case EHOSTUNREACH: return "WSAEHOSTUNREACH ";
    case ECONNREFUSED: return "Unable to reach Patch Version Server ";
    default: return "sendto() Error Code =";
    }
}

// The host of an address "scheme://host/folder" or "host/folder".
std::string HostOf(const std::string& a_sAddress)
{
    std::string l_sRest = a_sAddress;
    const size_t l_nScheme = l_sRest.find("://");
    if (l_nScheme != std::string::npos) {
        l_sRest = l_sRest.substr(l_nScheme + 3);
    }
    return l_sRest.substr(0, l_sRest.find_first_of("/\\:"));
}

}  // namespace

ServerSettings ReadServerSettings(const std::string& a_sNativeFile)
{
    ServerSettings l_settings;
    std::string l_sValue;
    const auto l_read = [&](const char* a_pKey, std::string& r_sTarget) {
        if (ini::ReadValue(a_sNativeFile, "Server", a_pKey, l_sValue)) {
            r_sTarget = l_sValue;
        }
    };
    l_read("PatchBase", l_settings.sPatchBase);
    l_read("VersionHost", l_settings.sVersionHost);
    l_read("Support", l_settings.sSupport);
    l_read("WebStore", l_settings.sWebStore);
    l_read("PublicKey", l_settings.sPublicKey);
    int32_t l_nPort = 0;
    if (ini::ReadValue(a_sNativeFile, "Server", "VersionPort", l_sValue) && ini::ParseIniInteger(l_sValue, l_nPort) &&
        l_nPort >= 1 && l_nPort <= 65535) {
        l_settings.nVersionPort = static_cast<uint16_t>(l_nPort);
    }
    const auto l_readSeconds = [&](const char* a_pKey, int& r_nTargetMs) {
        int32_t l_nSeconds = 0;
        if (ini::ReadValue(a_sNativeFile, "Server", a_pKey, l_sValue) && ini::ParseIniInteger(l_sValue, l_nSeconds) &&
            l_nSeconds >= 1 && l_nSeconds <= 3600) {
            r_nTargetMs = l_nSeconds * 1000;
        }
    };
    l_readSeconds("ConnectTimeout", l_settings.nConnectTimeoutMs);
    l_readSeconds("ReadTimeout", l_settings.nReadTimeoutMs);
    if (l_settings.sVersionHost.empty()) {
        l_settings.sVersionHost = HostOf(l_settings.sPatchBase);
    }
    return l_settings;
}

std::string BuildVersionRequest(std::string_view a_sRequest)
{
    std::string l_sDatagram = "VPUS";
    for (size_t l_n = 0; l_n < a_sRequest.size();) {
        if (a_sRequest.substr(l_n, 3) == "QDV") {
            l_n += 3;
        } else {
            l_sDatagram += a_sRequest[l_n++];
        }
    }
    return l_sDatagram;
}

AnswerKind ReadVersionAnswer(std::string_view a_sDatagram, std::string& r_sText)
{
    r_sText.clear();
    if (a_sDatagram.size() < 4) {
        return AnswerKind::kShort;
    }
    static constexpr char kTag[] = "VPSU";
    for (size_t l_n = 0; l_n < 4; ++l_n) {
        char l_c = a_sDatagram[l_n];
        if (l_c >= 'a' && l_c <= 'z') {
            l_c = static_cast<char>(l_c - 'a' + 'A');
        }
        if (l_c != kTag[l_n]) {
            return AnswerKind::kWrongTag;
        }
    }
    if (a_sDatagram.size() == 4) {
        return AnswerKind::kEmpty;
    }
    r_sText.assign(a_sDatagram.substr(4));
    return AnswerKind::kText;
}

std::string ReceiveErrorLine(int a_nErrno)
{
    return std::string(ReceiveName(a_nErrno)) + std::to_string(a_nErrno);
}

std::string SendErrorLine(int a_nErrno)
{
    return std::string(SendName(a_nErrno)) + "sendto() failed. " + std::to_string(a_nErrno);
}

VersionQuery::~VersionQuery()
{
    std::lock_guard<std::mutex> l_guard(m_threadLock);
    for (std::thread& l_thread : m_threads) {
        l_thread.join();
    }
}

void VersionQuery::SetServer(const std::string& a_sHost, uint16_t a_nPort, int a_nTimeoutMs)
{
    std::lock_guard<std::mutex> l_guard(m_lock);
    m_sHost = a_sHost;
    m_nPort = a_nPort;
    m_nTimeoutMs = a_nTimeoutMs;
}

void VersionQuery::SetRequest(const std::string& a_sRequest)
{
    std::lock_guard<std::mutex> l_guard(m_lock);
    m_sRequest = a_sRequest;
}

void VersionQuery::ClearSlot(int a_nSlot)
{
    std::lock_guard<std::mutex> l_guard(m_lock);
    if (a_nSlot >= 0 && a_nSlot < kAnswerSlots) {
        m_slots[static_cast<size_t>(a_nSlot)].clear();
    }
}

std::string VersionQuery::Slot(int a_nSlot) const
{
    std::lock_guard<std::mutex> l_guard(m_lock);
    return a_nSlot >= 0 && a_nSlot < kAnswerSlots ? m_slots[static_cast<size_t>(a_nSlot)] : std::string();
}

void VersionQuery::Start(int a_nSlot)
{
    const bool l_bSlot = a_nSlot >= 0 && a_nSlot < kAnswerSlots;
    if (l_bSlot) {
        std::lock_guard<std::mutex> l_guard(m_lock);
        ++m_pending[static_cast<size_t>(a_nSlot)];
    }
    std::lock_guard<std::mutex> l_guard(m_threadLock);
    m_threads.emplace_back([this, a_nSlot, l_bSlot] {
        RaiseThreadPriority();
        VersionQueryThread(a_nSlot);
        if (l_bSlot) {
            std::lock_guard<std::mutex> l_slotGuard(m_lock);
            --m_pending[static_cast<size_t>(a_nSlot)];
        }
    });
}

bool VersionQuery::Pending(int a_nSlot) const
{
    std::lock_guard<std::mutex> l_guard(m_lock);
    return a_nSlot >= 0 && a_nSlot < kAnswerSlots && m_pending[static_cast<size_t>(a_nSlot)] > 0;
}

int VersionQuery::VersionQueryThread(int a_nSlot)
{
    if (a_nSlot < 0 || a_nSlot >= kAnswerSlots) {
        return 1;
    }
    std::string l_sRequest;
    {
        std::lock_guard<std::mutex> l_guard(m_lock);
        l_sRequest = m_sRequest;
    }
    QueryPatchVersion(l_sRequest, a_nSlot);
    return 1;
}

void VersionQuery::Debug(const std::string& a_sText, bool a_bRed)
{
    m_log.LogLine(QString::fromLatin1(a_sText.data(), static_cast<qsizetype>(a_sText.size())), QString(), true,
                  a_bRed ? kLogRed : kLogWhite);
}

bool VersionQuery::QueryPatchVersion(const std::string& a_sRequest, int a_nSlot)
{
    std::string l_sHost;
    uint16_t l_nPort = 0;
    int l_nTimeoutMs = 0;
    {
        std::lock_guard<std::mutex> l_guard(m_lock);
        l_sHost = m_sHost;
        l_nPort = m_nPort;
        l_nTimeoutMs = m_nTimeoutMs;
    }
    Debug("WSAStartup Success.", false);
    uint16_t l_nBound = 0;
    const sock::Handle l_hSocket = sock::OpenUdp(0, l_nBound);
    if (l_hSocket == sock::kInvalidHandle) {
        m_log.LogResource(2050, QStringLiteral(": socket() Error Code = %1").arg(errno), true, kLogRed);
        return false;
    }
    Debug("Socket Bound Success.", false);
    const auto l_close = [&] { sock::Close(l_hSocket); };

    Debug(l_sHost, false);
    uint32_t l_nAddress = 0;
    bool l_bResolved = false;
    if (!sock::ParseDotted(l_sHost, l_nAddress)) {
        sock::HostLookup l_lookup;
        l_lookup.Start(l_sHost);
        if (!l_lookup.Wait(l_nTimeoutMs, l_bResolved, l_nAddress) || !l_bResolved) {
            l_nAddress = 0;
        }
    }
    Debug(l_nAddress != 0 ? sock::DottedText(l_nAddress) : std::string(), false);

    // Tied to the server's address and port, the socket hears the refusal of a closed port and
    // takes no datagram from anyone else.
    if (l_nAddress != 0) {
        sockaddr_in l_to{};
        l_to.sin_family = AF_INET;
        l_to.sin_addr.s_addr = htonl(l_nAddress);
        l_to.sin_port = htons(l_nPort);
        ::connect(l_hSocket, reinterpret_cast<const sockaddr*>(&l_to), sizeof l_to);
    }
    const std::string l_sDatagram = BuildVersionRequest(a_sRequest);
    if (l_nAddress == 0 || !sock::SendTo(l_hSocket, reinterpret_cast<const uint8_t*>(l_sDatagram.data()),
                                         static_cast<uint32_t>(l_sDatagram.size()), l_nAddress, l_nPort)) {
        Debug(SendErrorLine(l_nAddress == 0 ? EDESTADDRREQ : errno), true);
        Debug("Error sending data to patch server.", true);
        l_close();
        return false;
    }
    Debug("Sent request to patch server.", false);

    std::vector<uint8_t> l_buffer(65535);
    uint32_t l_nLength = 0;
    const auto l_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(l_nTimeoutMs);
    for (;;) {
        const auto l_nLeft = std::chrono::duration_cast<std::chrono::milliseconds>(l_deadline -
                                                                                    std::chrono::steady_clock::now())
                                 .count();
        if (l_nLeft <= 0) {
            Debug(ReceiveErrorLine(ETIMEDOUT), true);
            l_close();
            return false;
        }
        pollfd l_poll{l_hSocket, POLLIN, 0};
        if (::poll(&l_poll, 1, static_cast<int>(l_nLeft)) <= 0) {
            continue;
        }
        uint32_t l_nFrom = 0;
        uint16_t l_nFromPort = 0;
        const sock::ReceiveStatus l_status =
            sock::ReceiveFrom(l_hSocket, l_buffer.data(), static_cast<uint32_t>(l_buffer.size()), true, l_nLength,
                              l_nFrom, l_nFromPort);
        if (l_status == sock::ReceiveStatus::Nothing || l_status == sock::ReceiveStatus::TooLong) {
            continue;
        }
        if (l_status == sock::ReceiveStatus::Failed) {
            Debug(ReceiveErrorLine(errno), true);
            l_close();
            return false;
        }
        if (l_nFrom == l_nAddress && l_nFromPort == l_nPort) {
            break;
        }
    }
    l_close();
    Debug("Received version information from patch server.", false);
    std::string l_sText;
    switch (ReadVersionAnswer(std::string_view(reinterpret_cast<const char*>(l_buffer.data()), l_nLength), l_sText)) {
    case AnswerKind::kShort:
        Debug("Unknown response from patch server.", true);
        return false;
    case AnswerKind::kWrongTag:
        Debug("Uknown message type received from patch server", true);
        return false;
    case AnswerKind::kEmpty:
        return false;
    case AnswerKind::kText:
        break;
    }
    std::lock_guard<std::mutex> l_guard(m_lock);
    m_slots[static_cast<size_t>(a_nSlot)] = std::move(l_sText);
    return true;
}

}  // namespace qdv::patcher
