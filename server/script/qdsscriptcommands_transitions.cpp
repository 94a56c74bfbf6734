// Commands a transition script asks: who entered or clicked the object that runs it, and where a
// door's transition leads.
#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdstrigger.h"

namespace qdsscriptcommands_transitions {

using Commands = CQDSScriptCommands;

uint32_t OrInvalid(uint32_t a_oidObject)
{
    return a_oidObject == QD_OBJECT_INVALID ? Commands::kInvalidObject : a_oidObject;
}

// 25 and 326: the object that last entered the object that runs the script (module, area, trigger,
// area of effect, encounter); a door answers the creature its own events recorded last (the one
// that clicked it, set off its trap or failed to open it).
int32_t GetEnteringObject(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidResult = Commands::kInvalidObject;
    CQDGameObject* l_pRunner =
        a_pCommands->m_bValidObjectRunScript == 1 ? Commands::GetObject(a_pCommands->m_oidObjectRunScript) : nullptr;
    if (l_pRunner == nullptr) {
        // nothing runs the script
    } else if (CQDSModule* l_pModule = l_pRunner->AsServerModule()) {
        l_oidResult = OrInvalid(l_pModule->m_oidEnteringObject);
    } else if (CQDSArea* l_pArea = l_pRunner->AsServerArea()) {
        l_oidResult = OrInvalid(l_pArea->m_oidLastEntered);
    } else if (CQDSTrigger* l_pTrigger = l_pRunner->AsServerTrigger()) {
        l_oidResult = OrInvalid(l_pTrigger->m_oidLastEntered);
    } else if (CQDSAreaOfEffectObject* l_pAreaOfEffect = l_pRunner->AsServerAreaOfEffectObject()) {
        l_oidResult = OrInvalid(l_pAreaOfEffect->m_oidLastEntered);
    } else if (CQDSEncounter* l_pEncounter = l_pRunner->AsServerEncounter()) {
        l_oidResult = OrInvalid(l_pEncounter->m_oidLastEntered);
    } else if (CQDSDoor* l_pDoor = l_pRunner->AsServerDoor()) {
        l_oidResult = OrInvalid(l_pDoor->m_oidLastActor);
    }
    return a_pCommands->GetVM()->PushObject(l_oidResult) ? Commands::kOk : Commands::kPushFailed;
}

// 198: a door's transition target (found by tag once and remembered by the door); a trigger's
// first object with its linked-to tag (a waypoint when it links to one); anything else, or a door
// that leads nowhere, answers the invalid object.
int32_t GetTransitionTarget(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!l_pVM->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    uint32_t l_oidResult = Commands::kInvalidObject;
    CQDGameObject* l_pObject = Commands::GetObject(l_oidObject);
    if (CQDSDoor* l_pDoor = l_pObject != nullptr ? l_pObject->AsServerDoor() : nullptr) {
        if (CQDSObject* l_pTarget = l_pDoor->GetTransitionTarget()) {
            l_oidResult = l_pTarget->m_idSelf;
        }
    } else if (CQDSTrigger* l_pTrigger = l_pObject != nullptr ? l_pObject->AsServerTrigger() : nullptr) {
        CServerTavApp* l_pApp = GetServerTavApp();
        CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
        if (l_pModule != nullptr) {
            l_oidResult = l_pTrigger->m_nLinkedToFlags == 2 ? l_pModule->FindWaypointByTag(l_pTrigger->m_sLinkedTo)
                                                            : l_pModule->FindObjectByTag(l_pTrigger->m_sLinkedTo, 0);
        }
    }
    return l_pVM->PushObject(l_oidResult) ? Commands::kOk : Commands::kPushFailed;
}

}  // namespace qdsscriptcommands_transitions

void CQDSScriptCommands::InitializeTransitionCommands()
{
    using namespace qdsscriptcommands_transitions;
    SetCommand(25, GetEnteringObject, "");
    SetCommand(326, GetEnteringObject, "");
    SetCommand(198, GetTransitionTarget, "o");
}
