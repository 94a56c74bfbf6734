// What a hit does after the roll: killing blows, defensive roll, the dodge feat, the feat and
// called attack codes, follow-ups such as cleave, and the flat-footed, flanked and hit questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "combatfixture.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdworldtimer.h"
#include "serverobject/gameeffect.h"
#include "serverobject/serveraimaster.h"

namespace qdv::test {
namespace qdscreature_damage_test {

// Reduces each feedback record to its first integer, in list order. A record without integers
// becomes -1 instead of being dropped, so the length of the result still equals the number of
// messages. Integers after the first go unchecked by the tests that use this.
std::vector<int32_t> FeedbackNumbers(const CQDSAttackData& a_attack)
{
    std::vector<int32_t> l_numbers;
    for (int32_t i = 0; i < a_attack.m_lstFeedback.num; ++i) {
        const CQDFeedbackMessage* l_pRecord = a_attack.m_lstFeedback[i];
        l_numbers.push_back(l_pRecord->m_lstIntegers.num > 0 ? l_pRecord->m_lstIntegers[0] : -1);
    }
    return l_numbers;
}

// Gives the type of each on-hit effect in list order. The list holds untyped pointers, so the cast
// relies on each entry being a CGameEffect. Nothing is freed here.
std::vector<uint16_t> EffectTypes(const CQDSAttackData& a_attack)
{
    std::vector<uint16_t> l_types;
    for (int32_t i = 0; i < a_attack.m_lstOnHitEffects.num; ++i) {
        l_types.push_back(static_cast<CGameEffect*>(a_attack.m_lstOnHitEffects[i])->m_nType);
    }
    return l_types;
}

// Two fighters one unit apart, the target at 10 of 10 hit points. A test typically prepares the
// attacker's current attack record, queues dice in m_dice, calls one Resolve step and reads the
// outcome back from that record or from the combat round. A queued draw is one less than the face
// it stands for, so 19 is a natural 20 and 6 shows a seven.
class HitFollowUpTest : public CombatTest {
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        m_pAttacker.reset(NewFighter());
        m_pTarget.reset(NewFighter());
        m_pTarget->m_vPosition[0] = 1.0f;
        m_pTarget->m_nCurrentHitPoints = 10;
        m_pTarget->m_nBaseMaxHitPoints = 10;
    }
    void TearDown() override
    {
        // The records live in the attacker's combat round, so their effects must be deleted while
        // the attacker still exists.
        FreeRecords(*m_pAttacker);
        m_pAttacker.reset();
        m_pTarget.reset();
        // The base goes last, the reverse of SetUp, so the creatures are destroyed while what the
        // base set up is still there.
        CombatTest::TearDown();
    }
    // Deletes the effects hanging on all attack records of the round, not just the current one,
    // because a sequence of attacks can fill several.
    static void FreeRecords(CQDSCreature& r_creature)
    {
        for (CQDSAttackData& r_attack : r_creature.m_pCombatRound->m_aAttacks) {
            for (int32_t i = 0; i < r_attack.m_lstOnHitEffects.num; ++i) {
                delete static_cast<CGameEffect*>(r_attack.m_lstOnHitEffects[i]);
            }
            // Emptying the list drops the dangling pointers. A test may free the records itself,
            // and TearDown then runs over them again without a double delete.
            r_attack.m_lstOnHitEffects.SetSize(0);
        }
    }
    CQDSAttackData& Current() { return Attack(m_pAttacker.get()); }
    // A recorded hit of the amount in slot 12.
    void Hit(int32_t a_nDamage, uint8_t a_nResult = CQDSAttackData::kResultHit)
    {
        // The same record serves hit after hit, so it is reset before the new result is written;
        // the other order would wipe the result.
        Current().Reset();
        Current().m_nAttackResult = a_nResult;
        // With an amount of 0 slot 12 keeps its reset value, which differs from recorded damage of
        // 0. Tests that call ResolveDamage use this and let the dice supply the damage.
        if (a_nDamage != 0) {
            Current().AddDamage(12, a_nDamage);
        }
    }

    std::unique_ptr<CombatCreature> m_pAttacker;
    std::unique_ptr<CombatCreature> m_pTarget;
};

TEST_F(HitFollowUpTest, KillingBlowAtExactlyTheHitPointsLeftAndCleaveFiresOnTheNextEnemy)
{
    m_pAttacker->m_pStats->AddFeat(6);
    // The attacker's faction and the enemies' loathe each other. The next enemy is within reach
    // (2 units between personal spaces of 0.6); the victim stands nearer, halfway on the line to
    // it, just clear of both.
    MakeWorld();
    auto l_pNext = std::unique_ptr<CombatCreature>(NewFighter());
    l_pNext->m_nCurrentHitPoints = 10;
    l_pNext->m_nBaseMaxHitPoints = 10;
    Place(m_pAttacker.get(), 0.0f, 2);
    // The victim stands at (1, 0.75) and the next enemy at (2, 1.5). That puts the victim 1.25
    // units from each of the others, just over the 1.2 that two personal spaces of 0.6 take up,
    // and the next enemy 2.5 units from the attacker.
    Place(m_pTarget.get(), 1.0f, 1, 0.75f);
    Place(l_pNext.get(), 2.0f, 1, 1.5f);
    MakeEnemies(1, 2);
    // Perception is entered by hand for both enemies, so being unseen cannot be what rules either
    // of them out as the next target.
    for (uint32_t l_oidSeen : {m_pTarget->m_idSelf, l_pNext->m_idSelf}) {
        m_pAttacker->SetPerceptionEntry(l_oidSeen, CQDSPerceptionEntry::kSeen);
    }
    CQDSCombatRound& r_round = *m_pAttacker->m_pCombatRound;
    // Nine damage against ten hit points leaves one, so no kill is flagged, no new target is
    // chosen and the round keeps its one cleave.
    Hit(9);
    m_pAttacker->ResolvePostMeleeDamage(m_pTarget.get());
    EXPECT_EQ(Current().m_bKillingBlow, 0);
    EXPECT_EQ(r_round.m_oidNewAttackTarget, QD_OBJECT_INVALID);
    EXPECT_EQ(r_round.m_nNumCleaves, 1);

    // The kill passes the victim over for the next enemy, though the victim still bars the way.
    Hit(10);
    m_pAttacker->ResolvePostMeleeDamage(m_pTarget.get());
    EXPECT_EQ(Current().m_bKillingBlow, 1);
    EXPECT_EQ(r_round.m_oidNewAttackTarget, l_pNext->m_idSelf);
    // The follow-up uses up the round's single cleave, taking the count from 1 to 0.
    EXPECT_EQ(r_round.m_nNumCleaves, 0);

    // An immortal or plot target is never killed.
    m_pTarget->m_bImmortal = 1;
    // Fifty is five times the hit points the target has, so the amount cannot be the reason that
    // no kill is flagged; only the immortal flag has changed.
    Hit(50);
    m_pAttacker->ResolvePostMeleeDamage(m_pTarget.get());
    EXPECT_EQ(Current().m_bKillingBlow, 0);
}

// The killing blow is flagged at both distances. What differs is the on-hit effect that carries
// out the kill: one at 9.9 units, none at 11.
TEST_F(HitFollowUpTest, RangedCoupDeGraceKillsOutrightOnlyWithinTenUnits)
{
    for (const auto& [l_fDistance, l_nKills] : {std::pair{9.9f, 1u}, std::pair{11.0f, 0u}}) {
        m_pTarget->m_vPosition[0] = l_fDistance;
        // No damage is recorded, so the killing blow can only come from the coup de grace and not
        // from the hit points left.
        Hit(0, CQDSAttackData::kResultCoupDeGrace);
        Current().m_bCoupDeGrace = 1;
        Current().m_bRangedAttack = 1;
        m_pAttacker->ResolvePostRangedDamage(m_pTarget.get());
        EXPECT_EQ(Current().m_bKillingBlow, 1) << l_fDistance;
        EXPECT_EQ(static_cast<uint32_t>(Current().m_lstOnHitEffects.num), l_nKills) << l_fDistance;
        // Deletes this pass's effect before the next pass resets the same record.
        FreeRecords(*m_pAttacker);
    }
}

TEST_F(HitFollowUpTest, DodgeFeatTurnsTheFirstDamagingHitOfTheRoundIntoAMiss)
{
    // Feat 856 is the dodge. It works once in a round, and no new round starts between the two
    // hits below, so the second one has to land.
    m_pTarget->m_pStats->AddFeat(856);
    m_dice.m_draws = {4, 4};
    Hit(0);
    m_pAttacker->ResolveDamage(m_pTarget.get());
    EXPECT_EQ(Current().m_nAttackResult, CQDSAttackData::kResultMiss);
    EXPECT_EQ(FeedbackNumbers(Current()), std::vector<int32_t>{234});
    // A dodged hit leaves -1 in the slot, meaning no damage entry at all, unlike the 0 that a plot
    // target gets.
    EXPECT_EQ(Current().m_aDamage[12], -1);
    m_dice.m_draws = {4};
    Hit(0);
    m_pAttacker->ResolveDamage(m_pTarget.get());
    EXPECT_EQ(Current().m_nAttackResult, CQDSAttackData::kResultHit);
    EXPECT_GT(Current().m_aDamage[12], 0);
}

TEST_F(HitFollowUpTest, AWeaponThatCannotHurtTheTargetIsReportedOncePerRound)
{
    // Full immunity means the weapon can do nothing, which is what triggers message 117.
    m_pTarget->m_nImmunity = 100;
    Hit(0);
    m_pAttacker->ResolvePostMeleeDamage(m_pTarget.get());
    EXPECT_EQ(FeedbackNumbers(Current()), std::vector<int32_t>{117});
    // The round remembers that the report was made. The second hit finds this flag set and adds no
    // message, although the target is just as immune.
    EXPECT_EQ(m_pAttacker->m_pCombatRound->m_bWeaponSucks, 1);
    Hit(0);
    m_pAttacker->ResolvePostMeleeDamage(m_pTarget.get());
    EXPECT_TRUE(FeedbackNumbers(Current()).empty());
    // An on-hit spell on the weapon can still hurt, and a plot target is never reported.
    m_pAttacker->m_pCombatRound->m_bWeaponSucks = 0;
    // Property 82 is the on-hit spell. It alone turns the answer to 1, which shows when the weapon
    // is taken out of the slot two lines later and the answer drops back to 0 for the same target.
    AddProperty(Equip(m_pAttacker.get(), 0x10, 40), 82, 0);
    EXPECT_EQ(m_pAttacker->GetCanDamage(m_pTarget->m_idSelf, 0), 1);
    m_pAttacker->m_pEquippedItems->SetItemIdInSlot(0x10, QD_OBJECT_INVALID);
    EXPECT_EQ(m_pAttacker->GetCanDamage(m_pTarget->m_idSelf, 0), 0);
    m_pTarget->m_bPlot = 1;
    EXPECT_EQ(m_pAttacker->GetCanDamage(m_pTarget->m_idSelf, 0), 1);
}

TEST_F(HitFollowUpTest, PlotTargetTakesNothing)
{
    m_pTarget->m_bPlot = 1;
    m_dice.m_draws = {5};
    Hit(0);
    // The die is rolled as usual, yet the total returned is 0 and slot 12 holds 0, so the hit is
    // recorded as one that did nothing.
    EXPECT_EQ(m_pAttacker->ResolveDamage(m_pTarget.get()), 0);
    EXPECT_EQ(Current().m_aDamage[12], 0);
}

// One row of the attack code table: the code, the sizes of both creatures and whether the target
// has legs, then the result, messages and effects expected. An empty list means that none may
// appear.
struct SpecialCase {
    // Doubles as the test's name suffix, so it must be unique in the table and consist of letters,
    // digits or underscores, as the test library demands.
    const char* m_pName;
    // Either a feat number, below 1116, or a called shot code such as 65000, which has no feat
    // behind it.
    uint16_t m_nCode;
    int32_t m_nAttackerSize;
    int32_t m_nTargetSize;
    uint8_t m_nResult;
    std::vector<int32_t> m_feedback;
    std::vector<uint16_t> m_effects;
    int m_bLegs;
};

// Makes a failing case print its name instead of its raw bytes. The library finds this function
// through the type's namespace, so it must stay in the same one as SpecialCase.
void PrintTo(const SpecialCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class SpecialAttacks : public HitFollowUpTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialAttacks, CodeTable)
{
    const SpecialCase& r_case = GetParam();
    // The attacker needs the feat to use a feat code. A called shot code is not a feat number, so
    // feat 0 is added in its place.
    m_pAttacker->m_pStats->AddFeat(r_case.m_nCode < 1116 ? r_case.m_nCode : 0);
    m_pAttacker->m_nCreatureSize = r_case.m_nAttackerSize;
    m_pTarget->m_nCreatureSize = r_case.m_nTargetSize;
    // Ten times the fixture's hit points, to leave room for dice at their highest without the blow
    // becoming a kill.
    m_pTarget->m_nCurrentHitPoints = 100;
    m_pTarget->m_bHasLegs = r_case.m_bLegs;
    CQDSAttackData& r_attack = Current();
    r_attack.Reset();
    // Set after the reset, which would otherwise clear it.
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

// The size rows stand on either side of each limit. Plain knockdown from size 3 against 5, two
// apart, is refused with message 27. The improved form allows that same gap and is refused with 28
// only at three apart, 1 against 4. Stunning fist works at size 3 against 3 but not against 5. The
// two called shots differ only in the legs, which decide between two effects and message 29.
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
    // Writes all four inputs on every call, so no case inherits a state from the one before. Only
    // the feat added further down carries over.
    auto FlatFooted = [&](uint8_t a_nCondition, uint8_t a_nState, uint8_t a_nBits, int32_t a_nAnimation) {
        l_creature.m_nConditionCode = a_nCondition;
        l_creature.m_nAbilityMask = a_nState;
        l_creature.m_nConditionBits = a_nBits;
        l_creature.m_nAnimation = a_nAnimation;
        return l_creature.GetFlatFooted();
    };
    EXPECT_EQ(FlatFooted(6, 0x6, 0, 1), 1);
    // State 0x6 is the normal one. Here bit 0x4 is missing, and that alone makes the creature
    // flat-footed.
    EXPECT_EQ(FlatFooted(0, 0x2, 0, 1), 1);
    EXPECT_EQ(FlatFooted(0, 0x6, 0x10, 1), 1);
    EXPECT_EQ(FlatFooted(0, 0x6, 0x08, 1), 1);
    // Each of the two condition bits has a partner that cancels it: 0x0a is 0x08 with 0x02, and
    // 0x14 is 0x10 with 0x04. Both combinations answer 0 where the single bits answered 1.
    EXPECT_EQ(FlatFooted(0, 0x6, 0x0a, 1), 0);
    EXPECT_EQ(FlatFooted(0, 0x6, 0x14, 1), 0);
    // Animation 20 counts as flat-footed, while 14 and 200 do not.
    EXPECT_EQ(FlatFooted(0, 0x6, 0, 20), 1);
    EXPECT_EQ(FlatFooted(0, 0x6, 0, 14), 0);
    EXPECT_EQ(FlatFooted(0, 0x6, 0, 200), 0);
    // Feat 226 excuses condition bit 0x10 and animation 20, tested together in the next call. It
    // does not help against condition code 6 or missing state bits, which are still flat-footed
    // afterwards.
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
    // Sets the target's current and attempted attack targets, then its current and attempted spell
    // targets, and asks whether the attacker, 0x100, flanks it.
    auto Flanked = [&](uint32_t a_f1, uint32_t a_f2, uint32_t a_f3, uint32_t a_f4) {
        l_target.m_oidAttackTarget = a_f1;
        l_target.m_oidAttemptedAttackTarget = a_f2;
        l_target.m_oidSpellTarget = a_f3;
        l_target.m_oidAttemptedSpellTarget = a_f4;
        return l_target.GetFlanked(&l_attacker);
    };
    const uint32_t I = QD_OBJECT_INVALID;
    EXPECT_EQ(Flanked(I, I, I, I), 0);
    // Busy with 0x200 and with no field naming the attacker, the target is flanked. The next three
    // cases each put 0x100 into one field, and a single mention is enough to end the flanking.
    EXPECT_EQ(Flanked(l_oidOther, I, I, I), 1);
    EXPECT_EQ(Flanked(0x100, I, I, I), 0);
    EXPECT_EQ(Flanked(l_oidOther, 0x100, I, I), 0);
    EXPECT_EQ(Flanked(l_oidOther, I, I, 0x100), 0);
    EXPECT_EQ(l_target.GetFlanked(nullptr), 0);
    // Feat 950 rules out flanking, even with the field values that gave 1 above.
    l_target.m_pStats->AddFeat(950);
    EXPECT_EQ(Flanked(l_oidOther, I, I, I), 0);
}

TEST(AttackResultIsHit, ResultsOneThreeFiveSixSevenAndTen)
{
    CQDSAttackData l_attack;
    std::vector<uint8_t> l_hits;
    // Runs one past the highest hit result, so 11 is shown to be no hit, just as 0 is.
    for (uint8_t l_nResult = 0; l_nResult <= 11; ++l_nResult) {
        l_attack.m_nAttackResult = l_nResult;
        if (CQDSCreature::GetAttackResultIsHit(&l_attack) != 0) {
            l_hits.push_back(l_nResult);
        }
    }
    EXPECT_EQ(l_hits, (std::vector<uint8_t>{1, 3, 5, 6, 7, 10}));
    // A null record counts as no hit.
    EXPECT_EQ(CQDSCreature::GetAttackResultIsHit(nullptr), 0);
}

}  // namespace qdscreature_damage_test
}  // namespace qdv::test

namespace qdv::test {
namespace qdscreature_damage_test {

TEST_F(HitFollowUpTest, DefensiveRollHalvesSevenToThreeAndSpendsAUse)
{
    Base(40).m_nNumDice = 1;
    Base(40).m_nDieToRoll = 7;
    Equip(m_pAttacker.get(), 0x10, 40);
    m_pTarget->m_pStats->AddFeat(223);
    // Seven damage would kill from five hit points. Halved in whole numbers, 7 / 2 = 3, it leaves
    // the target with two.
    m_pTarget->m_nCurrentHitPoints = 5;
    // The damage die shows 7, the reflex save a natural 20.
    m_dice.m_draws = {6, 19};
    Hit(0);
    m_pAttacker->ResolveDamage(m_pTarget.get());
    EXPECT_EQ(Current().m_aDamage[12], 3);
}

TEST_F(HitFollowUpTest, StunningAttackAgainstCriticalImmunityIsWithoutEffect)
{
    // Its daily uses come from class levels; a game master has them without end.
    m_pAttacker->m_pStats->AddFeat(39);
    m_pAttacker->m_pStats->m_bIsDM = 1;
    // Feat 896 gives the target its immunity to critical hits. The attack roll still succeeds, but
    // the result becomes no effect, with message 126.
    m_pTarget->m_pStats->AddFeat(896);
    m_pTarget->m_nCurrentHitPoints = 100;
    Current().Reset();
    Current().m_nAttackType = 39;
    m_dice.m_draws = {19, 0, 5, 5};
    m_pAttacker->ResolveMeleeSpecialAttack(0, 1, m_pTarget.get(), 1000);
    EXPECT_EQ(Current().m_nAttackResult, CQDSAttackData::kResultNoEffect);
    EXPECT_EQ(FeedbackNumbers(Current()), std::vector<int32_t>{126});
    // Without uses left the code falls back to a normal attack.
    m_pAttacker->m_pStats->m_bIsDM = 0;
    Current().Reset();
    Current().m_nAttackType = 39;
    // Assigning replaces whatever the first pass left in the queue, so both passes roll the same
    // dice and differ only in the uses available.
    m_dice.m_draws = {19, 0, 5, 5};
    m_pAttacker->ResolveMeleeSpecialAttack(0, 1, m_pTarget.get(), 1000);
    // The code itself is cleared to 0, not merely ignored, so the target's immunity no longer
    // matters and the attack ends as an ordinary hit.
    EXPECT_EQ(Current().m_nAttackType, 0);
    EXPECT_EQ(Current().m_nAttackResult, CQDSAttackData::kResultHit);
}

// Gives the attacker a bow in slot 0x10. Base item 8 serves as the bow, 20 as the arrows and 14 as
// the shield that one test puts on the target. No arrows are equipped at first; a test asks for
// them through Arrows.
class RangedTest : public HitFollowUpTest {
protected:
    void SetUp() override
    {
        HitFollowUpTest::SetUp();
        Base(8).m_nWeaponRanged = 1;
        Base(14).m_nWeaponWield = 7;
        m_oidBow = Equip(m_pAttacker.get(), 0x10, 8);
    }
    // Puts a stack of the given size in the arrow slot, 0x800, and returns its id, which the event
    // test needs as a receiver.
    uint32_t Arrows(int32_t a_nCount)
    {
        const uint32_t l_oidArrows = Equip(m_pAttacker.get(), 0x800, 20);
        GetServerItem(l_oidArrows)->m_nStackSize = a_nCount;
        return l_oidArrows;
    }
    // Messages sent to the creature itself, as pairs of number and value. They are separate from
    // the feedback in the attack record that FeedbackNumbers reads.
    std::vector<std::pair<uint16_t, int32_t>>& Feedback() { return m_pAttacker->m_feedback; }
    uint32_t m_oidBow = QD_OBJECT_INVALID;
};

TEST_F(RangedTest, ThreeArrowsForFiveAttacksThenARefillFromThePack)
{
    Arrows(3);
    // Five are asked for and three are left, so the answer is the smaller number. Message 24
    // carries the three that remain, and the same count is stored as the last warning.
    EXPECT_EQ(m_pAttacker->GetAmmunitionAvailable(5), 3);
    EXPECT_EQ(Feedback(), (std::vector<std::pair<uint16_t, int32_t>>{{24, 3}}));
    EXPECT_EQ(m_pAttacker->m_nAmmunitionWarning, 3);

    // With the arrow slot empty the next request has to search the pack.
    m_pAttacker->m_pEquippedItems->SetItemIdInSlot(0x800, QD_OBJECT_INVALID);
    for (int32_t l_nBase : {20, 21}) {
        // Both stacks are given a size of one cell, so that AddItem can place them in the pack
        // grid.
        Base(l_nBase).m_nInvSlotWidth = 1;
        Base(l_nBase).m_nInvSlotHeight = 1;
    }
    // Arrows go to the arrow slot; the other stack (bolts) does not.
    Base(20).m_nEquipableSlots = 0x800;
    Base(21).m_nEquipableSlots = 0x2000;
    // Slot 0x4 is just a means of creating the two items. It is cleared again before they go into
    // the pack, so neither counts as equipped.
    CQDSItem* l_pOther = GetServerItem(Equip(m_pAttacker.get(), 0x4, 21));
    CQDSItem* l_pPack = GetServerItem(Equip(m_pAttacker.get(), 0x4, 20));
    m_pAttacker->m_pEquippedItems->SetItemIdInSlot(0x4, QD_OBJECT_INVALID);
    l_pPack->m_nStackSize = 30;
    // The bolts lie in column 0 and the arrows in column 2, so taking whichever stack comes first
    // in the grid would pick the wrong one.
    ASSERT_EQ(m_pAttacker->m_pItemRepository->AddItem(l_pOther, 0, 0, 0), 1);
    ASSERT_EQ(m_pAttacker->m_pItemRepository->AddItem(l_pPack, 2, 0, 0), 1);
    EXPECT_EQ(m_pAttacker->GetAmmunitionAvailable(5), 5);
    // The stack found is itself moved into the slot, not a copy of it, and it still belongs to the
    // attacker.
    EXPECT_EQ(m_pAttacker->m_pEquippedItems->GetItemIdInSlot(0x800), l_pPack->m_idSelf);
    EXPECT_EQ(l_pPack->m_oidPossessor, m_pAttacker->m_idSelf);
}

TEST_F(RangedTest, EmptyQuiverTellsThePlayerAndUnlimitedAmmunitionNeedsNone)
{
    m_pAttacker->m_bPlayerCharacter = 1;
    EXPECT_EQ(m_pAttacker->GetAmmunitionAvailable(5), 0);
    EXPECT_EQ(Feedback(), (std::vector<std::pair<uint16_t, int32_t>>{{25, 0}}));
    // Property 61 on the bow grants unlimited ammunition: all five shots are available with the
    // arrow slot still empty.
    AddProperty(m_oidBow, 61, 0);
    EXPECT_EQ(m_pAttacker->GetAmmunitionAvailable(5), 5);
}

// One row of the warning table: the count at the last warning and the count left now, then whether
// a warning follows and which count is remembered afterwards.
struct WarningCase {
    int32_t m_nLastWarning;
    int32_t m_nLeft;
    bool m_bWarned;
    int32_t m_nWarningAfter;
};

void PrintTo(const WarningCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << "last warning " << a_case.m_nLastWarning << ", " << a_case.m_nLeft << " left";
}

class AmmunitionWarning : public RangedTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(AmmunitionWarning, OnlyFiveBelowTheLastWarningAndBelowTwenty)
{
    const WarningCase& r_case = GetParam();
    Arrows(r_case.m_nLeft);
    m_pAttacker->m_nAmmunitionWarning = r_case.m_nLastWarning;
    // The answer is ignored, as only the warning matters here. One arrow is asked for and each row
    // has at least 14, so no row runs short.
    m_pAttacker->GetAmmunitionAvailable(1);
    EXPECT_EQ(!Feedback().empty(), r_case.m_bWarned);
    EXPECT_EQ(m_pAttacker->m_nAmmunitionWarning, r_case.m_nWarningAfter);
}

// From 19 to 14 is a drop of five and warns; from 18 to 14 is only four and does not. After a last
// warning at 100, twenty arrows are still too many, while 19 warns. A warning stores the new
// count, and silence keeps the old one.
INSTANTIATE_TEST_SUITE_P(Table, AmmunitionWarning,
                         ::testing::Values(WarningCase{19, 14, true, 14}, WarningCase{18, 14, false, 18},
                                           WarningCase{100, 20, false, 100}, WarningCase{100, 19, true, 19}),
                         [](const ::testing::TestParamInfo<WarningCase>& a_info) {
                             // Test names may not contain spaces or punctuation, so the two
                             // numbers are joined by words, as in Last19Left14.
                             return "Last" + std::to_string(a_info.param.m_nLastWarning) + "Left" +
                                    std::to_string(a_info.param.m_nLeft);
                         });

TEST_F(RangedTest, AMissAgainstAShieldIsBlockedOnAThirdOfDraws)
{
    Equip(m_pTarget.get(), 0x20, 14);
    m_pTarget->m_vPosition[0] = 20.0f;
    // The same miss with two draws: 3 turns it into a parry with reaction 12, while 4 leaves it a
    // miss with no reaction.
    for (const auto& [l_nDraw, l_nResult, l_nReaction] :
         {std::tuple{3, CQDSAttackData::kResultParried, 12}, std::tuple{4, CQDSAttackData::kResultMiss, 0}}) {
        Current().Reset();
        Current().m_nAttackResult = CQDSAttackData::kResultMiss;
        m_dice.m_draws = {l_nDraw};
        m_pAttacker->ResolveRangedAnimations(m_pTarget.get(), 1000);
        EXPECT_EQ(Current().m_nAttackResult, l_nResult) << l_nDraw;
        EXPECT_EQ(Current().m_nReactionAnimation, l_nReaction) << l_nDraw;
    }
    // Without a shield a miss shows the plain ready animation; the flight takes 18 ms a unit.
    m_pTarget->m_pEquippedItems->SetItemIdInSlot(0x20, QD_OBJECT_INVALID);
    Current().Reset();
    Current().m_nAttackResult = CQDSAttackData::kResultMiss;
    // The miss is given the target's own position as its landing point. Its flight is then as long
    // as that of the hits in the next test, which expect the same delay of 363 without setting a
    // point.
    std::copy(m_pTarget->m_vPosition, m_pTarget->m_vPosition + 3, Current().m_vRangedTarget);
    m_pAttacker->ResolveRangedAnimations(m_pTarget.get(), 1000);
    EXPECT_EQ(Current().m_nReactionAnimation, 1);
    EXPECT_EQ(Current().m_nReactionDelay, 363);
}

TEST_F(RangedTest, AHitKeepsItsWoundWhenTheTargetCannotReactInTime)
{
    m_pTarget->m_vPosition[0] = 20.0f;
    // Someone else's long pause leaves no room for a reaction at the arrow's arrival.
    CQDSCombatRound& r_defence = *m_pTarget->m_pCombatRound;
    r_defence.SetRoundPaused(1, 0x00abcdef);
    r_defence.SetPauseTimer(60000, 0);
    // A normal and a critical hit must behave alike. The wound animation, 14, and the arrival time
    // stay, and only the length of the reaction falls to 0.
    for (uint8_t l_nResult : {CQDSAttackData::kResultHit, CQDSAttackData::kResultCritical}) {
        Current().Reset();
        Current().m_nAttackResult = l_nResult;
        m_pAttacker->ResolveRangedAnimations(m_pTarget.get(), 1000);
        EXPECT_EQ(Current().m_nReactionAnimation, 14) << int{l_nResult};
        EXPECT_EQ(Current().m_nReactionAnimationLength, 0) << int{l_nResult};
        EXPECT_EQ(Current().m_nReactionDelay, 363) << int{l_nResult};
    }
    // Nothing was scheduled in the target's round either, so its pause is left undisturbed.
    EXPECT_TRUE(r_defence.GetActions().empty());
}

}  // namespace qdscreature_damage_test
}  // namespace qdv::test

namespace qdv::test {
namespace qdscreature_damage_test {

// Adds an AI master, whose queue receives the events that an attack sends out, so that a test can
// check their timing and receivers.
class RangedEventsTest : public RangedTest {
protected:
    void SetUp() override
    {
        RangedTest::SetUp();
        m_pMaster = new CServerAIMaster;
        m_pMaster->m_pOwner = m_app.GetInternal();
        // The server reaches the master through this pointer, so it must be set before a test
        // resolves an attack.
        m_app.GetInternal()->m_pAIMaster = m_pMaster;
    }
    void TearDown() override
    {
        m_pMaster->ClearEventQueue();
        // Cleared before the delete, so the creatures that the base destroys afterwards meet a
        // null master and not a freed one.
        m_app.GetInternal()->m_pAIMaster = nullptr;
        delete m_pMaster;
        RangedTest::TearDown();
    }
    // (event, receiver, delay) in queue order.
    std::vector<std::tuple<int32_t, uint32_t, uint32_t>> Events()
    {
        uint32_t l_nDay = 0;
        uint32_t l_nNow = 0;
        // Events store an absolute time of day. The present time is read so that it can be
        // subtracted, leaving delays that do not depend on when the test runs. The day is not
        // compared, so this holds only within one world day.
        m_app.GetInternal()->m_pWorldTimer->GetWorldTime(&l_nDay, &l_nNow);
        std::vector<std::tuple<int32_t, uint32_t, uint32_t>> l_events;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        // GetNext moves the position on and so serves as the loop's step; the event must be read
        // with GetAtPos before that.
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            const CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            l_events.emplace_back(l_pEvent->m_nEventId, l_pEvent->m_oidObject, l_pEvent->m_nTimeOfDay - l_nNow);
        }
        // Ordered by delay and then by event number, which gives events due at the same moment,
        // such as 15 and 20, a fixed place in the comparison.
        std::sort(l_events.begin(), l_events.end(),
                  [](const auto& a, const auto& b) { return std::tie(std::get<2>(a), std::get<0>(a)) <
                                                            std::tie(std::get<2>(b), std::get<0>(b)); });
        return l_events;
    }
    CServerAIMaster* m_pMaster = nullptr;
};

TEST_F(RangedEventsTest, ThreeArrowsForFiveAttacksShootThreeWithTheirProjectilesAndSpentArrows)
{
    const uint32_t l_oidArrows = Arrows(3);
    m_pTarget->m_vPosition[0] = 20.0f;
    // Five attacks are requested with an animation of 1000 ms, but the three arrows limit them to
    // three.
    m_pAttacker->ResolveAttack(m_pTarget->m_idSelf, 5, 1000);
    const uint32_t A = m_pAttacker->m_idSelf;
    const uint32_t T = m_pTarget->m_idSelf;
    // Each shot: the attack shown (15) and provoked (20) at its start, the projectile (21) half an
    // animation later and the spent arrow (16) a millisecond after that; the next shot follows
    // another half animation on.
    using E = std::tuple<int32_t, uint32_t, uint32_t>;
    // Each shot takes 500 + 1 + 500 = 1001 ms, so the shots start at 0, 1001 and 2002. For the
    // second, the projectile leaves at 1501 and the spent arrow follows at 1502. Event 15 goes to
    // the target, 20 and 21 go to the attacker, and 16 goes to the arrow stack.
    EXPECT_EQ(Events(), (std::vector<E>{E{15, T, 0}, E{20, A, 0}, E{21, A, 500}, E{16, l_oidArrows, 501},
                                        E{15, T, 1001}, E{20, A, 1001}, E{21, A, 1501}, E{16, l_oidArrows, 1502},
                                        E{15, T, 2002}, E{20, A, 2002}, E{21, A, 2502}, E{16, l_oidArrows, 2503}}));
    EXPECT_EQ(m_pAttacker->m_pCombatRound->m_nCurrentAttack, 3);
}

TEST_F(RangedEventsTest, AnAttackCostsTheAttackerItsStandingWithTheVictimAndItsFaction)
{
    MakeWorld();
    Place(m_pAttacker.get(), 0.0f, 2);
    Place(m_pTarget.get(), 20.0f, 3);
    // The adjustment table must be loaded before the attack, since the amounts checked below come
    // from it.
    m_pMaster->LoadReputationAdjustments();
    // Read before the attack, so the test checks the change of 5 and does not depend on the
    // factions' starting value.
    const int32_t l_nBefore = m_pFactions->GetReputation(3, 2);

    Arrows(1);
    m_pAttacker->ResolveAttack(m_pTarget->m_idSelf, 1, 1000);
    // The data set's attack row: -100 held against the victim for 180 seconds, and 5 less from
    // the victim's faction, which no one saw.
    ASSERT_EQ(m_pAttacker->m_lstPersonalReputation.num, 1);
    const CQDSPersonalReputation& r_entry = m_pAttacker->m_lstPersonalReputation[0];
    EXPECT_EQ(r_entry.m_oidObject, m_pTarget->m_idSelf);
    EXPECT_EQ(r_entry.m_nAmount, -100);
    EXPECT_FLOAT_EQ(r_entry.m_fDuration, 180.0f);
    EXPECT_EQ(m_pFactions->GetReputation(3, 2), l_nBefore - 5);
}

TEST_F(RangedEventsTest, AnAttackedMasterTakesItsPlayerBackFromTheFamiliar)
{
    MakeWorld();
    Place(m_pAttacker.get(), 0.0f, 2);
    Place(m_pTarget.get(), 20.0f, 3);
    CQDSCreature* l_pFamiliar = NewFighter();
    Place(l_pFamiliar, 21.0f, 3);
    l_pFamiliar->m_nAssociateType = CQDSCreature::ASSOCIATE_FAMILIAR;
    // The bond is recorded on both sides: the familiar names its master, and the master lists the
    // familiar among its associates.
    l_pFamiliar->m_oidMaster = m_pTarget->m_idSelf;
    m_pTarget->m_lstAssociates.Add(l_pFamiliar->m_idSelf);
    CQDSPlayer* l_pPlayer = GivePlayer(l_pFamiliar, 3);
    l_pFamiliar->m_bPlayerCharacter = 0;
    // The player starts out controlling the familiar, which is marked as possessed and not as a
    // player character in its own right.
    l_pFamiliar->m_bPossessedByPlayer = 1;
    Arrows(1);
    m_pAttacker->ResolveAttack(m_pTarget->m_idSelf, 1, 1000);
    EXPECT_EQ(l_pFamiliar->m_bPossessedByPlayer, 0);
    // The attack on the master ends the possession and points the player's game object at the
    // master, though the familiar itself was not attacked.
    EXPECT_EQ(l_pPlayer->m_nGameObjectId, m_pTarget->m_idSelf);
}

}  // namespace qdscreature_damage_test
}  // namespace qdv::test
