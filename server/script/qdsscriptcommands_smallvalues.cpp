// Small commands that build values for other commands (two script events), turn
// numbers and ids into texts, measure between locations, read a few settings of the module and the
// talk table, stop in the script debugger, write the debug-log line, and answer small questions
// about one object: its tag, its area's tileset, the action it is doing, the effects it carries.
#include <cmath>
#include <memory>

#include "gamerules/qdfeat.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdslocation.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tlktable.h"

namespace qdsscriptcommands_smallvalues {

using Commands = CQDSScriptCommands;
using LocationPtr = std::unique_ptr<CQDSLocation>;

constexpr uint32_t kEventPlain = 7;
constexpr uint32_t kEventItemActivated = 18;
constexpr int32_t kNoAction = 65535;

int32_t PushInt(Commands* a_pCommands, int32_t a_nValue)
{
    return a_pCommands->GetVM()->PushInteger(a_nValue) ? Commands::kOk : Commands::kPushFailed;
}
int32_t PushFloat(Commands* a_pCommands, float a_fValue)
{
    return a_pCommands->GetVM()->PushFloat(a_fValue) ? Commands::kOk : Commands::kPushFailed;
}
int32_t PushText(Commands* a_pCommands, const CTavString& a_sValue)
{
    return a_pCommands->GetVM()->PushString(a_sValue) ? Commands::kOk : Commands::kPushFailed;
}
int32_t PushEvent(Commands* a_pCommands, CQDScriptEvent& a_event)
{
    return a_pCommands->GetVM()->PushEngineStructure(Commands::STRUCTURE_EVENT, &a_event) ? Commands::kOk
                                                                                           : Commands::kPushFailed;
}

// The popped copy is owned here; it is null only when the pop failed.
bool PopLocation(CVirtualMachine* a_pVM, LocationPtr& r_pLocation)
{
    void* l_pStructure = nullptr;
    if (!a_pVM->PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pStructure)) {
        return false;
    }
    r_pLocation.reset(static_cast<CQDSLocation*>(l_pStructure));
    return r_pLocation != nullptr;
}

// 295: an event of type 7 with no parameters.
int32_t PlainEvent(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CQDScriptEvent l_event;
    l_event.m_nType = kEventPlain;
    return PushEvent(a_pCommands, l_event);
}

// 424: the event an activated item sends: the item, who activated it, where and on what.
int32_t ItemActivatedEvent(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidItem = Commands::kInvalidObject;
    LocationPtr l_pLocation;
    uint32_t l_oidTarget = Commands::kInvalidObject;
    if (!l_pVM->PopObject(l_oidItem) || !PopLocation(l_pVM, l_pLocation) || !l_pVM->PopObject(l_oidTarget)) {
        return Commands::kPopFailed;
    }
    CQDScriptEvent l_event;
    l_event.m_nType = kEventItemActivated;
    l_event.SetObject(0, l_oidItem);
    l_event.SetObject(1, a_pCommands->GetCallerId());
    l_event.SetObject(2, l_pLocation->m_oidArea);
    l_event.SetObject(3, l_oidTarget);
    for (int32_t i = 0; i < 3; ++i) {
        l_event.SetFloat(i, l_pLocation->m_vPosition[i]);
    }
    return PushEvent(a_pCommands, l_event);
}

// 298: the distance between two locations of one area; -1.0 across areas.
int32_t LocationDistance(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    LocationPtr l_pFirst;
    LocationPtr l_pSecond;
    if (!PopLocation(l_pVM, l_pFirst) || !PopLocation(l_pVM, l_pSecond)) {
        return Commands::kPopFailed;
    }
    if (l_pFirst->m_oidArea != l_pSecond->m_oidArea) {
        return PushFloat(a_pCommands, -1.0f);
    }
    const float l_fX = l_pFirst->m_vPosition[0] - l_pSecond->m_vPosition[0];
    const float l_fY = l_pFirst->m_vPosition[1] - l_pSecond->m_vPosition[1];
    const float l_fZ = l_pFirst->m_vPosition[2] - l_pSecond->m_vPosition[2];
    return PushFloat(a_pCommands, std::sqrt(l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ));
}

// 272: an object id as bare lower-case hexadecimal; 396: an integer as "0x" and eight digits.
int32_t HexText(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CTavString l_sText;
    if (a_nCommand == 272) {
        uint32_t l_oidObject = Commands::kInvalidObject;
        if (!l_pVM->PopObject(l_oidObject)) {
            return Commands::kPopFailed;
        }
        l_sText.Format("%x", l_oidObject);
    } else {
        int32_t l_nValue = 0;
        if (!l_pVM->PopInteger(l_nValue)) {
            return Commands::kPopFailed;
        }
        l_sText.Format("0x%08x", static_cast<uint32_t>(l_nValue));
    }
    return PushText(a_pCommands, l_sText);
}

// 560: a time-stamped line in the debug log.
int32_t WriteTimestampedLogEntry(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CTavString l_sText;
    if (!a_pCommands->GetVM()->PopString(l_sText)) {
        return Commands::kPopFailed;
    }
    CTavDebug* l_pLog = g_pTavBase != nullptr ? g_pTavBase->m_pDebug : nullptr;
    if (l_pLog != nullptr) {
        CTavString l_sStamp;
        l_pLog->GetTimeStamp(l_sStamp);
        // Joined rather than formatted: the script's text may be of any length.
        l_pLog->WriteToLogFile(CTavString("[") + l_sStamp + CTavString("] ") + l_sText + CTavString("\n"));
        l_pLog->FlushLogFile();
    }
    return Commands::kOk;
}

// 561: the module's name in the module's language.
int32_t ModuleName(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CTavString l_sName;
    if (l_pModule != nullptr) {
        l_pModule->m_sName.GetString(l_pApp->GetModuleLanguage(), l_sName, 0);
    }
    return PushText(a_pCommands, l_sName);
}

// 571 and 694: the length of a talk-table entry's sound. Only 571 turns negative references away
// itself; 694 leaves them to the talk table.
int32_t SoundLength(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    int32_t l_nStrRef = 0;
    if (!a_pCommands->GetVM()->PopInteger(l_nStrRef)) {
        return Commands::kPopFailed;
    }
    float l_fLength = 0.0f;
    CTlkFetchResult l_entry;
    if (g_pTlkTable != nullptr && (a_nCommand == 694 || l_nStrRef >= 0) &&
        g_pTlkTable->Fetch(static_cast<uint32_t>(l_nStrRef), l_entry, 0)) {
        l_fLength = l_entry.m_fSoundLength;
    }
    return PushFloat(a_pCommands, l_fLength);
}

// 513: the game difficulty of the server's settings.
int32_t GameDifficulty(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDPlayOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
    return PushInt(a_pCommands, l_pOptions != nullptr ? l_pOptions->m_nDifficultyLevel : 0);
}

// 578: stop in the script debugger, where the module allows it. Whether a debugger is used at all,
// and where it is, the machine's own settings decide.
int32_t DebugBreak(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule != nullptr && l_pModule->m_bScriptDebugAllowed != 0) {
        a_pCommands->GetVM()->RequestDebugger(1);
    }
    return Commands::kOk;
}

// Whether the object carries an effect that came from the spell.
bool CarriesSpellEffect(CQDSObject* a_pObject, int32_t a_nSpell)
{
    for (int32_t i = 0; i < a_pObject->m_lstEffects.num; ++i) {
        const CGameEffect* l_pEffect = a_pObject->m_lstEffects.element[i];
        if (l_pEffect != nullptr && l_pEffect->m_nSpellId == a_nSpell) {
            return true;
        }
    }
    return false;
}

// 304: an effect of the spell on the object. Effects that came from no spell carry -1, so -1
// would find nearly everything and is answered with 0.
int32_t HasSpellEffect(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nSpell = -1;
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!l_pVM->PopInteger(l_nSpell) || !l_pVM->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject);
    return PushInt(a_pCommands, l_nSpell != -1 && l_pObject != nullptr && CarriesSpellEffect(l_pObject, l_nSpell) ? 1 : 0);
}

// 543: an effect of the feat's spell on the object, the spell ids compared as 16 bits. A feat
// without a spell (-1) has nothing of its own to find, as a spell of -1 has not.
int32_t HasFeatEffect(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nFeat = 0;
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!l_pVM->PopInteger(l_nFeat) || !l_pVM->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    const CQDFeat* l_pFeat =
        g_pRules != nullptr && l_nFeat >= 0 && l_nFeat <= 0xffff ? g_pRules->GetFeat(static_cast<uint16_t>(l_nFeat)) : nullptr;
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject);
    if (l_pFeat == nullptr || l_pFeat->m_nSpellId == -1 || l_pObject == nullptr) {
        return PushInt(a_pCommands, 0);
    }
    const uint16_t l_nSpell = static_cast<uint16_t>(l_pFeat->m_nSpellId);
    for (int32_t i = 0; i < l_pObject->m_lstEffects.num; ++i) {
        const CGameEffect* l_pEffect = l_pObject->m_lstEffects.element[i];
        if (l_pEffect != nullptr && static_cast<uint16_t>(l_pEffect->m_nSpellId) == l_nSpell) {
            return PushInt(a_pCommands, 1);
        }
    }
    return PushInt(a_pCommands, 0);
}

// 522: the script constant of what the object is doing: within the first group of its queue, the
// last action that scripts have a constant for.
int32_t CurrentAction(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidObject);
    int32_t l_nAction = kNoAction;
    if (l_pObject != nullptr) {
        CTavLinkedList<CQDSActionNode>& l_queue = l_pObject->GetActionQueue();
        TavListPos l_pos = l_queue.GetHeadPos();
        const CQDSActionNode* l_pFirst = l_pos != nullptr ? l_queue.GetAtPos(l_pos) : nullptr;
        while (l_pos != nullptr && l_pFirst != nullptr) {
            const CQDSActionNode* l_pNode = l_queue.GetAtPos(l_pos);
            if (l_pNode == nullptr || l_pNode->m_nGroupId != l_pFirst->m_nGroupId) {
                break;
            }
            if (CQDSObject::HasScriptActionConstant(l_pNode->m_nActionId)) {
                l_nAction = CQDSObject::GetScriptActionConstant(l_pNode->m_nActionId, 0);
            }
            l_queue.GetNext(l_pos);
        }
    }
    return PushInt(a_pCommands, l_nAction);
}

// 582: a world object's tag, or an area's resource name.
int32_t TagOrResourceName(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject)) {
        return Commands::kPopFailed;
    }
    CQDGameObject* l_pObject = Commands::GetObject(l_oidObject);
    CTavString l_sText;
    if (l_pObject != nullptr) {
        if (CQDSArea* l_pArea = l_pObject->AsServerArea()) {
            l_sText = l_pArea->m_cResRef.GetResRefStr();
        } else if (CQDSObject* l_pServer = Commands::GetWorldObject(l_oidObject)) {
            l_sText = l_pServer->m_sTag;
        }
    }
    return PushText(a_pCommands, l_sText);
}

// 814: the tileset an area is built from.
int32_t AreaTileset(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidArea = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidArea)) {
        return Commands::kPopFailed;
    }
    CQDGameObject* l_pObject = Commands::GetObject(l_oidArea);
    CQDSArea* l_pArea = l_pObject != nullptr ? l_pObject->AsServerArea() : nullptr;
    return PushText(a_pCommands, l_pArea != nullptr ? l_pArea->m_cTileset.GetResRefStr() : CTavString());
}

}  // namespace qdsscriptcommands_smallvalues

void CQDSScriptCommands::InitializeSmallValueCommands()
{
    using namespace qdsscriptcommands_smallvalues;
    SetCommand(272, HexText, "o");
    SetCommand(295, PlainEvent, "");
    SetCommand(298, LocationDistance, "22");
    SetCommand(304, HasSpellEffect, "io");
    SetCommand(396, HexText, "i");
    SetCommand(424, ItemActivatedEvent, "o2o");
    SetCommand(513, GameDifficulty, "");
    SetCommand(522, CurrentAction, "o");
    SetCommand(543, HasFeatEffect, "io");
    SetCommand(560, WriteTimestampedLogEntry, "s");
    SetCommand(561, ModuleName, "");
    SetCommand(571, SoundLength, "i");
    SetCommand(578, DebugBreak, "");
    SetCommand(582, TagOrResourceName, "o");
    SetCommand(694, SoundLength, "i");
    SetCommand(814, AreaTileset, "o");
}
