// The script compiler and machine end to end, against Lua 5.4 as a yardstick.
//
//   BM_ScriptRunOurMachine   a compute twin compiled once, run by name per iteration
//   BM_ScriptRunLua          the same program in Lua 5.4, run per iteration
//   BM_ScriptRunTimeRatio    both once per iteration; counter "ratio" = our time / Lua's time
// Each of the three runs on two twins: "compute" (an integer loop with function calls, then a
// string built piece by piece) and "strings" (texts built, joined, compared and measured).
//   BM_CompileLargeScript    a generated script of about 20,000 lines compiled to byte code;
//                            counter "lines_per_second"
//
// The script stays below the machine's limit of 131072 instructions per run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "scriptcompiler/scriptcompiler.h"
#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/virtualmachine.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"
#include "testsupport/nodebugger.h"

namespace {

const char* const kSpecification = R"(
#define ENGINE_NUM_STRUCTURES 0
void   PrintInteger(int nValue);
string IntToString(int nValue);
int    GetStringLength(string sText);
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

// A script and its Lua twin, and what both compute.
struct Twin {
    const char* m_pName;
    const char* m_pScript;
    const char* m_pLua;
    int32_t m_nExpected;
};

// "itemN" has 4 + digits(N) characters; "a:a" twice that plus one.
constexpr int32_t kStringTotal = 1000 + (2 * (5 * 10 + 6 * 90 + 7 * 300) + 400) + 400;

const Twin kTwins[] = {
    {"compute", kComputeScript, kComputeLua, 6001 + 200},
    {"strings", kStringScript, kStringLua, kStringTotal},
};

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
            char l_aText[16];
            std::snprintf(l_aText, sizeof l_aText, "%d", l_nValue);
            return m_pVM->PushString(l_aText) ? 0 : -638;
        }
        case 2: {
            CTavString l_sText;
            if (!m_pVM->PopString(l_sText)) {
                return -639;
            }
            return m_pVM->PushInteger(l_sText.GetLength()) ? 0 : -638;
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
BENCHMARK(BM_ScriptRunOurMachine)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_ScriptRunLua)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

void BM_ScriptRunTimeRatio(benchmark::State& state)
{
    const Twin& l_twin = kTwins[state.range(0)];
    state.SetLabel(l_twin.m_pName);
    Installation l_installation;
    lua_State* l_pLua = NewLua(l_twin.m_pLua);
    if (l_pLua == nullptr || l_installation.Compile(l_twin.m_pName, l_twin.m_pScript) != 0) {
        state.SkipWithError("set-up failed");
        if (l_pLua != nullptr) {
            lua_close(l_pLua);
        }
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration l_ours{};
    Clock::duration l_lua{};
    for (auto _ : state) {
        const Clock::time_point l_start = Clock::now();
        const int32_t l_bRan = l_installation.m_pVM->RunScript(l_twin.m_pName, 0x10, 1);
        const Clock::time_point l_middle = Clock::now();
        const int64_t l_nLua = RunLua(l_pLua);
        const Clock::time_point l_end = Clock::now();
        if (l_bRan != 1 || l_installation.m_commands.m_nPrinted != l_twin.m_nExpected || l_nLua != l_twin.m_nExpected) {
            state.SkipWithError("the twins did not compute the expected value");
            break;
        }
        l_ours += l_middle - l_start;
        l_lua += l_end - l_middle;
    }
    lua_close(l_pLua);
    if (l_lua.count() > 0) {
        state.counters["ratio"] = static_cast<double>(l_ours.count()) / static_cast<double>(l_lua.count());
    }
}
BENCHMARK(BM_ScriptRunTimeRatio)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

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

}  // namespace
