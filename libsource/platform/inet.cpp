/*
 * Downloads a URL through libcurl and measures the round trip of an ICMP echo, both blocking the
 * calling thread until they end. For a download, Get puts its arguments into a Transfer on its
 * stack and hands that to libcurl, whose callbacks run on the same thread inside
 * curl_easy_perform. They pass the head and then the pieces of the body to the caller's functions,
 * and either function can end the transfer by answering false. Afterwards Get turns libcurl's code
 * and the recorded refusal into one outcome with an error text. The echo shares nothing with this
 * and works on a socket of its own.
 */
#include "platform/inet.h"

#include <curl/curl.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace qdv::inet {

namespace {

// The certificate file the tests' loopback TLS server is trusted through; empty: the system's.
std::string g_sTestTrust;

// What the libcurl callbacks need to know of one Get call. The pointers borrow Get's arguments and
// own nothing, so a Transfer must not outlive that call.
struct Transfer {
    CURL* pCurl = nullptr;
    const Request* pRequest = nullptr;
    const std::function<bool(const Head&)>* pOnHead = nullptr;
    const std::function<bool(const char*, size_t)>* pOnBody = nullptr;
    Head head;
    bool bHeadGiven = false;
    // Tells the caller's own refusal apart from other failures: libcurl reports a callback that
    // gave up as the same write error.
    bool bRefused = false;
};

// Reports the head at most once, before the first piece of the body. A refusal is answered false
// only on that first call and later calls answer true, so whoever gets false must end the
// transfer.
bool GiveHead(Transfer& r_transfer)
{
    if (r_transfer.bHeadGiven) {
        return true;
    }
    r_transfer.bHeadGiven = true;
    long l_nStatus = 0;
    curl_easy_getinfo(r_transfer.pCurl, CURLINFO_RESPONSE_CODE, &l_nStatus);
    // Stays -1 when the server names no length.
    curl_off_t l_nLength = -1;
    curl_easy_getinfo(r_transfer.pCurl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &l_nLength);
    // FTP reply codes are not HTTP statuses, so an ftp address reports 0.
    r_transfer.head.nStatus = r_transfer.pRequest->sUrl.rfind("ftp://", 0) == 0 ? 0 : l_nStatus;
    r_transfer.head.nLength = static_cast<int64_t>(l_nLength);
    if (*r_transfer.pOnHead && !(*r_transfer.pOnHead)(r_transfer.head)) {
        r_transfer.bRefused = true;
        return false;
    }
    return true;
}

// libcurl may call this many times per transfer; any answer other than the number of bytes offered
// ends it.
size_t WriteBody(char* a_pData, size_t a_nSize, size_t a_nCount, void* a_pTransfer)
{
    Transfer& l_transfer = *static_cast<Transfer*>(a_pTransfer);
    const size_t l_nBytes = a_nSize * a_nCount;
    if (!GiveHead(l_transfer)) {
        return CURL_WRITEFUNC_ERROR;
    }
    if (*l_transfer.pOnBody && !(*l_transfer.pOnBody)(a_pData, l_nBytes)) {
        l_transfer.bRefused = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return l_nBytes;
}

// A non-zero answer makes curl_easy_perform return CURLE_ABORTED_BY_CALLBACK. The stop flag is
// atomic because another thread may set it while Get blocks.
int Progress(void* a_pTransfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const Transfer& l_transfer = *static_cast<Transfer*>(a_pTransfer);
    const std::atomic<bool>* l_pStop = l_transfer.pRequest->pStop;
    return l_pStop != nullptr && l_pStop->load() ? 1 : 0;
}

void GlobalInit()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

Result Get(const Request& a_request, const std::function<bool(const Head&)>& a_onHead,
           const std::function<bool(const char*, size_t)>& a_onBody)
{
    GlobalInit();
    Result l_result;
    CURL* l_pCurl = curl_easy_init();
    if (l_pCurl == nullptr) {
        l_result.sError = "The internet layer could not start.";
        return l_result;
    }
    Transfer l_transfer;
    l_transfer.pCurl = l_pCurl;
    l_transfer.pRequest = &a_request;
    l_transfer.pOnHead = &a_onHead;
    l_transfer.pOnBody = &a_onBody;

    // An empty list stays null, which libcurl takes as no extra headers.
    curl_slist* l_pHeaders = nullptr;
    for (const std::string& l_sHeader : a_request.headers) {
        l_pHeaders = curl_slist_append(l_pHeaders, l_sHeader.c_str());
    }
    if (a_request.bReload) {
        l_pHeaders = curl_slist_append(l_pHeaders, "Cache-Control: no-cache");
        l_pHeaders = curl_slist_append(l_pHeaders, "Pragma: no-cache");
    }
    char l_aError[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(l_pCurl, CURLOPT_URL, a_request.sUrl.c_str());
    curl_easy_setopt(l_pCurl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    // Limits redirects as well, so a server cannot lead the transfer to another scheme such as
    // file.
    curl_easy_setopt(l_pCurl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(l_pCurl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(l_pCurl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(l_pCurl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(l_pCurl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!g_sTestTrust.empty()) {
        curl_easy_setopt(l_pCurl, CURLOPT_CAINFO, g_sTestTrust.c_str());
    }
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    curl_easy_setopt(l_pCurl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(l_pCurl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(a_request.nConnectTimeoutMs));
    if (a_request.nStallTimeoutMs > 0) {
        // Less than one byte a second over the whole stall time is a server that does not answer.
        curl_easy_setopt(l_pCurl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // libcurl counts this limit in whole seconds, so milliseconds are rounded up: 2500 gives
        // (2500 + 999) / 1000 = 3.
        curl_easy_setopt(l_pCurl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max(1, (a_request.nStallTimeoutMs + 999) / 1000)));
    }
    curl_easy_setopt(l_pCurl, CURLOPT_HTTPHEADER, l_pHeaders);
    curl_easy_setopt(l_pCurl, CURLOPT_ERRORBUFFER, l_aError);
    curl_easy_setopt(l_pCurl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(l_pCurl, CURLOPT_WRITEDATA, &l_transfer);
    // Progress is off by default, and without this line the stop flag would never be looked at.
    curl_easy_setopt(l_pCurl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(l_pCurl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(l_pCurl, CURLOPT_XFERINFODATA, &l_transfer);
    curl_easy_setopt(l_pCurl, CURLOPT_BUFFERSIZE, 4096L);
    if (!a_request.sAgent.empty()) {
        curl_easy_setopt(l_pCurl, CURLOPT_USERAGENT, a_request.sAgent.c_str());
    }
    curl_easy_setopt(l_pCurl, CURLOPT_TRANSFERTEXT, 0L);
    // With the extended commands off, FTP uses plain PASV and PORT.
    curl_easy_setopt(l_pCurl, CURLOPT_FTP_USE_EPSV, 0L);
    curl_easy_setopt(l_pCurl, CURLOPT_FTP_USE_EPRT, 0L);
    if (!a_request.bFtpPassive) {
        // Selects active FTP, where the server connects back; "-" offers the address the control
        // connection already uses.
        curl_easy_setopt(l_pCurl, CURLOPT_FTPPORT, "-");
    }

    const CURLcode l_code = curl_easy_perform(l_pCurl);
    // An empty body never reaches WriteBody, so the head is reported here. A refusal at this point
    // still counts as stopped although libcurl succeeded.
    if (l_code == CURLE_OK) {
        GiveHead(l_transfer);
    }
    l_result.head = l_transfer.head;
    // The transfer failed before any body arrived; a status already received is still kept for the
    // caller.
    if (!l_transfer.bHeadGiven) {
        long l_nStatus = 0;
        curl_easy_getinfo(l_pCurl, CURLINFO_RESPONSE_CODE, &l_nStatus);
        l_result.head.nStatus = a_request.sUrl.rfind("ftp://", 0) == 0 ? 0 : l_nStatus;
    }
    switch (l_code) {
    // HTTP error pages end here too, since libcurl is not told to fail on them: a 404 is kDone
    // with status 404, and the caller must look at the status.
    case CURLE_OK:
        l_result.outcome = l_transfer.bRefused ? Outcome::kStopped : Outcome::kDone;
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        l_result.outcome = Outcome::kNoConnection;
        break;
    case CURLE_OPERATION_TIMEDOUT:
        l_result.outcome = Outcome::kTimedOut;
        break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        l_result.outcome = Outcome::kNotFound;
        break;
    case CURLE_PARTIAL_FILE:
        l_result.outcome = Outcome::kCutShort;
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        l_result.outcome = Outcome::kStopped;
        break;
    case CURLE_WRITE_ERROR:
        l_result.outcome = l_transfer.bRefused ? Outcome::kStopped : Outcome::kFailed;
        break;
    default:
        l_result.outcome = Outcome::kFailed;
        break;
    }
    if (l_result.outcome == Outcome::kTimedOut) {
        // Said in the updater's words, with the limit that ran out.
        curl_off_t l_nConnectUs = 0;
        // Zero means no connection was ever made, which decides which of the two limits the
        // message names.
        curl_easy_getinfo(l_pCurl, CURLINFO_CONNECT_TIME_T, &l_nConnectUs);
        char l_aWhy[160];
        if (l_nConnectUs == 0) {
            std::snprintf(l_aWhy, sizeof l_aWhy, "No connection to the server within %d s.",
                          std::max(1, (a_request.nConnectTimeoutMs + 999) / 1000));
        } else {
            std::snprintf(l_aWhy, sizeof l_aWhy, "The server sent nothing for %d s.",
                          std::max(1, (a_request.nStallTimeoutMs + 999) / 1000));
        }
        l_result.sError = l_aWhy;
    } else if (l_result.outcome != Outcome::kDone) {
        l_result.sError = l_aError[0] != '\0' ? l_aError : curl_easy_strerror(l_code);
    }
    // libcurl keeps only a pointer to the header list, so it may be freed only once the transfer
    // is over.
    curl_slist_free_all(l_pHeaders);
    curl_easy_cleanup(l_pCurl);
    return l_result;
}

// Uses the datagram form of ICMP, which needs no raw socket but which the system may deny. The
// round trip stays -1 unless the answer is kReply.
EchoResult Echo(uint32_t a_nAddress, int a_nTimeoutMs, int& r_nRoundTripMs)
{
    r_nRoundTripMs = -1;
    const int l_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (l_fd < 0) {
        return (errno == EACCES || errno == EPERM || errno == EPROTONOSUPPORT || errno == EAFNOSUPPORT)
                   ? EchoResult::kNotAvailable
                   : EchoResult::kNoReply;
    }
    sockaddr_in l_to{};
    l_to.sin_family = AF_INET;
    l_to.sin_addr.s_addr = htonl(a_nAddress);
    // An echo request without data; the kernel fills in the identifier of this socket.
    uint8_t l_aPacket[8] = {ICMP_ECHO, 0, 0, 0, 0, 0, 0, 1};
    const auto l_start = std::chrono::steady_clock::now();
    if (::sendto(l_fd, l_aPacket, sizeof l_aPacket, 0, reinterpret_cast<const sockaddr*>(&l_to), sizeof l_to) < 0) {
        ::close(l_fd);
        return EchoResult::kNoReply;
    }
    const auto l_deadline = l_start + std::chrono::milliseconds(a_nTimeoutMs);
    for (;;) {
        // Worked out anew each round, so unrelated packets cannot stretch the wait: with a limit
        // of 1000 ms and a stray packet after 300 ms, the next poll waits at most 700 ms.
        const auto l_nLeft =
            std::chrono::duration_cast<std::chrono::milliseconds>(l_deadline - std::chrono::steady_clock::now()).count();
        if (l_nLeft <= 0) {
            break;
        }
        pollfd l_poll{l_fd, POLLIN, 0};
        if (::poll(&l_poll, 1, static_cast<int>(l_nLeft)) <= 0) {
            // A time-out or an interrupted poll both go back to the deadline check, which ends the
            // loop.
            continue;
        }
        uint8_t l_aReply[256];
        const ssize_t l_nRead = ::recv(l_fd, l_aReply, sizeof l_aReply, 0);
        // This kind of socket delivers the ICMP header first, without the IP header. Bytes 6 and 7
        // are the sequence number and must match the 1 that was sent.
        if (l_nRead >= 8 && l_aReply[0] == ICMP_ECHOREPLY && l_aReply[6] == 0 && l_aReply[7] == 1) {
            r_nRoundTripMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - l_start)
                                                  .count());
            ::close(l_fd);
            return EchoResult::kReply;
        }
    }
    ::close(l_fd);
    return EchoResult::kNoReply;
}

// Get reads this string without a lock, so set it while no download is running. An empty name
// returns to the system's certificates.
void SetTrustedCertificatesForTests(const std::string& a_sPemFile)
{
    g_sTestTrust = a_sPemFile;
}

}  // namespace qdv::inet
