// Commands with which the object that runs the script attacks, speaks, plays an animation, opens or
// closes an object, or speaks a conversation line. Most only queue an action; the spoken line of
// 221 and a door's animations happen at once.
#include "gamerules/qdgameobject.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/qdsobject.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverworld/qdsdoor.h"

namespace qdsscriptcommands_speech {

using Commands = CQDSScriptCommands;

// Lets the object running a script attack, speak, animate, open or close things, or say a
// conversation line. The handlers pop their arguments in signature order, look up the acting
// object and then mostly queue an action on it, wrapping the parameters with Int, Float, Object
// and String. A failed pop is the only error reported; a missing object, or one that may not be
// commanded, makes the command do nothing and still return kOk. Script numbers for volumes and
// animations are translated to engine numbers before they are passed on.
constexpr uint16_t kNewGroup = 0xffff;
constexpr uint32_t kActionPlayAnimation = 6;
constexpr uint32_t kActionSpeak = 14;
constexpr uint32_t kActionOpen = 20;
constexpr uint32_t kActionClose = 21;
constexpr uint32_t kAllPlayers = static_cast<uint32_t>(-1);

// Script volume → chat mode: talk, whisper, shout, the cheat-only line and the game masters' line.
uint8_t ChatModeOfVolume(int32_t a_nVolume)
{
    // Volume 0 and every value outside 1 to 4 end up in mode 1, so a bad volume is still spoken.
    switch (a_nVolume) {
    case 1: return 3;
    case 2: return 2;
    case 3: return 13;
    case 4: return 14;
    default: return 1;
    }
}

struct AnimationEntry {
    int32_t m_nScript;
    int32_t m_nEngine;
};

// Script animation → engine animation of a creature; values not listed play nothing (0).
constexpr AnimationEntry kCreatureAnimations[] = {
    {1, 52},   {2, 30},   {3, 32},   {4, 33},   {5, 48},   {6, 36},   {7, 47},   {8, 38},   {9, 39},
    {10, 40},  {11, 41},  {12, 59},  {13, 60},  {14, 57},  {15, 58},  {16, 6},   {17, 8},   {18, 15},
    {19, 16},  {20, 93},  {21, 97},  {22, 98},  {23, 101}, {24, 102}, {25, 103}, {26, 104}, {27, 105},
    {28, 106}, {29, 107}, {30, 108}, {31, 109}, {32, 110}, {33, 111}, {34, 112}, {35, 113}, {36, 114},
    {37, 115}, {38, 116}, {39, 117}, {40, 118}, {41, 119}, {42, 120}, {100, 53}, {101, 54}, {102, 55},
    {103, 56}, {104, 34}, {105, 35}, {106, 37}, {107, 29}, {108, 28}, {109, 44}, {110, 45}, {111, 46},
    {112, 71}, {113, 70}, {114, 90}, {115, 91}, {116, 23},
};

// A linear search in which the first entry with the script number decides. Script 7, for example,
// gives engine animation 47.
int32_t CreatureAnimation(const CQDSCreature& a_creature, int32_t a_nScript)
{
    for (const AnimationEntry& l_entry : kCreatureAnimations) {
        if (l_entry.m_nScript != a_nScript) {
            continue;
        }
        if (a_nScript == 112 || a_nScript == 113) {
            // Only models built with the extra body parts have these two.
            const CTavString l_sModel = a_creature.GetModelType();
            // One of the two letters is enough; only when both searches come back negative is the
            // animation refused.
            if (l_sModel.Find('P') < 0 && l_sModel.Find('F') < 0) {
                return 0;
            }
        }
        return l_entry.m_nEngine;
    }
    // PlayAnimation does not stop at 0: the action is still queued, and command 300 still clears
    // the queue first.
    return 0;
}

int32_t PlaceableAnimation(int32_t a_nScript)
{
    // Four consecutive numbers shifted onto the engine's range: 200 becomes 73 and 203 becomes 76.
    // Anything else gives 0.
    return a_nScript >= 200 && a_nScript <= 203 ? a_nScript - 200 + 73 : 0;
}

// A door acts at once: 204-206 close or open it, 207 takes its model away.
void AnimateDoor(CQDSDoor* a_pDoor, int32_t a_nScript)
{
    // The range test also guards the table index below. Since 207 clears m_bVisibleModel, a door
    // treated that way ignores every later call here.
    if (a_pDoor->m_bVisibleModel == 0 || a_nScript < 204 || a_nScript > 207) {
        return;
    }
    static constexpr int32_t kDoorAnimations[4] = {CQDSDoor::ANIMATION_CLOSED, CQDSDoor::ANIMATION_OPEN1,
                                                   CQDSDoor::ANIMATION_OPEN2, CQDSDoor::ANIMATION_DESTROYED};
    a_pDoor->m_bVisibleModel = a_nScript == 207 ? 0 : 1;
    // 204 picks the first entry, closed, 205 and 206 the two open ones, and 207 the last,
    // destroyed.
    a_pDoor->SetAnimation(kDoorAnimations[a_nScript - 204]);
    // A door outside any area still changes its animation; there are just no players' views to
    // refresh.
    if (CQDSArea* l_pArea = a_pDoor->GetArea()) {
        l_pArea->RefreshExplorationForPlayers();
    }
}

// These four store the address of the variable, not its value. They take references so that a
// literal cannot be passed, and the variable must live until the call that receives the parameter
// returns.
CQDSActionParam Int(int32_t& r_nValue) { return {CQDSActionNode::PARAM_INTEGER, &r_nValue}; }
CQDSActionParam Float(float& r_fValue) { return {CQDSActionNode::PARAM_FLOAT, &r_fValue}; }
CQDSActionParam Object(uint32_t& r_oidValue) { return {CQDSActionNode::PARAM_OBJECT, &r_oidValue}; }
CQDSActionParam String(CTavString& r_sValue) { return {CQDSActionNode::PARAM_STRING, &r_sValue}; }

int32_t Attack(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidTarget = Commands::kInvalidObject;
    int32_t l_bPassive = 0;
    // The second value is optional and stays 0 when left out. The target id is not checked here,
    // only handed on.
    if (!l_pVM->PopObject(l_oidTarget) || (a_nArguments >= 2 && !l_pVM->PopInteger(l_bPassive))) {
        return Commands::kPopFailed;
    }
    // The attacker is the id in the command object whatever its flag says.
    a_pCommands->Trace("%x attempts to attack %x\n", a_pCommands->m_oidObjectRunScript, l_oidTarget);
    CQDSCreature* l_pCreature = Commands::GetCreature(a_pCommands->m_oidObjectRunScript);
    if (l_pCreature != nullptr && l_pCreature->m_bCommandable == 1) {
        l_pCreature->AddAttackActions(l_oidTarget, l_bPassive, 0, 0);
    }
    return Commands::kOk;
}

int32_t SpeakString(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CTavString l_sText;
    int32_t l_nVolume = 0;
    if (!l_pVM->PopString(l_sText) || !l_pVM->PopInteger(l_nVolume)) {
        return Commands::kPopFailed;
    }
    // Kept as int32_t although the mode fits in a byte, because Int needs an int32_t variable to
    // point at; the chat message narrows it again.
    int32_t l_nMode = ChatModeOfVolume(l_nVolume);
    if (a_nCommand == 221) {
        CServerTavApp* l_pApp = GetServerTavApp();
        CQDSMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
        // This path does not look at m_bCommandable, so an object that refuses queued actions can
        // still speak through 221. It does need the valid flag and an id that still resolves.
        if (a_pCommands->m_bValidObjectRunScript == 1 && l_pMessage != nullptr &&
            Commands::GetObject(a_pCommands->m_oidObjectRunScript) != nullptr) {
            l_pMessage->SendChatMessage(static_cast<uint8_t>(l_nMode), a_pCommands->m_oidObjectRunScript, l_sText,
                                        kAllPlayers, CTavString());
        }
        return Commands::kOk;
    }
    CQDSObject* l_pObject = a_pCommands->GetCaller();
    if (l_pObject != nullptr && l_pObject->m_bCommandable == 1) {
        l_pObject->AddAction(kActionSpeak, kNewGroup, {String(l_sText), Int(l_nMode)});
    }
    return Commands::kOk;
}

int32_t PlayAnimation(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nScript = 0;
    float l_fSpeed = 0.0f;
    float l_fDuration = 0.0f;
    if (!l_pVM->PopInteger(l_nScript) || !l_pVM->PopFloat(l_fSpeed) || !l_pVM->PopFloat(l_fDuration)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = a_pCommands->GetCaller();
    if (l_pObject == nullptr) {
        return Commands::kOk;
    }
    // Doors are handled before the m_bCommandable test and ignore speed and duration. Commands 40
    // and 300 therefore do the same to a door.
    if (CQDSDoor* l_pDoor = l_pObject->AsServerDoor()) {
        AnimateDoor(l_pDoor, l_nScript);
        return Commands::kOk;
    }
    int32_t l_nEngine = 0;
    if (const CQDSCreature* l_pCreature = l_pObject->AsServerCreature()) {
        l_nEngine = CreatureAnimation(*l_pCreature, l_nScript);
    } else if (l_pObject->AsServerPlaceable() != nullptr) {
        l_nEngine = PlaceableAnimation(l_nScript);
    } else {
        return Commands::kOk;
    }
    // Must come before the queue is touched, or 300 would wipe the actions of an object that may
    // not be commanded.
    if (l_pObject->m_bCommandable != 1) {
        return Commands::kOk;
    }
    int32_t l_nOne = 1;
    // Order and count belong to the action: animation, speed, duration, then a constant 1. The 4
    // passed below has to match the length of this array.
    const CQDSActionParam l_aParams[] = {Int(l_nEngine), Float(l_fSpeed), Float(l_fDuration), Int(l_nOne)};
    // 300 drops whatever was queued and plays now; 40 waits its turn behind the existing actions.
    if (a_nCommand == 300) {
        l_pObject->ClearAllActions();
        l_pObject->AddActionToFront(kActionPlayAnimation, kNewGroup, l_aParams, 4);
    } else {
        l_pObject->AddAction(kActionPlayAnimation, kNewGroup, l_aParams, 4);
    }
    return Commands::kOk;
}

int32_t OpenOrClose(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidTarget = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidTarget)) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pObject = a_pCommands->GetCaller();
    // Besides being commandable, the object must stand in an area. The target is not checked here;
    // its id simply travels with the action.
    if (l_pObject == nullptr || l_pObject->GetArea() == nullptr || l_pObject->m_bCommandable != 1) {
        return Commands::kOk;
    }
    int32_t l_nZero = 0;
    l_pObject->AddAction(a_nCommand == 43 ? kActionOpen : kActionClose, kNewGroup,
                         {Object(l_oidTarget), Int(l_nZero)});
    return Commands::kOk;
}

int32_t SpeakConversationLine(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CTavString l_sConversation;
    uint32_t l_oidTarget = Commands::kInvalidObject;
    // Both values are optional, but a target can only follow a conversation name. Left out, they
    // go on as an empty name and kInvalidObject.
    if ((a_nArguments >= 1 && !l_pVM->PopString(l_sConversation)) ||
        (a_nArguments >= 2 && !l_pVM->PopObject(l_oidTarget))) {
        return Commands::kPopFailed;
    }
    // Unlike the queued commands, this one asks only that the caller exists, not that it is
    // commandable.
    if (CQDSObject* l_pObject = a_pCommands->GetCaller()) {
        l_pObject->SpeakOneLiner(CResRef(l_sConversation), l_oidTarget);
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_speech

void CQDSScriptCommands::InitializeSpeechCommands()
{
    using namespace qdsscriptcommands_speech;
    // The target is required and the passive flag after the bar is optional, matching the argument
    // count test in Attack.
    SetCommand(37, Attack, "o|i");
    SetCommand(39, SpeakString, "si");
    SetCommand(221, SpeakString, "si");
    SetCommand(40, PlayAnimation, "iff");
    SetCommand(300, PlayAnimation, "iff");
    // One handler serves both numbers: 43 opens, and 44 closes because it is not 43. Another
    // number registered here would close too.
    SetCommand(43, OpenOrClose, "o");
    SetCommand(44, OpenOrClose, "o");
    SetCommand(417, SpeakConversationLine, "|so");
}
