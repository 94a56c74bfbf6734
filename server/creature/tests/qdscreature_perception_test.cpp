/*
 * Tests what creatures see and hear of each other, and how stealth, darkness, invisibility and
 * sanctuary change that. A test places creatures, sets the state that matters, calls a perception
 * or visibility method, and then compares two outcomes: the flags stored in the viewer's entry and
 * the events queued for its scripts. Dice are fixed through m_draws, whose counter also shows
 * whether a roll was made at all. Events pile up in the master's queue, so a test clears them
 * before a step whose events it wants to see alone.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "perceptionfixture.h"

namespace qdv::test {
namespace {

constexpr uint16_t kHide = 5;
constexpr uint16_t kSpot = 17;
using PerceptionList = std::vector<std::pair<int32_t, uint32_t>>;

class PerceptionListTest : public PerceptionTest {};

TEST_F(PerceptionListTest, OpenFieldGivesHeardThenSeenAndASecondSweepChangesNothing)
{
    CQDSCreature* l_pGuard = Watcher(5.0f, 5.0f);
    CQDSCreature* l_pVisitor = Watcher(15.0f, 5.0f);
    l_pGuard->UpdatePerceptionList();
    EXPECT_EQ(m_pMaster->m_bPerceptionPassRan, 1);
    EXPECT_EQ(Flags(l_pGuard, l_pVisitor), CQDSPerceptionEntry::kSeen | CQDSPerceptionEntry::kHeard);
    // The first number is the kind of event. Across the tests here 0 stands for heard, 1 for no
    // longer heard, 2 for seen and 3 for no longer seen. Hearing is reported before sight.
    EXPECT_EQ(PerceptionEvents(l_pGuard->m_idSelf),
              (PerceptionList{{0, l_pVisitor->m_idSelf}, {2, l_pVisitor->m_idSelf}}));
    // Without clearing, the events of the first sweep would still be there and the check for an
    // empty list could not pass.
    m_pMaster->ClearEventQueue();
    l_pGuard->UpdatePerceptionList();
    EXPECT_TRUE(PerceptionEvents(l_pGuard->m_idSelf).empty());
    // Never about itself.
    l_pGuard->UpdatePerception(l_pGuard, 0);
    // A creature counts as seeing and hearing itself, but gets no event for it.
    EXPECT_EQ(Flags(l_pGuard, l_pGuard), CQDSPerceptionEntry::kSeen | CQDSPerceptionEntry::kHeard);
    EXPECT_TRUE(PerceptionEvents(l_pGuard->m_idSelf).empty());
}

TEST_F(PerceptionListTest, BehindAWallTheCreatureIsHeardNotSeenAndOutOfEarshotItIsDropped)
{
    // Floor, wall (x 14.5 to 15.5), floor.
    Tiles(3, 1, {{kGeneratedFloor}, {kGeneratedWall}, {kGeneratedFloor}});
    CQDSCreature* l_pGuard = Watcher(12.0f, 5.0f);
    CQDSCreature* l_pVisitor = Watcher(18.0f, 5.0f);
    // The entry is set by hand as if the visitor had been in view before. The update then has
    // something to lose, and reports the loss of sight alone because hearing goes on through the
    // wall.
    l_pGuard->SetPerceptionEntry(l_pVisitor->m_idSelf, CQDSPerceptionEntry::kSeen | CQDSPerceptionEntry::kHeard);
    l_pGuard->UpdatePerception(l_pVisitor, 0);
    EXPECT_EQ(Flags(l_pGuard, l_pVisitor), CQDSPerceptionEntry::kHeard);
    EXPECT_EQ(PerceptionEvents(l_pGuard->m_idSelf), (PerceptionList{{3, l_pVisitor->m_idSelf}}));

    m_pMaster->ClearEventQueue();
    // The two are 6 units apart, so a range of 2 ends hearing too. With neither sense left the
    // entry is removed, not kept with empty flags.
    l_pGuard->m_fHearingRange = 2.0f;
    l_pGuard->UpdatePerception(l_pVisitor, 0);
    EXPECT_EQ(l_pGuard->GetPerceptionEntry(l_pVisitor->m_idSelf), nullptr);
    EXPECT_EQ(PerceptionEvents(l_pGuard->m_idSelf), (PerceptionList{{1, l_pVisitor->m_idSelf}}));
}

TEST_F(PerceptionListTest, GameMastersNeitherPerceiveThroughChecksNorArePerceived)
{
    CQDSCreature* l_pGuard = Watcher(5.0f, 5.0f);
    CQDSCreature* l_pMaster = Watcher(8.0f, 5.0f);
    l_pMaster->m_pStats->m_bIsDM = 1;
    l_pGuard->UpdatePerception(l_pMaster, 0);
    EXPECT_EQ(l_pGuard->GetPerceptionEntry(l_pMaster->m_idSelf), nullptr);
    // Both start at 1 so that the zeros checked below must have been written by the call.
    int l_bSeen = 1;
    int l_bHeard = 1;
    EXPECT_EQ(l_pMaster->CheckPerception(l_pGuard, 1, l_bSeen, l_bHeard, 0), 0);
    EXPECT_EQ(l_bSeen + l_bHeard, 0);
    // A game master who made itself visible is perceived like anyone.
    l_pMaster->m_pStats->m_bGameMasterVisible = 1;
    l_pGuard->UpdatePerception(l_pMaster, 0);
    EXPECT_NE(l_pGuard->GetPerceptionEntry(l_pMaster->m_idSelf), nullptr);
}

// A sneaking player's creature (hide rank 1, hide roll 1) before a guard that spots with roll 5
// in active detection: a total of 3 in front of it.
struct SpotCase {
    const char* m_pName;
    // The guard is not turned. The sign chooses the sneaker's side: positive puts it at x 10,
    // before the guard, and negative at x 2, behind it.
    float m_fGuardFacingX;
    uint8_t m_nDayPhase;
    // Number of a visual effect put on the guard itself; 0 adds none.
    uint32_t m_nGuardLight;
    int m_bSeen;
};

void PrintTo(const SpotCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class SpotTest : public PerceptionTest, public ::testing::WithParamInterface<SpotCase> {};

// The total is the spot roll of 5 minus hide rank 1 and hide roll 1, which leaves 3. That is
// enough in front of the guard in phase 1. Standing behind it or in the dark of phase 2 costs more
// than the 3, and a light on the guard makes up for the dark.
TEST_P(SpotTest, SneakerIsSpottedByTheTotal)
{
    const SpotCase& r_case = GetParam();
    CQDSCreature* l_pGuard = Watcher(5.0f, 5.0f);
    CQDSCreature* l_pSneaker = Watcher(r_case.m_fGuardFacingX > 0.0f ? 10.0f : 2.0f, 5.0f);
    l_pSneaker->m_bPlayerCharacter = 1;
    l_pSneaker->m_nStealthMode = 1;
    l_pSneaker->m_nHideRoll = 1;
    SetRank(l_pSneaker, kHide, 1);
    l_pGuard->m_nDetectMode = 1;
    l_pGuard->m_nSpotRoll = 5;
    m_pModule->m_nDayPhase = r_case.m_nDayPhase;
    if (r_case.m_nGuardLight != 0) {
        auto* l_pLight = new CQDSVisualEffect;
        l_pLight->m_nVisualEffect = r_case.m_nGuardLight;
        l_pGuard->m_lstVisualEffects.Add(l_pLight);
    }
    EXPECT_EQ(l_pGuard->CanSee(l_pSneaker, 0), r_case.m_bSeen);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpotTest,
                         ::testing::Values(SpotCase{"InFront", 1.0f, 1, 0, 1}, SpotCase{"Behind", -1.0f, 1, 0, 0},
                                           SpotCase{"NightWithoutLight", 1.0f, 2, 0, 0},
                                           SpotCase{"NightWithOwnLight", 1.0f, 2, 182, 1}),
                         [](const ::testing::TestParamInfo<SpotCase>& a_info) { return a_info.param.m_pName; });

TEST_F(PerceptionListTest, SpotAndListenRollsChangeAtMostEverySixSeconds)
{
    CQDSCreature* l_pGuard = Watcher(5.0f, 5.0f);
    CQDSCreature* l_pVisitor = Watcher(8.0f, 5.0f);
    int l_bSeen = 0;
    int l_bHeard = 0;
    // Placing the creatures may already have used dice, so counting starts here.
    m_draws.m_nDraws = 0;
    // One millisecond short of the interval the old rolls stay in use. The single millisecond
    // further down completes the 6000 and makes both rolls due.
    Advance(5999);
    l_pGuard->CheckPerception(l_pVisitor, 1, l_bSeen, l_bHeard, 0);
    EXPECT_EQ(m_draws.m_nDraws, 0);
    // Standing still out of active detection counts as passive detection: d20.
    Advance(1);
    l_pGuard->m_nAnimation = 0;
    // Spot is rolled before listen, so the 17 goes to the first and the 4 to the second.
    m_draws.Face(17, 20);
    m_draws.Face(4, 20);
    l_pGuard->CheckPerception(l_pVisitor, 1, l_bSeen, l_bHeard, 0);
    EXPECT_EQ(m_draws.m_nDraws, 2);
    EXPECT_EQ(l_pGuard->m_nSpotRoll, 17);
    EXPECT_EQ(l_pGuard->m_nListenRoll, 4);
    // Just 3000 ms have passed since the last rolls, so the counter has to stay at 2.
    Advance(3000);
    l_pGuard->CheckPerception(l_pVisitor, 1, l_bSeen, l_bHeard, 0);
    EXPECT_EQ(m_draws.m_nDraws, 2);
}

// ---- Invisibility and sanctuary ----

struct InvisibilityCase {
    const char* m_pName;
    int32_t m_nKind;
    // The race the effect works against. The viewer has race 6: with 28 or 6 the effect hides the
    // creature from it, with 7 it does not.
    int32_t m_nVersusRace;
    // Sense bits of the viewer. Bit 0 sees through kinds 1 and 4, bits 1 and 2 each through kind
    // 2, and kind 3 withstands all three together. Bit 0x20 works by distance.
    uint8_t m_nSense;
    int m_bHidden;
};

void PrintTo(const InvisibilityCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class InvisibilityTest : public PerceptionTest, public ::testing::WithParamInterface<InvisibilityCase> {};

TEST_P(InvisibilityTest, EffectKindAgainstTheViewersSenses)
{
    const InvisibilityCase& r_case = GetParam();
    CQDSCreature* l_pViewer = Watcher(5.0f, 5.0f);
    CQDSCreature* l_pHidden = Watcher(8.0f, 5.0f);
    l_pViewer->m_pStats->m_nRace = 6;
    l_pViewer->m_nSenseFlags = r_case.m_nSense;
    // The creatures are 3 apart, so a range of 5 covers them with 1 to spare. It has no effect
    // until bit 0x20 is set: the case without senses has the same range and still sees nothing.
    l_pViewer->m_fSenseRange = 5.0f;
    AddEffect(l_pHidden, 47, {r_case.m_nKind, r_case.m_nVersusRace, 0, 0});
    EXPECT_EQ(l_pHidden->GetIsInvisibleTo(l_pViewer, 0), r_case.m_bHidden);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvisibilityTest,
    ::testing::Values(InvisibilityCase{"NormalUnseen", 1, 28, 0x00, 1}, InvisibilityCase{"NormalSenseBit0", 1, 28, 0x01, 0},
                      InvisibilityCase{"ImprovedSenseBit0", 4, 28, 0x01, 0},
                      InvisibilityCase{"DarknessSenseBit0", 2, 28, 0x01, 1},
                      InvisibilityCase{"DarknessSenseBit1", 2, 28, 0x02, 0},
                      InvisibilityCase{"DarknessSenseBit2", 2, 28, 0x04, 0},
                      InvisibilityCase{"OtherKindHidesFromAll", 3, 28, 0x07, 1},
                      InvisibilityCase{"OtherRaceNotHidden", 1, 7, 0x00, 0},
                      InvisibilityCase{"OwnRaceHidden", 1, 6, 0x00, 1},
                      InvisibilityCase{"SenseRangeReaches", 1, 28, 0x20, 0}),
    [](const ::testing::TestParamInfo<InvisibilityCase>& a_info) { return a_info.param.m_pName; });

TEST_F(PerceptionListTest, SenseRangeMustCoverTheDistanceAndOneMore)
{
    CQDSCreature* l_pViewer = Watcher(5.0f, 5.0f);
    // The distance is 4.5 and one more makes 5.5. A range of 5 falls short although it exceeds the
    // distance itself, and exactly 5.5 is enough, so the limit is inclusive.
    CQDSCreature* l_pHidden = Watcher(9.5f, 5.0f);
    l_pViewer->m_nSenseFlags = 0x20;
    l_pViewer->m_fSenseRange = 5.0f;
    AddEffect(l_pHidden, 47, {1, 28, 0, 0});
    EXPECT_EQ(l_pHidden->GetIsInvisibleTo(l_pViewer, 0), 1);
    l_pViewer->m_fSenseRange = 5.5f;
    EXPECT_EQ(l_pHidden->GetIsInvisibleTo(l_pViewer, 0), 0);
}

TEST_F(PerceptionListTest, FailedSanctuarySavePacifiesTheAttackerAndKeepsItOff)
{
    CQDSCreature* l_pPriest = Watcher(5.0f, 5.0f);
    CQDSCreature* l_pOrc = Watcher(7.0f, 5.0f);
    Hostile(l_pPriest, l_pOrc);
    AddEffect(l_pPriest, 63, {0, 28, 0, 0, 14, 1});
    l_pOrc->SetPerceptionEntry(l_pPriest->m_idSelf, CQDSPerceptionEntry::kSeen);
    // The attack order, target and combat state are set up so that the failed save has something
    // to end.
    ASSERT_EQ(l_pOrc->AddAttackActions(l_pPriest->m_idSelf, 0, 0, 0), 1);
    l_pOrc->m_oidAttackTarget = l_pPriest->m_idSelf;
    l_pOrc->SetCombatState(1);

    m_draws.Face(2, 20);
    m_draws.m_nDraws = 0;
    EXPECT_EQ(l_pPriest->GetIsInvisibleTo(l_pOrc, 1), 1);
    const int l_nDraws = m_draws.m_nDraws;
    // A lower bound, because the call may use other dice besides the save. The exact count is kept
    // and compared later to show that no further roll was made.
    EXPECT_GE(l_nDraws, 1);
    EXPECT_EQ(l_pOrc->m_bInCombat, 0);
    EXPECT_TRUE(QueuedIds(l_pOrc).empty());
    // The failed save is stored in the viewer's entry as 0x04. The second call below reads it
    // there, which is why it hides the priest again without rolling.
    EXPECT_EQ(Flags(l_pOrc, l_pPriest) & CQDSCreature::kSanctuaryMask, 0x04);
    // It stays off without another save, and cannot order a new attack.
    EXPECT_EQ(l_pPriest->GetIsInvisibleTo(l_pOrc, 1), 1);
    EXPECT_EQ(m_draws.m_nDraws, l_nDraws);
    EXPECT_EQ(l_pOrc->AddAttackActions(l_pPriest->m_idSelf, 0, 0, 0), 0);
}

TEST_F(PerceptionListTest, SavedSanctuaryNoLongerHidesAndNeutralViewersAreNotAsked)
{
    CQDSCreature* l_pPriest = Watcher(5.0f, 5.0f);
    CQDSCreature* l_pOrc = Watcher(7.0f, 5.0f);
    CQDSCreature* l_pPeasant = Watcher(9.0f, 5.0f);
    Hostile(l_pPriest, l_pOrc);
    AddEffect(l_pPriest, 63, {0, 28, 0, 0, 14, 1});
    l_pOrc->SetPerceptionEntry(l_pPriest->m_idSelf, CQDSPerceptionEntry::kSeen);
    // A natural 20 saves.
    m_draws.Face(20, 20);
    m_draws.m_nDraws = 0;
    EXPECT_EQ(l_pPriest->GetIsInvisibleTo(l_pOrc, 1), 0);
    const int l_nDraws = m_draws.m_nDraws;
    EXPECT_GE(l_nDraws, 1);
    // The peasant is not hostile to the priest, so it sees the priest without a save and the
    // counter does not move.
    EXPECT_EQ(l_pPriest->GetIsInvisibleTo(l_pPeasant, 1), 0);
    EXPECT_EQ(m_draws.m_nDraws, l_nDraws);
    // An existing entry keeps its state when the viewer saves; a new one records the save, after
    // which no save is asked.
    EXPECT_EQ(Flags(l_pOrc, l_pPriest) & CQDSCreature::kSanctuaryMask, 0);
    // With the old entry gone, the next save creates a new one and can store its result. A second
    // 20 has to be set because the first save left no mark and the orc is asked again.
    l_pOrc->RemovePerceptionEntry(l_pPriest->m_idSelf);
    m_draws.Face(20, 20);
    EXPECT_EQ(l_pPriest->GetIsInvisibleTo(l_pOrc, 1), 0);
    EXPECT_EQ(Flags(l_pOrc, l_pPriest) & CQDSCreature::kSanctuaryMask, 0x08);
    const int l_nAfter = m_draws.m_nDraws;
    EXPECT_EQ(l_pPriest->GetIsInvisibleTo(l_pOrc, 1), 0);
    EXPECT_EQ(m_draws.m_nDraws, l_nAfter);
}

// Attacking removes the invisibility of kind 1 and the sanctuary effect 63. Kinds 4 and 2 stay,
// and so does effect 64, with the remaining effects in the order they were added.
TEST_F(PerceptionListTest, AttackingBreaksNormalInvisibilityAndSanctuaryButNotImprovedOrDarkness)
{
    CQDSCreature* l_pRogue = Watcher(5.0f, 5.0f);
    AddEffect(l_pRogue, 47, {1, 28, 0, 0});
    AddEffect(l_pRogue, 47, {4, 28, 0, 0});
    AddEffect(l_pRogue, 47, {2, 28, 0, 0});
    AddEffect(l_pRogue, 63, {0, 28, 0, 0, 10, 1});
    AddEffect(l_pRogue, 64, {});
    l_pRogue->BreakInvisibility();
    std::vector<std::pair<uint16_t, int32_t>> l_left;
    for (int32_t i = 0; i < l_pRogue->m_lstEffects.num; ++i) {
        // The type alone would not tell the three effects of type 47 apart, so the first integer,
        // their kind, is recorded with it.
        l_left.emplace_back(l_pRogue->m_lstEffects[i]->m_nType, l_pRogue->m_lstEffects[i]->GetInteger(0));
    }
    EXPECT_EQ(l_left, (std::vector<std::pair<uint16_t, int32_t>>{{47, 4}, {47, 2}, {64, 0}}));
}

TEST_F(PerceptionListTest, BecomingInvisibleDropsQueuedAttacksAndHidesTheCreature)
{
    CQDSCreature* l_pGuard = Watcher(5.0f, 5.0f);
    CQDSCreature* l_pRogue = Watcher(8.0f, 5.0f);
    // The guard must know the rogue first: the loss of sight after the effect is what produces the
    // event and takes the attack off the queue.
    l_pGuard->UpdatePerception(l_pRogue, 0);
    ASSERT_EQ(l_pGuard->AddAttackActions(l_pRogue->m_idSelf, 0, 0, 0), 1);
    m_pMaster->ClearEventQueue();
    AddEffect(l_pRogue, 47, {1, 28, 0, 0});
    l_pGuard->UpdatePerception(l_pRogue, 0);
    EXPECT_TRUE(QueuedIds(l_pGuard).empty());
    // Still heard at three units: within reach plus 1.5.
    EXPECT_EQ(Flags(l_pGuard, l_pRogue), CQDSPerceptionEntry::kHeard | CQDSCreature::kPerceptionInvisible);
    EXPECT_EQ(PerceptionEvents(l_pGuard->m_idSelf), (PerceptionList{{3, l_pRogue->m_idSelf}}));
}

}  // namespace
}  // namespace qdv::test
