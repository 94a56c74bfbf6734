#include "hostshell/servercommandline.h"

#include <cstring>
#include <string>
#include <vector>

#include "gamerules/qdplayoptions.h"
#include "hostshell/hostserver.h"
#include "platform/process.h"
#include "platform/instance.h"
#include "servermodule/gamesaves.h"

namespace server_command_line {

// In the order the parser tests them. Each takes one parameter; "-module" and "-load" are left
// to the second pass, which starts the first of them.
constexpr const char* kOptions[] = {
    "-maxclients",     "-port",           "-servervault",      "-publicserver",   "-module",
    "-load",           "-pvp",            "-minlevel",         "-maxlevel",       "-reloadwhenempty",
    "-cpu",            "-pauseandplay",   "-servername",       "-gametype",       "-autosaveinterval",
    "-playerpassword", "-dmpassword",     "-adminpassword",    "-elc",            "-ilr",
    "-oneparty",       "-difficulty",
};

constexpr int32_t kLevelRangeSetByHand = 2;
constexpr uint32_t kMaxClients = 96;
constexpr uint32_t kMaxLevel = 40;
constexpr uint32_t kHighestPort = 65535;

bool IsOption(const char* a_pArgument)
{
    for (const char* l_pName : kOptions) {
        if (std::strcmp(l_pName, a_pArgument) == 0) {
            return true;
        }
    }
    return false;
}

void Trace(const HostTraceFunction& a_trace, const char* a_pFirst, const char* a_pSecond)
{
    if (a_trace) {
        CTavString l_sLine;
        l_sLine.Format("%s %s\n", a_pFirst, a_pSecond);
        a_trace(l_sLine);
    }
}

// The value of the named option of category "JoiningRestrictions"; null when the table lacks it.
int32_t* LevelOption(CQDPlayOptions& r_options, const char* a_pName)
{
    const int32_t l_nIndex = r_options.FindOption(CTavString("JoiningRestrictions"), CTavString(a_pName));
    if (l_nIndex <= 0 || l_nIndex >= CQDPlayOptions::kOptionCount) {
        return nullptr;
    }
    return r_options.m_lstOptions[l_nIndex].m_pValue;
}

// Applies one option of the first pass; false when its value is rejected.
bool ApplyOption(const char* a_pOption, const char* a_pParameter, int* r_pPortGiven, int32_t* r_pPortRequested,
                 CHostServer& r_server, const HostTraceFunction& a_trace)
{
    CQDPlayOptions* l_pOptions = r_server.GetOptions();
    const uint32_t l_nUnsigned = ReadUnsigned32(a_pParameter);
    const int32_t l_nInteger = CTavString(a_pParameter).AsINT();
    const bool l_bFirstIsOne = a_pParameter[0] == '1';
    const std::string l_sOption(a_pOption);

    if (l_sOption == "-maxclients") {
        if (l_nUnsigned == 0 || l_nUnsigned > kMaxClients) {
            return false;
        }
        r_server.SetMaxConnections(static_cast<int32_t>(l_nUnsigned));
        if (l_pOptions != nullptr) {
            l_pOptions->m_nMaxPlayers = static_cast<int32_t>(l_nUnsigned);
        }
    } else if (l_sOption == "-port") {
        if (l_nUnsigned == 0 || l_nUnsigned > kHighestPort) {
            return false;
        }
        if (r_pPortGiven != nullptr) {
            *r_pPortGiven = 1;
        }
        if (r_pPortRequested != nullptr) {
            *r_pPortRequested = static_cast<int32_t>(l_nUnsigned);
        }
        UseGamePort(static_cast<int32_t>(l_nUnsigned), r_server, a_trace);
    } else if (l_sOption == "-servervault") {
        if (l_pOptions != nullptr) {
            l_pOptions->m_bAllowLocalChars = l_bFirstIsOne ? 0 : 1;
        }
    } else if (l_sOption == "-publicserver") {
        r_server.SetPostGameToInternet(l_nInteger == 1);
    } else if (l_sOption == "-pvp") {
        if (l_nUnsigned > 2) {
            return false;
        }
        if (l_pOptions != nullptr) {
            l_pOptions->m_nPVPSetting = static_cast<int32_t>(l_nUnsigned);
        }
    } else if (l_sOption == "-minlevel" || l_sOption == "-maxlevel") {
        const bool l_bMin = l_sOption == "-minlevel";
        if (l_nUnsigned < 1 || l_nUnsigned > kMaxLevel || l_pOptions == nullptr) {
            return false;
        }
        int32_t* l_pMin = LevelOption(*l_pOptions, "MinLevel");
        int32_t* l_pMax = LevelOption(*l_pOptions, "MaxLevel");
        const int32_t l_nValue = static_cast<int32_t>(l_nUnsigned);
        if (l_bMin ? l_nValue > (l_pMax != nullptr ? *l_pMax : 40) : l_nValue < (l_pMin != nullptr ? *l_pMin : 1)) {
            return false;
        }
        if (int32_t* l_pTarget = l_bMin ? l_pMin : l_pMax) {
            *l_pTarget = l_nValue;
            l_pOptions->m_nLeadingValues[0] |= kLevelRangeSetByHand;
        }
    } else if (l_sOption == "-reloadwhenempty") {
        r_server.SetReloadWhenEmpty(l_bFirstIsOne);
    } else if (l_sOption == "-cpu") {
        // A processor out of range, or one the process may not use, changes nothing and says
        // nothing.
        if (l_nUnsigned <= 31) {
            qdv::instance::PinToProcessor(l_nUnsigned);
        }
    } else if (l_sOption == "-pauseandplay") {
        if (l_pOptions != nullptr) {
            l_pOptions->m_bPauseAndPlay = l_bFirstIsOne ? 1 : 0;
        }
    } else if (l_sOption == "-servername") {
        r_server.SetSessionName(CTavString(a_pParameter));
    } else if (l_sOption == "-gametype") {
        if (l_pOptions != nullptr) {
            l_pOptions->m_nGameType = static_cast<uint16_t>(l_nInteger);
        }
    } else if (l_sOption == "-autosaveinterval") {
        if (l_pOptions != nullptr) {
            l_pOptions->m_nInterval = l_nUnsigned > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(l_nUnsigned);
            l_pOptions->m_bAtIntervals = l_nUnsigned != 0 ? 1 : 0;
        }
    } else if (l_sOption == "-playerpassword") {
        r_server.SetPlayerPassword(CTavString(a_pParameter));
    } else if (l_sOption == "-dmpassword") {
        r_server.SetGameMasterPassword(CTavString(a_pParameter));
    } else if (l_sOption == "-adminpassword") {
        r_server.SetServerAdminPassword(CTavString(a_pParameter));
    } else if (l_sOption == "-elc" || l_sOption == "-ilr" || l_sOption == "-oneparty") {
        if (l_pOptions != nullptr) {
            int32_t& r_nField = l_sOption == "-elc"   ? l_pOptions->m_bEnforceLegalCharacters
                                : l_sOption == "-ilr" ? l_pOptions->m_bItemLevelRestrictions
                                                      : l_pOptions->m_bOnePartyOnly;
            r_nField = l_nInteger == 1 ? 1 : 0;
        }
    } else if (l_sOption == "-difficulty") {
        if (l_nUnsigned == 0 || l_nUnsigned > 4) {
            return false;
        }
        if (l_pOptions != nullptr) {
            l_pOptions->SetDifficultyLevel(static_cast<int32_t>(l_nUnsigned), 0);
        }
    }
    return true;
}

// Why "-module" or "-load" started nothing: one log line and one console line.
void Explain(CHostServer& r_server, const HostTraceFunction& a_say, const char* a_pOption, const char* a_pParameter,
             const CTavString& a_sWhy)
{
    CTavString l_sText;
    l_sText.Format("%s %s: %s", a_pOption, a_pParameter, a_sWhy.CStr());
    CTavString l_sLine;
    l_sLine.Format("[%s] %s\n", r_server.TimeStamp().CStr(), l_sText.CStr());
    r_server.Log(l_sLine);
    if (a_say) {
        a_say(l_sText + CTavString("\n"));
    }
}

// Starts saved game N when a folder of that number holds a saved-game file: the load's answer, or
// -1 with the reason when no folder qualified.
int LoadSavedGameNumber(const char* a_pNumber, CHostServer& r_server, CTavString& r_sWhy)
{
    const int32_t l_nNumber = CTavString(a_pNumber).AsINT();
    if (l_nNumber < 0 || l_nNumber > game_saves::kLastSaveNumber) {
        r_sWhy = CTavString("save numbers run from 0 to 999999");
        return -1;
    }
    bool l_bFolder = false;
    for (const CTavString& l_sFolder : r_server.ListSavedGameFolders()) {
        if (l_sFolder.AsINT() != l_nNumber) {
            continue;
        }
        l_bFolder = true;
        const std::vector<CTavString> l_files = r_server.ListSaveFiles(l_sFolder);
        if (l_files.empty()) {
            continue;
        }
        const CTavString& l_sFile = l_files.front();
        return r_server.LoadSavedGame(l_nNumber, l_sFolder.SubString(9),
                                      l_sFile.Left(l_sFile.GetLength() > 4 ? l_sFile.GetLength() - 4 : 0), r_sWhy);
    }
    r_sWhy.Format(l_bFolder ? "the folder of saved game %d holds no saved-game file"
                            : "no saved game numbered %d in the saves folder",
                  l_nNumber);
    return -1;
}

}  // namespace server_command_line

uint32_t ReadUnsigned32(const char* a_pText)
{
    if (a_pText == nullptr) {
        return 0;
    }
    const char* l_p = a_pText;
    while (*l_p == ' ' || (*l_p >= '\t' && *l_p <= '\r')) {
        ++l_p;
    }
    bool l_bNegative = false;
    if (*l_p == '+' || *l_p == '-') {
        l_bNegative = *l_p == '-';
        ++l_p;
    }
    uint64_t l_nValue = 0;
    bool l_bOverflow = false;
    for (; *l_p >= '0' && *l_p <= '9'; ++l_p) {
        l_nValue = l_nValue * 10 + static_cast<uint64_t>(*l_p - '0');
        if (l_nValue > 0xFFFFFFFFull) {
            l_bOverflow = true;
            l_nValue = 0xFFFFFFFFull;
        }
    }
    if (l_bOverflow) {
        return 0xFFFFFFFFu;
    }
    const uint32_t l_nResult = static_cast<uint32_t>(l_nValue);
    return l_bNegative ? static_cast<uint32_t>(0u - l_nResult) : l_nResult;
}

bool CheckServerCommandLine(int a_nCount, const char* const* a_pArguments, std::string& r_sProblem)
{
    using namespace server_command_line;
    // Pairs as the first pass pairs them: every option takes the next argument, whatever it is.
    for (int i = 1; i < a_nCount; i += 2) {
        const char* l_pArgument = a_pArguments[i];
        if (!IsOption(l_pArgument)) {
            const std::string l_sShown = qdv::process::ShownArgument(l_pArgument);
            r_sProblem = l_pArgument[0] == '-' ? "unknown option '" + l_sShown + "'" : "'" + l_sShown + "' is not an option";
            return false;
        }
        if (i + 1 >= a_nCount) {
            r_sProblem = std::string("the option '") + qdv::process::ShownArgument(l_pArgument) + "' needs a value";
            return false;
        }
    }
    return true;
}

const char* ServerCommandLineUsage()
{
    return "usage: qdhost [-headless] [-module NAME | -load NUMBER] [-port N] [-maxclients N] [-servername TEXT]\n"
           "              [-playerpassword TEXT] [-dmpassword TEXT] [-adminpassword TEXT] [-servervault 0|1]\n"
           "              [-publicserver 0|1] [-pvp 0-2] [-minlevel N] [-maxlevel N] [-difficulty 1-4]\n"
           "              [-gametype N] [-autosaveinterval N] [-reloadwhenempty 0|1] [-pauseandplay 0|1]\n"
           "              [-elc 0|1] [-ilr 0|1] [-oneparty 0|1] [-cpu N]\n";
}

int ParseServerCommandLine(int a_nCount, const char* const* a_pArguments, int* r_pPortGiven, CHostServer& r_server,
                           const HostTraceFunction& a_trace, int32_t* r_pPortRequested, const HostTraceFunction& a_say)
{
    using namespace server_command_line;
    if (!r_server.HasServer()) {
        return 0;
    }
    // First pass.
    for (int i = 1; i < a_nCount; ++i) {
        const char* l_pArgument = a_pArguments[i];
        if (!IsOption(l_pArgument)) {
            Trace(a_trace, l_pArgument, "not understood");
            return 0;
        }
        if (std::strcmp(l_pArgument, "-module") == 0 || std::strcmp(l_pArgument, "-load") == 0) {
            ++i;
            continue;
        }
        if (i + 1 >= a_nCount) {
            Trace(a_trace, l_pArgument, "requires one parameter");
            return 0;
        }
        ++i;
        if (!ApplyOption(l_pArgument, a_pArguments[i], r_pPortGiven, r_pPortRequested, r_server, a_trace)) {
            Trace(a_trace, "Invalid argument to", l_pArgument);
        }
    }
    // Second pass: the first module or saved game.
    for (int i = 1; i < a_nCount; ++i) {
        const char* l_pArgument = a_pArguments[i];
        const bool l_bModule = std::strcmp(l_pArgument, "-module") == 0;
        const bool l_bLoad = std::strcmp(l_pArgument, "-load") == 0;
        if (!l_bModule && !l_bLoad) {
            continue;
        }
        if (i + 1 >= a_nCount) {
            Trace(a_trace, l_pArgument, l_bModule ? "requires one parameter" : "requires three parameters");
            return 0;
        }
        CTavString l_sWhy;
        if (l_bModule) {
            const int l_nResult = r_server.LoadModule(CTavString(a_pArguments[i + 1]), l_sWhy);
            if (l_nResult == 0) {
                Explain(r_server, a_say, l_pArgument, a_pArguments[i + 1], l_sWhy);
            }
            return l_nResult;
        }
        const int l_nResult = LoadSavedGameNumber(a_pArguments[i + 1], r_server, l_sWhy);
        if (l_nResult <= 0) {
            Explain(r_server, a_say, l_pArgument, a_pArguments[i + 1], l_sWhy);
        }
        if (l_nResult >= 0) {
            return l_nResult;
        }
        Trace(a_trace, "Invalid argument to", "-load");
    }
    return 1;
}

void UseGamePort(int32_t a_nPort, CHostServer& r_server, const HostTraceFunction& a_trace)
{
    const int l_nOldPort = r_server.GetGamePort();
    if (l_nOldPort == a_nPort) {
        return;
    }
    r_server.CloseGameSocket();
    if (a_nPort > 0 && a_nPort <= 65535 && r_server.OpenGameSocket(static_cast<uint16_t>(a_nPort))) {
        return;
    }
    const auto l_trace = [&](const char* a_pText, long a_nValue) {
        if (a_trace) {
            CTavString l_sLine;
            l_sLine.Format("%s %ld\n", a_pText, a_nValue);
            a_trace(l_sLine);
        }
    };
    l_trace("Unable to use port", a_nPort);
    if (l_nOldPort != -1) {
        const bool l_bRestored = r_server.OpenGameSocket(static_cast<uint16_t>(l_nOldPort));
        l_trace(l_bRestored ? "Restored port" : "Unable to restore port", l_nOldPort);
    }
}
