// The drag tracker driven through the GUI manager as the input code drives it: pointer moves,
// presses and releases over drop targets drawn on the offscreen screen, with a user callback that
// writes down the reports.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientgui/guiicon.h"
#include "guitoolkit/guidragtracker.h"
#include "guitoolkitfixture.h"
#include "lumarin/gob.h"
#include "lumarin/lumobject.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "testsupport/guirecorder.h"

namespace guidragtracker_test {

using guitoolkit_test::GuiToolkitTest;
using qdv::test::RecordingGuiObject;

// A panel that a drag passes over: it writes its notices into a shared log and answers as told.
class DropTarget : public CPanel {
public:
    // The log is held by reference: both targets and the DragUser write into the fixture's one
    // m_log, so its order shows who was told first.
    DropTarget(std::string a_sName, std::vector<std::string>& r_log) : m_sName(std::move(a_sName)), m_log(r_log) {}
    int32_t OnDragNotice(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit) override
    {
        char l_aLine[64];
        std::snprintf(l_aLine, sizeof(l_aLine), "%s:%#x", m_sName.c_str(), static_cast<unsigned>(a_nFlags));
        m_log.push_back(l_aLine);
        m_pTracker = a_pTracker;
        m_pHit = a_pHit;
        // The line is already in the log and no member is read after the delete, so the object can
        // end itself inside the notice; the caller must then not touch it again.
        if (m_bDieOnLeave && a_nFlags == CGuiDragTracker::kNoticeLeft) {
            delete this;
            return 0;
        }
        // The answer feeds the report that follows. For the first notice 0x201, an answer of
        // 0x1000 makes the report 0x1001, while the flags given back unchanged make it 0x201.
        return m_nAnswer < 0 ? a_nFlags : m_nAnswer;
    }
    int IsSpecialTarget() override { return m_bSpecial; }
    void OnLeftButtonDown() override { m_log.push_back(m_sName + ":press"); }

    std::string m_sName;
    std::vector<std::string>& m_log;
    // Below 0: the flags come back, as from a GUI object that does not care.
    int32_t m_nAnswer = -1;
    int m_bSpecial = 0;
    bool m_bDieOnLeave = false;
    CGuiDragTracker* m_pTracker = nullptr;
    CHitInfo* m_pHit = nullptr;
};

// The user's side of a drag: every report into the log, and the answers given.
class DragUser {
public:
    explicit DragUser(std::vector<std::string>& r_log) : m_log(r_log) {}
    int32_t OnDrag(int32_t a_nFlags, CGuiDragTracker* /*a_pTracker*/, CHitInfo* a_pHit)
    {
        char l_aLine[64];
        // A cancel comes without a hit record, and the suffix makes that visible: report:0x44
        // nohit against report:0x40 for a drop.
        std::snprintf(l_aLine, sizeof(l_aLine), "report:%#x%s", static_cast<unsigned>(a_nFlags),
                      a_pHit == nullptr ? " nohit" : "");
        m_log.push_back(l_aLine);
        m_nLastCaller = a_pHit != nullptr ? a_pHit->m_nCallerValue : -1;
        return m_nAnswer;
    }
    std::vector<std::string>& m_log;
    int32_t m_nAnswer = 0;
    int32_t m_nLastCaller = -1;
};

// m_log is declared first, because m_user and the two targets refer to it and members are
// destroyed in reverse order.
class DragTrackerTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        qdv::test::GuiModel l_icon = qdv::test::FlatPanelModel("GUI_ICON_1X1L", 8, 8, {0, 255, 0});
        l_icon.m_quads[0].m_bPlaceholder = true;
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), l_icon));
        // Two targets side by side, empty screen around them.
        m_pFirst = std::make_unique<DropTarget>("A", m_log);
        m_pSecond = std::make_unique<DropTarget>("B", m_log);
        // Pixel 30, 30 is over A and 130, 30 over B; 90, 100 and 100, 120 are empty screen. The
        // tests steer by these points.
        OpenAt(*m_pFirst, "tst_small", 20, 20);
        OpenAt(*m_pSecond, "tst_small", 120, 20);
        m_source.LoadModel("tst_small");
        Frame();
    }
    void TearDown() override
    {
        m_pFirst.reset();
        m_pSecond.reset();
        GuiToolkitTest::TearDown();
    }

    // The tracker is a member of the manager, so one object serves drag after drag, and state left
    // by one drag meets the next.
    CGuiDragTracker& Tracker() { return m_pGui->m_dragTracker; }
    // Starts a drag from the pointer's place, with the press the caller of StartDrag has seen.
    void StartAt(int32_t a_nX, int32_t a_nY)
    {
        MoveTo(a_nX, a_nY);
        m_pGui->StartDrag(&m_source, &m_icon, &m_user, &DragUser::OnDrag);
    }
    // One frame, then the move: each frame picks anew.
    void MoveTo(int32_t a_nX, int32_t a_nY)
    {
        Frame();
        m_pGui->OnMouseMove(a_nX, a_nY);
    }
    void Click()
    {
        m_pGui->OnLeftButtonDown(0);
        m_pGui->OnLeftButtonUp();
    }
    // The large model of the manager's icon copy, when it hangs on the pointer.
    bool IconOnPointer()
    {
        CGuiIcon* l_pIcon = m_pGui->m_pDragIcon;
        Gob* l_pModel = l_pIcon != nullptr ? l_pIcon->GetLargeModel() : nullptr;
        if (l_pModel == nullptr) {
            return false;
        }
        auto* l_pAttach = static_cast<CGuiAttachBehavior*>(l_pModel->GetAttachBehavior(CGuiAttachBehavior::kTypeGuiAttach));
        // All of it must hold: after a drop the copy and its model can still exist, dislodged and
        // in no scene, and that does not count as hanging on the pointer.
        return l_pAttach != nullptr && l_pAttach->GetParent() == m_pGui->GetPointer() && !l_pAttach->IsDislodged() &&
               l_pModel->m_pScene != nullptr;
    }

    std::vector<std::string> m_log;
    DragUser m_user{m_log};
    std::unique_ptr<DropTarget> m_pFirst;
    std::unique_ptr<DropTarget> m_pSecond;
    RecordingGuiObject m_source;
    CGuiIcon m_icon{CResRef("itm_gem"), 0, 1, 1};
};

using Log = std::vector<std::string>;

// ---- Start threshold ----

struct ThresholdCase {
    const char* m_pName;
    int32_t m_nDX;
    int32_t m_nDY;
    bool m_bStarts;
};
void PrintTo(const ThresholdCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class DragThresholdTest : public DragTrackerTest, public ::testing::WithParamInterface<ThresholdCase> {};

// The check is on the squared distance and includes 16: 3, 2 gives 9 + 4 = 13 and does not start,
// while 4, 0 gives exactly 16 and does. The sign of a move makes no difference.
TEST_P(DragThresholdTest, TheDragStartsOnlyOnceThePointerMovedSixteenSquaredPixels)
{
    const ThresholdCase& r_case = GetParam();
    StartAt(90, 100);
    MoveTo(90 + r_case.m_nDX, 100 + r_case.m_nDY);
    EXPECT_EQ(Tracker().m_bStarted, r_case.m_bStarts ? 1 : 0);
    EXPECT_EQ(m_log, r_case.m_bStarts ? Log{"report:0x201"} : Log{});
    EXPECT_EQ(IconOnPointer(), r_case.m_bStarts);
    EXPECT_EQ(m_pGui->GetCapture(), &Tracker());
}

INSTANTIATE_TEST_SUITE_P(Moves, DragThresholdTest,
                         ::testing::Values(ThresholdCase{"ThreeRightTwoUpIsThirteen", 3, 2, false},
                                           ThresholdCase{"FourRightIsSixteen", 4, 0, true},
                                           ThresholdCase{"FourDownIsSixteen", 0, -4, true},
                                           ThresholdCase{"ThreeAndThreeIsEighteen", -3, 3, true}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// ---- Notices and reports ----

TEST_F(DragTrackerTest, MovingFromOneTargetToAnotherTellsTheFirstItWasLeftBeforeTheSecondHearsTheMove)
{
    StartAt(90, 100);
    m_pFirst->m_nAnswer = 0x1000;
    // 60 and 70 pixels away, far past the threshold, so A's first notice carries the start: 0x201.
    // The next move inside A brings plain 0x1.
    MoveTo(30, 30);
    MoveTo(35, 30);
    // A hears 0x2 once the pointer is over B, and that notice makes no report. B answers with the
    // flags it got, so the last report is 0x1, without A's 0x1000.
    MoveTo(130, 30);
    EXPECT_EQ(m_log, (Log{"A:0x201", "report:0x1001", "A:0x1", "report:0x1001", "A:0x2", "B:0x1", "report:0x1"}));
    EXPECT_EQ(m_pGui->m_pDropTarget, m_pSecond.get());
    EXPECT_EQ(m_pSecond->m_pTracker, &Tracker());
    EXPECT_EQ(m_pSecond->m_pHit, &Tracker().m_hit);
    EXPECT_EQ(Tracker().m_hit.m_hitObject.Get(), m_pSecond->m_pModel) << "a copy of the manager's hit";
}

TEST_F(DragTrackerTest, AReleaseWithoutMovingCarriesTheDragAndTheNextClickDropsIt)
{
    StartAt(90, 100);
    // A release before the threshold starts the drag instead of dropping: the report is the same
    // 0x201 a move would bring. From then on the icon follows with no button held, until the next
    // click.
    m_pGui->OnLeftButtonUp();
    EXPECT_EQ(m_log, Log{"report:0x201"});
    EXPECT_EQ(m_pGui->GetCapture(), &Tracker()) << "the drag keeps the capture";
    EXPECT_TRUE(IconOnPointer());

    MoveTo(30, 30);
    m_pFirst->m_nAnswer = 0x40 | 0x8;
    m_user.m_nAnswer = CGuiMan::kDragDropIcon;
    Click();
    EXPECT_EQ(m_log, (Log{"report:0x201", "A:0x1", "report:0x1", "A:0x2", "A:0x40", "report:0x48"}));
    EXPECT_EQ(m_pGui->GetCapture(), nullptr);
    EXPECT_EQ(Tracker().m_bActive, 0);
    EXPECT_EQ(m_pGui->m_pDragIcon, nullptr) << "the drop's answer 0x40 ends the icon's copy";
}

TEST_F(DragTrackerTest, ADropOverNothingTakesTheWorldsPickAndTheIconOffThePointer)
{
    StartAt(90, 100);
    MoveTo(30, 30);
    MoveTo(100, 120);
    m_pGui->OnLeftButtonUp();
    EXPECT_EQ(m_log, (Log{"A:0x201", "report:0x201", "A:0x2", "report:0x1", "report:0x40"}));
    EXPECT_EQ(Tracker().m_hit.m_hitObject.Get(), nullptr);
    EXPECT_FALSE(IconOnPointer());
    // With an answer of 0 the manager keeps its copy and only takes the model off the pointer; a
    // drop answered with kDragDropIcon leaves no copy at all.
    ASSERT_NE(m_pGui->m_pDragIcon, nullptr);
    EXPECT_EQ(m_pGui->m_pDragIcon->GetLargeModel()->m_pScene, nullptr) << "dislodged";
}

TEST_F(DragTrackerTest, ASpecialTargetTakesThePressInsteadOfTheDrop)
{
    StartAt(90, 100);
    m_pFirst->m_bSpecial = 1;
    MoveTo(30, 30);
    // The special target gets two presses for this one click, no 0x40 notice is sent, and the drag
    // stays active.
    Click();
    EXPECT_EQ(m_log, (Log{"A:0x201", "report:0x201", "A:press", "A:press"}));
    EXPECT_EQ(m_pGui->GetCapture(), &Tracker());
    EXPECT_EQ(Tracker().m_bActive, 1);
}

struct EndCase {
    const char* m_pName;
    bool m_bEscape;  // else a release over empty space
    int32_t m_nAnswer;
    const char* m_pReport;
    bool m_bCaptureKept;
    bool m_bIconKept;
};
void PrintTo(const EndCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class DragEndTest : public DragTrackerTest, public ::testing::WithParamInterface<EndCase> {};

// The tracker's own release is called: the manager lets go of a capture that a finished drag did
// not keep for itself.
TEST_P(DragEndTest, TheAnswerToTheLastReportDecidesOverCaptureAndIcon)
{
    const EndCase& r_case = GetParam();
    StartAt(90, 100);
    MoveTo(100, 120);
    // Moving 10, 20 pixels (100 + 400 = 500) has started the drag. Clearing the log leaves only
    // the closing report to compare, and the answer is set this late so that the start's report
    // still got 0.
    m_log.clear();
    m_user.m_nAnswer = r_case.m_nAnswer;
    if (r_case.m_bEscape) {
        EXPECT_EQ(m_pGui->OnKeyDown(CGuiDragTracker::kEscapeAction, 1), 1);
    } else {
        Tracker().OnLeftButtonUp();
    }
    EXPECT_EQ(m_log, Log{r_case.m_pReport});
    // By the cases, 0x20 in the answer keeps the capture and 0x100 the icon; an answer of 0 gives
    // up both. The drag itself is over in all five.
    EXPECT_EQ(m_pGui->GetCapture() == &Tracker(), r_case.m_bCaptureKept);
    EXPECT_EQ(IconOnPointer(), r_case.m_bIconKept);
    EXPECT_EQ(Tracker().m_bActive, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DragEndTest,
    ::testing::Values(EndCase{"EscapeCancels", true, 0, "report:0x44 nohit", false, false},
                      EndCase{"EscapeKeepsTheIcon", true, 0x100, "report:0x44 nohit", false, true},
                      EndCase{"DropReleasesAll", false, 0, "report:0x40", false, false},
                      EndCase{"DropKeepsTheCapture", false, 0x20, "report:0x40", true, false},
                      EndCase{"DropKeepsTheIcon", false, 0x100, "report:0x40", false, true}),
    [](const auto& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(DragTrackerTest, OtherKeysAndAReleasedEscapeAreLeftToOthers)
{
    StartAt(90, 100);
    EXPECT_EQ(Tracker().OnKeyDown(CGuiDragTracker::kEscapeAction, 0), 0);
    EXPECT_EQ(Tracker().OnKeyDown(19, 1), 0);
    EXPECT_EQ(m_pGui->GetCapture(), &Tracker());
    EXPECT_EQ(m_log, Log{});
}

TEST_F(DragTrackerTest, ACaptureKeptAfterADropIsLetGoWithoutACancelAndTheNextDragCancelsAgain)
{
    StartAt(90, 100);
    MoveTo(100, 120);
    m_user.m_nAnswer = CGuiDragTracker::kAnswerKeepCapture;
    Tracker().OnLeftButtonUp();
    // The drag has already ended with its 0x40 report, so letting go of the capture must not add a
    // 0x44.
    m_pGui->ReleaseCapture(&Tracker());
    EXPECT_EQ(m_log, (Log{"report:0x201", "report:0x40"}));

    m_log.clear();
    StartAt(90, 100);
    // Escape also cancels a drag that has not reached the threshold, so 0x44 arrives with no 0x201
    // before it. The user's answer is still kAnswerKeepCapture.
    m_pGui->OnKeyDown(CGuiDragTracker::kEscapeAction, 1);
    EXPECT_EQ(m_log, Log{"report:0x44 nohit"});
}

// ---- The world under the pointer ----

TEST_F(DragTrackerTest, OverNoGuiObjectTheClientsWorldPickFillsTheHitRecord)
{
    // The globals point at locals, so they are set back to null before those die: the manager's at
    // the end of the inner block, the base's after it, as l_base outlives l_manager.
    CTavBase l_base;
    g_pTavBase = &l_base;
    {
        CQDAppManager l_manager;
        g_pAppManager = &l_manager;
        l_manager.TakeClientApp(std::make_unique<CQDClientApp>());
        StartAt(90, 100);
        MoveTo(30, 30);
        // Over A the GUI pick fills the record, and the world's mark must not appear; over empty
        // screen the mark shows that the client was asked.
        EXPECT_NE(m_user.m_nLastCaller, CQDClientApp::kWorldPickMark);
        MoveTo(100, 120);
        EXPECT_EQ(m_user.m_nLastCaller, CQDClientApp::kWorldPickMark);
        EXPECT_EQ(Tracker().m_hit.m_nResultKind, CHitInfo::kResultNothing) << "no area, nothing hit";
        EXPECT_EQ(Tracker().m_hit.m_hitObject.Get(), nullptr);
        g_pAppManager = nullptr;
    }
    g_pTavBase = nullptr;
}

// ---- The source's cell and objects that die in mid-drag ----

TEST_F(DragTrackerTest, TheSourceCellListsASourceOnceAndReadsNullOnceItDied)
{
    CGuiDragTracker& r_tracker = Tracker();
    r_tracker.SetDragSource(nullptr);
    EXPECT_EQ(r_tracker.m_pSourceCell, nullptr) << "null without a cell does nothing";

    auto l_pSource = std::make_unique<RecordingGuiObject>();
    l_pSource->LoadModel("tst_small");
    Gob* l_pModel = l_pSource->m_pModel;
    r_tracker.SetDragSource(l_pModel);
    // Setting the same model twice must not list the cell twice, hence the count of 1.
    r_tracker.SetDragSource(l_pModel);
    EXPECT_EQ(l_pModel->pointers.Num(), 1);
    EXPECT_EQ(r_tracker.GetDragSource(), l_pModel);

    // Changing the source takes the cell off the old model's list, otherwise that model's death
    // would clear a cell now meant for another.
    r_tracker.SetDragSource(m_source.m_pModel);
    EXPECT_EQ(l_pModel->pointers.Num(), 0) << "the cell left the old source";
    r_tracker.SetDragSource(l_pModel);
    // The dying model empties the cell but does not remove it; the later SetDragSource(nullptr)
    // does that. l_pModel must not be read past here.
    l_pSource.reset();
    EXPECT_EQ(r_tracker.GetDragSource(), nullptr);
    EXPECT_NE(r_tracker.m_pSourceCell, nullptr);
    r_tracker.SetDragSource(nullptr);
    EXPECT_EQ(r_tracker.m_pSourceCell, nullptr);
}

TEST_F(DragTrackerTest, StartDragMakesTheSourcesModelTheDragSource)
{
    StartAt(90, 100);
    EXPECT_EQ(Tracker().GetDragSource(), m_source.m_pModel);
}

TEST_F(DragTrackerTest, ASourceDestroyedInMidDragReadsNullAndTheDragRunsOn)
{
    auto l_pSource = std::make_unique<RecordingGuiObject>();
    l_pSource->LoadModel("tst_small");
    MoveTo(90, 100);
    m_pGui->StartDrag(l_pSource.get(), &m_icon, &m_user, &DragUser::OnDrag);
    MoveTo(30, 30);
    l_pSource.reset();
    EXPECT_EQ(Tracker().GetDragSource(), nullptr);
    MoveTo(130, 30);
    m_pGui->OnLeftButtonUp();
    EXPECT_EQ(m_log.back(), "report:0x40");
    EXPECT_EQ(m_pGui->GetCapture(), nullptr);
}

TEST_F(DragTrackerTest, ADropTargetDestroyedInMidDragIsNeverTold)
{
    StartAt(90, 100);
    MoveTo(30, 30);
    // The target dies while it is the manager's drop target. That pointer must be null at once, or
    // the next move would send 0x2 to a dead panel.
    m_pFirst.reset();
    EXPECT_EQ(m_pGui->m_pDropTarget, nullptr);
    MoveTo(100, 120);
    m_pGui->OnLeftButtonUp();
    EXPECT_EQ(m_log, (Log{"A:0x201", "report:0x201", "report:0x1", "report:0x40"}));
}

TEST_F(DragTrackerTest, ATargetThatDiesWhenItIsLeftIsToldNothingMore)
{
    StartAt(90, 100);
    MoveTo(30, 30);
    // Set before release(), after which m_pFirst is null. Giving up ownership keeps TearDown from
    // deleting the panel a second time.
    m_pFirst->m_bDieOnLeave = true;
    m_pFirst.release();  // it deletes itself
    MoveTo(130, 30);
    m_pGui->OnKeyDown(CGuiDragTracker::kEscapeAction, 1);
    EXPECT_EQ(m_log, (Log{"A:0x201", "report:0x201", "A:0x2", "B:0x1", "report:0x1", "B:0x2", "report:0x44 nohit"}));
}

// ---- Node offsets ----

TEST_F(DragTrackerTest, NodeOffsetsAreTheDistanceBetweenNodesOfTwoPlacedModels)
{
    // Node places are in pixels, a hundredth of a unit each, and count from their model's
    // position: "from" lies at 1.1, 1.2, 0 and "to" at 0.55, 1.6, 0.3.
    WriteQuad("tst_nodes_a", 10, 10, {1, 2, 3}, {}, {{"from", 10, 20, 0}});
    WriteQuad("tst_nodes_b", 10, 10, {1, 2, 3}, {}, {{"to", 5, -40, 30}});
    RecordingGuiObject l_a;
    RecordingGuiObject l_b;
    l_a.LoadModel("tst_nodes_a");
    l_b.LoadModel("tst_nodes_b");
    l_a.MoveTo(1.0f, 1.0f);
    l_b.MoveTo(0.5f, 2.0f);
    const Vector l_vOffset = GetNodeOffset(l_a.m_pModel, "from", l_b.m_pModel, "to");
    // The offset is the second node minus the first: 0.55 - 1.1 = -0.55 in x and 1.6 - 1.2 = 0.4
    // in y.
    EXPECT_NEAR(l_vOffset.x, (0.5f + 0.05f) - (1.0f + 0.1f), 1e-5f);
    EXPECT_NEAR(l_vOffset.y, (2.0f - 0.4f) - (1.0f + 0.2f), 1e-5f);
    EXPECT_NEAR(l_vOffset.z, 0.3f, 1e-5f);
    EXPECT_NEAR(GetNodeOffsetY(l_a.m_pModel, "from", l_b.m_pModel, "to"), l_vOffset.y, 1e-6f);
    EXPECT_NEAR(GetNodeOffsetY(l_b.m_pModel, "to", l_a.m_pModel, "from"), -l_vOffset.y, 1e-6f);
}

}  // namespace guidragtracker_test
