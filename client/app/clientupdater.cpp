/*
 * Decides whether a reported build is newer than the client's own, and hands over to the updater
 * program by starting it and then asking the client to quit.
 */
#include "clientapp/clientupdater.h"

#include <unistd.h>

#include <climits>
#include <vector>

#include "platform/numtext.h"
#include "platform/process.h"
#include "tavbase/tavbase.h"

namespace clientupdater_cpp {

std::string& OverridePath()
{
    static std::string s_sPath;
    return s_sPath;
}

}  // namespace clientupdater_cpp

namespace qdv::client {

bool IsNewerBuild(const CTavString& a_sReported, const CTavString& a_sOwn)
{
    if (a_sReported.IsEmpty()) {
        return false;
    }
    // Compared as numbers, so "1000" is newer than "999"; equal builds are not newer.
    return qdv::num::ParseLong32(a_sOwn.CStr()) < qdv::num::ParseLong32(a_sReported.CStr());
}

std::string UpdaterProgramPath()
{
    if (!clientupdater_cpp::OverridePath().empty()) {
        return clientupdater_cpp::OverridePath();
    }
    char l_aPath[PATH_MAX];
    const ssize_t l_nLength = ::readlink("/proc/self/exe", l_aPath, sizeof(l_aPath) - 1);
    if (l_nLength <= 0) {
        return std::string();
    }
    // readlink writes no terminating zero, so the string is built from the returned length.
    std::string l_sPath(l_aPath, static_cast<size_t>(l_nLength));
    const size_t l_nSlash = l_sPath.rfind('/');
    if (l_nSlash == std::string::npos) {
        return std::string();
    }
    // The slash is kept: "/opt/game/client" gives "/opt/game/qdpatcher".
    return l_sPath.substr(0, l_nSlash + 1) + "qdpatcher";
}

void SetUpdaterProgramPath(const std::string& a_sPath)
{
    // An empty path removes the override, and the path beside the executable is used again.
    clientupdater_cpp::OverridePath() = a_sPath;
}

bool StartUpdater(int32_t a_bDungeonMaster)
{
    const std::string l_sProgram = UpdaterProgramPath();
    if (l_sProgram.empty()) {
        return false;
    }
    const std::vector<std::string> l_arguments = {l_sProgram, a_bDungeonMaster != 0 ? "-internaldmc" : "-internal"};
    if (!qdv::process::Start(l_sProgram, l_arguments)) {
        return false;
    }
    // Posted only after a successful start, so a failed one leaves the client running.
    TavPostQuitRequest(0);
    return true;
}

}  // namespace qdv::client
