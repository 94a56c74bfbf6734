// The 3D listener follows the player's creature and the camera.
#include "clientfixture.h"
#include "sound/openaldevice.h"
#include "sound/tavsound.h"

namespace qdv::test {
namespace {

TEST(ClientSoundListener, SitsAboveTheCreatureASixthTowardTheCameraFacingItsMinusZ)
{
    CTavSound l_sound(8, 8, CTavString(qdv::sound::kDefaultProviderName), qdv::sound::CreateOpenALLoopbackDevice());
    ASSERT_NE(l_sound.m_pInternal, nullptr);
    g_pTavSound = &l_sound;
    const float l_aCreature[3] = {10.0f, 20.0f, 1.0f};
    const float l_aCamera[3] = {16.0f, 20.0f, 8.8f};
    // A quarter turn about x: the camera's -Z points along +y, its Y along +z.
    const float l_fHalf = 0.70710678f;
    const float l_aQuaternion[4] = {l_fHalf, 0.0f, 0.0f, l_fHalf};
    CQDClientAppInternal::PlaceSoundListener(l_aCreature, l_aCamera, l_aQuaternion);
    const CTavSoundInternal& r_in = *l_sound.m_pInternal;
    EXPECT_FLOAT_EQ(r_in.m_aListenerPosition[0], 11.0f);
    EXPECT_FLOAT_EQ(r_in.m_aListenerPosition[1], 20.0f);
    EXPECT_FLOAT_EQ(r_in.m_aListenerPosition[2], 2.8f + 6.0f / 6.0f);
    EXPECT_NEAR(r_in.m_aListenerFront[0], 0.0f, 1e-6f);
    EXPECT_NEAR(r_in.m_aListenerFront[1], 1.0f, 1e-6f);
    EXPECT_NEAR(r_in.m_aListenerFront[2], 0.0f, 1e-6f);
    EXPECT_NEAR(r_in.m_aListenerUp[2], 1.0f, 1e-6f);
    EXPECT_NEAR(r_in.m_aListenerUp[1], 0.0f, 1e-6f);
    g_pTavSound = nullptr;
}

}  // namespace
}  // namespace qdv::test
