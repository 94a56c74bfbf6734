// Whether one attack hits: the d20 against armour class, the attacker's own miss chance and the
// target's concealment, missile deflection, parry and riposte, threats and their confirmation,
// and the sneak attack, death attack and coup de grace marks of the attack record.
#include <algorithm>
#include <cstdlib>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "qdscombatinternal.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"

using namespace qdscombat;

namespace qdsattackroll_impl {

// Settles one attack record by early returns: the first stage that decides the outcome writes the
// attack result and ends the work. ResolveAttackRoll rolls the d20, lets ResolveSneakAttack and
// ResolveDeathAttack set their marks, then tries coup de grace, ResolveMissChance, parry, armour
// class and critical confirmation in that order. The stages share the current attack of the
// attacker's combat round, so both must exist beforehand. The defender's round changes too, since
// parry actions and the arrow deflection are used up there. ResolveCoupDeGrace is not called from
// the roll, so it has to run earlier for its mark to count.
constexpr uint16_t kEffectMissChance = 75;
constexpr uint16_t kEffectConcealment = 76;
constexpr uint16_t kEffectInvisibility = 47;
constexpr uint16_t kFeatBlindFight = 408;
constexpr uint16_t kFeatDeflectArrows = 8;
constexpr uint16_t kFeatImprovedUncannyDodge = 251;
constexpr uint16_t kFeatCriticalImmunity = 896;
constexpr uint8_t kImmunitySneak = 30;
constexpr uint8_t kImmunityCritical = 31;
constexpr uint16_t kSkillParry = 10;
constexpr uint16_t kFeedbackCriticalImmune = 126;
constexpr uint16_t kFeedbackSneakImmune = 134;
// Compared with squared distances, so the limit is 10 units without taking a square root. The
// tests use a strict greater-than, so a target at exactly 10 units is still near.
constexpr float kFarSquared = 100.0f;

float DistanceSquared(const CQDSObject& a_one, const CQDSObject& a_two)
{
    const float l_fDx = a_one.m_vPosition[0] - a_two.m_vPosition[0];
    const float l_fDy = a_one.m_vPosition[1] - a_two.m_vPosition[1];
    const float l_fDz = a_one.m_vPosition[2] - a_two.m_vPosition[2];
    return l_fDx * l_fDx + l_fDy * l_fDy + l_fDz * l_fDz;
}

void AddFeedback(CQDSAttackData& r_attack, uint16_t a_nNumber, uint32_t a_oidTarget)
{
    // The list receives a pointer, so the record must outlive this call and cannot be a local
    // object.
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->m_nType = 13;
    l_pRecord->SetObjectID(0, a_oidTarget);
    l_pRecord->SetInteger(0, a_nNumber);
    r_attack.m_lstFeedback.Add(l_pRecord);
}

// The versus parameters (race, law-chaos band, good-evil band) from the first of the three.
bool MatchesVersus(const CGameEffect& a_effect, int32_t a_nFirst, const CQDSCreature& a_attacker)
{
    const CQDSCreatureStats* l_pStats = a_attacker.m_pStats;
    if (l_pStats == nullptr) {
        return false;
    }
    const int32_t l_nRace = a_effect.GetInteger(a_nFirst);
    const int32_t l_nLawChaos = a_effect.GetInteger(a_nFirst + 1);
    const int32_t l_nGoodEvil = a_effect.GetInteger(a_nFirst + 2);
    // All three parameters must fit. Race 28 and band 0 fit everybody, so the values 28, 0, 0
    // match any attacker that has stats.
    return (l_nRace == l_pStats->m_nRace || l_nRace == 28) &&
           (l_nLawChaos == LawChaosBand(l_pStats->m_nLawChaos) || l_nLawChaos == 0) &&
           (l_nGoodEvil == GoodEvilBand(l_pStats->m_nGoodEvil) || l_nGoodEvil == 0);
}

bool HasFeat(const CQDSCreature& a_creature, uint16_t a_nFeat)
{
    return a_creature.m_pStats != nullptr && a_creature.m_pStats->HasFeat(a_nFeat) != 0;
}

bool HasAnyFeat(const CQDSCreature& a_creature, std::initializer_list<std::pair<uint16_t, uint16_t>> a_ranges)
{
    for (const auto& [l_nFirst, l_nLast] : a_ranges) {
        // Both ends of a range are included. The counter is wider than the feat number because a
        // 16-bit one would wrap at 65535 and never pass such an upper end.
        for (uint32_t l_nFeat = l_nFirst; l_nFeat <= l_nLast; ++l_nFeat) {
            if (HasFeat(a_creature, static_cast<uint16_t>(l_nFeat))) {
                return true;
            }
        }
    }
    return false;
}

bool IsRanged(uint32_t a_oidItem)
{
    const CQDBaseItem* l_pBase = GetCombatBaseItem(a_oidItem);
    // An empty hand has no base item and so counts as not ranged, which the parry and deflection
    // checks rely on.
    return l_pBase != nullptr && l_pBase->m_nWeaponRanged != 0;
}

}  // namespace qdsattackroll_impl

using namespace qdsattackroll_impl;

// Without a target or own stats the attack record stays untouched. Concealment is settled before
// the die is judged against armour class, so even a natural 20 can be lost to it.
void CQDSCreature::ResolveAttackRoll(CQDSObject* a_pTarget)
{
    if (a_pTarget == nullptr || m_pStats == nullptr) {
        return;
    }
    CQDSCombatRound& r_round = *m_pCombatRound;
    CQDSAttackData& r_attack = *r_round.GetCurrentAttack();
    const int l_bOffHand = r_round.IsOffHandAttack();
    const bool l_bRanged = r_attack.m_bRangedAttack != 0;
    const int32_t l_nRoll = CQDRules::RollDice(1, 20);
    const bool l_bDebug = GetCombatDebugging();
    if (l_bDebug) {
        r_attack.m_sAttackDebugText.Format("%s Attack Roll: %d", m_pStats->GetFullName().CStr(), l_nRoll);
    }
    CQDSCreature* l_pTarget = a_pTarget->AsServerCreature();
    int32_t l_nMod = 0;
    int32_t l_nAC = 0;
    // The sneak and death marks are set before anything is known about the outcome, so a mark on
    // the record does not mean that the attack hit.
    if (l_pTarget != nullptr && l_pTarget->m_pStats != nullptr) {
        l_nMod = m_pStats->GetAttackModifierVersus(l_pTarget);
        l_nAC = l_pTarget->m_pStats->GetArmorClassVersus(this, 0);
        ResolveSneakAttack(l_pTarget);
        ResolveDeathAttack(l_pTarget);
    } else {
        // A creature without stats is handled like a plain object. Clearing the pointer here is
        // what lets the later blocks read the target's stats without another check. Armour class
        // stays 0, so any total of 0 or more hits unless the die shows 1.
        l_pTarget = nullptr;
        l_nMod = m_pStats->GetAttackModifierVersus(nullptr);
        if (l_bDebug) {
            CTavString l_sPart;
            l_sPart.Format(" Versus AC %d", 0);
            r_attack.m_sAttackDebugText = r_attack.m_sAttackDebugText + l_sPart;
        }
    }
    // A marked attack is recorded as a 20 whatever the die showed, and skips miss chance, parry
    // and the critical roll.
    if (r_attack.m_bCoupDeGrace != 0) {
        r_attack.m_nToHitRoll = 20;
        r_attack.m_nToHitMod = l_nMod;
        r_attack.m_nAttackResult = CQDSAttackData::kResultCoupDeGrace;
        return;
    }
    r_attack.m_nToHitMod = l_nMod;
    r_attack.m_nToHitRoll = static_cast<uint8_t>(l_nRoll);
    const int32_t l_nTotal = l_nRoll + l_nMod;
    // A nonzero answer means the result is already written, and going on would overwrite it. The
    // second argument matters only for missile deflection.
    if (ResolveMissChance(a_pTarget, l_nTotal >= l_nAC ? 1 : 0) != 0) {
        return;
    }
    // A natural 20 cannot be parried.
    if (l_pTarget != nullptr && l_nRoll != 20 && l_pTarget->m_nCombatMode == 1 && l_pTarget->m_pCombatRound != nullptr) {
        CQDSCombatRound& r_defence = *l_pTarget->m_pCombatRound;
        const bool l_bArmed = IsRanged(EquippedItem(l_pTarget, kSlotRightHand));
        // Only melee attacks can be parried, and only by a defender whose right hand holds no
        // ranged weapon; an empty hand passes this test.
        if (r_defence.m_nParryActions > 0 && r_defence.m_bRoundPaused == 0 && l_pTarget->m_nConditionCode != 6 &&
            !l_bRanged && !l_bArmed) {
            const int32_t l_nParry = l_pTarget->m_pStats->GetSkillRank(kSkillParry, this, 0) + CQDRules::RollDice(1, 20);
            --r_defence.m_nParryActions;
            // A tie goes to the defender, and beating the attack by 10 or more also earns a
            // riposte. Against a total of 18, a parry of 18 to 27 only stops the blow, while 28
            // adds the riposte.
            if (l_nParry >= l_nTotal) {
                if (l_nParry - 10 >= l_nTotal) {
                    r_defence.AddRiposte(m_idSelf);
                }
                r_attack.m_nAttackResult = CQDSAttackData::kResultParried;
                return;
            }
            r_defence.AddParryAction();
        }
    }
    const bool l_bHit = l_nRoll != 1 && (l_nTotal >= l_nAC || l_nRoll == 20);
    if (!l_bHit) {
        r_attack.m_nAttackResult = CQDSAttackData::kResultMiss;
        // Holds the margin of the miss, capped to fit a byte: a total of 14 against armour class
        // 18 stores 4. A natural 1 stores 1 whatever the margin.
        r_attack.m_nMissedBy = static_cast<uint8_t>(l_nRoll == 1 ? 1 : std::min(255, std::abs(l_nTotal - l_nAC)));
        return;
    }
    r_attack.m_nAttackResult = CQDSAttackData::kResultHit;
    // The bare die is compared here, without the modifier, and the off hand has its own threat
    // value.
    if (l_nRoll < m_pStats->GetCriticalThreatRoll(l_bOffHand)) {
        return;
    }
    r_attack.m_bCriticalThreat = 1;
    const int32_t l_nConfirm = CQDRules::RollDice(1, 20);
    r_attack.m_nThreatRoll = static_cast<uint8_t>(l_nConfirm);
    // The confirmation reuses the modifier and armour class of the first roll, and a 1 or 20 has
    // no special meaning. With a modifier of 8 against 22 it takes a 14. Failing leaves a normal
    // hit with the threat still recorded.
    if (l_nConfirm + l_nMod < l_nAC) {
        return;
    }
    if (l_pTarget != nullptr) {
        CServerTavApp* l_pApp = GetServerTavApp();
        // On the easy settings criticals against the players' side count as normal hits.
        if (l_pApp != nullptr && l_pApp->GetDifficultyValue(0) == 1 && l_pTarget->GetIsPlayerControlled() &&
            !GetIsPlayerControlled()) {
            return;
        }
        if (l_pTarget->m_pStats->GetEffectImmunity(kImmunityCritical, this) != 0 ||
            HasFeat(*l_pTarget, kFeatCriticalImmunity)) {
            AddFeedback(r_attack, kFeedbackCriticalImmune, l_pTarget->m_idSelf);
            return;
        }
    }
    r_attack.m_nAttackResult = CQDSAttackData::kResultCritical;
}

// Returns 1 when the attack is already decided, by a miss chance or by deflection, and 0 when the
// caller should go on.
int CQDSCreature::ResolveMissChance(CQDSObject* a_pTarget, int a_bWouldHit)
{
    if (a_pTarget == nullptr) {
        return 0;
    }
    CQDSAttackData& r_attack = *m_pCombatRound->GetCurrentAttack();
    const bool l_bRanged = r_attack.m_bRangedAttack != 0;
    CQDSCreature* l_pTarget = a_pTarget->AsServerCreature();
    int32_t l_nMiss = 0;
    // Stopping at the first other type relies on effects of one type lying next to each other in
    // the list. The largest value counts; values are not added up.
    for (int32_t i = GetFirstEffectIndex(kEffectMissChance); i < m_lstEffects.num; ++i) {
        const CGameEffect* l_pEffect = m_lstEffects[i];
        if (l_pEffect->m_nType != kEffectMissChance) {
            break;
        }
        const int32_t l_nKind = l_pEffect->GetInteger(1);
        // Kind 2 limits the effect to ranged attacks, kind 3 to melee, and kind 1 to targets with
        // vision flag 0x2. Other kinds apply to every attack.
        const bool l_bApplies = l_nKind == 2   ? l_bRanged
                                : l_nKind == 3 ? !l_bRanged
                                : l_nKind == 1 ? l_pTarget != nullptr && (l_pTarget->m_nVisionFlags & 0x2) != 0
                                               : true;
        if (l_bApplies) {
            l_nMiss = std::max(l_nMiss, l_pEffect->GetInteger(0));
        }
    }
    int32_t l_nConceal = 0;
    if (l_pTarget != nullptr) {
        for (int32_t i = l_pTarget->GetFirstEffectIndex(kEffectConcealment); i < l_pTarget->m_lstEffects.num; ++i) {
            const CGameEffect* l_pEffect = l_pTarget->m_lstEffects[i];
            if (l_pEffect->m_nType != kEffectConcealment) {
                break;
            }
            const int32_t l_nKind = l_pEffect->GetInteger(4);
            if (MatchesVersus(*l_pEffect, 1, *this) && (l_nKind == 0 || l_nKind == (l_bRanged ? 2 : 3))) {
                l_nConceal = std::max(l_nConceal, l_pEffect->GetInteger(0));
            }
        }
        for (int32_t i = l_pTarget->GetFirstEffectIndex(kEffectInvisibility); i < l_pTarget->m_lstEffects.num; ++i) {
            const CGameEffect* l_pEffect = l_pTarget->m_lstEffects[i];
            if (l_pEffect->m_nType != kEffectInvisibility) {
                break;
            }
            // Either of two vision flags lets the attacker see through the effect. Flag 0x4 works
            // against both sorts, the other bit depends on the effect's first integer.
            const uint8_t l_nSees = l_pEffect->GetInteger(0) == 2 ? 0x2 | 0x4 : 0x1 | 0x4;
            if (MatchesVersus(*l_pEffect, 1, *this) && (m_nVisionFlags & l_nSees) == 0) {
                l_nConceal = 50;
            }
        }
        // Runs from the highest feat down, so the first one found is the strongest: 752 gives 50
        // and 748 gives 10.
        for (uint16_t l_nFeat = 752; l_nFeat >= 748; --l_nFeat) {
            if (HasFeat(*l_pTarget, l_nFeat)) {
                l_nConceal = std::max<int32_t>(l_nConceal, (l_nFeat - 747) * 10);
                break;
            }
        }
    }
    if (l_nMiss > 0 || l_nConceal > 0) {
        // Only the larger chance is rolled, and a tie is booked as the attacker's own miss chance.
        // With a chance of 50, rolls of 1 to 49 fail and 50 or more goes on.
        const bool l_bOwn = l_nMiss >= l_nConceal;
        const int32_t l_nChance = l_bOwn ? l_nMiss : l_nConceal;
        if (CQDRules::RollDice(1, 100) < l_nChance) {
            // A blind fighter gets a second roll; it is weighed against the target's concealment
            // in either case, the attacker's own miss chance included.
            const bool l_bRerolled = HasFeat(*this, kFeatBlindFight) && CQDRules::RollDice(1, 100) >= l_nConceal;
            if (!l_bRerolled) {
                r_attack.m_nAttackResult =
                    l_bOwn ? CQDSAttackData::kResultOwnMissChance : CQDSAttackData::kResultConcealed;
                r_attack.m_nConcealment = static_cast<uint8_t>(std::clamp(l_nChance, 0, 255));
                r_attack.m_nMissedBy = 1;
                return 1;
            }
        }
    }
    if (l_pTarget == nullptr || a_bWouldHit == 0 || !l_bRanged || l_pTarget->m_pCombatRound == nullptr) {
        return 0;
    }
    CQDSCombatRound& r_defence = *l_pTarget->m_pCombatRound;
    if (r_defence.m_bDeflectArrow == 0 || l_pTarget->GetFlatFooted() != 0 || !HasFeat(*l_pTarget, kFeatDeflectArrows)) {
        return 0;
    }
    const uint32_t l_oidRight = EquippedItem(l_pTarget, kSlotRightHand);
    // An empty right hand passes without a look at the left. Otherwise the left hand must be empty
    // and the weapon neither ranged nor of a size relation above 0.
    if (l_oidRight != QD_OBJECT_INVALID &&
        (EquippedItem(l_pTarget, kSlotLeftHand) != QD_OBJECT_INVALID || IsRanged(l_oidRight) ||
         GetWeaponSizeRelation(l_oidRight) > 0)) {
        return 0;
    }
    // Cleared before the save, so a failed attempt uses up the deflection as well.
    r_defence.m_bDeflectArrow = 0;
    if (l_pTarget->SavingThrowRoll(2, 20, 0, m_idSelf, 1, kFeatDeflectArrows, 1) != 1) {
        return 0;
    }
    r_attack.m_nAttackResult = CQDSAttackData::kResultParried;
    // Deflection shares the parried result, and this flag tells the two apart.
    r_attack.m_bAttackDeflected = 1;
    return 1;
}

namespace qdsattackroll_impl {

// Whether the attack catches the target unaware or flanked so that a sneak or death attack counts.
bool QualifiesForPrecision(CQDSCreature& r_attacker, CQDSCreature& r_target)
{
    const CQDSAttackData& a_attack = *r_attacker.m_pCombatRound->GetCurrentAttack();
    if (a_attack.m_nAttackType == 867 || a_attack.m_nAttackType == 868) {
        return false;
    }
    const bool l_bFar = a_attack.m_bRangedAttack != 0 && DistanceSquared(r_attacker, r_target) > kFarSquared;
    const CQDSPerceptionEntry* l_pEntry = r_target.GetPerceptionEntry(r_attacker.m_idSelf);
    bool l_bUnaware = true;
    // An attacker the target has not seen catches it unaware. One that is seen needs the target
    // flat-footed, and a shot from beyond 10 units never qualifies.
    if ((l_pEntry != nullptr && (l_pEntry->m_nFlags & CQDSPerceptionEntry::kSeen) != 0) || l_bFar) {
        l_bUnaware = r_target.GetFlatFooted() != 0 && !l_bFar;
    }
    bool l_bFlank = r_target.GetFlanked(&r_attacker) != 0 && !l_bFar;
    if (l_bFlank && HasFeat(r_target, kFeatImprovedUncannyDodge) && r_target.m_pStats != nullptr &&
        r_attacker.m_pStats != nullptr) {
        const int32_t l_nDefence =
            std::max<int32_t>(r_target.m_pStats->GetClassLevelById(8), r_target.m_pStats->GetClassLevelById(0));
        // The attacker needs at least the defender's level less 4, counted in class 8 alone, while
        // the defender uses the better of classes 8 and 0. Against level 10, level 6 still flanks
        // and level 5 does not. Unawareness is not affected.
        l_bFlank = r_attacker.m_pStats->GetClassLevelById(8) >= l_nDefence - 4;
    }
    return l_bUnaware || l_bFlank;
}

// The member pointer picks which mark to set, so both kinds of attack share one set of conditions.
// Immunity to criticals blocks the mark just as immunity to sneak attacks does.
void MarkPrecision(CQDSCreature& r_attacker, CQDSCreature& r_target, int32_t CQDSAttackData::*a_pFlag)
{
    if (!QualifiesForPrecision(r_attacker, r_target)) {
        return;
    }
    CQDSAttackData& r_attack = *r_attacker.m_pCombatRound->GetCurrentAttack();
    if (r_target.m_pStats != nullptr && (r_target.m_pStats->GetEffectImmunity(kImmunitySneak, &r_attacker) != 0 ||
                                         r_target.m_pStats->GetEffectImmunity(kImmunityCritical, &r_attacker) != 0 ||
                                         HasFeat(r_target, kFeatCriticalImmunity))) {
        AddFeedback(r_attack, kFeedbackSneakImmune, r_target.m_idSelf);
        return;
    }
    r_attack.*a_pFlag = 1;
}

}  // namespace qdsattackroll_impl

void CQDSCreature::ResolveSneakAttack(CQDSCreature* a_pTarget)
{
    // The feats are checked first, so an attacker without any of them never causes an immunity
    // message.
    if (a_pTarget != nullptr &&
        HasAnyFeat(*this, {{221, 221}, {345, 353}, {1032, 1041}, {460, 462}, {1008, 1016}, {1018, 1018}})) {
        MarkPrecision(*this, *a_pTarget, &CQDSAttackData::m_bSneakAttack);
    }
}

void CQDSCreature::ResolveDeathAttack(CQDSCreature* a_pTarget)
{
    if (a_pTarget != nullptr && HasAnyFeat(*this, {{455, 459}, {1004, 1006}, {1019, 1030}})) {
        // Uses its own flag, so one attack can carry both marks.
        MarkPrecision(*this, *a_pTarget, &CQDSAttackData::m_bDeathAttack);
    }
}

void CQDSCreature::ResolveCoupDeGrace(CQDSObject* a_pTarget)
{
    if (a_pTarget == nullptr) {
        return;
    }
    CQDSAttackData& r_attack = *m_pCombatRound->GetCurrentAttack();
    if (r_attack.m_bRangedAttack != 0 && DistanceSquared(*this, *a_pTarget) > kFarSquared) {
        return;
    }
    CQDSCreature* l_pTarget = a_pTarget->AsServerCreature();
    // Only a creature with condition code 8 or 9, at level 4 or below and not controlled by a
    // player, can be marked.
    if (l_pTarget != nullptr && l_pTarget->m_pStats != nullptr &&
        (l_pTarget->m_nConditionCode == 8 || l_pTarget->m_nConditionCode == 9) &&
        l_pTarget->m_pStats->GetLevel(0) <= 4 && !l_pTarget->GetIsPlayerControlled()) {
        r_attack.m_bCoupDeGrace = 1;
    }
}
