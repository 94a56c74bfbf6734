/*
 * Fetches patch archives and signed text lists for the patcher, over HTTP or FTP, and tests
 * whether the patch server can be reached. A list is asked of the version server first and read as
 * a file over HTTP if that gives no correctly signed answer; its text is used only after the
 * signature check. An archive is tried on sites ordered by ping time, written to a local file and
 * accepted only when its digest matches. Transfers report 1 for success, 0 for a failure that is
 * not repeated the same way and -1 for one worth repeating, and the site loops build on that. The
 * updater's m_bStopRequest is shared by these steps: once it is set, transfers end with 0 and the
 * site loops give up.
 */
#include "qdpatcher/download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/folders.h"
#include "platform/secret.h"
#include "platform/sock.h"
#include "qdpatcher/filedigest.h"
#include "qdpatcher/patchlists.h"
#include "qdpatcher/registryaccess.h"
#include "qdpatcher/updater.h"

namespace qdv::patcher {

namespace {

// Turns each byte into one character, so text from a server can be logged whatever bytes it holds.
// The length is passed along, so a zero byte does not cut the text short.
QString Latin(const std::string& a_sText)
{
    return QString::fromLatin1(a_sText.data(), static_cast<qsizetype>(a_sText.size()));
}

// Host and folder of an HTTP address: "http://" cut, the host up to the first "/", the folder from
// there on with a "/" at its end.
void SplitHttp(const std::string& a_sSite, std::string& r_sHost, std::string& r_sFolder)
{
    std::string l_sRest = a_sSite;
    const size_t l_nScheme = l_sRest.find("http://");
    if (l_nScheme != std::string::npos) {
        l_sRest.erase(0, l_nScheme + 7);
    }
    const size_t l_nSlash = l_sRest.find('/');
    r_sHost = l_sRest.substr(0, l_nSlash);
    r_sFolder = l_nSlash == std::string::npos ? std::string() : l_sRest.substr(l_nSlash);
    if (r_sFolder.empty() || r_sFolder.back() != '/') {
        r_sFolder += '/';
    }
}

// Takes either scheme, unlike SplitHttp, because sites of both kinds are pinged. A backslash ends
// the host as well. The port is kept here and cut later by PlainHost.
std::string SiteHost(const std::string& a_sSite)
{
    std::string l_sRest = a_sSite;
    for (const char* l_pScheme : {"http://", "ftp://"}) {
        const size_t l_nAt = l_sRest.find(l_pScheme);
        if (l_nAt != std::string::npos) {
            l_sRest.erase(0, l_nAt + std::char_traits<char>::length(l_pScheme));
            break;
        }
    }
    return l_sRest.substr(0, l_sRest.find_first_of("/\\"));
}

std::string PlainHost(const std::string& a_sHost)
{
    return a_sHost.substr(0, a_sHost.find(':'));
}

// Gives an IPv4 address for a host name or a dotted address. True means that r_nAddress was filled
// in; it is set to 0 first, so an early failure leaves no old address behind.
bool Resolve(const std::string& a_sHost, int a_nTimeoutMs, uint32_t& r_nAddress)
{
    r_nAddress = 0;
    const std::string l_sHost = PlainHost(a_sHost);
    if (l_sHost.empty()) {
        return false;
    }
    // A leading digit marks a dotted address, which is parsed on the spot and needs no lookup or
    // waiting.
    if (l_sHost[0] >= '0' && l_sHost[0] <= '9') {
        return sock::ParseDotted(l_sHost, r_nAddress);
    }
    sock::HostLookup l_lookup;
    l_lookup.Start(l_sHost);
    bool l_bResolved = false;
    // Both parts are needed: Wait must end within the time-out, and the lookup that ended must
    // have found the name.
    return l_lookup.Wait(a_nTimeoutMs, l_bResolved, r_nAddress) && l_bResolved;
}

}  // namespace

// The factor is 1/1024000, so one unit here is 1000 blocks of 1024 bytes. That lets SizeText get
// its smaller unit by multiplying by 1000: 512000 bytes give 0.5, shown as 500.
float Megabytes(int64_t a_nBytes)
{
    return static_cast<float>(a_nBytes) * 9.765625e-7f;
}

// From 1.0 up the size has one decimal and the a_sMb suffix, below that it is a whole number with
// a_sKb. 2560000 bytes come in as 2.5 and are shown as "2.5", 512000 bytes as "500".
QString SizeText(float a_fMegabytes, const QString& a_sMb, const QString& a_sKb)
{
    char l_aText[64];
    if (a_fMegabytes >= 1.0f) {
        std::snprintf(l_aText, sizeof l_aText, "%.1f", static_cast<double>(a_fMegabytes));
        return QString::fromLatin1(l_aText) + a_sMb;
    }
    std::snprintf(l_aText, sizeof l_aText, "%.0f", static_cast<double>(a_fMegabytes * 1000.0f));
    return QString::fromLatin1(l_aText) + a_sKb;
}

bool IsHttpSite(const std::string& a_sSite)
{
    return a_sSite.find("http://") != std::string::npos || a_sSite.find("ftp://") == std::string::npos;
}

Fetcher::Fetcher(Updater& a_updater, VersionQuery& a_query, ServerSettings a_settings)
    : m_updater(a_updater), m_query(a_query), m_settings(std::move(a_settings))
{
    // The system calls sit in replaceable callables, so the logic below can run with other sources
    // of disk space, echoes, interfaces and time. Free space is measured for the current
    // directory.
    freeSpace = [](uint64_t& r_nBytes) { return folders::FreeSpace(".", r_nBytes); };
    echo = [](uint32_t a_nAddress, int a_nTimeoutMs, int& r_nMs) { return inet::Echo(a_nAddress, a_nTimeoutMs, r_nMs); };
    interfaces = [] { return sock::InterfaceAddresses(); };
    sleepMs = [](int a_nMs) { std::this_thread::sleep_for(std::chrono::milliseconds(a_nMs)); };
    // Reads from m_settings, not a_settings, which has already been moved from by the initialiser
    // list.
    m_query.SetServer(m_settings.sVersionHost, m_settings.nVersionPort, m_settings.nVersionTimeoutMs);
}

void Fetcher::Debug(const QString& a_sText, bool a_bRed)
{
    m_updater.Log().LogLine(a_sText, QString(), true, a_bRed ? kLogRed : kLogWhite);
}

void Fetcher::Line(int a_nId, const QString& a_sDetail, const QColor& a_colour, bool a_bDebug)
{
    m_updater.Log().LogResource(a_nId, a_sDetail, a_bDebug, a_colour);
}

// Milliseconds, kept between 500 and 600000, with 1000 when nothing is set. Text that is not a
// number parses as 0 and so becomes 500; "800" stays 800. The value also serves as the delay of a
// site that does not answer.
int Fetcher::PingTimeout() const
{
    const std::string l_sValue = m_updater.Setting("Ping Timeout");
    if (l_sValue.empty()) {
        return 1000;
    }
    const long l_nValue = std::strtol(l_sValue.c_str(), nullptr, 10);
    return l_nValue < 500 ? 500 : static_cast<int>(std::min<long>(l_nValue, 600000));
}

// Callers start r_nShown at a value no percentage has, so the first call reports even 0%. Later
// calls pass only changes on, which keeps a body arriving in many small pieces from flooding the
// callbacks. a_nLength must not be 0.
void Fetcher::ShowPercent(int64_t a_nTotal, int64_t a_nLength, int& r_nShown, bool a_bCaption)
{
    // Worked out in double, so the product with 100 cannot overflow for large files. 1536 of 4096
    // bytes give 37.5, cut to 37.
    const int l_nPercent = static_cast<int>(static_cast<double>(a_nTotal) * 100.0 / static_cast<double>(a_nLength));
    if (l_nPercent == r_nShown) {
        return;
    }
    r_nShown = l_nPercent;
    if (onDetailPercent) {
        onDetailPercent(l_nPercent);
    }
    if (a_bCaption && onCaption) {
        onCaption(QStringLiteral("QDPatcher - %1% ").arg(l_nPercent) + m_updater.Text(2130));
    }
}

// Asks for four times the length of the download. A shortage sets the updater's stop flag, so it
// ends the whole run and not just this site: trying another one would not free any space.
bool Fetcher::EnoughSpace(int64_t a_nLength)
{
    uint64_t l_nFree = 0;
    // Free space that cannot be measured does not block the download.
    if (!freeSpace || !freeSpace(l_nFree)) {
        return true;
    }
    // For a length of 10240000 bytes Megabytes gives 10, so 40 are needed and at least 40 full
    // units of 1048576 bytes must be free. The division drops a partly free unit, which errs
    // towards refusing.
    const float l_fNeed = 4.0f * Megabytes(a_nLength);
    const double l_fFree = static_cast<double>(l_nFree / 1048576u);
    if (static_cast<double>(l_fNeed) <= l_fFree) {
        return true;
    }
    QString l_sText = m_updater.Text(2065);
    // The text resource holds the line break as the four characters \r\n spelled out, so they are
    // turned into a real one before the text is shown. "<000>" marks the place for the needed
    // size.
    l_sText.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
    l_sText.replace(QStringLiteral("<000>"), SizeText(l_fNeed, m_updater.Text(2075), m_updater.Text(2129)));
    m_updater.Log().LogLine(l_sText, QString(), false, kLogRed);
    m_updater.m_bStopRequest = true;
    return false;
}

// Common end of both kinds of transfer, turning what happened into the 1, 0 or -1 that the callers
// act on. Except on success it removes the local file, so a partial or unchecked archive is not
// left under the final name.
int Fetcher::Finish(const std::string& a_sLocal, const QString& a_sError, bool a_bSuccess)
{
    // An error with a text is a definite answer, such as a file not found, and gives 0, so the
    // same attempt is not simply repeated.
    if (!a_sError.isEmpty()) {
        m_updater.Log().LogLine(a_sError, QString(), false, kLogRed);
        ::unlink(a_sLocal.c_str());
        return 0;
    }
    // Tested before success: a stop that arrives after the digest matched still discards the file
    // and gives 0.
    if (m_updater.m_bStopRequest) {
        ::unlink(a_sLocal.c_str());
        return 0;
    }
    if (a_bSuccess) {
        return 1;
    }
    // No error text and no stop: typically a digest that did not match or a transfer cut off
    // midway. The -1 makes FtpGetPatchFile ask the same site once more.
    Line(2064, QString(), kLogRed);
    ::unlink(a_sLocal.c_str());
    return -1;
}

// ---- site choice --------------------------------------------------------------------------------

int Fetcher::GetSiteDelay(const std::string& a_sSite, int a_nEchoes)
{
    const std::string l_sHost = SiteHost(a_sSite);
    const int l_nTimeout = PingTimeout();
    int l_nDelay = l_nTimeout;
    uint32_t l_nAddress = 0;
    // Refusing fewer than one echo also keeps the division below from dividing by zero.
    if (!Resolve(l_sHost, l_nTimeout, l_nAddress) || l_nAddress == 0 || a_nEchoes < 1) {
        return l_nDelay;
    }
    Line(2111, Latin(l_sHost), kLogWhite);
    uint32_t l_nSum = 0;
    for (int l_n = 0; l_n < a_nEchoes; ++l_n) {
        int l_nMs = -1;
        const inet::EchoResult l_result = echo(l_nAddress, l_nTimeout, l_nMs);
        if (l_result == inet::EchoResult::kNotAvailable) {
            // Without echoes no site can be told from another: all stay in list order, each a
            // fall-back.
            Debug(QStringLiteral("Ping not available"));
            m_bPingUnavailable = true;
            return 0;
        }
        // A missing reply is as slow as the time-out, never the fastest.
        l_nSum += static_cast<uint32_t>(l_result == inet::EchoResult::kReply ? l_nMs : l_nTimeout);
    }
    // With a time-out of 1000, one reply after 40 ms and one lost echo give (40 + 1000) / 2 = 520,
    // so one lost echo out of two still leaves the site below the time-out.
    l_nDelay = static_cast<int>(l_nSum / static_cast<uint32_t>(a_nEchoes));
    if (static_cast<uint32_t>(l_nDelay) <= 10) {
        Debug(QStringLiteral("Delay <= 10"));
    } else {
        Debug(QStringLiteral("Delay = %1").arg(l_nDelay));
    }
    return l_nDelay;
}

// Tries the nearest site first, then the others in order of delay, until one delivers a file whose
// digest matches. The sites may be HTTP or FTP in any mix.
bool Fetcher::FtpGetPatchFile(const std::string& a_sName, const std::string& a_sLocal,
                              const std::vector<std::string>& a_sites, const std::string& a_sDigest)
{
    const auto l_tryTwice = [&](const std::string& a_sSite) {
        int l_nResult = DownloadFromSite(a_sSite, a_sName, a_sLocal, a_sDigest);
        // Only a negative result earns the second try. A 0 stands for a stop or a definite error,
        // which asking again at once would not change.
        if (l_nResult < 0) {
            l_nResult = DownloadFromSite(a_sSite, a_sName, a_sLocal, a_sDigest);
        }
        return l_nResult;
    };
    if (a_sites.empty()) {
        Line(2053, QString(), kLogRed);
        Debug(QStringLiteral("No available sites were listed."), true);
        return false;
    }
    // With a single site there is nothing to order, so it is tried without a ping and a host that
    // ignores echoes is still used.
    if (a_sites.size() == 1) {
        return l_tryTwice(a_sites[0]) > 0;
    }
    const int l_nTimeout = PingTimeout();
    std::vector<std::pair<int32_t, int32_t>> l_pairs;
    for (size_t l_n = 0; l_n < a_sites.size(); ++l_n) {
        l_pairs.emplace_back(static_cast<int32_t>(l_n), l_nTimeout);
    }
    Line(2068, QString(), kLogWhite);
    for (auto& l_pair : l_pairs) {
        l_pair.second = GetSiteDelay(a_sites[static_cast<size_t>(l_pair.first)], 1);
    }
    // A stable sort keeps sites with equal delays in list order. This matters when pings are not
    // available, because the sites that resolve then have a delay of 0.
    std::stable_sort(l_pairs.begin(), l_pairs.end(), [](const auto& a_a, const auto& a_b) { return a_a.second < a_b.second; });
    // The first site is tried even if its delay equals the time-out. When no site answers pings,
    // the first one in the list therefore still gets its chance.
    int l_nResult = l_tryTwice(a_sites[static_cast<size_t>(l_pairs[0].first)]);
    if (m_updater.m_bStopRequest) {
        return false;
    }
    if (l_nResult > 0) {
        return true;
    }
    for (size_t l_n = 1; l_n < l_pairs.size(); ++l_n) {
        // Silent sites are passed over after the first. With a time-out of 1000 and delays of
        // 1000, 40 and 90 for A, B and C, the order is B, C, and A is not tried.
        if (l_pairs[l_n].second >= l_nTimeout) {
            continue;
        }
        l_nResult = l_tryTwice(a_sites[static_cast<size_t>(l_pairs[l_n].first)]);
        if (m_updater.m_bStopRequest) {
            return false;
        }
        if (l_nResult > 0) {
            return true;
        }
    }
    return false;
}

// Picks the protocol and, for FTP, tries again in passive mode after a 0. A -1 is passed straight
// back, since there the data connection is not the likely cause; FtpGetPatchFile repeats it
// instead.
int Fetcher::DownloadFromSite(const std::string& a_sSite, const std::string& a_sName, const std::string& a_sLocal,
                              const std::string& a_sDigest)
{
    if (IsHttpSite(a_sSite)) {
        return HttpDownloadFile(a_sSite, a_sName, a_sLocal, a_sDigest);
    }
    int l_nResult = FtpDownloadFile(a_sSite, a_sName, a_sLocal, a_sDigest, false);
    Debug(QStringLiteral("FtpDownloadFile finished"));
    // A stop gives 0 as well, so the flag has to be asked to tell it from a failed active
    // transfer.
    if (l_nResult == 0 && !m_updater.m_bStopRequest) {
        Debug(QStringLiteral("Reattempting FTP download using passive FTP mode"));
        l_nResult = FtpDownloadFile(a_sSite, a_sName, a_sLocal, a_sDigest, true);
    }
    return l_nResult;
}

// ---- transfers ----------------------------------------------------------------------------------

namespace {

// The local file of a transfer: made writable, created, written, closed; a write error is kept.
struct LocalFile {
    int fd = -1;
    int nError = 0;
    bool Create(const std::string& a_sPath)
    {
        ::chmod(a_sPath.c_str(), 0644);
        // An existing file is emptied, so a repeated transfer starts from the first byte and never
        // continues a partial one.
        fd = ::open(a_sPath.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
        nError = fd < 0 ? errno : 0;
        return fd >= 0;
    }
    // Writes the whole block or fails. write may take only a part, so the loop moves on by what
    // was taken, and an interrupted call is simply made again.
    bool Write(const char* a_pData, size_t a_nSize)
    {
        while (a_nSize > 0) {
            const ssize_t l_nWritten = ::write(fd, a_pData, a_nSize);
            if (l_nWritten < 0 && errno == EINTR) {
                continue;
            }
            if (l_nWritten <= 0) {
                nError = errno;
                return false;
            }
            a_pData += l_nWritten;
            a_nSize -= static_cast<size_t>(l_nWritten);
        }
        return true;
    }
    // True only if nothing failed before and close itself succeeds, since a late write error may
    // show up only there. Resetting fd makes a second call harmless, so the destructor can follow
    // an explicit Close. A file that was never created also gives true, which is why callers track
    // creation themselves.
    bool Close()
    {
        bool l_bOk = nError == 0;
        if (fd >= 0) {
            l_bOk = ::close(fd) == 0 && l_bOk;
            fd = -1;
        }
        return l_bOk;
    }
    ~LocalFile() { Close(); }
};

}  // namespace

// One FTP attempt in the given mode, with the result codes of Finish. The order is fixed: check
// that the digest is readable, connect, check the space, create the file, write, close, compare
// the digest.
int Fetcher::FtpDownloadFile(const std::string& a_sSite, const std::string& a_sName, const std::string& a_sLocal,
                             const std::string& a_sDigest, bool a_bPassive)
{
    if (m_updater.m_bStopRequest) {
        return 0;
    }
    std::string l_sRest = a_sSite;
    const size_t l_nScheme = l_sRest.find("ftp://");
    if (l_nScheme != std::string::npos) {
        l_sRest.erase(0, l_nScheme + 6);
    }
    const size_t l_nSlash = l_sRest.find_first_of("/\\");
    const std::string l_sHost = l_sRest.substr(0, l_nSlash);
    std::string l_sFolder = l_nSlash == std::string::npos ? std::string() : l_sRest.substr(l_sRest.find('/') == std::string::npos ? l_nSlash : l_sRest.find('/'));
    while (!l_sFolder.empty() && l_sFolder.back() == '/') {
        l_sFolder.pop_back();
    }
    const std::string l_sRemote = l_sFolder + "/" + a_sName;
    Line(2006, Latin(l_sHost), kLogWhite);
    Debug(QStringLiteral("FTP download attempt"));
    // Read here only to turn away an unreadable digest before connecting. The bytes are not used
    // further, as CheckFileDigest takes the text itself.
    uint8_t l_aExpected[16];
    if (!ReadExpectedDigest(a_sDigest, l_aExpected)) {
        // A file that cannot be checked is never used.
        Debug(QStringLiteral("Skipping checksum."), true);
        return Finish(a_sLocal, m_updater.Text(2100), false);
    }

    LocalFile l_file;
    bool l_bCreated = false;
    int64_t l_nLength = kUnknownFileLength;
    int64_t l_nTotal = 0;
    int l_nShown = -1;
    inet::Request l_request;
    l_request.nConnectTimeoutMs = m_settings.nConnectTimeoutMs;
    l_request.nStallTimeoutMs = m_settings.nReadTimeoutMs;
    l_request.sUrl = "ftp://" + l_sHost + l_sRemote;
    l_request.bFtpPassive = a_bPassive;
    // The transfer gets the address of the flag, not its value, so a stop requested while it runs
    // can be noticed.
    l_request.pStop = &m_updater.m_bStopRequest;
    // Runs before the first body data. Returning false ends the transfer, so the local file is
    // created, and an old one emptied, only after the server has answered and the space is enough.
    const auto l_onHead = [&](const inet::Head& a_head) {
        Debug(QStringLiteral("Established connection to FTP Server: ") + Latin(l_sHost));
        Line(2056, Latin(a_sName), kLogWhite, true);
        Debug(QStringLiteral("Found patch file: ") + Latin(a_sName));
        // Without a usable length from the server a fixed one takes its place, so the space check
        // and the percentage always have a divisor above 0 to work with.
        l_nLength = a_head.nLength > 0 ? a_head.nLength : kUnknownFileLength;
        Line(2012, Latin(a_sName) + " " + SizeText(Megabytes(l_nLength), m_updater.Text(2075), m_updater.Text(2129)),
             kLogWhite);
        if (!EnoughSpace(l_nLength)) {
            return false;
        }
        if (!l_file.Create(a_sLocal)) {
            Line(2066, QString(), kLogRed);
            m_updater.Log().LogFileErrorCause(l_file.nError);
            return false;
        }
        l_bCreated = true;
        return true;
    };
    const auto l_onBody = [&](const char* a_pData, size_t a_nSize) {
        if (!l_file.Write(a_pData, a_nSize)) {
            return false;
        }
        l_nTotal += static_cast<int64_t>(a_nSize);
        ShowPercent(l_nTotal, l_nLength, l_nShown, true);
        return true;
    };
    const inet::Result l_result = inet::Get(l_request, l_onHead, l_onBody);
    // Closed before the digest is compared, so an error that only close reports also counts
    // against the file.
    const bool l_bWritten = l_file.Close();
    QString l_sError;
    bool l_bSuccess = false;
    // The order of these cases decides the result. Connection, time-out and not-found errors set a
    // text and give 0, on which DownloadFromSite tries passive mode; a stop only logs its line and
    // leaves the 0 to Finish.
    if (l_result.outcome == inet::Outcome::kNoConnection) {
        l_sError = m_updater.Text(2084) + ": " + Latin(a_sSite);
    } else if (l_result.outcome == inet::Outcome::kTimedOut) {
        l_sError = Latin(a_sSite) + ": " + Latin(l_result.sError);
    } else if (l_result.outcome == inet::Outcome::kNotFound) {
        l_sError = m_updater.Text(2018) + ": " + Latin(a_sName);
    } else if (m_updater.m_bStopRequest) {
        Line(2011, QString(), kLogRed);
    } else if (l_result.outcome == inet::Outcome::kFailed && !l_bCreated) {
        l_sError = Latin(l_result.sError.substr(0, 254));
    } else if (l_bCreated) {
        Line(2009, QString(), kLogWhite);
        std::string l_sDigestText;
        // The digest is computed only for a complete, fully written file, and only the result 1
        // counts as a match. After a broken transfer the digest text stays empty and the mismatch
        // line is logged without it.
        if (l_bWritten && l_result.outcome == inet::Outcome::kDone &&
            CheckFileDigest(a_sLocal, a_sDigest, l_sDigestText) == 1) {
            Line(2101, Latin(l_sDigestText), kLogWhite, true);
            l_bSuccess = true;
        } else {
            Line(2100, Latin(l_sDigestText), kLogRed, true);
        }
    }
    return Finish(a_sLocal, l_sError, l_bSuccess);
}

// The HTTP counterpart of FtpDownloadFile, with the same result codes. Here the status of the
// answer, and not the outcome of the transfer, is the first thing that decides.
int Fetcher::HttpDownloadFile(const std::string& a_sSite, const std::string& a_sName, const std::string& a_sLocal,
                              const std::string& a_sDigest)
{
    if (m_updater.m_bStopRequest) {
        Debug(QStringLiteral("HttpDownloadFile user abort detected."));
        return 0;
    }
    std::string l_sHost;
    std::string l_sFolder;
    SplitHttp(a_sSite, l_sHost, l_sFolder);
    const std::string l_sObject = l_sFolder + a_sName;
    Line(2006, Latin(l_sHost), kLogWhite);
    Debug(QStringLiteral("HTTP download attempt"));
    uint8_t l_aExpected[16];
    if (!ReadExpectedDigest(a_sDigest, l_aExpected)) {
        // A file that cannot be checked is never used.
        Line(2100, QString(), kLogRed, true);
        return Finish(a_sLocal, m_updater.Text(2100), false);
    }

    LocalFile l_file;
    bool l_bCreated = false;
    int64_t l_nLength = kUnknownFileLength;
    int64_t l_nTotal = 0;
    int l_nShown = -1;
    inet::Request l_request;
    l_request.nConnectTimeoutMs = m_settings.nConnectTimeoutMs;
    l_request.nStallTimeoutMs = m_settings.nReadTimeoutMs;
    l_request.sUrl = "http://" + l_sHost + l_sObject;
    l_request.sAgent = kSessionAgent;
    l_request.headers = {"Accept: text/*"};
    l_request.pStop = &m_updater.m_bStopRequest;
    const auto l_onHead = [&](const inet::Head& a_head) {
        l_nLength = a_head.nLength > 0 ? a_head.nLength : kUnknownFileLength;
        Line(2056, Latin(a_sName), kLogWhite);
        // The body of an error page must not end up in the local file. The status stays in the
        // result and is turned into a message after the transfer.
        if (a_head.nStatus != 200) {
            return false;
        }
        // EnoughSpace sets the stop flag itself on a shortage, so that case is later handled as a
        // stop and not as a bad download.
        if (!EnoughSpace(l_nLength) || m_updater.m_bStopRequest) {
            return false;
        }
        if (!l_file.Create(a_sLocal)) {
            Line(2066, QString(), kLogRed);
            m_updater.Log().LogFileErrorCause(l_file.nError);
            return false;
        }
        l_bCreated = true;
        Debug(QStringLiteral("Found patch file: ") + Latin(a_sName));
        Line(2012, Latin(a_sName) + " " + SizeText(Megabytes(l_nLength), m_updater.Text(2075), m_updater.Text(2129)),
             kLogWhite);
        return true;
    };
    const auto l_onBody = [&](const char* a_pData, size_t a_nSize) {
        l_nTotal += static_cast<int64_t>(a_nSize);
        ShowPercent(l_nTotal, l_nLength, l_nShown, true);
        return l_file.Write(a_pData, a_nSize);
    };
    const inet::Result l_result = inet::Get(l_request, l_onHead, l_onBody);
    const bool l_bWritten = l_file.Close();
    QString l_sError;
    bool l_bSuccess = false;
    const long l_nStatus = l_result.head.nStatus;
    // A 200 sets no error text, so a cut-off body or a wrong digest ends as -1 and is tried again.
    // A 404, another status or a time-out before an answer sets a text and ends as 0.
    if (l_nStatus == 200) {
        if (m_updater.m_bStopRequest) {
            Line(2011, QString(), kLogRed);
        } else if (l_bCreated) {
            Line(2009, QString(), kLogWhite);
            std::string l_sDigestText;
            if (l_bWritten && l_result.outcome == inet::Outcome::kDone &&
                CheckFileDigest(a_sLocal, a_sDigest, l_sDigestText) == 1) {
                Line(2101, Latin(l_sDigestText), kLogWhite, true);
                l_bSuccess = true;
            } else {
                Line(2100, Latin(l_sDigestText), kLogRed, true);
            }
        }
    } else if (l_nStatus == 404) {
        l_sError = m_updater.Text(2018) + ": " + Latin(a_sName);
    } else if (l_nStatus != 0) {
        l_sError = QString::number(l_nStatus);
    } else if (l_result.outcome == inet::Outcome::kTimedOut) {
        // A server that took the request and fell silent: the player is told, not left waiting.
        l_sError = Latin(l_sHost) + ": " + Latin(l_result.sError);
    } else if (!l_result.sError.empty()) {
        // No answer at all: worth another try, but the cause is told.
        Debug(Latin(l_result.sError.substr(0, 254)), true);
    }
    // Both ways lead through Finish with the same outcome for a stop; the second only adds a debug
    // line. Whichever is taken, the local file is dealt with there.
    if (!l_sError.isEmpty() || !m_updater.m_bStopRequest || l_bSuccess) {
        return Finish(a_sLocal, l_sError, l_bSuccess);
    }
    Debug(QStringLiteral("HttpDownloadFile detected an abort status."));
    return Finish(a_sLocal, l_sError, false);
}

// Returns an empty string on success and the error text otherwise. On success the text and a line
// break are appended to r_sContents, so the caller must pass an empty string to get this file
// alone; on failure it is left untouched.
QString Fetcher::HttpGetFileContents(const std::string& a_sBase, const std::string& a_sName, std::string& r_sContents)
{
    if (m_updater.m_bStopRequest) {
        Debug(QStringLiteral("HttpGetFileContents user abort detected."));
        return m_updater.Text(2011);
    }
    std::string l_sHost;
    std::string l_sFolder;
    SplitHttp(a_sBase, l_sHost, l_sFolder);
    const std::string l_sObject = l_sFolder + a_sName;
    Line(2006, Latin(l_sHost), kLogWhite);
    Debug(QStringLiteral("Reading file: ") + Latin(l_sObject));
    std::string l_sText;
    uint32_t l_nLength = kUnknownTextLength;
    uint32_t l_nTotal = 0;
    // A start value that no percentage reaches, so the first piece is reported even at 0%.
    uint32_t l_nShown = 0xFFFFFFFFu;
    inet::Request l_request;
    l_request.nConnectTimeoutMs = m_settings.nConnectTimeoutMs;
    l_request.nStallTimeoutMs = m_settings.nReadTimeoutMs;
    l_request.sUrl = "http://" + l_sHost + l_sObject;
    l_request.sAgent = kSessionAgent;
    l_request.headers = {"Accept: text/*"};
    l_request.pStop = &m_updater.m_bStopRequest;
    const auto l_onHead = [&](const inet::Head& a_head) {
        // Larger lengths are treated as unknown, so the value fits 32 bits and cannot become 0,
        // which would break the division below.
        l_nLength = a_head.nLength > 0 && a_head.nLength < 0x7FFFFFFF ? static_cast<uint32_t>(a_head.nLength)
                                                                        : kUnknownTextLength;
        if (a_head.nStatus != 200) {
            return false;
        }
        Line(2012, Latin(a_sName), kLogWhite);
        return true;
    };
    const auto l_onBody = [&](const char* a_pData, size_t a_nSize) {
        // A list is small; anything beyond a few megabytes is no list.
        if (l_sText.size() + a_nSize > 4u * 1024u * 1024u) {
            return false;
        }
        l_sText.append(a_pData, a_nSize);
        l_nTotal += static_cast<uint32_t>(a_nSize);
        // The size limit above keeps this product within 32 bits: 4194304 * 100 is 419430400.
        const uint32_t l_nPercent = l_nTotal * 100u / l_nLength;
        if (l_nPercent != l_nShown) {
            l_nShown = l_nPercent;
            if (onDetailPercent) {
                onDetailPercent(static_cast<int>(l_nPercent));
            }
        }
        return true;
    };
    const inet::Result l_result = inet::Get(l_request, l_onHead, l_onBody);
    const long l_nStatus = l_result.head.nStatus;
    if (l_nStatus == 404) {
        return m_updater.Text(2018) + ": " + Latin(l_sObject);
    }
    if (l_nStatus != 200 && l_nStatus != 0) {
        return QString::number(l_nStatus);
    }
    // Asked before the outcome, so an interrupted transfer is reported as a stop and not as a
    // server error.
    if (m_updater.m_bStopRequest) {
        return m_updater.Text(2011);
    }
    // Status 0 means that no answer came. A 200 whose body did not arrive complete is refused too,
    // before a partial list reaches the signature check.
    if (l_nStatus == 0 || l_result.outcome != inet::Outcome::kDone) {
        const std::string l_sError = l_result.sError.empty() ? std::string("No answer from ") + l_sHost : l_result.sError;
        return Latin(l_sError.substr(0, 254));
    }
    r_sContents += l_sText;
    r_sContents += '\n';
    return QString();
}

void Fetcher::PurgeUpdaterCache()
{
    // Requests go out with reload and no-cache; there is no system web cache to empty.
    Debug(QStringLiteral("Deleting previously cached updater info"));
}

// ---- lists --------------------------------------------------------------------------------------

QString Fetcher::FetchSignedFile(const std::string& a_sFile, std::string& r_sText)
{
    // Cleared first so that text from an earlier call cannot pass for the new file. The text may
    // be used only when the returned error is empty.
    r_sText.clear();
    std::string l_sContents;
    const QString l_sError = HttpGetFileContents(m_settings.sPatchBase, a_sFile, l_sContents);
    if (!l_sError.isEmpty()) {
        return l_sError;
    }
    if (!secret::VerifySigned(l_sContents, m_settings.sPublicKey, &r_sText)) {
        return QStringLiteral("The patch server's text is not correctly signed: ") + Latin(a_sFile);
    }
    return QString();
}

QString Fetcher::FetchSignedList(const std::string& a_sRequest, int a_nSlot, int a_nLooks, const std::string& a_sFile,
                                 std::string& r_sText)
{
    // The order matters: the request is set before the query starts, and the slot is cleared so
    // that an earlier answer is not taken for the new one. The callers here use separate slots: 0
    // for the autopatcher, 1 for the game, 2 for the version look-up.
    m_query.SetRequest(a_sRequest);
    m_query.ClearSlot(a_nSlot);
    m_query.Start(a_nSlot);
    std::string l_sAnswer;
    for (int l_n = 0;; ++l_n) {
        // A query that ended without an answer (a refused port, a wrong tag) leaves nothing to wait
        // for. Asked before the slot is read: a query stores its answer before it ends.
        const bool l_bPending = m_query.Pending(a_nSlot);
        l_sAnswer = m_query.Slot(a_nSlot);
        // With 30 looks the loop sleeps at most 30 times 100 ms, about 3 seconds, and looks once
        // more after the last sleep. Then the file over HTTP takes over.
        if (!l_sAnswer.empty() || !l_bPending || l_n >= a_nLooks) {
            break;
        }
        sleepMs(100);
    }
    if (!l_sAnswer.empty()) {
        // A badly signed answer is logged and then handled like no answer: the same list is read
        // over HTTP, where its signature is checked again.
        if (secret::VerifySigned(l_sAnswer, m_settings.sPublicKey, &r_sText)) {
            Debug(QStringLiteral("Using Version Info from Patch Version Server"));
            return QString();
        }
        m_updater.Log().LogLine(QStringLiteral("The version server's answer is not correctly signed: ") + Latin(a_sRequest),
                                QString(), false, kLogRed);
    } else {
        Debug(QStringLiteral("No Response from Patch Version Server. Doing an HTTP get."));
    }
    return FetchSignedFile(a_sFile, r_sText);
}

// Fills r_values from the signed list. A key that is not found does not make the call fail, so
// true only means that the list was read and its signature accepted.
bool Fetcher::HttpGetLatestAutopatcherInfo(const std::string& a_sLanguage, AutopatcherValues& r_values)
{
    PurgeUpdaterCache();
    Line(2085, QString(), kLogWhite);
    std::string l_sText;
    const QString l_sError = FetchSignedList(kAutopatcherRequest, 0, 30, kAutopatcherList, l_sText);
    if (!l_sError.isEmpty()) {
        Debug(QStringLiteral("HttpGetLatestAutopatcherInfo -> HttpGetFileContents failed."));
        m_updater.Log().LogLine(l_sError, QString(), false, kLogRed);
        return false;
    }
    // Lower case is applied only after the signature check, which needs the text as it was sent.
    // The keys are lower case as well, so the case used in the list does not matter.
    const std::string l_sList = LowerText(l_sText);
    const std::string l_sLanguage = LowerText(a_sLanguage);
    // The position in this array is the index in r_values, so the order must match what readers of
    // AutopatcherValues expect. For the language "English" index 8 is "latestenglishconfigversion"
    // and index 9 "latestenglishconfigmd5".
    const std::string l_keys[kAutopatcherValueCount] = {
        "latestautopatcherversion ", "lateststubversion", "qdpatcher.ne_", "qdstub.ex_",
        "qdvpatch.so_", "unzip32.dl_", "libqdvpatch.so", "unzip32.dll",
        "latest" + l_sLanguage + "configversion", "latest" + l_sLanguage + "configmd5", "qdv.key"};
    for (size_t l_n = 0; l_n < kAutopatcherValueCount; ++l_n) {
        GetKeyValue(l_sList, l_keys[l_n], r_values[l_n]);
    }
    return true;
}

// Finds the newest version, the sites and, if an update applies, the archive name and its digest.
// r_sInstalled is read and may be replaced by a corrected version. True does not by itself mean
// that there is a patch: the early returns leave r_sDigest as the caller passed it.
bool Fetcher::HttpGetLatestGameInfo(const std::string& a_sTag, const std::string& a_sLanguage, std::string& r_sInstalled,
                                    std::string& r_sNewest, std::string& r_sArchive, std::string& r_sDigest,
                                    std::vector<std::string>& r_sites)
{
    Line(2086, QString(), kLogWhite);
    std::string l_sText;
    const QString l_sError = FetchSignedList(GameInfoRequest(a_sTag, a_sLanguage), 1, 30,
                                             GameInfoList(a_sTag, a_sLanguage), l_sText);
    if (!l_sError.isEmpty()) {
        m_updater.Log().LogLine(l_sError, QString(), false, kLogRed);
        return false;
    }
    const std::string l_sList = LowerText(l_sText);
    GetKeyValue(l_sList, "latestgameversion", r_sNewest);
    GetKeyValues(l_sList, "site", r_sites);
    // Names are built from the versions: only digits and dots may reach them.
    if (!IsVersionText(r_sNewest) || !IsVersionText(r_sInstalled)) {
        m_updater.Log().LogLine(QStringLiteral("The game version is not valid: ") + Latin(r_sNewest.substr(0, 64)),
                                QString(), false, kLogRed);
        r_sNewest.clear();
        return false;
    }
    // Sets the archive name for the given start version, then fetches its signed digest file.
    // r_sDigest changes only on success, trimmed and in lower case; the returned string is the
    // error, empty if all went well.
    const auto l_digest = [&](const std::string& a_sFrom) {
        r_sArchive = PatchArchiveName(a_sTag, a_sLanguage, a_sFrom, r_sNewest);
        std::string l_sDigestText;
        const QString l_sFetchError = FetchSignedFile(DigestFileName(r_sArchive), l_sDigestText);
        if (l_sFetchError.isEmpty()) {
            r_sDigest = LowerText(TrimText(l_sDigestText));
        }
        return l_sFetchError;
    };
    std::string l_sFrom = WithoutDots(r_sInstalled);
    const std::string l_sTo = WithoutDots(r_sNewest);
    r_sArchive = PatchArchiveName(a_sTag, a_sLanguage, r_sInstalled, r_sNewest);
    // The installed version is not older, so there is nothing to patch and no digest is fetched.
    // The archive name has been set by now.
    if (LeadingNumber(l_sFrom) >= LeadingNumber(l_sTo)) {
        return true;
    }
    // A difference in build series also ends the search without a digest and without an error.
    if (CompareBuildSeries(l_sFrom, l_sTo, m_updater.IsBetaInstall()) != 0) {
        return true;
    }
    QString l_sDigestError = l_digest(r_sInstalled);
    if (l_sDigestError.isEmpty()) {
        return true;
    }
    // A digest file that cannot be had may mean that the recorded version is wrong. The version is
    // then worked out again from the game files, and the digest is asked for once more with the
    // corrected version, but not a third time.
    m_updater.Log().LogLine(l_sDigestError, QString(), false, kLogRed);
    if (!RestoreGameVersionInfo()) {
        return false;
    }
    m_updater.GetGameVersion(r_sInstalled);
    // Checked again because this version was read anew and goes into the archive name just as the
    // first one did.
    if (!IsVersionText(r_sInstalled)) {
        return false;
    }
    // The corrected version is already the newest, so no digest is needed.
    if (LeadingNumber(WithoutDots(r_sInstalled)) == LeadingNumber(l_sTo)) {
        return true;
    }
    l_sDigestError = l_digest(r_sInstalled);
    if (!l_sDigestError.isEmpty()) {
        m_updater.Log().LogLine(l_sDigestError, QString(), false, kLogRed);
        return false;
    }
    return true;
}

// Works out the installed version from the signature of the game files: the signed look-up list
// maps signatures to versions. The result is stored in the registry, from where the caller reads
// it back through GetGameVersion.
bool Fetcher::RestoreGameVersionInfo()
{
    std::string l_sSignature;
    if (!m_updater.GetVersionSignature(l_sSignature) || l_sSignature.empty()) {
        return false;
    }
    Debug(QStringLiteral("User's File Versions: ") + Latin(l_sSignature));
    Line(2145, QString(), kLogWhite);
    std::string l_sText;
    const QString l_sError = FetchSignedList(kVersionLookUpRequest, 2, 30, kVersionLookUpList, l_sText);
    if (!l_sError.isEmpty()) {
        m_updater.Log().LogLine(l_sError, QString(), false, kLogRed);
        return false;
    }
    std::string l_sVersion;
    // List and signature are both put in lower case, as the signature serves as the key.
    GetKeyValue(LowerText(l_sText), LowerText(l_sSignature), l_sVersion);
    // Validated before it is stored, so an unknown signature or a malformed entry leaves the
    // recorded version as it was.
    if (l_sVersion.empty() || !IsVersionText(l_sVersion)) {
        Debug(QStringLiteral("Your Quarrydeep Vigil game setup is not valid. Unable to restore game version information."),
              true);
        return false;
    }
    Line(2118, QString(), kLogWhite);
    WriteRegistryString(m_updater.InstallKey(), "Version", l_sVersion);
    // Starts at 0 because the result of the read is not checked.
    uint32_t l_nLanguage = 0;
    ReadRegistryDword(m_updater.InstallKey(), "Language", l_nLanguage);
    const QString l_sLine = m_updater.Text(2069) + " " + Latin(l_sVersion) + "." +
                            Latin(l_sSignature.substr(0, l_sSignature.find(' '))) + " " +
                            m_updater.GetLanguageName(l_nLanguage);
    if (onCaption) {
        onCaption(QStringLiteral("QDPatcher - ") + l_sLine);
    }
    return true;
}

// ---- connection test ----------------------------------------------------------------------------

bool Fetcher::IsUserInternetConnected()
{
    bool l_bInterface = false;
    for (const uint32_t l_nAddress : interfaces()) {
        // Loopback and unset addresses do not count as a connection. The first octet is in the top
        // byte: 0x7F000001 shifted right by 24 gives 127.
        if ((l_nAddress >> 24) != 127 && l_nAddress != 0) {
            l_bInterface = true;
        }
    }
    if (!l_bInterface) {
        Debug(QStringLiteral("InternetGetConnectedState returned false."));
        // The dial-up settings have no counterpart here.
        Debug(QStringLiteral("Couldn't find autodialer setting."));
        Line(2083, QString(), kLogRed);
        Line(2132, QString(), kLogRed);
        return false;
    }
    Debug(QStringLiteral("InternetGetConnectedState returned true."));
    Debug(QStringLiteral("A LAN connection was detected."));
    Debug(QStringLiteral("Connection type determined?"));
    // GetSiteDelay sets this flag but does not clear it, so it is reset here to speak for this
    // test alone.
    m_bPingUnavailable = false;
    const int l_nDelay = GetSiteDelay(m_settings.sPatchBase, 2);
    // Where echoes cannot be sent, the interface found above is taken as enough. Asked before the
    // delay is compared, because the 0 returned in that case would be logged as a successful ping.
    if (m_bPingUnavailable) {
        return true;
    }
    const int l_nTimeout = PingTimeout();
    // Strictly below the time-out, since a delay equal to it means that no echo was answered or
    // the host was not resolved.
    if (l_nDelay < l_nTimeout) {
        Debug(QStringLiteral("Delay Returned = %1").arg(l_nDelay));
        Debug(QStringLiteral("User's Timeout Setting = %1").arg(l_nTimeout));
        Debug(QStringLiteral("Successful ping. A connection to the Internet was detected."));
        return true;
    }
    Debug(QStringLiteral("Delay Returned = %1").arg(l_nDelay));
    Debug(QStringLiteral("Timeout = %1").arg(l_nTimeout));
    Debug(QStringLiteral("Ping failed. The user either isn't connected, the patch server may be down, or the Ping "
                         "Timeout value is set too small."));
    Line(2116, QString(), kLogRed);
    return false;
}

}  // namespace qdv::patcher
