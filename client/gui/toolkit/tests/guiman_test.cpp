// The GUI manager with synthesised pointer positions and buttons over generated panels: picking,
// presses inside and outside a modal top panel, double clicks, capture, the wheel, tooltip timing,
// depths and their renumbering, the shade, escapes and the clipboard.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "clientgui/guiicon.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/paneltextbubble.h"
#include "guitoolkitfixture.h"
#include "lumarin/engineswitches.h"
#include "lumarin/scene.h"
#include "platform/windowpump.h"
#include "tavbase/tlktable.h"
#include "tavinput/tavinput.h"
#include "testsupport/guirecorder.h"

namespace guiman_test {

using guitoolkit_test::GuiToolkitTest;
using guitoolkit_test::RecordingPanel;
using qdv::test::RecordingGuiObject;

// A control that records presses and answers the wheel as told.
class Control : public RecordingGuiObject {
public:
    // The pointer is stored as it comes, null included, so one null entry (a press on nothing) can
    // be told from an empty vector (no call at all).
    void OnFocusClick(CGuiObject* a_pClicked) override { m_aFocusClicks.push_back(a_pClicked); }
    void OnLeftButtonDown() override
    {
        // The base call has to stay: tests also read m_nLeftDowns, which this class does not count
        // itself. The manager's double click flag is sampled here, during the press, giving one 0
        // or 1 for each press.
        RecordingGuiObject::OnLeftButtonDown();
        m_aDoubleClicks.push_back(GetGuiMan()->m_bDoubleClick);
    }
    int OnMouseWheel(int32_t a_nDelta) override
    {
        // The delta is recorded before the answer is given, so a wheel turn the control passes on
        // is seen as well as one it takes.
        m_aWheel.push_back(a_nDelta);
        return m_nWheelAnswer;
    }
    int KeepsCapture() override { return m_nKeepsCapture; }
    // Only counted: no bubble is put up, so the delay tests need neither the dialog font nor a
    // bubble model.
    void ShowTooltip() override { ++m_nTooltips; }

    std::vector<CGuiObject*> m_aFocusClicks;
    std::vector<int32_t> m_aDoubleClicks;
    std::vector<int32_t> m_aWheel;
    // 0 lets the wheel go on to the parent, anything a test wants taken is set to 1.
    int32_t m_nWheelAnswer = 0;
    int32_t m_nKeepsCapture = 0;
    int32_t m_nTooltips = 0;
};

constexpr int32_t kScreenHeightForWarp = guitoolkit_test::kScreenHeight;

// Adds to the toolkit fixture a way to put controls on a panel, a pointer move that starts a new
// frame, and a clean-up of the text settings that outlive a test.
class GuiManTest : public GuiToolkitTest {
protected:
    // A control of the small model at a screen pixel, hung on the panel (parent link) and drawn in
    // the panel's layer.
    void Place(Control& r_control, CPanel& a_panel, int32_t a_nX, int32_t a_nY, float a_fZ)
    {
        // The model has to be loaded first, as GetModel() is used below. Callers open their panel
        // first, at depth 0, so a control at z 0.5 lies in front of it and wins the pick. The
        // model is put straight into the layer's scene, and the tests that call this take it out
        // again with SetScene(nullptr) before their locals go.
        r_control.LoadModel("tst_small");
        r_control.m_pParent = &a_panel;
        const Vector l_vGui = m_pGui->ScreenToGui(a_nX, a_nY, a_fZ);
        r_control.GetModel()->SetPosition(l_vGui.x, l_vGui.y, l_vGui.z);
        r_control.GetModel()->SetScene(a_panel.GetLayer()->m_pScene);
    }
    void PointAt(int32_t a_nX, int32_t a_nY)
    {
        // A frame's first pick can stand for the whole frame, so a new frame must begin before the
        // pointer moves. Without it a press could still be given to the object under the earlier
        // position.
        Frame();
        m_pGui->OnMouseMove(a_nX, a_nY);
    }
    void TearDown() override
    {
        GuiToolkitTest::TearDown();
        // Double-byte text and the code page are set through free functions and not on the
        // manager, so ClipboardTest's choices would reach the tests after it. Undoing them here
        // also covers a test that an ASSERT ended early.
        ResetDoubleByteText();
        qdv::window::SetTextCodePage(1252);
    }
};

TEST_F(GuiManTest, PickingAnswersTheFrontMostOwnerNeverThePointerAndCachesWithinAFrame)
{
    RecordingPanel l_back;
    RecordingPanel l_front;
    OpenAt(l_back, "tst_wide", 10, 10);
    OpenAt(l_front, "tst_small", 50, 40);
    Frame();
    // The wide panel covers x 10 to 130 and y 10 to 90, the small one x 50 to 90 and y 40 to 70.
    // So (60, 50) lies on both, (20, 20) on the back one alone and (190, 140) on neither.
    EXPECT_EQ(m_pGui->PickObject(60, 50, 1), &l_front);
    EXPECT_EQ(m_pGui->PickObject(20, 20, 1), &l_back);
    EXPECT_EQ(m_pGui->PickObject(190, 140, 1), nullptr);
    // The pointer model lies right under the pick point: it is never the answer.
    m_pGui->OnMouseMove(190, 140);
    EXPECT_EQ(m_pGui->PickObject(191, 141, 1), nullptr);

    Frame();
    // A last argument of 0 accepts the answer already found in this frame, while 1 tests the point
    // anew. That is why (20, 20) gave the back panel above and gives the front one here; the
    // Frame() before dropped the older answer.
    EXPECT_EQ(m_pGui->PickObject(60, 50, 0), &l_front);
    const int32_t l_nTests = m_pGui->GetHitTestCount();
    EXPECT_EQ(m_pGui->PickObject(20, 20, 0), &l_front) << "the frame's first pick stands";
    EXPECT_EQ(m_pGui->GetHitTestCount(), l_nTests) << "no hit test for the second pick";
}

struct OutsideCase {
    const char* m_pName;
    // What the popup answers when told of the press: 1 ends the press there, 0 sends it on to
    // whatever lies under the pointer.
    int32_t m_nOutsideAnswer;
    bool m_bPressReachesTheControl;
};

void PrintTo(const OutsideCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class ClickOutsideTest : public GuiManTest, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(ClickOutsideTest, APressOutsideAModalTopPanelIsSwallowedOrPassedAsItAnswers)
{
    RecordingPanel l_owner;
    OpenAt(l_owner, "tst_wide", 0, 0);
    Control l_behind;
    Place(l_behind, l_owner, 10, 10, 0.5f);
    RecordingPanel l_popup;
    l_popup.m_pOwner = &l_owner;
    l_popup.m_nClickOutsideAnswer = GetParam().m_nOutsideAnswer;
    l_popup.LoadModel("tst_small");
    // The popup covers x 150 to 190 and y 100 to 130, well away from the press at (15, 15), which
    // falls on the control.
    l_popup.SetScreenPosition(150, 100);
    l_popup.OpenOnTop();
    PointAt(15, 15);
    // The press counts as the GUI's in both cases, since either the popup or the control behind it
    // has used it. The popup is asked once each time; only the control's count differs.
    EXPECT_EQ(m_pGui->OnLeftButtonDown(0), 1);
    EXPECT_EQ(l_popup.m_nClicksOutside, 1);
    EXPECT_EQ(l_behind.m_nLeftDowns, GetParam().m_bPressReachesTheControl ? 1 : 0);
    l_behind.GetModel()->SetScene(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, ClickOutsideTest,
                         ::testing::Values(OutsideCase{"Swallowed", 1, false}, OutsideCase{"PassedOn", 0, true}),
                         [](const ::testing::TestParamInfo<OutsideCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(GuiManTest, APressOnEmptySpaceIsTheGamesButTheFocusHolderHearsIt)
{
    // This control is given no model, so no pick can find it: whatever it hears comes through the
    // focus alone.
    Control l_edit;
    m_pGui->SetFocus(&l_edit);
    PointAt(190, 140);
    // 0 tells the caller that the GUI did not use the press. The focus holder is still told, with
    // null for the object clicked.
    EXPECT_EQ(m_pGui->OnLeftButtonDown(0), 0);
    EXPECT_EQ(l_edit.m_aFocusClicks, (std::vector<CGuiObject*>{nullptr}));
}

TEST_F(GuiManTest, ADoubleClickPairsOnlyWithTheSameObjectPressedLast)
{
    RecordingPanel l_panel;
    OpenAt(l_panel, "tst_wide", 0, 0);
    Control l_a;
    Control l_b;
    Place(l_a, l_panel, 10, 10, 0.5f);
    Place(l_b, l_panel, 60, 10, 0.5f);
    // The argument of OnLeftButtonDown is 1 when the press is reported as the second of a double
    // click. The manager accepts that only if the same object had the press before: l_a gets 0,
    // then 1; l_b is pressed in between; so the next 1 on l_a comes out as 0.
    PointAt(15, 15);
    m_pGui->OnLeftButtonDown(0);
    m_pGui->OnLeftButtonUp();
    m_pGui->OnLeftButtonDown(1);
    m_pGui->OnLeftButtonUp();
    PointAt(65, 15);
    m_pGui->OnLeftButtonDown(0);
    PointAt(15, 15);
    m_pGui->OnLeftButtonDown(1);
    EXPECT_EQ(l_a.m_aDoubleClicks, (std::vector<int32_t>{0, 1, 0}));
    l_a.GetModel()->SetScene(nullptr);
    l_b.GetModel()->SetScene(nullptr);
}

struct CaptureCase {
    const char* m_pName;
    // Bit 0x1 ends the capture at the left release. With 0, or with 0x4 alone, the left release
    // leaves it in place.
    int32_t m_nFlags;
    // The holder's answer to KeepsCapture(): 1 overrides flag 0x1, as the second case shows.
    int32_t m_nKeeps;
    bool m_bStillHeld;
};

void PrintTo(const CaptureCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class CaptureTest : public GuiManTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureTest, TheLeftReleaseEndsACaptureOfFlagOneUnlessTheHolderKeepsIt)
{
    Control l_holder;
    l_holder.m_nKeepsCapture = GetParam().m_nKeeps;
    // The holder has no model and no pointer is placed: a captured press and release go straight
    // to the holder without a pick.
    m_pGui->SetCapture(&l_holder, GetParam().m_nFlags);
    EXPECT_EQ(m_pGui->OnLeftButtonDown(0), 1);
    EXPECT_EQ(m_pGui->OnLeftButtonUp(), 1);
    EXPECT_EQ(l_holder.m_nLeftDowns, 1);
    EXPECT_EQ(l_holder.m_nLeftUps, 1);
    EXPECT_EQ(m_pGui->GetCapture() == &l_holder, GetParam().m_bStillHeld);
    // The loss is reported to the holder exactly when the capture ends, so this count has to agree
    // with GetCapture() above.
    EXPECT_EQ(l_holder.m_nCaptureLost, GetParam().m_bStillHeld ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Flags, CaptureTest,
                         ::testing::Values(CaptureCase{"ReleasedOnTheLeftRelease", 0x1, 0, false},
                                           CaptureCase{"KeptByTheHolder", 0x1, 1, true},
                                           CaptureCase{"FlagsZeroSurvive", 0, 0, true},
                                           CaptureCase{"TheRightReleaseFlagLeavesTheLeftAlone", 0x4, 0, true}),
                         [](const ::testing::TestParamInfo<CaptureCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(GuiManTest, TheWheelGoesUpTheParentsUntilOneTakesIt)
{
    RecordingPanel l_panel;
    OpenAt(l_panel, "tst_wide", 0, 0);
    Control l_list;
    Place(l_list, l_panel, 10, 10, 0.5f);
    PointAt(15, 15);
    // The control answers 0, so the same -2 goes on to its m_pParent, which Place set. One turn of
    // the wheel therefore leaves one entry in each of the two lists.
    EXPECT_EQ(m_pGui->OnMouseWheel(-2), 1);
    EXPECT_EQ(l_list.m_aWheel, (std::vector<int32_t>{-2}));
    EXPECT_EQ(l_panel.m_aWheel, (std::vector<int32_t>{-2}));
    l_list.m_nWheelAnswer = 1;
    EXPECT_EQ(m_pGui->OnMouseWheel(3), 1);
    // The control now takes the turn, so the panel still has only the -2 and never hears the 3.
    EXPECT_EQ(l_panel.m_aWheel.size(), 1u);
    l_list.GetModel()->SetScene(nullptr);
}

struct HoverCase {
    const char* m_pName;
    // Pixels to the right of x = 10, where the tooltip was first shown.
    int32_t m_nMove;
    bool m_bRestarts;
};

void PrintTo(const HoverCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class TooltipDelayTest : public GuiManTest, public ::testing::WithParamInterface<HoverCase> {};

TEST_P(TooltipDelayTest, AMoveWithinThirtyTwoPixelsOfTheTooltipsAnchorKeepsTheDelayRunning)
{
    RecordingPanel l_panel;
    OpenAt(l_panel, "tst_wide", 0, 0);
    Control l_control;
    l_control.m_pParent = &l_panel;
    l_control.m_nFlags |= CGuiObject::kFlagRefreshingTooltip;
    // Placed by hand and not with Place, for a longer model: 100 by 10 pixels from (5, 5), as one
    // GUI unit is 100 pixels. Both moves, to x = 42 and x = 43, stay on this one control, so only
    // the distance decides. The quad must be written before it can be loaded.
    WriteQuad("tst_long", 100, 10, {9, 9, 9});
    l_control.LoadModel("tst_long");
    l_control.GetModel()->SetPosition(0.05f, 0.05f, 0.5f);
    l_control.GetModel()->SetScene(l_panel.GetLayer()->m_pScene);
    PointAt(10, 10);
    // Times are in microseconds. The first call shows the tooltip and starts a wait of 3,000,000;
    // the 2,000,000 below leave 1,000,000 of it to run after the move.
    m_pGui->UpdateTooltip(100000);
    ASSERT_EQ(l_control.m_nTooltips, 1);
    ASSERT_EQ(m_pGui->m_pTooltipObject, &l_control);
    m_pGui->UpdateTooltip(2000000);
    PointAt(10 + GetParam().m_nMove, 10);
    // Kept, the three seconds have a microsecond left; restarted, the hover delay has run out.
    m_pGui->UpdateTooltip(999999);
    // After 32 pixels the old wait goes on: 1,000,000 less 999,999 leaves 1, so there is still one
    // showing. After 33 pixels the short hover delay was started instead and has run out, which
    // makes two.
    EXPECT_EQ(l_control.m_nTooltips, GetParam().m_bRestarts ? 2 : 1);
    m_pGui->UpdateTooltip(1);
    // Both cases meet at two: the kept wait ends with this last microsecond, while the restarted
    // one has already begun a new three seconds.
    EXPECT_EQ(l_control.m_nTooltips, 2);
    l_control.GetModel()->SetScene(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Moves, TooltipDelayTest,
                         ::testing::Values(HoverCase{"ThirtyTwoPixels", 32, false},
                                           HoverCase{"ThirtyThreePixels", 33, true}),
                         [](const ::testing::TestParamInfo<HoverCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(GuiManTest, ARefreshingTooltipIsShownAgainEveryThreeSeconds)
{
    RecordingPanel l_panel;
    OpenAt(l_panel, "tst_wide", 0, 0);
    Control l_control;
    Place(l_control, l_panel, 10, 10, 0.5f);
    // This flag is what has the tooltip shown again; it must be set before the first showing
    // starts the count.
    l_control.m_nFlags |= CGuiObject::kFlagRefreshingTooltip;
    PointAt(15, 15);
    m_pGui->UpdateTooltip(100000);
    EXPECT_EQ(l_control.m_nTooltips, 1);
    // 2,999,999 and the 1 that follows make up the three seconds, so the two calls pin the limit
    // to the microsecond.
    m_pGui->UpdateTooltip(2999999);
    EXPECT_EQ(l_control.m_nTooltips, 1);
    m_pGui->UpdateTooltip(1);
    EXPECT_EQ(l_control.m_nTooltips, 2);
    l_control.GetModel()->SetScene(nullptr);
}

TEST_F(GuiManTest, InstantTooltipsShowAtOnceAndTurnedOffTheDelayComesBack)
{
    RecordingPanel l_panel;
    OpenAt(l_panel, "tst_wide", 0, 0);
    Control l_control;
    Place(l_control, l_panel, 10, 10, 0.5f);
    PointAt(15, 15);
    // The pointer must already rest on the control. The tooltip then comes from this call itself,
    // with no UpdateTooltip between.
    m_pGui->SetInstantTooltips(1);
    EXPECT_EQ(l_control.m_nTooltips, 1) << "shown at once";
    EXPECT_EQ(m_pGui->m_nHoverDelay, 1);
    // -1 stands for no countdown. This control was not given kFlagRefreshingTooltip, so nothing is
    // left to wait for once its tooltip has been shown.
    EXPECT_EQ(m_pGui->m_nTooltipCountdown, -1) << "stopped";

    m_pGui->SetInstantTooltips(0);
    EXPECT_EQ(m_pGui->m_nHoverDelay, m_pGui->m_nTooltipDelay);
    l_control.GetModel()->SetScene(nullptr);
}

TEST_F(GuiManTest, SixtyFourOpeningsRenumberTheDepthsAndTheNewestPanelStaysFrontMost)
{
    RecordingPanel l_kept;
    OpenAt(l_kept, "tst_small", 0, 0);
    EXPECT_FLOAT_EQ(l_kept.m_fDepth, 0.0f);
    RecordingPanel l_cycled;
    l_cycled.LoadModel("tst_small");
    // Closing gives no depth back: each opening takes the next step of 10.24, even with just two
    // panels in use. The last pass, i = 63, stands at 645.12.
    for (int i = 1; i < 64; ++i) {
        l_cycled.Open();
        EXPECT_NEAR(l_cycled.m_fDepth, 10.24f * static_cast<float>(i), 1e-3);
        l_cycled.Close(0);
    }
    // The 64th entry brings the next depth to 655.36: everything is renumbered in list order.
    l_cycled.Open();
    EXPECT_FLOAT_EQ(l_kept.m_fDepth, 10.24f);
    EXPECT_FLOAT_EQ(l_cycled.m_fDepth, 20.48f);
    EXPECT_NEAR(l_cycled.GetModel()->GetPosition().z, 20.48f, 1e-3) << "the authored z of 0 stays under the depth";
    EXPECT_GT(l_cycled.GetModel()->GetPosition().z, l_kept.GetModel()->GetPosition().z);
    // Renumbering gives the open panels steps from 10.24 upwards, not from 0. With two open they
    // stand at 10.24 and 20.48, and the next opening gets 30.72.
    EXPECT_FLOAT_EQ(m_pGui->m_fNextDepth, 30.72f);
}

TEST_F(GuiManTest, ClosingTheUpperOfTwoModalPanelsPutsTheShadeBehindTheLower)
{
    RecordingPanel l_owner;
    OpenAt(l_owner, "tst_wide", 0, 0);
    RecordingPanel l_lower;
    l_lower.m_pOwner = &l_owner;
    l_lower.LoadModel("tst_small");
    l_lower.OpenOnTop();
    RecordingPanel l_upper;
    l_upper.m_pOwner = &l_lower;
    l_upper.LoadModel("tst_small");
    l_upper.OpenOnTop();
    // The manager has a single shade that moves from panel to panel. The pointer is kept over the
    // close below, so the later checks are on the same object.
    Gob* l_pShade = m_pGui->m_pShade;
    ASSERT_NE(l_pShade, nullptr);
    EXPECT_FLOAT_EQ(l_pShade->GetPosition().z, l_upper.GetModel()->GetPosition().z - 0.16f);
    // The lower panel was told that it is no longer on top when the upper one opened over it.
    EXPECT_EQ(l_lower.m_nLeftTop, 1);

    l_upper.CloseOnTop(0);
    EXPECT_EQ(m_pGui->GetTopPanel(), &l_lower);
    // Three things have to follow the new top panel: the shade's scene, its z (0.16 behind the
    // panel) and its place in the scene's object list, which is checked apart from the z.
    EXPECT_EQ(l_pShade->GetScene(), l_lower.GetLayer()->m_pScene);
    EXPECT_FLOAT_EQ(l_pShade->GetPosition().z, l_lower.GetModel()->GetPosition().z - 0.16f);
    const List<Gob*>& r_objects = l_lower.GetLayer()->m_pScene->GetObjects();
    const int32_t l_nShade = r_objects.IndexOf(l_pShade);
    const int32_t l_nPanel = r_objects.IndexOf(l_lower.GetModel());
    EXPECT_EQ(l_nShade + 1, l_nPanel) << "the shade is drawn just before the panel";
    EXPECT_EQ(l_upper.m_nLeftTop, 1);
}

TEST_F(GuiManTest, ASunkTopPanelStaysOpenBeneathThePanelsThatWereOnTop)
{
    RecordingPanel l_menu;
    l_menu.LoadModel("tst_small");
    l_menu.OpenOnTop();
    RecordingPanel l_blocker;
    l_blocker.LoadModel("tst_small");
    l_blocker.OpenOnTop();
    ASSERT_EQ(m_pGui->GetTopPanel(), &l_blocker);
    // The order from the bottom changes from menu, blocker to blocker, menu. The sunk panel is
    // neither closed nor told to cancel.
    m_pGui->SinkTopPanel(&l_blocker);
    EXPECT_EQ(m_pGui->GetTopPanel(), &l_menu);
    EXPECT_TRUE(l_blocker.IsOpen());
    // Sinking the bottom panel changes nothing; closing the menu leaves the blocker on top.
    m_pGui->SinkTopPanel(&l_blocker);
    EXPECT_EQ(m_pGui->GetTopPanel(), &l_menu);
    l_menu.CloseOnTop(0);
    EXPECT_EQ(m_pGui->GetTopPanel(), &l_blocker);
    l_blocker.CloseOnTop(0);
    EXPECT_EQ(m_pGui->GetTopPanel(), nullptr);
}

TEST_F(GuiManTest, CancellingTopPanelsWalksAgainFromTheTopWhileThePanelsCloseThemselves)
{
    RecordingPanel l_first;
    RecordingPanel l_second;
    RecordingPanel l_stubborn;
    // The order of this list is the order of opening, so l_stubborn lies at the bottom and
    // l_second on top.
    for (RecordingPanel* l_pPanel : {&l_stubborn, &l_first, &l_second}) {
        l_pPanel->LoadModel("tst_small");
        l_pPanel->OpenOnTop();
    }
    l_first.m_bEscapeCloses = true;
    l_second.m_bEscapeCloses = true;
    // l_second closes on its escape and leaves the stack during the walk, then l_first does the
    // same. l_stubborn keeps m_bEscapeCloses unset and stays, and the walk has to end there and
    // not ask it for ever.
    m_pGui->CancelTopPanels();
    EXPECT_EQ(m_pGui->GetTopPanel(), &l_stubborn);
    EXPECT_EQ(l_stubborn.m_nEscapes, 1) << "the bottom is asked once and then passed";
    // With only the refusing panel left, the escape is reported as not taken.
    EXPECT_EQ(m_pGui->TopPanelEscape(), 0);
}

// A top panel whose completion ends the game (the quit question's OK) meets the cancelling of
// every top panel inside its own close: it is not cancelled again, the others are.
TEST_F(GuiManTest, CancellingTopPanelsFromAClosingPanelsCallbackPassesThatPanel)
{
    RecordingPanel l_below;
    RecordingPanel l_closing;
    for (RecordingPanel* l_pPanel : {&l_below, &l_closing}) {
        l_pPanel->LoadModel("tst_small");
        l_pPanel->OpenOnTop();
        l_pPanel->m_bEscapeCloses = true;
    }
    // The callback captures nothing and receives the manager through its user pointer, which has
    // to be cast back to CGuiMan.
    l_closing.SetDoneCallback([](CPanel*, uint32_t, void* a_pGui) { static_cast<CGuiMan*>(a_pGui)->CancelTopPanels(); },
                              m_pGui.get());
    // The calls nest: CloseOnTop runs the callback, the callback runs CancelTopPanels, and that
    // sends an escape to l_below, which closes, all before CloseOnTop returns. l_closing must be
    // passed over, or it would be asked to close inside its own close.
    l_closing.CloseOnTop(1);
    EXPECT_EQ(l_closing.m_nEscapes, 0);
    EXPECT_EQ(l_below.m_nEscapes, 1);
    EXPECT_FALSE(l_below.IsOpen());
    EXPECT_EQ(m_pGui->GetTopPanel(), nullptr);
}

struct ClipboardCase {
    const char* m_pName;
    // What the clipboard holds, always as UTF-8; m_sExpected holds the bytes after conversion to
    // the code page.
    std::string m_sUtf8;
    bool m_bAvailable;
    // Any value but 1252 also makes the test turn on double-byte text.
    uint32_t m_nCodePage;
    std::string m_sExpected;
};

void PrintTo(const ClipboardCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class ClipboardTest : public GuiManTest, public ::testing::WithParamInterface<ClipboardCase> {};

TEST_P(ClipboardTest, AnswersTheTextInTheGamesCodePageOrNothing)
{
    const ClipboardCase& r_case = GetParam();
    m_env.Clipboard().m_sText = r_case.m_sUtf8;
    m_env.Clipboard().m_bAvailable = r_case.m_bAvailable;
    ASSERT_TRUE(qdv::window::SetTextCodePage(r_case.m_nCodePage));
    // Double-byte text is on with a talk table of a double-byte language.
    CTlkTable l_talkTable;
    CTlkTable* l_pOldTable = g_pTlkTable;
    // The global points to a local table only for the length of the read. It is put back before
    // the expectations, so it never outlives l_talkTable.
    g_pTlkTable = &l_talkTable;
    if (r_case.m_nCodePage != 1252) {
        SetDoubleByteText();
    }
    const CTavString l_sText = m_pGui->GetClipboardText();
    g_pTlkTable = l_pOldTable;
    // CStr() is tested for null first, because a std::string must not be built from a null
    // pointer. Null and an empty text both count as nothing here.
    EXPECT_EQ(std::string(l_sText.CStr() != nullptr ? l_sText.CStr() : ""), r_case.m_sExpected);
    // The clipboard is read once in every case, including those that end with an empty answer.
    EXPECT_EQ(m_env.Clipboard().m_nReads, 1);
}

// Builds the long clipboard texts; a count of 0 gives an empty string.
std::string Repeat(const std::string& a_s, int a_nTimes)
{
    std::string l_s;
    for (int i = 0; i < a_nTimes; ++i) {
        l_s += a_s;
    }
    return l_s;
}

// The length limit counts converted bytes, not UTF-8 ones. 127 characters of two bytes and an "a"
// make 255 and come through whole; 128 characters make 256, and then the answer is empty and not a
// shortened text.
INSTANTIATE_TEST_SUITE_P(
    Texts, ClipboardTest,
    ::testing::Values(ClipboardCase{"PlainText", "Hello", true, 1252, "Hello"},
                      ClipboardCase{"SingleByteAccents", "caf\xC3\xA9", true, 1252, "caf\xE9"},
                      ClipboardCase{"Unavailable", "Hello", false, 1252, ""},
                      ClipboardCase{"DoubleByte", "\xE4\xB8\x80", true, 936, "\xD2\xBB"},
                      ClipboardCase{"DoubleByteFillsTheBuffer", Repeat("\xE4\xB8\x80", 127) + "a", true, 936,
                                    Repeat("\xD2\xBB", 127) + "a"},
                      ClipboardCase{"DoubleBytePastTheBufferIsNothing", Repeat("\xE4\xB8\x80", 128), true, 936, ""},
                      ClipboardCase{"DoubleByteWithoutAFormIsNothing", "\xF0\x9F\x98\x80", true, 936, ""}),
    [](const ::testing::TestParamInfo<ClipboardCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(GuiManTest, TheClearColourIsReadWhateverTheLocaleSays)
{
    const char* l_pOld = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text that the returned
    // pointer leads to.
    const std::string l_sOld = l_pOld != nullptr ? l_pOld : "C";
    // German writes the decimal point as a comma, so a number parser that follows the locale would
    // stop at the point and read "0.5" as 0. The old locale is put back before the checks.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    m_pGui->SetClearColorCommand("0.5 0.25 1");
    std::setlocale(LC_NUMERIC, l_sOld.c_str());
    EXPECT_FLOAT_EQ(m_pGui->GetClearColor()[0], 0.5f);
    EXPECT_FLOAT_EQ(m_pGui->GetClearColor()[1], 0.25f);
    EXPECT_FLOAT_EQ(m_pGui->GetClearColor()[2], 1.0f);
    EXPECT_FLOAT_EQ(m_pGui->GetClearColor()[3], 0.0f) << "a missing value is 0";
}

TEST_F(GuiManTest, GuiSoundsPlayOnceThroughTheSoundSystem)
{
    m_pGui->PlayGuiSound("gui_button");
    EXPECT_EQ(m_env.GuiSounds(), (std::vector<std::string>{"gui_button"}));
}

TEST_F(GuiManTest, TheTooltipSitsBelowThePointerOrAboveItNearTheBottomAndStaysOnTheScreen)
{
    // The font and the plate model must exist before the first ShowTooltip, which makes the
    // bubble.
    WriteDialogFont();
    WriteQuad("PNL_BUBBLE1_100", 100, 20, {90, 90, 90});
    // 12 pixels to the right of the pointer is 162, and a plate 100 wide would end at 262. It is
    // moved back to 100 so that it ends at 200. Its y is 100 - 40 = 60, or 0.6 units.
    m_pGui->OnMouseMove(150, 100);
    m_pGui->ShowTooltip(CTavString(""), 0);
    CPanelTextBubble* l_pTip = m_pGui->GetTooltip();
    ASSERT_NE(l_pTip, nullptr);
    const Vector l_vBelow = l_pTip->GetModel()->GetPosition();
    EXPECT_FLOAT_EQ(l_vBelow.x, 1.0f) << "pushed left to keep its 100 pixels on the screen";
    EXPECT_FLOAT_EQ(l_vBelow.y, 0.6f - 0.0001f);
    // Here 40 pixels below the pointer would be -10, off the screen, so the tooltip goes above:
    // the pointer's 30, a gap of 14 and the plate's height of 20 make 64. There is room to the
    // right, so x is 20 + 12 = 32.
    m_pGui->OnMouseMove(20, 30);
    m_pGui->ShowTooltip(CTavString(""), 0);
    ASSERT_EQ(m_pGui->GetTooltip(), l_pTip) << "one bubble is reused";
    const Vector l_vAbove = l_pTip->GetModel()->GetPosition();
    EXPECT_FLOAT_EQ(l_vAbove.x, 0.32f);
    EXPECT_FLOAT_EQ(l_vAbove.y, 0.64f - 0.0001f) << "20 + 30 + 14 pixels";
    EXPECT_EQ(m_pGui->HideTooltip(), 1);
    EXPECT_EQ(m_pGui->GetTooltip(), nullptr);
    // The answer tells whether there was a tooltip to hide, so a second call gives 0.
    EXPECT_EQ(m_pGui->HideTooltip(), 0);
}

// Counts the hover calls it gets.
class Hoverable : public RecordingGuiObject {
public:
    int OnMouseEnter() override { return ++m_nEnters; }
    // Exits answer from 101 upwards and enters from 1, so the value SetMouseOver returns shows
    // which of the two calls it came from.
    int OnMouseExit() override { return 100 + ++m_nExits; }
    int32_t m_nEnters = 0;
    int32_t m_nExits = 0;
};

TEST_F(GuiManTest, HoverEntersEveryCallAndATopPanelKeepsObjectsOutsideItUnhovered)
{
    Hoverable l_first;
    Hoverable l_second;
    EXPECT_EQ(m_pGui->SetMouseOver(&l_first), 1);
    EXPECT_EQ(m_pGui->SetMouseOver(&l_first), 2) << "every call that names the object enters it";
    // l_first is left and l_second entered in one call, and the answer is that of the enter: 1,
    // not 101.
    EXPECT_EQ(m_pGui->SetMouseOver(&l_second), 1);
    EXPECT_EQ(l_first.m_nExits, 1);

    RecordingPanel l_popup;
    l_popup.LoadModel("tst_small");
    l_popup.OpenOnTop();
    EXPECT_EQ(m_pGui->SetMouseOver(&l_first), 101) << "the old one leaves; the outsider is not entered";
    // l_second has been left but is still held as the hovered object, because nothing took its
    // place. The next call therefore leaves it a second time, which gives 102.
    EXPECT_EQ(m_pGui->m_pHovered, &l_second);
    EXPECT_EQ(l_first.m_nEnters, 2);
    EXPECT_EQ(m_pGui->SetMouseOver(nullptr), 102);
    EXPECT_EQ(m_pGui->m_pHovered, nullptr);
}

// The user's side of a drag: its answers, and the flags it heard.
class DragUser {
public:
    int32_t OnDrag(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit)
    {
        m_aHeard.push_back(a_nFlags);
        m_pTracker = a_pTracker;
        m_pHit = a_pHit;
        // The answer goes back through the tracker's report to the manager, which acts on its
        // kDragDropIcon bit.
        return m_nAnswer;
    }
    std::vector<int32_t> m_aHeard;
    CGuiDragTracker* m_pTracker = nullptr;
    CHitInfo* m_pHit = nullptr;
    int32_t m_nAnswer = 0;
};

TEST_F(GuiManTest, ADragCopiesTheIconCapturesThePointerAndEndsTheIconOnTheCallbacksWord)
{
    RecordingGuiObject l_source;
    CGuiIcon l_icon(CResRef("itm_sword"), 0, 1, 3);
    DragUser l_user;
    m_pGui->StartDrag(&l_source, &l_icon, &l_user, &DragUser::OnDrag);
    ASSERT_NE(m_pGui->m_pDragIcon, nullptr);
    // The manager drags a copy of its own, which it can delete when told to; the caller's icon is
    // a local of this test.
    EXPECT_NE(m_pGui->m_pDragIcon, &l_icon);
    EXPECT_EQ(m_pGui->m_pDragIcon->m_nCellsY, 3);
    // The capture goes to the manager's tracker and not to the object the drag began on.
    EXPECT_EQ(m_pGui->GetCapture(), &m_pGui->m_dragTracker);
    EXPECT_EQ(m_pGui->m_dragTracker.AllowsWorldTargeting(), 1);

    CGuiDragTracker& r_tracker = m_pGui->m_dragTracker;
    // The report is called directly, as no pointer is moved here. An answer of 0 leaves the icon
    // in place.
    EXPECT_EQ(r_tracker.m_report(1, &r_tracker, &r_tracker.m_hit), 0);
    EXPECT_EQ(l_user.m_pTracker, &r_tracker);
    EXPECT_EQ(l_user.m_pHit, &r_tracker.m_hit);
    EXPECT_NE(m_pGui->m_pDragIcon, nullptr);
    // A second bit is added to show that the whole answer is handed back, not just the one the
    // manager uses.
    l_user.m_nAnswer = CGuiMan::kDragDropIcon | 0x1;
    EXPECT_EQ(r_tracker.m_report(4, &r_tracker, nullptr), CGuiMan::kDragDropIcon | 0x1);
    EXPECT_EQ(m_pGui->m_pDragIcon, nullptr);
    EXPECT_EQ(r_tracker.m_pIcon, nullptr) << "the tracker lets go of the deleted copy";
    EXPECT_EQ(l_user.m_aHeard, (std::vector<int32_t>{1, 4}));
}

TEST_F(GuiManTest, AResizeCallsTheCallbacksInOrderThenRepositionsEveryPanel)
{
    std::vector<std::string> l_calls;
    m_pGui->AddResizeCallback(
        [&](int32_t a_nWidth, int32_t) { l_calls.push_back("first " + std::to_string(a_nWidth)); }, nullptr);
    m_pGui->AddResizeCallback(
        [&](int32_t, int32_t a_nHeight) { l_calls.push_back("second " + std::to_string(a_nHeight)); }, nullptr);
    RecordingPanel l_panel;
    OpenAt(l_panel, "tst_small", 0, 0);
    // Opening and placing the panel may already have counted, so only the change made by the
    // resize is checked.
    const int32_t l_nBefore = l_panel.m_nRepositions;
    m_pGui->OnScreenResize(320, 240);
    // Each callback writes down a different dimension, so this one comparison covers their order
    // and both arguments.
    EXPECT_EQ(l_calls, (std::vector<std::string>{"first 320", "second 240"}));
    EXPECT_EQ(l_panel.m_nRepositions, l_nBefore + 1);
    EXPECT_EQ(m_pGui->m_nScreenWidth, 320);
}

TEST_F(GuiManTest, ThePointerModeDecidesWhoDrawsThePointerAndWhereAWarpGoes)
{
    CTavInput l_input;
    // The manager belongs to the fixture and outlives l_input, so this link is cleared again on
    // the last line.
    m_pGui->m_pInput = &l_input;
    Scene* l_pOverlay = m_pGui->GetOverlay()->m_pScene;
    ASSERT_NE(m_pGui->GetPointer(), nullptr);

    // In mode 1 the GUI draws the pointer as a model: hiding takes it out of the overlay's scene,
    // showing puts it back, and a warp moves only the model.
    l_input.SetMouseMode(1);
    m_pGui->HideMousePointer();
    EXPECT_EQ(m_pGui->GetPointer()->GetScene(), nullptr);
    m_pGui->ShowMousePointer();
    EXPECT_EQ(m_pGui->GetPointer()->GetScene(), l_pOverlay);
    m_pGui->SetMousePosition(30, 40);
    EXPECT_EQ(l_input.GetPlacedPointerX(), 0) << "the GUI draws the pointer: the system's stays";
    EXPECT_FLOAT_EQ(m_pGui->GetPointer()->GetPosition().z, 742.4f - 84.48f);

    // In mode 0 the system draws the pointer: a warp goes through the input object, and hiding or
    // showing changes m_bSystemCursorShown.
    l_input.SetMouseMode(0);
    m_pGui->SetMousePosition(30, 40);
    EXPECT_EQ(l_input.GetPlacedPointerX(), 30);
    EXPECT_EQ(l_input.GetPlacedPointerY(), kScreenHeightForWarp - 40) << "window rows count from the top";
    m_pGui->HideMousePointer();
    EXPECT_EQ(m_pGui->m_bSystemCursorShown, 0);
    m_pGui->ShowMousePointer();
    EXPECT_EQ(m_pGui->m_bSystemCursorShown, 1);
    m_pGui->m_pInput = nullptr;
}

}  // namespace guiman_test
