// The self-update step: the stub, the updater itself, the patch engine and the link
// configuration, each fetched from the patch server with the digest of the signed autopatcher
// list and expanded into place.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/process.h"
#include "qdpatcher/filedigest.h"
#include "qdpatcher/patching.h"
#include "qdpatcher/patchlists.h"
#include "qdpatcher/registryaccess.h"
#include "qdpatcher/updater.h"

namespace qdv::patcher {

namespace {

QString SelfText(const std::string& a_sText)
{
    return QString::fromLocal8Bit(a_sText.data(), static_cast<qsizetype>(a_sText.size()));
}

bool PresentEntry(const std::string& a_sPath)
{
    struct stat l_stat {};
    return ::lstat(a_sPath.c_str(), &l_stat) == 0;
}

// The text after the first "=" of the first line holding both "Version" and "=", trimmed.
std::string ReadConfigVersion(const std::string& a_sPath, UpdaterLog& a_log)
{
    std::ifstream l_in(a_sPath);
    if (!l_in) {
        return std::string();
    }
    a_log.LogLine(QStringLiteral("Opened Config File: ") + SelfText(a_sPath), QString(), true, kLogWhite);
    std::string l_sLine;
    bool l_bNoted = false;
    while (std::getline(l_in, l_sLine)) {
        if (l_sLine.find("Version") == std::string::npos) {
            continue;
        }
        if (!l_bNoted) {
            a_log.LogLine(QStringLiteral("Found Potential Key: Version"), QString(), true, kLogWhite);
            l_bNoted = true;
        }
        const size_t l_nEquals = l_sLine.find('=');
        if (l_nEquals != std::string::npos) {
            a_log.LogLine(QStringLiteral("Extracting Key: Version"), QString(), true, kLogWhite);
            return TrimText(l_sLine.substr(l_nEquals + 1));
        }
    }
    return std::string();
}

}  // namespace

bool Patcher::PatchUpdateAutopatcher(const std::string& a_sGameFolder)
{
    (void)a_sGameFolder;  // every name below resolves in the installation folder
    std::string l_sUpdaterVersion;
    GetShortFileVersion(Here("qdpatcher"), l_sUpdaterVersion);
    std::string l_sStubVersion;
    const std::string l_sStub = Here(kStubProgram);
    if (PresentEntry(l_sStub)) {
        GetShortFileVersion(l_sStub, l_sStubVersion);
        if (l_sStubVersion.empty()) {
            l_sStubVersion = "0";  // present, but without a version record
        }
    }
    uint32_t l_nLanguage = 0;
    ReadRegistryDword(m_updater.InstallKey(), "Language", l_nLanguage);
    const std::string l_sLanguage = LowerText(m_updater.GetLanguageName(l_nLanguage).toStdString());
    // One site: the patch server's base address over HTTP.
    const std::string& l_sBase = m_fetcher.Settings().sPatchBase;
    const size_t l_nScheme = l_sBase.find("://");
    const std::string l_sHostPath = l_nScheme == std::string::npos ? l_sBase : l_sBase.substr(l_nScheme + 3);
    const std::vector<std::string> l_sites{"http://" + l_sHostPath};
    AutopatcherValues l_values;
    const bool l_bInfo = m_fetcher.HttpGetLatestAutopatcherInfo(l_sLanguage, l_values);
    if (!l_bInfo && Stopped()) {
        Debug(QStringLiteral("HttpGetLatestAutopatcherInfo failed with Abort flag set."));
        Abort();
        return false;
    }
    if (l_bInfo && Stopped()) {
        Debug(QStringLiteral("HttpGetLatestAutopatcherInfo returned success, but signaled an abort."));
    }
    // The beta key comes after the list, checked against the digest the list gives for it.
    if (m_updater.IsBetaInstall()) {
        const std::vector<std::string> l_betaSites{"ftp://" + l_sHostPath, l_sites[0]};
        if (l_values[kBetaKeyDigest].empty() ||
            !m_fetcher.FtpGetPatchFile("qdv.key", Here("qdv.key"), l_betaSites, l_values[kBetaKeyDigest])) {
            Debug(QStringLiteral("PatchUpdateAutopatcher -> FtpGetPatchFile qdv.key failed."));
            Abort();
            return false;
        }
    }
    const std::string& l_sLatestUpdater = l_values[kLatestUpdaterVersion];
    const std::string& l_sLatestStub = l_values[kLatestStubVersion];
    m_updater.Log().LogLine(QStringLiteral("User's Autopatcher Version: ") + SelfText(l_sUpdaterVersion), QString(), true, kLogWhite);
    m_updater.Log().LogLine(QStringLiteral("Latest Autopatcher Version Available: ") + SelfText(l_sLatestUpdater), QString(), true,
                            kLogWhite);
    m_updater.Log().LogLine(QStringLiteral("User's Stub Version: ") + SelfText(l_sStubVersion), QString(), true, kLogWhite);
    m_updater.Log().LogLine(QStringLiteral("Latest Stub Version Available: ") + SelfText(l_sLatestStub), QString(), true, kLogWhite);

    // The stub.
    if (l_sStubVersion.empty() || (IsVersionText(l_sLatestStub) && CompareVersions(l_sStubVersion, l_sLatestStub) < 0)) {
        Line(2094, QString(), kLogWhite);
        const std::string l_sPackage = Here("temp/qdstub.ex_");
        if (!m_fetcher.FtpGetPatchFile("qdstub.ex_", l_sPackage, l_sites, l_values[kStubPackageDigest])) {
            Debug(QStringLiteral("Failed FtpGetPatchFile - qdstub.ex_"));
            Abort();
            return false;
        }
        const std::string l_sUtils = Here("utils");
        if (::mkdir(l_sUtils.c_str(), 0755) != 0 && errno != EEXIST) {
            Line(2117, QStringLiteral("utils"), kLogRed);
            Abort();
            return false;
        }
        const int l_nResult = UncompressWithRetries(l_sPackage, l_sStub);
        if (l_nResult < 0) {
            ReportUncompressResult(l_nResult, l_sPackage);
        } else {
            ::chmod(l_sStub.c_str(), 0755);
        }
    }
    if (Stopped()) {
        Debug(QStringLiteral("Post stub patching abort. ") + QStringLiteral("Pre autopatcher patching abort."));
        Abort();
        return false;
    }

    // The updater itself.
    if (IsVersionText(l_sLatestUpdater) && CompareVersions(l_sUpdaterVersion, l_sLatestUpdater) < 0) {
        Line(2095, QString(), kLogWhite);
        const std::string l_sPackage = Here("temp/qdpatcher.ne_");
        if (!m_fetcher.FtpGetPatchFile("qdpatcher.ne_", l_sPackage, l_sites, l_values[kUpdaterPackageDigest])) {
            Debug(QStringLiteral("Failed FtpGetPatchFile - qdpatcher.ne_"));
            Abort();
            return false;
        }
        const int l_nResult = UncompressWithRetries(l_sPackage, Here("qdpatcher.new"));
        if (l_nResult < 0) {
            ReportUncompressResult(l_nResult, l_sPackage);
        } else {
            Ask(m_updater.Text(2081), m_updater.Text(2082), forms::Icon::kInformation, forms::Buttons::kOk);
            if (savePlacement) {
                savePlacement();
            }
            // The locks are close-on-exec: none passes into the stub.
            if (process::Replace(l_sStub, {l_sStub, ModeWord(m_updater.Options())})) {
                m_bHandedOver = true;  // only a test's recorder comes back
                return false;
            }
            QString l_sLine = Updater::English(2139);
            l_sLine.replace(QStringLiteral("<filename>"), SelfText(l_sStub));
            Red(l_sLine);
            Abort();
            return false;
        }
    }
    if (Stopped()) {
        Debug(QStringLiteral("Post autopatcher patching abort."));
        Abort();
        return false;
    }

    // The patch engine, checked on every connected run.
    Debug(QStringLiteral("Verifying libqdvpatch.so checksum."));
    std::string l_sComputed;
    if (CheckFileDigest(Here(kPatchEngineFile), l_values[kEngineDigest], l_sComputed) != 1) {
        Debug(QStringLiteral("libqdvpatch.so ") + Updater::English(2100) + SelfText(l_sComputed));
        Line(2102, QString(), kLogWhite);
        const std::string l_sPackage = Here("temp/qdvpatch.so_");
        if (!m_fetcher.FtpGetPatchFile("qdvpatch.so_", l_sPackage, l_sites, l_values[kEnginePackageDigest])) {
            Abort();
            return false;
        }
        const int l_nResult = UncompressWithRetries(l_sPackage, Here(kPatchEngineFile));
        if (l_nResult < 0) {
            ReportUncompressResult(l_nResult, l_sPackage);
        }
    }
    if (Stopped()) {
        Debug(QStringLiteral("Post libqdvpatch.so verify abort."));
        Abort();
        return false;
    }

    // The link configuration.
    const std::string l_sConfig = Here(kLinkConfiguration);
    const std::string l_sUserConfig = ReadConfigVersion(l_sConfig, m_updater.Log());
    const std::string& l_sLatestConfig = l_values[kLatestConfigVersion];
    m_updater.Log().LogLine(QStringLiteral("User's Config File Version: ") + SelfText(l_sUserConfig), QString(), true, kLogWhite);
    m_updater.Log().LogLine(QStringLiteral("Latest Config File Version: ") + SelfText(l_sLatestConfig), QString(), true, kLogWhite);
    if (IsVersionText(l_sLatestConfig) && CompareVersions(l_sUserConfig, l_sLatestConfig) < 0) {
        Debug(QStringLiteral("Updating links"));
        const std::string l_sName = LowerText("QDV_pc_" + l_sLanguage + "_config" + WithoutDots(l_sLatestConfig) + ".txt");
        Debug(QStringLiteral("Latest Config File CheckSum: ") + SelfText(l_values[kConfigDigest]));
        const std::string l_sDownloaded = Here("temp/" + l_sName);
        if (m_fetcher.FtpGetPatchFile(l_sName, l_sDownloaded, l_sites, l_values[kConfigDigest])) {
            if (!CopyWithRetries(l_sDownloaded, l_sConfig, 3)) {
                Debug(QStringLiteral("Failed to copy Config File"), true);
            }
            ::unlink(l_sDownloaded.c_str());
            m_updater.m_bLinksDue = true;
        } else {
            Debug(QStringLiteral("Failed FtpGetPatchFile - ") + SelfText(l_sName));
        }
    }
    Debug(QStringLiteral("PatchUpdateAutopatcher returned success."));
    return true;
}

}  // namespace qdv::patcher
