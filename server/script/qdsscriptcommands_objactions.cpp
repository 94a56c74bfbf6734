// Commands that give the object running the script something to do: hand over or take an item,
// run a stored piece of script as an action, use a feat or a skill, use a placeable, lock or
// unlock, open, unlock, bash or knock on doors and placeables, counter a creature's spells, move
// away from a place, equip its best weapon or armour, rest, and call its familiar or animal
// companion. Nearly all of them only queue actions, which the object runs in its later AI updates.
#include <cmath>
#include <memory>

#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/qdslocation.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"

namespace qdsscriptcommands_objactions {

using Commands = CQDSScriptCommands;

constexpr uint32_t kActionOpenDoor = 20;
constexpr uint32_t kActionUnlock = 38;
constexpr uint32_t kActionLock = 39;
constexpr uint32_t kActionUsePlaceable = 40;
constexpr uint32_t kActionMoveAway = 44;
constexpr uint32_t kActionCreatureSpecial = 57;
constexpr int32_t kDoorClosedAnimation = 22;
constexpr int32_t kPlaceableClosedAnimation = 76;
constexpr uint16_t kSkillOpenLock = 9;
constexpr int32_t kUnlockRollBonus = 20;
constexpr int32_t kSpellKnock = 93;
constexpr float kDefaultAwayDistance = 40.0f;

CQDSActionParam Object(uint32_t& r_oidValue) { return {CQDSActionNode::PARAM_OBJECT, &r_oidValue}; }
CQDSActionParam Integer(int32_t& r_nValue) { return {CQDSActionNode::PARAM_INTEGER, &r_nValue}; }
CQDSActionParam Float(float& r_fValue) { return {CQDSActionNode::PARAM_FLOAT, &r_fValue}; }

// The object running the script when it may be given orders.
CQDSObject* CommandableCaller(Commands* a_pCommands)
{
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    return l_pCaller != nullptr && l_pCaller->m_bCommandable != 0 ? l_pCaller : nullptr;
}

CQDSItem* ItemOf(uint32_t a_oidObject)
{
    CQDGameObject* l_pObject = Commands::GetObject(a_oidObject);
    return l_pObject != nullptr ? l_pObject->AsServerItem() : nullptr;
}

// 135 give, 136 take: the object's own give and take orders check the possessor and queue the
// walk (taking only) and the hand-over in a new group.
int32_t HandOverItem(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidItem = Commands::kInvalidObject;
    uint32_t l_oidTarget = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidItem) || !a_pCommands->GetVM()->PopObject(l_oidTarget)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pCaller = CommandableCaller(a_pCommands);
    if (l_pCaller == nullptr || ItemOf(l_oidItem) == nullptr) {
        return Commands::kOk;
    }
    if (a_nCommand == 135) {
        l_pCaller->AddGiveItemAction(l_oidItem, l_oidTarget, 1);
    } else {
        l_pCaller->AddTakeItemAction(l_oidItem, l_oidTarget, 1);
    }
    return Commands::kOk;
}

// 294: the stored situation runs as an action of a world object; otherwise it is dropped unrun.
int32_t DoCommand(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CScriptSituation* l_pSituation = nullptr;
    if (!a_pCommands->GetVM()->SaveScriptSituation(l_pSituation)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pCaller = CommandableCaller(a_pCommands);
    if (l_pCaller == nullptr) {
        a_pCommands->GetVM()->DeleteScriptSituation(l_pSituation);
        return Commands::kOk;
    }
    l_pCaller->AddRunScriptAction(l_pSituation);
    return Commands::kOk;
}

// 329 use a placeable; 483 unlock, 484 lock an object.
int32_t UseOrLock(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidTarget = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidTarget)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pCaller = CommandableCaller(a_pCommands);
    if (l_pCaller == nullptr) {
        return Commands::kOk;
    }
    int32_t l_nZero = 0;
    uint32_t l_oidNone = Commands::kInvalidObject;
    switch (a_nCommand) {
    case 329:
        if (l_pCaller->AsServerCreature() != nullptr) {
            l_pCaller->AddAction(kActionUsePlaceable, CQDSObject::kNewGroup, {Object(l_oidTarget), Integer(l_nZero), Integer(l_nZero)});
        }
        break;
    case 483:
        l_pCaller->AddAction(kActionUnlock, CQDSObject::kNewGroup, {Object(l_oidTarget), Object(l_oidNone), Integer(l_nZero)});
        break;
    default: l_pCaller->AddAction(kActionLock, CQDSObject::kNewGroup, {Object(l_oidTarget)}); break;
    }
    return Commands::kOk;
}

// The lock data of a door or placeable that the door and placeable actions test.
struct OpenTarget {
    CQDSObject* m_pObject = nullptr;
    bool m_bDoor = false;
    bool m_bClosed = false;
    int32_t m_bLocked = 0;
    int32_t m_bKeyRequired = 0;
    CTavString m_sKeyName;
    int32_t m_nOpenLockDC = 0;
};

OpenTarget FindOpenTarget(uint32_t a_oidObject, bool a_bDoor)
{
    OpenTarget l_target;
    CQDGameObject* l_pObject = Commands::GetObject(a_oidObject);
    if (l_pObject == nullptr) {
        return l_target;
    }
    if (CQDSDoor* l_pDoor = a_bDoor ? l_pObject->AsServerDoor() : nullptr) {
        l_target = {l_pDoor, true, l_pDoor->m_nAnimation == kDoorClosedAnimation, l_pDoor->m_bLocked, l_pDoor->m_bKeyRequired,
                    l_pDoor->m_sKeyName, l_pDoor->m_nOpenLockDC};
    } else if (CQDSPlaceable* l_pPlaceable = a_bDoor ? nullptr : l_pObject->AsServerPlaceable()) {
        l_target = {l_pPlaceable, false, l_pPlaceable->m_nAnimation == kPlaceableClosedAnimation, l_pPlaceable->m_bLocked,
                    l_pPlaceable->m_bKeyRequired, l_pPlaceable->m_sKeyName, l_pPlaceable->m_nOpenLockDC};
    }
    return l_target;
}

bool CarriesKey(CQDSCreature* a_pCreature, const CTavString& a_sTag)
{
    return !a_sTag.IsEmpty() && a_pCreature->m_pItemRepository != nullptr &&
           a_pCreature->m_pItemRepository->FindItemWithTag(a_sTag) != Commands::kInvalidObject;
}

int32_t OpenLockRank(CQDSCreature* a_pCreature)
{
    return a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->GetSkillRank(kSkillOpenLock, nullptr, 0) : 0;
}

// The first class entry of the creature that has the knock spell ready; -1 when none has.
int32_t KnockEntry(CQDSCreature* a_pCreature)
{
    CQDSCreatureStats* l_pStats = a_pCreature->m_pStats;
    for (uint8_t e = 0; l_pStats != nullptr && e < l_pStats->GetNumClasses(); ++e) {
        if (l_pStats->GetSpellUsesLeft(static_cast<uint32_t>(kSpellKnock), e, 0, 0) > 0) {
            return e;
        }
    }
    return -1;
}

// Whether the creature can do the action (0 open, 1 unlock, 2 bash, 3 pass, 4 knock).
bool CanDo(CQDSCreature* a_pCreature, const OpenTarget& a_target, int32_t a_nAction)
{
    switch (a_nAction) {
    case 0:
        if (!a_target.m_bDoor) {
            return a_target.m_bClosed && a_target.m_bLocked == 0;
        }
        return a_target.m_bClosed && (a_target.m_bLocked == 0 ||
                                      (a_target.m_bKeyRequired != 0 && CarriesKey(a_pCreature, a_target.m_sKeyName)));
    case 1: {
        const int32_t l_nRank = OpenLockRank(a_pCreature);
        return a_target.m_bLocked != 0 && a_target.m_bKeyRequired == 0 && l_nRank >= 1 &&
               l_nRank + kUnlockRollBonus >= a_target.m_nOpenLockDC;
    }
    case 2: return a_target.m_pObject->m_bPlot == 0;
    case 3: return true;
    case 4: return a_target.m_pObject->m_bPlot == 0 && a_target.m_bKeyRequired == 0 && KnockEntry(a_pCreature) >= 0;
    default: return false;
    }
}

void QueueOpen(CQDSCreature* a_pCreature, const OpenTarget& a_target)
{
    uint32_t l_oidTarget = a_target.m_pObject->m_idSelf;
    int32_t l_nZero = 0;
    if (a_target.m_bDoor) {
        a_pCreature->AddActionToFront(kActionOpenDoor, CQDSObject::kNewGroup, {Object(l_oidTarget)});
    } else {
        a_pCreature->AddActionToFront(kActionUsePlaceable, CQDSObject::kNewGroup,
                                      {Object(l_oidTarget), Integer(l_nZero), Integer(l_nZero)});
    }
}

// 337 and 546 test, 338 and 547 do a door or placeable action.
int32_t DoorAction(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidTarget = Commands::kInvalidObject;
    int32_t l_nAction = 0;
    if (!a_pCommands->GetVM()->PopObject(l_oidTarget) || !a_pCommands->GetVM()->PopInteger(l_nAction)) {
        return Commands::kPopFailed;
    }
    const bool l_bTest = a_nCommand == 337 || a_nCommand == 546;
    // A caller that takes no orders can do none of these, so the tests answer 0 for it too.
    CQDSObject* l_pCaller = CommandableCaller(a_pCommands);
    CQDSCreature* l_pCreature = l_pCaller != nullptr ? l_pCaller->AsServerCreature() : nullptr;
    const OpenTarget l_target = FindOpenTarget(l_oidTarget, a_nCommand == 337 || a_nCommand == 338);
    const bool l_bCan = l_pCreature != nullptr && l_target.m_pObject != nullptr && CanDo(l_pCreature, l_target, l_nAction);
    if (l_bTest) {
        return a_pCommands->GetVM()->PushInteger(l_bCan ? 1 : 0) ? Commands::kOk : Commands::kPushFailed;
    }
    if (l_pCreature == nullptr || l_target.m_pObject == nullptr) {
        return Commands::kOk;
    }
    uint32_t l_oidNone = Commands::kInvalidObject;
    int32_t l_nZero = 0;
    switch (l_nAction) {
    case 0: QueueOpen(l_pCreature, l_target); break;
    case 1:
        // The unlock goes in front of the open, in the open's group, so it runs first.
        QueueOpen(l_pCreature, l_target);
        l_pCreature->AddActionToFront(kActionUnlock, CQDSObject::kLastGroup,
                                      {Object(l_oidTarget), Object(l_oidNone), Integer(l_nZero)});
        break;
    case 2: l_pCreature->AddAttackActions(l_oidTarget, 0, 0, 1); break;
    case 3:
        // The door the caller's walks may pass through.
        if (l_target.m_bDoor && l_pCreature->m_pPathfindInfo != nullptr) {
            l_pCreature->m_pPathfindInfo->m_oidExcludedDoor = l_oidTarget;
        }
        break;
    case 4: {
        const int32_t l_nEntry = l_target.m_pObject->m_bPlot == 0 ? KnockEntry(l_pCreature) : -1;
        if (l_nEntry >= 0) {
            l_pCreature->AddCastSpellActions(kSpellKnock, static_cast<uint8_t>(l_nEntry), 0, 0, 0,
                                             l_target.m_pObject->m_vPosition, l_oidTarget, 0, 0, 0, 0, 0, 0, -1, 0);
        }
        break;
    }
    default: break;
    }
    return Commands::kOk;
}

// 360: a point the distance away from the location, on the far side from the caller.
int32_t MoveAway(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    void* l_pStructure = nullptr;
    int32_t l_bRun = 0;
    float l_fDistance = kDefaultAwayDistance;
    if (!l_pVM->PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure)) {
        return Commands::kPopFailed;
    }
    std::unique_ptr<CQDSLocation> l_pLocation(static_cast<CQDSLocation*>(l_pStructure));
    if ((a_nArguments > 1 && !l_pVM->PopInteger(l_bRun)) || (a_nArguments > 2 && !l_pVM->PopFloat(l_fDistance))) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pCaller = a_pCommands->m_bValidObjectRunScript == 1 ? CommandableCaller(a_pCommands) : nullptr;
    CQDSCreature* l_pCreature = l_pCaller != nullptr ? l_pCaller->AsServerCreature() : nullptr;
    if (l_pCreature == nullptr || l_pLocation == nullptr || l_pLocation->m_oidArea != l_pCreature->m_oidArea ||
        !std::isfinite(l_fDistance)) {
        return Commands::kOk;
    }
    CQDSArea* l_pArea = l_pCreature->GetArea();
    const float* l_vFrom = l_pLocation->m_vPosition;
    const float l_fX = l_pCreature->m_vPosition[0] - l_vFrom[0];
    const float l_fY = l_pCreature->m_vPosition[1] - l_vFrom[1];
    if (l_pArea == nullptr || std::sqrt(l_fX * l_fX + l_fY * l_fY) > l_fDistance) {
        return Commands::kOk;
    }
    // The area picks a point the creature can walk to; where it finds none the creature stays put
    // rather than being sent off its walkable ground.
    float l_vPoint[3] = {l_pCreature->m_vPosition[0], l_pCreature->m_vPosition[1], l_pCreature->m_vPosition[2]};
    l_pArea->FindPointAwayFrom(l_pCreature->m_vPosition, l_vFrom, l_fDistance, l_pCreature->m_pPathfindInfo.get(),
                               l_vPoint);
    l_pCreature->AddMoveToPointAction(CQDSObject::kNewGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2],
                                      l_pLocation->m_oidArea, Commands::kInvalidObject, l_bRun != 0 ? 1 : 0, 1.0f, 0.0f);
    float l_fFromX = l_vFrom[0];
    float l_fFromY = l_vFrom[1];
    float l_fFromZ = l_vFrom[2];
    int32_t l_nTen = 10;
    l_pCreature->AddAction(kActionMoveAway, CQDSObject::kLastGroup,
                           {Float(l_fFromX), Float(l_fFromY), Float(l_fFromZ), Integer(l_bRun), Float(l_fDistance), Integer(l_nTen)});
    return Commands::kOk;
}

// 399 melee first, 400 ranged first, 404 armour, 402 rest.
int32_t EquipOrRest(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidVersus = Commands::kInvalidObject;
    int32_t l_nValue = 0;
    if (((a_nCommand == 399 || a_nCommand == 400) && !l_pVM->PopObject(l_oidVersus)) ||
        ((a_nCommand == 399 || (a_nCommand == 402 && a_nArguments > 0)) && !l_pVM->PopInteger(l_nValue))) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pCaller = CommandableCaller(a_pCommands);
    CQDSCreature* l_pCreature = l_pCaller != nullptr ? l_pCaller->AsServerCreature() : nullptr;
    if (l_pCreature == nullptr) {
        return Commands::kOk;
    }
    switch (a_nCommand) {
    case 399:
        if (l_pCreature->EquipMostDamagingMelee(l_oidVersus, l_nValue, 0) == 0) {
            l_pCreature->EquipMostDamagingRanged(l_oidVersus);
        }
        break;
    case 400:
        if (l_pCreature->EquipMostDamagingRanged(l_oidVersus) == 0) {
            l_pCreature->EquipMostDamagingMelee(l_oidVersus, 0, 0);
        }
        break;
    case 404: l_pCreature->EquipMostEffectiveArmor(); break;
    default: l_pCreature->Rest(0, l_nValue != 0 ? 1 : 0); break;
    }
    return Commands::kOk;
}

// 327 listen patterns, 334 animal companion, 335 familiar.
int32_t AssociateSetup(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    if (l_pCreature == nullptr) {
        return Commands::kOk;
    }
    switch (a_nCommand) {
    case 327: l_pCreature->AddAssociateListenPatterns(); break;
    case 334: l_pCreature->SummonAnimalCompanion(); break;
    default: l_pCreature->SummonFamiliar(); break;
    }
    return Commands::kOk;
}

// 194: only creatures whose model type names 'P' or 'F' do it.
int32_t CreatureSpecial(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidTarget = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidTarget)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pCaller = CommandableCaller(a_pCommands);
    CQDSCreature* l_pCreature = l_pCaller != nullptr ? l_pCaller->AsServerCreature() : nullptr;
    if (l_pCreature == nullptr) {
        return Commands::kOk;
    }
    const CTavString l_sModelType = l_pCreature->GetModelType();
    const char* l_pText = l_sModelType.CStr();
    bool l_bFits = false;
    for (; l_pText != nullptr && *l_pText != '\0' && !l_bFits; ++l_pText) {
        l_bFits = *l_pText == 'P' || *l_pText == 'F';
    }
    if (l_bFits) {
        int32_t l_nOne = 1;
        l_pCreature->AddAction(kActionCreatureSpecial, CQDSObject::kNewGroup, {Object(l_oidTarget), Integer(l_nOne)});
    }
    return Commands::kOk;
}

// 287 use a feat, 288 use a skill: a creature standing in an area queues the use.
int32_t UseFeatOrSkill(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nWhich = 0;
    uint32_t l_oidTarget = Commands::kInvalidObject;
    int32_t l_nSubSkill = 0;
    uint32_t l_oidItem = Commands::kInvalidObject;
    if (!l_pVM->PopInteger(l_nWhich) || !l_pVM->PopObject(l_oidTarget) ||
        (a_nCommand == 288 && a_nArguments > 2 && !l_pVM->PopInteger(l_nSubSkill)) ||
        (a_nCommand == 288 && a_nArguments > 3 && !l_pVM->PopObject(l_oidItem))) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pCaller = CommandableCaller(a_pCommands);
    CQDSCreature* l_pCreature = l_pCaller != nullptr ? l_pCaller->AsServerCreature() : nullptr;
    if (l_pCreature == nullptr || l_pCreature->GetArea() == nullptr) {
        return Commands::kOk;
    }
    // Numbers beyond what a feat or skill number can hold name none: they must not wrap onto one.
    if (a_nCommand == 287) {
        if (l_nWhich >= 0 && l_nWhich <= 0xffff) {
            l_pCreature->UseFeat(static_cast<uint16_t>(l_nWhich), 0, l_oidTarget, nullptr);
        }
    } else if (l_nWhich >= 0 && l_nWhich <= 0xff && l_nSubSkill >= 0 && l_nSubSkill <= 0xff) {
        l_pCreature->UseSkill(static_cast<uint8_t>(l_nWhich), static_cast<uint8_t>(l_nSubSkill), l_oidTarget, nullptr,
                              l_oidItem, 0);
    }
    return Commands::kOk;
}

// 566: the caller walks up to the target creature and stands ready to counter its spells.
int32_t Counterspell(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidTarget = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidTarget)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pCaller = CommandableCaller(a_pCommands);
    if (CQDSCreature* l_pCreature = l_pCaller != nullptr ? l_pCaller->AsServerCreature() : nullptr) {
        l_pCreature->AddCounterspellActions(l_oidTarget);
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_objactions

void CQDSScriptCommands::InitializeObjectActionCommands()
{
    using namespace qdsscriptcommands_objactions;
    SetCommand(135, HandOverItem, "oo");
    SetCommand(136, HandOverItem, "oo");
    SetCommand(294, DoCommand, "a");
    SetCommand(329, UseOrLock, "o");
    SetCommand(483, UseOrLock, "o");
    SetCommand(484, UseOrLock, "o");
    SetCommand(337, DoorAction, "oi");
    SetCommand(546, DoorAction, "oi");
    SetCommand(338, DoorAction, "oi");
    SetCommand(547, DoorAction, "oi");
    SetCommand(360, MoveAway, "2|if");
    SetCommand(399, EquipOrRest, "oi");
    SetCommand(400, EquipOrRest, "o");
    SetCommand(404, EquipOrRest, "");
    SetCommand(402, EquipOrRest, "|i");
    SetCommand(194, CreatureSpecial, "o");
    SetCommand(327, AssociateSetup, "o");
    SetCommand(334, AssociateSetup, "o");
    SetCommand(335, AssociateSetup, "o");
    SetCommand(287, UseFeatOrSkill, "io");
    SetCommand(288, UseFeatOrSkill, "io|io");
    SetCommand(566, Counterspell, "o");
}
