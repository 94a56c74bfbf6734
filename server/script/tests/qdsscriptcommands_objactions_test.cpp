/*
 * Issues script commands by number on behalf of one creature and checks what lands in that
 * creature's action queue: the action ids, their order, their parameters and their group. The
 * fixture prepares rules data, a widened spell table, an area and the calling creature, then makes
 * that creature the running object. Tests set object fields directly, send commands through Call,
 * IntOf or Run, and read the queue back with Actions or ActionIds. Queued actions pile up from one
 * command to the next, so a test clears the queue before it counts again.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "scriptcallhelpers.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "serverobject/qdsactionnode.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"

namespace qdv::test {
namespace {

// A fatal failure in SetUp keeps the test body from running, so the tests can use both pointers
// without checking them for null.
class ObjectActionCommandsTest : public ScriptCallTest {
protected:
    void SetUp() override
    {
        ScriptCallTest::SetUp();
        ASSERT_TRUE(InstallRulesData(m_install));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        // A spell table reaching the knock spell, every row a copy of the data set's second spell.
        std::ifstream l_file(QDV_RULES_DATA_DIR "/spells.2da");
        std::vector<std::string> l_lines;
        for (std::string l_sLine; std::getline(l_file, l_sLine);) {
            l_lines.push_back(l_sLine);
        }
        // The row copied below sits at index 4, so five lines are the least that can be indexed. A
        // file that failed to open yields no lines and stops here as well.
        ASSERT_GE(l_lines.size(), 5u);
        // Cutting from the first space drops the row's own number but keeps the separator, so any
        // new number can be put in front. A row "1  x" becomes "  x" and then "0  x", "1  x" and
        // so on.
        const std::string l_sRow = l_lines[4].substr(l_lines[4].find(' '));
        // The table starts with the column labels from the third line; the lines before them are
        // not passed on.
        std::string l_sTable = l_lines[2] + "\n";
        // The bound is inclusive, giving 94 rows, because the knocking test expects a cast of
        // spell 93 and that number must have a row.
        for (int i = 0; i <= 93; ++i) {
            l_sTable += std::to_string(i) + l_sRow + "\n";
        }
        // The table is written before its directory is registered and before the rules are made,
        // so the longer table is already in reach when the rules are built.
        WriteTable("spells", l_sTable);
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
        MakeRules();
        m_pArea = NewArea(0x300);
        m_pCreature = NewCreature();
        // The area is set through the id field alone, which is what the tests later change to take
        // the creature out of its area.
        m_pCreature->m_oidArea = 0x300;
        RunAs(m_pCreature->m_idSelf);
    }
    // Keeps queue order, so one comparison with an expected vector checks the number of actions,
    // their ids and their sequence.
    std::vector<uint32_t> ActionIds(CQDSObject* a_pObject)
    {
        std::vector<uint32_t> l_ids;
        for (CQDSActionNode* l_pNode : Actions(a_pObject)) {
            l_ids.push_back(l_pNode->m_nActionId);
        }
        return l_ids;
    }

    CQDSArea* m_pArea = nullptr;
    CQDSCreature* m_pCreature = nullptr;
};

TEST_F(ObjectActionCommandsTest, GivingNeedsTheItemInHandAndTakingWalksOrRunsThere)
{
    auto* l_pItem = new CQDSItem;
    CQDSCreature* l_pOther = NewCreature();
    l_pOther->m_oidArea = 0x300;
    l_pOther->m_vPosition[0] = 4.0f;
    // The item does not have the caller as its possessor yet, so the order to give it is dropped
    // without queuing anything.
    Call(135, {O(l_pItem->m_idSelf), O(l_pOther->m_idSelf)});
    EXPECT_TRUE(Actions(m_pCreature).empty());
    l_pItem->m_oidPossessor = m_pCreature->m_idSelf;
    Call(135, {O(l_pItem->m_idSelf), O(l_pOther->m_idSelf)});
    // The vector holds a single id, so for a receiver four units away no separate move is queued
    // ahead of the giving.
    ASSERT_EQ(ActionIds(m_pCreature), (std::vector<uint32_t>{34}));
    EXPECT_EQ(Actions(m_pCreature)[0]->GetObjectId(1), l_pOther->m_idSelf);
    m_pCreature->ClearAllActions();
    Call(136, {O(l_pItem->m_idSelf), O(l_pOther->m_idSelf)});  // already the caller's
    EXPECT_TRUE(Actions(m_pCreature).empty());
    // The two distances lie on either side of the five-unit limit: 4 must give a walk and 6 a run.
    for (const float l_fDistance : {4.0f, 6.0f}) {
        SCOPED_TRACE(l_fDistance);
        l_pOther->m_vPosition[0] = l_fDistance;
        // The item has to be with the other creature before it can be taken; the call above showed
        // that taking one's own item queues nothing.
        l_pItem->m_oidPossessor = l_pOther->m_idSelf;
        Call(136, {O(l_pItem->m_idSelf), O(l_pOther->m_idSelf)});
        const std::vector<CQDSActionNode*> l_actions = Actions(m_pCreature);
        // At least a move and the taking are expected. The move is read from the front and the
        // taking from the back, so steps in between would not matter.
        ASSERT_GE(l_actions.size(), 2u);
        EXPECT_EQ(l_actions.back()->m_nActionId, 35u);
        // The move's run flag: only beyond five units.
        bool l_bFoundRun = false;
        // The flag is searched for among the move's parameters instead of at a fixed index. The
        // type is tested first so that GetInteger is called on integer parameters only. At
        // distance 4 no integer parameter may equal 1.
        for (int i = 0; i < l_actions.front()->m_nParamCount; ++i) {
            l_bFoundRun = l_bFoundRun || (l_actions.front()->m_lstParamTypes[i] == CQDSActionNode::PARAM_INTEGER &&
                                          l_actions.front()->GetInteger(i) == 1);
        }
        EXPECT_EQ(l_bFoundRun, l_fDistance > 5.0f);
        m_pCreature->ClearAllActions();
    }
}

TEST_F(ObjectActionCommandsTest, UnlockingNeedsRankPlusTwentyToReachTheLock)
{
    CQDSCreatureStats* l_pStats = m_pCreature->m_pStats;
    // The skill count and the rank array must agree in size, and both must reach past index 9, the
    // skill used here. make_unique fills the ranks with zero.
    l_pStats->m_nNumSkills = 20;
    l_pStats->m_pSkillRanks = std::make_unique<int8_t[]>(20);
    // A skill table of its own whose skill 9 adds nothing to the rank.
    g_pRules->m_nNumSkills = 20;
    g_pRules->m_lstSkills = std::make_unique<CQDSkill[]>(20);
    // Without a key ability or an armour penalty, the total for skill 9 is just its base rank.
    g_pRules->m_lstSkills[9].m_nKeyAbility = -1;
    g_pRules->m_lstSkills[9].m_bArmorCheckPenalty = 0;
    l_pStats->SetBaseSkillRank(9, 3);
    // The cases below depend on a total of exactly 3: 3 + 20 = 23 meets a DC of 23 but falls one
    // short of 24.
    ASSERT_EQ(l_pStats->GetSkillRank(9, nullptr, 0), 3);
    auto* l_pDoor = new CQDSDoor(QD_OBJECT_INVALID);
    l_pDoor->m_bLocked = 1;
    l_pDoor->m_nAnimation = 22;
    struct Case {
        uint8_t m_nDC;
        int32_t m_nExpected;
    };
    for (const Case& l_case : {Case{23, 1}, Case{24, 0}}) {
        l_pDoor->m_nOpenLockDC = l_case.m_nDC;
        // The DC is a uint8_t, which a stream would print as a character, hence the conversion to
        // int in the message.
        EXPECT_EQ(IntOf(337, {O(l_pDoor->m_idSelf), I(1)}), l_case.m_nExpected) << int{l_case.m_nDC};
    }
    EXPECT_EQ(IntOf(337, {O(l_pDoor->m_idSelf), I(0)}), 0);  // locked, no key
    l_pDoor->m_bKeyRequired = 1;
    EXPECT_EQ(IntOf(337, {O(l_pDoor->m_idSelf), I(1)}), 0);
    EXPECT_EQ(IntOf(546, {O(l_pDoor->m_idSelf), I(3)}), 0);  // not a placeable
    EXPECT_EQ(IntOf(337, {O(l_pDoor->m_idSelf), I(4)}), 0);
    // Queuing does not depend on the answer of 337: it has just returned 0 for this door and
    // action, yet 338 still queues two actions.
    Call(338, {O(l_pDoor->m_idSelf), I(1)});
    EXPECT_EQ(ActionIds(m_pCreature), (std::vector<uint32_t>{38, 20}));
    const std::vector<CQDSActionNode*> l_actions = Actions(m_pCreature);
    // The shared group id marks the two actions as parts of one order.
    EXPECT_EQ(l_actions[0]->m_nGroupId, l_actions[1]->m_nGroupId);
}

TEST_F(ObjectActionCommandsTest, MovingAwayWalksFortyUnitsByDefault)
{
    CQDSLocation l_location;
    l_location.m_oidArea = 0x300;
    m_pCreature->m_vPosition[0] = 3.0f;
    PushLocation(l_location);
    // The location is the one argument given, so the run flag and the range checked below are the
    // command's defaults.
    ASSERT_EQ(Run(360, 1), 0);
    const std::vector<CQDSActionNode*> l_actions = Actions(m_pCreature);
    ASSERT_EQ(l_actions.size(), 2u);
    EXPECT_EQ(l_actions[1]->m_nActionId, 44u);
    // Parameter 3 of the second action is the run flag, 0 for walking, and parameter 4 is the
    // distance to keep.
    EXPECT_EQ(l_actions[1]->GetInteger(3), 0);
    EXPECT_EQ(l_actions[1]->GetFloat(4), 40.0f);
    EXPECT_EQ(l_actions[0]->m_nGroupId, l_actions[1]->m_nGroupId);
    // Too far away already, or another area: nothing.
    m_pCreature->ClearAllActions();
    // Fifty units is past the default range of forty, so there is no need to move at all.
    m_pCreature->m_vPosition[0] = 50.0f;
    PushLocation(l_location);
    ASSERT_EQ(Run(360, 1), 0);
    EXPECT_TRUE(Actions(m_pCreature).empty());
}

TEST_F(ObjectActionCommandsTest, ANonCommandableCallerIsGivenNothing)
{
    auto* l_pPlaceable = new CQDSPlaceable(QD_OBJECT_INVALID);
    m_pCreature->m_bCommandable = 0;
    for (int32_t l_nCommand : {329, 483, 484}) {
        Call(l_nCommand, {O(l_pPlaceable->m_idSelf)});
    }
    CQDSCreature* l_pOther = NewCreature();
    l_pOther->m_oidArea = 0x300;
    // Command 566 also asks for this flag. Setting it leaves the commandable flag as the reason
    // for the refusal.
    m_pCreature->m_nActivityFlags = 0x2;
    Call(566, {O(l_pOther->m_idSelf)});
    EXPECT_TRUE(Actions(m_pCreature).empty());
    m_pCreature->m_bCommandable = 1;
    // The same three commands now succeed, which ties the earlier refusals to the flag. Exactly
    // three entries also show that the refused orders were not kept for later.
    for (int32_t l_nCommand : {329, 483, 484}) {
        Call(l_nCommand, {O(l_pPlaceable->m_idSelf)});
    }
    EXPECT_EQ(ActionIds(m_pCreature), (std::vector<uint32_t>{40, 38, 39}));
}

TEST_F(ObjectActionCommandsTest, DoorActionsTheSpecialActionAndItemHandOversNeedACommandableCaller)
{
    auto* l_pDoor = new CQDSDoor(QD_OBJECT_INVALID);
    auto* l_pPlaceable = new CQDSPlaceable(QD_OBJECT_INVALID);
    auto* l_pItem = new CQDSItem;
    l_pItem->m_oidPossessor = m_pCreature->m_idSelf;
    CQDSCreature* l_pOther = NewCreature();
    // The special action depends on the model type as well, so a fitting one is set to keep that
    // from hiding the effect of the commandable flag.
    m_pCreature->SetModelType(CTavString("P"));
    for (const int32_t l_bCommandable : {0, 1}) {
        SCOPED_TRACE(l_bCommandable);
        // The loop value serves both as the flag and as the expected answer of the two possibility
        // commands.
        m_pCreature->m_bCommandable = l_bCommandable;
        // Passing (action 3) is otherwise always possible.
        EXPECT_EQ(IntOf(337, {O(l_pDoor->m_idSelf), I(3)}), l_bCommandable);
        EXPECT_EQ(IntOf(546, {O(l_pPlaceable->m_idSelf), I(3)}), l_bCommandable);
        Call(338, {O(l_pDoor->m_idSelf), I(0)});
        Call(547, {O(l_pPlaceable->m_idSelf), I(2)});
        Call(194, {O(l_pOther->m_idSelf)});
        Call(135, {O(l_pItem->m_idSelf), O(l_pOther->m_idSelf)});
        // Each of the four calls above adds one action when allowed: the door, the placeable, the
        // special action and the item.
        EXPECT_EQ(Actions(m_pCreature).size(), l_bCommandable != 0 ? 4u : 0u);
        m_pCreature->ClearAllActions();
    }
}

TEST_F(ObjectActionCommandsTest, MovingAwayWithoutWalkableGroundAroundStaysPut)
{
    // The area has no tiles: no point away is walkable, so the creature is not sent off its ground.
    CQDSLocation l_location;
    l_location.m_oidArea = 0x300;
    m_pCreature->m_vPosition[0] = 3.0f;
    m_pCreature->m_vPosition[1] = 2.0f;
    PushLocation(l_location);
    ASSERT_EQ(Run(360, 1), 0);
    const std::vector<CQDSActionNode*> l_actions = Actions(m_pCreature);
    ASSERT_EQ(l_actions.size(), 2u);
    // The move is still queued, but its target in parameters 0 and 1 is the creature's present
    // position (3, 2).
    EXPECT_EQ(l_actions[0]->GetFloat(0), 3.0f);
    EXPECT_EQ(l_actions[0]->GetFloat(1), 2.0f);
}

TEST_F(ObjectActionCommandsTest, TheSpecialActionNeedsAFittingModelType)
{
    struct Case {
        const char* m_pModelType;
        size_t m_nQueued;
    };
    for (const Case& l_case : {Case{"S", 0}, Case{"", 0}, Case{"P", 1}, Case{"LF", 1}}) {
        SCOPED_TRACE(l_case.m_pModelType);
        m_pCreature->SetModelType(CTavString(l_case.m_pModelType));
        // No object with this id is created here, so the target is not looked up when the action
        // is queued.
        Call(194, {O(0x4444)});
        EXPECT_EQ(Actions(m_pCreature).size(), l_case.m_nQueued);
        // Without clearing, the action from "P" would be counted again for "LF".
        m_pCreature->ClearAllActions();
    }
}

TEST_F(ObjectActionCommandsTest, PassingAndKnockingOnADoor)
{
    auto* l_pDoor = new CQDSDoor(QD_OBJECT_INVALID);
    l_pDoor->m_bLocked = 1;
    l_pDoor->m_oidArea = 0x300;
    l_pDoor->m_vPosition[0] = 2.0f;
    // Passing is always possible; for a door the caller's walks remember it.
    EXPECT_EQ(IntOf(337, {O(l_pDoor->m_idSelf), I(3)}), 1);
    Call(338, {O(l_pDoor->m_idSelf), I(3)});
    // Passing takes effect at once by storing the door's id with the caller's path data, which is
    // why the queue stays empty.
    EXPECT_EQ(m_pCreature->m_pPathfindInfo->m_oidExcludedDoor, l_pDoor->m_idSelf);
    EXPECT_TRUE(Actions(m_pCreature).empty());

    // Knocking needs the spell ready, a door that is not plot and one that needs no key.
    EXPECT_EQ(IntOf(337, {O(l_pDoor->m_idSelf), I(4)}), 0);
    Call(338, {O(l_pDoor->m_idSelf), I(4)});
    EXPECT_TRUE(Actions(m_pCreature).empty());
    // With unlimited spells the knock spell counts as ready, so the answers below depend on the
    // door alone.
    m_pCreature->m_bUnlimitedSpells = 1;
    struct Case {
        const char* m_pName;
        int32_t m_bPlot;
        int32_t m_bKeyRequired;
        int32_t m_nExpected;
    };
    // The second and third cases differ from the plain one in a single flag, so each flag is shown
    // to be enough to turn the answer to 0.
    for (const Case& l_case : {Case{"plain", 0, 0, 1}, Case{"plot", 1, 0, 0}, Case{"key", 0, 1, 0}}) {
        SCOPED_TRACE(l_case.m_pName);
        l_pDoor->m_bPlot = l_case.m_bPlot;
        l_pDoor->m_bKeyRequired = l_case.m_bKeyRequired;
        EXPECT_EQ(IntOf(337, {O(l_pDoor->m_idSelf), I(4)}), l_case.m_nExpected);
    }
    // Both flags are set again because the loop ends with the key case. This leaves plot as the
    // one obstacle, and unlike the unlock action, an impossible knock is not queued.
    l_pDoor->m_bPlot = 1;
    l_pDoor->m_bKeyRequired = 0;
    Call(338, {O(l_pDoor->m_idSelf), I(4)});
    EXPECT_TRUE(Actions(m_pCreature).empty());
    l_pDoor->m_bPlot = 0;
    Call(338, {O(l_pDoor->m_idSelf), I(4)});
    // The cast (action 15) of the knock spell from the first class entry, at the door.
    const std::vector<CQDSActionNode*> l_actions = Actions(m_pCreature);
    // Other actions may come before the cast, so its checks use the last entry.
    ASSERT_FALSE(l_actions.empty());
    EXPECT_EQ(l_actions.back()->m_nActionId, 15u);
    EXPECT_EQ(l_actions.back()->GetInteger(0), 93);
    EXPECT_EQ(l_actions.back()->GetInteger(1), 0);
    EXPECT_EQ(l_actions.back()->GetObjectId(5), l_pDoor->m_idSelf);
}

TEST_F(ObjectActionCommandsTest, UsingASkillNeedsACreatureInAnAreaAndASkillNumber)
{
    CQDSCreatureStats* l_pStats = m_pCreature->m_pStats;
    l_pStats->m_nNumSkills = 20;
    l_pStats->m_pSkillRanks = std::make_unique<int8_t[]>(20);
    g_pRules->m_nNumSkills = 20;
    g_pRules->m_lstSkills = std::make_unique<CQDSkill[]>(20);
    l_pStats->SetBaseSkillRank(9, 3);
    auto* l_pDoor = new CQDSDoor(QD_OBJECT_INVALID);
    auto* l_pPick = new CQDSItem;

    // Skill 9 queues the unlock with the item; a skill number that would wrap onto 9 does nothing.
    Call(288, {I(9 + 256), O(l_pDoor->m_idSelf)});
    // The third argument is range-checked too: 256 cut to eight bits would be 0, the value
    // accepted in the next call.
    Call(288, {I(9), O(l_pDoor->m_idSelf), I(256)});
    EXPECT_TRUE(Actions(m_pCreature).empty());
    Call(288, {I(9), O(l_pDoor->m_idSelf), I(0), O(l_pPick->m_idSelf)});
    ASSERT_EQ(ActionIds(m_pCreature), (std::vector<uint32_t>{38}));
    EXPECT_EQ(Actions(m_pCreature)[0]->GetObjectId(0), l_pDoor->m_idSelf);
    EXPECT_EQ(Actions(m_pCreature)[0]->GetObjectId(1), l_pPick->m_idSelf);
    m_pCreature->ClearAllActions();
    Call(288, {I(9), O(l_pDoor->m_idSelf)});
    ASSERT_EQ(ActionIds(m_pCreature), (std::vector<uint32_t>{38}));
    // When no item is passed, the action carries the invalid object id in its place.
    EXPECT_EQ(Actions(m_pCreature)[0]->GetObjectId(1), kInvalid);
    m_pCreature->ClearAllActions();

    // Out of any area, or run without an object: nothing, for feats as for skills.
    m_pCreature->m_oidArea = kInvalid;
    Call(288, {I(9), O(l_pDoor->m_idSelf)});
    // The area is restored first so that the missing running object is what stops the next calls.
    m_pCreature->m_oidArea = 0x300;
    RunAs(m_pCreature->m_idSelf, 0);
    Call(288, {I(9), O(l_pDoor->m_idSelf)});
    // The creature gets the feat beforehand, so the refusal that follows cannot come from lacking
    // it.
    l_pStats->AddFeat(9);
    Call(287, {I(9), O(l_pDoor->m_idSelf)});
    EXPECT_TRUE(Actions(m_pCreature).empty());
    // A feat the creature has, used on the target: an attack.
    RunAs(m_pCreature->m_idSelf);
    // 9 + 65536 is 65545, whose low sixteen bits are 9. The number must be refused whole and not
    // be shortened to the feat the creature has.
    Call(287, {I(9 + 65536), O(l_pDoor->m_idSelf)});
    EXPECT_TRUE(Actions(m_pCreature).empty());
    Call(287, {I(9), O(l_pDoor->m_idSelf)});
    EXPECT_FALSE(Actions(m_pCreature).empty());
}

TEST_F(ObjectActionCommandsTest, CounteringWalksUpToAnotherCreatureInAnArea)
{
    CQDSCreature* l_pCaster = NewCreature();
    l_pCaster->m_oidArea = 0x300;
    // The flag is on from the start, so the two refusals below come from the choice of target.
    m_pCreature->m_nActivityFlags = 0x2;
    auto* l_pPlaceable = new CQDSPlaceable(QD_OBJECT_INVALID);
    l_pPlaceable->m_oidArea = 0x300;
    // Not a creature, the caller itself: nothing.
    Call(566, {O(l_pPlaceable->m_idSelf)});
    Call(566, {O(m_pCreature->m_idSelf)});
    EXPECT_TRUE(Actions(m_pCreature).empty());
    // An earlier order goes: the walk comes first, in the group of the counter that follows.
    Call(484, {O(l_pPlaceable->m_idSelf)});
    Call(566, {O(l_pCaster->m_idSelf)});
    EXPECT_EQ(ActionIds(m_pCreature), (std::vector<uint32_t>{17, 50}));
    const std::vector<CQDSActionNode*> l_actions = Actions(m_pCreature);
    EXPECT_EQ(l_actions[0]->m_nGroupId, l_actions[1]->m_nGroupId);
    EXPECT_EQ(l_actions[1]->GetObjectId(0), l_pCaster->m_idSelf);
    // The target is remembered on the caller as soon as the order is given, before the queued
    // counter has run.
    EXPECT_EQ(m_pCreature->m_oidCounterspellTarget, l_pCaster->m_idSelf);
    // Without the caller's counter flag nothing changes.
    m_pCreature->ClearAllActions();
    m_pCreature->m_nActivityFlags = 0;
    Call(566, {O(l_pCaster->m_idSelf)});
    EXPECT_TRUE(Actions(m_pCreature).empty());
}

TEST_F(ObjectActionCommandsTest, AStoredActionRunsOnlyForACommandableWorldObject)
{
    // The command saves the running level's situation.
    m_vm.m_nRecursionLevel = 0;
    // Nothing is pushed for the one argument, as the saved situation takes its place.
    ASSERT_EQ(Run(294, 1), 0);
    ASSERT_EQ(ActionIds(m_pCreature), (std::vector<uint32_t>{37}));
    m_pCreature->ClearAllActions();
    m_pCreature->m_bCommandable = 0;
    ASSERT_EQ(Run(294, 1), 0);
    // The flag is restored so that the refusals below are due to the runner and not to the
    // creature.
    m_pCreature->m_bCommandable = 1;
    // Run by an area, or by nothing at all: the situation is dropped unrun.
    RunAs(0x300);
    ASSERT_EQ(Run(294, 1), 0);
    RunAs(m_pCreature->m_idSelf, 0);
    ASSERT_EQ(Run(294, 1), 0);
    EXPECT_TRUE(Actions(m_pCreature).empty());
    EXPECT_EQ(StackSize(), 0);
    m_vm.m_nRecursionLevel = -1;
}

}  // namespace
}  // namespace qdv::test
