// Feeds arbitrary bytes to every reader of the settings files a player keeps and edits by hand
// (or is handed): the ini parser of the platform layer and the engine's ini object over it,
// protected entries, the registry file, and the readers of the game's own settings over those
// files: the client's options and key bindings, the server's settings with its ban lists, the
// online services' settings and the script machine's options.
//
// Input layout: the bytes are split at their first three zero bytes into
//   part 0  the installation's "qdv.ini"
//   part 1  the installation's "qdvplayer.ini"
//   part 2  the user's "registry.ini"
//   part 3  lines: a section, a key, a value and a stored (protected) text
// Missing parts are missing files (part 3: empty names).
//
// For every input the parser reads the fuzzed section and key and a set of the game's keys; then
// the fuzzed value is written under the fuzzed names. A write that succeeds must read back (as
// the reader sees it: blanks around it dropped, one pair of enclosing quotes removed), and must
// leave every other key read before as it was. The engine's ini object must agree with the
// parser on every key (a value cut at 255 characters or its first zero byte). A protected text
// the reader opens must be what was protected; the stored text is revealed as it is. Then the
// game's readers run over the files: the client's options (on a client that is not started) and
// key bindings, the server's settings for a single-player and a multiplayer game (ban lists
// included), the online services' settings and the script machine's options. No crash, no read
// outside a buffer, no leak.
//
// Files live in a temporary installation and configuration folder, removed at exit.
// Seeds are in fuzz/corpus/ini. Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-ini
//   build-fuzz/fuzz/ini_fuzz -max_total_time=180 build-fuzz/corpus-ini fuzz/corpus/ini
#include <sched.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "gamerules/programkind.h"
#include "gamerules/qdplayoptions.h"
#include "guitoolkit/guiman.h"
#include "net/masterserverclient.h"
#include "platform/ini.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "platform/secret.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"
#include "tavinput/tavinput.h"
#include "testsupport/scopedconfighome.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

struct Environment {
    qdv::fuzz::KeptInstall install;
    qdv::test::ScopedConfigHome config{install.Path("config")};
    cpu_set_t affinity;

    Environment()
    {
        Check(install.MakeDir("config/qdv"));
        sched_getaffinity(0, sizeof(affinity), &affinity);
    }
};

// The value as the parser hands it back after writing it.
std::string AsRead(std::string_view a_sValue)
{
    while (!a_sValue.empty() && (a_sValue.front() == ' ' || a_sValue.front() == '\t')) {
        a_sValue.remove_prefix(1);
    }
    while (!a_sValue.empty() && (a_sValue.back() == ' ' || a_sValue.back() == '\t')) {
        a_sValue.remove_suffix(1);
    }
    if (a_sValue.size() >= 2 && (a_sValue.front() == '"' || a_sValue.front() == '\'') &&
        a_sValue.back() == a_sValue.front()) {
        a_sValue = a_sValue.substr(1, a_sValue.size() - 2);
    }
    return std::string(a_sValue);
}

struct Probe {
    std::string section;
    std::string key;
    bool found = false;
    std::string value;
};

// The engine's ini object reads what the parser reads, cut as its C buffer would cut it.
void CheckEngineAgrees(CTavIni& a_ini, const char* a_pFile, const std::string& a_sNative, const Probe& a_probe)
{
    if (a_probe.section.find('\0') != std::string::npos || a_probe.key.find('\0') != std::string::npos) {
        return;
    }
    std::string l_sExpected;
    const bool l_bFound = qdv::ini::ReadValue(a_sNative, a_probe.section, a_probe.key, l_sExpected);
    l_sExpected = l_sExpected.substr(0, 255).c_str();
    CTavString l_sValue("unchanged");
    const int l_nRead = a_ini.ReadIniEntry(l_sValue, CTavString(a_pFile), CTavString(a_probe.section.c_str()),
                                           CTavString(a_probe.key.c_str()));
    Check((l_nRead != 0) == (l_bFound && !l_sExpected.empty()));
    Check(l_nRead == 0 ? l_sValue == "unchanged" : std::string(l_sValue.CStr()) == l_sExpected);
    CTavString l_sProtected;
    int l_nWasPlain = -1;
    if (a_ini.ReadProtectedEntry(l_sProtected, CTavString(a_pFile), CTavString(a_probe.section.c_str()),
                                 CTavString(a_probe.key.c_str()), &l_nWasPlain) != 0) {
        Check(l_nRead != 0 && (l_nWasPlain == 0 || l_nWasPlain == 1));
        Check(l_nWasPlain == 0 || std::string(l_sProtected.CStr()) == l_sExpected);
    }
}

void ParserChecks(const std::string& a_sNative, const std::vector<std::string>& a_names)
{
    const std::string& l_sSection = a_names[0];
    const std::string& l_sKey = a_names[1];
    const std::string& l_sValue = a_names[2];
    const std::pair<std::string, std::string> l_names[] = {{l_sSection, l_sKey},
                                                           {"Server Options", "Max Players"},
                                                           {"Game Options", "Client CPU Affinity"},
                                                           {"Keymapping", "ACTION_MOVE_FORWARD"},
                                                           {"Banned IPs", "0"},
                                                           {"Online Services", "Service Address"},
                                                           {"Video Options", "Enable VSync"},
                                                           {"Script Options", "Enable Debugger"}};
    std::vector<Probe> l_probes;
    for (const auto& l_name : l_names) {
        Probe l_probe;
        l_probe.section = l_name.first;
        l_probe.key = l_name.second;
        l_probes.push_back(l_probe);
    }
    CTavIni l_ini;
    const char* l_pFile = ".\\qdvplayer.ini";
    for (Probe& r_probe : l_probes) {
        r_probe.found = qdv::ini::ReadValue(a_sNative, r_probe.section, r_probe.key, r_probe.value);
        CheckEngineAgrees(l_ini, l_pFile, a_sNative, r_probe);
    }
    if (!qdv::ini::WriteValue(a_sNative, l_sSection, l_sKey, l_sValue)) {
        return;
    }
    std::string l_sBack;
    Check(qdv::ini::ReadValue(a_sNative, l_sSection, l_sKey, l_sBack));
    Check(l_sBack == AsRead(l_sValue));
    for (size_t i = 1; i < l_probes.size(); ++i) {
        const Probe& l_probe = l_probes[i];
        std::string l_sNow;
        const bool l_bFound = qdv::ini::ReadValue(a_sNative, l_probe.section, l_probe.key, l_sNow);
        // The probe is the written key itself when the names match (they are the game's names).
        std::string l_sWrittenSection = AsRead(l_sSection);
        std::string l_sWrittenKey = AsRead(l_sKey);
        const auto l_lower = [](std::string a_s) {
            for (char& r_c : a_s) {
                if (r_c >= 'A' && r_c <= 'Z') {
                    r_c = static_cast<char>(r_c - 'A' + 'a');
                }
            }
            return a_s;
        };
        if (l_lower(l_sWrittenSection) == l_lower(l_probe.section) && l_lower(l_sWrittenKey) == l_lower(l_probe.key)) {
            continue;
        }
        Check(l_bFound == l_probe.found);
        Check(!l_bFound || l_sNow == l_probe.value);
    }
}

void SecretChecks(const std::string& a_sStored, const std::string& a_sValue)
{
    std::string l_sRevealed = "x";
    const qdv::secret::Revealed l_kind = qdv::secret::Reveal(a_sStored, l_sRevealed);
    if (l_kind == qdv::secret::Revealed::kFailed) {
        Check(l_sRevealed.empty());
    } else if (l_kind == qdv::secret::Revealed::kPlain) {
        Check(!qdv::secret::IsProtected(a_sStored) && l_sRevealed == a_sStored);
    }
    std::string l_sText;
    if (qdv::secret::Protect(a_sValue, l_sText)) {
        Check(qdv::secret::IsProtected(l_sText));
        std::string l_sBack;
        Check(qdv::secret::Reveal(l_sText, l_sBack) == qdv::secret::Revealed::kProtected && l_sBack == a_sValue);
    }
}

void ClientReaders()
{
    auto l_pBase = std::make_unique<CTavBase>();
    g_pTavBase = l_pBase.get();
    ProgramKind = PROGRAM_KIND_CLIENT;
    auto l_pManager = std::make_unique<CQDAppManager>();
    g_pAppManager = l_pManager.get();
    l_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
    CQDClientProgram& r_program = GetClientProgram();
    r_program.m_bHeadless = true;
    r_program.m_pGuiMan = std::make_unique<CGuiMan>();
    r_program.m_pInput = std::make_unique<CTavInput>();
    CQDClientAppInternal& r_in = *GetQDClientApp()->GetInternal();
    CQDClientOptions l_options;
    r_in.m_pOptions = &l_options;
    r_in.LoadOptions();
    r_in.RegisterInputControls();
    r_in.m_pOptions = nullptr;
    sched_setaffinity(0, sizeof(qdv::fuzz::Kept<Environment>().affinity), &qdv::fuzz::Kept<Environment>().affinity);

    LoadOnlineSettings();
    SetOnlineSettings(CQDOnlineSettings());
    {
        CVirtualMachine l_machine;
    }

    r_program.m_pInput.reset();
    r_program.m_pGuiMan.reset();
    l_pManager.reset();
    g_pAppManager = nullptr;
    ResetClientProgram();
    g_pTavBase = nullptr;
}

void ServerReaders(bool a_bMultiplayer)
{
    auto l_pBase = std::make_unique<CTavBase>();
    g_pTavBase = l_pBase.get();
    auto l_pManager = std::make_unique<CQDAppManager>();
    g_pAppManager = l_pManager.get();
    l_pManager->m_bMultiplayer = a_bMultiplayer;
    auto* l_pApp = new CServerTavApp();
    l_pManager->AdoptServerApp(l_pApp);
    CServerTavAppInternal& r_server = *l_pApp->GetInternal();
    r_server.m_pServerOptions = new CQDServerOptions();
    r_server.m_nShutdownWarningTime = CServerTavAppInternal::kDefaultShutdownWarning;
    r_server.ReadServerOptions();
    r_server.ReloadBanListsIfChanged();
    l_pManager->DestroyServerApp();
    l_pManager.reset();
    g_pAppManager = nullptr;
    g_pTavBase = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::Kept<Environment>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize > (1u << 16)) {
        return 0;
    }
    Environment& r_env = qdv::fuzz::Kept<Environment>();
    const std::string l_sInput(reinterpret_cast<const char*>(a_pData), a_nSize);
    std::vector<std::string> l_parts;
    size_t l_nPos = 0;
    while (l_parts.size() < 3) {
        const size_t l_nZero = l_sInput.find('\0', l_nPos);
        if (l_nZero == std::string::npos) {
            break;
        }
        l_parts.push_back(l_sInput.substr(l_nPos, l_nZero - l_nPos));
        l_nPos = l_nZero + 1;
    }
    l_parts.push_back(l_sInput.substr(l_nPos));
    const char* const l_apFiles[] = {"qdv.ini", "qdvplayer.ini", "config/qdv/registry.ini"};
    for (size_t i = 0; i < 3; ++i) {
        std::remove(r_env.install.Path(l_apFiles[i]).c_str());
        if (i < l_parts.size()) {
            Check(r_env.install.WriteFile(l_apFiles[i], l_parts[i]));
        }
    }
    std::vector<std::string> l_names;
    if (l_parts.size() == 4) {
        size_t l_nLine = 0;
        while (l_names.size() < 3) {
            const size_t l_nEnd = l_parts[3].find('\n', l_nLine);
            if (l_nEnd == std::string::npos) {
                break;
            }
            l_names.push_back(l_parts[3].substr(l_nLine, l_nEnd - l_nLine));
            l_nLine = l_nEnd + 1;
        }
        l_names.push_back(l_parts[3].substr(l_nLine));
    }
    l_names.resize(4);

    std::string l_sRegistry;
    (void)qdv::registry::ReadValue(l_names[0], l_names[1], l_sRegistry);
    (void)qdv::registry::ReadValue("SOFTWARE\\Ambervale\\QDV\\Quarrydeep", "Version", l_sRegistry);
    SecretChecks(l_names[3], l_names[2]);

    // The game's readers first, on the files as given; they write their defaults back.
    ClientReaders();
    ServerReaders(false);
    ServerReaders(true);

    ParserChecks(r_env.install.Path("qdvplayer.ini"), l_names);
    return 0;
}
