// Commands that turn the object that runs the script or queue its movement actions.
#include <cmath>

#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/qdslocation.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverworld/qdsplaceable.h"

namespace qdsscriptcommands_movement {

using Commands = CQDSScriptCommands;

constexpr uint16_t kNewGroup = 0xffff;
constexpr uint16_t kSameGroup = 0xfffe;
constexpr uint32_t kActionMoveAway = 3;
constexpr uint32_t kActionJumpToPoint = 5;
constexpr uint32_t kActionRandomWalk = 45;
constexpr uint32_t kActionJumpToObject = 48;

CQDSActionParam Int(int32_t& r_nValue) { return {CQDSActionNode::PARAM_INTEGER, &r_nValue}; }
CQDSActionParam Float(float& r_fValue) { return {CQDSActionNode::PARAM_FLOAT, &r_fValue}; }
CQDSActionParam Object(uint32_t& r_oidValue) { return {CQDSActionNode::PARAM_OBJECT, &r_oidValue}; }

// The object that runs the script when it is a creature that takes commands.
CQDSCreature* CommandableCreature(CQDSObject* a_pObject)
{
    CQDSCreature* l_pCreature = a_pObject != nullptr ? a_pObject->AsServerCreature() : nullptr;
    return l_pCreature != nullptr && l_pCreature->m_bCommandable == 1 ? l_pCreature : nullptr;
}

// Turns the object that runs the script towards the direction; the object kinds that may face.
void Face(Commands* a_pCommands, float a_fX, float a_fY, float a_fZ)
{
    CQDGameObject* l_pGame = Commands::GetObject(a_pCommands->m_oidObjectRunScript);
    if (l_pGame == nullptr) {
        a_pCommands->Trace("SetFacing failed. (invalid oidObjectRunScript)");
        return;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(a_pCommands->m_oidObjectRunScript);
    if (l_pObject == nullptr) {
        a_pCommands->Trace("SetFacing failed. (object isn't a CQDSObject)");
        return;
    }
    const uint8_t l_nType = l_pGame->m_nObjectType;
    if (l_nType != QD_OBJECT_TYPE_CREATURE && l_nType != QD_OBJECT_TYPE_ITEM && l_nType != QD_OBJECT_TYPE_WAYPOINT &&
        l_nType != QD_OBJECT_TYPE_PLACEABLE) {
        a_pCommands->Trace("SetFacing failed. Not a valid object type");
        return;
    }
    if (a_pCommands->m_bValidObjectRunScript != 1 || l_pObject->m_bCommandable != 1) {
        a_pCommands->Trace("SetFacing failed.");
        return;
    }
    // A placeable's walk mesh and use points turn with it.
    if (CQDSPlaceable* l_pPlaceable = l_pObject->AsServerPlaceable()) {
        l_pPlaceable->SetOrientation(a_fX, a_fY, a_fZ);
    } else {
        l_pObject->SetLockOrientationToObject(Commands::kInvalidObject);
        l_pObject->SetOrientation(a_fX, a_fY, a_fZ);
    }
    a_pCommands->Trace("SetFacing successful.");
}

int32_t SetFacing(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    float l_fDegrees = 0.0f;
    if (!a_pCommands->GetVM()->PopFloat(l_fDegrees)) {
        return Commands::kPopFailed;
    }
    a_pCommands->Trace("SetFacing %f", static_cast<double>(l_fDegrees));
    const float l_fAngle = l_fDegrees * 0.017453292f;
    Face(a_pCommands, std::cos(l_fAngle), std::sin(l_fAngle), 0.0f);
    return Commands::kOk;
}

int32_t SetFacingPoint(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CScriptVector l_vPoint;
    if (!a_pCommands->GetVM()->PopVector(l_vPoint)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(a_pCommands->m_oidObjectRunScript);
    if (l_pObject == nullptr) {
        Face(a_pCommands, 0.0f, 0.0f, 0.0f);  // only reports why it cannot turn
        return Commands::kOk;
    }
    const float l_fX = l_vPoint.x - l_pObject->m_vPosition[0];
    const float l_fY = l_vPoint.y - l_pObject->m_vPosition[1];
    const float l_fZ = l_vPoint.z - l_pObject->m_vPosition[2];
    const float l_fLength = std::sqrt(l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ);
    if (l_fLength <= 0.0f || !std::isfinite(l_fLength)) {
        return Commands::kOk;
    }
    Face(a_pCommands, l_fX / l_fLength, l_fY / l_fLength, l_fZ / l_fLength);
    return Commands::kOk;
}

// Queued for any commandable object; only a creature can carry it out, the others drop it as failed.
int32_t RandomWalk(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    a_pCommands->Trace("ActionRandomWalk");
    CQDSObject* l_pObject = a_pCommands->GetCaller();
    if (l_pObject == nullptr || l_pObject->m_bCommandable != 1 || l_pObject->GetArea() == nullptr) {
        a_pCommands->Trace("ActionRandomWalk failed.");
        return Commands::kOk;
    }
    float l_fX = l_pObject->m_vPosition[0];
    float l_fY = l_pObject->m_vPosition[1];
    float l_fZ = l_pObject->m_vPosition[2];
    uint32_t l_oidArea = l_pObject->m_oidArea;
    l_pObject->AddAction(kActionRandomWalk, kNewGroup, {Float(l_fX), Float(l_fY), Float(l_fZ), Object(l_oidArea)});
    a_pCommands->Trace("ActionRandomWalk successful.");
    return Commands::kOk;
}

int32_t MoveAwayFromObject(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidTarget = Commands::kInvalidObject;
    int32_t l_bRun = 0;
    float l_fRange = 40.0f;
    if (!l_pVM->PopObject(l_oidTarget) || (a_nArguments >= 2 && !l_pVM->PopInteger(l_bRun)) ||
        (a_nArguments >= 3 && !l_pVM->PopFloat(l_fRange))) {
        return Commands::kPopFailed;
    }
    a_pCommands->Trace("ActionMoveAwayFromObject %x", l_oidTarget);
    CQDSCreature* l_pCreature = CommandableCreature(a_pCommands->GetCaller());
    if (l_pCreature == nullptr || Commands::GetObject(l_oidTarget) == nullptr) {
        a_pCommands->Trace("ActionMoveAwayFromObject failed.\n");
        return Commands::kOk;
    }
    int32_t l_nTen = 10;
    l_pCreature->AddAction(kActionMoveAway, kSameGroup, {Object(l_oidTarget), Int(l_bRun), Float(l_fRange), Int(l_nTen)});
    a_pCommands->Trace("ActionMoveAwayFromObject successful.\n");
    return Commands::kOk;
}

int32_t JumpToObject(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidTarget = Commands::kInvalidObject;
    int32_t l_nFlag = 1;
    if (!l_pVM->PopObject(l_oidTarget) || (a_nArguments >= 2 && !l_pVM->PopInteger(l_nFlag))) {
        return Commands::kPopFailed;
    }
    // This one acts on the id in the command object whatever its flag says.
    CQDSCreature* l_pCreature = CommandableCreature(Commands::GetWorldObject(a_pCommands->m_oidObjectRunScript));
    if (l_pCreature == nullptr) {
        return Commands::kOk;
    }
    if (a_nCommand == 385) {
        l_pCreature->AddActionToFront(kActionJumpToObject, kNewGroup, {Object(l_oidTarget), Int(l_nFlag)});
    } else {
        l_pCreature->AddAction(kActionJumpToObject, kNewGroup, {Object(l_oidTarget), Int(l_nFlag)});
    }
    return Commands::kOk;
}

// The location's area when it names one; the creature's own when it names no object at all;
// invalid (no move) when it names an object that is not an area.
uint32_t ResolveArea(const CQDSLocation& a_location, const CQDSCreature& a_creature)
{
    CQDGameObject* l_pArea = Commands::GetObject(a_location.m_oidArea);
    if (l_pArea == nullptr) {
        return a_creature.m_oidArea;
    }
    return l_pArea->AsServerArea() != nullptr ? a_location.m_oidArea : Commands::kInvalidObject;
}

int32_t JumpToLocation(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    void* l_pStructure = nullptr;
    int32_t l_nFlag = 1;
    if (!l_pVM->PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure)) {
        return Commands::kPopFailed;
    }
    CQDSLocation l_location;
    l_location.CopyFrom(static_cast<CQDSLocation*>(l_pStructure));
    a_pCommands->DestroyEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure);
    if (a_nArguments >= 2 && !l_pVM->PopInteger(l_nFlag)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = CommandableCreature(a_pCommands->GetCaller());
    if (l_pCreature == nullptr) {
        return Commands::kOk;
    }
    uint32_t l_oidArea = ResolveArea(l_location, *l_pCreature);
    if (l_oidArea == Commands::kInvalidObject) {
        return Commands::kOk;
    }
    float l_fX = l_location.m_vPosition[0];
    float l_fY = l_location.m_vPosition[1];
    float l_fZ = l_location.m_vPosition[2];
    float l_fTwenty = 20.0f;
    float l_fOrientX = l_location.m_vOrientation[0];
    float l_fOrientY = l_location.m_vOrientation[1];
    const CQDSActionParam l_aParams[] = {Float(l_fX),    Float(l_fY),     Float(l_fZ),       Object(l_oidArea),
                                         Int(l_nFlag),   Float(l_fTwenty), Float(l_fOrientX), Float(l_fOrientY)};
    if (a_nCommand == 313) {
        l_pCreature->AddActionToFront(kActionJumpToPoint, kNewGroup, l_aParams, 8);
    } else {
        l_pCreature->AddAction(kActionJumpToPoint, kNewGroup, l_aParams, 8);
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_movement

void CQDSScriptCommands::InitializeMovementCommands()
{
    using namespace qdsscriptcommands_movement;
    SetCommand(10, SetFacing, "f");
    SetCommand(143, SetFacingPoint, "v");
    SetCommand(20, RandomWalk, "");
    SetCommand(23, MoveAwayFromObject, "o|if");
    SetCommand(196, JumpToObject, "o|i");
    SetCommand(385, JumpToObject, "o|i");
    SetCommand(214, JumpToLocation, "2|i");
    SetCommand(313, JumpToLocation, "2|i");
}
