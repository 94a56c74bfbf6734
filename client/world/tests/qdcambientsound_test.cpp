// The area's music and ambience: the block of the area message as the server packs it, the loops
// the weather and the time of day choose, stingers, thunder and gusts, the countdown between
// tracks, and streams heard through OpenAL's loopback device.
#include "clientworld/qdcambientsound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/programkind.h"
#include "gamerules/qdworldtimer.h"
#include "testsupport/mp3writer.h"
#include "net/qdmessage.h"
#include "platform/crtrand.h"
#include "serverapp/qdappmanager.h"
#include "serverarea/qdsambientsound.h"
#include "sound/openaldevice.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "testsupport/resloadfixture.h"
#include "testsupport/wavewriter.h"

namespace qdv::test {
namespace {

// Every draw of rand() answers the same.
class FixedRand : public qdv::CrtRandSource {
public:
    explicit FixedRand(int a_nValue) : m_nValue(a_nValue) { qdv::SetCrtRandSource(this); }
    ~FixedRand() override { qdv::SetCrtRandSource(nullptr); }
    int Next() override { return m_nValue; }
    int m_nValue;
};

// Rows: 1 battle with one stinger, 2 day, 3 night, 4 three stingers, 5 a row without cells.
constexpr const char* kMusicTable =
    "2DA V2.0\n\n"
    "   Label   Resource   Stinger1 Stinger2 Stinger3\n"
    "0  none    ****       ****     ****     ****\n"
    "1  battle  mus_battle sting_a  ****     ****\n"
    "2  day     mus_day    ****     ****     ****\n"
    "3  night   mus_night  ****     ****     ****\n"
    "4  three   mus_three  sting_a  sting_b  sting_c\n"
    "5  empty   ****       ****     ****     ****\n";
constexpr const char* kSoundTable =
    "2DA V2.0\n\n"
    "   Label  Resource\n"
    "0  none   ****\n"
    "1  day    amb_day\n"
    "2  night  amb_night\n";

class AmbientSoundTest : public ResLoadFixture {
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
        In().m_pOptions = new CQDClientOptions();
        App().CreateModule();
        Put("ambientmusic.2da", kMusicTable);
        Put("ambientsound.2da", kSoundTable);
        const std::string l_wave = BuildPcmWave(1, 22050, 16, SineSamples(2205, 1, 22050, 440.0, 8000.0));
        for (const char* l_pName : {"sting_a", "sting_b", "sting_c", "as_wt_thunderds1", "as_wt_thunderds4",
                                    "as_wt_thundercl2", "as_wt_gustsoft1", "as_wt_guststrng1"}) {
            Put(std::string(l_pName) + ".wav", l_wave);
        }
        // Half a second of loop: long enough to be heard in a render, short to write.
        const std::string l_loop = BuildPcmWave(1, 22050, 16, SineSamples(11025, 1, 22050, 330.0, 12000.0));
        for (const char* l_pName : {"amb_day", "amb_night", "al_wt_rainlight1", "al_wt_rainhard1"}) {
            ASSERT_TRUE(m_install.WriteFile(std::string("ambient/") + l_pName + ".wav", l_loop));
        }
        auto l_pDevice = qdv::sound::CreateOpenALLoopbackDevice();
        m_pDevice = l_pDevice.get();
        m_pSound = std::make_unique<CTavSound>(8, 8, CTavString("Fast 2D Positional Audio"), std::move(l_pDevice));
        g_pTavSound = m_pSound.get();
        ASSERT_NE(m_pSound->m_pInternal, nullptr);
        ASSERT_TRUE(m_pSound->m_pInternal->IsRunning()) << "the loopback device did not start";
        m_pSound->SetSoundFXVolume(1.0f);
        m_pSound->SetMusicVolume(1.0f);
        m_pAmbience = std::make_unique<CQDCAmbientSound>(nullptr);
    }
    void TearDown() override
    {
        m_pAmbience.reset();
        g_pTavSound = nullptr;
        m_pSound.reset();
        delete In().m_pModule;
        In().m_pModule = nullptr;
        delete In().m_pOptions;
        In().m_pOptions = nullptr;
        delete In().m_pWorldTimer;
        In().m_pWorldTimer = nullptr;
        m_pManager.reset();
        g_pAppManager = nullptr;
        ResLoadFixture::TearDown();
    }

    CQDClientApp& App() { return *GetQDClientApp(); }
    CQDClientAppInternal& In() { return *App().GetInternal(); }
    CQDCAmbientSound& Ambience() { return *m_pAmbience; }
    void Advance(uint32_t a_nMilliseconds) { In().m_pWorldTimer->m_nCurrentTime += uint64_t{a_nMilliseconds} * 1000; }

    // The block as the server packs it into the area message, read back by the ambience.
    int ReadBlock(const CQDSAmbientSound& a_server, uint32_t a_nCut = 0)
    {
        CQDMessage l_writer;
        l_writer.CreateWriteMessage(64, -1);
        a_server.PackIntoMessage(&l_writer);
        uint8_t* l_pBytes = nullptr;
        uint32_t l_nSize = 0;
        EXPECT_EQ(l_writer.GetWriteMessage(&l_pBytes, &l_nSize), 1);
        std::vector<uint8_t> l_bytes(l_pBytes, l_pBytes + l_nSize);
        // The writer's own header is 3 bytes.
        CQDMessage l_reader;
        l_reader.SetReadMessage(l_bytes.data() + 3, static_cast<uint32_t>(l_bytes.size() - 3 - a_nCut), -1);
        return Ambience().ReadFromMessage(l_reader);
    }
    // A started ambience on the area's rows: day music 2, night 3, battle 1, ambient day 1, night 2.
    void Start(int32_t a_bBattle = 0)
    {
        CQDSAmbientSound l_server(QD_OBJECT_INVALID);
        l_server.m_bBattleMusicOn = a_bBattle;
        l_server.m_nAmbientSndDayVol = 90;
        l_server.m_nAmbientSndNitVol = 200;
        ASSERT_EQ(ReadBlock(l_server), 1);
        Ambience().Resume();
    }
    // The names of the one-shots playing now.
    std::vector<std::string> OneShots()
    {
        std::vector<std::string> l_names;
        const auto& r_list = m_pSound->m_pInternal->m_lPlaying;
        for (TavListPos l_pos = r_list.GetHeadPos(); l_pos != nullptr; r_list.GetNext(l_pos)) {
            l_names.emplace_back(r_list.GetAtPos(l_pos)->m_cResRef.GetResRefStr().CStr());
        }
        return l_names;
    }
    void StopOneShots() { m_pSound->DeleteOneShots(); }
    // The loudness of what the device plays over the frames, serviced as a frame loop would.
    double Loudness(uint32_t a_nFrames)
    {
        std::vector<int16_t> l_frames(size_t{a_nFrames} * 2);
        for (uint32_t l_nDone = 0; l_nDone < a_nFrames; l_nDone += 1024) {
            m_pSound->Update();
            EXPECT_TRUE(m_pDevice->Render(l_frames.data() + size_t{l_nDone} * 2,
                                          std::min<uint32_t>(1024, a_nFrames - l_nDone)));
        }
        double l_fSum = 0.0;
        for (int16_t l_nSample : l_frames) {
            l_fSum += double(l_nSample) * l_nSample;
        }
        return std::sqrt(l_fSum / double(l_frames.size()));
    }
    // Fades run on the wall clock: the test ends them at once, as a finished fade leaves the stream.
    void EndFade(CTavStreamingSoundSource& r_stream)
    {
        r_stream.Stop();
        r_stream.m_pInternal->m_nFadeDuration = 0;
    }
    uint32_t FadeOf(CTavStreamingSoundSource& r_stream) { return r_stream.m_pInternal->m_nFadeDuration; }
    std::string StreamName(CTavStreamingSoundSource* a_pStream) { return a_pStream->GetResRef().GetResRefStr().CStr(); }

    std::unique_ptr<CQDAppManager> m_pManager;
    qdv::sound::COpenALDevice* m_pDevice = nullptr;
    std::unique_ptr<CTavSound> m_pSound;
    std::unique_ptr<CQDCAmbientSound> m_pAmbience;
};

TEST_F(AmbientSoundTest, TheBlockTakesTheServersSettingsAndTheirNamesAndADelayOfZeroBecomesOne)
{
    CQDSAmbientSound l_server(QD_OBJECT_INVALID);
    l_server.m_bMusicOn = 0;
    l_server.m_bBattleMusicOn = 1;
    l_server.m_nMusicDelay = 0;
    l_server.m_nMusicDay = 4;
    l_server.m_nMusicNight = 99;
    l_server.m_nAmbientSndNight = 1;
    l_server.m_nAmbientSndDayVol = 40;
    l_server.m_nAmbientSndNitVol = 50;
    ASSERT_EQ(ReadBlock(l_server), 1);
    const CQDCAmbientSound& r_sound = Ambience();
    EXPECT_EQ(r_sound.m_bMusicOn, 0);
    EXPECT_EQ(r_sound.m_bBattleMusicOn, 1);
    EXPECT_EQ(r_sound.m_nTrackDelay, 1u);
    EXPECT_EQ(r_sound.m_nMusicDay, 4);
    EXPECT_EQ(r_sound.m_nAmbientDayVolume, 40);
    EXPECT_EQ(r_sound.m_nAmbientNightVolume, 50);
    EXPECT_EQ(r_sound.m_aDayMusic[1], CResRef("sting_a"));
    EXPECT_EQ(r_sound.m_aDayMusic[3], CResRef("sting_c"));
    // A row past the table gives empty names.
    EXPECT_TRUE(r_sound.m_aNightMusic[0].IsEmpty());
    EXPECT_EQ(r_sound.m_aBattleMusic[0], CResRef("mus_battle"));
    EXPECT_EQ(r_sound.m_aDayAmbient[0], CResRef("amb_day"));
    EXPECT_EQ(r_sound.m_aNightAmbient[0], CResRef("amb_day"));

    // A block cut short changes nothing.
    l_server.m_nMusicDay = 2;
    EXPECT_EQ(ReadBlock(l_server, 2), 0);
    EXPECT_EQ(r_sound.m_nMusicDay, 4);

    // Only a delay above 0 is kept.
    Ambience().SetMusicDelay(0);
    EXPECT_EQ(r_sound.m_nTrackDelay, 1u);
    Ambience().SetMusicDelay(2500);
    EXPECT_EQ(r_sound.m_nTrackDelay, 2500u);
}

TEST_F(AmbientSoundTest, TheAmbientLoopFollowsWeatherAndTimeOfDayWithItsVolumes)
{
    Start();
    CTavStreamingSoundSource& r_stream = *Ambience().GetAmbientStream();
    ASSERT_EQ(r_stream.IsPlaying(), 1);
    EXPECT_EQ(StreamName(&r_stream), "amb_day");
    EXPECT_EQ(r_stream.m_pInternal->m_nVolume, 90);

    // Night (and dusk) switches to the night loop at the night volume, held at 127.
    App().GetModule()->m_nTimeOfDay = 4;
    Ambience().UpdateDayNight();
    EXPECT_EQ(Ambience().m_bIsDay, 0);
    EndFade(r_stream);
    Ambience().Update();
    ASSERT_EQ(r_stream.IsPlaying(), 1);
    EXPECT_EQ(StreamName(&r_stream), "amb_night");
    EXPECT_EQ(r_stream.m_pInternal->m_nVolume, 127);

    // Light rain, then hard rain: the hard rain loop at the day volume, also at night.
    Ambience().SetWeatherState(1, 0, 6000);
    EXPECT_EQ(Ambience().m_nWeatherState, 1);
    EndFade(r_stream);
    Ambience().Update();
    EXPECT_EQ(StreamName(&r_stream), "al_wt_rainlight1");
    Ambience().SetWeatherState(1, 1, 6000);
    EXPECT_EQ(Ambience().m_nWeatherState, 2);
    EndFade(r_stream);
    Ambience().Update();
    EXPECT_EQ(StreamName(&r_stream), "al_wt_rainhard1");
    EXPECT_EQ(r_stream.m_pInternal->m_nVolume, 90);

    // Dawn counts as day, and phases past dusk change nothing.
    App().GetModule()->m_nTimeOfDay = 3;
    Ambience().UpdateDayNight();
    EXPECT_EQ(Ambience().m_bIsDay, 1);
    App().GetModule()->m_nTimeOfDay = 7;
    Ambience().UpdateDayNight();
    EXPECT_EQ(Ambience().m_bIsDay, 1);
}

TEST_F(AmbientSoundTest, ThunderGustsAndStingersPlayTheirNamesByTheDraw)
{
    struct Case {
        const char* name;
        int draw;
        std::function<void(CQDCAmbientSound&)> play;
        const char* expected;
    };
    Start();
    const std::vector<Case> l_cases = {
        {"DistantOne", 1, [](CQDCAmbientSound& r) { r.PlayThunder(1); }, "as_wt_thunderds1"},
        {"DistantDrawZeroIsFour", 4, [](CQDCAmbientSound& r) { r.PlayThunder(1); }, "as_wt_thunderds4"},
        {"CloseTwo", 6, [](CQDCAmbientSound& r) { r.PlayThunder(0); }, "as_wt_thundercl2"},
        {"SoftGust", 1, [](CQDCAmbientSound& r) { r.PlayGust(); }, "as_wt_gustsoft1"},
        {"StrongGust", 3, [](CQDCAmbientSound& r) { r.PlayGust(); }, "as_wt_guststrng1"},
        {"ThirdOfThreeStingers", 5, [](CQDCAmbientSound& r) { r.PlayStinger(r.m_aDayMusic); }, "sting_c"},
        {"OnlyStingerOne", 7, [](CQDCAmbientSound& r) { r.PlayStinger(r.m_aBattleMusic); }, "sting_a"},
        {"NoStingerNothing", 5, [](CQDCAmbientSound& r) { r.PlayStinger(r.m_aNightMusic); }, ""},
    };
    // The day track here is row 4, with three stingers: draw 5 picks the third.
    Ambience().LoadNames(Ambience().m_aDayMusic, 4, 1);
    for (const Case& r_case : l_cases) {
        FixedRand l_rand(r_case.draw);
        StopOneShots();
        r_case.play(Ambience());
        std::vector<std::string> l_expected;
        if (*r_case.expected != 0) {
            l_expected = {r_case.expected};
        }
        EXPECT_EQ(OneShots(), l_expected) << r_case.name;
    }

    // Battle music ending plays its only stinger every time.
    for (int l_nDraw : {0, 1, 2}) {
        FixedRand l_rand(l_nDraw);
        StopOneShots();
        Ambience().m_bBattleMusicOn = 1;
        Ambience().PlayBattleMusic(0);
        EXPECT_EQ(OneShots(), std::vector<std::string>{"sting_a"}) << l_nDraw;
    }

    // Without the ambient loop no weather sounds.
    Ambience().PlayAmbient(0);
    StopOneShots();
    Ambience().PlayThunder(1);
    Ambience().PlayGust();
    EXPECT_TRUE(OneShots().empty());
}

// Missing tracks: the music retries through its countdown of 10 s, and a stream name that is not a
// plain name never reaches the file system.
TEST_F(AmbientSoundTest, MusicThatDoesNotOpenRetriesAfterTheCountdown)
{
    Start();
    EXPECT_EQ(Ambience().GetMusicStream()->IsPlaying(), 0);
    EXPECT_EQ(Ambience().m_nMusicCountdown, CQDCAmbientSound::kRetryDelay);
    Advance(4000);
    Ambience().Update();
    EXPECT_EQ(Ambience().m_nMusicCountdown, 6000u);
    ASSERT_TRUE(m_install.WriteFile("music/mus_day.bmu", MusicFile(0.5)));
    Advance(6000);
    Ambience().Update();
    EXPECT_EQ(Ambience().m_nMusicCountdown, 0u);
    EXPECT_EQ(Ambience().GetMusicStream()->IsPlaying(), 1);
    EXPECT_EQ(StreamName(Ambience().GetMusicStream()), "mus_day");

    Ambience().m_aDayAmbient[0] = CResRef("../amb_day");
    Ambience().PlayAmbient(0);
    EndFade(*Ambience().GetAmbientStream());
    Ambience().PlayAmbient(1);
    EXPECT_EQ(Ambience().m_bAmbientFailed, 1);
    // A failed loop is not retried by the frame's step.
    Ambience().Update();
    EXPECT_EQ(Ambience().GetAmbientStream()->IsPlaying(), 0);
    EXPECT_NE(Log().find("Ambience: refused the stream name \"../amb_day\""), std::string::npos);
}

TEST_F(AmbientSoundTest, MusicAndAmbientStreamsAreHeardThroughTheLoopbackDevice)
{
    ASSERT_TRUE(m_install.WriteFile("music/mus_day.bmu", MusicFile(1.0)));
    EXPECT_LT(Loudness(4096), 1.0);
    Start();
    ASSERT_EQ(Ambience().GetMusicStream()->IsPlaying(), 1);
    ASSERT_EQ(Ambience().GetAmbientStream()->IsPlaying(), 1);
    EXPECT_GT(Loudness(8192), 1000.0);
    // Music alone.
    Ambience().GetAmbientStream()->Stop();
    Ambience().m_bAmbientOn = 0;
    EXPECT_GT(Loudness(8192), 1000.0);
    // Ambience alone.
    Ambience().GetMusicStream()->Stop();
    Ambience().m_bMusicOn = 0;
    Ambience().m_bAmbientOn = 1;
    Ambience().Update();
    EXPECT_EQ(StreamName(Ambience().GetAmbientStream()), "amb_day");
    EXPECT_GT(Loudness(8192), 1000.0);
}

// Day to night fades the day track out over 10 s and the night track follows; battle music fades
// whatever plays, repeats after 1 s and gives the stream back with a stinger; a finished track
// comes back after the music delay.
TEST_F(AmbientSoundTest, TracksFollowTheTimeOfDayBattleAndTheDelay)
{
    for (const char* l_pName : {"mus_day", "mus_night", "mus_battle"}) {
        ASSERT_TRUE(m_install.WriteFile(std::string("music/") + l_pName + ".bmu", MusicFile(0.5)));
    }
    Start();
    CTavStreamingSoundSource& r_music = *Ambience().GetMusicStream();
    ASSERT_EQ(StreamName(&r_music), "mus_day");

    App().GetModule()->m_nTimeOfDay = 2;
    Ambience().UpdateDayNight();
    EXPECT_EQ(FadeOf(r_music), CQDCAmbientSound::kLongFade);
    EXPECT_EQ(Ambience().m_bLongFade, 0);
    EXPECT_EQ(Ambience().m_nMusicCountdown, 10u);
    EndFade(r_music);
    Advance(10);
    Ambience().Update();
    EXPECT_EQ(StreamName(&r_music), "mus_night");

    Ambience().PlayBattleMusic(1);
    EXPECT_EQ(FadeOf(r_music), CQDCAmbientSound::kShortFade);
    EXPECT_EQ(Ambience().m_bMusicOn, 0);
    EndFade(r_music);
    Advance(10);
    Ambience().Update();
    EXPECT_EQ(StreamName(&r_music), "mus_battle");
    // The battle track ends: it starts again after 1 s.
    EndFade(r_music);
    Ambience().Update();
    EXPECT_EQ(Ambience().m_nMusicCountdown, 1000u);
    Advance(999);
    Ambience().Update();
    EXPECT_EQ(r_music.IsPlaying(), 0);
    Advance(1);
    Ambience().Update();
    EXPECT_EQ(StreamName(&r_music), "mus_battle");

    FixedRand l_rand(2);
    StopOneShots();
    Ambience().PlayBattleMusic(0);
    EXPECT_EQ(OneShots(), std::vector<std::string>{"sting_a"});
    EXPECT_EQ(Ambience().m_bBattleMusicOn, 0);
    EXPECT_EQ(Ambience().m_bMusicOn, 1);
    // The night track follows after the music delay, from the moment the battle track stopped.
    Ambience().SetMusicDelay(3000);
    EndFade(r_music);
    Ambience().Update();
    EXPECT_EQ(Ambience().m_nMusicCountdown, 3000u);
    Advance(3000);
    Ambience().Update();
    EXPECT_EQ(StreamName(&r_music), "mus_night");

    // A new night track replaces the one that plays once it has faded.
    Ambience().SetNightMusic(1);
    EXPECT_EQ(FadeOf(r_music), CQDCAmbientSound::kShortFade);
    EXPECT_EQ(Ambience().m_aNightMusic[0], CResRef("mus_battle"));
    EndFade(r_music);
    Advance(1);
    Ambience().Update();
    EXPECT_EQ(StreamName(&r_music), "mus_battle");
}

// Battle music takes over the stream and ends with a stinger; in single-stream mode the higher kind
// waits for the lower one to fade and then has the stream.
TEST_F(AmbientSoundTest, SingleStreamModePlaysTheHighestKindWanted)
{
    In().m_pOptions->m_nMusicMode = 1;
    ASSERT_TRUE(m_install.WriteFile("music/mus_battle.bmu", MusicFile(1.0)));
    Start();
    EXPECT_EQ(Ambience().m_nSingleStreamMode, 1);
    // The ambient loop outranks the music.
    EXPECT_EQ(Ambience().m_nPlayingKind, CQDCAmbientSound::KIND_AMBIENT);
    EXPECT_EQ(StreamName(Ambience().GetMusicStream()), "amb_day");
    EXPECT_EQ(Ambience().GetAmbientStream()->IsPlaying(), 0);

    Ambience().PlayBattleMusic(1);
    EXPECT_EQ(Ambience().m_bBattleMusicOn, 1);
    EndFade(*Ambience().GetMusicStream());
    Advance(20);
    Ambience().Update();
    EXPECT_EQ(Ambience().m_nPlayingKind, CQDCAmbientSound::KIND_BATTLE);
    EXPECT_EQ(StreamName(Ambience().GetMusicStream()), "mus_battle");

    FixedRand l_rand(1);
    StopOneShots();
    Ambience().PlayBattleMusic(0);
    EXPECT_EQ(OneShots(), std::vector<std::string>{"sting_a"});
    EndFade(*Ambience().GetMusicStream());
    Advance(20);
    Ambience().Update();
    EXPECT_EQ(Ambience().m_nPlayingKind, CQDCAmbientSound::KIND_AMBIENT);
}

}  // namespace
}  // namespace qdv::test
