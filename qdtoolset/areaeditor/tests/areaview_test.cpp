// The area view's form, keys, overlay geometry and switches, and the base viewer, without the demo
// installation: a temporary installation with a talk table of references.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <vector>

#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lightmanager.h"
#include "lumarin/scene.h"
#include "qdtoolset/area.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "lumarin/lumobject.h"
#include "qdtoolset/viewerarea.h"
#include "sound/openaldevice.h"
#include "sound/sounddevice.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tlktable.h"
#include "testsupport/mp3writer.h"
#include "testsupport/wavewriter.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/glrecorder.h"
#include "testsupport/groundscene.h"
#include "qdtoolset/openglpanel.h"
#include "testsupport/offscreengl.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tilesetwriter.h"
#include "testsupport/toolsetfixture.h"

namespace areaview_test {

// A view on a temporary installation whose talk table names its references.
class ViewFixture : public qdv::test::ToolsetFixture {
protected:
    // The base fixture comes first because it sets up the temporary installation that the talk
    // table is written into. The table must be on disk before it is opened, and is published in
    // g_pTlkTable before the view is made, so view code never runs without it. A failed ASSERT
    // here skips the test body but still runs TearDown, which therefore has to cope with members
    // that are null.
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildReferenceTalkTable()));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = m_pTalk.get();
        m_pView = std::make_unique<TfrmViewerArea>();
    }
    // Takes things down in the reverse order of SetUp. The view goes while the talk table is still
    // there, and the global is cleared before the table is freed, so it never points at a dead
    // object.
    void TearDown() override
    {
        m_pView.reset();
        g_pTlkTable = nullptr;
        m_pTalk.reset();
        ToolsetFixture::TearDown();
    }
    std::unique_ptr<CTlkTable> m_pTalk;
    std::unique_ptr<TfrmViewerArea> m_pView;
    qdv::test::ScriptedPrompter m_prompter;
};

using AreaViewForm = ViewFixture;

// Pins the state that later tests start from: tile selection as both current and previous mode, no
// kinds shown, and a hover marker at -1, the value that means no marker.
TEST_F(AreaViewForm, ANewViewIsAnEmptyTwoByTwoAreaWithItsPanesHidden)
{
    TfrmViewerArea& r_view = *m_pView;
    ASSERT_NE(r_view.Area, nullptr);
    EXPECT_EQ(r_view.Area->Width, 2);
    EXPECT_EQ(r_view.Area->Height, 2);
    EXPECT_FALSE(r_view.ConsolePanel->isVisibleTo(&r_view));
    EXPECT_FALSE(r_view.pCameraControls->isVisibleTo(&r_view));
    EXPECT_EQ(r_view.ShownKinds, 0u);
    EXPECT_EQ(r_view.EditMode, TfrmViewerArea::SelectTiles);
    EXPECT_EQ(r_view.PreviousEditMode, TfrmViewerArea::SelectTiles);
    EXPECT_EQ(r_view.PlacementObjectType, 2);
    EXPECT_EQ(r_view.CursorValid, 1);
    EXPECT_EQ(r_view.HoverMarker.x, -1.0f);
    EXPECT_EQ(r_view.AreaMenu->findChild<QMenu*>(QStringLiteral("Edit")), nullptr);
    EXPECT_NE(r_view.miScene, nullptr);
    // The console variables are the view's, reset by every construction.
    ZoomSpeed = 7.0f;
    // The first view is still alive here. ZoomSpeed is one global shared by all views, so making a
    // second view undoes the 7 that was just set.
    TfrmViewerArea l_second;
    EXPECT_EQ(ZoomSpeed, 1.0f);
    // A variable's name without an argument returns its value as text with six decimals, so the
    // comparison is by string and not by number.
    EXPECT_STREQ(RunConsoleCommand("moveSpeed"), "0.250000");
}

// A panel whose render target cannot be made (wider than any GL target) is reported once, and
// the view goes on without drawing: painting does nothing, the area can still be edited.
TEST_F(AreaViewForm, AViewWithoutARenderTargetSaysSoOnceAndStaysUsable)
{
    TfrmViewerArea& r_view = *m_pView;
    // The width has to be set before FormShow, which is where the render target is attempted.
    r_view.GLPanel->resize(100000, 8);
    r_view.FormShow();
    // The second call would repeat the message if the failure were not remembered; the single
    // recorded text below proves that it is.
    r_view.FormShow();
    ASSERT_NE(r_view.GLView, nullptr);
    EXPECT_FALSE(r_view.GLView->IsReady());
    const QStringList l_texts = m_prompter.Texts();
    ASSERT_EQ(l_texts.size(), 1) << l_texts.join('|').toStdString();
    EXPECT_TRUE(l_texts[0].contains(QStringLiteral("cannot draw"))) << l_texts[0].toStdString();
    r_view.FormPaint();
    r_view.SetModified(true);
    EXPECT_TRUE(r_view.IsModified());
}

// PreviousEditMode is what a temporary mode returns to. If setting Paint twice stored Paint as the
// previous mode, the way back to SelectTiles would be lost.
TEST_F(AreaViewForm, SetEditModeKeepsThePreviousModeOnlyOnARealChange)
{
    TfrmViewerArea& r_view = *m_pView;
    r_view.SetEditMode(TfrmViewerArea::Paint);
    EXPECT_EQ(r_view.PreviousEditMode, TfrmViewerArea::SelectTiles);
    // The cache key identifies the pixmap's shared data, so equal keys mean the panel really
    // carries the view's own paint cursor and not one that only looks like it.
    EXPECT_EQ(r_view.GLPanel->cursor().pixmap().cacheKey(), r_view.PaintCursor.pixmap().cacheKey());
    r_view.SetEditMode(TfrmViewerArea::Paint);
    EXPECT_EQ(r_view.PreviousEditMode, TfrmViewerArea::SelectTiles) << "the same mode again";
    r_view.SetEditMode(TfrmViewerArea::SelectObjects);
    EXPECT_EQ(r_view.GLPanel->cursor().shape(), Qt::ArrowCursor);
}

// Sets every piece of state that Escape may touch to a value it would have to change, then checks
// which parts were changed for each mode. Placing falls back to selecting objects, painting and
// pasting fall back to selecting tiles, and the other modes stay. For example, placing kind 10
// ends in SelectObjects with kind 3, while kind 6 is kept.
TEST_F(AreaViewForm, EscapeByMode)
{
    TfrmViewerArea& r_view = *m_pView;
    struct {
        uint8_t m_nMode;
        uint8_t m_nKind;
        uint8_t m_nExpectedMode;
        uint8_t m_nExpectedKind;
    } const kCases[] = {
        {TfrmViewerArea::Paint, 0, TfrmViewerArea::SelectTiles, 0},
        {TfrmViewerArea::RaiseLower, 0, TfrmViewerArea::SelectTiles, 0},
        {TfrmViewerArea::PlaceObject, 10, TfrmViewerArea::SelectObjects, 3},
        {TfrmViewerArea::PlaceObject, 6, TfrmViewerArea::SelectObjects, 6},
        {TfrmViewerArea::PasteTiles, 0, TfrmViewerArea::SelectTiles, 0},
        {TfrmViewerArea::SelectObjects, 3, TfrmViewerArea::SelectObjects, 3},
        {TfrmViewerArea::CameraDrag, 3, TfrmViewerArea::CameraDrag, 3},
    };
    for (const auto& r_case : kCases) {
        SCOPED_TRACE(static_cast<int>(r_case.m_nMode));
        r_view.SetEditMode(r_case.m_nMode);
        r_view.SetPlacementObjectType(r_case.m_nKind);
        // A marker on the map and an invalid cursor are the opposite of the reset values -1 and 1,
        // so the checks below can tell a reset from no change.
        r_view.SetHoverMarker(5.0f, 5.0f);
        r_view.CursorValid = 0;
        r_view.LeftDown = r_view.RightDown = r_view.MiddleDown = true;
        // Any non-null pointer will do, because the test only checks that Escape clears it.
        r_view.PlacementTemplate = &r_view;
        // 27 is the key code of Escape.
        r_view.ViewKeyDown(nullptr, 27, Qt::NoModifier);
        EXPECT_EQ(r_view.EditMode, r_case.m_nExpectedMode);
        EXPECT_EQ(r_view.PlacementObjectType, r_case.m_nExpectedKind);
        EXPECT_EQ(r_view.PlacementTemplate, nullptr);
        EXPECT_FALSE(r_view.LeftDown || r_view.RightDown || r_view.MiddleDown);
        // Only Paint and RaiseLower reset the marker and the cursor. In the other modes both must
        // keep the values set above, so one flag gives the expectation for the two checks.
        const bool l_bPaintMode = r_case.m_nMode == TfrmViewerArea::Paint || r_case.m_nMode == TfrmViewerArea::RaiseLower;
        EXPECT_EQ(r_view.HoverMarker.x == -1.0f, l_bPaintMode);
        EXPECT_EQ(r_view.CursorValid, l_bPaintMode ? 1 : 0);
    }
}

TEST_F(AreaViewForm, KeyAHeldAndReleasedReturnsToTheModeBefore)
{
    TfrmViewerArea& r_view = *m_pView;
    // Letting go of either A (65) or Control (17) ends the camera drag. Each pass begins from
    // SelectObjects again so that the second does not depend on the first.
    for (const int l_nRelease : {65, 17}) {
        r_view.SetEditMode(TfrmViewerArea::SelectObjects);
        r_view.ViewKeyDown(nullptr, 65, Qt::NoModifier);
        EXPECT_EQ(r_view.EditMode, TfrmViewerArea::CameraDrag);
        // A held key repeats its key-down event. The repeat must not store CameraDrag as the
        // previous mode, or the release would return to CameraDrag and the view would be stuck in
        // it.
        r_view.ViewKeyDown(nullptr, 65, Qt::NoModifier);
        r_view.ViewKeyUp(nullptr, l_nRelease, Qt::NoModifier);
        EXPECT_EQ(r_view.EditMode, TfrmViewerArea::SelectObjects) << l_nRelease;
    }
    // 16 is Shift, which only sets a flag for as long as it is held.
    r_view.ViewKeyDown(nullptr, 16, Qt::NoModifier);
    EXPECT_TRUE(r_view.ShiftDown);
    r_view.ViewKeyUp(nullptr, 16, Qt::NoModifier);
    EXPECT_FALSE(r_view.ShiftDown);
}

// The console takes 66 pixels and the camera pane 40, so with both open a view 500 high leaves 394
// for the panel. Each pane gives its space back when it is hidden, whatever the other one does.
TEST_F(AreaViewForm, BothBottomPanesLeaveThePanelTheSpaceAbove)
{
    TfrmViewerArea& r_view = *m_pView;
    r_view.resize(400, 500);
    r_view.ConsoleToggle();
    r_view.SetCameraPaneVisible(true);
    EXPECT_EQ(r_view.GLPanel->height(), 500 - 66 - 40);
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the row where
    // the next widget must begin, with no gap and no overlap.
    EXPECT_EQ(r_view.GLPanel->geometry().bottom() + 1, r_view.pCameraControls->geometry().top());
    r_view.SetCameraPaneVisible(false);
    EXPECT_EQ(r_view.GLPanel->height(), 500 - 66);
    r_view.ConsoleToggle();
    EXPECT_EQ(r_view.GLPanel->height(), 500);
}

// Objects that can't be seen must not stay selected, or a later command would act on them
// unnoticed.
TEST_F(AreaViewForm, HidingAKindTakesItOutOfTheSelection)
{
    TfrmViewerArea& r_view = *m_pView;
    r_view.GitFile->Creatures.push_back(std::make_unique<TQDCreatureInstance>(nullptr, nullptr));
    // The instance list owns the creature. Selection holds only this plain pointer, so emptying
    // the selection leaves the creature in place.
    TQDBase* l_pCreature = r_view.GitFile->Creatures.back().get();
    r_view.SetShownKind(shown::kCreatures, true);
    r_view.Selection = {l_pCreature};
    // Doors were never switched on, so a mask of several kinds counts as shown when at least one
    // of them is.
    EXPECT_TRUE(r_view.IsKindShown(shown::kCreatures | shown::kDoors));
    r_view.SetShownKind(shown::kCreatures, false);
    EXPECT_TRUE(r_view.Selection.empty());
    EXPECT_FALSE(r_view.IsKindShown(shown::kCreatures));
    r_view.SetShownKind(shown::kCreatures, true);
    EXPECT_TRUE(r_view.Selection.empty()) << "showing it again selects nothing";
}

using ViewerBase = ViewFixture;

// The base's own work (caption, file name, open dialog) over a document that loads whatever it is given.
class AnyDocumentView : public TfrmViewer {
public:
    // Loading succeeds without reading anything, so a failed OpenDocument in these tests comes
    // from the base class and not from the document.
    int LoadFile() override { return 1; }
    int SaveFile() override { return 1; }
    int IsModified() override { return 0; }
};

// Only the last dot ends the name: "a.b.are" becomes "a.b", and the folder is dropped.
TEST_F(ViewerBase, TheCaptionTakesTheFileNameUpToItsLastDot)
{
    struct {
        const char* m_pFile;
        const char* m_pCaption;
    } const kCases[] = {{"modules/temp0/area001.are", "frmViewer - area001"}, {"override/a.b.are", "frmViewer - a.b"}};
    for (const auto& r_case : kCases) {
        AnyDocumentView l_viewer;
        ASSERT_TRUE(m_install.WriteFile(r_case.m_pFile, "x"));
        EXPECT_EQ(l_viewer.OpenDocument(CTavString(m_install.Path(r_case.m_pFile).c_str())), 1);
        EXPECT_EQ(l_viewer.windowTitle(), QString::fromLatin1(r_case.m_pCaption));
    }
    AnyDocumentView l_viewer;
    // LoadFile would have returned 1, so the 0 shows that the base refuses a file that does not
    // exist by itself.
    EXPECT_EQ(l_viewer.OpenDocument(CTavString(m_install.Path("missing.are").c_str())), 0);
    // An empty list of files is how the prompter plays a cancelled dialog. An empty name passed to
    // OpenDocument is what makes it ask for a file.
    m_prompter.AnswerFiles({});
    EXPECT_EQ(l_viewer.OpenDocument(CTavString()), 0) << "a cancelled dialog";
    // The same viewer went through both failures, so this also shows that neither of them changed
    // the caption.
    EXPECT_EQ(l_viewer.windowTitle(), QStringLiteral("frmViewer"));
}

// l_bCanClose is an output of FormCloseQuery. It starts false, so the unmodified view has to set
// it to true, and it is then true when the modified view has to set it to false after the answer
// No.
TEST_F(ViewerBase, OnlyAModifiedViewAsksBeforeClosing)
{
    TfrmViewerArea& r_view = *m_pView;
    r_view.FileName = CTavString(m_install.Path("modules/temp0/yard.are").c_str());
    bool l_bCanClose = false;
    r_view.FormCloseQuery(nullptr, l_bCanClose);
    EXPECT_TRUE(l_bCanClose);
    EXPECT_TRUE(m_prompter.Prompts().empty());
    r_view.Modified = true;
    m_prompter.Answer(qdv::forms::Answer::kNo);
    r_view.FormCloseQuery(nullptr, l_bCanClose);
    EXPECT_FALSE(l_bCanClose);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    // The talk table of this fixture returns each text as its reference number, so the message can
    // be checked without the real wording. The file is named without its folder.
    EXPECT_EQ(m_prompter.Prompts().front().sText, QStringLiteral("#67301 yard.are"));
    EXPECT_EQ(m_prompter.Prompts().front().sCaption, QStringLiteral("#63391"));
}

// Only the first character counts, and only "1" switches the light on: "10" does so as well, while
// "yes" switches it off like "0".
TEST_F(ViewerBase, SetGLLight0FollowsTheFirstCharacter)
{
    struct {
        const char* m_pArgument;
        int32_t m_nState;
    } const kCases[] = {{"1", 1}, {"10", 1}, {"0", 0}, {"yes", 0}};
    for (const auto& r_case : kCases) {
        RunConsoleCommand((std::string("SetGLLight0 ") + r_case.m_pArgument).c_str());
        EXPECT_EQ(GetHeadlightState(), r_case.m_nState) << r_case.m_pArgument;
    }
}

TEST_F(ViewerBase, SetUpCameraTiltsBackFromTheOrigin)
{
    Camera* l_pCamera = NewCamera("setupcamera");
    Scene* l_pScene = NewScene("setupscene");
    qdv::test::GLRecorder l_recorder;
    EXPECT_EQ(SetUpCamera(l_pCamera, l_pScene, 50.0f, true, &m_options), std::string(RunConsoleCommand("maxshadowdist 400")));
    const Vector l_vPosition = l_pCamera->GetPosition();
    // The distance of 50 is laid out at 60 degrees from the vertical: y is -50 times sin 60, about
    // -43.30, and z is 50 times cos 60, which is 25. The camera thus sits behind and above the
    // origin, with x at zero.
    EXPECT_NEAR(l_vPosition.x, 0.0f, 1e-2);
    EXPECT_NEAR(l_vPosition.y, -43.30f, 1e-2);
    EXPECT_NEAR(l_vPosition.z, 25.00f, 1e-2);
    EXPECT_EQ(GetHeadlightState(), 1);
    // The camera is detached from the scene before either is deleted, so neither is left with a
    // pointer to the other.
    l_pCamera->SetScene(nullptr);
    delete l_pCamera;
    delete l_pScene;
}

// The overlay primitives as the GL recorder sees them.
std::vector<Vector> Vertices(const qdv::test::GLRecorder& a_recorder)
{
    std::vector<Vector> l_points;
    // Only glVertex3f is collected. An overlay that emitted its points through another GL call
    // would look empty to the tests below.
    for (const qdv::test::GLCall& r_call : a_recorder.CallsOf("glVertex3f")) {
        l_points.push_back(Vector{static_cast<float>(r_call.m_args[0]), static_cast<float>(r_call.m_args[1]),
                                  static_cast<float>(r_call.m_args[2])});
    }
    return l_points;
}

TEST(AreaOverlay, SnapsByTable)
{
    struct {
        float m_fX;
        float m_fY;
        float m_fCentreX;
        float m_fCentreY;
    } const kCentres[] = {{3.0f, 17.0f, 5.0f, 15.0f}, {-3.0f, 0.0f, -5.0f, 5.0f}, {-13.0f, 29.9f, -15.0f, 25.0f}};
    for (const auto& r_case : kCentres) {
        const Vector l_vCentre = SnapToTileCentre(r_case.m_fX, r_case.m_fY);
        EXPECT_FLOAT_EQ(l_vCentre.x, r_case.m_fCentreX) << r_case.m_fX;
        EXPECT_FLOAT_EQ(l_vCentre.y, r_case.m_fCentreY) << r_case.m_fY;
    }
    // Remainder 4 goes to the lower corner, 5 to the upper.
    const Vector l_vCorner = SnapToCorner(Vector{14.9f, 15.2f, 0.0f}, Vector{15.0f, 15.0f, 0.0f});
    EXPECT_FLOAT_EQ(l_vCorner.x, 10.0f);
    EXPECT_FLOAT_EQ(l_vCorner.y, 20.0f);
    // The point is 0.5 from the centre in x and 4 in y, so the upper edge at 20 wins. The second
    // argument is the previous edge point, returned unchanged when the cursor is too near the
    // centre to choose, as in the next call with distances of 0.5 and 1.
    const Vector l_vEdge = SnapToCrosserEdge(Vector{15.5f, 19.0f, 0.0f}, Vector{1, 2, 0}, Vector{15.0f, 15.0f, 0.0f});
    EXPECT_FLOAT_EQ(l_vEdge.y, 20.0f);
    const Vector l_vKept = SnapToCrosserEdge(Vector{15.5f, 16.0f, 0.0f}, Vector{1, 2, 0}, Vector{15.0f, 15.0f, 0.0f});
    EXPECT_FLOAT_EQ(l_vKept.x, 1.0f) << "near the centre the previous edge point stays";
}

TEST(AreaOverlay, CrosserBoxesAreHalfTheTileAlongTheirEdge)
{
    struct {
        float m_fX;
        float m_fY;
        float m_fHalfX;
        float m_fHalfY;
    } const kCases[] = {{10.0f, 15.0f, 5.0f, 2.5f}, {15.0f, 10.0f, 2.5f, 5.0f}};
    for (const auto& r_case : kCases) {
        qdv::test::GLRecorder l_recorder;
        DrawCrosserCursorBox(r_case.m_fX, r_case.m_fY, 0.0f, 1.0f, 1);
        const std::vector<Vector> l_points = Vertices(l_recorder);
        ASSERT_FALSE(l_points.empty());
        // The extent is taken over all vertices, so the check does not depend on the order in
        // which the box is drawn.
        const auto [l_minX, l_maxX] = std::minmax_element(l_points.begin(), l_points.end(),
                                                          [](const Vector& a, const Vector& b) { return a.x < b.x; });
        const auto [l_minY, l_maxY] = std::minmax_element(l_points.begin(), l_points.end(),
                                                          [](const Vector& a, const Vector& b) { return a.y < b.y; });
        EXPECT_FLOAT_EQ(l_maxX->x - l_minX->x, 2.0f * r_case.m_fHalfX);
        EXPECT_FLOAT_EQ(l_maxY->y - l_minY->y, 2.0f * r_case.m_fHalfY);
        // The lighting and texture attributes pushed and popped, the clear colour black again.
        EXPECT_EQ(l_recorder.CallsOf("glPushAttrib").size(), 2u);
        EXPECT_EQ(l_recorder.CallsOf("glPopAttrib").size(), 2u);
        EXPECT_EQ(l_recorder.CallsOf("glClearColor").back().m_sText, "glClearColor(0, 0, 0, 0)");
    }
}

// A wall up to a height: every segment below its top meets it.
class WallScene : public Scene {
public:
    // Only the start height of the segment decides. The end point is ignored and no hit point is
    // written, so code under test can rely on nothing but the result.
    int HitCheck(const Vector& a_vStart, const Vector&, Vector*, CHitInfo*) override
    {
        ++m_nCasts;
        return a_vStart.z < m_fTop ? CHitInfo::kResultStatic : CHitInfo::kResultNothing;
    }
    // With the default of -1 the wall lies below the ground, so a segment that starts at zero or
    // higher meets nothing.
    float m_fTop = -1.0f;
    int m_nCasts = 0;
};

// Without a wall the band's top is at 3.5, three above the upper corner's 0.5. A wall up to 8
// lifts it in steps of two: 2.5, 4.5 and 6.5 are still below the wall, 8.5 is clear, and the top
// is drawn one higher at 9.5.
TEST(AreaOverlay, TheBandRisesInStepsOfTwoOverAWall)
{
    struct {
        float m_fWall;
        float m_fTop;
    } const kCases[] = {{-1.0f, 3.5f}, {8.0f, 8.5f + 1.0f}};
    for (const auto& r_case : kCases) {
        WallScene l_scene;
        l_scene.m_fTop = r_case.m_fWall;
        CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
        qdv::test::GLRecorder l_recorder;
        DrawBandBox(Vector{0.0f, 0.0f, 0.0f}, Vector{10.0f, 20.0f, 0.5f}, 0.0f, &l_scene, l_hit);
        float l_fTop = 0.0f;
        for (const Vector& v : Vertices(l_recorder)) {
            l_fTop = std::max(l_fTop, v.z);
        }
        EXPECT_FLOAT_EQ(l_fTop, r_case.m_fTop) << r_case.m_fWall;
    }
}

TEST(AreaOverlay, ASegmentThroughAHoleIsCastAgainShiftedFourTimesInOrder)
{
    qdv::test::GroundScene l_scene;
    // Four misses in a row force the use of every shift, and the fifth cast is the one that hits.
    // Fewer misses would leave the later shifts unchecked.
    l_scene.m_nMisses = 4;
    CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
    Vector l_vPoint{0.0f, 0.0f, 0.0f};
    EXPECT_EQ(TfrmViewerArea::SegmentHitsScene(&l_scene, {5, 5, 5}, {5, 5, -5}, l_vPoint, l_hit),
              CHitInfo::kResultStatic);
    // The first row is the unshifted cast. Each shift counts from the original point and not from
    // the last one: the third cast starts at x = 4.9, where adding the shifts up would give 4.94.
    const float kShifts[5][2] = {{0.0f, 0.0f}, {0.04f, 0.1f}, {-0.1f, -0.04f}, {0.04f, -0.1f}, {-0.04f, 0.1f}};
    ASSERT_EQ(l_scene.m_casts.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(l_scene.m_casts[i].m_vStart.x, 5.0f + kShifts[i][0]) << i;
        EXPECT_FLOAT_EQ(l_scene.m_casts[i].m_vStart.y, 5.0f + kShifts[i][1]) << i;
        EXPECT_FLOAT_EQ(l_scene.m_casts[i].m_vEnd.z, -5.0f) << i;
    }
}

TEST(AreaOverlay, ASoundRangeIsACircleAndAWireSphereJustAboveItsCentre)
{
    // The quadrics are the GL layer's, loaded with a context.
    qdv::test::OffscreenGL l_context(16, 16);
    ASSERT_TRUE(l_context.IsReady()) << l_context.Error();
    qdv::test::GLRecorder l_recorder;
    DrawSoundRange(Vector{3.0f, 4.0f, 1.0f}, 7.5f, Vector{0.0f, 0.0f, 1.0f});
    const auto l_disks = l_recorder.CallsOf("gluDisk");
    const auto l_spheres = l_recorder.CallsOf("gluSphere");
    ASSERT_EQ(l_disks.size(), 1u);
    // Inner and outer radius are both 7.5, which reduces the disk to a circle. The sphere below
    // has the same radius.
    EXPECT_EQ(l_disks.front().m_args, (std::vector<double>{1, 7.5, 7.5, 45, 1}));
    ASSERT_EQ(l_spheres.size(), 1u);
    EXPECT_EQ(l_spheres.front().m_args, (std::vector<double>{1, 7.5, 45, 45}));
    ASSERT_EQ(l_recorder.CallsOf("glTranslatef").size(), 1u);
    // The centre is at height 1 and the shapes are moved to 1.01, so the circle does not share its
    // depth with a floor at exactly the centre's height.
    EXPECT_NEAR(l_recorder.CallsOf("glTranslatef").front().m_args[2], 1.01, 1e-6);
    // GLU quadrics are allocated by hand, so one that was not deleted would leak with every range
    // drawn.
    EXPECT_EQ(l_recorder.CallsOf("gluDeleteQuadric").size(), 1u);
}

TEST(AreaOverlay, QuaternionInverseAndTileOrder)
{
    const Quaternion l_q{0.5f, 0.5f, -0.5f, 0.5f};
    // Doubling the unit quaternion gives (1, 1, -1, 1), whose squared length is 4. The inverse is
    // the conjugate divided by that 4, hence the 0.25. A function that only flipped the signs
    // would pass with a unit quaternion but fails here.
    const Quaternion l_inverse = QuaternionInverse(Quaternion{2.0f * l_q.w, 2.0f * l_q.x, 2.0f * l_q.y, 2.0f * l_q.z});
    EXPECT_FLOAT_EQ(l_inverse.w, 0.25f);
    EXPECT_FLOAT_EQ(l_inverse.x, -0.25f);
    EXPECT_FLOAT_EQ(l_inverse.y, 0.25f);
    EXPECT_FLOAT_EQ(l_inverse.z, -0.25f);
    TAreaTile l_first(nullptr);
    TAreaTile l_second(nullptr);
    l_first.Position = Vector{25.0f, 5.0f, 0.0f};
    l_second.Position = Vector{5.0f, 15.0f, 0.0f};
    EXPECT_LT(CompareTilesByRow(&l_first, &l_second), 0) << "a lower row first, whatever the column";
    // A tile compared with itself must give 0, as a sort needs a consistent order.
    EXPECT_EQ(CompareTilesByRow(&l_first, &l_first), 0);
}

using AreaViewSwitches = ViewFixture;

TEST_F(AreaViewSwitches, SmallSwitches)
{
    TfrmViewerArea& r_view = *m_pView;
    r_view.Modified = true;
    r_view.SetModified(false);
    EXPECT_FALSE(r_view.IsModified());
    // Red is in the lowest byte of the colour, so 0xFF alone is full red, stored as 1.0.
    r_view.SetBackgroundColour(0x000000FF);
    EXPECT_FLOAT_EQ(r_view.BackgroundColour[0], 1.0f);
    EXPECT_FLOAT_EQ(r_view.BackgroundColour[1], 0.0f);
    EXPECT_FLOAT_EQ(r_view.BackgroundColour[2], 0.0f);
    EXPECT_EQ(r_view.SetTerrainIndex(4), 4);
    // Cells of the doubled grid of a 2 x 2 area (rows of 5) as world points.
    struct {
        int32_t m_nCell;
        float m_fX;
        float m_fY;
    } const kCells[] = {{-1, -1.0f, -1.0f}, {0, 0.0f, 0.0f}, {6, 5.0f, 5.0f}, {13, 15.0f, 10.0f}, {24, 20.0f, 20.0f}};
    for (const auto& r_case : kCells) {
        r_view.SetHoverMarkerCell(r_case.m_nCell);
        EXPECT_FLOAT_EQ(r_view.HoverMarker.x, r_case.m_fX) << r_case.m_nCell;
        EXPECT_FLOAT_EQ(r_view.HoverMarker.y, r_case.m_fY) << r_case.m_nCell;
    }
}

// More fog begins nearer to the camera. With a clip distance below 25, the start is held just
// short of it, 19.99 for 20, so the fog never starts at or beyond the clip distance. The far plane
// is at least 500 and grows only for a longer clip distance, such as 800.
TEST_F(AreaViewSwitches, FogStartsByAmountAndClipDistance)
{
    TfrmViewerArea& r_view = *m_pView;
    struct {
        uint8_t m_nAmount;
        float m_fClip;
        float m_fStart;
        float m_fFar;
    } const kCases[] = {{15, 45.0f, 0.0f, 500.0f}, {1, 45.0f, 24.0f, 500.0f}, {0, 45.0f, 25.0f, 500.0f},
                        {0, 20.0f, 19.99f, 500.0f}, {0, 800.0f, 25.0f, 800.0f}};
    for (const auto& r_case : kCases) {
        r_view.Area->SunFogAmount = r_case.m_nAmount;
        r_view.Area->FogClipDist = r_case.m_fClip;
        r_view.FogOn();
        float l_fStart = 0.0f;
        float l_fEnd = 0.0f;
        r_view.MainScene->GetFogRange(l_fStart, l_fEnd);
        EXPECT_NEAR(l_fStart, r_case.m_fStart, 1e-4) << static_cast<int>(r_case.m_nAmount) << " " << r_case.m_fClip;
        float l_fNear = 0.0f;
        float l_fFar = 0.0f;
        r_view.ViewCamera->GetNearFar(l_fNear, l_fFar);
        EXPECT_FLOAT_EQ(l_fFar, r_case.m_fFar);
        EXPECT_FLOAT_EQ(l_fNear, 0.1f);
    }
    // The last case left the far plane at 800, so reading 500 here proves that FogOff restores it.
    // With a shorter last case the check would show nothing.
    r_view.FogOff();
    float l_fNear = 0.0f;
    float l_fFar = 0.0f;
    r_view.ViewCamera->GetNearFar(l_fNear, l_fFar);
    EXPECT_FLOAT_EQ(l_fFar, 500.0f);
}

TEST_F(AreaViewSwitches, TheNightFogColourIsWrittenInTheCForm)
{
    const char* l_pOld = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied because the pointer from setlocale may be overwritten by the next call.
    const std::string l_sOld = l_pOld != nullptr ? l_pOld : "C";
    // setlocale returns null when the system lacks this locale. The test then runs with only Qt's
    // default locale set to German, and the failure message says which of the two applied.
    const bool l_bComma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    QLocale::setDefault(QLocale(QLocale::German));
    TfrmViewerArea& r_view = *m_pView;
    r_view.Area->IsNight = 1;
    // Blue is the high byte and red the low one: FF8000 is red 0, green 128 / 255 = 0.501961 and
    // blue 1. IsNight makes FogOn take the moon's colour instead of the sun's.
    r_view.Area->MoonFogColor = 0x00FF8000;
    r_view.FogOn();
    EXPECT_EQ(r_view.FogColourLine, "mainscene.fogcolor 0.000000 0.501961 1.000000") << "comma locale: " << l_bComma;
    // Both locales hold for the whole process and would carry over to later tests. The check above
    // is an EXPECT, so this is reached even if it fails.
    std::setlocale(LC_NUMERIC, l_sOld.c_str());
    QLocale::setDefault(QLocale::c());
}

TEST_F(AreaViewSwitches, CentringKeepsHeightAndOrientation)
{
    TfrmViewerArea& r_view = *m_pView;
    // The identity orientation looks straight down, so the target lies directly below the camera.
    // Centring then has to give both the same x and y, and the target's height of 7 must not move
    // the camera from 50.
    r_view.ViewCamera->SetOrientation(Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
    r_view.ViewCamera->SetPosition(15.0f, 15.0f, 50.0f);
    r_view.CameraTarget = Vector{15.0f, 15.0f, 0.0f};
    r_view.CentreViewOn(Vector{40.0f, 5.0f, 7.0f});
    const Vector l_vPosition = r_view.ViewCamera->GetPosition();
    EXPECT_FLOAT_EQ(l_vPosition.x, 40.0f);
    EXPECT_FLOAT_EQ(l_vPosition.y, 5.0f);
    EXPECT_FLOAT_EQ(l_vPosition.z, 50.0f);
    EXPECT_FLOAT_EQ(r_view.ViewCamera->GetOrientation().w, 1.0f);
    EXPECT_NEAR(r_view.CameraTarget.x, 40.0f, 1e-4);
    EXPECT_NEAR(r_view.CameraTarget.y, 5.0f, 1e-4);
}

// The preview of the area's ambient sound and music on the OpenAL loopback device.
class AreaViewSwitchesSound : public ViewFixture {
protected:
    // The base fixture has already made a view, but without a sound object. The order here
    // matters: aliases first, then the tables and sound files, then the sound object, and last a
    // new view that replaces the silent one.
    void SetUp() override
    {
        ViewFixture::SetUp();
        // Ambient sounds are waves of "AMBIENT:", music the game's music files of "MUSIC:".
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Alias]\nHD0=.\\\nOVERRIDE=.\\override\nMODULES=.\\modules\n"
                                                   "AMBIENT=.\\ambient\nMUSIC=.\\music\n"));
        m_base.LoadAliases("qdv.ini");
        // 22050 samples at 22050 Hz make one second of mono sound.
        const std::string l_wave = qdv::test::BuildPcmWave(1, 22050, 16, std::vector<int16_t>(22050, 1000));
        for (const char* l_pName : {"amb_day", "amb_night"}) {
            ASSERT_TRUE(m_install.WriteFile(std::string("ambient/") + l_pName + ".wav", l_wave));
        }
        for (const char* l_pName : {"mus_day", "mus_night"}) {
            ASSERT_TRUE(m_install.WriteFile(std::string("music/") + l_pName + ".bmu", qdv::test::MusicFile(2.0)));
        }
        // Row 0 is an empty cell and row 3 holds text that is not a valid resource name; the test
        // uses row 3 for its failing lookup.
        ASSERT_TRUE(m_install.WriteFile("override/ambientsound.2da", "2DA V2.0\n\n   Resource\n0  ****\n1  amb_day\n2  amb_night\n3  ../bad\n"));
        ASSERT_TRUE(m_install.WriteFile("override/ambientmusic.2da", "2DA V2.0\n\n   Resource\n0  ****\n1  mus_day\n2  mus_night\n"));
        ASSERT_EQ(m_pResMan->AddResourceDirectory(CTavString("OVERRIDE:")), 1);
        // The loopback device renders into memory, so the tests need no sound card.
        m_pSound = std::make_unique<CTavSound>(8, 8, CTavString(qdv::sound::kDefaultProviderName),
                                               qdv::sound::CreateOpenALLoopbackDevice());
        g_pTavSound = m_pSound.get();
        // The view makes its two sources only when the program's sound object exists.
        m_pView = std::make_unique<TfrmViewerArea>();
        TGITFile& r_git = *m_pView->GitFile;
        // Day and night differ in both row and volume, so a mix-up of the two would show.
        r_git.AmbientSndDay = 1;
        r_git.AmbientSndNight = 2;
        r_git.AmbientSndDayVol = 70;
        r_git.AmbientSndNitVol = 40;
        r_git.MusicDay = 1;
        r_git.MusicNight = 2;
        m_options.EnableAreaAmbientSound = 1;
        m_options.EnableAreaMusic = 1;
    }
    // The view's sources belong to the sound system, so the view goes first. The base's TearDown
    // then resets a view pointer that is already null, which does nothing.
    void TearDown() override
    {
        m_pView.reset();
        g_pTavSound = nullptr;
        m_pSound.reset();
        ViewFixture::TearDown();
    }
    // A stopped source gives an empty string even if it still remembers its last resource, so one
    // comparison checks both the name and that it is playing.
    static std::string Playing(CTavStreamingSoundSource& r_source)
    {
        return r_source.IsPlaying() != 0 ? std::string(r_source.GetResRef().GetTextStatic()) : std::string();
    }
    std::unique_ptr<CTavSound> m_pSound;
};

TEST_F(AreaViewSwitchesSound, DayAndNightRowsMusicSwitchAndMissingRows)
{
    TfrmViewerArea& r_view = *m_pView;
    ASSERT_TRUE(r_view.SoundAvailable);
    r_view.UpdateAreaSoundPreview();
    EXPECT_EQ(Playing(*r_view.AmbientSource), "amb_day");
    EXPECT_EQ(Playing(*r_view.MusicSource), "mus_day");
    EXPECT_EQ(r_view.AmbientSource->m_pInternal->m_bLooping, 1);
    EXPECT_EQ(r_view.AmbientSource->m_pInternal->m_nVolume, 70) << "the block's day volume";
    // Music takes its volume from the user's preferences and not from the area, unlike the ambient
    // sound, which has one volume for day and one for night.
    EXPECT_EQ(r_view.MusicSource->m_pInternal->m_nVolume, 92) << "the preference's music volume";
    r_view.SoundTimeOfDay = 2;
    r_view.UpdateAreaSoundPreview();
    EXPECT_EQ(Playing(*r_view.AmbientSource), "amb_night");
    EXPECT_EQ(Playing(*r_view.MusicSource), "mus_night");
    EXPECT_EQ(r_view.AmbientSource->m_pInternal->m_nVolume, 40) << "the block's night volume";
    // A row the table lacks, or one whose cell is no resource name, leaves the source as it was.
    for (const int32_t l_nRow : {9, 3}) {
        r_view.GitFile->AmbientSndNight = l_nRow;
        r_view.UpdateAreaSoundPreview();
        EXPECT_EQ(Playing(*r_view.AmbientSource), "amb_night") << l_nRow;
    }
    // MusicNight is still 2 at this point, so the silence comes from the preference alone.
    m_options.EnableAreaMusic = 0;
    r_view.UpdateAreaSoundPreview();
    EXPECT_EQ(Playing(*r_view.MusicSource), "") << "the music stops even with a row set";
}

TEST_F(AreaViewSwitches, BrushesKeepTheirTurnAndAGroupGivesAGhostPerCell)
{
    qdv::test::TileSetWriter l_writer;
    l_writer.Terrains({"Grass"});
    for (const char* l_pModel : {"tsq_a", "tsq_b", "tsq_c", "tsq_d", "tsq_single"}) {
        l_writer.Tile(qdv::test::PlainTile(l_pModel, "Grass"));
        const std::string m = l_pModel;
 // The engine reads text models from the current folder.
        ASSERT_TRUE(m_install.WriteFile(m + ".mdl", "newmodel " + m + "\nbeginmodelgeom " + m + "\nnode dummy " + m +
                                                 "\n  parent NULL\nendnode\nendmodelgeom " + m + "\ndonemodel " + m + "\n"));
    }
    // The group covers the first four tiles. The fifth, tsq_single, stays outside it and serves as
    // the plain brush.
    l_writer.Group("Square", 2, 2, {0, 1, 2, 3});
    ASSERT_TRUE(WriteWorkFile("tsquare.set", l_writer.Build()));
    TfrmViewerArea& r_view = *m_pView;
    r_view.Area->TileSet = new TTileSet();
    r_view.Area->TileSet->SetResRef(CResRef("tsquare"));
    ASSERT_TRUE(r_view.Area->TileSet->Load());
    r_view.HeightStep = 1.0f;

    const CTavString l_sSingle("tsq_single");
    r_view.SelectBrush(&l_sSingle);
    ASSERT_NE(r_view.Brush, nullptr);
    r_view.BrushRotation = 2;
    r_view.SelectBrush(&l_sSingle);
    // The turn is set by hand above. Picking the brush that is already active must not reset it,
    // whereas picking a different one below sets it back to 0.
    EXPECT_EQ(r_view.BrushRotation, 2) << "the same brush again keeps its turn";
    EXPECT_TRUE(r_view.MovingModels.empty());

    // A group is chosen through the name of its first tile. Its 2 x 2 cells then give four ghosts,
    // where the single tile gave none.
    const CTavString l_sGroup("tsq_a");
    r_view.SelectBrush(&l_sGroup);
    EXPECT_EQ(r_view.BrushRotation, 0);
    ASSERT_EQ(r_view.MovingModels.size(), 4u);
    for (CLumObject* l_pGhost : r_view.MovingModels) {
        ASSERT_NE(l_pGhost, nullptr);
        const Vector l_vAt = l_pGhost->GetPosition();
        // New ghosts wait outside the area at (-500, -500), so they are not seen on the map before
        // they are placed under the cursor. Their height of 1 matches the HeightStep set above.
        EXPECT_FLOAT_EQ(l_vAt.x, -500.0f);
        EXPECT_FLOAT_EQ(l_vAt.y, -500.0f);
        EXPECT_FLOAT_EQ(l_vAt.z, 1.0f);
    }
    r_view.SetEditModeAndParkGhosts(TfrmViewerArea::Paint);
    // Parking lifts the ghosts far out of sight without deleting them; they go only when the brush
    // is cleared, as the last lines check.
    EXPECT_FLOAT_EQ(r_view.MovingModels.front()->GetPosition().z, 100000.0f);
    r_view.SelectBrush(nullptr);
    EXPECT_EQ(r_view.Brush, nullptr);
    EXPECT_TRUE(r_view.MovingModels.empty());
}

TEST_F(AreaViewSwitches, BindingTicksTheMainWindowsItemsAndDestroyUnbindsThem)
{
    TfrmFrame l_frame;
    l_frame.CreateForm();
    // The options are set before binding because the ticks are taken from them at that moment. A
    // FadeGeometry of 2 corresponds to the "always" item.
    m_options.ShowFog = 1;
    m_options.DisplayGrid = 0;
    m_options.FadeGeometry = 2;
    {
        // The inner scope ends the view before the frame, whose menu items it is bound to.
        TfrmViewerArea l_view;
        l_view.Preferences = &m_options;
        l_view.BindToFrame(&l_frame);
        EXPECT_TRUE(l_frame.Action("miFog")->isChecked());
        EXPECT_TRUE(l_frame.Action("miFog")->isEnabled());
        EXPECT_FALSE(l_frame.Action("miDisplayGrid")->isChecked());
        EXPECT_TRUE(l_frame.Action("miFadeGeometryAlways")->isChecked());
        EXPECT_FALSE(l_frame.Action("miFadeGeometryNever")->isChecked());
        EXPECT_TRUE(l_frame.Action("miVerifyArea")->isEnabled());
        l_frame.Action("miFog")->trigger();
        EXPECT_EQ(m_options.ShowFog, 0) << "the fog item runs the view's switch";
        l_view.FormDestroy();
        for (const char* l_pName : {"miFog", "miRefresh", "miDisplayGrid", "miVerifyArea", "miUndo"}) {
            EXPECT_FALSE(l_frame.Action(l_pName)->isEnabled()) << l_pName;
        }
        // If the item still ran the view's switch, this would turn ShowFog back to 1.
        l_frame.Action("miFog")->trigger();
        EXPECT_EQ(m_options.ShowFog, 0) << "unbound";
    }
}

}  // namespace areaview_test
