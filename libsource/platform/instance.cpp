/*
 * Lets cooperating processes find and exclude each other on Linux, and steers which processors the
 * caller runs on. NamedLockPath gives a per-user path for a lock file, while /proc tells whether a
 * given process still runs under an expected name. FileLock holds a whole file by flock and reads
 * or rewrites its content through the same descriptor; SlotClaim locks one byte of a file, so many
 * slots can share it. Both hold their lock through an open descriptor and let go when closed or
 * destroyed.
 */
#include "platform/instance.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace qdv::instance {

namespace {

// getline drops the line end that /proc adds. A file that cannot be read gives an empty name.
std::string ReadProcessName(const std::string& a_sProcFile)
{
    std::ifstream l_in(a_sProcFile);
    std::string l_sName;
    std::getline(l_in, l_sName);
    return l_sName;
}

}  // namespace

std::string NamedLockPath(const std::string& a_sName)
{
    // Per user, as a session's named mutex is: the runtime folder, else the temporary folder with
    // the user's id in the name.
    const char* l_pRuntime = std::getenv("XDG_RUNTIME_DIR");
    // A relative or empty value is passed over, as it would make the path depend on the working
    // directory. For user 1000 the fallback is "/tmp/", the name, then "-1000".
    if (l_pRuntime != nullptr && l_pRuntime[0] == '/') {
        std::string l_sFolder(l_pRuntime);
        if (l_sFolder.back() != '/') {
            l_sFolder += '/';
        }
        return l_sFolder + a_sName;
    }
    return "/tmp/" + a_sName + "-" + std::to_string(static_cast<unsigned long>(::getuid()));
}

int32_t CurrentProcessId()
{
    return static_cast<int32_t>(::getpid());
}

std::string OwnProgramName()
{
    return ReadProcessName("/proc/self/comm");
}

// The name is compared as well because process ids are reused. It must have the form
// OwnProgramName returns, since Linux cuts names in comm to 15 characters.
bool IsProcessRunning(int32_t a_nProcessId, const std::string& a_sProgramName)
{
    if (a_nProcessId <= 0) {
        return false;
    }
    // A process that ended but was not reaped yet still has its entry; its state says so.
    std::ifstream l_stat("/proc/" + std::to_string(a_nProcessId) + "/stat");
    std::string l_sStat;
    if (!std::getline(l_stat, l_sStat)) {
        return false;
    }
    // The program name stands in parentheses and may itself hold ')', so the last one is sought.
    // In "12 (a) b) S 1" the state 'S' is two characters after it.
    const size_t l_nClose = l_sStat.rfind(')');
    if (l_nClose == std::string::npos || l_nClose + 2 >= l_sStat.size() || l_sStat[l_nClose + 2] == 'Z' ||
        l_sStat[l_nClose + 2] == 'X') {
        return false;
    }
    return ReadProcessName("/proc/" + std::to_string(a_nProcessId) + "/comm") == a_sProgramName;
}

FileLock::~FileLock()
{
    Close();
}

// True means the file is open, not that the lock was won: after a_nWaitMs it still returns true,
// with m_bLocked false. The lock is tried at least once, even with a wait of 0.
bool FileLock::Open(const std::string& a_sNativePath, int a_nWaitMs)
{
    Close();
    m_hFile = ::open(a_sNativePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (m_hFile < 0) {
        return false;
    }
    const auto l_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(a_nWaitMs);
    for (;;) {
        // LOCK_NB makes flock return at once, so the deadline holds; a blocking call could wait
        // past it.
        if (::flock(m_hFile, LOCK_EX | LOCK_NB) == 0) {
            m_bLocked = true;
            return true;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= l_deadline) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Reads from offset 0 by pread, so repeated calls start afresh. Content beyond a_nMaxBytes is left
// out and the result is still true.
bool FileLock::ReadAll(std::string& r_sContent, size_t a_nMaxBytes)
{
    r_sContent.clear();
    if (m_hFile < 0) {
        return false;
    }
    char l_aBuffer[4096];
    off_t l_nOffset = 0;
    while (r_sContent.size() < a_nMaxBytes) {
        const size_t l_nWant = std::min(sizeof(l_aBuffer), a_nMaxBytes - r_sContent.size());
        const ssize_t l_nRead = ::pread(m_hFile, l_aBuffer, l_nWant, l_nOffset);
        if (l_nRead < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (l_nRead == 0) {
            return true;
        }
        r_sContent.append(l_aBuffer, static_cast<size_t>(l_nRead));
        l_nOffset += l_nRead;
    }
    return true;
}

// The file is emptied before the new content goes in, so a failure part way leaves it empty or
// short.
bool FileLock::WriteAll(const std::string& a_sContent)
{
    if (m_hFile < 0 || ::ftruncate(m_hFile, 0) != 0) {
        return false;
    }
    size_t l_nDone = 0;
    while (l_nDone < a_sContent.size()) {
        const ssize_t l_nWritten = ::pwrite(m_hFile, a_sContent.data() + l_nDone, a_sContent.size() - l_nDone,
                                            static_cast<off_t>(l_nDone));
        if (l_nWritten < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        l_nDone += static_cast<size_t>(l_nWritten);
    }
    return ::fsync(m_hFile) == 0;
}

void FileLock::Close()
{
    if (m_hFile >= 0) {
        if (m_bLocked) {
            ::flock(m_hFile, LOCK_UN);
        }
        ::close(m_hFile);
    }
    m_hFile = -1;
    m_bLocked = false;
}

SlotClaim::~SlotClaim()
{
    Release();
}

// Takes the byte at offset a_nSlot without waiting. The byte need not exist, so the file can stay
// empty, and claims on different slots do not collide.
bool SlotClaim::TryClaim(const std::string& a_sNativePath, uint32_t a_nSlot)
{
    Release();
    const int l_hFile = ::open(a_sNativePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (l_hFile < 0) {
        return false;
    }
    // An open-file-description lock belongs to this descriptor, not to the process, so two claims
    // of one process exclude each other as claims of two processes do.
    struct flock l_lock {};
    // The empty braces above also zero l_pid, which F_OFD_SETLK requires.
    l_lock.l_type = F_WRLCK;
    l_lock.l_whence = SEEK_SET;
    l_lock.l_start = static_cast<off_t>(a_nSlot);
    l_lock.l_len = 1;
    if (::fcntl(l_hFile, F_OFD_SETLK, &l_lock) != 0) {
        ::close(l_hFile);
        return false;
    }
    m_hFile = l_hFile;
    return true;
}

// Closing the descriptor drops the lock, so no unlock call is needed.
void SlotClaim::Release()
{
    if (m_hFile >= 0) {
        ::close(m_hFile);
        m_hFile = -1;
    }
}

// Acts on the calling thread. The processor must be in its present set, so after pinning to 2 a
// request for 3 fails.
bool PinToProcessor(uint32_t a_nProcessor)
{
    if (a_nProcessor >= CPU_SETSIZE) {
        return false;
    }
    cpu_set_t l_set;
    CPU_ZERO(&l_set);
    if (::sched_getaffinity(0, sizeof(l_set), &l_set) != 0 || !CPU_ISSET(a_nProcessor, &l_set)) {
        return false;
    }
    CPU_ZERO(&l_set);
    CPU_SET(a_nProcessor, &l_set);
    return ::sched_setaffinity(0, sizeof(l_set), &l_set) == 0;
}

// Bit i stands for processor i: 0 and 2 give mask 5. Processors from 64 up do not fit and are left
// out. r_nMask is untouched on failure.
bool GetAllowedProcessors(uint64_t& r_nMask)
{
    cpu_set_t l_set;
    CPU_ZERO(&l_set);
    if (::sched_getaffinity(0, sizeof(l_set), &l_set) != 0) {
        return false;
    }
    r_nMask = 0;
    for (uint32_t i = 0; i < 64 && i < CPU_SETSIZE; ++i) {
        if (CPU_ISSET(i, &l_set)) {
            r_nMask |= uint64_t{1} << i;
        }
    }
    return true;
}

}  // namespace qdv::instance
