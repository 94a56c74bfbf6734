// The script compiler and machine end to end, against Lua 5.4 as a yardstick and LuaJIT's
// interpreter (`luajit -joff`) beside it.
//
//   BM_ScriptRunOurMachine   a twin compiled once, run by name per iteration
//   BM_ScriptRunLua          the same program in Lua 5.4, run per iteration
//   BM_ScriptRunTimeRatio    11 rounds, each running the twin a fixed number of times on our machine,
//                            then in Lua 5.4, then in a `luajit -joff` process (when luajit is on
//                            the PATH; the label says when it is not). Counters, medians of the
//                            rounds: "ratio" = our time / Lua's time, "luajit_joff" = LuaJIT's time
//                            / Lua's time, "ours_us", "lua_us", "luajit_us" per run, and
//                            "vm_instructions" = script instructions per run. Times are the
//                            process's processor time (LuaJIT's os.clock measures the same).
// Each of the three runs on four twins: "compute" (an integer loop with function calls, then a
// string built piece by piece), "strings" (texts built, joined, compared and measured),
// "records" (a line of numbers built, split at its commas, each field read as a number, formatted
// and compared: a second text workload of another shape), and "commands" (engine commands called
// in a loop; the Lua twin calls C functions of the same shape).
//   BM_CompileLargeScript    a generated script of about 20,000 lines compiled to byte code;
//                            counter "lines_per_second"
//   BM_CompilerTimeRatio     qdscriptc against luac5.4, both as processes, at about 20,000, 160,000
//                            and 640,000 lines: counter "ratio" = our lines per second / luac's
//
// The script stays below the machine's limit of 131072 instructions per run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "compilersources.h"
#include "scriptcompiler/scriptcompiler.h"
#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/virtualmachine.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/tavtextsearch.h"
#include "testsupport/tempinstall.h"
#include "testsupport/nodebugger.h"


namespace {

const char* const kSpecification = R"(
#define ENGINE_NUM_STRUCTURES 0
void   PrintInteger(int nValue);
string IntToString(int nValue);
int    GetStringLength(string sText);
int    Max(int nFirst, int nSecond);
int    Abs(int nValue);
string GetSubString(string sText, int nStart, int nCount);
int    FindSubString(string sText, string sPart, int nStart = 0);
int    StringToInt(string sText);
string FloatToString(float fValue, int nWidth, int nDecimals);
float  IntToFloat(int nValue);
)";

const char* const kComputeScript = R"(
int Add(int a, int b)
{
    return a + b;
}

string Build(int n)
{
    string s = "";
    int i;
    for (i = 0; i < n; i++) {
        s += IntToString(i % 10);
    }
    return s;
}

void main()
{
    int total = 0;
    int i;
    for (i = 0; i < 2000; i++) {
        total = Add(total, i * 3 % 7);
    }
    string s = Build(200);
    PrintInteger(total + GetStringLength(s));
}
)";

const char* const kComputeLua = R"(
local function add(a, b)
    return a + b
end

local function build(n)
    local s = ""
    for i = 0, n - 1 do
        s = s .. tostring(i % 10)
    end
    return s
end

function run()
    local total = 0
    for i = 0, 1999 do
        total = add(total, i * 3 % 7)
    end
    local s = build(200)
    return total + #s
end
)";

const char* const kStringScript = R"(
string Label(int n)
{
    return "item" + IntToString(n);
}

void main()
{
    int total = 0;
    int i;
    string s = "";
    for (i = 0; i < 400; i++) {
        string a = Label(i);
        string b = a + ":" + a;
        if (b == "item7:item7") {
            total += 1000;
        }
        if (a != "item") {
            total += GetStringLength(b);
        }
        s += IntToString(i % 10);
    }
    PrintInteger(total + GetStringLength(s));
}
)";

const char* const kStringLua = R"(
local function label(n)
    return "item" .. tostring(n)
end

function run()
    local total = 0
    local s = ""
    for i = 0, 399 do
        local a = label(i)
        local b = a .. ":" .. a
        if b == "item7:item7" then
            total = total + 1000
        end
        if a ~= "item" then
            total = total + #b
        end
        s = s .. tostring(i % 10)
    end
    return total + #s
end
)";

// A second text workload of another shape: a line of numbers joined by commas is built, split
// again field by field, each field read back as a number and formatted as a fixed-point text, and
// fields and texts compared.
const char* const kRecordScript = R"(
void main()
{
    string sLine = "";
    int i;
    for (i = 0; i < 300; i++) {
        if (i > 0) {
            sLine += ",";
        }
        sLine += IntToString(i * 37 % 1000);
    }
    int nTotal = 0;
    int nStart = 0;
    int nLength = GetStringLength(sLine);
    string sPrevious = "";
    while (nStart < nLength) {
        int nComma = FindSubString(sLine, ",", nStart);
        if (nComma < 0) {
            nComma = nLength;
        }
        string sField = GetSubString(sLine, nStart, nComma - nStart);
        int nValue = StringToInt(sField);
        string sText = FloatToString(IntToFloat(nValue) / 8.0, 0, 2);
        nTotal += nValue + GetStringLength(sText);
        if (sText == "12.50") {
            nTotal += 1000;
        }
        if (sField != sPrevious) {
            nTotal += 1;
        }
        sPrevious = sField;
        nStart = nComma + 1;
    }
    PrintInteger(nTotal);
}
)";

const char* const kRecordLua = R"(
local tostring, tonumber, find, sub, format = tostring, tonumber, string.find, string.sub, string.format

function run()
    local line = ""
    for i = 0, 299 do
        if i > 0 then
            line = line .. ","
        end
        line = line .. tostring(i * 37 % 1000)
    end
    local total = 0
    local start = 1
    local length = #line
    local previous = ""
    while start <= length do
        local comma = find(line, ",", start, true) or length + 1
        local field = sub(line, start, comma - 1)
        local value = tonumber(field)
        local text = format("%.2f", value / 8.0)
        total = total + value + #text
        if text == "12.50" then
            total = total + 1000
        end
        if field ~= previous then
            total = total + 1
        end
        previous = field
        start = comma + 1
    end
    return total
end
)";

// What both record twins compute, worked out here the plain way.
int32_t RecordTotal()
{
    int32_t l_nTotal = 0;
    int32_t l_nPrevious = -1;
    for (int32_t i = 0; i < 300; ++i) {
        const int32_t l_nValue = i * 37 % 1000;
        char l_aText[32];
        const int l_nText = std::snprintf(l_aText, sizeof l_aText, "%.2f", static_cast<double>(l_nValue) / 8.0);
        l_nTotal += l_nValue + l_nText + (std::string(l_aText) == "12.50" ? 1000 : 0) + (l_nValue != l_nPrevious ? 1 : 0);
        l_nPrevious = l_nValue;
    }
    return l_nTotal;
}

// Engine commands in a loop: an int to a text, the text's length, two ints to one. The Lua twin
// calls the standard library's C functions of the same shapes.
const char* const kCommandScript = R"(
void main()
{
    int total = 0;
    int i;
    for (i = 0; i < 1000; i++) {
        total += GetStringLength(IntToString(i));
        total = Max(total, i) + Abs(i - 500);
    }
    PrintInteger(total);
}
)";

const char* const kCommandLua = R"(
local tostring, len, max, abs = tostring, string.len, math.max, math.abs

function run()
    local total = 0
    for i = 0, 999 do
        total = total + len(tostring(i))
        total = max(total, i) + abs(i - 500)
    end
    return total
end
)";

constexpr int32_t CommandTotal()
{
    int32_t l_nTotal = 0;
    for (int32_t i = 0; i < 1000; ++i) {
        l_nTotal += i < 10 ? 1 : i < 100 ? 2 : 3;
        l_nTotal = std::max(l_nTotal, i) + (i < 500 ? 500 - i : i - 500);
    }
    return l_nTotal;
}

// A script and its Lua twin, what both compute, and how many runs make one round of the ratio.
struct Twin {
    const char* m_pName;
    const char* m_pScript;
    const char* m_pLua;
    int32_t m_nExpected;
    int32_t m_nRuns;
};

// "itemN" has 4 + digits(N) characters; "a:a" twice that plus one.
constexpr int32_t kStringTotal = 1000 + (2 * (5 * 10 + 6 * 90 + 7 * 300) + 400) + 400;

const Twin kTwins[] = {
    {"compute", kComputeScript, kComputeLua, 6001 + 200, 1000},
    {"strings", kStringScript, kStringLua, kStringTotal, 400},
    {"records", kRecordScript, kRecordLua, RecordTotal(), 200},
    {"commands", kCommandScript, kCommandLua, CommandTotal(), 1000},
};
constexpr int64_t kTwinCount = sizeof(kTwins) / sizeof(kTwins[0]);

class MemorySources : public CScriptSourceLoader {
public:
    bool DemandSource(const CTavString& a_sResName, const char*& r_pText, uint32_t& r_nSize) override
    {
        const auto l_it = m_texts.find(a_sResName.CStr());
        if (l_it == m_texts.end()) {
            return false;
        }
        r_pText = l_it->second.data();
        r_nSize = static_cast<uint32_t>(l_it->second.size());
        return true;
    }
    void ReleaseSource(const CTavString&) override {}

    std::map<std::string, std::string> m_texts;
};

class BenchCommands : public qdv::test::NoDebuggerCommands {
public:
    void InitializeCommands() override {}
    int32_t RunCommand(int32_t a_nCommand, int32_t) override
    {
        switch (a_nCommand) {
        case 0:
            return m_pVM->PopInteger(m_nPrinted) ? 0 : -639;
        case 1: {
            int32_t l_nValue = 0;
            if (!m_pVM->PopInteger(l_nValue)) {
                return -639;
            }
            return m_pVM->PushString(CTavString(l_nValue)) ? 0 : -638;
        }
        case 2: {
            CScriptStringArgument l_text;
            if (!m_pVM->PopString(l_text)) {
                return -639;
            }
            return m_pVM->PushInteger(l_text.GetLength()) ? 0 : -638;
        }
        case 3: {
            int32_t l_nFirst = 0;
            int32_t l_nSecond = 0;
            if (!m_pVM->PopInteger(l_nFirst) || !m_pVM->PopInteger(l_nSecond)) {
                return -639;
            }
            return m_pVM->PushInteger(std::max(l_nFirst, l_nSecond)) ? 0 : -638;
        }
        case 4: {
            int32_t l_nValue = 0;
            if (!m_pVM->PopInteger(l_nValue)) {
                return -639;
            }
            return m_pVM->PushInteger(l_nValue < 0 ? -l_nValue : l_nValue) ? 0 : -638;
        }
        // The text commands take their arguments and give their results the way the game's do (a
        // text only read is taken in place).
        case 5: {
            CScriptStringArgument l_text;
            int32_t l_nStart = 0;
            int32_t l_nCount = 0;
            if (!m_pVM->PopString(l_text) || !m_pVM->PopInteger(l_nStart) || !m_pVM->PopInteger(l_nCount)) {
                return -639;
            }
            const int32_t l_nTake = TavSubStringCount(l_text.GetLength(), l_nStart, l_nCount);
            return m_pVM->PushString(l_text.CStr() + (l_nTake > 0 ? l_nStart : 0), l_nTake) ? 0 : -638;
        }
        case 6: {
            CScriptStringArgument l_text;
            CScriptStringArgument l_part;
            int32_t l_nStart = 0;
            if (!m_pVM->PopString(l_text) || !m_pVM->PopString(l_part) || !m_pVM->PopInteger(l_nStart)) {
                return -639;
            }
            return m_pVM->PushInteger(TavFindInText(l_text.CStr(), l_text.GetLength(), l_part.CStr(), l_nStart)) ? 0 : -638;
        }
        case 7: {
            CTavString l_sText;
            if (!m_pVM->PopString(l_sText)) {
                return -639;
            }
            return m_pVM->PushInteger(l_sText.AsINT()) ? 0 : -638;
        }
        case 8: {
            float l_fValue = 0.0f;
            int32_t l_nWidth = 0;
            int32_t l_nDecimals = 0;
            if (!m_pVM->PopFloat(l_fValue) || !m_pVM->PopInteger(l_nWidth) || !m_pVM->PopInteger(l_nDecimals)) {
                return -639;
            }
            char l_aText[64];
            std::snprintf(l_aText, sizeof l_aText, "%*.*f", std::clamp(l_nWidth, 0, 18), std::clamp(l_nDecimals, 0, 9),
                          static_cast<double>(l_fValue));
            return m_pVM->PushString(l_aText) ? 0 : -638;
        }
        case 9: {
            int32_t l_nValue = 0;
            if (!m_pVM->PopInteger(l_nValue)) {
                return -639;
            }
            return m_pVM->PushFloat(static_cast<float>(l_nValue)) ? 0 : -638;
        }
        default:
            return -642;
        }
    }
    void NoteScriptRun(const CTavString&) override {}
    void ReportScriptError(const CTavString&, int32_t) override {}
    void* CreateEngineStructure(int32_t) override { return nullptr; }
    void DestroyEngineStructure(int32_t, void*) override {}
    int32_t CompareEngineStructures(int32_t, void*, void*) override { return 0; }
    void* CopyEngineStructure(int32_t, void*) override { return nullptr; }
    int32_t SaveEngineStructure(int32_t, void*, CResGFF*, CResGFFStructRef*) override { return 0; }
    int32_t LoadEngineStructure(int32_t, void**, CResGFF*, CResGFFStructRef*) override { return 0; }
    void GetEngineStructureName(CTavString& r_sName, int32_t) override { r_sName = ""; }

    CVirtualMachine* m_pVM = nullptr;
    int32_t m_nPrinted = 0;
};

// A temporary installation whose override folder receives the compiled script, a resource manager
// that finds it there, and a machine with the commands above.
class Installation {
public:
    Installation()
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_install.MakeDir("override");
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        m_sources.m_texts["benchdecl"] = kSpecification;
        m_pCompiler = std::make_unique<CScriptCompiler>();
        m_pCompiler->SetSourceLoader(&m_sources);
        m_pCompiler->SetGenerateDebuggerOutput(0);
        m_pCompiler->SetIdentifierSpecification("benchdecl");
        m_pVM = std::make_unique<CVirtualMachine>();
        m_commands.m_pVM = m_pVM.get();
        m_pVM->SetCommandImplementer(&m_commands);
    }

    ~Installation()
    {
        m_pVM.reset();
        m_pCompiler.reset();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        g_pTavBase = nullptr;
    }

    int32_t Compile(const std::string& a_sName, const std::string& a_sText)
    {
        m_sources.m_texts[a_sName] = a_sText;
        return m_pCompiler->CompileFile(a_sName.c_str());
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    MemorySources m_sources;
    std::unique_ptr<CScriptCompiler> m_pCompiler;
    BenchCommands m_commands;
    std::unique_ptr<CVirtualMachine> m_pVM;
};

lua_State* NewLua(const char* a_pProgram)
{
    lua_State* l_pLua = luaL_newstate();
    luaL_openlibs(l_pLua);
    if (luaL_dostring(l_pLua, a_pProgram) != LUA_OK) {
        lua_close(l_pLua);
        return nullptr;
    }
    return l_pLua;
}

int64_t RunLua(lua_State* a_pLua)
{
    lua_getglobal(a_pLua, "run");
    if (lua_pcall(a_pLua, 0, 1, 0) != LUA_OK) {
        lua_pop(a_pLua, 1);
        return -1;
    }
    const int64_t l_nResult = lua_tointeger(a_pLua, -1);
    lua_pop(a_pLua, 1);
    return l_nResult;
}

void BM_ScriptRunOurMachine(benchmark::State& state)
{
    const Twin& l_twin = kTwins[state.range(0)];
    state.SetLabel(l_twin.m_pName);
    Installation l_installation;
    if (l_installation.Compile(l_twin.m_pName, l_twin.m_pScript) != 0) {
        state.SkipWithError(l_installation.m_pCompiler->GetLastError().CStr());
        return;
    }
    for (auto _ : state) {
        if (l_installation.m_pVM->RunScript(l_twin.m_pName, 0x10, 1) != 1 ||
            l_installation.m_commands.m_nPrinted != l_twin.m_nExpected) {
            state.SkipWithError("the script did not compute the expected value");
            return;
        }
    }
}
BENCHMARK(BM_ScriptRunOurMachine)->DenseRange(0, kTwinCount - 1)->Unit(benchmark::kMicrosecond);

void BM_ScriptRunLua(benchmark::State& state)
{
    const Twin& l_twin = kTwins[state.range(0)];
    state.SetLabel(l_twin.m_pName);
    lua_State* l_pLua = NewLua(l_twin.m_pLua);
    if (l_pLua == nullptr) {
        state.SkipWithError("the Lua program did not load");
        return;
    }
    for (auto _ : state) {
        if (RunLua(l_pLua) != l_twin.m_nExpected) {
            state.SkipWithError("the Lua program did not compute the expected value");
            break;
        }
    }
    lua_close(l_pLua);
}
BENCHMARK(BM_ScriptRunLua)->DenseRange(0, kTwinCount - 1)->Unit(benchmark::kMicrosecond);

double ProcessSeconds()
{
    timespec l_time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &l_time);
    return static_cast<double>(l_time.tv_sec) + static_cast<double>(l_time.tv_nsec) * 1e-9;
}

double Median(std::vector<double> a_values)
{
    if (a_values.empty()) {
        return 0.0;
    }
    std::sort(a_values.begin(), a_values.end());
    const size_t l_nMiddle = a_values.size() / 2;
    return a_values.size() % 2 != 0 ? a_values[l_nMiddle] : (a_values[l_nMiddle - 1] + a_values[l_nMiddle]) / 2.0;
}

// The twin's Lua program run by `luajit -joff` (found on the PATH) a_nRuns times per round; the
// seconds per run of each round, empty when luajit is missing or the program failed.
std::vector<double> RunLuaJit(const Twin& a_twin, int32_t a_nRounds)
{
    std::string l_sFolder = (std::filesystem::temp_directory_path() / "qdvluajitXXXXXX").string();
    if (mkdtemp(l_sFolder.data()) == nullptr) {
        return {};
    }
    const std::string l_sProgram = l_sFolder + "/twin.lua";
    const std::string l_sOutput = l_sFolder + "/times.txt";
    {
        std::ofstream l_file(l_sProgram, std::ios::binary);
        l_file << a_twin.m_pLua << "\nfor round = 1, " << a_nRounds << " do\n    local start = os.clock()\n"
               << "    for k = 1, " << a_twin.m_nRuns << " do\n        if run() ~= " << a_twin.m_nExpected
               << " then os.exit(3) end\n    end\n    io.write(string.format(\"%.9f\\n\", (os.clock() - start) / "
               << a_twin.m_nRuns << "))\nend\n";
    }
    char l_aLuaJit[] = "luajit";
    char l_aJitOff[] = "-joff";
    char* l_aArguments[] = {l_aLuaJit, l_aJitOff, const_cast<char*>(l_sProgram.c_str()), nullptr};
    posix_spawn_file_actions_t l_actions;
    posix_spawn_file_actions_init(&l_actions);
    posix_spawn_file_actions_addopen(&l_actions, STDOUT_FILENO, l_sOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t l_pid = 0;
    const int l_nSpawn = posix_spawnp(&l_pid, l_aLuaJit, &l_actions, nullptr, l_aArguments, environ);
    posix_spawn_file_actions_destroy(&l_actions);
    std::vector<double> l_times;
    int l_nStatus = 0;
    if (l_nSpawn == 0 && waitpid(l_pid, &l_nStatus, 0) == l_pid && WIFEXITED(l_nStatus) && WEXITSTATUS(l_nStatus) == 0) {
        std::ifstream l_file(l_sOutput);
        double l_fTime = 0.0;
        while (l_file >> l_fTime) {
            l_times.push_back(l_fTime);
        }
    }
    std::error_code l_error;
    std::filesystem::remove_all(l_sFolder, l_error);
    return l_times;
}

// Rounds alternate our machine and Lua so that drifts of the machine's speed reach both alike; each
// round is one sample, and the counters are medians of the samples.
void BM_ScriptRunTimeRatio(benchmark::State& state)
{
    constexpr int32_t kRounds = 11;
    const Twin& l_twin = kTwins[state.range(0)];
    Installation l_installation;
    lua_State* l_pLua = NewLua(l_twin.m_pLua);
    if (l_pLua == nullptr || l_installation.Compile(l_twin.m_pName, l_twin.m_pScript) != 0) {
        state.SkipWithError("set-up failed");
        if (l_pLua != nullptr) {
            lua_close(l_pLua);
        }
        return;
    }
    std::vector<double> l_ours;
    std::vector<double> l_lua;
    std::vector<double> l_ratios;
    for (auto _ : state) {
        for (int32_t l_nRound = 0; l_nRound < kRounds; ++l_nRound) {
            bool l_bRight = true;
            const double l_fStart = ProcessSeconds();
            for (int32_t k = 0; k < l_twin.m_nRuns; ++k) {
                l_bRight = l_installation.m_pVM->RunScript(l_twin.m_pName, 0x10, 1) == 1 &&
                           l_installation.m_commands.m_nPrinted == l_twin.m_nExpected && l_bRight;
            }
            const double l_fMiddle = ProcessSeconds();
            for (int32_t k = 0; k < l_twin.m_nRuns; ++k) {
                l_bRight = RunLua(l_pLua) == l_twin.m_nExpected && l_bRight;
            }
            const double l_fEnd = ProcessSeconds();
            if (!l_bRight) {
                state.SkipWithError("the twins did not compute the expected value");
                lua_close(l_pLua);
                return;
            }
            l_ours.push_back((l_fMiddle - l_fStart) / l_twin.m_nRuns);
            l_lua.push_back((l_fEnd - l_fMiddle) / l_twin.m_nRuns);
            l_ratios.push_back((l_fMiddle - l_fStart) / (l_fEnd - l_fMiddle));
        }
    }
    lua_close(l_pLua);
    const std::vector<double> l_luaJit = RunLuaJit(l_twin, kRounds);
    const double l_fLua = Median(l_lua);
    state.counters["ratio"] = Median(l_ratios);
    state.counters["ours_us"] = Median(l_ours) * 1e6;
    state.counters["lua_us"] = l_fLua * 1e6;
    state.counters["vm_instructions"] = l_installation.m_pVM->m_nInstructionsExecuted;
    if (!l_luaJit.empty() && l_fLua > 0.0) {
        state.counters["luajit_us"] = Median(l_luaJit) * 1e6;
        state.counters["luajit_joff"] = Median(l_luaJit) / l_fLua;
        state.SetLabel(l_twin.m_pName);
    } else {
        state.SetLabel(std::string(l_twin.m_pName) + " (luajit not found: no LuaJIT figure)");
    }
}
BENCHMARK(BM_ScriptRunTimeRatio)->DenseRange(0, kTwinCount - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

// About 30 lines per function; each calls the one before, so linking keeps them all.
std::string GenerateLargeScript(int32_t a_nLines, int32_t& r_nLines)
{
    std::string l_sText = "float IntToFloatHelper(int n)\n{\n    return 0.5;\n}\n\n";
    int32_t l_nFunction = 0;
    r_nLines = 5;
    while (r_nLines < a_nLines) {
        const std::string k = std::to_string(l_nFunction);
        // Appended piece by piece: g++ 12 at -O3 warns (falsely) about "F" + a temporary string.
        std::string l_sCall = "0";
        if (l_nFunction != 0) {
            l_sCall = "F";
            l_sCall += std::to_string(l_nFunction - 1);
            l_sCall += "(1, b)";
        }
        l_sText += "int F" + k + "(int a, int b)\n{\n    int r = " + l_sCall + ";\n    int i;\n"
                   "    for (i = 0; i < a; i++)\n    {\n        if (i % 3 == 0)\n        {\n"
                   "            r += i * b;\n        }\n        else\n        {\n            r -= b;\n        }\n    }\n"
                   "    string s = \"f" + k + "\";\n    s += IntToString(r);\n    switch (r % 4)\n    {\n"
                   "        case 0: r += 1; break;\n        case 1: r += 2; break;\n        default: r += 3;\n    }\n"
                   "    float f = 1.5 * IntToFloatHelper(r);\n    r = r + GetStringLength(s);\n"
                   "    return f > 2.0 ? r : -r;\n}\n\n";
        r_nLines += 28;
        ++l_nFunction;
    }
    l_sText += "void main()\n{\n    PrintInteger(F" + std::to_string(l_nFunction - 1) + "(3, 2));\n}\n";
    r_nLines += 4;
    return l_sText;
}

void BM_CompileLargeScript(benchmark::State& state)
{
    Installation l_installation;
    int32_t l_nLines = 0;
    const std::string l_sScript = GenerateLargeScript(20000, l_nLines);
    l_installation.m_sources.m_texts["large"] = l_sScript;
    for (auto _ : state) {
        if (l_installation.m_pCompiler->CompileFile("large") != 0) {
            state.SkipWithError(l_installation.m_pCompiler->GetLastError().CStr());
            return;
        }
    }
    state.counters["lines"] = l_nLines;
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(l_nLines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CompileLargeScript)->Unit(benchmark::kMillisecond);

// qdscriptc and luac5.4 as whole processes (start-up, reading the source, writing the output) on
// sources of the same shape and line count, in turn, a number of rounds; each round's pair is one
// sample. Times are the processes' processor times, as for the machine's twins. Counters, medians of the rounds: "ratio" = our lines per second / luac's (goal: 1.0 or
// more), "ours_lps" and "luac_lps"; equal "ours_lps" at every size shows a linear compiler.
void BM_CompilerTimeRatio(benchmark::State& state)
{
    const int32_t l_nLines = static_cast<int32_t>(state.range(0));
    const int32_t l_nRounds = l_nLines <= 20000 ? 15 : l_nLines <= 160000 ? 7 : 5;
    qdv::bench::Sources& l_sources = qdv::bench::GetSources(l_nLines);
    if (!l_sources.m_bReady) {
        state.SkipWithError("cannot write the sources");
        return;
    }
    const std::vector<std::string> l_ours = qdv::bench::OurCommand(l_sources);
    const std::vector<std::string> l_luac = qdv::bench::LuacCommand(l_sources);
    std::vector<double> l_ourRates;
    std::vector<double> l_luacRates;
    std::vector<double> l_ratios;
    for (auto _ : state) {
        for (int32_t l_nRound = 0; l_nRound < l_nRounds; ++l_nRound) {
            const double l_fOurs = qdv::bench::RunProcess(l_ours, true);
            const double l_fLuac = qdv::bench::RunProcess(l_luac, true);
            if (l_fOurs <= 0.0 || l_fLuac <= 0.0) {
                state.SkipWithError(l_fOurs <= 0.0 ? "qdscriptc failed" : "luac5.4 failed");
                return;
            }
            l_ourRates.push_back(l_sources.m_nScriptLines / l_fOurs);
            l_luacRates.push_back(l_sources.m_nLuaLines / l_fLuac);
            l_ratios.push_back(l_ourRates.back() / l_luacRates.back());
        }
    }
    state.counters["lines"] = l_sources.m_nScriptLines;
    state.counters["ratio"] = Median(l_ratios);
    state.counters["ours_lps"] = Median(l_ourRates);
    state.counters["luac_lps"] = Median(l_luacRates);
}
BENCHMARK(BM_CompilerTimeRatio)->Arg(20000)->Arg(160000)->Arg(640000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
