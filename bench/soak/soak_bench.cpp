// Soak run of the whole game: scripted players join one real qdhost on the demo module, enter with
// characters, walk between points of the yard and fight (the goblin while it lives, each other under
// full PVP) for minutes. It reports the server's frame time (from the server's own frame-time log
// lines), the bytes the server sent per player per second (what the players received), and the
// server's resident memory over the run.
//
// Anchors measured side by side in the same run: the frame time of the same server with the module
// running and no player in it (measured first), and for the bytes the object update's budget of
// 400 bytes at its fastest rate of one update per 200 ms (2000 bytes per second).
//
// With --bytes it also lists what the play's bytes were: object update records by kind and the
// other messages by major and minor, with their share.
//
//   soak_bench [--seconds N] [--clients N] [--idle-seconds N] [--bytes] [--keep] [--wrapper PROGRAM]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/hostrun.h"
#include "testsupport/scriptedclient.h"

extern char** environ;

namespace soak {

namespace fs = std::filesystem;
using qdv::test::FreeUdpPort;
using qdv::test::RunTool;
using Clock = std::chrono::steady_clock;

constexpr const char* kPassword = "soak";
constexpr int kStepMs = 15000;
// The server's player limit; the server takes no more connections than that either.
constexpr int kMaxPlayers = 96;
constexpr int kFrameStatsSeconds = 2;
constexpr double kUpdateBudgetBytes = 400.0;
constexpr double kUpdatesPerSecond = 5.0;  // one object update per 200 ms at the most

struct Options {
    int m_nSeconds = 300;
    int m_nClients = 32;
    int m_nIdleSeconds = 10;
    bool m_bKeep = false;
    bool m_bBytes = false;  // list the bytes of the play by what carried them
    std::string m_sWrapper;  // a program that runs qdhost (a heap profiler); memory figures are then not qdhost's
};

bool ParseOptions(int argc, char** argv, Options& r_options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string l_sWord = argv[i];
        auto l_number = [&](int& r_nValue, int a_nLow, int a_nHigh) {
            if (i + 1 >= argc) {
                return false;
            }
            char* l_pEnd = nullptr;
            const long l_nValue = std::strtol(argv[++i], &l_pEnd, 10);
            if (*l_pEnd != '\0' || l_nValue < a_nLow || l_nValue > a_nHigh) {
                return false;
            }
            r_nValue = static_cast<int>(l_nValue);
            return true;
        };
        if (l_sWord == "--seconds") {
            if (!l_number(r_options.m_nSeconds, 1, 86400)) {
                return false;
            }
        } else if (l_sWord == "--clients") {
            if (!l_number(r_options.m_nClients, 1, kMaxPlayers)) {
                return false;
            }
        } else if (l_sWord == "--idle-seconds") {
            if (!l_number(r_options.m_nIdleSeconds, 2, 600)) {
                return false;
            }
        } else if (l_sWord == "--wrapper" && i + 1 < argc) {
            r_options.m_sWrapper = argv[++i];
        } else if (l_sWord == "--keep") {
            r_options.m_bKeep = true;
        } else if (l_sWord == "--bytes") {
            r_options.m_bBytes = true;
        } else {
            return false;
        }
    }
    return true;
}

// The server as a child process: console input through a pipe, console output into a file.
class Server {
public:
    ~Server() { Stop(); }

    bool Start(const std::string& a_sFolder, const std::vector<std::string>& a_arguments, const std::string& a_sWrapper)
    {
        m_sOutput = a_sFolder + "/console.txt";
        int l_aPipe[2];
        if (pipe(l_aPipe) != 0) {
            return false;
        }
        posix_spawn_file_actions_t l_actions;
        posix_spawn_file_actions_init(&l_actions);
        posix_spawn_file_actions_adddup2(&l_actions, l_aPipe[0], 0);
        posix_spawn_file_actions_addclose(&l_actions, l_aPipe[1]);
        posix_spawn_file_actions_addopen(&l_actions, 1, m_sOutput.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&l_actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&l_actions, a_sFolder.c_str());
        std::vector<std::string> l_words{QDV_QDHOST_PATH, "-headless"};
        if (!a_sWrapper.empty()) {
            l_words.insert(l_words.begin(), a_sWrapper);
        }
        l_words.insert(l_words.end(), a_arguments.begin(), a_arguments.end());
        std::vector<char*> l_argv;
        for (std::string& r_word : l_words) {
            l_argv.push_back(r_word.data());
        }
        l_argv.push_back(nullptr);
        // The frame-time lines are opted into through the environment.
        std::vector<std::string> l_environment{"QDHOST_FRAMESTATS=" + std::to_string(kFrameStatsSeconds)};
        for (char** l_pEntry = environ; *l_pEntry != nullptr; ++l_pEntry) {
            if (std::strncmp(*l_pEntry, "QDHOST_", 7) != 0) {
                l_environment.emplace_back(*l_pEntry);
            }
        }
        std::vector<char*> l_envp;
        for (std::string& r_entry : l_environment) {
            l_envp.push_back(r_entry.data());
        }
        l_envp.push_back(nullptr);
        const int l_nResult = posix_spawnp(&m_nPid, l_argv[0], &l_actions, nullptr, l_argv.data(), l_envp.data());
        posix_spawn_file_actions_destroy(&l_actions);
        close(l_aPipe[0]);
        if (l_nResult != 0) {
            close(l_aPipe[1]);
            m_nPid = -1;
            return false;
        }
        m_nInput = l_aPipe[1];
        return true;
    }

    std::string Output() const { return ReadFile(m_sOutput); }

    bool Running()
    {
        if (m_nPid <= 0) {
            return false;
        }
        if (waitpid(m_nPid, nullptr, WNOHANG) == m_nPid) {
            m_nPid = -1;
            return false;
        }
        return true;
    }

    // Resident memory in kilobytes (VmRSS of /proc); 0 when it cannot be read.
    long ResidentKilobytes() const
    {
        std::ifstream l_in("/proc/" + std::to_string(m_nPid) + "/status");
        std::string l_sLine;
        while (std::getline(l_in, l_sLine)) {
            if (l_sLine.rfind("VmRSS:", 0) == 0) {
                return std::strtol(l_sLine.c_str() + 6, nullptr, 10);
            }
        }
        return 0;
    }

    void Stop()
    {
        if (m_nPid <= 0) {
            return;
        }
        for (const char* l_pLine : {"shutdown\n", "y\n"}) {
            if (write(m_nInput, l_pLine, std::strlen(l_pLine)) < 0) {
                break;
            }
        }
        const auto l_end = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < l_end && waitpid(m_nPid, nullptr, WNOHANG) != m_nPid) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (kill(m_nPid, 0) == 0) {
            kill(m_nPid, SIGKILL);
            waitpid(m_nPid, nullptr, 0);
        }
        m_nPid = -1;
        close(m_nInput);
        m_nInput = -1;
    }

    static std::string ReadFile(const std::string& a_sPath)
    {
        std::ifstream l_in(a_sPath);
        std::stringstream l_text;
        l_text << l_in.rdbuf();
        return l_text.str();
    }

private:
    pid_t m_nPid = -1;
    int m_nInput = -1;
    std::string m_sOutput;
};

// A sturdy first-level fighter, so fights last.
std::vector<uint8_t> CharacterFile(const std::string& a_sName)
{
    return qdv::test::CharacterFileBytes({a_sName, "Soak", 16, 60, 0});
}

// The frame-time lines the server wrote so far, oldest first: frames, median, 99th percentile and
// longest frame (microseconds) of each period.
struct FramePeriod {
    unsigned long long m_nFrames = 0;
    unsigned long long m_nMedian = 0;
    unsigned long long m_nP99 = 0;
    unsigned long long m_nLongest = 0;
    // The slowest 1 % of the period's frames: their number, mean length and mean time per phase.
    unsigned long long m_nSlowFrames = 0;
    unsigned long long m_nSlowMean = 0;
    std::vector<std::pair<std::string, unsigned long long>> m_slowPhases;
};

// "Slowest 1% of frames over N ms: F frames, mean M us; name T us, name T us, ..."
bool ReadSlowestLine(const std::string& a_sLine, FramePeriod& r_period)
{
    const size_t l_nAt = a_sLine.find("Slowest 1% of frames over ");
    unsigned l_nMs = 0;
    if (l_nAt == std::string::npos ||
        std::sscanf(a_sLine.c_str() + l_nAt, "Slowest 1%% of frames over %u ms: %llu frames, mean %llu us;", &l_nMs,
                    &r_period.m_nSlowFrames, &r_period.m_nSlowMean) != 3) {
        return false;
    }
    r_period.m_slowPhases.clear();
    std::stringstream l_parts(a_sLine.substr(a_sLine.find(';', l_nAt) + 1));
    std::string l_sPart;
    while (std::getline(l_parts, l_sPart, ',')) {
        const size_t l_nUnit = l_sPart.rfind(" us");
        const size_t l_nSpace = l_nUnit == std::string::npos ? std::string::npos : l_sPart.rfind(' ', l_nUnit - 1);
        const size_t l_nName = l_sPart.find_first_not_of(' ');
        if (l_nSpace == std::string::npos || l_nName == std::string::npos || l_nName >= l_nSpace) {
            continue;
        }
        r_period.m_slowPhases.emplace_back(l_sPart.substr(l_nName, l_nSpace - l_nName),
                                           std::strtoull(l_sPart.c_str() + l_nSpace + 1, nullptr, 10));
    }
    return true;
}

std::vector<FramePeriod> FramePeriods(const std::string& a_sGame)
{
    std::vector<fs::path> l_logs;
    std::error_code l_error;
    for (const auto& r_entry : fs::recursive_directory_iterator(a_sGame, l_error)) {
        const std::string l_sName = r_entry.path().filename().string();
        if (l_sName.rfind("qdhostLog", 0) == 0 && r_entry.path().extension() == ".txt") {
            l_logs.push_back(r_entry.path());
        }
    }
    std::sort(l_logs.begin(), l_logs.end());
    std::vector<FramePeriod> l_periods;
    for (const fs::path& r_log : l_logs) {
        std::istringstream l_in(Server::ReadFile(r_log.string()));
        std::string l_sLine;
        while (std::getline(l_in, l_sLine)) {
            if (!l_periods.empty() && ReadSlowestLine(l_sLine, l_periods.back())) {
                continue;
            }
            const size_t l_nAt = l_sLine.find("Frame time over ");
            if (l_nAt == std::string::npos) {
                continue;
            }
            FramePeriod l_period;
            unsigned l_nMs = 0;
            if (std::sscanf(l_sLine.c_str() + l_nAt,
                            "Frame time over %u ms: %llu frames, median %llu us, 99th percentile %llu us, longest %llu us",
                            &l_nMs, &l_period.m_nFrames, &l_period.m_nMedian, &l_period.m_nP99, &l_period.m_nLongest) == 5) {
                l_periods.push_back(l_period);
            }
        }
    }
    return l_periods;
}

// Over whole periods: the median of the periods' medians (weighted by frames) and the highest 99th
// percentile of a period, which bounds the run's 99th percentile from above.
struct FrameSummary {
    unsigned long long m_nFrames = 0;
    double m_fMedian = 0;
    double m_fP99 = 0;
    double m_fLongest = 0;
    size_t m_nPeriods = 0;
    // The slowest 1 % of each period's frames together: count, summed length and summed time per
    // phase (microseconds), and the period with the highest 99th percentile.
    unsigned long long m_nSlowFrames = 0;
    unsigned long long m_nSlowTotal = 0;
    std::vector<std::pair<std::string, unsigned long long>> m_slowPhases;
    const FramePeriod* m_pWorst = nullptr;
};

// "name T us, name T us" of phase times divided by a_nDivisor; phases under 1 us left out.
std::string PhaseText(const std::vector<std::pair<std::string, unsigned long long>>& a_phases, unsigned long long a_nDivisor)
{
    std::string l_sText;
    for (const auto& r_phase : a_phases) {
        const unsigned long long l_nValue = r_phase.second / std::max(a_nDivisor, 1ULL);
        if (l_nValue == 0) {
            continue;
        }
        l_sText += (l_sText.empty() ? "" : ", ") + r_phase.first + " " + std::to_string(l_nValue) + " us";
    }
    return l_sText.empty() ? "nothing measurable" : l_sText;
}

FrameSummary Summarize(const std::vector<FramePeriod>& a_periods, size_t a_nFirst, size_t a_nEnd)
{
    FrameSummary l_summary;
    std::vector<std::pair<unsigned long long, unsigned long long>> l_medians;
    for (size_t i = a_nFirst; i < a_nEnd && i < a_periods.size(); ++i) {
        const FramePeriod& r_period = a_periods[i];
        l_summary.m_nFrames += r_period.m_nFrames;
        l_summary.m_fP99 = std::max(l_summary.m_fP99, static_cast<double>(r_period.m_nP99));
        l_summary.m_fLongest = std::max(l_summary.m_fLongest, static_cast<double>(r_period.m_nLongest));
        l_medians.emplace_back(r_period.m_nMedian, r_period.m_nFrames);
        ++l_summary.m_nPeriods;
        l_summary.m_nSlowFrames += r_period.m_nSlowFrames;
        l_summary.m_nSlowTotal += r_period.m_nSlowMean * r_period.m_nSlowFrames;
        for (const auto& r_phase : r_period.m_slowPhases) {
            auto l_it = std::find_if(l_summary.m_slowPhases.begin(), l_summary.m_slowPhases.end(),
                                     [&](const auto& a_entry) { return a_entry.first == r_phase.first; });
            if (l_it == l_summary.m_slowPhases.end()) {
                l_summary.m_slowPhases.emplace_back(r_phase.first, 0);
                l_it = l_summary.m_slowPhases.end() - 1;
            }
            l_it->second += r_phase.second * r_period.m_nSlowFrames;
        }
        if (l_summary.m_pWorst == nullptr || r_period.m_nP99 > l_summary.m_pWorst->m_nP99) {
            l_summary.m_pWorst = &r_period;
        }
    }
    std::sort(l_medians.begin(), l_medians.end());
    unsigned long long l_nSeen = 0;
    for (const auto& r_median : l_medians) {
        l_nSeen += r_median.second;
        if (l_nSeen * 2 >= l_summary.m_nFrames) {
            l_summary.m_fMedian = static_cast<double>(r_median.first);
            break;
        }
    }
    return l_summary;
}

// The play's bytes by kind, most first: records (or messages), bytes per player per second, share.
void PrintBreakdown(const qdv::test::ReceivedBytes& a_breakdown, double a_fPlayerSeconds)
{
    std::vector<std::pair<std::string, qdv::test::ReceivedBytes::Kind>> l_kinds(a_breakdown.kinds.begin(),
                                                                               a_breakdown.kinds.end());
    std::sort(l_kinds.begin(), l_kinds.end(),
              [](const auto& a_first, const auto& a_second) { return a_first.second.bytes > a_second.second.bytes; });
    uint64_t l_nTotal = 0;
    for (const auto& r_kind : l_kinds) {
        l_nTotal += r_kind.second.bytes;
    }
    std::printf("bytes by kind (records or messages, bytes per player per second, share):\n");
    for (const auto& r_kind : l_kinds) {
        std::printf("  %10llu %8.1f %5.1f%%  %s\n", static_cast<unsigned long long>(r_kind.second.count),
                    static_cast<double>(r_kind.second.bytes) / std::max(a_fPlayerSeconds, 1.0),
                    100.0 * static_cast<double>(r_kind.second.bytes) / static_cast<double>(std::max<uint64_t>(l_nTotal, 1)),
                    r_kind.first.c_str());
    }
}

// One scripted player and what it is doing.
struct Player {
    std::unique_ptr<qdv::test::ScriptedClient> m_pClient;
    std::string m_sName;
    std::mt19937 m_random;
    Clock::time_point m_nextDecision;
    uint64_t m_nBytesAtStart = 0;
    int m_nWalks = 0;
    int m_nAttacks = 0;
    int m_nLegs = 0;
    int m_nAreaMessages = 0;
    int m_nCrossings = 0;
    bool m_bTraveller = false;  // goes down to the cellar's rats now and then
    int m_nLegsHere = 0;        // orders since it last arrived in an area
};

// Points of the yard the players walk between: the start, both sides of the wall's gap, the gate
// and well waypoints, the flagstones of the trigger and the goblin's corner (away from the pillar).
constexpr float kPoints[][2] = {{5, 5}, {20, 5}, {28, 5}, {5, 15}, {12, 7}, {10, 20}, {20, 20}, {22, 22}, {8, 26}};

bool PumpAllUntil(std::vector<Player>& r_players, const std::function<bool()>& a_condition, int a_nMilliseconds)
{
    const auto l_end = Clock::now() + std::chrono::milliseconds(a_nMilliseconds);
    for (;;) {
        for (Player& r_player : r_players) {
            if (r_player.m_pClient) {
                r_player.m_pClient->Pump();
            }
        }
        if (a_condition()) {
            return true;
        }
        if (Clock::now() >= l_end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool Enter(std::vector<Player>& r_players, Player& r_player, uint16_t a_nPort, std::string& r_sError)
{
    qdv::test::ScriptedClient& r_client = *r_player.m_pClient;
    if (!r_client.Connect(a_nPort, r_player.m_sName, kPassword, kStepMs)) {
        r_sError = "connect: " + r_client.Error();
        return false;
    }
    if (!r_client.UploadCharacter(CharacterFile(r_player.m_sName)) ||
        !PumpAllUntil(r_players, [&] { return r_client.ReceivedMessage(2, 5) || r_client.CharacterRefusal() != 0; }, kStepMs) ||
        r_client.CharacterRefusal() != 0) {
        r_sError = "the character was not taken";
        return false;
    }
    if (!r_client.ReportModuleReady() ||
        !PumpAllUntil(r_players, [&] { return r_client.AreaMessages() > 0; }, kStepMs) || !r_client.ReportAreaLoaded()) {
        r_sError = "no area to load";
        return false;
    }
    if (!PumpAllUntil(
            r_players,
            [&] {
                const qdv::test::SeenObject* l_pOwn = r_client.Object(r_client.OwnCreature());
                return l_pOwn != nullptr && l_pOwn->present;
            },
            kStepMs)) {
        r_sError = "the own creature never arrived";
        return false;
    }
    return true;
}

bool Alive(const qdv::test::ScriptedClient& a_client, uint32_t a_nId)
{
    const qdv::test::SeenObject* l_pObject = a_client.Object(a_nId);
    return l_pObject != nullptr && l_pObject->present && !l_pObject->gone && a_client.Deaths().count(a_nId) == 0 &&
           !(l_pObject->hasHitPoints && l_pObject->currentHitPoints <= 0) &&
           !(l_pObject->hasHealthBand && l_pObject->healthBand == 5);
}

uint32_t Goblin(const qdv::test::ScriptedClient& a_client)
{
    for (const auto& r_entry : a_client.Objects()) {
        if (r_entry.second.type == 5 && r_entry.second.name == "Grub") {
            return r_entry.first;
        }
    }
    return 0;
}

// Points of the cellar around the encounter, away from the merchant.
constexpr float kCellarPoints[][2] = {{12, 10}, {8, 6}, {15, 14}, {6, 11}, {16, 8}};

// A walk whose end is an object (a door: the creature goes through it).
bool WalkToObject(qdv::test::ScriptedClient& r_client, float a_fX, float a_fY, uint32_t a_nTarget)
{
    const uint32_t l_nArea = r_client.Area();
    return r_client.Send(6, 1, [=](CQDMessage& r_message) {
        qdv::test::ScriptedClient::WriteObjectId(r_message, l_nArea);
        r_message.WriteFloat(a_fX);
        r_message.WriteFloat(a_fY);
        r_message.WriteFloat(0.0f);
        r_message.WriteByte(0);
        r_message.WriteBool(1);
        r_message.WriteBool(0);
        r_message.WriteByte(1);
        qdv::test::ScriptedClient::WriteObjectId(r_message, a_nTarget);
    });
}

// The nearest present object of the kind within two units of the point; 0 when none.
uint32_t ObjectNear(const qdv::test::ScriptedClient& a_client, uint8_t a_nType, float a_fX, float a_fY)
{
    uint32_t l_nBest = 0;
    float l_fBest = 2.0f;
    for (const auto& r_entry : a_client.Objects()) {
        const qdv::test::SeenObject& r_object = r_entry.second;
        const float l_fDistance = std::hypot(r_object.position[0] - a_fX, r_object.position[1] - a_fY);
        if (r_object.type == a_nType && r_object.present && !r_object.gone && l_fDistance < l_fBest) {
            l_nBest = r_entry.first;
            l_fBest = l_fDistance;
        }
    }
    return l_nBest;
}

uint32_t LivingRat(const qdv::test::ScriptedClient& a_client)
{
    for (const auto& r_entry : a_client.Objects()) {
        if (r_entry.second.type == 5 && r_entry.second.name == "Cellar Rat" && Alive(a_client, r_entry.first)) {
            return r_entry.first;
        }
    }
    return 0;
}

// In the cellar: walks around the encounter and fights its rats; after a while back up the stairs.
void DecideInCellar(Player& r_player, Clock::time_point a_now)
{
    qdv::test::ScriptedClient& r_client = *r_player.m_pClient;
    const uint32_t l_nDoorUp = ObjectNear(r_client, 10, 1.0f, 10.0f);
    if (r_player.m_nLegsHere > 6 && l_nDoorUp != 0) {
        if (r_player.m_nLegsHere == 7) {
            r_client.OpenDoor(l_nDoorUp);
        } else {
            WalkToObject(r_client, 2.0f, 10.0f, l_nDoorUp);
        }
        ++r_player.m_nWalks;
        r_player.m_nextDecision = a_now + std::chrono::milliseconds(6000);
        return;
    }
    const uint32_t l_nRat = LivingRat(r_client);
    if (l_nRat != 0 && r_player.m_nLegsHere % 2 == 0) {
        r_client.Attack(l_nRat);
        ++r_player.m_nAttacks;
        r_player.m_nextDecision = a_now + std::chrono::milliseconds(3000);
        return;
    }
    const auto& r_point = kCellarPoints[r_player.m_random() % std::size(kCellarPoints)];
    r_client.WalkTo(r_point[0], r_point[1], 0.0f, true);
    ++r_player.m_nWalks;
    r_player.m_nextDecision = a_now + std::chrono::milliseconds(2500 + r_player.m_random() % 2000);
}

// The next order of a player: mostly walks from point to point; every third leg a fight with the
// goblin while it lives, else with the next player (full PVP); travellers go down to the cellar
// through the yard's door now and then.
void Decide(std::vector<Player>& r_players, size_t a_nIndex, Clock::time_point a_now)
{
    Player& r_player = r_players[a_nIndex];
    qdv::test::ScriptedClient& r_client = *r_player.m_pClient;
    ++r_player.m_nLegs;
    ++r_player.m_nLegsHere;
    if (r_client.AreaName() == "demo_cellar") {
        DecideInCellar(r_player, a_now);
        return;
    }
    const uint32_t l_nDoor = ObjectNear(r_client, 10, 29.0f, 15.0f);
    if (r_player.m_bTraveller && r_player.m_nLegsHere > 8 && l_nDoor != 0) {
        // Opened first (the order walks there and opens it), then walked through.
        if (r_player.m_nLegsHere == 9) {
            r_client.OpenDoor(l_nDoor);
        } else {
            WalkToObject(r_client, 28.0f, 15.0f, l_nDoor);
        }
        ++r_player.m_nWalks;
        r_player.m_nextDecision = a_now + std::chrono::milliseconds(8000);
        return;
    }
    if (r_player.m_nLegs % 3 == 0) {
        uint32_t l_nTarget = Goblin(r_client);
        if (l_nTarget == 0 || !Alive(r_client, l_nTarget)) {
            const Player& r_peer = r_players[(a_nIndex + 1) % r_players.size()];
            l_nTarget = &r_peer != &r_player && r_peer.m_pClient ? r_peer.m_pClient->OwnCreature() : 0;
        }
        if (l_nTarget != 0 && Alive(r_client, l_nTarget)) {
            r_client.Attack(l_nTarget);
            ++r_player.m_nAttacks;
            r_player.m_nextDecision = a_now + std::chrono::milliseconds(3000 + r_player.m_random() % 2000);
            return;
        }
    }
    const auto& r_point = kPoints[r_player.m_random() % std::size(kPoints)];
    r_client.WalkTo(r_point[0], r_point[1], 0.0f, (r_player.m_random() & 1) != 0);
    ++r_player.m_nWalks;
    r_player.m_nextDecision = a_now + std::chrono::milliseconds(2500 + r_player.m_random() % 3000);
}

int Run(const Options& a_options)
{
    qdv::test::RulesTables l_rules;
    if (!l_rules.Load(std::string(QDV_SOURCE_DIR) + "/data/rules")) {
        std::fprintf(stderr, "soak: the rules tables of data/rules could not be read\n");
        return 1;
    }
    char l_aFolder[] = "/tmp/qdv-soak-XXXXXX";
    if (mkdtemp(l_aFolder) == nullptr) {
        std::fprintf(stderr, "soak: no temporary folder\n");
        return 1;
    }
    const std::string l_sGame = std::string(l_aFolder) + "/game";
    struct Cleanup {
        std::string m_sFolder;
        bool m_bKeep;
        ~Cleanup()
        {
            std::error_code l_error;
            if (!m_bKeep) {
                fs::remove_all(m_sFolder, l_error);
            }
        }
    } l_cleanup{l_aFolder, a_options.m_bKeep};
    if (!RunTool({QDV_QDDEMOBUILD_PATH, l_sGame, std::string(QDV_SOURCE_DIR) + "/data/demo",
                  std::string(QDV_SOURCE_DIR) + "/data/rules", std::string(QDV_SOURCE_DIR) + "/data/host/dialog.txt"})) {
        std::fprintf(stderr, "soak: qddemobuild made no demo installation\n");
        return 1;
    }

    Server l_server;
    uint16_t l_nPort = 0;
    bool l_bRunning = false;
    for (int l_nTry = 0; l_nTry < 3 && !l_bRunning; ++l_nTry) {
        l_nPort = FreeUdpPort();
        if (l_nPort == 0 ||
            !l_server.Start(l_sGame, {"-port", std::to_string(l_nPort), "-playerpassword", kPassword, "-elc", "0", "-publicserver",
                                      "0", "-maxclients", std::to_string(std::min(a_options.m_nClients + 4, kMaxPlayers)), "-pvp", "2", "-module",
                                      "demo"},
                            a_options.m_sWrapper)) {
            continue;
        }
        const auto l_end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < l_end && l_server.Running() && l_server.Output().find("Running") == std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // A server whose port another program took meanwhile runs without it: not this soak's server.
        l_bRunning = l_server.Running() && l_server.Output().find("Running") != std::string::npos &&
                     l_server.Output().find("Could not establish network communication") == std::string::npos;
        if (!l_bRunning) {
            l_server.Stop();
        }
    }
    if (!l_bRunning) {
        std::fprintf(stderr, "soak: qdhost did not run the module:\n%s\n", l_server.Output().c_str());
        return 1;
    }
    std::printf("soak: qdhost runs the demo module on port %u; %d players, %d s of play (%s)\n", l_nPort,
                a_options.m_nClients, a_options.m_nSeconds, l_aFolder);
    std::fflush(stdout);

    // The anchor: the same server with the module running and nobody in it.
    std::this_thread::sleep_for(std::chrono::seconds(a_options.m_nIdleSeconds));
    const size_t l_nIdleEnd = FramePeriods(l_sGame).size();
    const long l_nRssIdle = l_server.ResidentKilobytes();

    std::vector<Player> l_players(static_cast<size_t>(a_options.m_nClients));
    for (size_t i = 0; i < l_players.size(); ++i) {
        l_players[i].m_pClient = std::make_unique<qdv::test::ScriptedClient>(&l_rules);
        l_players[i].m_sName = "Soak" + std::to_string(i);
        l_players[i].m_random.seed(static_cast<uint32_t>(1000 + i));
    }
    // With --bytes the entries' bytes are listed too, apart from the play's.
    qdv::test::ReceivedBytes l_joinBreakdown;
    if (a_options.m_bBytes) {
        for (Player& r_player : l_players) {
            r_player.m_pClient->CountBytesInto(&l_joinBreakdown);
        }
    }
    const auto l_joinStart = Clock::now();
    for (Player& r_player : l_players) {
        std::string l_sError;
        if (!Enter(l_players, r_player, l_nPort, l_sError)) {
            std::fprintf(stderr, "soak: %s could not enter: %s\n", r_player.m_sName.c_str(), l_sError.c_str());
            return 1;
        }
    }
    const double l_fJoinSeconds = std::chrono::duration<double>(Clock::now() - l_joinStart).count();
    const long l_nRssJoined = l_server.ResidentKilobytes();
    // What the entries cost: every byte any player received from its connection until the last
    // one was in (the server runs one party, its default, so each entry regroups every player).
    uint64_t l_nJoinBytes = 0;
    for (const Player& r_player : l_players) {
        l_nJoinBytes += r_player.m_pClient->BytesReceived();
    }
    std::printf("soak: all %zu players entered in %.1f s; the players received %.2f MB while they entered (one party)\n",
                l_players.size(), l_fJoinSeconds, static_cast<double>(l_nJoinBytes) / 1e6);
    if (a_options.m_bBytes) {
        std::printf("the entries' bytes:\n");
        PrintBreakdown(l_joinBreakdown, static_cast<double>(l_players.size()) * std::max(l_fJoinSeconds, 1.0));
    }
    std::fflush(stdout);

    // The period in progress still holds the last players' entry (their characters loaded and
    // checked): the play's figures start with the next one.
    const size_t l_nSoakStart = FramePeriods(l_sGame).size() + 1;
    const auto l_start = Clock::now();
    const auto l_end = l_start + std::chrono::seconds(a_options.m_nSeconds);
    for (size_t i = 0; i < l_players.size(); ++i) {
        l_players[i].m_nBytesAtStart = l_players[i].m_pClient->BytesReceived();
        l_players[i].m_nAreaMessages = l_players[i].m_pClient->AreaMessages();
        l_players[i].m_bTraveller = i % 4 == 1;
        l_players[i].m_nextDecision = l_start + std::chrono::milliseconds(50 * i);
    }
    qdv::test::ReceivedBytes l_breakdown;
    if (a_options.m_bBytes) {
        for (Player& r_player : l_players) {
            r_player.m_pClient->CountBytesInto(&l_breakdown);
        }
    }
    std::vector<std::pair<double, long>> l_rssSamples{{0.0, l_nRssJoined}};
    // About thirty samples whatever the length of the run, at most one every ten seconds.
    const auto l_sampleStep = std::chrono::seconds(std::clamp(a_options.m_nSeconds / 30, 1, 10));
    auto l_nextSample = l_start + l_sampleStep;
    for (auto l_now = Clock::now(); l_now < l_end && l_server.Running(); l_now = Clock::now()) {
        for (size_t i = 0; i < l_players.size(); ++i) {
            Player& r_player = l_players[i];
            r_player.m_pClient->Pump();
            // A door led into another area: its load is reported as a client would.
            if (r_player.m_pClient->AreaMessages() > r_player.m_nAreaMessages) {
                r_player.m_nAreaMessages = r_player.m_pClient->AreaMessages();
                r_player.m_pClient->ReportAreaLoaded();
                ++r_player.m_nCrossings;
                r_player.m_nLegsHere = 0;
                r_player.m_nextDecision = l_now + std::chrono::milliseconds(1000);
            }
            if (l_now >= l_players[i].m_nextDecision && l_players[i].m_pClient->IsConnected()) {
                Decide(l_players, i, l_now);
            }
        }
        if (l_now >= l_nextSample) {
            l_rssSamples.emplace_back(std::chrono::duration<double>(l_now - l_start).count(), l_server.ResidentKilobytes());
            l_nextSample += l_sampleStep;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double l_fSeconds = std::chrono::duration<double>(Clock::now() - l_start).count();
    for (Player& r_player : l_players) {
        r_player.m_pClient->CountBytesInto(nullptr);
    }
    const bool l_bServerAlive = l_server.Running();
    // One more period of frame lines, so the last seconds of play are counted.
    PumpAllUntil(l_players, [] { return false; }, (kFrameStatsSeconds + 1) * 1000);
    const long l_nRssEnd = l_server.ResidentKilobytes();
    l_rssSamples.emplace_back(l_fSeconds, l_nRssEnd);
    const std::vector<FramePeriod> l_periods = FramePeriods(l_sGame);

    uint64_t l_nBytes = 0;
    int l_nConnected = 0;
    int l_nWalks = 0;
    int l_nAttacks = 0;
    int l_nCrossings = 0;
    int l_nInCellar = 0;
    bool l_bRatsSeen = false;
    int l_nUnread = 0;
    int32_t l_nExperience = 0;
    int l_nUpdates = 0;
    for (const Player& r_player : l_players) {
        l_nBytes += r_player.m_pClient->BytesReceived() - r_player.m_nBytesAtStart;
        l_nConnected += r_player.m_pClient->IsConnected() ? 1 : 0;
        l_nWalks += r_player.m_nWalks;
        l_nAttacks += r_player.m_nAttacks;
        l_nCrossings += r_player.m_nCrossings;
        l_nInCellar += r_player.m_pClient->AreaName() == "demo_cellar" ? 1 : 0;
        for (const auto& r_entry : r_player.m_pClient->Objects()) {
            l_bRatsSeen = l_bRatsSeen || r_entry.second.name == "Cellar Rat";
        }
        l_nUnread += static_cast<int>(r_player.m_pClient->UnreadUpdates().size());
        l_nExperience += r_player.m_pClient->ExperienceGained();
        l_nUpdates += r_player.m_pClient->UpdatesReceived();
    }
    const bool l_bGoblinDied = [&] {
        for (const Player& r_player : l_players) {
            const uint32_t l_nGoblin = Goblin(*r_player.m_pClient);
            if (l_nGoblin != 0 && !Alive(*r_player.m_pClient, l_nGoblin)) {
                return true;
            }
        }
        return false;
    }();
    int l_nPlayersDown = 0;
    for (const Player& r_player : l_players) {
        l_nPlayersDown += Alive(*r_player.m_pClient, r_player.m_pClient->OwnCreature()) ? 0 : 1;
    }

    const FrameSummary l_idle = Summarize(l_periods, 0, l_nIdleEnd);
    const FrameSummary l_soak = Summarize(l_periods, l_nSoakStart, l_periods.size());
    const double l_fBytesPerPlayer = static_cast<double>(l_nBytes) / static_cast<double>(l_players.size()) / l_fSeconds;
    const double l_fBudget = kUpdateBudgetBytes * kUpdatesPerSecond;

    std::printf("\n== soak: %zu players, %.0f s of play, server %s ==\n", l_players.size(), l_fSeconds,
                l_bServerAlive ? "still running" : "ENDED DURING THE RUN");
    std::printf("play: %d walk orders, %d attack orders, %d door crossings (%d players in the cellar at the end, rats %s), "
                "goblin %s, %d players down at the end, %d still connected, experience gained %d, %d object updates, "
                "%d updates not read to their end\n",
                l_nWalks, l_nAttacks, l_nCrossings, l_nInCellar, l_bRatsSeen ? "seen" : "never seen",
                l_bGoblinDied ? "killed" : "alive", l_nPlayersDown, l_nConnected, l_nExperience, l_nUpdates, l_nUnread);
    std::printf("server frame time under load: median %.0f us, 99th percentile <= %.0f us, longest %.0f us "
                "(%llu frames in %zu periods of %d s)\n",
                l_soak.m_fMedian, l_soak.m_fP99, l_soak.m_fLongest, l_soak.m_nFrames, l_soak.m_nPeriods, kFrameStatsSeconds);
    if (l_soak.m_nSlowFrames > 0) {
        std::printf("slowest 1%% of frames (%llu frames, mean %llu us), mean time per phase: %s\n", l_soak.m_nSlowFrames,
                    l_soak.m_nSlowTotal / l_soak.m_nSlowFrames, PhaseText(l_soak.m_slowPhases, l_soak.m_nSlowFrames).c_str());
    }
    if (l_soak.m_pWorst != nullptr && l_soak.m_pWorst->m_nSlowFrames > 0) {
        std::printf("the worst period (99th percentile %llu us, longest %llu us): its slowest 1%% (%llu frames, mean %llu us) "
                    "spent %s\n",
                    l_soak.m_pWorst->m_nP99, l_soak.m_pWorst->m_nLongest, l_soak.m_pWorst->m_nSlowFrames,
                    l_soak.m_pWorst->m_nSlowMean, PhaseText(l_soak.m_pWorst->m_slowPhases, 1).c_str());
    }
    std::printf("anchor, the same server idle (module running, no players, first %d s): median %.0f us, 99th "
                "percentile <= %.0f us (%llu frames)\n",
                a_options.m_nIdleSeconds, l_idle.m_fMedian, l_idle.m_fP99, l_idle.m_nFrames);
    std::printf("ratio under load / idle: median %.2f, 99th percentile %.2f; 99th percentile / 200 ms update period: %.4f\n",
                l_idle.m_fMedian > 0 ? l_soak.m_fMedian / l_idle.m_fMedian : 0.0,
                l_idle.m_fP99 > 0 ? l_soak.m_fP99 / l_idle.m_fP99 : 0.0, l_soak.m_fP99 / 200000.0);
    std::printf("bytes sent per player per second: %.0f (message bytes the players received); anchor, the object "
                "update's budget of 400 bytes at 5 updates per second = %.0f: ratio %.3f\n",
                l_fBytesPerPlayer, l_fBudget, l_fBytesPerPlayer / l_fBudget);
    if (a_options.m_bBytes) {
        PrintBreakdown(l_breakdown, static_cast<double>(l_players.size()) * l_fSeconds);
    }
    std::printf("qdhost resident memory: %ld kB idle, %ld kB with every player in, %ld kB at the end\n", l_nRssIdle,
                l_nRssJoined, l_nRssEnd);
    std::printf("resident memory every %d s (kB):", static_cast<int>(l_sampleStep.count()));
    for (const auto& r_sample : l_rssSamples) {
        std::printf(" %ld", r_sample.second);
    }
    std::printf("\n");
    // Caches and per-player state fill in the first part of the play, and memory the server took
    // when the players joined (the connections' compression windows, say) becomes resident only as
    // it is used: such growth slows down. A leak grows as fast at the end as in the middle.
    auto l_rssAt = [&](double a_fShare) {
        long l_nValue = l_nRssJoined;
        for (const auto& r_sample : l_rssSamples) {
            if (r_sample.first <= l_fSeconds * a_fShare) {
                l_nValue = r_sample.second;
            }
        }
        return l_nValue;
    };
    const long l_nThird = l_rssAt(1.0 / 3.0);
    const long l_nMiddle = l_nThird - l_rssAt(0.0);
    const long l_nLate = l_nRssEnd - l_rssAt(2.0 / 3.0);
    const long l_nAllowed = std::max(2048L, l_nThird / 50);
    const char* l_pVerdict = l_nRssEnd - l_nThird <= l_nAllowed ? "no growth beyond caches"
                             : l_nLate * 2 <= l_nMiddle    ? "growth slowing down as caches fill, no sign of a leak"
                                                           : "GREW BEYOND CACHES";
    std::printf("memory growth by thirds of the play: %+ld kB, %+ld kB, %+ld kB (after the first third %+ld kB, allowed for "
                "caches %ld kB): %s\n",
                l_nMiddle, l_rssAt(2.0 / 3.0) - l_nThird, l_nLate, l_nRssEnd - l_nThird, l_nAllowed, l_pVerdict);
    std::fflush(stdout);

    for (Player& r_player : l_players) {
        r_player.m_pClient->Disconnect();
    }
    l_server.Stop();
    return l_bServerAlive && l_nConnected == static_cast<int>(l_players.size()) ? 0 : 2;
}

}  // namespace soak

int main(int argc, char** argv)
{
    soak::Options l_options;
    if (!soak::ParseOptions(argc, argv, l_options)) {
        std::fprintf(stderr, "usage: soak_bench [--seconds N (300)] [--clients N (32)] [--idle-seconds N (10)] [--bytes] [--keep] [--wrapper PROGRAM]\n");
        return 1;
    }
    return soak::Run(l_options);
}
