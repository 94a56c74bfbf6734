// Selecting instances in the object modes: clicks on models and inside trigger and encounter
// outlines, Shift toggling, rubber bands in the camera's frame, the turns overlapping polygons
// take under repeated clicks, the caption of the object-properties item, and the hand-over of a
// click in PlaceObject to the placement of the chosen kind.
#include <QAction>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "lumarin/camera.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lumobject.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/viewerarea.h"

namespace instanceselection_cpp {

// The codes 7, 11 and 14 share one numbering with the TGITFile::kCode constants: InstanceKindCode
// returns them side by side and ShownBitOfKind switches on them as plain numbers. A changed value
// here needs the matching case there.
constexpr int32_t kCodeSpawnPoint = 7;
// Marks a model whose user data is another model instead of an instance. ShownBitOfKind has no bit
// for it, so it must be resolved to its owner before the code is used.
constexpr int32_t kCodeModelPart = 11;
// This 14 is an instance code. The cases in PlaceAtClick follow a different numbering, in which
// the start location is 10.
constexpr int32_t kCodeStartLocation = 14;
// A part hangs on its owner, which may hang on another; a damaged chain ends here.
constexpr int kMaxPartDepth = 16;
constexpr int32_t kStrRefPlacementHint = 1;

// Compares addresses, so two instances with equal contents still count as different.
bool Contains(const std::vector<TQDBase*>& a_list, const TQDBase* a_pInstance)
{
    return std::find(a_list.begin(), a_list.end(), a_pInstance) != a_list.end();
}

// Keeps the order of the remaining entries, which matters because several methods judge the
// selection by its front element. An instance that is not in the list changes nothing.
void Remove(std::vector<TQDBase*>& r_list, const TQDBase* a_pInstance)
{
    r_list.erase(std::remove(r_list.begin(), r_list.end(), a_pInstance), r_list.end());
}

// Makes a list of borrowed pointers in the order of the source. The unique_ptrs keep ownership, so
// the result, and whatever is copied from it into Selection, is valid only as long as the file's
// list still holds the instances.
template <class T>
std::vector<TQDBase*> AsBases(const std::vector<std::unique_ptr<T>>& a_list)
{
    std::vector<TQDBase*> l_bases;
    l_bases.reserve(a_list.size());
    for (const auto& l_p : a_list) {
        l_bases.push_back(l_p.get());
    }
    return l_bases;
}

// The index of the instance in its kind's list of the file; -1 when it is in none.
int32_t IndexInKind(const TGITFile* a_pFile, int32_t a_nCode, const TQDBase* a_pInstance)
{
    if (a_pFile == nullptr) {
        return -1;
    }
    // An empty optional means that the file has no list for this code, which gives the same -1 as
    // an instance missing from its list.
    const std::optional<std::vector<TQDBase*>> l_list = a_pFile->GetInstanceList(a_nCode);
    if (!l_list) {
        return -1;
    }
    const auto l_it = std::find(l_list->begin(), l_list->end(), a_pInstance);
    return l_it == l_list->end() ? -1 : static_cast<int32_t>(l_it - l_list->begin());
}

// The band's turn: rectangles lie square to the screen, whatever the camera's yaw.
Quaternion BandFrameInverse(float a_fYaw)
{
    // Only the yaw enters, so the inverse turns world offsets in the ground plane back to the
    // screen's axes. Band corners and tested points must go through the same quaternion, or they
    // would be compared in different frames.
    return QuaternionInverse(EulerToQuaternion(a_fYaw, 0.0f, 0.0f));
}

// A rectangle in the turned frame, measured from the anchor of the drag. The anchor is the origin,
// so each low bound is at most 0 and each high bound at least 0.
struct Band {
    float m_fLowX;
    float m_fHighX;
    float m_fLowY;
    float m_fHighY;
    // Edges are outside.
    bool Holds(const Vector& a_v) const
    {
        // The strict comparisons mean that a band without width or height, such as a press without
        // a drag, holds nothing. The height z is ignored.
        return a_v.x > m_fLowX && a_v.x < m_fHighX && a_v.y > m_fLowY && a_v.y < m_fHighY;
    }
};

// Sorts the corner against the origin so that the drag may run in any direction. A turned corner
// of (-3, 2) gives x from -3 to 0 and y from 0 to 2.
Band MakeBand(const Quaternion& a_qInverse, const Vector& a_vAnchor, const Vector& a_vCorner)
{
    const Vector b = RotateVectorByQuaternion(a_qInverse, a_vCorner - a_vAnchor);
    return Band{std::min(0.0f, b.x), std::max(0.0f, b.x), std::min(0.0f, b.y), std::max(0.0f, b.y)};
}

}  // namespace instanceselection_cpp

// Derives the code from the dynamic type, and the first cast that succeeds decides. A class
// derived from one of those tested here would therefore need its own test above its base's. Null
// and unlisted types give 0.
int32_t TfrmViewerArea::InstanceKindCode(const TQDBase* a_pInstance) const
{
    using namespace instanceselection_cpp;
    if (a_pInstance == nullptr) {
        return 0;
    }
    if (dynamic_cast<const TQDCreatureInstance*>(a_pInstance) != nullptr) {
        return TGITFile::kCodeCreature;
    }
    if (dynamic_cast<const TQDItemInstance*>(a_pInstance) != nullptr) {
        return TGITFile::kCodeItem;
    }
    if (dynamic_cast<const TQDEncounterInstance*>(a_pInstance) != nullptr) {
        return TGITFile::kCodeEncounter;
    }
    if (dynamic_cast<const TQDTriggerInstance*>(a_pInstance) != nullptr) {
        return TGITFile::kCodeTrigger;
    }
    if (dynamic_cast<const TQDWaypointInstance*>(a_pInstance) != nullptr) {
        return TGITFile::kCodeWaypoint;
    }
    if (dynamic_cast<const TQDEncounterSpawnPoint*>(a_pInstance) != nullptr) {
        return kCodeSpawnPoint;
    }
    if (dynamic_cast<const TQDDoorInstance*>(a_pInstance) != nullptr) {
        return TGITFile::kCodeDoor;
    }
    if (dynamic_cast<const TQDPlaceableInstance*>(a_pInstance) != nullptr) {
        return TGITFile::kCodePlaceable;
    }
    if (dynamic_cast<const TQDStoreInstance*>(a_pInstance) != nullptr) {
        return TGITFile::kCodeStore;
    }
    if (dynamic_cast<const TQDStartPositionInstance*>(a_pInstance) != nullptr) {
        return kCodeStartLocation;
    }
    if (dynamic_cast<const TQDSoundInstance*>(a_pInstance) != nullptr) {
        return TGITFile::kCodeSound;
    }
    return 0;
}

// Also serves as the test for a valid instance code: InstanceOfModel rejects whatever gives 0
// here, and model parts with code 11 end up in the default.
uint32_t TfrmViewerArea::ShownBitOfKind(int32_t a_nCode)
{
    switch (a_nCode) {
    case 1:
        return shown::kCreatures;
    case 2:
        return shown::kItems;
    // Spawn points have no bit of their own; they are shown and hidden together with the
    // encounters.
    case 4:
    case 7:
        return shown::kEncounters;
    case 5:
        return shown::kTriggers;
    case 6:
        return shown::kWaypoints;
    case 8:
        return shown::kDoors;
    case 9:
        return shown::kPlaceables;
    case 12:
        return shown::kStores;
    case 14:
        return shown::kStartLocation;
    case 15:
        return shown::kSounds;
    default:
        return 0;
    }
}

// Climbs from the model that was hit to the one that carries the instance. The second user data
// holds a kind code; the first holds the owning model for a part and the instance for other kinds.
// On failure both the result and r_nCode are cleared, so that a caller can't use a leftover code.
TQDBase* TfrmViewerArea::InstanceOfModel(CLumObject* a_pModel, int32_t& r_nCode)
{
    using namespace instanceselection_cpp;
    r_nCode = 0;
    CLumObject* l_pModel = a_pModel;
    for (int l_nDepth = 0; l_pModel != nullptr; ++l_nDepth) {
        // The pointer-sized slot carries a small integer, not an address, hence the cast through
        // uintptr_t before narrowing.
        r_nCode = static_cast<int32_t>(reinterpret_cast<uintptr_t>(l_pModel->GetUserData2()));
        if (r_nCode != kCodeModelPart) {
            break;
        }
        // Allows sixteen steps upward, at depths 0 to 15. If the model reached at depth 16 is
        // still a part, the search gives up; without this limit, a part that leads back to itself
        // would loop forever.
        if (l_nDepth == kMaxPartDepth) {
            r_nCode = 0;
            return nullptr;
        }
        // A part's owner is the model it hangs on.
        l_pModel = static_cast<CLumObject*>(l_pModel->GetUserData());
    }
    // Null arrives here either from the caller or from a part without an owner. In the latter case
    // r_nCode still holds the part code and has to be reset.
    if (l_pModel == nullptr || ShownBitOfKind(r_nCode) == 0) {
        r_nCode = 0;
        return nullptr;
    }
    // The user data is untyped, so the cast is valid only if the pointer was stored as a TQDBase*.
    // Storing a pointer to a derived class could give a wrong address where the base is not at its
    // start.
    return static_cast<TQDBase*>(l_pModel->GetUserData());
}

// Runs the pick for both PickInstance and PickPolygon, which read CursorPoint and HitInfo right
// afterwards. Without a camera or a hit record it reports nothing hit and leaves CursorPoint as it
// was.
int TfrmViewerArea::PickAtPanel(int a_nX, int a_nY)
{
    if (ViewCamera == nullptr || !HitInfo) {
        return CHitInfo::kResultNothing;
    }
    const int l_nHeight = GLPanel != nullptr ? GLPanel->height() : 0;
    // Panel rows count from the top while the camera is given rows counted from the bottom: in a
    // panel 600 high, row 100 becomes 500.
    return ViewCamera->Pick(a_nX, l_nHeight - a_nY, &CursorPoint, HitInfo.get());
}

// Selects by the model under the cursor. A hit on static geometry leaves Selection alone, so that
// callers can go on to look for a polygon there. With Shift the returned instance need not be
// selected: it may just have been removed, or be of a hidden kind.
TQDBase* TfrmViewerArea::PickInstance(int a_nX, int a_nY, Qt::KeyboardModifiers a_shift)
{
    using namespace instanceselection_cpp;
    TQDBase* l_pResult = nullptr;
    if (!HitInfo) {
        return nullptr;
    }
    // 1.
    HitInfo->m_nStaticOnly = 0;
    // PickPolygon uses the same record and leaves its static-only flag at 1, so the flag and the
    // old hit are both set anew before each pick.
    HitInfo->Reset();
    const int l_nAnswer = PickAtPanel(a_nX, a_nY);
    // BandSelectInstances later takes this point as the fixed corner of its band.
    DragStartPoint = CursorPoint;
    const bool l_bShift = (a_shift & Qt::ShiftModifier) != 0;
    if (l_nAnswer == CHitInfo::kResultObject) {
        // 3.
        int32_t l_nCode = 0;
        TQDBase* l_pCandidate = InstanceOfModel(HitInfo->m_hitObject.Get(), l_nCode);
        // Instances of a kind that is switched off can't be newly selected, even if the pick
        // returns their model.
        const bool l_bSelectable = l_pCandidate != nullptr && IsKindShown(ShownBitOfKind(l_nCode));
        if (l_bShift) {
            // 4.
            if (l_pCandidate != nullptr && Contains(Selection, l_pCandidate)) {
                // Removal asks only whether the instance is selected, so one whose kind has been
                // hidden since can still be taken out.
                Remove(Selection, l_pCandidate);
            } else if (l_bSelectable) {
                Selection.push_back(l_pCandidate);
            }
            l_pResult = l_pCandidate;
            if (Frame != nullptr && Frame->fraInventory != nullptr) {
                Frame->fraInventory->ClearSelection();
            }
        } else if (l_bSelectable) {
            // 5. A click on a selected instance keeps the selection, so that all of it moves.
            if (!Contains(Selection, l_pCandidate)) {
                // The edited polygon and the selected creature change only when the selection is
                // replaced. A click on an instance that is already selected leaves both as they
                // are.
                Selection.clear();
                EditedPolygon = nullptr;
                Selection.push_back(l_pCandidate);
                SelectedCreature = l_nCode == TGITFile::kCodeCreature ? l_pCandidate : nullptr;
            }
            // The first pick's point already lies on the model.
            DragStartPoint = CursorPoint;
            EditMode = MoveObjects;
            // A click inside a group keeps the group, and then no single node in the inventory
            // stands for it.
            if (Selection.size() == 1 && Frame != nullptr && Frame->fraInventory != nullptr) {
                Frame->fraInventory->SelectInstanceNode(l_nCode, IndexInKind(GitFile, l_nCode, l_pCandidate));
            }
            l_pResult = l_pCandidate;
        } else {
            // 6.
            Selection.clear();
            // Clears the shared record too, so that later readers don't find an object that was
            // not selectable.
            HitInfo->m_hitObject.Assign(nullptr);
        }
    } else if (l_nAnswer == CHitInfo::kResultNothing) {
        // Shift is not considered here: a click that hits nothing empties the selection either
        // way.
        Selection.clear();
    }
    // 7.
    DescribeSelection();
    return l_pResult;
}

// Finds the ground point under the cursor and tests it against the outlines, since the pick itself
// is limited to static geometry. A click outside all given polygons leaves Selection unchanged;
// clearing it is up to the caller. The result is null when Shift has just removed the polygon,
// unlike in PickInstance.
TQDBase* TfrmViewerArea::PickPolygon(int a_nX, int a_nY, const std::vector<TQDBase*>& a_polygons,
                                     Qt::KeyboardModifiers a_shift)
{
    using namespace instanceselection_cpp;
    if (!HitInfo) {
        return nullptr;
    }
    // 1.
    HitInfo->m_nStaticOnly = 1;
    HitInfo->Reset();
    const int l_nAnswer = PickAtPanel(a_nX, a_nY);
    // The polygon band starts at this anchor, which is separate from the DragStartPoint used for
    // instances.
    MoveAnchorPoint = CursorPoint;
    TQDBase* l_pFound = nullptr;
    // 2. Among the polygons holding the point the highest priority wins, a later one a tie; the
    // search starts at 0, so a negative priority never does.
    if (l_nAnswer == CHitInfo::kResultStatic) {
        int32_t l_nBest = 0;
        for (TQDBase* l_pInstance : a_polygons) {
            const auto* l_pPolygon = dynamic_cast<const TQDPolygon*>(l_pInstance);
            if (l_pPolygon != nullptr && l_pPolygon->m_nPickOrder >= l_nBest &&
                l_pPolygon->ContainsPoint(HitInfo->m_vHitPoint)) {
                l_nBest = l_pPolygon->m_nPickOrder;
                l_pFound = l_pInstance;
            }
        }
    }
    const bool l_bShift = (a_shift & Qt::ShiftModifier) != 0;
    if (l_pFound != nullptr && l_bShift) {
        // 3.
        if (Contains(Selection, l_pFound)) {
            Remove(Selection, l_pFound);
            l_pFound = nullptr;
        } else {
            Selection.push_back(l_pFound);
        }
    } else if (l_pFound != nullptr) {
        // 4.
        if (!Contains(Selection, l_pFound)) {
            Selection.clear();
            Selection.push_back(l_pFound);
        }
        EditMode = MoveObjects;
    }
    // 5.
    MultiSelectMove = Selection.size() > 1;
    DescribeSelection();
    return l_pFound;
}

// With triggers hidden or no file loaded, returns before any pick, so the selection and the drag
// points stay as they were.
TQDBase* TfrmViewerArea::PickTrigger(int a_nX, int a_nY, Qt::KeyboardModifiers a_shift)
{
    using namespace instanceselection_cpp;
    if (!IsKindShown(shown::kTriggers) || GitFile == nullptr) {
        return nullptr;
    }
    TQDBase* l_pTrigger = PickPolygon(a_nX, a_nY, AsBases(GitFile->Triggers), a_shift);
    if (l_pTrigger != nullptr && Selection.size() == 1 && (a_shift & Qt::ShiftModifier) == 0 && Frame != nullptr &&
        Frame->fraInventory != nullptr) {
        Frame->fraInventory->SelectInstanceNode(TGITFile::kCodeTrigger,
                                                IndexInKind(GitFile, TGITFile::kCodeTrigger, l_pTrigger));
    }
    return l_pTrigger;
}

// Tries models first and outlines second, because spawn points stand on the ground that the
// outlines cover. PickInstance can select an instance of another kind on the way; a plain click
// then replaces it if an encounter's outline also holds the point.
TQDBase* TfrmViewerArea::PickEncounter(int a_nX, int a_nY, Qt::KeyboardModifiers a_shift)
{
    using namespace instanceselection_cpp;
    if (!IsKindShown(shown::kEncounters) || GitFile == nullptr) {
        return nullptr;
    }
    const bool l_bShift = (a_shift & Qt::ShiftModifier) != 0;
    // 1. A spawn point stands for its encounter.
    TQDBase* l_pPicked = PickInstance(a_nX, a_nY, a_shift);
    TQDBase* l_pResult = nullptr;
    if (auto* l_pSpawn = dynamic_cast<TQDEncounterSpawnPoint*>(l_pPicked)) {
        // The result is the encounter although Selection holds the spawn point, so the inventory
        // node chosen below is the encounter's.
        l_pResult = l_pSpawn->m_pEncounter;
        // Drops other encounters from the selection, so that a spawn point is not selected
        // together with an encounter it does not belong to.
        Selection.erase(std::remove_if(Selection.begin(), Selection.end(),
                                       [&](const TQDBase* a_p) {
                                           return a_p != l_pResult &&
                                                  dynamic_cast<const TQDEncounterInstance*>(a_p) != nullptr;
                                       }),
                        Selection.end());
    } else {
        // 2.
        l_pResult = PickPolygon(a_nX, a_nY, AsBases(GitFile->Encounters), a_shift);
        if (l_pResult != nullptr && Selection.size() == 1) {
            // The static cast holds because PickPolygon returns only members of the list it was
            // given, here the file's encounters.
            static_cast<TQDEncounterInstance*>(l_pResult)->ShowSpawnPoints(true);
        }
    }
    // 3.
    if (l_pPicked == nullptr && l_pResult == nullptr && !l_bShift) {
        // PickInstance keeps the selection on a static hit and PickPolygon keeps it on a miss, so
        // a plain click on bare ground is handled here.
        Selection.clear();
        DescribeSelection();
    }
    // 4.
    if (l_pResult != nullptr && Selection.size() == 1 && !l_bShift && Frame != nullptr &&
        Frame->fraInventory != nullptr) {
        Frame->fraInventory->SelectInstanceNode(TGITFile::kCodeEncounter,
                                                IndexInKind(GitFile, TGITFile::kCodeEncounter, l_pResult));
    }
    return l_pResult;
}

// Adds each instance whose position lies in the band between DragStartPoint and CursorPoint; the
// extent of its model does not count. Earlier entries stay, and the returned count leaves out
// those that were already selected.
int TfrmViewerArea::BandSelectInstances(const std::vector<TQDBase*>& a_instances)
{
    using namespace instanceselection_cpp;
    const Quaternion l_qInverse = BandFrameInverse(CameraYaw);
    const Band l_band = MakeBand(l_qInverse, DragStartPoint, CursorPoint);
    int l_nAdded = 0;
    for (TQDBase* l_pInstance : a_instances) {
        if (l_pInstance == nullptr || Contains(Selection, l_pInstance)) {
            continue;
        }
        if (l_band.Holds(RotateVectorByQuaternion(l_qInverse, l_pInstance->m_vPosition - DragStartPoint))) {
            Selection.push_back(l_pInstance);
            ++l_nAdded;
        }
    }
    DescribeSelection();
    return l_nAdded;
}

// Takes a polygon only when all its corners lie within the band, so one that the band merely
// crosses stays out. The band starts at MoveAnchorPoint, not at DragStartPoint.
void TfrmViewerArea::BandSelectPolygons(const std::vector<TQDBase*>& a_polygons)
{
    using namespace instanceselection_cpp;
    const Quaternion l_qInverse = BandFrameInverse(CameraYaw);
    const Band l_band = MakeBand(l_qInverse, MoveAnchorPoint, CursorPoint);
    for (TQDBase* l_pInstance : a_polygons) {
        const auto* l_pPolygon = dynamic_cast<const TQDPolygon*>(l_pInstance);
        if (l_pPolygon == nullptr || Contains(Selection, l_pInstance)) {
            continue;
        }
        const bool l_bInside =
            std::all_of(l_pPolygon->m_lPoints.begin(), l_pPolygon->m_lPoints.end(), [&](const Vector& a_vPoint) {
                // Outline points are relative to the polygon's position. With the position at (10,
                // 5), the point (2, 1) lies at (12, 6), and from an anchor at (10, 4) the offset
                // is (2, 2) before the turn.
                const Vector l_vWorld{a_vPoint.x + l_pPolygon->m_vPosition.x, a_vPoint.y + l_pPolygon->m_vPosition.y,
                                      0.0f};
                const Vector l_vAnchor{MoveAnchorPoint.x, MoveAnchorPoint.y, 0.0f};
                return l_band.Holds(RotateVectorByQuaternion(l_qInverse, l_vWorld - l_vAnchor));
            });
        if (l_bInside) {
            Selection.push_back(l_pInstance);
        }
    }
    MultiSelectMove = Selection.size() > 1;
    DescribeSelection();
}

// Like the other methods for single kinds, this adds to Selection without clearing it, so that
// several can run in a row. Without a file it adds nothing and returns 0.
int TfrmViewerArea::BandSelectCreatures()
{
    return GitFile != nullptr ? BandSelectInstances(instanceselection_cpp::AsBases(GitFile->Creatures)) : 0;
}

int TfrmViewerArea::BandSelectDoors()
{
    return GitFile != nullptr ? BandSelectInstances(instanceselection_cpp::AsBases(GitFile->Doors)) : 0;
}

int TfrmViewerArea::BandSelectItems()
{
    return GitFile != nullptr ? BandSelectInstances(instanceselection_cpp::AsBases(GitFile->Items)) : 0;
}

int TfrmViewerArea::BandSelectPlaceables()
{
    return GitFile != nullptr ? BandSelectInstances(instanceselection_cpp::AsBases(GitFile->Placeables)) : 0;
}

int TfrmViewerArea::BandSelectSounds()
{
    return GitFile != nullptr ? BandSelectInstances(instanceselection_cpp::AsBases(GitFile->Sounds)) : 0;
}

int TfrmViewerArea::BandSelectStores()
{
    return GitFile != nullptr ? BandSelectInstances(instanceselection_cpp::AsBases(GitFile->Stores)) : 0;
}

int TfrmViewerArea::BandSelectWaypoints()
{
    return GitFile != nullptr ? BandSelectInstances(instanceselection_cpp::AsBases(GitFile->Waypoints)) : 0;
}

void TfrmViewerArea::BandSelectTriggers()
{
    if (GitFile != nullptr) {
        BandSelectPolygons(instanceselection_cpp::AsBases(GitFile->Triggers));
    }
}

// Chooses between whole encounters and the spawn points of the one in EditedPolygon, by comparing
// the number of newly added points with the size of the earlier selection.
void TfrmViewerArea::BandSelectEncounters()
{
    using namespace instanceselection_cpp;
    if (GitFile == nullptr) {
        return;
    }
    // 1.
    const size_t l_nBefore = !Selection.empty() && dynamic_cast<const TQDEncounterInstance*>(Selection.front()) != nullptr
                                 ? Selection.size()
                                 : 0;
    // EditedPolygon may also be null or a trigger. Both give null here and lead to the plain
    // polygon band.
    auto* l_pCurrent = dynamic_cast<TQDEncounterInstance*>(EditedPolygon);
    if (l_pCurrent != nullptr) {
        // 2. A band over the current encounter's spawn points takes them, not the encounter.
        const int l_nAdded = BandSelectInstances(AsBases(l_pCurrent->m_lSpawnPoints));
        // With nothing selected before, one added point is enough to keep the points. With only
        // the encounter selected, one point gives 1 <= 1 and the outlines are tried as well, while
        // two points give 2 > 1 and replace the encounter.
        if (static_cast<size_t>(l_nAdded) <= l_nBefore) {
            BandSelectPolygons(AsBases(GitFile->Encounters));
            if (!Contains(Selection, EditedPolygon)) {
                // The band did not take the edited encounter and it was not selected before, so it
                // stops being the current one.
                EditedPolygon = nullptr;
            }
        } else {
            // Leaves the points without their encounter, so that the selection stands for the
            // points alone.
            Remove(Selection, l_pCurrent);
        }
    } else {
        // 3.
        BandSelectPolygons(AsBases(GitFile->Encounters));
    }
}

// Gathers all shown kinds into one selection and does not empty it first. BandSelectEncounters
// looks at the front of Selection, so the creatures and doors gathered before it can influence its
// choice.
void TfrmViewerArea::BandSelectShownKinds()
{
    if (Frame != nullptr && Frame->fraInventory != nullptr) {
        Frame->fraInventory->ClearSelection();
    }
    if (IsKindShown(shown::kCreatures)) {
        BandSelectCreatures();
    }
    if (IsKindShown(shown::kDoors)) {
        BandSelectDoors();
    }
    if (IsKindShown(shown::kEncounters)) {
        BandSelectEncounters();
    }
    if (IsKindShown(shown::kItems)) {
        BandSelectItems();
    }
    if (IsKindShown(shown::kPlaceables)) {
        BandSelectPlaceables();
    }
    if (IsKindShown(shown::kSounds)) {
        BandSelectSounds();
    }
    if (IsKindShown(shown::kStores)) {
        BandSelectStores();
    }
    if (IsKindShown(shown::kTriggers)) {
        BandSelectTriggers();
    }
    if (IsKindShown(shown::kWaypoints)) {
        BandSelectWaypoints();
    }
    if (Selection.size() == 1 && (dynamic_cast<TQDTriggerInstance*>(Selection.front()) != nullptr ||
                                  dynamic_cast<TQDEncounterInstance*>(Selection.front()) != nullptr)) {
        // A sole trigger or encounter becomes the current polygon, which BandSelectEncounters and
        // RankPolygons read. In other cases the previous one is kept.
        EditedPolygon = Selection.front();
    }
}

// Renumbers the pick orders that PickPolygon compares, then puts the edited polygon below the
// others in mode 1 and above them otherwise. Sending it to the bottom lets the next click on the
// same spot reach another overlapping polygon.
void TfrmViewerArea::RankPolygons(int a_nMode, const std::vector<TQDBase*>& a_polygons)
{
    // 1.
    if (a_polygons.size() < 2) {
        return;
    }
    std::vector<TQDPolygon*> l_others;
    TQDPolygon* l_pCurrent = nullptr;
    for (TQDBase* l_pInstance : a_polygons) {
        auto* l_pPolygon = dynamic_cast<TQDPolygon*>(l_pInstance);
        if (l_pPolygon == nullptr) {
            continue;
        }
        if (l_pInstance == EditedPolygon) {
            l_pCurrent = l_pPolygon;
        } else {
            l_others.push_back(l_pPolygon);
        }
    }
    // 2. Each pass numbers the first of the smallest values above the last number and lifts the
    // others above it, so that equal values keep their list order. Every pass numbers one polygon,
    // so the passes end after one per polygon.
    int32_t l_nLast = -1;
    // Orders of 3, 3 and 7 become 0, 4, 8 after the first pass, 0, 1, 9 after the second and 0, 1,
    // 2 after the third; the fourth finds nothing and stops. Negative orders are not numbered by
    // these passes.
    for (size_t l_nPass = 0; l_nPass <= l_others.size(); ++l_nPass) {
        TQDPolygon* l_pFound = nullptr;
        for (TQDPolygon* l_pPolygon : l_others) {
            if (l_pPolygon->m_nPickOrder > l_nLast && (l_pFound == nullptr || l_pPolygon->m_nPickOrder < l_pFound->m_nPickOrder)) {
                l_pFound = l_pPolygon;
            }
        }
        if (l_pFound == nullptr) {
            break;
        }
        for (TQDPolygon* l_pPolygon : l_others) {
            if (l_pPolygon != l_pFound && l_pPolygon->m_nPickOrder > l_nLast) {
                // Without the lift, the second of two polygons with order 0 would equal l_nLast
                // after the first pass and would never be numbered.
                ++l_pPolygon->m_nPickOrder;
            }
        }
        l_pFound->m_nPickOrder = ++l_nLast;
    }
    // 3.
    if (l_pCurrent == nullptr) {
        // When the edited polygon is not in this list, the others have still been renumbered
        // without gaps.
        return;
    }
    if (a_nMode == 1) {
        // With the others at 0 and 1, the edited polygon gets 0 and they move to 1 and 2, so the
        // last of them wins where all three overlap.
        l_pCurrent->m_nPickOrder = 0;
        for (TQDPolygon* l_pPolygon : l_others) {
            ++l_pPolygon->m_nPickOrder;
        }
    } else {
        // With the others at 0 and 1 this gives 2. If none was numbered, l_nLast is still -1 and
        // the result is 0.
        l_pCurrent->m_nPickOrder = l_nLast + 1;
    }
}

void TfrmViewerArea::RankTriggers(int a_nMode)
{
    if (GitFile != nullptr) {
        RankPolygons(a_nMode, instanceselection_cpp::AsBases(GitFile->Triggers));
    }
}

void TfrmViewerArea::RankEncounters(int a_nMode)
{
    if (GitFile != nullptr) {
        RankPolygons(a_nMode, instanceselection_cpp::AsBases(GitFile->Encounters));
    }
}

// Works out the caption from Selection alone, so it has to run after each change to the selection.
// A value of -1 means no caption and hides the menu item.
void TfrmViewerArea::DescribeSelection()
{
    int32_t l_nCaption = -1;
    if (Selection.size() == 1) {
        // The kinds listed here have a caption only when a single instance is selected. Two
        // creatures, for example, end with -1.
        switch (InstanceKindCode(Selection.front())) {
        case TGITFile::kCodeCreature:
            l_nCaption = 7867;
            break;
        case TGITFile::kCodeEncounter:
            l_nCaption = 7256;
            break;
        case TGITFile::kCodeItem:
            l_nCaption = 7090;
            break;
        case TGITFile::kCodePlaceable:
            l_nCaption = 67325;
            break;
        case TGITFile::kCodeSound:
            l_nCaption = 7300;
            break;
        case TGITFile::kCodeStore:
            l_nCaption = 7873;
            break;
        default:
            break;
        }
    }
    // Doors, triggers and waypoints are named here both singly and in groups, provided that the
    // whole selection is of one kind. One door and three doors get the same caption; a door with a
    // trigger gets none.
    if (l_nCaption < 0 && !Selection.empty()) {
        const int32_t l_nFirst = InstanceKindCode(Selection.front());
        const bool l_bAlike = std::all_of(Selection.begin(), Selection.end(),
                                          [&](const TQDBase* a_p) { return InstanceKindCode(a_p) == l_nFirst; });
        if (l_bAlike && l_nFirst == TGITFile::kCodeDoor) {
            l_nCaption = 7302;
        } else if (l_bAlike && l_nFirst == TGITFile::kCodeTrigger) {
            l_nCaption = 7301;
        } else if (l_bAlike && l_nFirst == TGITFile::kCodeWaypoint) {
            l_nCaption = 7492;
        }
    }
    // Stored before the menu item is looked up, so the caption is up to date even without a frame
    // or an action.
    SelectionCaption = l_nCaption;
    QAction* l_pItem = Frame != nullptr ? Frame->Action("miObjectProperties") : nullptr;
    if (l_pItem == nullptr) {
        return;
    }
    if (l_nCaption < 0) {
        l_pItem->setVisible(false);
        return;
    }
    l_pItem->setText(QString::fromLatin1(GetTlkString(l_nCaption).CStr()));
    l_pItem->setVisible(true);
}

// Hands the hit point to the movers one after another, because a selection can mix instances,
// doors, polygons and sounds. The area is marked as modified whether or not anything moved.
void TfrmViewerArea::MoveSelectionTo(int /*a_nX*/, int /*a_nY*/, const Vector& a_vHitPoint)
{
    MoveSelectedInstances(a_vHitPoint);
    BeginDoorMove(a_vHitPoint);
    MoveSelectedPolygons(a_vHitPoint);
    MoveSelectedSoundSources();
    SetModified(true);
}

// Dispatches on PlacementObjectType, whose numbers are not the instance codes: 6 places an item
// here but means a waypoint in ShownBitOfKind.
void TfrmViewerArea::PlaceAtClick(Qt::MouseButton a_button, Qt::KeyboardModifiers a_shift, int a_nX, int a_nY)
{
    bool l_bPolygonPoint = false;
    switch (PlacementObjectType) {
    case 3:
        PlaceCreature(a_button, a_nX, a_nY);
        break;
    case 5:
    case 7:
        // Cases 5 and 7 build an outline point by point, so only a click with the left button down
        // adds one.
        if (LeftDown) {
            AddPolygonPoint(a_nX, a_nY, false);
            l_bPolygonPoint = true;
        }
        break;
    case 6:
        PlaceItem(a_button, a_nX, a_nY);
        break;
    case 8:
        PlaceWaypoint(a_button, a_nX, a_nY);
        break;
    case 9:
        PlaceSound(a_button, a_nX, a_nY);
        break;
    case 10:
        PlaceStartLocation(a_button, a_shift, a_nX, a_nY);
        break;
    case 11:
        PlacePlaceable(a_button, a_nX, a_nY);
        break;
    case 12:
        PlaceDoor(a_button, a_nX, a_nY);
        break;
    case 13:
        PlaceStore(a_button, a_nX, a_nY);
        break;
    case 14:
        RefuseKind14();
        break;
    default:
        break;
    }
    DescribeSelection();
    // The hint is withheld after an outline point and while Shift is held. A click in the outline
    // cases without the left button adds no point and still brings it up.
    if (!l_bPolygonPoint && (a_shift & Qt::ShiftModifier) == 0 && Frame != nullptr) {
        Frame->SetStatusHint(instanceselection_cpp::kStrRefPlacementHint);
    }
}
