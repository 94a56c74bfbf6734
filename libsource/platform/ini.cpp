#include "platform/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/safewrite.h"

namespace qdv::ini {

namespace {

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    std::string_view name;   // section name or key
    std::string_view value;  // key lines only
};

bool IsBlank(char a_c)
{
    return a_c == ' ' || a_c == '\t';
}

std::string_view Trim(std::string_view a_s)
{
    while (!a_s.empty() && IsBlank(a_s.front())) {
        a_s.remove_prefix(1);
    }
    while (!a_s.empty() && IsBlank(a_s.back())) {
        a_s.remove_suffix(1);
    }
    return a_s;
}

bool EqualsNoCase(std::string_view a_sLeft, std::string_view a_sRight)
{
    if (a_sLeft.size() != a_sRight.size()) {
        return false;
    }
    for (size_t i = 0; i < a_sLeft.size(); ++i) {
        char l_cLeft = a_sLeft[i];
        char l_cRight = a_sRight[i];
        if (l_cLeft >= 'A' && l_cLeft <= 'Z') {
            l_cLeft = static_cast<char>(l_cLeft - 'A' + 'a');
        }
        if (l_cRight >= 'A' && l_cRight <= 'Z') {
            l_cRight = static_cast<char>(l_cRight - 'A' + 'a');
        }
        if (l_cLeft != l_cRight) {
            return false;
        }
    }
    return true;
}

Parsed ParseLine(std::string_view a_sLine)
{
    Parsed l_parsed;
    std::string_view l_sLine = Trim(a_sLine);
    if (l_sLine.empty() || l_sLine.front() == ';') {
        return l_parsed;
    }
    if (l_sLine.front() == '[') {
        size_t l_nClose = l_sLine.find(']');
        if (l_nClose != std::string_view::npos) {
            l_parsed.kind = Kind::Section;
            l_parsed.name = Trim(l_sLine.substr(1, l_nClose - 1));
        }
        return l_parsed;
    }
    size_t l_nEquals = l_sLine.find('=');
    if (l_nEquals == std::string_view::npos) {
        return l_parsed;
    }
    l_parsed.kind = Kind::Key;
    l_parsed.name = Trim(l_sLine.substr(0, l_nEquals));
    l_parsed.value = Trim(l_sLine.substr(l_nEquals + 1));
    return l_parsed;
}

std::string_view Unquote(std::string_view a_sValue)
{
    if (a_sValue.size() >= 2 && (a_sValue.front() == '"' || a_sValue.front() == '\'') &&
        a_sValue.back() == a_sValue.front()) {
        return a_sValue.substr(1, a_sValue.size() - 2);
    }
    return a_sValue;
}

// Reads the file into lines without their ends (LF or CRLF). r_bCrLf tells which line end the file uses, so new
// lines can match it. False when the file cannot be opened or read.
bool ReadLines(const std::string& a_sFile, std::vector<std::string>& r_lines, bool& r_bCrLf)
{
    std::ifstream l_in(a_sFile, std::ios::binary);
    if (!l_in) {
        return false;
    }
    std::ostringstream l_content;
    l_content << l_in.rdbuf();
    if (l_in.bad()) {
        return false;
    }
    const std::string l_sText = l_content.str();
    r_bCrLf = l_sText.find("\r\n") != std::string::npos;

    size_t l_nPos = 0;
    while (l_nPos < l_sText.size()) {
        size_t l_nEnd = l_sText.find('\n', l_nPos);
        if (l_nEnd == std::string::npos) {
            l_nEnd = l_sText.size();
        }
        std::string l_sLine = l_sText.substr(l_nPos, l_nEnd - l_nPos);
        if (!l_sLine.empty() && l_sLine.back() == '\r') {
            l_sLine.pop_back();
        }
        r_lines.push_back(std::move(l_sLine));
        l_nPos = l_nEnd + 1;
    }
    return true;
}

bool IsDirectoryPath(const std::string& a_sFile)
{
    struct stat l_info;
    return ::stat(a_sFile.c_str(), &l_info) == 0 && S_ISDIR(l_info.st_mode);
}

bool WriteAll(int a_nFd, const std::string& a_sText)
{
    size_t l_nDone = 0;
    while (l_nDone < a_sText.size()) {
        ssize_t l_nWritten = ::write(a_nFd, a_sText.data() + l_nDone, a_sText.size() - l_nDone);
        if (l_nWritten < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        l_nDone += static_cast<size_t>(l_nWritten);
    }
    return true;
}

// Writes the text beside the file and renames it over the file, keeping the old file's
// permissions; the old file stays whole when anything fails.
bool ReplaceFile(const std::string& a_sFile, const std::string& a_sText)
{
    qdv::safewrite::SweepStaleTemporaryFiles(qdv::safewrite::FolderOfPath(a_sFile));
    static std::atomic<unsigned> s_nCounter{0};
    std::string l_sTemp = a_sFile + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(s_nCounter++);
    int l_nFd = ::open(l_sTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (l_nFd < 0) {
        return false;
    }
    struct stat l_info;
    if (::stat(a_sFile.c_str(), &l_info) == 0) {
        ::fchmod(l_nFd, l_info.st_mode & 07777);
    }
    bool l_bOk = WriteAll(l_nFd, a_sText) && ::fsync(l_nFd) == 0;
    l_bOk = (::close(l_nFd) == 0) && l_bOk;
    if (l_bOk) {
        l_bOk = ::rename(l_sTemp.c_str(), a_sFile.c_str()) == 0;
    }
    if (!l_bOk) {
        ::unlink(l_sTemp.c_str());
    }
    return l_bOk;
}

bool HasLineBreak(std::string_view a_s)
{
    return a_s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

bool ReadValue(const std::string& a_sNativeFile, std::string_view a_sSection, std::string_view a_sKey,
               std::string& r_sValue)
{
    std::vector<std::string> l_lines;
    bool l_bCrLf = false;
    if (IsDirectoryPath(a_sNativeFile) || !ReadLines(a_sNativeFile, l_lines, l_bCrLf)) {
        return false;
    }
    const std::string_view l_sSection = Trim(a_sSection);
    const std::string_view l_sKey = Trim(a_sKey);
    bool l_bInSection = false;
    for (const std::string& l_sLine : l_lines) {
        Parsed l_parsed = ParseLine(l_sLine);
        if (l_parsed.kind == Kind::Section) {
            l_bInSection = EqualsNoCase(l_parsed.name, l_sSection);
        } else if (l_parsed.kind == Kind::Key && l_bInSection && EqualsNoCase(l_parsed.name, l_sKey)) {
            r_sValue.assign(Unquote(l_parsed.value));
            return true;
        }
    }
    return false;
}

bool WriteValue(const std::string& a_sNativeFile, std::string_view a_sSection, std::string_view a_sKey,
                std::string_view a_sValue)
{
    const std::string_view l_sSection = Trim(a_sSection);
    const std::string_view l_sKey = Trim(a_sKey);
    // A line break, a '=' in the key or a ']' in the section would write lines that read back as
    // something else, so such names are refused.
    if (l_sKey.empty() || HasLineBreak(l_sSection) || HasLineBreak(l_sKey) || HasLineBreak(a_sValue) ||
        l_sKey.find('=') != std::string_view::npos || l_sKey.front() == '[' || l_sKey.front() == ';' ||
        l_sSection.find(']') != std::string_view::npos) {
        return false;
    }

    std::vector<std::string> l_lines;
    bool l_bCrLf = false;
    struct stat l_info;
    if (::stat(a_sNativeFile.c_str(), &l_info) == 0) {
        if (S_ISDIR(l_info.st_mode) || !ReadLines(a_sNativeFile, l_lines, l_bCrLf)) {
            return false;
        }
    } else if (errno != ENOENT) {
        return false;
    }

    std::string l_sNewLine = std::string(l_sKey) + "=" + std::string(a_sValue);

    // Find the first matching key in a matching section, and the last non-blank line of the first
    // matching section (where a new key goes).
    bool l_bInSection = false;
    bool l_bSeenSection = false;
    bool l_bFirstSectionDone = false;
    size_t l_nInsertAfter = 0;
    bool l_bReplaced = false;
    for (size_t i = 0; i < l_lines.size() && !l_bReplaced; ++i) {
        Parsed l_parsed = ParseLine(l_lines[i]);
        if (l_parsed.kind == Kind::Section) {
            if (l_bInSection) {
                l_bFirstSectionDone = true;
            }
            l_bInSection = EqualsNoCase(l_parsed.name, l_sSection);
            if (l_bInSection && !l_bSeenSection) {
                l_bSeenSection = true;
                l_nInsertAfter = i;
            }
            continue;
        }
        if (!l_bInSection) {
            continue;
        }
        if (l_parsed.kind == Kind::Key && EqualsNoCase(l_parsed.name, l_sKey)) {
            l_lines[i] = l_sNewLine;
            l_bReplaced = true;
        } else if (!l_bFirstSectionDone && !Trim(l_lines[i]).empty()) {
            l_nInsertAfter = i;
        }
    }

    if (!l_bReplaced) {
        if (l_bSeenSection) {
            l_lines.insert(l_lines.begin() + static_cast<std::ptrdiff_t>(l_nInsertAfter) + 1, l_sNewLine);
        } else {
            if (!l_lines.empty() && !Trim(l_lines.back()).empty()) {
                l_lines.emplace_back();
            }
            l_lines.push_back("[" + std::string(l_sSection) + "]");
            l_lines.push_back(l_sNewLine);
        }
    }

    const char* l_pEnd = l_bCrLf ? "\r\n" : "\n";
    std::string l_sText;
    for (const std::string& l_sLine : l_lines) {
        l_sText += l_sLine;
        l_sText += l_pEnd;
    }
    return ReplaceFile(a_sNativeFile, l_sText);
}

bool DeleteSection(const std::string& a_sNativeFile, std::string_view a_sSection)
{
    struct stat l_info;
    if (::stat(a_sNativeFile.c_str(), &l_info) != 0) {
        return errno == ENOENT;
    }
    std::vector<std::string> l_lines;
    bool l_bCrLf = false;
    if (S_ISDIR(l_info.st_mode) || !ReadLines(a_sNativeFile, l_lines, l_bCrLf)) {
        return false;
    }
    const std::string_view l_sSection = Trim(a_sSection);
    size_t l_nFirst = l_lines.size();
    size_t l_nEnd = l_lines.size();
    for (size_t i = 0; i < l_lines.size(); ++i) {
        const Parsed l_parsed = ParseLine(l_lines[i]);
        if (l_parsed.kind != Kind::Section) {
            continue;
        }
        if (l_nFirst < l_lines.size()) {
            l_nEnd = i;
            break;
        }
        if (EqualsNoCase(l_parsed.name, l_sSection)) {
            l_nFirst = i;
        }
    }
    if (l_nFirst == l_lines.size()) {
        return true;
    }
    l_lines.erase(l_lines.begin() + static_cast<std::ptrdiff_t>(l_nFirst),
                  l_lines.begin() + static_cast<std::ptrdiff_t>(l_nEnd));
    const char* l_pEnd = l_bCrLf ? "\r\n" : "\n";
    std::string l_sText;
    for (const std::string& l_sLine : l_lines) {
        l_sText += l_sLine;
        l_sText += l_pEnd;
    }
    return ReplaceFile(a_sNativeFile, l_sText);
}

std::vector<std::string> ListKeys(const std::string& a_sNativeFile, std::string_view a_sSection)
{
    std::vector<std::string> l_keys;
    std::vector<std::string> l_lines;
    bool l_bCrLf = false;
    if (IsDirectoryPath(a_sNativeFile) || !ReadLines(a_sNativeFile, l_lines, l_bCrLf)) {
        return l_keys;
    }
    const std::string_view l_sSection = Trim(a_sSection);
    bool l_bInSection = false;
    for (const std::string& l_sLine : l_lines) {
        Parsed l_parsed = ParseLine(l_sLine);
        if (l_parsed.kind == Kind::Section) {
            l_bInSection = EqualsNoCase(l_parsed.name, l_sSection);
        } else if (l_parsed.kind == Kind::Key && l_bInSection && !l_parsed.name.empty()) {
            bool l_bSeen = false;
            for (const std::string& l_sKey : l_keys) {
                l_bSeen = l_bSeen || EqualsNoCase(l_sKey, l_parsed.name);
            }
            if (!l_bSeen) {
                l_keys.emplace_back(l_parsed.name);
            }
        }
    }
    return l_keys;
}

}  // namespace qdv::ini
