// The faction editor's OK on a module of 50 areas and 1000 blueprints, against reading and writing
// the same files with CResGFF alone.
//
//   BM_RemapFactions      a faction of the module's table removed, then OK: the faction file
//                         written, every area's instance file through the module-wide pass (each
//                         placed creature, encounter, door, placeable and trigger renumbered, the
//                         file written back) and every .UTC, .UTE, .UTD, .UTP and .UTT renumbered
//                         and written back
//   BM_ReadWriteWithGFF   each of those files read as a GFF and written back
// Then both are timed side by side; the program prints the ratio remap / reading and writing and
// fails when it is above 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "benchrun.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/factioneditor.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdttrigger.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace {

constexpr int kAreas = 50;
constexpr int kBlueprintsPerKind = 200;
constexpr double kMaxRatio = 2.0;
constexpr const char* kWorkFolder = "modules/temp0";

std::string Numbered(const char* a_pStem, int a_nIndex)
{
    char l_aName[24];
    std::snprintf(l_aName, sizeof(l_aName), "%s%03d", a_pStem, a_nIndex);
    return l_aName;
}

class Module {
public:
    Module()
    {
        qdv::test::EnsureToolsetApplication();
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        g_pQDTOptions = &m_options;
        m_install.MakeDir(kWorkFolder);
        m_pModule = std::make_unique<TModule>();
        m_pModule->SetWorkFolder(".\\modules\\temp0");
        FactionSystem l_table;
        for (int i = 0; i < 4; ++i) {
            l_table.AddFaction(-1, CTavString(("extra" + std::to_string(i)).c_str()), 1);
        }
        l_table.Save();
        WriteBlueprints();
        WriteAreas();
        m_pResMan->UpdateResourceDirectory("WORKTEMP:");
    }
    ~Module()
    {
        m_pModule.reset();
        g_pQDTOptions = nullptr;
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        g_pTavBase = nullptr;
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The editor opened on the table, faction 6 removed, OK.
    bool Remap()
    {
        TdlgFactionEditor l_editor(nullptr);
        l_editor.RecordRemoval(6);
        l_editor.Table().RemoveFaction(6);
        const bool l_bDone = l_editor.SaveButtonClick();
        // The next round finds the table as this one did.
        FactionSystem l_table;
        l_table.Load();
        l_table.AddFaction(6, CTavString("extra1"), 1);
        l_table.Save();
        return l_bDone;
    }
    // Every file read as a GFF and written back; the number done.
    int ReadWriteWithGFF() const
    {
        int l_nDone = 0;
        for (const std::string& r_sPath : m_paths) {
            std::ifstream l_in(r_sPath, std::ios::binary);
            const std::vector<uint8_t> l_bytes((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
            CResGFF l_gff;
            CResGFFStructRef l_top;
            if (l_gff.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())) &&
                l_gff.GetTopLevelStruct(&l_top) && l_gff.WriteGFFToPath(CTavString(r_sPath.c_str()))) {
                ++l_nDone;
            }
        }
        return l_nDone;
    }
    size_t FileCount() const { return m_paths.size(); }

private:
    std::string WorkPath(const std::string& a_sFile) const
    {
        return m_install.Path(std::string(kWorkFolder) + "/" + a_sFile);
    }
    template <class Blueprint>
    void WriteSome(const char* a_pStem, const char* a_pExtension)
    {
        for (int n = 0; n < kBlueprintsPerKind; ++n) {
            Blueprint l_blueprint;
            const std::string l_sName = Numbered(a_pStem, n);
            l_blueprint.TemplateResRef = CResRef(l_sName.c_str());
            l_blueprint.Tag = CTavString(("tag_" + l_sName).c_str());
            const std::string l_sPath = WorkPath(l_sName + a_pExtension);
            l_blueprint.Save(CTavString(l_sPath.c_str()));
            m_paths.push_back(l_sPath);
        }
    }
    void WriteBlueprints()
    {
        WriteSome<TQDCreatureTemplate>("bp_c", ".utc");
        WriteSome<TQDEncounterTemplate>("bp_e", ".ute");
        WriteSome<TQDDoorTemplate>("bp_d", ".utd");
        WriteSome<TQDPlaceableTemplate>("bp_p", ".utp");
        WriteSome<TQDTriggerTemplate>("bp_t", ".utt");
    }
    template <class Instance>
    static void Place(std::vector<std::unique_ptr<Instance>>& r_list, int a_nCount, const std::string& a_sStem)
    {
        for (int n = 0; n < a_nCount; ++n) {
            r_list.push_back(std::make_unique<Instance>(nullptr, nullptr));
            r_list.back()->Tag = CTavString((a_sStem + std::to_string(n)).c_str());
            r_list.back()->SetPosition(static_cast<float>(n), 3.0f, 0.0f);
        }
    }
    // 50 areas of 30 placed objects of the five kinds.
    void WriteAreas()
    {
        for (int a = 0; a < kAreas; ++a) {
            const std::string l_sArea = Numbered("area", a);
            TGITFile l_file;
            Place(l_file.Creatures, 12, l_sArea + "_c");
            Place(l_file.Placeables, 8, l_sArea + "_p");
            Place(l_file.Doors, 5, l_sArea + "_d");
            Place(l_file.Triggers, 3, l_sArea + "_t");
            Place(l_file.Encounters, 2, l_sArea + "_e");
            for (size_t i = 0; i < l_file.Creatures.size(); ++i) {
                l_file.Creatures[i]->FactionID = static_cast<uint16_t>(i % 9);
            }
            l_file.Save(CTavString(WorkPath(l_sArea + ".are").c_str()));
            m_paths.push_back(WorkPath(l_sArea + ".git"));
            m_paths.push_back(WorkPath(l_sArea + ".gic"));
        }
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    TQDTOptions m_options;
    std::unique_ptr<TModule> m_pModule;
    std::vector<std::string> m_paths;
};

Module& Shared()
{
    static Module s_module;
    return s_module;
}

void BM_RemapFactions(benchmark::State& r_state)
{
    Module& r_module = Shared();
    for (auto _ : r_state) {
        if (!r_module.Remap()) {
            r_state.SkipWithError("the faction file was not written");
            return;
        }
    }
}
BENCHMARK(BM_RemapFactions)->Unit(benchmark::kMillisecond);

void BM_ReadWriteWithGFF(benchmark::State& r_state)
{
    Module& r_module = Shared();
    for (auto _ : r_state) {
        if (static_cast<size_t>(r_module.ReadWriteWithGFF()) != r_module.FileCount()) {
            r_state.SkipWithError("a file was not read and written");
            return;
        }
    }
}
BENCHMARK(BM_ReadWriteWithGFF)->Unit(benchmark::kMillisecond);

// Both sides timed back to back, rounds alternating; the ratio of the totals.
double SideBySideRatio()
{
    Module& r_module = Shared();
    double l_fRemap = 0.0;
    double l_fFiles = 0.0;
    for (int l_nRound = 0; l_nRound < 5; ++l_nRound) {
        const auto l_start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(r_module.Remap());
        const auto l_middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(r_module.ReadWriteWithGFF());
        const auto l_end = std::chrono::steady_clock::now();
        l_fRemap += std::chrono::duration<double, std::milli>(l_middle - l_start).count();
        l_fFiles += std::chrono::duration<double, std::milli>(l_end - l_middle).count();
    }
    const double l_fRatio = l_fFiles > 0.0 ? l_fRemap / l_fFiles : 0.0;
    std::printf("faction remap %.2f ms, reading and writing the %zu files %.2f ms: ratio %.2f (at most %.1f)\n",
                l_fRemap / 5.0, r_module.FileCount(), l_fFiles / 5.0, l_fRatio, kMaxRatio);
    return l_fRatio;
}

}  // namespace

int main(int a_nArgs, char** a_ppArgs)
{
    benchmark::Initialize(&a_nArgs, a_ppArgs);
    if (benchmark::ReportUnrecognizedArguments(a_nArgs, a_ppArgs)) {
        return 1;
    }
    qdv::bench::RunMatchedBenchmarks();
    benchmark::Shutdown();
    return SideBySideRatio() > kMaxRatio ? 1 : 0;
}
