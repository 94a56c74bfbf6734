/*
 * Implements a door: its open state, its place in an area, the events that open, close, damage or
 * destroy it, its trap, and its loading and saving. The animation leads the open state:
 * GetOpenState derives the state from it, and SetOpenState changes both along with the area's view
 * and the creatures in the way. Events arrive in EventHandler, which passes script events to
 * HandleScriptEvent; both update the door's records before running the matching script slot.
 * LoadDoor must have read the appearance before the walk mesh is loaded, and the mesh must exist
 * before AddToArea can register the door's box.
 */
#include "serverworld/qdsdoor.h"

#include <algorithm>
#include <cmath>

#include "gamegeometry/qddoorwalkmesh.h"
#include "gamegeometry/qdstile.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdseventrecords.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"
#include "tavbase/twoda.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsdoor_detail {

constexpr uint32_t kFeedbackTrap = 82;
constexpr int32_t kHardnessDamageMask = 4103;
constexpr int32_t kEffectDamageResistance = 2;
// File label of each script slot.
const char* const kScriptLabels[CQDSDoor::kScripts] = {
    "OnOpen",   "OnClosed",       "OnDamaged", "OnDeath",       "OnDisarm", "OnHeartbeat", "OnLock",      "OnMeleeAttacked",
    "OnSpellCastAt", "OnTrapTriggered", "OnUnlock", "OnUserDefined", "OnClick", "OnDialog",    "OnFailToOpen"};
// The order the slots are written in.
constexpr int kSaveOrder[CQDSDoor::kScripts] = {1, 2, 3, 4, 5, 6, 7, 0, 8, 9, 10, 11, 12, 14, 13};

// Null for an invalid or unknown id and for a game object that has no server side, so callers need
// a single null check.
CQDSObject* DoorSideObject(uint32_t a_oid)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pGame = l_pApp != nullptr && a_oid != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oid) : nullptr;
    return l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
}

// The comparison ignores case: "Default" in a file counts as well.
bool IsDefault(const CTavString& a_sScript) { return a_sScript.LowerCase() == CTavString("default"); }

// An animation that stands for no open state leaves the stored state in force, so a passing
// animation does not make the door count as closed.
int32_t StateOfAnimation(int32_t a_nAnimation, int32_t a_nStored)
{
    switch (a_nAnimation) {
    case CQDSDoor::ANIMATION_CLOSED: return 0;
    case CQDSDoor::ANIMATION_OPEN1: return 1;
    case CQDSDoor::ANIMATION_OPEN2: return 2;
    case CQDSDoor::ANIMATION_DESTROYED: return 3;
    default: return a_nStored;
    }
}

// An exact zero point is how this code marks a use point that does not exist.
bool IsZero(const float* a_vPoint) { return a_vPoint[0] == 0.0f && a_vPoint[1] == 0.0f && a_vPoint[2] == 0.0f; }

}  // namespace qdsdoor_detail

// Null also when the id belongs to an object that is not a door.
CQDSDoor* GetServerDoor(uint32_t a_oidDoor)
{
    CQDSObject* l_pObject = qdsdoor_detail::DoorSideObject(a_oidDoor);
    return l_pObject != nullptr ? l_pObject->AsServerDoor() : nullptr;
}

// The slots start as "default" and not empty, which matters later: for the conversation, click and
// trap scripts "default" is replaced by a standard script.
CQDSDoor::CQDSDoor(uint32_t a_nId) : CQDSObject(QD_OBJECT_TYPE_DOOR, a_nId, 1, 1)
{
    m_nAnimation = ANIMATION_CLOSED;
    for (auto& r_sScript : m_sScripts) {
        r_sScript = CTavString("default");
    }
    JoinAIMaster(this);
}

CQDSDoor::~CQDSDoor()
{
    // The door leaves its area first, so that no tile, box or trap list keeps its id. After
    // HandleDestroy this is a second call, which finds no area left.
    RemoveFromArea();
    LeaveAIMasterAndTagTable(this);
}

// ---- State ----

int32_t CQDSDoor::GetOpenState()
{
    // A door without a visible model reports 3, the destroyed state, whatever its animation.
    // Otherwise the stored state is brought up to date here, which is why a getter changes the
    // door.
    if (m_bVisibleModel == 0) {
        return 3;
    }
    m_nOpenState = static_cast<uint8_t>(qdsdoor_detail::StateOfAnimation(m_nAnimation, m_nOpenState));
    return m_nOpenState;
}

// Sets the state (0 closed, 1 and 2 open to either side, 3 destroyed) together with its animation.
// Without an area, as while loading, the view and creature steps are skipped.
void CQDSDoor::SetOpenState(int32_t a_nState)
{
    // A door without a visible model can be in no state but 3.
    const int32_t l_nState = m_bVisibleModel == 0 ? 3 : a_nState;
    const int32_t l_nOld = m_nOpenState;
    m_nOpenState = static_cast<uint8_t>(l_nState);
    static constexpr int32_t kAnimations[4] = {ANIMATION_CLOSED, ANIMATION_OPEN1, ANIMATION_OPEN2, ANIMATION_DESTROYED};
    if (l_nState >= 0 && l_nState < 4) {
        SetAnimation(kAnimations[l_nState]);
    }
    CQDSArea* l_pArea = GetArea();
    // States 1 to 3 let players see through the doorway, so what they have explored is worked out
    // again. Closing does not need this.
    if (l_nState >= 1 && l_nState <= 3 && l_pArea != nullptr) {
        l_pArea->RefreshExplorationForPlayers();
    }
    // The door leaf has moved, so creatures standing in its box are pushed out. This runs only on
    // a real change and not for a destroyed door; the last argument is 1 when the door closes.
    if (l_nState != l_nOld && l_nState != 3 && l_pArea != nullptr) {
        l_pArea->MoveCreaturesOutOfBox(m_vPosition, m_vBoxMin, m_vBoxMax, m_idSelf, l_nState == 0 ? 1 : 0);
    }
}

// Finds where a transition leads. The remembered id is tried first, and if no door answers to it
// any more, the target is looked up again by tag. A target that is not a door fails the first test
// each time and is therefore found by tag on every call.
CQDSObject* CQDSDoor::GetTransitionTarget()
{
    if (IsAreaTransition() == 0) {
        return nullptr;
    }
    if (CQDSDoor* l_pDoor = GetServerDoor(m_oidLinkedTo)) {
        return l_pDoor;
    }
    CQDSModule* l_pModule = Module();
    if (l_pModule == nullptr || m_sLinkedTo.IsEmpty()) {
        return nullptr;
    }
    const uint32_t l_oidFound = l_pModule->FindObjectByTag(m_sLinkedTo, 0);
    CQDSObject* l_pFound = qdsdoor_detail::DoorSideObject(l_oidFound);
    if (l_pFound != nullptr) {
        m_oidLinkedTo = l_oidFound;
    }
    return l_pFound;
}

// The linked door, or null if the target is no door or is this door itself. EventHandler relies on
// that to keep a door from opening its own state a second time.
CQDSDoor* CQDSDoor::GetDestinationDoor()
{
    CQDSObject* l_pTarget = GetTransitionTarget();
    CQDSDoor* l_pDoor = l_pTarget != nullptr ? l_pTarget->AsServerDoor() : nullptr;
    return l_pDoor != this ? l_pDoor : nullptr;
}

int CQDSDoor::IntersectsSegment(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fZ1, float a_fZ2,
                                int /*a_bFlag*/)
{
    int32_t l_nShape = 0;
    switch (m_nAnimation) {
    case ANIMATION_CLOSED: l_nShape = 0; break;
    case ANIMATION_OPEN1: l_nShape = 1; break;
    case ANIMATION_OPEN2: l_nShape = 2; break;
    case ANIMATION_DESTROYED: return 1;
    default: return 0;
    }
    // Without a mesh there is nothing to hit.
    if (m_pWalkMesh == nullptr) {
        return 0;
    }
    // TestSegmentInArea answers 0 when the segment is blocked, so the result is turned round: this
    // method returns 1 for a hit. The two heights may come in either order and are sorted for the
    // mesh.
    return m_pWalkMesh->TestSegmentInArea(l_nShape, m_vPosition, m_vOrientation[0], m_vOrientation[1], a_fX1, a_fY1,
                                          a_fX2, a_fY2, std::min(a_fZ1, a_fZ2), std::max(a_fZ1, a_fZ2), 0.0f) == 0
               ? 1
               : 0;
}

// The opposite sense to IntersectsSegment: the mesh's answer is passed on unchanged, and a door
// without a mesh gives 1, meaning the way is free.
int CQDSDoor::TestWalkMeshSegment(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom, float a_fTop,
                                  float a_fRadius)
{
    if (m_pWalkMesh == nullptr) {
        return 1;
    }
    return m_pWalkMesh->TestSegmentInArea(GetOpenState(), m_vPosition, m_vOrientation[0], m_vOrientation[1], a_fX1,
                                          a_fY1, a_fX2, a_fY2, a_fBottom, a_fTop, a_fRadius);
}

// Gives a use point in area coordinates for the given animation. The result is 0, 0, 0 when there
// is no mesh or the mesh has no such point, and callers test for that.
void CQDSDoor::GetUsePoint(int32_t a_nAnimation, int32_t a_nIndex, float* r_vPoint)
{
    r_vPoint[0] = r_vPoint[1] = r_vPoint[2] = 0.0f;
    if (m_pWalkMesh == nullptr) {
        return;
    }
    // Apart from the two open animations, the closed shape's points are used.
    const int32_t l_nShape = a_nAnimation == ANIMATION_OPEN1 ? 1 : (a_nAnimation == ANIMATION_OPEN2 ? 2 : 0);
    const float* l_pUse = m_pWalkMesh->GetUsePoint(l_nShape, a_nIndex);
    if (qdsdoor_detail::IsZero(l_pUse)) {
        return;
    }
    // The door mesh's own frame, as its bounds place it.
    const float l_fFX = m_vOrientation[0];
    const float l_fFY = m_vOrientation[1];
    // Turns the mesh's point by the door's facing and moves it to the door. With the door at (10,
    // 20) facing (1, 0), a use point at (2, 1) lands at x = 10 - 1 = 9 and y = 20 + 2 = 22; facing
    // (0, 1) would add the point unturned, giving (12, 21).
    r_vPoint[0] = m_vPosition[0] + l_fFY * l_pUse[0] - l_fFX * l_pUse[1];
    r_vPoint[1] = m_vPosition[1] + l_fFX * l_pUse[0] + l_fFY * l_pUse[1];
    r_vPoint[2] = m_vPosition[2] + l_pUse[2];
}

// Picks the point from which a creature at a_vPosition should use the door. The points of the
// current shape compete first, then those of the closed shape, and the door's own position is the
// last resort, so r_vPoint is filled in every case.
void CQDSDoor::GetNearestUsePoint(const float* a_vPosition, int a_bClosedOnly, float* r_vPoint)
{
    CQDSArea* l_pArea = GetArea();
    // Without an area there is no surface to ask, and every point counts as walkable.
    auto l_fnWalkable = [l_pArea](const float* a_vPoint) {
        return l_pArea == nullptr || l_pArea->GetSurfaceWalkable(a_vPoint[0], a_vPoint[1], a_vPoint[2]) != 0;
    };
    // Distance is measured flat; a difference in height does not count.
    auto l_fnDistance = [a_vPosition](const float* a_vPoint) {
        const float l_fX = a_vPoint[0] - a_vPosition[0];
        const float l_fY = a_vPoint[1] - a_vPosition[1];
        return std::sqrt(l_fX * l_fX + l_fY * l_fY);
    };
    const int32_t l_nAnimation = a_bClosedOnly != 0 ? static_cast<int32_t>(ANIMATION_CLOSED) : m_nAnimation;
    float l_vPoints[2][3];
    GetUsePoint(l_nAnimation, 0, l_vPoints[0]);
    GetUsePoint(l_nAnimation, 1, l_vPoints[1]);
    const float* l_pWinner = nullptr;
    // This limit matters only while no point has won: a point of the closed shape must then lie
    // within 1000 units. A winner replaces it with its own distance.
    float l_fBest = 1000.0f;
    // The first point wins only if it is strictly nearer and walkable; a tie goes to the second.
    if (l_fnDistance(l_vPoints[0]) < l_fnDistance(l_vPoints[1]) && l_fnWalkable(l_vPoints[0])) {
        l_pWinner = l_vPoints[0];
    } else if (l_fnWalkable(l_vPoints[1])) {
        l_pWinner = l_vPoints[1];
    }
    if (l_pWinner != nullptr) {
        l_fBest = l_fnDistance(l_pWinner);
    }
    // Declared outside the block that fills it, because l_pWinner may point into it until the copy
    // at the end.
    float l_vClosed[2][3];
    if (m_nAnimation != ANIMATION_CLOSED) {
        for (int i = 0; i < 2; ++i) {
            GetUsePoint(ANIMATION_CLOSED, i, l_vClosed[i]);
            if (l_fnDistance(l_vClosed[i]) < l_fBest && l_fnWalkable(l_vClosed[i])) {
                l_pWinner = l_vClosed[i];
                l_fBest = l_fnDistance(l_vClosed[i]);
            }
        }
    }
    // A zero point means the mesh has no use point there, and it must not send a creature to the
    // area's origin.
    if (l_pWinner == nullptr || qdsdoor_detail::IsZero(l_pWinner)) {
        l_pWinner = m_vPosition;
    }
    for (int k = 0; k < 3; ++k) {
        r_vPoint[k] = l_pWinner[k];
    }
}

// ---- Area ----

void CQDSDoor::AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bRunScripts)
{
    // The door leaves its former area first, or its id would stay in the old tiles and door boxes.
    // Passing a null area therefore simply removes it.
    RemoveFromArea();
    if (a_pArea == nullptr) {
        return;
    }
    SetArea(a_pArea);
    SetPosition(a_fX, a_fY, a_fZ, 1);
    a_pArea->AddObjectToArea(m_idSelf, a_bRunScripts);
    // The bounds stay in m_vBoxMin and m_vBoxMax, where SetOpenState takes them to move creatures
    // out of the way.
    if (m_pWalkMesh != nullptr && m_pWalkMesh->GetBounds(a_fX, a_fY, a_fZ, m_vOrientation[0], m_vOrientation[1],
                                                         m_vBoxMin, m_vBoxMax) != 0) {
        a_pArea->AddDoorBox(m_idSelf, m_vBoxMin, m_vBoxMax);
    }
    // The corners of a one-unit square around the door decide which 10-unit tiles list it, so a
    // door on a border belongs to the tiles on both sides. At x = 19.8, y = 5 the corners lie at x
    // 19.3 and 20.3, which gives columns 1 and 2 in row 0: four corners, two tiles.
    for (float l_fDY : {-0.5f, 0.5f}) {
        for (float l_fDX : {-0.5f, 0.5f}) {
            const auto l_nColumn = static_cast<int32_t>(std::floor((a_fX + l_fDX) / 10.0f));
            const auto l_nRow = static_cast<int32_t>(std::floor((a_fY + l_fDY) / 10.0f));
            CQDSTile* l_pTile = a_pArea->GetTileAt(l_nColumn, l_nRow);
            // Several corners usually fall on the same tile, and the door is listed there once.
            if (l_pTile == nullptr ||
                std::find(l_pTile->m_aDoors.begin(), l_pTile->m_aDoors.end(), m_idSelf) != l_pTile->m_aDoors.end()) {
                continue;
            }
            l_pTile->m_aDoors.push_back(m_idSelf);
            // The tiles are remembered so that RemoveFromArea can find them without working them
            // out from the position again.
            m_aTiles.emplace_back(l_nColumn, l_nRow);
        }
    }
}

void CQDSDoor::LeaveTrapList()
{
    // Needs the door's area still set, so it has to run before RemoveFromArea clears it.
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return;
    }
    int32_t l_nListed = 0;
    for (int32_t i = 0; i < l_pArea->m_aTrapObjects.num; ++i) {
        l_nListed += l_pArea->m_aTrapObjects[i] == m_idSelf ? 1 : 0;
    }
    // The id is taken out when the list holds it exactly once.
    if (l_nListed == 1) {
        l_pArea->m_aTrapObjects.Remove(m_idSelf);
    }
}

void CQDSDoor::RemoveFromArea()
{
    // The area is asked to drop the door from its objects, traps, boxes and tiles while GetArea
    // still answers, since LeaveTrapList asks for the area itself.
    if (CQDSArea* l_pArea = GetArea()) {
        l_pArea->RemoveObjectFromArea(m_idSelf);
        LeaveTrapList();
        l_pArea->RemoveDoorBox(m_idSelf);
        for (const auto& [l_nColumn, l_nRow] : m_aTiles) {
            if (CQDSTile* l_pTile = l_pArea->GetTileAt(l_nColumn, l_nRow)) {
                auto& r_doors = l_pTile->m_aDoors;
                r_doors.erase(std::remove(r_doors.begin(), r_doors.end(), m_idSelf), r_doors.end());
            }
        }
    }
    // This part also runs without an area, so a repeated call does nothing but reset the door. The
    // position is lost here; a caller that needs it must read it beforehand.
    m_aTiles.clear();
    SetArea(nullptr);
    m_vPosition[0] = m_vPosition[1] = m_vPosition[2] = 0.0f;
}

// ---- Updates and events ----

void CQDSDoor::RunScript(int a_nSlot)
{
    CQDSModule::CScriptRunner l_default;
    Runner(l_default)->RunScript(m_sScripts[a_nSlot], m_idSelf);
}

// The door's regular update: heartbeat, then effects, then queued actions, all against one reading
// of the world time.
void CQDSDoor::AIUpdate()
{
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    CServerTavApp* l_pApp = App();
    if (CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr) {
        l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
    }
    m_nActionRunDay = l_nDay;
    m_nActionRunTime = l_nTime;
    // At least 6000 milliseconds must lie between two heartbeats.
    if (GetMillisecondsSince(m_nHeartbeatDay, m_nHeartbeatTime) >= 6000) {
        // A heartbeat time of 0 is the first update: nothing has beaten yet.
        if (m_nHeartbeatTime != 0 && !IsDead()) {
            RunScript(SCRIPT_HEARTBEAT);
        }
        // The clock restarts at the present time even if no script ran. A late update therefore
        // delays the next beat as well instead of making up for lost time.
        m_nHeartbeatDay = l_nDay;
        m_nHeartbeatTime = l_nTime;
    }
    UpdateEffectList(l_nDay, l_nTime);
    RunActions(l_nDay, l_nTime, UpdateStartMicroseconds());
}

// Removes the door, or turns it into a permanently open passage if it leads somewhere. A door that
// may not be destroyed ignores the request.
void CQDSDoor::HandleDestroy()
{
    if (m_bDestroyable == 0) {
        return;
    }
    if (IsAreaTransition() != 0) {
        // A transition stays where it leads from, open for good (the new state refreshes the
        // players' view).
        if (CQDSArea* l_pArea = GetArea()) {
            l_pArea->RemoveDoorBox(m_idSelf);
        }
        SetOpenState(3);
        return;
    }
    // The view is refreshed once the door is gone, so that it no longer stops it.
    CQDSArea* l_pArea = GetArea();
    // The area had to be fetched before this call, which clears it.
    RemoveFromArea();
    if (l_pArea != nullptr) {
        l_pArea->RefreshExplorationForPlayers();
    }
    // The object is gone after this line, so a caller must not touch the door again; EventHandler
    // returns at once.
    delete this;
}

// Handles one script event and owns its data, which is deleted at the end. A case must therefore
// leave with break: a return would leak the event.
void CQDSDoor::HandleScriptEvent(uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay, uint32_t a_nTimeOfDay)
{
    auto* l_pEvent = static_cast<CQDScriptEvent*>(a_pEventData);
    switch (l_pEvent->m_nType) {
    case 0:
        // Restarting the clock keeps AIUpdate from running a second heartbeat right after this
        // one.
        m_nHeartbeatDay = a_nDay;
        m_nHeartbeatTime = a_nTimeOfDay;
        RunScript(SCRIPT_HEARTBEAT);
        break;
    case 2:
    case 4:
    case 10:
    case 11:
        // The event is recorded first, so that the script can ask about it while it runs.
        RecordScriptEvent(a_oidCaller, *l_pEvent);
        RunScript(l_pEvent->m_nType == 2    ? SCRIPT_SPELL_CAST_AT
                  : l_pEvent->m_nType == 4  ? SCRIPT_DAMAGED
                  : l_pEvent->m_nType == 10 ? SCRIPT_DEATH
                                            : SCRIPT_USER_DEFINED);
        break;
    case 7:
        RecordScriptEvent(a_oidCaller, *l_pEvent);
        // Only "default" gives way to the game's conversation script; an empty slot stays empty.
        if (qdsdoor_detail::IsDefault(m_sScripts[SCRIPT_DIALOG])) {
            // The slot itself is changed, so the replacement is also what SaveDoor writes.
            m_sScripts[SCRIPT_DIALOG] = CTavString("QD_G0_Conversat");
        }
        RunScript(SCRIPT_DIALOG);
        break;
    case 24:
        // Disarming a door that is no longer trapped runs no script, but the list of creatures
        // that found the trap is cleared in either case.
        if (m_bTrapped != 0) {
            m_bTrapped = 0;
            m_oidLastDisarmer = a_oidCaller;
            RunScript(SCRIPT_DISARM);
        }
        m_lstTrapFinders.SetSize(0);
        break;
    // The trap is set off by the calling creature. An immune victim is spared, and unless integer
    // 0 of the event is set, so is a friendly one.
    case 26: {
        CQDSCreature* l_pVictim = CreatureById(a_oidCaller);
        bool l_bSpared = l_pVictim != nullptr && l_pVictim->m_pStats != nullptr &&
                         l_pVictim->m_pStats->GetEffectImmunity(5, nullptr) != 0;
        if (!l_bSpared && l_pEvent->GetInteger(0) == 0 && l_pVictim != nullptr) {
            int32_t l_bSame = 0;
            // Friendly means a reputation of 90 or more with the trap's creator, or membership of
            // the trap's faction: 90 is spared, 89 is not.
            l_bSpared = l_pVictim->GetReputation(m_oidTrapCreator, l_bSame, 0) >= 90 ||
                        m_nTrapFaction == l_pVictim->GetFactionId();
        }
        if (l_bSpared || m_bTrapped == 0) {
            break;
        }
        if (l_pVictim != nullptr) {
            SendFeedback(l_pVictim, qdsdoor_detail::kFeedbackTrap, QD_OBJECT_INVALID, 0);
        }
        m_oidLastActor = a_oidCaller;
        RunScript(SCRIPT_TRAP_TRIGGERED);
        // A trap that works once is switched off after its script has run, so the script still
        // sees the door as trapped.
        if (m_bTrapOneShot != 0) {
            m_bTrapped = 0;
            LeaveTrapList();
            m_lstTrapFinders.SetSize(0);
        }
        break;
    }
    case 28:
        m_oidLastLocker = a_oidCaller;
        RunScript(SCRIPT_LOCK);
        break;
    case 29:
        m_oidLastUnlocker = a_oidCaller;
        RunScript(SCRIPT_UNLOCK);
        break;
    case 30: {
        m_oidLastActor = l_pEvent->GetObjectID(0);
        // A transition with no click script of its own gets the standard one. Unlike the
        // conversation slot, an empty slot is filled too.
        if (IsAreaTransition() != 0 &&
            (m_sScripts[SCRIPT_CLICK].IsEmpty() || qdsdoor_detail::IsDefault(m_sScripts[SCRIPT_CLICK]))) {
            m_sScripts[SCRIPT_CLICK] = CTavString("QD_G0_Transition");
        }
        CServerTavApp* l_pApp = App();
        CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(l_pEvent->GetObjectID(0)) : nullptr;
        // The loading picture is set before the click script, since that script may start the move
        // to the other area.
        if (l_pPlayer != nullptr && m_nLoadScreenId != 0) {
            l_pPlayer->SetTransitionPicture(m_nLoadScreenId, CTavString());
        }
        RunScript(SCRIPT_CLICK);
        break;
    }
    case 34:
        m_oidLastActor = a_oidCaller;
        RunScript(SCRIPT_FAIL_TO_OPEN);
        break;
    default:
        break;
    }
    // The event must not be used after this point, not even by the caller.
    delete l_pEvent;
}

// Entry point for the door's events. Whoever handles an event also disposes of its data: most
// cases call ReleaseEventData, while script events, applied effects, script situations and
// feedback pass the pointer on instead. Releasing it in those cases as well would free it twice.
void CQDSDoor::EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                            uint32_t a_nTimeOfDay)
{
    switch (a_nEventId) {
    case 7: {
        CQDSObject* l_pOpener = qdsdoor_detail::DoorSideObject(a_oidCaller);
        // The door swings by the side its opener stands on; an opener that no longer exists gives
        // 2.
        int32_t l_nSide = 2;
        if (l_pOpener != nullptr) {
            // The sign of the dot product with the facing tells the side. For a door at (10, 10)
            // facing (1, 0), an opener at (12, 10) gives 2 and state 1; one at (8, 10) gives -2
            // and state 2. Exactly 0 counts as 2.
            const float l_fDot = (l_pOpener->m_vPosition[0] - m_vPosition[0]) * m_vOrientation[0] +
                                 (l_pOpener->m_vPosition[1] - m_vPosition[1]) * m_vOrientation[1] +
                                 (l_pOpener->m_vPosition[2] - m_vPosition[2]) * m_vOrientation[2];
            l_nSide = l_fDot > 0.0f ? 1 : 2;
        }
        m_oidLastOpener = a_oidCaller;
        SetOpenState(l_nSide);
        // The door at the other end follows through SetOpenState and not through an event, so its
        // own script does not run and it does not call back to this one.
        if (CQDSDoor* l_pOther = GetDestinationDoor()) {
            l_pOther->SetOpenState(l_nSide);
        }
        RunScript(SCRIPT_OPEN);
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        return;
    }
    case 6:
        m_oidLastCloser = a_oidCaller;
        SetOpenState(0);
        if (CQDSDoor* l_pOther = GetDestinationDoor()) {
            l_pOther->SetOpenState(0);
        }
        RunScript(SCRIPT_CLOSED);
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        return;
    case QD_AI_EVENT_SCRIPT_EVENT:
        if (a_pEventData != nullptr) {
            HandleScriptEvent(a_oidCaller, a_pEventData, a_nDay, a_nTimeOfDay);
        }
        return;
    case QD_AI_EVENT_ATTACK:
        BroadcastAttackFeedback(a_oidCaller, m_idSelf, a_pEventData);
        // An attack may come without a record; the last attack type and result then keep their old
        // values.
        if (const auto* l_pRecord = static_cast<const CQDSAttackRecord*>(a_pEventData)) {
            m_nLastAttackType = l_pRecord->m_nAttackType;
            m_nLastAttackResult = l_pRecord->m_nAttackResult;
        }
        m_oidLastAttacker = a_oidCaller;
        m_oidLastHostileActor = a_oidCaller;
        NoteAttackerWeapon(a_oidCaller, a_pEventData);
        // The melee script runs whether or not the attacker is still a creature, but the trap
        // needs one to measure its distance.
        if (CQDSCreature* l_pAttacker = CreatureById(a_oidCaller)) {
            RunScript(SCRIPT_MELEE_ATTACKED);
            const float l_fX = l_pAttacker->m_vPosition[0] - m_vPosition[0];
            const float l_fY = l_pAttacker->m_vPosition[1] - m_vPosition[1];
            const float l_fZ = l_pAttacker->m_vPosition[2] - m_vPosition[2];
            // Compares squares to spare a root: 16 is a distance of 4, and an attacker further off
            // does not set off the trap.
            if (m_bTrapped != 0 && m_bTrapActive != 0 && l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ <= 16.0f) {
                auto* l_pEvent = new CQDScriptEvent;
                l_pEvent->m_nType = 26;
                // The door sends the trap event to itself with the attacker as caller, so the
                // checks for spared victims in HandleScriptEvent apply here too.
                QueueScriptEvent(a_oidCaller, m_idSelf, l_pEvent);
            }
        } else {
            RunScript(SCRIPT_MELEE_ATTACKED);
        }
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        return;
    case QD_AI_EVENT_DESTROY:
        // The data is released before HandleDestroy, because the door may delete itself there.
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        HandleDestroy();
        return;
    case QD_AI_EVENT_APPLY_EFFECT:
        if (a_pEventData != nullptr) {
            ApplyEffect(static_cast<CGameEffect*>(a_pEventData), 0, 0);
        }
        return;
    case QD_AI_EVENT_REMOVE_EFFECT:
        if (a_pEventData != nullptr) {
            // The effect sent along serves only to carry the id. The door's own effect with that
            // id is removed, and the carrier is released afterwards.
            RemoveEffectById(static_cast<CGameEffect*>(a_pEventData)->m_nId);
        }
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        return;
    case QD_AI_EVENT_VALUE:
        // A dead door keeps its animation, since GetOpenState would read a new one as a new state.
        if (a_pEventData != nullptr && !IsDead()) {
            SetAnimation(static_cast<int32_t>(*static_cast<uint32_t*>(a_pEventData)));
        }
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        return;
    case QD_AI_EVENT_RUN_SITUATION: {
        CQDSModule::CScriptRunner l_default;
        Runner(l_default)->RunScriptSituation(static_cast<CScriptSituation*>(a_pEventData), m_idSelf);
        return;
    }
    case QD_AI_EVENT_FEEDBACK:
        DeliverAttackerFeedback(a_oidCaller, a_pEventData);
        return;
    default:
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        return;
    }
}

// ---- Durability ----

int16_t CQDSDoor::DoDamage(int32_t a_nAmount)
{
    // Returned as the hit points from before the damage, temporary ones included: 10 and 5 give 15
    // whatever the amount. A plot door reports the same but loses nothing.
    const auto l_nBefore = static_cast<int16_t>(m_nCurrentHitPoints + m_nTemporaryHitPoints);
    if (m_bPlot == 0) {
        // The door counts its temporary hit points in.
        m_nCurrentHitPoints = m_nCurrentHitPoints + m_nTemporaryHitPoints - a_nAmount;
    }
    return l_nBefore;
}

// Turns the door's hardness into a permanent damage resistance effect. Hardness 0 needs no effect.
void CQDSDoor::ApplyHardness()
{
    if (m_nHardness == 0) {
        return;
    }
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = qdsdoor_detail::kEffectDamageResistance;
    l_pEffect->SetDurationType(CGameEffect::DURATION_PERMANENT);
    l_pEffect->SetInteger(0, qdsdoor_detail::kHardnessDamageMask);
    l_pEffect->SetInteger(1, m_nHardness);
    l_pEffect->m_oidCreator = QD_OBJECT_INVALID;
    // Hardness shows no icon; the script that changes it finds the effect by that mark too.
    l_pEffect->m_bShowIcon = 0;
    // The flag is raised only while this effect is applied and then gets its former value back,
    // not 0, so a caller that had already raised it is not disturbed.
    const int32_t l_bGuard = m_bReapplyingEffects;
    m_bReapplyingEffects = 1;
    ApplyEffect(l_pEffect, 0, 0);
    m_bReapplyingEffects = l_bGuard;
}

// The last step of loading. It relies on LoadWalkMesh having set m_bVisibleModel, and turns a door
// without a visible model into a permanent opening that cannot be damaged.
void CQDSDoor::PostProcess()
{
    ApplyHardness();
    if (m_bVisibleModel == 0) {
        SetOpenState(3);
        m_bPlot = 1;
    }
}

// ---- File ----

void CQDSDoor::LoadWalkMesh()
{
    CTavString l_sModel;
    // A door with an appearance takes its model from the door type table; appearance 0 means a
    // generic door, whose model comes from the generic table by m_nGenericType. Only the first
    // kind can be made invisible by its table row.
    if (m_nAppearance != 0) {
        if (C2DA* l_pTypes = Table(&CQDTwoDimArrays::m_pDoorTypes)) {
            l_pTypes->GetCTavStringEntry(static_cast<int32_t>(m_nAppearance), CTavString("Model"), l_sModel);
            int32_t l_nVisible = 1;
            // A row without a VisibleModel entry counts as visible.
            m_bVisibleModel =
                l_pTypes->GetINTEntry(static_cast<int32_t>(m_nAppearance), CTavString("VisibleModel"), l_nVisible) != 0
                    ? l_nVisible
                    : 1;
        }
    } else if (C2DA* l_pGeneric = Table(&CQDTwoDimArrays::m_pGenericDoors)) {
        l_pGeneric->GetCTavStringEntry(static_cast<int32_t>(m_nGenericType), CTavString("ModelName"), l_sModel);
    }
    // The mesh object is created even when no model is named, so after loading m_pWalkMesh is not
    // null but may hold no geometry.
    m_pWalkMesh = std::make_unique<CQDDoorWalkMesh>();
    if (!l_sModel.IsEmpty()) {
        m_pWalkMesh->LoadWalkMesh(CResRef(l_sModel));
    }
}

// Creates a door from an area's file entry under the given id. The facing is optional. The door is
// not put into an area here; the caller still has to do that.
CQDSDoor* CQDSDoor::LoadAreaInstance(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                     const float* a_pFacing)
{
    if (a_pGFF == nullptr || a_pElement == nullptr) {
        return nullptr;
    }
    auto* l_pDoor = NewRegisteredObject<CQDSDoor>(a_oidObject);
    if (l_pDoor == nullptr) {
        return nullptr;
    }
    if (a_pFacing != nullptr) {
        l_pDoor->SetOrientation(a_pFacing[0], a_pFacing[1], a_pFacing[2]);
    }
    if (l_pDoor->LoadDoor(a_pGFF, a_pElement) == 0) {
        // The new door is already registered, and its destructor takes it out again.
        delete l_pDoor;
        return nullptr;
    }
    l_pDoor->LoadObjectState(a_pGFF, a_pElement);
    return l_pDoor;
}

// Fills the door from a GFF struct. For most fields the present value is the default, so a missing
// field leaves the door as it was; names, descriptions, hardness and the link fall back to fixed
// defaults instead.
int CQDSDoor::LoadDoor(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    using namespace qdsdoor_detail;
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    int32_t l_bOk = 0;
    m_nAppearance = a_pGFF->ReadFieldDWORD(a_pStruct, "Appearance", &l_bOk, m_nAppearance);
    m_nGenericType = a_pGFF->ReadFieldDWORD(a_pStruct, "GenericType_New", &l_bOk, m_nGenericType);
    // Older data holds the generic type as a byte under another label. It is read only if the
    // newer field is missing.
    if (l_bOk == 0) {
        const uint8_t l_nOld = a_pGFF->ReadFieldBYTE(a_pStruct, "GenericType", &l_bOk, 0);
        if (l_bOk != 0) {
            m_nGenericType = l_nOld;
        }
    }
    const uint8_t l_nState = a_pGFF->ReadFieldBYTE(a_pStruct, "AnimationState", &l_bOk,
                                                    static_cast<uint8_t>(GetOpenState()));
    // The table has not been read yet, so this state is provisional for an invisible door;
    // PostProcess forces it to 3.
    SetOpenState(l_nState);
    m_bAutoRemoveKey = a_pGFF->ReadFieldBYTE(a_pStruct, "AutoRemoveKey", &l_bOk, static_cast<uint8_t>(m_bAutoRemoveKey));
    m_fBearing = a_pGFF->ReadFieldFLOAT(a_pStruct, "Bearing", &l_bOk, m_fBearing);
    m_nFactionId = static_cast<int32_t>(
        a_pGFF->ReadFieldDWORD(a_pStruct, "Faction", &l_bOk, static_cast<uint32_t>(m_nFactionId)));
    m_nFortitude = a_pGFF->ReadFieldBYTE(a_pStruct, "Fort", &l_bOk, m_nFortitude);
    m_nWill = a_pGFF->ReadFieldBYTE(a_pStruct, "Will", &l_bOk, m_nWill);
    m_nReflex = a_pGFF->ReadFieldBYTE(a_pStruct, "Ref", &l_bOk, m_nReflex);
    m_nBaseMaxHitPoints =
        a_pGFF->ReadFieldSHORT(a_pStruct, "HP", &l_bOk, static_cast<int16_t>(m_nBaseMaxHitPoints));
    m_nCurrentHitPoints = a_pGFF->ReadFieldSHORT(a_pStruct, "CurrentHP", &l_bOk,
                                                 static_cast<int16_t>(m_nCurrentHitPoints + m_nTemporaryHitPoints));
    m_bPlot = a_pGFF->ReadFieldBYTE(a_pStruct, "Invulnerable", &l_bOk, static_cast<uint8_t>(m_bPlot));
    // "Invulnerable" takes precedence, and "Plot", the label SaveDoor writes, is read when it is
    // missing.
    if (l_bOk == 0) {
        m_bPlot = a_pGFF->ReadFieldBYTE(a_pStruct, "Plot", &l_bOk, static_cast<uint8_t>(m_bPlot));
    }
    m_sKeyName = a_pGFF->ReadFieldCTavString(a_pStruct, "KeyName", &l_bOk, m_sKeyName);
    m_bKeyRequired = a_pGFF->ReadFieldBYTE(a_pStruct, "KeyRequired", &l_bOk, static_cast<uint8_t>(m_bKeyRequired));
    m_sKeyRequiredFeedback =
        a_pGFF->ReadFieldCTavString(a_pStruct, "KeyRequiredFeedbackMessage", &l_bOk, m_sKeyRequiredFeedback);
    m_nOpenLockDC = a_pGFF->ReadFieldBYTE(a_pStruct, "OpenLockDC", &l_bOk, m_nOpenLockDC);
    m_nCloseLockDC = a_pGFF->ReadFieldBYTE(a_pStruct, "CloseLockDC", &l_bOk, m_nCloseLockDC);
    m_nSecretDoorDC = a_pGFF->ReadFieldBYTE(a_pStruct, "SecretDoorDC", &l_bOk, m_nSecretDoorDC);
    m_sTag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bOk, m_sTag);
    m_sConversation = a_pGFF->ReadFieldCResRef(a_pStruct, "Conversation", &l_bOk, CResRef()).GetResRefStr();
    const uint16_t l_nPortraitId = a_pGFF->ReadFieldWORD(a_pStruct, "PortraitId", &l_bOk, kNoPortrait);
    // Ids below kNoPortraitRow name a portrait row, with 0 replaced by the default portrait. A
    // higher id, or none at all, means that the portrait is given by resource name, and an empty
    // name gives the default again.
    if (l_nPortraitId < kNoPortraitRow) {
        SetPortraitId(l_nPortraitId != 0 ? l_nPortraitId : kDefaultPortrait);
    } else {
        const CResRef l_cPortrait = a_pGFF->ReadFieldCResRef(a_pStruct, "Portrait", &l_bOk, CResRef());
        if (l_cPortrait.GetResRefStr().IsEmpty()) {
            SetPortraitId(kDefaultPortrait);
        } else {
            SetPortrait(l_cPortrait);
        }
    }
    m_nHardness = a_pGFF->ReadFieldBYTE(a_pStruct, "Hardness", &l_bOk, 0);
    m_sLocName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LocName", &l_bOk, CTavLocString());
    m_sDisplayName = a_pGFF->ReadFieldCTavString(a_pStruct, "DisplayName", &l_bOk, CTavString());
    m_sDescription = a_pGFF->ReadFieldCTavLocString(a_pStruct, "Description", &l_bOk, CTavLocString());
    m_sDescriptionOverride = a_pGFF->ReadFieldCTavString(a_pStruct, "DescriptionOverride", &l_bOk, CTavString());
    for (int i = 0; i < kScripts; ++i) {
        m_sScripts[i] =
            a_pGFF->ReadFieldCResRef(a_pStruct, kScriptLabels[i], &l_bOk, CResRef(m_sScripts[i])).GetResRefStr();
    }
    m_nTrapType = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapType", &l_bOk, m_nTrapType);
    // A trapped door without its own trap script takes the one its trap type names in the trap
    // table, which is why the type is read first.
    if (m_sScripts[SCRIPT_TRAP_TRIGGERED].IsEmpty() || IsDefault(m_sScripts[SCRIPT_TRAP_TRIGGERED])) {
        CTavString l_sScript;
        if (C2DA* l_pTraps = Table(&CQDTwoDimArrays::m_pTraps)) {
            l_pTraps->GetCTavStringEntry(m_nTrapType, CTavString("TrapScript"), l_sScript);
        }
        m_sScripts[SCRIPT_TRAP_TRIGGERED] = l_sScript;
    }
    m_bTrapDisarmable =
        a_pGFF->ReadFieldBYTE(a_pStruct, "TrapDisarmable", &l_bOk, static_cast<uint8_t>(m_bTrapDisarmable));
    m_bTrapDetectable =
        a_pGFF->ReadFieldBYTE(a_pStruct, "TrapDetectable", &l_bOk, static_cast<uint8_t>(m_bTrapDetectable));
    m_nDisarmDC = a_pGFF->ReadFieldBYTE(a_pStruct, "DisarmDC", &l_bOk, m_nDisarmDC);
    m_nTrapDetectDC = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapDetectDC", &l_bOk, m_nTrapDetectDC);
    m_bTrapped = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapFlag", &l_bOk, static_cast<uint8_t>(m_bTrapped));
    m_bTrapOneShot = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapOneShot", &l_bOk, static_cast<uint8_t>(m_bTrapOneShot));
    m_bTrapRecoverable =
        a_pGFF->ReadFieldBYTE(a_pStruct, "TrapRecoverable", &l_bOk, static_cast<uint8_t>(m_bTrapRecoverable));
    m_bTrapActive = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapActive", &l_bOk, static_cast<uint8_t>(m_bTrapActive));
    m_nTrapFaction = static_cast<int32_t>(a_pGFF->ReadFieldDWORD(a_pStruct, "TrapFaction", &l_bOk, 0));
    m_oidTrapCreator = a_pGFF->ReadFieldDWORD(a_pStruct, "TrapCreator", &l_bOk, QD_OBJECT_INVALID);
    m_bLocked = a_pGFF->ReadFieldBYTE(a_pStruct, "Locked", &l_bOk, static_cast<uint8_t>(m_bLocked));
    m_bLockable = a_pGFF->ReadFieldBYTE(a_pStruct, "Lockable", &l_bOk, static_cast<uint8_t>(m_bLockable));
    m_nLinkedToFlags = a_pGFF->ReadFieldBYTE(a_pStruct, "LinkedToFlags", &l_bOk, 0);
    m_sLinkedTo = a_pGFF->ReadFieldCTavString(a_pStruct, "LinkedTo", &l_bOk, CTavString()).FilterIdentifier();
    // The object found for an earlier link is forgotten, so GetTransitionTarget looks up the new
    // tag.
    m_oidLinkedTo = QD_OBJECT_INVALID;
    m_nLoadScreenId = a_pGFF->ReadFieldWORD(a_pStruct, "LoadScreenID", &l_bOk, 0);
    m_nAnimationDay = a_pGFF->ReadFieldDWORD(a_pStruct, "AnimationDay", &l_bOk, 0);
    m_nAnimationTime = a_pGFF->ReadFieldDWORD(a_pStruct, "AnimationTime", &l_bOk, 0);
    // Doors become findable by tag here, which is how another door's LinkedTo reaches this one. An
    // empty tag is not entered.
    if (CQDSModule* l_pModule = Module(); l_pModule != nullptr && !m_sTag.IsEmpty()) {
        l_pModule->AddObjectToTagTable(m_sTag, m_idSelf);
    }
    // The order matters: LoadWalkMesh needs the appearance read above, and PostProcess needs the
    // visibility that LoadWalkMesh finds.
    LoadWalkMesh();
    PostProcess();
    return 1;
}

// Writes the door under the labels LoadDoor reads. The single writes are not checked, so the
// result is 0 only for null pointers.
int CQDSDoor::SaveDoor(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    using namespace qdsdoor_detail;
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nAppearance, "Appearance");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nGenericType, "GenericType_New");
    // GetOpenState brings the stored state in line with the animation first; a door without a
    // visible model is saved as 3.
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(GetOpenState()), "AnimationState");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bAutoRemoveKey), "AutoRemoveKey");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_fBearing, "Bearing");
    // LoadDoor does not read the position back: placing the door is a matter for whoever loads the
    // area.
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[0], "X");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[1], "Y");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[2], "Z");
    a_pGFF->WriteFieldDWORD(a_pStruct, static_cast<uint32_t>(m_nFactionId), "Faction");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nFortitude, "Fort");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nWill, "Will");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nReflex, "Ref");
    a_pGFF->WriteFieldSHORT(a_pStruct, static_cast<int16_t>(m_nBaseMaxHitPoints), "HP");
    // Temporary hit points are folded in: 10 and 5 are saved as 15, and LoadDoor takes all 15 as
    // current hit points.
    a_pGFF->WriteFieldSHORT(a_pStruct, static_cast<int16_t>(m_nCurrentHitPoints + m_nTemporaryHitPoints), "CurrentHP");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bPlot), "Plot");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sKeyName, "KeyName");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bKeyRequired), "KeyRequired");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sKeyRequiredFeedback, "KeyRequiredFeedbackMessage");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nOpenLockDC, "OpenLockDC");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nCloseLockDC, "CloseLockDC");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nSecretDoorDC, "SecretDoorDC");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sTag, "Tag");
    a_pGFF->WriteFieldCResRef(a_pStruct, CResRef(m_sConversation), "Conversation");
    // Either the resource name or the row id is written, matching the choice LoadDoor makes
    // between them.
    if (m_nPortraitId == kNoPortrait) {
        a_pGFF->WriteFieldCResRef(a_pStruct, m_cPortrait, "Portrait");
    } else {
        a_pGFF->WriteFieldWORD(a_pStruct, m_nPortraitId, "PortraitId");
    }
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nHardness, "Hardness");
    // The order differs from the slot numbers: OnClosed comes first, OnOpen eighth, and
    // OnFailToOpen before OnDialog. Each slot is written once under its own label, so loading does
    // not depend on the order.
    for (int l_nSlot : kSaveOrder) {
        a_pGFF->WriteFieldCResRef(a_pStruct, CResRef(m_sScripts[l_nSlot]), kScriptLabels[l_nSlot]);
    }
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nTrapType, "TrapType");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapDisarmable), "TrapDisarmable");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapDetectable), "TrapDetectable");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nDisarmDC, "DisarmDC");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nTrapDetectDC, "TrapDetectDC");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapped), "TrapFlag");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapOneShot), "TrapOneShot");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapRecoverable), "TrapRecoverable");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapActive), "TrapActive");
    a_pGFF->WriteFieldDWORD(a_pStruct, static_cast<uint32_t>(m_nTrapFaction), "TrapFaction");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidTrapCreator, "TrapCreator");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bLocked), "Locked");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bLockable), "Lockable");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nLinkedToFlags, "LinkedToFlags");
    // The link is saved as a tag. The object id found for it is not, and is looked up again after
    // loading.
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sLinkedTo, "LinkedTo");
    a_pGFF->WriteFieldWORD(a_pStruct, m_nLoadScreenId, "LoadScreenID");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sLocName, "LocName");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sDescription, "Description");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sDescriptionOverride, "DescriptionOverride");
    // Left out when empty, which loads the same, since LoadDoor takes an empty string for a
    // missing name.
    if (!m_sDisplayName.IsEmpty()) {
        a_pGFF->WriteFieldCTavString(a_pStruct, m_sDisplayName, "DisplayName");
    }
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nAnimationDay, "AnimationDay");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nAnimationTime, "AnimationTime");
    return 1;
}
