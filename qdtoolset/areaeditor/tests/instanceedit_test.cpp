// Handling objects in the demo yard's area view: dragging, turning and pasting instances, the
// mouse camera, and the camera pane's held buttons driven through Qt's input layer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "lumarin/camera.h"
#include "lumarin/lumobject.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"
#include "platform/crtrand.h"
#include "gamerules/qdbaseitem.h"
#include "qdtoolset/area.h"
#include "qdtoolset/command.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/mainclipboard.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/preview.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/viewerarea.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "serverobject/qdsobject.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/inprocessgame.h"
#include "testsupport/scriptedprompter.h"

namespace instanceedit_test {

// Every draw answers the next value of the list, then its last one.
class ListedRand : public qdv::CrtRandSource {
public:
    int Next() override
    {
        // With {11, 2, 47, 3} the fifth draw and later ones give 3. The list must hold at least
        // one value, because size() - 1 would wrap around on an empty one.
        const int l_nValue = m_values[std::min(m_nNext, m_values.size() - 1)];
        ++m_nNext;
        return l_nValue;
    }
    std::vector<int> m_values{0};
    // Runs on past the end of the list. A test that wants its values from the start again has to
    // set this back to 0.
    size_t m_nNext = 0;
};

// The yard (3 x 3 tiles: 30 x 30 units) open in a 640 x 480 panel, the camera straight down at
// its middle from 60.
class YardObjects : public qdv::test::AreaViewFixture {
protected:
    void SetUp() override
    {
        AreaViewFixture::SetUp();
        // A failed ASSERT leaves SetUp at once. googletest then skips the test body but still runs
        // TearDown, which is why that checks m_pView.
        ASSERT_TRUE(OpenDemoModule());
        ASSERT_NE(OpenArea("demo_yard"), nullptr);
        ASSERT_TRUE(m_pView->HasRenderTarget());
        LookDown(15.0f, 15.0f, 60.0f);
        // Set by hand to match the camera's height, since zoom and pan steps are worked out from
        // this field.
        m_pView->CameraDistance = 60.0f;
        m_pView->SetEditMode(TfrmViewerArea::SelectObjects);
        Paint();
    }
    void TearDown() override
    {
        // Both are global pointers. Tests point them at a member of this fixture and at a local
        // array, so they are cleared before the rest of the teardown runs.
        qdv::SetCrtRandSource(nullptr);
        SetToolsetBaseItems(nullptr);
        if (m_pView != nullptr) {
            // Ghosts, paste entries and selection refer to instances by bare pointer, so they are
            // emptied while the view is still there.
            m_pView->ClearMovingModels();
            m_pView->ClearPasteList();
            m_pView->Selection.clear();
        }
        AreaViewFixture::TearDown();
    }
    TGITFile& Git() const { return *m_pView->GitFile; }
    TQDCreatureInstance* Goblin() const
    {
        // Found by its exact starting place, which a float can hold without rounding. Once the
        // goblin has moved this gives null, so tests fetch the pointer before they move it.
        for (const auto& l_pCreature : Git().Creatures) {
            if (l_pCreature->m_vPosition.x == 22.0f && l_pCreature->m_vPosition.y == 22.0f) {
                return l_pCreature.get();
            }
        }
        return nullptr;
    }
    // The panel pixel of a world point (y from the top).
    QPoint Pixel(const Vector& a_vPoint)
    {
        int x = 0;
        int y = 0;
        // A point that cannot be projected fails the test but does not stop it; the pixel returned
        // is then of no use.
        EXPECT_TRUE(Project(a_vPoint, x, y));
        return QPoint(x, y);
    }
    size_t InstanceCount() const
    {
        // Doors are not in the sum. The paste tests use this count, and a paste makes no doors.
        return Git().Creatures.size() + Git().Items.size() + Git().Placeables.size() + Git().Waypoints.size() +
               Git().Triggers.size() + Git().Encounters.size() + Git().Sounds.size() + Git().Stores.size();
    }
    // A second chest, from a copy of the yard's, standing at (x, y).
    TQDPlaceableInstance* AddChest(float x, float y)
    {
        TQDBase* l_pCopy = TfrmViewerArea::CopyPointInstance(Git().Placeables.front().get(), m_pView->MainScene);
        auto* l_pChest = dynamic_cast<TQDPlaceableInstance*>(l_pCopy);
        // Scene and position are set before the model is made, so that the model can be built for
        // the right place. The instance enters the area's list last, when it is complete.
        l_pChest->m_pScene = m_pView->MainScene;
        l_pChest->SetPosition(x, y, 0.0f);
        l_pChest->RecreateModel();
        Git().InsertPlaceableInstance(l_pChest, true);
        return l_pChest;
    }
    QWidget* PaneButton(const char* a_pName) const
    {
        // Looks the button up by its object name; the result is null if the pane has no widget of
        // that name.
        return m_pView->pCameraControls->findChild<QWidget*>(QString::fromLatin1(a_pName));
    }
    // Message boxes (the missing sound device among them) answer at once.
    qdv::test::ScriptedPrompter m_prompter;
    // Has no effect until a test hands it to SetCrtRandSource.
    ListedRand m_rand;
};

float Heading(const TQDBase* a_pInstance)
{
    return QuaternionHeadingDegrees(a_pInstance->m_qOrientation);
}

// ---- The mouse camera ----

using AreaViewCameraDrag = YardObjects;

TEST_F(AreaViewCameraDrag, ADragPanKeepsTheGroundPointUnderTheMouse)
{
    // Ten pitch steps and five yaw steps of 3 degrees tilt the view by 30 and turn it by 15. In a
    // straight-down view an error in the perspective or the yaw could go unnoticed.
    m_pView->CameraTurn(10, 5);
    m_pView->SetEditMode(TfrmViewerArea::CameraDrag);
    const QPoint l_from(300, 260);
    const QPoint l_to(360, 200);
    // Read before the press, because the same pixel shows another ground point once the camera has
    // moved.
    const Vector l_vGrabbed = m_pView->GroundPlanePoint(l_from.x(), l_from.y());
    m_pView->GLPanelMouseDown(nullptr, Qt::LeftButton, Qt::NoModifier, l_from.x(), l_from.y());
    m_pView->GLPanelMouseMove(nullptr, Qt::NoModifier, l_to.x(), l_to.y());
    const Vector l_vUnder = m_pView->GroundPlanePoint(l_to.x(), l_to.y());
    EXPECT_NEAR(l_vUnder.x, l_vGrabbed.x, 1e-3f);
    EXPECT_NEAR(l_vUnder.y, l_vGrabbed.y, 1e-3f);
    // The next move is measured from here, so the position has to follow each move.
    EXPECT_EQ(m_pView->LastMouseX, l_to.x());
    // A right drag orbits by one step per move, whatever its length.
    m_pView->GLPanelMouseUp(nullptr, Qt::LeftButton, Qt::NoModifier, l_to.x(), l_to.y());
    const float l_fYaw = m_pView->CameraYaw;
    m_pView->GLPanelMouseDown(nullptr, Qt::RightButton, Qt::NoModifier, l_to.x(), l_to.y());
    m_pView->GLPanelMouseMove(nullptr, Qt::NoModifier, l_to.x() + 80, l_to.y());
    // The mouse went 80 pixels to the right, yet the yaw falls by a single step of 3 degrees.
    EXPECT_NEAR(m_pView->CameraYaw, l_fYaw - 3.0f, 1e-4f);
}

// ---- Moving the selection ----

using SelectionMove = YardObjects;

TEST_F(SelectionMove, AnInstanceDraggedPastTheBorderStopsAtTheEdge)
{
    TQDCreatureInstance* l_pGoblin = Goblin();
    ASSERT_NE(l_pGoblin, nullptr);
    m_pView->Selection = {l_pGoblin};
    // Instances move by the difference between the mouse point and this one. Starting on the
    // goblin makes its goal the mouse point itself: 22 + (45 - 22) = 45, which is cut to the
    // area's edge at 30.
    m_pView->DragStartPoint = Vector{22.0f, 22.0f, 0.0f};
    m_pView->MoveSelectedInstances(Vector{45.0f, 20.0f, 0.0f});
    // The ground test's nudged rays may meet the edge a few centimetres off it.
    EXPECT_NEAR(l_pGoblin->m_vPosition.x, 30.0f, 0.11f);
    EXPECT_NEAR(l_pGoblin->m_vPosition.y, 20.0f, 0.11f);
    // The start point follows the mouse out to 45 and is not held at the edge like the goblin. The
    // next move is therefore -20 - 45 = -65 and again ends past the border, this time at 0.
    EXPECT_EQ(m_pView->DragStartPoint, (Vector{45.0f, 20.0f, 0.0f}));
    m_pView->MoveSelectedInstances(Vector{-20.0f, 20.0f, 0.0f});
    EXPECT_NEAR(l_pGoblin->m_vPosition.x, 0.0f, 0.11f);
    EXPECT_NEAR(l_pGoblin->m_pModel->GetPosition().x, l_pGoblin->m_vPosition.x, 1e-5f) << "the model follows";
}

TEST_F(SelectionMove, AMouseDragInMoveObjectsCarriesTheSelection)
{
    TQDCreatureInstance* l_pGoblin = Goblin();
    m_pView->Selection = {l_pGoblin};
    // The press on the selected goblin starts the move.
    m_pView->SetEditMode(TfrmViewerArea::SelectObjects);
    // Goes through Qt's input layer, so the view's own handlers decide that a press on a selected
    // instance begins a move.
    QTest::mousePress(m_pView->GLView, Qt::LeftButton, Qt::NoModifier, Pixel(Vector{22.0f, 22.0f, 0.0f}));
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::MoveObjects);
    QTest::mouseMove(m_pView->GLView, Pixel(Vector{18.0f, 21.0f, 0.0f}));
    QTest::mouseRelease(m_pView->GLView, Qt::LeftButton, Qt::NoModifier, Pixel(Vector{18.0f, 21.0f, 0.0f}));
    // Pixels are whole numbers, so the mouse can only come near the world point; hence the wider
    // tolerance.
    EXPECT_NEAR(l_pGoblin->m_vPosition.x, 18.0f, 0.3f);
    EXPECT_NEAR(l_pGoblin->m_vPosition.y, 21.0f, 0.3f);
    EXPECT_NEAR(l_pGoblin->m_vPosition.z, 0.0f, 1e-3f);
}

TEST_F(SelectionMove, APlaceableMovedOverTheChestDropsToTheFloor)
{
    TQDPlaceableInstance* l_pChest = AddChest(6.0f, 4.0f);
    m_pView->Selection = {l_pChest};
    m_pView->DragStartPoint = Vector{6.0f, 4.0f, 0.0f};
    // The yard's chest stands at (12, 4), 0.8 high.
    m_pView->MoveSelectedInstances(Vector{12.0f, 4.0f, 0.0f});
    EXPECT_NEAR(l_pChest->m_vPosition.x, 12.0f, 0.11f);
    // A move puts the placeable on the floor even with a chest lid at 0.8 under it. Pasting
    // differs: there a placeable lands on the lid.
    EXPECT_NEAR(l_pChest->m_vPosition.z, 0.0f, 1e-3f);
}

TEST_F(SelectionMove, APolygonMovesOnlyOnceTheDragReachesSixTenths)
{
    ASSERT_FALSE(Git().Triggers.empty());
    TQDTriggerInstance* l_pTrigger = Git().Triggers.front().get();
    const Vector l_vStart = l_pTrigger->m_vPosition;
    m_pView->Selection = {l_pTrigger};
    m_pView->MoveAnchorPoint = l_vStart;
    // The straight length of this drag is about 0.71, yet nothing may move. The limit of 0.6 is
    // thus not on the plain length of the drag.
    m_pView->MoveSelectedPolygons(l_vStart + Vector{0.5f, 0.5f, 0.0f});
    EXPECT_EQ(l_pTrigger->m_vPosition, l_vStart);
    // Because the anchor stays, small mouse moves add up from the same point until they are enough
    // for a step.
    EXPECT_EQ(m_pView->MoveAnchorPoint, l_vStart) << "the anchor waits too";
    // Emptied by hand, so that points found after the move prove that the outline was draped
    // again.
    l_pTrigger->m_lDrapedPoints.clear();
    m_pView->MoveSelectedPolygons(l_vStart + Vector{0.6f, 0.6f, 0.0f});
    EXPECT_NEAR(l_pTrigger->m_vPosition.x, l_vStart.x + 0.6f, 1e-5f);
    EXPECT_NEAR(l_pTrigger->m_vPosition.y, l_vStart.y + 0.6f, 1e-5f);
    EXPECT_FALSE(l_pTrigger->m_lDrapedPoints.empty()) << "fitted to the ground again";
    // A move that would take the outline out of the area is not made.
    const Vector l_vNow = l_pTrigger->m_vPosition;
    // Measured from the anchor, which moved along with the last step. Unlike a creature, which is
    // stopped at the edge, a polygon stays where it was, and its shape is kept.
    m_pView->MoveSelectedPolygons(m_pView->MoveAnchorPoint + Vector{-20.0f, 0.0f, 0.0f});
    EXPECT_EQ(l_pTrigger->m_vPosition, l_vNow);
}

TEST_F(SelectionMove, ASingleDoorMovesAsAGhostOfItsModel)
{
    ASSERT_FALSE(Git().Doors.empty());
    TQDDoorInstance* l_pDoor = Git().Doors.front().get();
    ASSERT_NE(l_pDoor->m_pModel, nullptr);
    ASSERT_NE(l_pDoor->m_pModel->GetScene(), nullptr);
    m_pView->Selection = {l_pDoor};
    // The mouse lies over open ground, not over the door.
    const QPoint l_mouse = Pixel(Vector{5.0f, 25.0f, 0.0f});
    // BeginDoorMove takes a ground point alone, so the mouse pixel has to be given through these
    // fields.
    m_pView->LastMouseX = l_mouse.x();
    m_pView->LastMouseY = l_mouse.y();
    m_pView->BeginDoorMove(Vector{5.0f, 25.0f, 0.0f});
    ASSERT_EQ(m_pView->MovingModels.size(), 1u);
    EXPECT_STREQ(m_pView->MovingModels.front()->GetModelName(), l_pDoor->m_pModel->GetModelName());
    // The model is hidden by taking it out of its scene. It still exists, and the ghost is a
    // second object with the same model name.
    EXPECT_EQ(l_pDoor->m_pModel->GetScene(), nullptr) << "the door's own model is hidden";
    EXPECT_EQ(m_pView->DragStartPoint, (Vector{5.0f, 25.0f, 0.0f}));
    // A mouse move can call this again during the same drag; the ghost already there has to be
    // kept and not doubled.
    m_pView->BeginDoorMove(Vector{6.0f, 25.0f, 0.0f});
    EXPECT_EQ(m_pView->MovingModels.size(), 1u) << "one ghost per move";
    m_pView->ClearMovingModels();
    EXPECT_TRUE(m_pView->MovingModels.empty());
}

// ---- Pasting ----

using PasteInstances = YardObjects;

TEST_F(PasteInstances, FiveObjectsPastedNearTheEdgeLandInsideAndOneUndoRemovesThem)
{
    TQDCreatureInstance* l_pGoblin = Goblin();
    ASSERT_NE(l_pGoblin, nullptr);
    ASSERT_FALSE(Git().Items.empty());
    ASSERT_FALSE(Git().Waypoints.empty());
    // One instance of each of five kinds, with the trigger as the single polygon, so both rules
    // for the edge are met in one paste.
    m_pView->Selection = {l_pGoblin, Git().Items.front().get(), Git().Placeables.front().get(),
                          Git().Waypoints.front().get(), Git().Triggers.front().get()};
    TMainClipBoard* l_pClipBoard = m_pFrame->ClipBoard();
    m_pView->CopySelectionToClipboard(l_pClipBoard);
    ASSERT_EQ(l_pClipBoard->Instances.size(), 5u);
    m_pView->PasteClipboardObjects(l_pClipBoard);
    ASSERT_EQ(m_pView->PasteList.size(), 5u);
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::PasteObjects);
    // Counted after the paste has begun, so the difference is made by the placing alone.
    const size_t l_nBefore = InstanceCount();
    const int l_nUndo = m_pView->Area->UndoStack()->UndoCount();

    // The click is 2 units from the eastern edge at 30. The objects keep their distances from one
    // another, so some of them would land outside.
    const QPoint l_click = Pixel(Vector{28.0f, 15.0f, 0.0f});
    m_pView->PlacePastedInstances(l_click.x(), l_click.y());
    EXPECT_EQ(InstanceCount(), l_nBefore + 5);
    ASSERT_EQ(m_pView->Selection.size(), 5u) << "the new instances are selected";
    EXPECT_TRUE(m_pView->PasteList.empty());
    EXPECT_EQ(m_pView->Area->UndoStack()->UndoCount(), l_nUndo + 1) << "one step";
    float l_fEastmost = 0.0f;
    for (const TQDBase* l_pNew : m_pView->Selection) {
        if (const auto* l_pPolygon = dynamic_cast<const TQDPolygon*>(l_pNew)) {
            // Vertices are stored relative to the polygon's position, so the position has to be
            // added before they are compared with the border.
            for (const Vector& v : l_pPolygon->m_lPoints) {
                EXPECT_LE(l_pPolygon->m_vPosition.x + v.x, 30.0f + 1e-4f) << "every vertex inside";
                EXPECT_GE(l_pPolygon->m_vPosition.y + v.y, -1e-4f);
            }
        } else {
            EXPECT_LE(l_pNew->m_vPosition.x, 30.11f);
            // The demo installs no waypoint model.
            if (dynamic_cast<const TQDWaypointInstance*>(l_pNew) == nullptr) {
                EXPECT_NE(l_pNew->m_pModel, nullptr) << typeid(*l_pNew).name();
            }
            // Polygons are left out here, because they are held inside by their vertices and not
            // by their position.
            l_fEastmost = std::max(l_fEastmost, l_pNew->m_vPosition.x);
        }
    }
    EXPECT_NEAR(l_fEastmost, 30.0f, 0.11f) << "the goblin went past the edge and stopped on it";
    // Placing makes new instances, and the clipboard's own copies are not used up.
    EXPECT_EQ(l_pClipBoard->Instances.size(), 5u) << "the clipboard can be pasted again";

    m_pView->Undo();
    EXPECT_EQ(InstanceCount(), l_nBefore);
}

TEST_F(PasteInstances, APlaceableLandsOnTheChestAndACreatureOnTheFloorBelow)
{
    TMainClipBoard* l_pClipBoard = m_pFrame->ClipBoard();
    l_pClipBoard->Clear();
    l_pClipBoard->ContentKind = 0;
    // The clipboard is filled by hand to fix the order: the placeable becomes Selection[0] and the
    // creature Selection[1]. The casts give both list entries the same type.
    for (const TQDBase* l_pSource : {static_cast<const TQDBase*>(Git().Placeables.front().get()),
                                     static_cast<const TQDBase*>(Goblin())}) {
        TQDBase* l_pCopy = TfrmViewerArea::CopyPointInstance(l_pSource, nullptr);
        l_pCopy->m_pScene = nullptr;
        // Both copies stand at the same spot, so neither is offset from the click and both come
        // down over the chest.
        l_pCopy->SetPosition(0.0f, 0.0f, 0.0f);
        l_pClipBoard->Instances.push_back(l_pCopy);
    }
    m_pView->PasteClipboardObjects(l_pClipBoard);
    const QPoint l_click = Pixel(Vector{12.0f, 4.0f, 0.0f});
    m_pView->PlacePastedInstances(l_click.x(), l_click.y());
    ASSERT_EQ(m_pView->Selection.size(), 2u);
    auto* l_pPlaceable = dynamic_cast<TQDPlaceableInstance*>(m_pView->Selection[0]);
    auto* l_pCreature = dynamic_cast<TQDCreatureInstance*>(m_pView->Selection[1]);
    ASSERT_NE(l_pPlaceable, nullptr);
    ASSERT_NE(l_pCreature, nullptr);
    EXPECT_NEAR(l_pPlaceable->m_vPosition.z, 0.8f, 0.05f) << "on the chest's lid";
    // The same click gives another height: the chest can carry a placeable, but a creature passes
    // through to the floor.
    EXPECT_NEAR(l_pCreature->m_vPosition.z, 0.0f, 1e-3f);
}

TEST_F(PasteInstances, AClickInThePanelPlacesThePasteAndEndsIt)
{
    m_pView->Selection = {Goblin()};
    m_pView->CopySelectionToClipboard(m_pFrame->ClipBoard());
    m_pView->PasteClipboardObjects(m_pFrame->ClipBoard());
    const size_t l_nCreatures = Git().Creatures.size();
    // Press and release go through the panel, so this also covers the return to SelectObjects,
    // which the tests that call PlacePastedInstances do not check.
    QTest::mouseClick(m_pView->GLView, Qt::LeftButton, Qt::NoModifier, Pixel(Vector{6.0f, 24.0f, 0.0f}));
    EXPECT_EQ(Git().Creatures.size(), l_nCreatures + 1);
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectObjects);
    EXPECT_TRUE(m_pView->PasteList.empty());
    ASSERT_EQ(m_pView->Selection.size(), 1u);
    EXPECT_NEAR(m_pView->Selection.front()->m_vPosition.x, 6.0f, 0.2f);
    EXPECT_NEAR(m_pView->Selection.front()->m_vPosition.y, 24.0f, 0.2f);
}

TEST_F(PasteInstances, EntriesOfAnotherKindOrOfNoKnownObjectArePassedOver)
{
    std::unique_ptr<TQDBase> l_pGoblin(TfrmViewerArea::CopyPointInstance(Goblin(), nullptr));
    std::unique_ptr<TQDBase> l_pOther(TfrmViewerArea::CopyPointInstance(Goblin(), nullptr));
    // A door is no object of a paste: the main window never copies one.
    auto l_pDoor = std::make_unique<TQDDoorInstance>();
    TfrmViewerArea::PasteStruct l_entry;
    // The first entry holds a good object under a wrong kind and the second a door under the right
    // kind. Each has a single reason to be passed over, and the third has none.
    l_entry.Kind = 7;
    l_entry.Instance = l_pOther.get();
    // The list takes a copy of the entry, so one variable can be changed and pushed again. The
    // instances stay with the unique_ptrs above.
    m_pView->PasteList.push_back(l_entry);
    l_entry.Kind = 0;
    l_entry.Instance = l_pDoor.get();
    m_pView->PasteList.push_back(l_entry);
    l_entry.Instance = l_pGoblin.get();
    m_pView->PasteList.push_back(l_entry);
    // Set by hand, because the list was filled without PasteClipboardObjects, which would have
    // changed the mode.
    m_pView->SetEditMode(TfrmViewerArea::PasteObjects);
    const size_t l_nBefore = InstanceCount();
    const QPoint l_click = Pixel(Vector{6.0f, 24.0f, 0.0f});
    m_pView->PlacePastedInstances(l_click.x(), l_click.y());
    EXPECT_EQ(InstanceCount(), l_nBefore + 1);
    ASSERT_EQ(m_pView->Selection.size(), 1u);
    EXPECT_NE(dynamic_cast<TQDCreatureInstance*>(m_pView->Selection.front()), nullptr);
}

TEST_F(PasteInstances, AClickOffTheGroundPlacesNothing)
{
    m_pView->Selection = {Goblin()};
    m_pView->CopySelectionToClipboard(m_pFrame->ClipBoard());
    m_pView->PasteClipboardObjects(m_pFrame->ClipBoard());
    const size_t l_nBefore = InstanceCount();
    // x = -12 lies outside the area, which runs from 0 to 30, but is still in front of the camera,
    // so a pixel can be found for it.
    const QPoint l_click = Pixel(Vector{-12.0f, 15.0f, 0.0f});
    m_pView->PlacePastedInstances(l_click.x(), l_click.y());
    EXPECT_EQ(InstanceCount(), l_nBefore);
    // The goblin was selected before the click, so a failed paste also leaves the old selection
    // empty.
    EXPECT_TRUE(m_pView->Selection.empty());
}

TEST_F(PasteInstances, EscapeEndsAPasteAndAPlacementWithTheirGhostsAndThePreview)
{
    m_pView->Selection = {Goblin()};
    TMainClipBoard* l_pClipBoard = m_pFrame->ClipBoard();
    m_pView->CopySelectionToClipboard(l_pClipBoard);
    m_pView->PasteClipboardObjects(l_pClipBoard);
    ASSERT_EQ(l_pClipBoard->Instances.size(), 1u);
    ASSERT_NE(l_pClipBoard->Instances.front()->m_pModel, nullptr) << "the paste shows a ghost";
    m_pView->ViewKeyDown(nullptr, 27, Qt::NoModifier);
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectObjects);
    EXPECT_TRUE(m_pView->PasteList.empty());
    // The ghost is the model of the clipboard's own instance. Ending the paste has to drop that
    // model while the instance stays for the next paste.
    EXPECT_EQ(l_pClipBoard->Instances.front()->m_pModel, nullptr) << "no ghost stays in the scene";
    EXPECT_EQ(l_pClipBoard->Instances.size(), 1u) << "the clipboard keeps its copy";
    // Placing a chosen blueprint: Escape drops its ghost and empties the preview.
    const CResRef l_cChest("demo_chest");
    m_pFrame->SetPlacementBlueprint(2044, &l_cChest);
    m_pView->SetPlacementObjectType(11);
    m_pView->SetEditMode(TfrmViewerArea::PlaceObject);
    // The ghost is made last, after the blueprint, the object type and the mode have been set.
    m_pView->BeginPlacementGhost(m_pFrame->PlacementTemplate());
    ASSERT_NE(m_pFrame->Preview(), nullptr);
    ASSERT_FALSE(m_pFrame->Preview()->lResRef->text().isEmpty());
    ASSERT_FALSE(m_pView->MovingModels.empty());
    m_pView->ViewKeyDown(nullptr, 27, Qt::NoModifier);
    EXPECT_TRUE(m_pView->MovingModels.empty());
    EXPECT_TRUE(m_pFrame->Preview()->lResRef->text().isEmpty());
    EXPECT_EQ(m_pFrame->Preview()->GetModelObject(), nullptr);
}

// ---- Turning ----

using SelectionRotation = YardObjects;

TEST_F(SelectionRotation, HoldingTheClockwiseButtonFor64FramesTurnsAQuarterTurn)
{
    // The pane has to be shown before its buttons are used.
    m_pView->SetCameraPaneVisible(true);
    TQDPlaceableInstance* l_pChest = Git().Placeables.front().get();
    ASSERT_NEAR(Heading(l_pChest), 0.0f, 1e-4f);
    m_pView->Selection = {l_pChest};
    QWidget* l_pButton = PaneButton("bGobRotateClockwise");
    ASSERT_NE(l_pButton, nullptr);
    // Every frame drawn while the button is down counts, the panel's own repaints among them.
    int l_nHeldFrames = 0;
    // Kept so that the counting version can pass each frame on to it, and so that it can be put
    // back later.
    const auto l_ownPaint = m_pView->GLView->OnPaint;
    m_pView->GLView->OnPaint = [&](TOpenGLPanel& r_panel) {
        // Frames before the press and after the release leave the counter alone, because no button
        // is held then.
        l_nHeldFrames += m_pView->HeldCameraButton == 11 ? 1 : 0;
        l_ownPaint(r_panel);
    };
    QTest::mousePress(l_pButton, Qt::LeftButton);
    EXPECT_EQ(m_pView->HeldCameraButton, 11);
    while (l_nHeldFrames < 64) {
        // Frames drawn from here are added to the counter by hand. Paints that came in through the
        // panel have already been counted, so the loop fills up what is left to 64.
        Paint();
        ++l_nHeldFrames;
    }
    // Released without a pass of the event loop, which would paint once more.
    QMouseEvent l_release(QEvent::MouseButtonRelease, QPointF(5, 5), l_pButton->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the release directly, without going through the event queue.
    QApplication::sendEvent(l_pButton, &l_release);
    EXPECT_EQ(m_pView->HeldCameraButton, 0);
    EXPECT_EQ(l_nHeldFrames, 64);
    // One more frame with no button held: the heading would go past -90 if the button still
    // counted as down.
    Paint();
    // The counting function refers to locals of this test, so it must not stay installed after the
    // test ends.
    m_pView->GLView->OnPaint = l_ownPaint;
    // A frame turns by 90 / 64 = 1.40625 degrees, and clockwise is the negative direction.
    EXPECT_NEAR(Heading(l_pChest), -90.0f, 1e-3f);
    EXPECT_TRUE(m_pView->Modified);
}

TEST_F(SelectionRotation, AShiftRightDragTurnsBySixteenthsOfAHalfTurn)
{
    TQDPlaceableInstance* l_pChest = Git().Placeables.front().get();
    m_pView->Selection = {l_pChest};
    m_pView->GLPanelMouseDown(nullptr, Qt::RightButton, Qt::ShiftModifier, 300, 200);
    m_pView->GLPanelMouseMove(nullptr, Qt::ShiftModifier, 340, 200);
    // A half turn in sixteen parts is 180 / 16 = 11.25. The 40 pixels count as one step, as each
    // move with a change in x does.
    EXPECT_NEAR(Heading(l_pChest), 11.25f, 1e-3f) << "moving right turns counter-clockwise";
    m_pView->GLPanelMouseMove(nullptr, Qt::ShiftModifier, 340, 260);
    EXPECT_NEAR(Heading(l_pChest), 11.25f, 1e-3f) << "no move in x, no turn";
    m_pView->GLPanelMouseMove(nullptr, Qt::ShiftModifier, 330, 260);
    m_pView->GLPanelMouseMove(nullptr, Qt::ShiftModifier, 320, 260);
    // Two separate moves to the left take off two steps: 11.25 - 22.5 = -11.25.
    EXPECT_NEAR(Heading(l_pChest), -11.25f, 1e-3f);
    m_pView->GLPanelMouseUp(nullptr, Qt::RightButton, Qt::ShiftModifier, 320, 260);
}

TEST_F(SelectionRotation, TheObjectButtonsDoNothingOutsideObjectSelection)
{
    m_pView->SetCameraPaneVisible(true);
    TQDPlaceableInstance* l_pChest = Git().Placeables.front().get();
    m_pView->Selection = {l_pChest};
    for (uint8_t l_nMode : {TfrmViewerArea::SelectTiles, TfrmViewerArea::PlaceObject}) {
        m_pView->SetEditMode(l_nMode);
        QTest::mousePress(PaneButton("bGobRotateCounter"), Qt::LeftButton);
        // The press is refused at once, so the paint that follows has nothing to repeat.
        EXPECT_EQ(m_pView->HeldCameraButton, 0);
        Paint();
        QTest::mouseRelease(PaneButton("bGobRotateCounter"), Qt::LeftButton);
    }
    EXPECT_NEAR(Heading(l_pChest), 0.0f, 1e-4f);
}

TEST_F(SelectionRotation, TheRandomTurnLeavesDoorsAndSnapsToElevenAndAQuarterDegrees)
{
    qdv::SetCrtRandSource(&m_rand);
    // The door draws too; the goblin's 47 degrees turn counter-clockwise (an odd second draw).
    m_rand.m_values = {11, 2, 47, 3};
    TQDCreatureInstance* l_pGoblin = Goblin();
    TQDDoorInstance* l_pDoor = Git().Doors.front().get();
    // A copy, taken before the turn, so that the door can be compared with it exactly.
    const Quaternion l_qDoor = l_pDoor->m_qOrientation;
    const float l_fBefore = Heading(l_pGoblin);
    // The order decides who draws what: the door comes first and uses up 11 and 2, which leaves 47
    // and 3 for the goblin.
    m_pView->Selection = {l_pDoor, l_pGoblin};
    m_pView->bGobRotateRandomClick();
    EXPECT_EQ(l_pDoor->m_qOrientation.w, l_qDoor.w);
    EXPECT_EQ(l_pDoor->m_qOrientation.z, l_qDoor.z);
    const float l_fAfter = Heading(l_pGoblin);
    // 47 / 11.25 is about 4.2, so the turn comes down to four grid steps, 45 degrees.
    EXPECT_NEAR(l_fAfter, l_fBefore + 45.0f, 1e-3f);
    const float l_fGrid = l_fAfter / 11.25f;
    EXPECT_NEAR(l_fGrid, std::round(l_fGrid), 1e-4f);
}

TEST_F(SelectionRotation, AnItemLyingOnTheGroundKeepsLyingAndAnUnknownBaseItemStandsUpright)
{
    // Base item 52 (the yard's ring) lies a quarter turn about y.
    constexpr int32_t kRing = 52;
    CQDBaseItemArray l_items;
    // One more than the ring's number, so that row 52 exists and is the last one.
    l_items.m_nNumBaseItems = kRing + 1;
    l_items.m_pBaseItems = std::make_unique<CQDBaseItem[]>(kRing + 1);
    l_items.m_pBaseItems[kRing].m_nRotateOnGround = 1;
    SetToolsetBaseItems(&l_items);
    qdv::SetCrtRandSource(&m_rand);
    // A turn by 47 degrees, counter-clockwise because the second draw is odd.
    m_rand.m_values = {47, 3};
    TQDItemInstance* l_pRing = Git().Items.front().get();
    ASSERT_EQ(l_pRing->BaseItem, kRing);
    ASSERT_NE(l_pRing->m_pModel, nullptr);
    const Quaternion l_qLying = ItemGroundTurn(1);
    // The right-hand turn is applied first: the ring is laid on its side and then given a heading
    // of 30 degrees about the upright axis.
    const Quaternion l_q = EulerToQuaternion(30.0f, 0.0f, 0.0f) * l_qLying;
    l_pRing->SetOrientation(l_q.w, l_q.x, l_q.y, l_q.z);
    m_pView->Selection = {l_pRing};
    m_pView->bGobRotateRandomClick();
    const Vector l_vUp = RotateVectorByQuaternion(l_pRing->m_qOrientation, Vector{0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(l_vUp.z, 0.0f, 1e-4f) << "still on its side";
    // Multiplying by the inverse takes the lying turn off again, since the heading of the combined
    // turn would mix the two. 30 + 47 = 77, and 77 / 11.25 is about 6.8, so the seventh grid line,
    // 78.75, is nearest.
    const float l_fHeading = QuaternionHeadingDegrees(l_pRing->m_qOrientation * QuaternionInverse(l_qLying));
    EXPECT_NEAR(l_fHeading, 78.75f, 1e-3f) << "30 + 47 on the grid of 11.25";

    // Without a row for its base item the ring counts as upright: the turn keeps only a heading.
    l_pRing->BaseItem = kRing + 8;
    // Base item 60 is past the 53 rows of the table. A draw of 0 adds no turn, so what changes
    // here comes from setting the ring upright.
    m_rand.m_values = {0, 0};
    m_rand.m_nNext = 0;
    m_pView->bGobRotateRandomClick();
    const Vector l_vUpright = RotateVectorByQuaternion(l_pRing->m_qOrientation, Vector{0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(l_vUpright.z, 1.0f, 1e-4f);
    // Put back so that the instance has its own base item again when the area closes.
    l_pRing->BaseItem = kRing;
}

TEST_F(SelectionRotation, AHeadingExactlyHalfwayBetweenTwoGridHeadingsKeepsItsOrientation)
{
    // A turn whose heading comes out exactly 5.625 degrees, half of the grid of 11.25.
    Quaternion l_qHalfway{1.0f, 0.0f, 0.0f, 0.0f};
    bool l_bFound = false;
    // A turn about z by an angle has the sine of half that angle as its z part; the last factor
    // changes degrees to radians.
    float l_fSine = std::sin(5.625f * 0.5f * 0.017453292f);
    // Tries values outwards on both sides in steps of 1e-9. Floats near 0.049 lie about 4e-9
    // apart, so no neighbour is stepped over. Rounding decides which of them gives a heading of
    // exactly 5.625.
    for (int i = 0; i < 20000 && !l_bFound; ++i) {
        const float l_fTry = i % 2 == 0 ? l_fSine + static_cast<float>(i / 2) * 1e-9f
                                        : l_fSine - static_cast<float>(i / 2) * 1e-9f;
        // w is worked out from z so that the quaternion keeps length 1.
        const Quaternion l_q{std::sqrt(1.0f - l_fTry * l_fTry), 0.0f, 0.0f, l_fTry};
        if (QuaternionHeadingDegrees(l_q) == 5.625f) {
            l_qHalfway = l_q;
            l_bFound = true;
        }
    }
    ASSERT_TRUE(l_bFound);
    qdv::SetCrtRandSource(&m_rand);
    m_rand.m_values = {0, 0};
    TQDPlaceableInstance* l_pChest = Git().Placeables.front().get();
    l_pChest->SetOrientation(l_qHalfway.w, l_qHalfway.x, l_qHalfway.y, l_qHalfway.z);
    m_pView->Selection = {l_pChest};
    m_pView->bGobRotateRandomClick();
    // Exact comparison on purpose: with a turn of 0 the heading stays on the halfway point, and
    // the orientation has to come back unchanged to the last bit.
    EXPECT_EQ(l_pChest->m_qOrientation.w, l_qHalfway.w);
    EXPECT_EQ(l_pChest->m_qOrientation.z, l_qHalfway.z);
    // Just off halfway, the same turn snaps onto the grid.
    const Quaternion l_qNear = EulerToQuaternion(5.0f, 0.0f, 0.0f);
    l_pChest->SetOrientation(l_qNear.w, l_qNear.x, l_qNear.y, l_qNear.z);
    m_rand.m_nNext = 0;
    m_pView->bGobRotateRandomClick();
    // 5 is less than 5.625, so the nearest grid heading is 0.
    EXPECT_NEAR(Heading(l_pChest), 0.0f, 1e-4f);
}

// The demo starts the player facing +x (direction (1, 0)): the marker opens turned that way.
TEST_F(SelectionRotation, TheStartLocationMarkerOpensFacingTheModulesStartDirection)
{
    TQDStartPositionInstance* l_pMarker = m_pFrame->StartPosition;
    ASSERT_NE(l_pMarker, nullptr) << "the yard is the start area";
    // A heading of 0 faces +y and grows counter-clockwise, so +x is a quarter turn the other way.
    EXPECT_NEAR(QuaternionHeadingDegrees(l_pMarker->m_qOrientation), -90.0f, 1e-3f);
}

TEST_F(SelectionRotation, TheStartLocationMarkerTakesTheModulesStartFacingWithIt)
{
    TQDStartPositionInstance* l_pMarker = m_pFrame->StartPosition;
    ASSERT_NE(l_pMarker, nullptr) << "the yard is the start area";
    l_pMarker->SetOrientation(1.0f, 0.0f, 0.0f, 0.0f);
    m_pView->Selection = {l_pMarker};
    // One step of a sixteenth of a half turn, counter-clockwise: 11.25 degrees.
    m_pView->RotateSelection(1, 16);
    EXPECT_NEAR(QuaternionHeadingDegrees(l_pMarker->m_qOrientation), 11.25f, 1e-3f);
    // The module's start facing is the marker's: a heading of 0 faces +y.
    const TIFO& r_info = *m_pFrame->Module->Info;
    // A heading h has the direction (-sin h, cos h), so x changes sign before atan2. For 11.25 the
    // direction is about (-0.195, 0.981); the factor turns radians into degrees.
    const float l_fFacing = std::atan2(-r_info.EntryDirX, r_info.EntryDirY) * 57.29578f;
    EXPECT_NEAR(l_fFacing, 11.25f, 1e-3f);
    EXPECT_TRUE(r_info.EntryArea.IsEqual(CResRef("demo_yard")));
}

// ---- The camera pane ----

using CameraPane = YardObjects;

TEST_F(CameraPane, SpaceOnPanLeftPansOncePerPaintedFrameUntilItIsReleased)
{
    m_pView->SetCameraPaneVisible(true);
    QWidget* l_pButton = PaneButton("bPanLeft");
    l_pButton->setFocus();
    // The button has the focus, so this key reaches it and is ignored for what it is.
    QTest::keyPress(l_pButton, Qt::Key_A);
    EXPECT_EQ(m_pView->HeldCameraButton, 0) << "other keys do nothing";
    QTest::keyRelease(l_pButton, Qt::Key_A);
    const float l_fStart = m_pView->CameraTarget.x;
    QTest::keyPress(l_pButton, Qt::Key_Space);
    EXPECT_EQ(m_pView->HeldCameraButton, 1);
    for (int i = 0; i < 3; ++i) {
        Paint();
    }
    // At the fixture's distance of 60 a step is 0.25 * 60 * 0.1 = 1.5, which makes 4.5 to the left
    // after three frames.
    const float l_fStep = 0.25f * m_pView->CameraDistance * 0.1f;
    EXPECT_NEAR(m_pView->CameraTarget.x, l_fStart - 3.0f * l_fStep, 1e-3f);
    QTest::keyRelease(l_pButton, Qt::Key_Space);
    // A frame after the release shows that the pan has ended and was not merely waiting for a
    // paint.
    Paint();
    EXPECT_NEAR(m_pView->CameraTarget.x, l_fStart - 3.0f * l_fStep, 1e-3f);
}

TEST_F(CameraPane, AZoomReleasedOffTheButtonOrLosingTheFocusStops)
{
    m_pView->SetCameraPaneVisible(true);
    QWidget* l_pButton = PaneButton("bZoomIn");
    QTest::mousePress(l_pButton, Qt::LeftButton);
    EXPECT_EQ(m_pView->HeldCameraButton, 9);
    Paint();
    const float l_fZoomed = m_pView->CameraDistance;
    EXPECT_LT(l_fZoomed, 60.0f);
    // The point lies outside the button, and the release must still end the zoom, or it would run
    // on with no button pressed.
    QTest::mouseRelease(l_pButton, Qt::LeftButton, Qt::NoModifier, QPoint(-40, -40));
    EXPECT_EQ(m_pView->HeldCameraButton, 0);
    Paint();
    EXPECT_EQ(m_pView->CameraDistance, l_fZoomed);

    // Qt moves the keyboard focus between widgets only in an active window, so the test waits for
    // that before it relies on a focus change.
    m_pFrame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame.get()));
    l_pButton->setFocus();
    QTest::keyPress(l_pButton, Qt::Key_Space);
    EXPECT_EQ(m_pView->HeldCameraButton, 9);
    PaneButton("bPanRight")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(m_pView->HeldCameraButton, 0) << "the focus left the held button";
    QTest::mousePress(l_pButton, Qt::LeftButton);
    EXPECT_EQ(m_pView->HeldCameraButton, 9);
    // A hidden button may never get its release, so hiding the pane has to let go of it.
    m_pView->SetCameraPaneVisible(false);
    EXPECT_EQ(m_pView->HeldCameraButton, 0) << "the pane was hidden";
}

TEST_F(CameraPane, ObjectModeOnlyFadesTilesInTheObjectModes)
{
    g_pQDTOptions->FadeGeometry = 0;
    // Set to a value that neither fade choice below produces, so that the check after the binding
    // can tell whether it was touched.
    m_pView->MainScene->SetFadeMode(1);
    m_pView->BindToFrame(m_pFrame.get());
    EXPECT_EQ(GetFadeMode(), 1) << "a stored 0 leaves the engine's mode";
    m_pFrame->Action("miFadeGeometryObjectModeOnly")->trigger();
    EXPECT_EQ(g_pQDTOptions->FadeGeometry, 1);
    // With this choice the engine's mode follows the edit mode: 4 in SelectObjects and
    // PlaceObject, 2 in SelectTiles.
    EXPECT_EQ(GetFadeMode(), 4) << "in SelectObjects";
    m_pView->SetEditMode(TfrmViewerArea::SelectTiles);
    EXPECT_EQ(GetFadeMode(), 2);
    m_pView->SetEditMode(TfrmViewerArea::PlaceObject);
    EXPECT_EQ(GetFadeMode(), 4);
    m_pFrame->Action("miFadeGeometryNever")->trigger();
    EXPECT_EQ(GetFadeMode(), 2);
    EXPECT_TRUE(m_pFrame->Action("miFadeGeometryNever")->isChecked());
    EXPECT_FALSE(m_pFrame->Action("miFadeGeometryObjectModeOnly")->isChecked());
    m_pView->SetEditMode(TfrmViewerArea::SelectObjects);
    // Going back to an object mode would give 4 under the other choice, so this shows that the
    // edit mode no longer matters.
    EXPECT_EQ(GetFadeMode(), 2) << "Never stays";
}

// ---- The server reads the pasted objects ----

using PasteServerLoad = YardObjects;

TEST_F(PasteServerLoad, ThreePastedGoblinsLoadWhereTheyWerePastedStandingOnTheFloor)
{
    m_pView->Selection = {Goblin()};
    TMainClipBoard* l_pClipBoard = m_pFrame->ClipBoard();
    m_pView->CopySelectionToClipboard(l_pClipBoard);
    std::vector<Vector> l_pasted;
    for (const Vector& r_at : {Vector{5.0f, 25.0f, 0.0f}, Vector{10.0f, 20.0f, 0.0f}, Vector{20.0f, 10.0f, 0.0f}}) {
        // The list is filled anew in each round, because placing empties it.
        m_pView->PasteClipboardObjects(l_pClipBoard);
        const QPoint l_click = Pixel(r_at);
        m_pView->PlacePastedInstances(l_click.x(), l_click.y());
        ASSERT_EQ(m_pView->Selection.size(), 1u);
        // The place actually taken is kept, not r_at: the click falls on a whole pixel, which is
        // too coarse for the tolerance of 0.001 used below.
        l_pasted.push_back(m_pView->Selection.front()->m_vPosition);
        m_pView->SetEditMode(TfrmViewerArea::SelectObjects);
    }
    // The server reads the area from the saved module, so the pasted goblins have to be written
    // first.
    ASSERT_TRUE(m_pFrame->SaveModule());

    qdv::test::InProcessGame l_game;
    ASSERT_NE(l_game.Start(), nullptr);
    std::vector<Vector> l_goblins;
    {
        // The inner block ends the area's life before the game is stopped.
        CQDSArea l_area(CResRef("demo_yard"), 0, QD_OBJECT_INVALID);
        ASSERT_NE(l_area.LoadGIT(0), 0);
        CServerTavApp* l_pApp = GetServerTavApp();
        std::vector<uint32_t> l_ids;
        // The ids are copied first, because RemoveObject takes entries out of this array while the
        // second loop runs.
        for (int32_t i = 0; i < l_area.m_aGameObjects.num; ++i) {
            l_ids.push_back(l_area.m_aGameObjects[i]);
        }
        for (uint32_t l_oid : l_ids) {
            CQDGameObject* l_pObject = l_pApp->GetGameObject(l_oid);
            CQDSObject* l_pServer = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
            if (l_pServer != nullptr && std::string(l_pServer->m_sTag.CStr()) == "demo_goblin") {
                l_goblins.push_back(
                    Vector{l_pServer->m_vPosition[0], l_pServer->m_vPosition[1], l_pServer->m_vPosition[2]});
            }
            l_area.RemoveObject(l_oid);
            // Taken out of the area before it is deleted, so the area keeps no id of a dead
            // object. For an id without a server object the pointer is null and the delete does
            // nothing.
            delete l_pServer;
        }
    }
    l_game.Stop();
    // The yard's own goblin and the three pasted ones.
    EXPECT_EQ(l_goblins.size(), 4u);
    for (const Vector& r_pasted : l_pasted) {
        // The server may list them in another order, so each pasted place is searched for among
        // all four.
        const bool l_bFound = std::any_of(l_goblins.begin(), l_goblins.end(), [&](const Vector& a_goblin) {
            return std::fabs(a_goblin.x - r_pasted.x) < 1e-3f && std::fabs(a_goblin.y - r_pasted.y) < 1e-3f &&
                   std::fabs(a_goblin.z) < 1e-3f;
        });
        EXPECT_TRUE(l_bFound) << "a goblin at " << r_pasted.x << ", " << r_pasted.y;
    }
}

}  // namespace instanceedit_test
