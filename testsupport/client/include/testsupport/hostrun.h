// What the end-to-end tests and the soak bench share around a real server process: a free game
// port, running a tool to its end, first-level character files of their own making, the dedicated
// server as a child process and the demo installation it plays.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qdv::test {

// A UDP port that the system reports free now; 0 when none could be had.
uint16_t FreeUdpPort();

// Runs the program (first word) with the other words as its arguments and waits for it; true when
// it ended normally with status 0.
bool RunTool(const std::vector<std::string>& a_words);

// A first-level fighter: every ability 16 but strength, hit die and hit points as given.
struct TestCharacter {
    std::string firstName;
    std::string lastName = "Tester";
    uint8_t strength = 16;
    int16_t hitPoints = 20;
    uint32_t gold = 0;
    // ---- spell casters ----
    // The class (4 a fighter, 10 a wizard) and the spells it knows, as (spell level, spell id).
    int32_t classId = 4;
    std::vector<std::pair<uint8_t, uint16_t>> knownSpells = {};
    // ---- end spell casters ----
};

// The character as the bytes of a player character file.
std::vector<uint8_t> CharacterFileBytes(const TestCharacter& a_character);

// The dedicated server as a child process: its console input is a pipe the test writes commands
// to, its console output goes to "console.txt" in its folder, which the test reads.
class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts a_sProgram with "-headless" and the arguments in a_sFolder; false (with the reason)
    // when it did not start.
    bool Start(const std::string& a_sProgram, const std::string& a_sFolder, const std::vector<std::string>& a_arguments,
               std::string& r_sError);
    // Everything the server wrote to its console so far.
    std::string Output() const;
    // One line for the server's console; false when it could not be written.
    bool Command(const std::string& a_sLine);
    bool Running();
    // Waits up to a_nMilliseconds until the server says it runs; false when it ended, the time ran
    // out, or it runs without its game port (taken by another program meanwhile: a server keeps
    // running without one, so "Running" alone does not tell).
    bool WaitUntilServing(int a_nMilliseconds);
    // Starts the server on a port FreeUdpPort finds ("-port <n>" goes before a_arguments) and waits
    // until it serves there, on up to three ports in turn: between finding a port free and binding
    // it, another test program may take it. The port taken is left in r_nPort.
    bool StartServing(const std::string& a_sProgram, const std::string& a_sFolder,
                      const std::vector<std::string>& a_arguments, int a_nMilliseconds, uint16_t& r_nPort,
                      std::string& r_sError);
    // Asks for a clean shutdown and waits up to a_nMilliseconds for the process to end; kills it
    // when it does not. True when it ended by itself.
    bool Stop(int a_nMilliseconds = 10000);

private:
    pid_t m_nPid = -1;
    int m_nInput = -1;
    std::string m_sOutput;
};

// The demo installation, built by the qddemobuild program from the sources' demo content, rules
// and dialog the first time a test program asks and copied into a_sFolder (made when missing) on
// every call, so each test plays a fresh one. False when it could not be built or copied.
bool CopyDemoInstallation(const std::string& a_sDemoBuild, const std::string& a_sSourceDir,
                          const std::string& a_sFolder);

}  // namespace qdv::test
