/*
 * Replaces a file as a whole: the new content goes into a temporary file beside the target, is
 * synced, and is then renamed over it, so a reader opening the path finds the old content or the
 * new one, not a half-written mix. WriteFile first sweeps leftovers of ended processes, then lets
 * the caller's function write into a FileSink, which buffers and remembers a failure. If a step up
 * to the rename fails, the temporary file is unlinked and the target stays as it was. Failures
 * injected for tests live in one record behind a mutex, copied once per write.
 */
#include "platform/safewrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

namespace qdv::safewrite {

namespace {

struct Injection {
    FailurePoint m_point = FailurePoint::kNone;
    // Counts only for FailurePoint::kWrite; the other points ignore it.
    uint64_t m_nAfterBytes = 0;
};

std::mutex g_injectionLock;
Injection g_injection;

// Returns a copy, so a setting changed during a write does not reach that write.
Injection CurrentInjection()
{
    std::lock_guard<std::mutex> l_lock(g_injectionLock);
    return g_injection;
}

std::string ErrorText(const char* a_pStep, int a_nErrno)
{
    return std::string(a_pStep) + ": " + std::strerror(a_nErrno);
}

// Writes all bytes to the descriptor, retrying short writes and interrupts.
bool WriteAll(int a_nFd, const uint8_t* a_pData, size_t a_nSize, int& r_nErrno)
{
    size_t l_nDone = 0;
    while (l_nDone < a_nSize) {
        const ssize_t l_nWritten = ::write(a_nFd, a_pData + l_nDone, a_nSize - l_nDone);
        if (l_nWritten < 0) {
            // An interrupted call wrote nothing, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            r_nErrno = errno;
            return false;
        }
        // Without this a write that makes no progress would loop forever.
        if (l_nWritten == 0) {
            r_nErrno = EIO;
            return false;
        }
        l_nDone += static_cast<size_t>(l_nWritten);
    }
    return true;
}

// The sink over the temporary file: a buffer of 64 KiB in front of the descriptor.
class FileSink final : public Sink {
public:
    // Borrows the descriptor: WriteFile opens and closes it. There is no flush on destruction, so
    // FlushBuffer must be called after the last Write.
    FileSink(int a_nFd, const Injection& a_injection) : m_nFd(a_nFd), m_injection(a_injection)
    {
        m_buffer.reserve(kBufferSize);
    }

    // True means accepted, not yet on disk. After one failure each later call returns false.
    bool Write(const void* a_pData, size_t a_nSize) override
    {
        if (m_bFailed) {
            return false;
        }
        if (a_nSize == 0) {
            return true;
        }
        if (a_pData == nullptr) {
            return Fail(EINVAL, "write");
        }
        const uint8_t* l_pBytes = static_cast<const uint8_t*>(a_pData);
        // With 65000 bytes waiting, 1000 more would make 66000, above 65536, so the buffer is
        // emptied first. That also keeps the byte order when a large block then bypasses it.
        if (m_buffer.size() + a_nSize > kBufferSize) {
            if (!FlushBuffer()) {
                return false;
            }
            if (a_nSize >= kBufferSize) {
                // Large blocks go straight to the file instead of through the buffer.
                if (!Emit(l_pBytes, a_nSize)) {
                    return false;
                }
                m_nAccepted += a_nSize;
                return true;
            }
        }
        m_buffer.insert(m_buffer.end(), l_pBytes, l_pBytes + a_nSize);
        m_nAccepted += a_nSize;
        return true;
    }

    // Includes bytes still in the buffer, unlike m_nOnDisk.
    uint64_t GetBytesWritten() const override { return m_nAccepted; }
    bool HasFailed() const override { return m_bFailed; }

    bool FlushBuffer()
    {
        if (m_bFailed) {
            return false;
        }
        if (m_buffer.empty()) {
            return true;
        }
        const bool l_bOk = Emit(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
        return l_bOk;
    }

    const std::string& GetError() const { return m_sError; }

private:
    static constexpr size_t kBufferSize = 65536;

    // The failed state is never reset, so a sink is finished after its first error.
    bool Fail(int a_nErrno, const char* a_pStep)
    {
        m_bFailed = true;
        m_sError = ErrorText(a_pStep, a_nErrno);
        return false;
    }

    // Bytes to the descriptor, with the injected "disk full" applied to the file's running size.
    bool Emit(const uint8_t* a_pData, size_t a_nSize)
    {
        size_t l_nAllowed = a_nSize;
        bool l_bInjected = false;
        // With a limit of 100, 80 bytes written and a block of 50, the sum 130 exceeds the limit,
        // so 20 bytes still go out before ENOSPC is reported. The temporary file is then partly
        // filled, as on a disk that is really full.
        if (m_injection.m_point == FailurePoint::kWrite && m_nOnDisk + a_nSize > m_injection.m_nAfterBytes) {
            l_nAllowed = m_nOnDisk < m_injection.m_nAfterBytes
                             ? static_cast<size_t>(m_injection.m_nAfterBytes - m_nOnDisk)
                             : 0;
            l_bInjected = true;
        }
        int l_nErrno = 0;
        if (!WriteAll(m_nFd, a_pData, l_nAllowed, l_nErrno)) {
            return Fail(l_nErrno, "write");
        }
        m_nOnDisk += l_nAllowed;
        if (l_bInjected) {
            return Fail(ENOSPC, "write");
        }
        return true;
    }

    int m_nFd;
    Injection m_injection;
    std::vector<uint8_t> m_buffer;
    uint64_t m_nAccepted = 0;
    uint64_t m_nOnDisk = 0;
    bool m_bFailed = false;
    std::string m_sError;
};

// Decimal digits as the writers print a number: no sign, no leading zero.
bool IsPrintedNumber(std::string_view a_sDigits)
{
    // Ten digits hold any 32-bit unsigned number, up to 4294967295. "0" passes, "007" does not.
    if (a_sDigits.empty() || a_sDigits.size() > 10 || (a_sDigits[0] == '0' && a_sDigits.size() > 1)) {
        return false;
    }
    for (char l_c : a_sDigits) {
        if (l_c < '0' || l_c > '9') {
            return false;
        }
    }
    return true;
}

// The process id of a name "<name>.tmp<pid>_<n>"; 0 for any other name.
pid_t TemporaryFileOwner(std::string_view a_sName)
{
    // Searching from the end allows a target that has ".tmp" in its own name: "a.tmp.tmp12_0"
    // belongs to process 12.
    const size_t l_nTmp = a_sName.rfind(".tmp");
    if (l_nTmp == std::string_view::npos || l_nTmp == 0) {
        return 0;
    }
    const std::string_view l_sRest = a_sName.substr(l_nTmp + 4);
    const size_t l_nUnderscore = l_sRest.find('_');
    if (l_nUnderscore == std::string_view::npos || !IsPrintedNumber(l_sRest.substr(0, l_nUnderscore)) ||
        !IsPrintedNumber(l_sRest.substr(l_nUnderscore + 1))) {
        return 0;
    }
    int64_t l_nPid = 0;
    std::from_chars(l_sRest.data(), l_sRest.data() + l_nUnderscore, l_nPid);
    // Ten digits can exceed a process id: 9999999999 is above INT_MAX and gives 0. Callers must
    // skip 0, because kill would take it as the caller's whole process group.
    return l_nPid > 0 && l_nPid <= INT_MAX ? static_cast<pid_t>(l_nPid) : 0;
}

// Makes the rename itself durable. Some file systems refuse fsync on a folder; the file's own
// content is already synced, so this step does not decide success.
void SyncFolder(const std::string& a_sPath)
{
    const int l_nFd = ::open(FolderOfPath(a_sPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (l_nFd >= 0) {
        ::fsync(l_nFd);
        ::close(l_nFd);
    }
}

}  // namespace

// The name stays in the target's folder because a rename cannot cross file systems. The process id
// separates processes, the atomic counter separates calls and threads. TemporaryFileOwner parses
// this form, so change both together.
std::string TemporaryName(const std::string& a_sTarget)
{
    static std::atomic<unsigned> s_nCounter{0};
    return a_sTarget + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(s_nCounter++);
}

bool IsTemporaryFileName(std::string_view a_sName)
{
    return TemporaryFileOwner(a_sName) != 0;
}

// "a" gives ".", "/a" gives "/" and "/b/a" gives "/b".
std::string FolderOfPath(const std::string& a_sNativePath)
{
    const size_t l_nSlash = a_sNativePath.rfind('/');
    if (l_nSlash == std::string::npos) {
        return ".";
    }
    return l_nSlash == 0 ? "/" : a_sNativePath.substr(0, l_nSlash);
}

// Returns how many files were removed; a folder that cannot be opened counts as 0.
int SweepStaleTemporaryFiles(const std::string& a_sNativeFolder)
{
    DIR* l_pFolder = ::opendir(a_sNativeFolder.c_str());
    if (l_pFolder == nullptr) {
        return 0;
    }
    const int l_nFolderFd = ::dirfd(l_pFolder);
    int l_nRemoved = 0;
    while (const dirent* l_pEntry = ::readdir(l_pFolder)) {
        // Signal 0 only asks whether the process exists. This process is alive, so temporary files
        // its other threads are writing are left alone.
        const pid_t l_nOwner = TemporaryFileOwner(l_pEntry->d_name);
        // Only a process that is gone for certain: EPERM means it lives under another user.
        if (l_nOwner == 0 || ::kill(l_nOwner, 0) == 0 || errno != ESRCH) {
            continue;
        }
        // Links are not followed, so only an entry that is itself a regular file is removed.
        struct stat l_info;
        if (::fstatat(l_nFolderFd, l_pEntry->d_name, &l_info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(l_info.st_mode) &&
            ::unlinkat(l_nFolderFd, l_pEntry->d_name, 0) == 0) {
            ++l_nRemoved;
        }
    }
    ::closedir(l_pFolder);
    return l_nRemoved;
}

// r_pError may be null and is written only on failure. If a_fill returns false the write is given
// up, even when the sink took every byte.
bool WriteFile(const std::string& a_sNativePath, const std::function<bool(Sink&)>& a_fill, std::string* r_pError)
{
    std::string l_sError;
    auto l_fail = [&](std::string a_sText) {
        if (r_pError != nullptr) {
            *r_pError = std::move(a_sText);
        }
        return false;
    };
    if (a_sNativePath.empty() || !a_fill) {
        return l_fail("no file name");
    }
    SweepStaleTemporaryFiles(FolderOfPath(a_sNativePath));
    const Injection l_injection = CurrentInjection();
    const std::string l_sTemp = TemporaryName(a_sNativePath);
    // O_EXCL refuses a name that already exists, a link included, instead of writing into it.
    const int l_nFd = ::open(l_sTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (l_nFd < 0) {
        return l_fail(ErrorText("create", errno));
    }
    struct stat l_info;
    // The rename puts a new file in place of the old one, so the old permission bits are copied
    // over first. fchmod sets them without the umask.
    if (::stat(a_sNativePath.c_str(), &l_info) == 0 && S_ISREG(l_info.st_mode)) {
        ::fchmod(l_nFd, l_info.st_mode & 07777);
    }

    bool l_bOk = true;
    {
        FileSink l_sink(l_nFd, l_injection);
        // The sink's own error says more than a refusal, so it is preferred. A writer that ignores
        // a failed Write and still returns true is caught by FlushBuffer, which returns false
        // after a failure.
        if (!a_fill(l_sink)) {
            l_sError = l_sink.HasFailed() ? l_sink.GetError() : std::string("content refused by its writer");
            l_bOk = false;
        } else if (!l_sink.FlushBuffer()) {
            l_sError = l_sink.GetError();
            l_bOk = false;
        }
    }
    if (l_bOk) {
        // The sync has to come before the rename; otherwise a crash could leave the target's name
        // on content that never reached the disk.
        if (l_injection.m_point == FailurePoint::kSync) {
            l_sError = ErrorText("fsync", EIO);
            l_bOk = false;
        } else if (::fsync(l_nFd) != 0) {
            l_sError = ErrorText("fsync", errno);
            l_bOk = false;
        }
    }
    // The descriptor is closed on failure too, but an earlier error text is kept.
    if (::close(l_nFd) != 0 && l_bOk) {
        l_sError = ErrorText("close", errno);
        l_bOk = false;
    }
    if (l_bOk) {
        if (l_injection.m_point == FailurePoint::kRename) {
            l_sError = ErrorText("rename", EIO);
            l_bOk = false;
        } else if (::rename(l_sTemp.c_str(), a_sNativePath.c_str()) != 0) {
            l_sError = ErrorText("rename", errno);
            l_bOk = false;
        }
    }
    if (!l_bOk) {
        ::unlink(l_sTemp.c_str());
        return l_fail(l_sError);
    }
    SyncFolder(a_sNativePath);
    return true;
}

// A size of 0 makes an empty file, even with a null pointer; a null pointer with a larger size
// fails with EINVAL.
bool WriteFile(const std::string& a_sNativePath, const void* a_pData, size_t a_nSize, std::string* r_pError)
{
    return WriteFile(
        a_sNativePath, [&](Sink& a_sink) { return a_sink.Write(a_pData, a_nSize); }, r_pError);
}

// Applies to writes in any thread that take their copy after this call, and lasts until it is
// cleared or set anew.
void InjectFailure(FailurePoint a_point, uint64_t a_nAfterBytes)
{
    std::lock_guard<std::mutex> l_lock(g_injectionLock);
    g_injection.m_point = a_point;
    g_injection.m_nAfterBytes = a_nAfterBytes;
}

void ClearInjectedFailure()
{
    InjectFailure(FailurePoint::kNone, 0);
}

}  // namespace qdv::safewrite
