#include "platform/registry.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/ini.h"

namespace qdv::registry {

namespace {

// A base folder from the environment counts only when it is an absolute path.
bool AbsoluteFolder(const char* a_pVariable, std::string& r_sFolder)
{
    const char* l_pValue = std::getenv(a_pVariable);
    if (l_pValue == nullptr || l_pValue[0] != '/') {
        return false;
    }
    r_sFolder = l_pValue;
    return true;
}

}  // namespace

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

bool ReadValue(std::string_view a_sKey, std::string_view a_sValueName, std::string& r_sValue)
{
    const std::string l_sFile = FilePath();
    if (l_sFile.empty() || a_sKey.empty() || a_sValueName.empty()) {
        return false;
    }
    return qdv::ini::ReadValue(l_sFile, a_sKey, a_sValueName, r_sValue);
}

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

}  // namespace qdv::registry
