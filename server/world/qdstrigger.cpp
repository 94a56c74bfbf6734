/*
 * Runs the area triggers of the server world: outlined zones that are plain script regions, area
 * transitions or traps. A trigger is built by LoadAreaInstance or CreateTrap, then AddToArea lists
 * it on the tiles its outline's box covers, and RemoveFromArea undoes that from the recorded tile
 * list. Events arrive at EventHandler, which passes script events on to HandleScriptEvent; an
 * entered trap goes on to OnTrapEntered, which may disarm, spring or ignore it and queues the
 * trigger's own destruction as another event. Outline corners are kept in absolute area
 * coordinates, so the loaders add the position and SaveTrigger takes it off again. Geometry
 * therefore has to be set before the trigger is placed in an area.
 */
#include "serverworld/qdstrigger.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gamegeometry/qdstile.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"
#include "tavbase/twoda.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdstrigger_detail {

constexpr uint16_t kFeedbackTrap = 82;
constexpr uint8_t kImmunityTraps = 5;
constexpr uint32_t kEquipmentSlots = 18;
constexpr uint32_t kOutlineStruct = 3;
// Indexed by script slot, so the order here must match the slot constants. LoadTrigger and
// SaveTrigger walk the whole table with the same index; a swapped pair would load scripts into the
// wrong slots from files already written.
const char* const kScriptLabels[CQDSTrigger::kScripts] = {
    "ScriptHeartbeat", "ScriptOnEnter", "ScriptOnExit", "ScriptUserDefine", "OnTrapTriggered", "OnDisarm", "OnClick"};

// Letter case does not matter: "Default" counts just as an empty name does. Both mean that the
// caller may put a standard script in its place.
bool IsDefault(const CTavString& a_sScript)
{
    return a_sScript.IsEmpty() || a_sScript.LowerCase() == CTavString("default");
}

// The angle in radians in the ground plane; the z part is ignored. (1, 0) gives 0 and (0, 1) gives
// about 1.571. LoadTrigger uses only the difference of two headings, to turn an outline.
float Heading(const float* a_vFacing)
{
    return std::atan2(a_vFacing[1], a_vFacing[0]);
}

// False when there is no application or the look-up fails; r_nFaction must not be relied on then.
bool FactionOf(uint32_t a_oidObject, int32_t& r_nFaction)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr && l_pApp->GetInternal()->GetFactionOfObject(a_oidObject, r_nFaction);
}

// The key by tag: the inventory first, else the last equipped match.
CQDSItem* FindKey(CQDSCreature* a_pCreature, const CTavString& a_sTag)
{
    if (a_sTag.IsEmpty()) {
        return nullptr;
    }
    if (a_pCreature->m_pItemRepository != nullptr) {
        // The repository gives an id, which must still resolve to a live item. If it does not, the
        // search goes on with the equipped slots instead of ending here.
        CQDSObject* l_pFound = ObjectById(a_pCreature->m_pItemRepository->FindItemWithTag(a_sTag));
        if (CQDSItem* l_pItem = l_pFound != nullptr ? l_pFound->AsServerItem() : nullptr) {
            return l_pItem;
        }
    }
    // Equipped keys are compared by their cleaned tag, as tags are stored.
    const CTavString l_sCleaned = a_sTag.FilterIdentifier();
    CQDSItem* l_pKey = nullptr;
    if (a_pCreature->m_pEquippedItems != nullptr) {
        for (uint32_t i = 0; i < kEquipmentSlots; ++i) {
            // Slots are asked for by bit mask, not by index: i = 0 asks for 1, i = 4 for 16 and i
            // = 17 for 131072. The loop has no early exit, so a later slot replaces an earlier
            // match.
            CQDSItem* l_pItem = a_pCreature->m_pEquippedItems->GetItemInSlot(1u << i);
            if (l_pItem != nullptr && l_pItem->m_sTag == l_sCleaned) {
                l_pKey = l_pItem;
            }
        }
    }
    return l_pKey;
}

// The trigger is both caller and target of the event, and EventHandler does the deleting when it
// arrives. Callers are still inside a method of the object, so deleting it on the spot would pull
// it from under them. Without an AI master nothing is queued.
void QueueDestroy(uint32_t a_oidSelf, uint32_t a_nMilliseconds)
{
    if (CServerAIMaster* l_pMaster = AIMaster()) {
        l_pMaster->AddEventAfterDelay(0, a_nMilliseconds, a_oidSelf, a_oidSelf, QD_AI_EVENT_DESTROY, nullptr);
    }
}

}  // namespace qdstrigger_detail

CQDSTrigger* GetServerTrigger(uint32_t a_oidTrigger)
{
    CQDSObject* l_pObject = ObjectById(a_oidTrigger);
    return l_pObject != nullptr ? l_pObject->AsServerTrigger() : nullptr;
}

CQDSTrigger::CQDSTrigger(uint32_t a_nId) : CQDSObject(QD_OBJECT_TYPE_TRIGGER, a_nId, 1, 1)
{
    m_nAnimation = 1;
    // "default" marks a slot nobody has filled. TakeTrapScriptFromTable and the click event look
    // for that mark before they put in a standard script, and LoadTrigger keeps it where the file
    // names no script.
    for (auto& r_sScript : m_sScripts) {
        r_sScript = CTavString("default");
    }
    JoinAIMaster(this);
}

CQDSTrigger::~CQDSTrigger()
{
    // Has to come while m_idSelf and m_aTiles still exist, since the area and its tiles hold the
    // bare id. After a destroy event the trigger has already left, and this second call finds no
    // area and only resets fields.
    RemoveFromArea();
    LeaveAIMasterAndTagTable(this);
}

// ---- Area ----

void CQDSTrigger::AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bRunScripts)
{
    // Leaving first keeps a trigger that is placed again from being listed twice. It also zeroes
    // m_vPosition, which does no harm here because the new coordinates arrive by value. With a
    // null area the trigger simply ends up in no area.
    RemoveFromArea();
    if (a_pArea == nullptr) {
        return;
    }
    SetArea(a_pArea);
    // The corners are absolute: placing the trigger does not move them.
    SetPosition(a_fX, a_fY, a_fZ, 1);
    a_pArea->AddObjectToArea(m_idSelf, a_bRunScripts);
    a_pArea->m_aFootprintObjects.Add(m_idSelf);
    // A trigger without corners still belongs to the area and its footprint list, but no tile
    // lists it.
    if (m_cOutline.IsEmpty()) {
        return;
    }
    float l_fMinX = 0.0f;
    float l_fMinY = 0.0f;
    float l_fMaxX = 0.0f;
    float l_fMaxY = 0.0f;
    GetBoundingBox(l_fMinX, l_fMinY, l_fMaxX, l_fMaxY);
    // Tiles are 10 units; the box is bounded, so the loops are too.
    const auto l_nFirstColumn = static_cast<int32_t>(std::trunc(l_fMinX * 0.1f));
    const auto l_nLastColumn = static_cast<int32_t>(std::trunc(l_fMaxX * 0.1f));
    const auto l_nFirstRow = static_cast<int32_t>(std::trunc(l_fMinY * 0.1f));
    const auto l_nLastRow = static_cast<int32_t>(std::trunc(l_fMaxY * 0.1f));
    for (int32_t l_nColumn = std::max(l_nFirstColumn, 0); l_nColumn <= std::min(l_nLastColumn, CQDSArea::kMaxTiles);
         ++l_nColumn) {
        for (int32_t l_nRow = std::max(l_nFirstRow, 0); l_nRow <= std::min(l_nLastRow, CQDSArea::kMaxTiles); ++l_nRow) {
            if (CQDSTile* l_pTile = a_pArea->GetTileAt(l_nColumn, l_nRow)) {
                l_pTile->AddTrigger(m_idSelf);
                // The cells are recorded because the outline may change while the trigger is
                // placed. RemoveFromArea could then no longer work out from the box which tiles
                // hold the id.
                m_aTiles.emplace_back(l_nColumn, l_nRow);
            }
        }
    }
}

void CQDSTrigger::RemoveFromArea()
{
    if (CQDSArea* l_pArea = GetArea()) {
        l_pArea->RemoveObjectFromArea(m_idSelf);
        l_pArea->m_aFootprintObjects.Remove(m_idSelf);
        int32_t l_nListed = 0;
        for (int32_t i = 0; i < l_pArea->m_aTrapObjects.num; ++i) {
            l_nListed += l_pArea->m_aTrapObjects[i] == m_idSelf ? 1 : 0;
        }
        if (l_nListed == 1) {
            l_pArea->m_aTrapObjects.Remove(m_idSelf);
        }
        // Tile look-ups would otherwise find an id that may come to name another object.
        for (const auto& [l_nColumn, l_nRow] : m_aTiles) {
            if (CQDSTile* l_pTile = l_pArea->GetTileAt(l_nColumn, l_nRow)) {
                auto& r_ids = l_pTile->m_aTriggers;
                // One entry is erased for each recorded cell, matching the single AddTrigger call
                // made for it. The search tolerates an id that is already gone from the tile.
                auto l_it = std::find(r_ids.begin(), r_ids.end(), m_idSelf);
                if (l_it != r_ids.end()) {
                    r_ids.erase(l_it);
                }
            }
        }
    }
    m_aTiles.clear();
    SetArea(nullptr);
    // Only the position is reset; the corners are absolute and stay where they are. Code that
    // needs the old position must read it before the trigger leaves the area.
    m_vPosition[0] = m_vPosition[1] = m_vPosition[2] = 0.0f;
}

// ---- Scripts ----

const CTavString* CQDSTrigger::GetScript(int a_nSlot) const
{
    // The pointer leads into the trigger's own slot, so it is good only while the trigger lives,
    // and it shows later changes to that slot. A slot out of range gives null.
    return a_nSlot >= 0 && a_nSlot < kScripts ? &m_sScripts[a_nSlot] : nullptr;
}

void CQDSTrigger::SetScript(int a_nSlot, const CTavString& a_sName)
{
    if (a_nSlot >= 0 && a_nSlot < kScripts) {
        m_sScripts[a_nSlot] = a_sName;
    }
}

// The slot must lie between 0 and kScripts - 1, since the array is indexed directly; the calls
// here pass the slot constants. The script runs with this trigger's id as its object, so fields
// such as m_oidLastEntered must be set before the call.
void CQDSTrigger::RunScript(int a_nSlot)
{
    CQDSModule::CScriptRunner l_default;
    Runner(l_default)->RunScript(m_sScripts[a_nSlot], m_idSelf);
}

// A name set by the blueprint or the instance wins; only an empty or "default" slot is filled.
// m_nTrapType picks the table row, so both loaders read it before they call this. Without the
// table the slot keeps what it had.
void CQDSTrigger::TakeTrapScriptFromTable()
{
    if (!qdstrigger_detail::IsDefault(m_sScripts[SCRIPT_TRAP_TRIGGERED])) {
        return;
    }
    C2DA* l_pTraps = Table(&CQDTwoDimArrays::m_pTraps);
    if (l_pTraps == nullptr) {
        return;
    }
    // The row's script as the table gives it: a row without one leaves the trap without a script
    // rather than one named "default".
    CTavString l_sScript;
    l_pTraps->GetCTavStringEntry(m_nTrapType, CTavString("TrapScript"), l_sScript);
    m_sScripts[SCRIPT_TRAP_TRIGGERED] = l_sScript;
}

// ---- Heartbeat and events ----

void CQDSTrigger::AIUpdate()
{
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    // Taken before the heartbeat runs, so the time its script uses falls inside the span that
    // RunActions is given the start of.
    const uint64_t l_nStart = UpdateStartMicroseconds();
    CServerTavApp* l_pApp = App();
    if (CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr) {
        l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
    }
    m_nActionRunDay = l_nDay;
    m_nActionRunTime = l_nTime;
    // With the last heartbeat at 10000, an update at 15999 does nothing and one at 16250 runs the
    // script and stores 16250, so the next is due at 22250. However long the gap was, the script
    // runs once; missed beats are not made up. The stored time is the one read at the start of the
    // update, not the time when the script ended.
    if (GetMillisecondsSince(m_nHeartbeatDay, m_nHeartbeatTime) >= 6000) {
        RunScript(SCRIPT_HEARTBEAT);
        m_nHeartbeatDay = l_nDay;
        m_nHeartbeatTime = l_nTime;
    }
    RunActions(l_nDay, l_nTime, l_nStart);
}

// Takes over the event record: each case leaves by break so that the delete at the end is reached.
// A return from inside the switch would leak the record. The caller has already checked it for
// null.
void CQDSTrigger::HandleScriptEvent(uint32_t a_oidCaller, void* a_pEventData)
{
    auto* l_pEvent = static_cast<CQDScriptEvent*>(a_pEventData);
    switch (l_pEvent->m_nType) {
    case 11:
        m_nUserEvent = l_pEvent->GetInteger(0);
        RunScript(SCRIPT_USER_DEFINED);
        break;
    case 12:
        // Stored before anything runs, because OnTrapEntered takes its creature from this field
        // and not from an argument. For a trap, integer 0 of the same record is the forced flag;
        // other triggers run the enter script straight away.
        m_oidLastEntered = l_pEvent->GetObjectID(0);
        if (IsTrap()) {
            OnTrapEntered(l_pEvent->GetInteger(0));
        } else {
            RunScript(SCRIPT_ENTER);
        }
        break;
    case 13:
        m_oidLastExited = l_pEvent->GetObjectID(0);
        // A trap runs its exit script only for those it would affect, judged without force. An
        // inactive trap therefore stays silent on exit, as does one left by a friend of its
        // creator.
        if (!IsTrap() || GetTrapAffectsCreature(m_oidLastExited, 0) != 0) {
            RunScript(SCRIPT_EXIT);
        }
        break;
    case 24:
        // The disarmer is the sender of the event, unlike the enter and exit cases, which take the
        // object id from the record.
        m_oidLastDisarmer = a_oidCaller;
        RunScript(SCRIPT_DISARM);
        break;
    case 30: {
        m_oidLastEntered = l_pEvent->GetObjectID(0);
        // The standard script is written into the slot itself, so later clicks find it there and
        // SaveTrigger stores it in the file. A transition with its own click script is left alone.
        if (IsAreaTransition() && qdstrigger_detail::IsDefault(m_sScripts[SCRIPT_CLICK])) {
            m_sScripts[SCRIPT_CLICK] = CTavString("QD_G0_Transition");
        }
        CServerTavApp* l_pApp = App();
        CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(m_oidLastEntered) : nullptr;
        // Only a player's object gets a picture, and a load screen id of 0 means that none is set.
        // This comes before the click script so that the picture is already in place if the script
        // moves the player.
        if (l_pPlayer != nullptr && m_nLoadScreenId != 0) {
            l_pPlayer->SetTransitionPicture(m_nLoadScreenId, CTavString());
        }
        RunScript(SCRIPT_CLICK);
        break;
    }
    default:
        // Other kinds change nothing; the record is still the receiver's to free.
        break;
    }
    delete l_pEvent;
}

// Each kind of event has its own way with the data. A situation is handed to the script runner, a
// script event record is freed by HandleScriptEvent, and the rest goes through ReleaseEventData. A
// new case must settle this too, or the data leaks or is freed twice.
void CQDSTrigger::EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t /*a_nDay*/,
                               uint32_t /*a_nTimeOfDay*/)
{
    switch (a_nEventId) {
    case QD_AI_EVENT_RUN_SITUATION:
        if (a_pEventData != nullptr) {
            CQDSModule::CScriptRunner l_default;
            Runner(l_default)->RunScriptSituation(static_cast<CScriptSituation*>(a_pEventData),
                                                                     m_idSelf);
        }
        return;
    case QD_AI_EVENT_SCRIPT_EVENT:
        if (a_pEventData != nullptr) {
            HandleScriptEvent(a_oidCaller, a_pEventData);
        }
        return;
    case QD_AI_EVENT_DESTROY:
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        // A trigger that may not be destroyed drops the request and lives on. Otherwise the object
        // is gone after the delete, so nothing past that point may touch a member; the direct
        // return sees to that.
        if (m_bDestroyable != 0) {
            RemoveFromArea();
            delete this;
        }
        return;
    default: CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData); return;
    }
}

// ---- Traps and transitions ----

int CQDSTrigger::GetTrapAffectsCreature(uint32_t a_oidCreature, int a_bForced)
{
    using namespace qdstrigger_detail;
    if (m_bTrapActive == 0) {
        return 0;
    }
    CQDSCreature* l_pTarget = CreatureById(a_oidCreature);
    if (l_pTarget == nullptr) {
        return 1;
    }
    if (a_bForced == 0) {
        int32_t l_nTargetFaction = l_pTarget->GetFactionId();
        CQDSCreature* l_pCreator = CreatureById(m_oidCreator);
        // The creator's opinion counts while the creator can still be found as a creature; after
        // that the trigger's own reputation with the target is used.
        CQDSObject* l_pJudge = l_pCreator != nullptr ? static_cast<CQDSObject*>(l_pCreator) : this;
        int32_t l_nJudgeFaction = 0;
        // A creator without a faction spares nobody this way.
        if (l_pCreator == nullptr || FactionOf(l_pCreator->m_idSelf, l_nJudgeFaction)) {
            // Either test is enough to spare the target. A reputation of 90 spares it whatever its
            // faction, while one of 89 spares it only if it shares the trap's faction.
            if (l_pJudge->GetReputation(a_oidCreature) >= 90 || m_nFaction == l_nTargetFaction) {
                return 0;
            }
        }
    }
    if (l_pTarget->m_pStats != nullptr && l_pTarget->m_pStats->GetEffectImmunity(kImmunityTraps, nullptr) != 0) {
        return 0;
    }
    return 1;
}

void CQDSTrigger::OnTrapEntered(int a_bForced)
{
    using namespace qdstrigger_detail;
    CQDSCreature* l_pCreature = CreatureById(m_oidLastEntered);
    if (m_bTrapActive == 0 || l_pCreature == nullptr) {
        return;
    }
    // The key is looked for before the trap asks whether it affects the creature, so a key holder
    // disarms the trap even when it would have been spared. An empty key name finds no key, and
    // the trap goes on as usual.
    if (CQDSItem* l_pKey = FindKey(l_pCreature, m_sKeyName)) {
        if (m_bAutoRemoveKey != 0) {
            // The item has to leave the creature before it is deleted, or the inventory or an
            // equipment slot would still refer to it. FindKey may have returned an equipped item.
            CreatureRemoveItem(l_pCreature, l_pKey, 0, 0);
            delete l_pKey;
        }
        m_oidLastDisarmer = m_oidLastEntered;
        RunScript(SCRIPT_DISARM);
        // The delay is 0, yet the destruction still goes through the event queue, as this method
        // and HandleScriptEvent above it have yet to return.
        QueueDestroy(m_idSelf, 0);
        return;
    }
    if (GetTrapAffectsCreature(l_pCreature->m_idSelf, a_bForced) == 0) {
        return;
    }
    SendFeedback(l_pCreature, kFeedbackTrap, QD_OBJECT_INVALID, 0);
    // The trap script runs ahead of the ordinary enter script, and both can read m_oidLastEntered.
    // A one-shot trap is then destroyed through the queue with a delay of 10 milliseconds; others
    // stay and can spring again.
    RunScript(SCRIPT_TRAP_TRIGGERED);
    RunScript(SCRIPT_ENTER);
    if (m_bTrapOneShot != 0) {
        QueueDestroy(m_idSelf, 10);
    }
}

// The link is a tag that must lead to a waypoint lying in an area. A trigger that is no
// transition, an empty link, an object of another kind or a waypoint outside any area all give
// QD_OBJECT_INVALID, so callers need only the one check.
uint32_t CQDSTrigger::GetTransitionTargetAreaId()
{
    CQDSModule* l_pModule = Module();
    if (!IsAreaTransition() || l_pModule == nullptr || m_sLinkedTo.IsEmpty()) {
        return QD_OBJECT_INVALID;
    }
    CQDSObject* l_pTarget = ObjectById(l_pModule->FindObjectByTag(m_sLinkedTo, 0));
    if (l_pTarget == nullptr || l_pTarget->AsServerWaypoint() == nullptr) {
        return QD_OBJECT_INVALID;
    }
    CQDSArea* l_pArea = l_pTarget->GetArea();
    return l_pArea != nullptr ? l_pArea->m_idSelf : QD_OBJECT_INVALID;
}

// ---- Outline ----

int CQDSTrigger::IsPointInside(float a_fX, float a_fY, float /*a_fZ*/) const
{
    // The test is flat: the height is ignored, so a point far above the outline still counts as
    // inside.
    return m_cOutline.IsPointInside(a_fX, a_fY);
}

void CQDSTrigger::GetBoundingBox(float& r_fMinX, float& r_fMinY, float& r_fMaxX, float& r_fMaxY)
{
    m_cOutline.GetBoundingBox(r_fMinX, r_fMinY, r_fMaxX, r_fMaxY);
}

void CQDSTrigger::GetCenter(float* r_vPoint)
{
    m_cOutline.GetCenter(GetArea(), r_vPoint);
}

int CQDSTrigger::FindNearestPointOnEdge(const float* a_vPoint, float* r_vPoint) const
{
    return m_cOutline.FindNearestPointOnEdge(a_vPoint, r_vPoint);
}

int CQDSTrigger::FindNearestPointInside(const float* a_vPoint, float* r_vPoint)
{
    return m_cOutline.FindNearestPointInside(a_vPoint, r_vPoint);
}

int CQDSTrigger::IntersectsSegment(float a_fX1, float a_fY1, float /*a_fZ1*/, float a_fX2, float a_fY2,
                                   float /*a_fZ2*/) const
{
    // Outside an area nothing is hit, even though the corners are still there. Heights are ignored
    // here as well.
    return GetArea() != nullptr ? m_cOutline.IntersectsSegment(a_fX1, a_fY1, a_fX2, a_fY2) : 0;
}

void CQDSTrigger::SetSquareGeometry(float a_fHalfSize, CQDSArea* a_pArea)
{
    // Uses the current m_vPosition, so the position must be set first. Like the other outline
    // setters, this does not touch the tile lists: a trigger already placed stays registered on
    // its old tiles until AddToArea runs again.
    m_cOutline.SetSquare(m_vPosition[0], m_vPosition[1], m_vPosition[2], a_fHalfSize, a_pArea);
    m_cOutline.RecomputeBoundingBox();
}

void CQDSTrigger::SetFacingSquareGeometry(float a_fHalfSize, const float* a_vCentre, const float* a_vFacing,
                                          CQDSArea* a_pArea)
{
    m_cOutline.SetFacingSquare(a_fHalfSize, a_vCentre, a_vFacing, a_pArea);
    m_cOutline.RecomputeBoundingBox();
}

bool CQDSTrigger::SetOutline(std::vector<CQDSPolygon::Point> a_aCorners, std::vector<uint32_t> a_aOrder)
{
    CTavString l_sWhat;
    // Names the trigger for the outline's check: id 0x1a2b becomes "Trigger 00001a2b". The string
    // is a local because the pointer handed over must stay valid during the call.
    l_sWhat.Format("Trigger %08x", m_idSelf);
    const bool l_bTaken = m_cOutline.SetOutline(std::move(a_aCorners), std::move(a_aOrder), l_sWhat.CStr());
    // A box left from the old outline would register the wrong tiles and sample the wrong ground.
    m_cOutline.m_fMinX = m_cOutline.m_fMaxX = m_cOutline.m_fMinY = m_cOutline.m_fMaxY = 0.0f;
    m_cOutline.RecomputeBoundingBox();
    return l_bTaken;
}

// ---- File ----

void CQDSTrigger::ReadOutline(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const float* a_vOrigin)
{
    CResGFFListRef l_list;
    // Without a Geometry list the present outline stays, which is how an instance keeps the
    // outline of its blueprint. A list that is there but empty goes on to SetOutline with no
    // corners.
    if (a_pGFF->GetList(&l_list, a_pStruct, "Geometry") == 0) {
        return;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    if (l_nCount > CQDSPolygon::kMaxCorners) {
        // Refused by the outline's own check, without reading the elements first.
        SetOutline(std::vector<CQDSPolygon::Point>(CQDSPolygon::kMaxCorners + 1), {});
        return;
    }
    std::vector<CQDSPolygon::Point> l_aCorners(l_nCount, CQDSPolygon::Point{0.0f, 0.0f, 0.0f});
    std::vector<uint32_t> l_aOrder(l_nCount);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        // Every list place keeps its number, even when its element is skipped below, so corners
        // and order stay the same length and indices do not shift.
        l_aOrder[i] = i;
        CResGFFStructRef l_element;
        if (a_pGFF->GetListElement(&l_element, &l_list, i) == 0 ||
            a_pGFF->GetStructId(&l_element) != qdstrigger_detail::kOutlineStruct) {
            continue;
        }
        int32_t l_bOk = 0;
        // File points are offsets from the origin: PointX 2.5 with an origin of 50 gives a corner
        // at 52.5. A missing coordinate reads as 0 and lands on the origin.
        l_aCorners[i][0] = a_pGFF->ReadFieldFLOAT(&l_element, "PointX", &l_bOk, 0.0f) + a_vOrigin[0];
        l_aCorners[i][1] = a_pGFF->ReadFieldFLOAT(&l_element, "PointY", &l_bOk, 0.0f) + a_vOrigin[1];
        l_aCorners[i][2] = a_pGFF->ReadFieldFLOAT(&l_element, "PointZ", &l_bOk, 0.0f) + a_vOrigin[2];
    }
    SetOutline(std::move(l_aCorners), std::move(l_aOrder));
}

int CQDSTrigger::LoadFromTemplate(const CTavString& a_sResRef)
{
    if (!IsPlainResourceName(a_sResRef)) {
        return 0;
    }
    auto l_pBlueprint = std::make_unique<CResGFF>(kResTypeBlueprint, "UTT ", CResRef(a_sResRef));
    CResGFFStructRef l_top;
    if (!l_pBlueprint->m_bLoaded || !l_pBlueprint->GetTopLevelStruct(&l_top)) {
        // The older blueprint kind is tried only when the first cannot be loaded or has no top
        // struct. l_top is filled anew from it, so it never refers to the resource freed by this
        // assignment. Both failures return before any member has been changed.
        l_pBlueprint = std::make_unique<CResGFF>(kResTypeOldBlueprint, "BTT ", CResRef(a_sResRef));
        if (!l_pBlueprint->m_bLoaded || !l_pBlueprint->GetTopLevelStruct(&l_top)) {
            return 0;
        }
    }
    CResGFF* l_pGFF = l_pBlueprint.get();
    int32_t l_bOk = 0;
    // A label missing from the blueprint empties its slot instead of leaving "default" there.
    // LoadTrigger later uses these names as its fallbacks.
    for (int i = SCRIPT_HEARTBEAT; i <= SCRIPT_USER_DEFINED; ++i) {
        m_sScripts[i] =
            l_pGFF->ReadFieldCResRef(&l_top, qdstrigger_detail::kScriptLabels[i], &l_bOk, CResRef()).GetResRefStr();
    }
    m_sLinkedTo = l_pGFF->ReadFieldCTavString(&l_top, "LinkedTo", &l_bOk, CTavString());
    m_sTag = l_pGFF->ReadFieldCTavString(&l_top, "Tag", &l_bOk, CTavString()).FilterIdentifier();
    m_bAutoRemoveKey = l_pGFF->ReadFieldBYTE(&l_top, "AutoRemoveKey", &l_bOk, 0);
    // The editor's blueprint carries the cursor its trigger shows; a transition always shows the
    // transition cursor and a trap none, as the instance loader gives them.
    m_nCursor = l_pGFF->ReadFieldBYTE(&l_top, "Cursor", &l_bOk, 0);
    // Type 1 is a transition and 2 a trap; any other value is a plain trigger. SaveTrigger writes
    // the same numbers, and the trap fields below are read only for type 2.
    const int32_t l_nType = l_pGFF->ReadFieldINT(&l_top, "Type", &l_bOk, 0);
    m_bAreaTransition = l_nType == 1 ? 1 : 0;
    m_bTrapFlag = l_nType == 2 ? 1 : 0;
    if (l_nType == 1) {
        m_nCursor = 1;
    }
    if (l_nType == 2) {
        m_nCursor = 0;
        m_nTrapType = l_pGFF->ReadFieldBYTE(&l_top, "TrapType", &l_bOk, m_nTrapType);
        m_sScripts[SCRIPT_TRAP_TRIGGERED] =
            l_pGFF->ReadFieldCResRef(&l_top, "OnTrapTriggered", &l_bOk, CResRef()).GetResRefStr();
        // Must follow the reads of TrapType and OnTrapTriggered, as it needs the row number and
        // looks at whether the blueprint named a script.
        TakeTrapScriptFromTable();
        m_sScripts[SCRIPT_DISARM] = l_pGFF->ReadFieldCResRef(&l_top, "OnDisarm", &l_bOk, CResRef()).GetResRefStr();
        m_bTrapOneShot = l_pGFF->ReadFieldBYTE(&l_top, "TrapOneShot", &l_bOk, static_cast<uint8_t>(m_bTrapOneShot));
        m_bTrapDisarmable = l_pGFF->ReadFieldBYTE(&l_top, "TrapDisarmable", &l_bOk, 0);
        m_bTrapDetectable = l_pGFF->ReadFieldBYTE(&l_top, "TrapDetectable", &l_bOk, 0);
        m_nDisarmDC = l_pGFF->ReadFieldBYTE(&l_top, "DisarmDC", &l_bOk, 0);
        m_nTrapDetectDC = l_pGFF->ReadFieldBYTE(&l_top, "TrapDetectDC", &l_bOk, 0);
        m_bTrapRecoverable =
            l_pGFF->ReadFieldBYTE(&l_top, "TrapRecoverable", &l_bOk, static_cast<uint8_t>(m_bTrapRecoverable));
        m_bTrapActive = l_pGFF->ReadFieldBYTE(&l_top, "TrapActive", &l_bOk, static_cast<uint8_t>(m_bTrapActive));
    }
    const float l_vOrigin[3] = {l_pGFF->ReadFieldFLOAT(&l_top, "XPosition", &l_bOk, 0.0f),
                                l_pGFF->ReadFieldFLOAT(&l_top, "YPosition", &l_bOk, 0.0f),
                                l_pGFF->ReadFieldFLOAT(&l_top, "ZPosition", &l_bOk, 0.0f)};
    float l_vFacing[3] = {l_pGFF->ReadFieldFLOAT(&l_top, "XOrientation", &l_bOk, 0.0f),
                          l_pGFF->ReadFieldFLOAT(&l_top, "YOrientation", &l_bOk, 0.0f),
                          l_pGFF->ReadFieldFLOAT(&l_top, "ZOrientation", &l_bOk, 0.0f)};
    const float l_fLength =
        std::sqrt(l_vFacing[0] * l_vFacing[0] + l_vFacing[1] * l_vFacing[1] + l_vFacing[2] * l_vFacing[2]);
    // Written as a negated range so that a NaN length also fails it and falls back to facing along
    // +x. (0.8, 0.6, 0) has length 1 and is kept; a blueprint without facing fields gives length 0
    // and is replaced.
    if (!(l_fLength >= 0.9f && l_fLength <= 1.1f)) {
        l_vFacing[0] = 1.0f;
        l_vFacing[1] = l_vFacing[2] = 0.0f;
    }
    SetOrientation(l_vFacing[0], l_vFacing[1], l_vFacing[2]);
    ReadOutline(l_pGFF, &l_top, l_vOrigin);
    m_sTemplateResRef = a_sResRef;
    return 1;
}

CQDSTrigger* CQDSTrigger::LoadAreaInstance(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, uint32_t a_oidObject)
{
    if (a_pGFF == nullptr || a_pElement == nullptr) {
        return nullptr;
    }
    auto* l_pTrigger = NewRegisteredObject<CQDSTrigger>(a_oidObject);
    if (l_pTrigger != nullptr) {
        l_pTrigger->LoadTrigger(a_pGFF, a_pElement);
        // The object state is read after the trigger's own fields. The trigger is registered on
        // return but not yet in an area; AddToArea is a separate step. Null means that an argument
        // was null or no object could be made.
        l_pTrigger->LoadObjectState(a_pGFF, a_pElement);
    }
    return l_pTrigger;
}

// For a trigger that is no trap it returns false and leaves r_trap untouched, so the caller must
// test the result before reading it.
bool CQDSTrigger::GetTrapData(CQDSTrapData& r_trap) const
{
    if (!IsTrap()) {
        return false;
    }
    r_trap.m_bTrapped = m_bTrapFlag;
    r_trap.m_bDetectable = m_bTrapDetectable;
    r_trap.m_bDisarmable = m_bTrapDisarmable;
    r_trap.m_bFlagged = m_bTrapFlagged;
    r_trap.m_bOneShot = m_bTrapOneShot;
    r_trap.m_bRecoverable = m_bTrapRecoverable;
    r_trap.m_bActive = m_bTrapActive;
    r_trap.m_nTrapType = m_nTrapType;
    r_trap.m_nDetectDC = m_nTrapDetectDC;
    r_trap.m_nDisarmDC = m_nDisarmDC;
    r_trap.m_oidCreator = m_oidCreator;
    r_trap.m_nFaction = m_nFaction;
    r_trap.m_sScript = m_sScripts[SCRIPT_TRAP_TRIGGERED];
    return true;
}

bool CQDSTrigger::GetTrapState(CQDSTrapState& r_state) const
{
    if (!IsTrap()) {
        return false;
    }
    r_state.m_bDetectable = m_bTrapDetectable != 0;
    r_state.m_nDetectDC = m_nTrapDetectDC;
    r_state.m_bFlagged = m_bTrapFlagged != 0;
    r_state.m_nFaction = m_nFaction;
    return true;
}

void CQDSTrigger::SetTrapData(const CQDSTrapData& a_trap)
{
    // Any non-zero value becomes 1, and it is set first because IsTrap below depends on it. The
    // script name is taken as given: unlike the loaders, this does not ask the trap table for one.
    m_bTrapFlag = a_trap.m_bTrapped != 0 ? 1 : 0;
    m_bTrapDetectable = a_trap.m_bDetectable;
    m_bTrapDisarmable = a_trap.m_bDisarmable;
    m_bTrapFlagged = a_trap.m_bFlagged;
    m_bTrapOneShot = a_trap.m_bOneShot;
    m_bTrapRecoverable = a_trap.m_bRecoverable;
    m_bTrapActive = a_trap.m_bActive;
    // The wider number is checked before it is narrowed to a byte; -1 or anything from kNoTrapType
    // up becomes kNoTrapType. A bare cast would turn 256 into row 0.
    m_nTrapType = a_trap.m_nTrapType >= 0 && a_trap.m_nTrapType < kNoTrapType ? static_cast<uint8_t>(a_trap.m_nTrapType)
                                                                              : kNoTrapType;
    m_nTrapDetectDC = a_trap.m_nDetectDC;
    m_nDisarmDC = a_trap.m_nDisarmDC;
    m_oidCreator = a_trap.m_oidCreator;
    m_nFaction = a_trap.m_nFaction;
    SetScript(SCRIPT_TRAP_TRIGGERED, a_trap.m_sScript);
    if (IsTrap()) {
        // A trap shows no transition cursor.
        m_bAreaTransition = 0;
        m_nCursor = 0;
    }
}

uint32_t CQDSTrigger::CreateTrap(CQDSArea* a_pArea, const float* a_vPoint, float a_fSide, const float* a_vPosition,
                                 const CQDSTrapData& a_trap)
{
    if (a_pArea == nullptr || a_vPoint == nullptr || a_vPosition == nullptr) {
        return QD_OBJECT_INVALID;
    }
    auto* l_pTrigger = NewRegisteredObject<CQDSTrigger>(QD_OBJECT_INVALID);
    if (l_pTrigger == nullptr) {
        return QD_OBJECT_INVALID;
    }
    // Works on a copy so that the trapped flag can be forced on without changing the caller's
    // record; SetTrapData then clears transition and cursor as well.
    CQDSTrapData l_trap = a_trap;
    l_trap.m_bTrapped = 1;
    l_pTrigger->SetTrapData(l_trap);
    const float l_vEast[3] = {1.0f, 0.0f, 0.0f};
    // The square is centred on a_vPoint while the trigger itself is placed at a_vPosition, and the
    // two may differ. A side of 3 gives a half size of 1.5. The outline comes before AddToArea,
    // which reads its box to pick the tiles.
    l_pTrigger->SetFacingSquareGeometry(a_fSide / 2.0f, a_vPoint, l_vEast, a_pArea);
    l_pTrigger->AddToArea(a_pArea, a_vPosition[0], a_vPosition[1], a_vPosition[2], 1);
    return l_pTrigger->m_idSelf;
}

// Lays an instance over what the trigger already holds, perhaps from a blueprint. Fields that use
// the current member as fallback, or test l_bOk, keep the old value when absent; the others, such
// as KeyName, the two DCs and Cursor, fall back to a fixed default and lose it. Check which kind a
// field is before moving it.
int CQDSTrigger::LoadTrigger(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    int32_t l_bOk = 0;
    m_sTemplateResRef = a_pGFF->ReadFieldCResRef(a_pStruct, "TemplateResRef", &l_bOk, CResRef()).GetResRefStr();
    const uint16_t l_nPortraitId = a_pGFF->ReadFieldWORD(a_pStruct, "PortraitId", &l_bOk, kNoPortrait);
    if (l_nPortraitId < kNoPortraitRow) {
        SetPortraitId(l_nPortraitId);
    } else {
        SetPortrait(a_pGFF->ReadFieldCResRef(a_pStruct, "Portrait", &l_bOk, CResRef()));
    }
    m_sDescriptionOverride =
        a_pGFF->ReadFieldCTavString(a_pStruct, "DescriptionOverride", &l_bOk, m_sDescriptionOverride);
    m_oidCreator = a_pGFF->ReadFieldDWORD(a_pStruct, "CreatorId", &l_bOk, QD_OBJECT_INVALID);
    for (int i = 0; i < kScripts; ++i) {
        const CResRef l_cScript =
            a_pGFF->ReadFieldCResRef(a_pStruct, qdstrigger_detail::kScriptLabels[i], &l_bOk, CResRef(m_sScripts[i]));
        m_sScripts[i] = l_cScript.GetResRefStr();
    }
    m_nTrapType = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapType", &l_bOk, m_nTrapType);
    TakeTrapScriptFromTable();
    m_bTrapOneShot = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapOneShot", &l_bOk, static_cast<uint8_t>(m_bTrapOneShot));
    const CTavString l_sLinkedTo = a_pGFF->ReadFieldCTavString(a_pStruct, "LinkedTo", &l_bOk, CTavString());
    // The flag tells an absent field from an empty one: a LinkedTo that is present but empty
    // clears the link, an absent one keeps it. l_bOk is shared by the reads, so the test must come
    // right after its own read.
    if (l_bOk != 0) {
        m_sLinkedTo = l_sLinkedTo;
    }
    m_nLinkedToFlags = a_pGFF->ReadFieldBYTE(a_pStruct, "LinkedToFlags", &l_bOk, 0);
    const uint8_t l_nAutoRemove = a_pGFF->ReadFieldBYTE(a_pStruct, "AutoRemoveKey", &l_bOk, 0);
    if (l_bOk != 0) {
        m_bAutoRemoveKey = l_nAutoRemove;
    }
    const CTavString l_sTag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bOk, CTavString());
    if (l_bOk != 0) {
        m_sTag = l_sTag.FilterIdentifier();
    }
    m_sLocName = a_pGFF->ReadFieldCTavLocString(a_pStruct, "LocalizedName", &l_bOk, CTavLocString());
    const uint32_t l_nFaction = a_pGFF->ReadFieldDWORD(a_pStruct, "Faction", &l_bOk, 0);
    if (l_bOk != 0) {
        // The faction travels as an unsigned word and is turned back here: -1 is saved as
        // 4294967295 and comes back as -1.
        m_nFaction = static_cast<int32_t>(l_nFaction);
    }
    m_sKeyName = a_pGFF->ReadFieldCTavString(a_pStruct, "KeyName", &l_bOk, CTavString());
    m_bTrapDisarmable = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapDisarmable", &l_bOk, 0);
    m_bTrapDetectable = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapDetectable", &l_bOk, 0);
    m_nDisarmDC = a_pGFF->ReadFieldBYTE(a_pStruct, "DisarmDC", &l_bOk, 0);
    m_nTrapDetectDC = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapDetectDC", &l_bOk, 0);
    m_nCursor = a_pGFF->ReadFieldBYTE(a_pStruct, "Cursor", &l_bOk, 0);
    SetPortrait(a_pGFF->ReadFieldCResRef(a_pStruct, "Portrait", &l_bOk, CResRef()));
    const int32_t l_nType = a_pGFF->ReadFieldINT(a_pStruct, "Type", &l_bOk, 0);
    // Without a Type field the trigger stays the kind it was. With one, the cursor just read is
    // overruled for transitions and traps, so this must stay behind the Cursor read.
    if (l_bOk != 0) {
        m_bAreaTransition = l_nType == 1 ? 1 : 0;
        m_bTrapFlag = l_nType == 2 ? 1 : 0;
        if (l_nType == 1) {
            m_nCursor = 1;
        } else if (l_nType == 2) {
            m_nCursor = 0;
            m_bTrapRecoverable =
                a_pGFF->ReadFieldBYTE(a_pStruct, "TrapRecoverable", &l_bOk, static_cast<uint8_t>(m_bTrapRecoverable));
            m_bTrapActive = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapActive", &l_bOk, static_cast<uint8_t>(m_bTrapActive));
        }
    }
    const float l_fHighlight = a_pGFF->ReadFieldFLOAT(a_pStruct, "HighlightHeight", &l_bOk, 0.1f);
    // Zero, negative and NaN heights are ignored and the old value stays. A missing field reads as
    // 0.1 and is stored.
    if (l_fHighlight > 0.0f) {
        m_fHighlightHeight = l_fHighlight;
    }
    int32_t l_bHasX = 0;
    int32_t l_bHasY = 0;
    int32_t l_bHasZ = 0;
    const float l_vPosition[3] = {a_pGFF->ReadFieldFLOAT(a_pStruct, "XPosition", &l_bHasX, m_vPosition[0]),
                                  a_pGFF->ReadFieldFLOAT(a_pStruct, "YPosition", &l_bHasY, m_vPosition[1]),
                                  a_pGFF->ReadFieldFLOAT(a_pStruct, "ZPosition", &l_bHasZ, m_vPosition[2])};
    const bool l_bHasPosition = l_bHasX != 0 || l_bHasY != 0 || l_bHasZ != 0;
    int32_t l_bFacingX = 0;
    int32_t l_bFacingY = 0;
    int32_t l_bFacingZ = 0;
    float l_vFacing[3] = {a_pGFF->ReadFieldFLOAT(a_pStruct, "XOrientation", &l_bFacingX, 0.0f),
                          a_pGFF->ReadFieldFLOAT(a_pStruct, "YOrientation", &l_bFacingY, 0.0f),
                          a_pGFF->ReadFieldFLOAT(a_pStruct, "ZOrientation", &l_bFacingZ, 0.0f)};
    const bool l_bHasFacing = l_bFacingX != 0 || l_bFacingY != 0 || l_bFacingZ != 0;
    const float l_fSquare = l_vFacing[0] * l_vFacing[0] + l_vFacing[1] * l_vFacing[1] + l_vFacing[2] * l_vFacing[2];
    // Compares the squared length, so the limits are 0.9 and 1.1 squared: the same range as in
    // LoadFromTemplate, without the root. NaN fails here too.
    if (!(l_fSquare >= 0.81f && l_fSquare <= 1.21f)) {
        l_vFacing[0] = 1.0f;
        l_vFacing[1] = l_vFacing[2] = 0.0f;
    }
    if (l_bHasFacing && !m_cOutline.m_aCorners.empty()) {
        // A blueprint's outline turns and moves with the instance placed over it.
        const float l_fTurn = qdstrigger_detail::Heading(l_vFacing) - qdstrigger_detail::Heading(m_vOrientation);
        const float l_fCos = std::cos(l_fTurn);
        const float l_fSin = std::sin(l_fTurn);
        std::vector<CQDSPolygon::Point> l_aCorners = m_cOutline.m_aCorners;
        for (CQDSPolygon::Point& r_corner : l_aCorners) {
            const float l_fDX = r_corner[0] - m_vPosition[0];
            const float l_fDY = r_corner[1] - m_vPosition[1];
            const float l_fDZ = r_corner[2] - m_vPosition[2];
            r_corner[0] = l_vPosition[0] + l_fCos * l_fDX - l_fSin * l_fDY;
            r_corner[1] = l_vPosition[1] + l_fSin * l_fDX + l_fCos * l_fDY;
            r_corner[2] = l_vPosition[2] + l_fDZ;
        }
        // The order goes in by value, so it is copied before SetOutline replaces the outline it
        // came from.
        SetOutline(std::move(l_aCorners), m_cOutline.m_aOrder);
    }
    if (l_bHasPosition) {
        SetPosition(l_vPosition[0], l_vPosition[1], l_vPosition[2], 1);
    }
    if (l_bHasFacing) {
        SetOrientation(l_vFacing[0], l_vFacing[1], l_vFacing[2]);
    }
    // Geometry of the instance's own replaces the turned outline. Its points are moved to the new
    // position but not rotated, as they are stored with the facing already applied.
    ReadOutline(a_pGFF, a_pStruct, l_vPosition);
    m_nLoadScreenId = a_pGFF->ReadFieldWORD(a_pStruct, "LoadScreenID", &l_bOk, 0);
    // Runs last, when m_sTag is final, so that the table gets the cleaned tag. An empty tag is not
    // entered.
    if (CQDSModule* l_pModule = Module(); l_pModule != nullptr && !m_sTag.IsEmpty()) {
        l_pModule->AddObjectToTagTable(m_sTag, m_idSelf);
    }
    return 1;
}

int CQDSTrigger::SaveTrigger(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sDescriptionOverride, "DescriptionOverride");
    for (int i = 0; i < kScripts; ++i) {
        // Labels and field widths must match what LoadTrigger reads, or a saved trigger loses the
        // field on the next load.
        a_pGFF->WriteFieldCResRef(a_pStruct, CResRef(m_sScripts[i]), qdstrigger_detail::kScriptLabels[i]);
    }
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nTrapType, "TrapType");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapOneShot), "TrapOneShot");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidCreator, "CreatorId");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sLinkedTo, "LinkedTo");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nLinkedToFlags, "LinkedToFlags");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bAutoRemoveKey), "AutoRemoveKey");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sTag, "Tag");
    a_pGFF->WriteFieldCResRef(a_pStruct, CResRef(m_sTemplateResRef), "TemplateResRef");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sLocName, "LocalizedName");
    a_pGFF->WriteFieldDWORD(a_pStruct, static_cast<uint32_t>(m_nFaction), "Faction");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nCursor, "Cursor");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sKeyName, "KeyName");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapDisarmable), "TrapDisarmable");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapDetectable), "TrapDetectable");
    // The file keeps each DC in one byte, so it can hold values from 0 to 255.
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_nDisarmDC), "DisarmDC");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_nTrapDetectDC), "TrapDetectDC");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapRecoverable), "TrapRecoverable");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapActive), "TrapActive");
    // One of the two portrait forms is written, never both: the resource name when there is no id,
    // else the id.
    if (GetPortraitId() == kNoPortrait) {
        a_pGFF->WriteFieldCResRef(a_pStruct, GetPortrait(), "Portrait");
    } else {
        a_pGFF->WriteFieldWORD(a_pStruct, GetPortraitId(), "PortraitId");
    }
    a_pGFF->WriteFieldINT(a_pStruct, IsAreaTransition() ? 1 : (IsTrap() ? 2 : 0), "Type");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_fHighlightHeight, "HighlightHeight");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[0], "XPosition");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[1], "YPosition");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[2], "ZPosition");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[0], "XOrientation");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[1], "YOrientation");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vOrientation[2], "ZOrientation");
    CResGFFListRef l_list;
    // The list is added even for an outline without corners, so loading finds it and does not take
    // the trigger for one that lacks geometry.
    a_pGFF->AddList(&l_list, a_pStruct, "Geometry");
    for (const CQDSPolygon::Point& r_corner : m_cOutline.m_aCorners) {
        CResGFFStructRef l_element;
        a_pGFF->AddListElement(&l_element, &l_list, qdstrigger_detail::kOutlineStruct);
        // The reverse of ReadOutline: a corner at 52.5 with the trigger at 50 is stored as 2.5.
        // Position and corners must come from the same state, or the outline shifts on loading.
        // The corner order is not saved; ReadOutline numbers the corners by their place in the
        // list.
        a_pGFF->WriteFieldFLOAT(&l_element, r_corner[0] - m_vPosition[0], "PointX");
        a_pGFF->WriteFieldFLOAT(&l_element, r_corner[1] - m_vPosition[1], "PointY");
        a_pGFF->WriteFieldFLOAT(&l_element, r_corner[2] - m_vPosition[2], "PointZ");
    }
    a_pGFF->WriteFieldWORD(a_pStruct, m_nLoadScreenId, "LoadScreenID");
    return 1;
}
