/*
 * Checks how a module follows the world time and how it answers events. A fixture sets the time by
 * hand, calls the module's update or event handler and then looks at three outlets: the time
 * messages sent to the players, the scripts handed to a recording runner, and the module's own
 * members. Heartbeat and calendar share one update call, which does one or the other, so several
 * tests keep the time under the heartbeat interval to reach the calendar. The last tests cover the
 * deletion of creatures, the running of script situations and lookups by tag.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "scriptvm/scriptsituation.h"
#include "platform/os.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverarea/qdsarea.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"
#include "testsupport/stillclock.h"

namespace qdsmodule_clock_test {

// A microsecond counter that never moves: the world time changes only when a test sets it.
using qdv::test::StillClock;

// The time message as a player's client reads it.
struct TimeMessage {
    // The -1 defaults mark parts that a message did not carry, which keeps a missing hour apart
    // from hour 0.
    uint32_t player = 0;
    int flags = -1;
    int phase = -1;
    int64_t transition = -1;
    int hour = -1;
    int day = -1;
    int month = -1;
    int64_t year = -1;
    bool clean = false;
};

// Steps in at the lowest level, where the finished bytes would leave for the player, so the real
// encoding runs and the test reads its result back as a client would.
class CapturingMessage : public CQDSMessage {
public:
    std::vector<TimeMessage> times;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        EXPECT_GE(a_nLength, 3u);
        // The payload starts at offset 3; the two bytes before it must both be 3 for the time
        // message.
        EXPECT_EQ(a_pBytes[1], 3);
        EXPECT_EQ(a_pBytes[2], 3);
        CQDMessage l_reader;
        l_reader.SetReadMessage(a_pBytes + 3, a_nLength - 3, static_cast<int32_t>(a_nPlayerId));
        TimeMessage l_time;
        l_time.player = a_nPlayerId;
        l_time.flags = l_reader.ReadByte();
        // Each flag bit announces one part: 0x01 phase, 0x02 hour, 0x04 day, 0x08 month, 0x10
        // year. Parts that are absent take no bytes, so the reads have to keep this order or later
        // values come out shifted.
        if (l_time.flags & 0x01) {
            l_time.phase = l_reader.ReadByte();
            // Phases 3 and 4 are dawn and dusk, the only ones followed by a transition time.
            // Reading it for day or night would swallow the bytes of the hour and the fields after
            // it.
            if (l_time.phase == 3 || l_time.phase == 4) {
                l_time.transition = l_reader.ReadInt();
            }
        }
        if (l_time.flags & 0x02) {
            l_time.hour = l_reader.ReadByte();
        }
        if (l_time.flags & 0x04) {
            l_time.day = l_reader.ReadByte();
        }
        if (l_time.flags & 0x08) {
            l_time.month = l_reader.ReadByte();
        }
        if (l_time.flags & 0x10) {
            l_time.year = l_reader.ReadDword();
        }
        // Asked after the last read, so it tells whether the flags and the length of the message
        // agree.
        l_time.clean = !l_reader.IsReadOverflow() && !l_reader.IsReadUnderflow();
        times.push_back(l_time);
        return true;
    }
};

struct ScriptRun {
    std::string name;
    uint32_t object;
};

// Stands in for the script runner and keeps the order of calls. An empty script name is recorded
// like any other, which one test relies on.
class RecordingRunner : public CQDSModule::CScriptRunner {
public:
    void RunScript(const CTavString& a_sName, uint32_t a_oidObject) override
    {
        runs.push_back({a_sName.CStr(), a_oidObject});
    }
    void RunScriptSituation(CScriptSituation* a_pSituation, uint32_t a_oidObject) override
    {
        situations.push_back(a_oidObject);
        // The situation is handed over to the runner, so the recorder has to free it; the object
        // id is the one part it keeps.
        delete a_pSituation;
    }
    std::vector<ScriptRun> runs;
    std::vector<uint32_t> situations;
};

// Writes its own id into a vector shared with the other areas, so one list shows the order of
// turns across areas. The vector is held by reference and must outlive the calls to AIUpdate.
class CountingArea : public CQDSArea {
public:
    CountingArea(uint32_t a_nId, std::vector<uint32_t>& r_order) : CQDSArea(a_nId), m_order(r_order) {}
    int AIUpdate() override
    {
        m_order.push_back(m_idSelf);
        return 0;
    }
    std::vector<uint32_t>& m_order;
};

// A running server found through the app manager, with a world timer over a clock that stands
// still, two players, a message object that decodes what it sends, and the module under test
// running its scripts through a recorder. Script i of the module is named "s<i>".
class ModuleClockTest : public ::testing::Test {
protected:
    // The number fits months of 28 days and years of 12 months: 1340 * 12 * 28 is 450240, and five
    // full months add 140, which gives 450380.
    static constexpr uint32_t kDay = 450380;  // year 1340, month 6, day 1

    void SetUp() override
    {
        // The globals are filled from the bottom up: clock, base, resource manager, app manager,
        // and then the server that is built on them.
        qdv::os::SetClock(&m_clock);
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 100000000);
        // The shift needs 64 bits: 8 << 30 is 8589934592, more than a 32-bit int can hold.
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
        g_pAppManager = &m_manager;
        m_pApp = std::make_unique<CServerTavApp>();
        m_pServer = m_pApp->GetInternal();
        m_pServer->m_pGameObjects = new CQDGameObjectArray(1);
        m_pServer->m_pWorldTimer = new CQDWorldTimer;
        m_pServer->m_pWorldTimer->Update();
        m_pServer->m_pMessage = &m_message;
        // Two players with different ids let a test see that a message goes to each of them; the
        // ids add up to 13.
        m_pServer->AddPlayerToList(new CQDSPlayer(4));
        m_pServer->AddPlayerToList(new CQDSPlayer(9));
        m_manager.SetServerApp(m_pApp.get());
        SetTime(kDay, 0);

        m_pModule = std::make_unique<CQDSModule>(CTavString("clocktest"), 0);
        // The module only borrows the runner, which is a member of the fixture.
        m_pModule->m_pScriptRunner = &m_runner;
        for (int32_t i = 0; i < QD_MODULE_SCRIPT_COUNT; ++i) {
            // With the slot number in the name, a recorded name tells which slot was used.
            m_pModule->m_sScripts[i] = CTavString(("s" + std::to_string(i)).c_str());
        }
    }
    void TearDown() override
    {
        // Undoes SetUp roughly backwards. The module is destroyed while the server can still be
        // reached, and the message object is detached first because the fixture holds it by value.
        // Log files are closed before g_pTavBase is cleared.
        m_pModule.reset();
        m_pServer->m_pMessage = nullptr;
        m_manager.SetServerApp(nullptr);
        m_pApp.reset();
        g_pAppManager = nullptr;
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
        qdv::os::SetClock(nullptr);
    }

    CQDWorldTimer& Timer() { return *m_pServer->m_pWorldTimer; }
    // Taken from the timer instead of a fixed number, so the tests hold for whatever length of day
    // it uses.
    uint32_t HourLength() { return Timer().GetMillisecondsPerDay() / 24; }
    void SetTime(uint32_t a_nDay, uint32_t a_nTime) { Timer().SetWorldTimeByDay(a_nDay, a_nTime, 0); }
    void SetHour(uint32_t a_nDay, uint32_t a_nHour, uint32_t a_nExtra = 0)
    {
        SetTime(a_nDay, a_nHour * HourLength() + a_nExtra);
    }
    std::vector<std::string> ScriptNames() const
    {
        std::vector<std::string> l_names;
        for (const ScriptRun& l_run : m_runner.runs) {
            l_names.push_back(l_run.name);
        }
        return l_names;
    }
    std::string Log()
    {
        // Lines may still sit in a buffer, so they are flushed before the file is read.
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    // Declared before m_base, so the temporary directory is there before the base is built and is
    // removed after the base is gone.
    qdv::test::TempInstall m_install;
    StillClock m_clock;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    CQDAppManager m_manager;
    std::unique_ptr<CServerTavApp> m_pApp;
    CServerTavAppInternal* m_pServer = nullptr;
    CapturingMessage m_message;
    RecordingRunner m_runner;
    std::unique_ptr<CQDSModule> m_pModule;
};

// ---- Day phase ----

struct PhaseCase {
    const char* name;
    uint8_t dawn;
    uint8_t dusk;
    // Phase of hours 0 to 23: D day, N night, A dawn, U dusk.
    const char* hours;
};

void PrintTo(const PhaseCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

class DayPhase : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(DayPhase, FollowsTheDawnAndDuskHours)
{
    const PhaseCase& l_case = GetParam();
    std::string l_phases;
    for (uint32_t l_nHour = 0; l_nHour < 24; ++l_nHour) {
        // Turns a phase number into a letter by indexing the string: 1 is D, 2 is N, 3 is A, 4 is
        // U. The blank at index 0 makes a phase of 0 visible as a mismatch.
        l_phases += " DNAU"[CQDSModule::ComputeDayPhase(l_nHour, l_case.dawn, l_case.dusk)];
    }
    EXPECT_EQ(l_phases, l_case.hours);
}

// Dawn and dusk take one hour each. With 6 and 18, hours 0 to 5 are night, 6 is dawn, 7 to 17 day,
// 18 dusk and 19 to 23 night. With 20 and 4 the day wraps round midnight: 21 to 23 and 0 to 3.
// Equal hours leave no dawn, dusk or night at all, and 0 and 23 leave no room for night.
INSTANTIATE_TEST_SUITE_P(
    Hours, DayPhase,
    ::testing::Values(PhaseCase{"Dawn6Dusk18", 6, 18, "NNNNNNADDDDDDDDDDDUNNNNN"},
                      PhaseCase{"Dawn20Dusk4", 20, 4, "DDDDUNNNNNNNNNNNNNNNADDD"},
                      PhaseCase{"BothZero", 0, 0, "DDDDDDDDDDDDDDDDDDDDDDDD"},
                      PhaseCase{"BothSeven", 7, 7, "DDDDDDDDDDDDDDDDDDDDDDDD"},
                      PhaseCase{"Dawn0Dusk23", 0, 23, "ADDDDDDDDDDDDDDDDDDDDDDU"}),
    [](const ::testing::TestParamInfo<PhaseCase>& a_info) { return std::string(a_info.param.name); });

// ---- Calendar and the time message ----

TEST_F(ModuleClockTest, CalendarTellsEveryPlayerOnlyWhatChanged)
{
    m_pModule->m_nDawnHour = 6;
    m_pModule->m_nDuskHour = 18;
    const uint32_t l_nDay = Timer().ConvertCalendarToDay(1372, 11, 27);

    // From the defaults (1340-01-01 hour 0, no phase yet) everything changes.
    EXPECT_EQ(m_pModule->UpdateCalendar(l_nDay, 10 * HourLength(), 0), 0x1f);
    ASSERT_EQ(m_message.times.size(), 2u);
    for (const TimeMessage& l_time : m_message.times) {
        EXPECT_TRUE(l_time.clean);
        EXPECT_EQ(l_time.flags, 0x1f);
        EXPECT_EQ(l_time.phase, QD_DAY_PHASE_DAY);
        EXPECT_EQ(l_time.transition, -1);  // day carries no transition time
        EXPECT_EQ(l_time.hour, 10);
        EXPECT_EQ(l_time.day, 27);
        EXPECT_EQ(l_time.month, 11);
        EXPECT_EQ(l_time.year, 1372);
    }
    // Compares the sum 4 + 9 so that the order in which the players are told does not matter.
    EXPECT_EQ(m_message.times[0].player + m_message.times[1].player, 13u);

    // Minutes only: nothing to tell.
    m_message.times.clear();
    // The added 120000 ms have to be less than an hour of world time, or the hour bit would be
    // set.
    EXPECT_EQ(m_pModule->UpdateCalendar(l_nDay, 10 * HourLength() + 120000, 500), 0);
    EXPECT_TRUE(m_message.times.empty());

    // The next hour.
    EXPECT_EQ(m_pModule->UpdateCalendar(l_nDay, 11 * HourLength(), 500), 0x02);
    ASSERT_EQ(m_message.times.size(), 2u);
    EXPECT_EQ(m_message.times[0].flags, 0x02);
    EXPECT_EQ(m_message.times[0].hour, 11);
    EXPECT_EQ(m_message.times[0].day, -1);

    // Past the end of the year: hour, phase, day, month and year at once.
    m_message.times.clear();
    // Hour 2 is before dawn, so the phase turns to night, and the date differs from 1372-11-27 in
    // day, month and year.
    EXPECT_EQ(m_pModule->UpdateCalendar(Timer().ConvertCalendarToDay(1373, 1, 1), 2 * HourLength(), 0), 0x1f);
    ASSERT_EQ(m_message.times.size(), 2u);
    EXPECT_EQ(m_message.times[1].phase, QD_DAY_PHASE_NIGHT);
    EXPECT_EQ(m_message.times[1].year, 1373);

    uint32_t l_nYear = 0;
    uint32_t l_nMonth = 0;
    uint32_t l_nDayOfMonth = 0;
    uint32_t l_nHour = 0;
    uint8_t l_nPhase = 0;
    // Starts at -1 so that the 0 expected below proves that GetCalendar wrote to it.
    int32_t l_nTransition = -1;
    m_pModule->GetCalendar(l_nYear, l_nMonth, l_nDayOfMonth, l_nHour, l_nPhase, l_nTransition);
    EXPECT_EQ(l_nYear, 1373u);
    EXPECT_EQ(l_nMonth, 1u);
    EXPECT_EQ(l_nDayOfMonth, 1u);
    EXPECT_EQ(l_nHour, 2u);
    EXPECT_EQ(l_nPhase, QD_DAY_PHASE_NIGHT);
    EXPECT_EQ(l_nTransition, 0);
}

TEST_F(ModuleClockTest, TransitionTimeGrowsWhileThePreviousPhaseWasDawn)
{
    m_pModule->m_nDawnHour = 6;
    m_pModule->m_nDuskHour = 18;
    const uint32_t l_nHour = HourLength();
    // One call to UpdateCalendar and the state expected after it. The elapsed time is passed in
    // separately and not worked out from the time of day, so both columns have to be kept in step
    // by hand.
    struct Step {
        uint32_t time;
        uint32_t elapsed;
        uint8_t phase;
        int32_t transition;
    };
    // The first update of dawn still starts from night: 0. The first update of hour 7 counts its
    // time into the dawn that it ends; the next update, begun in day, sets it back to 0.
    const Step l_steps[] = {{5 * l_nHour + 1000, 300, QD_DAY_PHASE_NIGHT, 0},
                            {6 * l_nHour, 1000, QD_DAY_PHASE_DAWN, 0},
                            {6 * l_nHour + 500, 500, QD_DAY_PHASE_DAWN, 500},
                            {6 * l_nHour + 1200, 700, QD_DAY_PHASE_DAWN, 1200},
                            {7 * l_nHour, 800, QD_DAY_PHASE_DAY, 2000},
                            {7 * l_nHour + 100, 100, QD_DAY_PHASE_DAY, 0}};
    for (const Step& l_step : l_steps) {
        m_pModule->UpdateCalendar(kDay, l_step.time, l_step.elapsed);
        SCOPED_TRACE(l_step.time);
        EXPECT_EQ(m_pModule->m_nDayPhase, l_step.phase);
        EXPECT_EQ(m_pModule->m_nTransitionTime, l_step.transition);
    }
    // The dawn message carried the transition time it had then.
    bool l_bSawDawn = false;
    for (const TimeMessage& l_time : m_message.times) {
        if (l_time.phase == QD_DAY_PHASE_DAWN) {
            EXPECT_EQ(l_time.transition, 0);
            EXPECT_EQ(l_time.hour, 6);
            EXPECT_TRUE(l_time.clean);
            l_bSawDawn = true;
        }
    }
    EXPECT_TRUE(l_bSawDawn);
}

// ---- Heartbeat ----

TEST_F(ModuleClockTest, HeartbeatRunsEvery6000MillisecondsOfTheMillisecondPart)
{
    // Counted from the stored time 0, only the time of day counts: not yet due at 5999 ms.
    SetTime(kDay, 5999);
    EXPECT_EQ(m_pModule->UpdateClock(), 0);
    SetTime(kDay, 10000);
    EXPECT_EQ(m_pModule->UpdateClock(), 1);  // the first one only starts the count
    EXPECT_TRUE(m_runner.runs.empty());
    EXPECT_EQ(m_pModule->m_nLastHeartbeatDay, kDay);
    EXPECT_EQ(m_pModule->m_nLastHeartbeatTime, 10000u);

    SetTime(kDay, 15999);
    EXPECT_EQ(m_pModule->UpdateClock(), 0);
    EXPECT_EQ(m_pModule->m_nLastUpdateTime, 15999u);  // the calendar ran instead
    SetTime(kDay, 16000);
    EXPECT_EQ(m_pModule->UpdateClock(), 1);
    ASSERT_EQ(m_runner.runs.size(), 1u);
    EXPECT_EQ(m_runner.runs[0].name, "s0");
    EXPECT_EQ(m_runner.runs[0].object, m_pModule->m_idSelf);

    // A day and 3 seconds later: the millisecond part is 3000.
    SetTime(kDay + 1, 19000);
    EXPECT_EQ(m_pModule->UpdateClock(), 0);
    SetTime(kDay + 1, 22000);
    EXPECT_EQ(m_pModule->UpdateClock(), 1);
    EXPECT_EQ(m_runner.runs.size(), 2u);

    // A clock set back before the last heartbeat does not hold the heartbeat back.
    SetTime(kDay, 500);
    EXPECT_EQ(m_pModule->UpdateClock(), 1);
    EXPECT_EQ(m_pModule->m_nLastHeartbeatDay, kDay);
    EXPECT_EQ(m_pModule->m_nLastHeartbeatTime, 500u);
    EXPECT_EQ(m_runner.runs.size(), 3u);
}

TEST_F(ModuleClockTest, AIUpdateTakesTheModuleThenEachAreaInTurn)
{
    std::vector<uint32_t> l_order;
    // Without areas the module updates itself at every call.
    for (uint32_t i = 0; i < 3; ++i) {
        SetTime(kDay, 100 + i);
        m_pModule->AIUpdate();
        // Position -1 stands for the module's own turn; with no areas it never moves on to an
        // index.
        EXPECT_EQ(m_pModule->m_nAIUpdatePos, -1);
    }
    EXPECT_EQ(m_pModule->m_nLastUpdateTime, 102u);

    // Areas 0x30 and 0x32; 0x31 names no object and is skipped in its turn.
    auto* l_pFirst = new CountingArea(0x30, l_order);  // the object array deletes what it holds
    auto* l_pSecond = new CountingArea(0x32, l_order);
    // AddObjectAtPos answers 0 on success, and so does GetGameObject in the tests below; 1 from
    // the latter means that no object was found.
    ASSERT_EQ(m_pServer->m_pGameObjects->AddObjectAtPos(0x30, l_pFirst), 0);
    ASSERT_EQ(m_pServer->m_pGameObjects->AddObjectAtPos(0x32, l_pSecond), 0);
    m_pModule->m_aAreaIds.Add(0x30);
    m_pModule->m_aAreaIds.Add(0x31);
    m_pModule->m_aAreaIds.Add(0x32);
    std::vector<uint32_t> l_moduleTurns;
    // One round has four turns, the module and three ids, so eight calls make two rounds. The
    // module's turns are calls 0 and 4; calls 2 and 6 fall on 0x31 and record nothing.
    for (uint32_t i = 0; i < 8; ++i) {
        SetTime(kDay, 200 + i);
        const size_t l_nBefore = l_order.size();
        m_pModule->AIUpdate();
        // Each call has its own time, so a stored update time equal to 200 + i can only come from
        // this call, which marks it as the module's turn.
        if (m_pModule->m_nLastUpdateTime == 200 + i) {
            l_moduleTurns.push_back(i);
            EXPECT_EQ(l_order.size(), l_nBefore);
        }
    }
    EXPECT_EQ(l_moduleTurns, (std::vector<uint32_t>{0, 4}));
    EXPECT_EQ(l_order, (std::vector<uint32_t>{0x30, 0x32, 0x30, 0x32}));
    m_pModule->m_aAreaIds.SetSize(0);  // the areas stay the object array's to delete
}

// ---- The pause of the pausing effect ----

TEST_F(ModuleClockTest, TheFirstPauseEndsOnceNoListedCreatureCarriesThePausingEffect)
{
    SetTime(kDay, 10);  // under 6000 ms from the stored time 0: no heartbeat, the calendar runs
    auto* l_pCarrier = new CQDSCreature(0x40, 1);  // registered: the object array deletes it
    auto* l_pEffect = new CGameEffect;
    // Type 64 is the effect that keeps the pause going. Changing it to 63 below makes the same
    // creature stop counting, without removing the effect.
    l_pEffect->m_nType = 64;
    l_pCarrier->m_lstEffects.Add(l_pEffect);
    // Listed ahead of the real creature, so the check has to go on past an id without an object
    // instead of ending the pause there.
    m_pServer->m_lstFirstPauseExempt.Add(0x77);  // names no object
    m_pServer->m_lstFirstPauseExempt.Add(0x40);
    m_pServer->m_nPauseFlags = QD_PAUSE_FIRST;

    EXPECT_EQ(m_pModule->UpdateClock(), 0);
    EXPECT_EQ(m_pServer->m_nPauseFlags, QD_PAUSE_FIRST);

    // Paused by the second flag as well: not the module's pause to end.
    m_pServer->m_nPauseFlags = QD_PAUSE_FIRST | QD_PAUSE_SECOND;
    // The carrier no longer holds the pause, so the second flag alone is the reason why it lasts.
    l_pCarrier->m_lstEffects[0]->m_nType = 63;
    EXPECT_EQ(m_pModule->UpdateClock(), 0);
    EXPECT_EQ(m_pServer->m_nPauseFlags, QD_PAUSE_FIRST | QD_PAUSE_SECOND);

    m_pServer->m_nPauseFlags = QD_PAUSE_FIRST;
    EXPECT_EQ(m_pModule->UpdateClock(), 0);
    EXPECT_EQ(m_pServer->m_nPauseFlags, 0);

    // Asked while nothing is paused, the check starts no pause.
    m_pModule->CheckPauseEnd();
    EXPECT_EQ(m_pServer->m_nPauseFlags, 0);

    // An empty list keeps nothing paused.
    m_pServer->m_lstFirstPauseExempt.SetSize(0);
    m_pServer->m_nPauseFlags = QD_PAUSE_FIRST;
    m_pModule->CheckPauseEnd();
    EXPECT_EQ(m_pServer->m_nPauseFlags, 0);
}

// ---- Events ----

constexpr uint32_t kCaller = 0x200;

// Event parameters: objects 0x101..0x104, integer 0 is 42, floats 1.5, 2.5, 3.5.
CQDScriptEvent* MakeEvent(uint32_t a_nType)
{
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nType;
    for (int32_t i = 0; i < 4; ++i) {
        l_pEvent->SetObject(i, 0x101 + static_cast<uint32_t>(i));
    }
    l_pEvent->SetInteger(0, 42);
    for (int32_t i = 0; i < 3; ++i) {
        // Halves are exact in binary, so multiplying by 10 later gives exactly 15, 25 and 35.
        l_pEvent->SetFloat(i, 1.5f + static_cast<float>(i));
    }
    return l_pEvent;
}

// A case lists only the members that its event changes; the test takes the others from a fresh
// module.
struct EventCase {
    const char* name;
    uint32_t type;
    // Name of the script that runs; empty when none.
    const char* script;
    // The context the event leaves, as "member=value" pairs in member order.
    std::vector<std::pair<std::string, int64_t>> context;
};

void PrintTo(const EventCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

// Every member of the event context, by name.
std::vector<std::pair<std::string, int64_t>> Context(const CQDSModule& a_module)
{
    const CQDSModule& m = a_module;
    return {{"UserDefinedEventNumber", m.m_nUserDefinedEventNumber},
            {"EnteringObject", m.m_oidEnteringObject},
            {"ExitingObject", m.m_oidExitingObject},
            {"ActivatedItem", m.m_oidActivatedItem},
            {"ItemActivator", m.m_oidItemActivator},
            {"ActivationTargetArea", m.m_oidActivationTargetArea},
            {"ActivationTarget", m.m_oidActivationTarget},
            {"ActivationX10", static_cast<int64_t>(m.m_vActivationTargetPosition[0] * 10)},
            {"ActivationY10", static_cast<int64_t>(m.m_vActivationTargetPosition[1] * 10)},
            {"ActivationZ10", static_cast<int64_t>(m.m_vActivationTargetPosition[2] * 10)},
            {"AcquiredItem", m.m_oidAcquiredItem},
            {"ItemAcquiredBy", m.m_oidItemAcquiredBy},
            {"ItemAcquiredFrom", m.m_oidItemAcquiredFrom},
            {"AcquiredStackSize", m.m_nAcquiredStackSize},
            {"UnacquiredItem", m.m_oidUnacquiredItem},
            {"ItemLostBy", m.m_oidItemLostBy},
            {"UnacquiredStackSize", m.m_nUnacquiredStackSize},
            {"DeadPlayer", m.m_oidDeadPlayer},
            {"DyingPlayer", m.m_oidDyingPlayer},
            {"RespawningPlayer", m.m_oidRespawningPlayer},
            {"RestingPlayer", m.m_oidRestingPlayer},
            {"RestEventType", m.m_nRestEventType},
            {"LevellingUpPlayer", m.m_oidLevellingUpPlayer},
            {"CutsceneAborter", m.m_oidCutsceneAborter},
            {"EquippedItem", m.m_oidEquippedItem},
            {"ItemEquippedBy", m.m_oidItemEquippedBy},
            {"UnequippedItem", m.m_oidUnequippedItem},
            {"ItemUnequippedBy", m.m_oidItemUnequippedBy}};
}

class ModuleEvent : public ModuleClockTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(ModuleEvent, StoresItsContextAndRunsItsScript)
{
    const EventCase& l_case = GetParam();
    // The context of a fresh module, with the case's members changed.
    std::vector<std::pair<std::string, int64_t>> l_expected = Context(*m_pModule);
    for (const auto& l_member : l_case.context) {
        // Catches a misspelt member name in a case, which would otherwise change nothing in the
        // expected context and be overlooked.
        bool l_bKnown = false;
        for (auto& l_entry : l_expected) {
            if (l_entry.first == l_member.first) {
                l_entry.second = l_member.second;
                l_bKnown = true;
            }
        }
        ASSERT_TRUE(l_bKnown) << l_member.first;
    }

    m_pModule->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, kCaller, MakeEvent(l_case.type), kDay, 1234);

    EXPECT_EQ(Context(*m_pModule), l_expected);
    if (l_case.script[0] != '\0') {
        ASSERT_EQ(m_runner.runs.size(), 1u);
        EXPECT_EQ(m_runner.runs[0].name, l_case.script);
        // Scripts run on the module itself; the caller reaches them just through the stored
        // context.
        EXPECT_EQ(m_runner.runs[0].object, m_pModule->m_idSelf);
    } else {
        EXPECT_TRUE(m_runner.runs.empty());
    }
}

// Slot numbers do not follow the type numbers: type 17 runs slot 2 and type 16 slot 3. Some events
// take their subject from the caller (UnacquireItem, PlayerDeath), others from object 0
// (AcquireItem, ClientEnter). The last three cases run no script and leave the context alone; in
// the first of them the caller 0x200 names no object to destroy.
INSTANTIATE_TEST_SUITE_P(
    Types, ModuleEvent,
    ::testing::Values(EventCase{"Heartbeat", 0, "s0", {}},
                      EventCase{"UserDefined", 11, "s1", {{"UserDefinedEventNumber", 42}}},
                      EventCase{"ModuleLoad", 17, "s2", {}},
                      EventCase{"ModuleStart", 16, "s3", {}},
                      EventCase{"ClientEnter", 14, "s4", {{"EnteringObject", 0x101}}},
                      EventCase{"ClientLeave", 15, "s5", {{"ExitingObject", 0x101}}},
                      EventCase{"ActivateItem",
                                18,
                                "s6",
                                {{"ActivatedItem", 0x101},
                                 {"ItemActivator", 0x102},
                                 {"ActivationTargetArea", 0x103},
                                 {"ActivationTarget", 0x104},
                                 {"ActivationX10", 15},
                                 {"ActivationY10", 25},
                                 {"ActivationZ10", 35}}},
                      EventCase{"AcquireItem",
                                19,
                                "s7",
                                {{"AcquiredItem", 0x101},
                                 {"ItemAcquiredBy", 0x102},
                                 {"ItemAcquiredFrom", 0x103},
                                 {"AcquiredStackSize", 42}}},
                      EventCase{"UnacquireItem",
                                20,
                                "s8",
                                {{"UnacquiredItem", 0x101}, {"ItemLostBy", kCaller}, {"UnacquiredStackSize", 42}}},
                      EventCase{"PlayerDeath", 10, "s9", {{"DeadPlayer", kCaller}}},
                      EventCase{"PlayerDying", 32, "s10", {{"DyingPlayer", kCaller}}},
                      EventCase{"RespawnButton", 33, "s11", {{"RespawningPlayer", kCaller}}},
                      EventCase{"PlayerRest", 35, "s12", {{"RestingPlayer", kCaller}, {"RestEventType", 42}}},
                      EventCase{"PlayerLevelUp", 37, "s13", {{"LevellingUpPlayer", kCaller}}},
                      EventCase{"CutsceneAbort", 38, "s14", {{"CutsceneAborter", kCaller}}},
                      EventCase{"PlayerEquipItem", 39, "s15", {{"EquippedItem", 0x101}, {"ItemEquippedBy", 0x102}}},
                      EventCase{"PlayerUnequipItem",
                                40,
                                "s16",
                                {{"UnequippedItem", 0x101}, {"ItemUnequippedBy", 0x102}}},
                      EventCase{"DestroyCreatureWithoutCreature", 36, "", {}},
                      EventCase{"Unknown", 12, "", {}},
                      EventCase{"Chat", 34, "", {}}),
    [](const ::testing::TestParamInfo<EventCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(ModuleClockTest, HeartbeatEventStoresItsTimeAsTheLastHeartbeat)
{
    // The world timer still stands at kDay and 0, so the stored values can only come from the last
    // two arguments.
    m_pModule->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, kCaller, MakeEvent(0), kDay + 3, 4321);
    EXPECT_EQ(m_pModule->m_nLastHeartbeatDay, kDay + 3);
    EXPECT_EQ(m_pModule->m_nLastHeartbeatTime, 4321u);
}

TEST_F(ModuleClockTest, ClientEnterAndLeaveLogTheObjectId)
{
    m_pModule->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, kCaller, MakeEvent(14), kDay, 0);
    m_pModule->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, kCaller, MakeEvent(15), kDay, 0);
    // The id 0x101 is logged in hexadecimal without a prefix. The whole file is compared, so any
    // extra log line during the test would fail it.
    EXPECT_EQ(Log(), "THIS IS THE CLIENT'S OBJID ON ENTER :: 101\nTHIS IS THE CLIENT'S OBJID ON EXIT :: 101\n");
}

TEST_F(ModuleClockTest, AnEmptyScriptNameIsHandedOnUnchanged)
{
    // The runner decides that an empty name runs nothing; the module does not skip the call.
    m_pModule->m_sScripts[QD_MODULE_SCRIPT_MODULE_LOAD] = CTavString();
    m_pModule->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, kCaller, MakeEvent(17), kDay, 0);
    EXPECT_EQ(ScriptNames(), (std::vector<std::string>{""}));
}

TEST_F(ModuleClockTest, DestroyEventDeletesTheCallingCreatureOnly)
{
    new CQDSCreature(0x50, 1);  // registered under 0x50
    // The creature to delete is the caller, 0x50; the object parameters of the event play no part.
    // The pointer from new is not kept, because the creature is gone after this call.
    m_pModule->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, 0x50, MakeEvent(36), kDay, 0);
    CQDGameObject* l_pObject = nullptr;
    EXPECT_EQ(m_pServer->m_pGameObjects->GetGameObject(0x50, l_pObject), 1);

    // A caller that is no creature stays.
    ASSERT_EQ(m_pServer->m_pGameObjects->AddObjectAtPos(0x51, new CQDGameObject(QD_OBJECT_TYPE_PLACEABLE, 0x51)), 0);
    m_pModule->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, 0x51, MakeEvent(36), kDay, 0);
    EXPECT_EQ(m_pServer->m_pGameObjects->GetGameObject(0x51, l_pObject), 0);
    EXPECT_TRUE(m_runner.runs.empty());
}

TEST_F(ModuleClockTest, SituationsRunOnBehalfOfTheModuleAndOtherKindsRunNothing)
{
    m_pModule->EventHandler(QD_AI_EVENT_RUN_SITUATION, kCaller, new CScriptSituation, kDay, 0);
    // A null situation must be dropped before it reaches the runner, which would record it as a
    // second entry.
    m_pModule->EventHandler(QD_AI_EVENT_RUN_SITUATION, kCaller, nullptr, kDay, 0);
    EXPECT_EQ(m_runner.situations, (std::vector<uint32_t>{m_pModule->m_idSelf}));
    // Kinds the module does not answer: the data is freed, nothing runs.
    m_pModule->EventHandler(QD_AI_EVENT_APPLY_EFFECT, kCaller, new CGameEffect, kDay, 0);
    // A script event without data has no type to read, so the handler has to test the pointer
    // first.
    m_pModule->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, kCaller, nullptr, kDay, 0);
    EXPECT_TRUE(m_runner.runs.empty());
}

// ---- Tag lookups through the running server ----

TEST_F(ModuleClockTest, WaypointLookupUsesTheServersObjects)
{
    auto* l_pWaypoint = new CQDGameObject(QD_OBJECT_TYPE_WAYPOINT, 0x60);  // the array deletes it
    ASSERT_EQ(m_pServer->m_pGameObjects->AddObjectAtPos(0x60, l_pWaypoint), 0);
    m_pModule->AddObjectToTagTable("WP_Start", 0x60);
    // Id 0x61 has the same tag but no object behind it. FindObjectByTag returns it as the one
    // added last, without looking for the object, while FindWaypointByTag passes over it to reach
    // the waypoint 0x60.
    m_pModule->AddObjectToTagTable("WP_Start", 0x61);
    EXPECT_EQ(m_pModule->FindObjectByTag("WP_Start", 0), 0x61u);
    EXPECT_EQ(m_pModule->FindWaypointByTag("WP_Start"), 0x60u);
    EXPECT_EQ(m_pModule->RemoveObjectFromTagTable("WP_Start", 0x60), 1);
    // The tag still leads to 0x61, but as that is no waypoint the lookup ends with the invalid id.
    EXPECT_EQ(m_pModule->FindWaypointByTag("WP_Start"), QD_OBJECT_INVALID);
}

}  // namespace qdsmodule_clock_test
