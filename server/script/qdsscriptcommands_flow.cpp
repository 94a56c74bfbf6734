// Commands that run script code later or elsewhere, clear action queues and switch action modes.
#include "gamerules/qdgameobject.h"
#include "gamerules/qdworldtimer.h"
#include "scriptvm/scriptsituation.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdsscriptcommands.h"

namespace qdsscriptcommands_flow {

using Commands = CQDSScriptCommands;

// Hands a saved situation to the AI master; it owns it from then on (and deletes it when it
// cannot queue it).
void QueueSituation(Commands* a_pCommands, uint32_t a_nDays, uint32_t a_nMilliseconds, uint32_t a_oidObject,
                    CScriptSituation* a_pSituation)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    if (l_pMaster == nullptr) {
        // Without an AI master nobody would take the situation over, so it is deleted here. Either
        // way the pointer is used up when this function returns, and callers must not touch or
        // delete it afterwards.
        a_pCommands->GetVM()->DeleteScriptSituation(a_pSituation);
        return;
    }
    // The event carries two ids: the caller that issued the command and the object on which the
    // saved code is to run.
    l_pMaster->AddEventAfterDelay(a_nDays, a_nMilliseconds, a_pCommands->GetCallerId(), a_oidObject,
                                  QD_AI_EVENT_RUN_SITUATION, a_pSituation);
}

int32_t AssignCommand(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidTarget = Commands::kInvalidObject;
    CScriptSituation* l_pSituation = nullptr;
    // The target is popped first, then the deferred action is saved from the machine. From here on
    // this function owns the situation until it is deleted or passed to QueueSituation.
    if (!l_pVM->PopObject(l_oidTarget) || !l_pVM->SaveScriptSituation(l_pSituation)) {
        return Commands::kPopFailed;
    }
    // A target that does not exist is no script error: the action is dropped and its situation
    // deleted, since it was never handed over.
    if (Commands::GetObject(l_oidTarget) == nullptr) {
        l_pVM->DeleteScriptSituation(l_pSituation);
        return Commands::kOk;
    }
    // A delay of zero still goes through the event queue, so the assigned code does not run inside
    // this command.
    QueueSituation(a_pCommands, 0, 0, l_oidTarget, l_pSituation);
    return Commands::kOk;
}

int32_t DelayCommand(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    float l_fSeconds = 0.0f;
    CScriptSituation* l_pSituation = nullptr;
    // Both arguments are taken before any check on the object, so each early return below has to
    // delete the situation itself.
    if (!l_pVM->PopFloat(l_fSeconds) || !l_pVM->SaveScriptSituation(l_pSituation)) {
        return Commands::kPopFailed;
    }
    // The delayed code runs later on the object that runs the script now; without such an object
    // there is nothing to queue it for.
    if (a_pCommands->m_bValidObjectRunScript != 1) {
        a_pCommands->Trace("DelayCommand failed.  Not run from object.\n");
        l_pVM->DeleteScriptSituation(l_pSituation);
        return Commands::kOk;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    // An absent timer ends the command the same way as an absent object, because the delay cannot
    // be converted without it.
    if (Commands::GetObject(a_pCommands->m_oidObjectRunScript) == nullptr || l_pTimer == nullptr) {
        a_pCommands->Trace("DelayCommand failed.  Object doesn't exist.\n");
        l_pVM->DeleteScriptSituation(l_pSituation);
        return Commands::kOk;
    }
    a_pCommands->Trace("DelayCommand to future time: %f\n", static_cast<double>(l_fSeconds));
    // The queue takes its delay in two parts, days and a time within the day, so the world timer
    // converts the same number of seconds twice.
    QueueSituation(a_pCommands, l_pTimer->ConvertSecondsToDays(l_fSeconds), l_pTimer->ConvertSecondsToTimeOfDay(l_fSeconds),
                   a_pCommands->m_oidObjectRunScript, l_pSituation);
    a_pCommands->Trace("DelayCommand successful.\n");
    return Commands::kOk;
}

int32_t ExecuteScript(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CTavString l_sScript;
    uint32_t l_oidTarget = Commands::kInvalidObject;
    // The script name comes first and the target second. The target is popped even when the branch
    // below ignores it, so the arguments are gone from the stack in both cases.
    if (!l_pVM->PopString(l_sScript) || !l_pVM->PopObject(l_oidTarget)) {
        return Commands::kPopFailed;
    }
    // A script that itself runs on an object starts the other one on the target. One that runs
    // without an object passes that state on: the target is replaced by the invalid id and the
    // last argument is 0.
    if (a_pCommands->m_bValidObjectRunScript == 1) {
        l_pVM->RunScript(l_sScript, l_oidTarget, 1);
    } else {
        l_pVM->RunScript(l_sScript, Commands::kInvalidObject, 0);
    }
    return Commands::kOk;
}

int32_t ClearAllActions(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    // The argument is optional, and leaving it out means that the combat state is kept.
    int32_t l_bClearCombat = 0;
    if (a_nArguments >= 1 && !a_pCommands->GetVM()->PopInteger(l_bClearCombat)) {
        return Commands::kPopFailed;
    }
    a_pCommands->Trace("ClearAllActions\n");
    CQDSObject* l_pObject = a_pCommands->GetCaller();
    if (l_pObject == nullptr) {
        a_pCommands->Trace("ClearAllActions failed.\n");
        return Commands::kOk;
    }
    // This part applies to any kind of object. A caller that is not a creature leaves the function
    // just below with its actions already cleared; the remaining steps concern fields that
    // creatures have.
    l_pObject->ClearAllActions();
    CQDSCreature* l_pCreature = l_pObject->AsServerCreature();
    if (l_pCreature == nullptr) {
        a_pCommands->Trace("ClearAllActions failed.\n");
        return Commands::kOk;
    }
    // The remembered targets are cleared along with the actions, so that after this command the
    // creature no longer names anyone as a target of attack or spell, whether current or
    // attempted.
    l_pCreature->m_oidAttackTarget = Commands::kInvalidObject;
    if (l_pCreature->m_oidAttemptedAttackTarget != Commands::kInvalidObject) {
        l_pCreature->m_oidAttemptedAttackTarget = Commands::kInvalidObject;
    }
    if (l_pCreature->m_oidSpellTarget != Commands::kInvalidObject) {
        l_pCreature->m_oidSpellTarget = Commands::kInvalidObject;
    }
    if (l_pCreature->m_oidAttemptedSpellTarget != Commands::kInvalidObject) {
        a_pCommands->Trace("Attempted Spell Target Cleared because of Scripting ClearAllActions()");
        l_pCreature->m_oidAttemptedSpellTarget = Commands::kInvalidObject;
    }
    // Leaving combat is a separate choice of the script: any nonzero argument asks for it.
    if (l_bClearCombat != 0) {
        l_pCreature->SetCombatState(0);
    }
    a_pCommands->Trace("ClearAllActions successful.\n");
    return Commands::kOk;
}

int32_t GetActionMode(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_nMode = 0;
    if (!l_pVM->PopObject(l_oidCreature) || !l_pVM->PopInteger(l_nMode)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    // An id that is not a creature answers 0, the same as a mode that is off.
    const int32_t l_nOn = l_pCreature != nullptr ? l_pCreature->GetActionMode(l_nMode) : 0;
    return l_pVM->PushInteger(l_nOn) ? Commands::kOk : Commands::kPushFailed;
}

int32_t SetActionMode(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_nMode = 0;
    int32_t l_bOn = 0;
    if (!l_pVM->PopObject(l_oidCreature) || !l_pVM->PopInteger(l_nMode) || !l_pVM->PopInteger(l_bOn)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    // The script may pass any nonzero number for "on", so it is reduced to 0 or 1 before the
    // comparison. With the mode at 1, a request of 5 becomes 1 and nothing is called;
    // SetActionMode runs only when the state would change.
    if (l_pCreature != nullptr && l_pCreature->GetActionMode(l_nMode) != (l_bOn != 0 ? 1 : 0)) {
        l_pCreature->SetActionMode(l_nMode, l_bOn);
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_flow

// In these signatures "a" is the deferred action that the handlers collect with
// SaveScriptSituation, "f" a float, "s" a string and "i" an integer. The letters stand in the
// order of the pops, so a handler and its signature must be changed together.
void CQDSScriptCommands::InitializeFlowCommands()
{
    using namespace qdsscriptcommands_flow;
    SetCommand(6, AssignCommand, "oa");
    SetCommand(7, DelayCommand, "fa");
    SetCommand(8, ExecuteScript, "so");
    SetCommand(9, ClearAllActions, "|i");
    SetCommand(735, GetActionMode, "oi");
    SetCommand(736, SetActionMode, "oii");
}
