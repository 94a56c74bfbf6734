// Build Module's compile pass over 200 generated scripts of a module, against compiling the same
// files with one CScriptCompiler in a loop, as qdscriptc does.
//
//   BM_BuildCompile  one Build Module run with only "Compile" and its "Scripts" box (advanced
//                    mode, quiet), then the anchor: one compiler, the 200 names compiled in turn
//                    into the work folder and the resource manager refreshed once. Counters
//                    "scripts_per_second" and "ratio" = run time / anchor time, both measured in
//                    the same iteration. A ratio above 1.2 fails the run.
#include <benchmark/benchmark.h>

#include <QCheckBox>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/verifymodule.h"
#include "scriptcompiler/scriptcompiler.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace {

constexpr int kScripts = 200;
constexpr double kMaxRatio = 1.2;
bool g_bTooSlow = false;

using Clock = std::chrono::steady_clock;

constexpr const char* kSpecification =
    "#define ENGINE_NUM_STRUCTURES 5\n#define ENGINE_STRUCTURE_0 effect\n#define ENGINE_STRUCTURE_1 event\n"
    "#define ENGINE_STRUCTURE_2 location\n#define ENGINE_STRUCTURE_3 talent\n"
    "#define ENGINE_STRUCTURE_4 itemproperty\nvoid PrintInteger(int nInteger);\n";

// A script of some loops and calls, as module scripts go.
std::string Script(int a_nIndex)
{
    std::string l_sText = "int Step" + std::to_string(a_nIndex) + "(int n)\n{\n    int nTotal = 0;\n";
    l_sText += "    int i;\n    for (i = 0; i < n; i++) {\n        if (i % 3 == 0) { nTotal += i * " +
               std::to_string(a_nIndex % 7 + 1) + "; } else { nTotal -= 1; }\n    }\n    return nTotal;\n}\n";
    l_sText += "void main()\n{\n    int n = Step" + std::to_string(a_nIndex) + "(" + std::to_string(a_nIndex % 11 + 5) +
               ");\n    PrintInteger(n);\n    string s = \"done\";\n    PrintInteger(GetStringLength(s));\n}\n";
    return l_sText;
}

class Installation {
public:
    Installation()
    {
        qdv::test::EnsureToolsetApplication();
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        g_pQDTOptions = &m_options;
        m_install.MakeDir("modules/temp0");
        m_install.WriteFile("override/qdscript.nss",
                            std::string(kSpecification) + "int GetStringLength(string sString);\n");
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        for (int i = 0; i < kScripts; ++i) {
            m_install.WriteFile("modules/temp0/gen_" + std::to_string(1000 + i) + ".nss", Script(i));
        }
        m_pModule = std::make_unique<TModule>();
        m_pModule->SetWorkFolder(".\\modules\\temp0");
    }
    ~Installation()
    {
        m_pModule.reset();
        g_pQDTOptions = nullptr;
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        g_pTavBase = nullptr;
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    TQDTOptions m_options;
    std::unique_ptr<TModule> m_pModule;
};

void BM_BuildCompile(benchmark::State& a_state)
{
    Installation l_installation;
    // A module with its one area as the starting area, so that a clean run finds nothing.
    TIFO l_info;
    l_info.Areas.push_back(std::make_unique<CResRef>("yard"));
    l_info.EntryArea = CResRef("yard");
    TdlgVerifyModule l_dialog(nullptr, false, &l_info);
    for (const TdlgVerifyModule::FilterBox& r_box : l_dialog.FilterBoxes()) {
        r_box.m_pBox->setChecked(r_box.m_pBox == l_dialog.xbCompile || r_box.m_pBox == l_dialog.xbCompileScripts ||
                                 r_box.m_pBox == l_dialog.xbAdvanced);
    }
    Clock::duration l_ours{};
    Clock::duration l_anchor{};
    int64_t l_nRuns = 0;
    for (auto _ : a_state) {
        const Clock::time_point l_start = Clock::now();
        l_dialog.Execute(true);
        const Clock::time_point l_built = Clock::now();
        CScriptCompiler l_compiler;
        l_compiler.SetIdentifierSpecification(CTavString("qdscript"));
        l_compiler.SetOutputAlias(CTavString(kWorkFolderAlias));
        l_compiler.SetAutoRefreshOutput(0);
        int l_nFailed = 0;
        for (int i = 0; i < kScripts; ++i) {
            l_nFailed += l_compiler.CompileFile(CTavString(("gen_" + std::to_string(1000 + i)).c_str())) != 0 ? 1 : 0;
        }
        l_compiler.CleanUpAfterCompiles();
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
        const Clock::time_point l_looped = Clock::now();
        l_ours += l_built - l_start;
        l_anchor += l_looped - l_built;
        ++l_nRuns;
        // A clean run lists only the line that it found nothing.
        if (l_nFailed != 0 || l_dialog.ResultCount() != 1 || l_dialog.ResultReport(0) != nullptr) {
            a_state.SkipWithError("the generated scripts do not compile");
            return;
        }
    }
    const double l_fSeconds = std::chrono::duration<double>(l_ours).count();
    if (l_fSeconds > 0.0) {
        a_state.counters["scripts_per_second"] = static_cast<double>(l_nRuns * kScripts) / l_fSeconds;
    }
    if (l_anchor.count() > 0) {
        const double l_fRatio = static_cast<double>(l_ours.count()) / static_cast<double>(l_anchor.count());
        a_state.counters["ratio"] = l_fRatio;
        if (l_fRatio > kMaxRatio) {
            g_bTooSlow = true;
            static std::string s_sError;
            s_sError = "the compile pass costs " + std::to_string(l_fRatio) + " times a compiler loop (at most 1.2)";
            a_state.SkipWithError(s_sError.c_str());
        }
    }
}
BENCHMARK(BM_BuildCompile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The run fails when the pass was too slow.
const int g_nExitCheck = [] {
    std::atexit([] {
        if (g_bTooSlow) {
            std::fprintf(stderr, "buildcompile_bench: ratio above %.1f\n", kMaxRatio);
            std::_Exit(1);
        }
    });
    return 0;
}();

}  // namespace
