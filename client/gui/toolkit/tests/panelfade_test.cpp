// The fade panels stepped as the GUI manager steps them, over models of the offscreen screen.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "guitoolkit/panelfade.h"
#include "guitoolkitfixture.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"

namespace panelfade_test {

using guitoolkit_test::GuiToolkitTest;

// Fixture for both kinds of fade panel. The two quads are written after the base SetUp and before
// a test body runs, so a panel built in the body can load its model by name.
class FadeTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        WriteQuad("tst_fade", 200, 150, {255, 255, 255});
        WriteQuad("pnl_loadscreen", 200, 150, {0, 0, 0});
    }
    // The opacity the model was given.
    static float ModelAlpha(const CPanel& a_panel) { return a_panel.m_pModel->m_aColorShift[3]; }

    // Target of the fade-done callback. It counts calls instead of setting a flag, so a second
    // report shows up as clearly as a missing one.
    struct DoneCounter {
        void OnDone() { ++m_nCalls; }
        int32_t m_nCalls = 0;
    };
    DoneCounter m_done;
};

TEST_F(FadeTest, AFadeRunsLinearlyFromTheFirstOpacityToTheLastAndReportsItsEndOnce)
{
    CPanelFade l_fade("tst_fade");
    EXPECT_TRUE(l_fade.IsOver()) << "before the first start";
    l_fade.SetFadeDoneCallback(&m_done, &DoneCounter::OnDone);
    // Runs from 0 to 1 over two seconds, so one second of updates is worth half of the opacity
    // range.
    l_fade.Start(0.0f, 1.0f, 2.0f);
    EXPECT_TRUE(l_fade.IsOpen());
    EXPECT_EQ(l_fade.GetLayer(), m_pGui->GetOverlay());
    // Start has to give the model the first opacity itself. Otherwise the panel would be drawn
    // with whatever opacity it had before until the next update.
    EXPECT_FLOAT_EQ(ModelAlpha(l_fade), 0.0f);
    EXPECT_FALSE(l_fade.IsOver());

    // Update returns 1 for a call in which the fade ran. Halfway the opacity is 0 + (1 - 0) * 1.0
    // / 2.0 = 0.5, and the model must carry the same value as m_fAlpha.
    EXPECT_EQ(l_fade.Update(1.0f), 1);
    EXPECT_FLOAT_EQ(l_fade.m_fAlpha, 0.5f);
    EXPECT_FLOAT_EQ(ModelAlpha(l_fade), 0.5f);
    EXPECT_EQ(m_done.m_nCalls, 0);

    // Only one second is left, so this step overshoots: 2.5 seconds of a 2 second fade would give
    // 1.25 if it were not held at the last opacity.
    EXPECT_EQ(l_fade.Update(1.5f), 1);
    EXPECT_FLOAT_EQ(l_fade.m_fAlpha, 1.0f);
    EXPECT_TRUE(l_fade.IsOver());
    EXPECT_EQ(m_done.m_nCalls, 1);
    // A finished fade must be inert: a further update returns 0 and leaves the counter at 1.
    EXPECT_EQ(l_fade.Update(1.0f), 0) << "nothing runs any more";
    EXPECT_EQ(m_done.m_nCalls, 1);
    EXPECT_TRUE(l_fade.IsOpen()) << "the panel stays for its owner";
}

TEST_F(FadeTest, SkippedFramesHoldTheFadeBeforeItRuns)
{
    CPanelFade l_fade("tst_fade");
    // Set before Start, which must therefore leave the count alone.
    l_fade.m_nSkipFrames = 3;
    l_fade.Start(1.0f, 0.0f, 1.0f);
    // Each held update uses up one of the three frames and none of the time, so the opacity stays
    // at 1.0 however long the frames are.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l_fade.Update(0.25f), 0) << i;
        EXPECT_FLOAT_EQ(l_fade.m_fAlpha, 1.0f) << i;
    }
    // The fourth update is the first that runs. It takes only its own 0.25 seconds off the one
    // second fade: 1 - 0.25 = 0.75. If the held frames had counted, the fade would be over by now.
    EXPECT_EQ(l_fade.Update(0.25f), 1);
    EXPECT_FLOAT_EQ(l_fade.m_fAlpha, 0.75f);
}

// A length and a single step that uses it up completely, including lengths of zero.
struct EndCase {
    const char* m_pName;
    float m_fDuration;
    float m_fStep;
};
void PrintTo(const EndCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class FadeEndTest : public FadeTest, public ::testing::WithParamInterface<EndCase> {};

// One update must be enough to end each of these fades. With a length of zero, dividing the time
// by the length would give 0/0, which is NaN, so the last opacity has to be reached without that
// division.
TEST_P(FadeEndTest, AFadeWithNoTimeLeftEndsAtItsLastOpacity)
{
    const EndCase& r_case = GetParam();
    CPanelFade l_fade("tst_fade");
    l_fade.SetFadeDoneCallback(&m_done, &DoneCounter::OnDone);
    l_fade.Start(0.2f, 0.8f, r_case.m_fDuration);
    l_fade.Update(r_case.m_fStep);
    EXPECT_TRUE(l_fade.IsOver());
    EXPECT_EQ(m_done.m_nCalls, 1);
    EXPECT_FLOAT_EQ(l_fade.m_fAlpha, 0.8f);
    // The model is checked apart from m_fAlpha because a NaN could have been handed to it even
    // when the member ends up right.
    EXPECT_FALSE(std::isnan(ModelAlpha(l_fade)));
}

INSTANTIATE_TEST_SUITE_P(Ends, FadeEndTest,
                         ::testing::Values(EndCase{"NoLengthNoTime", 0.0f, 0.0f},
                                           EndCase{"NoLengthAFrame", 0.0f, 0.1f},
                                           EndCase{"AFrameExactlyAsLong", 0.5f, 0.5f}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(FadeTest, AFadeThatDeletesItselfWhenDoneIsGoneAfterItsCallback)
{
    // On the heap because the panel deletes itself. The safe pointer watches its life member, so
    // the test can ask whether the panel still exists without touching freed memory.
    auto* l_pFade = new CPanelFade("tst_fade");
    SafePointer<CGuiObjectLife> l_alive(&l_pFade->m_life);
    l_pFade->SetDeleteWhenDone();
    l_pFade->SetFadeDoneCallback(&m_done, &DoneCounter::OnDone);
    l_pFade->Start(0.0f, 1.0f, 0.5f);
    Frame(0.25f);
    EXPECT_NE(l_alive.Get(), nullptr);
    // 0.25 + 0.5 seconds passes the 0.5 second length, so the fade ends in this frame, calls back
    // once and is deleted while the manager is stepping its panels.
    Frame(0.5f);
    EXPECT_EQ(l_alive.Get(), nullptr);
    EXPECT_EQ(m_done.m_nCalls, 1);
    // One more frame shows that the manager no longer steps the deleted panel.
    Frame(0.5f);
}

TEST_F(FadeTest, StartingAFadePutsThePointerBackOverIt)
{
    CPanelFade l_fade("tst_fade");
    l_fade.Start(0.0f, 1.0f, 1.0f);
    const List<Gob*>& r_objects = m_pGui->GetOverlay()->m_pScene->GetObjects();
    // -1 stands for not found. The assertion that the fade's index is at least 0 also covers the
    // pointer, since the pointer's index must then be greater still.
    int32_t l_nFade = -1;
    int32_t l_nPointer = -1;
    for (int32_t i = 0; i < r_objects.Num(); ++i) {
        l_nFade = r_objects[i] == l_fade.m_pModel ? i : l_nFade;
        l_nPointer = r_objects[i] == m_pGui->GetPointer() ? i : l_nPointer;
    }
    ASSERT_GE(l_nFade, 0);
    EXPECT_GT(l_nPointer, l_nFade);
}

TEST_F(FadeTest, AFadeClosedOverAnEmptyOverlayNeverPutsTheOverlayAmongTheLayers)
{
    // A manager without its pointer and placeholder: the fade's model is all its Overlay holds.
    delete m_pGui->m_pPointer;
    // Cleared after the delete so that neither the fade nor the teardown meets a dangling pointer.
    m_pGui->m_pPointer = nullptr;
    delete m_pGui->m_pPlaceholder;
    m_pGui->m_pPlaceholder = nullptr;
    CPanelFade l_fade("tst_fade");
    l_fade.Start(0.0f, 1.0f, 1.0f);
    // Closing takes the last object out of the Overlay and the second Start puts one back. That
    // passage from empty to filled must not enter the Overlay into m_layers, although m_bListed
    // stays 1 throughout.
    l_fade.Close(0);
    l_fade.Start(0.0f, 1.0f, 1.0f);
    EXPECT_EQ(m_pGui->m_layers.Contains(m_pGui->GetOverlay()), 0);
    EXPECT_EQ(m_pGui->GetOverlay()->m_bListed, 1);
}

// ---- The screen fade ----

struct SpeedCase {
    float m_fSpeed;
    float m_fSeconds;
};
void PrintTo(const SpeedCase& a_case, std::ostream* a_pOut) { *a_pOut << "speed " << a_case.m_fSpeed; }

class ScreenFadeSpeedTest : public FadeTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ScreenFadeSpeedTest, TheSpeedChoosesTheLengthByExactValue)
{
    CPanelScreenFade l_fade;
    l_fade.SetSpeed(GetParam().m_fSpeed);
    // SetSpeed fills the remaining time along with the length, so a fade started afterwards has
    // its full time to run.
    EXPECT_EQ(l_fade.m_fDuration, GetParam().m_fSeconds);
    EXPECT_EQ(l_fade.m_fRemaining, GetParam().m_fSeconds);
}

// The last two speeds match none of the values before them and get one second. 0.02 lies between
// 0.017 and 0.25, so a length between theirs would show that the speeds were being interpolated.
INSTANTIATE_TEST_SUITE_P(Speeds, ScreenFadeSpeedTest,
                         ::testing::Values(SpeedCase{0.003f, 3.0f}, SpeedCase{0.005f, 2.0f}, SpeedCase{0.01f, 1.5f},
                                           SpeedCase{0.017f, 1.0f}, SpeedCase{0.25f, 0.5f}, SpeedCase{0.02f, 1.0f},
                                           SpeedCase{0.0f, 1.0f}));

TEST_F(FadeTest, AScreenFadeOutClearsTheBlackAndClosesItsPanel)
{
    CPanelScreenFade l_fade;
    EXPECT_FALSE(l_fade.IsOpen());
    // This speed gives a length of 0.5 seconds, on which the opacities below depend.
    l_fade.SetSpeed(0.25f);
    l_fade.StartFade(1);
    EXPECT_TRUE(l_fade.IsOpen());
    EXPECT_FLOAT_EQ(ModelAlpha(l_fade), 1.0f);
    // Unlike CPanelFade, the screen fade returns 0 from an update in which it ran. The blackness
    // falls to 1 - 0.125 / 0.5 = 0.75.
    EXPECT_EQ(l_fade.Update(0.125f), 0);
    EXPECT_FLOAT_EQ(l_fade.m_fBlackness, 0.75f);
    EXPECT_FLOAT_EQ(ModelAlpha(l_fade), 0.75f);
    EXPECT_EQ(l_fade.m_pModel->m_aColorShift[0], 0.0f) << "a shift to black";
    // Passes the end. Once the black is gone the panel closes itself, and the remaining time is
    // left at -1 instead of 0.
    l_fade.Update(0.5f);
    EXPECT_FALSE(l_fade.IsOpen());
    EXPECT_EQ(l_fade.m_bFading, 0);
    EXPECT_EQ(l_fade.m_fRemaining, -1.0f);
    EXPECT_EQ(l_fade.m_fBlackness, 0.0f);
}

TEST_F(FadeTest, AScreenFadeInStaysOpenAndBlack)
{
    CPanelScreenFade l_fade;
    l_fade.SetSpeed(0.005f);
    l_fade.StartFade(0);
    EXPECT_FLOAT_EQ(ModelAlpha(l_fade), 0.0f);
    // Stepped by the manager instead of a direct Update call. The length is 2 seconds, so the
    // blackness is 0.5 / 2 = 0.25.
    Frame(0.5f);
    EXPECT_FLOAT_EQ(l_fade.m_fBlackness, 0.25f);
    Frame(2.0f);
    EXPECT_TRUE(l_fade.IsOpen());
    EXPECT_EQ(l_fade.m_fBlackness, 1.0f);
    EXPECT_EQ(l_fade.m_bFading, 0);
    Frame(1.0f);
    EXPECT_EQ(l_fade.m_fBlackness, 1.0f);
    // A fade to black does not close its panel, so the screen stays covered until StopFade is
    // called.
    l_fade.StopFade();
    EXPECT_FALSE(l_fade.IsOpen());
}

TEST_F(FadeTest, AScreenFadeWithoutALengthDoesNotRunAndBlackNeedsNone)
{
    CPanelScreenFade l_fade;
    // Started without SetSpeed, so there is no length to run over: an update changes no blackness,
    // yet the fade still counts as fading.
    l_fade.StartFade(0);
    l_fade.Update(1.0f);
    EXPECT_EQ(l_fade.m_fBlackness, 0.0f);
    EXPECT_EQ(l_fade.m_bFading, 1);
    // Sets full black directly, without an update or a length, and works even while the stalled
    // fade is marked as running.
    l_fade.ShowBlack();
    EXPECT_EQ(l_fade.m_fBlackness, 1.0f);
    EXPECT_FLOAT_EQ(ModelAlpha(l_fade), 1.0f);
    EXPECT_TRUE(l_fade.IsOpen());
}

}  // namespace panelfade_test
