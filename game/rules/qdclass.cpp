/*
 * Holds one character class's rules as per-level arrays, a skill list and a feat list, filled from
 * rules tables and then read by const query methods. Each loader opens a table by name and copies
 * its cells into members, so queries work on those members and never reopen a table. Levels are
 * 1-based in the queries and 0-based in the arrays. LoadSpellGainTable has to run before
 * LoadSpellKnownTable, because the second sizes its rows from counts the first stores.
 * LoadFeatTable needs the feats already present in the rules object it is given, since it drops
 * rows it cannot match there.
 */
#include "gamerules/qdclass.h"

#include "gamerules/gametalktable.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "rulestable.h"

namespace qdclass_tables {

// The per-level byte of a 60-level column; 0 outside levels 1-60.
uint8_t LevelByte(const uint8_t* a_pColumn, uint8_t a_nLevel)
{
    // The test for 0 must stay ahead of the subtraction below, which would otherwise give index
    // -1. The column has to hold at least kAttackLevels bytes.
    if (a_nLevel == 0 || a_nLevel > CQDClass::kAttackLevels) {
        return 0;
    }
    // Level 1 is element 0, so level 20 reads element 19.
    return a_pColumn[a_nLevel - 1];
}

// The class feat table's "List" cell as a list kind.
uint8_t ListKind(int32_t a_nList)
{
    // The result is a pair of bits: bit 0 is what IsNormalFeat reads and bit 1 is what IsBonusFeat
    // reads. A cell of 1 gives 3, so both answer yes, while a cell of 2 gives 2, which is bonus
    // only. Any other cell, such as 3 or -1, gives 0, the kind IsGrantedFeat looks for.
    switch (a_nList) {
    case 0:
        return 1;
    case 1:
        return 3;
    case 2:
        return 2;
    default:
        return 0;
    }
}

// Spell level 0 gives "SpellLevel0". The text is returned by value, so a pointer taken from it
// with CStr() inside a call expression lasts only until that full expression ends.
CTavString SpellLevelColumn(int a_nSpellLevel)
{
    CTavString l_sColumn;
    l_sColumn.Format("SpellLevel%d", a_nSpellLevel);
    return l_sColumn;
}

}  // namespace qdclass_tables

// The zeroed level counts make the spell queries well defined before any table is loaded:
// GetSpellGain answers 255 and GetSpellsKnown answers 0. The zero skill and feat counts likewise
// keep the search loops away from arrays that do not exist yet.
CQDClass::CQDClass()
    : m_nName(-1),
      m_nLower(0),
      m_nPlural(-1),
      m_nDescription(-1),
      m_lstBaseAttackBonus{},
      m_nHitDie(0),
      m_nSkillPointBase(0),
      m_lstFortificationSaveThrowBonus{},
      m_lstWillSaveThrowBonus{},
      m_lstReflexSaveThrowBonus{},
      m_lstSpellLevelsPerLevel{},
      m_nNumClassSkills(0),
      m_nNumClassFeats(0),
      m_lstBonusFeatsTable{},
      m_nPrimaryAbility(0),
      m_lstRecommendedAbilities{},
      m_nAlignRestrict(0),
      m_nAlignRstrctType(0),
      m_bInvertRestrict(0),
      m_lstEffectiveCRForLevel{},
      m_bIsPlayerClass(0),
      m_bIsSpellCasterClass(0),
      m_nMaxLevel(0),
      m_nXPPenalty(0),
      m_nDefaultPackage(-1),
      m_nArcSpellLvlMod(0),
      m_nDivSpellLvlMod(0),
      m_nEpicLevel(21),
      m_lstSpellsKnownLength{}
{
}

CQDClass::~CQDClass() = default;

// ---- Table loaders ----

void CQDClass::LoadAttackBonusTable(const CTavString& a_sTable)
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load(a_sTable);
    for (int32_t l_nRow = 0; l_nRow < kAttackLevels; ++l_nRow) {
        // Declared inside the loop so that a row whose cell is not filled in stores 0 instead of
        // the previous row's bonus.
        int32_t l_nValue = 0;
        RulesTable::IntIfPresent(*l_pTable, l_nRow, "BAB", l_nValue);
        m_lstBaseAttackBonus[l_nRow] = static_cast<uint8_t>(l_nValue);
    }
}

// Fills the three save arrays in one pass, so element n of each belongs to class level n + 1. The
// table is read for kAttackLevels rows whatever its own row count is.
void CQDClass::LoadSavingThrowTable(const CTavString& a_sTable)
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load(a_sTable);
    for (int32_t l_nRow = 0; l_nRow < kAttackLevels; ++l_nRow) {
        m_lstFortificationSaveThrowBonus[l_nRow] = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "FortSave"));
        m_lstWillSaveThrowBonus[l_nRow] = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "WillSave"));
        m_lstReflexSaveThrowBonus[l_nRow] = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "RefSave"));
    }
}

// Stores one number per level from the "Bonus" column; GetBonusFeats hands it back unchanged.
void CQDClass::LoadBonusFeatsTable(const CTavString& a_sTable)
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load(a_sTable);
    for (int32_t l_nRow = 0; l_nRow < kAttackLevels; ++l_nRow) {
        m_lstBonusFeatsTable[l_nRow] = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "Bonus"));
    }
}

void CQDClass::LoadSkillsTable(const CTavString& a_sTable)
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load(a_sTable);
    // The old array goes first and the count is rewritten right after it, so an empty table leaves
    // a null array together with a count of 0. IsClassSkill and CanUseSkill loop on that count
    // alone and do not test the pointer.
    m_pClassSkills.reset();
    m_nNumClassSkills = static_cast<uint16_t>(RulesTable::Rows(*l_pTable));
    if (m_nNumClassSkills == 0) {
        return;
    }
    m_pClassSkills = std::make_unique<CQDClassSkill[]>(m_nNumClassSkills);
    for (int32_t l_nRow = 0; l_nRow < m_nNumClassSkills; ++l_nRow) {
        m_pClassSkills[l_nRow].m_nSkill = static_cast<uint16_t>(RulesTable::Int(*l_pTable, l_nRow, "SkillIndex"));
        m_pClassSkills[l_nRow].m_bClassSkill = RulesTable::Int(*l_pTable, l_nRow, "ClassSkill");
    }
}

// Replaces the feat list with the rows whose feat the rules know. Entries are packed, so an
// entry's index is not its table row: with 5 rows of which rows 1 and 3 are unknown, the entries
// are 0 to 2 and come from rows 0, 2 and 4. A null a_pRules skips every row and leaves the list
// empty.
void CQDClass::LoadFeatTable(const CTavString& a_sTable, const CQDRules* a_pRules)
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load(a_sTable);
    m_pClassFeats.reset();
    m_nNumClassFeats = 0;
    const uint16_t l_nRows = static_cast<uint16_t>(RulesTable::Rows(*l_pTable));
    if (l_nRows == 0) {
        return;
    }
    // Sized for the worst case in which every row is kept. Only the first m_nNumClassFeats
    // elements are meaningful, so readers must stop at that count.
    m_pClassFeats = std::make_unique<CQDClassFeat[]>(l_nRows);
    for (int32_t l_nRow = 0; l_nRow < l_nRows; ++l_nRow) {
        const uint16_t l_nFeat = static_cast<uint16_t>(RulesTable::Int(*l_pTable, l_nRow, "FeatIndex"));
        if (a_pRules == nullptr || a_pRules->GetFeat(l_nFeat) == nullptr) {
            continue;
        }
        // The count is raised only for an accepted row, which is what keeps the entries free of
        // gaps.
        CQDClassFeat& r_entry = m_pClassFeats[m_nNumClassFeats++];
        r_entry.m_nFeat = l_nFeat;
        r_entry.m_nLevelGranted = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "GrantedOnLevel"));
        r_entry.m_nCategory = RulesTable::Int(*l_pTable, l_nRow, "Category");
        r_entry.m_nMaxCR = RulesTable::Int(*l_pTable, l_nRow, "MaxCR");
        r_entry.m_bOnMenu = RulesTable::Int(*l_pTable, l_nRow, "OnMenu");
        r_entry.m_nListKind = qdclass_tables::ListKind(RulesTable::Int(*l_pTable, l_nRow, "List"));
    }
}

void CQDClass::LoadSpellGainTable(const CTavString& a_sTable)
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load(a_sTable);
    for (int32_t l_nRow = 0; l_nRow < kSpellClassLevels; ++l_nRow) {
        // Dropped before the count is read, so a reload whose row now has no spell levels does not
        // keep the old array.
        m_lstSpellsPerDay[l_nRow].reset();
        m_lstSpellLevelsPerLevel[l_nRow] = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "NumSpellLevels"));
        const uint8_t l_nCount = m_lstSpellLevelsPerLevel[l_nRow];
        if (l_nCount == 0) {
            continue;
        }
        m_lstSpellsPerDay[l_nRow] = std::make_unique<uint8_t[]>(l_nCount);
        for (int j = 0; j < l_nCount; ++j) {
            // 255 is the stored mark for a spell level without a value, and GetSpellGain returns
            // the same number for levels out of range. A cell of 0 therefore stays distinct from
            // an absent one.
            int32_t l_nValue = 255;
            RulesTable::IntIfPresent(*l_pTable, l_nRow, qdclass_tables::SpellLevelColumn(j).CStr(), l_nValue);
            m_lstSpellsPerDay[l_nRow][j] = static_cast<uint8_t>(l_nValue);
        }
    }
}

// Uses the row lengths that LoadSpellGainTable stored in m_lstSpellLevelsPerLevel; if that has not
// run, every length is 0 and no row is allocated. The outer array is built in any case, so a null
// m_pSpellsKnown tells GetSpellsKnown that this loader never ran.
void CQDClass::LoadSpellKnownTable(const CTavString& a_sTable)
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load(a_sTable);
    m_pSpellsKnown = std::make_unique<std::unique_ptr<uint8_t[]>[]>(kSpellClassLevels);
    for (int32_t l_nRow = 0; l_nRow < kSpellClassLevels; ++l_nRow) {
        const uint8_t l_nCount = m_lstSpellLevelsPerLevel[l_nRow];
        // Kept as a separate length because a later LoadSpellGainTable can change the shared count
        // while these arrays keep their size. GetSpellsKnown checks against both.
        m_lstSpellsKnownLength[l_nRow] = l_nCount;
        if (l_nCount == 0) {
            continue;
        }
        m_pSpellsKnown[l_nRow] = std::make_unique<uint8_t[]>(l_nCount);
        for (int j = 0; j < l_nCount; ++j) {
            // Absent cells count as 0 known spells here, unlike the 255 used for the gain table.
            int32_t l_nValue = 0;
            RulesTable::IntIfPresent(*l_pTable, l_nRow, qdclass_tables::SpellLevelColumn(j).CStr(), l_nValue);
            m_pSpellsKnown[l_nRow][j] = static_cast<uint8_t>(l_nValue);
        }
    }
}

// ---- Per-level queries ----

uint8_t CQDClass::GetAttackBonus(uint8_t a_nLevel) const
{
    return qdclass_tables::LevelByte(m_lstBaseAttackBonus, a_nLevel);
}

uint8_t CQDClass::GetBonusFeats(uint8_t a_nLevel) const
{
    return qdclass_tables::LevelByte(m_lstBonusFeatsTable, a_nLevel);
}

uint8_t CQDClass::GetFortSave(uint8_t a_nLevel) const
{
    return qdclass_tables::LevelByte(m_lstFortificationSaveThrowBonus, a_nLevel);
}

uint8_t CQDClass::GetRefSave(uint8_t a_nLevel) const
{
    return qdclass_tables::LevelByte(m_lstReflexSaveThrowBonus, a_nLevel);
}

uint8_t CQDClass::GetWillSave(uint8_t a_nLevel) const
{
    return qdclass_tables::LevelByte(m_lstWillSaveThrowBonus, a_nLevel);
}

// With a count of 3 stored for class level 5, spell levels 0 to 2 read row 4 and spell level 3
// returns 255. Callers must test for 255 before using the result as a number.
uint8_t CQDClass::GetSpellGain(uint8_t a_nClassLevel, uint8_t a_nSpellLevel) const
{
    if (a_nClassLevel == 0 || a_nClassLevel > kSpellClassLevels) {
        return 255;
    }
    const int l_nRow = a_nClassLevel - 1;
    if (a_nSpellLevel >= m_lstSpellLevelsPerLevel[l_nRow] || m_lstSpellsPerDay[l_nRow] == nullptr) {
        return 255;
    }
    return m_lstSpellsPerDay[l_nRow][a_nSpellLevel];
}

uint8_t CQDClass::GetSpellsKnown(uint8_t a_nClassLevel, uint8_t a_nSpellLevel, uint8_t a_nClassId, uint8_t a_nRace,
                                 uint8_t a_nAbilityScore, const CQDRules* a_pRules) const
{
    if (a_nClassLevel == 0 || a_nClassLevel > kSpellClassLevels || m_pSpellsKnown == nullptr) {
        return 0;
    }
    const int l_nRow = a_nClassLevel - 1;
    const uint8_t* l_pKnown = m_pSpellsKnown[l_nRow].get();
    if (a_nSpellLevel >= m_lstSpellLevelsPerLevel[l_nRow] || a_nSpellLevel >= m_lstSpellsKnownLength[l_nRow] ||
        l_pKnown == nullptr) {
        return 0;
    }
    // Spell level 0 has no level below it to look at, so the ability rule starts at level 1.
    if (a_nClassId == 1 && a_nSpellLevel > 0 && l_pKnown[a_nSpellLevel - 1] == 0) {
        int l_nAdjust = 0;
        if (a_pRules != nullptr && a_nRace < a_pRules->m_nNumRaces && a_pRules->m_lstRaces != nullptr) {
            l_nAdjust = a_pRules->m_lstRaces[a_nRace].m_nCHAAdjust;
        }
        if (l_nAdjust + a_nAbilityScore < a_nSpellLevel + 10) {
            return 0;
        }
    }
    return l_pKnown[a_nSpellLevel];
}

// ---- Skills and feats ----

int32_t CQDClass::IsClassSkill(uint16_t a_nSkill, const CQDRules* a_pRules) const
{
    if (a_pRules == nullptr || a_nSkill >= a_pRules->m_nNumSkills) {
        return 0;
    }
    // The first row for the skill decides, so a later duplicate has no effect. A skill can be
    // listed with a flag of 0, which gives the same answer as not being listed.
    for (uint16_t i = 0; i < m_nNumClassSkills; ++i) {
        if (m_pClassSkills[i].m_nSkill == a_nSkill) {
            return m_pClassSkills[i].m_bClassSkill;
        }
    }
    return 0;
}

// Being listed is enough here, whatever m_bClassSkill says, so a skill can be usable while
// IsClassSkill returns 0. Null rules only skip the shortcut for skills open to all classes; the
// class list is still searched.
int CQDClass::CanUseSkill(uint16_t a_nSkill, const CQDRules* a_pRules) const
{
    if (a_pRules != nullptr && a_nSkill < a_pRules->m_nNumSkills && a_pRules->m_lstSkills != nullptr &&
        a_pRules->m_lstSkills[a_nSkill].m_bAllClassesCanUse) {
        return 1;
    }
    for (uint16_t i = 0; i < m_nNumClassSkills; ++i) {
        if (m_pClassSkills[i].m_nSkill == a_nSkill) {
            return 1;
        }
    }
    return 0;
}

// The pointer refers to an element owned by this class and dangles once LoadFeatTable runs again
// or the object is destroyed.
const CQDClassFeat* CQDClass::GetFeatTableEntry(uint16_t a_nIndex) const
{
    return a_nIndex < m_nNumClassFeats ? &m_pClassFeats[a_nIndex] : nullptr;
}

// Linear search that returns the first match, so with duplicate feats the earliest table row wins
// for every query built on it.
const CQDClassFeat* CQDClass::FindFeat(uint16_t a_nFeat) const
{
    for (uint16_t i = 0; i < m_nNumClassFeats; ++i) {
        if (m_pClassFeats[i].m_nFeat == a_nFeat) {
            return &m_pClassFeats[i];
        }
    }
    return nullptr;
}

// An entry in the class list outranks the feat's own flag: a feat of list kind 2 returns 0 even
// when m_bAllClassesCanUse is set. The flag is consulted only for feats the class does not list.
int CQDClass::IsNormalFeat(uint16_t a_nFeat, const CQDRules* a_pRules) const
{
    if (const CQDClassFeat* l_pEntry = FindFeat(a_nFeat)) {
        return l_pEntry->m_nListKind & 1;
    }
    const CQDFeat* l_pFeat = a_pRules != nullptr ? a_pRules->GetFeat(a_nFeat) : nullptr;
    return l_pFeat != nullptr ? l_pFeat->m_bAllClassesCanUse : 0;
}

int CQDClass::IsBonusFeat(uint16_t a_nFeat) const
{
    const CQDClassFeat* l_pEntry = FindFeat(a_nFeat);
    return l_pEntry != nullptr ? (l_pEntry->m_nListKind >> 1) & 1 : 0;
}

// r_nLevel is written on both paths, with kNotFound on failure, so a value the caller put there is
// not preserved.
int CQDClass::IsGrantedFeat(uint16_t a_nFeat, uint8_t& r_nLevel) const
{
    const CQDClassFeat* l_pEntry = FindFeat(a_nFeat);
    if (l_pEntry != nullptr && l_pEntry->m_nListKind == 0) {
        r_nLevel = l_pEntry->m_nLevelGranted;
        return 1;
    }
    r_nLevel = kNotFound;
    return 0;
}

// Reports the level for an entry of any list kind, whereas IsGrantedFeat accepts kind 0 alone.
uint8_t CQDClass::GetFeatGrantedLevel(uint16_t a_nFeat) const
{
    const CQDClassFeat* l_pEntry = FindFeat(a_nFeat);
    return l_pEntry != nullptr ? l_pEntry->m_nLevelGranted : kNotFound;
}

// ---- Other ----

int CQDClass::IsAlignmentAllowed(uint8_t a_nGoodEvil, uint8_t a_nLawChaos) const
{
    // One mask serves both axes and m_nAlignRstrctType picks which are tested, bit 0x02 for
    // good/evil and 0x01 for law/chaos. Bit 0x01 of the mask is shared: it matches the value 1 on
    // either axis. With mask 0x10 and type 0x02, a good/evil value of 5 matches, so it is refused
    // normally and is the only one accepted when inverted. A match on one axis is enough, and type
    // 0 never matches.
    const uint8_t l_nR = m_nAlignRestrict;
    const bool l_bGoodEvil = (m_nAlignRstrctType & 0x02) && ((a_nGoodEvil == 5 && (l_nR & 0x10)) ||
                                                             (a_nGoodEvil == 4 && (l_nR & 0x08)) ||
                                                             (a_nGoodEvil == 1 && (l_nR & 0x01)));
    const bool l_bLawChaos = (m_nAlignRstrctType & 0x01) && ((a_nLawChaos == 2 && (l_nR & 0x02)) ||
                                                             (a_nLawChaos == 3 && (l_nR & 0x04)) ||
                                                             (a_nLawChaos == 1 && (l_nR & 0x01)));
    const bool l_bMatch = l_bGoodEvil || l_bLawChaos;
    // The restriction lists forbidden alignments, or with the invert flag the allowed ones.
    return m_bInvertRestrict == 0 ? (l_bMatch ? 0 : 1) : (l_bMatch ? 1 : 0);
}

CTavString CQDClass::GetNameText() const { return GameTalkTableText(m_nName); }
CTavString CQDClass::GetLowerNameText() const { return GameTalkTableText(m_nLower); }
CTavString CQDClass::GetDescriptionText() const { return GameTalkTableText(m_nDescription); }
