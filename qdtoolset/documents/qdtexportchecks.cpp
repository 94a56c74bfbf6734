/*
 * Works out which resources travel along with an export or import and lets the user confirm or
 * change that set. Both dependency functions walk from one resource and fill a found list with a
 * flag for each item: for an export, whether its file already exists in the target folder; for an
 * import, whether the resource manager already knows it. The confirming window then edits the same
 * pair of lists. Items and flags are matched by position alone, so their order must not change in
 * between.
 */
#include "qdtoolset/qdtexportchecks.h"

#include <sys/stat.h>

#include <string>
#include <utility>

#include "platform/path.h"
#include "qdtoolset/importexport.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"

namespace qdtexportchecks_cpp {

constexpr const char* kImportAlias = "IMPORT";
constexpr const char* kImportDirectory = "IMPORT:";

// Stands in for the modal window when set; Run falls back to ShowModal while it is empty.
TImportExportRunner g_runner;

bool IsSeparator(char a_c) { return a_c == '/' || a_c == '\\'; }

bool FileExists(const CTavString& a_sPath)
{
    struct stat l_info;
    const std::string l_sNative = qdv::path::ToNative(a_sPath.CStr());
    // A folder of that name does not count, only a regular file.
    return ::stat(l_sNative.c_str(), &l_info) == 0 && S_ISREG(l_info.st_mode);
}

CTavString Extension(int32_t a_nType)
{
    // The range is checked before narrowing to 16 bits, since 65537 would otherwise pass as type
    // 1.
    if (g_pTavBase == nullptr || a_nType < 0 || a_nType > 0xFFFF) {
        return CTavString();
    }
    return g_pTavBase->GetResourceExtension(static_cast<uint16_t>(a_nType));
}

// The file of a found item below a folder, or empty when the item makes no safe file name.
CTavString ItemFile(const CTavString& a_sFolder, const TQDNamedItem& a_item)
{
    const CTavString l_sExtension = Extension(a_item.m_nObject);
    // Callers take the empty result as "no such file", so an unusable name is neither looked up on
    // disk nor flagged as present.
    if (l_sExtension.IsEmpty() || a_item.m_sText.GetLength() > 16 || !IsValidResRef(a_item.m_sText)) {
        return CTavString();
    }
    return a_sFolder + a_item.m_sText + "." + l_sExtension;
}

bool Known(const CTavString& a_sName, int32_t a_nType)
{
    return g_pTavResMan != nullptr && a_nType >= 0 && a_nType <= 0xFFFF &&
           g_pTavResMan->Exists(CResRef(a_sName.CStr()), static_cast<uint16_t>(a_nType), nullptr) != 0;
}

// Keeps the order, so flags stay lined up. The type is cut to 16 bits without a check.
TQDResourceList ToWindowList(const TQDResourceNameList& a_list)
{
    TQDResourceList l_list;
    for (const TQDNamedItem& r_item : a_list.m_items) {
        l_list.push_back(TQDResourceName{r_item.m_sText, static_cast<uint16_t>(r_item.m_nObject)});
    }
    return l_list;
}

void FromWindowList(const TQDResourceList& a_list, TQDResourceNameList& r_list)
{
    r_list.m_items.clear();
    for (const TQDResourceName& r_item : a_list) {
        r_list.m_items.push_back(TQDNamedItem{r_item.Name, r_item.Type});
    }
}

bool Run(TdlgImportExport& r_window) { return g_runner ? g_runner(r_window) : r_window.ShowModal(); }

// Keeps "IMPORT" and "IMPORT:" for the life of the object, whatever way the caller leaves.
class ImportFolderAlias {
public:
    // The alias goes in before the directory that is named through it. If one of the needed
    // globals is null, nothing is added and Remove has nothing to undo.
    explicit ImportFolderAlias(const CTavString& a_sFolder)
    {
        if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr || g_pTavResMan == nullptr) {
            return;
        }
        g_pTavBase->m_pAliases->Add(CTavString(kImportAlias), a_sFolder);
        g_pTavResMan->AddResourceDirectory(CTavString(kImportDirectory));
        m_bAdded = true;
    }
    ~ImportFolderAlias() { Remove(); }
    // A copy would remove the same alias a second time.
    ImportFolderAlias(const ImportFolderAlias&) = delete;
    ImportFolderAlias& operator=(const ImportFolderAlias&) = delete;
    void Remove()
    {
        if (!m_bAdded) {
            return;
        }
        // The flag drops first, so the destructor does nothing after an explicit call. Removal
        // runs in the reverse order of adding.
        m_bAdded = false;
        g_pTavResMan->RemoveResourceDirectory(CTavString(kImportDirectory));
        g_pTavBase->m_pAliases->Remove(CTavString(kImportAlias));
    }

private:
    bool m_bAdded = false;
};

}  // namespace qdtexportchecks_cpp

// Takes both kinds of slash and keeps the last one: "a/b/door.utd" gives "a/b/", and "door.utd"
// gives an empty text, which the callers below treat as failure.
CTavString FolderOfResourcePath(const CTavString& a_sPath)
{
    const char* l_pText = a_sPath.CStr();
    int l_nEnd = -1;
    for (int i = 0; l_pText[i] != '\0'; ++i) {
        if (qdtexportchecks_cpp::IsSeparator(l_pText[i])) {
            l_nEnd = i;
        }
    }
    return l_nEnd < 0 ? CTavString() : a_sPath.Left(l_nEnd + 1);
}

std::vector<CTavString> ResourceNamesToTexts(const TQDResourceNameList& a_list)
{
    std::vector<CTavString> l_texts;
    for (const TQDNamedItem& r_item : a_list.m_items) {
        l_texts.push_back(QStringToTav(
            ResourceNameText(TQDResourceName{r_item.m_sText, static_cast<uint16_t>(r_item.m_nObject)})));
    }
    return l_texts;
}

void SetImportExportRunner(TImportExportRunner a_runner) { qdtexportchecks_cpp::g_runner = std::move(a_runner); }

// Returns false with all outputs untouched when the target path names no folder. Otherwise r_flags
// holds 1 for each found item that the export would meet in the target folder, and r_nCount is the
// number of ones.
bool GetExportDependencies(const CResRef& a_cResRef, int32_t a_nType, const CTavString& a_sTargetPath,
                           TQDObjectDependencies::TCallback a_pMethod, void* a_pOwner, int32_t& r_nCount,
                           std::vector<int32_t>& r_flags, TQDMissingList& r_missing, TQDResourceNameList& r_found)
{
    using namespace qdtexportchecks_cpp;
    const CTavString l_sFolder = FolderOfResourcePath(a_sTargetPath);
    if (l_sFolder.IsEmpty()) {
        return false;
    }
    {
        TQDObjectDependencies l_walker;
        l_walker.SetRecordEveryMissing(false);
        l_walker.SetMissingSorted(true);
        l_walker.SetCallback(a_pMethod, a_pOwner);
        l_walker.Gather(a_cResRef, a_nType, &r_missing, &r_found);
        // Queued scripts are compiled before the caller's lists are unbound; the flags below are
        // worked out from the finished found list.
        l_walker.CompileQueuedScripts();
        l_walker.BindLists(nullptr, nullptr);
    }
    r_nCount = 0;
    r_flags.clear();
    for (const TQDNamedItem& r_item : r_found.m_items) {
        const CTavString l_sFile = ItemFile(l_sFolder, r_item);
        const bool l_bPresent = !l_sFile.IsEmpty() && FileExists(l_sFile);
        // Three items with only the second on disk give the flags 0, 1, 0 and a count of 1.
        r_flags.push_back(l_bPresent ? 1 : 0);
        r_nCount += l_bPresent ? 1 : 0;
    }
    return true;
}

// Returns false when the path has no folder or its file name is not a resource name. Items without
// a file in the source folder are named in r_absent, which is added to and not cleared here.
bool GetImportDependencies(int32_t a_nType, const CTavString& a_sSourcePath, TQDResourceNameList& r_found,
                           int32_t& r_nCount, std::vector<int32_t>& r_flags, std::vector<CTavString>& r_absent)
{
    using namespace qdtexportchecks_cpp;
    CTavString l_sFolder = FolderOfResourcePath(a_sSourcePath);
    if (l_sFolder.IsEmpty()) {
        return false;
    }
    // The folder text is a prefix of the path, so skipping its length leaves the bare file name.
    std::string l_sFile(a_sSourcePath.CStr() + l_sFolder.GetLength());
    // Only the last dot counts: "door.utd" becomes "door".
    const size_t l_nDot = l_sFile.rfind('.');
    if (l_nDot != std::string::npos) {
        l_sFile.resize(l_nDot);
    }
    const CTavString l_sName(l_sFile.c_str());
    // The name comes from outside: it must be a resource name before any path is made of it.
    if (l_sName.IsEmpty() || l_sName.GetLength() > 16 || !IsValidResRef(l_sName)) {
        return false;
    }
    const CTavString l_sBare = l_sFolder.Left(l_sFolder.GetLength() - 1);
    const CResRef l_cResRef(l_sName.LowerCase().CStr());
    {
        // The import folder is registered for this block only; both walks need it, the checks
        // after the block must not have it.
        ImportFolderAlias l_alias(l_sBare);
        // What the object needs that the module holds, then what it brings along in its own
        // folder (the object itself among them): both travel with the import.
        TQDMissingList l_ignored;
        TQDObjectDependencies l_module;
        l_module.Gather(l_cResRef, a_nType, &l_ignored, &r_found);
        // The same list serves the second walk, so it is emptied in between. Its content is
        // dropped; the caller learns of absent files through r_absent.
        ClearDependencyMissingList(l_ignored);
        TQDResourceNameList l_brought;
        TQDObjectDependencies l_folder;
        l_folder.WorkFolder = qdv::path::ToNative(l_sFolder.CStr());
        if (!l_folder.WorkFolder.empty() && l_folder.WorkFolder.back() != '/') {
            l_folder.WorkFolder += '/';
        }
        l_folder.Gather(l_cResRef, a_nType, &l_ignored, &l_brought);
        ClearDependencyMissingList(l_ignored);
        // The list's own setting is saved, switched on for the merge and put back after it.
        const bool l_bSorted = r_found.Sorted;
        r_found.Sorted = true;
        for (const TQDNamedItem& r_item : l_brought.m_items) {
            // Only what the first walk did not find is added, so a resource found by both is
            // listed once.
            if (l_module.FindDependency(r_item.m_sText, r_item.m_nObject) < 0) {
                r_found.Add(r_item.m_sText, r_item.m_nObject);
            }
        }
        r_found.Sorted = l_bSorted;
    }
    r_flags.clear();
    r_nCount = 0;
    for (const TQDNamedItem& r_item : r_found.m_items) {
        const CTavString l_sFile = ItemFile(l_sFolder, r_item);
        if (l_sFile.IsEmpty() || !FileExists(l_sFile)) {
            r_absent.push_back(QStringToTav(
                ResourceNameText(TQDResourceName{r_item.m_sText, static_cast<uint16_t>(r_item.m_nObject)})));
            // An absent item still gets a flag, or the later flags would belong to the wrong
            // items.
            r_flags.push_back(0);
            continue;
        }
        // The import folder is no longer registered here. Otherwise the incoming files themselves
        // could make a resource look already known.
        const bool l_bKnown = Known(r_item.m_sText, r_item.m_nObject);
        r_flags.push_back(l_bKnown ? 1 : 0);
        r_nCount += l_bKnown ? 1 : 0;
    }
    return true;
}

// A false result leaves r_found, the comments and the faction choice as they were. r_flags is
// handed to the window directly and may have changed size even then.
bool ConfirmImportExport(const std::vector<CTavString>& a_names, TQDResourceNameList& r_found,
                         std::vector<int32_t>& r_flags, bool* r_pResetFactions, bool a_bExport,
                         CTavString* r_pComments)
{
    using namespace qdtexportchecks_cpp;
    QStringList l_names;
    for (const CTavString& r_sName : a_names) {
        l_names << TavToQString(r_sName);
    }
    TQDResourceList l_found = ToWindowList(r_found);
    // Missing flags are filled with 0 and surplus ones cut, giving the window one flag for each
    // item.
    r_flags.resize(l_found.size(), 0);
    TdlgImportExport l_window(nullptr, a_bExport, l_names, &l_found, &r_flags);
    if (r_pComments != nullptr) {
        l_window.SetComments(*r_pComments);
    }
    if (!Run(l_window)) {
        return false;
    }
    FromWindowList(l_found, r_found);
    // On an import, comments are shown if given, but neither they nor the faction choice are
    // passed back.
    if (a_bExport) {
        if (r_pComments != nullptr) {
            *r_pComments = l_window.GetComments();
        }
        if (r_pResetFactions != nullptr) {
            *r_pResetFactions = l_window.GetResetFactions();
        }
    }
    return true;
}

// The window edits a copy, so r_list changes only when the user accepts.
bool ChooseExportResources(QWidget* a_pMainWindow, TQDResourceNameList& r_list)
{
    using namespace qdtexportchecks_cpp;
    TQDResourceList l_chosen = ToWindowList(r_list);
    TdlgImportExport l_window(a_pMainWindow, &l_chosen);
    if (!Run(l_window)) {
        return false;
    }
    FromWindowList(l_chosen, r_list);
    return true;
}
