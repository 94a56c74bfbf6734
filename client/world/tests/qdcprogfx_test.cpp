// The programmatic visual effects as the object shows them: tints and their priority, lights and
// vision lights, the blinking fades, colour pulses, textures and what a stop puts back, the
// object hidden by 405, environment maps, removal and the display flag.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lumarin/gob.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "visualeffectfixture.h"

namespace qdv::test {
namespace qdcprogfx_test {

using ProgrammaticEffect = VisualEffectTest;

// Row n of the table plays the programmatic id n as its duration effect (rows up to 1399).
std::map<int, EffectRow> DurationRows(const std::vector<int>& a_ids)
{
    // The row number and the id in its text are the same, so tests can pass an id wherever a row
    // is wanted. An id given twice yields one row.
    std::map<int, EffectRow> l_rows;
    for (int l_nId : a_ids) {
        l_rows[l_nId].m_sProgDuration = std::to_string(l_nId);
    }
    return l_rows;
}

// Applies a table row with no other object named and the remaining arguments at zero. The row is
// narrowed to 16 bits, the type in which FindVisualEffect and RemoveVisualEffect take it too.
int Apply(CQDCObject& r_object, int a_nRow)
{
    return r_object.ApplyVisualEffect(static_cast<uint16_t>(a_nRow), 0, QD_OBJECT_INVALID, 0, 0, 0.0f, 0.0f, 0.0f);
}

// When m_bTinted is 0 the colour is not compared, so such cases leave it empty. An m_fAlpha of 1
// means that the effect does not fade the object.
struct TintCase {
    const char* m_pName;
    int m_nId;
    uint8_t m_nPriority;
    int32_t m_bTinted;
    float m_afColor[3];
    float m_fAlpha;
};

// Gives GoogleTest a readable name for the case in failure messages.
void PrintTo(const TintCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class TintEffect : public VisualEffectTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(TintEffect, TintsAndFadesTheObjectAndTheStopTakesBoth)
{
    const TintCase& r_case = GetParam();
    // The rules must be loaded before the effect is applied, since the row is looked up in them.
    // Only the row under test exists.
    LoadRules(DurationRows({r_case.m_nId}));
    CQDCCreature& r_creature = *MakeCreature();
    ASSERT_EQ(Apply(r_creature, r_case.m_nId), 1);
    const CQDCVisualEffect& r_effect = *r_creature.FindVisualEffect(static_cast<uint16_t>(r_case.m_nId));
    const CQDCAnimBase& r_model = *r_creature.GetAnimBase();
    EXPECT_EQ(r_effect.m_nPriority, r_case.m_nPriority);
    EXPECT_EQ(r_effect.GetChannel(), CQDCVisualEffect::kChannelTransparency);
    // Slot 3 of the model's tints is the one these effects write; the colour pulse further down
    // uses it too.
    EXPECT_EQ(r_model.m_abTintEnabled[3], r_case.m_bTinted);
    if (r_case.m_bTinted != 0) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(r_model.m_aafTints[3][i], r_case.m_afColor[i]) << i;
        }
    }
    EXPECT_FLOAT_EQ(r_model.m_fAlpha, r_case.m_fAlpha);

    r_creature.RemoveVisualEffect(static_cast<uint16_t>(r_case.m_nId));
    // After the stop only the model is read: the tint slot has to be off and the alpha full again,
    // also for cases that changed just one of the two.
    EXPECT_EQ(r_model.m_abTintEnabled[3], 0);
    EXPECT_FLOAT_EQ(r_model.m_fAlpha, 1.0f);
}

// The 200 range has priority 20 and leaves the alpha at 1; the 400 range has priority 1 and lowers
// it. 218 and 299 take the channel and the priority without tinting, so an effect may hold the
// transparency channel and change nothing visible.
INSTANTIATE_TEST_SUITE_P(Ids, TintEffect,
                         ::testing::Values(TintCase{"Red200", 200, 20, 1, {1.0f, 0.0f, 0.0f}, 1.0f},
                                           TintCase{"Pink213", 213, 20, 1, {1.0f, 0.5f, 0.5f}, 1.0f},
                                           TintCase{"Cream217", 217, 20, 1, {1.0f, 1.0f, 0.6f}, 1.0f},
                                           TintCase{"PriorityOnly218", 218, 20, 0, {}, 1.0f},
                                           TintCase{"PriorityOnly299", 299, 20, 0, {}, 1.0f},
                                           TintCase{"FadedBlue402", 402, 1, 1, {0.25f, 0.25f, 1.0f}, 0.5f},
                                           TintCase{"FadedOrange414", 414, 1, 1, {1.0f, 0.55f, 0.25f}, 0.5f},
                                           TintCase{"AlphaOnly400", 400, 1, 0, {}, 0.5f},
                                           // 420 changes only the alpha as 400 does, and its stop gives it back.
                                           TintCase{"AlphaOnly420", 420, 1, 0, {}, 0.4f}),
                         [](const ::testing::TestParamInfo<TintCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

// A null m_pAnimation stands for an effect whose model is there but plays nothing; m_fSpeed is
// then not compared.
struct LightCase {
    int m_nId;
    const char* m_pAnimation;
    float m_fSpeed;
    uint8_t m_nPriority;
    int32_t m_bNeedsDarkness;
};

void PrintTo(const LightCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_nId;
}

class LightEffect : public VisualEffectTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(LightEffect, PlaysItsLightAnimationWithItsPriority)
{
    const LightCase& r_case = GetParam();
    LoadRules(DurationRows({r_case.m_nId}));
    CQDCCreature& r_creature = *MakeCreature();
    Apply(r_creature, r_case.m_nId);
    const CQDCVisualEffect& r_effect = *r_creature.FindVisualEffect(static_cast<uint16_t>(r_case.m_nId));
    EXPECT_EQ(r_effect.GetChannel(), CQDCVisualEffect::kChannelLight);
    EXPECT_EQ(r_effect.m_nPriority, r_case.m_nPriority);
    EXPECT_EQ(r_effect.m_bNeedsDarkness, r_case.m_bNeedsDarkness);
    Gob* l_pLight = r_effect.GetProgFxModel();
    // The model is required even for the case without an animation, so an idle light differs from
    // a missing one.
    ASSERT_NE(l_pLight, nullptr);
    if (r_case.m_pAnimation == nullptr) {
        EXPECT_EQ(l_pLight->m_runs.Num(), 0);
        return;
    }
    // Used here to look up the run by the animation's name. Its speed carries the direction: a
    // negative value plays the animation backwards.
    AnimRun* l_pRun = l_pLight->GetAnimationTime(r_case.m_pAnimation, nullptr, nullptr);
    ASSERT_NE(l_pRun, nullptr) << r_case.m_pAnimation;
    EXPECT_FLOAT_EQ(l_pRun->m_fSpeed, r_case.m_fSpeed);
}

// 378-382 are the vision lights 328-332 played backwards at -0.31; 383 has no light.
INSTANTIATE_TEST_SUITE_P(
    Ids, LightEffect,
    ::testing::Values(LightCase{304, "Blue_5m", 1.0f, 20, 0}, LightCase{305, "Blue_10m", 1.0f, 20, 0},
                      LightCase{328, "Dark_Vision", 1.0f, 51, 1}, LightCase{329, "Blind_Vision", 1.0f, 53, 1},
                      LightCase{330, "Low_Light_Vision", 1.0f, 52, 1}, LightCase{331, "Ultra_Vision", 1.0f, 49, 0},
                      LightCase{332, "darkness", 1.0f, 50, 1}, LightCase{378, "Dark_Vision", -0.31f, 51, 1},
                      LightCase{379, "Blind_Vision", -0.31f, 53, 1}, LightCase{380, "Low_Light_Vision", -0.31f, 52, 1},
                      LightCase{381, "Ultra_Vision", -0.31f, 49, 0}, LightCase{382, "darkness", -0.31f, 50, 1},
                      LightCase{383, nullptr, 1.0f, 20, 0}),
    [](const ::testing::TestParamInfo<LightCase>& a_info) { return "Id" + std::to_string(a_info.param.m_nId); });

// No player creature is set in this test, so the lights count as another creature's. The 10 m
// light of 305 is dynamic and the 5 m light of 304 is not, while both get the same priority
// override.
TEST_F(ProgrammaticEffect, TheLightsOfAnotherCreatureAreDynamicByTheirRadius)
{
    LoadRules(DurationRows({304, 305}));
    CQDCCreature& r_creature = *MakeCreature();
    Apply(r_creature, 304);
    Apply(r_creature, 305);
    for (int l_nId : {304, 305}) {
        const CQDCVisualEffect& r_effect = *r_creature.FindVisualEffect(static_cast<uint16_t>(l_nId));
        Part* l_pLamp = r_effect.GetProgFxModel()->FindPart("lamp");
        ASSERT_NE(l_pLamp, nullptr);
        ASSERT_NE(l_pLamp->AsLight(), nullptr);
        EXPECT_EQ(l_pLamp->AsLight()->m_nIsDynamic, l_nId == 305 ? 1 : 0) << l_nId;
        EXPECT_EQ(l_pLamp->AsLight()->m_nPriorityOverride, 4) << "another creature's light";
    }
}

// 333 is the player's own blindness: a static vision light that the engine keeps as its global
// object while it lasts; on anyone else it is a dynamic light without animation.
TEST_F(ProgrammaticEffect, BlindnessOnThePlayersOwnCreatureIsTheEnginesGlobalLight)
{
    LoadRules(DurationRows({333}));
    CQDCCreature& r_player = *MakeCreature(kTarget);
    CQDCCreature& r_other = *MakeCreature(kOther);
    // Set before either effect is applied, so that 333 on kTarget starts as the player's own. The
    // same row on kOther then shows the other branch.
    App().SetPlayerCreatureId(kTarget);
    Apply(r_player, 333);
    Apply(r_other, 333);
    const CQDCVisualEffect& r_own = *r_player.FindVisualEffect(333);
    const CQDCVisualEffect& r_others = *r_other.FindVisualEffect(333);
    EXPECT_EQ(r_own.m_nPriority, 13);
    EXPECT_EQ(r_own.m_bLightDynamic, 0);
    EXPECT_NE(r_own.GetProgFxModel()->GetAnimationTime("Blind_Vision", nullptr, nullptr), nullptr);
    // The other creature's 333 was applied last and has not taken the global object's place.
    EXPECT_EQ(Scene::GetGlobalObject(), r_own.GetProgFxModel());
    EXPECT_EQ(r_others.m_nPriority, 20);
    EXPECT_EQ(r_others.m_bLightDynamic, 1);
    EXPECT_EQ(r_others.GetProgFxModel()->m_runs.Num(), 0);

    r_player.RemoveVisualEffect(333);
    // The global object is gone although 333 still lasts on the other creature, so it depends on
    // the player's effect alone.
    EXPECT_EQ(Scene::GetGlobalObject(), nullptr);
}

// Hiding a light on the player's own creature (another effect of its channel wins) makes the area
// choose its shadow casters again; a hidden light on anyone else leaves the choice alone.
TEST_F(ProgrammaticEffect, HidingThePlayersLightChoosesTheShadowCastersAgain)
{
    LoadRules(DurationRows({304}));
    CQDCCreature& r_player = *MakeCreature(kTarget);
    CQDCCreature& r_other = *MakeCreature(kOther);
    App().SetPlayerCreatureId(kTarget);
    CQDCArea& r_area = *Area();
    // Both creatures point at the same area, so the only difference between them is which one is
    // the player's.
    r_player.m_pArea = &r_area;
    r_other.m_pArea = &r_area;
    r_area.m_pSun = NewGob("fx_body2", "gidy_sun", nullptr);
    ASSERT_NE(r_area.m_pSun, nullptr);
    // Daytime with sun shadows allowed is the state in which a fresh choice makes the sun cast
    // shadows, which gives the test a visible result.
    r_area.m_bIsNight = 0;
    r_area.m_bSunShadows = 1;
    Apply(r_player, 304);
    Apply(r_other, 304);
    CQDCVisualEffect* l_pOwn = r_player.FindVisualEffect(304);
    CQDCVisualEffect* l_pOthers = r_other.FindVisualEffect(304);
    ASSERT_NE(l_pOwn, nullptr);
    ASSERT_NE(l_pOthers, nullptr);

    // Cleared after both effects are applied, so the flag works as a marker: it turns 1 again only
    // if the choice is made anew. The other creature's light must be hidden first, because once
    // the flag is 1 a second choice would not show.
    r_area.m_bSunCastsShadows = 0;
    l_pOthers->Hide();
    EXPECT_EQ(r_area.m_bSunCastsShadows, 0);
    l_pOwn->Hide();
    EXPECT_EQ(r_area.m_bSunCastsShadows, 1);
    // The sun is the area's, which outlives the test's count of engine objects.
    delete r_area.m_pSun;
    // The area goes on after the test, so its pointer must not keep naming the deleted sun.
    r_area.m_pSun = nullptr;
}

// 404 never rests: a second fading from 0.8 to 0.3, a second back, again and again.
TEST_F(ProgrammaticEffect, TheFastBlinkFadesBetween08And03EachSecond)
{
    LoadRules(DurationRows({404}));
    CQDCCreature& r_creature = *MakeCreature();
    Apply(r_creature, 404);
    // The alpha moves 0.5 in a second, that is 0.125 in each 250 ms frame. From 0.8 it reaches 0.3
    // four steps later, turns, and is back at 0.8 after eight; the last values begin the second
    // round.
    const float l_afExpected[] = {0.8f, 0.675f, 0.55f, 0.425f, 0.3f, 0.425f, 0.55f, 0.675f, 0.8f, 0.675f, 0.55f};
    for (size_t i = 0; i < sizeof(l_afExpected) / sizeof(l_afExpected[0]); ++i) {
        // Each frame shows the clock as it stood before the frame's time.
        Run(r_creature, 250);
        EXPECT_NEAR(r_creature.GetAnimBase()->m_fAlpha, l_afExpected[i], 1e-5f) << "frame " << i;
    }
    // The effect's own alpha agrees with the one last put on the model.
    EXPECT_NEAR(r_creature.FindVisualEffect(404)->m_fAlphaNow, l_afExpected[10], 1e-5f);
}

// 401 takes six seconds for each of its four steps: fading out, resting out, fading in, resting in.
TEST_F(ProgrammaticEffect, TheSlowBlinkFadesOutRestsFadesInAndRests)
{
    // Clock values in milliseconds since the start of the cycle, with the alpha wanted at each:
    // the ends and middles of the fades and the rests between them.
    const struct {
        uint32_t m_nClock;
        float m_fAlpha;
    } l_points[] = {{0, 1.0f},     {3000, 0.5f},  {6000, 0.0f},  {9000, 0.0f}, {12000, 0.0f},
                    {15000, 0.5f}, {18000, 1.0f}, {21000, 1.0f}, {24000, 1.0f}};
    for (const auto& r_point : l_points) {
        // Step and clock are passed by reference and moved on by the call, so each point starts
        // afresh at step 0 with the whole time on its clock.
        uint8_t l_nStep = 0;
        uint32_t l_nClock = r_point.m_nClock;
        EXPECT_NEAR(CQDCVisualEffect::StepAlphaPulse(401, l_nStep, l_nClock), r_point.m_fAlpha, 1e-5f)
            << r_point.m_nClock;
        // Time of finished steps is taken off the clock. For 15000 two steps of 6000 go and 3000
        // remain, half way through fading in, hence 0.5; 24000 uses up all four steps and is back
        // at full alpha.
        EXPECT_LT(l_nClock, 6000u);
    }
}

TEST_F(ProgrammaticEffect, AColourPulseSwingsBetweenItsColoursOnceASecond)
{
    LoadRules(DurationRows({512}));
    CQDCCreature& r_creature = *MakeCreature();
    Apply(r_creature, 512);
    const CQDCVisualEffect& r_effect = *r_creature.FindVisualEffect(512);
    // 512 swings from red to blue; each frame shows the clock as it stood before the frame's time.
    Run(r_creature, 500);
    // The first frame showed clock 0, still pure red. This one shows 500 ms, half way to blue: red
    // 0.5 and blue 0.5.
    Run(r_creature, 500);
    EXPECT_NEAR(r_effect.m_afCurrentColor[0], 0.5f, 1e-5f);
    EXPECT_NEAR(r_effect.m_afCurrentColor[2], 0.5f, 1e-5f);
    Run(r_creature, 500);
    EXPECT_NEAR(r_effect.m_afCurrentColor[2], 1.0f, 1e-5f) << "blue after a second";
    Run(r_creature, 500);
    EXPECT_NEAR(r_effect.m_afCurrentColor[0], 0.5f, 1e-5f);
    Run(r_creature, 500);
    EXPECT_NEAR(r_effect.m_afCurrentColor[0], 1.0f, 1e-5f) << "red again after the next second";
    // The colour worked out by the effect is also the one in the model's tint slot.
    EXPECT_FLOAT_EQ(r_creature.GetAnimBase()->m_aafTints[3][0], r_effect.m_afCurrentColor[0]);
    // A frame of several seconds leaves the colour between the two.
    Run(r_creature, 7300);
    // The long frame only adds its 7300 ms to the clock; this short one is the first to show a
    // colour worked out from them. Without it the range check would not reach the large time.
    Run(r_creature, 16);
    for (float l_fChannel : r_effect.m_afCurrentColor) {
        EXPECT_GE(l_fChannel, 0.0f);
        EXPECT_LE(l_fChannel, 1.0f);
    }
}

// A model that keeps the textures put on it, in order ("restore" for its own textures again).
class TextureRecordingModel : public CQDCAnimBase {
public:
    int32_t ReplaceTexture(const CResRef& a_cOld, const CResRef& a_cNew, int32_t a_bRemember) override
    {
        // Noted before the base class is called, so the order of requests is kept whatever the
        // base class returns. Only the new texture's name is stored.
        m_aTextures.push_back(a_cNew.GetTextStatic());
        return CQDCAnimBase::ReplaceTexture(a_cOld, a_cNew, a_bRemember);
    }
    int32_t ReapplyTextures() override
    {
        // A marker in the same list as the texture names, so the test can tell whether the restore
        // came before the textures put back after it.
        m_aTextures.emplace_back("restore");
        return CQDCAnimBase::ReapplyTextures();
    }
    std::vector<std::string> m_aTextures;
};

// m_applied lists the effects in the order they are started, m_nStopped is the one of them
// removed, and m_afterStop is the exact sequence of model calls which that removal must cause.
struct TextureCase {
    const char* m_pName;
    std::vector<int> m_applied;
    int m_nStopped;
    std::vector<std::string> m_afterStop;
};

void PrintTo(const TextureCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class TextureEffect : public VisualEffectTest, public ::testing::WithParamInterface<TextureCase> {};

TEST_P(TextureEffect, AStopRestoresTheModelAndPutsBackTheTexturesStillOnInTheirOrder)
{
    const TextureCase& r_case = GetParam();
    // All six rows are loaded for each case, so the cases differ only in what they apply and stop.
    LoadRules(DurationRows({1010, 1020, 1030, 1040, 1050, 1060}));
    CQDCCreature& r_creature = *MakeCreature();
    auto l_pModel = std::make_unique<TextureRecordingModel>();
    // The recording model still needs a real model loaded, because its overrides pass each call on
    // to the base class.
    ASSERT_EQ(l_pModel->LoadModel(CResRef("fx_body"), CQDCObject::kWholeModel), 1);
    // Ownership moves to the creature in the next line; this plain pointer keeps the recorder
    // within reach and is valid as long as the creature holds that model.
    TextureRecordingModel* l_pRecording = l_pModel.get();
    r_creature.m_pModel = std::move(l_pModel);
    for (int l_nId : r_case.m_applied) {
        Apply(r_creature, l_nId);
    }
    // Drops what was recorded while the effects started, leaving only the calls made by the stop.
    l_pRecording->m_aTextures.clear();
    r_creature.RemoveVisualEffect(static_cast<uint16_t>(r_case.m_nStopped));
    EXPECT_EQ(l_pRecording->m_aTextures, r_case.m_afterStop);
}

// The textures return in a fixed order, not in the order of application: 1040 is applied first in
// the second case, yet its shade comes back last. 1050 and 1020 both use stone, so stone is put on
// twice. In the last case 1060 is still on, but nothing follows the restore.
INSTANTIATE_TEST_SUITE_P(
    Ids, TextureEffect,
    ::testing::Values(TextureCase{"IceWithBarkOnPutsBackBarkOnly", {1030, 1060}, 1060, {"restore", "vdu_tex_bark"}},
                      TextureCase{"BarkStoneSecondStoneShadeInThatOrder",
                                  {1040, 1050, 1020, 1030, 1060},
                                  1060,
                                  {"restore", "vdu_tex_bark", "vdu_tex_stone", "vdu_tex_stone", "vdu_tex_shade"}},
                      TextureCase{"TheStoppedFlagIsOff", {1010, 1040}, 1010, {"restore", "vdu_tex_shade"}},
                      TextureCase{"IceIsNotPutBack", {1060, 1030}, 1030, {"restore"}}),
    [](const ::testing::TestParamInfo<TextureCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(ProgrammaticEffect, Id405HidesTheObjectAndItsStopShowsItAgain)
{
    LoadRules(DurationRows({405}));
    CQDCCreature& r_creature = *MakeCreature();
    Apply(r_creature, 405);
    EXPECT_EQ(r_creature.m_bShown, 0);
    // Besides the object's shown flag the effect brings its own alpha to 0. The stop has to undo
    // both, which is why the flag and the model's alpha are checked after it.
    EXPECT_FLOAT_EQ(r_creature.FindVisualEffect(405)->m_fAlphaNow, 0.0f);
    r_creature.RemoveVisualEffect(405);
    EXPECT_EQ(r_creature.m_bShown, 1);
    EXPECT_FLOAT_EQ(r_creature.GetAnimBase()->m_fAlpha, 1.0f);
}

TEST_F(ProgrammaticEffect, AnEnvironmentMapComesAndGoesWithItsEffect)
{
    LoadRules(DurationRows({107}));
    CQDCCreature& r_creature = *MakeCreature(kTarget, 3, nullptr);
    // Replaces the model with one that notes the environment map it is given. The cast in the next
    // line is valid only because the model has just been set to this type.
    r_creature.m_pModel = std::make_unique<RecordingModel>();
    const RecordingModel& r_model = static_cast<const RecordingModel&>(*r_creature.GetAnimBase());
    Apply(r_creature, 107);
    EXPECT_EQ(r_model.m_cEnvironmentMap, CResRef("vdu_envmap007"));
    r_creature.RemoveVisualEffect(107);
    // The stop sets the map back to an empty name instead of leaving the effect's map on the
    // model.
    EXPECT_EQ(r_model.m_cEnvironmentMap, CResRef());
}

TEST_F(ProgrammaticEffect, TheDisplayFlagIsClearedWhileTheEffectLasts)
{
    LoadRules(DurationRows({1300}));
    CQDCCreature& r_creature = *MakeCreature();
    Apply(r_creature, 1300);
    // This flag belongs to the engine object inside the model, not to the creature's m_bShown that
    // 405 changes. The same body is checked before and after the stop.
    Gob* l_pBody = r_creature.GetAnimBase()->m_pModel;
    EXPECT_EQ(l_pBody->m_nShown, 0);
    r_creature.RemoveVisualEffect(1300);
    EXPECT_EQ(l_pBody->m_nShown, 1);
}

TEST_F(ProgrammaticEffect, RemovalTakesTheModelAndWithLowViolenceOnlyFromAStoneCreature)
{
    LoadRules(DurationRows({700}));
    CQDCCreature& r_stone = *MakeCreature(kTarget);
    CQDCCreature& r_flesh = *MakeCreature(kOther);
    // The violence level and the stone creature's state are both set before the effects are
    // applied, because 700 acts at once: the model is gone right after the start.
    In().m_pOptions->m_nViolenceLevel = 1;
    r_stone.m_anImpactState[4] = 1;
    Apply(r_stone, 700);
    Apply(r_flesh, 700);
    // Removal leaves the creature without a model, so GetAnimBase can return null for a creature
    // that still exists. The other creature, under the same options, keeps its model because its
    // state is not set.
    EXPECT_EQ(r_stone.GetAnimBase(), nullptr);
    EXPECT_NE(r_flesh.GetAnimBase(), nullptr);
}

}  // namespace qdcprogfx_test
}  // namespace qdv::test
