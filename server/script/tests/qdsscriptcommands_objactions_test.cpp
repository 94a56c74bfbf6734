#include <gtest/gtest.h>

#include <memory>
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

class ObjectActionCommandsTest : public ScriptCallTest {
protected:
    void SetUp() override
    {
        ScriptCallTest::SetUp();
        InstallRules();
        MakeRules();
        m_pArea = NewArea(0x300);
        m_pCreature = NewCreature();
        m_pCreature->m_oidArea = 0x300;
        RunAs(m_pCreature->m_idSelf);
    }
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
    Call(135, {O(l_pItem->m_idSelf), O(l_pOther->m_idSelf)});
    EXPECT_TRUE(Actions(m_pCreature).empty());
    l_pItem->m_oidPossessor = m_pCreature->m_idSelf;
    Call(135, {O(l_pItem->m_idSelf), O(l_pOther->m_idSelf)});
    ASSERT_EQ(ActionIds(m_pCreature), (std::vector<uint32_t>{34}));
    EXPECT_EQ(Actions(m_pCreature)[0]->GetObjectId(1), l_pOther->m_idSelf);
    m_pCreature->ClearAllActions();
    Call(136, {O(l_pItem->m_idSelf), O(l_pOther->m_idSelf)});  // already the caller's
    EXPECT_TRUE(Actions(m_pCreature).empty());
    for (const float l_fDistance : {4.0f, 6.0f}) {
        SCOPED_TRACE(l_fDistance);
        l_pOther->m_vPosition[0] = l_fDistance;
        l_pItem->m_oidPossessor = l_pOther->m_idSelf;
        Call(136, {O(l_pItem->m_idSelf), O(l_pOther->m_idSelf)});
        const std::vector<CQDSActionNode*> l_actions = Actions(m_pCreature);
        ASSERT_GE(l_actions.size(), 2u);
        EXPECT_EQ(l_actions.back()->m_nActionId, 35u);
        // The move's run flag: only beyond five units.
        bool l_bFoundRun = false;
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
    l_pStats->m_nNumSkills = 20;
    l_pStats->m_pSkillRanks = std::make_unique<int8_t[]>(20);
    // A skill table of its own whose skill 9 adds nothing to the rank.
    g_pRules->m_nNumSkills = 20;
    g_pRules->m_lstSkills = std::make_unique<CQDSkill[]>(20);
    g_pRules->m_lstSkills[9].m_nKeyAbility = -1;
    g_pRules->m_lstSkills[9].m_bArmorCheckPenalty = 0;
    l_pStats->SetBaseSkillRank(9, 3);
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
        EXPECT_EQ(IntOf(337, {O(l_pDoor->m_idSelf), I(1)}), l_case.m_nExpected) << int{l_case.m_nDC};
    }
    EXPECT_EQ(IntOf(337, {O(l_pDoor->m_idSelf), I(0)}), 0);  // locked, no key
    l_pDoor->m_bKeyRequired = 1;
    EXPECT_EQ(IntOf(337, {O(l_pDoor->m_idSelf), I(1)}), 0);
    EXPECT_EQ(IntOf(546, {O(l_pDoor->m_idSelf), I(3)}), 0);  // not a placeable
    EXPECT_EQ(IntOf(337, {O(l_pDoor->m_idSelf), I(4)}), 0);
    Call(338, {O(l_pDoor->m_idSelf), I(1)});
    EXPECT_EQ(ActionIds(m_pCreature), (std::vector<uint32_t>{38, 20}));
    const std::vector<CQDSActionNode*> l_actions = Actions(m_pCreature);
    EXPECT_EQ(l_actions[0]->m_nGroupId, l_actions[1]->m_nGroupId);
}

TEST_F(ObjectActionCommandsTest, MovingAwayWalksFortyUnitsByDefault)
{
    CQDSLocation l_location;
    l_location.m_oidArea = 0x300;
    m_pCreature->m_vPosition[0] = 3.0f;
    PushLocation(l_location);
    ASSERT_EQ(Run(360, 1), 0);
    const std::vector<CQDSActionNode*> l_actions = Actions(m_pCreature);
    ASSERT_EQ(l_actions.size(), 2u);
    EXPECT_EQ(l_actions[1]->m_nActionId, 44u);
    EXPECT_EQ(l_actions[1]->GetInteger(3), 0);
    EXPECT_EQ(l_actions[1]->GetFloat(4), 40.0f);
    EXPECT_EQ(l_actions[0]->m_nGroupId, l_actions[1]->m_nGroupId);
    // Too far away already, or another area: nothing.
    m_pCreature->ClearAllActions();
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
    EXPECT_TRUE(Actions(m_pCreature).empty());
    m_pCreature->m_bCommandable = 1;
    for (int32_t l_nCommand : {329, 483, 484}) {
        Call(l_nCommand, {O(l_pPlaceable->m_idSelf)});
    }
    EXPECT_EQ(ActionIds(m_pCreature), (std::vector<uint32_t>{40, 38, 39}));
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
        Call(194, {O(0x4444)});
        EXPECT_EQ(Actions(m_pCreature).size(), l_case.m_nQueued);
        m_pCreature->ClearAllActions();
    }
}

}  // namespace
}  // namespace qdv::test
