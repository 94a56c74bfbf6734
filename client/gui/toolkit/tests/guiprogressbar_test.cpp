// Progress bars on the real engine: a generated bar whose pose "percentage" carries a mark along a
// 100 pixel track (one pixel a percent) and whose pose "angle" carries a needle one pixel a degree.
#include "guitoolkit/guiprogressbar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "guitoolkitfixture.h"
#include "testsupport/imagecompare.h"

namespace guitoolkit_test {
namespace {

class GuiProgressBarTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        // A failed assertion leaves SetUp at once and the test body is skipped, so no test runs on
        // a bar whose model file was not written.
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ProgressBarModel("tst_bar", 100, 10)));
        m_bar.LoadModel("tst_bar");
    }
    // The node's offset from the model's origin, in pixels.
    Vector NodePixels(const char* a_pNode)
    {
        Gob* l_pModel = m_bar.GetModel();
        // A step of zero applies the current pose without moving time on. Without it the node
        // would be read where the last update left it.
        l_pModel->Update(0.0f);
        Vector l_vNode{0.0f, 0.0f, 0.0f};
        l_pModel->GetPartWorldTransform(a_pNode, &l_vNode, nullptr);
        // Subtracting the model's position makes the result independent of where the bar hangs,
        // and the factor turns units into pixels: 0.5 units along the track read as 50, which is
        // also 50 percent.
        return (l_vNode - l_pModel->GetPosition()) * 100.0f;
    }

    CGuiProgressBar m_bar;
};

// The value passed in and the value expected after clamping. The second serves as the expected
// pixel offset too, because the mark moves one pixel a percent.
struct PercentCase {
    const char* m_pName;
    float m_fAsked;
    float m_fShown;
};

void PrintTo(const PercentCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class GuiProgressBarPercent : public GuiProgressBarTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(GuiProgressBarPercent, IsClampedToZeroToAHundredAndPosedAtAThirtieth)
{
    m_bar.SetPercentage(GetParam().m_fAsked);
    // The stored value and the drawn pose are checked separately, since either could be right
    // without the other. The case that is not a number matters because comparisons with it are
    // false, so a bound check written the wrong way round would let it through; it must end as 0.
    EXPECT_FLOAT_EQ(m_bar.m_fPercentage, GetParam().m_fShown);
    EXPECT_NEAR(NodePixels("fill").x, GetParam().m_fShown, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Percent, GuiProgressBarPercent,
                         ::testing::Values(PercentCase{"Half", 50.0f, 50.0f}, PercentCase{"Full", 100.0f, 100.0f},
                                           PercentCase{"Above", 150.0f, 100.0f}, PercentCase{"Below", -5.0f, 0.0f},
                                           PercentCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0.0f}),
                         [](const ::testing::TestParamInfo<PercentCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(GuiProgressBarTest, SetPercentageOfChangesTheAnimationForLaterPercentages)
{
    // The name is kept along with the value, so the plain SetPercentage(30) below moves the needle
    // and not the mark. A null name puts the default "percentage" back.
    m_bar.SetPercentageOf(60.0f, "angle");
    EXPECT_NEAR(NodePixels("needle").y, 60.0f, 0.05f);
    m_bar.SetPercentage(30.0f);
    EXPECT_NEAR(NodePixels("needle").y, 30.0f, 0.05f) << "the named animation stays the bar's";
    m_bar.SetPercentageOf(20.0f, nullptr);
    EXPECT_EQ(m_bar.m_sAnimation, "percentage");
    EXPECT_NEAR(NodePixels("fill").x, 20.0f, 0.05f);
}

TEST_F(GuiProgressBarTest, SetAngleStoresTheAngleAndPosesTheNeedle)
{
    m_bar.SetAngle(90.0f);
    EXPECT_FLOAT_EQ(m_bar.m_fAngle, 90.0f);
    EXPECT_NEAR(NodePixels("needle").y, 90.0f, 0.05f);
    EXPECT_FLOAT_EQ(m_bar.m_fPercentage, 0.0f) << "the percentage is another value";
}

TEST_F(GuiProgressBarTest, WithoutAModelTheValueIsStillKept)
{
    CGuiProgressBar l_bare;
    // No model was loaded, so there is nothing to pose; the value has to be stored regardless and
    // without touching a model.
    l_bare.SetPercentage(42.0f);
    EXPECT_FLOAT_EQ(l_bare.m_fPercentage, 42.0f);
}

// Drawn: the bar at (20, 50) at 70 %: the 10 pixel mark covers pixels 90 to 99 of the screen, the
// track shows on either side of it.
TEST_F(GuiProgressBarTest, TheMarkIsDrawnWhereThePercentageSaysAlongTheTrack)
{
    RecordingPanel l_panel;
    WriteQuad("tst_holder", kScreenWidth, kScreenHeight, {10, 10, 10}, {}, {{"slot", 20.0f, 50.0f, 1.0f}});
    l_panel.LoadModel("tst_holder");
    l_panel.SetScreenPosition(0, 0);
    l_panel.Open();
    m_bar.AttachToNode(&l_panel, "slot");
    m_bar.SetPercentage(70.0f);
    // The textures are loaded and the frame cleared before the drawing frame, so the image read
    // back holds this frame alone with its textures in place.
    m_env.LoadTextures();
    m_env.ClearFrame(0, 0, 0);
    Frame();
    const qdv::test::RgbaImage l_image = m_env.ReadImage();
    struct Probe {
        int32_t m_nX;
        qdv::test::Rgba m_colour;
    };
    const qdv::test::Rgba l_mark{0, 220, 0, 255};
    const qdv::test::Rgba l_track{60, 60, 60, 255};
    // The mark starts at 20 + 70 = 90 and is 10 wide. 92 and 97 lie inside it, 85 and 105 just
    // outside on either side, and 25 near the start of the track. Row 55 is the middle of the bar,
    // which is 10 high from 50.
    for (const Probe& r_probe :
         {Probe{25, l_track}, Probe{85, l_track}, Probe{92, l_mark}, Probe{97, l_mark}, Probe{105, l_track}}) {
        const qdv::test::Rgba l_seen = l_image.Get(r_probe.m_nX, 55);
        EXPECT_NEAR(l_seen.m_nR, r_probe.m_colour.m_nR, 3) << r_probe.m_nX;
        EXPECT_NEAR(l_seen.m_nG, r_probe.m_colour.m_nG, 3) << r_probe.m_nX;
        EXPECT_NEAR(l_seen.m_nB, r_probe.m_colour.m_nB, 3) << r_probe.m_nX;
    }
}

}  // namespace
}  // namespace guitoolkit_test
