// Sounds played once, fades, the frame update's order and the provider list, against the fake
// device and a clock the test moves.
#include <gtest/gtest.h>

#include "testsupport/mp3writer.h"
#include "platform/os.h"
#include "soundfixture.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavini.h"
#include "testsupport/stillclock.h"

namespace qdv::test {
namespace {

// Drives one-shot sounds, fades and provider enumeration on a clock that moves only through
// Advance, and reads the outcome from the sound system's own lists and from the fake device's
// world. A test first sets ini keys, world contents or the disabled flag, then calls StartSound.
// After that it moves the clock and calls Update, since delayed starts, fades and clean-up are
// carried out there. A sound does not end by itself: the test clears its playing flag, or the
// system stops it.
class OneShotTest : public SoundFixture {
protected:
    void SetUp() override
    {
        qdv::os::SetClock(&m_clock);
        SoundFixture::SetUp();
        WriteInstallation();
    }
    void TearDown() override
    {
        // The base tear-down destroys the sound system while the test clock is still installed.
        // Only then is the clock taken out, before m_clock goes away with the fixture.
        SoundFixture::TearDown();
        qdv::os::SetClock(nullptr);
    }

    // Milliseconds times 1000, widened to 64 bits first so that long steps cannot overflow.
    void Advance(uint32_t a_nMs) { m_clock.m_nValue += int64_t{a_nMs} * 1000; }
    void SetKey(const char* a_pKey, const char* a_pValue)
    {
        // The value is the first argument and the key the last, with file and section between
        // them.
        m_base.m_pIni->WriteValue(CTavString(a_pValue), CTavString(".\\qdv.ini"), CTavString("Sound Options"),
                                  CTavString(a_pKey));
    }

    StillClock m_clock;
};

TEST_F(OneShotTest, DelayedOneShotStartsOnTheFirstUpdateAfterItsDelay)
{
    StartSound();
    m_pSound->PlaySoundResource(CResRef("mono"), 0, 107, 0);
    ASSERT_EQ(Internal().m_lDelayed.Count(), 1);
    EXPECT_EQ(m_pWorld->PlayingSamples(), 0);
    // One millisecond short of the delay of 107, so the sound must stay in the delayed list.
    Advance(106);
    m_pSound->Update();
    EXPECT_EQ(m_pWorld->PlayingSamples(), 0);
    // Now exactly 107 have passed: the sound is due when the delay is reached, not after it is
    // exceeded.
    Advance(1);
    m_pSound->Update();
    EXPECT_EQ(Internal().m_lDelayed.Count(), 0);
    EXPECT_EQ(Internal().m_lPlaying.Count(), 1);
    EXPECT_EQ(m_pWorld->PlayingSamples(), 1);

    // Without a delay it plays at once; once it ends the system deletes it.
    m_pSound->PlaySoundResource(CResRef("mono"), 0, 0, 50);
    EXPECT_EQ(Internal().m_lPlaying.Count(), 2);
    // Clearing the flags is how both sounds end here; the next Update notices it and removes them
    // from the playing list.
    for (const auto& l_pState : m_pWorld->m_samples2D) {
        l_pState->m_bPlaying = false;
    }
    m_pSound->Update();
    EXPECT_EQ(Internal().m_lPlaying.Count(), 0);
}

TEST_F(OneShotTest, EmptyOrUnplayableOneShotsLeaveNothingBehind)
{
    StartSound();
    m_pSound->PlaySoundResource(CResRef(""), 0, 0, 0);
    m_pSound->PlaySoundResource(CResRef("nosuchwave"), 0, 0, 0);
    // A stereo wave cannot play positioned.
    m_pSound->PlaySoundResourceAt(CResRef("stereo"), 1.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0);
    EXPECT_EQ(Internal().m_lPlaying.Count(), 0);
    EXPECT_EQ(Internal().m_lDelayed.Count(), 0);
    EXPECT_EQ(Internal().m_lWaiting.Count(), 0);
}

TEST_F(OneShotTest, PositionedOneShotBeyondEarshotIsDeletedAndALoopingSourceWaits)
{
    StartSound();
    m_pSound->SetListenerPosition(0.0f, 0.0f, 0.0f);
    // Group 0 keeps the default distances 10 and 20; the height offset lifts z.
    m_pSound->PlaySoundResourceAt(CResRef("mono"), 15.0f, 0.0f, 0.0f, 1.0f, 0, 0, 0);
    ASSERT_EQ(Internal().m_lPlaying.Count(), 1);
    // The caller gets no handle to a one-shot, so it is looked up in the playing list. The pointer
    // must not be used after the Update below, which deletes the object.
    const CTavSoundSourceInternal* l_pOneShot = Internal().m_lPlaying.GetAtPos(Internal().m_lPlaying.GetHeadPos());
    // The z of 0 plus the height offset of 1.
    EXPECT_EQ(l_pOneShot->m_fZ, 1.0f);
    CTavSoundSource& l_loop = Source("mono", 0, true, true);
    l_loop.SetPosition(15.0f, 0.0f, 0.0f, 0.0f);
    l_loop.Play();
    ASSERT_EQ(Internal().m_lPlaying.Count(), 2);

    // Both sounds were 15 away, within the larger distance of 20. Moving the listener to -10 makes
    // it 25, out of earshot for both.
    m_pSound->SetListenerPosition(-10.0f, 0.0f, 0.0f);
    m_pSound->Update();
    EXPECT_EQ(Internal().m_lPlaying.Count(), 0);
    // The waiting source no longer counts as playing in its group, so it does not use up the
    // group's limit.
    EXPECT_EQ(Internal().GetGroup(0).m_nPlaying, 0);
    EXPECT_EQ(l_loop.m_pInternal->m_nState, CTavSoundSourceInternal::STATE_WAITING);
    EXPECT_EQ(Internal().m_lWaiting.Count(), 1);
}

TEST_F(OneShotTest, DeleteOneShotsKeepsOtherSources)
{
    StartSound();
    m_pSound->PlaySoundResource(CResRef("mono"), 0, 0, 0);
    // Played between the two one-shots, so the deletion has to pass over it in the middle of the
    // list.
    CTavSoundSource& l_kept = Source("mono", 0);
    l_kept.Play();
    m_pSound->PlaySoundResource(CResRef("mono"), 0, 0, 0);
    ASSERT_EQ(Internal().m_lPlaying.Count(), 3);
    m_pSound->DeleteOneShots();
    EXPECT_EQ(Internal().m_lPlaying.Count(), 1);
    EXPECT_EQ(l_kept.IsPlaying(), 1);
    EXPECT_EQ(Internal().GetGroup(0).m_nPlaying, 1);
}

TEST_F(OneShotTest, GlobalFadeOutKeepsItsStartAndFadeInFollowsOnlyAFadeOut)
{
    StartSound();
    // No fade-out came before, so this must leave the duration at 0, which stands for no fade
    // running.
    m_pSound->FadeInAll();
    EXPECT_EQ(Internal().m_nFadeInDuration, 0u);
    m_pSound->FadeOutAll();
    const uint32_t l_nStart = Internal().m_nFadeStart;
    Advance(100);
    // A repeated call must not restart the running fade, or the halfway value checked below would
    // come too late.
    m_pSound->FadeOutAll();
    EXPECT_EQ(Internal().m_nFadeStart, l_nStart);
    Advance(150);
    m_pSound->Update();
    // 100 + 150 = 250 ms of a 500 ms fade, hence half the volume. Element 1 is the faded value,
    // while element 0 keeps the volume that was set.
    EXPECT_FLOAT_EQ(Internal().m_aMusicVolume[1], 0.75f * 0.5f);
    EXPECT_EQ(Internal().m_aMusicVolume[0], 0.75f);
    Advance(250);
    m_pSound->Update();
    EXPECT_EQ(Internal().m_aSoundFXVolume[1], 0.0f);
    EXPECT_EQ(Internal().m_nFadeOutDuration, 0u);

    m_pSound->FadeInAll();
    Advance(125);
    m_pSound->Update();
    // 125 of 500 ms gives a quarter of the volume.
    EXPECT_FLOAT_EQ(Internal().m_aVoiceVolume[1], 0.75f * 0.25f);
    Advance(500);
    m_pSound->Update();
    // 625 ms are past the end of the fade, and the volume stops at 0.75 instead of overshooting.
    EXPECT_EQ(Internal().m_aVoiceVolume[1], 0.75f);
    EXPECT_EQ(Internal().m_nFadeInDuration, 0u);
}

TEST_F(OneShotTest, StreamFadeIsAt64HalfWayAndPausesTheStreamAtItsEnd)
{
    m_base.m_pAliases->Remove("MUSICINSTALL");
    m_base.m_pAliases->Add("MUSICINSTALL", ".\\musicinstall");
    ASSERT_TRUE(m_install.WriteFile("music/theme.bmu", MusicFile(0.2)));
    StartSound();
    m_pSound->SetMusicVolume(1.0f);
    m_streams.push_back(std::make_unique<CTavStreamingSoundSource>());
    CTavStreamingSoundSource& l_stream = *m_streams.back();
    ASSERT_EQ(l_stream.Open(CResRef("theme"), TAV_RESTYPE_BMU), 1);
    // The world shares this state, so the reference stays usable after the stream has left the
    // system's list.
    FakeStreamState& l_state = *m_pWorld->m_streams.back();
    l_stream.StartFadeOut(1000);
    Advance(500);
    m_pSound->Update();
    // Half of 127 is 63.5, but the fade works in whole steps and the expected step is 64. The
    // stream's own volume stays 127, as only the level sent to the device fades.
    EXPECT_FLOAT_EQ(l_state.m_fLevel, 64.0f / 127.0f);
    EXPECT_EQ(l_stream.m_pInternal->m_nVolume, 127);
    Advance(500);
    m_pSound->Update();
    EXPECT_FALSE(l_state.m_bPlaying);
    EXPECT_EQ(Internal().m_lStreams.Count(), 0);
    EXPECT_EQ(l_stream.m_pInternal->m_nFadeDuration, 0u);
    EXPECT_EQ(l_stream.m_pInternal->m_nPosition, 0);
}

TEST(TavSoundTicks, ElapsedTimeAcrossTheWrapIsOneLess)
{
    EXPECT_EQ(TavElapsedTicks(100, 207), 107u);
    // From 0xFFFFFFF0 there are 0xF ticks to 0xFFFFFFFF, and 0x10 more after the wrap make 0x1F.
    // Plain unsigned subtraction would give 0x20.
    EXPECT_EQ(TavElapsedTicks(0xFFFFFFF0u, 0x10u), 0x1Fu);
}

// ---- Providers ----

TEST_F(OneShotTest, ProvidersAreFilteredExactlyUntilTheFirstIndexGap)
{
    m_pWorld->m_providers = {"Fast 2D Positional Audio", "Hall", "Room", "Broken"};
    m_pWorld->m_failing = {"Broken"};
    // Filter0 takes out Hall. The key ending in 1x is not Filter1, so the list of filters ends
    // there, and the entries numbered 2 and 3 have no effect.
    SetKey("3D Provider Filter0", "Hall");
    SetKey("3D Provider Filter2", "Fast 2D Positional Audio");
    SetKey("3D Provider Filter1x", "Room");
    SetKey("3D Provider Filter3", "room");
    SetKey("Enumeration Logging", "1");
    StartSound();
    const std::vector<CTavString>* l_pList = m_pSound->GetProviderList();
    ASSERT_NE(l_pList, nullptr);
    // Four names less the filtered Hall and the failing Broken.
    ASSERT_EQ(l_pList->size(), 2u);
    EXPECT_EQ((*l_pList)[0], "Fast 2D Positional Audio");
    EXPECT_EQ((*l_pList)[1], "Room");
    // The line for a filtered provider carries no line break, so the next entry follows on the
    // same line.
    EXPECT_EQ(Log(), "SOUND SYSTEM: 3D provider enumeration begin\n"
                     "SOUND SYSTEM:     Attempting to open Fast 2D Positional Audio - succeeded\n"
                     "SOUND SYSTEM:     Provider Hall - filtered"
                     "SOUND SYSTEM:     Attempting to open Room - succeeded\n"
                     "SOUND SYSTEM:     Attempting to open Broken - failed\n"
                     "SOUND SYSTEM: 3D provider enumeration end\n");

    // A restart on another provider keeps the list.
    m_pWorld->m_providers.push_back("Later");
    // Had the restart enumerated again, the provider added just before would raise the list above
    // its two entries.
    m_pSound->Set3DProvider(CTavString("Room"), 10, 12);
    EXPECT_EQ(m_pSound->Get3DProviderName(), "Room");
    EXPECT_EQ(m_pSound->GetNumber2DVoices(), 10);
    EXPECT_EQ(m_pSound->GetNumber3DVoices(), 12);
    EXPECT_EQ(m_pSound->GetProviderList()->size(), 2u);
}

TEST_F(OneShotTest, WithoutLoggingNothingIsWrittenAndAtMost64ProvidersAreKept)
{
    m_pWorld->m_providers.clear();
    for (int i = 0; i < 70; ++i) {
        m_pWorld->m_providers.push_back("P" + std::to_string(i));
    }
    SetKey("Enumeration Logging", "0");
    StartSound(8, 8, "P3");
    // 70 providers are offered, and the last six are dropped.
    EXPECT_EQ(m_pSound->GetProviderList()->size(), 64u);
    EXPECT_EQ(m_pSound->Get3DProviderName(), "P3");
    EXPECT_EQ(Log(), "");
}

TEST_F(OneShotTest, DisabledSoundAnswersEightVoicesAndNoList)
{
    // Has to be set before StartSound. The fixture's tear-down switches sound on again, so the
    // setting does not carry over into other tests.
    TavSetSoundDisabled(1);
    StartSound();
    EXPECT_EQ(m_pSound->GetProviderList(), nullptr);
    EXPECT_EQ(m_pSound->GetNumber2DVoices(), 8);
    EXPECT_EQ(m_pSound->GetNumber3DVoices(), 8);
    EXPECT_EQ(m_pSound->Get3DProviderName(), "");
    // The remaining calls have no expectations: they must simply return while sound is disabled.
    m_pSound->PlaySoundResource(CResRef("mono"), 0, 0, 0);
    m_pSound->FadeOutAll();
    m_pSound->PlayBiasTest();
}

TEST_F(OneShotTest, BiasTestPlaysPlainAfter250AndAtTheListenerAfter1000)
{
    // The bias test plays a wave of this name, which the common installation does not contain.
    Put("soundbias_test.wav", BuildPcmWave(1, 22050, 16, SineSamples(22050, 1, 22050, 440.0, 8000.0)));
    StartSound();
    m_pSound->SetListenerPosition(3.0f, 4.0f, 5.0f);
    m_pSound->PlayBiasTest();
    ASSERT_EQ(Internal().m_lDelayed.Count(), 2);
    Advance(250);
    m_pSound->Update();
    ASSERT_EQ(Internal().m_lPlaying.Count(), 1);
    EXPECT_EQ(Internal().m_lPlaying.GetAtPos(Internal().m_lPlaying.GetHeadPos())->m_b3D, 0);
    Advance(750);
    m_pSound->SetListenerPosition(3.0f, 4.0f, 5.0f);
    m_pSound->Update();
    ASSERT_EQ(Internal().m_lPlaying.Count(), 2);
    // The sound started last stands at the head of the list, so this is the positioned one.
    const CTavSoundSourceInternal* l_p3D = Internal().m_lPlaying.GetAtPos(Internal().m_lPlaying.GetHeadPos());
    EXPECT_EQ(l_p3D->m_b3D, 1);
    EXPECT_EQ(l_p3D->m_fZ, 5.0f);
    EXPECT_EQ(l_p3D->m_nPriorityGroup, 9);
    // Row 9 of the priority group table sets its volume to 100.
    EXPECT_EQ(l_p3D->m_nVolume, 100);
}

}  // namespace
}  // namespace qdv::test
