// Drag buttons and splitters on the real engine: a panel holds a generated button model on a node,
// and the pointer and the presses are driven through the GUI manager as the input code does.
#include "guitoolkit/guidragbutton.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "guitoolkitfixture.h"
#include "lumarin/camera.h"
#include "testsupport/guirecorder.h"
#include "testsupport/imagecompare.h"

namespace guidragbutton_test {

using guitoolkit_test::GuiToolkitTest;
using guitoolkit_test::kScreenHeight;
using guitoolkit_test::kScreenWidth;
using guitoolkit_test::RecordingPanel;

constexpr float kTolerance = 1e-4f;

// Screen pixels over the drag button.
constexpr int32_t kOnX = 60;
constexpr int32_t kOnY = 60;

// Writes down its drag button's callbacks; the filter may hold the target on a horizontal line and
// the constraint may cap how high a splitter goes.
class DragOwner {
public:
    void OnFilter(Vector* a_pDelta, Vector* a_pPosition)
    {
        m_aDeltas.push_back(*a_pDelta);
        m_aPositions.push_back(*a_pPosition);
        if (m_bZeroY) {
            a_pDelta->y = 0.0f;
        }
    }
    void OnRelease() { ++m_nReleases; }
    void OnClick() { ++m_nClicks; }
    void OnConstrain(Vector* a_pDelta, Vector* a_pProposed)
    {
        ++m_nConstraints;
        (void)a_pDelta;
        if (a_pProposed->y > m_fMaxY) {
            a_pProposed->y = m_fMaxY;
        }
    }

    std::vector<Vector> m_aDeltas;
    std::vector<Vector> m_aPositions;
    bool m_bZeroY = false;
    int32_t m_nReleases = 0;
    int32_t m_nClicks = 0;
    int32_t m_nConstraints = 0;
    float m_fMaxY = 100.0f;
};

class GuiDragButtonTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        WriteQuad("tst_holder", kScreenWidth, kScreenHeight, {10, 10, 10}, {}, {{"slot", 50.0f, 50.0f, 1.0f}});
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ButtonModel("tst_button", 40, 20, {0, 200, 0})));
    }
    // The button on the panel's "slot" (its target the panel's model), the owner's callbacks
    // connected.
    void Hang(CGuiDragButton& r_button, CPanel& r_panel)
    {
        OpenAt(r_panel, "tst_holder", 0, 0);
        r_button.LoadModel("tst_button");
        ASSERT_EQ(r_button.AttachToNode(&r_panel, "slot"), 1);
        r_button.SetClickCallback(&m_owner, &DragOwner::OnClick);
        r_button.SetMoveFilter(&m_owner, &DragOwner::OnFilter);
        r_button.SetReleaseCallback(&m_owner, &DragOwner::OnRelease);
    }
    // Each event in a frame of its own, so that every pick sees where things are now.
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
    DragOwner m_owner;
};

void ExpectVector(const Vector& a_actual, float a_fX, float a_fY, const char* a_pWhat)
{
    EXPECT_NEAR(a_actual.x, a_fX, kTolerance) << a_pWhat;
    EXPECT_NEAR(a_actual.y, a_fY, kTolerance) << a_pWhat;
}

TEST_F(GuiDragButtonTest, PressAndReleaseOnTheSpotIsOneClickAndOneFilterCallWithAZeroDelta)
{
    CGuiDragButton l_button;
    Hang(l_button, m_panel);
    EXPECT_EQ(l_button.GetTarget(), m_panel.GetModel()) << "the parent's model, taken at refresh";
    MoveTo(kOnX, kOnY);
    Press();
    EXPECT_TRUE(l_button.IsShowing("down"));
    EXPECT_EQ(m_pGui->GetCapture(), &l_button);
    Release();
    EXPECT_EQ(m_owner.m_nClicks, 1);
    ASSERT_EQ(m_owner.m_aDeltas.size(), 1u);
    ExpectVector(m_owner.m_aDeltas[0], 0.0f, 0.0f, "the release's zero delta");
    ExpectVector(m_owner.m_aPositions[0], 0.0f, 0.0f, "at the target's place");
    EXPECT_EQ(m_owner.m_nReleases, 1);
    ExpectVector(m_panel.GetModel()->GetPosition(), 0.0f, 0.0f, "nothing moved");
    EXPECT_EQ(m_pGui->GetCapture(), nullptr);
}

TEST_F(GuiDragButtonTest, ADragMovesTheTargetWithThePointerAndIsNoClick)
{
    CGuiDragButton l_button;
    Hang(l_button, m_panel);
    MoveTo(kOnX, kOnY);
    Press();
    MoveTo(kOnX + 20, kOnY + 10);
    ExpectVector(m_panel.GetModel()->GetPosition(), 0.2f, 0.1f, "first step");
    EXPECT_TRUE(l_button.IsShowing("up")) << "the press ends quietly at the first move";
    EXPECT_EQ(m_pGui->GetCapture(), &l_button) << "and the button keeps the pointer";
    EXPECT_EQ(m_pGui->m_nCaptureFlags & 0x1, 0x1);
    MoveTo(kOnX - 30, kOnY - 40);
    ExpectVector(m_panel.GetModel()->GetPosition(), -0.3f, -0.4f, "second step");
    ASSERT_EQ(m_owner.m_aDeltas.size(), 2u);
    ExpectVector(m_owner.m_aDeltas[1], -0.5f, -0.5f, "the second step's delta");
    ExpectVector(m_owner.m_aPositions[1], -0.3f, -0.4f, "where the pointer takes the target");
    Release();
    EXPECT_EQ(m_owner.m_nClicks, 0);
    EXPECT_EQ(m_owner.m_aDeltas.size(), 3u);
    EXPECT_EQ(m_owner.m_nReleases, 1);
    ExpectVector(m_panel.GetModel()->GetPosition(), -0.3f, -0.4f, "where the drag left it");
    EXPECT_EQ(m_pGui->GetCapture(), nullptr);
}

TEST_F(GuiDragButtonTest, AFilterThatZeroesYKeepsTheTargetOnAHorizontalLine)
{
    CGuiDragButton l_button;
    Hang(l_button, m_panel);
    m_owner.m_bZeroY = true;
    MoveTo(kOnX, kOnY);
    Press();
    MoveTo(kOnX + 20, kOnY + 30);
    MoveTo(kOnX + 40, kOnY - 20);
    Release();
    ExpectVector(m_panel.GetModel()->GetPosition(), 0.4f, 0.0f, "moved along x only");
}

TEST_F(GuiDragButtonTest, ASetTargetIsMovedInsteadOfTheParentAndLetGoWhenItDies)
{
    CGuiDragButton l_button;
    Hang(l_button, m_panel);
    auto l_pOther = std::make_unique<qdv::test::RecordingGuiObject>();
    l_pOther->LoadModel("tst_small");
    l_pOther->MoveTo(1.5f, 1.0f);
    l_button.SetTarget(l_pOther.get());
    MoveTo(kOnX, kOnY);
    Press();
    MoveTo(kOnX + 10, kOnY + 10);
    ExpectVector(l_pOther->GetModel()->GetPosition(), 1.6f, 1.1f, "the set target follows");
    ExpectVector(m_panel.GetModel()->GetPosition(), 0.0f, 0.0f, "the parent stays");

    l_pOther.reset();
    EXPECT_EQ(l_button.GetTarget(), nullptr);
    MoveTo(kOnX + 20, kOnY + 20);
    Release();
    EXPECT_EQ(m_owner.m_nClicks, 0) << "it was a drag";
    EXPECT_EQ(m_owner.m_nReleases, 1);
    EXPECT_EQ(m_pGui->GetCapture(), nullptr);
    ExpectVector(m_panel.GetModel()->GetPosition(), 0.0f, 0.0f, "the parent is no stand-in for a dead target");
}

// A heap panel whose drag button's callbacks delete the panel at one step, as a "close" of a
// dragged frame may.
class DoomedPanel : public CPanelTop {
public:
    enum class Step { kClick, kMoveFilter, kReleaseFilter, kRelease };

    void OnClick()
    {
        if (m_step == Step::kClick) {
            delete this;
        }
    }
    void OnFilter(Vector* a_pDelta, Vector* /*a_pPosition*/)
    {
        const bool l_bAtRelease = a_pDelta->x == 0.0f && a_pDelta->y == 0.0f;
        if ((m_step == Step::kMoveFilter && !l_bAtRelease) || (m_step == Step::kReleaseFilter && l_bAtRelease)) {
            delete this;
        }
    }
    void OnRelease()
    {
        if (m_step == Step::kRelease) {
            delete this;
        }
    }

    Step m_step = Step::kClick;
    CGuiDragButton m_bar;
};

struct DoomedCase {
    const char* m_pName;
    DoomedPanel::Step m_step;
    // Whether the pointer moves between press and release.
    bool m_bDrag;
};
void PrintTo(const DoomedCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class GuiDragButtonDeletedInCallback : public GuiDragButtonTest, public ::testing::WithParamInterface<DoomedCase> {};

TEST_P(GuiDragButtonDeletedInCallback, TheDragEndsWithoutTouchingTheDeadButton)
{
    const DoomedCase& r_case = GetParam();
    DoomedPanel* l_pPanel = new DoomedPanel();
    l_pPanel->m_step = r_case.m_step;
    OpenAt(*l_pPanel, "tst_holder", 0, 0);
    l_pPanel->m_bar.LoadModel("tst_button");
    ASSERT_EQ(l_pPanel->m_bar.AttachToNode(l_pPanel, "slot"), 1);
    l_pPanel->m_bar.SetClickCallback(l_pPanel, &DoomedPanel::OnClick);
    l_pPanel->m_bar.SetMoveFilter(l_pPanel, &DoomedPanel::OnFilter);
    l_pPanel->m_bar.SetReleaseCallback(l_pPanel, &DoomedPanel::OnRelease);
    MoveTo(kOnX, kOnY);
    Press();
    if (r_case.m_bDrag) {
        MoveTo(kOnX + 10, kOnY + 5);
    }
    Release();
    EXPECT_EQ(m_pGui->GetCapture(), nullptr);
    // The GUI goes on working.
    MoveTo(kOnX + 50, kOnY + 50);
    Press();
    Release();
}

INSTANTIATE_TEST_SUITE_P(Steps, GuiDragButtonDeletedInCallback,
                         ::testing::Values(DoomedCase{"Click", DoomedPanel::Step::kClick, false},
                                           DoomedCase{"MoveFilter", DoomedPanel::Step::kMoveFilter, true},
                                           DoomedCase{"ReleaseFilter", DoomedPanel::Step::kReleaseFilter, true},
                                           DoomedCase{"ReleaseCallback", DoomedPanel::Step::kRelease, true}),
                         [](const ::testing::TestParamInfo<DoomedCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

// ---------------------------------------------------------------------------------------------
// Splitters: a sheet of 200 x 100 pixels at the screen's corner with the node "split" 20 pixels
// up, and a bar of 200 x 10 hung on it.

constexpr int32_t kSplitY = 20;
constexpr int32_t kBarX = 100;
constexpr int32_t kBarY = kSplitY + 5;

class GuiSplitterTest : public GuiDragButtonTest {
protected:
    void SetUp() override
    {
        GuiDragButtonTest::SetUp();
        WriteQuad("tst_sheet", 200, 100, {200, 0, 0}, {}, {{"split", 0.0f, static_cast<float>(kSplitY), 1.0f}});
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ButtonModel("tst_bar", 200, 10, {0, 200, 0})));
        OpenAt(m_sheet, "tst_sheet", 0, 0);
        m_bar.LoadModel("tst_bar");
        m_bar.AttachAsSplitter(&m_sheet, "split");
        m_bar.SetConstraintCallback(&m_owner, &DragOwner::OnConstrain);
        m_bar.SetReleaseCallback(&m_owner, &DragOwner::OnRelease);
        ASSERT_NE(m_sheet.GetLayer(), nullptr);
        m_pCamera = m_sheet.GetLayer()->m_pCamera;
    }
    void Drag(const std::vector<int32_t>& a_aRises)
    {
        MoveTo(kBarX, kBarY);
        Press();
        int32_t l_nY = kBarY;
        for (int32_t l_nRise : a_aRises) {
            l_nY += l_nRise;
            MoveTo(kBarX, l_nY);
        }
        Release();
    }
    float NodeY()
    {
        Vector l_vNode{0.0f, 0.0f, 0.0f};
        EXPECT_EQ(m_sheet.GetModel()->GetPartWorldTransform("split", &l_vNode, nullptr), 1);
        return l_vNode.y;
    }
    std::array<int32_t, 4> Viewport()
    {
        std::array<int32_t, 4> l_aViewport{};
        m_pCamera->GetViewportInUse(l_aViewport.data());
        return l_aViewport;
    }

    RecordingPanel m_sheet;
    CGuiDragButton m_bar;
    Camera* m_pCamera = nullptr;
};

TEST_F(GuiSplitterTest, DraggingUpFiftyPixelsLowersTheLayersHeightAndRaisesTheSplitLineByFifty)
{
    EXPECT_EQ(m_bar.GetTarget(), m_bar.GetModel()) << "a splitter moves its own model";
    EXPECT_EQ(m_pCamera->GetViewportHeight(), 0) << "the whole window at first";
    Drag({50});
    EXPECT_EQ(m_pCamera->GetViewportHeight(), CGuiDragButton::kDefaultLayerHeight - 50);
    EXPECT_EQ(m_bar.m_nSplitLine, kSplitY + 50);
    EXPECT_EQ(Viewport(), (std::array<int32_t, 4>{0, kSplitY + 50, CGuiDragButton::kSplitLayerWidth,
                                                  CGuiDragButton::kDefaultLayerHeight - 50}));
    EXPECT_NEAR(m_pCamera->GetPosition().y, (kSplitY + 50) * 0.01f, kTolerance) << "the camera's foot at the line";
    EXPECT_NEAR(NodeY(), (kSplitY + 50) * 0.01f, kTolerance) << "the node moved with the bar";
    EXPECT_EQ(m_owner.m_nClicks, 0);
    EXPECT_EQ(m_owner.m_nReleases, 1);

    // The next drag counts from where the first left the layer; down again gives the room back.
    Frame();
    MoveTo(kBarX, kBarY + 50);
    Press();
    MoveTo(kBarX, kBarY + 30);
    Release();
    EXPECT_EQ(m_pCamera->GetViewportHeight(), CGuiDragButton::kDefaultLayerHeight - 30);
    EXPECT_EQ(m_bar.m_nSplitLine, kSplitY + 30);
}

TEST_F(GuiSplitterTest, TheOwnersConstraintStopsTheBarAndTheHeightFollowsWhatWasApplied)
{
    m_owner.m_fMaxY = (kSplitY + 30) * 0.01f;
    Drag({20, 30});
    EXPECT_GE(m_owner.m_nConstraints, 3) << "every step and the release";
    EXPECT_EQ(m_bar.m_nSplitLine, kSplitY + 30);
    EXPECT_EQ(m_pCamera->GetViewportHeight(), CGuiDragButton::kDefaultLayerHeight - 30);
    EXPECT_NEAR(NodeY(), (kSplitY + 30) * 0.01f, kTolerance);
}

TEST_F(GuiSplitterTest, TheLayerKeepsAtLeastOnePixelOfHeight)
{
    m_pCamera->SetViewport(0, 0, kScreenWidth, 30);
    Drag({50});
    EXPECT_EQ(m_pCamera->GetViewportHeight(), 1);
    EXPECT_EQ(m_bar.m_nSplitLine, kSplitY + 50);
}

TEST_F(GuiSplitterTest, ClickingTheBarMovesNothing)
{
    Drag({});
    EXPECT_EQ(m_bar.m_nSplitLine, kSplitY);
    EXPECT_EQ(m_pCamera->GetViewportHeight(), CGuiDragButton::kDefaultLayerHeight);
    EXPECT_NEAR(NodeY(), kSplitY * 0.01f, kTolerance);
}

TEST_F(GuiSplitterTest, WithoutALayerTheBarMovesButNoCameraIsTouched)
{
    RecordingPanel l_closed;
    l_closed.LoadModel("tst_sheet");
    CGuiDragButton l_bar;
    l_bar.LoadModel("tst_bar");
    l_bar.AttachAsSplitter(&l_closed, "split");
    ASSERT_EQ(l_closed.GetLayer(), nullptr);
    Vector l_vDelta{0.0f, 0.5f, 0.0f};
    Vector l_vPosition{0.0f, 0.7f, 0.0f};
    l_bar.OnSplitterMoved(&l_vDelta, &l_vPosition);
    EXPECT_EQ(l_bar.m_nSplitLine, 0);
    EXPECT_NEAR(l_vDelta.y, 0.5f, kTolerance) << "the step is left alone";
}

TEST_F(GuiSplitterTest, AfterADragThePanelIsDrawnOnlyAboveTheSplitLine)
{
    Drag({30});
    // The pointer out of the samples' way.
    MoveTo(kScreenWidth - 2, kScreenHeight - 2);
    m_env.LoadTextures();
    m_env.ClearFrame(0, 0, 0);
    Frame();
    const qdv::test::RgbaImage l_image = m_env.ReadImage();
    const int32_t l_nLine = kSplitY + 30;
    struct Sample {
        int32_t m_nY;
        std::array<uint8_t, 3> m_colour;
    };
    // Below the line the layer draws nothing; the bar lies just above it, the sheet above the bar.
    for (const Sample& r_sample : {Sample{kSplitY - 10, {0, 0, 0}}, Sample{l_nLine - 5, {0, 0, 0}},
                                   Sample{l_nLine + 5, {0, 200, 0}}, Sample{l_nLine + 20, {200, 0, 0}},
                                   Sample{110, {0, 0, 0}}}) {
        for (int32_t l_nX : {10, 100, 190}) {
            const qdv::test::Rgba l_pixel = l_image.Get(l_nX, r_sample.m_nY);
            EXPECT_NEAR(l_pixel.m_nR, r_sample.m_colour[0], 2) << l_nX << "," << r_sample.m_nY;
            EXPECT_NEAR(l_pixel.m_nG, r_sample.m_colour[1], 2) << l_nX << "," << r_sample.m_nY;
            EXPECT_NEAR(l_pixel.m_nB, r_sample.m_colour[2], 2) << l_nX << "," << r_sample.m_nY;
        }
    }
}

}  // namespace guidragbutton_test
