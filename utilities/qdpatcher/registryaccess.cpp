#include "qdpatcher/registryaccess.h"

#include <array>
#include <cstdio>

#include "platform/os.h"
#include "platform/registry.h"
#include "qdpatcher/stringtable.h"

namespace qdv::patcher {

namespace {

// The four numbers of a "FileVersion" text; false unless it reads as four.
bool FourNumbers(const std::string& a_sNativeFile, std::array<int, 4>& r_parts)
{
    std::string l_sVersion;
    if (!qdv::os::ReadVersionRecord(a_sNativeFile, "FileVersion", l_sVersion)) {
        return false;
    }
    char l_cEnd = 0;
    return std::sscanf(l_sVersion.c_str(), "%d.%d.%d.%d%c", &r_parts[0], &r_parts[1], &r_parts[2], &r_parts[3],
                       &l_cEnd) == 4;
}

}  // namespace

bool ReadRegistryString(const std::string& a_sKey, const std::string& a_sName, std::string& r_sText)
{
    std::string l_sValue;
    if (qdv::registry::ReadValue(a_sKey, a_sName, l_sValue) && l_sValue.size() <= kMaxRegistryText) {
        r_sText = l_sValue;
        return true;
    }
    int l_nFailure = 0;
    if (a_sName == "Version") {
        l_nFailure = 2076;
    } else if (a_sName == "Language") {
        l_nFailure = 2077;
    } else if (a_sName == "Location") {
        l_nFailure = 2078;
    }
    if (l_nFailure != 0) {
        r_sText = LoadString(l_nFailure).toStdString();
    }
    return false;
}

bool ReadRegistryDword(const std::string& a_sKey, const std::string& a_sName, uint32_t& r_nNumber)
{
    int32_t l_nNumber = 0;
    if (!qdv::registry::ReadNumber(a_sKey, a_sName, l_nNumber)) {
        return false;
    }
    r_nNumber = static_cast<uint32_t>(l_nNumber);
    return true;
}

bool WriteRegistryString(const std::string& a_sKey, const std::string& a_sName, const std::string& a_sText)
{
    if (a_sText.size() > kMaxRegistryText) {
        return false;
    }
    return qdv::registry::WriteValue(a_sKey, a_sName, a_sText);
}

bool WriteRegistryDword(const std::string& a_sKey, const std::string& a_sName, uint32_t a_nNumber)
{
    return qdv::registry::WriteNumber(a_sKey, a_sName, static_cast<int32_t>(a_nNumber));
}

bool DeleteRegistryValue(const std::string& a_sKey, const std::string& a_sName)
{
    return qdv::registry::DeleteValue(a_sKey, a_sName);
}

bool GetAutodialSetting(bool& r_bEnabled)
{
    r_bEnabled = false;
    return false;
}

void GetShortFileVersion(const std::string& a_sNativeFile, std::string& r_sText)
{
    std::array<int, 4> l_parts{};
    if (FourNumbers(a_sNativeFile, l_parts)) {
        r_sText = std::to_string(l_parts[0]) + "." + std::to_string(l_parts[1]) + std::to_string(l_parts[2]);
    }
}

void GetFullFileVersion(const std::string& a_sNativeFile, std::string& r_sText)
{
    std::array<int, 4> l_parts{};
    if (FourNumbers(a_sNativeFile, l_parts)) {
        r_sText = std::to_string(l_parts[0]) + "." + std::to_string(l_parts[1]) + "." + std::to_string(l_parts[2]) +
                  "." + std::to_string(l_parts[3]);
    }
}

void GetPrivateBuild(const std::string& a_sNativeFile, std::string& r_sText)
{
    std::string l_sBuild;
    if (!qdv::os::ReadVersionRecord(a_sNativeFile, "PrivateBuild", l_sBuild)) {
        return;
    }
    if (!l_sBuild.empty() && l_sBuild[0] == '0') {
        l_sBuild.erase(0, 1);
    }
    r_sText = l_sBuild;
}

int CompareBuildSeries(const std::string& a_sFirst, const std::string& a_sSecond, bool a_bBetaInstall)
{
    if (a_sSecond.find('.') != std::string::npos || a_sFirst.size() != 4 || a_sSecond.size() != 4 || a_bBetaInstall) {
        return 0;
    }
    for (size_t l_n = 0; l_n < 2; ++l_n) {
        if (a_sFirst[l_n] > a_sSecond[l_n]) {
            return 1;
        }
        if (a_sFirst[l_n] < a_sSecond[l_n]) {
            return 2;
        }
    }
    return 0;
}

}  // namespace qdv::patcher
