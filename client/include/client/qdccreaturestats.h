// CQDCCreatureStats: the client's copy of a creature's statistics, one per client creature. This
// holds the class slots and their accessors; the client world adds the rest of the record.
//
// Class slots: exactly three, slot 0 first; the class count (0 to 3) says how many are in use.
// The drained-level accessors bound the slot by the class count; the other per-slot accessors of
// the client world bound it by the three slots.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gamerules/qdcombatinformation.h"
#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;

constexpr uint8_t QD_CLASS_NONE = 255;

struct CQDCCreatureClassInfo {
    // A new slot: class 0 at level 0, no drained levels, school 0, no domains.
    CQDCCreatureClassInfo();

    uint8_t m_nSchool;
    uint8_t m_nDomain1;
    uint8_t m_nDomain2;
    uint8_t m_nClass;
    uint8_t m_nLevel;
    // Levels lost to level drain in this class.
    uint8_t m_nDrainedLevels;
};

class CQDCCreatureStats {
public:
    static constexpr uint8_t kClassSlots = 3;

    // One class in use: slot 0 holds class 4 at level 1, slots 1 and 2 no class at level 0.
    CQDCCreatureStats();

    // Stores the count as the slot's drained levels when the slot is below the class count.
    void SetClassDrainedLevels(uint8_t a_nSlot, uint8_t a_nCount);
    // The slot's drained levels when it is below the class count, else 0.
    uint8_t GetClassDrainedLevels(uint8_t a_nSlot) const;
    // The lowest slot below the class count that holds the class id; 255 when none does.
    uint8_t GetClassIndexById(uint8_t a_nClassId) const;
    CTavString GetFirstName() const { return m_sFirstName; }
    // First and last name joined by a blank; either alone when the other is empty.
    CTavString GetFullName() const;
    // Reads what the character's file holds of this record from its top structure: names, gender,
    // race, hit points and the classes (at most the three slots). 1, or 0 without a structure.
    int ReadGff(CResGFF* a_pGff, CResGFFStructRef* a_pTop);

    uint8_t m_nNumClasses;
    CQDCCreatureClassInfo m_ClassInfo[kClassSlots];

    // What the server's creature updates carry: hit points, the statistics byte, race, names,
    // gender and alignment (each alignment axis 0 to 100).
    int16_t m_nBaseHitPoints = 0;
    int16_t m_nTemporaryHitPoints = 0;
    int16_t m_nCurrentHitPoints = 0;
    int16_t m_nMaxHitPoints = 0;
    uint8_t m_nStatisticsByte = 0;
    uint16_t m_nRace = 0;
    CTavString m_sFirstName;
    CTavString m_sLastName;
    uint8_t m_nGender = 0;
    uint8_t m_nGoodEvil = 50;
    uint8_t m_nLawfulChaotic = 50;
    // ---- What the level-up record compares ----
    static constexpr int kAbilities = 6;
    static constexpr int kSpellLevels = 10;
    // A number and a text that the level-up flow keeps with the new statistics.
    struct CLevelUpNote {
        int32_t m_nNumber = 0;
        CTavString m_sText;
    };

    // The levels of the class slots in use.
    uint32_t GetTotalLevel() const;
    // The rank of a skill; 0 for a skill the statistics hold none of.
    int8_t GetSkillRank(uint32_t a_nSkill) const
    {
        return a_nSkill < m_anSkillRanks.size() ? m_anSkillRanks[a_nSkill] : 0;
    }

    // The class slot that the current level-up raises.
    uint8_t m_nCurrentClassSlot = 0;
    // Strength, dexterity, constitution, intelligence, wisdom, charisma.
    uint8_t m_anAbilities[kAbilities] = {0, 0, 0, 0, 0, 0};
    // One signed rank per skill id.
    std::vector<int8_t> m_anSkillRanks;
    uint16_t m_nSkillPoints = 0;
    std::vector<uint16_t> m_aFeats;
    // The known spells of each class slot by spell level.
    std::vector<uint32_t> m_aKnownSpells[kClassSlots][kSpellLevels];
    CLevelUpNote m_aLevelUpNotes[2];
    // While set, the saving throws the server reports stay out of the player's chat window.
    int32_t m_bHideSavingThrows = 0;
    // ---- The level-up flags the server sends with a level-up ----
    // A table of a_nCount entries, all 0; no table for 0.
    void ResetLevelUpFlags(uint32_t a_nCount) { m_aLevelUpFlags.assign(a_nCount, 0); }
    // An index beyond the table is ignored.
    void SetLevelUpFlag(uint32_t a_nIndex, int32_t a_nValue)
    {
        if (a_nIndex < m_aLevelUpFlags.size()) {
            m_aLevelUpFlags[a_nIndex] = a_nValue;
        }
    }
    std::vector<int32_t> m_aLevelUpFlags;

    // ---- What the character sheet shows ----
    struct CFeatUses {
        uint16_t m_nFeat;
        uint8_t m_nUses;
    };
    // Empties the feat list, the bonus feat list and the feat-uses table.
    void ClearFeats();
    // Appends the feat unless the list holds it.
    static void AddFeatOnce(std::vector<uint16_t>& r_list, uint16_t a_nFeat);

    // m_anAbilities holds the current scores; these the base scores and the bonuses of effects.
    uint8_t m_anBaseAbilities[kAbilities] = {0, 0, 0, 0, 0, 0};
    int8_t m_anAbilityBonuses[kAbilities] = {0, 0, 0, 0, 0, 0};
    // The dexterity modifier with the armour's cap minus the one without.
    int8_t m_nDexterityLimit = 0;
    int16_t m_nArmorClass = 0;
    uint32_t m_nExperience = 0;
    int8_t m_nFortitudeSave = 0;
    int8_t m_nWillSave = 0;
    int8_t m_nReflexSave = 0;
    int8_t m_nBaseFortitudeSave = 0;
    int8_t m_nBaseWillSave = 0;
    int8_t m_nBaseReflexSave = 0;
    uint8_t m_nBaseAttackBonus = 0;
    int32_t m_bWeaponFlag = 0;
    // Bit i: skill i is usable.
    uint32_t m_nUsableSkillMask = 0;
    std::vector<uint16_t> m_aBonusFeats;
    std::vector<CFeatUses> m_aFeatUses;
    CQDCombatInformation m_combatInformation;

    // ---- What the creature information update of the player's own creature carries ----
    // One memorized slot; an empty slot has no record.
    struct CMemorizedSpell {
        uint32_t m_nSpell = 0;
        int32_t m_bReady = 0;
        uint8_t m_nMetaMagic = 0;
        int32_t m_bDomain = 0;
    };
    using MemorizedSlots = std::vector<std::optional<CMemorizedSpell>>;

    void SetFamiliarName(const CTavString& a_sName) { m_sFamiliarName = a_sName; }
    void SetCompanionName(const CTavString& a_sName) { m_sCompanionName = a_sName; }
    // Takes out the first entry of the feat; nothing when the list does not hold it.
    static void RemoveFeat(std::vector<uint16_t>& r_list, uint16_t a_nFeat);
    void SetFeatUses(uint16_t a_nFeat, uint8_t a_nUses);
    // 0 for a feat without an entry.
    uint8_t GetFeatUses(uint16_t a_nFeat) const;
    // The spell goes to, or leaves, the list of its level for the class of the slot; ignored for a
    // slot above 2, a spell the rules do not hold, or a level above 9 for that class.
    void AddKnownSpell(uint8_t a_nSlot, uint32_t a_nSpell);
    void RemoveKnownSpell(uint8_t a_nSlot, uint32_t a_nSpell);
    void ClearKnownSpells();
    // Every slot becomes empty; the slot counts stay.
    void ClearMemorizedSpells();
    // New slots are empty, slots past the count go from the end.
    void SetNumMemorizedSpells(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nCount);
    uint8_t GetNumMemorizedSpells(uint8_t a_nSlot, uint8_t a_nLevel) const;
    // Makes the record of an empty slot (not ready); ignored out of range or for a spell the rules
    // do not hold.
    void SetMemorizedSpell(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex, uint32_t a_nSpell, int32_t a_bDomain,
                           uint8_t a_nMetaMagic);
    // Only an existing record of a spell the rules hold takes the flag.
    void SetMemorizedSpellReady(uint32_t a_nSpell, uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex,
                                int32_t a_bReady);
    void ClearMemorizedSpell(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex);
    // The record of a slot; null when it is empty or out of range.
    const CMemorizedSpell* GetMemorizedSpell(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex) const;
    void SetSpontaneousCastsLeft(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nValue);
    uint8_t GetSpontaneousCastsLeft(uint8_t a_nSlot, uint8_t a_nLevel) const;

    int32_t m_nFamiliarType = 0;
    CTavString m_sFamiliarName;
    int32_t m_nCompanionType = 0;
    CTavString m_sCompanionName;
    uint8_t m_nStartingPackage = 0;
    uint8_t m_nLevelUpClass = 0;
    MemorizedSlots m_aMemorizedSpells[kClassSlots][kSpellLevels];
    uint8_t m_anSpontaneousCastsLeft[kClassSlots][kSpellLevels] = {};

    // ---- The two texts of the creature update's character section ----
    // The server sends subrace and deity there; the names come with the appearance and name sections.
    CTavString m_sSubRace;
    CTavString m_sDeity;
};
