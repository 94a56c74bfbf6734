/*
 * Runs the sound system against a fake world that stands in for the audio provider and records
 * what reaches it. A test calls StartSound, makes sources with Source and plays them, then
 * compares the sources' own state with the voice that VoiceOf finds or with the counters in
 * m_pWorld. Sounds do not end by themselves here: a test clears m_bPlaying on the fake sample and
 * calls Update, which retires them. Tests that need a second system in one body must drop the
 * sources, g_pTavSound and m_pSound, in that order, before starting again.
 */
#include "sound/tavsound.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/crtrand.h"
#include "soundfixture.h"

namespace qdv::test {
namespace {

class TavSoundTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        WriteInstallation();
    }
};

// The 2D and 3D counts are clamped separately: 3 rises to 8, 100 drops to 64, and 20 and 12 pass
// unchanged. The unequal pair also shows that the two counts are not swapped.
TEST_F(TavSoundTest, VoiceCountsAreClampedAndTwoPlainVoicesStayForTheStreams)
{
    struct Case {
        int32_t m_n2D;
        int32_t m_n3D;
        int m_nExpected2D;
        int m_nExpected3D;
    };
    const Case l_cases[] = {{3, 3, 8, 8}, {100, 100, 64, 64}, {20, 12, 20, 12}};
    for (const Case& l_case : l_cases) {
        // The previous round is taken down from the users to the system: sources, global pointer,
        // then the system itself. The new FakeWorld starts with no samples, so the live counts
        // below belong to this round alone.
        m_sources.clear();
        g_pTavSound = nullptr;
        m_pSound.reset();
        m_pWorld = std::make_shared<FakeWorld>();
        StartSound(l_case.m_n2D, l_case.m_n3D);
        EXPECT_EQ(Internal().Get2DVoiceCount(), l_case.m_nExpected2D);
        EXPECT_EQ(Internal().Get3DVoiceCount(), l_case.m_nExpected3D);
        // A pool that reports 8 voices holds only 6 live plain samples, because two are kept back
        // for the streams. The 3D pool has no such reserve.
        EXPECT_EQ(m_pWorld->LiveSamples(false), l_case.m_nExpected2D - 2);
        EXPECT_EQ(m_pWorld->LiveSamples(true), l_case.m_nExpected3D);
        EXPECT_EQ(m_pWorld->m_fRolloff, 1.5f);
        // One sound more than the usable 2D voices, all of one group: the last one gets none.
        for (int i = 0; i < l_case.m_nExpected2D - 1; ++i) {
            // With 8 voices this runs 7 times against 6 usable ones. Equal priority gives the
            // seventh sound no right to a voice, so the earlier six keep theirs.
            Source("mono", 0).Play();
        }
        EXPECT_EQ(Internal().m_lPlaying.Count(), l_case.m_nExpected2D - 2) << l_case.m_n2D;
        // A refused sound that does not loop goes idle and is forgotten. Only a looping one would
        // wait for a later try.
        EXPECT_EQ(m_sources.back()->m_pInternal->m_nState, CTavSoundSourceInternal::STATE_IDLE);
    }
}

TEST_F(TavSoundTest, ProviderIsFoundByItsExactNameOrTheFallback)
{
    m_pWorld->m_providers = {"Fancy 3D", "Fast 2D Positional Audio"};
    // The match is case-sensitive: "fancy 3d" does not find "Fancy 3D", so the fallback is opened
    // and its name is the one reported.
    StartSound(8, 8, "fancy 3d");
    EXPECT_EQ(m_pWorld->m_sOpenProvider, "Fast 2D Positional Audio");
    EXPECT_EQ(Internal().m_sProviderName, "Fast 2D Positional Audio");
    // Calling Initialize on a running system changes the provider without starting the sound
    // library anew, which is why the startup count stays at 1.
    ASSERT_EQ(Internal().Initialize("Fancy 3D", 8, 8), 1);
    EXPECT_EQ(m_pWorld->m_sOpenProvider, "Fancy 3D");
    EXPECT_EQ(m_pWorld->m_nStartups, 1);

    // A failing provider falls back as a missing one does.
    m_pWorld->m_failing = {"Fancy 3D"};
    ASSERT_EQ(Internal().Initialize("Fancy 3D", 8, 8), 1);
    EXPECT_EQ(m_pWorld->m_sOpenProvider, "Fast 2D Positional Audio");

    // A pool the provider cannot fill shrinks to what it gave.
    m_pWorld->m_n3DLimit = 5;
    ASSERT_EQ(Internal().Initialize("Fancy 3D", 8, 20), 1);
    // The count follows the samples really made. Here 20 were asked for and 5 given, and the
    // result may lie under the 8 that a request is raised to.
    EXPECT_EQ(Internal().Get3DVoiceCount(), 5);
}

TEST_F(TavSoundTest, WithoutAnyProviderSoundStaysSilent)
{
    m_pWorld->m_providers = {"Fancy 3D"};
    // Neither the requested name nor the fallback is in the list, so there is nothing left to
    // open.
    StartSound(8, 8, "Other");
    EXPECT_FALSE(Internal().IsRunning());
    EXPECT_TRUE(Internal().m_sProviderName.IsEmpty());
    // The startup done before the search for a provider must be undone when the search fails,
    // exactly once.
    EXPECT_EQ(m_pWorld->m_nShutdowns, 1);
    EXPECT_EQ(m_pSound->GetSpeakerType(), -1);
    // Sources can still be created in this state. Play answers 0 and Update does nothing audible,
    // so callers need no check of their own.
    CTavSoundSource& l_source = Source("mono", 0);
    EXPECT_EQ(l_source.Play(), 0u);
    EXPECT_EQ(l_source.IsPlaying(), 0);
    m_pSound->Update();
    EXPECT_EQ(m_pWorld->PlayingSamples(), 0);
}

TEST_F(TavSoundTest, VoicesAreTakenOnlyFromLessImportantGroups)
{
    // Eight 2D voices leave six usable, so the six sources below fill the pool and a further sound
    // can only play by taking a voice from another. A larger priority number means less important.
    StartSound(8, 8);
    // Six usable 2D voices held by groups of priority 7, 9 (looping), 9, 3, 5 and 8.
    CTavSoundSource& l_seven = Source("mono", 3);
    CTavSoundSource& l_nineA = Source("mono", 4, false, true);
    CTavSoundSource& l_nineB = Source("mono", 5);
    CTavSoundSource& l_three = Source("mono", 0);
    CTavSoundSource& l_five = Source("mono", 10);
    CTavSoundSource& l_eight = Source("mono", 11);
    for (CTavSoundSource* l_pSource : {&l_seven, &l_nineA, &l_nineB, &l_three, &l_five, &l_eight}) {
        l_pSource->Play();
        ASSERT_EQ(l_pSource->IsPlaying(), 1);
    }
    // Priority 5 takes the largest priority number above 5, the first slot of a tie, in turn.
    struct Step {
        CTavSoundSource* m_pLoser;
        uint8_t m_nLoserState;
    };
    // The slots start as 7, 9, 9, 3, 5, 8. A new 5 takes the first 9, leaving 7, 5, 9, 3, 5, 8;
    // the next takes the other 9, then 8, then 7. The first loser loops, so it goes back to
    // waiting, while the others end as idle.
    const Step l_steps[] = {{&l_nineA, CTavSoundSourceInternal::STATE_WAITING},
                            {&l_nineB, CTavSoundSourceInternal::STATE_IDLE},
                            {&l_eight, CTavSoundSourceInternal::STATE_IDLE},
                            {&l_seven, CTavSoundSourceInternal::STATE_IDLE}};
    for (const Step& l_step : l_steps) {
        // The voice must be read before the new sound plays, since the loser no longer has one
        // afterwards. The comparison below then proves that this very voice was handed over.
        FakeSampleState* l_pVoice = VoiceOf(*l_step.m_pLoser);
        CTavSoundSource& l_new = Source("mono", 2);
        l_new.Play();
        EXPECT_EQ(l_new.IsPlaying(), 1);
        EXPECT_EQ(VoiceOf(l_new), l_pVoice);
        EXPECT_EQ(l_step.m_pLoser->m_pInternal->m_nState, l_step.m_nLoserState);
        EXPECT_EQ(l_step.m_pLoser->IsPlaying(), 0);
    }
    // Now every voice plays priority 3 or 5: nothing is less important than 5.
    CTavSoundSource& l_equal = Source("mono", 2);
    // Play answers 100 although no voice was found, so its result does not tell whether the sound
    // is heard. IsPlaying does.
    EXPECT_EQ(l_equal.Play(), 100u);
    EXPECT_EQ(l_equal.IsPlaying(), 0);
    EXPECT_EQ(l_three.IsPlaying(), 1);
    EXPECT_EQ(l_five.IsPlaying(), 1);
    EXPECT_EQ(Internal().m_lPlaying.Count(), 6);
}

TEST_F(TavSoundTest, FullGroupInterruptsItsNewestSoundOrRefusesTheNewOne)
{
    // Sixteen 2D voices are more than this test uses, so the limits met below come from the groups
    // and not from the pool.
    StartSound(16, 8);
    CTavSoundSource& l_first = Source("mono", 7);
    CTavSoundSource& l_second = Source("mono", 7);
    CTavSoundSource& l_third = Source("mono", 7);
    l_first.Play();
    l_second.Play();
    l_third.Play();
    EXPECT_EQ(l_first.IsPlaying(), 1);
    // Group 7 holds two sounds and may interrupt. The third sound ends the second, the newest of
    // those playing, and the oldest keeps running.
    EXPECT_EQ(l_second.IsPlaying(), 0);
    EXPECT_EQ(l_third.IsPlaying(), 1);
    EXPECT_EQ(Internal().GetGroup(7).m_nPlaying, 2);

    CTavSoundSource& l_a = Source("mono", 8);
    CTavSoundSource& l_b = Source("mono", 8);
    CTavSoundSource& l_c = Source("mono", 8, false, true);
    l_a.Play();
    l_b.Play();
    l_c.Play();
    EXPECT_EQ(l_a.IsPlaying(), 1);
    EXPECT_EQ(l_b.IsPlaying(), 1);
    // Group 8 is also full at two but has interrupting switched off, so the newcomer is turned
    // away. Because it loops, it is kept as waiting.
    EXPECT_EQ(l_c.IsPlaying(), 0);
    EXPECT_EQ(l_c.m_pInternal->m_nState, CTavSoundSourceInternal::STATE_WAITING);
    // Waiting sounds are retried without interrupting: the group stays as it is.
    m_pSound->Update();
    EXPECT_EQ(l_c.IsPlaying(), 0);
    EXPECT_EQ(l_b.IsPlaying(), 1);
    // Stopping a sound frees its place in the group at once, but the waiting one starts only at
    // the next Update.
    l_b.Stop();
    EXPECT_EQ(Internal().GetGroup(8).m_nPlaying, 1);
    m_pSound->Update();
    EXPECT_EQ(l_c.IsPlaying(), 1);
}

TEST_F(TavSoundTest, VolumesFollowTheCategoryAndTheBalance)
{
    StartSound(16, 8);
    m_pSound->SetSoundFXVolume(1.0f);
    m_pSound->SetSpatialBalance(0.5f);
    CTavSoundSource& l_positional = Source("mono", 0, true);
    CTavSoundSource& l_plain = Source("mono", 0);
    l_positional.Play();
    l_plain.Play();
    // A balance under 1 lowers positional sounds only, through a power curve: 0.5 to the power 0.6
    // is about 0.66. Plain sounds stay at full level on both sides.
    EXPECT_EQ(VoiceOf(l_positional)->m_fVolume, std::pow(0.5f, 0.6f));
    EXPECT_EQ(VoiceOf(l_plain)->m_fLeft, 1.0f);
    EXPECT_EQ(VoiceOf(l_plain)->m_fRight, 1.0f);

    // The balance takes effect when volumes are next applied.
    m_pSound->SetSpatialBalance(1.5f);
    // Setting the same volume again looks idle but is what sends new levels to the playing voices.
    // Without it they would keep those of the old balance.
    m_pSound->SetSoundFXVolume(1.0f);
    EXPECT_EQ(VoiceOf(l_positional)->m_fVolume, 1.0f);
    // A balance above 1 lowers plain sounds instead, and without the curve: 1.5 leaves 0.5.
    EXPECT_EQ(VoiceOf(l_plain)->m_fLeft, 0.5f);

    // At 1.0 the balance lowers neither kind, so the levels checked from here on are the product
    // of category and source volume alone.
    m_pSound->SetSpatialBalance(1.0f);
    m_pSound->SetMusicVolume(0.25f);
    m_pSound->SetVoiceVolume(0.5f);
    struct Case {
        uint8_t m_nGroup;
        float m_fLevel;
    };
    // Group 1 follows the music volume, groups 6, 7, 14 and 15 the voice volume, and 2 and 13 the
    // effects volume. Taking 13 next to 14 checks the edge between two categories.
    const Case l_cases[] = {{1, 0.25f}, {6, 0.5f}, {7, 0.5f}, {14, 0.5f}, {15, 0.5f}, {2, 1.0f}, {13, 1.0f}};
    for (const Case& l_case : l_cases) {
        CTavSoundSource& l_source = Source("mono", l_case.m_nGroup);
        l_source.SetVolume(254);  // above 127 counts as 127
        l_source.Play();
        ASSERT_NE(VoiceOf(l_source), nullptr) << int(l_case.m_nGroup);
        EXPECT_EQ(VoiceOf(l_source)->m_fLeft, l_case.m_fLevel) << int(l_case.m_nGroup);
    }
    // A source's own volume scales its category; a category change reaches what already plays.
    CTavSoundSource& l_half = Source("mono", 1);
    l_half.SetVolume(127);
    l_half.Play();
    l_half.SetVolume(50);
    // Levels are volume times category over 127, here 50 * 0.25 / 127, about 0.098. Doubling the
    // music volume afterwards doubles the level.
    EXPECT_EQ(VoiceOf(l_half)->m_fLeft, 50.0f * 0.25f / 127.0f);
    m_pSound->SetMusicVolume(0.5f);
    EXPECT_EQ(VoiceOf(l_half)->m_fLeft, 50.0f * 0.5f / 127.0f);
    // The category factor is applied on the way to the voice and never written back, so repeated
    // category changes cannot wear down the source's own volume.
    EXPECT_EQ(l_half.m_pInternal->m_nVolume, 50);
}

TEST_F(TavSoundTest, SettingsAreClampedToTheirRanges)
{
    StartSound();
    struct Case {
        // Member function pointers let one loop run every setter with its own getter.
        void (CTavSound::*m_pSet)(float);
        float (CTavSound::*m_pGet)();
        float m_fValue;
        float m_fExpected;
    };
    // An effects level of -1 is a value of its own and is stored untouched, while -0.5 is merely
    // out of range and becomes 0. The balance stays within 0.1 and 1.9 and never reaches either
    // end of 0 to 2.
    const Case l_cases[] = {
        {&CTavSound::SetEffectsLevel, &CTavSound::GetEffectsLevel, -1.0f, -1.0f},
        {&CTavSound::SetEffectsLevel, &CTavSound::GetEffectsLevel, 2.0f, 1.0f},
        {&CTavSound::SetEffectsLevel, &CTavSound::GetEffectsLevel, -0.5f, 0.0f},
        {&CTavSound::SetSpatialBalance, &CTavSound::GetSpatialBalance, 0.0f, 0.1f},
        {&CTavSound::SetSpatialBalance, &CTavSound::GetSpatialBalance, 5.0f, 1.9f},
        {&CTavSound::SetMusicVolume, &CTavSound::GetMusicVolume, 2.0f, 1.0f},
        {&CTavSound::SetSoundFXVolume, &CTavSound::GetSoundFXVolume, -1.0f, 0.0f},
        {&CTavSound::SetVoiceVolume, &CTavSound::GetVoiceVolume, 0.3f, 0.3f},
    };
    for (const Case& l_case : l_cases) {
        (m_pSound.get()->*l_case.m_pSet)(l_case.m_fValue);
        EXPECT_EQ((m_pSound.get()->*l_case.m_pGet)(), l_case.m_fExpected) << l_case.m_fValue;
    }
    // Temporary changes move only the effective value.
    Internal().SetMusicVolume(0.1f, 1);
    EXPECT_EQ(m_pSound->GetMusicVolume(), 0.1f);
    // Entry 0 still holds the 1.0 left by the music row of the table, so the lasting setting
    // survives a temporary change.
    EXPECT_EQ(Internal().m_aMusicVolume[0], 1.0f);

    struct Speaker {
        int8_t m_nSet;
        int32_t m_nExpected;
    };
    // The rows build on each other: 7 reads back as 3, the value set just before it. Reordering
    // them would change what is expected.
    for (const Speaker& l_case : {Speaker{3, 3}, Speaker{7, 3}, Speaker{-1, 0}, Speaker{6, 6}}) {
        m_pSound->SetSpeakerType(l_case.m_nSet);
        EXPECT_EQ(m_pSound->GetSpeakerType(), l_case.m_nExpected) << int(l_case.m_nSet);
    }
}

TEST_F(TavSoundTest, RoomPresetsReachTheProviderAndSetTheEffectsLevel)
{
    StartSound();
    // Rooms sent during the start are dropped, so that the size checks below count only what this
    // test causes.
    m_pWorld->m_rooms.clear();
    // Row 112 is the last one used below. 113 lies past it, so the call sends nothing and leaves
    // the room type at 0.
    m_pSound->SetRoomType(113);
    EXPECT_EQ(m_pWorld->m_nRoomType, 0);
    EXPECT_TRUE(m_pWorld->m_rooms.empty());

    m_pSound->SetRoomType(26);
    EXPECT_EQ(m_pWorld->m_nRoomType, 26);
    ASSERT_EQ(m_pWorld->m_rooms.size(), 1u);
    // This refers to an element of the vector, so it may be read only until the next SetRoomType
    // adds an entry and possibly moves the storage.
    const qdv::sound::CSoundRoomProperties& l_room = m_pWorld->m_rooms.back();
    EXPECT_EQ(l_room.m_fEnvironmentSize, 8.3f);
    EXPECT_EQ(l_room.m_nRoom, -1100);
    EXPECT_EQ(l_room.m_nRoomLF, -2000);
    EXPECT_EQ(l_room.m_fDecayLFRatio, 0.31f);
    EXPECT_EQ(l_room.m_fHFReference, 5168.6f);
    EXPECT_EQ(l_room.m_nFlags, 32);

    m_pSound->SetRoomType(0);
    EXPECT_EQ(m_pWorld->m_rooms.back().m_nReflections, -2602);
    EXPECT_EQ(m_pWorld->m_rooms.back().m_nReverb, 200);
    EXPECT_EQ(m_pWorld->m_rooms.back().m_fAirAbsorptionHF, -5.0f);
    EXPECT_EQ(m_pWorld->m_rooms.back().m_nFlags, 63);
    // Rows 1 to 25 carry their own number as environment. Later rows need not: row 112 carries 26.
    for (int32_t l_nRow = 1; l_nRow < 26; ++l_nRow) {
        EXPECT_EQ(TavGetRoomPreset(l_nRow).m_nEnvironment, l_nRow);
    }
    EXPECT_EQ(TavGetRoomPreset(112).m_nEnvironment, 26);

    // A 3D sound gets the effects level only with room effects on and a room other than 0.
    m_pSound->SetRoomEffectsEnabled(1);
    CTavSoundSource& l_dry = Source("mono", 0, true);
    // Room effects are on but the room is still 0, so the voice starts without any effects level.
    l_dry.Play();
    EXPECT_EQ(VoiceOf(l_dry)->m_fEffectsLevel, 0.0f);
    m_pSound->SetRoomType(8);
    CTavSoundSource& l_wet = Source("mono", 0, true);
    l_wet.Play();
    EXPECT_EQ(VoiceOf(l_wet)->m_fEffectsLevel, 0.6f);
    m_pSound->SetEffectsLevel(0.3f);
    // The first sound began without effects in room 0. An explicit level is sent to voices already
    // playing, so it now gets 0.3 in place of the preset's 0.6 too.
    EXPECT_EQ(VoiceOf(l_dry)->m_fEffectsLevel, 0.3f);
}

TEST_F(TavSoundTest, LoopingSoundOutOfRangeWaitsAndStartsFromTheBeginningInRange)
{
    StartSound();
    CTavSoundSource& l_source = Source("mono", 0, true, true);
    // The fourth value is added to the height: 2 + 1 gives the 3 checked below.
    l_source.SetPosition(100.0f, 0.0f, 2.0f, 1.0f);
    EXPECT_EQ(l_source.m_pInternal->m_fZ, 3.0f);
    EXPECT_EQ(l_source.Play(), 100u);
    EXPECT_EQ(l_source.m_pInternal->m_nState, CTavSoundSourceInternal::STATE_WAITING);
    // A waiting sound holds no demand on its wave, so a distant loop does not keep the resource in
    // use.
    EXPECT_EQ(l_source.m_pInternal->m_pRes->GetDemands(), 0);
    m_pSound->Update();
    EXPECT_EQ(l_source.IsPlaying(), 0);

    // From x = 85 the source at x = 100 is 15 away, inside its far distance of 20. The next Update
    // finds that out and starts it.
    m_pSound->SetListenerPosition(85.0f, 0.0f, 3.0f);
    m_pSound->Update();
    ASSERT_EQ(l_source.IsPlaying(), 1);
    FakeSampleState* l_pVoice = VoiceOf(l_source);
    EXPECT_EQ(l_pVoice->m_nOffset, 0u);
    // A loop count of 0 means endless repetition.
    EXPECT_EQ(l_pVoice->m_nLoopCount, 0);
    EXPECT_EQ(l_pVoice->m_aPosition[2], -3.0f);
    EXPECT_EQ(l_pVoice->m_fMaxDistance, 20.0f);
    EXPECT_EQ(l_pVoice->m_fMinDistance, 10.0f);
    EXPECT_EQ(l_source.m_pInternal->m_pRes->GetDemands(), 1);

    // Leaving the range again gives the voice and the demand back.
    m_pSound->SetListenerPosition(0.0f, 0.0f, 0.0f);
    m_pSound->Update();
    EXPECT_EQ(l_source.IsPlaying(), 0);
    EXPECT_EQ(l_source.m_pInternal->m_nState, CTavSoundSourceInternal::STATE_WAITING);
    EXPECT_EQ(l_source.m_pInternal->m_pRes->GetDemands(), 0);
}

TEST_F(TavSoundTest, StereoWaveCannotPlayAsAPositionalSound)
{
    StartSound();
    CTavSoundSource& l_positional = Source("stereo", 0, true);
    EXPECT_EQ(l_positional.Play(), 0u);
    EXPECT_EQ(l_positional.IsPlaying(), 0);
    // The refusal comes after the wave has been looked at, so the demand made for that must be
    // given back.
    EXPECT_EQ(l_positional.m_pInternal->m_pRes->GetDemands(), 0);
    CTavSoundSource& l_plain = Source("stereo", 0);
    EXPECT_EQ(l_plain.Play(), 100u);
    EXPECT_EQ(l_plain.IsPlaying(), 1);
    EXPECT_EQ(VoiceOf(l_plain)->m_pcm.m_nChannels, 2);
    EXPECT_EQ(VoiceOf(l_plain)->m_nRate, 22050);

    // A prepared stereo sound made positional afterwards is still refused.
    l_plain.Stop();
    // The wave has already been accepted once as a plain sound. The channel check therefore has to
    // run on each Play and not just when the wave is first prepared.
    l_plain.Set3D(1);
    EXPECT_EQ(l_plain.Play(), 0u);
    EXPECT_EQ(l_plain.IsPlaying(), 0);
}

TEST_F(TavSoundTest, LoopingAndPositionCannotChangeWhilePlaying)
{
    StartSound();
    CTavSoundSource& l_source = Source("mono", 0);
    l_source.Play();
    // Both setters are ignored while a voice is held, because the voice comes from either the 2D
    // or the 3D pool and got its loop count at the start. After Stop they work again.
    l_source.SetLooping(1);
    l_source.Set3D(1);
    EXPECT_EQ(l_source.m_pInternal->m_bLooping, 0);
    EXPECT_EQ(l_source.m_pInternal->m_b3D, 0);
    l_source.Stop();
    l_source.SetLooping(1);
    l_source.Set3D(1);
    EXPECT_EQ(l_source.m_pInternal->m_bLooping, 1);
    EXPECT_EQ(l_source.m_pInternal->m_b3D, 1);
}

TEST_F(TavSoundTest, GroupsComeFromTheTableAndIndicesPastItGetDefaults)
{
    StartSound();
    const CPriorityGroup& l_shaped = Internal().GetGroup(9);
    EXPECT_EQ(l_shaped.m_nVolume, 100);
    EXPECT_EQ(l_shaped.m_fMaxVolumeDistance, 5.0f);
    EXPECT_EQ(l_shaped.m_fMinVolumeDistance, 30.0f);
    EXPECT_EQ(l_shaped.m_nFadeTime, 250);
    EXPECT_EQ(l_shaped.m_fPlaybackVariance, 1.0f);
    // One distance alone changes neither; a negative variance becomes 0.
    const CPriorityGroup& l_half = Internal().GetGroup(10);
    // 10 and 20 are the defaults. They reach a voice as its minimum and maximum distance, so the
    // distance of greatest volume is the nearer one.
    EXPECT_EQ(l_half.m_fMaxVolumeDistance, 10.0f);
    EXPECT_EQ(l_half.m_fMinVolumeDistance, 20.0f);
    EXPECT_EQ(l_half.m_fPlaybackVariance, 0.0f);
    EXPECT_EQ(Internal().GetGroup(7).m_nMaxPlaying, 2);
    EXPECT_EQ(Internal().GetGroup(8).m_bInterrupt, 0);

    // A source given no group plays in group 21.
    m_sources.push_back(std::make_unique<CTavSoundSource>(CResRef("mono")));
    CTavSoundSource& l_default = *m_sources.back();
    EXPECT_EQ(l_default.m_pInternal->m_nPriorityGroup, 21);
    l_default.Play();
    EXPECT_EQ(Internal().GetGroup(21).m_nPlaying, 1);

    // Taking a group sets the source's volume, distances and pitch spread.
    CTavSoundSource& l_source = Source("mono", 9);
    EXPECT_EQ(l_source.m_pInternal->m_nVolume, 100);
    // The far distance is taken from the group's distance of least volume, 30 here.
    EXPECT_EQ(l_source.m_pInternal->m_fFarDistance, 30.0f);
    EXPECT_EQ(l_source.m_pInternal->m_fPlaybackVariance, 1.0f);
    // A fixed seed makes the random pitch repeatable. Otherwise a run could happen to draw no
    // change and fail the first check.
    CrtSrand(7);
    l_source.Play();
    const int32_t l_nRate = VoiceOf(l_source)->m_nRate;
    EXPECT_NE(l_nRate, 22050);
    // A variance of 1 spans an octave each way, from half the rate, 11025, to double it, 44100.
    EXPECT_GT(l_nRate, 22050 - 11025);
    EXPECT_LT(l_nRate, 22050 + 22050);
}

TEST_F(TavSoundTest, ShortOrMissingGroupTablesStillPlayEveryGroup)
{
    for (int l_nRows : {3, 0}) {
        m_sources.clear();
        g_pTavSound = nullptr;
        m_pSound.reset();
        // The table is replaced after the old system is gone and before StartSound, which loads
        // it. Zero rows stands for a file that cannot be parsed.
        if (l_nRows == 0) {
            Put("prioritygroups.2da", "not a table");
        } else {
            Put("prioritygroups.2da", PriorityGroupsTable(l_nRows));
        }
        StartSound();
        EXPECT_EQ(Internal().m_nPriorityGroups, l_nRows);
        m_sources.push_back(std::make_unique<CTavSoundSource>(CResRef("mono")));
        CTavSoundSource& l_default = *m_sources.back();
        // The default group 21 lies past the end of both tables, so this source plays with default
        // settings.
        l_default.Play();
        EXPECT_EQ(l_default.IsPlaying(), 1) << l_nRows;
        // 255 is the highest index a byte can hold, and it too must give usable settings.
        CTavSoundSource& l_far = Source("mono", 255);
        EXPECT_EQ(l_far.m_pInternal->m_nVolume, 127);
        l_far.Play();
        EXPECT_EQ(l_far.IsPlaying(), 1) << l_nRows;
        l_far.Stop();
        l_default.Stop();
        EXPECT_EQ(Internal().GetGroup(21).m_nPlaying, 0) << l_nRows;
    }
}

TEST_F(TavSoundTest, UpdateRetiresFinishedSoundsAndDeletesOneShots)
{
    StartSound();
    CTavSoundSource& l_source = Source("mono", 0);
    l_source.Play();
    // The pointer is fetched while the sound plays, since VoiceOf gives null once Update has
    // retired it.
    FakeSampleState* l_pVoice = VoiceOf(l_source);
    ASSERT_NE(l_pVoice, nullptr);
    l_pVoice->m_bPlaying = false;  // the sound came to its end
    m_pSound->Update();
    EXPECT_EQ(l_source.m_pInternal->m_nState, CTavSoundSourceInternal::STATE_IDLE);
    EXPECT_EQ(VoiceOf(l_source), nullptr);
    EXPECT_EQ(l_source.m_pInternal->m_pRes->GetDemands(), 0);

    // A one-shot sound belongs to the system, which deletes it when it ends.
    auto* l_pOneShot = new CTavSoundSourceInternal(&Internal());
    l_pOneShot->SetResRef(CResRef("mono"));
    l_pOneShot->m_bDeleteWhenDone = 1;
    l_pOneShot->Play(0, 0);
    ASSERT_EQ(Internal().m_lPlaying.Count(), 1);
    // The slot is remembered instead of the source, because Update deletes the source and only the
    // slot may be read afterwards.
    CTavSoundVoice* l_pSlot = l_pOneShot->m_p2DVoice;
    dynamic_cast<FakeSample*>(l_pSlot->m_pSample.get())->State()->m_bPlaying = false;
    m_pSound->Update();
    EXPECT_EQ(Internal().m_lPlaying.Count(), 0);
    EXPECT_EQ(l_pSlot->m_pOwner, nullptr);
}

TEST_F(TavSoundTest, NewProviderTakesOverPlayingSoundsAtTheirPositions)
{
    m_pWorld->m_providers = {"First", "Fast 2D Positional Audio"};
    StartSound(8, 8, "First");
    CTavSoundSource& l_loop = Source("mono", 0, true, true);
    CTavSoundSource& l_done = Source("mono", 0);
    l_loop.Play();
    l_done.Play();
    VoiceOf(l_loop)->m_nOffset = 400;
    // One sound ends before the switch without an Update noticing. The takeover must not start it
    // again.
    VoiceOf(l_done)->m_bPlaying = false;
    const int l_nOld3D = m_pWorld->LiveSamples(true);

    ASSERT_EQ(Internal().Initialize("Fast 2D Positional Audio", 8, 8), 1);
    EXPECT_EQ(m_pWorld->m_nStartups, 1);
    EXPECT_EQ(m_pWorld->LiveSamples(true), l_nOld3D);
    // Eight samples of the first provider and eight of the second make 16 recorded, of which only
    // the new eight are alive.
    EXPECT_EQ(m_pWorld->m_samples3D.size(), 16u);  // the old ones are gone, new ones made
    ASSERT_EQ(l_loop.IsPlaying(), 1);
    EXPECT_EQ(VoiceOf(l_loop)->m_nOffset, 400u);
    EXPECT_EQ(l_done.IsPlaying(), 0);
    EXPECT_EQ(l_done.m_pInternal->m_nState, CTavSoundSourceInternal::STATE_IDLE);
}

TEST_F(TavSoundTest, ListenerIsSentWithZNegatedAndAgainEveryFrame)
{
    StartSound();
    m_pSound->SetListenerPosition(1.0f, 2.0f, 3.0f);
    m_pSound->SetListenerOrientation(0.0f, 1.0f, 0.5f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(m_pWorld->m_aListener[2], -3.0f);
    EXPECT_EQ(m_pWorld->m_aOrientation[2], -0.5f);
    EXPECT_EQ(m_pWorld->m_aOrientation[5], -1.0f);
    const int l_nSends = m_pWorld->m_nListenerSends;
    // An unchanged position is not sent at once. Only the Update that follows repeats it.
    m_pSound->SetListenerPosition(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(m_pWorld->m_nListenerSends, l_nSends);
    m_pSound->Update();
    EXPECT_EQ(m_pWorld->m_nListenerSends, l_nSends + 1);
    // A listener at the origin is not sent again.
    m_pSound->SetListenerPosition(0.0f, 0.0f, 0.0f);
    m_pSound->Update();
    // Moving to the origin is itself one send and the Update adds none, so the total grows by 2
    // and not by 3.
    EXPECT_EQ(m_pWorld->m_nListenerSends, l_nSends + 2);
}

TEST_F(TavSoundTest, DisabledSoundMakesNoObjectsAndAnswersNeutrally)
{
    // This has to come before StartSound, since the switch decides whether the system creates its
    // inner object at all.
    TavSetSoundDisabled(1);
    StartSound();
    EXPECT_EQ(m_pSound->m_pInternal, nullptr);
    EXPECT_EQ(m_pWorld->m_nStartups, 0);
    EXPECT_EQ(m_pSound->GetMusicVolume(), 1.0f);
    EXPECT_EQ(m_pSound->GetSpatialBalance(), 0.5f);
    EXPECT_EQ(m_pSound->GetSpeakerType(), 0);
    EXPECT_EQ(m_pSound->GetEffectsLevel(), 0.0f);
    m_pSound->Update();
    CTavSoundSource l_source(CResRef("mono"));
    EXPECT_EQ(l_source.m_pInternal, nullptr);
    EXPECT_EQ(l_source.Play(), 0u);
    CTavStreamingSoundSource l_stream;
    EXPECT_EQ(l_stream.m_pInternal, nullptr);
    EXPECT_EQ(l_stream.Open(CResRef("theme"), TAV_RESTYPE_BMU), 0);
    // A stream without an inner object has nowhere to keep the name, so it answers with an empty
    // one even after Open.
    EXPECT_EQ(l_stream.GetResRef(), CResRef());
}

TEST_F(TavSoundTest, SourcesThatOutliveTheSoundSystemStaySafe)
{
    StartSound();
    CTavSoundSource& l_playing = Source("mono", 0);
    CTavSoundSource& l_waiting = Source("mono", 0, true, true);
    // At 500 away the looping sound waits instead of playing, so the teardown meets one source of
    // each state.
    l_waiting.SetPosition(500.0f, 0.0f, 0.0f, 0.0f);
    l_playing.Play();
    l_waiting.Play();
    auto* l_pOneShot = new CTavSoundSourceInternal(&Internal());
    l_pOneShot->SetResRef(CResRef("mono"));
    l_pOneShot->m_bDeleteWhenDone = 1;
    // The system owns this source, so the pointer is not touched again once the system is gone.
    l_pOneShot->Play(0, 0);
    g_pTavSound = nullptr;
    m_pSound.reset();
    // The teardown clears the back pointer in playing and waiting sources alike. That is what lets
    // the Play below return 0 instead of reaching into a destroyed system.
    EXPECT_EQ(l_playing.m_pInternal->m_pSound, nullptr);
    EXPECT_EQ(l_waiting.m_pInternal->m_pSound, nullptr);
    EXPECT_EQ(l_playing.Play(), 0u);
    EXPECT_EQ(l_playing.m_pInternal->m_pRes->GetDemands(), 0);
    EXPECT_EQ(m_pWorld->LiveSamples(true) + m_pWorld->LiveSamples(false), 0);
}

}  // namespace
}  // namespace qdv::test
