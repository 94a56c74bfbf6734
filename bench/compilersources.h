// Generated sources of the same shape for the script compiler and luac5.4, and the process timer,
// shared by the benchmarks that time qdscriptc against luac5.4 (compiler_bench, qdscriptc_vs_luac_bench).
//
// Both sources are functions with a loop, a branch, string building and a multi-way choice,
// generated line for line. With QDV_BENCH_SOURCES=<folder> the sources are written there, one
// folder per line count, and kept, so the same pair can be timed from outside.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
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

namespace qdv::bench {


#ifndef QDV_QDSCRIPTC_PATH
#define QDV_QDSCRIPTC_PATH "qdscriptc"
#endif

inline constexpr const char* kLuac = "luac5.4";

inline const char* const kCompilerSpecification =
    "#define ENGINE_NUM_STRUCTURES 0\n"
    "void   PrintInteger(int nValue);\n"
    "string IntToString(int nValue);\n"
    "int    GetStringLength(string sText);\n";

// Every "$K" of a template becomes the function's number, every "$CALL" the call of the one before.
inline std::string Instantiate(const char* a_pTemplate, int32_t n)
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
inline const char* const kScriptFunction =
    "int F$K(int a, int b)\n{\n    int r = $CALL;\n    int i;\n"
    "    for (i = 0; i < a; i++)\n    {\n        if (i % 3 == 0)\n        {\n"
    "            r += i * b;\n        }\n        else\n        {\n            r -= b;\n        }\n    }\n"
    "    string s = \"f$K\";\n    s += IntToString(r);\n    switch (r % 4)\n    {\n"
    "        case 0: r += 1; break;\n        case 1: r += 2; break;\n        default: r += 3;\n    }\n"
    "    float f = 1.5 * Half(r);\n    r = r + GetStringLength(s);\n"
    "    return f > 2.0 ? r : -r;\n}\n\n";

// The same function in Lua, also 28 lines.
inline const char* const kLuaFunction =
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

inline int32_t CountLines(const std::string& a_sText)
{
    int32_t l_nLines = 0;
    for (const char c : a_sText) {
        l_nLines += c == '\n' ? 1 : 0;
    }
    return l_nLines;
}

inline bool WriteFile(const std::filesystem::path& a_path, const std::string& a_sText)
{
    std::ofstream l_file(a_path, std::ios::binary);
    l_file << a_sText;
    return static_cast<bool>(l_file);
}

// Sources of about a_nLines lines, generated once per size.
inline Sources& GetSources(int32_t a_nLines)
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
    s_sources.m_bReady = WriteFile(s_sources.m_folder / "benchdecl.nss", kCompilerSpecification) &&
                         WriteFile(s_sources.m_folder / "large.nss", l_sScript) &&
                         WriteFile(s_sources.m_folder / "large.lua", l_sLua);
    return s_sources;
}

// Starts the program, waits for it; the wall time in seconds (with a_bProcessorTime the processor
// time, user and system, that the process used, which a busy machine disturbs less), or a
// negative value when it failed.
inline double RunProcess(const std::vector<std::string>& a_arguments, bool a_bProcessorTime = false)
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
    rusage l_usage{};
    if (wait4(l_pid, &l_nStatus, 0, &l_usage) != l_pid) {
        return -1.0;
    }
    const auto l_end = std::chrono::steady_clock::now();
    if (!WIFEXITED(l_nStatus) || WEXITSTATUS(l_nStatus) != 0) {
        return -1.0;
    }
    if (a_bProcessorTime) {
        const auto l_seconds = [](const timeval& a_time) {
            return static_cast<double>(a_time.tv_sec) + static_cast<double>(a_time.tv_usec) * 1e-6;
        };
        return l_seconds(l_usage.ru_utime) + l_seconds(l_usage.ru_stime);
    }
    return std::chrono::duration<double>(l_end - l_start).count();
}

inline std::vector<std::string> OurCommand(const Sources& a_sources)
{
    const std::string l_sFolder = a_sources.m_folder.string();
    return {QDV_QDSCRIPTC_PATH, "-s", l_sFolder + "/benchdecl.nss", "-o", l_sFolder, l_sFolder + "/large.nss"};
}

inline std::vector<std::string> LuacCommand(const Sources& a_sources)
{
    const std::string l_sFolder = a_sources.m_folder.string();
    return {kLuac, "-o", l_sFolder + "/luac.out", l_sFolder + "/large.lua"};
}

}  // namespace qdv::bench
