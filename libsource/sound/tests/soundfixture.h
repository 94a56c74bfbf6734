// Set-up of the sound system tests: a resource installation with a "PriorityGroups" table and a
// few waves in the override folder, and a CTavSound on a fake device, published as the program's
// sound system.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fakesounddevice.h"
#include "testsupport/resloadfixture.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "testsupport/wavewriter.h"

namespace qdv::test {

// The groups the tests play with, by row: priority, volume, max playing, interrupt, distances,
// variance. Row 21 is the group of a source never given one.
inline std::string PriorityGroupsTable(int a_nRows = 22)
{
    std::string l_text = "2DA V2.0\n\n   Label Priority Volume MaxPlaying Interrupt MaxVolumeDist MinVolumeDist "
                         "FadeTime PlaybackVariance\n";
    const char* l_aRows[] = {
        "0  sfx      3 **** **** **** **** **** **** ****",
        "1  music    0 **** **** **** **** **** **** ****",
        "2  five     5 **** **** **** **** **** **** ****",
        "3  seven    7 **** **** **** **** **** **** ****",
        "4  nineA    9 **** **** **** **** **** **** ****",
        "5  nineB    9 **** **** **** **** **** **** ****",
        "6  voice    4 **** **** **** **** **** **** ****",
        "7  pairI    2 **** 2    1    **** **** **** ****",
        "8  pairN    2 **** 2    0    **** **** **** ****",
        "9  shaped   6 100  **** **** 5.0  30.0 250  1.5",
        "10 fiveB    5 **** **** **** 3.0  ****  **** -0.5",
        "11 r11      8 **** **** **** **** **** **** ****",
        "12 r12      8 **** **** **** **** **** **** ****",
        "13 r13      8 **** **** **** **** **** **** ****",
        "14 voice2   4 **** **** **** **** **** **** ****",
        "15 voice3   4 **** **** **** **** **** **** ****",
        "16 r16      8 **** **** **** **** **** **** ****",
        "17 r17      8 **** **** **** **** **** **** ****",
        "18 r18      8 **** **** **** **** **** **** ****",
        "19 r19      8 **** **** **** **** **** **** ****",
        "20 r20      8 **** **** **** **** **** **** ****",
        "21 default  8 90   **** **** 10.0 40.0 **** ****",
    };
    for (int i = 0; i < a_nRows && i < 22; ++i) {
        l_text += l_aRows[i];
        l_text += "\n";
    }
    return l_text;
}

class SoundFixture : public ResLoadFixture {
protected:
    void SetUp() override
    {
        ResLoadFixture::SetUp();
        m_pWorld = std::make_shared<FakeWorld>();
    }

    void TearDown() override
    {
        m_sources.clear();
        m_streams.clear();
        g_pTavSound = nullptr;
        m_pSound.reset();
        TavSetSoundDisabled(0);
        ResLoadFixture::TearDown();
    }

    // The table, a mono and a stereo wave of 100 ms at 22050 Hz, and one looping wave.
    void WriteInstallation(int a_nGroupRows = 22)
    {
        Put("prioritygroups.2da", PriorityGroupsTable(a_nGroupRows));
        Put("mono.wav", BuildPcmWave(1, 22050, 16, SineSamples(2205, 1, 22050, 440.0, 8000.0)));
        Put("stereo.wav", BuildPcmWave(2, 22050, 16, SineSamples(2205, 2, 22050, 440.0, 8000.0)));
    }

    void StartSound(int32_t a_n2D = 8, int32_t a_n3D = 8, const char* a_pProvider = "Fast 2D Positional Audio")
    {
        m_pSound = std::make_unique<CTavSound>(a_n2D, a_n3D, CTavString(a_pProvider), std::make_unique<FakeDevice>(m_pWorld));
        g_pTavSound = m_pSound.get();
    }

    CTavSoundInternal& Internal() { return *m_pSound->m_pInternal; }

    // A source that lives until the end of the test.
    CTavSoundSource& Source(const char* a_pWave, uint8_t a_nGroup, bool a_b3D = false, bool a_bLooping = false)
    {
        m_sources.push_back(std::make_unique<CTavSoundSource>(CResRef(a_pWave)));
        CTavSoundSource& l_source = *m_sources.back();
        l_source.SetPriorityGroup(a_nGroup);
        l_source.Set3D(a_b3D ? 1 : 0);
        l_source.SetLooping(a_bLooping ? 1 : 0);
        return l_source;
    }

    // The fake state of the voice a source plays on; null when it has none.
    FakeSampleState* VoiceOf(const CTavSoundSource& a_source)
    {
        const CTavSoundVoice* l_pVoice =
            a_source.m_pInternal->m_p3DVoice != nullptr ? a_source.m_pInternal->m_p3DVoice : a_source.m_pInternal->m_p2DVoice;
        if (l_pVoice == nullptr) {
            return nullptr;
        }
        auto* l_pSample = dynamic_cast<FakeSample*>(l_pVoice->m_pSample.get());
        return l_pSample != nullptr ? l_pSample->State() : nullptr;
    }

    std::shared_ptr<FakeWorld> m_pWorld;
    std::unique_ptr<CTavSound> m_pSound;
    std::vector<std::unique_ptr<CTavSoundSource>> m_sources;
    std::vector<std::unique_ptr<CTavStreamingSoundSource>> m_streams;
};

}  // namespace qdv::test
