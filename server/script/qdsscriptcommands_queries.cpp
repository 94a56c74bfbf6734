// Commands that read where objects are and who last touched them: areas, positions, locations,
// facing, the holder of an item, the last attacker, distances and whether an id is valid.
#include <cmath>

#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdslocation.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"

namespace qdsscriptcommands_queries {

using Commands = CQDSScriptCommands;

// The failure code is about the push alone. An object that was not found is answered with a
// fallback value and still counts as success.
int32_t Pushed(int32_t a_bPushed) { return a_bPushed != 0 ? Commands::kOk : Commands::kPushFailed; }

// Shared first step of the commands that take an object. Callers set their variable to the invalid
// id beforehand and end with kPopFailed when this gives false, before anything is pushed.
bool PopTarget(Commands* a_pCommands, uint32_t& r_oidTarget)
{
    return a_pCommands->GetVM()->PopObject(r_oidTarget) != 0;
}

// 24: the area an object is in.
int32_t GetAreaOf(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidTarget = Commands::kInvalidObject;
    if (!PopTarget(a_pCommands, l_oidTarget)) {
        return Commands::kPopFailed;
    }
    uint32_t l_oidArea = Commands::kInvalidObject;
    CQDGameObject* l_pObject = Commands::GetObject(l_oidTarget);
    // An area answers with its own id. It is tested first because the branch below asks for the
    // area around a world object, which is a different question.
    if (l_pObject != nullptr && l_pObject->AsServerArea() != nullptr) {
        l_oidArea = l_oidTarget;
    } else if (CQDSObject* l_pWorld = Commands::GetWorldObject(l_oidTarget)) {
        // A world object can be outside any area. The invalid id then stays in place and is
        // pushed.
        if (CQDSArea* l_pArea = l_pWorld->GetArea()) {
            l_oidArea = l_pArea->m_idSelf;
        }
    }
    return Pushed(a_pCommands->GetVM()->PushObject(l_oidArea));
}

// 26: the object that last left the object that runs the script.
int32_t GetExitingObject(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidResult = Commands::kInvalidObject;
    // The command takes no argument and depends wholly on the object that runs the script, so the
    // same call gives different answers in different scripts.
    CQDGameObject* l_pRunner = Commands::GetObject(a_pCommands->GetCallerId());
    if (l_pRunner == nullptr) {
        // nothing runs the script
    } else if (CQDSModule* l_pModule = l_pRunner->AsServerModule()) {
        l_oidResult = l_pModule->m_oidExitingObject;
    } else if (CQDSArea* l_pArea = l_pRunner->AsServerArea()) {
        l_oidResult = l_pArea->m_oidLastLeft;
    } else if (CQDSTrigger* l_pTrigger = l_pRunner->AsServerTrigger()) {
        l_oidResult = l_pTrigger->m_oidLastExited;
    } else if (CQDSAreaOfEffectObject* l_pAreaOfEffect = l_pRunner->AsServerAreaOfEffectObject()) {
        l_oidResult = l_pAreaOfEffect->m_oidLastLeft;
    } else if (CQDSEncounter* l_pEncounter = l_pRunner->AsServerEncounter()) {
        l_oidResult = l_pEncounter->m_oidLastLeft;
    }
    return Pushed(a_pCommands->GetVM()->PushObject(l_oidResult));
}

// 27: the position of a world object.
int32_t GetPosition(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidTarget = Commands::kInvalidObject;
    if (!PopTarget(a_pCommands, l_oidTarget)) {
        return Commands::kPopFailed;
    }
    // Pushed as constructed when the id names no world object, so the result alone does not tell a
    // script that the object is missing. GetIsObjectValid answers that, though it also accepts
    // objects that are not in the world.
    CScriptVector l_vPosition;
    if (CQDSObject* l_pObject = Commands::GetWorldObject(l_oidTarget)) {
        l_vPosition.x = l_pObject->m_vPosition[0];
        l_vPosition.y = l_pObject->m_vPosition[1];
        l_vPosition.z = l_pObject->m_vPosition[2];
    }
    return Pushed(a_pCommands->GetVM()->PushVector(l_vPosition));
}

// 213: the location of a world object.
int32_t GetLocation(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidTarget = Commands::kInvalidObject;
    if (!PopTarget(a_pCommands, l_oidTarget)) {
        return Commands::kPopFailed;
    }
    CQDSLocation l_location;
    if (CQDSObject* l_pObject = Commands::GetWorldObject(l_oidTarget)) {
        // Fills the local structure only for a world object. Otherwise the location is pushed in
        // the state its constructor gave it.
        l_pObject->GetLocation(l_location);
    }
    return Pushed(a_pCommands->GetVM()->PushEngineStructure(Commands::STRUCTURE_LOCATION, &l_location));
}

// 28: the facing in whole degrees, 0 to 360.
int32_t GetFacing(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidTarget = Commands::kInvalidObject;
    if (!PopTarget(a_pCommands, l_oidTarget)) {
        return Commands::kPopFailed;
    }
    // Lies outside the range of real facings, so a script can recognise a missing object by it.
    float l_fFacing = -1.0f;
    if (CQDSObject* l_pObject = Commands::GetWorldObject(l_oidTarget)) {
        // The facing is derived from the orientation's x and y alone. atan2 gives radians from -pi
        // to pi, and the factor turns them into degrees: x 0 and y -1 give -90, which the step
        // below lifts to 270.
        float l_fDegrees = std::atan2(l_pObject->m_vOrientation[1], l_pObject->m_vOrientation[0]) * 57.29578f;
        if (l_fDegrees < 0.0f) {
            l_fDegrees += 360.0f;
        }
        // Adding a half before floor rounds to the nearest whole degree, which works because the
        // value is no longer negative. The wrap comes before the rounding, so 359.6 ends as 360
        // and not as 0.
        l_fFacing = std::floor(l_fDegrees + 0.5f);
    }
    return Pushed(a_pCommands->GetVM()->PushFloat(l_fFacing));
}

// 29: who holds an item; an item in a container answers the container's holder.
int32_t GetItemHolder(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidItem = Commands::kInvalidObject;
    if (!PopTarget(a_pCommands, l_oidItem)) {
        return Commands::kPopFailed;
    }
    a_pCommands->Trace("GetItemHolder:%x\n", l_oidItem);
    uint32_t l_oidHolder = Commands::kInvalidObject;
    CQDGameObject* l_pObject = Commands::GetObject(l_oidItem);
    // Anything that is not an item answers with the invalid id.
    if (CQDSItem* l_pItem = l_pObject != nullptr ? l_pObject->AsServerItem() : nullptr) {
        l_oidHolder = l_pItem->m_oidPossessor;
        CQDGameObject* l_pHolder = Commands::GetObject(l_oidHolder);
        // If the possessor is an item itself, it is the container, and its possessor is the
        // answer. A potion in a bag carried by a creature goes from potion to bag to creature.
        // Just one such step is taken.
        if (CQDSItem* l_pContainer = l_pHolder != nullptr ? l_pHolder->AsServerItem() : nullptr) {
            l_oidHolder = l_pContainer->m_oidPossessor;
        }
    }
    a_pCommands->Trace("GetItemPossessor returns:%x\n", l_oidHolder);
    return Pushed(a_pCommands->GetVM()->PushObject(l_oidHolder));
}

// 36: the last attacker the object recorded.
int32_t GetLastAttacker(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidTarget = Commands::kInvalidObject;
    if (!PopTarget(a_pCommands, l_oidTarget)) {
        return Commands::kPopFailed;
    }
    uint32_t l_oidAttacker = Commands::kInvalidObject;
    if (CQDSObject* l_pObject = Commands::GetWorldObject(l_oidTarget)) {
        // The three types store their last attacker in separate fields, so each needs its own
        // cast. World objects of other types have no record read here and answer with the invalid
        // id.
        if (CQDSCreature* l_pCreature = l_pObject->AsServerCreature()) {
            l_oidAttacker = l_pCreature->m_oidLastAttacker;
        } else if (CQDSDoor* l_pDoor = l_pObject->AsServerDoor()) {
            l_oidAttacker = l_pDoor->m_oidLastAttacker;
        } else if (CQDSPlaceable* l_pPlaceable = l_pObject->AsServerPlaceable()) {
            l_oidAttacker = l_pPlaceable->m_oidLastAttacker;
        }
    }
    return Pushed(a_pCommands->GetVM()->PushObject(l_oidAttacker));
}

// 41: distance from the object that runs the script, -1.0 unless both share an area.
int32_t GetDistanceTo(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidTarget = Commands::kInvalidObject;
    if (!PopTarget(a_pCommands, l_oidTarget)) {
        return Commands::kPopFailed;
    }
    float l_fDistance = -1.0f;
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    CQDSObject* l_pTarget = Commands::GetWorldObject(l_oidTarget);
    // Equal area ids are not enough: two objects that are both in no area carry the same invalid
    // id. The second test keeps them from getting a distance.
    if (l_pCaller != nullptr && l_pTarget != nullptr && l_pCaller->m_oidArea == l_pTarget->m_oidArea &&
        l_pCaller->m_oidArea != Commands::kInvalidObject) {
        const float l_fX = l_pTarget->m_vPosition[0] - l_pCaller->m_vPosition[0];
        const float l_fY = l_pTarget->m_vPosition[1] - l_pCaller->m_vPosition[1];
        const float l_fZ = l_pTarget->m_vPosition[2] - l_pCaller->m_vPosition[2];
        // Height counts too. Differences of 3, 4 and 12 give the root of 9 + 16 + 144 = 169, so
        // 13. An object measured against itself gives 0.0, which stays distinct from the -1.0 for
        // no answer.
        l_fDistance = std::sqrt(l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ);
    }
    return Pushed(a_pCommands->GetVM()->PushFloat(l_fDistance));
}

// 42: whether the id names any game object of the server.
int32_t GetIsObjectValid(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidTarget = Commands::kInvalidObject;
    if (!PopTarget(a_pCommands, l_oidTarget)) {
        return Commands::kPopFailed;
    }
    // Asks for a game object and not a world object, so areas count as valid as well, although the
    // position and distance commands have no real answer for them.
    return Pushed(a_pCommands->GetVM()->PushInteger(Commands::GetObject(l_oidTarget) != nullptr ? 1 : 0));
}

}  // namespace qdsscriptcommands_queries

// The texts name the arguments in the order the handlers pop them. Only 26 has an empty one, since
// it works on the caller. Each handler here serves a single number and so ignores the number it is
// given.
void CQDSScriptCommands::InitializeQueryCommands()
{
    using namespace qdsscriptcommands_queries;
    SetCommand(24, GetAreaOf, "o");
    SetCommand(26, GetExitingObject, "");
    SetCommand(27, GetPosition, "o");
    SetCommand(213, GetLocation, "o");
    SetCommand(28, GetFacing, "o");
    SetCommand(29, GetItemHolder, "o");
    SetCommand(36, GetLastAttacker, "o");
    SetCommand(41, GetDistanceTo, "o");
    SetCommand(42, GetIsObjectValid, "o");
}
