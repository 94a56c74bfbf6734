// Commands that queue actions for the object that runs the script, make it speak, build and signal
// script events, move a player's camera, set a loading picture and set custom talk-table tokens.
// The queued actions are carried out later by the object's AI update; events go through the AI
// master's queue.
#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdsscriptcommands.h"
#include "tavbase/tlktable.h"

namespace qdsscriptcommands_actions {

using Commands = CQDSScriptCommands;

constexpr uint16_t kNewGroup = 0xffff;
constexpr uint32_t kActionSpeak = 23;
constexpr uint32_t kActionPlayAnimation = 24;
constexpr uint32_t kActionWait = 30;
constexpr uint32_t kActionSit = 31;
constexpr uint32_t kActionRest = 32;
constexpr uint32_t kActionSpeakStrRef = 33;
constexpr uint32_t kActionCounterspellMove = 55;
constexpr uint32_t kActionCounterspell = 58;
constexpr int32_t kEventUserDefined = 11;
constexpr int32_t kEventSpellCastAt = 2;
// A custom token at or below this number belongs to the game itself.
constexpr int32_t kReservedTokens = 9;
// Squared reach of a talk-table text spoken aloud at once (20 units).
constexpr float kSpeechReachSquared = 400.0f;

CQDSActionParam Int(int32_t& r_nValue) { return {CQDSActionNode::PARAM_INTEGER, &r_nValue}; }
CQDSActionParam Float(float& r_fValue) { return {CQDSActionNode::PARAM_FLOAT, &r_fValue}; }
CQDSActionParam Object(uint32_t& r_oidValue) { return {CQDSActionNode::PARAM_OBJECT, &r_oidValue}; }
CQDSActionParam String(CTavString& r_sValue) { return {CQDSActionNode::PARAM_STRING, &r_sValue}; }

CQDSMessage* Message()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
}

// The object that runs the script when actions may be queued on it.
CQDSObject* CommandableCaller(Commands* a_pCommands)
{
    CQDSObject* l_pObject = a_pCommands->GetCaller();
    return l_pObject != nullptr && l_pObject->m_bCommandable != 0 ? l_pObject : nullptr;
}

int32_t PushEvent(Commands* a_pCommands, CQDScriptEvent& a_event)
{
    return a_pCommands->GetVM()->PushEngineStructure(Commands::STRUCTURE_EVENT, &a_event) != 0 ? Commands::kOk
                                                                                                 : Commands::kPushFailed;
}

// 45: the camera of the player who controls the creature that runs the script.
int32_t SetCamera(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    float l_fFacing = -1.0f;
    float l_fDistance = -1.0f;
    float l_fPitch = -1.0f;
    int32_t l_nTransition = -1;
    // Each optional value is taken only when the call carries it: popping a value the call left
    // out would take a cell of the calling script's own stack.
    if (!l_pVM->PopFloat(l_fFacing) || (a_nArguments > 1 && !l_pVM->PopFloat(l_fDistance)) ||
        (a_nArguments > 2 && !l_pVM->PopFloat(l_fPitch)) ||
        (a_nArguments > 3 && !l_pVM->PopInteger(l_nTransition))) {
        return Commands::kPopFailed;
    }
    uint8_t l_nMask = 0;
    l_nMask |= l_fFacing != -1.0f ? 0x1 : 0;
    l_nMask |= l_fDistance != -1.0f ? 0x2 : 0;
    l_nMask |= l_fPitch != -1.0f ? 0x4 : 0;
    l_nMask |= l_nTransition != -1 ? 0x8 : 0;
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_nMask == 0 || l_pCaller == nullptr || l_pCaller->AsServerCreature() == nullptr || l_pApp == nullptr) {
        return Commands::kOk;
    }
    CQDSPlayer* l_pPlayer = l_pApp->GetPlayerByObjectId(l_pCaller->m_idSelf);
    if (l_pPlayer != nullptr && Message() != nullptr) {
        Message()->SendCameraSet(l_pPlayer->m_nPlayerId, l_nMask, l_fFacing * 0.017453292f, l_fDistance, l_fPitch,
                                 l_nTransition);
    }
    return Commands::kOk;
}

// 46: speak the text as a queued action.
int32_t SpeakString(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CTavString l_sText;
    if (!a_pCommands->GetVM()->PopString(l_sText)) {
        return Commands::kPopFailed;
    }
    if (CQDSObject* l_pObject = CommandableCaller(a_pCommands)) {
        l_pObject->AddAction(kActionSpeak, kNewGroup, {String(l_sText)});
    }
    return Commands::kOk;
}

// 131: the event goes to the target through the AI master, which takes it over.
int32_t SignalEvent(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidTarget = Commands::kInvalidObject;
    void* l_pData = nullptr;
    if (!l_pVM->PopObject(l_oidTarget) || !l_pVM->PopEngineStructure(Commands::STRUCTURE_EVENT, l_pData)) {
        return Commands::kPopFailed;
    }
    auto* l_pEvent = static_cast<CQDScriptEvent*>(l_pData);
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    if (Commands::GetObject(l_oidTarget) == nullptr || l_pMaster == nullptr) {
        delete l_pEvent;
        return Commands::kOk;
    }
    uint32_t l_oidCaller = a_pCommands->m_oidObjectRunScript;
    if (Commands::GetObject(l_oidCaller) == nullptr) {
        l_oidCaller = Commands::kInvalidObject;
    }
    if (l_pMaster->AddEventAfterDelay(0, 0, l_oidCaller, l_oidTarget, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent) == 0) {
        delete l_pEvent;
    }
    return Commands::kOk;
}

// 132: a user-defined event; 244: a spell-cast-at event.
int32_t MakeEvent(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CQDScriptEvent l_event;
    if (a_nCommand == 132) {
        int32_t l_nNumber = 0;
        if (!l_pVM->PopInteger(l_nNumber)) {
            return Commands::kPopFailed;
        }
        l_event.m_nType = kEventUserDefined;
        l_event.SetInteger(0, l_nNumber);
        return PushEvent(a_pCommands, l_event);
    }
    uint32_t l_oidCaster = Commands::kInvalidObject;
    int32_t l_nSpell = 0;
    int32_t l_bHarmful = 1;
    if (!l_pVM->PopObject(l_oidCaster) || !l_pVM->PopInteger(l_nSpell) ||
        (a_nArguments > 2 && !l_pVM->PopInteger(l_bHarmful))) {
        return Commands::kPopFailed;
    }
    l_event.m_nType = kEventSpellCastAt;
    l_event.SetInteger(0, l_nSpell);
    l_event.SetInteger(1, l_bHarmful);
    l_event.SetObject(0, l_oidCaster);
    return PushEvent(a_pCommands, l_event);
}

// 167: a creature steps up to the target and counters its spell, each in a new group.
int32_t Counterspell(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidTarget = Commands::kInvalidObject;
    float l_fValue = 0.0f;
    int32_t l_nValue = 0;
    if (!l_pVM->PopObject(l_oidTarget) || (a_nArguments > 1 && !l_pVM->PopFloat(l_fValue)) ||
        (a_nArguments > 2 && !l_pVM->PopInteger(l_nValue))) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    if (l_pCaller == nullptr || l_pCaller->AsServerCreature() == nullptr) {
        return Commands::kOk;
    }
    int32_t l_nOne = 1;
    l_pCaller->AddAction(kActionCounterspellMove, kNewGroup,
                         {Object(l_oidTarget), Int(l_nOne), Float(l_fValue), Int(l_nValue)});
    l_pCaller->AddAction(kActionCounterspell, kNewGroup,
                         {Object(l_oidTarget), Int(l_nOne), Float(l_fValue), Int(l_nValue)});
    return Commands::kOk;
}

// 202: wait.
int32_t Wait(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    float l_fSeconds = 0.0f;
    if (!a_pCommands->GetVM()->PopFloat(l_fSeconds)) {
        return Commands::kPopFailed;
    }
    if (CQDSObject* l_pObject = CommandableCaller(a_pCommands)) {
        l_pObject->AddAction(kActionWait, kNewGroup, {Float(l_fSeconds)});
    }
    return Commands::kOk;
}

// 203: the loading picture of the controlling player's next area transition.
int32_t SetTransitionPicture(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    int32_t l_nKind = 0;
    CTavString l_sPicture;
    if (!a_pCommands->GetVM()->PopInteger(l_nKind) || !a_pCommands->GetVM()->PopString(l_sPicture)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pCaller != nullptr && l_pApp != nullptr) {
        if (CQDSPlayer* l_pPlayer = l_pApp->GetPlayerByObjectId(l_pCaller->m_idSelf)) {
            l_pPlayer->SetTransitionPicture(l_nKind, l_sPicture);
        }
    }
    return Commands::kOk;
}

// 204: action 24 with (object, text, a, 1, b); a missing third argument is 0.
int32_t QueueAction24(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidObject = Commands::kInvalidObject;
    CTavString l_sText;
    int32_t l_nFirst = 0;
    int32_t l_nSecond = 1;
    if (!l_pVM->PopObject(l_oidObject) || (a_nArguments > 1 && !l_pVM->PopString(l_sText)) ||
        (a_nArguments > 2 && !l_pVM->PopInteger(l_nFirst)) || (a_nArguments > 3 && !l_pVM->PopInteger(l_nSecond))) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pCaller = CommandableCaller(a_pCommands);
    if (l_pCaller == nullptr) {
        return Commands::kOk;
    }
    if (l_pCaller->m_nAILevel == 0) {
        if (CServerAIMaster* l_pMaster = GetServerTavApp()->GetServerAIMaster()) {
            l_pMaster->SetAILevel(l_pCaller, 1);
        }
    }
    int32_t l_nOne = 1;
    l_pCaller->AddAction(kActionPlayAnimation, kNewGroup,
                         {Object(l_oidObject), String(l_sText), Int(l_nFirst), Int(l_nOne), Int(l_nSecond)});
    return Commands::kOk;
}

// 205 sit, 206 rest: actions without parameters.
int32_t QueueBare(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    if (CQDSObject* l_pObject = CommandableCaller(a_pCommands)) {
        l_pObject->AddAction(a_nCommand == 205 ? kActionSit : kActionRest, kNewGroup);
    }
    return Commands::kOk;
}

// The chat minor of a speaking volume.
uint8_t VolumeMinor(int32_t a_nVolume)
{
    return a_nVolume == 1 ? 10 : (a_nVolume == 2 ? 9 : 8);
}

// 240 queues the talk-table text as an action; 691 speaks it at once.
int32_t SpeakStrRefAtVolume(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    int32_t l_nStrRef = 0;
    int32_t l_nVolume = 0;
    if (!a_pCommands->GetVM()->PopInteger(l_nStrRef) || !a_pCommands->GetVM()->PopInteger(l_nVolume)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    if (l_pCaller == nullptr) {
        return Commands::kOk;
    }
    int32_t l_nMinor = VolumeMinor(l_nVolume);
    if (a_nCommand == 240) {
        if (l_pCaller->m_bCommandable != 0) {
            l_pCaller->AddAction(kActionSpeakStrRef, kNewGroup, {Int(l_nStrRef), Int(l_nMinor)});
        }
    } else if (Message() != nullptr) {
        Message()->SendChatSpokenStrRef(static_cast<uint8_t>(l_nMinor), l_pCaller->m_idSelf,
                                        static_cast<uint32_t>(l_nStrRef));
    }
    return Commands::kOk;
}

// 284: a custom token above the game's own, to the talk table and every player in the game.
int32_t SetCustomToken(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    int32_t l_nNumber = 0;
    CTavString l_sText;
    if (!a_pCommands->GetVM()->PopInteger(l_nNumber) || !a_pCommands->GetVM()->PopString(l_sText)) {
        return Commands::kPopFailed;
    }
    if (l_nNumber <= kReservedTokens) {
        return Commands::kOk;
    }
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->PutCustomToken(l_nNumber, l_sText);
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr || Message() == nullptr) {
        return Commands::kOk;
    }
    CTavLinkedList<CQDSPlayer>& l_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = l_players.GetHeadPos(); l_pos != nullptr; l_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = l_players.GetAtPos(l_pos);
        if (l_pPlayer != nullptr && l_pApp->GetObjectArray() != nullptr &&
            Commands::GetObject(l_pPlayer->m_nGameObjectId) != nullptr) {
            Message()->SendCustomToken(static_cast<int32_t>(l_pPlayer->m_nPlayerId), l_nNumber, l_sText);
        }
    }
    return Commands::kOk;
}

// 720: a talk-table text queued as speech, or spoken at once to the players within reach.
int32_t SpeakStrRef(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    int32_t l_nStrRef = 0;
    int32_t l_nQueued = 1;
    if (!a_pCommands->GetVM()->PopInteger(l_nStrRef) ||
        (a_nArguments > 1 && !a_pCommands->GetVM()->PopInteger(l_nQueued))) {
        return Commands::kPopFailed;
    }
    CTavString l_sText = g_pTlkTable != nullptr ? g_pTlkTable->FetchText(static_cast<uint32_t>(l_nStrRef)) : CTavString();
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    if (l_sText.IsEmpty() || l_pCaller == nullptr) {
        return Commands::kOk;
    }
    if (l_nQueued == 1) {
        if (l_pCaller->m_bCommandable != 0) {
            l_pCaller->AddAction(kActionSpeak, kNewGroup, {String(l_sText)});
        }
        return Commands::kOk;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    // A speaker outside every area shares no area with anyone, not even with players who are
    // between areas themselves.
    if (l_pApp == nullptr || Message() == nullptr || l_pCaller->m_oidArea == Commands::kInvalidObject) {
        return Commands::kOk;
    }
    CTavLinkedList<CQDSPlayer>& l_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = l_players.GetHeadPos(); l_pos != nullptr; l_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = l_players.GetAtPos(l_pos);
        CQDSObject* l_pHearer = l_pPlayer != nullptr ? Commands::GetWorldObject(l_pPlayer->m_nGameObjectId) : nullptr;
        if (l_pHearer == nullptr || l_pHearer->m_oidArea != l_pCaller->m_oidArea) {
            continue;
        }
        const float l_fX = l_pHearer->m_vPosition[0] - l_pCaller->m_vPosition[0];
        const float l_fY = l_pHearer->m_vPosition[1] - l_pCaller->m_vPosition[1];
        const float l_fZ = l_pHearer->m_vPosition[2] - l_pCaller->m_vPosition[2];
        if (l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ <= kSpeechReachSquared) {
            Message()->SendChatSpokenText(l_pPlayer->m_nPlayerId, l_pCaller->m_idSelf, l_sText);
        }
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_actions

void CQDSScriptCommands::InitializeActionCommands()
{
    using namespace qdsscriptcommands_actions;
    SetCommand(45, SetCamera, "f|ffi");
    SetCommand(46, SpeakString, "s");
    SetCommand(131, SignalEvent, "o1");
    SetCommand(132, MakeEvent, "i");
    SetCommand(167, Counterspell, "o|fi");
    SetCommand(202, Wait, "f");
    SetCommand(203, SetTransitionPicture, "is");
    SetCommand(204, QueueAction24, "o|sii");
    SetCommand(205, QueueBare, "");
    SetCommand(206, QueueBare, "");
    SetCommand(240, SpeakStrRefAtVolume, "ii");
    SetCommand(244, MakeEvent, "oi|i");
    SetCommand(284, SetCustomToken, "is");
    SetCommand(691, SpeakStrRefAtVolume, "ii");
    SetCommand(720, SpeakStrRef, "i|i");
}
