// The video options and the advanced video options on a client that is not started: gamma and
// its slider, the quality presets, the texture pack, shadows and Cancel; the advanced switches,
// the grass modes, the light count, the display re-creation and the large font.
#include "clientpanels/paneloptionsvideo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "gamerules/programkind.h"
#include "guitoolkit/guifont.h"
#include "guitoolkit/guiman.h"
#include "lumarin/lightmanager.h"
#include "lumarin/engineswitches.h"
#include "lumarin/shadow.h"
#include "lumarin/texture.h"
#include "serverapp/qdappmanager.h"
#include "testsupport/guienvironment.h"
#include "optionsfixture.h"
#include "testsupport/resloadfixture.h"

namespace paneloptionsvideo_test {

// Low, Medium, High, Highest: shadows and skyboxes only from High up; Low stops after two rows.
constexpr const char* kQualityTable =
    "2DA V2.0\n\n"
    "   Label                    Low  Medium High Highest\n"
    "0  EnableEnvironmentShadows 0    0      1    1\n"
    "1  CreatureShadowDetail     0    1      1    2\n"
    "2  EnableSkyboxes           ****    0      1    1\n"
    "3  NumDynamicLights         3    4      5    8\n";

// Fixture for both video panels. The panels act on state that outlives a test: the client
// program's window size and display request, and engine switches reached through free functions.
// SetUp gives each test a known window size, request and quality table, and TearDown puts that
// state back. A test that touches another global switch needs a matching line in TearDown.
class VideoOptionsTest : public options_test::OptionsClientTest {
protected:
    void SetUp() override
    {
        OptionsClientTest::SetUp();
        // The table has to be in place before a quality preset is chosen, since the presets' cells
        // come from it.
        Put("videoquality.2da", kQualityTable);
        CQDClientProgram& r_program = GetClientProgram();
        m_nWidth = r_program.m_nWidth;
        m_nHeight = r_program.m_nHeight;
        // At 1024 x 768 the large font can be chosen; at 800 x 600 the advanced panel disables its
        // box, so the size must not depend on the test that ran before.
        r_program.m_nWidth = 1024;
        r_program.m_nHeight = 768;
        r_program.m_nDisplayModeRequest = kDisplayRequestNone;
    }
    void TearDown() override
    {
        CQDClientProgram& r_program = GetClientProgram();
        r_program.m_nWidth = m_nWidth;
        r_program.m_nHeight = m_nHeight;
        r_program.m_nDisplayModeRequest = kDisplayRequestNone;
        // These switches go back to fixed values, not to saved ones, so a test may change them
        // freely. Seven lights is the most the engine holds.
        SetStaticShadowsSwitch(1);
        EnableTextureAnimation();
        SetObjectEnvironmentMapping(1, Vector{1.0f, 1.0f, 1.0f});
        SetGuiLargeFont(0);
        SetMaxLights(7);
        OptionsClientTest::TearDown();
    }
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test runs
    // on.
    void WriteIni(const std::string& a_sText) { ASSERT_TRUE(m_install.WriteFile("qdv.ini", a_sText)); }
    std::string Ini() { return m_install.ReadFile("qdv.ini"); }
    // A panel as opening leaves it (bound, loaded, the texture pack taken); it deletes itself when
    // it closes.
    CPanelOptionsVideo* MakeVideoPanel()
    {
        auto* l_pPanel = new CPanelOptionsVideo(1);
        l_pPanel->OpenOnTop();
        return l_pPanel;
    }
    CPanelOptionsAdvVideo* MakeAdvancedPanel()
    {
        auto* l_pPanel = new CPanelOptionsAdvVideo(1);
        l_pPanel->OpenOnTop();
        return l_pPanel;
    }
    // The added line end makes the value match in full: "NumDynamicLights=8" is not found in
    // "NumDynamicLights=80". The start is not anchored, and the text may span lines, so a section
    // header can be searched together with its first key.
    bool IniHas(const std::string& a_sLine) { return Ini().find(a_sLine + "\n") != std::string::npos; }

    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
};

TEST_F(VideoOptionsTest, GammaAndSliderPositionsFollowEachOther)
{
    // The scale runs backwards in tenths: position = 19 - 10 * gamma. Gamma 1.0 gives 9, 0.5 gives
    // 14, and 2.5 gives -6, which the slider clamps to 0. NaN counts as 1.0, and infinity must
    // come out negative too.
    EXPECT_EQ(CPanelOptionsVideo::GammaPosition(1.0f), 9);
    EXPECT_EQ(CPanelOptionsVideo::GammaPosition(0.5f), 14);
    EXPECT_LT(CPanelOptionsVideo::GammaPosition(2.5f), 0) << "past the end: the slider takes 0";
    EXPECT_EQ(CPanelOptionsVideo::GammaPosition(std::numeric_limits<float>::quiet_NaN()), 9);
    EXPECT_LT(CPanelOptionsVideo::GammaPosition(std::numeric_limits<float>::infinity()), 0);
    // The inverse, (19 - position) / 10: position 0 is 1.9 and position 15 is 0.4.
    EXPECT_FLOAT_EQ(CPanelOptionsVideo::PositionGamma(0), 1.9f);
    EXPECT_FLOAT_EQ(CPanelOptionsVideo::PositionGamma(15), 0.4f);

    const struct {
        const char* m_pIni;
        int32_t m_nPosition;
        float m_fGamma;
    } kCases[] = {{"", 9, 1.0f},
                  {"[Video Options]\nGamma=0.5\n", 14, 0.5f},
                  // The new slider stands at 0 already: no change reaches the display and 2.5 stays.
                  {"[Video Options]\nGamma=2.5\n", 0, 2.5f},
                  {"[Video Options]\nGamma=nan\n", 9, 1.0f}};
    // Each round writes the file before it opens a panel, because the Cancel that ended the round
    // before has written its gamma there.
    for (const auto& r_case : kCases) {
        SCOPED_TRACE(r_case.m_pIni);
        WriteIni(r_case.m_pIni);
        CPanelOptionsVideo* l_pPanel = MakeVideoPanel();
        EXPECT_EQ(l_pPanel->m_gammaSlider.m_nPosition, r_case.m_nPosition);
        EXPECT_FLOAT_EQ(l_pPanel->m_fGamma, r_case.m_fGamma);
        // The found gamma is what Cancel returns to, so it must hold the value as read, 2.5
        // included, and not the 1.9 that slider position 0 stands for.
        EXPECT_FLOAT_EQ(l_pPanel->m_fFoundGamma, r_case.m_fGamma);
        l_pPanel->OnGammaReset();
        EXPECT_EQ(l_pPanel->m_gammaSlider.m_nPosition, 9);
        EXPECT_FLOAT_EQ(l_pPanel->m_fGamma, 1.0f);
        l_pPanel->OnCancel();
    }
}

TEST_F(VideoOptionsTest, SettingsOutsideTheirRangesFallBackAndABadQualityIsCorrected)
{
    // Shadow detail 3 and quality 7 lie outside their sliders and fall back to 1 and 2. The
    // environment shadows' 0 is a valid value and is kept.
    WriteIni("[Video Options]\nCreatureShadowDetail=3\nVideoQualitySetting=7\nEnableEnvironmentShadows=0\n");
    SetStaticShadowsSwitch(1);
    CPanelOptionsVideo* l_pPanel = MakeVideoPanel();
    EXPECT_EQ(l_pPanel->m_shadowSlider.m_nPosition, 1);
    EXPECT_EQ(m_options.m_nCreatureShadowDetail, 1);
    EXPECT_EQ(l_pPanel->m_qualitySlider.m_nPosition, 2);
    // Checked before Cancel: opening the panel is enough to write the corrected quality to the
    // file.
    EXPECT_TRUE(IniHas("VideoQualitySetting=2"));
    EXPECT_EQ(l_pPanel->m_envShadowBox.IsChecked(), 0);
    EXPECT_EQ(GetStaticShadowsSwitch(), 1) << "a stored value only shows in the box";
    l_pPanel->OnCancel();

    // Missing, the environment shadows are on and switched on.
    WriteIni("");
    // Starts switched off, so that the 1 expected below can only come from opening the panel.
    SetStaticShadowsSwitch(0);
    l_pPanel = MakeVideoPanel();
    EXPECT_EQ(l_pPanel->m_envShadowBox.IsChecked(), 1);
    EXPECT_EQ(GetStaticShadowsSwitch(), 1);
    l_pPanel->OnCancel();
}

TEST_F(VideoOptionsTest, APresetWritesItsKeysAtOnceAndCancelDoesNotTakeThemBack)
{
    WriteIni("[Video Options]\nVideoQualitySetting=1\nEnableEnvironmentShadows=0\nCreatureShadowDetail=0\n");
    CPanelOptionsVideo* l_pPanel = MakeVideoPanel();
    // Position 3 takes the table's Highest column: 1, 2, 1 and 8 from top to bottom. Only these
    // keys are written; the position itself is not, which is why VideoQualitySetting still reads 1
    // at the end.
    l_pPanel->m_qualitySlider.SetPosition(3, 1);
    EXPECT_TRUE(IniHas("EnableEnvironmentShadows=1"));
    EXPECT_TRUE(IniHas("CreatureShadowDetail=2"));
    EXPECT_TRUE(IniHas("EnableSkyboxes=1"));
    EXPECT_TRUE(IniHas("NumDynamicLights=8"));
    EXPECT_EQ(l_pPanel->m_envShadowBox.IsChecked(), 1);
    EXPECT_EQ(l_pPanel->m_shadowSlider.m_nPosition, 2);
    EXPECT_EQ(m_options.m_nCreatureShadowDetail, 2);
    EXPECT_EQ(l_pPanel->m_skyboxBox.IsChecked(), 1);
    // The low preset stops at its first empty cell: the skybox key keeps the high preset's value.
    l_pPanel->m_qualitySlider.SetPosition(0, 1);
    EXPECT_TRUE(IniHas("CreatureShadowDetail=0"));
    EXPECT_TRUE(IniHas("EnableSkyboxes=1"));
    // The Low column does hold a 3 for the lights, but it stands below the empty skybox cell and
    // is never reached, so the 8 stays.
    EXPECT_TRUE(IniHas("NumDynamicLights=8"));
    l_pPanel->OnCancel();
    // Cancel writes back what it found of gamma, pack and shadows, never the quality or skyboxes.
    EXPECT_TRUE(IniHas("VideoQualitySetting=1"));
    EXPECT_TRUE(IniHas("EnableSkyboxes=1"));
    EXPECT_TRUE(IniHas("EnableEnvironmentShadows=0"));
    EXPECT_TRUE(IniHas("CreatureShadowDetail=0"));
    EXPECT_TRUE(IniHas("Gamma=1.000000"));
}

TEST_F(VideoOptionsTest, ApplyThenCancelKeepsTheNewPackActiveAndWritesTheOldOne)
{
    // The pack is set before the panel opens, because the panel takes the active pack as the one
    // it found.
    ASSERT_EQ(GetQDClientApp()->SetTexturePack(1, 0), 1);
    CPanelOptionsVideo* l_pPanel = MakeVideoPanel();
    EXPECT_EQ(l_pPanel->m_textureSlider.m_nPosition, 1);
    l_pPanel->m_textureSlider.SetPosition(3, 1);
    l_pPanel->OnApply();
    EXPECT_EQ(GetQDClientApp()->GetTexturePack(), 3);
    // After this the file and the running client differ: pack 3 stays active while the file names
    // pack 1.
    l_pPanel->OnCancel();
    EXPECT_EQ(GetQDClientApp()->GetTexturePack(), 3);
    EXPECT_TRUE(IniHas("[Display Options]\nTexturePack=1"));
}

TEST_F(VideoOptionsTest, OkWritesEveryVideoKeyAndTheSkyboxChoice)
{
    ASSERT_EQ(GetQDClientApp()->SetTexturePack(2, 0), 1);
    CPanelOptionsVideo* l_pPanel = MakeVideoPanel();
    l_pPanel->m_gammaSlider.SetPosition(14, 1);
    l_pPanel->m_shadowSlider.SetPosition(0, 1);
    l_pPanel->m_skyboxBox.SetChecked(1);
    l_pPanel->OnOk();
    EXPECT_EQ(m_options.m_nSkyboxes, 1);
    // The whole file is compared, so the order of the keys and sections counts as well. Quality 2
    // and environment shadows 1 come from controls left alone: they are the defaults for missing
    // keys. Gamma 0.5 is slider position 14.
    EXPECT_EQ(Ini(), "[Video Options]\n"
                     "VideoQualitySetting=2\n"
                     "Gamma=0.500000\n"
                     "EnableEnvironmentShadows=1\n"
                     "CreatureShadowDetail=0\n"
                     "EnableSkyboxes=1\n"
                     "\n"
                     "[Display Options]\n"
                     "TexturePack=2\n");
}

TEST_F(VideoOptionsTest, TheSubPanelsHideTheVideoPanelUntilTheyClose)
{
    CPanelOptionsVideo* l_pPanel = MakeVideoPanel();
    l_pPanel->OnAdvanced();
    ASSERT_NE(l_pPanel->GetAdvancedPanel(), nullptr);
    EXPECT_NE(l_pPanel->m_nOpenState & CPanel::kHidden, 0u);
    // The request is ignored while the advanced panel is open; the same call works below, once
    // that panel has closed and the video panel shows again.
    l_pPanel->OnVideoModes();
    EXPECT_EQ(l_pPanel->GetModesPanel(), nullptr) << "one sub-panel at a time";
    l_pPanel->GetAdvancedPanel()->OnCancel();
    EXPECT_EQ(l_pPanel->GetAdvancedPanel(), nullptr);
    EXPECT_EQ(l_pPanel->m_nOpenState & CPanel::kHidden, 0u);
    l_pPanel->OnVideoModes();
    ASSERT_NE(l_pPanel->GetModesPanel(), nullptr);
    // Closing the video panel with its list open takes the list with it.
    l_pPanel->OnCancel();
}

// One start of the advanced panel: the file's text, the mode the panel holds before it opens, and
// the mode expected after. Mode 0 is no grass, 1 fast grass and 2 full grass.
struct GrassCase {
    const char* m_pName;
    const char* m_pIni;
    int32_t m_nStartMode;
    int32_t m_nMode;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GrassCase; without it a failure would print the struct's bytes.
void PrintTo(const GrassCase& a_case, std::ostream* r_pOut) { *r_pOut << a_case.m_pName; }

// The fixture already derives from GoogleTest's Test class, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class GrassModeTest : public VideoOptionsTest, public ::testing::WithParamInterface<GrassCase> {};

TEST_P(GrassModeTest, TheTwoKeysGiveTheMode)
{
    WriteIni(GetParam().m_pIni);
    // Built by hand instead of with MakeAdvancedPanel, because the start mode has to be set
    // between construction and opening, where the keys are read.
    auto* l_pPanel = new CPanelOptionsAdvVideo(1);
    l_pPanel->m_nGrassMode = GetParam().m_nStartMode;
    l_pPanel->OpenOnTop();
    EXPECT_EQ(l_pPanel->m_nGrassMode, GetParam().m_nMode);
    EXPECT_EQ(l_pPanel->m_grassSlider.m_nPosition, GetParam().m_nMode);
    l_pPanel->OnOk();
    // Mode 0 writes EnableGrass=0 with EnableFastGrass=1, mode 1 writes 1 and 1, and mode 2 writes
    // 1 and 0.
    EXPECT_TRUE(IniHas(GetParam().m_nMode != 0 ? "EnableGrass=1" : "EnableGrass=0"));
    EXPECT_TRUE(IniHas(GetParam().m_nMode != 2 ? "EnableFastGrass=1" : "EnableFastGrass=0"));
}

// The start mode matters only when grass is on and the fast key is missing. A missing EnableGrass
// counts as off, so NoKeys goes from 2 to 0. The names become part of the test names and must be
// unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Keys, GrassModeTest,
    ::testing::Values(GrassCase{"NoKeys", "", 2, 0}, GrassCase{"GrassOff", "[Video Options]\nEnableGrass=0\n", 1, 0},
                      GrassCase{"Fast", "[Video Options]\nEnableGrass=1\nEnableFastGrass=1\n", 0, 1},
                      GrassCase{"Full", "[Video Options]\nEnableGrass=1\nEnableFastGrass=0\n", 0, 2},
                      GrassCase{"NoFastKeyKeepsANewPanelsMode", "[Video Options]\nEnableGrass=1\n", 0, 0},
                      GrassCase{"NoFastKeyKeepsTheMode", "[Video Options]\nEnableGrass=1\n", 2, 2}),
    [](const ::testing::TestParamInfo<GrassCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(VideoOptionsTest, TheAdvancedPanelStartsFromTheIniAndTheOptions)
{
    m_options.m_nShadowCastingLights = 2;
    m_options.m_nCreatureWind = 1;
    WriteIni("[Video Options]\nEnable TextureAnimations=0\nEnable CreatureEnvironmentMapping=0\n"
             "[Display Options]\nUseLargeFont=1\n");
    CPanelOptionsAdvVideo* l_pPanel = MakeAdvancedPanel();
    // The light slider starts at three lights, so position 2 means five.
    EXPECT_EQ(l_pPanel->m_lightSlider.m_nPosition, 2) << "no light count: five lights";
    EXPECT_EQ(GetMaxLights(), 5);
    EXPECT_EQ(l_pPanel->m_texAnimBox.IsChecked(), 0);
    EXPECT_FALSE(IsTextureAnimationOn());
    EXPECT_EQ(l_pPanel->m_envMappingBox.IsChecked(), 0);
    // Position 0 stands for one shadow casting light, so two lights show as 1.
    EXPECT_EQ(l_pPanel->m_shadowLightsSlider.m_nPosition, 1);
    EXPECT_EQ(l_pPanel->m_windSlider.m_nPosition, 1);
    EXPECT_EQ(l_pPanel->m_shinyWaterBox.IsEnabled(), 0) << "no renderer of ours draws shiny water";
    EXPECT_EQ(l_pPanel->m_largeFontBox.IsChecked(), 1);
    EXPECT_EQ(l_pPanel->m_largeFontBox.IsEnabled(), 1);
    l_pPanel->OnCancel();

    // At 800 x 600 the large font is off and cannot be chosen, whatever the file says.
    GetClientProgram().m_nWidth = 800;
    GetClientProgram().m_nHeight = 600;
    // The file still asks for the large font, as this panel's Cancel leaves it alone; only the
    // smaller window makes the difference.
    l_pPanel = MakeAdvancedPanel();
    EXPECT_EQ(l_pPanel->m_largeFontBox.IsChecked(), 0);
    EXPECT_EQ(l_pPanel->m_largeFontBox.IsEnabled(), 0);
    l_pPanel->OnCancel();
}

TEST_F(VideoOptionsTest, OnlyAnAntiAliasingChangePostsADisplayRecreation)
{
    CPanelOptionsAdvVideo* l_pPanel = MakeAdvancedPanel();
    l_pPanel->m_grassSlider.SetPosition(1, 1);
    l_pPanel->OnOk();
    EXPECT_EQ(GetClientProgram().m_nDisplayModeRequest, kDisplayRequestNone);

    l_pPanel = MakeAdvancedPanel();
    l_pPanel->m_antiAliasSlider.SetPosition(2, 1);
    // The option follows the slider at once, but the display request is posted only by OK.
    EXPECT_EQ(m_options.m_nAntiAliasingMode, 2);
    l_pPanel->OnOk();
    EXPECT_EQ(GetClientProgram().m_nDisplayModeRequest, kDisplayRequestWindowed);
    EXPECT_TRUE(IniHas("AntiAliasing Mode=2"));
}

TEST_F(VideoOptionsTest, CancelPutsBackEverySwitchTheAdvancedPanelFound)
{
    WriteIni("[Video Options]\nEnableGrass=0\nNumDynamicLights=4\n");
    m_options.m_nShadowCastingLights = 1;
    CPanelOptionsAdvVideo* l_pPanel = MakeAdvancedPanel();
    l_pPanel->m_grassSlider.SetPosition(2, 1);
    EXPECT_EQ(m_options.m_bGrass, 1);
    EXPECT_EQ(m_options.m_bFastGrass, 0);
    l_pPanel->m_lightSlider.SetPosition(5, 1);
    // Position 5 asks for 5 + 3 = 8 lights.
    EXPECT_EQ(GetMaxLights(), 7) << "eight asked, the engine holds seven";
    l_pPanel->m_shadowLightsSlider.SetPosition(2, 1);
    EXPECT_EQ(m_options.m_nShadowCastingLights, 3);
    // Setting the box and calling its handler are the two halves of a click, done here by hand.
    l_pPanel->m_texAnimBox.SetChecked(0);
    l_pPanel->OnTexAnimToggled(0);
    l_pPanel->m_envMappingBox.SetChecked(0);
    l_pPanel->OnEnvMappingToggled(0);
    EXPECT_EQ(IsObjectEnvironmentMappingOn(), 0);
    EXPECT_FLOAT_EQ(GetObjectEnvironmentTint().x, 0.6f);
    l_pPanel->OnCancel();
    EXPECT_EQ(m_options.m_bGrass, 0);
    // Back to the file's four lights, read when the panel opened, and not to the engine's limit.
    EXPECT_EQ(GetMaxLights(), 4);
    EXPECT_EQ(m_options.m_nShadowCastingLights, 1);
    EXPECT_TRUE(IsTextureAnimationOn());
    EXPECT_EQ(IsObjectEnvironmentMappingOn(), 1);
    // Unlike the video panel, whose Cancel writes the found gamma, pack and shadows back, this one
    // leaves the file exactly as it was.
    EXPECT_EQ(Ini(), "[Video Options]\nEnableGrass=0\nNumDynamicLights=4\n") << "Cancel writes nothing";
}

}  // namespace paneloptionsvideo_test
