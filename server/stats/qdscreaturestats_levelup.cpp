// Level-up validation: may the creature level up, may it take the class, does it meet the class's
// prerequisite table, and is a requested level (from a client, or from the automatic level-up)
// legal rule by rule. A request is checked whole before anything changes; a refused request
// leaves the creature as it was and answers the talk table string reference of the first rule
// it broke.
#include <algorithm>

#include "gamerules/qddomain.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdslevelupinternal.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsitem.h"
#include "tavbase/twoda.h"

using namespace qdslevelup;

namespace qdscreaturestats_levelup {

// ValidateLevelUp puts this number in the script event it queues for a player character.
constexpr uint32_t kScriptEventLevelUp = 37;

// Spell levels whose known spells are given up and learned, counted by the checks below.
struct SpellLevelCounts {
    // Signed, because it is worked out as the known count minus the number of removals.
    int32_t m_nKnownAfterRemoval = 0;
    int32_t m_nLearned = 0;
};

// Looks only at the entries before a_nIndex, so a repeated value is reported at its later place:
// in {5, 7, 5} only index 2 answers true. A caller has to ask for every index to cover the whole
// list.
bool ListHoldsTwice(const CTavArrayList<uint32_t>& a_lst, int32_t a_nIndex)
{
    for (int32_t i = 0; i < a_nIndex; ++i) {
        if (a_lst[i] == a_lst[a_nIndex]) {
            return true;
        }
    }
    return false;
}

// Both sides are compared as bools, so with a_bArcane false this finds casters that are not
// arcane. a_class must be the rules entry of a_nClass, since the two are looked at separately.
bool IsCasterOfKind(const CQDClass& a_class, bool a_bArcane, uint8_t a_nClass)
{
    return a_class.m_bIsSpellCasterClass != 0 && (CQDRules::IsArcaneClass(a_nClass) != 0) == a_bArcane;
}

}  // namespace qdscreaturestats_levelup

using namespace qdscreaturestats_levelup;

// The entry is ignored and the die comes from the class alone, so ValidateLevelUp can ask before
// the creature has an entry for the class. Missing rules or an unknown class give 0.
uint8_t CQDSCreatureStats::GetHitDie(uint8_t /*a_nEntry*/, uint8_t a_nClass) const
{
    const CQDRules* l_pRules = Rules();
    return l_pRules != nullptr && a_nClass < l_pRules->m_nNumClasses ? l_pRules->m_lstClasses[a_nClass].m_nHitDie : 0;
}

// Counts the spells still open at the class level already held, not at the next one. Classes other
// than bard and sorcerer get 0 here; the wizard's count is worked out in ValidateLevelUp.
uint8_t CQDSCreatureStats::GetSpellsToLearn(uint8_t a_nEntry, uint8_t a_nLevel) const
{
    const CQDRules* l_pRules = Rules();
    const uint8_t l_nClass = GetClass(a_nEntry);
    if (l_pRules == nullptr || a_nLevel >= CQDSCreatureClass::kSpellLevels || l_nClass >= l_pRules->m_nNumClasses ||
        (l_nClass != kClassBard && l_nClass != kClassSorcerer)) {
        return 0;
    }
    const int32_t l_nKnowable = l_pRules->m_lstClasses[l_nClass].GetSpellsKnown(
        GetClassLevel(a_nEntry, 0), a_nLevel, l_nClass, static_cast<uint8_t>(m_nRace), m_aAbilityScores[kAbilityCHA],
        l_pRules);
    const int32_t l_nLeft = l_nKnowable - m_aClasses[a_nEntry].GetNumKnownSpells(a_nLevel);
    // Knowing more spells than the table allows gives a negative rest, which must become 0: -1
    // cast straight to uint8_t would read as 255 spells to learn.
    return static_cast<uint8_t>(std::clamp<int32_t>(l_nLeft, 0, 255));
}

// The range check comes first because the class reference is taken from the list right after it.
// ValidateLevelUp relies on this too: once this method has answered 1, it indexes the class list
// without a check of its own.
int CQDSCreatureStats::CanTakeClass(uint8_t a_nClass) const
{
    const CQDRules* l_pRules = Rules();
    if (l_pRules == nullptr || a_nClass >= l_pRules->m_nNumClasses) {
        return 0;
    }
    const CQDClass& l_class = l_pRules->m_lstClasses[a_nClass];
    // Only player characters are held to the player classes; other creatures may take the rest as
    // well.
    if (m_bIsPC != 0 && l_class.m_bIsPlayerClass == 0) {
        return 0;
    }
    if (!HasExpansion(CQDRules::GetClassExpansion(a_nClass))) {
        return 0;
    }
    if (l_class.IsAlignmentAllowed(static_cast<uint8_t>(GetGoodEvilBand()), static_cast<uint8_t>(GetLawChaosBand())) ==
        0) {
        return 0;
    }
    const uint8_t l_nEntry = GetClassIndexById(a_nClass);
    if (l_nEntry != CQDSCreatureClass::kNone) {
        const uint8_t l_nLevel = GetClassLevel(l_nEntry, 0);
        // A maximum of 0 means no cap. With a maximum of 10, a creature holding 10 levels is
        // refused and one holding 9 may take the tenth.
        if (l_class.m_nMaxLevel != 0 && l_nLevel >= l_class.m_nMaxLevel) {
            return 0;
        }
        // 255 marks a class without this limit. With an epic level of 10, a creature with 10
        // levels in the class and 17 in total is refused; at 20 in total it may go on.
        if (l_class.m_nEpicLevel != 255 && l_nLevel >= l_class.m_nEpicLevel && GetLevel(0) < 20) {
            return 0;
        }
    }
    return MeetsClassPrerequisites(&l_class);
}

// Ordinary rows must all pass, and the first that fails ends the check. RACE, FEATOR and CLASSOR
// rows form three groups, and each group needs just one matching row, so they are only collected
// in the loop and judged after it.
int CQDSCreatureStats::MeetsClassPrerequisites(const CQDClass* a_pClass) const
{
    const CQDRules* l_pRules = Rules();
    if (a_pClass == nullptr || a_pClass->m_sPreReqTable.IsEmpty()) {
        return 1;
    }
    // The name comes from module content: it may only name a resource, never a path.
    if (!IsPlainResourceName(a_pClass->m_sPreReqTable) || l_pRules == nullptr || l_pRules->m_p2DArrays == nullptr) {
        return 0;
    }
    const C2DA* l_pTable = l_pRules->m_p2DArrays->GetCached2DA(a_pClass->m_sPreReqTable, 0);
    // A table that is not found or has no rows sets no requirement.
    if (l_pTable == nullptr || l_pTable->m_nNumRows == 0) {
        return 1;
    }
    bool l_bSawRace = false, l_bRaceMatched = false;
    bool l_bSawFeatOr = false, l_bFeatOrMatched = false;
    bool l_bSawClassOr = false, l_bClassOrMatched = false;
    for (int32_t r = 0; r < l_pTable->m_nNumRows; ++r) {
        CTavString l_sType;
        if (l_pTable->GetCTavStringEntry(r, CTavString("ReqType"), l_sType) == 0) {
            continue;
        }
        // The parameters start at 0 for each row, so a row never sees the numbers of the row
        // before it.
        int32_t l_nParam1 = 0;
        int32_t l_nParam2 = 0;
        l_pTable->GetINTEntry(r, CTavString("ReqParam1"), l_nParam1);
        l_pTable->GetINTEntry(r, CTavString("ReqParam2"), l_nParam2);
        const auto l_feat = static_cast<uint16_t>(l_nParam1);
        bool l_bPass = true;
        if (l_sType.CompareNoCase(CTavString("SKILL"))) {
            // The range is tested before the cast matters: 65541 narrowed to 16 bits would be 5
            // and would check the wrong skill. The feat rows guard their id the same way.
            l_bPass = l_nParam1 >= 0 && l_nParam1 < 0xffff && GetBaseSkillRank(static_cast<uint16_t>(l_nParam1)) >= l_nParam2;
        } else if (l_sType.CompareNoCase(CTavString("FEAT"))) {
            l_bPass = l_nParam1 >= 0 && l_nParam1 < 0xffff && HasFeat(l_feat) != 0;
        } else if (l_sType.CompareNoCase(CTavString("RACE"))) {
            l_bSawRace = true;
            l_bRaceMatched |= l_nParam1 == m_nRace;
        } else if (l_sType.CompareNoCase(CTavString("FEATOR"))) {
            l_bSawFeatOr = true;
            l_bFeatOrMatched |= l_nParam1 >= 0 && l_nParam1 < 0xffff && HasFeat(l_feat) != 0;
        } else if (l_sType.CompareNoCase(CTavString("BAB"))) {
            // BAB rows carry the minimum in the first parameter, while SKILL and SAVE rows carry
            // it in the second.
            l_bPass = GetBaseAttackBonus(0) >= l_nParam1;
        } else if (l_sType.CompareNoCase(CTavString("SPELL")) || l_sType.CompareNoCase(CTavString("ARCSPELL"))) {
            const bool l_bArcaneOnly = l_sType.CompareNoCase(CTavString("ARCSPELL"));
            // One class of the right kind with enough levels is sufficient. Levels are not added
            // up: two casters at level 3 do not meet a minimum of 5.
            l_bPass = false;
            for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
                const uint8_t l_nClass = GetClass(i);
                const bool l_bCounts = l_bArcaneOnly ? (l_nClass == kClassBard || l_nClass == kClassSorcerer ||
                                                        l_nClass == kClassWizard)
                                                     : (l_nClass < l_pRules->m_nNumClasses &&
                                                        l_pRules->m_lstClasses[l_nClass].m_bIsSpellCasterClass != 0);
                l_bPass |= l_bCounts && GetClassLevel(i, 0) >= l_nParam1;
            }
        } else if (l_sType.CompareNoCase(CTavString("VAR"))) {
            CTavString l_sName;
            // For VAR rows the first column is a variable name, so it is read again as text; the
            // second parameter is the exact value wanted, not a minimum. Without an owner there
            // are no variables and the row fails.
            l_pTable->GetCTavStringEntry(r, CTavString("ReqParam1"), l_sName);
            l_bPass = !l_sName.IsEmpty() && m_pOwner != nullptr && m_pOwner->m_cLocalVariables.GetInt(l_sName) == l_nParam2;
        } else if (l_sType.CompareNoCase(CTavString("CLASSNOT"))) {
            // No creature can hold a class id outside 0 to 254, so such a row passes here, while
            // in a CLASSOR row it simply does not match.
            l_bPass = l_nParam1 < 0 || l_nParam1 > 254 || GetClassIndexById(static_cast<uint8_t>(l_nParam1)) == CQDSCreatureClass::kNone;
        } else if (l_sType.CompareNoCase(CTavString("CLASSOR"))) {
            l_bSawClassOr = true;
            l_bClassOrMatched |= l_nParam1 >= 0 && l_nParam1 < 255 &&
                                 GetClassIndexById(static_cast<uint8_t>(l_nParam1)) != CQDSCreatureClass::kNone;
        } else if (l_sType.CompareNoCase(CTavString("SAVE"))) {
            if (l_nParam1 >= 1 && l_nParam1 <= 3) {
                l_bPass = BaseSave(l_nParam1) >= l_nParam2;
            }
        }
        if (!l_bPass) {
            return 0;
        }
    }
    // A group counts only if the table had a row of its kind; otherwise a table without RACE rows
    // would refuse every race.
    if ((l_bSawRace && !l_bRaceMatched) || (l_bSawFeatOr && !l_bFeatOrMatched) || (l_bSawClassOr && !l_bClassOrMatched)) {
        return 0;
    }
    return 1;
}

// Works on the record of the level being taken, so ranks bought in the same request and the class
// being taken already count.
int CQDSCreatureStats::CanUseSkillAtLevelUp(uint16_t a_nSkill, const CQDSLevelStats* a_pRecord) const
{
    const CQDRules* l_pRules = Rules();
    // Skills 100 to 102 are judged as skill 2, so the expansion, the ranks and the class tables
    // are all looked up under that number.
    const uint16_t l_nSkill = a_nSkill >= 100 && a_nSkill <= 102 ? 2 : a_nSkill;
    if (l_pRules == nullptr || a_pRecord == nullptr || l_nSkill >= l_pRules->m_nNumSkills) {
        return 0;
    }
    if (!HasExpansion(CQDRules::GetSkillExpansion(l_nSkill))) {
        return 0;
    }
    // A skill that cannot be used untrained needs a rank, held or bought in this record; the class
    // does not matter for it.
    if (l_pRules->m_lstSkills[l_nSkill].m_bUntrained == 0) {
        return GetBaseSkillRank(l_nSkill) >= 1 || a_pRecord->GetSkillRank(l_nSkill) > 0 ? 1 : 0;
    }
    if (a_pRecord->m_nClass < l_pRules->m_nNumClasses &&
        l_pRules->m_lstClasses[a_pRecord->m_nClass].CanUseSkill(l_nSkill, l_pRules) != 0) {
        return 1;
    }
    // The class being taken may not have an entry yet, so it was asked above, and the classes
    // already held are asked here.
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        const uint8_t l_nClass = GetClass(i);
        if (l_nClass < l_pRules->m_nNumClasses && l_pRules->m_lstClasses[l_nClass].CanUseSkill(l_nSkill, l_pRules) != 0) {
            return 1;
        }
    }
    return 0;
}

// Answers the slots as they would be after the level in the record. With a_bRecordClass set, class
// and school come from the record and a_nSchool, which is how a class without an entry can be
// asked about; otherwise both come from the entry.
uint8_t CQDSCreatureStats::GetSpellSlotsAtLevelUp(uint8_t a_nEntry, uint8_t a_nLevel, const CQDSLevelStats* a_pRecord,
                                                  uint8_t a_nSchool, int a_bRecordClass) const
{
    const CQDRules* l_pRules = Rules();
    if (l_pRules == nullptr || a_pRecord == nullptr || a_nLevel >= CQDSCreatureClass::kSpellLevels) {
        return 0;
    }
    const uint8_t l_nClass = a_bRecordClass != 0 ? a_pRecord->m_nClass : GetClass(a_nEntry);
    if (l_nClass >= l_pRules->m_nNumClasses) {
        return 0;
    }
    uint8_t l_nAbility = 0;
    switch (l_nClass) {
    case 1:
    case 9: l_nAbility = kAbilityCHA; break;
    case 2:
    case 3:
    case 6:
    case 7: l_nAbility = kAbilityWIS; break;
    case 10: l_nAbility = kAbilityINT; break;
    // Classes not listed have no slots of their own, so the answer is 0 whatever their table says.
    default: return 0;
    }
    int32_t l_nScore = BaseWithRace(*this, *l_pRules, l_nAbility) + GetEffectAbilityBonus(l_nAbility);
    // The floor of 3 is applied before the gain, so a score pushed down to 1 by effects counts as
    // 4 when this level raises that ability.
    if (l_nScore < 4) {
        l_nScore = 3;
    }
    if (a_pRecord->m_nAbilityGain == l_nAbility) {
        ++l_nScore;
    }
    // The score must reach 10 plus the spell level: level 3 spells need 13.
    if (l_nScore < 10 + a_nLevel) {
        return 0;
    }
    int32_t l_nBonus = 0;
    if (a_nLevel > 0) {
        const int32_t l_nMod = CalcStatModifier(static_cast<uint8_t>(std::min(l_nScore, 255)));
        if (l_nMod >= a_nLevel) {
            // One bonus slot once the modifier reaches the spell level, and one more for each 4
            // above it. A modifier of 5 gives (5 - 1) / 4 + 1 = 2 at spell level 1 and (5 - 2) / 4
            // + 1 = 1 at level 2. Level 0 gets no bonus.
            l_nBonus = (l_nMod - a_nLevel) / 4 + 1;
        }
        const uint8_t l_nSchool = a_bRecordClass != 0 ? a_nSchool : GetSchool(a_nEntry);
        if (l_nClass == kClassWizard && l_nSchool != 0) {
            ++l_nBonus;
        }
    }
    // The entry may lie past the held classes when the class is new; its held level is then 0, and
    // the level being taken makes it 1.
    const bool l_bEntryHoldsClass = a_nEntry < m_nNumClasses && GetClass(a_nEntry) == l_nClass;
    int32_t l_nCasterLevel = (l_bEntryHoldsClass ? GetClassLevel(a_nEntry, 0) : 0) + (l_nClass == a_pRecord->m_nClass ? 1 : 0);
    const bool l_bArcane = CQDRules::IsArcaneClass(l_nClass) != 0;
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        const uint8_t l_nOther = GetClass(i);
        if ((l_bEntryHoldsClass && i == a_nEntry) || l_nOther == l_nClass || l_nOther >= l_pRules->m_nNumClasses) {
            continue;
        }
        const CQDClass& l_other = l_pRules->m_lstClasses[l_nOther];
        const uint8_t l_nMod = l_bArcane ? l_other.m_nArcSpellLvlMod : l_other.m_nDivSpellLvlMod;
        // Only classes that do not cast themselves add to another class's caster level. A modifier
        // of 0 means the class adds nothing, and it must be skipped before the division below.
        if (l_other.m_bIsSpellCasterClass != 0 || l_nMod == 0) {
            continue;
        }
        if (m_nNumClasses == kClassEntries) {
            // The prestige levels count for one caster class only: the third entry takes them
            // when it casts the same kind at a higher level, or the same level later in the list.
            bool l_bWithheld = false;
            for (uint8_t k = 0; k < kClassEntries; ++k) {
                const uint8_t l_nThird = GetClass(k);
                if (k == i || l_nThird == l_nClass || l_nThird >= l_pRules->m_nNumClasses ||
                    !IsCasterOfKind(l_pRules->m_lstClasses[l_nThird], l_bArcane, l_nThird)) {
                    continue;
                }
                // A class not held yet counts as level 0 at a place after every entry, so any held
                // caster of the same kind with at least one level takes the prestige levels.
                const int32_t l_nAskedLevel = l_bEntryHoldsClass ? GetClassLevel(a_nEntry, 0) : 0;
                const int32_t l_nAskedPlace = l_bEntryHoldsClass ? a_nEntry : kClassEntries;
                // On equal levels the later entry wins, so the levels are not counted twice:
                // entries 0 and 2 both at level 5 give them to entry 2, whichever of the two is
                // asked about.
                l_bWithheld |= GetClassLevel(k, 0) > l_nAskedLevel || (GetClassLevel(k, 0) == l_nAskedLevel && k > l_nAskedPlace);
            }
            if (l_bWithheld) {
                continue;
            }
        }
        const int32_t l_nLevels = GetClassLevel(i, 0) + (l_nOther == a_pRecord->m_nClass ? 1 : 0);
        // Rounds up, so the first prestige level already counts: with a modifier of 2, levels 1, 2
        // and 3 add 1, 1 and 2.
        l_nCasterLevel += (l_nLevels + l_nMod - 1) / l_nMod;
    }
    const uint8_t l_nGain =
        l_pRules->m_lstClasses[l_nClass].GetSpellGain(static_cast<uint8_t>(std::clamp(l_nCasterLevel, 0, 255)), a_nLevel);
    // 255 in the gain table means no access to this spell level, so the bonus slots are dropped
    // too. A gain of 0 is different: the bonus alone can then give slots.
    if (l_nGain == 255) {
        return 0;
    }
    return static_cast<uint8_t>(std::min(255, l_nGain + l_nBonus));
}

// Judges the feat as if the level were already gained: the class level, the ability point, the
// bought ranks and the other feats in the record all count. Only the epic rule looks at the total
// before this level.
int CQDSCreatureStats::CanTakeFeatAtLevelUp(uint16_t a_nFeat, const CQDSLevelStats* a_pRecord, uint8_t a_nSchool) const
{
    const CQDRules* l_pRules = Rules();
    const CQDFeat* l_pFeat = l_pRules != nullptr ? l_pRules->GetFeat(a_nFeat) : nullptr;
    if (l_pFeat == nullptr || a_pRecord == nullptr) {
        return 0;
    }
    const int32_t l_nOldTotal = GetLevel(0);
    if (l_pFeat->m_bRequiresEpic != 0 && l_nOldTotal < 20) {
        return 0;
    }
    const uint8_t l_nRecordClass = a_pRecord->m_nClass;
    const bool l_bNewClass = GetClassIndexById(l_nRecordClass) == CQDSCreatureClass::kNone;
    if (l_pFeat->m_nMinSpellLevel != 0) {
        const uint8_t l_nCharisma = static_cast<uint8_t>(
            std::min<int32_t>(255, m_aAbilityScores[kAbilityCHA] + (a_pRecord->m_nAbilityGain == kAbilityCHA ? 1 : 0)));
        // Tells whether one class gives spells of the feat's minimum level. Bard and sorcerer must
        // know such a spell, the other casters must have a slot for it.
        const auto l_gives = [&](uint8_t a_nEntry, uint8_t a_nClass, int32_t a_nClassLevel) {
            if (a_nClass >= l_pRules->m_nNumClasses || l_pRules->m_lstClasses[a_nClass].m_bIsSpellCasterClass == 0) {
                return false;
            }
            if (a_nClass == kClassBard || a_nClass == kClassSorcerer) {
                return l_pRules->m_lstClasses[a_nClass].GetSpellsKnown(
                           static_cast<uint8_t>(std::min(a_nClassLevel, 255)), l_pFeat->m_nMinSpellLevel, a_nClass,
                           static_cast<uint8_t>(m_nRace), l_nCharisma, l_pRules) > 0;
            }
            return GetSpellSlotsAtLevelUp(a_nEntry, l_pFeat->m_nMinSpellLevel, a_pRecord, a_nSchool,
                                          a_nClass == l_nRecordClass ? 1 : 0) > 0;
        };
        bool l_bGiven = false;
        for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries && !l_bGiven; ++i) {
            const uint8_t l_nClass = GetClass(i);
            l_bGiven = l_gives(i, l_nClass, GetClassLevel(i, 0) + (l_nClass == l_nRecordClass ? 1 : 0));
        }
        if (!l_bGiven && l_bNewClass) {
            // A new class has no entry for the loop to find, so it is tried with kClassEntries, a
            // place no held class can have, and class level 1.
            l_bGiven = l_gives(kClassEntries, l_nRecordClass, 1);
        }
        if (!l_bGiven) {
            return 0;
        }
    }
    if (l_pFeat->m_nMinAttackBonus != 0) {
        int32_t l_nAttack = 0;
        for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
            const uint8_t l_nClass = GetClass(i);
            if (l_nClass < l_pRules->m_nNumClasses) {
                const int32_t l_nLevel = GetClassLevel(i, 0) + (l_nClass == l_nRecordClass ? 1 : 0);
                // Each class adds its own table value at its own level, with the level being taken
                // added to the record's class only. A new class is added after the loop at level
                // 1.
                l_nAttack += l_pRules->m_lstClasses[l_nClass].GetAttackBonus(static_cast<uint8_t>(std::min(l_nLevel, 255)));
            }
        }
        if (l_bNewClass && l_nRecordClass < l_pRules->m_nNumClasses) {
            l_nAttack += l_pRules->m_lstClasses[l_nRecordClass].GetAttackBonus(1);
        }
        if (l_nAttack < l_pFeat->m_nMinAttackBonus) {
            return 0;
        }
    }
    // The order must follow the ability numbers, because the loop uses the same index for the
    // score and for the minimum.
    const uint8_t l_aMinimums[kAbilities] = {l_pFeat->m_nMinSTR, l_pFeat->m_nMinDEX, l_pFeat->m_nMinCON,
                                             l_pFeat->m_nMinINT, l_pFeat->m_nMinWIS, l_pFeat->m_nMinCHA};
    for (uint8_t a = 0; a < kAbilities; ++a) {
        const int32_t l_nScore = BaseWithRace(*this, *l_pRules, a) + (a_pRecord->m_nAbilityGain == a ? 1 : 0);
        if (l_nScore < l_aMinimums[a]) {
            return 0;
        }
    }
    // Feats in the same record count whatever their order, so a feat and its prerequisite can be
    // taken in one level.
    const auto l_ownsOrTakes = [&](uint16_t a_nOther) {
        return HasFeat(a_nOther) != 0 || a_pRecord->m_lstFeats.Contains(a_nOther) != 0;
    };
    for (uint16_t l_nRequired : l_pFeat->m_nRequiredFeats) {
        if (l_nRequired != CQDFeat::kNone && !l_ownsOrTakes(l_nRequired)) {
            return 0;
        }
    }
    // Unlike the required feats above, one feat of this list is enough. A list holding nothing but
    // kNone asks for nothing.
    bool l_bAnyOr = false, l_bOrMet = false;
    for (uint16_t l_nOr : l_pFeat->m_lstOrPrereqFeats) {
        if (l_nOr != CQDFeat::kNone) {
            l_bAnyOr = true;
            l_bOrMet |= l_ownsOrTakes(l_nOr);
        }
    }
    if (l_bAnyOr && !l_bOrMet) {
        return 0;
    }
    for (auto [l_nSkill, l_nRanks] : {std::pair{l_pFeat->m_nRequiredSkill, l_pFeat->m_nMinRequiredSkillRank},
                                      std::pair{l_pFeat->m_nRequiredSkill2, l_pFeat->m_nMinRequiredSkillRank2}}) {
        if (l_nSkill == CQDFeat::kNone) {
            continue;
        }
        // Ranks alone do not do; the creature must also be able to use the skill. With 3 ranks
        // held and 2 bought, a minimum of 5 is met.
        if (CanUseSkillAtLevelUp(l_nSkill, a_pRecord) == 0 ||
            GetBaseSkillRank(l_nSkill) + a_pRecord->GetSkillRank(l_nSkill) < l_nRanks) {
            return 0;
        }
    }
    return 1;
}

// Answers 0 when the level was applied, otherwise the reference of the broken rule. The rules run
// in the order skills, feats, hit die, ability, domains and school, spells; on success the
// record's skill points are overwritten.
uint32_t CQDSCreatureStats::ValidateLevelUp(CQDSLevelStats* a_pRecord, uint8_t a_nDomain1, uint8_t a_nDomain2,
                                            uint8_t a_nSchool)
{
    const CQDRules* l_pRules = Rules();
    if (a_pRecord == nullptr || l_pRules == nullptr || CanLevelUp() == 0 || CanTakeClass(a_pRecord->m_nClass) == 0) {
        return kLevelUpNotAllowed;
    }
    const uint8_t l_nClass = a_pRecord->m_nClass;
    const CQDClass& l_class = l_pRules->m_lstClasses[l_nClass];
    const uint8_t l_nEntry = GetClassIndexById(l_nClass);
    // A fourth class has no entry to go to, and a class level past 255 cannot be held.
    if ((l_nEntry == CQDSCreatureClass::kNone && m_nNumClasses >= kClassEntries) ||
        (l_nEntry != CQDSCreatureClass::kNone && GetClassLevel(l_nEntry, 0) >= 255) || a_pRecord->m_nNumSkills != m_nNumSkills) {
        return kLevelUpNotAllowed;
    }
    const int32_t l_nOldTotal = GetLevel(0);
    const int32_t l_nNewClassLevel = NewClassLevel(*this, l_nClass);

    // Skills.
    const int32_t l_nAvailable = SkillPointsAvailable(*this, *l_pRules, l_class, a_pRecord->m_nAbilityGain);
    // Summed over all skills and compared once after the loop, so a skill over its own maximum is
    // reported before an overspent total.
    int32_t l_nCost = 0;
    for (uint16_t s = 0; s < a_pRecord->m_nNumSkills; ++s) {
        const uint8_t l_nRanks = a_pRecord->GetSkillRank(s);
        if (l_nRanks == 0) {
            continue;
        }
        if (s >= l_pRules->m_nNumSkills || !HasExpansion(CQDRules::GetSkillExpansion(s)) ||
            l_class.CanUseSkill(s, l_pRules) == 0) {
            return kLevelUpBadSkill;
        }
        const bool l_bClassSkill = l_class.IsClassSkill(s, l_pRules) != 0;
        // The new level is the old total plus 1, and the limit is that plus 3. Going from level 4
        // to 5 allows 8 ranks in a class skill and 4 in another one, where each rank also costs 2
        // points.
        const int32_t l_nMax = l_bClassSkill ? l_nOldTotal + 4 : (l_nOldTotal + 4) / 2;
        if (GetBaseSkillRank(s) + l_nRanks > l_nMax) {
            return kLevelUpSkillTooHigh;
        }
        l_nCost += l_nRanks * (l_bClassSkill ? 1 : 2);
    }
    if (l_nCost > l_nAvailable) {
        return kLevelUpTooManySkillPoints;
    }

    // Feats.
    const int32_t l_nGeneral = GeneralFeatSlots(*this);
    const int32_t l_nBonus = l_class.GetBonusFeats(static_cast<uint8_t>(std::min(l_nNewClassLevel, 255)));
    const bool l_bFirstClericLevel = l_nClass == kClassCleric && l_nNewClassLevel == 1;
    const auto l_domainFeat = [&](uint8_t a_nDomain) {
        const CQDDomain* l_pDomain = l_pRules->GetDomain(a_nDomain);
        return l_pDomain != nullptr ? l_pDomain->m_nGrantedFeat : CQDFeat::kNone;
    };
    int32_t l_nChosen = 0;
    int32_t l_nFree = 0;
    for (int32_t i = 0; i < a_pRecord->m_lstFeats.num; ++i) {
        const uint16_t l_nFeat = a_pRecord->m_lstFeats[i];
        // Each feat may stand in the record once, even one that can be gained several times.
        for (int32_t j = 0; j < i; ++j) {
            if (a_pRecord->m_lstFeats[j] == l_nFeat) {
                return kLevelUpTooManyFeats;
            }
        }
        const CQDFeat* l_pFeat = l_pRules->GetFeat(l_nFeat);
        if (l_pFeat == nullptr) {
            return kLevelUpFeatRequirements;
        }
        if (!HasExpansion(CQDRules::GetFeatExpansion(l_nFeat))) {
            return kLevelUpTooManyFeats;
        }
        if (HasFeat(l_nFeat) != 0 && l_pFeat->m_bGainMultiple == 0) {
            return kLevelUpFeatRequirements;
        }
        // Free feats use up no slot and skip the prerequisite check: racial feats at the first
        // level, kFeatEpic on the step from 20, feats the class grants at exactly this level, and
        // the domain feats of a first cleric level.
        const bool l_bRacial = l_nOldTotal == 0 && m_nRace < l_pRules->m_nNumRaces &&
                               l_pRules->m_lstRaces[m_nRace].IsRacialFeat(l_nFeat) != 0;
        const bool l_bFree = l_bRacial || (l_nFeat == kFeatEpic && l_nOldTotal == 20) ||
                             l_class.GetFeatGrantedLevel(l_nFeat) == l_nNewClassLevel ||
                             (l_bFirstClericLevel && (l_nFeat == l_domainFeat(a_nDomain1) || l_nFeat == l_domainFeat(a_nDomain2)));
        if (l_bFree) {
            ++l_nFree;
            continue;
        }
        ++l_nChosen;
        if (CanTakeFeatAtLevelUp(l_nFeat, a_pRecord, a_nSchool) == 0) {
            return kLevelUpFeatRequirements;
        }
    }
    // With 1 general and 1 bonus slot, a record may hold two chosen feats plus its free ones; a
    // third chosen feat is refused.
    if (l_nChosen > l_nGeneral + l_nBonus || a_pRecord->m_lstFeats.num > l_nGeneral + l_nBonus + l_nFree) {
        return kLevelUpTooManyFeats;
    }

    // Hit die.
    uint8_t l_nHitDie = GetHitDie(l_nEntry, l_nClass);
    if (l_nClass == kClassDragon) {
        const CTavArrayList<uint16_t>& l_lst = a_pRecord->m_lstFeats;
        // Tested from the largest die down, so a record with several of these feats gets the
        // largest.
        l_nHitDie = l_lst.Contains(987) != 0    ? 12
                    : l_lst.Contains(1044) != 0 ? 10
                    : l_lst.Contains(1043) != 0 ? 8
                    : l_lst.Contains(1042) != 0 ? 6
                                                : l_class.m_nHitDie;
    }
    if (a_pRecord->m_nHitDie > l_nHitDie) {
        return kLevelUpHitDieTooHigh;
    }

    // Ability.
    if (a_pRecord->m_nAbilityGain > CQDSLevelStats::kNoAbility ||
        (a_pRecord->m_nAbilityGain != CQDSLevelStats::kNoAbility && (l_nOldTotal + 1) % 4 != 0)) {
        return kLevelUpBadAbility;
    }

    // Domains and school are chosen at the class's first level only; later levels keep the
    // entry's own.
    uint8_t l_nDomain1 = l_nEntry != CQDSCreatureClass::kNone ? m_aClasses[l_nEntry].m_nDomain1 : 0;
    // A class without an entry starts with domains 0 and 1 and school 0, which are replaced below
    // only for a first cleric or wizard level.
    uint8_t l_nDomain2 = l_nEntry != CQDSCreatureClass::kNone ? m_aClasses[l_nEntry].m_nDomain2 : 1;
    uint8_t l_nSchool = l_nEntry != CQDSCreatureClass::kNone ? m_aClasses[l_nEntry].m_nSchool : 0;
    if (l_bFirstClericLevel) {
        if (l_pRules->GetDomain(a_nDomain1) == nullptr || l_pRules->GetDomain(a_nDomain2) == nullptr ||
            a_nDomain1 == a_nDomain2) {
            return kLevelUpNotAllowed;
        }
        l_nDomain1 = a_nDomain1;
        l_nDomain2 = a_nDomain2;
    }
    if (l_nClass == kClassWizard && l_nNewClassLevel == 1) {
        const C2DA* l_pSchools = l_pRules->m_p2DArrays != nullptr ? l_pRules->m_p2DArrays->m_pSpellSchools.get() : nullptr;
        // The school is used as a row number of the table, so it must lie inside it.
        if (l_pSchools == nullptr || a_nSchool >= l_pSchools->m_nNumRows) {
            return kLevelUpNotAllowed;
        }
        l_nSchool = a_nSchool;
    }

    // Spells given up must be known; spells learned must be of the class, within the count the
    // class allows at the new level, castable with the ability, and of an expansion the player has.
    const bool l_bLearner = l_nClass == kClassBard || l_nClass == kClassSorcerer || l_nClass == kClassWizard;
    int32_t l_nWizardLearned = 0;
    // Null for a class taken for the first time. Nothing is known then, so any removal is refused
    // and the known count starts at 0.
    const CQDSCreatureClass* l_pEntry = l_nEntry != CQDSCreatureClass::kNone ? &m_aClasses[l_nEntry] : nullptr;
    const uint8_t l_nCastAbility = l_nClass == kClassWizard ? kAbilityINT : kAbilityCHA;
    const int32_t l_nCastScore =
        BaseWithRace(*this, *l_pRules, l_nCastAbility) + (a_pRecord->m_nAbilityGain == l_nCastAbility ? 1 : 0);
    for (uint8_t l_nLevel = 0; l_nLevel < CQDSLevelStats::kSpellLevels; ++l_nLevel) {
        const CTavArrayList<uint32_t>& l_lstRemove = a_pRecord->m_lstKnownRemoveList[l_nLevel];
        const CTavArrayList<uint32_t>& l_lstLearn = a_pRecord->m_lstKnownList[l_nLevel];
        // Other classes may not send spell lists at all, not even for a removal.
        if (!l_bLearner && (l_lstRemove.num > 0 || l_lstLearn.num > 0)) {
            return kLevelUpNotAllowed;
        }
        const auto l_knows = [&](uint32_t a_nSpell) {
            if (l_pEntry == nullptr) {
                return false;
            }
            const std::vector<uint32_t>& l_known = l_pEntry->m_lstKnownSpells[l_nLevel];
            return std::find(l_known.begin(), l_known.end(), a_nSpell) != l_known.end();
        };
        for (int32_t i = 0; i < l_lstRemove.num; ++i) {
            if (!l_knows(l_lstRemove[i]) || ListHoldsTwice(l_lstRemove, i)) {
                return kLevelUpNotAllowed;
            }
        }
        SpellLevelCounts l_counts;
        l_counts.m_nKnownAfterRemoval = (l_pEntry != nullptr ? l_pEntry->GetNumKnownSpells(l_nLevel) : 0) - l_lstRemove.num;
        for (int32_t i = 0; i < l_lstLearn.num; ++i) {
            const uint32_t l_nSpell = l_lstLearn[i];
            const CQDSpell* l_pSpell = l_pRules->m_pSpellArray != nullptr && l_nSpell <= 0x7fffffff
                                           ? l_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(l_nSpell))
                                           : nullptr;
            // A known spell may be learned again only if the same record gives it up at this
            // level; otherwise it would be known twice.
            const bool l_bRemovedHere = l_lstRemove.Contains(l_nSpell) != 0;
            if (l_pSpell == nullptr || l_pSpell->GetSpellLevel(l_nClass) != l_nLevel || ListHoldsTwice(l_lstLearn, i) ||
                (l_knows(l_nSpell) && !l_bRemovedHere) || !HasExpansion(CQDRules::GetSpellExpansion(l_nSpell)) ||
                l_nCastScore < 10 + l_nLevel) {
                return kLevelUpNotAllowed;
            }
            ++l_counts.m_nLearned;
        }
        // Giving spells up without learning any at this level needs no count check.
        if (l_lstLearn.num == 0) {
            continue;
        }
        if (l_nClass == kClassWizard) {
            // Level 0 spells count neither toward the wizard's allowance nor need a slot. For
            // higher levels the wizard must have a slot after this level-up, with the school
            // settled above.
            if (l_nLevel > 0) {
                l_nWizardLearned += l_counts.m_nLearned;
                if (GetSpellSlotsAtLevelUp(l_nEntry, l_nLevel, a_pRecord, l_nSchool, 1) == 0) {
                    return kLevelUpNotAllowed;
                }
            }
            continue;
        }
        const int32_t l_nKnowable = l_class.GetSpellsKnown(static_cast<uint8_t>(std::min(l_nNewClassLevel, 255)), l_nLevel,
                                                           l_nClass, static_cast<uint8_t>(m_nRace),
                                                           m_aAbilityScores[kAbilityCHA], l_pRules);
        // With 3 known, 1 given up and 4 allowed, 2 may be learned, since 2 + 2 = 4; a third is
        // refused.
        if (l_counts.m_nKnownAfterRemoval + l_counts.m_nLearned > l_nKnowable) {
            return kLevelUpNotAllowed;
        }
    }
    if (l_nClass == kClassWizard) {
        const int32_t l_nMod = GetAbilityMod(kAbilityINT);
        // The allowance covers all spell levels together, so it is checked after the loop. A first
        // wizard level with a modifier of 4 allows 7 spells, with a negative one 3; each later
        // level allows 2.
        const int32_t l_nAllowed = l_nNewClassLevel == 1 ? 3 + std::max(l_nMod, 0) : 2;
        if (l_nWizardLearned > l_nAllowed) {
            return kLevelUpNotAllowed;
        }
    }

    if (m_bIsPC != 0 && m_pOwner != nullptr) {
        CServerTavApp* l_pApp = GetServerTavApp();
        CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
        if (l_pMaster != nullptr && l_pApp->GetModule() != nullptr) {
            auto* l_pEvent = new CQDScriptEvent;
            l_pEvent->m_nType = kScriptEventLevelUp;
            if (l_pMaster->AddEventAfterDelay(0, 0, m_pOwner->m_idSelf, l_pApp->GetModuleId(), QD_AI_EVENT_SCRIPT_EVENT,
                                              l_pEvent) == 0) {
                // When the event is not accepted it still belongs to this method and must be freed
                // here; once accepted, it must not be touched again.
                delete l_pEvent;
            }
        }
    }
    // The unspent points are what this level leaves, whatever the request claimed.
    a_pRecord->m_nSkillPoints = static_cast<uint16_t>(std::clamp<int32_t>(l_nAvailable - l_nCost, 0, 0xffff));
    LevelUp(a_pRecord, l_nDomain1, l_nDomain2, l_nSchool, 1);
    // The slots are worked out again only after the level is applied, so that they are based on
    // the new class level.
    RecomputeSpellSlots();
    RecomputeSpontaneousSlots();
    return 0;
}
