/*
 * Inspects and changes folders below a given root without letting a relative path escape it.
 * OpenParent does the shared work: it checks the path's components, walks down from the root one
 * descriptor at a time and refuses links on the way, and the callers then act on the last name
 * relative to that descriptor. Changes to the disk first pass ChangeIsCutOff, which can simulate a
 * process dying partway through a series of them. FolderLock stands apart and holds an advisory
 * lock for as long as its descriptor stays open.
 */
#include "platform/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace qdv::folders {

namespace {

// Closes a descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int a_nFd = -1) : m_nFd(a_nFd) {}
    ~Fd() { Reset(-1); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int Get() const { return m_nFd; }
    // Gives up ownership: the caller must close the descriptor, and the destructor no longer will.
    int Release()
    {
        const int l_nFd = m_nFd;
        m_nFd = -1;
        return l_nFd;
    }
    // The old descriptor is closed before the new one is stored, so never pass the descriptor
    // already held.
    void Reset(int a_nFd)
    {
        if (m_nFd >= 0) {
            ::close(m_nFd);
        }
        m_nFd = a_nFd;
    }

private:
    int m_nFd;
};

bool IsPlainComponent(const std::string& a_sName)
{
    // An embedded zero byte would cut the name short at c_str(), and the system would then act on
    // a different entry from the one checked.
    return !a_sName.empty() && a_sName != "." && a_sName != ".." && a_sName.find('\0') == std::string::npos;
}

// Splits "a/b/c" into its components; false for an empty component, "." or "..". "" gives none.
bool SplitRelative(const std::string& a_sRelative, std::vector<std::string>& r_parts)
{
    r_parts.clear();
    if (a_sRelative.empty()) {
        return true;
    }
    size_t l_nStart = 0;
    while (true) {
        // For "a/" the first round stores "a" and moves the start to 2, the end of the text; the
        // next part is empty and the path is refused. "/a" and "a//b" fail likewise. After a
        // failure r_parts may hold the components read so far.
        const size_t l_nEnd = a_sRelative.find('/', l_nStart);
        std::string l_sPart = a_sRelative.substr(l_nStart, l_nEnd == std::string::npos ? std::string::npos
                                                                                      : l_nEnd - l_nStart);
        if (!IsPlainComponent(l_sPart)) {
            return false;
        }
        r_parts.push_back(std::move(l_sPart));
        if (l_nEnd == std::string::npos) {
            return true;
        }
        l_nStart = l_nEnd + 1;
    }
}

int OpenRoot(const std::string& a_sRoot)
{
    if (a_sRoot.empty()) {
        return -1;
    }
    // The root itself may be a link, since O_NOFOLLOW is absent here; only the components below it
    // are held to that rule.
    return ::open(a_sRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The descriptor of the folder that holds the last component, reached without following links,
// and that component's name. For "" the root's descriptor and an empty name.
bool OpenParent(const std::string& a_sRoot, const std::string& a_sRelative, Fd& r_parent, std::string& r_sLast)
{
    std::vector<std::string> l_parts;
    if (!SplitRelative(a_sRelative, l_parts)) {
        return false;
    }
    r_parent.Reset(OpenRoot(a_sRoot));
    if (r_parent.Get() < 0) {
        return false;
    }
    r_sLast.clear();
    if (l_parts.empty()) {
        return true;
    }
    // For "a/b/c" this opens "a", then "b", and leaves "c" to the caller, who decides how to treat
    // a link or a missing entry there. Each openat needs the previous descriptor, so Reset closes
    // that one only after the next is open.
    for (size_t i = 0; i + 1 < l_parts.size(); ++i) {
        const int l_nNext =
            ::openat(r_parent.Get(), l_parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (l_nNext < 0) {
            return false;
        }
        r_parent.Reset(l_nNext);
    }
    r_sLast = l_parts.back();
    return true;
}

EntryKind KindOfMode(mode_t a_nMode)
{
    if (S_ISLNK(a_nMode)) {
        return EntryKind::kLink;
    }
    if (S_ISDIR(a_nMode)) {
        return EntryKind::kFolder;
    }
    if (S_ISREG(a_nMode)) {
        return EntryKind::kFile;
    }
    return EntryKind::kOther;
}

EntryKind KindAt(int a_nParent, const std::string& a_sName)
{
    struct stat l_info;
    // Any failure to look at the entry reads as kMissing, not just an absent name. A link is
    // reported as itself and not as its target.
    if (::fstatat(a_nParent, a_sName.c_str(), &l_info, AT_SYMLINK_NOFOLLOW) != 0) {
        return EntryKind::kMissing;
    }
    return KindOfMode(l_info.st_mode);
}

// The injected failure: 0 = none, else the number of the first change that fails.
std::atomic<uint64_t> g_nFailFromChange{0};
std::atomic<uint64_t> g_nChangesSeen{0};
std::atomic<bool> g_bInjectedFailureHit{false};

// True when the change about to be made must fail, as if the process had died before it.
bool ChangeIsCutOff()
{
    // Every call counts as one change while a failure is armed, so callers put this test last,
    // right before the system call. With 3 injected, the first two changes go through and the
    // third and all later ones fail, until the injection is reset.
    const uint64_t l_nFrom = g_nFailFromChange.load();
    if (l_nFrom == 0 || ++g_nChangesSeen < l_nFrom) {
        return false;
    }
    g_bInjectedFailureHit = true;
    errno = EIO;
    return true;
}

}  // namespace

void InjectFailureFrom(uint64_t a_nChange)
{
    // Counting restarts here, so a_nChange is relative to this call. The hit flag is cleared too,
    // which means InjectedFailureHit must be read before ClearInjectedFailure.
    g_nChangesSeen = 0;
    g_bInjectedFailureHit = false;
    g_nFailFromChange = a_nChange;
}

void ClearInjectedFailure()
{
    InjectFailureFrom(0);
}

bool InjectedFailureHit()
{
    return g_bInjectedFailureHit.load();
}

bool FreeSpace(const std::string& a_sNativePath, uint64_t& r_nBytes)
{
    struct statvfs l_info;
    if (a_sNativePath.empty() || ::statvfs(a_sNativePath.c_str(), &l_info) != 0) {
        return false;
    }
    uint64_t l_nBytes = 0;
    // Blocks open to ordinary users times the fragment size: 1000 blocks of 4096 bytes give
    // 4096000. A product too large for 64 bits is capped at the maximum instead of wrapping to a
    // small number.
    if (__builtin_mul_overflow(static_cast<uint64_t>(l_info.f_bavail), static_cast<uint64_t>(l_info.f_frsize),
                               &l_nBytes)) {
        l_nBytes = UINT64_MAX;
    }
    r_nBytes = l_nBytes;
    return true;
}

bool CreateFolder(const std::string& a_sNativePath)
{
    // Makes one level only: a missing parent or an entry that already exists gives false. The
    // process's umask narrows the mode.
    return !a_sNativePath.empty() && !ChangeIsCutOff() && ::mkdir(a_sNativePath.c_str(), 0777) == 0;
}

EntryKind KindBelow(const std::string& a_sRoot, const std::string& a_sRelative)
{
    Fd l_parent;
    std::string l_sLast;
    if (!OpenParent(a_sRoot, a_sRelative, l_parent, l_sLast)) {
        return EntryKind::kMissing;
    }
    // An empty last name means the root was asked for, and OpenRoot has already opened it as a
    // folder.
    if (l_sLast.empty()) {
        return EntryKind::kFolder;
    }
    return KindAt(l_parent.Get(), l_sLast);
}

bool ListBelow(const std::string& a_sRoot, const std::string& a_sRelative, std::vector<FolderEntry>& r_entries)
{
    Fd l_parent;
    std::string l_sLast;
    if (!OpenParent(a_sRoot, a_sRelative, l_parent, l_sLast)) {
        return false;
    }
    Fd l_folder;
    if (l_sLast.empty()) {
        // The root's descriptor moves over; without Release both guards would close the same
        // number.
        l_folder.Reset(l_parent.Release());
    } else {
        l_folder.Reset(::openat(l_parent.Get(), l_sLast.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (l_folder.Get() < 0) {
            return false;
        }
    }
    // fdopendir takes the descriptor over; a second one stays ours for fstatat.
    const int l_nForDir = ::dup(l_folder.Get());
    if (l_nForDir < 0) {
        return false;
    }
    DIR* l_pDir = ::fdopendir(l_nForDir);
    if (l_pDir == nullptr) {
        ::close(l_nForDir);
        return false;
    }
    while (struct dirent* l_pEntry = ::readdir(l_pDir)) {
        const std::string l_sName = l_pEntry->d_name;
        if (l_sName == "." || l_sName == "..") {
            continue;
        }
        FolderEntry l_entry;
        l_entry.m_sName = l_sName;
        l_entry.m_kind = KindAt(l_folder.Get(), l_sName);
        // An entry that vanished between readdir and the look at it is left out. Results are
        // appended to r_entries in the directory's own order, so the caller supplies an empty
        // list.
        if (l_entry.m_kind != EntryKind::kMissing) {
            r_entries.push_back(std::move(l_entry));
        }
    }
    ::closedir(l_pDir);
    return true;
}

bool DeleteFileBelow(const std::string& a_sRoot, const std::string& a_sRelative)
{
    Fd l_parent;
    std::string l_sLast;
    if (!OpenParent(a_sRoot, a_sRelative, l_parent, l_sLast) || l_sLast.empty()) {
        return false;
    }
    const EntryKind l_kind = KindAt(l_parent.Get(), l_sLast);
    // Links, sockets and other special entries may be deleted here as well as plain files.
    if (l_kind == EntryKind::kMissing || l_kind == EntryKind::kFolder) {
        return false;
    }
    // unlinkat without AT_REMOVEDIR removes a link itself and refuses a folder, so an entry that
    // changed into a folder since the check is not touched either.
    return !ChangeIsCutOff() && ::unlinkat(l_parent.Get(), l_sLast.c_str(), 0) == 0;
}

bool RemoveFolderBelow(const std::string& a_sRoot, const std::string& a_sRelative)
{
    if (a_sRelative.empty()) {
        // The root as configured; rmdir refuses a link (named without a trailing slash, which
        // would make the system look through it) and a folder that is not empty.
        std::string l_sRoot = a_sRoot;
        // "/data//" becomes "/data", while "/" stays as it is because the loop stops at one
        // character.
        while (l_sRoot.size() > 1 && l_sRoot.back() == '/') {
            l_sRoot.pop_back();
        }
        return !l_sRoot.empty() && !ChangeIsCutOff() && ::rmdir(l_sRoot.c_str()) == 0;
    }
    Fd l_parent;
    std::string l_sLast;
    if (!OpenParent(a_sRoot, a_sRelative, l_parent, l_sLast) || l_sLast.empty()) {
        return false;
    }
    if (KindAt(l_parent.Get(), l_sLast) != EntryKind::kFolder) {
        return false;
    }
    return !ChangeIsCutOff() && ::unlinkat(l_parent.Get(), l_sLast.c_str(), AT_REMOVEDIR) == 0;
}

bool RenameBelow(const std::string& a_sRoot, const std::string& a_sFrom, const std::string& a_sTo)
{
    Fd l_fromParent;
    Fd l_toParent;
    std::string l_sFrom;
    std::string l_sTo;
    // The change is counted only once both parents are open, and the fallback below belongs to the
    // same single change.
    if (!OpenParent(a_sRoot, a_sFrom, l_fromParent, l_sFrom) || l_sFrom.empty() ||
        !OpenParent(a_sRoot, a_sTo, l_toParent, l_sTo) || l_sTo.empty() || ChangeIsCutOff()) {
        return false;
    }
    if (::renameat2(l_fromParent.Get(), l_sFrom.c_str(), l_toParent.Get(), l_sTo.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // These two codes mean the no-replace flag isn't supported. Anything else, such as EEXIST for
    // a taken target name, is a real refusal and must not reach the plain rename, which would
    // overwrite the target.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the no-replace rename: look first (a racing creator is the only loser).
    return KindAt(l_toParent.Get(), l_sTo) == EntryKind::kMissing &&
           ::renameat(l_fromParent.Get(), l_sFrom.c_str(), l_toParent.Get(), l_sTo.c_str()) == 0;
}

bool RemoveTreeBelow(const std::string& a_sRoot, const std::string& a_sRelative)
{
    // The root can't be removed this way; RemoveFolderBelow takes it once it is empty.
    if (a_sRelative.empty()) {
        return false;
    }
    const EntryKind l_kind = KindBelow(a_sRoot, a_sRelative);
    if (l_kind == EntryKind::kMissing) {
        // A missing entry counts as success, so a removal that was interrupted can simply be run
        // again.
        return true;
    }
    // A link lands here and is deleted itself, so the recursion never enters the folder it points
    // to.
    if (l_kind != EntryKind::kFolder) {
        return DeleteFileBelow(a_sRoot, a_sRelative);
    }
    std::vector<FolderEntry> l_entries;
    if (!ListBelow(a_sRoot, a_sRelative, l_entries)) {
        return false;
    }
    // The listing is complete before the first deletion, so removing entries can't disturb it.
    // With "a" holding the file "b" and the folder "c" with the file "d", and "b" listed first,
    // the changes are a/b, a/c/d, a/c and a. The first failure stops the run and leaves the rest
    // in place.
    for (const FolderEntry& l_entry : l_entries) {
        if (!RemoveTreeBelow(a_sRoot, a_sRelative + "/" + l_entry.m_sName)) {
            return false;
        }
    }
    return RemoveFolderBelow(a_sRoot, a_sRelative);
}

bool FolderLock::TryLock(const std::string& a_sNativeFolder, bool a_bExclusive)
{
    // A lock already held is given up first, even if the new attempt then fails. Going from shared
    // to exclusive therefore leaves a moment without any lock.
    Unlock();
    Fd l_folder(OpenRoot(a_sNativeFolder));
    if (l_folder.Get() < 0) {
        return false;
    }
    int l_nResult = -1;
    do {
        // LOCK_NB makes a conflicting lock fail at once instead of waiting; only an interrupting
        // signal leads to another try.
        l_nResult = ::flock(l_folder.Get(), (a_bExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (l_nResult != 0 && errno == EINTR);
    if (l_nResult != 0) {
        return false;
    }
    // The lock lives with the descriptor, so it must outlast the local guard. On the failing paths
    // the guard closes it.
    m_hFolder = l_folder.Release();
    return true;
}

void FolderLock::Unlock()
{
    if (m_hFolder >= 0) {
        // Closing the only descriptor of the open folder drops the lock.
        ::close(m_hFolder);
        m_hFolder = -1;
    }
}

}  // namespace qdv::folders
