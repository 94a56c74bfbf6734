// The version texts of a program, from the version record that every program of the suite
// carries.
#include "pakwright/commonfiles.h"

#include "platform/os.h"

namespace qdv::pakwright {

std::string GetVersionString(const std::string& a_sFile, const std::string& a_sKey)
{
    std::string l_sValue;
    return qdv::os::ReadVersionRecord(a_sFile, a_sKey, l_sValue) ? l_sValue : std::string();
}

std::string GetOwnVersionString(const std::string& a_sKey) { return qdv::os::GetOwnVersionRecord(a_sKey); }

}  // namespace qdv::pakwright
