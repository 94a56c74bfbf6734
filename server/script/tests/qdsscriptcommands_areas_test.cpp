/*
 * Checks the commands for an area's music and sound volumes, weather, flags and tile lights, and
 * those for sound objects and the phase of the day. Tests pass wrapped arguments to Call or IntOf
 * and compare either the answer or the fields of the area, module or sound behind it. A fresh area
 * 0x300 is made for each test, while a module exists only where a test creates and registers one.
 * Many cases show how a command answers when its object is missing or of the wrong kind.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gamegeometry/qdstile.h"
#include "scriptcallhelpers.h"
#include "serverarea/qdsambientsound.h"
#include "servermodule/qdsmodule.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdssound.h"

namespace qdv::test {
namespace {

class AreaCommandsTest : public ScriptCallTest {
protected:
    void SetUp() override
    {
        ScriptCallTest::SetUp();
        m_pArea = NewArea(0x300);
        // The music test goes through this pointer unchecked, so a missing sound stops the test
        // here.
        ASSERT_NE(m_pArea->m_pAmbientSound, nullptr);
    }
    void TearDown() override
    {
        // The id is withdrawn before the module goes, so that no lookup finds a destroyed object.
        m_app.GetInternal()->m_nModuleId = QD_OBJECT_INVALID;
        m_pModule.reset();
        ScriptCallTest::TearDown();
    }

    CQDSArea* m_pArea = nullptr;
    std::unique_ptr<CQDSModule> m_pModule;
};

TEST_F(AreaCommandsTest, MusicValuesAreOptionalAndVolumesStayInRange)
{
    CQDSAmbientSound* l_pSound = m_pArea->m_pAmbientSound;
    const uint32_t l_oid = m_pArea->m_idSelf;
    // The value is left out, and the delay becomes 0.
    Call(427, {O(l_oid)});
    EXPECT_EQ(l_pSound->m_nMusicDelay, 0);
    Call(428, {O(l_oid), I(17)});
    EXPECT_EQ(IntOf(558, {O(l_oid)}), 17);
    Call(567, {O(l_oid), I(60)});
    // Volumes outside 0 to 100 are refused, not clamped: after 101 the day volume is still 60, not
    // 100.
    Call(567, {O(l_oid), I(101)});
    Call(568, {O(l_oid), I(-1)});
    EXPECT_EQ(l_pSound->m_nAmbientSndDayVol, 60);
    EXPECT_EQ(l_pSound->m_nAmbientSndNitVol, 0);
    Call(426, {O(l_oid)});
    EXPECT_EQ(l_pSound->m_bMusicOn, 0);
    EXPECT_EQ(IntOf(559, {O(0x4444)}), 0);
}

TEST_F(AreaCommandsTest, ModuleWeatherSkipsInteriors)
{
    m_pModule = std::make_unique<CQDSModule>(CTavString("weather"), 0);
    m_app.GetInternal()->m_nModuleId = m_pModule->m_idSelf;
    CQDSArea* l_pInterior = NewArea(0x500);
    l_pInterior->m_nFlags = CQDSArea::kFlagInterior;
    // The module reaches its areas through this list of ids, so both areas have to be entered for
    // the command to consider them.
    m_pModule->m_aAreaIds.Add(m_pArea->m_idSelf);
    m_pModule->m_aAreaIds.Add(l_pInterior->m_idSelf);
    // Given the module, 507 forces the weather on its areas, but the interior keeps kWeatherOwn.
    // Aiming the command straight at the interior, as below, changes nothing either.
    Call(507, {O(m_pModule->m_idSelf), I(CQDSArea::kWeatherSnow)});
    EXPECT_EQ(m_pArea->m_nForcedWeather, CQDSArea::kWeatherSnow);
    EXPECT_EQ(m_pArea->m_nShownWeather, CQDSArea::kWeatherSnow);
    EXPECT_EQ(l_pInterior->m_nForcedWeather, CQDSArea::kWeatherOwn);
    EXPECT_EQ(IntOf(724, {O(l_pInterior->m_idSelf)}), CQDSArea::kWeatherNone);
    Call(507, {O(l_pInterior->m_idSelf), I(CQDSArea::kWeatherRain)});
    EXPECT_EQ(l_pInterior->m_nForcedWeather, CQDSArea::kWeatherOwn);
    EXPECT_EQ(IntOf(724, {O(l_pInterior->m_idSelf)}), CQDSArea::kWeatherNone);
}

// A forced weather overrides what is shown, not the area's own weather: 724 keeps answering the
// rolled weather, and asking for the own weather again shows it once more.
TEST_F(AreaCommandsTest, ForcedWeatherLeavesTheOwnWeatherToComeBack)
{
    // Sets up a rolled rain that is also shown, so that there is something for the forced snow to
    // cover.
    m_pArea->m_nCurrentWeather = CQDSArea::kWeatherRain;
    m_pArea->SetWeather(CQDSArea::kWeatherRain, 1);
    Call(507, {O(m_pArea->m_idSelf), I(CQDSArea::kWeatherSnow)});
    EXPECT_EQ(m_pArea->m_nShownWeather, CQDSArea::kWeatherSnow);
    EXPECT_EQ(IntOf(724, {O(m_pArea->m_idSelf)}), CQDSArea::kWeatherRain);
    Call(507, {O(m_pArea->m_idSelf), I(CQDSArea::kWeatherOwn)});
    EXPECT_EQ(m_pArea->m_nForcedWeather, CQDSArea::kWeatherOwn);
    EXPECT_EQ(m_pArea->m_nShownWeather, CQDSArea::kWeatherRain);
}

TEST_F(AreaCommandsTest, AreaFlagsAnswerMinusOneWithoutAnArea)
{
    // The placeable is not an area and is in none, so it serves as the wrong kind of object for
    // the flag commands.
    auto* l_pPlaceable = new CQDSPlaceable(QD_OBJECT_INVALID);
    m_pArea->m_nFlags = 0x4;
    EXPECT_EQ(IntOf(725, {O(m_pArea->m_idSelf)}), 1);
    EXPECT_EQ(IntOf(726, {O(m_pArea->m_idSelf)}), 1);
    m_pArea->m_nFlags = 0x2;
    EXPECT_EQ(IntOf(725, {O(m_pArea->m_idSelf)}), 0);
    EXPECT_EQ(IntOf(726, {O(m_pArea->m_idSelf)}), 0);
    // The -1 keeps "not an area" apart from the 0 that a real area answers.
    for (int32_t l_nCommand : {724, 725, 726}) {
        EXPECT_EQ(IntOf(l_nCommand, {O(l_pPlaceable->m_idSelf)}), -1) << l_nCommand;
    }
    EXPECT_EQ(IntOf(445, {O(l_pPlaceable->m_idSelf)}), 0);
    // Command 445 looks at the area the object is in; with flag 0x2 still set there, its answer
    // turns from 0 to 1.
    l_pPlaceable->m_oidArea = m_pArea->m_idSelf;
    EXPECT_EQ(IntOf(445, {O(l_pPlaceable->m_idSelf)}), 1);
}

TEST_F(AreaCommandsTest, TheTileIsNamedByTheTruncatedPosition)
{
    m_pArea->m_nWidth = 4;
    m_pArea->m_nHeight = 2;
    // The array needs width times height tiles, 4 x 2 = 8, as a tile is found by its column and
    // row.
    m_pArea->m_pTiles = new CQDSTile[8];
    // Fractions are cut off, not rounded: 3.9 and 0.2 name tile (3, 0). Rounding would give column
    // 4, which this area does not have.
    Call(514, {L(0x300, 3.9f, 0.2f, 0.0f), I(5), I(6)});
    uint8_t l_aLights[2] = {0, 0};
    m_pArea->GetTileAt(3, 0)->GetMainLights(&l_aLights[0], &l_aLights[1]);
    EXPECT_EQ(l_aLights[0], 5);
    EXPECT_EQ(l_aLights[1], 6);
    Call(515, {L(0x300, 1.0f, 1.5f, 0.0f), I(7), I(8)});
    struct Case {
        float m_fX;
        float m_fY;
        int32_t m_aExpected[4];
    };
    // The first two positions differ from those used for setting but fall in the same tiles, (3,
    // 0) and (1, 1). The others lie outside: 4.0 is the first column past the width, and 1e30 is
    // too large for an integer index.
    for (const Case& l_case : {Case{3.2f, 0.9f, {5, 6, 0, 0}}, Case{1.7f, 1.0f, {0, 0, 7, 8}}, Case{4.0f, 0.0f, {0, 0, 0, 0}},
                               Case{-0.5f, 0.0f, {0, 0, 0, 0}}, Case{1e30f, 0.0f, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(l_case.m_fX);
        for (int32_t i = 0; i < 4; ++i) {
            // Commands 517 and 518 answer the pair set with 514, and 519 and 520 the pair set with
            // 515.
            EXPECT_EQ(IntOf(517 + i, {L(0x300, l_case.m_fX, l_case.m_fY, 0.0f)}), l_case.m_aExpected[i]);
        }
    }
    EXPECT_EQ(IntOf(517, {L(0x4444, 1.0f, 1.0f, 0.0f)}), 0);
}

TEST_F(AreaCommandsTest, SoundVolumeIsClampedAndTheDayPhaseRead)
{
    auto* l_pSound = new CQDSSound;
    Call(415, {O(l_pSound->m_idSelf), I(200)});
    // A sound object's volume is clamped to 0 to 127, unlike the area volumes above, which are
    // refused when out of range.
    EXPECT_EQ(l_pSound->m_nVolume, 127);
    Call(415, {O(l_pSound->m_idSelf), I(-3)});
    EXPECT_EQ(l_pSound->m_nVolume, 0);
    Call(416, {O(l_pSound->m_idSelf), V(2.0f, 3.0f, 0.0f)});
    EXPECT_EQ(l_pSound->m_vPosition[1], 3.0f);
    EXPECT_EQ(IntOf(405, {}), 0);  // no module
    m_pModule = std::make_unique<CQDSModule>(CTavString("phase"), 0);
    m_app.GetInternal()->m_nModuleId = m_pModule->m_idSelf;
    m_pModule->m_nDayPhase = 3;
    // Of the four phase commands only 407 answers 1 for phase 3.
    for (int32_t l_nCommand = 405; l_nCommand <= 408; ++l_nCommand) {
        EXPECT_EQ(IntOf(l_nCommand, {}), l_nCommand == 407 ? 1 : 0) << l_nCommand;
    }
}

}  // namespace
}  // namespace qdv::test
