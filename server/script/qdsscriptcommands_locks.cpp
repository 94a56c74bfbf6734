// Commands that read and change the state of doors, placeables, traps and encounters: locks and
// lock data, trap data and the creatures that found a trap, whether a door or placeable is open,
// the plot, destroyable, raiseable and selectable-when-dead flags, a placeable's light, and the
// activity and spawn counters of encounters.
#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"

namespace qdsscriptcommands_locks {

using Commands = CQDSScriptCommands;

constexpr int32_t kEventScript = 10;
constexpr int32_t kEventDestroy = 11;
constexpr uint32_t kScriptEventLocked = 28;
constexpr uint32_t kScriptEventUnlocked = 29;
constexpr uint32_t kScriptEventDisarm = 24;
constexpr uint32_t kDestroyDeadDelay = 3000;
constexpr int32_t kPlaceableOpenAnimation = 75;

int32_t PushInt(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) ? Commands::kOk : Commands::kPushFailed;
}

CServerAIMaster* AIMaster()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
}

// A script event of the type as AI event 10 to the object, at once.
void PostScriptEvent(uint32_t a_oidFrom, uint32_t a_oidTo, uint32_t a_nType)
{
    CServerAIMaster* l_pMaster = AIMaster();
    if (l_pMaster == nullptr) {
        return;
    }
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nType;
    if (l_pMaster->AddEventAfterDelay(0, 0, a_oidFrom, a_oidTo, kEventScript, l_pEvent) == 0) {
        delete l_pEvent;
    }
}

// The object as a door, placeable or trigger; each null when it is of another kind.
struct Lockable {
    CQDSDoor* m_pDoor = nullptr;
    CQDSPlaceable* m_pPlaceable = nullptr;
    CQDSTrigger* m_pTrigger = nullptr;
    bool Any() const { return m_pDoor != nullptr || m_pPlaceable != nullptr || m_pTrigger != nullptr; }
};

Lockable FindLockable(uint32_t a_oidObject)
{
    Lockable l_found;
    if (CQDGameObject* l_pObject = Commands::GetObject(a_oidObject)) {
        l_found.m_pDoor = l_pObject->AsServerDoor();
        l_found.m_pPlaceable = l_pObject->AsServerPlaceable();
        l_found.m_pTrigger = l_pObject->AsServerTrigger();
    }
    return l_found;
}

bool PopObject(Commands* a_pCommands, uint32_t& r_oidObject) { return a_pCommands->GetVM()->PopObject(r_oidObject) != 0; }

// 324
int32_t SetLocked(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    int32_t l_bLocked = 0;
    if (!PopObject(a_pCommands, l_oidObject) || !a_pCommands->GetVM()->PopInteger(l_bLocked)) {
        return Commands::kPopFailed;
    }
    const Lockable l_target = FindLockable(l_oidObject);
    if (l_target.m_pDoor != nullptr) {
        l_target.m_pDoor->m_bLocked = l_bLocked;
    } else if (l_target.m_pPlaceable != nullptr) {
        l_target.m_pPlaceable->m_bLocked = l_bLocked;
    }
    if (Commands::GetObject(l_oidObject) != nullptr) {
        PostScriptEvent(a_pCommands->GetCallerId(), l_oidObject, l_bLocked != 0 ? kScriptEventLocked : kScriptEventUnlocked);
    }
    return Commands::kOk;
}

// 325, 537, 539-541, 443: lock data of a door or placeable.
int32_t GetLockValue(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!PopObject(a_pCommands, l_oidObject)) {
        return Commands::kPopFailed;
    }
    const Lockable l_target = FindLockable(l_oidObject);
    int32_t l_nValue = 0;
    if (CQDSDoor* l_pDoor = l_target.m_pDoor) {
        switch (a_nCommand) {
        case 325: l_nValue = l_pDoor->m_bLocked; break;
        case 537: l_nValue = l_pDoor->m_bKeyRequired; break;
        case 539: l_nValue = l_pDoor->m_bLockable; break;
        case 540: l_nValue = l_pDoor->m_nOpenLockDC; break;
        case 541: l_nValue = l_pDoor->m_nCloseLockDC; break;
        default: l_nValue = l_pDoor->GetOpenState(); break;
        }
    } else if (CQDSPlaceable* l_pPlaceable = l_target.m_pPlaceable) {
        switch (a_nCommand) {
        case 325: l_nValue = l_pPlaceable->m_bLocked; break;
        case 537: l_nValue = l_pPlaceable->m_bKeyRequired; break;
        case 539: l_nValue = l_pPlaceable->m_bLockable; break;
        case 540: l_nValue = l_pPlaceable->m_nOpenLockDC; break;
        case 541: l_nValue = l_pPlaceable->m_nCloseLockDC; break;
        default: l_nValue = l_pPlaceable->m_nAnimation == kPlaceableOpenAnimation ? 1 : 0; break;
        }
    }
    return PushInt(a_pCommands, l_nValue);
}

// 538 the key tag of a door, placeable or trigger; 534 the same as the trap's key tag.
int32_t GetKeyTag(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!PopObject(a_pCommands, l_oidObject)) {
        return Commands::kPopFailed;
    }
    const Lockable l_target = FindLockable(l_oidObject);
    CTavString l_sTag;
    if (l_target.m_pDoor != nullptr) {
        l_sTag = l_target.m_pDoor->m_sKeyName;
    } else if (l_target.m_pPlaceable != nullptr) {
        l_sTag = l_target.m_pPlaceable->m_sKeyName;
    } else if (l_target.m_pTrigger != nullptr) {
        l_sTag = l_target.m_pTrigger->m_sKeyName;
    }
    return a_pCommands->GetVM()->PushString(l_sTag) ? Commands::kOk : Commands::kPushFailed;
}

// The trap fields every trapped kind shares, read into one record.
struct TrapView {
    int32_t m_bTrapped = 0;
    int32_t m_bDisarmable = 0;
    int32_t m_bDetectable = 0;
    int32_t m_bFlagged = 0;
    int32_t m_nType = -1;
    int32_t m_bOneShot = 0;
    uint32_t m_oidCreator = CQDSScriptCommands::kInvalidObject;
    int32_t m_nDisarmDC = 0;
    int32_t m_nDetectDC = 0;
    int32_t m_bRecoverable = 1;
    int32_t m_bActive = 1;
    CTavArrayList<uint32_t>* m_pFinders = nullptr;
};

template <class Kind>
void ReadTrap(Kind& a_object, int32_t a_bTrapped, uint32_t a_oidCreator, TrapView& r_view)
{
    r_view.m_bTrapped = a_bTrapped;
    r_view.m_bDisarmable = a_object.m_bTrapDisarmable;
    r_view.m_bDetectable = a_object.m_bTrapDetectable;
    r_view.m_bFlagged = a_object.m_bTrapFlagged;
    r_view.m_nType = a_object.m_nTrapType;
    r_view.m_bOneShot = a_object.m_bTrapOneShot;
    r_view.m_oidCreator = a_oidCreator;
    r_view.m_nDisarmDC = a_object.m_nDisarmDC;
    r_view.m_nDetectDC = a_object.m_nTrapDetectDC;
    r_view.m_bRecoverable = a_object.m_bTrapRecoverable;
    r_view.m_bActive = a_object.m_bTrapActive;
    r_view.m_pFinders = &a_object.m_lstTrapFinders;
}

// Triggers first, then placeables, then doors; false for any other kind.
bool ViewTrap(const Lockable& a_target, TrapView& r_view)
{
    if (CQDSTrigger* l_pTrigger = a_target.m_pTrigger) {
        ReadTrap(*l_pTrigger, l_pTrigger->m_bTrapFlag, l_pTrigger->m_oidCreator, r_view);
    } else if (CQDSPlaceable* l_pPlaceable = a_target.m_pPlaceable) {
        ReadTrap(*l_pPlaceable, l_pPlaceable->m_bTrapped, l_pPlaceable->m_oidTrapCreator, r_view);
    } else if (CQDSDoor* l_pDoor = a_target.m_pDoor) {
        ReadTrap(*l_pDoor, l_pDoor->m_bTrapped, l_pDoor->m_oidTrapCreator, r_view);
    } else {
        return false;
    }
    return true;
}

// 551, 527, 528, 530-532, 535, 536, 815, 821: one trap value.
int32_t GetTrapValue(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!PopObject(a_pCommands, l_oidObject)) {
        return Commands::kPopFailed;
    }
    TrapView l_view;
    ViewTrap(FindLockable(l_oidObject), l_view);
    int32_t l_nValue = 0;
    switch (a_nCommand) {
    case 551: l_nValue = l_view.m_bTrapped; break;
    case 527: l_nValue = l_view.m_bDisarmable; break;
    case 528: l_nValue = l_view.m_bDetectable; break;
    case 530: l_nValue = l_view.m_bFlagged; break;
    case 531: l_nValue = l_view.m_nType; break;
    case 532: l_nValue = l_view.m_bOneShot; break;
    case 535: l_nValue = l_view.m_nDisarmDC; break;
    case 536: l_nValue = l_view.m_nDetectDC; break;
    case 815: l_nValue = l_view.m_bRecoverable; break;
    default: l_nValue = l_view.m_bActive; break;
    }
    return PushInt(a_pCommands, l_nValue);
}

// 533
int32_t GetTrapCreator(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!PopObject(a_pCommands, l_oidObject)) {
        return Commands::kPopFailed;
    }
    TrapView l_view;
    ViewTrap(FindLockable(l_oidObject), l_view);
    return a_pCommands->GetVM()->PushObject(l_view.m_oidCreator) ? Commands::kOk : Commands::kPushFailed;
}

// 529: how often the creature stands in the list of those that found the trap.
int32_t GetTrapFound(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!PopObject(a_pCommands, l_oidObject) || !PopObject(a_pCommands, l_oidCreature)) {
        return Commands::kPopFailed;
    }
    TrapView l_view;
    int32_t l_nCount = 0;
    if (ViewTrap(FindLockable(l_oidObject), l_view)) {
        for (int32_t i = 0; i < l_view.m_pFinders->num; ++i) {
            l_nCount += (*l_view.m_pFinders)[i] == l_oidCreature ? 1 : 0;
        }
    }
    return PushInt(a_pCommands, l_nCount);
}

// 550: a creature is added once at most.
int32_t SetTrapFound(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_bDetected = 1;
    if (!PopObject(a_pCommands, l_oidObject) || !PopObject(a_pCommands, l_oidCreature) ||
        (a_nArguments > 2 && !a_pCommands->GetVM()->PopInteger(l_bDetected))) {
        return Commands::kPopFailed;
    }
    const Lockable l_target = FindLockable(l_oidObject);
    TrapView l_view;
    if (Commands::GetCreature(l_oidCreature) == nullptr || !ViewTrap(l_target, l_view)) {
        return PushInt(a_pCommands, 0);
    }
    CTavArrayList<uint32_t>& r_finders = *l_view.m_pFinders;
    int32_t l_nAt = -1;
    for (int32_t i = 0; i < r_finders.num && l_nAt < 0; ++i) {
        l_nAt = r_finders[i] == l_oidCreature ? i : -1;
    }
    if (l_bDetected != 0) {
        if (l_nAt < 0) {
            r_finders.Add(l_oidCreature);
        }
        return PushInt(a_pCommands, 1);
    }
    if (l_nAt >= 0) {
        r_finders.RemoveAt(l_nAt);
    }
    return PushInt(a_pCommands, l_nAt >= 0 || l_target.m_pPlaceable != nullptr ? 1 : 0);
}

// 555: the trapped object disarms itself when the event arrives; a trap trigger then goes.
int32_t DisarmTrap(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!PopObject(a_pCommands, l_oidObject)) {
        return Commands::kPopFailed;
    }
    const Lockable l_target = FindLockable(l_oidObject);
    TrapView l_view;
    if (!ViewTrap(l_target, l_view) || l_view.m_bTrapped != 1) {
        return Commands::kOk;
    }
    const uint32_t l_oidCaller = a_pCommands->GetCallerId();
    PostScriptEvent(l_oidCaller, l_oidObject, kScriptEventDisarm);
    CServerAIMaster* l_pMaster = AIMaster();
    if (l_target.m_pTrigger != nullptr && l_pMaster != nullptr) {
        l_pMaster->AddEventAfterDelay(0, 1, l_oidCaller, l_oidObject, kEventDestroy, nullptr);
    }
    return Commands::kOk;
}

// 455 get, 456 set the plot flag; a game master's creature keeps its own.
int32_t PlotFlag(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    int32_t l_bPlot = 0;
    if (!PopObject(a_pCommands, l_oidObject) || (a_nCommand == 456 && !a_pCommands->GetVM()->PopInteger(l_bPlot))) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject);
    if (a_nCommand == 455) {
        return PushInt(a_pCommands, l_pObject != nullptr ? l_pObject->m_bPlot : 0);
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidObject);
    if (l_pObject != nullptr && !(l_pCreature != nullptr && l_pCreature->m_pStats != nullptr && l_pCreature->m_pStats->m_bIsDM != 0)) {
        l_pObject->m_bPlot = l_bPlot;
    }
    return Commands::kOk;
}

// 323: a dead creature that becomes destroyable is removed a little later, unless a player's.
int32_t SetDestroyable(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_bDestroyable = 0;
    int32_t l_bRaiseable = 1;
    int32_t l_bSelectable = 0;
    if (!l_pVM->PopInteger(l_bDestroyable) || (a_nArguments > 1 && !l_pVM->PopInteger(l_bRaiseable)) ||
        (a_nArguments > 2 && !l_pVM->PopInteger(l_bSelectable))) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = a_pCommands->GetCaller();
    if (l_pObject == nullptr) {
        return Commands::kOk;
    }
    l_pObject->m_bDestroyable = l_bDestroyable != 0 ? 1 : 0;
    CQDSCreature* l_pCreature = Commands::GetCreature(l_pObject->m_idSelf);
    if (l_pObject->m_bDestroyable == 1 && l_pCreature != nullptr && l_pCreature->IsDead()) {
        l_pCreature->SetLockOrientationToObject(Commands::kInvalidObject);
        CServerAIMaster* l_pMaster = AIMaster();
        if (!l_pCreature->GetIsPlayerControlled() && l_pMaster != nullptr) {
            l_pMaster->AddEventAfterDelay(0, kDestroyDeadDelay, l_pCreature->m_oidKiller, l_pCreature->m_idSelf,
                                          kEventDestroy, nullptr);
        }
    }
    if (a_nArguments > 1) {
        l_pObject->m_bRaiseable = l_bRaiseable;
        l_pObject->m_bDeadSelectable = l_bSelectable;
    }
    return Commands::kOk;
}

// 544 set, 545 get a placeable's light; only a placeable whose appearance has a light colour.
int32_t PlaceableLight(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    int32_t l_nState = 0;
    if (!PopObject(a_pCommands, l_oidObject) || (a_nCommand == 544 && !a_pCommands->GetVM()->PopInteger(l_nState))) {
        return Commands::kPopFailed;
    }
    CQDSPlaceable* l_pPlaceable = FindLockable(l_oidObject).m_pPlaceable;
    if (a_nCommand == 545) {
        return PushInt(a_pCommands, l_pPlaceable != nullptr ? l_pPlaceable->GetLightState() : 0);
    }
    if (l_pPlaceable != nullptr && l_pPlaceable->m_nLightState != l_nState) {
        l_pPlaceable->SetLightState(l_nState);
    }
    return Commands::kOk;
}

CQDSEncounter* EncounterOf(uint32_t a_oidObject)
{
    CQDGameObject* l_pObject = Commands::GetObject(a_oidObject);
    return l_pObject != nullptr ? l_pObject->AsServerEncounter() : nullptr;
}

// 276 active, 297 difficulty, 278 respawns, 280 current spawns; 0 for anything but an encounter.
int32_t GetEncounterValue(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (a_nArguments > 0 && !PopObject(a_pCommands, l_oidObject)) {
        return Commands::kPopFailed;
    }
    int32_t l_nValue = 0;
    if (CQDSEncounter* l_pEncounter = EncounterOf(l_oidObject)) {
        switch (a_nCommand) {
        case 276: l_nValue = l_pEncounter->m_bActive; break;
        case 297: l_nValue = l_pEncounter->m_nDifficulty; break;
        case 278: l_nValue = l_pEncounter->m_nRespawns; break;
        default: l_nValue = l_pEncounter->m_nCurrentSpawns; break;
        }
    }
    return PushInt(a_pCommands, l_nValue);
}

// 277 active, 296 difficulty index, 279 respawns, 281 current spawns.
int32_t SetEncounterValue(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    int32_t l_nValue = 0;
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopInteger(l_nValue) || (a_nArguments > 1 && !PopObject(a_pCommands, l_oidObject))) {
        return Commands::kPopFailed;
    }
    CQDSEncounter* l_pEncounter = EncounterOf(l_oidObject);
    if (l_pEncounter == nullptr) {
        return Commands::kOk;
    }
    switch (a_nCommand) {
    case 277: l_pEncounter->SetActive(l_nValue); break;
    case 296: l_pEncounter->SetDifficultyIndex(l_nValue); break;
    case 279: l_pEncounter->m_nRespawns = l_nValue; break;
    default: l_pEncounter->m_nCurrentSpawns = l_nValue; break;
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_locks

void CQDSScriptCommands::InitializeLockCommands()
{
    using namespace qdsscriptcommands_locks;
    SetCommand(324, SetLocked, "oi");
    for (int32_t l_nCommand : {325, 537, 539, 540, 541, 443}) {
        SetCommand(l_nCommand, GetLockValue, "o");
    }
    SetCommand(538, GetKeyTag, "o");
    SetCommand(534, GetKeyTag, "o");
    for (int32_t l_nCommand : {551, 527, 528, 530, 531, 532, 535, 536, 815, 821}) {
        SetCommand(l_nCommand, GetTrapValue, "o");
    }
    SetCommand(533, GetTrapCreator, "o");
    SetCommand(529, GetTrapFound, "oo");
    SetCommand(550, SetTrapFound, "oo|i");
    SetCommand(555, DisarmTrap, "o");
    SetCommand(455, PlotFlag, "o");
    SetCommand(456, PlotFlag, "oi");
    SetCommand(323, SetDestroyable, "i|ii");
    SetCommand(544, PlaceableLight, "oi");
    SetCommand(545, PlaceableLight, "o");
    for (int32_t l_nCommand : {276, 297, 278, 280}) {
        SetCommand(l_nCommand, GetEncounterValue, "|o");
    }
    for (int32_t l_nCommand : {277, 296, 279, 281}) {
        SetCommand(l_nCommand, SetEncounterValue, "i|o");
    }
}
