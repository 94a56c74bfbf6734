// The update run: how the patch server is reached, the self-update, the game patch step and the
// end of the run, on the dialog's worker thread.
#include <sys/stat.h>

#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <cstdio>

#include "platform/ini.h"
#include "qdpatcher/detailprogress.h"
#include "qdpatcher/dialog.h"
#include "qdpatcher/patching.h"
#include "qdpatcher/patchlists.h"
#include "qdpatcher/registryaccess.h"
#include "qdpatcher/updater.h"

namespace qdv::patcher {

namespace {

void RunDebug(Updater& a_updater, const QString& a_sText, bool a_bRed = false)
{
    a_updater.Log().LogLine(a_sText, QString(), true, a_bRed ? kLogRed : kLogWhite);
}

QString TwoDigits(long long a_n)
{
    char l_a[32];
    std::snprintf(l_a, sizeof l_a, "%02lld", a_n);
    return QString::fromLatin1(l_a);
}

}  // namespace

bool RunUpdate(Updater& a_updater, Fetcher& a_fetcher, Patcher& a_patcher)
{
    (void)a_fetcher;
    const auto l_start = std::chrono::steady_clock::now();
    std::string l_sFolder;
    if (!a_updater.GetInstallFolder(l_sFolder, true, false)) {
        return false;
    }
    if (l_sFolder.empty() || l_sFolder.back() != '/') {
        l_sFolder += '/';
    }
    bool l_bAlwaysConnected = a_updater.Setting("Internet Connect") == "1";
    if (!l_bAlwaysConnected) {
        std::string l_sValue;
        ini::ReadValue(a_updater.Here("qdv.ini"), "Config", "Connection", l_sValue);
        l_bAlwaysConnected = LowerText(l_sValue) == "1";
    }
    std::string l_sVersion;
    a_updater.GetGameVersion(l_sVersion);
    std::string l_sArchive;
    const bool l_bLocal = a_patcher.FindLocalPatchFile(l_sVersion, l_sArchive, true);
    bool l_bConnected = l_bAlwaysConnected;
    if (l_bAlwaysConnected) {
        RunDebug(a_updater, QStringLiteral("User claims they are always connected, so we assume they are."));
    } else {
        l_bConnected = a_fetcher.IsUserInternetConnected();
        RunDebug(a_updater, l_bConnected ? QStringLiteral("User is connected.") : QStringLiteral("User is not connected."));
    }
    const auto l_selfUpdate = [&](const QString& a_sFailure, const QString& a_sSituation) {
        if (a_patcher.PatchUpdateAutopatcher(l_sFolder)) {
            RunDebug(a_updater, QStringLiteral("PatchUpdateAutopatcher returned success. ") + a_sSituation);
            return true;
        }
        if (!a_patcher.HandedOver()) {
            RunDebug(a_updater, a_sFailure + a_sSituation);
        }
        return false;
    };
    // Every connected run brings the updater's parts up to date first, a local archive or not: the
    // patch engine is checked against its signed digest before it is loaded.
    if (l_bConnected) {
        if (!l_selfUpdate(QStringLiteral("PatchUpdateAutopatcher returned failure. "),
                          l_bLocal ? QStringLiteral("Connection Detected. Local patch file.")
                                   : QStringLiteral("Connection Detected. No local patch file."))) {
            return false;
        }
    } else if (!l_bLocal) {
        // The dial-up setting is never readable here.
        bool l_bEnabled = false;
        if (GetAutodialSetting(l_bEnabled)) {
            RunDebug(a_updater, l_bEnabled ? QStringLiteral("User's autodialer is enabled.")
                                        : QStringLiteral("User's autodialer is disabled."));
            if (!l_bEnabled) {
                return false;
            }
        } else {
            RunDebug(a_updater, QStringLiteral("Unable to detect user's autodialer setting."));
        }
        if (!l_selfUpdate(QStringLiteral("PatchUpdateAutopatcher failed."), QString())) {
            return false;
        }
    }
    if (l_sVersion.compare(0, 4, "1.00") == 0 && a_fetcher.RestoreGameVersionInfo()) {
        a_updater.GetGameVersion(l_sVersion);
    }
    RunDebug(a_updater, QStringLiteral("PatchUpdateGame starting..."));
    if (!a_patcher.PatchUpdateGame(l_sFolder, l_sVersion, l_bConnected)) {
        RunDebug(a_updater, QStringLiteral("PatchUpdateGame failed."));
        return false;
    }
    RunDebug(a_updater, QStringLiteral("PatchUpdateGame success."));
    const long long l_nSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - l_start).count();
    QString l_sTime = a_updater.Text(2131);
    l_sTime.replace(QStringLiteral("00"), QString::number(l_nSeconds / 3600));
    l_sTime.replace(QStringLiteral("11"), TwoDigits((l_nSeconds / 60) % 60));
    l_sTime.replace(QStringLiteral("22"), TwoDigits(l_nSeconds % 60));
    a_updater.Log().LogLine(l_sTime, QString(), false, kLogGreen);
    a_updater.Log().LogResource(2158, QString(), false, kLogGreen);
    return true;
}

UpdateRun::UpdateRun(UpdateDialog& a_dialog) : m_dialog(a_dialog)
{
    Updater& l_updater = a_dialog.GetUpdater();
    m_pQuery = std::make_unique<VersionQuery>(l_updater.Log());
    m_pFetcher = std::make_unique<Fetcher>(l_updater, *m_pQuery, ReadServerSettings(l_updater.Here(kServerSettingsFile)));
    m_pFetcher->onDetailPercent = [&a_dialog](int a_nPercent) { SetDetailPercent(a_dialog, a_nPercent); };
    m_pFetcher->onCaption = [&a_dialog](const QString& a_sCaption) { SetDialogCaption(a_dialog, a_sCaption); };
    m_pPatcher = std::make_unique<Patcher>(l_updater, *m_pFetcher, &a_dialog);
}

UpdateRun::~UpdateRun()
{
    m_dialog.GetUpdater().m_bStopRequest = true;
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

bool UpdateRun::Start()
{
    if (m_bRunning) {
        return false;
    }
    if (m_worker.joinable()) {
        m_worker.join();
    }
    Updater& l_updater = m_dialog.GetUpdater();
    m_dialog.SetButtonState(1);
    l_updater.m_bStopRequest = false;
    const std::string l_sTemp = l_updater.Here("temp");
    if (::mkdir(l_sTemp.c_str(), 0755) != 0 && errno != EEXIST) {
        l_updater.Log().LogResource(2117, QStringLiteral("temp"), false, kLogRed);
        l_updater.Log().LogResource(2057, QString(), false, kLogRed);
        return false;
    }
    const std::string l_sSkins = l_updater.Here(kSkinsFolder);
    if (::mkdir(l_sSkins.c_str(), 0755) != 0 && errno != EEXIST) {
        l_updater.Log().LogResource(2117, QString::fromStdString(kSkinsFolder), true, kLogRed);
    }
    LaunchOptions& l_options = l_updater.Options();
    if (!l_options.bInternalStart) {
        ReleaseLocks(l_options);
        RunDebug(l_updater, QStringLiteral("Released mutex 1"));
        RunDebug(l_updater, QStringLiteral("Released mutex 2"));
    }
    l_options.bGameRunning = false;
    l_options.bEditorRunning = false;
    m_bRunning = true;
    QPointer<UpdateDialog> l_dialog(&m_dialog);
    m_worker = std::thread([this, l_dialog, &l_updater] {
        const bool l_bDone = RunUpdate(l_updater, *m_pFetcher, *m_pPatcher);
        m_bRunning = false;
        QMetaObject::invokeMethod(
            l_dialog.data(),
            [l_dialog, l_bDone] {
                if (l_dialog) {
                    l_dialog->SetButtonState(l_bDone ? 2 : 0);
                }
            },
            Qt::QueuedConnection);
    });
    return true;
}

}  // namespace qdv::patcher
