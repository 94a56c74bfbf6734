// Combat modes with their activity flags, the action modes players toggle, and the small actions.
#include <gtest/gtest.h>

#include <ostream>

#include "castfixture.h"
#include "serverstats/qdscombatround.h"
#include "serverworld/qdsequippeditems.h"

namespace qdv::test {
namespace {

// Puts one creature, made anew for each test, through combat modes, stealth, detection and a few
// small actions. SetCombatMode is the lower layer and switches without asking for the feat;
// ToggleActionMode checks the feat first, and SetActionMode, the script's way in, acts only when
// the wanted state differs from the current one. Outcomes are read from the creature's fields,
// from the numbers sent to it, and from the posted events or its action queue.
class ModesTest : public CastTest {
public:
    void SetUp() override
    {
        CastTest::SetUp();
        m_pFighter = AddCaster(15.0f, 15.0f, 4, 3);
    }
    CQDSCreature* m_pFighter = nullptr;
};

// One row of the table. Both flag values stand for the whole activity word and are compared for
// equality, so a stray extra bit fails the row.
struct ModeSwitch {
    const char* m_pName;
    uint8_t m_nFrom;
    uint8_t m_nTo;
    uint32_t m_nFlagsBefore;
    uint32_t m_nFlagsAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModeSwitch; without it a failure would print the struct's raw bytes.
void PrintTo(const ModeSwitch& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

// ModesTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CombatModeSwitchTest : public ModesTest, public ::testing::WithParamInterface<ModeSwitch> {};

TEST_P(CombatModeSwitchTest, ExactlyOneFlagMoves)
{
    const ModeSwitch& r_case = GetParam();
    // Mode and flags are written directly and must agree with each other, as leaving a mode clears
    // the flag that entering it had set.
    m_pFighter->m_nCombatMode = r_case.m_nFrom;
    m_pFighter->m_nActivityFlags = r_case.m_nFlagsBefore;
    m_pFighter->SetCombatMode(r_case.m_nTo, 0);
    EXPECT_EQ(m_pFighter->m_nCombatMode, r_case.m_nTo);
    EXPECT_EQ(m_pFighter->m_nActivityFlags, r_case.m_nFlagsAfter);
}

// In the last row mode 4 starts with its flag missing and ends with 0x2000, so asking for the
// current mode must not return early. The row names become part of the test names and must be
// unique, made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Modes, CombatModeSwitchTest,
                         ::testing::Values(ModeSwitch{"ThreeToZero", 3, 0, 0x800, 0},
                                           ModeSwitch{"ThreeToFiveOnlyDropsThree", 3, 5, 0x800, 0},
                                           ModeSwitch{"ZeroToTwo", 0, 2, 0, 0x400},
                                           ModeSwitch{"NineOn", 0, 9, 0, 0x40000},
                                           ModeSwitch{"NineOff", 9, 0, 0x40000, 0},
                                           ModeSwitch{"SameModeSwitchesItsFlagOnAgain", 4, 4, 0, 0x2000}),
                         [](const ::testing::TestParamInfo<ModeSwitch>& a_info) { return a_info.param.m_pName; });

TEST_F(ModesTest, ARunningRoundKeepsTheModePendingAndRefusalsSend188)
{
    m_pFighter->m_pCombatRound->m_bRoundStarted = 1;
    m_pFighter->SetCombatMode(2, 0);
    EXPECT_EQ(m_pFighter->m_nCombatMode, 0);
    // The request is only remembered while the round runs; the current mode stays at 0.
    EXPECT_EQ(m_pFighter->m_nPendingCombatMode, 2);

    // Mode 6 needs a ranged weapon in the right hand.
    m_pFighter->SetCombatMode(6, 1);
    EXPECT_EQ(m_pFighter->m_nCombatMode, 0);
    // The round is still running, so a refusal is sent at the request itself. The single number
    // also shows that the pending switch to mode 2 sent nothing.
    EXPECT_EQ(Numbers(m_pFighter->m_idSelf), std::vector<int32_t>{188});
}

TEST_F(ModesTest, FlurryModeSpendsAUseOfItsFeat)
{
    m_pFighter->SetCombatMode(11, 1);
    // Only this bit is looked at, unlike in the table test, so other activity flags are free to
    // differ.
    EXPECT_EQ(m_pFighter->m_nActivityFlags & 0x100000, 0x100000u);
    EXPECT_EQ(Numbers(m_pFighter->m_idSelf), std::vector<int32_t>{199});
}

TEST_F(ModesTest, TogglingNeedsTheModesFeat)
{
    EXPECT_EQ(m_pFighter->ToggleActionMode(3), 0);
    m_pFighter->m_pStats->m_lstFeats.Add(28);
    EXPECT_EQ(m_pFighter->ToggleActionMode(3), 1);
    // Action modes and combat modes are numbered separately: action mode 3 stands for combat mode
    // 2.
    EXPECT_EQ(m_pFighter->m_nCombatMode, 2);
    // The same call switches off again and also returns 1, so the result tells that the toggle was
    // accepted, not which state it led to.
    EXPECT_EQ(m_pFighter->ToggleActionMode(3), 1);
    EXPECT_EQ(m_pFighter->m_nCombatMode, 0);
}

TEST_F(ModesTest, ScriptsSwitchModesThroughTheToggle)
{
    // Stealth switched by a script raises the stealth activity, as the player's button does.
    m_pFighter->SetActionMode(1, 1);
    EXPECT_EQ(m_pFighter->m_nStealthMode, 1);
    EXPECT_EQ(m_pFighter->GetActivity(CQDSCreature::ACTIVITY_STEALTH), 1);
    EXPECT_EQ(m_pFighter->GetActionMode(1), 1);
    // Already on: nothing toggles back.
    m_pFighter->SetActionMode(1, 1);
    EXPECT_EQ(m_pFighter->m_nStealthMode, 1);
    m_pFighter->SetActionMode(1, 0);
    EXPECT_EQ(m_pFighter->GetActivity(CQDSCreature::ACTIVITY_STEALTH), 0);
    EXPECT_EQ(m_pFighter->m_nStealthMode, 0);
    // A combat mode needs its feat from a script too.
    m_pFighter->SetActionMode(3, 1);
    EXPECT_EQ(m_pFighter->m_nCombatMode, 0);
    // Passive detection is not the detect mode being on.
    m_pFighter->m_nDetectMode = 2;
    EXPECT_EQ(m_pFighter->GetActionMode(0), 0);
    m_pFighter->m_nDetectMode = 1;
    // Only the value 1 reads as on; a test for nonzero would have taken the 2 above as on too.
    EXPECT_EQ(m_pFighter->GetActionMode(0), 1);
}

TEST_F(ModesTest, StealthWhileAttackingSends60AndStaysOff)
{
    // Its own id serves as the target, since the test only needs an attack target to be set.
    m_pFighter->m_oidAttackTarget = m_pFighter->m_idSelf;
    // The toggle returns 1 although stealth stays off, unlike a missing feat, which gives 0.
    EXPECT_EQ(m_pFighter->ToggleActionMode(1), 1);
    EXPECT_EQ(m_pFighter->m_nStealthMode, 0);
    EXPECT_EQ(Numbers(m_pFighter->m_idSelf), std::vector<int32_t>{60});
}

TEST_F(ModesTest, HidingInPlainSightMakesTheOthersLookAgainAtOnce)
{
    CQDSCreature* l_pGuard = AddCaster(18.0f, 15.0f);
    // Normal and combat ranges are set alike, so the result does not depend on which pair applies.
    // The guard stands 3 away, well inside both.
    l_pGuard->m_fSightRange = l_pGuard->m_fSightRangeCombat = 20.0f;
    l_pGuard->m_fHearingRange = l_pGuard->m_fHearingRangeCombat = 20.0f;
    // Without the feat the guard waits for its own perception pass.
    m_pFighter->SetStealthMode(1);
    EXPECT_EQ(l_pGuard->GetPerceptionEntry(m_pFighter->m_idSelf), nullptr);
    // Stealth goes off first so that the call with the feat is a real switch from off to on.
    m_pFighter->SetStealthMode(0);
    m_pFighter->m_pStats->m_lstFeats.Add(433);
    m_pFighter->SetStealthMode(1);
    // No update runs in between, so the entry can only come from the SetStealthMode call itself.
    const CQDSPerceptionEntry* l_pEntry = l_pGuard->GetPerceptionEntry(m_pFighter->m_idSelf);
    ASSERT_NE(l_pEntry, nullptr);
    // An untrained hider stays in plain view.
    EXPECT_NE(l_pEntry->m_nFlags & CQDSPerceptionEntry::kSeen, 0);
}

TEST_F(ModesTest, LeavingTheEncounterTakesNoMoreOrdersAndGoesAway)
{
    CQDSActionNode l_node(36);
    // Set beforehand so that the 0 checked below is the handler's doing.
    m_pFighter->m_bCommandable = 1;
    EXPECT_EQ(m_pFighter->HandleEncounterCreatureDestroySelfAction(&l_node), CQDSObject::ACTION_COMPLETE);
    EXPECT_EQ(m_pFighter->m_bCommandable, 0);
    int l_nDestroys = 0;
    for (const PostedEvent& r_event : Events()) {
        l_nDestroys += r_event.m_nEventId == 11 && r_event.m_oidObject == m_pFighter->m_idSelf ? 1 : 0;
    }
    // The destruction is posted as an event and not carried out in the handler, so the creature
    // can still be read here. Exactly one event means it is not posted twice.
    EXPECT_EQ(l_nDestroys, 1);
}

TEST_F(ModesTest, WaitingForTheRoundEndsWhenNoRoundRuns)
{
    CQDSActionNode l_node(16);
    CQDSCreature* l_pFoe = AddCaster(16.0f, 15.0f);
    m_pFighter->m_pCombatRound->StartCombatRound(l_pFoe->m_idSelf);
    ASSERT_EQ(m_pFighter->m_pCombatRound->m_bRoundStarted, 1);
    EXPECT_EQ(m_pFighter->HandleWaitForEndOfRoundAction(&l_node), CQDSObject::ACTION_IN_PROGRESS);
    m_pFighter->m_pCombatRound->EndCombatRound();
    EXPECT_EQ(m_pFighter->HandleWaitForEndOfRoundAction(&l_node), CQDSObject::ACTION_COMPLETE);
    m_pFighter->m_nCurrentHitPoints = -20;
    // No round runs any more, which alone would give ACTION_COMPLETE, so the hit points must be
    // checked before the round.
    EXPECT_EQ(m_pFighter->HandleWaitForEndOfRoundAction(&l_node), CQDSObject::ACTION_FAILED);
}

TEST_F(ModesTest, AnAssociateMayNotStartABarter)
{
    CQDSCreature* l_pPartner = AddCaster(16.0f, 15.0f);
    m_pFighter->m_nAssociateType = 1;
    // The parameters are passed by address, so each value needs a named variable that lives
    // through the AddAction call.
    uint32_t l_oidPartner = l_pPartner->m_idSelf;
    int32_t l_nApproach = 0;
    uint32_t l_oidItem = QD_OBJECT_INVALID;
    m_pFighter->AddAction(59, 0xffff,
                          {{CQDSActionNode::PARAM_OBJECT, &l_oidPartner},
                           {CQDSActionNode::PARAM_INTEGER, &l_nApproach},
                           {CQDSActionNode::PARAM_OBJECT, &l_oidItem}});
    Update(m_pFighter);
    EXPECT_EQ(Numbers(m_pFighter->m_idSelf), std::vector<int32_t>{171});
    // One update is enough to refuse the action and take it off the queue; it is not kept for
    // another try.
    EXPECT_TRUE(QueuedIds(m_pFighter).empty());
}

}  // namespace
}  // namespace qdv::test
