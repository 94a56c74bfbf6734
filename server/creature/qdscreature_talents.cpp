// Talents: a spell, feat or skill the creature uses on an object or at a location, the item
// talents of usable item properties, and identifying an item with lore. Each use is checked
// first; a refusal answers with its feedback and queues nothing.
#include <algorithm>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdseventrecords.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "tavbase/twoda.h"

namespace qdscreature_talents {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;
using qdscreature_internal::Log;

constexpr uint8_t kEffectStateHeld = 5;
constexpr int32_t kReactionFriendly = 1;
constexpr uint16_t kEffectTypePolymorph = 62;

// The feats that change the user's shape (wild shapes, elemental and other forms).
bool IsShapeFeat(uint16_t a_nFeat)
{
    // Single ids and closed ranges: 338 falls within 335 to 342 and counts, 343 does not. UseFeat
    // uses this to decide whether a present shape must end first.
    return a_nFeat == 304 || a_nFeat == 305 || (a_nFeat >= 335 && a_nFeat <= 342) || a_nFeat == 872 ||
           a_nFeat == 873 || a_nFeat == 898 || (a_nFeat >= 900 && a_nFeat <= 903) || a_nFeat == 1060 ||
           a_nFeat == 1061;
}

// Turns an id into a server object of whatever kind. The invalid id, an unknown id and a missing
// application give null, so callers test just the result.
CQDSObject* TalentObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pObject =
        l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// A friendly creature target: one whose reaction to the user is friendly.
bool IsFriendlyTarget(CQDSCreature* a_pUser, uint32_t a_oidTarget)
{
    // It is the target's reaction to the user that counts, not the reverse. The user itself and
    // objects that are not creatures give false, so hostile feats and skills are not refused on
    // them here.
    CQDSCreature* l_pTarget = CreatureById(a_oidTarget);
    return l_pTarget != nullptr && l_pTarget != a_pUser &&
           l_pTarget->GetReactionType(a_pUser->m_idSelf) == kReactionFriendly;
}

bool IsSkillHostile(uint8_t a_nSkill)
{
    // The id is checked against the number of skills before the list is read, so one out of range
    // counts as not hostile.
    return g_pRules != nullptr && a_nSkill < g_pRules->m_nNumSkills && g_pRules->m_lstSkills[a_nSkill].m_bHostileSkill != 0;
}

// Whether the right-hand weapon (or an empty hand) lets the unarmed-style combat mode start. A
// quarterstaff is fine for the two classes trained with it; otherwise a ranged weapon never is,
// and a melee weapon needs the feat for any weapon or, for a light one, the light-weapon feat.
bool UsesFlurryWeapon(CQDSCreature* a_pUser, CQDSItem* a_pRight, bool a_bRanged)
{
    // The tests run from the most general permission to the narrowest. The user must have stats,
    // which UseFeat has checked before it calls this.
    if (a_pRight == nullptr) {
        return true;
    }
    const bool l_bTrainedStaff = a_pRight->m_nBaseItem == 40 && (a_pUser->m_pStats->GetClassIndexById(5) !=
                                                                       CQDSCreatureClass::kNone ||
                                                                   a_pUser->m_pStats->GetClassIndexById(40) !=
                                                                       CQDSCreatureClass::kNone);
    if (l_bTrainedStaff) {
        return true;
    }
    if (a_bRanged) {
        return false;
    }
    // Feat 899 accepts any melee weapon, whatever its size, so the size is worked out only without
    // it.
    if (a_pUser->m_pStats->HasFeat(899) != 0) {
        return true;
    }
    const int32_t l_nDifference = a_pUser->GetWeaponSizeDifference(a_pRight);
    // With feat 866 a size difference of 0 or 1 is refused, while -1 or 2 passes.
    return l_nDifference != 0 && l_nDifference != 1 && a_pUser->m_pStats->HasFeat(866) != 0;
}

}  // namespace qdscreature_talents

// Sends a talent to the spell, feat or skill code by type: 0, 1 or 2. A result of 1 means the
// request was passed on, not that the talent worked, because the results of the calls below are
// not looked at.
int CQDSCreature::AddUseTalentOnObjectActions(int32_t a_nType, int32_t a_nId, uint32_t a_oidTarget, uint32_t a_oidItem,
                                              int32_t a_nPropertyIndex, int32_t a_nSubValue, uint8_t a_nClass,
                                              uint8_t a_nMetaMagic, int a_bFeatSubValue)
{
    using namespace qdscreature_talents;
    Log("Entering AddUseTalentOnObjectActions\n");
    CQDSObject* l_pTarget = TalentObject(a_oidTarget);
    if (l_pTarget == nullptr) {
        CTavString l_sLine;
        l_sLine.Format("AddUseTalentOnObjectActions: Unable to get Target Creature from supplied id (%x)\n", a_oidTarget);
        Log(l_sLine);
        return 0;
    }
    // Tested before anything is queued, so a creature that may not be commanded keeps its actions
    // as they are.
    if (m_bCommandable == 0) {
        Log("Cannot modify action queue, aborting AddUseTalentOnObjectActions\n");
        return 0;
    }
    switch (a_nType) {
    case 0:
        // Without an item, or with property index -1, the creature casts the spell itself.
        // Otherwise the item's property is used and the spell id and class are not needed.
        if (a_oidItem == QD_OBJECT_INVALID || a_nPropertyIndex == -1) {
            AddCastSpellActions(a_nId, a_nClass, 0, a_nMetaMagic, 0, l_pTarget->m_vPosition, a_oidTarget, 0, 0, 0, 0, 0,
                                0, -1, 0);
        } else {
            UseItemTalent(a_oidItem, a_nPropertyIndex, a_nSubValue, a_oidTarget, l_pTarget->m_vPosition, m_oidArea);
        }
        break;
    case 1: {
        // The sub-value reaches the feat only when the caller marks it as meant for one; otherwise
        // the feat sees 0.
        int32_t l_nSub = a_bFeatSubValue != 0 ? a_nSubValue : 0;
        if (a_nId == 5) {
            // Feat 5 has two variants and one is rolled here, whatever was passed in: a roll of 1
            // gives 65000, a roll of 2 gives 65001. UseFeat takes these two values as they are and
            // does not roll again.
            l_nSub = 65000 + CQDRules::RollDice(1, 2) - 1;
        }
        UseFeat(static_cast<uint16_t>(a_nId), static_cast<uint16_t>(l_nSub), a_oidTarget, nullptr);
        break;
    }
    case 2:
        UseSkill(static_cast<uint8_t>(a_nId), static_cast<uint8_t>(a_nSubValue), a_oidTarget, l_pTarget->m_vPosition,
                 a_oidItem, a_nPropertyIndex);
        break;
    // An unknown type is only logged, and the function still returns 1.
    default: Log("CQDSCreature::AddUseTalentOnObjectActions - Received invalid Talent type\n"); break;
    }
    Log("Exiting AddUseTalentOnObjectActions\n");
    return 1;
}

// The counterpart for a point on the ground. Only spells, cast directly or through an item, can be
// aimed this way. Other types are logged and queue nothing, but still return 1.
int CQDSCreature::AddUseTalentAtLocationActions(int32_t a_nType, int32_t a_nSpell, const float* a_vLocation,
                                                uint8_t a_nClass, uint8_t a_nMetaMagic, uint32_t a_oidItem,
                                                int32_t a_nPropertyIndex)
{
    using namespace qdscreature_talents;
    Log("Entering AddUseTalentAtLocationActions\n");
    if (m_bCommandable == 0) {
        Log("Unable to modify action queue, exiting AddUseTalentAtLocationActions\n");
        return 0;
    }
    if (a_nType == 1 || a_nType == 2) {
        Log("Warning: UseTalentAtLocation cannot be used for feats or skills\n");
    } else if (a_nType != 0) {
        Log("CQDSCreature::AddUseTalentAtLocationActions - Received invalid Talent type\n");
    } else if (a_oidItem == QD_OBJECT_INVALID || a_nPropertyIndex == -1) {
        // The invalid target id together with the 1 after it marks a cast at a location; the
        // version for objects passes the target's id and 0.
        AddCastSpellActions(a_nSpell, a_nClass, 0, a_nMetaMagic, 0, a_vLocation, QD_OBJECT_INVALID, 1, 0, 0, 0, 0, 0,
                            -1, 0);
    } else if (m_oidArea != QD_OBJECT_INVALID) {
        // Using an item at a location drops the queued actions first, while the direct cast above
        // is added behind them.
        ClearAllActions();
        UseItemTalent(a_oidItem, a_nPropertyIndex, 0, QD_OBJECT_INVALID, a_vLocation, m_oidArea);
    }
    Log("Exiting AddUseTalentAtLocationActions\n");
    return 1;
}

// Uses a feat in stages: refusals, special attacks, combat modes, then the spell behind the feat.
// A 0 means refused. A 1 means the request was handled, which can also be a plain attack without
// the special move.
int CQDSCreature::UseFeat(uint16_t a_nFeat, uint16_t a_nSubValue, uint32_t a_oidTarget, const float* a_vLocation)
{
    using namespace qdscreature_talents;
    if (m_pStats == nullptr || g_pRules == nullptr) {
        return 0;
    }
    // The highest feat of the chain replaces the one asked for, and the tests below all use it. A
    // caller may thus name a lower feat and still get the uses and effect of the better one.
    const uint16_t l_nFeat = m_pStats->GetHighestFeatInChain(a_nFeat);
    if (m_pStats->HasFeat(l_nFeat) == 0) {
        return 0;
    }
    CQDFeat* l_pFeat = g_pRules->GetFeat(l_nFeat);
    // The refusals come before anything is queued or spent, each with its own feedback number, and
    // the first that applies is the only one reported.
    if (m_nEffectState == kEffectStateHeld) {
        SendFeedbackMessage(7, nullptr, nullptr);
        return 0;
    }
    if (l_pFeat != nullptr && l_pFeat->m_bHostileFeat != 0 && IsFriendlyTarget(this, a_oidTarget)) {
        SendFeedbackMessage(187, nullptr, nullptr);
        return 0;
    }
    if (m_pStats->GetFeatRemainingUses(l_nFeat) == 0) {
        SendFeedbackMessage(199, nullptr, nullptr);
        return 0;
    }
    // 0x10 is the slot mask for the right hand. An empty hand leaves both pointers null and
    // l_bRanged false, so l_bRanged being true also proves that l_pRight is not null.
    CQDSItem* l_pRight = m_pEquippedItems != nullptr ? m_pEquippedItems->GetItemInSlot(0x10) : nullptr;
    CQDBaseItem* l_pRightBase = l_pRight != nullptr ? l_pRight->GetBaseItem() : nullptr;
    const bool l_bRanged = l_pRightBase != nullptr && l_pRightBase->m_nWeaponRanged != 0;
    // These feats are moves within an attack. The attack is queued first, and the special move is
    // then added to the combat round.
    switch (l_nFeat) {
    case 5:
        AddAttackActions(a_oidTarget, 0, 0, 0);
        // 65000 and 65001 are already chosen variants and pass through; another value is replaced
        // by a roll between the two.
        m_pCombatRound->AddSpecialAttack(a_nSubValue == 65000 || a_nSubValue == 65001
                                             ? a_nSubValue
                                             : static_cast<uint16_t>(65000 + CQDRules::RollDice(1, 2) - 1));
        return 1;
    case 9: case 16: case 17: case 23: case 31: case 301: case 472:
        AddAttackActions(a_oidTarget, 0, 0, 0);
        // With a ranged weapon these moves are left out without feedback, and the attack itself
        // stays.
        if (!l_bRanged) {
            m_pCombatRound->AddSpecialAttack(l_nFeat);
        }
        return 1;
    // The attack goes ahead when the special move cannot: the user still fights the target.
    case 39: case 296:
        AddAttackActions(a_oidTarget, 0, 0, 0);
        // Feats 39 and 296 need an empty right hand; a held item brings feedback 198 instead of
        // the move.
        if (l_pRight != nullptr) {
            SendFeedbackMessage(198, nullptr, nullptr);
            return 1;
        }
        m_pCombatRound->AddSpecialAttack(l_nFeat);
        return 1;
    case 882:
        AddAttackActions(a_oidTarget, 0, 0, 0);
        // The weapon must be the user's chosen kind. The null test comes first because the base
        // item is read from it.
        if (l_pRight == nullptr || m_pStats->GetWeaponOfChoice(l_pRight->m_nBaseItem) == 0) {
            SendFeedbackMessage(243, nullptr, nullptr);
            return 1;
        }
        m_pCombatRound->AddSpecialAttack(l_nFeat);
        return 1;
    default: break;
    }
    // Combat-mode feats switch the mode of a creature no player controls.
    if (!GetIsPlayerControlled() && !GetIsPossessedFamiliar()) {
        // Mode 0 stands for "not a mode feat" and lets the code go on to the checks below.
        uint8_t l_nMode = 0;
        switch (l_nFeat) {
        case 19: l_nMode = 3; break;
        case 28: l_nMode = 2; break;
        case 389: l_nMode = 7; break;
        case 390: l_nMode = 8; break;
        case 425: l_nMode = 10; break;
        case 947: l_nMode = 11; break;
        case 30: l_nMode = 6; break;
        default: break;
        }
        if (l_nMode != 0) {
            AddAttackActions(a_oidTarget, 0, 0, 0);
            // Feat 947 does not work with a ranged weapon: the user is told and attacks without
            // the mode.
            if (l_nFeat == 947 && l_bRanged) {
                SendFeedbackMessage(188, nullptr, nullptr);
            } else if (l_nFeat != 30 || (l_bRanged && l_pRight->m_nBaseItem != 6 && l_pRight->m_nBaseItem != 7)) {
                // Feat 30 gets its mode only with a ranged weapon other than base items 6 and 7;
                // otherwise the attack goes ahead without it. The remaining mode feats have no
                // weapon test here.
                SetCombatMode(l_nMode, 0);
            }
            return 1;
        }
        if (l_nFeat == 204) {
            // Unlike the modes above, an unsuitable weapon here also stops the attack: nothing is
            // queued, though the result is 1.
            if (!UsesFlurryWeapon(this, l_pRight, l_bRanged)) {
                return 1;
            }
            AddAttackActions(a_oidTarget, 0, 0, 0);
            SetCombatMode(5, 0);
            return 1;
        }
    }
    // A feat that takes an action, or one without a record, may replace what a controlled player
    // is doing. The action state is recomputed first so the comparison uses a current value; at 10
    // or above the queue is kept.
    if (l_pFeat == nullptr || l_pFeat->m_bReqAction != 0) {
        if (GetIsPlayerControlled()) {
            RecomputeActionState();
            if (m_nActionState < 10) {
                ClearAllActions();
            }
        }
    }
    // From here on the feat's record is read throughout, so a feat without one ends here.
    if (l_pFeat == nullptr) {
        return 1;
    }
    // A feat meant for its user ignores the target passed in. This id is used for the shape check,
    // the target check and the cast.
    const uint32_t l_oidTarget = l_pFeat->m_bTargetSelf != 0 ? m_idSelf : a_oidTarget;
    // A shape-changing feat first ends the shape the target is in; the marker tells the removal
    // that a new shape follows at once.
    CQDSCreature* l_pShifted = CreatureById(l_oidTarget);
    if (l_pShifted != nullptr && l_pShifted->m_bPolymorphed != 0 && IsShapeFeat(l_nFeat)) {
        for (int32_t i = 0; i < l_pShifted->m_lstEffects.num; ++i) {
            if (l_pShifted->m_lstEffects[i]->m_nType == kEffectTypePolymorph) {
                // The marker must be set before RemoveEffect, which is when it is read. The loop
                // then stops, because the removal changes the list being walked.
                l_pShifted->m_lstEffects[i]->SetInteger(2, 1);
                l_pShifted->RemoveEffect(l_pShifted->m_lstEffects[i]);
                break;
            }
        }
    }
    // The record's spell is the default; the feats below choose among several spells by sub-value
    // instead.
    int32_t l_nSpell = l_pFeat->m_nSpellId;
    if (l_nFeat == 304 || (l_nFeat >= 340 && l_nFeat <= 342)) {
        // Sub-values 1004 to 1007 pick 399, 398, 397 and 400 in that order, which is why a table
        // is needed. Other values roll one of the four: a roll of 3 gives 397 + 3 - 1 = 399.
        static const int32_t kTypeSpells[4] = {399, 398, 397, 400};
        l_nSpell = a_nSubValue >= 1004 && a_nSubValue <= 1007 ? kTypeSpells[a_nSubValue - 1004]
                                                               : 397 + CQDRules::RollDice(1, 4) - 1;
    } else if (l_nFeat == 305 || (l_nFeat >= 335 && l_nFeat <= 339)) {
        // Here the order is regular: 1010 gives 401 + 2 = 403. A sub-value outside 1008 to 1012
        // rolls from 401 to 405.
        l_nSpell = a_nSubValue >= 1008 && a_nSubValue <= 1012 ? 401 + (a_nSubValue - 1008)
                                                               : 401 + CQDRules::RollDice(1, 5) - 1;
    }
    // Feats 450 to 454 work only with base item 8 or 11 in the right hand. The test stands before
    // the cast and before a use is spent.
    if (l_nFeat >= 450 && l_nFeat <= 454 &&
        (l_pRight == nullptr || (l_pRight->m_nBaseItem != 8 && l_pRight->m_nBaseItem != 11))) {
        SendFeedbackMessage(188, nullptr, nullptr);
        return 0;
    }
    CQDSpell* l_pSpell =
        g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(l_nSpell) : nullptr;
    if (l_pSpell == nullptr) {
        return 1;
    }
    // A sub-spell carrying the sub-value stands for the spell.
    for (uint8_t i = 0; i < l_pSpell->m_nSubRadialSpellCount; ++i) {
        CQDSpell* l_pSub = g_pRules->m_pSpellArray->GetSpell(l_pSpell->GetSubSpell(i));
        // The upper 16 bits of a sub-spell's feat id hold the sub-value it stands for. An id of
        // 0x03EC0130 has 0x03EC, which is 1004, on top and so matches sub-value 1004. Sub-value 0
        // matches nothing and keeps the main spell.
        if (l_pSub != nullptr && a_nSubValue != 0 && ((l_pSub->m_nFeatId >> 16) & 0xffff) == a_nSubValue) {
            l_nSpell = l_pSpell->GetSubSpell(i);
            // Both id and pointer change, so the target type and the script below come from the
            // sub-spell. The loop must end here, as its condition reads the spell just replaced.
            l_pSpell = l_pSub;
            break;
        }
    }
    // Bit 0x4 of the target type marks a spell aimed at a point. Such a spell needs a location;
    // others need a target that exists.
    const bool l_bNeedsLocation = (l_pSpell->m_nTargetType & 0x4) != 0;
    if ((l_bNeedsLocation && a_vLocation == nullptr) || (!l_bNeedsLocation && TalentObject(l_oidTarget) == nullptr)) {
        return 0;
    }
    // A spell aimed at an object may come without a location; zeros are passed then, so the code
    // below always has three floats to read.
    const float l_vZero[3] = {0.0f, 0.0f, 0.0f};
    const float* l_pLocation = a_vLocation != nullptr ? a_vLocation : l_vZero;
    if (l_pFeat->m_bReqAction != 0) {
        // The feat id travels with the queued cast, and no use is taken off on this path.
        AddCastSpellActions(l_nSpell, 255, 0, 255, 0, l_pLocation, l_oidTarget, l_bNeedsLocation ? 1 : 0, 0, 0, 0, 0, 0,
                            l_nFeat, 0);
        return 1;
    }
    // Works at once: the spell's script runs for the target now, and a use is spent.
    auto* l_pRecord = new CQDSSpellScriptData;
    l_pRecord->m_nSpellId = l_nSpell;
    l_pRecord->m_oidCaster = m_idSelf;
    l_pRecord->m_oidTarget = l_oidTarget;
    std::copy(l_pLocation, l_pLocation + 3, l_pRecord->m_vTargetPosition);
    l_pRecord->m_oidItem = QD_OBJECT_INVALID;
    l_pRecord->m_nFeatId = m_nLastSpellFeat;
    l_pRecord->m_oidArea = m_oidArea;
    l_pRecord->m_sScript = l_pSpell->m_sImpactScript;
    CServerTavApp* l_pApp = App();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    // If the event could not be queued, the record still belongs to this function and is deleted
    // here.
    if (l_pMaster == nullptr ||
        l_pMaster->AddEventAfterDelay(0, 0, m_idSelf, l_oidTarget, QD_AI_EVENT_SPELL, l_pRecord) == 0) {
        delete l_pRecord;
    }
    m_pStats->DecrementFeatRemainingUses(l_nFeat);
    return 1;
}

// Checks whether the skill may be used, then starts the action for that skill number. 0 is a
// refusal; 1 can also mean there was nothing to do.
int CQDSCreature::UseSkill(uint8_t a_nSkill, uint8_t a_nSubAction, uint32_t a_oidTarget, const float* a_vLocation,
                           uint32_t a_oidItem, int32_t a_nPropertyIndex)
{
    using namespace qdscreature_talents;
    if (m_nEffectState == kEffectStateHeld) {
        SendFeedbackMessage(7, nullptr, nullptr);
        return 0;
    }
    if (m_pStats == nullptr || m_pStats->CanUseSkill(a_nSkill) == 0) {
        SendFeedbackMessage(0, nullptr, nullptr);
        return 0;
    }
    if (IsSkillHostile(a_nSkill) && IsFriendlyTarget(this, a_oidTarget)) {
        SendFeedbackMessage(187, nullptr, nullptr);
        return 0;
    }
    // A missing location and one with all zeros are treated alike, since UseItemTalent passes
    // zeros when it has no location.
    const bool l_bZero = a_vLocation == nullptr || (a_vLocation[0] == 0.0f && a_vLocation[1] == 0.0f && a_vLocation[2] == 0.0f);
    // With neither a target nor a location there is nothing to act on, so the call ends without
    // feedback.
    if (TalentObject(a_oidTarget) == nullptr && l_bZero) {
        return 1;
    }
    // Skills with a timer wait for it to run out.
    if ((a_nSkill == 0 || a_nSkill == 13 || a_nSkill == 18) && m_pSkillTimers != nullptr &&
        m_pSkillTimers[a_nSkill] != 0) {
        auto* l_pRecord = new CQDFeedbackMessage;
        // The remaining time is divided by 1000 and never shown as 0: 6500 gives 6, and 400 gives
        // 0, which is raised to 1.
        l_pRecord->SetInteger(0, std::max(1, m_pSkillTimers[a_nSkill] / 1000));
        SendFeedbackMessage(1, l_pRecord, nullptr);
        return 0;
    }
    switch (a_nSkill) {
    case 0: return UseAnimalEmpathy(a_oidTarget);
    case 2: {
        // The sub-action picks the trap action: 100 gives 27, 101 gives 26, 102 gives 28 and other
        // values give 25.
        const uint32_t l_nAction = a_nSubAction == 100 ? 27 : (a_nSubAction == 101 ? 26 : (a_nSubAction == 102 ? 28 : 25));
        return AddTrapActions(a_oidTarget, l_nAction, QD_OBJECT_INVALID, a_vLocation);
    }
    case 4: return AddHealKitActions(a_oidTarget, a_oidItem, a_nPropertyIndex);
    case 5:
    case 8:
        // Skills 5 and 8 share mode 1. It is toggled only for creatures no player controls; for a
        // controlled one the call does nothing here and returns 1.
        if (!GetIsPlayerControlled()) {
            ToggleActionMode(1);
        }
        return 1;
    case 9: {
        RecomputeActionState();
        // Action parameters are passed by address, so the ids are held in local variables for the
        // length of the call.
        uint32_t l_oidTarget = a_oidTarget;
        uint32_t l_oidItem = a_oidItem;
        AddAction(38, 0xffff, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}, {CQDSActionNode::PARAM_OBJECT, &l_oidItem}});
        return 1;
    }
    case 13: return AddPickPocketActions(a_oidTarget);
    case 14:
        if (!GetIsPlayerControlled()) {
            ToggleActionMode(0);
        }
        return 1;
    case 18: return UseTaunt(a_oidTarget);
    case 22: {
        // Skill 22 runs a named script, with the creature itself as the object. The list gives
        // type and address in the order the action expects, so entries must not be swapped; l_nOne
        // serves twice.
        uint32_t l_oidSelf = m_idSelf;
        CTavString l_sScript("qd_skill_ctrap");
        int32_t l_nOne = 1;
        int32_t l_nZero = 0;
        AddAction(24, 0xffff,
                  {{CQDSActionNode::PARAM_OBJECT, &l_oidSelf},
                   {CQDSActionNode::PARAM_STRING, &l_sScript},
                   {CQDSActionNode::PARAM_INTEGER, &l_nOne},
                   {CQDSActionNode::PARAM_INTEGER, &l_nOne},
                   {CQDSActionNode::PARAM_INTEGER, &l_nZero}});
        return 1;
    }
    // Skills without an action of their own are accepted and queue nothing.
    default: return 1;
    }
}

// Uses one property of an item the creature holds, and chooses the action by the property's
// number. The results are 0 for refused, 2 for a target in sanctuary, and otherwise what the
// called function returns.
int CQDSCreature::UseItemTalent(uint32_t a_oidItem, int32_t a_nPropertyIndex, int32_t a_nSubValue,
                                uint32_t a_oidTarget, const float* a_vLocation, uint32_t /*a_oidArea*/)
{
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    if (l_pItem == nullptr) {
        return 0;
    }
    bool l_bHeld = l_pItem->m_oidPossessor == m_idSelf;
    // An item in a carried container counts as held too, one level deep. Associates of type 7 and
    // 8 are left out of this and must hold the item directly.
    if (!l_bHeld && m_nAssociateType != 7 && m_nAssociateType != 8) {
        CQDSItem* l_pContainer = GetServerItem(l_pItem->m_oidPossessor);
        l_bHeld = l_pContainer != nullptr && l_pContainer->m_oidPossessor == m_idSelf;
    }
    CQDItemProperty* l_pProperty = l_pItem->GetActiveProperty(a_nPropertyIndex);
    // The item must be held, usable by this creature and have the property at that index; the
    // property is read only after this test.
    if (!l_bHeld || CanUseItem(l_pItem, 0) == 0 || l_pProperty == nullptr) {
        return 0;
    }
    const float l_vZero[3] = {0.0f, 0.0f, 0.0f};
    const float* l_pLocation = a_vLocation != nullptr ? a_vLocation : l_vZero;
    switch (l_pProperty->m_nPropertyName) {
    case 15: {
        if (l_pProperty->m_bUseable == 0) {
            return 0;
        }
        if (qdscreature_internal::CreatureById(a_oidTarget) != nullptr) {
            // This is the user's own perception of the target, so sanctuary may stop one user and
            // not another. With no entry the use goes on.
            const CQDSPerceptionEntry* l_pEntry = GetPerceptionEntry(a_oidTarget);
            // Sanctuary keeps the target out of reach of this user's item.
            if (l_pEntry != nullptr && ((l_pEntry->m_nFlags & kSanctuaryMask) >> kSanctuaryShift) == 1) {
                // The separate value 2 lets a caller tell sanctuary apart from a refusal.
                return 2;
            }
        }
        CQDBaseItem* l_pBase = l_pItem->GetBaseItem();
        const int32_t l_nBase = l_pItem->m_nBaseItem;
        // An item that can be equipped must be worn to be used, or feedback 244 is sent. Base
        // items 49, 54, 75 and 104 are excepted, and so are items without an equip slot.
        if (l_pBase != nullptr && l_pBase->m_nEquipableSlots != 0 && l_nBase != 49 && l_nBase != 54 && l_nBase != 75 &&
            l_nBase != 104 && (m_pEquippedItems == nullptr || m_pEquippedItems->GetSlotFromItemId(a_oidItem) == 0)) {
            SendFeedbackMessage(244, nullptr, nullptr);
            return 0;
        }
        // The last argument is 1 when there is no target object, which makes it a use at the
        // location.
        return AddUseItemActions(a_oidItem, a_nPropertyIndex, a_nSubValue, l_pLocation, a_oidTarget,
                                 a_oidTarget == QD_OBJECT_INVALID ? 1 : 0);
    }
    // Properties 55 and 80 go through UseSkill as skills 9 and 4, so its checks on the user's
    // state and skill apply to the item as well.
    case 55: return UseSkill(9, 0, a_oidTarget, l_pLocation, a_oidItem, a_nPropertyIndex);
    // For a trap property the item is the object acted on and the target goes in the third place,
    // the reverse of the calls around it.
    case 70: return AddTrapActions(a_oidItem, 29, a_oidTarget, l_pLocation);
    case 80: return UseSkill(4, 0, a_oidTarget, l_pLocation, a_oidItem, a_nPropertyIndex);
    default: return 0;
    }
}

namespace qdscreature_talents {

// Empathy (skill 0, action 41) and taunt (skill 18, action 43) share their checks.
using qdscreature_internal::CreatureById;

// Queues the action if the target is another creature that perceives the user. Only skill 0 also
// needs the user to be in an area.
int UseOnCreature(CQDSCreature* a_pUser, uint32_t a_oidTarget, uint16_t a_nSkill, uint32_t a_nAction)
{
    if ((a_nSkill == 0 && a_pUser->GetArea() == nullptr) || a_pUser->m_bCommandable == 0 ||
        a_pUser->m_pStats == nullptr || a_pUser->m_pStats->CanUseSkill(a_nSkill) == 0) {
        return 0;
    }
    CQDSCreature* l_pTarget = CreatureById(a_oidTarget);
    if (l_pTarget == nullptr) {
        return 0;
    }
    if (l_pTarget == a_pUser) {
        // Both skills refuse the user as its own target, but only skill 0 explains it with
        // feedback.
        if (a_nSkill == 0) {
            a_pUser->SendFeedbackMessage(2, nullptr, nullptr);
        }
        return 0;
    }
    // The entry comes from the target's list: what matters is whether the target perceives the
    // user. A user in stealth mode is refused even when an entry exists.
    const CQDSPerceptionEntry* l_pEntry = l_pTarget->GetPerceptionEntry(a_pUser->m_idSelf);
    if (l_pEntry == nullptr || a_pUser->m_nStealthMode != 0) {
        a_pUser->SendFeedbackMessage(6, nullptr, nullptr);
        return 0;
    }
    // Being in the list is not enough to act; the target must see the user. If it does not,
    // nothing is queued but the result is still 1.
    if ((l_pEntry->m_nFlags & CQDSPerceptionEntry::kSeen) != 0) {
        uint32_t l_oidTarget = a_oidTarget;
        a_pUser->AddAction(a_nAction, 0xffff, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    }
    return 1;
}

}  // namespace qdscreature_talents

int CQDSCreature::UseAnimalEmpathy(uint32_t a_oidTarget)
{
    return qdscreature_talents::UseOnCreature(this, a_oidTarget, 0, 41);
}

int CQDSCreature::UseTaunt(uint32_t a_oidTarget)
{
    return qdscreature_talents::UseOnCreature(this, a_oidTarget, 18, 43);
}

// Tries to identify an item by the creature's rank in skill 7 and the item's cost. It returns 1 if
// the item is identified at the end, whether by this call or earlier.
int CQDSCreature::IdentifyWithLore(CQDSItem* a_pItem)
{
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pTables != nullptr ? l_pTables->m_pSkillVsItemCost.get() : nullptr;
    if (m_pStats == nullptr || m_pStats->CanUseSkill(7) == 0 || l_pTable == nullptr || a_pItem == nullptr) {
        return 0;
    }
    // An item already identified needs no rank, so this comes before the rank test.
    if (a_pItem->m_bIdentified != 0) {
        return 1;
    }
    const int32_t l_nRank = m_pStats->GetSkillRank(7, nullptr, 0);
    // The rank is used as a table row below, so zero and negative ranks stop here.
    if (l_nRank <= 0) {
        return 0;
    }
    int32_t l_nCostMax = 0;
    // The row for the rank holds the highest cost it can identify: with a limit of 100, a cost of
    // 100 passes and 101 does not. If the table has no entry for the rank, no limit applies. The
    // cost is widened to 64 bits so the comparison is made on signed values.
    if (l_pTable->GetINTEntry(l_nRank, CTavString("DeviceCostMax"), l_nCostMax) == 0 ||
        static_cast<int64_t>(a_pItem->GetCost(1, 0, 0, 0)) <= l_nCostMax) {
        a_pItem->SetIdentified(1);
    }
    // The flag is read again rather than assumed, so the result tells the item's real state after
    // SetIdentified.
    return a_pItem->m_bIdentified != 0 ? 1 : 0;
}
