// GUI objects over real engine models: enabling, the update list, the GUI attachment's dislodge
// and reattach, the empty-model fallback and the manager forgetting objects that die.
#include <gtest/gtest.h>

#include <memory>

#include "guitoolkit/guiobject.h"
#include "guitoolkit/paneltextbubble.h"
#include "guitoolkitfixture.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "testsupport/guirecorder.h"

namespace guiobject_test {

using guitoolkit_test::GuiToolkitTest;
using guitoolkit_test::RecordingPanel;
using qdv::test::RecordingGuiObject;

class GuiObjectTest : public GuiToolkitTest {
protected:
    // Seconds into the state's run on the object's model; -1 when it does not run.
    static float StateTime(CGuiObject& a_object, const char* a_pState)
    {
        // The preset -1 is what the caller sees if GetAnimationTime leaves the output alone, and
        // it cannot be mistaken for a state that has just started at 0.
        float l_fTime = -1.0f;
        float l_fLength = -1.0f;
        a_object.GetModel()->GetAnimationTime(a_pState, &l_fTime, &l_fLength);
        return l_fTime;
    }
};

TEST_F(GuiObjectTest, DisablingTwicePlaysTheDisabledStateOnceAndEnablingAnEnabledObjectPlaysNothing)
{
    CGuiObject l_object;
    l_object.LoadModel("tst_small");
    l_object.SetEnabled(1);
    EXPECT_EQ(l_object.m_pState, nullptr) << "already enabled";

    l_object.SetEnabled(0);
    EXPECT_STREQ(l_object.m_pState, "disabled");
    EXPECT_EQ(l_object.m_nFlags & CGuiObject::kFlagDisabled, CGuiObject::kFlagDisabled);
    // The state must have run for a while before the second SetEnabled(0). At time 0 a restart
    // would look the same as no restart.
    l_object.GetModel()->Update(0.25f);
    const float l_fPlayed = StateTime(l_object, "disabled");
    EXPECT_GT(l_fPlayed, 0.0f);
    l_object.SetEnabled(0);
    EXPECT_FLOAT_EQ(StateTime(l_object, "disabled"), l_fPlayed) << "a second play would restart the state";

    l_object.SetEnabled(1);
    EXPECT_STREQ(l_object.m_pState, "active");
    EXPECT_EQ(l_object.IsEnabled(), 1);
}

TEST_F(GuiObjectTest, TheUpdateListHoldsAnObjectOnceAndDropsItWhenItsUpdateAnswersStop)
{
    RecordingGuiObject l_object;
    RecordingGuiObject l_other;
    l_other.StopUpdates();
    EXPECT_EQ(m_pGui->m_updateList.num, 0) << "stopping an object that is not listed changes nothing";

    l_object.StartUpdates();
    // The second call finds the object listed already, so the count stays at 1 and a frame updates
    // it once.
    l_object.StartUpdates();
    EXPECT_EQ(m_pGui->m_updateList.num, 1);
    m_pGui->m_bEnabled = 0;
    // The time of this frame is lost and not saved up: the next frame delivers 0.5, not 1.25.
    Frame(0.75f);
    EXPECT_TRUE(l_object.m_aSteps.empty()) << "a disabled manager updates nothing";
    m_pGui->m_bEnabled = 1;
    Frame(0.5f);
    EXPECT_EQ(l_object.m_aSteps, (std::vector<float>{0.5f}));

    // The answer is read after the update has run, so the frame of 0.25 is still recorded. The two
    // steps counted below are 0.5 and 0.25, and 0.125 no longer arrives.
    l_object.m_nUpdateAnswer = CGuiObject::kUpdateStop;
    Frame(0.25f);
    EXPECT_EQ(m_pGui->m_updateList.num, 0);
    EXPECT_EQ(l_object.m_nFlags & CGuiObject::kFlagUpdating, 0u);
    Frame(0.125f);
    EXPECT_EQ(l_object.m_aSteps.size(), 2u) << "no update after leaving the list";
}

// An object whose update deletes the next object of the list and starts a new one.
class ListChanger : public CGuiObject {
public:
    int32_t Update(float) override
    {
        ++m_nUpdates;
        // The victim is on the manager's list when it dies here, in the middle of the walk. Its
        // destruction has to take it off the list, or the walk would go on to a dead object.
        m_pVictim.reset();
        if (m_pLate != nullptr) {
            m_pLate->StartUpdates();
        }
        return kUpdateStop;
    }
    // The victim is owned so that Update can destroy it. m_pLate is borrowed and belongs to the
    // test.
    std::unique_ptr<RecordingGuiObject> m_pVictim;
    RecordingGuiObject* m_pLate = nullptr;
    int32_t m_nUpdates = 0;
};

TEST_F(GuiObjectTest, TheUpdateWalkSurvivesObjectsThatDieOrJoinDuringIt)
{
    ListChanger l_changer;
    RecordingGuiObject l_late;
    RecordingGuiObject l_last;
    l_changer.m_pVictim = std::make_unique<RecordingGuiObject>();
    l_changer.m_pLate = &l_late;
    // The order of these calls sets the order of the list: changer, victim, last. The victim is
    // thus the very next entry after the object being updated, and l_last shows whether the walk
    // skips or repeats what follows it.
    l_changer.StartUpdates();
    l_changer.m_pVictim->StartUpdates();
    l_last.StartUpdates();
    Frame(0.1f);
    EXPECT_EQ(l_changer.m_nUpdates, 1);
    EXPECT_EQ(l_last.m_aSteps.size(), 1u);
    EXPECT_EQ(l_late.m_aSteps.size(), 1u) << "an object that joins during the walk is updated in the same pass";
    // Four objects were listed in the course of the frame. The changer answered stop and the
    // victim died, which leaves l_last and l_late.
    EXPECT_EQ(m_pGui->m_updateList.num, 2);
}

TEST_F(GuiObjectTest, AMissingModelIsReplacedByTheEmptyModel)
{
    CGuiObject l_object;
    l_object.LoadModel("tst_missing");
    ASSERT_NE(l_object.GetModel(), nullptr);
    EXPECT_STREQ(l_object.GetModel()->GetModelName(), "GUI_empty");
    EXPECT_EQ(l_object.GetModel()->GetUserData(), &l_object) << "the model maps back to its object";
    // The tag is a number kept in a pointer-sized slot, so the pointer is turned back into an
    // integer for the comparison.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(l_object.GetModel()->GetUserData2()), CGuiObject::kGuiModelTag);
}

// m_bAttachToNode chooses between AttachToNode, which makes the GUI attachment, and
// AttachToParent, which makes the plain one. m_pSecondCommand is sent after the dislodge, and null
// sends nothing.
struct ReattachCase {
    const char* m_pName;
    bool m_bAttachToNode;
    const char* m_pSecondCommand;
    // Where the model is after both steps: 0 the panel's layer scene, 1 the other scene, 2 none.
    int m_nSceneAfter;
};

void PrintTo(const ReattachCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class ReattachTest : public GuiObjectTest, public ::testing::WithParamInterface<ReattachCase> {};

TEST_P(ReattachTest, TheModelGoesBackWhereItWas)
{
    const ReattachCase& r_case = GetParam();
    WriteQuad("tst_parent", 50, 50, {10, 10, 10}, {}, {{"slot", 10.0f, 10.0f, 1.0f}});
    RecordingPanel l_parent;
    OpenAt(l_parent, "tst_parent", 20, 20);
    Scene l_other("tst_other_scene");
    // Declared after the parent and the other scene, the child is destroyed before both of them.
    CGuiObject l_child;
    l_child.LoadModel("tst_small");
    if (r_case.m_bAttachToNode) {
        ASSERT_EQ(l_child.AttachToNode(&l_parent, "slot"), 1);
        // Moved away from the parent's scene before it is dislodged: the scene it was in comes back.
        l_child.GetModel()->SetScene(&l_other);
    } else {
        ASSERT_EQ(l_child.AttachToParent(&l_parent, "slot"), 1);
    }
    EXPECT_EQ(l_child.m_pParent, &l_parent);
    ASSERT_EQ(l_child.DislodgeModel(), 1);
    EXPECT_EQ(l_child.GetModel()->GetScene(), nullptr);
    if (r_case.m_pSecondCommand != nullptr) {
        // The GUI attachment answers the command by returning the model to the scene it was
        // dislodged from. After a plain attachment the dislodge has ended the link, so the same
        // command finds nothing to restore and the model stays without a scene.
        l_child.GetModel()->SendToAttachBehavior(r_case.m_pSecondCommand);
    }
    // The order of the entries is the meaning of m_nSceneAfter, so the two must change together.
    Scene* l_apScenes[3] = {l_parent.GetLayer()->m_pScene, &l_other, nullptr};
    EXPECT_EQ(l_child.GetModel()->GetScene(), l_apScenes[r_case.m_nSceneAfter]);
    l_child.GetModel()->SetScene(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Commands, ReattachTest,
                         ::testing::Values(ReattachCase{"GuiAttachmentReturnsToTheSceneItWasIn", true, "Reattach", 1},
                                           ReattachCase{"CommandsIgnoreCase", true, "rEaTtAcH", 1},
                                           ReattachCase{"PlainAttachmentIsDetachedForGood", false, "Reattach", 2}),
                         [](const ::testing::TestParamInfo<ReattachCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(GuiObjectTest, ReattachWithoutARememberedSceneTakesTheParentsScene)
{
    WriteQuad("tst_parent", 50, 50, {10, 10, 10}, {}, {{"slot", 10.0f, 10.0f, 1.0f}});
    RecordingPanel l_parent;
    OpenAt(l_parent, "tst_parent", 20, 20);
    CGuiObject l_child;
    l_child.LoadModel("tst_small");
    ASSERT_EQ(l_child.AttachToNode(&l_parent, "slot"), 1);
    // The model leaves its scene directly and not through DislodgeModel, so the attachment has no
    // scene noted and must fall back on the parent's.
    l_child.GetModel()->SetScene(nullptr);
    ASSERT_EQ(l_child.ReattachModel(), 1);
    EXPECT_EQ(l_child.GetModel()->GetScene(), l_parent.GetLayer()->m_pScene);
    EXPECT_EQ(l_child.AttachToNode(&l_parent, "no_such_node"), 0);
    // The failed attach to an unknown node does not keep the old one: the attachment to "slot" is
    // gone and the object ends up unattached.
    EXPECT_EQ(l_child.GetModel()->GetAttachBehavior(-1), nullptr);
}

TEST_F(GuiObjectTest, TheGuiAttachmentFollowsItsParentIntoScenesUnlessFrozen)
{
    WriteQuad("tst_parent", 50, 50, {10, 10, 10}, {}, {{"slot", 10.0f, 10.0f, 1.0f}});
    RecordingPanel l_parent;
    OpenAt(l_parent, "tst_parent", 20, 20);
    // The scene is noted while the panel is open, so the later checks compare with the same scene
    // even while the panel is hidden.
    Scene* l_pLayerScene = l_parent.GetLayer()->m_pScene;
    CGuiObject l_child;
    l_child.LoadModel("tst_small");
    ASSERT_EQ(l_child.AttachToNode(&l_parent, "slot"), 1);
    l_parent.Hide();
    EXPECT_EQ(l_child.GetModel()->GetScene(), nullptr);
    l_parent.Unhide();
    EXPECT_EQ(l_child.GetModel()->GetScene(), l_pLayerScene);

    // Sent while the child is in the layer's scene. The freeze holds it there when the parent
    // leaves, which is why the test takes the model out by hand at the end.
    l_child.GetModel()->SendToAttachBehavior("StopSceneChanges");
    l_parent.Hide();
    EXPECT_EQ(l_child.GetModel()->GetScene(), l_pLayerScene) << "frozen: the parent's scene changes are not followed";
    l_child.GetModel()->SetScene(nullptr);
}

TEST_F(GuiObjectTest, ADyingFocusOrCaptureHolderLeavesTheManagerWithNeitherAndHearsNothing)
{
    auto l_pFocus = std::make_unique<RecordingGuiObject>();
    auto l_pCapture = std::make_unique<RecordingGuiObject>();
    m_pGui->SetFocus(l_pFocus.get());
    m_pGui->SetCapture(l_pCapture.get(), 0x1);
    // The objects die while the manager still names them as holders. If it kept the pointers, the
    // next SetFocus or SetCapture would call a loss handler on a dead object.
    l_pFocus.reset();
    l_pCapture.reset();
    EXPECT_EQ(m_pGui->GetFocus(), nullptr);
    EXPECT_EQ(m_pGui->GetCapture(), nullptr);
    // A new holder takes over without a loss call reaching the dead ones.
    RecordingGuiObject l_next;
    m_pGui->SetFocus(&l_next);
    m_pGui->SetCapture(&l_next, 0);
    EXPECT_EQ(l_next.m_nFocusLost, 0);
    EXPECT_EQ(l_next.m_nCaptureLost, 0);
}

TEST_F(GuiObjectTest, ATooltipWithoutTextShowsNothingAndLeavesAShownTooltipAlone)
{
    CGuiObject l_silent;
    // A tooltip is put up first so that there is something to disturb. The silent object's call
    // must neither replace it nor close it.
    m_pGui->ShowTooltip(CTavString("shown"), 0);
    CPanelTextBubble* l_pShown = m_pGui->GetTooltip();
    ASSERT_NE(l_pShown, nullptr);
    l_silent.ShowTooltip();
    EXPECT_EQ(m_pGui->GetTooltip(), l_pShown);
    EXPECT_TRUE(l_pShown->IsOpen());
}

}  // namespace guiobject_test
