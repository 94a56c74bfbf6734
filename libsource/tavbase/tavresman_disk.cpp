// The resource manager's disk and folder services: free space, folder creation and the deletion
// of resource files and folder trees, as saved games and the server vault need them.
//
// An aliased name is split into the folder its alias stands for (the root) and the path below
// it; every deletion then walks that path through the folder layer, which never follows a
// symbolic link, so nothing outside the alias folder can be deleted through a link planted inside
// it. Names met while walking a tree are used only when they are plain names.
#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/path.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"

namespace resman_disk {

// Trees deeper than this are not walked: the game never makes them, and the walk recurses.
constexpr int kMaxFolderDepth = 64;

std::string WithoutTrailingSlashes(std::string a_sPath)
{
    while (a_sPath.size() > 1 && a_sPath.back() == '/') {
        a_sPath.pop_back();
    }
    return a_sPath;
}

// The native path of an aliased name; empty when the name has no known alias or would leave it.
std::string NativePathOf(const CTavString& a_sName, uint16_t a_nType)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return std::string();
    }
    const CTavString l_sPath = g_pTavBase->m_pAliases->ResolveFileName(a_sName, a_nType);
    if (l_sPath.IsEmpty()) {
        return std::string();
    }
    return qdv::path::ToNative(l_sPath.CStr());
}

// Splits an aliased name into the alias folder's native path and the '/'-separated path below
// it ("" for the alias folder itself); false when the name cannot be resolved inside its alias.
bool SplitBelowAlias(const CTavString& a_sName, uint16_t a_nType, std::string& r_sRoot, std::string& r_sRelative)
{
    const std::string l_sFull = WithoutTrailingSlashes(NativePathOf(a_sName, a_nType));
    if (l_sFull.empty()) {
        return false;
    }
    const CTavString& l_sAliasFolder = g_pTavBase->m_pAliases->GetAliasPath(a_sName, a_sName.Find(':'));
    r_sRoot = WithoutTrailingSlashes(qdv::path::ToNative(l_sAliasFolder.CStr()));
    if (r_sRoot.empty()) {
        return false;
    }
    if (l_sFull == r_sRoot) {
        r_sRelative.clear();
        return true;
    }
    const std::string l_sPrefix = r_sRoot == "/" ? r_sRoot : r_sRoot + "/";
    if (l_sFull.compare(0, l_sPrefix.size(), l_sPrefix) != 0) {
        return false;
    }
    r_sRelative = l_sFull.substr(l_sPrefix.size());
    return true;
}

std::string Join(const std::string& a_sRelative, const std::string& a_sName)
{
    return a_sRelative.empty() ? a_sName : a_sRelative + "/" + a_sName;
}

// Whether a file name ends in the extension of a known resource type (the whole extension).
bool IsResourceFileName(const std::string& a_sName)
{
    const size_t l_nDot = a_sName.rfind('.');
    if (l_nDot == std::string::npos || l_nDot + 1 >= a_sName.size() || g_pTavBase == nullptr) {
        return false;
    }
    return g_pTavBase->GetResTypeFromExtension(a_sName.substr(l_nDot + 1).c_str()) != TAV_RESTYPE_INVALID;
}

}  // namespace resman_disk

int CTavResMan::GetFreeDiskSpace(const CTavString& a_sFolder, uint64_t& r_nBytes)
{
    const std::string l_sNative = resman_disk::NativePathOf(a_sFolder, TAV_RESTYPE_INVALID);
    if (l_sNative.empty()) {
        return 0;
    }
    return qdv::folders::FreeSpace(l_sNative, r_nBytes) ? 1 : 0;
}

int CTavResMan::CreateDirectory(const CTavString& a_sName)
{
    const std::string l_sNative = resman_disk::NativePathOf(a_sName, TAV_RESTYPE_INVALID);
    if (l_sNative.empty()) {
        return 0;
    }
    return qdv::folders::CreateFolder(l_sNative) ? 1 : 0;
}

int CTavResMan::DeleteFile(const CTavString& a_sName, uint16_t a_nType)
{
    std::string l_sRoot;
    std::string l_sRelative;
    if (!resman_disk::SplitBelowAlias(a_sName, a_nType, l_sRoot, l_sRelative) || l_sRelative.empty()) {
        return 0;
    }
    // Removing a name needs no write permission on the file itself here, so a read-only file
    // goes as any other.
    return qdv::folders::DeleteFileBelow(l_sRoot, l_sRelative) ? 1 : 0;
}

int CTavResMan::DeleteDirectoryContents(const CTavString& a_sFolder, int a_bDeleteFiles, int a_bRemoveFolder,
                                        int a_bCleanSubfolders, int a_bRemoveSubfolders)
{
    std::string l_sRoot;
    std::string l_sRelative;
    if (!resman_disk::SplitBelowAlias(a_sFolder, TAV_RESTYPE_INVALID, l_sRoot, l_sRelative)) {
        return 0;
    }
    return DeleteContentsBelow(l_sRoot, l_sRelative, a_bDeleteFiles, a_bRemoveFolder, a_bCleanSubfolders,
                               a_bRemoveSubfolders, 0);
}

int CTavResMan::DeleteContentsBelow(const std::string& a_sRoot, const std::string& a_sRelative, int a_bDeleteFiles,
                                    int a_bRemoveFolder, int a_bCleanSubfolders, int a_bRemoveSubfolders,
                                    int a_nDepth)
{
    if (a_nDepth > resman_disk::kMaxFolderDepth) {
        return 0;
    }
    // A folder that cannot be listed has nothing to delete; removing it then fails by itself.
    std::vector<qdv::folders::FolderEntry> l_entries;
    qdv::folders::ListBelow(a_sRoot, a_sRelative, l_entries);

    if (a_bDeleteFiles) {
        for (const qdv::folders::FolderEntry& l_entry : l_entries) {
            if (l_entry.m_kind == qdv::folders::EntryKind::kFolder || !qdv::path::IsPlainFileName(l_entry.m_sName) ||
                !resman_disk::IsResourceFileName(l_entry.m_sName)) {
                continue;
            }
            if (!qdv::folders::DeleteFileBelow(a_sRoot, resman_disk::Join(a_sRelative, l_entry.m_sName))) {
                return 0;
            }
        }
    }
    if (a_bRemoveSubfolders || a_bCleanSubfolders) {
        for (const qdv::folders::FolderEntry& l_entry : l_entries) {
            // A link to a folder is not a subfolder: it is never walked.
            if (l_entry.m_kind != qdv::folders::EntryKind::kFolder || !qdv::path::IsPlainFileName(l_entry.m_sName)) {
                continue;
            }
            const std::string l_sSub = resman_disk::Join(a_sRelative, l_entry.m_sName);
            const int l_nDone = a_bRemoveSubfolders
                                    ? DeleteContentsBelow(a_sRoot, l_sSub, a_bDeleteFiles, 1, 1, 1, a_nDepth + 1)
                                    : DeleteContentsBelow(a_sRoot, l_sSub, a_bDeleteFiles, 0, 1, 0, a_nDepth + 1);
            if (!l_nDone) {
                return 0;
            }
        }
    }
    if (a_bRemoveFolder && !qdv::folders::RemoveFolderBelow(a_sRoot, a_sRelative)) {
        return 0;
    }
    return 1;
}

int CTavResMan::EmptyDirectory(const CTavString& a_sFolder, int a_bRemoveSubfolders, int a_bCleanSubfolders)
{
    return DeleteDirectoryContents(a_sFolder, 1, 0, a_bCleanSubfolders, a_bRemoveSubfolders);
}

int CTavResMan::RemoveDirectory(const CTavString& a_sFolder, int a_bDeleteFiles, int a_bRemoveSubfolders)
{
    return DeleteDirectoryContents(a_sFolder, a_bDeleteFiles, 1, 0, a_bRemoveSubfolders);
}
