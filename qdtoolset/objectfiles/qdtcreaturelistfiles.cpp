/*
 * Turns the rules tables of the toolset into name lists for picking skills, feats, spells, races,
 * classes and appearances, and answers whether one creature may take a class or feat. The
 * constructor picks the template or the instance as the creature and fills the lists, and the
 * later checks read the tables loaded then. Class checks gather flags and append readable reasons
 * to a shared message text, while feat checks give a yes or no plus the feat that would be
 * replaced. Alignment fitting, spell level and equipped item lookups serve the same creature, and
 * several of them return a neutral result when there is none.
 */
#include "qdtoolset/qdtcreaturelistfiles.h"

#include <algorithm>
#include <cstring>

#include "qdtoolset/qdtftexp.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/tlkstrings.h"
#include "tavbase/resini.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdtcreaturelistfiles_cpp {

constexpr int32_t kStrRefMaxLevel = 40553;
constexpr int32_t kStrRefAlignment = 40554;
constexpr int32_t kStrRefSkill = 40555;
constexpr int32_t kStrRefFeat = 40556;
constexpr int32_t kStrRefAttackBonus = 40557;
constexpr int32_t kStrRefFeatOr = 40559;
constexpr int32_t kStrRefRace = 40560;
constexpr int32_t kStrRefOr = 40561;
// An item counts as present when the resource manager has it under either of these two types.
constexpr int32_t kItemResType = 2025;
constexpr int32_t kOldItemResType = 2024;
constexpr int32_t kFirstCreatureWeaponSlot = 14;
constexpr int32_t kLastCreatureWeaponSlot = 16;
constexpr int32_t kEpicLevel = 21;

bool Text(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, CTavString& r_sValue)
{
    return a_table.GetCTavStringEntry(a_nRow, CTavString(a_pColumn), r_sValue) != 0;
}

// The false return lets callers tell a cell that does not read from one that holds 0. Many rules
// below apply only when their cell reads.
bool Int(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    return a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) != 0;
}

// The cell's integer whether it was read or not: 0 (or the table's default) when it was not.
int32_t IntOrDefault(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    int32_t l_nValue = 0;
    a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), l_nValue);
    return l_nValue;
}

CTavString TextOrEmpty(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sValue;
    a_table.GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sValue);
    return l_sValue;
}

// The talk-table text whose reference stands in the cell; false when the cell does not read.
bool TalkText(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, CTavString& r_sText)
{
    int32_t l_nStrRef = 0;
    if (!Int(a_table, a_nRow, a_pColumn, l_nStrRef)) {
        return false;
    }
    r_sText = GetTlkString(l_nStrRef);
    return true;
}

// Hands out a reference, not an owned copy. BuildLists stores its address, so these tables are
// left out of the destructor's unload loop.
const C2DA& CachedOrNone(TTwoDimArrays::Table a_eTable)
{
    return CachedTable(a_eTable);
}

}  // namespace qdtcreaturelistfiles_cpp

namespace clf = qdtcreaturelistfiles_cpp;

// An index outside the list gives an empty string, so callers may pass -1 for "nothing selected".
CTavString TQDRowNames::Text(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < Count() ? m_entries[static_cast<size_t>(a_nIndex)].m_sText : CTavString();
}

// The object is the number stored with the entry, for filtered lists the table row. An index
// outside the list gives -1.
int32_t TQDRowNames::Object(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < Count() ? m_entries[static_cast<size_t>(a_nIndex)].m_nObject : -1;
}

// Ignores case and returns the first match, so of duplicate names only the lowest index can be
// found. No match gives -1.
int32_t TQDRowNames::IndexOf(const CTavString& a_sText) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].m_sText.CompareNoCase(a_sText)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// When both pointers are given the template wins as the creature. The object keeps plain pointers
// and does not delete them, so the creature must outlive it.
TCreatureListFiles::TCreatureListFiles(TQDCreatureTemplate* a_pTemplate, TQDCreatureInstance* a_pInstance)
    : m_pTemplate(a_pTemplate), m_pInstance(a_pInstance)
{
    if (a_pTemplate != nullptr) {
        m_pCreature = a_pTemplate;
    } else if (a_pInstance != nullptr) {
        m_pCreature = a_pInstance;
    }
    BuildLists();
    m_pItemProperties = std::make_unique<ItemPropertiesArray>();
}

TCreatureListFiles::~TCreatureListFiles()
{
    // Only the tables this object owns are unloaded. The gender, race and appearance tables come
    // from the shared cache and must stay loaded for other users.
    for (std::unique_ptr<C2DA>* l_pTable :
         {&m_pClassTable, &m_pPackageTable, &m_pSkillTable, &m_pFeatTable, &m_pSpellTable, &m_pTemplateTable}) {
        if (*l_pTable != nullptr) {
            (*l_pTable)->Unload2DArray();
            l_pTable->reset();
        }
    }
}

// Fills two kinds of list. Some take one entry per table row, so the list index is the row number;
// others skip rows and store the row as the entry's object, so their index must be turned into a
// row through Object().
void TCreatureListFiles::BuildLists()
{
    using clf::Int;
    using clf::TalkText;
    using clf::TextOrEmpty;
    m_pSkillTable = LoadToolset2DA(CTavString("Skills"));
    m_slSkillLabels.Clear();
    for (int32_t l_nRow = 0; l_nRow < m_pSkillTable->m_nNumRows; ++l_nRow) {
        // A row with no label still adds an empty entry; skipping it would shift each later skill
        // away from its row number.
        m_slSkillLabels.Add(TextOrEmpty(*m_pSkillTable, l_nRow, "Label"));
    }
    m_pFeatTable = LoadToolset2DA(CTavString("Feat"));
    m_slFeatLabels.Clear();
    for (int32_t l_nRow = 0; l_nRow < m_pFeatTable->m_nNumRows; ++l_nRow) {
        m_slFeatLabels.Add(TextOrEmpty(*m_pFeatTable, l_nRow, "LABEL"));
    }
    m_pSpellTable = LoadToolset2DA(CTavString("Spells"));
    m_slSpellLabels.Clear();
    for (int32_t l_nRow = 0; l_nRow < m_pSpellTable->m_nNumRows; ++l_nRow) {
        m_slSpellLabels.Add(TextOrEmpty(*m_pSpellTable, l_nRow, "Label"));
    }
    m_pTemplateTable = LoadToolset2DA(CTavString("CRTemplates"));
    m_slTemplateNames.Clear();
    m_slTemplateDisplayNames.Clear();
    for (int32_t l_nRow = 0; l_nRow < m_pTemplateTable->m_nNumRows; ++l_nRow) {
        m_slTemplateNames.Add(TextOrEmpty(*m_pTemplateTable, l_nRow, "NAME"));
        CTavString l_sName;
        TalkText(*m_pTemplateTable, l_nRow, "STRREF", l_sName);
        // Added even when the reference does not read, which keeps display names parallel to the
        // template names. GetTemplateNewHitDie relies on the index being the row.
        m_slTemplateDisplayNames.Add(l_sName);
    }

    m_pGenderTable = &clf::CachedOrNone(TTwoDimArrays::Gender);
    m_slGenderNames.Clear();
    m_slGenderCodes.Clear();
    for (int32_t l_nRow = 0; l_nRow < m_pGenderTable->m_nNumRows; ++l_nRow) {
        CTavString l_sName;
        TalkText(*m_pGenderTable, l_nRow, "Name", l_sName);
        m_slGenderNames.Add(l_sName);
        m_slGenderCodes.Add(TextOrEmpty(*m_pGenderTable, l_nRow, "GENDER"));
    }
    m_pRaceTable = &clf::CachedOrNone(TTwoDimArrays::RacialTypes);
    m_slRaceNames.Clear();
    m_slRaceLabels.Clear();
    for (int32_t l_nRow = 0; l_nRow < m_pRaceTable->m_nNumRows; ++l_nRow) {
        int32_t l_nName = 0;
        Int(*m_pRaceTable, l_nRow, "Name", l_nName);
        if (l_nName != 0 && l_nName != -1) {
            // Races without a usable name reference (0 or -1) are left out here but still get a
            // label below. With row 1 unnamed, row 2 is entry 1 in the names, with object 2, and
            // entry 2 in the labels.
            m_slRaceNames.Add(GetTlkString(l_nName), l_nRow);
        }
        m_slRaceLabels.Add(TextOrEmpty(*m_pRaceTable, l_nRow, "Label"));
    }
    m_pClassTable = LoadToolset2DA(CTavString("Classes"));
    m_slClassNames.Clear();
    m_slClassLabels.Clear();
    for (int32_t l_nRow = 0; l_nRow < m_pClassTable->m_nNumRows; ++l_nRow) {
        if (!IsClassAvailable(l_nRow)) {
            continue;
        }
        // The names and the labels stay parallel: every accepted row adds one entry to each.
        const CTavString l_sLabel = TextOrEmpty(*m_pClassTable, l_nRow, "Label");
        const int32_t l_nName = clf::IntOrDefault(*m_pClassTable, l_nRow, "Name");
        // A missing or zero reference shows the fixed marker, whereas a reference whose text is
        // empty falls back to the label.
        CTavString l_sName = l_nName == 0 ? CTavString("--INVALID--") : GetTlkString(l_nName);
        if (l_sName.IsEmpty()) {
            l_sName = l_sLabel;
        }
        m_slClassNames.Add(l_sName, l_nRow);
        m_slClassLabels.Add(l_sLabel, l_nRow);
    }
    m_pPackageTable = LoadToolset2DA(CTavString("Packages"));
    m_pAppearanceTable = &clf::CachedOrNone(TTwoDimArrays::Appearance);
    m_slAppearanceNames.Clear();
    for (int32_t l_nRow = 0; l_nRow < m_pAppearanceTable->m_nNumRows; ++l_nRow) {
        if (!IsAppearanceAvailable(l_nRow)) {
            continue;
        }
        int32_t l_nStrRef = 0;
        // The label is used only when the reference cell does not read. A cell that reads as 0 or
        // -1 drops the row from the list, even if it has a label.
        if (Int(*m_pAppearanceTable, l_nRow, "STRING_REF", l_nStrRef)) {
            if (l_nStrRef != 0 && l_nStrRef != -1) {
                m_slAppearanceNames.Add(GetTlkString(l_nStrRef), l_nRow);
            }
            continue;
        }
        const CTavString l_sLabel = TextOrEmpty(*m_pAppearanceTable, l_nRow, "LABEL");
        if (!l_sLabel.IsEmpty()) {
            m_slAppearanceNames.Add(l_sLabel, l_nRow);
        }
    }
}

// Each message is put after a line break, so the collected text starts with an empty line.
// Messages pile up over successive checks, as nothing here clears them.
void TCreatureListFiles::AddMessage(const CTavString& a_sText)
{
    m_sMessages = m_sMessages + CTavString("\n") + a_sText;
}

// Returns a set of flags, 0 meaning that no requirement failed, and adds a message for most
// failures. a_nCurrentLevel is the level already held in the class, so 0 means the class would be
// new. Without a creature nothing is checked and the result is 0.
int32_t TCreatureListFiles::CheckClassRequirements(int32_t a_nClass, int32_t a_nCurrentLevel)
{
    using clf::Int;
    using clf::Text;
    if (m_pCreature == nullptr) {
        return 0;
    }
    const C2DA& l_classes = *m_pClassTable;
    int32_t l_nFlags = 0;
    int32_t l_nMaxLevel = 0;
    // The limit applies to the level already reached: with MaxLevel 10, a current level of 9
    // passes and 10 sets the flag. A cell that does not read, or holds 0 or less, means no limit.
    if (Int(l_classes, a_nClass, "MaxLevel", l_nMaxLevel) && l_nMaxLevel > 0 && a_nCurrentLevel >= l_nMaxLevel) {
        l_nFlags |= kLevelLimit;
        AddMessage(FormatTlkString(clf::kStrRefMaxLevel, l_nMaxLevel));
    }
    // A new class may move the alignment; a class already taken needs it to fit as it is.
    int32_t l_nGoodEvil = m_pCreature->GoodEvil;
    // The fit works on local copies, so the creature's own alignment is not changed by this check.
    int32_t l_nLawChaos = m_pCreature->LawfulChaotic;
    if (!FitAlignmentToClass(a_nClass, l_nGoodEvil, a_nCurrentLevel == 0, l_nLawChaos)) {
        AddMessage(GetTlkString(clf::kStrRefAlignment));
        // An alignment that cannot fit ends the check, so the prerequisite table is not read and
        // its failures are not reported alongside.
        return l_nFlags | kAlignment;
    }
    // The prerequisites guard entry into the class only; a creature that already has a level in it
    // is not tested again.
    if (a_nCurrentLevel >= 1) {
        return l_nFlags;
    }
    CTavString l_sTableName;
    if (!Text(l_classes, a_nClass, "PreReqTable", l_sTableName)) {
        return l_nFlags;
    }
    std::unique_ptr<C2DA> l_pTable = LoadToolset2DA(l_sTableName);
    const CTavString l_sOr = GetTlkString(clf::kStrRefOr);
    // FEATOR rows together form one requirement met by any one of them, and RACE rows likewise.
    // Neither can be judged until the last row is read, so the loop only gathers state and names
    // for them.
    bool l_bFeatOr = false;
    bool l_bFeatOrOwned = false;
    CTavString l_sFeatOrNames;
    bool l_bRace = false;
    bool l_bRaceMatched = false;
    CTavString l_sRaceNames;
    auto l_join = [&l_sOr](CTavString& r_sList, const CTavString& a_sName) {
        r_sList = r_sList.IsEmpty() ? a_sName : r_sList + l_sOr + a_sName;
    };
    for (int32_t l_nRow = 0; l_nRow < l_pTable->m_nNumRows; ++l_nRow) {
        CTavString l_sType;
        int32_t l_nParam1 = 0;
        // A row without a type or first parameter is skipped and so demands nothing. The same
        // holds for a type that none of the branches below knows.
        if (!Text(*l_pTable, l_nRow, "ReqType", l_sType) || !Int(*l_pTable, l_nRow, "ReqParam1", l_nParam1)) {
            continue;
        }
        if (l_sType == "SKILL") {
            int32_t l_nParam2 = 0;
            if (!Int(*l_pTable, l_nRow, "ReqParam2", l_nParam2)) {
                continue;
            }
            if (m_pCreature->GetSkillRank(l_nParam1) < l_nParam2) {
                // The flag is set before the name is looked up, so a skill without a readable name
                // still blocks the class and only its message is lost.
                l_nFlags |= kMissingSkill;
                CTavString l_sName;
                if (clf::TalkText(*m_pSkillTable, l_nParam1, "Name", l_sName)) {
                    AddMessage(FormatTlkString(clf::kStrRefSkill, l_nParam2, l_sName));
                }
            }
        } else if (l_sType == "FEAT") {
            // HasFeat takes a 16-bit number, so the range is tested before the cast: 65536 would
            // otherwise wrap to feat 0. A number out of range counts as a missing feat.
            if (l_nParam1 < 0 || l_nParam1 > 0xffff || !m_pCreature->HasFeat(static_cast<uint16_t>(l_nParam1))) {
                l_nFlags |= kMissingFeat;
                CTavString l_sName;
                if (clf::TalkText(*m_pFeatTable, l_nParam1, "FEAT", l_sName)) {
                    AddMessage(FormatTlkString(clf::kStrRefFeat, l_sName));
                }
            }
        } else if (l_sType == "FEATOR") {
            l_bFeatOr = true;
            // Once one feat of the group is owned the rest no longer matter, and the names
            // gathered so far go unused.
            if (l_bFeatOrOwned) {
                continue;
            }
            if (l_nParam1 >= 0 && l_nParam1 <= 0xffff && m_pCreature->HasFeat(static_cast<uint16_t>(l_nParam1))) {
                l_bFeatOrOwned = true;
                continue;
            }
            CTavString l_sName;
            clf::TalkText(*m_pFeatTable, l_nParam1, "FEAT", l_sName);
            l_join(l_sFeatOrNames, l_sName);
        } else if (l_sType == "RACE") {
            l_bRace = true;
            if (l_bRaceMatched) {
                continue;
            }
            if (l_nParam1 == m_pCreature->Race) {
                l_bRaceMatched = true;
                continue;
            }
            CTavString l_sName;
            clf::TalkText(*m_pRaceTable, l_nParam1, "Name", l_sName);
            l_join(l_sRaceNames, l_sName);
        } else if (l_sType == "BAB") {
            const int32_t l_nAttackBonus = m_pCreature->GetBaseAttackBonus();
            if (l_nAttackBonus < l_nParam1) {
                l_nFlags |= kAttackBonus;
                AddMessage(FormatTlkString(clf::kStrRefAttackBonus, l_nAttackBonus, l_nParam1));
            }
        }
    }
    // With three FEATOR rows and none owned, this gives one flag and one message with the three
    // names joined, not three messages.
    if (l_bFeatOr && !l_bFeatOrOwned) {
        l_nFlags |= kMissingFeat;
        AddMessage(FormatTlkString(clf::kStrRefFeatOr, l_sFeatOrNames));
    }
    if (l_bRace && !l_bRaceMatched) {
        l_nFlags |= kWrongRace;
        AddMessage(FormatTlkString(clf::kStrRefRace, l_sRaceNames));
    }
    return l_nFlags;
}

// Runs through the feat's row and refuses at the first rule that fails; a cell that does not read
// sets no rule. On success r_nReplaced is the position in the creature's feat list of the feat
// this one succeeds, or -1. It may already be set when a later rule refuses, so use it only after
// a true result.
bool TCreatureListFiles::CanTakeFeat(int32_t a_nFeat, int32_t& r_nReplaced)
{
    using clf::Int;
    r_nReplaced = -1;
    if (m_pCreature == nullptr || !IsFeatAvailable(a_nFeat)) {
        return false;
    }
    const C2DA& l_feats = *m_pFeatTable;
    const TQDCreature& l_creature = *m_pCreature;
    // The range test comes before the cast to 16 bits; without it -1 would be looked up as feat
    // 65535.
    auto l_owns = [&l_creature](int32_t a_nOwned) {
        return a_nOwned >= 0 && a_nOwned <= 0xffff && l_creature.HasFeat(static_cast<uint16_t>(a_nOwned));
    };
    int32_t l_nValue = 0;
    // Epic feats need a total character level of 21 or more, so a level 20 creature is refused.
    if (Int(l_feats, a_nFeat, "PreReqEpic", l_nValue) && l_nValue == 1 &&
        l_creature.m_nCharacterLevelCount < clf::kEpicLevel) {
        return false;
    }
    if (Int(l_feats, a_nFeat, "MINATTACKBONUS", l_nValue) && l_creature.GetBaseAttackBonus() < l_nValue) {
        return false;
    }
    const struct {
        const char* m_pColumn;
        uint8_t m_nScore;
    } l_abilities[] = {{"MINSTR", l_creature.Str}, {"MINDEX", l_creature.Dex}, {"MININT", l_creature.Int},
                       {"MINWIS", l_creature.Wis}};
    for (const auto& l_ability : l_abilities) {
        if (Int(l_feats, a_nFeat, l_ability.m_pColumn, l_nValue) && l_ability.m_nScore < l_nValue) {
            return false;
        }
    }
    if (Int(l_feats, a_nFeat, "MINSPELLLVL", l_nValue)) {
        // -2 marks the level as not yet worked out, which differs from -1, the result for a
        // creature that can cast nothing. The value is kept because working it out loads a table
        // for each casting class, so a change to classes or abilities needs it set back to -2.
        if (m_nMaxSpellLevel == -2) {
            m_nMaxSpellLevel = GetMaxCastableSpellLevel();
        }
        if (m_nMaxSpellLevel < l_nValue) {
            return false;
        }
    }
    for (const char* l_pColumn : {"PREREQFEAT1", "PREREQFEAT2"}) {
        if (Int(l_feats, a_nFeat, l_pColumn, l_nValue) && !l_owns(l_nValue)) {
            return false;
        }
    }
    // Only a cell that reads as 0 forbids taking the feat twice.
    if (Int(l_feats, a_nFeat, "GAINMULTIPLE", l_nValue) && l_nValue == 0 && l_owns(a_nFeat)) {
        return false;
    }
    // Looks for an owned feat whose SUCCESSOR is the wanted one. The first match is taken, and
    // what is handed back is its list position, not its feat number.
    for (size_t i = 0; i < l_creature.m_lFeats.size(); ++i) {
        if (l_creature.m_lFeats[i] != nullptr && Int(l_feats, *l_creature.m_lFeats[i], "SUCCESSOR", l_nValue) &&
            l_nValue == a_nFeat) {
            r_nReplaced = static_cast<int32_t>(i);
            break;
        }
    }
    // Of OrReqFeat0 to OrReqFeat4 one owned feat is enough. Two flags are needed because a row
    // with no readable column has no such requirement and must not be refused.
    bool l_bOrRead = false;
    bool l_bOrOwned = false;
    for (int32_t i = 0; i < 5; ++i) {
        CTavString l_sColumn;
        l_sColumn.Format("OrReqFeat%d", i);
        if (l_feats.GetINTEntry(a_nFeat, l_sColumn, l_nValue) != 0) {
            l_bOrRead = true;
            l_bOrOwned = l_bOrOwned || l_owns(l_nValue);
        }
    }
    if (l_bOrRead && !l_bOrOwned) {
        return false;
    }
    if (Int(l_feats, a_nFeat, "REQSKILL", l_nValue) && l_creature.GetSkillRank(l_nValue) == 0) {
        return false;
    }
    int32_t l_nMinLevel = 0;
    int32_t l_nMinLevelClass = 0;
    if (Int(l_feats, a_nFeat, "MinLevel", l_nMinLevel) && Int(l_feats, a_nFeat, "MinLevelClass", l_nMinLevelClass)) {
        for (int32_t i = 0; i < MAX_NUMBER_OF_CLASSES; ++i) {
            const TQDClass& l_class = l_creature.GetClass(i);
            if (l_class.m_nClassId == l_nMinLevelClass && l_class.m_nLevel < l_nMinLevel) {
                return false;
            }
        }
    }
    // Here the limit is on the total character level and is inclusive: with MaxLevel 5 a level 5
    // creature may take the feat and a level 6 one may not.
    if (Int(l_feats, a_nFeat, "MaxLevel", l_nValue) && l_nValue < l_creature.m_nCharacterLevelCount) {
        return false;
    }
    return true;
}

// Moves r_nValue into the allowed range and out of the forbidden band, and returns false if no
// value satisfies both. r_nValue may have been clamped even then, so callers pass a copy.
bool TCreatureListFiles::FitAlignmentAxis(const TIntRange& a_allowed, const TIntRange& a_forbidden, int32_t& r_nValue)
{
    if (a_allowed.IsEmpty()) {
        return false;
    }
    r_nValue = a_allowed.Clamp(r_nValue);
    // A value that is inside the allowed range and outside the forbidden band needs no further
    // move.
    if (a_forbidden.IsEmpty() || a_forbidden.Distance(r_nValue) != 0) {
        return true;
    }
    // The space above the band is tried first, even if the space below is nearer. With 0 to 100
    // allowed and 31 to 69 forbidden, 35 becomes 70, not 30.
    const TIntRange l_above = a_allowed.Intersect(TIntRange(a_forbidden.m_nMaximum + 1, 100));
    if (!l_above.IsEmpty()) {
        r_nValue = l_above.Clamp(r_nValue);
        return true;
    }
    // Reached when nothing is allowed above the band. With 0 to 69 allowed and 31 to 69 forbidden,
    // 50 becomes 30.
    const TIntRange l_below = a_allowed.Intersect(TIntRange(0, a_forbidden.m_nMinimum - 1));
    if (!l_below.IsEmpty()) {
        r_nValue = l_below.Clamp(r_nValue);
        return true;
    }
    return false;
}

// Builds an allowed range and a forbidden band for each axis from the class row, then fits both
// values. With a_bApply the fitted values are written back; without it the result is true only if
// the present alignment already fits. On a false result the caller's values are unchanged.
bool TCreatureListFiles::FitAlignmentToClass(int32_t a_nClass, int32_t& r_nGoodEvil, bool a_bApply,
                                             int32_t& r_nLawChaos)
{
    const C2DA& l_classes = *m_pClassTable;
    const int32_t l_nRestrict = clf::IntOrDefault(l_classes, a_nClass, "AlignRestrict");
    const int32_t l_nType = clf::IntOrDefault(l_classes, a_nClass, "AlignRstrctType");
    const bool l_bInvert = clf::IntOrDefault(l_classes, a_nClass, "InvertRestrict") != 0;
    // The bands of each axis: evil or chaotic, neutral, good or lawful.
    const TIntRange l_low(0, 30);
    const TIntRange l_middle(31, 69);
    const TIntRange l_high(70, 100);
    struct Axis {
        bool m_bSelected;
        int32_t m_nLowBit;
        int32_t m_nHighBit;
        TIntRange m_allowed{0, 100};
        TIntRange m_forbidden;
    };
    // The type cell selects which axes are restricted: 0x02 for good and evil, 0x01 for law and
    // chaos. An axis not selected keeps 0 to 100 with nothing forbidden.
    Axis l_goodEvil{(l_nType & 0x02) != 0, 0x10, 0x08, TIntRange(0, 100), TIntRange()};
    Axis l_lawChaos{(l_nType & 0x01) != 0, 0x04, 0x02, TIntRange(0, 100), TIntRange()};
    for (Axis* l_pAxis : {&l_goodEvil, &l_lawChaos}) {
        if (!l_pAxis->m_bSelected) {
            continue;
        }
        TIntRange& r_allowed = l_pAxis->m_allowed;
        if (l_bInvert) {
            // Only the listed alignments are allowed: two listed bands leave nothing.
            if ((l_nRestrict & l_pAxis->m_nLowBit) != 0) {
                r_allowed = r_allowed.Intersect(l_low);
            }
            if ((l_nRestrict & 0x01) != 0) {
                r_allowed = r_allowed.Intersect(l_middle);
            }
            if ((l_nRestrict & l_pAxis->m_nHighBit) != 0) {
                r_allowed = r_allowed.Intersect(l_high);
            }
        } else {
            // A forbidden outer band just shortens the range, but the middle one would split it in
            // two, so it is kept apart. With type 0x01 and restriction 0x05, law and chaos gets 31
            // to 100 allowed and 31 to 69 forbidden, so 50 is moved to 70.
            if ((l_nRestrict & l_pAxis->m_nLowBit) != 0) {
                r_allowed = r_allowed.Intersect(TIntRange(31, 100));
            }
            if ((l_nRestrict & l_pAxis->m_nHighBit) != 0) {
                r_allowed = r_allowed.Intersect(TIntRange(0, 69));
            }
            if ((l_nRestrict & 0x01) != 0) {
                l_pAxis->m_forbidden = l_middle;
            }
        }
    }
    // Both axes are fitted on copies, so a failure on the second cannot leave the caller with only
    // the first one moved.
    int32_t l_nGoodEvil = r_nGoodEvil;
    int32_t l_nLawChaos = r_nLawChaos;
    if (!FitAlignmentAxis(l_goodEvil.m_allowed, l_goodEvil.m_forbidden, l_nGoodEvil) ||
        !FitAlignmentAxis(l_lawChaos.m_allowed, l_lawChaos.m_forbidden, l_nLawChaos)) {
        return false;
    }
    if (a_bApply) {
        r_nGoodEvil = l_nGoodEvil;
        r_nLawChaos = l_nLawChaos;
        return true;
    }
    // Any shift made by the fit means that the present alignment breaks the restriction.
    return l_nGoodEvil == r_nGoodEvil && l_nLawChaos == r_nLawChaos;
}

// A score of 10 is used when there is no creature, the cell does not read, or it names an ability
// other than these three.
int32_t TCreatureListFiles::GetSpellAbilityModifier(int32_t a_nClass) const
{
    int32_t l_nScore = 10;
    CTavString l_sAbility;
    if (m_pCreature != nullptr && clf::Text(*m_pClassTable, a_nClass, "PrimaryAbil", l_sAbility)) {
        if (l_sAbility == "CHA") {
            l_nScore = m_pCreature->Cha;
        } else if (l_sAbility == "INT") {
            l_nScore = m_pCreature->Int;
        } else if (l_sAbility == "WIS") {
            l_nScore = m_pCreature->Wis;
        }
    }
    return GetAbilityModifier(l_nScore);
}

// The modifier must at least equal the spell level to give a bonus: a modifier of 2 gives none at
// level 3. Level 0 spells get no bonus.
int32_t TCreatureListFiles::GetBonusSpellCount(int32_t a_nSpellLevel, int32_t a_nModifier)
{
    if (a_nSpellLevel <= 0 || a_nModifier <= 0 || a_nModifier < a_nSpellLevel) {
        return 0;
    }
    return (a_nModifier - a_nSpellLevel) / 5 + 1;
}

// Returns the highest spell level over all the creature's classes, or -1 if none can cast. Spell
// levels count from 0, so -1 cannot be confused with a caster limited to level 0.
int32_t TCreatureListFiles::GetMaxCastableSpellLevel()
{
    int32_t l_nResult = -1;
    if (m_pCreature == nullptr) {
        return l_nResult;
    }
    for (int32_t i = 0; i < MAX_NUMBER_OF_CLASSES; ++i) {
        const TQDClass& l_class = m_pCreature->GetClass(i);
        if (l_class.m_nClassId < 0) {
            continue;
        }
        CTavString l_sTableName;
        if (!clf::Text(*m_pClassTable, l_class.m_nClassId, "SpellGainTable", l_sTableName)) {
            continue;
        }
        std::unique_ptr<C2DA> l_pGain = LoadToolset2DA(l_sTableName);
        if (l_pGain->m_bLoaded == 0) {
            continue;
        }
        // Table rows count from 0 and class levels from 1, so a level 5 class reads row 4.
        const int32_t l_nRow = l_class.m_nLevel - 1;
        int32_t l_nLevels = 0;
        if (!clf::Int(*l_pGain, l_nRow, "NumSpellLevels", l_nLevels) || l_nLevels - 1 < 0) {
            continue;
        }
        // NumSpellLevels is a count that includes level 0: a value of 4 means levels 0 to 3, so
        // the top is 3.
        const int32_t l_nTop = l_nLevels - 1;
        CTavString l_sColumn;
        l_sColumn.Format("SpellLevel%d", l_nTop);
        int32_t l_nCount = 0;
        if (l_pGain->GetINTEntry(l_nRow, l_sColumn, l_nCount) == 0) {
            continue;
        }
        // A top level with 0 spells in the table still counts if the ability grants a bonus spell.
        // With top level 3, a count of 0 and a modifier of 3, one bonus spell makes level 3
        // castable; with a modifier of 2 the level below is tried.
        if (l_nCount != 0 || GetBonusSpellCount(l_nTop, GetSpellAbilityModifier(l_class.m_nClassId)) != 0) {
            l_nResult = std::max(l_nResult, l_nTop);
        } else if (l_nTop - 1 >= 0) {
            l_sColumn.Format("SpellLevel%d", l_nTop - 1);
            // For the level below it is enough that the cell reads; its count is not tested.
            if (l_pGain->GetINTEntry(l_nRow, l_sColumn, l_nCount) != 0) {
                l_nResult = std::max(l_nResult, l_nTop - 1);
            }
        }
    }
    return l_nResult;
}

// Reads the NEWHD value from the template's own ini resource, in the section named after the
// template in upper case. An unknown template, a rejected name and a missing value all give 0, so
// callers cannot tell them apart.
int32_t TCreatureListFiles::GetTemplateNewHitDie(int32_t a_nTemplate) const
{
    if (a_nTemplate < 0 || a_nTemplate >= m_slTemplateNames.Count()) {
        return 0;
    }
    const CTavString l_sName = m_slTemplateNames.Text(a_nTemplate);
    // The name comes from a module's table: it may only make a resource name ("TMLT_" + name, at
    // most 16 characters of letters, digits and underscores), never a path.
    static constexpr int32_t kMaxName = 16 - 5;
    // The prefix takes 5 of the 16 characters, which leaves 11 for the name. A longer one is
    // refused, not cut, since a cut name could match another template's resource.
    if (l_sName.IsEmpty() || l_sName.GetLength() > kMaxName) {
        return 0;
    }
    for (const char* l_p = l_sName.CStr(); *l_p != 0; ++l_p) {
        const unsigned char c = static_cast<unsigned char>(*l_p);
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
            return 0;
        }
    }
    CResHelperINI l_file(CResRef((CTavString("TMLT_") + l_sName).CStr()));
    return l_file.GetIntValue(l_sName.UpperCase(), CTavString("NEWHD"), 0);
}

std::unique_ptr<TQDItemTemplate> TCreatureListFiles::GetItemTemplateFromResRef(const CResRef& a_cResRef) const
{
    // Existence is tested before loading, so a reference to an absent item gives null and not an
    // empty template.
    if (g_pTavResMan == nullptr || (g_pTavResMan->Exists(a_cResRef, clf::kItemResType, nullptr) == 0 &&
                                    g_pTavResMan->Exists(a_cResRef, clf::kOldItemResType, nullptr) == 0)) {
        return nullptr;
    }
    auto l_pItem = std::make_unique<TQDItemTemplate>();
    l_pItem->Load(a_cResRef.GetResRefStr(), kNoResType);
    return l_pItem;
}

// The owner of the returned item depends on the creature. For a template the item is loaded anew
// and lives in r_pLoaded, so the pointer is valid only as long as that holder keeps it. For an
// instance the item belongs to the creature's equipment entry and r_pLoaded stays empty.
TQDItem* TCreatureListFiles::GetEquippedItemData(int32_t a_nSlot, std::unique_ptr<TQDItemTemplate>& r_pLoaded) const
{
    // Clears the holder on every path, which destroys an item from an earlier call; a pointer kept
    // from that call must not be used afterwards.
    r_pLoaded.reset();
    if (m_pCreature == nullptr || m_pCreature->m_lEquipped == nullptr || a_nSlot < 0 ||
        a_nSlot >= static_cast<int32_t>(m_pCreature->m_lEquipped->size())) {
        return nullptr;
    }
    const QDInventoryObjectRef* l_pEntry = (*m_pCreature->m_lEquipped)[static_cast<size_t>(a_nSlot)].get();
    if (l_pEntry == nullptr) {
        return nullptr;
    }
    if (m_pTemplate != nullptr) {
        if (l_pEntry->m_pResRef == nullptr) {
            return nullptr;
        }
        r_pLoaded = GetItemTemplateFromResRef(*l_pEntry->m_pResRef);
        return r_pLoaded.get();
    }
    return l_pEntry->m_pInstance.get();
}

// Maps slots 14 to 16 to 0 to 2, so slot 15 gives 1, and any other slot gives -1.
int32_t TCreatureListFiles::GetCreatureWeaponIndex(int32_t a_nSlot)
{
    return a_nSlot >= clf::kFirstCreatureWeaponSlot && a_nSlot <= clf::kLastCreatureWeaponSlot
               ? a_nSlot - clf::kFirstCreatureWeaponSlot
               : -1;
}

// Starts from a fresh record so that nothing from a previously loaded race remains. The race is
// stored in one byte, so a_nRace must lie in 0 to 255. It has to be set before the saving throws
// are computed, since the record is the only input passed on.
void TCreatureListFiles::LoadRaceModifiers(int32_t a_nRace)
{
    m_raceModifiers = TQDClassModifiers();
    m_raceModifiers.m_nRace = static_cast<uint8_t>(a_nRace);
    ComputeBaseSavingThrows(m_raceModifiers);
    m_bRaceModifiersLoaded = true;
}
