/*
 * Checks how a toolset sound derives its priority, reads and writes its fields, draws the waits
 * between sounds and plays its preview. The preview runs on a real CTavSound over a fake device,
 * whose world the fixture shares so that it can end samples at will. StartSound must come before a
 * sound instance that is to be previewed, because it sets the global g_pTavSound. Play then steps
 * the preview frame by frame and collects the names heard. The engine clock and the random seed
 * are reset for each fixture test, so the draws repeat from run to run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../../../libsource/sound/tests/fakesounddevice.h"
#include "lumarin/engineclock.h"
#include "lumarin/scene.h"
#include "placedfixture.h"
#include "platform/crtrand.h"
#include "qdtoolset/qdtsound.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "tavbase/resgff.h"
#include "testsupport/wavewriter.h"

namespace {

// The settings that the priority depends on and the value expected in the file. m_nInterval fills
// both the interval and its variation.
struct PriorityCase {
    const char* m_pName;
    uint8_t m_nLooping;
    uint8_t m_nContinuous;
    uint8_t m_nPositional;
    int m_nNames;
    uint32_t m_nInterval;
    uint8_t m_nPriority;
};

void PrintTo(const PriorityCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class ToolsetSoundPriority : public ::testing::TestWithParam<PriorityCase> {};

TEST_P(ToolsetSoundPriority, ThePriorityIsDerivedWhenWritten)
{
    const PriorityCase& r_case = GetParam();
    TQDSound l_sound;
    l_sound.Looping = r_case.m_nLooping;
    l_sound.Continuous = r_case.m_nContinuous;
    l_sound.Positional = r_case.m_nPositional;
    l_sound.Interval = r_case.m_nInterval;
    l_sound.IntervalVrtn = r_case.m_nInterval;
    // The names are made up and have no files behind them; writing needs just their number.
    for (int i = 0; i < r_case.m_nNames; ++i) {
        l_sound.Sounds.push_back(CTavString(("snd_" + std::to_string(i)).c_str()));
    }
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_gff.CreateGFFFile(&l_top, CTavString("UTS "), CTavString("V3.2")));
    // The test sets no priority on the sound: WriteGFF works it out from the other fields.
    l_sound.WriteGFF(&l_gff, &l_top);
    int32_t l_bFound = 0;
    EXPECT_EQ(l_gff.ReadFieldBYTE(&l_top, "Priority", &l_bFound), r_case.m_nPriority);
}

// A continuous sound with one name and no interval gets 2. A second name or an interval of 1000
// makes that 19, and a positional sound with two names gets 20. Looping goes before these: with
// two names and an interval of 5000 the looping positional sound still gets 3.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ToolsetSoundPriority,
    ::testing::Values(PriorityCase{"LoopingPositional", 1, 0, 1, 2, 5000, 3},
                      PriorityCase{"ContinuousOneNameWithoutIntervals", 0, 1, 0, 1, 0, 2},
                      PriorityCase{"TwoNames", 0, 1, 0, 2, 0, 19},
                      PriorityCase{"TwoNamesPositional", 0, 1, 1, 2, 0, 20},
                      PriorityCase{"OneNameWithAnInterval", 0, 1, 0, 1, 1000, 19}),
    [](const ::testing::TestParamInfo<PriorityCase>& a_info) { return std::string(a_info.param.m_pName); });

class ToolsetSound : public qdv::test::PlacedFixture {
protected:
    void SetUp() override
    {
        PlacedFixture::SetUp();
        ResetEngineClock();
        qdv::CrtSrand(7);
    }
    void TearDown() override
    {
        // The global is a plain pointer into m_pSound, so it is cleared before the object goes.
        g_pTavSound = nullptr;
        m_pSound.reset();
        PlacedFixture::TearDown();
    }
    // Writes a short tone for each name, 2205 samples at 22050 Hz or a tenth of a second, then
    // starts the sound system. The files come first so that they are there when a preview asks for
    // them.
    void StartSound(std::initializer_list<const char*> a_names)
    {
        for (const char* l_pName : a_names) {
            ASSERT_TRUE(WriteWorkFile(std::string(l_pName) + ".wav",
                                      qdv::test::BuildPcmWave(1, 22050, 16,
                                                              qdv::test::SineSamples(2205, 1, 22050, 440.0, 8000.0))));
        }
        // Held by both the fixture and the device: the device starts samples in it and Play ends
        // them.
        m_pWorld = std::make_shared<qdv::test::FakeWorld>();
        m_pSound = std::make_unique<CTavSound>(8, 8, CTavString("Fast 2D Positional Audio"),
                                               std::make_unique<qdv::test::FakeDevice>(m_pWorld));
        g_pTavSound = m_pSound.get();
    }
    // The names the preview plays over the frames; each sound ends before the next frame.
    std::vector<std::string> Play(TQDSoundInstance& r_sound, int a_nFrames)
    {
        std::vector<std::string> l_played;
        for (int i = 0; i < a_nFrames; ++i) {
            // The two 100s are the area's extent, within which a random position without ranges is
            // drawn.
            r_sound.UpdatePreview(1, 100.0f, 100.0f);
            // The instance must have a preview source. It has to stay in place while the preview
            // is off, since Play is called then too.
            if (r_sound.m_pPreviewSource->IsPlaying() != 0) {
                l_played.emplace_back(r_sound.m_pPreviewSource->m_pInternal->m_cResRef.GetResRefStr().CStr());
                // A source may play in 2D or in 3D, so both lists are stopped. The next update
                // then finds the sound finished and moves on, with no real time passing.
                for (auto* l_pList : {&m_pWorld->m_samples2D, &m_pWorld->m_samples3D}) {
                    for (auto& l_pState : *l_pList) {
                        l_pState->m_bPlaying = false;
                    }
                }
            }
        }
        return l_played;
    }
    std::shared_ptr<qdv::test::FakeWorld> m_pWorld;
    std::unique_ptr<CTavSound> m_pSound;
};

TEST_F(ToolsetSound, FieldsReadTheFilesDefaultsAndPlacedSoundsStandBelowTheirElevation)
{
    TQDSoundTemplate l_blueprint;
    l_blueprint.TemplateResRef = CResRef("birds");
    l_blueprint.Sounds = {CTavString("as_birds1"), CTavString("as_birds2")};
    l_blueprint.RandomRangeX = 4.0f;
    // Volume is capped at 127, and below a negative distance becomes 0.
    l_blueprint.SetVolume(200);
    EXPECT_EQ(l_blueprint.Volume, 127);
    l_blueprint.SetMinDistance(-1.0f);
    EXPECT_EQ(l_blueprint.MinDistance, 0.0f);
    l_blueprint.SetElevation(1.5f);
    ASSERT_NE(l_blueprint.Save(CTavString(WorkPath("birds.uts").c_str())), 0);
    RescanWorkFolder();
    TQDSoundTemplate l_read;
    ASSERT_EQ(l_read.Load("birds", kNoResType), 1);
    EXPECT_TRUE(l_read.IsEqual(l_blueprint));
    uint32_t l_nId = 0;
    CTavLocString l_lsName;
    EXPECT_TRUE(ReadSoundPaletteInfo("birds", l_nId, l_lsName));

    CResGFF l_git;
    CResGFF l_gic;
    CResGFFStructRef l_struct;
    CResGFFStructRef l_comment;
    ASSERT_TRUE(l_git.CreateGFFFile(&l_struct, CTavString("GIT "), CTavString("V3.2")));
    ASSERT_TRUE(l_gic.CreateGFFFile(&l_comment, CTavString("GIC "), CTavString("V3.2")));
    // The file holds the height of the sound itself and the placed object stands lower by the
    // elevation: 5 - 3 = 2. Writing adds the elevation again, which gives back 5.
    l_git.WriteFieldFLOAT(&l_struct, 5.0f, "ZPosition");
    l_git.WriteFieldFLOAT(&l_struct, 3.0f, "Elevation");
    // Wider than the field that takes it: 0x1203 arrives as its low byte, 3.
    l_git.WriteFieldDWORD(&l_struct, 0x1203, "GeneratedType");
    TQDSoundInstance l_placed;
    // Off beforehand, so the check after the read shows that the read turned it on.
    l_placed.m_bPreviewOn = false;
    l_placed.ReadGITFields(&l_git, &l_struct, &l_comment, &l_gic);
    EXPECT_EQ(l_placed.Volume, 0);
    EXPECT_EQ(l_placed.Times, 0);
    EXPECT_EQ(l_placed.GeneratedType, 3);
    EXPECT_FLOAT_EQ(l_placed.m_vPosition.z, 2.0f);
    EXPECT_TRUE(l_placed.IsPreviewEnabled()) << "no PlayInToolset leaves the preview on";
    CResGFF l_out;
    // From here l_struct refers to the output file, no longer to the one read above.
    ASSERT_TRUE(l_out.CreateGFFFile(&l_struct, CTavString("GIT "), CTavString("V3.2")));
    CResGFF l_outComment;
    ASSERT_TRUE(l_outComment.CreateGFFFile(&l_comment, CTavString("GIC "), CTavString("V3.2")));
    l_placed.WriteGITFields(&l_out, &l_struct, &l_comment, &l_outComment);
    int32_t l_bFound = 0;
    EXPECT_FLOAT_EQ(l_out.ReadFieldFLOAT(&l_struct, "ZPosition", &l_bFound), 5.0f);
    // The preview switch is stored in the comment file, not beside the sound's fields in the area
    // file.
    EXPECT_EQ(l_outComment.ReadFieldBYTE(&l_comment, "PlayInToolset", &l_bFound), 1);
}

// Draws scripted by the test.
class ScriptedDraws : public qdv::CrtRandSource {
public:
    explicit ScriptedDraws(std::vector<int> a_draws) : m_draws(std::move(a_draws)) {}
    // Starts over when the list runs out. The list must not be empty, as its size is the divisor.
    int Next() override { return m_draws[m_nNext++ % m_draws.size()]; }
    std::vector<int> m_draws;
    size_t m_nNext = 0;
};

TEST_F(ToolsetSound, WaitsSpreadOverTheVariationWithoutFaults)
{
    TQDSoundInstance l_sound;
    // The fields are in milliseconds and DrawWait answers in seconds.
    l_sound.Interval = 1000;
    l_sound.IntervalVrtn = 2000;
    {
        // The generator's ends give the interval minus and plus the variation.
        ScriptedDraws l_draws({0, qdv::kCrtRandMax, qdv::kCrtRandMax / 2});
        // The generator keeps a pointer to a local object, so it must be reset before this block
        // ends.
        qdv::SetCrtRandSource(&l_draws);
        // The lowest draw gives 1000 - 2000 = -1000 ms, which is raised to 0. The highest gives
        // 1000 + 2000 = 3000 ms, or 3 seconds.
        EXPECT_EQ(l_sound.DrawWait(), 0.0f);
        EXPECT_FLOAT_EQ(l_sound.DrawWait(), 3.0f);
        // Half the maximum is rounded down to a whole number, so the result may lie slightly off
        // the plain interval of 1 second.
        EXPECT_NEAR(l_sound.DrawWait(), 1.0f, 0.002f);
        qdv::SetCrtRandSource(nullptr);
    }
    float l_fLow = 10.0f;
    float l_fHigh = 0.0f;
    // Spread evenly over -1 to 3 seconds, about a quarter of the draws end at 0 and an eighth pass
    // 2.5, so 2000 draws reach both ends with near certainty.
    for (int i = 0; i < 2000; ++i) {
        const float l_fWait = l_sound.DrawWait();
        l_fLow = std::min(l_fLow, l_fWait);
        l_fHigh = std::max(l_fHigh, l_fWait);
    }
    EXPECT_EQ(l_fLow, 0.0f) << "a negative wait is no wait";
    EXPECT_LE(l_fHigh, 3.0f);
    EXPECT_GT(l_fHigh, 2.5f);
    // Interval plus variation no longer fits 32 bits here. The wait must still be a number that is
    // not negative; a NaN would fail the first comparison.
    l_sound.IntervalVrtn = 0xFFFFFFFFu;
    l_sound.Interval = 0xFFFFFFFFu;
    for (int i = 0; i < 100; ++i) {
        const float l_fWait = l_sound.DrawWait();
        EXPECT_GE(l_fWait, 0.0f);
        EXPECT_LE(l_fWait, 3.0f * 4294967.295f);
    }
    // With no variation there is no range to draw from, and the draw must cope with that.
    l_sound.IntervalVrtn = 0;
    l_sound.Interval = 0;
    EXPECT_EQ(l_sound.DrawWait(), 0.0f);
}

// m_nPlays is the number of sounds expected over nine frames. m_bInOrder is set where the names
// must follow the list.
struct PreviewCase {
    const char* m_pName;
    uint8_t m_nRandom;
    uint8_t m_nContinuous;
    size_t m_nPlays;
    bool m_bInOrder;
};

void PrintTo(const PreviewCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class ToolsetSoundPreview : public ToolsetSound, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(ToolsetSoundPreview, ThePreviewPlaysTheListAsTheGameWould)
{
    StartSound({"s_a", "s_b", "s_c"});
    // Installed before the instance is built, because the instance has its model right after
    // construction.
    InstallModel("gi_sound_pos");
    Scene l_scene;
    TQDSoundTemplate l_blueprint;
    l_blueprint.Sounds = {CTavString("s_a"), CTavString("s_b"), CTavString("s_c")};
    // Without waits a new sound can start in each frame, so the number of plays depends on the two
    // flags alone.
    l_blueprint.Interval = 0;
    l_blueprint.IntervalVrtn = 0;
    l_blueprint.Random = GetParam().m_nRandom;
    l_blueprint.Continuous = GetParam().m_nContinuous;
    TQDSoundInstance l_sound(&l_scene, &l_blueprint, 1.0f, 0.0f, 0.0f, 0.0f, 5.0f, 5.0f, 0.0f);
    ASSERT_NE(l_sound.m_pPreviewSource, nullptr);
    ASSERT_NE(l_sound.m_pModel, nullptr);
    EXPECT_EQ(l_sound.m_pModel->GetUserData2(), reinterpret_cast<void*>(15));
    // Nine frames are three rounds of the three names: enough to tell a list that ends from one
    // that repeats.
    const std::vector<std::string> l_played = Play(l_sound, 9);
    ASSERT_EQ(l_played.size(), GetParam().m_nPlays);
    if (GetParam().m_bInOrder) {
        for (size_t i = 0; i < l_played.size(); ++i) {
            // The index wraps after three names: play 4 is expected to be s_b.
            EXPECT_EQ(l_played[i], std::string("s_") + static_cast<char>('a' + i % 3)) << i;
        }
    }
    // Off and on again starts from the first name.
    l_sound.SetPreviewEnabled(false);
    EXPECT_TRUE(Play(l_sound, 2).empty());
    l_sound.SetPreviewEnabled(true);
    // Holds for the lists that had run out as well, so turning the preview on rewinds them.
    EXPECT_FALSE(Play(l_sound, 1).empty());
}

// Without Continuous, a random sound plays one name and an ordered one plays each name once. With
// it, both go on in all nine frames. The random cases check just the number of plays.
INSTANTIATE_TEST_SUITE_P(Orders, ToolsetSoundPreview,
                         ::testing::Values(PreviewCase{"RandomOnce", 1, 0, 1, false},
                                           PreviewCase{"OrderedEachOnce", 0, 0, 3, true},
                                           PreviewCase{"ContinuousOrderedRepeats", 0, 1, 9, true},
                                           PreviewCase{"ContinuousRandomGoesOn", 1, 1, 9, false}),
                         [](const ::testing::TestParamInfo<PreviewCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(ToolsetSound, ARandomPositionWithoutRangesPlaysAnywhereInTheArea)
{
    StartSound({"s_a"});
    TQDSoundTemplate l_blueprint;
    l_blueprint.Sounds = {CTavString("s_a")};
    l_blueprint.Interval = 0;
    l_blueprint.IntervalVrtn = 0;
    l_blueprint.RandomPosition = 1;
    l_blueprint.Random = 1;
    // Heard from the listener at the origin wherever it plays.
    l_blueprint.MaxDistance = 500.0f;
    // No scene is given, as the preview source works without a model. The sound stands at (5, 5,
    // 1).
    TQDSoundInstance l_sound(nullptr, &l_blueprint, 1.0f, 0.0f, 0.0f, 0.0f, 5.0f, 5.0f, 1.0f);
    float l_fMinX = 1000.0f;
    float l_fMaxX = -1000.0f;
    float l_fMaxY = -1000.0f;
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(Play(l_sound, 1).size(), 1u);
        const CTavSoundSourceInternal& r_source = *l_sound.m_pPreviewSource->m_pInternal;
        l_fMinX = std::min(l_fMinX, r_source.m_fX);
        l_fMaxX = std::max(l_fMaxX, r_source.m_fX);
        l_fMaxY = std::max(l_fMaxY, r_source.m_fY);
        // The sound stands at 1 and is heard at 4, so the elevation is added back for playing.
        EXPECT_FLOAT_EQ(r_source.m_fZ, 4.0f) << "the elevation above the sound";
        // Starts the preview afresh, so the next round plays again from a newly drawn position.
        l_sound.StartPreview(true);
    }
    EXPECT_GE(l_fMinX, 0.0f);
    EXPECT_LE(l_fMaxX, 100.0f);
    EXPECT_GT(l_fMaxX - l_fMinX, 50.0f) << "far beyond the sound's own spot";
    EXPECT_GT(l_fMaxY, 50.0f);
    // Outside its hours the sound stops.
    l_sound.Times = 2;
    // The preview was restarted just before, so the silence comes from the hours and not from a
    // finished list.
    EXPECT_TRUE(Play(l_sound, 2).empty());
}

}  // namespace
