// Arbitrary answers of the patch server to the updater, over real loopback connections: the
// updater's list (`HttpGetLatestAutopatcherInfo`), the game's list with its sites and the patch
// archive's digest file (`HttpGetLatestGameInfo`, through `FetchSignedList` and `FetchSignedFile`),
// the archive itself (`HttpDownloadFile`) and an FTP site's answers (`FtpDownloadFile`). The
// version server's port refuses, so every list comes over HTTP.
//
// Input, front to back: a flag byte (bit 0 signs the lists with the key the updater trusts, bit 1
// the digest file; bit 2 takes unsigned texts as "UnsafeUnsignedTexts=1" does; bit 3 answers
// 404 for the archive; bit 4 announces no length; bit 5 gives the archive's right digest), then
// as counted texts the updater's list, the game's list and the digest file, the archive's bytes
// (a 16-bit length) and the rest as what the FTP site says.
//
// Promises checked for every input:
//   1. a value read from a list is one line, and a game version taken is version text;
//   2. a download that answers success left its file with the digest it was asked for; one that
//      fails leaves no file;
//   3. nothing is written outside the installation's temp and logs folders.
//
// Seeds: fuzz/corpus/patchserver.
//   build-fuzz/fuzz/patchserver_fuzz -max_total_time=300 /tmp/corpus-patchserver fuzz/corpus/patchserver
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fuzzsupport.h"
#include "platform/path.h"
#include "qdpatcher/download.h"
#include "qdpatcher/filedigest.h"
#include "qdpatcher/launchoptions.h"
#include "qdpatcher/patchlists.h"
#include "qdpatcher/updater.h"
#include "qdpatcher/versionquery.h"
#include "testsupport/loopbackservers.h"

namespace {

using qdv::fuzz::Check;
namespace fs = std::filesystem;

// A TCP server on loopback that writes its current bytes to every connection and closes it: what
// an FTP site says, whatever the client asks.
class BannerServer {
public:
    BannerServer()
    {
        m_nListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in l_address{};
        l_address.sin_family = AF_INET;
        l_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t l_nLength = sizeof(l_address);
        Check(m_nListen >= 0 && ::bind(m_nListen, reinterpret_cast<sockaddr*>(&l_address), sizeof(l_address)) == 0 &&
              ::listen(m_nListen, 8) == 0 &&
              ::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&l_address), &l_nLength) == 0);
        m_nPort = ntohs(l_address.sin_port);
        m_thread = std::thread([this] { Run(); });
        m_thread.detach();
    }
    uint16_t Port() const { return m_nPort; }
    void Set(const std::string& a_sBytes)
    {
        const std::lock_guard<std::mutex> l_lock(m_lock);
        m_sBytes = a_sBytes;
    }

private:
    void Run()
    {
        for (;;) {
            const int l_nConnection = ::accept(m_nListen, nullptr, nullptr);
            if (l_nConnection < 0) {
                continue;
            }
            std::string l_sBytes;
            {
                const std::lock_guard<std::mutex> l_lock(m_lock);
                l_sBytes = m_sBytes;
            }
            (void)!::send(l_nConnection, l_sBytes.data(), l_sBytes.size(), MSG_NOSIGNAL);
            ::shutdown(l_nConnection, SHUT_WR);
            ::close(l_nConnection);
        }
    }

    int m_nListen = -1;
    uint16_t m_nPort = 0;
    std::mutex m_lock;
    std::string m_sBytes;
    std::thread m_thread;
};

// A UDP port nobody listens on: the version query is refused at once.
uint16_t RefusingPort()
{
    const int l_nSocket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in l_address{};
    l_address.sin_family = AF_INET;
    l_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l_nLength = sizeof(l_address);
    Check(l_nSocket >= 0 && ::bind(l_nSocket, reinterpret_cast<sockaddr*>(&l_address), sizeof(l_address)) == 0 &&
          ::getsockname(l_nSocket, reinterpret_cast<sockaddr*>(&l_address), &l_nLength) == 0);
    ::close(l_nSocket);
    return ntohs(l_address.sin_port);
}

struct World {
    qdv::fuzz::KeptInstall root;
    std::string sInstall = root.Path("install");
    qdv::patcher::LaunchOptions options;
    qdv::test::LoopbackHttpServer http;
    BannerServer ftp;
    qdv::test::TestSigner signer;
    qdv::patcher::Updater* pUpdater = nullptr;
    qdv::patcher::VersionQuery* pQuery = nullptr;
    qdv::patcher::ServerSettings settings;
    std::vector<std::string> initial;

    World()
    {
        Check(root.MakeDir("install/temp") && root.MakeDir("install/logs") && root.MakeDir("home"));
        ::setenv("HOME", root.Path("home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", root.Path("home/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", root.Path("home/config").c_str(), 1);
        qdv::path::SetInstallFolder(sInstall);
        pUpdater = new qdv::patcher::Updater(options);
        pUpdater->SetProgramFolder(sInstall);
        pQuery = new qdv::patcher::VersionQuery(pUpdater->Log());
        settings.sPatchBase = "http://" + http.HostPort() + "/patch/";
        settings.sVersionHost = "127.0.0.1";
        settings.nVersionPort = RefusingPort();
        settings.nVersionTimeoutMs = 200;
        settings.sPublicKey = signer.PublicKey();
        settings.nConnectTimeoutMs = 2000;
        settings.nReadTimeoutMs = 2000;
        initial = qdv::fuzz::FilesBelow(root.Root());
    }

    qdv::patcher::Fetcher MakeFetcher(bool a_bUnsigned)
    {
        qdv::patcher::ServerSettings l_settings = settings;
        l_settings.bUnsafeUnsignedTexts = a_bUnsigned;
        qdv::patcher::Fetcher l_fetcher(*pUpdater, *pQuery, l_settings);
        l_fetcher.sleepMs = [](int) {};
        l_fetcher.freeSpace = [](uint64_t& r_nBytes) {
            r_nBytes = uint64_t{1} << 40;
            return true;
        };
        return l_fetcher;
    }
};

void CheckOneLine(const std::string& a_sValue)
{
    Check(a_sValue.find('\n') == std::string::npos && a_sValue.find('\r') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static World* s_pWorld = new World();
    World& r_world = *s_pWorld;
    qdv::fuzz::ByteReader l_reader(a_pData, a_nSize);
    const uint8_t l_nFlags = l_reader.Byte();
    const std::string l_sUpdaterList = l_reader.Counted();
    const std::string l_sGameList = l_reader.Counted();
    const std::string l_sDigestFile = l_reader.Counted();
    const std::string l_sArchive = l_reader.Take(l_reader.Le16() % 8192);
    const std::string l_sFtp = l_reader.Take(a_nSize);

    const auto l_list = [&](const std::string& a_sText, bool a_bSign) {
        qdv::test::HttpAnswer l_answer;
        l_answer.body = a_bSign ? r_world.signer.Sign(a_sText) : a_sText;
        l_answer.bNoLength = (l_nFlags & 0x10) != 0;
        return l_answer;
    };
    r_world.http.Serve(std::string("/patch/") + qdv::patcher::kAutopatcherList, l_list(l_sUpdaterList, l_nFlags & 1));
    r_world.http.Serve("/patch/" + qdv::patcher::GameInfoList("pc", "english"), l_list(l_sGameList, l_nFlags & 1));
    r_world.ftp.Set(l_sFtp);

    qdv::patcher::Fetcher l_fetcher = r_world.MakeFetcher((l_nFlags & 4) != 0);
    qdv::patcher::AutopatcherValues l_values;
    if (l_fetcher.HttpGetLatestAutopatcherInfo("english", l_values)) {
        for (const std::string& l_sValue : l_values) {
            CheckOneLine(l_sValue);
        }
    }

    // The digest file of whatever archive the game's list leads to, served before the list is read.
    std::string l_sInstalled = "1.20";
    std::string l_sNewest;
    std::string l_sArchiveName;
    std::string l_sDigest;
    std::vector<std::string> l_sites;
    std::string l_sListed;
    qdv::patcher::GetKeyValue(qdv::patcher::LowerText(l_sGameList), "latestgameversion", l_sListed);
    if (qdv::patcher::IsVersionText(l_sListed)) {
        const std::string l_sName =
            qdv::patcher::DigestFileName(qdv::patcher::PatchArchiveName("pc", "english", l_sInstalled, l_sListed));
        r_world.http.Serve("/patch/" + l_sName, l_list(l_sDigestFile, (l_nFlags & 2) != 0));
    }
    if (l_fetcher.HttpGetLatestGameInfo("pc", "english", l_sInstalled, l_sNewest, l_sArchiveName, l_sDigest, l_sites)) {
        Check(l_sNewest.empty() || qdv::patcher::IsVersionText(l_sNewest));
        CheckOneLine(l_sDigest);
        for (const std::string& l_sSite : l_sites) {
            CheckOneLine(l_sSite);
        }
    }

    // The archive over HTTP, with the digest the input names or, by its flag, the right one.
    const std::string l_sLocal = r_world.root.Path("install/temp/archive.zip");
    std::string l_sWanted = l_sDigest;
    if ((l_nFlags & 0x20) != 0) {
        Check(r_world.root.WriteFile("install/temp/expected", l_sArchive));
        qdv::patcher::GetFileDigestText(r_world.root.Path("install/temp/expected"), l_sWanted);
        fs::remove(r_world.root.Path("install/temp/expected"));
    }
    qdv::test::HttpAnswer l_archive;
    l_archive.nStatus = (l_nFlags & 8) != 0 ? 404 : 200;
    l_archive.body = l_sArchive;
    l_archive.bNoLength = (l_nFlags & 0x10) != 0;
    r_world.http.Serve("/patch/archive.zip", l_archive);
    const int l_nGot = l_fetcher.HttpDownloadFile(r_world.settings.sPatchBase, "archive.zip", l_sLocal, l_sWanted);
    if (l_nGot == 1) {
        std::string l_sGotDigest;
        Check(qdv::patcher::GetFileDigestText(l_sLocal, l_sGotDigest) == 1);
        Check(qdv::patcher::LowerText(l_sGotDigest) == qdv::patcher::LowerText(l_sWanted));
    } else {
        Check(!fs::exists(l_sLocal));
    }
    fs::remove(l_sLocal);

    // An FTP site that says what the input says.
    const std::string l_sSite = "ftp://127.0.0.1:" + std::to_string(r_world.ftp.Port()) + "/patch/";
    if (l_fetcher.FtpDownloadFile(l_sSite, "archive.zip", l_sLocal, l_sWanted, true) != 1) {
        Check(!fs::exists(l_sLocal));
    }
    fs::remove(l_sLocal);

    for (const std::string& l_sFile : qdv::fuzz::FilesBelow(r_world.root.Root())) {
        Check(l_sFile.rfind("install/temp/", 0) == 0 || l_sFile.rfind("install/logs/", 0) == 0 ||
              l_sFile.rfind("home/", 0) == 0 ||
              std::find(r_world.initial.begin(), r_world.initial.end(), l_sFile) != r_world.initial.end());
    }
    return 0;
}
