// Disk and folder services for the saved games and the server vault: free space, folder creation
// and the deletion of files and folder trees.
//
// Deletions work below a root folder (the folder an alias stands for). The path below the root is
// walked one component at a time, each opened relative to the one before without following a
// symbolic link, so a link planted inside a save or vault folder can never send a deletion
// outside it: a link is removed as the entry it is, never its target. The root itself is taken
// as configured and may be a link.
//
//   root                      "/games/qdv/saves"         (may be a link: it is configuration)
//   relative                  "000001 - Quick/x.sav"     ('/' between plain names, no "." or "..")
//   each inner component      opened O_DIRECTORY | O_NOFOLLOW: a link there makes the call fail
//   last component            examined and removed relative to its parent's descriptor
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdv::folders {

// Bytes of the file system holding the path that the calling user may still use; false when the
// system cannot tell.
bool FreeSpace(const std::string& a_sNativePath, uint64_t& r_nBytes);

// Creates one folder (not its parents); true when it was created.
bool CreateFolder(const std::string& a_sNativePath);

enum class EntryKind { kMissing, kFile, kFolder, kLink, kOther };

struct FolderEntry {
    std::string m_sName;
    EntryKind m_kind = EntryKind::kMissing;
};

// What the entry at root/relative is, without following a link; "" names the root. kMissing also
// when the path cannot be walked safely (an inner link, a bad component).
EntryKind KindBelow(const std::string& a_sRoot, const std::string& a_sRelative);

// The entries of the folder root/relative ("." and ".." left out), each with its own kind (a link
// is reported as a link, whatever it points to). False when the folder cannot be reached safely or
// read.
bool ListBelow(const std::string& a_sRoot, const std::string& a_sRelative, std::vector<FolderEntry>& r_entries);

// Removes the entry at root/relative when it is not a folder (a link is removed itself). False for
// a folder, a missing entry or a path that cannot be walked safely.
bool DeleteFileBelow(const std::string& a_sRoot, const std::string& a_sRelative);

// Removes the empty folder at root/relative ("" for the root itself). A link is never removed
// this way, nor a folder behind one.
bool RemoveFolderBelow(const std::string& a_sRoot, const std::string& a_sRelative);

}  // namespace qdv::folders
