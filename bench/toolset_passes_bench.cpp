// A unique item tag in a module of 20 areas and 300 blueprints, against reading the same files once
// with CResGFF, over rule tables of a full game's size (3000 spells, 2000 feats, 3000 appearances,
// written over the rules data set) in the editor's table cache. The engine reads its models through
// the resource manager, as in the editor, and finds a small text model for every appearance the
// placed objects use.
//
//   BM_MakeUniqueItemTag   the module-wide pass over every area's instance file (each placed
//                          object read into a scratch file) and every blueprint read by its kind,
//                          then the count up to the first free "QD_ITEM_%03d" (50 are taken)
//   BM_ReadFilesWithGFF    each ".git", ".gic" and blueprint file opened once as a GFF
// Then both are timed side by side; the program prints the ratio tag / reading and fails when it
// is above 5.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "benchrun.h"
#include "lumarin/enginehooks.h"
#include "lumarin/maxtree.h"
#include "lumarin/lumarininterface.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/uniquetags.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/modelwriter.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tempinstall.h"
#include "testsupport/toolsetfixture.h"

namespace {

constexpr int kAreas = 20;
constexpr int kSpells = 3000;
constexpr int kFeats = 2000;
constexpr int kAppearances = 3000;
constexpr int kTakenItemTags = 50;
constexpr double kMaxRatio = 5.0;
constexpr const char* kWorkFolder = "modules/temp0";

// The rules data set's table with its first data row copied until the table has a_nRows rows; the
// copies get labels of their own.
std::string Enlarged(const char* a_pFile, int a_nRows)
{
    std::istringstream l_in(qdv::test::RulesDataText(a_pFile));
    std::vector<std::string> l_lines;
    for (std::string l_sLine; std::getline(l_in, l_sLine);) {
        if (!l_sLine.empty()) {
            l_lines.push_back(l_sLine);
        }
    }
    std::string l_sText = "2DA V2.0\n\n" + l_lines[1] + "\n";
    for (size_t i = 2; i < l_lines.size(); ++i) {
        l_sText += l_lines[i] + "\n";
    }
    std::istringstream l_first(l_lines[2]);
    std::string l_sNumber;
    std::string l_sLabel;
    l_first >> l_sNumber >> l_sLabel;
    std::string l_sRest;
    std::getline(l_first, l_sRest);
    for (int i = static_cast<int>(l_lines.size()) - 2; i < a_nRows; ++i) {
        l_sText += std::to_string(i) + " " + l_sLabel + std::to_string(i) + l_sRest + "\n";
    }
    return l_sText;
}

std::string Numbered(const char* a_pStem, int a_nIndex)
{
    char l_aName[24];
    std::snprintf(l_aName, sizeof(l_aName), "%s%03d", a_pStem, a_nIndex);
    return l_aName;
}

// The resources the engine asked for and did not get, while recording.
std::vector<std::string> g_missed;
void* (*g_pLoadResource)(const char*, const char*, int*) = nullptr;

void* RecordingLoadResource(const char* a_pName, const char* a_pExtension, int* r_pSize)
{
    void* l_pData = g_pLoadResource(a_pName, a_pExtension, r_pSize);
    if (l_pData == nullptr) {
        g_missed.push_back(std::string(a_pName) + "." + a_pExtension);
    }
    return l_pData;
}

// One file the anchor opens: resource name, type and GFF file type.
struct FileToRead {
    std::string m_sName;
    int m_nResType;
    const char* m_pFileType;
};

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
        qdv::test::InstallRulesData(m_install);
        m_install.WriteFile("override/spells.2da", Enlarged("spells.2da", kSpells));
        m_install.WriteFile("override/feat.2da", Enlarged("feat.2da", kFeats));
        m_install.WriteFile("override/appearance.2da", Enlarged("appearance.2da", kAppearances));
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        // The engine reads its models through the resource manager, as in the editor.
        m_pEngine = std::make_unique<CLumarinInterface>();
        m_install.MakeDir(kWorkFolder);
        m_pModule = std::make_unique<TModule>();
        m_pModule->SetWorkFolder(".\\modules\\temp0");
        CreateTwoDimArrays();
        WriteBlueprints();
        WriteAreas();
        m_pResMan->UpdateResourceDirectory("WORKTEMP:");
        ProvideModels();
    }
    ~Module()
    {
        DestroyTwoDimArrays();
        m_pEngine.reset();
        m_pModule.reset();
        g_pQDTOptions = nullptr;
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        g_pTavBase = nullptr;
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // Every file of the module opened once as a GFF; the number opened.
    int ReadFilesWithGFF() const
    {
        int l_nRead = 0;
        for (const FileToRead& r_file : m_files) {
            CResGFF l_gff(r_file.m_nResType, r_file.m_pFileType, CResRef(r_file.m_sName.c_str()));
            CResGFFStructRef l_top;
            l_nRead += l_gff.m_bLoaded != 0 && l_gff.GetTopLevelStruct(&l_top) ? 1 : 0;
        }
        return l_nRead;
    }
    size_t FileCount() const { return m_files.size(); }

private:
    std::string WorkPath(const std::string& a_sFile) const
    {
        return m_install.Path(std::string(kWorkFolder) + "/" + a_sFile);
    }
    // A game has a model for every appearance its objects use: each model the placed objects ask
    // for is written as a small text model where the game's models are found.
    void ProvideModels()
    {
        g_pLoadResource = g_engineHooks.LoadResource;
        g_engineHooks.LoadResource = &RecordingLoadResource;
        CollectModuleTags();
        g_engineHooks.LoadResource = g_pLoadResource;
        std::vector<std::string> l_written;
        for (const std::string& r_sMissed : g_missed) {
            const size_t l_nDot = r_sMissed.rfind('.');
            const std::string l_sName = r_sMissed.substr(0, l_nDot);
            if (r_sMissed.compare(l_nDot + 1, std::string::npos, "mdl") != 0 ||
                std::find(l_written.begin(), l_written.end(), l_sName) != l_written.end()) {
                continue;
            }
            Model* l_pModel = testsupport::MakeCubeModel(l_sName.c_str());
            m_install.WriteFile("override/" + l_sName + ".mdl",
                                testsupport::WriteTextModel(l_pModel, testsupport::ModelListForm::kCounted));
            MaxTree::Delete(l_pModel);
            l_written.push_back(l_sName);
        }
        m_pResMan->UpdateResourceDirectory("OVERRIDE:");
        g_missed.clear();
        g_engineHooks.LoadResource = &RecordingLoadResource;
        CollectModuleTags();
        g_engineHooks.LoadResource = g_pLoadResource;
        for (const std::string& r_sMissed : g_missed) {
            std::printf("still missed %s\n", r_sMissed.c_str());
        }
    }
    template <class Blueprint>
    void Write(Blueprint& r_blueprint, EQDBlueprintKind a_kind, const std::string& a_sName, const char* a_pExtension)
    {
        const TQDBlueprintKind& r_kind = GetBlueprintKind(a_kind);
        r_blueprint.TemplateResRef = CResRef(a_sName.c_str());
        if (r_blueprint.Tag.IsEmpty()) {
            r_blueprint.Tag = CTavString(("tag_" + a_sName).c_str());
        }
        r_blueprint.Save(CTavString(WorkPath(a_sName + a_pExtension).c_str()));
        m_files.push_back({a_sName, r_kind.m_nCurrentType, r_kind.m_pFileType});
    }
    template <class Blueprint>
    void WriteSome(EQDBlueprintKind a_kind, const char* a_pStem, const char* a_pExtension, int a_nCount)
    {
        for (int n = 0; n < a_nCount; ++n) {
            Blueprint l_blueprint;
            Write(l_blueprint, a_kind, Numbered(a_pStem, n), a_pExtension);
        }
    }
    // 300 blueprints: 100 creatures with classes, feats and skills, 80 items, and the other kinds.
    void WriteBlueprints()
    {
        std::mt19937 l_random(190);
        auto l_pick = [&l_random](int a_nBelow) {
            return static_cast<int>(l_random() % static_cast<uint32_t>(a_nBelow));
        };
        const int32_t l_nClasses = CachedTable(TTwoDimArrays::Classes).m_nNumRows;
        for (int n = 0; n < 100; ++n) {
            TQDCreatureTemplate l_creature;
            l_creature.SetAppearance(static_cast<uint16_t>(l_pick(10)));
            l_creature.GetClass(0).m_nClassId = l_pick(l_nClasses);
            l_creature.GetClass(0).m_nLevel = static_cast<int16_t>(1 + l_pick(10));
            for (int f = 0; f < 10; ++f) {
                l_creature.m_lFeats.push_back(std::make_unique<uint16_t>(static_cast<uint16_t>(l_pick(kFeats))));
            }
            l_creature.m_lSkills.assign(static_cast<size_t>(SkillCount), 0);
            for (int32_t s = 0; s < SkillCount; ++s) {
                l_creature.SetSkillRank(s, static_cast<uint8_t>(l_pick(6)));
            }
            Write(l_creature, EQDBlueprintKind::kCreature, Numbered("bp_c", n), ".utc");
        }
        for (int n = 0; n < 80; ++n) {
            TQDItemTemplate l_item;
            if (n < kTakenItemTags) {
                l_item.Tag = CTavString(Numbered(n % 2 == 0 ? "QD_ITEM_" : "qd_item_", n).c_str());
            }
            Write(l_item, EQDBlueprintKind::kItem, Numbered("bp_i", n), ".uti");
        }
        WriteSome<TQDPlaceableTemplate>(EQDBlueprintKind::kPlaceable, "bp_p", ".utp", 30);
        WriteSome<TQDDoorTemplate>(EQDBlueprintKind::kDoor, "bp_d", ".utd", 20);
        WriteSome<TQDEncounterTemplate>(EQDBlueprintKind::kEncounter, "bp_e", ".ute", 20);
        WriteSome<TQDSoundTemplate>(EQDBlueprintKind::kSound, "bp_s", ".uts", 15);
        WriteSome<TQDTriggerTemplate>(EQDBlueprintKind::kTrigger, "bp_t", ".utt", 15);
        WriteSome<TQDWaypointTemplate>(EQDBlueprintKind::kWaypoint, "bp_w", ".utw", 10);
        WriteSome<TQDStoreTemplate>(EQDBlueprintKind::kStore, "bp_m", ".utm", 10);
    }
    template <class Instance>
    static void Place(std::vector<std::unique_ptr<Instance>>& r_list, int a_nCount, const std::string& a_sStem)
    {
        for (int n = 0; n < a_nCount; ++n) {
            r_list.push_back(std::make_unique<Instance>(nullptr, nullptr));
            r_list.back()->Tag = CTavString((a_sStem + std::to_string(n)).c_str());
            r_list.back()->SetPosition(static_cast<float>(n), 3.0f, 0.0f);
            r_list.back()->Comment = CTavString("placed");
        }
    }
    // 20 areas of 60 placed objects each.
    void WriteAreas()
    {
        for (int a = 0; a < kAreas; ++a) {
            const std::string l_sArea = Numbered("area", a);
            TGITFile l_file;
            Place(l_file.Creatures, 20, l_sArea + "_c");
            Place(l_file.Items, 10, l_sArea + "_i");
            Place(l_file.Placeables, 10, l_sArea + "_p");
            Place(l_file.Doors, 5, l_sArea + "_d");
            Place(l_file.Waypoints, 5, l_sArea + "_w");
            Place(l_file.Triggers, 3, l_sArea + "_t");
            Place(l_file.Sounds, 3, l_sArea + "_s");
            Place(l_file.Stores, 2, l_sArea + "_m");
            Place(l_file.Encounters, 2, l_sArea + "_e");
            l_file.Save(CTavString(WorkPath(l_sArea + ".are").c_str()));
            m_files.push_back({l_sArea, 2023, "GIT "});
            m_files.push_back({l_sArea, 2046, "GIC "});
        }
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CLumarinInterface> m_pEngine;
    TQDTOptions m_options;
    std::unique_ptr<TModule> m_pModule;
    std::vector<FileToRead> m_files;
};

Module& Shared()
{
    static Module s_module;
    return s_module;
}

bool TagIsRight()
{
    return MakeUniqueItemTag() == CTavString(Numbered("QD_ITEM_", kTakenItemTags).c_str());
}

void BM_MakeUniqueItemTag(benchmark::State& r_state)
{
    Shared();
    for (auto _ : r_state) {
        if (!TagIsRight()) {
            r_state.SkipWithError("the proposed tag is not the first free one");
            return;
        }
    }
}
BENCHMARK(BM_MakeUniqueItemTag)->Unit(benchmark::kMillisecond);

void BM_ReadFilesWithGFF(benchmark::State& r_state)
{
    Module& r_module = Shared();
    for (auto _ : r_state) {
        if (static_cast<size_t>(r_module.ReadFilesWithGFF()) != r_module.FileCount()) {
            r_state.SkipWithError("a file was not read");
            return;
        }
    }
}
BENCHMARK(BM_ReadFilesWithGFF)->Unit(benchmark::kMillisecond);

// Both sides timed back to back, rounds alternating; the ratio of the totals.
double SideBySideRatio()
{
    Module& r_module = Shared();
    double l_fTag = 0.0;
    double l_fRead = 0.0;
    for (int l_nRound = 0; l_nRound < 5; ++l_nRound) {
        const auto l_start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(TagIsRight());
        const auto l_middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(r_module.ReadFilesWithGFF());
        const auto l_end = std::chrono::steady_clock::now();
        l_fTag += std::chrono::duration<double, std::milli>(l_middle - l_start).count();
        l_fRead += std::chrono::duration<double, std::milli>(l_end - l_middle).count();
    }
    std::printf("unique item tag %.2f ms, reading the %zu files %.2f ms: ratio %.2f (at most %.1f)\n", l_fTag / 5.0,
                r_module.FileCount(), l_fRead / 5.0, l_fRead > 0.0 ? l_fTag / l_fRead : 0.0, kMaxRatio);
    return l_fRead > 0.0 ? l_fTag / l_fRead : 0.0;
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
