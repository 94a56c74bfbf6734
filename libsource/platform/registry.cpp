#include "platform/registry.h"

#include <cstdlib>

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

}  // namespace qdv::registry
