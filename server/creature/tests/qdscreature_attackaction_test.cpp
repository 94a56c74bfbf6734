// The attack order on a fixture area: events and delays of an attack group, validity and reach,
// and a fight through the action runner that ends in a kill and a cleave on the next enemy.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "actionfixture.h"
#include "gamerules/qdfeedbackmessage.h"
#include "platform/crtrand.h"
#include "serverobject/qdseventrecords.h"
#include "serverstats/qdscombatround.h"
#include "tavbase/tavtimers.h"

namespace qdv::test {
namespace qdscreature_attackaction_test {

// Every draw is the same: 19 makes every d20 a natural 20 and every die its highest.
class FixedDice : public qdv::CrtRandSource {
public:
    int Next() override { return m_nDraw; }
    int m_nDraw = 19;
};

struct TimedEvent {
    int32_t m_nEventId;
    uint32_t m_oidObject;
    uint32_t m_nDelay;
    bool operator==(const TimedEvent&) const = default;
};

void PrintTo(const TimedEvent& a_event, std::ostream* a_pStream)
{
    *a_pStream << "{" << a_event.m_nEventId << ", " << std::hex << a_event.m_oidObject << std::dec << ", "
               << a_event.m_nDelay << "}";
}

class AttackActionTest : public ActionTest {
public:
    void SetUp() override
    {
        ActionTest::SetUp();
        qdv::SetCrtRandSource(&m_dice);
    }
    void TearDown() override
    {
        qdv::SetCrtRandSource(nullptr);
        ActionTest::TearDown();
    }
    CQDSCreature* Fighter(float a_fX, float a_fY)
    {
        CQDSCreature* l_pCreature = AddCreature(a_fX, a_fY);
        l_pCreature->m_nAbilityMask = 0x86;
        l_pCreature->m_nCurrentHitPoints = 20;
        l_pCreature->m_nBaseMaxHitPoints = 20;
        return l_pCreature;
    }
    // The queued events with their delay from now, in queue order.
    std::vector<TimedEvent> TimedEvents(std::initializer_list<int32_t> a_ids)
    {
        std::vector<TimedEvent> l_events;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            const CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            if (std::find(a_ids.begin(), a_ids.end(), l_pEvent->m_nEventId) != a_ids.end()) {
                l_events.push_back({l_pEvent->m_nEventId, l_pEvent->m_oidObject, l_pEvent->m_nTimeOfDay - m_nTime});
            }
        }
        std::stable_sort(l_events.begin(), l_events.end(),
                         [](const TimedEvent& a, const TimedEvent& b) {
                             return std::tie(a.m_nDelay, a.m_nEventId) < std::tie(b.m_nDelay, b.m_nEventId);
                         });
        return l_events;
    }

    FixedDice m_dice;
};

TEST_F(AttackActionTest, TwoAttackMeleeGroupSendsItsEventsAtTheirDelays)
{
    CQDSCreature* l_pAttacker = Fighter(5.0f, 5.0f);
    CQDSCreature* l_pTarget = Fighter(6.0f, 5.0f);
    l_pTarget->m_nCurrentHitPoints = 200;
    l_pAttacker->ResolveAttack(l_pTarget->m_idSelf, 2, 1000);
    const uint32_t A = l_pAttacker->m_idSelf;
    const uint32_t T = l_pTarget->m_idSelf;
    // Unarmed without the feat: each attack also provokes (20) at its start; the damage (5) lands
    // half an animation later; the next attack follows half a reaction later. Sorted by delay and
    // event id.
    EXPECT_EQ(TimedEvents({5, 15, 20}),
              (std::vector<TimedEvent>{{15, T, 0}, {20, A, 0}, {5, T, 500}, {15, T, 500}, {20, A, 500}, {5, T, 1000}}));
    EXPECT_EQ(l_pAttacker->m_pCombatRound->m_nCurrentAttack, 2);
    EXPECT_EQ(l_pAttacker->m_pCombatRound->GetAttack(0)->m_nReactionAnimation, 14);
    // The defender's round was paused by the attacker for its reactions.
    EXPECT_EQ(l_pTarget->m_pCombatRound->m_oidRoundPausedBy, A);

    // A target in animation 70 gets no reaction.
    m_pMaster->ClearEventQueue();
    l_pTarget->m_nAnimation = 70;
    l_pAttacker->ResolveAttack(T, 1, 1000);
    EXPECT_EQ(l_pAttacker->m_pCombatRound->GetAttack(2)->m_nReactionAnimation, 1);
    EXPECT_EQ(l_pAttacker->m_pCombatRound->GetAttack(2)->m_nReactionAnimationLength, 0);
}

TEST_F(AttackActionTest, ActionFailsForTheUnreadyTheDeadAndSelfAndWalksIntoReach)
{
    CQDSCreature* l_pAttacker = Fighter(5.0f, 5.0f);
    CQDSCreature* l_pFar = Fighter(20.0f, 5.0f);
    uint32_t l_oidSelf = l_pAttacker->m_idSelf;
    uint32_t l_oidFar = l_pFar->m_idSelf;
    CQDSActionNode l_self(12);
    l_self.SetParameter(0, CQDSActionNode::PARAM_OBJECT, &l_oidSelf);
    EXPECT_EQ(l_pAttacker->AIActionAttackObject(&l_self), CQDSObject::ACTION_FAILED);
    l_pAttacker->m_nAbilityMask = 0x06;
    CQDSActionNode l_far(12);
    l_far.SetParameter(0, CQDSActionNode::PARAM_OBJECT, &l_oidFar);
    EXPECT_EQ(l_pAttacker->AIActionAttackObject(&l_far), CQDSObject::ACTION_FAILED);
    l_pAttacker->m_nAbilityMask = 0x86;
    EXPECT_EQ(l_pAttacker->AIActionAttackObject(&l_far), CQDSObject::ACTION_COMPLETE);
    EXPECT_EQ(QueuedIds(l_pAttacker), (std::vector<uint32_t>{1, 19, 17, 12}));
    // A creature turned onto a new target out of its reach gives up instead of walking.
    l_pAttacker->ClearAllActions();
    l_pAttacker->m_bRetargeting = 1;
    EXPECT_EQ(l_pAttacker->AIActionAttackObject(&l_far), CQDSObject::ACTION_FAILED);
    EXPECT_EQ(QueuedIds(l_pAttacker), std::vector<uint32_t>{});
    EXPECT_EQ(l_pAttacker->m_bRetargeting, 0);
    l_pAttacker->m_nCurrentHitPoints = 0;
    EXPECT_EQ(l_pAttacker->AIActionAttackObject(&l_far), CQDSObject::ACTION_FAILED);
}

// The body's size in the shipped appearance table: a small body (the goblin's row) stands closer
// before a blow reaches it than a medium one (the human's), by the difference of their "HITDIST";
// from a place between the two reaches the attacker strikes the medium target at once and walks
// up to the small one first.
TEST_F(AttackActionTest, ASmallTargetMustBeApproachedCloserThanAMediumOne)
{
    constexpr uint16_t kHuman = 7;
    constexpr uint16_t kGoblin = 8;
    C2DA* l_pAppearance = g_pRules->GetTwoDimArrays()->m_pAppearance.get();
    ASSERT_NE(l_pAppearance, nullptr);
    float l_fHuman = 0.0f;
    float l_fGoblin = 0.0f;
    int32_t l_nHumanSize = 0;
    int32_t l_nGoblinSize = 0;
    ASSERT_TRUE(l_pAppearance->GetFLOATEntry(kHuman, CTavString("HITDIST"), l_fHuman));
    ASSERT_TRUE(l_pAppearance->GetFLOATEntry(kGoblin, CTavString("HITDIST"), l_fGoblin));
    ASSERT_TRUE(l_pAppearance->GetINTEntry(kHuman, CTavString("SIZECATEGORY"), l_nHumanSize));
    ASSERT_TRUE(l_pAppearance->GetINTEntry(kGoblin, CTavString("SIZECATEGORY"), l_nGoblinSize));
    ASSERT_LT(l_nGoblinSize, l_nHumanSize);
    ASSERT_LT(l_fGoblin + 0.1f, l_fHuman) << "the table's small body must be the nearer target";
    auto l_body = [&](CQDSCreature* a_pCreature, uint16_t a_nAppearance) {
        a_pCreature->m_cAppearance.m_nAppearanceType = a_nAppearance;
        a_pCreature->LoadAppearanceSpace();
        a_pCreature->LoadAppearanceBody();
    };
    CQDSCreature* l_pAttacker = Fighter(5.0f, 5.0f);
    l_body(l_pAttacker, kHuman);
    // Both targets on the attacker's line, at the distance half-way between the two reaches.
    CQDSCreature* l_pMedium = Fighter(5.0f, 5.0f);
    l_body(l_pMedium, kHuman);
    const float l_fMediumRange = l_pAttacker->GetMaxAttackRange(l_pMedium->m_idSelf, 0, 0);
    CQDSCreature* l_pSmall = Fighter(5.0f, 5.0f);
    l_body(l_pSmall, kGoblin);
    const float l_fSmallRange = l_pAttacker->GetMaxAttackRange(l_pSmall->m_idSelf, 0, 0);
    EXPECT_EQ(l_pSmall->m_nCreatureSize, l_nGoblinSize);
    EXPECT_NEAR(l_fMediumRange - l_fSmallRange, l_fHuman - l_fGoblin, 1e-4f);
    const float l_fBetween = 5.0f + (l_fMediumRange + l_fSmallRange) / 2.0f;
    l_pMedium->SetPosition(l_fBetween, 5.0f, 0.0f, 0);
    l_pSmall->SetPosition(5.0f, l_fBetween, 0.0f, 0);
    struct Target {
        CQDSCreature* m_pTarget;
        bool m_bWalks;
    };
    for (const Target& l_target : {Target{l_pMedium, false}, Target{l_pSmall, true}}) {
        l_pAttacker->ClearAllActions();
        uint32_t l_oidTarget = l_target.m_pTarget->m_idSelf;
        CQDSActionNode l_attack(12);
        l_attack.SetParameter(0, CQDSActionNode::PARAM_OBJECT, &l_oidTarget);
        const int l_nResult = l_pAttacker->AIActionAttackObject(&l_attack);
        const std::vector<uint32_t> l_queued = QueuedIds(l_pAttacker);
        const bool l_bWalks = l_nResult == CQDSObject::ACTION_COMPLETE && std::find(l_queued.begin(), l_queued.end(), 1u) != l_queued.end();
        EXPECT_EQ(l_bWalks, l_target.m_bWalks) << (l_target.m_bWalks ? "the small target" : "the medium target");
    }
}

// Damage effects take their amounts off the hit points; every other effect is kept.
class DamageApplier : public EffectKeeper {
public:
    int OnApplyEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect, int) override
    {
        if (a_pEffect->m_nType != 38) {
            return 0;
        }
        int32_t l_nTotal = 0;
        for (int32_t i = 0; i < 13; ++i) {
            l_nTotal += std::max(0, a_pEffect->GetInteger(i));
        }
        a_pObject->DoDamage(l_nTotal);
        return 1;
    }
};

// A clock that moves on a little with every reading, so that the AI master's frame budget runs out.
class TickingClock : public StillClock {
public:
    bool Counter(int64_t& r_nValue) override
    {
        m_nValue += m_nStep;
        r_nValue = m_nValue;
        return true;
    }
    int64_t m_nStep = 0;
};

TEST_F(AttackActionTest, TwoHostileCreaturesFightUntilOneDiesAndCleaveFiresOnTheNextEnemy)
{
    TickingClock l_clock;
    l_clock.m_nValue = m_clock.m_nValue;
    const uint64_t l_nBefore = g_pTavBase->m_pTimers->GetMicroseconds();
    m_clock.m_nValue += 1000000000;
    l_clock.m_nStep = 1000000000 / static_cast<int64_t>(g_pTavBase->m_pTimers->GetMicroseconds() - l_nBefore) * 300;
    qdv::os::SetClock(&l_clock);
    m_pMaster->SetEffectListHandler(new DamageApplier);
    CQDSCreature* l_pAttacker = Fighter(5.0f, 5.0f);
    CQDSCreature* l_pVictim = Fighter(6.0f, 5.0f);
    CQDSCreature* l_pNext = Fighter(5.0f, 6.0f);
    l_pAttacker->m_pStats->AddFeat(6);
    l_pVictim->m_nCurrentHitPoints = 3;
    l_pNext->m_nCurrentHitPoints = 500;
    // The next enemy: hostile to the attacker, which sees it.
    Hostile(l_pAttacker, l_pNext);
    l_pAttacker->SetPerceptionEntry(l_pNext->m_idSelf, CQDSPerceptionEntry::kSeen);
    uint32_t l_oidVictim = l_pVictim->m_idSelf;
    uint32_t l_oidAttacker = l_pAttacker->m_idSelf;
    l_pAttacker->AddAction(12, CQDSObject::kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidVictim}});
    l_pVictim->AddAction(12, CQDSObject::kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidAttacker}});
    bool l_bHitNext = false;
    for (int i = 0; i < 600 && !l_bHitNext; ++i) {
        Advance(25);
        m_pMaster->Update();
        for (const TimedEvent& r_event : TimedEvents({15})) {
            l_bHitNext = l_bHitNext || r_event.m_oidObject == l_pNext->m_idSelf;
        }
    }
    EXPECT_TRUE(l_pVictim->IsDead());
    EXPECT_FALSE(l_pAttacker->IsDead());
    EXPECT_TRUE(l_bHitNext);
    EXPECT_EQ(l_pAttacker->m_oidAttackTarget, l_pNext->m_idSelf);
    // The attacker keeps facing whoever it fights.
    EXPECT_EQ(l_pAttacker->GetLockOrientationToObject(), l_pNext->m_idSelf);
    EXPECT_EQ(l_pAttacker->m_pCombatRound->m_nNumCleaves, 0);
    qdv::os::SetClock(&m_clock);
}

// An attacker behind a wall walks round it toward its target, who stands in the wall's gap, and is
// stopped by the target's body where the line between their centres grazes the gap's corner: sight
// and the walk-mesh line both fail there, and walking on is stopped again for ever. Stopped by its
// own target, it strikes.
TEST_F(AttackActionTest, AnAttackerStoppedByItsTargetsBodyAtAWallCornerStrikes)
{
    // The middle tile is a wall from x 14.5 to 15.5 with a gap from y 14 to 16.
    Tiles(3, 3, {{}, {}, {}, {}, {kGeneratedWallGap, 0, 0}});
    CQDSCreature* l_pAttacker = Fighter(14.14f, 16.28f);
    CQDSCreature* l_pTarget = Fighter(15.07f, 15.68f);
    l_pTarget->m_nCurrentHitPoints = 500;
    Hostile(l_pAttacker, l_pTarget);
    l_pAttacker->SetPerceptionEntry(l_pTarget->m_idSelf, CQDSPerceptionEntry::kSeen);
    uint32_t l_oidTarget = l_pTarget->m_idSelf;
    l_pAttacker->AddAction(12, CQDSObject::kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    bool l_bHit = false;
    for (int i = 0; i < 400 && !l_bHit; ++i) {
        Update(l_pAttacker, 50);
        for (const TimedEvent& r_event : TimedEvents({15})) {
            l_bHit = l_bHit || r_event.m_oidObject == l_oidTarget;
        }
    }
    EXPECT_TRUE(l_bHit) << "the attacker stands at " << l_pAttacker->m_vPosition[0] << " "
                        << l_pAttacker->m_vPosition[1] << " after " << int{l_pAttacker->m_pPathfindInfo->m_nWalkCutCounter}
                        << " cut walks";
    // Where it struck from, its centre line to the target still grazes the corner.
    float l_vHit[3];
    uint32_t l_oidDoor = QD_OBJECT_INVALID;
    const float* a = l_pAttacker->m_vPosition;
    const float* b = l_pTarget->m_vPosition;
    EXPECT_EQ(m_pArea->TestWalkMeshLine(a[0], a[1], b[0], b[1]), 0);
    EXPECT_EQ(m_pArea->TestLineOfSight(a[0], a[1], a[2] + 1.0f, b[0], b[1], b[2] + 1.0f, l_vHit, &l_oidDoor,
                                       l_pAttacker->m_idSelf, l_oidTarget, 0),
              0);
}

}  // namespace qdscreature_attackaction_test
}  // namespace qdv::test
