// The action queue of CQDSObject: adding, grouping, clearing and the "ActionList" of saved games.
#include <cstring>

#include "gamerules/qdgameobjectarray.h"
#include "scriptvm/scriptsituation.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "tavbase/resgff.h"

namespace qdsobject_actions {

constexpr uint32_t kActionOpen = 20;
constexpr uint32_t kActionClose = 21;
constexpr uint32_t kActionAttack = 12;
constexpr uint32_t kActionCastSpell = 15;
constexpr uint32_t kActionCastSpellAtLocation = 46;

// Every failure gives null: no application manager, no server application, no object array or an
// id the array does not know. One null test is enough for callers.
CQDGameObject* FindServerObject(uint32_t a_nId)
{
    if (g_pAppManager == nullptr || g_pAppManager->GetServerApp() == nullptr) {
        return nullptr;
    }
    CQDGameObjectArray* l_pArray = g_pAppManager->GetServerApp()->GetObjectArray();
    CQDGameObject* l_pObject = nullptr;
    if (l_pArray == nullptr || l_pArray->GetGameObject(a_nId, l_pObject) != CQDGameObjectArray::RESULT_OK) {
        return nullptr;
    }
    return l_pObject;
}

CQDSCreature* FindCreature(uint32_t a_nId)
{
    CQDGameObject* l_pObject = FindServerObject(a_nId);
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

bool IsPlayerCreature(const CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr && a_pCreature->m_bPlayerCharacter != 0;
}

// A target that player-versus-player clearing leaves alone: a placeable, or a creature that is
// no player's creature and whose master is absent or no player's creature.
bool IsNeutralTarget(uint32_t a_nTarget)
{
    // An object that is not found is not neutral, so an attack on it gives no reason to keep the
    // action.
    CQDGameObject* l_pObject = FindServerObject(a_nTarget);
    if (l_pObject == nullptr) {
        return false;
    }
    if (l_pObject->m_nObjectType == QD_OBJECT_TYPE_PLACEABLE) {
        return true;
    }
    CQDSCreature* l_pCreature = l_pObject->AsServerCreature();
    if (l_pCreature == nullptr || IsPlayerCreature(l_pCreature)) {
        return false;
    }
    // A master id that finds no creature gives null, which IsPlayerCreature answers with false, so
    // a creature without a master counts as neutral.
    return !IsPlayerCreature(FindCreature(l_pCreature->m_oidMaster));
}

}  // namespace qdsobject_actions

// GetGroupAction uses this to pick the action that stands for a whole group. An id that is not
// listed, such as 8, 11 or 13, never does, so a group made only of such ids reports kNoAction.
bool CQDSObject::IsMainAction(uint32_t a_nActionId)
{
    switch (a_nActionId) {
    case 1:
    case 7:
    case 9:
    case 12:
    case 15:
    case 20:
    case 21:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 45:
    case 46:
    case 50:
    case 54:
    case 55:
    case 56:
    case 57:
    case 59:
        return true;
    default:
        return false;
    }
}

// Builds the node for AddAction, AddActionToFront and AddActionAfterCurrent, so group numbers are
// given out in one place. The node is in no queue yet; the caller has to insert it. Each kNewGroup
// uses up a number, so actions meant to form one group pass kNewGroup once and kLastGroup after
// that.
CQDSActionNode* CQDSObject::MakeActionNode(uint32_t a_nActionId, uint16_t a_nGroupId, const CQDSActionParam* a_pParams,
                                           int a_nCount)
{
    auto* l_pNode = new CQDSActionNode(a_nActionId);
    uint16_t l_nGroup = a_nGroupId;
    if (a_nGroupId == kNewGroup) {
        // The number is remembered before the counter moves on. With the counter at 7, kNewGroup
        // gives group 7, the counter becomes 8, and a following kLastGroup still gives 7.
        l_nGroup = m_nNextActionGroup;
        m_nLastActionGroup = l_nGroup;
        m_nNextActionGroup = static_cast<uint16_t>(m_nNextActionGroup + 1);
        // The counter must not rest on kNewGroup: a node with that number could not be told from a
        // request for a new group.
        if (m_nNextActionGroup == kNewGroup) {
            m_nNextActionGroup = 0;
        }
    } else if (a_nGroupId == kLastGroup) {
        l_nGroup = m_nLastActionGroup;
    }
    // The node keeps the number as signed 16 bits, so group 40000 is stored as -25536. Whatever is
    // compared with m_nGroupId needs the same cast, or numbers above 32767 never match.
    l_pNode->m_nGroupId = static_cast<int16_t>(l_nGroup);
    // Parameters beyond kMaxParams are dropped, a null array gives a node without parameters, and
    // the first PARAM_NONE ends the list even when a_nCount is larger.
    for (int i = 0; i < a_nCount && i < CQDSActionNode::kMaxParams && a_pParams != nullptr; ++i) {
        if (a_pParams[i].m_nType == CQDSActionNode::PARAM_NONE) {
            break;
        }
        l_pNode->SetParameter(i, a_pParams[i].m_nType, a_pParams[i].m_pValue);
    }
    return l_pNode;
}

void CQDSObject::AddAction(uint32_t a_nActionId, uint16_t a_nGroupId, const CQDSActionParam* a_pParams, int a_nCount)
{
    m_pActionQueue->AddTail(MakeActionNode(a_nActionId, a_nGroupId, a_pParams, a_nCount));
}

void CQDSObject::AddActionToFront(uint32_t a_nActionId, uint16_t a_nGroupId, const CQDSActionParam* a_pParams,
                                  int a_nCount)
{
    m_pActionQueue->AddHead(MakeActionNode(a_nActionId, a_nGroupId, a_pParams, a_nCount));
}

// The action goes behind the whole run of nodes that share the head's group, so that run is not
// split. With groups 5, 5, 7 in the queue it lands between the second 5 and the 7.
void CQDSObject::AddActionAfterCurrent(uint32_t a_nActionId, uint16_t a_nGroupId, const CQDSActionParam* a_pParams,
                                       int a_nCount)
{
    CQDSActionNode* l_pNode = MakeActionNode(a_nActionId, a_nGroupId, a_pParams, a_nCount);
    TavListPos l_pos = m_pActionQueue->GetHeadPos();
    if (l_pos == nullptr) {
        m_pActionQueue->AddHead(l_pNode);
        return;
    }
    const int16_t l_nHeadGroup = m_pActionQueue->GetAtPos(l_pos)->m_nGroupId;
    for (; l_pos != nullptr; m_pActionQueue->GetNext(l_pos)) {
        if (m_pActionQueue->GetAtPos(l_pos)->m_nGroupId != l_nHeadGroup) {
            m_pActionQueue->AddBefore(l_pNode, l_pos);
            return;
        }
    }
    // Getting here means that the whole queue is one run, so its end is also the end of the queue.
    m_pActionQueue->AddTail(l_pNode);
}

// Finds the last main action of the run, not the first, because the loop goes on overwriting
// r_pNode. Without a match r_pNode is null and the result kNoAction. The node stays in the queue,
// so the pointer is good only until that node is cleared.
uint16_t CQDSObject::GetGroupAction(uint16_t a_nGroupId, CQDSActionNode*& r_pNode)
{
    r_pNode = nullptr;
    const int16_t l_nGroup = static_cast<int16_t>(a_nGroupId);
    TavListPos l_pos = m_pActionQueue->GetHeadPos();
    // Skip to the first run of the group, then look at that run only.
    while (l_pos != nullptr && m_pActionQueue->GetAtPos(l_pos)->m_nGroupId != l_nGroup) {
        m_pActionQueue->GetNext(l_pos);
    }
    for (; l_pos != nullptr; m_pActionQueue->GetNext(l_pos)) {
        CQDSActionNode* l_pNode = m_pActionQueue->GetAtPos(l_pos);
        if (l_pNode->m_nGroupId != l_nGroup) {
            break;
        }
        if (IsMainAction(l_pNode->m_nActionId)) {
            r_pNode = l_pNode;
        }
    }
    return r_pNode != nullptr ? static_cast<uint16_t>(r_pNode->m_nActionId) : kNoAction;
}

// A run is a stretch of neighbouring nodes with the same group, so one group can have several.
// With groups 5, 5, 7, 5 run 0 starts at the first node, run 1 at the 7 and run 2 at the last 5.
// An index out of range gives null.
TavListPos CQDSObject::GetGroupPosition(int32_t a_nRun)
{
    if (a_nRun < 0) {
        return nullptr;
    }
    int32_t l_nRun = -1;
    int16_t l_nGroup = 0;
    for (TavListPos l_pos = m_pActionQueue->GetHeadPos(); l_pos != nullptr; m_pActionQueue->GetNext(l_pos)) {
        CQDSActionNode* l_pNode = m_pActionQueue->GetAtPos(l_pos);
        // The test on l_nRun opens run 0 at the head whatever its group is; without it a head of
        // group 0 would equal the initial l_nGroup and be missed.
        if (l_nRun < 0 || l_pNode->m_nGroupId != l_nGroup) {
            ++l_nRun;
            l_nGroup = l_pNode->m_nGroupId;
            if (l_nRun == a_nRun) {
                return l_pos;
            }
        }
    }
    return nullptr;
}

// Counts by the rule of GetGroupPosition, whose valid indexes run from 0 to this result minus 1.
// Groups 5, 5, 7, 5 give 3, and an empty queue gives 0.
int32_t CQDSObject::GetGroupCount()
{
    int32_t l_nRuns = 0;
    int16_t l_nGroup = 0;
    for (TavListPos l_pos = m_pActionQueue->GetHeadPos(); l_pos != nullptr; m_pActionQueue->GetNext(l_pos)) {
        CQDSActionNode* l_pNode = m_pActionQueue->GetAtPos(l_pos);
        if (l_nRuns == 0 || l_pNode->m_nGroupId != l_nGroup) {
            ++l_nRuns;
            l_nGroup = l_pNode->m_nGroupId;
        }
    }
    return l_nRuns;
}

// Offers each node to the filter and passes the chosen ones to ClearAction, which has the last
// word: unless it returns 1 the node stays queued, so callers cannot count on an empty queue
// afterwards. The filter must only choose and not change the queue, since the walk holds a
// position in it.
template <class Filter>
void CQDSObject::ClearActionsWhere(Filter a_filter)
{
    TavListPos l_pos = m_pActionQueue->GetHeadPos();
    while (l_pos != nullptr) {
        TavListPos l_here = l_pos;
        // Move on before anything is removed, because l_here cannot lead to the next node once it
        // has left the list.
        m_pActionQueue->GetNext(l_pos);
        CQDSActionNode* l_pNode = m_pActionQueue->GetAtPos(l_here);
        if (!a_filter(l_pNode)) {
            continue;
        }
        // Asked anew for each node, since removing the head makes the next node the head. If the
        // first of two refuses to go, the second is passed with 0.
        const int l_bIsHead = l_here == m_pActionQueue->GetHeadPos() ? 1 : 0;
        if (ClearAction(l_pNode, l_bIsHead) == 1) {
            m_pActionQueue->Remove(l_here);
            // Emptied before the delete, or m_pCurrentAction would go on pointing at freed memory.
            if (m_pCurrentAction == l_pNode) {
                m_pCurrentAction = nullptr;
            }
            delete l_pNode;
        }
    }
}

// Reaches the group's nodes in every run, unlike GetGroupAction, which stops after the first one.
void CQDSObject::RemoveGroup(uint16_t a_nGroupId)
{
    const int16_t l_nGroup = static_cast<int16_t>(a_nGroupId);
    ClearActionsWhere([l_nGroup](const CQDSActionNode* a_pNode) { return a_pNode->m_nGroupId == l_nGroup; });
}

// Marks only the nodes queued now; an action added to the group later is not affected.
void CQDSObject::SetGroupClearable(uint16_t a_nGroupId, int32_t a_bClearable)
{
    const int16_t l_nGroup = static_cast<int16_t>(a_nGroupId);
    for (TavListPos l_pos = m_pActionQueue->GetHeadPos(); l_pos != nullptr; m_pActionQueue->GetNext(l_pos)) {
        CQDSActionNode* l_pNode = m_pActionQueue->GetAtPos(l_pos);
        if (l_pNode->m_nGroupId == l_nGroup) {
            l_pNode->m_bClearable = a_bClearable;
        }
    }
}

// Follows the same order as ClearActionsWhere. A head that ClearAction refuses stays in place, so
// a loop that calls this until the queue is empty may not end.
void CQDSObject::RemoveHeadAction()
{
    TavListPos l_pos = m_pActionQueue->GetHeadPos();
    if (l_pos == nullptr) {
        return;
    }
    CQDSActionNode* l_pNode = m_pActionQueue->GetAtPos(l_pos);
    if (ClearAction(l_pNode, 1) == 1) {
        m_pActionQueue->RemoveHead();
        if (m_pCurrentAction == l_pNode) {
            m_pCurrentAction = nullptr;
        }
        delete l_pNode;
    }
}

void CQDSObject::ClearAllActions()
{
    if (m_bCommandable != 1) {
        return;
    }
    ClearActionsWhere([](const CQDSActionNode*) { return true; });
    // The path is reset even when some actions refused to go and are still queued.
    if (CQDSCreature* l_pCreature = AsServerCreature()) {
        l_pCreature->ResetPathfinding();
    }
}

void CQDSObject::ClearActionsAgainstPlayers()
{
    using namespace qdsobject_actions;
    if (m_bCommandable != 1) {
        return;
    }
    CQDSCreature* l_pSelf = AsServerCreature();
    // False keeps an action and true clears it, and an id without a rule is cleared. The listed
    // ids stay whatever they are aimed at. Attacks and spells are judged by the targets the
    // creature holds at that moment, not by the node's parameters; on an object that is no
    // creature both are cleared.
    ClearActionsWhere([l_pSelf](const CQDSActionNode* a_pNode) {
        switch (a_pNode->m_nActionId) {
        case 1:
        case 7:
        case 8:
        case 9:
        case 11:
        case 13:
        case 20:
        case 25:
        case 26:
        case 27:
        case 28:
        case 29:
        case 38:
        case 39:
        case 42:
        case 56:
        case 57:
            return false;
        default:
            break;
        }
        if (a_pNode->m_nActionId == kActionAttack && l_pSelf != nullptr) {
            // One neutral target of the two is enough to keep the attack.
            return !(IsNeutralTarget(l_pSelf->m_oidAttackTarget) || IsNeutralTarget(l_pSelf->m_oidSecondAttackTarget));
        }
        if ((a_pNode->m_nActionId == kActionCastSpell || a_pNode->m_nActionId == kActionCastSpellAtLocation) &&
            l_pSelf != nullptr) {
            CQDGameObject* l_pTarget = FindServerObject(l_pSelf->m_oidSpellTarget);
            if (l_pTarget == nullptr) {
                return true;
            }
            if (IsNeutralTarget(l_pSelf->m_oidSpellTarget)) {
                return false;
            }
            // A spell on the caster's own side stays: on itself or on its own associate.
            CQDSCreature* l_pCreature = l_pTarget->AsServerCreature();
            if (l_pCreature != nullptr) {
                if (IsPlayerCreature(l_pCreature) && l_pCreature == l_pSelf) {
                    return false;
                }
                // The master has to be this very caster; a spell on another player's associate is
                // cleared.
                CQDSCreature* l_pMaster = FindCreature(l_pCreature->m_oidMaster);
                if (IsPlayerCreature(l_pMaster) && l_pMaster == l_pSelf) {
                    return false;
                }
            }
            return true;
        }
        return true;
    });
}

// Returns 0 and queues nothing while the object is not commandable. Otherwise the action goes to
// the tail as a group of its own, so the groups already queued keep their extent. The three
// methods after this one follow the same rule.
int CQDSObject::AddOpenAction(uint32_t a_oidTarget, int32_t a_nValue)
{
    if (m_bCommandable == 0) {
        return 0;
    }
    AddAction(qdsobject_actions::kActionOpen, kNewGroup,
              {{CQDSActionNode::PARAM_OBJECT, &a_oidTarget}, {CQDSActionNode::PARAM_INTEGER, &a_nValue}});
    return 1;
}

int CQDSObject::AddCloseAction(uint32_t a_oidTarget, int32_t a_nValue)
{
    if (m_bCommandable == 0) {
        return 0;
    }
    AddAction(qdsobject_actions::kActionClose, kNewGroup,
              {{CQDSActionNode::PARAM_OBJECT, &a_oidTarget}, {CQDSActionNode::PARAM_INTEGER, &a_nValue}});
    return 1;
}

int CQDSObject::AddAction38(uint32_t a_oidFirst, uint32_t a_oidSecond, int32_t a_nValue)
{
    if (m_bCommandable == 0) {
        return 0;
    }
    AddAction(38, kNewGroup,
              {{CQDSActionNode::PARAM_OBJECT, &a_oidFirst},
               {CQDSActionNode::PARAM_OBJECT, &a_oidSecond},
               {CQDSActionNode::PARAM_INTEGER, &a_nValue}});
    return 1;
}

int CQDSObject::AddAction39(uint32_t a_oidTarget)
{
    if (m_bCommandable == 0) {
        return 0;
    }
    AddAction(39, kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &a_oidTarget}});
    return 1;
}

bool CQDSObject::IsInCutsceneMode()
{
    if (g_pAppManager == nullptr || g_pAppManager->GetServerApp() == nullptr) {
        return false;
    }
    CQDSPlayer* l_pPlayer = g_pAppManager->GetServerApp()->GetPlayerByObjectId(m_idSelf);
    return l_pPlayer != nullptr && l_pPlayer->m_bCutsceneMode != 0;
}

// Writes from head to tail, the order in which LoadActionList adds the actions again. Failing to
// make a list or struct ends the save with 0 at once, while a failed field is only noted in l_bOk
// and the rest is still written.
int CQDSObject::SaveActionList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    if (a_pGFF == nullptr || !a_pGFF->AddList(&l_list, a_pStruct, "ActionList")) {
        return 0;
    }
    // A player watching a cutscene gets control back with nothing queued.
    if (IsInCutsceneMode()) {
        // The list has already been added, so the saved game holds an empty ActionList and loading
        // it queues nothing.
        return 1;
    }
    int l_bOk = 1;
    for (TavListPos l_pos = m_pActionQueue->GetHeadPos(); l_pos != nullptr; m_pActionQueue->GetNext(l_pos)) {
        const CQDSActionNode* l_pNode = m_pActionQueue->GetAtPos(l_pos);
        CResGFFStructRef l_element;
        if (!a_pGFF->AddListElement(&l_element, &l_list, 0)) {
            return 0;
        }
        l_bOk &= a_pGFF->WriteFieldDWORD(&l_element, l_pNode->m_nActionId, "ActionId");
        // The cast gives back the number as it was handed out: -25536 is written as 40000.
        l_bOk &= a_pGFF->WriteFieldWORD(&l_element, static_cast<uint16_t>(l_pNode->m_nGroupId), "GroupActionId");
        l_bOk &= a_pGFF->WriteFieldWORD(&l_element, l_pNode->m_nParamCount, "NumParams");
        if (l_pNode->m_nParamCount == 0) {
            continue;
        }
        CResGFFListRef l_params;
        // This spelling is part of the saved format. LoadActionList asks for the same key, so
        // changing it in one place would lose the parameters.
        if (!a_pGFF->AddList(&l_params, &l_element, "Paramaters")) {
            return 0;
        }
        for (int i = 0; i < l_pNode->m_nParamCount && i < CQDSActionNode::kMaxParams; ++i) {
            CResGFFStructRef l_param;
            if (!a_pGFF->AddListElement(&l_param, &l_params, 1)) {
                return 0;
            }
            const int32_t l_nType = l_pNode->m_lstParamTypes[i];
            l_bOk &= a_pGFF->WriteFieldDWORD(&l_param, static_cast<uint32_t>(l_nType), "Type");
            switch (l_nType) {
            case CQDSActionNode::PARAM_INTEGER:
                l_bOk &= a_pGFF->WriteFieldINT(&l_param, l_pNode->GetInteger(i), "Value");
                break;
            case CQDSActionNode::PARAM_FLOAT:
                l_bOk &= a_pGFF->WriteFieldFLOAT(&l_param, l_pNode->GetFloat(i), "Value");
                break;
            case CQDSActionNode::PARAM_OBJECT:
                l_bOk &= a_pGFF->WriteFieldDWORD(&l_param, l_pNode->GetObjectId(i), "Value");
                break;
            case CQDSActionNode::PARAM_STRING: {
                const CTavString* l_pText = l_pNode->GetString(i);
                l_bOk &= a_pGFF->WriteFieldCTavString(&l_param, l_pText != nullptr ? *l_pText : CTavString(), "Value");
                break;
            }
            case CQDSActionNode::PARAM_SCRIPT: {
                CResGFFStructRef l_value;
                // The struct is made before the script is looked at, so without a script or a
                // virtual machine Value is still present, with nothing written into it.
                if (!a_pGFF->AddStruct(&l_value, &l_param, "Value", 2)) {
                    return 0;
                }
                CScriptSituation* l_pScript = l_pNode->GetScript(i);
                if (l_pScript != nullptr && g_pVirtualMachine != nullptr) {
                    l_bOk &= g_pVirtualMachine->SaveSituationToGFF(l_pScript, a_pGFF, &l_value);
                }
                break;
            }
            default:
                break;
            }
        }
    }
    return l_bOk;
}

// Appends to whatever the queue already holds. Only a null file gives 0: a missing ActionList
// means that there are no actions, and an element that cannot be read is skipped.
int CQDSObject::LoadActionList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr) {
        return 0;
    }
    CResGFFListRef l_list;
    if (!a_pGFF->GetList(&l_list, a_pStruct, "ActionList")) {
        return 1;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t n = 0; n < l_nCount; ++n) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, n)) {
            continue;
        }
        int32_t l_bFound = 0;
        const uint32_t l_nActionId = a_pGFF->ReadFieldDWORD(&l_element, "ActionId", &l_bFound, 0);
        const uint16_t l_nGroupId = a_pGFF->ReadFieldWORD(&l_element, "GroupActionId", &l_bFound, 0);
        const uint16_t l_nNumParams = a_pGFF->ReadFieldWORD(&l_element, "NumParams", &l_bFound, 0);

        // A node holds 12 parameters; a saved game or module claiming more keeps the first 12.
        CQDSActionParam l_params[CQDSActionNode::kMaxParams] = {};
        // AddAction takes pointers to values, so the values need a place that outlives the inner
        // loop: l_aBits for the 32-bit kinds and l_aTexts for strings, one slot for each
        // parameter.
        uint32_t l_aBits[CQDSActionNode::kMaxParams] = {};
        CTavString l_aTexts[CQDSActionNode::kMaxParams];
        int l_nParams = 0;
        CResGFFListRef l_paramList;
        if (l_nNumParams != 0 && a_pGFF->GetList(&l_paramList, &l_element, "Paramaters")) {
            const uint32_t l_nAvailable = a_pGFF->GetListCount(&l_paramList);
            // The smallest of three limits wins: NumParams, the elements present and kMaxParams.
            // With NumParams 20 and 15 elements, 15 is cut to 12, so the arrays above are not
            // overrun.
            uint32_t l_nWanted = l_nNumParams < l_nAvailable ? l_nNumParams : l_nAvailable;
            if (l_nWanted > static_cast<uint32_t>(CQDSActionNode::kMaxParams)) {
                l_nWanted = CQDSActionNode::kMaxParams;
            }
            for (uint32_t i = 0; i < l_nWanted; ++i) {
                CResGFFStructRef l_param;
                // Stopping rather than skipping keeps later parameters from sliding down to a
                // lower index.
                if (!a_pGFF->GetListElement(&l_param, &l_paramList, i)) {
                    break;
                }
                const int32_t l_nType = static_cast<int32_t>(a_pGFF->ReadFieldDWORD(&l_param, "Type", &l_bFound, 0));
                CQDSActionParam& r_param = l_params[l_nParams];
                r_param.m_nType = l_nType;
                r_param.m_pValue = &l_aBits[l_nParams];
                switch (l_nType) {
                case CQDSActionNode::PARAM_INTEGER: {
                    const int32_t l_nValue = a_pGFF->ReadFieldINT(&l_param, "Value", &l_bFound, 0);
                    std::memcpy(&l_aBits[l_nParams], &l_nValue, sizeof(l_nValue));
                    break;
                }
                case CQDSActionNode::PARAM_FLOAT: {
                    const float l_fValue = a_pGFF->ReadFieldFLOAT(&l_param, "Value", &l_bFound, 0.0f);
                    // Copying the bytes keeps the float's bit pattern; converting 1.5 to uint32_t
                    // would leave 1.
                    std::memcpy(&l_aBits[l_nParams], &l_fValue, sizeof(l_fValue));
                    break;
                }
                case CQDSActionNode::PARAM_OBJECT:
                    l_aBits[l_nParams] = a_pGFF->ReadFieldDWORD(&l_param, "Value", &l_bFound, 0);
                    break;
                case CQDSActionNode::PARAM_STRING:
                    l_aTexts[l_nParams] = a_pGFF->ReadFieldCTavString(&l_param, "Value", &l_bFound);
                    r_param.m_pValue = &l_aTexts[l_nParams];
                    break;
                case CQDSActionNode::PARAM_SCRIPT: {
                    CScriptSituation* l_pScript = nullptr;
                    CResGFFStructRef l_value;
                    if (g_pVirtualMachine != nullptr && a_pGFF->GetStructFromStruct(&l_value, &l_param, "Value")) {
                        g_pVirtualMachine->LoadSituationFromGFF(l_pScript, a_pGFF, &l_value);
                    }
                    // A script is handed on as the pointer itself, not as the address of a slot.
                    // It is null when there is no virtual machine or no stored struct.
                    r_param.m_pValue = l_pScript;
                    break;
                }
                default:
                    break;
                }
                ++l_nParams;
                // A type 0 would end the parameters that AddAction takes: whatever follows it
                // would never reach the node, so a stored script there must not be lost.
                if (l_nType == CQDSActionNode::PARAM_NONE) {
                    break;
                }
            }
        }
        AddAction(l_nActionId, l_nGroupId, l_params, l_nParams);
    }
    return 1;
}
