// The time of day end to end: a game master moves the server's clock to the dusk hour and past
// it; the server's time message moves the client's day phase, and the client's frames carry the
// yard's fog and ambient light from the day's colours through the dusk into the night's.
#include "client_e2e_fixture.h"

#include <gtest/gtest.h>

#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/scene.h"

namespace qdv::test::client_e2e {

namespace {

// Channel c of a colour the area's description packed, red in the lowest byte.
float Channel(uint32_t a_nPacked, int a_nChannel)
{
    return static_cast<float>((a_nPacked >> (8 * a_nChannel)) & 0xffu) / 255.0f;
}

// Where a value lies between the day's and the night's: 0 at the day's, 1 at the night's.
float Progress(float a_fNow, float a_fDay, float a_fNight)
{
    return (a_fNow - a_fDay) / (a_fNight - a_fDay);
}

}  // namespace

TEST_F(ClientEndToEnd, AGameMastersTimeChangeTakesTheYardThroughDuskIntoNight)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinAsGameMaster("Overseer"));
    CQDCModule* l_pModule = App().GetModule();
    ASSERT_NE(l_pModule, nullptr);
    CQDCArea* l_pArea = l_pModule->GetCurrentArea();
    ASSERT_NE(l_pArea, nullptr);
    Scene* l_pScene = l_pArea->GetLoadedScene();
    ASSERT_NE(l_pScene, nullptr);
    ASSERT_EQ(l_pArea->m_bDayNightCycle, 1) << "the yard runs the day and night of the module's clock";
    // The module starts in the afternoon.
    ASSERT_EQ(l_pModule->m_nTimeOfDay, 1);
    const uint32_t l_nSunFog = l_pArea->m_nSunFogColor;
    const uint32_t l_nMoonFog = l_pArea->m_nMoonFogColor;
    const uint32_t l_nSunAmbient = l_pArea->m_nSunAmbientColor;
    const uint32_t l_nMoonAmbient = l_pArea->m_nMoonAmbientColor;
    ASSERT_NE(Channel(l_nSunFog, 0), Channel(l_nMoonFog, 0));
    ASSERT_NE(Channel(l_nSunAmbient, 0), Channel(l_nMoonAmbient, 0));
    EXPECT_NEAR(l_pScene->GetFogColor().x, Channel(l_nSunFog, 0), 1e-4f);
    const uint8_t l_nDusk = l_pModule->m_nDuskHour;
    ASSERT_LT(l_nDusk, 23);

    // The game master's clock at the dusk hour: the client's dusk runs.
    ASSERT_EQ(Message().SendDMSetTime(l_nDusk, 0, 0, 0), 1);
    ASSERT_TRUE(Play([&] { return l_pModule->m_nTimeOfDay == 4; })) << "the client's day phase stayed "
                                                                    << int(l_pModule->m_nTimeOfDay);
    EXPECT_EQ(l_pArea->m_bDuskRunning, 1);
    EXPECT_GT(l_pModule->m_fTransitionLength, 0.0f);
    const float l_fStart = l_pModule->m_fTransitionElapsed;
    ASSERT_TRUE(Play([&] { return l_pModule->m_fTransitionElapsed >= l_fStart + 3.0f; }))
        << "the dusk did not go on with the client's frames";
    // Under way the fog and the ambient light have left the day's colours towards the night's, by
    // the share of the dusk that has gone.
    const float l_fShare = l_pModule->m_fTransitionElapsed / l_pModule->m_fTransitionLength;
    ASSERT_GT(l_fShare, 0.0f);
    ASSERT_LT(l_fShare, 0.5f);
    const float l_fFog = Progress(l_pScene->GetFogColor().x, Channel(l_nSunFog, 0), Channel(l_nMoonFog, 0));
    const float l_fAmbient =
        Progress(l_pArea->m_afAmbientNow[0], Channel(l_nSunAmbient, 0), Channel(l_nMoonAmbient, 0));
    EXPECT_GT(l_fFog, 0.0f);
    EXPECT_NEAR(l_fFog, l_fShare, 0.05f);
    EXPECT_NEAR(l_fAmbient, l_fShare, 0.05f);
    EXPECT_EQ(l_pArea->m_bIsNight, 0);

    // An hour later it is night: the night's fog and light at once.
    ASSERT_EQ(Message().SendDMSetTime(l_nDusk + 1, 0, 0, 0), 1);
    ASSERT_TRUE(Play([&] { return l_pModule->m_nTimeOfDay == 2; })) << "the client's day phase stayed "
                                                                    << int(l_pModule->m_nTimeOfDay);
    EXPECT_EQ(l_pArea->m_bDuskRunning, 0);
    EXPECT_EQ(l_pArea->m_bIsNight, 1);
    for (int c = 0; c < 3; ++c) {
        const float l_afFog[3] = {l_pScene->GetFogColor().x, l_pScene->GetFogColor().y, l_pScene->GetFogColor().z};
        EXPECT_NEAR(l_afFog[c], Channel(l_nMoonFog, c), 1e-4f) << "fog " << c;
        EXPECT_NEAR(l_pArea->m_afAmbientNow[c], Channel(l_nMoonAmbient, c), 1e-4f) << "ambient " << c;
    }
    EXPECT_FLOAT_EQ(l_pArea->m_fFogAmount, static_cast<float>(l_pArea->m_nMoonFogAmount));
}

}  // namespace qdv::test::client_e2e
