/*
 * Checks creature actions that take more than one call or some time: taunting, healing with a kit,
 * resting, sitting, appearing and disappearing, stealing, and cancelling what is queued. Some
 * tests call a handler directly with a hand-built node; there a phase flag on the creature, not
 * the node, remembers how far the action has come, so a test may set the flag to skip the first
 * call. Others put an action in the queue, move the clock with Advance and then call Run. Dice are
 * laid out beforehand in the order in which the handler draws them. Results are read from the
 * queue, the applied effects, the pending events and the numbered messages to a player.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "restfixture.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsjournal.h"
#include "tavbase/tavtimers.h"

namespace qdv::test {
namespace {

using Ids = std::vector<uint32_t>;

// Gives the tests a rest of known length, creatures with plain abilities and a short way to run a
// queue on the fixture's clock.
class SkillActionTest : public RestTest {
protected:
    // Rows 0 to 40 all hold 10000, so a rest lasts ten seconds whichever of these rows is looked
    // up, and the expected hit points can be worked out by hand. The heading line starts with
    // blanks because the column of row numbers has no title.
    void SetUp() override
    {
        RestTest::SetUp();
        std::string l_sRest = "   DURATION\n";
        for (int i = 0; i <= 40; ++i) {
            l_sRest += std::to_string(i) + "  10000\n";
        }
        FillTable(&CQDTwoDimArrays::m_pRestDuration, l_sRest);
    }
    // A score of 10 gives a modifier of 0 in the d20 rules, so abilities do not tilt an opposed
    // roll. It also gives the creature an intelligence, without which a taunt against it fails.
    static void AverageAbilities(CQDSCreature* a_pCreature)
    {
        for (int i = 0; i < CQDSCreatureStats::kAbilities; ++i) {
            a_pCreature->m_pStats->m_aAbilityScores[i] = 10;
        }
        // The scores are written straight into the array, so the values derived from them have to
        // be worked out again here.
        a_pCreature->m_pStats->ComputeDerivedValues();
    }
    // Time does not move in here. A test calls Advance first, and the action then sees the time
    // that has passed.
    void Run(CQDSCreature* a_pCreature) { a_pCreature->RunActions(m_nDay, m_nTime, g_pTavBase->m_pTimers->GetMicroseconds()); }
};

// The margin is the actor's total minus the target's. The penalty lists the amounts of effect 53
// expected on the target, and is empty when the taunt loses.
struct TauntCase {
    const char* m_pName;
    int32_t m_nMargin;
    std::vector<int32_t> m_penalty;
};

// GoogleTest finds this through the argument's namespace, so it has to stay in the namespace of
// TauntCase; otherwise a failing case would be printed as raw bytes.
void PrintTo(const TauntCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class TauntMargins : public SkillActionTest, public ::testing::WithParamInterface<TauntCase> {};

TEST_P(TauntMargins, TheFirstCallAnimatesAndTheSecondAppliesTheMarginCappedAtSix)
{
    // The two stand half a unit apart, and the queue checked below holds no walk before the taunt.
    CQDSCreature* l_pActor = AddCreature(5.0f, 5.0f);
    CQDSCreature* l_pTarget = AddCreature(5.5f, 5.0f);
    AverageAbilities(l_pActor);
    AverageAbilities(l_pTarget);
    // A target of the actor's own faction would get no personal entry, and the checks on the
    // grudge at the end would fail.
    l_pTarget->m_pStats->m_nFactionId = l_pActor->GetFactionId() + 1;
    auto l_pNode = Node(43, {l_pTarget->m_idSelf});
    ASSERT_EQ(l_pActor->HandleTauntAction(l_pNode.get()), CQDSObject::ACTION_COMPLETE);
    // The first call ends as complete but has put action 6 and the taunt itself back into the
    // queue. The effect comes with the taunt's second run.
    EXPECT_EQ(QueuedIds(l_pActor), (Ids{6, 43}));
    EXPECT_EQ(l_pActor->GetLockOrientationToObject(), l_pTarget->m_idSelf);

    const int32_t l_nOwn = l_pActor->m_pStats->GetSkillRank(18, l_pTarget, 0);
    const int32_t l_nDefence = l_pTarget->m_pStats->GetSkillRank(1, l_pActor, 0);
    // The actor rolls first. Its total is 19 + own; the target's is 19 + own - defence - margin +
    // defence, so the two differ by exactly the margin. With equal ranks and a margin of 9 the
    // target rolls 10. Starting from 19 rather than 20 leaves room for the margin of -1, which
    // then needs a 20.
    m_dice.D20(19);
    m_dice.D20(19 + l_nOwn - l_nDefence - GetParam().m_nMargin);
    EXPECT_EQ(l_pActor->HandleTauntAction(l_pNode.get()), CQDSObject::ACTION_COMPLETE);
    EXPECT_EQ(Applied(l_pTarget->m_idSelf, 53), GetParam().m_penalty);
    // The phase has to return to 0, or the next taunt would skip its animation.
    EXPECT_EQ(l_pActor->m_bTauntPhase, 0);
    // This holds for all cases, the lost taunt included: the grudge and the attack event do not
    // depend on who wins the roll.
    ASSERT_EQ(l_pActor->m_lstPersonalReputation.num, 1);
    EXPECT_EQ(l_pActor->m_lstPersonalReputation[0].m_nAmount, -100);
    EXPECT_EQ(EventsOf(l_pTarget->m_idSelf, QD_AI_EVENT_ATTACK).size(), 1u);
}

// A margin of 9 is cut to 6 and 3 stays 3. A tie still wins and gives 1, so the penalty is the
// margin held between 1 and 6; at -1 nothing is applied. The names become part of the test names,
// where GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TauntMargins,
                         ::testing::Values(TauntCase{"WinBy9", 9, {6}}, TauntCase{"WinBy3", 3, {3}},
                                           TauntCase{"Tie", 0, {1}}, TauntCase{"LoseBy1", -1, {}}),
                         [](const ::testing::TestParamInfo<TauntCase>& a_info) { return a_info.param.m_pName; });

TEST_F(SkillActionTest, ATargetAlreadyHinderedTakesNoSecondTauntButIsStillProvoked)
{
    CQDSCreature* l_pActor = AddCreature(5.0f, 5.0f);
    CQDSCreature* l_pTarget = AddCreature(5.5f, 5.0f);
    AverageAbilities(l_pActor);
    AverageAbilities(l_pTarget);
    l_pTarget->m_pStats->m_nFactionId = l_pActor->GetFactionId() + 1;
    // The hindered effect (53) holds the target: its handler marked it.
    l_pTarget->m_bHindered = 1;
    auto l_pNode = Node(43, {l_pTarget->m_idSelf});
    // Starts at the second phase, so this one call makes the rolls. 20 against 1 wins clearly,
    // which leaves the hindrance as the reason why no effect is applied.
    l_pActor->m_bTauntPhase = 1;
    m_dice.D20(20);
    m_dice.D20(1);
    EXPECT_EQ(l_pActor->HandleTauntAction(l_pNode.get()), CQDSObject::ACTION_COMPLETE);
    EXPECT_EQ(Applied(l_pTarget->m_idSelf, 53), std::vector<int32_t>{});
    ASSERT_EQ(l_pActor->m_lstPersonalReputation.num, 1);
    EXPECT_EQ(l_pActor->m_lstPersonalReputation[0].m_nAmount, -100);
    EXPECT_EQ(EventsOf(l_pTarget->m_idSelf, QD_AI_EVENT_ATTACK).size(), 1u);

    // Once the hindrance has ended (and the taunt's six seconds of cooldown) it takes hold again.
    l_pTarget->m_bHindered = 0;
    l_pActor->m_pSkillTimers[18] = 0;
    // The call before has set the phase back to 0, so it is raised again here, and new dice are
    // laid out because the first two are used up.
    l_pActor->m_bTauntPhase = 1;
    m_dice.D20(20);
    m_dice.D20(1);
    EXPECT_EQ(l_pActor->HandleTauntAction(l_pNode.get()), CQDSObject::ACTION_COMPLETE);
    // The effects are collected over the whole test. A count of one therefore also confirms that
    // the first taunt added none.
    EXPECT_EQ(Applied(l_pTarget->m_idSelf, 53).size(), 1u);
}

// The taunt replaces the actor's feelings about its target through the personal reputation rules,
// so a target of the actor's own faction, a player character or an associate gets no entry.
TEST_F(SkillActionTest, TauntReplacesTheGrudgeOnlyWhereAPersonalEntryMayExist)
{
    CQDSCreature* l_pActor = AddCreature(5.0f, 5.0f);
    CQDSCreature* l_pStranger = AddCreature(5.5f, 5.0f);
    CQDSCreature* l_pKin = AddCreature(5.0f, 5.5f);
    CQDSCreature* l_pPlayer = AddPlayerCreature(4.5f, 5.0f);
    // Each of the three targets needs an intelligence, or its taunt would fail before any question
    // of an entry arose.
    for (CQDSCreature* l_pCreature : {l_pActor, l_pStranger, l_pKin, l_pPlayer}) {
        AverageAbilities(l_pCreature);
    }
    l_pStranger->m_pStats->m_nFactionId = l_pActor->GetFactionId() + 1;
    // The player's faction differs from the actor's, so it is refused an entry for being a player
    // character and not for being kin.
    l_pPlayer->m_pStats->m_nFactionId = l_pActor->GetFactionId() + 2;
    // An older grudge about the stranger gives way to the taunt's single entry.
    l_pActor->AddPersonalReputation(l_pStranger->m_idSelf, -20, 0, 0.0f);
    for (CQDSCreature* l_pTarget : {l_pStranger, l_pKin, l_pPlayer}) {
        auto l_pNode = Node(43, {l_pTarget->m_idSelf});
        l_pActor->m_bTauntPhase = 1;
        l_pActor->m_pSkillTimers[18] = 0;  // the last taunt's cooldown has passed
        m_dice.D20(20);
        m_dice.D20(1);
        EXPECT_EQ(l_pActor->HandleTauntAction(l_pNode.get()), CQDSObject::ACTION_COMPLETE);
        // Stranger, kin and player are all provoked; the rules about entries do not hold back the
        // attack event.
        EXPECT_EQ(EventsOf(l_pTarget->m_idSelf, QD_AI_EVENT_ATTACK).size(), 1u);
    }
    // One entry after three taunts: kin and player got none, and the stranger's old -20 was
    // replaced, not added to -100 or kept beside it. The flag shows the change as well, since the
    // old grudge was permanent and the new one decays.
    ASSERT_EQ(l_pActor->m_lstPersonalReputation.num, 1);
    EXPECT_EQ(l_pActor->m_lstPersonalReputation[0].m_oidObject, l_pStranger->m_idSelf);
    EXPECT_EQ(l_pActor->m_lstPersonalReputation[0].m_nAmount, -100);
    EXPECT_EQ(l_pActor->m_lstPersonalReputation[0].m_bDecays, 1);
}

TEST_F(SkillActionTest, TauntAgainstATargetWithoutIntelligenceFails)
{
    CQDSCreature* l_pActor = AddCreature(5.0f, 5.0f);
    CQDSCreature* l_pTarget = AddCreature(5.5f, 5.0f);
    // The feedback is read from messages to a player, so the actor needs one. AverageAbilities is
    // not called in this test; the target keeps the scores it was made with.
    AddPlayer(l_pActor);
    l_pActor->m_bTauntPhase = 1;
    auto l_pNode = Node(43, {l_pTarget->m_idSelf});
    EXPECT_EQ(l_pActor->HandleTauntAction(l_pNode.get()), CQDSObject::ACTION_FAILED);
    EXPECT_EQ(NumbersTo(l_pActor->m_idSelf), (std::vector<int32_t>{3}));
    // A failed call resets the phase too, so the next taunt begins with its animation.
    EXPECT_EQ(l_pActor->m_bTauntPhase, 0);
}

TEST_F(SkillActionTest, HealersKitLosesOneOfAStackAndTheLastOneIsDestroyed)
{
    CQDSCreature* l_pHealer = AddCreature(5.0f, 5.0f);
    const auto l_nPlayer = static_cast<int32_t>(AddPlayer(l_pHealer)->m_nPlayerId);
    CQDSCreature* l_pPatient = AddCreature(5.5f, 5.0f);
    // The patient lacks 15 hit points. That gives the kit something to heal; a patient at full
    // health makes the action fail.
    l_pPatient->m_nBaseMaxHitPoints = 20;
    l_pPatient->m_nCurrentHitPoints = 5;
    CQDSItem* l_pKit = GiveItem(l_pHealer, 3);
    const uint32_t l_oidKit = l_pKit->m_idSelf;
    // The item messages (major 5, minor 7) the healer's player got.
    const auto l_itemMessages = [&]() {
        // Collects player and item id from every such message so far, so an empty list means that
        // none has been sent since the test began.
        std::vector<std::pair<int32_t, uint32_t>> l_items;
        for (const SentMessage& r_sent : m_messages.Of(QD_MAJOR_GAME_OBJ_UPDATE, 7)) {
            l_items.emplace_back(r_sent.m_nPlayerId, r_sent.Reader().ObjectId());
        }
        return l_items;
    };
    // Property 80 with cost value 2 gives the kit its bonus, the 2 in the healing amount below.
    CQDItemProperty l_bonus;
    l_bonus.m_nPropertyName = 80;
    l_bonus.m_nCostValue = 2;
    l_pKit->AddPassiveProperty(l_bonus);
    // The patient comes first and the kit second in the node's list of objects. The same node
    // serves all three calls.
    auto l_pNode = Node(56, {l_pPatient->m_idSelf, l_pKit->m_idSelf}, {0, 0});

    ASSERT_EQ(l_pHealer->HandleHealKitAction(l_pNode.get()), CQDSObject::ACTION_COMPLETE);
    EXPECT_EQ(QueuedIds(l_pHealer), (Ids{6, 56}));
    ASSERT_EQ(l_pHealer->HandleHealKitAction(l_pNode.get()), CQDSObject::ACTION_COMPLETE);
    // Only the second call uses up a kit, taking the stack from 3 to 2; the first merely queued
    // the action again.
    EXPECT_EQ(l_pKit->m_nStackSize, 2);
    // Out of combat the roll is taken as 20.
    const int32_t l_nRank = l_pHealer->m_pStats->GetSkillRank(4, l_pPatient, 0);
    // The amount is roll plus bonus plus rank, at least 22 for a rank of 0 or more. It is applied
    // in full and not cut to the 15 points the patient lacks.
    EXPECT_EQ(Applied(l_pPatient->m_idSelf, 39), (std::vector<int32_t>{20 + 2 + l_nRank}));
    EXPECT_EQ(Applied(l_pPatient->m_idSelf, 30), (std::vector<int32_t>{69}));
    // Two kits are left, so the item stays in the pack: no destruction is pending and the client
    // is told nothing.
    EXPECT_TRUE(EventsOf(l_pKit->m_idSelf, QD_AI_EVENT_DESTROY).empty());
    EXPECT_TRUE(l_itemMessages().empty());

    // Goes straight to the last kit of the stack and, through the phase flag, to the call that
    // uses it.
    l_pKit->m_nStackSize = 1;
    l_pHealer->m_bHealPhase = 1;
    ASSERT_EQ(l_pHealer->HandleHealKitAction(l_pNode.get()), CQDSObject::ACTION_COMPLETE);
    // The kit leaves the pack within the call, while its destruction waits as an event. The object
    // can therefore still be asked for its id here.
    EXPECT_EQ(l_pHealer->m_pItemRepository->ContainsItem(l_pKit, 1), 0);
    EXPECT_EQ(EventsOf(l_pKit->m_idSelf, QD_AI_EVENT_DESTROY).size(), 1u);
    // The player's client hears that the kit left the pack.
    EXPECT_EQ(l_itemMessages(), (std::vector<std::pair<int32_t, uint32_t>>{{l_nPlayer, l_oidKit}}));
}

TEST_F(SkillActionTest, HealersKitOnAHealthyTargetWithNothingToCureFails)
{
    CQDSCreature* l_pHealer = AddCreature(5.0f, 5.0f);
    AddPlayer(l_pHealer);
    CQDSCreature* l_pPatient = AddCreature(5.5f, 5.0f);
    l_pPatient->m_nBaseMaxHitPoints = 20;
    l_pPatient->m_nCurrentHitPoints = 20;
    CQDSItem* l_pKit = GiveItem(l_pHealer, 2);
    CQDItemProperty l_bonus;
    l_bonus.m_nPropertyName = 80;
    l_pKit->AddPassiveProperty(l_bonus);
    l_pHealer->m_bHealPhase = 1;
    auto l_pNode = Node(56, {l_pPatient->m_idSelf, l_pKit->m_idSelf}, {0, 0});
    EXPECT_EQ(l_pHealer->HandleHealKitAction(l_pNode.get()), CQDSObject::ACTION_FAILED);
    // Both reasons are reported, 55 and then 56. A refused use costs no kit, and the phase is back
    // at 0 for the next attempt.
    EXPECT_EQ(NumbersTo(l_pHealer->m_idSelf), (std::vector<int32_t>{55, 56}));
    EXPECT_EQ(l_pKit->m_nStackSize, 2);
    EXPECT_EQ(l_pHealer->m_bHealPhase, 0);
}

TEST_F(SkillActionTest, RestRestoresHitPointsLinearlyAndAnEnemyBreaksItWithinHalfASecond)
{
    CQDSCreature* l_pRester = AddPlayerCreature(5.0f, 5.0f);
    // Counted as no player character, the maximum is the base alone (no level history needed).
    l_pRester->m_pStats->m_bIsPC = 0;
    // 60 hit points are missing over a rest of 10000 ms, so each second restores 6.
    l_pRester->m_nBaseMaxHitPoints = 100;
    l_pRester->m_nCurrentHitPoints = 40;
    int32_t l_nPlayer = 1;
    int32_t l_nMarker = 0;
    l_pRester->AddAction(42, CQDSObject::kNewGroup,
                         {{CQDSActionNode::PARAM_INTEGER, &l_nPlayer}, {CQDSActionNode::PARAM_INTEGER, &l_nMarker}});
    // The first run starts the rest and leaves action 42 in the queue. It also shows the progress
    // bar, whose length is the 10000 of the table.
    Run(l_pRester);
    EXPECT_EQ(QueuedIds(l_pRester), (Ids{42}));
    const std::vector<SentMessages::TimingBar> l_bars = m_messages.TimingBars(PlayerOf(l_pRester));
    ASSERT_EQ(l_bars.size(), 1u);
    EXPECT_TRUE(l_bars[0].m_bShown);
    EXPECT_EQ(l_bars[0].m_nDuration, 10000u);
    EXPECT_EQ(l_bars[0].m_nKind, 6);
    Advance(5000);
    Run(l_pRester);
    // Half the time has passed: 40 + 60 * 5000 / 10000 = 70.
    EXPECT_EQ(l_pRester->m_nCurrentHitPoints, 70);

    // The enemy is added after the rest has begun, three units away, since an enemy this near
    // could keep the rest from starting.
    CQDSCreature* l_pEnemy = AddCreature(8.0f, 5.0f);
    Hostile(l_pRester, l_pEnemy);
    // At 5400 ms the enemy goes unnoticed and the rest goes on. The next 100 ms complete half a
    // second, and the run at 5500 ends it.
    Advance(400);
    Run(l_pRester);
    EXPECT_EQ(QueuedIds(l_pRester), (Ids{42}));
    Advance(100);
    Run(l_pRester);
    EXPECT_EQ(QueuedIds(l_pRester), Ids{});
    EXPECT_EQ(NumbersTo(l_pRester->m_idSelf).back(), 186);
    EXPECT_EQ(l_pRester->GetActivity(CQDSCreature::ACTIVITY_RESTING), 0);
    // The interruption takes the rest's progress bar off the player's screen.
    const std::vector<SentMessages::TimingBar> l_after = m_messages.TimingBars(PlayerOf(l_pRester));
    // The first bar is the one shown at the start. The second message is the one that takes it
    // away, so its flag is false.
    ASSERT_EQ(l_after.size(), 2u);
    EXPECT_FALSE(l_after[1].m_bShown);
}

TEST_F(SkillActionTest, ARestThatRunsItsCourseEndsAtFullHealthAndTellsThePlayer)
{
    CQDSCreature* l_pRester = AddPlayerCreature(5.0f, 5.0f);
    // Counted as no player character, the maximum is the base alone (no level history needed).
    l_pRester->m_pStats->m_bIsPC = 0;
    l_pRester->m_nBaseMaxHitPoints = 100;
    l_pRester->m_nCurrentHitPoints = 40;
    int32_t l_nPlayer = 1;
    int32_t l_nMarker = 0;
    l_pRester->AddAction(42, CQDSObject::kNewGroup,
                         {{CQDSActionNode::PARAM_INTEGER, &l_nPlayer}, {CQDSActionNode::PARAM_INTEGER, &l_nMarker}});
    Run(l_pRester);
    // The whole length passes in one step. The hit points must still reach the full 100, and the
    // action has to leave the queue in the same run.
    Advance(10000);
    Run(l_pRester);
    EXPECT_EQ(QueuedIds(l_pRester), Ids{});
    EXPECT_EQ(l_pRester->m_nCurrentHitPoints, 100);
    EXPECT_EQ(NumbersTo(l_pRester->m_idSelf).back(), 19);
    // The module gets one script event, 35, for the finished rest.
    EXPECT_EQ(ScriptEventsTo(m_pModule->m_idSelf), (std::vector<uint32_t>{35}));

    // In an area that forbids resting the same action ends in its first run, with feedback 54 as
    // the newest message.
    m_pArea->m_bNoRest = 1;
    l_pRester->AddAction(42, CQDSObject::kNewGroup,
                         {{CQDSActionNode::PARAM_INTEGER, &l_nPlayer}, {CQDSActionNode::PARAM_INTEGER, &l_nMarker}});
    Run(l_pRester);
    EXPECT_EQ(QueuedIds(l_pRester), Ids{});
    EXPECT_EQ(NumbersTo(l_pRester->m_idSelf).back(), 54);
}

TEST_F(SkillActionTest, AnOccupiedSeatIsRefusedAndAFreeOneKeepsTheSitterSeated)
{
    CQDSCreature* l_pSitter = AddCreature(5.0f, 5.0f);
    CQDSCreature* l_pOther = AddCreature(7.0f, 7.0f);
    auto* l_pChair = static_cast<CQDSPlaceable*>(AddObject(QD_OBJECT_TYPE_PLACEABLE, 5.3f, 5.0f));
    auto l_pNode = Node(57, {l_pChair->m_idSelf}, {0});
    // The seat is held by another creature. The refusal must also leave the sitter without a link
    // to the chair, or it would count as seated on it.
    l_pChair->m_oidOccupant = l_pOther->m_idSelf;
    EXPECT_EQ(l_pSitter->HandleSitAction(l_pNode.get()), CQDSObject::ACTION_FAILED);
    EXPECT_EQ(l_pSitter->m_oidOpenSitObject, QD_OBJECT_INVALID);

    l_pChair->m_oidOccupant = QD_OBJECT_INVALID;
    EXPECT_EQ(l_pSitter->HandleSitAction(l_pNode.get()), CQDSObject::ACTION_IN_PROGRESS);
    // Chair and sitter point at each other, and the sitter is moved onto the chair, from x 5.0 to
    // 5.3. Both links have to be kept in step: the chair's refuses the next creature, and the
    // sitter's tells which seat to give up.
    EXPECT_EQ(l_pChair->m_oidOccupant, l_pSitter->m_idSelf);
    EXPECT_EQ(l_pSitter->m_oidOpenSitObject, l_pChair->m_idSelf);
    EXPECT_FLOAT_EQ(l_pSitter->m_vPosition[0], 5.3f);
    EXPECT_EQ(l_pSitter->m_nAmbientAnimState, 1);
    // Seated, the action stays until something clears it.
    EXPECT_EQ(l_pSitter->HandleSitAction(l_pNode.get()), CQDSObject::ACTION_IN_PROGRESS);
    // Cleared, the sitter stands up: the seat is free and the sitting pose is gone.
    EXPECT_EQ(l_pSitter->ClearAction(l_pNode.get(), 1), 1);
    EXPECT_EQ(l_pChair->m_oidOccupant, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pSitter->m_oidOpenSitObject, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pSitter->m_nAmbientAnimState, 0);
    EXPECT_NE(l_pSitter->m_nAnimation, 36);
}

TEST_F(SkillActionTest, TimedAnimationHoldsForTwoSeconds)
{
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    ASSERT_EQ(l_pCreature->AddAppearActions(22), 1);
    // The first run sets the animation and keeps action 52 queued; the run 2000 ms later drops it.
    Run(l_pCreature);
    EXPECT_EQ(QueuedIds(l_pCreature), (Ids{52}));
    EXPECT_EQ(l_pCreature->m_nAnimation, 22);
    Advance(2000);
    Run(l_pCreature);
    EXPECT_EQ(QueuedIds(l_pCreature), Ids{});
}

// ---- Starting a rest and the master check ----

struct RestStartCase {
    const char* m_pName;
    // Distance along the x axis from the rester, in the units of the area.
    float m_fEnemyDistance;
    bool m_bRests;
};

void PrintTo(const RestStartCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class RestStarts : public SkillActionTest, public ::testing::WithParamInterface<RestStartCase> {};

TEST_P(RestStarts, AnEnemyWithinThirtyUnitsKeepsThePlayerAwake)
{
    CQDSCreature* l_pRester = AddPlayerCreature(5.0f, 5.0f);
    CQDSCreature* l_pEnemy = AddCreature(5.0f, 5.0f);
    // Puts the enemy at x 30 or 40, both on the rester's line, so the distance is exactly the one
    // in the case.
    l_pEnemy->m_vPosition[0] = 5.0f + GetParam().m_fEnemyDistance;
    Hostile(l_pRester, l_pEnemy);
    // A player's rest counts only the enemies it sees.
    l_pRester->SetPerceptionEntry(l_pEnemy->m_idSelf, CQDSPerceptionEntry::kSeen);
    // Rest itself decides and queues action 42, and no run of the queue is needed: the resting
    // activity and feedback 18 are there at once. When an enemy is too near, nothing is queued and
    // the message is 186, the same number as for a rest broken off by an enemy.
    l_pRester->Rest(0, 1);
    if (GetParam().m_bRests) {
        EXPECT_EQ(QueuedIds(l_pRester), (Ids{42}));
        EXPECT_EQ(NumbersTo(l_pRester->m_idSelf), (std::vector<int32_t>{18}));
        EXPECT_EQ(l_pRester->GetActivity(CQDSCreature::ACTIVITY_RESTING), 1);
    } else {
        EXPECT_EQ(QueuedIds(l_pRester), Ids{});
        EXPECT_EQ(NumbersTo(l_pRester->m_idSelf), (std::vector<int32_t>{186}));
    }
}

// The two distances lie on either side of the limit of 30. What happens at exactly 30 is not
// covered.
INSTANTIATE_TEST_SUITE_P(Cases, RestStarts,
                         ::testing::Values(RestStartCase{"EnemyAt25", 25.0f, false},
                                           RestStartCase{"EnemyAt35", 35.0f, true}),
                         [](const ::testing::TestParamInfo<RestStartCase>& a_info) { return a_info.param.m_pName; });

TEST_F(SkillActionTest, AHenchmanWithoutItsMasterIsFreedAfterFiveMinutesAndOthersAtOnce)
{
    CQDSCreature* l_pHenchman = AddCreature(5.0f, 5.0f);
    l_pHenchman->m_nAssociateType = 1;
    // An id that none of the test's creatures is given, so the master cannot be found.
    l_pHenchman->m_oidMaster = 0x1234;
    // The three checks fall at 0, 4 and 5 minutes. At 240000 ms the henchman still belongs to its
    // master; at 300000 it is free, with both the type and the master id cleared.
    l_pHenchman->CheckMasterPresence(m_nDay, m_nTime);
    l_pHenchman->CheckMasterPresence(m_nDay, m_nTime + 240000);
    EXPECT_EQ(l_pHenchman->m_nAssociateType, 1);
    l_pHenchman->CheckMasterPresence(m_nDay, m_nTime + 300000);
    EXPECT_EQ(l_pHenchman->m_nAssociateType, 0);
    EXPECT_EQ(l_pHenchman->m_oidMaster, QD_OBJECT_INVALID);

    // The other associate types get no waiting time: the first check already sends the event that
    // destroys them.
    for (uint8_t l_nType : {2, 3, 4}) {
        CQDSCreature* l_pSummoned = AddCreature(6.0f, 5.0f);
        l_pSummoned->m_nAssociateType = l_nType;
        l_pSummoned->m_oidMaster = 0x1234;
        l_pSummoned->CheckMasterPresence(m_nDay, m_nTime);
        // The type is widened to int for the message, since a uint8_t would be printed as a
        // character.
        EXPECT_EQ(EventsOf(l_pSummoned->m_idSelf, QD_AI_EVENT_DESTROY).size(), 1u) << int{l_nType};
    }
}

TEST_F(SkillActionTest, DisappearingWithoutAPlaceToGoDestroysTheCreatureTwoSecondsLater)
{
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    // Without a destination the destroy event is set 2000 ms ahead, so action 53 is already queued
    // while the creature still exists.
    ASSERT_EQ(l_pCreature->AddDisappearActions(nullptr, 0), 1);
    EXPECT_EQ(QueuedIds(l_pCreature), (Ids{53}));
    const std::vector<CServerAIEvent> l_events = EventsOf(l_pCreature->m_idSelf, QD_AI_EVENT_DESTROY);
    ASSERT_EQ(l_events.size(), 1u);
    EXPECT_EQ(l_events[0].m_nTimeOfDay, m_nTime + 2000);

    CQDSLocation l_there;
    l_there.m_oidArea = m_pArea->m_idSelf;
    CQDSCreature* l_pTraveller = AddCreature(6.0f, 5.0f);
    // With a destination a reaction event takes the place of the destroy event.
    ASSERT_EQ(l_pTraveller->AddDisappearActions(&l_there, 0), 1);
    EXPECT_TRUE(EventsOf(l_pTraveller->m_idSelf, QD_AI_EVENT_DESTROY).empty());
    EXPECT_EQ(EventsOf(l_pTraveller->m_idSelf, QD_AI_EVENT_REACTION).size(), 1u);

    // A creature that cannot be commanded takes no such action; the 0 says that nothing was
    // queued.
    l_pTraveller->m_bCommandable = 0;
    EXPECT_EQ(l_pTraveller->AddAppearActions(0), 0);
}

// Event 4 carries a byte, so the place to go is kept on the creature; the event takes it off the
// scene without destroying it.
TEST_F(SkillActionTest, DisappearingToAPlaceKeepsItAsTheAwayRecordAndLeavesTheSceneOnTheEvent)
{
    CQDSCreature* l_pTraveller = AddCreature(6.0f, 5.0f);
    CQDSLocation l_there;
    // The id is kept as it was given, although it is not the area the creature stands in.
    l_there.m_oidArea = 0x4444;
    l_there.m_vPosition[0] = 9.0f;
    l_there.m_vPosition[1] = 8.0f;
    ASSERT_EQ(l_pTraveller->AddDisappearActions(&l_there, 62), 1);
    EXPECT_EQ(l_pTraveller->m_cAwayRecord.m_oidArea, 0x4444u);
    EXPECT_FLOAT_EQ(l_pTraveller->m_cAwayRecord.m_vPosition[0], 9.0f);
    EXPECT_FLOAT_EQ(l_pTraveller->m_cAwayRecord.m_vPosition[1], 8.0f);
    const std::vector<CServerAIEvent> l_events = EventsOf(l_pTraveller->m_idSelf, QD_AI_EVENT_REACTION);
    ASSERT_EQ(l_events.size(), 1u);
    // The event data is the number 1 itself in place of a pointer. It must be compared as an
    // integer and not followed.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(l_events[0].m_pEventData), 1u);
    EXPECT_EQ(l_events[0].m_nTimeOfDay, m_nTime + 2000);

    // Another value does nothing; value 1 takes it out of its area, still alive.
    l_pTraveller->EventHandler(QD_AI_EVENT_REACTION, l_pTraveller->m_idSelf, reinterpret_cast<void*>(uintptr_t{2}),
                               m_nDay, m_nTime);
    EXPECT_EQ(l_pTraveller->m_oidArea, m_pArea->m_idSelf);
    l_pTraveller->EventHandler(QD_AI_EVENT_REACTION, l_pTraveller->m_idSelf, l_events[0].m_pEventData, m_nDay,
                               m_nTime);
    // Leaving has two sides, the creature's own area id and the area's list of objects, and both
    // have to change. The last check finds the creature still under its id, so it was taken off
    // the scene and not destroyed.
    EXPECT_EQ(l_pTraveller->m_oidArea, QD_OBJECT_INVALID);
    EXPECT_EQ(m_pArea->m_aGameObjects.Contains(l_pTraveller->m_idSelf), 0);
    EXPECT_EQ(m_app.GetCreatureById(l_pTraveller->m_idSelf), l_pTraveller);
}

TEST_F(SkillActionTest, CancellingAGroupRemovesItsNodesAndAnEmptyGroupAnswersZero)
{
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    // Queues action 52 and then 53, so the tail of the queue belongs to the second call and gives
    // the group to cancel.
    l_pCreature->AddAppearActions(0);
    l_pCreature->AddDisappearActions(nullptr, 0);
    const uint16_t l_nGroup = static_cast<uint16_t>(l_pCreature->GetActionQueue().GetAtPos(
                                                        l_pCreature->GetActionQueue().GetTailPos())
                                                        ->m_nGroupId);
    EXPECT_EQ(l_pCreature->CancelAction(53, l_nGroup), 1);
    EXPECT_EQ(QueuedIds(l_pCreature), (Ids{52}));
    // No node has group 999, so nothing is removed and the answer is 0.
    EXPECT_EQ(l_pCreature->CancelAction(53, 999), 0);
}

TEST_F(SkillActionTest, CancellingAQueuedSpecialAttackTakesItOutOfTheRoundByItsIconAndGroup)
{
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    CQDSCombatRound& r_round = *l_pCreature->m_pCombatRound;
    // Knockdown (code 9, combat icon 20) and improved knockdown (16, icon 21) wait for the round.
    r_round.AddSpecialAttack(9);
    r_round.AddSpecialAttack(16);
    // The group of the queued attack of the code; -1 when none waits.
    const auto l_groupOf = [&r_round](uint16_t a_nCode) {
        // 100 places are far more than the two attacks queued. The result is 32 bits wide so that
        // -1 cannot be mistaken for a 16-bit group id.
        for (int32_t l_nPlace = 0; l_nPlace < 100; ++l_nPlace) {
            if (r_round.GetSpecialAttack(l_nPlace) == a_nCode) {
                return static_cast<int32_t>(r_round.GetSpecialAttackId(l_nPlace));
            }
        }
        return -1;
    };
    // The cast would turn a -1 into 65535, so the checks below ask once more for code 9 and also
    // count the attacks before the ids are used.
    const auto l_nKnockdown = static_cast<uint16_t>(l_groupOf(9));
    const auto l_nImproved = static_cast<uint16_t>(l_groupOf(16));
    ASSERT_NE(l_groupOf(9), -1);
    ASSERT_NE(l_nKnockdown, l_nImproved);
    ASSERT_EQ(r_round.GetSpecialAttackCount(), 2);

    EXPECT_EQ(l_pCreature->CancelAction(20, l_nKnockdown), 1);
    EXPECT_EQ(r_round.GetSpecialAttackCount(), 1);
    EXPECT_EQ(l_groupOf(9), -1);
    // The icon must be the attack's own.
    EXPECT_EQ(l_pCreature->CancelAction(20, l_nImproved), 0);
    EXPECT_EQ(r_round.GetSpecialAttackCount(), 1);
    EXPECT_EQ(l_pCreature->CancelAction(21, l_nImproved), 1);
    EXPECT_EQ(r_round.GetSpecialAttackCount(), 0);
}

TEST_F(SkillActionTest, ANoticedTheftStillStealsOnItsSecondCallAndTellsTheVictimsScript)
{
    CQDSCreature* l_pThief = AddPlayerCreature(5.0f, 5.0f);
    // The victim is a player's creature as well, so the messages to both sides can be read.
    CQDSCreature* l_pVictim = AddPlayerCreature(5.5f, 5.0f);
    AverageAbilities(l_pThief);
    AverageAbilities(l_pVictim);
    CQDSItem* l_pPurse = GiveItem(l_pVictim);
    auto l_pNode = Node(54, {l_pVictim->m_idSelf}, {0});
    // The thief's 1 against the victim's 20: the theft is noticed. Both draws belong to the first
    // call.
    m_dice.D20(1);
    m_dice.D20(20);
    ASSERT_EQ(l_pThief->HandlePickPocketAction(l_pNode.get()), CQDSObject::ACTION_COMPLETE);
    // Being noticed does not stop the theft. Action 54 is queued again behind action 6, and both
    // sides have been told, the thief with 150 and the victim with 46.
    EXPECT_EQ(QueuedIds(l_pThief), (Ids{6, 54}));
    EXPECT_EQ(NumbersTo(l_pThief->m_idSelf), (std::vector<int32_t>{150}));
    EXPECT_EQ(NumbersTo(l_pVictim->m_idSelf), (std::vector<int32_t>{46}));

    // The first call has used exactly its two dice. The second must use up the next two, so
    // noticing is not rolled again.
    EXPECT_TRUE(m_dice.m_draws.empty());
    m_dice.D20(20);
    m_dice.Raw(99);
    ASSERT_EQ(l_pThief->HandlePickPocketAction(l_pNode.get()), CQDSObject::ACTION_COMPLETE);
    EXPECT_TRUE(m_dice.m_draws.empty());
    // The skill check (unnumbered), then feedback 4 with what was taken.
    EXPECT_EQ(NumbersTo(l_pThief->m_idSelf), (std::vector<int32_t>{150, -1, 4}));
    EXPECT_EQ(l_pThief->m_pItemRepository->ContainsItem(l_pPurse, 1), 1);
    EXPECT_EQ(l_pVictim->m_pItemRepository->ContainsItem(l_pPurse, 1), 0);
    EXPECT_EQ(l_pPurse->m_bStolen, 1);
    EXPECT_EQ(NumbersTo(l_pVictim->m_idSelf), (std::vector<int32_t>{46, 47}));
    EXPECT_EQ(ScriptEventsTo(l_pVictim->m_idSelf), (std::vector<uint32_t>{27}));
    // Both flags are cleared at the end; left set, they would carry this theft's result over into
    // the next one.
    EXPECT_EQ(l_pThief->m_bPickPocketRolled, 0);
    EXPECT_EQ(l_pThief->m_bPickPocketDetected, 0);
}

TEST_F(SkillActionTest, ACutPathKeepsWhereItWasCutAndHalfOfWhatWasLeft)
{
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    CQDSPathfindInfo& r_info = *l_pCreature->m_pPathfindInfo;
    // Ten points planned, four walked.
    r_info.m_aFinalPath.assign(20, 1.0f);
    r_info.m_nWalkProgress = 8;
    r_info.m_nWalkCutValue = 7;
    // Cutting twice raises the counter to 2, while the points left stay at 3 and are not halved
    // again. The old cut value of 7 is reset to 0.
    l_pCreature->MarkPathCut();
    l_pCreature->MarkPathCut();
    EXPECT_EQ(r_info.m_bWalkCut, 1);
    EXPECT_EQ(r_info.m_nWalkCutCounter, 2);
    EXPECT_EQ(r_info.m_nWalkCutValue, 0);
    EXPECT_EQ(r_info.m_nWalkCutPointsLeft, 3);
    EXPECT_FLOAT_EQ(r_info.m_vWalkCutPosition[0], 5.0f);

    EXPECT_FALSE(l_pCreature->HasFamiliar());
    CQDSCreature* l_pFamiliar = AddCreature(6.0f, 5.0f);
    l_pFamiliar->m_nAssociateType = CQDSCreature::ASSOCIATE_FAMILIAR;
    // The familiar's own type is not enough; the creature also has to list it as an associate.
    l_pCreature->AddAssociate(l_pFamiliar->m_idSelf, CQDSCreature::ASSOCIATE_FAMILIAR);
    EXPECT_TRUE(l_pCreature->HasFamiliar());
    CQDSJournal* l_pJournal = l_pCreature->GetJournal();
    EXPECT_EQ(l_pJournal->m_oidOwner, l_pCreature->m_idSelf);
    // Asking again must give the same journal, or entries made through the first pointer would be
    // lost to later callers.
    EXPECT_EQ(l_pCreature->GetJournal(), l_pJournal);
}

}  // namespace
}  // namespace qdv::test
