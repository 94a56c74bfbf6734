// The 3D listener follows the player's creature and the camera.
#include "clientfixture.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdgameobjectarray.h"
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

class SoundListenerFrameTest : public ClientTest {};

TEST_F(SoundListenerFrameTest, FollowsThePlayersCreatureAndTheModuleCameraOnlyWhileBothExist)
{
    CTavSound l_sound(8, 8, CTavString(qdv::sound::kDefaultProviderName), qdv::sound::CreateOpenALLoopbackDevice());
    ASSERT_NE(l_sound.m_pInternal, nullptr);
    g_pTavSound = &l_sound;
    constexpr uint32_t kPlayer = 0x80000001u;
    CQDGameObjectArray l_objects;
    auto* l_pCreature = new CQDCCreature(kPlayer);
    ASSERT_EQ(l_pCreature->Register(&l_objects), CQDGameObjectArray::RESULT_OK);
    l_pCreature->SetPosition({4.0f, -2.0f, 0.5f});
    CQDClientAppInternal& r_in = Internal();
    r_in.m_pGameObjects = &l_objects;
    r_in.m_nPlayerCreatureId = kPlayer;
    const CTavSoundInternal& r_sound = *l_sound.m_pInternal;

    // Without a module nothing is placed, and the sound frame still runs.
    App().UpdateSoundListener();
    EXPECT_EQ(r_in.m_nSoundListenerUpdates, 1);
    EXPECT_FLOAT_EQ(r_sound.m_aListenerPosition[0], 0.0f);

    r_in.m_pModule = new CQDCModule();
    CQDCCameraControl& r_camera = *r_in.m_pModule->GetCamera();
    const float l_aCamera[3] = {4.0f, 10.0f, 14.3f};
    std::copy(l_aCamera, l_aCamera + 3, r_camera.m_aPosition);
    App().UpdateSoundListener();
    EXPECT_FLOAT_EQ(r_sound.m_aListenerPosition[0], 4.0f);
    EXPECT_FLOAT_EQ(r_sound.m_aListenerPosition[1], -2.0f + 12.0f / 6.0f);
    EXPECT_FLOAT_EQ(r_sound.m_aListenerPosition[2], 2.3f + 12.0f / 6.0f);
    // The unturned camera looks down its -Z with its Y up.
    EXPECT_NEAR(r_sound.m_aListenerFront[2], -1.0f, 1e-6f);
    EXPECT_NEAR(r_sound.m_aListenerUp[1], 1.0f, 1e-6f);

    // Once the player's creature is not known the listener stays where it was.
    r_in.m_nPlayerCreatureId = 0x80000009u;
    r_camera.m_aPosition[0] = 100.0f;
    App().UpdateSoundListener();
    EXPECT_FLOAT_EQ(r_sound.m_aListenerPosition[0], 4.0f);

    r_in.m_pGameObjects = nullptr;
    delete r_in.m_pModule;
    r_in.m_pModule = nullptr;
    g_pTavSound = nullptr;
}

}  // namespace
}  // namespace qdv::test
