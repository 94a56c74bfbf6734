/*
 * Checks the script commands for locks, open states, traps, plot flags, destruction and encounter
 * counters on a door, a placeable, a trigger and a creature made anew for each test. Commands are
 * called by number, and the results are read from the objects, from matching query commands or
 * from the queue of AI events. That queue matters because locking, disarming and delayed
 * destruction announce themselves as events carrying a caller, a target and a time.
 */
#include <gtest/gtest.h>

#include "scriptcallhelpers.h"
#include "serverobject/qdscriptevent.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"

namespace qdv::test {
namespace {

class LockCommandsTest : public ScriptCallTest {
protected:
    void SetUp() override
    {
        ScriptCallTest::SetUp();
        m_pDoor = new CQDSDoor(QD_OBJECT_INVALID);
        m_pPlaceable = new CQDSPlaceable(QD_OBJECT_INVALID);
        m_pTrigger = new CQDSTrigger(QD_OBJECT_INVALID);
        m_pCreature = NewCreature();
    }
    // The script event types queued as AI event 10, and the delays of AI events 11.
    std::vector<uint32_t> ScriptEventTypes()
    {
        std::vector<uint32_t> l_types;
        for (CServerAIEvent* l_pEvent : Events()) {
            // The payload may be cast only after the event id is checked, since just event 10 is
            // known here to carry a script event. The result keeps queue order, which the tests
            // rely on.
            if (l_pEvent->m_nEventId == 10) {
                l_types.push_back(static_cast<CQDScriptEvent*>(l_pEvent->m_pEventData)->m_nType);
            }
        }
        return l_types;
    }

    CQDSDoor* m_pDoor = nullptr;
    CQDSPlaceable* m_pPlaceable = nullptr;
    CQDSTrigger* m_pTrigger = nullptr;
    CQDSCreature* m_pCreature = nullptr;
};

TEST_F(LockCommandsTest, LockingStoresTheFlagAndTellsTheObjectWhoLockedIt)
{
    // The object the script runs as becomes the caller of the queued events, as checked at the end
    // of the test.
    RunAs(m_pCreature->m_idSelf);
    Call(324, {O(m_pPlaceable->m_idSelf), I(1)});
    Call(324, {O(m_pDoor->m_idSelf), I(0)});
    Call(324, {O(m_pCreature->m_idSelf), I(1)});  // no lock, still told
    EXPECT_EQ(m_pPlaceable->m_bLocked, 1);
    EXPECT_EQ(IntOf(325, {O(m_pPlaceable->m_idSelf)}), 1);
    EXPECT_EQ(IntOf(325, {O(m_pDoor->m_idSelf)}), 0);
    // Type 28 reports locking and 29 unlocking, in call order: placeable locked, door unlocked,
    // creature told of a lock it does not have.
    EXPECT_EQ(ScriptEventTypes(), (std::vector<uint32_t>{28, 29, 28}));
    EXPECT_EQ(Events()[0]->m_oidCaller, m_pCreature->m_idSelf);
    EXPECT_EQ(Events()[0]->m_oidObject, m_pPlaceable->m_idSelf);
}

TEST_F(LockCommandsTest, OpenStateFollowsTheAnimation)
{
    struct Case {
        int32_t m_nAnimation;
        int32_t m_nDoor;
        int32_t m_nPlaceable;
    };
    // This state stays at 2 throughout, yet animation 22 must answer 0, so the answer cannot come
    // from this field alone.
    m_pDoor->m_nOpenState = 2;
    // The same animation reads differently by kind: 50, 51 and 72 give a door 1, 2 and 3 but leave
    // a placeable at 0, which answers 1 only for 75.
    for (const Case& l_case : {Case{22, 0, 0}, Case{50, 1, 0}, Case{51, 2, 0}, Case{72, 3, 0}, Case{75, 3, 1}}) {
        SCOPED_TRACE(l_case.m_nAnimation);
        m_pDoor->m_nAnimation = l_case.m_nAnimation;
        m_pPlaceable->m_nAnimation = l_case.m_nAnimation;
        EXPECT_EQ(IntOf(443, {O(m_pDoor->m_idSelf)}), l_case.m_nDoor);
        EXPECT_EQ(IntOf(443, {O(m_pPlaceable->m_idSelf)}), l_case.m_nPlaceable);
    }
    m_pDoor->m_bVisibleModel = 0;
    EXPECT_EQ(IntOf(443, {O(m_pDoor->m_idSelf)}), 3);
    EXPECT_EQ(IntOf(443, {O(m_pCreature->m_idSelf)}), 0);
}

TEST_F(LockCommandsTest, TrapValuesOfOtherKindsAreTheDefaults)
{
    m_pTrigger->m_nTrapType = 4;
    m_pTrigger->m_bTrapRecoverable = 0;
    m_pTrigger->m_oidCreator = 0x42;
    m_pTrigger->m_sKeyName = CTavString("trapkey");
    for (int32_t l_nCommand : {531, 815, 821}) {
        SCOPED_TRACE(l_nCommand);
        // A creature has no trap data, so the trap type is -1 and the two flags answer 1.
        EXPECT_EQ(IntOf(l_nCommand, {O(m_pCreature->m_idSelf)}), l_nCommand == 531 ? -1 : 1);
    }
    EXPECT_EQ(IntOf(531, {O(m_pTrigger->m_idSelf)}), 4);
    EXPECT_EQ(IntOf(815, {O(m_pTrigger->m_idSelf)}), 0);
    EXPECT_EQ(ObjectOf(533, {O(m_pTrigger->m_idSelf)}), 0x42u);
    EXPECT_EQ(ObjectOf(533, {O(m_pCreature->m_idSelf)}), kInvalid);
    EXPECT_EQ(TextOf(534, {O(m_pTrigger->m_idSelf)}), "trapkey");
}

TEST_F(LockCommandsTest, TheFoundListHoldsACreatureOnce)
{
    // The casts give the list one element type, which the compiler could not deduce from three
    // different pointer classes.
    for (CQDSObject* l_pTrapped : {static_cast<CQDSObject*>(m_pDoor), static_cast<CQDSObject*>(m_pPlaceable),
                                   static_cast<CQDSObject*>(m_pTrigger)}) {
        SCOPED_TRACE(l_pTrapped->m_nObjectType);
        const uint32_t l_oid = l_pTrapped->m_idSelf;
        const uint32_t l_oidCreature = m_pCreature->m_idSelf;
        EXPECT_EQ(IntOf(550, {O(l_oid), O(l_oidCreature)}), 1);
        // Adding the creature again succeeds but must not store a second entry: the single removal
        // below is enough to make 529 answer 0.
        EXPECT_EQ(IntOf(550, {O(l_oid), O(l_oidCreature), I(1)}), 1);
        EXPECT_EQ(IntOf(529, {O(l_oid), O(l_oidCreature)}), 1);
        EXPECT_EQ(IntOf(550, {O(l_oid), O(l_oidCreature), I(0)}), 1);
        EXPECT_EQ(IntOf(529, {O(l_oid), O(l_oidCreature)}), 0);
        // Removing what is not there: only a placeable still answers 1.
        EXPECT_EQ(IntOf(550, {O(l_oid), O(l_oidCreature), I(0)}), l_pTrapped == m_pPlaceable ? 1 : 0);
        EXPECT_EQ(IntOf(550, {O(l_oid), O(l_oid)}), 0);  // not a creature
    }
}

TEST_F(LockCommandsTest, DisarmingATrapTriggerAlsoRemovesIt)
{
    RunAs(m_pCreature->m_idSelf);
    Call(555, {O(m_pTrigger->m_idSelf)});
    Call(555, {O(m_pDoor->m_idSelf)});
    EXPECT_TRUE(Events().empty());  // neither is trapped
    // The trigger and the door keep their trapped state in differently named fields, so each is
    // set separately.
    m_pTrigger->m_bTrapFlag = 1;
    m_pDoor->m_bTrapped = 1;
    Call(555, {O(m_pTrigger->m_idSelf)});
    Call(555, {O(m_pDoor->m_idSelf)});
    EXPECT_EQ(ScriptEventTypes(), (std::vector<uint32_t>{24, 24}));
    int32_t l_nDestroys = 0;
    for (CServerAIEvent* l_pEvent : Events()) {
        if (l_pEvent->m_nEventId == 11) {
            ++l_nDestroys;
            EXPECT_EQ(l_pEvent->m_oidObject, m_pTrigger->m_idSelf);
            // The removal is stamped one time unit after the first queued event, so it falls due
            // after the disarm notice.
            EXPECT_EQ(l_pEvent->m_nTimeOfDay, Events()[0]->m_nTimeOfDay + 1);
        }
    }
    EXPECT_EQ(l_nDestroys, 1);
}

TEST_F(LockCommandsTest, PlotFlagIsKeptOnAGameMaster)
{
    CQDSCreature* l_pMaster = NewCreature();
    l_pMaster->m_pStats->m_bIsDM = 1;
    // Starts from a known 0, so that the 1 passed below would be visible if the command did not
    // refuse game masters.
    l_pMaster->m_bPlot = 0;
    Call(456, {O(l_pMaster->m_idSelf), I(1)});
    Call(456, {O(m_pDoor->m_idSelf), I(1)});
    EXPECT_EQ(IntOf(455, {O(l_pMaster->m_idSelf)}), 0);
    EXPECT_EQ(IntOf(455, {O(m_pDoor->m_idSelf)}), 1);
}

TEST_F(LockCommandsTest, ADeadCreatureMadeDestroyableIsRemovedLater)
{
    m_pCreature->m_nCurrentHitPoints = -5;
    // The killer's id reappears as the caller of the queued removal.
    m_pCreature->m_oidKiller = 0x77;
    RunAs(m_pCreature->m_idSelf);
    // Any nonzero value counts as true: 5 is stored as 1.
    Call(323, {I(5)});
    EXPECT_EQ(m_pCreature->m_bDestroyable, 1);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0]->m_nEventId, 11);
    EXPECT_EQ(Events()[0]->m_oidCaller, 0x77u);
    // The removal is due 3000 after the clock time of 1000, not at once.
    EXPECT_EQ(Events()[0]->m_nTimeOfDay, 1000u + 3000u);
    // The three arguments set destroyable, raiseable and selectable when dead, in that order.
    Call(323, {I(0), I(0), I(1)});
    EXPECT_EQ(m_pCreature->m_bDestroyable, 0);
    EXPECT_EQ(m_pCreature->m_bRaiseable, 0);
    EXPECT_EQ(m_pCreature->m_bDeadSelectable, 1);
}

TEST_F(LockCommandsTest, EncounterCountersWithAndWithoutTheEncounter)
{
    auto* l_pEncounter = new CQDSEncounter;
    const uint32_t l_oid = l_pEncounter->m_idSelf;
    Call(279, {I(7), O(l_oid)});
    Call(281, {I(-3), O(l_oid)});
    Call(277, {I(0), O(l_oid)});
    // This call must leave the 7 stored above untouched; the matching query without an encounter
    // answers 0.
    Call(279, {I(9)});  // no encounter named
    EXPECT_EQ(IntOf(278, {O(l_oid)}), 7);
    EXPECT_EQ(IntOf(280, {O(l_oid)}), -3);
    EXPECT_EQ(IntOf(276, {O(l_oid)}), 0);
    EXPECT_EQ(IntOf(278, {}), 0);
}

}  // namespace
}  // namespace qdv::test
