// From blueprint to hit: a creature equips a flaming sword loaded from its blueprint, strikes a
// target with scripted rolls, and the fire damage reaches the target through the AI master's
// events; unequipping the sword leaves the wielder's effects as they were.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "itempropertyfixture.h"
#include "platform/crtrand.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"

namespace qdv::test {
namespace itemproperty_endtoend_test {

// Stands in for the C library's random numbers and hands out the queued draws in order. A test
// queues just the draws it cares about.
class ScriptedRolls : public qdv::CrtRandSource {
public:
    int Next() override
    {
        // An empty queue gives 0 and not an error, so rolls that were not scripted still have a
        // fixed result.
        if (m_draws.empty()) {
            return 0;
        }
        const int l_nDraw = m_draws.front();
        m_draws.pop_front();
        return l_nDraw;
    }
    std::deque<int> m_draws;
};

// Damage row 3 of the fixture's tables rolls a fixed 4; subtype 10 is fire (flag 256, kind 8).
constexpr uint16_t kFireRow = 10;
// Kinds index the damage arrays, while effects carry flags; the flag is 1 shifted left by the
// kind, so 1 << 8 is 256.
constexpr int32_t kFireKind = 8;

class FlamingSwordTest : public ItemPropertyTest {
protected:
    // Called from the base SetUp before the override folder is added, which is what makes these
    // tables and the blueprint visible to the resource manager.
    void WriteBlueprints() override
    {
        // Row 3 has no dice and a die of 4, which makes it a fixed 4, so the expected damage needs
        // no scripted roll.
        WriteTable("iprp_damagecost", "   Label  Cost  NumDice  Die  Rank\n0  None  0  0  0  0\n1  1d4  1.0  1  4  2\n"
                                      "2  1d6  1.0  1  6  3\n3  Four  1.0  0  4  4\n");
        // Marks each of the 88 property rows as allowed in the table's single column, so the
        // sword's property isn't turned down for its item type.
        std::string l_sAllowed = "   Melee\n";
        for (int i = 0; i < 88; ++i) {
            l_sAllowed += std::to_string(i) + "  1\n";
        }
        WriteTable("itemprops", l_sAllowed);
        CQDItemProperty l_fire = Property(16, kFireRow, 3);
        WriteItemBlueprint("qd_flamesword", 0, {l_fire});
    }
    void SetUp() override
    {
        // Has to come first: it makes the creature and the rules that the lines below work on.
        ItemPropertyTest::SetUp();
        // Replaces the fixture's handler, which merely keeps effects, with one that runs the
        // registered functions. Without it the property would not be turned into its real results.
        auto* l_pHandler = new CQDSEffectListHandler;
        l_pHandler->InitializeEffects();
        m_pMaster->SetEffectListHandler(l_pHandler);
        qdv::SetCrtRandSource(&m_rolls);
        m_pTarget = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1);
        for (CQDSCreature* l_pCreature : {m_pCreature.get(), m_pTarget.get()}) {
            CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
            // Both creatures get the same plain scores, and they must be set before
            // ComputeDerivedValues works from them.
            for (uint8_t a = 0; a < CQDSCreatureStats::kAbilities; ++a) {
                r_stats.m_aAbilityScores[a] = 10;
            }
            r_stats.ComputeDerivedValues();
            l_pCreature->m_pStats->m_bIsPC = 0;
            l_pCreature->m_nCreatureSize = 3;
            l_pCreature->m_nAbilityMask = 0x6;
        }
        // Puts the target one unit from the attacker.
        m_pTarget->m_vPosition[0] = 1.0f;
        m_pTarget->m_nBaseMaxHitPoints = 30;
        m_pTarget->m_nCurrentHitPoints = 30;
    }
    // The target goes before the server does, and the random source is reset because m_rolls dies
    // with this test object.
    void TearDown() override
    {
        m_pTarget.reset();
        qdv::SetCrtRandSource(nullptr);
        ItemPropertyTest::TearDown();
    }
    // Pairs of id and type in list order, so comparing two snapshots also notices an effect that
    // was replaced by a similar one or moved.
    std::vector<std::pair<uint64_t, uint16_t>> EffectList(const CQDSCreature& a_creature) const
    {
        std::vector<std::pair<uint64_t, uint16_t>> l_list;
        for (int32_t i = 0; i < a_creature.m_lstEffects.num; ++i) {
            l_list.emplace_back(a_creature.m_lstEffects[i]->m_nId, a_creature.m_lstEffects[i]->m_nType);
        }
        return l_list;
    }
    // Moves the world on and lets the AI master deliver what fell due.
    void DeliverEvents()
    {
        // The clock is set before Update, which delivers what is due by then. The time is
        // absolute, so a second call in the same test would not move it further.
        m_app.GetInternal()->m_pWorldTimer->SetWorldTimeByDay(3, 60000, 0);
        m_pMaster->Update();
    }

    ScriptedRolls m_rolls;
    std::unique_ptr<CQDSCreature> m_pTarget;
};

TEST_F(FlamingSwordTest, FireDamageOfTheEquippedSwordArrivesThroughTheAIMasterAndLeavesWithIt)
{
    auto* l_pSword = new CQDSItem(QD_OBJECT_INVALID);
    ASSERT_EQ(l_pSword->LoadFromTemplate(CTavString("qd_flamesword"), CTavString()), 1);
    ASSERT_EQ(l_pSword->GetPassivePropertyCount(), 1);
    // Taken before equipping, to be compared with the list after unequipping.
    const auto l_before = EffectList(*m_pCreature);

    ASSERT_EQ(m_pCreature->EquipItem(0x10, l_pSword, 1, 0), 1);
    // The damage increase comes with the icon the effect list gives it.
    const CGameEffect* l_pIncrease = nullptr;
    // Picks the effect of type 13 out of what the sword made; the icon is in the same list and is
    // passed over.
    for (const CGameEffect* l_pEffect : EffectsOf(l_pSword)) {
        l_pIncrease = l_pEffect->m_nType == 13 ? l_pEffect : l_pIncrease;
    }
    ASSERT_NE(l_pIncrease, nullptr);
    // Integer 0 is the cost row 3 from the blueprint, not the damage itself, and integer 1 is the
    // fire flag.
    EXPECT_EQ(l_pIncrease->GetInteger(0), 3);
    EXPECT_EQ(l_pIncrease->GetInteger(1), 256);
    EXPECT_EQ(l_pIncrease->GetInteger(5), 1);

    // A natural 19 hits the unarmoured target without threatening a critical hit.
    m_rolls.m_draws = {18};
    CQDSCombatRound& r_round = *m_pCreature->m_pCombatRound;
    // Selects the slot that the attack fills and that GetAttack(0) reads afterwards.
    r_round.SetCurrentAttack(0);
    m_pCreature->ResolveMeleeAttacks(m_pTarget.get(), 1, 1000);
    const CQDSAttackData& a_attack = *r_round.GetAttack(0);
    ASSERT_EQ(a_attack.m_nAttackResult, CQDSAttackData::kResultHit);
    EXPECT_EQ(a_attack.m_aDamage[kFireKind], 4);
    EXPECT_EQ(m_pTarget->m_aDamageByType[kFireKind], -1) << "nothing arrives before the events";

    DeliverEvents();
    EXPECT_EQ(m_pTarget->m_aDamageByType[kFireKind], 4);
    // At most 26 points may be left: the 4 of fire are certain, and the sword's own damage may
    // come on top.
    EXPECT_LT(m_pTarget->GetCurrentHitPoints(0), 30 - 4 + 1);

    // The sword must be off the creature before the test, which owns it, deletes it.
    ASSERT_EQ(m_pCreature->UnequipItem(l_pSword, 1), 1);
    EXPECT_EQ(EffectList(*m_pCreature), l_before);
    delete l_pSword;
}

TEST_F(FlamingSwordTest, AHitOnAShieldedTargetStrikesBackAtTheAttacker)
{
    auto* l_pShield = new CGameEffect(1);
    l_pShield->m_nType = 61;
    l_pShield->SetDurationType(CGameEffect::DURATION_PERMANENT);
    l_pShield->SetNumIntegers(8);
    // Integer 0 is the fixed part, integer 1 the damage row and integer 2 the flag: 2048 is 1 <<
    // 11, hence kind 11 below.
    l_pShield->SetInteger(0, 2);
    l_pShield->SetInteger(1, 3);
    l_pShield->SetInteger(2, 2048);
    m_pTarget->m_lstEffects.Add(l_pShield);
    m_pTarget->OnEffectListChanged();
    // The attacker needs hit points of its own here, since it is the one that gets hurt: 30 less 6
    // leaves 24.
    m_pCreature->m_nBaseMaxHitPoints = 30;
    m_pCreature->m_nCurrentHitPoints = 30;

    m_rolls.m_draws = {18};
    m_pCreature->m_pCombatRound->SetCurrentAttack(0);
    m_pCreature->ResolveMeleeAttacks(m_pTarget.get(), 1, 1000);
    ASSERT_EQ(m_pCreature->m_pCombatRound->GetAttack(0)->m_nAttackResult, CQDSAttackData::kResultHit);
    DeliverEvents();
    // Two fixed points and the row's fixed 4, in kind 11.
    EXPECT_EQ(m_pCreature->m_aDamageByType[11], 6);
    EXPECT_EQ(m_pCreature->GetCurrentHitPoints(0), 24);
}

}  // namespace itemproperty_endtoend_test
}  // namespace qdv::test
