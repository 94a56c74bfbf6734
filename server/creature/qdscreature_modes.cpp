// The combat-mode switch with the activity flag each mode drives, the action modes players and
// scripts toggle, and the small actions: start barter, examine, camera facing, wait for the end of
// the round and leaving an encounter.
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsencounter.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"

namespace qdscreature_modes {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;

// Turns toggle requests into combat, detect and stealth state, and runs a handful of queued
// creature actions. A request enters at ToggleActionMode, which checks feats or skills and passes
// combat modes on to SetCombatMode; there a running round can park the request as pending, and the
// equipped weapon can refuse it. The helpers in the namespace treat missing equipment, stats or
// app as an ordinary answer. The action handlers read their parameters from the node by index and
// report failed, complete or in progress; longer work is done by pushing further actions to the
// front of the queue.
constexpr uint32_t kSlotRightHand = 0x10;
constexpr uint32_t kSlotLeftHand = 0x20;
constexpr int32_t kFeedbackModeRefused = 188;
constexpr int32_t kFeedbackNoUses = 199;
constexpr int32_t kFeedbackAttacking = 60;
constexpr int32_t kFeedbackAssociate = 171;
// ToggleActionMode tests the same number as a literal for action mode 12, so the two must stay
// equal.
constexpr uint16_t kFeatFlurry = 947;
constexpr uint32_t kActionMoveToObjectInRange = 17;
constexpr uint32_t kActionFaceObject = 19;
constexpr uint32_t kAiEventDestroy = 11;

// The activity flag of combat modes 1-11 (0 none).
constexpr uint32_t kModeFlags[12] = {0,      0x1000,  0x400,   0x800,   0x2000,  0x4000,
                                     0x8000, 0x10000, 0x20000, 0x40000, 0x80000, 0x100000};

CQDSItem* RightHand(CQDSCreature* a_pCreature)
{
    return a_pCreature->m_pEquippedItems != nullptr ? a_pCreature->m_pEquippedItems->GetItemInSlot(kSlotRightHand)
                                                    : nullptr;
}

// No item, or an item without a base item, counts as not ranged. Melee modes therefore accept an
// empty hand, while mode 6 refuses it.
bool IsRangedItem(CQDSItem* a_pItem)
{
    CQDBaseItem* l_pBase = a_pItem != nullptr ? a_pItem->GetBaseItem() : nullptr;
    return l_pBase != nullptr && l_pBase->m_nWeaponRanged != 0;
}

bool HasClass(CQDSCreature* a_pCreature, uint8_t a_nClass)
{
    CQDSCreatureStats* l_pStats = a_pCreature->m_pStats;
    // The null test sits in the loop condition, so a creature without stats falls straight through
    // to false.
    for (uint8_t i = 0; l_pStats != nullptr && i < l_pStats->GetNumClasses(); ++i) {
        if (l_pStats->GetClass(i) == a_nClass) {
            return true;
        }
    }
    return false;
}

bool HasFeat(CQDSCreature* a_pCreature, uint16_t a_nFeat)
{
    return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->HasFeat(a_nFeat) != 0;
}

// Mode 5: empty right hand, or for a monk-like class a fitting melee weapon.
bool MeetsMode5(CQDSCreature* a_pCreature)
{
    CQDSItem* l_pRight = RightHand(a_pCreature);
    // An empty hand qualifies before any class test, so every class may use mode 5 unarmed.
    if (l_pRight == nullptr) {
        return true;
    }
    if (!HasClass(a_pCreature, 5) && !HasClass(a_pCreature, 40)) {
        return false;
    }
    if (IsRangedItem(l_pRight)) {
        return false;
    }
    // Base item 40 on the right passes without a feat, provided the left hand is empty or holds
    // base item 40 or 15. Any other pairing is not refused yet but falls through to the feat
    // checks.
    if (l_pRight->m_nBaseItem == 40) {
        // A right-hand item was found, which implies that m_pEquippedItems is not null, so it is
        // used without another check.
        CQDSItem* l_pLeft = a_pCreature->m_pEquippedItems->GetItemInSlot(kSlotLeftHand);
        if (l_pLeft == nullptr || l_pLeft->m_nBaseItem == 40 || l_pLeft->m_nBaseItem == 15) {
            return true;
        }
    }
    const int32_t l_nRelation = a_pCreature->GetWeaponSizeRelation(l_pRight->m_idSelf);
    // -10 is itself negative and has to be excluded by name: a relation of -1 with feat 866
    // passes, while -10 or 0 leaves the decision to feat 899.
    if (l_nRelation != -10 && l_nRelation < 0 && HasFeat(a_pCreature, 866)) {
        return true;
    }
    return HasFeat(a_pCreature, 899);
}

// Judges only what is in the hands; feats are checked by ToggleActionMode, so a direct call to
// SetCombatMode skips them. Modes without a case, including 0, always pass, which means that
// switching off cannot be refused because of a weapon.
bool MeetsModeRequirement(CQDSCreature* a_pCreature, uint8_t a_nMode)
{
    switch (a_nMode) {
    case 1:
    case 2:
    case 3:
    case 7:
    case 8:
    case 10:
    case 11: return !IsRangedItem(RightHand(a_pCreature));
    case 5: return MeetsMode5(a_pCreature);
    case 6: {
        CQDSItem* l_pRight = RightHand(a_pCreature);
        // IsRangedItem is false for null, so it must stay first: the base item tests after it read
        // through the pointer.
        return IsRangedItem(l_pRight) && l_pRight->m_nBaseItem != 6 && l_pRight->m_nBaseItem != 7;
    }
    default: return true;
    }
}

// Spends a use of the flurry feat; feedback 199 when none is left.
void SpendFlurryUse(CQDSCreature* a_pCreature)
{
    CQDSCreatureStats* l_pStats = a_pCreature->m_pStats;
    if (l_pStats != nullptr && l_pStats->GetFeatRemainingUses(kFeatFlurry) > 0) {
        l_pStats->DecrementFeatRemainingUses(kFeatFlurry);
        return;
    }
    a_pCreature->SendFeedbackMessage(kFeedbackNoUses, nullptr, nullptr);
}

// Null when there is no app or no player is found for this creature's id; callers must handle
// both.
CQDSPlayer* PlayerOf(CQDSCreature* a_pCreature)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_pCreature->m_idSelf) : nullptr;
}

CQDSObject* FindObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    // The invalid id is filtered out here, so callers can pass a node parameter unchecked.
    CQDGameObject* l_pObject =
        l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

}  // namespace qdscreature_modes


// Changes the combat mode, or parks the request when a round is running. A forced call skips the
// parking but still has to meet the weapon requirement. On refusal the old mode and its flag stay
// as they were.
void CQDSCreature::SetCombatMode(uint8_t a_nMode, int a_bForce)
{
    using namespace qdscreature_modes;
    const uint8_t l_nOld = m_nCombatMode;
    // Only a real change is parked. Asking for the current mode during a round goes on and sets
    // its flag again.
    if (a_bForce == 0 && a_nMode != l_nOld && m_pCombatRound != nullptr && m_pCombatRound->m_bRoundStarted != 0) {
        m_nPendingCombatMode = a_nMode;
        return;
    }
    if (a_bForce != 0 || a_nMode != l_nOld) {
        // This comes before m_nCombatMode is written, so a refused request leaves nothing to roll
        // back.
        if (!MeetsModeRequirement(this, a_nMode)) {
            SendFeedbackMessage(kFeedbackModeRefused, nullptr, nullptr);
            return;
        }
    }
    // From here on l_nOld is the only record of the previous mode, which the flag selection below
    // needs.
    m_nCombatMode = a_nMode;
    // Exactly one flag moves: the first of these modes that is the new one goes on, or that was
    // the old one goes off.
    for (const uint8_t l_nMode : {1, 2, 3, 4, 5, 6, 7, 8, 10}) {
        // Going from 0 to 5 matches here at 5 and sets 0x4000; going from 5 to 0 matches the
        // old-mode test at 5 and clears it. The new mode is tested first, so setting the same mode
        // again raises the flag instead of clearing it.
        if (l_nMode == a_nMode) {
            SetActivity(kModeFlags[l_nMode], 1);
            return;
        }
        if (l_nMode == l_nOld) {
            SetActivity(kModeFlags[l_nMode], 0);
            return;
        }
    }
    // Modes 11 and 9 are missing from the loop and reached only when it matched nothing. Their
    // order counts: a change from 9 to 11 takes this branch, not the one that clears 9.
    if (a_nMode == 11) {
        SetActivity(kModeFlags[11], 1);
        SpendFlurryUse(this);
    } else if (l_nOld == 11) {
        SetActivity(kModeFlags[11], 0);
    } else if (a_nMode == 9) {
        SetActivity(kModeFlags[9], 1);
    } else if (l_nOld == 9) {
        SetActivity(kModeFlags[9], 0);
    }
}

void CQDSCreature::SetDetectMode(int a_bOn)
{
    // Any non-zero argument becomes 1, so the comparison below sees a change only when the state
    // really flips.
    const uint8_t l_nValue = a_bOn != 0 ? 1 : 0;
    if (m_nDetectMode != l_nValue) {
        m_nDetectMode = l_nValue;
        UpdateMovementPenalties();
    }
}

void CQDSCreature::SetStealthMode(int a_bOn)
{
    const uint8_t l_nValue = a_bOn != 0 ? 1 : 0;
    if (m_nStealthMode != l_nValue) {
        m_nStealthMode = l_nValue;
        UpdateMovementPenalties();
    }
    // Hiding in plain sight: whoever is around must find the creature again at once, not at its
    // next perception pass.
    CQDSArea* l_pArea = l_nValue != 0 && m_pStats != nullptr && m_pStats->HasFeat(433) != 0 ? GetArea() : nullptr;
    // This depends on the requested value, not on a change: asking for stealth again while already
    // hidden refreshes the others' perception once more.
    if (l_pArea != nullptr) {
        for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
            CQDSCreature* l_pOther = qdscreature_modes::CreatureById(l_pArea->m_aGameObjects[i]);
            // Entries that do not resolve to a creature are skipped, as is the creature itself.
            if (l_pOther != nullptr && l_pOther != this) {
                l_pOther->UpdatePerception(this, 1);
            }
        }
    }
}

int CQDSCreature::SetSpecialMode(int a_bOn)
{
    using namespace qdscreature_modes;
    CQDSPlayer* l_pPlayer = GetIsPlayerControlled() ? PlayerOf(this) : nullptr;
    // The expansion test applies to switching off as well as on, and failing it leaves the mode
    // untouched. Creatures not controlled by a player skip the test.
    if (l_pPlayer != nullptr && l_pPlayer->HasExpansionPack(1, 0) == 0) {
        return 0;
    }
    m_nSpecialMode = a_bOn != 0 ? 1 : 0;
    return 1;
}

// Maps 0 to detect, 1 to stealth and 2 to 12 to combat modes 1 to 11. A return of 1 means that the
// request was accepted for handling, not that a mode changed: stealth refused because of an attack
// target, or a combat mode parked or refused by SetCombatMode, still returns 1 and signals the
// associates.
int CQDSCreature::ToggleActionMode(int32_t a_nMode)
{
    using namespace qdscreature_modes;
    if (IsDead() || IsDying()) {
        return 0;
    }
    if (a_nMode == 0) {
        // A creature with feat 240 always gets a request for off here, whatever its current detect
        // mode.
        const bool l_bOn = !HasFeat(this, 240) && m_nDetectMode != 1;
        SetActivity(ACTIVITY_DETECT, l_bOn ? 1 : 0);
    } else if (a_nMode == 1) {
        if (m_oidAttackTarget != QD_OBJECT_INVALID || m_oidAttemptedAttackTarget != QD_OBJECT_INVALID) {
            SendFeedbackMessage(kFeedbackAttacking, nullptr, nullptr);
        } else if (m_pStats != nullptr && (m_pStats->CanUseSkill(5) != 0 || m_pStats->CanUseSkill(8) != 0)) {
            SetActivity(ACTIVITY_STEALTH, m_nStealthMode != 0 ? 0 : 1);
        }
    } else if (a_nMode >= 2 && a_nMode <= 12) {
        // The shift by one means that action mode 12 is combat mode 11 and needs feat 947, while
        // action mode 6 is combat mode 5 and needs any one of three feats.
        const auto l_nCombatMode = static_cast<uint8_t>(a_nMode - 1);
        bool l_bAllowed = true;
        switch (a_nMode) {
        case 3: l_bAllowed = HasFeat(this, 28); break;
        case 4: l_bAllowed = HasFeat(this, 19); break;
        case 6: l_bAllowed = HasFeat(this, 204) || HasFeat(this, 899) || HasFeat(this, 866); break;
        case 7: l_bAllowed = HasFeat(this, 30); break;
        case 8: l_bAllowed = HasFeat(this, 389); break;
        case 9: l_bAllowed = HasFeat(this, 390); break;
        case 11: l_bAllowed = HasFeat(this, 425); break;
        case 12: l_bAllowed = HasFeat(this, 947); break;
        // Action modes 2, 5 and 10 need no feat and keep the initial true.
        default: break;
        }
        if (!l_bAllowed) {
            return 0;
        }
        // Asking for the mode already in force sends 0, which turns it off. The call is not
        // forced, so during a round it becomes the pending mode.
        SetCombatMode(m_nCombatMode == l_nCombatMode ? 0 : l_nCombatMode, 0);
    } else {
        return 0;
    }
    SignalAssociates(a_nMode);
    return 1;
}

// ---- Small actions ----

int CQDSCreature::HandleStartBarterAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_modes;
    if (m_nAssociateType != 0) {
        SendFeedbackMessage(kFeedbackAssociate, nullptr, nullptr);
        return ACTION_FAILED;
    }
    if (IsDead() || IsDying()) {
        return ACTION_FAILED;
    }
    ResetActivitiesForAction(2);
    const uint32_t l_oidPartner = a_pNode->GetObjectId(0);
    CQDSCreature* l_pPartner = CreatureById(l_oidPartner);
    if (l_pPartner == nullptr) {
        return ACTION_FAILED;
    }
    const int32_t l_bApproach = a_pNode->GetInteger(1);
    // Parameter 1 tells whether to approach. With 0 the barter is tried at once from any distance,
    // which is how the action queued below ends instead of queueing itself again.
    if (l_bApproach == 0 || GetIsInUseRange(l_oidPartner, 0.0f, 1) != 0) {
        return StartBarter(l_oidPartner, a_pNode->GetObjectId(2), 1) != 0 ? ACTION_COMPLETE : ACTION_FAILED;
    }
    // Walk up, close in with sight of the partner, face it and ask again without approaching.
    const uint16_t l_nGroup = static_cast<uint16_t>(a_pNode->m_nGroupId);
    uint32_t l_oidTarget = l_oidPartner;
    int32_t l_nZero = 0;
    uint32_t l_oidItem = a_pNode->GetObjectId(2);
    // Each call pushes to the front, so the code reads backwards: the queue runs move to point,
    // move within range, face the partner, then action 59. All four share this action's group id.
    AddActionToFront(59, l_nGroup,
                     {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                      {CQDSActionNode::PARAM_INTEGER, &l_nZero},
                      {CQDSActionNode::PARAM_OBJECT, &l_oidItem}});
    AddActionToFront(kActionFaceObject, l_nGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    float l_vPoint[3] = {0.0f, 0.0f, 0.0f};
    float l_fReach = 0.0f;
    // Fills in both the point to walk to and the reach, so it has to run before the two move
    // actions are built.
    GetUseRange(l_oidPartner, l_vPoint, l_fReach);
    int32_t l_nRun = 1;
    int32_t l_nOne = 1;
    float l_fRange = l_fReach;
    AddActionToFront(kActionMoveToObjectInRange, l_nGroup,
                     {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                      {CQDSActionNode::PARAM_INTEGER, &l_nRun},
                      {CQDSActionNode::PARAM_FLOAT, &l_fRange},
                      {CQDSActionNode::PARAM_FLOAT, &l_fRange},
                      {CQDSActionNode::PARAM_INTEGER, &l_nOne}});
    AddMoveToPointActionToFront(l_nGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2], m_oidArea, l_oidPartner, 1, l_fReach,
                                0.0f);
    // Complete means only that the approach is queued; the result of the barter comes from the
    // later action.
    return ACTION_COMPLETE;
}

int CQDSCreature::HandleExamineAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_modes;
    CQDSPlayer* l_pPlayer = PlayerOf(this);
    CQDSObject* l_pObject = FindObject(a_pNode->GetObjectId(0));
    if (l_pPlayer == nullptr || l_pObject == nullptr) {
        return ACTION_FAILED;
    }
    CQDSMessage* l_pMessage = qdscreature_internal::Message();
    const uint32_t l_nPlayer = qdscreature_internal::PlayerNumber(l_pPlayer);
    if (CQDSItem* l_pItem = l_pObject->AsServerItem(); l_pItem != nullptr) {
        // Done before the message goes out and even when there is no message object, so
        // identification does not depend on sending.
        IdentifyWithLore(l_pItem);
        if (l_pMessage != nullptr) {
            l_pMessage->SendExamineItem(l_nPlayer, l_pObject->m_idSelf);
        }
    } else if (l_pObject->m_nObjectType == QD_OBJECT_TYPE_TRIGGER) {
        UseSkill(2, 102, l_pObject->m_idSelf, nullptr, QD_OBJECT_INVALID, -1);
    } else if (l_pMessage != nullptr) {
        if (l_pObject->AsServerCreature() != nullptr) {
            l_pMessage->SendExamineCreature(l_nPlayer, l_pObject->m_idSelf);
        } else if (l_pObject->AsServerPlaceable() != nullptr) {
            l_pMessage->SendExaminePlaceable(l_nPlayer, l_pObject->m_idSelf);
        } else if (l_pObject->AsServerDoor() != nullptr) {
            l_pMessage->SendExamineDoor(l_nPlayer, l_pObject->m_idSelf);
        }
    }
    return ACTION_COMPLETE;
}

int CQDSCreature::HandleSetCameraFacingAction(CQDSActionNode* a_pNode)
{
    using namespace qdscreature_modes;
    CQDSPlayer* l_pPlayer = PlayerOf(this);
    if (l_pPlayer != nullptr) {
        if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
            l_pMessage->SendCameraSet(qdscreature_internal::PlayerNumber(l_pPlayer),
                                      static_cast<uint8_t>(a_pNode->GetInteger(0)), a_pNode->GetFloat(1),
                                      a_pNode->GetFloat(2), a_pNode->GetFloat(3), a_pNode->GetInteger(4));
        }
    }
    // A creature without a player completes too, so the action never blocks its queue.
    return ACTION_COMPLETE;
}

int CQDSCreature::HandleWaitForEndOfRoundAction(CQDSActionNode* /*a_pNode*/)
{
    using namespace qdscreature_modes;
    if (IsDead() || IsDying()) {
        return ACTION_FAILED;
    }
    // The null test must come first. A due spell action ends the wait although the round is still
    // running.
    if (m_pCombatRound == nullptr || m_pCombatRound->m_bRoundStarted == 0 ||
        m_pCombatRound->HasDueSpellAction() != 0) {
        return ACTION_COMPLETE;
    }
    return ACTION_IN_PROGRESS;
}

int CQDSCreature::HandleEncounterCreatureDestroySelfAction(CQDSActionNode* /*a_pNode*/)
{
    using namespace qdscreature_modes;
    if (IsDead() || IsDying()) {
        return ACTION_FAILED;
    }
    if (m_oidEncounter != QD_OBJECT_INVALID) {
        // Without stats the encounter is given a rating of 0.
        const float l_fRating = m_pStats != nullptr ? m_pStats->m_fChallengeRating : 0.0f;
        // Leaving rather than dying: the encounter gets its points back.
        if (CQDSEncounter* l_pEncounter = App() != nullptr ? App()->GetEncounterById(m_oidEncounter) : nullptr) {
            l_pEncounter->RemoveSpawnedCreature(l_fRating, 1);
        }
        // Set even when the encounter id no longer resolves, because the flag hangs on having an
        // id, not on finding the object.
        m_bEncounterNotified = 1;
    }
    CServerTavApp* l_pApp = App();
    if (CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr; l_pMaster != nullptr) {
        // The creature is not removed here. It is both of the ids passed with the event, and the
        // handler returns before the event is due.
        l_pMaster->AddEventAfterDelay(0, 5000, m_idSelf, m_idSelf, kAiEventDestroy, nullptr);
    }
    // On its way out the creature takes no more orders.
    m_bCommandable = 0;
    return ACTION_COMPLETE;
}
