// The updater's fetching: site timing and file downloads (FTP and HTTP) with progress, disk check,
// stop and digest check; small texts from the patch server; the signed server lists read through
// the version query or HTTP; the internet connection test.
//
// Every text from the server must carry the signature of the settings' key before any value of
// it is read, and every downloaded file must match its digest before it stays on disk.
#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/inet.h"
#include "qdpatcher/versionquery.h"

namespace qdv::patcher {

class Updater;

inline constexpr const char* kSessionAgent = "Ambervale Autopatch Session";
inline constexpr int64_t kUnknownFileLength = 2000000;
inline constexpr int64_t kUnknownTextLength = 2000;

// The values of the autopatcher list, by their place in AutopatcherValues.
enum AutopatcherValue : size_t {
    kLatestUpdaterVersion,
    kLatestStubVersion,
    kUpdaterPackageDigest,   // "qdpatcher.ne_"
    kStubPackageDigest,      // "qdstub.ex_"
    kEnginePackageDigest,    // "qdvpatch.so_"
    kUnzipPackageDigest,     // read and not used: unzipping is built in
    kEngineDigest,           // "libqdvpatch.so"
    kUnzipDigest,            // read and not used
    kLatestConfigVersion,
    kConfigDigest,
    kBetaKeyDigest,          // "qdv.key"
    kAutopatcherValueCount
};
using AutopatcherValues = std::array<std::string, kAutopatcherValueCount>;

// "%.1f MB" from 1 MB on, else "%.0f KB" of the thousandths (megabytes of 1,024,000 bytes).
QString SizeText(float a_fMegabytes, const QString& a_sMb, const QString& a_sKb);
float Megabytes(int64_t a_nBytes);

// A site fetched by HTTP: it names "http://", or neither scheme.
bool IsHttpSite(const std::string& a_sSite);

class Fetcher {
public:
    Fetcher(Updater& a_updater, VersionQuery& a_query, ServerSettings a_settings);

    // What the run shows and what tests replace.
    std::function<void(int)> onDetailPercent;
    std::function<void(const QString&)> onCaption;
    std::function<bool(uint64_t&)> freeSpace;
    std::function<inet::EchoResult(uint32_t, int, int&)> echo;
    std::function<std::vector<uint32_t>()> interfaces;
    std::function<void(int)> sleepMs;

    const ServerSettings& Settings() const { return m_settings; }
    int PingTimeout() const;

    bool FtpGetPatchFile(const std::string& a_sName, const std::string& a_sLocal, const std::vector<std::string>& a_sites,
                         const std::string& a_sDigest);
    int GetSiteDelay(const std::string& a_sSite, int a_nEchoes);
    int DownloadFromSite(const std::string& a_sSite, const std::string& a_sName, const std::string& a_sLocal,
                         const std::string& a_sDigest);
    int FtpDownloadFile(const std::string& a_sSite, const std::string& a_sName, const std::string& a_sLocal,
                        const std::string& a_sDigest, bool a_bPassive);
    int HttpDownloadFile(const std::string& a_sSite, const std::string& a_sName, const std::string& a_sLocal,
                         const std::string& a_sDigest);
    // Empty answer: the text arrived (with "\n" added); else the error to show.
    QString HttpGetFileContents(const std::string& a_sBase, const std::string& a_sName, std::string& r_sContents);
    void PurgeUpdaterCache();

    // A list text: the version query's answer when one comes within the looks and is signed, else
    // the file over HTTP, which must be signed too. The text is the signed body.
    QString FetchSignedList(const std::string& a_sRequest, int a_nSlot, int a_nLooks, const std::string& a_sFile,
                            std::string& r_sText);
    // A signed small text (a ".md5" companion) over HTTP only.
    QString FetchSignedFile(const std::string& a_sFile, std::string& r_sText);
    // Under the unsafe setting only: a text whose signature does not verify is taken whole, with a
    // warning line naming it; false (nothing taken) otherwise.
    bool TakeUnsigned(const std::string& a_sContents, const std::string& a_sWhat, std::string& r_sText);

    bool HttpGetLatestAutopatcherInfo(const std::string& a_sLanguage, AutopatcherValues& r_values);
    bool HttpGetLatestGameInfo(const std::string& a_sTag, const std::string& a_sLanguage, std::string& r_sInstalled,
                               std::string& r_sNewest, std::string& r_sArchive, std::string& r_sDigest,
                               std::vector<std::string>& r_sites);
    bool RestoreGameVersionInfo();
    bool IsUserInternetConnected();

private:
    void Debug(const QString& a_sText, bool a_bRed = false);
    void Line(int a_nId, const QString& a_sDetail, const QColor& a_colour, bool a_bDebug = false);
    void ShowPercent(int64_t a_nTotal, int64_t a_nLength, int& r_nShown, bool a_bCaption);
    // False (with the red line and the stop request) when the disk lacks four times the file.
    bool EnoughSpace(int64_t a_nLength);
    int Finish(const std::string& a_sLocal, const QString& a_sError, bool a_bSuccess);

    Updater& m_updater;
    VersionQuery& m_query;
    ServerSettings m_settings;
    bool m_bPingUnavailable = false;
};

}  // namespace qdv::patcher
