/*
 * Keeps the editor's settings in an ini file, each value read and written on its own through the
 * ini helpers, so one missing or malformed number costs only its own default. Load leaves the
 * oldest recent path at the front of the list, while Save writes the front entry as MRU0. The list
 * must therefore be turned to newest first between the two calls.
 */
#include "pakwright/options.h"

#include "platform/ini.h"

#include <unistd.h>

#include <charconv>
#include <string_view>

namespace qdv::pakwright {

namespace {

constexpr std::string_view kOptionsApplication = "Application";
constexpr std::string_view kOptionsRecentFiles = "Recent Files";

// The whole text must be a number that fits: "12" gives 12, while "12px", "+5", an empty value and
// "99999999999" all give the default.
int32_t OptionsReadNumber(const std::string& a_sIni, std::string_view a_sKey, int32_t a_nDefault)
{
    std::string l_sValue;
    if (!qdv::ini::ReadValue(a_sIni, kOptionsApplication, a_sKey, l_sValue)) {
        return a_nDefault;
    }
    int32_t l_nValue = 0;
    const char* l_pEnd = l_sValue.data() + l_sValue.size();
    const auto l_result = std::from_chars(l_sValue.data(), l_pEnd, l_nValue);
    return l_result.ec == std::errc() && l_result.ptr == l_pEnd ? l_nValue : a_nDefault;
}

std::string OptionsRecentKey(int a_nIndex)
{
    return "MRU" + std::to_string(a_nIndex);
}

}  // namespace

std::string TOptions::DefaultIniPath()
{
    std::string l_sProgram(4096, '\0');
    const ssize_t l_nLength = ::readlink("/proc/self/exe", l_sProgram.data(), l_sProgram.size());
    // readlink cuts a long path without an error, so a result that fills the buffer counts as a
    // failure. The fallback is a relative name, resolved against the working directory.
    if (l_nLength <= 0 || static_cast<size_t>(l_nLength) >= l_sProgram.size()) {
        return "pakwright.ini";
    }
    l_sProgram.resize(static_cast<size_t>(l_nLength));
    // The program has no ".exe" to replace here: the ini file is the program's name plus ".ini".
    return l_sProgram + ".ini";
}

bool TOptions::Load()
{
    // Returning here leaves every field and the recent list as they were.
    if (::access(m_sIniPath.c_str(), R_OK) != 0) {
        return false;
    }
    m_nState = OptionsReadNumber(m_sIniPath, "State", 0);
    m_nTop = OptionsReadNumber(m_sIniPath, "Top", 1);
    m_nLeft = OptionsReadNumber(m_sIniPath, "Left", 1);
    m_nHeight = OptionsReadNumber(m_sIniPath, "Height", 0);
    m_nWidth = OptionsReadNumber(m_sIniPath, "Width", 0);
    m_recentFiles.clear();
    // Counting down puts the oldest first: with MRU0 = a and MRU1 = b the list becomes b, a.
    for (int i = kMaxRecentFiles - 1; i >= 0; --i) {
        std::string l_sPath;
        // A value with a carriage return inside (a hand-edited file) names no file the settings
        // could store again: kept, it would fail every save.
        if (qdv::ini::ReadValue(m_sIniPath, kOptionsRecentFiles, OptionsRecentKey(i), l_sPath) && !l_sPath.empty() &&
            l_sPath.find('\r') == std::string::npos) {
            m_recentFiles.push_back(QString::fromStdString(l_sPath));
        }
    }
    return true;
}

bool TOptions::Save()
{
    bool l_bOk = qdv::ini::WriteValue(m_sIniPath, kOptionsApplication, "State", std::to_string(m_nState));
    // The write stands left of && so that it still runs after an earlier one has failed.
    l_bOk = qdv::ini::WriteValue(m_sIniPath, kOptionsApplication, "Top", std::to_string(m_nTop)) && l_bOk;
    l_bOk = qdv::ini::WriteValue(m_sIniPath, kOptionsApplication, "Left", std::to_string(m_nLeft)) && l_bOk;
    l_bOk = qdv::ini::WriteValue(m_sIniPath, kOptionsApplication, "Height", std::to_string(m_nHeight)) && l_bOk;
    l_bOk = qdv::ini::WriteValue(m_sIniPath, kOptionsApplication, "Width", std::to_string(m_nWidth)) && l_bOk;
    // Without this, going from five paths to two would leave the old MRU2 to MRU4 in the file.
    l_bOk = qdv::ini::DeleteSection(m_sIniPath, kOptionsRecentFiles) && l_bOk;
    for (int i = 0; i < static_cast<int>(m_recentFiles.size()) && i < kMaxRecentFiles; ++i) {
        l_bOk = qdv::ini::WriteValue(m_sIniPath, kOptionsRecentFiles, OptionsRecentKey(i),
                                     m_recentFiles[i].toStdString()) &&
                l_bOk;
    }
    return l_bOk;
}

}  // namespace qdv::pakwright
