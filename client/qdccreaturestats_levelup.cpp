// The checks and choices of the character-generation and level-up screens: skill points and ranks,
// feat prerequisites and picks, automatic feats, the reset for a fresh build, the spells a caster
// may still learn and the automatic choices from a package's tables.
#include <algorithm>
#include <memory>

#include "client/qdccreaturestats.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdccreaturestats_rules.h"
#include "tavbase/twoda.h"

namespace qdccreaturestats_levelup {

using namespace qdccreaturestats_rules;

// Applies the choices of one gained level to a creature record and answers whether a further
// choice is open. The class returned by GetLevelUpClass sets skill costs, feat kinds and spell
// limits. Skill ranks are bought and refunded directly on the record against m_nSkillPoints, while
// feat picks gather in a list owned by the caller, which the feat checks treat as already held.
// The table-driven methods walk a package's rows in order, with skills going through
// IncreaseSkillRank and feats through CanChooseFeat. ResetForLevelUp clears points and feats
// before granting new ones, because those helpers add to what is there.
constexpr uint16_t kExtraPointsRace = 6;
// MeetsFeatRequirements looks for this feat among the owned ones before it admits a feat marked
// m_bRequiresEpic; a pending pick of it does not count.
constexpr uint16_t kFeatEpicCharacter = 1001;

// Bounds the loops over m_ClassInfo: a class count above kClassSlots is cut to the array's size,
// so the index stays in range.
uint8_t UsedSlots(const CQDCCreatureStats& a_stats)
{
    return std::min<uint8_t>(a_stats.m_nNumClasses, CQDCCreatureStats::kClassSlots);
}

// A null list means that nothing is pending, so callers without picks in progress can pass
// nullptr.
bool InPending(uint16_t a_nFeat, const std::vector<uint16_t>* a_pPending)
{
    return a_pPending != nullptr && std::find(a_pPending->begin(), a_pPending->end(), a_nFeat) != a_pPending->end();
}

// Lets a feat picked earlier in the same level-up satisfy the prerequisite of a later one before
// it is added to the creature.
bool OwnsOrPending(const CQDCCreatureStats& a_stats, uint16_t a_nFeat, const std::vector<uint16_t>* a_pPending)
{
    return a_stats.HasFeat(a_nFeat, false) || InPending(a_nFeat, a_pPending);
}

// Whether a slot in use of the creature may use a skill (an untrained skill's prerequisite).
bool AnyClassCanUse(const CQDCCreatureStats& a_stats, uint16_t a_nSkill)
{
    for (uint8_t i = 0; i < UsedSlots(a_stats); ++i) {
        const CQDClass* l_pClass = Class(a_stats.m_ClassInfo[i].m_nClass);
        if (l_pClass != nullptr && l_pClass->CanUseSkill(a_nSkill, g_pRules) != 0) {
            return true;
        }
    }
    return false;
}

// The skill id kNone marks an unused prerequisite and passes, while an id without a skill record
// fails. A skill with m_bUntrained set needs a class that can use it; another skill needs at least
// one rank. The minimum rank is checked on top of that, so a minimum of 0 still fails for a
// trained skill at rank 0.
bool MeetsSkillRequirement(const CQDCCreatureStats& a_stats, uint16_t a_nSkill, uint16_t a_nMinRanks)
{
    if (a_nSkill == CQDFeat::kNone) {
        return true;
    }
    const CQDSkill* l_pSkill = Skill(a_nSkill);
    if (l_pSkill == nullptr) {
        return false;
    }
    const int8_t l_nRank = a_stats.GetSkillRank(a_nSkill);
    if (l_pSkill->m_bUntrained != 0 ? !AnyClassCanUse(a_stats, a_nSkill) : l_nRank < 1) {
        return false;
    }
    return l_nRank >= static_cast<int>(a_nMinRanks);
}

// Some slot in use whose class casts spells can cast the spell level.
bool CanCastSpellLevel(const CQDCCreatureStats& a_stats, uint8_t a_nLevel)
{
    for (uint8_t i = 0; i < UsedSlots(a_stats); ++i) {
        const uint8_t l_nClass = a_stats.m_ClassInfo[i].m_nClass;
        const CQDClass* l_pClass = Class(l_nClass);
        if (l_pClass == nullptr || l_pClass->m_bIsSpellCasterClass == 0) {
            continue;
        }
        // Classes 1 and 9 are judged by the spells they may know at this level, the other casters
        // by their spells per day.
        if (l_nClass == 1 || l_nClass == 9) {
            // The base Charisma is passed together with the race, not the adjusted score from
            // m_anAbilities.
            if (l_pClass->GetSpellsKnown(a_stats.m_ClassInfo[i].m_nLevel, a_nLevel, l_nClass,
                                         static_cast<uint8_t>(a_stats.m_nRace),
                                         a_stats.m_anBaseAbilities[CQDCCreatureStats::kCharisma], g_pRules) != 0) {
                return true;
            }
        } else if (a_stats.GetSpellsPerDay(i, a_nLevel) != 0) {
            return true;
        }
    }
    return false;
}

// What a feat may be chosen as by the level-up class.
enum class FeatKind { None, GeneralOnly, BonusOnly, Either };

// Sorts a feat by the kind of pick it can use up; CanChooseFeat counts with the result. Without a
// class record no feat can be a bonus feat, and m_bAllClassesCanUse alone decides whether it is a
// general one.
FeatKind KindOf(uint16_t a_nFeat, const CQDClass* a_pClass)
{
    const CQDFeat* l_pFeat = Feat(a_nFeat);
    const bool l_bGeneral = a_pClass != nullptr ? a_pClass->IsNormalFeat(a_nFeat, g_pRules) != 0
                                                : l_pFeat != nullptr && l_pFeat->m_bAllClassesCanUse != 0;
    const bool l_bBonus = a_pClass != nullptr && a_pClass->IsBonusFeat(a_nFeat) != 0;
    if (l_bGeneral && l_bBonus) {
        return FeatKind::Either;
    }
    if (l_bGeneral) {
        return FeatKind::GeneralOnly;
    }
    if (l_bBonus) {
        return FeatKind::BonusOnly;
    }
    // Reached when neither class list has the feat: one that is open to all classes still counts
    // as a general pick.
    return l_pFeat != nullptr && l_pFeat->m_bAllClassesCanUse != 0 ? FeatKind::GeneralOnly : FeatKind::None;
}

// A package's table, loaded; null when it cannot be.
std::unique_ptr<C2DA> LoadTable(const CTavString& a_sTable)
{
    auto l_pTable = std::make_unique<C2DA>(CResRef(a_sTable));
    if (l_pTable->Load2DArray() == 0) {
        return nullptr;
    }
    return l_pTable;
}

// A negative row count reads as an empty table.
int32_t RowCount(const C2DA& a_table)
{
    return std::max<int32_t>(a_table.m_nNumRows, 0);
}

}  // namespace qdccreaturestats_levelup

// Adds to the points already held, so a caller that wants a fresh count must zero m_nSkillPoints
// first, as ResetForLevelUp does.
void CQDCCreatureStats::AddLevelSkillPoints()
{
    using namespace qdccreaturestats_levelup;
    const CQDClass* l_pClass = Class(GetLevelUpClass());
    const int l_nBase = l_pClass != nullptr ? l_pClass->m_nSkillPointBase : 0;
    // The floor of one point applies before the first-level factor. A base of 2 with an
    // Intelligence modifier of -2 gives 1, so 4 points at level 1 and 1 at a later level.
    const int l_nPoints = std::max(1, l_nBase + GetAbilityModifier(m_anAbilities[kIntelligence]));
    const bool l_bExtra = m_nRace == kExtraPointsRace;
    int l_nGain = 0;
    if (GetTotalLevel() == 1) {
        // With 6 points per level, the first level gives 24, or 28 for kExtraPointsRace; later
        // levels give 6 or 7.
        l_nGain = 4 * l_nPoints + (l_bExtra ? 4 : 0);
    } else {
        l_nGain = l_nPoints + (l_bExtra ? 1 : 0);
    }
    m_nSkillPoints = static_cast<uint16_t>(m_nSkillPoints + l_nGain);
}

// Buys one rank and pays for it, or changes nothing and returns false. ChooseSkillsFromTable
// repeats the call until it fails, so a success must lower the points or raise the rank towards
// its cap.
bool CQDCCreatureStats::IncreaseSkillRank(uint16_t a_nSkill)
{
    using namespace qdccreaturestats_levelup;
    // The size test keeps the later read of m_anSkillRanks within the array.
    if (ExpansionPresent(CQDRules::GetSkillExpansion(a_nSkill)) == 0 || a_nSkill >= m_anSkillRanks.size()) {
        return false;
    }
    const CQDClass* l_pClass = Class(GetLevelUpClass());
    if (l_pClass == nullptr || l_pClass->CanUseSkill(a_nSkill, g_pRules) == 0) {
        return false;
    }
    const bool l_bClassSkill = l_pClass->IsClassSkill(a_nSkill, g_pRules) != 0;
    // A skill outside the class list costs double and, below, reaches half the cap.
    const uint16_t l_nCost = l_bClassSkill ? 1 : 2;
    if (m_nSkillPoints < l_nCost) {
        return false;
    }
    const uint32_t l_nCap = GetTotalLevel() + 3;
    // At total level 4 the cap is 7 for a class skill and 7 / 2 = 3 for another. The limit of 127
    // keeps the new rank within int8_t.
    const int l_nMaximum = static_cast<int>(std::min<uint32_t>(l_bClassSkill ? l_nCap : l_nCap / 2, 127));
    const int8_t l_nRank = m_anSkillRanks[a_nSkill];
    if (l_nRank >= l_nMaximum) {
        return false;
    }
    SetSkillRank(a_nSkill, static_cast<int8_t>(l_nRank + 1));
    m_nSkillPoints = static_cast<uint16_t>(m_nSkillPoints - l_nCost);
    return true;
}

// Undoes one purchase by IncreaseSkillRank. The caller supplies the rank held before the level:
// starting from 2 with the rank now at 4, two calls return to 2 and a third does nothing.
void CQDCCreatureStats::DecreaseSkillRank(uint16_t a_nSkill, int8_t a_nRankBefore)
{
    using namespace qdccreaturestats_levelup;
    const CQDClass* l_pClass = Class(GetLevelUpClass());
    const CQDSkill* l_pSkill = Skill(a_nSkill);
    const bool l_bUsable = (l_pClass != nullptr && l_pClass->CanUseSkill(a_nSkill, g_pRules) != 0) ||
                           (l_pSkill != nullptr && l_pSkill->m_bAllClassesCanUse != 0);
    if (!l_bUsable || a_nSkill >= m_anSkillRanks.size()) {
        return;
    }
    // Only ranks bought during this level-up come back: the rank never drops below the one the
    // level started with.
    const int8_t l_nRank = m_anSkillRanks[a_nSkill];
    if (l_nRank <= a_nRankBefore) {
        return;
    }
    SetSkillRank(a_nSkill, static_cast<int8_t>(l_nRank - 1));
    const bool l_bClassSkill = l_pClass != nullptr && l_pClass->IsClassSkill(a_nSkill, g_pRules) != 0;
    // The refund must equal the price in IncreaseSkillRank, otherwise buying and returning a rank
    // would create or lose points.
    m_nSkillPoints = static_cast<uint16_t>(m_nSkillPoints + (l_bClassSkill ? 1 : 2));
}

// Tests prerequisites only; whether a pick is free and whether the feat is already owned is left
// to CanChooseFeat. The pending list counts for feat prerequisites, but not for the epic test.
bool CQDCCreatureStats::MeetsFeatRequirements(uint16_t a_nFeat, const std::vector<uint16_t>* a_pPending) const
{
    using namespace qdccreaturestats_levelup;
    const CQDFeat* l_pFeat = Feat(a_nFeat);
    if (l_pFeat == nullptr || ExpansionPresent(CQDRules::GetFeatExpansion(a_nFeat)) == 0) {
        return false;
    }
    const CQDClass* l_pClass = Class(GetLevelUpClass());
    if (l_pClass != nullptr) {
        const uint8_t l_nGranted = l_pClass->GetFeatGrantedLevel(a_nFeat);
        // A feat the class grants by itself at a later class level cannot be taken early: one
        // granted at class level 5 is refused at class levels 1 to 4.
        if (l_nGranted != CQDClass::kNotFound && GetLevelUpClassLevel() < l_nGranted) {
            return false;
        }
    }
    if (l_pFeat->m_bRequiresEpic != 0 && !HasFeat(kFeatEpicCharacter, false)) {
        return false;
    }
    if (l_pFeat->m_nMinSpellLevel != 0 && !CanCastSpellLevel(*this, l_pFeat->m_nMinSpellLevel)) {
        return false;
    }
    const uint32_t l_nTotal = GetTotalLevel();
    // A maximum of 0 means no upper limit; a maximum of 1 admits the feat at total level 1 but not
    // at 2.
    if (l_pFeat->m_nMaxLevel != 0 && l_nTotal > l_pFeat->m_nMaxLevel) {
        return false;
    }
    if (l_pFeat->m_nMinLevel != 0) {
        if (l_nTotal < l_pFeat->m_nMinLevel) {
            return false;
        }
        // When a class is named, the minimum applies to the levels in that class as well. With a
        // minimum of 4, a creature of total level 6 that has 3 levels in the class is refused.
        if (l_pFeat->m_nMinLevelClass != QD_CLASS_NONE) {
            const uint8_t l_nSlot = GetClassIndexById(l_pFeat->m_nMinLevelClass);
            if (l_nSlot == QD_CLASS_NONE || GetClassLevel(l_nSlot) < l_pFeat->m_nMinLevel) {
                return false;
            }
        }
    }
    if (l_pFeat->m_nMinFortSave != 0 && m_nFortitudeSave < static_cast<int>(l_pFeat->m_nMinFortSave)) {
        return false;
    }
    if (GetBaseAttackBonus() < l_pFeat->m_nMinAttackBonus || m_anAbilities[kStrength] < l_pFeat->m_nMinSTR ||
        m_anAbilities[kDexterity] < l_pFeat->m_nMinDEX || m_anAbilities[kIntelligence] < l_pFeat->m_nMinINT ||
        m_anAbilities[kWisdom] < l_pFeat->m_nMinWIS) {
        return false;
    }
    // These prerequisites must all be met; kNone fills unused places and is skipped.
    for (const uint16_t l_nRequired : l_pFeat->m_nRequiredFeats) {
        if (l_nRequired != CQDFeat::kNone && !OwnsOrPending(*this, l_nRequired, a_pPending)) {
            return false;
        }
    }
    // One match among the alternatives is enough. The first flag separates a list that names no
    // feat, which sets no condition, from a list whose feats are all lacking.
    bool l_bAnyAlternative = false;
    bool l_bAlternativeMet = false;
    for (const uint16_t l_nAlternative : l_pFeat->m_lstOrPrereqFeats) {
        if (l_nAlternative != CQDFeat::kNone) {
            l_bAnyAlternative = true;
            l_bAlternativeMet = l_bAlternativeMet || OwnsOrPending(*this, l_nAlternative, a_pPending);
        }
    }
    if (l_bAnyAlternative && !l_bAlternativeMet) {
        return false;
    }
    if (!MeetsSkillRequirement(*this, l_pFeat->m_nRequiredSkill, l_pFeat->m_nMinRequiredSkillRank) ||
        !MeetsSkillRequirement(*this, l_pFeat->m_nRequiredSkill2, l_pFeat->m_nMinRequiredSkillRank2)) {
        return false;
    }
    return m_anAbilities[kConstitution] >= l_pFeat->m_nMinCON && m_anAbilities[kCharisma] >= l_pFeat->m_nMinCHA;
}

// Checks that the pending feats and this one fit together into the available picks. Both counts
// are the full allowance of the level, because the picks used by the pending list are subtracted
// here.
bool CQDCCreatureStats::CanChooseFeat(uint16_t a_nFeat, uint8_t a_nGeneralPicks, uint8_t a_nBonusPicks,
                                      const std::vector<uint16_t>* a_pPending) const
{
    using namespace qdccreaturestats_levelup;
    if (Feat(a_nFeat) == nullptr || (a_nGeneralPicks == 0 && a_nBonusPicks == 0) || HasFeat(a_nFeat, false) ||
        InPending(a_nFeat, a_pPending) || !MeetsFeatRequirements(a_nFeat, a_pPending)) {
        return false;
    }
    const CQDClass* l_pClass = Class(GetLevelUpClass());
    const FeatKind l_kind = KindOf(a_nFeat, l_pClass);
    if (l_kind == FeatKind::None) {
        return false;
    }
    int l_nGeneral = a_nGeneralPicks;
    int l_nBonus = a_nBonusPicks;
    // Feats that could use either kind of pick are held back until the feats with one possible
    // kind have been served; assigning them at once could use up a pick that a stricter feat
    // needs.
    int l_nWaiting = 0;
    if (a_pPending != nullptr) {
        for (const uint16_t l_nPending : *a_pPending) {
            switch (KindOf(l_nPending, l_pClass)) {
            case FeatKind::GeneralOnly:
                if (l_nGeneral == 0) {
                    return false;
                }
                --l_nGeneral;
                break;
            case FeatKind::BonusOnly:
                l_nBonus = std::max(0, l_nBonus - 1);
                break;
            case FeatKind::Either:
                ++l_nWaiting;
                break;
            case FeatKind::None:
                // A pending feat that the class can choose in neither way uses no pick.
                break;
            }
        }
    }
    bool l_bTookPick = false;
    if (l_kind == FeatKind::GeneralOnly) {
        if (l_nGeneral == 0) {
            return false;
        }
        --l_nGeneral;
        l_bTookPick = true;
    } else if (l_kind == FeatKind::BonusOnly) {
        if (l_nBonus == 0) {
            return false;
        }
        --l_nBonus;
        l_bTookPick = true;
    }
    // General picks go first, then bonus picks. With one of each, a pending feat of kind Either
    // and a general-only candidate, the candidate takes the general pick and the pending feat
    // falls back to the bonus pick.
    for (int i = 0; i < l_nWaiting; ++i) {
        if (l_nGeneral > 0) {
            --l_nGeneral;
        } else if (l_nBonus > 0) {
            --l_nBonus;
        } else {
            return false;
        }
    }
    // A candidate of a single kind has already been charged above. One of kind Either needs a pick
    // left over after the waiting feats are placed.
    return l_bTookPick || l_nGeneral > 0 || l_nBonus > 0;
}

// The general pick follows the total level and comes at levels 1, 3, 6, 9 and so on, with a second
// one at level 1 for kExtraPointsRace. Bonus picks follow the level in the level-up class instead.
void CQDCCreatureStats::GetFeatsToChoose(uint8_t& r_nGeneralPicks, uint8_t& r_nBonusPicks) const
{
    using namespace qdccreaturestats_levelup;
    const uint32_t l_nTotal = GetTotalLevel();
    const bool l_bFirst = l_nTotal == 1;
    r_nGeneralPicks = l_bFirst || l_nTotal % 3 == 0 ? 1 : 0;
    if (l_bFirst && m_nRace == kExtraPointsRace) {
        ++r_nGeneralPicks;
    }
    const CQDClass* l_pClass = Class(GetLevelUpClass());
    r_nBonusPicks = l_pClass != nullptr ? l_pClass->GetBonusFeats(GetLevelUpClassLevel()) : 0;
}

void CQDCCreatureStats::GrantAutomaticFeats()
{
    using namespace qdccreaturestats_levelup;
    if (g_pRules == nullptr) {
        return;
    }
    // Racial feats belong to a new character, so they need both total level 1 and no experience.
    const bool l_bFirst = GetTotalLevel() == 1 && m_nExperience == 0;
    const CQDRace* l_pRace = Race(m_nRace);
    const CQDClass* l_pClass = Class(GetLevelUpClass());
    const uint8_t l_nClassLevel = GetLevelUpClassLevel();
    for (uint16_t l_nFeat = 0; l_nFeat < g_pRules->m_nNumFeats; ++l_nFeat) {
        if (Feat(l_nFeat) == nullptr) {
            continue;
        }
        if (l_bFirst && l_pRace != nullptr && l_pRace->IsRacialFeat(l_nFeat) != 0) {
            AddFeatOnce(m_aFeats, l_nFeat);
            continue;
        }
        uint8_t l_nLevel = CQDClass::kNotFound;
        // The match is on the exact class level, so grants of earlier levels are not made up for
        // here.
        if (l_pClass != nullptr && l_pClass->IsGrantedFeat(l_nFeat, l_nLevel) != 0 && l_nLevel == l_nClassLevel) {
            AddFeatOnce(m_aFeats, l_nFeat);
        }
    }
}

// Meant for a fresh build: feats and spells of earlier levels are wiped too, and
// GrantAutomaticFeats brings back just what the current class level and, for a new character, the
// race grant.
void CQDCCreatureStats::ResetForLevelUp()
{
    using namespace qdccreaturestats_levelup;
    ClearUsableSkillMask();
    // Zeroed first, since AddLevelSkillPoints adds to the present value.
    m_nSkillPoints = 0;
    AddLevelSkillPoints();
    ClearSkills();
    for (uint16_t i = 0; i < m_anSkillTotals.size(); ++i) {
        const CQDSkill* l_pSkill = Skill(i);
        // With the ranks gone, an untrained skill starts from its key ability modifier and the
        // others from 0.
        m_anSkillTotals[i] =
            l_pSkill != nullptr && l_pSkill->m_bUntrained != 0 ? static_cast<uint8_t>(GetSkillKeyAbilityModifier(i)) : 0;
    }
    ClearFeats();
    for (uint8_t i = 0; i < UsedSlots(*this); ++i) {
        m_ClassInfo[i].ClearMemorizedSpells();
        m_ClassInfo[i].ClearKnownSpells();
    }
    // Must follow ClearFeats, which would otherwise remove the feats just granted.
    GrantAutomaticFeats();
    // Only the full form carries the carried items' names.
    if (auto* l_pFull = dynamic_cast<CQDCCreatureStatsFull*>(this)) {
        l_pFull->m_acInventoryResources.clear();
    }
    for (uint8_t i = 0; i < UsedSlots(*this); ++i) {
        m_ClassInfo[i].m_nDomain1 = QD_CLASS_NONE;
        m_ClassInfo[i].m_nDomain2 = QD_CLASS_NONE;
    }
}

// Works from the base score plus the race adjustment and asks for 10 plus the spell level. A base
// of 14 with an adjustment of -2 gives 12, enough for level 2 but not for level 3. A class without
// a casting ability fails.
bool CQDCCreatureStats::HasCastingAbility(uint8_t a_nSlot, uint8_t a_nLevel) const
{
    using namespace qdccreaturestats_levelup;
    if (a_nSlot >= kClassSlots) {
        return false;
    }
    const int l_nAbility = CastingAbility(m_ClassInfo[a_nSlot].m_nClass);
    if (l_nAbility < 0) {
        return false;
    }
    const uint8_t l_nScore = EffectiveScore(m_anBaseAbilities[l_nAbility], RaceAdjustment(m_nRace, l_nAbility));
    return l_nScore >= a_nLevel + 10;
}

// Answers for classes 1 and 9, which have a limit per spell level; the other classes get 0.
uint8_t CQDCCreatureStats::GetSpellsLeftToLearn(uint8_t a_nLevel) const
{
    using namespace qdccreaturestats_levelup;
    const uint8_t l_nClass = GetLevelUpClass();
    if ((l_nClass != 1 && l_nClass != 9) || a_nLevel == 255 || a_nLevel >= kSpellLevels) {
        return 0;
    }
    const CQDClass* l_pClass = Class(l_nClass);
    if (l_pClass == nullptr) {
        return 0;
    }
    const uint8_t l_nKnowable =
        l_pClass->GetSpellsKnown(GetLevelUpClassLevel(), a_nLevel, l_nClass, static_cast<uint8_t>(m_nRace),
                                 m_anBaseAbilities[kCharisma], g_pRules);
    const uint16_t l_nKnown = GetNumKnownSpells(m_nLevelUpClass, a_nLevel);
    // Knowing more than the limit gives 0 instead of wrapping: 4 allowed and 3 known leaves 1, 4
    // allowed and 5 known leaves 0.
    return l_nKnown >= l_nKnowable ? 0 : static_cast<uint8_t>(l_nKnowable - l_nKnown);
}

// Spends points greedily in row order, so the first rows are raised to their cap before later ones
// get anything. Points may remain when the table runs out.
void CQDCCreatureStats::ChooseSkillsFromTable(const CTavString& a_sTable)
{
    using namespace qdccreaturestats_levelup;
    std::unique_ptr<C2DA> l_pTable = LoadTable(a_sTable);
    if (l_pTable == nullptr) {
        return;
    }
    for (int32_t l_nRow = 0; l_nRow < RowCount(*l_pTable) && m_nSkillPoints > 0; ++l_nRow) {
        int32_t l_nSkill = 0;
        // Values that do not fit uint16_t are skipped before the cast; 65537 would otherwise turn
        // into skill 1.
        if (l_pTable->GetINTEntry(l_nRow, CTavString("SkillIndex"), l_nSkill) == 0 || l_nSkill < 0 ||
            l_nSkill > 0xffff) {
            continue;
        }
        while (IncreaseSkillRank(static_cast<uint16_t>(l_nSkill))) {
        }
    }
}

// Returns the number of picks still open, which is the whole allowance when the table cannot be
// loaded. The choices go into r_chosen and are not added to the creature here.
uint8_t CQDCCreatureStats::ChooseFeatsFromTable(const CTavString& a_sTable, std::vector<uint16_t>& r_chosen)
{
    using namespace qdccreaturestats_levelup;
    uint8_t l_nGeneral = 0;
    uint8_t l_nBonus = 0;
    GetFeatsToChoose(l_nGeneral, l_nBonus);
    uint8_t l_nLeft = static_cast<uint8_t>(l_nGeneral + l_nBonus);
    std::unique_ptr<C2DA> l_pTable = LoadTable(a_sTable);
    if (l_pTable == nullptr) {
        return l_nLeft;
    }
    for (int32_t l_nRow = 0; l_nRow < RowCount(*l_pTable) && l_nLeft > 0; ++l_nRow) {
        int32_t l_nFeat = 0;
        if (l_pTable->GetINTEntry(l_nRow, CTavString("FeatIndex"), l_nFeat) == 0 || l_nFeat < 0 ||
            l_nFeat >= CQDFeat::kNone) {
            continue;
        }
        // The allowances stay undiminished, because CanChooseFeat charges the feats in r_chosen
        // itself. The single pass means that a prerequisite must stand in an earlier row than the
        // feat that needs it.
        if (CanChooseFeat(static_cast<uint16_t>(l_nFeat), l_nGeneral, l_nBonus, &r_chosen)) {
            r_chosen.push_back(static_cast<uint16_t>(l_nFeat));
            --l_nLeft;
        }
    }
    return l_nLeft;
}

// Writes straight into the slot's known spells and reports the highest spell level taken, 0 when
// there was none. The return value is the number of picks left for class 10; it is 0 for the
// others and for a table that failed to load, so 0 does not prove that spells were chosen.
uint8_t CQDCCreatureStats::ChooseSpellsFromTable(const CTavString& a_sTable, uint8_t& r_nHighestLevel)
{
    using namespace qdccreaturestats_levelup;
    r_nHighestLevel = 0;
    std::unique_ptr<C2DA> l_pTable = LoadTable(a_sTable);
    if (l_pTable == nullptr) {
        return 0;
    }
    const uint8_t l_nSlot = m_nLevelUpClass;
    const uint8_t l_nClass = GetLevelUpClass();
    if (l_nSlot >= kClassSlots || (l_nClass != 10 && l_nClass != 1 && l_nClass != 9)) {
        return 0;
    }
    CQDCClassSlot& r_slot = m_ClassInfo[l_nSlot];
    const auto l_known = [&](int32_t a_nSpell, uint8_t a_nLevel) {
        const std::vector<int32_t>& r_list = r_slot.m_aKnownSpells[a_nLevel];
        return std::find(r_list.begin(), r_list.end(), a_nSpell) != r_list.end();
    };
    // The row's spell and its level for the class; false for a row the rules cannot place.
    const auto l_rowSpell = [&](int32_t a_nRow, int32_t& r_nSpell, uint8_t& r_nLevel) {
        if (l_pTable->GetINTEntry(a_nRow, CTavString("SpellIndex"), r_nSpell) == 0) {
            return false;
        }
        const CQDSpell* l_pSpell = Spell(r_nSpell);
        if (l_pSpell == nullptr || ExpansionPresent(CQDRules::GetSpellExpansion(static_cast<uint32_t>(r_nSpell))) == 0) {
            return false;
        }
        r_nLevel = l_pSpell->GetSpellLevel(l_nClass);
        // The level indexes m_aKnownSpells in the helpers around this one, so a level outside the
        // array rejects the row.
        return r_nLevel < kSpellLevels;
    };
    const auto l_take = [&](int32_t a_nSpell, uint8_t a_nLevel) {
        r_slot.m_aKnownSpells[a_nLevel].push_back(a_nSpell);
        r_nHighestLevel = std::max(r_nHighestLevel, a_nLevel);
    };

    if (l_nClass == 10) {
        int l_nToChoose = 2;
        if (r_slot.m_nLevel == 1) {
            const int8_t l_nModifier = GetAbilityModifier(m_anAbilities[kIntelligence]);
            // At class level 1 an Intelligence modifier of +3 gives 6 picks and one of -1 gives 3;
            // later levels give 2.
            l_nToChoose = 3 + std::max<int>(l_nModifier, 0);
        }
        int32_t l_nOpposition = -1;
        if (r_slot.m_nSchool != 0) {
            CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
            if (l_pArrays != nullptr && l_pArrays->m_pSpellSchools != nullptr &&
                l_pArrays->m_pSpellSchools->GetINTEntry(r_slot.m_nSchool, CTavString("Opposition"), l_nOpposition) ==
                    0) {
                // -1 stands for no opposition school, so a failed lookup excludes nothing.
                l_nOpposition = -1;
            }
        }
        for (int32_t l_nRow = 0; l_nRow < RowCount(*l_pTable) && l_nToChoose > 0; ++l_nRow) {
            int32_t l_nSpell = -1;
            uint8_t l_nLevel = 0;
            if (!l_rowSpell(l_nRow, l_nSpell, l_nLevel)) {
                continue;
            }
            // Not null here, since l_rowSpell has already refused rows without a spell record.
            const CQDSpell* l_pSpell = Spell(l_nSpell);
            // Level 0 is exempt from the spells-per-day test but not from the ability test.
            if ((l_nLevel != 0 && GetSpellsPerDay(l_nSlot, l_nLevel) == 0) || !HasCastingAbility(l_nSlot, l_nLevel) ||
                (l_nOpposition >= 0 && l_pSpell->m_nSchool == l_nOpposition) || l_known(l_nSpell, l_nLevel)) {
                continue;
            }
            l_take(l_nSpell, l_nLevel);
            // Cantrips come on top of the spells the level lets a wizard learn.
            if (l_nLevel != 0) {
                --l_nToChoose;
            }
        }
        return static_cast<uint8_t>(l_nToChoose);
    }
    // There is no overall count here: the limit is per spell level and is asked again for each
    // row, as the spells just taken use it up.
    for (int32_t l_nRow = 0; l_nRow < RowCount(*l_pTable); ++l_nRow) {
        int32_t l_nSpell = -1;
        uint8_t l_nLevel = 0;
        if (l_rowSpell(l_nRow, l_nSpell, l_nLevel) && HasCastingAbility(l_nSlot, l_nLevel) &&
            GetSpellsLeftToLearn(l_nLevel) > 0 && !l_known(l_nSpell, l_nLevel)) {
            l_take(l_nSpell, l_nLevel);
        }
    }
    return 0;
}
