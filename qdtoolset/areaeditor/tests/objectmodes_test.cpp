// The object modes of the demo yard's area view: the mouse in every mode through Qt's input, picks
// and rubber bands, the pick order of overlapping outlines, placing from the palette, drawing
// trigger outlines, the overlays and ghosts, and the sound listener.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/lumobject.h"
#include "math3d/quaternion.h"
#include "qdtoolset/area.h"
#include "qdtoolset/command.h"
#include "qdtoolset/creaturelevelupwizard.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/storesetupwizard.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/viewerarea.h"
#include "sound/openaldevice.h"
#include "sound/tavsound.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/glrecorder.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/toolsetfixture.h"

namespace objectmodes_test {

// The yard (30 x 30 units) in a 640 x 480 panel, the camera straight down at its middle from 60.
class YardModes : public qdv::test::AreaViewFixture {
protected:
    // The ASSERT macros return from SetUp at the first failure, and GoogleTest then skips the test
    // body but still runs TearDown. Each step needs the one before: the module holds the area, the
    // area gives the view, and Pixel() is only right once the camera stands. The last Paint()
    // draws the yard in the state the tests start from.
    void SetUp() override
    {
        AreaViewFixture::SetUp();
        ASSERT_TRUE(OpenDemoModule());
        ASSERT_NE(OpenArea("demo_yard"), nullptr);
        ASSERT_TRUE(m_pView->HasRenderTarget());
        LookDown(15.0f, 15.0f, 60.0f);
        // Kept equal to the height given to LookDown, so the view's own idea of its distance
        // agrees with where the camera stands.
        m_pView->CameraDistance = 60.0f;
        m_pView->SetEditMode(TfrmViewerArea::SelectObjects);
        Paint();
    }
    // The view can be null here when SetUp stopped early. Otherwise the ghosts and the selection
    // go before the base class takes the view down: Selection holds bare pointers, and a test may
    // have put objects of its own into it.
    void TearDown() override
    {
        if (m_pView != nullptr) {
            m_pView->ClearMovingModels();
            m_pView->Selection.clear();
        }
        AreaViewFixture::TearDown();
    }
    TGITFile& Git() const { return *m_pView->GitFile; }
    // Gives the panel pixel of a world point for the camera as it stands now, so a pixel worked
    // out before a LookDown is stale after it. The height counts as well: away from the middle of
    // the view a raised point falls on another pixel than the ground below it.
    QPoint Pixel(const Vector& a_vPoint)
    {
        int x = 0;
        int y = 0;
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed projection is
        // only recorded and the test goes on with x and y as Project left them.
        EXPECT_TRUE(Project(a_vPoint, x, y));
        return QPoint(x, y);
    }
    QWidget* Panel() const { return m_pView->GLView; }
    // Finds a creature by its place in the yard, within 0.01 on x and y and without regard to
    // height. It gives null when none stands there; most callers use the result at once, so moving
    // a creature in the demo yard breaks them.
    TQDCreatureInstance* CreatureAt(float x, float y) const
    {
        for (const auto& l_p : Git().Creatures) {
            if (std::fabs(l_p->m_vPosition.x - x) < 0.01f && std::fabs(l_p->m_vPosition.y - y) < 0.01f) {
                return l_p.get();
            }
        }
        return nullptr;
    }
    TQDPlaceableInstance* Chest() const { return Git().Placeables.front().get(); }
    // The first trigger in the file. Tests that add triggers go on using this for the yard's own
    // one, which holds only as long as new ones are put behind it.
    TQDTriggerInstance* Trigger() const { return Git().Triggers.front().get(); }
    // Press and release fall on the same pixel with no move between them, so the view gets a plain
    // click and no drag. The pixel is worked out once, before the press, so nothing the press does
    // to the camera can shift the release.
    void Click(const Vector& a_vPoint, Qt::KeyboardModifiers a_shift = Qt::NoModifier)
    {
        const QPoint l_pixel = Pixel(a_vPoint);
        QTest::mousePress(Panel(), Qt::LeftButton, a_shift, l_pixel);
        QTest::mouseRelease(Panel(), Qt::LeftButton, a_shift, l_pixel);
    }
    // A square trigger of half size h round (x, y), without blueprint, taken by the file.
    TQDTriggerInstance* AddTrigger(float x, float y, float h)
    {
        // The four numbers 1, 0, 0, 0 are the identity rotation, w first, so the corners below lie
        // along the world's axes.
        auto* l_pTrigger = new TQDTriggerInstance(m_pView->MainScene, nullptr, 1.0f, 0.0f, 0.0f, 0.0f, x, y, 0.0f);
        // Corners are relative to the trigger's position: h = 1 at (12, 7) covers the ground from
        // (11, 6) to (13, 8).
        l_pTrigger->m_lPoints = {{-h, -h, 0.0f}, {h, -h, 0.0f}, {h, h, 0.0f}, {-h, h, 0.0f}};
        Git().InsertTriggerInstance(l_pTrigger, true);
        l_pTrigger->ShowModel(true);
        return l_pTrigger;
    }
    // Tests compare this with a count taken earlier, so actions already on the stack do not
    // matter.
    int UndoCount() const { return m_pView->Area->UndoStack()->UndoCount(); }
    // As a member it is constructed before SetUp opens the module and outlives TearDown, so it is
    // there for every dialog the view raises in between.
    qdv::test::ScriptedPrompter m_prompter;
};

// ---- The mouse ----

using AreaMouse = YardModes;

TEST_F(AreaMouse, TheMiddleButtonDragsTheCameraFromAnyModeAndGivesTheModeBack)
{
    for (const uint8_t l_nMode : {TfrmViewerArea::SelectTiles, TfrmViewerArea::SelectObjects, TfrmViewerArea::Paint}) {
        m_pView->SetEditMode(l_nMode);
        QTest::mousePress(Panel(), Qt::MiddleButton, Qt::NoModifier, QPoint(300, 200));
        // The mode is cast to int because a uint8_t would be streamed as a character.
        EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::CameraDrag) << int(l_nMode);
        QTest::mouseRelease(Panel(), Qt::MiddleButton, Qt::NoModifier, QPoint(300, 200));
        EXPECT_EQ(m_pView->EditMode, l_nMode);
    }
}

TEST_F(AreaMouse, CtrlLeftInSelectObjectsMovesTheCameraAndKeepsTheSelection)
{
    // The selection is set by hand to the chest while the press lands on the goblin, so a press
    // that picked as well as dragged would show as a changed selection at the end.
    m_pView->Selection = {Chest()};
    const QPoint l_pixel = Pixel(CreatureAt(22.0f, 22.0f)->m_vPosition);
    QTest::mousePress(Panel(), Qt::LeftButton, Qt::ControlModifier, l_pixel);
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::CameraDrag);
    const Vector l_vBefore = m_pView->ViewCamera->GetPosition();
    QTest::mouseMove(Panel(), l_pixel + QPoint(40, 0));
    // QTest::mouseMove has no parameter for modifiers, so the handler is also called directly to
    // give the view a move with Ctrl held.
    m_pView->GLPanelMouseMove(Panel(), Qt::ControlModifier, l_pixel.x() + 40, l_pixel.y());
    EXPECT_NE(m_pView->ViewCamera->GetPosition().x, l_vBefore.x);
    QTest::mouseRelease(Panel(), Qt::LeftButton, Qt::ControlModifier, l_pixel + QPoint(40, 0));
    EXPECT_EQ(m_pView->Selection, std::vector<TQDBase*>{Chest()});
}

TEST_F(AreaMouse, OnlyAMoveToTheVeryPressPointStaysInSelectObjects)
{
    const QPoint l_pixel = Pixel({5.0f, 25.0f, 0.0f});
    // The cursor point is taken from the pixel first and then copied into both anchors. All three
    // are then equal to the last bit, which the first half of the test depends on.
    m_pView->UpdateCursorPoint(l_pixel.x(), l_pixel.y());
    // Set by hand in place of a real press, so that no pick runs and the anchors are exactly those
    // given here.
    m_pView->LeftDown = true;
    m_pView->DragStartPoint = m_pView->MoveAnchorPoint = m_pView->CursorPoint;
    m_pView->GLPanelMouseMove(Panel(), Qt::NoModifier, l_pixel.x(), l_pixel.y());
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectObjects);
    // Only one of the two anchors moves, and by a thousandth of a unit, while the mouse stays on
    // its pixel. That is enough to start the drag, so the comparison leaves no room for a jitter
    // of that size.
    m_pView->MoveAnchorPoint.z += 0.001f;
    m_pView->GLPanelMouseMove(Panel(), Qt::NoModifier, l_pixel.x(), l_pixel.y());
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectObjectsDrag) << "one anchor differs";
}

TEST_F(AreaMouse, TheHintNamesPointRowColumnAndTileModel)
{
    const QPoint l_pixel = Pixel({22.4f, 8.4f, 0.0f});
    QTest::mouseMove(Panel(), l_pixel);
    m_pView->GLPanelMouseMove(Panel(), Qt::NoModifier, l_pixel.x(), l_pixel.y());
    // The point (22.4, 8.4) appears in whole units as 22 and 8, followed by row 0 and column 2.
    // That fits tiles ten units wide: 8.4 lies in the first row and 22.4 in the third column, both
    // counted from 0.
    EXPECT_EQ(m_pView->GLPanel->toolTip().toStdString(), "#67331 22 8 0 2 demo_wall");
    // A point left of the yard but still within the panel. The hint from the move before must be
    // emptied, not left standing.
    m_pView->GLPanelMouseMove(Panel(), Qt::NoModifier, Pixel({-8.0f, 15.0f, 0.0f}).x(), Pixel({-8.0f, 15.0f, 0.0f}).y());
    EXPECT_TRUE(m_pView->GLPanel->toolTip().isEmpty()) << "outside the area";
}

TEST_F(AreaMouse, ThePressAfterAClosingDoubleClickDoesNothingUntilTheCaptureIsLost)
{
    // These lines build the state a closing double click leaves behind: still placing, with the
    // polygon marked closed and the button's release yet to come. The chest is selected so that a
    // pick by the following click, which goes to the goblin, would be noticed.
    m_pView->SetPlacementObjectType(7);
    m_pView->SetEditMode(TfrmViewerArea::PlaceObject);
    m_pView->PolygonClosed = true;
    m_pView->Selection = {Chest()};
    Click(CreatureAt(22.0f, 22.0f)->m_vPosition);
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectObjects) << "the release after the closing click ends the placing";
    EXPECT_EQ(m_pView->Selection, std::vector<TQDBase*>{Chest()}) << "the release ended the closed polygon only";
    EXPECT_FALSE(m_pView->PolygonClosed);
    // A press whose release never comes: the lost capture lets the next press through.
    m_pView->PolygonClosed = true;
    m_pView->GLPanelMouseDown(Panel(), Qt::LeftButton, Qt::NoModifier, 10, 10);
    // Losing the capture has to clear both flags. PolygonClosed left set would swallow the next
    // press, and LeftDown left set would make later moves count as a drag.
    m_pView->MouseCaptureLost();
    EXPECT_FALSE(m_pView->PolygonClosed);
    EXPECT_FALSE(m_pView->LeftDown);
}

TEST_F(AreaMouse, MovingOverTheViewWhileAnotherWindowIsActiveTakesNoFocus)
{
    QWidget l_other;
    l_other.show();
    l_other.activateWindow();
    QApplication::setActiveWindow(&l_other);
    // The focus is dropped first, so that if the panel has it afterwards only the move can have
    // given it.
    m_pView->GLPanel->clearFocus();
    m_pView->GLPanelMouseMove(Panel(), Qt::NoModifier, 300, 200);
    EXPECT_FALSE(m_pView->GLPanel->hasFocus());
}

// ---- Selection ----

using InstanceSelection = YardModes;

TEST_F(InstanceSelection, ClicksSelectAndShiftToggles)
{
    TQDCreatureInstance* l_pGoblin = CreatureAt(22.0f, 22.0f);
    // Aimed a little above the chest's base, so the pick meets its body and not the floor beside
    // it.
    const Vector l_vChest = Chest()->m_vPosition + Vector{0.0f, 0.0f, 0.3f};
    // The goblin is small and hunched: its back is a little over half a unit up.
    const Vector l_vGoblin = l_pGoblin->m_vPosition + Vector{0.0f, 0.0f, 0.6f};
    // The steps build on one another and must run in this order. A plain click replaces the
    // selection, Shift on the goblin adds it behind the chest, Shift on the chest takes it out
    // again, and the last plain click replaces the goblin. The vectors are compared element by
    // element, so the order of picking counts too.
    struct Step {
        Vector m_vAt;
        Qt::KeyboardModifiers m_shift;
        std::vector<TQDBase*> m_expected;
    } const kSteps[] = {{l_vChest, Qt::NoModifier, {Chest()}},
                        {l_vGoblin, Qt::ShiftModifier, {Chest(), l_pGoblin}},
                        {l_vChest, Qt::ShiftModifier, {l_pGoblin}},
                        {l_vChest, Qt::NoModifier, {Chest()}}};
    for (const Step& r_step : kSteps) {
        Click(r_step.m_vAt, r_step.m_shift);
        EXPECT_EQ(m_pView->Selection, r_step.m_expected);
        EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectObjects) << "the release ends the move";
    }
}

TEST_F(InstanceSelection, APartOfACreatureStandsForTheCreature)
{
    TQDCreatureInstance* l_pGoblin = CreatureAt(22.0f, 22.0f);
    ASSERT_NE(l_pGoblin->m_pModel, nullptr);
    // The part is a separate object that the test owns. It is tied to the goblin only by the user
    // data set below, which is all InstanceOfModel has to go by.
    std::unique_ptr<CLumObject> l_pPart(NewGob("demo_chest", nullptr, nullptr));
    ASSERT_NE(l_pPart, nullptr);
    l_pPart->SetUserData2(reinterpret_cast<void*>(uintptr_t{11}));
    l_pPart->SetUserData(l_pGoblin->m_pModel);
    int32_t l_nCode = 0;
    EXPECT_EQ(TfrmViewerArea::InstanceOfModel(l_pPart.get(), l_nCode), l_pGoblin);
    // The code that comes back is 1 and not the part's own 11, so the caller handles the hit as
    // one on the whole creature.
    EXPECT_EQ(l_nCode, 1);
}

TEST_F(InstanceSelection, AGroundClickKeepsTheSelectionAndFallsThroughToTheTriggers)
{
    m_pView->Selection = {Chest()};
    const QPoint l_ground = Pixel({5.0f, 25.0f, 0.0f});
    // A pick on bare ground returns null and leaves the selection as it was. That null is what
    // lets the click further down go on to the triggers.
    EXPECT_EQ(m_pView->PickInstance(l_ground.x(), l_ground.y(), Qt::NoModifier), nullptr);
    EXPECT_EQ(m_pView->Selection, std::vector<TQDBase*>{Chest()});
    // The offset moves the click from the trigger's position into the inside of its outline. The
    // pick makes the trigger both the selection and the current polygon.
    Click(Trigger()->m_vPosition + Vector{1.5f, 0.5f, 0.0f});
    EXPECT_EQ(m_pView->Selection, std::vector<TQDBase*>{Trigger()});
    EXPECT_EQ(m_pView->EditedPolygon, Trigger());
}

TEST_F(InstanceSelection, AHiddenKindIsNotSelectable)
{
    // ShownKinds is a set of bits, so clearing this one hides the placeables and leaves the goblin
    // shown and selectable.
    m_pView->ShownKinds &= ~shown::kPlaceables;
    TQDCreatureInstance* l_pGoblin = CreatureAt(22.0f, 22.0f);
    m_pView->Selection = {l_pGoblin};
    const QPoint l_chest = Pixel(Chest()->m_vPosition + Vector{0.0f, 0.0f, 0.3f});
    m_pView->PickInstance(l_chest.x(), l_chest.y(), Qt::ShiftModifier);
    EXPECT_EQ(m_pView->Selection, std::vector<TQDBase*>{l_pGoblin}) << "Shift changes nothing";
    // Unlike the bare ground in the test above, a plain pick on the hidden chest empties the
    // selection.
    m_pView->PickInstance(l_chest.x(), l_chest.y(), Qt::NoModifier);
    EXPECT_TRUE(m_pView->Selection.empty());
}

TEST_F(InstanceSelection, OverlappingTriggersTakeTurns)
{
    TQDTriggerInstance* l_pSecond = AddTrigger(12.0f, 7.0f, 1.0f);
    // The orders are set by hand so that the first pick is certain: the higher number wins, which
    // puts the yard's trigger ahead of the new one.
    Trigger()->m_nPickOrder = 1;
    l_pSecond->m_nPickOrder = 0;
    std::vector<TQDBase*> l_picked;
    for (int i = 0; i < 3; ++i) {
        // The point (12.2, 7.2) lies inside both outlines; the new square covers (11, 6) to (13,
        // 8). The same click each time must walk from the top trigger to the one beneath and back
        // again.
        Click({12.2f, 7.2f, 0.0f});
        ASSERT_EQ(m_pView->Selection.size(), 1u);
        l_picked.push_back(m_pView->Selection.front());
    }
    EXPECT_EQ(l_picked, (std::vector<TQDBase*>{Trigger(), l_pSecond, Trigger()}));
}

TEST_F(InstanceSelection, BandsAreScreenRectanglesWithOpenEdges)
{
    // Points given in the camera's frame (the screen's right and up), the band from (0, 0) to (2, 2)
    // there: (1, 1) inside, (3, 1) beyond, (1, 2) on the upper edge.
    for (const float l_fYaw : {90.0f, 45.0f, 0.0f}) {
        const Quaternion l_qYaw = EulerToQuaternion(l_fYaw, 0.0f, 0.0f);
        // At a yaw of 45 degrees the corner (2, 2) turns onto a world axis. A rectangle built
        // along the world's axes would then have no width and miss (1, 1), so that yaw tells a
        // screen rectangle from a world one.
        const Vector l_vAnchor{10.0f, 10.0f, 0.0f};
        std::vector<std::unique_ptr<TQDWaypointInstance>> l_points;
        std::vector<TQDBase*> l_list;
        for (const Vector& r_at : {Vector{1.0f, 1.0f, 0.0f}, Vector{3.0f, 1.0f, 0.0f}, Vector{1.0f, 2.0f, 0.0f}}) {
            l_points.push_back(std::make_unique<TQDWaypointInstance>());
            l_points.back()->m_vPosition = l_vAnchor + RotateVectorByQuaternion(l_qYaw, r_at);
            l_list.push_back(l_points.back().get());
        }
        // The yaw is set on its own and the camera stays put: the band is worked out from
        // CameraYaw and the two points, not from pixels.
        m_pView->CameraYaw = l_fYaw;
        m_pView->DragStartPoint = l_vAnchor;
        m_pView->CursorPoint = l_vAnchor + RotateVectorByQuaternion(l_qYaw, Vector{2.0f, 2.0f, 0.0f});
        m_pView->Selection.clear();
        EXPECT_EQ(m_pView->BandSelectInstances(l_list), 1) << l_fYaw;
        EXPECT_EQ(m_pView->Selection, std::vector<TQDBase*>{l_list[0]}) << l_fYaw;
        // The waypoints die at the end of this pass, so the selection must let go of them first.
        m_pView->Selection.clear();
    }
}

TEST_F(InstanceSelection, ABandOverTheCurrentEncounterTakesItsSpawnPointsOnly)
{
    auto* l_pEncounter = new TQDEncounterInstance(m_pView->MainScene, nullptr, 1.0f, 0.0f, 0.0f, 0.0f, 25.0f, 25.0f, 0.0f);
    // The outline reaches from (23, 23) to (27, 27) in the world. The spawn points are given in
    // world coordinates, (24, 24) and (26, 26), so the band from (22, 22) to (28, 28) holds all of
    // it.
    l_pEncounter->m_lPoints = {{-2.0f, -2.0f, 0.0f}, {2.0f, -2.0f, 0.0f}, {2.0f, 2.0f, 0.0f}, {-2.0f, 2.0f, 0.0f}};
    l_pEncounter->AddSpawnPoint(1.0f, 0.0f, 0.0f, 0.0f, 24.0f, 24.0f, 0.0f);
    l_pEncounter->AddSpawnPoint(1.0f, 0.0f, 0.0f, 0.0f, 26.0f, 26.0f, 0.0f);
    Git().InsertEncounterInstance(l_pEncounter, true);
    // Being the current polygon is what turns the band to the encounter's spawn points. The
    // outline lies wholly inside the band as well, yet the encounter itself must stay out of the
    // selection.
    m_pView->EditedPolygon = l_pEncounter;
    // With no yaw the band's sides run along the world's axes, so its two corners can be read as
    // plain coordinates.
    m_pView->CameraYaw = 0.0f;
    // The band holds the whole outline and both spawn points.
    m_pView->DragStartPoint = m_pView->MoveAnchorPoint = Vector{22.0f, 22.0f, 0.0f};
    m_pView->CursorPoint = Vector{28.0f, 28.0f, 0.0f};
    m_pView->Selection.clear();
    m_pView->BandSelectEncounters();
    EXPECT_EQ(m_pView->Selection, (std::vector<TQDBase*>{l_pEncounter->m_lSpawnPoints[0].get(),
                                                         l_pEncounter->m_lSpawnPoints[1].get()}));
    // Without a current encounter the same band takes the encounter.
    m_pView->EditedPolygon = nullptr;
    m_pView->Selection.clear();
    m_pView->BandSelectEncounters();
    EXPECT_EQ(m_pView->Selection, std::vector<TQDBase*>{l_pEncounter});
    m_pView->Selection.clear();
}

TEST_F(InstanceSelection, TheCaptionFollowsTheSelection)
{
    auto l_door = std::make_unique<TQDDoorInstance>();
    auto l_otherDoor = std::make_unique<TQDDoorInstance>();
    TQDCreatureInstance* l_pGoblin = CreatureAt(22.0f, 22.0f);
    // One instance takes the caption of its kind, and two doors share one because they are of the
    // same kind. A door with a creature, or nothing at all, gives -1, which hides the menu entry.
    struct Case {
        std::vector<TQDBase*> m_selection;
        int32_t m_nCaption;
    } const kCases[] = {{{l_pGoblin}, 7867},
                        {{Chest()}, 67325},
                        {{Trigger()}, 7301},
                        {{l_door.get(), l_otherDoor.get()}, 7302},
                        {{l_door.get(), l_pGoblin}, -1},
                        {{}, -1}};
    for (const Case& r_case : kCases) {
        m_pView->Selection = r_case.m_selection;
        m_pView->DescribeSelection();
        EXPECT_EQ(m_pView->SelectionCaption, r_case.m_nCaption);
        QAction* l_pItem = m_pFrame->Action("miObjectProperties");
        ASSERT_NE(l_pItem, nullptr);
        EXPECT_EQ(l_pItem->isVisible(), r_case.m_nCaption >= 0);
        if (r_case.m_nCaption >= 0) {
            EXPECT_EQ(l_pItem->text().toStdString(), "#" + std::to_string(r_case.m_nCaption));
        }
    }
    // The two doors belong to this test and are destroyed when it ends, so they may not stay in
    // the view's selection.
    m_pView->Selection.clear();
}

// ---- The pick order ----

struct RankCase {
    const char* m_pName;
    std::vector<int32_t> m_before;
    // An index into m_before, not a pick order.
    int m_nCurrent;  // -1 none
    // 0 moves the current polygon to the highest number, 1 moves it to 0. Without a current
    // polygon the list is only renumbered.
    int m_nMode;
    std::vector<int32_t> m_after;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RankCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RankCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class RankPolygons : public ::testing::TestWithParam<RankCase> {};

TEST_P(RankPolygons, RenumbersStablyAndMovesTheCurrentPolygon)
{
    const RankCase& r_case = GetParam();
    // These cases run without the yard fixture, so the application is made ready here, before the
    // view is constructed; Qt wants one before any widget.
    qdv::test::EnsureToolsetApplication();
    TfrmViewerArea l_view;
    std::vector<std::unique_ptr<TQDTriggerInstance>> l_triggers;
    std::vector<TQDBase*> l_list;
    for (int32_t l_nValue : r_case.m_before) {
        l_triggers.push_back(std::make_unique<TQDTriggerInstance>());
        l_triggers.back()->m_nPickOrder = l_nValue;
        l_list.push_back(l_triggers.back().get());
    }
    // An index of -1 means no current polygon, and the check comes before the cast, which would
    // turn -1 into a huge index.
    l_view.EditedPolygon = r_case.m_nCurrent >= 0 ? l_list[static_cast<size_t>(r_case.m_nCurrent)] : nullptr;
    l_view.RankPolygons(r_case.m_nMode, l_list);
    std::vector<int32_t> l_after;
    for (const auto& l_p : l_triggers) {
        l_after.push_back(l_p->m_nPickOrder);
    }
    EXPECT_EQ(l_after, r_case.m_after);
}

// In {5, 5, 3} the 3 becomes 0 and the two fives become 1 and 2 in list order. Moving the first of
// {0, 1, 2} to the top gives it 2 and closes the others up to 0 and 1; moving the last to the
// bottom gives it 0 and lifts the others to 1 and 2. A negative order is neither changed nor
// counted, so the 4 beside it becomes 0. A list of one is left alone: its 7 stays 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, RankPolygons,
    ::testing::Values(RankCase{"EqualsKeepListOrder", {5, 5, 3}, -1, 0, {1, 2, 0}},
                      RankCase{"CurrentToTheTop", {0, 1, 2}, 0, 0, {2, 0, 1}},
                      RankCase{"CurrentToTheBottom", {0, 1, 2}, 2, 1, {1, 2, 0}},
                      RankCase{"NegativeValuesStayOut", {-3, 4}, -1, 0, {-3, 0}},
                      RankCase{"OneAloneStays", {7}, 0, 1, {7}}),
    [](const ::testing::TestParamInfo<RankCase>& a_info) { return std::string(a_info.param.m_pName); });

// ---- Placing ----

using PlaceFromPalette = YardModes;

TEST_F(PlaceFromPalette, EachKindLandsOnTheGroundAsOneUndoAction)
{
    // The blueprints are locals and the view only gets a pointer to them. The check below that
    // PlacementTemplate is null again also shows that no pointer to them is left behind.
    TQDCreatureTemplate l_goblin;
    ASSERT_EQ(l_goblin.Load(CTavString("demo_goblin"), kNoResType), 1);
    TQDPlaceableTemplate l_chest;
    ASSERT_EQ(l_chest.Load(CTavString("demo_chest"), kNoResType), 1);
    TQDCreatureInstance* l_pGoblin = CreatureAt(22.0f, 22.0f);
    struct Case {
        const char* m_pName;
        uint8_t m_nKind;
        TQDTemplate* m_pBlueprint;
        // The first two cases aim one unit above the goblin's base, where its body is in the way.
        // The new object must still come to lie on the ground beneath and not on top of the
        // goblin.
        Vector m_vAt;
    } const kCases[] = {{"creature onto a creature", 3, &l_goblin, l_pGoblin->m_vPosition + Vector{0.0f, 0.0f, 1.0f}},
                        {"placeable onto a creature", 11, &l_chest, l_pGoblin->m_vPosition + Vector{0.0f, 0.0f, 1.0f}},
                        {"creature on open ground", 3, &l_goblin, Vector{25.0f, 25.0f, 0.0f}}};
    for (const Case& r_case : kCases) {
        // Taken anew in each pass, since every case adds an instance and an undo action to what
        // the next one finds.
        const size_t l_nCreatures = Git().Creatures.size();
        const size_t l_nPlaceables = Git().Placeables.size();
        const int l_nUndo = UndoCount();
        m_pView->SetPlacementObjectType(r_case.m_nKind);
        m_pView->SetEditMode(TfrmViewerArea::PlaceObject);
        m_pView->PlacementTemplate = r_case.m_pBlueprint;
        Click(r_case.m_vAt);
        EXPECT_EQ(Git().Creatures.size() + Git().Placeables.size(), l_nCreatures + l_nPlaceables + 1) << r_case.m_pName;
        ASSERT_EQ(m_pView->Selection.size(), 1u) << r_case.m_pName;
        EXPECT_NEAR(m_pView->Selection.front()->m_vPosition.z, 0.0f, 0.05f) << r_case.m_pName;
        // The tolerance covers the slant of the view. From (15, 15, 60) the line through (22, 22,
        // 1) meets the ground at 15 + 7 * 60 / 59, about 22.12, and not at 22.
        EXPECT_NEAR(m_pView->Selection.front()->m_vPosition.x, r_case.m_vAt.x, 0.5f) << r_case.m_pName;
        EXPECT_EQ(UndoCount(), l_nUndo + 1) << r_case.m_pName;
        EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectObjects) << "without Shift one placement ends it";
        EXPECT_EQ(m_pView->PlacementTemplate, nullptr);
    }
}

TEST_F(PlaceFromPalette, ItemsThatLieOnNoGroundAndKind14AreRefused)
{
    TQDItemTemplate l_item;
    l_item.BaseItem = 70;
    m_pView->SetPlacementObjectType(6);
    m_pView->SetEditMode(TfrmViewerArea::PlaceObject);
    m_pView->PlacementTemplate = &l_item;
    const size_t l_nItems = Git().Items.size();
    Click({25.0f, 25.0f, 0.0f});
    EXPECT_EQ(Git().Items.size(), l_nItems);
    // The refusal is told to the user through the prompter. Placing ends as it does after a
    // success, with the mode back at selecting and the blueprint let go.
    EXPECT_EQ(m_prompter.Texts().last().toStdString(), "#67364");
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectObjects);
    EXPECT_EQ(m_pView->PlacementTemplate, nullptr);
    // A blueprint of another kind is no item: nothing is placed and nothing asked.
    TQDPlaceableTemplate l_chest;
    m_pView->PlacementTemplate = &l_chest;
    // Called directly because the refused click has already ended the placing mode. The blueprint
    // is a placeable's, so PlaceItem has to check the kind before using it as an item's.
    m_pView->PlaceItem(Qt::LeftButton, 300, 200);
    EXPECT_EQ(Git().Items.size(), l_nItems);
    // l_chest is a local, and this direct call is not relied on to let go of it.
    m_pView->PlacementTemplate = nullptr;
    m_pView->SetPlacementObjectType(14);
    m_pView->PlaceAtClick(Qt::LeftButton, Qt::NoModifier, 300, 200);
    EXPECT_EQ(m_prompter.Texts().last().toStdString(), "#67342");
}

TEST_F(PlaceFromPalette, AnItemLiesAsItsBaseItemSays)
{
    TQDItemTemplate l_ring;
    ASSERT_EQ(l_ring.Load(CTavString("demo_ring"), kNoResType), 1);
    CQDBaseItemArray l_items;
    // The table has to reach the ring's own index, hence the + 1. Every entry but the ring's keeps
    // its default values.
    l_items.m_nNumBaseItems = l_ring.BaseItem + 1;
    l_items.m_pBaseItems = std::make_unique<CQDBaseItem[]>(static_cast<size_t>(l_ring.BaseItem + 1));
    l_items.m_pBaseItems[l_ring.BaseItem].m_nRotateOnGround = 2;
    // The toolset now points at a local table. It is unset right after the click and before the
    // ASSERT below, which could leave the test early and keep a pointer to a dead object.
    SetToolsetBaseItems(&l_items);
    m_pView->SetPlacementObjectType(6);
    m_pView->SetEditMode(TfrmViewerArea::PlaceObject);
    m_pView->PlacementTemplate = &l_ring;
    Click({25.0f, 25.0f, 0.0f});
    SetToolsetBaseItems(nullptr);
    ASSERT_EQ(m_pView->Selection.size(), 1u);
    const Quaternion q = m_pView->Selection.front()->m_qOrientation;
    // 0.7853982 is a quarter of pi, half the angle of the turn, as quaternions store it. With y
    // and z at 0 the value 2 in m_nRotateOnGround therefore means a turn of 90 degrees about the x
    // axis.
    EXPECT_NEAR(q.w, std::cos(0.7853982f), 1e-5f);
    EXPECT_NEAR(q.x, std::sin(0.7853982f), 1e-5f);
    EXPECT_NEAR(q.y, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
}

TEST_F(PlaceFromPalette, TheStartLocationGoesOnWalkableGroundOnlyAndReplacesTheMarker)
{
    ASSERT_NE(m_pFrame->StartPosition, nullptr) << "the yard is the start area";
    m_pView->SetPlacementObjectType(10);
    m_pView->SetEditMode(TfrmViewerArea::PlaceObject);
    // A copy of the position and not a pointer to the marker, because placing a start location may
    // put another marker in its place.
    const Vector l_vBefore = m_pFrame->StartPosition->m_vPosition;
    Click({15.0f, 15.0f, 3.0f});
    EXPECT_EQ(m_pFrame->StartPosition->m_vPosition, l_vBefore) << "the pillar's top is no walkable ground";
    // Type and mode are set again so that the second click does not depend on what the refused one
    // left behind.
    m_pView->SetPlacementObjectType(10);
    m_pView->SetEditMode(TfrmViewerArea::PlaceObject);
    Click({5.0f, 25.0f, 0.0f});
    // The marker is read from the frame again, since the old one has been replaced. The module's
    // entry point must agree with the new marker, or the module would be saved with a start other
    // than the one shown.
    ASSERT_NE(m_pFrame->StartPosition, nullptr);
    EXPECT_NEAR(m_pFrame->StartPosition->m_vPosition.x, 5.0f, 0.2f);
    EXPECT_NEAR(m_pFrame->StartPosition->m_vPosition.y, 25.0f, 0.2f);
    EXPECT_NEAR(m_pFrame->Module->Info->EntryX, m_pFrame->StartPosition->m_vPosition.x, 1e-5f);
    EXPECT_NEAR(m_pFrame->Module->Info->EntryY, m_pFrame->StartPosition->m_vPosition.y, 1e-5f);
    EXPECT_EQ(m_pView->Selection, std::vector<TQDBase*>{m_pFrame->StartPosition});
}

TEST_F(PlaceFromPalette, ARightClickWhilePlacingASoundEndsThePlacing)
{
    m_pView->SetPlacementObjectType(9);
    m_pView->SetEditMode(TfrmViewerArea::PlaceObject);
    const QPoint l_pixel = Pixel({25.0f, 25.0f, 0.0f});
    m_pView->PlaceSound(Qt::RightButton, l_pixel.x(), l_pixel.y());
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectObjects);
}

// ---- Outlines ----

using PolygonDrawing = YardModes;

TEST_F(PolygonDrawing, AClickedOutlineFollowsTheGroundAndClosesOnTop)
{
    TQDTriggerTemplate l_blueprint;
    ASSERT_EQ(l_blueprint.Load(CTavString("demo_trigger"), kNoResType), 1);
    m_pView->SetPlacementObjectType(7);
    m_pView->SetEditMode(TfrmViewerArea::PlaceObject);
    m_pView->PlacementTemplate = &l_blueprint;
    const size_t l_nTriggers = Git().Triggers.size();
    // The first click creates the trigger and the next two add points to it, so three clicks raise
    // the count by one only. The third lands on the pillar to show that each point takes the
    // height of the ground under it.
    for (const Vector& r_at : {Vector{13.0f, 13.0f, 0.0f}, Vector{17.0f, 13.0f, 0.0f}, Vector{15.0f, 15.0f, 3.0f}}) {
        Click(r_at);
    }
    ASSERT_EQ(Git().Triggers.size(), l_nTriggers + 1);
    TQDTriggerInstance* l_pNew = Git().Triggers.back().get();
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::PlaceObject) << "outline clicks go on";
    EXPECT_EQ(l_pNew->m_vPosition.z, 0.0f);
    ASSERT_EQ(l_pNew->m_lPoints.size(), 3u);
    // Points lie 0.025 above the surface they were clicked on: 0.025 on the floor and 3.025 on the
    // pillar, which is 3 high. Heights are relative to the trigger, whose own z is 0.
    EXPECT_NEAR(l_pNew->m_lPoints[0].z, 0.025f, 1e-4f);
    EXPECT_NEAR(l_pNew->m_lPoints[2].z, 3.025f, 0.02f) << "the pillar's top";
    // A double click beyond the area's ground leaves the outline open.
    // From below the ground the pick meets nothing.
    LookDown(15.0f, 15.0f, -10.0f);
    // The double-click handler gets no position and works from the last mouse point, so that is
    // set by hand to the panel's middle.
    m_pView->LastMouseX = 320;
    m_pView->LastMouseY = 240;
    m_pView->GLPanelDblClick(Panel());
    EXPECT_TRUE(m_pView->PolygonInProgress);
    EXPECT_FALSE(m_pView->PolygonClosed);
    // The camera must be back above the yard before Pixel() is asked for the next point.
    LookDown(15.0f, 15.0f, 60.0f);
    const QPoint l_last = Pixel({13.0f, 17.0f, 0.0f});
    QTest::mouseClick(Panel(), Qt::LeftButton, Qt::NoModifier, l_last);
    QTest::mouseDClick(Panel(), Qt::LeftButton, Qt::NoModifier, l_last);
    // The double click closes the outline, but it is this release that ends the placing.
    QTest::mouseRelease(Panel(), Qt::LeftButton, Qt::NoModifier, l_last);
    EXPECT_FALSE(m_pView->PolygonInProgress);
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectObjects);
    // The highest pick order among all triggers. A newly closed outline must hold it, so that it
    // is picked before any older trigger it overlaps.
    const int32_t l_nTop = std::max_element(Git().Triggers.begin(), Git().Triggers.end(), [](const auto& a, const auto& b) {
                               return a->m_nPickOrder < b->m_nPickOrder;
                           })->get()->m_nPickOrder;
    EXPECT_EQ(l_pNew->m_nPickOrder, l_nTop);
    EXPECT_GT(l_pNew->m_nPickOrder, Trigger()->m_nPickOrder);
}

TEST_F(PolygonDrawing, AFailedOutlineIsRemovedAndARedrawGivesTheOldOneBack)
{
    // The redraw of the yard's trigger along one line: no polygon.
    m_pView->SetPlacementObjectType(7);
    m_pView->SetEditMode(TfrmViewerArea::PlaceObject);
    // Naming the trigger to be replaced is what makes this a redraw; the test sets no blueprint.
    // The old trigger stays in the file while the new outline is drawn, so the count goes up by
    // one for the moment.
    m_pView->ReplacedPolygon = Trigger();
    TQDTriggerInstance* l_pOld = Trigger();
    const size_t l_nTriggers = Git().Triggers.size();
    Click({5.0f, 25.0f, 0.0f});
    Click({6.0f, 25.0f, 0.0f});
    ASSERT_EQ(Git().Triggers.size(), l_nTriggers + 1);
    // The three points (5, 25), (6, 25) and (7, 25) lie on one line and enclose nothing. Closing
    // them must remove the new trigger, make the old one current again and forget the replacement.
    QTest::mouseDClick(Panel(), Qt::LeftButton, Qt::NoModifier, Pixel({7.0f, 25.0f, 0.0f}));
    EXPECT_EQ(m_prompter.Texts().last().toStdString(), "#67328");
    EXPECT_EQ(Git().Triggers.size(), l_nTriggers);
    EXPECT_EQ(m_pView->EditedPolygon, l_pOld);
    EXPECT_EQ(m_pView->ReplacedPolygon, nullptr);
}

TEST_F(PolygonDrawing, BackspaceOnTheLastPointCancelsTheOutlineUndoably)
{
    TQDTriggerTemplate l_blueprint;
    ASSERT_EQ(l_blueprint.Load(CTavString("demo_trigger"), kNoResType), 1);
    m_pView->SetPlacementObjectType(7);
    m_pView->SetEditMode(TfrmViewerArea::PlaceObject);
    m_pView->PlacementTemplate = &l_blueprint;
    const size_t l_nTriggers = Git().Triggers.size();
    Click({5.0f, 25.0f, 0.0f});
    ASSERT_TRUE(m_pView->PolygonInProgress);
    // Read after the first point, so that the one action more is the cancelling itself and not the
    // start of the outline.
    const int l_nUndo = UndoCount();
    // 8 is the key code of Backspace. The outline has one point only, so taking it away leaves
    // nothing to keep and the whole trigger goes.
    m_pView->ViewKeyDown(nullptr, 8, Qt::NoModifier);
    EXPECT_FALSE(m_pView->PolygonInProgress);
    EXPECT_EQ(Git().Triggers.size(), l_nTriggers);
    EXPECT_EQ(UndoCount(), l_nUndo + 1);
}

// ---- Overlays, ghosts and the listener ----

using InstanceOverlay = YardModes;

TEST_F(InstanceOverlay, AWalkRouteRunsThroughItsNumbersInOrder)
{
    TQDCreatureInstance* l_pGuard = CreatureAt(15.0f, 5.0f);
    ASSERT_NE(l_pGuard, nullptr);
    l_pGuard->Tag = CTavString("GUARD");
    TQDWaypointTemplate l_blueprint;
    ASSERT_EQ(l_blueprint.Load(CTavString("demo_wp_yard"), kNoResType), 1);
    std::vector<TQDWaypointInstance*> l_waypoints;
    // Created out of order to show that the route goes by number and not by place in the file. The
    // number must have two digits, so WP_GUARD_1 is no part of it, and the route ends at the first
    // gap: with no 03, the 04 is never reached. What remains is 01 and then 02, the third and the
    // first made.
    for (const char* l_pTag : {"WP_GUARD_02", "WP_GUARD_1", "WP_GUARD_01", "WP_GUARD_04"}) {
        TQDWaypointInstance* l_pWaypoint = Git().NewWaypointInstance(&l_blueprint, 1.0f, 0.0f, 0.0f, 0.0f, 5.0f, 5.0f, 0.0f);
        ASSERT_NE(l_pWaypoint, nullptr);
        l_pWaypoint->Tag = CTavString(l_pTag);
        l_waypoints.push_back(l_pWaypoint);
    }
    EXPECT_EQ(m_pView->WalkRouteOf(l_pGuard), (std::vector<TQDBase*>{l_waypoints[2], l_waypoints[0]}));
}

TEST_F(InstanceOverlay, TileFramesTurnAndComeBackInEveryOrientation)
{
    TAreaTile* l_pTile = m_pView->Area->GetTileAt(1, 2);
    // The tile belongs to the open area, so its orientation is kept here and put back at the end.
    const int32_t l_nTurn = l_pTile->Orientation;
    for (int32_t o = 0; o < 4; ++o) {
        l_pTile->Orientation = o;
        Quaternion q{1.0f, 0.0f, 0.0f, 0.0f};
        Vector p{2.0f, -1.0f, 0.5f};
        // q and p are changed in place: the point goes out to the world and must come back as (2,
        // -1, 0.5), while the identity rotation takes on the tile's turn.
        m_pView->TileLocalToWorld(l_pTile, 1, q, p, 2);
        const Vector l_vBack = m_pView->WorldToTileLocal(l_pTile, 1, p.x, p.y, p.z, 2);
        EXPECT_NEAR(l_vBack.x, 2.0f, 1e-5f) << o;
        EXPECT_NEAR(l_vBack.y, -1.0f, 1e-5f) << o;
        EXPECT_NEAR(l_vBack.z, 0.5f, 1e-5f) << o;
        // The heading should be 90 degrees for each step of the orientation. The difference is
        // checked through its cosine, so 270 and -90 count as the same heading. The tolerance of
        // 1e-5 still allows only about a quarter of a degree.
        const float l_fOff = (QuaternionHeadingDegrees(q) - 90.0f * static_cast<float>(o)) * 0.017453292f;
        EXPECT_NEAR(std::cos(l_fOff), 1.0f, 1e-5f) << o;
    }
    l_pTile->Orientation = l_nTurn;
}

TEST_F(InstanceOverlay, TriggerColoursAndTheSelectionBoxShow)
{
    m_pView->Selection = {CreatureAt(22.0f, 22.0f)};
    Paint();
    // The upper corner of the creature's bounds is a point the box must pass through, whatever the
    // shape of the model inside it.
    EXPECT_TRUE(WindowHolds(CreatureAt(22.0f, 22.0f)->m_vPosition + CreatureAt(22.0f, 22.0f)->m_vBoundsMax, 0, 255, 0, 60, 9))
        << "the green box of the selected creature";
    // The trigger's first edge in the panel: light blue unselected, pale once selected.
    const std::vector<Vector>& r_drawn = Trigger()->m_lDrapedPoints;
    ASSERT_GE(r_drawn.size(), 2u);
    const Vector l_vEdge = Trigger()->m_vPosition + (r_drawn[0] + r_drawn[1]) * 0.5f;
    // Outlines are drawn half transparent: the panel shows the mean of the colour and the floor.
    m_pView->Selection.clear();
    Paint();
    // The bare floor is sampled one unit beside the edge, to know what the half transparent line
    // is mixed with.
    const QColor l_floor = WindowAt(l_vEdge + Vector{0.0f, 1.0f, 0.0f}, 3);
    // Over a floor channel of 50, for example, 102 shows as 76 and 204 as 127. Red and green of
    // the two colours end up 51 apart on any floor, so one cannot pass for the other; blue is 255
    // in both and tells nothing.
    const auto l_over = [&](int a_nRed, int a_nGreen, int a_nBlue) {
        return WindowHolds(l_vEdge, (a_nRed + l_floor.red()) / 2, (a_nGreen + l_floor.green()) / 2,
                           (a_nBlue + l_floor.blue()) / 2, 8, 7);
    };
    EXPECT_TRUE(l_over(102, 102, 255)) << "the unselected trigger's colour";
    EXPECT_FALSE(l_over(204, 204, 255));
    // As the current polygon the trigger takes the selected colour (a selected one also gets the
    // green box, which covers its outline).
    m_pView->EditedPolygon = Trigger();
    Paint();
    m_pView->EditedPolygon = nullptr;
    EXPECT_TRUE(l_over(204, 204, 255)) << "the selected trigger's colour";
    EXPECT_FALSE(l_over(102, 102, 255));
    m_pView->Selection.clear();
    // The second half checks the colours handed to OpenGL instead of the pixels, so neither
    // blending nor the floor plays a part: 102 / 255 is 0.4 and 204 / 255 is 0.8.
    qdv::test::GLRecorder l_recorder;
    Paint();
    const auto l_colours = l_recorder.CallsOf("glColor4f");
    const auto l_has = [&](float r, float g, float b) {
        return std::any_of(l_colours.begin(), l_colours.end(), [&](const qdv::test::GLCall& a_call) {
            return std::fabs(a_call.m_args[0] - r) < 1e-3 && std::fabs(a_call.m_args[1] - g) < 1e-3 &&
                   std::fabs(a_call.m_args[2] - b) < 1e-3;
        });
    };
    EXPECT_TRUE(l_has(0.4f, 0.4f, 1.0f)) << "an unselected trigger";
    m_pView->Selection = {Trigger()};
    // Drops the calls of the unselected frame, so that only the colours of the next Paint() are
    // searched.
    l_recorder.Clear();
    Paint();
    const auto l_selected = l_recorder.CallsOf("glColor4f");
    EXPECT_TRUE(std::any_of(l_selected.begin(), l_selected.end(), [](const qdv::test::GLCall& a_call) {
        return std::fabs(a_call.m_args[0] - 0.8) < 1e-3 && std::fabs(a_call.m_args[2] - 1.0) < 1e-3;
    })) << "the selected trigger's colour\n" << l_recorder.Text().substr(0, 3000);
    m_pView->Selection.clear();
}

using GhostModel = YardModes;

TEST_F(GhostModel, ADoorGhostAwayFromASlotSpinsByAThirtySecondOfAHalfTurn)
{
    m_pView->SetPlacementObjectType(12);
    m_pView->SetEditMode(TfrmViewerArea::PlaceObject);
    CLumObject* l_pGhost = NewGob("demo_door", nullptr, nullptr);
    ASSERT_NE(l_pGhost, nullptr);
    // From here on the ghost is left to the view, and TearDown gets rid of it through
    // ClearMovingModels.
    m_pView->MovingModels.push_back(l_pGhost);
    m_pView->CursorPoint = Vector{25.0f, 25.0f, 0.0f};
    for (int l_nFrame = 1; l_nFrame <= 2; ++l_nFrame) {
        m_pView->DrawGhostModels();
        // 180 / 32 is 5.625, so the ghost stands at 5.625 degrees after the first drawing and
        // 11.25 after the second. The turn goes by drawings and not by time.
        EXPECT_NEAR(QuaternionHeadingDegrees(l_pGhost->GetOrientation()), 5.625f * static_cast<float>(l_nFrame), 1e-3f);
    }
    const Vector l_vAt = l_pGhost->GetPosition();
    // Compared exactly: with no slot near, the ghost takes the cursor point as it is.
    EXPECT_EQ(l_vAt.x, 25.0f);
    EXPECT_EQ(l_vAt.y, 25.0f);
}

TEST_F(GhostModel, APastedTriggerNearTheEdgeIsShiftedInside)
{
    auto l_pasted = std::make_unique<TQDTriggerInstance>();
    // Three points are enough here, as they already reach from -2 to 2 on both axes, and it is
    // this extent that decides the shift.
    l_pasted->m_lPoints = {{-2.0f, -2.0f, 0.0f}, {2.0f, -2.0f, 0.0f}, {2.0f, 2.0f, 0.0f}};
    TfrmViewerArea::PasteStruct l_record;
    l_record.Kind = 1;
    // The record holds a bare pointer to a trigger the test owns, so the paste list is emptied
    // again before the test ends.
    l_record.Instance = l_pasted.get();
    m_pView->PasteList.push_back(l_record);
    m_pView->EditMode = TfrmViewerArea::PasteObjects;
    struct Case {
        // The yard runs from 0 to 30 and the outline reaches 2 to each side, so its position may
        // lie between 2 and 28. The cursor at (29, 1) is drawn at (28, 2), the one in the middle
        // stays, and one beyond the edge at y = 31 comes back to 28.
        Vector m_vCursor;
        Vector m_vDrawn;
    } const kCases[] = {{{29.0f, 1.0f, 0.0f}, {28.0f, 2.0f, 0.0f}}, {{15.0f, 15.0f, 0.0f}, {15.0f, 15.0f, 0.0f}},
                        {{0.5f, 31.0f, 0.0f}, {2.0f, 28.0f, 0.0f}}};
    for (const Case& r_case : kCases) {
        m_pView->CursorPoint = r_case.m_vCursor;
        const Vector l_vAt = m_pView->PastedOutlinePosition(l_record);
        EXPECT_EQ(l_vAt.x, r_case.m_vDrawn.x);
        EXPECT_EQ(l_vAt.y, r_case.m_vDrawn.y);
    }
    qdv::test::GLRecorder l_recorder;
    m_pView->DrawGhostModels();
    EXPECT_FALSE(l_recorder.CallsOf("glMultMatrixf").empty()) << "the outline is drawn in its frame";
    m_pView->PasteList.clear();
    m_pView->EditMode = TfrmViewerArea::SelectObjects;
}

using AreaSoundListener = YardModes;

TEST_F(AreaSoundListener, TheListenerStandsASixthOfTheWayToTheCameraAndFacesDown)
{
    // The sound system on the loopback device: what the view gives it is what OpenAL hears.
    CTavSound l_sound(8, 8, CTavString(qdv::sound::kDefaultProviderName), qdv::sound::CreateOpenALLoopbackDevice());
    ASSERT_NE(l_sound.m_pInternal, nullptr);
    CTavSound* l_pBefore = g_pTavSound;
    // The view reaches the sound system through this global. It is put back right after the update
    // and before the checks, so it never points at the local object once the test is over; the
    // ASSERT above comes before the swap for the same reason.
    g_pTavSound = &l_sound;
    LookDown(5.0f, 25.0f, 50.0f);
    m_pView->UpdateSoundListener();
    g_pTavSound = l_pBefore;
    // The way starts 1.8 above the floor and leads to the camera at 50, which is 48.2. A sixth of
    // that is about 8.03, so the listener stands at about 9.83.
    EXPECT_NEAR(m_pView->ListenerPosition.z, 1.8f + 48.2f / 6.0f, 0.02f);
    EXPECT_NEAR(m_pView->ListenerPosition.x, 5.0f, 0.05f);
    EXPECT_NEAR(m_pView->ListenerForward.z, -1.0f, 1e-4f);
    const CTavSoundInternal& r_heard = *l_sound.m_pInternal;
    EXPECT_NEAR(r_heard.m_aListenerPosition[0], 5.0f, 0.05f);
    EXPECT_NEAR(r_heard.m_aListenerPosition[1], 25.0f, 0.05f);
    EXPECT_NEAR(r_heard.m_aListenerPosition[2], 1.8f + 48.2f / 6.0f, 0.02f) << "9.83 above the open floor";
    EXPECT_NEAR(r_heard.m_aListenerFront[0], 0.0f, 1e-4f);
    EXPECT_NEAR(r_heard.m_aListenerFront[1], 0.0f, 1e-4f);
    EXPECT_NEAR(r_heard.m_aListenerFront[2], -1.0f, 1e-4f) << "facing down the camera's -z";
    // Without the program's sound object nothing moves.
    m_pView->ListenerPosition = Vector{0.0f, 0.0f, 0.0f};
    g_pTavSound = nullptr;
    m_pView->UpdateSoundListener();
    g_pTavSound = l_pBefore;
    EXPECT_EQ(m_pView->ListenerPosition.z, 0.0f);
}

// ---- The wizards on the selection ----

using AreaWizards = YardModes;

TEST_F(AreaWizards, TheLevelUpAndStoreWizardsRunOnOneSelectedInstanceAndMarkTheAreaOnlyWhenAccepted)
{
    // Any creature will do here, so the first in the file is taken and not one found by its place.
    TQDCreatureInstance* l_pGoblin = Git().Creatures.front().get();
    std::vector<std::string> l_shown;
    // Makes a callback that notes which wizard was opened and closes it with the given result.
    // l_shown is held by reference, so all answers write to the one list that is checked at the
    // end.
    auto l_answer = [&l_shown](int a_nResult) {
        return [&l_shown, a_nResult](QDialog* a_pDialog) {
            l_shown.push_back(dynamic_cast<TfrmCreatureLevelupWizard*>(a_pDialog) != nullptr ? "level-up"
                              : dynamic_cast<TdlgStoreSetupWizard*>(a_pDialog) != nullptr   ? "store"
                                                                                            : "other");
            return a_nResult;
        };
    };
    m_pView->SetModified(false);
    // No answer has been prepared at this point, as neither wizard may open: both want exactly one
    // instance, and the level-up one wants a creature.
    m_pView->Selection = {l_pGoblin, Chest()};
    m_pView->RunLevelUpWizard();
    m_pView->RunStoreSetupWizard();
    m_pView->Selection = {Chest()};
    m_pView->RunLevelUpWizard();
    EXPECT_TRUE(l_shown.empty()) << "two instances, or a placeable for the level-up, run nothing";

    m_pView->Selection = {l_pGoblin};
    // One answer is given before each run that opens a dialog, so the answers and the runs below
    // must stay paired.
    m_prompter.AnswerDialog(l_answer(QDialog::Rejected));
    m_pView->RunLevelUpWizard();
    EXPECT_EQ(m_pView->IsModified(), 0);
    m_prompter.AnswerDialog(l_answer(QDialog::Accepted));
    m_pView->RunLevelUpWizard();
    EXPECT_EQ(m_pView->IsModified(), 1);

    // The accepted level-up has marked the area, so the mark is cleared again before the store
    // wizard is tried.
    m_pView->SetModified(false);
    m_prompter.AnswerDialog(l_answer(QDialog::Rejected));
    m_pView->RunStoreSetupWizard();
    EXPECT_EQ(m_pView->IsModified(), 0) << "a store set-up that was not finished changes nothing";
    // The list holds just the three runs that were answered, in their order, so each run opened
    // its own wizard and opened it once.
    EXPECT_EQ(l_shown, (std::vector<std::string>{"level-up", "level-up", "store"}));
}

}  // namespace objectmodes_test
