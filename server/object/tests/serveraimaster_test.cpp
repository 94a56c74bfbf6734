/*
 * Drives the server's AI master with a hand-moved clock and checks how it schedules objects,
 * delivers events, saves its queue and spreads reputation changes after an offence. The base
 * fixture builds a server around the master, and its test objects write to a shared journal and
 * then push the clock forward, so time passes as a result of the work the master hands out. Later
 * fixtures add a log, a script machine or the rules data on top of that server. An event's data
 * belongs to the queue until delivery and then to the handler, which has to release it. Test
 * objects must go before the master and the server they refer to.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gamerules/gametalktable.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "platform/crtrand.h"
#include "platform/os.h"
#include "scriptvm/scriptsituation.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverarea/qdsarea.h"
#include "serverstats/qdscreaturestats.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdseventrecords.h"
#include "serverworld/qdsdelayedaction.h"
#include "serverworld/qdsfaction.h"
#include "serverobject/serveraimaster.h"
#include "servermodule/qdsmodule.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testobjects.h"
#include "testsupport/rulesfixture.h"

namespace serveraimaster_test {

using qdv::test::GffRoundTrip;

// A microsecond counter that moves only when told to.
class MicroClock : public qdv::os::Clock {
public:
    bool CounterFrequency(int64_t& r_nFrequency) override
    {
        // One million counts per second makes one count equal one microsecond, so costs and
        // budgets in the tests can be read directly as counter values.
        r_nFrequency = 1000000;
        return true;
    }
    bool Counter(int64_t& r_nValue) override
    {
        r_nValue = static_cast<int64_t>(m_nMicroseconds);
        return true;
    }
    // Derived from the same counter, so both clocks agree: the starting 7000000 microseconds read
    // as 7000 ticks, and a cost below 1000 may not change the tick at all.
    uint32_t TickCount() override { return static_cast<uint32_t>(m_nMicroseconds / 1000); }

    uint64_t m_nMicroseconds = 7000000;
};

// One event as its receiver saw it. The value is filled in just for the kinds whose data slot
// holds a number; for the others it is 0, so that expected lists need no pointer values. The
// defaulted comparison lets whole vectors be compared at once.
struct Delivery {
    uint32_t m_oidObject;
    int32_t m_nKind;
    uint32_t m_nValue;
    bool operator==(const Delivery&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages in place of a
// byte dump.
void PrintTo(const Delivery& a_delivery, std::ostream* r_pOut)
{
    *r_pOut << "{object " << a_delivery.m_oidObject << ", kind " << a_delivery.m_nKind << ", value "
            << a_delivery.m_nValue << "}";
}

// Shared by reference among the recording objects of one test, so the vectors hold the order
// across objects and not just within one. It must outlive them; the fixture owns it.
struct Journal {
    std::vector<uint32_t> m_updates;
    std::vector<Delivery> m_deliveries;
};

// Some event kinds carry a 32-bit number in the data pointer itself. This takes it back out by
// narrowing the pointer to its low 32 bits; the pointer is never followed.
uint32_t SlotValue(void* a_pData)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a_pData));
}

// The reverse of SlotValue: widens the number to pointer size and stores it as the pointer.
// Nothing is allocated, so such data must not be deleted.
void* AsData(uint32_t a_nValue)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(a_nValue));
}

// A world object whose AI update costs a set time on the clock and whose events are written down.
class TimedObject : public CQDSObject {
public:
    // The object belongs to no area and starts outside the AI levels; the fixture's AddObject puts
    // it into one if asked. The journal and the clock are kept as references.
    TimedObject(Journal& r_journal, MicroClock& r_clock, uint64_t a_nCost)
        : CQDSObject(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID, 0, 1), m_journal(r_journal), m_clock(r_clock),
          m_nCost(a_nCost)
    {
    }
    void AIUpdate() override
    {
        // The id is written down before the clock moves, so the journal shows the order in which
        // updates started, including the one that uses up the budget.
        m_journal.m_updates.push_back(m_idSelf);
        m_clock.m_nMicroseconds += m_nCost;
        // Writes diagnostics into the master from inside the update, as the work being timed
        // would. Marks 2 and 4 set bits 2 and 4 of the mask, which gives 4 + 16 = 20.
        if (m_bDiagnose) {
            CServerAIMaster* l_pMaster = GetServerTavApp()->GetServerAIMaster();
            l_pMaster->m_sDiagnosticText = "no path";
            l_pMaster->m_nDiagnosticAction = 7;
            l_pMaster->SetDiagnosticMark(2);
            l_pMaster->SetDiagnosticMark(4);
        }
    }
    void EventHandler(uint32_t a_nEventId, uint32_t /*a_oidCaller*/, void* a_pEventData, uint32_t /*a_nDay*/,
                      uint32_t /*a_nTimeOfDay*/) override
    {
        const int32_t l_nKind = static_cast<int32_t>(a_nEventId);
        // These three kinds hold a number in the slot. The other kinds may hold a pointer to a
        // record, whose address differs between runs, so 0 is written down for them.
        const bool l_bValue = l_nKind == QD_AI_EVENT_VALUE || l_nKind == QD_AI_EVENT_REACTION ||
                              l_nKind == QD_AI_EVENT_DWORD_VALUE;
        m_journal.m_deliveries.push_back({m_idSelf, l_nKind, l_bValue ? SlotValue(a_pEventData) : 0});
        m_clock.m_nMicroseconds += m_nEventCost;
        // Queues the same kind for itself with no delay and no data while the master is still
        // delivering, which is how a test sees whether new events can keep a pass going forever.
        if (m_bRequeue) {
            GetServerTavApp()->GetServerAIMaster()->AddEventAfterDelay(0, 0, m_idSelf, m_idSelf, l_nKind, nullptr);
        }
        // The handler owns the data once it is called. The kind has to be passed along because it
        // alone tells whether the slot is a record to delete or just a number.
        CServerAIMaster::ReleaseEventData(l_nKind, a_pEventData);
    }

    Journal& m_journal;
    MicroClock& m_clock;
    uint64_t m_nCost;
    uint64_t m_nEventCost = 0;
    bool m_bRequeue = false;
    bool m_bDiagnose = false;
};

// A player's creature whose feedback is written down instead of sent.
class ListeningCreature : public CQDSCreature {
public:
    // Being a real creature, it also enters AI level 0 when made, but its own updates do not
    // appear in the journal.
    ListeningCreature() : CQDSCreature(QD_OBJECT_INVALID, 1) {}
    void SendFeedbackMessage(uint16_t a_nNumber, CQDFeedbackMessage* a_pRecord, CQDSPlayer* /*a_pPlayer*/) override
    {
        m_numbers.push_back(a_nNumber);
        // The numbers accumulate over all messages, while integers, strings and objects are
        // replaced, so they describe the latest message. The lists are copied because the record
        // is deleted at the end.
        m_integers.assign(a_pRecord->m_lstIntegers.element, a_pRecord->m_lstIntegers.element + a_pRecord->m_lstIntegers.num);
        m_strings.clear();
        for (int32_t i = 0; i < a_pRecord->m_lstStrings.num; ++i) {
            m_strings.emplace_back(a_pRecord->m_lstStrings[i].CStr());
        }
        m_objects.assign(a_pRecord->m_lstObjects.element, a_pRecord->m_lstObjects.element + a_pRecord->m_lstObjects.num);
        // The override takes over the record, so it has to delete it here; the copies made above
        // stay valid.
        delete a_pRecord;
    }
    std::vector<uint16_t> m_numbers;
    std::vector<int32_t> m_integers;
    std::vector<std::string> m_strings;
    std::vector<uint32_t> m_objects;
};

// An area that journals events as they arrive. The value is always 0, so use it for the kind and
// the order of deliveries, not for their content.
class RecordingArea : public CQDSArea {
public:
    RecordingArea(uint32_t a_nId, Journal& r_journal) : CQDSArea(a_nId), m_journal(r_journal) {}
    void EventHandler(uint32_t a_nEventId, uint32_t, void* a_pEventData, uint32_t, uint32_t) override
    {
        m_journal.m_deliveries.push_back({m_idSelf, static_cast<int32_t>(a_nEventId), 0});
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
    }
    Journal& m_journal;
};

// A module whose updates are counted and whose events are written down; it joins the server's
// object array under an id of its own, and the array deletes it.
class RecordingModule : public CQDSModule {
public:
    explicit RecordingModule(Journal& r_journal) : CQDSModule(CTavString("testmod"), 0), m_journal(r_journal) {}
    // Replaces the module's own update with a counter, so a test sees how often the master calls
    // it without running any area work.
    void AIUpdate() override { ++m_nCycles; }
    void EventHandler(uint32_t a_nEventId, uint32_t, void* a_pEventData, uint32_t, uint32_t) override
    {
        m_journal.m_deliveries.push_back({m_idSelf, static_cast<int32_t>(a_nEventId), 0});
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
    }
    Journal& m_journal;
    int m_nCycles = 0;
};

// An effect that tells when it is freed.
class TrackedEffect : public CGameEffect {
public:
    // Keeps a reference to the caller's counter, so the counter has to live until the last effect
    // is freed, including effects still waiting in a queue.
    explicit TrackedEffect(int& r_nFreed) : m_nFreed(r_nFreed) {}
    ~TrackedEffect() override { ++m_nFreed; }
    int& m_nFreed;
};

// A running server found through the app manager: object array, a world timer at day 3, 1000 ms,
// and its AI master; every clock reading comes from m_clock.
class AIMasterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock goes in first because the world timer is updated a few lines below, and its
        // reading has to come from m_clock from the start.
        qdv::os::SetClock(&m_clock);
        g_pAppManager = &m_manager;
        m_pApp = std::make_unique<CServerTavApp>();
        m_pServer = m_pApp->GetInternal();
        m_pServer->m_pGameObjects = new CQDGameObjectArray(1);
        m_pServer->m_pWorldTimer = new CQDWorldTimer;
        m_pServer->m_pWorldTimer->Update();
        // Fixes the starting point that due times are counted from: an event with a delay of 500
        // ms is due on day 3 at 1500.
        m_pServer->m_pWorldTimer->SetWorldTimeByDay(3, 1000, 0);
        m_pMaster = new CServerAIMaster;
        // The master reaches the server through m_pOwner and the server reaches the master through
        // m_pAIMaster. Both links are needed, because the test objects find the master by way of
        // the server.
        m_pMaster->m_pOwner = m_pServer;
        m_pServer->m_pAIMaster = m_pMaster;
        m_manager.SetServerApp(m_pApp.get());
    }
    void TearDown() override
    {
        // Objects go first, while the master and the server are still there, since a destroyed
        // object has to be taken off the level list it is on.
        m_objects.clear();
        m_manager.SetServerApp(nullptr);
        // The fixture deletes the master itself, so the server's pointer is cleared beforehand;
        // otherwise the server would be torn down with a pointer to freed memory.
        m_pServer->m_pAIMaster = nullptr;
        delete m_pMaster;
        m_pApp.reset();
        g_pAppManager = nullptr;
        // Done last, so that whatever reads the time while the server is being destroyed still
        // gets m_clock, which is a member of this fixture.
        qdv::os::SetClock(nullptr);
    }

    // Creates an object owned by the fixture and puts it into an AI level, unless the level is
    // negative. An object added with -1 gets no updates but can still receive events, because
    // these are addressed by id.
    TimedObject* AddObject(int32_t a_nLevel, uint64_t a_nCost = 0)
    {
        m_objects.push_back(std::make_unique<TimedObject>(m_journal, m_clock, a_nCost));
        TimedObject* l_pObject = m_objects.back().get();
        if (a_nLevel >= 0) {
            EXPECT_EQ(m_pMaster->AddObject(l_pObject, a_nLevel), 1);
        }
        return l_pObject;
    }

    // Moves the clock, and the world timer with it.
    void AdvanceMilliseconds(uint64_t a_nMilliseconds)
    {
        m_clock.m_nMicroseconds += a_nMilliseconds * 1000;
        // Moving the counter alone would not make events due; the world timer takes over the new
        // time when it is updated.
        m_pServer->m_pWorldTimer->Update();
    }

    // Reduces the journal to the event kinds in delivery order, for tests where receiver and value
    // do not matter.
    std::vector<int32_t> Kinds() const
    {
        std::vector<int32_t> l_kinds;
        for (const Delivery& l_delivery : m_journal.m_deliveries) {
            l_kinds.push_back(l_delivery.m_nKind);
        }
        return l_kinds;
    }

    MicroClock m_clock;
    CQDAppManager m_manager;
    Journal m_journal;
    std::unique_ptr<CServerTavApp> m_pApp;
    CServerTavAppInternal* m_pServer = nullptr;
    CServerAIMaster* m_pMaster = nullptr;
    // Owns the test objects, so the raw pointers handed out by AddObject stay valid when the
    // vector grows. Popping the last entry destroys that object at once.
    std::vector<std::unique_ptr<TimedObject>> m_objects;
};

// ---- AI levels ----

TEST_F(AIMasterTest, ObjectsMoveBetweenLevelsAndTheListFlagHoldsOnlyAgainstSetAILevel)
{
    TimedObject* l_pFirst = AddObject(-1);
    TimedObject* l_pSecond = AddObject(2);
    TimedObject* l_pThird = AddObject(2);
    EXPECT_EQ(m_pMaster->AddObject(nullptr, 1), 0);
    // Levels run from 0 to 4. A refused add must leave the object as it was, with level -1, so
    // removing it afterwards has nothing to find and returns 0.
    EXPECT_EQ(m_pMaster->AddObject(l_pFirst, 5), 0);
    EXPECT_EQ(l_pFirst->m_nAILevel, -1);
    EXPECT_EQ(m_pMaster->RemoveObject(l_pFirst), 0);

    EXPECT_EQ(m_pMaster->AddObject(l_pFirst, 2), 1);
    EXPECT_EQ(m_pMaster->m_aLevels[2].m_lstObjects.num, 3);
    // The list was second, third, first. Removing the head moves the others up without reordering
    // them, which matters because the lists are served in turn by position.
    EXPECT_EQ(m_pMaster->RemoveObject(l_pSecond), 1);
    EXPECT_EQ(l_pSecond->m_nAILevel, -1);
    ASSERT_EQ(m_pMaster->m_aLevels[2].m_lstObjects.num, 2);
    EXPECT_EQ(m_pMaster->m_aLevels[2].m_lstObjects[0], l_pThird->m_idSelf);
    EXPECT_EQ(m_pMaster->m_aLevels[2].m_lstObjects[1], l_pFirst->m_idSelf);

    // Setting the level an object already has counts as success, while -1 is refused: SetAILevel
    // cannot be used to take an object out of the lists.
    EXPECT_EQ(m_pMaster->SetAILevel(l_pThird, 2), 1);
    EXPECT_EQ(m_pMaster->SetAILevel(l_pThird, -1), 0);
    EXPECT_EQ(m_pMaster->SetAILevel(l_pThird, 4), 1);
    EXPECT_EQ(m_pMaster->m_aLevels[2].m_lstObjects.num, 1);
    EXPECT_EQ(m_pMaster->m_aLevels[4].m_lstObjects.num, 1);

    // A fixed level holds against SetAILevel, even at level 4; AddObject moves the object anyway.
    l_pThird->m_bAIListFlag = 1;
    EXPECT_EQ(m_pMaster->SetAILevel(l_pThird, 0), 0);
    EXPECT_EQ(l_pThird->m_nAILevel, 4);
    EXPECT_EQ(m_pMaster->AddObject(l_pThird, 0), 1);
    EXPECT_EQ(l_pThird->m_nAILevel, 0);
    EXPECT_EQ(m_pMaster->m_aLevels[4].m_lstObjects.num, 0);
    EXPECT_EQ(m_pMaster->SetAILevel(nullptr, 1), 0);
}

TEST_F(AIMasterTest, OneUpdateRunsTheObjectsAndTheDueEventsOfTheServersAIMaster)
{
    EXPECT_EQ(m_pServer->m_pAIMaster, m_pMaster);
    TimedObject* l_pObject = AddObject(0);
    // With delay 0 the event is due at once, so the single Update below has to both run the object
    // and deliver to it.
    m_pMaster->AddEventAfterDelay(0, 0, 0, l_pObject->m_idSelf, QD_AI_EVENT_DESTROY, nullptr);
    m_pServer->m_pAIMaster->Update();
    EXPECT_EQ(m_journal.m_updates, (std::vector<uint32_t>{l_pObject->m_idSelf}));
    EXPECT_EQ(Kinds(), (std::vector<int32_t>{QD_AI_EVENT_DESTROY}));
}

TEST_F(AIMasterTest, CreaturesEnterLevelZeroWhenMadeAndLeaveTheirListWhenDestroyed)
{
    uint32_t l_oidCreature = QD_OBJECT_INVALID;
    {
        CQDSCreature l_creature(QD_OBJECT_INVALID, 1);
        l_oidCreature = l_creature.m_idSelf;
        EXPECT_EQ(l_creature.m_nAILevel, 0);
        EXPECT_EQ(m_pMaster->SetAILevel(&l_creature, 3), 1);
        ASSERT_EQ(m_pMaster->m_aLevels[3].m_lstObjects.num, 1);
    }
    EXPECT_EQ(m_pMaster->m_aLevels[3].m_lstObjects.num, 0);
    EXPECT_EQ(m_pMaster->m_aLevels[0].m_lstObjects.Contains(l_oidCreature), 0);
}

// ---- The frame budget ----

struct BudgetCase {
    const char* name;
    uint64_t cost;
    int objects[5];  // per level 0..4
    int updated[5];  // updates per level in the first frame
};

void PrintTo(const BudgetCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class FrameBudget : public AIMasterTest, public ::testing::WithParamInterface<BudgetCase> {};

// The expected numbers follow from a frame of 10000 us. Level 4 gets 6000 and leaves 4000; level 3
// gets 2400, which starts updates at 0, 1000 and 2000; 1600, 640 and 256 remain for levels 2, 1
// and 0, enough for one update each. The last level takes all that is left: alone, its updates
// start at 0 to 10000, which makes 11. What is taken off is the share and not the time used,
// although level 4 runs for 7000.
TEST_P(FrameBudget, EachLevelGetsSixtyPercentOfWhatRemains)
{
    const BudgetCase& l_case = GetParam();
    std::map<uint32_t, int> l_levelOf;
    for (int l_nLevel = 0; l_nLevel < 5; ++l_nLevel) {
        for (int i = 0; i < l_case.objects[l_nLevel]; ++i) {
            // All objects of a case cost the same. The map turns the ids in the journal back into
            // levels, so the test need not rely on how ids are handed out.
            l_levelOf[AddObject(l_nLevel, l_case.cost)->m_idSelf] = l_nLevel;
        }
    }
    m_pMaster->Update();
    int l_aUpdated[5] = {};
    int l_nPreviousLevel = 4;
    for (uint32_t l_oid : m_journal.m_updates) {
        const int l_nLevel = l_levelOf[l_oid];
        EXPECT_LE(l_nLevel, l_nPreviousLevel) << "levels are served from 4 down";
        l_nPreviousLevel = l_nLevel;
        ++l_aUpdated[l_nLevel];
    }
    for (int l_nLevel = 0; l_nLevel < 5; ++l_nLevel) {
        EXPECT_EQ(l_aUpdated[l_nLevel], l_case.updated[l_nLevel]) << "level " << l_nLevel;
    }
}

// 1000 us a update. Level 4: budget 6000, updates start at 0..6000 (7), 6000 taken off. An empty
// level uses nothing, so its share stays for the levels below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameBudget,
    ::testing::Values(BudgetCase{"EveryLevelFull", 1000, {20, 20, 20, 20, 20}, {1, 1, 1, 3, 7}},
                      BudgetCase{"EmptyLevelsPassTheirShareDown", 1000, {20, 0, 20, 0, 20}, {2, 0, 3, 0, 7}},
                      BudgetCase{"OnlyLevelZeroGetsEverything", 1000, {20, 0, 0, 0, 0}, {11, 0, 0, 0, 0}},
                      BudgetCase{"ShortListsAreServedOnceEach", 0, {2, 1, 0, 3, 2}, {2, 1, 0, 3, 2}}),
    [](const ::testing::TestParamInfo<BudgetCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(AIMasterTest, AListIsServedInTurnFromWhereThePreviousFrameStopped)
{
    std::vector<uint32_t> l_ids;
    for (int i = 0; i < 10; ++i) {
        l_ids.push_back(AddObject(4, 2000)->m_idSelf);
    }
    // Budget 6000 at 2000 each: updates start at 0, 2000, 4000 and 6000.
    const std::vector<std::vector<int>> l_frames = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 0, 1, 2}};
    // The position moves on before an object is taken, which is why the first frame begins with
    // index 1 and not 0. It is kept between frames and wraps at the end of the list: the third
    // frame takes 9 and goes on with 0.
    for (const std::vector<int>& l_frame : l_frames) {
        m_journal.m_updates.clear();
        m_pMaster->Update();
        std::vector<uint32_t> l_expected;
        for (int l_nIndex : l_frame) {
            l_expected.push_back(l_ids[l_nIndex]);
        }
        EXPECT_EQ(m_journal.m_updates, l_expected);
    }
}

TEST_F(AIMasterTest, AnIdWithoutObjectEndsTheLevelsPass)
{
    const uint32_t l_oidFirst = AddObject(3)->m_idSelf;
    // Puts a bare id straight into the list, bypassing AddObject, so that the middle position
    // names no object. The updates here cost nothing, so it is not the budget that ends the first
    // pass.
    m_pMaster->m_aLevels[3].m_lstObjects.Add(0x00abcdef);  // deleted meanwhile
    const uint32_t l_oidThird = AddObject(3)->m_idSelf;
    m_pMaster->Update();  // position 1: the missing one
    EXPECT_TRUE(m_journal.m_updates.empty());
    m_pMaster->Update();  // position 2, 0, then 1 again
    EXPECT_EQ(m_journal.m_updates, (std::vector<uint32_t>{l_oidThird, l_oidFirst}));
}

TEST_F(AIMasterTest, TheModuleTakesOneAreaCycleStepPerFrame)
{
    auto* l_pModule = new RecordingModule(m_journal);
    m_pMaster->Update();
    EXPECT_EQ(l_pModule->m_nCycles, 0);
    // The module exists from the start, but the master finds it through the id stored in the
    // server. The first Update therefore counts no cycle, and the two after it count one each.
    m_pServer->m_nModuleId = l_pModule->m_idSelf;
    m_pMaster->Update();
    m_pMaster->Update();
    EXPECT_EQ(l_pModule->m_nCycles, 2);
}

// ---- Events ----

struct OrderCase {
    const char* name;
    uint32_t delay;
    std::vector<uint32_t> delivered;  // values of the two events, in delivery order
};

void PrintTo(const OrderCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class SameTimeOrder : public AIMasterTest, public ::testing::WithParamInterface<OrderCase> {};

// Both events go to the same object with the same due time, and the values 1 and 2 tell them
// apart. Without a delay the first queued arrives first; with 500 ms the later one is put in front
// of its equal, so 2 arrives before 1.
TEST_P(SameTimeOrder, EventsDueTogetherArriveByHowTheyWereQueued)
{
    const OrderCase& l_case = GetParam();
    TimedObject* l_pObject = AddObject(-1);
    ASSERT_EQ(m_pMaster->AddEventAfterDelay(0, l_case.delay, 0, l_pObject->m_idSelf, QD_AI_EVENT_VALUE, AsData(1)), 1);
    ASSERT_EQ(m_pMaster->AddEventAfterDelay(0, l_case.delay, 0, l_pObject->m_idSelf, QD_AI_EVENT_VALUE, AsData(2)), 1);
    if (l_case.delay > 0) {
        // A frame before the due time proves that the events wait. The clock is moved only after
        // it, so the next frame is the first that may deliver them.
        m_pMaster->Update();
        EXPECT_TRUE(m_journal.m_deliveries.empty()) << "not due yet";
        AdvanceMilliseconds(l_case.delay);
    }
    m_pMaster->Update();
    std::vector<uint32_t> l_values;
    for (const Delivery& l_delivery : m_journal.m_deliveries) {
        l_values.push_back(l_delivery.m_nValue);
    }
    EXPECT_EQ(l_values, l_case.delivered);
    EXPECT_EQ(m_pMaster->GetEventCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SameTimeOrder,
                         ::testing::Values(OrderCase{"ZeroDelayInQueueOrder", 0, {1, 2}},
                                           OrderCase{"MillisecondDelayInReverse", 500, {2, 1}}),
                         [](const ::testing::TestParamInfo<OrderCase>& a_info) {
                             return std::string(a_info.param.name);
                         });

TEST_F(AIMasterTest, InsertionWalksFromEitherEndAndKeepsTheQueueSorted)
{
    // (day, time): head insertion goes behind equal times, tail insertion in front of them.
    m_pMaster->InsertEventFromHead(3, 500, 0, 1, QD_AI_EVENT_VALUE, AsData(1));
    // Day counts before time, so day 2 at 900 goes in front of day 3 at 500. Value 3 then lands
    // behind value 1, and value 4 in front of both, which gives 2, 4, 1, 3. Day 4 goes to the end
    // and day 1 to the front, each walk passing the whole queue.
    m_pMaster->InsertEventFromTail(2, 900, 0, 1, QD_AI_EVENT_VALUE, AsData(2));
    m_pMaster->InsertEventFromHead(3, 500, 0, 1, QD_AI_EVENT_VALUE, AsData(3));
    m_pMaster->InsertEventFromTail(3, 500, 0, 1, QD_AI_EVENT_VALUE, AsData(4));
    m_pMaster->InsertEventFromHead(4, 0, 0, 1, QD_AI_EVENT_VALUE, AsData(5));
    m_pMaster->InsertEventFromTail(1, 0, 0, 1, QD_AI_EVENT_VALUE, AsData(6));
    std::vector<uint32_t> l_values;
    CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
    // GetNext moves the position it is given, and the position becomes null after the last event,
    // which ends the loop.
    for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
        l_values.push_back(SlotValue(r_queue.GetAtPos(l_pos)->m_pEventData));
    }
    EXPECT_EQ(l_values, (std::vector<uint32_t>{6, 2, 4, 1, 3, 5}));
}

TEST_F(AIMasterTest, EventsReachObjectsAreasAndTheModuleAndAreDroppedForAnyoneElse)
{
    TimedObject* l_pObject = AddObject(-1);
    auto* l_pArea = new RecordingArea(0x7fffff00, m_journal);  // the object array deletes these
    auto* l_pModule = new RecordingModule(m_journal);
    // The area is entered in the object array by hand under its fixed id; 0 is the result for
    // success here. From then on the array owns it, so the test must not delete it.
    ASSERT_EQ(m_pServer->m_pGameObjects->AddObjectAtPos(l_pArea->m_idSelf, l_pArea), 0);
    TimedObject* l_pDoomed = AddObject(-1);
    const uint32_t l_oidDoomed = l_pDoomed->m_idSelf;

    int l_nFreed = 0;
    m_pMaster->AddEventAfterDelay(0, 0, 0, l_pObject->m_idSelf, QD_AI_EVENT_DESTROY, nullptr);
    m_pMaster->AddEventAfterDelay(0, 0, 0, l_pArea->m_idSelf, QD_AI_EVENT_BODY_BAG, new CQDSBodyBagRecord);
    m_pMaster->AddEventAfterDelay(0, 0, 0, l_pModule->m_idSelf, QD_AI_EVENT_SCRIPT_EVENT, new CQDScriptEvent);
    // The two tracked effects cover both ways of missing the receiver: one object that existed
    // when the event was queued, and one id that never named an object. In both cases the queue
    // still owns the data and has to free it.
    m_pMaster->AddEventAfterDelay(0, 0, 0, l_oidDoomed, QD_AI_EVENT_APPLY_EFFECT, new TrackedEffect(l_nFreed));
    m_pMaster->AddEventAfterDelay(0, 0, 0, 0x00fedcba, QD_AI_EVENT_REMOVE_EFFECT, new TrackedEffect(l_nFreed));
    // Removes the object created last, which is l_pDoomed, so the pointer is dangling from here
    // on; the event still holds its id.
    m_objects.pop_back();  // the doomed object is destroyed before its event is due

    m_pMaster->Update();
    EXPECT_EQ(m_journal.m_deliveries,
              (std::vector<Delivery>{{l_pObject->m_idSelf, QD_AI_EVENT_DESTROY, 0},
                                     {l_pArea->m_idSelf, QD_AI_EVENT_BODY_BAG, 0},
                                     {l_pModule->m_idSelf, QD_AI_EVENT_SCRIPT_EVENT, 0}}));
    EXPECT_EQ(l_nFreed, 2) << "the data of dropped events is released";
    EXPECT_EQ(m_pMaster->GetEventCount(), 0);
}

TEST_F(AIMasterTest, ClearingTheQueueReleasesEveryEventsData)
{
    int l_nFreed = 0;
    m_pMaster->AddEventAfterDelay(0, 10, 0, 1, QD_AI_EVENT_APPLY_EFFECT, new TrackedEffect(l_nFreed));
    m_pMaster->AddEventAfterDelay(0, 0, 0, 1, QD_AI_EVENT_REMOVE_EFFECT, new TrackedEffect(l_nFreed));
    m_pMaster->AddEventAfterDelay(1, 0, 0, 1, QD_AI_EVENT_FEEDBACK, new CQDFeedbackMessage);
    m_pMaster->AddEventAfterDelay(0, 5, 0, 1, QD_AI_EVENT_ATTACK, new CQDSAttackRecord);
    m_pMaster->AddEventAfterDelay(0, 5, 0, 1, QD_AI_EVENT_ACTION, new CQDSDelayedAction);
    m_pMaster->AddEventAfterDelay(0, 5, 0, 1, QD_AI_EVENT_SPELL, new CQDSSpellScriptData);
    // The number 12345 sits in the pointer, so clearing the queue has to look at the kind before
    // deleting. Treating this one as a record would free an address that was never allocated.
    m_pMaster->AddEventAfterDelay(0, 5, 0, 1, QD_AI_EVENT_VALUE, AsData(12345));
    EXPECT_EQ(m_pMaster->GetEventCount(), 7);
    m_pMaster->ClearEventQueue();
    EXPECT_EQ(m_pMaster->GetEventCount(), 0);
    EXPECT_EQ(l_nFreed, 2);
    // The rest is checked by the leak checkers of the sanitizer builds.
}

TEST_F(AIMasterTest, AnEventThatCannotBeTimedIsRefusedAndTheCallerKeepsItsData)
{
    // The day length is asked from the timer because it is the limit for the millisecond part of a
    // delay. A whole day has to be given through the day argument instead.
    const uint32_t l_nDayLength = m_pServer->m_pWorldTimer->GetMillisecondsPerDay();
    int l_nFreed = 0;
    // Lives on the stack on purpose: if the refused call took the effect over, the queue would
    // delete memory that is not on the heap. The counter must still be 0 at the end.
    TrackedEffect l_effect(l_nFreed);
    EXPECT_EQ(m_pMaster->AddEventAfterDelay(0, l_nDayLength, 0, 1, QD_AI_EVENT_APPLY_EFFECT, &l_effect), 0);
    // One millisecond less is accepted, although with the timer at 1000 the due time already falls
    // beyond the end of the current day.
    EXPECT_EQ(m_pMaster->AddEventAfterDelay(0, l_nDayLength - 1, 0, 1, QD_AI_EVENT_VALUE, nullptr), 1);
    EXPECT_EQ(m_pMaster->GetEventCount(), 1);
    EXPECT_EQ(l_nFreed, 0);
}

TEST_F(AIMasterTest, ImmediateEventsQueuedWhileDeliveringWaitForTheNextPass)
{
    TimedObject* l_pObject = AddObject(-1);
    l_pObject->m_bRequeue = true;  // every delivery queues the same event again, due at once
    // No object is in any level list, yet events are delivered: the five level passes run their
    // event part even when there is nothing to update. The event queued by the fifth delivery is
    // the one left over.
    m_pMaster->AddEventAfterDelay(0, 0, 0, l_pObject->m_idSelf, QD_AI_EVENT_VALUE, nullptr);
    m_pMaster->Update();
    // One delivery per level: each level ends as soon as the new event is due, and the next
    // level's pass delivers it.
    EXPECT_EQ(m_journal.m_deliveries.size(), 5u);
    EXPECT_EQ(m_pMaster->GetEventCount(), 1);
}

TEST_F(AIMasterTest, AttackEventsAreSpreadOutOnceTheLevelIsBusy)
{
    TimedObject* l_pObject = AddObject(-1);
    // With no earlier updates the average is 1 us; an attack event due at the start of a level
    // is delivered.
    m_pMaster->AddEventAfterDelay(0, 0, 0, l_pObject->m_idSelf, QD_AI_EVENT_ATTACK, new CQDSAttackRecord);
    m_pMaster->Update();
    EXPECT_EQ(Kinds(), (std::vector<int32_t>{QD_AI_EVENT_ATTACK}));

    // Behind an event whose delivery takes 100 us the level has run past a sixteenth of the
    // average: the attack is queued again a little later, unchanged.
    // The spread is drawn from the game's one 15-bit generator, so that seeded runs repeat.
    struct AIMasterDrawCounter : qdv::CrtRandSource {
        // Counts the draw and returns 0, the smallest value, so the check at the end also shows
        // that even the lowest draw moves the attack past the present moment.
        int Next() override { return ++m_nDraws, 0; }
        int m_nDraws = 0;
    } l_draws;
    // The source is a local object, so it is installed just for this frame and taken out again
    // right after it, before any check can leave the test early.
    qdv::SetCrtRandSource(&l_draws);
    m_journal.m_deliveries.clear();
    l_pObject->m_nEventCost = 100;
    auto* l_pRecord = new CQDSAttackRecord;
    // Both events are due at once and keep their queue order, so the value event is delivered
    // first and its 100 us have passed when the attack's turn comes.
    m_pMaster->AddEventAfterDelay(0, 0, 0, l_pObject->m_idSelf, QD_AI_EVENT_VALUE, nullptr);
    m_pMaster->AddEventAfterDelay(0, 0, 7, l_pObject->m_idSelf, QD_AI_EVENT_ATTACK, l_pRecord);
    m_pMaster->Update();
    qdv::SetCrtRandSource(nullptr);
    // A single draw means the attack was put off once and was no longer due for the remaining
    // levels of the same frame.
    EXPECT_EQ(l_draws.m_nDraws, 1);
    EXPECT_EQ(Kinds(), (std::vector<int32_t>{QD_AI_EVENT_VALUE}));
    ASSERT_EQ(m_pMaster->GetEventCount(), 1);
    const CServerAIEvent* l_pEvent = m_pMaster->GetEventQueue().GetAtPos(m_pMaster->GetEventQueue().GetHeadPos());
    EXPECT_EQ(l_pEvent->m_nEventId, QD_AI_EVENT_ATTACK);
    EXPECT_EQ(l_pEvent->m_oidCaller, 7u);
    // The same record has to come back, not a copy, and it must not have been released; the queue
    // owns it again.
    EXPECT_EQ(l_pEvent->m_pEventData, l_pRecord);
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    m_pServer->m_pWorldTimer->GetWorldTime(&l_nDay, &l_nTime);
    // The day is compared as well, since a due time that passes the end of the day would have a
    // smaller time of day.
    EXPECT_TRUE(l_pEvent->m_nDay > l_nDay || l_pEvent->m_nTimeOfDay > l_nTime) << "due later than now";
}

TEST_F(AIMasterTest, ASlowUpdateWarnsThePlayersWithTheDiagnosticsOfThatUpdate)
{
    ListeningCreature l_watcher;
    auto* l_pPlayer = new CQDSPlayer(3);  // the server deletes its players
    // Ties the player to the watcher, so a message meant for the player arrives at
    // SendFeedbackMessage of this creature.
    l_pPlayer->m_nGameObjectId = l_watcher.m_idSelf;
    m_pServer->AddPlayerToList(l_pPlayer);
    uint8_t l_nMessageObject = 0;
    m_pServer->m_pMessage = reinterpret_cast<CQDSMessage*>(&l_nMessageObject);  // only tested for null
    m_pServer->m_nDebugMode = 1;

    // The two costs lie on either side of the limit: one microsecond less must stay silent, and
    // exactly the limit must warn.
    TimedObject* l_pQuick = AddObject(4, CServerAIMaster::kOverloadMicroseconds - 1);
    TimedObject* l_pSlow = AddObject(4, CServerAIMaster::kOverloadMicroseconds);
    l_pSlow->m_sTag = "SLOWPOKE";
    l_pSlow->m_bDiagnose = true;
    // Leftovers from before the frame. They must not appear in the warning: the expected text is
    // "no path", and bit 1 is absent from the mask 4 | 16.
    m_pMaster->m_sDiagnosticText = "left over";
    m_pMaster->SetDiagnosticMark(1);
    // The list starts at position 1, so the slow object runs in the first frame and uses up the
    // whole budget of the level. The quick one gets its turn in the second frame.
    m_pMaster->Update();
    m_pMaster->Update();
    EXPECT_EQ(m_journal.m_updates, (std::vector<uint32_t>{l_pSlow->m_idSelf, l_pQuick->m_idSelf}));
    ASSERT_EQ(l_watcher.m_numbers, (std::vector<uint16_t>{163}));
    // The measured time is the full cost of the slow update. The 7 is the action and 20 the mask
    // that the object set while it ran, so the diagnostics have to be read after the update and
    // cleared before the next one.
    EXPECT_EQ(l_watcher.m_integers, (std::vector<int32_t>{75000, 75000, 7, 4 | 16}));
    EXPECT_EQ(l_watcher.m_strings, (std::vector<std::string>{"", "SLOWPOKE", "no path"}));
    EXPECT_EQ(l_watcher.m_objects, (std::vector<uint32_t>{QD_OBJECT_INVALID, l_pSlow->m_idSelf}));
    // The quick update ran with the diagnostics cleared.
    EXPECT_TRUE(m_pMaster->m_sDiagnosticText.IsEmpty());
    EXPECT_EQ(m_pMaster->GetDiagnosticMask(), 0);
    EXPECT_EQ(m_pMaster->m_nDiagnosticAction, -1);
    m_pServer->m_pMessage = nullptr;
}

class PausedServerLog : public AIMasterTest {
protected:
    void SetUp() override
    {
        AIMasterTest::SetUp();
        // The global base object has to be in place before the aliases and the log are used;
        // TearDown closes the log while it is still set.
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 100000000);
    }
    void TearDown() override
    {
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
        AIMasterTest::TearDown();
    }
    std::string Log()
    {
        // Lines may still be buffered, so the file is flushed before it is read back.
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    // Declared before m_base, so it is constructed first and destroyed last, and the directory
    // outlasts the object that writes its log there.
    qdv::test::TempInstall m_install;
    CTavBase m_base;
};

TEST_F(PausedServerLog, TimedEventsAddedDuringTheSecondPauseAreLogged)
{
    m_pServer->m_nPauseFlags = QD_PAUSE_FIRST;
    // A timed event during the first kind of pause gives no line. Together with the undelayed
    // event below, this shows that both the second pause and a delay are needed.
    m_pMaster->AddEventAfterDelay(0, 500, 0x10, 0x2a, QD_AI_EVENT_VALUE, nullptr);
    m_pServer->m_nPauseFlags = QD_PAUSE_SECOND;
    m_pMaster->AddEventAfterDelay(0, 0, 0x10, 0x2a, QD_AI_EVENT_VALUE, nullptr);  // not timed: no line
    m_pMaster->AddEventAfterDelay(1, 0, 0x1f, 0x7f000000, QD_AI_EVENT_DESTROY, nullptr);
    // The ids are printed in hexadecimal without a prefix. Logging does not hold an event back:
    // all three are in the queue.
    EXPECT_EQ(Log(), "Event added while paused:  EventId: 11   CallerId: 1f    ObjectId: 7f000000\n");
    EXPECT_EQ(m_pMaster->GetEventCount(), 3);
}

// ---- The saved queue ----

class EventQueueFile : public AIMasterTest {
protected:
    void SetUp() override
    {
        AIMasterTest::SetUp();
        // Events that carry a script situation are saved and loaded with the virtual machine in
        // place. It is a member of the fixture, so the global is cleared before the base teardown.
        g_pVirtualMachine = &m_vm;
    }
    void TearDown() override
    {
        g_pVirtualMachine = nullptr;
        AIMasterTest::TearDown();
    }

    qdv::test::TempInstall m_install;  // where the script machine's settings land
    CVirtualMachine m_vm;
};

TEST_F(EventQueueFile, EveryKindOfDataRoundTrips)
{
    // Kinds 1 to 27, each with the data it carries (none for the kinds without), due at times
    // that are out of order on purpose: the saved order is kept.
    for (int32_t l_nKind = 1; l_nKind <= QD_AI_EVENT_LAST; ++l_nKind) {
        void* l_pData = nullptr;
        switch (l_nKind) {
        case QD_AI_EVENT_RUN_SITUATION: {
            auto* l_pSituation = new CScriptSituation;
            l_pSituation->m_sScriptName = "later";
            l_pSituation->m_nCodeSize = 2;
            l_pSituation->m_pCode.reset(new uint8_t[2]{0x20, 0x00});
            l_pSituation->m_bCodeCarried = 1;
            l_pSituation->m_pStack = std::make_unique<CVirtualMachineStack>();
            // The stack needs to know its machine; the value pushed after that gives the saved
            // situation a stack with content.
            l_pSituation->m_pStack->m_pVMachine = &m_vm;
            l_pSituation->m_pStack->PushInteger(17);
            l_pData = l_pSituation;
            break;
        }
        // 200 is above 127, so it would come back as -56 if it were handled as a signed byte
        // anywhere on the way.
        case QD_AI_EVENT_REACTION: l_pData = AsData(200); break;
        // Stored in the slot as the unsigned pattern of -3 and cast back to a signed number when
        // checked.
        case QD_AI_EVENT_VALUE: l_pData = AsData(static_cast<uint32_t>(-3)); break;
        case QD_AI_EVENT_DWORD_VALUE: l_pData = AsData(0xdeadbeef); break;
        case QD_AI_EVENT_APPLY_EFFECT:
        case QD_AI_EVENT_REMOVE_EFFECT: {
            auto* l_pEffect = new CGameEffect(0);
            // The id contains the kind, 7000 plus the kind, so data attached to the wrong event of
            // the two effect kinds would be noticed.
            l_pEffect->m_nId = 7000 + static_cast<uint64_t>(l_nKind);
            l_pEffect->m_nType = 12;
            l_pData = l_pEffect;
            break;
        }
        case QD_AI_EVENT_SPELL:
        case QD_AI_EVENT_SPELL_2: {
            // The target is left unset on purpose; after loading it has to be QD_OBJECT_INVALID
            // and not 0.
            auto* l_pSpell = new CQDSSpellScriptData;
            l_pSpell->m_nSpellId = l_nKind;
            l_pSpell->m_oidCaster = 0x44;
            l_pSpell->m_sScript = "nw_s0_sleep";
            l_pSpell->m_vTargetPosition[2] = 1.5f;
            l_pSpell->m_nFeatId = 412;
            l_pData = l_pSpell;
            break;
        }
        case QD_AI_EVENT_SCRIPT_EVENT:
        case QD_AI_EVENT_SUMMON_ARRIVES: {
            auto* l_pScriptEvent = new CQDScriptEvent;
            l_pScriptEvent->m_nType = static_cast<uint32_t>(l_nKind);
            // Setting index 2 first leaves gaps before it. The gaps have to survive saving,
            // because the check reads index 0 as 0.0 and index 2 as 4.25.
            l_pScriptEvent->SetFloat(2, 4.25f);
            l_pScriptEvent->SetObject(0, 0x99);
            l_pScriptEvent->SetInteger(0, -8);
            l_pScriptEvent->SetString(1, "spoken");
            l_pData = l_pScriptEvent;
            break;
        }
        case QD_AI_EVENT_ATTACK:
        case QD_AI_EVENT_ATTACK_2: {
            auto* l_pAttack = new CQDSAttackRecord;
            l_pAttack->m_nAttackGroup = static_cast<uint8_t>(l_nKind);
            l_pAttack->m_nToHitRoll = 19;
            l_pAttack->m_aDamage[12] = 33;
            l_pAttack->m_nWeaponAttackType = 2;
            l_pAttack->m_nAttackType = 472;
            l_pAttack->m_vRangedTarget[1] = 4.5f;
            l_pAttack->m_oidAmmoItem = 0x123;
            l_pAttack->m_sAttackDebugText = "roll";
            l_pData = l_pAttack;
            break;
        }
        case QD_AI_EVENT_BODY_BAG: {
            auto* l_pBag = new CQDSBodyBagRecord;
            l_pBag->m_oidBodyBag = 0x1234;
            l_pBag->m_vPosition[0] = 10.5f;
            l_pData = l_pBag;
            break;
        }
        case QD_AI_EVENT_ACTION: {
            auto* l_pAction = new CQDSDelayedAction;
            l_pAction->m_nActionId = 6;
            l_pAction->m_nGroupId = 0xfffe;
            l_pAction->m_vTargetLocation[1] = -2.0f;
            l_pData = l_pAction;
            break;
        }
        case QD_AI_EVENT_FEEDBACK: {
            auto* l_pFeedback = new CQDFeedbackMessage;
            // Setting index 9 of an empty list makes it grow to ten entries, and the loaded list
            // must have the same length.
            l_pFeedback->SetInteger(9, 163);
            l_pData = l_pFeedback;
            break;
        }
        default: break;
        }
        // AddTail skips the sorted insertion, which would otherwise reorder the events. Each field
        // is derived from the kind: kind 3 gets day 0, time 300, caller 0x13 and object 0x23, so
        // swapped fields show up.
        m_pMaster->GetEventQueue().AddTail(new CServerAIEvent{static_cast<uint32_t>(l_nKind % 3), 100u * l_nKind,
                                                              0x10u + l_nKind, 0x20u + l_nKind, l_nKind, l_pData, 0});
    }

    GffRoundTrip l_file;
    ASSERT_EQ(m_pMaster->SaveEventQueue(l_file.Writer(), l_file.WriteRoot()), 1);
    // A separate master receives the events, so what is checked below can come only from the file.
    CServerAIMaster l_loaded;
    ASSERT_EQ(l_loaded.LoadEventQueue(l_file.Read(), l_file.ReadRoot()), 1);
    ASSERT_EQ(l_loaded.GetEventCount(), QD_AI_EVENT_LAST);

    CTavLinkedList<CServerAIEvent>& r_queue = l_loaded.GetEventQueue();
    int32_t l_nKind = 1;
    // The kind is counted along with the position, so the loop checks the saved order as well as
    // the content.
    for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos), ++l_nKind) {
        SCOPED_TRACE(::testing::Message() << "kind " << l_nKind);
        const CServerAIEvent& r_event = *r_queue.GetAtPos(l_pos);
        EXPECT_EQ(r_event.m_nEventId, l_nKind);
        EXPECT_EQ(r_event.m_nDay, static_cast<uint32_t>(l_nKind % 3));
        EXPECT_EQ(r_event.m_nTimeOfDay, 100u * l_nKind);
        EXPECT_EQ(r_event.m_oidCaller, 0x10u + l_nKind);
        EXPECT_EQ(r_event.m_oidObject, 0x20u + l_nKind);
        void* l_pData = r_event.m_pEventData;
        switch (l_nKind) {
        case QD_AI_EVENT_RUN_SITUATION: {
            auto* l_pSituation = static_cast<CScriptSituation*>(l_pData);
            ASSERT_NE(l_pSituation, nullptr);
            EXPECT_EQ(l_pSituation->m_sScriptName, "later");
            ASSERT_EQ(l_pSituation->m_nCodeSize, 2);
            EXPECT_EQ(l_pSituation->m_pCode[0], 0x20);
            break;
        }
        case QD_AI_EVENT_REACTION: EXPECT_EQ(SlotValue(l_pData), 200u); break;
        case QD_AI_EVENT_VALUE: EXPECT_EQ(static_cast<int32_t>(SlotValue(l_pData)), -3); break;
        case QD_AI_EVENT_DWORD_VALUE: EXPECT_EQ(SlotValue(l_pData), 0xdeadbeefu); break;
        case QD_AI_EVENT_APPLY_EFFECT:
        case QD_AI_EVENT_REMOVE_EFFECT: {
            auto* l_pEffect = static_cast<CGameEffect*>(l_pData);
            ASSERT_NE(l_pEffect, nullptr);
            EXPECT_EQ(l_pEffect->m_nId, 7000u + l_nKind);
            EXPECT_EQ(l_pEffect->m_nType, 12);
            break;
        }
        case QD_AI_EVENT_SPELL:
        case QD_AI_EVENT_SPELL_2: {
            auto* l_pSpell = static_cast<CQDSSpellScriptData*>(l_pData);
            ASSERT_NE(l_pSpell, nullptr);
            EXPECT_EQ(l_pSpell->m_nSpellId, l_nKind);
            EXPECT_EQ(l_pSpell->m_oidCaster, 0x44u);
            EXPECT_EQ(l_pSpell->m_oidTarget, QD_OBJECT_INVALID);
            EXPECT_EQ(l_pSpell->m_sScript, "nw_s0_sleep");
            EXPECT_EQ(l_pSpell->m_vTargetPosition[2], 1.5f);
            EXPECT_EQ(l_pSpell->m_nFeatId, 412);
            break;
        }
        case QD_AI_EVENT_SCRIPT_EVENT:
        case QD_AI_EVENT_SUMMON_ARRIVES: {
            auto* l_pScriptEvent = static_cast<CQDScriptEvent*>(l_pData);
            ASSERT_NE(l_pScriptEvent, nullptr);
            EXPECT_EQ(l_pScriptEvent->m_nType, static_cast<uint32_t>(l_nKind));
            EXPECT_EQ(l_pScriptEvent->GetFloat(2), 4.25f);
            EXPECT_EQ(l_pScriptEvent->GetFloat(0), 0.0f);
            EXPECT_EQ(l_pScriptEvent->GetObjectID(0), 0x99u);
            EXPECT_EQ(l_pScriptEvent->GetInteger(0), -8);
            EXPECT_EQ(l_pScriptEvent->GetString(1), "spoken");
            break;
        }
        case QD_AI_EVENT_ATTACK:
        case QD_AI_EVENT_ATTACK_2: {
            auto* l_pAttack = static_cast<CQDSAttackRecord*>(l_pData);
            ASSERT_NE(l_pAttack, nullptr);
            EXPECT_EQ(l_pAttack->m_nAttackGroup, l_nKind);
            EXPECT_EQ(l_pAttack->m_nToHitRoll, 19);
            EXPECT_EQ(l_pAttack->m_aDamage[12], 33);
            EXPECT_EQ(l_pAttack->m_nWeaponAttackType, 2);
            EXPECT_EQ(l_pAttack->m_nAttackType, 472);
            EXPECT_FLOAT_EQ(l_pAttack->m_vRangedTarget[1], 4.5f);
            EXPECT_EQ(l_pAttack->m_oidAmmoItem, 0x123u);
            EXPECT_EQ(CTavString("roll"), l_pAttack->m_sAttackDebugText);
            break;
        }
        case QD_AI_EVENT_BODY_BAG: {
            auto* l_pBag = static_cast<CQDSBodyBagRecord*>(l_pData);
            ASSERT_NE(l_pBag, nullptr);
            EXPECT_EQ(l_pBag->m_oidBodyBag, 0x1234u);
            EXPECT_EQ(l_pBag->m_vPosition[0], 10.5f);
            break;
        }
        case QD_AI_EVENT_ACTION: {
            auto* l_pAction = static_cast<CQDSDelayedAction*>(l_pData);
            ASSERT_NE(l_pAction, nullptr);
            EXPECT_EQ(l_pAction->m_nActionId, 6u);
            EXPECT_EQ(l_pAction->m_nGroupId, 0xfffe);
            EXPECT_EQ(l_pAction->m_vTargetLocation[1], -2.0f);
            break;
        }
        case QD_AI_EVENT_FEEDBACK: {
            auto* l_pFeedback = static_cast<CQDFeedbackMessage*>(l_pData);
            ASSERT_NE(l_pFeedback, nullptr);
            ASSERT_EQ(l_pFeedback->m_lstIntegers.num, 10);
            EXPECT_EQ(l_pFeedback->m_lstIntegers[9], 163);
            break;
        }
        // Covers the kinds without data, which have to load with a null slot.
        default: EXPECT_EQ(l_pData, nullptr); break;
        }
    }
}

// One saved event: its kind, and the "EventData" it carries (struct id, or none).
struct StoredEvent {
    uint32_t kind;
    bool withData;
};

TEST_F(EventQueueFile, KindsOutsideTheRangeAndMissingDataLoadWithoutData)
{
    const StoredEvent l_events[] = {
        {0, true}, {28, true}, {0xffffffff, true},  // outside 1..27: no data whatever is stored
        {QD_AI_EVENT_ATTACK, false}, {QD_AI_EVENT_FEEDBACK, false}, {QD_AI_EVENT_VALUE, false},
        {QD_AI_EVENT_RUN_SITUATION, false}, {QD_AI_EVENT_REACTION, true},
    };
    GffRoundTrip l_file;
    CResGFF* l_pGFF = l_file.Writer();
    CResGFFListRef l_list;
    ASSERT_EQ(l_pGFF->AddList(&l_list, l_file.WriteRoot(), "EventQueue"), 1);
    for (const StoredEvent& l_event : l_events) {
        CResGFFStructRef l_element;
        ASSERT_EQ(l_pGFF->AddListElement(&l_element, &l_list, CServerAIMaster::kEventStructId), 1);
        l_pGFF->WriteFieldDWORD(&l_element, 1, "Day");
        l_pGFF->WriteFieldDWORD(&l_element, l_event.kind, "EventId");
        if (l_event.withData) {
            CResGFFStructRef l_data;
            ASSERT_EQ(l_pGFF->AddStruct(&l_data, &l_element, "EventData", 0x3333), 1);
            // The field is written once as a byte and once as an integer under the same label, so
            // a reader of either type has a value of 5 to look for.
            l_pGFF->WriteFieldBYTE(&l_data, 5, "Value");
            l_pGFF->WriteFieldINT(&l_data, 5, "Value");
        }
    }
    m_pMaster->AddEventAfterDelay(0, 0, 0, 1, QD_AI_EVENT_DESTROY, nullptr);  // stays first
    ASSERT_EQ(m_pMaster->LoadEventQueue(l_file.Read(), l_file.ReadRoot()), 1);
    // One event was queued before and eight are loaded. Unknown kinds stay in the queue rather
    // than being dropped, and none of the loaded events replaces the existing one.
    ASSERT_EQ(m_pMaster->GetEventCount(), 9);
    CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
    TavListPos l_pos = r_queue.GetHeadPos();
    EXPECT_EQ(r_queue.GetAtPos(l_pos)->m_nEventId, QD_AI_EVENT_DESTROY);
    for (const StoredEvent& l_event : l_events) {
        // Moves on before reading, which skips the event that was there first and lines the queue
        // up with l_events.
        r_queue.GetNext(l_pos);
        const CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
        // The kind is stored unsigned and held signed, so 0xffffffff comes back as -1.
        EXPECT_EQ(l_pEvent->m_nEventId, static_cast<int32_t>(l_event.kind));
        EXPECT_EQ(l_pEvent->m_oidObject, 0u) << "a missing field reads 0";
        if (l_event.kind == QD_AI_EVENT_REACTION) {
            // The only listed event that is both of a known kind and has data, so it alone ends
            // with a filled slot.
            EXPECT_EQ(SlotValue(l_pEvent->m_pEventData), 5u);
        } else {
            EXPECT_EQ(l_pEvent->m_pEventData, nullptr) << "kind " << l_event.kind;
        }
    }
}

TEST_F(EventQueueFile, ADelayedScriptWithoutItsSituationComesBackWithout)
{
    // A null situation is legal in the queue. Saving must cope with it, and loading must give null
    // again instead of an empty situation.
    m_pMaster->AddEventAfterDelay(0, 0, 0, 1, QD_AI_EVENT_RUN_SITUATION, nullptr);
    GffRoundTrip l_file;
    ASSERT_EQ(m_pMaster->SaveEventQueue(l_file.Writer(), l_file.WriteRoot()), 1);
    CServerAIMaster l_loaded;
    ASSERT_EQ(l_loaded.LoadEventQueue(l_file.Read(), l_file.ReadRoot()), 1);
    ASSERT_EQ(l_loaded.GetEventCount(), 1);
    EXPECT_EQ(l_loaded.GetEventQueue().GetAtPos(l_loaded.GetEventQueue().GetHeadPos())->m_pEventData, nullptr);
}

TEST_F(EventQueueFile, AnEmptyQueueWritesAnEmptyListAndAFileWithoutOneLoadsNothing)
{
    GffRoundTrip l_file;
    ASSERT_EQ(m_pMaster->SaveEventQueue(l_file.Writer(), l_file.WriteRoot()), 1);
    CResGFF* l_pRead = l_file.Read();
    CResGFFListRef l_list;
    ASSERT_EQ(l_pRead->GetList(&l_list, l_file.ReadRoot(), "EventQueue"), 1);
    EXPECT_EQ(l_pRead->GetListCount(&l_list), 0u);

    m_pMaster->AddEventAfterDelay(0, 0, 0, 1, QD_AI_EVENT_DESTROY, nullptr);
    GffRoundTrip l_bare;
    // A missing list is not an error: the load reports success and leaves the event that is
    // already queued alone.
    ASSERT_EQ(m_pMaster->LoadEventQueue(l_bare.Read(), l_bare.ReadRoot()), 1);
    EXPECT_EQ(m_pMaster->GetEventCount(), 1);
}

// ---- Reputation ----

struct RepChange {
    uint32_t m_nAbout;  // faction id or object id
    int32_t m_nAmount;
    bool operator==(const RepChange&) const = default;
};

void PrintTo(const RepChange& a_change, std::ostream* r_pOut)
{
    *r_pOut << "{" << a_change.m_nAbout << ", " << a_change.m_nAmount << "}";
}

// A creature of a faction whose standing changes are written down, and whose view of others is
// set per object.
class RepCreature : public CQDSCreature {
public:
    explicit RepCreature(int32_t a_nFaction) : CQDSCreature(QD_OBJECT_INVALID, 1)
    {
        m_pStats->m_bIsPC = 0;
        m_pStats->m_nFactionId = a_nFaction;
        // A witness has to be alive to count, so each creature starts with hit points; a test sets
        // them to 0 to make one dead.
        m_nCurrentHitPoints = 10;
    }
    void AdjustReputation(int32_t a_nFactionId, int32_t a_nAmount) override
    {
        // The change is written down and not applied, so a second offence in the same test starts
        // from the same standing.
        m_factionChanges.push_back({static_cast<uint32_t>(a_nFactionId), a_nAmount});
    }
    int32_t GetReputation(uint32_t a_oidOther) override
    {
        auto l_it = m_views.find(a_oidOther);
        // Without an entry the view is 50, which counts as neutral. The tests use 0 and 10 for an
        // enemy and 90 for a friend.
        return l_it != m_views.end() ? l_it->second : 50;
    }
    // Reads the creature's real personal list, in the order the entries were made, and checks on
    // the way that each one decays and lasts 180.
    std::vector<RepChange> PersonalChanges() const
    {
        std::vector<RepChange> l_changes;
        for (int32_t i = 0; i < m_lstPersonalReputation.num; ++i) {
            l_changes.push_back({m_lstPersonalReputation[i].m_oidObject, m_lstPersonalReputation[i].m_nAmount});
            EXPECT_EQ(m_lstPersonalReputation[i].m_bDecays, 1);
            EXPECT_EQ(m_lstPersonalReputation[i].m_fDuration, 180.0f);
        }
        return l_changes;
    }

    std::vector<RepChange> m_factionChanges;
    std::map<uint32_t, int32_t> m_views;
};

// The rules data set's "RepAdjust" loaded through the rules, a faction manager, and an area
// whose creatures are kept sorted by x.
class ReputationTest : public AIMasterTest {
protected:
    static constexpr int32_t kKill = 2;

    void SetUp() override
    {
        AIMasterTest::SetUp();
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        ASSERT_TRUE(qdv::test::InstallRulesData(m_install));
        ASSERT_TRUE(qdv::test::InstallRulesTalkTable(m_install));
        // The steps build on each other: aliases make "OVERRIDE:" usable, the installed files must
        // exist before the directory is added, and the talk table and the rules are opened through
        // the resource manager.
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        m_pTalkTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalkTable->OpenMainTable("HD0:dialog"), 1);
        GameTalkTable = m_pTalkTable.get();
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        // Comes after g_pRules is set, because the adjustments are read from the table held by the
        // rules.
        m_pMaster->LoadReputationAdjustments();

        m_pServer->m_pFactionManager = new CQDSFactionManager();
        // The second argument marks a faction as global, which decides whether its standing can
        // change. Faction 40 below is the exception used to show that.
        for (int32_t l_nFaction : {10, 20, 30, 50, 60, 70}) {
            m_pServer->m_pFactionManager->AddFaction(l_nFaction, 1);
        }
        m_pServer->m_pFactionManager->AddFaction(40, 0);
        m_pArea = new CQDSArea(0x7ffff000);  // the object array deletes it
        ASSERT_EQ(m_pServer->m_pGameObjects->AddObjectAtPos(m_pArea->m_idSelf, m_pArea), 0);
    }
    void TearDown() override
    {
        // The creatures are destroyed first, while their area, faction and AI master still exist.
        // The globals go afterwards, and the base fixture's server last.
        m_creatures.clear();
        delete m_pServer->m_pFactionManager;
        m_pServer->m_pFactionManager = nullptr;
        g_pRules = nullptr;
        m_pRules.reset();
        GameTalkTable = nullptr;
        m_pTalkTable.reset();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        g_pTavBase = nullptr;
        AIMasterTest::TearDown();
    }

    // A creature of the faction at x in the area; a_pSees: it perceives these as seen.
    RepCreature* Creature(int32_t a_nFaction, float a_fX, std::initializer_list<const RepCreature*> a_seen = {})
    {
        m_creatures.push_back(std::make_unique<RepCreature>(a_nFaction));
        RepCreature* l_pCreature = m_creatures.back().get();
        // The position must be set before the creature joins the area, because the area sorts it
        // in by x at that moment.
        l_pCreature->m_vPosition[0] = a_fX;
        l_pCreature->SetArea(m_pArea);
        m_pArea->AddObject(l_pCreature);
        // Perception goes one way, from the new creature to those listed, so the observed
        // creatures have to be created before their witness.
        for (const RepCreature* l_pSeen : a_seen) {
            l_pCreature->SetPerceptionEntry(l_pSeen->m_idSelf, CQDSPerceptionEntry::kSeen);
        }
        return l_pCreature;
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CTlkTable> m_pTalkTable;
    std::unique_ptr<CQDRules> m_pRules;
    CQDSArea* m_pArea = nullptr;
    std::vector<std::unique_ptr<RepCreature>> m_creatures;
};

TEST_F(ReputationTest, TheTableIsReadByColumnNameForTheFourOffences)
{
    // One row per offence, with 2 being a kill. In that row -100, -10 and -20 concern the victim,
    // its faction and the extra for a watching friend; -100 and -15 a friend and its faction; -75
    // and -7 a neutral one; -1 is the extra with only enemies watching; 5 and 2 concern an enemy
    // and its faction.
    const int32_t l_aExpected[4][CServerAIMaster::REP_COLUMNS] = {
        {-100, -5, -10, -100, -10, -5, -50, -5, 0, 0, 0},
        {-50, -2, -8, -50, -5, -3, -25, -2, 0, 0, 0},
        {-100, -10, -20, -100, -15, -10, -75, -7, -1, 5, 2},
        {-25, -1, -4, -25, -2, -1, -10, -1, 0, 0, 0},
    };
    for (int32_t l_nKind = 0; l_nKind < 4; ++l_nKind) {
        ASSERT_NE(m_pMaster->m_apRepAdjust[l_nKind], nullptr);
        ASSERT_EQ(m_pMaster->m_apRepAdjust[l_nKind]->num, CServerAIMaster::REP_COLUMNS);
        for (int32_t l_nColumn = 0; l_nColumn < CServerAIMaster::REP_COLUMNS; ++l_nColumn) {
            EXPECT_EQ(m_pMaster->GetReputationAdjustment(l_nKind, l_nColumn), l_aExpected[l_nKind][l_nColumn])
                << "kind " << l_nKind << ", column " << l_nColumn;
        }
    }
    // The first kind past the four rows gives 0 and must not read beyond the array.
    EXPECT_EQ(m_pMaster->GetReputationAdjustment(4, 0), 0);
}

// A kill at x 100 (victim, faction 10) by x 110 (faction 20): witnesses count within 45 units of
// both along x (65 .. 145), when alive, not plot and seeing both.
TEST_F(ReputationTest, WitnessesOfAKillChangeTheKillersStandingByTheirClass)
{
    for (bool l_bTargetFactionGlobal : {true, false}) {
        SCOPED_TRACE(l_bTargetFactionGlobal ? "global victim faction" : "victim faction not global");
        // Creatures of the previous round would still stand in the area and count as witnesses, so
        // they are removed first.
        m_creatures.clear();
        // Adding a faction id again changes its global flag, which is the one difference between
        // the two rounds.
        m_pServer->m_pFactionManager->AddFaction(10, l_bTargetFactionGlobal ? 1 : 0);
        RepCreature* l_pVictim = Creature(10, 100.0f);
        RepCreature* l_pKiller = Creature(20, 110.0f);
        // The casts give both elements one type, so that a list of const pointers is deduced; its
        // elements live as long as l_both.
        const auto l_both = {static_cast<const RepCreature*>(l_pVictim), static_cast<const RepCreature*>(l_pKiller)};
        RepCreature* l_pFriend = Creature(10, 120.0f, l_both);        // same faction as the victim
        RepCreature* l_pNeutral = Creature(30, 125.0f, l_both);       // the victim thinks 50 of it
        Creature(60, 128.0f, l_both)->m_nCurrentHitPoints = 0;        // dead
        Creature(60, 129.0f, l_both)->m_bPlot = 1;                    // plot
        RepCreature* l_pNeutral2 = Creature(30, 130.0f, l_both);      // its faction already changed
        RepCreature* l_pEnemy = Creature(40, 135.0f, l_both);         // faction 40 is not global
        RepCreature* l_pAdmirer = Creature(50, 138.0f, l_both);       // a friend by reputation
        Creature(30, 140.0f, {l_pVictim});                            // did not see the killer
        Creature(60, 150.0f, l_both);                                 // beyond 145
        Creature(60, 60.0f, l_both);                                  // before 65
        // Sets the class of a witness from the victim's side: what counts is how the victim
        // regards the witness, not the reverse. Those without an entry keep 50.
        l_pVictim->m_views[l_pEnemy->m_idSelf] = 10;
        l_pVictim->m_views[l_pAdmirer->m_idSelf] = 90;

        m_pMaster->AdjustReputationWithWitnesses(l_pVictim->m_idSelf, l_pKiller->m_idSelf, kKill);

        // Each witness faction changes once, so the second creature of faction 30 adds nothing.
        // Faction 40 is missing because it is not global, although its member still adds a
        // personal entry.
        std::vector<RepChange> l_factions = {{30, -7}, {50, -15}};
        if (l_bTargetFactionGlobal) {
            // The victim's own faction comes last and takes one combined change of -30. The friend
            // who watched belongs to it and so adds no separate faction entry.
            l_factions.push_back({10, -10 - 20});  // FACTIONREP plus WITFRIA: a friend saw it
        }
        EXPECT_EQ(l_pKiller->m_factionChanges, l_factions);
        EXPECT_EQ(l_pKiller->PersonalChanges(),
                  (std::vector<RepChange>{{l_pVictim->m_idSelf, -100},
                                          {l_pFriend->m_idSelf, -100},
                                          {l_pNeutral->m_idSelf, -75},
                                          {l_pNeutral2->m_idSelf, -75},
                                          {l_pEnemy->m_idSelf, 5},
                                          {l_pAdmirer->m_idSelf, -100}}));
    }
}

TEST_F(ReputationTest, WithOnlyEnemiesWatchingTheVictimsFactionTakesTheEnemyShare)
{
    RepCreature* l_pVictim = Creature(10, 0.0f);
    RepCreature* l_pKiller = Creature(20, -30.0f);
    // With the two at 0 and -30, witnesses count from -45 to 15, so 10 is inside. A view of 0
    // makes this one an enemy.
    RepCreature* l_pEnemy = Creature(60, 10.0f, {l_pVictim, l_pKiller});
    l_pVictim->m_views[l_pEnemy->m_idSelf] = 0;
    m_pMaster->AdjustReputationWithWitnesses(l_pVictim->m_idSelf, l_pKiller->m_idSelf, kKill);
    // The enemy's faction approves with 2, while the victim's faction takes -10 for the deed and
    // -1 in place of the -20 that a friend would bring, -11 in all.
    EXPECT_EQ(l_pKiller->m_factionChanges, (std::vector<RepChange>{{60, 2}, {10, -10 - 1}}));
}

TEST_F(ReputationTest, AMasterOffendingItsDominatedAssociateCountsAgainstTheSecondFaction)
{
    RepCreature* l_pMaster = Creature(20, 0.0f);
    RepCreature* l_pThrall = Creature(10, 5.0f);
    l_pThrall->m_oidMaster = l_pMaster->m_idSelf;
    l_pThrall->m_nAssociateType = 5;
    // For an associate of type 5 hurt by its own master, this faction stands in for faction 10.
    // The witness of faction 70 therefore counts as a friend, and faction 10 does not change at
    // all.
    l_pThrall->m_pStats->m_nSecondFactionId = 70;
    RepCreature* l_pWitness = Creature(70, 10.0f, {l_pMaster, l_pThrall});
    m_pMaster->AdjustReputationWithWitnesses(l_pThrall->m_idSelf, l_pMaster->m_idSelf, 0);
    // No personal entry about the associate; the witness of the second faction is a friend.
    EXPECT_EQ(l_pMaster->PersonalChanges(), (std::vector<RepChange>{{l_pWitness->m_idSelf, -100}}));
    EXPECT_EQ(l_pMaster->m_factionChanges, (std::vector<RepChange>{{70, -5 - 10}}));

    // A henchman (associate mode 1) attacked by its master: nothing at all.
    l_pMaster->m_lstPersonalReputation.SetSize(0);
    // Both lists are emptied, so that the second part can demand that nothing is recorded.
    l_pMaster->m_factionChanges.clear();
    l_pThrall->m_nAssociateType = 1;
    m_pMaster->AdjustReputationWithWitnesses(l_pThrall->m_idSelf, l_pMaster->m_idSelf, 0);
    EXPECT_TRUE(l_pMaster->m_factionChanges.empty());
    EXPECT_TRUE(l_pMaster->PersonalChanges().empty());
}

TEST_F(ReputationTest, OffencesThatDoNotCountChangeNothing)
{
    RepCreature* l_pVictim = Creature(10, 0.0f);
    RepCreature* l_pOffender = Creature(20, 1.0f);
    // A friend who sees both is present in all the cases, so an offence that was counted by
    // mistake would leave a trace.
    Creature(10, 2.0f, {l_pVictim, l_pOffender});
    const uint32_t l_oidVictim = l_pVictim->m_idSelf;
    const uint32_t l_oidOffender = l_pOffender->m_idSelf;
    struct Case {
        const char* name;
        // Changes the scene before the call. It is a plain function pointer, so the lambdas cannot
        // capture and get what they need as arguments.
        void (*prepare)(RepCreature* a_pVictim, RepCreature* a_pOffender, CServerAIMaster* a_pMaster);
        uint32_t target;
        uint32_t source;
        int32_t kind;
    };
    const auto l_none = [](RepCreature*, RepCreature*, CServerAIMaster*) {};
    const Case l_cases[] = {
        {"SameObject", l_none, l_oidVictim, l_oidVictim, 0},
        {"KindOutOfRange", l_none, l_oidVictim, l_oidOffender, 4},
        {"NegativeKind", l_none, l_oidVictim, l_oidOffender, -1},
        {"TargetNotACreature", l_none, m_pArea->m_idSelf, l_oidOffender, 0},
        {"SourceNotACreature", l_none, l_oidVictim, m_pArea->m_idSelf, 0},
        {"GameMasterSource", [](RepCreature*, RepCreature* o, CServerAIMaster*) { o->m_pStats->m_bIsDM = 1; },
         l_oidVictim, l_oidOffender, 0},
        {"PlotTarget", [](RepCreature* v, RepCreature*, CServerAIMaster*) { v->m_bPlot = 1; }, l_oidVictim,
         l_oidOffender, 0},
        {"TargetInNoArea", [](RepCreature* v, RepCreature*, CServerAIMaster*) { v->SetArea(nullptr); }, l_oidVictim,
         l_oidOffender, 0},
        {"NoTable",
         [](RepCreature*, RepCreature*, CServerAIMaster* m) {
             // The reference is needed so that null is written back into the master's array;
             // otherwise the rows would be deleted a second time with the master.
             for (auto*& r_pRow : m->m_apRepAdjust) {
                 delete r_pRow;
                 r_pRow = nullptr;
             }
         },
         l_oidVictim, l_oidOffender, 0},
    };
    for (const Case& l_case : l_cases) {
        SCOPED_TRACE(l_case.name);
        // The flags and the area are put back after each case, but the deleted table rows are not,
        // so the case without a table has to stay the last one.
        l_case.prepare(l_pVictim, l_pOffender, m_pMaster);
        m_pMaster->AdjustReputationWithWitnesses(l_case.target, l_case.source, l_case.kind);
        EXPECT_TRUE(l_pOffender->m_factionChanges.empty());
        EXPECT_TRUE(l_pOffender->PersonalChanges().empty());
        EXPECT_TRUE(l_pVictim->m_factionChanges.empty());
        l_pOffender->m_pStats->m_bIsDM = 0;
        l_pVictim->m_bPlot = 0;
        l_pVictim->SetArea(m_pArea);
    }
}

}  // namespace serveraimaster_test
