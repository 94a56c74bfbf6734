/*
 * Reads and edits INI text held as a vector of lines, so comments, blank lines and lines it cannot
 * parse survive an edit. ParseLine classifies the lines for lookups and edits alike, which keeps
 * them agreed on what a section or key is. Names are trimmed and compared without regard to ASCII
 * case. The free functions load the file anew on each call and write changes back through
 * ReplaceFile, while a Document loads in Open, works on m_lines, and saves its edits when Flush is
 * called.
 */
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

// Other covers blank lines, comments and malformed lines; lookups pass over them, yet they are
// written back as they were.
enum class Kind { Other, Section, Key };

// The views point into the line given to ParseLine, so a Parsed is valid only while that string
// lives unchanged.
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

// Folds A to Z alone, independent of the locale; other bytes, such as those of UTF-8 letters, must
// match exactly.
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

// Splits at the first '=', so "a = b=c" gives key "a" and value "b=c". A ';' makes a comment only
// at the head of the line; later ones stay in the value. Quotes are kept here and taken off in
// FindValue.
Parsed ParseLine(std::string_view a_sLine)
{
    Parsed l_parsed;
    std::string_view l_sLine = Trim(a_sLine);
    if (l_sLine.empty() || l_sLine.front() == ';') {
        return l_parsed;
    }
    if (l_sLine.front() == '[') {
        // Text after the first ']' is ignored. A '[' line without one stays Other, so it neither
        // ends the current section nor counts as a key, even when it holds a '='.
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
    // The name may be empty, as in "=5". ListKeys skips such lines and IsWritable refuses to
    // create them.
    l_parsed.name = Trim(l_sLine.substr(0, l_nEquals));
    l_parsed.value = Trim(l_sLine.substr(l_nEquals + 1));
    return l_parsed;
}

std::string_view Unquote(std::string_view a_sValue)
{
    // A quoted value keeps its outer blanks, since Trim ran before the quotes come off. The size
    // test stops a lone quote from counting as both ends.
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
    // One CRLF anywhere is enough. JoinLines then ends every line that way, so a file with mixed
    // ends comes out uniform after a rewrite.
    r_bCrLf = l_sText.find("\r\n") != std::string::npos;

    size_t l_nPos = 0;
    // A line end at the very end of the text adds no empty line: two lines with or without a final
    // LF both give two entries. An empty file gives none and still counts as read.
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

// Opening a directory as a stream can succeed on Linux, so callers rule it out by type first. A
// path that stat cannot reach gives false and is left for ReadLines to refuse.
bool IsDirectoryPath(const std::string& a_sFile)
{
    struct stat l_info;
    return ::stat(a_sFile.c_str(), &l_info) == 0 && S_ISDIR(l_info.st_mode);
}

bool WriteAll(int a_nFd, const std::string& a_sText)
{
    size_t l_nDone = 0;
    while (l_nDone < a_sText.size()) {
        // write may take fewer bytes than asked, so each round goes on from l_nDone; a signal that
        // interrupts it is no failure.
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
    // Process id and counter keep names apart between processes and between threads of one
    // process, and O_EXCL fails the open should the name exist anyway. The temporary file shares
    // the target's folder because rename cannot cross file systems.
    std::string l_sTemp = a_sFile + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(s_nCounter++);
    int l_nFd = ::open(l_sTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (l_nFd < 0) {
        return false;
    }
    struct stat l_info;
    // The umask cuts the mode given to open, so an existing file's permission bits are set
    // explicitly. When there is no old file, the mode from open stands.
    if (::stat(a_sFile.c_str(), &l_info) == 0) {
        ::fchmod(l_nFd, l_info.st_mode & 07777);
    }
    // Syncing comes before the rename, so that the file's name does not come to stand for data
    // that has not reached the disk.
    bool l_bOk = WriteAll(l_nFd, a_sText) && ::fsync(l_nFd) == 0;
    // close stands first in the expression so that it runs even after a failed write; its own
    // error also prevents the rename.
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

// Whether a key written with these names and value reads back as written: a line break, a '=' in
// the key or a ']' in the section would write lines that read back as something else.
bool IsWritable(std::string_view a_sSection, std::string_view a_sKey, std::string_view a_sValue)
{
    // Trimmed the same way as in PutValue, so the checks see the names that will be written. A key
    // starting with '[' or ';' would come back as a header or a comment. An empty section name
    // passes and is written as "[]".
    const std::string_view l_sSection = Trim(a_sSection);
    const std::string_view l_sKey = Trim(a_sKey);
    return !l_sKey.empty() && !HasLineBreak(l_sSection) && !HasLineBreak(l_sKey) && !HasLineBreak(a_sValue) &&
           l_sKey.find('=') == std::string_view::npos && l_sKey.front() != '[' && l_sKey.front() != ';' &&
           l_sSection.find(']') == std::string_view::npos;
}

// Sets the key in the lines: the first matching key of a matching section is replaced in place, a
// missing key goes after the last non-blank line of the first matching section, a missing section
// at the end (after a blank line).
void PutValue(std::vector<std::string>& r_lines, std::string_view a_sSection, std::string_view a_sKey,
              std::string_view a_sValue)
{
    const std::string_view l_sSection = Trim(a_sSection);
    const std::string_view l_sKey = Trim(a_sKey);
    std::string l_sNewLine = std::string(l_sKey) + "=" + std::string(a_sValue);
    bool l_bInSection = false;
    bool l_bSeenSection = false;
    // Set once a header follows the first matching section, which freezes l_nInsertAfter while the
    // search for the key goes on through later sections of the same name. With lines "[a]", "x=1",
    // "[b]", "[a]", "y=2", putting y changes the last line, but putting z inserts it after "x=1".
    bool l_bFirstSectionDone = false;
    size_t l_nInsertAfter = 0;
    for (size_t i = 0; i < r_lines.size(); ++i) {
        Parsed l_parsed = ParseLine(r_lines[i]);
        if (l_parsed.kind == Kind::Section) {
            if (l_bInSection) {
                l_bFirstSectionDone = true;
            }
            l_bInSection = EqualsNoCase(l_parsed.name, l_sSection);
            if (l_bInSection && !l_bSeenSection) {
                l_bSeenSection = true;
                // The header itself is the starting position, so a key added to an empty section
                // lands directly below it.
                l_nInsertAfter = i;
            }
            continue;
        }
        if (!l_bInSection) {
            continue;
        }
        if (l_parsed.kind == Kind::Key && EqualsNoCase(l_parsed.name, l_sKey)) {
            // The whole line is replaced: the key takes the caller's spelling, and blanks around
            // '=' or quotes around the old value are gone.
            r_lines[i] = std::move(l_sNewLine);
            return;
        }
        // Blank lines do not move the position, so the gap before the next header stays below the
        // new key. Comments do move it.
        if (!l_bFirstSectionDone && !Trim(r_lines[i]).empty()) {
            l_nInsertAfter = i;
        }
    }
    if (l_bSeenSection) {
        r_lines.insert(r_lines.begin() + static_cast<std::ptrdiff_t>(l_nInsertAfter) + 1, std::move(l_sNewLine));
        return;
    }
    if (!r_lines.empty() && !Trim(r_lines.back()).empty()) {
        r_lines.emplace_back();
    }
    r_lines.push_back("[" + std::string(l_sSection) + "]");
    r_lines.push_back(std::move(l_sNewLine));
}

// Erases the first section of that name with every line up to the next section header; false when
// there was none.
bool EraseSectionLines(std::vector<std::string>& r_lines, std::string_view a_sSection)
{
    const std::string_view l_sSection = Trim(a_sSection);
    // The line count stands for "not found", as no index in the loop can equal it. l_nEnd keeps
    // that value when the section runs to the end of the file.
    size_t l_nFirst = r_lines.size();
    size_t l_nEnd = r_lines.size();
    for (size_t i = 0; i < r_lines.size(); ++i) {
        const Parsed l_parsed = ParseLine(r_lines[i]);
        if (l_parsed.kind != Kind::Section) {
            continue;
        }
        // Checked before the name, so a second header of the same name also ends the range. For
        // "[a]", "x=1", "[a]", "y=2" the range is 0 to 2 and the second "[a]" remains.
        if (l_nFirst < r_lines.size()) {
            l_nEnd = i;
            break;
        }
        if (EqualsNoCase(l_parsed.name, l_sSection)) {
            l_nFirst = i;
        }
    }
    if (l_nFirst == r_lines.size()) {
        return false;
    }
    r_lines.erase(r_lines.begin() + static_cast<std::ptrdiff_t>(l_nFirst),
                  r_lines.begin() + static_cast<std::ptrdiff_t>(l_nEnd));
    return true;
}

// The first value of the key in a matching section.
bool FindValue(const std::vector<std::string>& a_lines, std::string_view a_sSection, std::string_view a_sKey,
               std::string& r_sValue)
{
    // Sections that repeat the name are searched too, in file order. Keys above the first header
    // belong to no section and are not found, even for an empty section name. r_sValue is left
    // alone when nothing matches.
    const std::string_view l_sSection = Trim(a_sSection);
    const std::string_view l_sKey = Trim(a_sKey);
    bool l_bInSection = false;
    for (const std::string& l_sLine : a_lines) {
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

// The last line gets an end as well, even if the file that was read had none there.
std::string JoinLines(const std::vector<std::string>& a_lines, bool a_bCrLf)
{
    const char* l_pEnd = a_bCrLf ? "\r\n" : "\n";
    std::string l_sText;
    for (const std::string& l_sLine : a_lines) {
        l_sText += l_sLine;
        l_sText += l_pEnd;
    }
    return l_sText;
}

}  // namespace

// False covers an unreadable file as well as a missing key, and r_sValue then keeps what the
// caller put in it. Unlike Document::ReadString, this does not cut long values.
bool ReadValue(const std::string& a_sNativeFile, std::string_view a_sSection, std::string_view a_sKey,
               std::string& r_sValue)
{
    std::vector<std::string> l_lines;
    bool l_bCrLf = false;
    if (IsDirectoryPath(a_sNativeFile) || !ReadLines(a_sNativeFile, l_lines, l_bCrLf)) {
        return false;
    }
    return FindValue(l_lines, a_sSection, a_sKey, r_sValue);
}

// Loads, changes and replaces the whole file in one call. No lock is taken here, so callers that
// may write the same file at once must take turns, or the later rename drops the earlier change.
bool WriteValue(const std::string& a_sNativeFile, std::string_view a_sSection, std::string_view a_sKey,
               std::string_view a_sValue)
{
    if (!IsWritable(a_sSection, a_sKey, a_sValue)) {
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
    PutValue(l_lines, a_sSection, a_sKey, a_sValue);
    return ReplaceFile(a_sNativeFile, JoinLines(l_lines, l_bCrLf));
}

// True means the section's first occurrence is gone or there was none; a missing file or section
// leaves the disk untouched.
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
    if (!EraseSectionLines(l_lines, a_sSection)) {
        return true;
    }
    return ReplaceFile(a_sNativeFile, JoinLines(l_lines, l_bCrLf));
}

// Accepts an optional sign, then decimal digits or hexadecimal after "0x" or "$". r_nValue is set
// only on success, which lets callers keep a default.
bool ParseIniInteger(std::string_view a_sText, int32_t& r_nValue)
{
    std::string_view l_sText = Trim(a_sText);
    bool l_bNegative = false;
    if (!l_sText.empty() && (l_sText.front() == '-' || l_sText.front() == '+')) {
        l_bNegative = l_sText.front() == '-';
        l_sText.remove_prefix(1);
    }
    int l_nBase = 10;
    // The size tests demand a digit after the prefix. A bare "0x" or "$" stays decimal and fails
    // at its 'x' or '$'.
    if (l_sText.size() > 2 && l_sText[0] == '0' && (l_sText[1] == 'x' || l_sText[1] == 'X')) {
        l_nBase = 16;
        l_sText.remove_prefix(2);
    } else if (l_sText.size() > 1 && l_sText[0] == '$') {
        l_nBase = 16;
        l_sText.remove_prefix(1);
    }
    if (l_sText.empty()) {
        return false;
    }
    // Hexadecimal text is the value's 32 bits ("$FFFFFFFF" is -1); decimal text must fit.
    uint64_t l_nValue = 0;
    for (char l_c : l_sText) {
        int l_nDigit = -1;
        if (l_c >= '0' && l_c <= '9') {
            l_nDigit = l_c - '0';
        } else if (l_nBase == 16 && l_c >= 'a' && l_c <= 'f') {
            l_nDigit = l_c - 'a' + 10;
        } else if (l_nBase == 16 && l_c >= 'A' && l_c <= 'F') {
            l_nDigit = l_c - 'A' + 10;
        }
        if (l_nDigit < 0) {
            return false;
        }
        l_nValue = l_nValue * static_cast<uint64_t>(l_nBase) + static_cast<uint64_t>(l_nDigit);
        // Checked after each digit, so the 64-bit total cannot wrap however long the text is;
        // leading zeros do no harm.
        if (l_nValue > 0xFFFFFFFFull) {
            return false;
        }
    }
    if (l_nBase == 10) {
        // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
        // Negating in 64 bits keeps that lowest value from overflowing.
        if (l_nValue > (l_bNegative ? 0x80000000ull : 0x7FFFFFFFull)) {
            return false;
        }
        r_nValue = l_bNegative ? static_cast<int32_t>(-static_cast<int64_t>(l_nValue)) : static_cast<int32_t>(l_nValue);
        return true;
    }
    const uint32_t l_nBits = static_cast<uint32_t>(l_nValue);
    // The sign is applied to the bits in unsigned arithmetic, where wrapping is defined: "-$1"
    // becomes 0xFFFFFFFF, which is -1.
    r_nValue = static_cast<int32_t>(l_bNegative ? 0u - l_nBits : l_nBits);
    return true;
}

// Resets all state first, so a Document can be opened again; edits not yet flushed are dropped. A
// missing file opens as an empty document, and m_sFile is remembered for Flush to create it.
bool Document::Open(const std::string& a_sNativeFile)
{
    m_sFile = a_sNativeFile;
    m_lines.clear();
    m_bCrLf = false;
    m_bChanged = false;
    m_bUnreadable = false;
    struct stat l_info;
    if (::stat(a_sNativeFile.c_str(), &l_info) != 0) {
        m_bUnreadable = errno != ENOENT;
        return !m_bUnreadable;
    }
    if (S_ISDIR(l_info.st_mode) || !ReadLines(a_sNativeFile, m_lines, m_bCrLf)) {
        // ReadLines may have failed part way, so the lines are cleared; m_bUnreadable then makes
        // Flush refuse to overwrite the file.
        m_lines.clear();
        m_bUnreadable = true;
        return false;
    }
    return true;
}

bool Document::ReadString(std::string_view a_sSection, std::string_view a_sKey, std::string& r_sValue) const
{
    if (!FindValue(m_lines, a_sSection, a_sKey, r_sValue)) {
        return false;
    }
    // Cuts by bytes after the quotes are off, so a multi-byte character at the limit can be split.
    if (r_sValue.size() > kMaxValue) {
        r_sValue.resize(kMaxValue);
    }
    return true;
}

// The default stands in for a missing key only; a key with an empty value returns the empty
// string.
std::string Document::ReadString(std::string_view a_sSection, std::string_view a_sKey,
                                 std::string_view a_sDefault) const
{
    std::string l_sValue;
    if (!ReadString(a_sSection, a_sKey, l_sValue)) {
        return std::string(a_sDefault);
    }
    return l_sValue;
}

int32_t Document::ReadInteger(std::string_view a_sSection, std::string_view a_sKey, int32_t a_nDefault) const
{
    std::string l_sValue;
    int32_t l_nValue = 0;
    // Text that is no number, or does not fit, gives the default just as a missing key does.
    if (!ReadString(a_sSection, a_sKey, l_sValue) || !ParseIniInteger(l_sValue, l_nValue)) {
        return a_nDefault;
    }
    return l_nValue;
}

// Goes through ReadInteger, so any non-zero number is true, while words such as "true" or "yes"
// are not numbers and give the default.
bool Document::ReadBool(std::string_view a_sSection, std::string_view a_sKey, bool a_bDefault) const
{
    return ReadInteger(a_sSection, a_sKey, a_bDefault ? 1 : 0) != 0;
}

bool Document::SectionExists(std::string_view a_sSection) const
{
    const std::string_view l_sSection = Trim(a_sSection);
    for (const std::string& l_sLine : m_lines) {
        const Parsed l_parsed = ParseLine(l_sLine);
        if (l_parsed.kind == Kind::Section && EqualsNoCase(l_parsed.name, l_sSection)) {
            return true;
        }
    }
    return false;
}

// Changes m_lines only. The document counts as changed even when the value equals the old one, so
// the next Flush writes the file.
bool Document::WriteString(std::string_view a_sSection, std::string_view a_sKey, std::string_view a_sValue)
{
    if (!IsWritable(a_sSection, a_sKey, a_sValue)) {
        return false;
    }
    PutValue(m_lines, a_sSection, a_sKey, a_sValue);
    m_bChanged = true;
    return true;
}

bool Document::WriteInteger(std::string_view a_sSection, std::string_view a_sKey, int32_t a_nValue)
{
    return WriteString(a_sSection, a_sKey, std::to_string(a_nValue));
}

bool Document::WriteBool(std::string_view a_sSection, std::string_view a_sKey, bool a_bValue)
{
    return WriteString(a_sSection, a_sKey, a_bValue ? "1" : "0");
}

// Removes the first section of that name; m_bChanged stays as it was when there is none, which
// spares Flush a write.
void Document::EraseSection(std::string_view a_sSection)
{
    if (EraseSectionLines(m_lines, a_sSection)) {
        m_bChanged = true;
    }
}

bool Document::Flush(std::string* r_pError)
{
    // After a failed Open, m_lines does not hold the file's content, so saving would replace the
    // file with just the edits made since.
    if (m_bUnreadable) {
        if (r_pError != nullptr) {
            *r_pError = "cannot read " + m_sFile;
        }
        return false;
    }
    if (!m_bChanged) {
        return true;
    }
    const std::string l_sText = JoinLines(m_lines, m_bCrLf);
    std::string l_sError;
    if (!qdv::safewrite::WriteFile(m_sFile, l_sText.data(), l_sText.size(), &l_sError)) {
        if (r_pError != nullptr) {
            *r_pError = "cannot write " + m_sFile + (l_sError.empty() ? std::string() : ": " + l_sError);
        }
        return false;
    }
    // Cleared only after a successful write, so a failed Flush can be called again with the edits
    // still in place.
    m_bChanged = false;
    return true;
}

// Gathers the keys of all sections with that name, in file order. An unreadable file gives the
// same empty list as a missing section.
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
            // Keys differing only in case count as one, and the first spelling is kept, matching
            // FindValue, which returns the first of them.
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
