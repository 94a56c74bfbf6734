// The trap actions: flag, examine, disarm, recover and set a trap. Each is two-phase: the first
// call within reach plays the work animation behind a 4.5 s progress bar, the second resolves the
// skill check and reports it in one feedback record.
#include <algorithm>
#include <cmath>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdsworldobjects.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "tavbase/twoda.h"

namespace qdscreature_traps {

using qdscreature_internal::App;

// The two trap skills are each other's synergy partner: SkillTotal looks up the base ranks of
// whichever one it was not asked for.
constexpr uint16_t kSkillTraps = 2;
constexpr uint16_t kSkillSetTrap = 15;
// With this feat TrapRoll grants the flat 20 during combat too, which also rules out setting the
// trap off while flagging, disarming or setting it.
constexpr uint16_t kFeatTakeTwentyInCombat = 225;
constexpr uint32_t kPlayAnimation = 6;
constexpr uint32_t kFaceObject = 19;
constexpr uint32_t kFacePoint = 49;
// This is an AI event type, handed straight to the AI master. The three script event types that
// follow travel inside a CQDScriptEvent under QD_AI_EVENT_SCRIPT_EVENT instead, so the two kinds
// of number must not be mixed.
constexpr uint32_t kAiEventDestroy = 11;
constexpr uint32_t kScriptEventEnter = 12;
constexpr uint32_t kScriptEventDisarmed = 24;
constexpr uint32_t kScriptEventTriggered = 26;
// The same length is kept twice, in seconds for the queued animation and in milliseconds for the
// progress bar (4.5 * 1000 = 4500). Change both together, or the bar and the animation end at
// different moments.
constexpr float kProgressSeconds = 4.5f;
constexpr uint32_t kProgressMilliseconds = 4500;

// The number itself is sent as integer 5 of the feedback record, so renumbering changes what the
// receiver reads.
enum TrapResult : int32_t { kFailed = 0, kSucceeded = 1, kSetOff = 2, kOutOfReach = 3, kOwnTrap = 4, kNotDisarmable = 5 };

// Message id, progress-bar kind and DC adjustment of the actions 25-29.
struct TrapActionRow {
    int32_t m_nMessage;
    uint8_t m_nBarKind;
    // Added to the trap's disarm DC before the check. A trap with disarm DC 20 is flagged against
    // 15, examined against 13, disarmed against 20 and recovered against 30.
    int32_t m_nDCAdjust;
};
// Action 25 has no case of its own and takes the default row. HandleSetTrapAction passes the
// message 285 and the bar kind 5 of row 29 directly, so a change to that row has to be repeated
// there.
TrapActionRow TrapRow(uint32_t a_nActionId)
{
    switch (a_nActionId) {
    case 27: return {1589, 1, -5};
    case 26: return {1473, 2, 10};
    case 28: return {1604, 4, -7};
    case 29: return {285, 5, 0};
    default: return {271, 3, 0};
    }
}

// Gives null for the invalid id, an unknown object or one without a server side. HandleTrapAction
// treats null as a failure, while HandleSetTrapAction takes it to mean a trap laid on the ground.
CQDSObject* TrapObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pObject =
        l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// Null when no player belongs to the creature. Callers then skip the progress bar and the player
// messages, but the action itself runs the same way.
CQDSPlayer* TrapPlayer(CQDSCreature* a_pCreature)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_pCreature->m_idSelf) : nullptr;
}

CServerAIMaster* TrapMaster()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
}

// Posts a script event to the object without delay, with the acting creature as object 0 of the
// event. The integer is written only when a_bInteger is set; otherwise a_nInteger is ignored.
void PostScript(CQDSCreature* a_pCreature, uint32_t a_oidObject, uint32_t a_nType, int32_t a_nInteger, bool a_bInteger)
{
    CServerAIMaster* l_pMaster = TrapMaster();
    if (l_pMaster == nullptr) {
        return;
    }
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nType;
    l_pEvent->SetObject(0, a_pCreature->m_idSelf);
    if (a_bInteger) {
        l_pEvent->SetInteger(0, a_nInteger);
    }
    // The event belongs to the AI master once it is accepted. A return of 0 means it was not
    // taken, so it has to be deleted here or it would leak.
    if (l_pMaster->AddEventAfterDelay(0, 0, a_pCreature->m_idSelf, a_oidObject, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent) ==
        0) {
        delete l_pEvent;
    }
}

// Destruction goes through an event and not through a direct delete, because the handlers still
// read the object afterwards, for example its id for the trap list or the used-up kit's id.
void DestroyObject(CQDSCreature* a_pCreature, uint32_t a_oidObject)
{
    if (CServerAIMaster* l_pMaster = TrapMaster(); l_pMaster != nullptr) {
        l_pMaster->AddEventAfterDelay(0, 0, a_pCreature->m_idSelf, a_oidObject, kAiEventDestroy, nullptr);
    }
}

// The whole list is scanned and the entry removed only when the id occurs exactly once. With no
// match, or with several, the list stays as it is.
void RemoveFromTrapList(CQDSArea* a_pArea, uint32_t a_oidObject)
{
    if (a_pArea == nullptr) {
        return;
    }
    int32_t l_nFound = -1;
    int32_t l_nCount = 0;
    for (int32_t i = 0; i < a_pArea->m_aTrapObjects.num; ++i) {
        if (a_pArea->m_aTrapObjects[i] == a_oidObject) {
            l_nFound = i;
            ++l_nCount;
        }
    }
    if (l_nCount == 1) {
        a_pArea->m_aTrapObjects.RemoveAt(l_nFound);
    }
}

// The skill total with the +2 synergy of the partner skill at 5 or more base ranks.
int32_t SkillTotal(CQDSCreature* a_pCreature, uint16_t a_nSkill)
{
    CQDSCreatureStats* l_pStats = a_pCreature->m_pStats;
    if (l_pStats == nullptr) {
        return 0;
    }
    // Any skill other than kSkillTraps gets kSkillTraps as its partner, so the function is meant
    // for these two skills only.
    const uint16_t l_nPartner = a_nSkill == kSkillTraps ? kSkillSetTrap : kSkillTraps;
    // The partner counts by base ranks, not by its full rank. A rank of 8 with 5 base ranks in the
    // partner skill gives 10, with 4 it stays 8.
    return l_pStats->GetSkillRank(a_nSkill, nullptr, 0) + (l_pStats->GetBaseSkillRank(l_nPartner) >= 5 ? 2 : 0);
}

// The d20, or 20 when the creature may take 20 (out of combat or with the feat).
int32_t TrapRoll(CQDSCreature* a_pCreature, bool& r_bTookTwenty)
{
    // The flag goes back to the caller because a 20 that was taken, unlike one that was rolled,
    // rules out setting the trap off and is reported to the player.
    r_bTookTwenty = a_pCreature->m_bInCombat == 0 ||
                    (a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->HasFeat(kFeatTakeTwentyInCombat) != 0);
    return r_bTookTwenty ? 20 : CQDRules::RollDice(1, 20);
}

// The roll and the skill total fill separate slots, so a_nTotal must not already contain the roll.
void SendTrapFeedback(CQDSCreature* a_pCreature, int32_t a_nMessage, int32_t a_nRoll, int32_t a_nTotal, int32_t a_nDC,
                      bool a_bTookTwenty, int32_t a_nResult)
{
    CQDFeedbackMessage l_record;
    l_record.SetObjectID(0, a_pCreature->m_idSelf);
    l_record.SetInteger(0, a_nMessage);
    l_record.SetInteger(1, a_nRoll);
    l_record.SetInteger(2, a_nTotal);
    l_record.SetInteger(3, a_nDC);
    l_record.SetInteger(4, a_bTookTwenty ? 1 : 0);
    l_record.SetInteger(5, a_nResult);
    a_pCreature->BroadcastFeedback(&l_record);
}

// Has to run on every way out that does not queue the action again. If the phase stayed at 1, the
// next trap action would skip its animation and bar and go straight to the skill check.
void EndPhase(CQDSCreature* a_pCreature)
{
    a_pCreature->m_bActionPhase = 0;
    if (CQDSPlayer* l_pPlayer = TrapPlayer(a_pCreature); l_pPlayer != nullptr) {
        if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
            l_pMessage->SendTimedActionBar(qdscreature_internal::PlayerNumber(l_pPlayer), 0, 0, 0);
        }
    }
}

// First call within reach: animation and progress bar, then the action again.
void StartPhase(CQDSCreature* a_pCreature, CQDSActionNode* a_pNode, int32_t a_nAnimation, uint8_t a_nBarKind)
{
    // Set before the action is queued again, so that the second call passes the phase test and
    // resolves the check.
    a_pCreature->m_bActionPhase = 1;
    const auto l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
    // The parameters hold only pointers, so the copied values need arrays of their own that live
    // until AddActionToFront has returned.
    CQDSActionParam l_params[CQDSActionNode::kMaxParams];
    uint32_t l_aBits[CQDSActionNode::kMaxParams];
    float l_aFloats[CQDSActionNode::kMaxParams];
    // Caps the count at the size of the local arrays, so a node with a larger count cannot write
    // past them.
    const int l_nCount = std::min<int>(a_pNode->m_nParamCount, CQDSActionNode::kMaxParams);
    for (int i = 0; i < l_nCount; ++i) {
        l_aBits[i] = a_pNode->m_lstParamValues[i].m_nBits;
        l_aFloats[i] = a_pNode->GetFloat(i);
        // The type decides which of the two copies the parameter points at: the float for
        // PARAM_FLOAT, the raw bits for everything else.
        const int32_t l_nType = a_pNode->m_lstParamTypes[i];
        l_params[i] = {l_nType, l_nType == CQDSActionNode::PARAM_FLOAT ? static_cast<void*>(&l_aFloats[i])
                                                                       : static_cast<void*>(&l_aBits[i])};
    }
    // Each action goes to the front of the queue, so the one added last runs first. The trap
    // action is therefore added before the animation that has to play ahead of it.
    a_pCreature->AddActionToFront(a_pNode->m_nActionId, l_nGroup, l_params, l_nCount);
    int32_t l_nAnimation = a_nAnimation;
    float l_fSpeed = 1.0f;
    float l_fDuration = kProgressSeconds;
    int32_t l_nFirstRun = 1;
    a_pCreature->AddActionToFront(kPlayAnimation, l_nGroup,
                                  {{CQDSActionNode::PARAM_INTEGER, &l_nAnimation},
                                   {CQDSActionNode::PARAM_FLOAT, &l_fSpeed},
                                   {CQDSActionNode::PARAM_FLOAT, &l_fDuration},
                                   {CQDSActionNode::PARAM_INTEGER, &l_nFirstRun}});
    if (CQDSPlayer* l_pPlayer = TrapPlayer(a_pCreature); l_pPlayer != nullptr) {
        if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
            l_pMessage->SendTimedActionBar(qdscreature_internal::PlayerNumber(l_pPlayer), 1, a_nBarKind,
                                           kProgressMilliseconds);
        }
    }
}

// Out of reach: run to the approach point, face the target and try again.
void Approach(CQDSCreature* a_pCreature, CQDSActionNode* a_pNode, uint32_t a_oidTarget, const float* a_vPoint,
              float a_fRange, bool a_bFacePoint, const float* a_vFace)
{
    // The queue is built backwards: trap action, then facing, then movement. The creature thus
    // moves first, turns to the target and only then tries the action again with the same
    // parameters.
    const auto l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
    CQDSActionParam l_params[CQDSActionNode::kMaxParams];
    uint32_t l_aBits[CQDSActionNode::kMaxParams];
    const int l_nCount = std::min<int>(a_pNode->m_nParamCount, CQDSActionNode::kMaxParams);
    for (int i = 0; i < l_nCount; ++i) {
        l_aBits[i] = a_pNode->m_lstParamValues[i].m_nBits;
        l_params[i] = {a_pNode->m_lstParamTypes[i], &l_aBits[i]};
    }
    a_pCreature->AddActionToFront(a_pNode->m_nActionId, l_nGroup, l_params, l_nCount);
    // Ground traps have no object to face, so they pass a point. a_vFace is read only in this
    // branch and may be null when a_bFacePoint is false.
    if (a_bFacePoint) {
        float l_vFace[3] = {a_vFace[0], a_vFace[1], a_vFace[2]};
        a_pCreature->AddActionToFront(kFacePoint, l_nGroup,
                                      {{CQDSActionNode::PARAM_FLOAT, &l_vFace[0]},
                                       {CQDSActionNode::PARAM_FLOAT, &l_vFace[1]},
                                       {CQDSActionNode::PARAM_FLOAT, &l_vFace[2]}});
    } else {
        uint32_t l_oidTarget = a_oidTarget;
        a_pCreature->AddActionToFront(kFaceObject, l_nGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    }
    // Added last so that it runs first. The destination lies in the creature's own area, and
    // a_fRange is how near to the point it has to come.
    a_pCreature->AddMoveToPointActionToFront(l_nGroup, a_vPoint[0], a_vPoint[1], a_vPoint[2], a_pCreature->m_oidArea,
                                             QD_OBJECT_INVALID, 1, a_fRange, 0.0f);
}

// The traps-table row of a trap kit's property: the property type's subtype table ("SubTypeResRef"
// of "ItemPropDef") lists the trap kinds, one row per kind (the subtype), whose columns from
// "Minor" on give the row for each strength (the cost value, 0 for "Minor"); -1 when there is none.
int32_t TrapRowOfKit(const CQDItemProperty& a_property)
{
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pDefinitions = l_pTables != nullptr ? l_pTables->m_pItemPropDef.get() : nullptr;
    CTavString l_sKinds;
    // The kinds table is named by an entry in another table, so the name is checked to be a plain
    // resource name before it is used to load anything. A missing table or entry ends here as
    // well.
    if (l_pDefinitions == nullptr ||
        l_pDefinitions->GetCTavStringEntry(a_property.m_nPropertyName, CTavString("SubTypeResRef"), l_sKinds) == 0 ||
        !IsPlainResourceName(l_sKinds)) {
        return -1;
    }
    C2DA* l_pKinds = l_pTables->GetCached2DA(l_sKinds, 0);
    const int32_t l_nMinor = l_pKinds != nullptr ? l_pKinds->GetColumnIndex(CTavString("Minor")) : -1;
    int32_t l_nRow = -1;
    // The test for a negative column comes first, because it also covers a kinds table that is
    // null. If "Minor" were column 3, a kit with cost value 2 would read column 5 of its subtype's
    // row.
    if (l_nMinor < 0 ||
        l_pKinds->GetINTEntry(a_property.m_nSubType, l_nMinor + static_cast<int32_t>(a_property.m_nCostValue), l_nRow) ==
            0) {
        return -1;
    }
    return l_nRow;
}

}  // namespace qdscreature_traps

// This handler and the three after it share one body. HandleTrapAction tells them apart by the
// action id in the node, so the node must carry the right id.
int CQDSCreature::HandleDisarmTrapAction(CQDSActionNode* a_pNode)
{
    return HandleTrapAction(a_pNode);
}

int CQDSCreature::HandleRecoverTrapAction(CQDSActionNode* a_pNode)
{
    return HandleTrapAction(a_pNode);
}

int CQDSCreature::HandleFlagTrapAction(CQDSActionNode* a_pNode)
{
    return HandleTrapAction(a_pNode);
}

int CQDSCreature::HandleExamineTrapAction(CQDSActionNode* a_pNode)
{
    return HandleTrapAction(a_pNode);
}

// Runs once for each pass: check the target, approach if it is out of range, start the work phase,
// and finally resolve. The approach and the phase start return ACTION_COMPLETE although nothing is
// decided yet, because a fresh copy of the action already waits at the front of the queue.
int CQDSCreature::HandleTrapAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_traps;
    ResetActivitiesForAction(2);
    const uint32_t l_nAction = a_pNode->m_nActionId;
    CQDSObject* l_pTarget = TrapObject(a_pNode->GetObjectId(0));
    CQDSTrapData l_trap;
    // The target is looked up again on every pass, since it may have vanished or lost its trap
    // data while the creature walked or worked.
    if (l_pTarget == nullptr || !GetObjectTrapData(l_pTarget, l_trap)) {
        EndPhase(this);
        return ACTION_FAILED;
    }
    // A trigger is itself the trap and is destroyed with it. Any other object merely carries a
    // trap and outlives it.
    const bool l_bTrigger = l_pTarget->m_nObjectType == QD_OBJECT_TYPE_TRIGGER;
    // Only recovering has these extra conditions: a familiar possessed by a player is refused with
    // a message, and an object other than a trigger must still be trapped.
    if (l_nAction == 26) {
        if (GetIsPossessedFamiliar() && m_bPossessedByPlayer != 0) {
            SendFeedbackMessage(170, nullptr, nullptr);
            EndPhase(this);
            return ACTION_FAILED;
        }
        if (!l_bTrigger && l_trap.m_bTrapped == 0) {
            EndPhase(this);
            return ACTION_FAILED;
        }
    }
    const TrapActionRow l_row = TrapRow(l_nAction);
    if (GetIsInUseRange(l_pTarget->m_idSelf, 0.0f, 1) == 0) {
        // The target's own position and a reach of 0 are the starting values that GetUseRange is
        // given to adjust.
        float l_vPoint[3] = {l_pTarget->m_vPosition[0], l_pTarget->m_vPosition[1], l_pTarget->m_vPosition[2]};
        float l_fReach = 0.0f;
        GetUseRange(l_pTarget->m_idSelf, l_vPoint, l_fReach);
        Approach(this, a_pNode, l_pTarget->m_idSelf, l_vPoint, l_fReach, false, nullptr);
        return ACTION_COMPLETE;
    }
    // First pass within reach. The check waits for the second pass, so the dice are rolled after
    // the work and not before it.
    if (m_bActionPhase == 0) {
        StartPhase(this, a_pNode, l_bTrigger ? 59 : 60, l_row.m_nBarKind);
        return ACTION_COMPLETE;
    }

    const int32_t l_nTotal = SkillTotal(this, kSkillTraps);
    bool l_bTookTwenty = false;
    const int32_t l_nRoll = TrapRoll(this, l_bTookTwenty);
    // Every action except recovering has a DC of at least 1: examining a trap of disarm DC 4 gives
    // 4 - 7 = -3, raised to 1. For recovering the limit is INT32_MIN, which changes nothing.
    const int32_t l_nDC = std::max(l_trap.m_nDisarmDC + l_row.m_nDCAdjust, l_nAction == 26 ? INT32_MIN : 1);
    const bool l_bOwn = l_trap.m_oidCreator == m_idSelf;
    const bool l_bMeets = l_nRoll + l_nTotal >= l_nDC;
    // A rolled check that misses by more than 10 sets the trap off. Against DC 30 with a total of
    // 10, a roll of 9 misses by 11 and does so, while a roll of 10 misses by exactly 10 and does
    // not.
    const bool l_bSetOff = !l_bTookTwenty && l_nDC - (l_nRoll + l_nTotal) > 10;
    int32_t l_nResult = kFailed;
    CQDSArea* l_pArea = GetArea();
    // Flagging and examining never fire the trap or remove it, however badly the check goes.
    if (l_nAction == 27 || l_nAction == 28) {
        const bool l_bSuccess = l_bOwn || l_bMeets;
        // Flagging reports a failed take-20 as out of reach; examining, a DC above skill + 20.
        const bool l_bOutOfReach = l_nAction == 27 ? l_bTookTwenty : l_nTotal + 20 < l_nDC;
        // The creator is reported as such even when the roll would have been enough. An examiner
        // with a total of 5 against DC 26 is out of reach, because 5 + 20 is below 26.
        l_nResult = l_bOwn ? kOwnTrap : (l_bMeets ? kSucceeded : (l_bOutOfReach ? kOutOfReach : kFailed));
        if (l_nAction == 27 && l_bSuccess) {
            // l_trap is a local copy, so the flag has no effect on the object until it is written
            // back.
            l_trap.m_bFlagged = 1;
            SetObjectTrapData(l_pTarget, l_trap);
        }
        if (l_nAction == 28) {
            // The player is told of a failed examination too, with a 0 in the last argument. The
            // general feedback record at the end is sent in addition.
            if (CQDSPlayer* l_pPlayer = TrapPlayer(this); l_pPlayer != nullptr) {
                if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
                    l_pMessage->SendExamineTrap(qdscreature_internal::PlayerNumber(l_pPlayer), l_pTarget->m_idSelf,
                                                m_idSelf, l_bSuccess ? 1 : 0);
                }
            }
        }
    } else {
        // Disarming above DC 35 needs a level in class 8, so DC 35 is open to everyone and 36 is
        // not. Recovering has no such bar, and a creature without stats counts as having no level.
        const bool l_bClassBarred = l_nAction == 25 && l_nDC > 35 && !(m_pStats != nullptr && m_pStats->GetClassLevelById(8) > 0);
        // The creator succeeds whatever the roll, even on a trap marked as not disarmable.
        const bool l_bSuccess = l_bOwn || (l_trap.m_bDisarmable != 0 && l_bMeets && !l_bClassBarred);
        if (l_bOwn) {
            l_nResult = kOwnTrap;
        } else if (l_trap.m_bDisarmable == 0) {
            l_nResult = kNotDisarmable;
        } else if (l_bSuccess) {
            l_nResult = kSucceeded;
        } else if (l_bMeets) {
            // The roll was enough, the trap is disarmable and someone else's, yet there was no
            // success: only the class bar leads here.
            l_nResult = kFailed;
        } else if (l_nDC - (l_nRoll + l_nTotal) > 10) {
            l_nResult = kSetOff;
        } else if (l_nTotal + 20 < l_nDC) {
            // Missed by 10 or less, and even a 20 would not do. A total of 4 against DC 25 with a
            // roll of 18 misses by 3, and 4 + 20 is still below 25.
            l_nResult = kOutOfReach;
        }
        if (l_bSuccess) {
            if (l_nAction == 25) {
                // Posted ahead of the destroy event, so that a trigger's script event is already
                // queued when its destruction is.
                PostScript(this, l_pTarget->m_idSelf, kScriptEventDisarmed, 0, false);
                if (l_bTrigger) {
                    DestroyObject(this, l_pTarget->m_idSelf);
                }
            } else {
                // A recovered trigger is destroyed without the disarmed event, while an object
                // that carries the trap gets the event and stays.
                if (l_bTrigger) {
                    DestroyObject(this, l_pTarget->m_idSelf);
                } else {
                    PostScript(this, l_pTarget->m_idSelf, kScriptEventDisarmed, 0, false);
                }
                C2DA* l_pTraps = g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr
                                     ? g_pRules->GetTwoDimArrays()->m_pTraps.get()
                                     : nullptr;
                CTavString l_sResRef;
                // m_nTrapType is a row of the traps table, the same value that HandleSetTrapAction
                // stores. Its "ResRef" entry names the template of the kit the creature gets back.
                if (l_pTraps != nullptr && l_pTraps->GetCTavStringEntry(l_trap.m_nTrapType, CTavString("ResRef"), l_sResRef) != 0) {
                    auto* l_pKit = new CQDSItem(QD_OBJECT_INVALID);
                    if (l_pKit->LoadFromTemplate(l_sResRef, CTavString()) == 0) {
                        // A kit whose template did not load is deleted at once. The null pointer
                        // then skips both the inventory and the destroy event.
                        delete l_pKit;
                        l_pKit = nullptr;
                    }
                    if (l_pKit != nullptr && m_pItemRepository != nullptr &&
                        m_pItemRepository->AddItem(l_pKit, 255, 255, 1) != 0) {
                        if (l_pKit != nullptr) {
                            l_pKit->m_oidPossessor = m_idSelf;
                        }
                    } else if (l_pKit != nullptr) {
                        // A kit the inventory does not take is destroyed and not dropped on the
                        // ground. The trap is gone in either case.
                        DestroyObject(this, l_pKit->m_idSelf);
                    }
                }
            }
            // Reads the target's id although its destruction may already be posted, which works
            // because that is only an event.
            RemoveFromTrapList(l_pArea, l_pTarget->m_idSelf);
        } else if (l_bSetOff && l_trap.m_bDisarmable != 0) {
            // A ground trap goes off through the enter event, as if somebody had stepped into it.
            // An object has nothing to enter and gets the triggered event.
            if (l_bTrigger) {
                PostScript(this, l_pTarget->m_idSelf, kScriptEventEnter, static_cast<int32_t>(m_idSelf), false);
            } else {
                PostScript(this, l_pTarget->m_idSelf, kScriptEventTriggered, 0, false);
            }
        }
    }
    SendTrapFeedback(this, l_row.m_nMessage, l_nRoll, l_nTotal, l_nDC, l_bTookTwenty, l_nResult);
    EndPhase(this);
    return ACTION_COMPLETE;
}

// The node carries the kit as parameter 0, the target object as 1 and a ground point as 2 to 4. A
// valid target wins and the point is ignored. Kit, target and distance are checked anew on every
// pass, because each may change while the creature moves or works.
int CQDSCreature::HandleSetTrapAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_traps;
    CQDSItem* l_pKit = GetServerItem(a_pNode->GetObjectId(0));
    if (l_pKit == nullptr) {
        EndPhase(this);
        return ACTION_FAILED;
    }
    const uint32_t l_oidTarget = a_pNode->GetObjectId(1);
    CQDSObject* l_pTarget = TrapObject(l_oidTarget);
    const float l_vPoint[3] = {a_pNode->GetFloat(2), a_pNode->GetFloat(3), a_pNode->GetFloat(4)};
    CQDSTrapData l_existing;
    if (l_pTarget != nullptr) {
        // An object holds one trap at a time, so a target that is already trapped ends the action
        // before the kit is touched.
        if (GetObjectTrapData(l_pTarget, l_existing) && l_existing.m_bTrapped != 0) {
            EndPhase(this);
            return ACTION_FAILED;
        }
        if (GetIsInUseRange(l_oidTarget, 0.5f, 1) == 0) {
            float l_vApproach[3] = {l_pTarget->m_vPosition[0], l_pTarget->m_vPosition[1], l_pTarget->m_vPosition[2]};
            float l_fReach = 0.0f;
            GetUseRange(l_oidTarget, l_vApproach, l_fReach);
            Approach(this, a_pNode, l_oidTarget, l_vApproach, l_fReach, false, nullptr);
            return ACTION_COMPLETE;
        }
    } else {
        // Without a target, a point of all zeros counts as no point given, so a ground trap cannot
        // be laid at exactly that position.
        if (l_vPoint[0] == 0.0f && l_vPoint[1] == 0.0f && l_vPoint[2] == 0.0f) {
            EndPhase(this);
            return ACTION_FAILED;
        }
        // The spot one unit beyond the point as seen from the creature.
        float l_fDX = l_vPoint[0] - m_vPosition[0];
        float l_fDY = l_vPoint[1] - m_vPosition[1];
        const float l_fLength = std::sqrt(l_fDX * l_fDX + l_fDY * l_fDY);
        // A creature standing exactly on the point has length 0. Skipping the division leaves the
        // offset at 0, and the spot is then the point itself.
        if (l_fLength > 0.0f) {
            l_fDX /= l_fLength;
            l_fDY /= l_fLength;
        }
        // For a creature at (0, 0) and a point at (3, 4) the length is 5, the direction (0.6, 0.8)
        // and the spot (3.6, 4.8).
        float l_vSpot[3] = {l_vPoint[0] + l_fDX, l_vPoint[1] + l_fDY, l_vPoint[2]};
        const float l_fSX = l_vSpot[0] - m_vPosition[0];
        const float l_fSY = l_vSpot[1] - m_vPosition[1];
        // Compares squares to save a root. The spot lies one unit past the point, so the creature
        // must be within about 0.5 of the point: at 0.4 the distance is 1.4 and passes, at 0.6 it
        // is 1.6 and does not.
        if (l_fSX * l_fSX + l_fSY * l_fSY > 1.5f * 1.5f) {
            Approach(this, a_pNode, QD_OBJECT_INVALID, l_vSpot, 1.0f, true, l_vPoint);
            return ACTION_COMPLETE;
        }
    }
    if (m_bActionPhase == 0) {
        // Ground traps and triggers share one animation and other objects use the second, the same
        // choice that HandleTrapAction makes.
        const bool l_bGround = l_pTarget == nullptr || l_pTarget->m_nObjectType == QD_OBJECT_TYPE_TRIGGER;
        StartPhase(this, a_pNode, l_bGround ? 59 : 60, 5);
        return ACTION_COMPLETE;
    }

    // The kit's kind and strength pick the traps row.
    int32_t l_nRow = -1;
    // Only the first active property describes the trap. A kit without one leaves the row at -1,
    // which the next test turns into a failure.
    CQDItemProperty* l_pProperty = l_pKit->GetActiveProperty(0);
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTraps = l_pTables != nullptr ? l_pTables->m_pTraps.get() : nullptr;
    if (l_pProperty != nullptr) {
        l_nRow = TrapRowOfKit(*l_pProperty);
    }
    int32_t l_nSetDC = 1;
    if (l_pTraps == nullptr || l_nRow < 0 || l_pTraps->GetINTEntry(l_nRow, CTavString("SetDC"), l_nSetDC) == 0) {
        EndPhase(this);
        return ACTION_FAILED;
    }
    const int32_t l_nDC = std::max(l_nSetDC, 1);
    const int32_t l_nTotal = SkillTotal(this, kSkillSetTrap);
    bool l_bTookTwenty = false;
    const int32_t l_nRoll = TrapRoll(this, l_bTookTwenty);
    const bool l_bSuccess = l_nRoll + l_nTotal >= l_nDC;
    const bool l_bSetOff = !l_bTookTwenty && l_nDC - (l_nRoll + l_nTotal) > 10;
    // A badly failed attempt creates the trap as well, because there must be a trap in place for
    // it to go off. An ordinary failure creates nothing and keeps the kit.
    if (l_bSuccess || l_bSetOff) {
        CQDSTrapData l_trap;
        int32_t l_nDetect = 0;
        int32_t l_nDisarm = 0;
        l_pTraps->GetINTEntry(l_nRow, CTavString("DetectDCMod"), l_nDetect);
        l_pTraps->GetINTEntry(l_nRow, CTavString("DisarmDCMod"), l_nDisarm);
        l_pTraps->GetCTavStringEntry(l_nRow, CTavString("TrapScript"), l_trap.m_sScript);
        l_trap.m_bTrapped = 1;
        l_trap.m_nTrapType = l_nRow;
        // Both DCs build on the skill total without the roll, so a lucky die does not make a
        // better trap. A total of 12 with a modifier of 5 gives 17.
        l_trap.m_nDetectDC = l_nTotal + l_nDetect;
        l_trap.m_nDisarmDC = l_nTotal + l_nDisarm;
        l_trap.m_bDetectable = 1;
        l_trap.m_bDisarmable = 1;
        l_trap.m_bOneShot = 1;
        l_trap.m_nFaction = GetFactionId();
        // Makes the setter the owner, who later flags, examines, disarms and recovers this trap
        // without needing the roll.
        l_trap.m_oidCreator = m_idSelf;
        CQDSArea* l_pArea = GetArea();
        uint32_t l_oidTrap = QD_OBJECT_INVALID;
        if (l_pTarget != nullptr) {
            SetObjectTrapData(l_pTarget, l_trap);
            l_oidTrap = l_oidTarget;
        } else {
            l_oidTrap = CQDSTrigger::CreateTrap(l_pArea, l_vPoint, 2.0f, m_vPosition, l_trap);
        }
        // The trap joins the area's list under the id of the object or the new trigger.
        // RemoveFromTrapList takes it out again when it is disarmed or recovered.
        if (l_pArea != nullptr && l_oidTrap != QD_OBJECT_INVALID) {
            l_pArea->m_aTrapObjects.Add(l_oidTrap);
        }
        // One kit is used up.
        if (l_pKit->m_nStackSize > 1) {
            --l_pKit->m_nStackSize;
        } else {
            // The order matters: out of the possession first, then the message that needs the
            // kit's id, and the destroy event last.
            RemoveItemFromPossession(l_pKit, 1);
            if (CQDSPlayer* l_pPlayer = TrapPlayer(this); l_pPlayer != nullptr) {
                // The used-up kit travels as the item message of the object major.
                if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
                    l_pMessage->SendItemAcquired(qdscreature_internal::PlayerNumber(l_pPlayer), l_pKit->m_idSelf);
                }
            }
            DestroyObject(this, l_pKit->m_idSelf);
        }
        // Posted after the trap data is in place, since the trap has to exist before it can go
        // off.
        if (l_bSetOff && l_oidTrap != QD_OBJECT_INVALID) {
            PostScript(this, l_oidTrap, l_pTarget != nullptr ? kScriptEventTriggered : kScriptEventEnter, 1, true);
        }
    }
    // An attempt that set the trap off is reported as such even when a 20 would not have been
    // enough either.
    const int32_t l_nResult =
        l_bSuccess ? kSucceeded : (l_bSetOff ? kSetOff : (l_nTotal + 20 < l_nDC ? kOutOfReach : kFailed));
    SendTrapFeedback(this, 285, l_nRoll, l_nTotal, l_nDC, l_bTookTwenty, l_nResult);
    // Reached by every resolved attempt, failed ones included, so even a plain failure ends
    // invisibility. The early exits above leave it alone.
    ClearActivities(0x1f);
    BreakInvisibility();
    EndPhase(this);
    return ACTION_COMPLETE;
}
