// Panels: opening and closing with their notices, hiding, deletion on close from inside the
// completion callback, shared layers, raising the modal top panel and the centred panel.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "guitoolkit/panel.h"
#include "guitoolkitfixture.h"
#include "lumarin/camera.h"
#include "lumarin/scene.h"

namespace panel_test {

using guitoolkit_test::GuiToolkitTest;
using guitoolkit_test::RecordingPanel;

// Shared by the plain and the parameterised panel tests, so that each decides in the same way
// whether a panel's model is shown.
class PanelTest : public GuiToolkitTest {
protected:
    // Shown means that the model is in the scene of the panel's own layer. A panel without a model
    // or a layer counts as not shown.
    static bool ModelShown(CPanel& a_panel)
    {
        return a_panel.GetModel() != nullptr && a_panel.GetLayer() != nullptr &&
               a_panel.GetModel()->GetScene() == a_panel.GetLayer()->m_pScene;
    }
};

// A result handed to Close, the notice expected for it, and whether the model remains in the scene
// afterwards.
struct CloseCase {
    const char* m_pName;
    uint32_t m_nResult;
    uint32_t m_nNotice;
    bool m_bModelStays;
};

void PrintTo(const CloseCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class PanelCloseTest : public PanelTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(PanelCloseTest, SendsTheNoticeOfTheResultAndKeepsTheModelOnlyForTheDestroyingResults)
{
    RecordingPanel l_panel;
    OpenAt(l_panel, "tst_wide", 10, 10);
    ASSERT_TRUE(ModelShown(l_panel));
    l_panel.RegisterWithRoot();
    uint32_t l_nHeard = 0;
    // A lambda without captures converts to a plain function pointer, so the variable to write
    // travels through the context pointer.
    l_panel.SetDoneCallback(
        [](CPanel*, uint32_t a_nResult, void* a_pContext) { *static_cast<uint32_t*>(a_pContext) = a_nResult; },
        &l_nHeard);
    l_panel.Close(GetParam().m_nResult);
    // Only the last notice is compared, so anything recorded before the close does not matter.
    EXPECT_EQ(l_panel.m_aNotices.back(), GetParam().m_nNotice);
    EXPECT_EQ(l_nHeard, GetParam().m_nResult);
    EXPECT_EQ(ModelShown(l_panel), GetParam().m_bModelStays);
    EXPECT_FALSE(l_panel.IsOpen());
    EXPECT_EQ(l_panel.m_pListPos, nullptr);
    // A second close of a closed panel calls nothing.
    l_nHeard = 12345;
    // Uses a result that differs from the 12345 stored above. If the callback ran again, the
    // variable would become 7.
    l_panel.Close(7);
    EXPECT_EQ(l_nHeard, 12345u);
}

// Results 0 and 1 both give notice 0x2. The two results with the top bit set keep that 0x2 and add
// a bit of their own, 0x10000 or 0x20000, and only they leave the model in the scene.
INSTANTIATE_TEST_SUITE_P(Results, PanelCloseTest,
                         ::testing::Values(CloseCase{"Ordinary", 0, 0x2, false}, CloseCase{"Accepted", 1, 0x2, false},
                                           CloseCase{"Destroyed", 0x80000001u, 0x10002, true},
                                           CloseCase{"Shutdown", 0x80000002u, 0x20002, true}),
                         [](const ::testing::TestParamInfo<CloseCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(PanelTest, OpeningSendsShownOrHiddenNoticesAndHidingKeepsTheModelOut)
{
    RecordingPanel l_panel;
    l_panel.RegisterWithRoot();
    l_panel.Hide();
    EXPECT_EQ(l_panel.m_nOpenState, CPanel::kHidden) << "hiding a closed panel only sets the bit";
    OpenAt(l_panel, "tst_wide", 10, 10);
    // Opened while hidden, the panel takes its place in the panel list, yet its model stays out of
    // the scene.
    EXPECT_NE(l_panel.m_pListPos, nullptr);
    EXPECT_FALSE(ModelShown(l_panel));
    EXPECT_EQ(l_panel.m_aNotices, (std::vector<uint32_t>{0x1}));

    // Hidden and suspended are separate states. The model comes back only when both are gone, so
    // Unhide alone changes nothing visible and Resume completes it.
    l_panel.Suspend();
    l_panel.Unhide();
    EXPECT_FALSE(ModelShown(l_panel)) << "still suspended";
    EXPECT_EQ(l_panel.m_aNotices.size(), 1u) << "nothing is sent while suspended";
    l_panel.Resume();
    EXPECT_TRUE(ModelShown(l_panel));
    EXPECT_EQ(l_panel.m_aNotices.back(), 0x40000u);

    l_panel.Hide();
    // On an open but hidden panel Show undoes the hiding and sends 0x40000. On the closed panel
    // further down it opens it as well.
    l_panel.Show();
    EXPECT_TRUE(ModelShown(l_panel));
    EXPECT_EQ(l_panel.m_aNotices.back(), 0x40000u);
    l_panel.Close(0);
    l_panel.Show();
    EXPECT_TRUE(l_panel.IsOpen()) << "showing a closed panel opens it";
    // Opening visibly sends one notice with both bits, 0x40000 and 0x1. The hidden opening above
    // sent 0x1 alone.
    EXPECT_EQ(l_panel.m_aNotices.back(), 0x40001u);
}

// The completion callback's owner deletes the panel that calls it, as message panels' owners do.
class SelfDeletingPanel : public RecordingPanel {
public:
    static void Done(CPanel* a_pPanel, uint32_t, void* a_pContext)
    {
        // Stores the event source first and the panel second, so the test can compare them after
        // the panel is gone. Only the pointer values are used then.
        auto* l_pSeen = static_cast<std::vector<CGuiObject*>*>(a_pContext);
        l_pSeen->push_back(GuiEventSource());
        l_pSeen->push_back(a_pPanel);
    }
};

TEST_F(PanelTest, DeleteOnCloseDeletesAfterTheCallbackWhichSeesThePanelAsTheEventSource)
{
    std::vector<CGuiObject*> l_seen;
    // Allocated with new and held by a plain pointer, because the panel deletes itself while
    // closing. A smart pointer would delete it twice.
    auto* l_pPanel = new SelfDeletingPanel();
    OpenAt(*l_pPanel, "tst_wide", 10, 10);
    l_pPanel->SetDoneCallback(&SelfDeletingPanel::Done, &l_seen);
    l_pPanel->SetDeleteOnClose();
    // Counted while the panel and its layer still exist, so the count must be one lower after the
    // close.
    const int32_t l_nLayers = CountGuiLayers();
    l_pPanel->Close(1);
    ASSERT_EQ(l_seen.size(), 2u);
    EXPECT_EQ(l_seen[0], l_seen[1]);
    EXPECT_EQ(GuiEventSource(), nullptr) << "restored after the callback";
    EXPECT_EQ(CountGuiLayers(), l_nLayers - 1) << "the panel and its own layer are gone";
    EXPECT_EQ(m_pGui->m_panels.GetHeadPos(), nullptr);
}

// A top panel whose completion callback deletes it (the owner's usual reaction to a result).
class DeletedByOwner : public RecordingPanel {
public:
    // Frees the panel while its own close is still running, so the closing code must not touch the
    // panel once the callback returns. It works only for a panel made with new.
    void Finished(uint32_t) { delete this; }
};

TEST_F(PanelTest, ACallbackThatDeletesItsTopPanelLeavesTheStackAndThePanelListSound)
{
    RecordingPanel l_owner;
    OpenAt(l_owner, "tst_wide", 0, 0);
    auto* l_pPopup = new DeletedByOwner();
    l_pPopup->m_pOwner = &l_owner;
    l_pPopup->LoadModel("tst_small");
    l_pPopup->OpenOnTop();
    // This form takes an object and a member function in place of a plain function and a context
    // pointer.
    l_pPopup->SetDoneCallback(l_pPopup, &DeletedByOwner::Finished);
    ASSERT_EQ(m_pGui->GetTopPanel(), l_pPopup);
    // l_pPopup dangles after this call. The checks that follow read only the gui manager and the
    // owner panel.
    l_pPopup->CloseOnTop(2);
    EXPECT_EQ(m_pGui->GetTopPanel(), nullptr);
    // With no top panel left, the shade must be out of its scene too.
    EXPECT_EQ(m_pGui->m_pShade->GetScene(), nullptr);
    // Head and tail both being the owner's position means that the owner is the one entry left in
    // the list.
    EXPECT_EQ(m_pGui->m_panels.GetHeadPos(), l_owner.m_pListPos);
    EXPECT_EQ(m_pGui->m_panels.GetTailPos(), l_owner.m_pListPos);
}

// A control that counts notices into a counter that outlives it.
class NoticeCounter : public CGuiObject {
public:
    void OnParentEvent(uint32_t) override { ++*m_pCount; }
    // Has to be set before the first notice arrives, since OnParentEvent writes through it without
    // a check.
    int32_t* m_pCount = nullptr;
};

// A panel with a registered control embedded by value: the control dies before the panel's own
// destructor closes it with its notices.
class PanelWithControl : public RecordingPanel {
public:
    // The counter and the parent are set before registering, so the control is complete when
    // notices can reach it. Registering adds it to the panel's notice list, which the test sees as
    // one entry.
    explicit PanelWithControl(int32_t* a_pCount)
    {
        m_control.m_pCount = a_pCount;
        m_control.m_pParent = this;
        m_control.RegisterWithRoot();
    }
    // Members are destroyed before the base class destructor runs, so this control is already gone
    // when the base part closes the open panel.
    NoticeCounter m_control;
};

TEST_F(PanelTest, AnOpenPanelDeletedWithItsEmbeddedControlsSendsNoNoticeToTheDeadControls)
{
    int32_t l_nNotices = 0;
    auto l_pPanel = std::make_unique<PanelWithControl>(&l_nNotices);
    OpenAt(*l_pPanel, "tst_wide", 0, 0);
    EXPECT_EQ(l_nNotices, 1);
    EXPECT_EQ(l_pPanel->m_notices.num, 1);
    l_pPanel.reset();
    // Still the single notice from opening. A count of 2 would mean that the closing notice had
    // reached the destroyed control.
    EXPECT_EQ(l_nNotices, 1);
    EXPECT_EQ(m_pGui->m_panels.GetHeadPos(), nullptr);

    // A control that outlives its panel leaves nothing behind to touch.
    NoticeCounter l_orphan;
    l_orphan.m_pCount = &l_nNotices;
    {
        RecordingPanel l_short;
        l_orphan.m_pParent = &l_short;
        EXPECT_EQ(l_orphan.RegisterWithRoot(), 0);
        // Clears the link before l_short dies at the end of the block, so the control does not
        // keep a pointer to a destroyed panel. The later unregistering then runs without a parent
        // and returns 0.
        l_orphan.m_pParent = nullptr;
    }
    EXPECT_EQ(l_orphan.UnregisterFromRoot(), 0);
}

TEST_F(PanelTest, ASharedLayerStaysListedWhileTheOtherPanelIsShown)
{
    // The test creates this layer and destroys it itself. The inner block makes sure that both
    // panels are gone before that, since they hold pointers to it.
    GuiLayer* l_pLayer = CreateGuiLayer("shared");
    {
        RecordingPanel l_first;
        RecordingPanel l_second;
        l_first.SetLayer(l_pLayer);
        l_second.SetLayer(l_pLayer);
        OpenAt(l_first, "tst_wide", 0, 0);
        OpenAt(l_second, "tst_small", 50, 50);
        EXPECT_EQ(m_pGui->m_layers.Contains(l_pLayer), 1) << "listed once";
        l_first.Close(0);
        // The second panel's model is still in the scene, so closing the first must not take the
        // layer off the list.
        EXPECT_EQ(l_pLayer->m_bListed, 1);
        l_second.Close(0);
        EXPECT_EQ(l_pLayer->m_bListed, 0) << "only the camera is left in the scene";
    }
    DestroyGuiLayer(l_pLayer);
}

// Extra flags for the late opener and for the modal top panel, and whether the top panel is
// expected to return to the front.
struct RaiseCase {
    const char* m_pName;
    uint32_t m_nOpenerFlags;
    uint32_t m_nTopFlags;
    bool m_bRaised;
};

void PrintTo(const RaiseCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class RaiseTopPanelTest : public PanelTest, public ::testing::WithParamInterface<RaiseCase> {};

TEST_P(RaiseTopPanelTest, AModalTopPanelComesToTheFrontAgainUnlessAFlagSaysOtherwise)
{
    RecordingPanel l_owner;
    OpenAt(l_owner, "tst_wide", 0, 0);
    RecordingPanel l_popup;
    l_popup.m_pOwner = &l_owner;
    l_popup.LoadModel("tst_small");
    // Added with a bitwise or before opening, so flags already set on the panel are kept.
    l_popup.m_nFlags |= GetParam().m_nTopFlags;
    l_popup.OpenOnTop();
    // Makes sure the popup really is modal. Otherwise the two cases that expect no raise could
    // pass for the wrong reason.
    ASSERT_EQ(l_popup.m_nFlags & CGuiObject::kFlagModalTop, CGuiObject::kFlagModalTop);
    RecordingPanel l_late;
    l_late.LoadModel("tst_small");
    l_late.m_nFlags |= GetParam().m_nOpenerFlags;
    l_late.Open();
    // The tail of the panel list is the front-most panel. l_late opened last, so the popup can be
    // the tail only if it was raised again.
    const bool l_bPopupFrontMost = m_pGui->m_panels.GetTailPos() == l_popup.m_pListPos;
    EXPECT_EQ(l_bPopupFrontMost, GetParam().m_bRaised);
    if (GetParam().m_bRaised) {
        // A larger depth is nearer to the viewer, so depth has to agree with the list order.
        EXPECT_GT(l_popup.m_fDepth, l_late.m_fDepth);
    }
}

// Either flag is enough on its own to stop the raise: 0x100 on the panel being opened or 0x200 on
// the top panel.
INSTANTIATE_TEST_SUITE_P(Flags, RaiseTopPanelTest,
                         ::testing::Values(RaiseCase{"Raised", 0, 0, true},
                                           RaiseCase{"OpenerBehindTheCamera", 0x100, 0, false},
                                           RaiseCase{"TopPanelStaysBack", 0, 0x200, false}),
                         [](const ::testing::TestParamInfo<RaiseCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(PanelTest, APanelEmbeddedInTheTopPanelStaysInFrontOfItWhenItIsRaised)
{
    RecordingPanel l_screen;
    l_screen.LoadModel("tst_wide");
    l_screen.OpenOnTop();
    RecordingPanel l_sheet;
    l_sheet.LoadModel("tst_small");
    l_screen.m_pEmbedded = &l_sheet;
    l_sheet.Open();
    // A popup over the screen leaves and the screen comes to the front again.
    RecordingPanel l_popup;
    l_popup.m_pOwner = &l_screen;
    l_popup.LoadModel("tst_small");
    l_popup.OpenOnTop();
    l_popup.CloseOnTop(0);
    // The closed popup's depth can still be read and serves as the mark to pass. The expected
    // order from back to front is popup, screen, sheet.
    EXPECT_GT(l_screen.m_fDepth, l_popup.m_fDepth);
    EXPECT_GT(l_sheet.m_fDepth, l_screen.m_fDepth);
    EXPECT_EQ(m_pGui->m_panels.GetTailPos(), l_sheet.m_pListPos);
    // The embedded sheet is closed before the screen that points to it, and both are closed before
    // the locals are destroyed.
    l_sheet.Close(0);
    l_screen.CloseOnTop(0);
}

TEST_F(PanelTest, ACentredPanelSitsAtTheScreensCentrePixelAndFollowsAResize)
{
    // Odd sizes give no whole middle: half of 1023 is 511.5 and half of 767 is 383.5. The expected
    // centre pixel is the rounded down (511, 383).
    m_pGui->OnScreenResize(1023, 767);
    CPanelCentered l_panel;
    l_panel.LoadModel("tst_small");
    l_panel.Open();
    const Vector l_vCentre = CGuiMan::ScreenToGui(m_pGui.get(), 511, 383, 0.0f);
    EXPECT_FLOAT_EQ(l_panel.GetModel()->GetPosition().x, l_vCentre.x);
    EXPECT_FLOAT_EQ(l_panel.GetModel()->GetPosition().y, l_vCentre.y);
    // The panel stays open and is not placed again by the test, so the resize alone has to move
    // it.
    m_pGui->OnScreenResize(640, 480);
    EXPECT_FLOAT_EQ(l_panel.GetModel()->GetPosition().x, 3.2f);
    // At 100 pixels to a unit, the middle of 640 by 480 is (3.2, 2.4). The small y offset is far
    // larger than the tolerance of EXPECT_FLOAT_EQ, so dropping it would fail here.
    EXPECT_FLOAT_EQ(l_panel.GetModel()->GetPosition().y, 2.4f - 0.0001f);
}

TEST_F(PanelTest, ALayerLooksDownTheGuiPlaneFromItsPlaceAndClipsToANodeRectangle)
{
    GuiLayer* l_pLayer = CreateGuiLayer("look");
    float l_fNear = 0.0f;
    float l_fFar = 0.0f;
    l_pLayer->m_pCamera->GetNearFar(l_fNear, l_fFar);
    EXPECT_FLOAT_EQ(l_fNear, 81.92f);
    EXPECT_FLOAT_EQ(l_fFar, 757.76f);
    // The camera stands at 742.4 with its far plane 757.76 away, so looking down it reaches 15.36
    // past depth 0 and the gui plane stays in view.
    EXPECT_FLOAT_EQ(l_pLayer->m_pCamera->Gob::GetPosition().z, 742.4f);
    EXPECT_STREQ(l_pLayer->m_pScene->GetName(), "sceneGUI_look");

    WriteQuad("tst_frame", 100, 100, {1, 1, 1}, {},
              {{"cornera", -10.0f, 20.4f, 0.0f}, {"cornerb", 60.6f, 20.5f, 0.0f}});
    CGuiObject l_frame;
    l_frame.LoadModel("tst_frame");
    // With the frame at the origin, the node offsets can be read directly as pixel positions on
    // the screen.
    l_frame.GetModel()->SetPosition(0.0f, 0.0f, 0.0f);
    ASSERT_EQ(SetClipBetweenNodes(l_pLayer->m_pCamera, l_frame.GetModel(), "cornera", "cornerb", 1), 1);
    l_pLayer->m_pCamera->Gob::Update(0.0f);
    int32_t l_aViewport[4];
    l_pLayer->m_pCamera->GetViewportInUse(l_aViewport);
    EXPECT_EQ(l_aViewport[0], -10);
    EXPECT_EQ(l_aViewport[1], 20);
    // The nodes are 70.6 pixels apart across, from -10 to 60.6, which gives a width of 71. Their
    // heights differ by only a tenth of a pixel.
    EXPECT_EQ(l_aViewport[2], 71);
    EXPECT_EQ(l_aViewport[3], 1) << "a height below one pixel becomes one";
    EXPECT_FLOAT_EQ(l_pLayer->m_pCamera->Gob::GetPosition().x, -0.1f) << "the camera follows node A";
    EXPECT_EQ(SetClipBetweenNodes(l_pLayer->m_pCamera, l_frame.GetModel(), "cornera", "missing", 0), 0);
    // A missing node makes the call return 0 and leaves the camera with no attach behaviour, even
    // though the call before it had succeeded.
    EXPECT_EQ(l_pLayer->m_pCamera->Gob::GetAttachBehavior(-1), nullptr);
    DestroyGuiLayer(l_pLayer);
}

TEST_F(PanelTest, APanelWhoseLayoutFileIsMissingGetsTheEmptyModelAndStillOpens)
{
    RecordingPanel l_panel;
    l_panel.SetLayoutName("tst_nolayout");
    l_panel.Open();
    EXPECT_TRUE(l_panel.IsOpen());
    ASSERT_NE(l_panel.GetModel(), nullptr);
    // The comparison ignores case, so the test does not depend on how the model's name is
    // capitalised.
    EXPECT_STRCASEEQ(l_panel.GetModel()->GetModelName(), "GUI_EMPTY");
    EXPECT_EQ(l_panel.m_pLayoutReader, nullptr) << "the reader lives only while the layout is built";
}

// Needs no fixture, since the function works on its argument alone. A unit is 100 pixels, and
// negative values must round to the nearest pixel as well: -0.206 is -20.6 pixels and gives -21,
// where cutting off the fraction would give -20.
TEST(GuiUnitsToPixels, RoundsToTheNearestPixelDownToMinusTenUnits)
{
    EXPECT_EQ(GuiUnitsToPixels(0.0f), 0);
    EXPECT_EQ(GuiUnitsToPixels(0.204f), 20);
    EXPECT_EQ(GuiUnitsToPixels(0.206f), 21);
    EXPECT_EQ(GuiUnitsToPixels(-0.204f), -20);
    EXPECT_EQ(GuiUnitsToPixels(-0.206f), -21);
    EXPECT_EQ(GuiUnitsToPixels(-9.994f), -999);
}

}  // namespace panel_test
