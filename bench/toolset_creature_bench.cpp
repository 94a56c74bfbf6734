// Creature blueprints in the module editor against the server: 500 generated ".utc" files read
// and rated by the editor (TQDCreatureTemplate::Load, then ComputeChallengeRating) beside the
// server's CQDSCreature::LoadFromTemplate of the same files, over rule tables of a full game's
// size (3000 spells, 2000 feats, 3000 appearances, written over the rules data set).
//
//   BM_EditorReadsAndRates    the editor's read and rating of all 500 files
//   BM_ServerLoads            the server's load of the same files
// Then both are timed side by side; the program prints the ratio editor / server and fails when it
// is above 3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "benchrun.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsitem.h"
#include "tavbase/tavstring.h"
#include "testsupport/fuzzserverworld.h"
#include "testsupport/rulesfixture.h"

namespace {

constexpr int kCreatures = 500;
constexpr int kSpells = 3000;
constexpr int kFeats = 2000;
constexpr int kAppearances = 3000;
constexpr double kMaxRatio = 3.0;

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
    // "2DA V2.0", the columns, then the rows, each led by its number.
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

std::string Name(int a_nIndex)
{
    char l_aName[16];
    std::snprintf(l_aName, sizeof(l_aName), "bench_c%03d", a_nIndex);
    return l_aName;
}

class Installation {
public:
    Installation()
        : m_world([](qdv::test::TempInstall& r_install) {
              r_install.MakeDir("override");
              r_install.WriteFile("override/spells.2da", Enlarged("spells.2da", kSpells));
              r_install.WriteFile("override/feat.2da", Enlarged("feat.2da", kFeats));
              r_install.WriteFile("override/appearance.2da", Enlarged("appearance.2da", kAppearances));
          })
    {
        m_world.m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        CreateTwoDimArrays();
        std::mt19937 l_random(187);
        auto l_pick = [&l_random](int a_nBelow) {
            return static_cast<int>(l_random() % static_cast<uint32_t>(a_nBelow));
        };
        const int32_t l_nClasses = CachedTable(TTwoDimArrays::Classes).m_nNumRows;
        for (int n = 0; n < kCreatures; ++n) {
            TQDCreatureTemplate l_creature;
            l_creature.TemplateResRef = CResRef(Name(n).c_str());
            l_creature.Race = static_cast<uint8_t>(l_pick(8));
            l_creature.SetAppearance(static_cast<uint16_t>(l_pick(10)));
            for (uint8_t* l_pScore : {&l_creature.Str, &l_creature.Dex, &l_creature.Con, &l_creature.Int,
                                      &l_creature.Wis, &l_creature.Cha}) {
                *l_pScore = static_cast<uint8_t>(8 + l_pick(11));
            }
            l_creature.HitPoints = static_cast<int16_t>(4 + l_pick(60));
            const int l_nClassCount = 1 + l_pick(3);
            const int l_nFirstClass = l_pick(l_nClasses);
            for (int c = 0; c < l_nClassCount; ++c) {
                // Three different classes: the server refuses a class taken twice.
                TQDClass& r_class = l_creature.GetClass(c);
                r_class.m_nClassId = (l_nFirstClass + c) % l_nClasses;
                r_class.m_nLevel = static_cast<int16_t>(1 + l_pick(8));
                for (int l_nLevel = 0; l_nLevel < 4; ++l_nLevel) {
                    for (int s = 0; s < 3; ++s) {
                        auto l_pSpell = std::make_unique<TQDSpell>();
                        l_pSpell->m_nSpellId = static_cast<uint16_t>(l_pick(kSpells));
                        l_pSpell->m_nFlags = 1;
                        r_class.m_aSpells[l_nLevel].push_back(std::move(l_pSpell));
                    }
                }
            }
            const int l_nFeats = 5 + l_pick(16);
            for (int f = 0; f < l_nFeats; ++f) {
                l_creature.m_lFeats.push_back(std::make_unique<uint16_t>(static_cast<uint16_t>(l_pick(kFeats))));
            }
            l_creature.m_lSkills.assign(static_cast<size_t>(SkillCount), 0);
            for (int32_t s = 0; s < SkillCount; ++s) {
                l_creature.SetSkillRank(s, static_cast<uint8_t>(l_pick(6)));
            }
            const int l_nAbilities = l_pick(4);
            for (int a = 0; a < l_nAbilities; ++a) {
                auto l_pAbility = std::make_unique<TQDSpecialAbility>();
                l_pAbility->m_nSpellId = static_cast<uint16_t>(l_pick(kSpells));
                l_pAbility->m_nCasterLevel = static_cast<uint8_t>(1 + l_pick(10));
                l_creature.m_lSpecialAbilities.push_back(std::move(l_pAbility));
            }
            l_creature.Save(CTavString(m_world.m_install.Path("override/" + Name(n) + ".utc").c_str()));
        }
        m_world.m_pResMan->UpdateResourceDirectory("OVERRIDE:");
    }
    ~Installation()
    {
        DestroyTwoDimArrays();
        m_world.DropObjects();
    }

    // The editor reads every file and rates it; the number of files read.
    int EditorReadsAndRates() const
    {
        int l_nRead = 0;
        for (int n = 0; n < kCreatures; ++n) {
            TQDCreatureTemplate l_creature;
            l_nRead += l_creature.Load(CTavString(Name(n).c_str()), kNoResType);
            l_creature.ComputeChallengeRating();
            benchmark::DoNotOptimize(l_creature.ChallengeRating);
        }
        return l_nRead;
    }
    // The server loads every file; the number of files loaded.
    int ServerLoads() const
    {
        int l_nLoaded = 0;
        for (int n = 0; n < kCreatures; ++n) {
            std::unique_ptr<CQDSCreature> l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 0);
            l_nLoaded += l_pCreature->LoadFromTemplate(CResRef(Name(n).c_str()), CTavString());
        }
        return l_nLoaded;
    }

    qdv::test::FuzzServerWorld m_world;
};

Installation& Shared()
{
    static Installation s_installation;
    return s_installation;
}

void BM_EditorReadsAndRates(benchmark::State& r_state)
{
    Installation& r_install = Shared();
    for (auto _ : r_state) {
        if (r_install.EditorReadsAndRates() != kCreatures) {
            r_state.SkipWithError("a blueprint was not read");
            return;
        }
    }
}
BENCHMARK(BM_EditorReadsAndRates)->Unit(benchmark::kMillisecond);

void BM_ServerLoads(benchmark::State& r_state)
{
    Installation& r_install = Shared();
    for (auto _ : r_state) {
        if (r_install.ServerLoads() != kCreatures) {
            r_state.SkipWithError("a blueprint was not loaded");
            return;
        }
    }
}
BENCHMARK(BM_ServerLoads)->Unit(benchmark::kMillisecond);

// Both sides timed back to back, rounds alternating; the ratio of the totals.
double SideBySideRatio()
{
    Installation& r_install = Shared();
    double l_fEditor = 0.0;
    double l_fServer = 0.0;
    for (int l_nRound = 0; l_nRound < 5; ++l_nRound) {
        const auto l_start = std::chrono::steady_clock::now();
        r_install.EditorReadsAndRates();
        const auto l_middle = std::chrono::steady_clock::now();
        r_install.ServerLoads();
        const auto l_end = std::chrono::steady_clock::now();
        l_fEditor += std::chrono::duration<double, std::milli>(l_middle - l_start).count();
        l_fServer += std::chrono::duration<double, std::milli>(l_end - l_middle).count();
    }
    std::printf("editor read and rating %.2f ms, server load %.2f ms per %d blueprints: ratio %.2f (at most %.1f)\n",
                l_fEditor / 5.0, l_fServer / 5.0, kCreatures, l_fServer > 0.0 ? l_fEditor / l_fServer : 0.0,
                kMaxRatio);
    return l_fServer > 0.0 ? l_fEditor / l_fServer : 0.0;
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
