// The area and its music and ambience: the area message fills the player, the resume after the
// load starts it in the area's room, the unload stops it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "arealoadfixture.h"
#include "clientworld/qdcambientsound.h"
#include "serverarea/qdsambientsound.h"
#include "sound/openaldevice.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"

namespace qdcarea_ambience_test {

constexpr const char* kTileSet = "tamb";

class AreaAmbienceTest : public qdv::test::AreaLoadFixture {
protected:
    // The server's sender stands up an application of its own: the body is made before the fixture's.
    static void SetUpTestSuite()
    {
        s_body = qdv::test::ServerAreaBody(1, 1, kTileSet, [](CQDSArea& r_area) {
            r_area.m_nEnvAudio = 12;
            r_area.m_pAmbientSound->m_nMusicDelay = 0;
            r_area.m_pAmbientSound->m_nMusicNight = 7;
            r_area.m_pAmbientSound->m_nAmbientSndNitVol = 200;
        });
        // Rain with lightning.
        s_rain = qdv::test::ServerAreaBody(1, 1, kTileSet, [](CQDSArea& r_area) {
            r_area.m_nCurrentWeather = CQDSArea::kWeatherRain;
            r_area.m_bWeatherStarted = 1;
            r_area.m_nChanceLightning = 30;
        });
    }
    AreaAmbienceTest() : AreaLoadFixture(kTileSet) {}
    ~AreaAmbienceTest() override
    {
        g_pTavSound = nullptr;
        m_pSound.reset();
    }

    std::unique_ptr<CTavSound> m_pSound;
    static std::vector<uint8_t> s_body;
    static std::vector<uint8_t> s_rain;
};

std::vector<uint8_t> AreaAmbienceTest::s_body;
std::vector<uint8_t> AreaAmbienceTest::s_rain;

TEST_F(AreaAmbienceTest, TheAreaMessageFillsThePlayerAndTheResumeStartsItInTheAreasRoom)
{
    ASSERT_EQ(Load(s_body), 1);
    CQDCAmbientSound& r_player = *Area().GetAmbientSound();
    EXPECT_EQ(r_player.m_pOwner, &Area());
    EXPECT_EQ(r_player.m_nTrackDelay, 1u);
    EXPECT_EQ(r_player.m_nMusicNight, 7);
    EXPECT_EQ(r_player.m_nAmbientNightVolume, 200);
    // The settings keep what the player took.
    EXPECT_EQ(Area().m_soundSettings.m_nMusicNight, 7);
    EXPECT_EQ(Area().m_soundSettings.m_nMusicDelay, 1);
    EXPECT_EQ(r_player.m_bStarted, 0);

    m_pSound = std::make_unique<CTavSound>(8, 8, CTavString(), qdv::sound::CreateNullSoundDevice());
    g_pTavSound = m_pSound.get();
    In().m_pMainThemeStream = std::make_unique<CTavStreamingSoundSource>();
    Area().ResumeSounds();
    EXPECT_EQ(r_player.m_bStarted, 1);
    EXPECT_EQ(In().m_pMainThemeStream, nullptr);
    ASSERT_NE(m_pSound->m_pInternal, nullptr);
    EXPECT_EQ(m_pSound->m_pInternal->m_nRoomType, 12);

    // A room past the presets is not looked up.
    Area().m_nEnvironmentAudio = 500;
    Area().ResumeSounds();
    EXPECT_EQ(m_pSound->m_pInternal->m_nRoomType, 12);

    // The unload stops it, and it stays started.
    Area().UnloadArea();
    EXPECT_EQ(r_player.m_bMusicOn, 0);
    EXPECT_EQ(r_player.m_bAmbientOn, 0);
    EXPECT_EQ(r_player.m_bStarted, 1);
}

// The load tells the player the rain (hard with lightning) and the day phase it brings.
TEST_F(AreaAmbienceTest, TheLoadGivesThePlayerTheRainAndTheDayPhase)
{
    ASSERT_EQ(Load(s_body), 1);
    EXPECT_EQ(Area().GetAmbientSound()->m_nWeatherState, 0);
    EXPECT_EQ(Area().GetAmbientSound()->m_bIsDay, 1);
    // The area shown after its load starts the background.
    EXPECT_EQ(Area().GetAmbientSound()->m_bStarted, 0);
    Area().OnLoaded();
    EXPECT_EQ(Area().GetAmbientSound()->m_bStarted, 1);
    Area().UnloadArea();
    // A player left at night follows the day phase of the new description.
    Area().GetAmbientSound()->m_bIsDay = 0;
    ASSERT_EQ(Load(s_rain), 1);
    EXPECT_EQ(Area().GetAmbientSound()->m_nWeatherState, 2);
    EXPECT_EQ(Area().GetAmbientSound()->m_nWeatherFade, 6000);
    EXPECT_EQ(App().GetModule()->m_nTimeOfDay, 0);
    EXPECT_EQ(Area().GetAmbientSound()->m_bIsDay, 1);
}

}  // namespace qdcarea_ambience_test
