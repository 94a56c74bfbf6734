// Pasting objects into the area view: the clipboard's copies become ghosts that follow the mouse
// (PasteObjects), and a click places a new instance of each on the ground as one undo step.
#include <algorithm>
#include <cstdint>

#include "lumarin/camera.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lumobject.h"
#include "lumarin/scene.h"
#include "math3d/vector.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/mainclipboard.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavreslog.h"

namespace instancepaste_cpp {

// Passed to GroundHit when the pasted object is a placeable; other kinds pass 0.
constexpr int32_t kPlaceableTag = 9;

// Copies in two steps, the kind's own data and then the state held in TQDBase, because T inherits
// from both. The source must already be known to be a T: the cast result is used without a test,
// and CopyPointInstance checks the kind first.
template <class T, class Data>
T* CopyKind(const TQDBase* a_pSource, T* a_pCopy)
{
    const auto* l_pSource = dynamic_cast<const T*>(a_pSource);
    static_cast<Data&>(*a_pCopy).CopyFrom(static_cast<const Data&>(*l_pSource));
    a_pCopy->TQDBase::CopyFrom(*l_pSource);
    return a_pCopy;
}

// A polygon copy: the kind's data and the outline with its draped points.
template <class T, class Data>
T* CopyPolygon(const T& a_source, Scene* a_pScene)
{
    auto* l_pCopy = new T(a_pScene, nullptr);
    static_cast<Data&>(*l_pCopy).CopyFrom(static_cast<const Data&>(a_source));
    l_pCopy->TQDPolygon::CopyFrom(a_source);
    return l_pCopy;
}

// Adds the new instance to the file with undo: the first of a paste opens its action, the others
// join it.
bool InsertWithUndo(TGITFile& r_file, TQDBase* a_pInstance, bool a_bNewAction)
{
    if (auto* p = dynamic_cast<TQDPlaceableInstance*>(a_pInstance)) {
        r_file.InsertPlaceableInstance(p, a_bNewAction);
    } else if (auto* p = dynamic_cast<TQDCreatureInstance*>(a_pInstance)) {
        r_file.InsertCreatureInstance(p, a_bNewAction);
    } else if (auto* p = dynamic_cast<TQDItemInstance*>(a_pInstance)) {
        r_file.InsertItemInstance(p, a_bNewAction);
    } else if (auto* p = dynamic_cast<TQDWaypointInstance*>(a_pInstance)) {
        r_file.InsertWaypointInstance(p, a_bNewAction);
    } else if (auto* p = dynamic_cast<TQDSoundInstance*>(a_pInstance)) {
        r_file.InsertSoundInstance(p, a_bNewAction);
    } else if (auto* p = dynamic_cast<TQDStoreInstance*>(a_pInstance)) {
        r_file.InsertStoreInstance(p, a_bNewAction);
    } else if (auto* p = dynamic_cast<TQDEncounterInstance*>(a_pInstance)) {
        r_file.InsertEncounterInstance(p, a_bNewAction);
    } else if (auto* p = dynamic_cast<TQDTriggerInstance*>(a_pInstance)) {
        r_file.InsertTriggerInstance(p, a_bNewAction);
    } else {
        return false;
    }
    return true;
}

}  // namespace instancepaste_cpp

// Returns a new instance that the caller owns, or null for a null source and for kinds not listed,
// among them doors and outlines. A new kind needs a branch here and one in InsertWithUndo, or it
// can be copied but not placed.
TQDBase* TfrmViewerArea::CopyPointInstance(const TQDBase* a_pSource, Scene* a_pScene)
{
    using namespace instancepaste_cpp;
    if (dynamic_cast<const TQDPlaceableInstance*>(a_pSource) != nullptr) {
        return CopyKind<TQDPlaceableInstance, TQDPlaceable>(a_pSource, new TQDPlaceableInstance(a_pScene, nullptr));
    }
    if (dynamic_cast<const TQDCreatureInstance*>(a_pSource) != nullptr) {
        return CopyKind<TQDCreatureInstance, TQDCreature>(a_pSource, new TQDCreatureInstance(a_pScene, nullptr));
    }
    if (dynamic_cast<const TQDItemInstance*>(a_pSource) != nullptr) {
        return CopyKind<TQDItemInstance, TQDItem>(a_pSource, new TQDItemInstance(a_pScene));
    }
    if (dynamic_cast<const TQDWaypointInstance*>(a_pSource) != nullptr) {
        return CopyKind<TQDWaypointInstance, TQDWaypoint>(a_pSource, new TQDWaypointInstance(a_pScene, nullptr));
    }
    if (dynamic_cast<const TQDSoundInstance*>(a_pSource) != nullptr) {
        return CopyKind<TQDSoundInstance, TQDSound>(a_pSource, new TQDSoundInstance(a_pScene, nullptr));
    }
    if (dynamic_cast<const TQDStoreInstance*>(a_pSource) != nullptr) {
        return CopyKind<TQDStoreInstance, TQDStore>(a_pSource, new TQDStoreInstance(a_pScene));
    }
    return nullptr;
}

void TfrmViewerArea::CopySelectionToClipboard(TMainClipBoard* a_pClipBoard)
{
    // With nothing selected the clipboard keeps its former content.
    if (a_pClipBoard == nullptr || Selection.empty()) {
        return;
    }
    a_pClipBoard->Clear();
    // Kind 0 stands for objects; PasteClipboardObjects refuses the clipboard when it holds another
    // kind.
    a_pClipBoard->ContentKind = 0;
    const void* l_pMarker = Frame != nullptr ? static_cast<const void*>(Frame->StartPosition) : nullptr;
    for (const TQDBase* l_pInstance : Selection) {
        // The start position marker can be selected like an object but must not be duplicated. It
        // is recognised by its address alone.
        if (static_cast<const void*>(l_pInstance) == l_pMarker) {
            continue;
        }
        TQDBase* l_pCopy = nullptr;
        if (const auto* l_pEncounter = dynamic_cast<const TQDEncounterInstance*>(l_pInstance)) {
            l_pCopy = instancepaste_cpp::CopyPolygon<TQDEncounterInstance, TQDEncounter>(*l_pEncounter, nullptr);
        } else if (const auto* l_pTrigger = dynamic_cast<const TQDTriggerInstance*>(l_pInstance)) {
            l_pCopy = instancepaste_cpp::CopyPolygon<TQDTriggerInstance, TQDTrigger>(*l_pTrigger, nullptr);
        } else {
            // Doors stand in their tiles' slots: they are not copied as objects.
            l_pCopy = CopyPointInstance(l_pInstance, nullptr);
        }
        if (l_pCopy != nullptr) {
            // The copy lives in no scene until it is pasted.
            l_pCopy->m_pScene = nullptr;
            a_pClipBoard->Instances.push_back(l_pCopy);
        }
    }
}

// Turns the clipboard's instances into paste entries. The entries point to the clipboard's own
// instances and not to copies, so these serve as the ghosts and are moved about during the paste.
void TfrmViewerArea::PasteClipboardObjects(TMainClipBoard* a_pClipBoard)
{
    if (a_pClipBoard == nullptr || a_pClipBoard->ContentKind != 0 || a_pClipBoard->Instances.empty()) {
        return;
    }
    Selection.clear();
    ClearPasteList();
    const Vector l_vCentre = TfrmFrame::GetClipboardCentre(a_pClipBoard);
    for (TQDBase* l_pInstance : a_pClipBoard->Instances) {
        PasteStruct l_entry;
        l_entry.Instance = l_pInstance;
        // Offsets from the common centre keep the group's arrangement under the cursor. With a
        // centre at x 15, objects at 10 and 20 get -5 and 5.
        const Vector l_vOffset = l_pInstance->m_vPosition - l_vCentre;
        l_entry.X = l_vOffset.x;
        l_entry.Y = l_vOffset.y;
        l_entry.Z = l_vOffset.z;
        if (dynamic_cast<TQDPolygon*>(l_pInstance) != nullptr) {
            l_entry.Kind = 1;
        } else {
            l_entry.Kind = 0;
            // A model is built just when the instance has none yet, so a second paste can reuse
            // it. RecreateModel may leave the model null; such an entry shows no ghost but can
            // still be placed.
            if (l_pInstance->m_pModel == nullptr) {
                l_pInstance->m_pScene = nullptr;
                l_pInstance->RecreateModel();
                if (l_pInstance->m_pModel != nullptr) {
                    l_pInstance->m_pModel->SetColorShift(1.0f, 1.0f, 1.0f, 0.5f, 1);
                }
            }
        }
        PasteList.push_back(l_entry);
    }
    // Set last, when the list is complete, since DrawGhostModels reads PasteList in this mode.
    SetEditMode(PasteObjects);
}

void TfrmViewerArea::PlacePastedInstances(int a_nX, int a_nY)
{
    using namespace instancepaste_cpp;
    // 1. Only a click on the scene's ground places anything.
    Selection.clear();
    if (!HitInfo || ViewCamera == nullptr || Area == nullptr || GitFile == nullptr) {
        return;
    }
    HitInfo->Set(1, kHitSurfacesButTriggers, 0);
    const int l_nHeight = GLPanel != nullptr ? GLPanel->height() : 0;
    // Writes the hit into CursorPoint, which the placement below builds on. A hit on an object or
    // on nothing ends the click here: the entries stay for another try, though the selection is
    // already empty.
    if (ViewCamera->Pick(a_nX, l_nHeight - a_nY, &CursorPoint, HitInfo.get()) != CHitInfo::kResultStatic) {
        return;
    }
    const float l_fMinX = static_cast<float>(Area->GetMinX());
    const float l_fMinY = static_cast<float>(Area->GetMinY());
    const float l_fMaxX = static_cast<float>(Area->GetMaxX());
    const float l_fMaxY = static_cast<float>(Area->GetMaxY());
    bool l_bFirst = true;
    // 2.
    for (PasteStruct& r_entry : PasteList) {
        TQDBase* l_pSource = r_entry.Instance;
        if (l_pSource == nullptr || (r_entry.Kind != 0 && r_entry.Kind != 1)) {
            TavResLog("Area view: a paste entry of kind %d is passed over", static_cast<int>(r_entry.Kind));
            continue;
        }
        const Vector l_vTarget{CursorPoint.x + r_entry.X, CursorPoint.y + r_entry.Y, CursorPoint.z + r_entry.Z};
        TQDBase* l_pNew = nullptr;
        if (r_entry.Kind == 0) {
            const Vector T{std::clamp(l_vTarget.x, l_fMinX, l_fMaxX), std::clamp(l_vTarget.y, l_fMinY, l_fMaxY),
                           l_vTarget.z};
            // Moves the clipboard's own instance, so that the copy made next carries the position
            // with it. The offsets are stored in the entries, so later pastes are not affected.
            l_pSource->SetPosition(T.x, T.y, T.z);
            l_pNew = CopyPointInstance(l_pSource, MainScene);
            if (l_pNew == nullptr) {
                TavResLog("Area view: a pasted object of no known kind is passed over");
                continue;
            }
            const bool l_bPlaceable = dynamic_cast<TQDPlaceableInstance*>(l_pNew) != nullptr;
            HitInfo->Set(0, kHitSurfacesButTriggers, 0);
            Vector l_vGround = T;
            // Looks for the ground from 500 above to 100 below the target. Placeables and other
            // kinds search with different arguments, because a placeable may come to stand on
            // another one.
            const int l_nGround = GroundHit(Vector{T.x, T.y, T.z + 500.0f}, Vector{T.x, T.y, T.z - 100.0f},
                                            l_bPlaceable ? kPlaceableTag : 0, !l_bPlaceable, l_vGround);
            if (l_nGround == CHitInfo::kResultObject) {
                // A placeable met on the way down: the new one stands on its top.
                l_vGround = HitInfo->m_vHitPoint;
            }
            // Without a hit the object keeps the position it was copied with, at the clicked
            // height plus its offset.
            if (l_nGround != CHitInfo::kResultNothing) {
                l_pNew->SetPosition(l_vGround.x, l_vGround.y, l_vGround.z);
            }
            l_pNew->m_pScene = MainScene;
            // Comes after the position and the scene are settled, so that the model is built for
            // the place where the object will stand.
            l_pNew->RecreateModel();
        } else {
            auto* l_pPolygon = dynamic_cast<TQDPolygon*>(l_pSource);
            if (l_pPolygon == nullptr) {
                TavResLog("Area view: a pasted outline of no known kind is passed over");
                continue;
            }
            // The outline moves as a whole so that every vertex stays inside the area.
            float sx = l_vTarget.x;
            float sy = l_vTarget.y;
            for (const Vector& v : l_pPolygon->m_lPoints) {
                // Each corner is tested at the unshifted target, and the shift grows just where a
                // corner needs more. With corners at -3 and 4, a target of 79 and a limit of 80,
                // the corner at 83 lowers sx to 76, and the whole outline moves by 3.
                if (v.x + l_vTarget.x > l_fMaxX && sx > l_fMaxX - v.x) {
                    sx = l_fMaxX - v.x;
                }
                if (v.x + l_vTarget.x < l_fMinX && l_fMinX - v.x > sx) {
                    sx = l_fMinX - v.x;
                }
                if (v.y + l_vTarget.y > l_fMaxY && sy > l_fMaxY - v.y) {
                    sy = l_fMaxY - v.y;
                }
                if (v.y + l_vTarget.y < l_fMinY && l_fMinY - v.y > sy) {
                    sy = l_fMinY - v.y;
                }
            }
            // As with point objects, the source is moved first and the copy takes the position
            // over.
            l_pPolygon->SetPosition(sx, sy, l_vTarget.z);
            if (const auto* l_pEncounter = dynamic_cast<const TQDEncounterInstance*>(l_pPolygon)) {
                l_pNew = CopyPolygon<TQDEncounterInstance, TQDEncounter>(*l_pEncounter, MainScene);
            } else if (const auto* l_pTrigger = dynamic_cast<const TQDTriggerInstance*>(l_pPolygon)) {
                auto* l_pCopy = CopyPolygon<TQDTriggerInstance, TQDTrigger>(*l_pTrigger, MainScene);
                // The copy brought along the draped points of the source, which belong to the
                // place it was copied from.
                l_pCopy->ResetDrapedPoints();
                l_pNew = l_pCopy;
            } else {
                TavResLog("Area view: a pasted outline of no known kind is passed over");
                continue;
            }
            l_pNew->m_pScene = MainScene;
        }
        // The flag stays true until the first instance is really inserted, so entries passed over
        // before it do not use it up. The rest join that action, and one undo takes back the whole
        // paste. The kinds created above are all ones that InsertWithUndo accepts.
        InsertWithUndo(*GitFile, l_pNew, l_bFirst);
        l_bFirst = false;
        // After the click the new instances form the selection, ready to be moved together.
        Selection.push_back(l_pNew);
    }
    // 3.
    SetModified(true);
    ClearPasteList();
}

// The list owns its models, so they are deleted here; null entries do no harm to delete. Emptying
// the list afterwards matters, because DrawGhostModels would otherwise use the deleted models at
// the next redraw.
void TfrmViewerArea::ClearMovingModels()
{
    for (CLumObject* l_pModel : MovingModels) {
        delete l_pModel;
    }
    MovingModels.clear();
}

void TfrmViewerArea::ClearPendingCorners()
{
    // Just the list is emptied; the edit mode and PolygonInProgress stay as they are.
    PendingCorners.clear();
}
