/*
 * Keeps two parallel tables, indexed by command number, that hold handler functions and their
 * argument signatures, and runs a handler by its number. InitializeCommands allocates the tables
 * and the Initialize groups fill them through SetCommand; RunCommand then compares the virtual
 * machine's stack with the signature before the handler pops anything. A handler receives this
 * object as its first parameter and uses its lookups to turn object ids into objects and to find
 * the object that runs the script. The tables must be allocated before SetCommand is called for a
 * valid number.
 */
#include "serverscript/qdsscriptcommands.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "scriptvm/virtualmachine.h"
#include "scriptvm/virtualmachinestack.h"

namespace qdsscriptcommands_main {

constexpr uint16_t kScriptErrorFeedback = 160;

}  // namespace qdsscriptcommands_main

CQDSScriptCommands::~CQDSScriptCommands()
{
    delete[] m_pCommands;
    m_pCommands = nullptr;
    delete[] m_pSignatures;
    m_pSignatures = nullptr;
}

void CQDSScriptCommands::InitializeCommands()
{
    // Deleting first lets this method run again without leaking the earlier tables. The trailing
    // () on the allocations zeroes the new ones, so a number that no group claims stays null and
    // RunCommand answers kNoSuchCommand for it.
    delete[] m_pCommands;
    delete[] m_pSignatures;
    m_pCommands = new Command[kCommandCount]();
    m_pSignatures = new const char*[kCommandCount]();
    InitializeFlowCommands();
    InitializeMovementCommands();
    InitializeMoveToCommands();
    InitializeTransitionCommands();
    InitializeEffectCommands();
    InitializeEffectApplyCommands();
    InitializeLocalCommands();
    InitializeObjectStateCommands();
    InitializeQueryCommands();
    InitializeCampaignCommands();
    InitializeCalendarCommands();
    InitializeCastingCommands();
    InitializeItemCommands();
    InitializeSpeechCommands();
    InitializeValueCommands();
    InitializeSearchCommands();
    InitializeShapeCommands();
    InitializeFactionCommands();
    InitializeItemPropertyCommands();
    InitializeSaveCommands();
    InitializeCreatureStateCommands();
    InitializeItemStoreCommands();
    InitializeDoorTrapCommands();
    InitializeAreaCameraCommands();
    InitializeActionCommands();
    InitializeGoldCommands();
    InitializeSpellCommands();
    InitializeEventQueryCommands();
    InitializeCreateCommands();
    InitializeIterateCommands();
    InitializeStatisticsCommands();
    InitializeJournalCommands();
    InitializePlayerCommands();
    InitializeLockCommands();
    InitializeInventoryCommands();
    InitializeAssociateCommands();
    InitializeObjectActionCommands();
    InitializeAreaCommands();
    InitializeOutputCommands();
    InitializeSmallValueCommands();
    InitializeNameCommands();
    InitializeAppearanceCommands();
}

// The signature pointer is stored as it is, so the text must outlive the table, as a string
// literal does. A second call for the same number replaces the first.
void CQDSScriptCommands::SetCommand(int32_t a_nCommand, Command a_pCommand, const char* a_pSignature)
{
    if (a_nCommand >= 0 && a_nCommand < kCommandCount) {
        m_pCommands[a_nCommand] = a_pCommand;
        m_pSignatures[a_nCommand] = a_pSignature;
    }
}

const char* CQDSScriptCommands::GetSignature(int32_t a_nCommand) const
{
    if (m_pSignatures == nullptr || a_nCommand < 0 || a_nCommand >= kCommandCount) {
        return nullptr;
    }
    return m_pSignatures[a_nCommand];
}

// Checks the arguments in place, without popping them. The letters run from the top cell
// downwards, and those after '|' may be left out. With "f|ffi" and 2 arguments, two float cells
// are compared, then the third letter finds the count used up and the result is true. With "oi|i"
// and 1 argument, the 'i' is still a required one and the result is false.
bool CQDSScriptCommands::ArgumentsFit(const char* a_pSignature, int32_t a_nArguments) const
{
    CVirtualMachine* l_pMachine = GetVM();
    if (l_pMachine == nullptr) {
        return false;
    }
    const CVirtualMachineStack& l_stack = l_pMachine->m_cRunTimeStack;
    // The stack pointer counts one past the top cell, so an empty stack starts this index at -1
    // and the bounds test below rejects the first argument that needs a cell.
    int32_t l_nCell = l_stack.m_nStackPointer - 1;
    int32_t l_nTaken = 0;
    bool l_bOptional = false;
    for (const char* l_p = a_pSignature; *l_p != '\0'; ++l_p) {
        if (*l_p == '|') {
            l_bOptional = true;
            continue;
        }
        if (l_nTaken >= a_nArguments) {
            // The count leaves this argument out: fine for an optional one only.
            return l_bOptional;
        }
        ++l_nTaken;
        uint8_t l_nType = 0;
        int32_t l_nCells = 1;
        switch (*l_p) {
        case 'i': l_nType = CVirtualMachineStack::kTypeInt; break;
        case 'f': l_nType = CVirtualMachineStack::kTypeFloat; break;
        case 's': l_nType = CVirtualMachineStack::kTypeString; break;
        case 'o': l_nType = CVirtualMachineStack::kTypeObject; break;
        case 'v':
            l_nType = CVirtualMachineStack::kTypeFloat;
            l_nCells = 3;
            break;
        // Counts as an argument but occupies no stack cell, so the next letter is compared with
        // the same cell.
        case 'a': l_nCells = 0; break;
        default:
            // A digit selects an engine structure: '1' becomes kTypeEngineStructure + 1.
            l_nType = static_cast<uint8_t>(CVirtualMachineStack::kTypeEngineStructure + (*l_p - '0'));
            break;
        }
        for (int32_t i = 0; i < l_nCells; ++i, --l_nCell) {
            if (l_nCell < 0 || l_stack.GetType(l_nCell) != l_nType) {
                return false;
            }
        }
    }
    // More arguments than the command declares: no compiler emits that, so the script is damaged.
    return l_nTaken == a_nArguments;
}

int32_t CQDSScriptCommands::RunCommand(int32_t a_nCommand, int32_t a_nArguments)
{
    if (m_pCommands == nullptr || a_nCommand < 0 || a_nCommand >= kCommandCount || m_pCommands[a_nCommand] == nullptr) {
        return kNoSuchCommand;
    }
    const char* l_pSignature = m_pSignatures[a_nCommand];
    // Handlers pop one value after another, so a wrong type found halfway would leave the stack
    // partly consumed; checking here refuses the call while the stack is untouched. A command
    // registered with a null signature skips the check.
    if (l_pSignature != nullptr && !ArgumentsFit(l_pSignature, a_nArguments)) {
        return kPopFailed;
    }
    return m_pCommands[a_nCommand](this, a_nCommand, a_nArguments);
}

void CQDSScriptCommands::NoteScriptRun(const CTavString& a_sScriptName)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    if (a_sScriptName.IsEmpty() || l_pMaster == nullptr) {
        return;
    }
    // Names accumulate with a comma after each: running "a" and then "b" adds "a,b,".
    l_pMaster->m_sDiagnosticText = l_pMaster->m_sDiagnosticText + a_sScriptName + CTavString(",");
}

void CQDSScriptCommands::ReportScriptError(const CTavString& a_sScriptName, int32_t a_nError)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return;
    }
    // May be null, for instance when the object is gone; the report is still sent, with the id but
    // without the tag.
    CQDSObject* l_pRunner = GetWorldObject(m_oidObjectRunScript);
    CTavLinkedList<CQDSPlayer>& l_players = l_pApp->GetPlayerList();
    TavListPos l_pos = l_players.GetHeadPos();
    while (l_pos != nullptr) {
        CQDSPlayer* l_pPlayer = l_players.GetAtPos(l_pos);
        // Has to advance before the continue below, or a player without a creature would hold the
        // loop on the same position.
        l_players.GetNext(l_pos);
        CQDSCreature* l_pCreature = l_pPlayer != nullptr ? GetCreature(l_pPlayer->GetGameObjectId()) : nullptr;
        if (l_pCreature == nullptr) {
            continue;
        }
        auto* l_pRecord = new CQDFeedbackMessage;
        l_pRecord->SetString(0, a_sScriptName);
        l_pRecord->SetInteger(0, a_nError);
        l_pRecord->SetObjectID(0, kInvalidObject);
        l_pRecord->SetObjectID(1, m_oidObjectRunScript);
        if (l_pRunner != nullptr) {
            l_pRecord->SetString(1, l_pRunner->m_sTag);
        }
        l_pCreature->SendFeedbackMessage(qdsscriptcommands_main::kScriptErrorFeedback, l_pRecord, l_pPlayer);
    }
}

CVirtualMachine* CQDSScriptCommands::GetVM() const
{
    // A machine set on this object takes precedence over the global one. The result is null when
    // neither exists.
    return m_pMachine != nullptr ? m_pMachine : g_pVirtualMachine;
}

CQDGameObject* CQDSScriptCommands::GetObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
}

CQDSObject* CQDSScriptCommands::GetWorldObject(uint32_t a_oidObject)
{
    CQDGameObject* l_pObject = GetObject(a_oidObject);
    // Objects whose type is 4 or lower are turned away before the conversion, so callers get null
    // for them just as for an unknown id.
    if (l_pObject == nullptr || l_pObject->m_nObjectType <= 4) {
        return nullptr;
    }
    return l_pObject->AsServerObject();
}

CQDSCreature* CQDSScriptCommands::GetCreature(uint32_t a_oidObject)
{
    CQDGameObject* l_pObject = GetObject(a_oidObject);
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

CQDSObject* CQDSScriptCommands::GetCaller() const
{
    // The stored id counts only while the flag is 1; otherwise the script has no caller and
    // handlers see null.
    return m_bValidObjectRunScript == 1 ? GetWorldObject(m_oidObjectRunScript) : nullptr;
}

uint32_t CQDSScriptCommands::GetCallerId() const
{
    return m_bValidObjectRunScript == 1 ? m_oidObjectRunScript : kInvalidObject;
}

void CQDSScriptCommands::Trace(const char* a_pFormat, ...) const
{
    // Without a hook no formatting is done. With one, text longer than 511 characters is cut,
    // because vsnprintf keeps the last byte of the buffer for the terminator.
    if (!m_traceHook) {
        return;
    }
    char l_aText[512];
    va_list l_args;
    va_start(l_args, a_pFormat);
    std::vsnprintf(l_aText, sizeof(l_aText), a_pFormat, l_args);
    va_end(l_args);
    m_traceHook(l_aText);
}
