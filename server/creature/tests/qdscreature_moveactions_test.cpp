/*
 * Tests how a creature's nodes for walking, fleeing, jumping, following, facing and driving change
 * its action queue and its position. Most tests call one handler directly through Run and then
 * read back the ids and parameters it queued, while the driving tests queue a real action and step
 * updates until the queue is empty. A walking node that has not arrived returns ACTION_COMPLETE
 * too: it queues its steps and then itself, so the queue, not the status, tells arrival from
 * another try. Queue order therefore matters in the expectations, and tests that run several cases
 * on one creature clear its queue in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include "perceptionfixture.h"

namespace qdv::test {
namespace {

// Adds a second area and direct handler calls to the perception fixture. Run suits checks of what
// one handler queues, because nothing else gets executed; DriveOut suits checks of where a
// creature ends up, because the queued nodes then really run.
class MoveActionTest : public PerceptionTest {
protected:
    void TearDown() override
    {
        // Creatures leave their areas before the second area goes.
        m_creatures.clear();
        if (m_pOtherArea != nullptr) {
            // The id is read through the area pointer, so it has to come off the module's list
            // before the reset below destroys the area. The base teardown follows last, after the
            // lines that still use m_pModule and m_creatures.
            m_pModule->m_aAreaIds.Remove(m_pOtherArea->m_idSelf);
            m_pOtherArea.reset();
        }
        PerceptionTest::TearDown();
    }

    // Builds a second area of 2 by 2 tiles and enters its id in the module's list. The fixture
    // keeps ownership and the returned pointer is good until TearDown. Call it once per test,
    // since another call replaces the area that earlier pointers refer to.
    CQDSArea* OtherArea()
    {
        m_pOtherArea = std::make_unique<CQDSArea>(CResRef("actb"), 0, QD_OBJECT_INVALID);
        m_pModule->m_aAreaIds.Add(m_pOtherArea->m_idSelf);
        PlaceGeneratedTiles(*m_pOtherArea, *m_pRecords, 2, 2);
        return m_pOtherArea.get();
    }
    // The node's handler, run as the runner would, with the node taken off the queue.
    int Run(CQDSCreature* a_pCreature, uint32_t a_nActionId, std::initializer_list<CQDSActionParam> a_params)
    {
        // The node lives on the stack and is never in the creature's queue, so whatever the queue
        // holds after the call was there before or was put there by the handler.
        CQDSActionNode l_node(a_nActionId);
        int i = 0;
        for (const CQDSActionParam& r_param : a_params) {
            // A parameter's index is its place in the brace list, so the order in which a test
            // writes its parameters must match the indices the handler reads, and later the ones
            // GetFloat and GetInteger are asked for.
            l_node.SetParameter(i++, r_param.m_nType, r_param.m_pValue);
        }
        l_node.m_nGroupId = 7;
        return a_pCreature->HandleAction(&l_node);
    }
    // Drives until the queue is empty (at most a_nUpdates updates of 100 ms).
    void DriveOut(CQDSCreature* a_pCreature, int a_nUpdates = 200)
    {
        // The cap turns an action that never finishes into a failed expectation instead of a
        // hanging test: 200 updates of 100 ms make 20 seconds of driving time.
        for (int i = 0; i < a_nUpdates && a_pCreature->GetActionQueue().GetHeadPos() != nullptr; ++i) {
            Update(a_pCreature, 100);
        }
    }
    // Reads float 0 of the head node without looking at its id. The caller must first have checked
    // that the queue is not empty and starts with the wait node, 30.
    static float WaitSeconds(CQDSCreature* a_pCreature)
    {
        CTavLinkedList<CQDSActionNode>& r_queue = a_pCreature->GetActionQueue();
        return r_queue.GetAtPos(r_queue.GetHeadPos())->GetFloat(0);
    }

    // Null unless the test called OtherArea, which is why TearDown tests it.
    std::unique_ptr<CQDSArea> m_pOtherArea;
};

TEST_F(MoveActionTest, GoingToObjectsAndPointsIsDoneInRangeAndWalksOtherwise)
{
    // All three stand on one line, so distances are plain differences in x: the near creature is 1
    // unit from the walker and the far one 15.
    CQDSCreature* l_pWalker = Watcher(5.0f, 5.0f);
    CQDSCreature* l_pNear = Watcher(6.0f, 5.0f);
    CQDSCreature* l_pFar = Watcher(20.0f, 5.0f);
    uint32_t l_oidNear = l_pNear->m_idSelf;
    uint32_t l_oidFar = l_pFar->m_idSelf;
    uint32_t l_oidArea = m_pArea->m_idSelf;
    uint32_t l_oidNone = QD_OBJECT_INVALID;
    int32_t l_nRun = 0;
    float l_vPoint[3] = {20.0f, 5.0f, 0.0f};
    float l_fRange = 2.0f;
    float l_fTiny = 0.2f;
    // Checks one result and then empties the queue, so that the next case cannot pass on nodes
    // left over from this one. The id list is compared whole: an extra node or another order fails
    // as well.
    const auto l_after = [&](int a_nStatus, std::vector<uint32_t> a_ids) {
        EXPECT_EQ(a_nStatus, CQDSObject::ACTION_COMPLETE);
        EXPECT_EQ(QueuedIds(l_pWalker), a_ids);
        l_pWalker->ClearAllActions();
    };
    // At 1 unit the walker has already arrived, so the handler completes and queues nothing.
    l_after(Run(l_pWalker, 2, {{CQDSActionNode::PARAM_OBJECT, &l_oidNear}, {CQDSActionNode::PARAM_INTEGER, &l_nRun}}), {});
    // At 15 units the handler queues a wait (30), a move (1) and its own id again. The repeat
    // checks the distance anew after the move, which is how a target that has walked off gets
    // followed.
    l_after(Run(l_pWalker, 2, {{CQDSActionNode::PARAM_OBJECT, &l_oidFar}, {CQDSActionNode::PARAM_INTEGER, &l_nRun}}),
            {30, 1, 2});
    // The list stores addresses, not values. Changing l_vPoint[0] further down therefore changes
    // what the later runs see, without building the list again.
    const std::initializer_list<CQDSActionParam> l_pointInRange = {
        {CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]}, {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
        {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]}, {CQDSActionNode::PARAM_OBJECT, &l_oidArea},
        {CQDSActionNode::PARAM_OBJECT, &l_oidNone},  {CQDSActionNode::PARAM_INTEGER, &l_nRun},
        {CQDSActionNode::PARAM_FLOAT, &l_fRange}};
    l_after(Run(l_pWalker, 18, l_pointInRange), {30, 1, 18});
    l_after(Run(l_pWalker, 10, l_pointInRange), {30, 1, 10});
    // From x 5 to 6.5 is 1.5 units, inside the range of 2, where the point at x 20 was 15 units
    // away.
    l_vPoint[0] = 6.5f;
    l_after(Run(l_pWalker, 18, l_pointInRange), {});
    // A creature that may not walk cannot repeat a walk; a creature target needs ranges of 0.5.
    l_pWalker->m_nAbilityMask = static_cast<uint16_t>(l_pWalker->m_nAbilityMask & ~CQDSCreature::ABILITY_WALK);
    // The point is still 1.5 units away and within range, yet the node fails: the missing walk
    // ability decides here, not the distance.
    EXPECT_EQ(Run(l_pWalker, 10, l_pointInRange), CQDSObject::ACTION_FAILED);
    EXPECT_EQ(Run(l_pWalker, 17,
                  {{CQDSActionNode::PARAM_OBJECT, &l_oidFar},
                   {CQDSActionNode::PARAM_INTEGER, &l_nRun},
                   {CQDSActionNode::PARAM_FLOAT, &l_fTiny},
                   {CQDSActionNode::PARAM_FLOAT, &l_fRange}}),
              CQDSObject::ACTION_FAILED);
    // Without a route the next-leg node only waits.
    l_after(Run(l_pWalker, 4, {}), {30});
}

// Out of sight of its target the within-range move halves its ranges for the next try, but never
// takes the use range below the approach radius: two creatures' bodies stop them that far apart,
// and a closer use range would keep the move trying for ever once sight came back.
TEST_F(MoveActionTest, AWithinRangeMoveThatLostSightEndsWhenTheBodiesTouch)
{
    // A wall from x 14.5 to 15.5 across the middle tile stands between the two.
    Tiles(3, 3, {{}, {}, {}, {}, {kGeneratedWall, 0, 0}});
    // The two start 4 units apart with the wall between them, so both the distance and the blocked
    // line of sight keep the move from being done.
    CQDSCreature* l_pWalker = Watcher(12.5f, 15.0f);
    CQDSCreature* l_pTarget = Watcher(16.5f, 15.0f);
    uint32_t l_oidTarget = l_pTarget->m_idSelf;
    int32_t l_nRun = 1;
    float l_fRange = 2.0f;
    float l_fUseRange = 3.5f;
    float l_vPoint[3] = {};
    float l_fApproach = 0.0f;
    // Asks the walker for the approach radius to this target, the lower limit for the halved use
    // range. Taking it from the code keeps the expectation right for whatever body sizes the
    // fixture's creatures have. The point that comes back with it is not used.
    l_pWalker->GetUseRange(l_oidTarget, l_vPoint, l_fApproach);
    // Two tries behind the wall, each with the ranges the try before left.
    for (const float l_fHalved : {1.75f, 0.875f}) {
        // The first try turns the ranges 2 and 3.5 into 1 and 1.75, the second into 0.5 and 0.875,
        // with the approach radius replacing a use range that would fall below it.
        EXPECT_EQ(Run(l_pWalker, 17,
                      {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                       {CQDSActionNode::PARAM_INTEGER, &l_nRun},
                       {CQDSActionNode::PARAM_FLOAT, &l_fRange},
                       {CQDSActionNode::PARAM_FLOAT, &l_fUseRange}}),
                  CQDSObject::ACTION_COMPLETE);
        CTavLinkedList<CQDSActionNode>& r_queue = l_pWalker->GetActionQueue();
        // An assertion rather than an expectation, because the lines below dereference the tail
        // node and rely on it being the repeated 17.
        ASSERT_EQ(QueuedIds(l_pWalker), (std::vector<uint32_t>{30, 1, 17}));
        const CQDSActionNode* l_pAgain = r_queue.GetAtPos(r_queue.GetTailPos());
        EXPECT_FLOAT_EQ(l_pAgain->GetFloat(2), l_fRange * 0.5f);
        // The literals 1.75 and 0.875 also hold when the limit takes effect early. If the radius
        // were 2, the first try would leave 2, and the second would halve that to 1 and raise it
        // to 2 again, which is max(0.875, 2).
        EXPECT_FLOAT_EQ(l_pAgain->GetFloat(3), std::max(l_fHalved, l_fApproach)) << "approach radius " << l_fApproach;
        // The ranges for the next try come from the queued node, as they would if the queue ran
        // it. Both expectations above must come first, since they compare against the old
        // l_fRange.
        l_fRange = l_pAgain->GetFloat(2);
        l_fUseRange = l_pAgain->GetFloat(3);
        l_pWalker->ClearAllActions();
    }
    // Round the wall the target stands against the walker, in sight: the move is done.
    l_pTarget->SetPosition(12.5f + l_pWalker->GetCreaturePersonalSpace() + l_pTarget->GetCreaturePersonalSpace() + 0.05f,
                           15.0f, 0.0f, 0);
    // Runs with the reduced ranges the second try left behind. Without the lower limit the use
    // range could be smaller than the distance the bodies allow, and the handler would queue
    // itself once more.
    EXPECT_EQ(Run(l_pWalker, 17,
                  {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                   {CQDSActionNode::PARAM_INTEGER, &l_nRun},
                   {CQDSActionNode::PARAM_FLOAT, &l_fRange},
                   {CQDSActionNode::PARAM_FLOAT, &l_fUseRange}}),
              CQDSObject::ACTION_COMPLETE);
    EXPECT_TRUE(QueuedIds(l_pWalker).empty()) << "the move goes on with use range " << l_fUseRange;
}

// A flight with no tries left ends at once with an empty queue even though the bully is 1 unit
// away. With tries left it queues a wait, a move and itself with one try fewer, which bounds how
// long a creature can flee.
TEST_F(MoveActionTest, MoveAwayFleesWhileTriesLastAndNotWithNone)
{
    CQDSCreature* l_pCoward = Watcher(15.0f, 15.0f);
    CQDSCreature* l_pBully = Watcher(16.0f, 15.0f);
    uint32_t l_oidBully = l_pBully->m_idSelf;
    int32_t l_nRun = 1;
    float l_fDistance = 5.0f;
    int32_t l_nTries = 0;
    const std::initializer_list<CQDSActionParam> l_params = {{CQDSActionNode::PARAM_OBJECT, &l_oidBully},
                                                              {CQDSActionNode::PARAM_INTEGER, &l_nRun},
                                                              {CQDSActionNode::PARAM_FLOAT, &l_fDistance},
                                                              {CQDSActionNode::PARAM_INTEGER, &l_nTries}};
    EXPECT_EQ(Run(l_pCoward, 3, l_params), CQDSObject::ACTION_COMPLETE);
    EXPECT_TRUE(QueuedIds(l_pCoward).empty());

    // The parameter list holds the address of l_nTries, so this assignment is enough to give the
    // second run two tries.
    l_nTries = 2;
    EXPECT_EQ(Run(l_pCoward, 3, l_params), CQDSObject::ACTION_COMPLETE);
    ASSERT_EQ(QueuedIds(l_pCoward), (std::vector<uint32_t>{30, 1, 3}));
    CTavLinkedList<CQDSActionNode>& r_queue = l_pCoward->GetActionQueue();
    TavListPos l_pos = r_queue.GetHeadPos();
    // GetNext moves the position on as a side effect. Its return value is dropped because only the
    // step from the wait to the move is wanted.
    r_queue.GetNext(l_pos);
    const CQDSActionNode* l_pMove = r_queue.GetAtPos(l_pos);
    // Float 0 of the move is its target x. The bully stands at x 16, so fleeing from 15 must lead
    // to a smaller x.
    EXPECT_LT(l_pMove->GetFloat(0), 15.0f);
    EXPECT_NE(l_pMove->GetInteger(5) & CQDSCreature::MOVE_APPROACH, 0);
    r_queue.GetNext(l_pos);
    // Integer 3 is the try counter of the queued repeat: 2 tries minus the one just used leave 1.
    EXPECT_EQ(r_queue.GetAtPos(l_pos)->GetInteger(3), 1);
}

TEST_F(MoveActionTest, RandomWalkAtLevelZeroOnlyWaitsFifteenSeconds)
{
    CQDSCreature* l_pCow = Watcher(15.0f, 15.0f);
    float l_vCentre[3] = {15.0f, 15.0f, 0.0f};
    uint32_t l_oidArea = m_pArea->m_idSelf;
    const std::initializer_list<CQDSActionParam> l_params = {{CQDSActionNode::PARAM_FLOAT, &l_vCentre[0]},
                                                              {CQDSActionNode::PARAM_FLOAT, &l_vCentre[1]},
                                                              {CQDSActionNode::PARAM_FLOAT, &l_vCentre[2]},
                                                              {CQDSActionNode::PARAM_OBJECT, &l_oidArea}};
    // A wait is already pending when the handler runs. The queue checked below holds a single 30,
    // so the handler does not pile a second wait on top of an old one.
    l_pCow->AddAction(30, CQDSObject::kNewGroup);
    l_pCow->m_nAILevel = 0;
    EXPECT_EQ(Run(l_pCow, 45, l_params), CQDSObject::ACTION_COMPLETE);
    EXPECT_EQ(QueuedIds(l_pCow), (std::vector<uint32_t>{30, 45}));
    EXPECT_FLOAT_EQ(WaitSeconds(l_pCow), 15.0f);

    l_pCow->ClearAllActions();
    l_pCow->m_nAILevel = 2;
    // The offset is the face of a 15-sided die minus 8, giving -7 to 7. Face 12 gives 15 + 4 = 19
    // for x and face 6 gives 15 - 2 = 13 for y. The faces must be set in this order, because x is
    // drawn first.
    m_draws.Face(12, 15);  // x + 4
    m_draws.Face(6, 15);   // y - 2
    EXPECT_EQ(Run(l_pCow, 45, l_params), CQDSObject::ACTION_COMPLETE);
    // Above level 0 the walk comes before the wait; at level 0 there was no walk at all. In both
    // cases node 45 queues itself again at the end.
    ASSERT_EQ(QueuedIds(l_pCow), (std::vector<uint32_t>{1, 30, 45}));
    const CQDSActionNode* l_pMove = l_pCow->GetActionQueue().GetAtPos(l_pCow->GetActionQueue().GetHeadPos());
    EXPECT_FLOAT_EQ(l_pMove->GetFloat(0), 19.0f);
    EXPECT_FLOAT_EQ(l_pMove->GetFloat(1), 13.0f);
}

TEST_F(MoveActionTest, JumpToAnotherAreaLeavesAWaitForAPlayerAndAssociatesFollow)
{
    CQDSArea* l_pOther = OtherArea();
    CQDSCreature* l_pLord = Watcher(5.0f, 5.0f);
    CQDSCreature* l_pHound = Watcher(6.0f, 5.0f);
    // The bond is set by hand on both sides, the lord's list of associates and the hound's master
    // id.
    l_pLord->m_lstAssociates.Add(l_pHound->m_idSelf);
    l_pHound->m_oidMaster = l_pLord->m_idSelf;
    float l_vPoint[3] = {12.0f, 12.0f, 0.0f};
    uint32_t l_oidArea = l_pOther->m_idSelf;
    const std::initializer_list<CQDSActionParam> l_params = {{CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]},
                                                              {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
                                                              {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]},
                                                              {CQDSActionNode::PARAM_OBJECT, &l_oidArea}};
    // The handler moves the lord inside this call. The hound merely gets node 48 in its queue and
    // changes area when its own update runs that node.
    EXPECT_EQ(Run(l_pLord, 5, l_params), CQDSObject::ACTION_COMPLETE);
    EXPECT_EQ(l_pLord->m_oidArea, l_pOther->m_idSelf);
    // The tolerance leaves the handler room to land the creature on a suitable spot near the point
    // asked for.
    EXPECT_NEAR(l_pLord->m_vPosition[0], 12.0f, 0.5f);
    EXPECT_EQ(l_pLord->m_bJumped, 1);
    EXPECT_EQ(l_pLord->m_pPathfindInfo->m_nWalkCutCounter, 1);
    EXPECT_EQ(QueuedIds(l_pLord), (std::vector<uint32_t>{4}));
    EXPECT_EQ(QueuedIds(l_pHound), (std::vector<uint32_t>{48}));
    Update(l_pHound);
    EXPECT_EQ(l_pHound->m_oidArea, l_pOther->m_idSelf);

    CQDSCreature* l_pHero = Watcher(8.0f, 5.0f);
    l_pHero->m_bPlayerCharacter = 1;
    AddPlayer(l_pHero);
    EXPECT_EQ(Run(l_pHero, 5, l_params), CQDSObject::ACTION_COMPLETE);
    // A player's creature gets node 60 behind the route leg, unlike the lord, whose queue held
    // node 4 alone.
    EXPECT_EQ(QueuedIds(l_pHero), (std::vector<uint32_t>{4, 60}));
    // Until its player has loaded the area the route leg and the wait hold.
    Update(l_pHero);
    EXPECT_EQ(QueuedIds(l_pHero), (std::vector<uint32_t>{4, 60}));
}

TEST_F(MoveActionTest, JumpWithoutASafePointFailsAndLeavesTheCreature)
{
    CQDSCreature* l_pLord = Watcher(5.0f, 5.0f);
    // The point lies far outside the area while the area id is valid, so the failure can only come
    // from the search for a place to stand. Position and jump flag must then be as before the
    // call.
    float l_vPoint[3] = {500.0f, 500.0f, 0.0f};
    uint32_t l_oidArea = m_pArea->m_idSelf;
    EXPECT_EQ(Run(l_pLord, 5,
                  {{CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]},
                   {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
                   {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]},
                   {CQDSActionNode::PARAM_OBJECT, &l_oidArea}}),
              CQDSObject::ACTION_FAILED);
    EXPECT_FLOAT_EQ(l_pLord->m_vPosition[0], 5.0f);
    EXPECT_EQ(l_pLord->m_bJumped, 0);
}

TEST_F(MoveActionTest, FollowQueuesMoveRangeCheckAndWaitBeforeItself)
{
    CQDSCreature* l_pDog = Watcher(5.0f, 5.0f);
    CQDSCreature* l_pOwner = Watcher(15.0f, 5.0f);
    // The public call queues nothing but node 55. The steps appear when that node is run, which
    // the test does by hand further down with the same four values.
    EXPECT_EQ(l_pDog->AddFollowActions(l_pOwner->m_idSelf, 1, 2.0f, 3), 1);
    ASSERT_EQ(QueuedIds(l_pDog), (std::vector<uint32_t>{55}));
    uint32_t l_oidOwner = l_pOwner->m_idSelf;
    int32_t l_nRun = 1;
    float l_fDistance = 2.0f;
    int32_t l_nPlace = 3;
    l_pDog->ClearAllActions();
    EXPECT_EQ(Run(l_pDog, 55,
                  {{CQDSActionNode::PARAM_OBJECT, &l_oidOwner},
                   {CQDSActionNode::PARAM_INTEGER, &l_nRun},
                   {CQDSActionNode::PARAM_FLOAT, &l_fDistance},
                   {CQDSActionNode::PARAM_INTEGER, &l_nPlace}}),
              CQDSObject::ACTION_COMPLETE);
    // The follow node puts itself last, behind the move, the within-range check and the wait, so
    // following goes on until something else clears the queue.
    EXPECT_EQ(QueuedIds(l_pDog), (std::vector<uint32_t>{1, 17, 30, 55}));
    CTavLinkedList<CQDSActionNode>& r_queue = l_pDog->GetActionQueue();
    const CQDSActionNode* l_pMove = r_queue.GetAtPos(r_queue.GetHeadPos());
    ASSERT_EQ(l_pMove->m_nActionId, 1u);
    EXPECT_FLOAT_EQ(l_pMove->GetFloat(8), 15.0f);
    // The place in the formation travels inside the move's flag word. Masking and shifting back
    // must give the 3 that was passed in.
    EXPECT_EQ((l_pMove->GetInteger(5) & CQDSCreature::MOVE_FOLLOW_MASK) >> CQDSCreature::MOVE_FOLLOW_SHIFT, 3);
}

// Two creatures on the same point have no direction between them, a vector of length zero. The
// handler has to complete and leave the orientation at (1, 0) instead of normalising it. The
// creature straight up the y axis then turns it to (0, 1).
TEST_F(MoveActionTest, FacingAnObjectOnTheSamePointKeepsTheFacing)
{
    CQDSCreature* l_pCreature = Watcher(5.0f, 5.0f);
    CQDSCreature* l_pTwin = Watcher(5.0f, 5.0f);
    CQDSCreature* l_pNorth = Watcher(5.0f, 9.0f);
    uint32_t l_oidTwin = l_pTwin->m_idSelf;
    uint32_t l_oidNorth = l_pNorth->m_idSelf;
    EXPECT_EQ(Run(l_pCreature, 19, {{CQDSActionNode::PARAM_OBJECT, &l_oidTwin}}), CQDSObject::ACTION_COMPLETE);
    EXPECT_FLOAT_EQ(l_pCreature->m_vOrientation[0], 1.0f);
    EXPECT_EQ(Run(l_pCreature, 19, {{CQDSActionNode::PARAM_OBJECT, &l_oidNorth}}), CQDSObject::ACTION_COMPLETE);
    EXPECT_NEAR(l_pCreature->m_vOrientation[1], 1.0f, 1e-6f);
}

TEST_F(MoveActionTest, DriveWithThreeRepeatsRunsThreeFreeLegs)
{
    CQDSCreature* l_pDriver = Watcher(5.0f, 15.0f);
    // The length of one full leg, derived from the creature's own walk rate so that the
    // expectation follows the rate. Three repeats at angle 0 go straight along x, so the end is 5
    // plus three legs and y stays at 15.
    const float l_fLeg = l_pDriver->GetWalkRate() * 0.0004f;
    ASSERT_EQ(l_pDriver->AddDriveAction(CQDSObject::kNewGroup, 5.0f, 15.0f, 0, 7, 0x1, 3), 1);
    DriveOut(l_pDriver);
    EXPECT_NEAR(l_pDriver->m_vPosition[0], 5.0f + 3.0f * l_fLeg, 0.01f);
    EXPECT_NEAR(l_pDriver->m_vPosition[1], 15.0f, 0.01f);
    EXPECT_EQ(l_pDriver->m_bDriving, 0);
}

TEST_F(MoveActionTest, DrivingIntoAWallSlidesAlongItAtTheCosineFactor)
{
    // Floor, wall (x 14.5 to 15.5), floor; the driver stands as close to the wall as a walk along
    // it allows and drives at 45 degrees into it.
    Tiles(3, 1, {{kGeneratedFloor}, {kGeneratedWall}, {kGeneratedFloor}});
    // The wall's face is at x 14.5, so the driver starts 0.105 in front of it and the part of the
    // drive that points into the wall has no room.
    CQDSCreature* l_pDriver = Watcher(14.395f, 5.0f);
    const float l_fLeg = l_pDriver->GetWalkRate() * 0.0004f;
    // The angle is in tenths of a degree: 450 is the 45 degrees of the comment above.
    ASSERT_EQ(l_pDriver->AddDriveAction(CQDSObject::kNewGroup, 14.395f, 5.0f, 450, 7, 0x1, 1), 1);
    Update(l_pDriver, 100);
    // Checked after one update, while the slide is under way. At 45 degrees the part of the motion
    // along the wall is cos 45, about 0.707 of the speed.
    EXPECT_NEAR(l_pDriver->m_fDriveSpeedFactor, std::cos(3.14159265f / 4.0f), 0.02f);
    DriveOut(l_pDriver);
    EXPECT_LT(l_pDriver->m_vPosition[0], 14.41f);
    // The one leg is shortened by the same factor, all of it along y. The factor is read after the
    // drive has ended and still holds its last value.
    EXPECT_NEAR(l_pDriver->m_vPosition[1], 5.0f + l_fLeg * l_pDriver->m_fDriveSpeedFactor, 0.02f);
}

TEST_F(MoveActionTest, PartlyFreeDriveEndsShortOfTheWallAndLosesARepeat)
{
    Tiles(3, 1, {{kGeneratedFloor}, {kGeneratedWall}, {kGeneratedFloor}});
    CQDSCreature* l_pDriver = Watcher(14.0f, 5.0f);
    ASSERT_EQ(l_pDriver->AddDriveAction(CQDSObject::kNewGroup, 14.0f, 5.0f, 0, 7, 0x1, 2), 1);
    DriveOut(l_pDriver);
    // The body stops the driver between 14.3 and 14.4, short of the wall's face at 14.5, after a
    // leg that began at 14.
    EXPECT_GT(l_pDriver->m_vPosition[0], 14.3f);
    EXPECT_LE(l_pDriver->m_vPosition[0], 14.4f);
    // The one repeat left was used up by the short leg: no second leg slides along the wall.
    EXPECT_FLOAT_EQ(l_pDriver->m_vPosition[1], 5.0f);
}

// Where the client says the drive began: near enough to have been reached since the last update,
// or too far to be believed.
struct ClaimCase {
    const char* m_pName;
    // Added to the true x of 5 to form the start the client claims.
    float m_fOffset;
    // The x after one update: 5 when the claim changes nothing, the claimed x when it is taken.
    float m_fExpectedX;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClaimCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ClaimCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

// The fixture already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in that base a second time.
class DriveClaimTest : public MoveActionTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(DriveClaimTest, IssuingPointIsTakenOnlyWithinReach)
{
    const ClaimCase& r_case = GetParam();
    CQDSCreature* l_pDriver = Watcher(5.0f, 15.0f);
    // The flag argument is 0 here, where the other drives pass 0x1, and the expected x values
    // leave no room for a driven leg. The position after the update thus shows just whether the
    // claimed start was accepted.
    ASSERT_EQ(l_pDriver->AddDriveAction(CQDSObject::kNewGroup, 5.0f + r_case.m_fOffset, 15.0f, 0, 7, 0, 1), 1);
    Update(l_pDriver, 100);
    EXPECT_NEAR(l_pDriver->m_vPosition[0], r_case.m_fExpectedX, 0.05f);
}

// The case name becomes part of the test name, so each must be unique and made of letters, digits
// and underscores. A claim 0.3 away leaves the driver at 5, one 0.8 away moves it to 5.8, and one
// 20 away is ignored.
INSTANTIATE_TEST_SUITE_P(Cases, DriveClaimTest,
                         ::testing::Values(ClaimCase{"Close", 0.3f, 5.0f}, ClaimCase{"Reachable", 0.8f, 5.8f},
                                           ClaimCase{"TwentyAway", 20.0f, 5.0f}),
                         [](const ::testing::TestParamInfo<ClaimCase>& a_info) { return a_info.param.m_pName; });

}  // namespace
}  // namespace qdv::test
