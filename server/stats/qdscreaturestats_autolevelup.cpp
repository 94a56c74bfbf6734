// Automatic level-up: a level for a creature without a player, chosen from a package row (class,
// ability, and preference tables for skills, feats and spells) and sent through the same
// validation as a player's request; then the prepared spells are filled from the package.
#include <algorithm>
#include <memory>
#include <vector>

#include "gamerules/gametalktable.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "platform/crtrand.h"
#include "qdslevelupinternal.h"
#include "serverworld/qdsitem.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/twoda.h"

using namespace qdslevelup;

namespace qdscreaturestats_autolevelup {

// Formats up to three integers; a format with fewer placeholders leaves the rest unused. Without a
// base object or debug log the message is dropped, so callers need no check of their own.
void LogLine(const char* a_pFormat, int32_t a_nFirst = 0, int32_t a_nSecond = 0, int32_t a_nThird = 0)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format(a_pFormat, a_nFirst, a_nSecond, a_nThird);
    g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
}

// A preference table named by a package cell; null when the cell is empty, names no plain
// resource, or the table does not load.
C2DA* PreferenceTable(const CQDRules& a_rules, const C2DA& a_packages, int32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sName;
    // The table name comes from package data, so the test for a plain name stands before the
    // lookup. The caller gets null for each failure here and treats it as having no preferences.
    if (a_rules.m_p2DArrays == nullptr || a_packages.GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sName) == 0 ||
        !IsPlainResourceName(l_sName)) {
        return nullptr;
    }
    return a_rules.m_p2DArrays->GetCached2DA(l_sName, 0);
}

const CQDSpell* FindSpell(const CQDRules& a_rules, int32_t a_nSpell)
{
    // The range test comes before the call, so the -1 that callers start their cell values with
    // gives null instead of a lookup.
    return a_rules.m_pSpellArray != nullptr && a_nSpell >= 0 ? a_rules.m_pSpellArray->GetSpell(a_nSpell) : nullptr;
}

// CompareNoCase is nonzero on a match here, unlike strcmp. Text that matches none of the five
// names, an empty cell included, falls through to Strength.
uint8_t AbilityFromText(const CTavString& a_sText)
{
    if (a_sText.CompareNoCase(CTavString("DEX"))) {
        return CQDSCreatureStats::kAbilityDEX;
    }
    if (a_sText.CompareNoCase(CTavString("INT"))) {
        return CQDSCreatureStats::kAbilityINT;
    }
    if (a_sText.CompareNoCase(CTavString("CHA"))) {
        return CQDSCreatureStats::kAbilityCHA;
    }
    if (a_sText.CompareNoCase(CTavString("CON"))) {
        return CQDSCreatureStats::kAbilityCON;
    }
    if (a_sText.CompareNoCase(CTavString("WIS"))) {
        return CQDSCreatureStats::kAbilityWIS;
    }
    return CQDSCreatureStats::kAbilitySTR;
}

// The level indexes the list directly, so callers must have shown it to be below the number of
// spell levels first.
bool EntryKnows(const CQDSCreatureClass& a_entry, uint8_t a_nLevel, uint32_t a_nSpell)
{
    const std::vector<uint32_t>& l_known = a_entry.m_lstKnownSpells[a_nLevel];
    return std::find(l_known.begin(), l_known.end(), a_nSpell) != l_known.end();
}

// The package row to use for the class: the asked one when it is of the class, else the first
// row that is; -1 when none is.
int32_t PackageRowForClass(const C2DA& a_packages, int32_t a_nRow, uint8_t a_nClass)
{
    int32_t l_nClass = -1;
    // The result of GetINTEntry has to be tested with the value, because l_nClass keeps its
    // earlier content when a cell cannot be read.
    if (a_packages.GetINTEntry(a_nRow, CTavString("ClassID"), l_nClass) != 0 && l_nClass == a_nClass) {
        return a_nRow;
    }
    for (int32_t r = 0; r < a_packages.m_nNumRows; ++r) {
        if (a_packages.GetINTEntry(r, CTavString("ClassID"), l_nClass) != 0 && l_nClass == a_nClass) {
            return r;
        }
    }
    return -1;
}

}  // namespace qdscreaturestats_autolevelup

using namespace qdscreaturestats_autolevelup;

// Judges the feat against the creature as it stands and returns 1 only when every test passes.
// Feats in a_pPending count as owned for the prerequisite lists alone, not for the save, epic or
// other tests; the pointer may be null.
int CQDSCreatureStats::MeetsFeatRequirements(uint16_t a_nFeat, const CTavArrayList<uint16_t>* a_pPending) const
{
    const CQDRules* l_pRules = Rules();
    const CQDFeat* l_pFeat = l_pRules != nullptr ? l_pRules->GetFeat(a_nFeat) : nullptr;
    if (l_pFeat == nullptr || !HasExpansion(CQDRules::GetFeatExpansion(a_nFeat))) {
        return 0;
    }
    const int32_t l_nTotal = GetLevel(0);
    // One class that reaches the spell level is enough. Bards and sorcerers are judged by spells
    // known at their class level, other casters by slots per day; a minimum of 0 skips the whole
    // test.
    if (l_pFeat->m_nMinSpellLevel != 0) {
        bool l_bGiven = false;
        for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries && !l_bGiven; ++i) {
            const uint8_t l_nClass = GetClass(i);
            if (l_nClass >= l_pRules->m_nNumClasses || l_pRules->m_lstClasses[l_nClass].m_bIsSpellCasterClass == 0) {
                continue;
            }
            if (l_nClass == kClassBard || l_nClass == kClassSorcerer) {
                l_bGiven = l_pRules->m_lstClasses[l_nClass].GetSpellsKnown(
                               GetClassLevel(i, 0), l_pFeat->m_nMinSpellLevel, l_nClass, static_cast<uint8_t>(m_nRace),
                               m_aAbilityScores[kAbilityCHA], l_pRules) > 0;
            } else {
                l_bGiven = GetSpellSlotsPerDay(i, l_pFeat->m_nMinSpellLevel) > 0;
            }
        }
        if (!l_bGiven) {
            return 0;
        }
    }
    if ((l_pFeat->m_nMaxLevel != 0 && l_nTotal > l_pFeat->m_nMaxLevel) ||
        (l_pFeat->m_bRequiresEpic != 0 && HasFeat(kFeatEpic) == 0)) {
        return 0;
    }
    if (l_pFeat->m_nMinLevel != 0) {
        // A minimum level class of 255 means that the total level counts instead of the level in
        // one class.
        const int32_t l_nLevel = l_pFeat->m_nMinLevelClass != 255 ? GetLevelInClass(l_pFeat->m_nMinLevelClass) : l_nTotal;
        if (l_nLevel < l_pFeat->m_nMinLevel) {
            return 0;
        }
    }
    if (l_pFeat->m_nMinFortSave != 0) {
        // The save is built from parts. With a base of 3, a Constitution modifier of 2, no bonus
        // and feat 382 it is 6, which meets a minimum of 6; feat 473 would add the Charisma
        // modifier on top.
        int32_t l_nSave = GetBaseFortSavingThrow() + GetAbilityMod(kAbilityCON) + m_nFortSavingThrowBonus;
        if (HasFeat(382) != 0) {
            ++l_nSave;
        }
        if (HasFeat(473) != 0) {
            l_nSave += GetAbilityMod(kAbilityCHA);
        }
        if (l_nSave < l_pFeat->m_nMinFortSave) {
            return 0;
        }
    }
    if (GetBaseAttackBonus(0) < l_pFeat->m_nMinAttackBonus) {
        return 0;
    }
    // The order has to follow the ability numbers, because the loop uses one index both here and
    // for BaseWithRace. A swapped pair would test one ability against the minimum of another.
    const uint8_t l_aMinimums[kAbilities] = {l_pFeat->m_nMinSTR, l_pFeat->m_nMinDEX, l_pFeat->m_nMinCON,
                                             l_pFeat->m_nMinINT, l_pFeat->m_nMinWIS, l_pFeat->m_nMinCHA};
    for (uint8_t a = 0; a < kAbilities; ++a) {
        if (BaseWithRace(*this, *l_pRules, a) < l_aMinimums[a]) {
            return 0;
        }
    }
    const auto l_ownsOrPending = [&](uint16_t a_nOther) {
        return HasFeat(a_nOther) != 0 || (a_pPending != nullptr && a_pPending->Contains(a_nOther) != 0);
    };
    // Each of these feats is needed, while of the alternatives below one is enough. Unused places
    // hold kNone and are passed over.
    for (uint16_t l_nRequired : l_pFeat->m_nRequiredFeats) {
        if (l_nRequired != CQDFeat::kNone && !l_ownsOrPending(l_nRequired)) {
            return 0;
        }
    }
    // Two flags are needed to tell an empty list of alternatives, which asks nothing, from a list
    // in which none is met, which refuses the feat.
    bool l_bAnyOr = false, l_bOrMet = false;
    for (uint16_t l_nOr : l_pFeat->m_lstOrPrereqFeats) {
        if (l_nOr != CQDFeat::kNone) {
            l_bAnyOr = true;
            l_bOrMet |= l_ownsOrPending(l_nOr);
        }
    }
    if (l_bAnyOr && !l_bOrMet) {
        return 0;
    }
    // The two skill requirements are independent and both must hold. CQDFeat::kNone marks an
    // unused one here as well, and a skill the creature cannot use fails whatever its rank.
    for (auto [l_nSkill, l_nRanks] : {std::pair{l_pFeat->m_nRequiredSkill, l_pFeat->m_nMinRequiredSkillRank},
                                      std::pair{l_pFeat->m_nRequiredSkill2, l_pFeat->m_nMinRequiredSkillRank2}}) {
        if (l_nSkill != CQDFeat::kNone && (CanUseSkill(l_nSkill) == 0 || GetBaseSkillRank(l_nSkill) < l_nRanks)) {
            return 0;
        }
    }
    return 1;
}

// Answers whether the new feat and those already chosen fit into the slots together. Feats that
// fit one kind of slot are placed first and flexible ones last, so a flexible feat does not take
// the only place another could use. The slot counts are those of the whole level, before
// a_lstChosen is taken off.
int CQDSCreatureStats::CanTakeFeatWithSlots(uint16_t a_nFeat, int32_t a_nGeneralSlots, int32_t a_nBonusSlots,
                                            const CTavArrayList<uint16_t>& a_lstChosen) const
{
    const CQDRules* l_pRules = Rules();
    if (l_pRules == nullptr || l_pRules->GetFeat(a_nFeat) == nullptr || (a_nGeneralSlots <= 0 && a_nBonusSlots <= 0) ||
        HasFeat(a_nFeat) != 0 || a_lstChosen.Contains(a_nFeat) != 0 || MeetsFeatRequirements(a_nFeat, &a_lstChosen) == 0) {
        return 0;
    }
    const uint8_t l_nClass = GetClass(m_nLevelUpClassEntry);
    if (l_nClass >= l_pRules->m_nNumClasses) {
        return 0;
    }
    const CQDClass& l_class = l_pRules->m_lstClasses[l_nClass];
    const auto l_general = [&](uint16_t a_nOther) { return l_class.IsNormalFeat(a_nOther, l_pRules) != 0; };
    const auto l_bonus = [&](uint16_t a_nOther) { return l_class.IsBonusFeat(a_nOther) != 0; };
    // A feat that is neither general nor bonus for this class has no slot to go in, however many
    // are free.
    if (!l_general(a_nFeat) && !l_bonus(a_nFeat)) {
        return 0;
    }
    int32_t l_nGeneral = a_nGeneralSlots;
    int32_t l_nBonus = a_nBonusSlots;
    int32_t l_nUnplaced = 0;
    // Places the earlier choices that fit general slots only, then those that fit bonus slots only
    // while such slots last. Whatever remains, including a bonus feat that found no bonus slot, is
    // just counted and competes for leftover slots below.
    for (int32_t i = 0; i < a_lstChosen.num; ++i) {
        const bool l_bGeneral = l_general(a_lstChosen[i]);
        const bool l_bBonus = l_bonus(a_lstChosen[i]);
        if (l_bGeneral && !l_bBonus) {
            if (l_nGeneral <= 0) {
                return 0;
            }
            --l_nGeneral;
        } else if (l_bBonus && !l_bGeneral && l_nBonus > 0) {
            --l_nBonus;
        } else {
            ++l_nUnplaced;
        }
    }
    // The new feat claims its slot before the unplaced ones. With one general and one bonus slot,
    // an earlier flexible feat and a new general-only feat, the new one takes the general slot and
    // the flexible one the bonus slot, so the answer is 1.
    bool l_bPlaced = false;
    if (l_general(a_nFeat) && !l_bonus(a_nFeat)) {
        if (l_nGeneral <= 0) {
            return 0;
        }
        --l_nGeneral;
        l_bPlaced = true;
    } else if (l_bonus(a_nFeat) && !l_general(a_nFeat)) {
        if (l_nBonus <= 0) {
            return 0;
        }
        --l_nBonus;
        l_bPlaced = true;
    }
    // By now a feat bound to one kind has its slot, so the unplaced ones may use either kind.
    // Running out here means that the choices do not fit together.
    for (; l_nUnplaced > 0; --l_nUnplaced) {
        if (l_nGeneral > 0) {
            --l_nGeneral;
        } else if (l_nBonus > 0) {
            --l_nBonus;
        } else {
            return 0;
        }
    }
    // A new feat that fits both kinds was not placed above, so it needs one slot of either kind to
    // be left over.
    return l_bPlaced || l_nGeneral > 0 || l_nBonus > 0 ? 1 : 0;
}

// Builds a level record step by step and hands it to ValidateLevelUp; the creature's prepared
// spells are touched only after that accepts it. A class of 255 stands for the creature's first
// class, a package of 255 for its starting package. Returns false, with a log line, on each
// refusal.
bool CQDSCreatureStats::AutoLevelUp(uint8_t a_nClass, int a_bReadyAllSpells, uint8_t a_nPackage)
{
    if (GetLevel(0) > m_lstLevelStats.num) {
        LogLine("AutoLevelUp: Level is too high, cannot proceed with levelup.\n");
        return false;
    }
    const uint8_t l_nClass = a_nClass == 255 ? GetClass(0) : a_nClass;
    if (CanLevelUp() == 0 || CanTakeClass(l_nClass) == 0) {
        LogLine("AutoLevelUp: Cannot levelup, levelup or class not available\n");
        return false;
    }
    const CQDRules* l_pRules = Rules();
    // The class number indexes m_lstClasses below, so it is checked against the class count before
    // that reference is taken.
    if (l_pRules == nullptr || l_nClass >= l_pRules->m_nNumClasses) {
        LogLine("AutoLevelUp: Unable to resolve class: %d\n", l_nClass);
        return false;
    }
    if (m_nRace >= l_pRules->m_nNumRaces) {
        LogLine("AutoLevelUp: Unable to resolve race: %d\n", m_nRace);
        return false;
    }
    const C2DA* l_pPackages = l_pRules->m_p2DArrays != nullptr ? l_pRules->m_p2DArrays->m_pPackages.get() : nullptr;
    if (l_pPackages == nullptr || l_pPackages->m_bLoaded == 0) {
        LogLine("AutoLevelUp: Unable to resolve packages.\n");
        return false;
    }
    const CQDClass& l_class = l_pRules->m_lstClasses[l_nClass];
    const int32_t l_nOldTotal = GetLevel(0);
    uint8_t l_nEntry = GetClassIndexById(l_nClass);
    // A new class needs a free place in m_aClasses. This refusal has to come before the count is
    // raised below, or the temporary entry would be written past the end.
    if (l_nEntry == CQDSCreatureClass::kNone && m_nNumClasses >= kClassEntries) {
        LogLine("AutoLevelUp: Too many classes.\n");
        return false;
    }
    // A class new to the creature gets a temporary entry of level 0 while the level is chosen, so
    // that every question below sees the class; it goes again before the validation.
    bool l_bTemporaryEntry = false;
    if (l_nEntry == CQDSCreatureClass::kNone) {
        l_nEntry = m_nNumClasses++;
        m_aClasses[l_nEntry] = CQDSCreatureClass();
        m_aClasses[l_nEntry].m_nClass = l_nClass;
        m_aClasses[l_nEntry].m_nLevel = 0;
        l_bTemporaryEntry = true;
    }
    // Every way out after the entry is made must go through this. The entry is the last one, so
    // lowering the count removes it; clearing the flag makes a second call do nothing.
    const auto l_dropTemporaryEntry = [&]() {
        if (l_bTemporaryEntry) {
            --m_nNumClasses;
            m_aClasses[l_nEntry] = CQDSCreatureClass();
            m_aClasses[l_nEntry].m_nClass = CQDSCreatureClass::kNone;
            l_bTemporaryEntry = false;
        }
    };
    // A class just added stands at level 0, so this gives 1, which the first-level choices of
    // school, domains and wizard spells depend on.
    const int32_t l_nNewClassLevel = GetClassLevel(l_nEntry, 0) + 1;

    const int32_t l_nAsked = a_nPackage == 255 ? m_nStartingPackage : a_nPackage;
    const int32_t l_nPackage = PackageRowForClass(*l_pPackages, l_nAsked, l_nClass);
    if (l_nPackage < 0) {
        LogLine("AutoLevelUp: Unable to find a valid package for class: %d\n", l_nClass);
        l_dropTemporaryEntry();
        return false;
    }
    if (l_nPackage != l_nAsked) {
        LogLine("AutoLevelUp: Package %d not valid for class %d- using package %d\n", l_nAsked, l_nClass, l_nPackage);
    }
    // The unique_ptr frees the record on each early return. Ownership passes on only after a
    // successful validation.
    auto l_pRecord = std::make_unique<CQDSLevelStats>();
    l_pRecord->m_nClass = l_nClass;
    // Every fourth total level raises an ability: an old total of 3 gives (3 + 1) % 4 == 0. It
    // must be settled before the skill points, since the gain is passed to SkillPointsAvailable.
    if ((l_nOldTotal + 1) % 4 == 0) {
        CTavString l_sAttribute;
        l_pPackages->GetCTavStringEntry(l_nPackage, CTavString("Attribute"), l_sAttribute);
        l_pRecord->m_nAbilityGain = AbilityFromText(l_sAttribute);
    }
    l_pRecord->m_nHitDie = GetHitDie(l_nEntry, l_nClass);

    // Skills: cheapest first as the table orders them, while points last.
    int32_t l_nPoints = SkillPointsAvailable(*this, *l_pRules, l_class, l_pRecord->m_nAbilityGain);
    if (C2DA* l_pSkills = PreferenceTable(*l_pRules, *l_pPackages, l_nPackage, "SkillPref2DA")) {
        for (int32_t r = 0; r < l_pSkills->m_nNumRows && l_nPoints > 0; ++r) {
            int32_t l_nSkill = -1;
            if (l_pSkills->GetINTEntry(r, CTavString("SkillIndex"), l_nSkill) == 0 || l_nSkill < 0 ||
                l_nSkill >= l_pRules->m_nNumSkills) {
                continue;
            }
            const auto l_nId = static_cast<uint16_t>(l_nSkill);
            // A skill open to all classes passes without asking the class; any other needs the
            // class's leave.
            if (l_pRules->m_lstSkills[l_nId].m_bAllClassesCanUse == 0 && l_class.CanUseSkill(l_nId, l_pRules) == 0) {
                continue;
            }
            const bool l_bClassSkill = l_class.IsClassSkill(l_nId, l_pRules) != 0;
            // The limit is the new total level plus 3 for a class skill and half of that, rounded
            // down, for others. With an old total of 4 these are 8 and 4.
            const int32_t l_nMax = l_bClassSkill ? l_nOldTotal + 4 : (l_nOldTotal + 4) / 2;
            // Ranks outside the class cost two points each. The pass ends, rather than skips a
            // row, when the next usable skill cannot be paid for; the leftover point is stored in
            // the record.
            if ((l_bClassSkill && l_nPoints < 1) || (!l_bClassSkill && l_nPoints < 2)) {
                break;
            }
            const int32_t l_nBase = GetBaseSkillRank(l_nId);
            if (l_nBase < l_nMax) {
                // Takes what is missing to the limit or what the points buy, whichever is less.
                // For a skill outside the class with limit 4, base rank 1 and 5 points this is
                // min(3, 2) = 2 ranks, costing 4 points and leaving 1. The record gets the ranks
                // gained, not the new total.
                const int32_t l_nRanks = std::min(l_nMax - l_nBase, l_bClassSkill ? l_nPoints : l_nPoints / 2);
                l_pRecord->SetSkillRank(l_nId, static_cast<uint8_t>(l_nRanks));
                l_nPoints -= l_nRanks * (l_bClassSkill ? 1 : 2);
            }
        }
    }
    // Clamped before narrowing, so a negative count is stored as 0 instead of wrapping to a large
    // number.
    l_pRecord->m_nSkillPoints = static_cast<uint16_t>(std::clamp(l_nPoints, 0, 0xffff));

    // An old total of 20 means that this is level 21. The epic feat is added directly and uses
    // none of the slots counted below.
    if (l_nOldTotal == 20) {
        l_pRecord->AddFeat(kFeatEpic);
    }
    const int32_t l_nGeneral = GeneralFeatSlots(*this);
    // The class level is capped at 255 before the cast, as 256 would otherwise wrap to 0.
    const int32_t l_nBonus = l_class.GetBonusFeats(static_cast<uint8_t>(std::min(l_nNewClassLevel, 255)));
    if (C2DA* l_pFeats = PreferenceTable(*l_pRules, *l_pPackages, l_nPackage, "FeatPref2DA")) {
        const CTavArrayList<uint16_t> l_lstNone;
        int32_t l_nToChoose = l_nGeneral + l_nBonus;
        for (int32_t r = 0; r < l_pFeats->m_nNumRows && l_nToChoose > 0; ++r) {
            int32_t l_nFeat = -1;
            if (l_pFeats->GetINTEntry(r, CTavString("FeatIndex"), l_nFeat) == 0) {
                continue;
            }
            // The upper bound matters because feat numbers are narrowed to 16 bits: 65537 would
            // otherwise pass as feat 1. A bad row is logged and the next one tried.
            if (l_nFeat < 0 || l_nFeat >= 0xffff || l_pRules->GetFeat(static_cast<uint16_t>(l_nFeat)) == nullptr) {
                LogLine("AutoLevelUp: Attempting to take invalid feat: %d\n", l_nFeat);
                continue;
            }
            const auto l_nId = static_cast<uint16_t>(l_nFeat);
            // The record is searched first because CanTakeFeatWithSlots gets an empty list and so
            // does not see this level's choices. Without that test a feat listed twice would be
            // taken twice.
            if (l_pRecord->m_lstFeats.Contains(l_nId) == 0 && CanTakeFeatWithSlots(l_nId, l_nGeneral, l_nBonus, l_lstNone) != 0) {
                l_pRecord->AddFeat(l_nId);
                --l_nToChoose;
            }
        }
    }
    // Feats the class grants at exactly this level come on top of the chosen ones and use no slot.
    // Sorting makes their order in the record independent of the order of the class table.
    std::vector<uint16_t> l_granted;
    for (uint16_t i = 0; i < l_class.m_nNumClassFeats; ++i) {
        const CQDClassFeat* l_pEntry = l_class.GetFeatTableEntry(i);
        if (l_pEntry != nullptr && l_pEntry->m_nLevelGranted == l_nNewClassLevel) {
            l_granted.push_back(l_pEntry->m_nFeat);
        }
    }
    std::sort(l_granted.begin(), l_granted.end());
    for (uint16_t l_nFeat : l_granted) {
        l_pRecord->AddFeat(l_nFeat);
    }

    // Copied out now because dropping the temporary entry resets it, while the validation still
    // needs these three values. For a class already held they carry the present school and
    // domains.
    uint8_t l_nSchool = m_aClasses[l_nEntry].m_nSchool;
    uint8_t l_nDomain1 = m_aClasses[l_nEntry].m_nDomain1;
    uint8_t l_nDomain2 = m_aClasses[l_nEntry].m_nDomain2;
    // Accepts 0 to 254 only. An unreadable cell, a negative number, or 255 and above leaves the
    // present value in place.
    const auto l_packageByte = [&](const char* a_pColumn, uint8_t a_nDefault) {
        int32_t l_nValue = 0;
        return l_pPackages->GetINTEntry(l_nPackage, CTavString(a_pColumn), l_nValue) != 0 && l_nValue >= 0 && l_nValue < 255
                   ? static_cast<uint8_t>(l_nValue)
                   : a_nDefault;
    };
    if (l_nClass == kClassWizard && l_nNewClassLevel == 1) {
        l_nSchool = l_packageByte("School", l_nSchool);
    }
    if (l_nClass == kClassCleric && l_nNewClassLevel == 1) {
        l_nDomain1 = l_packageByte("Domain1", l_nDomain1);
        l_nDomain2 = l_packageByte("Domain2", l_nDomain2);
    }

    const bool l_bBardOrSorcerer = l_nClass == kClassBard || l_nClass == kClassSorcerer;
    // Other classes get null here, so neither spell branch below runs for them.
    C2DA* l_pSpells = l_bBardOrSorcerer || l_nClass == kClassWizard
                          ? PreferenceTable(*l_pRules, *l_pPackages, l_nPackage, "SpellPref2DA")
                          : nullptr;
    if (l_pSpells != nullptr && l_bBardOrSorcerer) {
        // Counts per spell level what is still to be learned: 4 known at the new level with 3
        // already in the entry leaves 1. The floor of 0 covers an entry that knows more than the
        // table gives.
        int32_t l_aToLearn[CQDSLevelStats::kSpellLevels] = {};
        for (uint8_t l = 0; l < CQDSLevelStats::kSpellLevels; ++l) {
            l_aToLearn[l] = std::max(0, l_class.GetSpellsKnown(static_cast<uint8_t>(std::min(l_nNewClassLevel, 255)), l,
                                                               l_nClass, static_cast<uint8_t>(m_nRace),
                                                               m_aAbilityScores[kAbilityCHA], l_pRules) -
                                            m_aClasses[l_nEntry].GetNumKnownSpells(l));
        }
        const int32_t l_nCharisma = BaseWithRace(*this, *l_pRules, kAbilityCHA);
        for (int32_t r = 0; r < l_pSpells->m_nNumRows; ++r) {
            int32_t l_nSpell = -1;
            const CQDSpell* l_pSpell = l_pSpells->GetINTEntry(r, CTavString("SpellIndex"), l_nSpell) != 0
                                           ? FindSpell(*l_pRules, l_nSpell)
                                           : nullptr;
            const uint8_t l_nLevel = l_pSpell != nullptr ? l_pSpell->GetSpellLevel(l_nClass) : 255;
            // The level test must stay first: a missing spell gets level 255, which would index
            // past l_aToLearn. The ability needed is 10 plus the spell level, so a level 3 spell
            // asks for Charisma 13.
            if (l_nLevel >= CQDSLevelStats::kSpellLevels || l_nCharisma < 10 + l_nLevel || l_aToLearn[l_nLevel] <= 0 ||
                EntryKnows(m_aClasses[l_nEntry], l_nLevel, static_cast<uint32_t>(l_nSpell)) ||
                l_pRecord->m_lstKnownList[l_nLevel].Contains(static_cast<uint32_t>(l_nSpell)) != 0) {
                continue;
            }
            l_pRecord->m_lstKnownList[l_nLevel].Add(static_cast<uint32_t>(l_nSpell));
            --l_aToLearn[l_nLevel];
        }
    } else if (l_pSpells != nullptr) {
        const int8_t l_nMod = GetAbilityMod(kAbilityINT);
        // A first wizard level learns 3 spells plus a positive Intelligence modifier, so 6 with a
        // modifier of 3; each later level learns 2.
        int32_t l_nToLearn = l_nNewClassLevel == 1 ? 3 + std::max<int32_t>(l_nMod, 0) : 2;
        const int32_t l_nIntelligence = BaseWithRace(*this, *l_pRules, kAbilityINT);
        // Stays -1 when there is no school or its cell cannot be read, and then no school is
        // barred.
        int32_t l_nOpposition = -1;
        const C2DA* l_pSchools = l_pRules->m_p2DArrays->m_pSpellSchools.get();
        if (l_nSchool != 0 && l_pSchools != nullptr) {
            l_pSchools->GetINTEntry(l_nSchool, CTavString("Opposition"), l_nOpposition);
        }
        for (int32_t r = 0; r < l_pSpells->m_nNumRows && l_nToLearn > 0; ++r) {
            int32_t l_nSpell = -1;
            const CQDSpell* l_pSpell = l_pSpells->GetINTEntry(r, CTavString("SpellIndex"), l_nSpell) != 0
                                           ? FindSpell(*l_pRules, l_nSpell)
                                           : nullptr;
            const uint8_t l_nLevel = l_pSpell != nullptr ? l_pSpell->GetSpellLevel(l_nClass) : 255;
            // The tests depend on their order. A null spell has level 255 and stops at the first
            // one, before l_pSpell is dereferenced further on. Above level 0 the wizard must also
            // have slots of that level, counted with the new record and school.
            if (l_nLevel >= CQDSLevelStats::kSpellLevels ||
                (l_nLevel > 0 && GetSpellSlotsAtLevelUp(l_nEntry, l_nLevel, l_pRecord.get(), l_nSchool, 1) == 0) ||
                l_nIntelligence < 10 + l_nLevel || (l_nOpposition >= 0 && l_pSpell->m_nSchool == l_nOpposition) ||
                EntryKnows(m_aClasses[l_nEntry], l_nLevel, static_cast<uint32_t>(l_nSpell)) ||
                l_pRecord->m_lstKnownList[l_nLevel].Contains(static_cast<uint32_t>(l_nSpell)) != 0) {
                continue;
            }
            l_pRecord->m_lstKnownList[l_nLevel].Add(static_cast<uint32_t>(l_nSpell));
            // Level 0 spells are added without using up the count, but the loop still ends once
            // the count reaches 0, so those in later rows are not reached.
            if (l_nLevel > 0) {
                --l_nToLearn;
            }
        }
    }
    l_dropTemporaryEntry();

    const uint32_t l_nAnswer = ValidateLevelUp(l_pRecord.get(), l_nDomain1, l_nDomain2, l_nSchool);
    if (l_nAnswer != 0) {
        CTavString l_sLine;
        // Formatted here because LogLine takes integers only. A nonzero answer is a talk table
        // number, and its text gives the reason for the refusal.
        l_sLine.Format("AutoLevelUp: Validation failed, returned: '%s'\n",
                       GameTalkTableText(static_cast<int32_t>(l_nAnswer)).CStr());
        if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
            g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
        }
        return false;
    }
    l_pRecord.release();  // the level history holds it now
    // Runs last because it reads the class entries with their slots and known spells as the
    // accepted level leaves them.
    MemorizePackageSpells(a_bReadyAllSpells);
    return true;
}

// For each handled class and spell level it keeps one copy of each prepared spell, empties the
// repeats and fills the free slots again. It looks up packages from m_nStartingPackage, not from
// the package passed to AutoLevelUp. The return value is 1 in all cases.
int CQDSCreatureStats::MemorizePackageSpells(int a_bReady)
{
    const CQDRules* l_pRules = Rules();
    const C2DA* l_pPackages =
        l_pRules != nullptr && l_pRules->m_p2DArrays != nullptr ? l_pRules->m_p2DArrays->m_pPackages.get() : nullptr;
    for (uint8_t e = 0; e < m_nNumClasses && e < kClassEntries; ++e) {
        CQDSCreatureClass& r_entry = m_aClasses[e];
        const uint8_t l_nClass = r_entry.m_nClass;
        if (l_nClass != 2 && l_nClass != 3 && l_nClass != 6 && l_nClass != 7 && l_nClass != kClassWizard) {
            continue;
        }
        const int32_t l_nPackage =
            l_pPackages != nullptr ? PackageRowForClass(*l_pPackages, m_nStartingPackage, l_nClass) : -1;
        // Wizards get no table, since they prepare from their own known spells below.
        C2DA* l_pTable = l_nPackage >= 0 && l_nClass != kClassWizard
                             ? PreferenceTable(*l_pRules, *l_pPackages, l_nPackage, "SpellPref2DA")
                             : nullptr;
        for (uint8_t l_nLevel = 0; l_nLevel < CQDSCreatureClass::kSpellLevels; ++l_nLevel) {
            const uint8_t l_nSlots = r_entry.GetNumberMemorizedSpellSlots(l_nLevel);
            if (l_nSlots == 0) {
                continue;
            }
            // The first slot of each spell stays; later copies and empty slots are refilled.
            std::vector<uint8_t> l_free;
            std::vector<int32_t> l_seen;
            // With slots A, A, empty, B the first A and B stay, and slots 1 and 2 become free.
            // Kept spells are made ready only when a_bReady is set; otherwise their state is left
            // alone.
            for (uint8_t s = 0; s < l_nSlots; ++s) {
                const int32_t l_nSpell = r_entry.GetMemorizedSpellInSlot(l_nLevel, s);
                if (l_nSpell < 0) {
                    l_free.push_back(s);
                } else if (std::find(l_seen.begin(), l_seen.end(), l_nSpell) != l_seen.end()) {
                    r_entry.ClearMemorizedSpellSlot(l_nLevel, s);
                    l_free.push_back(s);
                } else {
                    l_seen.push_back(l_nSpell);
                    if (a_bReady != 0) {
                        r_entry.SetMemorizedSpellReadyState(l_nLevel, s, 1);
                    }
                }
            }
            // Without a package row nothing is refilled, though the sorting of slots above has
            // already been done.
            if (l_pPackages == nullptr || l_nPackage < 0) {
                continue;
            }
            // Needs a free slot, so callers test l_free first. The slot is taken from the back and
            // used up even when SetMemorizedSpell refuses, so each call shortens the list that the
            // filling loops wait on.
            const auto l_memorize = [&](uint32_t a_nSpell, uint8_t a_nDomainLevel) {
                const uint8_t l_nSlot = l_free.back();
                l_free.pop_back();
                if (SetMemorizedSpell(e, l_nSlot, a_nSpell, a_nDomainLevel, 0, 0) != 0 && a_bReady != 0) {
                    r_entry.SetMemorizedSpellReadyState(l_nLevel, l_nSlot, 1);
                }
            };
            if (l_nClass == kClassWizard) {
                const uint16_t l_nKnown = r_entry.GetNumKnownSpells(l_nLevel);
                // First each known spell not yet prepared gets one slot, in the order known, so
                // variety comes before repeats.
                for (uint16_t k = 0; k < l_nKnown && !l_free.empty(); ++k) {
                    const auto l_nSpell = static_cast<int32_t>(r_entry.GetKnownSpell(l_nLevel, k));
                    if (std::find(l_seen.begin(), l_seen.end(), l_nSpell) == l_seen.end()) {
                        l_seen.push_back(l_nSpell);
                        l_memorize(static_cast<uint32_t>(l_nSpell), 0);
                    }
                }
                // The remaining slots get random known spells, repeats allowed. The test of
                // l_nKnown also keeps the modulo from dividing by zero.
                while (l_nKnown > 0 && !l_free.empty()) {
                    const int32_t l_nSpell = r_entry.GetKnownSpell(l_nLevel, static_cast<int32_t>(qdv::CrtRand() % l_nKnown));
                    if (FindSpell(*l_pRules, l_nSpell) != nullptr) {
                        l_memorize(static_cast<uint32_t>(l_nSpell), 0);
                    }
                }
                continue;
            }
            // A spell qualifies through the class's own spell level or, for a cleric, as a domain
            // spell of this level. Only the domain case hands back the level, which
            // SetMemorizedSpell receives; otherwise it gets 0.
            const auto l_qualifies = [&](int32_t a_nSpell, bool a_bAbilityTest, uint8_t& r_nDomainLevel) {
                const CQDSpell* l_pSpell = FindSpell(*l_pRules, a_nSpell);
                if (l_pSpell == nullptr) {
                    return false;
                }
                r_nDomainLevel = 0;
                bool l_bOfLevel = l_pSpell->GetSpellLevel(l_nClass) == l_nLevel;
                if (!l_bOfLevel && l_nClass == kClassCleric && r_entry.IsDomainSpell(l_nLevel, static_cast<uint32_t>(a_nSpell))) {
                    l_bOfLevel = true;
                    r_nDomainLevel = l_nLevel;
                }
                return l_bOfLevel && (!a_bAbilityTest || MeetsSpellAbility(e, l_nLevel) != 0);
            };
            std::vector<std::pair<uint32_t, uint8_t>> l_candidates;
            // A qualifying spell joins the candidates even if it is already prepared or no slot is
            // free, because the last loop repeats from that list. It is prepared here only if it
            // is new to this level.
            const auto l_consider = [&](int32_t a_nSpell, bool a_bAbilityTest) {
                uint8_t l_nDomainLevel = 0;
                if (!l_qualifies(a_nSpell, a_bAbilityTest, l_nDomainLevel)) {
                    return;
                }
                l_candidates.emplace_back(static_cast<uint32_t>(a_nSpell), l_nDomainLevel);
                if (!l_free.empty() && std::find(l_seen.begin(), l_seen.end(), a_nSpell) == l_seen.end()) {
                    l_seen.push_back(a_nSpell);
                    l_memorize(static_cast<uint32_t>(a_nSpell), l_nDomainLevel);
                }
            };
            for (int32_t r = 0; l_pTable != nullptr && r < l_pTable->m_nNumRows; ++r) {
                int32_t l_nSpell = -1;
                // Reads the first column by position, whereas AutoLevelUp reads its spell tables
                // through the SpellIndex heading.
                if (l_pTable->GetINTEntry(r, 0, l_nSpell) != 0) {
                    l_consider(l_nSpell, true);
                }
            }
            // When the table is missing or yields nothing for this level, the whole spell array is
            // tried in number order, this time without the ability test.
            if (l_candidates.empty() && l_pRules->m_pSpellArray != nullptr) {
                for (int32_t l_nSpell = 0; l_nSpell < l_pRules->m_pSpellArray->m_nNumSpells; ++l_nSpell) {
                    l_consider(l_nSpell, false);
                }
            }
            // Slots still free are filled by going round the candidates: A, B, C with four slots
            // gives A, B, C, A. The test for an empty list comes before the body and the step, so
            // neither indexes an empty list nor divides by zero.
            for (size_t c = 0; !l_candidates.empty() && !l_free.empty(); c = (c + 1) % l_candidates.size()) {
                l_memorize(l_candidates[c].first, l_candidates[c].second);
            }
        }
    }
    return 1;
}
