// The players' orders (Input): what each order queues on the player's creature, what it asks of
// the combat round, and the states and objects that make an order do nothing.
#include <cmath>
#include <limits>

#include "gamegeometry/qdwalkmesh.h"
#include "inputfixture.h"
#include "servermessages/qdsinputfields.h"
#include "tavbase/twoda.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tilegridarea.h"

namespace qdv::test {
namespace {

using Writer = std::function<void(CQDSMessage&)>;

// The attack, talk, unlock and lock orders share this layout of a single object id. The id is
// captured by value because the returned writer runs after this function has ended.
Writer TargetFields(uint32_t a_oidTarget)
{
    return [=](CQDSMessage& r_message) { r_message.WriteObjectId(a_oidTarget); };
}

// The kind is a number of the request, not of the queued action. In the table below kind 21 on a
// door queues action 20, and kind 3 on a placeable queues action 21.
Writer OpenCloseFields(uint32_t a_oidTarget, uint16_t a_nKind)
{
    return [=](CQDSMessage& r_message) {
        r_message.WriteObjectId(a_oidTarget);
        r_message.WriteWord(a_nKind);
    };
}

// The fields are animation 11, the target, the point (3, 4, 0) and a last float of 2.5. Given
// QD_OBJECT_INVALID as the target, the creature turns to the point; given another object, it faces
// that object and the point goes unused.
Writer AnimationFields(uint32_t a_oidTarget)
{
    return [=](CQDSMessage& r_message) {
        r_message.WriteWord(11);
        r_message.WriteObjectId(a_oidTarget);
        r_message.WriteFloat(3.0f);
        r_message.WriteFloat(4.0f);
        r_message.WriteFloat(0.0f);
        r_message.WriteFloat(2.5f);
    };
}

// The two bits have separate effects: the first reaches the container panel's opened value, the
// second makes the placeable receive its used event.
Writer UseFields(uint32_t a_oidPlaceable, bool a_bOpen, bool a_bEvent)
{
    return [=](CQDSMessage& r_message) {
        r_message.WriteObjectId(a_oidPlaceable);
        r_message.WriteBool(a_bOpen ? 1 : 0);
        r_message.WriteBool(a_bEvent ? 1 : 0);
    };
}

// The values after the point are distinct, so a test can tell where each one lands: 900, 4 and 1
// come back as integers 2, 3 and 4 of the queued action 51.
Writer MoveToFields(float a_fX, float a_fY)
{
    return [=](CQDSMessage& r_message) {
        r_message.WriteFloat(a_fX);
        r_message.WriteFloat(a_fY);
        r_message.WriteWord(900, 12);
        r_message.WriteByte(4);
        r_message.WriteByte(1);
    };
}

// The two floats are a direction, not a point in the area, and need not have length 1.
Writer FaceFields(float a_fX, float a_fY)
{
    return [=](CQDSMessage& r_message) {
        r_message.WriteFloat(a_fX);
        r_message.WriteFloat(a_fY);
    };
}

const Writer kNoFields = [](CQDSMessage&) {};

class InputWalkTest : public InputTest {};

// The walk must both end the fight and queue the move. The opponent doubles as the object the walk
// is heading for, so its id is expected in the action even though it is dropped as the attack
// target.
TEST_F(InputWalkTest, AWalkLeavesCombatAndQueuesAMoveToThePoint)
{
    CQDSObject* l_pOpponent = AddObject(QD_OBJECT_TYPE_PLACEABLE, 12.0f, 10.0f);
    Creature().m_bInCombat = 1;
    Creature().m_oidAttackTarget = l_pOpponent->m_idSelf;
    EnterCombat();
    EXPECT_EQ(Send(Order(QD_INPUT_WALK, WalkFields(Area().m_idSelf, 20.0f, 14.0f, 7, true, 1, l_pOpponent->m_idSelf))),
              1);
    ASSERT_EQ(QueuedIds(), std::vector<uint32_t>{1});
    const CQDSActionNode* l_pMove = Queued(0);
    EXPECT_EQ(l_pMove->GetFloat(0), 20.0f);
    EXPECT_EQ(l_pMove->GetFloat(1), 14.0f);
    EXPECT_EQ(l_pMove->GetObjectId(3), Area().m_idSelf);
    EXPECT_EQ(l_pMove->GetObjectId(4), l_pOpponent->m_idSelf);
    // The two walks of this test show both ends of the flags: true and 1 give the run and player
    // path bits together, while false and 0 give 0 in the second walk below.
    EXPECT_EQ(l_pMove->GetInteger(5), CQDSCreature::MOVE_RUN | CQDSCreature::MOVE_PLAYER_PATH);
    EXPECT_EQ(l_pMove->GetInteger(7), 7);
    EXPECT_EQ(Creature().m_bInCombat, 0);
    EXPECT_EQ(Creature().m_oidAttackTarget, QD_OBJECT_INVALID);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"CombatMode 0", "DropAttacks"}));

    // A walk toward nothing that exists moves to the point alone.
    EXPECT_EQ(Send(Order(QD_INPUT_WALK, WalkFields(Area().m_idSelf, 21.0f, 14.0f, 8, false, 0, 0x12345))), 1);
    // The queue still holds a single action, so the second walk replaced the first instead of
    // lining up behind it.
    ASSERT_EQ(QueuedIds(), std::vector<uint32_t>{1});
    // The id 0x12345 belongs to no object. The order is still accepted, but the action carries
    // QD_OBJECT_INVALID in place of the unknown id.
    EXPECT_EQ(Queued(0)->GetObjectId(4), QD_OBJECT_INVALID);
    EXPECT_EQ(Queued(0)->GetInteger(5), 0);
}

TEST_F(InputWalkTest, AClickCloseToTheWalkUnderWayOnlyRenumbersIt)
{
    // The walk under way: its move at the head of the queue, its goal in the walk data.
    Creature().AddMoveToPointAction(CQDSObject::kNewGroup, 20.0f, 14.0f, 0.0f, Area().m_idSelf, QD_OBJECT_INVALID, 0,
                                    0.0f, 0.0f);
    // The goal fields are filled in by hand because the action was only queued and nothing has
    // carried it out yet. They must agree with the action above for the click to count as close to
    // the walk.
    CQDSPathfindInfo& r_walk = *Creature().m_pPathfindInfo;
    r_walk.m_vFinalGoal[0] = 20.0f;
    r_walk.m_vFinalGoal[1] = 14.0f;
    r_walk.m_vFinalGoal[2] = 0.0f;
    r_walk.m_oidFinalGoalArea = Area().m_idSelf;
    const CQDSActionNode* l_pWalk = Queued(0);
    EnterCombat();
    EXPECT_EQ(Send(Order(QD_INPUT_WALK, WalkFields(Area().m_idSelf, 20.05f, 14.0f, 9, false))), 1);
    // Comparing the node's address, and not just its id, shows that the same action is still in
    // the queue. A replaced walk would have the same id 1.
    EXPECT_EQ(Queued(0), l_pWalk);
    EXPECT_EQ(QueuedIds(), std::vector<uint32_t>{1});
    // The click is 0.05 from the goal, so the walk goes on and only the client's path number
    // changes, to 9. The fight isn't left either, as the empty list of effects shows.
    EXPECT_EQ(r_walk.m_nClientPathNumber, 9u);
    EXPECT_TRUE(Effects().empty());

    // 0.2 away is a new walk.
    EXPECT_EQ(Send(Order(QD_INPUT_WALK, WalkFields(Area().m_idSelf, 20.2f, 14.0f, 10, false))), 1);
    EXPECT_EQ(QueuedIds(), std::vector<uint32_t>{1});
    EXPECT_EQ(Queued(0)->GetInteger(7), 10);

    // Once the walk was cleared, its goal left in the walk data does not swallow a new click.
    Creature().ClearAllActions();
    // The goal is written back so that it matches the coming click exactly while the queue is
    // empty. If the distance alone decided, the click would renumber a walk that no longer exists
    // and the creature would stand still.
    r_walk.m_vFinalGoal[0] = 20.0f;
    r_walk.m_oidFinalGoalArea = Area().m_idSelf;
    EXPECT_EQ(Send(Order(QD_INPUT_WALK, WalkFields(Area().m_idSelf, 20.0f, 14.0f, 11, false))), 1);
    ASSERT_EQ(QueuedIds(), std::vector<uint32_t>{1});
    EXPECT_EQ(Queued(0)->GetInteger(7), 11);
}

// The area made walkable (a grid of floor tiles, 30 by 30), for the steps of a fight.
class InputStepTest : public InputTest {
protected:
    // The walkmesh needs its surface material table before the tiles are laid, so the table is
    // loaded and registered first.
    InputStepTest()
    {
        const std::string l_sText = RulesDataText("surfacemat.2da");
        // The pointer and the length both shift by 8, so the loader starts after the first eight
        // characters and still ends where the text ends. EXPECT is used because the ASSERT macros
        // return from the function, which a constructor does not allow.
        EXPECT_TRUE(m_materials.Load2DArrayFromText(l_sText.data() + 8, static_cast<uint32_t>(l_sText.size() - 8)));
        CQDWalkMesh::SetSurfaceMaterialTable(&m_materials);
        // The records are a member so that they stay alive for the whole test, after the tiles
        // have been placed from them. Three by three tiles cover the 30 by 30 area, which makes
        // each tile 10 wide.
        m_pRecords = std::make_unique<GeneratedTileRecords>();
        PlaceGeneratedTiles(Area(), *m_pRecords, 3, 3);
    }
    // The table is registered through a static function and points into this object. The body of a
    // destructor runs before the members are destroyed, so the pointer is cleared while
    // m_materials still exists and no later test meets a dangling one.
    ~InputStepTest() override { CQDWalkMesh::SetSurfaceMaterialTable(nullptr); }

    C2DA m_materials;
    std::unique_ptr<GeneratedTileRecords> m_pRecords;
};

TEST_F(InputStepTest, AClickCloseByInCombatIsAStepAroundTheOpponent)
{
    // The creature stands at (10, 10), its opponent 2 to the east; a step is 0.8 long and pauses
    // the round for the creature itself.
    CQDSObject* l_pOpponent = AddObject(QD_OBJECT_TYPE_PLACEABLE, 12.0f, 10.0f);
    CQDSCombatRound& r_round = *Creature().m_pCombatRound;
    Creature().m_bCombatReady = 1;
    struct Case {
        const char* name;
        float x;
        float y;
        float movedX;  // the sign of the move east
        float movedY;  // the sign of the move north
    };
    // The side of the creature that was clicked picks the step, not the exact point. The forward
    // click lies 1.2 east and 0.3 north, yet the step has no northward part. The left and right
    // clicks also bring the creature a little east, toward the opponent.
    const Case l_cases[] = {
        {"Forward", 11.2f, 10.3f, 1.0f, 0.0f},
        {"Back", 8.7f, 9.8f, -1.0f, 0.0f},
        {"Left", 10.3f, 11.3f, 1.0f, 1.0f},
        {"Right", 10.2f, 8.6f, 1.0f, -1.0f},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        // The previous case moved the creature 0.8 and paused the round, so the position, the
        // pause and the timer are all put back. Otherwise the checks below could pass on what an
        // earlier case left behind.
        Creature().SetPosition(10.0f, 10.0f, 0.0f, 0);
        r_round.SetRoundPaused(0, QD_OBJECT_INVALID);
        r_round.m_nPauseTimer = 0;
        Creature().m_bInCombat = 1;
        Creature().m_oidAttackTarget = l_pOpponent->m_idSelf;
        EXPECT_EQ(Send(Order(QD_INPUT_WALK, WalkFields(Area().m_idSelf, l_case.x, l_case.y, 1, false))), 1);
        // A step moves the creature at once, without an action in the queue, and the fight goes
        // on.
        EXPECT_TRUE(QueuedIds().empty());
        EXPECT_EQ(Creature().m_bInCombat, 1);
        EXPECT_EQ(r_round.m_bRoundPaused, 1);
        EXPECT_EQ(r_round.m_oidRoundPausedBy, Creature().m_idSelf);
        EXPECT_EQ(r_round.m_nPauseTimer, 500);
        const float l_fEast = Creature().m_vPosition[0] - 10.0f;
        const float l_fNorth = Creature().m_vPosition[1] - 10.0f;
        // The length is the same for all four clicks, although they lie between about 1.24 and
        // 1.41 from the creature.
        EXPECT_NEAR(std::sqrt(l_fEast * l_fEast + l_fNorth * l_fNorth), 0.8f, 0.01f);
        // The movement is reduced to its sign, with anything within 0.01 counting as none: 0.8
        // becomes 1, -0.8 becomes -1 and 0.005 becomes 0. Only these exact values can come out, so
        // comparing floats for equality works here.
        EXPECT_EQ(l_fEast > 0.01f ? 1.0f : l_fEast < -0.01f ? -1.0f : 0.0f, l_case.movedX);
        EXPECT_EQ(l_fNorth > 0.01f ? 1.0f : l_fNorth < -0.01f ? -1.0f : 0.0f, l_case.movedY);
    }

    // Without an opponent the round pauses and nothing steps; 1.6 away the creature walks off.
    Creature().SetPosition(10.0f, 10.0f, 0.0f, 0);
    r_round.SetRoundPaused(0, QD_OBJECT_INVALID);
    r_round.m_nPauseTimer = 0;
    Creature().m_oidAttackTarget = QD_OBJECT_INVALID;
    EXPECT_EQ(Send(Order(QD_INPUT_WALK, WalkFields(Area().m_idSelf, 11.0f, 10.0f, 1, false))), 1);
    EXPECT_EQ(r_round.m_bRoundPaused, 1);
    EXPECT_EQ(r_round.m_oidRoundPausedBy, Creature().m_idSelf);
    EXPECT_EQ(r_round.m_nPauseTimer, 500);
    EXPECT_EQ(Creature().m_vPosition[0], 10.0f);
    EXPECT_EQ(Creature().m_vPosition[1], 10.0f);
    EXPECT_TRUE(QueuedIds().empty());
    Creature().m_oidAttackTarget = l_pOpponent->m_idSelf;
    // The opponent is set again, so distance is what separates this click from a step. The
    // right-hand click at about 1.41 was still a step; at 1.6 the creature leaves combat and a
    // move is queued.
    EXPECT_EQ(Send(Order(QD_INPUT_WALK, WalkFields(Area().m_idSelf, 11.6f, 10.0f, 1, false))), 1);
    EXPECT_EQ(QueuedIds(), std::vector<uint32_t>{1});
    EXPECT_EQ(Creature().m_bInCombat, 0);
}

// A click on a door during the fight leads to the door, however near it stands: a click on the
// open door beside the creature is no step around the opponent.
TEST_F(InputStepTest, AClickOnANearbyDoorInCombatWalksToIt)
{
    CQDSObject* l_pOpponent = AddObject(QD_OBJECT_TYPE_PLACEABLE, 12.0f, 10.0f);
    CQDSObject* l_pDoor = AddObject(QD_OBJECT_TYPE_DOOR, 10.0f, 11.0f);
    Creature().SetPosition(10.0f, 10.0f, 0.0f, 0);
    Creature().m_bInCombat = 1;
    Creature().m_oidAttackTarget = l_pOpponent->m_idSelf;
    // The point is 1.0 from the creature, near enough for a step on its own. The door's id in the
    // last field is what turns the click into a walk.
    EXPECT_EQ(Send(Order(QD_INPUT_WALK, WalkFields(Area().m_idSelf, 10.0f, 11.0f, 1, false, 1, l_pDoor->m_idSelf))), 1);
    ASSERT_EQ(QueuedIds(), std::vector<uint32_t>{1});
    EXPECT_EQ(Creature().m_bInCombat, 0);
    EXPECT_EQ(Queued(0)->GetObjectId(4), l_pDoor->m_idSelf);
    // The creature hasn't moved yet: the walk is queued, and no step toward the door was taken.
    EXPECT_EQ(Creature().m_vPosition[1], 10.0f);
}

TEST_F(InputWalkTest, RefusedWalks)
{
    // A NaN compares false with everything, so a bounds check that only rejects values too small
    // or too large would let it through into the queued move.
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(InputTest&)> arrange;
        uint32_t area;  // 0: the creature's area
        float x;
    };
    const Case l_cases[] = {
        {"InThePortal", [](InputTest& r_test) { r_test.Creature().m_nPortalState = 1; }, 0, 20.0f},
        {"NotCommandable", [](InputTest& r_test) { r_test.Creature().m_bCommandable = 0; }, 0, 20.0f},
        {"NoGameObject", [](InputTest& r_test) { r_test.Player()->m_nGameObjectId = QD_OBJECT_INVALID; }, 0, 20.0f},
        {"OutOfEveryArea", [](InputTest& r_test) { r_test.Creature().m_oidArea = QD_OBJECT_INVALID; }, 0, 20.0f},
        {"AreaIdOfACreature", [](InputTest&) {}, 1, 20.0f},
        {"AreaIdOfNothing", [](InputTest&) {}, 0x54321, 20.0f},
        {"NotANumber", [](InputTest&) {}, 0, kNaN},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        // The area is saved before the case is arranged, because one case overwrites it with
        // QD_OBJECT_INVALID.
        const uint32_t l_oidArea = Creature().m_oidArea;
        l_case.arrange(*this);
        EnterCombat();
        // The table can name the area and the creature only by the markers 0 and 1. Any other
        // value is sent as it stands, such as 0x54321, which belongs to no object.
        const uint32_t l_oidTarget = l_case.area == 0   ? Area().m_idSelf
                                     : l_case.area == 1 ? Creature().m_idSelf
                                                        : l_case.area;
        EXPECT_EQ(Send(Order(QD_INPUT_WALK, WalkFields(l_oidTarget, l_case.x, 14.0f, 1, false))), 0);
        EXPECT_TRUE(QueuedIds().empty());
        EXPECT_TRUE(Effects().empty());
        // All four values are put back after every case, whichever of them it changed, so a
        // refusal can't be caused by the case before.
        Creature().m_nPortalState = 0;
        Creature().m_bCommandable = 1;
        Creature().m_oidArea = l_oidArea;
        Player()->m_nGameObjectId = Creature().m_idSelf;
    }
}

// The objects cover the differences the orders depend on: a locked and an unlocked door, and two
// placeables that differ in faction, so that talking can be accepted by one and refused by the
// other.
class InputOrderTest : public InputTest {
protected:
    void SetUp() override
    {
        m_pDoor = AddObject(QD_OBJECT_TYPE_DOOR, 12.0f, 10.0f);
        m_pLockedDoor = AddObject(QD_OBJECT_TYPE_DOOR, 12.0f, 12.0f);
        m_pPlaceable = AddObject(QD_OBJECT_TYPE_PLACEABLE, 11.0f, 12.0f);
        m_pHostile = AddObject(QD_OBJECT_TYPE_PLACEABLE, 8.0f, 12.0f, kHostileFaction);
        Lock(m_pLockedDoor);
    }
    CQDSObject* m_pDoor = nullptr;
    CQDSObject* m_pLockedDoor = nullptr;
    CQDSObject* m_pPlaceable = nullptr;
    CQDSObject* m_pHostile = nullptr;
};

TEST_F(InputOrderTest, EachOrderQueuesItsActions)
{
    struct Case {
        const char* name;
        uint8_t minor;
        Writer fields;
        int result;
        // The complete queue is compared in order, so an extra action fails the case just as a
        // missing one does.
        std::vector<uint32_t> queued;
        std::vector<std::string> calls;
    };
    const uint32_t l_oidSelf = Creature().m_idSelf;
    // The result says little about the outcome. Attacking an unknown id gives 1 with nothing
    // queued, while resting gives 0 and does queue action 42. The result, the queue and the
    // effects are therefore checked separately for every case.
    const Case l_cases[] = {
        {"AttackAnObject", QD_INPUT_ATTACK, TargetFields(m_pPlaceable->m_idSelf), 1, {12}, {"DropAttacks"}},
        {"AttackTheArea", QD_INPUT_ATTACK, TargetFields(Area().m_idSelf), 1, {}, {}},
        {"AttackNothing", QD_INPUT_ATTACK, TargetFields(0x4242), 1, {}, {}},
        {"OpenADoor", QD_INPUT_OPEN_CLOSE, OpenCloseFields(m_pDoor->m_idSelf, 21), 1, {20}, {}},
        {"CloseAPlaceable", QD_INPUT_OPEN_CLOSE, OpenCloseFields(m_pPlaceable->m_idSelf, 3), 1, {21}, {}},
        {"OpenACreature", QD_INPUT_OPEN_CLOSE, OpenCloseFields(l_oidSelf, 21), 1, {}, {}},
        {"AnimationOnItself", QD_INPUT_ANIMATION, AnimationFields(l_oidSelf), 1, {6}, {}},
        {"AnimationFacingAPoint", QD_INPUT_ANIMATION, AnimationFields(QD_OBJECT_INVALID), 1, {49, 6}, {}},
        {"AnimationFacingAnObject", QD_INPUT_ANIMATION, AnimationFields(m_pDoor->m_idSelf), 1, {19, 6}, {}},
        {"TalkToAFriend", QD_INPUT_TALK, TargetFields(m_pPlaceable->m_idSelf), 1, {24}, {}},
        {"TalkToAnEnemy", QD_INPUT_TALK, TargetFields(m_pHostile->m_idSelf), 1, {}, {}},
        {"UseAPlaceable", QD_INPUT_USE_PLACEABLE, UseFields(m_pPlaceable->m_idSelf, false, false), 1, {40}, {}},
        {"UseADoor", QD_INPUT_USE_PLACEABLE, UseFields(m_pDoor->m_idSelf, true, true), 1, {}, {}},
        {"UnlockALockedDoor", QD_INPUT_UNLOCK, TargetFields(m_pLockedDoor->m_idSelf), 1, {38}, {}},
        {"UnlockAnUnlockedDoor", QD_INPUT_UNLOCK, TargetFields(m_pDoor->m_idSelf), 1, {}, {}},
        {"LockAnUnlockedPlaceable", QD_INPUT_LOCK, TargetFields(m_pPlaceable->m_idSelf), 1, {39}, {}},
        {"LockALockedDoor", QD_INPUT_LOCK, TargetFields(m_pLockedDoor->m_idSelf), 1, {}, {}},
        {"LockTheCreature", QD_INPUT_LOCK, TargetFields(l_oidSelf), 1, {}, {}},
        {"Rest", QD_INPUT_REST, kNoFields, 0, {42}, {"Feedback 18"}},
        {"Mode", QD_INPUT_MODE, [](CQDSMessage& r) { r.WriteByte(1); }, 0, {}, {}},
        {"FollowMode", QD_INPUT_MODE,
         [this](CQDSMessage& r) {
             // Mode 5 is followed by the id of the object to follow; mode 1 is a lone byte.
             r.WriteByte(5);
             r.WriteObjectId(m_pPlaceable->m_idSelf);
         },
         0, {55}, {}},
        {"FollowModeWithoutATarget", QD_INPUT_MODE,
         [](CQDSMessage& r) {
             // An id that belongs to no object leaves the queue empty. The result is 0 here and
             // for the valid target too, so the queue is what tells the two apart.
             r.WriteByte(5);
             r.WriteObjectId(0x4242);
         },
         0, {}, {}},
        {"CancelACombatActionWithMore", QD_INPUT_CANCEL_COMBAT_ACTION,
         [](CQDSMessage& r) {
             // The order consists of two words, so the third value is one byte too many. The
             // message is answered with 0 and changes nothing.
             r.WriteWord(1);
             r.WriteWord(2);
             r.WriteByte(3);
         },
         0, {}, {}},
        {"MoveTo", QD_INPUT_MOVE_TO, MoveToFields(14.0f, 10.0f), 1, {51}, {"CombatMode 0", "DropAttacks"}},
        {"StopMoveWithoutAMove", QD_INPUT_STOP_MOVE, kNoFields, 1, {}, {}},
        {"ClearAll", QD_INPUT_CLEAR_ACTIONS, kNoFields, 1, {}, {}},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        // The cases run on the same creature, so without this the actions of one would show up in
        // the queue expected of the next.
        Creature().ClearAllActions();
        EnterCombat();
        EXPECT_EQ(Send(Order(l_case.minor, l_case.fields)), l_case.result);
        EXPECT_EQ(QueuedIds(), l_case.queued);
        EXPECT_EQ(Effects(), l_case.calls);
    }
}

TEST_F(InputOrderTest, WhatTheQueuedActionsCarry)
{
    // Animation facing a point: the face and the animation share one group.
    ASSERT_EQ(Send(Order(QD_INPUT_ANIMATION, AnimationFields(QD_OBJECT_INVALID))), 1);
    ASSERT_EQ(QueuedIds(), (std::vector<uint32_t>{49, 6}));
    EXPECT_EQ(Queued(0)->m_nGroupId, Queued(1)->m_nGroupId);
    // The point of the request goes to the facing action, while the animation number and the 2.5
    // go to the animation itself. Its values 1.0 and 1 aren't in the request; the order supplies
    // them.
    EXPECT_EQ(Queued(0)->GetFloat(0), 3.0f);
    EXPECT_EQ(Queued(0)->GetFloat(1), 4.0f);
    EXPECT_EQ(Queued(1)->GetInteger(0), 11);
    EXPECT_EQ(Queued(1)->GetFloat(1), 1.0f);
    EXPECT_EQ(Queued(1)->GetFloat(2), 2.5f);
    EXPECT_EQ(Queued(1)->GetInteger(3), 1);

    // Talking wakes a creature whose AI sleeps.
    Creature().ClearAllActions();
    Creature().m_nAILevel = 0;
    ASSERT_EQ(Send(Order(QD_INPUT_TALK, TargetFields(m_pPlaceable->m_idSelf))), 1);
    ASSERT_EQ(QueuedIds(), std::vector<uint32_t>{24});
    EXPECT_EQ(Queued(0)->GetObjectId(0), m_pPlaceable->m_idSelf);
    // The next line dereferences the string, so a missing one has to stop the test here.
    ASSERT_NE(Queued(0)->GetString(1), nullptr);
    EXPECT_TRUE(Queued(0)->GetString(1)->IsEmpty());
    EXPECT_EQ(Queued(0)->GetInteger(4), -1);
    EXPECT_EQ(Creature().m_nAILevel, 1);

    // Using a placeable with both bits: its used event, and the container panel's value.
    Creature().ClearAllActions();
    ASSERT_EQ(Send(Order(QD_INPUT_USE_PLACEABLE, UseFields(m_pPlaceable->m_idSelf, true, true))), 1);
    EXPECT_EQ(QueuedIds(), std::vector<uint32_t>{40});
    // This 42 is a script event number. The 42 in the order table is the id of the rest action and
    // has nothing to do with it.
    EXPECT_EQ(ScriptEventsTo(m_pPlaceable->m_idSelf), std::vector<uint32_t>{42});
    EXPECT_EQ(Player()->m_pInventoryState->m_pContainerPanel->m_bOpenedPanel, 1);

    // The drive toward a point holds until the player lets go of the key.
    Creature().ClearAllActions();
    ASSERT_EQ(Send(Order(QD_INPUT_MOVE_TO, MoveToFields(14.0f, 10.0f))), 1);
    ASSERT_EQ(QueuedIds(), std::vector<uint32_t>{51});
    EXPECT_EQ(Queued(0)->GetFloat(0), 14.0f);
    EXPECT_EQ(Queued(0)->GetInteger(2), 900);
    EXPECT_EQ(Queued(0)->GetInteger(3), 4);
    EXPECT_EQ(Queued(0)->GetInteger(4), 1);
    // This value is 2 while the key is held. Letting go doesn't remove the action: the same entry
    // stays in the queue, with this value at 0 and the next one set to 1.
    EXPECT_EQ(Queued(0)->GetInteger(5), 2);
    EXPECT_EQ(Send(Order(QD_INPUT_STOP_MOVE, kNoFields)), 1);
    EXPECT_EQ(Queued(0)->GetInteger(5), 0);
    EXPECT_EQ(Queued(0)->GetInteger(6), 1);
}

TEST_F(InputOrderTest, ACreatureThatIsNotCommandableIsToldItCannotRest)
{
    // The rest order tells the player why it was refused, through feedback 213. The orders after
    // it are checked only by their result and the empty queue.
    Creature().m_bCommandable = 0;
    m_message.sent.clear();
    EXPECT_EQ(Send(Order(QD_INPUT_REST, kNoFields)), 0);
    EXPECT_EQ(m_message.Feedback(), (std::vector<std::pair<int32_t, uint16_t>>{{kPlayer, 213}}));
    // Nor does it take the orders that need it commandable.
    EXPECT_EQ(Send(Order(QD_INPUT_ANIMATION, AnimationFields(QD_OBJECT_INVALID))), 0);
    EXPECT_EQ(Send(Order(QD_INPUT_UNLOCK, TargetFields(m_pLockedDoor->m_idSelf))), 0);
    // The result is 1 even though nothing is queued, unlike the two orders before it, so the
    // refusal shows only in the queue.
    EXPECT_EQ(Send(Order(QD_INPUT_MOVE_TO, MoveToFields(14.0f, 10.0f))), 1);
    EXPECT_TRUE(QueuedIds().empty());
}

TEST_F(InputOrderTest, ARestingCreatureGoesOnRestingAndAClickCancelsAShownEntry)
{
    Creature().SetActivity(CQDSCreature::ACTIVITY_RESTING, 1);
    // The result of a rest order is 0 in any case; the empty queue shows that no second rest was
    // started.
    EXPECT_EQ(Send(Order(QD_INPUT_REST, kNoFields)), 0);
    EXPECT_TRUE(QueuedIds().empty());
    Creature().SetActivity(CQDSCreature::ACTIVITY_RESTING, 0);

    // Sneaking is refused while the creature attacks, with its feedback.
    Creature().m_oidAttackTarget = m_pPlaceable->m_idSelf;
    m_message.sent.clear();
    EXPECT_EQ(Send(Order(QD_INPUT_MODE, [](CQDSMessage& r) { r.WriteByte(1); })), 0);
    EXPECT_EQ(m_message.Feedback(), (std::vector<std::pair<int32_t, uint16_t>>{{kPlayer, 60}}));
    Creature().m_oidAttackTarget = QD_OBJECT_INVALID;

    ASSERT_EQ(Send(Order(QD_INPUT_ATTACK, TargetFields(m_pPlaceable->m_idSelf))), 1);
    // The cancel order refers to what the player sees, so the display has to be filled from the
    // queue before there is an entry to cancel.
    Creature().UpdateActionQueueDisplay();
    // This is a copy on purpose: cancelling sets the group of the entry itself to -1, and the icon
    // and group are still needed for the requests.
    const CQDSCreature::CQDSQueueDisplayEntry l_shown = Creature().m_aQueueDisplay[0];
    ASSERT_EQ(l_shown.m_nGroupId, Queued(0)->m_nGroupId);
    // The icon and group are signed, but the message carries unsigned words. The cast keeps the
    // bits, so a group of -1 would travel as 65535.
    auto l_cancel = [](int16_t a_nIcon, int16_t a_nGroup) {
        return [=](CQDSMessage& r) {
            r.WriteWord(static_cast<uint16_t>(a_nIcon));
            r.WriteWord(static_cast<uint16_t>(a_nGroup));
        };
    };
    // A click naming another icon or another group is stale and changes nothing.
    EXPECT_EQ(Send(Order(QD_INPUT_CANCEL_COMBAT_ACTION, l_cancel(l_shown.m_nActionIcon + 1, l_shown.m_nGroupId))), 0);
    EXPECT_EQ(Send(Order(QD_INPUT_CANCEL_COMBAT_ACTION, l_cancel(l_shown.m_nActionIcon, l_shown.m_nGroupId + 1))), 0);
    EXPECT_EQ(QueuedIds(), std::vector<uint32_t>{12});
    // Both the icon and the group match now, so the attack leaves the queue and its display entry
    // becomes free, marked by group -1.
    EXPECT_EQ(Send(Order(QD_INPUT_CANCEL_COMBAT_ACTION, l_cancel(l_shown.m_nActionIcon, l_shown.m_nGroupId))), 0);
    EXPECT_TRUE(QueuedIds().empty());
    EXPECT_EQ(Creature().m_aQueueDisplay[0].m_nGroupId, -1);
}

TEST_F(InputOrderTest, FacingADirection)
{
    EXPECT_EQ(Send(Order(QD_INPUT_FACE, FaceFields(3.0f, 4.0f))), 0);
    // The direction (3, 4) has length 5 and is scaled to (0.6, 0.8). Neither value is exact in
    // binary, so these checks allow for rounding.
    EXPECT_FLOAT_EQ(Creature().m_vOrientation[0], 0.6f);
    EXPECT_FLOAT_EQ(Creature().m_vOrientation[1], 0.8f);
    EXPECT_EQ(Creature().m_vOrientation[2], 0.0f);
    // A zero vector has no direction and can't be scaled to length 1, since that would divide by
    // zero. The creature faces (1, 0) instead.
    EXPECT_EQ(Send(Order(QD_INPUT_FACE, FaceFields(0.0f, 0.0f))), 0);
    EXPECT_EQ(Creature().m_vOrientation[0], 1.0f);
    EXPECT_EQ(Creature().m_vOrientation[1], 0.0f);

    // A creature that is not commandable, and a dead one, keep their facing.
    Creature().m_bCommandable = 0;
    Send(Order(QD_INPUT_FACE, FaceFields(0.0f, 1.0f)));
    // The creature is made commandable again, so that its hit points are the one thing left to
    // refuse the next order.
    Creature().m_bCommandable = 1;
    Creature().m_nCurrentHitPoints = -20;
    Send(Order(QD_INPUT_FACE, FaceFields(0.0f, 1.0f)));
    // One check covers both orders: had either been taken, the creature would face (0, 1) and this
    // value would be 0.
    EXPECT_EQ(Creature().m_vOrientation[0], 1.0f);
}

TEST_F(InputOrderTest, OrdersInThePortalAreReadAndIgnored)
{
    Creature().m_nPortalState = 1;
    // The targets suit their orders, such as the locked door for the unlock and the unlocked one
    // for the lock, so it is the portal that stops them and not a bad target.
    const std::vector<uint8_t> l_orders[] = {
        Order(QD_INPUT_WALK, WalkFields(Area().m_idSelf, 20.0f, 14.0f, 1, false)),
        Order(QD_INPUT_ATTACK, TargetFields(m_pPlaceable->m_idSelf)),
        Order(QD_INPUT_OPEN_CLOSE, OpenCloseFields(m_pDoor->m_idSelf, 21)),
        Order(QD_INPUT_ANIMATION, AnimationFields(QD_OBJECT_INVALID)),
        Order(QD_INPUT_TALK, TargetFields(m_pPlaceable->m_idSelf)),
        Order(QD_INPUT_USE_PLACEABLE, UseFields(m_pPlaceable->m_idSelf, true, true)),
        Order(QD_INPUT_UNLOCK, TargetFields(m_pLockedDoor->m_idSelf)),
        Order(QD_INPUT_LOCK, TargetFields(m_pDoor->m_idSelf)),
        Order(QD_INPUT_FACE, FaceFields(0.0f, 1.0f)),
        Order(QD_INPUT_MOVE_TO, MoveToFields(14.0f, 10.0f)),
    };
    // The log may already hold text from the set-up, so its length is noted and only what the
    // orders add is compared at the end.
    const size_t l_nLogStart = m_server.Log().size();
    EnterCombat();
    for (const std::vector<uint8_t>& r_order : l_orders) {
        // The third byte of a message is its minor, which names the failing order. It is cast to
        // int because a stream would print a uint8_t as a character.
        EXPECT_EQ(Send(r_order), 0) << "minor " << static_cast<int>(r_order[2]);
    }
    EXPECT_TRUE(QueuedIds().empty());
    EXPECT_TRUE(Effects().empty());
    EXPECT_TRUE(ScriptEventsTo(m_pPlaceable->m_idSelf).empty());
    // The face order asked for (0, 1), so this value would be 1 if it had been carried out.
    EXPECT_EQ(Creature().m_vOrientation[1], 0.0f);
    // Read whole: no overflow or underflow is reported.
    EXPECT_EQ(m_server.Log().substr(l_nLogStart), "");
}

}  // namespace
}  // namespace qdv::test
