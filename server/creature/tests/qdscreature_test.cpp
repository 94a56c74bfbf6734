/*
 * Exercises a creature object on its own, from the state it is built with to what it undoes in
 * other objects when deleted. The tests mostly put fields straight into a chosen state, call one
 * method and read the fields back, so set-up does not depend on the setters. Creatures, rules,
 * players, the event queue and the log come from the shared CreatureTest fixture. HardyCreature
 * replaces two virtual methods so that an ability effect has a predictable cost in hit points.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "creaturefixture.h"
#include "serverworld/qdsplaceable.h"
#include "serverobject/qdscriptevent.h"

namespace qdv::test {
namespace {

class CreatureObjectTest : public CreatureTest {};

TEST_F(CreatureObjectTest, FreshCreatureHasItsDefaults)
{
    CQDSCreature* l_pCreature = NewCreature();
    for (const CTavString& l_sScript : l_pCreature->m_sScripts) {
        EXPECT_EQ(std::string(l_sScript.CStr()), "default");
    }
    // The interval is checked as a range, 6000 to 7199, because no single value can be expected of
    // a new creature; the rolls below are treated the same way, within 1 to 10.
    EXPECT_GE(l_pCreature->m_nHeartbeatInterval, 6000u);
    EXPECT_LE(l_pCreature->m_nHeartbeatInterval, 7199u);
    EXPECT_FLOAT_EQ(l_pCreature->m_fMovementRateFactor, 1.0f);
    EXPECT_EQ(l_pCreature->m_nDecayTime, 5000u);
    EXPECT_EQ(l_pCreature->m_nAbilityMask, 0xffff);
    EXPECT_EQ(l_pCreature->m_nAnimation, 1);
    EXPECT_EQ(l_pCreature->m_nAILevel, 0);
    for (uint32_t l_oid : {l_pCreature->m_oidMaster, l_pCreature->m_oidBodyBag, l_pCreature->m_oidDesiredArea,
                           l_pCreature->m_oidOpenSitObject, l_pCreature->m_oidEncounter,
                           l_pCreature->m_aPrePolyItems[17], l_pCreature->m_aCounterspellers[9],
                           l_pCreature->m_oidLockOrientationTarget}) {
        EXPECT_EQ(l_oid, QD_OBJECT_INVALID);
    }
    for (uint8_t l_nRoll : {l_pCreature->m_nHideRoll, l_pCreature->m_nMoveSilentlyRoll, l_pCreature->m_nSpotRoll,
                            l_pCreature->m_nListenRoll}) {
        EXPECT_GE(l_nRoll, 1);
        EXPECT_LE(l_nRoll, 10);
    }
    // A new creature already has a perception entry for itself, and its pathfinding data already
    // names it as owner. Changing the id later has to carry both along.
    ASSERT_NE(l_pCreature->GetPerceptionEntry(l_pCreature->m_idSelf), nullptr);
    EXPECT_EQ(l_pCreature->m_pPathfindInfo->m_oidOwner, l_pCreature->m_idSelf);
    EXPECT_EQ(l_pCreature->m_pQuickBar, nullptr);
    EXPECT_EQ(l_pCreature->GetCurrentSpellId(), -1);
}

// One row of the clamp test: the factor asked for, the levels in class 5 (0 leaves the creature
// without that class) and the factor that must end up stored.
struct RateCase {
    const char* m_pName;
    float m_fAsked;
    uint8_t m_nMonkLevels;
    float m_fStored;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// RateCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RateCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.m_pName;
}

class MovementRateTest : public CreatureTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(MovementRateTest, FactorIsKeptWithinItsBounds)
{
    CQDSCreature* l_pCreature = NewCreature();
    if (GetParam().m_nMonkLevels > 0) {
        l_pCreature->m_pStats->m_nNumClasses = 1;
        l_pCreature->m_pStats->m_aClasses[0].m_nClass = 5;
        l_pCreature->m_pStats->m_aClasses[0].m_nLevel = GetParam().m_nMonkLevels;
    }
    // The setter itself clamps, so the stored field is what counts. The floor is 0.125 and the
    // ceiling 1.5, or 3.0 with levels in class 5: 2.0 is stored as 1.5 without them and as 2.0
    // with three.
    l_pCreature->SetMovementRateFactor(GetParam().m_fAsked);
    EXPECT_FLOAT_EQ(l_pCreature->m_fMovementRateFactor, GetParam().m_fStored);
}

INSTANTIATE_TEST_SUITE_P(Cases, MovementRateTest,
                         ::testing::Values(RateCase{"TooSlow", 0.05f, 0, 0.125f},
                                           RateCase{"FastWithoutMonk", 2.0f, 0, 1.5f},
                                           RateCase{"FastMonk", 2.0f, 3, 2.0f}, RateCase{"TooFastMonk", 4.0f, 3, 3.0f}),
                         [](const ::testing::TestParamInfo<RateCase>& a_info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the list and hold only letters, digits or underscores.
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(CreatureObjectTest, MovementRateHonoursCutsceneFeatsAndTheDebugFlag)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_fMovementRateFactor = 1.45f;
    // The feat adds 0.1 when the rate is read and leaves the stored factor at 1.45. The sum of
    // 1.55 passes the limit of 1.5, which the debug flag then lifts.
    l_pCreature->m_pStats->m_lstFeats.Add(194);
    EXPECT_FLOAT_EQ(l_pCreature->GetMovementRateFactor(), 1.5f);  // 1.55 capped
    l_pCreature->m_bDebugSpeed = 1;
    EXPECT_FLOAT_EQ(l_pCreature->GetMovementRateFactor(), 1.55f);
    // The cutscene rate replaces the whole calculation: 0.3 comes back although the feat and the
    // debug flag are still set.
    l_pCreature->m_bCutsceneMode = 1;
    l_pCreature->m_fCutsceneMovementRate = 0.3f;
    EXPECT_FLOAT_EQ(l_pCreature->GetMovementRateFactor(), 0.3f);
}

TEST_F(CreatureObjectTest, ActivityFlagsKeepTheirRules)
{
    CQDSCreature* l_pCreature = NewCreature();
    // Stealth is refused during a conversation.
    l_pCreature->m_nActivityFlags = CQDSCreature::ACTIVITY_CONVERSATION;
    l_pCreature->SetActivity(CQDSCreature::ACTIVITY_STEALTH, 1);
    EXPECT_EQ(l_pCreature->GetActivity(CQDSCreature::ACTIVITY_STEALTH), 0);
    EXPECT_EQ(l_pCreature->m_nStealthMode, 0);

    // A wholly forbidden mask changes nothing; one allowed bit goes through.
    l_pCreature->m_nActivityFlags = 0;
    l_pCreature->m_nForbiddenActivityFlags = 0x2;
    l_pCreature->SetActivity(0x2, 1);
    EXPECT_EQ(l_pCreature->m_nActivityFlags, 0u);
    // The forbidden mask refuses a request only when it covers all the requested bits. Here 0x1 is
    // allowed, so the full 0x3 is stored, the forbidden 0x2 included.
    l_pCreature->SetActivity(0x3, 1);
    EXPECT_EQ(l_pCreature->m_nActivityFlags, 0x3u);
    EXPECT_EQ(l_pCreature->m_nStealthMode, 1);

    // One combat mode replaces another.
    l_pCreature->m_nForbiddenActivityFlags = 0;
    l_pCreature->m_nActivityFlags = 0;
    l_pCreature->SetActivity(0x400, 1);
    l_pCreature->SetActivity(0x800, 1);
    EXPECT_EQ(l_pCreature->m_nActivityFlags, 0x800u);
    l_pCreature->ResetActivitiesForAction(2);
    EXPECT_EQ(l_pCreature->m_nActivityFlags, 0u);
}

// The flag and its effect are kept in step: setting the bit adds one effect of type 95 and
// clearing it takes that effect off again.
TEST_F(CreatureObjectTest, ModeCarrierBitAppliesAndRemovesItsEffect)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->SetActivity(CQDSCreature::ACTIVITY_EFFECT_MODE, 1);
    ASSERT_EQ(l_pCreature->m_lstEffects.num, 1);
    EXPECT_EQ(l_pCreature->m_lstEffects[0]->m_nType, 95);
    l_pCreature->SetActivity(CQDSCreature::ACTIVITY_EFFECT_MODE, 0);
    EXPECT_EQ(l_pCreature->m_lstEffects.num, 0);
}

// SetAnimation may store another number than the one it is given, depending on the ambient state
// and on whether a seat is set. In state 2 a request for 1 becomes 58, and -1 becomes 0. With a
// seat, 17 is stored as 0, and in state 1 a request for 0 becomes 36.
TEST_F(CreatureObjectTest, AnimationFollowsTheAmbientStateAndTheSeat)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_nAmbientAnimState = 2;
    l_pCreature->SetAnimation(1);
    EXPECT_EQ(l_pCreature->m_nAnimation, 58);
    l_pCreature->SetAnimation(-1);
    EXPECT_EQ(l_pCreature->m_nAnimation, 0);
    l_pCreature->m_oidOpenSitObject = 0x44;
    l_pCreature->SetAnimation(17);
    EXPECT_EQ(l_pCreature->m_nAnimation, 0);
    l_pCreature->m_nAmbientAnimState = 1;
    l_pCreature->SetAnimation(0);
    EXPECT_EQ(l_pCreature->m_nAnimation, 36);
}

// A creature whose maximum hit points follow its constitution modifier (5 per point), and whose
// ability effects count as their amounts.
class HardyCreature : public CQDSCreature {
public:
    HardyCreature() : CQDSCreature(QD_OBJECT_INVALID, 1) {}
    // With a base of 20, constitution 10 gives 20, constitution 8 gives 20 - 5 = 15 and
    // constitution 4 gives 20 - 15 = 5.
    int16_t GetMaxHitPoints(int /*a_bFlag*/) override
    {
        return static_cast<int16_t>(m_nBaseMaxHitPoints + 5 * m_pStats->GetAbilityMod(2));
    }
    // Sums the effects on the list for kind 4 only; the kind is tested in the loop condition, so
    // other kinds return 0. Integer 0 of an effect holds the ability and integer 1 the amount,
    // added for type 36 and subtracted for type 37.
    int32_t GetTotalEffectBonus(uint8_t a_nKind, CQDSObject* /*a_pVersus*/, int /*a_nDamageClass*/, int /*a_nDamageMode*/,
                                uint8_t /*a_nSaveType*/, uint8_t /*a_nSaveVersus*/, uint8_t /*a_nSkill*/,
                                uint8_t a_nAbility, int /*a_bOffHand*/) override
    {
        int32_t l_nTotal = 0;
        for (int32_t i = 0; a_nKind == 4 && i < m_lstEffects.num; ++i) {
            const CGameEffect* l_pEffect = m_lstEffects[i];
            if ((l_pEffect->m_nType == 36 || l_pEffect->m_nType == 37) && l_pEffect->GetInteger(0) == a_nAbility) {
                l_nTotal += l_pEffect->m_nType == 36 ? l_pEffect->GetInteger(1) : -l_pEffect->GetInteger(1);
            }
        }
        return l_nTotal;
    }
};

TEST_F(CreatureObjectTest, ConstitutionLossBringsAPlayerToDyingOrDead)
{
    // Both rounds share one fixture, hence a different player id in each. The dying round comes
    // first, so its log check sees nothing written by the other.
    for (const bool l_bToDead : {false, true}) {
        SCOPED_TRACE(l_bToDead ? "dead" : "dying");
        CQDSCreature* l_pCreature = new HardyCreature;
        l_pCreature->m_pStats->SetCONBase(10, 0);
        l_pCreature->m_bPlayerCharacter = 1;
        l_pCreature->m_nBaseMaxHitPoints = 20;
        l_pCreature->m_nCurrentHitPoints = 3;
        // Its player has a store open.
        auto* l_pPlayer = new CQDSPlayer(l_bToDead ? 2 : 1);
        l_pPlayer->m_nGameObjectId = l_pCreature->m_idSelf;
        m_app.GetInternal()->AddPlayerToList(l_pPlayer);
        l_pPlayer->m_pStoreState->m_nStoreId = 0x4242;
        // Cleared after the set-up, so that the checks below see only what the constitution loss
        // brings about.
        m_pHandler->m_applied.clear();
        m_pMaster->ClearEventQueue();

        auto* l_pDecrease = new CGameEffect(1);
        l_pDecrease->m_nType = 37;
        l_pDecrease->SetNumIntegers(2);
        l_pDecrease->SetInteger(0, 2);
        l_pDecrease->SetInteger(1, l_bToDead ? 6 : 2);  // constitution 4 (-3) or 8 (-1)
        l_pCreature->ApplyEffect(l_pDecrease, 0, 0);

        if (l_bToDead) {
            // The drop in the maximum is taken from the current points as well: 3 - 15 = -12 here,
            // and 3 - 5 = -2 in the other round. Death shows as an effect of type 19 applied after
            // the decrease, with no event queued.
            EXPECT_EQ(l_pCreature->m_nCurrentHitPoints, -12);
            EXPECT_EQ(m_pHandler->m_applied, (std::vector<uint16_t>{37, 19}));
            EXPECT_EQ(m_pMaster->GetEventCount(), 0);
        } else {
            EXPECT_EQ(l_pCreature->m_nCurrentHitPoints, -2);
            EXPECT_EQ(l_pCreature->m_nAmbientAnimState, 4);
            EXPECT_EQ(l_pCreature->m_bCommandable, 0);
            EXPECT_EQ(l_pPlayer->m_pStoreState->m_nStoreId, QD_OBJECT_INVALID);
            ASSERT_EQ(m_pMaster->GetEventCount(), 1);
            CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
            const CServerAIEvent* l_pEvent = r_queue.GetAtPos(r_queue.GetHeadPos());
            // The event data is cast without a check of its kind, which relies on the single
            // queued event being a script event.
            EXPECT_EQ(static_cast<CQDScriptEvent*>(l_pEvent->m_pEventData)->m_nType, 32u);
            const std::string l_sLog = LogText();
            // Equal first and last positions mean at most one occurrence, but they also match when
            // the text is absent, so the next check is needed too.
            EXPECT_EQ(l_sLog.find("I am Dying"), l_sLog.rfind("I am Dying"));
            EXPECT_NE(l_sLog.find("I am Dying"), std::string::npos);
        }
    }
}

// The increase and decrease of one bonus share where their run starts, so a creature carrying
// only the decrease is found from the increase's entry.
TEST_F(CreatureObjectTest, EffectIndexOfABonusPairStartsAtEitherHalf)
{
    for (const auto& r_pair : {std::pair<uint16_t, uint16_t>{10, 11}, {13, 14}, {26, 27}, {33, 34}, {36, 37}, {48, 49}}) {
        SCOPED_TRACE(r_pair.first);
        CQDSCreature l_creature(QD_OBJECT_INVALID, 0);
        // The type 2 effect takes index 0, so a correct answer of 1 cannot be mistaken for the
        // start of the list. The creature is new for each pair, so no effects carry over.
        for (const uint16_t l_nType : {uint16_t{2}, r_pair.second}) {
            auto* l_pEffect = new CGameEffect(1);
            l_pEffect->m_nType = l_nType;
            l_pEffect->SetNumIntegers(2);
            l_creature.ApplyEffect(l_pEffect, 0, 0);
        }
        EXPECT_EQ(l_creature.GetFirstEffectIndex(r_pair.first), 1);
        EXPECT_EQ(l_creature.GetFirstEffectIndex(r_pair.second), 1);
        // Both halves present: the run starts at the increase.
        auto* l_pIncrease = new CGameEffect(1);
        l_pIncrease->m_nType = r_pair.first;
        l_pIncrease->SetNumIntegers(2);
        l_creature.ApplyEffect(l_pIncrease, 0, 0);
        EXPECT_EQ(l_creature.GetFirstEffectIndex(r_pair.first), 1);
        // The new increase goes in ahead of the decrease although it was applied later, which
        // moves the decrease from index 1 to 2.
        EXPECT_EQ(l_creature.GetFirstEffectIndex(r_pair.second), 2);
    }
}

TEST_F(CreatureObjectTest, NewIdTakesTheSelfPerceptionAlong)
{
    CQDSCreature l_creature(0x70, 0);
    l_creature.SetPerceptionEntry(0x99, CQDSPerceptionEntry::kSeen);
    l_creature.m_pPVPList = std::make_unique<CTavArrayList<CQDSCreature::CQDSPVPEntry>>();
    l_creature.AddPVPListEntry(0x70);
    l_creature.AddPVPListEntry(0x99);
    // Whoever re-keys a game object knows it only as such.
    CQDGameObject* l_pObject = &l_creature;
    l_pObject->SetId(0x71);
    EXPECT_EQ(l_creature.m_idSelf, 0x71u);
    // Only the entry holding the creature's own old id is rewritten, in place; the entry for 0x99
    // keeps its id and position. The perception list follows the same rule, and nothing is left
    // under 0x70.
    ASSERT_EQ(l_creature.m_pPVPList->num, 2);
    EXPECT_EQ((*l_creature.m_pPVPList)[0].m_oidObject, 0x71u);
    EXPECT_EQ((*l_creature.m_pPVPList)[1].m_oidObject, 0x99u);
    EXPECT_EQ(l_creature.GetPerceptionEntry(0x70), nullptr);
    ASSERT_NE(l_creature.GetPerceptionEntry(0x71), nullptr);
    EXPECT_EQ(l_creature.GetPerceptionEntry(0x71)->m_nFlags, 0x03);
    EXPECT_NE(l_creature.GetPerceptionEntry(0x99), nullptr);
    EXPECT_EQ(l_creature.m_pPathfindInfo->m_oidOwner, 0x71u);
}

TEST_F(CreatureObjectTest, DestroyedCreatureLeavesItsMasterAndItsSeat)
{
    CQDSCreature* l_pMaster = NewCreature();
    CQDSCreature* l_pAssociate = NewCreature();
    l_pMaster->AddAssociate(l_pAssociate->m_idSelf, 1);
    auto* l_pSeat = new CQDSPlaceable(QD_OBJECT_INVALID);
    // The seating is recorded on both sides, the seat naming its occupant and the creature its
    // seat. Deleting the creature must clear the seat's half, or the seat would keep the id of an
    // object that is gone.
    l_pSeat->m_oidOccupant = l_pAssociate->m_idSelf;
    l_pAssociate->m_oidOpenSitObject = l_pSeat->m_idSelf;
    delete l_pAssociate;
    EXPECT_EQ(l_pMaster->m_lstAssociates.num, 0);
    EXPECT_EQ(l_pSeat->m_oidOccupant, QD_OBJECT_INVALID);
}

TEST_F(CreatureObjectTest, SpellRangeAddsBothBodies)
{
    // The letter S reads entry 2 of the ranges, so the test fixes that entry at 8.0.
    MakeRules().m_lstRanges[2] = 8.0f;
    CQDSCreature* l_pCaster = NewCreature();
    CQDSCreature* l_pTarget = NewCreature();
    l_pCaster->m_pPathfindInfo->m_fPersonalSpace = 0.5f;
    l_pTarget->m_pPathfindInfo->m_fPersonalSpace = 0.3f;
    // Each body adds its personal space less 0.1, so 0.5 counts as 0.4 and 0.3 as 0.2, for 8.6 in
    // all. Without a target only the caster's share is added, and a letter with no range leaves
    // just that 0.4.
    EXPECT_FLOAT_EQ(l_pCaster->GetSpellRange(CTavString("S"), l_pTarget->m_idSelf), 8.0f + 0.4f + 0.2f);
    EXPECT_FLOAT_EQ(l_pCaster->GetSpellRange(CTavString("S"), QD_OBJECT_INVALID), 8.4f);
    EXPECT_FLOAT_EQ(l_pCaster->GetSpellRange(CTavString("X"), QD_OBJECT_INVALID), 0.4f);
}

}  // namespace
}  // namespace qdv::test
