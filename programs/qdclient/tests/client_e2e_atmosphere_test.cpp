// The area's atmosphere end to end: after entering the demo yard the client shows the yard's fog
// and ambient colours (and the diffuse one where the sun's model is there) of the day phase the
// server's clock gave, in the scene's fog and through the sun's lights.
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

}  // namespace

TEST_F(ClientEndToEnd, TheYardShowsTheFogAndSunColoursOfItsDayPhase)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_NO_FATAL_FAILURE(JoinThroughFrontEnd("Ada"));
    ASSERT_NE(App().GetModule(), nullptr);
    CQDCArea* l_pArea = App().GetModule()->GetCurrentArea();
    ASSERT_NE(l_pArea, nullptr);
    ASSERT_NE(l_pArea->GetLoadedScene(), nullptr);
    const uint8_t l_nPhase = App().GetModule()->m_nTimeOfDay;
    EXPECT_EQ(l_nPhase, l_pArea->m_calendar.m_nDayPhase);
    ASSERT_GE(l_nPhase, 1);
    ASSERT_LE(l_nPhase, 4);
    // Day and dusk start from the sun's colours, night and dawn from the moon's; an area without
    // a cycle keeps to its is-night switch.
    const bool l_bNight = l_pArea->m_bDayNightCycle != 0 ? (l_nPhase == 2 || l_nPhase == 3) : l_pArea->m_bIsNight != 0;
    const uint32_t l_nFog = l_bNight ? l_pArea->m_nMoonFogColor : l_pArea->m_nSunFogColor;
    const uint32_t l_nAmbient = l_bNight ? l_pArea->m_nMoonAmbientColor : l_pArea->m_nSunAmbientColor;
    const uint32_t l_nDiffuse = l_bNight ? l_pArea->m_nMoonDiffuseColor : l_pArea->m_nSunDiffuseColor;
    EXPECT_NE(l_nFog | l_nAmbient | l_nDiffuse, 0u) << "the yard names colours of its own";
    const Vector& r_sceneFog = l_pArea->GetLoadedScene()->GetFogColor();
    const float l_afSceneFog[3] = {r_sceneFog.x, r_sceneFog.y, r_sceneFog.z};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(l_afSceneFog[c], Channel(l_nFog, c), 1e-4f) << "fog " << c;
        EXPECT_NEAR(l_pArea->m_afAmbientNow[c], Channel(l_nAmbient, c), 1e-4f) << "ambient " << c;
        // The sun's diffuse light needs the sun's model, which the demo installation does not carry:
        // without it the sun's command changes nothing.
        const float l_fDiffuse = l_pArea->m_pSun != nullptr ? Channel(l_nDiffuse, c) : 0.0f;
        EXPECT_NEAR(l_pArea->m_afDiffuseNow[c], l_fDiffuse, 1e-4f) << "diffuse " << c;
    }
    EXPECT_FLOAT_EQ(l_pArea->m_fFogAmount,
                    static_cast<float>(l_bNight ? l_pArea->m_nMoonFogAmount : l_pArea->m_nSunFogAmount));
}

}  // namespace qdv::test::client_e2e
