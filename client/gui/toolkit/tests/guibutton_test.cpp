// Buttons on the real engine: a panel holds a generated button model on its node "slot", and the
// pointer, the presses and the clock are driven through the GUI manager as the input code does.
#include "guitoolkit/guibutton.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "guitoolkitfixture.h"
#include "tavbase/tavtimers.h"
#include "testsupport/guirecorder.h"

namespace guitoolkit_test {
namespace {

// Screen pixels over the button and over the panel beside it.
constexpr int32_t kOnX = 60;
constexpr int32_t kOnY = 60;
constexpr int32_t kOffX = 150;
constexpr int32_t kOffY = 120;

// Counts its button's callbacks.
class ButtonOwner {
public:
    void OnPress() { ++m_nPresses; }
    void OnClick() { ++m_nClicks; }
    void OnRight() { ++m_nRights; }
    void OnRepeat() { m_aRepeats.push_back(m_nNow); }

    int32_t m_nPresses = 0;
    int32_t m_nClicks = 0;
    int32_t m_nRights = 0;
    // The value of m_nNow at each repeat, so a test can compare exact times.
    std::vector<int64_t> m_aRepeats;
    // Microseconds since the start of the test, moved on by GuiRepeatButtonTest::Wait. It stays 0
    // in the tests that don't use Wait.
    int64_t m_nNow = 0;
};

// Gives the tests a holder panel with a "slot" node, a button model 40 by 20 pixels and an owner
// that counts callbacks. The counts run on through a whole test, so a second click in one test is
// expected as 2.
class GuiButtonTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        WriteQuad("tst_holder", kScreenWidth, kScreenHeight, {10, 10, 10}, {}, {{"slot", 50.0f, 50.0f, 1.0f}});
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ButtonModel("tst_button", 40, 20, {0, 200, 0})));
    }
    // The button's model on the panel's "slot", the owner's callbacks connected.
    void Hang(CGuiButton& r_button, CPanel& r_panel)
    {
        // The panel is opened first because "slot" is a node of the holder model it shows. The
        // button gets its own model before it is attached.
        OpenAt(r_panel, "tst_holder", 0, 0);
        r_button.LoadModel("tst_button");
        ASSERT_EQ(r_button.AttachToNode(&r_panel, "slot"), 1);
        r_button.SetPressCallback(&m_owner, &ButtonOwner::OnPress);
        r_button.SetClickCallback(&m_owner, &ButtonOwner::OnClick);
        r_button.SetRightCallback(&m_owner, &ButtonOwner::OnRight);
    }
    // Each event in a frame of its own, so that every pick sees where the pointer is now.
    void MoveTo(int32_t a_nX, int32_t a_nY)
    {
        Frame();
        m_pGui->OnMouseMove(a_nX, a_nY);
    }
    void Press()
    {
        Frame();
        m_pGui->OnLeftButtonDown(0);
    }
    void Release()
    {
        Frame();
        m_pGui->OnLeftButtonUp();
    }

    RecordingPanel m_panel;
    ButtonOwner m_owner;
};

// A pointer path between press and release, and what it makes of the button.
struct PressPath {
    const char* m_pName;
    // Pointer positions visited while held: true over the button, false beside it.
    std::vector<bool> m_aOver;
    // Clicks expected after the release, either 0 or 1.
    int32_t m_nClicks;
};
void PrintTo(const PressPath& a_path, std::ostream* a_pOut)
{
    *a_pOut << a_path.m_pName;
}

class GuiButtonPressPath : public GuiButtonTest, public ::testing::WithParamInterface<PressPath> {};

// The press calls back at once, while the click waits for the release and depends on where the
// pointer is then. The capture stays with the button while the pointer is away, which is how it
// can look pressed again when the pointer returns. With the path off, on, off the last position
// decides, so no click is counted.
TEST_P(GuiButtonPressPath, ClicksOnlyWhenReleasedOverTheButton)
{
    const PressPath& r_path = GetParam();
    CGuiButton l_button;
    Hang(l_button, m_panel);
    MoveTo(kOnX, kOnY);
    Press();
    EXPECT_EQ(m_owner.m_nPresses, 1);
    EXPECT_TRUE(l_button.IsShowing("down"));
    EXPECT_EQ(m_pGui->GetCapture(), &l_button);
    for (bool l_bOver : r_path.m_aOver) {
        MoveTo(l_bOver ? kOnX : kOffX, l_bOver ? kOnY : kOffY);
        EXPECT_EQ(l_button.IsShowing("down"), l_bOver) << "the button looks pressed exactly while the pointer is on it";
    }
    Release();
    EXPECT_EQ(m_owner.m_nClicks, r_path.m_nClicks);
    EXPECT_TRUE(l_button.IsShowing("up"));
    EXPECT_EQ(m_pGui->GetCapture(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Paths, GuiButtonPressPath,
                         ::testing::Values(PressPath{"StillIsAClick", {}, 1},
                                           PressPath{"DraggedOffIsNoClick", {false}, 0},
                                           PressPath{"OffAndBackOnIsOneClick", {false, true}, 1},
                                           PressPath{"WanderingEndingOffIsNoClick", {false, true, false}, 0}),
                         [](const ::testing::TestParamInfo<PressPath>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(GuiButtonTest, ASilentButtonPlaysNoSoundButOtherwiseWorks)
{
    CGuiButton l_loud;
    Hang(l_loud, m_panel);
    MoveTo(kOnX, kOnY);
    Press();
    Release();
    EXPECT_EQ(m_env.GuiSounds(), std::vector<std::string>{"gui_button"});

    m_env.ClearGuiSounds();
    // The flag is set on a button that has already played its sound, so it must be looked up at
    // the press or release and not just when the button is set up.
    l_loud.m_nFlags |= CGuiObject::kFlagSilent;
    Press();
    Release();
    EXPECT_TRUE(m_env.GuiSounds().empty());
    EXPECT_EQ(m_owner.m_nClicks, 2);
}

TEST_F(GuiButtonTest, ADisabledButtonIgnoresPressesAndPointerAndShowsEncouragementWhenEnabled)
{
    CGuiButton l_button;
    Hang(l_button, m_panel);
    l_button.SetEnabled(0);
    EXPECT_TRUE(l_button.IsShowing("disabled"));
    MoveTo(kOnX, kOnY);
    // Moving the pointer and entering the button are separate steps here: SetMouseOver drives the
    // entry directly.
    m_pGui->SetMouseOver(&l_button);
    EXPECT_TRUE(l_button.IsShowing("disabled")) << "no highlight while disabled";
    Press();
    m_pGui->OnRightButtonDown();
    EXPECT_EQ(m_owner.m_nPresses, 0);
    EXPECT_EQ(m_owner.m_nRights, 0);
    EXPECT_EQ(m_pGui->GetCapture(), nullptr);
    EXPECT_TRUE(m_env.GuiSounds().empty());

    // Encouragement given to a disabled button changes its resting state but not its look.
    // Enabling then shows "encouraged" instead of "up".
    l_button.SetEncouraged(1);
    EXPECT_TRUE(l_button.IsShowing("disabled")) << "kept for later";
    l_button.SetEnabled(1);
    EXPECT_TRUE(l_button.IsShowing("encouraged"));
    EXPECT_STREQ(l_button.m_pRestState, "encouraged");
    l_button.SetEncouraged(0);
    EXPECT_TRUE(l_button.IsShowing("up"));
}

TEST_F(GuiButtonTest, PointerEntryHighlightsAndExitShowsTheRestingState)
{
    CGuiButton l_button;
    Hang(l_button, m_panel);
    // Sets a resting state other than "up", so the exit below proves that the button returns to
    // its own resting state and not to a fixed one.
    l_button.SetModelState("encouraged");
    MoveTo(kOnX, kOnY);
    m_pGui->SetMouseOver(&l_button);
    EXPECT_TRUE(l_button.IsShowing("hilite"));
    m_pGui->SetMouseOver(nullptr);
    EXPECT_TRUE(l_button.IsShowing("encouraged"));
    // A null state puts the resting state back to "up".
    l_button.SetModelState(nullptr);
    EXPECT_TRUE(l_button.IsShowing("up"));
    EXPECT_STREQ(l_button.m_pRestState, "up");
}

TEST_F(GuiButtonTest, RightPressCallsBackAndCancelPressEndsAPressWithoutAClick)
{
    CGuiButton l_button;
    Hang(l_button, m_panel);
    MoveTo(kOnX, kOnY);
    Frame();
    EXPECT_EQ(m_pGui->OnRightButtonDown(), 1);
    EXPECT_EQ(m_owner.m_nRights, 1);

    Press();
    // Cancelling gives up the capture as well as the pressed look. The release that follows
    // therefore finds no press to finish, although the pointer is still over the button.
    l_button.CancelPress();
    EXPECT_TRUE(l_button.IsShowing("up"));
    EXPECT_EQ(m_pGui->GetCapture(), nullptr);
    Release();
    EXPECT_EQ(m_owner.m_nClicks, 0);
}

TEST_F(GuiButtonTest, LosingTheCaptureWhilePressedShowsTheRestingState)
{
    CGuiButton l_button;
    Hang(l_button, m_panel);
    MoveTo(kOnX, kOnY);
    Press();
    qdv::test::RecordingGuiObject l_other;
    // Another object takes the capture in the middle of the press. The button must drop its
    // pressed look at once, since the release will no longer reach it.
    m_pGui->SetCapture(&l_other, 0);
    EXPECT_TRUE(l_button.IsShowing("up"));
    m_pGui->ReleaseCapture(&l_other);
    Release();
    EXPECT_EQ(m_owner.m_nClicks, 0);
}

// A panel whose button's click deletes the panel, as a "close" button of a heap panel does.
class SelfClosingPanel : public CPanelTop {
public:
    // The button is a member of the panel, so it is destroyed while its own click callback is
    // still running. Neither may be touched after this call.
    void OnCloseClicked() { delete this; }
    CGuiButton m_close;
};

TEST_F(GuiButtonTest, AClickThatDeletesTheButtonsPanelLeavesTheGuiSound)
{
    // Must come from the heap, as the click deletes it.
    SelfClosingPanel* l_pPanel = new SelfClosingPanel();
    Hang(l_pPanel->m_close, *l_pPanel);
    // Replaces the click callback that Hang connected to the counting owner.
    l_pPanel->m_close.SetClickCallback(l_pPanel, &SelfClosingPanel::OnCloseClicked);
    MoveTo(kOnX, kOnY);
    Press();
    ASSERT_EQ(m_pGui->GetCapture(), &l_pPanel->m_close);
    Release();
    // The manager held a pointer to the deleted button as its capture, so both the pointer and its
    // flags have to be cleared.
    EXPECT_EQ(m_pGui->GetCapture(), nullptr);
    EXPECT_EQ(m_pGui->m_nCaptureFlags, 0);
    // The GUI goes on working.
    MoveTo(kOffX, kOffY);
    Press();
    Release();
}

// The repeat button held still, timed by the process clock the input code reads.
class GuiRepeatButtonTest : public GuiButtonTest {
protected:
    // Moves the clock and hands the GUI manager the time that passed, as the input code does.
    void Wait(int32_t a_nMicroseconds)
    {
        m_env.Clock().m_nValue += a_nMicroseconds;
        const uint64_t l_nNow = m_timers.GetMicroseconds();
        m_owner.m_nNow += static_cast<int64_t>(l_nNow - m_nLast);
        // This call is what drives the repeats. The owner's time is moved on before it, so a
        // repeat recorded inside it carries the new time.
        m_pGui->UpdateTooltip(static_cast<int32_t>(l_nNow - m_nLast));
        m_nLast = l_nNow;
    }

    CTavTimers m_timers;
    // Declared after m_timers because its initial value is read from it.
    uint64_t m_nLast = m_timers.GetMicroseconds();
};

// A delay has to be exceeded, not just reached. The press repeats at 0; 500000 is too early and
// 500001 fires. Counted from there, 550001 is exactly 50000 later and stays quiet, 550002 fires,
// and a single step of 50001 fires at 600003.
TEST_F(GuiRepeatButtonTest, RepeatsAtThePressAfterHalfASecondAndThenEveryTwentiethOfASecond)
{
    CGuiRepeatButton l_button;
    Hang(l_button, m_panel);
    l_button.SetRepeatCallback(&m_owner, &ButtonOwner::OnRepeat);
    MoveTo(kOnX, kOnY);
    Press();
    Wait(500000);
    Wait(1);
    Wait(50000);
    Wait(1);
    Wait(50001);
    EXPECT_EQ(m_owner.m_aRepeats, (std::vector<int64_t>{0, 500001, 550002, 600003}));
    EXPECT_EQ(m_owner.m_nPresses, 1);
    Release();
    Wait(100000);
    EXPECT_EQ(m_owner.m_aRepeats.size(), 4u) << "no repeat after the release";
}

TEST_F(GuiRepeatButtonTest, TimeOffTheButtonCountsSoARepeatFollowsOnReturn)
{
    CGuiRepeatButton l_button;
    Hang(l_button, m_panel);
    l_button.SetRepeatCallback(&m_owner, &ButtonOwner::OnRepeat);
    MoveTo(kOnX, kOnY);
    Press();
    MoveTo(kOffX, kOffY);
    Wait(700000);
    // The one entry is the repeat made by the press itself.
    EXPECT_EQ(m_owner.m_aRepeats.size(), 1u) << "no repeat while the pointer is off";
    MoveTo(kOnX, kOnY);
    // The 700000 spent beside the button already exceed the first delay, so one microsecond back
    // on it is enough.
    Wait(1);
    EXPECT_EQ(m_owner.m_aRepeats.size(), 2u);

    CGuiRepeatButton l_disabled;
    l_disabled.SetRepeatCallback(&m_owner, &ButtonOwner::OnRepeat);
    l_disabled.SetEnabled(0);
    // Called directly, without a model or a panel, to show that the button itself refuses the
    // press while disabled. The count stays at 2.
    l_disabled.OnLeftButtonDown();
    EXPECT_EQ(m_owner.m_aRepeats.size(), 2u);
}

}  // namespace
}  // namespace guitoolkit_test
