// The action runner and the creature's orders: which node runs in which update, and what each
// order queues in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "actionfixture.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscreature_itemactions_baseitems.h"
#include "tavbase/twoda.h"
#include "serverstats/qdscombatround.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "serverworld/qdsequippeditems.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"

namespace qdv::test {
namespace qdscreature_actions_test {

using Ids = std::vector<uint32_t>;

// Queues one action in a group of its own with a single float parameter. By default this is the
// wait, id 30. Other ids get the same parameter, which lets a test queue ids the runner does not
// accept. The pointer is to this function's own argument, so AddAction has to take the value
// before it returns.
void QueueWait(CQDSObject* a_pObject, float a_fSeconds, uint32_t a_nActionId = 30)
{
    a_pObject->AddAction(a_nActionId, CQDSObject::kNewGroup, {{CQDSActionNode::PARAM_FLOAT, &a_fSeconds}});
}

class RunnerTest : public ActionTest {};

// Ids 0 and 62 fail and the three waits of zero seconds finish, and none of this ends the update:
// one call empties the whole queue.
TEST_F(RunnerTest, UnknownIdsFailAndTheNextNodeRunsInTheSameUpdate)
{
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    QueueWait(l_pCreature, 0.0f, 0);
    QueueWait(l_pCreature, 0.0f, 62);
    QueueWait(l_pCreature, 0.0f);
    QueueWait(l_pCreature, 0.0f);
    QueueWait(l_pCreature, 0.0f);
    // No object has this id. It is only a value that can be seen to disappear when an action ends.
    l_pCreature->SetLockOrientationTarget(0x1234);
    Update(l_pCreature);
    EXPECT_EQ(QueuedIds(l_pCreature), Ids{});
    // Whatever finished released the orientation lock.
    EXPECT_EQ(l_pCreature->GetLockOrientationToObject(), QD_OBJECT_INVALID);
    EXPECT_EQ(l_pCreature->m_nActionStartDay, 0u);
}

// The same rule for an object that is no creature: ids 2 and 19 fail on a door, while a wait works
// for it as for a creature.
TEST_F(RunnerTest, CreatureOnlyIdOnADoorFailsAndTheNextNodeRuns)
{
    CQDSObject* l_pDoor = AddObject(QD_OBJECT_TYPE_DOOR, 5.0f, 5.0f);
    QueueWait(l_pDoor, 0.0f, 2);
    QueueWait(l_pDoor, 0.0f, 19);
    QueueWait(l_pDoor, 0.0f);
    // Runs the queue directly with the fixture's day and time instead of going through the
    // creature update.
    l_pDoor->RunActions(m_nDay, m_nTime, g_pTavBase->m_pTimers->GetMicroseconds());
    EXPECT_EQ(QueuedIds(l_pDoor), Ids{});
}

// An unfinished action stays at the head and blocks what follows, so both nodes remain until the
// first wait is over.
TEST_F(RunnerTest, InProgressKeepsItsNodeAndWaitsOutItsSeconds)
{
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    QueueWait(l_pCreature, 1.0f);
    QueueWait(l_pCreature, 0.0f);
    Update(l_pCreature, 100);
    EXPECT_EQ(QueuedIds(l_pCreature), (Ids{30, 30}));
    // The stamp was taken in the first update; 1.0 s of world time later the wait is over and the
    // second node runs in the same update.
    Update(l_pCreature, 600);
    // 600 of the wait's 1000 milliseconds have passed since the stamp; the next 400 complete it
    // exactly. The 100 of the first update do not count.
    EXPECT_EQ(QueuedIds(l_pCreature), (Ids{30, 30}));
    Update(l_pCreature, 400);
    EXPECT_EQ(QueuedIds(l_pCreature), Ids{});
}

// A move differs from a wait here: even when it finishes immediately, the runner stops for this
// update. The zero-second wait behind it is therefore still queued.
TEST_F(RunnerTest, AMoveThatCompletesAtOnceEndsTheUpdate)
{
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    // The point is only 0.05 away from where the creature stands, near enough to count as reached.
    l_pCreature->AddMoveToPointAction(CQDSObject::kNewGroup, 5.0f, 5.05f, 0.0f, m_pArea->m_idSelf, QD_OBJECT_INVALID,
                                      0, 0.0f, 0.0f);
    QueueWait(l_pCreature, 0.0f);
    Update(l_pCreature);
    EXPECT_EQ(QueuedIds(l_pCreature), Ids{30});
    // Standing there: snapped onto the point.
    EXPECT_FLOAT_EQ(l_pCreature->m_vPosition[1], 5.05f);
}

// Two stages of clearing. With 600 nodes, removal starts at the head and stops at the first node
// marked as not clearable. With 1200 nodes the mark no longer protects anything and the queue is
// emptied.
TEST_F(RunnerTest, OvergrownQueueIsClearedFromTheHeadUpToANodeThatStays)
{
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    for (int i = 0; i < 600; ++i) {
        // Far longer than the update, so no wait can finish by itself and a change in the count
        // comes from clearing alone.
        QueueWait(l_pCreature, 100.0f);
    }
    CTavLinkedList<CQDSActionNode>& r_queue = l_pCreature->GetActionQueue();
    TavListPos l_pos = r_queue.GetHeadPos();
    // Three steps from the head lead to the fourth node. Marking it leaves three in front to be
    // removed, hence 597 of 600.
    for (int i = 0; i < 3; ++i) {
        r_queue.GetNext(l_pos);
    }
    r_queue.GetAtPos(l_pos)->m_bClearable = 0;
    Update(l_pCreature);
    EXPECT_EQ(r_queue.Count(), 597);

    CQDSCreature* l_pOther = AddCreature(15.0f, 5.0f);
    for (int i = 0; i < 1200; ++i) {
        QueueWait(l_pOther, 100.0f);
    }
    l_pOther->GetActionQueue().GetAtPos(l_pOther->GetActionQueue().GetHeadPos())->m_bClearable = 0;
    Update(l_pOther);
    EXPECT_EQ(l_pOther->GetActionQueue().Count(), 0);
}

// Gives the order tests a caster at (5, 5) and a rule set with one spell. Most tests give an order
// and look at the queue without running it, so what they see is the effect of the order itself.
class OrderTest : public ActionTest {
public:
    void SetUp() override
    {
        // Has to come first, because the lines below change the rules and place a creature in the
        // area.
        ActionTest::SetUp();
        // One spell of short range.
        g_pRules->m_pSpellArray->m_nNumSpells = 1;
        // The array's size has to match the count set above. Spell id 0 is the only one the tests
        // can cast.
        g_pRules->m_pSpellArray->m_pSpells = std::make_unique<CQDSpell[]>(1);
        g_pRules->m_pSpellArray->m_pSpells[0].SetRange(CTavString("S"));
        m_pCaster = AddCreature(5.0f, 5.0f);
        // The caster's every spell counts as ready.
        m_pCaster->m_bCastWithoutSlot = 1;
    }
    // Orders spell 0 on a creature and returns the order's answer, 1 for queued and 0 for refused.
    // It first makes the target a non-player and marks it as seen by the caster. A test about an
    // unseen target therefore cannot use this helper.
    int Cast(CQDSCreature* a_pTarget, int a_bToFront = 0, int a_bInstant = 0)
    {
        a_pTarget->m_pStats->m_bIsPC = 0;
        m_pCaster->SetPerceptionEntry(a_pTarget->m_idSelf, CQDSPerceptionEntry::kSeen);
        const float l_vPoint[3] = {0.0f, 0.0f, 0.0f};
        return m_pCaster->AddCastSpellActions(0, 0, 0, 0, 0, l_vPoint, a_pTarget->m_idSelf, 0, a_bToFront, 0, 0,
                                              a_bInstant, 0, -1, 255);
    }
    // The group ids from head to tail, in step with QueuedIds, so that the same index means the
    // same node in both lists.
    std::vector<int16_t> Groups(CQDSObject* a_pObject)
    {
        std::vector<int16_t> l_groups;
        CTavLinkedList<CQDSActionNode>& r_queue = a_pObject->GetActionQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            l_groups.push_back(r_queue.GetAtPos(l_pos)->m_nGroupId);
        }
        return l_groups;
    }
    CQDSCreature* m_pCaster = nullptr;
};

struct CastCase {
    const char* name;
    float targetX;
    int toFront;
    int instant;
    // The whole queue after the order, with the wait of id 30 that was there before it.
    std::vector<uint32_t> queue;
};

void PrintTo(const CastCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class CastOrders : public OrderTest, public ::testing::WithParamInterface<CastCase> {};

// Checks the order of the nodes, their place relative to what was queued before, and that they
// form one group. A cast that was split over several groups could be displayed or dropped in
// pieces.
TEST_P(CastOrders, QueueReadsInRunningOrderAsOneGroup)
{
    const CastCase& c = GetParam();
    CQDSCreature* l_pTarget = AddCreature(c.targetX, 5.0f);
    // Something already queued shows where the order goes.
    QueueWait(m_pCaster, 5.0f);
    ASSERT_EQ(Cast(l_pTarget, c.toFront, c.instant), 1);
    std::vector<uint32_t> l_expected = c.queue;
    std::vector<uint32_t> l_queue = QueuedIds(m_pCaster);
    EXPECT_EQ(l_queue, l_expected);
    // The order's nodes share one group, apart from the wait that was there.
    std::vector<int16_t> l_groups = Groups(m_pCaster);
    // The index of the earlier wait: last when the order went to the front, first otherwise. The
    // order's own nodes then start at index 0 or 1.
    const size_t l_nWait = c.toFront != 0 ? l_groups.size() - 1 : 0;
    for (size_t i = 0; i < l_groups.size(); ++i) {
        if (i != l_nWait) {
            EXPECT_EQ(l_groups[i], l_groups[c.toFront != 0 ? 0 : 1]) << i;
        }
    }
    EXPECT_NE(l_groups[l_nWait], l_groups[c.toFront != 0 ? 0 : 1]);
    // An instant cast does not record the creature it is aimed at.
    EXPECT_EQ(m_pCaster->m_oidAttemptedSpellTarget, c.instant != 0 ? QD_OBJECT_INVALID : l_pTarget->m_idSelf);
}

// The caster stands at x 5, so a target at 28 is 23 away and one at 6 is 1 away. Only the far
// target adds the move, id 1, and id 17 ahead of the rest. The instant cast queues 15 alone, even
// at the far distance.
INSTANTIATE_TEST_SUITE_P(
    Table, CastOrders,
    ::testing::Values(CastCase{"OutOfRange", 28.0f, 0, 0, {30, 1, 17, 19, 16, 15}},
                      CastCase{"InRange", 6.0f, 0, 0, {30, 19, 16, 15}},
                      CastCase{"OutOfRangeToFront", 28.0f, 1, 0, {1, 17, 19, 16, 15, 30}},
                      CastCase{"Instant", 28.0f, 0, 1, {30, 15}}),
    [](const ::testing::TestParamInfo<CastCase>& a_info) { return std::string(a_info.param.name); });

// One refusal at a time: each condition is put right again before the next is broken, so every 0
// has a single cause. The queue is checked at the end and has stayed empty through all of them.
TEST_F(OrderTest, CastIsRefusedWithoutAReadySpellOrASeenTarget)
{
    CQDSCreature* l_pTarget = AddCreature(6.0f, 5.0f);
    // Without a ready slot (a creature without classes has none) the cast is refused.
    m_pCaster->m_bCastWithoutSlot = 0;
    EXPECT_EQ(Cast(l_pTarget), 0);
    m_pCaster->m_bCastWithoutSlot = 1;
    // The first Cast had marked the target as seen, so the entry has to be removed. The order is
    // then given directly, since Cast would put the entry back.
    m_pCaster->RemovePerceptionEntry(l_pTarget->m_idSelf);
    const float l_vPoint[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(m_pCaster->AddCastSpellActions(0, 0, 0, 0, 0, l_vPoint, l_pTarget->m_idSelf, 0, 0, 0, 0, 0, 0, -1, 255), 0);
    m_pCaster->m_nEffectState = 5;
    EXPECT_EQ(Cast(l_pTarget), 0);
    EXPECT_EQ(QueuedIds(m_pCaster), Ids{});
}

// An answer of 1 does not mean that something was queued. Repeating the attack on the same target
// answers 1 and leaves the single node 12, so a repeated order does not pile up attacks.
TEST_F(OrderTest, AttackOnTheCurrentTargetQueuesNothingMore)
{
    CQDSCreature* l_pTarget = AddCreature(7.0f, 5.0f);
    EXPECT_EQ(m_pCaster->AddAttackActions(l_pTarget->m_idSelf, 0, 0, 0), 1);
    EXPECT_EQ(QueuedIds(m_pCaster), Ids{12});
    EXPECT_EQ(m_pCaster->AddAttackActions(l_pTarget->m_idSelf, 0, 0, 0), 1);
    EXPECT_EQ(QueuedIds(m_pCaster), Ids{12});
    // An invalid target answers 1 and queues nothing.
    EXPECT_EQ(m_pCaster->AddAttackActions(0x7654, 0, 0, 0), 1);
    EXPECT_EQ(QueuedIds(m_pCaster), Ids{12});
    // A dead target is refused.
    l_pTarget->m_nCurrentHitPoints = -20;
    // Empties the queue first, so that the order is judged as a new attack on the dead creature
    // and not as a repeat of the one already queued.
    m_pCaster->ClearAllActions();
    EXPECT_EQ(m_pCaster->AddAttackActions(l_pTarget->m_idSelf, 0, 0, 0), 0);
}

// No update is run, so everything checked here happens when the order is given, before a blow is
// struck: the target remembers its attacker, its henchman is warned and the attacker enters
// combat.
TEST_F(OrderTest, AttackOnAPlayerWarnsItsAssociatesAndTheAttackerReadiesForCombat)
{
    CQDSCreature* l_pTarget = AddCreature(7.0f, 5.0f);
    l_pTarget->m_bPlayerCharacter = 1;
    CQDSCreature* l_pHenchman = AddCreature(8.0f, 5.0f);
    l_pTarget->AddAssociate(l_pHenchman->m_idSelf, 1);
    // 1 means that the roll is still to come. Asserting it first makes the later 0 proof that the
    // order rolled.
    ASSERT_EQ(m_pCaster->m_bRollInitiative, 1);
    ASSERT_EQ(m_pCaster->AddAttackActions(l_pTarget->m_idSelf, 0, 0, 0), 1);
    EXPECT_EQ(l_pTarget->m_oidLastAttacker, m_pCaster->m_idSelf);
    EXPECT_EQ(l_pHenchman->m_nLastAssociateCommand, -16);
    // The attacker's party is alerted (it is in combat) and it rolled its initiative.
    EXPECT_EQ(m_pCaster->m_bInCombat, 1);
    EXPECT_EQ(m_pCaster->m_bRollInitiative, 0);
}

// The length is written into the node when the wait is queued: 0.3 seconds for other creatures and
// 0.1 for a player's.
TEST_F(OrderTest, WaitLastsLessForAPlayersCreatureAndDriveEndsWithOne)
{
    m_pCaster->AddWaitActionToFront(CQDSObject::kNewGroup);
    CQDSCreature* l_pPlayer = AddCreature(9.0f, 5.0f);
    l_pPlayer->m_bPlayerCharacter = 1;
    l_pPlayer->AddWaitActionToFront(CQDSObject::kNewGroup);
    CTavLinkedList<CQDSActionNode>& r_own = m_pCaster->GetActionQueue();
    CTavLinkedList<CQDSActionNode>& r_player = l_pPlayer->GetActionQueue();
    EXPECT_FLOAT_EQ(r_own.GetAtPos(r_own.GetHeadPos())->GetFloat(0), 0.3f);
    EXPECT_FLOAT_EQ(r_player.GetAtPos(r_player.GetHeadPos())->GetFloat(0), 0.1f);

    m_pCaster->ClearAllActions();
    // Has to be set before the order, because the drive's flags are fixed when it is queued. The
    // flags go in as 0x3 and are stored as 0x1: a creature forced to walk loses the bit 0x2.
    m_pCaster->m_bForceWalk = 1;
    ASSERT_EQ(m_pCaster->AddDriveAction(CQDSObject::kNewGroup, 8.0f, 8.0f, 90, 3, 0x3, 1), 1);
    CQDSActionNode* l_pDrive = r_own.GetAtPos(r_own.GetHeadPos());
    EXPECT_EQ(l_pDrive->m_nParamCount, 7);
    EXPECT_EQ(l_pDrive->GetInteger(4), 0x1);
    EXPECT_EQ(l_pDrive->GetInteger(6), 1);
}

// Several move options share one integer of the node, so a reader of the queue has to unpack it
// with the same shifts.
TEST_F(OrderTest, MoveFlagsArePackedAndTheLockIsReleased)
{
    m_pCaster->SetLockOrientationTarget(0x55);
    m_pCaster->AddMoveToPointAction(CQDSObject::kNewGroup, 9.0f, 9.0f, 0.0f, m_pArea->m_idSelf, QD_OBJECT_INVALID, 1,
                                    2.0f, 4.0f, 1, 17, 2, 3, 1, 1);
    CTavLinkedList<CQDSActionNode>& r_queue = m_pCaster->GetActionQueue();
    CQDSActionNode* l_pNode = r_queue.GetAtPos(r_queue.GetHeadPos());
    // The four low bits are single flags, 2 << 4 sets bit 5, 3 << 7 sets bits 7 and 8, and 0x200
    // is bit 9, together 0x3AF. No two parts overlap.
    EXPECT_EQ(l_pNode->GetInteger(5), 0x1 | 0x2 | 0x4 | 0x8 | (2 << 4) | (3 << 7) | 0x200);
    EXPECT_EQ(l_pNode->GetInteger(7), 17);
    EXPECT_FLOAT_EQ(l_pNode->GetFloat(8), 4.0f);
    EXPECT_EQ(m_pCaster->GetLockOrientationToObject(), QD_OBJECT_INVALID);
}

// A player's client waits for an answer to each inventory order, so clearing the queue answers for
// the orders that never ran. The replies keep the order of the queue.
TEST_F(OrderTest, ClearingInventoryOrdersRepliesToThePlayerById)
{
    m_pCaster->m_bPlayerCharacter = 1;
    CQDSPlayer* l_pPlayer = AddPlayer(m_pCaster);
    // The item ids contain the action id, 0x107 for action 7 and so on, which lets each reply be
    // traced back to its node. Every node gets the slot 0x20, also those whose reply leaves it
    // out. Action 30 is no inventory order and gets no reply.
    for (uint32_t l_nId : {7u, 8u, 9u, 11u, 13u, 30u}) {
        uint32_t l_oidItem = 0x100 + l_nId;
        int32_t l_nSlot = 0x20;
        m_pCaster->AddAction(l_nId, CQDSObject::kNewGroup,
                             {{CQDSActionNode::PARAM_OBJECT, &l_oidItem}, {CQDSActionNode::PARAM_INTEGER, &l_nSlot}});
    }
    m_pCaster->ClearAllActions();
    // Asserted before the loop, which indexes five replies.
    ASSERT_EQ(InventoryReplies().size(), 5u);
    // The reply kinds for the actions 7, 8, 9, 11 and 13, in that order.
    const uint8_t l_aMinors[] = {6, 2, 4, 8, 10};
    const uint32_t l_aItems[] = {0x107, 0x108, 0x109, 0x10b, 0x10d};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(InventoryReplies()[i].m_nMinor, l_aMinors[i]) << i;
        EXPECT_EQ(InventoryReplies()[i].m_oidItem, l_aItems[i]) << i;
        EXPECT_EQ(InventoryReplies()[i].m_nPlayer, l_pPlayer->m_nPlayerId) << i;
        // Only the refused equip names its slot.
        EXPECT_EQ(InventoryReplies()[i].m_nSlotFlag, l_aMinors[i] == 2 ? 0x20u : 0u) << i;
    }
}

// The state is worked out from the whole queue and not from its head: a move followed by an attack
// gives 2 and names the attack's target. With 56 and 7 queued behind them it becomes 30 and names
// no target, although the attack is still in the queue.
TEST_F(OrderTest, ActionStateKeepsABusyActionAndCountsTheAttackTarget)
{
    uint32_t l_oidTarget = 0x321;
    m_pCaster->AddAction(1, CQDSObject::kNewGroup);
    m_pCaster->AddAction(12, CQDSObject::kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    m_pCaster->RecomputeActionState();
    EXPECT_EQ(m_pCaster->m_nActionState, 2);
    EXPECT_EQ(m_pCaster->m_oidActionStateTarget, l_oidTarget);
    m_pCaster->AddAction(56, CQDSObject::kNewGroup);
    m_pCaster->AddAction(7, CQDSObject::kNewGroup);
    m_pCaster->RecomputeActionState();
    EXPECT_EQ(m_pCaster->m_nActionState, 30);
    EXPECT_EQ(m_pCaster->m_oidActionStateTarget, QD_OBJECT_INVALID);
}

}  // namespace qdscreature_actions_test
}  // namespace qdv::test

namespace qdv::test {
namespace qdscreature_actions_test {

// The display has one entry per group, not per action, and a group without a shown action takes up
// no entry.
TEST_F(OrderTest, QueueDisplayShowsTheFirstTenGroupsByTheirLastShownAction)
{
    uint32_t l_oidTarget = 0x4321;
    // A group of a face (not shown) and an attack, then a group of nothing shown, then moves.
    m_pCaster->AddAction(19, CQDSObject::kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    // kLastGroup puts the attack into the group of the face before it. The entry then takes icon
    // and target from the attack.
    m_pCaster->AddAction(12, CQDSObject::kLastGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    m_pCaster->AddAction(16, CQDSObject::kNewGroup);
    for (int i = 0; i < 12; ++i) {
        m_pCaster->AddMoveToPointAction(CQDSObject::kNewGroup, static_cast<float>(i), 2.0f, 0.0f, m_pArea->m_idSelf,
                                        QD_OBJECT_INVALID, 0, 0.0f, 0.0f);
    }
    m_pCaster->UpdateActionQueueDisplay();
    // A reference to the creature's own array, so the later refresh shows through it without
    // fetching it again.
    const auto& r_display = m_pCaster->m_aQueueDisplay;
    EXPECT_EQ(r_display[0].m_nActionIcon, 3);
    EXPECT_EQ(r_display[0].m_oidTarget, l_oidTarget);
    EXPECT_EQ(r_display[0].m_nGroupId, 0);
    // There are fourteen groups. The attack's takes entry 0 and the one holding only action 16 is
    // skipped, so entry 1 shows the move to x 0 and entry 9 the move to x 8. The last three moves
    // find no room.
    for (int i = 1; i < CQDSCreature::kQueueDisplayEntries; ++i) {
        EXPECT_EQ(r_display[i].m_nActionIcon, 0) << i;
        EXPECT_FLOAT_EQ(r_display[i].m_vTarget[0], static_cast<float>(i - 1)) << i;
    }
    EXPECT_EQ(m_pCaster->GetIsCastingOrUsing(), 0);
    // A use-item group whose item is gone leaves a cleared entry.
    m_pCaster->ClearAllActions();
    uint32_t l_oidGone = 0x7777;
    m_pCaster->AddAction(46, CQDSObject::kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidGone}});
    // Goes ahead of the use, so the wait is entry 0 and the use entry 1.
    m_pCaster->AddWaitActionToFront(CQDSObject::kNewGroup);
    m_pCaster->UpdateActionQueueDisplay();
    EXPECT_EQ(r_display[0].m_nActionIcon, 36);
    EXPECT_EQ(r_display[1].m_nGroupId, -1);
    EXPECT_EQ(r_display[1].m_nActionIcon, -1);
    // The use counts although the wait stands before it and its item does not exist: the queue is
    // searched beyond its head.
    EXPECT_EQ(m_pCaster->GetIsCastingOrUsing(), 1);
}

// Special attacks waiting in the combat round are shown as entries of their own, ahead of the
// attack action that will carry them out, and push the later groups down.
TEST_F(OrderTest, QueueDisplayPutsTheRoundsPendingAttacksBeforeTheAttackItself)
{
    uint32_t l_oidTarget = 0x4321;
    m_pCaster->AddAction(12, CQDSObject::kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    m_pCaster->AddMoveToPointAction(CQDSObject::kNewGroup, 1.0f, 2.0f, 0.0f, m_pArea->m_idSelf, QD_OBJECT_INVALID,
                                    0, 0.0f, 0.0f);
    CQDSCombatRound* l_pRound = m_pCaster->m_pCombatRound.get();
    // Kind 6 is not shown; -536 is read as a signed kind.
    l_pRound->AddSpecialAttack(9);
    l_pRound->AddSpecialAttack(6);
    l_pRound->AddSpecialAttack(301);
    // The cast stores 65000 in the unsigned 16 bits; read as signed it is -536 again.
    l_pRound->AddSpecialAttack(static_cast<uint16_t>(-536));
    m_pCaster->UpdateActionQueueDisplay();
    const auto& r_display = m_pCaster->m_aQueueDisplay;
    // The ids the round gave the shown attacks (the first, third and fourth it holds).
    std::vector<int16_t> l_ids;
    // A place that answers 0 holds no attack and is passed over, so the ids come out in the order
    // of their places.
    for (int32_t l_nPlace = 0; l_nPlace < 100; ++l_nPlace) {
        if (l_pRound->GetSpecialAttack(l_nPlace) != 0) {
            l_ids.push_back(static_cast<int16_t>(l_pRound->GetSpecialAttackId(l_nPlace)));
        }
    }
    ASSERT_EQ(l_ids.size(), 4u);
    const int16_t l_expectedIcons[] = {20, 32, 29};
    // Index 1 is left out because it is the attack of kind 6, which the display skips.
    const size_t l_shown[] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r_display[i].m_nCombatIcon, l_expectedIcons[i]) << i;
        EXPECT_EQ(r_display[i].m_nActionIcon, -1) << i;
        // For a pending attack this field holds the id given by the round and not the group of a
        // queued action.
        EXPECT_EQ(r_display[i].m_nGroupId, l_ids[l_shown[i]]) << i;
    }
    EXPECT_EQ(r_display[3].m_nActionIcon, 3);
    EXPECT_EQ(r_display[3].m_nCombatIcon, -1);
    EXPECT_EQ(r_display[3].m_oidTarget, l_oidTarget);
    EXPECT_EQ(r_display[4].m_nActionIcon, 0);

    // Only the first nine pending attacks count (the unshown kind 6 among them), so eight are
    // shown and the attack follows them.
    for (int i = 0; i < 8; ++i) {
        l_pRound->AddSpecialAttack(9);
    }
    m_pCaster->UpdateActionQueueDisplay();
    for (int i = 0; i < 8; ++i) {
        EXPECT_NE(r_display[i].m_nCombatIcon, -1) << i;
    }
    EXPECT_EQ(r_display[8].m_nActionIcon, 3);
    EXPECT_EQ(r_display[8].m_nCombatIcon, -1);
}

// A group is dropped only when the action it shows is aimed at the object: an attack that a later
// shown move follows in its group is left alone, as is an attack on someone else.
TEST_F(OrderTest, ActionsAgainstAnObjectAreJudgedByTheActionTheirGroupShows)
{
    uint32_t l_oidTarget = 0x4321;
    uint32_t l_oidOther = 0x4322;
    m_pCaster->AddAction(12, CQDSObject::kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    // Attack and move share a group here. The move comes later and is what the group shows, so the
    // attack on the same target survives.
    m_pCaster->AddAction(12, CQDSObject::kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    m_pCaster->AddMoveToPointAction(CQDSObject::kLastGroup, 1.0f, 2.0f, 0.0f, m_pArea->m_idSelf,
                                    QD_OBJECT_INVALID, 0, 0.0f, 0.0f);
    m_pCaster->AddAction(12, CQDSObject::kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidOther}});
    m_pCaster->AddAction(19, CQDSObject::kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    m_pCaster->AddAction(12, CQDSObject::kLastGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    // Five nodes became four groups. The first, and the last with its face and attack, are dropped
    // whole. What remains is the attack and move of the second group and the attack on the other
    // creature.
    m_pCaster->RemoveActionsAgainst(l_oidTarget);
    EXPECT_EQ(QueuedIds(m_pCaster), (Ids{12, 1, 12}));
}

// A queued item use names a power of the item, not a spell, so the display has to go from the
// power to the property and on through the item spell table.
TEST_F(OrderTest, QueueDisplayShowsTheSpellOfTheChosenItemPower)
{
    // Row 0 leads to spell 7. Since the two numbers differ, a display that showed the subtype in
    // place of the spell would fail.
    const char* l_pSpells = "\n\n   Label  SpellIndex\n0  Light  7\n";
    g_pRules->GetTwoDimArrays()->m_pIPRP_Spells = std::make_unique<C2DA>();
    ASSERT_EQ(g_pRules->GetTwoDimArrays()->m_pIPRP_Spells->Load2DArrayFromText(
                  l_pSpells, static_cast<uint32_t>(std::strlen(l_pSpells))),
              1);
    CQDItemProperty l_castSpell;
    l_castSpell.m_nPropertyName = CQDSItem::kPropertyCastSpell;
    l_castSpell.m_nSubType = 0;
    NewItem(0x61, 44, m_pCaster->m_idSelf)->AddActiveProperty(l_castSpell);
    uint32_t l_oidItem = 0x61;
    uint32_t l_oidTarget = 0x4321;
    float l_fZero = 0.0f;
    // The item carries one cast-spell property, so power 0 exists and power 1 does not.
    for (int32_t l_nPower : {0, 1}) {
        int32_t l_nSub = 0;
        m_pCaster->AddAction(46, CQDSObject::kNewGroup,
                             {{CQDSActionNode::PARAM_OBJECT, &l_oidItem},
                              {CQDSActionNode::PARAM_INTEGER, &l_nPower},
                              {CQDSActionNode::PARAM_INTEGER, &l_nSub},
                              {CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                              {CQDSActionNode::PARAM_FLOAT, &l_fZero},
                              {CQDSActionNode::PARAM_FLOAT, &l_fZero},
                              {CQDSActionNode::PARAM_FLOAT, &l_fZero}});
    }
    m_pCaster->UpdateActionQueueDisplay();
    const auto& r_display = m_pCaster->m_aQueueDisplay;
    EXPECT_EQ(r_display[0].m_nActionIcon, 19);
    EXPECT_EQ(r_display[0].m_nSpell, 7);
    EXPECT_EQ(r_display[0].m_oidTarget, l_oidTarget);
    // The item has no second power: that entry stays cleared.
    EXPECT_EQ(r_display[1].m_nActionIcon, -1);
    EXPECT_EQ(r_display[1].m_nGroupId, -1);
    EXPECT_EQ(r_display[1].m_nSpell, -1);
}

// Three outcomes of the same order: held back while a round runs, queued at once when asked to go
// in front, and refused for slot 2 in combat.
TEST_F(OrderTest, EquipWaitsForTheRoundOrGoesInFrontAndArmourStaysOnInCombat)
{
    uint32_t l_oidItem = 0x901;
    QueueWait(m_pCaster, 5.0f);
    m_pCaster->m_pCombatRound->m_bRoundStarted = 1;
    // Answers 1 without touching the queue: the order is accepted and waits for the round, which
    // has started.
    EXPECT_EQ(m_pCaster->AddEquipItemActions(l_oidItem, 16, 1, 0, QD_OBJECT_INVALID), 1);
    EXPECT_EQ(QueuedIds(m_pCaster), Ids{30});
    EXPECT_EQ(m_pCaster->AddEquipItemActions(l_oidItem, 16, 1, 1, QD_OBJECT_INVALID), 1);
    EXPECT_EQ(QueuedIds(m_pCaster), (Ids{8, 30}));
    m_pCaster->m_bPlayerCharacter = 1;
    AddPlayer(m_pCaster);
    m_pCaster->m_bInCombat = 1;
    // Neither the armour nor the combat state can be got round by going in front. The answer is 0,
    // the player is sent a refusal that names the slot, and the queue keeps its two nodes.
    EXPECT_EQ(m_pCaster->AddEquipItemActions(l_oidItem, 2, 0, 1, QD_OBJECT_INVALID), 0);
    ASSERT_EQ(InventoryReplies().size(), 1u);
    EXPECT_EQ(InventoryReplies()[0].m_nMinor, 2);
    EXPECT_EQ(InventoryReplies()[0].m_nSlotFlag, 2u);
    EXPECT_EQ(QueuedIds(m_pCaster), (Ids{8, 30}));
}

TEST_F(OrderTest, CutscenePlotFlagAndSightAndBodyBag)
{
    m_pCaster->m_bPlot = 1;
    m_pCaster->SaveCutscenePlot();
    // Changed after saving, so the restore has something to undo.
    m_pCaster->m_bPlot = 0;
    m_pCaster->m_fCutsceneMovementRate = 0.5f;
    m_pCaster->RestoreCutscenePlot();
    EXPECT_EQ(m_pCaster->m_bPlot, 1);
    // Restoring the plot flag also sets the movement rate back to 1.0. The rate is not taken from
    // the time of the save.
    EXPECT_FLOAT_EQ(m_pCaster->m_fCutsceneMovementRate, 1.0f);

    // Two causes of blindness, each with something that lifts it. 0x10 alone blinds but not
    // together with 0x04 or 0x20, and 0x08 alone blinds but not together with 0x02.
    struct {
        uint8_t flags;
        int blind;
    } l_sight[] = {{0x10, 1}, {0x08, 1}, {0x0a, 0}, {0x14, 0}, {0x30, 0}, {0x00, 0}};
    for (const auto& r_case : l_sight) {
        m_pCaster->m_nSenseFlags = r_case.flags;
        EXPECT_EQ(m_pCaster->GetCannotSee(), r_case.blind) << static_cast<int>(r_case.flags);
    }

    m_pCaster->m_bLootable = 1;
    EXPECT_EQ(m_pCaster->GetBodyBagAppearance(), 157);
}

}  // namespace qdscreature_actions_test
}  // namespace qdv::test

namespace qdv::test {
namespace qdscreature_actions_test {

// Equipping a henchman with an item from another creature's pack, asked by a player's creature.
struct TakeCase {
    const char* name;
    // True when the item is in the pack of the requesting player's own creature, false when a
    // third creature holds it.
    bool holderIsPlayers;
    float holderX;
    bool equipped;
};

void PrintTo(const TakeCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class TakeCases : public OrderTest, public ::testing::WithParamInterface<TakeCase> {};

// The item is taken straight from another creature's pack. That needs both a holder the player
// commands and a holder near the creature being equipped; each refused case breaks one of the two.
TEST_P(TakeCases, ItemOfAnotherCreatureOnlyFromOneThePlayerCommandsWithinReach)
{
    const TakeCase& c = GetParam();
    // Base items any medium creature may wield without a feat.
    FillTestBaseItems();
    m_pCaster->m_nCreatureSize = 3;
    CQDSCreature* l_pRequester = AddCreature(20.0f, 20.0f);
    CQDSPlayer* l_pPlayer = AddPlayer(l_pRequester);
    CQDSCreature* l_pHolder = c.holderIsPlayers ? l_pRequester : AddCreature(c.holderX, 5.0f);
    // Needed when the requester is the holder, since it was placed at (20, 20), away from the
    // tested distance.
    l_pHolder->SetPosition(c.holderX, 5.0f, 0.0f, 0);
    const uint32_t l_oidItem = 0x5001;
    // A sword in the holder's pack.
    CQDSItem* l_pItem = NewItem(l_oidItem, 0, l_pHolder->m_idSelf);
    CQDSItem* l_pPlaced = l_pItem;
    ASSERT_EQ(l_pHolder->m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell,
                                                     CQDSItemRepository::kAnyCell, 0),
              1);

    // The caster has no player here. The reply therefore goes to the player of the creature that
    // asked, with 1 for equipped and 2 for refused.
    EXPECT_EQ(m_pCaster->ExecuteEquip(l_oidItem, 0x10, l_pRequester->m_idSelf), c.equipped ? 1 : 0);
    ASSERT_FALSE(InventoryReplies().empty());
    EXPECT_EQ(InventoryReplies().back().m_nMinor, c.equipped ? 1 : 2);
    EXPECT_EQ(InventoryReplies().back().m_nPlayer, l_pPlayer->m_nPlayerId);
    EXPECT_EQ(m_pCaster->m_pEquippedItems->GetItemIdInSlot(0x10), c.equipped ? l_oidItem : QD_OBJECT_INVALID);
    // On success the item leaves the holder's pack and goes directly to the slot without ending up
    // in the wearer's own pack. On refusal pack and possessor are unchanged.
    EXPECT_EQ(l_pHolder->m_pItemRepository->ContainsItem(l_pItem) != 0, !c.equipped);
    EXPECT_EQ(m_pCaster->m_pItemRepository->ContainsItem(l_pItem), 0);
    EXPECT_EQ(l_pItem->m_oidPossessor, c.equipped ? m_pCaster->m_idSelf : l_pHolder->m_idSelf);
}

// The wearer stands at x 5, so 6 is one unit away and 25 is twenty.
INSTANTIATE_TEST_SUITE_P(Table, TakeCases,
                         ::testing::Values(TakeCase{"PlayersCreatureAtHand", true, 6.0f, true},
                                           TakeCase{"PlayersCreatureFarAway", true, 25.0f, false},
                                           TakeCase{"SomeoneElseAtHand", false, 6.0f, false}),
                         [](const ::testing::TestParamInfo<TakeCase>& a_info) { return std::string(a_info.param.name); });

}  // namespace qdscreature_actions_test
}  // namespace qdv::test

namespace qdv::test {
namespace qdscreature_actions_test {

// Both items cast the same spell at the same target, so the differences in the queues come from
// the kind of item and, for the wand, from the distance.
TEST_F(OrderTest, UsingAPotionWaitsASecondAndAWandTheRound)
{
    CQDSCreature* l_pTarget = AddCreature(6.0f, 5.0f);
    m_pCaster->SetPerceptionEntry(l_pTarget->m_idSelf, CQDSPerceptionEntry::kSeen);
    // Both cast spell 0 (cast-spell property subtype 0, through the item spell table).
    const char* l_pSpells = "\n\n   Label  SpellIndex\n0  Light  0\n";
    g_pRules->GetTwoDimArrays()->m_pIPRP_Spells = std::make_unique<C2DA>();
    ASSERT_EQ(g_pRules->GetTwoDimArrays()->m_pIPRP_Spells->Load2DArrayFromText(
                  l_pSpells, static_cast<uint32_t>(std::strlen(l_pSpells))),
              1);
    CQDItemProperty l_castSpell;
    l_castSpell.m_nPropertyName = CQDSItem::kPropertyCastSpell;
    l_castSpell.m_nSubType = 0;
    NewItem(0x61, 49, m_pCaster->m_idSelf)->AddActiveProperty(l_castSpell);  // potion
    NewItem(0x62, 44, m_pCaster->m_idSelf)->AddActiveProperty(l_castSpell);  // wand
    const float l_vPoint[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_EQ(m_pCaster->AddUseItemActions(0x61, 0, 0, l_vPoint, l_pTarget->m_idSelf, 0), 1);
    EXPECT_EQ(QueuedIds(m_pCaster), (Ids{17, 19, 30, 46}));
    CTavLinkedList<CQDSActionNode>& r_queue = m_pCaster->GetActionQueue();
    // Two steps from the head lead to the third node, the potion's wait of one second.
    TavListPos l_pos = r_queue.GetHeadPos();
    r_queue.GetNext(l_pos);
    r_queue.GetNext(l_pos);
    EXPECT_FLOAT_EQ(r_queue.GetAtPos(l_pos)->GetFloat(0), 1.0f);
    // The use itself: item, property, sub-index, target, point, and the two slots of its start
    // time, which the use's first run fills.
    r_queue.GetNext(l_pos);
    CQDSActionNode* l_pUse = r_queue.GetAtPos(l_pos);
    ASSERT_EQ(l_pUse->m_nParamCount, 9);
    EXPECT_EQ(l_pUse->GetObjectId(0), 0x61u);
    EXPECT_EQ(l_pUse->GetInteger(7), 0);
    EXPECT_EQ(l_pUse->GetInteger(8), 0);
    m_pCaster->ClearAllActions();
    // Moved from 1 to 23 units away, beyond the range of the spell, so a move now leads the queue.
    // The wand has 16 in the place where the potion has its wait.
    l_pTarget->SetPosition(28.0f, 5.0f, 0.0f, 0);
    ASSERT_EQ(m_pCaster->AddUseItemActions(0x62, 0, 0, l_vPoint, l_pTarget->m_idSelf, 0), 1);
    EXPECT_EQ(QueuedIds(m_pCaster), (Ids{1, 17, 19, 16, 46}));
    // A missing item queues nothing.
    m_pCaster->ClearAllActions();
    EXPECT_EQ(m_pCaster->AddUseItemActions(0x63, 0, 0, l_vPoint, l_pTarget->m_idSelf, 0), 0);
    EXPECT_EQ(QueuedIds(m_pCaster), Ids{});
}

// The worn item goes back into the pack; creature weapons weigh nothing.
TEST_F(OrderTest, EquipSwapsTheWornItemIntoThePackAndCountsTheWeightOfOrdinarySlots)
{
    m_pCaster->m_bPlayerCharacter = 1;
    CQDSPlayer* l_pPlayer = AddPlayer(m_pCaster);
    // Base items any medium creature may wield without a feat, in the hands and the creature
    // weapon slots.
    FillTestBaseItems();
    m_pCaster->m_nCreatureSize = 3;
    // Puts a sword of the given weight into the caster's pack. The lambda returns the item, so it
    // can use EXPECT but not ASSERT, which needs a function without a return value.
    auto l_carried = [&](uint32_t a_oidItem, int32_t a_nWeight) {
        CQDSItem* l_pItem = NewItem(a_oidItem, 0, m_pCaster->m_idSelf);
        l_pItem->m_nWeight = a_nWeight;
        CQDSItem* l_pPlaced = l_pItem;
        EXPECT_EQ(m_pCaster->m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell,
                                                         CQDSItemRepository::kAnyCell, 0),
                  1);
        return l_pItem;
    };
    CQDSItem* l_pFirst = l_carried(0x71, 40);
    CQDSItem* l_pSecond = l_carried(0x72, 55);
    CQDSItem* l_pClaw = l_carried(0x73, 30);

    ASSERT_EQ(m_pCaster->ExecuteEquip(0x71, 0x10, QD_OBJECT_INVALID), 1);
    EXPECT_EQ(m_pCaster->m_nEquippedWeight, 40);
    // Uses the slot that is still occupied. The first sword goes back into the pack and its weight
    // is taken off, so the total is 55 and not 95.
    ASSERT_EQ(m_pCaster->ExecuteEquip(0x72, 0x10, QD_OBJECT_INVALID), 1);
    EXPECT_EQ(m_pCaster->m_pEquippedItems->GetItemIdInSlot(0x10), 0x72u);
    EXPECT_EQ(m_pCaster->m_pItemRepository->ContainsItem(l_pFirst), 1);
    EXPECT_EQ(m_pCaster->m_pItemRepository->ContainsItem(l_pSecond), 0);
    EXPECT_EQ(m_pCaster->m_nEquippedWeight, 55);
    // Slot 0x4000 is one for creature weapons. The claw is really worn, but its weight of 30 is
    // not added.
    ASSERT_EQ(m_pCaster->ExecuteEquip(0x73, 0x4000, QD_OBJECT_INVALID), 1);
    EXPECT_EQ(m_pCaster->m_pEquippedItems->GetItemIdInSlot(0x4000), l_pClaw->m_idSelf);
    EXPECT_EQ(m_pCaster->m_nEquippedWeight, 55);

    std::vector<std::pair<int, uint32_t>> l_replies;
    for (const InventoryReply& r_reply : InventoryReplies()) {
        EXPECT_EQ(r_reply.m_nPlayer, l_pPlayer->m_nPlayerId);
        l_replies.emplace_back(r_reply.m_nMinor, r_reply.m_oidItem);
    }
    // The player hears that the old item came off, kind 7, before hearing that the new one is on,
    // so the client never has two items in one slot. The claw replaced nothing and brings a single
    // reply.
    EXPECT_EQ(l_replies, (std::vector<std::pair<int, uint32_t>>{{1, 0x71}, {7, 0x71}, {1, 0x72}, {1, 0x73}}));
}

// Three equips into the same slot, each taking the previous item off, with a combat mode set by
// hand to see which weapon ends it.
TEST_F(OrderTest, APlayerCharactersEquipsReachTheModuleAndAModeTheHandsNoLongerFitEnds)
{
    m_pCaster->m_bPlayerCharacter = 1;
    m_pCaster->m_pStats->m_bIsPC = 1;
    AddPlayer(m_pCaster);
    FillTestBaseItems();
    // Done after the table is filled, so that base item 1 is the only one changed into a ranged
    // weapon.
    TestBaseItem(1).m_nWeaponRanged = 1;
    m_pCaster->m_nCreatureSize = 3;
    auto l_carried = [&](uint32_t a_oidItem, int32_t a_nBaseItem) {
        CQDSItem* l_pItem = NewItem(a_oidItem, a_nBaseItem, m_pCaster->m_idSelf);
        CQDSItem* l_pPlaced = l_pItem;
        EXPECT_EQ(m_pCaster->m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell,
                                                         CQDSItemRepository::kAnyCell, 0),
                  1);
        return l_pItem;
    };
    l_carried(0x71, 40);
    l_carried(0x72, 0);
    l_carried(0x73, 1);

    // Flurry goes on with a kama alone, ends with a weapon of the creature's own size.
    m_pCaster->m_nCombatMode = 5;
    ASSERT_EQ(m_pCaster->ExecuteEquip(0x71, 0x10, QD_OBJECT_INVALID), 1);
    EXPECT_EQ(m_pCaster->m_nCombatMode, 5);
    ASSERT_EQ(m_pCaster->ExecuteEquip(0x72, 0x10, QD_OBJECT_INVALID), 1);
    EXPECT_EQ(m_pCaster->m_nCombatMode, 0);
    // A melee mode ends when a ranged weapon comes into the hand.
    m_pCaster->m_nCombatMode = 2;
    // The mode had to be set again above, since the swap before it had already ended the first
    // one.
    ASSERT_EQ(m_pCaster->ExecuteEquip(0x73, 0x10, QD_OBJECT_INVALID), 1);
    EXPECT_EQ(m_pCaster->m_nCombatMode, 0);

    // Every equip is an event for the module's equip script; the item the last swap took off is
    // the module's last unequipped one, by this creature.
    const std::vector<uint32_t> l_events = ScriptEventsTo(m_pModule->m_idSelf);
    // One event for each of the three equips. The first had nothing to take off and the second
    // took off 0x71, so after the third the module remembers 0x72.
    EXPECT_EQ(std::count(l_events.begin(), l_events.end(), 39u), 3);
    EXPECT_EQ(m_pModule->m_oidUnequippedItem, 0x72u);
    EXPECT_EQ(m_pModule->m_oidItemUnequippedBy, m_pCaster->m_idSelf);
}

}  // namespace qdscreature_actions_test
}  // namespace qdv::test
