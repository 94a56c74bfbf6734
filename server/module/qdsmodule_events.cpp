// The module's events: saved script situations to run, and script events that store their
// parameters as the event context and start one of the module scripts. Also the tag lookups that
// need the running server's objects.
#include "gamerules/qdgameobjectarray.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdsmodule_events {

// Script event types the module answers.
enum : uint32_t {
    kEventHeartbeat = 0,
    kEventPlayerDeath = 10,
    kEventUserDefined = 11,
    kEventClientEnter = 14,
    kEventClientLeave = 15,
    kEventModuleStart = 16,
    kEventModuleLoad = 17,
    kEventActivateItem = 18,
    kEventAcquireItem = 19,
    kEventUnacquireItem = 20,
    kEventPlayerDying = 32,
    kEventRespawnButton = 33,
    kEventPlayerRest = 35,
    kEventDestroyCreature = 36,
    kEventPlayerLevelUp = 37,
    kEventCutsceneAbort = 38,
    kEventPlayerEquipItem = 39,
    kEventPlayerUnequipItem = 40,
};

// The format needs exactly one conversion for an unsigned 32-bit value, because the id is its sole
// argument; the callers below use %x. Without a debug log the line is dropped.
void LogClientObject(const char* a_pFormat, uint32_t a_oidObject)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format(a_pFormat, a_oidObject);
    g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
}

}  // namespace qdsmodule_events

// An empty name stands for a script slot left unset, so the heartbeat and the event handler can
// call this without checking the name themselves.
void CQDSModule::CScriptRunner::RunScript(const CTavString& a_sName, uint32_t a_oidObject)
{
    if (g_pVirtualMachine != nullptr && !a_sName.IsEmpty()) {
        g_pVirtualMachine->RunScript(a_sName, a_oidObject, 1);
    }
}

// Ownership of the situation passes to the runner, as EventHandler returns without releasing it. A
// runner put in m_pScriptRunner therefore has to hand the situation on or release it, as the two
// branches here do.
void CQDSModule::CScriptRunner::RunScriptSituation(CScriptSituation* a_pSituation, uint32_t a_oidObject)
{
    if (g_pVirtualMachine != nullptr) {
        g_pVirtualMachine->RunScriptSituation(a_pSituation, a_oidObject, 1);
    } else {
        CServerAIMaster::ReleaseEventData(QD_AI_EVENT_RUN_SITUATION, a_pSituation);
    }
}

// The fallback runner lives on the stack for this one call, so nothing may keep a pointer to it.
// The script runs with the module itself as its object.
void CQDSModule::RunModuleScript(const CTavString& a_sName)
{
    CScriptRunner l_default;
    CScriptRunner* l_pRunner = m_pScriptRunner != nullptr ? m_pScriptRunner : &l_default;
    l_pRunner->RunScript(a_sName, m_idSelf);
}

// Data takes one of three routes. A saved situation goes to the runner, which takes it over; a
// script event fills the context members, runs the matching script and is released at the end;
// other kinds are released at once. The context has to be stored before the script starts, and
// nothing here clears it afterwards.
void CQDSModule::EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                              uint32_t a_nTimeOfDay)
{
    using namespace qdsmodule_events;
    if (a_nEventId == QD_AI_EVENT_RUN_SITUATION) {
        if (a_pEventData != nullptr) {
            CScriptRunner l_default;
            CScriptRunner* l_pRunner = m_pScriptRunner != nullptr ? m_pScriptRunner : &l_default;
            l_pRunner->RunScriptSituation(static_cast<CScriptSituation*>(a_pEventData), m_idSelf);
        }
        return;
    }
    if (a_nEventId != QD_AI_EVENT_SCRIPT_EVENT || a_pEventData == nullptr) {
        // The module has no use for other kinds, but their data is still its to free.
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        return;
    }

    CQDScriptEvent* l_pEvent = static_cast<CQDScriptEvent*>(a_pEventData);
    // Stays -1 for types without a script slot, which is how kEventDestroyCreature and unknown
    // types get past the script call below.
    int32_t l_nScript = -1;
    switch (l_pEvent->m_nType) {
    case kEventHeartbeat:
        // Restarts the count that UpdateClock measures from, so the two sources do not run the
        // script back to back: an event delivered at 10000 ms puts the clock's own next heartbeat
        // at 16000 ms or later, unless the clock is set back.
        m_nLastHeartbeatDay = a_nDay;
        m_nLastHeartbeatTime = a_nTimeOfDay;
        l_nScript = QD_MODULE_SCRIPT_HEARTBEAT;
        break;
    case kEventUserDefined:
        m_nUserDefinedEventNumber = l_pEvent->GetInteger(0);
        l_nScript = QD_MODULE_SCRIPT_USER_DEFINED;
        break;
    case kEventModuleLoad:
        l_nScript = QD_MODULE_SCRIPT_MODULE_LOAD;
        break;
    case kEventModuleStart:
        l_nScript = QD_MODULE_SCRIPT_MODULE_START;
        break;
    case kEventClientEnter:
        m_oidEnteringObject = l_pEvent->GetObjectID(0);
        LogClientObject("THIS IS THE CLIENT'S OBJID ON ENTER :: %x\n", m_oidEnteringObject);
        l_nScript = QD_MODULE_SCRIPT_CLIENT_ENTER;
        break;
    case kEventClientLeave:
        m_oidExitingObject = l_pEvent->GetObjectID(0);
        LogClientObject("THIS IS THE CLIENT'S OBJID ON EXIT :: %x\n", m_oidExitingObject);
        l_nScript = QD_MODULE_SCRIPT_CLIENT_LEAVE;
        break;
    case kEventActivateItem:
        // Objects and floats are numbered separately in an event: object slots 0 to 3 and float
        // slots 0 to 2 are both read here, and the sender has to fill them in this order.
        m_oidActivatedItem = l_pEvent->GetObjectID(0);
        m_oidItemActivator = l_pEvent->GetObjectID(1);
        m_oidActivationTargetArea = l_pEvent->GetObjectID(2);
        m_oidActivationTarget = l_pEvent->GetObjectID(3);
        for (int32_t i = 0; i < 3; ++i) {
            m_vActivationTargetPosition[i] = l_pEvent->GetFloat(i);
        }
        l_nScript = QD_MODULE_SCRIPT_ACTIVATE_ITEM;
        break;
    case kEventAcquireItem:
        m_oidAcquiredItem = l_pEvent->GetObjectID(0);
        m_oidItemAcquiredBy = l_pEvent->GetObjectID(1);
        m_oidItemAcquiredFrom = l_pEvent->GetObjectID(2);
        m_nAcquiredStackSize = l_pEvent->GetInteger(0);
        l_nScript = QD_MODULE_SCRIPT_ACQUIRE_ITEM;
        break;
    case kEventUnacquireItem:
        m_oidUnacquiredItem = l_pEvent->GetObjectID(0);
        // The loser is the event's caller, whereas an acquire event names both sides in object
        // slots 1 and 2.
        m_oidItemLostBy = a_oidCaller;
        m_nUnacquiredStackSize = l_pEvent->GetInteger(0);
        l_nScript = QD_MODULE_SCRIPT_UNACQUIRE_ITEM;
        break;
    case kEventPlayerDeath:
        m_oidDeadPlayer = a_oidCaller;
        l_nScript = QD_MODULE_SCRIPT_PLAYER_DEATH;
        break;
    case kEventPlayerDying:
        m_oidDyingPlayer = a_oidCaller;
        l_nScript = QD_MODULE_SCRIPT_PLAYER_DYING;
        break;
    case kEventRespawnButton:
        m_oidRespawningPlayer = a_oidCaller;
        l_nScript = QD_MODULE_SCRIPT_RESPAWN_BUTTON;
        break;
    case kEventPlayerRest:
        m_oidRestingPlayer = a_oidCaller;
        m_nRestEventType = static_cast<uint8_t>(l_pEvent->GetInteger(0));
        l_nScript = QD_MODULE_SCRIPT_PLAYER_REST;
        break;
    case kEventPlayerLevelUp:
        m_oidLevellingUpPlayer = a_oidCaller;
        l_nScript = QD_MODULE_SCRIPT_PLAYER_LEVEL_UP;
        break;
    case kEventCutsceneAbort:
        m_oidCutsceneAborter = a_oidCaller;
        l_nScript = QD_MODULE_SCRIPT_CUTSCENE_ABORT;
        break;
    case kEventPlayerEquipItem:
        m_oidEquippedItem = l_pEvent->GetObjectID(0);
        m_oidItemEquippedBy = l_pEvent->GetObjectID(1);
        l_nScript = QD_MODULE_SCRIPT_PLAYER_EQUIP_ITEM;
        break;
    case kEventPlayerUnequipItem:
        m_oidUnequippedItem = l_pEvent->GetObjectID(0);
        m_oidItemUnequippedBy = l_pEvent->GetObjectID(1);
        l_nScript = QD_MODULE_SCRIPT_PLAYER_UNEQUIP_ITEM;
        break;
    default:
        break;
    }

    if (l_nScript >= 0) {
        RunModuleScript(m_sScripts[l_nScript]);
    } else if (l_pEvent->m_nType == kEventDestroyCreature) {
        CServerTavApp* l_pApp = GetServerTavApp();
        // An id that no longer resolves to a creature is skipped, so a repeated destroy event does
        // nothing. The entry leaves the object array before the memory is freed, so that the id is
        // not left pointing at a dead object.
        CQDSCreature* l_pCreature = l_pApp != nullptr ? l_pApp->GetCreatureById(a_oidCaller) : nullptr;
        if (l_pCreature != nullptr) {
            CQDGameObject* l_pRemoved = nullptr;
            l_pApp->GetObjectArray()->Delete(a_oidCaller, l_pRemoved);
            delete l_pCreature;
        }
    }
    // Every script event comes through here because its data belongs to the handler; returning
    // early from the switch would leak it.
    CServerAIMaster::ReleaseEventData(QD_AI_EVENT_SCRIPT_EVENT, l_pEvent);
}

uint32_t CQDSModule::FindObjectByTagAndType(const CTavString& a_sTag, uint8_t a_nObjectType, int32_t a_nNth) const
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return m_aTagTable.FindObjectByTagAndType(a_sTag, a_nObjectType, a_nNth,
                                              l_pApp != nullptr ? l_pApp->GetObjectArray() : nullptr);
}

uint32_t CQDSModule::FindWaypointByTag(const CTavString& a_sTag) const
{
    return FindObjectByTagAndType(a_sTag, QD_OBJECT_TYPE_WAYPOINT, 0);
}

// The script does not start here but when the AI master delivers the event to EventHandler. Only
// object slot 0 is filled, which suits types that read that slot or the caller, such as
// kEventClientEnter or kEventPlayerDeath; kEventActivateItem reads more.
void CQDSModule::QueueScriptEvent(uint32_t a_nEventType, uint32_t a_oidObject, uint32_t a_oidCaller)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    if (l_pMaster == nullptr) {
        return;
    }
    // Allocated only once the AI master is known to exist. From AddEventAfterDelay on the event is
    // the queue's, and EventHandler releases it under the same event kind.
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nEventType;
    l_pEvent->SetObject(0, a_oidObject);
    l_pMaster->AddEventAfterDelay(0, 0, a_oidCaller, m_idSelf, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent);
}
