// Base attack bonus, attacks per round, the attack modifier of one attack and the summary attack
// bonuses.
#include <algorithm>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscombatinternal.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscreaturestats.h"

namespace qdscreaturestats_attack {

using namespace qdscombat;

// Attack types that GetAttackModifierVersus exempts from some of the reductions for repeated
// attacks.
constexpr uint16_t kAttackCircleKick = 867;
constexpr uint16_t kAttackWhirlwind = 868;
constexpr uint16_t kAttackCleave = 391;
constexpr uint16_t kAttackSix = 6;
constexpr uint8_t kBaseItemKama = 40;

// Leaving out the square root means callers must compare against squared ranges, such as 25 for 5
// units and 100 for 10.
float SquaredDistance(const CQDSObject& a_first, const CQDSObject& a_second)
{
    const float l_fX = a_first.m_vPosition[0] - a_second.m_vPosition[0];
    const float l_fY = a_first.m_vPosition[1] - a_second.m_vPosition[1];
    const float l_fZ = a_first.m_vPosition[2] - a_second.m_vPosition[2];
    return l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ;
}

// Natural surroundings: area flag 4 set, 1 and 2 clear.
bool InNaturalTerrain(const CQDSCreature* a_pCreature)
{
    // The mask looks at the three lowest flags together, so 0x4 qualifies but 0x5 and 0x6 do not.
    // Higher flags are ignored, and no creature or no area counts as not natural.
    const CQDSArea* l_pArea = a_pCreature != nullptr ? a_pCreature->GetArea() : nullptr;
    return l_pArea != nullptr && (l_pArea->m_nFlags & 0x7) == 0x4;
}

// The two-weapon penalty of an on-hand (or, with a_bOffHand, an off-hand) attack.
int32_t TwoWeaponPenalty(const CQDSCreatureStats& a_stats, CQDSCreature* a_pOwner, bool a_bOffHand)
{
    const uint32_t l_oidOffHand = OffHandWeapon(a_pOwner);
    if (l_oidOffHand == QD_OBJECT_INVALID) {
        return 0;
    }
    const CQDBaseItem* l_pBase = GetCombatBaseItem(l_oidOffHand);
    // A double-wielded weapon counts as light whatever its size relation to the wielder.
    const bool l_bLight = a_pOwner->GetWeaponSizeRelation(l_oidOffHand) < 0 ||
                          (l_pBase != nullptr && l_pBase->m_nWeaponWield == kWieldDouble);
    if (!a_bOffHand) {
        // An off-hand item with no base item record or with weapon type 0 costs the main hand
        // nothing.
        if (l_pBase == nullptr || l_pBase->m_nWeaponType == 0) {
            return 0;
        }
        // Feat 41 eases both hands by 2, while feat 1 eases only the off hand, by 4. With a light
        // off-hand weapon and both feats, each hand ends at -2; with a heavier one, each ends at
        // -4.
        return (l_bLight ? -4 : -6) + (a_stats.HasFeat(41) != 0 ? 2 : 0);
    }
    return (l_bLight ? -8 : -10) + (a_stats.HasFeat(1) != 0 ? 4 : 0) + (a_stats.HasFeat(41) != 0 ? 2 : 0);
}

// Weapon of choice: +1 with feat 884, and with feat 1071 a third of the class-33 levels above 10.
int32_t WeaponOfChoiceBonus(const CQDSCreatureStats& a_stats, uint32_t a_oidWeapon)
{
    if (a_oidWeapon == QD_OBJECT_INVALID) {
        return 0;
    }
    // A negative base item must be turned away before the cast, which would make it a huge
    // unsigned number. The level share is a whole-number division: 13 levels add 1 and 16 add 2,
    // while 12 add nothing.
    const int32_t l_nBaseItem = GetCombatItemBaseItem(a_oidWeapon);
    if (l_nBaseItem < 0 || a_stats.GetWeaponOfChoice(static_cast<uint32_t>(l_nBaseItem)) == 0) {
        return 0;
    }
    int32_t l_nBonus = a_stats.HasFeat(884) != 0 ? 1 : 0;
    if (a_stats.HasFeat(1071) != 0) {
        l_nBonus += (static_cast<int32_t>(a_stats.GetClassLevelById(33)) - 10) / 3;
    }
    return l_nBonus;
}

// Returns the modifier and sets the matching debug format. The text is set on every path, so the
// caller can pass both to its adder without checking the mode.
int32_t CombatModePenalty(uint8_t a_nMode, const char*& r_pText)
{
    switch (a_nMode) {
    case 2: r_pText = " + %d (Power Attack To Hit Modifier)"; return -5;
    case 3: r_pText = " + %d (Improved Power Attack To Hit Modifier)"; return -10;
    case 5: r_pText = " + %d (Flurry Of Blows To Hit Modifier)"; return -2;
    case 6: r_pText = " + %d (Rapid Shot To Hit Modifier)"; return -2;
    case 7: r_pText = " + %d (Expertise To Hit Modifier)"; return -5;
    case 8: r_pText = " + %d (Improved Expertise To Hit Modifier)"; return -10;
    default: r_pText = ""; return 0;
    }
}

// GetAttackModifierVersus turns these animations into +4 for melee and -4 for ranged attacks. They
// share no number with the moving animations.
bool IsProneAnimation(int32_t a_nAnimation)
{
    return a_nAnimation == 5 || a_nAnimation == 7 || a_nAnimation == 32 || a_nAnimation == 33 || a_nAnimation == 36;
}

bool IsMovingAnimation(int32_t a_nAnimation)
{
    return a_nAnimation == 4 || a_nAnimation == 86 || a_nAnimation == 87;
}

}  // namespace qdscreaturestats_attack

using namespace qdscreaturestats_attack;

// ---- Base attack bonus and attacks per round ----

int32_t CQDSCreatureStats::GetBaseAttackBonus(int a_bPreEpicOnly) const
{
    // Each class contributes from its own table at its pre-epic level. The epic part is added once
    // for the whole creature, not per class, and only when the caller did not ask for the pre-epic
    // value.
    int32_t l_nTotal = 0;
    if (g_pRules != nullptr) {
        for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
            const uint8_t l_nClass = m_aClasses[i].m_nClass;
            if (l_nClass < g_pRules->m_nNumClasses) {
                l_nTotal += g_pRules->m_lstClasses[l_nClass].GetAttackBonus(GetPreEpicLevels(l_nClass, 0));
            }
        }
        const CQDTwoDimArrays* l_pArrays = g_pRules->GetTwoDimArrays();
        const uint8_t l_nEpic = GetPreEpicLevels(0, 1);
        if (a_bPreEpicOnly == 0 && l_pArrays != nullptr && l_nEpic > 0) {
            l_nTotal += l_pArrays->GetEpicBaseAttack(l_nEpic);
        }
    }
    // A nonzero override replaces the whole sum, even when only the pre-epic part was asked for or
    // the rules are absent.
    return m_nBaseAttackBonusOverride != 0 ? m_nBaseAttackBonusOverride : l_nTotal;
}

// Selects the faster attack progression: GetAttacksPerRound then grants an attack per 3 points of
// bonus instead of 5, and GetAttackModifierVersus lowers successive attacks by 3 instead of 5.
int CQDSCreatureStats::GetUseUnarmedAttackTable(int a_bIgnoreWeapon) const
{
    if (m_pOwner == nullptr || m_pOwner->GetCanUseUnarmouredBonus() == 0) {
        return 0;
    }
    const uint32_t l_oidRight = EquippedItem(m_pOwner, kSlotRightHand);
    // An empty right hand qualifies whatever the left hand holds. A right-hand item other than
    // base item 40 rules the table out.
    if (a_bIgnoreWeapon != 0 || l_oidRight == QD_OBJECT_INVALID ||
        GetCombatItemBaseItem(l_oidRight) != kBaseItemKama) {
        return l_oidRight == QD_OBJECT_INVALID ? 1 : 0;
    }
    const uint32_t l_oidLeft = EquippedItem(m_pOwner, kSlotLeftHand);
    if (l_oidLeft == QD_OBJECT_INVALID) {
        return 1;
    }
    // With base item 40 in the right hand, the left may be empty, hold another of the same kind,
    // or hold base item 15.
    const int32_t l_nLeft = GetCombatItemBaseItem(l_oidLeft);
    return l_nLeft == kBaseItemKama || l_nLeft == 15 ? 1 : 0;
}

uint8_t CQDSCreatureStats::GetAttacksPerRound() const
{
    // Epic levels are left out, so they add no attacks. The divisions round up: a base of 16 gives
    // 20 / 5 = 4 attacks, or 18 / 3 = 6 on the unarmed table. The limits turn a base of 0 into one
    // attack and an unarmed base of 20, which works out at 7, into 6.
    const int32_t l_nBase = GetBaseAttackBonus(1);
    const int32_t l_nAttacks = GetUseUnarmedAttackTable(0) != 0 ? (l_nBase + 2) / 3 : (l_nBase + 4) / 5;
    return static_cast<uint8_t>(std::clamp<int32_t>(l_nAttacks, 1, 6));
}

// ---- Attack modifier ----

int32_t CQDSCreatureStats::GetSpecialAttackModifier(CQDSCreature* a_pTarget)
{
    // The modifier depends on the attack now being resolved, so the result changes as the round
    // advances. With no current attack the type is 0, which gives 0.
    const CQDSAttackData* l_pAttack = CurrentAttack(m_pOwner);
    const uint16_t l_nType = l_pAttack != nullptr ? l_pAttack->m_nAttackType : 0;
    switch (l_nType) {
    case 9:
    case 16: {
        int32_t l_nModifier = 0;
        if (a_pTarget != nullptr) {
            const CQDBaseItem* l_pOwn = GetCombatBaseItem(EquippedItem(m_pOwner, kSlotRightHand));
            const CQDBaseItem* l_pTheirs = GetCombatBaseItem(EquippedItem(a_pTarget, kSlotRightHand));
            // Each step of weapon size is worth 4 points either way, and the comparison needs a
            // base item on both sides. Two steps larger gives 8 - 6 = 2 for type 9 and 8 - 4 = 4
            // for type 16; without the comparison only the -6 or -4 remains.
            if (l_pOwn != nullptr && l_pTheirs != nullptr) {
                l_nModifier = 4 * (static_cast<int32_t>(l_pOwn->m_nWeaponSize) - l_pTheirs->m_nWeaponSize);
            }
        }
        return l_nModifier + (l_nType == 9 ? -6 : -4);
    }
    case 17:
    case 23: return a_pTarget != nullptr ? -4 : 0;
    // Having any entry of class 5 removes the penalty; its level does not matter.
    case 39: return GetClassIndexById(5) != CQDSCreatureClass::kNone ? 0 : -4;
    case 31:
    case 65000:
    case 65001: return -4;
    // Types 301 and 472 mirror each other: the first needs a target at 30 or below on the
    // good-evil axis, the second one at 70 or above. These are the same cut points the alignment
    // bands use. A negative charisma modifier is passed on as it is.
    case 301:
        return a_pTarget != nullptr && a_pTarget->m_pStats != nullptr && a_pTarget->m_pStats->m_nGoodEvil <= 30
                   ? GetAbilityMod(kAbilityCHA)
                   : 0;
    case 472:
        return a_pTarget != nullptr && a_pTarget->m_pStats != nullptr && a_pTarget->m_pStats->m_nGoodEvil >= 70
                   ? GetAbilityMod(kAbilityCHA)
                   : 0;
    case CQDSCombatRound::kAttackOfOpportunity: return HasFeat(224) != 0 ? 4 : 0;
    default: return 0;
    }
}

// Resolves the modifier of the round's current attack and writes its breakdown into that attack's
// debug text. This is not a plain query: off-hand and extra attacks advance counters in the combat
// round, so a second call for the same attack starts from a lower base. Call it once per attack.
int32_t CQDSCreatureStats::GetAttackModifierVersus(CQDSCreature* a_pTarget)
{
    CQDSCombatRound* l_pRound = m_pOwner != nullptr ? m_pOwner->m_pCombatRound.get() : nullptr;
    // Stands in when there is no combat round, so that the code below can read an attack without
    // checking. Debug text written to it is lost on return.
    CQDSAttackData l_noAttack;
    CQDSAttackData& r_attack = l_pRound != nullptr ? *l_pRound->GetCurrentAttack() : l_noAttack;
    const bool l_bDebug = GetCombatDebugging();
    CTavString* l_pText = &r_attack.m_sAttackDebugText;
    const uint8_t l_nWeaponType = r_attack.m_nWeaponAttackType;
    const uint16_t l_nAttackType = r_attack.m_nAttackType;
    const bool l_bRanged = r_attack.m_bRangedAttack != 0;
    int32_t l_nTotal = 0;
    // Adds to the total and the debug text together so the two stay in step. Reductions are passed
    // as negative numbers.
    const auto l_add = [&](int32_t a_nValue, const char* a_pFormat) {
        l_nTotal += a_nValue;
        AppendDebug(l_pText, l_bDebug, a_pFormat, a_nValue);
    };

    // Base attack bonus, lowered for each further attack of the round.
    const int32_t l_nBab = GetBaseAttackBonus(0);
    int32_t l_nBase = l_nBab;
    if (l_nWeaponType == CQDSAttackData::kOffHand) {
        if (l_pRound != nullptr) {
            // The count is read before it is raised, so the first off-hand attack has no
            // reduction. With a base of 16 the off-hand attacks start from 16, then 11.
            l_nBase -= 5 * l_pRound->m_nOffHandTaken;
            ++l_pRound->m_nOffHandTaken;
        }
    } else if (l_nWeaponType == CQDSAttackData::kExtraOnHand || l_nWeaponType == CQDSAttackData::kExtraUnarmed) {
        if (l_pRound != nullptr) {
            // These three types strike at the full base, yet they still raise the count. An extra
            // attack that follows one of them is therefore 5 lower than it would otherwise be.
            if (l_nAttackType != kAttackCircleKick && l_nAttackType != kAttackWhirlwind &&
                l_nAttackType != kAttackCleave) {
                l_nBase -= 5 * l_pRound->m_nExtraTaken;
            }
            ++l_pRound->m_nExtraTaken;
        }
    } else if (l_nAttackType != CQDSCombatRound::kAttackOfOpportunity && l_nAttackType != kAttackSix &&
               l_nAttackType != kAttackCleave && l_pRound != nullptr) {
        // Other attacks are lowered by their position in the round, which this method reads but
        // does not advance. From a base of 15, positions 0, 1 and 2 give 15, 12 and 9 on the
        // unarmed table, or 15, 10 and 5 off it.
        l_nBase -= (GetUseUnarmedAttackTable(0) != 0 ? 3 : 5) * l_pRound->m_nCurrentAttack;
    }
    l_add(l_nBase, " + %d (Base Attack Bonus)");

    // Extra attacks carry weapon types of their own, so the two-weapon penalty does not reach
    // them.
    if (l_nWeaponType == CQDSAttackData::kOnHand || l_nWeaponType == CQDSAttackData::kOffHand) {
        l_add(TwoWeaponPenalty(*this, m_pOwner, l_nWeaponType == CQDSAttackData::kOffHand),
              " + %d (Offhand Attack Penalty)");
    }
    l_add(SizeModifier(m_pOwner != nullptr ? m_pOwner->m_nCreatureSize : 3), " + %d (Size Modifier)");
    const char* l_pModeText = "";
    const int32_t l_nMode = CombatModePenalty(m_pOwner != nullptr ? m_pOwner->m_nCombatMode : 0, l_pModeText);
    l_add(l_nMode, l_pModeText);
    l_add(GetSpecialAttackModifier(a_pTarget), " + %d (Special Attack To Hit Modifier)");
    l_add(HasFeat(198) != 0 && InNaturalTerrain(m_pOwner) ? 2 : 0, " + %d (Nature Sense Feat Bonus)");
    l_add(HasFeat(584) != 0 ? 1 : 0, " + %d (Epic Prowess Feat)");

    // The weapon follows from the attack's weapon type, so off-hand attacks are judged by their
    // own weapon. Without a round there is no weapon, and the checks below get the invalid id.
    const uint32_t l_oidWeapon =
        l_pRound != nullptr ? l_pRound->GetCurrentAttackWeapon(l_nWeaponType) : QD_OBJECT_INVALID;
    const CQDBaseItem* l_pWeaponBase = GetCombatBaseItem(l_oidWeapon);
    const int32_t l_nWeaponBaseItem = GetCombatItemBaseItem(l_oidWeapon);
    l_add(WeaponOfChoiceBonus(*this, l_oidWeapon), " + %d (Superior Weapon Focus)");
    l_add(a_pTarget != nullptr && HasFeat(855) != 0 && GetFavoredEnemyBonus(a_pTarget) >= 1 ? 2 : 0,
          " + %d (Bane Of Enemies Feat)");
    l_add(l_bRanged && HasFeat(250) != 0 && l_pWeaponBase != nullptr && l_pWeaponBase->m_nWeaponWield == kWieldThrown
              ? 1
              : 0,
          " + %d (Good Aim Feat)");
    // Tests the item in the right hand, not the weapon looked up for this attack.
    l_add(l_bRanged && m_nRace == 3 && GetCombatItemBaseItem(EquippedItem(m_pOwner, kSlotRightHand)) == 61 ? 1
                                                                                                                : 0,
          " + %d (Halfling Sling Bonus)");
    l_add(l_bRanged && (l_nWeaponBaseItem == 8 || l_nWeaponBaseItem == 11) ? ArrowEnchantment(*this) : 0,
          " + %d (Enchant Arrow Bonus)");
    if (a_pTarget != nullptr && a_pTarget->m_pStats != nullptr) {
        const uint16_t l_nRace = a_pTarget->m_pStats->m_nRace;
        // Each feat is tied to one race. A target has a single race, so this is +1 at most,
        // however many of the feats are present.
        const bool l_bTrained = (HasFeat(232) != 0 && l_nRace == 12) || (HasFeat(231) != 0 && l_nRace == 14) ||
                                (HasFeat(242) != 0 && l_nRace == 15);
        l_add(l_bTrained ? 1 : 0, " + %d (Offensive Training Bonus (vs Race))");
    }

    // The ability that drives the attack.
    const int32_t l_nDex = GetDEXMod(0);
    if (l_bRanged) {
        const int32_t l_nWis = GetAbilityMod(kAbilityWIS);
        // Wisdom replaces dexterity only when strictly higher, so a tie is logged as dexterity.
        // The finesse choice for melee below follows the same rule against strength.
        if (HasFeat(412) != 0 && l_nWis > l_nDex) {
            l_add(l_nWis, " + %d (Wis Modifier)");
        } else {
            l_add(l_nDex, " + %d (Dex Modifier)");
        }
    } else {
        const int32_t l_nStr = GetAbilityMod(kAbilitySTR);
        if (GetWeaponFinesse(l_oidWeapon) != 0 && l_nDex > l_nStr) {
            l_add(l_nDex, " + %d (Dex Modifier)");
        } else {
            l_add(l_nStr, " + %d (Str Modifier)");
        }
    }
    l_add(GetWeaponFocus(l_oidWeapon) != 0 ? 1 : 0, " + %d (Weapon Focus Bonus)");
    // Added on top of the ordinary focus, so a weapon with both gets +3.
    l_add(GetEpicWeaponFocus(l_oidWeapon) != 0 ? 2 : 0, " + %d (Epic Weapon Focus Bonus)");
    if (m_pOwner != nullptr) {
        l_add(m_pOwner->GetTotalEffectBonus(kEffectBonusAttack, a_pTarget, 0, 0, 0, 0, 255, 255,
                                            l_nWeaponType == CQDSAttackData::kOffHand ? 1 : 0),
              " + %d (Effect Attack Bonus)");
    }
    // Without a target the result still holds the base, ability, weapon and effect parts.
    // Everything below reads the target's state and depends on this check.
    if (a_pTarget == nullptr) {
        return l_nTotal;
    }

    // What the target's state gives.
    const int32_t l_nUnaware = l_bRanged || a_pTarget->m_pStats == nullptr || a_pTarget->m_pStats->HasFeat(408) == 0;
    // Feat 408 on the target cancels this bonus and the invisibility bonus for melee only; ranged
    // attacks keep both.
    l_add(a_pTarget->GetBlind() != 0 && l_nUnaware != 0 ? 2 : 0, " + %d (Target Blind)");
    l_add(m_pOwner != nullptr && m_pOwner->GetIsInvisibleTo(a_pTarget) != 0 && l_nUnaware != 0 ? 2 : 0,
          " + %d (Attacker Invisible)");
    const CQDSPerceptionEntry* l_pEntry = m_pOwner != nullptr ? m_pOwner->GetPerceptionEntry(a_pTarget->m_idSelf) : nullptr;
    // A target with no perception entry counts as unseen, and so does every target when there is
    // no owner.
    if (l_pEntry == nullptr || (l_pEntry->m_nFlags & CQDSPerceptionEntry::kSeen) == 0) {
        // Bypasses the adder because this format prints its own minus sign: the text needs a
        // positive 4 while the total must go down.
        l_nTotal -= 4;
        AppendDebug(l_pText, l_bDebug, " - %d (Can't see my target!)", 4);
    }
    const int32_t l_nAnimation = a_pTarget->m_nAnimation;
    // Movement matters only to ranged attacks. A melee attack on a moving target falls through to
    // the prone test, which no moving animation passes.
    if (l_bRanged && IsMovingAnimation(l_nAnimation)) {
        l_add(-2, " + %d (Moving Target)");
    } else if (IsProneAnimation(l_nAnimation)) {
        l_add(l_bRanged ? -4 : 4, " + %d (Target Prone)");
    }
    l_add(a_pTarget->m_nConditionCode == 6 ? 2 : 0, " + %d (Target Stunned)");
    const float l_fDistance = m_pOwner != nullptr ? SquaredDistance(*m_pOwner, *a_pTarget) : 0.0f;
    // The distance is squared, so a ranged attack gains from flanking only within 10 units; melee
    // has no such limit. Without an owner the distance is 0, which passes the range test.
    if (a_pTarget->GetFlanked(m_pOwner) != 0 && (!l_bRanged || l_fDistance <= 100.0f)) {
        l_add(2, " + %d (Target Flanked)");
    }
    if (l_bRanged) {
        // Feat 27 gives +1 within 5 units and, because the penalty sits in the other branch, also
        // spares the attacker the reduction for shooting in melee range.
        if (HasFeat(27) != 0) {
            l_add(l_fDistance <= 25.0f ? 1 : 0, " + %d (Point Blank Shot Attack Bonus)");
        } else if (m_pOwner != nullptr && a_pTarget->HasRangedWeapon() == 0) {
            const float l_fReach = a_pTarget->GetMaxAttackRange(m_pOwner->m_idSelf, 0, 0);
            // The reach is squared to match the distance. A target that reaches 3 units and stands
            // 2 away gives 9 >= 4, so the attack loses 4. Targets holding a ranged weapon are not
            // tested at all.
            if (l_fReach * l_fReach >= l_fDistance) {
                l_nTotal -= 4;
                AppendDebug(l_pText, l_bDebug, " -%d (Ranged Attack Within Melee Distance Penalty)", 4);
            }
        }
    }
    if (a_pTarget->m_pStats != nullptr) {
        // The value belongs to the target's stats but counts for whoever attacks it.
        l_add(a_pTarget->m_pStats->m_nEnemyAttackBonus, " + %d (Enemy Attack Bonus)");
    }
    return l_nTotal;
}

// ---- Summary bonuses ----

int32_t CQDSCreatureStats::GetMeleeAttackBonus(int a_bOffHand, int a_bIncludeBase, int a_bCreatureWeapon)
{
    // Works from equipment and feats alone, with no target and no combat round, so unlike
    // GetAttackModifierVersus it can be called repeatedly without moving the attack counters.
    const uint32_t l_oidWeapon = a_bOffHand != 0 ? OffHandWeapon(m_pOwner) : EquippedItem(m_pOwner, kSlotRightHand);
    const int32_t l_nStr = GetAbilityMod(kAbilitySTR);
    const int32_t l_nDex = GetDEXMod(0);
    // Creature weapons use strength even when finesse would favour dexterity.
    int32_t l_nTotal = GetWeaponFinesse(l_oidWeapon) != 0 && l_nDex > l_nStr && a_bCreatureWeapon == 0 ? l_nDex : l_nStr;
    // The flag governs attack effects as well as the base attack bonus; without it neither is
    // included.
    if (a_bIncludeBase != 0) {
        if (m_pOwner != nullptr) {
            l_nTotal += m_pOwner->GetTotalEffectBonus(a_bCreatureWeapon != 0 ? kEffectBonusCreatureAttack
                                                                            : kEffectBonusAttack,
                                                      nullptr, 0, 0, 0, 0, 255, 255, a_bOffHand);
        }
        l_nTotal += GetBaseAttackBonus(0);
    }
    const CQDBaseItem* l_pBase = GetCombatBaseItem(l_oidWeapon);
    // A ranged weapon in the chosen hand makes the melee figure 0. A creature weapon is unaffected
    // by what is held, but returns here with only ability, effects and base.
    if (l_pBase != nullptr && l_pBase->m_nWeaponRanged != 0) {
        return a_bCreatureWeapon != 0 ? l_nTotal : 0;
    }
    // For creature weapons the focus feats are looked up with the invalid id, and only when the
    // hand is empty.
    if (a_bCreatureWeapon == 0 || l_oidWeapon == QD_OBJECT_INVALID) {
        const uint32_t l_oidFocus = a_bCreatureWeapon != 0 ? QD_OBJECT_INVALID : l_oidWeapon;
        l_nTotal += (GetWeaponFocus(l_oidFocus) != 0 ? 1 : 0) + (GetEpicWeaponFocus(l_oidFocus) != 0 ? 2 : 0);
    }
    l_nTotal += (HasFeat(198) != 0 && InNaturalTerrain(m_pOwner) ? 2 : 0) + (HasFeat(584) != 0 ? 1 : 0);
    // Weapon of choice and the two-weapon penalty depend on held weapons, so creature weapons stop
    // before them.
    if (a_bCreatureWeapon != 0) {
        return l_nTotal;
    }
    l_nTotal += WeaponOfChoiceBonus(*this, EquippedItem(m_pOwner, kSlotRightHand));
    return l_nTotal + TwoWeaponPenalty(*this, m_pOwner, a_bOffHand != 0);
}

int32_t CQDSCreatureStats::GetRangedAttackBonus(int a_bIncludeBase, int a_bBaseOnly)
{
    const uint32_t l_oidWeapon = EquippedItem(m_pOwner, kSlotRightHand);
    const CQDBaseItem* l_pBase = GetCombatBaseItem(l_oidWeapon);
    // An empty hand passes this test; only a held item that is not ranged gives 0. The base-only
    // form skips the test and so gives a figure whatever is held.
    if (l_oidWeapon != QD_OBJECT_INVALID && a_bBaseOnly == 0 && (l_pBase == nullptr || l_pBase->m_nWeaponRanged == 0)) {
        return 0;
    }
    int32_t l_nTotal = 0;
    if (a_bIncludeBase != 0) {
        if (m_pOwner != nullptr) {
            l_nTotal += m_pOwner->GetTotalEffectBonus(kEffectBonusAttack, nullptr, 0, 0, 0, 0, 255, 255, 0);
        }
        l_nTotal += GetBaseAttackBonus(0);
    }
    const int32_t l_nDex = GetDEXMod(0);
    const int32_t l_nWis = GetAbilityMod(kAbilityWIS);
    // The base-only form uses dexterity even if wisdom is higher and feat 412 is present. It
    // returns just below, before anything that depends on the weapon.
    l_nTotal += HasFeat(412) != 0 && l_nWis > l_nDex && a_bBaseOnly == 0 ? l_nWis : l_nDex;
    if (a_bBaseOnly != 0) {
        return l_nTotal;
    }
    const int32_t l_nBaseItem = GetCombatItemBaseItem(l_oidWeapon);
    l_nTotal += ArrowEnchantment(*this) + (GetWeaponFocus(l_oidWeapon) != 0 ? 1 : 0) +
                (GetEpicWeaponFocus(l_oidWeapon) != 0 ? 2 : 0);
    // The +1 for a thrown weapon needs its base item, so an empty hand does not get it.
    l_nTotal += HasFeat(250) != 0 && l_pBase != nullptr && l_pBase->m_nWeaponWield == kWieldThrown ? 1 : 0;
    l_nTotal += m_nRace == 3 && l_nBaseItem == 61 ? 1 : 0;
    return l_nTotal;
}
