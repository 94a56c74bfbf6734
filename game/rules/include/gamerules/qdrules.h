// CQDRules: the one object through which the server and the client reach the game's rule tables:
// classes, races, feats and master feats, skills, domains, spells, base items, the experience,
// range and difficulty tables and the rules' 2DA set; plus the small rule functions (dice, the
// metamagic level adjustment, the difficulty adjustment of a roll, the expansion of an id).
// The dedicated server creates a CQDSRules, which is the same object under its own name.
//
// Load order (constructor, and again in ReloadAll):
//   1 "Ranges"  2 the 2DA set  3 "SPELLS"  4 "Feat", "MasterFeats"  5 "baseitems"  6 "EXPTABLE"
//   7 "Domains", "Skills", "CLASSES" (and each class's tables), "RacialTypes"  8 "DiffSettings"
// Classes come after skills and feats because a class feat table checks every feat id.
// A table that cannot be loaded behaves as a table of 0 rows; nothing is reported.
//
// Ownership: the rules object owns every table and record; pointers into them stay valid until
// the next UnloadAll or ReloadAll. The 2DA set survives UnloadAll (its tables are cleared), so its
// caches live as long as the rules object.
#pragma once

#include <cstdint>
#include <memory>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDBaseItemArray;
class CQDClass;
class CQDDomain;
class CQDFeat;
class CQDRace;
class CQDSkill;
class CQDSpellArray;
class CQDTwoDimArrays;

class CQDRules {
public:
    static constexpr int kRanges = 5;
    static constexpr int kExperienceLevels = 41;
    static constexpr int kDifficultyLevels = 5;
    static constexpr int kDifficultySettings = 7;

    CQDRules();
    virtual ~CQDRules();
    CQDRules(const CQDRules&) = delete;
    CQDRules& operator=(const CQDRules&) = delete;

    // Releases every table; the 2DA set object stays, with its tables cleared.
    void UnloadAll();
    // UnloadAll, then every table is loaded again and the feat index sorted.
    void ReloadAll();

    void LoadFeats();
    void LoadSkills();
    void LoadDomains();
    void LoadClasses();
    void LoadRaces();

    // Null for an id not below the count and for an unused row.
    CQDFeat* GetFeat(uint16_t a_nFeat) const;
    CQDDomain* GetDomain(uint16_t a_nDomain) const;
    // Empty for a negative index or one not below the master feat count.
    CTavString GetMasterFeatNameText(int8_t a_nIndex) const;
    CTavString GetMasterFeatDescriptionText(int8_t a_nIndex) const;
    CResRef GetMasterFeatIcon(int8_t a_nIndex) const;
    // The setting 0-6 at difficulty 0-4; values outside those ranges are clamped to them.
    uint8_t GetDifficultySetting(int32_t a_nSetting, int32_t a_nDifficulty) const;
    CQDTwoDimArrays* GetTwoDimArrays() const { return m_p2DArrays.get(); }

    // Orders the feat index by display name (the master feat's name, then the feat's own).
    void SortFeats();

    // The sum of that many rolls of 1 to the die size; 0 when either is 0.
    static uint16_t RollDice(uint8_t a_nNumDice, uint8_t a_nDieSize);
    // The spell-level increase of one metamagic flag; 0 for anything else.
    static uint8_t GetMetaMagicAdjustment(uint8_t a_nMetaMagic);
    // The difficulty adjustment of a rolled value (raise or lower by a percentage).
    static int32_t AdjustRollByPercent(int32_t a_nRoll, int32_t a_nMaximum, int32_t a_bRaise, int32_t a_bLower,
                                       int32_t a_nPercent);
    // The position of the highest set bit; 0 for 0 and 1.
    static int32_t GetFlagIndex(uint32_t a_nFlags);
    // 0 base game, 1 first expansion, 2 second expansion.
    static uint8_t GetFeatExpansion(uint16_t a_nFeat);
    static uint8_t GetSkillExpansion(uint16_t a_nSkill);
    static uint8_t GetSpellExpansion(uint32_t a_nSpell);
    static uint8_t GetClassExpansion(uint8_t a_nClass);
    static uint8_t GetAssociateExpansion(uint8_t a_nAssociateType, int a_bAnimalCompanion);
    static int IsArcaneClass(uint8_t a_nClass);

    float m_lstRanges[kRanges];
    // How far from a caster creatures may recognise its spell, in distance units.
    float m_fSpellIdentificationRange = 30.0f;
    // How far beyond a creature's x the scans of the creatures next to it look along the area's
    // x-sorted list: the widest reach plus two of the largest personal spaces.
    float m_fCreatureScanDistance = 10.0f;
    std::unique_ptr<CQDBaseItemArray> m_pBaseItemArray;
    int32_t m_lstExperienceTable[kExperienceLevels];
    std::unique_ptr<CQDSpellArray> m_pSpellArray;
    std::unique_ptr<CQDFeat[]> m_lstFeats;
    std::unique_ptr<int32_t[]> m_lstMasterFeatNames;
    std::unique_ptr<int32_t[]> m_lstMasterFeatDescriptions;
    std::unique_ptr<CResRef[]> m_lstMasterFeatIcons;
    // Ids of the used feat rows.
    std::unique_ptr<uint16_t[]> m_pnFeatIndex;
    uint16_t m_nNumFeats;
    uint16_t m_nNumFeatIndex;
    // Signed: a table of 128 rows or more reads as negative, and the master feat lookups answer
    // empty.
    int8_t m_nNumMasterFeats;
    // Each the row count of its table cut to 8 bits; the arrays hold exactly that many records.
    uint8_t m_nNumClasses;
    uint8_t m_nNumRaces;
    uint8_t m_nNumSkills;
    uint8_t m_nNumDomains;
    std::unique_ptr<CQDClass[]> m_lstClasses;
    std::unique_ptr<CQDRace[]> m_lstRaces;
    std::unique_ptr<CQDSkill[]> m_lstSkills;
    std::unique_ptr<CQDDomain[]> m_lstDomains;
    std::unique_ptr<CQDTwoDimArrays> m_p2DArrays;
    // The setting s at difficulty d is at d * 7 + s.
    uint8_t m_lstDifficultySettings[kDifficultyLevels * kDifficultySettings];

private:
    // Steps 1 to 8 of the load order; the 2DA set is created only when there is none.
    void LoadAll(bool a_bSortFeats);
    void LoadRanges();
    void LoadExperienceTable();
    void LoadDifficultySettings();
};

// The dedicated server's rules object.
class CQDSRules : public CQDRules {
public:
    CQDSRules();
    ~CQDSRules() override;
};

// The process's rules object; null before it is created and after it is destroyed. Its creator
// (the client's initialisation or the dedicated server's start-up) sets and clears it.
extern CQDRules* g_pRules;
