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

}  // namespace qdv::ini
