// The creature in its area: entering and leaving it, the explored-map bits of the area's tiles,
// and how close the creature must be to act on another object (use range).
//
// Use range by target kind: a creature is reached at both creature personal spaces + 0.3 (0.8
// when the target sits), an area-transition trigger from inside its polygon, another trigger at
// its nearest point + 0.5, a placeable at its use point + 0.5, a door at its nearest point + 0.75
// (height from the area), anything else at its position with the own personal space. The line
// of sight is tested between the two points raised by 1.0; distance is horizontal only.
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsambientsound.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"

namespace qdscreature_area {

using qdscreature_internal::App;

constexpr uint8_t kTypeTrigger = 7;
constexpr uint8_t kTypePlaceable = 9;
constexpr uint8_t kTypeDoor = 10;
// Added to both ends of the sight line, so that it does not run along the ground.
constexpr float kSightHeight = 1.0f;

// An invalid id or a missing application gives nullptr, so callers make one test.
CQDSArea* AreaById(uint32_t a_oidArea)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr && a_oidArea != QD_OBJECT_INVALID ? l_pApp->GetAreaById(a_oidArea) : nullptr;
}

CQDSObject* ServerObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pObject =
        l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

}  // namespace qdscreature_area

using namespace qdscreature_area;

// ---- Area membership ----

void CQDSCreature::AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bForce)
{
    if (a_pArea == nullptr) {
        return;
    }
    // Worked out first because RemoveFromArea resets m_oidArea, after which every area would look
    // like another one.
    const bool l_bOtherArea = m_oidArea != a_pArea->m_idSelf;
    m_bCompleteUpdateReached = 0;
    if ((l_bOtherArea || a_bForce != 0) && m_oidArea != QD_OBJECT_INVALID) {
        RemoveFromArea();
    }
    CServerTavApp* l_pApp = App();
    // Done before the player branch, which may return early, so a game master has the map explored
    // on the first of the two calls.
    if (l_bOtherArea && m_pStats != nullptr && m_pStats->m_bIsDM != 0) {
        SetAreaExplored(a_pArea->m_idSelf, 1);
    }
    CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(m_idSelf) : nullptr;
    // A player enters in two calls. The first finds another desired area, stores it with the
    // position and asks for the load; a later call for the same area finds m_oidDesiredArea equal,
    // skips this block and does the placement.
    if (l_pPlayer != nullptr && l_bOtherArea && a_pArea->m_idSelf != m_oidDesiredArea) {
        // The player loads the new area first; the placement ends when it reports it loaded.
        m_oidDesiredArea = a_pArea->m_idSelf;
        m_vDesiredAreaPosition[0] = a_fX;
        m_vDesiredAreaPosition[1] = a_fY;
        m_vDesiredAreaPosition[2] = a_fZ;
        m_bAreaLoaded = 0;
        if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
            l_pMessage->SendAreaLoad(l_pPlayer, a_pArea->m_idSelf, a_fX, a_fY, a_fZ, m_vOrientation, 0);
        }
        // While the area loads, the creature belongs to no area, though its position is already
        // set.
        m_oidArea = QD_OBJECT_INVALID;
        SetPosition(a_fX, a_fY, a_fZ, 1);
        return;
    }
    SetPosition(a_fX, a_fY, a_fZ, 1);
    if (l_bOtherArea || a_bForce != 0) {
        m_oidArea = a_pArea->m_idSelf;
        a_pArea->AddObjectToArea(m_idSelf, a_bForce != 0 ? 0 : 1);
    }
    m_oidArea = a_pArea->m_idSelf;
    // The arrival ends the request. Left in place, the id would make a later entry into this area
    // skip the load step.
    if (m_oidDesiredArea == a_pArea->m_idSelf) {
        m_oidDesiredArea = QD_OBJECT_INVALID;
    }
    // Levels 0 and 1 follow the presence of players; higher levels are kept.
    if (m_nAILevel == 0 && a_pArea->m_nPlayersInArea > 0) {
        SetCreatureAILevel(1);
    } else if (m_nAILevel == 1 && a_pArea->m_nPlayersInArea <= 0) {
        SetCreatureAILevel(0);
    }
    if (l_pPlayer != nullptr) {
        UpdateExploration();
    }
}

// The argument decides how much is undone. With an area given, perception is kept on both sides,
// as in the re-entry in ApplyPolymorph. Without one, the creature forgets what it perceived, and
// those in the area that perceived it lose their entries and are notified.
void CQDSCreature::RemoveFromArea(CQDSArea* a_pArea)
{
    CQDSArea* l_pArea = a_pArea != nullptr ? a_pArea : AreaById(m_oidArea);
    if (l_pArea != nullptr) {
        l_pArea->RemoveObjectFromArea(m_idSelf);
        if (a_pArea == nullptr) {
            m_lstPerception.SetSize(0);
            for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
                CQDSCreature* l_pOther = qdscreature_internal::CreatureById(l_pArea->m_aGameObjects[i]);
                CQDSPerceptionEntry* l_pEntry = l_pOther != nullptr ? l_pOther->GetPerceptionEntry(m_idSelf) : nullptr;
                if (l_pEntry == nullptr) {
                    continue;
                }
                // Heard and seen are lost as two perception events.
                const uint8_t l_nFlags = l_pEntry->m_nFlags;
                // The flags had to be copied before this call, since l_pEntry points into the list
                // that it changes.
                l_pOther->RemovePerceptionEntry(m_idSelf);
                // Value 1 reports that hearing was lost and 3 that sight was lost; an entry with
                // both flags posts two events.
                if ((l_nFlags & CQDSPerceptionEntry::kHeard) != 0) {
                    PostPerceptionLoss(l_pOther->m_idSelf, 1);
                }
                if ((l_nFlags & CQDSPerceptionEntry::kSeen) != 0) {
                    PostPerceptionLoss(l_pOther->m_idSelf, 3);
                }
            }
            if (m_pStats != nullptr && m_pStats->m_bIsPC != 0) {
                if (l_pArea->m_pAmbientSound != nullptr) {
                    l_pArea->m_pAmbientSound->SetBattleMusicOn(0);
                }
            }
        }
    }
    // Area and position are cleared even if no area was found. A caller that still needs the
    // position must copy it beforehand.
    m_oidArea = QD_OBJECT_INVALID;
    m_vPosition[0] = 0.0f;
    m_vPosition[1] = 0.0f;
    m_vPosition[2] = 0.0f;
}

void CQDSCreature::PostPerceptionLoss(uint32_t a_oidPerceiver, int32_t a_nHow)
{
    CServerTavApp* l_pApp = App();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    if (l_pMaster == nullptr) {
        return;
    }
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = 1;
    l_pEvent->SetObject(0, m_idSelf);
    l_pEvent->SetInteger(0, a_nHow);
    // Posted with no delay, with this creature as the caller and the perceiver as the target. A
    // result of 0 means that the event was not taken over, so it is deleted here.
    if (l_pMaster->AddEventAfterDelay(0, 0, m_idSelf, a_oidPerceiver, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent) == 0) {
        delete l_pEvent;
    }
}

// Calls itself for the associates of an associate, so the associate lists must not form a circle.
void CQDSCreature::PlaceAssociates()
{
    CServerTavApp* l_pApp = App();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    for (int32_t i = 0; i < m_lstAssociates.num; ++i) {
        CQDSCreature* l_pAssociate = qdscreature_internal::CreatureById(m_lstAssociates[i]);
        if (l_pAssociate == nullptr) {
            continue;
        }
        // The associate's own desired area comes first, then the area this creature is in, then
        // the one it is loading. The position comes from the same source as the area, since
        // coordinates of one area mean nothing in another.
        CQDSArea* l_pArea = l_pModule != nullptr ? l_pModule->GetArea(l_pAssociate->m_oidDesiredArea) : nullptr;
        const float* l_pFrom = l_pAssociate->m_vDesiredAreaPosition;
        if (l_pArea == nullptr) {
            l_pArea = AreaById(m_oidArea);
            l_pFrom = m_vPosition;
        }
        if (l_pArea == nullptr) {
            l_pArea = AreaById(m_oidDesiredArea);
            l_pFrom = m_vDesiredAreaPosition;
        }
        if (l_pArea == nullptr) {
            continue;
        }
        // Copied because l_pFrom may point at m_vDesiredAreaPosition, which AddToArea can
        // overwrite. The separate l_vWalkable leaves the point unchanged when no walkable one is
        // found.
        float l_vPoint[3] = {l_pFrom[0], l_pFrom[1], l_pFrom[2]};
        float l_vWalkable[3] = {0.0f, 0.0f, 0.0f};
        if (l_pArea->FindNearestWalkablePoint(l_vPoint, 20.0f, l_vWalkable) != 0) {
            for (int k = 0; k < 3; ++k) {
                l_vPoint[k] = l_vWalkable[k];
            }
        }
        l_pAssociate->AddToArea(l_pArea, l_vPoint[0], l_vPoint[1], l_vPoint[2], 0);
        l_pAssociate->PlaceAssociates();
        // Refreshed at once, without waiting for the next timed check.
        l_pAssociate->UpdatePerceptionList();
        if (l_pAssociate->GetIsPlayerControlled()) {
            l_pAssociate->UpdateExploration();
        }
        l_pAssociate->m_bAssociatePlacementPending = 0;
        l_pAssociate->ClearAllActions();
        // Time of day 1: not held, so the associate's next heartbeat check runs.
        l_pAssociate->m_nLastHeartbeatDay = 0;
        l_pAssociate->m_nLastHeartbeatTime = 1;
    }
}

// ---- Explored map ----

void CQDSCreature::SetAreaExplored(uint32_t a_oidArea, int a_bExplored)
{
    CQDSArea* l_pArea = AreaById(a_oidArea);
    uint8_t* l_pBlock = FindExploredBlock(a_oidArea);
    if (l_pArea == nullptr || l_pBlock == nullptr) {
        return;
    }
    // The smaller size wins, so an area with a larger map cannot write past the fixed block.
    const int32_t l_nBytes = l_pArea->m_nExploreBytes < kExploredBlock ? l_pArea->m_nExploreBytes : kExploredBlock;
    for (int32_t i = 0; i < l_nBytes; ++i) {
        // One byte covers eight tiles, so 0xff marks all eight as explored.
        l_pBlock[i] = a_bExplored != 0 ? 0xff : 0x00;
    }
    CServerTavApp* l_pApp = App();
    // After the map is wiped, a player gets the surroundings of the current position back right
    // away.
    if (a_bExplored == 0 && l_pApp != nullptr && l_pApp->GetPlayerByObjectId(m_idSelf) != nullptr) {
        UpdateExploration();
    }
}

namespace qdscreature_area {

// The byte and bit of a tile in the area's bitmap; false for a tile outside the area or the
// bitmap.
bool TileBit(const CQDSArea* a_pArea, int32_t a_nX, int32_t a_nY, int32_t& r_nByte, int32_t& r_nBit)
{
    if (a_nX < 0 || a_nY < 0 || a_nX >= a_pArea->m_nWidth || a_nY >= a_pArea->m_nHeight) {
        return false;
    }
    // Tiles are numbered row by row: with a width of 16, tile (3, 2) is number 35, which is byte
    // 4, bit 3.
    const int32_t l_nIndex = a_nX + a_nY * a_pArea->m_nWidth;
    r_nByte = l_nIndex / 8;
    r_nBit = l_nIndex % 8;
    return r_nByte < CQDSCreature::kExploredBlock;
}

}  // namespace qdscreature_area

void CQDSCreature::SetTileExplored(uint32_t a_oidArea, int32_t a_nX, int32_t a_nY)
{
    CQDSArea* l_pArea = AreaById(a_oidArea);
    uint8_t* l_pBlock = FindExploredBlock(a_oidArea);
    int32_t l_nByte = 0;
    int32_t l_nBit = 0;
    if (l_pArea != nullptr && l_pBlock != nullptr && TileBit(l_pArea, a_nX, a_nY, l_nByte, l_nBit)) {
        // The bit is added with OR, so the other seven tiles of the byte keep their state.
        l_pBlock[l_nByte] = static_cast<uint8_t>(l_pBlock[l_nByte] | (1u << l_nBit));
    }
}

// 0 stands for an unexplored tile and also for an unknown area, a missing block or a tile outside
// the map.
int CQDSCreature::GetTileExplored(uint32_t a_oidArea, int32_t a_nX, int32_t a_nY)
{
    CQDSArea* l_pArea = AreaById(a_oidArea);
    uint8_t* l_pBlock = FindExploredBlock(a_oidArea);
    int32_t l_nByte = 0;
    int32_t l_nBit = 0;
    if (l_pArea == nullptr || l_pBlock == nullptr || !TileBit(l_pArea, a_nX, a_nY, l_nByte, l_nBit)) {
        return 0;
    }
    return (l_pBlock[l_nByte] >> l_nBit) & 1;
}

int CQDSCreature::GetTileOfExploredBit(uint32_t a_oidArea, int32_t a_nByte, int32_t a_nBit, int32_t& r_nX,
                                       int32_t& r_nY)
{
    CQDSArea* l_pArea = AreaById(a_oidArea);
    if (l_pArea == nullptr || l_pArea->m_nWidth <= 0) {
        return 0;
    }
    // The reverse of TileBit: byte 4, bit 3 is number 35, which with a width of 16 gives x = 3 and
    // y = 2. The width is checked above because it is the divisor.
    const int32_t l_nIndex = a_nByte * 8 + a_nBit;
    r_nX = l_nIndex % l_pArea->m_nWidth;
    r_nY = l_nIndex / l_pArea->m_nWidth;
    return 1;
}

// ---- Use range ----

int CQDSCreature::GetUseRange(uint32_t a_oidTarget, float* r_vPoint, float& r_fReach)
{
    // Set before the first return, so r_fReach has a value even on failure, whereas r_vPoint is
    // left untouched then.
    r_fReach = GetPersonalSpace();
    CQDSObject* l_pTarget = ServerObject(a_oidTarget);
    if (l_pTarget == nullptr || l_pTarget->m_oidArea == QD_OBJECT_INVALID) {
        return 0;
    }
    // The target's position is the default; the cases below replace it where a nearer point
    // exists.
    for (int i = 0; i < 3; ++i) {
        r_vPoint[i] = l_pTarget->m_vPosition[i];
    }
    if (CQDSCreature* l_pCreature = l_pTarget->AsServerCreature()) {
        // Two creatures with a space of 0.5 reach each other at 1.3, or at 1.8 when the target
        // sits.
        r_fReach = GetCreaturePersonalSpace() + l_pCreature->GetCreaturePersonalSpace() +
                   (l_pCreature->m_oidOpenSitObject != QD_OBJECT_INVALID ? 0.8f : 0.3f);
        return 1;
    }
    switch (l_pTarget->m_nObjectType) {
    case kTypeTrigger:
        // An area transition keeps the default point and reach; GetIsInUseRange has tested its
        // polygon before it gets here.
        if (CQDSTrigger* l_pTrigger = l_pTarget->AsServerTrigger(); l_pTrigger != nullptr && !l_pTrigger->IsAreaTransition()) {
            l_pTrigger->FindNearestPointInside(m_vPosition, r_vPoint);
            r_fReach = GetPersonalSpace() + 0.5f;
        }
        break;
    case kTypePlaceable:
        if (CQDSPlaceable* l_pPlaceable = l_pTarget->AsServerPlaceable()) {
            l_pPlaceable->GetNearestUsePoint(m_vPosition, r_vPoint);
        }
        r_fReach = GetPersonalSpace() + 0.5f;
        break;
    case kTypeDoor:
        if (CQDSDoor* l_pDoor = l_pTarget->AsServerDoor()) {
            l_pDoor->GetNearestUsePoint(m_vPosition, 0, r_vPoint);
        }
        if (CQDSArea* l_pArea = AreaById(l_pTarget->m_oidArea)) {
            // The height is taken from the area at the chosen point, because the sight test uses
            // all three coordinates.
            r_vPoint[2] = l_pArea->ComputeHeight(r_vPoint[0], r_vPoint[1], r_vPoint[2]);
        }
        r_fReach = GetPersonalSpace() + 0.75f;
        break;
    default: break;
    }
    return 1;
}

int CQDSCreature::GetIsInUseRange(uint32_t a_oidTarget, float a_fExtra, int a_bSeeThrough)
{
    CQDSObject* l_pTarget = ServerObject(a_oidTarget);
    CQDSArea* l_pArea = AreaById(m_oidArea);
    // Coordinates can be compared only within one area, so a target elsewhere is out of range.
    if (l_pTarget == nullptr || l_pArea == nullptr || l_pTarget->m_oidArea != m_oidArea) {
        return 0;
    }
    CQDSTrigger* l_pTransition = l_pTarget->AsServerTrigger();
    // For a transition, standing inside the polygon decides alone: a_fExtra and the line of sight
    // play no part.
    if (l_pTransition != nullptr && l_pTransition->IsAreaTransition()) {
        return l_pTransition->IsPointInside(m_vPosition[0], m_vPosition[1], m_vPosition[2]) != 0 ? 1 : 0;
    }
    float l_vPoint[3] = {0.0f, 0.0f, 0.0f};
    float l_fReach = 0.0f;
    if (GetUseRange(a_oidTarget, l_vPoint, l_fReach) == 0) {
        return 0;
    }
    float l_vHit[3] = {0.0f, 0.0f, 0.0f};
    uint32_t l_oidDoor = QD_OBJECT_INVALID;
    // The creature and the target are passed by id along with the two end points. The hit point
    // and the door id are outputs that this function does not use.
    if (l_pArea->TestLineOfSight(m_vPosition[0], m_vPosition[1], m_vPosition[2] + kSightHeight, l_vPoint[0],
                                 l_vPoint[1], l_vPoint[2] + kSightHeight, l_vHit, &l_oidDoor, m_idSelf, a_oidTarget,
                                 a_bSeeThrough) == 0) {
        return 0;
    }
    const float l_fDX = l_vPoint[0] - m_vPosition[0];
    const float l_fDY = l_vPoint[1] - m_vPosition[1];
    // The 0.1 is slack on top of the reach. For a door, a personal space of 0.5 and no extra, the
    // range is 1.35; an offset of (1.0, 0.9) gives 1.81 against 1.8225 and is still in range.
    const float l_fRange = l_fReach + a_fExtra + 0.1f;
    return l_fRange * l_fRange >= l_fDX * l_fDX + l_fDY * l_fDY ? 1 : 0;
}
