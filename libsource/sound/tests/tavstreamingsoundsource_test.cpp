/*
 * Checks how streamed music and ambience are found on disk, opened, given a level, looped, stopped
 * and carried over to a new provider. The fixture writes an installation with two separate music
 * folders and builds one short music file in memory; tests place copies of it where they need
 * them. A stream made by Stream starts playing as soon as Open succeeds, and its state is then
 * read from the last entry of m_pWorld->m_streams and from the system's list m_lStreams.
 */
#include <gtest/gtest.h>

#include "testsupport/mp3writer.h"
#include "soundfixture.h"
#include "tavbase/tavalias.h"

namespace qdv::test {
namespace {

class StreamTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        WriteInstallation();
        // The installed music gets a folder of its own, so that the two places can be told apart.
        m_base.m_pAliases->Remove("MUSICINSTALL");
        m_base.m_pAliases->Add("MUSICINSTALL", ".\\musicinstall");
        m_music = MusicFile(0.2);
        // Makes sure that MP3 data follows the header. A fatal failure in SetUp keeps googletest
        // from running the test body.
        ASSERT_GT(m_music.size(), 100u);
    }

    CTavStreamingSoundSource& Stream()
    {
        // The fixture owns the streams through pointers, so a returned reference stays valid when
        // the vector grows.
        m_streams.push_back(std::make_unique<CTavStreamingSoundSource>());
        return *m_streams.back();
    }

    std::string m_music;
};

TEST_F(StreamTest, MusicIsLookedForUnderTheInstalledFolderThenUnderMusic)
{
    StartSound();
    // The file exists only in the second folder, so the first lookup misses and the search goes
    // on.
    ASSERT_TRUE(m_install.WriteFile("music/theme.bmu", m_music));
    CTavStreamingSoundSource& l_stream = Stream();
    ASSERT_EQ(l_stream.Open(CResRef("Theme"), TAV_RESTYPE_BMU), 1);
    EXPECT_EQ(l_stream.GetResRef(), CResRef("theme"));
    EXPECT_EQ(l_stream.m_pInternal->m_sPath, ".\\music\\theme.bmu");
    // The decoder gets the file from byte 7: the header's last character and the MP3 data.
    EXPECT_EQ(l_stream.m_pInternal->m_nStreamOffset, 7);
    EXPECT_EQ(l_stream.m_pInternal->m_nStreamLength, static_cast<int64_t>(m_music.size()) - 7);
    EXPECT_EQ(l_stream.IsPlaying(), 1);
    const FakeStreamState& l_state = *m_pWorld->m_streams.back();
    EXPECT_EQ(l_state.m_nChannels, 1);
    EXPECT_EQ(l_state.m_fLevel, 0.75f);  // music volume at its default
    // A count of 1 plays the stream once, while 0 repeats it without end.
    EXPECT_EQ(l_state.m_nLoopCount, 1);
    EXPECT_EQ(Internal().m_lStreams.Count(), 1);

    ASSERT_TRUE(m_install.WriteFile("musicinstall/theme.bmu", m_music));
    // The file in the music folder is still there, so this proves the order of the search. Opening
    // again closes the old stream first and leaves the source listed once.
    ASSERT_EQ(l_stream.Open(CResRef("theme"), TAV_RESTYPE_BMU), 1);
    EXPECT_EQ(l_stream.m_pInternal->m_sPath, ".\\musicinstall\\theme.bmu");
    EXPECT_FALSE(m_pWorld->m_streams.front()->m_bAlive);
    EXPECT_EQ(Internal().m_lStreams.Count(), 1);
}

TEST_F(StreamTest, MusicWithAnotherHeaderOrNoFileIsRefused)
{
    StartSound();
    std::string l_other = m_music;
    // The replacement has the same length, so only the version in the header differs.
    l_other.replace(0, 8, "VMU V2.0");
    ASSERT_TRUE(m_install.WriteFile("music/other.bmu", l_other));
    // This header is correct, but nothing follows it to decode.
    ASSERT_TRUE(m_install.WriteFile("music/short.bmu", "VMU V1.0"));
    for (const char* l_pName : {"other", "short", "missing"}) {
        CTavStreamingSoundSource& l_stream = Stream();
        EXPECT_EQ(l_stream.Open(CResRef(l_pName), TAV_RESTYPE_BMU), 0) << l_pName;
        EXPECT_EQ(l_stream.IsPlaying(), 0) << l_pName;
        // A refused file must not stay open, and the source must not enter the stream list.
        EXPECT_EQ(l_stream.m_pInternal->m_pFile, nullptr) << l_pName;
    }
    EXPECT_EQ(Internal().m_lStreams.Count(), 0);
}

TEST_F(StreamTest, AmbienceIsLookedForOnlyUnderAmbient)
{
    StartSound();
    m_pSound->SetSoundFXVolume(0.5f);
    const std::string l_wave = BuildPcmWave(2, 22050, 16, SineSamples(2205, 2, 22050, 220.0, 6000.0));
    ASSERT_TRUE(m_install.WriteFile("music/wind.wav", l_wave));
    CTavStreamingSoundSource& l_stream = Stream();
    // The wave lies in the music folder, which is not searched for this type, so Open fails until
    // a copy is placed under ambient.
    EXPECT_EQ(l_stream.Open(CResRef("wind"), TAV_RESTYPE_WAV), 0);
    ASSERT_TRUE(m_install.WriteFile("ambient/wind.wav", l_wave));
    l_stream.SetVolume(200);
    ASSERT_EQ(l_stream.Open(CResRef("wind"), TAV_RESTYPE_WAV), 1);
    EXPECT_EQ(l_stream.m_pInternal->m_sPath, ".\\ambient\\wind.wav");
    EXPECT_EQ(m_pWorld->m_streams.back()->m_nChannels, 2);
    // The 200 set before Open counts as 127, giving 0.5. Ambience thus follows the effects volume
    // and not the music volume.
    EXPECT_EQ(m_pWorld->m_streams.back()->m_fLevel, 127.0f * 0.5f / 127.0f);

    // Unlike a plain source, a stream accepts a change of looping while it plays and passes it on
    // at once.
    l_stream.SetLooping(1);
    EXPECT_EQ(m_pWorld->m_streams.back()->m_nLoopCount, 0);
    l_stream.Stop();
    EXPECT_EQ(l_stream.IsPlaying(), 0);
    EXPECT_EQ(Internal().m_lStreams.Count(), 0);
}

TEST_F(StreamTest, NewProviderReopensStreamsAtTheirPositions)
{
    m_pWorld->m_providers = {"First", "Fast 2D Positional Audio"};
    StartSound(8, 8, "First");
    ASSERT_TRUE(m_install.WriteFile("music/theme.bmu", m_music));
    CTavStreamingSoundSource& l_stream = Stream();
    ASSERT_EQ(l_stream.Open(CResRef("theme"), TAV_RESTYPE_BMU), 1);
    // Any value other than 0 would do: it shows that the new stream continues and does not start
    // over.
    m_pWorld->m_streams.back()->m_nPosition = 1234;
    ASSERT_EQ(Internal().Initialize("Fast 2D Positional Audio", 8, 8), 1);
    // The old stream stays recorded as dead at index 0, and its successor is at index 1.
    ASSERT_EQ(m_pWorld->m_streams.size(), 2u);
    EXPECT_FALSE(m_pWorld->m_streams[0]->m_bAlive);
    EXPECT_TRUE(m_pWorld->m_streams[1]->m_bPlaying);
    EXPECT_EQ(m_pWorld->m_streams[1]->m_nPosition, 1234);
    EXPECT_EQ(l_stream.IsPlaying(), 1);
    EXPECT_NE(l_stream.m_pInternal->m_pFile, nullptr);
}

}  // namespace
}  // namespace qdv::test
