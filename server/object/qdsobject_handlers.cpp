// The action handlers that every kind of server object runs (animation, speech, nearby messages,
// conversation pause and resume, stored scripts, the commandable flag), the constants through
// which scripts and the client's action list name actions, and the item and inventory orders.
#include <cmath>

#include "scriptvm/scriptsituation.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsdialog.h"
#include "serverobject/qdsobject.h"
#include "serverworld/qdsitem.h"
#include "tavbase/tavstring.h"

namespace qdsobject_handlers {

// Carries out queued actions on a server object, queues a few new ones, and translates between
// action numbers and script constants. The Add methods check the commandable flag and their
// arguments, then pass an action id and typed parameters to AddAction, returning 1 when queued and
// 0 when refused. The Run methods read their parameters back from the node by index, so the order
// used when queuing must match the order used when reading. They return a status, and only the
// animation handler reports that it is still in progress. Handlers reach the message writer and
// other objects through the server application, and test for null at each step.
constexpr uint32_t kActionPlayAnimation = 6;
constexpr uint32_t kActionTakeItem = 35;
constexpr uint32_t kActionGiveItem = 34;
constexpr uint32_t kActionRunScript = 37;
constexpr uint32_t kActionOpenInventory = 40;
// A duration of exactly 30 seconds already counts as looping, because the test is >=.
constexpr float kLoopingSeconds = 30.0f;
// Squared distance, so no square root is needed: 400 means a radius of 20 units.
constexpr float kNearbySquared = 400.0f;
constexpr float kTakeWalkSquared = 25.0f;
// Marks a failed lookup in both directions. It cannot be confused with a real entry: the constants
// in the tables stop at 43 and the values at 65001.
constexpr uint16_t kNoConstant = 65535;

// The speech and nearby message handlers do not use this check, so a dead or dying object can
// still run them.
bool IsDeadOrDying(CQDSObject& r_object)
{
    return r_object.IsDead() || r_object.IsDying();
}

// Gives null while there is no server application, which is why callers test the result before
// sending.
CQDSMessage* HandlersWriter()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
}

// Null covers an absent application, an unknown id and a game object that is not a server object,
// so callers need just one test.
CQDSObject* FindServerObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// One row of a lookup table. The value is an action id or a round action kind, depending on the
// table; the same number can occur in both, as 9 does, with constant 2 as an action and 20 as a
// round kind.
struct ConstantEntry {
    uint16_t m_nValue;
    uint16_t m_nConstant;
};

// Action ids (kind 0) and their constants.
constexpr ConstantEntry kActionConstants[] = {
    {1, 0},   {7, 1},   {9, 2},   {12, 3},  {15, 4},  {20, 5},  {21, 6},  {24, 7},  {25, 8},
    {26, 9},  {27, 10}, {28, 11}, {29, 12}, {30, 36}, {38, 13}, {39, 14}, {40, 15}, {41, 16},
    {42, 17}, {43, 18}, {45, 43}, {46, 19}, {50, 31}, {54, 34}, {55, 35}, {56, 33}, {57, 37},
    {59, 38},
};

// Combat round action kinds (kind 1) and their constants; the first of a constant is the one that
// a constant maps back to.
constexpr ConstantEntry kRoundConstants[] = {
    {9, 20},   {16, 21},  {17, 23},  {23, 22},  {30, 24},    {31, 25},    {39, 26},  {204, 27}, {866, 27},
    {899, 27}, {296, 28}, {65000, 29}, {65001, 30}, {301, 32}, {425, 39}, {472, 40}, {882, 41}, {947, 42},
};

// The play length of each animation at speed 1.
uint32_t BaseAnimationLength(int32_t a_nAnimation)
{
    // Lengths are in milliseconds. An animation not listed here gets 1000 from the default.
    switch (a_nAnimation) {
    case 0: case 28: case 29: case 30: case 32: case 35: case 37: case 38: case 39: case 40: case 41:
    case 52: case 53: case 54: case 55: case 70: case 71: return 2000;
    case 33: return 7000;
    case 34: case 60: return 500;
    case 44: case 45: return 1734;
    case 47: return 1500;
    case 56: case 58: return 4000;
    case 57: return 2834;
    case 59: return 867;
    default: return 1000;
    }
}

// Animations whose length a duration never changes.
bool HasFixedLength(int32_t a_nAnimation)
{
    // An animation listed here ignores the requested duration but is still scaled by speed.
    switch (a_nAnimation) {
    case 29: case 30: case 34: case 35: case 37: case 44: case 45: case 46: case 53: case 54: case 55: case 56:
        return true;
    default: return false;
    }
}

CQDSActionParam Param(int32_t a_nType, void* a_pValue)
{
    return CQDSActionParam{a_nType, a_pValue};
}

}  // namespace qdsobject_handlers

using namespace qdsobject_handlers;

// A plain lookup by id. The ids that this code queues itself (34, 35, 37 and 40) and the animation
// action 6 are not in the list, so they give false.
bool CQDSObject::IsCreatureOnlyAction(uint32_t a_nActionId)
{
    switch (a_nActionId) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 16:
    case 17: case 18: case 19: case 22: case 25: case 26: case 27: case 28: case 29: case 36: case 41: case 42:
    case 43: case 44: case 45: case 46: case 48: case 49: case 50: case 51: case 52: case 53: case 54: case 55:
    case 56: case 57: case 58: case 59: case 60: case 61:
        return true;
    default: return false;
    }
}

// Returns milliseconds. Speed scales the table length first, then a positive duration replaces the
// result outright, without scaling. Animation 33 at speed 2 gives 7000 / 2 = 3500; with a duration
// of 5 seconds it gives 5000. Animation 44 at speed 2 gives 867 whatever the duration.
uint32_t CQDSObject::GetAnimationLength(int32_t a_nAnimation, float a_fSpeed, float a_fDuration)
{
    uint32_t l_nLength = BaseAnimationLength(a_nAnimation);
    // Skipping zero avoids a division by zero and leaves the base length. The absolute value lets
    // a negative speed give a positive length.
    if (a_fSpeed != 0.0f) {
        l_nLength = static_cast<uint32_t>(static_cast<float>(l_nLength) / std::fabs(a_fSpeed));
    }
    if (a_fDuration > 0.0f && !HasFixedLength(a_nAnimation)) {
        l_nLength = static_cast<uint32_t>(a_fDuration * 1000.0f);
    }
    return l_nLength;
}

// Runs repeatedly for one node until the animation's time is up. Parameters are animation, speed,
// duration in seconds and a first-run flag.
int CQDSObject::RunPlayAnimationAction(CQDSActionNode* a_pNode)
{
    if (IsDeadOrDying(*this)) {
        return ACTION_FAILED;
    }
    const int32_t l_nAnimation = a_pNode->GetInteger(0);
    const float l_fSpeed = a_pNode->GetFloat(1);
    const float l_fDuration = a_pNode->GetFloat(2);
    // The flag is 1 only on the first run. Clearing it in the node keeps the start time fixed for
    // later runs; otherwise the elapsed time would restart at every run and the action would not
    // finish.
    if (a_pNode->GetInteger(3) == 1) {
        m_nAnimationDay = m_nActionRunDay;
        m_nAnimationTime = m_nActionRunTime;
        int32_t l_nZero = 0;
        a_pNode->SetParameter(3, CQDSActionNode::PARAM_INTEGER, &l_nZero);
    }
    const uint32_t l_nElapsed = GetMillisecondsSince(m_nAnimationDay, m_nAnimationTime);
    if (l_fDuration >= kLoopingSeconds) {
        // A looping animation queued again behind itself would only restart it.
        while (m_pActionQueue->GetHeadPos() != nullptr) {
            // Nodes are taken off the front until one differs in action, animation or speed. That
            // one goes back to the head, so the order of the remaining queue is kept. Duration is
            // not compared. Removed duplicates belong to this loop and must be deleted here.
            CQDSActionNode* l_pNext = m_pActionQueue->RemoveHead();
            if (l_pNext->m_nActionId != kActionPlayAnimation || l_pNext->GetInteger(0) != l_nAnimation ||
                l_pNext->GetFloat(1) != l_fSpeed) {
                m_pActionQueue->AddHead(l_pNext);
                break;
            }
            delete l_pNext;
        }
    }
    if (l_nElapsed < GetAnimationLength(l_nAnimation, l_fSpeed, l_fDuration)) {
        m_fAnimationSpeed = l_fSpeed;
        SetAnimation(l_nAnimation);
        return ACTION_IN_PROGRESS;
    }
    // Creatures return to animation 1 at normal speed when the time is up; other objects keep the
    // animation and speed last set.
    if (AsServerCreature() != nullptr) {
        m_fAnimationSpeed = 1.0f;
        SetAnimation(1);
    }
    return ACTION_COMPLETE;
}

// Speaking drops stealth on a creature before the message goes out. Parameter 0 is the text and
// parameter 1 the chat channel; a missing text is sent as an empty string. The action completes
// even without a writer, so it cannot block the queue.
int CQDSObject::RunSpeakAction(CQDSActionNode* a_pNode)
{
    if (CQDSCreature* l_pCreature = AsServerCreature()) {
        l_pCreature->ResetActivitiesForAction(0);
        l_pCreature->SetActivity(CQDSCreature::ACTIVITY_STEALTH, 0);
    }
    const CTavString* l_pText = a_pNode->GetString(0);
    if (CQDSMessage* l_pWriter = HandlersWriter()) {
        l_pWriter->SendChatMessage(static_cast<uint8_t>(a_pNode->GetInteger(1)), m_idSelf,
                                   l_pText != nullptr ? *l_pText : CTavString(),
                                   static_cast<uint32_t>(QD_PLAYER_GROUP_ALL), CTavString());
    }
    return ACTION_COMPLETE;
}

// Works like RunSpeakAction, but parameter 0 is a string reference number instead of text.
int CQDSObject::RunSpeakStrRefAction(CQDSActionNode* a_pNode)
{
    if (CQDSCreature* l_pCreature = AsServerCreature()) {
        l_pCreature->ResetActivitiesForAction(0);
        l_pCreature->SetActivity(CQDSCreature::ACTIVITY_STEALTH, 0);
    }
    if (CQDSMessage* l_pWriter = HandlersWriter()) {
        l_pWriter->SendChatSpokenStrRef(static_cast<uint8_t>(a_pNode->GetInteger(1)), m_idSelf,
                                        static_cast<uint32_t>(a_pNode->GetInteger(0)));
    }
    return ACTION_COMPLETE;
}

// Sends the text separately to the players whose objects are in the same area and within range. A
// missing application, writer or text completes the action without sending.
int CQDSObject::RunNearbyMessageAction(CQDSActionNode* a_pNode)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSMessage* l_pWriter = HandlersWriter();
    const CTavString* l_pText = a_pNode->GetString(0);
    if (l_pApp == nullptr || l_pWriter == nullptr || l_pText == nullptr) {
        return ACTION_COMPLETE;
    }
    for (uint32_t l_oid = l_pApp->GetFirstPlayerObjectId(); l_oid != QD_OBJECT_INVALID;
         l_oid = l_pApp->GetNextPlayerObjectId()) {
        CQDSObject* l_pListener = FindServerObject(l_oid);
        // Positions are compared only within one area, so this test must come before the distance.
        if (l_pListener == nullptr || l_pListener->m_oidArea != m_oidArea) {
            continue;
        }
        float l_fSquared = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float l_fDelta = l_pListener->m_vPosition[i] - m_vPosition[i];
            l_fSquared += l_fDelta * l_fDelta;
        }
        CQDSPlayer* l_pPlayer = l_pApp->GetPlayerByObjectId(l_oid);
        // The edge of the radius is included. Offsets of 10, 10 and 10 give 300 and are heard; 20,
        // 10 and 0 give 500 and are not.
        if (l_fSquared <= kNearbySquared && l_pPlayer != nullptr) {
            l_pWriter->SendChatSpokenText(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), m_idSelf, *l_pText);
        }
    }
    return ACTION_COMPLETE;
}

namespace qdsobject_handlers {

// Pause (1) or resume (0) on one side of a conversation.
void SetConversationPaused(CQDSObject& r_object, int a_bPaused)
{
    // The flag is set on any object; the activity changes below need a creature.
    r_object.m_bDialogPaused = a_bPaused;
    CQDSCreature* l_pCreature = r_object.AsServerCreature();
    if (l_pCreature == nullptr) {
        return;
    }
    if (a_bPaused != 0) {
        l_pCreature->m_nActivityFlags |= CQDSCreature::ACTIVITY_CONVERSATION;
    } else {
        l_pCreature->ResetActivitiesForAction(0);
        l_pCreature->m_nActivityFlags &= ~CQDSCreature::ACTIVITY_CONVERSATION;
        l_pCreature->SetActivity(CQDSCreature::ACTIVITY_STEALTH, 0);
    }
}

// Changes this object first, then its partner. Only this object is checked for death. When it is
// dead or dying, its orientation lock is released and neither side's pause state changes.
int PauseOrResume(CQDSObject& r_object, int a_bPaused)
{
    if (IsDeadOrDying(r_object)) {
        r_object.SetLockOrientationToObject(QD_OBJECT_INVALID);
        return CQDSObject::ACTION_FAILED;
    }
    SetConversationPaused(r_object, a_bPaused);
    uint32_t l_oidPartner = r_object.m_oidDialogPartner;
    // An object recorded as its own partner has to get the other side's id from its dialog.
    // Without a dialog there is no one else to update, and the action still completes.
    if (l_oidPartner == r_object.m_idSelf) {
        if (r_object.m_pDialog == nullptr) {
            return CQDSObject::ACTION_COMPLETE;
        }
        l_oidPartner = r_object.m_pDialog->GetPartnerId();
    }
    if (CQDSObject* l_pPartner = FindServerObject(l_oidPartner)) {
        SetConversationPaused(*l_pPartner, a_bPaused);
    }
    return CQDSObject::ACTION_COMPLETE;
}

}  // namespace qdsobject_handlers

int CQDSObject::RunPauseConversationAction(CQDSActionNode* /*a_pNode*/)
{
    return PauseOrResume(*this, 1);
}

int CQDSObject::RunResumeConversationAction(CQDSActionNode* /*a_pNode*/)
{
    return PauseOrResume(*this, 0);
}

int CQDSObject::RunStoredScriptAction(CQDSActionNode* a_pNode)
{
    if (IsDeadOrDying(*this)) {
        return ACTION_FAILED;
    }
    // Taking the script out of the node makes this handler responsible for it, so it is either
    // handed to the virtual machine or deleted. The death check comes earlier, so a failed action
    // leaves the script in the node.
    CScriptSituation* l_pSituation = a_pNode->TakeScript(0);
    if (l_pSituation == nullptr) {
        return ACTION_COMPLETE;
    }
    if (g_pVirtualMachine != nullptr) {
        g_pVirtualMachine->RunScriptSituation(l_pSituation, m_idSelf, 1);
    } else {
        delete l_pSituation;
    }
    return ACTION_COMPLETE;
}

int CQDSObject::RunSetCommandableAction(CQDSActionNode* a_pNode)
{
    if (IsDeadOrDying(*this)) {
        return ACTION_FAILED;
    }
    // Setting this to 0 makes the Add orders below refuse new actions until it is set to a nonzero
    // value again.
    m_bCommandable = a_pNode->GetInteger(0);
    return ACTION_COMPLETE;
}

// ---- Script action constants ----

int CQDSObject::HasScriptActionConstant(uint32_t a_nActionId)
{
    for (const ConstantEntry& r_entry : kActionConstants) {
        if (r_entry.m_nValue == a_nActionId) {
            return 1;
        }
    }
    return 0;
}

// The kind picks the table: 0 for action ids, 1 for round action kinds. Any other kind, or a value
// not in the table, gives 65535. Value 9 gives 2 for kind 0 and 20 for kind 1.
uint16_t CQDSObject::GetScriptActionConstant(uint32_t a_nValue, int32_t a_nKind)
{
    if (a_nKind == 0) {
        for (const ConstantEntry& r_entry : kActionConstants) {
            if (r_entry.m_nValue == a_nValue) {
                return r_entry.m_nConstant;
            }
        }
    } else if (a_nKind == 1) {
        for (const ConstantEntry& r_entry : kRoundConstants) {
            if (r_entry.m_nValue == a_nValue) {
                return r_entry.m_nConstant;
            }
        }
    }
    return kNoConstant;
}

// The two tables share no constants, so the search order does not affect the result. The result
// does not say which table matched: constants 2 and 20 both give 9. Constant 27 appears three
// times and gives 204, the first row.
uint16_t CQDSObject::GetActionFromScriptConstant(uint16_t a_nConstant)
{
    for (const ConstantEntry& r_entry : kActionConstants) {
        if (r_entry.m_nConstant == a_nConstant) {
            return r_entry.m_nValue;
        }
    }
    for (const ConstantEntry& r_entry : kRoundConstants) {
        if (r_entry.m_nConstant == a_nConstant) {
            return r_entry.m_nValue;
        }
    }
    return kNoConstant;
}

// ---- Item and inventory orders ----

int CQDSObject::AddOpenInventoryAction(uint32_t a_oidTarget)
{
    if (m_bCommandable == 0) {
        return 0;
    }
    int32_t l_nZero = 0;
    AddAction(kActionOpenInventory, kNewGroup,
              {Param(CQDSActionNode::PARAM_OBJECT, &a_oidTarget), Param(CQDSActionNode::PARAM_INTEGER, &l_nZero),
               Param(CQDSActionNode::PARAM_INTEGER, &l_nZero)});
    return 1;
}

// Refuses unless the recipient exists and this object possesses the item at the time of the order.
int CQDSObject::AddGiveItemAction(uint32_t a_oidItem, uint32_t a_oidRecipient, int a_bSkipWalk)
{
    if (m_bCommandable == 0 || FindServerObject(a_oidRecipient) == nullptr) {
        return 0;
    }
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    if (l_pItem == nullptr || l_pItem->m_oidPossessor != m_idSelf) {
        return 0;
    }
    int32_t l_nSkip = a_bSkipWalk;
    AddAction(kActionGiveItem, kNewGroup,
              {Param(CQDSActionNode::PARAM_OBJECT, &a_oidItem), Param(CQDSActionNode::PARAM_OBJECT, &a_oidRecipient),
               Param(CQDSActionNode::PARAM_INTEGER, &l_nSkip)});
    return 1;
}

// Refuses an item this object already possesses. The holder must exist, but the item's possessor
// is not compared with it.
int CQDSObject::AddTakeItemAction(uint32_t a_oidItem, uint32_t a_oidHolder, int a_bSkipWalk)
{
    CQDSObject* l_pHolder = FindServerObject(a_oidHolder);
    if (m_bCommandable == 0 || l_pHolder == nullptr) {
        return 0;
    }
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    if (l_pItem == nullptr || l_pItem->m_oidPossessor == m_idSelf) {
        return 0;
    }
    // The move is queued before the take so that the creature walks first. It needs a holder that
    // is in an area, since the holder's position and area are the destination.
    if (CQDSCreature* l_pCreature = AsServerCreature(); l_pCreature != nullptr && l_pHolder->GetArea() != nullptr) {
        float l_fSquared = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float l_fDelta = l_pHolder->m_vPosition[i] - m_vPosition[i];
            l_fSquared += l_fDelta * l_fDelta;
        }
        // The distance flag becomes 1 only beyond 5 units: offsets of 3 and 4 give exactly 25 and
        // pass 0.
        l_pCreature->AddMoveToPointAction(kNewGroup, l_pHolder->m_vPosition[0], l_pHolder->m_vPosition[1],
                                          l_pHolder->m_vPosition[2], l_pHolder->m_oidArea, a_oidHolder,
                                          l_fSquared > kTakeWalkSquared ? 1 : 0, 1.0f, 0.0f);
    }
    int32_t l_nSkip = a_bSkipWalk;
    AddAction(kActionTakeItem, kNewGroup,
              {Param(CQDSActionNode::PARAM_OBJECT, &a_oidItem), Param(CQDSActionNode::PARAM_OBJECT, &a_oidHolder),
               Param(CQDSActionNode::PARAM_INTEGER, &l_nSkip)});
    return 1;
}

// A refused order also frees the situation, through the virtual machine when there is one, so the
// caller must not use or delete it after a return of 0. A null situation is tolerated there.
int CQDSObject::AddRunScriptAction(CScriptSituation* a_pSituation)
{
    if (m_bCommandable == 0) {
        if (a_pSituation != nullptr) {
            if (g_pVirtualMachine != nullptr) {
                g_pVirtualMachine->DeleteScriptSituation(a_pSituation);
            } else {
                delete a_pSituation;
            }
        }
        return 0;
    }
    AddAction(kActionRunScript, kNewGroup, {Param(CQDSActionNode::PARAM_SCRIPT, a_pSituation)});
    return 1;
}
