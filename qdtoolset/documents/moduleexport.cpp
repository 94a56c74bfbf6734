/*
 * Moves resources between the toolset and package files or loose files on disk. An export gathers
 * the chosen resources with their dependencies, lets the user confirm them, copies them with an
 * info record into a temporary folder and packs that folder. An import reads a package or a
 * folder, checks the info record of a package, asks for confirmation and writes the accepted
 * entries into the work folder, whose listing is then rebuilt. Temporary folders, resource
 * directories and the wait cursor belong to scoped objects, so the many early returns leave
 * nothing behind. The resource manager, the alias table and the main window are shared globals,
 * and most steps tolerate their absence.
 */
#include "qdtoolset/moduleexport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "platform/folders.h"
#include "platform/path.h"
#include "platform/safewrite.h"
#include "qdtoolset/area.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/forgeresources.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtexportchecks.h"
#include "qdtoolset/qdtfterf.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/erffile.h"
#include "tavbase/res.h"
#include "tavbase/resgff.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavreslog.h"
#include "tavbase/tavresman.h"

namespace moduleexport_cpp {

using qdv::forms::Answer;
using qdv::forms::Buttons;
using qdv::forms::Icon;

// ImportResource uses this number to tell a whole package from a single resource.
constexpr int32_t kTypeErf = 9997;
constexpr int32_t kTypeGff = 2037;
constexpr int32_t kTypeAre = 2012;
constexpr int32_t kTypeUtc = 2027;
constexpr int32_t kTypeUtd = 2042;
constexpr int32_t kTypeUtp = 2044;
constexpr int32_t kTypeUtt = 2032;
// Compared with the result of NormalizeBlueprintResType, where it stands for "no blueprint type".
// ReadGFF also uses the value 0xFFFF for list entries that carry no type.
constexpr uint16_t kNoType = 0xFFFF;
// Names the info record both as a resource and, with ".gff" added, as a file. Writing, reading and
// recognising it in a package all rest on this one spelling.
constexpr const char* kInfoName = "ExportInfo";
constexpr const char* kErfExtension = "erf";

// The range is checked before the number is narrowed to 16 bits: 67548 would otherwise turn into
// 2012 and pass for an area. An empty result means that there is no usable type, and callers test
// for it.
CTavString Extension(int32_t a_nType)
{
    if (g_pTavBase == nullptr || a_nType < 0 || a_nType > 0xFFFF) {
        return CTavString();
    }
    return g_pTavBase->GetResourceExtension(static_cast<uint16_t>(a_nType));
}

// Accepts 1 to 16 characters that also pass IsValidResRef. Names from packages and folders go
// through this test before they become part of a file path.
bool IsResourceName(const CTavString& a_sName)
{
    return !a_sName.IsEmpty() && a_sName.GetLength() <= 16 && IsValidResRef(a_sName);
}

std::string Native(const CTavString& a_sPath) { return qdv::path::ToNative(a_sPath.CStr()); }

// An empty folder stays empty; adding a separator to it would turn "no folder" into a root path.
CTavString WithSeparator(const CTavString& a_sFolder)
{
    if (a_sFolder.IsEmpty()) {
        return a_sFolder;
    }
    const char l_cLast = a_sFolder[a_sFolder.GetLength() - 1];
    return l_cLast == '\\' || l_cLast == '/' ? a_sFolder : a_sFolder + "\\";
}

// Strips trailing slashes so that callers can add "/" and a name: "/work//" becomes "/work", while
// a lone "/" is kept. An empty result means no work folder, and callers have to check for it.
std::string NativeWorkFolder()
{
    std::string l_sFolder = Native(GetWorkFolderPath());
    while (l_sFolder.size() > 1 && l_sFolder.back() == '/') {
        l_sFolder.pop_back();
    }
    return l_sFolder;
}

bool FileExists(const std::string& a_sNative)
{
    struct stat l_info;
    // lstat looks at the entry itself, so a symbolic link does not count as a file here, even if
    // it points to one. Folders and missing paths give false too.
    return ::lstat(a_sNative.c_str(), &l_info) == 0 && S_ISREG(l_info.st_mode);
}

// Tells whether the resource manager already has a resource of this name and type. ImportArchive
// turns the answer into the flag for entries that would replace something.
bool Known(const CTavString& a_sName, int32_t a_nType)
{
    return g_pTavResMan != nullptr && a_nType >= 0 && a_nType <= 0xFFFF &&
           g_pTavResMan->Exists(CResRef(a_sName.CStr()), static_cast<uint16_t>(a_nType), nullptr) != 0;
}

QString Tlk(int32_t a_nStrRef) { return TavToQString(GetTlkString(a_nStrRef)); }

// The text comes ready made, while the caption is given by number and looked up here.
Answer Box(QWidget* a_pOwner, const QString& a_sText, int32_t a_nCaption, Icon a_icon,
           Buttons a_buttons = Buttons::kOk)
{
    return MessageBoxHidingPreview(a_pOwner, a_sText, Tlk(a_nCaption), a_icon, a_buttons);
}

QString Lines(const std::vector<CTavString>& a_names)
{
    QStringList l_lines;
    for (const CTavString& r_sName : a_names) {
        l_lines << TavToQString(r_sName);
    }
    return l_lines.join(QLatin1Char('\n'));
}

// An alias with its resource directory for the life of the object, removed on every way out.
class ScopedDirectory {
public:
    // The alias is added first because the directory is registered by that alias, as in "EXPORT:".
    // Without the globals nothing is added, and Remove then does nothing. Removal goes by name, so
    // two objects with the same alias must not be alive together.
    ScopedDirectory(const char* a_pAlias, const std::string& a_sNativeFolder) : m_sAlias(a_pAlias)
    {
        if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr || g_pTavResMan == nullptr) {
            return;
        }
        g_pTavBase->m_pAliases->Add(m_sAlias, CTavString(a_sNativeFolder.c_str()));
        g_pTavResMan->AddResourceDirectory(m_sAlias + ":");
        m_bAdded = true;
    }
    ~ScopedDirectory() { Remove(); }
    ScopedDirectory(const ScopedDirectory&) = delete;
    ScopedDirectory& operator=(const ScopedDirectory&) = delete;
    void Remove()
    {
        if (!m_bAdded) {
            return;
        }
        // Cleared first, so an explicit Remove followed by the destructor takes the directory out
        // only once.
        m_bAdded = false;
        // Runs in the reverse order of adding: the directory name still refers to the alias, which
        // therefore goes last.
        g_pTavResMan->RemoveResourceDirectory(m_sAlias + ":");
        g_pTavBase->m_pAliases->Remove(m_sAlias);
    }

private:
    CTavString m_sAlias;
    bool m_bAdded = false;
};

// A working folder inside the work folder, emptied and removed (links never followed) when the
// object goes.
class WorkingFolder {
public:
    WorkingFolder() = default;
    ~WorkingFolder() { Remove(); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    // "export" + the smallest free N: mkdir decides, "already exists" takes the next N.
    bool CreateNumbered(const char* a_pPrefix)
    {
        m_sRoot = NativeWorkFolder();
        if (m_sRoot.empty()) {
            return false;
        }
        for (int l_nIndex = 0; l_nIndex < 10000; ++l_nIndex) {
            const std::string l_sName = a_pPrefix + std::to_string(l_nIndex);
            // mkdir both tests and creates in one step, so two running programs cannot get the
            // same folder. With export0 and export1 present, the third attempt creates export2.
            if (::mkdir((m_sRoot + "/" + l_sName).c_str(), 0755) == 0) {
                // The name is stored only after mkdir succeeded. Remove works from this name, so a
                // folder that this object did not create is not deleted by it.
                m_sName = l_sName;
                return true;
            }
            // Any other error, such as missing write permission, would come back for every number,
            // so the search ends at once.
            if (errno != EEXIST) {
                return false;
            }
        }
        return false;
    }
    // The fixed name; a folder left there by an earlier run is emptied first.
    bool CreateFixed(const char* a_pName)
    {
        m_sRoot = NativeWorkFolder();
        if (m_sRoot.empty()) {
            return false;
        }
        qdv::folders::RemoveTreeBelow(m_sRoot, a_pName);
        // Also shows whether the clearing worked: if the old folder is still there, mkdir fails
        // and the caller gets false.
        if (::mkdir((m_sRoot + "/" + a_pName).c_str(), 0755) != 0) {
            return false;
        }
        m_sName = a_pName;
        return true;
    }
    void Remove()
    {
        if (!m_sName.empty()) {
            qdv::folders::RemoveTreeBelow(m_sRoot, m_sName);
            // An empty name marks the object as holding nothing, so the destructor can follow an
            // explicit Remove.
            m_sName.clear();
        }
    }
    // Meaningful only between a successful Create call and Remove; outside that span the name part
    // is empty.
    std::string Path() const { return m_sRoot + "/" + m_sName; }

private:
    std::string m_sRoot;
    std::string m_sName;
};

// Qt keeps override cursors on a stack, so each one set needs exactly one restore. The flag allows
// an early Restore before a window is shown without a second one from the destructor.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { Restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void Restore()
    {
        if (m_bOn) {
            m_bOn = false;
            QApplication::restoreOverrideCursor();
        }
    }

private:
    bool m_bOn = true;
};

// Gives the part after the last dot, without the dot: "pack.old.erf" yields "erf".
QString SuffixOf(const QString& a_sPath) { return QFileInfo(a_sPath).suffix(); }

// The area that the area view has open under that name refuses to be replaced.
bool AreaMayBeReplaced(const CTavString& a_sName)
{
    // CompareNoCase is true for equal names here, unlike a strcmp result. With no main window, no
    // area view or no open area, there is nothing to protect and the answer is true.
    if (frmFrame == nullptr || frmFrame->AreaView == nullptr || frmFrame->AreaView->Area == nullptr ||
        !frmFrame->AreaView->Area->ResRef.GetResRefStr().CompareNoCase(a_sName)) {
        return true;
    }
    Box(nullptr, TavToQString(a_sName) + QStringLiteral(".are"), 63840, Icon::kError);
    return false;
}

// Imported files are written straight to disk. The resource manager has to list the folder again
// before lookups can find them.
void RebuildWorkFolderKeys()
{
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    }
}

// Makes a name readable in messages even for types without an extension: such an entry shows its
// number, as in "hall.70000".
CTavString EntryText(const CTavString& a_sName, int32_t a_nType)
{
    const CTavString l_sExtension = Extension(a_nType);
    return l_sExtension.IsEmpty() ? a_sName + "." + CTavString(a_nType) : a_sName + "." + l_sExtension;
}

// Whether the package's info lets it be used here; the refusal is shown.
bool InfoAccepted(const TModuleImportExportInfoFile& a_info, int32_t a_nVersionCaption, QWidget* a_pOwner)
{
    // The version comes before the expansions, and only the first reason is shown. A record that
    // was never filled from a package passes both tests, because its constructor takes the
    // toolset's own version and expansions.
    if (!a_info.IsGameVersionSupported()) {
        Box(a_pOwner, TavToQString(FormatTlkString(68799, ToolsetGameVersion, a_info.GetMinGameVersion())),
            a_nVersionCaption, Icon::kWarning);
        return false;
    }
    if (!a_info.AreExpansionsInstalled()) {
        std::vector<CTavString> l_names;
        GetMissingExpansionNames(a_info.GetExpansionMask(), &l_names);
        Box(a_pOwner, TavToQString(FormatTlkString(66725, QStringToTav(Lines(l_names)))), 63838, Icon::kError);
        return false;
    }
    return true;
}

}  // namespace moduleexport_cpp

// ---- the ExportInfo record ----

TModuleImportExportInfoFile::TModuleImportExportInfoFile()
    : MinGameVersion(ToolsetGameVersion), ExpansionMask(InstalledExpansions)
{
}

// Equal versions are accepted; only a package that asks for a higher one is refused.
bool TModuleImportExportInfoFile::IsGameVersionSupported() const { return !(MinGameVersion > ToolsetGameVersion); }

// Moves the version up only. A package that already asks for more keeps its higher demand when it
// is written again.
void TModuleImportExportInfoFile::RaiseGameVersion()
{
    if (MinGameVersion < ToolsetGameVersion) {
        MinGameVersion = ToolsetGameVersion;
    }
}

// Looks for bits the package needs but the toolset lacks. With 0x0001 installed and 0x0003 needed,
// the inverted mask is 0xFFFE and the result 0x0002, so the package is refused. The cast drops the
// upper bits that the int promotion of ~ sets.
bool TModuleImportExportInfoFile::AreExpansionsInstalled() const
{
    return (ExpansionMask & static_cast<uint16_t>(~InstalledExpansions)) == 0;
}

// Adds bits without clearing any, so expansions needed by an existing package stay recorded when
// more is added: 0x0002 with 0x0001 installed becomes 0x0003.
void TModuleImportExportInfoFile::AddInstalledExpansions()
{
    ExpansionMask = static_cast<uint16_t>(ExpansionMask | InstalledExpansions);
}

// Name and type must both match, since resources of different types may share a name. Returns -1
// when there is no such entry.
int32_t TModuleImportExportInfoFile::IndexOf(const TQDResourceNameList& a_list, const CTavString& a_sName,
                                             int32_t a_nType)
{
    for (int32_t i = 0; i < a_list.Count(); ++i) {
        if (a_list[i].m_nObject == a_nType && a_list[i].m_sText == a_sName) {
            return i;
        }
    }
    return -1;
}

void TModuleImportExportInfoFile::ReadGFF(CResGFF& r_gff)
{
    CResGFFStructRef l_top;
    if (!r_gff.GetTopLevelStruct(&l_top)) {
        return;
    }
    int32_t l_bFound = 0;
    // A record without these fields counts as version "1.22" with no expansion needed. This
    // differs from the constructor, which takes the toolset's own values, so an absent field does
    // not inherit them.
    MinGameVersion = r_gff.ReadFieldCTavString(&l_top, "Mod_MinGameVer", &l_bFound, CTavString("1.22"));
    ExpansionMask = r_gff.ReadFieldWORD(&l_top, "Expansion_Pack", &l_bFound, 0);
    Comments = r_gff.ReadFieldCTavString(&l_top, "Comments", &l_bFound);
    const std::pair<const char*, TQDResourceNameList*> l_lists[] = {
        {"Top", &Top}, {"Dependencies", &Dependencies}, {"Missing", &Missing}};
    for (const auto& r_list : l_lists) {
        // Cleared before the lookup, so a list missing from the record ends up empty instead of
        // keeping what the object held before.
        r_list.second->Clear();
        CResGFFListRef l_list;
        if (!r_gff.GetList(&l_list, &l_top, r_list.first)) {
            continue;
        }
        const uint32_t l_nCount = r_gff.GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (!r_gff.GetListElement(&l_element, &l_list, i)) {
                // An element that cannot be read is skipped, and the rest of the list is still
                // taken.
                continue;
            }
            const CResRef l_cName = r_gff.ReadFieldCResRef(&l_element, "ResRef", &l_bFound);
            const int32_t l_nType = r_gff.ReadFieldINT(&l_element, "ResType", &l_bFound, 0xFFFF);
            r_list.second->Add(l_cName.GetResRefStr(), l_nType);
        }
    }
}

// Finds the record by name through the resource manager, so the caller first has to make its
// folder known with a ScopedDirectory. If the record is absent or cannot be loaded, the object
// keeps its present values.
void TModuleImportExportInfoFile::Read(const CTavString& a_sResName)
{
    if (g_pTavResMan == nullptr ||
        g_pTavResMan->Exists(CResRef(a_sResName.CStr()), moduleexport_cpp::kTypeGff, nullptr) == 0) {
        return;
    }
    CResGFF l_gff(moduleexport_cpp::kTypeGff, "GFF ", CResRef(a_sResName.CStr()));
    if (l_gff.m_bLoaded) {
        ReadGFF(l_gff);
    }
}

bool TModuleImportExportInfoFile::Write(const std::string& a_sNativePath)
{
    // Both calls come before the fields are written, so that the record covers the toolset that
    // made the package as well as what an older package asked for.
    RaiseGameVersion();
    AddInstalledExpansions();
    CResGFF l_gff;
    CResGFFStructRef l_top;
    if (!l_gff.CreateGFFFile(&l_top, CTavString("GFF "), CTavString("V3.2"))) {
        return false;
    }
    l_gff.WriteFieldCTavString(&l_top, MinGameVersion, "Mod_MinGameVer");
    l_gff.WriteFieldWORD(&l_top, ExpansionMask, "Expansion_Pack");
    l_gff.WriteFieldCTavString(&l_top, Comments, "Comments");
    const std::pair<const char*, const TQDResourceNameList*> l_lists[] = {
        {"Top", &Top}, {"Dependencies", &Dependencies}, {"Missing", &Missing}};
    for (const auto& r_list : l_lists) {
        CResGFFListRef l_list;
        l_gff.AddList(&l_list, &l_top, r_list.first);
        for (const TQDNamedItem& r_item : r_list.second->m_items) {
            CResGFFStructRef l_element;
            l_gff.AddListElement(&l_element, &l_list, 0);
            // Cuts the name to the 16 characters a resource name can hold and writes it in lower
            // case. The list in memory keeps its longer text.
            l_gff.WriteFieldCResRef(&l_element, CResRef(r_item.m_sText.Left(16).LowerCase().CStr()), "ResRef");
            l_gff.WriteFieldINT(&l_element, r_item.m_nObject, "ResType");
        }
    }
    return l_gff.WriteGFFToPath(CTavString(a_sNativePath.c_str())) != 0;
}

void TModuleImportExportInfoFile::AddLists(const TQDResourceNameList& a_top, const TQDResourceNameList& a_dependencies,
                                           bool a_bAdd, const TQDResourceNameList& a_missing)
{
    // A new package starts with empty lists, so the entries are simply appended. The checks for
    // duplicates below are needed only when an existing package is extended.
    if (!a_bAdd) {
        for (const TQDNamedItem& r_item : a_top.m_items) {
            Top.Add(r_item.m_sText, r_item.m_nObject);
        }
        for (const TQDNamedItem& r_item : a_missing.m_items) {
            Missing.Add(r_item.m_sText, r_item.m_nObject);
        }
        for (const TQDNamedItem& r_item : a_dependencies.m_items) {
            Dependencies.Add(r_item.m_sText, r_item.m_nObject);
        }
        return;
    }
    for (const TQDNamedItem& r_item : a_top.m_items) {
        if (IndexOf(Top, r_item.m_sText, r_item.m_nObject) < 0) {
            Top.Add(r_item.m_sText, r_item.m_nObject);
        }
    }
    // Something the package already contains is not missing, and neither is it listed twice. This
    // runs before the dependencies, so a name found in both new lists is first added here and then
    // taken out again below.
    for (const TQDNamedItem& r_item : a_missing.m_items) {
        if (IndexOf(Dependencies, r_item.m_sText, r_item.m_nObject) < 0 &&
            IndexOf(Missing, r_item.m_sText, r_item.m_nObject) < 0) {
            Missing.Add(r_item.m_sText, r_item.m_nObject);
        }
    }
    for (const TQDNamedItem& r_item : a_dependencies.m_items) {
        // An export can supply what an older one lacked. If "door01" of type 2042 stood under
        // Missing and is now included, it is removed there and added to Dependencies.
        const int32_t l_nMissing = IndexOf(Missing, r_item.m_sText, r_item.m_nObject);
        if (l_nMissing >= 0) {
            Missing.m_items.erase(Missing.m_items.begin() + l_nMissing);
        }
        if (IndexOf(Dependencies, r_item.m_sText, r_item.m_nObject) < 0) {
            Dependencies.Add(r_item.m_sText, r_item.m_nObject);
        }
    }
}

// Replaces the contents of the lists given. A null target is skipped, which lets ImportArchive
// fetch the missing names alone.
void TModuleImportExportInfoFile::GetLists(TQDResourceNameList* r_pTop, TQDResourceNameList* r_pDependencies,
                                           TQDResourceNameList* r_pMissing) const
{
    const std::pair<TQDResourceNameList*, const TQDResourceNameList*> l_lists[] = {
        {r_pTop, &Top}, {r_pDependencies, &Dependencies}, {r_pMissing, &Missing}};
    for (const auto& r_list : l_lists) {
        if (r_list.first != nullptr) {
            r_list.first->Clear();
            for (const TQDNamedItem& r_item : r_list.second->m_items) {
                r_list.first->Add(r_item.m_sText, r_item.m_nObject);
            }
        }
    }
}

// ---- choosing the package ----

CTavString ChooseArchiveFile(qdv::forms::FileRequest* a_pOpen, qdv::forms::FileRequest* a_pSave, bool* r_pAdd,
                             QWidget* a_pOwner)
{
    using namespace moduleexport_cpp;
    // If both requests are given, the open request wins. The result is the bare name, empty when
    // the user cancels; the full path is left in sFileName of the request used.
    if (a_pOpen == nullptr && a_pSave == nullptr) {
        return CTavString();
    }
    // Repeats until the name is valid or the file window is cancelled. An invalid name shows its
    // reason and reopens the window.
    for (;;) {
        // A file window may change the current folder of the process; it is put back so that
        // relative paths elsewhere keep their meaning.
        const QString l_sCurrent = QDir::currentPath();
        const qdv::forms::FileAnswer l_answer = a_pOpen != nullptr
                                                    ? qdv::forms::CPrompter::Current().OpenFiles(a_pOwner, *a_pOpen)
                                                    : qdv::forms::CPrompter::Current().SaveFile(a_pOwner, *a_pSave);
        QDir::setCurrent(l_sCurrent);
        if (l_answer.paths.isEmpty()) {
            return CTavString();
        }
        QString l_sPath = l_answer.paths.first();
        (a_pOpen != nullptr ? a_pOpen : a_pSave)->sFileName = l_sPath;
        if (a_pOpen == nullptr) {
            if (QFileInfo(l_sPath).suffix().isEmpty()) {
                // Only the local path gets the extension, so that the test below looks at the file
                // that would really be written. sFileName keeps what the user typed, which is why
                // ExportResources appends the extension itself.
                l_sPath += QStringLiteral(".") + QLatin1String(kErfExtension);
            }
            if (r_pAdd != nullptr) {
                *r_pAdd = false;
            }
            // For an existing file, Yes means adding to it, No means replacing it, and Cancel goes
            // back to the file window.
            if (QFileInfo::exists(l_sPath)) {
                const Answer l_choice =
                    Box(a_pOwner, TavToQString(FormatTlkString(2379, QStringToTav(l_sPath))), 63391, Icon::kQuestion,
                        Buttons::kYesNoCancel);
                if (l_choice == Answer::kCancel) {
                    continue;
                }
                if (r_pAdd != nullptr) {
                    *r_pAdd = l_choice == Answer::kYes;
                }
            }
        }
        // Removes only the last suffix: "my.pack.erf" gives "my.pack", and the remaining dot is
        // judged by IsValidResRef.
        const CTavString l_sName = QStringToTav(QFileInfo(l_sPath).completeBaseName());
        int32_t l_nError = 0;
        if (l_sName.IsEmpty()) {
            l_nError = 67280;
        } else if (l_sName.GetLength() > 16) {
            l_nError = 67283;
        } else if (!IsValidResRef(l_sName)) {
            l_nError = 67286;
        }
        if (l_nError == 0) {
            return l_sName;
        }
        Box(a_pOwner, Tlk(l_nError), 58000, Icon::kError);
    }
}

// Gives the file windows a folder to start with. The result of mkdir is not looked at, because the
// folder normally exists already.
void EnsureExportFolder()
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return;
    }
    const std::string l_sFolder = moduleexport_cpp::Native(g_pTavBase->m_pAliases->GetAliasPath(CTavString("HD0")) + "erf");
    ::mkdir(l_sFolder.c_str(), 0755);
}

// ---- copying resources ----

bool CopyResourceToFile(const CResRef& a_cResRef, int32_t a_nType, const CTavString& a_sFolder,
                        const CTavString& a_sFileName)
{
    using namespace moduleexport_cpp;
    // Without a file name of its own, the copy is named after the resource in lower case.
    const CTavString l_sName = a_sFileName.IsEmpty() ? a_cResRef.GetResRefStr().LowerCase() : a_sFileName;
    const CTavString l_sExtension = Extension(a_nType);
    // Names may come from a package: only a resource name becomes a file, inside the folder.
    if (g_pTavResMan == nullptr || l_sExtension.IsEmpty() || !IsResourceName(l_sName) ||
        !IsResourceName(a_cResRef.GetResRefStr())) {
        return false;
    }
    const uint16_t l_nType = static_cast<uint16_t>(a_nType);
    // An object that is already attached is used as it is; a temporary one is made only when there
    // is none.
    CRes* l_pRes = g_pTavResMan->GetResObject(a_cResRef, l_nType);
    // A plain object attached for the copy only: left attached, it would stand in the way of the
    // typed object a reader attaches later.
    std::unique_ptr<CRes> l_pTemporary;
    if (l_pRes == nullptr) {
        // Checked before an object is attached, so an unknown resource fails without a trace in
        // the resource manager.
        if (g_pTavResMan->Exists(a_cResRef, l_nType, nullptr) == 0) {
            return false;
        }
        l_pTemporary = std::make_unique<CRes>();
        l_pRes = l_pTemporary.get();
        g_pTavResMan->SetResObject(a_cResRef, l_nType, l_pRes);
    }
    bool l_bWritten = false;
    // The data may be used only between Demand and Release, so the file is written inside this
    // pair. If the data cannot be loaded, nothing is written and the result is false.
    if (l_pRes->Demand() != nullptr) {
        const std::string l_sPath = Native(WithSeparator(a_sFolder)) + l_sName.CStr() + "." + l_sExtension.CStr();
        l_bWritten = qdv::safewrite::WriteFile(l_sPath, l_pRes->GetData(), l_pRes->GetSize());
        l_pRes->Release();
    }
    // Must come before the function returns: l_pTemporary is destroyed then, and the resource
    // manager would be left with a pointer to a dead object.
    g_pTavResMan->ReleaseResObject(l_pRes);
    return l_bWritten;
}

// Goes on after a resource that cannot be copied and names it in r_pFailed if a list is given.
// False means only that there was no folder, so success of the single copies has to be read from
// that list.
bool CopyResourcesToFolder(const CTavString& a_sFolder, const TQDResourceNameList& a_list,
                           std::vector<CTavString>* r_pFailed)
{
    using namespace moduleexport_cpp;
    if (a_sFolder.IsEmpty()) {
        return false;
    }
    const CTavString l_sFolder = WithSeparator(a_sFolder);
    for (const TQDNamedItem& r_item : a_list.m_items) {
        if (!CopyResourceToFile(CResRef(r_item.m_sText.Left(16).CStr()), r_item.m_nObject, l_sFolder) &&
            r_pFailed != nullptr) {
            r_pFailed->push_back(EntryText(r_item.m_sText, r_item.m_nObject));
        }
    }
    return true;
}

// Changes the copies in a_sFolder, not the module's own blueprints, so it has to run after copying
// and before packing. Returns false only when no reset was asked for.
bool ResetFactionsToParents(const CTavString& a_sFolder, bool a_bReset)
{
    using namespace moduleexport_cpp;
    if (!a_bReset) {
        return false;
    }
    std::string l_sFolder = Native(a_sFolder);
    while (l_sFolder.size() > 1 && l_sFolder.back() == '/') {
        l_sFolder.pop_back();
    }
    // Makes the folder known to the resource manager, because the blueprints below are loaded by
    // name and type and not by path.
    ScopedDirectory l_directory("EXPORTTEMP", l_sFolder);
    std::vector<qdv::folders::FolderEntry> l_entries;
    qdv::folders::ListBelow(l_sFolder, "", l_entries);
    std::vector<std::pair<CTavString, int32_t>> l_blueprints;
    for (const qdv::folders::FolderEntry& r_entry : l_entries) {
        const QString l_sFile = QString::fromStdString(r_entry.m_sName);
        const QString l_sSuffix = SuffixOf(l_sFile).toLower();
        int32_t l_nType = -1;
        if (l_sSuffix == QLatin1String("utc")) {
            l_nType = kTypeUtc;
        } else if (l_sSuffix == QLatin1String("utd")) {
            l_nType = kTypeUtd;
        } else if (l_sSuffix == QLatin1String("utp")) {
            l_nType = kTypeUtp;
        } else if (l_sSuffix == QLatin1String("utt")) {
            l_nType = kTypeUtt;
        }
        // The 4 stands for the dot and a suffix of three letters: "guard.utc" has 9 characters,
        // which leaves "guard". For other files the result has no meaning, but they have no type
        // and are dropped by the next test.
        const CTavString l_sName = QStringToTav(l_sFile.left(l_sFile.size() - 4));
        if (r_entry.m_kind == qdv::folders::EntryKind::kFile && l_nType >= 0 && IsResourceName(l_sName)) {
            l_blueprints.emplace_back(l_sName, l_nType);
        }
    }
    if (l_blueprints.empty()) {
        return true;
    }
    FactionSystem l_factions;
    l_factions.Load();
    // Returns -1 when there is no parent or when a faction is its own parent. Such a blueprint
    // keeps its faction and its file is not rewritten.
    const auto l_parent = [&](int32_t a_nFaction) {
        const int32_t l_nParent = l_factions.GetParentFaction(a_nFaction);
        return l_nParent >= 0 && l_nParent != a_nFaction ? l_nParent : -1;
    };
    for (const auto& r_blueprint : l_blueprints) {
        const CTavString l_sPath((l_sFolder + "/" + r_blueprint.first.CStr() + "." +
                                  Extension(r_blueprint.second).CStr()).c_str());
        switch (r_blueprint.second) {
        case kTypeUtc: {
            TQDCreatureTemplate l_blueprint;
            if (l_blueprint.Load(r_blueprint.first, kTypeUtc) != 0) {
                const int32_t l_nParent = l_parent(l_blueprint.FactionID);
                if (l_nParent >= 0) {
                    // Creatures hold the faction in 16 bits, the other three kinds in 32, hence
                    // the different casts. The blueprint is saved over the copy it was loaded
                    // from.
                    l_blueprint.FactionID = static_cast<uint16_t>(l_nParent);
                    l_blueprint.Save(l_sPath);
                }
            }
            break;
        }
        case kTypeUtd: {
            TQDDoorTemplate l_blueprint;
            if (l_blueprint.Load(r_blueprint.first, kTypeUtd) != 0) {
                const int32_t l_nParent = l_parent(static_cast<int32_t>(l_blueprint.Faction));
                if (l_nParent >= 0) {
                    l_blueprint.Faction = static_cast<uint32_t>(l_nParent);
                    l_blueprint.Save(l_sPath);
                }
            }
            break;
        }
        case kTypeUtp: {
            TQDPlaceableTemplate l_blueprint;
            if (l_blueprint.Load(r_blueprint.first, kTypeUtp) != 0) {
                const int32_t l_nParent = l_parent(static_cast<int32_t>(l_blueprint.Faction));
                if (l_nParent >= 0) {
                    l_blueprint.Faction = static_cast<uint32_t>(l_nParent);
                    l_blueprint.Save(l_sPath);
                }
            }
            break;
        }
        // Can only be a trigger, because the list was filled with just these four types. A fifth
        // type added above would need its own case, or it would be loaded as a trigger.
        default: {
            TQDTriggerTemplate l_blueprint;
            if (l_blueprint.Load(r_blueprint.first, kTypeUtt) != 0) {
                const int32_t l_nParent = l_parent(static_cast<int32_t>(l_blueprint.Faction));
                if (l_nParent >= 0) {
                    l_blueprint.Faction = static_cast<uint32_t>(l_nParent);
                    l_blueprint.Save(l_sPath);
                }
            }
            break;
        }
        }
    }
    return true;
}

// ---- exporting ----

bool ExportResources(const CTavString& a_sName, const TQDResourceNameList& a_list, qdv::forms::FileRequest* a_pSave,
                     QWidget* a_pOwner)
{
    using namespace moduleexport_cpp;
    if (a_pSave == nullptr) {
        return false;
    }
    // The order from here on matters: the target is chosen, an existing package is unpacked,
    // dependencies are gathered, and only after confirmation are files copied and packed. Until
    // the packing, the user's target file is not touched.
    EnsureExportFolder();
    a_pSave->sFileName = TavToQString(a_sName);
    a_pSave->filters = QStringList{QStringLiteral("(*.%1)").arg(QLatin1String(kErfExtension))};
    bool l_bAdd = false;
    // The returned name only shows whether the user cancelled. The path is taken from the request
    // afterwards.
    if (ChooseArchiveFile(nullptr, a_pSave, &l_bAdd, a_pOwner).IsEmpty()) {
        return false;
    }
    QString l_sPackage = a_pSave->sFileName;
    const QString l_sSuffix = SuffixOf(l_sPackage);
    // An unusual suffix is allowed if the user agrees: "pack.mod" is then written under that name.
    // No ends the export.
    if (!l_sSuffix.isEmpty() && l_sSuffix.compare(QLatin1String(kErfExtension), Qt::CaseInsensitive) != 0) {
        const Answer l_answer = Box(a_pOwner,
                                    TavToQString(FormatTlkString(67277, QStringToTav(l_sSuffix.toUpper()),
                                                                 CTavString(kErfExtension))),
                                    57964, Icon::kQuestion, Buttons::kYesNo);
        if (l_answer != Answer::kYes) {
            return false;
        }
    }
    if (l_sSuffix.isEmpty()) {
        l_sPackage += QStringLiteral(".") + QLatin1String(kErfExtension);
    }
    const std::string l_sPackagePath = Native(QStringToTav(l_sPackage));

    // Declared before any work that can fail, so every return below also removes the temporary
    // folder.
    WorkingFolder l_folder;
    if (!l_folder.CreateNumbered("export")) {
        TavResLog("Export: no export folder could be made in the work folder");
        return false;
    }
    const std::string l_sFolder = l_folder.Path();
    const CTavString l_sFolderPath((l_sFolder + "/").c_str());
    // These lists are shared by all chosen resources, so each call of GetExportDependencies below
    // adds to what earlier ones found.
    TQDResourceNameList l_export;
    TQDMissingList l_missing;
    std::vector<int32_t> l_present;
    TModuleImportExportInfoFile l_info;
    WaitCursor l_cursor;
    if (l_bAdd) {
        std::vector<std::string> l_failed;
        if (!UnpackToFolder(l_sPackagePath, l_sFolder, &l_failed) && l_failed.empty()) {
            // Packing over a package that could not be read would lose what it holds.
            Box(a_pOwner, l_sPackage, 63838, Icon::kError);
            return false;
        }
        {
            // The inner block takes the folder out of the resource manager again before the info
            // file is deleted. A package without a record leaves l_info as constructed.
            ScopedDirectory l_directory("EXPORT", l_sFolder);
            l_info.Read(CTavString(kInfoName));
        }
        // The contents now live in l_info, and a new file is written later. Should that fail, the
        // old record does not end up in the new package.
        qdv::folders::DeleteFileBelow(l_sFolder, std::string(kInfoName) + ".gff");
        if (!InfoAccepted(l_info, 63838, a_pOwner)) {
            return false;
        }
    }
    {
        // The block closes the progress window before the confirmation window opens.
        TdlgProgress l_progress(a_pOwner, true);
        l_progress.SetTitle(GetTlkString(67290));
        l_progress.SetTaskRange(0, a_list.Count());
        l_progress.show();
        int32_t l_nCount = 0;
        for (const TQDNamedItem& r_item : a_list.m_items) {
            l_progress.SetTaskText(EntryText(r_item.m_sText, r_item.m_nObject));
            QApplication::processEvents();
            if (!GetExportDependencies(CResRef(r_item.m_sText.Left(16).CStr()), r_item.m_nObject, l_sFolderPath,
                                       nullptr, nullptr, l_nCount, l_present, l_missing, l_export)) {
                // Ends the whole export; the scoped objects remove the folder and restore the
                // cursor.
                return false;
            }
            l_progress.StepTask();
        }
    }
    // Restored before the first window that waits for the user; the destructor then does nothing
    // more.
    l_cursor.Restore();
    if (l_export.Count() == 0) {
        Box(a_pOwner, Tlk(67287), 63838, Icon::kInformation);
        return false;
    }
    const TQDResourceNameList l_missingNames = MissingListToStrings(l_missing);
    // Comments of a package being extended are offered for editing, so they are kept unless the
    // user changes them.
    CTavString l_sComments = l_info.GetComments();
    bool l_bReset = false;
    const bool l_bConfirmed = ConfirmImportExport(ResourceNamesToTexts(l_missingNames), l_export, l_present,
                                                  &l_bReset, true, &l_sComments);
    // The list is counted again because the confirmation window works on it directly and may leave
    // nothing to export.
    if (l_bConfirmed && l_export.Count() == 0) {
        Box(a_pOwner, Tlk(67287), 63838, Icon::kInformation);
    } else if (l_bConfirmed) {
        std::vector<CTavString> l_leftOut;
        // The chosen resources become the top entries, and everything that goes into the package
        // is listed under the dependencies.
        l_info.AddLists(a_list, l_export, l_bAdd, l_missingNames);
        l_info.SetComments(l_sComments);
        // The info record, the copies and the faction changes all have to be in place before
        // PackFolder, which packs what the folder then holds. When a package is extended, that
        // includes its unpacked older contents.
        if (!l_info.Write(l_sFolder + "/" + kInfoName + ".gff")) {
            l_leftOut.push_back(CTavString(kInfoName) + ".gff");
        }
        CopyResourcesToFolder(l_sFolderPath, l_export, &l_leftOut);
        ResetFactionsToParents(l_sFolderPath, l_bReset);
        std::vector<std::string> l_unread;
        const bool l_bPacked = PackFolder(l_sPackagePath, l_sFolder, &l_unread);
        for (const std::string& r_sFile : l_unread) {
            l_leftOut.push_back(CTavString(r_sFile.c_str()));
        }
        if (!l_bPacked) {
            Box(a_pOwner, l_sPackage, 63838, Icon::kError);
        } else if (!l_leftOut.empty()) {
            // The package was written but lacks these: the user has to know.
            Box(a_pOwner, Lines(l_leftOut), 63838, Icon::kWarning);
        } else {
            Box(a_pOwner, Tlk(67288), 67289, Icon::kInformation);
        }
    }
    ClearDependencyMissingList(l_missing);
    // Tells whether the user confirmed, not whether each file was written; problems have been
    // shown in a box by then.
    return l_bConfirmed;
}

// Wraps the single resource in a list and offers its own name as the file name.
bool ExportResource(const CResRef& a_cResRef, int32_t a_nType, qdv::forms::FileRequest* a_pSave, QWidget* a_pOwner)
{
    TQDResourceNameList l_list;
    l_list.Add(a_cResRef.GetResRefStr(), a_nType);
    return ExportResources(a_cResRef.GetResRefStr(), l_list, a_pSave, a_pOwner);
}

bool ExportChosenResources(qdv::forms::FileRequest* a_pSave, QWidget* a_pOwner)
{
    TQDResourceNameList l_chosen;
    if (!ChooseExportResources(a_pOwner, l_chosen)) {
        return false;
    }
    // The open area goes into the package as the user sees it, or not at all.
    if (frmFrame != nullptr && !frmFrame->ConfirmExportOfOpenArea(&l_chosen)) {
        return false;
    }
    // A single choice suggests its name for the package; with several, the name field starts
    // empty.
    return ExportResources(l_chosen.Count() == 1 ? l_chosen[0].m_sText : CTavString(), l_chosen, a_pSave, a_pOwner);
}

// Exports loose files instead of a package: the resource and its dependencies go into the folder
// of a_sDestination. There is no info record here, so the confirmation window gets neither a place
// for comments nor one for the faction option.
bool ExportResourceToFolder(uint16_t a_nType, const CTavString& a_sDestination, const CTavString& a_sName)
{
    const CTavString l_sFolder = FolderOfResourcePath(a_sDestination);
    if (l_sFolder.IsEmpty()) {
        return false;
    }
    int32_t l_nCount = 0;
    std::vector<int32_t> l_present;
    TQDMissingList l_missing;
    TQDResourceNameList l_export;
    if (!GetExportDependencies(CResRef(a_sName.Left(16).CStr()), a_nType, l_sFolder, nullptr, nullptr, l_nCount,
                               l_present, l_missing, l_export)) {
        return false;
    }
    const bool l_bConfirmed = ConfirmImportExport(ResourceNamesToTexts(MissingListToStrings(l_missing)), l_export,
                                                  l_present, nullptr, true, nullptr);
    // Done whether or not the user confirmed, as the names of the missing resources have already
    // been turned into texts.
    ClearDependencyMissingList(l_missing);
    if (l_bConfirmed) {
        CopyResourcesToFolder(l_sFolder, l_export);
    }
    return l_bConfirmed;
}

// ---- importing ----

bool ImportFilesFromFolder(const CTavString& a_sPath, const TQDResourceNameList& a_list)
{
    using namespace moduleexport_cpp;
    CTavString l_sFolder = FolderOfResourcePath(a_sPath);
    if (l_sFolder.IsEmpty()) {
        return false;
    }
    std::string l_sNative = Native(l_sFolder);
    while (l_sNative.size() > 1 && l_sNative.back() == '/') {
        l_sNative.pop_back();
    }
    std::vector<CTavString> l_failed;
    {
        // CopyResourceToFile reads through the resource manager, so the source folder has to be
        // known to it during the loop. The block ends before the work folder is listed again.
        ScopedDirectory l_directory("IMPORT", l_sNative);
        const CTavString l_sWork = GetWorkFolderPath();
        for (const TQDNamedItem& r_item : a_list.m_items) {
            const CTavString l_sExtension = Extension(r_item.m_nObject);
            // Names that are not files in this folder are passed over without a message, since the
            // list may hold dependencies that were not delivered with it.
            if (l_sExtension.IsEmpty() || !IsResourceName(r_item.m_sText) ||
                !FileExists(l_sNative + "/" + r_item.m_sText.CStr() + "." + l_sExtension.CStr())) {
                continue;
            }
            // The main window keeps its list of the areas an import brings, which then join the module.
            if (r_item.m_nObject == kTypeAre && frmFrame != nullptr && !frmFrame->CheckImportedResource(r_item.m_sText)) {
                continue;
            }
            if (!CopyResourceToFile(CResRef(r_item.m_sText.CStr()), r_item.m_nObject, l_sWork)) {
                l_failed.push_back(EntryText(r_item.m_sText, r_item.m_nObject));
            }
        }
    }
    // Needed even if some copies failed, so that the ones that worked are found.
    RebuildWorkFolderKeys();
    if (!l_failed.empty()) {
        Box(nullptr, Lines(l_failed), 63840, Icon::kWarning);
    }
    return true;
}

bool ImportArchive(const CTavString& a_sPath)
{
    using namespace moduleexport_cpp;
    WorkingFolder l_folder;
    // The folder holds only the info record, which has to be a file to be read as a resource. The
    // other entries stay in memory in l_archive until they are written to the work folder.
    if (!l_folder.CreateFixed("import")) {
        TavResLog("Import: no import folder could be made in the work folder");
        return false;
    }
    const std::string l_sFolder = l_folder.Path();
    TERFFile l_archive;
    if (!l_archive.ReadFromFile(Native(a_sPath))) {
        // Counts or offsets that do not fit the file: refused before anything is shown or written.
        TavResLog("Import: %s is no readable package: %s", a_sPath.CStr(), l_archive.GetReadError().c_str());
        Box(nullptr, TavToQString(a_sPath), 63840, Icon::kError);
        return false;
    }
    TQDResourceNameList l_names;
    std::vector<int32_t> l_flags;
    std::vector<int> l_entries;
    std::vector<CTavString> l_failed;
    bool l_bHasInfo = false;
    int l_nInfo = -1;
    for (int i = 0; i < l_archive.GetCount(); ++i) {
        const TERFKey* l_pKey = l_archive.GetKey(i);
        const TERFResource* l_pResource = l_archive.GetResource(i);
        if (l_pKey == nullptr || l_pResource == nullptr) {
            continue;
        }
        const CTavString l_sName(l_pKey->GetName().c_str());
        // The first record that can be written to the folder is used; after that, another entry of
        // this name is treated like any other resource.
        if (l_pKey->m_nType == kTypeGff && l_pKey->GetName() == kInfoName && !l_bHasInfo) {
            l_bHasInfo = qdv::safewrite::WriteFile(l_sFolder + "/" + kInfoName + ".gff", l_pResource->m_data.data(),
                                                   l_pResource->m_data.size());
            l_nInfo = i;
            continue;
        }
        // Entry names are outside input: only a resource name of a known type becomes a file.
        if (!IsResourceName(l_sName) || Extension(l_pKey->m_nType).IsEmpty()) {
            // Refused entries are remembered and listed together with failed writes, if the user
            // confirms the import.
            l_failed.push_back(EntryText(l_sName, l_pKey->m_nType));
            continue;
        }
        if (l_pKey->m_nType == kTypeAre && !AreaMayBeReplaced(l_sName)) {
            // One area that may not be replaced ends the whole import. Nothing has been written to
            // the work folder itself at this point, so no part of the package is left behind.
            return false;
        }
        // Names, flags and entry numbers are three lists that run side by side. They are filled
        // only here and together, so one index fits all of them.
        l_names.m_items.push_back(TQDNamedItem{l_sName.LowerCase(), l_pKey->m_nType});
        l_flags.push_back(Known(l_sName, l_pKey->m_nType) ? 1 : 0);
        l_entries.push_back(i);
    }
    (void)l_nInfo;
    TQDResourceNameList l_missing;
    CTavString l_sComments;
    bool l_bStopped = false;
    {
        // The info record is read inside this block, so the directory is gone again before the
        // folder is removed below.
        ScopedDirectory l_directory("IMPORT", l_sFolder);
        if (l_bHasInfo) {
            TModuleImportExportInfoFile l_info;
            l_info.Read(CTavString(kInfoName));
            if (!InfoAccepted(l_info, 63840, nullptr)) {
                l_bStopped = true;
            } else {
                l_info.GetLists(nullptr, nullptr, &l_missing);
                l_sComments = l_info.GetComments();
            }
        }
    }
    // The folder has done its work and is removed before the window waits for the user. The
    // destructor finds nothing left to do.
    l_folder.Remove();
    bool l_bConfirmed = false;
    if (!l_bStopped) {
        // The window drops the replace candidates left unticked: keep the entries beside the names.
        TQDResourceNameList l_chosen = l_names;
        // The window gets copies, and the original lists stay complete for finding the entry that
        // belongs to each name.
        std::vector<int32_t> l_chosenFlags = l_flags;
        l_bConfirmed = ConfirmImportExport(ResourceNamesToTexts(l_missing), l_chosen, l_chosenFlags, nullptr, false,
                                           &l_sComments);
        if (l_bConfirmed) {
            const std::string l_sWork = NativeWorkFolder();
            // Walks both lists once; this relies on the window keeping the order of the names.
            // With names a, b, c and a, c chosen, a is found at 0, then b is skipped and c is
            // found at 2, which gives its entry in the package.
            size_t l_nNext = 0;
            for (size_t l_nChosen = 0; l_nChosen < l_chosen.m_items.size(); ++l_nChosen) {
                const TQDNamedItem& r_item = l_chosen.m_items[l_nChosen];
                while (l_nNext < l_names.m_items.size() &&
                       !(l_names.m_items[l_nNext].m_sText == r_item.m_sText &&
                         l_names.m_items[l_nNext].m_nObject == r_item.m_nObject)) {
                    ++l_nNext;
                }
                if (l_nNext >= l_names.m_items.size()) {
                    break;
                }
                // A resource that is not there yet is written in any case. One that exists (flag
                // 1) is replaced only if its flag is still 1 after the window.
                const bool l_bWrite = l_flags[l_nNext] == 0 || l_chosenFlags[l_nChosen] == 1;
                const TERFResource* l_pResource = l_archive.GetResource(l_entries[l_nNext]);
                // Moves on before the tests that may skip the entry, so a second entry with the
                // same name and type is matched with its own data.
                ++l_nNext;
                if (!l_bWrite || l_pResource == nullptr) {
                    continue;
                }
                const std::string l_sFile =
                    l_sWork + "/" + r_item.m_sText.CStr() + "." + Extension(r_item.m_nObject).CStr();
                // Over the old file: it stays whole when the new one cannot be written.
                if (l_sWork.empty() ||
                    !qdv::safewrite::WriteFile(l_sFile, l_pResource->m_data.data(), l_pResource->m_data.size())) {
                    l_failed.push_back(EntryText(r_item.m_sText, r_item.m_nObject));
                }
            }
            if (!l_failed.empty()) {
                Box(nullptr, Lines(l_failed), 63840, Icon::kWarning);
            }
        }
    }
    // Also runs when the user refused, which merely lists an unchanged folder again.
    RebuildWorkFolderKeys();
    return l_bConfirmed;
}

bool ImportResource(const CTavString& a_sName, const CTavString& a_sPath, int32_t a_nType)
{
    using namespace moduleexport_cpp;
    // A package brings its own list of contents. A single file goes the other way: its
    // dependencies are worked out, confirmed and copied from the folder it lies in.
    if (a_nType == kTypeErf) {
        return ImportArchive(a_sPath);
    }
    if (a_nType == kTypeAre && !AreaMayBeReplaced(a_sName)) {
        return false;
    }
    TQDResourceNameList l_names;
    int32_t l_nCount = 0;
    std::vector<int32_t> l_flags;
    std::vector<CTavString> l_absent;
    // Fills the names to import, their flags and the names that could not be found; the last are
    // only shown in the window.
    GetImportDependencies(a_nType, a_sPath, l_names, l_nCount, l_flags, l_absent);
    if (!ConfirmImportExport(l_absent, l_names, l_flags, nullptr, false, nullptr)) {
        return false;
    }
    // l_names has been through the confirmation window, so its choices decide what is copied.
    return ImportFilesFromFolder(a_sPath, l_names);
}

bool ImportResourceOfType(int32_t a_nType, qdv::forms::FileRequest* a_pOpen, QWidget* a_pOwner)
{
    using namespace moduleexport_cpp;
    if (a_pOpen == nullptr) {
        return false;
    }
    EnsureExportFolder();
    // The normalized type only sets the file filter and the expected extension. If there is none,
    // the caller's type is used for these too, while ImportResource below gets a_nType unchanged.
    int32_t l_nType = NormalizeBlueprintResType(a_nType);
    if (l_nType == kNoType) {
        l_nType = a_nType;
    }
    const QString l_sExpected = TavToQString(Extension(l_nType)).toLower();
    a_pOpen->filters = QStringList{QStringLiteral("(*.%1)").arg(l_sExpected)};
    const CTavString l_sName = ChooseArchiveFile(a_pOpen, nullptr, nullptr, a_pOwner);
    if (l_sName.IsEmpty()) {
        return false;
    }
    const QString l_sPath = a_pOpen->sFileName;
    const QString l_sSuffix = SuffixOf(l_sPath);
    // Any case is accepted, so "GUARD.UTC" fits "utc". Another suffix needs the user's consent,
    // and the file is then still imported as a_nType.
    if (l_sSuffix.compare(l_sExpected, Qt::CaseInsensitive) != 0) {
        const Answer l_answer = Box(a_pOwner,
                                    TavToQString(FormatTlkString(67277, QStringToTav(l_sSuffix.toUpper()),
                                                                 QStringToTav(l_sExpected))),
                                    57964, Icon::kQuestion, Buttons::kYesNo);
        if (l_answer != Answer::kYes) {
            return false;
        }
    }
    return ImportResource(l_sName, QStringToTav(l_sPath), a_nType);
}
