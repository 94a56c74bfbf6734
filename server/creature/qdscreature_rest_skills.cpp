// The skill uses that work on another creature (animal empathy, taunt, pick pocket, the healer's
// kit) and the counterspell stance. Each skill has its own 6 s cooldown in the creature's skill
// timers and shows its roll to the players around. Taunt, the healer's kit and a noticed theft
// run in two phases: the first call plays an animation and queues the action again.
#include <algorithm>
#include <cmath>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "platform/crtrand.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "tavbase/twoda.h"

namespace qdscreature_skills {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;

constexpr uint16_t kSkillEmpathy = 0;
constexpr uint16_t kSkillConcentration = 1;
constexpr uint16_t kSkillHeal = 4;
constexpr uint16_t kSkillPickPocket = 13;
constexpr uint16_t kSkillSpot = 17;
constexpr uint16_t kSkillTaunt = 18;
// In milliseconds: OnCooldown divides the time left by 1000 to show seconds.
constexpr int32_t kSkillCooldown = 6000;
constexpr uint32_t kPlayAnimation = 6;
constexpr uint32_t kFaceObject = 19;
constexpr uint16_t kEffectState = 8;
constexpr uint16_t kEffectDisease = 5;
constexpr uint16_t kEffectPoison = 35;
constexpr uint16_t kEffectHeal = 39;
constexpr uint16_t kEffectVisual = 30;
constexpr uint16_t kEffectTaunted = 53;
constexpr uint16_t kFeatTauntDefence = 380;
constexpr uint16_t kHealKitProperty = 80;
// Bit of m_nActionPermissions that animal empathy and the counterspell need before they may walk
// to a distant target.
constexpr uint8_t kApproachBit = 0x02;
constexpr int32_t kFeedbackCooldown = 1;
constexpr int32_t kFeedbackRefused = 2;
constexpr int32_t kFeedbackOutOfRange = 7;

int32_t D20()
{
    // The remainder lies in 0 to 19, so the roll lies in 1 to 20.
    return qdv::CrtRand() % 20 + 1;
}

CQDSObject* ObjectById(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pObject =
        l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

CServerAIMaster* Master()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
}

// Takes over the event data in every case: either the queue accepts it or it is released here.
// Callers must not touch the data after the call.
void PostEvent(uint32_t a_oidCaller, uint32_t a_oidTarget, int32_t a_nEvent, void* a_pData)
{
    CServerAIMaster* l_pMaster = Master();
    if (l_pMaster == nullptr || l_pMaster->AddEventAfterDelay(0, 0, a_oidCaller, a_oidTarget, a_nEvent, a_pData) == 0) {
        // The data is untyped, so the release goes by the event number rather than by a plain
        // delete.
        CServerAIMaster::ReleaseEventData(a_nEvent, a_pData);
    }
}

void PostScript(uint32_t a_oidCaller, uint32_t a_oidTarget, uint32_t a_nType, std::initializer_list<int32_t> a_lInts,
                uint32_t a_oidObject)
{
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nType;
    int32_t l_nIndex = 0;
    for (int32_t l_nValue : a_lInts) {
        // The values are numbered in the order given: {506, 0} becomes integer 0 = 506 and integer
        // 1 = 0.
        l_pEvent->SetInteger(l_nIndex++, l_nValue);
    }
    l_pEvent->SetObject(0, a_oidObject);
    PostEvent(a_oidCaller, a_oidTarget, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent);
}

// A creature without stats has rank 0 and can still take part in a check. The other creature is
// passed on for ranks that depend on the opponent.
int32_t Rank(CQDSCreature* a_pCreature, uint16_t a_nSkill, CQDSCreature* a_pVersus)
{
    return a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->GetSkillRank(a_nSkill, a_pVersus, 0) : 0;
}

int32_t Level(CQDSCreature* a_pCreature)
{
    return a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->GetLevel(0) : 0;
}

// Builds the common part of an effect; the caller adds duration, subtype and values before
// applying it. The integers are allocated here, so callers can set them straight away.
CGameEffect* NewEffect(uint16_t a_nType, uint16_t a_nDurationType, uint32_t a_oidCreator)
{
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = a_nType;
    l_pEffect->SetDurationType(a_nDurationType);
    l_pEffect->m_oidCreator = a_oidCreator;
    l_pEffect->SetNumIntegers(CGameEffect::kDefaultIntegers);
    return l_pEffect;
}

// The creature's timers hold one entry per skill of the rules.
bool HasTimer(const CQDSCreature* a_pCreature, uint16_t a_nSkill)
{
    // The skill number is checked against the rules' count because the timers are a plain array
    // without a bound of its own.
    return a_pCreature->m_pSkillTimers != nullptr && g_pRules != nullptr && a_nSkill < g_pRules->m_nNumSkills;
}

// Feedback 1 with the seconds left and true while the skill cools down.
bool OnCooldown(CQDSCreature* a_pCreature, uint16_t a_nSkill)
{
    // Without a timer entry the time left is 0, so such a creature is not held back.
    const int32_t l_nLeft = HasTimer(a_pCreature, a_nSkill) ? a_pCreature->m_pSkillTimers[a_nSkill] : 0;
    if (l_nLeft <= 0) {
        return false;
    }
    auto* l_pRecord = new CQDFeedbackMessage;
    // Whole seconds are shown, but at least 1: 5900 ms reads as 5 and 400 ms as 1 instead of 0.
    l_pRecord->SetInteger(0, std::max(l_nLeft / 1000, 1));
    a_pCreature->SendFeedbackMessage(kFeedbackCooldown, l_pRecord, nullptr);
    return true;
}

void StartCooldown(CQDSCreature* a_pCreature, uint16_t a_nSkill)
{
    if (HasTimer(a_pCreature, a_nSkill)) {
        a_pCreature->m_pSkillTimers[a_nSkill] = kSkillCooldown;
    }
}

// The node's own parameters, for queuing the same action again; the approach flag (when the
// node has one) can be cleared on the way.
struct NodeCopy {
    // The entries of m_aParams point into this array. The object must therefore live until the
    // action has been added, and a copy of it would still point at the original's values.
    int32_t m_aBits[CQDSActionNode::kMaxParams] = {};
    CQDSActionParam m_aParams[CQDSActionNode::kMaxParams] = {};
    int m_nCount = 0;
    NodeCopy(const CQDSActionNode* a_pNode, int a_nClearIndex)
    {
        for (int i = 0; i < a_pNode->m_nParamCount && i < CQDSActionNode::kMaxParams; ++i) {
            const int32_t l_nType = a_pNode->m_lstParamTypes[i];
            // Copying stops at the first parameter of another type, so the copy is an unbroken run
            // from index 0 and later parameters are left out.
            if (l_nType < CQDSActionNode::PARAM_INTEGER || l_nType > CQDSActionNode::PARAM_OBJECT) {
                break;
            }
            // The raw bits are taken over whatever the type, so a float parameter keeps its bit
            // pattern.
            m_aBits[i] = static_cast<int32_t>(a_pNode->m_lstParamValues[i].m_nBits);
            // An index of -1 matches no parameter and leaves the copy unchanged.
            if (i == a_nClearIndex) {
                m_aBits[i] = 0;
            }
            m_aParams[i] = {l_nType, &m_aBits[i]};
            m_nCount = i + 1;
        }
    }
};

// Queues, to run in this order, a move to the target's approach point, a turn to face it and the
// action again (its approach flag cleared); complete.
int Approach(CQDSCreature* a_pCreature, CQDSActionNode* a_pNode, uint32_t a_oidTarget, int a_nApproachIndex,
             float a_fExtraRadius)
{
    const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
    // Pick pocket and the healer's kit pass the index of their approach flag, so they walk once.
    // Animal empathy and taunt pass -1 and may approach again if the target has moved away.
    NodeCopy l_copy(a_pNode, a_nApproachIndex);
    // Each call puts its action in front of the earlier ones, so the last to run is added first.
    // The calling node is complete, and this copy carries on in its place after the move.
    a_pCreature->AddActionToFront(a_pNode->m_nActionId, l_nGroup, l_copy.m_aParams, l_copy.m_nCount);
    uint32_t l_oidTarget = a_oidTarget;
    a_pCreature->AddActionToFront(kFaceObject, l_nGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    float l_vPoint[3] = {0.0f, 0.0f, 0.0f};
    float l_fReach = 0.0f;
    a_pCreature->GetUseRange(a_oidTarget, l_vPoint, l_fReach);
    a_pCreature->AddMoveToPointActionToFront(l_nGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2], a_pCreature->m_oidArea,
                                             a_oidTarget, 0, l_fReach + a_fExtraRadius, 0.0f);
    return CQDSObject::ACTION_COMPLETE;
}

// A play-animation node (2 s, speed 1.0, first run) followed by the action itself again.
void QueueAnimationPhase(CQDSCreature* a_pCreature, CQDSActionNode* a_pNode, int32_t a_nAnimation)
{
    const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
    // The parameters are repeated unchanged. What tells the second run from the first is the phase
    // flag that the handler keeps in the creature, not the node.
    NodeCopy l_copy(a_pNode, -1);
    a_pCreature->AddActionToFront(a_pNode->m_nActionId, l_nGroup, l_copy.m_aParams, l_copy.m_nCount);
    int32_t l_nAnimation = a_nAnimation;
    float l_fSpeed = 1.0f;
    float l_fDuration = 2.0f;
    int32_t l_nFirstRun = 1;
    // Added after the repeated action and thus run before it, which puts the animation between the
    // two phases.
    a_pCreature->AddActionToFront(kPlayAnimation, l_nGroup,
                                  {{CQDSActionNode::PARAM_INTEGER, &l_nAnimation},
                                   {CQDSActionNode::PARAM_FLOAT, &l_fSpeed},
                                   {CQDSActionNode::PARAM_FLOAT, &l_fDuration},
                                   {CQDSActionNode::PARAM_INTEGER, &l_nFirstRun}});
}

// 1 success, 0 failure, 2 failure by more than 5, 3 failure after taking 20.
int32_t CheckResult(int32_t a_nRoll, int32_t a_nTotal, int32_t a_nDC, int a_bTookTwenty)
{
    // Meeting the difficulty is enough. With roll 8, total 4 and difficulty 20 the miss is 8 and
    // the result 2; with difficulty 17 the miss is 5 and the result 0. After taking 20 a failure
    // gives 3 whatever its size.
    if (a_nRoll + a_nTotal >= a_nDC) {
        return 1;
    }
    if (a_bTookTwenty != 0) {
        return 3;
    }
    return a_nDC - (a_nRoll + a_nTotal) > 5 ? 2 : 0;
}

}  // namespace qdscreature_skills

// Outside combat the creature takes 20 and no random number is drawn; in combat it rolls a d20.
// The out value lets the caller show which of the two happened.
int32_t CQDSCreature::RollSkillD20(int& r_bTookTwenty)
{
    r_bTookTwenty = m_bInCombat == 0 ? 1 : 0;
    return r_bTookTwenty != 0 ? 20 : qdscreature_skills::D20();
}

// Roll and total are separate fields, so a_nTotal must be the bonus without the roll. A caller
// that has already added the roll has to subtract it first, as taunt does.
void CQDSCreature::SendSkillCheckFeedback(int32_t a_nNameStrRef, int32_t a_nRoll, int32_t a_nTotal, int32_t a_nDC,
                                          int a_bTookTwenty, int32_t a_nResult, int a_bTaunt)
{
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->SetObjectID(0, m_idSelf);
    l_pRecord->SetInteger(0, a_nNameStrRef);
    l_pRecord->SetInteger(1, a_nRoll);
    l_pRecord->SetInteger(2, a_nTotal);
    l_pRecord->SetInteger(3, a_nDC);
    l_pRecord->SetInteger(4, a_bTookTwenty != 0 ? 1 : 0);
    l_pRecord->SetInteger(5, a_nResult);
    // Integer 6 is written for a taunt only; the other skills leave it unset.
    if (a_bTaunt != 0) {
        l_pRecord->SetInteger(6, 1);
    }
    SendFeedbackToSelfAndMaster(l_pRecord);
}

// Tries to charm the creature in object 0. The tests run before the roll, and a failure in any of
// them leaves the cooldown unstarted; once the roll is made the cooldown starts, whatever the
// result.
int CQDSCreature::HandleAnimalEmpathyAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_skills;
    if (IsDead() || IsDying()) {
        return ACTION_FAILED;
    }
    CQDSCreature* l_pTarget = CreatureById(a_pNode->GetObjectId(0));
    if (l_pTarget == nullptr || l_pTarget->IsDead()) {
        SendFeedbackMessage(kFeedbackRefused, nullptr, nullptr);
        return ACTION_FAILED;
    }
    if (GetReactionType(l_pTarget->m_idSelf) == 1) {
        SendFeedbackMessage(kFeedbackRefused, nullptr, nullptr);
        return ACTION_FAILED;
    }
    // Player characters and possessed familiars are turned down without feedback.
    if (l_pTarget->m_bPlayerCharacter != 0 || l_pTarget->GetIsPossessedFamiliar()) {
        return ACTION_FAILED;
    }
    // A target that is in no area at the moment keeps the action waiting instead of failing it.
    if (l_pTarget->GetArea() == nullptr) {
        return ACTION_IN_PROGRESS;
    }
    if (OnCooldown(this, kSkillEmpathy)) {
        return ACTION_FAILED;
    }
    if (GetIsInUseRange(l_pTarget->m_idSelf, 3.0f, 0) == 0) {
        if ((m_nActionPermissions & kApproachBit) == 0) {
            SendFeedbackMessage(kFeedbackOutOfRange, nullptr, nullptr);
            return ACTION_FAILED;
        }
        // The node has no approach flag to clear, so the repeated action checks the range again
        // after the move.
        return Approach(this, a_pNode, l_pTarget->m_idSelf, -1, 0.0f);
    }
    // Missing stats give race 0, which ends in the refusal below.
    const uint16_t l_nRace = l_pTarget->m_pStats != nullptr ? l_pTarget->m_pStats->m_nRace : 0;
    // The difficulty is the target's level plus a surcharge by race: a level 5 target of race 8
    // gives 20, one of race 9 or 19 gives 24.
    int32_t l_nDC = Level(l_pTarget);
    if (l_nRace == 8) {
        l_nDC += 15;
    } else if (l_nRace == 9 || l_nRace == 19) {
        l_nDC += 19;
    } else {
        SendFeedbackMessage(kFeedbackRefused, nullptr, nullptr);
        return ACTION_FAILED;
    }
    int l_bTookTwenty = 0;
    const int32_t l_nRoll = RollSkillD20(l_bTookTwenty);
    const int32_t l_nTotal = Rank(this, kSkillEmpathy, l_pTarget);
    const int32_t l_nResult = CheckResult(l_nRoll, l_nTotal, l_nDC, l_bTookTwenty);
    SendSkillCheckFeedback(269, l_nRoll, l_nTotal, l_nDC, l_bTookTwenty, l_nResult, 0);
    // This looks at the margin and not at the result code, because a failure after taking 20 is
    // reported as 3. A total of 20 + 4 against 30 misses by 6 and the target receives the attack
    // event.
    if (l_nDC - (l_nRoll + l_nTotal) > 5) {
        PostEvent(m_idSelf, l_pTarget->m_idSelf, QD_AI_EVENT_ATTACK, nullptr);
    }
    if (l_nResult == 1) {
        CGameEffect* l_pCharm = NewEffect(kEffectState, CGameEffect::DURATION_TEMPORARY, m_idSelf);
        l_pCharm->m_nSubType = static_cast<uint16_t>(l_pCharm->m_nSubType | 0x10);
        // One minute per level of the user: level 5 gives 300 seconds.
        l_pCharm->m_fDuration = 60.0f * static_cast<float>(Level(this));
        l_pCharm->SetInteger(0, 7);
        l_pTarget->ApplyEffect(l_pCharm, 0, 0);
        PacifyAttackers();
        if (CQDSArea* l_pArea = l_pTarget->GetArea()) {
            for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
                CQDSCreature* l_pOther = CreatureById(l_pArea->m_aGameObjects[i]);
                // The other creatures of the area drop their entry for the target and rebuild
                // their lists, so what they know of it is formed anew after the charm.
                if (l_pOther != nullptr && l_pOther != l_pTarget) {
                    l_pOther->RemovePerceptionEntry(l_pTarget->m_idSelf);
                    l_pOther->UpdatePerceptionList();
                }
            }
        }
    }
    StartCooldown(this, kSkillEmpathy);
    return ACTION_COMPLETE;
}

// The first phase plays voice and animation and queues the action again; the second makes the
// opposed roll and applies the result. m_bTauntPhase carries the state between them, and the tests
// on target, cooldown and range run in both.
int CQDSCreature::HandleTauntAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_skills;
    ResetActivitiesForAction(1);
    CQDSCreature* l_pTarget = CreatureById(a_pNode->GetObjectId(0));
    // Each failure resets the phase, so the next taunt starts with its animation again.
    const auto l_fail = [this]() {
        m_bTauntPhase = 0;
        return ACTION_FAILED;
    };
    if (IsDead() || IsDying() || l_pTarget == nullptr || l_pTarget->IsDead()) {
        return l_fail();
    }
    if (l_pTarget->m_bPlot != 0) {
        SendFeedbackMessage(223, nullptr, nullptr);
        return l_fail();
    }
    // The cooldown starts at the end of the second phase, so it does not block the taunt's own
    // repeat.
    if (OnCooldown(this, kSkillTaunt)) {
        return l_fail();
    }
    if (GetIsInUseRange(l_pTarget->m_idSelf, 1.0f, 0) == 0) {
        // The phase is kept here. If the target steps away during the animation, the creature
        // follows and goes on to the roll without playing it again.
        return Approach(this, a_pNode, l_pTarget->m_idSelf, -1, 0.0f);
    }
    if (m_bTauntPhase == 0) {
        SendVoiceToNearby(8);
        m_bTauntPhase = 1;
        SetLockOrientationTarget(l_pTarget->m_idSelf);
        QueueAnimationPhase(this, a_pNode, 28);
        return ACTION_COMPLETE;
    }
    // Both sides roll a real d20; taunt does not take 20 outside combat.
    const int32_t l_nRoll = D20();
    const int32_t l_nBonus = m_pStats != nullptr ? m_pStats->GetFavoredEnemyBonus(l_pTarget) : 0;
    const int32_t l_nTotal = Rank(this, kSkillTaunt, l_pTarget) + l_nBonus + l_nRoll;
    // The defence is a d20 plus the target's concentration, 2 more with the feat, and not below 1.
    int32_t l_nDefence = D20() + Rank(l_pTarget, kSkillConcentration, this);
    if (l_pTarget->m_pStats != nullptr && l_pTarget->m_pStats->HasFeat(kFeatTauntDefence) != 0) {
        l_nDefence += 2;
    }
    l_nDefence = std::max(l_nDefence, 1);
    // A target with an intelligence score of 0, or without stats, cannot be taunted. This exit
    // comes before the reputation change and the cooldown.
    if (l_pTarget->m_pStats == nullptr ||
        l_pTarget->m_pStats->m_aAbilityScores[CQDSCreatureStats::kAbilityINT] == 0) {
        SendFeedbackMessage(3, nullptr, nullptr);
        return l_fail();
    }
    // A tie goes to the taunter.
    const bool l_bSuccess = l_nTotal >= l_nDefence;
    // A target that is hindered already takes no second hindrance.
    if (l_bSuccess && l_pTarget->m_bHindered == 0) {
        CGameEffect* l_pPenalty = NewEffect(kEffectTaunted, CGameEffect::DURATION_TEMPORARY, m_idSelf);
        l_pPenalty->m_fDuration = 30.0f;
        // The penalty is the margin, held between 1 and 6: 22 against 15 gives 7 and becomes 6, a
        // tie gives 0 and becomes 1.
        l_pPenalty->SetInteger(0, std::clamp(l_nTotal - l_nDefence, 1, 6));
        l_pTarget->ApplyEffect(l_pPenalty, 0, 0);
    }
    // From here on the steps run for a failed taunt as well: the old personal reputation is
    // replaced by -100 and the target receives the attack event.
    RemovePersonalReputation(l_pTarget->m_idSelf);
    AddPersonalReputation(l_pTarget->m_idSelf, -100, 1, 180.0f);
    PostEvent(m_idSelf, l_pTarget->m_idSelf, QD_AI_EVENT_ATTACK, nullptr);
    // The roll is taken out of the total again because the feedback shows it in a field of its
    // own.
    SendSkillCheckFeedback(342, l_nRoll, l_nTotal - l_nRoll, l_nDefence, 0, l_bSuccess ? 1 : 0, 1);
    SetCombatMode(0, 1);
    StartCooldown(this, kSkillTaunt);
    m_bTauntPhase = 0;
    return ACTION_COMPLETE;
}

// The first call decides whether the target notices. An unnoticed theft goes on in the same call,
// while a noticed one plays an animation and is resolved when the action runs again.
// m_bPickPocketRolled and m_bPickPocketDetected carry that decision over.
int CQDSCreature::HandlePickPocketAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_skills;
    // Both flags are cleared on failure; a leftover would let the next attempt skip its notice
    // roll.
    const auto l_fail = [this]() {
        m_bPickPocketRolled = 0;
        m_bPickPocketDetected = 0;
        return ACTION_FAILED;
    };
    if (IsDead() || IsDying()) {
        return l_fail();
    }
    ResetActivitiesForAction(2);
    CQDSCreature* l_pTarget = CreatureById(a_pNode->GetObjectId(0));
    if (l_pTarget == nullptr || l_pTarget->IsDead()) {
        return l_fail();
    }
    if (OnCooldown(this, kSkillPickPocket)) {
        return l_fail();
    }
    if (a_pNode->GetInteger(1) != 0 && GetIsInUseRange(l_pTarget->m_idSelf, 0.0f, 0) == 0) {
        // Integer 1 is the approach flag and is cleared in the repeated action, so the thief walks
        // to the target once and the range is not tested again.
        return Approach(this, a_pNode, l_pTarget->m_idSelf, 1, 0.0f);
    }
    if (l_pTarget->m_nEffectState == 15) {
        SendFeedbackMessage(57, nullptr, nullptr);
        return l_fail();
    }
    const bool l_bHostile = l_pTarget->GetReactionType(m_idSelf) == 2;
    const int32_t l_nTheft = Rank(this, kSkillPickPocket, l_pTarget);
    // A target whose reaction to the thief is 2 gets 10 added to its watch.
    const int32_t l_nWatch = Rank(l_pTarget, kSkillSpot, this) + (l_bHostile ? 10 : 0);
    // A target without any action permission cannot notice the theft, and the difficulty below
    // drops to 1.
    const bool l_bAware = l_pTarget->m_nActionPermissions != 0;
    if (m_bPickPocketRolled == 0) {
        bool l_bNoticed = false;
        if (l_bAware) {
            const int32_t l_nTheftRoll = D20();
            const int32_t l_nWatchRoll = D20();
            // The target notices only with the higher sum: 10 + 8 against 12 + 6 is a tie and
            // stays unnoticed.
            l_bNoticed = l_nTheftRoll + l_nTheft < l_nWatchRoll + l_nWatch;
        }
        // Set before the action is queued again, so the second run goes straight to the theft.
        m_bPickPocketRolled = 1;
        if (l_bNoticed) {
            m_bPickPocketDetected = 1;
            QueueAnimationPhase(this, a_pNode, 37);
            auto* l_pTold = new CQDFeedbackMessage;
            l_pTold->SetObjectID(0, m_idSelf);
            l_pTarget->SendFeedbackMessage(46, l_pTold, nullptr);
            if (CServerAIMaster* l_pMaster = App() != nullptr ? App()->GetServerAIMaster() : nullptr) {
                l_pMaster->AdjustReputationWithWitnesses(l_pTarget->m_idSelf, m_idSelf, 1);
            }
            for (int32_t i = 0; i < l_pTarget->m_lstAssociates.num; ++i) {
                CQDSCreature* l_pAssociate = CreatureById(l_pTarget->m_lstAssociates[i]);
                // A target that is in its familiar at that moment is brought back out of it.
                if (l_pAssociate != nullptr && l_pAssociate->GetIsPossessedFamiliar()) {
                    l_pTarget->UnpossessFamiliar();
                }
            }
            SendFeedbackMessage(150, nullptr, nullptr);
            ClearActivities(0x1f);
            return ACTION_COMPLETE;
        }
    }
    // An unaware target gives 1, a hostile one 30, others 20.
    const int32_t l_nDC = !l_bAware ? 1 : (l_bHostile ? 30 : 20);
    // This roll is separate from the one for noticing, so a theft that was noticed can still
    // succeed.
    const int32_t l_nRoll = D20();
    const bool l_bSuccess = l_nRoll + l_nTheft >= l_nDC;
    SendSkillCheckFeedback(282, l_nRoll, l_nTheft, l_nDC, 0, CheckResult(l_nRoll, l_nTheft, l_nDC, 0), 0);
    // Read from the member, since the decision may have been made in the earlier call.
    const bool l_bNoticed = m_bPickPocketDetected != 0;
    uint32_t l_oidStolen = QD_OBJECT_INVALID;
    if (l_bSuccess) {
        const auto l_stealGold = [&]() {
            // The amount is the check's sum, limited to what the target has: 12 + 9 = 21 from a
            // purse of 15 takes 15. Both places that call this have checked for gold, and a
            // successful sum is at least 1, so the amount is positive.
            const int32_t l_nAmount = std::min(l_pTarget->m_nGold, l_nRoll + l_nTheft);
            l_pTarget->RemoveGold(l_nAmount, 0);
            AddGold(l_nAmount, 0);
            auto* l_pRecord = new CQDFeedbackMessage;
            l_pRecord->SetInteger(0, l_nAmount);
            l_pRecord->SetObjectID(0, l_pTarget->m_idSelf);
            SendFeedbackMessage(5, l_pRecord, nullptr);
            if (l_bNoticed) {
                auto* l_pTold = new CQDFeedbackMessage;
                l_pTold->SetObjectID(0, m_idSelf);
                l_pTarget->SendFeedbackMessage(48, l_pTold, nullptr);
            }
        };
        const int32_t l_nChance = qdv::CrtRand() % 100;
        // Values 0 to 49 take gold and 50 to 99 look for an item; a target without gold always
        // leads to the item search.
        if (l_nChance >= 50 || l_pTarget->m_nGold <= 0) {
            CTavArrayList<uint32_t> l_lstCandidates;
            // The lambda gets itself as its last argument in order to recurse. The inner call
            // passes false, so the search covers the inventory and the contents of its containers,
            // but no deeper.
            const auto l_collect = [&](CQDSItemRepository* a_pRepository, bool a_bDescend, auto& r_self) -> void {
                for (int32_t i = 0; a_pRepository != nullptr && i < a_pRepository->GetItemCount(); ++i) {
                    CQDSItem* l_pItem = GetServerItem(a_pRepository->GetItemIdAt(i));
                    if (l_pItem == nullptr) {
                        continue;
                    }
                    if (l_pItem->m_bPickpocketable != 0 && l_pItem->m_bCursed == 0) {
                        l_lstCandidates.Add(l_pItem->m_idSelf);
                    }
                    if (a_bDescend && l_pItem->m_pItemRepository != nullptr) {
                        r_self(l_pItem->m_pItemRepository.get(), false, r_self);
                    }
                }
            };
            l_collect(l_pTarget->m_pItemRepository.get(), true, l_collect);
            if (l_lstCandidates.num > 0) {
                CQDSItem* l_pItem = GetServerItem(l_lstCandidates[qdv::CrtRand() % l_lstCandidates.num]);
                // The item is marked as stolen before the move, so the old value is kept to put it
                // back if the inventory does not take the item.
                const int32_t l_bWasStolen = l_pItem->m_bStolen;
                l_pItem->m_bStolen = 1;
                if (TakeItemIntoInventory(l_pItem) != 0) {
                    // Set only after the item has changed hands; otherwise the script event below
                    // carries the invalid id.
                    l_oidStolen = l_pItem->m_idSelf;
                    auto* l_pRecord = new CQDFeedbackMessage;
                    l_pRecord->SetObjectID(0, l_pTarget->m_idSelf);
                    l_pRecord->SetObjectID(1, l_pItem->m_idSelf);
                    l_pRecord->SetInteger(0, l_pItem->m_bIdentified);
                    SendFeedbackMessage(4, l_pRecord, nullptr);
                    if (l_bNoticed) {
                        auto* l_pTold = new CQDFeedbackMessage;
                        l_pTold->SetObjectID(0, m_idSelf);
                        l_pTold->SetObjectID(1, l_pItem->m_idSelf);
                        l_pTarget->SendFeedbackMessage(47, l_pTold, nullptr);
                    }
                } else {
                    l_pItem->m_bStolen = l_bWasStolen;
                    SendFeedbackMessage(12, nullptr, nullptr);
                }
            } else if (l_pTarget->m_nGold > 0) {
                l_stealGold();
            } else {
                SendFeedbackMessage(57, nullptr, nullptr);
            }
        } else {
            l_stealGold();
        }
    }
    // A noticed attempt raises the target's script event even when nothing was taken. An unnoticed
    // one raises none.
    if (l_bNoticed) {
        PostScript(m_idSelf, l_pTarget->m_idSelf, 27, {0}, l_oidStolen);
    }
    m_bPickPocketRolled = 0;
    m_bPickPocketDetected = 0;
    StartCooldown(this, kSkillPickPocket);
    return ACTION_COMPLETE;
}

// Object 0 is the patient, object 1 the kit and integer 3 the approach flag. The first phase plays
// the animation; the second treats one poison or disease, uses up one kit and heals.
int CQDSCreature::HandleHealKitAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_skills;
    const auto l_fail = [this]() {
        m_bHealPhase = 0;
        return ACTION_FAILED;
    };
    if (IsDead() || IsDying()) {
        return l_fail();
    }
    ResetActivitiesForAction(2);
    CQDSCreature* l_pTarget = CreatureById(a_pNode->GetObjectId(0));
    // Patient and kit are looked up again in each phase, so a kit that is gone after the animation
    // ends the action.
    CQDSItem* l_pKit = GetServerItem(a_pNode->GetObjectId(1));
    CQDItemProperty l_property;
    if (l_pTarget == nullptr || l_pTarget->IsDead() || l_pKit == nullptr ||
        l_pKit->GetItemProperty(l_property, kHealKitProperty, 0) == 0) {
        return l_fail();
    }
    if (a_pNode->GetInteger(3) != 0 && GetIsInUseRange(l_pTarget->m_idSelf, 0.0f, 0) == 0) {
        return Approach(this, a_pNode, l_pTarget->m_idSelf, 3, 0.0f);
    }
    if (m_bHealPhase == 0) {
        m_bHealPhase = 1;
        QueueAnimationPhase(this, a_pNode, 17);
        return ACTION_COMPLETE;
    }
    int l_bTookTwenty = 0;
    const int32_t l_nRoll = RollSkillD20(l_bTookTwenty);
    // The kit's cost value adds to the healer's rank; the roll is kept apart for the feedback.
    const int32_t l_nTotal = l_property.m_nCostValue + Rank(this, kSkillHeal, l_pTarget);
    CGameEffect* l_pTreated = nullptr;
    for (int32_t i = 0; i < l_pTarget->m_lstEffects.num && l_pTreated == nullptr; ++i) {
        CGameEffect* l_pEffect = l_pTarget->m_lstEffects[i];
        // The early exit relies on m_lstEffects being ordered by type: past the poisons no disease
        // can follow. The first match is taken, so one use treats one ailment.
        if (l_pEffect->m_nType > kEffectPoison) {
            break;
        }
        if (l_pEffect->m_nType == kEffectPoison || l_pEffect->m_nType == kEffectDisease) {
            l_pTreated = l_pEffect;
        }
    }
    // It stays 0 when there is nothing to treat, and the check then counts as passed for any sum
    // from 0 up.
    int32_t l_nDC = 0;
    if (l_pTreated != nullptr) {
        CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
        const bool l_bPoison = l_pTreated->m_nType == kEffectPoison;
        const int32_t l_nRow = l_pTreated->GetInteger(0);
        // A poison is treated against its save, a disease against its later saves.
        if (l_pArrays != nullptr && l_bPoison && l_pArrays->m_pPoison != nullptr) {
            l_pArrays->m_pPoison->GetINTEntry(l_nRow, CTavString("Save_DC"), l_nDC);
        } else if (l_pArrays != nullptr && !l_bPoison && l_pArrays->m_pDisease != nullptr) {
            l_pArrays->m_pDisease->GetINTEntry(l_nRow, CTavString("Subs_Save"), l_nDC);
        }
        // A missing table leaves 0, which is raised to 1.
        l_nDC = std::max(l_nDC, 1);
        if (l_nRoll + l_nTotal >= l_nDC) {
            l_pTarget->RemoveEffect(l_pTreated);
        }
    } else {
        SendFeedbackMessage(55, nullptr, nullptr);
        // A patient with neither ailment nor wounds ends the action before the kit is used up.
        if (l_pTarget->GetCurrentHitPoints(0) >= l_pTarget->GetMaxHitPoints(0)) {
            SendFeedbackMessage(56, nullptr, nullptr);
            return l_fail();
        }
    }
    // A failure reads as 3 after taking 20 and as 0 otherwise; the failure by more than 5 is not
    // told apart here.
    const int32_t l_nResult = l_nRoll + l_nTotal >= l_nDC ? 1 : (l_bTookTwenty != 0 ? 3 : 0);
    SendSkillCheckFeedback(273, l_nRoll, l_nTotal, l_nDC, l_bTookTwenty, l_nResult, 0);
    if (m_pItemRepository->ContainsItem(l_pKit, 1) != 0) {
        // A stack loses one piece. The last kit is given up by its carrier, reported to the player
        // and destroyed by an event, so its id can still be read for the message.
        if (l_pKit->m_nStackSize > 1) {
            --l_pKit->m_nStackSize;
        } else if (GiveUpCarriedItem(l_pKit) != 0) {
            CQDSPlayer* l_pPlayer = App() != nullptr ? App()->GetPlayerByObjectId(m_idSelf) : nullptr;
            CQDSMessage* l_pMessage = qdscreature_internal::Message();
            if (l_pPlayer != nullptr && l_pMessage != nullptr) {
                // The item gone from the inventory travels as the item message of the object major.
                l_pMessage->SendItemAcquired(qdscreature_internal::PlayerNumber(l_pPlayer), l_pKit->m_idSelf);
            }
            PostEvent(m_idSelf, l_pKit->m_idSelf, QD_AI_EVENT_DESTROY, nullptr);
        }
    }
    CGameEffect* l_pHeal = NewEffect(kEffectHeal, CGameEffect::DURATION_INSTANT, m_idSelf);
    // The heal is applied whether or not the ailment was cured. Taking 20 with a total of 10 puts
    // 30 into the effect.
    l_pHeal->SetInteger(0, l_nRoll + l_nTotal);
    l_pTarget->ApplyEffect(l_pHeal, 0, 0);
    CGameEffect* l_pVisual = NewEffect(kEffectVisual, CGameEffect::DURATION_INSTANT, m_idSelf);
    l_pVisual->SetInteger(0, 69);
    l_pTarget->ApplyEffect(l_pVisual, 0, 0);
    PostScript(m_idSelf, l_pTarget->m_idSelf, 2, {506, 0}, m_idSelf);
    // Reset at the end, so the next use begins with the animation.
    m_bHealPhase = 0;
    return ACTION_COMPLETE;
}

// Holds the stance while the target is in range and goes after it otherwise. It stays in progress,
// so the distance is tested again on each call.
int CQDSCreature::HandleCounterspellAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_skills;
    ResetActivitiesForAction(4);
    CQDSCreature* l_pTarget = CreatureById(a_pNode->GetObjectId(0));
    if (IsDead() || IsDying() || l_pTarget == nullptr || l_pTarget->IsDead() || l_pTarget->IsDying()) {
        return ACTION_FAILED;
    }
    if (l_pTarget->GetArea() == nullptr) {
        return ACTION_IN_PROGRESS;
    }
    // The preset applies when the table of ranges is not loaded.
    float l_fRange = 40.0f;
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    if (l_pArrays != nullptr && l_pArrays->m_pRanges != nullptr) {
        l_pArrays->m_pRanges->GetFLOATEntry(4, CTavString("PrimaryRange"), l_fRange);
    }
    const float l_fX = l_pTarget->m_vPosition[0] - m_vPosition[0];
    const float l_fY = l_pTarget->m_vPosition[1] - m_vPosition[1];
    const float l_fZ = l_pTarget->m_vPosition[2] - m_vPosition[2];
    // Squares are compared, which saves the root: an offset of (24, 32, 0) gives 576 + 1024 = 1600
    // and is just within 40. The area is compared too, since positions in different areas say
    // nothing about distance.
    if (l_pTarget->m_oidArea == m_oidArea && l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ <= l_fRange * l_fRange) {
        AlertPartyToCombat();
        RollInitiative();
        // The mode is set once and not again on each later call.
        if (m_nCombatMode != 4) {
            SetCombatMode(4, 1);
        }
        m_oidCounterspellTarget = l_pTarget->m_idSelf;
        SetLockOrientationTarget(l_pTarget->m_idSelf);
        return ACTION_IN_PROGRESS;
    }
    if ((m_nActionPermissions & kApproachBit) == 0) {
        SendFeedbackMessage(kFeedbackOutOfRange, nullptr, nullptr);
        return ACTION_FAILED;
    }
    const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
    uint32_t l_oidTarget = l_pTarget->m_idSelf;
    // Built from the back: the creature waits, moves to within range of the target's present
    // position and then tries the stance again. The move names the target's area, which may differ
    // from its own.
    AddActionToFront(a_pNode->m_nActionId, l_nGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    AddMoveToPointActionToFront(l_nGroup, l_pTarget->m_vPosition[0], l_pTarget->m_vPosition[1],
                                l_pTarget->m_vPosition[2], l_pTarget->m_oidArea, l_oidTarget, 1, l_fRange, 0.0f);
    AddWaitActionToFront(l_nGroup);
    return ACTION_COMPLETE;
}
