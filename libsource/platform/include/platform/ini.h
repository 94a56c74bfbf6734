// Ini files with the private-profile rules the game's settings are written for.
//
//   [Section]        sections and keys match ignoring ASCII case; the first match wins
//   Key = value      blanks around key and value are dropped; one pair of enclosing quotes
//   ; comment        (single or double) is removed from a value
//
// Writing keeps every other line of the file as it was, replaces the first matching key in place,
// appends a missing key at the end of its section and a missing section at the end of the file.
// Writes go to a temporary file that is renamed over the original, so a failed write never
// leaves half a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qdv::ini {

// The value of a key; false when the file, the section or the key does not exist. An existing key
// with an empty value answers true with an empty text; the caller decides what empty means.
bool ReadValue(const std::string& a_sNativeFile, std::string_view a_sSection, std::string_view a_sKey,
               std::string& r_sValue);

// Sets a key, creating the file and the section when needed. False when the file cannot be written,
// and for an empty key or a text that would not read back as written (a line break anywhere, '='
// in the key, ']' in the section); the file is then left as it was.
bool WriteValue(const std::string& a_sNativeFile, std::string_view a_sSection, std::string_view a_sKey,
                std::string_view a_sValue);

// Erases the first section of that name: its header line and every line up to the next section
// header, its comments and blank lines included. Every other line stays as it was. True when the
// section is gone afterwards (a missing file or section needs no change and creates nothing);
// false when the file cannot be read or written, and the file is then left as it was.
bool DeleteSection(const std::string& a_sNativeFile, std::string_view a_sSection);

// The key names of a section in file order, each once (a later key of the same name, which
// ReadValue never reaches, is left out); empty when the file or the section does not exist.
std::vector<std::string> ListKeys(const std::string& a_sNativeFile, std::string_view a_sSection);

// An ini file held in memory: read once, changed by any number of reads and writes under the rules
// above, and written back by one Flush, which replaces the file once through qdv::safewrite (one
// temporary file, one rename) instead of once per key. The class library's ini object over the
// system's private-profile functions, as the module editor's preferences use it:
//
//   text     at most kMaxValue characters (a longer value is cut); a missing key gives the default
//   integer  decimal with an optional sign, or hexadecimal after "0x", "0X" or "$"; text that is no
//            such integer (or lies outside 32 bits) gives the default
//   flag     an integer that is not 0; written as "1" or "0"
class Document {
public:
    static constexpr size_t kMaxValue = 2047;

    // Reads the file; a missing file gives an empty document (Flush then creates it). False when
    // the file exists but cannot be read: the document is then empty and Flush refuses, so that a
    // file that could not be read is never replaced by what was written since.
    bool Open(const std::string& a_sNativeFile);
    const std::string& GetFile() const { return m_sFile; }

    // The value of the key; false when the section or the key is missing.
    bool ReadString(std::string_view a_sSection, std::string_view a_sKey, std::string& r_sValue) const;
    std::string ReadString(std::string_view a_sSection, std::string_view a_sKey, std::string_view a_sDefault) const;
    int32_t ReadInteger(std::string_view a_sSection, std::string_view a_sKey, int32_t a_nDefault) const;
    bool ReadBool(std::string_view a_sSection, std::string_view a_sKey, bool a_bDefault) const;
    bool SectionExists(std::string_view a_sSection) const;

    // Sets a key in memory (rules of WriteValue); false, and nothing changed, for names or a value
    // that would not read back as written.
    bool WriteString(std::string_view a_sSection, std::string_view a_sKey, std::string_view a_sValue);
    bool WriteInteger(std::string_view a_sSection, std::string_view a_sKey, int32_t a_nValue);
    bool WriteBool(std::string_view a_sSection, std::string_view a_sKey, bool a_bValue);
    // Erases the first section of that name (rules of DeleteSection).
    void EraseSection(std::string_view a_sSection);

    // Writes the document over the file when it was changed since Open; true when nothing needed
    // writing. On failure the old file stays whole and r_pError (optional) gets a text naming the
    // file.
    bool Flush(std::string* r_pError = nullptr);

private:
    std::string m_sFile;
    std::vector<std::string> m_lines;
    bool m_bCrLf = false;
    bool m_bChanged = false;
    bool m_bUnreadable = false;
};

// An integer under the Document's rules; false for text that is none.
bool ParseIniInteger(std::string_view a_sText, int32_t& r_nValue);

}  // namespace qdv::ini
