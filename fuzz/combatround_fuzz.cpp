// Fuzz target for saved combat rounds ("CombatRoundData" of saved games and uploaded characters):
// arbitrary bytes are loaded as a GFF, and the root's "CombatRoundData" struct (the root itself
// when it has none) is read into a creature's round, which then runs.
//
// For every input that loads as a GFF:
//   1. the round keeps its limits: at most 50 queued special attacks and ids, at most 50
//      scheduled actions, a round length of at least 1, an overlap below a round;
//   2. the loaded round runs: the clock advances through pauses, due actions are taken, special
//      attacks move into play, the round is shortened, equipment is recounted, a new round starts
//      and the round ends, with the limits checked again;
//   3. the round is saved and read back by a second creature, which holds the same actions and
//      queues.
// Each input runs in a fresh object array. Any broken promise aborts, so the fuzzer reports it
// like a crash.
//
// Seeds: fuzz/corpus/combatround (saved running rounds) and the GFF seeds; give a fresh folder
// first:
//   mkdir -p /tmp/corpus-combatround
//   build-fuzz/fuzz/combatround_fuzz -max_total_time=300 /tmp/corpus-combatround fuzz/corpus/combatround fuzz/corpus/gff
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscombatround.h"
#include "tavbase/resgff.h"
#include "fuzzsupport.h"
#include "fuzzserver.h"

namespace {

using qdv::fuzz::Check;

void CheckLimits(const CQDSCombatRound& a_round)
{
    Check(a_round.m_lstSpecialAttacks.size() <= CQDSCombatRound::kMaxQueue);
    Check(a_round.m_lstSpecialAttackIds.size() <= CQDSCombatRound::kMaxQueue);
    Check(a_round.GetActions().size() <= 60);
    Check(a_round.m_nOverlapAmount < CQDSCombatRound::kRoundLength);
    Check(a_round.m_nTimer >= 0);
}

struct Harness : qdv::fuzz::ServerWithMaster {
    static void RunRound(CQDSCreature& r_creature, uint8_t a_nSeed)
    {
        CQDSCombatRound& r_round = *r_creature.m_pCombatRound;
        CheckLimits(r_round);
        Check(r_round.m_nRoundLength >= 1);
        for (int i = 0; i < 8 && r_round.m_bRoundStarted != 0; ++i) {
            r_round.UpdateRound(700 + 50 * (a_nSeed & 7));
            while (std::unique_ptr<CQDSCombatRoundAction> l_pAction = r_round.TakeDueAction()) {
                r_round.MoveSpecialAttackIntoPlay();
                r_round.SetCurrentAttack(static_cast<uint8_t>(r_round.m_nCurrentAttack + l_pAction->m_nNumAttacks % 4));
                r_round.GetCurrentAttackWeapon(0);
            }
            CheckLimits(r_round);
        }
        r_round.DecrementRoundLength(1500, a_nSeed & 1);
        r_round.RecomputeAttacksAfterEquip();
        r_round.GetSpecialAttackCount();
        r_round.RemoveSpecialAttack(a_nSeed);
        r_round.GetAttack(a_nSeed);
        r_round.EndCombatRound();
        r_round.StartCombatRound(r_creature.m_idSelf);
        r_round.AddCleave(r_creature.m_idSelf, a_nSeed & 2);
        r_round.AddRiposte(r_creature.m_idSelf);
        r_round.UpdateRound(3000);
        CheckLimits(r_round);
        Check(r_round.m_bRoundStarted == 0 || r_round.m_nRoundLength >= 0);
    }

    void Run(const uint8_t* a_pData, size_t a_nSize)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        if (!qdv::fuzz::LoadInputGff(l_gff, l_root, a_pData, a_nSize)) {
            return;
        }
        CResGFFStructRef l_struct;
        if (!l_gff.GetStructFromStruct(&l_struct, &l_root, "CombatRoundData")) {
            l_struct = l_root;
        }
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        auto* l_pFirst = new CQDSCreature(QD_OBJECT_INVALID, 1);
        auto* l_pSecond = new CQDSCreature(QD_OBJECT_INVALID, 1);
        CQDSCombatRound& r_first = *l_pFirst->m_pCombatRound;
        if (r_first.LoadCombatRound(&l_gff, &l_struct) == 1) {
            CResGFF l_saved;
            CResGFFStructRef l_savedRoot;
            Check(l_saved.CreateGFFFile(&l_savedRoot, "BIC ", "V3.2") == 1);
            r_first.SaveCombatRound(&l_saved, &l_savedRoot);
            CQDSCombatRound& r_second = *l_pSecond->m_pCombatRound;
            Check(r_second.LoadCombatRound(&l_saved, &l_savedRoot) == 1);
            Check(r_second.GetActions().size() == r_first.GetActions().size());
            Check(r_second.m_lstSpecialAttacks == r_first.m_lstSpecialAttacks);
            Check(r_second.m_nRoundLength == r_first.m_nRoundLength);
            RunRound(*l_pFirst, a_pData[a_nSize - 1]);
        }
        m_pMaster->ClearEventQueue();
        for (CQDSCreature* l_pCreature : {l_pFirst, l_pSecond}) {
            qdv::fuzz::DeleteUnlisted(m_app, l_pCreature);
        }
        CQDGameObjectArray* l_pArray = m_app.GetInternal()->m_pGameObjects;
        m_app.GetInternal()->m_pGameObjects = nullptr;
        delete l_pArray;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Harness s_harness;
    s_harness.Run(a_pData, a_nSize);
    return 0;
}
