// The system registry of the Windows design, kept as an ini-form file in the user's config folder:
//
//   $XDG_CONFIG_HOME/qdv/registry.ini       (~/.config/qdv/registry.ini when XDG_CONFIG_HOME is
//                                             unset, empty or not an absolute path)
//
//   [SOFTWARE\Ambervale\QDV\Quarrydeep]      one section per key, named by its path under the one
//   Version=1.0                               root the game uses; one line per value
//
// Key paths and value names match ignoring ASCII case, as the registry's do. A value is text; the
// installer writes it, the programs read it.
#pragma once

#include <string>
#include <string_view>

namespace qdv::registry {

// The file that holds the registry; empty when neither XDG_CONFIG_HOME nor HOME gives a folder.
std::string FilePath();

// The value of a key; false when the file, the key or the value does not exist.
bool ReadValue(std::string_view a_sKey, std::string_view a_sValueName, std::string& r_sValue);

// True when the key exists (its section is in the file), whatever values it holds.
bool KeyExists(std::string_view a_sKey);

}  // namespace qdv::registry
