// The options screens on the demo installation, as a player reaches them from the main menu: each
// of the four opens, what OK keeps is in the settings files and still there when the client starts
// again, Cancel leaves both files byte for byte as they were, switched-off sound greys its button,
// and a screen closed by the shut-down leaves the options menu hidden.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientpanels/paneloptionscontrols.h"
#include "clientpanels/paneloptionspregame.h"
#include "frontendfixture.h"
#include "guitoolkit/panel.h"
#include "testsupport/hostrun.h"

namespace frontend_test {
namespace {

constexpr const char* kPlayerIni =
    "[Control Options]\n"
    "CameraMode=1\n"
    "EnableDialogZoom=1\n"
    "CameraTurnSpeed=5.000000\n"
    "Zoom Speed=5.000000\n"
    "Enable ScreenEdgeCameraTurn=1\n";

class FrontEndOptionsTest : public FrontEndTest {
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ASSERT_TRUE(qdv::test::RunTool({QDV_QDDEMOBUILD_PATH, m_install.Root(),
                                        std::string(QDV_SOURCE_DIR) + "/data/demo",
                                        std::string(QDV_SOURCE_DIR) + "/data/rules"}))
            << "qddemobuild made no demo installation";
        ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", kPlayerIni));
    }
    void ToMainMenu()
    {
        Driver().StartShell();
        Driver().Run(7.2);
        ASSERT_TRUE(Driver().RunUntil([&] { return App().GetLogoSequence() == nullptr; }, 1.0));
        ASSERT_NE(Driver().FindPanel("PRE_MAIN"), nullptr);
    }
    // The client started again over the files the last one left.
    void Restart()
    {
        m_pDriver.reset();
        m_pDriver = std::make_unique<qdv::test::FrontEndDriver>();
        ASSERT_TRUE(m_pDriver->Start());
        ASSERT_NO_FATAL_FAILURE(ToMainMenu());
    }
    void OpenOptions()
    {
        ASSERT_TRUE(Driver().Press("PRE_MAIN", "OptionsButton"));
        Driver().Run(0.2);
        ASSERT_EQ(Driver().TopPanelTags().back(), "options_pregame");
    }
    // A screen of the options menu by its button; the menu hides under it.
    CPanel* OpenScreen(const char* a_pButton, const char* a_pScreen)
    {
        EXPECT_TRUE(Driver().Press("OPTIONS_PREGAME", a_pButton)) << a_pButton;
        Driver().Run(0.2);
        const std::vector<std::string> l_top = Driver().TopPanelTags();
        EXPECT_EQ(l_top.back(), a_pScreen);
        CPanel* l_pMenu = Driver().FindPanel("OPTIONS_PREGAME");
        EXPECT_NE(l_pMenu != nullptr ? l_pMenu->m_nOpenState & CPanel::kHidden : 0u, 0u) << "the menu stays shown";
        return l_top.back() == a_pScreen ? Driver().FindPanel(a_pScreen) : nullptr;
    }
    void Press(const char* a_pPanel, const char* a_pControl)
    {
        EXPECT_TRUE(Driver().Press(a_pPanel, a_pControl)) << a_pPanel << " " << a_pControl;
        Driver().Run(0.1);
    }
    bool Has(const std::string& a_sText, const std::string& a_sLine) const
    {
        return a_sText.find(a_sLine + "\n") != std::string::npos;
    }
    CQDClientOptions& Options() { return *Internal().m_pOptions; }
};

TEST_F(FrontEndOptionsTest, EachScreenOpensAndWhatOkKeepsIsInTheFilesAfterARestart)
{
    StartClient("Disable Movies=1\n");
    ASSERT_NO_FATAL_FAILURE(ToMainMenu());
    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    const char* const l_aScreens[][2] = {{"GameButton", "options_game"}, {"SoundButton", "options_sound"}};
    for (const auto& r_screen : l_aScreens) {
        ASSERT_NE(OpenScreen(r_screen[0], r_screen[1]), nullptr);
        Press(r_screen[1], "CancelButton");
        EXPECT_EQ(Driver().TopPanelTags().back(), "options_pregame") << "the menu comes back after " << r_screen[1];
    }

    ASSERT_NE(OpenScreen("ControlButton", "options_controls"), nullptr);
    Press("OPTIONS_CONTROLS", "StiffCheckBox");
    Press("OPTIONS_CONTROLS", "DialogZoomBox");
    Press("OPTIONS_CONTROLS", "OkButton");
    EXPECT_EQ(Options().m_bDialogZoom, 0) << "the live value follows OK";
    const std::string l_sPlayer = m_install.ReadFile("qdvplayer.ini");
    EXPECT_TRUE(Has(l_sPlayer, "CameraMode=2")) << l_sPlayer;
    EXPECT_TRUE(Has(l_sPlayer, "EnableDialogZoom=0")) << l_sPlayer;
    EXPECT_TRUE(Has(l_sPlayer, "CameraTurnSpeed=5.000000")) << l_sPlayer;

    CPanel* l_pVideo = OpenScreen("VideoOptsButton", "options_video");
    ASSERT_NE(l_pVideo, nullptr);
    const int32_t l_bSkyboxes = Options().m_nSkyboxes != 0 ? 1 : 0;
    Press("OPTIONS_VIDEO", "SkyboxBox");
    Press("OPTIONS_VIDEO", "OkButton");
    const std::string l_sGame = m_install.ReadFile("qdv.ini");
    EXPECT_TRUE(Has(l_sGame, "EnableSkyboxes=" + std::to_string(1 - l_bSkyboxes))) << l_sGame;
    EXPECT_TRUE(Has(l_sGame, "Gamma=1.000000")) << l_sGame;

    // Started again, the screens read what was kept; the camera and zoom switches themselves are
    // taken up by the in-game screen when a game starts, so the camera tab still shows the live mode.
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(Options().m_nSkyboxes != 0 ? 1 : 0, 1 - l_bSkyboxes);
    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    auto* l_pControls = static_cast<CPanelOptionsControls*>(OpenScreen("ControlButton", "options_controls"));
    ASSERT_NE(l_pControls, nullptr);
    EXPECT_EQ(l_pControls->m_dialogZoomBox.IsChecked(), 0);
    EXPECT_TRUE(Has(m_install.ReadFile("qdvplayer.ini"), "CameraMode=2"));
}

TEST_F(FrontEndOptionsTest, CancelLeavesBothFilesAsTheyWereAndTheLiveValuesAsFound)
{
    StartClient("Disable Movies=1\n");
    ASSERT_NO_FATAL_FAILURE(ToMainMenu());
    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    const int32_t l_bZoom = Options().m_bDialogZoom;
    const int32_t l_nSkyboxes = Options().m_nSkyboxes;
    // A screen writes the defaults of keys it finds missing when it opens; from then on the files
    // are what Cancel must leave.
    ASSERT_NE(OpenScreen("ControlButton", "options_controls"), nullptr);
    const std::string l_sPlayer = m_install.ReadFile("qdvplayer.ini");
    Press("OPTIONS_CONTROLS", "DialogZoomBox");
    Press("OPTIONS_CONTROLS", "StiffCheckBox");
    Press("OPTIONS_CONTROLS", "CancelButton");
    EXPECT_EQ(m_install.ReadFile("qdvplayer.ini"), l_sPlayer);
    // Cancel writes back the gamma, pack and shadows it found, so a file that has been saved once
    // (as every player's has) comes back byte for byte.
    ASSERT_NE(OpenScreen("VideoOptsButton", "options_video"), nullptr);
    Press("OPTIONS_VIDEO", "OkButton");
    ASSERT_NE(OpenScreen("VideoOptsButton", "options_video"), nullptr);
    const std::string l_sGame = m_install.ReadFile("qdv.ini");
    Press("OPTIONS_VIDEO", "SkyboxBox");
    Press("OPTIONS_VIDEO", "CancelButton");
    EXPECT_EQ(Driver().TopPanelTags().back(), "options_pregame");

    EXPECT_EQ(m_install.ReadFile("qdv.ini"), l_sGame);
    EXPECT_EQ(m_install.ReadFile("qdvplayer.ini"), l_sPlayer);
    EXPECT_EQ(Options().m_bDialogZoom, l_bZoom);
    EXPECT_EQ(Options().m_nSkyboxes, l_nSkyboxes);
    EXPECT_EQ(Options().m_nCameraMode, 1);
}

TEST_F(FrontEndOptionsTest, SwitchedOffSoundGreysItsButtonAndAShutDownLeavesTheMenuHidden)
{
    StartClient("Disable Movies=1\n[Sound Options]\nDisableSound=1\n");
    ASSERT_NO_FATAL_FAILURE(ToMainMenu());
    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    auto* l_pMenu = static_cast<CPanelOptionsPregame*>(Driver().FindPanel("OPTIONS_PREGAME"));
    ASSERT_NE(l_pMenu, nullptr);
    EXPECT_EQ(l_pMenu->m_soundButton.IsEnabled(), 0);
    Press("OPTIONS_PREGAME", "SoundButton");
    EXPECT_EQ(Driver().TopPanelTags().back(), "options_pregame") << "the greyed button opened its screen";

    CPanel* l_pGame = OpenScreen("GameButton", "options_game");
    ASSERT_NE(l_pGame, nullptr);
    l_pGame->CloseOnTop(CPanel::kResultShutdown);
    Driver().Run(0.1);
    EXPECT_NE(l_pMenu->m_nOpenState & CPanel::kHidden, 0u);
}

}  // namespace
}  // namespace frontend_test
