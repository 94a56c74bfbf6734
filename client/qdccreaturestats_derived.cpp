// The values of the client's statistics that follow from others: ability modifiers, saves, armour
// class, skill totals, base attack bonus, first-level hit points, spells per day and the combat
// summary's computed entries.
#include <algorithm>
#include <string>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/consolefunc.h"
#include "qdccreaturestats_rules.h"
#include "tavbase/twoda.h"

namespace qdccreaturestats_rules {

int ExpansionPresent(uint8_t a_nExpansion)
{
    if (a_nExpansion == 0) {
        return 1;
    }
    const CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && l_pApp->HasExpansion(a_nExpansion, 1) != 0 ? 1 : 0;
}

int32_t SizeCategoryOfRace(uint16_t a_nRace)
{
    constexpr int32_t kMedium = 3;
    const CQDRace* l_pRace = Race(a_nRace);
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    if (l_pRace == nullptr || l_pArrays == nullptr || l_pArrays->m_pAppearance == nullptr) {
        return kMedium;
    }
    int32_t l_nSize = kMedium;
    // A result of 0 from the table lookup means that no entry was read. The medium size is then
    // returned explicitly, so the answer does not depend on what the call left in l_nSize.
    if (l_pArrays->m_pAppearance->GetINTEntry(l_pRace->m_nDefaultAppearance, CTavString("SIZECATEGORY"), l_nSize) ==
        0) {
        return kMedium;
    }
    return l_nSize;
}

int8_t RaceAdjustment(uint16_t a_nRace, int a_nAbility)
{
    const CQDRace* l_pRace = Race(a_nRace);
    if (l_pRace == nullptr) {
        return 0;
    }
    switch (a_nAbility) {
    case CQDCCreatureStats::kStrength:
        return l_pRace->m_nSTRAdjust;
    case CQDCCreatureStats::kDexterity:
        return l_pRace->m_nDEXAdjust;
    case CQDCCreatureStats::kConstitution:
        return l_pRace->m_nCONAdjust;
    case CQDCCreatureStats::kIntelligence:
        return l_pRace->m_nINTAdjust;
    case CQDCCreatureStats::kWisdom:
        return l_pRace->m_nWISAdjust;
    case CQDCCreatureStats::kCharisma:
        return l_pRace->m_nCHAAdjust;
    default:
        return 0;
    }
}

uint8_t EffectiveScore(uint8_t a_nBase, int8_t a_nAdjustment)
{
    // The sum is made in int and clamped before narrowing. A base of 3 with an adjustment of -4 is
    // -1 and becomes 0; a plain cast would wrap it to 255.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(a_nBase) + a_nAdjustment, 0, 255));
}

bool IsPreparedCaster(uint8_t a_nClass)
{
    // These classes get their memorized places from UpdateMemorizedSlotCounts. Classes 1 and 9
    // also have a casting ability below but are left out here, because their castings are counted
    // per level. A class added here needs an entry in CastingAbility too, or its places come out
    // as 0.
    return a_nClass == 2 || a_nClass == 3 || a_nClass == 6 || a_nClass == 7 || a_nClass == 10;
}

int CastingAbility(uint8_t a_nClass)
{
    switch (a_nClass) {
    case 1:
    case 9:
        return CQDCCreatureStats::kCharisma;
    case 2:
    case 3:
    case 6:
    case 7:
        return CQDCCreatureStats::kWisdom;
    case 10:
        return CQDCCreatureStats::kIntelligence;
    default:
        // -1 marks a class without a casting ability. It must be tested before it is used as an
        // index into the abilities, as GetSpellsPerDay does.
        return -1;
    }
}

}  // namespace qdccreaturestats_rules

namespace qdccreaturestats_derived {

using namespace qdccreaturestats_rules;

constexpr uint8_t kMonkClass = 5;
constexpr uint8_t kShifterClass = 37;
constexpr uint16_t kFeatWisdomArmourClass = 260;
constexpr uint16_t kFeatWeaponFinesse = 42;
constexpr uint16_t kFeatWeaponFocusUnarmed = 100;
constexpr uint16_t kFeatWeaponSpecializationUnarmed = 138;
constexpr uint16_t kFeatImprovedCriticalUnarmed = 62;
// The starting hit die of combat debugging: a line of the screen's text overlay, for 5 seconds.
constexpr int kHitDieTextRow = 1;
constexpr float kHitDieTextSeconds = 5.0f;

// The slots of the record that are in use: the class count, never more than the three slots.
uint8_t UsedSlots(const CQDCCreatureStats& a_stats)
{
    return std::min<uint8_t>(a_stats.m_nNumClasses, CQDCCreatureStats::kClassSlots);
}

// The sum of the class tables' attack bonuses at the levels of the slots in use.
uint32_t ClassAttackBonusSum(const CQDCCreatureStats& a_stats)
{
    uint32_t l_nSum = 0;
    for (uint8_t i = 0; i < UsedSlots(a_stats); ++i) {
        // A slot whose class the rules do not know adds nothing, and the remaining slots still
        // count.
        if (const CQDClass* l_pClass = Class(a_stats.m_ClassInfo[i].m_nClass)) {
            l_nSum += l_pClass->GetAttackBonus(a_stats.m_ClassInfo[i].m_nLevel);
        }
    }
    return l_nSum;
}

bool IsSpellCaster(uint8_t a_nClass)
{
    const CQDClass* l_pClass = Class(a_nClass);
    return l_pClass != nullptr && l_pClass->m_bIsSpellCasterClass != 0;
}

}  // namespace qdccreaturestats_derived

int8_t CQDCCreatureStats::GetAbilityModifier(uint8_t a_nScore)
{
    // The halving comes before the subtraction, so odd scores round down on both sides of 10: 9
    // gives 4 - 5 = -1, 11 gives 0 and 18 gives 4. Subtracting 10 first would turn 9 into 0, since
    // integer division rounds toward zero.
    return static_cast<int8_t>(a_nScore / 2 - 5);
}

int8_t CQDCCreatureStats::GetDEXModifier() const
{
    // The separate bonus is added to the modifier, not to the score: a score of 15 with a bonus of
    // 1 gives 2 + 1 = 3. Code that needs dexterity should come through here, or it misses that
    // bonus.
    return static_cast<int8_t>(GetAbilityModifier(m_anAbilities[kDexterity]) + m_nDexModifierBonus);
}

int8_t CQDCCreatureStats::GetSkillKeyAbilityModifier(uint16_t a_nSkill) const
{
    const CQDSkill* l_pSkill = qdccreaturestats_rules::Skill(a_nSkill);
    if (l_pSkill == nullptr) {
        return 0;
    }
    // The listed cases double as a range check, since the key ability is then used as an index.
    // Dexterity has its own case so that m_nDexModifierBonus is counted; an unknown ability gives
    // 0.
    switch (l_pSkill->m_nKeyAbility) {
    case kStrength:
    case kConstitution:
    case kIntelligence:
    case kWisdom:
    case kCharisma:
        return GetAbilityModifier(m_anAbilities[l_pSkill->m_nKeyAbility]);
    case kDexterity:
        return GetDEXModifier();
    default:
        return 0;
    }
}

void CQDCCreatureStats::SetSkillRank(uint16_t a_nSkill, int8_t a_nRank)
{
    if (a_nSkill >= m_anSkillRanks.size() || a_nSkill >= m_anSkillTotals.size()) {
        return;
    }
    m_anSkillRanks[a_nSkill] = a_nRank;
    const CQDSkill* l_pSkill = qdccreaturestats_rules::Skill(a_nSkill);
    const bool l_bUntrained = l_pSkill != nullptr && l_pSkill->m_bUntrained != 0;
    // Rank 4 with a key ability of 14 gives 4 + 2 = 6. At rank 0 a skill that works untrained
    // still shows the ability modifier, while one that needs training shows 0.
    m_anSkillTotals[a_nSkill] =
        l_bUntrained || a_nRank != 0 ? static_cast<uint8_t>(a_nRank + GetSkillKeyAbilityModifier(a_nSkill)) : 0;
}

// Totals are stored, not worked out on reading, and the ability setters below do not refresh them.
// After a change of ability they stay as they were until this runs.
void CQDCCreatureStats::UpdateSkillTotals()
{
    for (uint16_t i = 0; i < m_anSkillRanks.size(); ++i) {
        SetSkillRank(i, m_anSkillRanks[i]);
    }
}

int16_t CQDCCreatureStats::GetArmorClass(int32_t a_bWithWisdom) const
{
    const int8_t l_nWisdom = GetAbilityModifier(m_anAbilities[kWisdom]);
    // Wisdom is added on reading and is never stored in m_nArmorClass, so repeated calls do not
    // pile it up. It needs the flag to be exactly 1, the feat and a positive modifier; low wisdom
    // therefore does not lower the value.
    if (a_bWithWisdom == 1 && HasFeat(qdccreaturestats_derived::kFeatWisdomArmourClass, true) && l_nWisdom > 0) {
        return static_cast<int16_t>(m_nArmorClass + l_nWisdom);
    }
    return m_nArmorClass;
}

uint8_t CQDCCreatureStats::GetBaseAttackBonus() const
{
    // A stored value has priority over the class tables. It stays in force until
    // UpdateCombatSummary puts the marker back, after which the sum is worked out anew on each
    // call.
    if (m_nBaseAttackBonus != kAttackBonusNotComputed) {
        return m_nBaseAttackBonus;
    }
    return static_cast<uint8_t>(qdccreaturestats_derived::ClassAttackBonusSum(*this));
}

uint8_t CQDCCreatureStats::GetHitDie(uint8_t a_nSlot, uint8_t a_nClass) const
{
    // A slot in use answers with its own class and a_nClass is ignored. For a slot beyond the
    // class count, or one still empty, a_nClass is taken, so the die can be asked for before the
    // class count has been raised.
    uint8_t l_nClass = a_nSlot < kClassSlots && a_nSlot < m_nNumClasses ? m_ClassInfo[a_nSlot].m_nClass : a_nClass;
    if (l_nClass == QD_CLASS_NONE) {
        l_nClass = a_nClass;
    }
    if (l_nClass == QD_CLASS_NONE) {
        return 0;
    }
    if (l_nClass == qdccreaturestats_derived::kShifterClass) {
        // The class's hit die grows with the feats of its path; the strongest owned one counts.
        static constexpr std::pair<uint16_t, uint8_t> s_aFeatDice[] = {{987, 12}, {1044, 10}, {1043, 8}, {1042, 6}};
        // The pairs run from the largest die to the smallest, so the first owned feat is the
        // strongest; with feats 1043 and 1044 the answer is 10. A new pair must keep that order.
        // Without any of them the class table's die below applies.
        for (const auto& [l_nFeat, l_nDie] : s_aFeatDice) {
            if (HasFeat(l_nFeat, true)) {
                return l_nDie;
            }
        }
    }
    const CQDClass* l_pClass = qdccreaturestats_rules::Class(l_nClass);
    return l_pClass != nullptr ? l_pClass->m_nHitDie : 0;
}

uint8_t CQDCCreatureStats::GetSpellsPerDay(uint8_t a_nSlot, uint8_t a_nLevel) const
{
    using namespace qdccreaturestats_rules;
    using qdccreaturestats_derived::IsSpellCaster;
    const uint8_t l_nClass = GetClass(a_nSlot);
    const int l_nAbility = CastingAbility(l_nClass);
    const CQDClass* l_pClass = Class(l_nClass);
    // The reads of m_ClassInfo[a_nSlot] further down have no range check. An out-of-range slot has
    // to leave here, by way of the QD_CLASS_NONE that GetClass answers for it.
    if (l_nAbility < 0 || l_pClass == nullptr) {
        return 0;
    }
    const uint8_t l_nScore = m_anAbilities[l_nAbility];
    const int l_nModifier = GetAbilityModifier(l_nScore);
    // A spell level needs an ability score of at least 10 plus that level: level 3 needs 13. Below
    // that there are no spells at all, whatever the class table grants.
    if (l_nScore < a_nLevel + 10) {
        return 0;
    }
    int l_nBonus = 0;
    if (a_nLevel != 0 && l_nModifier >= 1 && l_nModifier >= a_nLevel) {
        // One extra spell for each level up to the modifier, and one more for every 4 points above
        // it. A modifier of 5 gives 1 + 4 / 4 = 2 at level 1 and 1 + 0 = 1 at level 5. Level 0
        // gets none.
        l_nBonus = 1 + (l_nModifier - a_nLevel) / 4;
    }
    // A chosen school adds one spell at each level that gets this far, level 0 included.
    if (l_nClass == 10 && m_ClassInfo[a_nSlot].m_nSchool != 0) {
        l_nBonus += 1;
    }

    // Classes that cast nothing themselves may raise the caster level of this class; a third
    // class of the same kind of magic that outranks this slot takes that raise instead.
    const bool l_bArcane = CQDRules::IsArcaneClass(l_nClass) != 0;
    const uint8_t l_nSlots = qdccreaturestats_derived::UsedSlots(*this);
    uint32_t l_nExtra = 0;
    for (uint8_t i = 0; i < l_nSlots; ++i) {
        const CQDClass* l_pOther = Class(m_ClassInfo[i].m_nClass);
        // Classes that cast themselves are skipped, because their levels count for their own slot
        // and do not raise this one.
        if (i == a_nSlot || l_pOther == nullptr || l_pOther->m_bIsSpellCasterClass != 0) {
            continue;
        }
        // The rate tells how many levels of the other class are worth one caster level, separately
        // for arcane and other magic. Zero means that it raises nothing, and leaving here also
        // keeps it out of the division below.
        const uint8_t l_nRate = l_bArcane ? l_pOther->m_nArcSpellLvlMod : l_pOther->m_nDivSpellLvlMod;
        if (l_nRate == 0) {
            continue;
        }
        bool l_bDropped = false;
        // A rival for the raise can exist only when all three slots are in use: one is this slot,
        // one is the raising class, and the third is the candidate.
        if (l_nSlots == kClassSlots) {
            for (uint8_t j = 0; j < kClassSlots; ++j) {
                if (j == i || j == a_nSlot) {
                    continue;
                }
                const uint8_t l_nThird = m_ClassInfo[j].m_nClass;
                const bool l_bSameKind =
                    IsSpellCaster(l_nThird) && (CQDRules::IsArcaneClass(l_nThird) != 0) == l_bArcane;
                const uint8_t l_nThirdLevel = m_ClassInfo[j].m_nLevel;
                const uint8_t l_nOwnLevel = m_ClassInfo[a_nSlot].m_nLevel;
                // The higher level takes the raise, and at equal levels the higher slot does. With
                // slots 0 and 2 both at level 5, the call for slot 0 drops the raise and the call
                // for slot 2 keeps it, so it is counted once.
                if (l_bSameKind && (l_nThirdLevel > l_nOwnLevel || (l_nThirdLevel == l_nOwnLevel && a_nSlot < j))) {
                    l_bDropped = true;
                }
            }
        }
        if (!l_bDropped) {
            // Rounded up: 5 levels at a rate of 2 give (5 + 2 - 1) / 2 = 3 caster levels, and a
            // rate of 1 gives all 5.
            l_nExtra += (m_ClassInfo[i].m_nLevel + l_nRate - 1) / l_nRate;
        }
    }
    const uint8_t l_nCasterLevel = static_cast<uint8_t>(m_ClassInfo[a_nSlot].m_nLevel + l_nExtra);
    const uint8_t l_nGain = l_pClass->GetSpellGain(l_nCasterLevel, a_nLevel);
    // 255 in the gain table means that this caster level has no access to the spell level, so the
    // bonus must not be added. A gain of 0 does mean access, and the bonus alone then counts.
    if (l_nGain == 255) {
        return 0;
    }
    return static_cast<uint8_t>(l_nGain + l_nBonus);
}

void CQDCCreatureStats::UpdateMemorizedSlotCounts()
{
    // Every slot in use is redone, not just a changed one, because the level of one class can
    // raise the spells of another. Abilities, classes and levels must be up to date before the
    // call.
    for (uint8_t i = 0; i < qdccreaturestats_derived::UsedSlots(*this); ++i) {
        if (!qdccreaturestats_rules::IsPreparedCaster(m_ClassInfo[i].m_nClass)) {
            continue;
        }
        for (uint8_t l_nLevel = 0; l_nLevel < kSpellLevels; ++l_nLevel) {
            m_ClassInfo[i].SetNumberMemorizedSpellSlots(l_nLevel, GetSpellsPerDay(i, l_nLevel));
        }
    }
}

// The effective save is rebuilt from the base value each time, so repeated calls do not add the
// modifier twice. The will and reflex saves work the same way.
void CQDCCreatureStats::UpdateFortitudeSave()
{
    m_nFortitudeSave = static_cast<int8_t>(m_nBaseFortitudeSave + GetAbilityModifier(m_anAbilities[kConstitution]));
}

void CQDCCreatureStats::UpdateWillSave()
{
    m_nWillSave = static_cast<int8_t>(m_nBaseWillSave + GetAbilityModifier(m_anAbilities[kWisdom]));
}

void CQDCCreatureStats::UpdateReflexSave()
{
    m_nReflexSave = static_cast<int8_t>(m_nBaseReflexSave + GetDEXModifier());
}

void CQDCCreatureStats::UpdateCombatSummary()
{
    // The marker is set before the early return, so GetBaseAttackBonus goes back to the class
    // tables even for a creature without a combat summary.
    m_nBaseAttackBonus = kAttackBonusNotComputed;
    if (m_pCombatInformation.get() == nullptr) {
        return;
    }
    CQDCombatInformation& r_info = *m_pCombatInformation;
    r_info.m_nNumAttacks = ComputeNumAttacks();
    r_info.m_nOnHandAttackModifier = ComputeOnHandAttackModifier();
    r_info.m_nOnHandDamageModifier = ComputeOnHandDamageModifier();
    r_info.m_nUnarmedDamageDice = ComputeUnarmedDamageDice();
    r_info.m_nUnarmedDamageDie = ComputeUnarmedDamageDie();
    r_info.m_nOnHandCriticalRange = ComputeOnHandCriticalRange();
}

void CQDCCreatureStats::SetSTRBase(uint8_t a_nScore)
{
    m_anBaseAbilities[kStrength] = a_nScore;
    // The racial adjustment is applied at the moment of the call, so the race must be set before
    // the base scores. The same holds for the five setters that follow.
    m_anAbilities[kStrength] =
        qdccreaturestats_rules::EffectiveScore(a_nScore, qdccreaturestats_rules::RaceAdjustment(m_nRace, kStrength));
    UpdateCombatSummary();
}

void CQDCCreatureStats::SetDEXBase(uint8_t a_nScore)
{
    m_anBaseAbilities[kDexterity] = a_nScore;
    m_anAbilities[kDexterity] =
        qdccreaturestats_rules::EffectiveScore(a_nScore, qdccreaturestats_rules::RaceAdjustment(m_nRace, kDexterity));
    UpdateReflexSave();
    // Armour class is rebuilt from 10 and replaces whatever was stored: a modifier of 3 gives 13.
    // The effective score must already be in place, as this line and the reflex save both read it.
    m_nArmorClass = static_cast<int16_t>(10 + GetDEXModifier());
    UpdateCombatSummary();
}

void CQDCCreatureStats::SetCONBase(uint8_t a_nScore)
{
    m_anBaseAbilities[kConstitution] = a_nScore;
    m_anAbilities[kConstitution] = qdccreaturestats_rules::EffectiveScore(
        a_nScore, qdccreaturestats_rules::RaceAdjustment(m_nRace, kConstitution));
    // Hit points follow constitution only for a fresh first-level creature. With levels or
    // experience gained the maximum is left alone, and the fortitude save alone is refreshed.
    if (GetTotalLevel() == 1 && m_nExperience == 0) {
        // The hit points field keeps the hit die; what constitution adds shows in the maximum.
        const int l_nHitPoints =
            std::max(1, m_nBaseHitPoints + GetAbilityModifier(m_anAbilities[kConstitution]));
        // A base of 8 with constitution 14 gives 10. A base of 4 with constitution 1 would give -1
        // and is held at 1.
        m_nMaxHitPoints = static_cast<int16_t>(l_nHitPoints);
        m_nPregameCurrentHitPoints = static_cast<int16_t>(l_nHitPoints);
    }
    UpdateFortitudeSave();
}

void CQDCCreatureStats::SetINTBase(uint8_t a_nScore)
{
    m_anBaseAbilities[kIntelligence] = a_nScore;
    m_anAbilities[kIntelligence] = qdccreaturestats_rules::EffectiveScore(
        a_nScore, qdccreaturestats_rules::RaceAdjustment(m_nRace, kIntelligence));
    // Spells per day depend on the ability score, so the places are recounted after the new score
    // is stored. Wisdom and charisma do the same.
    UpdateMemorizedSlotCounts();
}

void CQDCCreatureStats::SetWISBase(uint8_t a_nScore)
{
    m_anBaseAbilities[kWisdom] = a_nScore;
    m_anAbilities[kWisdom] =
        qdccreaturestats_rules::EffectiveScore(a_nScore, qdccreaturestats_rules::RaceAdjustment(m_nRace, kWisdom));
    UpdateWillSave();
    UpdateMemorizedSlotCounts();
}

void CQDCCreatureStats::SetCHABase(uint8_t a_nScore)
{
    m_anBaseAbilities[kCharisma] = a_nScore;
    m_anAbilities[kCharisma] =
        qdccreaturestats_rules::EffectiveScore(a_nScore, qdccreaturestats_rules::RaceAdjustment(m_nRace, kCharisma));
    UpdateMemorizedSlotCounts();
}

void CQDCCreatureStats::SetClass(uint8_t a_nSlot, uint8_t a_nClass)
{
    if (a_nSlot >= kClassSlots) {
        return;
    }
    m_ClassInfo[a_nSlot].m_nClass = a_nClass;
    UpdateReflexSave();
    UpdateWillSave();
    UpdateFortitudeSave();
    // The zero base serves as the "not started" sign, so the first call with a known hit die fills
    // the hit points and later class changes keep them.
    if (m_nBaseHitPoints == 0) {
        // A creature without levels yet starts with the full hit die of its first class.
        const uint8_t l_nHitDie = GetHitDie(a_nSlot, a_nClass);
        if (CombatDebugging() == 1) {
            const std::string l_sLine = "Starting HitDie: " + std::to_string(l_nHitDie);
            PostString(l_sLine.c_str(), 0, qdccreaturestats_derived::kHitDieTextRow,
                       qdccreaturestats_derived::kHitDieTextSeconds);
        }
        // The bare die goes into the base, and constitution enters the maximum only. SetCONBase
        // adds its modifier to this base again, so a base that already contained it would count it
        // twice.
        m_nBaseHitPoints = l_nHitDie;
        const int l_nHitPoints = std::max(1, l_nHitDie + GetAbilityModifier(m_anAbilities[kConstitution]));
        m_nMaxHitPoints = static_cast<int16_t>(l_nHitPoints);
        m_nPregameCurrentHitPoints = static_cast<int16_t>(l_nHitPoints);
    }
    UpdateMemorizedSlotCounts();
    UpdateCombatSummary();
}

// Hands out a reference, so callers read and write the same switch. It is one value shared by all
// creatures and starts at 0.
int32_t& CQDCCreatureStats::CombatDebugging()
{
    static int32_t s_nSwitch = 0;
    return s_nSwitch;
}

void CQDCCreatureStats::SetClassLevel(uint8_t a_nSlot, uint8_t a_nLevel)
{
    if (a_nSlot >= kClassSlots) {
        return;
    }
    // The level is stored first, because the spell places and the combat summary below are worked
    // out from it. Hit points are not changed here.
    m_ClassInfo[a_nSlot].m_nLevel = a_nLevel;
    UpdateReflexSave();
    UpdateWillSave();
    UpdateFortitudeSave();
    UpdateMemorizedSlotCounts();
    UpdateCombatSummary();
}

uint8_t CQDCCreatureStats::GetMonkLevel() const
{
    uint8_t l_nLevel = 0;
    for (uint8_t i = 0; i < qdccreaturestats_derived::UsedSlots(*this); ++i) {
        if (m_ClassInfo[i].m_nClass == qdccreaturestats_derived::kMonkClass) {
            // The search does not stop at a match, so the last slot holding this class decides.
            // Zero means that no slot in use has it.
            l_nLevel = m_ClassInfo[i].m_nLevel;
        }
    }
    return l_nLevel;
}

uint8_t CQDCCreatureStats::ComputeNumAttacks() const
{
    const uint32_t l_nSum = qdccreaturestats_derived::ClassAttackBonusSum(*this);
    bool l_bMonk = false;
    for (uint8_t i = 0; i < qdccreaturestats_derived::UsedSlots(*this); ++i) {
        l_bMonk = l_bMonk || m_ClassInfo[i].m_nClass == qdccreaturestats_derived::kMonkClass;
    }
    // Both divisions round up. A sum of 6 gives (6 + 4) / 5 = 2 attacks, and a sum of 11 gives 3.
    // The monk's step is 3, so a sum of 7 gives (7 + 2) / 3 = 3. The clamp below turns the 0 of a
    // zero sum into one attack.
    const uint32_t l_nAttacks = l_bMonk ? (l_nSum + 2) / 3 : (l_nSum + 4) / 5;
    return static_cast<uint8_t>(std::clamp<uint32_t>(l_nAttacks, 1, 255));
}

int8_t CQDCCreatureStats::ComputeOnHandAttackModifier() const
{
    const int8_t l_nStrength = GetAbilityModifier(m_anAbilities[kStrength]);
    int l_nModifier = l_nStrength;
    // Dexterity replaces strength only when it is better, so the feat never costs anything. With
    // strength 10 and dexterity 16 the modifier is 3, and the unarmed focus feat makes it 4.
    if (HasFeat(qdccreaturestats_derived::kFeatWeaponFinesse, true) && GetDEXModifier() > l_nStrength) {
        l_nModifier = GetDEXModifier();
    }
    if (HasFeat(qdccreaturestats_derived::kFeatWeaponFocusUnarmed, true)) {
        l_nModifier += 1;
    }
    return static_cast<int8_t>(l_nModifier);
}

int8_t CQDCCreatureStats::ComputeOnHandDamageModifier() const
{
    // Damage stays with strength even when the attack above uses dexterity.
    int l_nModifier = GetAbilityModifier(m_anAbilities[kStrength]);
    if (HasFeat(qdccreaturestats_derived::kFeatWeaponSpecializationUnarmed, true)) {
        l_nModifier += 2;
    }
    return static_cast<int8_t>(l_nModifier);
}

uint8_t CQDCCreatureStats::ComputeUnarmedDamageDice() const
{
    const bool l_bSmall = qdccreaturestats_rules::SizeCategoryOfRace(m_nRace) <= 2;
    // This threshold belongs with the last return of ComputeUnarmedDamageDie: from level 16 a
    // small creature rolls two dice of 6, others one die of 20. Changing one without the other
    // breaks the pair.
    return l_bSmall && GetMonkLevel() >= 16 ? 2 : 1;
}

uint8_t CQDCCreatureStats::ComputeUnarmedDamageDie() const
{
    const bool l_bSmall = qdccreaturestats_rules::SizeCategoryOfRace(m_nRace) <= 2;
    const uint8_t l_nLevel = GetMonkLevel();
    // Level 0 stands for a creature without the monk class and gets the smallest dice. The tests
    // then go upward, so each one needs just its upper limit: level 8 fails the test for 7 and is
    // caught by the one for 11.
    if (l_nLevel == 0) {
        return l_bSmall ? 2 : 3;
    }
    if (l_nLevel <= 3) {
        return l_bSmall ? 4 : 6;
    }
    if (l_nLevel <= 7) {
        return l_bSmall ? 6 : 8;
    }
    if (l_nLevel <= 11) {
        return l_bSmall ? 8 : 10;
    }
    if (l_nLevel <= 15) {
        return l_bSmall ? 10 : 12;
    }
    return l_bSmall ? 6 : 20;
}

uint8_t CQDCCreatureStats::ComputeOnHandCriticalRange() const
{
    return HasFeat(qdccreaturestats_derived::kFeatImprovedCriticalUnarmed, true) ? 2 : 1;
}
