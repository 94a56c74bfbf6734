// Abilities and saving throws, spell resistance, class bonuses, statistics by number, effect
// immunity and movement rate.
#include "serverstats/qdscreaturestats.h"

#include <algorithm>
#include <cmath>

#include "gamerules/qdclass.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverobject/gameeffect.h"
#include "tavbase/twoda.h"

namespace qdscreaturestats_abilities {

constexpr uint8_t kEffectBonusSave = 3;
constexpr uint8_t kEffectBonusAbility = 4;
// These two fill the skill and ability arguments of an effect query that is not about a skill or
// an ability.
constexpr uint8_t kNoSkill = 255;
constexpr uint8_t kNoAbilityIndex = 255;
constexpr uint8_t kCombatModeKeepsDexterity = 11;
constexpr uint32_t kSlotChest = 0x2;
constexpr uint16_t kEffectImmunity = 22;
// Serves twice in GetEffectImmunity: as the race of an effect that is not tied to one, and as the
// race assumed when there is no opponent to look at.
constexpr uint8_t kAnyRace = 28;

// The race table's adjustment for an ability index (its columns run STR, DEX, INT, CHA, WIS, CON).
int32_t RacialAdjustment(const CQDRace& a_race, uint8_t a_nAbility)
{
    switch (a_nAbility) {
    case CQDSCreatureStats::kAbilitySTR: return a_race.m_nSTRAdjust;
    case CQDSCreatureStats::kAbilityDEX: return a_race.m_nDEXAdjust;
    case CQDSCreatureStats::kAbilityCON: return a_race.m_nCONAdjust;
    case CQDSCreatureStats::kAbilityINT: return a_race.m_nINTAdjust;
    case CQDSCreatureStats::kAbilityWIS: return a_race.m_nWISAdjust;
    case CQDSCreatureStats::kAbilityCHA: return a_race.m_nCHAAdjust;
    default: return 0;
    }
}

// One feat and what it adds. BaseSave adds up every feat held from a table, while
// GetSpellResistance stops at the first.
struct FeatBonus {
    uint16_t m_nFeat;
    int8_t m_nAmount;
};

// Feats within a save table stack: 14 and 583 together give 6 on fortitude. Feat 248 stands in all
// three tables and so raises each save by 1.
constexpr FeatBonus kFortFeats[] = {{14, 2}, {248, 1}, {388, 1}, {583, 4}};
constexpr FeatBonus kWillFeats[] = {{22, 2}, {248, 1}, {380, 1}, {388, 1}, {695, 4}};
constexpr FeatBonus kReflexFeats[] = {{24, 2}, {248, 1}, {386, 1}, {585, 4}};

// Spell resistance feats, strongest first: the first one held counts.
constexpr FeatBonus kSpellResistanceFeats[] = {{708, 20}, {707, 18}, {706, 16}, {705, 14}, {704, 12},
                                               {703, 10}, {702, 8},  {701, 6},  {700, 4},  {699, 2}};

// Pairs a base item number with the feat that marks it as the weapon of choice.
struct WeaponFeat {
    uint32_t m_nBaseItem;
    uint16_t m_nFeat;
};

constexpr WeaponFeat kWeaponOfChoice[] = {
    {0, 925},  {1, 928},  {2, 931},  {3, 940},  {4, 935},  {5, 936},  {9, 921},  {10, 933},
    {12, 943}, {13, 929}, {18, 932}, {22, 920}, {28, 919}, {32, 941}, {33, 942}, {35, 937},
    {37, 934}, {38, 930}, {40, 880}, {41, 939}, {42, 881}, {47, 922}, {50, 923}, {51, 926},
    {53, 927}, {55, 938}, {58, 924}, {60, 879}, {95, 1079}, {108, 959}, {111, 1000}};

// A statistic value that travels as a float, within [lo, hi] before it is cut to an integer;
// anything that is not a number counts as 0.
int32_t ClampStatValue(float a_fValue, int32_t a_nLow, int32_t a_nHigh)
{
    // This test must come first: both comparisons below are false for such a value, and casting it
    // to an integer is undefined.
    if (std::isnan(a_fValue)) {
        return std::clamp<int32_t>(0, a_nLow, a_nHigh);
    }
    if (a_fValue <= static_cast<float>(a_nLow)) {
        return a_nLow;
    }
    // The bounds are checked before the cast, so it only sees values that fit. As a float
    // 2147483647 rounds up to 2147483648, and the equality here catches that too. Within -128 to
    // 127, 200 gives 127 and 12.9 gives 12.
    if (a_fValue >= static_cast<float>(a_nHigh)) {
        return a_nHigh;
    }
    return static_cast<int32_t>(a_fValue);
}

// Alignment kinds of a creature: law-chaos 3 chaotic, 1 neutral, 2 lawful; good-evil 5 evil,
// 1 neutral, 4 good.
int32_t LawChaosKind(uint16_t a_nValue)
{
    // Both ends are inclusive: 30 is still chaotic, 31 to 69 neutral, and 70 already lawful.
    // GoodEvilKind cuts its scale at the same points.
    return a_nValue <= 30 ? 3 : (a_nValue < 70 ? 1 : 2);
}

int32_t GoodEvilKind(uint16_t a_nValue)
{
    return a_nValue <= 30 ? 5 : (a_nValue < 70 ? 1 : 4);
}

}  // namespace qdscreaturestats_abilities

using namespace qdscreaturestats_abilities;

// ---- Abilities ----

int32_t CQDSCreatureStats::GetEffectAbilityBonus(uint8_t a_nAbility) const
{
    return m_pOwner != nullptr
               ? m_pOwner->GetTotalEffectBonus(kEffectBonusAbility, nullptr, 0, 0, 0, 0, kNoSkill, a_nAbility, 0)
               : 0;
}

// True when some movement state bit is set but neither 0x2 nor 0x4 is, unless the combat mode is
// the exempt one. State 0x1 counts as held, 0x3 does not. ComputeAbilityScore then drops dexterity
// to 3.
bool CQDSCreatureStats::IsHeld() const
{
    return m_pOwner != nullptr && m_pOwner->m_nMovementState != 0 && (m_pOwner->m_nMovementState & 0x6) == 0 &&
           m_pOwner->m_nCombatMode != kCombatModeKeepsDexterity;
}

// Adds the base score, effects and race, then keeps the sum between 3 and 255. A base of 14 with 4
// from effects and -2 from race gives 16. An unknown ability gives 0, and unknown races or missing
// rules add nothing.
uint8_t CQDSCreatureStats::ComputeAbilityScore(uint8_t a_nAbility) const
{
    if (a_nAbility >= kAbilities) {
        return 0;
    }
    if (a_nAbility == kAbilityDEX && IsHeld()) {
        return 3;
    }
    int32_t l_nSum = m_aAbilityScores[a_nAbility] + GetEffectAbilityBonus(a_nAbility);
    const CQDRules* l_pRules = Rules();
    if (l_pRules != nullptr && m_nRace < l_pRules->m_nNumRaces) {
        l_nSum += RacialAdjustment(l_pRules->m_lstRaces[m_nRace], a_nAbility);
    }
    return static_cast<uint8_t>(l_nSum < 4 ? 3 : std::min<int32_t>(l_nSum, 255));
}

uint8_t CQDSCreatureStats::GetAbilityStat(uint8_t a_nAbility) const
{
    return ComputeAbilityScore(a_nAbility);
}

// Rounds down on both sides of 10. Integer division cuts towards zero, so (9 - 10) / 2 would give
// 0; starting from 11 below 10 makes 9 and 8 give -1, 7 give -2 and 3 give -4.
int8_t CQDSCreatureStats::CalcStatModifier(uint8_t a_nScore)
{
    const int32_t l_nScore = a_nScore;
    return static_cast<int8_t>(l_nScore >= 10 ? (l_nScore - 10) / 2 : (l_nScore - 11) / 2);
}

// The modifiers are a stored copy that the saves, armour and dexterity code read. A change in
// effects, race or held state shows there only after this runs for the ability or
// ComputeDerivedValues runs for all of them.
void CQDSCreatureStats::RefreshAbilityModifier(uint8_t a_nAbility)
{
    if (a_nAbility < kAbilities) {
        m_aAbilityMods[a_nAbility] = CalcStatModifier(ComputeAbilityScore(a_nAbility));
    }
}

void CQDSCreatureStats::ComputeDerivedValues()
{
    for (uint8_t a = 0; a < kAbilities; ++a) {
        RefreshAbilityModifier(a);
    }
}

// Stores a base score and updates what hangs on it: encumbrance for strength, spell slots for the
// three mental abilities, and hit points for constitution when asked. The returned modifier
// belongs to the full score with effects and race, not to a_nScore alone. An unknown ability
// changes nothing and returns 0.
int8_t CQDSCreatureStats::SetAbilityBase(uint8_t a_nAbility, uint8_t a_nScore, int a_bAdjustHitPoints)
{
    if (a_nAbility >= kAbilities) {
        return 0;
    }
    const bool l_bHitPoints = a_nAbility == kAbilityCON && a_bAdjustHitPoints != 0 && m_pOwner != nullptr;
    // The old maximum must be read before the score is stored, or the difference added to the
    // current hit points below would be 0.
    const int32_t l_nMaxBefore = l_bHitPoints ? m_pOwner->GetMaxHitPoints(1) : 0;
    m_aAbilityScores[a_nAbility] = a_nScore;
    RefreshAbilityModifier(a_nAbility);
    switch (a_nAbility) {
    case kAbilitySTR:
        if (m_pOwner != nullptr) {
            m_pOwner->UpdateEncumbranceState(1);
        }
        break;
    case kAbilityCON:
        if (l_bHitPoints) {
            m_pOwner->m_nCurrentHitPoints += m_pOwner->GetMaxHitPoints(1) - l_nMaxBefore;
        }
        break;
    case kAbilityINT:
    case kAbilityWIS:
    case kAbilityCHA: RecomputeSpellSlots(a_nAbility); break;
    default: break;
    }
    return m_aAbilityMods[a_nAbility];
}

int8_t CQDSCreatureStats::SetSTRBase(uint8_t a_nScore)
{
    return SetAbilityBase(kAbilitySTR, a_nScore, 0);
}

int8_t CQDSCreatureStats::SetDEXBase(uint8_t a_nScore)
{
    return SetAbilityBase(kAbilityDEX, a_nScore, 0);
}

int8_t CQDSCreatureStats::SetCONBase(uint8_t a_nScore, int a_bAdjustHitPoints)
{
    return SetAbilityBase(kAbilityCON, a_nScore, a_bAdjustHitPoints);
}

int8_t CQDSCreatureStats::SetINTBase(uint8_t a_nScore)
{
    return SetAbilityBase(kAbilityINT, a_nScore, 0);
}

int8_t CQDSCreatureStats::SetWISBase(uint8_t a_nScore)
{
    return SetAbilityBase(kAbilityWIS, a_nScore, 0);
}

int8_t CQDSCreatureStats::SetCHABase(uint8_t a_nScore)
{
    return SetAbilityBase(kAbilityCHA, a_nScore, 0);
}

// Returns -1 when no armour is worn or there is no equipment, so that it differs from a worn item
// whose armour value is 0.
int32_t CQDSCreatureStats::GetBodyArmorClass() const
{
    if (m_pOwner == nullptr || m_pOwner->m_pEquippedItems == nullptr) {
        return -1;
    }
    const CQDSItem* l_pArmor = m_pOwner->m_pEquippedItems->GetItemInSlot(kSlotChest);
    return l_pArmor != nullptr ? l_pArmor->m_nArmorValue : -1;
}

// Reads the stored modifier and, on request, limits it by the worn armour. Armour value 0 or
// below, a missing table and an absent or non-positive entry leave it unlimited.
int8_t CQDSCreatureStats::GetDEXMod(int a_bArmorCap) const
{
    const int8_t l_nModifier = m_aAbilityMods[kAbilityDEX];
    if (a_bArmorCap == 0) {
        return l_nModifier;
    }
    const int32_t l_nArmorClass = GetBodyArmorClass();
    const CQDRules* l_pRules = Rules();
    if (l_nArmorClass <= 0 || l_pRules == nullptr || l_pRules->GetTwoDimArrays() == nullptr ||
        l_pRules->GetTwoDimArrays()->m_pArmor == nullptr) {
        return l_nModifier;
    }
    int32_t l_nCap = 0;
    // The armour value is the row of the armour table.
    if (l_pRules->GetTwoDimArrays()->m_pArmor->GetINTEntry(l_nArmorClass, CTavString("DEXBONUS"), l_nCap) == 0 ||
        l_nCap <= 0) {
        return l_nModifier;
    }
    // The limit only takes away from a good modifier: with a limit of 3, a modifier of 5 becomes 3
    // while -1 stays -1.
    return static_cast<int8_t>(std::min<int32_t>(l_nModifier, l_nCap));
}

// ---- Saving throws ----

int8_t CQDSCreatureStats::BaseSave(int a_nSave) const
{
    const CQDRules* l_pRules = Rules();
    int32_t l_nTotal = 0;
    if (l_pRules != nullptr) {
        for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
            const uint8_t l_nClass = m_aClasses[i].m_nClass;
            if (l_nClass >= l_pRules->m_nNumClasses) {
                continue;
            }
            const CQDClass& l_class = l_pRules->m_lstClasses[l_nClass];
            // The class tables are read only for levels up to the 20th of the character; the rest
            // comes from the epic tables below, so no level is counted twice.
            const uint8_t l_nLevel = GetPreEpicLevels(l_nClass, 0);
            l_nTotal += a_nSave == 1 ? l_class.GetFortSave(l_nLevel)
                                     : (a_nSave == 2 ? l_class.GetRefSave(l_nLevel) : l_class.GetWillSave(l_nLevel));
        }
        // With the epic flag set the class number is ignored, and the 0 is just a filler. A
        // character of level 23 gets 3 here.
        const uint8_t l_nEpic = GetPreEpicLevels(0, 1);
        if (const CQDTwoDimArrays* l_pArrays = l_pRules->GetTwoDimArrays()) {
            l_nTotal += a_nSave == 1 ? l_pArrays->GetEpicFortSave(l_nEpic)
                                     : (a_nSave == 2 ? l_pArrays->GetEpicRefSave(l_nEpic) : l_pArrays->GetEpicWillSave(l_nEpic));
        }
    }
    const auto l_addFeats = [&](const auto& a_table) {
        for (const FeatBonus& l_bonus : a_table) {
            if (HasFeat(l_bonus.m_nFeat) != 0) {
                l_nTotal += l_bonus.m_nAmount;
            }
        }
    };
    if (a_nSave == 1) {
        l_addFeats(kFortFeats);
    } else if (a_nSave == 2) {
        l_addFeats(kReflexFeats);
    } else {
        l_addFeats(kWillFeats);
    }
    // Feat 217 adds charisma only when it is positive, so a poor score does not lower the save.
    // The part for feat 473 in SharedSaveParts takes the modifier with its sign.
    if (HasFeat(217) != 0 && m_aAbilityMods[kAbilityCHA] > 0) {
        l_nTotal += m_aAbilityMods[kAbilityCHA];
    }
    // The sum is kept in 32 bits and limited only at the end, so the narrowing to 8 bits cannot
    // flip its sign.
    return static_cast<int8_t>(std::clamp<int32_t>(l_nTotal, -128, 127));
}

int8_t CQDSCreatureStats::GetBaseFortSavingThrow() const
{
    return BaseSave(1);
}

int8_t CQDSCreatureStats::GetBaseReflexSavingThrow() const
{
    return BaseSave(2);
}

int8_t CQDSCreatureStats::GetBaseWillSavingThrow() const
{
    return BaseSave(3);
}

namespace qdscreaturestats_abilities {

// The parts every full save shares: feat 382, and the charisma modifier with feat 473.
int32_t SharedSaveParts(const CQDSCreatureStats& a_stats)
{
    int32_t l_nTotal = a_stats.HasFeat(382) != 0 ? 1 : 0;
    if (a_stats.HasFeat(473) != 0) {
        l_nTotal += a_stats.GetAbilityMod(CQDSCreatureStats::kAbilityCHA);
    }
    return l_nTotal;
}

// Asks the owner for the effects on one save. Callers that want the value without effects pass
// a_bNoEffects and get 0 from here.
int32_t EffectSave(CQDSCreature* a_pOwner, uint8_t a_nSaveType, int a_bNoEffects)
{
    if (a_bNoEffects != 0 || a_pOwner == nullptr) {
        return 0;
    }
    return a_pOwner->GetTotalEffectBonus(kEffectBonusSave, nullptr, 0, 0, a_nSaveType, 0, kNoSkill, kNoAbilityIndex, 0);
}

}  // namespace qdscreaturestats_abilities

// Setting a_bNoEffects leaves out save effects alone. Effects on constitution are already inside
// the stored modifier and still count; the will and reflex saves work the same way.
int32_t CQDSCreatureStats::GetFortSavingThrow(int a_bNoEffects) const
{
    return GetBaseFortSavingThrow() + m_aAbilityMods[kAbilityCON] + m_nFortSavingThrowBonus + SharedSaveParts(*this) +
           EffectSave(m_pOwner, 1, a_bNoEffects);
}

int32_t CQDSCreatureStats::GetWillSavingThrow(int a_bNoEffects) const
{
    return GetBaseWillSavingThrow() + m_aAbilityMods[kAbilityWIS] + m_nWillSavingThrowBonus + SharedSaveParts(*this) +
           EffectSave(m_pOwner, 3, a_bNoEffects);
}

int32_t CQDSCreatureStats::GetReflexSavingThrow(int a_bNoEffects) const
{
    // Dexterity is taken without the armour limit, so heavy armour does not lower this save.
    return GetBaseReflexSavingThrow() + GetDEXMod(0) + m_nReflexSavingThrowBonus + SharedSaveParts(*this) +
           EffectSave(m_pOwner, 2, a_bNoEffects);
}

// ---- Spell resistance and failure ----

int32_t CQDSCreatureStats::GetSpellResistance() const
{
    int32_t l_nValue = HasFeat(215) != 0 ? 10 + GetClassLevelById(5) : 0;
    for (const FeatBonus& l_bonus : kSpellResistanceFeats) {
        if (HasFeat(l_bonus.m_nFeat) != 0) {
            l_nValue += l_bonus.m_nAmount;
            // The table runs from strongest to weakest, so stopping here keeps the weaker feats of
            // the chain from adding up. A new row has to keep that order.
            break;
        }
    }
    const int32_t l_nEffects = static_cast<int32_t>(m_nSpellResistanceBonus) - m_nSpellResistancePenalty;
    l_nValue = std::max(l_nValue, l_nEffects);
    return l_nValue < 0 ? 0 : l_nValue;
}

// The combat summary shows the spell failure and the spell resistance, so it follows each change.
void CQDSCreatureStats::SetArcaneSpellFailure(int8_t a_nValue)
{
    m_nArcaneSpellFailureEffects = a_nValue;
    UpdateCombatInformation();
}

void CQDSCreatureStats::SetSpellResistanceBonus(uint8_t a_nValue)
{
    m_nSpellResistanceBonus = a_nValue;
    UpdateCombatInformation();
}

void CQDSCreatureStats::SetSpellResistancePenalty(uint8_t a_nValue)
{
    m_nSpellResistancePenalty = a_nValue;
    UpdateCombatInformation();
}

// A school number outside the array has no failure.
uint8_t CQDSCreatureStats::GetSpellFailure(uint8_t a_nSchool) const
{
    return a_nSchool < kSpellSchools ? m_aSpellFailure[a_nSchool] : 0;
}

// ---- Class bonuses ----

int32_t CQDSCreatureStats::GetNaturalAC(int a_bTouch) const
{
    int32_t l_nUnarmoured = 0;
    if (m_pOwner != nullptr && m_pOwner->GetCanUseUnarmouredBonus() != 0) {
        if (HasFeat(260) != 0 && m_aAbilityMods[kAbilityWIS] > 0) {
            l_nUnarmoured += m_aAbilityMods[kAbilityWIS];
        }
        // Every five full levels of class 5 add 1, and this needs no feat: level 9 gives 1 and
        // level 10 gives 2.
        l_nUnarmoured += GetClassLevelById(5) / 5;
    }
    if (a_bTouch != 0) {
        return l_nUnarmoured;
    }
    int32_t l_nTotal = GetClassLevelById(39) / 3 + (HasFeat(490) != 0 ? 2 : 0);
    if (GetClassIndexById(34) != CQDSCreatureClass::kNone && HasFeat(886) != 0) {
        // The division comes first on purpose, so the bonus moves in steps of 2: levels 1 to 3
        // give 2, level 4 gives 4 and level 8 gives 6.
        l_nTotal += (GetClassLevelById(34) / 4) * 2 + 2;
    }
    if (GetClassIndexById(37) != CQDSCreatureClass::kNone && HasFeat(961) != 0) {
        const int32_t l_nLevel = GetClassLevelById(37);
        // The tiers are tested from the top. Levels 1 to 4 give 1, 5 to 7 give 2, 8 and 9 give 3,
        // 10 to 14 give 4, and every five levels after that add 1 more. An entry at level 0 gives
        // nothing.
        if (l_nLevel >= 10) {
            l_nTotal += (l_nLevel - 10) / 5 + 4;
        } else if (l_nLevel >= 8) {
            l_nTotal += 3;
        } else if (l_nLevel >= 5) {
            l_nTotal += 2;
        } else if (l_nLevel >= 1) {
            l_nTotal += 1;
        }
    }
    return l_nTotal + m_nNaturalAC + l_nUnarmoured;
}

// One point for every five full base ranks in skill 21: 9 ranks give 1. Ranks of 0 or below give
// nothing, so a negative rank does not lower the armour class.
int32_t CQDSCreatureStats::GetSkillArmorClassBonus() const
{
    const int8_t l_nRank = GetBaseSkillRank(21);
    return l_nRank > 0 ? l_nRank / 5 : 0;
}

// Maps the target's race to a feat and scales the bonus with level. Without m_bIsPC, holding the
// feat is enough and the total level counts. Otherwise the level history decides which class the
// bonus grows with.
int32_t CQDSCreatureStats::GetFavoredEnemyBonus(CQDSCreature* a_pTarget) const
{
    if (a_pTarget == nullptr || a_pTarget->m_pStats == nullptr) {
        return 0;
    }
    const uint16_t l_nRace = a_pTarget->m_pStats->m_nRace;
    uint16_t l_nFeat = 0;
    // Races 0 to 20 map to feats 261 to 281 and races 23 to 25 to feats 284 to 286, so race 24
    // needs feat 285. Other races have no such feat and give 0.
    if (l_nRace <= 20) {
        l_nFeat = static_cast<uint16_t>(261 + l_nRace);
    } else if (l_nRace >= 23 && l_nRace <= 25) {
        l_nFeat = static_cast<uint16_t>(284 + (l_nRace - 23));
    } else {
        return 0;
    }
    if (m_bIsPC == 0) {
        return HasFeat(l_nFeat) != 0 ? GetLevel(0) / 5 + 1 : 0;
    }
    // Only records for levels currently held are searched, and the limit also keeps the loop
    // inside a history shorter than the level.
    const int32_t l_nRecords = std::min<int32_t>(GetLevel(0), m_lstLevelStats.num);
    for (int32_t i = 0; i < l_nRecords; ++i) {
        const CQDSLevelStats* l_pRecord = m_lstLevelStats[i];
        if (l_pRecord->m_lstFeats.Contains(l_nFeat) == 0) {
            continue;
        }
        // The first record that holds the feat names the class, and only that class's levels
        // count. At level 9, class 28 gives 9 / 4 + 1 = 3, while another class gives 9 / 5 + 1 =
        // 2.
        const int32_t l_nLevel = GetClassLevelById(l_pRecord->m_nClass);
        return l_pRecord->m_nClass == 28 ? l_nLevel / 4 + 1 : l_nLevel / 5 + 1;
    }
    return 0;
}

// A base item that is not in the table has no such feat and gives 0; otherwise the answer is
// whether the creature holds the paired feat.
int CQDSCreatureStats::GetWeaponOfChoice(uint32_t a_nBaseItem) const
{
    for (const WeaponFeat& l_entry : kWeaponOfChoice) {
        if (l_entry.m_nBaseItem == a_nBaseItem) {
            return HasFeat(l_entry.m_nFeat);
        }
    }
    return 0;
}

// With a_bEpic set, gives the character levels beyond 20 and ignores the class. Otherwise it gives
// how many levels of the class fall within the first 20, which BaseSave uses to read the class
// tables.
uint8_t CQDSCreatureStats::GetPreEpicLevels(uint8_t a_nClassId, int a_bEpic) const
{
    const int32_t l_nTotal = GetLevel(0);
    if (a_bEpic != 0) {
        return static_cast<uint8_t>(l_nTotal >= 20 ? l_nTotal - 20 : 0);
    }
    // The history is used only if it has exactly one record per level. It then knows the true
    // order in which classes were taken, through the epic mark LevelUp sets.
    if (m_lstLevelStats.num == l_nTotal) {
        int32_t l_nCount = 0;
        for (int32_t i = 0; i < m_lstLevelStats.num; ++i) {
            if (m_lstLevelStats[i]->m_nClass == a_nClassId && m_lstLevelStats[i]->m_bEpic == 0) {
                ++l_nCount;
            }
        }
        return static_cast<uint8_t>(l_nCount);
    }
    // Without a full history the entries count in order until 20 levels are reached.
    int32_t l_nRunning = 0;
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        const int32_t l_nLevel = m_aClasses[i].m_nLevel;
        if (m_aClasses[i].m_nClass == a_nClassId) {
            // The class gets what is left of the 20 after the entries before it, but no more than
            // its own levels. With entries of 12 and 10 the first gives 12 and the second 20 - 12
            // = 8.
            return static_cast<uint8_t>(std::clamp<int32_t>(20 - l_nRunning, 0, l_nLevel));
        }
        l_nRunning += l_nLevel;
    }
    return 0;
}

// ---- Statistics by number ----

float CQDSCreatureStats::GetStatValue(int32_t a_nNumber) const
{
    switch (a_nNumber) {
    case 0: return static_cast<float>(m_nAge);
    case 1: return m_fChallengeRating;
    case 2: return m_nFortSavingThrowBonus;
    case 3: return m_nReflexSavingThrowBonus;
    case 4: return m_nWillSavingThrowBonus;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    // This is the base score, without race or effects.
    case 10: return m_aAbilityScores[a_nNumber - 5];
    case 11: return m_nBaseAttackBonusOverride;
    case 12: return m_nSpellResistanceBonus;
    default: return 0.0f;
    }
}

void CQDSCreatureStats::SetStatValue(int32_t a_nNumber, float a_fValue)
{
    switch (a_nNumber) {
    // The lowest value is written as a subtraction because 2147483648 does not fit an int as a
    // literal.
    case 0: m_nAge = ClampStatValue(a_fValue, -2147483647 - 1, 2147483647); break;
    case 1: m_fChallengeRating = std::isfinite(a_fValue) ? a_fValue : 0.0f; break;
    case 2: m_nFortSavingThrowBonus = static_cast<int8_t>(ClampStatValue(a_fValue, -128, 127)); break;
    case 3: m_nReflexSavingThrowBonus = static_cast<int8_t>(ClampStatValue(a_fValue, -128, 127)); break;
    case 4: m_nWillSavingThrowBonus = static_cast<int8_t>(ClampStatValue(a_fValue, -128, 127)); break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        // The 1 lets current hit points follow a change in constitution. Going through
        // SetAbilityBase also keeps modifiers, encumbrance and spell slots in step, which a direct
        // write would not.
        SetAbilityBase(static_cast<uint8_t>(a_nNumber - 5), static_cast<uint8_t>(ClampStatValue(a_fValue, 0, 255)),
                       1);
        break;
    case 11: m_nBaseAttackBonusOverride = static_cast<uint8_t>(ClampStatValue(a_fValue, 0, 255)); break;
    // The setter is used instead of the field so that the combat summary is updated too.
    case 12: SetSpellResistanceBonus(static_cast<uint8_t>(ClampStatValue(a_fValue, 0, 255))); break;
    default: break;
    }
}

// ---- Immunity and movement ----

int CQDSCreatureStats::GetEffectImmunity(uint8_t a_nImmunityType, CQDSCreature* a_pVersus) const
{
    if (m_pOwner == nullptr) {
        return 0;
    }
    if (m_pOwner->m_bPlot != 0) {
        return 1;
    }
    int32_t l_nRace = kAnyRace;
    // Effects use 0 for any alignment, and -1 matches none of their kinds. Without an opponent
    // only effects open to all races and alignments apply.
    int32_t l_nLawChaos = -1;
    int32_t l_nGoodEvil = -1;
    if (a_pVersus != nullptr && a_pVersus->m_pStats != nullptr) {
        l_nRace = a_pVersus->m_pStats->m_nRace;
        l_nLawChaos = LawChaosKind(a_pVersus->m_pStats->m_nLawChaos);
        l_nGoodEvil = GoodEvilKind(a_pVersus->m_pStats->m_nGoodEvil);
    }
    const CTavArrayList<CGameEffect*>& l_effects = m_pOwner->m_lstEffects;
    for (int32_t i = m_pOwner->GetFirstEffectIndex(kEffectImmunity); i < l_effects.num; ++i) {
        const CGameEffect* l_pEffect = l_effects[i];
        // The search relies on the effect list being ordered by type: it starts at the first index
        // for this type and ends at the first higher one.
        if (l_pEffect->m_nType > kEffectImmunity) {
            break;
        }
        if (l_pEffect->m_nType != kEffectImmunity) {
            continue;
        }
        const int32_t l_nType = l_pEffect->GetInteger(0);
        const int32_t l_nEffectRace = l_pEffect->GetInteger(1);
        const int32_t l_nEffectLawChaos = l_pEffect->GetInteger(2);
        const int32_t l_nEffectGoodEvil = l_pEffect->GetInteger(3);
        // All four conditions must hold. An effect with type 5, race 28, law-chaos 0 and good-evil
        // 5 protects against type 5 from an evil opponent of any race, but not from a neutral one
        // or when no opponent is given.
        if ((l_nType == 0 || l_nType == a_nImmunityType) && (l_nEffectRace == kAnyRace || l_nEffectRace == l_nRace) &&
            (l_nEffectLawChaos == 0 || l_nEffectLawChaos == l_nLawChaos) &&
            (l_nEffectGoodEvil == 0 || l_nEffectGoodEvil == l_nGoodEvil)) {
            return 1;
        }
    }
    return 0;
}

// Sets the walk and run speeds from a row of the speed table. The rate is the row number itself,
// except for 7, which takes the row from the appearance.
void CQDSCreatureStats::SetMovementRate(int32_t a_nRate)
{
    const CQDRules* l_pRules = Rules();
    const CQDTwoDimArrays* l_pArrays = l_pRules != nullptr ? l_pRules->GetTwoDimArrays() : nullptr;
    const C2DA* l_pSpeeds = l_pArrays != nullptr ? l_pArrays->m_pCreatureSpeed.get() : nullptr;
    int32_t l_nRow = a_nRate;
    if (a_nRate == 7) {
        // The appearance's own speed, by the name of its row in the speed table.
        l_nRow = 0;
        const C2DA* l_pAppearance = l_pArrays != nullptr ? l_pArrays->m_pAppearance.get() : nullptr;
        // The owner's appearance is used when there is one; the record's own field serves only a
        // record without an owner.
        const int32_t l_nAppearance =
            m_pOwner != nullptr ? m_pOwner->m_cAppearance.m_nAppearanceType : m_nAppearanceType;
        CTavString l_sRate;
        if (l_pAppearance != nullptr && l_pSpeeds != nullptr &&
            l_pAppearance->GetCTavStringEntry(l_nAppearance, CTavString("MOVERATE"), l_sRate) != 0) {
            for (int32_t i = 0; i < l_pSpeeds->m_nNumRows; ++i) {
                CTavString l_sName;
                if (l_pSpeeds->GetCTavStringEntry(i, CTavString("2DAName"), l_sName) != 0 &&
                    l_sName.CompareNoCase(l_sRate)) {
                    // The first row that matches is taken. If none does, or a table is missing,
                    // row 0 stays in force.
                    l_nRow = i;
                    break;
                }
            }
        }
    }
    // The row found is stored, so after a call with 7 this holds the resolved row and not the 7.
    m_nMovementRate = l_nRow;
    // Both speeds start at 0, which is what they stay at without a speed table.
    float l_fWalk = 0.0f;
    float l_fRun = 0.0f;
    if (l_pSpeeds != nullptr) {
        l_pSpeeds->GetFLOATEntry(l_nRow, CTavString("WALKRATE"), l_fWalk);
        l_pSpeeds->GetFLOATEntry(l_nRow, CTavString("RUNRATE"), l_fRun);
    }
    m_fWalkRate = l_fWalk;
    m_fRunRate = l_fRun;
    // The test is on the rate asked for, not the row found. IsHeld reads the bit cleared here, so
    // a state of 0x3 becomes 0x1 and can then count as held.
    if (a_nRate == 1 && m_pOwner != nullptr) {
        m_pOwner->m_nMovementState &= ~0x2u;
    }
}
