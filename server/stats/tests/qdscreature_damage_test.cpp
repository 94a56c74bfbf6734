// What a hit does after the roll: killing blows, defensive roll, the dodge feat, the feat and
// called attack codes, follow-ups such as cleave, and the flat-footed, flanked and hit questions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combatfixture.h"
#include "gamerules/qdfeedbackmessage.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscombatseams.h"

namespace qdv::test {
namespace qdscreature_damage_test {

// The nearest enemy is whoever the test names; records what was asked.
class NamedEnemy : public CQDSCombatSeams {
public:
    uint32_t GetNearestEnemy(CQDSCreature*, float, uint32_t a_oidExcluded, int a_bMustReach) override
    {
        m_asked.emplace_back(a_oidExcluded, a_bMustReach);
        return m_oidEnemy;
    }
    int GetHasLegs(CQDSCreature*) override { return m_bLegs; }
    uint32_t m_oidEnemy = QD_OBJECT_INVALID;
    int m_bLegs = 1;
    std::vector<std::pair<uint32_t, int>> m_asked;
};

std::vector<int32_t> FeedbackNumbers(const CQDSAttackData& a_attack)
{
    std::vector<int32_t> l_numbers;
    for (int32_t i = 0; i < a_attack.m_lstFeedback.num; ++i) {
        const CQDFeedbackMessage* l_pRecord = a_attack.m_lstFeedback[i];
        l_numbers.push_back(l_pRecord->m_lstIntegers.num > 0 ? l_pRecord->m_lstIntegers[0] : -1);
    }
    return l_numbers;
}

std::vector<uint16_t> EffectTypes(const CQDSAttackData& a_attack)
{
    std::vector<uint16_t> l_types;
    for (int32_t i = 0; i < a_attack.m_lstOnHitEffects.num; ++i) {
        l_types.push_back(static_cast<CGameEffect*>(a_attack.m_lstOnHitEffects[i])->m_nType);
    }
    return l_types;
}

class HitFollowUpTest : public CombatTest {
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        SetCombatSeams(&m_seams);
        m_pAttacker.reset(NewFighter());
        m_pTarget.reset(NewFighter());
        m_pTarget->m_vPosition[0] = 1.0f;
        m_pTarget->m_nCurrentHitPoints = 10;
        m_pTarget->m_nBaseMaxHitPoints = 10;
    }
    void TearDown() override
    {
        FreeRecords(*m_pAttacker);
        m_pAttacker.reset();
        m_pTarget.reset();
        SetCombatSeams(nullptr);
        CombatTest::TearDown();
    }
    static void FreeRecords(CQDSCreature& r_creature)
    {
        for (CQDSAttackData& r_attack : r_creature.m_pCombatRound->m_aAttacks) {
            for (int32_t i = 0; i < r_attack.m_lstOnHitEffects.num; ++i) {
                delete static_cast<CGameEffect*>(r_attack.m_lstOnHitEffects[i]);
            }
            r_attack.m_lstOnHitEffects.SetSize(0);
        }
    }
    CQDSAttackData& Current() { return Attack(m_pAttacker.get()); }
    // A recorded hit of the amount in slot 12.
    void Hit(int32_t a_nDamage, uint8_t a_nResult = CQDSAttackData::kResultHit)
    {
        Current().Reset();
        Current().m_nAttackResult = a_nResult;
        if (a_nDamage != 0) {
            Current().AddDamage(12, a_nDamage);
        }
    }

    NamedEnemy m_seams;
    std::unique_ptr<CombatCreature> m_pAttacker;
    std::unique_ptr<CombatCreature> m_pTarget;
};

TEST_F(HitFollowUpTest, KillingBlowAtExactlyTheHitPointsLeftAndCleaveFiresOnTheNextEnemy)
{
    m_pAttacker->m_pStats->AddFeat(6);
    auto l_pNext = std::unique_ptr<CombatCreature>(NewFighter());
    m_seams.m_oidEnemy = l_pNext->m_idSelf;
    Hit(9);
    m_pAttacker->ResolvePostMeleeDamage(m_pTarget.get());
    EXPECT_EQ(Current().m_bKillingBlow, 0);
    EXPECT_TRUE(m_seams.m_asked.empty());

    Hit(10);
    m_pAttacker->ResolvePostMeleeDamage(m_pTarget.get());
    EXPECT_EQ(Current().m_bKillingBlow, 1);
    CQDSCombatRound& r_round = *m_pAttacker->m_pCombatRound;
    EXPECT_EQ(r_round.m_oidNewAttackTarget, l_pNext->m_idSelf);
    EXPECT_EQ(r_round.m_nNumCleaves, 0);
    ASSERT_EQ(m_seams.m_asked.size(), 1u);
    EXPECT_EQ(m_seams.m_asked[0], std::make_pair(m_pTarget->m_idSelf, 0));

    // An immortal or plot target is never killed.
    m_pTarget->m_bImmortal = 1;
    Hit(50);
    m_pAttacker->ResolvePostMeleeDamage(m_pTarget.get());
    EXPECT_EQ(Current().m_bKillingBlow, 0);
}

TEST_F(HitFollowUpTest, RangedCoupDeGraceKillsOutrightOnlyWithinTenUnits)
{
    for (const auto& [l_fDistance, l_nKills] : {std::pair{9.9f, 1u}, std::pair{11.0f, 0u}}) {
        m_pTarget->m_vPosition[0] = l_fDistance;
        Hit(0, CQDSAttackData::kResultCoupDeGrace);
        Current().m_bCoupDeGrace = 1;
        Current().m_bRangedAttack = 1;
        m_pAttacker->ResolvePostRangedDamage(m_pTarget.get());
        EXPECT_EQ(Current().m_bKillingBlow, 1) << l_fDistance;
        EXPECT_EQ(static_cast<uint32_t>(Current().m_lstOnHitEffects.num), l_nKills) << l_fDistance;
        FreeRecords(*m_pAttacker);
    }
}

TEST_F(HitFollowUpTest, DodgeFeatTurnsTheFirstDamagingHitOfTheRoundIntoAMiss)
{
    m_pTarget->m_pStats->AddFeat(856);
    m_dice.m_draws = {4, 4};
    Hit(0);
    m_pAttacker->ResolveDamage(m_pTarget.get());
    EXPECT_EQ(Current().m_nAttackResult, CQDSAttackData::kResultMiss);
    EXPECT_EQ(FeedbackNumbers(Current()), std::vector<int32_t>{234});
    EXPECT_EQ(Current().m_aDamage[12], -1);
    m_dice.m_draws = {4};
    Hit(0);
    m_pAttacker->ResolveDamage(m_pTarget.get());
    EXPECT_EQ(Current().m_nAttackResult, CQDSAttackData::kResultHit);
    EXPECT_GT(Current().m_aDamage[12], 0);
}

TEST_F(HitFollowUpTest, PlotTargetTakesNothing)
{
    m_pTarget->m_bPlot = 1;
    m_dice.m_draws = {5};
    Hit(0);
    EXPECT_EQ(m_pAttacker->ResolveDamage(m_pTarget.get()), 0);
    EXPECT_EQ(Current().m_aDamage[12], 0);
}

struct SpecialCase {
    const char* m_pName;
    uint16_t m_nCode;
    int32_t m_nAttackerSize;
    int32_t m_nTargetSize;
    uint8_t m_nResult;
    std::vector<int32_t> m_feedback;
    std::vector<uint16_t> m_effects;
    int m_bLegs;
};

class SpecialAttacks : public HitFollowUpTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialAttacks, CodeTable)
{
    const SpecialCase& r_case = GetParam();
    m_pAttacker->m_pStats->AddFeat(r_case.m_nCode < 1116 ? r_case.m_nCode : 0);
    m_pAttacker->m_nCreatureSize = r_case.m_nAttackerSize;
    m_pTarget->m_nCreatureSize = r_case.m_nTargetSize;
    m_pTarget->m_nCurrentHitPoints = 100;
    m_seams.m_bLegs = r_case.m_bLegs;
    CQDSAttackData& r_attack = Current();
    r_attack.Reset();
    r_attack.m_nAttackType = r_case.m_nCode;
    // A natural 20 whose threat is not confirmed, then dice at their highest and a discipline roll
    // of 1 that never resists.
    m_dice.m_draws = {19, 0, 5, 5, 5, 0, 0};
    m_pAttacker->ResolveMeleeSpecialAttack(0, 1, m_pTarget.get(), 1000);
    EXPECT_EQ(r_attack.m_nAttackResult, r_case.m_nResult);
    std::vector<int32_t> l_feedback = FeedbackNumbers(r_attack);
    EXPECT_EQ(l_feedback, r_case.m_feedback);
    EXPECT_EQ(EffectTypes(r_attack), r_case.m_effects);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SpecialAttacks,
    ::testing::Values(SpecialCase{"KnockdownOfTargetTwoSizesLargerRefused", 23, 3, 5, 6, {27}, {}, 1},
                      SpecialCase{"ImprovedKnockdownTwoSizesLargerAllowed", 17, 3, 5, 1, {}, {20}, 1},
                      SpecialCase{"ImprovedKnockdownThreeSizesLargerRefused", 17, 1, 4, 6, {28}, {}, 1},
                      SpecialCase{"StunningFistOutOfReachOfHuge", 31, 3, 5, 6, {26}, {}, 1},
                      SpecialCase{"StunningFistOnMedium", 31, 3, 3, 1, {}, {8}, 1},
                      SpecialCase{"QuiveringPalmAgainstEqualLevel", 296, 3, 3, 6, {73}, {}, 1},
                      SpecialCase{"CalledShotLegs", 65000, 3, 3, 1, {}, {37, 29}, 1},
                      SpecialCase{"CalledShotWithoutLegs", 65000, 3, 3, 6, {29}, {}, 0}),
    [](const ::testing::TestParamInfo<SpecialCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(HitFollowUpTest, FlatFootedInOrderWithUncannyDodge)
{
    CQDSCreature l_creature(QD_OBJECT_INVALID, 0);
    auto FlatFooted = [&](uint8_t a_nCondition, uint8_t a_nState, uint8_t a_nBits, int32_t a_nAnimation) {
        l_creature.m_nConditionCode = a_nCondition;
        l_creature.m_nStateFlags = a_nState;
        l_creature.m_nConditionBits = a_nBits;
        l_creature.m_nAnimation = a_nAnimation;
        return l_creature.GetFlatFooted();
    };
    EXPECT_EQ(FlatFooted(6, 0x6, 0, 1), 1);
    EXPECT_EQ(FlatFooted(0, 0x2, 0, 1), 1);
    EXPECT_EQ(FlatFooted(0, 0x6, 0x10, 1), 1);
    EXPECT_EQ(FlatFooted(0, 0x6, 0x08, 1), 1);
    EXPECT_EQ(FlatFooted(0, 0x6, 0x0a, 1), 0);
    EXPECT_EQ(FlatFooted(0, 0x6, 0x14, 1), 0);
    EXPECT_EQ(FlatFooted(0, 0x6, 0, 20), 1);
    EXPECT_EQ(FlatFooted(0, 0x6, 0, 14), 0);
    EXPECT_EQ(FlatFooted(0, 0x6, 0, 200), 0);
    l_creature.m_pStats->AddFeat(226);
    EXPECT_EQ(FlatFooted(0, 0x6, 0x10, 20), 0);
    EXPECT_EQ(FlatFooted(6, 0x6, 0, 1), 1);
    EXPECT_EQ(FlatFooted(0, 0x0, 0, 1), 1);
}

TEST_F(HitFollowUpTest, FlankedOnlyWhileTheTargetIsBusyWithSomeoneElse)
{
    CQDSCreature l_target(0x400, 0);
    CQDSCreature l_attacker(0x100, 0);
    l_attacker.m_oidArea = 0x300;
    const uint32_t l_oidOther = 0x200;
    auto Flanked = [&](uint32_t a_f1, uint32_t a_f2, uint32_t a_f3, uint32_t a_f4) {
        l_target.m_oidAttackTarget = a_f1;
        l_target.m_oidAttemptedAttackTarget = a_f2;
        l_target.m_oidSpellTarget = a_f3;
        l_target.m_oidAttemptedSpellTarget = a_f4;
        return l_target.GetFlanked(&l_attacker);
    };
    const uint32_t I = QD_OBJECT_INVALID;
    EXPECT_EQ(Flanked(I, I, I, I), 0);
    EXPECT_EQ(Flanked(l_oidOther, I, I, I), 1);
    EXPECT_EQ(Flanked(0x100, I, I, I), 0);
    EXPECT_EQ(Flanked(l_oidOther, 0x100, I, I), 0);
    EXPECT_EQ(Flanked(l_oidOther, I, I, 0x100), 0);
    EXPECT_EQ(l_target.GetFlanked(nullptr), 0);
    l_target.m_pStats->AddFeat(950);
    EXPECT_EQ(Flanked(l_oidOther, I, I, I), 0);
}

TEST(AttackResultIsHit, ResultsOneThreeFiveSixSevenAndTen)
{
    CQDSAttackData l_attack;
    std::vector<uint8_t> l_hits;
    for (uint8_t l_nResult = 0; l_nResult <= 11; ++l_nResult) {
        l_attack.m_nAttackResult = l_nResult;
        if (CQDSCreature::GetAttackResultIsHit(&l_attack) != 0) {
            l_hits.push_back(l_nResult);
        }
    }
    EXPECT_EQ(l_hits, (std::vector<uint8_t>{1, 3, 5, 6, 7, 10}));
    EXPECT_EQ(CQDSCreature::GetAttackResultIsHit(nullptr), 0);
}

}  // namespace qdscreature_damage_test
}  // namespace qdv::test
