// The display services of the game client: the gamma ramp on the screen and the display modes that
// the video options list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "clientapp/clientdisplay.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glcaps.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumerrorlog.h"
#include "lumarin/lumhost.h"
#include "platform/window.h"

namespace qdv::test {
namespace {

using qdv::window::DisplayMode;

// Fixture for the gamma and multisample tests. SetUp makes m_modes the process's display, so a
// ramp that SetGamma applies can be read back from it. The log path, the display list and the host
// kind are process-wide, so TearDown sets each again for the tests that follow.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes that run side by side out of each
        // other's log. The remove below drops a file left by an earlier test, so Log() returns
        // this test's lines alone.
        m_sLog = (std::filesystem::temp_directory_path() / ("c98_display_" + std::to_string(getpid()) + ".log"))
                     .string();
        std::filesystem::remove(m_sLog);
        SetLumErrorLogPath(m_sLog);
        qdv::window::SetDisplayModes(&m_modes);
        SetLumHostKind(LumHostKind::kClient);
        m_pLum = static_cast<CLumInternal*>(AcquireInternalGL());
    }
    void TearDown() override
    {
        ReleaseInternalGL();
        SetLumHostKind(LumHostKind::kEditor);
        // The registered list is a member of the fixture, so the pointer must be cleared before
        // the fixture is destroyed.
        qdv::window::SetDisplayModes(nullptr);
        SetLumErrorLogPath("LM_ERROR.LOG");
        std::filesystem::remove(m_sLog);
    }
    // Returns the whole log as text, or an empty string when nothing has created the file.
    std::string Log() const
    {
        std::ifstream l_file(m_sLog);
        std::stringstream l_text;
        l_text << l_file.rdbuf();
        return l_text.str();
    }
    // The entry every table must hold at an index for a gamma. The step is the fixed decimal the
    // curve has always used; it falls a hair short of 1/255, so a neutral ramp truncates some
    // curve values one lower (index 33 holds 32 in its high byte).
    static uint16_t Expected(int a_nIndex, float a_fGamma)
    {
        // Worked example: index 128 at gamma 5 gives 255 * 0.50196^5, about 8.13. The cast below
        // cuts this to 8 and the entry becomes (8 << 8) | 128 = 2176. Call this for gammas above
        // zero; a negative one gives infinity at index 0, which has no defined conversion to an
        // integer.
        const double l_dCurve = 255.0 * std::pow(a_nIndex * 0.00392156862745098, static_cast<double>(a_fGamma));
        const uint32_t l_nHigh = static_cast<uint32_t>(l_dCurve) & 0xffu;
        return static_cast<uint16_t>((l_nHigh << 8) | static_cast<uint32_t>(a_nIndex));
    }
    void ExpectRamp(float a_fGamma) const
    {
        const std::vector<uint16_t>& l_ramp = m_modes.GetGammaRamp();
        // The three tables lie one after another, so entry i of table t is at t * 256 + i. The
        // size is checked first to keep the indexing below in range. A failed ASSERT leaves this
        // helper, not the test that called it.
        ASSERT_EQ(l_ramp.size(), 3u * 256u);
        for (int l_nTable = 0; l_nTable < 3; ++l_nTable) {
            for (int i = 0; i < 256; ++i) {
                ASSERT_EQ(l_ramp[l_nTable * 256 + i], Expected(i, a_fGamma)) << "table " << l_nTable << " index " << i;
            }
        }
    }

    qdv::window::ListedDisplayModes m_modes{{{1024, 768, 32, 60}}};
    CLumInternal* m_pLum = nullptr;
    std::string m_sLog;
};

TEST_F(DisplayTest, TheRampFollowsTheCurveWithEachEntrysIndexAsItsLowByte)
{
    for (float l_fGamma : {1.0f, 2.2f, 0.45f, 0.1f, 5.0f}) {
        SCOPED_TRACE(l_fGamma);
        EXPECT_EQ(m_pLum->SetGamma(l_fGamma, 0), 1) << Log();
        ExpectRamp(l_fGamma);
    }
    // The ends of the curve do not depend on the gamma: 1 and 0 keep their value under any
    // positive exponent. The ramp of the loop's last value, 5, therefore still ends at 0xffff and
    // starts at 0.
    EXPECT_EQ(m_modes.GetGammaRamp()[255], 0xffffu);
    EXPECT_EQ(m_modes.GetGammaRamp()[0], 0u);
    ASSERT_EQ(m_pLum->SetGamma(1.0f, 0), 1);
    EXPECT_EQ(m_modes.GetGammaRamp()[33], (32u << 8) | 33u);
}

TEST_F(DisplayTest, DeactivationShowsTheNeutralRampAndActivationTheStoredOne)
{
    ASSERT_EQ(m_pLum->SetGamma(1.8f, 0), 1);
    EXPECT_EQ(m_pLum->GetStoredGamma(), 1.8f);
    // The screen goes neutral while 1.8 stays stored. ReapplyDisplayMode is given no gamma, so
    // that stored value is what it has to bring back.
    m_pLum->RestoreDesktopDisplay();
    ExpectRamp(1.0f);
    EXPECT_EQ(m_pLum->GetStoredGamma(), 1.8f) << "a ramp applied without storing keeps the stored value";
    m_pLum->ReapplyDisplayMode();
    ExpectRamp(1.8f);
    EXPECT_EQ(m_pLum->GetStoredGamma(), 1.8f);
}

TEST_F(DisplayTest, ARefusedRampIsLoggedAndTheStoredGammaStillChanges)
{
    // An accepted neutral ramp comes first, so the later ExpectRamp(1.0f) can show that the
    // refused one did not replace it.
    ASSERT_EQ(m_pLum->SetGamma(1.0f, 0), 1);
    m_modes.SetGammaAccepted(false);
    // The answer 0 speaks for the screen: the display still shows gamma 1 although the stored
    // value has already moved to 2.
    EXPECT_EQ(m_pLum->SetGamma(2.0f, 0), 0);
    EXPECT_EQ(m_pLum->GetStoredGamma(), 2.0f);
    ExpectRamp(1.0f);
    EXPECT_NE(Log().find("SetGamma: ramp for 2 not applied"), std::string::npos) << Log();
}

TEST_F(DisplayTest, GammaAtOrBelowZeroStillGivesEveryIndexItsLowByte)
{
    // With such exponents the curve can leave the range of a byte: at gamma -1, index 1 gives
    // about 255 * 255. The check is therefore limited to the low byte, which holds the index
    // whatever the curve yields.
    for (float l_fGamma : {0.0f, -1.0f, NAN}) {
        SCOPED_TRACE(l_fGamma);
        ASSERT_EQ(m_pLum->SetGamma(l_fGamma, 0), 1);
        const std::vector<uint16_t>& l_ramp = m_modes.GetGammaRamp();
        for (int i = 0; i < 3 * 256; ++i) {
            ASSERT_EQ(l_ramp[i] & 0xffu, static_cast<uint32_t>(i % 256)) << i;
        }
    }
}

TEST_F(DisplayTest, MultisampleLevelsAreAskedOfTheContextsWindowSystem)
{
    std::unique_ptr<qdv::window::GLWindow> l_pWindow = qdv::window::CreateOffscreenWindow(64, 64);
    ASSERT_NE(l_pWindow, nullptr) << qdv::window::LastError();
    ASSERT_EQ(m_pLum->CreateWindowContext(l_pWindow.get(), 64, 64, 32, 60, 0, 32, 24), 1) << Log();
    // The window system's probe runs once a process, perhaps for an earlier window.
    SetWGLMultisampleBit();
    ASSERT_EQ(HasMultisampleHint(), 0) << "the software rasterizer has no filter hint";
    // Mesa's pbuffer formats come with 2 and 4 samples: the levels without a hint pass, the others
    // need the hint.
    const struct {
        int32_t m_nLevel;
        int m_nAnswer;
        int32_t m_nStored;
    } kCases[] = {{1, 1, 1}, {2, 0, 1}, {3, 1, 3}, {4, 0, 3}, {5, 0, 3}, {-1, 0, 3}, {0, 1, 0}};
    // The order of the rows matters, as a refused level leaves the last accepted one stored. Level
    // 2 is refused and 1 stays; 3 is accepted; 4, 5 and -1 leave 3 in place; 0 is accepted and
    // stored.
    for (const auto& l_case : kCases) {
        EXPECT_EQ(RequestMultisampleLevel(l_case.m_nLevel), l_case.m_nAnswer) << l_case.m_nLevel;
        EXPECT_EQ(GetMultisampleLevel(), l_case.m_nStored) << l_case.m_nLevel;
    }
    // The context goes while its window still exists. Level 1 was accepted above, so its refusal
    // afterwards comes from the window being gone, not from the level.
    m_pLum->DestroyContext(0);
    EXPECT_EQ(GetLumContextState().m_pContextWindow, nullptr);
    EXPECT_EQ(RequestMultisampleLevel(1), 0) << "no window to ask";
    ResetEngineSwitches();
    ResetGLCapabilities();
}

TEST_F(DisplayTest, TheEditorLeavesTheScreensRampAlone)
{
    // SetUp chose the client host. As an editor, SetGamma still answers 1 but neither sends a
    // ramp, so the list has none, nor changes the stored 1.0.
    SetLumHostKind(LumHostKind::kEditor);
    EXPECT_EQ(m_pLum->SetGamma(2.0f, 0), 1);
    EXPECT_TRUE(m_modes.GetGammaRamp().empty());
    EXPECT_EQ(m_pLum->GetStoredGamma(), 1.0f);
}

// One depth filter and what it must add. m_texts and m_numbers run in parallel: a number is the
// position in the display's own list of the mode that the text at the same place describes.
struct ListCase {
    const char* m_pName;
    uint8_t m_nBitsPerPixel;
    std::vector<std::string> m_texts;
    std::vector<int32_t> m_numbers;
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the raw bytes.
void PrintTo(const ListCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class DisplayModeListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(DisplayModeListTest, ListsAcceptableModesInTheDisplaysOrder)
{
    qdv::window::ListedDisplayModes l_modes({
        {640, 480, 32, 60},    // 0: too small
        {1024, 768, 32, 56},   // 1: flickers
        {1024, 768, 8, 60},    // 2: palette mode
        {1024, 768, 32, 0},    // 3: the hardware's default rate
        {1024, 768, 32, 75},   // 4
        {800, 600, 16, 1},     // 5: default rate as the driver reports it
        {1024, 768, 32, 75},   // 6: duplicates stay
        {800, 599, 32, 60},    // 7: too short
        {1280, 1024, 24, 59},  // 8: below 60
        {1600, 1200, 24, 60},  // 9
    });
    qdv::window::SetDisplayModes(&l_modes);
    CTavArrayList<CTavString> l_texts;
    CTavArrayList<int32_t> l_numbers;
    // Both lists start with an entry of their own, which shows that ListDisplayModes appends to
    // them and that its answer counts just the added modes.
    l_texts.Add(CTavString("kept"));
    l_numbers.Add(-7);
    const ListCase& l_case = GetParam();
    EXPECT_EQ(ListDisplayModes(l_texts, l_numbers, l_case.m_nBitsPerPixel), static_cast<int>(l_case.m_texts.size()));
    qdv::window::SetDisplayModes(nullptr);

    std::vector<std::string> l_gotTexts;
    std::vector<int32_t> l_gotNumbers;
    for (int32_t i = 0; i < l_texts.num; ++i) {
        l_gotTexts.emplace_back(l_texts[i].CStr());
    }
    for (int32_t i = 0; i < l_numbers.num; ++i) {
        l_gotNumbers.push_back(l_numbers[i]);
    }
    std::vector<std::string> l_wantTexts{"kept"};
    l_wantTexts.insert(l_wantTexts.end(), l_case.m_texts.begin(), l_case.m_texts.end());
    std::vector<int32_t> l_wantNumbers{-7};
    l_wantNumbers.insert(l_wantNumbers.end(), l_case.m_numbers.begin(), l_case.m_numbers.end());
    EXPECT_EQ(l_gotTexts, l_wantTexts);
    EXPECT_EQ(l_gotNumbers, l_wantNumbers);
}

// Filter 0 takes depths of 16 and up, so modes 3, 4, 5, 6 and 9 remain. Filter 32 also drops 5 (16
// bits) and 9 (24 bits). Filter 8 matches mode 2 alone. Rate 0 gives a text without a rate, while
// rate 1 is printed as it stands; neither falls under the lower limit of 60.
INSTANTIATE_TEST_SUITE_P(
    Depths, DisplayModeListTest,
    ::testing::Values(ListCase{"AnyDepthOf16OrMore", 0,
                               {"1024x768", "1024x768 75hz", "800x600 1hz", "1024x768 75hz", "1600x1200 60hz"},
                               {3, 4, 5, 6, 9}},
                      ListCase{"Only32Bit", 32, {"1024x768", "1024x768 75hz", "1024x768 75hz"}, {3, 4, 6}},
                      ListCase{"Only8BitWhenAskedFor", 8, {"1024x768 60hz"}, {2}}),
    [](const ::testing::TestParamInfo<ListCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST(DisplayModeList, AnEmptyDisplayListsNothing)
{
    qdv::window::ListedDisplayModes l_modes({});
    qdv::window::SetDisplayModes(&l_modes);
    CTavArrayList<CTavString> l_texts;
    CTavArrayList<int32_t> l_numbers;
    EXPECT_EQ(ListDisplayModes(l_texts, l_numbers, 0), 0);
    EXPECT_EQ(l_texts.num, 0);
    EXPECT_EQ(l_numbers.num, 0);
    qdv::window::SetDisplayModes(nullptr);
}

}  // namespace
}  // namespace qdv::test
