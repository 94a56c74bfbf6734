/*
 * Drives a one-area server through AIUpdate, SetWeather, EventHandler and the calls that apply
 * effects or change ambient sound, then checks what came out. AreaEventsTest loads the area, fixes
 * the game clock and replaces the random source with a scripted queue, so weather rolls and
 * elapsed times are exact. Tests write the area's fields directly, make the call, and read the
 * results from three places: the area's own fields, the captured messages in m_message.sent and
 * the script names in m_runner.runs. Parameterized suites built on the same fixture run tables of
 * cases for weather, PVP notices and ambient setters. Messages reach a player through a controlled
 * creature, so tests that expect traffic add one first.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "areafixture.h"
#include "platform/crtrand.h"
#include "serverarea/qdsambientsound.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdseventrecords.h"

namespace qdv::test::area {
namespace {

// Draws given in order; a draw past them fails the test.
class ScriptedRand : public qdv::CrtRandSource {
public:
    int Next() override
    {
        if (draws.empty()) {
            // ADD_FAILURE records the failure without leaving the function, so a value must still
            // be returned; taken is not raised for such a draw.
            ADD_FAILURE() << "an unexpected draw";
            return 0;
        }
        const int l_nDraw = draws.front();
        draws.pop_front();
        ++taken;
        return l_nDraw;
    }
    std::deque<int> draws;
    int taken = 0;
};

// (weather, on) of every weather message.
std::vector<std::pair<int, int>> WeatherMessages(const std::vector<SentMessage>& a_sent)
{
    std::vector<std::pair<int, int>> l_weather;
    for (const SentMessage& l_message : a_sent) {
        // Other messages may sit in the same capture, so they are skipped rather than counted as
        // errors.
        if (l_message.major == QD_MAJOR_AREA && l_message.minor == QD_MINOR_AREA_WEATHER) {
            BodyReader l_reader(l_message);
            // The reads must follow the order of the body: the weather byte first, then the flag.
            const int l_nWeather = l_reader->ReadByte();
            const int l_bOn = l_reader->ReadBool();
            EXPECT_FALSE(l_reader->IsReadOverflow());
            l_weather.emplace_back(l_nWeather, l_bOn);
        }
    }
    return l_weather;
}

class AreaEventsTest : public AreaTest {
protected:
    // The base fixture must be set up before the area can be loaded. The random source goes in
    // before the load with an empty queue, so a draw through it during loading would fail the test
    // too.
    void SetUp() override
    {
        AreaTest::SetUp();
        qdv::SetCrtRandSource(&m_rand);
        AreaLayout l_layout;
        l_layout.m_nWidth = 8;
        l_layout.m_nHeight = 1;
        m_pArea = LoadOneArea(l_layout);
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use m_pArea
        // without a null check.
        ASSERT_NE(m_pArea, nullptr);
        // The module's load set its own start date; the tests count from the start of kDay.
        SetTime(kDay, 0);
        // These must agree with the clock set above: the first AIUpdate then sees no elapsed time,
        // and a fresh roll leaves the timer at the full interval.
        m_pArea->m_nLastWeatherDay = kDay;
        m_pArea->m_nLastWeatherTime = 0;
        m_pArea->m_sScripts[CQDSArea::SCRIPT_ON_HEARTBEAT] = "beat";
        m_pArea->m_sScripts[CQDSArea::SCRIPT_ON_USER_DEFINED] = "user";
        m_pArea->m_sScripts[CQDSArea::SCRIPT_ON_ENTER] = "enter";
        m_pArea->m_sScripts[CQDSArea::SCRIPT_ON_EXIT] = "exit";
    }
    void TearDown() override
    {
        // The source is a member of this fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        qdv::SetCrtRandSource(nullptr);
        AreaTest::TearDown();
    }

    ScriptedRand m_rand;
    CQDSArea* m_pArea = nullptr;
};

// ---- Weather ----

struct RollCase {
    const char* name;
    uint8_t rain;
    uint8_t snow;
    // The roll test takes a nonzero value to mean that no draw is made and the timer stays at 0.
    uint32_t flags;
    int32_t started;
    // Counts modulo 100 against the chance: 130 acts as 30, which is not below a chance of 30,
    // while 29 is.
    int draw;
    // Stopping clears only the started flag; the current weather keeps its value, as
    // RainStopsAtItsChance expects with 1 here and 0 in startedAfter.
    uint8_t weatherAfter;
    int32_t startedAfter;
    std::vector<std::pair<int, int>> messages;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name on a
// failure instead of the raw bytes of the struct.
void PrintTo(const RollCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

class WeatherRolls : public AreaEventsTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(WeatherRolls, StartAndStopTheAreasWeather)
{
    const RollCase& l_case = GetParam();
    AddPlayerCreature(m_pArea, 3, 5, 5);
    m_pArea->m_nChanceRain = l_case.rain;
    m_pArea->m_nChanceSnow = l_case.snow;
    m_pArea->m_nFlags = l_case.flags;
    m_pArea->m_bWeatherStarted = l_case.started;
    // Weather that has started must also be the shown weather, or the area's state would
    // contradict itself before the roll. RainKeepsBelowItsChance then expects no message, since
    // nothing changes.
    if (l_case.started) {
        m_pArea->m_nCurrentWeather = CQDSArea::kWeatherRain;
        m_pArea->m_nShownWeather = CQDSArea::kWeatherRain;
    }
    // One draw is queued even for the interior case, where taken must stay 0; a second roll in the
    // same update would empty the queue and fail.
    m_rand.draws = {l_case.draw};
    m_pArea->AIUpdate();
    EXPECT_EQ(m_pArea->m_nCurrentWeather, l_case.weatherAfter);
    EXPECT_EQ(m_pArea->m_bWeatherStarted, l_case.startedAfter);
    EXPECT_EQ(WeatherMessages(m_message.sent), l_case.messages);
    EXPECT_EQ(m_rand.taken, l_case.flags != 0 ? 0 : 1);
    EXPECT_EQ(m_pArea->m_nWeatherTimer, l_case.flags != 0 ? 0u : CQDSArea::kWeatherRollInterval);
}

// With rain 30 and snow 100, a draw of 50 misses the rain chance and no second draw is made for
// snow, so the area stays dry. Snow gets its roll in the case where the rain chance is 0. The
// lambda turns case names into test names, which must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Chances, WeatherRolls,
    ::testing::Values(RollCase{"RainCertain", 100, 0, 0, 0, 99, 1, 1, {{1, 1}}},
                      RollCase{"SnowWithoutRain", 0, 100, 0, 0, 99, 2, 1, {{2, 1}}},
                      RollCase{"BothChancesRollForRainOnly", 30, 100, 0, 0, 50, 0, 0, {}},
                      RollCase{"RainKeepsBelowItsChance", 30, 0, 0, 1, 29, 1, 1, {}},
                      RollCase{"RainStopsAtItsChance", 30, 0, 0, 1, 130, 1, 0, {{1, 0}}},
                      RollCase{"InteriorNeverRolls", 100, 0, CQDSArea::kFlagInterior, 0, 0, 0, 0, {}}),
    [](const ::testing::TestParamInfo<RollCase>& a_info) { return std::string(a_info.param.name); });

// The first update rolls at once because the timer starts at 0, and sets it to 300000. At 299999
// the timer is down to 1, and at 300000 it reaches 0 without a draw in that same update. The roll
// falls to the next update that finds the timer at 0 and no forced weather.
TEST_F(AreaEventsTest, TheNextRollComesFiveMinutesOfGameTimeLaterAndAForcedWeatherStopsThem)
{
    m_pArea->m_nChanceRain = 50;
    m_rand.draws = {0, 0};
    m_pArea->AIUpdate();
    SetTime(kDay, 299999);
    m_pArea->AIUpdate();
    EXPECT_EQ(m_rand.taken, 1);
    EXPECT_EQ(m_pArea->m_nWeatherTimer, 1u);
    SetTime(kDay, 300000);
    m_pArea->AIUpdate();
    EXPECT_EQ(m_pArea->m_nWeatherTimer, 0u);
    m_pArea->m_nForcedWeather = CQDSArea::kWeatherSnow;
    SetTime(kDay, 400000);
    m_pArea->AIUpdate();
    EXPECT_EQ(m_rand.taken, 1);
    // The clock has not moved since the forced update, so the second draw comes from lifting the
    // forced weather and not from more time passing.
    m_pArea->m_nForcedWeather = CQDSArea::kWeatherOwn;
    m_pArea->AIUpdate();
    EXPECT_EQ(m_rand.taken, 2);
}

struct OwnWeatherCase {
    const char* name;
    uint32_t flags;
    uint8_t shown;
    uint8_t current;
    std::vector<std::pair<int, int>> messages;
    uint8_t currentAfter;
    uint8_t shownAfter;
};

void PrintTo(const OwnWeatherCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

// Each case starts from a pair of shown and current weather and makes the same kWeatherOwn
// request, so the outcome depends on that pair and the interior flag alone.
class OwnWeather : public AreaEventsTest, public ::testing::WithParamInterface<OwnWeatherCase> {};

TEST_P(OwnWeather, ReturnsToTheAreasWeather)
{
    const OwnWeatherCase& l_case = GetParam();
    AddPlayerCreature(m_pArea, 3, 5, 5);
    m_pArea->m_nFlags = l_case.flags;
    m_pArea->m_nShownWeather = l_case.shown;
    m_pArea->m_nCurrentWeather = l_case.current;
    m_pArea->SetWeather(CQDSArea::kWeatherOwn, 1);
    EXPECT_EQ(WeatherMessages(m_message.sent), l_case.messages);
    EXPECT_EQ(m_pArea->m_nCurrentWeather, l_case.currentAfter);
    EXPECT_EQ(m_pArea->m_nShownWeather, l_case.shownAfter);
}

// Equal values send nothing. A change from one weather to another sends one start message, such as
// (2, 1) for rain to snow, with no stop for the old one; a stop is sent when the current weather
// is 0. In the interior the rain is stopped and current becomes 255. With nothing shown, 255
// itself is sent and becomes the shown value, while current stays 1.
INSTANTIATE_TEST_SUITE_P(
    Requests, OwnWeather,
    ::testing::Values(OwnWeatherCase{"AlreadyShown", 0, 1, 1, {}, 1, 1},
                      OwnWeatherCase{"InteriorShowingRain", CQDSArea::kFlagInterior, 1, 0, {{1, 0}}, 255, 0},
                      OwnWeatherCase{"RainShownSnowCurrent", 0, 1, 2, {{2, 1}}, 2, 2},
                      OwnWeatherCase{"RainShownNothingCurrent", 0, 1, 0, {{1, 0}}, 0, 0},
                      OwnWeatherCase{"SnowShownRainCurrent", 0, 2, 1, {{1, 1}}, 1, 1},
                      OwnWeatherCase{"SnowShownNothingCurrent", 0, 2, 0, {{2, 0}}, 0, 0},
                      OwnWeatherCase{"NothingShownRequestStays", 0, 0, 1, {{255, 1}}, 1, 255}),
    [](const ::testing::TestParamInfo<OwnWeatherCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(AreaEventsTest, WeatherGoesOnlyToPlayersWhoseObjectStandsInTheArea)
{
    AddPlayerCreature(m_pArea, 3, 5, 5);
    TestObject* l_pAway = AddPlayerCreature(m_pArea, 4, 6, 5);
    // Only the object's own area id is changed after it was added, so the test shows that this id
    // decides who receives the message.
    l_pAway->m_oidArea = 0x12345;
    m_pArea->SetWeather(CQDSArea::kWeatherSnow, 1);
    ASSERT_EQ(m_message.sent.size(), 1u);
    EXPECT_EQ(m_message.sent[0].player, 3u);
}

// ---- Heartbeat and events ----

TEST_F(AreaEventsTest, TheFirstHeartbeatOnlyRecordsTheTimeAndLaterOnesComeEverySixSeconds)
{
    // An interior area makes no weather roll; without the flag the first update would draw from
    // the empty queue and fail the test.
    m_pArea->m_nFlags = CQDSArea::kFlagInterior;
    SetTime(kDay, 4000);
    EXPECT_EQ(m_pArea->AIUpdate(), 0);
    SetTime(kDay, 10000);
    // The return value tells that a heartbeat was due, not that a script ran: this one returns 1
    // with no run. The period counts from here, so 15999 is 5999 ms later and too early, and 16000
    // is exactly 6000 and due.
    EXPECT_EQ(m_pArea->AIUpdate(), 1);
    EXPECT_TRUE(m_runner.runs.empty());
    SetTime(kDay, 15999);
    EXPECT_EQ(m_pArea->AIUpdate(), 0);
    SetTime(kDay, 16000);
    EXPECT_EQ(m_pArea->AIUpdate(), 1);
    EXPECT_EQ(m_runner.runs, (std::vector<std::string>{"beat"}));
    EXPECT_EQ(m_runner.objects[0], m_pArea->m_idSelf);
}

// Integer 0 carries the number of a user-defined event; the other event types used here leave it
// at 0. The tests hand the new event to EventHandler and do not touch or delete it afterwards.
CQDScriptEvent* ScriptEvent(uint32_t a_nType, int32_t a_nInteger = 0)
{
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nType;
    l_pEvent->SetInteger(0, a_nInteger);
    return l_pEvent;
}

TEST_F(AreaEventsTest, ScriptEventsRecordTheirSubjectAndRunTheirScripts)
{
    // Type 0 runs the heartbeat script and records the day and time passed to the handler. The
    // later events pass time 0, and the 777 checked below shows that they leave the heartbeat time
    // alone.
    m_pArea->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, 0x44, ScriptEvent(0), kDay, 777);
    m_pArea->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, 0x44, ScriptEvent(11, 42), kDay, 0);
    m_pArea->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, 0x45, ScriptEvent(13), kDay, 0);
    // An event type without a script here, a null event and an effect event must all pass without
    // running a script or changing the recorded subjects. The exit from 0x45 therefore remains the
    // last one left.
    m_pArea->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, 0x46, ScriptEvent(5), kDay, 0);
    m_pArea->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, 0x46, nullptr, kDay, 0);
    m_pArea->EventHandler(QD_AI_EVENT_APPLY_EFFECT, 0x46, new CGameEffect, kDay, 0);
    EXPECT_EQ(m_runner.runs, (std::vector<std::string>{"beat", "user", "exit"}));
    EXPECT_EQ(m_pArea->m_nLastHeartbeatDay, kDay);
    EXPECT_EQ(m_pArea->m_nLastHeartbeatTime, 777u);
    EXPECT_EQ(m_pArea->m_nLastUserDefinedEvent, 42);
    EXPECT_EQ(m_pArea->m_oidLastLeft, 0x45u);
}

struct NoticeCase {
    const char* name;
    // A value of 3 takes over the server's setting; the other values are limited by it.
    uint8_t area;
    int32_t server;
    const char* text;
};

void PrintTo(const NoticeCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

class PVPNotice : public AreaEventsTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(PVPNotice, TellsAnEnteringPlayerTheAreasSettingAfterTheEnterScript)
{
    const NoticeCase& l_case = GetParam();
    TestObject* l_pCreature = AddPlayerCreature(m_pArea, 6, 5, 5);
    m_pArea->m_nPVPSetting = l_case.area;
    m_pServer->m_pServerOptions->m_nPVPSetting = l_case.server;
    m_pArea->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, l_pCreature->m_idSelf, ScriptEvent(12), kDay, 0);
    // The second id belongs to no player's creature. Its enter script still runs and it becomes
    // the last entered object, but no second notice goes out.
    m_pArea->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, 0x7f000123, ScriptEvent(12), kDay, 0);
    EXPECT_EQ(m_runner.runs, (std::vector<std::string>{"enter", "enter"}));
    EXPECT_EQ(m_pArea->m_oidLastEntered, 0x7f000123u);
    ASSERT_EQ(m_message.sent.size(), 1u) << "only a player's creature gets the notice";
    EXPECT_EQ(m_message.sent[0].player, 6u);
    EXPECT_EQ(m_message.sent[0].chat, l_case.text);
}

// The notice names the stricter of the two settings: a full area on a party server gives party, a
// party area on a full server also gives party, and a server set to none overrides a full area.
INSTANTIATE_TEST_SUITE_P(
    Settings, PVPNotice,
    ::testing::Values(NoticeCase{"ServersSettingParty", 3, CQDPlayOptions::kPVPParty, "pvp party"},
                      NoticeCase{"FullAreaOnPartyServer", 2, CQDPlayOptions::kPVPParty, "pvp party"},
                      NoticeCase{"FullAreaOnFullServer", 2, CQDPlayOptions::kPVPFull, "pvp full"},
                      NoticeCase{"PartyAreaOnFullServer", 1, CQDPlayOptions::kPVPFull, "pvp party"},
                      NoticeCase{"NoneServer", 2, CQDPlayOptions::kPVPNone, "pvp none"}),
    [](const ::testing::TestParamInfo<NoticeCase>& a_info) { return std::string(a_info.param.name); });

TEST_F(AreaEventsTest, ADeferredPlacementPutsAPlaceableIntoTheAreaAndIgnoresOtherKinds)
{
    auto* l_pPlaceable = new CQDSPlaceable(QD_OBJECT_INVALID);
    auto* l_pItem = new CQDSItem(QD_OBJECT_INVALID);
    // The casts give both pointers one type, without which the braced list could not be deduced.
    // Each object gets its own record, and the record refers to the object only by id, so the
    // handler has to look it up.
    for (CQDSObject* l_pObject : {static_cast<CQDSObject*>(l_pPlaceable), static_cast<CQDSObject*>(l_pItem)}) {
        auto* l_pRecord = new CQDSBodyBagRecord;
        l_pRecord->m_oidBodyBag = l_pObject->m_idSelf;
        l_pRecord->m_vPosition[0] = 12.0f;
        m_pArea->EventHandler(QD_AI_EVENT_BODY_BAG, 0, l_pRecord, kDay, 0);
    }
    // Stops the test on a wrong count, since the next line indexes the list.
    ASSERT_EQ(m_pArea->m_aGameObjects.num, 1);
    EXPECT_EQ(m_pArea->m_aGameObjects[0], l_pPlaceable->m_idSelf);
    EXPECT_EQ(l_pPlaceable->m_vPosition[0], 12.0f);
    EXPECT_EQ(l_pPlaceable->GetArea(), m_pArea) << "the placeable's own placement ran";
    EXPECT_EQ(l_pItem->GetArea(), nullptr);
}

// ---- Effects at a location ----

TEST_F(AreaEventsTest, AVisualEffectReachesPlayersWithinItsRadiusPlus45)
{
    // The player stands at x 55 and the effect at x 5 on the same y, so the distance is exactly
    // 50. Reach is the radius plus 45 and includes its edge: 49 falls short and 50 arrives.
    AddPlayerCreature(m_pArea, 3, 55.0f, 5.0f);
    auto l_fnSentTo = [this](uint16_t a_nEffect) {
        // Clearing first makes the returned size the count for this call alone. It also discards
        // the earlier messages, which is why the body of effect 2 is read before the call for
        // effect 0.
        m_message.sent.clear();
        m_pArea->BroadcastVisualEffect(a_nEffect, 5.0f, 5.0f, 0.0f);
        return m_message.sent.size();
    };
    EXPECT_EQ(l_fnSentTo(1), 0u) << "RADIUS 4 reaches 49";
    ASSERT_EQ(l_fnSentTo(2), 1u) << "RADIUS 5 reaches 50";
    EXPECT_EQ(m_message.sent[0].player, 3u);
    EXPECT_EQ(m_message.sent[0].major, QD_MAJOR_AREA);
    EXPECT_EQ(m_message.sent[0].minor, QD_MINOR_AREA_VISUAL_EFFECT);
    BodyReader l_reader(m_message.sent[0]);
    EXPECT_EQ(l_reader->ReadWord(), 2);
    EXPECT_EQ(l_reader->ReadFloat(), 5.0f);
    EXPECT_EQ(l_reader->ReadFloat(), 5.0f);
    EXPECT_EQ(l_reader->ReadFloat(), 0.0f);
    EXPECT_FALSE(l_reader->IsReadOverflow());
    EXPECT_EQ(l_fnSentTo(0), 0u) << "no RADIUS: 45";
}

// The area of effect made last in the area (the highest id); null when there is none.
CQDSAreaOfEffectObject* NewestAreaEffect(CServerTavAppInternal* a_pServer, const CQDSArea& a_area)
{
    CQDSAreaOfEffectObject* l_pNewest = nullptr;
    for (int32_t i = 0; i < a_area.m_aGameObjects.num; ++i) {
        CQDGameObject* l_pObject = a_pServer->GetGameObject(a_area.m_aGameObjects[i]);
        CQDSAreaOfEffectObject* l_pZone = l_pObject != nullptr ? l_pObject->AsServerAreaOfEffectObject() : nullptr;
        // Picks by id and not by position in the list, and skips ids that no longer resolve or
        // that belong to other kinds of object.
        if (l_pZone != nullptr && (l_pNewest == nullptr || l_pZone->m_idSelf > l_pNewest->m_idSelf)) {
            l_pNewest = l_pZone;
        }
    }
    return l_pNewest;
}

TEST_F(AreaEventsTest, ALinkEffectPlaysItsVisualEffectAndPlacesItsAreaOfEffect)
{
    AddPlayerCreature(m_pArea, 3, 10.0f, 5.0f);
    // The two linked effects are told apart by type: 30 carries the visual effect's number in
    // integer 0, and 31 carries the shape row there and the enter script in string 0. The integer
    // count is set before the values.
    auto* l_pVisual = new CGameEffect;
    l_pVisual->m_nType = 30;
    l_pVisual->SetNumIntegers(1);
    l_pVisual->SetInteger(0, 2);
    auto* l_pAreaEffect = new CGameEffect;
    l_pAreaEffect->m_nType = 31;
    l_pAreaEffect->SetNumIntegers(1);
    l_pAreaEffect->SetInteger(0, 7);
    l_pAreaEffect->SetString(0, CTavString("on_enter"));
    auto* l_pLink = new CGameEffect;
    l_pLink->m_nType = 40;
    l_pLink->SetLinked(l_pVisual, l_pAreaEffect);
    m_pArea->ApplyEffectAtLocation(l_pLink, 12.0f, 5.0f, 0.0f, 0.0f, 1.0f, 0.0f);

    // At least one message is asked for, not exactly one, so further messages after the visual
    // effect do not fail the test.
    ASSERT_GE(m_message.sent.size(), 1u);
    EXPECT_EQ(m_message.sent[0].minor, QD_MINOR_AREA_VISUAL_EFFECT);
    // The link itself adds no object: the list holds one entry for the creature and one for the
    // zone.
    EXPECT_EQ(m_pArea->m_aGameObjects.num, 2) << "the player's creature and the area of effect";
    CQDSAreaOfEffectObject* l_pZone = NewestAreaEffect(m_pServer, *m_pArea);
    ASSERT_NE(l_pZone, nullptr);
    EXPECT_EQ(l_pZone->m_nAreaEffectId, 7) << "the effect's shape row";
    EXPECT_EQ(l_pZone->m_sScripts[CQDSAreaOfEffectObject::SCRIPT_ENTER], "on_enter");
    EXPECT_EQ(l_pZone->m_vPosition[0], 12.0f);
}

TEST_F(AreaEventsTest, AMagicalAreaOfEffectIsRecordedWithAServerObjectCreatorAndLosesAnyOtherCreator)
{
    TestObject* l_pCaster = new TestObject(QD_OBJECT_TYPE_CREATURE);
    struct Case {
        uint32_t creator;
        uint16_t subType;
        uint32_t createdWith;
        bool recorded;
    };
    // The caster is kept as creator for both subtypes, but only the magical zone is recorded with
    // it. The area's own id is replaced by QD_OBJECT_INVALID, while 0x7f000999 is passed on
    // unchanged, and neither leads to a record.
    const Case l_cases[] = {
        {l_pCaster->m_idSelf, CGameEffect::SUBTYPE_MAGICAL, l_pCaster->m_idSelf, true},
        {l_pCaster->m_idSelf, CGameEffect::SUBTYPE_SUPERNATURAL, l_pCaster->m_idSelf, false},
        {m_pArea->m_idSelf, CGameEffect::SUBTYPE_MAGICAL, QD_OBJECT_INVALID, false},
        {0x7f000999, CGameEffect::SUBTYPE_MAGICAL, 0x7f000999, false},
    };
    for (const Case& l_case : l_cases) {
        // The same caster serves several cases, so its list is emptied to keep the first case's
        // record out of the later counts.
        l_pCaster->m_lstEffectTargets.SetSize(0);
        auto* l_pEffect = new CGameEffect;
        l_pEffect->m_nType = 31;
        l_pEffect->m_nSubType = l_case.subType;
        l_pEffect->m_oidCreator = l_case.creator;
        // Zones from earlier cases stay in the area, so the count is compared with the one before
        // the call and the new zone is found by its highest id.
        const int32_t l_nBefore = m_pArea->m_aGameObjects.num;
        m_pArea->ApplyEffectAtLocation(l_pEffect, 3.0f, 3.0f, 0.0f, 0.0f, 1.0f, 0.0f);
        ASSERT_EQ(m_pArea->m_aGameObjects.num, l_nBefore + 1) << std::hex << l_case.creator;
        CQDSAreaOfEffectObject* l_pZone = NewestAreaEffect(m_pServer, *m_pArea);
        ASSERT_NE(l_pZone, nullptr);
        EXPECT_EQ(l_pZone->m_oidCreator, l_case.createdWith) << std::hex << l_case.creator;
        EXPECT_EQ(l_pCaster->m_lstEffectTargets.num, l_case.recorded ? 1 : 0) << std::hex << l_case.creator;
        if (l_case.recorded) {
            EXPECT_EQ(l_pCaster->m_lstEffectTargets[0], l_pZone->m_idSelf);
        }
    }
}

// ---- Ambient sound and music ----

struct AmbientCase {
    const char* name;
    std::function<void(CQDSAmbientSound&)> call;
    // (minor, flag, value) of each message; -1 for a part the minor does not carry.
    std::vector<std::tuple<int, int, int>> messages;
};

void PrintTo(const AmbientCase& a_case, std::ostream* r_pStream)
{
    *r_pStream << a_case.name;
}

class AmbientSetters : public AreaEventsTest, public ::testing::WithParamInterface<AmbientCase> {};

TEST_P(AmbientSetters, SendExactlyTheirMessages)
{
    AddPlayerCreature(m_pArea, 3, 5, 5);
    // Player 4 controls an item whose area id matches, so the object's kind is the only thing that
    // can keep this player from receiving the messages.
    TestObject* l_pItem = new TestObject(QD_OBJECT_TYPE_ITEM);
    l_pItem->m_oidArea = m_pArea->m_idSelf;
    auto* l_pItemPlayer = new CQDSPlayer(4);
    l_pItemPlayer->SetGameObject(l_pItem);
    m_pServer->AddPlayerToList(l_pItemPlayer);

    GetParam().call(*m_pArea->m_pAmbientSound);
    std::vector<std::tuple<int, int, int>> l_messages;
    for (const SentMessage& l_message : m_message.sent) {
        EXPECT_EQ(l_message.player, 3u) << "a player controlling no creature hears nothing";
        EXPECT_EQ(l_message.major, QD_MAJOR_AMBIENT);
        BodyReader l_reader(l_message);
        const int l_nMinor = l_message.minor;
        // The body's layout depends on the minor: 1, 4 and 6 carry a flag only, 2 and 5 a value
        // only, and 3, 7 and 8 the flag and then the value. Reading a part that is absent would
        // trip the overflow check below.
        const bool l_bFlag = l_nMinor == 1 || l_nMinor == 3 || l_nMinor == 4 || l_nMinor == 6 || l_nMinor == 7 ||
                             l_nMinor == 8;
        const bool l_bValue = l_nMinor == 2 || l_nMinor == 3 || l_nMinor == 5 || l_nMinor == 7 || l_nMinor == 8;
        const int l_nFlag = l_bFlag ? l_reader->ReadBool() : -1;
        const int l_nValue = l_bValue ? l_reader->ReadInt() : -1;
        EXPECT_FALSE(l_reader->IsReadOverflow());
        l_messages.emplace_back(l_nMinor, l_nFlag, l_nValue);
    }
    EXPECT_EQ(l_messages, GetParam().messages);
}

// The cases without a message rely on the area's starting values: a delay of 5000, night music 3,
// day ambient 1 and night volume 0. Setting such a value again is silent, but day music, music on
// and ambient on are sent regardless. In minors 3, 7 and 8 the flag is 1 for day and 0 for night.
// Volumes 101 and -1 are ignored, not clamped, so only 100 is sent for the day.
INSTANTIATE_TEST_SUITE_P(
    Setters, AmbientSetters,
    ::testing::Values(
        AmbientCase{"MusicOnAlwaysSent", [](CQDSAmbientSound& s) { s.SetMusicOn(1); }, {{1, 1, -1}}},
        AmbientCase{"SameDelayNotSent", [](CQDSAmbientSound& s) { s.SetMusicDelay(5000); }, {}},
        AmbientCase{"NewDelaySent", [](CQDSAmbientSound& s) { s.SetMusicDelay(100); }, {{2, -1, 100}}},
        AmbientCase{"SameDayMusicSentAgain", [](CQDSAmbientSound& s) { s.SetDayMusic(2); }, {{3, 1, 2}}},
        AmbientCase{"SameNightMusicNotSent", [](CQDSAmbientSound& s) { s.SetNightMusic(3); }, {}},
        AmbientCase{"NewNightMusic", [](CQDSAmbientSound& s) { s.SetNightMusic(8); }, {{3, 0, 8}}},
        AmbientCase{"BattleMusicOn", [](CQDSAmbientSound& s) {
                        s.SetBattleMusicOn(1);
                        s.SetBattleMusicOn(1);
                    },
                    {{4, 1, -1}}},
        AmbientCase{"BattleTrack", [](CQDSAmbientSound& s) { s.SetBattleMusic(6); }, {{5, -1, 6}}},
        AmbientCase{"AmbientOnAlwaysSent", [](CQDSAmbientSound& s) { s.SetAmbientOn(1); }, {{6, 1, -1}}},
        AmbientCase{"DayAndNightAmbient", [](CQDSAmbientSound& s) {
                        s.SetDayAmbient(1);
                        s.SetDayAmbient(4);
                        s.SetNightAmbient(5);
                    },
                    {{7, 1, 4}, {7, 0, 5}}},
        AmbientCase{"Volumes", [](CQDSAmbientSound& s) {
                        s.SetDayAmbientVolume(101);
                        s.SetDayAmbientVolume(-1);
                        s.SetDayAmbientVolume(100);
                        s.SetNightAmbientVolume(0);
                        s.SetNightAmbientVolume(30);
                    },
                    {{8, 1, 100}, {8, 0, 30}}}),
    [](const ::testing::TestParamInfo<AmbientCase>& a_info) { return std::string(a_info.param.name); });

// Needs no area or server, so it runs without the fixture.
TEST(AmbientSound, AFreshObjectPacksItsDefaultsAndSavesAndLoadsItsEightFields)
{
    CQDSAmbientSound l_sound(0x42);
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(64, 0);
    l_sound.PackIntoMessage(&l_writer);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    ASSERT_NE(l_writer.GetWriteMessage(&l_pBytes, &l_nSize), 0);
    CQDMessage l_reader;
    // The first three bytes come before the body, so the reader starts past them and the size
    // shrinks by the same amount.
    l_reader.SetReadMessage(l_pBytes + 3, l_nSize - 3, 0);
    EXPECT_EQ(l_reader.ReadBool(), 1);
    EXPECT_EQ(l_reader.ReadBool(), 0);
    EXPECT_EQ(l_reader.ReadBool(), 1);
    // These six integers and the two bytes after them are the eight fields that are saved; the
    // three flags read before them are not. Order matters, since the body holds no field names.
    for (int32_t l_nExpected : {5000, 2, 3, 1, 1, 2}) {
        EXPECT_EQ(l_reader.ReadInt(), l_nExpected);
    }
    EXPECT_EQ(l_reader.ReadByte(), 0);
    EXPECT_EQ(l_reader.ReadByte(), 0);
    EXPECT_FALSE(l_reader.IsReadOverflow());

    // Both values differ from the defaults of a fresh object, so finding them in l_loaded proves
    // that they came through the file.
    l_sound.m_nMusicBattle = 9;
    l_sound.m_nAmbientSndNitVol = 77;
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_EQ(l_gff.CreateGFFFile(&l_top, "GIT ", "V3.2"), 1);
    l_sound.SaveData(&l_gff, &l_top);
    CQDSAmbientSound l_loaded(0x43);
    // Set by hand before the load, so that the last check would notice a LoadData that writes the
    // flag.
    l_loaded.m_bMusicOn = 0;
    l_loaded.LoadData(&l_gff, &l_top);
    EXPECT_EQ(l_loaded.m_nMusicBattle, 9);
    EXPECT_EQ(l_loaded.m_nAmbientSndNitVol, 77);
    EXPECT_EQ(l_loaded.m_nMusicDelay, 5000);
    EXPECT_EQ(l_loaded.m_bMusicOn, 0) << "the flags are not saved";
}

}  // namespace
}  // namespace qdv::test::area
