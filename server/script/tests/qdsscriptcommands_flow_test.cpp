/*
 * Drives script commands about queued work and movement and checks what they leave behind. A test
 * names the running object with RunAs, pushes the arguments with the last parameter first, and
 * calls Run with the command number and argument count. Results are then read from the AI event
 * list, an object's action list, its fields or the recorded traces. The tests share the virtual
 * machine and the world of the fixture, so a command sees whatever earlier steps of the same test
 * left there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "scriptcommandsfixture.h"
#include "scriptvm/scriptsituation.h"
#include "serverobject/qdslocation.h"
#include "serverworld/qdsplaceable.h"

namespace qdv::test {
namespace {

class FlowTest : public ScriptCommandsTest {
protected:
    // SaveScriptSituation needs a running level; the tests stand in one.
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        // This must follow the base SetUp, which prepares the virtual machine; without a level the
        // commands that save a situation could not be tested here.
        m_vm.m_nRecursionLevel = 0;
    }
    void TearDown() override
    {
        m_vm.m_nRecursionLevel = -1;
        ScriptCommandsTest::TearDown();
    }
    // A text matches only as a whole trace, so the double spaces and the trailing newline in the
    // expected strings count.
    bool Traced(const std::string& a_sText) const
    {
        return std::find(m_traces.begin(), m_traces.end(), a_sText) != m_traces.end();
    }
};

TEST_F(FlowTest, DelayCommandQueuesForTheCallerEvenWithoutDelay)
{
    CQDSCreature* l_pCreature = NewCreature();
    RunAs(l_pCreature->m_idSelf);
    // A delay of 0 must go through the queue as 6 seconds does, so the two passes leave two events
    // and nothing has run at once.
    for (const float l_fSeconds : {0.0f, 6.0f}) {
        m_vm.PushFloat(l_fSeconds);
        // The count is 2 though one value is pushed: the command to be delayed is an argument too,
        // but it does not lie on the stack as a value. The empty stack checked below confirms that
        // the seconds were the one value to take off.
        ASSERT_EQ(Run(7, 2), 0);
    }
    EXPECT_EQ(StackSize(), 0);
    const auto l_events = Events();
    ASSERT_EQ(l_events.size(), 2u);
    for (const CServerAIEvent* l_pEvent : l_events) {
        EXPECT_EQ(l_pEvent->m_nEventId, QD_AI_EVENT_RUN_SITUATION);
        EXPECT_EQ(l_pEvent->m_oidObject, l_pCreature->m_idSelf);
        EXPECT_EQ(l_pEvent->m_oidCaller, l_pCreature->m_idSelf);
        // The event has to carry the saved situation, or there would be nothing to run when it
        // comes due.
        EXPECT_NE(l_pEvent->m_pEventData, nullptr);
    }
    EXPECT_TRUE(Traced("DelayCommand successful.\n"));
}

TEST_F(FlowTest, DelayCommandWithoutARunningObjectIsDropped)
{
    CQDSCreature* l_pCreature = NewCreature();
    struct Case {
        uint32_t m_oidObject;
        int32_t m_bValid;
        const char* m_pTrace;
    };
    // The two ways to have no caller are told apart by their trace: a real creature with the valid
    // flag off, and a valid flag with an id that belongs to no object.
    for (const Case& l_case : {Case{l_pCreature->m_idSelf, 0, "DelayCommand failed.  Not run from object.\n"},
                               Case{0x4444, 1, "DelayCommand failed.  Object doesn't exist.\n"}}) {
        RunAs(l_case.m_oidObject, l_case.m_bValid);
        m_vm.PushFloat(1.0f);
        // The command still returns 0, so a failure shows in the trace and in the empty event
        // list, not in the return code.
        EXPECT_EQ(Run(7, 2), 0);
        EXPECT_TRUE(Traced(l_case.m_pTrace)) << l_case.m_pTrace;
    }
    EXPECT_TRUE(Events().empty());
}

TEST_F(FlowTest, AssignCommandQueuesForAnExistingTargetOnly)
{
    CQDSCreature* l_pTarget = NewCreature();
    // Unlike DelayCommand, AssignCommand needs no running object. The event further down is queued
    // for the target with an invalid caller.
    RunAs(kInvalid, 0);
    m_vm.PushObject(0x5555);
    ASSERT_EQ(Run(6, 2), 0);
    // Checked before the second call, so that the single event found later must come from the
    // existing target.
    EXPECT_TRUE(Events().empty());

    m_vm.PushObject(l_pTarget->m_idSelf);
    ASSERT_EQ(Run(6, 2), 0);
    const auto l_events = Events();
    ASSERT_EQ(l_events.size(), 1u);
    EXPECT_EQ(l_events[0]->m_oidObject, l_pTarget->m_idSelf);
    EXPECT_EQ(l_events[0]->m_oidCaller, kInvalid);
    // This test sets no clock, so it relies on the fixture's world time being day 3 and 1000.
    EXPECT_EQ(l_events[0]->m_nDay, 3u);
    EXPECT_EQ(l_events[0]->m_nTimeOfDay, 1000u);
}

TEST_F(FlowTest, ClearAllActionsDropsTargetsAndOnRequestCombat)
{
    CQDSCreature* l_pCreature = NewCreature();
    RunAs(l_pCreature->m_idSelf);
    for (const int32_t l_bClearCombat : {0, 1}) {
        SCOPED_TRACE(l_bClearCombat);
        // The state is set anew in each pass, because the pass before has cleared the targets and
        // the action.
        l_pCreature->m_bInCombat = 1;
        l_pCreature->m_oidAttackTarget = 0x21;
        l_pCreature->m_oidAttemptedSpellTarget = 0x22;
        l_pCreature->AddAction(45, 0xffff);
        m_vm.PushInteger(l_bClearCombat);
        ASSERT_EQ(Run(9, 1), 0);
        EXPECT_TRUE(Actions(l_pCreature).empty());
        EXPECT_EQ(l_pCreature->m_oidAttackTarget, kInvalid);
        EXPECT_EQ(l_pCreature->m_oidAttemptedSpellTarget, kInvalid);
        // The argument decides on combat alone: 0 leaves the flag at 1, while 1 brings it to 0.
        // The actions and both targets go in either case.
        EXPECT_EQ(l_pCreature->m_bInCombat, l_bClearCombat != 0 ? 0 : 1);
    }
    // Without an argument the creature stays in combat.
    l_pCreature->m_bInCombat = 1;
    ASSERT_EQ(Run(9, 0), 0);
    EXPECT_EQ(l_pCreature->m_bInCombat, 1);

    // A script without an object clears nothing.
    l_pCreature->AddAction(45, 0xffff);
    // The id is that of a real creature, but the valid flag is off, and that is enough for the
    // command to refuse. The action added just before must therefore still be there.
    RunAs(l_pCreature->m_idSelf, 0);
    ASSERT_EQ(Run(9, 0), 0);
    EXPECT_EQ(Actions(l_pCreature).size(), 1u);
    EXPECT_TRUE(Traced("ClearAllActions failed.\n"));
}

TEST_F(FlowTest, ActionModesAreReadAndSwitchedOnCreaturesOnly)
{
    CQDSCreature* l_pCreature = NewCreature();
    // A script switches modes as the player's buttons do, so only modes this featless creature may
    // use: detection and the plain combat modes.
    l_pCreature->m_nCurrentHitPoints = 10;
    // Reads a mode through the script command. The result starts at -1, so a missing answer cannot
    // pass for off (0) or on (1).
    auto l_get = [&](uint32_t a_oid, int32_t a_nMode) {
        m_vm.PushInteger(a_nMode);
        m_vm.PushObject(a_oid);
        EXPECT_EQ(Run(735, 2), 0);
        int32_t l_nOn = -1;
        EXPECT_EQ(m_vm.PopInteger(l_nOn), 1);
        return l_nOn;
    };
    // Switches a mode through the script command. Nothing is returned to the script, so success
    // has to be read back with l_get or from m_nCombatMode.
    auto l_set = [&](uint32_t a_oid, int32_t a_nMode, int32_t a_bOn) {
        m_vm.PushInteger(a_bOn);
        m_vm.PushInteger(a_nMode);
        m_vm.PushObject(a_oid);
        EXPECT_EQ(Run(736, 3), 0);
    };
    l_set(l_pCreature->m_idSelf, 0, 1);
    l_set(l_pCreature->m_idSelf, 2, 1);
    // Mode 0 stays on beside mode 2: it does not take the combat mode's place, whereas modes 2 and
    // 5 exclude each other because both live in m_nCombatMode.
    EXPECT_EQ(l_get(l_pCreature->m_idSelf, 0), 1);
    EXPECT_EQ(l_get(l_pCreature->m_idSelf, 2), 1);
    EXPECT_EQ(l_pCreature->m_nCombatMode, 1);
    l_set(l_pCreature->m_idSelf, 5, 1);  // another combat mode replaces it
    EXPECT_EQ(l_get(l_pCreature->m_idSelf, 2), 0);
    l_set(l_pCreature->m_idSelf, 5, 0);
    EXPECT_EQ(l_pCreature->m_nCombatMode, 0);
    l_set(l_pCreature->m_idSelf, 4, 1);  // power attack wants its feat
    EXPECT_EQ(l_pCreature->m_nCombatMode, 0);
    EXPECT_EQ(l_get(l_pCreature->m_idSelf, 1), 0);
    NewArea(0x900);
    // An area is an existing object but no creature, so the answer is 0 and not an error.
    EXPECT_EQ(l_get(0x900, 1), 0);
    l_set(kInvalid, 1, 0);
    // The refused calls must take their arguments too; a value left behind would become an
    // argument of the next command.
    EXPECT_EQ(StackSize(), 0);
}

class MovementTest : public FlowTest {};

TEST_F(MovementTest, SetFacingTurnsByDegreesOrTowardsAPoint)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_vPosition[0] = 2.0f;
    RunAs(l_pCreature->m_idSelf);
    // Degrees become a unit vector of cosine and sine: 90 gives (0, 1, 0), with a small tolerance
    // for rounding.
    m_vm.PushFloat(90.0f);
    ASSERT_EQ(Run(10, 1), 0);
    EXPECT_NEAR(l_pCreature->m_vOrientation[0], 0.0f, 1e-6);
    EXPECT_NEAR(l_pCreature->m_vOrientation[1], 1.0f, 1e-6);
    EXPECT_EQ(l_pCreature->m_vOrientation[2], 0.0f);

    // From (2, 0, 0) to (2, -3, 0) the difference is (0, -3, 0), which scaled to length 1 gives a
    // facing of (0, -1, 0).
    m_vm.PushVector({2.0f, -3.0f, 0.0f});
    ASSERT_EQ(Run(143, 1), 0);
    EXPECT_NEAR(l_pCreature->m_vOrientation[1], -1.0f, 1e-6);

    // Its own position: no direction, no change.
    m_vm.PushVector({2.0f, 0.0f, 0.0f});
    ASSERT_EQ(Run(143, 1), 0);
    EXPECT_NEAR(l_pCreature->m_vOrientation[1], -1.0f, 1e-6);

    // An object that takes no commands keeps its facing.
    l_pCreature->m_bCommandable = 0;
    // An angle of 0 would give (1, 0, 0), so a y that is still -1 shows that the turn was refused.
    m_vm.PushFloat(0.0f);
    ASSERT_EQ(Run(10, 1), 0);
    EXPECT_NEAR(l_pCreature->m_vOrientation[1], -1.0f, 1e-6);
}

TEST_F(MovementTest, ATurnedPlaceableRebuildsItsUsePointsAndAMissingCallerIsReported)
{
    CQDSArea* l_pArea = NewArea(0x900);
    auto* l_pPlaceable = new CQDSPlaceable();
    l_pPlaceable->SetArea(l_pArea);
    // Needed for the turn to take effect, since SetFacing leaves an object alone that takes no
    // commands.
    l_pPlaceable->m_bCommandable = 1;
    l_pPlaceable->SetOrientation(1.0f, 0.0f, 0.0f);
    // Stale use points of the old facing; this appearance has no walk mesh, so turning clears them.
    l_pPlaceable->m_vUsePoints[0][0] = 3.0f;
    RunAs(l_pPlaceable->m_idSelf);
    m_vm.PushFloat(180.0f);
    ASSERT_EQ(Run(10, 1), 0);
    EXPECT_NEAR(l_pPlaceable->m_vOrientation[0], -1.0f, 1e-6);
    EXPECT_EQ(l_pPlaceable->m_vUsePoints[0][0], 0.0f);
    EXPECT_TRUE(Traced("SetFacing successful."));

    RunAs(0x4444);
    // The point form is used with an id of no object, and the failure is again visible in the
    // trace while the call returns 0.
    m_vm.PushVector({1.0f, 0.0f, 0.0f});
    ASSERT_EQ(Run(143, 1), 0);
    EXPECT_TRUE(Traced("SetFacing failed. (invalid oidObjectRunScript)"));
}

TEST_F(MovementTest, JumpToLocationUsesTheOwnAreaForAnInvalidOne)
{
    CQDSArea* l_pArea = NewArea(0x900);
    // This second area must exist so that 0x901 names a real area other than the creature's own.
    NewArea(0x901);
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_oidArea = l_pArea->m_idSelf;
    RunAs(l_pCreature->m_idSelf);
    CQDSCreature* l_pNoArea = NewCreature();

    struct Case {
        uint32_t m_oidArea;
        int32_t m_nCommand;
        uint32_t m_oidExpected;
    };
    // An invalid area id falls back to the creature's 0x900, and 0x901 is kept as given. The third
    // id belongs to a creature: it is valid but names no area, so there is no fallback and nothing
    // is queued.
    for (const Case& l_case : {Case{kInvalid, 214, 0x900}, Case{0x901, 313, 0x901}, Case{l_pNoArea->m_idSelf, 214, kInvalid}}) {
        SCOPED_TRACE(l_case.m_oidArea);
        // Clears the jump queued by the pass before, so that the count of 1 holds for this case
        // alone.
        l_pCreature->ClearAllActions();
        CQDSLocation l_location;
        l_location.m_vPosition[0] = 5.0f;
        l_location.m_vOrientation[1] = 1.0f;
        l_location.m_oidArea = l_case.m_oidArea;
        PushLocation(l_location);
        ASSERT_EQ(Run(l_case.m_nCommand, 1), 0);
        const auto l_actions = Actions(l_pCreature);
        if (l_case.m_oidExpected == kInvalid) {
            EXPECT_TRUE(l_actions.empty());
            continue;
        }
        ASSERT_EQ(l_actions.size(), 1u);
        EXPECT_EQ(l_actions[0]->m_nActionId, 5u);
        // Of the eight parameters, 0 holds the location's x, 3 the area after the fallback, and 7
        // the y of the facing.
        EXPECT_EQ(l_actions[0]->m_nParamCount, 8);
        EXPECT_EQ(l_actions[0]->GetFloat(0), 5.0f);
        EXPECT_EQ(l_actions[0]->GetObjectId(3), l_case.m_oidExpected);
        EXPECT_EQ(l_actions[0]->GetInteger(4), 1);
        EXPECT_EQ(l_actions[0]->GetFloat(5), 20.0f);
        EXPECT_EQ(l_actions[0]->GetFloat(7), 1.0f);
    }
}

TEST_F(MovementTest, JumpToObjectIgnoresTheFlagAndFrontQueues)
{
    CQDSCreature* l_pCreature = NewCreature();
    // The valid flag is off, yet both jumps below are queued, in contrast to ClearAllActions,
    // which refuses in this state.
    RunAs(l_pCreature->m_idSelf, 0);
    l_pCreature->AddAction(45, 0xffff);
    m_vm.PushInteger(0);
    m_vm.PushObject(0x31);
    ASSERT_EQ(Run(196, 2), 0);
    m_vm.PushObject(0x32);
    ASSERT_EQ(Run(385, 1), 0);
    const auto l_actions = Actions(l_pCreature);
    // Command 196 appends and 385 puts its jump in front, so the order is 0x32, the waiting action
    // 45, then 0x31. Command 385 got no second argument, and its parameter 1 reads 1.
    ASSERT_EQ(l_actions.size(), 3u);
    EXPECT_EQ(l_actions[0]->m_nActionId, 48u);
    EXPECT_EQ(l_actions[0]->GetObjectId(0), 0x32u);
    EXPECT_EQ(l_actions[0]->GetInteger(1), 1);
    EXPECT_EQ(l_actions[2]->GetObjectId(0), 0x31u);
    EXPECT_EQ(l_actions[2]->GetInteger(1), 0);
}

TEST_F(MovementTest, RandomWalkAndMoveAwayNeedWhatTheyActOn)
{
    CQDSArea* l_pArea = NewArea(0x900);
    CQDSCreature* l_pCreature = NewCreature();
    RunAs(l_pCreature->m_idSelf);
    // The creature stands in no area yet, so there is nowhere to walk and no action is queued.
    ASSERT_EQ(Run(20, 0), 0);
    EXPECT_TRUE(Actions(l_pCreature).empty());

    l_pCreature->SetArea(l_pArea);
    l_pCreature->m_vPosition[1] = 3.0f;
    ASSERT_EQ(Run(20, 0), 0);
    m_vm.PushObject(0x7777);  // no such object
    ASSERT_EQ(Run(23, 1), 0);
    m_vm.PushObject(l_pArea->m_idSelf);
    ASSERT_EQ(Run(23, 1), 0);
    const auto l_actions = Actions(l_pCreature);
    // Three calls give two actions, because the id of no object adds none. The area itself is
    // accepted as the thing to move away from.
    ASSERT_EQ(l_actions.size(), 2u);
    EXPECT_EQ(l_actions[0]->m_nActionId, 45u);
    // The walk is queued with the creature's position at the time of the call, here y = 3, and
    // with its area.
    EXPECT_EQ(l_actions[0]->GetFloat(1), 3.0f);
    EXPECT_EQ(l_actions[0]->GetObjectId(3), 0x900u);
    EXPECT_EQ(l_actions[1]->m_nActionId, 3u);
    EXPECT_EQ(l_actions[1]->m_nGroupId, l_actions[0]->m_nGroupId);  // joins the group before it
    // The script passed just the object; 40 and 10 are supplied by the command.
    EXPECT_EQ(l_actions[1]->GetFloat(2), 40.0f);
    EXPECT_EQ(l_actions[1]->GetInteger(3), 10);

    // Not only creatures: a commandable placeable in an area is given the walk too.
    auto* l_pPlaceable = new CQDSPlaceable();
    l_pPlaceable->m_bCommandable = 1;
    RunAs(l_pPlaceable->m_idSelf);
    ASSERT_EQ(Run(20, 0), 0);
    EXPECT_TRUE(Actions(l_pPlaceable).empty());
    l_pPlaceable->SetArea(l_pArea);
    ASSERT_EQ(Run(20, 0), 0);
    ASSERT_EQ(Actions(l_pPlaceable).size(), 1u);
    EXPECT_EQ(Actions(l_pPlaceable)[0]->m_nActionId, 45u);
}

TEST_F(MovementTest, MovesToALocationOrAnObjectQueueTheWalk)
{
    CQDSArea* l_pArea = NewArea(0x900);
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_oidArea = l_pArea->m_idSelf;
    RunAs(l_pCreature->m_idSelf);

    // An invalid area walks within the creature's own; the forced walk carries its time-out.
    CQDSLocation l_location;
    l_location.m_vPosition[0] = 7.0f;
    PushLocation(l_location);
    ASSERT_EQ(Run(21, 1), 0);
    // The forced walk's arguments go on in reverse: time-out, run flag, then the location as the
    // first parameter.
    m_vm.PushFloat(12.0f);
    m_vm.PushInteger(1);
    PushLocation(l_location);
    ASSERT_EQ(Run(382, 3), 0);
    auto l_actions = Actions(l_pCreature);
    ASSERT_EQ(l_actions.size(), 2u);
    EXPECT_EQ(l_actions[0]->GetFloat(0), 7.0f);
    EXPECT_EQ(l_actions[0]->GetObjectId(3), 0x900u);
    // A walk to a location has no target object, so parameter 4 is invalid; the walk to a creature
    // further down fills it.
    EXPECT_EQ(l_actions[0]->GetObjectId(4), kInvalid);
    EXPECT_EQ(l_actions[0]->GetFloat(8), 0.0f);
    EXPECT_EQ(l_actions[1]->GetFloat(8), 12.0f);

    // A range below the target's reach is raised to it; the follow-up joins the walk's group.
    l_pCreature->ClearAllActions();
    CQDSCreature* l_pTarget = NewCreature();
    l_pTarget->SetArea(l_pArea);
    l_pTarget->m_vPosition[0] = 4.0f;
    m_vm.PushFloat(0.1f);
    m_vm.PushInteger(0);
    m_vm.PushObject(l_pTarget->m_idSelf);
    ASSERT_EQ(Run(22, 3), 0);
    l_actions = Actions(l_pCreature);
    ASSERT_EQ(l_actions.size(), 2u);
    EXPECT_EQ(l_actions[0]->GetObjectId(4), l_pTarget->m_idSelf);
    EXPECT_EQ(l_actions[0]->GetFloat(0), 4.0f);
    // The raised range is only bounded from below; what matters is that the follow-up action gets
    // the same number as the walk.
    EXPECT_GE(l_actions[0]->GetFloat(6), 0.5f);
    EXPECT_EQ(l_actions[1]->m_nActionId, 17u);
    EXPECT_EQ(l_actions[1]->m_nGroupId, l_actions[0]->m_nGroupId);
    EXPECT_EQ(l_actions[1]->GetFloat(2), l_actions[0]->GetFloat(6));

    // A target in no area gives no walk.
    l_pCreature->ClearAllActions();
    // A new creature is in no area until SetArea is called, so this target exists but cannot be
    // walked to.
    m_vm.PushObject(NewCreature()->m_idSelf);
    ASSERT_EQ(Run(383, 1), 0);
    EXPECT_TRUE(Actions(l_pCreature).empty());
}

}  // namespace
}  // namespace qdv::test
