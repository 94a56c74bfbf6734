/*
 * Checks which spell casts ordered by a script reach the caster's action queue. The fixture sets
 * up rules, one area and a target creature; a test then makes a caster, names it as the running
 * object with RunAs, pushes the arguments last first and runs command 48, 234, 501 or 502. A
 * refused cast still returns 0, so the tests judge by the action queue and the trace texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gamerules/qdspell.h"
#include "scriptcommandsfixture.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"

namespace qdv::test {
namespace {

class CastingTest : public ScriptCommandsTest {
protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        // Rules come before the creatures and casters, and the spell-id test reads its upper limit
        // from them.
        InstallRules();
        MakeRules();
        m_pArea = NewArea(0x900);
        m_pTarget = NewCreature();
        m_pTarget->SetArea(m_pArea);
    }
    // Makes a new creature on each call, with one class at level 5, in the same area as the
    // target.
    CQDSCreature* Caster(uint8_t a_nClass)
    {
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->SetArea(m_pArea);
        l_pCreature->m_pStats->m_nNumClasses = 1;
        l_pCreature->m_pStats->m_aClasses[0].m_nClass = a_nClass;
        l_pCreature->m_pStats->m_aClasses[0].m_nLevel = 5;
        return l_pCreature;
    }
    // Command 48 at the target creature.
    int32_t CastAt(int32_t a_nSpell, int32_t a_bCheat, int32_t a_nPath)
    {
        // Pushed in reverse: the command finds the spell id on top, then the target, with the
        // cheat flag and the projectile path further down.
        m_vm.PushInteger(a_nPath);
        m_vm.PushInteger(0);
        m_vm.PushInteger(a_bCheat);
        m_vm.PushInteger(0);
        m_vm.PushObject(m_pTarget->m_idSelf);
        m_vm.PushInteger(a_nSpell);
        return Run(48, 6);
    }
    // Looks for the whole text among all traces so far, so a test that repeats a cast has to clear
    // them in between.
    bool Traced(const char* a_pText) const
    {
        return std::find(m_traces.begin(), m_traces.end(), std::string(a_pText)) != m_traces.end();
    }
    CQDSArea* m_pArea = nullptr;
    CQDSCreature* m_pTarget = nullptr;
};

TEST_F(CastingTest, SpellIdsAndProjectilePathsAreCheckedFirst)
{
    CQDSCreature* l_pCaster = Caster(4);
    RunAs(l_pCaster->m_idSelf);
    const int32_t l_nCount = g_pRules->m_pSpellArray->m_nNumSpells;
    ASSERT_GT(l_nCount, 0);
    // Valid ids run from 0 to count - 1; these two are the nearest ones outside at either end.
    for (const int32_t l_nSpell : {l_nCount, -1}) {
        m_traces.clear();
        ASSERT_EQ(CastAt(l_nSpell, 1, 0), 0);
        EXPECT_TRUE(Traced("CastSpell failed: bad spell id")) << l_nSpell;
        EXPECT_TRUE(Actions(l_pCaster).empty());
    }
    m_traces.clear();
    // Spell 0 is valid and the cast is a cheat, so path 7 is what stops it. Unlike a bad spell id
    // it leaves no trace.
    ASSERT_EQ(CastAt(0, 1, 7), 0);
    EXPECT_TRUE(m_traces.empty());
    EXPECT_TRUE(Actions(l_pCaster).empty());
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(CastingTest, ACheatCastNeedsNoClassAndANormalOneNeedsTheSpellReady)
{
    CQDSCreature* l_pCaster = Caster(10);
    RunAs(l_pCaster->m_idSelf);
    ASSERT_EQ(CastAt(0, 0, 0), 0);
    EXPECT_TRUE(Traced("CastSpell failed -- don't have spell ready."));
    EXPECT_TRUE(Actions(l_pCaster).empty());

    // Command 234 at a point in the area, instant, so that the cast itself is queued.
    CQDSCreature* l_pFighter = Caster(4);
    RunAs(l_pFighter->m_idSelf);
    CQDSLocation l_location;
    l_location.m_oidArea = m_pArea->m_idSelf;
    l_location.m_vPosition[0] = 1.0f;
    for (const int32_t l_nValue : {1, 4, 1, 0}) {  // instant, path, cheat, metamagic
        m_vm.PushInteger(l_nValue);
    }
    PushLocation(l_location);
    m_vm.PushInteger(0);
    ASSERT_EQ(Run(234, 6), 0);
    EXPECT_EQ(StackSize(), 0);
    EXPECT_TRUE(Traced("CastSpell successful."));
    const std::vector<CQDSActionNode*> l_actions = Actions(l_pFighter);
    ASSERT_EQ(l_actions.size(), 1u);
    EXPECT_EQ(l_actions[0]->m_nActionId, 15u);
    EXPECT_EQ(l_actions[0]->GetInteger(1), 255);  // any class
    // A cast at a point has no target object; the x of the location is carried in parameter 6
    // instead.
    EXPECT_EQ(l_actions[0]->GetObjectId(5), kInvalid);
    EXPECT_EQ(l_actions[0]->GetFloat(6), 1.0f);
    // The mask keeps the low 30 bits of the parameter and leaves the top two out of the
    // comparison.
    EXPECT_EQ(static_cast<uint32_t>(l_actions[0]->GetInteger(9)) & 0x3fffffffu, 5u);  // path 4 is taken as 5
}

TEST_F(CastingTest, CastsForShowComeFromCreaturesAndPlaceablesOnly)
{
    auto* l_pDoor = new CQDSDoor();
    auto* l_pPlaceable = new CQDSPlaceable();
    l_pPlaceable->SetArea(m_pArea);
    CQDSCreature* l_pCreature = Caster(4);
    struct Case {
        CQDSObject* m_pCaster;
        bool m_bQueued;
    };
    // Each caster has its own queue, so an earlier case can't make a later one look queued.
    for (const Case& l_case : {Case{l_pDoor, false}, Case{l_pPlaceable, true}, Case{l_pCreature, true}}) {
        RunAs(l_case.m_pCaster->m_idSelf);
        m_vm.PushInteger(0);
        m_vm.PushObject(m_pTarget->m_idSelf);
        m_vm.PushInteger(0);
        ASSERT_EQ(Run(501, 3), 0);
        EXPECT_EQ(!Actions(l_case.m_pCaster).empty(), l_case.m_bQueued) << l_case.m_pCaster->m_nObjectType;
    }
    // At a location: the target is a point.
    CQDSLocation l_location;
    l_location.m_oidArea = m_pArea->m_idSelf;
    // The loop left a cast in this creature's queue, and it is still the running object. Without
    // clearing, the check after command 502 would pass on the old action.
    l_pCreature->ClearAllActions();
    m_vm.PushInteger(1);
    PushLocation(l_location);
    m_vm.PushInteger(0);
    ASSERT_EQ(Run(502, 3), 0);
    EXPECT_FALSE(Actions(l_pCreature).empty());
    EXPECT_EQ(StackSize(), 0);
}

}  // namespace
}  // namespace qdv::test
