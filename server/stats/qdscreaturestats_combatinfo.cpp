// The combat summary a player's client shows (rebuilt whole whenever something feeding it changes)
// and the character sheet values copied into a client's snapshot group by group.
#include <algorithm>
#include <vector>

#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscombatinternal.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "serverstats/qdssheetvalues.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "tavbase/twoda.h"

namespace qdscombatinfo_impl {

// Builds a creature's combat summary from its bonus effects, equipped items and stats, and copies
// requested groups of character values into a sheet. The rebuild turns effects into modifier
// entries, adds those of the ammunition in use, settles which item counts as the off-hand weapon,
// and then fills the totals that depend on that choice. The sheet fill works from a bit mask and
// shares the stored summary with the rebuild, calling it when no summary exists yet. The helpers
// translate effect and item property values into the summary's small codes and clamp them to byte
// range.
constexpr uint16_t kEffectAttackIncrease = 10;
constexpr uint16_t kEffectDamageIncrease = 13;
constexpr uint8_t kInvalidWield = 0;
constexpr uint8_t kModifierTypeOther = 12;

// The summary's weapon-wield code of an effect's condition; 255 for a condition left out.
uint8_t WieldCode(int32_t a_nCondition, bool a_bDamage)
{
    // For attack effects, conditions 4 and 5 give 0 and not 255, so their entries are still added;
    // the callers skip an effect on 255 alone. Condition 6 has no case and is left out for both
    // lists.
    switch (a_nCondition) {
    case 0: return 6;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return a_bDamage ? 4 : kInvalidWield;
    case 5: return a_bDamage ? 5 : kInvalidWield;
    case 7: return 7;
    default: return 255;
    }
}

int8_t Clamp8(int32_t a_nValue)
{
    // Saturates where a plain cast would wrap: 200 becomes 127, not -56.
    return static_cast<int8_t>(std::clamp<int32_t>(a_nValue, -128, 127));
}

uint8_t ClampU8(int32_t a_nValue)
{
    return static_cast<uint8_t>(std::clamp<int32_t>(a_nValue, 0, 255));
}

// The caller gets a raw pointer and has to put it in a modifier list, as nothing here frees it.
// The damage type is not set here; the damage loop fills it in afterwards.
CQDCombatModifier* NewModifier(const CGameEffect& a_effect, uint16_t a_nIncreaseType, uint8_t a_nWield)
{
    auto* l_pEntry = new CQDCombatModifier;
    const int32_t l_nAmount = a_effect.GetInteger(0);
    // The sign comes from the effect's type. An amount of 3 gives 3 when the type equals the
    // increase type passed in, and -3 for any other type.
    l_pEntry->m_nModifier = Clamp8(a_effect.m_nType == a_nIncreaseType ? l_nAmount : -l_nAmount);
    l_pEntry->m_nWeaponWield = a_nWield;
    l_pEntry->m_nVersusRace = ClampU8(a_effect.GetInteger(2));
    l_pEntry->m_nVersusLawChaos = ClampU8(a_effect.GetInteger(3));
    l_pEntry->m_nVersusGoodEvil = ClampU8(a_effect.GetInteger(4));
    return l_pEntry;
}

uint8_t DamageModifierType(int32_t a_nFlags)
{
    // Flags above 7 go through the general flag index. The single bits 1, 2 and 4 map to 0, 1 and
    // 2, while zero, negative values and combinations such as 3 fall to the default, 12.
    if (a_nFlags > 7) {
        return ClampU8(CQDRules::GetFlagIndex(static_cast<uint32_t>(a_nFlags)));
    }
    switch (a_nFlags) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    default: return kModifierTypeOther;
    }
}

bool IsShield(int32_t a_nBaseItem)
{
    return a_nBaseItem == 14 || a_nBaseItem == 56 || a_nBaseItem == 57;
}

int32_t DamageRank(int32_t a_nCostValue)
{
    // Without rules, tables or the cost table each rank is 0, so no property outranks another and
    // all of them stay.
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    int32_t l_nRank = 0;
    if (l_pTables != nullptr && l_pTables->m_pIPRP_DAMAGECOST != nullptr) {
        l_pTables->m_pIPRP_DAMAGECOST->GetINTEntry(a_nCostValue, CTavString("Rank"), l_nRank);
    }
    return l_nRank;
}

bool IsAmmunitionBonus(uint16_t a_nType)
{
    // Type 20 lies inside the range 16 to 21 but is deliberately not matched, so it yields no
    // entry.
    return (a_nType >= 16 && a_nType <= 19) || a_nType == 21;
}

// Another property of the same type, subtype and parameter that is stronger.
bool IsOutranked(const CQDItemProperty& a_property, CQDSItem& r_ammunition)
{
    for (int32_t i = 0; i < r_ammunition.GetPassivePropertyCount(); ++i) {
        const CQDItemProperty& a_other = *r_ammunition.GetPassiveProperty(i);
        // The address test keeps a property from being compared with itself. The others must agree
        // in type, subtype and parameter, so bonuses against different targets or of different
        // damage kinds do not displace each other.
        if (&a_other == &a_property || a_other.m_nPropertyName != a_property.m_nPropertyName ||
            a_other.m_nSubType != a_property.m_nSubType || a_other.m_nParam1Value != a_property.m_nParam1Value) {
            continue;
        }
        // Type 21 compares raw cost values; the other types compare the "Rank" column, because a
        // higher cost row need not mean more damage. The comparison is strict, so two equal
        // properties both survive.
        const bool l_bStronger = a_property.m_nPropertyName == 21
                                     ? a_other.m_nCostValue > a_property.m_nCostValue
                                     : DamageRank(a_other.m_nCostValue) > DamageRank(a_property.m_nCostValue);
        if (l_bStronger) {
            return true;
        }
    }
    return false;
}

uint8_t LessTwoFromThree(int32_t a_nValue)
{
    // Closes a gap of two in the numbering: 3 becomes 1 and 5 becomes 3, while 0, 1 and 2 stay as
    // they are.
    return ClampU8(a_nValue >= 3 ? a_nValue - 2 : a_nValue);
}

void AddAmmunitionEntries(CQDCombatInformation& r_info, CQDSItem& r_weapon, CQDSItem& r_ammunition)
{
    for (int32_t i = 0; i < r_ammunition.GetPassivePropertyCount(); ++i) {
        const CQDItemProperty& a_property = *r_ammunition.GetPassiveProperty(i);
        const uint16_t l_nType = a_property.m_nPropertyName;
        // The filter runs before the allocation, so a skipped property leaves no entry behind.
        if (!IsAmmunitionBonus(l_nType) || IsOutranked(a_property, r_ammunition)) {
            continue;
        }
        auto* l_pEntry = new CQDCombatModifier;
        // Type 21 is a penalty stored as a positive cost, hence the negation: a cost of 2 gives
        // -2.
        l_pEntry->m_nModifier = Clamp8(l_nType == 21 ? -a_property.m_nCostValue : a_property.m_nCostValue);
        l_pEntry->m_nWeaponWield = 1;
        const uint16_t l_nSub = a_property.m_nSubType;
        switch (l_nType) {
        // The penalty has no damage kind of its own and takes that of the weapon firing the
        // ammunition. Type 16 keeps its kind in the subtype; for the others the subtype names the
        // opponent, so the kind comes from the parameter.
        case 21: l_pEntry->m_nModifierType = ClampU8(CQDRules::GetFlagIndex(r_weapon.GetDamageFlags())); break;
        case 16: l_pEntry->m_nModifierType = LessTwoFromThree(l_nSub); break;
        default: l_pEntry->m_nModifierType = LessTwoFromThree(a_property.m_nParam1Value); break;
        }
        if (l_nType == 18) {
            l_pEntry->m_nVersusRace = ClampU8(l_nSub);
        } else if (l_nType == 17) {
            (l_nSub > 3 ? l_pEntry->m_nVersusGoodEvil : l_pEntry->m_nVersusLawChaos) = ClampU8(l_nSub);
        } else if (l_nType == 19 && l_nSub <= 8) {
            // Subtypes 0 to 8 form a three by three grid: the quotient by 3 picks the law and
            // chaos code, the remainder the good and evil code. Subtype 5 gives 5 / 3 = 1 and 5 %
            // 3 = 2, so codes 1 and 5. The bound of 8 in the condition keeps both indexes inside
            // the arrays.
            static constexpr uint8_t kLawChaos[3] = {2, 1, 3};
            static constexpr uint8_t kGoodEvil[3] = {4, 1, 5};
            l_pEntry->m_nVersusLawChaos = kLawChaos[l_nSub / 3];
            l_pEntry->m_nVersusGoodEvil = kGoodEvil[l_nSub % 3];
        }
        r_info.m_lstDamageModifiers.Add(l_pEntry);
    }
}

}  // namespace qdscombatinfo_impl

void CQDSCreatureStats::UpdateCombatInformation()
{
    using namespace qdscombatinfo_impl;
    // Assigning the new object destroys the previous summary, so pointers into the old one must
    // not be kept across this call.
    m_pCombatInformation = std::make_unique<CQDCombatInformation>();
    CQDCombatInformation& r_info = *m_pCombatInformation;
    if (m_pOwner != nullptr) {
        CTavArrayList<CGameEffect*> l_lstEffects;
        m_pOwner->GetBonusEffectList(l_lstEffects, qdscombat::kEffectBonusAttack);
        for (int32_t i = 0; i < l_lstEffects.num; ++i) {
            // Attack effects hold their wield condition in integer 1. Damage effects hold it in
            // integer 5, since their integer 1 carries the damage flags.
            const uint8_t l_nWield = WieldCode(l_lstEffects[i]->GetInteger(1), false);
            if (l_nWield != 255) {
                r_info.m_lstAttackModifiers.Add(NewModifier(*l_lstEffects[i], kEffectAttackIncrease, l_nWield));
            }
        }
        m_pOwner->GetBonusEffectList(l_lstEffects, qdscombat::kEffectBonusDamage);
        for (int32_t i = 0; i < l_lstEffects.num; ++i) {
            const uint8_t l_nWield = WieldCode(l_lstEffects[i]->GetInteger(5), true);
            if (l_nWield != 255) {
                CQDCombatModifier* l_pEntry = NewModifier(*l_lstEffects[i], kEffectDamageIncrease, l_nWield);
                l_pEntry->m_nModifierType = DamageModifierType(l_lstEffects[i]->GetInteger(1));
                r_info.m_lstDamageModifiers.Add(l_pEntry);
            }
        }
    }
    r_info.m_nNumAttacks = GetAttacksPerRound();

    // Without an owner or equipment both hands stay null, and the code below takes the melee path.
    CQDSEquippedItems* l_pEquipped = m_pOwner != nullptr ? m_pOwner->m_pEquippedItems.get() : nullptr;
    CQDSItem* l_pRight = l_pEquipped != nullptr ? l_pEquipped->GetItemInSlot(qdscombat::kSlotRightHand) : nullptr;
    CQDSItem* l_pLeft = l_pEquipped != nullptr ? l_pEquipped->GetItemInSlot(qdscombat::kSlotLeftHand) : nullptr;
    const CQDBaseItem* l_pRightBase = l_pRight != nullptr ? l_pRight->GetBaseItem() : nullptr;
    const bool l_bRanged = l_pRightBase != nullptr && l_pRightBase->m_nWeaponRanged != 0;
    if (l_bRanged && l_pRightBase->m_nWeaponWield != qdscombat::kWieldThrown && g_pRules != nullptr &&
        g_pRules->m_pBaseItemArray != nullptr) {
        // The weapon's ranged value doubles as the base item row of its ammunition, and that row's
        // equipable slots tell where to look for it. Thrown weapons are excluded by the condition
        // above. The equipment pointer is valid here, because a ranged weapon was read from it.
        const CQDBaseItem* l_pAmmunitionBase = g_pRules->m_pBaseItemArray->GetBaseItem(l_pRightBase->m_nWeaponRanged);
        CQDSItem* l_pAmmunition = l_pAmmunitionBase != nullptr
                                      ? l_pEquipped->GetItemInSlot(l_pAmmunitionBase->m_nEquipableSlots)
                                      : nullptr;
        if (l_pAmmunition != nullptr) {
            AddAmmunitionEntries(r_info, *l_pRight, *l_pAmmunition);
        }
    }

    if (l_pLeft != nullptr) {
        const CQDBaseItem* l_pLeftBase = l_pLeft->GetBaseItem();
        // A shield or an item with weapon type 0 does not count as an off-hand weapon, and it also
        // keeps a double weapon in the right hand from counting as one.
        if (!IsShield(l_pLeft->m_nBaseItem) && l_pLeftBase != nullptr && l_pLeftBase->m_nWeaponType != 0) {
            r_info.m_bOffHandWeaponEquipped = 1;
            r_info.m_oidLeftEquipped = l_pLeft->m_idSelf;
        }
    } else if (l_pRightBase != nullptr && l_pRightBase->m_nWeaponWield == qdscombat::kWieldDouble) {
        // A double weapon with the left slot empty serves as its own off-hand weapon, so both ids
        // name the same item.
        r_info.m_bOffHandWeaponEquipped = 1;
        r_info.m_oidLeftEquipped = l_pRight->m_idSelf;
    }

    if (l_bRanged) {
        r_info.m_nOnHandAttackModifier = Clamp8(GetRangedAttackBonus(0, 0));
        r_info.m_nOnHandDamageModifier = Clamp8(GetRangedDamageBonus());
    } else {
        // Slot 255 asks for the right-hand weapon; 0 to 2 would select a creature weapon.
        r_info.m_nOnHandAttackModifier = Clamp8(GetMeleeAttackBonus(0, 0, 0));
        r_info.m_nOnHandDamageModifier = Clamp8(GetMeleeDamageBonus(0, 255));
    }
    r_info.m_oidRightEquipped = l_pRight != nullptr ? l_pRight->m_idSelf : CQDCombatInformation::kInvalidObjectId;
    // Must follow the off-hand decision above. Without an off-hand weapon the two modifiers keep
    // the values of the fresh summary.
    if (r_info.m_bOffHandWeaponEquipped != 0) {
        r_info.m_nOffHandAttackModifier = Clamp8(GetMeleeAttackBonus(1, 0, 0));
        r_info.m_nOffHandDamageModifier = Clamp8(GetMeleeDamageBonus(1, 255));
    }

    const int32_t l_nFailure =
        m_nArcaneSpellFailureEffects + m_nArcaneSpellFailureArmor + m_nArcaneSpellFailureShield;
    // The three sources are summed before clamping, so 60 + 50 shows as 100.
    r_info.m_nArcaneSpellFailure = static_cast<uint8_t>(std::clamp(l_nFailure, 0, 100));
    r_info.m_nSpellResistance = ClampU8(GetSpellResistance());
    // Negation turns the penalties into a positive amount: -5 and -2 are stored as 7.
    r_info.m_nArmorCheckPenalty = static_cast<uint8_t>(-(m_nArmorCheckPenalty + m_nShieldCheckPenalty));
    r_info.m_nUnarmedDamageDice = GetUnarmedDamageDice();
    r_info.m_nUnarmedDamageDie = GetUnarmedDamageDie();
    for (uint8_t l_nSlot = 0; l_nSlot < CQDCombatInformation::kCreatureWeapons; ++l_nSlot) {
        r_info.m_nCreatureDamageDice[l_nSlot] = GetCreatureDamageDice(l_nSlot);
        r_info.m_nCreatureDamageDie[l_nSlot] = GetCreatureDamageDie(l_nSlot);
        r_info.m_nCreatureDamageModifier[l_nSlot] = Clamp8(GetMeleeDamageBonus(0, l_nSlot));
    }
    r_info.m_nOnHandCriticalMultiplier = GetCriticalMultiplier(0);
    // Turns the lowest threatening roll back into a width: 19 gives 2, and 20 gives 1.
    r_info.m_nOnHandCriticalRange = static_cast<uint8_t>(21 - GetCriticalThreatRoll(0));
    // The off-hand critical values are set whether or not the off-hand flag is, unlike the
    // off-hand modifiers.
    r_info.m_nOffHandCriticalMultiplier = GetCriticalMultiplier(1);
    r_info.m_nOffHandCriticalRange = static_cast<uint8_t>(21 - GetCriticalThreatRoll(1));
}

void CQDSCreatureStats::FillSheetValues(uint32_t a_nMask, CQDSSheetValues& r_sheet)
{
    using Sheet = CQDSSheetValues;
    // Each group is written when its bit is set; fields of a group not asked for keep what the
    // sheet held before.
    if ((a_nMask & Sheet::kAbilities) != 0) {
        for (uint8_t a = 0; a < kAbilities; ++a) {
            r_sheet.m_aAbilities[a] = GetAbilityStat(a);
            r_sheet.m_aBaseAbilities[a] = m_aAbilityScores[a];
            r_sheet.m_aAbilityEffectBonus[a] = GetEffectAbilityBonus(a);
        }
        // Has to come after the loop, which would otherwise overwrite these three scores. While
        // polymorphed, the base strength, dexterity and constitution are the ones saved from
        // before the change.
        if (m_pOwner != nullptr && m_pOwner->m_bPolymorphed != 0) {
            r_sheet.m_aBaseAbilities[kAbilitySTR] = m_pOwner->m_nPrePolySTR;
            r_sheet.m_aBaseAbilities[kAbilityDEX] = m_pOwner->m_nPrePolyDEX;
            r_sheet.m_aBaseAbilities[kAbilityCON] = m_pOwner->m_nPrePolyCON;
        }
        r_sheet.m_nArmourDexterityDifference = GetDEXMod(1) - GetDEXMod(0);
    }
    if ((a_nMask & Sheet::kFortitude) != 0) {
        r_sheet.m_nFortitude = GetFortSavingThrow(0);
    }
    if ((a_nMask & Sheet::kWill) != 0) {
        r_sheet.m_nWill = GetWillSavingThrow(0);
    }
    if ((a_nMask & Sheet::kReflex) != 0) {
        r_sheet.m_nReflex = GetReflexSavingThrow(0);
    }
    if ((a_nMask & Sheet::kBaseFortitude) != 0) {
        r_sheet.m_nBaseFortitude = GetBaseFortSavingThrow();
    }
    if ((a_nMask & Sheet::kBaseWill) != 0) {
        r_sheet.m_nBaseWill = GetBaseWillSavingThrow();
    }
    if ((a_nMask & Sheet::kBaseReflex) != 0) {
        r_sheet.m_nBaseReflex = GetBaseReflexSavingThrow();
    }
    if ((a_nMask & Sheet::kExperience) != 0) {
        r_sheet.m_nExperience = m_nExperience;
    }
    if ((a_nMask & Sheet::kAttackBonus) != 0) {
        r_sheet.m_nBaseAttackBonus = GetBaseAttackBonus(0);
        r_sheet.m_bUnarmedAttackTable = GetUseUnarmedAttackTable(0);
    }
    if ((a_nMask & Sheet::kCombatSummary) != 0) {
        // An existing summary is copied as it stands, so a change shows up here after
        // UpdateCombatInformation has run again.
        if (m_pCombatInformation == nullptr) {
            UpdateCombatInformation();
        }
        r_sheet.m_combatInformation = *m_pCombatInformation;
    }
    if ((a_nMask & Sheet::kArmourClass) != 0) {
        r_sheet.m_nArmourClass = m_pOwner != nullptr ? m_pOwner->GetArmorClass() : 0;
    }
    // Without an owner the hit points stay untouched, whereas the armour class above is set to 0.
    if ((a_nMask & Sheet::kHitPoints) != 0 && m_pOwner != nullptr) {
        r_sheet.m_nCurrentHitPoints = m_pOwner->GetCurrentHitPoints(0);
        r_sheet.m_nMaxHitPoints = m_pOwner->GetMaxHitPoints(1);
    }
    if ((a_nMask & Sheet::kSkills) != 0) {
        const uint16_t l_nSkills = g_pRules != nullptr ? g_pRules->m_nNumSkills : 0;
        // Resizes and zeroes the list, so no ranks of an earlier fill remain; without rules it
        // ends up empty.
        r_sheet.m_aSkillRanks.assign(l_nSkills, 0);
        for (uint16_t s = 0; s < l_nSkills; ++s) {
            r_sheet.m_aSkillRanks[s] = GetSkillRank(s, nullptr, 0);
        }
    }
    if ((a_nMask & Sheet::kList) != 0) {
        CQDSMessage::CopyEffectIcons(m_pOwner, r_sheet.m_lstEntries, 1);
    }
    if ((a_nMask & Sheet::kFeats) != 0) {
        r_sheet.m_oidCreature = m_pOwner != nullptr ? m_pOwner->m_idSelf : QD_OBJECT_INVALID;
        // Copies the elements as a pointer range, replacing the sheet's old contents; a count of 0
        // gives an empty list.
        r_sheet.m_lstFeats.assign(m_lstFeats.element, m_lstFeats.element + m_lstFeats.num);
        r_sheet.m_lstBonusFeats.assign(m_lstBonusFeats.element, m_lstBonusFeats.element + m_lstBonusFeats.num);
    }
    if ((a_nMask & Sheet::kNegativeLevels) != 0) {
        // Holds one value per class entry, in the order of the creature's classes.
        r_sheet.m_aNegativeLevels.assign(m_nNumClasses, 0);
        for (uint8_t i = 0; i < m_nNumClasses; ++i) {
            r_sheet.m_aNegativeLevels[i] = GetClassNegativeLevels(i);
        }
    }
}
