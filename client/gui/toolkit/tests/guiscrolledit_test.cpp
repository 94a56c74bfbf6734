// Scrolling edits on the real engine: a generated frame whose text box holds three lines of the
// dialog font (16 pixels each, 50 pixels of box), with a scroll bar hung in its strip. The bar
// follows the text through the GUI manager's update list; moving the bar, the wheel and typing
// scroll the text.
#include "guitoolkit/guiscrolledit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guitoolkitfixture.h"
#include "lumarin/lumstring.h"
#include "testsupport/imagecompare.h"

namespace guiscrolledit_test {

using guitoolkit_test::GuiToolkitTest;
using guitoolkit_test::kScreenHeight;
using guitoolkit_test::kScreenWidth;
using guitoolkit_test::RecordingPanel;

// Ten lines of 16 pixels make 160 pixels of text. A box of 50 holds three whole lines with 2
// pixels over, so the expected numbers below are 7 for the last first line and 110 for the last
// pixel position.
constexpr const char* kTenLines = "a\nb\nc\nd\ne\nf\ng\nh\ni\nj";
// Where the box's model hangs, in screen pixels.
constexpr int32_t kBoxX = 20;
// Screen y grows upwards here: the tests add to kBoxY to reach the top of the box and subtract to
// go down through its lines.
constexpr int32_t kBoxY = 40;

// Keeps the reports in the order they come. Tests clear the lists after their setup, so that the
// scrolling done there does not count.
struct ScrollListener {
    void OnLine(int32_t a_nLine) { m_aLines.push_back(a_nLine); }
    void OnPixels(int32_t a_nPixels) { m_aPixels.push_back(a_nPixels); }

    std::vector<int32_t> m_aLines;
    std::vector<int32_t> m_aPixels;
};

class GuiScrollEditTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        WriteDialogFont();
        WriteQuad("tst_holder", kScreenWidth, kScreenHeight, {10, 10, 10}, {},
                  {{"slot", static_cast<float>(kBoxX), static_cast<float>(kBoxY), 1.0f}});
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(),
                                             qdv::test::ScrollEditModel("tst_scrolledit", 100, 50, {0, 0, 120})));
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ScrollBarModel("tst_bar", 200, 8, 20)));
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ButtonModel("tst_arrow", 8, 8, {0, 200, 0})));
        m_panel.LoadModel("tst_holder");
        m_panel.SetScreenPosition(0, 0);
    }
    // The box on the panel with the dialog font, its bar bound, holding the text.
    void Build(CGuiScrollEdit& r_box, const char* a_pText, bool a_bBar = true)
    {
        // The model comes first because hanging the box and binding the bar both work on its
        // nodes.
        r_box.LoadModel("tst_scrolledit");
        r_box.AttachToNode(&m_panel, "slot");
        r_box.m_text.SetFont(GuiDialogFont());
        if (a_bBar) {
            r_box.BindScrollBar("tst_bar", "tst_arrow", "tst_arrow");
        }
        r_box.m_text.SetText(a_pText);
        // The listeners are set after the text, so what SetText does at once is not reported. The
        // bar is not refreshed here: a test has to call UpdateScrollBar, run a frame or open the
        // panel before the range fits the text.
        r_box.m_lineScrolled.Set(&m_listener, &ScrollListener::OnLine);
        r_box.m_pixelScrolled.Set(&m_listener, &ScrollListener::OnPixels);
    }
    static int32_t FirstLine(const CGuiScrollEdit& a_box) { return a_box.m_text.GetView().m_nFirstLine; }
    static bool IsUpdating(const CGuiObject& a_object) { return (a_object.m_nFlags & CGuiObject::kFlagUpdating) != 0; }

    // The panel and the listener belong to the fixture and outlive the boxes, which are locals of
    // the test bodies and keep pointers to both.
    RecordingPanel m_panel;
    ScrollListener m_listener;
};

TEST_F(GuiScrollEditTest, TheBarCountsTheLinesBeyondTheWindowAndFollowsTheTextForOneFrame)
{
    CGuiScrollEdit l_box;
    Build(l_box, kTenLines);
    EXPECT_EQ(l_box.m_scrollBar.m_pParent, &l_box);
    EXPECT_NEAR(l_box.m_scrollBar.m_fTrackLength, 50.0f, 0.01f) << "the bar reaches scrollmax";
    EXPECT_NEAR(l_box.m_scrollBar.m_fThumbLength, 0.2f, 1e-6f);
    EXPECT_EQ(l_box.UpdateScrollBar(), 0);
    // The range counts positions, not lines: 10 - 3 + 1 = 8.
    EXPECT_EQ(l_box.m_scrollBar.m_nRange, 8) << "ten lines, three fit: first lines 0 to 7";
    EXPECT_EQ(l_box.m_scrollBar.m_nVisibleCount, 3);
    EXPECT_EQ(l_box.m_scrollBar.m_nPosition, 0);

    // The change starts in the text this time. It puts the box on the manager's update list, and
    // the next frame carries the new first line over to the bar.
    l_box.m_text.ScrollToLine(4);
    EXPECT_EQ(FirstLine(l_box), 4);
    EXPECT_TRUE(IsUpdating(l_box)) << "scrolling the text puts the box on the update list";
    Frame();
    EXPECT_EQ(l_box.m_scrollBar.m_nPosition, 4);
    EXPECT_EQ(m_listener.m_aLines.back(), 4);
    EXPECT_FALSE(IsUpdating(l_box)) << "one update, then off the list";
}

TEST_F(GuiScrollEditTest, MovingOrDraggingTheBarScrollsTheTextAndTellsTheOwner)
{
    CGuiScrollEdit l_box;
    Build(l_box, kTenLines);
    l_box.UpdateScrollBar();
    m_listener.m_aLines.clear();
    l_box.m_scrollBar.SetPosition(5, 1);
    EXPECT_EQ(FirstLine(l_box), 5);
    // Calls the bar's drag callback directly, which stands for a drag without any mouse input. It
    // ends in the same report to the owner as SetPosition does.
    l_box.m_scrollBar.m_dragging(6);
    EXPECT_EQ(FirstLine(l_box), 6);
    EXPECT_EQ(m_listener.m_aLines, (std::vector<int32_t>{5, 6}));
    EXPECT_TRUE(m_listener.m_aPixels.empty()) << "line mode reports no pixels";
}

// m_nCaretLine is the line Enter is pressed on, and m_nFirstAfterFrame the first visible line once
// the delayed scroll has run.
struct EnterCase {
    const char* m_pName;
    int32_t m_nCaretLine;
    int32_t m_nFirstAfterFrame;
};

void PrintTo(const EnterCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class GuiScrollEditEnter : public GuiScrollEditTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(GuiScrollEditEnter, ScrollsOneLineOnTheNextFrameWhenTheCaretLeavesTheWindow)
{
    CGuiScrollEdit l_box;
    Build(l_box, "a\nb\nc\nd\ne");
    // This frame works off whatever update Build left waiting, so that the box being listed after
    // Enter is the doing of Enter.
    Frame();
    l_box.SetCaret(GetParam().m_nCaretLine, 1);
    EXPECT_EQ(l_box.OnChar(CGuiEditBox::kEnter), 1);
    EXPECT_EQ(FirstLine(l_box), 0) << "nothing scrolls before the frame";
    EXPECT_TRUE(IsUpdating(l_box));
    Frame();
    EXPECT_EQ(FirstLine(l_box), GetParam().m_nFirstAfterFrame);
    // -1 means that no scroll is waiting. A line left here would scroll the text again on a later
    // update.
    EXPECT_EQ(l_box.m_nPendingScrollLine, -1);
}

INSTANTIATE_TEST_SUITE_P(Enter, GuiScrollEditEnter,
                         ::testing::Values(EnterCase{"OnTheLastVisibleLine", 2, 1}, EnterCase{"OnTheFirstLine", 0, 0}),
                         [](const ::testing::TestParamInfo<EnterCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(GuiScrollEditTest, TheBarStaysWhileTheUserDragsItAndTheBoxStaysOnTheList)
{
    CGuiScrollEdit l_box;
    Build(l_box, "a\nb\nc\nd");
    l_box.UpdateScrollBar();
    ASSERT_EQ(l_box.m_scrollBar.m_nRange, 2);
    // The text grows behind the bar's back: the bar still has the range for four lines, 4 - 3 + 1
    // = 2, until an update is allowed to change it.
    l_box.m_text.SetText(kTenLines);
    m_pGui->SetCapture(&l_box.m_scrollBar, 0x1);
    // The answer 0 keeps the box on the update list, so the refresh is put off and not lost. Once
    // the capture is released, the next update does it and answers stop.
    EXPECT_EQ(l_box.Update(0.0f), 0);
    EXPECT_EQ(l_box.m_scrollBar.m_nRange, 2) << "nothing changes under the user's hand";
    m_pGui->ReleaseCapture(&l_box.m_scrollBar);
    EXPECT_EQ(l_box.Update(0.0f), CGuiObject::kUpdateStop);
    EXPECT_EQ(l_box.m_scrollBar.m_nRange, 8);
}

TEST_F(GuiScrollEditTest, WithoutABarModelTheBarIsLeftAlone)
{
    CGuiScrollEdit l_box;
    Build(l_box, kTenLines, false);
    EXPECT_EQ(l_box.UpdateScrollBar(), 0);
    // 1 is the range of a bar that has not been fitted, with position 0 as its single place.
    // Neither a direct refresh nor an update in pixel mode may alter it.
    EXPECT_EQ(l_box.m_scrollBar.m_nRange, 1);
    l_box.SetPixelScrolling();
    EXPECT_EQ(l_box.Update(0.0f), CGuiObject::kUpdateStop);
    EXPECT_EQ(l_box.m_scrollBar.m_nRange, 1);
}

// Negative notches scroll down. m_nPosition is a line in line mode and a pixel offset when
// m_bPixels is set.
struct WheelCase {
    const char* m_pName;
    bool m_bPixels;
    int32_t m_nNotches;
    int32_t m_nPosition;
};

void PrintTo(const WheelCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class GuiScrollEditWheel : public GuiScrollEditTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(GuiScrollEditWheel, ANotchScrollsThreeLines)
{
    CGuiScrollEdit l_box;
    Build(l_box, kTenLines);
    if (GetParam().m_bPixels) {
        l_box.SetPixelScrolling();
    }
    // The bar needs its range before the wheel turns. With the unfitted range of 1 there would be
    // no position but 0 to move to.
    l_box.UpdateScrollBar();
    EXPECT_EQ(l_box.OnMouseWheel(GetParam().m_nNotches), 1);
    EXPECT_EQ(l_box.m_scrollBar.m_nPosition, GetParam().m_nPosition);
}

INSTANTIATE_TEST_SUITE_P(
    Wheel, GuiScrollEditWheel,
    ::testing::Values(WheelCase{"LinesDown", false, -1, 3}, WheelCase{"LinesPastTheEnd", false, -9, 7},
                      WheelCase{"LinesUpAtTheTop", false, 2, 0}, WheelCase{"PixelsOfTheFirstLine", true, -1, 48},
                      WheelCase{"PixelsPastTheEnd", true, -100, 110}),
    [](const ::testing::TestParamInfo<WheelCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(GuiScrollEditTest, WithoutLinesTheWheelInPixelModeMovesNothingButIsTaken)
{
    CGuiScrollEdit l_box;
    Build(l_box, "");
    l_box.SetPixelScrolling();
    l_box.UpdateScrollBar();
    // An empty text has no first line whose height could give the step, so the position stays at
    // 0. The answer 1 still marks the wheel as handled.
    EXPECT_EQ(l_box.OnMouseWheel(-1), 1);
    EXPECT_EQ(l_box.m_scrollBar.m_nPosition, 0);
}

TEST_F(GuiScrollEditTest, PixelScrollingCountsThePixelsOfTheTextAndArrowsStepByTheFirstLine)
{
    CGuiScrollEdit l_box;
    Build(l_box, kTenLines);
    l_box.SetPixelScrolling();
    EXPECT_TRUE(l_box.IsPixelScrolling());
    l_box.UpdateScrollBar();
    // Positions run from 0 to 160 - 50 = 110, which makes 111 of them.
    EXPECT_EQ(l_box.m_scrollBar.m_nRange, 111) << "160 pixels of text in a 50 pixel box";
    EXPECT_EQ(l_box.m_scrollBar.m_nVisibleCount, 50);

    m_listener.m_aLines.clear();
    m_listener.m_aPixels.clear();
    l_box.m_scrollBar.SetPosition(40, 1);
    EXPECT_EQ(FirstLine(l_box), 2) << "pixel 40 lies in the third line";
    EXPECT_NEAR(l_box.m_text.GetString()->GetScrollOffset(), 0.08f, 1e-5f);
    EXPECT_EQ(m_listener.m_aLines, std::vector<int32_t>{2});
    EXPECT_EQ(m_listener.m_aPixels, std::vector<int32_t>{40});

    // The repeat callback of an arrow is called directly, without holding a button. A step is the
    // height of the first visible line: 40 + 16 = 56, then two steps up give 56 - 32 = 24.
    l_box.m_scrollBar.m_down.m_repeat();
    EXPECT_EQ(l_box.m_scrollBar.m_nPosition, 56);
    l_box.m_scrollBar.m_up.m_repeat();
    l_box.m_scrollBar.m_up.m_repeat();
    EXPECT_EQ(l_box.m_scrollBar.m_nPosition, 24);
}

TEST_F(GuiScrollEditTest, APressOnTheBarOrItsArrowsKeepsTheFocusAndAnyOtherReleasesIt)
{
    CGuiScrollEdit l_box;
    Build(l_box, kTenLines);
    CGuiObject l_other;
    // The casts give the list one element type, since the bar, its arrows and the box are of
    // different classes.
    for (CGuiObject* l_pPressed :
         {static_cast<CGuiObject*>(&l_box.m_scrollBar), static_cast<CGuiObject*>(&l_box.m_scrollBar.m_up),
          static_cast<CGuiObject*>(&l_box.m_scrollBar.m_down), static_cast<CGuiObject*>(&l_box)}) {
        // The focus is set anew in each round, so a release by one pressed object cannot hide
        // behind the result of another.
        m_pGui->SetFocus(&l_box);
        l_box.OnFocusClick(l_pPressed);
        EXPECT_EQ(m_pGui->GetFocus(), &l_box);
    }
    l_box.OnFocusClick(&l_other);
    EXPECT_EQ(m_pGui->GetFocus(), nullptr);
}

TEST_F(GuiScrollEditTest, APressOnTheTextReachesTheBoxAndPutsTheCaretOnTheLinePressed)
{
    CGuiScrollEdit l_box;
    Build(l_box, kTenLines);
    m_panel.Open();
    // The panel has to be open and a frame run before the pointer is used, so that the box is in a
    // scene with its pose up to date when it is picked.
    Frame();
    // The second line: 16 pixels below the box's top (55 pixels up), 8 more to its middle.
    m_pGui->OnMouseMove(kBoxX + 8, kBoxY + 55 - 24);
    Frame();
    EXPECT_EQ(m_pGui->PickObject(kBoxX + 8, kBoxY + 55 - 24, 1), &l_box);
    m_pGui->OnLeftButtonDown(0);
    EXPECT_EQ(m_pGui->GetFocus(), &l_box);
    // Lines count from 0, so the second line is 1.
    EXPECT_EQ(l_box.m_text.GetString()->GetCursorLine(), 1);
}

TEST_F(GuiScrollEditTest, OpeningThePanelLaysTheBarOut)
{
    CGuiScrollEdit l_box;
    Build(l_box, kTenLines);
    EXPECT_NE(l_box.m_nFlags & CGuiObject::kFlagRegistered, 0u) << "attached, the box registers with its panel";
    // Build leaves the bar unfitted. The jump to 8 after Open comes from the panel reaching the
    // box registered with it, as no test code calls UpdateScrollBar here.
    EXPECT_EQ(l_box.m_scrollBar.m_nRange, 1);
    m_panel.Open();
    EXPECT_EQ(l_box.m_scrollBar.m_nRange, 8);
}

TEST_F(GuiScrollEditTest, RefitTextFollowsTheEndOnlyWhenTheEndWasShown)
{
    CGuiScrollEdit l_atEnd;
    Build(l_atEnd, "a\nb\nc");
    EXPECT_EQ(l_atEnd.RefitText(), 3) << "refitting a box that never laid out moves nothing";
    // The line is added to the string itself, past the box, so nothing but RefitText can notice
    // it. RefitText returns the new number of lines.
    l_atEnd.m_text.GetString()->AddLine("d");
    EXPECT_EQ(l_atEnd.RefitText(), 4);
    EXPECT_EQ(FirstLine(l_atEnd), 1) << "the end was shown at the last refit";
    l_atEnd.StartUpdates();
    // Running an update lets the box take note of what it shows now. The next refit judges by that
    // whether the end was in view before the lines were added.
    Frame();
    l_atEnd.m_text.GetString()->AddLine("e");
    l_atEnd.m_text.GetString()->AddLine("f");
    EXPECT_EQ(FirstLine(l_atEnd), 1) << "adding lines alone does not scroll";
    EXPECT_EQ(l_atEnd.RefitText(), 6);
    EXPECT_EQ(FirstLine(l_atEnd), 3);
    EXPECT_TRUE(l_atEnd.IsShowingEnd());

    CGuiScrollEdit l_scrolledAway;
    Build(l_scrolledAway, kTenLines);
    l_scrolledAway.StartUpdates();
    Frame();
    l_scrolledAway.m_text.GetString()->AddLine("k");
    EXPECT_EQ(l_scrolledAway.RefitText(), 11);
    // With ten lines the window stood at 0 to 2, far from the end, so the added line leaves the
    // reader's place alone.
    EXPECT_EQ(FirstLine(l_scrolledAway), 0);
}

TEST_F(GuiScrollEditTest, ResizeMovesTheBoxCornerAndTheBarsEnd)
{
    CGuiScrollEdit l_box;
    Build(l_box, kTenLines);
    // "text0" lies 55 pixels up: a corner at 21 leaves a box of 34 pixels, two lines.
    l_box.Resize(0.21f, 0.31f);
    // The first argument sets the height of the box's lower corner and the second that of the
    // bar's end: 55 - 21 = 34 pixels of box and 55 - 31 = 24 pixels of track. The bar can thus be
    // shorter than the text.
    EXPECT_NEAR(l_box.m_text.GetString()->GetBoxHeight(), 0.34f, 1e-5f);
    EXPECT_NEAR(l_box.m_scrollBar.m_fTrackLength, 24.0f, 0.01f);
    EXPECT_TRUE(IsUpdating(l_box));
    Frame();
    // 34 pixels hold two whole lines of 16, so the range grows to 10 - 2 + 1 = 9. It is fitted on
    // the frame after Resize.
    EXPECT_EQ(l_box.m_scrollBar.m_nRange, 9);
    EXPECT_EQ(l_box.m_scrollBar.m_nVisibleCount, 2);
}

TEST_F(GuiScrollEditTest, HidingTheBarTakesItOutOfViewAndShowingHangsItBack)
{
    CGuiScrollEdit l_box;
    Build(l_box, kTenLines);
    m_panel.Open();
    Frame();
    // Checked first because a bar without a scene would make the hidden state below prove nothing.
    // That is also why the panel is opened before.
    ASSERT_NE(l_box.m_scrollBar.GetModel()->GetScene(), nullptr);
    l_box.ShowScrollBar(false);
    Frame();
    EXPECT_EQ(l_box.m_scrollBar.GetModel()->GetScene(), nullptr);
    l_box.ShowScrollBar(true);
    Frame();
    EXPECT_EQ(l_box.m_scrollBar.GetModel()->GetScene(), l_box.GetModel()->GetScene());
}

// Drawn: the frame with its bar at the end of the text. Three of ten lines show, so the thumb is
// 15 pixels of the 50 pixel track and its origin lies 35 pixels down; the model draws it 20 pixels
// long from there, and the top of the track is bare.
TEST_F(GuiScrollEditTest, TheThumbIsDrawnWhereTheWindowIs)
{
    CGuiScrollEdit l_box;
    Build(l_box, kTenLines);
    m_panel.Open();
    Frame();
    l_box.OnMouseWheel(-9);
    Frame();
    m_env.LoadTextures();
    m_env.ClearFrame(0, 0, 0);
    Frame();
    const qdv::test::RgbaImage l_image = m_env.ReadImage();
    // The bar's "min" lies at (box x + 115, box y + 55); the track runs down 50 pixels.
    const int32_t l_nBarX = kBoxX + 115;
    // The top of the track is at 40 + 55 = 95, and the probes subtract from it to go down.
    const int32_t l_nTop = kBoxY + 55;
    struct Probe {
        int32_t m_nY;
        qdv::test::Rgba m_colour;
    };
    const qdv::test::Rgba l_thumb{220, 220, 0, 255};
    const qdv::test::Rgba l_track{60, 60, 60, 255};
    // The thumb is drawn from 35 to 55 pixels below the top. The probes 5 and 30 pixels down must
    // therefore show bare track, and those at 40 and 48 the thumb.
    for (const Probe& r_probe : {Probe{l_nTop - 5, l_track}, Probe{l_nTop - 30, l_track}, Probe{l_nTop - 40, l_thumb},
                                 Probe{l_nTop - 48, l_thumb}}) {
        const qdv::test::Rgba l_seen = l_image.Get(l_nBarX, r_probe.m_nY);
        EXPECT_NEAR(l_seen.m_nR, r_probe.m_colour.m_nR, 3) << r_probe.m_nY;
        EXPECT_NEAR(l_seen.m_nG, r_probe.m_colour.m_nG, 3) << r_probe.m_nY;
        EXPECT_NEAR(l_seen.m_nB, r_probe.m_colour.m_nB, 3) << r_probe.m_nY;
    }
}

}  // namespace guiscrolledit_test
