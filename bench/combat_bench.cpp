// Combat rounds resolved per second: creatures fighting in pairs, each round started against the
// partner and every scheduled attack group carried out (attack rolls, damage, reactions and the
// events for the target), then ended.
//
//   BM_CombatRounds/N       one pass of N creatures, each resolving one round; counter
//                           "rounds_per_second"
//   BM_CombatRoundsRatio    200 creatures, then the anchor of 20 creatures, both measured in the
//                           same iteration; counter "ratio" = time per round at 200 / time per
//                           round at 20 (1.0 means a round costs the same in a crowd)
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "gamerules/gametalktable.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdworldtimer.h"
#include "platform/crtrand.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tempinstall.h"

namespace {

class KeepEffects : public CQDSEffectListHandlerInterface {
public:
    void InitializeEffects() override {}
    int OnApplyEffect(CQDSObject*, CGameEffect*, int) override { return 0; }
    int OnRemoveEffect(CQDSObject*, CGameEffect*) override { return 1; }
};

// A server with the rules data set, an object array, a world clock and an AI master whose queue
// takes the attacks' events, and creatures in pairs.
class Arena {
public:
    Arena()
    {
        g_pTavBase = &m_base;
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
        qdv::test::InstallRulesData(m_install);
        qdv::test::InstallRulesTalkTable(m_install);
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        m_pTalkTable = std::make_unique<CTlkTable>();
        m_pTalkTable->OpenMainTable("HD0:dialog");
        GameTalkTable = m_pTalkTable.get();
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        g_pAppManager = &m_manager;
        CServerTavAppInternal* l_pInternal = m_app.GetInternal();
        l_pInternal->m_pGameObjects = new CQDGameObjectArray(1);
        l_pInternal->m_pWorldTimer = new CQDWorldTimer;
        l_pInternal->m_pWorldTimer->SetWorldTimeByDay(3, 100000, 0);
        m_pMaster = new CServerAIMaster;
        m_pMaster->m_pOwner = l_pInternal;
        m_pMaster->SetEffectListHandler(new KeepEffects);
        l_pInternal->m_pAIMaster = m_pMaster;
        m_manager.SetServerApp(&m_app);
    }
    ~Arena()
    {
        m_pMaster->ClearEventQueue();
        m_creatures.clear();
        m_manager.SetServerApp(nullptr);
        g_pAppManager = nullptr;
        g_pRules = nullptr;
        m_pRules.reset();
        GameTalkTable = nullptr;
        m_pTalkTable.reset();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        g_pTavBase = nullptr;
    }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // Creatures 2k and 2k + 1 face each other a unit apart.
    void Populate(int a_nCount)
    {
        for (int i = 0; i < a_nCount; ++i) {
            auto l_pCreature = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
            CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
            r_stats.m_bIsPC = 0;
            for (uint8_t a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
                r_stats.m_aAbilityScores[a] = 14;
            }
            r_stats.ComputeDerivedValues();
            l_pCreature->m_nCreatureSize = 3;
            l_pCreature->m_vPosition[0] = static_cast<float>(i / 2) * 10.0f;
            l_pCreature->m_vPosition[1] = static_cast<float>(i % 2);
            l_pCreature->m_nCurrentHitPoints = 30000;
            l_pCreature->m_nBaseMaxHitPoints = 30000;
            l_pCreature->m_nAbilityMask = 0x86;
            m_creatures.push_back(std::move(l_pCreature));
        }
    }

    // Every creature of the first a_nCount resolves one full round against its partner; answers
    // the rounds resolved.
    int RunRounds(int a_nCount)
    {
        for (int i = 0; i < a_nCount; ++i) {
            CQDSCreature& r_attacker = *m_creatures[static_cast<size_t>(i)];
            const uint32_t l_oidTarget = m_creatures[static_cast<size_t>(i ^ 1)]->m_idSelf;
            CQDSCombatRound& r_round = *r_attacker.m_pCombatRound;
            r_round.StartCombatRound(l_oidTarget);
            while (std::unique_ptr<CQDSCombatRoundAction> l_pAction = r_round.RemoveAction(0)) {
                if (l_pAction->m_nActionType == CQDSCombatRoundAction::kAttack) {
                    r_attacker.ResolveAttack(l_pAction->m_oidTarget, l_pAction->m_nNumAttacks,
                                             l_pAction->m_nAnimationTime);
                }
            }
            r_round.EndCombatRound();
            r_round.SetRoundPaused(0, QD_OBJECT_INVALID);
        }
        for (int i = 0; i < a_nCount; ++i) {
            CQDSCombatRound& r_round = *m_creatures[static_cast<size_t>(i)]->m_pCombatRound;
            r_round.EndCombatRound();
            r_round.SetRoundPaused(0, QD_OBJECT_INVALID);
            r_round.m_nPauseTimer = 0;
        }
        m_pMaster->ClearEventQueue();
        return a_nCount;
    }

private:
    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CTlkTable> m_pTalkTable;
    std::unique_ptr<CQDRules> m_pRules;
    CQDAppManager m_manager;
    CServerTavApp m_app;
    CServerAIMaster* m_pMaster = nullptr;
    std::vector<std::unique_ptr<CQDSCreature>> m_creatures;
};

void BM_CombatRounds(benchmark::State& r_state)
{
    const int l_nCount = static_cast<int>(r_state.range(0));
    Arena l_arena;
    l_arena.Populate(l_nCount);
    int64_t l_nRounds = 0;
    for (auto _ : r_state) {
        l_nRounds += l_arena.RunRounds(l_nCount);
    }
    r_state.counters["rounds_per_second"] = benchmark::Counter(static_cast<double>(l_nRounds), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CombatRounds)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_CombatRoundsRatio(benchmark::State& r_state)
{
    constexpr int kCrowd = 200;
    constexpr int kAnchor = 20;
    Arena l_arena;
    l_arena.Populate(kCrowd);
    double l_fCrowd = 0.0;
    double l_fAnchor = 0.0;
    int64_t l_nRounds = 0;
    for (auto _ : r_state) {
        const auto l_start = std::chrono::steady_clock::now();
        l_nRounds += l_arena.RunRounds(kCrowd);
        const auto l_middle = std::chrono::steady_clock::now();
        l_arena.RunRounds(kAnchor);
        const auto l_end = std::chrono::steady_clock::now();
        l_fCrowd += std::chrono::duration<double>(l_middle - l_start).count();
        l_fAnchor += std::chrono::duration<double>(l_end - l_middle).count();
    }
    r_state.counters["rounds_per_second"] = benchmark::Counter(static_cast<double>(l_nRounds) / l_fCrowd);
    r_state.counters["ratio"] = benchmark::Counter(l_fAnchor > 0.0 ? (l_fCrowd / kCrowd) / (l_fAnchor / kAnchor) : 0.0);
}
BENCHMARK(BM_CombatRoundsRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
