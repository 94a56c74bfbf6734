#include "platform/path.h"

#include <sys/stat.h>

#include <array>
#include <mutex>
#include <vector>

#include "platform/os.h"

namespace qdv::path {

namespace {

// The install folder is set once at start, before the file-read thread runs; the drive roots may
// change later, so both are read under one lock and copied out.
std::mutex g_lock;
std::string g_sInstallFolder = ".";
std::array<std::string, 26> g_aDriveRoots;

bool IsAsciiLetter(char a_c)
{
    return (a_c >= 'a' && a_c <= 'z') || (a_c >= 'A' && a_c <= 'Z');
}

char AsciiLower(char a_c)
{
    return (a_c >= 'A' && a_c <= 'Z') ? static_cast<char>(a_c - 'A' + 'a') : a_c;
}

bool EqualsNoCase(std::string_view a_sLeft, std::string_view a_sRight)
{
    if (a_sLeft.size() != a_sRight.size()) {
        return false;
    }
    for (size_t i = 0; i < a_sLeft.size(); ++i) {
        if (AsciiLower(a_sLeft[i]) != AsciiLower(a_sRight[i])) {
            return false;
        }
    }
    return true;
}

bool HasDrive(std::string_view a_sPath)
{
    return a_sPath.size() >= 2 && IsAsciiLetter(a_sPath[0]) && a_sPath[1] == ':';
}

bool Exists(const std::string& a_sPath)
{
    struct stat l_info;
    return ::stat(a_sPath.c_str(), &l_info) == 0;
}

// Steps 1-3: separators, ".\" and drive roots; no file-system access.
std::string Translate(std::string_view a_sWindowsPath)
{
    std::string l_sPath(a_sWindowsPath);
    for (char& l_c : l_sPath) {
        if (l_c == '\\') {
            l_c = '/';
        }
    }

    if (l_sPath == "." || l_sPath.starts_with("./")) {
        std::lock_guard<std::mutex> l_guard(g_lock);
        return g_sInstallFolder + l_sPath.substr(1);
    }

    if (HasDrive(l_sPath)) {
        std::string l_sRoot;
        {
            std::lock_guard<std::mutex> l_guard(g_lock);
            l_sRoot = g_aDriveRoots[AsciiLower(l_sPath[0]) - 'a'];
        }
        if (!l_sRoot.empty()) {
            // "d:\x", "d:x" and "d:" all mean the root of the drive here.
            size_t l_nRest = (l_sPath.size() > 2 && l_sPath[2] == '/') ? 3 : 2;
            std::string l_sNative = l_sRoot;
            if (l_sPath.size() > l_nRest || l_nRest == 3) {
                if (l_sNative.empty() || l_sNative.back() != '/') {
                    l_sNative += '/';
                }
                l_sNative += l_sPath.substr(l_nRest);
            }
            return l_sNative;
        }
    }
    return l_sPath;
}

// The entry of a folder whose name equals a_sName ignoring ASCII case. When several do (the folder
// was filled on a case-sensitive system), the byte-wise smallest is taken so the answer does not
// depend on the directory order.
bool FindNoCase(const std::string& a_sFolder, std::string_view a_sName, std::string& r_sFound)
{
    std::vector<qdv::os::DirEntry> l_entries;
    if (!qdv::os::ListDirectory(a_sFolder.empty() ? std::string(".") : a_sFolder, l_entries)) {
        return false;
    }
    bool l_bFound = false;
    for (const qdv::os::DirEntry& l_entry : l_entries) {
        if (EqualsNoCase(l_entry.name, a_sName) && (!l_bFound || l_entry.name < r_sFound)) {
            r_sFound = l_entry.name;
            l_bFound = true;
        }
    }
    return l_bFound;
}

// Step 4: walks the components from the left; each one is taken as spelled when it exists, else
// the folder is searched ignoring case. Once a component is missing, nothing below it can exist,
// so the rest keeps its spelling.
std::string ResolveCase(const std::string& a_sPath)
{
    std::string l_sResolved;
    size_t l_nPos = 0;
    if (!a_sPath.empty() && a_sPath[0] == '/') {
        l_sResolved = "/";
        l_nPos = 1;
    }

    bool l_bMissing = false;
    while (l_nPos <= a_sPath.size()) {
        size_t l_nSlash = a_sPath.find('/', l_nPos);
        size_t l_nEnd = (l_nSlash == std::string::npos) ? a_sPath.size() : l_nSlash;
        std::string l_sComponent = a_sPath.substr(l_nPos, l_nEnd - l_nPos);

        std::string l_sFolder = l_sResolved;
        if (!l_sComponent.empty() && l_sComponent != "." && l_sComponent != ".." && !l_bMissing) {
            std::string l_sExact = l_sFolder + l_sComponent;
            if (!Exists(l_sExact)) {
                std::string l_sFound;
                if (FindNoCase(l_sFolder, l_sComponent, l_sFound)) {
                    l_sComponent = l_sFound;
                } else {
                    l_bMissing = true;
                }
            }
        }
        l_sResolved += l_sComponent;
        if (l_nSlash == std::string::npos) {
            break;
        }
        l_sResolved += '/';
        l_nPos = l_nSlash + 1;
    }
    return l_sResolved;
}

}  // namespace

void SetInstallFolder(const std::string& a_sFolder)
{
    std::lock_guard<std::mutex> l_guard(g_lock);
    g_sInstallFolder = a_sFolder.empty() ? std::string(".") : a_sFolder;
}

const std::string& GetInstallFolder()
{
    return g_sInstallFolder;
}

void SetDriveRoot(char a_cDrive, const std::string& a_sFolder)
{
    if (!IsAsciiLetter(a_cDrive)) {
        return;
    }
    std::lock_guard<std::mutex> l_guard(g_lock);
    g_aDriveRoots[AsciiLower(a_cDrive) - 'a'] = a_sFolder;
}

std::string ToNative(std::string_view a_sWindowsPath)
{
    if (a_sWindowsPath.empty()) {
        return std::string();
    }
    std::string l_sPath = Translate(a_sWindowsPath);
    // The common case: the name is spelled as on disk, or is to be created in an existing folder
    // under the same spelling. Only a miss pays for folder listings.
    if (Exists(l_sPath) || HasDrive(l_sPath)) {
        return l_sPath;
    }
    return ResolveCase(l_sPath);
}

bool IsPlainFileName(std::string_view a_sName)
{
    if (a_sName.empty() || a_sName == "." || a_sName == "..") {
        return false;
    }
    for (char l_c : a_sName) {
        if (l_c == '/' || l_c == '\\' || l_c == ':' || l_c == '\0') {
            return false;
        }
    }
    return true;
}

bool LeavesFolder(std::string_view a_sRelative)
{
    if (a_sRelative.empty()) {
        return false;
    }
    if (a_sRelative[0] == '/' || a_sRelative[0] == '\\' || HasDrive(a_sRelative)) {
        return true;
    }
    size_t l_nStart = 0;
    while (l_nStart <= a_sRelative.size()) {
        size_t l_nEnd = a_sRelative.find_first_of("/\\", l_nStart);
        if (l_nEnd == std::string_view::npos) {
            l_nEnd = a_sRelative.size();
        }
        if (a_sRelative.substr(l_nStart, l_nEnd - l_nStart) == "..") {
            return true;
        }
        l_nStart = l_nEnd + 1;
    }
    return false;
}

}  // namespace qdv::path
