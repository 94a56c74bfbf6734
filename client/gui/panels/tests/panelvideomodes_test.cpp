// The video mode list on a display of our own modes: which modes it lists and how they read, the
// row it selects, and what Apply, OK and Cancel switch and write.
#include "clientpanels/panelvideomodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "gamerules/programkind.h"
#include "guitoolkit/guifont.h"
#include "guitoolkit/guiman.h"
#include "platform/window.h"
#include "serverapp/qdappmanager.h"
#include "testsupport/guienvironment.h"
#include "optionsfixture.h"
#include "testsupport/resloadfixture.h"

namespace panelvideomodes_test {

using qdv::window::DisplayMode;

// Fixture that replaces the real display modes with a fixed list, so the tests can name modes by
// index. A mode number is an index into that full list, while a row number counts only the modes
// the panel shows, so the two differ.
class VideoModesTest : public options_test::OptionsClientTest {
protected:
    void SetUp() override
    {
        OptionsClientTest::SetUp();
        CQDClientProgram& r_program = GetClientProgram();
        // Saved because SetScreen overwrites these global program fields; TearDown puts them back
        // so later tests see the original values.
        m_program = {r_program.m_nWidth, r_program.m_nHeight, r_program.m_nColourBits, r_program.m_nRefreshRate};
        // Indices 0 to 6 in this order are the mode numbers the tests expect, so inserting or
        // reordering entries changes their results.
        UseModes({{1280, 1024, 32, 60}, {640, 480, 32, 60}, {1024, 768, 16, 60}, {1024, 768, 32, 60},
                  {800, 600, 32, 30}, {1024, 768, 32, 0}, {800, 600, 32, 1}});
        SetScreen(1024, 768, 60);
    }
    void TearDown() override
    {
        // Unregisters the list while m_pModes still owns it, since the fixture's members are
        // destroyed only after TearDown returns.
        qdv::window::SetDisplayModes(nullptr);
        CQDClientProgram& r_program = GetClientProgram();
        r_program.m_nWidth = m_program.m_nWidth;
        r_program.m_nHeight = m_program.m_nHeight;
        r_program.m_nColourBits = static_cast<uint8_t>(m_program.m_nBitsPerPixel);
        r_program.m_nRefreshRate = m_program.m_nFrequency;
        SetGuiLargeFont(0);
        OptionsClientTest::TearDown();
    }
    void UseModes(std::vector<DisplayMode> a_modes)
    {
        m_pModes = std::make_unique<qdv::window::ListedDisplayModes>(std::move(a_modes));
        qdv::window::SetDisplayModes(m_pModes.get());
    }
    // Changes only the program's record of its screen; no display mode is switched here. Colour
    // depth is fixed at 32 bits.
    void SetScreen(uint32_t a_nWidth, uint32_t a_nHeight, uint32_t a_nRate)
    {
        CQDClientProgram& r_program = GetClientProgram();
        r_program.m_nWidth = a_nWidth;
        r_program.m_nHeight = a_nHeight;
        r_program.m_nColourBits = 32;
        r_program.m_nRefreshRate = a_nRate;
    }
    // A panel as its layout's loading and opening leave it; it deletes itself when it closes.
    CPanelVideoModes* MakePanel(int32_t a_nRemembered = -1)
    {
        auto* l_pPanel = new CPanelVideoModes();
        // Must be set before OpenOnTop, because the row is chosen during opening; -1 stands for no
        // remembered mode.
        l_pPanel->m_nSelectedMode = a_nRemembered;
        // Opened, as its owner opens it: a panel that deletes itself at its close must have opened.
        l_pPanel->OpenOnTop();
        return l_pPanel;
    }
    std::vector<std::string> Rows(const CPanelVideoModes& a_panel)
    {
        std::vector<std::string> l_rows;
        for (int32_t i = 0; i < a_panel.m_modeList.m_rowValues.num; ++i) {
            l_rows.emplace_back(a_panel.m_modeList.GetLine(i).CStr());
        }
        return l_rows;
    }
    std::string Ini() { return m_install.ReadFile("qdv.ini"); }

    // Owns the list whose raw pointer is handed to SetDisplayModes.
    std::unique_ptr<qdv::window::ListedDisplayModes> m_pModes;
    DisplayMode m_program;
};

TEST_F(VideoModesTest, OnlyLargeEnough32BitModesWithoutLowRatesAreListed)
{
    CPanelVideoModes* l_pPanel = MakePanel();
    // Modes 0, 3, 5 and 6 remain: 1 is too small, 2 is 16-bit and 4 runs at 30 Hz. Rates 0 and 1
    // pass the low-rate filter, and a rate of 0 is left out of the row text.
    EXPECT_EQ(Rows(*l_pPanel), (std::vector<std::string>{"1280x1024 60hz", "1024x768 60hz", "1024x768", "800x600 1hz"}));
    // The current screen's mode is selected.
    EXPECT_EQ(l_pPanel->m_modeList.m_nSelectedRow, 1);
    EXPECT_EQ(l_pPanel->m_nSelectedMode, 3);
    EXPECT_EQ(l_pPanel->m_okButton.IsEnabled(), 1);
    // Closing deletes the panel, so every check on it has to come before this call.
    l_pPanel->OnCancel();
    EXPECT_EQ(Ini(), "") << "Cancel without an Apply writes nothing";
}

TEST_F(VideoModesTest, TheRememberedModeWinsOverAnEarlierCurrentScreenRow)
{
    CPanelVideoModes* l_pPanel = MakePanel(6);
    // Mode 6 is the fourth listed mode, hence row 3, although row 1 matches the current 1024x768
    // screen at 60 Hz.
    EXPECT_EQ(l_pPanel->m_modeList.m_nSelectedRow, 3);
    EXPECT_EQ(l_pPanel->m_nSelectedMode, 6);
    l_pPanel->OnCancel();
}

TEST_F(VideoModesTest, WithoutAListableModeApplyAndOkAreDisabled)
{
    // Replaces the list from SetUp before the panel opens; one mode fails on size, the other on
    // colour depth.
    UseModes({{640, 480, 32, 60}, {1024, 768, 16, 60}});
    CPanelVideoModes* l_pPanel = MakePanel();
    EXPECT_TRUE(Rows(*l_pPanel).empty());
    EXPECT_EQ(l_pPanel->m_applyButton.IsEnabled(), 0);
    EXPECT_EQ(l_pPanel->m_okButton.IsEnabled(), 0);
    l_pPanel->OnCancel();
    EXPECT_EQ(Ini(), "");
}

TEST_F(VideoModesTest, ApplyOnTheCurrentModeChangesNothingButCancelThenWrites)
{
    // Makes mode 3 current beforehand, the same mode the panel preselects, so Apply has nothing to
    // change.
    ASSERT_EQ(In().SetDisplayModeNumber(3, 1), 1);
    CPanelVideoModes* l_pPanel = MakePanel();
    l_pPanel->OnApply();
    EXPECT_EQ(In().m_nDisplayMode, 3);
    // The flag is set even though the mode number stayed 3, and Cancel then writes the settings.
    EXPECT_EQ(l_pPanel->m_bModeSwitched, 1);
    l_pPanel->OnCancel();
    EXPECT_EQ(Ini(), "[Display Options]\nWidth=1024\nHeight=768\nBitsPerPixels=32\nRefreshRate=60\n");
}

TEST_F(VideoModesTest, OkOnAnEightHundredModeSwitchesWritesAndTurnsTheLargeFontOff)
{
    SetGuiLargeFont(1);
    ASSERT_EQ(In().SetDisplayModeNumber(3, 1), 1);
    CPanelVideoModes* l_pPanel = MakePanel();
    l_pPanel->m_modeList.SelectRow(3);
    // The test calls the selection handler itself after moving the list's row; row 3 maps to mode
    // 6.
    l_pPanel->OnRowSelected(3);
    l_pPanel->OnOk();
    EXPECT_EQ(In().m_nDisplayMode, 6);
    // The rate is written as the raw value 1, and the UseLargeFont line appears here but not after
    // the 1024x768 Apply.
    EXPECT_EQ(Ini(),
              "[Display Options]\nWidth=800\nHeight=600\nBitsPerPixels=32\nRefreshRate=1\nUseLargeFont=0\n");
    EXPECT_EQ(GetGuiLargeFont(), 0);
}

}  // namespace panelvideomodes_test
