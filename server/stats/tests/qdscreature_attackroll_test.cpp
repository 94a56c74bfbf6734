// Attack resolution and saving throws with scripted dice: natural 20 and 1, threats and their
// confirmation, parry and riposte, concealment, missile deflection, and the saving throw's bonus
// cap, trap bonus, immunity, natural rolls, feedback and reroll.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <tuple>
#include <vector>
#include <string>

#include "combatfixture.h"
#include "gamerules/qdfeedbackmessage.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscombatround.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"

namespace qdv::test {
namespace {

// An attacker and a target whose dice are scripted. A test prepares bonuses, feats or effects,
// lists the faces to be rolled, resolves one attack and reads the outcome from the attacker's
// record.
class AttackRollTest : public CombatTest {
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        m_pAttacker = NewFighter();
        m_pTarget = NewFighter();
        // Both figures are taken before a test changes anything. After SetAttackBonus the stored
        // modifier is out of date, which is why the natural roll test reads the modifier from the
        // record.
        m_nAC = m_pTarget->m_pStats->GetArmorClassVersus(m_pAttacker, 0);
        m_nMod = m_pAttacker->m_pStats->GetAttackModifierVersus(m_pTarget);
        m_pAttacker->m_pCombatRound->m_nOffHandTaken = 0;
        m_pAttacker->m_pCombatRound->m_nExtraTaken = 0;
    }

    // Draws that make the dice show these faces (d20 and d100 alike).
    void Dice(std::initializer_list<int> a_faces)
    {
        // Drops faces the previous attack did not use, which would otherwise be rolled first.
        m_dice.m_draws.clear();
        for (int l_nFace : a_faces) {
            // Draws count from 0, so a face of 20 is scripted as 19.
            m_dice.m_draws.push_back(l_nFace - 1);
        }
    }
    CQDSAttackData& Record() { return Attack(m_pAttacker); }
    // Sets the bonus and does not add to it, so a second call replaces the first.
    void SetAttackBonus(int32_t a_nBonus) { m_pAttacker->m_bonuses[{1, 0, 255, 255}] = a_nBonus; }
    void Resolve()
    {
        // Clears the result, flags and feedback of the previous attack. Anything a test marks on
        // the record beforehand is lost here, so such tests call ResolveAttackRoll themselves.
        Record().Reset();
        m_pAttacker->ResolveAttackRoll(m_pTarget);
    }

    // Puts an effect straight into the creature's list. The pointer stays in that list after the
    // call and is not deleted here.
    static void AddEffect(CQDSCreature* a_pCreature, uint16_t a_nType, std::initializer_list<int32_t> a_values)
    {
        auto* l_pEffect = new CGameEffect;
        l_pEffect->m_nType = a_nType;
        // Makes room for eight integers, so a test may pass at most eight values.
        l_pEffect->SetNumIntegers(8);
        int32_t l_nIndex = 0;
        for (int32_t l_nValue : a_values) {
            l_pEffect->SetInteger(l_nIndex++, l_nValue);
        }
        CTavArrayList<CGameEffect*>& r_list = a_pCreature->m_lstEffects;
        r_list.Add(l_pEffect);
        // Moves the new effect forward until the list is ordered by type again. An effect of type
        // 75 added after one of type 76 ends up before it, while equal types keep the order they
        // were added in.
        for (int32_t i = r_list.num - 1; i > 0 && r_list[i - 1]->m_nType > a_nType; --i) {
            std::swap(r_list[i], r_list[i - 1]);
        }
        // Has to come last, so that the creature is told of the change when the list is complete
        // and in order.
        a_pCreature->OnEffectListChanged();
    }

    // Answers the first integer of each feedback message, in order. That number tells the messages
    // apart: 126 for the refused critical, 134 for the refused sneak attack.
    std::vector<int32_t> FeedbackNumbers()
    {
        std::vector<int32_t> l_numbers;
        const auto& r_list = Record().m_lstFeedback;
        for (int32_t i = 0; i < r_list.num; ++i) {
            l_numbers.push_back(r_list[i]->m_lstIntegers[0]);
        }
        return l_numbers;
    }

    CombatCreature* m_pAttacker = nullptr;
    CombatCreature* m_pTarget = nullptr;
    int32_t m_nAC = 0;
    int32_t m_nMod = 0;
};

struct RollCase {
    const char* m_pName;
    int32_t m_nBonus;
    int m_nRoll;
    // The face offered for confirming a threat. It is scripted in every case, also where the first
    // roll is no threat.
    int m_nConfirm;
    bool m_bCriticalImmune;
    // In the cases below 1 is a hit, 3 a confirmed critical and 4 a miss.
    uint8_t m_nResult;
    int32_t m_bThreat;
    uint8_t m_nMissedBy;
};

void PrintTo(const RollCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class NaturalRollTest : public AttackRollTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(NaturalRollTest, RollAgainstArmourClass)
{
    const RollCase& r_case = GetParam();
    SetAttackBonus(r_case.m_nBonus);
    if (r_case.m_bCriticalImmune) {
        // This feat makes the target immune to critical hits: the threat is still recorded, but
        // the result stays a plain hit.
        m_pTarget->m_pStats->AddFeat(896);
    }
    Dice({r_case.m_nRoll, r_case.m_nConfirm});
    Resolve();
    EXPECT_EQ(Record().m_nAttackResult, r_case.m_nResult);
    EXPECT_EQ(Record().m_bCriticalThreat, r_case.m_bThreat);
    EXPECT_EQ(Record().m_nToHitRoll, r_case.m_nRoll);
    // 255 stands for the margin between the total and the armour class.
    const int32_t l_nMargin = m_nAC - r_case.m_nRoll - Record().m_nToHitMod;
    EXPECT_EQ(Record().m_nMissedBy, r_case.m_nMissedBy == 255 ? l_nMargin : r_case.m_nMissedBy);
    EXPECT_EQ(FeedbackNumbers(), r_case.m_bCriticalImmune ? std::vector<int32_t>{126} : std::vector<int32_t>{});
}

// The bonuses of 30 and -30 push the total far to one side, so the natural roll alone explains the
// result. A natural 1 misses by 1 despite the +30. As a confirming roll, though, a 1 is judged by
// its total: it confirms with +30 and fails with -30.
INSTANTIATE_TEST_SUITE_P(
    Attack, NaturalRollTest,
    ::testing::Values(RollCase{"Natural20BelowArmourStillHitsAndThreatens", -30, 20, 1, false, 1, 1, 0},
                      RollCase{"Natural1MissesByOne", 30, 1, 1, false, 4, 0, 1},
                      RollCase{"PlainMissTellsTheMargin", -5, 2, 1, false, 4, 0, 255},
                      RollCase{"ConfirmedThreatIsCritical", 30, 20, 1, false, 3, 1, 0},
                      RollCase{"CriticalAgainstImmuneIsAHit", 30, 20, 1, true, 1, 1, 0}),
    [](const ::testing::TestParamInfo<RollCase>& a_info) { return std::string(a_info.param.m_pName); });

struct ParryCase {
    const char* m_pName;
    // The parry total minus the attack total: 0 is a tie, -1 falls one short.
    int m_nMargin;
    uint8_t m_nResult;
    size_t m_nRipostes;
    size_t m_nParryActions;
};

void PrintTo(const ParryCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class ParryTest : public AttackRollTest, public ::testing::WithParamInterface<ParryCase> {};

TEST_P(ParryTest, ADefenderInParryModeParriesOnATieAndRipostesAtTen)
{
    const ParryCase& r_case = GetParam();
    m_pTarget->m_nCombatMode = 1;
    CQDSCombatRound& r_defence = *m_pTarget->m_pCombatRound;
    // One parry only, so the second attack in the test meets a defender who has none left.
    r_defence.m_nParryActions = 1;
    r_defence.StartSpellCastRound(6000);
    // Removes the action the spell round scheduled, so the list holds just what the parry adds.
    r_defence.ClearScheduledActions();
    // The attack totals 8 + mod, a miss; the parry roll lands at that plus the margin.
    ASSERT_LT(8 + m_nMod, m_nAC);
    const int32_t l_nRank = m_pTarget->m_pStats->GetSkillRank(10, m_pAttacker, 0);
    // Solves die + rank = 8 + modifier + margin for the die.
    const int l_nParryDie = 8 + m_nMod + r_case.m_nMargin - l_nRank;
    // If the fixture's skill or modifier changed, the die needed could leave the range 1 to 20.
    // The test then stops here and does not report a misleading parry result.
    ASSERT_GE(l_nParryDie, 1);
    ASSERT_LE(l_nParryDie, 20);
    Dice({8, l_nParryDie});
    Resolve();
    EXPECT_EQ(Record().m_nAttackResult, r_case.m_nResult);
    // The parry is used up whether it succeeds or not.
    EXPECT_EQ(r_defence.m_nParryActions, 0);
    // A riposte is queued from a margin of 10. At 9 the attack is parried without one.
    EXPECT_EQ(r_defence.m_lstSpecialAttacks.size(), r_case.m_nRipostes);
    size_t l_nParries = 0;
    for (const auto& r_pAction : r_defence.GetActions()) {
        l_nParries += r_pAction->m_nActionType == CQDSCombatRoundAction::kParry ? 1 : 0;
    }
    // The parry action is scheduled for the failed parry and not for the successful ones.
    EXPECT_EQ(l_nParries, r_case.m_nParryActions);
    // No parry left: the next attack is judged on the roll alone.
    Dice({5});
    Resolve();
    EXPECT_EQ(Record().m_nAttackResult, CQDSAttackData::kResultMiss);
}

// The margins sit on both sides of the two limits: -1 and 0 for the parry, 9 and 10 for the
// riposte.
INSTANTIATE_TEST_SUITE_P(Attack, ParryTest,
                         ::testing::Values(ParryCase{"Tie", 0, 2, 0, 0}, ParryCase{"NineOver", 9, 2, 0, 0},
                                           ParryCase{"TenOver", 10, 2, 1, 0}, ParryCase{"OneShort", -1, 4, 0, 1}),
                         [](const ::testing::TestParamInfo<ParryCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(AttackRollTest, ConcealmentFiftyMissesOnD100BelowFifty)
{
    AddEffect(m_pTarget, 76, {50, 28, 0, 0, 0});
    // Makes a 15 hit for certain, so a miss in this test comes from the d100.
    SetAttackBonus(30);
    // With a value of 50 the faces 1 to 49 miss and 50 already hits, so the comparison is strictly
    // below.
    for (int l_nD100 : {1, 49, 50, 100}) {
        Dice({15, l_nD100});
        Resolve();
        const bool l_bMiss = l_nD100 < 50;
        EXPECT_EQ(Record().m_nAttackResult, l_bMiss ? CQDSAttackData::kResultConcealed : CQDSAttackData::kResultHit)
            << l_nD100;
        EXPECT_EQ(Record().m_nConcealment, l_bMiss ? 50 : 0) << l_nD100;
        EXPECT_EQ(Record().m_nMissedBy, l_bMiss ? 1 : 0) << l_nD100;
    }
    // The attacker's own, larger miss chance names the miss; a blind fighter's second roll is
    // weighed against the target's concealment.
    AddEffect(m_pAttacker, 75, {80, 0});
    Dice({15, 60});
    Resolve();
    EXPECT_EQ(Record().m_nAttackResult, CQDSAttackData::kResultOwnMissChance);
    EXPECT_EQ(Record().m_nConcealment, 80);
    m_pAttacker->m_pStats->AddFeat(408);
    // The 60 fails against 80 and the second roll is 50. That passes against the target's 50 but
    // would fail against 80, so the hit shows which value the second roll is compared with.
    Dice({15, 60, 50});
    Resolve();
    EXPECT_EQ(Record().m_nAttackResult, CQDSAttackData::kResultHit);
}

TEST_F(AttackRollTest, AMissileIsDeflectedOnlyWhileTheTargetsRoundAllowsIt)
{
    m_pTarget->m_pStats->AddFeat(8);
    CQDSCombatRound& r_defence = *m_pTarget->m_pCombatRound;
    SetAttackBonus(30);
    // Does the work of Resolve with the ranged flag set in between, because Reset would clear a
    // flag set earlier.
    const auto l_shoot = [&](std::initializer_list<int> a_faces) {
        Record().Reset();
        Record().m_bRangedAttack = 1;
        Dice(a_faces);
        m_pAttacker->ResolveAttackRoll(m_pTarget);
    };
    r_defence.SetDeflectArrow(1);
    // The 15 hits, and the 20 is the save that deflects the missile.
    l_shoot({15, 20});
    EXPECT_EQ(Record().m_nAttackResult, CQDSAttackData::kResultParried);
    EXPECT_EQ(Record().m_bAttackDeflected, 1);
    EXPECT_EQ(r_defence.m_bDeflectArrow, 0);
    // The save went with this attack's feedback.
    ASSERT_EQ(Record().m_lstFeedback.num, 1);
    EXPECT_EQ(Record().m_lstFeedback[0]->m_lstIntegers[5], 8);
    // Spent for the round: the next missile hits without a save.
    l_shoot({15});
    EXPECT_EQ(Record().m_nAttackResult, CQDSAttackData::kResultHit);
    // The one scripted face was the attack roll.
    EXPECT_EQ(m_dice.m_draws.size(), 0u);
    // A failed save spends the deflection too.
    r_defence.SetDeflectArrow(1);
    l_shoot({15, 2});
    EXPECT_EQ(Record().m_nAttackResult, CQDSAttackData::kResultHit);
    EXPECT_EQ(r_defence.m_bDeflectArrow, 0);
    // A melee attack is never deflected.
    r_defence.SetDeflectArrow(1);
    Dice({15});
    Resolve();
    EXPECT_EQ(Record().m_nAttackResult, CQDSAttackData::kResultHit);
    // The permission is still there: an attack that cannot be deflected does not spend it.
    EXPECT_EQ(r_defence.m_bDeflectArrow, 1);
}

// Goes through the two reasons for a sneak attack in turn, first a target that is unaware and then
// one that is flanked. The perception entry set in between stays, so the last attack can only
// qualify by flanking.
TEST_F(AttackRollTest, SneakAttacksAndCoupDeGraceMarkTheRecord)
{
    m_pAttacker->m_pStats->AddFeat(221);
    SetAttackBonus(30);
    // The target has not seen the attacker: unaware.
    Dice({15});
    Resolve();
    EXPECT_EQ(Record().m_bSneakAttack, 1);
    m_pTarget->SetPerceptionEntry(m_pAttacker->m_idSelf, CQDSPerceptionEntry::kSeen);
    Dice({15});
    Resolve();
    EXPECT_EQ(Record().m_bSneakAttack, 0);
    // Busy with someone else: flanked.
    m_pTarget->m_oidAttackTarget = 0x7e000002;
    m_pTarget->m_pStats->AddFeat(896);
    Dice({15});
    Resolve();
    EXPECT_EQ(Record().m_bSneakAttack, 0);
    // The attempt is refused by the immunity feat and reported. The feedback shows that the flank
    // was recognised, which the cleared flag alone would not tell.
    EXPECT_EQ(FeedbackNumbers(), std::vector<int32_t>{134});

    Record().Reset();
    m_pTarget->m_nConditionCode = 8;
    m_pAttacker->ResolveCoupDeGrace(m_pTarget);
    EXPECT_EQ(Record().m_bCoupDeGrace, 1);
    Dice({3});
    // Called directly because Resolve would reset the record and with it the mark that
    // ResolveCoupDeGrace has just set.
    m_pAttacker->ResolveAttackRoll(m_pTarget);
    EXPECT_EQ(Record().m_nAttackResult, CQDSAttackData::kResultCoupDeGrace);
    // The die shows 3, but a coup de grace records a 20.
    EXPECT_EQ(Record().m_nToHitRoll, 20);
}

class SavingThrowTest : public AttackRollTest {
protected:
    // Types 1, 2 and 3 are fortitude, reflex and will. The last argument of the call is 1 for a
    // save made in combat, which puts the report on the attacker's record. With 0 it goes to the
    // players as a message.
    uint8_t Save(uint8_t a_nType, uint16_t a_nDC, uint8_t a_nKind, std::initializer_list<int> a_faces)
    {
        Record().Reset();
        Dice(a_faces);
        return m_pTarget->SavingThrowRoll(a_nType, a_nDC, a_nKind, m_pAttacker->m_idSelf, 1, 0, 1);
    }
    // The feedback records the saves left on the attacker's attack: (total bonus, roll, feat).
    std::vector<std::tuple<int32_t, int32_t, int32_t>> Reports()
    {
        std::vector<std::tuple<int32_t, int32_t, int32_t>> l_reports;
        const auto& r_list = Record().m_lstFeedback;
        for (int32_t i = 0; i < r_list.num; ++i) {
            // These positions follow the layout of the feedback message: 1 is the bonus, 2 the
            // roll and 5 the feat, or 0 when no feat took part.
            l_reports.emplace_back(r_list[i]->m_lstIntegers[1], r_list[i]->m_lstIntegers[2], r_list[i]->m_lstIntegers[5]);
        }
        return l_reports;
    }
};

TEST_F(SavingThrowTest, OnlyTheBonusIsCappedAndNaturalRollsDecide)
{
    const int l_nDraws = m_dice.m_nDraws;
    // Type 4 is none of the three saves: the answer is 0 without a roll or a report, even against
    // a DC of 1.
    EXPECT_EQ(Save(4, 1, 0, {20}), 0);
    EXPECT_EQ(m_dice.m_nDraws, l_nDraws);
    EXPECT_TRUE(Reports().empty());

    m_pTarget->m_pStats->m_nReflexSavingThrowBonus = 30;
    // Read before the extra bonus is set. The base is above 30 and is not cut, since the cap
    // applies only to what is added to it.
    const int32_t l_nBase = m_pTarget->m_pStats->GetReflexSavingThrow(1);
    m_pTarget->SetSaveBonus(2, 25);
    m_pTarget->m_pStats->AddFeat(229);
    // The 25 counts as 20, so a roll of 5 gives base + 25. That equals the DC and saves, while one
    // point more fails.
    EXPECT_EQ(Save(2, static_cast<uint16_t>(l_nBase + 25), 2, {5}), 1);
    EXPECT_EQ(Reports(), (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{l_nBase + 20, 5, 0}}));
    EXPECT_EQ(Save(2, static_cast<uint16_t>(l_nBase + 26), 2, {5}), 0);

    // A natural 20 saves although the total is far below 100.
    EXPECT_EQ(Save(1, 100, 0, {20}), 1);
    // With automatic failure off a natural 1 is judged like any roll.
    const int32_t l_nFort = m_pTarget->m_pStats->GetFortSavingThrow(1);
    m_pOptions->m_bAutoFailSaveOnOne = 0;
    // Fortitude + 1 meets this DC exactly, so the total alone would save. The same roll fails
    // below once the option is back on.
    EXPECT_EQ(Save(1, static_cast<uint16_t>(l_nFort + 1), 0, {1}), 1);
    m_pOptions->m_bAutoFailSaveOnOne = 1;
    EXPECT_EQ(Save(1, static_cast<uint16_t>(l_nFort + 1), 0, {1}), 0);
}

TEST_F(SavingThrowTest, AReflexSaveAgainstAnArmedTrapGetsTheTrapFeatWhetherTheTrapWasFoundOrNot)
{
    m_pTarget->m_pStats->AddFeat(252);
    auto* l_pDoor = new CQDSDoor;
    auto* l_pChest = new CQDSPlaceable;
    auto* l_pPlate = new CQDSTrigger;
    // A roll of 10 reaches the base save + 12 only with the feat's +2.
    const auto Save = [&](uint8_t a_nType, CQDSObject* a_pVersus) {
        const int32_t l_nBase = a_nType == 2 ? m_pTarget->m_pStats->GetReflexSavingThrow(1)
                                             : m_pTarget->m_pStats->GetFortSavingThrow(1);
        Dice({10});
        return m_pTarget->SavingThrowRoll(a_nType, static_cast<uint16_t>(l_nBase + 12), 0, a_pVersus->m_idSelf, 0, 0, 0);
    };
    const std::vector<CQDSObject*> l_traps = {l_pDoor, l_pChest, l_pPlate};
    // The unarmed round comes first and shows that 10 is too low without the feat, so the success
    // further down is due to the armed trap.
    for (CQDSObject* l_pTrap : l_traps) {
        EXPECT_EQ(Save(2, l_pTrap), 0) << "unarmed " << int{l_pTrap->m_nObjectType};
    }
    l_pDoor->m_bTrapped = 1;
    l_pChest->m_bTrapped = 1;
    // A trigger keeps its armed state in a different field from doors and placeables.
    l_pPlate->m_bTrapFlag = 1;
    for (CQDSObject* l_pTrap : l_traps) {
        EXPECT_EQ(Save(2, l_pTrap), 1) << "armed " << int{l_pTrap->m_nObjectType};
        EXPECT_EQ(Save(1, l_pTrap), 0) << "fortitude " << int{l_pTrap->m_nObjectType};
    }
}

TEST_F(SavingThrowTest, OutsideCombatTheRollGoesToTheSaversAndTheOpponentsPlayersAsASavingThrow)
{
    GivePlayer(m_pTarget, 4);
    GivePlayer(m_pAttacker, 5);
    // In combat the report rides on the opponent's attack.
    EXPECT_EQ(Save(3, 10, 0, {12}), 1);
    EXPECT_EQ(Reports().size(), 1u);
    EXPECT_TRUE(m_messages.m_sent.empty());
    // Removes the report of the first save, or the empty check below would find it.
    Record().Reset();
    Dice({12});
    EXPECT_EQ(m_pTarget->SavingThrowRoll(3, 10, 0, m_pAttacker->m_idSelf, 1, 0, 0), 1);
    EXPECT_TRUE(Reports().empty());
    // Saver first, then opponent, and both get the same message.
    EXPECT_EQ(m_messages.m_sent, (std::vector<SentToPlayer>{{4, 18, 7}, {5, 18, 7}}));
}

TEST_F(SavingThrowTest, ASpellZoneStandsForItsCasterInTheReportAndTheImmunity)
{
    GivePlayer(m_pTarget, 4);
    GivePlayer(m_pAttacker, 5);
    auto* l_pZone = new CQDSAreaOfEffectObject;
    // The zone is named as the opponent, and this link leads from it to the attacker, whose player
    // and record receive the report.
    l_pZone->m_oidCreator = m_pAttacker->m_idSelf;
    Record().Reset();
    Dice({12});
    EXPECT_EQ(m_pTarget->SavingThrowRoll(3, 10, 0, l_pZone->m_idSelf, 1, 0, 0), 1);
    EXPECT_EQ(m_messages.m_sent, (std::vector<SentToPlayer>{{4, 18, 7}, {5, 18, 7}}));
    // From combat the report rides on the caster's current attack.
    m_messages.m_sent.clear();
    Dice({12});
    EXPECT_EQ(m_pTarget->SavingThrowRoll(3, 10, 0, l_pZone->m_idSelf, 1, 0, 1), 1);
    EXPECT_TRUE(m_messages.m_sent.empty());
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(SavingThrowTest, ImmunityAnswersTwoSilentlyAndTheRerollReportsTwice)
{
    m_pTarget->m_pStats->AddFeat(216);
    // 2 is a third answer next to 0 for failed and 1 for saved. The roll of 2 against 100 would
    // have failed.
    EXPECT_EQ(Save(1, 100, 1, {2}), 2);
    EXPECT_TRUE(Reports().empty());

    CombatCreature* l_pLucky = NewFighter();
    l_pLucky->m_pStats->AddFeat(259);
    Record().Reset();
    // Neither face is a natural 1 or 20 and both are hopeless against 100, so the reroll happens
    // and fails too.
    Dice({2, 3});
    EXPECT_EQ(l_pLucky->SavingThrowRoll(3, 100, 1, m_pAttacker->m_idSelf, 1, 0, 1), 0);
    const int32_t l_nWill = l_pLucky->m_pStats->GetWillSavingThrow(1);
    // The first roll is reported without a feat, the second names 259 as the reason for rolling
    // again.
    EXPECT_EQ(Reports(), (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{l_nWill, 2, 0}, {l_nWill, 3, 259}}));
    // Only kind 1 is rerolled.
    Record().Reset();
    Dice({2, 3});
    EXPECT_EQ(l_pLucky->SavingThrowRoll(3, 100, 3, m_pAttacker->m_idSelf, 1, 0, 1), 0);
    // The second face is left unused: kind 3 gets one roll and one report.
    EXPECT_EQ(Reports().size(), 1u);
}

}  // namespace
}  // namespace qdv::test
