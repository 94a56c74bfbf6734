// The updater's registry helpers and the installed versions it compares. All registry keys lie
// under the one root the registry layer keeps (platform/registry.h).
#pragma once

#include <cstdint>
#include <string>

namespace qdv::patcher {

// The longest text a registry text value takes (the buffer of 260 bytes with its end mark).
inline constexpr size_t kMaxRegistryText = 259;

// On failure the text becomes 2076 for "Version", 2077 for "Language", 2078 for "Location" (English
// texts) and stays as it was for any other name.
bool ReadRegistryString(const std::string& a_sKey, const std::string& a_sName, std::string& r_sText);
bool ReadRegistryDword(const std::string& a_sKey, const std::string& a_sName, uint32_t& r_nNumber);
// Refuses a text longer than kMaxRegistryText instead of cutting it.
bool WriteRegistryString(const std::string& a_sKey, const std::string& a_sName, const std::string& a_sText);
bool WriteRegistryDword(const std::string& a_sKey, const std::string& a_sName, uint32_t a_nNumber);
// False only when the value stays because the registry cannot be rewritten.
bool DeleteRegistryValue(const std::string& a_sKey, const std::string& a_sName);
// The dial-up setting of the system; there is none on Linux, so it is never readable.
bool GetAutodialSetting(bool& r_bEnabled);

// The version record of a program file ("FileVersion" as four numbers, "PrivateBuild"). A file
// without the record, or without the piece asked for, leaves the text unchanged.
void GetShortFileVersion(const std::string& a_sNativeFile, std::string& r_sText);  // 1.2.4.0 -> "1.24"
void GetFullFileVersion(const std::string& a_sNativeFile, std::string& r_sText);   // "1.2.4.0"
void GetPrivateBuild(const std::string& a_sNativeFile, std::string& r_sText);      // one leading 0 off

// 1 when the first build series is newer, 2 when the second is, 0 when equal or not comparable.
int CompareBuildSeries(const std::string& a_sFirst, const std::string& a_sSecond, bool a_bBetaInstall);

}  // namespace qdv::patcher
