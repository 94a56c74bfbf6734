// The update run: how the patch server is reached, the self-update, the game patch step and the
// end of the run, on the dialog's worker thread.
#include <unistd.h>

#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <cstdio>

#include "platform/ini.h"
#include "platform/os.h"
#include "platform/process.h"
#include "qdpatcher/detailprogress.h"
#include "qdpatcher/dialog.h"
#include "qdpatcher/patching.h"
#include "qdpatcher/patchlists.h"
#include "qdpatcher/registryaccess.h"
#include "qdpatcher/threadpriority.h"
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
    // Shift held at the start: a dedicated connection; Control: every debug line shown.
    const bool l_bShift = a_updater.m_runModifiers.testFlag(Qt::ShiftModifier);
    if (a_updater.m_runModifiers.testFlag(Qt::ControlModifier)) {
        a_updater.Log().SetDebugMode(true);
    }
    bool l_bAlwaysConnected = l_bShift || a_updater.Setting("Internet Connect") == "1";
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
    // patch engine is checked against its signed digest before it is loaded. A local archive is
    // applied all the same when that fails (the server unreachable, say), as a run without a
    // connection applies it; a run told it is always connected ends instead.
    if (l_bConnected) {
        if (!l_selfUpdate(QStringLiteral("PatchUpdateAutopatcher returned failure. "),
                          l_bLocal ? QStringLiteral("Connection Detected. Local patch file.")
                                   : QStringLiteral("Connection Detected. No local patch file."))) {
            if (!l_bLocal || l_bAlwaysConnected || a_patcher.HandedOver() || a_updater.m_bStopRequest) {
                return false;
            }
            RunDebug(a_updater, QStringLiteral("Applying the local patch file without the self-update."));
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
    // The game step: the game client that started us has to let go of its lock first.
    LaunchOptions& l_options = a_updater.Options();
    if (l_options.bInternalStart) {
        TakeRunLocks(l_options, a_patcher.sleepMs);
    }
    if (l_options.bGameRunning || l_options.bEditorRunning) {
        a_patcher.Ask(Updater::English(2137), Updater::English(2138), forms::Icon::kWarning, forms::Buttons::kOk);
        ReleaseLocks(l_options);
        return false;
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
    a_updater.Log().LogLine(TimeTakenText(a_updater.Text(2131), l_nSeconds), QString(), false, kLogGreen);
    if (l_bConnected) {
        uint32_t l_nLanguage = 0;
        if (a_updater.m_bNoLocalGame) {
            a_updater.ReadTalkTableLanguage(l_sFolder, l_nLanguage);
        } else {
            ReadRegistryDword(a_updater.InstallKey(), "Language", l_nLanguage);
        }
        a_patcher.GetOptionalContent(LowerText(a_updater.GetLanguageName(l_nLanguage).toStdString()));
    }
    a_updater.Log().LogResource(2158, QString(), false, kLogGreen);
    if (l_options.bInternalStart) {
        ReleaseLocks(l_options);
    }
    if (l_options.bAutoStart) {
        StartGameAfterRun(a_updater, l_sFolder, a_patcher.sleepMs);
    }
    return true;
}

QString TimeTakenText(const QString& a_sTemplate, long long a_nSeconds)
{
    if (a_nSeconds < 0) {
        a_nSeconds = 0;
    }
    // Filling every "11" and then every "22" would let the minutes' digits be taken for the
    // seconds' place (0:22:05 would read 0:05:05): each place is filled once, after the last.
    const QString l_places[3] = {QStringLiteral("00"), QStringLiteral("11"), QStringLiteral("22")};
    const QString l_values[3] = {QString::number(a_nSeconds / 3600), TwoDigits((a_nSeconds / 60) % 60),
                                 TwoDigits(a_nSeconds % 60)};
    QString l_sText = a_sTemplate;
    qsizetype l_nFrom = 0;
    for (int l_n = 0; l_n < 3; ++l_n) {
        const qsizetype l_nAt = l_sText.indexOf(l_places[l_n], l_nFrom);
        if (l_nAt < 0) {
            continue;
        }
        l_sText.replace(l_nAt, l_places[l_n].size(), l_values[l_n]);
        l_nFrom = l_nAt + l_values[l_n].size();
    }
    return l_sText;
}

void TakeRunLocks(LaunchOptions& r_options, const std::function<void(int)>& a_sleepMs)
{
    r_options.bGameRunning = true;
    for (int l_nTry = 0; l_nTry < 10; ++l_nTry) {
        if (l_nTry > 0) {
            a_sleepMs(500);
        }
        if (!TakeNamedLock(kGameLockName, r_options.pGameLock)) {
            r_options.bGameRunning = false;
            break;
        }
        r_options.pGameLock.reset();
    }
    r_options.bEditorRunning = TakeNamedLock(kEditorLockName, r_options.pEditorLock);
}

void StartGameAfterRun(Updater& a_updater, const std::string& a_sFolder, const std::function<void(int)>& a_sleepMs)
{
    LaunchOptions& l_options = a_updater.Options();
    a_updater.WritePatchIni();
    a_updater.Log().LogResource(2134, QString(), false, kLogGreen);
    std::string l_sProgram;
    std::vector<std::string> l_arguments;
    const auto l_present = [&](const std::string& a_sName) {
        if (::access((a_sFolder + a_sName).c_str(), X_OK) != 0) {
            RunDebug(a_updater, QString::fromStdString(a_sName) + QStringLiteral(": File does not exist"), true);
        }
    };
    if (a_updater.m_bBetaInstall) {
        l_present("qdgame");
        a_sleepMs(5000);
        l_sProgram = "qdgame";
        l_arguments = {l_sProgram};
    } else if (l_options.nClientKind == 2 || l_options.nClientKind == 3) {
        l_present("qdclient");
        a_sleepMs(2000);
        RunDebug(a_updater, QStringLiteral("Running file: qdclient"));
        qdv::process::Start(a_sFolder + "qdboot", {"qdboot"});
        l_sProgram = "qdclient";
        l_arguments = {l_sProgram};
        if (l_options.nClientKind == 3) {
            l_arguments.push_back("-dmc");
        }
    } else {
        RunDebug(a_updater, QStringLiteral("Unknown spawnl process state."), true);
        return;
    }
    // The game takes its locks itself: none of ours may still be held when it starts.
    ReleaseLocks(l_options);
    if (!qdv::process::Replace(a_sFolder + l_sProgram, l_arguments)) {
        QString l_sText = Updater::English(2139);
        l_sText.replace(QStringLiteral("<filename>"), QString::fromStdString(l_sProgram));
        a_updater.Log().LogLine(l_sText, QString(), false, kLogRed);
    }
}

UpdateRun::UpdateRun(UpdateDialog& a_dialog) : m_dialog(a_dialog)
{
    Updater& l_updater = a_dialog.GetUpdater();
    m_pQuery = std::make_unique<VersionQuery>(l_updater.Log());
    m_pFetcher = std::make_unique<Fetcher>(l_updater, *m_pQuery, ReadServerSettings(l_updater.Here(kServerSettingsFile)));
    m_pFetcher->onDetailPercent = [&a_dialog](int a_nPercent) { SetDetailPercent(a_dialog, a_nPercent); };
    m_pFetcher->onCaption = [&a_dialog](const QString& a_sCaption) { SetDialogCaption(a_dialog, a_sCaption); };
    m_pPatcher = std::make_unique<Patcher>(l_updater, *m_pFetcher, &a_dialog);
    m_pPatcher->sleepMs = l_updater.runSleepMs;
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
    // Read once, here on the dialog's thread: the worker never asks the window system.
    l_updater.m_runModifiers = l_updater.keyboardModifiers ? l_updater.keyboardModifiers() : Qt::NoModifier;
    // A file of the folder's name is no folder: the downloads would fail later, each on its own.
    const auto l_folder = [](const std::string& a_sFolder) {
        return qdv::os::IsDirectory(a_sFolder) || qdv::os::MakeDirectory(a_sFolder);
    };
    if (!l_folder(l_updater.Here("temp"))) {
        l_updater.Log().LogResource(2117, QStringLiteral("temp"), false, kLogRed);
        l_updater.Log().LogResource(2057, QString(), false, kLogRed);
        return false;
    }
    if (!l_folder(l_updater.Here(kSkinsFolder))) {
        l_updater.Log().LogResource(2117, QString::fromStdString(kSkinsFolder), true, kLogRed);
    }
    LaunchOptions& l_options = l_updater.Options();
    if (!l_options.bInternalStart) {
        // Only a lock this updater holds can be released.
        const bool l_bGame = l_options.pGameLock != nullptr && l_options.pGameLock->IsLocked();
        const bool l_bEditor = l_options.pEditorLock != nullptr && l_options.pEditorLock->IsLocked();
        ReleaseLocks(l_options);
        RunDebug(l_updater, l_bGame ? QStringLiteral("Released mutex 1") : QStringLiteral("Failed to release mutex 1"));
        RunDebug(l_updater,
                 l_bEditor ? QStringLiteral("Released mutex 2") : QStringLiteral("Failed to release mutex 2"));
    }
    l_options.bGameRunning = false;
    l_options.bEditorRunning = false;
    m_bRunning = true;
    QPointer<UpdateDialog> l_dialog(&m_dialog);
    m_worker = std::thread([this, l_dialog, &l_updater] {
        RaiseThreadPriority();
        const bool l_bDone = RunUpdate(l_updater, *m_pFetcher, *m_pPatcher);
        m_bRunning = false;
        QMetaObject::invokeMethod(
            l_dialog.data(),
            [l_dialog, l_bDone] {
                if (l_dialog) {
                    l_dialog->RunEnded(l_bDone);
                }
            },
            Qt::QueuedConnection);
    });
    return true;
}

}  // namespace qdv::patcher
