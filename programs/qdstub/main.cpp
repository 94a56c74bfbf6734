// qdstub <own path> <mode word>: started by the updater in place of its own process once a new
// updater waits as "qdpatcher.new" in the installation folder (the folder above the stub's
// "utils"). It keeps the old updater as "qdpatcher.bak", puts the new one in its place and
// replaces itself by the updater with ["qdpatcher", result word, mode word]:
//   success    the new updater is in place
//   failure1   there is no "qdpatcher.new"
//   failure2   the old updater could not be renamed to its backup
//   failure3   the new updater could not be put in place (the backup is put back)
// Both renames stay within the folder and act on the entries themselves, never through a link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/process.h"

namespace {

// The installation folder: the folder above the one holding the stub's program file.
std::string InstallFolder(const char* a_pOwnPath)
{
    char l_path[PATH_MAX];
    std::string l_sOwn;
    const ssize_t l_nLength = ::readlink("/proc/self/exe", l_path, sizeof l_path - 1);
    if (l_nLength > 0) {
        l_sOwn.assign(l_path, static_cast<size_t>(l_nLength));
    } else if (a_pOwnPath != nullptr) {
        l_sOwn = a_pOwnPath;
    }
    for (int l_nLevel = 0; l_nLevel < 2; ++l_nLevel) {
        const size_t l_nSlash = l_sOwn.rfind('/');
        if (l_nSlash == std::string::npos) {
            return ".";
        }
        l_sOwn.erase(l_nSlash == 0 ? 1 : l_nSlash);
    }
    return l_sOwn;
}

const char* Install(int a_folder)
{
    struct stat l_new {};
    if (::fstatat(a_folder, "qdpatcher.new", &l_new, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(l_new.st_mode)) {
        return "failure1";
    }
    if (::renameat(a_folder, "qdpatcher", a_folder, "qdpatcher.bak") != 0) {
        return "failure2";
    }
    const int l_fd = ::openat(a_folder, "qdpatcher.new", O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool l_bModeSet = l_fd >= 0 && ::fchmod(l_fd, 0755) == 0;
    if (l_fd >= 0) {
        ::close(l_fd);
    }
    if (!l_bModeSet || ::renameat(a_folder, "qdpatcher.new", a_folder, "qdpatcher") != 0) {
        ::renameat(a_folder, "qdpatcher.bak", a_folder, "qdpatcher");
        return "failure3";
    }
    return "success";
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string l_sMode = argc > 1 ? argv[1] : "junk";
    const std::string l_sFolder = InstallFolder(argc > 0 ? argv[0] : nullptr);
    const char* l_pResult = "failure1";
    const int l_folder = ::open(l_sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (l_folder >= 0) {
        l_pResult = Install(l_folder);
        ::close(l_folder);
    }
    const std::string l_sUpdater = l_sFolder + "/qdpatcher";
    qdv::process::Replace(l_sUpdater, {"qdpatcher", l_pResult, l_sMode});
    std::fprintf(stderr, "qdstub: cannot start %s\n", l_sUpdater.c_str());
    return 1;
}
