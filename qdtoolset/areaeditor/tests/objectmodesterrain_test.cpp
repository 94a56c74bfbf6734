// The release of the panel's mouse over an area of the signature tileset: a group brush turns by
// quarters under right clicks, one stamp of a tile brush ends the painting while a terrain brush
// paints on, and a door dragged onto a slot that holds a door stays where it was dragged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/lumobject.h"
#include "math3d/quaternion.h"
#include "qdtoolset/area.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/viewerarea.h"
#include "terrainfixture.h"
#include "testsupport/groundscene.h"

namespace objectmodesterrain_test {

using terrain_test::TerrainFixture;

// A ghost without geometry: all the release reads of it is where it stands.
CLumObject* NewMarkerGhost()
{
    static const char kModel[] = "newmodel ghostmark\nbeginmodelgeom ghostmark\nnode dummy ghostmark\n"
                                 "  parent NULL\nendnode\nendmodelgeom ghostmark\ndonemodel ghostmark\n";
    FILE* l_pFile = std::tmpfile();
    if (l_pFile == nullptr) {
        return nullptr;
    }
    std::fputs(kModel, l_pFile);
    std::rewind(l_pFile);
    // The model reader closes the file.
    return NewGob(nullptr, nullptr, l_pFile);
}

class AreaMouseRelease : public TerrainFixture {};

TEST_F(AreaMouseRelease, RightClicksTurnAGroupBrushByQuartersAndShiftTurnsItBack)
{
    MakeArea(4, 4);
    TfrmViewerArea& r_view = *m_pView;
    r_view.EditMode = TfrmViewerArea::Paint;
    r_view.PlacementObjectType = 0;
    r_view.Brush = m_pArea->TileSet->Tiles[static_cast<size_t>(m_tileSet.m_nGroupFirst)].get();
    r_view.BrushRotation = 0;
    // The group's cells keep their places in the ghost list; empty cells are null.
    r_view.MovingModels = {nullptr, nullptr};
    r_view.CursorPoint = Vector{15.0f, 15.0f, 0.0f};
    const uint8_t kTurns[] = {1, 2, 3, 0};
    for (const uint8_t l_nExpected : kTurns) {
        r_view.GLPanelMouseUp(nullptr, Qt::RightButton, Qt::NoModifier, 0, 0);
        EXPECT_EQ(r_view.BrushRotation, l_nExpected);
        EXPECT_EQ(r_view.EditMode, TfrmViewerArea::Paint) << "a turn is no stamp";
    }
    r_view.GLPanelMouseUp(nullptr, Qt::RightButton, Qt::ShiftModifier, 0, 0);
    EXPECT_EQ(r_view.BrushRotation, 3);
    r_view.MovingModels.clear();
    r_view.Brush = nullptr;
}

// Shift + right click steps a placed tile through its variants; each variant's door slots get
// their doors and the old tile's doors go, as in any retile.
TEST_F(AreaMouseRelease, ShiftRightClickStepsTheTileAndItsDoorsThroughTheVariants)
{
    MakeArea(4, 4);
    TfrmViewerArea& r_view = *m_pView;
    r_view.EditMode = TfrmViewerArea::SelectTiles;
    r_view.CursorPoint = Vector{15.0f, 15.0f, 0.0f};
    // Door instances each variant holds (a type-0 slot makes none, two equal slots make one).
    const std::map<std::string, size_t> kDoors = {{"door_a", 1}, {"door_b", 1},   {"door_c", 1},   {"door_0", 0},
                                                  {"door_2", 1}, {"door_bad", 1}, {"door_neg", 0}, {"sound_a", 0}};
    std::set<std::string> l_seen;
    for (int i = 0; i < 40 && l_seen.size() < kDoors.size(); ++i) {
        Stack().Clear();
        r_view.GLPanelMouseUp(nullptr, Qt::RightButton, Qt::ShiftModifier, 0, 0);
        const std::string l_sModel = m_pArea->GetTileAt(1, 1)->GetModelName();
        // The tile and its doors are one undo action; a tile sound is an action of its own.
        EXPECT_EQ(Stack().UndoCount(), l_sModel == "sound_a" ? 2 : 1) << l_sModel;
        EXPECT_EQ(r_view.GitFile->Sounds.size(), l_sModel == "sound_a" ? 1u : 0u) << l_sModel;
        const auto l_known = kDoors.find(l_sModel);
        const size_t l_nDoors = l_known == kDoors.end() ? 0 : l_known->second;
        EXPECT_EQ(r_view.GitFile->Doors.size(), l_nDoors) << l_sModel;
        if (l_known != kDoors.end()) {
            l_seen.insert(l_sModel);
        }
    }
    EXPECT_EQ(l_seen.size(), kDoors.size());
    EXPECT_TRUE(r_view.NewTileDoors.empty());
    EXPECT_TRUE(r_view.ObsoleteTileInstances.empty());
}

TEST_F(AreaMouseRelease, OneStampOfATileBrushEndsThePaintingATerrainBrushPaintsOn)
{
    MakeArea(4, 4);
    TfrmViewerArea& r_view = *m_pView;
    struct Case {
        uint8_t m_nKind;
        Qt::KeyboardModifiers m_shift;
        uint8_t m_nMode;
    } const kCases[] = {{0, Qt::NoModifier, TfrmViewerArea::SelectTiles},
                        {0, Qt::ShiftModifier, TfrmViewerArea::Paint},
                        {1, Qt::NoModifier, TfrmViewerArea::Paint}};
    for (const Case& r_case : kCases) {
        r_view.EditMode = TfrmViewerArea::Paint;
        r_view.PlacementObjectType = r_case.m_nKind;
        r_view.CursorValid = 1;
        r_view.CursorPoint = Vector{15.0f, 15.0f, 0.0f};
        r_view.GLPanelMouseUp(nullptr, Qt::LeftButton, r_case.m_shift, 0, 0);
        EXPECT_EQ(r_view.EditMode, r_case.m_nMode) << int(r_case.m_nKind) << " " << int(r_case.m_shift);
    }
}

TEST_F(AreaMouseRelease, ADoorReleasedOverAnOccupiedSlotStaysUnsnapped)
{
    MakeArea(4, 4);
    PlaceTile("door_a", 1, 1);
    ASSERT_EQ(m_pView->GitFile->Doors.size(), 1u);
    TQDDoorInstance* l_pOnSlot = m_pView->GitFile->Doors[0].get();
    // A second door dragged over the tile: its ghost stands by the slot that holds the first.
    auto* l_pMoved = new TQDDoorInstance();
    l_pMoved->SetPosition(30.0f, 30.0f, 0.0f);
    m_pView->GitFile->InsertDoorInstance(l_pMoved, true);
    std::unique_ptr<CLumObject> l_pGhost(NewMarkerGhost());
    ASSERT_NE(l_pGhost, nullptr);
    l_pGhost->SetPosition(l_pOnSlot->m_vPosition.x + 0.5f, l_pOnSlot->m_vPosition.y, l_pOnSlot->m_vPosition.z);
    m_pView->Selection = {l_pMoved};
    m_pView->MovingModels = {l_pGhost.release()};
    m_pView->EditMode = TfrmViewerArea::MoveObjects;
    m_pView->GLPanelMouseUp(nullptr, Qt::LeftButton, Qt::NoModifier, 0, 0);
    EXPECT_EQ(l_pMoved->m_vPosition.x, 30.0f);
    EXPECT_EQ(l_pMoved->m_vPosition.y, 30.0f);
    EXPECT_TRUE(m_pView->MovingModels.empty()) << "the ghost goes with the release";
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectObjects);
    // The same release over the slot once it is free snaps the door onto it.
    const Vector l_vSlot = l_pOnSlot->m_vPosition;
    const std::vector<TQDBase*> l_first{l_pOnSlot};
    m_pView->GitFile->DeleteInstances(&l_first, 1);
    std::unique_ptr<CLumObject> l_pSecondGhost(NewMarkerGhost());
    l_pSecondGhost->SetPosition(l_vSlot.x + 0.5f, l_vSlot.y, l_vSlot.z);
    m_pView->MovingModels = {l_pSecondGhost.release()};
    m_pView->EditMode = TfrmViewerArea::MoveObjects;
    m_pView->GLPanelMouseUp(nullptr, Qt::LeftButton, Qt::NoModifier, 0, 0);
    EXPECT_NEAR(l_pMoved->m_vPosition.x, l_vSlot.x, 1e-4f);
    EXPECT_NEAR(l_pMoved->m_vPosition.y, l_vSlot.y, 1e-4f);
    m_pView->Selection.clear();
}

// A door blueprint clicked onto the signature tileset's door tiles: the camera looks straight
// down on flat ground, so the click's pixel is the world point's projection.
class PlaceFromPaletteDoorSlots : public TerrainFixture {
protected:
    void SetUp() override
    {
        TerrainFixture::SetUp();
        MakeArea(4, 4);
        m_pView->GLPanel->resize(640, 480);
        m_pView->ViewCamera->SetViewport(0, 0, 640, 480);
        m_pView->ViewCamera->SetScene(&m_ground);
        m_pView->ViewCamera->SetOrientation(Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
        m_pView->ViewCamera->SetPosition(20.0f, 20.0f, 40.0f);
    }
    void TearDown() override
    {
        m_pView->ViewCamera->SetScene(m_pView->MainScene);
        m_pView->Selection.clear();
        TerrainFixture::TearDown();
    }
    // The placement of the door blueprint by a left click at the world point.
    void ClickDoorAt(TQDDoorTemplate* a_pBlueprint, const Vector& a_vAt)
    {
        const Vector l_vScreen = m_pView->ViewCamera->WorldToScreen(a_vAt, 0);
        m_pView->SetPlacementObjectType(12);
        m_pView->EditMode = TfrmViewerArea::PlaceObject;
        m_pView->PlacementTemplate = a_pBlueprint;
        m_pView->PlaceDoor(Qt::LeftButton, static_cast<int>(std::lround(l_vScreen.x)),
                           m_pView->GLPanel->height() - 1 - static_cast<int>(std::lround(l_vScreen.y)));
    }
    qdv::test::GroundScene m_ground;
};

TEST_F(PlaceFromPaletteDoorSlots, OnlyAFreeSlotTakesOneDoorWithTheSlotsTypeAndPose)
{
    // door_b's slot: type 1, two units east of the centre, turned a half turn; the tile itself is
    // turned a quarter.
    PlaceTile("door_b", 1, 1, 1);
    PlaceTile("door_a", 2, 2);
    ASSERT_EQ(m_pView->GitFile->Doors.size(), 2u);
    TQDDoorInstance* l_pFirst = m_pView->GitFile->Doors[0].get();
    const Vector l_vSlot = l_pFirst->m_vPosition;
    const Quaternion l_qSlot = l_pFirst->m_qOrientation;
    const std::vector<TQDBase*> l_free{l_pFirst};
    m_pView->GitFile->DeleteInstances(&l_free, 1);
    ASSERT_EQ(m_pView->GitFile->Doors.size(), 1u);
    TQDDoorTemplate l_blueprint;
    ASSERT_EQ(l_blueprint.Load(CTavString("qd_door_normal"), kNoResType), 1);
    l_blueprint.Appearance = 7;

    struct Case {
        const char* m_pName;
        Vector m_vAt;
        size_t m_nDoorsAfter;
    } const kCases[] = {{"between the slots", {5.0f, 35.0f, 0.0f}, 1u},
                        {"onto the occupied slot", m_pView->GitFile->Doors[0]->m_vPosition, 1u},
                        {"onto the free slot", l_vSlot + Vector{0.3f, -0.2f, 0.0f}, 2u}};
    for (const Case& r_case : kCases) {
        ClickDoorAt(&l_blueprint, r_case.m_vAt);
        EXPECT_EQ(m_pView->GitFile->Doors.size(), r_case.m_nDoorsAfter) << r_case.m_pName;
    }
    ASSERT_EQ(m_pView->Selection.size(), 1u);
    auto* l_pPlaced = dynamic_cast<TQDDoorInstance*>(m_pView->Selection.front());
    ASSERT_NE(l_pPlaced, nullptr);
    EXPECT_EQ(l_pPlaced->Appearance, 1u) << "the slot's type, not the blueprint's appearance";
    EXPECT_NEAR(l_pPlaced->m_vPosition.x, l_vSlot.x, 1e-4f);
    EXPECT_NEAR(l_pPlaced->m_vPosition.y, l_vSlot.y, 1e-4f);
    EXPECT_NEAR(l_pPlaced->m_vPosition.z, l_vSlot.z, 1e-4f);
    EXPECT_NEAR(std::fabs(l_pPlaced->m_qOrientation.w * l_qSlot.w + l_pPlaced->m_qOrientation.z * l_qSlot.z +
                          l_pPlaced->m_qOrientation.x * l_qSlot.x + l_pPlaced->m_qOrientation.y * l_qSlot.y),
                1.0f, 1e-4f)
        << "the slot's pose in the turned tile";
    // A second click on the slot it now holds places nothing more.
    ClickDoorAt(&l_blueprint, l_vSlot);
    EXPECT_EQ(m_pView->GitFile->Doors.size(), 2u);
}

}  // namespace objectmodesterrain_test
