/*
 * Plays waves and MP3 data through the sound system on a loopback OpenAL device and judges the
 * rendered 16-bit stereo samples by loudness and pitch. OpenALTest::SetUp gives the device to a
 * CTavSound and keeps a raw pointer to it, through which Render fetches the audio in step with
 * calls to Update. RootMeanSquare and Frequency reduce the frames to numbers that the tests
 * compare within tolerances, not sample by sample. Two tests at the end need no rendering: one
 * runs the system on the null device, the other feeds junk to the MP3 decoder.
 */
#include "sound/openaldevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "testsupport/mp3writer.h"
#include "sound/sounddecoder.h"
#include "soundfixture.h"

namespace qdv::test {
namespace {

// One value per channel. RootMeanSquare first gathers the sums of squares in these fields and then
// replaces them with the root of their mean.
struct ChannelEnergy {
    double m_fLeft = 0.0;
    double m_fRight = 0.0;
};

// Renders through the loopback device while servicing the sound system every 1024 frames, as a
// frame loop would; answers the rendered interleaved stereo frames.
std::vector<int16_t> Render(qdv::sound::COpenALDevice& a_device, CTavSound& a_sound, uint32_t a_nFrames)
{
    std::vector<int16_t> l_frames(size_t{a_nFrames} * 2);
    for (uint32_t l_nDone = 0; l_nDone < a_nFrames; l_nDone += 1024) {
        a_sound.Update();
        // The last chunk is cut to what is left: 22050 frames give 21 chunks of 1024 and one of
        // 546, with an Update before each of the 22.
        const uint32_t l_nChunk = std::min<uint32_t>(1024, a_nFrames - l_nDone);
        // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and
        // cannot stand in a function that answers a vector.
        EXPECT_TRUE(a_device.Render(l_frames.data() + size_t{l_nDone} * 2, l_nChunk));
    }
    return l_frames;
}

// Needs at least one frame, since the sums are divided by the frame count. A full sine of
// amplitude 12000 gives about 8485, which puts the thresholds used below in proportion.
ChannelEnergy RootMeanSquare(const std::vector<int16_t>& a_frames)
{
    ChannelEnergy l_energy;
    const size_t l_nFrames = a_frames.size() / 2;
    for (size_t i = 0; i < l_nFrames; ++i) {
        l_energy.m_fLeft += double(a_frames[2 * i]) * a_frames[2 * i];
        l_energy.m_fRight += double(a_frames[2 * i + 1]) * a_frames[2 * i + 1];
    }
    l_energy.m_fLeft = std::sqrt(l_energy.m_fLeft / l_nFrames);
    l_energy.m_fRight = std::sqrt(l_energy.m_fRight / l_nFrames);
    return l_energy;
}

// The frequency of the tone in the left channel: upward crossings of zero after a clear low, over
// the span from the first to the last of them (silence and its noise at either end do not count).
double Frequency(const std::vector<int16_t>& a_frames, uint32_t a_nRate)
{
    // Armed by a sample under -1000 and disarmed by the next one at or above zero, so small
    // wobbles around zero count once. For -2000, -300, 10, -5, 20 the only crossing is at 10: -5
    // is not low enough to arm it again.
    bool l_bArmed = false;
    int l_nCrossings = 0;
    size_t l_nFirst = 0;
    size_t l_nLast = 0;
    for (size_t i = 0; i < a_frames.size() / 2; ++i) {
        const int16_t l_nSample = a_frames[2 * i];
        if (l_nSample < -1000) {
            l_bArmed = true;
        } else if (l_bArmed && l_nSample >= 0) {
            l_bArmed = false;
            l_nFirst = l_nCrossings == 0 ? i : l_nFirst;
            l_nLast = i;
            ++l_nCrossings;
        }
    }
    // A number of crossings encloses one period fewer. At 44100 Hz, crossings at frames 50, 150
    // and 250 give 2 * 44100 / 200 = 441 Hz. Fewer than two leave no span to divide by and answer
    // 0.
    return l_nCrossings < 2 ? 0.0 : (l_nCrossings - 1) * double(a_nRate) / double(l_nLast - l_nFirst);
}

class OpenALTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        WriteInstallation();
        // One second of a 440 Hz tone, longer than the stretch the positional test renders for
        // each case.
        Put("tone.wav", BuildPcmWave(1, 44100, 16, SineSamples(44100, 1, 44100, 440.0, 12000.0)));
        auto l_pDevice = qdv::sound::CreateOpenALLoopbackDevice();
        // Taken before the device is moved into CTavSound, which owns it from then on. The pointer
        // is good only while m_pSound lives.
        m_pDevice = l_pDevice.get();
        m_pSound = std::make_unique<CTavSound>(8, 8, CTavString("Fast 2D Positional Audio"), std::move(l_pDevice));
        g_pTavSound = m_pSound.get();
        ASSERT_TRUE(Internal().IsRunning()) << "the loopback device did not start";
        m_pSound->SetSoundFXVolume(1.0f);
        // Facing +y with +z up: +x is to the listener's right.
        m_pSound->SetListenerOrientation(0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    }

    qdv::sound::COpenALDevice* m_pDevice = nullptr;
};

TEST_F(OpenALTest, PositionalSoundIsLouderOnTheSideOfTheListenerItIsOn)
{
    struct Case {
        float m_fX;
        bool m_bRight;
    };
    for (const Case& l_case : {Case{5.0f, true}, Case{-5.0f, false}}) {
        CTavSoundSource& l_source = Source("tone", 0, true);
        l_source.SetPosition(l_case.m_fX, 0.0f, 0.0f, 0.0f);
        // Play answers the length in milliseconds: 44100 samples at 44100 Hz make 1000.
        ASSERT_EQ(l_source.Play(), 1000u);
        const ChannelEnergy l_energy = RootMeanSquare(Render(*m_pDevice, *m_pSound, 8192));
        // The fixture keeps each source until the end of the test, and 8192 frames are only about
        // 186 ms of the one-second tone. Without this Stop the tone on the right would still sound
        // while the left side is measured.
        l_source.Stop();
        const double l_fNear = l_case.m_bRight ? l_energy.m_fRight : l_energy.m_fLeft;
        const double l_fFar = l_case.m_bRight ? l_energy.m_fLeft : l_energy.m_fRight;
        EXPECT_GT(l_fNear, 1000.0) << l_case.m_fX;
        EXPECT_GT(l_fNear, 2.0 * l_fFar) << l_case.m_fX;
    }
    // Straight ahead it is even.
    CTavSoundSource& l_ahead = Source("tone", 0, true);
    l_ahead.SetPosition(0.0f, 5.0f, 0.0f, 0.0f);
    l_ahead.Play();
    const ChannelEnergy l_energy = RootMeanSquare(Render(*m_pDevice, *m_pSound, 8192));
    EXPECT_NEAR(l_energy.m_fLeft, l_energy.m_fRight, 0.05 * l_energy.m_fLeft);
}

TEST_F(OpenALTest, MusicFileStreamsThroughTheMp3DecoderFromByteSeven)
{
    ASSERT_TRUE(m_install.WriteFile("music/theme.bmu", MusicFile(2.0)));
    m_streams.push_back(std::make_unique<CTavStreamingSoundSource>());
    CTavStreamingSoundSource& l_stream = *m_streams.back();
    m_pSound->SetMusicVolume(1.0f);
    // Opening also starts the stream: no separate start call follows here, yet the renders below
    // expect the tone.
    ASSERT_EQ(l_stream.Open(CResRef("theme"), TAV_RESTYPE_BMU), 1);
    EXPECT_EQ(l_stream.m_pInternal->m_nStreamOffset, 7);
    // Past the encoder's start-up delay, a second and a half of the tone, refilled as it plays.
    Render(*m_pDevice, *m_pSound, 4096);
    // 66150 frames are a second and a half. With the 4096 before them 70246 of at least 88200 are
    // used up, so the stream must still be playing afterwards.
    const std::vector<int16_t> l_frames = Render(*m_pDevice, *m_pSound, 66150);
    const ChannelEnergy l_energy = RootMeanSquare(l_frames);
    EXPECT_GT(l_energy.m_fLeft, 3000.0);
    EXPECT_NEAR(l_energy.m_fLeft, l_energy.m_fRight, 0.05 * l_energy.m_fLeft);
    EXPECT_NEAR(Frequency(l_frames, 44100), 440.0, 10.0);
    EXPECT_EQ(l_stream.IsPlaying(), 1);

    // After its end the stream stops by itself.
    Render(*m_pDevice, *m_pSound, 44100);
    EXPECT_EQ(l_stream.IsPlaying(), 0);
}

TEST_F(OpenALTest, LoopingAmbienceStreamGoesOnPastItsEnd)
{
    // A tenth of a second of IMA ADPCM, looped for half a second.
    ASSERT_TRUE(m_install.WriteFile("ambient/wind.wav",
                                    BuildImaAdpcmWave(1, 44100, 1024, SineSamples(4410, 1, 44100, 441.0, 12000.0))));
    m_streams.push_back(std::make_unique<CTavStreamingSoundSource>());
    CTavStreamingSoundSource& l_stream = *m_streams.back();
    l_stream.SetLooping(1);
    ASSERT_EQ(l_stream.Open(CResRef("wind"), TAV_RESTYPE_WAV), 1);
    // 17640 frames are four times the 4410 the tone was built from, so whatever the next render
    // measures can only come from looping.
    Render(*m_pDevice, *m_pSound, 17640);
    const std::vector<int16_t> l_late = Render(*m_pDevice, *m_pSound, 4410);
    EXPECT_GT(RootMeanSquare(l_late).m_fLeft, 3000.0);
    EXPECT_NEAR(Frequency(l_late, 44100), 441.0, 10.0);
    EXPECT_EQ(l_stream.IsPlaying(), 1);
    l_stream.Stop();
    // These frames are thrown away, which gives the stop one Update and one chunk to take effect
    // before silence is demanded.
    Render(*m_pDevice, *m_pSound, 1024);
    EXPECT_LT(RootMeanSquare(Render(*m_pDevice, *m_pSound, 4096)).m_fLeft, 1.0);
}

TEST_F(OpenALTest, MusicFormWaveResourceDecodesThroughTheInstalledMp3Decoder)
{
    // The content is MP3 music data although the name and resource type say wave; the resource has
    // to go by the bytes.
    Put("voice.wav", MusicFile(0.5, 880.0));
    CResWave* l_pWave = Load<CResWave, TAV_RESTYPE_WAV>("voice");
    ASSERT_NE(l_pWave, nullptr);
    CTavWaveInfo l_info;
    ASSERT_EQ(l_pWave->GetWaveInfo(l_info), 1);
    EXPECT_EQ(l_info.m_nRate, 44100u);
    EXPECT_EQ(l_info.m_nChannels, 1);
    // The tone and the encoder's padding at both ends: whole MP3 frames of 1152 samples.
    EXPECT_GE(l_info.m_nDataLength / 2, 22050u);
    // The data length counts bytes of decoded 16-bit mono audio, hence the halving. The upper
    // bound is 22050 + 3456 = 25506 samples.
    EXPECT_LE(l_info.m_nDataLength / 2, 22050u + 3 * 1152u);

    CTavSoundSource& l_source = Source("voice", 0);
    // Whole milliseconds, rounded down: 22050 samples would give 500, and 25506 would give 578.
    EXPECT_EQ(l_source.Play(), l_info.m_nDataLength / 2 * 1000 / 44100);
    const std::vector<int16_t> l_frames = Render(*m_pDevice, *m_pSound, 8192);
    EXPECT_NEAR(Frequency(l_frames, 44100), 880.0, 30.0);
}

TEST_F(OpenALTest, RoomReverbAddsToWhatAPositionalSoundLeaves)
{
    if (!m_pDevice->HasEffects()) {
        GTEST_SKIP() << "this OpenAL has no EFX";
    }
    // A short click, then silence: what follows the click is the room.
    std::vector<int16_t> l_click(44100, 0);
    // 441 samples are 10 ms, and the sign flips with each sample.
    for (int i = 0; i < 441; ++i) {
        l_click[i] = static_cast<int16_t>(i % 2 ? 20000 : -20000);
    }
    Put("click.wav", BuildPcmWave(1, 44100, 16, l_click));
    auto l_tail = [&](uint8_t a_nRoom) {
        m_pSound->SetRoomType(a_nRoom);
        CTavSoundSource& l_source = Source("click", 0, true);
        l_source.SetPosition(0.0f, 3.0f, 0.0f, 0.0f);
        l_source.Play();
        const std::vector<int16_t> l_frames = Render(*m_pDevice, *m_pSound, 22050);
        l_source.Stop();
        Render(*m_pDevice, *m_pSound, 44100);  // let the room die away
        // Skips the first 4410 frames, two values each, so measuring starts 100 ms in, long after
        // the 10 ms click. The 17640 frames left hold only what the room adds.
        return RootMeanSquare(std::vector<int16_t>(l_frames.begin() + 2 * 4410, l_frames.end())).m_fLeft;
    };
    m_pSound->SetRoomEffectsEnabled(1);
    // The dry run comes first, with room effects already enabled, so the two runs differ in the
    // room type and no earlier reverb can reach this one.
    const double l_fDry = l_tail(113);
    const double l_fHall = l_tail(7);  // the concert hall
    EXPECT_LT(l_fDry, 1.0);
    EXPECT_GT(l_fHall, 5.0);
}

TEST(NullSoundDevice, LeavesTheSoundSystemWithoutProvider)
{
    // Built without the fixture, so it is not published in g_pTavSound. The internal object must
    // exist even though no provider could be opened.
    CTavSound l_sound(8, 8, CTavString("Fast 2D Positional Audio"), qdv::sound::CreateNullSoundDevice());
    ASSERT_NE(l_sound.m_pInternal, nullptr);
    EXPECT_FALSE(l_sound.m_pInternal->IsRunning());
    EXPECT_EQ(l_sound.GetSpeakerType(), -1);
    // Nothing is checked afterwards; the point is that a frame update without a provider returns.
    l_sound.Update();
}

TEST(Mp3Decoder, RefusesBytesWithoutMp3Audio)
{
    qdv::sound::CMpg123WaveDecoder l_decoder;
    // Starts at 1 so that the 0 expected below proves the decoder wrote the size on failure.
    uint32_t l_nSize = 1;
    // An MP3 frame header begins with eleven set bits in a row; repeated 0x55 bytes never have
    // two, so no frame can be found.
    const std::string l_junk(4000, '\x55');
    EXPECT_EQ(l_decoder.DecodeToWave(reinterpret_cast<const uint8_t*>(l_junk.data()), 4000, l_nSize), nullptr);
    EXPECT_EQ(l_nSize, 0u);
    EXPECT_EQ(l_decoder.DecodeToWave(nullptr, 0, l_nSize), nullptr);
}

}  // namespace
}  // namespace qdv::test
