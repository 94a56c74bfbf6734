// The area's time of day and weather on a loaded 1 x 1 area: dusk and dawn blend the packed sun
// and moon colours into the engine's console commands and shadow values over the module's
// transition, a transition of no length ends at the next update, weather blends over 6000 ms of
// game time (and stands still while the game is paused), and lightning strikes on odd draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "arealoadfixture.h"
#include "clienthud/qdguiingame.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdworldtimer.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panelfade.h"
#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/engineswitches.h"
#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/maxtree.h"
#include "lumarin/safepointer.h"
#include "lumarin/scene.h"
#include "lumarin/shadow.h"
#include "platform/crtrand.h"

namespace qdcarea_daynight_test {

constexpr const char* kTileSet = "tday";

std::string Model(const std::string& a_sName, const std::vector<std::pair<std::string, std::string>>& a_anims)
{
    std::string l_sText = "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
                          "\n parent NULL\nendnode\nendmodelgeom " + a_sName + "\n";
    for (const auto& [l_sAnim, l_sLength] : a_anims) {
        l_sText += "newanim " + l_sAnim + " " + a_sName + "\n length " + l_sLength + "\n node dummy " + a_sName +
                   "\n  parent NULL\n endnode\ndoneanim " + l_sAnim + " " + a_sName + "\n";
    }
    return l_sText + "donemodel " + a_sName + "\n";
}

// The colours as the server packs them: red in the lowest byte.
constexpr uint32_t Pack(uint32_t a_nRed, uint32_t a_nGreen, uint32_t a_nBlue)
{
    return a_nRed | (a_nGreen << 8) | (a_nBlue << 16);
}

struct Colours {
    uint32_t m_nMoonAmbient = Pack(0, 50, 100);
    uint32_t m_nMoonDiffuse = Pack(10, 20, 30);
    uint32_t m_nMoonFog = Pack(0, 0, 51);
    uint32_t m_nSunAmbient = Pack(200, 100, 0);
    uint32_t m_nSunDiffuse = Pack(250, 240, 230);
    uint32_t m_nSunFog = Pack(255, 255, 255);
};

// Draws answered from a script, in order, the last one again once it runs out.
class ScriptedRand : public qdv::CrtRandSource {
public:
    explicit ScriptedRand(std::vector<int> a_draws) : m_draws(std::move(a_draws)) {}
    int Next() override { return m_draws[std::min(m_nNext++, m_draws.size() - 1)]; }
    std::vector<int> m_draws;
    size_t m_nNext = 0;
};

class AreaTimeOfDay : public qdv::test::AreaLoadFixture {
protected:
    AreaTimeOfDay() : AreaLoadFixture(kTileSet) {}
    void SetUp() override
    {
        ASSERT_TRUE(m_install.WriteFile("gidy_sun.mdl", Model("gidy_sun", {})));
        ASSERT_TRUE(m_install.WriteFile("fx_rain.mdl", Model("fx_rain", {{"rain", "2"}})));
        ASSERT_TRUE(
            m_install.WriteFile("fx_lightning01.mdl",
                                Model("fx_lightning01", {{"flash01", "0.5"}, {"flash02", "0.5"}, {"flash03", "0.5"}})));
        m_timer.SetFixedTimeStep(1, 10);
        In().m_pWorldTimer = &m_timer;
        In().m_pOptions->m_nShadowCastingLights = 3;
    }
    void TearDown() override
    {
        SetConsoleHistory(0);
        ClearConsoleHistory();
        qdv::SetCrtRandSource(nullptr);
        Area().UnloadArea();
        In().m_pWorldTimer = nullptr;
        while (GetModelRegistry().Num() > 0) {
            MaxTree::Delete(GetModelRegistry()[0]);
        }
        ResetShadowState();
        SetShadowLightCount(1);
        Scene::SetDefaultParticleTexture("");
        Scene::SetGlobalObject(nullptr);
    }
    // The server's sender stands up an application of its own: the bodies are made before the
    // client's, one per (cycle, night, lightning chance) the tests load.
    static std::vector<uint8_t> Body(int32_t a_bCycle, int32_t a_bNight, uint8_t a_nChanceLightning,
                                     uint8_t a_nSkyBox = 0)
    {
        const Colours l_colours;
        return qdv::test::ServerAreaBody(1, 1, kTileSet, [&](CQDSArea& r_area) {
            r_area.m_nMoonAmbientColor = l_colours.m_nMoonAmbient;
            r_area.m_nMoonDiffuseColor = l_colours.m_nMoonDiffuse;
            r_area.m_nMoonFogColor = l_colours.m_nMoonFog;
            r_area.m_nSunAmbientColor = l_colours.m_nSunAmbient;
            r_area.m_nSunDiffuseColor = l_colours.m_nSunDiffuse;
            r_area.m_nSunFogColor = l_colours.m_nSunFog;
            r_area.m_nSunFogAmount = 80;
            r_area.m_nMoonFogAmount = 20;
            r_area.m_nShadowOpacity = 60;
            r_area.m_bDayNightCycle = a_bCycle;
            r_area.m_bIsNight = a_bNight;
            r_area.m_nChanceLightning = a_nChanceLightning;
            r_area.m_nSkyBox = a_nSkyBox;
        });
    }
    static void SetUpTestSuite()
    {
        s_bodies.clear();
        for (int l_nKey : {0x000, 0x100, 0x110, 0x010, 0x1ff}) {
            s_bodies[l_nKey] = Body(l_nKey >> 8, (l_nKey >> 4) & 1, l_nKey == 0x1ff ? 100 : 0);
        }
        for (uint8_t l_nSky : {1, 2}) {
            s_bodies[0x1000 + l_nSky] = Body(1, 0, 0, l_nSky);
        }
    }
    void LoadArea(int32_t a_bCycle, int32_t a_bNight, uint8_t a_nChanceLightning = 0, uint8_t a_nSkyBox = 0)
    {
        const int l_nKey = a_nSkyBox != 0            ? 0x1000 + a_nSkyBox
                           : a_nChanceLightning != 0 ? 0x1ff
                                                     : (a_bCycle << 8) | (a_bNight << 4);
        ASSERT_EQ(s_bodies.count(l_nKey), 1u);
        const std::vector<uint8_t>& l_body = s_bodies[l_nKey];
        ASSERT_EQ(Load(l_body), 1);
        ASSERT_NE(Area().m_pSun, nullptr);
    }
    // The module's transition of length D seconds, E of them gone.
    void SetTransition(float a_fLength, float a_fElapsed)
    {
        App().GetModule()->m_fTimeOfDayTransition = a_fLength;
        App().GetModule()->m_fSecondsPerHour = a_fLength;
        App().GetModule()->m_fTransitionLength = a_fLength;
        App().GetModule()->m_fTransitionElapsed = a_fElapsed;
    }
    static std::vector<std::string> StartRecording()
    {
        ClearConsoleHistory();
        SetConsoleHistory(1);
        return {};
    }
    static std::vector<std::string> Recorded()
    {
        std::vector<std::string> l_lines;
        const List<char*>& r_history = GetConsoleHistory();
        for (int32_t i = 0; i < r_history.Num(); ++i) {
            l_lines.emplace_back(r_history[i]);
        }
        return l_lines;
    }
    // The command line the test expects for a colour c = f x (to - from) + from of two packed colours.
    static std::string Line(const char* a_pFormat, uint32_t a_nFrom, uint32_t a_nTo, float a_fFraction)
    {
        float l_afColour[3];
        for (int c = 0; c < 3; ++c) {
            const float l_fFrom = static_cast<float>((a_nFrom >> (8 * c)) & 0xffu) / 255.0f;
            const float l_fTo = static_cast<float>((a_nTo >> (8 * c)) & 0xffu) / 255.0f;
            l_afColour[c] = a_fFraction * (l_fTo - l_fFrom) + l_fFrom;
        }
        char l_aLine[128];
        std::snprintf(l_aLine, sizeof(l_aLine), a_pFormat, static_cast<double>(l_afColour[0]),
                      static_cast<double>(l_afColour[1]), static_cast<double>(l_afColour[2]));
        return l_aLine;
    }
    // Advances the game clock by a_nSteps steps of 100 ms and updates the area after each.
    void RunFrames(int a_nSteps)
    {
        for (int i = 0; i < a_nSteps; ++i) {
            m_timer.Update();
            Area().UpdateArea(0.0f);
        }
    }

    CQDWorldTimer m_timer;
    static std::map<int, std::vector<uint8_t>> s_bodies;
};

std::map<int, std::vector<uint8_t>> AreaTimeOfDay::s_bodies;

TEST_F(AreaTimeOfDay, DuskAQuarterInRunsTheBlendedColourCommandsInOrder)
{
    LoadArea(1, 0);
    Area().StartDusk();
    SetTransition(100.0f, 25.0f);
    StartRecording();
    Area().UpdateDayNight();
    const Colours l_c;
    const std::vector<std::string> l_expected = {
        Line("controlpart sun gidy_sun_amb color %f %f %f", l_c.m_nSunAmbient, l_c.m_nMoonAmbient, 0.25f),
        Line("controlpart sun gidy_sun_diff color %f %f %f", l_c.m_nSunDiffuse, l_c.m_nMoonDiffuse, 0.25f),
        Line("mainscene.fogcolor %f %f %f", l_c.m_nSunFog, l_c.m_nMoonFog, 0.25f)};
    EXPECT_EQ(Recorded(), l_expected);
    EXPECT_FLOAT_EQ(Area().m_fFogAmount, 65.0f);
    EXPECT_EQ(Area().m_bIsNight, 0);
    // Half-way to the midpoint the shadows are half faded; the highlight falls towards the night's 0.
    EXPECT_FLOAT_EQ(GetShadowOpacity(), 0.3f);
    EXPECT_FLOAT_EQ(Scene::GetShadowHighlightIntensity(), 0.0375f);
    EXPECT_FLOAT_EQ(Scene::GetHalfDiffuseColor().x, 0.5f * Area().m_afDiffuseNow[0]);
    EXPECT_FLOAT_EQ(GetTileLightColour().x, 0.5f * Area().m_afDiffuseNow[0]);
    EXPECT_FLOAT_EQ(GetTileLightColour().z, 0.5f * Area().m_afDiffuseNow[2]);
    // The scene's own fog variable took the command.
    const Vector& r_fog = Area().GetLoadedScene()->GetFogColor();
    EXPECT_NEAR(r_fog.z, 0.25f * (51.0f / 255.0f - 1.0f) + 1.0f, 1e-5f);
}

struct MidpointCase {
    const char* m_pName;
    bool m_bDusk;
    int32_t m_bNightAfter;
    int32_t m_nShadowLights;
};

void PrintTo(const MidpointCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class AreaMidpoint : public AreaTimeOfDay, public ::testing::WithParamInterface<MidpointCase> {};

TEST_P(AreaMidpoint, HalfWayFlipsTheNightAndTheShadowsAreGone)
{
    const MidpointCase& r_case = GetParam();
    LoadArea(1, r_case.m_bDusk ? 0 : 1);
    r_case.m_bDusk ? Area().StartDusk() : Area().StartDawn();
    SetTransition(100.0f, 49.0f);
    Area().UpdateDayNight();
    EXPECT_EQ(Area().m_bIsNight, r_case.m_bDusk ? 0 : 1) << "before the midpoint";
    SetTransition(100.0f, 50.0f);
    Area().UpdateDayNight();
    EXPECT_EQ(Area().m_bIsNight, r_case.m_bNightAfter);
    EXPECT_FLOAT_EQ(GetShadowOpacity(), 0.0f);
    EXPECT_EQ(GetShadowLightCount(), r_case.m_nShadowLights);
    SetTransition(100.0f, 75.0f);
    Area().UpdateDayNight();
    EXPECT_FLOAT_EQ(GetShadowOpacity(), 0.3f) << "the shadows come back after the midpoint";
}

INSTANTIATE_TEST_SUITE_P(Transitions, AreaMidpoint,
                         ::testing::Values(MidpointCase{"Dusk", true, 1, 3}, MidpointCase{"Dawn", false, 0, 1}),
                         [](const ::testing::TestParamInfo<MidpointCase>& a_info) { return a_info.param.m_pName; });

struct FinishCase {
    const char* m_pName;
    float m_fLength;
    float m_fElapsed;
};

void PrintTo(const FinishCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class AreaFinish : public AreaTimeOfDay, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(AreaFinish, ATransitionWithNoTimeLeftEndsAtTheNextUpdate)
{
    LoadArea(1, 0);
    Area().StartDusk();
    SetTransition(GetParam().m_fLength, GetParam().m_fElapsed);
    StartRecording();
    Area().UpdateDayNight();
    EXPECT_EQ(Area().m_bDuskRunning, 0);
    EXPECT_EQ(Area().m_bIsNight, 1);
    EXPECT_EQ(Area().m_nSelectedSky, CQDCArea::kSkyNight);
    const Colours l_c;
    const std::vector<std::string> l_lines = Recorded();
    ASSERT_EQ(l_lines.size(), 3u);
    EXPECT_EQ(l_lines[2], Line("mainscene.fogcolor %f %f %f", l_c.m_nMoonFog, l_c.m_nMoonFog, 0.0f));
    EXPECT_FLOAT_EQ(Area().m_fFogAmount, 20.0f);
    EXPECT_FLOAT_EQ(GetShadowOpacity(), 0.6f);
    EXPECT_FALSE(std::isnan(Area().m_fSkyBlend));
    // Nothing runs any more.
    ClearConsoleHistory();
    Area().UpdateDayNight();
    EXPECT_TRUE(Recorded().empty());
}

INSTANTIATE_TEST_SUITE_P(Lengths, AreaFinish,
                         ::testing::Values(FinishCase{"NoLength", 0.0f, 0.0f}, FinishCase{"Overrun", 10.0f, 12.0f}),
                         [](const ::testing::TestParamInfo<FinishCase>& a_info) { return a_info.param.m_pName; });

TEST_F(AreaTimeOfDay, DayAndNightAtOnceFollowTheIsNightSwitchWithoutACycle)
{
    LoadArea(0, 1);
    const Colours l_c;
    StartRecording();
    Area().SetDay();
    EXPECT_EQ(Area().m_bIsNight, 1) << "no cycle: the area stays at night";
    const std::vector<std::string> l_lines = Recorded();
    ASSERT_FALSE(l_lines.empty());
    EXPECT_EQ(l_lines.front(), Line("mainscene.fogcolor %f %f %f", l_c.m_nMoonFog, l_c.m_nMoonFog, 0.0f));
    EXPECT_FLOAT_EQ(Scene::GetShadowHighlightIntensity(), 0.0f);
    EXPECT_EQ(GetShadowLightCount(), 3);
    // A transition without a cycle is the state at once.
    Area().StartDawn();
    EXPECT_EQ(Area().m_bDawnRunning, 0);
}

TEST_F(AreaTimeOfDay, TheSunCastsTheShadowsOfItsTimeOfDay)
{
    LoadArea(1, 0);
    struct Case {
        int32_t m_bNight;
        int32_t m_bSunShadows;
        int32_t m_bMoonShadows;
        int32_t m_bSunCasts;
    };
    for (const Case& r_case : {Case{0, 1, 0, 1}, Case{0, 0, 1, 0}, Case{1, 1, 0, 0}, Case{1, 0, 1, 1}}) {
        Area().m_bIsNight = r_case.m_bNight;
        Area().m_bSunShadows = r_case.m_bSunShadows;
        Area().m_bMoonShadows = r_case.m_bMoonShadows;
        Area().UpdateShadowCasters();
        EXPECT_EQ(Area().m_bSunCastsShadows, r_case.m_bSunCasts) << "night " << r_case.m_bNight;
        EXPECT_EQ(Area().GetLoadedScene()->GetShadowCaster(), r_case.m_bSunCasts != 0 ? Area().m_pSun : nullptr);
    }
}

TEST_F(AreaTimeOfDay, WithoutSceneOrSunTheCommandsAnswerZeroAndRunNothing)
{
    CQDCArea l_area;
    StartRecording();
    EXPECT_EQ(l_area.SetFogColorCommand(10, 1.0f, 0.5f, 0.0f), 0);
    EXPECT_EQ(l_area.SetFogAmount(30.0f), 0);
    EXPECT_EQ(l_area.SetSunAmbientColorCommand(1, 1.0f, 1.0f, 1.0f), 0);
    EXPECT_EQ(l_area.SetSunDiffuseColorCommand(1, 1.0f, 1.0f, 1.0f), 0);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(AreaTimeOfDay, RainBlendsInAndOutOverSixSecondsOfGameTimeAndHoldsWhilePaused)
{
    LoadArea(1, 0);
    Area().StartWeather(1);
    EXPECT_EQ(Area().m_anAmbienceWeatherState[0], 1);
    RunFrames(1);
    RunFrames(30);
    EXPECT_EQ(Area().m_nShownWeather, 1);
    EXPECT_NEAR(Area().m_fWeatherProgress, 100.0f * 2900.0f / 6000.0f, 0.5f);
    ASSERT_NE(Area().m_apWeatherEmitters[5], nullptr);
    m_timer.PauseWorldTime();
    const int32_t l_nLeft = Area().m_nWeatherTransitionMs;
    // The blend shows the time left as the frame began: the first paused frame catches up.
    RunFrames(1);
    const float l_fHeld = Area().m_fWeatherProgress;
    RunFrames(20);
    EXPECT_EQ(Area().m_nWeatherTransitionMs, l_nLeft) << "no game time passes while paused";
    EXPECT_FLOAT_EQ(Area().m_fWeatherProgress, l_fHeld);
    m_timer.UnPauseWorldTime();
    RunFrames(31);
    EXPECT_EQ(Area().m_nWeatherTransitionMs, 0);
    EXPECT_FLOAT_EQ(Area().m_fWeatherProgress, 100.0f);

    Area().StopWeather();
    RunFrames(1);
    RunFrames(15);
    EXPECT_NEAR(Area().m_fWeatherProgress, 100.0f * 4500.0f / 6000.0f, 0.5f) << "falling";
    RunFrames(46);
    EXPECT_EQ(Area().m_nShownWeather, 0);
    EXPECT_EQ(Area().m_apWeatherEmitters[0], nullptr);
}

TEST_F(AreaTimeOfDay, UnknownWeatherAnswersZeroOnceTheOldEmittersAreGone)
{
    LoadArea(1, 0);
    ASSERT_EQ(Area().UpdateWeather(1, 50.0f), 1);
    ASSERT_NE(Area().m_apWeatherEmitters[0], nullptr);
    EXPECT_EQ(Area().UpdateWeather(7, 50.0f), 0);
    for (Gob* l_pEmitter : Area().m_apWeatherEmitters) {
        EXPECT_EQ(l_pEmitter, nullptr);
    }
}

// The full-screen flash of a strike among the GUI manager's panels, or null.
CPanelFade* ScreenFlash(CGuiMan& r_gui)
{
    for (TavListPos l_pos = r_gui.m_panels.GetHeadPos(); l_pos != nullptr; r_gui.m_panels.GetNext(l_pos)) {
        if (auto* l_pFade = dynamic_cast<CPanelFade*>(r_gui.m_panels.GetAtPos(l_pos))) {
            return l_pFade;
        }
    }
    return nullptr;
}

// Lightning with chance 100: each try draws the next wait, the chance and a parity; an even parity
// thunders far off, an odd one strikes beside the player, dims the shadows for the flash, thunders
// close by and, on the in-game screen, flashes the whole screen. The flash ends in the frame whose
// step passes it.
TEST_F(AreaTimeOfDay, LightningStrikesOnOddDrawsAndThundersFarOffOnEvenOnes)
{
    LoadArea(1, 0, 100);
    auto* l_pPlayer = new CQDCCreature(0x80000010u);
    l_pPlayer->m_vPosition = Vector{5.0f, 6.0f, 1.0f};
    ASSERT_EQ(App().AddClientObject(l_pPlayer), CQDGameObjectArray::RESULT_OK);
    App().SetPlayerCreatureId(0x80000010u);
    ASSERT_EQ(App().GetPlayerCreature(), l_pPlayer);
    ASSERT_EQ(App().GetModule()->CreateCamera(), 1);
    ASSERT_EQ(App().GetModule()->HasCamera(), 1);
    ASSERT_EQ(Area().UpdateWeather(1, 100.0f), 1);
    Area().m_nWeatherTransitionMs = 0;
    ASSERT_NE(Area().m_pLightning, nullptr);
    SetShadowOpacity(0.5f);
    // wait 5.0 s, chance 0, even: thunder far off (the ambience draws which one).
    ScriptedRand l_rand({0, 0, 2, 0, 0, 0, 1, 105, 4, 1, 0, 1234});
    qdv::SetCrtRandSource(&l_rand);
    RunFrames(1);
    EXPECT_EQ(Area().m_nAmbienceDistantThunders, 1);
    EXPECT_EQ(Area().m_nAmbienceCloseThunders, 0);
    EXPECT_FLOAT_EQ(Area().m_fLightningCountdown, 5.0f);
    // The wait holds the next try back.
    RunFrames(1);
    EXPECT_EQ(l_rand.m_nNext, 4u);
    // wait 5.0 s, chance 0, odd: a strike 0.5 east and 0.4 south of the player, flash02, and the
    // screen flashes.
    auto l_pGui = std::make_unique<CGuiMan>();
    l_pGui->m_nScreenWidth = 800;
    l_pGui->m_nScreenHeight = 600;
    CQDGuiInGame l_hud;
    l_hud.m_bBuilt = 1;
    // The case's bare HUD stands in for the fixture's, which comes back on every way out.
    struct HudBack {
        CQDClientAppInternal& r_in;
        CQDGuiInGame* m_pHud;
        ~HudBack() { r_in.m_pGuiInGame = m_pHud; }
    } l_hudBack{In(), In().m_pGuiInGame};
    In().m_pGuiInGame = &l_hud;
    Area().m_fLightningCountdown = 0.0f;
    RunFrames(1);
    CPanelFade* l_pFlash = ScreenFlash(*l_pGui);
    ASSERT_NE(l_pFlash, nullptr);
    EXPECT_TRUE(l_pFlash->IsOpen());
    EXPECT_FLOAT_EQ(l_pFlash->m_fAlpha, 0.5f);
    EXPECT_FLOAT_EQ(l_pFlash->m_fToAlpha, 0.0f);
    EXPECT_FLOAT_EQ(l_pFlash->m_fDuration, 0.5f);
    SafePointer<CGuiObjectLife> l_flashAlive(&l_pFlash->m_life);
    l_pGui->Update(0.25f);
    EXPECT_FLOAT_EQ(l_pFlash->m_fAlpha, 0.25f);
    l_pGui->Update(0.3f);
    EXPECT_EQ(l_flashAlive.Get(), nullptr) << "the flash goes when it has faded";
    EXPECT_EQ(ScreenFlash(*l_pGui), nullptr);
    EXPECT_EQ(Area().m_nAmbienceCloseThunders, 1);
    const Vector l_vStrike = Area().m_pLightning->GetPosition();
    EXPECT_NEAR(l_vStrike.x, 5.5f, 1e-5f);
    EXPECT_NEAR(l_vStrike.y, 5.6f, 1e-5f);
    EXPECT_NEAR(l_vStrike.z, 11.0f, 1e-5f);
    EXPECT_EQ(Area().m_pLightning->GetScene(), Area().GetLoadedScene());
    EXPECT_FLOAT_EQ(Area().m_fFlashCountdown, 0.5f);
    EXPECT_FLOAT_EQ(GetShadowOpacity(), 0.2f);
    // A step longer than what is left of the flash ends it: shadows back, a new wait, out of the scene.
    Area().m_fFlashCountdown = 0.05f;
    RunFrames(1);
    EXPECT_FLOAT_EQ(Area().m_fFlashCountdown, 0.0f);
    EXPECT_FLOAT_EQ(GetShadowOpacity(), 0.5f);
    EXPECT_NEAR(Area().m_fLightningCountdown, 5.0f + 1.234f - 0.1f, 1e-4f);
    EXPECT_EQ(Area().m_pLightning->GetScene(), nullptr);
    // A flash still running when the GUI manager goes goes with it: wait, chance, odd, a strike.
    ScriptedRand l_strike({0, 0, 1, 0});
    qdv::SetCrtRandSource(&l_strike);
    Area().m_fLightningCountdown = 0.0f;
    RunFrames(1);
    EXPECT_EQ(Area().m_nAmbienceCloseThunders, 2);
    ASSERT_NE(ScreenFlash(*l_pGui), nullptr);
    SafePointer<CGuiObjectLife> l_secondAlive(&ScreenFlash(*l_pGui)->m_life);
    l_pGui.reset();
    EXPECT_EQ(l_secondAlive.Get(), nullptr);
    l_hud.m_bBuilt = 0;
    In().m_pGuiInGame = l_hudBack.m_pHud;
    qdv::SetCrtRandSource(nullptr);
    App().GetModule()->DeleteCamera();
}

TEST_F(AreaTimeOfDay, StrongWindGustsOnOddDrawsAndAnUnknownPowerChangesNothing)
{
    LoadArea(1, 0);
    ASSERT_EQ(Area().SetWindCommand(2), 1);
    EXPECT_EQ(Area().SetWindCommand(3), 0);
    EXPECT_EQ(Area().m_nWindPower, 2);
    // odd: a gust (the ambience draws which one), then the next wait; even: none.
    ScriptedRand l_rand({1, 0, 0, 2, 0});
    qdv::SetCrtRandSource(&l_rand);
    RunFrames(1);
    EXPECT_EQ(Area().m_nAmbienceGusts, 1);
    EXPECT_FLOAT_EQ(Area().m_fGustCountdown, 5.0f);
    Area().m_fGustCountdown = 0.0f;
    RunFrames(1);
    EXPECT_EQ(Area().m_nAmbienceGusts, 1) << "an even draw gusts not";
}

TEST_F(AreaTimeOfDay, TheLoadClearsTheGlobalSlotAndSetsTheEnginesAreaSettings)
{
    Gob l_left("left over");
    Scene::SetGlobalObject(&l_left);
    ASSERT_EQ(App().GetModule()->CreateCamera(), 1);
    LoadArea(1, 0);
    EXPECT_EQ(Scene::GetGlobalObject(), nullptr);
    EXPECT_STREQ(Scene::GetDefaultParticleTexture(), "fxpa_dot02");
    EXPECT_FLOAT_EQ(Scene::GetShadowHighlightIntensity(), 0.05f) << "a load by day";
    EXPECT_FLOAT_EQ(GetShadowOpacity(), 0.6f);
    EXPECT_EQ(App().GetModule()->GetEngineCamera()->GetScene(), Area().GetLoadedScene());
    App().GetModule()->GetEngineCamera()->SetScene(nullptr);
    App().GetModule()->DeleteCamera();
}

// Row 1 names a sky per state; row 2 has no dawn sky, which turns the area's sky boxes off.
TEST_F(AreaTimeOfDay, ADuskFadesTheSkyAndShowsTheNightSkyOnceTheBlendReachesItsEnd)
{
    ASSERT_TRUE(m_install.WriteFile("override/skyboxes.2da",
                                    "2DA V2.0\n\n   LABEL DAWN DAY DUSK NIGHT\n"
                                    "0 none **** **** **** ****\n"
                                    "1 test sky_a sky_b sky_c sky_d\n"
                                    "2 nodawn **** sky_b sky_c sky_d\n"));
    for (const char* l_pModel : {"sky_a", "sky_b", "sky_c", "sky_d", "skyfade1"}) {
        ASSERT_TRUE(m_install.WriteFile(std::string(l_pModel) + ".mdl", Model(l_pModel, {})));
    }
    m_pResMan->UpdateResourceDirectory(CTavString("OVERRIDE:"));
    In().m_pOptions->m_nSkyboxes = 1;
    LoadArea(1, 0, 0, 1);
    ASSERT_EQ(Area().m_nSkyBox, 1);
    ASSERT_NE(Area().m_apSkyBoxes[CQDCArea::kSkyDawn], nullptr);
    ASSERT_EQ(Area().m_bSkyBoxesActive, 1);
    ASSERT_NE(Area().m_apSkyBoxes[CQDCArea::kSkyNight], nullptr);
    Scene* l_pScene = Area().GetLoadedScene();
    EXPECT_EQ(l_pScene->GetSkyObject(CQDCArea::kSkyNight), Area().m_apSkyBoxes[CQDCArea::kSkyNight]);
    Area().SetSkyState(CQDCArea::kSkyDay);
    EXPECT_EQ(l_pScene->GetCurrentSky(), CQDCArea::kSkyDay);
    Area().StartDusk();
    SetTransition(1000.0f, 200.0f);
    Area().UpdateDayNight();
    EXPECT_EQ(l_pScene->GetNextSky(), CQDCArea::kSkyDusk);
    EXPECT_FLOAT_EQ(l_pScene->GetSkyBlend(), 0.5f);
    SetTransition(1000.0f, 996.0f);
    Area().UpdateDayNight();
    EXPECT_EQ(Area().m_nSelectedSky, CQDCArea::kSkyNight) << "blend 0.99 at f = 0.996";
    EXPECT_EQ(l_pScene->GetCurrentSky(), CQDCArea::kSkyNight);
    Area().UnloadArea();
    EXPECT_EQ(Area().m_apSkyBoxes[0], nullptr);

    LoadArea(1, 0, 0, 2);
    EXPECT_EQ(Area().m_nSkyBox, 0);
    EXPECT_EQ(Area().m_bSkyBoxesActive, 0);
    EXPECT_EQ(Area().m_apSkyBoxes[CQDCArea::kSkyNight], nullptr);
    In().m_pOptions->m_nSkyboxes = 0;
}

TEST_F(AreaTimeOfDay, TheDayPhaseStartsDawnFromNightAndDuskFromDayOnlyWithACycle)
{
    struct Case {
        int32_t m_bCycle;
        uint8_t m_nPhase;
        int32_t m_bDawn;
        int32_t m_bDusk;
        int32_t m_bNight;
    };
    for (const Case& r_case :
         {Case{1, 1, 0, 0, 0}, Case{1, 2, 0, 0, 1}, Case{1, 3, 1, 0, 1}, Case{1, 4, 0, 1, 0}, Case{0, 4, 0, 0, 0}}) {
        LoadArea(r_case.m_bCycle, 0);
        Area().ApplyDayPhase(r_case.m_nPhase);
        EXPECT_EQ(Area().m_bDawnRunning, r_case.m_bDawn) << "phase " << int(r_case.m_nPhase);
        EXPECT_EQ(Area().m_bDuskRunning, r_case.m_bDusk) << "phase " << int(r_case.m_nPhase);
        EXPECT_EQ(Area().m_bIsNight, r_case.m_bNight) << "phase " << int(r_case.m_nPhase);
        Area().UnloadArea();
    }
}

// The server's timed change to night or day runs a dusk or a dawn of the length it gives, from
// now, also in an area without a cycle; the module's elapsed time carries it to its end.
TEST_F(AreaTimeOfDay, ATimedChangeRunsItsTransitionOverTheLengthTheServerGave)
{
    for (const int32_t l_bNight : {1, 0}) {
        LoadArea(0, l_bNight != 0 ? 0 : 1);
        CQDCModule& r_module = *App().GetModule();
        r_module.m_fTransitionElapsed = 77.0f;
        Area().m_bDayNightCycle = 1;
        l_bNight != 0 ? Area().StartNight() : Area().StartDay();
        Area().m_bDayNightCycle = 0;
        r_module.StartTimedTransition(10.0f);
        EXPECT_EQ(Area().m_bIsNight, l_bNight);
        EXPECT_EQ(Area().m_bDuskRunning, l_bNight);
        EXPECT_EQ(Area().m_bDawnRunning, 1 - l_bNight);
        // Half way the fog amount lies between the sun's 80 and the moon's 20.
        r_module.AdvanceTransition(5.0f);
        r_module.AdvanceTransition(-3.0f);
        Area().UpdateDayNight();
        EXPECT_FLOAT_EQ(Area().m_fFogAmount, 50.0f) << "night " << l_bNight;
        EXPECT_EQ(Area().m_bIsNight, l_bNight);
        r_module.AdvanceTransition(5.0f);
        Area().UpdateDayNight();
        EXPECT_EQ(Area().m_bDuskRunning + Area().m_bDawnRunning, 0);
        EXPECT_FLOAT_EQ(Area().m_fFogAmount, l_bNight != 0 ? 20.0f : 80.0f);
        EXPECT_EQ(Area().m_bIsNight, l_bNight);
        Area().UnloadArea();
    }
}

// The server's clock says how far into the dawn or dusk it is; the transition lasts a game hour.
TEST_F(AreaTimeOfDay, TheTimeOfDayTakesTheServersProgressIntoTheTransition)
{
    LoadArea(1, 0);
    CQDCModule& r_module = *App().GetModule();
    r_module.m_nMinutesPerHour = 2;
    r_module.StartTimedTransition(4.0f);
    r_module.SetTimeOfDay(4, 30000, 0);
    EXPECT_FLOAT_EQ(r_module.m_fTransitionElapsed, 30.0f);
    EXPECT_FLOAT_EQ(r_module.m_fTransitionLength, 120.0f);
    Area().ApplyDayPhase(4);
    StartRecording();
    Area().UpdateDayNight();
    const Colours l_c;
    ASSERT_FALSE(Recorded().empty());
    EXPECT_EQ(Recorded().back(), Line("mainscene.fogcolor %f %f %f", l_c.m_nSunFog, l_c.m_nMoonFog, 0.25f));
}

}  // namespace qdcarea_daynight_test
