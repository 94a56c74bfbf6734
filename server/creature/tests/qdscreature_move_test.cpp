// Moving to a point from the order to the last step: planning over updates, stepping with the
// world time, going around obstacles and pushing friends aside, trigger events, time-outs and a
// creature that cannot walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <cmath>
#include <cstdio>
#include <vector>

#include "actionfixture.h"
#include "servermessages/qdslastsent.h"
#include "serverworld/qdsdelayedaction.h"

namespace qdv::test {
namespace qdscreature_move_test {

using Ids = std::vector<uint32_t>;

// The object id as the creature's log lines print it.
std::string HexId(const CQDSCreature* a_pCreature)
{
    char l_aId[16];
    std::snprintf(l_aId, sizeof(l_aId), "%x", a_pCreature->m_idSelf);
    return l_aId;
}

class MoveTest : public ActionTest {
public:
    void Order(CQDSCreature* a_pCreature, float a_fX, float a_fY, uint32_t a_oidTarget = QD_OBJECT_INVALID,
               float a_fTimeout = 0.0f)
    {
        a_pCreature->AddMoveToPointAction(CQDSObject::kNewGroup, a_fX, a_fY, 0.0f, m_pArea->m_idSelf, a_oidTarget, 0,
                                          0.0f, a_fTimeout);
    }
    // AI updates of 100 ms until the queue is empty (at most a_nUpdates); the positions passed.
    std::vector<std::array<float, 2>> WalkOut(CQDSCreature* a_pCreature, int a_nUpdates = 400)
    {
        std::vector<std::array<float, 2>> l_track;
        for (int i = 0; i < a_nUpdates && a_pCreature->GetActionQueue().Count() > 0; ++i) {
            Update(a_pCreature);
            l_track.push_back({a_pCreature->m_vPosition[0], a_pCreature->m_vPosition[1]});
        }
        return l_track;
    }
};

TEST_F(MoveTest, WalksAroundAPillarToTheGoalAndStops)
{
    Tiles(3, 3, {{}, {}, {}, {}, {kGeneratedPillar}});
    CQDSCreature* l_pWalker = AddCreature(5.0f, 15.0f);
    Order(l_pWalker, 25.0f, 15.0f);
    const auto l_track = WalkOut(l_pWalker);
    ASSERT_EQ(l_pWalker->GetActionQueue().Count(), 0);
    EXPECT_NEAR(l_pWalker->m_vPosition[0], 25.0f, 0.05f);
    EXPECT_NEAR(l_pWalker->m_vPosition[1], 15.0f, 0.05f);
    EXPECT_EQ(l_pWalker->m_nAnimation, 0);
    bool l_bLeftTheLine = false;
    for (const auto& r_at : l_track) {
        EXPECT_FALSE(std::fabs(r_at[0] - 15.0f) < 0.6f && std::fabs(r_at[1] - 15.0f) < 0.6f)
            << r_at[0] << ", " << r_at[1];
        l_bLeftTheLine = l_bLeftTheLine || std::fabs(r_at[1] - 15.0f) > 0.5f;
    }
    EXPECT_TRUE(l_bLeftTheLine);
    // 20 units at 2 units a second, with the start and the slow end: about ten seconds.
    EXPECT_GT(l_track.size(), 100u);
    EXPECT_LT(l_track.size(), 200u);
}

TEST_F(MoveTest, APlannedPathGoesToTheObjectUpdateWhileTheCreatureWalksIt)
{
    Tiles(3, 3, {{}, {}, {}, {}, {kGeneratedPillar}});
    CQDSCreature* l_pWalker = AddCreature(5.0f, 15.0f);
    l_pWalker->m_nPathPointsSent = 7;
    Order(l_pWalker, 25.0f, 15.0f);
    for (int i = 0; i < 20 && l_pWalker->m_lstPathPoints.empty(); ++i) {
        Update(l_pWalker);
    }
    const std::vector<float>& r_lstPoints = l_pWalker->m_lstPathPoints;
    ASSERT_GE(r_lstPoints.size(), 6u) << "a path around the pillar has a corner";
    ASSERT_EQ(r_lstPoints.size() % 2, 0u);
    EXPECT_EQ(r_lstPoints, l_pWalker->m_pPathfindInfo->m_aFinalPath);
    EXPECT_NEAR(r_lstPoints[r_lstPoints.size() - 2], 25.0f, 0.01f);
    EXPECT_NEAR(r_lstPoints.back(), 15.0f, 0.01f);
    EXPECT_EQ(l_pWalker->m_nPathPointsSent, 0);
    EXPECT_TRUE(l_pWalker->m_nAnimation == 2 || l_pWalker->m_nAnimation == 4);
}

TEST_F(MoveTest, StepsScaleWithWorldTimeAndAStandstillNeverMoves)
{
    CQDSCreature* l_pWalker = AddCreature(5.0f, 5.0f);
    Order(l_pWalker, 25.0f, 5.0f);
    Update(l_pWalker, 1000);
    // Accelerating from the kept factor 1.0: one second at 2 units a second.
    EXPECT_NEAR(l_pWalker->m_vPosition[0], 7.0f, 0.01f);
    Update(l_pWalker, 0);
    EXPECT_NEAR(l_pWalker->m_vPosition[0], 7.0f, 0.01f);
    // Without a speed the creature keeps its place and its factor.
    l_pWalker->m_pStats->m_fWalkRate = 0.0f;
    const float l_fFactor = l_pWalker->m_fWalkSpeedFactor;
    Update(l_pWalker, 500);
    EXPECT_FLOAT_EQ(l_pWalker->m_vPosition[0], 7.0f);
    EXPECT_FALSE(std::isnan(l_pWalker->m_vPosition[1]));
    EXPECT_FLOAT_EQ(l_pWalker->m_fWalkSpeedFactor, l_fFactor);
}

TEST_F(MoveTest, PassingThroughATriggerGivesEnterThenExit)
{
    CQDSCreature* l_pWalker = AddCreature(5.0f, 5.0f);
    CQDSObject* l_pThin = AddTrigger(10.0f, 10.05f);
    CQDSObject* l_pWide = AddTrigger(12.0f, 14.0f);
    Order(l_pWalker, 20.0f, 5.0f);
    WalkOut(l_pWalker);
    EXPECT_EQ(ScriptEventsTo(l_pThin->m_idSelf), (Ids{12, 13}));
    EXPECT_EQ(ScriptEventsTo(l_pWide->m_idSelf), (Ids{12, 13}));
    EXPECT_EQ(l_pWalker->m_aContainingObjects.num, 0);
    for (const PostedEvent& r_event : Events()) {
        EXPECT_EQ(r_event.m_oidCaller, l_pWalker->m_idSelf);
    }
}

TEST_F(MoveTest, FacingATriggerLooksAtTheMiddleOfItsOutline)
{
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    // Placed at (10, 1); its outline reaches far up the y axis.
    CQDSObject* l_pTrigger = AddTrigger(10.0f, 12.0f);
    CQDSActionNode l_node(19);
    uint32_t l_oidTrigger = l_pTrigger->m_idSelf;
    l_node.SetParameter(0, CQDSActionNode::PARAM_OBJECT, &l_oidTrigger);
    EXPECT_EQ(l_pCreature->HandleAction(&l_node), CQDSObject::ACTION_COMPLETE);
    EXPECT_GT(l_pCreature->m_vOrientation[1], 0.99f);
}

TEST_F(MoveTest, AFriendInTheWayIsBumpedAsideAndAStrangerBlocks)
{
    CQDSCreature* l_pWalker = AddCreature(5.0f, 5.0f);
    CQDSCreature* l_pFriend = AddCreature(9.0f, 5.0f);
    l_pWalker->m_lstAssociates.Add(l_pFriend->m_idSelf);
    Order(l_pWalker, 14.0f, 5.0f);
    // The planner goes around creatures: let the friend step in after the path is found.
    l_pFriend->SetPosition(30.0f, 30.0f, 0.0f, 0);
    Update(l_pWalker);
    l_pFriend->SetPosition(9.0f, 5.0f, 0.0f, 0);
    WalkOut(l_pWalker);
    EXPECT_NEAR(l_pWalker->m_vPosition[0], 14.0f, 0.05f);
    EXPECT_GT(std::fabs(l_pFriend->m_vPosition[1] - 5.0f), 0.5f);

    // Someone else is not pushed: the walker stops in front of it and hears it blocked.
    CQDSCreature* l_pStranger = AddCreature(9.0f, 15.0f);
    CQDSCreature* l_pOther = AddCreature(5.0f, 15.0f);
    Order(l_pOther, 14.0f, 15.0f);
    l_pStranger->SetPosition(30.0f, 30.0f, 0.0f, 0);
    Update(l_pOther);
    l_pStranger->SetPosition(9.0f, 15.0f, 0.0f, 0);
    WalkOut(l_pOther);
    EXPECT_LT(l_pOther->m_vPosition[0], 9.0f);
    EXPECT_FLOAT_EQ(l_pStranger->m_vPosition[0], 9.0f);
    EXPECT_FLOAT_EQ(l_pStranger->m_vPosition[1], 15.0f);
    EXPECT_EQ(ScriptEventsTo(l_pOther->m_idSelf), Ids{31});
    // The walk counts as cut, once.
    EXPECT_EQ(l_pOther->m_pPathfindInfo->m_nWalkCutCounter, 1);
}

TEST_F(MoveTest, TimeOutPostsItsEventOnceAndTheMoveGoesOn)
{
    CQDSCreature* l_pWalker = AddCreature(5.0f, 5.0f);
    Order(l_pWalker, 25.0f, 5.0f, QD_OBJECT_INVALID, 30.0f);
    for (int i = 0; i < 5; ++i) {
        Update(l_pWalker);
    }
    int l_nTimeouts = 0;
    for (const PostedEvent& r_event : Events()) {
        if (r_event.m_nEventId == QD_AI_EVENT_ACTION) {
            ++l_nTimeouts;
            EXPECT_EQ(r_event.m_oidObject, l_pWalker->m_idSelf);
        }
    }
    EXPECT_EQ(l_nTimeouts, 1);
    EXPECT_GT(l_pWalker->m_vPosition[0], 5.0f);
    CTavLinkedList<CQDSActionNode>& r_queue = l_pWalker->GetActionQueue();
    ASSERT_EQ(r_queue.Count(), 1);
    EXPECT_EQ(r_queue.GetAtPos(r_queue.GetHeadPos())->GetInteger(5) & CQDSCreature::MOVE_TIMEOUT, 0);
}

TEST_F(MoveTest, TimedOutMoveStillQueuedEndsInAJumpToItsPoint)
{
    CQDSCreature* l_pWalker = AddCreature(5.0f, 5.0f);
    Order(l_pWalker, 25.0f, 5.0f, QD_OBJECT_INVALID, 30.0f);
    Update(l_pWalker);
    CTavLinkedList<CQDSActionNode>& r_queue = l_pWalker->GetActionQueue();
    ASSERT_EQ(r_queue.Count(), 1);
    const uint16_t l_nGroup = static_cast<uint16_t>(r_queue.GetAtPos(r_queue.GetHeadPos())->m_nGroupId);
    const auto l_timeOut = [&](uint16_t a_nGroup) {
        auto* l_pRecord = new CQDSDelayedAction;
        l_pRecord->m_nActionId = 1;
        l_pRecord->m_nGroupId = a_nGroup;
        l_pRecord->m_oidTargetArea = m_pArea->m_idSelf;
        l_pRecord->m_vTargetLocation[0] = 25.0f;
        l_pRecord->m_vTargetLocation[1] = 5.0f;
        l_pWalker->EventHandler(QD_AI_EVENT_ACTION, l_pWalker->m_idSelf, l_pRecord, m_nDay, m_nTime);
    };
    // A group that is no longer queued: the creature stays where it is.
    const float l_fBefore = l_pWalker->m_vPosition[0];
    l_timeOut(static_cast<uint16_t>(l_nGroup + 1));
    EXPECT_EQ(r_queue.Count(), 1);
    EXPECT_FLOAT_EQ(l_pWalker->m_vPosition[0], l_fBefore);
    // The move still queued: it is dropped and the creature is at its point at once (what follows
    // a jump is queued after it).
    l_timeOut(l_nGroup);
    EXPECT_EQ(QueuedIds(l_pWalker), Ids{4});
    EXPECT_NEAR(l_pWalker->m_vPosition[0], 25.0f, 0.5f);
    EXPECT_NEAR(l_pWalker->m_vPosition[1], 5.0f, 0.5f);
}

TEST_F(MoveTest, NoLegsFailsOnlyAfterTheTargetWasFollowed)
{
    CQDSCreature* l_pWalker = AddCreature(5.0f, 5.0f);
    l_pWalker->m_bPlayerCharacter = 1;
    CQDSPlayer* l_pPlayer = AddPlayer(l_pWalker);
    // What the player's client was last sent of the walker: where it stood and where its path
    // ended.
    auto* l_pRecord = new CQDSLastSentObject;
    l_pRecord->m_nObjectId = l_pWalker->m_idSelf;
    l_pRecord->m_vPosition[0] = 5.0f;
    l_pRecord->m_vPosition[1] = 5.0f;
    l_pRecord->m_vPathEnd[0] = 20.0f;
    l_pRecord->m_vPathEnd[1] = 20.0f;
    l_pPlayer->m_lstLastUpdateObjects.AddTail(l_pRecord);
    CQDSCreature* l_pTarget = AddCreature(20.0f, 20.0f);
    l_pWalker->m_nAbilityMask = static_cast<uint16_t>(0xffff & ~CQDSCreature::ABILITY_WALK);
    l_pWalker->AddMoveToPointAction(CQDSObject::kNewGroup, 25.0f, 5.0f, 0.0f, m_pArea->m_idSelf, l_pTarget->m_idSelf,
                                    0, 1.0f, 0.0f, 1, 9);
    // The target is far from the requested point: the move is aimed at it first.
    Update(l_pWalker);
    CTavLinkedList<CQDSActionNode>& r_queue = l_pWalker->GetActionQueue();
    ASSERT_EQ(r_queue.Count(), 1);
    CQDSActionNode* l_pNode = r_queue.GetAtPos(r_queue.GetHeadPos());
    EXPECT_NEAR(l_pNode->GetFloat(0), 20.0f, 1.0f);
    EXPECT_NEAR(l_pNode->GetFloat(1), 20.0f, 1.0f);
    EXPECT_FLOAT_EQ(l_pRecord->m_vPathEnd[0], 20.0f);
    Update(l_pWalker);
    EXPECT_EQ(r_queue.Count(), 0);
    EXPECT_FLOAT_EQ(l_pWalker->m_vPosition[0], 5.0f);
    // The failed move makes the next update send the walker where it stands with its path state,
    // and takes the order's client path number (9) back by one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(l_pRecord->m_vPosition[i], 0.0f);
    }
    EXPECT_EQ(l_pRecord->m_nPathState, 0xFFFF);
    EXPECT_EQ(l_pRecord->m_nLastClientPathNumber, 8);
}

TEST_F(MoveTest, UnreachableGoalFailsAfterAShortWait)
{
    Tiles(3, 3, {{}, {}, {}, {}, {-1}});
    CQDSCreature* l_pWalker = AddCreature(5.0f, 15.0f);
    Order(l_pWalker, 15.0f, 15.0f);
    // A player's click wants no partial walk.
    l_pWalker->GetActionQueue().GetAtPos(l_pWalker->GetActionQueue().GetHeadPos())->m_lstParamValues[5].m_nBits |=
        CQDSCreature::MOVE_PLAYER_PATH;
    for (int i = 0; i < 50 && QueuedIds(l_pWalker) == Ids{1}; ++i) {
        Update(l_pWalker);
    }
    EXPECT_EQ(QueuedIds(l_pWalker), Ids{30});
    EXPECT_FLOAT_EQ(l_pWalker->m_vPosition[0], 5.0f);
}

TEST_F(MoveTest, AnUnreachableGoalTriedAgainAndAgainLogsItsFailureOnceUntilTheGoalChanges)
{
    Tiles(3, 3, {{}, {}, {}, {}, {-1}});
    CQDSCreature* l_pWalker = AddCreature(5.0f, 15.0f);
    const std::string l_sFailed = qdscreature_move_test::HexId(l_pWalker) + " Plot Path Not Successful\n";
    // The creature goes for the point again whenever its last try has failed, as an idle
    // creature's script does; each try fails within a few updates.
    const auto l_tryFor = [&](float a_fX, float a_fY, int a_nUpdates) {
        int l_nTries = 0;
        for (int i = 0; i < a_nUpdates; ++i) {
            if (QueuedIds(l_pWalker).empty() || QueuedIds(l_pWalker) == Ids{30}) {
                l_pWalker->ClearAllActions();
                Order(l_pWalker, a_fX, a_fY);
                // A player's click wants no partial walk, so the search fails outright.
                l_pWalker->GetActionQueue().GetAtPos(l_pWalker->GetActionQueue().GetHeadPos())
                    ->m_lstParamValues[5].m_nBits |= CQDSCreature::MOVE_PLAYER_PATH;
                ++l_nTries;
            }
            Update(l_pWalker);
        }
        return l_nTries;
    };
    const auto l_failuresLogged = [&] {
        m_base.m_pDebug->FlushLogFile();
        const std::string l_sLog = m_install.ReadFile("logs/testLog1.txt");
        size_t l_nCount = 0;
        for (size_t l_nAt = l_sLog.find(l_sFailed); l_nAt != std::string::npos;
             l_nAt = l_sLog.find(l_sFailed, l_nAt + 1)) {
            ++l_nCount;
        }
        return l_nCount;
    };

    EXPECT_GE(l_tryFor(15.0f, 15.0f, 60), 5);
    EXPECT_EQ(l_failuresLogged(), 1u);
    EXPECT_GE(l_tryFor(14.0f, 16.0f, 30), 2);
    EXPECT_EQ(l_failuresLogged(), 2u) << "another goal is logged again";
    l_tryFor(15.0f, 15.0f, 30);
    EXPECT_EQ(l_failuresLogged(), 3u) << "and so is the first goal once more";
    EXPECT_FLOAT_EQ(l_pWalker->m_vPosition[0], 5.0f);
}

}  // namespace qdscreature_move_test
}  // namespace qdv::test

namespace qdv::test {
namespace qdscreature_move_test {

struct BumpCase {
    const char* name;
    bool friendAssociate;
    bool walkerPlayer;
    bool otherPlayer;
    int32_t otherAnimation;
    uint32_t otherFirstAction;  // 0: nothing queued
    bool otherInCombat;
    int expected;
};

void PrintTo(const BumpCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.name; }

class BumpCases : public MoveTest, public ::testing::WithParamInterface<BumpCase> {};

TEST_P(BumpCases, BumpRule)
{
    const BumpCase& c = GetParam();
    CQDSCreature* l_pWalker = AddCreature(5.0f, 5.0f);
    CQDSCreature* l_pOther = AddCreature(7.0f, 5.0f);
    if (c.friendAssociate) {
        l_pWalker->m_lstAssociates.Add(l_pOther->m_idSelf);
    }
    l_pWalker->m_bPlayerCharacter = c.walkerPlayer ? 1 : 0;
    l_pOther->m_bPlayerCharacter = c.otherPlayer ? 1 : 0;
    l_pOther->m_nAnimation = c.otherAnimation;
    l_pOther->m_bInCombat = c.otherInCombat ? 1 : 0;
    if (c.otherFirstAction != 0) {
        l_pOther->AddAction(c.otherFirstAction, CQDSObject::kNewGroup);
    }
    EXPECT_EQ(l_pWalker->GetCanBump(l_pOther), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BumpCases,
    ::testing::Values(BumpCase{"IdleHenchman", true, false, false, 0, 0, false, 1},
                      BumpCase{"NeutralStranger", false, false, false, 0, 0, false, 0},
                      BumpCase{"HenchmanLyingDown", true, false, false, 6, 0, false, 0},
                      BumpCase{"HenchmanInCombat", true, false, false, 0, 0, true, 0},
                      BumpCase{"BusyHenchman", true, false, false, 0, 30, false, 0},
                      BumpCase{"PlayersIdleFriend", true, true, true, 0, 0, false, 1},
                      BumpCase{"PlayersBusyFriend", true, true, true, 0, 30, false, 0},
                      BumpCase{"PlayerBumpsWaitingHenchman", true, true, false, 0, 30, false, 1},
                      BumpCase{"PlayerSparesAttackingHenchman", true, true, false, 0, 12, false, 0},
                      BumpCase{"PlayerSparesCastingHenchman", true, true, false, 0, 15, false, 0},
                      BumpCase{"NonPlayerNeverBumpsPlayer", true, false, true, 0, 0, false, 0}),
    [](const ::testing::TestParamInfo<BumpCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(MoveTest, BlockedStraightPushMovesTheFriendBehindTheWalker)
{
    CQDSCreature* l_pWalker = AddCreature(5.0f, 15.0f);
    CQDSCreature* l_pFriend = AddCreature(7.0f, 15.0f);
    l_pWalker->m_lstAssociates.Add(l_pFriend->m_idSelf);
    l_pWalker->SetOrientation(1.0f, 0.0f, 0.0f);
    // The straight push would end inside the pillar at (15, 15): the friend at (14, 15) goes
    // behind the walker's back instead.
    Tiles(3, 3, {{}, {}, {}, {}, {kGeneratedPillar}});
    l_pFriend->SetPosition(13.9f, 15.0f, 0.0f, 0);
    l_pWalker->SetPosition(12.0f, 15.0f, 0.0f, 0);
    const float l_vStart[3] = {12.0f, 15.0f, 0.0f};
    const float l_vEnd[3] = {14.0f, 15.0f, 0.0f};
    ASSERT_EQ(l_pWalker->Bump(l_pFriend, l_vStart, l_vEnd), 1);
    EXPECT_LT(l_pFriend->m_vPosition[0], 13.9f);
    EXPECT_FLOAT_EQ(l_pWalker->m_vPosition[0], 12.0f);
}

}  // namespace qdscreature_move_test
}  // namespace qdv::test
