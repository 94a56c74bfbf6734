// Feats with their expansion gates and daily uses, and skills with their ranks.
#include "serverstats/qdscreaturestats.h"

#include <algorithm>

#include "gamegeometry/qdarea.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"

namespace qdscreaturestats_feats {

// Passed as the first argument to GetTotalEffectBonus when GetSkillRank asks for the creature's
// effect bonus on a skill.
constexpr uint8_t kEffectBonusSkill = 5;
constexpr uint8_t kSkillAbilityNone = 255;
constexpr uint8_t kClassMonkLike = 7;
constexpr int32_t kUnlimited = CQDSCreatureStats::kUnlimitedUses;

// When a skill feat counts.
enum class SkillFeatCondition : uint8_t {
    Always,
    // The creature's area is natural terrain: area flag 4 set, 1 and 2 clear.
    NaturalTerrain,
    // The creature's area has flag 2 set.
    AreaFlag2,
};

// One row of kSkillFeats. The condition defaults to Always, so a row written with three values
// counts wherever the creature stands.
struct SkillFeat {
    uint8_t m_nSkill;
    uint16_t m_nFeat;
    int8_t m_nAmount;
    SkillFeatCondition m_eCondition = SkillFeatCondition::Always;
};

constexpr SkillFeatCondition kNatural = SkillFeatCondition::NaturalTerrain;
constexpr SkillFeatCondition kFlag2 = SkillFeatCondition::AreaFlag2;

// Each feat adds its amount once to its skill. Feat 197 (the levels of classes 1 and 28 on skill
// 7) is counted apart.
constexpr SkillFeat kSkillFeats[] = {
    {0, 34, 3},    {0, 587, 10},
    {1, 173, 3},   {1, 243, 2},   {1, 589, 10},
    {2, 174, 3},   {2, 591, 10},
    {3, 175, 3},   {3, 592, 10},
    {4, 177, 3},   {4, 593, 10},
    {5, 178, 3},   {5, 387, 2},   {5, 201, 4, kNatural}, {5, 594, 10},
    {6, 179, 3},   {6, 237, 2},   {6, 244, 1},   {6, 595, 10},  {6, 0, 2},
    {7, 180, 3},   {7, 234, 2},   {7, 381, 2},   {7, 596, 10},
    {8, 181, 3},   {8, 247, 2},   {8, 387, 2},   {8, 201, 4, kNatural}, {8, 597, 10},
    {9, 182, 3},   {9, 598, 10},
    {10, 183, 3},  {10, 18, 4},   {10, 599, 10},
    {11, 184, 3},  {11, 378, 2},  {11, 600, 10},
    {12, 185, 3},  {12, 378, 2},  {12, 384, 2},  {12, 385, 4},  {12, 402, 2}, {12, 586, 4}, {12, 601, 10},
    {13, 186, 3},  {13, 602, 10},
    {14, 227, 2, kFlag2}, {14, 187, 3}, {14, 238, 2}, {14, 245, 1}, {14, 603, 10},
    {15, 188, 3},  {15, 604, 10},
    {16, 189, 3},  {16, 381, 2},  {16, 605, 10},
    {17, 0, 2},    {17, 190, 3},  {17, 239, 2},  {17, 246, 1},  {17, 379, 2}, {17, 606, 10}, {17, 378, 2},
    {18, 192, 3},  {18, 586, 4},  {18, 607, 10},
    {19, 193, 3},  {19, 609, 10},
    {20, 403, 2},  {20, 404, 3},  {20, 588, 10}, {20, 384, 2},
    {21, 406, 3},  {21, 608, 10},
    {22, 407, 3},  {22, 590, 10},
    {23, 915, 3},  {23, 917, 10}, {23, 586, 4},
    {24, 916, 3},  {24, 918, 10}, {24, 586, 4},
    {25, 911, 3},  {25, 913, 10},
    {26, 912, 3},  {26, 914, 10},
};

// Feats whose daily uses become unlimited with another feat.
struct UnlimitedWith {
    // The first and last feat form an inclusive range; a single feat is written with both ends
    // equal, as in {304, 304, 1069}.
    uint16_t m_nFirst;
    uint16_t m_nLast;
    uint16_t m_nWith;
};

constexpr UnlimitedWith kUnlimitedWith[] = {{304, 304, 1069}, {340, 342, 1069}, {305, 305, 1068}, {335, 339, 1068},
                                            {898, 898, 1062}, {900, 900, 1063}, {901, 901, 1064}, {902, 902, 1066},
                                            {903, 903, 1065}};

// Without an owner or an area the flags read as 0, which makes both area conditions in
// ConditionHolds fail.
uint32_t AreaFlags(const CQDSCreature* a_pOwner)
{
    const CQDSArea* l_pArea = a_pOwner != nullptr ? a_pOwner->GetArea() : nullptr;
    return l_pArea != nullptr ? l_pArea->m_nFlags : 0;
}

bool ConditionHolds(SkillFeatCondition a_eCondition, const CQDSCreature* a_pOwner)
{
    switch (a_eCondition) {
    // The mask looks at the three lowest bits together: flags 0x0C give 0x4 and pass, while 0x06
    // gives 0x6 and fails because flag 2 is set too.
    case SkillFeatCondition::NaturalTerrain: return (AreaFlags(a_pOwner) & 0x7) == 0x4;
    case SkillFeatCondition::AreaFlag2: return (AreaFlags(a_pOwner) & 0x2) != 0;
    default: return true;
    }
}

// The id a successor stands for: 65000 and 65001 are feat 5.
uint16_t ChainLookupId(int32_t a_nFeat)
{
    // Other ids pass through unchanged. The caller must have checked that the id fits 16 bits, or
    // the cast would cut it.
    return a_nFeat == 65000 || a_nFeat == 65001 ? 5 : static_cast<uint16_t>(a_nFeat);
}

}  // namespace qdscreaturestats_feats

using namespace qdscreaturestats_feats;

// ---- Feats ----

int CQDSCreatureStats::HasFeat(uint16_t a_nFeat) const
{
    // The feat lists first: the expansion test looks up the controlling player, and most asks
    // (the epic feats of the hit-point total, say) are for feats the creature does not have.
    const bool l_bListed = m_lstFeats.Contains(a_nFeat) > 0 || m_lstBonusFeats.Contains(a_nFeat) > 0;
    // Feats 1 and 41 can also come from having class 7, without being in either list.
    const bool l_bByClass =
        !l_bListed && (a_nFeat == 1 || a_nFeat == 41) && GetClassIndexById(kClassMonkLike) != CQDSCreatureClass::kNone;
    // The expansion gate applies to listed feats and class-given ones alike, so a feat in the list
    // still counts as absent while its expansion is missing.
    if ((!l_bListed && !l_bByClass) || !HasExpansion(CQDRules::GetFeatExpansion(a_nFeat))) {
        return 0;
    }
    if (l_bListed) {
        return 1;
    }
    // Only the class-given feats 1 and 41 reach this line. They hold while the body armour class
    // is 3 or less, so the answer can change with the armour worn.
    return GetBodyArmorClass() <= 3 ? 1 : 0;
}

// Adds a feat at most once and gives it a use counter when the rules table limits its daily uses.
// A feat unknown to the rules is ignored, as is any feat when no rules are loaded.
void CQDSCreatureStats::AddFeat(uint16_t a_nFeat)
{
    const CQDRules* l_pRules = Rules();
    const CQDFeat* l_pFeat = l_pRules != nullptr ? l_pRules->GetFeat(a_nFeat) : nullptr;
    if (l_pFeat == nullptr) {
        return;
    }
    if (m_lstFeats.Contains(a_nFeat) == 0) {
        m_lstFeats.Add(a_nFeat);
    }
    // An existing counter is left alone, so adding a feat again does not give back uses already
    // spent.
    if (l_pFeat->m_nUsesPerDay != 0 && FindFeatUses(a_nFeat) == nullptr) {
        m_lstFeatUses.Add(new CQDSFeatUses{a_nFeat, 0});
    }
}

// Takes the feat out of m_lstFeats and frees its use counter. m_lstBonusFeats is not touched, so
// HasFeat can still report a feat that is listed there as well.
void CQDSCreatureStats::RemoveFeat(uint16_t a_nFeat)
{
    for (int32_t i = 0; i < m_lstFeats.num; ++i) {
        if (m_lstFeats[i] == a_nFeat) {
            m_lstFeats.RemoveAt(i);
            break;
        }
    }
    for (int32_t i = m_lstFeatUses.num - 1; i >= 0; --i) {
        if (m_lstFeatUses[i]->m_nFeat == a_nFeat) {
            // The list holds plain pointers, so the counter is deleted before its place in the
            // list is removed.
            delete m_lstFeatUses[i];
            m_lstFeatUses.RemoveAt(i);
            break;
        }
    }
}

// An index outside the list gives kNoFeat, so a caller can walk upwards from 0 until it sees that
// value.
uint16_t CQDSCreatureStats::GetFeatByIndex(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < m_lstFeats.num ? m_lstFeats[a_nIndex] : kNoFeat;
}

// The counterpart of GetFeatByIndex for m_lstBonusFeats, with the same kNoFeat result outside the
// list.
uint16_t CQDSCreatureStats::GetSecondFeatByIndex(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < m_lstBonusFeats.num ? m_lstBonusFeats[a_nIndex] : kNoFeat;
}

// A null result means the feat has no daily counter, which GetFeatMaxUses and GetFeatRemainingUses
// read as unlimited for a feat that is held. The record stays owned by the list, and RemoveFeat
// deletes it.
CQDSFeatUses* CQDSCreatureStats::FindFeatUses(uint16_t a_nFeat) const
{
    for (int32_t i = m_lstFeatUses.num - 1; i >= 0; --i) {
        if (m_lstFeatUses[i]->m_nFeat == a_nFeat) {
            return m_lstFeatUses[i];
        }
    }
    return nullptr;
}

// Follows the successor links from the given feat and returns the last one held, or kNoFeat. A
// feat that is missing in the middle does not end the walk, so a later one can still win.
uint16_t CQDSCreatureStats::GetHighestFeatInChain(uint16_t a_nFeat) const
{
    const CQDRules* l_pRules = Rules();
    if (l_pRules == nullptr) {
        return kNoFeat;
    }
    uint16_t l_nHighest = kNoFeat;
    int32_t l_nFeat = a_nFeat;
    // A chain that loops back on itself ends after every feat was seen once.
    for (int32_t l_nSteps = 0; l_nSteps <= l_pRules->m_nNumFeats; ++l_nSteps) {
        // The successor is wider than 16 bits here; a value outside the feat id range ends the
        // chain before a cast could turn it into some other feat.
        if (l_nFeat < 0 || l_nFeat > 0xffff) {
            break;
        }
        const uint16_t l_nLookup = ChainLookupId(l_nFeat);
        const CQDFeat* l_pFeat = l_pRules->GetFeat(l_nLookup);
        if (l_pFeat == nullptr) {
            break;
        }
        if (HasFeat(l_nLookup) != 0) {
            // The id from the chain is kept, not the lookup id, so the result can be 65000 or
            // 65001. GetFeatMaxUses passes it through ChainLookupId before using it as a feat.
            l_nHighest = static_cast<uint16_t>(l_nFeat);
        }
        l_nFeat = l_pFeat->m_nSuccessor;
    }
    return l_nHighest;
}

// Works out the daily maximum: 0 for a feat that is unknown or not held, kUnlimitedUses for one
// without a counter, otherwise the table figure adjusted by feat, class level or ability. It is
// computed afresh on each call, so it follows level and feat changes.
uint8_t CQDSCreatureStats::GetFeatMaxUses(uint16_t a_nFeat) const
{
    const CQDRules* l_pRules = Rules();
    const CQDFeat* l_pFeat = l_pRules != nullptr ? l_pRules->GetFeat(a_nFeat) : nullptr;
    if (l_pFeat == nullptr || HasFeat(a_nFeat) == 0) {
        return 0;
    }
    if (FindFeatUses(a_nFeat) == nullptr) {
        return kUnlimitedUses;
    }
    if (a_nFeat == 871) {
        // The uses left of the last feat held along the chain that starts at feat 257.
        const uint16_t l_nHighest = GetHighestFeatInChain(257);
        // If the chain ended at 871 itself, asking for its remaining uses would lead back into
        // this method without end.
        if (l_nHighest == kNoFeat || ChainLookupId(l_nHighest) == 871) {
            return 0;
        }
        return GetFeatRemainingUses(ChainLookupId(l_nHighest));
    }
    for (const UnlimitedWith& l_rule : kUnlimitedWith) {
        if (a_nFeat >= l_rule.m_nFirst && a_nFeat <= l_rule.m_nLast && HasFeat(l_rule.m_nWith) != 0) {
            return kUnlimitedUses;
        }
    }
    // The level of the creature's entry for a class, or 0 when it has no such class, so the terms
    // below need no separate test.
    const auto l_entryLevel = [&](uint8_t a_nClass) -> int32_t {
        const uint8_t l_nEntry = GetClassIndexById(a_nClass);
        return l_nEntry != CQDSCreatureClass::kNone ? m_aClasses[l_nEntry].m_nLevel : 0;
    };
    int32_t l_nUses = l_pFeat->m_nUsesPerDay;
    if (a_nFeat == 39) {
        const uint8_t l_nEntry = GetClassIndexById(5);
        // With class 5 the uses equal that class's level; otherwise they are a quarter of the
        // total level, rounded up. A creature of total level 10 gets (10 + 3) / 4 = 3.
        l_nUses = l_nEntry != CQDSCreatureClass::kNone ? m_aClasses[l_nEntry].m_nLevel : (GetLevel(0) + 3) / 4;
        if (HasFeat(410) != 0) {
            l_nUses += 3;
        }
    } else if (a_nFeat == 257 || (a_nFeat >= 355 && a_nFeat <= 373)) {
        if (HasFeat(423) != 0) {
            l_nUses += 4;
        }
        // Levels of class 1 beyond 20 add one use each: level 23 adds 3.
        if (l_entryLevel(1) > 20) {
            l_nUses += l_entryLevel(1) - 20;
        }
    } else if (a_nFeat == 294) {
        // Replaces the table figure. A charisma modifier of -4 without feat 13 gives -1, which the
        // clamp at the end turns into 0.
        l_nUses = m_aAbilityMods[kAbilityCHA] + 3 + (HasFeat(13) != 0 ? 6 : 0);
    } else if (a_nFeat == 301 || a_nFeat == 472) {
        if (HasFeat(910) != 0) {
            l_nUses += 2;
        }
    } else if (a_nFeat == 331) {
        // Below 20 levels the term would be negative; it adds nothing then.
        l_nUses += std::max<int32_t>(0, (GetClassLevelById(0) - 20) / 4);
    } else if (a_nFeat >= 441 && a_nFeat <= 444) {
        // The four feats start at levels 6, 7, 8 and 9 of class 28 and gain one more use for every
        // three levels after that. Feat 443 starts at 8, so level 14 adds (14 - 8) / 3 + 1 = 3.
        const int32_t l_nFrom = 6 + (a_nFeat - 441);
        if (l_entryLevel(28) >= l_nFrom) {
            l_nUses += (l_entryLevel(28) - l_nFrom) / 3 + 1;
        }
    } else if (a_nFeat == 882) {
        // A creature without class 33 has level 0 here, so the product is 0.
        l_nUses *= l_entryLevel(33);
    } else if (a_nFeat == 893) {
        // Below 10 levels the term would be negative; it adds nothing then.
        l_nUses += std::max<int32_t>(0, (GetClassLevelById(34) - 10) / 3);
    } else if (a_nFeat == 947) {
        // One use for every two levels of class 36, rounded up: level 5 gives 3.
        l_nUses = (l_entryLevel(36) + 1) / 2;
        if (GetClassIndexById(36) == CQDSCreatureClass::kNone) {
            l_nUses = 0;
        }
    }
    // A count below 0 means none left, never a wrapped "unlimited".
    return static_cast<uint8_t>(std::clamp<int32_t>(l_nUses, 0, kUnlimited));
}

// Gives the uses left today as the maximum less the spent count. The value is derived each time;
// only the spent count is stored.
uint8_t CQDSCreatureStats::GetFeatRemainingUses(uint16_t a_nFeat) const
{
    const CQDRules* l_pRules = Rules();
    if (l_pRules == nullptr || l_pRules->GetFeat(a_nFeat) == nullptr) {
        return 0;
    }
    // This comes before the HasFeat test, so a DM has unlimited uses of any feat the rules know,
    // held or not.
    if (m_bIsDM != 0) {
        return kUnlimitedUses;
    }
    if (HasFeat(a_nFeat) == 0) {
        return 0;
    }
    const CQDSFeatUses* l_pUses = FindFeatUses(a_nFeat);
    if (l_pUses == nullptr) {
        return kUnlimitedUses;
    }
    const int32_t l_nMax = GetFeatMaxUses(a_nFeat);
    // The maximum can fall below the spent count, for example when a feat that raised it is
    // removed; the answer is then 0 and not a negative number.
    if (l_pUses->m_nUsed >= l_nMax) {
        return 0;
    }
    return static_cast<uint8_t>(std::min<int32_t>(l_nMax - l_pUses->m_nUsed, kUnlimited));
}

// Stores the uses left as a spent count: with a maximum of 5 and 2 left, 3 are recorded as used.
// The feat should already be held, because the maximum of a feat not held is 0 and nothing would
// be recorded as spent.
void CQDSCreatureStats::SetFeatRemainingUses(uint16_t a_nFeat, uint8_t a_nRemaining)
{
    const auto l_nUsed = static_cast<uint8_t>(std::max<int32_t>(0, GetFeatMaxUses(a_nFeat) - a_nRemaining));
    if (CQDSFeatUses* l_pUses = FindFeatUses(a_nFeat)) {
        l_pUses->m_nUsed = l_nUsed;
    } else {
        m_lstFeatUses.Add(new CQDSFeatUses{a_nFeat, l_nUsed});
    }
}

// Spends one use. A feat without a counter has no matching record, so nothing changes for it.
void CQDSCreatureStats::DecrementFeatRemainingUses(uint16_t a_nFeat)
{
    // The count stops at the daily maximum: nothing is spent beyond the last use.
    const uint8_t l_nMax = GetFeatMaxUses(a_nFeat);
    for (int32_t i = 0; i < m_lstFeatUses.num; ++i) {
        CQDSFeatUses* l_pUses = m_lstFeatUses[i];
        if (l_pUses->m_nFeat == a_nFeat && l_pUses->m_nUsed < l_nMax) {
            ++l_pUses->m_nUsed;
        }
    }
}

// Gives one spent use back. It stops at a spent count of 0, so the uses left cannot rise above the
// daily maximum.
void CQDSCreatureStats::RestoreFeatUse(uint16_t a_nFeat)
{
    for (int32_t i = 0; i < m_lstFeatUses.num; ++i) {
        CQDSFeatUses* l_pUses = m_lstFeatUses[i];
        if (l_pUses->m_nFeat == a_nFeat && l_pUses->m_nUsed > 0) {
            --l_pUses->m_nUsed;
        }
    }
}

// Makes all daily uses available again. The counters are zeroed and kept, because a feat without a
// counter would read as unlimited.
void CQDSCreatureStats::ResetFeatUses()
{
    for (int32_t i = 0; i < m_lstFeatUses.num; ++i) {
        m_lstFeatUses[i]->m_nUsed = 0;
    }
}

// ---- Skills ----

int8_t CQDSCreatureStats::GetBaseSkillRank(uint16_t a_nSkill) const
{
    // A skill outside the creature's own rank array reads as rank 0.
    return a_nSkill < m_nNumSkills ? m_pSkillRanks[a_nSkill] : 0;
}

void CQDSCreatureStats::SetBaseSkillRank(uint16_t a_nSkill, int8_t a_nRank)
{
    // A skill number beyond the array is ignored, which keeps the write inside m_pSkillRanks.
    if (a_nSkill < m_nNumSkills) {
        m_pSkillRanks[a_nSkill] = a_nRank;
    }
}

int CQDSCreatureStats::CanUseSkill(uint16_t a_nSkill) const
{
    const CQDRules* l_pRules = Rules();
    // Skills 100 to 102 are variants of skill 2 and share its table entry.
    const uint16_t l_nEntry = a_nSkill >= 100 && a_nSkill <= 102 ? 2 : a_nSkill;
    // Both counts are tested because the entry indexes the rules table as well as the creature's
    // rank array, and the two may differ in size.
    if (l_pRules == nullptr || l_nEntry >= l_pRules->m_nNumSkills || l_nEntry >= m_nNumSkills) {
        return 0;
    }
    // The expansion is asked for the skill as given, so skills 100 to 102 are checked under their
    // own numbers and not as skill 2.
    if (!HasExpansion(CQDRules::GetSkillExpansion(a_nSkill))) {
        return 0;
    }
    if (m_bIsDM != 0) {
        return 1;
    }
    // When the flag is 0 the skill needs at least one base rank, and the classes are not asked.
    if (l_pRules->m_lstSkills[l_nEntry].m_bUntrained == 0) {
        return GetBaseSkillRank(l_nEntry) > 0 ? 1 : 0;
    }
    // For the other skills it is enough that one of the creature's classes allows the skill.
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        const uint8_t l_nClass = m_aClasses[i].m_nClass;
        if (l_nClass < l_pRules->m_nNumClasses && l_pRules->m_lstClasses[l_nClass].CanUseSkill(a_nSkill, l_pRules) != 0) {
            return 1;
        }
    }
    return 0;
}

// Builds the total rank from base ranks, effects, key ability, penalties, feats and negative
// levels, in plain int arithmetic that is clamped once at the end. An unknown skill gives 0.
int8_t CQDSCreatureStats::GetSkillRank(uint16_t a_nSkill, CQDSCreature* a_pVersus, int a_bBaseOnly) const
{
    const CQDRules* l_pRules = Rules();
    if (l_pRules == nullptr || a_nSkill >= l_pRules->m_nNumSkills || a_nSkill >= m_nNumSkills) {
        return 0;
    }
    if (m_bIsDM != 0) {
        return 127;
    }
    int32_t l_nRank = m_pSkillRanks[a_nSkill];
    // The base rank leaves here before any modifier is added; SaveClassInfo relies on this so that
    // bonuses are not written to the file as ranks.
    if (a_bBaseOnly != 0) {
        return static_cast<int8_t>(std::clamp<int32_t>(l_nRank, -127, 127));
    }
    const CQDSkill& l_skill = l_pRules->m_lstSkills[a_nSkill];
    // A skill whose flag is 0 gets no effect, ability or feat bonus while its base rank is 0.
    if (l_skill.m_bUntrained == 0 && l_nRank == 0) {
        return 0;
    }
    if (m_pOwner != nullptr) {
        l_nRank += m_pOwner->GetTotalEffectBonus(kEffectBonusSkill, a_pVersus, 0, 0, 0, 0,
                                                 static_cast<uint8_t>(a_nSkill), kSkillAbilityNone, 0);
    }
    switch (l_skill.m_nKeyAbility) {
    // Dexterity is asked through GetDEXMod, while the other abilities use the stored modifier
    // directly. A skill with an unknown key ability gets no ability term.
    case kAbilityDEX: l_nRank += GetDEXMod(0); break;
    case kAbilitySTR:
    case kAbilityCON:
    case kAbilityINT:
    case kAbilityWIS:
    case kAbilityCHA: l_nRank += m_aAbilityMods[l_skill.m_nKeyAbility]; break;
    default: break;
    }
    // Blindness costs 4 on skills keyed to strength or dexterity and leaves the others alone.
    if ((l_skill.m_nKeyAbility == kAbilitySTR || l_skill.m_nKeyAbility == kAbilityDEX) && m_pOwner != nullptr &&
        m_pOwner->GetBlind() != 0) {
        l_nRank -= 4;
    }
    if (l_skill.m_bArmorCheckPenalty != 0) {
        // The penalties are added, so they lower the rank only when they are held as negative
        // numbers.
        l_nRank += m_nArmorCheckPenalty + m_nShieldCheckPenalty;
    }
    // The whole table is searched because a skill has several rows, and one feat can serve several
    // skills, as feat 378 does for 11, 12 and 17.
    for (const SkillFeat& l_bonus : kSkillFeats) {
        if (l_bonus.m_nSkill == a_nSkill && HasFeat(l_bonus.m_nFeat) != 0 && ConditionHolds(l_bonus.m_eCondition, m_pOwner)) {
            l_nRank += l_bonus.m_nAmount;
        }
    }
    if (a_nSkill == 7 && HasFeat(197) != 0) {
        l_nRank += GetLevelInClass(1) + GetLevelInClass(28);
    }
    // Each negative level in any class entry costs one rank on the skill: entries with 1 and 2
    // negative levels take off 3.
    for (uint8_t i = 0; i < m_nNumClasses && i < kClassEntries; ++i) {
        l_nRank -= m_aClasses[i].m_nNegativeLevels;
    }
    // The clamp comes before the cast, so a total of 130 becomes 127 and does not wrap to -126.
    return static_cast<int8_t>(std::clamp<int32_t>(l_nRank, -127, 127));
}
