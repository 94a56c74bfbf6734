// The table loaders of CQDRules. Every count read from a table is the one count used both to
// allocate a record array and to fill it, so a table longer than its count type can hold gives
// fewer records, never a write past the array.
#include "gamerules/qdrules.h"

#include "gamerules/qdclass.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdskill.h"
#include "rulestable.h"

namespace rules_load {

// A table-name cell: true and the name when the cell holds one.
bool TableName(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, CTavString& r_sName)
{
    // A cell that is present but empty counts as no name, so callers skip the load instead of
    // asking for a table with an empty name. Use r_sName only after a true result.
    return RulesTable::TextIfPresent(a_table, a_nRow, a_pColumn, r_sName) && !r_sName.IsEmpty();
}

// A flag cell read only when present: 1 when the value is not 0.
void FlagIfPresent(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn, int32_t& r_bFlag)
{
    int32_t l_nValue = 0;
    // A blank cell leaves r_bFlag as it was, so the m_bIsPlayerRace of a race stays at its initial
    // 0. A filled one is reduced to 0 or 1: both 5 and -1 give 1.
    if (RulesTable::IntIfPresent(a_table, a_nRow, a_pColumn, l_nValue)) {
        r_bFlag = l_nValue != 0 ? 1 : 0;
    }
}

}  // namespace rules_load

// Reads kRanges rows whatever the length of the table. A row that cannot be read gives 0, so a
// reload writes each element again and UnloadAll does not need to clear them.
void CQDRules::LoadRanges()
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load("Ranges");
    const CTavString l_sRangeColumn("PrimaryRange");
    for (int32_t l_nRow = 0; l_nRow < kRanges; ++l_nRow) {
        float l_fValue = 0.0f;
        m_lstRanges[l_nRow] = l_pTable->GetFLOATEntry(l_nRow, l_sRangeColumn, l_fValue) ? l_fValue : 0.0f;
    }
}

void CQDRules::LoadExperienceTable()
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load("EXPTABLE");
    for (int32_t l_nRow = 0; l_nRow < kExperienceLevels; ++l_nRow) {
        m_lstExperienceTable[l_nRow] = RulesTable::Int(*l_pTable, l_nRow, "XP");
    }
}

// Turns the table on its side: it has a row per setting and a column per difficulty, while the
// array keeps the settings of one difficulty together. Setting 3 at difficulty 2 comes from row 3,
// column 3 and goes to element 2 * kDifficultySettings + 3. GetDifficultySetting uses the same
// formula, so the two must change together.
void CQDRules::LoadDifficultySettings()
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load("DiffSettings");
    for (int32_t l_nDifficulty = 0; l_nDifficulty < kDifficultyLevels; ++l_nDifficulty) {
        for (int32_t l_nSetting = 0; l_nSetting < kDifficultySettings; ++l_nSetting) {
            int32_t l_nValue = 0;
            // Columns by position: the first column names the setting.
            if (!l_pTable->GetINTEntry(l_nSetting, l_nDifficulty + 1, l_nValue)) {
                l_nValue = 0;
            }
            // Keeps the low 8 bits, so table values need to lie within 0 to 255; 256 would be
            // stored as 0.
            m_lstDifficultySettings[l_nDifficulty * kDifficultySettings + l_nSetting] = static_cast<uint8_t>(l_nValue);
        }
    }
}

// A feat's number is its row in the Feat table. The old arrays are released first, so a table
// without rows leaves null pointers and zero counts, which GetFeat and SortFeats check for.
void CQDRules::LoadFeats()
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load("Feat");
    // The cast wraps at 65536: a table of 65546 rows would give 10 records. The loop below runs to
    // this narrowed count, not to the table's own.
    m_nNumFeats = static_cast<uint16_t>(RulesTable::Rows(*l_pTable));
    m_nNumFeatIndex = 0;
    m_lstFeats.reset();
    m_pnFeatIndex.reset();
    if (m_nNumFeats > 0) {
        m_lstFeats = std::make_unique<CQDFeat[]>(m_nNumFeats);
        m_pnFeatIndex = std::make_unique<uint16_t[]>(m_nNumFeats);
    }
    for (int32_t l_nRow = 0; l_nRow < m_nNumFeats; ++l_nRow) {
        CQDFeat& r_feat = m_lstFeats[l_nRow];
        int32_t l_nName = 0;
        // The name cell decides whether a row is used. An unused row keeps its record, so that
        // later feats keep their numbers, but gets no index entry. With rows 0 and 2 named and row
        // 1 blank, the index is {0, 2}, m_nNumFeats is 3, m_nNumFeatIndex is 2 and GetFeat(1)
        // returns null.
        if (!RulesTable::IntIfPresent(*l_pTable, l_nRow, "Feat", l_nName)) {
            r_feat.m_bValid = 0;
            continue;
        }
        m_pnFeatIndex[m_nNumFeatIndex++] = static_cast<uint16_t>(l_nRow);
        r_feat.m_nNameStrref = l_nName;
        // An empty cell keeps the record's default (-1: no text).
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "Description", r_feat.m_nDescriptionStrref);
        CTavString l_sIcon;
        if (RulesTable::TextIfPresent(*l_pTable, l_nRow, "Icon", l_sIcon)) {
            r_feat.m_cIcon = CResRef(l_sIcon);
        }
        // Int assigns on every used row, whether or not the cell is filled, whereas
        // IntIfPresentInto leaves the record's default for an empty cell. Choose by whether that
        // default has to survive.
        r_feat.m_nCategory = RulesTable::Int(*l_pTable, l_nRow, "Category");
        r_feat.m_nMaxCR = RulesTable::Int(*l_pTable, l_nRow, "MaxCR");
        // The casts to uint8_t wrap: 300 would become 44 and -1 would become 255.
        r_feat.m_nMinAttackBonus = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "MinAttackBonus"));
        r_feat.m_nMinSTR = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "MinSTR"));
        r_feat.m_nMinDEX = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "MinDEX"));
        r_feat.m_nMinINT = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "MinINT"));
        r_feat.m_nMinWIS = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "MinWIS"));
        r_feat.m_nMinCON = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "MINCON"));
        r_feat.m_nMinCHA = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "MINCHA"));
        // These two columns count from 1 but fill elements 0 and 1. The OrReqFeat columns below
        // count from 0, so there the column number is the element number.
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "PrereqFeat1", r_feat.m_nRequiredFeats[0]);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "PrereqFeat2", r_feat.m_nRequiredFeats[1]);
        for (int i = 0; i < CQDFeat::kOrPrereqFeats; ++i) {
            CTavString l_sColumn;
            l_sColumn.Format("OrReqFeat%d", i);
            RulesTable::IntIfPresentInto(*l_pTable, l_nRow, l_sColumn.CStr(), r_feat.m_lstOrPrereqFeats[i]);
        }
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "REQSKILL", r_feat.m_nRequiredSkill);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "ReqSkillMinRanks", r_feat.m_nMinRequiredSkillRank);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "REQSKILL2", r_feat.m_nRequiredSkill2);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "ReqSkillMinRanks2", r_feat.m_nMinRequiredSkillRank2);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "SUCCESSOR", r_feat.m_nSuccessor);
        // Only the value 1 sets this flag; 2 gives 0 here, while FlagIfPresent would turn it into
        // 1.
        r_feat.m_bGainMultiple = RulesTable::Int(*l_pTable, l_nRow, "GainMultiple") == 1 ? 1 : 0;
        r_feat.m_nMinSpellLevel = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "MinSpellLvl"));
        r_feat.m_bAllClassesCanUse = RulesTable::Int(*l_pTable, l_nRow, "AllClassesCanUse");
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "SpellId", r_feat.m_nSpellId);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "UsesPerDay", r_feat.m_nUsesPerDay);
        // Blank and negative cells both end as kNoMasterFeat, which makes SortFeats use the feat's
        // own name alone. 0 is a real master, the first row of MasterFeats.
        int32_t l_nMaster = -1;
        r_feat.m_nMasterFeat = RulesTable::IntIfPresent(*l_pTable, l_nRow, "MASTERFEAT", l_nMaster) && l_nMaster >= 0
                                   ? static_cast<uint8_t>(l_nMaster)
                                   : CQDFeat::kNoMasterFeat;
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "TargetSelf", r_feat.m_bTargetSelf);
        r_feat.m_bHostileFeat = RulesTable::Int(*l_pTable, l_nRow, "HostileFeat");
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "MinLevel", r_feat.m_nMinLevel);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "MinLevelClass", r_feat.m_nMinLevelClass);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "MaxLevel", r_feat.m_nMaxLevel);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "MinFortSave", r_feat.m_nMinFortSave);
        rules_load::FlagIfPresent(*l_pTable, l_nRow, "PreReqEpic", r_feat.m_bRequiresEpic);
        rules_load::FlagIfPresent(*l_pTable, l_nRow, "ReqAction", r_feat.m_bReqAction);
    }
    l_pTable.reset();

    std::unique_ptr<C2DA> l_pMasters = RulesTable::Load("MasterFeats");
    // The count is an int8_t, like the index that the master feat getters take. 200 rows would
    // become -56, and the test below returns before such a count could reach make_unique as a huge
    // size.
    m_nNumMasterFeats = static_cast<int8_t>(RulesTable::Rows(*l_pMasters));
    m_lstMasterFeatNames.reset();
    m_lstMasterFeatDescriptions.reset();
    m_lstMasterFeatIcons.reset();
    if (m_nNumMasterFeats <= 0) {
        return;
    }
    // The three arrays run in parallel: a feat's m_nMasterFeat is the index into all of them.
    m_lstMasterFeatNames = std::make_unique<int32_t[]>(m_nNumMasterFeats);
    m_lstMasterFeatDescriptions = std::make_unique<int32_t[]>(m_nNumMasterFeats);
    m_lstMasterFeatIcons = std::make_unique<CResRef[]>(m_nNumMasterFeats);
    for (int32_t l_nRow = 0; l_nRow < m_nNumMasterFeats; ++l_nRow) {
        m_lstMasterFeatNames[l_nRow] = RulesTable::Int(*l_pMasters, l_nRow, "STRREF");
        m_lstMasterFeatDescriptions[l_nRow] = RulesTable::Int(*l_pMasters, l_nRow, "DESCRIPTION");
        m_lstMasterFeatIcons[l_nRow] = CResRef(RulesTable::Text(*l_pMasters, l_nRow, "ICON"));
    }
}

void CQDRules::LoadSkills()
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load("Skills");
    // An 8-bit count holds at most 255 rows; 256 would wrap to 0 and leave no skills.
    m_nNumSkills = static_cast<uint8_t>(RulesTable::Rows(*l_pTable));
    m_lstSkills.reset();
    if (m_nNumSkills == 0) {
        return;
    }
    m_lstSkills = std::make_unique<CQDSkill[]>(m_nNumSkills);
    // Unlike feats and domains, a skill row with a blank name is not marked as unused.
    for (int32_t l_nRow = 0; l_nRow < m_nNumSkills; ++l_nRow) {
        CQDSkill& r_skill = m_lstSkills[l_nRow];
        // An empty cell keeps the record's default: no text, usable by all classes, no flag.
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "Name", r_skill.m_nNameStrref);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "Description", r_skill.m_nDescriptionStrref);
        r_skill.m_sIconName = RulesTable::Text(*l_pTable, l_nRow, "Icon");
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "Untrained", r_skill.m_bUntrained);
        const CTavString l_sAbility = RulesTable::Text(*l_pTable, l_nRow, "KeyAbility");
        static const char* const kAbilities[] = {"STR", "DEX", "CON", "INT", "WIS", "CHA"};
        // The position in kAbilities is the stored number, so "CON" gives 2. Setting 0 first means
        // that blank or unknown text ends up the same as "STR".
        r_skill.m_nKeyAbility = 0;
        for (int32_t i = 0; i < 6; ++i) {
            if (l_sAbility == kAbilities[i]) {
                r_skill.m_nKeyAbility = i;
            }
        }
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "ArmorCheckPenalty", r_skill.m_bArmorCheckPenalty);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "AllClassesCanUse", r_skill.m_bAllClassesCanUse);
        r_skill.m_nCategory = RulesTable::Int(*l_pTable, l_nRow, "Category");
        r_skill.m_nMaxCR = RulesTable::Int(*l_pTable, l_nRow, "MaxCR");
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "HostileSkill", r_skill.m_bHostileSkill);
    }
}

void CQDRules::LoadDomains()
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load("Domains");
    m_nNumDomains = static_cast<uint8_t>(RulesTable::Rows(*l_pTable));
    m_lstDomains.reset();
    if (m_nNumDomains == 0) {
        return;
    }
    m_lstDomains = std::make_unique<CQDDomain[]>(m_nNumDomains);
    for (int32_t l_nRow = 0; l_nRow < m_nNumDomains; ++l_nRow) {
        CQDDomain& r_domain = m_lstDomains[l_nRow];
        // A blank name marks the slot as unused, and GetDomain then returns null for it. The slot
        // stays, so that domain numbers remain table rows.
        if (!RulesTable::IntIfPresent(*l_pTable, l_nRow, "Name", r_domain.m_nNameStrref)) {
            r_domain.m_bValid = 0;
            continue;
        }
        RulesTable::IntIfPresent(*l_pTable, l_nRow, "Description", r_domain.m_nDescriptionStrref);
        CTavString l_sIcon;
        if (RulesTable::TextIfPresent(*l_pTable, l_nRow, "Icon", l_sIcon)) {
            r_domain.m_cIcon = CResRef(l_sIcon);
        }
        for (int i = 0; i < CQDDomain::kSpellLevels; ++i) {
            CTavString l_sColumn;
            l_sColumn.Format("Level_%d", i);
            RulesTable::IntIfPresent(*l_pTable, l_nRow, l_sColumn.CStr(), r_domain.m_lstSpells[i]);
        }
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "GrantedFeat", r_domain.m_nGrantedFeat);
        RulesTable::IntIfPresent(*l_pTable, l_nRow, "CastableFeat", r_domain.m_nCastableFeat);
    }
}

// A class number is its row in CLASSES, and each counted row gets a record, named or not. A row
// holds plain values as well as the names of further tables, which the class object loads itself.
void CQDRules::LoadClasses()
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load("CLASSES");
    m_nNumClasses = static_cast<uint8_t>(RulesTable::Rows(*l_pTable));
    m_lstClasses.reset();
    if (m_nNumClasses == 0) {
        return;
    }
    m_lstClasses = std::make_unique<CQDClass[]>(m_nNumClasses);
    for (int32_t l_nRow = 0; l_nRow < m_nNumClasses; ++l_nRow) {
        CQDClass& r_class = m_lstClasses[l_nRow];
        r_class.m_nName = RulesTable::Int(*l_pTable, l_nRow, "Name");
        r_class.m_nSkillPointBase = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "SkillPointBase"));
        r_class.m_nLower = RulesTable::Int(*l_pTable, l_nRow, "Lower");
        r_class.m_nPlural = RulesTable::Int(*l_pTable, l_nRow, "Plural");
        r_class.m_nDescription = RulesTable::Int(*l_pTable, l_nRow, "Description");
        r_class.m_sIcon = RulesTable::Text(*l_pTable, l_nRow, "Icon");
        r_class.m_nHitDie = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "HitDie"));

        CTavString l_sTable;
        // One string serves all the table names of a row. Each load runs only after TableName has
        // accepted the cell for it, so a name left from an earlier column is not used by mistake.
        if (rules_load::TableName(*l_pTable, l_nRow, "AttackBonusTable", l_sTable)) {
            r_class.LoadAttackBonusTable(l_sTable);
        }
        if (rules_load::TableName(*l_pTable, l_nRow, "FeatsTable", l_sTable)) {
            // Alone among these loaders, this one receives the rules object. During LoadAll the
            // feats, domains and skills are loaded by now, but the races are not, and the classes
            // are filled only up to this row.
            r_class.LoadFeatTable(l_sTable, this);
        }
        if (rules_load::TableName(*l_pTable, l_nRow, "SavingThrowTable", l_sTable)) {
            r_class.LoadSavingThrowTable(l_sTable);
        }
        if (rules_load::TableName(*l_pTable, l_nRow, "SkillsTable", l_sTable)) {
            r_class.LoadSkillsTable(l_sTable);
        }
        if (rules_load::TableName(*l_pTable, l_nRow, "BonusFeatsTable", l_sTable)) {
            r_class.LoadBonusFeatsTable(l_sTable);
        }
        if (rules_load::TableName(*l_pTable, l_nRow, "SpellGainTable", l_sTable)) {
            r_class.LoadSpellGainTable(l_sTable);
        }
        if (rules_load::TableName(*l_pTable, l_nRow, "SpellKnownTable", l_sTable)) {
            r_class.LoadSpellKnownTable(l_sTable);
        }

        rules_load::FlagIfPresent(*l_pTable, l_nRow, "PlayerClass", r_class.m_bIsPlayerClass);
        rules_load::FlagIfPresent(*l_pTable, l_nRow, "SpellCaster", r_class.m_bIsSpellCasterClass);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "AlignRestrict", r_class.m_nAlignRestrict);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "AlignRstrctType", r_class.m_nAlignRstrctType);
        RulesTable::IntIfPresent(*l_pTable, l_nRow, "InvertRestrict", r_class.m_bInvertRestrict);
        RulesTable::TextIfPresent(*l_pTable, l_nRow, "PreReqTable", r_class.m_sPreReqTable);
        CTavString l_sAbility;
        // Unknown text leaves m_nPrimaryAbility as it was, whereas LoadSkills falls back to 0.
        if (RulesTable::TextIfPresent(*l_pTable, l_nRow, "PrimaryAbil", l_sAbility)) {
            static const char* const kAbilities[] = {"STR", "DEX", "CON", "INT", "WIS", "CHA"};
            for (uint8_t i = 0; i < 6; ++i) {
                if (l_sAbility == kAbilities[i]) {
                    r_class.m_nPrimaryAbility = i;
                }
            }
        }
        // These are column names, not cell text. They follow the order of kAbilities, so element 2
        // of the recommended values is Con, just as 2 means "CON" in m_nPrimaryAbility.
        static const char* const kValues[CQDClass::kAbilities] = {"Str", "Dex", "Con", "Int", "Wis", "Cha"};
        for (int i = 0; i < CQDClass::kAbilities; ++i) {
            r_class.m_lstRecommendedAbilities[i] = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, kValues[i]));
        }
        r_class.m_nMaxLevel = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "MaxLevel"));
        r_class.m_nXPPenalty = RulesTable::Int(*l_pTable, l_nRow, "XPPenalty");
        // Levels start at 1 and index the array directly, so it needs kSpellClassLevels + 1
        // elements, and element 0 is not written here.
        for (int l_nLevel = 1; l_nLevel <= CQDClass::kSpellClassLevels; ++l_nLevel) {
            CTavString l_sColumn;
            // Pads to two digits: level 3 reads EffCRLvl03 and level 12 reads EffCRLvl12.
            l_sColumn.Format("EffCRLvl%02d", l_nLevel);
            r_class.m_lstEffectiveCRForLevel[l_nLevel] =
                static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, l_sColumn.CStr()));
        }
        RulesTable::IntIfPresent(*l_pTable, l_nRow, "Package", r_class.m_nDefaultPackage);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "ArcSpellLvlMod", r_class.m_nArcSpellLvlMod);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "DivSpellLvlMod", r_class.m_nDivSpellLvlMod);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "EpicLevel", r_class.m_nEpicLevel);
    }
}

void CQDRules::LoadRaces()
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load("RacialTypes");
    m_nNumRaces = static_cast<uint8_t>(RulesTable::Rows(*l_pTable));
    m_lstRaces.reset();
    if (m_nNumRaces == 0) {
        return;
    }
    m_lstRaces = std::make_unique<CQDRace[]>(m_nNumRaces);
    for (int32_t l_nRow = 0; l_nRow < m_nNumRaces; ++l_nRow) {
        CQDRace& r_race = m_lstRaces[l_nRow];
        // The references read through Int replace the constructor's defaults on each row, while a
        // blank Favored cell further down keeps the default of 255.
        r_race.m_nNameStrref = RulesTable::Int(*l_pTable, l_nRow, "Name");
        r_race.m_nConverNameStrref = RulesTable::Int(*l_pTable, l_nRow, "ConverName");
        r_race.m_nConverNameLowerStrref = RulesTable::Int(*l_pTable, l_nRow, "ConverNameLower");
        r_race.m_nNamePluralStrref = RulesTable::Int(*l_pTable, l_nRow, "NamePlural");
        r_race.m_nDescriptionStrref = RulesTable::Int(*l_pTable, l_nRow, "Description");
        RulesTable::IntIfPresent(*l_pTable, l_nRow, "Biography", r_race.m_nBiographyStrref);
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "Favored", r_race.m_nFavoredClass);
        rules_load::FlagIfPresent(*l_pTable, l_nRow, "PlayerRace", r_race.m_bIsPlayerRace);
        // The signed cast keeps penalties intact: -2 stays -2, where uint8_t would make it 254.
        r_race.m_nSTRAdjust = static_cast<int8_t>(RulesTable::Int(*l_pTable, l_nRow, "STRAdjust"));
        r_race.m_nDEXAdjust = static_cast<int8_t>(RulesTable::Int(*l_pTable, l_nRow, "DEXAdjust"));
        r_race.m_nINTAdjust = static_cast<int8_t>(RulesTable::Int(*l_pTable, l_nRow, "INTAdjust"));
        r_race.m_nCHAAdjust = static_cast<int8_t>(RulesTable::Int(*l_pTable, l_nRow, "CHAAdjust"));
        r_race.m_nWISAdjust = static_cast<int8_t>(RulesTable::Int(*l_pTable, l_nRow, "WISAdjust"));
        r_race.m_nCONAdjust = static_cast<int8_t>(RulesTable::Int(*l_pTable, l_nRow, "CONAdjust"));
        r_race.m_nEndurance = static_cast<uint8_t>(RulesTable::Int(*l_pTable, l_nRow, "Endurance"));
        r_race.m_nAge = RulesTable::Int(*l_pTable, l_nRow, "Age");
        r_race.m_nDefaultAppearance = static_cast<uint16_t>(RulesTable::Int(*l_pTable, l_nRow, "Appearance"));
        CTavString l_sTable;
        // A race without a named table keeps its empty list, and IsRacialFeat then returns 0 for
        // any feat.
        if (rules_load::TableName(*l_pTable, l_nRow, "FeatsTable", l_sTable)) {
            r_race.LoadFeatTable(l_sTable);
        }
    }
}
