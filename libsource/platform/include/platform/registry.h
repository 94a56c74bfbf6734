// The system registry of the Windows design, kept as an ini-form file in the user's config folder:
//
//   $XDG_CONFIG_HOME/qdv/registry.ini       (~/.config/qdv/registry.ini when XDG_CONFIG_HOME is
//                                             unset, empty or not an absolute path)
//
//   [SOFTWARE\Ambervale\QDV\Quarrydeep]      one section per key, named by its path under the one
//   Version=1.0                               root the game uses; one line per value
//
// Key paths and value names match ignoring ASCII case, as the registry's do. A value is a text or a
// 32-bit number; a number keeps its type in the file as "Name=dword:0000001e" (eight hex digits), and
// a text that would read as one, or whose blanks or quotes at either end would be lost, is written
// between double quotes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qdv::registry {

// The file that holds the registry; empty when neither XDG_CONFIG_HOME nor HOME gives a folder.
std::string FilePath();

// The value of a key; false when the file, the key or the value does not exist. A number reads as
// its decimal text.
bool ReadValue(std::string_view a_sKey, std::string_view a_sValueName, std::string& r_sValue);

// True when the key exists (its section is in the file), whatever values it holds.
bool KeyExists(std::string_view a_sKey);

enum class ValueType { kText, kNumber };

struct Value {
    std::string sName;
    ValueType type = ValueType::kText;
    std::string sText;    // a text value's text, a number's decimal text
    int32_t nNumber = 0;  // a number value's number
};

// Writes a text or a number value, creating the file, its folder and the key on the first write.
// False when the file cannot be written, or for a name or text the file cannot hold (a line break,
// '=' in the name, ']' in the key); the file is then left as it was.
bool WriteValue(std::string_view a_sKey, std::string_view a_sValueName, std::string_view a_sText);
bool WriteNumber(std::string_view a_sKey, std::string_view a_sValueName, int32_t a_nNumber);
// A number value; false when the value is missing or is a text.
bool ReadNumber(std::string_view a_sKey, std::string_view a_sValueName, int32_t& r_nNumber);
// Removes one value and leaves the others; true when it is gone afterwards (also when it never
// was), false when the file cannot be rewritten.
bool DeleteValue(std::string_view a_sKey, std::string_view a_sValueName);
// The values of a key in file order; empty when the key or the file does not exist.
std::vector<Value> ListValues(std::string_view a_sKey);
// The names of the direct subkeys of a key, in the order the file first names each, once each
// (a deeper key "a\\b\\c" makes "b" a subkey of "a" as the registry's implied parents do);
// empty when the key has none or the file does not exist.
std::vector<std::string> ListSubkeys(std::string_view a_sKey);

}  // namespace qdv::registry
