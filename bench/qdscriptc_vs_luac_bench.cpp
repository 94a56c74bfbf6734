// The script compiler as a whole process against luac5.4 on sources of the same line count.
//
//   BM_QdscriptcProcess     qdscriptc started on a generated script of about 20,000, 80,000 or 160,000 lines (byte code
//                           and debug file written); counter "lines_per_second"
//   BM_LuacProcess          luac5.4 started on a generated Lua source of the same line count;
//                           counter "lines_per_second"
//   BM_QdscriptcOverLuac    both, in turn, several rounds per iteration, at about 1,000, 20,000, 80,000
//                           and 160,000 lines (the argument); counters "ours_lps", "luac_lps" and
//                           "ratio" = our lines per second / luac's (goal: 1.0 or more), whose
//                           fall from the small source to the large one shows a cost that grows
//                           faster than the source
//
// Whole-process wall time: start-up, reading the sources and writing the output are counted for
// both. The two sources have the same shape (functions with a loop, a branch, string building and a
// multi-way choice), generated line for line. With QDV_BENCH_SOURCES=<folder> the sources are
// written there, one folder per line count, and kept, so the same pair can be timed from outside, for example:
//
//   farm-bench --vs 'luac5.4 -o <folder>/luac.out <folder>/large.lua' --
//       qdscriptc -s <folder>/benchdecl.nss -o <folder> <folder>/large.nss
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

#ifndef QDV_QDSCRIPTC_PATH
#define QDV_QDSCRIPTC_PATH "qdscriptc"
#endif

constexpr const char* kLuac = "luac5.4";
constexpr int kRoundsPerIteration = 3;

const char* const kSpecification =
    "#define ENGINE_NUM_STRUCTURES 0\n"
    "void   PrintInteger(int nValue);\n"
    "string IntToString(int nValue);\n"
    "int    GetStringLength(string sText);\n";

// Every "$K" of a template becomes the function's number, every "$CALL" the call of the one before.
std::string Instantiate(const char* a_pTemplate, int32_t n)
{
    const std::string k = std::to_string(n);
    std::string l_sCall = "0";
    if (n > 0) {
        l_sCall = "F";
        l_sCall += std::to_string(n - 1);
        l_sCall += "(1, b)";
    }
    std::string l_sText = a_pTemplate;
    for (size_t i = l_sText.find('$'); i != std::string::npos; i = l_sText.find('$', i)) {
        if (l_sText.compare(i, 2, "$K") == 0) {
            l_sText.replace(i, 2, k);
            i += k.size();
        } else {
            l_sText.replace(i, 5, l_sCall);
            i += l_sCall.size();
        }
    }
    return l_sText;
}

// One function of 28 lines; each calls the one before so that linking keeps them all.
const char* const kScriptFunction =
    "int F$K(int a, int b)\n{\n    int r = $CALL;\n    int i;\n"
    "    for (i = 0; i < a; i++)\n    {\n        if (i % 3 == 0)\n        {\n"
    "            r += i * b;\n        }\n        else\n        {\n            r -= b;\n        }\n    }\n"
    "    string s = \"f$K\";\n    s += IntToString(r);\n    switch (r % 4)\n    {\n"
    "        case 0: r += 1; break;\n        case 1: r += 2; break;\n        default: r += 3;\n    }\n"
    "    float f = 1.5 * Half(r);\n    r = r + GetStringLength(s);\n"
    "    return f > 2.0 ? r : -r;\n}\n\n";

// The same function in Lua, also 28 lines.
const char* const kLuaFunction =
    "function F$K(a, b)\n    local r = $CALL\n    local i\n"
    "    for i = 0, a - 1\n    do\n        if i % 3 == 0\n        then\n"
    "            r = r + i * b\n        -- then\n        else\n        -- else\n            r = r - b\n        end\n    end\n"
    "    local s = \"f$K\"\n    s = s .. tostring(r)\n    local m = r % 4\n    if m == 0\n"
    "        then r = r + 1\n        elseif m == 1 then r = r + 2\n        else r = r + 3\n    end\n"
    "    local f\n    f = 1.5 * Half(r)\n    r = r + #s\n"
    "    if f > 2.0 then return r else return -r end\nend\n\n";

struct Sources {
    std::filesystem::path m_folder;
    bool m_bKeep = false;
    int32_t m_nScriptLines = 0;
    int32_t m_nLuaLines = 0;
    bool m_bReady = false;

    ~Sources()
    {
        if (!m_bKeep && !m_folder.empty()) {
            std::error_code l_error;
            std::filesystem::remove_all(m_folder, l_error);
        }
    }
};

int32_t CountLines(const std::string& a_sText)
{
    int32_t l_nLines = 0;
    for (const char c : a_sText) {
        l_nLines += c == '\n' ? 1 : 0;
    }
    return l_nLines;
}

bool WriteFile(const std::filesystem::path& a_path, const std::string& a_sText)
{
    std::ofstream l_file(a_path, std::ios::binary);
    l_file << a_sText;
    return static_cast<bool>(l_file);
}

// Sources of about a_nLines lines, generated once per size.
Sources& GetSources(int32_t a_nLines)
{
    static std::map<int32_t, Sources> s_sizes;
    Sources& s_sources = s_sizes[a_nLines];
    if (s_sources.m_bReady) {
        return s_sources;
    }
    if (const char* l_pKeep = std::getenv("QDV_BENCH_SOURCES"); l_pKeep != nullptr && *l_pKeep != '\0') {
        s_sources.m_folder = std::filesystem::path(l_pKeep) / std::to_string(a_nLines);
        s_sources.m_bKeep = true;
        std::error_code l_error;
        std::filesystem::create_directories(s_sources.m_folder, l_error);
    } else {
        std::string l_sTemplate = (std::filesystem::temp_directory_path() / "qdscriptcbenchXXXXXX").string();
        if (mkdtemp(l_sTemplate.data()) == nullptr) {
            return s_sources;
        }
        s_sources.m_folder = l_sTemplate;
    }

    std::string l_sScript = "float Half(int n)\n{\n    return 0.5;\n}\n\n";
    std::string l_sLua = "function Half(n)\n    return 0.5\nend\n\n\n";
    int32_t n = 0;
    int32_t l_nLines = CountLines(l_sScript);
    while (l_nLines < a_nLines) {
        l_nLines += 28;
        l_sScript += Instantiate(kScriptFunction, n);
        l_sLua += Instantiate(kLuaFunction, n);
        ++n;
    }
    l_sScript += Instantiate("void main()\n{\n    PrintInteger(F$K(3, 2));\n}\n", n - 1);
    l_sLua += Instantiate("function main()\n    print(F$K(3, 2))\nend\nmain()\n", n - 1);
    s_sources.m_nScriptLines = CountLines(l_sScript);
    s_sources.m_nLuaLines = CountLines(l_sLua);
    s_sources.m_bReady = WriteFile(s_sources.m_folder / "benchdecl.nss", kSpecification) &&
                         WriteFile(s_sources.m_folder / "large.nss", l_sScript) &&
                         WriteFile(s_sources.m_folder / "large.lua", l_sLua);
    return s_sources;
}

// Starts the program, waits for it; the wall time in seconds, or a negative value when it failed.
double RunProcess(const std::vector<std::string>& a_arguments)
{
    std::vector<char*> l_argv;
    for (const std::string& l_sArgument : a_arguments) {
        l_argv.push_back(const_cast<char*>(l_sArgument.c_str()));
    }
    l_argv.push_back(nullptr);

    posix_spawn_file_actions_t l_actions;
    posix_spawn_file_actions_init(&l_actions);
    posix_spawn_file_actions_addopen(&l_actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    const auto l_start = std::chrono::steady_clock::now();
    pid_t l_pid = 0;
    const int l_nSpawn = posix_spawnp(&l_pid, l_argv[0], &l_actions, nullptr, l_argv.data(), environ);
    posix_spawn_file_actions_destroy(&l_actions);
    if (l_nSpawn != 0) {
        return -1.0;
    }
    int l_nStatus = 0;
    if (waitpid(l_pid, &l_nStatus, 0) != l_pid) {
        return -1.0;
    }
    const auto l_end = std::chrono::steady_clock::now();
    if (!WIFEXITED(l_nStatus) || WEXITSTATUS(l_nStatus) != 0) {
        return -1.0;
    }
    return std::chrono::duration<double>(l_end - l_start).count();
}

std::vector<std::string> OurCommand(const Sources& a_sources)
{
    const std::string l_sFolder = a_sources.m_folder.string();
    return {QDV_QDSCRIPTC_PATH, "-s", l_sFolder + "/benchdecl.nss", "-o", l_sFolder, l_sFolder + "/large.nss"};
}

std::vector<std::string> LuacCommand(const Sources& a_sources)
{
    const std::string l_sFolder = a_sources.m_folder.string();
    return {kLuac, "-o", l_sFolder + "/luac.out", l_sFolder + "/large.lua"};
}

void TimeOne(benchmark::State& state, const std::vector<std::string>& a_command, int32_t a_nLines)
{
    double l_fSeconds = 0.0;
    for (auto _ : state) {
        const double l_fRun = RunProcess(a_command);
        if (l_fRun < 0.0) {
            state.SkipWithError(("cannot run " + a_command[0]).c_str());
            return;
        }
        state.SetIterationTime(l_fRun);
        l_fSeconds += l_fRun;
    }
    state.counters["lines"] = a_nLines;
    if (l_fSeconds > 0.0) {
        state.counters["lines_per_second"] = static_cast<double>(a_nLines) * static_cast<double>(state.iterations()) / l_fSeconds;
    }
}

void BM_QdscriptcProcess(benchmark::State& state)
{
    Sources& l_sources = GetSources(static_cast<int32_t>(state.range(0)));
    if (!l_sources.m_bReady) {
        state.SkipWithError("cannot write the sources");
        return;
    }
    TimeOne(state, OurCommand(l_sources), l_sources.m_nScriptLines);
}
BENCHMARK(BM_QdscriptcProcess)->Arg(20000)->Arg(80000)->Arg(160000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LuacProcess(benchmark::State& state)
{
    Sources& l_sources = GetSources(static_cast<int32_t>(state.range(0)));
    if (!l_sources.m_bReady) {
        state.SkipWithError("cannot write the sources");
        return;
    }
    TimeOne(state, LuacCommand(l_sources), l_sources.m_nLuaLines);
}
BENCHMARK(BM_LuacProcess)->Arg(20000)->Arg(80000)->Arg(160000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Alternating keeps the ratio fair when the machine's speed drifts; each round's pair is one sample.
void BM_QdscriptcOverLuac(benchmark::State& state)
{
    Sources& l_sources = GetSources(static_cast<int32_t>(state.range(0)));
    if (!l_sources.m_bReady) {
        state.SkipWithError("cannot write the sources");
        return;
    }
    const std::vector<std::string> l_ours = OurCommand(l_sources);
    const std::vector<std::string> l_luac = LuacCommand(l_sources);
    double l_fOurs = 0.0;
    double l_fLuac = 0.0;
    for (auto _ : state) {
        double l_fIteration = 0.0;
        for (int i = 0; i < kRoundsPerIteration; ++i) {
            const double l_fOurRun = RunProcess(l_ours);
            const double l_fLuacRun = RunProcess(l_luac);
            if (l_fOurRun < 0.0 || l_fLuacRun < 0.0) {
                state.SkipWithError("a compiler failed");
                return;
            }
            l_fOurs += l_fOurRun;
            l_fLuac += l_fLuacRun;
            l_fIteration += l_fOurRun + l_fLuacRun;
        }
        state.SetIterationTime(l_fIteration);
    }
    if (l_fOurs > 0.0 && l_fLuac > 0.0) {
        const double l_fOurLps = l_sources.m_nScriptLines / l_fOurs;
        const double l_fLuacLps = l_sources.m_nLuaLines / l_fLuac;
        state.counters["ours_lps"] = l_fOurLps * static_cast<double>(state.iterations() * kRoundsPerIteration);
        state.counters["luac_lps"] = l_fLuacLps * static_cast<double>(state.iterations() * kRoundsPerIteration);
        state.counters["ratio"] = l_fOurLps / l_fLuacLps;
    }
}
BENCHMARK(BM_QdscriptcOverLuac)->Arg(1000)->Arg(20000)->Arg(80000)->Arg(160000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
