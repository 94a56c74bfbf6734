// The update run's changes to the installation: the game patch step (a patch archive found in the
// game folder or fetched, unpacked into "temp", its patch applied by our patch engine, its other
// files moved into place, the new version recorded, its instruction files carried out), the
// self-update of the updater's stub, program, patch engine and link configuration, and the run
// that puts these steps in order.
//
// Whatever the archive and its instruction files name is outside input: every file lands below the
// installation, every program or library that is run or loaded has passed a digest from a signed
// list, and versions compare as numbers part by part.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <atomic>
#include <string>
#include <vector>

#include "platform/prompter.h"
#include "qdpatcher/download.h"
#include "qdpatcher/launchoptions.h"
#include "qdpatcher/optionalcontent.h"

class QWidget;

namespace qdv::patcher {

class UpdateDialog;
class Updater;

inline constexpr const char* kPatchEngineFile = "libqdvpatch.so";
inline constexpr const char* kPatchEngineExport = "PatchEngineApply";
inline constexpr const char* kPatchExtension = ".qdpatch";
inline constexpr const char* kStubProgram = "utils/qdstub";
inline constexpr const char* kLinkConfiguration = "utils/updaterconfig.txt";
inline constexpr int kOverallRange = 32768;

// -1, 0 or 1 as the first version is older than, equal to or newer than the second: the parts
// between dots compare as numbers (1.10 is newer than 1.9); a missing part counts as 0.
int CompareVersions(std::string_view a_sFirst, std::string_view a_sSecond);

// The mode word handed to the stub: "-internal", "-internaldmc", "-auto", "-launch" or "junk".
std::string ModeWord(const LaunchOptions& a_options);

// What the patching shows on the dialog; each call is queued to the dialog's thread. Tests set
// their own.
struct ProgressDisplay {
    std::function<void(int)> overallRange;     // upper bar: the current file
    std::function<void(int)> overallPosition;
    std::function<void(int)> detailRange;      // lower bar: the files
    std::function<void()> stepDetail;
    std::function<void(int)> detailPercent;
    std::function<void(const QString&)> caption;     // the window title
    std::function<void(const QString&)> titleLabel;  // the title label
};

class Patcher {
public:
    // The dialog may be null (tests): message boxes then go straight to the prompter.
    Patcher(Updater& a_updater, Fetcher& a_fetcher, UpdateDialog* a_pDialog);
    ~Patcher();
    Patcher(const Patcher&) = delete;
    Patcher& operator=(const Patcher&) = delete;

    ProgressDisplay display;
    std::function<void(int)> sleepMs;
    // Saves the dialog's placement before the hand-over to the stub.
    std::function<void()> savePlacement;

    // --- the game patch step
    bool PatchUpdateGame(const std::string& a_sGameFolder, const std::string& a_sInstalled, bool a_bConnected);
    bool FindLocalPatchFile(const std::string& a_sInstalled, std::string& r_sArchive, bool a_bNoStaging);
    bool ApplyPatch(const std::string& a_sFolder, const std::string& a_sPatchFile);
    // The engine's command line: the folder without its trailing "/" (the root keeps it), the patch
    // file, both quoted, and "-u".
    static std::string EngineCommandLine(const std::string& a_sFolder, const std::string& a_sPatchFile);
    // The engine's messages; null tells the engine to stop.
    void* PatchEngineCallback(uint32_t a_nId, void* a_pParameter);
    void ReportPatchError(const std::string& a_sText);
    void ReportWrongFileVersion();
    bool FindPatchLibrary();
    int UncompressFile(const std::string& a_sSource, const std::string& a_sDestination);
    void ReportUncompressResult(int a_nResult, const std::string& a_sName);
    std::string GetInstallTag();
    std::string GetCriticalRebuildPage(const std::string& a_sLanguage);

    // --- unpacking
    // The unzip operation over an argument vector ("unzip.exe", options, archive, "-d", folder);
    // 0 when every member was written.
    int Unzip(const std::vector<std::string>& a_arguments);
    void ClearExtractedFiles();
    void AddExtractedFile(const std::string& a_sWrittenPath);
    const std::vector<std::string>& ExtractedFiles() const { return m_extracted; }
    bool PostUnzipCopyPatchFile(std::string& r_sPatchFile);
    bool PostUnzipCopyPatchFiles(std::string& r_sShortcut, std::string& r_sIniUpdate, std::string& r_sTwoDaSource);
    void UpdateTwoDaSource(const std::string& a_sGameFolder, const std::string& a_sArchive);
    void UpdateTalkTable(const std::string& a_sLanguage, const std::string& a_sGameFolder, bool a_bLocalArchive);

    // --- self-update
    bool PatchUpdateAutopatcher(const std::string& a_sGameFolder);
    // True once the process was handed over to the stub (only a test's recorder comes back).
    bool HandedOver() const { return m_bHandedOver; }

    // --- optional content
    // The offer after a connected run, given the language word; false when the list or a package's
    // digest cannot be fetched or the installation folder is unknown.
    bool GetOptionalContent(const std::string& a_sLanguage);
    // The offer of one package: true for "Get It Now", r_nNeverNotify the check box. Tests answer in
    // the dialog's stead; empty shows the dialog on the dialog's thread.
    std::function<bool(const OfferTexts&, int& r_nNeverNotify)> offer;
    // --- instruction files
    bool MakeShortcutFromFile(const std::string& a_sName);
    // The folder number -1 stands for "USE_REGISTRY".
    bool CreateShortcut(int a_nFolder, const std::string& a_sSubFolder, const std::string& a_sTarget,
                        const std::string& a_sName);
    void ApplyIniUpdates(const std::string& a_sName);
    void ShowPatchNotes();
    // The special folder of a "FolderType" name (any case); unknown names give the programs menu of
    // all users (23).
    static int FolderNumber(const std::string& a_sType);
    // The desktop-entry folder of a special-folder number; empty when it has no place.
    std::string SpecialFolder(int a_nFolder);
    // A message box over the dialog, asked from the worker (straight to the prompter without one).
    forms::Answer Ask(const QString& a_sText, const QString& a_sCaption, forms::Icon a_icon, forms::Buttons a_buttons);

private:
    void Debug(const QString& a_sText, bool a_bRed = false);
    void Line(int a_nId, const QString& a_sDetail, const QColor& a_colour, bool a_bDebug = false);
    void Red(const QString& a_sText);
    void Abort();  // text 2057 in red
    void CriticalRebuild(const std::string& a_sLanguage);
    void BarsFull();
    bool CopyWithRetries(const std::string& a_sFrom, const std::string& a_sTo, int a_nAttempts);
    int UncompressWithRetries(const std::string& a_sSource, const std::string& a_sDestination);
    bool Stopped() const;
    std::string Here(const std::string& a_sName) const;

    Updater& m_updater;
    Fetcher& m_fetcher;
    UpdateDialog* m_pDialog;
    std::optional<std::string> m_sInstallTag;
    std::vector<std::string> m_extracted;
    std::string m_sUnzipFolder;
    // The engine's progress state.
    int m_nTotalFiles = 0;
    int m_nFilesDone = 0;
    int m_nLastPercent = 0;
    std::string m_sCurrentFile;
    bool m_bHandedOver = false;
};

// The update run on the worker: the connection test, the self-update, the game patch step and the
// end of the run. True after a completed run.
bool RunUpdate(Updater& a_updater, Fetcher& a_fetcher, Patcher& a_patcher);
// The time text: the hours, minutes and seconds put in the three places of a template such as
// "Time taken to patch game 00:11:22", each place filled once, left to right.
QString TimeTakenText(const QString& a_sTemplate, long long a_nSeconds);
// The internal start's lock step: the game's lock tried ten times, 500 ms apart, then the editor's
// once; sets the running flags. Only a lock held elsewhere counts as running.
void TakeRunLocks(LaunchOptions& r_options, const std::function<void(int)>& a_sleepMs);
// Starts the game after an automatic run: the programs of the installation folder (with its
// trailing separator) for the client kind, both locks released before the process is replaced.
// Answers only when the game could not be started.
void StartGameAfterRun(Updater& a_updater, const std::string& a_sFolder, const std::function<void(int)>& a_sleepMs);

}  // namespace qdv::patcher

namespace qdv::patcher {

// One update run of the dialog: its server settings, version query, fetcher and patcher, and the
// worker thread that runs RunUpdate. The dialog keeps it while the run lasts; its end asks a run
// still under way to stop and waits for it.
class UpdateRun {
public:
    explicit UpdateRun(UpdateDialog& a_dialog);
    ~UpdateRun();
    UpdateRun(const UpdateRun&) = delete;
    UpdateRun& operator=(const UpdateRun&) = delete;

    // The Update button: the folders a run needs, the locks handed back, the worker started.
    // False when the run could not start.
    bool Start();
    bool Running() const { return m_bRunning; }

private:
    UpdateDialog& m_dialog;
    std::unique_ptr<VersionQuery> m_pQuery;
    std::unique_ptr<Fetcher> m_pFetcher;
    std::unique_ptr<Patcher> m_pPatcher;
    std::thread m_worker;
    std::atomic<bool> m_bRunning{false};
};

}  // namespace qdv::patcher
