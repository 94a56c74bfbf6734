// The client sound object as the area's description makes it: its looping and first pause, when
// the module's time makes it audible, and the order its list plays in.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientworld/qdcarea.h"
#include "clientworld/qdcsoundobject.h"
#include "clientworldfixture.h"
#include "platform/crtrand.h"

namespace qdcsoundobject_test {

// Every draw of rand() answers the same.
class FixedRand : public qdv::CrtRandSource {
public:
    explicit FixedRand(int a_nValue) : m_nValue(a_nValue) { qdv::SetCrtRandSource(this); }
    ~FixedRand() override { qdv::SetCrtRandSource(nullptr); }
    int Next() override { return m_nValue; }
    int m_nValue;
};

CQDCAreaSound Record(std::vector<const char*> a_names)
{
    CQDCAreaSound l_record;
    l_record.m_oidSound = 0x80000010u;
    l_record.m_bActive = 1;
    l_record.m_nVolume = 100;
    l_record.m_afPosition[0] = 12.0f;
    l_record.m_afPosition[1] = 14.0f;
    l_record.m_afPosition[2] = 2.0f;
    for (const char* l_pName : a_names) {
        l_record.m_aSounds.push_back(CResRef(l_pName));
    }
    return l_record;
}

struct AudibleCase {
    const char* name;
    uint8_t mode;
    uint8_t phase;
    uint8_t hour;
    int32_t before;
    int32_t expected;
};

void PrintTo(const AudibleCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class SoundAudibleTest : public qdv::test::ClientWorldTest, public ::testing::WithParamInterface<AudibleCase> {};

TEST_P(SoundAudibleTest, FollowsTheModulesHourOrDayPhase)
{
    const AudibleCase& c = GetParam();
    CQDCSoundObject l_sound(0x80000010u, CResRef());
    CQDCAreaSound l_record = Record({"wind"});
    l_record.m_nTimes = c.mode;
    // Hours 6 and 20.
    l_record.m_nHours = (1u << 6) | (1u << 20);
    l_sound.Load(l_record);
    App().GetModule()->m_nTimeOfDay = c.phase;
    App().GetModule()->m_nHour = c.hour;
    l_sound.m_bAudible = c.before;
    l_sound.UpdateAudible();
    EXPECT_EQ(l_sound.m_bAudible, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Times, SoundAudibleTest,
    ::testing::Values(AudibleCase{"HourInTheMask", 0, 2, 20, 0, 1}, AudibleCase{"HourOutsideTheMask", 0, 1, 7, 1, 0},
                      AudibleCase{"DayOnlyAtNight", 1, 2, 0, 1, 0}, AudibleCase{"DayOnlyAtDusk", 1, 4, 0, 1, 0},
                      AudibleCase{"DayOnlyAtDawn", 1, 3, 0, 0, 1}, AudibleCase{"NightOnlyByDay", 2, 1, 0, 1, 0},
                      AudibleCase{"NightOnlyAtNight", 2, 2, 0, 0, 1}, AudibleCase{"AlwaysAtNight", 3, 2, 0, 0, 1},
                      AudibleCase{"PhaseFiveLeavesItOn", 1, 5, 0, 1, 1},
                      AudibleCase{"PhaseFiveLeavesItOff", 2, 5, 0, 0, 0}),
    [](const ::testing::TestParamInfo<AudibleCase>& a_info) { return std::string(a_info.param.name); });

class SoundObjectTest : public qdv::test::ClientWorldTest {};

// The priority group follows the record's looping and positional bits (3, 2, 20, 19); a repeating
// single sound in place without a pause then loops, in the group of a sound that plays once.
TEST_F(SoundObjectTest, TheRecordSetsThePriorityGroupThenTheLooping)
{
    struct Case {
        int32_t looping;
        int32_t positional;
        int32_t repeat;
        uint8_t group;
        int32_t loops;
    };
    for (const Case& c : {Case{1, 1, 0, 3, 1}, Case{1, 0, 0, 2, 1}, Case{0, 1, 0, 20, 0}, Case{0, 0, 0, 19, 0},
                          Case{0, 0, 1, 19, 1}, Case{0, 1, 1, 20, 1}}) {
        CQDCAreaSound l_record = Record({"wind"});
        l_record.m_bLooping = c.looping;
        l_record.m_bPositional = c.positional;
        l_record.m_bContinuous = c.repeat;
        CQDCSoundObject l_sound(0x80000010u, CResRef());
        l_sound.Load(l_record);
        ASSERT_NE(l_sound.m_pSource, nullptr);
        EXPECT_EQ(l_sound.m_nPriorityGroup, c.group) << c.looping << c.positional << c.repeat;
        EXPECT_EQ(l_sound.m_bLoopingSource, c.loops) << c.looping << c.positional << c.repeat;
        EXPECT_EQ(l_sound.m_nDelay, 0);
        EXPECT_EQ(l_sound.GetPosition().x, 12.0f);
        EXPECT_EQ(l_sound.m_fElevation, 2.0f);
    }
    // A pause makes a repeating single sound play sound by sound.
    CQDCAreaSound l_record = Record({"wind"});
    l_record.m_bContinuous = 1;
    l_record.m_nInterval = 1000;
    CQDCSoundObject l_paused(0x80000011u, CResRef());
    l_paused.Load(l_record);
    EXPECT_EQ(l_paused.m_bLoopingSource, 0);
}

// The first pause is the interval and its spread (rand() mod twice the spread, less the spread),
// never below 0, and computed without wrapping for any spread the server may send.
TEST_F(SoundObjectTest, TheFirstPauseIsTheIntervalAndItsSpread)
{
    struct Case {
        uint32_t interval;
        uint32_t spread;
        int draw;
        int32_t expected;
    };
    for (const Case& c : {Case{1000, 200, 0, 800}, Case{1000, 200, 399, 1199}, Case{1000, 200, 400, 800},
                          Case{1000, 200, 12345, 1145}, Case{1000, 100, 150, 1050}, Case{10, 100, 0, 0},
                          Case{1000, 0x80000000u, 7, 0}, Case{1000, 0xFFFFFFFFu, 32767, 0},
                          Case{0xFFFFFFFFu, 0x80000000u, 32767, 0x7FFFFFFF}}) {
        FixedRand l_rand(c.draw);
        CQDCAreaSound l_record = Record({"a", "b"});
        l_record.m_nInterval = c.interval;
        l_record.m_nIntervalVariation = c.spread;
        CQDCSoundObject l_sound(0x80000010u, CResRef());
        l_sound.Load(l_record);
        EXPECT_EQ(l_sound.m_nDelay, c.expected) << c.interval << " spread " << c.spread << " draw " << c.draw;
    }
}

// Joining the area lists the object once, in the object array and the frame list, and shows the marker
// it was told to show; a second object with the same id is refused and nothing holds it, so that the
// area may delete it.
TEST_F(SoundObjectTest, AnIdTakenIsRefusedAndLeavesNothingHalfAdded)
{
    CQDCAreaSound l_record = Record({"wind"});
    l_record.m_bLooping = 1;
    auto* l_pFirst = new CQDCSoundObject(l_record.m_oidSound, CResRef());
    l_pFirst->Load(l_record);
    l_pFirst->m_bMarkerOn = 1;
    ASSERT_EQ(l_pFirst->AddToArea(Area(), App().GetGameObjectArray()), 1);
    ASSERT_NE(l_pFirst->m_pMarker, nullptr) << "the marker asked for shows once the object is in the area";
    EXPECT_EQ(l_pFirst->m_cMarkerModel, CResRef("vco_ato2red"));
    EXPECT_EQ(App().GetClientSoundObject(l_record.m_oidSound), l_pFirst);
    EXPECT_EQ(App().GetAIList()->HasObject(l_record.m_oidSound), 1);
    EXPECT_EQ(Area()->m_aSoundObjectIds, (std::vector<uint32_t>{l_record.m_oidSound}));
    // An active looping source starts its list with the next frame.
    EXPECT_EQ(l_pFirst->m_bRestartPending, 1);

    auto l_pSecond = std::make_unique<CQDCSoundObject>(l_record.m_oidSound, CResRef());
    l_pSecond->Load(l_record);
    EXPECT_EQ(l_pSecond->AddToArea(Area(), App().GetGameObjectArray()), 0);
    EXPECT_EQ(App().GetClientSoundObject(l_record.m_oidSound), l_pFirst);
    EXPECT_EQ(l_pSecond->m_pAIListPosition, nullptr);
    EXPECT_EQ(Area()->m_aSoundObjectIds.size(), 1u);
    l_pSecond.reset();
    EXPECT_EQ(App().GetClientSoundObject(l_record.m_oidSound), l_pFirst);
    Area()->m_aSoundObjectIds.clear();
    delete l_pFirst;
    EXPECT_EQ(App().GetClientSoundObject(l_record.m_oidSound), nullptr);
}

// A repeating, shuffled list reorders only when it starts again; without repeat it ends.
TEST_F(SoundObjectTest, TheListPlaysInOrderAndShufflesOnlyWhenItStartsAgain)
{
    FixedRand l_rand(1);
    struct Case {
        int32_t repeat;
        std::vector<std::string> expected;
    };
    for (const Case& r_case : {Case{1, {"a", "b", "c", "b", "c", "a", "c"}}, Case{0, {"a", "b", "c", "", ""}}}) {
        CQDCAreaSound l_record = Record({"a", "b", "c"});
        l_record.m_bContinuous = r_case.repeat;
        l_record.m_bRandom = 1;
        CQDCSoundObject l_sound(0x80000010u, CResRef());
        l_sound.Load(l_record);
        std::vector<std::string> l_played;
        for (size_t i = 0; i < r_case.expected.size(); ++i) {
            l_played.push_back(l_sound.NextSound().GetResRefStr().CStr());
        }
        EXPECT_EQ(l_played, r_case.expected) << "repeat " << r_case.repeat;
    }
}

// Without a sound system nothing plays: each sound that fails leaves the list, the second one
// tried too (it took the first one's place), and the last one makes the object inactive.
TEST_F(SoundObjectTest, SoundsThatDoNotPlayLeaveTheListUntilTheObjectGoesQuiet)
{
    CQDCAreaSound l_record = Record({"a", "b", "c"});
    l_record.m_nTimes = 3;
    CQDCSoundObject l_sound(0x80000010u, CResRef());
    l_sound.Load(l_record);
    l_sound.UpdateAudible();
    ASSERT_EQ(l_sound.m_bAudible, 1);
    std::vector<size_t> l_sizes;
    for (int i = 0; i < 3; ++i) {
        l_sound.AIUpdate();
        l_sizes.push_back(l_sound.m_aSoundList.size());
    }
    EXPECT_EQ(l_sizes, (std::vector<size_t>{2, 1, 1}));
    EXPECT_STREQ(l_sound.m_aSoundList[0].GetResRefStr().CStr(), "c");
    EXPECT_EQ(l_sound.m_bActive, 0);
    // Switched on again, a looping source starts its list again.
    l_sound.m_bLoopingSource = 1;
    l_sound.m_nDelay = 500;
    l_sound.SetActive(1);
    EXPECT_EQ(l_sound.m_bRestartPending, 1);
    EXPECT_EQ(l_sound.m_nDelay, 0);
}

// A range of 0 spreads the sound over the whole side of the area; another keeps it within the
// range around the object, clipped to the area. Places are whole hundredths.
TEST_F(SoundObjectTest, RandomPlacesStayWithinTheRangesAndTheArea)
{
    FixedRand l_rand(1234);
    Area()->SetGridSize(3, 2);
    CQDCAreaSound l_record = Record({"a"});
    l_record.m_afPosition[0] = 5.0f;
    l_record.m_afPosition[1] = 19.0f;
    l_record.m_afPosition[2] = 1.5f;
    l_record.m_fRandomRangeY = 2.0f;
    CQDCSoundObject l_sound(0x80000010u, CResRef());
    l_sound.Load(l_record);
    EXPECT_EQ(l_sound.PlaceRandomly(), 0);
    l_sound.m_bRandomPlace = 1;
    ASSERT_EQ(l_sound.PlaceRandomly(), 1);
    // x over 0..30: 1234 hundredths; y over 17..20 (clipped at the area's 20): 1234 mod 300.
    EXPECT_NEAR(l_sound.GetPosition().x, 12.34f, 1e-4f);
    EXPECT_NEAR(l_sound.GetPosition().y, 17.34f, 1e-4f);
    EXPECT_NEAR(l_sound.GetPosition().z, 1.5f, 1e-4f);
}

// The spread draws rand() mod twice the spread, less the spread, around the volume; the source
// never gets a volume outside 0..127.
TEST_F(SoundObjectTest, TheVolumeSpreadStaysWithinTheSourcesRange)
{
    struct Case {
        uint8_t volume;
        uint8_t spread;
        int draw;
        uint8_t expected;
    };
    for (const Case& r_case : {Case{120, 20, 0, 100}, Case{120, 20, 39, 127}, Case{120, 20, 27, 127},
                               Case{100, 20, 39, 119}, Case{10, 20, 0, 0}, Case{200, 0, 5, 127}}) {
        FixedRand l_rand(r_case.draw);
        CQDCAreaSound l_record = Record({"a", "b"});
        l_record.m_nTimes = 3;
        l_record.m_nVolume = r_case.volume;
        l_record.m_nVolumeVariation = r_case.spread;
        CQDCSoundObject l_sound(0x80000010u, CResRef());
        l_sound.Load(l_record);
        l_sound.UpdateAudible();
        l_sound.AIUpdate();
        EXPECT_EQ(l_sound.m_nSourceVolume, r_case.expected)
            << int(r_case.volume) << " spread " << int(r_case.spread) << " draw " << r_case.draw;
    }
}

// The marker shows the object's state: inactive yellow, waiting red, playing blue; it stands at the
// source and goes with SetMarker(0).
TEST_F(SoundObjectTest, TheMarkerFollowsTheState)
{
    CQDCAreaSound l_record = Record({"a", "b"});
    l_record.m_bActive = 0;
    l_record.m_nTimes = 3;
    CQDCSoundObject l_sound(0x80000010u, CResRef());
    l_sound.Load(l_record);
    l_sound.UpdateAudible();
    l_sound.SetMarker(1);
    ASSERT_NE(l_sound.m_pMarker, nullptr);
    EXPECT_EQ(l_sound.m_cMarkerModel, CResRef("vco_ato2yelo"));
    EXPECT_EQ(l_sound.m_pMarker->GetPosition().x, 12.0f);
    l_sound.SetActive(1);
    EXPECT_EQ(l_sound.m_cMarkerModel, CResRef("vco_ato2red"));
    l_sound.AIUpdate();
    EXPECT_EQ(l_sound.m_cMarkerModel, CResRef("vco_ato2blue"));
    l_sound.SetActive(0);
    EXPECT_EQ(l_sound.m_cMarkerModel, CResRef("vco_ato2yelo"));
    // A marker made anew takes the state as it is.
    l_sound.SetActive(1);
    l_sound.SetMarker(1);
    EXPECT_EQ(l_sound.m_cMarkerModel, CResRef("vco_ato2red"));
    l_sound.SetMarker(0);
    EXPECT_EQ(l_sound.m_pMarker, nullptr);
    EXPECT_EQ(l_sound.m_bMarkerOn, 0);
}

}  // namespace qdcsoundobject_test
