/*
 * Exercises an object's action queue: adding nodes with group ids and parameters, inserting them,
 * looking up groups, clearing, and saving and loading the list. A test builds a queue, acts on it
 * and compares a snapshot, read from the head, with a literal list of pairs. New group ids come
 * from the object's m_nNextActionGroup, so several tests set that counter first to get known ids.
 * Clearing asks the virtual ClearAction about a node, and one subclass overrides it to record the
 * questions. Some load tests write the list field by field, to feed in values that the object's
 * own save does not produce.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "scriptvm/scriptsituation.h"
#include "scriptvm/virtualmachine.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/qdsobject.h"
#include "testobjects.h"

namespace qdsactionqueue_test {

using qdv::test::GffRoundTrip;
using qdv::test::PlainObject;

// The queue as (action id, group) pairs from the head.
std::vector<std::pair<uint32_t, int>> Queue(CQDSObject& a_object)
{
    std::vector<std::pair<uint32_t, int>> l_result;
    CTavLinkedList<CQDSActionNode>& l_queue = a_object.GetActionQueue();
    // GetNext moves l_pos on in place and the walk ends when it becomes null, so an empty queue
    // gives an empty result.
    for (TavListPos l_pos = l_queue.GetHeadPos(); l_pos != nullptr; l_queue.GetNext(l_pos)) {
        const CQDSActionNode* l_pNode = l_queue.GetAtPos(l_pos);
        // The cast keeps a high group id positive in the pair's int: 0xfffd is compared as 65533.
        l_result.emplace_back(l_pNode->m_nActionId, static_cast<uint16_t>(l_pNode->m_nGroupId));
    }
    return l_result;
}

using Q = std::vector<std::pair<uint32_t, int>>;

TEST(ActionGroups, NewGroupThenLastGroup)
{
    PlainObject l_object;
    // Starting at 40, the first new group takes 40 and the second 41, which leaves the counter at
    // 42. kLastGroup then reuses 41 without moving the counter, and the explicit group 7 changes
    // neither the counter nor the last group.
    l_object.m_nNextActionGroup = 40;
    l_object.AddAction(1, CQDSObject::kNewGroup);
    l_object.AddAction(2, CQDSObject::kNewGroup);
    l_object.AddAction(3, CQDSObject::kLastGroup);
    l_object.AddAction(4, 7);
    EXPECT_EQ(Queue(l_object), (Q{{1, 40}, {2, 41}, {3, 41}, {4, 7}}));
    EXPECT_EQ(l_object.m_nNextActionGroup, 42);
    EXPECT_EQ(l_object.m_nLastActionGroup, 41);
}

TEST(ActionGroups, CounterWrapsBeforeHandingOutFfff)
{
    PlainObject l_object;
    // From 0xfffd the two new groups are 0xfffd and 0xfffe. The counter then goes to 0, because
    // 0xffff is the value that asks for a new group and must not become an id.
    l_object.m_nNextActionGroup = 0xfffd;
    l_object.AddAction(1, CQDSObject::kNewGroup);
    l_object.AddAction(2, CQDSObject::kNewGroup);
    EXPECT_EQ(l_object.m_nNextActionGroup, 0);
    l_object.AddAction(3, CQDSObject::kNewGroup);
    // After the wrap the last group is 0, so 0 has to work as an ordinary group id and cannot mean
    // "no group yet".
    l_object.AddAction(4, CQDSObject::kLastGroup);
    EXPECT_EQ(Queue(l_object), (Q{{1, 0xfffd}, {2, 0xfffe}, {3, 0}, {4, 0}}));
}

// A queue before and after action 99 is inserted with group 5. The pairs run from the head, so the
// position of 99 is part of what is checked.
struct AfterCurrentCase {
    const char* name;
    Q before;
    Q after;
};

// GoogleTest finds PrintTo through the argument's namespace and uses it in failure messages;
// without it the parameter would be dumped as raw bytes.
void PrintTo(const AfterCurrentCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class AddActionAfterCurrent : public ::testing::TestWithParam<AfterCurrentCase> {};

// The head run is the unbroken stretch of nodes at the front that share the head's group; the new
// node goes directly behind it.
TEST_P(AddActionAfterCurrent, InsertsBehindTheHeadRun)
{
    PlainObject l_object;
    for (const auto& [l_nAction, l_nGroup] : GetParam().before) {
        l_object.AddAction(l_nAction, static_cast<uint16_t>(l_nGroup));
    }
    l_object.AddActionAfterCurrent(99, 5);
    EXPECT_EQ(Queue(l_object), GetParam().after);
}

// In SecondRunOfHeadGroup the groups are 1, 2, 1. The head run ends at the first change of group,
// so 99 lands behind action 1 and the later node of group 1 does not count. With no nodes at all,
// 99 simply becomes the head. Case names become test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddActionAfterCurrent,
    ::testing::Values(AfterCurrentCase{"BetweenRuns", {{1, 1}, {2, 1}, {3, 2}}, {{1, 1}, {2, 1}, {99, 5}, {3, 2}}},
                      AfterCurrentCase{"AllOneGroup", {{1, 1}, {2, 1}}, {{1, 1}, {2, 1}, {99, 5}}},
                      AfterCurrentCase{"Empty", {}, {{99, 5}}},
                      AfterCurrentCase{"SecondRunOfHeadGroup", {{1, 1}, {2, 2}, {3, 1}}, {{1, 1}, {99, 5}, {2, 2}, {3, 1}}}),
    [](const ::testing::TestParamInfo<AfterCurrentCase>& a_info) { return std::string(a_info.param.name); });

TEST(ActionGroups, FrontCountsPositionsAndGroupAction)
{
    PlainObject l_object;
    EXPECT_EQ(l_object.GetGroupCount(), 0);
    // With an empty queue even index 0 has no position, so callers must expect null here.
    EXPECT_EQ(l_object.GetGroupPosition(0), nullptr);
    l_object.AddAction(12, 1);  // main action
    l_object.AddAction(3, 1);   // not a main action
    l_object.AddAction(15, 2);
    l_object.AddAction(20, 1);
    // Action 30 has the same group as the old head and extends its run. The runs are now {30, 12,
    // 3}, {15} and {20}: three groups are counted although only two different ids occur.
    l_object.AddActionToFront(30, 1);
    EXPECT_EQ(Queue(l_object), (Q{{30, 1}, {12, 1}, {3, 1}, {15, 2}, {20, 1}}));
    EXPECT_EQ(l_object.GetGroupCount(), 3);
    CTavLinkedList<CQDSActionNode>& l_queue = l_object.GetActionQueue();
    ASSERT_NE(l_object.GetGroupPosition(1), nullptr);
    // Positions are numbered by run from 0, not by group id, and point at the first node of the
    // run: index 1 is action 15 and index 2 is action 20. Index 3 is past the last run and gives
    // null.
    EXPECT_EQ(l_queue.GetAtPos(l_object.GetGroupPosition(1))->m_nActionId, 15u);
    EXPECT_EQ(l_queue.GetAtPos(l_object.GetGroupPosition(2))->m_nActionId, 20u);
    EXPECT_EQ(l_object.GetGroupPosition(3), nullptr);

    // Only the first run of group 1 counts: its last main action is 12, not 20.
    CQDSActionNode* l_pNode = nullptr;
    // Action 3 stands behind 12 in the first run but is skipped because it is not a main action.
    EXPECT_EQ(l_object.GetGroupAction(1, l_pNode), 12);
    ASSERT_NE(l_pNode, nullptr);
    EXPECT_EQ(l_pNode->m_nActionId, 12u);
    // For a group that is not queued the result is 0xffff and the out pointer is reset. It still
    // held the node of action 12 from the call above, so a stale pointer would show.
    EXPECT_EQ(l_object.GetGroupAction(9, l_pNode), 0xffff);
    EXPECT_EQ(l_pNode, nullptr);
}

TEST(ActionParameters, TakenUpToTheFirstTypeZeroAndCopied)
{
    PlainObject l_object;
    int32_t l_nValue = -5;
    uint32_t l_oid = 0x33;
    float l_fValue = 2.5f;
    CTavString l_sText("walk");
    // The pair with type 0 ends the list, so the object id behind it is dropped and the node keeps
    // one parameter.
    l_object.AddAction(1, 0, {{CQDSActionNode::PARAM_INTEGER, &l_nValue}, {0, nullptr}, {CQDSActionNode::PARAM_OBJECT, &l_oid}});
    l_object.AddAction(2, 0,
                       {{CQDSActionNode::PARAM_FLOAT, &l_fValue},
                        {CQDSActionNode::PARAM_STRING, &l_sText},
                        {CQDSActionNode::PARAM_OBJECT, &l_oid},
                        {77, &l_oid}});
    // Changed after the node was added, to prove that the node holds its own copy of the text and
    // not the caller's pointer.
    l_sText = "changed";
    CTavLinkedList<CQDSActionNode>& l_queue = l_object.GetActionQueue();
    const CQDSActionNode* l_pFirst = l_queue.GetAtPos(l_queue.GetHeadPos());
    EXPECT_EQ(l_pFirst->m_nParamCount, 1);
    EXPECT_EQ(l_pFirst->GetInteger(0), -5);
    const CQDSActionNode* l_pSecond = l_queue.GetAtPos(l_queue.GetTailPos());
    EXPECT_EQ(l_pSecond->m_nParamCount, 4);
    EXPECT_EQ(l_pSecond->GetFloat(0), 2.5f);
    ASSERT_NE(l_pSecond->GetString(1), nullptr);
    EXPECT_EQ(*l_pSecond->GetString(1), "walk");
    EXPECT_EQ(l_pSecond->GetObjectId(2), 0x33u);
    EXPECT_EQ(l_pSecond->m_lstParamTypes[3], 77);
    // Type 77 still counts as the fourth parameter and keeps its type, but the value passed with
    // it is not stored and the bits stay 0.
    EXPECT_EQ(l_pSecond->m_lstParamValues[3].m_nBits, 0u);
    // AddAction was told nothing about this flag, so a new node is clearable unless
    // SetGroupClearable says otherwise.
    EXPECT_EQ(l_pSecond->m_bClearable, 1);
}

// Refuses to clear nodes that are not clearable, and records every question.
class PickyObject : public PlainObject {
public:
    // The returned flag decides: 0 keeps the node in the queue and 1 lets it go. a_bIsHead tells
    // whether the node is the head at the moment of asking.
    int ClearAction(CQDSActionNode* a_pNode, int a_bIsHead) override
    {
        m_asked.emplace_back(a_pNode->m_nActionId, a_bIsHead);
        return a_pNode->m_bClearable;
    }
    // Questions in the order asked, as (action id, is head). It only grows, so a test clears it
    // before the step it wants to look at.
    std::vector<std::pair<uint32_t, int>> m_asked;
};

TEST(ActionClearing, AsksClearActionWithTheCurrentHead)
{
    PickyObject l_object;
    l_object.AddAction(1, 1);
    l_object.AddAction(2, 1);
    l_object.AddAction(3, 2);
    l_object.SetGroupClearable(1, 0);
    l_object.ClearAllActions();
    // Node 1 refuses and therefore stays the head, which is why 2 and 3 are asked with 0. Only 3,
    // outside the locked group, is removed.
    EXPECT_EQ(l_object.m_asked, (Q{{1, 1}, {2, 0}, {3, 0}}));
    EXPECT_EQ(Queue(l_object), (Q{{1, 1}, {2, 1}}));

    l_object.m_asked.clear();
    l_object.SetGroupClearable(1, 1);
    // With 5 in front, group 1 no longer contains the head, so RemoveGroup asks about both of its
    // nodes with 0. Node 5 belongs to group 3 and is not asked about.
    l_object.AddActionToFront(5, 3);
    l_object.RemoveGroup(1);
    EXPECT_EQ(l_object.m_asked, (Q{{1, 0}, {2, 0}}));
    EXPECT_EQ(Queue(l_object), (Q{{5, 3}}));

    // Removing the head first makes the next node the head for the question.
    l_object.AddAction(6, 3);
    l_object.m_asked.clear();
    l_object.ClearAllActions();
    EXPECT_EQ(l_object.m_asked, (Q{{5, 1}, {6, 1}}));
    EXPECT_TRUE(Queue(l_object).empty());
}

TEST(ActionClearing, CreatureKeepsUnclearableNodesAndForgetsItsPath)
{
    CQDSCreature l_creature(QD_OBJECT_INVALID, 0);
    // Set by hand so that the test can see ClearAllActions reset it, which happens even though an
    // unclearable node stays in the queue.
    l_creature.m_bHasPath = 1;
    l_creature.AddAction(1, 1);
    l_creature.AddAction(2, 2);
    l_creature.AddAction(3, 1);
    l_creature.SetGroupClearable(2, 0);
    l_creature.ClearAllActions();
    EXPECT_EQ(Queue(l_creature), (Q{{2, 2}}));
    EXPECT_EQ(l_creature.m_bHasPath, 0);
    // The remaining node is now the head, and the creature refuses to drop it here as well while
    // its flag is 0.
    l_creature.RemoveHeadAction();
    EXPECT_EQ(Queue(l_creature), (Q{{2, 2}}));
    l_creature.SetGroupClearable(2, 1);
    l_creature.RemoveGroup(2);
    EXPECT_TRUE(Queue(l_creature).empty());
}

TEST(ActionClearing, NotCommandableBlocksClearingAndShorthands)
{
    PlainObject l_object;
    l_object.AddAction(1, 1);
    // While this is 0 the clear calls leave the queue alone, and the shorthands return 0 and add
    // nothing.
    l_object.m_bCommandable = 0;
    l_object.ClearAllActions();
    l_object.ClearActionsAgainstPlayers();
    EXPECT_EQ(l_object.AddOpenAction(0x10, 1), 0);
    EXPECT_EQ(l_object.AddCloseAction(0x10, 1), 0);
    EXPECT_EQ(l_object.AddAction38(1, 2, 3), 0);
    EXPECT_EQ(l_object.AddAction39(1), 0);
    EXPECT_EQ(Queue(l_object), (Q{{1, 1}}));
    // Removing the head does not depend on m_bCommandable: the flag is still 0 and the node goes.
    l_object.RemoveHeadAction();
    EXPECT_TRUE(Queue(l_object).empty());

    l_object.m_bCommandable = 1;
    // Each of the two shorthands called below opens a group of its own, so from 4 the open action
    // gets 4 and action 38 gets 5.
    l_object.m_nNextActionGroup = 4;
    EXPECT_EQ(l_object.AddOpenAction(0x10, 7), 1);
    EXPECT_EQ(l_object.AddAction38(1, 2, 3), 1);
    EXPECT_EQ(Queue(l_object), (Q{{20, 4}, {38, 5}}));
    const CQDSActionNode* l_pOpen = l_object.GetActionQueue().GetAtPos(l_object.GetActionQueue().GetHeadPos());
    // The arguments become parameters in call order: the object id at index 0, the integer at
    // index 1.
    EXPECT_EQ(l_pOpen->GetObjectId(0), 0x10u);
    EXPECT_EQ(l_pOpen->GetInteger(1), 7);
}

TEST(ActionList, RoundTripKeepsNodesParametersAndSpecialGroups)
{
    PlainObject l_saved;
    int32_t l_nValue = -42;
    float l_fValue = 0.75f;
    uint32_t l_oid = 0x7f000000;
    CTavString l_sText("say hello");
    l_saved.AddAction(7, 0xffff);  // takes group 0
    // 0xfffe asks for the last group used, so this node joins group 0 that the line above has just
    // taken.
    l_saved.AddAction(9, 0xfffe,
                      {{CQDSActionNode::PARAM_INTEGER, &l_nValue},
                       {CQDSActionNode::PARAM_FLOAT, &l_fValue},
                       {CQDSActionNode::PARAM_OBJECT, &l_oid},
                       {CQDSActionNode::PARAM_STRING, &l_sText},
                       {31, nullptr}});
    GffRoundTrip l_file;
    ASSERT_EQ(l_saved.SaveObjectState(l_file.Writer(), l_file.WriteRoot()), 1);
    CResGFF* l_pRead = l_file.Read();

    PlainObject l_loaded;
    // The saved file holds the resolved group 0 for both nodes. Had the special values been stored
    // instead, the loaded groups would have come from this counter and read 8.
    l_loaded.m_nNextActionGroup = 8;
    ASSERT_EQ(l_loaded.LoadObjectState(l_pRead, l_file.ReadRoot()), 1);
    EXPECT_EQ(Queue(l_loaded), (Q{{7, 0}, {9, 0}}));
    const CQDSActionNode* l_pNode = l_loaded.GetActionQueue().GetAtPos(l_loaded.GetActionQueue().GetTailPos());
    ASSERT_EQ(l_pNode->m_nParamCount, 5);
    EXPECT_EQ(l_pNode->GetInteger(0), -42);
    EXPECT_EQ(l_pNode->GetFloat(1), 0.75f);
    EXPECT_EQ(l_pNode->GetObjectId(2), 0x7f000000u);
    ASSERT_NE(l_pNode->GetString(3), nullptr);
    EXPECT_EQ(*l_pNode->GetString(3), "say hello");
    // Type 31 was added without a value; its type and its place in the count still survive the
    // save.
    EXPECT_EQ(l_pNode->m_lstParamTypes[4], 31);

    // Saved groups 0xffff and 0xfffe keep their meaning when read back.
    GffRoundTrip l_special;
    CResGFFListRef l_list;
    ASSERT_EQ(l_special.Writer()->AddList(&l_list, l_special.WriteRoot(), "ActionList"), 1);
    // Written directly, because AddAction replaces these values with real group ids before a save
    // could store them.
    for (uint16_t l_nGroup : {uint16_t{0xffff}, uint16_t{0xfffe}}) {
        CResGFFStructRef l_element;
        ASSERT_EQ(l_special.Writer()->AddListElement(&l_element, &l_list, 0), 1);
        l_special.Writer()->WriteFieldDWORD(&l_element, 3, "ActionId");
        l_special.Writer()->WriteFieldWORD(&l_element, l_nGroup, "GroupActionId");
    }
    PlainObject l_fresh;
    // On loading, 0xffff takes a new group, 11, and 0xfffe then joins it. Element order matters,
    // as the second group depends on the first.
    l_fresh.m_nNextActionGroup = 11;
    ASSERT_EQ(l_fresh.LoadActionList(l_special.Read(), l_special.ReadRoot()), 1);
    EXPECT_EQ(Queue(l_fresh), (Q{{3, 11}, {3, 11}}));
}

TEST(ActionList, EmptyQueueWritesAnEmptyListAndMissingListAddsNothing)
{
    PlainObject l_saved;
    GffRoundTrip l_file;
    ASSERT_EQ(l_saved.SaveActionList(l_file.Writer(), l_file.WriteRoot()), 1);
    CResGFF* l_pRead = l_file.Read();
    CResGFFListRef l_list;
    ASSERT_EQ(l_pRead->GetList(&l_list, l_file.ReadRoot(), "ActionList"), 1);
    // The list itself must exist even when the queue is empty; only its count is 0.
    EXPECT_EQ(l_pRead->GetListCount(&l_list), 0u);

    GffRoundTrip l_none;
    PlainObject l_loaded;
    l_loaded.AddAction(4, 4);
    // A missing list counts as success, and loading does not empty the queue first: action 4 is
    // still there.
    ASSERT_EQ(l_loaded.LoadActionList(l_none.Read(), l_none.ReadRoot()), 1);
    EXPECT_EQ(Queue(l_loaded), (Q{{4, 4}}));
}

// An element of "ActionList" with "NumParams" and a "Paramaters" list of integer parameters.
void WriteNode(CResGFF* a_pGFF, CResGFFListRef* a_pList, uint16_t a_nNumParams, int a_nStoredParams)
{
    CResGFFStructRef l_element;
    // An ASSERT in a helper only returns from the helper, so the calling test goes on and fails at
    // its own checks.
    ASSERT_EQ(a_pGFF->AddListElement(&l_element, a_pList, 0), 1);
    a_pGFF->WriteFieldDWORD(&l_element, 5, "ActionId");
    a_pGFF->WriteFieldWORD(&l_element, 2, "GroupActionId");
    // The claimed number is written apart from the number really stored, so that the two can
    // disagree.
    a_pGFF->WriteFieldWORD(&l_element, a_nNumParams, "NumParams");
    // A negative number leaves the list out altogether, which is a different input from a list
    // with no elements.
    if (a_nStoredParams < 0) {
        return;
    }
    CResGFFListRef l_params;
    ASSERT_EQ(a_pGFF->AddList(&l_params, &l_element, "Paramaters"), 1);
    for (int i = 0; i < a_nStoredParams; ++i) {
        CResGFFStructRef l_param;
        ASSERT_EQ(a_pGFF->AddListElement(&l_param, &l_params, 1), 1);
        a_pGFF->WriteFieldDWORD(&l_param, CQDSActionNode::PARAM_INTEGER, "Type");
        // Values start at 100 and rise with the index, so a lost or swapped parameter shows as a
        // wrong number.
        a_pGFF->WriteFieldINT(&l_param, 100 + i, "Value");
    }
}

// A stored script passes to the node, travels through the script machine's saved form and is
// freed with the node.
TEST(ActionList, StoredScriptRoundTrip)
{
    qdv::test::TempInstall l_install;  // where the script machine's settings land
    CVirtualMachine l_vm;
    g_pVirtualMachine = &l_vm;
    {
        // Created with a plain new and never deleted here, because the node takes ownership when
        // AddAction receives the pointer.
        auto* l_pScript = new CScriptSituation;
        l_pScript->m_sScriptName = "later";
        l_pScript->m_nCodeSize = 2;
        l_pScript->m_pCode.reset(new uint8_t[2]{0x20, 0x00});
        l_pScript->m_bCodeCarried = 1;
        l_pScript->m_pStack = std::make_unique<CVirtualMachineStack>();
        l_pScript->m_pStack->m_pVMachine = &l_vm;
        l_pScript->m_pStack->PushInteger(17);
        PlainObject l_saved;
        l_saved.AddAction(37, 1, {{CQDSActionNode::PARAM_SCRIPT, l_pScript}});
        EXPECT_EQ(l_saved.GetActionQueue().GetAtPos(l_saved.GetActionQueue().GetHeadPos())->GetScript(0), l_pScript);

        GffRoundTrip l_file;
        ASSERT_EQ(l_saved.SaveActionList(l_file.Writer(), l_file.WriteRoot()), 1);
        PlainObject l_loaded;
        ASSERT_EQ(l_loaded.LoadActionList(l_file.Read(), l_file.ReadRoot()), 1);
        ASSERT_EQ(l_loaded.GetActionQueue().Count(), 1);
        const CQDSActionNode* l_pNode = l_loaded.GetActionQueue().GetAtPos(l_loaded.GetActionQueue().GetHeadPos());
        ASSERT_EQ(l_pNode->m_nParamCount, 1);
        EXPECT_EQ(l_pNode->m_lstParamTypes[0], CQDSActionNode::PARAM_SCRIPT);
        CScriptSituation* l_pRead = l_pNode->GetScript(0);
        ASSERT_NE(l_pRead, nullptr);
        // Loading builds a second script, so each node frees its own; a shared pointer would be
        // freed twice when both objects go.
        EXPECT_NE(l_pRead, l_pScript);
        EXPECT_EQ(l_pRead->m_sScriptName, "later");
        ASSERT_EQ(l_pRead->m_nCodeSize, 2);
        EXPECT_EQ(l_pRead->m_pCode[0], 0x20);
    }
    // Cleared only after the inner block has closed, so the objects and their scripts are
    // destroyed while the machine is still reachable. Left set, the global would point at a dead
    // local.
    g_pVirtualMachine = nullptr;
}

struct HostileCase {
    const char* name;
    uint16_t numParams;
    int stored;  // -1: no "Paramaters" list
    // The smallest of the claimed number, the stored number and 12: for 5 claimed and 3 stored it
    // is 3, for 0xffff claimed and 20 stored it is 12.
    uint16_t expectedCount;
};

void PrintTo(const HostileCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name << " (NumParams " << a_case.numParams << ", stored " << a_case.stored << ")";
}

class HostileActionList : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileActionList, KeepsAtMostTwelveAndWhatIsThere)
{
    GffRoundTrip l_file;
    CResGFFListRef l_list;
    ASSERT_EQ(l_file.Writer()->AddList(&l_list, l_file.WriteRoot(), "ActionList"), 1);
    WriteNode(l_file.Writer(), &l_list, GetParam().numParams, GetParam().stored);
    PlainObject l_loaded;
    ASSERT_EQ(l_loaded.LoadActionList(l_file.Read(), l_file.ReadRoot()), 1);
    // The node itself is kept with its id and group however odd its parameter data is.
    ASSERT_EQ(Queue(l_loaded), (Q{{5, 2}}));
    const CQDSActionNode* l_pNode = l_loaded.GetActionQueue().GetAtPos(l_loaded.GetActionQueue().GetHeadPos());
    EXPECT_EQ(l_pNode->m_nParamCount, GetParam().expectedCount);
    // The parameters kept are the first ones, in stored order.
    for (int i = 0; i < l_pNode->m_nParamCount; ++i) {
        EXPECT_EQ(l_pNode->GetInteger(i), 100 + i);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileActionList,
                         ::testing::Values(HostileCase{"MissingParamaters", 2, -1, 0},
                                           HostileCase{"FewerStoredThanClaimed", 5, 3, 3},
                                           HostileCase{"TwelveKept", 12, 12, 12},
                                           HostileCase{"ThirteenClaimed", 13, 13, 12},
                                           HostileCase{"HugeCount", 0xffff, 20, 12}),
                         [](const ::testing::TestParamInfo<HostileCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

}  // namespace qdsactionqueue_test
