// What lies under the mouse in the game view and what a click on it means. The world pick casts the
// mouse ray through the area scene, passing through models into later ones, and ranks what it met:
// the ordinary order puts hostile creatures first (so one behind a friendly creature still wins),
// the target order friendly ones.
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientapp/qdcwalkorder.h"
#include "clientcontrol/guitargetpicker.h"
#include "clientcontrol/qdcmousecursor.h"
#include "clientcontrol/qdcselectionbox.h"
#include "clientgui/guisound.h"
#include "clientgui/panelinventory.h"
#include "clienthud/qdguiingame.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcplaceable.h"
#include "clientworld/qdctrigger.h"
#include "clientworld/qdcvisualeffectobject.h"
#include "guitoolkit/guiman.h"
#include "clientvisuals/qdcanimbase.h"
#include "clientvisuals/qdctile.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/scene.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"
#include "tavinput/tavinput.h"

// Turns the mouse position into a picked object or ground point, then into a cursor and highlight
// while hovering, or into an action when pressed. RunPick is the core: hover, select press and
// context press reach it through PickWorldUnderMouse, so the three agree on what lies under the
// pointer. Hovering keeps the last hovered id in s_oidLastHovered, so a highlight can be ended
// once the pointer moves on. A select press goes to the GUI first, then to a Click method, and
// becomes a walk when none consumes it. m_bSelectHeld and m_nClickMode carry state from one press
// to the next until OnSelectRelease clears them.
uint32_t CQDClientAppInternal::s_oidLastHovered = CQDClientAppInternal::kInvalidObjectId;

namespace qdc_world_pick {

// The slot index is the rank: RunPick returns the lowest filled one. Slots 0 to 3 hold creatures,
// as CreatureSlot assigns them, so any creature met outranks items, placeables, triggers, doors
// and ground, whatever its distance.
constexpr int kSlots = 9;
constexpr int kSlotItem = 4;
constexpr int kSlotPlaceable = 5;
constexpr int kSlotTrigger = 6;
constexpr int kSlotDoor = 7;
constexpr int kSlotGround = 8;
// Upper bound on the hits one pick follows, so that a ray through many models or trigger parts
// ends even if it never reaches ground.
constexpr int kMaxSteps = 50;
// How far the ray moves past a trigger part before it is cast again. Trigger parts are not put on
// the exclusion list, so without this step the next cast could meet the same part at the same
// point.
constexpr float kLookThrough = 0.01f;
constexpr float kRayReach = 100.0f;
constexpr uint32_t kTransitionSurface = 0x40000;
constexpr uint32_t kAllSurfaces = 0xFFFFFFFFu;
constexpr int kStateShift = 2;
constexpr int kStateControl = 3;

// One candidate answer of a pick. m_nKind is handed back unchanged as RunPick's result, and the
// other fields go to the caller's out parameters. m_pObject stays null for plain ground.
struct Slot {
    bool m_bFilled = false;
    int m_nKind = 0;
    CQDCObject* m_pObject = nullptr;
    Vector m_vPosition{0.0f, 0.0f, 0.0f};
    int32_t m_bWalkable = 0;
};

// The creature's slot by its reputation: 0 hostile, 1 neutral, 2 friendly, 3 the own creature in
// the ordinary order; friendly, neutral, own, hostile in the target order.
int CreatureSlot(const CQDCCreature& a_creature, uint32_t a_oidPlayer, bool a_bTarget)
{
    // The class computed here is the slot of the ordinary order. The own creature is tested before
    // its reaction byte, so its reputation does not matter. A byte of 2 or more gives 0, exactly 1
    // gives 2, and 0 gives 1.
    int l_nClass = 0;
    if (a_creature.m_idSelf == a_oidPlayer) {
        l_nClass = 3;
    } else if (a_creature.m_nReactionByte >= 2) {
        l_nClass = 0;
    } else if (a_creature.m_nReactionByte == 1) {
        l_nClass = 2;
    } else {
        l_nClass = 1;
    }
    if (!a_bTarget) {
        return l_nClass;
    }
    // Indexed by the ordinary class. A hostile creature, class 0, moves to slot 3, a friendly one,
    // class 2, to slot 0, the own creature, class 3, to slot 2, and a neutral one stays in slot 1.
    static constexpr int kTargetOrder[4] = {3, 1, 0, 2};
    return kTargetOrder[l_nClass];
}

// The first object to claim a slot keeps it. As the ray is followed away from the eye, that is the
// nearest of its rank: of two hostile creatures in line, the one in front is picked.
void Fill(Slot* a_aSlots, int a_nSlot, int a_nKind, CQDCObject* a_pObject, const Vector& a_vPosition,
          int32_t a_bWalkable)
{
    Slot& r_slot = a_aSlots[a_nSlot];
    if (r_slot.m_bFilled) {
        return;
    }
    r_slot = {true, a_nKind, a_pObject, a_vPosition, a_bWalkable};
}

// Reads the current key state by index. With no input object a key counts as not held, so the
// modifier branches fall back to the plain click.
bool IsHeld(int a_nState)
{
    CTavInput* l_pInput = GetClientProgram().m_pInput.get();
    return l_pInput != nullptr && l_pInput->GetKeyState()[a_nState] != 0;
}

// Maps the model the ray met back to a game object, by the model's user data if it has any,
// otherwise by searching the area's scene objects. Null means a hit that belongs to no known
// object, which RunPick passes through without filling a slot.
CQDCObject* ObjectOfHit(const CHitInfo& a_hit)
{
    CLumObject* l_pHit = a_hit.m_hitObject.Get();
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pHit == nullptr || l_pApp == nullptr) {
        return nullptr;
    }
    // A model marked with its object; a marked model of an object the client no longer knows
    // counts as none.
    if (auto* l_pOwner = static_cast<CQDCObject*>(l_pHit->GetUserData())) {
        return l_pApp->GetGameObject(l_pOwner->m_idSelf) == l_pOwner ? l_pOwner : nullptr;
    }
    // Otherwise the object of the area's scene whose main model it is.
    CQDCModule* l_pModule = l_pApp->GetModule();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pArea == nullptr) {
        return nullptr;
    }
    for (uint32_t l_oid : l_pArea->m_aSceneObjectIds) {
        CQDGameObject* l_pObject = l_pApp->GetGameObject(l_oid);
        CQDCObject* l_pClient = l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
        CQDCAnimBase* l_pModel = l_pClient != nullptr ? l_pClient->GetAnimBase() : nullptr;
        if (l_pModel != nullptr && static_cast<CLumObject*>(l_pModel->m_pModel) == l_pHit) {
            return l_pClient;
        }
    }
    return nullptr;
}

// Adds the current pressed state, so a press-sensitive cursor can follow the button. Hover code
// goes through here so that m_bSelectPressed is passed the same way each time.
void SetHoverCursor(CQDClientAppInternal& r_in, int32_t a_nCursor, int32_t a_bCentred, int32_t a_bPressSensitive)
{
    if (r_in.m_pMouseCursor != nullptr) {
        r_in.m_pMouseCursor->SetCursor(a_nCursor, a_bCentred, a_bPressSensitive, r_in.m_bSelectPressed);
    }
}

// The drawn pointer turns with the drag-walk arrow, whose one picture points right; anything
// else shows it upright.
void TurnDrawnPointer(float a_fDegrees)
{
    CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
    if (Gob* l_pPointer = l_pGui != nullptr ? l_pGui->GetPointer() : nullptr) {
        l_pPointer->SetOrientation(EulerToQuaternion(a_fDegrees, 0.0f, 0.0f));
    }
}

// The hovered object is selected while the pointer rests on it: selection shows its name tag
// (when the player shows names on selection), and ending the highlight takes the tag down again.
void EndHighlight(uint32_t a_oidObject)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    // The object is looked up again by id, so one that has left the client since the last update,
    // or the invalid id, is simply skipped.
    if (CQDCObject* l_pClient = l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr) {
        l_pClient->Deselect();
        l_pClient->ClearHighlight(0);
    }
}

// Types 7 and 8 are the associates that may take items and use placeables although they have a
// master. The hover and click code share this test so that the cursor matches what the click does.
bool IsAssociateSelfDirected(uint16_t a_nAssociateType)
{
    return a_nAssociateType == 7 || a_nAssociateType == 8;
}

// The area's trigger whose part the ray met; null for a part of anything else.
CQDCTrigger* TriggerOfPart(CQDCArea* a_pArea, const void* a_pOwner)
{
    if (a_pArea == nullptr || a_pOwner == nullptr) {
        return nullptr;
    }
    for (CQDCTrigger* l_pTrigger : a_pArea->m_aTriggers) {
        if (l_pTrigger == a_pOwner) {
            return l_pTrigger;
        }
    }
    return nullptr;
}

// A game master's task bar can show every trigger; while it does, every trigger can be pointed at.
bool TriggersShown()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0 && l_pApp->IsTriggerDisplayOn() != 0;
}

}  // namespace qdc_world_pick

// Reduces a hit to one number: 2 for a static surface, 0 for nothing usable, otherwise the
// object's type. Types below 5 are turned away, so an object's answer can never be mistaken for
// the 2 of a surface. The object pointer is null unless an object type is returned.
int GetGameObjectFromPick(const CHitInfo& a_hit, CQDCObject** r_ppObject)
{
    if (r_ppObject != nullptr) {
        *r_ppObject = nullptr;
    }
    if (a_hit.m_nResultKind == CHitInfo::kResultStatic) {
        return 2;
    }
    if (a_hit.m_nResultKind != CHitInfo::kResultObject) {
        return 0;
    }
    CQDCObject* l_pObject = qdc_world_pick::ObjectOfHit(a_hit);
    if (l_pObject == nullptr || l_pObject->m_nObjectType < 5) {
        return 0;
    }
    if (r_ppObject != nullptr) {
        *r_ppObject = l_pObject;
    }
    return l_pObject->m_nObjectType;
}

// Turns a screen vector into one of 16 arrow pictures, with 0 pointing right.
int32_t CQDClientAppInternal::DirectionArrow(float a_fX, float a_fY)
{
    float l_fHeading = std::atan2(a_fY, a_fX) * 57.29578f + 180.0f;
    while (l_fHeading < 0.0f) {
        l_fHeading += 360.0f;
    }
    // The circle is cut into 32 sectors, which the next line shifts by half a turn, reverses and
    // halves into 16. For (1, 0) the heading is 180, the sector 16, and (32 - 0) / 2 = 16 wraps to
    // 0. For (0, 1) the heading is 270, the sector 24, and (32 - 8) / 2 gives 12.
    const int32_t l_nSector = static_cast<int32_t>(l_fHeading * (1.0f / 360.0f) * 32.0f);
    return ((32 - ((l_nSector + 16) % 32)) / 2) % 16;
}

// A single cast that stops at the first thing met, unlike RunPick, which continues and ranks. Its
// result is that of GetGameObjectFromPick, not one of the kPick values. Without a camera or scene
// it returns 0 and leaves r_pPosition as it was.
int CQDClientAppInternal::PickSceneUnderMouse(CQDCObject** r_ppObject, Vector* r_pPosition)
{
    if (r_ppObject != nullptr) {
        *r_ppObject = nullptr;
    }
    Camera* l_pCamera = m_pModule != nullptr ? m_pModule->GetEngineCamera() : nullptr;
    CQDCArea* l_pArea = m_pModule != nullptr ? m_pModule->GetCurrentArea() : nullptr;
    Scene* l_pScene = l_pArea != nullptr ? l_pArea->GetMainScene() : nullptr;
    if (l_pCamera == nullptr || l_pScene == nullptr) {
        return 0;
    }
    CHitInfo l_hit(0, kHitSurfacesButTriggers, 0);
    const Vector l_vEye = l_pCamera->GetPosition();
    const Vector l_vDirection = l_pCamera->ScreenToDirection(m_nMouseX, m_nMouseY);
    const Vector l_vEnd{l_vEye.x + l_vDirection.x * qdc_world_pick::kRayReach,
                        l_vEye.y + l_vDirection.y * qdc_world_pick::kRayReach,
                        l_vEye.z + l_vDirection.z * qdc_world_pick::kRayReach};
    Vector l_vHit{0.0f, 0.0f, 0.0f};
    // The result kind must be stored in the hit, because GetGameObjectFromPick decides by that
    // field.
    l_hit.m_nResultKind = l_pScene->HitCheck(l_vEye, l_vEnd, &l_vHit, &l_hit);
    if (r_pPosition != nullptr) {
        *r_pPosition = l_vHit;
    }
    return GetGameObjectFromPick(l_hit, r_ppObject);
}

// Finds where the mouse ray crosses the horizontal plane at a_fHeight, without looking at the
// scene. It serves where no ground may be hit, as in drag-walking or a press on empty space.
bool CQDClientAppInternal::IntersectMouseRay(float a_fHeight, Vector& r_vPoint)
{
    Camera* l_pCamera = m_pModule != nullptr ? m_pModule->GetEngineCamera() : nullptr;
    if (l_pCamera == nullptr) {
        return false;
    }
    const Vector l_vEye = l_pCamera->GetPosition();
    const Vector l_vDirection = l_pCamera->ScreenToDirection(m_nMouseX, m_nMouseY);
    // A ray almost parallel to the plane has no usable crossing and would divide by nearly zero.
    // r_vPoint is then left untouched, so the caller's starting value stands.
    if (std::fabs(l_vDirection.z) < 1e-6f) {
        return false;
    }
    // The number of direction lengths from the eye to the plane. With the eye at height 10, the
    // plane at 0 and a direction z of -0.5, it is (0 - 10) / -0.5 = 20.
    const float l_fT = (a_fHeight - l_vEye.z) / l_vDirection.z;
    r_vPoint = Vector{l_vEye.x + l_vDirection.x * l_fT, l_vEye.y + l_vDirection.y * l_fT, a_fHeight};
    return true;
}

namespace qdc_world_pick {

// Shared body of both picks; a_bTarget changes the creature ranking and switches off the drag-walk
// shortcut. The object is cleared at once, but position and walkable flag are written only when
// something is found, so callers start them at zero.
int RunPick(CQDClientAppInternal& r_in, bool a_bTarget, CQDCObject** r_ppObject, Vector* r_pPosition,
            int32_t* r_pWalkable, int32_t a_bIncludeOwn)
{
    if (r_ppObject != nullptr) {
        *r_ppObject = nullptr;
    }
    // 1.
    Camera* l_pCamera = r_in.m_pModule != nullptr ? r_in.m_pModule->GetEngineCamera() : nullptr;
    CQDCArea* l_pArea = r_in.m_pModule != nullptr ? r_in.m_pModule->GetCurrentArea() : nullptr;
    Scene* l_pScene = l_pArea != nullptr ? l_pArea->GetMainScene() : nullptr;
    r_in.m_nLastPickSteps = 0;
    if (l_pCamera == nullptr || l_pScene == nullptr) {
        return CQDClientAppInternal::kPickNothing;
    }
    CHitInfo l_hit(0, kAllSurfaces, 0);
    const Vector l_vEye = l_pCamera->GetPosition();
    const Vector l_vDirection = l_pCamera->ScreenToDirection(r_in.m_nMouseX, r_in.m_nMouseY);
    const uint32_t l_oidPlayer = r_in.m_nPlayerCreatureId;
    CQDCCreature* l_pPlayer = r_in.m_pApp != nullptr ? r_in.m_pApp->GetPlayerCreature() : nullptr;

    // 2. Drag-walking looks at the ground only.
    if (!a_bTarget && r_in.m_nClickMode == CQDClientAppInternal::kClickRepeat) {
        Vector l_vPlane{0.0f, 0.0f, 0.0f};
        // The plane lies half a unit below the creature's feet, and the cast goes two direction
        // lengths beyond it, so ground near the creature's height, or a little lower, is still
        // reached.
        const float l_fHeight = l_pPlayer != nullptr ? l_pPlayer->GetPosition().z - 0.5f : 0.0f;
        if (!r_in.IntersectMouseRay(l_fHeight, l_vPlane)) {
            return CQDClientAppInternal::kPickNothing;
        }
        Vector l_vHit{0.0f, 0.0f, 0.0f};
        const Vector l_vEnd{l_vPlane.x + l_vDirection.x * 2.0f, l_vPlane.y + l_vDirection.y * 2.0f,
                            l_vPlane.z + l_vDirection.z * 2.0f};
        // One cast is enough here. If it meets nothing, the point on the plane stands in for the
        // hit and the result is still a surface, so the drag has somewhere to lead. Objects are
        // not identified and r_ppObject stays null.
        const int l_nResult = l_pScene->HitCheck(l_vEye, l_vEnd, &l_vHit, &l_hit);
        if (r_pPosition != nullptr) {
            *r_pPosition = l_nResult != 0 ? l_vHit : l_vPlane;
        }
        if (r_pWalkable != nullptr) {
            *r_pWalkable = (l_hit.m_nSurfaceBit & r_in.m_nWalkableSurfaceMask) != 0 ? 1 : 0;
        }
        return l_nResult == CHitInfo::kResultStatic || l_nResult == 0 ? CQDClientAppInternal::kPickSurface
                                                                       : CQDClientAppInternal::kPickObject;
    }

    // 3. What the client asks every pick to pass by.
    auto Exclude = [&](CQDCObject* a_pObject) {
        CQDCAnimBase* l_pModel = a_pObject != nullptr ? a_pObject->GetAnimBase() : nullptr;
        if (l_pModel != nullptr && l_pModel->m_pModel != nullptr) {
            l_hit.m_excludedObjects.Add(l_pModel->m_pModel);
        }
    };
    // The pick list names the models offered to picking (every living creature the server shows
    // joins it): they are never passed by, or no creature could be talked to or attacked.
    if (a_bIncludeOwn == 0 && l_pPlayer != nullptr) {
        Exclude(l_pPlayer);
    }

    // 4. Along the ray, through what it meets.
    Slot l_aSlots[kSlots];
    // The start moves forward from hit to hit while the end stays fixed, so the steps together
    // cover the ray once, up to kRayReach from the eye.
    Vector l_vStart = l_vEye;
    const Vector l_vEnd{l_vEye.x + l_vDirection.x * kRayReach, l_vEye.y + l_vDirection.y * kRayReach,
                        l_vEye.z + l_vDirection.z * kRayReach};
    for (int l_nStep = 0; l_nStep < kMaxSteps; ++l_nStep) {
        r_in.m_nLastPickSteps = l_nStep + 1;
        // Clears the last hit before the next cast. The exclusions are added once, when a model is
        // met, so they have to outlast this call or the ray would stop at the same model again.
        l_hit.Reset();
        Vector l_vHit{0.0f, 0.0f, 0.0f};
        const int l_nResult = l_pScene->HitCheck(l_vStart, l_vEnd, &l_vHit, &l_hit);
        if (l_nResult == CHitInfo::kResultObject) {
            CLumObject* l_pModel = l_hit.m_hitObject.Get();
            CQDCObject* l_pObject = ObjectOfHit(l_hit);
            if (l_pModel != nullptr) {
                // The model that was hit is excluded even when no object owns it, so scenery
                // models do not block the pick. Exclude below adds the object's main model as
                // well, which may be a different one if the hit was on another model marked with
                // the same object.
                l_hit.m_excludedObjects.Add(l_pModel);
            }
            if (l_pObject != nullptr) {
                if (CQDCCreature* l_pCreature = l_pObject->AsClientCreature()) {
                    Fill(l_aSlots, CreatureSlot(*l_pCreature, l_oidPlayer, a_bTarget), 2, l_pObject, l_vHit, 0);
                } else if (CQDCItem* l_pItem = l_pObject->AsClientItem()) {
                    Fill(l_aSlots, kSlotItem, 2, l_pObject, l_vHit, 0);
                    // An item carried by a creature also offers its holder, at the same point. As
                    // creature slots come before the item slot, pointing at a held weapon picks
                    // the creature.
                    if (CQDCCreature* l_pHolder = l_pItem->GetPossessor()) {
                        Fill(l_aSlots, CreatureSlot(*l_pHolder, l_oidPlayer, a_bTarget), 2, l_pHolder, l_vHit, 0);
                    }
                } else if (l_pObject->AsClientPlaceable() != nullptr) {
                    Fill(l_aSlots, kSlotPlaceable, 2, l_pObject, l_vHit, 0);
                } else if (l_pObject->AsClientDoor() != nullptr) {
                    Fill(l_aSlots, kSlotDoor, 2, l_pObject, l_vHit, 0);
                }
                Exclude(l_pObject);
            }
            // Without a model there is nothing to exclude, and the next cast would only repeat
            // this hit.
            if (l_pModel == nullptr) {
                break;
            }
            // The next step starts where this one met the model.
            l_vStart = l_vHit;
        } else if (l_nResult == static_cast<int>(kHitTriggerParts) ||
                   (l_nResult == CHitInfo::kResultStatic && l_hit.m_pTriggerOwner != nullptr)) {
            // A trigger part lies on walkable ground (the scene reports it as a surface that names
            // its owner): a plain trigger is looked through; a trap, a transition, or any trigger
            // while a game master shows them stops the ray. A part that is no trigger of the area
            // (the selection box) is looked through as well.
            CQDCTrigger* l_pTrigger = TriggerOfPart(l_pArea, l_hit.m_pTriggerOwner);
            const bool l_bPlain = l_pTrigger == nullptr ||
                                  (l_pTrigger->m_bTrap == 0 && l_pTrigger->m_bTransition == 0 && !TriggersShown());
            if (l_bPlain) {
                l_vStart = Vector{l_vHit.x + l_vDirection.x * kLookThrough, l_vHit.y + l_vDirection.y * kLookThrough,
                                  l_vHit.z + l_vDirection.z * kLookThrough};
                continue;
            }
            // The trigger is reported as walkable surface, not as an object, so a press on it
            // becomes a walk. Callers must look at the object of a surface result to tell it from
            // bare ground.
            Fill(l_aSlots, kSlotTrigger, 1, l_pTrigger, l_vHit, 1);
            break;
        } else if (l_nResult == CHitInfo::kResultStatic) {
            // A static surface ends the ray, since nothing behind it can be seen. Surface that
            // cannot be walked on is still reported, with its walkable flag at 0, which gives the
            // hover code its own cursor for it.
            const bool l_bWalkable = (l_hit.m_nSurfaceBit & r_in.m_nWalkableSurfaceMask) != 0;
            if (!l_bWalkable) {
                Fill(l_aSlots, kSlotGround, 1, nullptr, l_vHit, 0);
            } else if ((l_hit.m_nSurfaceBit & kTransitionSurface) != 0) {
                // Walkable surface with the transition bit goes into the door slot as a surface.
                // Its object may be null, when the hit names none, so callers check before
                // treating it as a door.
                Fill(l_aSlots, kSlotDoor, 1, ObjectOfHit(l_hit), l_vHit, 1);
            } else {
                Fill(l_aSlots, kSlotGround, 1, nullptr, l_vHit, 1);
            }
            break;
        } else {
            break;
        }
        // A door model stops the ray, so what stands behind it is not picked. Creatures, items and
        // placeables met in front of it still win, as their slots come earlier.
        if (l_aSlots[kSlotDoor].m_bFilled) {
            break;
        }
    }
    // 5.
    for (const Slot& r_slot : l_aSlots) {
        if (!r_slot.m_bFilled) {
            continue;
        }
        if (r_ppObject != nullptr) {
            *r_ppObject = r_slot.m_pObject;
        }
        if (r_pPosition != nullptr) {
            *r_pPosition = r_slot.m_vPosition;
        }
        if (r_pWalkable != nullptr) {
            *r_pWalkable = r_slot.m_bWalkable;
        }
        return r_slot.m_nKind;
    }
    return CQDClientAppInternal::kPickNothing;
}

}  // namespace qdc_world_pick

int CQDClientAppInternal::PickWorld(CQDCObject** r_ppObject, Vector* r_pPosition, int32_t* r_pWalkable,
                                    int32_t a_bIncludeOwn)
{
    return qdc_world_pick::RunPick(*this, false, r_ppObject, r_pPosition, r_pWalkable, a_bIncludeOwn);
}

int CQDClientAppInternal::PickWorldForTarget(CQDCObject** r_ppObject, Vector* r_pPosition, int32_t* r_pWalkable,
                                             int32_t a_bIncludeOwn)
{
    return qdc_world_pick::RunPick(*this, true, r_ppObject, r_pPosition, r_pWalkable, a_bIncludeOwn);
}

// The pick that hover and clicks share. An active target picker switches to the target order
// unless it asks for the ordinary one through m_bOrdinaryPick.
int CQDClientAppInternal::PickWorldUnderMouse(CQDCObject** r_ppObject, Vector* r_pPosition, int32_t* r_pWalkable,
                                              int32_t a_bIncludeOwn)
{
    CGuiTargetPicker* l_pPicker = CGuiTargetPicker::GetActive();
    if (l_pPicker != nullptr && l_pPicker->m_bOrdinaryPick == 0) {
        return PickWorldForTarget(r_ppObject, r_pPosition, r_pWalkable, a_bIncludeOwn);
    }
    return PickWorld(r_ppObject, r_pPosition, r_pWalkable, a_bIncludeOwn);
}

// Tells whether the pointer is far enough from the creature on screen to mean running. The
// optional vector receives the offset in pixels from creature to pointer; it is left untouched
// when there is no camera or creature.
int CQDClientAppInternal::IsPointerFarFromPlayer(float* r_pScreenVector)
{
    Camera* l_pCamera = m_pModule != nullptr ? m_pModule->GetEngineCamera() : nullptr;
    CQDCCreature* l_pCreature = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
    CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
    if (l_pCamera == nullptr || l_pCreature == nullptr) {
        return 0;
    }
    const Vector l_vScreen = l_pCamera->WorldToScreen(l_pCreature->GetPosition(), 0);
    const float l_fDx = static_cast<float>(m_nMouseX) - l_vScreen.x;
    const float l_fDy = static_cast<float>(m_nMouseY) - l_vScreen.y;
    if (r_pScreenVector != nullptr) {
        r_pScreenVector[0] = l_fDx;
        r_pScreenVector[1] = l_fDy;
    }
    const float l_fWidth = l_pGui != nullptr && l_pGui->m_nScreenWidth > 0 ? static_cast<float>(l_pGui->m_nScreenWidth)
                                                                           : 800.0f;
    // The distance is taken as a share of the screen width, so the limit does not depend on
    // resolution. At a width of 800 the usual share of 0.2 is 160 pixels.
    const float l_fShare = std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy) / l_fWidth;
    float l_fNeeded = 0.2f;
    if (m_pOptions != nullptr && m_pOptions->m_nCameraMode == 1) {
        const float l_fDistance = m_pModule->GetCamera()->GetDistance();
        if (l_fDistance > 0.0f) {
            // In this camera mode the limit shrinks as the camera moves away, because the same
            // ground distance then covers less of the screen. At distance 10 it is 0.125, or 100
            // pixels of 800; at distance 5 it is 0.25, or 200 pixels. A distance of zero keeps the
            // usual share.
            l_fNeeded = 1.25f / l_fDistance;
        }
    }
    return l_fShare >= l_fNeeded ? 1 : 0;
}

// Chooses cursor and colour by what a click would do: cursor 7 where ClickCreature would attack,
// 11 where it would talk. The two methods test the same conditions, so a change to one needs the
// same change in the other. It returns 1 in every case, so a creature always takes a highlight.
int CQDClientAppInternal::GetCreatureHover(CQDCCreature* a_pCreature, int32_t* r_pCursor, float r_aColor[3])
{
    CQDCCreature* l_pPlayer = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
    auto SetColor = [&](int a_nIndex) {
        for (int i = 0; i < 3; ++i) {
            r_aColor[i] = kHoverColors[a_nIndex][i];
        }
    };
    const bool l_bDungeonMaster = m_pApp != nullptr && m_pApp->IsDungeonMasterClient() != 0;
    if (a_pCreature == l_pPlayer) {
        *r_pCursor = 1;
        SetColor(5);
    } else if (l_bDungeonMaster && qdc_world_pick::IsHeld(qdc_world_pick::kStateShift) && m_pModule != nullptr &&
               !m_pModule->m_selectionSet.GetCurrentIds().empty()) {
        *r_pCursor = 7;
        SetColor(0);
    } else if (a_pCreature->m_nReactionByte >= 2) {
        *r_pCursor = 7;
        SetColor(0);
    } else {
        *r_pCursor = 1;
        // Talking needs a player creature without a master, and a target that has no master or
        // belongs to the player. Otherwise cursor 1 stays, though the colour still follows the
        // reputation.
        const bool l_bPlayerFree = l_pPlayer != nullptr && l_pPlayer->m_oidMaster == QD_OBJECT_INVALID;
        const bool l_bMasterFits = a_pCreature->m_oidMaster == QD_OBJECT_INVALID ||
                                   (l_pPlayer != nullptr && a_pCreature->m_oidMaster == l_pPlayer->m_idSelf);
        if (l_bPlayerFree && l_bMasterFits) {
            *r_pCursor = 11;
        }
        SetColor(a_pCreature->m_nReactionByte == 1 ? 1 : 2);
    }
    // Tested last so that it overrides the choices above: a dead body shows neither the attack nor
    // the talk cursor, even if the creature was hostile.
    if (a_pCreature->m_nMovementWord == 0 && a_pCreature->m_bDeadBody == 1) {
        *r_pCursor = 1;
        SetColor(2);
    }
    return 1;
}

// Returns 1 when the caller should set the cursor and colour, and 0 when this method has dealt
// with the door itself.
int CQDClientAppInternal::GetDoorHover(CQDCDoor* a_pDoor, int32_t* r_pCursor, float r_aColor[3])
{
    for (int i = 0; i < 3; ++i) {
        r_aColor[i] = kHoverColors[4][i];
    }
    if (m_pApp == nullptr || m_pApp->GetPlayerCreature() == nullptr) {
        *r_pCursor = 1;
        return 1;
    }
    if (a_pDoor->IsTransition() == 0 || a_pDoor->m_nCursorType > 3) {
        *r_pCursor = 23;
        return 1;
    }
    // A door that leads elsewhere turns see-through under the mouse and shows the transition
    // cursor itself; it takes no hover colour.
    if (CQDCArea* l_pArea = a_pDoor->GetArea()) {
        l_pArea->AddHoveredDoor(a_pDoor->m_idSelf);
    } else if (CQDCAnimBase* l_pModel = a_pDoor->GetAnimBase()) {
        l_pModel->PlayOverlayAnimation(CQDCDoor::kAnimationTransparent, 1);
    }
    // While a target is being chosen the transition cursor is not set, so the one already showing
    // stays.
    if (CGuiTargetPicker::GetActive() == nullptr) {
        qdc_world_pick::SetHoverCursor(*this, 21, 0, 1);
    }
    return 0;
}

// A return of 0 tells UpdateMouseTarget to set neither cursor nor colour and to end the last
// highlight. The defaults, cursor 1 and black, are written first so that every path leaves valid
// values.
int CQDClientAppInternal::GetObjectHover(CQDCObject* a_pObject, int32_t* r_pCursor, float r_aColor[3])
{
    *r_pCursor = 1;
    r_aColor[0] = r_aColor[1] = r_aColor[2] = 0.0f;
    if (a_pObject == nullptr) {
        return 0;
    }
    if (CQDCCreature* l_pCreature = a_pObject->AsClientCreature()) {
        return GetCreatureHover(l_pCreature, r_pCursor, r_aColor);
    }
    if (CQDCItem* l_pItem = a_pObject->AsClientItem()) {
        // A held item looks like its holder, just as ClickItem passes the click on to the holder.
        if (CQDCCreature* l_pHolder = l_pItem->GetPossessor()) {
            return GetCreatureHover(l_pHolder, r_pCursor, r_aColor);
        }
        CQDCCreature* l_pPlayer = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
        // A creature under a master's direction cannot pick the item up, so the item keeps the
        // default cursor and black instead of the pick-up cursor 91.
        if (l_pPlayer != nullptr && l_pPlayer->m_oidMaster != QD_OBJECT_INVALID &&
            !qdc_world_pick::IsAssociateSelfDirected(l_pPlayer->m_nAssociateType)) {
            return 1;
        }
        *r_pCursor = 91;
        for (int i = 0; i < 3; ++i) {
            r_aColor[i] = kHoverColors[3][i];
        }
        return 1;
    }
    if (a_pObject->AsClientPlaceable() != nullptr) {
        *r_pCursor = 25;
        for (int i = 0; i < 3; ++i) {
            r_aColor[i] = kHoverColors[3][i];
        }
        return 1;
    }
    if (CQDCDoor* l_pDoor = a_pObject->AsClientDoor()) {
        return GetDoorHover(l_pDoor, r_pCursor, r_aColor);
    }
    return 0;
}

// Sets cursor, highlight and selection from the present mouse position. Each path that finds no
// object under the pointer has to end the last highlight, or its name tag would remain.
void CQDClientAppInternal::UpdateMouseTarget()
{
    using namespace qdc_world_pick;
    CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
    // 1.
    if (l_pGui == nullptr) {
        return;
    }
    CGuiObject* l_pCapture = l_pGui->GetCapture();
    // A capture that forbids world targeting freezes the hover: cursor, highlight and last hovered
    // id all stay as they are.
    if (l_pCapture != nullptr && l_pCapture->AllowsWorldTargeting() == 0) {
        return;
    }
    // 2.
    CGuiObject* l_pUnder = l_pGui->PickObject(m_nMouseX, m_nMouseY, 0);
    if (l_pCapture == nullptr) {
        l_pGui->SetMouseOver(l_pUnder);
    }
    // The cursor belongs to the world only when the GUI neither holds the mouse nor lies under it.
    // The Cursor helper drops other requests, so the world does not overwrite a panel's cursor.
    const bool l_bWorldOwnsPointer = l_pCapture == nullptr && l_pUnder == nullptr;
    auto Cursor = [&](int32_t a_nCursor, int32_t a_bCentred, int32_t a_bPressSensitive) {
        if (l_bWorldOwnsPointer) {
            SetHoverCursor(*this, a_nCursor, a_bCentred, a_bPressSensitive);
        }
    };
    // 3.
    if (m_pModule == nullptr || m_pModule->GetEngineCamera() == nullptr) {
        return;
    }
    CQDCArea* l_pArea = m_pModule->GetCurrentArea();
    if (m_nCutsceneMode != 0 && m_nCutsceneValue == 0) {
        Cursor(1, 0, 1);
        // Ends the highlight as a cutscene takes over, so that no object stays selected during it.
        EndHighlight(s_oidLastHovered);
        s_oidLastHovered = kInvalidObjectId;
        return;
    }
    CQDCObject* l_pHovered = nullptr;
    float l_aColor[3] = {0.0f, 0.0f, 0.0f};
    bool l_bColor = false;
    bool l_bTriggerLit = false;
    CQDCCreature* l_pPlayer = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
    CTavInput* l_pInput = GetClientProgram().m_pInput.get();
    const bool l_bSystemCursor = l_pInput != nullptr && l_pInput->GetMouseMode() == 0;
    const bool l_bDrawnPointer = l_pInput == nullptr || l_pInput->GetMouseMode() == 1;
    if (m_nClickMode == kClickRepeat && l_pPlayer != nullptr) {
        // 4. Drag-walking: an arrow that points from the creature to the pointer.
        float l_aVector[2] = {0.0f, 0.0f};
        const int l_bRun = IsPointerFarFromPlayer(l_aVector);
        int32_t l_nArrow = 0;
        // The picture is chosen by direction only for the system cursor, which cannot turn. The
        // drawn pointer keeps arrow 0 and is rotated instead, so choosing a picture as well would
        // turn it twice.
        if (l_bSystemCursor && std::sqrt(l_aVector[0] * l_aVector[0] + l_aVector[1] * l_aVector[1]) > 0.0001f) {
            l_nArrow = DirectionArrow(l_aVector[0], l_aVector[1]);
        }
        // Running uses cursors 59 to 74 and walking 75 to 90, one for each of the 16 directions.
        // Pointing right while running gives 59 + 0.
        Cursor(l_bRun != 0 ? 59 + l_nArrow : 75 + l_nArrow, 1, 0);
        if (l_bDrawnPointer) {
            TurnDrawnPointer(std::atan2(l_aVector[1], l_aVector[0]) * 57.29578f);
        }
    } else if (l_pUnder != nullptr) {
        // 5.
        Cursor(1, 0, 1);
    } else {
        // 6.
        Vector l_vHit{0.0f, 0.0f, 0.0f};
        int32_t l_bWalkable = 0;
        const int l_nKind = PickWorldUnderMouse(&l_pHovered, &l_vHit, &l_bWalkable, 1);
        if (l_nKind == kPickSurface) {
            CQDCTrigger* l_pTrigger = l_pHovered != nullptr ? l_pHovered->AsClientTrigger() : nullptr;
            CQDCDoor* l_pDoor = l_pHovered != nullptr ? l_pHovered->AsClientDoor() : nullptr;
            if (l_bWalkable == 0) {
                Cursor(5, 1, 1);
            } else if (l_pDoor != nullptr) {
                // The walkable ground of a door that leads elsewhere.
                if (CGuiTargetPicker::GetActive() == nullptr) {
                    Cursor(21, 0, 1);
                }
            } else if (l_pTrigger != nullptr) {
                Cursor(l_pTrigger->m_bTrap != 0 ? 3 : l_pTrigger->m_nCursorId, 0, 1);
                // A plain trigger lights up under the mouse and stays lit while it is there: the
                // other highlights go dark first, and this frame's reset below leaves it alone.
                if (l_pTrigger->m_bTrap == 0) {
                    if (l_pTrigger->m_bHighlighted == 0) {
                        if (l_pArea != nullptr) {
                            l_pArea->ClearHighlights();
                        }
                        l_pTrigger->SetHighlighted(1);
                    }
                    l_bTriggerLit = true;
                }
            } else {
                Cursor(3, 0, 1);
            }
            // Surfaces are not highlighted as objects. Clearing the pointer, once trigger and door
            // have been read from it, makes step 8 end the highlight of the object hovered before.
            l_pHovered = nullptr;
        } else if (l_nKind == kPickObject) {
            int32_t l_nCursor = 1;
            // Zero here includes a transition door, which has just been made see-through.
            // Returning at once skips the area's ClearHighlights in step 8.
            if (GetObjectHover(l_pHovered, &l_nCursor, l_aColor) == 0) {
                EndHighlight(s_oidLastHovered);
                s_oidLastHovered = kInvalidObjectId;
                return;
            }
            Cursor(l_nCursor, 0, 1);
            l_bColor = true;
        } else {
            Cursor(5, 1, 1);
            TurnDrawnPointer(0.0f);
            EndHighlight(s_oidLastHovered);
            s_oidLastHovered = kInvalidObjectId;
            if (l_pArea != nullptr) {
                l_pArea->ClearHighlights();
            }
            return;
        }
        // 7.
        TurnDrawnPointer(0.0f);
    }
    // 8.
    if (l_pArea != nullptr && !l_bTriggerLit) {
        // Must come before the new highlight is set below, since it clears those of the area.
        l_pArea->ClearHighlights();
    }
    const uint32_t l_oidHovered = l_pHovered != nullptr ? l_pHovered->m_idSelf : kInvalidObjectId;
    // Selection changes only when the hovered id does, and the old object is released before the
    // new one is selected. The colour below is set again on each update, because the area's
    // highlights were cleared just above.
    if (l_oidHovered != s_oidLastHovered) {
        EndHighlight(s_oidLastHovered);
        if (l_pHovered != nullptr) {
            l_pHovered->Select();
        }
    }
    s_oidLastHovered = l_oidHovered;
    if (l_pHovered != nullptr && l_bColor) {
        l_pHovered->SetHighlight(l_aColor[0], l_aColor[1], l_aColor[2], 0, 0);
    }
}

// Returns 1 when the press is used up and 0 when OnSelectPress should go on and walk. A drag-walk
// or an open selection box passes over creatures, and a click on the own creature does nothing of
// its own.
int CQDClientAppInternal::ClickCreature(CQDCCreature* a_pCreature)
{
    using namespace qdc_world_pick;
    if (m_nClickMode == kClickRepeat || m_bBoxSelecting != 0) {
        return 0;
    }
    CQDCCreature* l_pPlayer = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
    if (a_pCreature == l_pPlayer) {
        return 0;
    }
    // The game master's clicks apply while there is no player creature or its associate type is 0
    // or 8. With any other type the click behaves as an ordinary player's.
    const bool l_bDungeonMaster =
        m_pApp != nullptr && m_pApp->IsDungeonMasterClient() != 0 &&
        (l_pPlayer == nullptr || l_pPlayer->m_nAssociateType == 0 || l_pPlayer->m_nAssociateType == 8);
    const bool l_bShift = IsHeld(kStateShift);
    // Without Shift a game master's click selects and sends neither attack nor talk: Control adds
    // the creature to the selection, a plain click replaces the selection with it.
    if (l_bDungeonMaster && !l_bShift && m_pModule != nullptr) {
        CQDCSelectionSet& r_set = m_pModule->m_selectionSet;
        if (IsHeld(kStateControl)) {
            r_set.Change(a_pCreature->m_idSelf, CQDCSelectionSet::kAdd, 1);
        } else {
            r_set.ReplaceCurrent({a_pCreature->m_idSelf});
        }
        r_set.Refresh(1);
        return 1;
    }
    if (m_pClientMessage == nullptr) {
        return 1;
    }
    // With Shift and a selection the click attacks whatever the creature's reputation. With an
    // empty selection it falls through to the ordinary rules below.
    if (l_bDungeonMaster && l_bShift && m_pModule != nullptr && !m_pModule->m_selectionSet.GetCurrentIds().empty()) {
        m_pClientMessage->SendAttackObject(a_pCreature->m_idSelf);
        return 1;
    }
    // Must come before the hostility test, or a dead hostile creature would be attacked instead of
    // receiving this request.
    if (a_pCreature->m_nMovementWord == 0 && a_pCreature->m_bDeadBody == 1) {
        m_pClientMessage->SendInputMinor11(a_pCreature->m_idSelf, 0, 0);
        return 1;
    }
    if (a_pCreature->m_nReactionByte >= 2) {
        m_pClientMessage->SendAttackObject(a_pCreature->m_idSelf);
        return 1;
    }
    const bool l_bMasterFits = a_pCreature->m_oidMaster == QD_OBJECT_INVALID ||
                               (l_pPlayer != nullptr && a_pCreature->m_oidMaster == l_pPlayer->m_idSelf);
    // A creature that may not be talked to still uses up the press, so the player does not walk
    // into it.
    if (l_pPlayer == nullptr || l_pPlayer->m_oidMaster != QD_OBJECT_INVALID || !l_bMasterFits) {
        return 1;
    }
    m_pClientMessage->SendTalkTo(a_pCreature->m_idSelf);
    return 1;
}

// Either asks for the item to be picked up, or returns 0 so that OnSelectPress can start a drag.
int CQDClientAppInternal::ClickItem(CQDCItem* a_pItem)
{
    if (m_nClickMode == kClickRepeat || m_bBoxSelecting != 0) {
        return 0;
    }
    if (CQDCCreature* l_pHolder = a_pItem->GetPossessor()) {
        return ClickCreature(l_pHolder);
    }
    // ---- dragging an item off the ground ----
    // With the inventory open the press drags the item there instead of picking it up.
    if (m_pGuiInGame != nullptr && m_pGuiInGame->m_pInventoryPanel != nullptr &&
        m_pGuiInGame->m_pInventoryPanel->IsOpen()) {
        PlayGuiSound(CResRef("it_pickup"), 0);
        // Zero leaves the press unconsumed, which is what lets OnSelectPress reach its drag step.
        // Returning 1 would end the press there.
        return 0;
    }
    // ---- end dragging an item off the ground ----
    CQDCCreature* l_pPlayer = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
    // The same condition as in GetObjectHover. A creature that may not take the item sends
    // nothing, but the press is still used up and does not turn into a walk.
    if (l_pPlayer != nullptr && (l_pPlayer->m_oidMaster == QD_OBJECT_INVALID ||
                                 qdc_world_pick::IsAssociateSelfDirected(l_pPlayer->m_nAssociateType))) {
        l_pPlayer->RequestInventoryMinor5Or9(a_pItem->m_idSelf);
    }
    return 1;
}

// A transition is walked through and any other door is used. Both consume the press, even if there
// is no message object to send the walk with.
int CQDClientAppInternal::ClickDoor(CQDCDoor* a_pDoor)
{
    if (m_nClickMode == kClickRepeat || m_bBoxSelecting != 0) {
        return 0;
    }
    if (a_pDoor->IsTransition() != 0) {
        // Through the door: the server moves the player on when the walk reaches it.
        if (m_pClientMessage != nullptr) {
            // A door the area lists but that keeps no area of its own stands in the area shown:
            // the server refuses a walk that names no area.
            CQDCArea* l_pArea = a_pDoor->GetArea();
            if (l_pArea == nullptr && m_pModule != nullptr) {
                l_pArea = m_pModule->GetCurrentArea();
            }
            // The door's own id goes along as the walk's target, which ties the walk to this door
            // and not merely to its position.
            m_pClientMessage->SendMoveToPoint(l_pArea != nullptr ? l_pArea->m_idSelf : kInvalidObjectId,
                                              a_pDoor->GetPosition(), 0, IsPointerFarFromPlayer(), 0, 0,
                                              a_pDoor->m_idSelf);
        }
        return 1;
    }
    a_pDoor->RequestUse();
    return 1;
}

// Returns 0 when the player creature is missing or directed by a master. The press then goes on as
// a walk to the placeable's position.
int CQDClientAppInternal::ClickPlaceable(CQDCPlaceable* a_pPlaceable)
{
    if (m_nClickMode == kClickRepeat || m_bBoxSelecting != 0) {
        return 0;
    }
    CQDCCreature* l_pPlayer = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
    if (l_pPlayer != nullptr && (l_pPlayer->m_oidMaster == QD_OBJECT_INVALID ||
                                 qdc_world_pick::IsAssociateSelfDirected(l_pPlayer->m_nAssociateType))) {
        a_pPlaceable->RequestUse();
        return 1;
    }
    return 0;
}

// ---- dragging an item off the ground ----
int32_t CQDClientAppInternal::OnGroundDragReport(int32_t a_nFlags, CGuiDragTracker* /*a_pTracker*/,
                                                 CHitInfo* /*a_pHit*/)
{
    // The drag's end, wherever it ended: the world no longer lends the item, and the inventory
    // takes down the outlines it showed for it (the panel is asked again: it may have gone).
    if ((a_nFlags & CGuiMan::kDragDropIcon) != 0) {
        m_oidGroundDragItem = kInvalidObjectId;
        if (m_pGuiInGame != nullptr && m_pGuiInGame->m_pInventoryPanel != nullptr) {
            m_pGuiInGame->m_pInventoryPanel->ClearFitOutlines();
        }
    }
    return a_nFlags;
}
// ---- end dragging an item off the ground ----

void CQDClientAppInternal::OnSelectPress(int32_t a_bDoubleClick)
{
    using namespace qdc_world_pick;
    CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
    // 1.
    m_bSelectPressed = 1;
    // Only a fresh press is offered to the GUI. While the button is held for a walk or a box,
    // repeated calls go straight to the world, so moving over a panel does not interrupt them.
    if (m_bSelectHeld != 1 && l_pGui != nullptr && l_pGui->OnLeftButtonDown(a_bDoubleClick) != 0) {
        return;
    }
    // 2.
    if ((m_nCutsceneMode != 0 && m_nCutsceneValue == 0) || m_pModule == nullptr ||
        m_pModule->GetEngineCamera() == nullptr) {
        return;
    }
    // 3.
    CQDCObject* l_pObject = nullptr;
    Vector l_vHit{0.0f, 0.0f, 0.0f};
    int32_t l_bWalkable = 0;
    const int l_nKind = PickWorldUnderMouse(&l_pObject, &l_vHit, &l_bWalkable, 1);
    uint32_t l_oidWalkTarget = kInvalidObjectId;
    int32_t l_bMarker = 1;
    bool l_bConsumed = false;
    CQDCCreature* l_pPlayer = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
    if (l_nKind == kPickObject && l_pObject != nullptr) {
        int l_nAnswer = 0;
        if (CQDCCreature* l_pCreature = l_pObject->AsClientCreature()) {
            l_nAnswer = ClickCreature(l_pCreature);
        } else if (CQDCItem* l_pItem = l_pObject->AsClientItem()) {
            l_nAnswer = ClickItem(l_pItem);
        } else if (CQDCPlaceable* l_pPlaceable = l_pObject->AsClientPlaceable()) {
            l_nAnswer = ClickPlaceable(l_pPlaceable);
        } else if (CQDCDoor* l_pDoor = l_pObject->AsClientDoor()) {
            l_nAnswer = ClickDoor(l_pDoor);
        }
        // An answer other than 0 ends the press in step 5. An unconsumed one carries on with the
        // object's own position, not the point where the ray met its model.
        if (l_nAnswer != 0) {
            l_bConsumed = true;
            m_pModule->OnPlayerActed();
        }
        l_vHit = l_pObject->GetPosition();
    } else if (l_nKind == kPickSurface) {
        CQDCTrigger* l_pTrigger = l_pObject != nullptr ? l_pObject->AsClientTrigger() : nullptr;
        CQDCDoor* l_pDoor = l_pObject != nullptr ? l_pObject->AsClientDoor() : nullptr;
        // A trap is not named as the walk's target, nor is anything during a drag-walk; the walk
        // then has just a point.
        if (m_nClickMode != kClickRepeat && ((l_pTrigger != nullptr && l_pTrigger->m_bTrap == 0) ||
                                             (l_pDoor != nullptr && l_pDoor->IsTransition() != 0))) {
            l_oidWalkTarget = l_pObject->m_idSelf;
        }
        l_bMarker = l_bWalkable;
    } else if (l_pPlayer != nullptr) {
        // Nothing was hit, so the walk aims at the mouse ray's crossing with the creature's own
        // height. If there is no crossing the point stays zero and step 5 ends the press. No
        // marker is shown, since no ground was found there.
        IntersectMouseRay(l_pPlayer->GetPosition().z, l_vHit);
        m_bSelectHeld = 1;
        l_bMarker = 0;
    }
    // 4. The player's choice of targeting feedback decides whether the walk shows its marker.
    if (const CQDClientOptions* l_pOptions = m_pApp != nullptr ? m_pApp->GetOptions() : nullptr) {
        // Mode 0 never shows the marker. Mode 1 shows it only while the pause state is 2. Other
        // modes keep what the pick decided.
        if (l_pOptions->m_nTargetingFeedbackMode == 0 ||
            (l_pOptions->m_nTargetingFeedbackMode == 1 && GetPauseState() != 2)) {
            l_bMarker = 0;
        }
    }
    // 5.
    const float l_fLength = std::sqrt(l_vHit.x * l_vHit.x + l_vHit.y * l_vHit.y + l_vHit.z * l_vHit.z);
    // A point of zero length stands for no point found, because l_vHit starts at zero.
    if (l_bConsumed || l_fLength < 0.0001f) {
        return;
    }
    // 6. An item on the ground is dragged with a copy of its icon. Only a press that names no walk
    // target drags: one that leads the walk to a door or trigger is a walk.
    if (l_nKind == kPickObject && l_pObject != nullptr && l_pObject->AsClientItem() != nullptr &&
        l_pObject->AsClientItem()->GetPossessor() == nullptr && m_nClickMode != kClickRepeat &&
        l_oidWalkTarget == kInvalidObjectId) {
        // ---- dragging an item off the ground ----
        CQDCItem* l_pItem = l_pObject->AsClientItem();
        // An item without an icon cannot be dragged, and the press still ends here without a walk.
        if (l_pItem->GetIcon() != nullptr && l_pGui != nullptr) {
            // Set before the drag starts, so the item is already known when the drag reports.
            // OnGroundDragReport resets it and takes down the outlines.
            m_oidGroundDragItem = l_pItem->m_idSelf;
            // The inventory shows where the item would fit while it is carried.
            if (m_pGuiInGame != nullptr && m_pGuiInGame->m_pInventoryPanel != nullptr) {
                m_pGuiInGame->m_pInventoryPanel->ShowFitOutlines(l_pItem->m_idSelf);
            }
            l_pGui->StartDrag(nullptr, l_pItem->GetIcon(), this, &CQDClientAppInternal::OnGroundDragReport);
            if (m_pMouseCursor != nullptr) {
                m_pMouseCursor->SetCursor(92, 1, 0, 1);
            }
        }
        // ---- end dragging an item off the ground ----
        return;
    }
    // 7.
    const bool l_bDungeonMaster =
        m_pApp != nullptr && m_pApp->IsDungeonMasterClient() != 0 &&
        (l_pPlayer == nullptr || l_pPlayer->m_nAssociateType == 0 || l_pPlayer->m_nAssociateType == 8);
    int32_t l_bRun = 0;
    // A single fresh press walks however far away it lands. Running takes a double click, or a
    // held button with the pointer far from the creature. m_bMustWalk or either of the two low
    // mode bits rules it out.
    if (l_pPlayer != nullptr && l_pPlayer->m_bMustWalk == 0 && (l_pPlayer->m_nModeWord & 0x3) == 0 &&
        ((IsPointerFarFromPlayer() != 0 && m_bSelectHeld != 0) || a_bDoubleClick != 0)) {
        l_bRun = 1;
    }
    // Shift slows a run to a walk for a player. For the game master Shift moves the selection in
    // step 9 instead, so there it leaves the run as it is.
    if (l_bRun != 0 && IsHeld(kStateShift) && (!l_bDungeonMaster || (l_pPlayer != nullptr && l_pPlayer->m_nAssociateType == 7))) {
        l_bRun = 0;
    }
    // 8. The game master's selection box.
    if (l_bDungeonMaster && IsHeld(kStateControl)) {
        // The first call fixes the start corner and removes a box left from before; further calls
        // while the button is held move the opposite corner and redraw. OnSelectRelease turns the
        // two corners into a selection.
        if (m_bBoxSelecting == 0) {
            m_vBoxStart = l_vHit;
            m_vBoxCorner = l_vHit;
            m_bBoxSelecting = 1;
            if (m_pSelectionBox != nullptr) {
                m_pSelectionBox->Remove();
            }
        } else {
            m_vBoxCorner = l_vHit;
            if (m_pSelectionBox == nullptr) {
                m_pSelectionBox = std::make_unique<CQDCSelectionBox>();
            }
            CQDCArea* l_pArea = m_pModule->GetCurrentArea();
            m_pSelectionBox->Show(l_pArea != nullptr ? l_pArea->GetMainScene() : nullptr, m_vBoxStart, m_vBoxCorner,
                                  m_pModule->GetEngineCamera()->GetOrientation());
        }
        // Marks the press as held, so the next call skips the GUI and goes on stretching the box.
        m_bSelectHeld = 1;
        m_nSelectPressTime = static_cast<uint32_t>(g_pTavBase->m_pTimers->GetMicroseconds());
        return;
    }
    // 9.
    if (l_pPlayer == nullptr) {
        return;
    }
    if (l_bDungeonMaster && IsHeld(kStateShift)) {
        // The counter runs through one byte and wraps by hand: 254 becomes 255, and 255 becomes 0.
        l_pPlayer->m_nMovementCounter =
            l_pPlayer->m_nMovementCounter == 255 ? 0 : static_cast<uint8_t>(l_pPlayer->m_nMovementCounter + 1);
        if (m_pClientMessage != nullptr && m_pApp != nullptr) {
            // The game master's Shift walk moves the selection: those of it that stand in this area.
            CQDCArea* l_pArea = m_pModule->GetCurrentArea();
            const uint32_t l_oidHere = l_pArea != nullptr ? l_pArea->m_idSelf : 0;
            std::vector<CQDGroupMember> l_members;
            for (uint32_t l_oidMember : m_pModule->m_selectionSet.GetCurrentIds()) {
                const bool l_bHere = CQDCSelectionSet::IsInArea(m_pApp->GetClientCreature(l_oidMember), l_pArea);
                // Members elsewhere are not left out of the message: they are listed with the
                // invalid id in place of the area.
                l_members.push_back(CQDGroupMember{l_oidMember, l_bHere ? l_oidHere : kInvalidObjectId});
            }
            m_pClientMessage->SendGroupMoveToPoint(l_members, l_oidHere, l_pPlayer->GetAreaId(), l_vHit,
                                                   l_pPlayer->m_nMovementCounter != 0 ? 1 : 0, l_bRun, 0, m_nClickMode,
                                                   l_oidWalkTarget);
        }
        return;
    }
    // Only an accepted walk marks the button as held, so a refused one leaves the next press to be
    // offered to the GUI again.
    if (WalkToPoint(l_vHit.x, l_vHit.y, l_vHit.z, l_bRun, l_oidWalkTarget, l_bMarker) != 0) {
        m_bSelectHeld = 1;
        m_nSelectPressTime = static_cast<uint32_t>(g_pTavBase->m_pTimers->GetMicroseconds());
    }
}

// Ends whatever the press began. The drag-walk is closed first, because it is recognised by
// m_nClickMode, which is reset further down.
void CQDClientAppInternal::OnSelectRelease()
{
    CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
    m_bSelectPressed = 0;
    if (m_nClickMode == kClickRepeat) {
        if (m_pClientMessage != nullptr) {
            m_pClientMessage->SendInputMinor15();
        }
        CQDCArea* l_pArea = m_pModule != nullptr ? m_pModule->GetCurrentArea() : nullptr;
        // After a drag-walk the marker is put into the area's scene if one was wanted, so that it
        // shows where the walk is heading.
        if (m_pWalkOrder != nullptr && m_pWalkOrder->GetMarker() != nullptr && m_bWalkMarkerWanted != 0 &&
            l_pArea != nullptr) {
            m_pWalkOrder->GetMarker()->SetScene(l_pArea->GetMainScene());
        }
    }
    // Both resets come before the GUI hears of the release, so code it calls finds no press in
    // progress.
    m_bSelectHeld = 0;
    m_nClickMode = kClickOrdinary;
    if (l_pGui != nullptr) {
        l_pGui->OnLeftButtonUp();
    }
    if (m_bBoxSelecting != 0) {
        // Cleared even when there is no module, so that a later press starts a new box instead of
        // stretching this one.
        m_bBoxSelecting = 0;
        // The box's corners in the ground plane, along the camera's own axes.
        Camera* l_pCamera = m_pModule != nullptr ? m_pModule->GetEngineCamera() : nullptr;
        const std::array<Vector, 4> l_aBox = CQDCSelectionBox::Corners(
            m_vBoxStart, m_vBoxCorner, l_pCamera != nullptr ? l_pCamera->GetOrientation() : Quaternion{});
        const Vector l_aCorners[4] = {l_aBox[0], l_aBox[1], l_aBox[2], l_aBox[3]};
        if (m_pModule != nullptr) {
            m_pModule->m_selectionSet.BoxSelect(l_aCorners, 0, 0);
            // Taken after BoxSelect, so that it holds the ids the box has just chosen.
            m_aBoxSelection = m_pModule->m_selectionSet.GetCurrentIds();
        }
        if (m_pSelectionBox != nullptr) {
            m_pSelectionBox->Remove();
        }
    }
}

// Offers the press to the GUI, then opens the menu of what lies under the mouse: object, trigger
// or ground tile. Any cutscene mode blocks it, whereas OnSelectPress also looks at
// m_nCutsceneValue.
void CQDClientAppInternal::OnContextPress()
{
    CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
    if (l_pGui != nullptr && l_pGui->OnRightButtonDown() != 0) {
        return;
    }
    if (m_nCutsceneMode != 0 || m_pModule == nullptr || m_pModule->GetEngineCamera() == nullptr) {
        return;
    }
    CQDCObject* l_pObject = nullptr;
    Vector l_vHit{0.0f, 0.0f, 0.0f};
    int32_t l_bWalkable = 0;
    const int l_nKind = PickWorldUnderMouse(&l_pObject, &l_vHit, &l_bWalkable, 1);
    if (l_nKind == kPickObject && l_pObject != nullptr) {
        // The target id is set before the menu opens, so the menu can already read it.
        m_oidRadialTarget = l_pObject->m_idSelf;
        l_pObject->OpenContextMenu();
        return;
    }
    if (l_nKind != kPickSurface) {
        return;
    }
    // A trap, or any trigger while a game master shows them, has a menu of its own.
    CQDCTrigger* l_pTrigger = l_pObject != nullptr ? l_pObject->AsClientTrigger() : nullptr;
    // Triggers arrive as surfaces, so they are tested here and not in the object branch. A
    // transition that is no trap, with triggers not shown, goes on to the tile's menu.
    if (l_pTrigger != nullptr && (l_pTrigger->m_bTrap != 0 || qdc_world_pick::TriggersShown())) {
        m_oidRadialTarget = l_pTrigger->m_idSelf;
        l_pTrigger->OpenContextMenu();
        return;
    }
    // The ground has no object of its own. Resetting the target keeps the tile's menu from acting
    // on the object of an earlier one.
    m_oidRadialTarget = kInvalidObjectId;
    CQDCArea* l_pArea = m_pModule->GetCurrentArea();
    if (CQDCTile* l_pTile = l_pArea != nullptr ? l_pArea->GetTileAt(l_vHit) : nullptr) {
        l_pTile->OpenRadialMenu(l_vHit.x, l_vHit.y, l_vHit.z);
    }
}
