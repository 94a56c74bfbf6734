/*
 * Stores named texts and numbers under keys in one ini file in the user's configuration folder: a
 * key is a section, a value is a name=value line, and a number is written as "dword:" with eight
 * hex digits. Nothing is cached; a call works out the path and reads the file afresh. Listing and
 * reading values goes through ReadRawLines, ParseLine and Decode. Writing encodes the value and
 * leaves the edit to the ini layer, while DeleteValue puts the remaining lines together itself and
 * saves them through safewrite. Keys and value names match without regard to ASCII case.
 */
#include "platform/registry.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ini.h"
#include "platform/safewrite.h"

namespace qdv::registry {

namespace {

// A base folder from the environment counts only when it is an absolute path.
bool AbsoluteFolder(const char* a_pVariable, std::string& r_sFolder)
{
    // Unset, empty and relative values are refused alike, and r_sFolder then stays untouched. That
    // is what lets FilePath go on to the next variable.
    const char* l_pValue = std::getenv(a_pVariable);
    if (l_pValue == nullptr || l_pValue[0] != '/') {
        return false;
    }
    r_sFolder = l_pValue;
    return true;
}

bool IsBlank(char a_c)
{
    return a_c == ' ' || a_c == '\t';
}

// Drops a carriage return at the end only. The result is a view into the argument and lives no
// longer than that text.
std::string_view Trim(std::string_view a_s)
{
    while (!a_s.empty() && IsBlank(a_s.front())) {
        a_s.remove_prefix(1);
    }
    while (!a_s.empty() && (IsBlank(a_s.back()) || a_s.back() == '\r')) {
        a_s.remove_suffix(1);
    }
    return a_s;
}

// Folds A to Z only, whatever the locale: 'K' is 75, plus 32 gives 107, which is 'k'. Bytes from
// 0x80 up must match exactly.
bool SameNoCase(std::string_view a_sLeft, std::string_view a_sRight)
{
    if (a_sLeft.size() != a_sRight.size()) {
        return false;
    }
    for (size_t l_n = 0; l_n < a_sLeft.size(); ++l_n) {
        const unsigned char l_a = static_cast<unsigned char>(a_sLeft[l_n]);
        const unsigned char l_b = static_cast<unsigned char>(a_sRight[l_n]);
        if ((l_a >= 'A' && l_a <= 'Z' ? l_a + 32 : l_a) != (l_b >= 'A' && l_b <= 'Z' ? l_b + 32 : l_b)) {
            return false;
        }
    }
    return true;
}

// The file as lines, each with its own line end ("\n" or "\r\n") so that a rewrite keeps them.
bool ReadRawLines(const std::string& a_sFile, std::vector<std::string>& r_lines)
{
    std::ifstream l_in(a_sFile, std::ios::binary);
    if (!l_in) {
        return false;
    }
    std::ostringstream l_content;
    l_content << l_in.rdbuf();
    const std::string l_sText = l_content.str();
    size_t l_nAt = 0;
    while (l_nAt < l_sText.size()) {
        const size_t l_nEnd = l_sText.find('\n', l_nAt);
        // "a\r\nb" gives "a\r\n" and then "b", since a last line without a line end runs to the
        // end of the text. Joined again, the pieces equal the file byte for byte, which
        // DeleteValue relies on.
        const size_t l_nNext = l_nEnd == std::string::npos ? l_sText.size() : l_nEnd + 1;
        r_lines.push_back(l_sText.substr(l_nAt, l_nNext - l_nAt));
        l_nAt = l_nNext;
    }
    return true;
}

// One line read the way the ini layer reads it: a section header, a value line or anything else.
struct Line {
    enum class Kind { kOther, kSection, kValue } kind = Kind::kOther;
    // Both views point into the line given to ParseLine, so a Line must not outlive that string.
    std::string_view sName;
    std::string_view sRaw;  // a value line's text as it stands in the file, blanks dropped
};

// Blank lines, lines starting with ';', an opening bracket without a closing one and text without
// '=' all come back as kOther, which readers pass over and DeleteValue keeps.
Line ParseLine(std::string_view a_sLine)
{
    Line l_line;
    while (!a_sLine.empty() && (a_sLine.back() == '\n' || a_sLine.back() == '\r')) {
        a_sLine.remove_suffix(1);
    }
    const std::string_view l_sLine = Trim(a_sLine);
    if (l_sLine.empty() || l_sLine.front() == ';') {
        return l_line;
    }
    if (l_sLine.front() == '[') {
        // The first closing bracket ends the name and the rest of the line is ignored, so "[ net ]
        // x" names "net". The position is at least 1, so the length below cannot wrap.
        const size_t l_nClose = l_sLine.find(']');
        if (l_nClose != std::string_view::npos) {
            l_line.kind = Line::Kind::kSection;
            l_line.sName = Trim(l_sLine.substr(1, l_nClose - 1));
        }
        return l_line;
    }
    // Only the first '=' splits: "a = b=c" has the name "a" and the text "b=c".
    const size_t l_nEquals = l_sLine.find('=');
    if (l_nEquals == std::string_view::npos) {
        return l_line;
    }
    l_line.kind = Line::Kind::kValue;
    l_line.sName = Trim(l_sLine.substr(0, l_nEquals));
    l_line.sRaw = Trim(l_sLine.substr(l_nEquals + 1));
    return l_line;
}

// WriteNumber spells this prefix out in its own format string, so the two must change together.
constexpr std::string_view kNumberPrefix = "dword:";

bool IsHexDigit(char a_c)
{
    return (a_c >= '0' && a_c <= '9') || (a_c >= 'a' && a_c <= 'f') || (a_c >= 'A' && a_c <= 'F');
}

// Exactly eight digits must follow, 14 characters in all; "dword:1" is therefore an ordinary text.
bool IsNumberForm(std::string_view a_sRaw)
{
    if (a_sRaw.size() != kNumberPrefix.size() + 8 || !SameNoCase(a_sRaw.substr(0, kNumberPrefix.size()), kNumberPrefix)) {
        return false;
    }
    for (const char l_c : a_sRaw.substr(kNumberPrefix.size())) {
        if (!IsHexDigit(l_c)) {
            return false;
        }
    }
    return true;
}

Value Decode(std::string_view a_sName, std::string_view a_sRaw)
{
    Value l_value;
    l_value.sName = std::string(a_sName);
    if (IsNumberForm(a_sRaw)) {
        l_value.type = ValueType::kNumber;
        // "ffffffff" parses to 4294967295 and becomes -1 as a signed 32-bit number. The copy into
        // a string gives strtoul the null end that a view lacks.
        l_value.nNumber = static_cast<int32_t>(
            static_cast<uint32_t>(std::strtoul(std::string(a_sRaw.substr(kNumberPrefix.size())).c_str(), nullptr, 16)));
        // The decimal form lets ReadValue return a number as text too.
        l_value.sText = std::to_string(l_value.nNumber);
        return l_value;
    }
    // One pair of enclosing quotes goes, as the ini layer drops it.
    if (a_sRaw.size() >= 2 && (a_sRaw.front() == '"' || a_sRaw.front() == '\'') && a_sRaw.back() == a_sRaw.front()) {
        // The number test ran first, with the quotes still on, so a quoted "dword:00000001" stays
        // a text. The size test keeps a lone quote from counting as its own pair.
        a_sRaw = a_sRaw.substr(1, a_sRaw.size() - 2);
    }
    l_value.sText = std::string(a_sRaw);
    return l_value;
}

// A text as the file keeps it: quoted when it would otherwise read back as something else.
std::string EncodeText(std::string_view a_sText)
{
    // Unquoted, such a text could turn into a number or lose its outer blanks or quotes. Decode
    // takes off just one pair, so inner quotes need no escape: "a" with its quotes is stored as
    // ""a"" and comes back as "a".
    const bool l_bQuote = !a_sText.empty() && (IsNumberForm(a_sText) || IsBlank(a_sText.front()) ||
                                               IsBlank(a_sText.back()) || a_sText.front() == '"' ||
                                               a_sText.front() == '\'');
    return l_bQuote ? "\"" + std::string(a_sText) + "\"" : std::string(a_sText);
}

// Every value line of the key, in file order (a key written twice in the file is one key).
std::vector<Value> ValuesOf(std::string_view a_sKey)
{
    std::vector<Value> l_values;
    std::vector<std::string> l_lines;
    const std::string l_sFile = FilePath();
    if (l_sFile.empty() || a_sKey.empty() || !ReadRawLines(l_sFile, l_lines)) {
        return l_values;
    }
    // Value lines above the first section belong to no key.
    bool l_bInKey = false;
    for (const std::string& l_sLine : l_lines) {
        const Line l_line = ParseLine(l_sLine);
        if (l_line.kind == Line::Kind::kSection) {
            l_bInKey = SameNoCase(l_line.sName, a_sKey);
        } else if (l_line.kind == Line::Kind::kValue && l_bInKey) {
            // Decode copies the name and the text, as the lines they point into are gone after the
            // return.
            l_values.push_back(Decode(l_line.sName, l_line.sRaw));
        }
    }
    return l_values;
}

// When a name occurs more than once, the first line in the file wins. Without a match r_value is
// left as it was.
bool FindValue(std::string_view a_sKey, std::string_view a_sValueName, Value& r_value)
{
    for (Value& l_value : ValuesOf(a_sKey)) {
        if (SameNoCase(l_value.sName, Trim(a_sValueName))) {
            r_value = std::move(l_value);
            return true;
        }
    }
    return false;
}

// The folder of the file, made with its parents when missing.
bool MakeFolderOf(const std::string& a_sFile)
{
    // Each level cuts off the last part of the path. For "/home/u/.config/qdv/registry.ini" with
    // .config missing, the inner call makes "/home/u/.config" before this one makes "qdv". The
    // recursion ends at an existing entry or at the root.
    const size_t l_nSlash = a_sFile.rfind('/');
    if (l_nSlash == std::string::npos || l_nSlash == 0) {
        return true;
    }
    const std::string l_sFolder = a_sFile.substr(0, l_nSlash);
    struct stat l_info;
    if (::stat(l_sFolder.c_str(), &l_info) == 0) {
        return S_ISDIR(l_info.st_mode);
    }
    if (!MakeFolderOf(l_sFolder)) {
        return false;
    }
    // EEXIST is accepted because another process may make the folder between the stat and the
    // mkdir.
    return ::mkdir(l_sFolder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Expects a_sRaw already in its stored form. The folder comes last in the test, so a call refused
// for its key or name creates nothing on disk.
bool WriteRaw(std::string_view a_sKey, std::string_view a_sValueName, const std::string& a_sRaw)
{
    const std::string l_sFile = FilePath();
    if (l_sFile.empty() || a_sKey.empty() || Trim(a_sValueName).empty() || !MakeFolderOf(l_sFile)) {
        return false;
    }
    return qdv::ini::WriteValue(l_sFile, a_sKey, a_sValueName, a_sRaw);
}

}  // namespace

// An empty result means that neither variable holds an absolute path; callers must test for it
// before touching the file.
std::string FilePath()
{
    std::string l_sFolder;
    if (AbsoluteFolder("XDG_CONFIG_HOME", l_sFolder)) {
        return l_sFolder + "/qdv/registry.ini";
    }
    if (AbsoluteFolder("HOME", l_sFolder)) {
        return l_sFolder + "/.config/qdv/registry.ini";
    }
    return std::string();
}

// On false r_sValue keeps its old content, so a caller can put a default there first.
bool ReadValue(std::string_view a_sKey, std::string_view a_sValueName, std::string& r_sValue)
{
    Value l_value;
    if (a_sValueName.empty() || !FindValue(a_sKey, a_sValueName, l_value)) {
        return false;
    }
    r_sValue = std::move(l_value.sText);
    return true;
}

bool WriteValue(std::string_view a_sKey, std::string_view a_sValueName, std::string_view a_sText)
{
    return WriteRaw(a_sKey, a_sValueName, EncodeText(a_sText));
}

// The detour through uint32_t writes -1 as "dword:ffffffff". The zero padding is required, since
// IsNumberForm accepts eight digits and no fewer.
bool WriteNumber(std::string_view a_sKey, std::string_view a_sValueName, int32_t a_nNumber)
{
    char l_aRaw[32];
    std::snprintf(l_aRaw, sizeof(l_aRaw), "dword:%08x", static_cast<unsigned>(static_cast<uint32_t>(a_nNumber)));
    return WriteRaw(a_sKey, a_sValueName, l_aRaw);
}

// A text is not converted: a stored "12" makes this return false.
bool ReadNumber(std::string_view a_sKey, std::string_view a_sValueName, int32_t& r_nNumber)
{
    Value l_value;
    if (a_sValueName.empty() || !FindValue(a_sKey, a_sValueName, l_value) || l_value.type != ValueType::kNumber) {
        return false;
    }
    r_nNumber = l_value.nNumber;
    return true;
}

// Takes out every matching line, because leaving a duplicate would make it the value that
// FindValue returns next. The section header stays, so KeyExists still finds the key. True also
// when there was nothing to remove.
bool DeleteValue(std::string_view a_sKey, std::string_view a_sValueName)
{
    const std::string l_sFile = FilePath();
    std::vector<std::string> l_lines;
    if (l_sFile.empty() || a_sKey.empty() || !ReadRawLines(l_sFile, l_lines)) {
        return true;
    }
    std::string l_sKept;
    bool l_bInKey = false;
    bool l_bRemoved = false;
    for (const std::string& l_sLine : l_lines) {
        const Line l_line = ParseLine(l_sLine);
        if (l_line.kind == Line::Kind::kSection) {
            l_bInKey = SameNoCase(l_line.sName, a_sKey);
        } else if (l_line.kind == Line::Kind::kValue && l_bInKey && SameNoCase(l_line.sName, Trim(a_sValueName))) {
            l_bRemoved = true;
            continue;
        }
        l_sKept += l_sLine;
    }
    // The file is rewritten only when a line was dropped.
    return !l_bRemoved || qdv::safewrite::WriteFile(l_sFile, l_sKept.data(), l_sKept.size());
}

std::vector<Value> ListValues(std::string_view a_sKey)
{
    return ValuesOf(a_sKey);
}

// A section header is enough; the key needs no values.
bool KeyExists(std::string_view a_sKey)
{
    const std::string l_sFile = FilePath();
    if (l_sFile.empty() || a_sKey.empty()) {
        return false;
    }
    std::ifstream l_in(l_sFile, std::ios::binary);
    std::string l_sLine;
    while (std::getline(l_in, l_sLine)) {
        const size_t l_nStart = l_sLine.find_first_not_of(" \t");
        if (l_nStart == std::string::npos || l_sLine[l_nStart] != '[') {
            continue;
        }
        const size_t l_nEnd = l_sLine.find(']', l_nStart);
        // With '[' at 0 and ']' at 5 the name has 4 characters. Equal lengths keep the comparison
        // below inside the brackets.
        if (l_nEnd == std::string::npos || l_nEnd - l_nStart - 1 != a_sKey.size()) {
            continue;
        }
        bool l_bSame = true;
        for (size_t l_n = 0; l_n < a_sKey.size() && l_bSame; ++l_n) {
            const unsigned char l_a = static_cast<unsigned char>(l_sLine[l_nStart + 1 + l_n]);
            const unsigned char l_b = static_cast<unsigned char>(a_sKey[l_n]);
            l_bSame = (l_a >= 'A' && l_a <= 'Z' ? l_a + 32 : l_a) == (l_b >= 'A' && l_b <= 'Z' ? l_b + 32 : l_b);
        }
        if (l_bSame) {
            return true;
        }
    }
    return false;
}

// Gives direct children only, in file order and in their first spelling. For the key "a", the
// sections "a\b\c" and "A\B" yield the single entry "b", even if "a\b" has no section of its own.
std::vector<std::string> ListSubkeys(std::string_view a_sKey)
{
    std::vector<std::string> l_subkeys;
    std::vector<std::string> l_lines;
    const std::string l_sFile = FilePath();
    std::string_view l_sKey = a_sKey;
    while (!l_sKey.empty() && l_sKey.back() == '\\') {
        l_sKey.remove_suffix(1);
    }
    if (l_sFile.empty() || l_sKey.empty() || !ReadRawLines(l_sFile, l_lines)) {
        return l_subkeys;
    }
    for (const std::string& l_sLine : l_lines) {
        const Line l_line = ParseLine(l_sLine);
        // The size test must come first: it keeps the index in range and leaves at least one
        // character for the child. The separator test keeps "ab\c" from counting as a child of
        // "a".
        if (l_line.kind != Line::Kind::kSection || l_line.sName.size() <= l_sKey.size() + 1 ||
            l_line.sName[l_sKey.size()] != '\\' || !SameNoCase(l_line.sName.substr(0, l_sKey.size()), l_sKey)) {
            continue;
        }
        std::string_view l_sRest = l_line.sName.substr(l_sKey.size() + 1);
        const std::string_view l_sChild = l_sRest.substr(0, l_sRest.find('\\'));
        // Two backslashes in a row after the key leave an empty child name, which is passed over.
        if (l_sChild.empty()) {
            continue;
        }
        bool l_bSeen = false;
        for (const std::string& l_sName : l_subkeys) {
            l_bSeen = l_bSeen || SameNoCase(l_sName, l_sChild);
        }
        if (!l_bSeen) {
            l_subkeys.emplace_back(l_sChild);
        }
    }
    return l_subkeys;
}

}  // namespace qdv::registry
