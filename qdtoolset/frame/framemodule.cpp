// The main window's module documents: opening an archive into the work folder with its haks,
// creating a new module, saving with a backup, and the lock that keeps the archive the editor's
// while a module is open.
//
// The lock is the archive editor's whole-file lock (an open-file-description write lock), taken
// through the same helper, so that the module editor and the archive editor see each other's
// open archives as "in use" in one process or in two.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "gamerules/qdbaseitem.h"
#include "pakwright/commonfiles.h"
#include "platform/folders.h"
#include "platform/path.h"
#include "qdtoolset/dlgresopen.h"
#include "qdtoolset/forgeresources.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/modulelock.h"
#include "qdtoolset/moduleselect.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdthakpaklist.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"

namespace framemodule_cpp {

// String references into the talk table. A text that needs a path, name or number filled in goes
// through FormatTlkString with its arguments, while a fixed text goes through Tlk below.
constexpr int32_t kStrRefHakLoading = 8102;
constexpr int32_t kStrRefInfoNotWritten = 8129;
constexpr int32_t kStrRefInfoCaption = 8130;
constexpr int32_t kStrRefMissingHaks = 3890;
constexpr int32_t kStrRefPathCaption = 58000;
constexpr int32_t kStrRefErrorCaption = 63838;
constexpr int32_t kStrRefWarningCaption = 63840;
constexpr int32_t kStrRefPathTooLong = 66497;
constexpr int32_t kStrRefMissingExpansions = 66725;
constexpr int32_t kStrRefSaved = 67394;
constexpr int32_t kStrRefInUseOnSave = 67398;
constexpr int32_t kStrRefInUseOnOpen = 67399;
constexpr int32_t kStrRefNoArea = 67400;
constexpr int32_t kStrRefNoStartArea = 67401;
constexpr int32_t kStrRefMissingFile = 67405;
constexpr int32_t kStrRefNotLoaded = 67408;
constexpr int32_t kStrRefNotAnArchive = 67409;
constexpr int32_t kStrRefNoWorkFolder = 67410;
constexpr int32_t kStrRefUnpackFailed = 67411;
constexpr int32_t kStrRefPalettesNotSaved = 67414;
constexpr int32_t kStrRefNoPath = 67415;
constexpr int32_t kStrRefSaveCode9 = 67416;
constexpr int32_t kStrRefArchiveNotWritten = 67417;
constexpr int32_t kStrRefNotSaved = 67418;
constexpr int32_t kStrRefHakQuestion = 67422;
constexpr int32_t kStrRefNoDiskSpace = 67437;
constexpr int32_t kStrRefTooNew = 68799;
constexpr int32_t kStrRefTlkMissing = 84358;
constexpr int32_t kStrRefBackupFailed = 85585;
// Serves both as the limit tested in CheckModulePathLength and as the number shown in its message,
// so the two cannot drift apart.
constexpr int kMaxModulePath = 260;

QString Tlk(int32_t a_nStrRef)
{
    return TavToQString(GetTlkString(a_nStrRef));
}

// The file-name part of a path (either separator).
std::string FileNameOf(const std::string& a_sPath)
{
    // Both separators count because module paths may still be in the toolset's own form, not yet
    // passed through ToNative: "C:\mods\town.mod" and "/mods/town.mod" both give "town.mod". A
    // path with no separator comes back whole, and one that ends in a separator gives an empty
    // name.
    const size_t l_nSlash = a_sPath.find_last_of("/\\");
    return l_nSlash == std::string::npos ? a_sPath : a_sPath.substr(l_nSlash + 1);
}

}  // namespace framemodule_cpp

// Returns true when the file could NOT be locked, so callers treat true as "in use". The lock
// lives as long as the stream in r_pStream. That stream is replaced on entry, which drops any lock
// it held before, and it stays non-null after a refusal, so a caller that gives up releases it
// itself.
bool LockModuleFile(const CTavString& a_sPath, std::unique_ptr<qdv::pakwright::TArchiveStream>& r_pStream)
{
    r_pStream = std::make_unique<qdv::pakwright::TArchiveStream>();
    const bool l_bInUse = qdv::pakwright::OpenArchiveStream(qdv::path::ToNative(a_sPath.CStr()), *r_pStream);
    // A file that cannot be opened at all (no folder, no rights) cannot be written either.
    return l_bInUse || !r_pStream->IsOpen();
}

void TfrmFrame::ReleaseModuleLock()
{
    // Destroying the stream is what ends the lock. With no lock held this does nothing, so callers
    // need not check first.
    m_pModuleLock.reset();
}

// Measures the modules folder plus the file's base name plus four characters, not the length of
// a_sPath itself. With "/home/a/modules/" (16) and "town.mod" the sum is 16 + 4 + 4 = 24. On
// failure it shows the message itself, so callers just stop or ask again.
bool TfrmFrame::CheckModulePathLength(const CTavString& a_sPath)
{
    using namespace framemodule_cpp;
    std::string l_sBase = FileNameOf(a_sPath.CStr());
    // Only the last dot is cut, so "old.town.mod" is measured as "old.town".
    const size_t l_nDot = l_sBase.rfind('.');
    if (l_nDot != std::string::npos) {
        l_sBase.resize(l_nDot);
    }
    // Stays empty when there are no aliases yet, and then only the name is measured.
    std::string l_sModules;
    if (g_pTavBase != nullptr && g_pTavBase->m_pAliases != nullptr) {
        l_sModules = qdv::path::ToNative(g_pTavBase->m_pAliases->GetAliasPath(CTavString("MODULES")).CStr());
        if (!l_sModules.empty() && l_sModules.back() != '/') {
            l_sModules += '/';
        }
    }
    // A sum of exactly 260 still passes; 261 is refused.
    if (l_sModules.size() + l_sBase.size() + 4 > static_cast<size_t>(kMaxModulePath)) {
        MessageBoxHidingPreview(this, TavToQString(FormatTlkString(kStrRefPathTooLong, kMaxModulePath)),
                                TavToQString(FormatTlkString(kStrRefPathCaption)), qdv::forms::Icon::kWarning,
                                qdv::forms::Buttons::kOk);
        return false;
    }
    return true;
}

// Closes the current module, checks the archive, takes the lock, unpacks through TModule::Open and
// hands over to ModuleOpened. The new module sits in m_pOpenedModule while it loads, and Module
// points at it only after a usable result. Nothing is returned: callers look at Module to learn
// whether it worked.
void TfrmFrame::OpenModule(const CTavString& a_sPath)
{
    using namespace framemodule_cpp;
    Trace("OpenModule");
    // A handler, when set, replaces the whole opening, including the closing of the current
    // module.
    if (OpenModuleHandler) {
        OpenModuleHandler(a_sPath);
        return;
    }
    actCloseExecute();
    // The close command returns nothing, so its outcome is read from CloseAccepted. If the user
    // kept the current module, nothing here may touch it.
    if (!CloseAccepted || !CheckModulePathLength(a_sPath)) {
        return;
    }
    ModulePath = a_sPath;
    const std::string l_sNative = qdv::path::ToNative(a_sPath.CStr());
    struct stat l_info {};
    // Folders and other non-regular files are refused as missing too. stat follows symbolic links,
    // so a link to an archive is accepted.
    if (l_sNative.empty() || ::stat(l_sNative.c_str(), &l_info) != 0 || !S_ISREG(l_info.st_mode)) {
        MessageBoxHidingPreview(this, Tlk(kStrRefMissingFile), Tlk(kStrRefErrorCaption), qdv::forms::Icon::kWarning,
                                qdv::forms::Buttons::kOk);
        return;
    }
    // The archive is unpacked beside it into the modules folder: twice its size must fit there.
    const uint64_t l_nSize = static_cast<uint64_t>(l_info.st_size);
    // Falls back to the archive's own folder, with its slash: "/m/town.mod" gives "/m/". Without
    // any slash, npos + 1 wraps to 0 and the result is empty.
    std::string l_sWhere = l_sNative.substr(0, l_sNative.find_last_of('/') + 1);
    if (g_pTavBase != nullptr && g_pTavBase->m_pAliases != nullptr) {
        const std::string l_sModules =
            qdv::path::ToNative(g_pTavBase->m_pAliases->GetAliasPath(CTavString("MODULES")).CStr());
        if (!l_sModules.empty()) {
            l_sWhere = l_sModules;
        }
    }
    uint64_t l_nFree = 0;
    const bool l_bKnown = FreeSpaceOf ? FreeSpaceOf(l_sWhere, l_nFree) : qdv::folders::FreeSpace(l_sWhere, l_nFree);
    // When the free space cannot be found out, the opening goes ahead. Otherwise the space must be
    // strictly greater than double the size: an archive of 100 MB is refused with exactly 200 MB
    // free.
    if (l_bKnown && 2 * l_nSize >= l_nFree) {
        qdv::forms::CPrompter::Current().Show(nullptr, Tlk(kStrRefNoDiskSpace), Tlk(kStrRefErrorCaption),
                                              qdv::forms::Icon::kNone, qdv::forms::Buttons::kOk,
                                              qdv::forms::Answer::kOk);
        return;
    }
    FreeModule();
    ReleaseModuleLock();
    m_pOpenedModule = std::make_unique<TModule>();
    // Here "in use" is only a question, and Yes goes on to open the archive anyway. SaveModule is
    // stricter and refuses such a path.
    if (LockModuleFile(a_sPath, m_pModuleLock)) {
        const qdv::forms::Answer l_answer = MessageBoxHidingPreview(
            this, TavToQString(FormatTlkString(kStrRefInUseOnOpen, a_sPath)), QString(), qdv::forms::Icon::kQuestion,
            qdv::forms::Buttons::kYesNo, qdv::forms::Answer::kNo);
        if (l_answer != qdv::forms::Answer::kYes) {
            ReleaseModuleLock();
            m_pOpenedModule.reset();
            return;
        }
    }
    // The window takes no input while the archive is unpacked, so no command can start on a
    // half-loaded module. It must be enabled again on every way out, hence the catch below, which
    // also drops the lock and the module before passing the exception on.
    setEnabled(false);
    int32_t l_nResult = kModuleNotAnArchive;
    try {
        l_nResult = m_pOpenedModule->Open(a_sPath);
    } catch (...) {
        setEnabled(true);
        ReleaseModuleLock();
        m_pOpenedModule.reset();
        throw;
    }
    setEnabled(true);
    // A missing custom talk table is only a warning: the module still counts as opened below.
    if (l_nResult == kModuleTlkMissing) {
        MessageBoxHidingPreview(
            this, TavToQString(FormatTlkString(kStrRefTlkMissing, m_pOpenedModule->Info ? m_pOpenedModule->Info->CustomTlk
                                                                                       : CTavString())),
            Tlk(kStrRefWarningCaption), qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
    }
    if (l_nResult == kModuleOk || l_nResult == kModuleTlkMissing) {
        // Module only borrows the object; m_pOpenedModule owns it. Resetting the owner while
        // Module is still set would leave Module dangling.
        Module = m_pOpenedModule.get();
        ModuleOpened();
        // ModuleOpened closes the module again if the user turns down its haks, so only a module
        // that is still open reaches the recent files.
        if (Module != nullptr) {
            AddRecentFile(a_sPath);
        }
        return;
    }
    // Both messages read their details from the failed module's Info, so they must come before
    // m_pOpenedModule is reset below.
    if (l_nResult == kModuleExpansionMissing) {
        std::vector<CTavString> l_names;
        const uint16_t l_nNeeded = m_pOpenedModule->Info ? m_pOpenedModule->Info->ExpansionPack : 0;
        // Keeps the bits the module needs and the installation lacks: needed 3 with installed 1
        // leaves 2. The cast is there because ~ widens the value to int.
        GetExpansionNames(static_cast<uint16_t>(l_nNeeded & ~InstalledExpansions), &l_names);
        std::string l_sNames;
        for (const CTavString& l_sName : l_names) {
            l_sNames += std::string(l_sNames.empty() ? "" : "\n") + l_sName.CStr();
        }
        MessageBoxHidingPreview(this, TavToQString(FormatTlkString(kStrRefMissingExpansions, CTavString(l_sNames.c_str()))),
                                Tlk(kStrRefErrorCaption), qdv::forms::Icon::kError, qdv::forms::Buttons::kOk);
    } else if (l_nResult == kModuleHakMissing) {
        MessageBoxHidingPreview(
            this,
            TavToQString(FormatTlkString(kStrRefMissingHaks, m_pOpenedModule->Info
                                                                 ? m_pOpenedModule->Info->GetMissingHakPaksText()
                                                                 : CTavString())),
            QString(), qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
    }
    // From here on the load has failed: the archive is unlocked before the last message waits for
    // an answer, so others can open it meanwhile.
    ReleaseModuleLock();
    m_pOpenedModule.reset();
    switch (l_nResult) {
        case kModuleNotAnArchive:
            MessageBoxHidingPreview(this, Tlk(kStrRefNotAnArchive), QString(), qdv::forms::Icon::kWarning,
                                    qdv::forms::Buttons::kOk);
            break;
        case kModuleNoWorkFolder:
            MessageBoxHidingPreview(this, Tlk(kStrRefNoWorkFolder), QString(), qdv::forms::Icon::kWarning,
                                    qdv::forms::Buttons::kOk);
            break;
        case kModuleUnpackFailed:
            qdv::forms::CPrompter::Current().Show(this, Tlk(kStrRefUnpackFailed), QString(), qdv::forms::Icon::kWarning,
                                                  qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
            break;
        case kModuleTooNew:
            MessageBoxHidingPreview(this, Tlk(kStrRefTooNew), QString(), qdv::forms::Icon::kWarning,
                                    qdv::forms::Buttons::kOk);
            break;
        // A declined expansion gets no further message. Missing expansions and missing haks have
        // no case of their own, so their detailed message above is followed by the general one
        // from default.
        case kModuleExpansionDeclined:
            break;
        default:
            MessageBoxHidingPreview(this, Tlk(kStrRefNotLoaded), QString(), qdv::forms::Icon::kWarning,
                                    qdv::forms::Buttons::kOk);
            break;
    }
}

// The common last step of OpenModule and NewModule, run once Module and ModulePath are set.
// Resources are switched to the new module first, since the inventory and palettes filled after
// them belong to that module. Module may be null on return, when the user refuses the haks.
void TfrmFrame::ModuleOpened()
{
    using namespace framemodule_cpp;
    if (Module != nullptr && Module->Info != nullptr && !Module->Info->HakPaks.empty() && m_pOptions != nullptr &&
        m_pOptions->DisplayHakWarning != 0) {
        const qdv::forms::Answer l_answer =
            MessageBoxHidingPreview(this, Tlk(kStrRefHakQuestion), Tlk(kStrRefWarningCaption),
                                    qdv::forms::Icon::kWarning, qdv::forms::Buttons::kYesNo);
        if (l_answer != qdv::forms::Answer::kYes) {
            CloseModule(false);
            return;
        }
    }
    LoadModuleHaks();
    if (fraInventory != nullptr) {
        fraInventory->SetModule(Module);
        // Every area's instances under its node, read from the area's instance file.
        const QStringList l_shown = TGITFile::ProcessGitFiles(
            0, nullptr, false,
            [](void*, TGITFile* a_pFile, QStringList*, bool*) {
                a_pFile->ListInTree();
                return false;
            },
            nullptr);
        (void)l_shown;
    }
    if (fraPalettes != nullptr) {
        fraPalettes->LoadPalettes();
    }
    SetModuleCaption(ModulePath);
    // Filling the views is not an edit. NewModule sets the mark again after this call because its
    // module has never been saved.
    SetModified(false);
    Action("miViewProperties")->setEnabled(true);
    Action("miFindInstance")->setEnabled(true);
    Control("sbFindStart")->setEnabled(true);
    EnableModuleCommands();
}

// Switches resources, two-dimensional tables and base items to the haks of the current module,
// under a wait cursor and a progress window. The order is fixed by RebuildTwoDimArrays, which runs
// the lambda as its middle step.
void TfrmFrame::LoadModuleHaks()
{
    using namespace framemodule_cpp;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TdlgProgress l_progress(this, true);
    // Gives the cursor back on every way out, an exception included. Override cursors stack in Qt,
    // so each set needs exactly one restore.
    struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } l_restore;
    l_progress.SetTitle(CTavString());
    l_progress.SetTaskRange(0, 1);
    l_progress.SetTaskPosition(0);
    l_progress.show();
    // No table of the old cache may hold a resource of a hak about to go: the cache goes first,
    // and comes back over the new search order with the item editor's skill count.
    RebuildTwoDimArrays([this, &l_progress] {
        RefreshModuleResources(l_progress, nullptr);
        l_progress.SetTitle(CTavString());
        // Comes after RefreshModuleResources, so the base items load with the new module's haks in
        // place and not the former one's.
        if (m_pBaseItems != nullptr) {
            m_pBaseItems->Load();
        }
    });
    l_progress.StepTask();
    l_progress.hide();
}

// Drops the loaded resources, then registers the work folder and the module's haks anew and loads
// the hak list. It reads only Module, so Module must already point at the new module. a_pRefused
// is passed straight on to LoadHaks and may be null.
void TfrmFrame::RefreshModuleResources(TdlgProgress& r_progress, std::vector<CTavString>* a_pRefused)
{
    using namespace framemodule_cpp;
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->DumpAll();
    }
    r_progress.StepTask();
    TQDHakPakList& r_haks = GetHakPakList();
    // Cleared before the early return, so with no module open the list ends up empty and does not
    // keep the haks of the last one.
    r_haks.Clear();
    if (Module == nullptr || Module->Info == nullptr) {
        return;
    }
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
        const std::vector<CTavString>& r_names = Module->Info->HakPaks;
        // Walks the list backwards: for haks a, b, c the updates run c, b, a, so the module's
        // first hak is handled last. Keep this direction, as the order of the list is the order
        // the module gives its haks.
        for (auto l_it = r_names.rbegin(); l_it != r_names.rend(); ++l_it) {
            // Names that are not accepted are skipped here, but LoadHaks below still gets the full
            // list.
            if (IsAcceptedHakName(*l_it)) {
                g_pTavResMan->UpdateEncapsulatedResourceFile(CTavString("HAK:") + *l_it);
            }
        }
    }
    r_progress.SetTitle(GetTlkString(kStrRefHakLoading));
    r_haks.LoadHaks(Module->Info->HakPaks, &r_progress, a_pRefused);
}

// Returns false when the user keeps the current module or no work folder could be made. No lock is
// taken, as there is no archive until the first save.
bool TfrmFrame::NewModule(const CTavString& a_sName)
{
    CloseModule(false);
    if (!CloseAccepted) {
        return false;
    }
    ReleaseModuleLock();
    // Built in a local, so a failure below destroys the unfinished module without Module or
    // m_pOpenedModule ever having pointed at it.
    auto l_pModule = std::make_unique<TModule>();
    l_pModule->New();
    if (l_pModule->Info == nullptr || l_pModule->WorkFolder.IsEmpty()) {
        TavResLog("New module %s: no work folder could be made", a_sName.CStr());
        return false;
    }
    if (a_sName.GetLength() > 0) {
        l_pModule->Info->ModuleName.AddString(0, a_sName);
    }
    m_pOpenedModule = std::move(l_pModule);
    Module = m_pOpenedModule.get();
    // The empty path is what makes the first SaveModule ask for a file name.
    ModulePath = CTavString();
    Action("miUndo")->setEnabled(true);
    ModuleOpened();
    // Must follow ModuleOpened, which clears the mark.
    SetModified(true);
    return true;
}

void TfrmFrame::actNewExecute()
{
    // The module wizard makes the module itself, through NewModule.
    Action("actWizardModule")->trigger();
}

void TfrmFrame::actOpenExecute()
{
    // The work folder is checked only when no module is open.
    if (Module == nullptr && !CheckWorkFolder()) {
        return;
    }
    QAction* l_pSave = Action("actSave");
    const bool l_bSave = l_pSave->isEnabled();
    // New, Open and Save are off while the chooser and the load run, so none of them can start
    // from within this one.
    Action("actOpen")->setEnabled(false);
    Action("actNew")->setEnabled(false);
    l_pSave->setEnabled(false);
    TdlgModuleSelect l_chooser(this);
    l_chooser.SetSaveMode(false);
    // A runner, when set, answers in place of the dialog; AskModuleName does the same.
    if (ModuleSelectRunner ? ModuleSelectRunner(l_chooser) : l_chooser.Execute()) {
        OpenModule(l_chooser.GetFileName());
    }
    Action("actOpen")->setEnabled(true);
    Action("actNew")->setEnabled(true);
    l_pSave->setEnabled(l_bSave);
}

// Asks until it gets a usable name or the user cancels. Success stores the name in ModulePath;
// cancelling leaves ModulePath alone and puts it back into the chooser.
bool TfrmFrame::AskModuleName(TdlgModuleSelect& r_chooser)
{
    // The chooser may change the process's current folder, which would alter what relative paths
    // mean, so both ways out restore it.
    const QString l_sFolder = QDir::currentPath();
    for (;;) {
        if (!(ModuleSelectRunner ? ModuleSelectRunner(r_chooser) : r_chooser.Execute())) {
            QDir::setCurrent(l_sFolder);
            r_chooser.SetFileName(ModulePath);
            return false;
        }
        const CTavString l_sName = r_chooser.GetFileName();
        // An empty name brings the chooser back without a word; a name that is too long is
        // explained by CheckModulePathLength first.
        if (l_sName.GetLength() > 0 && CheckModulePathLength(l_sName)) {
            QDir::setCurrent(l_sFolder);
            ModulePath = l_sName;
            return true;
        }
    }
}

// True means "go on saving", not "a backup exists": Yes tries the copy again, No saves without a
// backup, and any other answer stops the save.
bool TfrmFrame::BackupModuleFile(const CTavString& a_sPath)
{
    using namespace framemodule_cpp;
    std::string l_sBackup = a_sPath.CStr();
    const size_t l_nSlash = l_sBackup.find_last_of("/\\");
    const size_t l_nDot = l_sBackup.rfind('.');
    // The dot must come after the last separator to count as an extension. "/m/town.mod" becomes
    // "/m/town.BackupMod", while "/m.old/town" keeps its folder and becomes
    // "/m.old/town.BackupMod".
    if (l_nDot != std::string::npos && (l_nSlash == std::string::npos || l_nDot > l_nSlash)) {
        l_sBackup.resize(l_nDot);
    }
    l_sBackup += ".BackupMod";
    const CTavString l_sBackupPath(l_sBackup.c_str());
    for (;;) {
        if (CopyFileContents(a_sPath, l_sBackupPath, true)) {
            return true;
        }
        const qdv::forms::Answer l_answer =
            MessageBoxHidingPreview(this, TavToQString(FormatTlkString(kStrRefBackupFailed, l_sBackupPath, a_sPath)),
                                    Tlk(kStrRefErrorCaption), qdv::forms::Icon::kError, qdv::forms::Buttons::kYesNoCancel);
        if (l_answer == qdv::forms::Answer::kNo) {
            return true;
        }
        if (l_answer != qdv::forms::Answer::kYes) {
            return false;
        }
    }
}

// Checks the module, settles the path, locks it, makes the backup, writes area, palettes and
// archive, then locks the new archive. Returns true only if the archive was written; a failed
// palette save or a failed lock afterwards is reported but does not change the result.
bool TfrmFrame::SaveModule()
{
    using namespace framemodule_cpp;
    if (Module == nullptr) {
        return false;
    }
    if (m_pOptions != nullptr && m_pOptions->VerifyOnSave != 0) {
        // The verdict is the author's to read: it does not stop the save.
        ShowBuildModule(true);
    }
    const int32_t l_nState = Module->CheckSavable();
    if (l_nState == 1 || l_nState == 2) {
        MessageBoxHidingPreview(this, Tlk(l_nState == 1 ? kStrRefNoArea : kStrRefNoStartArea), Tlk(kStrRefErrorCaption),
                                qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
        return false;
    }
    TdlgModuleSelect l_chooser(this);
    l_chooser.SetSaveMode(true);
    // Also asks when a path is known but too long. The module's own name is suggested only if
    // there is no path yet.
    if (ModulePath.GetLength() == 0 || !CheckModulePathLength(ModulePath)) {
        if (ModulePath.GetLength() == 0 && Module->Info != nullptr) {
            const CTavString l_sName = GetLocalizedText(Module->Info->ModuleName);
            l_chooser.SetFileName(l_sName);
        }
        if (!AskModuleName(l_chooser)) {
            return false;
        }
    }
    const CTavString l_sPath = ModulePath;
    const std::string l_sNative = qdv::path::ToNative(l_sPath.CStr());
    ReleaseModuleLock();
    struct stat l_info {};
    // Must be found out before the lock is taken, because locking creates the file. Asked
    // afterwards, the answer would be yes even for a new name, and the cleanup at the end would
    // never run.
    const bool l_bExisted = ::stat(l_sNative.c_str(), &l_info) == 0;
    if (LockModuleFile(l_sPath, m_pModuleLock)) {
        MessageBoxHidingPreview(this, TavToQString(FormatTlkString(kStrRefInUseOnSave, l_sPath)),
                                Tlk(kStrRefErrorCaption), qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
        ReleaseModuleLock();
        return false;
    }
    // A file the lock has just created has nothing worth copying, hence l_bExisted. Cancelling
    // here keeps the lock, since the module stays open.
    if (l_bExisted && m_pOptions != nullptr && m_pOptions->CreateBackupModules != 0 && !BackupModuleFile(l_sPath)) {
        return false;
    }
    // Starts as a failure, so if the area cannot be saved, the archive step is skipped and the
    // function still returns false.
    int32_t l_nResult = kModuleArchiveNotWritten;
    bool l_bAreaSaved = true;
    if (AreaView != nullptr && AreaView->IsModified() == 1) {
        l_bAreaSaved = AreaView->SaveFile() == 1;
    }
    if (l_bAreaSaved) {
        // Area and palettes are written before Module->Save, so that the archive is made from
        // their latest state. Unsaved palettes only cause a warning.
        if (fraPalettes != nullptr && !fraPalettes->SavePalettes(Module->WorkFolder)) {
            MessageBoxHidingPreview(this, Tlk(kStrRefPalettesNotSaved), Tlk(kStrRefErrorCaption),
                                    qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
        }
        // The archive is written whole beside the old one and renamed over it: a failure
        // midway leaves the old archive as it was.
        l_nResult = Module->Save(l_sPath);
        if (l_nResult == kModuleOk) {
            SetModuleCaption(l_sPath);
            if (QLabel* l_pPanel = sbFrame != nullptr ? sbFrame->findChild<QLabel*>(QStringLiteral("sbFramePanel0"))
                                                      : nullptr) {
                l_pPanel->setText(
                    TavToQString(FormatTlkString(kStrRefSaved, CTavString(FileNameOf(l_sPath.CStr()).c_str()))));
            }
            AddRecentFile(l_sPath);
            SetModified(false);
        } else {
            int32_t l_nMessage = kStrRefNotSaved;
            if (l_nResult == kModuleNoPath) {
                l_nMessage = kStrRefNoPath;
            } else if (l_nResult == 9) {
                l_nMessage = kStrRefSaveCode9;
            } else if (l_nResult == kModuleArchiveNotWritten) {
                l_nMessage = kStrRefArchiveNotWritten;
            }
            // Handled apart from the other codes because its text names the file that could not be
            // written.
            if (l_nResult == kModuleInfoNotWritten) {
                MessageBoxHidingPreview(
                    this,
                    TavToQString(FormatTlkString(kStrRefInfoNotWritten,
                                                 CTavString(GetWorkFolderFile(CTavString("module.ifo")).c_str()))),
                    Tlk(kStrRefInfoCaption), qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
            } else {
                MessageBoxHidingPreview(this, Tlk(l_nMessage), Tlk(kStrRefErrorCaption), qdv::forms::Icon::kWarning,
                                        qdv::forms::Buttons::kOk);
            }
        }
    }
    // The lock belongs to the opened file, not to its name. After the rename it would still sit on
    // the replaced file and leave the new archive unprotected, so it is dropped and taken again by
    // path.
    ReleaseModuleLock();
    // A file that existed before is never deleted, whatever the result; after a failed save the
    // old archive is simply locked again.
    if (l_nResult != kModuleOk && !l_bExisted) {
        // The lock made an empty file of that name: a failed first save leaves nothing behind.
        ::unlink(l_sNative.c_str());
    } else if (LockModuleFile(l_sPath, m_pModuleLock)) {
        MessageBoxHidingPreview(this, TavToQString(FormatTlkString(kStrRefInUseOnSave, l_sPath)),
                                Tlk(kStrRefErrorCaption), qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk);
        ReleaseModuleLock();
    }
    return l_nResult == kModuleOk;
}

void TfrmFrame::actSaveAsExecute()
{
    TdlgModuleSelect l_chooser(this);
    l_chooser.SetSaveMode(true);
    l_chooser.SetFileName(ModulePath);
    // AskModuleName has already set and checked ModulePath, so SaveModule does not ask a second
    // time.
    if (AskModuleName(l_chooser)) {
        SaveModule();
    }
}

// Marks the module itself as changed; the area has its own mark, set below.
void TfrmFrame::UpdateFromInstanceUpdaterModule()
{
    SetModified(true);
}

// SaveModule writes the open area only when it is marked as modified, so without this the updated
// instances would be left out of the next save. With no area open there is nothing to mark.
void TfrmFrame::UpdateFromInstanceUpdaterArea()
{
    if (AreaView != nullptr) {
        AreaView->SetModified(true);
    }
}

// Call this once: connections to lambdas are not checked for duplicates, so a second call would
// run each command twice per click. Passing this as the context ends the connections when the
// window is destroyed.
void TfrmFrame::ConnectModuleCommands()
{
    QObject::connect(Action("actNew"), &QAction::triggered, this, [this] { actNewExecute(); });
    QObject::connect(Action("actOpen"), &QAction::triggered, this, [this] { actOpenExecute(); });
    QObject::connect(Action("actSaveAs"), &QAction::triggered, this, [this] { actSaveAsExecute(); });
    QObject::connect(Action("actSaveToSavegame"), &QAction::triggered, this, [this] { actSaveToSavegameExecute(); });
    QObject::connect(Action("miTestModule"), &QAction::triggered, this, [this] { miTestModuleClick(); });
    QObject::connect(Action("actVerifyArea"), &QAction::triggered, this, [this] { actVerifyAreaExecute(); });
    QObject::connect(Action("actShowAreaStats"), &QAction::triggered, this, [this] { actShowAreaStatsExecute(); });
}
