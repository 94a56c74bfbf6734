// What the creature does with its combat round in a real area: combat steps around an opponent,
// the round's equipment changes handed back to the action queue, due spell actions dropped, the
// attack list to the players nearby, and the round's clock run by the AI update.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "actionfixture.h"
#include "serverstats/qdscombatround.h"
#include "tavbase/resgff.h"

namespace qdv::test {
namespace {

class CreatureRoundTest : public ActionTest {
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        m_pFighter = AddCreature(15.0f, 15.0f);
        m_pFoe = AddCreature(17.0f, 15.0f);
        m_pFighter->m_bCombatReady = 1;
        // Prefers exactly the distance of 2 to the foe.
        m_pFighter->m_fPreferredAttackDistance = 2.0f - m_pFoe->GetHitDistance();
        m_pRound = m_pFighter->m_pCombatRound.get();
        m_pRound->SetRoundPaused(1, m_pFighter->m_idSelf);
        m_pRound->SetPauseTimer(500, 0);
    }
    float DistanceToFoe() const
    {
        return std::hypot(m_pFighter->m_vPosition[0] - m_pFoe->m_vPosition[0],
                          m_pFighter->m_vPosition[1] - m_pFoe->m_vPosition[1]);
    }
    bool StepEnded() const { return m_pRound->m_bRoundPaused == 0 && m_pRound->m_nPauseTimer == 0; }

    CQDSCreature* m_pFighter = nullptr;
    CQDSCreature* m_pFoe = nullptr;
    CQDSCombatRound* m_pRound = nullptr;
};

TEST_F(CreatureRoundTest, AtThePreferredDistanceAnAutomaticStepEndsWithoutMoving)
{
    m_pFighter->PerformCombatStep(0, 0, m_pFoe->m_idSelf);
    EXPECT_EQ(m_pFighter->m_vPosition[0], 15.0f);
    EXPECT_TRUE(StepEnded());
}

TEST_F(CreatureRoundTest, StepsCloseInBackOffAndCircleAChord)
{
    m_pFighter->PerformCombatStep(2, 0, m_pFoe->m_idSelf);
    EXPECT_NEAR(m_pFighter->m_vPosition[0], 15.8f, 1e-4f);
    EXPECT_FALSE(StepEnded());
    m_pFighter->PerformCombatStep(3, 0, m_pFoe->m_idSelf);
    EXPECT_NEAR(m_pFighter->m_vPosition[0], 15.0f, 1e-4f);
    // Too far: the automatic step closes in by at most 0.8, down to the preferred distance.
    m_pFighter->SetPosition(14.5f, 15.0f, 0.0f, 0);
    m_pFighter->PerformCombatStep(0, 0, m_pFoe->m_idSelf);
    EXPECT_NEAR(DistanceToFoe(), 2.0f, 1e-4f);

    // Circling at distance 2 turns by 2 asin(0.2) and keeps the distance.
    const float l_fBefore = std::atan2(m_pFighter->m_vPosition[1] - 15.0f, m_pFighter->m_vPosition[0] - 17.0f);
    m_pFighter->PerformCombatStep(5, 0, m_pFoe->m_idSelf);
    const float l_fAfter = std::atan2(m_pFighter->m_vPosition[1] - 15.0f, m_pFighter->m_vPosition[0] - 17.0f);
    EXPECT_NEAR(std::remainder(l_fAfter - l_fBefore, 2.0 * M_PI), 2.0 * std::asin(0.2), 1e-4);
    EXPECT_NEAR(DistanceToFoe(), 2.0f, 1e-4f);
}

TEST_F(CreatureRoundTest, AStepOutOfTheAreaOrOutOfCombatReadinessEndsTheStep)
{
    m_pFighter->SetPosition(0.3f, 15.0f, 0.0f, 0);
    m_pFoe->SetPosition(2.3f, 15.0f, 0.0f, 0);
    m_pFighter->PerformCombatStep(3, 0, m_pFoe->m_idSelf);
    EXPECT_EQ(m_pFighter->m_vPosition[0], 0.3f);
    EXPECT_TRUE(StepEnded());

    m_pRound->SetRoundPaused(1, m_pFighter->m_idSelf);
    m_pFighter->m_bCombatReady = 0;
    m_pFighter->PerformCombatStep(2, 0, m_pFoe->m_idSelf);
    EXPECT_EQ(m_pFighter->m_vPosition[0], 0.3f);
    EXPECT_TRUE(StepEnded());
    // A missing opponent leaves everything alone.
    m_pRound->SetRoundPaused(1, m_pFighter->m_idSelf);
    m_pFighter->PerformCombatStep(2, 0, 0x12345);
    EXPECT_FALSE(StepEnded());
}

TEST_F(CreatureRoundTest, DueEquipmentChangesGoBackToTheQueueAndDueSpellsAreDropped)
{
    m_pRound->SetRoundPaused(0, QD_OBJECT_INVALID);
    CQDSItem* l_pSword = NewItem(0x901, 1, m_pFighter->m_idSelf);
    CQDSItem* l_pShield = NewItem(0x902, 1, m_pFighter->m_idSelf);
    m_pRound->m_bRoundStarted = 1;
    m_pRound->m_nRoundLength = 6000;
    EXPECT_EQ(m_pFighter->AddEquipItemActions(l_pSword->m_idSelf, 0x10, 1, 0, QD_OBJECT_INVALID), 1);
    EXPECT_TRUE(QueuedIds(m_pFighter).empty());
    m_pRound->AddUnequipAction(l_pShield->m_idSelf, QD_OBJECT_INVALID, 1, 2);
    m_pRound->AddReaction(4000, 100);
    ASSERT_EQ(m_pRound->GetActions().size(), 3u);
    m_pFighter->RequeueRoundEquips();
    // Walked from the last to the first, each to the front: the first ends up first.
    EXPECT_EQ(QueuedIds(m_pFighter), (std::vector<uint32_t>{11, 8}));
    ASSERT_EQ(m_pRound->GetActions().size(), 1u);
    EXPECT_EQ(m_pRound->GetActions()[0]->m_nActionType, CQDSCombatRoundAction::kReaction);

    // A co-caster's due spell action goes with the creature's own.
    m_pFighter->m_aCounterspellers[0] = m_pFoe->m_idSelf;
    m_pFoe->m_pCombatRound->StartSpellCastRound(3000);
    m_pRound->AddSpellAction();
    m_pFighter->CancelRoundSpells();
    EXPECT_EQ(m_pFoe->m_pCombatRound->HasDueSpellAction(), 0);
    EXPECT_EQ(m_pRound->HasDueSpellAction(), 0);
}

TEST_F(CreatureRoundTest, TheAttackListReachesPlayersWithin45InTheSameArea)
{
    CQDSPlayer* l_pNear = AddPlayer(m_pFoe);
    CQDSCreature* l_pFar = AddCreature(15.0f, 15.0f);
    l_pFar->SetPosition(15.0f, 15.0f, 46.0f, 0);
    AddPlayer(l_pFar);
    m_pFighter->BroadcastAttackList(1);
    m_pFighter->BroadcastAttackList(0);
    // The attack lists (major 34): minor 2 for the first form, 3 for the one with the damage; each
    // names the fighter.
    std::vector<std::pair<int32_t, uint8_t>> l_lists;
    for (const SentMessage& r_sent : m_messages.m_sent) {
        if (r_sent.m_nMajor == QD_MAJOR_SAFE_PROJECTILE) {
            l_lists.emplace_back(r_sent.m_nPlayerId, r_sent.m_nMinor);
            EXPECT_EQ(r_sent.Reader().ObjectId(), m_pFighter->m_idSelf);
        }
    }
    const int32_t l_nNear = static_cast<int32_t>(l_pNear->m_nPlayerId);
    EXPECT_EQ(l_lists, (std::vector<std::pair<int32_t, uint8_t>>{{l_nNear, 2}, {l_nNear, 3}}));
}

TEST_F(CreatureRoundTest, TheAIUpdateRunsTheRoundClock)
{
    m_pRound->SetRoundPaused(0, QD_OBJECT_INVALID);
    m_pRound->StartSpellCastRound(6000);
    Update(m_pFighter, 250);
    EXPECT_EQ(m_pRound->m_nTimer, 250);
}

TEST_F(CreatureRoundTest, ARunningRoundTravelsWithTheSavedCreature)
{
    m_pRound->SetRoundPaused(0, QD_OBJECT_INVALID);
    m_pRound->StartSpellCastRound(4000);
    m_pRound->IncrementTimer(700);
    // A race of the data set, so that the statistics read back.
    m_pFighter->m_pStats->m_nRace = 7;
    CResGFF l_gff;
    CResGFFStructRef l_root;
    l_gff.CreateGFFFile(&l_root, CTavString("BIC "), CTavString("V3.2"));
    ASSERT_EQ(m_pFighter->SaveCreature(&l_gff, &l_root, 0, 0, 0), 1);
    auto l_pCopy = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 0);
    ASSERT_EQ(l_pCopy->LoadCreature(&l_gff, &l_root, 1, 1, 1, 0), 1);
    EXPECT_EQ(l_pCopy->m_pCombatRound->m_bRoundStarted, 1);
    EXPECT_EQ(l_pCopy->m_pCombatRound->m_bSpellCastRound, 1);
    EXPECT_EQ(l_pCopy->m_pCombatRound->m_nTimer, 700);
    EXPECT_EQ(l_pCopy->m_pCombatRound->HasDueSpellAction(), 1);
    // A blueprint carries no round.
    auto l_pFresh = std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 0);
    ASSERT_EQ(l_pFresh->LoadCreature(&l_gff, &l_root, 0, 1, 1, 0), 1);
    EXPECT_EQ(l_pFresh->m_pCombatRound->m_bRoundStarted, 0);
}

}  // namespace
}  // namespace qdv::test
