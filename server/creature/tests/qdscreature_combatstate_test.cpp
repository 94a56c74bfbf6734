#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "perceptionfixture.h"
#include "gamerules/qdbaseitem.h"
#include "serverstats/qdscombatround.h"
#include "serverworld/qdsequippeditems.h"

namespace qdv::test {
namespace {

constexpr uint16_t kTumble = 21;

class CombatStateTest : public PerceptionTest {
protected:
    // Two hostile creatures in combat, the guard facing the mover 1.5 units away and seeing it.
    void Pair()
    {
        m_pMover = Watcher(10.0f, 10.0f);
        m_pGuard = Watcher(11.5f, 10.0f);
        m_pGuard->SetOrientation(-1.0f, 0.0f, 0.0f);
        Hostile(m_pMover, m_pGuard);
        m_pGuard->SetPerceptionEntry(m_pMover->m_idSelf, CQDSPerceptionEntry::kSeen);
        m_pGuard->SetCombatState(1);
        m_pMover->SetCombatState(1);
        // Already fighting it: no attack order (and its draws) on top of the round's attack.
        m_pGuard->m_oidAttackTarget = m_pMover->m_idSelf;
        GiveAttacks(m_pGuard, 1);
    }
    // Attacks of opportunity the round may make; AttacksBy counts those used since.
    void GiveAttacks(CQDSCreature* a_pCreature, int32_t a_nCount)
    {
        a_pCreature->m_pCombatRound->m_nNumAOOs = a_nCount;
        m_given[a_pCreature->m_idSelf] = a_nCount;
    }
    size_t AttacksBy(CQDSCreature* a_pCreature)
    {
        return static_cast<size_t>(m_given[a_pCreature->m_idSelf] - a_pCreature->m_pCombatRound->m_nNumAOOs);
    }

    std::map<uint32_t, int32_t> m_given;

    CQDSCreature* m_pMover = nullptr;
    CQDSCreature* m_pGuard = nullptr;
};

TEST_F(CombatStateTest, NearestEnemyWithinTheDistanceAndTheFirstOfEqualOnesWins)
{
    Tiles(5, 1);
    CQDSCreature* l_pHunter = Watcher(5.0f, 5.0f);
    CQDSCreature* l_pFar = Watcher(36.0f, 5.0f);
    Hostile(l_pHunter, l_pFar);
    EXPECT_EQ(l_pHunter->GetNearestEnemy(30.0f, QD_OBJECT_INVALID, 0, 0), QD_OBJECT_INVALID);
    CQDSCreature* l_pNear = Watcher(34.0f, 5.0f);
    Hostile(l_pHunter, l_pNear);
    EXPECT_EQ(l_pHunter->GetNearestEnemy(30.0f, QD_OBJECT_INVALID, 0, 0), l_pNear->m_idSelf);
    // Must be seen: no entry, no enemy.
    EXPECT_EQ(l_pHunter->GetNearestEnemy(30.0f, QD_OBJECT_INVALID, 1, 0), QD_OBJECT_INVALID);
    EXPECT_EQ(l_pHunter->GetNearestEnemy(30.0f, l_pNear->m_idSelf, 0, 0), QD_OBJECT_INVALID);

    // Two enemies at the same distance on either side: the scan looks down first and keeps it.
    CQDSCreature* l_pMiddle = Watcher(20.0f, 5.0f);
    CQDSCreature* l_pLeft = Watcher(15.0f, 5.0f);
    CQDSCreature* l_pRight = Watcher(25.0f, 5.0f);
    CQDSCreature* l_pFriend = Watcher(21.0f, 5.0f);
    Hostile(l_pMiddle, l_pLeft);
    Hostile(l_pMiddle, l_pRight);
    EXPECT_EQ(l_pMiddle->GetNearestEnemy(30.0f, QD_OBJECT_INVALID, 0, 0), l_pLeft->m_idSelf);
    EXPECT_NE(l_pFriend->m_idSelf, l_pMiddle->GetNearestEnemy(30.0f, QD_OBJECT_INVALID, 0, 0));
}

// The guard's state against a mover that walks away from it.
struct OpportunityCase {
    const char* m_pName;
    int32_t m_nAttacksLeft;
    bool m_bRanged;
    bool m_bGuardTurnedAway;
    int8_t m_nTumble;
    int m_nTumbleRoll;
    size_t m_nAttacks;
    int m_nDraws;
};

void PrintTo(const OpportunityCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class OpportunityTest : public CombatStateTest, public ::testing::WithParamInterface<OpportunityCase> {};

TEST_P(OpportunityTest, GuardAttacksTheMoverOnlyWhenEverythingHolds)
{
    const OpportunityCase& r_case = GetParam();
    Pair();
    GiveAttacks(m_pGuard, r_case.m_nAttacksLeft);
    if (r_case.m_bRanged) {
        // The rules' data set has few base items; the last one becomes a launcher.
        const int32_t kBow = g_pRules->m_pBaseItemArray->m_nNumBaseItems - 1;
        g_pRules->m_pBaseItemArray->m_pBaseItems[kBow].m_nWeaponRanged = 1;
        CQDSItem* l_pBow = NewItem(0x61, kBow, m_pGuard->m_idSelf);
        m_pGuard->m_pEquippedItems->SetItemIdInSlot(0x10, l_pBow->m_idSelf);
        ASSERT_EQ(m_pGuard->HasRangedWeapon(), 1);
    }
    if (r_case.m_bGuardTurnedAway) {
        m_pGuard->SetOrientation(1.0f, 0.0f, 0.0f);
    }
    SetRank(m_pMover, kTumble, r_case.m_nTumble);
    if (r_case.m_nTumbleRoll != 0) {
        m_draws.Face(r_case.m_nTumbleRoll, 20);
    }
    m_draws.m_nDraws = 0;
    m_pMover->ProvokeAttacksOfOpportunity(QD_OBJECT_INVALID, 1);
    EXPECT_EQ(m_pMaster->m_bAttackOfOpportunityMade, 1);
    EXPECT_EQ(AttacksBy(m_pGuard), r_case.m_nAttacks);
    EXPECT_EQ(m_draws.m_nDraws, r_case.m_nDraws);
    if (r_case.m_nAttacks != 0) {
        EXPECT_EQ(m_pGuard->m_bMadeAttackOfOpportunity, 1);
        EXPECT_EQ(m_pGuard->m_nAttackOfOpportunityTimer, 1500);
        // The round's one attack of opportunity is used up: a second move draws nothing.
        m_pMover->ProvokeAttacksOfOpportunity(QD_OBJECT_INVALID, 0);
        EXPECT_EQ(AttacksBy(m_pGuard), r_case.m_nAttacks);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpportunityTest,
    ::testing::Values(OpportunityCase{"Facing", 1, false, false, 0, 0, 1, 0},
                      OpportunityCase{"NoAttacksLeft", 0, false, false, 0, 0, 0, 0},
                      OpportunityCase{"RangedWeapon", 1, true, false, 0, 0, 0, 0},
                      OpportunityCase{"MoverBehindTheGuard", 1, false, true, 0, 0, 0, 0},
                      OpportunityCase{"TumbleRankFiveRollsTen", 1, false, false, 5, 10, 0, 1},
                      OpportunityCase{"TumbleRankFiveRollsNine", 1, false, false, 5, 9, 1, 1}),
    [](const ::testing::TestParamInfo<OpportunityCase>& a_info) { return a_info.param.m_pName; });

TEST_F(CombatStateTest, OneNamedAttackerNeverTumblesAndFriendsOrHiddenGuardsDoNotAttack)
{
    Pair();
    SetRank(m_pMover, kTumble, 5);
    m_draws.m_nDraws = 0;
    m_pMover->ProvokeAttacksOfOpportunity(m_pGuard->m_idSelf, 1);
    EXPECT_EQ(m_draws.m_nDraws, 0);
    EXPECT_EQ(AttacksBy(m_pGuard), 1u);
    EXPECT_TRUE(QueuedIds(m_pGuard).empty());
    // A guard not yet attacking the mover orders the attack as well.
    m_pGuard->m_oidAttackTarget = QD_OBJECT_INVALID;
    GiveAttacks(m_pGuard, 1);
    m_pMover->ProvokeAttacksOfOpportunity(m_pGuard->m_idSelf, 0);
    EXPECT_EQ(AttacksBy(m_pGuard), 1u);
    EXPECT_EQ(QueuedIds(m_pGuard), (std::vector<uint32_t>{12}));

    CQDSCreature* l_pFriend = Watcher(9.0f, 10.0f);
    l_pFriend->SetOrientation(1.0f, 0.0f, 0.0f);
    l_pFriend->SetPerceptionEntry(m_pMover->m_idSelf, CQDSPerceptionEntry::kSeen);
    l_pFriend->SetCombatState(1);
    CQDSCreature* l_pInvisible = Watcher(10.0f, 11.0f);
    l_pInvisible->SetOrientation(0.0f, -1.0f, 0.0f);
    l_pInvisible->SetPerceptionEntry(m_pMover->m_idSelf, CQDSPerceptionEntry::kSeen);
    l_pInvisible->SetCombatState(1);
    Hostile(m_pMover, l_pInvisible);
    AddEffect(l_pInvisible, 47, {4, 28, 0, 0});
    GiveAttacks(l_pFriend, 1);
    GiveAttacks(l_pInvisible, 1);
    m_pMover->ProvokeAttacksOfOpportunity(QD_OBJECT_INVALID, 0);
    EXPECT_EQ(AttacksBy(l_pFriend), 0u);
    EXPECT_EQ(AttacksBy(l_pInvisible), 0u);
}

TEST_F(CombatStateTest, EndingCombatClearsTheAttemptAndTheNextFightRollsInitiativeAgain)
{
    CQDSCreature* l_pHero = Watcher(5.0f, 5.0f);
    l_pHero->m_bPlayerCharacter = 1;
    AddPlayer(l_pHero);
    l_pHero->m_pCombatRound->m_bRoundStarted = 1;
    const int32_t l_nDexterity = l_pHero->m_pStats->GetDEXMod(0);
    m_draws.Face(12, 20);
    EXPECT_EQ(l_pHero->RollInitiative(), 1);
    EXPECT_EQ(l_pHero->m_nInitiative, 12 + l_nDexterity);
    EXPECT_EQ(FeedbackKinds(), (std::vector<std::pair<uint8_t, int32_t>>{{14, 12}}));
    EXPECT_EQ(l_pHero->RollInitiative(), 0);

    l_pHero->SetCombatState(1);
    EXPECT_EQ(l_pHero->m_nCombatTimeout, 8000);
    l_pHero->m_oidAttemptedAttackTarget = 0x1234;
    l_pHero->SetCombatState(0);
    EXPECT_EQ(l_pHero->m_bInCombat, 0);
    EXPECT_EQ(l_pHero->m_oidAttemptedAttackTarget, QD_OBJECT_INVALID);
    EXPECT_EQ(l_pHero->m_nPostCombatValue, 100);
    EXPECT_EQ(l_pHero->m_pCombatRound->m_bRoundStarted, 0);
    m_draws.Face(3, 20);
    EXPECT_EQ(l_pHero->RollInitiative(), 1);
    EXPECT_EQ(l_pHero->m_nInitiative, 3 + l_nDexterity);
}

TEST_F(CombatStateTest, PartyMembersNearbyJoinTheFight)
{
    CQDSCreature* l_pLeader = Watcher(5.0f, 5.0f);
    CQDSCreature* l_pNear = Watcher(25.0f, 5.0f);
    CQDSCreature* l_pFar = Watcher(5.0f, 5.0f);
    l_pFar->SetPosition(5.0f, 29.9f + 5.0f + 0.2f, 0.0f, 0);
    for (CQDSCreature* l_pMember : {l_pLeader, l_pNear, l_pFar}) {
        m_factions.GetFaction(3)->AddMember(l_pMember->m_idSelf, 1);
        l_pMember->m_bPlayerCharacter = 1;
    }
    l_pLeader->AlertPartyToCombat();
    EXPECT_EQ(l_pLeader->m_bInCombat, 1);
    EXPECT_EQ(l_pNear->m_bInCombat, 1);
    EXPECT_EQ(l_pFar->m_bInCombat, 0);
}

TEST_F(CombatStateTest, ReleasingTheOrientationLockTurnsTowardTheLockedObject)
{
    CQDSCreature* l_pCreature = Watcher(5.0f, 5.0f);
    CQDSCreature* l_pTarget = Watcher(5.0f, 9.0f);
    l_pCreature->SetLockOrientationTarget(l_pTarget->m_idSelf);
    EXPECT_EQ(l_pCreature->GetLockOrientationToObject(), l_pTarget->m_idSelf);
    l_pCreature->SetLockOrientationTarget(QD_OBJECT_INVALID);
    EXPECT_EQ(l_pCreature->GetLockOrientationToObject(), QD_OBJECT_INVALID);
    EXPECT_NEAR(l_pCreature->m_vOrientation[1], 1.0f, 1e-6f);
}

TEST_F(CombatStateTest, AmbientAnimationStateFollowsDyingSittingAndEffectStates)
{
    CQDSCreature* l_pCreature = Watcher(5.0f, 5.0f);
    const auto l_state = [&](uint8_t a_nBefore) {
        l_pCreature->m_nAmbientAnimState = a_nBefore;
        l_pCreature->UpdateAmbientAnimState();
        return static_cast<int>(l_pCreature->m_nAmbientAnimState);
    };
    EXPECT_EQ(l_state(2), 0);
    l_pCreature->m_nEffectState = 6;
    EXPECT_EQ(l_state(0), 2);
    l_pCreature->m_nEffectState = 9;
    EXPECT_EQ(l_state(0), 4);
    l_pCreature->m_nEffectState = 0;
    l_pCreature->m_oidOpenSitObject = 0x55;
    EXPECT_EQ(l_state(0), 1);
    l_pCreature->m_oidOpenSitObject = QD_OBJECT_INVALID;
    l_pCreature->m_bPlayerCharacter = 1;
    l_pCreature->m_nCurrentHitPoints = -5;
    EXPECT_EQ(l_state(0), 4);
    EXPECT_EQ(l_state(3), 3);
}

// Two hostile creatures: a knight runs past a standing orc. Both see each other once in range,
// the orc alerts its side, and the knight's run draws one attack of opportunity from it. World time
// comes from the test's timer and every roll from a seeded sequence.
TEST_F(CombatStateTest, KnightRunningPastAnOrcIsSeenAndDrawsOneAttackOfOpportunity)
{
    qdv::CrtSrand(20261217);
    CQDSCreature* l_pOrc = Watcher(10.0f, 15.0f);
    CQDSCreature* l_pKnight = Watcher(26.5f, 16.5f);
    l_pKnight->SetOrientation(-1.0f, 0.0f, 0.0f);
    for (CQDSCreature* l_pCreature : {l_pOrc, l_pKnight}) {
        l_pCreature->m_fSightRange = l_pCreature->m_fSightRangeCombat = 10.0f;
        l_pCreature->m_fHearingRange = l_pCreature->m_fHearingRangeCombat = 10.0f;
        l_pCreature->m_nAnimation = 0;
    }
    Hostile(l_pOrc, l_pKnight);
    l_pOrc->UpdatePerceptionList();
    EXPECT_EQ(l_pOrc->GetPerceptionEntry(l_pKnight->m_idSelf), nullptr);

    ASSERT_EQ(l_pKnight->AddMoveToPointAction(CQDSObject::kNewGroup, 4.0f, 16.5f, 0.0f, m_pArea->m_idSelf,
                                             QD_OBJECT_INVALID, 1, 0.0f, 0.0f),
              1);
    int l_nAttacksOfOpportunity = 0;
    bool l_bOrcSaw = false;
    bool l_bKnightSaw = false;
    for (int i = 0; i < 100 && l_pKnight->GetActionQueue().GetHeadPos() != nullptr; ++i) {
        Advance(100);
        const int32_t l_bBefore = l_pOrc->m_bMadeAttackOfOpportunity;
        l_pKnight->AIUpdate();
        l_nAttacksOfOpportunity += l_bBefore == 0 && l_pOrc->m_bMadeAttackOfOpportunity != 0 ? 1 : 0;
        l_pOrc->AIUpdate();
        l_pOrc->UpdatePerceptionList();
        l_pKnight->UpdatePerceptionList();
        if (!l_bOrcSaw && (Flags(l_pOrc, l_pKnight) & CQDSPerceptionEntry::kSeen) == 1) {
            l_bOrcSaw = true;
            // The orc's script: call its side to arms.
            l_pOrc->AlertPartyToCombat();
        }
        if (!l_bKnightSaw && (Flags(l_pKnight, l_pOrc) & CQDSPerceptionEntry::kSeen) == 1) {
            l_bKnightSaw = true;
            l_pKnight->SetCombatState(1);
        }
    }
    EXPECT_TRUE(l_bOrcSaw);
    EXPECT_TRUE(l_bKnightSaw);
    EXPECT_LT(l_pKnight->m_vPosition[0], 5.0f);
    EXPECT_EQ(l_nAttacksOfOpportunity, 1);
    std::vector<int32_t> l_values;
    for (const auto& r_event : PerceptionEvents(l_pOrc->m_idSelf)) {
        l_values.push_back(r_event.first);
    }
    ASSERT_GE(l_values.size(), 2u);
    EXPECT_EQ(std::vector<int32_t>(l_values.begin(), l_values.begin() + 2), (std::vector<int32_t>{0, 2}));
}

}  // namespace
}  // namespace qdv::test
