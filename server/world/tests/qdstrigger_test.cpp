/*
 * Checks triggers, trap triggers, area-of-effect zones and waypoints against an area of generated
 * tiles, using small rule tables written for the run. Most tests build an object on the heap,
 * place it in the area, and then either hand it an event directly or let it update itself. Results
 * are read from two shared places: the log of script names that were run, and the master's event
 * queue, which holds what was scheduled but not yet delivered. The queue must therefore be cleared
 * between the stages of a test, or earlier enter events mix with the ones being checked. Saving
 * and loading are checked by writing an object out, reading it into a second one and comparing the
 * bytes of both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gamegeometry/qdstile.h"
#include "serverarea/qdsarea.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"
#include "serverworld/qdsworldobjects.h"
#include "testsupport/tilegridarea.h"
#include "worldfixture.h"

namespace qdv::test {
namespace {

// Takes the place of the module's script runner and records each request without running anything.
// The fixture holds it by value while the module keeps only a raw pointer, so that pointer must be
// cleared before the fixture goes.
class ScriptLog : public CQDSModule::CScriptRunner {
public:
    void RunScript(const CTavString& a_sName, uint32_t a_oidObject) override
    {
        // An object asks for a script even when the slot is empty, so such requests are dropped
        // here. A test therefore sees a missing script and a script that was not asked for in the
        // same way: no entry.
        if (!a_sName.IsEmpty()) {
            m_runs.emplace_back(a_oidObject, a_sName.CStr());
        }
    }
    // Gives the script names in the order they ran and leaves out the object ids, so an expected
    // list checks both which scripts ran and their sequence.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> l_names;
        for (const auto& r_run : m_runs) {
            l_names.push_back(r_run.second);
        }
        return l_names;
    }
    // The id of the object the script ran for comes first, then the script name.
    std::vector<std::pair<uint32_t, std::string>> m_runs;
};

// A creature whose regard for every other object is set by the test.
class JudgingCreature : public CQDSCreature {
public:
    // Keeps the two-argument form of the base constructor, because PlaceCreature builds whatever
    // kind it is given with an id and a register flag.
    JudgingCreature(uint32_t a_nId, int a_bRegister) : CQDSCreature(a_nId, a_bRegister) {}
    int32_t GetReputation(uint32_t /*a_oidOther*/) override { return m_nRegard; }
    // The default lies below the 90 at which a trap spares a creature, so a judge left alone
    // spares nobody on account of regard.
    int32_t m_nRegard = 50;
};

using Strings = std::vector<std::string>;

// A 4 x 4 grid of floor tiles in an area of the module, the traps table and two rows of
// "VFX_Persistent": a circle of radius 5 and a rectangle 10 long and 4 wide.
class RegionTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        // Row 2 has no script on purpose: it is the case where a trigger asks for the table's
        // script and the table has none to give.
        WriteTable("traps", "   Label  TrapScript\n0  Spike  qd_t1_spike\n1  Fire  qd_t1_fire\n2  Dud  ****\n");
        // Each row leaves blank the sizes its shape does not use. The wall also has no heartbeat
        // script, so a heartbeat seen on a wall must have come from somewhere else, such as the
        // effect that made it.
        WriteTable("vfx_persistent",
                   "   LABEL  SHAPE  RADIUS  WIDTH  LENGTH  ONENTER  ONEXIT  HEARTBEAT\n"
                   "0  VFX_CIRCLE  C  5  ****  ****  on_in  on_out  on_beat\n"
                   "1  VFX_WALL  R  ****  4  10  wall_in  wall_out  ****\n");
        // The directory is taken out and added again after both tables are written, and before
        // MakeRules, so the new files are already there when the resources are registered and the
        // rules are built from them.
        ASSERT_EQ(m_pResMan->RemoveResourceDirectory("OVERRIDE:"), 1);
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        MakeRules();
        m_pModule->m_pScriptRunner = &m_scripts;
        m_pRecords = std::make_unique<GeneratedTileRecords>();
        // The area is built after the rules and the script runner are in place. The raw pointer
        // beside the owner is what the tests use; it does not keep the area alive.
        m_pAreaOwner = std::make_unique<CQDSArea>(CResRef("trga"), 0, QD_OBJECT_INVALID);
        m_pArea = m_pAreaOwner.get();
        PlaceGeneratedTiles(*m_pArea, *m_pRecords, 4, 4);
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of setup: the log is detached first so nothing later
        // can reach it, pending events are dropped, then the area goes while its tile records and
        // the base fixture's world still exist.
        m_pModule->m_pScriptRunner = nullptr;
        m_pMaster->ClearEventQueue();
        m_pAreaOwner.reset();
        WorldTest::TearDown();
    }

    // A trigger whose outline is the axis-aligned square from (x0, y0) to (x1, y1).
    CQDSTrigger* NewTrigger(float a_fX0, float a_fY0, float a_fX1, float a_fY1)
    {
        // Nothing here keeps the trigger, so the test must delete it or destroy it through its
        // event. The corners are area coordinates, not offsets from the position: a square from
        // (5, 5) to (15, 8) stays there when it is added at (5, 5). The outline comes first
        // because the tiles that list the trigger depend on it.
        auto* l_pTrigger = new CQDSTrigger;
        l_pTrigger->SetOutline({{a_fX0, a_fY0, 0}, {a_fX1, a_fY0, 0}, {a_fX1, a_fY1, 0}, {a_fX0, a_fY1, 0}},
                               {0, 1, 2, 3});
        l_pTrigger->AddToArea(m_pArea, a_fX0, a_fY0, 0.0f, 0);
        return l_pTrigger;
    }
    template <class Kind = CQDSCreature>
    Kind* PlaceCreature(float a_fX, float a_fY, float a_fZ = 0.0f)
    {
        // Kind needs a constructor taking an id and a register flag. The invalid id asks for a
        // fresh one, which tests then read from m_idSelf.
        auto* l_pCreature = new Kind(QD_OBJECT_INVALID, 1);
        l_pCreature->SetArea(m_pArea);
        // The position must be set before AddObject, since the area keeps its object list in order
        // of x and would otherwise file the creature by the wrong value.
        l_pCreature->SetPosition(a_fX, a_fY, a_fZ, 1);
        m_pArea->AddObject(l_pCreature);
        return l_pCreature;
    }
    // Builds an event on the heap because EventHandler takes it over and frees it; callers must
    // not delete it or pass it twice. The meaning of the integer depends on the kind: for an enter
    // event (12) it is the forced flag, for a user event (11) the event number.
    static CQDScriptEvent* Event(uint32_t a_nKind, uint32_t a_oidObject, int32_t a_nInteger = 0)
    {
        auto* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = a_nKind;
        l_pEvent->SetObject(0, a_oidObject);
        l_pEvent->SetInteger(0, a_nInteger);
        return l_pEvent;
    }
    // The queued events (id, object, delay in ms) and script event kinds, in order.
    struct Queued {
        uint32_t m_nEvent;
        uint32_t m_oidObject;
        // The kind of script event, for example 12 for enter and 13 for exit, or 0 when the entry
        // is some other event or carries no data.
        uint32_t m_nKind;
        // The time of day in milliseconds at which the event falls due. An event queued ten
        // milliseconds ahead while handling time 1000 reads 1010 here.
        uint32_t m_nTime;
    };
    // Copies the queue into plain values without removing or delivering anything, so a test can
    // look at it repeatedly and the events stay owned by the queue.
    std::vector<Queued> Queue()
    {
        std::vector<Queued> l_queued;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        // GetNext moves the position forward through its reference argument; its return value is
        // not needed.
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            // The event data may be treated as a script event only when the event id says so. The
            // id and the null check both come before the cast, because other events may carry
            // different data or none.
            const uint32_t l_nKind =
                l_pEvent->m_nEventId == QD_AI_EVENT_SCRIPT_EVENT && l_pEvent->m_pEventData != nullptr
                    ? static_cast<CQDScriptEvent*>(l_pEvent->m_pEventData)->m_nType
                    : 0;
            l_queued.push_back(
                {static_cast<uint32_t>(l_pEvent->m_nEventId), l_pEvent->m_oidObject, l_nKind, l_pEvent->m_nTimeOfDay});
        }
        return l_queued;
    }
    // Tells whether a destroy event is waiting for the object, whatever its due time. The object
    // itself still exists at that point, since nothing in the queue has been delivered.
    bool DestroyQueued(uint32_t a_oidObject)
    {
        const auto l_queued = Queue();
        return std::any_of(l_queued.begin(), l_queued.end(), [&](const Queued& r_event) {
            return r_event.m_nEvent == QD_AI_EVENT_DESTROY && r_event.m_oidObject == a_oidObject;
        });
    }
    // Lists the script events addressed to one object in queue order. For a zone these are the
    // enters and exits it is about to handle, so {12, 13} means something came in and then went
    // out.
    std::vector<uint32_t> KindsFor(uint32_t a_oidObject)
    {
        std::vector<uint32_t> l_kinds;
        for (const Queued& r_event : Queue()) {
            if (r_event.m_nEvent == QD_AI_EVENT_SCRIPT_EVENT && r_event.m_oidObject == a_oidObject) {
                l_kinds.push_back(r_event.m_nKind);
            }
        }
        return l_kinds;
    }
    // The area's object list is in order of x.
    bool Sorted()
    {
        // Compares neighbours from the second entry on, so a list of none or one counts as sorted.
        // Each id in the list must still name a live object, because the lookups are used without
        // a null check.
        for (int32_t i = 1; i < m_pArea->m_aGameObjects.num; ++i) {
            CQDGameObject* l_pA = m_app.GetGameObject(m_pArea->m_aGameObjects[i - 1]);
            CQDGameObject* l_pB = m_app.GetGameObject(m_pArea->m_aGameObjects[i]);
            // Only a greater x on the left fails. Equal values must pass, since an aura and its
            // bearer can share the same x.
            if (l_pA->AsServerObject()->m_vPosition[0] > l_pB->AsServerObject()->m_vPosition[0]) {
                return false;
            }
        }
        return true;
    }
    // The day is fixed at 3, the same day the tests pass to EventHandler, so only the time of day
    // moves. Successive calls should give rising values.
    void SetWorldTime(uint32_t a_nTime) { m_app.GetInternal()->m_pWorldTimer->SetWorldTimeByDay(3, a_nTime, 0); }

    ScriptLog m_scripts;
    // Declared before the area's owner, so members are destroyed in an order that lets the records
    // outlive the tiles placed from them.
    std::unique_ptr<GeneratedTileRecords> m_pRecords;
    std::unique_ptr<CQDSArea> m_pAreaOwner;
    CQDSArea* m_pArea = nullptr;
};

// ---- Triggers: area, tiles and events ----

TEST_F(RegionTest, TriggerRegistersWithItsTilesAndLeavesThemAgain)
{
    // The outline spans x 5 to 15 and y 5 to 8, so it crosses from column 0 into column 1 but
    // stays within row 0.
    CQDSTrigger* l_pTrigger = NewTrigger(5.0f, 5.0f, 15.0f, 8.0f);
    // The id is copied now because the destroy event below deletes the trigger, after which only
    // the id may be used.
    const uint32_t l_oidTrigger = l_pTrigger->m_idSelf;
    EXPECT_EQ(m_pArea->m_aFootprintObjects.Contains(l_oidTrigger), 1);
    // Counts the entries instead of asking whether there is one, so a trigger listed twice on a
    // tile gives 2 and fails.
    auto l_fnListed = [&](int32_t a_nColumn, int32_t a_nRow) {
        const auto& r_ids = m_pArea->GetTileAt(a_nColumn, a_nRow)->m_aTriggers;
        return std::count(r_ids.begin(), r_ids.end(), l_oidTrigger);
    };
    EXPECT_EQ(l_fnListed(0, 0), 1);
    EXPECT_EQ(l_fnListed(1, 0), 1);
    EXPECT_EQ(l_fnListed(0, 1), 0);
    // Moving it within the area registers it once, not twice.
    l_pTrigger->AddToArea(m_pArea, 6.0f, 6.0f, 0.0f, 0);
    EXPECT_EQ(l_fnListed(1, 0), 1);
    // Destroyed: no tile names its id any more.
    l_pTrigger->EventHandler(QD_AI_EVENT_DESTROY, l_oidTrigger, nullptr, 3, 1000);
    EXPECT_EQ(m_app.GetGameObject(l_oidTrigger), nullptr);
    EXPECT_EQ(l_fnListed(0, 0), 0);
    EXPECT_EQ(l_fnListed(1, 0), 0);
    EXPECT_EQ(m_pArea->m_aFootprintObjects.Contains(l_oidTrigger), 0);
}

TEST_F(RegionTest, TriggerRunsItsScriptsForEachEventKind)
{
    CQDSTrigger* l_pTrigger = NewTrigger(0, 0, 10, 10);
    l_pTrigger->SetScript(CQDSTrigger::SCRIPT_ENTER, CTavString("t_enter"));
    l_pTrigger->SetScript(CQDSTrigger::SCRIPT_EXIT, CTavString("t_exit"));
    l_pTrigger->SetScript(CQDSTrigger::SCRIPT_USER_DEFINED, CTavString("t_user"));
    l_pTrigger->SetScript(CQDSTrigger::SCRIPT_DISARM, CTavString("t_disarm"));
    // Slot 9 is outside the script slots. Setting it must change nothing, and reading it gives a
    // null pointer, so a caller has to check before using the result.
    l_pTrigger->SetScript(9, CTavString("ignored"));
    EXPECT_EQ(l_pTrigger->GetScript(9), nullptr);
    l_pTrigger->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, 0x55, Event(12, 0x55), 3, 1000);
    // The caller and the event's object differ here on purpose. An exit records the object named
    // in the event, so 0x56 is remembered and not the caller 0x55.
    l_pTrigger->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, 0x55, Event(13, 0x56), 3, 1000);
    // A disarm works the other way round from an exit: the one remembered is the caller, 0x57, and
    // not the object 0x55 inside the event.
    l_pTrigger->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, 0x57, Event(24, 0x55), 3, 1000);
    auto* l_pUser = Event(11, 0);
    l_pUser->SetInteger(0, 42);
    l_pTrigger->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, 0, l_pUser, 3, 1000);
    // Another kind changes nothing (and is freed: the sanitizer run would catch a leak).
    l_pTrigger->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, 0, Event(7, 0x58), 3, 1000);
    EXPECT_EQ(m_scripts.Names(), (Strings{"t_enter", "t_exit", "t_disarm", "t_user"}));
    EXPECT_EQ(l_pTrigger->m_oidLastEntered, 0x55u);
    EXPECT_EQ(l_pTrigger->m_oidLastExited, 0x56u);
    EXPECT_EQ(l_pTrigger->m_oidLastDisarmer, 0x57u);
    EXPECT_EQ(l_pTrigger->m_nUserEvent, 42);
    delete l_pTrigger;
}

TEST_F(RegionTest, TransitionClickSetsTheDefaultScriptAndTheLoadingPicture)
{
    CQDSCreature* l_pHero = PlaceCreature(1, 1);
    CQDSPlayer* l_pPlayer = AddPlayer(7, l_pHero);
    CQDSTrigger* l_pTrigger = NewTrigger(0, 0, 10, 10);
    // No click script is set. On a click event (30) a transition fills its empty click slot with
    // the default name and then runs it, so the name can be read back from the slot afterwards.
    l_pTrigger->m_bAreaTransition = 1;
    l_pTrigger->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, l_pHero->m_idSelf, Event(30, l_pHero->m_idSelf), 3, 1000);
    EXPECT_STREQ(l_pTrigger->GetScript(CQDSTrigger::SCRIPT_CLICK)->CStr(), "QD_G0_Transition");
    EXPECT_EQ(l_pPlayer->m_nTransitionPictureKind, -1);  // no loading picture: unchanged
    // With a loading picture set, the same click also passes its number to the player who controls
    // the clicking creature. That is why the hero was tied to a player before the first click.
    l_pTrigger->m_nLoadScreenId = 12;
    l_pTrigger->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, l_pHero->m_idSelf, Event(30, l_pHero->m_idSelf), 3, 1000);
    EXPECT_EQ(l_pPlayer->m_nTransitionPictureKind, 12);
    EXPECT_EQ(m_scripts.Names(), (Strings{"QD_G0_Transition", "QD_G0_Transition"}));
    delete l_pTrigger;
}

TEST_F(RegionTest, TransitionLeadsToTheAreaOfItsWaypoint)
{
    CQDSTrigger* l_pTrigger = NewTrigger(0, 0, 10, 10);
    // The link is a tag, resolved on each call and not when it is set. This lets the same trigger
    // answer with no area first and with a real one once the waypoint exists.
    l_pTrigger->m_sLinkedTo = CTavString("WP_DEST");
    EXPECT_EQ(l_pTrigger->GetTransitionTargetAreaId(), QD_OBJECT_INVALID);  // not a transition
    l_pTrigger->m_bAreaTransition = 1;
    EXPECT_EQ(l_pTrigger->GetTransitionTargetAreaId(), QD_OBJECT_INVALID);  // nothing tagged so
    auto* l_pWaypoint = new CQDSWaypoint;
    l_pWaypoint->m_sTag = CTavString("WP_DEST");
    // Assigning m_sTag by hand does not go through loading, which is where a waypoint's tag is
    // entered in the module's table, so the test enters it itself. The lookup by tag depends on
    // that entry.
    m_pModule->AddObjectToTagTable(l_pWaypoint->m_sTag, l_pWaypoint->m_idSelf);
    // The answer is the area the waypoint stands in, so it has to be placed before the target can
    // be found. Here that is the trigger's own area.
    l_pWaypoint->AddToArea(m_pArea, 20, 20, 0, 0);
    EXPECT_EQ(l_pTrigger->GetTransitionTargetAreaId(), m_pArea->m_idSelf);
    EXPECT_TRUE(l_pTrigger->IsAreaTransition());
    delete l_pWaypoint;
    delete l_pTrigger;
}

// ---- Traps ----

class TrapTest : public RegionTest {
protected:
    // Sets up a one-shot trap of faction 3 and a victim of faction 4, so faction alone does not
    // spare the victim. Each script slot gets its own name, which lets the log show exactly which
    // branch the trap took.
    void SetUp() override
    {
        RegionTest::SetUp();
        m_pTrap = NewTrigger(0, 0, 10, 10);
        m_pTrap->m_bTrapFlag = 1;
        m_pTrap->m_nFaction = 3;
        m_pTrap->m_sKeyName = CTavString("TRAPKEY");
        m_pTrap->SetScript(CQDSTrigger::SCRIPT_TRAP_TRIGGERED, CTavString("t_sprung"));
        m_pTrap->SetScript(CQDSTrigger::SCRIPT_ENTER, CTavString("t_enter"));
        m_pTrap->SetScript(CQDSTrigger::SCRIPT_EXIT, CTavString("t_exit"));
        m_pTrap->SetScript(CQDSTrigger::SCRIPT_DISARM, CTavString("t_disarm"));
        m_pVictim = PlaceCreature(5, 5);
        m_pVictim->m_pStats->m_nFactionId = 4;
    }
    void TearDown() override
    {
        // Several tests leave a destroy event for the trap in the queue. It is cleared before the
        // trap is deleted, and the trap is deleted before the base teardown removes the area it
        // stands in.
        m_pMaster->ClearEventQueue();
        delete m_pTrap;
        RegionTest::TearDown();
    }
    // Hands the enter event straight to the trap without using the queue. The time 1000 is the
    // base for the due times the tests expect. A forced enter is marked by the event's integer.
    void Enter(CQDSCreature* a_pCreature, int32_t a_bForced = 0)
    {
        m_pTrap->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, a_pCreature->m_idSelf,
                              Event(12, a_pCreature->m_idSelf, a_bForced), 3, 1000);
    }
    // Makes a key for the trap by giving an item the tag the trap holds as its key name. The
    // caller decides whether it is worn, carried or neither.
    CQDSItem* Key()
    {
        CQDSItem* l_pKey = NewItem(kTrinket);
        l_pKey->m_sTag = CTavString("TRAPKEY");
        return l_pKey;
    }

    CQDSTrigger* m_pTrap = nullptr;
    CQDSCreature* m_pVictim = nullptr;
};

TEST_F(TrapTest, SpringsOnACreatureWithoutKeyAndGoesAfterTenMilliseconds)
{
    Enter(m_pVictim);
    EXPECT_EQ(m_scripts.Names(), (Strings{"t_sprung", "t_enter"}));
    // No player: the feedback reaches nobody.
    EXPECT_TRUE(std::none_of(m_messages.m_sent.begin(), m_messages.m_sent.end(), [](const SentMessage& a_sent) {
        return a_sent.m_nMajor == QD_MAJOR_CLIENT_SIDE_MESSAGE;
    }));
    const auto l_queued = Queue();
    ASSERT_EQ(l_queued.size(), 1u);
    // A sprung one-shot trap is not deleted inside its own handler. It queues its destruction ten
    // milliseconds after the event: 1000 + 10 = 1010.
    EXPECT_EQ(l_queued[0].m_nEvent, static_cast<uint32_t>(QD_AI_EVENT_DESTROY));
    EXPECT_EQ(l_queued[0].m_nTime, 1010u);
    // A trap that stays runs again and queues nothing.
    m_pMaster->ClearEventQueue();
    m_pTrap->m_bTrapOneShot = 0;
    Enter(m_pVictim);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(TrapTest, KeyInEquipmentOnlyDisarmsAndAutoRemoveDestroysIt)
{
    CQDSItem* l_pKey = Key();
    // Saved beforehand because the automatic removal destroys the key, leaving l_pKey pointing at
    // nothing usable.
    const uint32_t l_oidKey = l_pKey->m_idSelf;
    m_pVictim->m_pEquippedItems->EquipItem(1u << 3, l_pKey);
    m_pTrap->m_bAutoRemoveKey = 1;
    Enter(m_pVictim);
    // The key replaces the whole enter: neither the trap script nor the enter script runs, and the
    // one who entered counts as the disarmer.
    EXPECT_EQ(m_scripts.Names(), (Strings{"t_disarm"}));
    EXPECT_EQ(m_pTrap->m_oidLastDisarmer, m_pVictim->m_idSelf);
    EXPECT_EQ(m_app.GetGameObject(l_oidKey), nullptr);
    EXPECT_EQ(m_pVictim->m_pEquippedItems->GetItemInSlot(1u << 3), nullptr);
    const auto l_queued = Queue();
    ASSERT_EQ(l_queued.size(), 1u);
    EXPECT_EQ(l_queued[0].m_nTime, 1000u);  // at once
}

TEST_F(TrapTest, KeyInInventoryStaysWithoutAutoRemove)
{
    CQDSItem* l_pKey = Key();
    // The add is asserted because without the key in the inventory the trap would spring, and the
    // checks below would fail for a misleading reason.
    ASSERT_EQ(m_pVictim->m_pItemRepository->AddItem(l_pKey, 255, 255, 1), 1);
    Enter(m_pVictim);
    EXPECT_EQ(m_scripts.Names(), (Strings{"t_disarm"}));
    EXPECT_EQ(m_pVictim->m_pItemRepository->FindItemWithTag(CTavString("TRAPKEY")), l_pKey->m_idSelf);
}

// One row of the table: the state of setter, victim and trap, and the answer expected from
// GetTrapAffectsCreature. Immunity comes last with a default so that only the row testing it has
// to name it.
struct SpareCase {
    const char* m_pName;
    int32_t m_nRegard;
    int32_t m_nVictimFaction;
    int32_t m_bForced;
    int32_t m_bActive;
    int m_nAffects;
    int32_t m_bImmune = 0;
};

TEST_F(TrapTest, WhomTheTrapAffects)
{
    // The trap asks its creator how it regards the victim, so the creator must be a live creature
    // with a settable answer. The limit is inclusive: 90 spares, 89 does not.
    auto* l_pSetter = PlaceCreature<JudgingCreature>(50, 50);
    m_pTrap->m_oidCreator = l_pSetter->m_idSelf;
    // The rows show which rule outranks which. A forced enter overrides both regard and faction,
    // while an inactive trap and an immune victim override even a forced enter.
    const SpareCase l_aCases[] = {
        {"regard 90 spares", 90, 4, 0, 1, 0},
        {"regard 89 does not", 89, 4, 0, 1, 1},
        {"the trap's own faction is spared", 10, 3, 0, 1, 0},
        {"a forced enter skips regard", 90, 4, 1, 1, 1},
        {"a forced enter skips faction", 10, 3, 1, 1, 1},
        {"an inactive trap affects nobody", 10, 4, 1, 0, 0},
        {"immunity spares even a forced enter", 10, 4, 1, 1, 0, 1},
    };
    for (const SpareCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        l_pSetter->m_nRegard = r_case.m_nRegard;
        m_pVictim->m_pStats->m_nFactionId = r_case.m_nVictimFaction;
        m_pTrap->m_bTrapActive = r_case.m_bActive;
        // A plot creature is immune to every effect, traps among them.
        m_pVictim->m_bPlot = r_case.m_bImmune;
        EXPECT_EQ(m_pTrap->GetTrapAffectsCreature(m_pVictim->m_idSelf, r_case.m_bForced), r_case.m_nAffects);
    }
    // The last row leaves the victim a plot creature with faction 4. The immunity must be lifted,
    // or the exit checks below would find nobody affected whatever the regard is.
    m_pTrap->m_bTrapActive = 1;
    m_pVictim->m_bPlot = 0;
    EXPECT_EQ(m_pTrap->GetTrapAffectsCreature(m_pTrap->m_idSelf, 0), 1);  // not a creature
    // Leaving runs the exit script only for those the trap would affect.
    l_pSetter->m_nRegard = 95;
    // The first exit comes with regard 95 and runs nothing, the second with regard 5 and runs the
    // script. The single entry in the log therefore belongs to the second.
    m_pTrap->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, 0, Event(13, m_pVictim->m_idSelf), 3, 1000);
    l_pSetter->m_nRegard = 5;
    m_pTrap->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, 0, Event(13, m_pVictim->m_idSelf), 3, 1000);
    EXPECT_EQ(m_scripts.Names(), (Strings{"t_exit"}));
}

TEST_F(TrapTest, SetTrapActionMakesARealTrigger)
{
    CQDSTrapData l_trap;
    l_trap.m_bTrapped = 1;
    l_trap.m_nTrapType = 1;
    l_trap.m_nDetectDC = 17;
    l_trap.m_nDisarmDC = 21;
    l_trap.m_bDetectable = l_trap.m_bDisarmable = l_trap.m_bOneShot = 1;
    l_trap.m_nFaction = 4;
    l_trap.m_oidCreator = m_pVictim->m_idSelf;
    l_trap.m_sScript = CTavString("qd_t1_fire");
    const float l_vPoint[3] = {20, 20, 0};
    const float l_vSetter[3] = {18, 19, 0};
    // The trap is a square centred on the point, with 2.0 as its full side: it covers 19 to 21 on
    // both axes, so 20.9 is inside and 21.1 is outside. Its position is the setter's spot (18,
    // 19), not the centre of the square.
    const uint32_t l_oidTrap = CQDSTrigger::CreateTrap(m_pArea, l_vPoint, 2.0f, l_vSetter, l_trap);
    CQDSTrigger* l_pTrap = GetServerTrigger(l_oidTrap);
    ASSERT_NE(l_pTrap, nullptr);
    EXPECT_EQ(l_pTrap->m_vPosition[0], 18.0f);
    EXPECT_EQ(l_pTrap->IsPointInside(20.9f, 20.9f, 0), 1);
    EXPECT_EQ(l_pTrap->IsPointInside(21.1f, 20.0f, 0), 0);
    EXPECT_EQ(m_pArea->m_aFootprintObjects.Contains(l_oidTrap), 1);
    CQDSTrapData l_read;
    ASSERT_TRUE(GetObjectTrapData(l_pTrap, l_read));
    EXPECT_EQ(l_read.m_nTrapType, 1);
    EXPECT_EQ(l_read.m_nDisarmDC, 21);
    EXPECT_EQ(l_read.m_oidCreator, m_pVictim->m_idSelf);
    EXPECT_STREQ(l_read.m_sScript.CStr(), "qd_t1_fire");
    EXPECT_TRUE(IsTrapObject(l_pTrap));
    // Flagging marks the trap without disarming it; the finders are the trigger's own.
    l_read.m_bFlagged = 1;
    // The data just read is written back with one change, so the checks after it also show that
    // the other values, such as the detect difficulty of 17, survive the trip.
    SetObjectTrapData(l_pTrap, l_read);
    CQDSTrapState l_state;
    ASSERT_TRUE(GetObjectTrapState(l_pTrap, l_state));
    EXPECT_TRUE(l_state.m_bFlagged);
    EXPECT_EQ(l_state.m_nDetectDC, 17);
    EXPECT_EQ(l_pTrap->m_bTrapFlag, 1);
    AddObjectTrapFinder(l_pTrap, 0x99);
    EXPECT_TRUE(HasFoundObjectTrap(l_pTrap, 0x99));
    // A trigger that is no trap has no trap to report.
    EXPECT_FALSE(GetObjectTrapData(NewTrigger(0, 0, 1, 1), l_read));
    // Without an area no trap is made, and the caller gets the invalid id back.
    EXPECT_EQ(CQDSTrigger::CreateTrap(nullptr, l_vPoint, 2.0f, l_vSetter, l_trap), QD_OBJECT_INVALID);
}

// ---- Files ----

template <class Object>
std::string SavedBytes(Object& r_object, int (Object::*a_pSave)(CResGFF*, CResGFFStructRef*),
                       const TempInstall& a_install, const char* a_pName)
{
    // Saves the object into a fresh GFF, writes it to disk and returns the raw file. Comparing
    // whole files covers every field that is saved, including ones no check names. EXPECT is used
    // throughout because gtest's ASSERT macros need a function that returns nothing.
    CResGFF l_gff;
    CResGFFStructRef l_root;
    EXPECT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("GIT "), CTavString("V3.2")), 1);
    EXPECT_EQ((r_object.*a_pSave)(&l_gff, &l_root), 1);
    EXPECT_EQ(l_gff.WriteGFFToPath(CTavString(a_install.Path(a_pName).c_str())), 1);
    return a_install.ReadFile(a_pName);
}

// A struct the test writes, read by the loader under test.
template <class Load>
void ReadStruct(const std::function<void(CResGFF&, CResGFFStructRef&)>& a_write, Load&& a_load)
{
    // The writer and the loader work on the same GFF in memory, with no file in between. It lives
    // only for this call, so a loaded object must not depend on it later. A failed ASSERT leaves
    // this function only; the calling test goes on.
    CResGFF l_gff;
    CResGFFStructRef l_root;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString("GIT "), CTavString("V3.2")), 1);
    a_write(l_gff, l_root);
    a_load(l_gff, l_root);
}

// Adds a flat outline with one list element per point, in the given order. The numbers are written
// as they are; how they relate to the trigger's position is up to the loader.
void WriteOutline(CResGFF& r_gff, CResGFFStructRef& r_struct, const std::vector<std::pair<float, float>>& a_points)
{
    CResGFFListRef l_list;
    r_gff.AddList(&l_list, &r_struct, "Geometry");
    for (const auto& [l_fX, l_fY] : a_points) {
        CResGFFStructRef l_element;
        r_gff.AddListElement(&l_element, &l_list, 3);
        r_gff.WriteFieldFLOAT(&l_element, l_fX, "PointX");
        r_gff.WriteFieldFLOAT(&l_element, l_fY, "PointY");
        r_gff.WriteFieldFLOAT(&l_element, 0.0f, "PointZ");
    }
}

TEST_F(RegionTest, TriggerRoundTripsFieldForField)
{
    // The two triggers have fixed, different ids, so the tag lookup at the end can tell which one
    // was registered. Only the second passes through loading, and it is the one found.
    CQDSTrigger l_first(0x300);
    l_first.m_sTag = CTavString("Trap_1");
    l_first.m_sTemplateResRef = CTavString("spiketrap");
    l_first.m_sLocName.m_nStringRef = 88;
    l_first.m_sKeyName = CTavString("TRAPKEY");
    l_first.m_sLinkedTo = CTavString("WP_X");
    l_first.m_nLinkedToFlags = 2;
    l_first.SetDescriptionOverride(CTavString("A plate in the floor"));
    l_first.m_bTrapFlag = 1;
    l_first.m_nTrapType = 1;
    l_first.m_nDisarmDC = 22;
    l_first.m_nTrapDetectDC = 18;
    l_first.m_oidCreator = 0x77;
    l_first.m_nFaction = 5;
    l_first.m_nLoadScreenId = 4;
    l_first.m_fHighlightHeight = 0.5f;
    l_first.SetScript(CQDSTrigger::SCRIPT_TRAP_TRIGGERED, CTavString("own_trap"));
    l_first.SetPosition(10, 12, 1, 1);
    l_first.SetOrientation(0, 1, 0);
    // The third corner is higher than the others so that a lost or mixed-up z value shows.
    l_first.SetOutline({{8, 10, 1}, {12, 10, 1}, {12, 14, 1.5f}}, {0, 1, 2});
    const std::string l_sFirst = SavedBytes(l_first, &CQDSTrigger::SaveTrigger, m_install, "t1.gff");

    CQDSTrigger l_second(0x301);
    ReadStruct([&](CResGFF& r_gff, CResGFFStructRef& r_root) { l_first.SaveTrigger(&r_gff, &r_root); },
               [&](CResGFF& r_gff, CResGFFStructRef& r_root) { ASSERT_EQ(l_second.LoadTrigger(&r_gff, &r_root), 1); });
    // The trigger faces (0, 1, 0) and stands away from the origin, so turning or moving the saved
    // corners a second time on load would make them differ.
    EXPECT_EQ(l_second.m_cOutline.m_aCorners, l_first.m_cOutline.m_aCorners);
    EXPECT_EQ(l_second.m_nCursor, 0);  // a trap shows no cursor
    EXPECT_EQ(SavedBytes(l_second, &CQDSTrigger::SaveTrigger, m_install, "t2.gff"), l_sFirst);
    EXPECT_EQ(m_pModule->FindObjectByTag(CTavString("Trap_1"), 0), 0x301u);
}

TEST_F(RegionTest, TriggerInstanceReadsItsKindAndFallbacks)
{
    struct Case {
        const char* m_pName;
        std::function<void(CResGFF&, CResGFFStructRef&)> m_write;
        std::function<void(CQDSTrigger&)> m_check;
    };
    // Each row writes only the fields it is about; everything else keeps what the trigger held
    // before the load. The rows check that a missing or unusable value does not overwrite
    // something sensible.
    const Case l_aCases[] = {
        {"Type 1 shows cursor 1 whatever Cursor said",
         [](CResGFF& g, CResGFFStructRef& s) {
             g.WriteFieldBYTE(&s, 0, "Cursor");
             g.WriteFieldINT(&s, 1, "Type");
         },
         [](CQDSTrigger& t) {
             // The kind wins over the written cursor: the file says 0, but a transition ends up
             // with 1, even though the trigger was marked as a trap before the load.
             EXPECT_TRUE(t.IsAreaTransition());
             EXPECT_EQ(t.m_nCursor, 1);
         }},
        {"without Type the kind stays", [](CResGFF& g, CResGFFStructRef& s) { g.WriteFieldBYTE(&s, 3, "Cursor"); },
         [](CQDSTrigger& t) {
             // With no Type field the loader leaves the earlier trap flag alone, and the cursor of
             // 3 from the file stands. A trap cursor is forced to 0 only when the kind itself is
             // read.
             EXPECT_TRUE(t.IsTrap());
             EXPECT_EQ(t.m_nCursor, 3);
         }},
        {"a default trap script takes the traps table's",
         [](CResGFF& g, CResGFFStructRef& s) {
             // The name "default" is a request to look up the script by trap type, so type 1 gives
             // the script of row 1.
             g.WriteFieldBYTE(&s, 1, "TrapType");
             g.WriteFieldCResRef(&s, CResRef("default"), "OnTrapTriggered");
         },
         [](CQDSTrigger& t) { EXPECT_STREQ(t.GetScript(CQDSTrigger::SCRIPT_TRAP_TRIGGERED)->CStr(), "qd_t1_fire"); }},
        {"a default trap script whose row has none is left as the table gives it",
         [](CResGFF& g, CResGFFStructRef& s) {
             g.WriteFieldBYTE(&s, 2, "TrapType");
             g.WriteFieldCResRef(&s, CResRef("default"), "OnTrapTriggered");
         },
         [](CQDSTrigger& t) { EXPECT_STREQ(t.GetScript(CQDSTrigger::SCRIPT_TRAP_TRIGGERED)->CStr(), ""); }},
        {"a numeric portrait is read back with an empty portrait name",
         [](CResGFF& g, CResGFFStructRef& s) { g.WriteFieldWORD(&s, 9, "PortraitId"); },
         [](CQDSTrigger& t) { EXPECT_STREQ(t.GetPortrait().GetResRefStr().CStr(), ""); }},
        {"a highlight height of 0 is not taken",
         [](CResGFF& g, CResGFFStructRef& s) { g.WriteFieldFLOAT(&s, 0.0f, "HighlightHeight"); },
         [](CQDSTrigger& t) { EXPECT_EQ(t.m_fHighlightHeight, 0.1f); }},
        {"an outline far out of range is refused and contains nothing",
         [](CResGFF& g, CResGFFStructRef& s) {
             WriteOutline(g, s, {{0.0f, 0.0f}, {1e30f, 0.0f}, {0.0f, 5.0f}});
         },
         [](CQDSTrigger& t) {
             EXPECT_TRUE(t.m_cOutline.IsEmpty());
             // The point lies inside the triangle as it was written, so an answer of 0 shows the
             // outline was refused as a whole and not merely missed.
             EXPECT_EQ(t.IsPointInside(0.1f, 0.1f, 0.0f), 0);
         }},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        // Each row gets a new trigger, so nothing carries over. They can share the id 0x310
        // because each one is destroyed at the end of its turn through the loop.
        CQDSTrigger l_trigger(0x310);
        l_trigger.m_bTrapFlag = 1;  // as a blueprint would have left it
        ReadStruct(r_case.m_write, [&](CResGFF& r_gff, CResGFFStructRef& r_root) {
            ASSERT_EQ(l_trigger.LoadTrigger(&r_gff, &r_root), 1);
        });
        r_case.m_check(l_trigger);
    }
}

TEST_F(RegionTest, InstanceTurnsAndMovesABlueprintsOutline)
{
    // The blueprint's square lies east of its origin; the instance faces north from (20, 20).
    CQDSTrigger l_trigger(0x320);
    // No outline is written below, so the loader must place this one. Facing north turns (x, y)
    // into (-y, x), and then 20 is added to both. The centre (2, 0) becomes (0, 2) and ends at
    // (20, 22); the square covers x 19 to 21 and y 21 to 23.
    l_trigger.SetOutline({{1, -1, 0}, {3, -1, 0}, {3, 1, 0}, {1, 1, 0}}, {0, 1, 2, 3});
    ReadStruct(
        [](CResGFF& g, CResGFFStructRef& s) {
            g.WriteFieldFLOAT(&s, 20.0f, "XPosition");
            g.WriteFieldFLOAT(&s, 20.0f, "YPosition");
            g.WriteFieldFLOAT(&s, 0.0f, "ZPosition");
            g.WriteFieldFLOAT(&s, 0.0f, "XOrientation");
            g.WriteFieldFLOAT(&s, 1.0f, "YOrientation");
            g.WriteFieldFLOAT(&s, 0.0f, "ZOrientation");
        },
        [&](CResGFF& r_gff, CResGFFStructRef& r_root) { l_trigger.LoadTrigger(&r_gff, &r_root); });
    EXPECT_EQ(l_trigger.IsPointInside(20.0f, 22.0f, 0.0f), 1);
    // This is where the centre would lie if the outline were moved but not turned.
    EXPECT_EQ(l_trigger.IsPointInside(22.0f, 20.0f, 0.0f), 0);
    // The box follows the outline it now has.
    float l_fMinX = 0, l_fMinY = 0, l_fMaxX = 0, l_fMaxY = 0;
    l_trigger.GetBoundingBox(l_fMinX, l_fMinY, l_fMaxX, l_fMaxY);
    EXPECT_NEAR(l_fMinY, 21.0f, 1e-4f);
    EXPECT_NEAR(l_fMaxY, 23.0f, 1e-4f);
}

TEST_F(RegionTest, BlueprintsGiveTheirOutlineKindAndTag)
{
    // Writes one blueprint file into the override directory. The files become usable only after
    // the directory is registered again further down.
    auto l_fnWrite = [&](const char* a_pFile, const char* a_pType,
                         const std::function<void(CResGFF&, CResGFFStructRef&)>& a_write) {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        ASSERT_EQ(l_gff.CreateGFFFile(&l_root, CTavString(a_pType), CTavString("V3.2")), 1);
        a_write(l_gff, l_root);
        ASSERT_EQ(l_gff.WriteGFFToPath(CTavString(m_install.Path(a_pFile).c_str())), 1);
    };
    // Only the older blueprint type exists for this one.
    l_fnWrite("override/oldtrap.btt", "BTT ", [](CResGFF& g, CResGFFStructRef& s) {
        g.WriteFieldCResRef(&s, CResRef("bp_enter"), "ScriptOnEnter");
        g.WriteFieldCTavString(&s, CTavString("BP_TRAP"), "Tag");
        g.WriteFieldINT(&s, 2, "Type");
        g.WriteFieldBYTE(&s, 0, "TrapType");
        g.WriteFieldFLOAT(&s, 5.0f, "XPosition");
        g.WriteFieldFLOAT(&s, 5.0f, "YPosition");
        WriteOutline(g, s, {{0.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 2.0f}});
    });
    l_fnWrite("override/marker.utw", "UTW ", [](CResGFF& g, CResGFFStructRef& s) {
        g.WriteFieldCTavString(&s, CTavString("BP_WP"), "Tag");
        g.WriteFieldFLOAT(&s, 3.0f, "XPosition");
    });
    // A generic trigger as the editor's trigger blueprint writes it, with the cursor it shows.
    l_fnWrite("override/signpost.utt", "UTT ", [](CResGFF& g, CResGFFStructRef& s) {
        g.WriteFieldINT(&s, 0, "Type");
        g.WriteFieldBYTE(&s, 4, "Cursor");
        WriteOutline(g, s, {{0.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 2.0f}});
    });
    // Registered again now that the three files exist; the loads below look them up by name
    // without a path.
    ASSERT_EQ(m_pResMan->RemoveResourceDirectory("OVERRIDE:"), 1);
    ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);

    CQDSTrigger l_sign(0x32f);
    ASSERT_EQ(l_sign.LoadFromTemplate(CTavString("signpost")), 1);
    EXPECT_EQ(l_sign.m_nCursor, 4) << "the blueprint's cursor";

    CQDSTrigger l_trap(0x330);
    ASSERT_EQ(l_trap.LoadFromTemplate(CTavString("oldtrap")), 1);
    EXPECT_TRUE(l_trap.IsTrap());
    EXPECT_STREQ(l_trap.m_sTag.CStr(), "BP_TRAP");
    EXPECT_STREQ(l_trap.GetScript(CQDSTrigger::SCRIPT_ENTER)->CStr(), "bp_enter");
    // The blueprint names no trap script, so trap type 0 supplies the one from row 0 of the traps
    // table.
    EXPECT_STREQ(l_trap.GetScript(CQDSTrigger::SCRIPT_TRAP_TRIGGERED)->CStr(), "qd_t1_spike");
    ASSERT_EQ(l_trap.m_cOutline.m_aCorners.size(), 3u);
    // The blueprint's position is added to its corners: 5 + 2 = 7.
    EXPECT_EQ(l_trap.m_cOutline.m_aCorners[1][0], 7.0f);
    EXPECT_EQ(l_trap.m_vPosition[0], 0.0f);  // the blueprint's position places only the outline
    EXPECT_EQ(l_trap.m_vOrientation[0], 1.0f);
    EXPECT_EQ(l_trap.m_nCursor, 0) << "a trap shows no cursor of its own";
    CQDSTrigger l_missing(0x331);
    EXPECT_EQ(l_missing.LoadFromTemplate(CTavString("nothere")), 0);

    CQDSWaypoint l_marker(0x332);
    // The tag passed in takes the place of the blueprint's BP_WP. Unlike a trigger, a waypoint
    // also takes its own position from the blueprint.
    ASSERT_EQ(l_marker.LoadFromTemplate(CTavString("marker"), CTavString("ARG_WP")), 1);
    EXPECT_STREQ(l_marker.m_sTag.CStr(), "ARG_WP");
    EXPECT_STREQ(l_marker.m_sTemplateResRef.CStr(), "marker");
    EXPECT_EQ(l_marker.m_vPosition[0], 3.0f);
}

// ---- Areas of effect ----

TEST_F(RegionTest, CircleScanIsInclusiveAndThreeDimensional)
{
    // Measured from (10, 10), this creature is 3 and 4 away, exactly 5, and counts as inside. The
    // other is 3 and 4.1 away, about 5.08, and stays outside.
    CQDSCreature* l_pEdge = PlaceCreature(13, 14);
    CQDSCreature* l_pBeyond = PlaceCreature(13, 14.1f);
    auto* l_pZone = new CQDSAreaOfEffectObject;
    l_pZone->LoadEffect(0);
    EXPECT_EQ(l_pZone->m_fRadius, 5.0f);
    EXPECT_STREQ(l_pZone->m_sTag.CStr(), "VFX_CIRCLE");
    // Placing the zone looks for creatures already within it. Each one is marked as contained at
    // once, while its enter event is only queued, so no script has run yet.
    l_pZone->AddToArea(m_pArea, 10, 10, 0, 0);
    EXPECT_EQ(KindsFor(l_pZone->m_idSelf), (std::vector<uint32_t>{12}));
    EXPECT_EQ(l_pEdge->m_aContainingObjects.Contains(l_pZone->m_idSelf), 1);
    EXPECT_EQ(l_pBeyond->m_aContainingObjects.Contains(l_pZone->m_idSelf), 0);
    // Three units above a circle of radius 2 is outside.
    l_pZone->m_fRadius = 2.0f;
    EXPECT_EQ(l_pZone->IsPointInside(10, 10, 3), 0);
    // The distance includes height, and the edge belongs to the circle: 2 up with a radius of 2 is
    // still inside.
    EXPECT_EQ(l_pZone->IsPointInside(10, 10, 2), 1);
    EXPECT_TRUE(ObjectFootprintContainsPoint(l_pZone, l_pZone->m_vPosition));
    // Leaving the area delivers the exit at once.
    m_pMaster->ClearEventQueue();
    // The radius is put back before leaving, and the queue was cleared, so the pending enter never
    // runs. The exit script in the log can then only come from the removal itself.
    l_pZone->m_fRadius = 5.0f;
    l_pZone->RemoveFromArea();
    EXPECT_EQ(m_scripts.Names(), (Strings{"on_out"}));
    EXPECT_EQ(l_pEdge->m_aContainingObjects.Contains(l_pZone->m_idSelf), 0);
    EXPECT_EQ(m_pArea->m_aFootprintObjects.Contains(l_pZone->m_idSelf), 0);
    delete l_pZone;
}

TEST_F(RegionTest, RectangleCornersFollowTheFacing)
{
    auto* l_pZone = new CQDSAreaOfEffectObject;
    l_pZone->LoadEffect(1);
    // The facing is set before placing because the corners are worked out from it. Facing along x
    // puts half the length, 5, on the x axis and half the width, 2, on the y axis.
    l_pZone->SetOrientation(1, 0, 0);
    l_pZone->AddToArea(m_pArea, 0, 0, 0, 0);
    ASSERT_NE(l_pZone->m_pCorners, nullptr);
    const float l_aExpected[4][2] = {{5, 2}, {5, -2}, {-5, -2}, {-5, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ((*l_pZone->m_pCorners)[i][0], l_aExpected[i][0]);
        EXPECT_FLOAT_EQ((*l_pZone->m_pCorners)[i][1], l_aExpected[i][1]);
    }
    EXPECT_EQ(l_pZone->IsPointInside(4.9f, 1.9f, 0), 1);
    EXPECT_EQ(l_pZone->IsPointInside(0.0f, 2.1f, 0), 0);
    // This segment starts inside and leaves through the side at y = 2. The next one runs wholly
    // inside and gives 0, so only crossing an edge counts, not being within the shape.
    EXPECT_EQ(l_pZone->IntersectsSegment(0, 0, 0, 0, 5, 0), 1);
    EXPECT_EQ(l_pZone->IntersectsSegment(-1, 0, 0, 1, 0, 0), 0);
    // Placed in another area, it leaves this one first.
    CQDSArea l_other(CResRef("othr"), 0, QD_OBJECT_INVALID);
    l_pZone->AddToArea(&l_other, 3, 3, 0, 0);
    EXPECT_EQ(m_pArea->m_aFootprintObjects.Contains(l_pZone->m_idSelf), 0);
    EXPECT_EQ(m_pArea->m_aGameObjects.Contains(l_pZone->m_idSelf), 0);
    EXPECT_EQ(l_other.m_aFootprintObjects.Contains(l_pZone->m_idSelf), 1);
    // The corners are worked out again for the new place: 3 plus half the length of 5 gives 8.
    EXPECT_FLOAT_EQ((*l_pZone->m_pCorners)[0][0], 8.0f);
    delete l_pZone;
}

TEST_F(RegionTest, EffectsMakeZonesAtAPointAndAroundACreature)
{
    // At a point: the row's shape, the effect's duration, facing and spell, its non-empty scripts.
    const float l_vNorth[3] = {0, 1, 0};
    const CTavString l_aScripts[3] = {CTavString(), CTavString("my_beat"), CTavString("my_out")};
    // The scripts are passed in the order enter, heartbeat, exit. No area is involved, so the
    // returned zone belongs to the caller, who still has to place it or, as here, delete it.
    CQDSAreaOfEffectObject* l_pWall = CQDSAreaOfEffectObject::CreateForEffect(
        QD_OBJECT_INVALID, 1, CQDSAreaOfEffectObject::DURATION_TEMPORARY, 3.0f, l_vNorth, 12, l_aScripts);
    ASSERT_NE(l_pWall, nullptr);
    EXPECT_EQ(l_pWall->m_nShape, CQDSAreaOfEffectObject::SHAPE_RECTANGLE);
    EXPECT_EQ(l_pWall->m_nDuration, 3000u);
    EXPECT_EQ(l_pWall->GetCurrentSpellId(), 12);
    EXPECT_EQ(l_pWall->m_vOrientation[1], 1.0f);
    EXPECT_STREQ(l_pWall->m_sScripts[CQDSAreaOfEffectObject::SCRIPT_ENTER].CStr(), "wall_in");
    EXPECT_STREQ(l_pWall->m_sScripts[CQDSAreaOfEffectObject::SCRIPT_HEARTBEAT].CStr(), "my_beat");
    EXPECT_STREQ(l_pWall->m_sScripts[CQDSAreaOfEffectObject::SCRIPT_EXIT].CStr(), "my_out");
    delete l_pWall;

    // Around a creature: an aura that follows it from where it stands.
    CQDSCreature* l_pBearer = PlaceCreature(12, 14);
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = 31;
    l_pEffect->SetDurationType(CGameEffect::DURATION_PERMANENT);
    l_pEffect->SetNumIntegers(1);
    // 0x100 has a low byte of 0, so the aura comes from row 0, the circle. Used whole it would
    // name row 256, which the table does not have.
    l_pEffect->SetInteger(0, 0x100);  // only the low byte names the row
    l_pEffect->m_nSpellId = 7;
    l_pEffect->SetString(0, CTavString("aura_in"));
    l_pBearer->ApplyEffect(l_pEffect, 0, 0);
    // Applying the effect stores the id of the zone it made in the effect's first object slot;
    // this is the link from the effect to its aura.
    const uint32_t l_oidAura = l_pEffect->GetObjectID(0);
    CQDSAreaOfEffectObject* l_pAura = m_app.GetAreaOfEffectObjectById(l_oidAura);
    ASSERT_NE(l_pAura, nullptr);
    EXPECT_EQ(l_pAura->m_nAreaEffectId, 0);
    EXPECT_EQ(l_pAura->m_oidLinkedTo, l_pBearer->m_idSelf);
    EXPECT_EQ(l_pBearer->m_aAttachedAreaEffects.Contains(l_oidAura), 1);
    EXPECT_EQ(l_pAura->GetArea(), m_pArea);
    EXPECT_EQ(l_pAura->m_vPosition[1], 14.0f);
    EXPECT_STREQ(l_pAura->m_sScripts[CQDSAreaOfEffectObject::SCRIPT_ENTER].CStr(), "aura_in");
    EXPECT_EQ(l_pBearer->m_aContainingObjects.Contains(l_oidAura), 1);
    delete l_pAura;
    // The aura takes itself off its bearer's list when it is deleted, so the bearer is not left
    // with an id that names nothing.
    EXPECT_EQ(l_pBearer->m_aAttachedAreaEffects.Contains(l_oidAura), 0);
}

TEST_F(RegionTest, AuraSweepEntersAndExitsWhatItPassesAndKeepsTheListSorted)
{
    CQDSCreature* l_pBearer = PlaceCreature(0, 0);
    // With a radius of 2 and the aura ending at x = 3, this creature finishes 2.3 away and the
    // next one 2.6 away. Checking only the end position would miss both; the passing shows only if
    // the path is swept.
    CQDSCreature* l_pPassed = PlaceCreature(0.7f, 0);
    CQDSCreature* l_pBehind = PlaceCreature(0.4f, 0);
    auto* l_pZone = new CQDSAreaOfEffectObject;
    l_pZone->LoadEffect(0);
    l_pZone->m_fRadius = 2.0f;
    l_pZone->SetLinkedObject(l_pBearer->m_idSelf);
    EXPECT_EQ(l_pBearer->m_aAttachedAreaEffects.Contains(l_pZone->m_idSelf), 1);
    // Placed far off, then the bearer and the zone are at (0, 0) with nobody inside yet.
    l_pZone->AddToArea(m_pArea, 0, 0, 0, 0);
    // All three stood within 2 of the origin when the zone was placed, so each was marked as
    // contained. The marks and the queued enters are wiped to start the sweep with nobody inside.
    for (CQDSCreature* l_pCreature : {l_pBearer, l_pPassed, l_pBehind}) {
        l_pCreature->m_aContainingObjects.SetSize(0);
    }
    m_pMaster->ClearEventQueue();
    // Only the bearer is moved. The zone learns of it in its own update, where it follows the
    // linked creature.
    l_pBearer->SetPosition(3, 0, 0, 0);
    SetWorldTime(1500);
    l_pZone->AIUpdate();
    EXPECT_EQ(l_pPassed->m_aContainingObjects.Contains(l_pZone->m_idSelf), 0);
    EXPECT_EQ(l_pBehind->m_aContainingObjects.Contains(l_pZone->m_idSelf), 0);
    EXPECT_EQ(l_pBearer->m_aContainingObjects.Contains(l_pZone->m_idSelf), 1);
    // In the order of the list: the passed creature enters and exits, the bearer enters its own
    // aura; the one behind the scan's start sees nothing.
    EXPECT_EQ(KindsFor(l_pZone->m_idSelf), (std::vector<uint32_t>{12, 13, 12}));
    EXPECT_EQ(l_pZone->m_vPosition[0], 3.0f);
    EXPECT_TRUE(Sorted());
    // The bearer gone, the zone destroys itself.
    m_pMaster->ClearEventQueue();
    // Taken out of the area before being deleted, so the area's list does not keep the id of a
    // dead creature.
    m_pArea->RemoveObject(l_pBearer->m_idSelf);
    delete l_pBearer;
    l_pZone->AIUpdate();
    // The zone only queues its destruction and stays valid, which is why the test still deletes
    // it.
    EXPECT_TRUE(DestroyQueued(l_pZone->m_idSelf));
    delete l_pZone;
}

TEST_F(RegionTest, AuraJumpsWithItsBearerWithoutAnEnterEventForIt)
{
    CQDSCreature* l_pBearer = PlaceCreature(5, 5);
    CQDSCreature* l_pLeft = PlaceCreature(6, 5);
    CQDSCreature* l_pMet = PlaceCreature(30, 31);
    auto* l_pZone = new CQDSAreaOfEffectObject;
    l_pZone->LoadEffect(0);
    l_pZone->m_fRadius = 2.0f;
    l_pZone->SetLinkedObject(l_pBearer->m_idSelf);
    l_pZone->AddToArea(m_pArea, 5, 5, 0, 0);
    m_pMaster->ClearEventQueue();
    // The bearer moves first, then the zone is told to follow. The jump goes straight to the new
    // place, so creatures between the two points are not swept.
    l_pBearer->SetPosition(30, 30, 0, 0);
    l_pZone->JumpWithLinkedCreature(m_pArea, l_pBearer->m_vPosition);
    EXPECT_EQ(l_pZone->m_vPosition[0], 30.0f);
    EXPECT_TRUE(Sorted());
    EXPECT_EQ(l_pBearer->m_aContainingObjects.Contains(l_pZone->m_idSelf), 1);
    EXPECT_EQ(l_pLeft->m_aContainingObjects.Contains(l_pZone->m_idSelf), 0);
    EXPECT_EQ(l_pMet->m_aContainingObjects.Contains(l_pZone->m_idSelf), 1);
    // The creature left behind leaves as the zone empties, the one met enters; the bearer gets no
    // event of its own.
    std::vector<uint32_t> l_callers;
    // Takes events for every object, not only the zone's, so a stray enter for the bearer would
    // lengthen the list and fail the comparison.
    for (const Queued& r_event : Queue()) {
        l_callers.push_back(r_event.m_nKind);
    }
    EXPECT_EQ(l_callers, (std::vector<uint32_t>{13, 12}));
    // Another area is not the zone's: nothing happens.
    CQDSArea l_other(CResRef("othr"), 0, QD_OBJECT_INVALID);
    l_pZone->JumpWithLinkedCreature(&l_other, l_pLeft->m_vPosition);
    EXPECT_EQ(l_pZone->m_vPosition[0], 30.0f);
    delete l_pZone;
}

TEST_F(RegionTest, TemporaryZoneExpiresAndSkipsItsFirstHeartbeat)
{
    // The zone is made and placed at time 1000 with 5000 ms to live. The updates come at 3000,
    // 5000 and 7000, which is 2000, 4000 and 6000 ms later, so only the third finds it expired.
    SetWorldTime(1000);
    auto* l_pZone = new CQDSAreaOfEffectObject;
    l_pZone->LoadEffect(0);
    l_pZone->SetDuration(CQDSAreaOfEffectObject::DURATION_TEMPORARY, 5.0f);
    EXPECT_EQ(l_pZone->m_nDuration, 5000u);
    // Milliseconds are counted in single precision: 4.1 s is 4100 ms, not the 4099 of a wider sum.
    CQDSAreaOfEffectObject l_odd(QD_OBJECT_INVALID, 0);
    // As a float, 4.1 is slightly under 4.1. Multiplied by 1000 in single precision it rounds to
    // 4100, while in double precision it stays just below and is cut to 4099.
    l_odd.SetDuration(CQDSAreaOfEffectObject::DURATION_TEMPORARY, 4.1f);
    EXPECT_EQ(l_odd.m_nDuration, 4100u);
    l_odd.SetDuration(CQDSAreaOfEffectObject::DURATION_TEMPORARY, 0.0f);
    EXPECT_EQ(l_odd.m_nDuration, 4100u);  // no length given keeps the one held
    l_pZone->AddToArea(m_pArea, 30, 30, 0, 0);
    for (uint32_t l_nUpdate = 1; l_nUpdate <= 3; ++l_nUpdate) {
        SetWorldTime(1000 + 2000 * l_nUpdate);
        l_pZone->AIUpdate();
        EXPECT_EQ(DestroyQueued(l_pZone->m_idSelf), l_nUpdate == 3) << "update " << l_nUpdate;
    }
    EXPECT_EQ(m_scripts.Names(), Strings{});  // six seconds passed, but the first beat runs nothing
    // 6500 ms after the last update the second beat is due, and this one does run the script. The
    // queued destruction has not been delivered, so the zone is still there to update.
    SetWorldTime(13500);
    l_pZone->AIUpdate();
    EXPECT_EQ(m_scripts.Names(), (Strings{"on_beat"}));
    // Destroyed through its event.
    const uint32_t l_oidZone = l_pZone->m_idSelf;
    l_pZone->EventHandler(QD_AI_EVENT_DESTROY, l_oidZone, nullptr, 3, 13500);
    EXPECT_EQ(m_app.GetGameObject(l_oidZone), nullptr);
}

TEST_F(RegionTest, ZoneRoundTripsAndALoadedRectangleFollowsNobody)
{
    CQDSCreature* l_pBearer = PlaceCreature(20, 20);
    CQDSAreaOfEffectObject l_first;
    l_first.LoadEffect(0);
    l_first.SetLinkedObject(l_pBearer->m_idSelf);
    l_first.SetDuration(CQDSAreaOfEffectObject::DURATION_TEMPORARY, 7.5f);
    l_first.m_nSpellSaveDC = 17;
    l_first.m_nSpellLevel = 9;
    l_first.m_oidCreator = 0x42;
    l_first.SetCurrentSpellId(33);
    l_first.SetScript(CQDSAreaOfEffectObject::SCRIPT_USER_DEFINED, CTavString("own_user"));
    l_first.SetOrientation(0, 1, 0);
    const std::string l_sFirst = SavedBytes(l_first, &CQDSAreaOfEffectObject::SaveAreaEffect, m_install, "z1.gff");

    CQDSAreaOfEffectObject l_second;
    ReadStruct(
        [&](CResGFF& r_gff, CResGFFStructRef& r_root) { l_first.SaveAreaEffect(&r_gff, &r_root); },
        [&](CResGFF& r_gff, CResGFFStructRef& r_root) { ASSERT_EQ(l_second.LoadAreaEffect(&r_gff, &r_root), 1); });
    // The facing is given to the second zone by hand, so the byte comparison does not show whether
    // loading restores it.
    l_second.SetOrientation(0, 1, 0);
    EXPECT_EQ(SavedBytes(l_second, &CQDSAreaOfEffectObject::SaveAreaEffect, m_install, "z2.gff"), l_sFirst);

    // A saved tag gives way to the row's label; a saved rectangle follows nobody.
    CQDSAreaOfEffectObject l_wall;
    // Only a few fields are written. Row 1 gives the label that becomes the tag, but the size
    // comes from the file and not from the row.
    ReadStruct(
        [&](CResGFF& g, CResGFFStructRef& s) {
            g.WriteFieldCTavString(&s, CTavString("MY_TAG"), "Tag");
            g.WriteFieldINT(&s, 1, "AreaEffectId");
            g.WriteFieldBYTE(&s, 1, "Shape");
            g.WriteFieldFLOAT(&s, 6.0f, "Length");
            g.WriteFieldFLOAT(&s, 8.0f, "Width");
            g.WriteFieldDWORD(&s, l_pBearer->m_idSelf, "LinkedToObject");
        },
        [&](CResGFF& r_gff, CResGFFStructRef& r_root) { l_wall.LoadAreaEffect(&r_gff, &r_root); });
    EXPECT_STREQ(l_wall.m_sTag.CStr(), "VFX_WALL");
    EXPECT_EQ(l_wall.m_oidLinkedTo, QD_OBJECT_INVALID);
    // For a rectangle the radius is half the diagonal, the circle that encloses it: sides 6 and 8
    // give a diagonal of 10 and a radius of 5. The row's own 10 by 4 would give about 5.39.
    EXPECT_FLOAT_EQ(l_wall.m_fRadius, 5.0f);
    EXPECT_EQ(l_wall.m_oidCreator, QD_OBJECT_INVALID);  // missing: no object
}

// ---- Waypoints ----

TEST_F(RegionTest, WaypointFacingMapNoteAndTag)
{
    struct FacingCase {
        float m_vIn[3];
        float m_vOut[3];
    };
    // A facing is brought to length 1, so (0, 2, 0) becomes (0, 1, 0). One of length zero has no
    // direction and falls back to (1, 0, 0). One already of length 1 is kept.
    const FacingCase l_aFacings[] = {
        {{0, 2, 0}, {0, 1, 0}}, {{0, 0, 0}, {1, 0, 0}}, {{0.6f, 0.8f, 0}, {0.6f, 0.8f, 0}}};
    for (const FacingCase& r_case : l_aFacings) {
        CQDSWaypoint l_waypoint(QD_OBJECT_INVALID);
        ReadStruct(
            [&](CResGFF& g, CResGFFStructRef& s) {
                g.WriteFieldFLOAT(&s, r_case.m_vIn[0], "XOrientation");
                g.WriteFieldFLOAT(&s, r_case.m_vIn[1], "YOrientation");
                g.WriteFieldFLOAT(&s, r_case.m_vIn[2], "ZOrientation");
            },
            [&](CResGFF& r_gff, CResGFFStructRef& r_root) { l_waypoint.LoadWaypoint(&r_gff, &r_root, CTavString()); });
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(l_waypoint.m_vOrientation[k], r_case.m_vOut[k]);
        }
    }
    // The tag argument wins; a map note without its text is not taken.
    CQDSWaypoint l_named(QD_OBJECT_INVALID);
    ReadStruct(
        [](CResGFF& g, CResGFFStructRef& s) {
            g.WriteFieldCTavString(&s, CTavString("FILE_TAG"), "Tag");
            g.WriteFieldBYTE(&s, 1, "HasMapNote");
            g.WriteFieldBYTE(&s, 1, "MapNoteEnabled");
        },
        [&](CResGFF& r_gff, CResGFFStructRef& r_root) {
            l_named.LoadWaypoint(&r_gff, &r_root, CTavString("ARG_TAG"));
        });
    EXPECT_STREQ(l_named.m_sTag.CStr(), "ARG_TAG");
    // The file sets both flags but gives no text, so the loader clears the pair together and does
    // not leave a note enabled with nothing to show.
    EXPECT_EQ(l_named.m_bHasMapNote, 0);
    EXPECT_EQ(l_named.m_bMapNoteEnabled, 0);
    EXPECT_EQ(m_pModule->FindObjectByTag(CTavString("ARG_TAG"), 0), l_named.m_idSelf);
    // Saved without a note: no note fields; with one, a round trip.
    const std::string l_sBare = SavedBytes(l_named, &CQDSWaypoint::SaveWaypoint, m_install, "w0.gff");
    // GFF files store field labels as plain text, so searching the bytes is enough to show that
    // the field was not written.
    EXPECT_EQ(l_sBare.find("MapNoteEnabled"), std::string::npos);
    l_named.m_bHasMapNote = 1;
    l_named.m_bMapNoteEnabled = 1;
    // A string reference is enough to count as text, so the loader accepts the note this time and
    // both flags survive the round trip.
    l_named.m_sMapNote.m_nStringRef = 5;
    const std::string l_sNoted = SavedBytes(l_named, &CQDSWaypoint::SaveWaypoint, m_install, "w1.gff");
    CQDSWaypoint l_copy(QD_OBJECT_INVALID);
    ReadStruct([&](CResGFF& r_gff, CResGFFStructRef& r_root) { l_named.SaveWaypoint(&r_gff, &r_root); },
               [&](CResGFF& r_gff, CResGFFStructRef& r_root) { l_copy.LoadWaypoint(&r_gff, &r_root, CTavString()); });
    EXPECT_EQ(SavedBytes(l_copy, &CQDSWaypoint::SaveWaypoint, m_install, "w2.gff"), l_sNoted);
    // A missing blueprint is logged and answers 0.
    EXPECT_EQ(l_copy.LoadFromTemplate(CTavString("nowhere"), CTavString()), 0);
    EXPECT_NE(LogText().find("Waypoint template nowhere doesn't exist."), std::string::npos);
}

TEST_F(RegionTest, WaypointIsDestroyedOnlyWhenDestroyable)
{
    auto* l_pStays = new CQDSWaypoint;
    l_pStays->AddToArea(m_pArea, 5, 5, 0, 0);
    // A waypoint is a point with no outline, so unlike triggers and zones it is not kept among the
    // area's footprint objects.
    EXPECT_EQ(m_pArea->m_aFootprintObjects.Contains(l_pStays->m_idSelf), 0);  // no region
    // While this flag is off the destroy event is ignored and the pointer stays valid, so the same
    // waypoint can be used again once the flag is on.
    l_pStays->m_bDestroyable = 0;
    const uint32_t l_oidStays = l_pStays->m_idSelf;
    l_pStays->EventHandler(QD_AI_EVENT_DESTROY, 0, nullptr, 3, 1000);
    EXPECT_EQ(m_app.GetGameObject(l_oidStays), l_pStays);
    l_pStays->m_bDestroyable = 1;
    l_pStays->EventHandler(QD_AI_EVENT_DESTROY, 0, nullptr, 3, 1000);
    EXPECT_EQ(m_app.GetGameObject(l_oidStays), nullptr);
}

}  // namespace
}  // namespace qdv::test
