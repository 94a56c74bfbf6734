// Drag buttons on the real engine: a panel holds a generated button model on a node,
// and the pointer and the presses are driven through the GUI manager as the input code does.
#include "guitoolkit/guidragbutton.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "guitoolkitfixture.h"
#include "testsupport/guirecorder.h"

namespace guidragbutton_test {

using guitoolkit_test::GuiToolkitTest;
using guitoolkit_test::kScreenHeight;
using guitoolkit_test::kScreenWidth;
using guitoolkit_test::RecordingPanel;

constexpr float kTolerance = 1e-4f;

// Screen pixels over the drag button.
constexpr int32_t kOnX = 60;
constexpr int32_t kOnY = 60;

// Writes down its drag button's callbacks; the filter may hold the target on a horizontal line.
class DragOwner {
public:
    void OnFilter(Vector* a_pDelta, Vector* a_pPosition)
    {
        // Copies are taken before m_bZeroY alters the delta, so the lists hold what the button
        // proposed, not what the filter let through.
        m_aDeltas.push_back(*a_pDelta);
        m_aPositions.push_back(*a_pPosition);
        if (m_bZeroY) {
            // The button moves its target by what is left in this vector, so clearing y here is
            // enough to hold the line.
            a_pDelta->y = 0.0f;
        }
    }
    void OnRelease() { ++m_nReleases; }
    void OnClick() { ++m_nClicks; }

    // One entry per filter call, the release's included: a press and release on the spot leaves 1
    // entry, two moves and a release leave 3.
    std::vector<Vector> m_aDeltas;
    std::vector<Vector> m_aPositions;
    bool m_bZeroY = false;
    int32_t m_nReleases = 0;
    int32_t m_nClicks = 0;
};

// Tests that call Hang declare their button as a local, so it is destroyed before m_panel, on
// whose node it hangs, and before m_owner, which its callbacks point at.
class GuiDragButtonTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        // The holder covers the whole screen and is opened at 0, 0, so the node's 50, 50 are also
        // screen pixels and the button lies under kOnX, kOnY at 60, 60.
        WriteQuad("tst_holder", kScreenWidth, kScreenHeight, {10, 10, 10}, {}, {{"slot", 50.0f, 50.0f, 1.0f}});
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ButtonModel("tst_button", 40, 20, {0, 200, 0})));
    }
    // The button on the panel's "slot" (its target the panel's model), the owner's callbacks
    // connected.
    void Hang(CGuiDragButton& r_button, CPanel& r_panel)
    {
        OpenAt(r_panel, "tst_holder", 0, 0);
        r_button.LoadModel("tst_button");
        // The panel must have its model before this, since the node is looked up there by name. A
        // failed ASSERT leaves only this helper, and the calling test goes on.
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
    // 20 and 10 pixels from the press point are 0.2 and 0.1 units, added to a target that began at
    // 0, 0.
    ExpectVector(m_panel.GetModel()->GetPosition(), 0.2f, 0.1f, "first step");
    EXPECT_TRUE(l_button.IsShowing("up")) << "the press ends quietly at the first move";
    EXPECT_EQ(m_pGui->GetCapture(), &l_button) << "and the button keeps the pointer";
    EXPECT_EQ(m_pGui->m_nCaptureFlags & 0x1, 0x1);
    // From 80, 70 to 30, 20 is 50 pixels back on both axes, a delta of -0.5, -0.5. Added to 0.2,
    // 0.1 this gives -0.3, -0.4: deltas count from the previous move, positions are absolute.
    MoveTo(kOnX - 30, kOnY - 40);
    ExpectVector(m_panel.GetModel()->GetPosition(), -0.3f, -0.4f, "second step");
    ASSERT_EQ(m_owner.m_aDeltas.size(), 2u);
    ExpectVector(m_owner.m_aDeltas[1], -0.5f, -0.5f, "the second step's delta");
    ExpectVector(m_owner.m_aPositions[1], -0.3f, -0.4f, "where the pointer takes the target");
    Release();
    EXPECT_EQ(m_owner.m_nClicks, 0);
    // The third call is the release's own filter call; it moves nothing, as the position below
    // shows.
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
    // The pointer ends 40 pixels right and 20 up from the press, so an unfiltered drag would end
    // at 0.4, -0.2.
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
    // The drag goes on with a null target: the button must neither write through the old pointer
    // nor fall back to the panel, yet still end with a release callback.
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
        // m_step is read before the delete, and nothing may touch a member after it, since this
        // object and its button are gone.
        if (m_step == Step::kClick) {
            delete this;
        }
    }
    void OnFilter(Vector* a_pDelta, Vector* /*a_pPosition*/)
    {
        // A zero delta is how the release's filter call is told from a move's. It holds here
        // because the one move of the drag cases is 10, 5 pixels.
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
    // A member, so deleting the panel also destroys the button whose callback is still on the call
    // stack.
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
    // No smart pointer owns the panel: the callback at the chosen step deletes it, so a case has
    // to drive the button as far as its step.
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
        // In the MoveFilter case the panel dies inside this call, so the release below arrives
        // with the button already gone.
        MoveTo(kOnX + 10, kOnY + 5);
    }
    Release();
    EXPECT_EQ(m_pGui->GetCapture(), nullptr);
    // The GUI goes on working.
    MoveTo(kOnX + 50, kOnY + 50);
    // The pointer is now at 110, 110. A manager that still held the dead button or panel as its
    // hit or capture would use it here.
    Press();
    Release();
}

// Click is the one case without a move, since a drag does not count as a click and the click
// callback would not run.
INSTANTIATE_TEST_SUITE_P(Steps, GuiDragButtonDeletedInCallback,
                         ::testing::Values(DoomedCase{"Click", DoomedPanel::Step::kClick, false},
                                           DoomedCase{"MoveFilter", DoomedPanel::Step::kMoveFilter, true},
                                           DoomedCase{"ReleaseFilter", DoomedPanel::Step::kReleaseFilter, true},
                                           DoomedCase{"ReleaseCallback", DoomedPanel::Step::kRelease, true}),
                         [](const ::testing::TestParamInfo<DoomedCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

}  // namespace guidragbutton_test
