// CQDClass: one row of the table "CLASSES"; the row number is the class id. Each class loads its
// per-level tables from further 2DA tables named in its row: attack bonus, saving throws, bonus
// feats (levels 1-60), spells per day and spells known (class levels 1-40), class skills and
// class feats.
#pragma once

#include <cstdint>
#include <memory>

#include "tavbase/tavstring.h"

class CQDRules;

// One row of a class feat table.
struct CQDClassFeat {
    uint16_t m_nFeat = 0;
    uint8_t m_nLevelGranted = 0;
    // Bit 0: may be chosen as a normal feat; bit 1: may be chosen as a bonus feat; 0: granted by
    // the class at its granted-on level.
    uint8_t m_nListKind = 0;
    int32_t m_nCategory = 0;
    int32_t m_nMaxCR = 0;
    int32_t m_bOnMenu = 0;
};

// One row of a class skills table.
struct CQDClassSkill {
    uint16_t m_nSkill = 0;
    int32_t m_bClassSkill = 0;
};

class CQDClass {
public:
    static constexpr int kAttackLevels = 60;
    static constexpr int kSpellClassLevels = 40;
    static constexpr int kAbilities = 6;
    static constexpr uint8_t kNotFound = 255;

    CQDClass();
    ~CQDClass();
    CQDClass(const CQDClass&) = delete;
    CQDClass& operator=(const CQDClass&) = delete;

    // Table loaders: each loads the 2DA named by its argument (a table that does not load has 0
    // rows) and replaces what the same table gave before.
    void LoadAttackBonusTable(const CTavString& a_sTable);
    // Rows naming a feat the rules object does not have (GetFeat null) are left out.
    void LoadFeatTable(const CTavString& a_sTable, const CQDRules* a_pRules);
    void LoadSavingThrowTable(const CTavString& a_sTable);
    void LoadSkillsTable(const CTavString& a_sTable);
    void LoadBonusFeatsTable(const CTavString& a_sTable);
    void LoadSpellGainTable(const CTavString& a_sTable);
    // Takes the spell level count of each class level from the spell gain table loaded before.
    void LoadSpellKnownTable(const CTavString& a_sTable);

    // The byte of level 1-60; 0 for level 0 and above 60.
    uint8_t GetAttackBonus(uint8_t a_nLevel) const;
    uint8_t GetBonusFeats(uint8_t a_nLevel) const;
    uint8_t GetFortSave(uint8_t a_nLevel) const;
    uint8_t GetRefSave(uint8_t a_nLevel) const;
    uint8_t GetWillSave(uint8_t a_nLevel) const;
    // Spells per day of a spell level at a class level 1-40; 255 when the class level or the spell
    // level is out of range, and for an empty cell.
    uint8_t GetSpellGain(uint8_t a_nClassLevel, uint8_t a_nSpellLevel) const;
    // Spells known of a spell level at a class level; 0 when out of range. For class id 1 a spell
    // level whose level below has no spells known needs the ability score (plus the race's
    // charisma adjustment, from the races of a_pRules; none without rules) to reach spell level + 10.
    uint8_t GetSpellsKnown(uint8_t a_nClassLevel, uint8_t a_nSpellLevel, uint8_t a_nClassId, uint8_t a_nRace,
                           uint8_t a_nAbilityScore, const CQDRules* a_pRules) const;

    // These look skills and feats up in the rules object the class belongs to, which the caller
    // passes (null answers as if the rules had no skills and no feats).
    int32_t IsClassSkill(uint16_t a_nSkill, const CQDRules* a_pRules) const;
    int CanUseSkill(uint16_t a_nSkill, const CQDRules* a_pRules) const;
    const CQDClassFeat* GetFeatTableEntry(uint16_t a_nIndex) const;
    int IsNormalFeat(uint16_t a_nFeat, const CQDRules* a_pRules) const;
    int IsBonusFeat(uint16_t a_nFeat) const;
    // 1 and the granted-on level when the class grants the feat by itself; else 0 and 255.
    int IsGrantedFeat(uint16_t a_nFeat, uint8_t& r_nLevel) const;
    uint8_t GetFeatGrantedLevel(uint16_t a_nFeat) const;

    // a_nGoodEvil: 1 neutral, 4 good, 5 evil; a_nLawChaos: 1 neutral, 2 lawful, 3 chaotic.
    int IsAlignmentAllowed(uint8_t a_nGoodEvil, uint8_t a_nLawChaos) const;

    CTavString GetNameText() const;
    CTavString GetLowerNameText() const;
    CTavString GetDescriptionText() const;
    const CTavString& GetPreReqTable() const { return m_sPreReqTable; }

    int32_t m_nName;
    int32_t m_nLower;
    int32_t m_nPlural;
    int32_t m_nDescription;
    CTavString m_sIcon;
    CTavString m_sPreReqTable;
    uint8_t m_lstBaseAttackBonus[kAttackLevels];
    uint8_t m_nHitDie;
    uint8_t m_nSkillPointBase;
    uint8_t m_lstFortificationSaveThrowBonus[kAttackLevels];
    uint8_t m_lstWillSaveThrowBonus[kAttackLevels];
    uint8_t m_lstReflexSaveThrowBonus[kAttackLevels];
    // Null, or one row per class level 1-40 (a row is null where the level has no spell levels).
    std::unique_ptr<std::unique_ptr<uint8_t[]>[]> m_pSpellsKnown;
    uint8_t m_lstSpellLevelsPerLevel[kSpellClassLevels];
    std::unique_ptr<uint8_t[]> m_lstSpellsPerDay[kSpellClassLevels];
    std::unique_ptr<CQDClassSkill[]> m_pClassSkills;
    uint16_t m_nNumClassSkills;
    std::unique_ptr<CQDClassFeat[]> m_pClassFeats;
    uint16_t m_nNumClassFeats;
    uint8_t m_lstBonusFeatsTable[kAttackLevels];
    // 0 strength, 1 dexterity, 2 constitution, 3 intelligence, 4 wisdom, 5 charisma.
    uint8_t m_nPrimaryAbility;
    // "Str", "Dex", "Con", "Int", "Wis", "Cha" in this order.
    uint8_t m_lstRecommendedAbilities[kAbilities];
    uint8_t m_nAlignRestrict;
    uint8_t m_nAlignRstrctType;
    int32_t m_bInvertRestrict;
    // Index = level 1-40; index 0 stays 0.
    uint8_t m_lstEffectiveCRForLevel[kSpellClassLevels + 1];
    int32_t m_bIsPlayerClass;
    int32_t m_bIsSpellCasterClass;
    uint8_t m_nMaxLevel;
    int32_t m_nXPPenalty;
    int32_t m_nDefaultPackage;
    uint8_t m_nArcSpellLvlMod;
    uint8_t m_nDivSpellLvlMod;
    uint8_t m_nEpicLevel;

    // Bytes of each spells-known row, kept apart from the spell level counts so that a spell gain
    // table loaded again later can never make a query read past a row.
    uint8_t m_lstSpellsKnownLength[kSpellClassLevels];

private:
    // The first class feat entry of a feat; null when the class does not list it.
    const CQDClassFeat* FindFeat(uint16_t a_nFeat) const;
};
