// The area's sound object heard through OpenAL's loopback device: a looping sound placed to the
// listener's right sounds on the right, goes on past the end of its wave, and is silent once the
// server stops it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcsoundobject.h"
#include "gamerules/programkind.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "sound/openaldevice.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "testsupport/resloadfixture.h"
#include "testsupport/wavewriter.h"

namespace qdv::test {
namespace {

struct ChannelLoudness {
    double m_fLeft = 0.0;
    double m_fRight = 0.0;
};

class SoundObjectLoopbackTest : public ResLoadFixture {
protected:
    void SetUp() override
    {
        ResLoadFixture::SetUp();
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        In().m_pWorldTimer = new CQDWorldTimer();
        In().m_pWorldTimer->m_nCurrentTime = 1000000;
        In().m_pWorldTimer->m_nPreviousTime = 1000000;
        GetQDClientApp()->CreateModule();
        // A fifth of a second of tone: a render of a second hears it only if it loops.
        Put("wind.wav", BuildPcmWave(1, 22050, 16, SineSamples(4410, 1, 22050, 440.0, 12000.0)));
        auto l_pDevice = qdv::sound::CreateOpenALLoopbackDevice();
        m_pDevice = l_pDevice.get();
        m_pSound = std::make_unique<CTavSound>(8, 8, CTavString("Fast 2D Positional Audio"), std::move(l_pDevice));
        g_pTavSound = m_pSound.get();
        ASSERT_NE(m_pSound->m_pInternal, nullptr);
        ASSERT_TRUE(m_pSound->m_pInternal->IsRunning()) << "the loopback device did not start";
        m_pSound->SetSoundFXVolume(1.0f);
        // At the origin facing +y with +z up: +x is to the listener's right.
        m_pSound->SetListenerPosition(0.0f, 0.0f, 0.0f);
        m_pSound->SetListenerOrientation(0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    void TearDown() override
    {
        g_pTavSound = nullptr;
        m_pSound.reset();
        delete In().m_pModule;
        In().m_pModule = nullptr;
        delete In().m_pWorldTimer;
        In().m_pWorldTimer = nullptr;
        m_pManager.reset();
        g_pAppManager = nullptr;
        ResLoadFixture::TearDown();
    }

    CQDClientAppInternal& In() { return *GetQDClientApp()->GetInternal(); }

    // The loudness of each channel over the frames, the sound system serviced as a frame loop would.
    ChannelLoudness Render(uint32_t a_nFrames)
    {
        std::vector<int16_t> l_frames(size_t{a_nFrames} * 2);
        for (uint32_t l_nDone = 0; l_nDone < a_nFrames; l_nDone += 1024) {
            m_pSound->Update();
            EXPECT_TRUE(m_pDevice->Render(l_frames.data() + size_t{l_nDone} * 2, std::min<uint32_t>(1024, a_nFrames - l_nDone)));
        }
        double l_afSum[2] = {0.0, 0.0};
        for (size_t i = 0; i < l_frames.size(); ++i) {
            l_afSum[i % 2] += double(l_frames[i]) * l_frames[i];
        }
        const double l_fCount = double(a_nFrames);
        return {std::sqrt(l_afSum[0] / l_fCount), std::sqrt(l_afSum[1] / l_fCount)};
    }

    std::unique_ptr<CQDAppManager> m_pManager;
    qdv::sound::COpenALDevice* m_pDevice = nullptr;
    std::unique_ptr<CTavSound> m_pSound;
};

TEST_F(SoundObjectLoopbackTest, APositionalLoopIsHeardOnItsSideAndStopsWithTheServersStop)
{
    CQDCAreaSound l_record;
    l_record.m_oidSound = 0x80000010u;
    l_record.m_bActive = 1;
    l_record.m_bLooping = 1;
    l_record.m_bPositional = 1;
    l_record.m_nTimes = 3;
    l_record.m_nVolume = 127;
    l_record.m_fMinDistance = 5.0f;
    l_record.m_fMaxDistance = 30.0f;
    l_record.m_afPosition[0] = 4.0f;
    l_record.m_afPosition[1] = 1.0f;
    l_record.m_aSounds.push_back(CResRef("wind"));
    CQDCSoundObject l_object(l_record.m_oidSound, CResRef());
    l_object.Load(l_record);
    l_object.UpdateAudible();
    ASSERT_EQ(l_object.m_bAudible, 1);
    EXPECT_LT(Render(2048).m_fRight, 1.0) << "nothing plays before the object's first frame";

    l_object.AIUpdate();
    ASSERT_NE(l_object.m_pSource, nullptr);
    ASSERT_EQ(l_object.m_pSource->IsPlaying(), 1);
    // A second of output, five times the wave's length.
    const ChannelLoudness l_playing = Render(44100);
    EXPECT_GT(l_playing.m_fRight, 1000.0);
    EXPECT_GT(l_playing.m_fRight, 2.0 * l_playing.m_fLeft);
    l_object.AIUpdate();
    const ChannelLoudness l_later = Render(8192);
    EXPECT_GT(l_later.m_fRight, 1000.0) << "the loop went quiet after its wave's end";

    // The server's stop (the area unloading, or minor 3) silences it and the next frames keep it so.
    l_object.Stop();
    Render(1024);
    l_object.AIUpdate();
    const ChannelLoudness l_stopped = Render(8192);
    // What is left is the mixer's ramp down at the stop, a hundredth of the sound or less.
    EXPECT_LT(l_stopped.m_fLeft + l_stopped.m_fRight, 0.01 * l_playing.m_fRight);
    EXPECT_EQ(l_object.m_pSource->IsPlaying(), 0);

    // The server's play starts it again from its first sound.
    l_object.Play();
    l_object.AIUpdate();
    EXPECT_GT(Render(8192).m_fRight, 1000.0);
    l_object.Stop();
}

}  // namespace
}  // namespace qdv::test
