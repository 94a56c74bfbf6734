/*
 * Gives tests a throwaway game server to talk to: it builds character file bytes, prepares a demo
 * installation, and runs the server as a child process steered through its console. The demo is
 * built once per test program and copied for each caller. A server reads its commands from a pipe
 * and writes its console to a file in its folder, and the waiting code reads that file again and
 * again to learn how far the server has come. Start, or StartServing which adds port choice and
 * retries, comes before Command and the waits; Stop ends the process and closes the pipe.
 */
#include "testsupport/hostrun.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"

extern char** environ;

namespace qdv::test {

// Binds a socket to port 0, which makes the system pick an unused port, and reads the choice back
// with getsockname. The socket is closed before returning, so the port is free but not reserved:
// another program may take it before the caller binds it. Returns 0 when a socket call fails.
uint16_t FreeUdpPort()
{
    const int l_nSocket = socket(AF_INET, SOCK_DGRAM, 0);
    if (l_nSocket < 0) {
        return 0;
    }
    sockaddr_in l_address{};
    l_address.sin_family = AF_INET;
    l_address.sin_addr.s_addr = htonl(INADDR_ANY);
    l_address.sin_port = 0;
    socklen_t l_nLength = sizeof(l_address);
    uint16_t l_nPort = 0;
    if (bind(l_nSocket, reinterpret_cast<sockaddr*>(&l_address), sizeof(l_address)) == 0 &&
        getsockname(l_nSocket, reinterpret_cast<sockaddr*>(&l_address), &l_nLength) == 0) {
        l_nPort = ntohs(l_address.sin_port);
    }
    close(l_nSocket);
    return l_nPort;
}

// Runs a program to its end, with no time limit. The first word is the program's path, which
// posix_spawn does not search for in PATH. Only a normal exit with status 0 counts as success; a
// death by signal gives false.
bool RunTool(const std::vector<std::string>& a_words)
{
    if (a_words.empty()) {
        return false;
    }
    // The argument array needs writable char pointers, so it points into this copy, which must
    // stay unchanged until the spawn.
    std::vector<std::string> l_words = a_words;
    std::vector<char*> l_argv;
    for (std::string& r_word : l_words) {
        l_argv.push_back(r_word.data());
    }
    l_argv.push_back(nullptr);
    pid_t l_nPid = -1;
    if (posix_spawn(&l_nPid, l_argv[0], nullptr, nullptr, l_argv.data(), environ) != 0) {
        return false;
    }
    int l_nStatus = 0;
    return waitpid(l_nPid, &l_nStatus, 0) == l_nPid && WIFEXITED(l_nStatus) && WEXITSTATUS(l_nStatus) == 0;
}

namespace {

CTavLocString Text(const std::string& a_sText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_sText.c_str()));
    return l_sText;
}

}  // namespace

// Builds the file in memory, top struct first, then the class list with its known spells, then the
// level list. Both lists get exactly one element, so the character has a single class.
std::vector<uint8_t> CharacterFileBytes(const TestCharacter& a_character)
{
    CResGFF l_gff;
    CResGFFStructRef l_top;
    l_gff.CreateGFFFile(&l_top, CTavString("BIC "), CTavString("V3.2"));
    l_gff.WriteFieldCTavLocString(&l_top, Text(a_character.firstName), "FirstName");
    l_gff.WriteFieldCTavLocString(&l_top, Text(a_character.lastName), "LastName");
    l_gff.WriteFieldBYTE(&l_top, 1, "IsPC");
    l_gff.WriteFieldBYTE(&l_top, 7, "Race");
    l_gff.WriteFieldWORD(&l_top, 6, "Appearance_Type");
    for (const char* l_pAbility : {"Str", "Dex", "Con", "Int", "Wis", "Cha"}) {
        // Only "Str" begins with 'S', so it takes the caller's strength and the other five
        // abilities are 16.
        l_gff.WriteFieldBYTE(&l_top, l_pAbility[0] == 'S' ? a_character.strength : 16, l_pAbility);
    }
    if (a_character.gold != 0) {
        l_gff.WriteFieldDWORD(&l_top, a_character.gold, "Gold");
    }
    l_gff.WriteFieldSHORT(&l_top, a_character.hitPoints, "HitPoints");
    l_gff.WriteFieldSHORT(&l_top, a_character.hitPoints, "CurrentHitPoints");
    l_gff.WriteFieldSHORT(&l_top, a_character.hitPoints, "MaxHitPoints");
    CResGFFListRef l_classes;
    l_gff.AddList(&l_classes, &l_top, "ClassList");
    CResGFFStructRef l_class;
    l_gff.AddListElement(&l_class, &l_classes, 2);
    // ---- spell casters ----
    l_gff.WriteFieldINT(&l_class, a_character.classId, "Class");
    l_gff.WriteFieldSHORT(&l_class, 1, "ClassLevel");
    // Groups the (level, spell) pairs into one list per spell level, keeping their order. The
    // pairs (0, 5), (1, 7), (0, 9) give KnownList0 with 5 and 9, and KnownList1 with 7. Pairs with
    // a level above 9 are not written.
    for (uint8_t l_nLevel = 0; l_nLevel < 10; ++l_nLevel) {
        CResGFFListRef l_known;
        bool l_bListed = false;
        for (const auto& [l_nSpellLevel, l_nSpell] : a_character.knownSpells) {
            if (l_nSpellLevel != l_nLevel) {
                continue;
            }
            // The list is added at the first spell of its level, so a level without spells has no
            // list at all rather than an empty one.
            if (!l_bListed) {
                char l_aLabel[24];
                std::snprintf(l_aLabel, sizeof(l_aLabel), "KnownList%d", static_cast<int>(l_nLevel));
                l_gff.AddList(&l_known, &l_class, l_aLabel);
                l_bListed = true;
            }
            CResGFFStructRef l_entry;
            l_gff.AddListElement(&l_entry, &l_known, 3);
            l_gff.WriteFieldWORD(&l_entry, l_nSpell, "Spell");
        }
    }
    // ---- end spell casters ----
    // A sturdy first level: a high hit die keeps the character standing through the demo's fights.
    CResGFFListRef l_levels;
    l_gff.AddList(&l_levels, &l_top, "LvlStatList");
    CResGFFStructRef l_level;
    l_gff.AddListElement(&l_level, &l_levels, 0);
    l_gff.WriteFieldBYTE(&l_level, static_cast<uint8_t>(a_character.classId), "LvlStatClass");
    l_gff.WriteFieldBYTE(&l_level, 60, "LvlStatHitDie");
    std::vector<uint8_t> l_bytes;
    l_gff.SaveToBuffer(l_bytes);
    return l_bytes;
}

// Ends any earlier server first, without a grace period, then spawns the new one with a pipe as
// its standard input and the console file as its output. On failure r_sError says why and no
// process or pipe end is kept.
bool ServerProcess::Start(const std::string& a_sProgram, const std::string& a_sFolder,
                          const std::vector<std::string>& a_arguments, std::string& r_sError)
{
    Stop(0);
    m_sOutput = a_sFolder + "/console.txt";
    int l_aPipe[2];
    if (pipe(l_aPipe) != 0) {
        r_sError = "no pipe";
        return false;
    }
    posix_spawn_file_actions_t l_actions;
    posix_spawn_file_actions_init(&l_actions);
    posix_spawn_file_actions_adddup2(&l_actions, l_aPipe[0], 0);
    // The child must not hold the pipe's write end, or it would not see the end of its input once
    // this side closes.
    posix_spawn_file_actions_addclose(&l_actions, l_aPipe[1]);
    // Opened before the change of folder below, so a relative a_sFolder names the same file here
    // as in Output(), which runs in the parent's folder. O_TRUNC drops an earlier run's text, so
    // an old "Running" cannot be mistaken for the new server's.
    posix_spawn_file_actions_addopen(&l_actions, 1, m_sOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&l_actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&l_actions, a_sFolder.c_str());
    std::vector<std::string> l_words{a_sProgram, "-headless"};
    l_words.insert(l_words.end(), a_arguments.begin(), a_arguments.end());
    std::vector<char*> l_argv;
    for (std::string& r_word : l_words) {
        l_argv.push_back(r_word.data());
    }
    l_argv.push_back(nullptr);
    const int l_nResult = posix_spawn(&m_nPid, a_sProgram.c_str(), &l_actions, nullptr, l_argv.data(), environ);
    posix_spawn_file_actions_destroy(&l_actions);
    close(l_aPipe[0]);
    if (l_nResult != 0) {
        close(l_aPipe[1]);
        m_nPid = -1;
        r_sError = a_sProgram + " did not start";
        return false;
    }
    m_nInput = l_aPipe[1];
    return true;
}

std::string ServerProcess::Output() const
{
    std::ifstream l_in(m_sOutput);
    std::stringstream l_text;
    l_text << l_in.rdbuf();
    return l_text.str();
}

// True means the whole line went into the pipe, not that the server has acted on it.
bool ServerProcess::Command(const std::string& a_sLine)
{
    // A server that has just ended closed its console: the write then answers an error instead of
    // ending the whole test program with SIGPIPE.
    static const bool s_bPipeSignalIgnored = [] { return signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
    (void)s_bPipeSignalIgnored;
    const std::string l_sLine = a_sLine + "\n";
    return m_nInput >= 0 && write(m_nInput, l_sLine.data(), l_sLine.size()) == static_cast<ssize_t>(l_sLine.size());
}

// Asks without blocking. Once the end is seen, the process is reaped and its id cleared, so a
// later Stop finds nothing to end and returns true however the server ended.
bool ServerProcess::Running()
{
    if (m_nPid <= 0) {
        return false;
    }
    int l_nStatus = 0;
    if (waitpid(m_nPid, &l_nStatus, WNOHANG) == m_nPid) {
        m_nPid = -1;
        return false;
    }
    return true;
}

bool ServerProcess::WaitUntilServing(int a_nMilliseconds)
{
    // The host's message when it could not open its game port.
    static const char* const kNoPort = "Could not establish network communication";
    const auto l_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(a_nMilliseconds);
    for (;;) {
        // The console is tested before the clock, so even a limit of 0 ms gets one full check. A
        // server that has already ended fails here even if it had printed "Running".
        const std::string l_sOutput = Output();
        if (l_sOutput.find(kNoPort) != std::string::npos || !Running()) {
            return false;
        }
        if (l_sOutput.find("Running") != std::string::npos) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= l_end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Tries up to three times, each with a newly picked port, because another program can take the
// port between FreeUdpPort and the server's own bind. A program that cannot be spawned is not
// retried. After a success on a later try, r_sError still holds the earlier try's message, so go
// by the return value.
bool ServerProcess::StartServing(const std::string& a_sProgram, const std::string& a_sFolder,
                                 const std::vector<std::string>& a_arguments, int a_nMilliseconds, uint16_t& r_nPort,
                                 std::string& r_sError)
{
    for (int l_nTry = 0; l_nTry < 3; ++l_nTry) {
        r_nPort = FreeUdpPort();
        if (r_nPort == 0) {
            r_sError = "no free UDP port";
            return false;
        }
        std::vector<std::string> l_arguments{"-port", std::to_string(r_nPort)};
        l_arguments.insert(l_arguments.end(), a_arguments.begin(), a_arguments.end());
        if (!Start(a_sProgram, a_sFolder, l_arguments, r_sError)) {
            return false;
        }
        if (WaitUntilServing(a_nMilliseconds)) {
            return true;
        }
        // Read before the next Start empties the console file.
        r_sError = "the server did not serve on port " + std::to_string(r_nPort) + "; its console said:\n" + Output();
        Stop(2000);
    }
    return false;
}

// Asks for a shutdown over the console, confirms it, and polls until the time is up, then kills.
// True when there was no process or it exited by itself in time, with any exit status; false when
// a signal ended it. With 0 ms the process gets a single check before the kill.
bool ServerProcess::Stop(int a_nMilliseconds)
{
    bool l_bClean = m_nPid <= 0;
    if (m_nPid > 0) {
        Command("shutdown");
        Command("y");
        const auto l_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(a_nMilliseconds);
        for (;;) {
            int l_nStatus = 0;
            if (waitpid(m_nPid, &l_nStatus, WNOHANG) == m_nPid) {
                l_bClean = WIFEXITED(l_nStatus);
                m_nPid = -1;
                break;
            }
            if (std::chrono::steady_clock::now() >= l_end) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (m_nPid > 0) {
            kill(m_nPid, SIGKILL);
            // Waits for the killed process so that it does not stay behind as a zombie.
            waitpid(m_nPid, nullptr, 0);
            m_nPid = -1;
        }
    }
    if (m_nInput >= 0) {
        close(m_nInput);
        m_nInput = -1;
    }
    return l_bClean;
}

namespace {

// The one demo installation of the test program, removed when the program ends.
class BuiltDemo {
public:
    ~BuiltDemo()
    {
        if (!m_sRoot.empty()) {
            std::error_code l_error;
            std::filesystem::remove_all(m_sRoot, l_error);
        }
    }

    // The folder of the built installation; empty when the build failed (it is not tried again).
    const std::string& Folder(const std::string& a_sDemoBuild, const std::string& a_sSourceDir)
    {
        if (m_bTried) {
            return m_sFolder;
        }
        // Set before the build, so a failure is remembered too. Later calls get the first result,
        // whatever paths they pass.
        m_bTried = true;
        std::string l_sTemplate = (std::filesystem::temp_directory_path() / "qdvdemo-XXXXXX").string();
        if (mkdtemp(l_sTemplate.data()) == nullptr) {
            return m_sFolder;
        }
        const std::string l_sGame = l_sTemplate + "/game";
        if (!RunTool({a_sDemoBuild, l_sGame, a_sSourceDir + "/data/demo", a_sSourceDir + "/data/rules",
                      a_sSourceDir + "/data/host/dialog.txt", a_sSourceDir + "/data/toolset/dialog.txt"})) {
            std::error_code l_error;
            std::filesystem::remove_all(l_sTemplate, l_error);
            return m_sFolder;
        }
        // Set only after a successful build; a failed one has removed its folder already, and the
        // destructor then has nothing to do.
        m_sRoot = l_sTemplate;
        m_sFolder = l_sGame;
        return m_sFolder;
    }

private:
    bool m_bTried = false;
    std::string m_sRoot;
    std::string m_sFolder;
};

BuiltDemo s_demo;

}  // namespace

// Gives the caller its own copy, so a test can change its files without touching the shared build.
// The first call pays for the build. Files already in a_sFolder are overwritten when the demo has
// the same name and kept otherwise.
bool CopyDemoInstallation(const std::string& a_sDemoBuild, const std::string& a_sSourceDir,
                          const std::string& a_sFolder)
{
    const std::string& l_sBuilt = s_demo.Folder(a_sDemoBuild, a_sSourceDir);
    if (l_sBuilt.empty()) {
        return false;
    }
    std::error_code l_error;
    std::filesystem::create_directories(a_sFolder, l_error);
    // The copy sets l_error anew, so the result rests on the copy; a target folder that could not
    // be made shows up as a failed copy.
    std::filesystem::copy(l_sBuilt, a_sFolder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          l_error);
    return !l_error;
}

}  // namespace qdv::test
