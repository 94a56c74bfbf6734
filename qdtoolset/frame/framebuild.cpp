// The frame's Build menu (Build Module with its kept options and the run the save routine and the
// module properties ask for, Verify Area, Area Statistics, Test Module) and Save To Savegame.
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pakwright/commonfiles.h"
#include "platform/folders.h"
#include "platform/path.h"
#include "platform/prompter.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/modulelock.h"
#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/systemusage.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/resgff.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tlktable.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/verifymodule.h"

void TfrmFrame::actVerifyModuleExecute()
{
    if (Module == nullptr) {
        return;
    }
    TdlgVerifyModule l_dialog(this, true, Module->Info.get());
    l_dialog.Messages = m_pMessageQueue.get();
    qdv::forms::RunModal(&l_dialog);
}

bool TfrmFrame::ShowBuildModule(bool a_bQuiet)
{
    if (Module == nullptr) {
        return false;
    }
    if (BuildModuleHandler) {
        return BuildModuleHandler(a_bQuiet);
    }
    m_pBuildModule.reset();
    m_pBuildModule = std::make_unique<TdlgVerifyModule>(this, false, Module->Info.get());
    m_pBuildModule->Messages = m_pMessageQueue.get();
    return m_pBuildModule->Execute(a_bQuiet);
}

namespace framebuild_cpp {

constexpr int32_t kStrRefQuestionCaption = 63391;
constexpr int32_t kStrRefWarningCaption = 63840;
constexpr int32_t kStrRefSaveChanges = 67395;
constexpr int32_t kStrRefInUse = 67399;
constexpr int32_t kStrRefNotLoaded = 67408;
constexpr int32_t kStrRefNotAnArchive = 67409;
constexpr int32_t kStrRefNoWorkFolder = 67410;
constexpr int32_t kStrRefNotSaved = 67418;
constexpr int32_t kStrRefErrorCaption = 63838;
constexpr uint16_t kResTypeGit = 2023;

// The twelve kinds Save To Savegame copies, in their order: conversations, scripts and compiled
// scripts, then the blueprints of every kind but waypoints.
constexpr const char* kSavegamePatterns[] = {"*.DLG", "*.NSS", "*.NCS", "*.UTC", "*.UTI", "*.UTP",
                                             "*.UTD", "*.UTS", "*.UTE", "*.UTT", "*.UTM", "*.UTG"};

QString Tlk(int32_t a_nStrRef)
{
    return TavToQString(GetTlkString(a_nStrRef));
}

// The module's name for the client: the archive's file name without folder and extension.
CTavString ModuleNameOf(const CTavString& a_sPath)
{
    std::string l_sName = a_sPath.CStr();
    const size_t l_nSlash = l_sName.find_last_of("/\\");
    if (l_nSlash != std::string::npos) {
        l_sName.erase(0, l_nSlash + 1);
    }
    const size_t l_nDot = l_sName.rfind('.');
    if (l_nDot != std::string::npos) {
        l_sName.resize(l_nDot);
    }
    return CTavString(l_sName.c_str());
}

// "*.EXT" against a file name, ignoring case (the only form of pattern this command uses).
bool MatchesPattern(const std::string& a_sName, const char* a_pPattern)
{
    const std::string l_sPattern = a_pPattern;
    if (l_sPattern.size() < 2 || l_sPattern[0] != '*') {
        return a_sName == l_sPattern;
    }
    const std::string l_sTail = l_sPattern.substr(1);
    if (a_sName.size() < l_sTail.size()) {
        return false;
    }
    const std::string l_sEnd = a_sName.substr(a_sName.size() - l_sTail.size());
    return std::equal(l_sEnd.begin(), l_sEnd.end(), l_sTail.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// The name of the folder's plain file that is the name ignoring case; empty when there is none.
std::string GetFileIgnoringCase(const std::string& a_sFolder, const std::string& a_sName)
{
    std::vector<qdv::folders::FolderEntry> l_entries;
    if (a_sFolder.empty() || !qdv::folders::ListBelow(a_sFolder, "", l_entries)) {
        return std::string();
    }
    for (const qdv::folders::FolderEntry& r_entry : l_entries) {
        if (r_entry.m_kind == qdv::folders::EntryKind::kFile && r_entry.m_sName.size() == a_sName.size() &&
            MatchesPattern(r_entry.m_sName, ("*" + a_sName).c_str())) {
            return r_entry.m_sName;
        }
    }
    return std::string();
}

}  // namespace framebuild_cpp

void TfrmFrame::miTestModuleClick()
{
    using namespace framebuild_cpp;
    if (Module == nullptr) {
        return;
    }
    CTavString l_sName = ModuleNameOf(ModulePath);
    if (l_sName.GetLength() > 0) {
        if (IsModified() || (AreaView != nullptr && AreaView->IsModified() == 1)) {
            const qdv::forms::Answer l_answer =
                MessageBoxHidingPreview(this, Tlk(kStrRefSaveChanges), Tlk(kStrRefQuestionCaption),
                                        qdv::forms::Icon::kWarning, qdv::forms::Buttons::kYesNoCancel);
            if (l_answer == qdv::forms::Answer::kYes) {
                if (SaveModule()) {
                    // Saving may have given the module another file.
                    TestModule(ModuleNameOf(ModulePath));
                }
            } else if (l_answer == qdv::forms::Answer::kNo) {
                // The client loads the archive as last saved.
                TestModule(l_sName);
            }
            return;
        }
        TestModule(l_sName);
        return;
    }
    const qdv::forms::Answer l_answer =
        MessageBoxHidingPreview(this, Tlk(kStrRefSaveChanges), Tlk(kStrRefQuestionCaption), qdv::forms::Icon::kWarning,
                                qdv::forms::Buttons::kYesNo);
    if (l_answer == qdv::forms::Answer::kYes && SaveModule()) {
        l_sName = ModuleNameOf(ModulePath);
        TestModule(l_sName);
    }
}

void TfrmFrame::TestModule(const CTavString& a_sModuleName)
{
    const bool l_bMinimize = m_pOptions == nullptr || m_pOptions->MinimizeOnTest != 0;
    if (l_bMinimize) {
        showMinimized();
    }
    // An argument list, never a command line: the name reaches the client as one argument,
    // blanks and all, with nothing added around it.
    const std::string l_sProgram = (ClientFolder.empty() ? std::string(".") : ClientFolder) + "/qdclient";
    std::string l_aArguments[] = {"qdclient", "+TestNewModule", a_sModuleName.CStr()};
    char* l_argv[] = {l_aArguments[0].data(), l_aArguments[1].data(), l_aArguments[2].data(), nullptr};
    pid_t l_nPid = 0;
    const int l_nError = ::posix_spawn(&l_nPid, l_sProgram.c_str(), nullptr, nullptr, l_argv, environ);
    if (l_nError != 0) {
        LastClientPid = 0;
        TavResLog("Test Module: %s cannot be started: %s", l_sProgram.c_str(), std::strerror(l_nError));
        if (l_bMinimize) {
            showNormal();
        }
        MessageBoxHidingPreview(this,
                                QStringLiteral("The game client %1 could not be started: %2")
                                    .arg(QString::fromStdString(l_sProgram), QString::fromLocal8Bit(std::strerror(l_nError))),
                                framebuild_cpp::Tlk(framebuild_cpp::kStrRefWarningCaption), qdv::forms::Icon::kWarning,
                                qdv::forms::Buttons::kOk);
        return;
    }
    // The editor does not watch the client; whoever wants its end (a test) waits for the id.
    LastClientPid = l_nPid;
}

void TfrmFrame::CopyWorkFiles(const std::string& a_sSource, const std::string& a_sTarget, const char* a_pPattern)
{
    std::vector<qdv::folders::FolderEntry> l_entries;
    if (!qdv::folders::ListBelow(a_sSource, "", l_entries)) {
        return;
    }
    for (const qdv::folders::FolderEntry& r_entry : l_entries) {
        // Only plain files by plain names: nothing is followed out of either folder.
        if (r_entry.m_kind != qdv::folders::EntryKind::kFile || !qdv::path::IsPlainFileName(r_entry.m_sName) ||
            !framebuild_cpp::MatchesPattern(r_entry.m_sName, a_pPattern)) {
            continue;
        }
        if (!CopyFileContents(CTavString((a_sSource + "/" + r_entry.m_sName).c_str()),
                              CTavString((a_sTarget + "/" + r_entry.m_sName).c_str()), true)) {
            TavResLog("Save To Savegame: %s not copied", r_entry.m_sName.c_str());
        }
    }
}

void TfrmFrame::actSaveToSavegameExecute()
{
    using namespace framebuild_cpp;
    if (Module == nullptr || Module->WorkFolder.IsEmpty()) {
        return;
    }
    const qdv::forms::FileAnswer l_answer = qdv::forms::CPrompter::Current().SaveFile(this, sdSaveToSavegame);
    if (l_answer.paths.isEmpty()) {
        return;
    }
    const CTavString l_sPath = QStringToTav(l_answer.paths.front());
    const std::string l_sNative = qdv::path::ToNative(l_sPath.CStr());
    struct stat l_info {};
    const bool l_bExisted = ::stat(l_sNative.c_str(), &l_info) == 0;
    std::unique_ptr<qdv::pakwright::TArchiveStream> l_pStream;
    // Without a lock nothing was created: a new name that cannot be written leaves no file.
    bool l_bCreatedAndFailed = !l_bExisted;
    if (LockModuleFile(l_sPath, l_pStream)) {
        MessageBoxHidingPreview(this, TavToQString(FormatTlkString(kStrRefInUse, l_sPath)),
                                Tlk(kStrRefWarningCaption), qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
        return;
    }
    {
        // A document of its own, in a work folder of its own: the edited module stays as it is,
        // and "WORKTEMP:" stays the edited module's.
        TModule l_saved;
        l_saved.ArchivePath = l_sPath;
        // An empty file (a name that was new) reads as a header of defaults with no module info.
        int32_t l_nRead = ::stat(l_sNative.c_str(), &l_info) == 0 && l_info.st_size == 0 ? kModuleNoInfo
                                                                                           : l_saved.ReadArchive();
        if (l_nRead == kModuleOk &&
            GetFileIgnoringCase(qdv::path::ToNative(l_saved.WorkFolder.CStr()), "module.ifo").empty()) {
            l_nRead = kModuleNoInfo;
        }
        if (l_nRead == kModuleOk) {
            for (const char* l_pPattern : kSavegamePatterns) {
                CopyWorkFiles(qdv::path::ToNative(Module->WorkFolder.CStr()),
                              qdv::path::ToNative(l_saved.WorkFolder.CStr()), l_pPattern);
            }
            // Written whole beside the saved game and renamed over it: a failure leaves it as it was.
            if (l_saved.WriteArchive() == kModuleOk) {
                l_bCreatedAndFailed = false;
            } else {
                // Reported, unlike the bare command: the saved game stays as it was.
                MessageBoxHidingPreview(this, Tlk(kStrRefNotSaved), Tlk(kStrRefErrorCaption),
                                        qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
            }
        } else {
            MessageBoxHidingPreview(this,
                                    Tlk(l_nRead == kModuleNotAnArchive   ? kStrRefNotAnArchive
                                        : l_nRead == kModuleNoWorkFolder ? kStrRefNoWorkFolder
                                                                         : kStrRefNotLoaded),
                                    QString(), qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
        }
    }
    l_pStream.reset();
    if (l_bCreatedAndFailed) {
        // The name was new: the lock made the file, and nothing became of it.
        ::unlink(l_sNative.c_str());
    }
}

void TfrmFrame::actVerifyAreaExecute()
{
    if (AreaView != nullptr) {
        AreaView->VerifyArea(true);
    }
}

void TfrmFrame::actShowAreaStatsExecute()
{
    if (AreaView == nullptr || AreaView->Area == nullptr) {
        return;
    }
    std::unique_ptr<CResGFF> l_pGit;
    CResGFFStructRef l_top;
    if (!LoadTemplateGFF(l_pGit, l_top, AreaView->Area->ResRef, "GIT ", framebuild_cpp::kResTypeGit)) {
        l_pGit.reset();
    }
    TdlgSystemUsage l_dialog(this);
    l_dialog.SetArea(l_pGit.get(), CTavString(AreaView->Area->ResRef.GetTextStatic()));
    qdv::forms::RunModal(&l_dialog);
}

bool TfrmFrame::ModuleFileLocked() const
{
    return m_pModuleLock != nullptr && m_pModuleLock->IsOpen() && !m_pModuleLock->IsReadOnly();
}
