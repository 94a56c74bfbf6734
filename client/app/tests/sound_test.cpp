// The client's sound system from [Sound Options]: defaults, clamps, and sound switched off.
#include "clientapp/clientsound.h"

#include "clientfixture.h"
#include "sound/openaldevice.h"
#include "sound/tavsound.h"

namespace qdv::test {
namespace {

// Loads the sound options into a started client and checks the resulting CTavSound through its
// getters. LoadSoundOptions takes the device from the test, leaves the sound object in the program
// and publishes it through the global g_pTavSound. That global and the disabled switch outlive a
// test, so the teardown resets both.
class ClientSoundTest : public ClientTest {
protected:
    void TearDown() override
    {
        // The global is cleared before its object is destroyed, so it never points at a dead sound
        // system. The base teardown runs last, as it takes down the program used here.
        g_pTavSound = nullptr;
        Program().m_pSound.reset();
        TavSetSoundDisabled(0);
        ClientTest::TearDown();
    }
};

TEST_F(ClientSoundTest, WithoutKeysSixteenVoicesEachOnTheDefaultProviderAndNothingWritten)
{
    LoadSoundOptions(Program(), qdv::sound::CreateOpenALLoopbackDevice());
    CTavSound* l_pSound = Program().m_pSound.get();
    ASSERT_NE(l_pSound, nullptr);
    EXPECT_EQ(g_pTavSound, l_pSound);
    EXPECT_EQ(l_pSound->GetNumber2DVoices(), 16);
    EXPECT_EQ(l_pSound->GetNumber3DVoices(), 16);
    EXPECT_EQ(l_pSound->Get3DProviderName(), qdv::sound::kDefaultProviderName);
    ASSERT_NE(l_pSound->GetProviderList(), nullptr);
    ASSERT_EQ(l_pSound->GetProviderList()->size(), 1u);
    EXPECT_EQ(l_pSound->GetMusicVolume(), 0.75f);
    EXPECT_EQ(l_pSound->GetSpatialBalance(), 1.0f);
    // Passes when there is no ini at all or when it has no sound section: defaults are used but
    // not saved.
    EXPECT_FALSE(m_install.Exists("qdv.ini") && m_install.ReadFile("qdv.ini").find("Sound") != std::string::npos);
}

TEST_F(ClientSoundTest, KeysAreReadAsBytesFloatsAndClamped)
{
    ASSERT_TRUE(WriteIni("qdv.ini", "[Sound Options]\n"
                                    "Number 2D Voices=266\n"  // one byte: 10
                                    "Number 3D Voices=40\n"
                                    "3D Provider=DirectSound3D Hardware Support\n"
                                    "Voice Volume=1.5\n"
                                    "Music Volume=-1\n"
                                    "SoundFX Volume=0.25\n"
                                    "Environment Effects=1\n"
                                    "Environment Effects Level=0.5\n"
                                    "2D3D Bias=0.01\n"));
    LoadSoundOptions(Program(), qdv::sound::CreateOpenALLoopbackDevice());
    CTavSound& r_sound = *Program().m_pSound;
    EXPECT_EQ(r_sound.GetNumber2DVoices(), 10);
    EXPECT_EQ(r_sound.GetNumber3DVoices(), 40);
    // A provider this device does not have falls back to the one it offers.
    EXPECT_EQ(r_sound.Get3DProviderName(), qdv::sound::kDefaultProviderName);
    // 1.5 is cut to 1, the -1 below is raised to 0, and the bias of 0.01 is raised to its lower
    // limit of 0.1.
    EXPECT_EQ(r_sound.GetVoiceVolume(), 1.0f);
    EXPECT_EQ(r_sound.GetMusicVolume(), 0.0f);
    EXPECT_EQ(r_sound.GetSoundFXVolume(), 0.25f);
    EXPECT_EQ(r_sound.GetRoomEffectsEnabled(), 1);
    EXPECT_EQ(r_sound.GetEffectsLevel(), 0.5f);
    EXPECT_FLOAT_EQ(r_sound.GetSpatialBalance(), 0.1f);
}

TEST_F(ClientSoundTest, DisabledSoundHasNoProvidersAndEightVoices)
{
    Program().m_bSoundDisabled = 1;
    LoadSoundOptions(Program(), qdv::sound::CreateNullSoundDevice());
    CTavSound& r_sound = *Program().m_pSound;
    // Disabled sound still yields an object that callers can query, with 8 voices instead of the
    // default 16, but no internals behind it.
    EXPECT_EQ(r_sound.m_pInternal, nullptr);
    EXPECT_EQ(r_sound.GetNumber2DVoices(), 8);
    EXPECT_EQ(r_sound.GetProviderList(), nullptr);
    EXPECT_EQ(r_sound.Get3DProviderName(), "");
}

}  // namespace
}  // namespace qdv::test
