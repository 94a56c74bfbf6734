/*
 * Brings the installed game to a newer version: it finds a patch archive in the installation
 * folder or downloads one, unpacks it into "temp", runs the patch engine library on the patch
 * file, copies the new files into place and records the version. PatchUpdateGame sets the order of
 * these steps. The engine reports back through EngineCallback to PatchEngineCallback, which turns
 * its messages into log lines and progress and can stop it. Unzip leaves the names it unpacked in
 * m_extracted for the copying methods, so these have to run before the next unpacking.
 */
#include "qdpatcher/patching.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/folders.h"
#include "platform/lzexpand.h"
#include "platform/path.h"
#include "platform/safewrite.h"
#include "platform/zip.h"
#include "qdpatcher/detailprogress.h"
#include "qdpatcher/dialog.h"
#include "qdpatcher/filedigest.h"
#include "qdpatcher/patchlists.h"
#include "qdpatcher/registryaccess.h"
#include "qdpatcher/updater.h"

namespace qdv::patcher {

namespace {

QString Text8(const std::string& a_sText)
{
    return QString::fromLocal8Bit(a_sText.data(), static_cast<qsizetype>(a_sText.size()));
}

bool IsRegularFile(const std::string& a_sPath)
{
    struct stat l_stat {};
    // lstat looks at the entry itself, so a link to a regular file is not one here.
    return ::lstat(a_sPath.c_str(), &l_stat) == 0 && S_ISREG(l_stat.st_mode);
}

bool IsFolder(const std::string& a_sPath)
{
    struct stat l_stat {};
    return ::lstat(a_sPath.c_str(), &l_stat) == 0 && S_ISDIR(l_stat.st_mode);
}

// "Attributes set to normal": a read-only file becomes writable by its owner.
void MakeWritable(const std::string& a_sPath)
{
    struct stat l_stat {};
    // chmod would follow a link and change the mode of its target, so links are left alone. The
    // other permission bits are kept.
    if (::lstat(a_sPath.c_str(), &l_stat) == 0 && !S_ISLNK(l_stat.st_mode)) {
        ::chmod(a_sPath.c_str(), (l_stat.st_mode & 07777) | S_IWUSR);
    }
}

bool ReadWholeFile(const std::string& a_sPath, std::string& r_bytes)
{
    std::ifstream l_in(a_sPath, std::ios::binary);
    if (!l_in) {
        return false;
    }
    std::ostringstream l_buffer;
    l_buffer << l_in.rdbuf();
    // An empty file sets the fail bit of l_buffer, not of l_in, so it counts as read and gives an
    // empty string. r_bytes is untouched on failure.
    if (l_in.bad()) {
        return false;
    }
    r_bytes = l_buffer.str();
    return true;
}

// Copies a file over another: written beside the target and renamed over it, so a read-only or
// linked target is replaced as an entry.
bool CopyOver(const std::string& a_sFrom, const std::string& a_sTo)
{
    std::string l_bytes;
    // The source is read completely before the target is touched, so an unreadable source leaves
    // the target as it was.
    if (!IsRegularFile(a_sFrom) || !ReadWholeFile(a_sFrom, l_bytes)) {
        return false;
    }
    return safewrite::WriteFile(a_sTo, l_bytes.data(), l_bytes.size());
}

// The digits of an archive's target ("..._to1698109.zip"); empty when there is none or it holds
// anything else.
std::string TargetOf(const std::string& a_sArchive)
{
    if (a_sArchive.size() < 4) {
        return std::string();
    }
    const std::string l_sStem = a_sArchive.substr(0, a_sArchive.size() - 4);
    // The text after the first "_to" is the target. The search is case-sensitive, so callers pass
    // the name in lower case: "x_to169.zip" gives "169", "x_to169b.zip" gives nothing.
    const size_t l_nTo = l_sStem.find("_to");
    if (l_nTo == std::string::npos) {
        return std::string();
    }
    const std::string l_sTarget = l_sStem.substr(l_nTo + 3);
    const bool l_bDigits = !l_sTarget.empty() && std::all_of(l_sTarget.begin(), l_sTarget.end(), [](char a_c) {
        return a_c >= '0' && a_c <= '9';
    });
    return l_bDigits ? l_sTarget : std::string();
}

// Two digit strings as numbers.
bool NumberLess(const std::string& a_sFirst, const std::string& a_sSecond)
{
    // Without leading zeros the longer number is the larger, and equal lengths compare as text.
    // This works for any length without overflow: "0169" becomes "169" and is less than "1700".
    const auto l_strip = [](const std::string& a_s) {
        const size_t l_nFirst = a_s.find_first_not_of('0');
        return l_nFirst == std::string::npos ? std::string() : a_s.substr(l_nFirst);
    };
    const std::string l_sFirst = l_strip(a_sFirst);
    const std::string l_sSecond = l_strip(a_sSecond);
    if (l_sFirst.size() != l_sSecond.size()) {
        return l_sFirst.size() < l_sSecond.size();
    }
    return l_sFirst < l_sSecond;
}

// The engine's callback carries no object, so the patcher is reached through this pointer. It is
// set just for the time of the engine call in ApplyPatch, which leaves room for one patching at a
// time.
std::atomic<Patcher*> g_pEngineClient{nullptr};

void* EngineCallback(uint32_t a_nId, void* a_pParameter)
{
    Patcher* l_pPatcher = g_pEngineClient.load();
    // Without a patcher the answer is null, the same one by which PatchEngineCallback stops the
    // engine.
    return l_pPatcher == nullptr ? nullptr : l_pPatcher->PatchEngineCallback(a_nId, a_pParameter);
}

using EngineApply = uint32_t (*)(const char*, void* (*)(uint32_t, void*), int32_t);

}  // namespace

int CompareVersions(std::string_view a_sFirst, std::string_view a_sSecond)
{
    size_t l_nA = 0;
    size_t l_nB = 0;
    // Parts are compared from left to right as numbers, and the loop runs until both texts are
    // used up. A missing part counts as zero: "1.69" equals "1.69.0", and "1.9" is below "1.10"
    // because "9" is shorter than "10".
    while (l_nA < a_sFirst.size() || l_nB < a_sSecond.size()) {
        const auto l_part = [](std::string_view a_s, size_t& r_nAt) {
            const size_t l_nEnd = std::min(a_s.find('.', r_nAt), a_s.size());
            std::string l_sPart(a_s.substr(r_nAt, l_nEnd - r_nAt));
            // The position moves past the dot, or stays at the end, where further calls give empty
            // parts.
            r_nAt = l_nEnd < a_s.size() ? l_nEnd + 1 : a_s.size();
            const size_t l_nFirst = l_sPart.find_first_not_of('0');
            return l_nFirst == std::string::npos ? std::string() : l_sPart.substr(l_nFirst);
        };
        const std::string l_sA = l_part(a_sFirst, l_nA);
        const std::string l_sB = l_part(a_sSecond, l_nB);
        if (l_sA.size() != l_sB.size()) {
            return l_sA.size() < l_sB.size() ? -1 : 1;
        }
        if (l_sA != l_sB) {
            return l_sA < l_sB ? -1 : 1;
        }
    }
    return 0;
}

std::string ModeWord(const LaunchOptions& a_options)
{
    // The order of the tests matters: ReadCommandLine also sets the auto and relaunch flags for an
    // internal start, and the relaunch flag for "-auto". The most special case therefore has to be
    // asked first.
    if (a_options.bInternalStart) {
        return a_options.nClientKind == 3 ? "-internaldmc" : "-internal";
    }
    if (a_options.bAutoStart) {
        return "-auto";
    }
    if (a_options.bRelaunchLauncher) {
        return "-launch";
    }
    return "junk";
}

Patcher::Patcher(Updater& a_updater, Fetcher& a_fetcher, UpdateDialog* a_pDialog)
    : m_updater(a_updater), m_fetcher(a_fetcher), m_pDialog(a_pDialog)
{
    sleepMs = [](int a_nMs) { std::this_thread::sleep_for(std::chrono::milliseconds(a_nMs)); };
    if (a_pDialog != nullptr) {
        // These functions keep the bare dialog pointer, so the dialog has to outlive their use.
        // Without a dialog they stay unset, which is why they are tested before each call.
        display.overallRange = [a_pDialog](int a_n) { SetOverallRange(*a_pDialog, a_n); };
        display.overallPosition = [a_pDialog](int a_n) { SetOverallPosition(*a_pDialog, a_n); };
        display.detailRange = [a_pDialog](int a_n) { SetDetailRange(*a_pDialog, a_n); };
        display.stepDetail = [a_pDialog] { StepDetail(*a_pDialog); };
        display.detailPercent = [a_pDialog](int a_n) { SetDetailPercent(*a_pDialog, a_n); };
        display.caption = [a_pDialog](const QString& a_s) { SetDialogCaption(*a_pDialog, a_s); };
        display.titleLabel = [a_pDialog](const QString& a_s) { SetTitleLabel(*a_pDialog, a_s); };
        savePlacement = [a_pDialog] { RunOnDialogThread(a_pDialog, [a_pDialog] { a_pDialog->SaveWindowPlacement(); }); };
    }
}

Patcher::~Patcher()
{
    Patcher* l_pSelf = this;
    // The pointer is cleared only if it still names this patcher; one set by another patcher
    // stays.
    g_pEngineClient.compare_exchange_strong(l_pSelf, nullptr);
}

void Patcher::Debug(const QString& a_sText, bool a_bRed)
{
    m_updater.Log().LogLine(a_sText, QString(), true, a_bRed ? kLogRed : kLogWhite);
}

void Patcher::Line(int a_nId, const QString& a_sDetail, const QColor& a_colour, bool a_bDebug)
{
    m_updater.Log().LogResource(a_nId, a_sDetail, a_bDebug, a_colour);
}

void Patcher::Red(const QString& a_sText)
{
    m_updater.Log().LogLine(a_sText, QString(), false, kLogRed);
}

void Patcher::Abort()
{
    // LogResource treats 2057 as the abort of the run and reports the last red line as its cause.
    // The line that tells the reason therefore has to be logged before this call.
    Line(2057, QString(), kLogRed);
}

bool Patcher::Stopped() const
{
    return m_updater.m_bStopRequest;
}

std::string Patcher::Here(const std::string& a_sName) const
{
    return m_updater.Here(a_sName);
}

forms::Answer Patcher::Ask(const QString& a_sText, const QString& a_sCaption, forms::Icon a_icon, forms::Buttons a_buttons)
{
    forms::Answer l_answer = forms::Answer::kOk;
    // The lambda writes the answer through a reference, so RunOnDialogThread must not return
    // before it has run.
    const auto l_show = [&] {
        l_answer = forms::CPrompter::Current().Show(m_pDialog, a_sText, a_sCaption, a_icon, a_buttons,
                                                   forms::Answer::kOk);
    };
    if (m_pDialog != nullptr) {
        RunOnDialogThread(m_pDialog, l_show);
    } else {
        l_show();
    }
    return l_answer;
}

void Patcher::CriticalRebuild(const std::string& a_sLanguage)
{
    Line(2157, QString(), kLogRed);
    Red(Text8(GetCriticalRebuildPage(a_sLanguage)));
}

void Patcher::BarsFull()
{
    if (display.detailPercent) {
        display.detailPercent(100);
    }
    // The range is set before the position, so that 100 is the end of the bar when the position
    // arrives.
    if (display.overallRange) {
        display.overallRange(100);
    }
    if (display.overallPosition) {
        display.overallPosition(100);
    }
}

bool Patcher::CopyWithRetries(const std::string& a_sFrom, const std::string& a_sTo, int a_nAttempts)
{
    // The pause lies between attempts and not after the last: three attempts wait one second in
    // all. The target is made writable anew each time.
    for (int l_n = 0; l_n < a_nAttempts; ++l_n) {
        if (l_n > 0) {
            sleepMs(500);
        }
        MakeWritable(a_sTo);
        if (CopyOver(a_sFrom, a_sTo)) {
            return true;
        }
    }
    return false;
}

// ---- small pieces -------------------------------------------------------------------------------

std::string Patcher::GetInstallTag()
{
    // The tag is worked out once and kept, so key files that appear later in the run do not change
    // it. The possible tags are "pc", "x1", "x2" and "x12".
    if (!m_sInstallTag) {
        if (m_updater.HasNoLocalGame()) {
            m_sInstallTag = "pc";
        } else {
            const bool l_bFirst = IsRegularFile(Here("xp1.key"));
            const bool l_bSecond = IsRegularFile(Here("xp2.key"));
            if (!l_bFirst && !l_bSecond) {
                m_sInstallTag = "pc";
            } else {
                m_sInstallTag = std::string("x") + (l_bFirst ? "1" : "") + (l_bSecond ? "2" : "");
            }
        }
    }
    return *m_sInstallTag;
}

std::string Patcher::GetCriticalRebuildPage(const std::string& a_sLanguage)
{
    const std::string l_sTag = GetInstallTag();
    std::string l_sPage = m_fetcher.Settings().sSupport + "/support/patch_" + a_sLanguage;
    // The "2" is asked for first, so "x12" gets the same page as "x2". The tag "pc" adds nothing
    // to the address.
    if (!l_sTag.empty() && l_sTag[0] == 'x' && l_sTag.find('2') != std::string::npos) {
        l_sPage += "_thvl";
    } else if (!l_sTag.empty() && l_sTag[0] == 'x' && l_sTag.find('1') != std::string::npos) {
        l_sPage += "_gmr";
    }
    return l_sPage + ".html#crit";
}

bool Patcher::FindPatchLibrary()
{
    if (IsRegularFile(Here(kPatchEngineFile))) {
        return true;
    }
    // A missing library is logged in white and not as an error, because PatchUpdateGame can still
    // fetch it when there is a connection.
    Line(2087, QString(), kLogWhite);
    return false;
}

int Patcher::UncompressFile(const std::string& a_sSource, const std::string& a_sDestination)
{
    MakeWritable(a_sDestination);
    m_updater.Log().LogLine(QStringLiteral("Decompressing file: ") + Text8(a_sDestination), QString(), true, kLogWhite);
    const int64_t l_nResult = inet::LzExpandFile(a_sSource, a_sDestination);
    // The packed source is deleted on success alone; UncompressWithRetries needs it again after a
    // failure.
    if (l_nResult >= 0) {
        ::unlink(a_sSource.c_str());
    }
    return static_cast<int>(l_nResult);
}

int Patcher::UncompressWithRetries(const std::string& a_sSource, const std::string& a_sDestination)
{
    // One try and up to three more, with two seconds of waiting at most. The result of the last
    // try is returned.
    static constexpr int kPauses[] = {500, 500, 1000};
    int l_nResult = UncompressFile(a_sSource, a_sDestination);
    for (int l_nPause : kPauses) {
        if (l_nResult >= 0) {
            break;
        }
        sleepMs(l_nPause);
        l_nResult = UncompressFile(a_sSource, a_sDestination);
    }
    return l_nResult;
}

void Patcher::ReportUncompressResult(int a_nResult, const std::string& a_sName)
{
    if (a_nResult >= 0) {
        Debug(QStringLiteral("UncompressFile uncompressed successfully."));
        return;
    }
    // Outside a beta installation the details become debug lines. An output file that could not be
    // opened is then white in the first line, and the visible red message 2066 follows at the end.
    const bool l_bBeta = m_updater.IsBetaInstall();
    const bool l_bDebugLine = !l_bBeta;
    const QColor l_colour = (a_nResult == inet::kLzBadOutHandle && !l_bBeta) ? kLogWhite : kLogRed;
    Line(2114, Text8(a_sName), l_colour, l_bDebugLine);
    static const char* const kNames[] = {"LZERROR_BADINHANDLE", "LZERROR_BADOUTHANDLE", "LZERROR_READ",
                                         "LZERROR_WRITE", "LZERROR_GLOBALLOC", "LZERROR_GLOBLOCK"};
    // Results from -1 to -6 pick their name by position: -1 gives index 0, -6 gives index 5.
    // Anything lower is logged with its number.
    const QString l_sError = a_nResult >= -6 ? QString::fromLatin1(kNames[-a_nResult - 1])
                                             : QStringLiteral("Unknown LZ error %1").arg(a_nResult);
    m_updater.Log().LogLine(l_sError, QString(), l_bDebugLine, kLogRed);
    if (a_nResult == inet::kLzBadOutHandle && !l_bBeta) {
        Line(2066, QString(), kLogRed);
    }
}

// ---- unpacking ----------------------------------------------------------------------------------

int Patcher::Unzip(const std::vector<std::string>& a_arguments)
{
    zip::Hooks l_hooks;
    std::string l_sFolder = ".";
    // The folder is the argument after the last "-d"; the loop stops one short of the end, so
    // there is always a next argument to read. Without "-d" it stays the current folder.
    for (size_t l_n = 0; l_n + 1 < a_arguments.size(); ++l_n) {
        if (a_arguments[l_n] == "-d") {
            l_sFolder = a_arguments[l_n + 1];
        }
    }
    // The list is emptied when the unpacking starts, so it holds the names of the latest archive.
    // The hook refers to l_sFolder, which lives until zip::Unzip has returned.
    l_hooks.onStart = [this, &l_sFolder] {
        ClearExtractedFiles();
        m_sUnzipFolder = l_sFolder;
    };
    l_hooks.onInflated = [this](const std::string& a_sWritten) { AddExtractedFile(a_sWritten); };
    return zip::Unzip(a_arguments, l_hooks);
}

void Patcher::ClearExtractedFiles()
{
    m_extracted.clear();
}

void Patcher::AddExtractedFile(const std::string& a_sWrittenPath)
{
    std::string l_sEntry = a_sWrittenPath;
    const std::string l_sPrefix = m_sUnzipFolder + "/";
    // The target folder is cut off to get the name inside it: with "/g/temp" the path
    // "/g/temp/a.mod" becomes "a.mod". A path that does not start with the folder loses its part
    // up to the first slash.
    if (!m_sUnzipFolder.empty() && l_sEntry.compare(0, l_sPrefix.size(), l_sPrefix) == 0) {
        l_sEntry.erase(0, l_sPrefix.size());
    } else {
        const size_t l_nSlash = l_sEntry.find('/');
        l_sEntry.erase(0, l_nSlash == std::string::npos ? 0 : l_nSlash + 1);
    }
    l_sEntry = TrimText(l_sEntry);
    m_extracted.push_back(l_sEntry);
    Line(2099, Text8(l_sEntry), kLogWhite);
}

bool Patcher::PostUnzipCopyPatchFile(std::string& r_sPatchFile)
{
    r_sPatchFile.clear();
    // The first entry whose lower-cased name contains the patch extension, at any place, is taken.
    const auto l_found = std::find_if(m_extracted.begin(), m_extracted.end(), [](const std::string& a_sEntry) {
        return LowerText(a_sEntry).find(kPatchExtension) != std::string::npos;
    });
    if (l_found == m_extracted.end()) {
        // No patch file is a success with an empty name; PatchUpdateGame then leaves the engine
        // out.
        return true;
    }
    const std::string l_sEntry = *l_found;
    const std::string l_sSource = Here("temp/" + l_sEntry);
    const std::string l_sDestination = Here(l_sEntry);
    // The name is joined to the installation folder, so an entry with a folder in it fails like a
    // copy that did not get through. The stop request then tells the rest of the run.
    if (!path::IsPlainFileName(l_sEntry) || !CopyWithRetries(l_sSource, l_sDestination, 2)) {
        Line(2092, Text8(l_sDestination), kLogRed);
        Ask(m_updater.Text(2092) + Text8(l_sDestination) + m_updater.Text(2093), QString(), forms::Icon::kNone,
            forms::Buttons::kOk);
        ::unlink(l_sSource.c_str());
        m_updater.m_bStopRequest = true;
        return false;
    }
    Line(2115, Text8(l_sDestination), kLogWhite);
    ::unlink(l_sSource.c_str());
    r_sPatchFile = l_sEntry;
    // Taken off the list because its file in "temp" is gone: PostUnzipCopyPatchFiles would
    // otherwise try to copy it, fail and stop the run.
    m_extracted.erase(l_found);
    return true;
}

bool Patcher::PostUnzipCopyPatchFiles(std::string& r_sShortcut, std::string& r_sIniUpdate, std::string& r_sTwoDaSource)
{
    r_sShortcut.clear();
    r_sIniUpdate.clear();
    r_sTwoDaSource.clear();
    Line(2091, QString(), kLogWhite);
    for (const std::string& l_sEntry : m_extracted) {
        const std::string l_sHeld = "temp/" + l_sEntry;
        const std::string l_sSource = Here(l_sHeld);
        const std::string l_sDestination = Here(l_sEntry);
        // Three entries are not copied to the installation folder. They stay in "temp", and their
        // names go back to the caller, which works on them in later steps.
        if (l_sHeld.find("temp/shortcut.txt") != std::string::npos) {
            r_sShortcut = "shortcut.txt";
            continue;
        }
        if (l_sHeld.find("temp/iniupdate.txt") != std::string::npos) {
            r_sIniUpdate = "iniupdate.txt";
            continue;
        }
        if (l_sHeld.find("temp/2dasource.zip") != std::string::npos) {
            r_sTwoDaSource = "2dasource.zip";
            continue;
        }
        if (path::IsPlainFileName(l_sEntry) && CopyWithRetries(l_sSource, l_sDestination, 2)) {
            Line(2115, Text8(l_sDestination), kLogWhite);
            ::unlink(l_sSource.c_str());
            continue;
        }
        Line(2092, Text8(l_sDestination), kLogRed);
        Ask(m_updater.Text(2092) + Text8(l_sDestination) + m_updater.Text(2093), QString(), forms::Icon::kNone,
            forms::Buttons::kOk);
        // A failed copy clears what is left of the archive's plain-named files in "temp", the
        // three special ones included. Files copied before the failure stay where they are.
        for (const std::string& l_sOther : m_extracted) {
            if (path::IsPlainFileName(l_sOther)) {
                ::unlink(Here("temp/" + l_sOther).c_str());
            }
        }
        m_updater.m_bStopRequest = true;
        return false;
    }
    return true;
}

void Patcher::UpdateTwoDaSource(const std::string& a_sGameFolder, const std::string& a_sArchive)
{
    (void)a_sGameFolder;  // every name below resolves in the installation folder
    const std::string l_sArchive = Here("temp/" + a_sArchive);
    Line(2090, Text8(a_sArchive), kLogWhite);
    // "-o" overwrites without asking and "-j" drops the folders stored in the archive, so the
    // files land directly in "source". This replaces the list in m_extracted, so the patch files
    // must have been copied before.
    const int l_nResult = Unzip({"unzip.exe", "-o", "-j", l_sArchive, "-d", Here("source")});
    if (l_nResult != 0) {
        Line(2098, Text8(a_sArchive), kLogRed);
        Debug(QString::number(l_nResult), true);
        Debug(QStringLiteral("Unzip 2dasource return code: %1").arg(l_nResult), true);
    }
    // The archive itself is kept in "source" too, beside the files unpacked from it.
    const std::string l_sDestination = Here("source/" + a_sArchive);
    const bool l_bFirst = CopyWithRetries(l_sArchive, l_sDestination, 4);
    const std::string l_sGameCopy = Here(a_sArchive);
    MakeWritable(l_sGameCopy);
    bool l_bSecond = IsRegularFile(l_sGameCopy) && CopyWithRetries(l_sGameCopy, l_sDestination, 1);
    if (!l_bSecond) {
        l_bSecond = CopyWithRetries(l_sArchive, l_sDestination, 3);
    }
    // The archive in "temp" is deleted only once one of the copies has succeeded; if both failed
    // it stays.
    if (!l_bFirst && !l_bSecond) {
        Line(2092, Text8(l_sArchive), kLogRed);
        return;
    }
    ::unlink(l_sArchive.c_str());
}

void Patcher::UpdateTalkTable(const std::string& a_sLanguage, const std::string& a_sGameFolder, bool a_bLocalArchive)
{
    (void)a_sGameFolder;
    // Archive and digest names are built in lower case: "English" gives "english_dialog.zip" and
    // "english_dialog.md5".
    const std::string l_sLanguage = LowerText(a_sLanguage);
    const std::string l_sArchive = l_sLanguage + "_dialog.zip";
    const std::string l_sDigestFile = l_sLanguage + "_dialog.md5";
    const auto l_unpack = [&] {
        Line(2090, Text8(l_sArchive), kLogWhite);
        const int l_nResult = Unzip({"unzip.exe", "-o", "-j", Here(l_sArchive), "-d", m_updater.CurrentFolder()});
        if (l_nResult != 0) {
            Line(2098, Text8(l_sArchive), kLogRed);
            Debug(QString::number(l_nResult), true);
            Debug(QStringLiteral("Unzip talk table return code: %1").arg(l_nResult), true);
        }
    };
    // After a local patch no server is asked: the archive is expected in the installation folder
    // already.
    if (a_bLocalArchive) {
        l_unpack();
        return;
    }
    std::string l_sDigest;
    const QString l_sError = m_fetcher.FetchSignedFile(l_sDigestFile, l_sDigest);
    // Without the signed digest there is nothing to check the archive against, so it is not
    // downloaded at all.
    if (!l_sError.isEmpty()) {
        Red(l_sError);
        return;
    }
    if (m_fetcher.HttpDownloadFile(m_fetcher.Settings().sPatchBase, l_sArchive, Here(l_sArchive),
                                   LowerText(TrimText(l_sDigest))) > 0) {
        l_unpack();
    }
}

// ---- the patch engine ---------------------------------------------------------------------------

std::string Patcher::EngineCommandLine(const std::string& a_sFolder, const std::string& a_sPatchFile)
{
    std::string l_sFolder = a_sFolder;
    // A slash at the end of the folder is dropped, except for the root "/" itself. Folder "/g/"
    // and file "p" give "/g" "p" -u with a blank after it.
    if (l_sFolder.size() > 1 && l_sFolder.back() == '/') {
        l_sFolder.pop_back();
    }
    return "\"" + l_sFolder + "\" \"" + a_sPatchFile + "\" -u ";
}

bool Patcher::ApplyPatch(const std::string& a_sFolder, const std::string& a_sPatchFile)
{
    const std::string l_sCommandLine = EngineCommandLine(a_sFolder, a_sPatchFile);
    // A request left over from before would end the engine at its first callback, since
    // PatchEngineCallback answers null while one is set.
    m_updater.m_bStopRequest = false;
    if (display.overallRange) {
        display.overallRange(kOverallRange);
    }
    if (display.detailPercent) {
        display.detailPercent(0);
    }
    const QString l_sNoExport = QStringLiteral("Failed to export PatchEngineApply from libqdvpatch.so");
    // Only the engine of the installation folder, by its full path: never one the loader would find
    // elsewhere.
    const std::string l_sEngine = Here(kPatchEngineFile);
    // RTLD_NOW makes an engine with unresolved symbols fail here and not in the middle of a file;
    // RTLD_LOCAL keeps its symbols from other libraries.
    void* l_pLibrary = ::dlopen(l_sEngine.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (l_pLibrary == nullptr) {
        Debug(l_sNoExport);
        return false;
    }
    auto l_apply = reinterpret_cast<EngineApply>(::dlsym(l_pLibrary, kPatchEngineExport));
    if (l_apply == nullptr) {
        const char* l_pError = ::dlerror();
        Line(2104, QString::fromLocal8Bit(l_pError != nullptr ? l_pError : "?"), kLogRed);
        ::dlclose(l_pLibrary);
        Debug(l_sNoExport);
        return false;
    }
    // Set right before the call and cleared right after it, so a callback finds this patcher
    // during the patching and none later.
    g_pEngineClient = this;
    const uint32_t l_nResult = l_apply(l_sCommandLine.c_str(), &EngineCallback, 1);
    g_pEngineClient = nullptr;
    ::dlclose(l_pLibrary);
    switch (l_nResult) {
    // The patch file is deleted after a success alone; all other results leave it in the
    // installation folder.
    case 0:
        Line(2059, QString(), kLogWhite);
        ::unlink(Here(a_sPatchFile).c_str());
        return true;
    case 32768:
        Line(2008, QString(), kLogRed);
        return false;
    // This result ends the step without a line of its own, unlike the other failures.
    case 32769:
        return false;
    default:
        // A failure the engine reports by its number is a failure: the patch file stays for the
        // next run, and the step ends.
        Line(2105, QString::number(l_nResult), kLogRed);
        return false;
    }
}

void* Patcher::PatchEngineCallback(uint32_t a_nId, void* a_pParameter)
{
    // A pointer that is not null tells the engine to go on; "this" is just one at hand. Null stops
    // it.
    void* l_pGoOn = this;
    // What the parameter points to depends on the message: a text, a 32-bit number or, for message
    // 28, a pointer to a text. Null is read as an empty text or 0.
    const auto l_text = [a_pParameter] {
        return a_pParameter == nullptr ? QString() : QString::fromLocal8Bit(static_cast<const char*>(a_pParameter));
    };
    const auto l_number = [a_pParameter] {
        return a_pParameter == nullptr ? 0 : static_cast<int>(*static_cast<const uint32_t*>(a_pParameter));
    };
    switch (a_nId) {
    case 3:
        ReportPatchError(l_text().toStdString());
        l_pGoOn = nullptr;
        break;
    case 5:
        if (display.overallPosition) {
            display.overallPosition(l_number());
        }
        break;
    case 6:
        // The number of files arrives here and starts the count anew, so the percentage below
        // belongs to the present engine run.
        m_nTotalFiles = l_number();
        m_nFilesDone = 0;
        m_nLastPercent = 0;
        if (display.detailRange) {
            display.detailRange(m_nTotalFiles);
        }
        break;
    case 7:
        Line(2061, l_text(), kLogWhite);
        // Kept for ReportWrongFileVersion, which needs the name when an error message comes that
        // does not bring it along.
        m_sCurrentFile = l_text().toStdString();
        if (display.overallPosition) {
            display.overallPosition(0);
        }
        break;
    case 8:
        if (display.overallPosition) {
            display.overallPosition(kOverallRange);
        }
        if (display.stepDetail) {
            display.stepDetail();
        }
        // Counted at the end of a file, so the percentage tells the files done and not the ones
        // begun.
        ++m_nFilesDone;
        break;
    case 13:
    case 14:
        Line(2021, l_text(), kLogRed);
        Line(2144, QString(), kLogRed);
        l_pGoOn = nullptr;
        break;
    case 15:
    case 16:
        Line(2015, l_text(), kLogRed);
        l_pGoOn = nullptr;
        break;
    case 17:
    case 18:
        Line(2070, l_text(), kLogRed);
        l_pGoOn = nullptr;
        break;
    case 26:
        // Logged in red, yet the engine goes on: l_pGoOn is left as it is.
        Line(2007, l_text(), kLogRed);
        break;
    case 28: {
        const char* const* l_ppName = static_cast<const char* const*>(a_pParameter);
        const QString l_sName =
            l_ppName != nullptr && *l_ppName != nullptr ? QString::fromLocal8Bit(*l_ppName) : QString();
        Debug(QStringLiteral("Delayed patching peformed on the file (file in use): ") + l_sName, true);
        break;
    }
    // These messages need no action; they are listed so that they do not reach the debug line for
    // unknown ones.
    case 1: case 2: case 4: case 9: case 10: case 11: case 12:
    case 19: case 20: case 21: case 22: case 23: case 24: case 25:
        break;
    default:
        Debug(QStringLiteral("Default Message ID from patch engine: %1").arg(a_nId), true);
        break;
    }
    // Before the number of files is known it is 0, and the division has to wait.
    if (m_nTotalFiles > 0) {
        const double l_fPercent = static_cast<double>(m_nFilesDone) * 100.0 / m_nTotalFiles;
        // The caption changes when the whole percent grows, not at every message. The comparison
        // cuts the fraction off while the text rounds: 2 of 7 files is 28.57, shown as 29 and
        // remembered as 28.
        if (static_cast<int>(l_fPercent) > m_nLastPercent) {
            char l_aPercent[32];
            std::snprintf(l_aPercent, sizeof l_aPercent, "%.0f", l_fPercent);
            if (display.caption) {
                display.caption(QStringLiteral("QDPatcher - ") + QString::fromLatin1(l_aPercent) + "% " +
                                m_updater.Text(2124));
            }
            m_nLastPercent = static_cast<int>(l_fPercent);
        }
    }
    // A stop request overrides the answer to any message, so the user's wish takes effect at the
    // engine's next callback.
    return Stopped() ? nullptr : l_pGoOn;
}

void Patcher::ReportPatchError(const std::string& a_sText)
{
    const size_t l_nAt = a_sText.find("ept");
    if (l_nAt == std::string::npos) {
        Line(2079, Text8(a_sText), kLogRed);
        return;
    }
    int l_nNumber = 0;
    // At most five digits after "ept" are read, so the number cannot overflow. The cast is needed
    // because isdigit must not be given a negative char.
    for (size_t l_n = l_nAt + 3; l_n < a_sText.size() && l_n < l_nAt + 8 && std::isdigit(static_cast<unsigned char>(a_sText[l_n]));
         ++l_n) {
        l_nNumber = l_nNumber * 10 + (a_sText[l_n] - '0');
    }
    // Without digits the number is 0 and falls out here too; the engine's own text is then logged
    // in full.
    if (l_nNumber < 1 || l_nNumber > 37) {
        Line(2079, Text8(a_sText), kLogRed);
        return;
    }
    // Errors 1 to 37 map to messages 2013 to 2049: "ept0036" gives 36 and message 2048.
    Line(2012 + l_nNumber, QString(), kLogRed);
    if (l_nNumber == 9) {
        Line(2144, QString(), kLogRed);
    } else if (l_nNumber == 36) {
        ReportWrongFileVersion();
    }
}

void Patcher::ReportWrongFileVersion()
{
    // The path comes from the last file the engine announced with message 7, so this makes sense
    // only during or after such a message.
    const std::string l_sPath = m_updater.CurrentFolder() + "/" + m_sCurrentFile;
    Red(Text8(l_sPath));
    struct stat l_stat {};
    // Size and digest are logged separately, so one that cannot be found out does not hide the
    // other.
    if (::stat(l_sPath.c_str(), &l_stat) == 0) {
        Line(2142, QString::number(static_cast<long long>(l_stat.st_size)), kLogRed);
    }
    std::string l_sDigest;
    if (GetFileDigestText(l_sPath, l_sDigest) == 1) {
        Line(2143, Text8(l_sDigest), kLogRed);
    } else {
        Debug(QStringLiteral("Unable to determine checksum for file: ") + Text8(l_sPath), true);
    }
}

// ---- the game patch step ------------------------------------------------------------------------

bool Patcher::FindLocalPatchFile(const std::string& a_sInstalled, std::string& r_sArchive, bool a_bNoStaging)
{
    // Without a local game the archives carry "server" in place of a language.
    std::string l_sLanguage = "server";
    if (!m_updater.HasNoLocalGame()) {
        uint32_t l_nLanguage = 0;
        ReadRegistryDword(m_updater.InstallKey(), "Language", l_nLanguage);
        l_sLanguage = LowerText(m_updater.GetLanguageName(l_nLanguage).toStdString());
    }
    // Archives have to start with tag, language and installed version: "x1", "english" and "1.68"
    // give "qdv_x1_english_from168".
    const std::string l_sPrefix = LowerText("qdv_" + GetInstallTag() + "_" + l_sLanguage + "_from" + WithoutDots(a_sInstalled));
    std::vector<folders::FolderEntry> l_entries;
    folders::ListBelow(m_updater.CurrentFolder(), "", l_entries);
    r_sArchive.clear();
    std::string l_sBestTarget;
    for (const folders::FolderEntry& l_entry : l_entries) {
        const std::string l_sLower = LowerText(l_entry.m_sName);
        // The length test comes first, so the comparison of the last four characters cannot start
        // before the name does.
        if (l_entry.m_kind != folders::EntryKind::kFile || l_sLower.size() < l_sPrefix.size() + 4 ||
            l_sLower.compare(0, l_sPrefix.size(), l_sPrefix) != 0 ||
            l_sLower.compare(l_sLower.size() - 4, 4, ".zip") != 0) {
            continue;
        }
        // Only a target of digits becomes a version; the newest target wins, by its number.
        const std::string l_sTarget = TargetOf(l_sLower);
        if (l_sTarget.empty()) {
            continue;
        }
        // Between equal targets the later name wins, so the choice does not depend on the order of
        // the listing. Targets compare as numbers: 1698109 is above 1700.
        if (r_sArchive.empty() || NumberLess(l_sBestTarget, l_sTarget) ||
            (!NumberLess(l_sTarget, l_sBestTarget) && r_sArchive < l_entry.m_sName)) {
            r_sArchive = l_entry.m_sName;
            l_sBestTarget = l_sTarget;
        }
    }
    if (r_sArchive.empty()) {
        return false;
    }
    // In this mode the method just answers whether there is an archive and names it: no space is
    // checked, no question asked and nothing copied.
    if (a_bNoStaging) {
        return true;
    }
    struct stat l_stat {};
    ::stat(Here(r_sArchive).c_str(), &l_stat);
    // Three times the size of the archive is asked for, in units of 1048576 bytes: an archive of
    // 50 such units needs 150.
    const double l_fNeeded = static_cast<double>(l_stat.st_size) / 1048576.0 * 3.0;
    uint64_t l_nFree = 0;
    m_fetcher.freeSpace(l_nFree);
    const long long l_nFreeMb = static_cast<long long>(l_nFree / 1048576u);
    if (static_cast<double>(l_nFreeMb) < l_fNeeded) {
        char l_aNeeded[32];
        char l_aFree[32];
        std::snprintf(l_aNeeded, sizeof l_aNeeded, "%.0f", l_fNeeded);
        std::snprintf(l_aFree, sizeof l_aFree, "%.0lld", l_nFreeMb);
        QString l_sText = m_updater.Text(2126);
        l_sText.replace(QStringLiteral("XXX"), QString::fromLatin1(l_aNeeded));
        l_sText.replace(QStringLiteral("YYY"), QString::fromLatin1(l_aFree));
        if (Ask(l_sText, Updater::English(2125), forms::Icon::kWarning, forms::Buttons::kOkCancel) ==
            forms::Answer::kCancel) {
            Line(2041, QString(), kLogRed);
            // True is still returned, because an archive was found. PatchUpdateGame then sees the
            // stop request and aborts; with false it would go on to look for a download.
            m_updater.m_bStopRequest = true;
            return true;
        }
    }
    MakeWritable(Here("temp"));
    const std::string l_sStaged = Here("temp/" + r_sArchive);
    // A failed copy is reported but does not change the result. PatchUpdateGame checks for the
    // archive in "temp" before it unpacks.
    if (!CopyWithRetries(Here(r_sArchive), l_sStaged, 3)) {
        Line(2092, Text8("temp/" + r_sArchive), kLogRed);
        Ask(m_updater.Text(2092) + Text8("temp/" + r_sArchive) + m_updater.Text(2093), QString(), forms::Icon::kNone,
            forms::Buttons::kOk);
    }
    return true;
}

// The result is true when the game was patched or is already up to date. Before each return of
// false Abort has been called, so the run's failure is reported and the caller need not do it.
bool Patcher::PatchUpdateGame(const std::string& a_sGameFolder, const std::string& a_sInstalled, bool a_bConnected)
{
    const bool l_bNoLocalGame = m_updater.HasNoLocalGame();
    uint32_t l_nLanguage = 0;
    if (l_bNoLocalGame) {
        m_updater.ReadTalkTableLanguage(a_sGameFolder, l_nLanguage);
    } else {
        ReadRegistryDword(m_updater.InstallKey(), "Language", l_nLanguage);
    }
    const QString l_sLanguageName = m_updater.GetLanguageName(l_nLanguage);
    const std::string l_sLanguage = LowerText(l_sLanguageName.toStdString());
    std::string l_sArchive;
    // These are the places where dots go into the new version's digits; -1 means no dot.
    int l_nFirstDot = -1;
    int l_nSecondDot = -1;
    std::string l_sTarget;
    // A local archive goes before the server, with or without a connection.
    const bool l_bLocal = FindLocalPatchFile(a_sInstalled, l_sArchive, false);
    if (!l_bLocal) {
        Debug(QStringLiteral("PatchUpdateGame->FindLocalPatchFile.") + QStringLiteral("No local patch file found."));
        if (!a_bConnected) {
            Debug(QStringLiteral("PatchUpdateGame") + QStringLiteral("User Not Connected."));
            Line(2083, QString(), kLogRed);
            CriticalRebuild(l_sLanguage);
            Abort();
            return false;
        }
        std::string l_sInstalled = a_sInstalled;
        std::string l_sLatest;
        std::string l_sDigest;
        std::vector<std::string> l_sites;
        const bool l_bInfo = m_fetcher.HttpGetLatestGameInfo(GetInstallTag(), l_bNoLocalGame ? "server" : l_sLanguage,
                                                             l_sInstalled, l_sLatest, l_sArchive, l_sDigest, l_sites);
        if (!l_bInfo) {
            Debug(QStringLiteral("PatchUpdateGame->HttpGetLatestGameInfo failed.") + QStringLiteral("Connected."));
            CriticalRebuild(l_sLanguage);
            Abort();
            return false;
        }
        if (Stopped()) {
            Debug(QStringLiteral("PatchUpdateGame. Abort Detected.") + QStringLiteral("Connected."));
            Abort();
            return false;
        }
        Debug(QStringLiteral("User's Game Version: ") + Text8(l_sInstalled));
        Line(2067, Text8(l_sLatest), kLogWhite);
        // The dots of the installed version serve as the pattern for the new one, whose digits
        // come without dots: "1.68.8109" gives places 1 and 4, and 1698109 becomes "1.69.8109".
        const size_t l_nFirst = l_sInstalled.find('.');
        const size_t l_nSecond = l_nFirst == std::string::npos ? std::string::npos : l_sInstalled.find('.', l_nFirst + 1);
        l_nFirstDot = l_nFirst == std::string::npos ? -1 : static_cast<int>(l_nFirst);
        l_nSecondDot = l_nSecond == std::string::npos ? -1 : static_cast<int>(l_nSecond);
        // An installed version that is equal or newer is a success, and the bars are filled as
        // after a patch.
        if (CompareVersions(l_sInstalled, l_sLatest) >= 0) {
            Line(2063, QString(), kLogGreen);
            BarsFull();
            return true;
        }
        // The archive's name comes from the server's answer and is joined to "temp", so it has to
        // be a plain name before that path is used.
        if (!path::IsPlainFileName(l_sArchive) ||
            !m_fetcher.FtpGetPatchFile(l_sArchive, Here("temp/" + l_sArchive), l_sites, l_sDigest)) {
            Debug(QStringLiteral("PatchUpdateGame->FtpGetPatchFile failed."));
            CriticalRebuild(l_sLanguage);
            Abort();
            return false;
        }
        l_sTarget = WithoutDots(l_sLatest);
    } else {
        if (Stopped()) {
            Debug(QStringLiteral("Abort before patching from local file."));
            Abort();
            return false;
        }
        Line(2096, Text8(l_sArchive), kLogWhite);
        // A local archive can be found without any contact to the server, so the engine library
        // may still be missing; it is fetched now if there is a connection.
        if (!FindPatchLibrary()) {
            if (!a_bConnected) {
                Debug(QStringLiteral("Abort due to missing DLL and no Internet Connection."));
                Abort();
                return false;
            }
            Line(2089, QString(), kLogWhite);
            if (!PatchUpdateAutopatcher(a_sGameFolder)) {
                Debug(QStringLiteral("PatchUpdateGame->PatchUpdateAutoPatcher: ") + QStringLiteral("Failed to get needed DLLs"));
                Abort();
                return false;
            }
        }
        l_sTarget = TargetOf(LowerText(l_sArchive));
        // A target of three or four digits is recorded as it stands, "169" as "169". A longer one
        // gets its dots at places 1 and 4.
        if (l_sTarget.size() == 3 || l_sTarget.size() == 4) {
            l_nFirstDot = -1;
            l_nSecondDot = -1;
        } else {
            l_nFirstDot = 1;
            l_nSecondDot = 4;
        }
    }
    // Asked before anything is unpacked, because the version to be recorded is made from the
    // target.
    if (l_sTarget.empty()) {
        Red(QStringLiteral("The patch archive names no version: ") + Text8(l_sArchive));
        Abort();
        return false;
    }
    const std::string l_sArchivePath = Here("temp/" + l_sArchive);
    // This just adds a clearer line to the log; the next test turns a folder away as well, since
    // it is no regular file.
    if (IsFolder(l_sArchivePath)) {
        Red(QStringLiteral("Zip file is a directory."));
    }
    if (!IsRegularFile(l_sArchivePath)) {
        Line(2018, QStringLiteral(":  ") + Text8(l_sArchivePath), kLogRed);
        Abort();
        return false;
    }
    Line(2090, Text8(l_sArchivePath), kLogWhite);
    // With "-j" the entries arrive without folders, as the copying methods demand: they refuse a
    // name with a path in it.
    const int l_nUnzip = Unzip({"unzip.exe", "-o", "-j", l_sArchivePath, "-d", Here("temp")});
    if (l_nUnzip != 0) {
        Line(2098, Text8(l_sArchivePath), kLogRed);
        Line(2108, QString(), kLogRed);
        Abort();
        Red(QString::number(l_nUnzip));
        Debug(QStringLiteral("Unzip return code: %1").arg(l_nUnzip), true);
        return false;
    }
    std::string l_sPatchFile;
    if (!PostUnzipCopyPatchFile(l_sPatchFile)) {
        Debug(QStringLiteral("PostUnzipCopyPatchFile failed."));
        Abort();
        return false;
    }
    // An archive of new files alone has nothing for the engine.
    if (l_sPatchFile.empty()) {
        Debug(QStringLiteral("The patch archive holds no patch file."));
    } else if (!ApplyPatch(a_sGameFolder, l_sPatchFile)) {
        Debug(QStringLiteral("UpdateGame->ApplyPatch failed."));
        // The hint at a rebuild is for a failure of the patch; after a stop by request it is left
        // out.
        if (!Stopped()) {
            CriticalRebuild(l_sLanguage);
        }
        Abort();
        return false;
    }
    std::string l_sShortcut;
    std::string l_sIniUpdate;
    std::string l_sTwoDaSource;
    // The new files are copied after the engine has succeeded, so a failed patch does not mix them
    // into the old installation.
    if (!PostUnzipCopyPatchFiles(l_sShortcut, l_sIniUpdate, l_sTwoDaSource)) {
        Debug(QStringLiteral("PostUnzipCopyPatchFiles failed."));
        CriticalRebuild(l_sLanguage);
        Abort();
        return false;
    }
    if (!l_sShortcut.empty()) {
        Debug(QStringLiteral("Making short cut."));
        MakeShortcutFromFile(l_sShortcut);
    }
    if (!l_sTwoDaSource.empty()) {
        Debug(QStringLiteral("Updating User's 2DA source files."));
        UpdateTwoDaSource(a_sGameFolder, l_sTwoDaSource);
    }
    Line(2097, QString(), kLogGreen);
    Debug(QStringLiteral("Update new version info in registry."));
    std::string l_sNewVersion = l_sTarget;
    std::string l_sRegistryVersion = l_sNewVersion;
    if (!l_bNoLocalGame) {
        // The first dot has to go in first, because the second place already counts it: 1698109
        // becomes "1.698109" and then "1.69.8109".
        for (const int l_nDot : {l_nFirstDot, l_nSecondDot}) {
            if (l_nDot >= 0 && static_cast<size_t>(l_nDot) <= l_sNewVersion.size()) {
                l_sNewVersion.insert(static_cast<size_t>(l_nDot), 1, '.');
            }
        }
        // The registry gets the part before the second dot, "1.69" of "1.69.8109". Without a
        // second dot it gets the whole text.
        l_sRegistryVersion = l_nSecondDot >= 0 ? l_sNewVersion.substr(0, static_cast<size_t>(l_nSecondDot)) : l_sNewVersion;
        if (!WriteRegistryString(m_updater.InstallKey(), "Version", l_sRegistryVersion)) {
            Red(QStringLiteral("The new game version could not be recorded in the registry."));
            Abort();
            return false;
        }
    }
    std::string l_sBuild;
    GetPrivateBuild(Here("qdclient"), l_sBuild);
    // The build number read from the game's program replaces the archive's last part in the
    // displayed version. The registry was written before and is not affected.
    if (l_nSecondDot >= 0 && !l_sBuild.empty()) {
        l_sNewVersion = l_sRegistryVersion + "." + l_sBuild;
    }
    const QString l_sVersionLine = m_updater.Text(2069) + " " + Text8(l_sNewVersion) + " " + l_sLanguageName;
    if (display.caption) {
        display.caption(QStringLiteral("QDPatcher - ") + l_sVersionLine);
    }
    if (display.titleLabel) {
        display.titleLabel(l_sVersionLine);
    }
    m_updater.Log().LogLine(l_sVersionLine, QString(), false, kLogWhite);
    // Unless the setting is "1" the archive in "temp" is deleted. A local archive's original in
    // the installation folder is not touched.
    if (m_updater.Setting("Save Downloaded Patch Files") != "1") {
        ::unlink(l_sArchivePath.c_str());
    }
    if (l_bNoLocalGame) {
        // Whether the patch was local is passed on, so a local run does not turn to the server for
        // the talk table.
        UpdateTalkTable(l_sLanguageName.toStdString(), a_sGameFolder, l_bLocal);
    }
    BarsFull();
    if (!l_sIniUpdate.empty()) {
        Debug(QStringLiteral("Updating User's INI files."));
        ApplyIniUpdates(l_sIniUpdate);
    }
    ShowPatchNotes();
    return true;
}

}  // namespace qdv::patcher
