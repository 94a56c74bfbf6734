#include "qdpack/sfx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/folders.h"
#include "platform/zip.h"

namespace qdv::pack {

namespace {

uint32_t Read32(const uint8_t* a_p)
{
    return static_cast<uint32_t>(a_p[0]) | (static_cast<uint32_t>(a_p[1]) << 8) | (static_cast<uint32_t>(a_p[2]) << 16) |
           (static_cast<uint32_t>(a_p[3]) << 24);
}

uint16_t Read16(const uint8_t* a_p)
{
    return static_cast<uint16_t>(a_p[0] | (a_p[1] << 8));
}

}  // namespace

bool LocateArchiveInTail(const uint8_t* a_pTail, size_t a_nTailSize, uint64_t a_nFileSize, uint64_t& r_nStart)
{
    constexpr size_t kRecord = 22;
    if (a_pTail == nullptr || a_nTailSize < kRecord || a_nTailSize > a_nFileSize) {
        return false;
    }
    // From the end backwards: the last record whose comment ends exactly at the file's end.
    for (size_t l_nAt = a_nTailSize - kRecord + 1; l_nAt-- > 0;) {
        const uint8_t* l_p = a_pTail + l_nAt;
        if (Read32(l_p) != 0x06054b50u) {
            continue;
        }
        if (l_nAt + kRecord + Read16(l_p + 20) != a_nTailSize) {
            continue;
        }
        const uint32_t l_nSize = Read32(l_p + 12);
        const uint32_t l_nOffset = Read32(l_p + 16);
        if (l_nSize == 0xffffffffu || l_nOffset == 0xffffffffu || Read16(l_p + 8) == 0xffffu) {
            return false;
        }
        const uint64_t l_nRecordAt = a_nFileSize - a_nTailSize + l_nAt;
        const uint64_t l_nBefore = static_cast<uint64_t>(l_nSize) + l_nOffset;
        if (l_nBefore > l_nRecordAt) {
            return false;
        }
        r_nStart = l_nRecordAt - l_nBefore;
        return true;
    }
    return false;
}

bool LocateArchive(const std::string& a_sFile, uint64_t& r_nStart)
{
    const int l_fd = ::open(a_sFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (l_fd < 0) {
        return false;
    }
    struct stat l_stat {};
    bool l_bFound = false;
    if (::fstat(l_fd, &l_stat) == 0 && S_ISREG(l_stat.st_mode)) {
        const auto l_nFileSize = static_cast<uint64_t>(l_stat.st_size);
        const size_t l_nTail = l_nFileSize < kLongestRecordTail ? static_cast<size_t>(l_nFileSize) : kLongestRecordTail;
        std::vector<uint8_t> l_tail(l_nTail);
        size_t l_nRead = 0;
        while (l_nRead < l_nTail) {
            const ssize_t l_n = ::pread(l_fd, l_tail.data() + l_nRead, l_nTail - l_nRead,
                                        static_cast<off_t>(l_nFileSize - l_nTail + l_nRead));
            if (l_n < 0 && errno == EINTR) {
                continue;
            }
            if (l_n <= 0) {
                break;
            }
            l_nRead += static_cast<size_t>(l_n);
        }
        l_bFound = l_nRead == l_nTail && LocateArchiveInTail(l_tail.data(), l_nTail, l_nFileSize, r_nStart);
    }
    ::close(l_fd);
    return l_bFound;
}

UnpackResult UnpackPackage(const std::string& a_sPackage, const std::string& a_sFolder)
{
    uint64_t l_nStart = 0;
    if (!LocateArchive(a_sPackage, l_nStart)) {
        return UnpackResult::kNoArchive;
    }
    switch (qdv::zip::UnpackFlatAt(a_sPackage, l_nStart, a_sFolder)) {
    case qdv::zip::kOk:
        break;
    case qdv::zip::kMemberRefused:
        return UnpackResult::kRefused;
    case qdv::zip::kWriteError:
        return UnpackResult::kWriteFailed;
    case qdv::zip::kArchiveError:
        return UnpackResult::kDamaged;
    default:
        return UnpackResult::kNoArchive;
    }
    if (qdv::folders::KindBelow(a_sFolder, kInstallerName) != qdv::folders::EntryKind::kFile) {
        return UnpackResult::kNoInstaller;
    }
    const std::string l_sInstaller = a_sFolder + "/" + kInstallerName;
    if (::chmod(l_sInstaller.c_str(), 0700) != 0) {
        return UnpackResult::kWriteFailed;
    }
    return UnpackResult::kOk;
}

namespace {

const char* WhyNotUnpacked(UnpackResult a_result)
{
    switch (a_result) {
    case UnpackResult::kNoArchive:
        return "the package holds no archive after its program: it is cut short or is no package";
    case UnpackResult::kRefused:
        return "the package holds a member that is no plain file name or is a link: refused, nothing installed";
    case UnpackResult::kDamaged:
        return "the package's archive is damaged: a member does not read back, nothing installed";
    case UnpackResult::kWriteFailed:
        return "the package's files could not be written into the folder made for them";
    case UnpackResult::kNoInstaller:
        return "the package holds no installer (qdunpacker)";
    case UnpackResult::kOk:
        break;
    }
    return "";
}

}  // namespace

int RunPackage(const std::string& a_sPackage, const std::string& a_sTempRoot)
{
    // Every failure says what and why in one line: a player who ran a package sees nothing else.
    const std::string l_sRoot = a_sTempRoot.empty() ? std::string("/tmp") : a_sTempRoot;
    std::string l_sTemplate = l_sRoot + "/qdsfx.XXXXXX";
    std::vector<char> l_name(l_sTemplate.begin(), l_sTemplate.end());
    l_name.push_back('\0');
    if (::mkdtemp(l_name.data()) == nullptr) {
        std::fprintf(stderr, "qdsfx: no folder to unpack the package into can be made in %s: %s\n", l_sRoot.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const std::string l_sFolder(l_name.data());
    int l_nResult = 1;
    const UnpackResult l_unpacked = UnpackPackage(a_sPackage, l_sFolder);
    if (l_unpacked != UnpackResult::kOk) {
        std::fprintf(stderr, "qdsfx: %s\n", WhyNotUnpacked(l_unpacked));
    } else {
        const std::string l_sInstaller = l_sFolder + "/" + kInstallerName;
        const pid_t l_child = ::fork();
        if (l_child == 0) {
            char* l_argv[] = {const_cast<char*>(l_sInstaller.c_str()), nullptr};
            if (::chdir(l_sFolder.c_str()) == 0) {
                ::execv(l_sInstaller.c_str(), l_argv);
            }
            ::_exit(127);
        }
        if (l_child > 0) {
            int l_nStatus = 0;
            while (::waitpid(l_child, &l_nStatus, 0) < 0 && errno == EINTR) {
            }
            if (WIFEXITED(l_nStatus) && WEXITSTATUS(l_nStatus) == 127) {
                std::fprintf(stderr, "qdsfx: the package's installer could not be started\n");
                l_nResult = 1;
            } else if (WIFEXITED(l_nStatus)) {
                // An installer that failed has said why in its own line; its status is the package's.
                l_nResult = WEXITSTATUS(l_nStatus);
            } else {
                // Ended by a signal (its window closed by the session): what it said stands.
                l_nResult = 0;
            }
        } else {
            std::fprintf(stderr, "qdsfx: the package's installer could not be started: %s\n", std::strerror(errno));
        }
    }
    // The folder goes with everything the installer left in it; a link there is removed as itself.
    std::vector<qdv::folders::FolderEntry> l_entries;
    if (qdv::folders::ListBelow(l_sFolder, "", l_entries)) {
        for (const auto& l_entry : l_entries) {
            qdv::folders::RemoveTreeBelow(l_sFolder, l_entry.m_sName);
        }
    }
    ::rmdir(l_sFolder.c_str());
    return l_nResult;
}

}  // namespace qdv::pack
