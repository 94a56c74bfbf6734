// The effect handlers on creatures standing in a real area of a real module: what the players are
// sent, the module's concealed creatures, a disarmed weapon's way, and the death's record.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "actionfixture.h"
#include "gamerules/qdtwodimarrays.h"
#include "platform/crtrand.h"
#include "tavbase/twoda.h"
#include "testsupport/rulesfixture.h"
#include "servermessages/qdsmessage.h"
#include "serverworld/qdsequippeditems.h"

namespace qdv::test {
namespace {

// Keeps the played visuals and the shape messages the players are sent.
class EffectWriter : public CQDSMessage {
public:
    // Keeps who was told, which visual and on what target, and drops the rest. Returning true
    // reports the visual as sent.
    bool SendVisualEffect(uint32_t a_nPlayerId, uint16_t a_nVisual, uint32_t a_oidTarget, uint32_t, uint8_t, uint8_t,
                          const float*, float) override
    {
        m_visuals.emplace_back(a_nPlayerId, a_nVisual, a_oidTarget);
        return true;
    }
    void SendPolymorphState(uint32_t a_nPlayerId, uint32_t a_oidCreature, int32_t a_nChanged,
                            int32_t a_nLocked) override
    {
        m_shapes.emplace_back(a_nPlayerId, a_oidCreature, a_nChanged, a_nLocked);
    }
    std::vector<std::tuple<uint32_t, uint16_t, uint32_t>> m_visuals;
    std::vector<std::tuple<uint32_t, uint32_t, int32_t, int32_t>> m_shapes;
};

// The effect handlers run for real here; the visuals and shape messages to players are caught by
// m_writer. Tests apply an effect and then look at the creature, the module, the posted events or
// the writer.
class EffectWorldTest : public ActionTest {
public:
    void SetUp() override
    {
        ActionTest::SetUp();
        auto* l_pHandler = new CQDSEffectListHandler;
        // The list is filled before the AI master gets it, so that ApplyEffect finds the handlers.
        l_pHandler->InitializeEffects();
        m_pMaster->SetEffectListHandler(l_pHandler);
        m_app.GetInternal()->m_pMessage = &m_writer;
    }
    void TearDown() override
    {
        // m_writer is a member of this fixture and not the app's, so the pointer is cleared before
        // the base takes the app down.
        m_app.GetInternal()->m_pMessage = nullptr;
        ActionTest::TearDown();
    }
    static CGameEffect* Effect(uint16_t a_nType, std::initializer_list<int32_t> a_lIntegers,
                               uint16_t a_nDuration = CGameEffect::DURATION_PERMANENT)
    {
        auto* l_pEffect = new CGameEffect(1);
        l_pEffect->m_nType = a_nType;
        l_pEffect->SetDurationType(a_nDuration);
        // Eight integers are reserved before the first is set, and those not listed keep what
        // SetNumIntegers gives them. A caller may list eight at most.
        l_pEffect->SetNumIntegers(8);
        int32_t i = 0;
        for (int32_t l_nValue : a_lIntegers) {
            l_pEffect->SetInteger(i++, l_nValue);
        }
        return l_pEffect;
    }
    // Call it only for a creature that went through AddPlayer, since the player found is read at
    // once.
    uint32_t PlayerOf(CQDSCreature* a_pCreature)
    {
        return static_cast<uint32_t>(m_app.GetPlayerByObjectId(a_pCreature->m_idSelf)->m_nPlayerId);
    }
    std::string LogText()
    {
        // Buffered lines are written out first, or the file could lack the latest ones.
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }
    EffectWriter m_writer;
};

TEST_F(EffectWorldTest, AConcealedCreatureIsListedOnceUntilItsLastConcealmentEnds)
{
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    CTavArrayList<uint32_t>& r_listed = m_pModule->m_aEffectCreatures;
    CGameEffect* l_pFirst = Effect(47, {1});
    CGameEffect* l_pSecond = Effect(47, {4});
    // Ids are read before the effects are applied, since the removals below go by id and the
    // creature has the effects from then on.
    const uint64_t l_nFirst = l_pFirst->m_nId;
    const uint64_t l_nSecond = l_pSecond->m_nId;
    l_pCreature->ApplyEffect(l_pFirst, 0, 0);
    l_pCreature->ApplyEffect(l_pSecond, 0, 0);
    ASSERT_EQ(r_listed.num, 1);
    EXPECT_EQ(r_listed[0], l_pCreature->m_idSelf);
    l_pCreature->RemoveEffectById(l_nFirst);
    // The second concealment still holds, so the end of the first leaves the single entry alone.
    EXPECT_EQ(r_listed.num, 1);
    l_pCreature->RemoveEffectById(l_nSecond);
    EXPECT_EQ(r_listed.num, 0);
}

struct DisarmCase {
    const char* m_pName;
    // Goes into integer 0 of effect 87: 1 lets the disarmer take the weapon if its hand is empty,
    // 0 only knocks it away.
    int32_t m_nTake;
    bool m_bDisarmerArmed;
    // A weapon that cannot be dropped is destroyed, unless it is also cursed, which lets it change
    // hands.
    int32_t m_bDropable;
    int32_t m_bCursed;
    enum { kTaken, kOnTheGround, kDestroyed } m_outcome;
};

void PrintTo(const DisarmCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class DisarmTest : public EffectWorldTest, public ::testing::WithParamInterface<DisarmCase> {};

TEST_P(DisarmTest, TheWeaponGoesToTheDisarmerTheGroundOrNowhere)
{
    const DisarmCase& r_case = GetParam();
    CQDSCreature* l_pTarget = AddCreature(15.0f, 15.0f);
    l_pTarget->m_nCurrentHitPoints = 10;
    l_pTarget->m_bDisarmable = 1;
    CQDSCreature* l_pDisarmer = AddCreature(16.0f, 15.0f);
    CQDSItem* l_pWeapon = NewItem(QD_OBJECT_INVALID, 1, l_pTarget->m_idSelf);
    l_pWeapon->m_bDropable = r_case.m_bDropable;
    l_pWeapon->m_bCursed = r_case.m_bCursed;
    // Kept for matching the destroy event. Destruction is only posted as an event, which nothing
    // in this test processes, so the weapon can still be read after the disarm in every case.
    const uint32_t l_oidWeapon = l_pWeapon->m_idSelf;
    l_pTarget->m_pEquippedItems->SetItemIdInSlot(0x10, l_oidWeapon);
    // The disarmer's hand counts as full when the same slot, 0x10, holds an item, and it then
    // cannot take the weapon.
    if (r_case.m_bDisarmerArmed) {
        l_pDisarmer->m_pEquippedItems->SetItemIdInSlot(0x10, NewItem(QD_OBJECT_INVALID, 1, l_pDisarmer->m_idSelf)->m_idSelf);
    }
    CGameEffect* l_pDisarm = Effect(87, {r_case.m_nTake});
    // The handler learns who disarms from the effect's creator.
    l_pDisarm->m_oidCreator = l_pDisarmer->m_idSelf;
    l_pTarget->ApplyEffect(l_pDisarm, 0, 0);

    // The slot is empty whatever the outcome; the cases differ only in where the weapon ends up.
    EXPECT_EQ(l_pTarget->m_pEquippedItems->GetItemInSlot(0x10), nullptr);
    int l_nDestroyEvents = 0;
    for (const PostedEvent& r_event : Events()) {
        l_nDestroyEvents += r_event.m_nEventId == QD_AI_EVENT_DESTROY && r_event.m_oidObject == l_oidWeapon ? 1 : 0;
    }
    EXPECT_EQ(l_nDestroyEvents, r_case.m_outcome == DisarmCase::kDestroyed ? 1 : 0);
    switch (r_case.m_outcome) {
    case DisarmCase::kTaken:
        EXPECT_EQ(l_pWeapon->m_oidPossessor, l_pDisarmer->m_idSelf);
        EXPECT_EQ(l_pWeapon->GetArea(), nullptr);
        break;
    case DisarmCase::kOnTheGround: {
        EXPECT_EQ(l_pWeapon->m_oidPossessor, QD_OBJECT_INVALID);
        ASSERT_EQ(l_pWeapon->GetArea(), m_pArea.get());
        // Beside the target: at most 2.4 units off in x and in y, then on the nearest walkable point.
        EXPECT_LE(std::fabs(l_pWeapon->m_vPosition[0] - 15.0f), 3.0f);
        EXPECT_LE(std::fabs(l_pWeapon->m_vPosition[1] - 15.0f), 3.0f);
        // Takes the weapon out again, so that the area does not still list it at teardown.
        l_pWeapon->RemoveFromArea();
        break;
    }
    case DisarmCase::kDestroyed: EXPECT_EQ(l_pWeapon->GetArea(), nullptr); break;
    }
}

// Taking needs both the request and an empty hand: with 1 and an armed disarmer the weapon lands
// on the ground, the same as with 0.
INSTANTIATE_TEST_SUITE_P(
    Weapons, DisarmTest,
    ::testing::Values(DisarmCase{"TakenByAnEmptyHand", 1, false, 1, 0, DisarmCase::kTaken},
                      DisarmCase{"CursedIsTakenToo", 1, false, 0, 1, DisarmCase::kTaken},
                      DisarmCase{"AnArmedDisarmerKnocksItAway", 1, true, 1, 0, DisarmCase::kOnTheGround},
                      DisarmCase{"KnockedAway", 0, false, 1, 0, DisarmCase::kOnTheGround},
                      DisarmCase{"UndroppableIsDestroyed", 1, false, 0, 0, DisarmCase::kDestroyed}),
    [](const ::testing::TestParamInfo<DisarmCase>& a_info) { return a_info.param.m_pName; });

struct DeathCase {
    const char* m_pName;
    int32_t m_bDestroyable;
    int32_t m_bNoPermDeath;
    int32_t m_bPlayerCharacter;
    bool m_bSpectacular;
    const char* m_pLogName;
};

void PrintTo(const DeathCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class DeathTest : public EffectWorldTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(DeathTest, ASpectacularDeathNeedsADestroyableBodyAndEveryDeathIsLogged)
{
    const DeathCase& r_case = GetParam();
    // Switched on before the victim dies, as the test reads the death's line from the log.
    m_app.GetInternal()->m_bDeathLogging = true;
    // A visual goes to players near the target, so a creature with a player stands 5 units away.
    CQDSCreature* l_pWatcher = AddCreature(20.0f, 15.0f);
    AddPlayer(l_pWatcher);
    CQDSCreature* l_pVictim = AddCreature(15.0f, 15.0f);
    l_pVictim->m_nCurrentHitPoints = 5;
    l_pVictim->m_bDestroyable = r_case.m_bDestroyable;
    l_pVictim->m_bNoPermDeath = r_case.m_bNoPermDeath;
    l_pVictim->m_bPlayerCharacter = r_case.m_bPlayerCharacter;
    l_pVictim->m_pStats->m_sFirstName.AddString(0, CTavString("Brakk"));
    l_pVictim->ApplyEffect(Effect(19, {1, 0}, CGameEffect::DURATION_INSTANT), 0, 0);

    bool l_bGore = false;
    for (const auto& r_visual : m_writer.m_visuals) {
        l_bGore = l_bGore || (std::get<0>(r_visual) == PlayerOf(l_pWatcher) && std::get<1>(r_visual) == 119 &&
                              std::get<2>(r_visual) == l_pVictim->m_idSelf);
    }
    EXPECT_EQ(l_bGore, r_case.m_bSpectacular);
    // The closing bracket fixes where the name starts and the word after it where it ends, so a
    // plain "Brakk" cannot pass for "Brakk(PC)".
    EXPECT_NE(LogText().find(std::string("] ") + r_case.m_pLogName + " Died\n"), std::string::npos);
}

// The first case meets all conditions for the spectacular death; each of the others changes one of
// them: a body that is not destroyable, no permanent death, or a player's character. The log line
// is expected in all four.
INSTANTIATE_TEST_SUITE_P(Deaths, DeathTest,
                         ::testing::Values(DeathCase{"Destroyable", 1, 0, 0, true, "Brakk"},
                                           DeathCase{"NotDestroyable", 0, 0, 0, false, "Brakk"},
                                           DeathCase{"NoPermanentDeath", 1, 1, 0, false, "Brakk"},
                                           DeathCase{"PlayersCharacter", 1, 0, 1, false, "Brakk(PC)"}),
                         [](const ::testing::TestParamInfo<DeathCase>& a_info) { return a_info.param.m_pName; });

TEST_F(EffectWorldTest, APlayedVisualReachesThePlayersWithin47Units)
{
    // 70 by 20 units.
    Tiles(7, 2);
    CQDSCreature* l_pTarget = AddCreature(5.0f, 5.0f);
    // The near player is sqrt(45 * 45 + 10 * 10), about 46.1 units away, and the far one 50, so
    // they stand on either side of the limit.
    CQDSCreature* l_pNear = AddCreature(50.0f, 15.0f);
    CQDSCreature* l_pFar = AddCreature(55.0f, 5.0f);
    AddPlayer(l_pNear);
    AddPlayer(l_pFar);
    l_pTarget->ApplyEffect(Effect(30, {20}, CGameEffect::DURATION_INSTANT), 0, 0);
    using Sent = std::tuple<uint32_t, uint16_t, uint32_t>;
    // Comparing the whole list also shows that the near player is told once and the far one not at
    // all.
    EXPECT_EQ(m_writer.m_visuals, (std::vector<Sent>{Sent{PlayerOf(l_pNear), 20, l_pTarget->m_idSelf}}));
}

TEST_F(EffectWorldTest, TheShapeChangeAndItsEndAreToldToTheCreaturesPlayer)
{
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    l_pCreature->m_nCurrentHitPoints = 10;
    AddPlayer(l_pCreature);
    CGameEffect* l_pShape = Effect(62, {0, 0, 0});
    const uint64_t l_nShape = l_pShape->m_nId;
    l_pCreature->ApplyEffect(l_pShape, 0, 0);
    l_pCreature->RemoveEffectById(l_nShape);
    const uint32_t l_nPlayer = PlayerOf(l_pCreature);
    using Sent = std::tuple<uint32_t, uint32_t, int32_t, int32_t>;
    // The third value is 1 when the shape is taken and 0 when it is given up; the locked value
    // stays 0 in both.
    EXPECT_EQ(m_writer.m_shapes, (std::vector<Sent>{Sent{l_nPlayer, l_pCreature->m_idSelf, 1, 0},
                                                    Sent{l_nPlayer, l_pCreature->m_idSelf, 0, 0}}));
}

TEST_F(EffectWorldTest, AnEndedCharmForgetsTheLikingAndTheAreaPerceivesTheTargetAnew)
{
    CQDSCreature* l_pCharmer = AddCreature(5.0f, 5.0f);
    CQDSCreature* l_pTarget = AddCreature(7.0f, 5.0f);
    CQDSCreature* l_pObserver = AddCreature(9.0f, 5.0f);
    for (CQDSCreature* l_pCreature : {l_pCharmer, l_pTarget, l_pObserver}) {
        l_pCreature->m_nCurrentHitPoints = 10;
    }
    OtherFaction(l_pTarget);
    // The observer looks the target's way, awake, with its senses rolled now.
    l_pObserver->m_fSightRange = l_pObserver->m_fSightRangeCombat = 20.0f;
    l_pObserver->m_fHearingRange = l_pObserver->m_fHearingRangeCombat = 20.0f;
    // The observer at x 9 faces -x, towards the target at x 7, which is 2 units off and well
    // within the 20 units of sight.
    l_pObserver->SetOrientation(-1.0f, 0.0f, 0.0f);
    l_pObserver->m_nAnimation = 2;
    l_pObserver->m_nSenseRollDay = m_nDay;
    l_pObserver->m_nSenseRollTime = m_nTime;
    // A mark left from a concealment that is over.
    l_pObserver->SetPerceptionEntry(l_pTarget->m_idSelf, 0x04);
    CGameEffect* l_pCharm = Effect(8, {1});
    // The liking is written to the creator's personal reputation list, so the effect has to name
    // the charmer.
    l_pCharm->m_oidCreator = l_pCharmer->m_idSelf;
    const uint64_t l_nCharm = l_pCharm->m_nId;
    l_pTarget->ApplyEffect(l_pCharm, 0, 0);
    EXPECT_EQ(l_pCharmer->m_lstPersonalReputation.num, 1);
    l_pTarget->RemoveEffectById(l_nCharm);
    EXPECT_EQ(l_pCharmer->m_lstPersonalReputation.num, 0);
    // The entry began as 0x04 alone. After the charm ends that mark must be gone and kSeen set,
    // which takes a new look at the target by the observer.
    const CQDSPerceptionEntry* l_pEntry = l_pObserver->GetPerceptionEntry(l_pTarget->m_idSelf);
    ASSERT_NE(l_pEntry, nullptr);
    EXPECT_EQ(l_pEntry->m_nFlags & 0x04, 0);
    EXPECT_NE(l_pEntry->m_nFlags & CQDSPerceptionEntry::kSeen, 0);
}

// Vanish and reappear runs on the creature's disappear and appear actions: it leaves the scene
// when event 4 arrives and lands where the effect says when the effect ends.
TEST_F(EffectWorldTest, AVanishingCreatureLeavesTheSceneOnEventFourAndLandsWhenTheEffectEnds)
{
    CQDSCreature* l_pVanisher = AddCreature(5.0f, 5.0f);
    CGameEffect* l_pVanish = Effect(79, {2});
    // Object 0 is the area to land in, and floats 0 and 1 are the x and y there.
    l_pVanish->SetObjectID(0, m_pArea->m_idSelf);
    l_pVanish->SetFloat(0, 12.0f);
    l_pVanish->SetFloat(1, 14.0f);
    const uint64_t l_nId = l_pVanish->m_nId;
    l_pVanisher->ApplyEffect(l_pVanish, 0, 0);
    EXPECT_EQ(QueuedIds(l_pVanisher), std::vector<uint32_t>{53});
    EXPECT_EQ(l_pVanisher->m_nAnimation, 94);
    // The record keeps the place the creature left, (5, 5), not its destination (12, 14).
    EXPECT_EQ(l_pVanisher->m_cAwayRecord.m_oidArea, m_pArea->m_idSelf);
    EXPECT_FLOAT_EQ(l_pVanisher->m_cAwayRecord.m_vPosition[0], 5.0f);
    EXPECT_FLOAT_EQ(l_pVanisher->m_cAwayRecord.m_vPosition[1], 5.0f);
    size_t l_nLeaving = 0;
    for (const PostedEvent& r_event : Events()) {
        l_nLeaving += r_event.m_oidObject == l_pVanisher->m_idSelf && r_event.m_nEventId == QD_AI_EVENT_REACTION;
    }
    ASSERT_EQ(l_nLeaving, 1u);
    // The queue is not run in this test, so the posted event is delivered by hand, with the
    // integer 1 carried in the data pointer.
    l_pVanisher->EventHandler(QD_AI_EVENT_REACTION, l_pVanisher->m_idSelf, reinterpret_cast<void*>(uintptr_t{1}),
                              m_nDay, m_nTime);
    EXPECT_EQ(l_pVanisher->m_oidArea, QD_OBJECT_INVALID);

    l_pVanisher->RemoveEffectById(l_nId);
    EXPECT_EQ(QueuedIds(l_pVanisher), std::vector<uint32_t>{52});
    EXPECT_EQ(l_pVanisher->m_nAnimation, 95);
    EXPECT_EQ(l_pVanisher->m_oidArea, m_pArea->m_idSelf);
    // Both directions of the link are checked: the creature names the area and the area lists the
    // creature.
    EXPECT_EQ(m_pArea->m_aGameObjects.Contains(l_pVanisher->m_idSelf), 1);
}

TEST_F(EffectWorldTest, ACreatureThatVanishesIsNoLongerAttacked)
{
    CQDSCreature* l_pVanisher = AddCreature(5.0f, 5.0f);
    CQDSCreature* l_pAttacker = AddCreature(8.0f, 5.0f);
    CQDSCreature* l_pOther = AddCreature(8.0f, 8.0f);
    for (CQDSCreature* l_pCreature : {l_pVanisher, l_pAttacker, l_pOther}) {
        l_pCreature->m_nCurrentHitPoints = 10;
    }
    const auto l_attack = [](CQDSCreature* a_pBy, uint32_t a_oidTarget) {
        a_pBy->AddAction(12, 0xffff, {{CQDSActionNode::PARAM_OBJECT, &a_oidTarget}});
    };
    l_attack(l_pAttacker, l_pVanisher->m_idSelf);
    // A second attack, aimed at the attacker, serves as the control: it must stay queued, so that
    // only the attack on the vanished creature is dropped.
    l_attack(l_pOther, l_pAttacker->m_idSelf);
    CGameEffect* l_pVanish = Effect(79, {1});
    l_pVanish->SetObjectID(0, m_pArea->m_idSelf);
    l_pVanisher->ApplyEffect(l_pVanish, 0, 0);
    EXPECT_TRUE(QueuedIds(l_pAttacker).empty());
    EXPECT_EQ(QueuedIds(l_pOther), std::vector<uint32_t>{12});
}

// A bleeding wound (effect 84, as the wounding on-hit kind leaves it) takes its damage from its
// creator every six seconds of world time, not sooner; its creator leaving the area ends it.
TEST_F(EffectWorldTest, AWoundBleedsEverySixSecondsUntilItsCreatorLeaves)
{
    CQDSCreature* l_pAttacker = AddCreature(6.0f, 5.0f);
    CQDSCreature* l_pVictim = AddCreature(5.0f, 5.0f);
    // The integers are the damage per tick and the day and time from which the first six seconds
    // are counted.
    CGameEffect* l_pWound = Effect(84, {3, static_cast<int32_t>(m_nDay), static_cast<int32_t>(m_nTime)});
    l_pWound->m_oidCreator = l_pAttacker->m_idSelf;
    l_pVictim->ApplyEffect(l_pWound, 0, 0);
    const auto l_ticks = [&]() {
        std::vector<std::pair<uint32_t, int32_t>> l_found;  // (caller, amount)
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        // Walks the queue without taking events out, so ticks found earlier are found again on a
        // later call.
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            const CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            const auto* l_pEffect = static_cast<const CGameEffect*>(l_pEvent->m_pEventData);
            // The event id is tested before the data is read, because the cast above holds only
            // for apply-effect events; other events may carry something else.
            if (l_pEvent->m_oidObject == l_pVictim->m_idSelf && l_pEvent->m_nEventId == QD_AI_EVENT_APPLY_EFFECT &&
                l_pEffect != nullptr && l_pEffect->m_nType == 38) {
                // The amount is not at a fixed place: it is stored at the index that GetFlagIndex
                // gives for flag 4103.
                l_found.emplace_back(l_pEvent->m_oidCaller, l_pEffect->GetInteger(CQDRules::GetFlagIndex(4103)));
            }
        }
        return l_found;
    };
    Advance(5000);
    l_pVictim->UpdateEffectList(m_nDay, m_nTime);
    EXPECT_TRUE(l_ticks().empty()) << "five seconds on, the wound has not bled yet";
    // 5000 + 1500 = 6500 ms since the start, so the first tick is due.
    Advance(1500);
    l_pVictim->UpdateEffectList(m_nDay, m_nTime);
    EXPECT_EQ(l_ticks(), (std::vector<std::pair<uint32_t, int32_t>>{{l_pAttacker->m_idSelf, 3}}));
    Advance(1000);
    l_pVictim->UpdateEffectList(m_nDay, m_nTime);
    // Still the one tick from before: only a second has passed since it, and the queue has not
    // been drained.
    EXPECT_EQ(l_ticks().size(), 1u) << "the next tick waits six seconds from the last";

    l_pAttacker->m_oidArea = 0x7f000000;
    l_pVictim->UpdateEffectList(m_nDay, m_nTime);
    bool l_bEnded = false;
    CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
    for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
        const CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
        l_bEnded = l_bEnded || (l_pEvent->m_oidObject == l_pVictim->m_idSelf && l_pEvent->m_nEventId == 14);
    }
    EXPECT_TRUE(l_bEnded) << "a wound whose creator left the area is ended";
}

// A poison of the shipped poison table in play: the demo's Gloomcap Paste (its Label "Gloomcap")
// takes its first ability damage and runs its script (qd_poi_sting, which deals hit points) when
// it strikes; its second damage and the script's second run come a minute of world time later,
// not before. Every draw is the lowest, so the saves fail and each die shows 1.
class AfflictionsInPlay : public EffectWorldTest {
public:
    class Lowest : public qdv::CrtRandSource {
    public:
        int Next() override { return 0; }
    };
    void SetUp() override
    {
        EffectWorldTest::SetUp();
        std::unique_ptr<C2DA> l_pTable = RulesDataTable("poison.2da");
        ASSERT_NE(l_pTable, nullptr);
        for (int32_t r = 0; r < l_pTable->m_nNumRows; ++r) {
            CTavString l_sLabel;
            // The row is found by its label, so the test holds if rows are added or moved in the
            // table.
            if (l_pTable->GetCTavStringEntry(r, CTavString("Label"), l_sLabel) != 0 && l_sLabel == CTavString("Gloomcap")) {
                m_nRow = r;
            }
            CTavString l_sScript;
            // Works because the label was checked earlier in the same pass: m_nRow equals r only
            // on the matching row.
            if (l_pTable->GetCTavStringEntry(r, CTavString("Script_2"), l_sScript) != 0 && m_nRow == r) {
                m_sScript = l_sScript.CStr();
            }
        }
        // A fatal failure here leaves SetUp and GoogleTest skips the test body, so the row and the
        // script are known to be present when it runs.
        ASSERT_GE(m_nRow, 0);
        ASSERT_FALSE(m_sScript.empty());
        // The table is handed over here, so everything needed from it has been read above.
        g_pRules->GetTwoDimArrays()->m_pPoison = std::move(l_pTable);
        // The poison handler reads the table through the resources, as the game finds it.
        ASSERT_TRUE(m_install.WriteFile("override/poison.2da", RulesDataText("poison.2da")));
        DefineScripts({m_sScript.c_str()});
        qdv::SetCrtRandSource(&m_lowest);
    }
    void TearDown() override
    {
        // TearDown runs even if SetUp stopped early. The source points at a member of this fixture
        // and is reset before the fixture is gone.
        qdv::SetCrtRandSource(nullptr);
        EffectWorldTest::TearDown();
    }
    // The ability decreases (effect 37) on the creature, as (ability, amount).
    static std::vector<std::pair<int32_t, int32_t>> Decreases(CQDSCreature* a_pCreature)
    {
        std::vector<std::pair<int32_t, int32_t>> l_found;
        for (int32_t i = 0; i < a_pCreature->m_lstEffects.num; ++i) {
            if (a_pCreature->m_lstEffects[i]->m_nType == 37) {
                l_found.emplace_back(a_pCreature->m_lstEffects[i]->GetInteger(0), a_pCreature->m_lstEffects[i]->GetInteger(1));
            }
        }
        return l_found;
    }
    // The ability decreases the AI master was asked to apply to the creature.
    std::vector<std::pair<int32_t, int32_t>> PostedDecreases(uint32_t a_oidCreature)
    {
        // The later damage does not go onto the creature directly but is posted as an apply-effect
        // event, so it must be looked for in the queue.
        std::vector<std::pair<int32_t, int32_t>> l_found;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            const CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            const auto* l_pEffect = static_cast<const CGameEffect*>(l_pEvent->m_pEventData);
            if (l_pEvent->m_oidObject == a_oidCreature && l_pEvent->m_nEventId == QD_AI_EVENT_APPLY_EFFECT &&
                l_pEffect != nullptr && l_pEffect->m_nType == 37) {
                l_found.emplace_back(l_pEffect->GetInteger(0), l_pEffect->GetInteger(1));
            }
        }
        return l_found;
    }
    Lowest m_lowest;
    int32_t m_nRow = -1;
    std::string m_sScript;
};

TEST_F(AfflictionsInPlay, APoisonsSecondDamageArrivesAMinuteAfterItsFirst)
{
    constexpr int32_t kStrength = 0;
    CQDSCreature* l_pCreature = AddCreature(5.0f, 5.0f);
    l_pCreature->m_pStats->SetSTRBase(12);
    // Integer 0 of effect 35 is the row in the poison table.
    l_pCreature->ApplyEffect(Effect(35, {m_nRow}), 0, 0);
    EXPECT_EQ(Decreases(l_pCreature), (std::vector<std::pair<int32_t, int32_t>>{{kStrength, 1}}));
    EXPECT_EQ(RunCount(m_sScript.c_str()), 1);

    Advance(30000);
    l_pCreature->UpdateEffectList(m_nDay, m_nTime);
    EXPECT_TRUE(PostedDecreases(l_pCreature->m_idSelf).empty()) << "half a minute on, the poison still waits";
    EXPECT_EQ(RunCount(m_sScript.c_str()), 1);

    Advance(30000);
    l_pCreature->UpdateEffectList(m_nDay, m_nTime);
    // 30000 + 30000 ms makes the full minute. One posted decrease is expected, not two, because
    // the first went straight onto the creature and never through the queue.
    EXPECT_EQ(PostedDecreases(l_pCreature->m_idSelf), (std::vector<std::pair<int32_t, int32_t>>{{kStrength, 1}}));
    EXPECT_EQ(RunCount(m_sScript.c_str()), 2);
}

}  // namespace
}  // namespace qdv::test
