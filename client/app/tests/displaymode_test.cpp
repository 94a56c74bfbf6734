// The display mode, light count and gamma that ".\qdv.ini" chooses.
#include <string>

#include "clientfixture.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumhost.h"

namespace qdv::test {
namespace {

// Fixture for tests that start a client from an ini text. The desktop they run on lists 1024x768
// as mode 0 and 800x600 as mode 1, which is where the mode numbers in the checks come from.
class DisplayModeTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        // The host must be a client for gamma to reach the desktop's ramp; as an editor, SetGamma
        // leaves it alone.
        SetLumHostKind(LumHostKind::kClient);
    }
    void TearDown() override
    {
        ClientTest::TearDown();
        SetLumHostKind(LumHostKind::kEditor);
        // Loading the settings changes the process-wide light count, so it is put back to seven,
        // the most the engine holds.
        SetMaxLights(7);
    }
    // The ini is written before the start because start-up already reads the mode and gamma from
    // it. A failed ASSERT leaves Start, while the calling test goes on.
    void Start(const std::string& a_sIni)
    {
        ASSERT_TRUE(WriteIni("qdv.ini", a_sIni));
        ASSERT_TRUE(StartClient());
    }
    CLumInternal& Lum() { return *static_cast<CLumInternal*>(Program().m_pLumarin); }
};

struct ModeCase {
    const char* m_pName;
    const char* m_pIni;
    int32_t m_nMode;
    uint32_t m_nWidth;
};

void PrintTo(const ModeCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base next to the one the fixture already has.
class DisplayModeChoiceTest : public DisplayModeTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DisplayModeChoiceTest, TheIniModeOr800By600IsChosen)
{
    Start(GetParam().m_pIni);
    Internal().LoadDisplaySettings(1);
    EXPECT_EQ(Internal().m_nDisplayMode, GetParam().m_nMode);
    EXPECT_EQ(Program().m_nWidth, GetParam().m_nWidth);
    // None of the inis in the cases has a FullScreen key, and full screen is still expected to be
    // on.
    EXPECT_EQ(Internal().m_pOptions->m_bFullScreen, 1);
}

// Width, height, depth and rate must together match one listed mode. Dropping the width or asking
// for 16 bits at 1024x768 is enough to end at mode 1, which is 800x600.
INSTANTIATE_TEST_SUITE_P(
    Keys, DisplayModeChoiceTest,
    ::testing::Values(
        ModeCase{"Listed", "[Display Options]\nWidth=1024\nHeight=768\nBitsPerPixels=32\nRefreshRate=60\n", 0, 1024},
        ModeCase{"NoWidth", "[Display Options]\nHeight=768\nBitsPerPixels=32\nRefreshRate=60\n", 1, 800},
        ModeCase{"Unlisted", "[Display Options]\nWidth=1280\nHeight=1024\nBitsPerPixels=32\nRefreshRate=60\n", 1, 800},
        ModeCase{"OtherDepth", "[Display Options]\nWidth=1024\nHeight=768\nBitsPerPixels=16\nRefreshRate=60\n", 1,
                 800}),
    [](const ::testing::TestParamInfo<ModeCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(DisplayModeTest, GammaFromTheIniIsClampedBeforeTheRamp)
{
    Start("");
    const struct {
        const char* m_pValue;  // null: no key
        // Values are held between 0.1 and 5: "9" and "1e300" come out as 5, "0" and "-3" as 0.1. A
        // file without the key gives the neutral 1.
        float m_fStored;
    } kCases[] = {{nullptr, 1.0f}, {"2.5", 2.5f}, {"9", 5.0f}, {"0", 0.1f}, {"-3", 0.1f}, {"1e300", 5.0f}};
    for (const auto& l_case : kCases) {
        SCOPED_TRACE(l_case.m_pValue != nullptr ? l_case.m_pValue : "no key");
        std::string l_sIni = "[Video Options]\nNumDynamicLights=3\n";
        if (l_case.m_pValue != nullptr) {
            l_sIni += std::string("Gamma=") + l_case.m_pValue + "\n";
        }
        ASSERT_TRUE(WriteIni("qdv.ini", l_sIni));
        Internal().LoadDisplaySettings(1);
        EXPECT_FLOAT_EQ(Lum().GetStoredGamma(), l_case.m_fStored);
        ASSERT_EQ(m_desktop.GetGammaRamp().size(), 768u);
        // The low byte of an entry is its index for any gamma, so this shows that a ramp arrived,
        // not which one.
        EXPECT_EQ(m_desktop.GetGammaRamp()[255] & 0xffu, 255u);
    }
    EXPECT_EQ(GetMaxLights(), 3);
}

TEST_F(DisplayModeTest, MissingLightCountIsWrittenBack)
{
    Start("");
    Internal().LoadDisplaySettings(1);
    // The default of 8 goes into the file as it is, while the count in use stops at 7.
    EXPECT_EQ(IniValue("qdv.ini", "Video Options", "NumDynamicLights"), "8");
    EXPECT_EQ(GetMaxLights(), 7) << "the engine holds at most seven";
}

TEST_F(DisplayModeTest, AWindowNeedsWindowedPermissionAndRoomOnTheDesktop)
{
    Start("");
    // Each request starts from no mode in use, so that the mode is applied again.
    const auto l_ask = [this](int32_t a_nMode, int32_t a_bAllowWindow) {
        Program().m_bAllowWindowedMode = a_bAllowWindow;
        // With -1 no mode counts as in use. Otherwise asking for the current mode again would not
        // decide anew between window and full screen.
        Internal().m_nDisplayMode = -1;
        EXPECT_EQ(Internal().SetDisplayModeNumber(a_nMode, 1), 1);
        return Lum().IsFullScreen();
    };
    // A window needs both the permission and a mode smaller than the desktop. Mode 0 has the
    // desktop's own size, so it goes full screen even with the permission.
    EXPECT_EQ(l_ask(1, 1), 0) << "800x600 on a 1024x768 desktop";
    EXPECT_EQ(l_ask(1, 0), 1) << "without permission";
    EXPECT_EQ(l_ask(0, 1), 1) << "a mode as large as the desktop";

    qdv::window::ListedDisplayModes l_small({{800, 600, 32, 60}});
    qdv::window::SetDisplayModes(&l_small);
    // The list now holds 800x600 alone, so this is mode 0, and it again fills its desktop.
    EXPECT_EQ(l_ask(0, 1), 1) << "on a 800x600 desktop";
    qdv::window::SetDisplayModes(&m_desktop);
}

TEST_F(DisplayModeTest, UnknownModeNumbersChangeNothing)
{
    Start("");
    ASSERT_EQ(Internal().SetDisplayModeNumber(1, 2), 1);
    // The desktop has two modes, so 2 is the first number past the list. The checks below expect
    // mode 1 and its width to survive both refusals.
    EXPECT_EQ(Internal().SetDisplayModeNumber(2, 2), 0);
    EXPECT_EQ(Internal().SetDisplayModeNumber(-5, 2), 0);
    EXPECT_EQ(Internal().m_nDisplayMode, 1);
    EXPECT_EQ(Program().m_nWidth, 800u);
    EXPECT_EQ(Internal().SetDisplayModeNumber(1, 1), 1) << "the mode in use";
    uint32_t l_nRate = 0;
    EXPECT_EQ(Internal().GetDisplayModeInfo(0, nullptr, nullptr, nullptr, &l_nRate), 1);
    EXPECT_EQ(l_nRate, 60u);
    // A zero stands for the value in use. Mode 1 is current, so four zeros find mode 1, and a
    // width of 1024 alone looks for 1024x600, which is not listed.
    EXPECT_EQ(Internal().FindDisplayMode(0, 0, 0, 0), 1) << "zeros take the current values";
    EXPECT_EQ(Internal().FindDisplayMode(1024, 0, 0, 0), -1) << "1024 by the current 600";
    EXPECT_EQ(Internal().FindDisplayMode(1024, 768, 0, 0), 0);
}

TEST_F(DisplayModeTest, StartUpTakesTheIniModeAndGamma)
{
    Start("[Display Options]\nWidth=1024\nHeight=768\nBitsPerPixels=32\nRefreshRate=60\n[Video Options]\nGamma=1.5\n");
    // LoadDisplaySettings is not called here: the mode, the window's width and the gamma must come
    // from the start itself.
    EXPECT_EQ(Internal().m_nDisplayMode, 0);
    ASSERT_NE(Program().m_pRenderWindow, nullptr);
    EXPECT_EQ(Program().m_pRenderWindow->GetClientWidth(), 1024);
    EXPECT_FLOAT_EQ(Lum().GetStoredGamma(), 1.5f);
}

TEST_F(DisplayModeTest, TheHeadlessDesktopGivesTheSmallWindowTheIniAsksFor)
{
    // The desktop a headless client (and the frame benchmark) runs on.
    qdv::window::ListedDisplayModes l_headless(HeadlessDesktopModes());
    qdv::window::SetDisplayModes(&l_headless);
    Start("[Display Options]\nFullScreen=0\nWidth=640\nHeight=480\n");
    ASSERT_NE(Program().m_pRenderWindow, nullptr);
    EXPECT_EQ(Program().m_pRenderWindow->GetClientWidth(), 640);
    EXPECT_EQ(Program().m_pRenderWindow->GetClientHeight(), 480);
    // The client is stopped by hand while l_headless still exists, because the display list points
    // at that local. m_bStarted records the stop, and the fixture's desktop is registered again
    // for TearDown.
    App().Shutdown();
    App().Uninitialize();
    m_bStarted = false;
    qdv::window::SetDisplayModes(&m_desktop);
}

}  // namespace
}  // namespace qdv::test
