// Disk and folder services for the saved games and the server vault: free space, folder creation,
// renames, the deletion of files and folder trees, and a lock on a shared folder.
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

// Renames root/from to root/to, both reached as above. An entry already at root/to is never
// replaced: the rename then fails and both stay. True when renamed.
bool RenameBelow(const std::string& a_sRoot, const std::string& a_sFrom, const std::string& a_sTo);

// Removes root/relative with everything below it: files and links one by one, each folder once it
// is empty, never following a link. True when it is gone (also when it was not there). The root
// itself is never removed this way.
bool RemoveTreeBelow(const std::string& a_sRoot, const std::string& a_sRelative);

// An advisory lock on a folder, shared between processes that change what lies in it: shared locks
// stand beside each other, an exclusive one stands alone. The system drops it when its holder
// ends, even when the holder is killed.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock() { Unlock(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock without waiting; false when another holder's lock stands in the way or the
    // folder cannot be opened. A lock already held is released first.
    bool TryLock(const std::string& a_sNativeFolder, bool a_bExclusive);
    void Unlock();
    bool IsLocked() const { return m_hFolder >= 0; }

private:
    int m_hFolder = -1;
};

// Failure injection for tests of code that changes folders, as if the process died at one step:
// counted from the injection, the a_nChange-th change (1 = the next) made through CreateFolder,
// RenameBelow, DeleteFileBelow or RemoveFolderBelow fails, and so does every change after it. It
// stays in force until ClearInjectedFailure.
void InjectFailureFrom(uint64_t a_nChange);
void ClearInjectedFailure();
// Whether a change failed by injection since the injection was set: false once the code under test
// made fewer changes than a_nChange, so a test stepping through the changes knows it has passed the
// last one.
bool InjectedFailureHit();

// Clears the injected failure when it goes out of scope, so a failing test cannot leak it.
class ScopedFailure {
public:
    explicit ScopedFailure(uint64_t a_nChange) { InjectFailureFrom(a_nChange); }
    ~ScopedFailure() { ClearInjectedFailure(); }
    ScopedFailure(const ScopedFailure&) = delete;
    ScopedFailure& operator=(const ScopedFailure&) = delete;
};

}  // namespace qdv::folders
