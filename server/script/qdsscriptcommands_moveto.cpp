// Commands that queue a creature's walk to a location or an object.
#include <algorithm>

#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/qdslocation.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"

namespace qdsscriptcommands_moveto {

using Commands = CQDSScriptCommands;

// These two stand in the group argument of a queued action. The walk is given kNewGroup and the
// action that follows it kSameGroup, which ties the pair together as one order.
constexpr uint16_t kNewGroup = 0xffff;
constexpr uint16_t kSameGroup = 0xfffe;
constexpr uint32_t kActionFollowUp = 17;

// Folds three refusals into one null result: no caller, a caller that is not a creature, and a
// creature whose flag is anything but exactly 1. Both handlers need just one test.
CQDSCreature* CommandableCaller(Commands* a_pCommands)
{
    CQDSObject* l_pObject = a_pCommands->GetCaller();
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    return l_pCreature != nullptr && l_pCreature->m_bCommandable == 1 ? l_pCreature : nullptr;
}

// 21 and 382: the location is popped first and deleted on every path.
int32_t MoveToLocation(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    void* l_pStructure = nullptr;
    if (!l_pVM->PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure)) {
        return Commands::kPopFailed;
    }
    CQDSLocation l_location;
    // The copy has to be taken before the structure is destroyed, because the position and area
    // are read from l_location further down.
    l_location.CopyFrom(static_cast<CQDSLocation*>(l_pStructure));
    a_pCommands->DestroyEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure);
    int32_t l_bRun = 0;
    float l_fTimeout = 30.0f;
    // a_nArguments counts the location as well, so the run flag is argument 2 and the timeout
    // argument 3. Command 382 called with two arguments pops the flag and keeps the timeout of 30
    // seconds; command 21 never pops a float.
    if ((a_nArguments >= 2 && !l_pVM->PopInteger(l_bRun)) ||
        (a_nCommand == 382 && a_nArguments >= 3 && !l_pVM->PopFloat(l_fTimeout))) {
        return Commands::kPopFailed;
    }
    const char* l_pFailed = a_nCommand == 382 ? "ActionForceMoveToLocation failed.\n" : "ActionMoveToLocation failed.\n";
    // The caller is checked after all arguments are off the stack. A refusal returns kOk, so the
    // script goes on and finds no leftovers there.
    CQDSCreature* l_pCreature = CommandableCaller(a_pCommands);
    if (l_pCreature == nullptr) {
        a_pCommands->Trace("%s", l_pFailed);
        return Commands::kOk;
    }
    // A location without an area moves within the creature's own; one that names another kind of
    // object moves nowhere.
    uint32_t l_oidArea = l_location.m_oidArea;
    // An id that resolves to nothing counts as no area too, not just the invalid id.
    CQDGameObject* l_pArea = Commands::GetObject(l_oidArea);
    if (l_pArea == nullptr) {
        l_oidArea = l_pCreature->m_oidArea;
    } else if (l_pArea->AsServerArea() == nullptr) {
        a_pCommands->Trace("%s", l_pFailed);
        return Commands::kOk;
    }
    a_pCommands->Trace("MoveToPoint (%f,%f,%f)\n", static_cast<double>(l_location.m_vPosition[0]),
                       static_cast<double>(l_location.m_vPosition[1]), static_cast<double>(l_location.m_vPosition[2]));
    // A bare point has no target object and no stopping distance, hence kInvalidObject and 0.0.
    // Command 21 passes 0.0 as its timeout, 382 the popped value or the default.
    l_pCreature->AddMoveToPointAction(kNewGroup, l_location.m_vPosition[0], l_location.m_vPosition[1],
                                      l_location.m_vPosition[2], l_oidArea, Commands::kInvalidObject, l_bRun, 0.0f,
                                      a_nCommand == 382 ? l_fTimeout : 0.0f);
    a_pCommands->Trace(a_nCommand == 382 ? "ActionForceMoveToLocation successful.\n" : "MoveToLocation successful.\n");
    return Commands::kOk;
}

// 22 and 383.
int32_t MoveToObject(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidTarget = Commands::kInvalidObject;
    int32_t l_bRun = 0;
    float l_fRange = 1.0f;
    float l_fTimeout = 30.0f;
    if (!l_pVM->PopObject(l_oidTarget) || (a_nArguments >= 2 && !l_pVM->PopInteger(l_bRun)) ||
        (a_nArguments >= 3 && !l_pVM->PopFloat(l_fRange)) ||
        (a_nCommand == 383 && a_nArguments >= 4 && !l_pVM->PopFloat(l_fTimeout))) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = CommandableCaller(a_pCommands);
    CQDSObject* l_pTarget = Commands::GetWorldObject(l_oidTarget);
    // A target that is in no area is ignored, as the walk needs an area id besides a position.
    // Unlike MoveToLocation, this returns without a trace.
    if (l_pCreature == nullptr || l_pTarget == nullptr || l_pTarget->GetArea() == nullptr) {
        return Commands::kOk;
    }
    // A range inside the target's reach would never be met: raise it to the reach.
    float l_vPoint[3] = {0.0f, 0.0f, 0.0f};
    float l_fReach = 0.5f;
    l_pCreature->GetUseRange(l_oidTarget, l_vPoint, l_fReach);
    // With a requested range of 1.0 and a reach of 2.5 the creature stops at 2.5; a requested 5.0
    // stays 5.0.
    l_fRange = std::max(l_fRange, l_fReach);
    l_pCreature->AddMoveToPointAction(kNewGroup, l_pTarget->m_vPosition[0], l_pTarget->m_vPosition[1],
                                      l_pTarget->m_vPosition[2], l_pTarget->m_oidArea, l_oidTarget, l_bRun, l_fRange,
                                      a_nCommand == 383 ? l_fTimeout : 0.0f);
    // Parameters are handed over by address, so even a constant needs a variable.
    int32_t l_nOne = 1;
    // Queued after the walk because kSameGroup joins it to that order. It gets the raised range,
    // not the one the script asked for, in both float places.
    l_pCreature->AddAction(kActionFollowUp, kSameGroup,
                           {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                            {CQDSActionNode::PARAM_INTEGER, &l_bRun},
                            {CQDSActionNode::PARAM_FLOAT, &l_fRange},
                            {CQDSActionNode::PARAM_FLOAT, &l_fRange},
                            {CQDSActionNode::PARAM_INTEGER, &l_nOne}});
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_moveto

// The letters give the argument types in the order the handlers pop them, and those after the bar
// are optional. A changed string needs the matching pops and argument counts changed with it. Two
// numbers share each handler, which tells them apart by a_nCommand.
void CQDSScriptCommands::InitializeMoveToCommands()
{
    using namespace qdsscriptcommands_moveto;
    SetCommand(21, MoveToLocation, "2|i");
    SetCommand(382, MoveToLocation, "2|if");
    SetCommand(22, MoveToObject, "o|if");
    SetCommand(383, MoveToObject, "o|iff");
}
