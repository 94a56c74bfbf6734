/*
 * Runs script commands by number through the virtual machine and checks what they do to creatures.
 * A test pushes the arguments, last one first, calls Run with the command and argument count, then
 * pops the result or reads the creature's own fields. The first fixture puts the rules in place
 * before a test body makes its creatures. The second builds on it with an area and an attacker who
 * becomes the calling object, and its tests judge the outcome by queued actions, the combat round
 * and posted events.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "scriptcommandsfixture.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"

namespace qdv::test {
namespace {

class CreatureStateTest : public ScriptCommandsTest {
protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        InstallRules();
        MakeRules();
    }
    // The rules hang on a global pointer, so it is reset here, or it would stay set after this
    // fixture is gone.
    void TearDown() override
    {
        g_pRules = nullptr;
        ScriptCommandsTest::TearDown();
    }
    // The odd start value makes a failed pop visible twice: the expectation reports it, and the
    // caller gets -12345 instead of a plausible 0.
    int32_t PopInt()
    {
        int32_t l_nValue = -12345;
        EXPECT_TRUE(m_vm.PopInteger(l_nValue));
        return l_nValue;
    }
    // A command of one object argument and an integer result.
    int32_t Query(int32_t a_nCommand, uint32_t a_oidObject)
    {
        m_vm.PushObject(a_oidObject);
        EXPECT_EQ(Run(a_nCommand, 1), 0);
        return PopInt();
    }
    // The object is pushed last and so is the command's first argument. A failed ASSERT leaves
    // only this helper; the calling test goes on.
    void SetAILevel(CQDSCreature* a_pCreature, int32_t a_nLevel)
    {
        m_vm.PushInteger(a_nLevel);
        m_vm.PushObject(a_pCreature->m_idSelf);
        ASSERT_EQ(Run(713, 2), 0);
    }
};

TEST_F(CreatureStateTest, QueriesWithoutACreatureGiveTheirDefaults)
{
    CQDSArea* l_pArea = NewArea(0x300);
    struct Case {
        int32_t m_nCommand;
        int32_t m_nDefault;
    };
    // Two ways of not being a creature: an id this test makes no object for, and an area, which
    // exists but has the wrong type.
    for (const uint32_t l_oidObject : {0x4444u, l_pArea->m_idSelf}) {
        // Zero is not the answer throughout: 766 gives 255.
        for (const Case& l_case : {Case{699, 0}, Case{708, 0}, Case{712, 0}, Case{714, 0}, Case{737, 0},
                                   Case{741, 0}, Case{748, 0}, Case{749, 0}, Case{766, 255}, Case{773, 0}}) {
            SCOPED_TRACE(l_case.m_nCommand);
            EXPECT_EQ(Query(l_case.m_nCommand, l_oidObject), l_case.m_nDefault);
        }
    }
    // 742 returns a float, so it cannot go through Query. Its neutral answer is a factor of 1, not
    // 0.
    m_vm.PushObject(0x4444);
    ASSERT_EQ(Run(742, 1), 0);
    float l_fFactor = 0.0f;
    ASSERT_TRUE(m_vm.PopFloat(l_fFactor));
    EXPECT_EQ(l_fFactor, 1.0f);
    // 754 takes no argument and works on the calling object, so the missing creature is set up by
    // running as an invalid caller.
    RunAs(kInvalid, 0);
    ASSERT_EQ(Run(754, 0), 0);
    EXPECT_EQ(PopInt(), 255);
    // An empty stack shows that the commands above took their arguments and left nothing beyond
    // the result that was popped.
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(CreatureStateTest, AILevelIsClampedAndLockedUntilMinusOne)
{
    CQDSCreature* l_pCreature = NewCreature();
    // The stored range is 0 to 3, so 7 becomes 3. Only -1 unlocks: -5 is an ordinary level that is
    // clamped to 0 and locks like the others.
    struct Case {
        int32_t m_nGiven;
        int32_t m_nStored;
    };
    // A level set by the script holds against the next call too: each call stores its own level.
    for (const Case& l_case : {Case{7, 3}, Case{-5, 0}, Case{2, 2}, Case{3, 3}, Case{0, 0}}) {
        SCOPED_TRACE(l_case.m_nGiven);
        SetAILevel(l_pCreature, l_case.m_nGiven);
        EXPECT_EQ(l_pCreature->m_nAILevel, l_case.m_nStored);
        EXPECT_EQ(l_pCreature->m_bAIListFlag, 1);
        EXPECT_EQ(Query(712, l_pCreature->m_idSelf), l_case.m_nStored);
    }
    // The lock keeps the level against the master's own changes.
    EXPECT_EQ(m_pMaster->SetAILevel(l_pCreature, 4), 0);

    // -1 unlocks; a creature in no area is kept busy at 2, one in an area without players sleeps.
    SetAILevel(l_pCreature, -1);
    // Unlocking also picks a new level in the same call; the stored 0 from the last case is
    // already gone here.
    EXPECT_EQ(l_pCreature->m_bAIListFlag, 0);
    EXPECT_EQ(l_pCreature->m_nAILevel, 2);
    l_pCreature->m_oidArea = NewArea(0x301)->m_idSelf;
    SetAILevel(l_pCreature, -1);
    EXPECT_EQ(l_pCreature->m_nAILevel, 0);
    // The area is still without players, so the rise from 0 to 2 comes from combat alone.
    l_pCreature->m_bInCombat = 1;
    SetAILevel(l_pCreature, -1);
    EXPECT_EQ(l_pCreature->m_nAILevel, 2);

    // A player character's associate follows its master at 3; any other master changes nothing.
    CQDSCreature* l_pMaster = NewCreature();
    // The creature is still in combat, so 2 is the level it has without help from a master, and
    // the 3 below shows that a player master outranks combat.
    l_pCreature->m_oidMaster = l_pMaster->m_idSelf;
    l_pMaster->m_pStats->m_bIsPC = 0;
    SetAILevel(l_pCreature, -1);
    EXPECT_EQ(l_pCreature->m_nAILevel, 2);
    l_pMaster->m_pStats->m_bIsPC = 1;
    SetAILevel(l_pCreature, -1);
    EXPECT_EQ(l_pCreature->m_nAILevel, 3);

    // A creature a player controls is left alone.
    l_pCreature->m_bPlayerCharacter = 1;
    // Had the command acted, the level would be 1 and the lock flag 1. Both keep their earlier
    // values.
    SetAILevel(l_pCreature, 1);
    EXPECT_EQ(l_pCreature->m_nAILevel, 3);
    EXPECT_EQ(l_pCreature->m_bAIListFlag, 0);
}

// The range is 0.1 to 2.0. NaN compares false with everything, so a clamp written with its
// comparisons the other way round could let it through or choose the upper bound.
TEST_F(CreatureStateTest, MovementFactorIsClampedAndNaNTakesTheLowerBound)
{
    CQDSCreature* l_pCreature = NewCreature();
    struct Case {
        float m_fGiven;
        float m_fStored;
    };
    const float kInf = std::numeric_limits<float>::infinity();
    for (const Case& l_case : {Case{5.0f, 2.0f}, Case{0.0f, 0.1f}, Case{std::nanf(""), 0.1f}, Case{1.3f, 1.3f},
                               Case{-kInf, 0.1f}, Case{kInf, 2.0f}, Case{0.1f, 0.1f}}) {
        SCOPED_TRACE(l_case.m_fGiven);
        m_vm.PushFloat(l_case.m_fGiven);
        m_vm.PushObject(l_pCreature->m_idSelf);
        ASSERT_EQ(Run(743, 2), 0);
        m_vm.PushObject(l_pCreature->m_idSelf);
        ASSERT_EQ(Run(742, 1), 0);
        float l_fFactor = 0.0f;
        ASSERT_TRUE(m_vm.PopFloat(l_fFactor));
        EXPECT_EQ(l_fFactor, l_case.m_fStored);
    }
}

// The range is 1 to 6. A given 0 is raised to 1 because a stored 0 means that no override is set,
// which is what 756 leaves behind.
TEST_F(CreatureStateTest, BaseAttackOverrideIsClampedAndCleared)
{
    CQDSCreature* l_pCreature = NewCreature();
    for (const auto& [l_nGiven, l_nStored] : {std::pair{0, 1}, {9, 6}, {4, 4}, {-3, 1}}) {
        // The reverse of the order used for 743: here the number is on top and is the first
        // argument.
        m_vm.PushObject(l_pCreature->m_idSelf);
        m_vm.PushInteger(l_nGiven);
        ASSERT_EQ(Run(755, 2), 0);
        EXPECT_EQ(l_pCreature->m_pStats->m_nAttackCountOverride, l_nStored) << l_nGiven;
    }
    m_vm.PushObject(l_pCreature->m_idSelf);
    ASSERT_EQ(Run(756, 1), 0);
    EXPECT_EQ(l_pCreature->m_pStats->m_nAttackCountOverride, 0);
}

TEST_F(CreatureStateTest, LootableAndImmortalFlags)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_nCurrentHitPoints = 10;
    // Command 700 is read back by 708, and 740 by 741. The setters take the object first and the
    // value second.
    const auto l_set = [&](int32_t a_nCommand, int32_t a_nValue) {
        m_vm.PushInteger(a_nValue);
        m_vm.PushObject(l_pCreature->m_idSelf);
        ASSERT_EQ(Run(a_nCommand, 2), 0);
    };
    l_set(700, 1);
    EXPECT_EQ(Query(708, l_pCreature->m_idSelf), 1);
    l_set(740, 1);
    EXPECT_EQ(Query(741, l_pCreature->m_idSelf), 1);
    // The dead keep what they had; so does a player's creature.
    l_pCreature->m_nCurrentHitPoints = -20;
    l_set(740, 0);
    EXPECT_EQ(l_pCreature->m_bLootable, 1);
    // Back to life first, so that the player flag alone can explain why the next call changes
    // nothing.
    l_pCreature->m_nCurrentHitPoints = 10;
    l_pCreature->m_bPlayerCharacter = 1;
    l_set(740, 0);
    EXPECT_EQ(l_pCreature->m_bLootable, 1);
}

TEST_F(CreatureStateTest, FeatUseIsTakenOnlyFromAFeatTheCreatureHas)
{
    CQDSCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    // Turn undead: the one feat of the rules' data set with daily uses.
    constexpr uint16_t kFeat = 12;
    r_stats.AddFeat(kFeat);
    r_stats.ResetFeatUses();
    const uint8_t l_nBefore = r_stats.GetFeatRemainingUses(kFeat);
    // With no uses to begin with, the checks below could not tell a refused use from a taken one.
    ASSERT_GT(l_nBefore, 0);
    // Feat 3 was never added. The other two do not fit 16 bits: cut down, they would become 65535
    // and 4464. None may touch the count of feat 12.
    for (const int32_t l_nFeat : {3, -1, 70000}) {
        m_vm.PushInteger(l_nFeat);
        m_vm.PushObject(l_pCreature->m_idSelf);
        ASSERT_EQ(Run(718, 2), 0);
    }
    EXPECT_EQ(r_stats.GetFeatRemainingUses(kFeat), l_nBefore);
    m_vm.PushInteger(kFeat);
    m_vm.PushObject(l_pCreature->m_idSelf);
    ASSERT_EQ(Run(718, 2), 0);
    EXPECT_EQ(r_stats.GetFeatRemainingUses(kFeat), l_nBefore - 1);
}

// The parts are 8-bit, but their sum needs a wider type: 100 + 100 + 10 is 210, which is held to
// 100, while in 8 bits it would wrap to -46 and end as 0. At the other end, -50 + 10 + 0 is -40
// and gives 0.
TEST_F(CreatureStateTest, ArcaneFailureIsTheClampedSumOfItsParts)
{
    CQDSCreature* l_pCreature = NewCreature();
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    struct Case {
        int8_t m_nEffects, m_nArmor, m_nShield;
        int32_t m_nResult;
    };
    for (const Case& l_case : {Case{10, 20, 5, 35}, Case{-50, 10, 0, 0}, Case{100, 100, 10, 100}}) {
        r_stats.m_nArcaneSpellFailureEffects = l_case.m_nEffects;
        r_stats.m_nArcaneSpellFailureArmor = l_case.m_nArmor;
        r_stats.m_nArcaneSpellFailureShield = l_case.m_nShield;
        EXPECT_EQ(Query(737, l_pCreature->m_idSelf), l_case.m_nResult);
    }
}

TEST_F(CreatureStateTest, FailedAutomaticLevelUpPushesZeroAndKeepsTheRating)
{
    CQDSCreature* l_pCreature = NewCreature();
    // Without a class there is nothing to level up, which forces the failure.
    l_pCreature->m_pStats->m_nNumClasses = 0;
    l_pCreature->m_pStats->m_fChallengeRating = 2.0f;
    for (const int32_t l_nArguments : {1, 4}) {
        // Fills in the optional arguments beneath the object: none for a count of 1, three for a
        // count of 4.
        for (int32_t i = l_nArguments; i > 1; --i) {
            m_vm.PushInteger(255);
        }
        m_vm.PushObject(l_pCreature->m_idSelf);
        ASSERT_EQ(Run(704, l_nArguments), 0);
        EXPECT_EQ(PopInt(), 0);
    }
    EXPECT_EQ(l_pCreature->m_pStats->m_fChallengeRating, 2.0f);
    EXPECT_EQ(Query(704, 0x4444), 0);
}

TEST_F(CreatureStateTest, RestorationHealsAndClearsTheLivingOnly)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_pStats->m_bIsPC = 0;
    l_pCreature->m_nBaseMaxHitPoints = 20;
    // Asked of the creature rather than taken as 20, since the maximum need not equal the base
    // value. It must exceed 5 for the healing to show.
    const int32_t l_nMaximum = l_pCreature->GetMaxHitPoints(1);
    ASSERT_GT(l_nMaximum, 5);
    struct Case {
        int32_t m_nHitPoints;
        size_t m_nActionsLeft;
        int32_t m_nHitPointsAfter;
    };
    for (const Case& l_case : {Case{-30, 1, -30}, Case{5, 0, l_nMaximum}}) {
        SCOPED_TRACE(l_case.m_nHitPoints);
        l_pCreature->m_nCurrentHitPoints = l_case.m_nHitPoints;
        // Each case must start with exactly one action; the one the dead creature keeps would
        // otherwise be counted in the next case.
        l_pCreature->ClearAllActions();
        l_pCreature->AddAction(45, CQDSObject::kNewGroup);
        m_vm.PushObject(l_pCreature->m_idSelf);
        ASSERT_EQ(Run(775, 1), 0);
        EXPECT_EQ(Actions(l_pCreature).size(), l_case.m_nActionsLeft);
        EXPECT_EQ(l_pCreature->m_nCurrentHitPoints, l_case.m_nHitPointsAfter);
    }
}

TEST_F(CreatureStateTest, ExamineAreaEffectsAndAssociateType)
{
    CQDSCreature* l_pCreature = NewCreature();
    RunAs(l_pCreature->m_idSelf);
    // No object is made for this id, and the action is queued with it all the same.
    m_vm.PushObject(0x1234);
    ASSERT_EQ(Run(738, 1), 0);
    const auto l_actions = Actions(l_pCreature);
    ASSERT_EQ(l_actions.size(), 1u);
    EXPECT_EQ(l_actions[0]->m_nActionId, 61u);
    EXPECT_EQ(l_actions[0]->GetObjectId(0), 0x1234u);

    // One effect is attached twice on purpose: 768 counts entries, so 0x51 gives 2 and an id not
    // in the list gives 0.
    for (const uint32_t l_oidEffect : {0x51u, 0x52u, 0x51u}) {
        l_pCreature->m_aAttachedAreaEffects.Add(l_oidEffect);
    }
    for (const auto& [l_oidEffect, l_nCount] : {std::pair{0x51u, 2}, {0x52u, 1}, {0x53u, 0}}) {
        m_vm.PushObject(l_oidEffect);
        m_vm.PushObject(l_pCreature->m_idSelf);
        ASSERT_EQ(Run(768, 2), 0);
        EXPECT_EQ(PopInt(), l_nCount);
    }

    // The associate type counts only while the creature has a master.
    l_pCreature->m_nAssociateType = 4;
    EXPECT_EQ(Query(748, l_pCreature->m_idSelf), 0);
    // Only the id is set and no master is made for it; that is enough for the type to count.
    l_pCreature->m_oidMaster = 0x99;
    EXPECT_EQ(Query(748, l_pCreature->m_idSelf), 4);
}

// Sets up an attacker at x = 10 with feat 867 and a round already started. The whirlwind command
// takes no creature argument, so the attacker has to be the caller.
class WhirlwindTest : public CreatureStateTest {
protected:
    void SetUp() override
    {
        CreatureStateTest::SetUp();
        // The area comes first because Place puts every creature into it.
        m_pArea = NewArea(0x310);
        m_pAttacker = Place(10.0f);
        m_pAttacker->m_pStats->m_lstFeats.Add(867);
        m_pAttacker->m_pCombatRound->m_bRoundStarted = 1;
        RunAs(m_pAttacker->m_idSelf);
    }
    // All creatures share y = 10, so the distance between two of them is the difference of their x
    // values. The creature is given its area and position before the area is told to list it.
    CQDSCreature* Place(float a_fX)
    {
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_nCurrentHitPoints = 10;
        l_pCreature->m_pStats->m_bIsPC = 0;
        l_pCreature->SetArea(m_pArea);
        l_pCreature->SetPosition(a_fX, 10.0f, 0.0f, 1);
        m_pArea->AddObjectToArea(l_pCreature->m_idSelf, 0);
        return l_pCreature;
    }
    void Whirl(int32_t a_nImproved)
    {
        m_vm.PushInteger(a_nImproved);
        m_vm.PushInteger(0);
        ASSERT_EQ(Run(709, 2), 0);
    }
    CQDSArea* m_pArea = nullptr;
    CQDSCreature* m_pAttacker = nullptr;
};

TEST_F(WhirlwindTest, StrikesTheLivingHostileNeighboursWithinReach)
{
    // Each of the others fails for one reason only. The creature at 40 is 30 away; the one at 9 is
    // as close as the victim but dead; the one at 10.5 is nearest of all but has the DM flag.
    CQDSCreature* l_pNear = Place(11.0f);
    Place(40.0f);
    CQDSCreature* l_pDead = Place(9.0f);
    l_pDead->m_nCurrentHitPoints = -5;
    CQDSCreature* l_pMaster = Place(10.5f);
    l_pMaster->m_pStats->m_bIsDM = 1;
    Whirl(1);
    // The attack goes on against the last creature struck.
    const auto l_actions = Actions(m_pAttacker);
    ASSERT_FALSE(l_actions.empty());
    EXPECT_EQ(l_actions[0]->m_nActionId, 12u);
    EXPECT_EQ(l_actions[0]->GetObjectId(0), l_pNear->m_idSelf);
    // The one whirlwind blow, for the one creature struck, was taken into play at once.
    EXPECT_TRUE(m_pAttacker->m_pCombatRound->m_lstSpecialAttacks.empty());
    EXPECT_EQ(m_pAttacker->m_bInCombat, 1);
    EXPECT_EQ(m_pAttacker->m_pCombatRound->m_bRoundPaused, 1);
    EXPECT_EQ(m_pAttacker->m_pCombatRound->m_oidRoundPausedBy, m_pAttacker->m_idSelf);
    bool l_bAttackListQueued = false;
    // Every creature struck takes a blow of its own, resolved at once; the others none.
    int32_t l_nBlows = 0;
    for (const CServerAIEvent* l_pEvent : Events()) {
        // The queue may hold other events, so the loop looks for this one anywhere in it and
        // counts the attack events separately.
        l_bAttackListQueued |= l_pEvent->m_nEventId == 26 && l_pEvent->m_oidObject == m_pAttacker->m_idSelf;
        if (l_pEvent->m_nEventId == QD_AI_EVENT_ATTACK) {
            EXPECT_EQ(l_pEvent->m_oidCaller, m_pAttacker->m_idSelf);
            EXPECT_EQ(l_pEvent->m_oidObject, l_pNear->m_idSelf);
            ++l_nBlows;
        }
    }
    EXPECT_TRUE(l_bAttackListQueued);
    EXPECT_EQ(l_nBlows, 1);
}

TEST_F(WhirlwindTest, NothingHappensWithoutTheFeatOrWithARangedWeapon)
{
    // A neighbour within reach, so that an empty result is due to the weapon or the feat and not
    // to a lack of targets.
    Place(11.0f);
    // Turns the last base item into a ranged weapon for this test.
    const int32_t kBow = g_pRules->m_pBaseItemArray->m_nNumBaseItems - 1;
    g_pRules->m_pBaseItemArray->m_pBaseItems[kBow].m_nWeaponRanged = 1;
    auto* l_pBow = new CQDSItem(QD_OBJECT_INVALID);
    l_pBow->m_nBaseItem = kBow;
    m_pAttacker->m_pEquippedItems->SetItemIdInSlot(0x10, l_pBow->m_idSelf);
    Whirl(1);
    EXPECT_TRUE(Actions(m_pAttacker).empty());
    EXPECT_TRUE(m_pAttacker->m_pCombatRound->m_lstSpecialAttacks.empty());
    EXPECT_EQ(m_pAttacker->m_bInCombat, 0);
    EXPECT_TRUE(Events().empty());

    // The slot is emptied before the feat is removed, so the second half tests the missing feat
    // alone.
    m_pAttacker->m_pEquippedItems->SetItemIdInSlot(0x10, kInvalid);
    m_pAttacker->m_pStats->m_lstFeats.Remove(867);
    Whirl(1);
    EXPECT_TRUE(Actions(m_pAttacker).empty());
    EXPECT_TRUE(Events().empty());
}

}  // namespace
}  // namespace qdv::test
