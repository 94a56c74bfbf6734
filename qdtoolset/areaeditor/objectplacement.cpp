// Placing objects from the palette: a click in PlaceObject puts a new instance of the chosen
// blueprint on the ground under the mouse, one undo action each, and selects it alone; triggers
// and encounters are outlined point by point instead. The palette keeps its selected entry, so
// the next click places another copy.
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "lumarin/consolefunc.h"
#include "lumarin/hitinfo.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavreslog.h"

namespace objectplacement_cpp {

// Takes a click through one chain of steps: HitInfo is set up, PickAtPanel tests the point under
// the mouse, PlacementTemplate is cast to the wanted blueprint kind, GitFile makes the instance,
// and Selection and the modified mark follow. HitInfo has to be set before the pick, since its
// surface bit, hit object and hit point are read after it. The start location differs: it needs no
// blueprint, and Frame makes its marker. An outline spans several clicks, so EditedPolygon and
// PolygonInProgress carry it from one call of AddPolygonPoint to the next.
constexpr int32_t kStrRefNoGroundItem = 67364;
constexpr int32_t kStrRefKind14 = 67342;
constexpr int32_t kStrRefCaption = 63838;
// Compared with the code that InstanceOfModel reports for a hit model, to tell placeables from
// other objects.
constexpr int32_t kCodeTagPlaceable = 9;
// Added to the height of each outline point, so that the outline lies above the ground that was
// hit.
constexpr float kPolygonLift = TQDPolygon::kGroundOffset;

// The engine tests the area's meshes instead of its walkmesh while a placement picks.
class MeshPartPicks {
public:
    // The constructor switches to mesh parts and the destructor switches back, so an early return
    // cannot leave the setting on. Keep the guard in a block around the pick alone.
    MeshPartPicks()
    {
        RunConsoleCommand("hitcheck_static_trimesh_parts 1");
        RunConsoleCommand("hitcheck_static_bsp_parts 0");
    }
    ~MeshPartPicks()
    {
        // Writes fixed values, not the ones found at construction. Guards must therefore not be
        // nested: the end of an inner one would also end the effect of the outer one.
        RunConsoleCommand("hitcheck_static_trimesh_parts 0");
        RunConsoleCommand("hitcheck_static_bsp_parts 1");
    }
    // A copy would run the destructor a second time and switch the setting back while the first
    // guard is still in use.
    MeshPartPicks(const MeshPartPicks&) = delete;
    MeshPartPicks& operator=(const MeshPartPicks&) = delete;
};

// The palette's selected entry, selected again after the placement.
class PaletteEntry {
public:
    // Reads the current entry at construction, so it has to be built before the instance is made.
    // Without a frame, a palette panel or an active tree both pointers stay null and SelectAgain
    // does nothing.
    explicit PaletteEntry(TfrmFrame* a_pFrame)
    {
        m_pTree = a_pFrame != nullptr && a_pFrame->fraPalettes != nullptr ? a_pFrame->fraPalettes->GetActiveTree()
                                                                            : nullptr;
        m_pNode = m_pTree != nullptr ? m_pTree->currentItem() : nullptr;
    }
    void SelectAgain() const
    {
        if (m_pTree != nullptr && m_pNode != nullptr) {
            m_pTree->setCurrentItem(m_pNode);
        }
    }

private:
    // Both pointers are borrowed from the palette. The entry must still exist when SelectAgain
    // runs, so keep this object no longer than one placement.
    QTreeWidget* m_pTree = nullptr;
    QTreeWidgetItem* m_pNode = nullptr;
};

}  // namespace objectplacement_cpp

// Places at CursorPoint and, unlike the other kinds, also records the new instance in
// SelectedCreature.
void TfrmViewerArea::PlaceCreature(Qt::MouseButton a_button, int a_nX, int a_nY)
{
    using namespace objectplacement_cpp;
    // Cleared before any test, so a click that places nothing still drops the old selection.
    Selection.clear();
    if (!HitInfo || GitFile == nullptr) {
        return;
    }
    HitInfo->Set(1, kHitSurfacesButTriggers, 0);
    // The cast gives null both for no blueprint and for one of another kind, so the single null
    // test below covers both.
    auto* l_pBlueprint = dynamic_cast<TQDCreatureTemplate*>(static_cast<TQDTemplate*>(PlacementTemplate));
    // The pick stands first in the condition, so it runs for every mouse button and with any
    // blueprint; the other two tests merely decide whether something is placed.
    if (PickAtPanel(a_nX, a_nY) != CHitInfo::kResultStatic || a_button != Qt::LeftButton || l_pBlueprint == nullptr) {
        return;
    }
    const PaletteEntry l_entry(Frame);
    // The quaternion 1, 0, 0, 0 is the identity: the creature starts without any turn.
    TQDCreatureInstance* l_pCreature = GitFile->NewCreatureInstance(l_pBlueprint, 1.0f, 0.0f, 0.0f, 0.0f, CursorPoint.x,
                                                                    CursorPoint.y, CursorPoint.z);
    if (l_pCreature != nullptr) {
        Selection.push_back(l_pCreature);
        SetModified(true);
        SelectedCreature = l_pCreature;
    }
    l_entry.SelectAgain();
}

// Works like PlaceCreature, but picks against mesh parts, refuses some base items and turns the
// item as its base item asks.
void TfrmViewerArea::PlaceItem(Qt::MouseButton a_button, int a_nX, int a_nY)
{
    using namespace objectplacement_cpp;
    // 1. A blueprint of another kind places nothing.
    auto* l_pBlueprint = dynamic_cast<TQDItemTemplate*>(static_cast<TQDTemplate*>(PlacementTemplate));
    // A blueprint of another kind is logged and leaves the selection alone. A null one passes here
    // and ends at the test after the pick, with the selection already cleared.
    if (PlacementTemplate != nullptr && l_pBlueprint == nullptr) {
        TavResLog("Area view: the blueprint to place is no item blueprint; nothing placed");
        return;
    }
    Selection.clear();
    if (!HitInfo || GitFile == nullptr) {
        return;
    }
    // 2.
    int l_nAnswer = CHitInfo::kResultNothing;
    {
        // The inner block ends the guard right after the pick, before the message box or the new
        // instance can come up.
        const MeshPartPicks l_meshParts;
        HitInfo->Set(1, kHitSurfacesButTriggers, 0);
        l_nAnswer = PickAtPanel(a_nX, a_nY);
    }
    if (l_nAnswer != CHitInfo::kResultStatic || a_button != Qt::LeftButton || l_pBlueprint == nullptr) {
        return;
    }
    // 3. Items that lie on no ground.
    if (l_pBlueprint->BaseItem >= 69 && l_pBlueprint->BaseItem <= 73) {
        MessageBoxHidingPreview(this, QString::fromLatin1(GetTlkString(kStrRefNoGroundItem).CStr()),
                                QString::fromLatin1(GetTlkString(kStrRefCaption).CStr()), qdv::forms::Icon::kInformation,
                                qdv::forms::Buttons::kOk);
        // A refusal ends placing altogether: the mode goes back to selecting, and the blueprint,
        // its name in the frame and the ghost are dropped, so the next click does not bring the
        // same message again.
        SetEditMode(SelectObjects);
        PlacementTemplate = nullptr;
        if (Frame != nullptr) {
            Frame->PlacementBlueprint = CTavString();
        }
        BeginPlacementGhost(nullptr);
        return;
    }
    // 4.
    const CQDBaseItem* l_pBaseItem = FindToolsetBaseItem(l_pBlueprint->BaseItem);
    // A base item that is not found counts as rotation 0 instead of stopping the placement.
    const Quaternion l_q = ItemGroundTurn(l_pBaseItem != nullptr ? l_pBaseItem->m_nRotateOnGround : 0);
    const PaletteEntry l_entry(Frame);
    TQDItemInstance* l_pItem =
        GitFile->NewItemInstance(l_pBlueprint, l_q.w, l_q.x, l_q.y, l_q.z, CursorPoint.x, CursorPoint.y, CursorPoint.z);
    if (l_pItem != nullptr) {
        Selection.push_back(l_pItem);
        SetModified(true);
    }
    l_entry.SelectAgain();
}

// Moves the module's start marker rather than adding an instance to GitFile. The selection is
// cleared late, so a refused click keeps it.
void TfrmViewerArea::PlaceStartLocation(Qt::MouseButton a_button, Qt::KeyboardModifiers a_shift, int a_nX, int a_nY)
{
    // 1.
    const Vector l_vCentre = SnapToTileCentre(CursorPoint.x, CursorPoint.y);
    // Runs on each call, even when nothing gets placed. The snapped x and y go into
    // PrevCursorPoint alone; the marker itself is put at CursorPoint, not at the tile centre.
    PrevCursorPoint = Vector{l_vCentre.x, l_vCentre.y, CursorPoint.z};
    // 2.
    if (a_button != Qt::LeftButton || (a_shift & (Qt::ShiftModifier | Qt::ControlModifier)) != 0 || !HitInfo ||
        Frame == nullptr || Area == nullptr) {
        return;
    }
    // 3. The old marker is passed over: the new one stands on the ground under it.
    HitInfo->Set(1, kHitSurfacesButTriggers, 0);
    if (Frame->StartPosition != nullptr && Frame->StartPosition->m_pModel != nullptr) {
        HitInfo->m_excludedObjects.Add(Frame->StartPosition->m_pModel);
    }
    const int l_nAnswer = PickAtPanel(a_nX, a_nY);
    // The bit of the surface that was hit is tested against the mask of walkable materials; no
    // common bit means the marker may not stand there.
    const bool l_bWalkable = (HitInfo->m_nSurfaceBit & WalkableMaterials) != 0;
    // Emptied before the return below, whatever the pick gave. Otherwise later picks through the
    // same HitInfo would go on passing over the old marker.
    HitInfo->m_excludedObjects.SetEmpty();
    if (l_nAnswer != CHitInfo::kResultStatic || !l_bWalkable) {
        return;
    }
    // 4. and 5.
    const Quaternion l_qStart{1.0f, 0.0f, 0.0f, 0.0f};
    Selection.clear();
    TQDStartPositionInstance* l_pMarker = Frame->MakeStartPosition(MainScene, l_qStart, CursorPoint);
    // While start locations are hidden, the marker is made and selected but not added to the
    // scene.
    if (l_pMarker != nullptr && IsKindShown(shown::kStartLocation)) {
        l_pMarker->AddToScene();
    }
    // Does not depend on the marker: the location is stored even when MakeStartPosition gave null.
    Frame->SetStartLocation(Area->ResRef, l_qStart, CursorPoint);
    // 6.
    if (l_pMarker != nullptr) {
        Selection.push_back(l_pMarker);
    }
    if (!ShiftDown && Frame->fraPalettes != nullptr && Frame->fraPalettes->sbStartLocation != nullptr) {
        Frame->fraPalettes->sbStartLocation->setChecked(false);
    }
}

// Picks up to twice: first with objects allowed, then, if the object hit is no placeable, once
// more for the ground behind it. A click on a creature thus reaches the ground, while a click on a
// table that is a placeable stays on top of it.
void TfrmViewerArea::PlacePlaceable(Qt::MouseButton a_button, int a_nX, int a_nY)
{
    using namespace objectplacement_cpp;
    Selection.clear();
    if (!HitInfo || GitFile == nullptr) {
        return;
    }
    int l_nAnswer = CHitInfo::kResultNothing;
    {
        const MeshPartPicks l_meshParts;
        // A placeable may stand on another placeable, on nothing else that is no ground.
        HitInfo->Set(0, kHitSurfacesButTriggers, 0);
        l_nAnswer = PickAtPanel(a_nX, a_nY);
        if (l_nAnswer == CHitInfo::kResultObject) {
            // Starts at 0, which differs from the placeable code, so a model for which no code is
            // filled in leads to the second pick.
            int32_t l_nCode = 0;
            InstanceOfModel(HitInfo->m_hitObject.Get(), l_nCode);
            if (l_nCode != kCodeTagPlaceable) {
                HitInfo->Set(1, kHitSurfacesButTriggers, 0);
                l_nAnswer = PickAtPanel(a_nX, a_nY);
            }
        }
    }
    auto* l_pBlueprint = dynamic_cast<TQDPlaceableTemplate*>(static_cast<TQDTemplate*>(PlacementTemplate));
    // Tests for kResultNothing instead of asking for kResultStatic, because a hit on another
    // placeable is a good answer here.
    if (l_nAnswer == CHitInfo::kResultNothing || a_button != Qt::LeftButton || l_pBlueprint == nullptr) {
        return;
    }
    const PaletteEntry l_entry(Frame);
    TQDPlaceableInstance* l_pPlaceable = GitFile->NewPlaceableInstance(l_pBlueprint, 1.0f, 0.0f, 0.0f, 0.0f,
                                                                       CursorPoint.x, CursorPoint.y, CursorPoint.z);
    if (l_pPlaceable != nullptr) {
        Selection.push_back(l_pPlaceable);
        SetModified(true);
    }
    l_entry.SelectAgain();
}

// The click merely chooses a door slot of a tile; position and turn come from the slot, not from
// the mouse. Without a slot at that point nothing is placed.
void TfrmViewerArea::PlaceDoor(Qt::MouseButton a_button, int a_nX, int a_nY)
{
    using namespace objectplacement_cpp;
    Selection.clear();
    if (!HitInfo || GitFile == nullptr || Area == nullptr) {
        return;
    }
    // 1.
    HitInfo->Set(1, kHitSurfacesButTriggers, 0);
    auto* l_pBlueprint = dynamic_cast<TQDDoorTemplate*>(static_cast<TQDTemplate*>(PlacementTemplate));
    if (PickAtPanel(a_nX, a_nY) != CHitInfo::kResultStatic || a_button != Qt::LeftButton || l_pBlueprint == nullptr) {
        return;
    }
    // 2.
    const TTileDoor* l_pSlot = TileDoorAt(CursorPoint.x, CursorPoint.y, CursorPoint.z);
    if (l_pSlot == nullptr) {
        return;
    }
    // 3.
    const Vector l_vCentre = SnapToTileCentre(CursorPoint.x, CursorPoint.y);
    // Tiles are 10 units wide, so a centre at x 25, y 15 gives column 2 and row 1. Rows follow y
    // and columns follow x, and the calls below take the row first.
    const int32_t l_nRow = static_cast<int32_t>(std::trunc(l_vCentre.y / 10.0f));
    const int32_t l_nColumn = static_cast<int32_t>(std::trunc(l_vCentre.x / 10.0f));
    // Has to come before GetTileAt, which is asked for this row and column.
    if (!Area->InArea(l_nRow, l_nColumn)) {
        return;
    }
    // Orientation and position are copied because TileLocalToWorld turns them from tile to world
    // values in place; the slot belongs to the tile data and must keep its local ones.
    Quaternion l_q = l_pSlot->Orientation;
    Vector l_vAt{l_pSlot->X, l_pSlot->Y, l_pSlot->Z};
    TileLocalToWorld(Area->GetTileAt(l_nRow, l_nColumn), l_nRow, l_q, l_vAt, l_nColumn);
    // 4. One door a slot.
    std::vector<TQDBase*> l_doors;
    // GitFile keeps owning the doors; this list holds plain base pointers for the length of the
    // search.
    for (const auto& l_pDoor : GitFile->Doors) {
        l_doors.push_back(l_pDoor.get());
    }
    // The distance of 0.1 allows for rounding in the conversion to world values: a door already in
    // this slot is found even if its coordinates differ slightly.
    if (InstanceNear(l_doors, 0.1f, l_vAt.x, l_vAt.y, l_vAt.z) != nullptr) {
        return;
    }
    // 5.
    const PaletteEntry l_entry(Frame);
    TQDDoorInstance* l_pDoor =
        GitFile->NewDoorInstance(l_pBlueprint, l_q.w, l_q.x, l_q.y, l_q.z, l_vAt.x, l_vAt.y, l_vAt.z, false);
    if (l_pDoor != nullptr) {
        // Appearance is unsigned, so a negative type becomes 0; a plain cast would turn -1 into
        // 4294967295.
        l_pDoor->Appearance = static_cast<uint32_t>(l_pSlot->Type < 0 ? 0 : l_pSlot->Type);
        // Follows the change of Appearance, so that the model is built from the new value.
        // Visibility is set after that, on the rebuilt model.
        l_pDoor->RecreateModel();
        l_pDoor->ShowModel(IsKindShown(shown::kDoors));
        Selection.push_back(l_pDoor);
        SetModified(true);
    }
    l_entry.SelectAgain();
}

// Same steps as PlaceCreature, without the switch to mesh parts and without a record beside the
// selection.
void TfrmViewerArea::PlaceStore(Qt::MouseButton a_button, int a_nX, int a_nY)
{
    using namespace objectplacement_cpp;
    Selection.clear();
    if (!HitInfo || GitFile == nullptr) {
        return;
    }
    HitInfo->Set(1, kHitSurfacesButTriggers, 0);
    auto* l_pBlueprint = dynamic_cast<TQDStoreTemplate*>(static_cast<TQDTemplate*>(PlacementTemplate));
    // Anything but a left click on static ground with a store blueprint ends here, after the
    // selection has been cleared.
    if (PickAtPanel(a_nX, a_nY) != CHitInfo::kResultStatic || a_button != Qt::LeftButton || l_pBlueprint == nullptr) {
        return;
    }
    const PaletteEntry l_entry(Frame);
    TQDStoreInstance* l_pStore = GitFile->NewStoreInstance(l_pBlueprint, 1.0f, 0.0f, 0.0f, 0.0f, CursorPoint.x,
                                                           CursorPoint.y, CursorPoint.z);
    if (l_pStore != nullptr) {
        Selection.push_back(l_pStore);
        SetModified(true);
    }
    l_entry.SelectAgain();
}

// Does not clear the selection at the start: it is replaced when a sound has been made, and a
// refused click leaves it as it was.
void TfrmViewerArea::PlaceSound(Qt::MouseButton a_button, int a_nX, int a_nY)
{
    using namespace objectplacement_cpp;
    if (!HitInfo || GitFile == nullptr) {
        return;
    }
    int l_nAnswer = CHitInfo::kResultNothing;
    {
        const MeshPartPicks l_meshParts;
        HitInfo->Set(1, kHitSurfacesButTriggers, 0);
        l_nAnswer = PickAtPanel(a_nX, a_nY);
    }
    if (l_nAnswer != CHitInfo::kResultStatic) {
        return;
    }
    // A right click leaves placing mode. The ground test above comes first, so a right click that
    // misses the ground changes nothing.
    if (a_button == Qt::RightButton) {
        SetEditMode(SelectObjects);
        return;
    }
    auto* l_pBlueprint = dynamic_cast<TQDSoundTemplate*>(static_cast<TQDTemplate*>(PlacementTemplate));
    if (a_button != Qt::LeftButton || l_pBlueprint == nullptr) {
        return;
    }
    const PaletteEntry l_entry(Frame);
    // Takes the hit point of the pick itself, where most other kinds use CursorPoint.
    const Vector l_vAt = HitInfo->m_vHitPoint;
    TQDSoundInstance* l_pSound =
        GitFile->NewSoundInstance(l_pBlueprint, 1.0f, 0.0f, 0.0f, 0.0f, l_vAt.x, l_vAt.y, l_vAt.z);
    if (l_pSound != nullptr) {
        Selection.assign(1, l_pSound);
        SetModified(true);
    }
    l_entry.SelectAgain();
}

// Same steps as PlaceCreature, but the pick runs against mesh parts.
void TfrmViewerArea::PlaceWaypoint(Qt::MouseButton a_button, int a_nX, int a_nY)
{
    using namespace objectplacement_cpp;
    Selection.clear();
    if (!HitInfo || GitFile == nullptr) {
        return;
    }
    int l_nAnswer = CHitInfo::kResultNothing;
    {
        const MeshPartPicks l_meshParts;
        HitInfo->Set(1, kHitSurfacesButTriggers, 0);
        l_nAnswer = PickAtPanel(a_nX, a_nY);
    }
    auto* l_pBlueprint = dynamic_cast<TQDWaypointTemplate*>(static_cast<TQDTemplate*>(PlacementTemplate));
    if (l_nAnswer != CHitInfo::kResultStatic || a_button != Qt::LeftButton || l_pBlueprint == nullptr) {
        return;
    }
    const PaletteEntry l_entry(Frame);
    TQDWaypointInstance* l_pWaypoint = GitFile->NewWaypointInstance(l_pBlueprint, 1.0f, 0.0f, 0.0f, 0.0f,
                                                                    CursorPoint.x, CursorPoint.y, CursorPoint.z);
    if (l_pWaypoint != nullptr) {
        Selection.push_back(l_pWaypoint);
        SetModified(true);
    }
    l_entry.SelectAgain();
}

// Shows its text without a caption and changes no state, so the caller has to decide what happens
// to the mode and the blueprint.
void TfrmViewerArea::RefuseKind14()
{
    MessageBoxHidingPreview(this, QString::fromLatin1(GetTlkString(objectplacement_cpp::kStrRefKind14).CStr()), QString(),
                            qdv::forms::Icon::kInformation, qdv::forms::Buttons::kOk);
}

// Each call handles one click. The first makes the polygon, later ones add points to it, and a
// closing one finishes it. PolygonInProgress tells the first from the rest, and stays false when
// no polygon could be made, so the next click tries again.
void TfrmViewerArea::AddPolygonPoint(int a_nX, int a_nY, bool a_bClosing)
{
    using namespace objectplacement_cpp;
    if (!HitInfo || GitFile == nullptr) {
        return;
    }
    // 1.
    HitInfo->Set(1, kHitSurfacesButTriggers, 0);
    // Applies to the closing click too: off the ground it does not finish the outline.
    if (PickAtPanel(a_nX, a_nY) != CHitInfo::kResultStatic) {
        return;
    }
    const Vector l_vHit = HitInfo->m_vHitPoint;
    // 2.
    TQDTemplate* l_pBlueprint = static_cast<TQDTemplate*>(PlacementTemplate);
    // A first point needs either a blueprint for a new polygon or an old polygon to redraw. When
    // both are set, the blueprint wins below.
    if (l_pBlueprint == nullptr && ReplacedPolygon == nullptr) {
        return;
    }
    if (!PolygonInProgress) {
        // 3. The first point.
        TQDPolygon* l_pPolygon = nullptr;
        if (l_pBlueprint != nullptr) {
            // Type and blueprint class must agree, 7 with a trigger or 5 with an encounter;
            // otherwise no polygon is made and the click has no effect. The instance is put at
            // height 0, since the points carry their own height.
            if (PlacementObjectType == 7 && dynamic_cast<TQDTriggerTemplate*>(l_pBlueprint) != nullptr) {
                l_pPolygon = GitFile->NewTriggerInstance(l_pBlueprint, 1.0f, 0.0f, 0.0f, 0.0f, l_vHit.x, l_vHit.y, 0.0f);
            } else if (PlacementObjectType == 5 && dynamic_cast<TQDEncounterTemplate*>(l_pBlueprint) != nullptr) {
                l_pPolygon =
                    GitFile->NewEncounterInstance(l_pBlueprint, 1.0f, 0.0f, 0.0f, 0.0f, l_vHit.x, l_vHit.y, 0.0f);
            }
        } else if (PlacementObjectType == 7 || PlacementObjectType == 5) {
            // A new outline for an existing polygon: the new one takes over its data.
            const int32_t l_nKind = PlacementObjectType == 7 ? TGITFile::kCodeTrigger : TGITFile::kCodeEncounter;
            const std::optional<std::vector<TQDBase*>> l_list = GitFile->GetInstanceList(l_nKind);
            const auto l_it = l_list ? std::find(l_list->begin(), l_list->end(), ReplacedPolygon)
                                     : std::vector<TQDBase*>::const_iterator();
            // The old polygon's place in its list, taken before the new one is inserted, or -1
            // when it is not there. Testing l_list first keeps the default iterator from being
            // compared.
            const int32_t l_nIndex = l_list && l_it != l_list->end() ? static_cast<int32_t>(l_it - l_list->begin()) : -1;
            CTavString l_sTag;
            if (auto* l_pOld = dynamic_cast<TQDTriggerInstance*>(ReplacedPolygon); l_pOld != nullptr && l_nKind == 5) {
                auto* l_pTrigger = new TQDTriggerInstance(MainScene, nullptr, 1.0f, 0.0f, 0.0f, 0.0f, l_vHit.x,
                                                          l_vHit.y, 0.0f);
                // Going through the base class reference makes the call use the CopyFrom that
                // TQDTrigger offers. The tag is read after this copy, so the inventory node gets
                // the tag that was taken over.
                static_cast<TQDTrigger&>(*l_pTrigger).CopyFrom(*l_pOld);
                GitFile->InsertTriggerInstance(l_pTrigger, true);
                l_pPolygon = l_pTrigger;
                l_sTag = l_pTrigger->Tag;
            } else if (auto* l_pOldEncounter = dynamic_cast<TQDEncounterInstance*>(ReplacedPolygon);
                       l_pOldEncounter != nullptr && l_nKind == 4) {
                auto* l_pEncounter = new TQDEncounterInstance(MainScene, nullptr, 1.0f, 0.0f, 0.0f, 0.0f, l_vHit.x,
                                                              l_vHit.y, 0.0f);
                static_cast<TQDEncounter&>(*l_pEncounter).CopyFrom(*l_pOldEncounter);
                GitFile->InsertEncounterInstance(l_pEncounter, true);
                l_pPolygon = l_pEncounter;
                l_sTag = l_pEncounter->Tag;
            }
            if (l_pPolygon != nullptr && Frame != nullptr && Frame->fraInventory != nullptr && Area != nullptr) {
                // Gets the new tag together with the old index, so that the existing inventory
                // entry can be found and brought up to date.
                Frame->fraInventory->UpdateInstanceNode(CTavString(Area->ResRef.GetTextStatic()), l_nKind, l_sTag,
                                                        l_nIndex);
            }
        } else {
            // An object type that is neither trigger nor encounter cannot be redrawn, so the
            // request is dropped and the view returns to tile selection.
            ReplacedPolygon = nullptr;
            SetEditMode(SelectTiles);
            return;
        }
        if (l_pPolygon == nullptr) {
            return;
        }
        EditedPolygon = l_pPolygon;
        Selection.assign(1, EditedPolygon);
        // The polygon's position is the first hit, so its first point is 0, 0 with the ground
        // height plus the lift. x and y are relative to the position; z is a world height, as the
        // position has z 0.
        l_pPolygon->m_lPoints.push_back(Vector{0.0f, 0.0f, l_vHit.z + kPolygonLift});
        l_pPolygon->ShowModel(true);
        PolygonInProgress = true;
        return;
    }
    // 4.
    auto* l_pPolygon = dynamic_cast<TQDPolygon*>(EditedPolygon);
    if (l_pPolygon == nullptr) {
        return;
    }
    // The closing click adds no point of its own: the outline consists of the points clicked
    // before it.
    if (a_bClosing) {
        if (PlacementObjectType == 7) {
            RankTriggers(0);
        } else {
            RankEncounters(0);
        }
        // Once a blueprint's outline is done the blueprint is dropped, so the next click does not
        // begin another polygon. This differs from the point objects, which keep theirs for more
        // copies.
        if (ReplacedPolygon == nullptr) {
            PlacementTemplate = nullptr;
            if (Frame != nullptr) {
                Frame->PlacementBlueprint = CTavString();
            }
        }
        PolygonInProgress = false;
        SetModified(true);
        return;
    }
    // With a first hit at 12, 8 and this one at 15, 10 on ground of height 1, the stored point is
    // 3, 2 and 1 plus the lift.
    l_pPolygon->m_lPoints.push_back(Vector{l_vHit.x - l_pPolygon->m_vPosition.x, l_vHit.y - l_pPolygon->m_vPosition.y,
                                           l_vHit.z + kPolygonLift});
}
