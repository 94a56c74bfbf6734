#include "platform/zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/path.h"

namespace qdv::zip {

namespace {

struct ArchiveCloser {
    void operator()(zip_t* a_pArchive) const { zip_discard(a_pArchive); }
};
struct MemberCloser {
    void operator()(zip_file_t* a_pMember) const { zip_fclose(a_pMember); }
};

class Descriptor {
public:
    explicit Descriptor(int a_fd = -1) : m_fd(a_fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& a_other) noexcept : m_fd(a_other.m_fd) { a_other.m_fd = -1; }
    Descriptor& operator=(Descriptor&& a_other) noexcept
    {
        std::swap(m_fd, a_other.m_fd);
        return *this;
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool IsLinkMember(zip_t* a_pArchive, zip_uint64_t a_nIndex)
{
    zip_uint8_t l_nSystem = 0;
    zip_uint32_t l_nAttributes = 0;
    if (zip_file_get_external_attributes(a_pArchive, a_nIndex, 0, &l_nSystem, &l_nAttributes) != 0) {
        return false;
    }
    return l_nSystem == ZIP_OPSYS_UNIX && ((l_nAttributes >> 16) & S_IFMT) == S_IFLNK;
}

// The name's components, '/' or '\' between them; false when one of them is not plain.
bool SplitPlain(std::string_view a_sName, std::vector<std::string>& r_parts)
{
    r_parts.clear();
    if (a_sName.empty() || qdv::path::LeavesFolder(a_sName)) {
        return false;
    }
    size_t l_nStart = 0;
    while (l_nStart <= a_sName.size()) {
        size_t l_nEnd = a_sName.find_first_of("/\\", l_nStart);
        if (l_nEnd == std::string_view::npos) {
            l_nEnd = a_sName.size();
        }
        const std::string_view l_sPart = a_sName.substr(l_nStart, l_nEnd - l_nStart);
        // Empty parts ("a//b", a folder's closing '/') are passed over.
        if (!l_sPart.empty()) {
            if (!qdv::path::IsPlainFileName(l_sPart)) {
                return false;
            }
            r_parts.emplace_back(l_sPart);
        }
        l_nStart = l_nEnd + 1;
    }
    return !r_parts.empty();
}

// Opens (creating it when missing) the folder of the parts below the root, never following a link.
Descriptor EnterFolders(int a_root, const std::vector<std::string>& a_parts, size_t a_nCount)
{
    Descriptor l_current(::dup(a_root));
    for (size_t l_n = 0; l_n < a_nCount && l_current.Get() >= 0; ++l_n) {
        const char* l_pName = a_parts[l_n].c_str();
        if (::mkdirat(l_current.Get(), l_pName, 0755) != 0 && errno != EEXIST) {
            return Descriptor();
        }
        l_current = Descriptor(::openat(l_current.Get(), l_pName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return l_current;
}

// Writes one member into the folder under its name: temporary file first, renamed over the target.
int WriteMember(zip_t* a_pArchive, zip_uint64_t a_nIndex, int a_folder, const std::string& a_sName, bool a_bOverwrite)
{
    struct stat l_existing {};
    if (!a_bOverwrite && ::fstatat(a_folder, a_sName.c_str(), &l_existing, AT_SYMLINK_NOFOLLOW) == 0) {
        return kOk;
    }
    std::unique_ptr<zip_file_t, MemberCloser> l_pMember(zip_fopen_index(a_pArchive, a_nIndex, 0));
    if (!l_pMember) {
        return kArchiveError;
    }
    const std::string l_sTemporary = "." + a_sName + ".unzip" + std::to_string(::getpid());
    const int l_out = ::openat(a_folder, l_sTemporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (l_out < 0) {
        return kWriteError;
    }
    int l_nResult = kOk;
    char l_buffer[65536];
    for (;;) {
        const zip_int64_t l_nRead = zip_fread(l_pMember.get(), l_buffer, sizeof l_buffer);
        if (l_nRead < 0) {
            l_nResult = kArchiveError;  // damaged data or a checksum that does not match
            break;
        }
        if (l_nRead == 0) {
            break;
        }
        const char* l_p = l_buffer;
        zip_int64_t l_nLeft = l_nRead;
        while (l_nLeft > 0) {
            const ssize_t l_nWritten = ::write(l_out, l_p, static_cast<size_t>(l_nLeft));
            if (l_nWritten < 0 && errno == EINTR) {
                continue;
            }
            if (l_nWritten <= 0) {
                l_nResult = kWriteError;
                break;
            }
            l_p += l_nWritten;
            l_nLeft -= l_nWritten;
        }
        if (l_nResult != kOk) {
            break;
        }
    }
    if (::close(l_out) != 0 && l_nResult == kOk) {
        l_nResult = kWriteError;
    }
    if (l_nResult == kOk && ::renameat(a_folder, l_sTemporary.c_str(), a_folder, a_sName.c_str()) != 0) {
        l_nResult = kWriteError;
    }
    if (l_nResult != kOk) {
        ::unlinkat(a_folder, l_sTemporary.c_str(), 0);
    }
    return l_nResult;
}

}  // namespace

int Unzip(const std::vector<std::string>& a_arguments, const Hooks& a_hooks)
{
    if (a_hooks.onStart) {
        a_hooks.onStart();
    }
    bool l_bOverwrite = false;
    bool l_bJunkPaths = false;
    std::string l_sArchive;
    std::string l_sFolder = ".";
    for (size_t l_n = 1; l_n < a_arguments.size(); ++l_n) {
        const std::string& l_sArgument = a_arguments[l_n];
        if (l_sArgument == "-o") {
            l_bOverwrite = true;
        } else if (l_sArgument == "-j") {
            l_bJunkPaths = true;
        } else if (l_sArgument == "-d") {
            if (++l_n >= a_arguments.size()) {
                return kBadArguments;
            }
            l_sFolder = a_arguments[l_n];
        } else if (!l_sArgument.empty() && l_sArgument[0] == '-') {
            return kBadArguments;
        } else if (l_sArchive.empty()) {
            l_sArchive = l_sArgument;
        } else {
            return kBadArguments;
        }
    }
    if (l_sArchive.empty() || l_sFolder.empty()) {
        return kBadArguments;
    }
    int l_nError = 0;
    std::unique_ptr<zip_t, ArchiveCloser> l_pArchive(zip_open(l_sArchive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &l_nError));
    if (!l_pArchive) {
        return kNotAnArchive;
    }
    if (::mkdir(l_sFolder.c_str(), 0755) != 0 && errno != EEXIST) {
        return kWriteError;
    }
    const Descriptor l_root(::open(l_sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (l_root.Get() < 0) {
        return kWriteError;
    }
    int l_nResult = kOk;
    const auto l_note = [&l_nResult](int a_nResult) {
        // The worst outcome of the run is its result.
        if (a_nResult > l_nResult) {
            l_nResult = a_nResult;
        }
    };
    const zip_int64_t l_nMembers = zip_get_num_entries(l_pArchive.get(), 0);
    std::vector<std::string> l_parts;
    for (zip_int64_t l_nIndex = 0; l_nIndex < l_nMembers; ++l_nIndex) {
        const auto l_nMember = static_cast<zip_uint64_t>(l_nIndex);
        zip_stat_t l_stat;
        zip_stat_init(&l_stat);
        if (zip_stat_index(l_pArchive.get(), l_nMember, 0, &l_stat) != 0 || (l_stat.valid & ZIP_STAT_NAME) == 0) {
            l_note(kArchiveError);
            continue;
        }
        const std::string_view l_sName(l_stat.name);
        const bool l_bFolder = !l_sName.empty() && (l_sName.back() == '/' || l_sName.back() == '\\');
        if (IsLinkMember(l_pArchive.get(), l_nMember) || !SplitPlain(l_sName, l_parts)) {
            l_note(kMemberRefused);
            continue;
        }
        if (l_bFolder) {
            if (!l_bJunkPaths && EnterFolders(l_root.Get(), l_parts, l_parts.size()).Get() < 0) {
                l_note(kWriteError);
            }
            continue;
        }
        const Descriptor l_folder =
            l_bJunkPaths ? Descriptor(::dup(l_root.Get())) : EnterFolders(l_root.Get(), l_parts, l_parts.size() - 1);
        if (l_folder.Get() < 0) {
            l_note(kWriteError);
            continue;
        }
        const int l_nWritten = WriteMember(l_pArchive.get(), l_nMember, l_folder.Get(), l_parts.back(), l_bOverwrite);
        l_note(l_nWritten);
        if (l_nWritten == kOk && a_hooks.onInflated && (l_stat.valid & ZIP_STAT_COMP_METHOD) != 0 &&
            l_stat.comp_method == ZIP_CM_DEFLATE) {
            std::string l_sWritten = l_sFolder;
            if (l_bJunkPaths) {
                l_sWritten += "/" + l_parts.back();
            } else {
                for (const std::string& l_sPart : l_parts) {
                    l_sWritten += "/" + l_sPart;
                }
            }
            a_hooks.onInflated(l_sWritten);
        }
    }
    return l_nResult;
}

int UnpackFlatAt(const std::string& a_sFile, uint64_t a_nStart, const std::string& a_sFolder)
{
    struct stat l_file {};
    if (::stat(a_sFile.c_str(), &l_file) != 0 || !S_ISREG(l_file.st_mode) ||
        a_nStart >= static_cast<uint64_t>(l_file.st_size)) {
        return kNotAnArchive;
    }
    const auto l_nLength = static_cast<zip_int64_t>(static_cast<uint64_t>(l_file.st_size) - a_nStart);
    zip_error_t l_error;
    zip_error_init(&l_error);
    zip_source_t* l_pSource = zip_source_file_create(a_sFile.c_str(), a_nStart, l_nLength, &l_error);
    if (l_pSource == nullptr) {
        zip_error_fini(&l_error);
        return kNotAnArchive;
    }
    std::unique_ptr<zip_t, ArchiveCloser> l_pArchive(zip_open_from_source(l_pSource, ZIP_RDONLY | ZIP_CHECKCONS, &l_error));
    zip_error_fini(&l_error);
    if (!l_pArchive) {
        zip_source_free(l_pSource);
        return kNotAnArchive;
    }
    const Descriptor l_root(::open(a_sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (l_root.Get() < 0) {
        return kWriteError;
    }
    // Every name is judged before the first byte is written: a package with one bad member is
    // not a package to install from.
    const zip_int64_t l_nMembers = zip_get_num_entries(l_pArchive.get(), 0);
    std::vector<std::string> l_names;
    for (zip_int64_t l_nIndex = 0; l_nIndex < l_nMembers; ++l_nIndex) {
        const auto l_nMember = static_cast<zip_uint64_t>(l_nIndex);
        const char* l_pName = zip_get_name(l_pArchive.get(), l_nMember, ZIP_FL_ENC_RAW);
        if (l_pName == nullptr) {
            return kArchiveError;
        }
        if (IsLinkMember(l_pArchive.get(), l_nMember) || !qdv::path::IsPlainFileName(l_pName)) {
            return kMemberRefused;
        }
        l_names.emplace_back(l_pName);
    }
    for (zip_int64_t l_nIndex = 0; l_nIndex < l_nMembers; ++l_nIndex) {
        const int l_nWritten =
            WriteMember(l_pArchive.get(), static_cast<zip_uint64_t>(l_nIndex), l_root.Get(), l_names[l_nIndex], true);
        if (l_nWritten != kOk) {
            return l_nWritten;
        }
    }
    return kOk;
}

int CheckZipInput(const std::string& a_sName)
{
    struct stat l_stat {};
    if (::stat(a_sName.c_str(), &l_stat) != 0) {
        return kZipNothingToDo;
    }
    const Descriptor l_probe(::open(a_sName.c_str(), O_RDONLY | O_CLOEXEC));
    if (l_probe.Get() < 0 || !S_ISREG(l_stat.st_mode)) {
        return kZipCannotRead;
    }
    return kZipOk;
}

int Zip(const std::vector<std::string>& a_arguments)
{
    if (a_arguments.size() < 3) {
        return kZipOk;
    }
    int l_nLevel = 6;
    bool l_bJunkPaths = false;
    std::string l_sArchive;
    std::vector<std::string> l_names;
    for (size_t l_n = 1; l_n < a_arguments.size(); ++l_n) {
        const std::string& l_sArgument = a_arguments[l_n];
        if (l_sArchive.empty() && l_sArgument.size() == 2 && l_sArgument[0] == '-' && l_sArgument[1] >= '0' &&
            l_sArgument[1] <= '9') {
            l_nLevel = l_sArgument[1] - '0';
        } else if (l_sArchive.empty() && l_sArgument == "-j") {
            l_bJunkPaths = true;
        } else if (l_sArchive.empty() && !l_sArgument.empty() && l_sArgument[0] == '-') {
            return kZipBadArguments;
        } else if (l_sArchive.empty()) {
            l_sArchive = l_sArgument;
        } else {
            l_names.push_back(l_sArgument);
        }
    }
    if (l_sArchive.empty() || l_names.empty()) {
        return kZipOk;
    }
    // Every name is looked at before the archive is touched, so that a missing or unreadable file
    // leaves the archive as it was.
    for (const std::string& l_sName : l_names) {
        if (const int l_nProblem = CheckZipInput(l_sName); l_nProblem != kZipOk) {
            return l_nProblem;
        }
    }
    int l_nError = 0;
    std::unique_ptr<zip_t, ArchiveCloser> l_pArchive(zip_open(l_sArchive.c_str(), ZIP_CREATE, &l_nError));
    if (!l_pArchive) {
        return kZipCannotWrite;
    }
    for (const std::string& l_sName : l_names) {
        std::string l_sStored = l_sName;
        if (l_bJunkPaths) {
            const size_t l_nSlash = l_sStored.find_last_of('/');
            if (l_nSlash != std::string::npos) {
                l_sStored.erase(0, l_nSlash + 1);
            }
        } else {
            const size_t l_nFirst = l_sStored.find_first_not_of('/');
            l_sStored.erase(0, l_nFirst == std::string::npos ? l_sStored.size() : l_nFirst);
        }
        if (l_sStored.empty()) {
            return kZipCannotRead;
        }
        zip_source_t* l_pSource = zip_source_file(l_pArchive.get(), l_sName.c_str(), 0, 0);
        if (l_pSource == nullptr) {
            return kZipCannotRead;
        }
        const zip_int64_t l_nIndex = zip_file_add(l_pArchive.get(), l_sStored.c_str(), l_pSource, ZIP_FL_OVERWRITE);
        if (l_nIndex < 0) {
            zip_source_free(l_pSource);
            return kZipCannotWrite;
        }
        const zip_int32_t l_nMethod = l_nLevel == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(l_pArchive.get(), static_cast<zip_uint64_t>(l_nIndex), l_nMethod,
                                     static_cast<zip_uint32_t>(l_nLevel)) != 0) {
            return kZipCannotWrite;
        }
    }
    zip_t* l_pOpen = l_pArchive.release();
    if (zip_close(l_pOpen) != 0) {
        const zip_error_t* l_pError = zip_get_error(l_pOpen);
        const int l_nCode = zip_error_code_zip(l_pError);
        zip_discard(l_pOpen);
        return (l_nCode == ZIP_ER_READ || l_nCode == ZIP_ER_OPEN) ? kZipCannotRead : kZipCannotWrite;
    }
    return kZipOk;
}

}  // namespace qdv::zip
