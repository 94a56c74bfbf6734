// CQDCCreatureStats: the client's copy of one creature's statistics (names, race, up to three
// classes with their spell lists, abilities, hit points, saves, armour class, skills, feats,
// alignment, experience, portrait). The server owns the real statistics; the copy lets the
// character sheet, the level-up and character-generation screens, the panels and the quick bar show
// and pre-check values. It is filled from a character file (ReadGff), from the server's updates and
// from the character screens.
//
// Two forms: the plain form, made for each entry of the server's character list, and
// CQDCCreatureStatsFull, which every client creature and the pre-game character screens own; it adds
// companion, familiar, inventory and class-allowance fields.
//
// Class slots: exactly three, slot 0 first; the class count (1 to 3) says how many are in use. Each
// slot holds its own known and memorized spell lists by spell level 0..9. The drained-level
// accessors bound the slot by the class count; the other per-slot accessors by the three slots.
//
// The skill arrays and the usable-skill mask are as wide as the rules' skill table at construction.
//
// Ownership: the object owns its strings, arrays, memorized records, feat-use records and the combat
// summary; a copy copies all of them (the level-up flow works on a copy).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gamerules/qdcombatinformation.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;
class CQDCCreature;

constexpr uint8_t QD_CLASS_NONE = 255;

// One memorized slot's record; an empty slot has none.
struct CQDCMemorizedSpell {
    int32_t m_nSpell = -1;
    int32_t m_bReady = 0;
    uint8_t m_nMetaMagic = 0;
    // Set when the record is made; nothing here reads it.
    int32_t m_nMade = 1;
    // 0 for an ordinary spell; else the spell level at which the domain spell is memorized.
    int32_t m_nDomainLevel = 0;
};

// Uses left of a limited feat.
struct CQDCFeatUses {
    uint16_t m_nFeat = 0;
    uint8_t m_nUses = 0;
};

// The record's own combat summary: a copy of the record gets a copy of the summary, never a share.
class CQDCOwnedCombatInformation {
public:
    CQDCOwnedCombatInformation() = default;
    explicit CQDCOwnedCombatInformation(std::unique_ptr<CQDCombatInformation> a_pInformation)
        : m_pInformation(std::move(a_pInformation))
    {
    }
    CQDCOwnedCombatInformation(const CQDCOwnedCombatInformation& a_other)
        : m_pInformation(a_other.m_pInformation != nullptr
                             ? std::make_unique<CQDCombatInformation>(*a_other.m_pInformation)
                             : nullptr)
    {
    }
    CQDCOwnedCombatInformation& operator=(const CQDCOwnedCombatInformation& a_other)
    {
        if (this != &a_other) {
            m_pInformation = CQDCOwnedCombatInformation(a_other).Release();
        }
        return *this;
    }
    CQDCOwnedCombatInformation(CQDCOwnedCombatInformation&&) = default;
    CQDCOwnedCombatInformation& operator=(CQDCOwnedCombatInformation&&) = default;

    CQDCombatInformation* get() const { return m_pInformation.get(); }
    CQDCombatInformation* operator->() const { return m_pInformation.get(); }
    CQDCombatInformation& operator*() const { return *m_pInformation; }
    void reset(std::unique_ptr<CQDCombatInformation> a_pInformation) { m_pInformation = std::move(a_pInformation); }
    std::unique_ptr<CQDCombatInformation> Release() { return std::move(m_pInformation); }

private:
    std::unique_ptr<CQDCombatInformation> m_pInformation;
};

struct CQDCClassSlot {
    static constexpr int kSpellLevels = 10;
    // The number of entries of a level is its number of memorized slots.
    using MemorizedSlots = std::vector<std::optional<CQDCMemorizedSpell>>;

    // A new slot: class 0 at level 0, no drained levels, school 0, no domains, empty spell lists.
    CQDCClassSlot();

    // Empties the ten known lists.
    void ClearKnownSpells();
    // Every memorized record goes; the number of slots of each level stays.
    void ClearMemorizedSpells();
    // Grows the memorized list of the level with empty slots or drops its last slots until it has
    // a_nCount; nothing for a level above 9.
    void SetNumberMemorizedSpellSlots(uint8_t a_nLevel, uint8_t a_nCount);

    uint8_t m_nSchool;
    uint8_t m_nDomain1;
    uint8_t m_nDomain2;
    uint8_t m_nClass;
    uint8_t m_nLevel;
    // Levels lost to level drain in this class.
    uint8_t m_nDrainedLevels;
    std::vector<int32_t> m_aKnownSpells[kSpellLevels];
    MemorizedSlots m_aMemorizedSpells[kSpellLevels];
    // Casts left of a spontaneous caster by spell level.
    uint8_t m_anSpellsLeft[kSpellLevels] = {};
};

class CQDCCreatureStats {
public:
    static constexpr uint8_t kClassSlots = 3;
    static constexpr int kAbilities = 6;
    static constexpr int kSpellLevels = CQDCClassSlot::kSpellLevels;
    // Ability indexes of the score arrays.
    static constexpr int kStrength = 0;
    static constexpr int kDexterity = 1;
    static constexpr int kConstitution = 2;
    static constexpr int kIntelligence = 3;
    static constexpr int kWisdom = 4;
    static constexpr int kCharisma = 5;
    static constexpr uint16_t kPortraitByName = 0xfffe;
    static constexpr uint16_t kNoPortraitId = 0xffff;
    static constexpr uint8_t kAttackBonusNotComputed = 255;
    static constexpr uint16_t kNoFeat = 0xffff;

    // One class in use: slot 0 holds class 4 at level 1, slots 1 and 2 no class at level 0. The
    // skill arrays take the rules' skill count.
    CQDCCreatureStats();
    CQDCCreatureStats(const CQDCCreatureStats&) = default;
    CQDCCreatureStats& operator=(const CQDCCreatureStats&) = default;
    virtual ~CQDCCreatureStats();

    // Stores the count as the slot's drained levels when the slot is below the class count.
    void SetClassDrainedLevels(uint8_t a_nSlot, uint8_t a_nCount);
    // The slot's drained levels when it is below the class count, else 0.
    uint8_t GetClassDrainedLevels(uint8_t a_nSlot) const;
    // The lowest slot below the class count that holds the class id; 255 when none does.
    uint8_t GetClassIndexById(uint8_t a_nClassId) const;
    CTavString GetFirstName() const { return m_sFirstName; }
    // First and last name joined by a blank; either alone when the other is empty.
    CTavString GetFullName() const;
    // Fills the record from a character's top structure. A missing or mistyped field keeps the
    // current value; race and class ids outside the rules tables count as none (logged).
    void ReadGff(CResGFF* a_pGff, CResGFFStructRef* a_pTop);
    void SetDescription(const CTavString& a_sText) { m_sDescription = a_sText; }
    CTavString GetDescription() const { return m_sDescription; }

    // ---- Classes and levels ----
    // 255 for a slot of 3 or more.
    uint8_t GetClass(uint8_t a_nSlot) const;
    // 0 for a slot of 3 or more.
    uint8_t GetClassLevel(uint8_t a_nSlot) const;
    void SetClassId(uint8_t a_nSlot, uint8_t a_nClass);
    void SetClassLevelValue(uint8_t a_nSlot, uint8_t a_nLevel);
    // The levels of the class slots in use.
    uint32_t GetTotalLevel() const;
    // The experience table's entry at the total level (0 beyond the table).
    int32_t GetExperienceForLevel() const;
    uint8_t GetSchool(uint8_t a_nSlot) const;
    void SetSchool(uint8_t a_nSlot, uint8_t a_nSchool);
    uint8_t GetDomain1(uint8_t a_nSlot) const;
    void SetDomain1(uint8_t a_nSlot, uint8_t a_nDomain);
    uint8_t GetDomain2(uint8_t a_nSlot) const;
    void SetDomain2(uint8_t a_nSlot, uint8_t a_nDomain);

    // ---- Feats ----
    // 0xffff beyond the count.
    uint16_t GetFeat(uint16_t a_nIndex) const;
    uint16_t GetBonusFeat(uint16_t a_nIndex) const;
    bool HasFeat(uint16_t a_nFeat, bool a_bAlsoBonus) const;
    // Also true for a feat of the pending list (chosen on a level-up screen, not yet stored); false
    // for 0xffff.
    bool HasFeatOrPending(uint16_t a_nFeat, const std::vector<uint16_t>* a_pPending, bool a_bAlsoBonus) const;
    void SetFeatUses(uint16_t a_nFeat, uint8_t a_nUses);
    // The record's uses; else 100 for a feat the creature has; else 0.
    uint8_t GetFeatUses(uint16_t a_nFeat) const;
    // Empties the feat list, the bonus feat list and the feat-uses table.
    void ClearFeats();
    // Appends the feat unless the list holds it.
    static void AddFeatOnce(std::vector<uint16_t>& r_list, uint16_t a_nFeat);
    // Takes out the first entry of the feat; nothing when the list does not hold it.
    static void RemoveFeat(std::vector<uint16_t>& r_list, uint16_t a_nFeat);

    // ---- Skills ----
    // The number of skills the arrays and the mask hold.
    uint16_t GetNumSkills() const { return static_cast<uint16_t>(m_anSkillTotals.size()); }
    // The rank of a skill; 0 for a skill the statistics hold none of.
    int8_t GetSkillRank(uint32_t a_nSkill) const
    {
        return a_nSkill < m_anSkillRanks.size() ? m_anSkillRanks[a_nSkill] : 0;
    }
    // 0 beyond the count; 127 while every skill is usable.
    uint8_t GetSkillTotal(uint16_t a_nSkill) const;
    void SetSkillTotal(uint16_t a_nSkill, uint8_t a_nValue);
    // False beyond the count; true while every skill is usable; else the skill's mask bit.
    bool IsSkillUsable(uint16_t a_nSkill) const;
    // Sets or clears the skill's mask bit; ignored beyond the count.
    void SetSkillUsable(uint16_t a_nSkill, bool a_bUsable);
    // The mask of the first 32 skills as the server sends it; the rest of the mask is cleared.
    void SetUsableSkillMaskLow(uint32_t a_nMask);
    uint32_t GetUsableSkillMaskLow() const;
    void ClearUsableSkillMask();
    // Grows the ranks, totals and mask to hold a_nSkills skills (new skills 0, not usable); the
    // arrays never shrink.
    void SizeSkillArrays(uint16_t a_nSkills);
    // Every rank and every total becomes 0.
    void ClearSkills();

    // ---- Known spells ----
    // -1 when out of range.
    int32_t GetKnownSpell(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex) const;
    // 0 for a slot of 3 or more or a level of 10 or more.
    uint16_t GetNumKnownSpells(uint8_t a_nSlot, uint8_t a_nLevel) const;
    // The spell goes to, or leaves, the list of its level for the class of the slot; ignored for a
    // slot above 2, a spell the rules do not hold or whose expansion is missing, or a level above 9
    // for that class. A spell may be listed twice; removal takes the first.
    void AddKnownSpell(uint8_t a_nSlot, int32_t a_nSpell);
    void RemoveKnownSpell(uint8_t a_nSlot, int32_t a_nSpell);
    void ClearKnownSpellsOfSlot(uint8_t a_nSlot);
    // The known lists of the slots below the class count.
    void ClearAllKnownSpells();
    // The known lists of all three slots.
    void ClearKnownSpells();

    // ---- Memorized spells ----
    uint8_t GetNumMemorizedSpells(uint8_t a_nSlot, uint8_t a_nLevel) const;
    // New slots are empty, slots past the count go from the end.
    void SetNumMemorizedSpells(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nCount);
    // -1 for an empty slot or out of range.
    int32_t GetMemorizedSpell(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex) const;
    int32_t GetMemorizedSpellReady(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex) const;
    uint8_t GetMemorizedSpellMetaMagic(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex) const;
    // Counted: 0 for a slot at or beyond the class count.
    int32_t GetMemorizedSpellDomainLevel(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex) const;
    // The record of a slot; null when it is empty or out of range.
    const CQDCMemorizedSpell* GetMemorizedSpellRecord(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex) const;
    // Makes the record of an empty slot below the level's slot count and stores the values.
    static void SetMemorizedSpell(CQDCClassSlot& r_slot, uint8_t a_nLevel, uint8_t a_nIndex, int32_t a_nSpell,
                                  int32_t a_nDomainLevel, uint8_t a_nMetaMagic);
    // The same for slot 0..2 and a spell the rules hold with its expansion present; 0 otherwise.
    int SetMemorizedSpellChecked(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex, int32_t a_nSpell,
                                 int32_t a_nDomainLevel, uint8_t a_nMetaMagic);
    // Only an existing record of a spell (and master spell) the rules hold takes the value.
    void SetMemorizedSpellReady(int32_t a_nSpell, uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex,
                                int32_t a_bReady);
    void ClearMemorizedSpell(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nIndex);
    // Every record of the slots below the class count goes; the slot counts stay.
    void ClearAllMemorizedSpells();
    // The same for all three slots.
    void ClearMemorizedSpells();
    // A ready record of the level that is not a domain spell; past the class count any ready one.
    bool HasReadyMemorizedSpell(uint8_t a_nSlot, uint8_t a_nLevel) const;
    uint8_t GetSpellsLeft(uint8_t a_nSlot, uint8_t a_nLevel) const;
    void SetSpellsLeft(uint8_t a_nSlot, uint8_t a_nLevel, uint8_t a_nCount);
    // The casts left of a spell on a quick-bar or radial entry.
    uint8_t GetSpellUsesAvailable(int32_t a_nSpell, uint8_t a_nSlot, int32_t a_nDomainLevel,
                                  uint8_t a_nMetaMagic) const;
    // Whether the slot's class is 2 and one of its domains lists the spell at that level.
    bool IsDomainSpell(uint8_t a_nSlot, int32_t a_nSpell, uint8_t a_nLevel) const;

    // Whether the rules' spell table holds the spell and the client has its expansion.
    static bool IsSpellAvailable(int32_t a_nSpell);
    // The level of an available spell for a class; 255 when the spell is not available or the class
    // casts it at no level.
    static uint8_t SpellLevelForClass(int32_t a_nSpell, uint8_t a_nClass);

    // ---- Other fields ----
    uint16_t GetMaxHitPoints() const { return static_cast<uint16_t>(m_nMaxHitPoints); }
    // Takes the new summary in place of the old one and marks it replaced.
    void SetCombatInformation(std::unique_ptr<CQDCombatInformation> a_pInformation);
    uint8_t GetNumAttacks() const;
    uint8_t GetOffHandAttacks() const;
    // 5 or 10 by the creature's ninth and tenth action-mode flags; 0 without a creature.
    uint8_t GetModeArmourClassBonus(const CQDCCreature* a_pCreature) const;
    // Sets the portrait from the portrait table when the id names one; the id is kept in any case.
    void SetPortraitId(uint16_t a_nPortraitId);
    // True when the medium-size image of the portrait exists; else the portrait becomes the default
    // face of the gender and the answer is false.
    static bool ValidatePortrait(CResRef& r_cPortrait, int32_t a_bFemale);
    // The subrace when there is one, else the race's name.
    CTavString GetRaceText() const;

    // ---- Fields in the order of the record ----
    CResRef m_cConversation;
    CTavString m_sFirstName;
    CTavString m_sLastName;
    uint16_t m_nRace = 6;
    CTavString m_sSubRace;
    uint8_t m_nGender = 0;
    uint8_t m_nNumClasses;
    // The class slot that takes the next level.
    uint8_t m_nLevelUpClass = 0;
    uint8_t m_nStartingPackage = 0;
    // Effective (base plus the race's adjustment) and current scores: strength, dexterity,
    // constitution, intelligence, wisdom, charisma.
    uint8_t m_anAbilities[kAbilities] = {8, 8, 8, 8, 8, 8};
    uint8_t m_anBaseAbilities[kAbilities] = {0, 0, 0, 0, 0, 0};
    // Added to the dexterity modifier wherever it enters attack, reflex save and armour class.
    uint8_t m_nDexModifierBonus = 0;
    // Base hit points ("HitPoints").
    int16_t m_nBaseHitPoints = 0;
    int16_t m_nCurrentHitPoints = 0;
    int16_t m_nPregameCurrentHitPoints = 0;
    int16_t m_nMaxHitPoints = 0;
    int16_t m_nArmorClass = 0;
    float m_fChallengeRating = 6.0f;
    uint32_t m_nExperience = 0;
    int8_t m_nFortitudeSave = 0;
    int8_t m_nWillSave = 0;
    int8_t m_nReflexSave = 0;
    // 255 until computed from the class tables.
    uint8_t m_nBaseAttackBonus = kAttackBonusNotComputed;
    // The classes' save bonuses, set by the level-up flow.
    int8_t m_nBaseFortitudeSave = 0;
    int8_t m_nBaseWillSave = 0;
    int8_t m_nBaseReflexSave = 0;
    CQDCOwnedCombatInformation m_pCombatInformation;
    int32_t m_bCombatInformationReplaced = 0;
    // Base name of the portrait images.
    CResRef m_cPortrait;
    // Each alignment axis 0 to 100.
    uint8_t m_nGoodEvil = 85;
    uint8_t m_nLawfulChaotic = 15;
    // Rank plus the key ability's modifier, one per skill.
    std::vector<uint8_t> m_anSkillTotals;
    // One signed rank per skill id.
    std::vector<int8_t> m_anSkillRanks;
    // Bit n of word n / 32: skill n is usable.
    std::vector<uint32_t> m_anUsableSkillMask;
    uint16_t m_nRaceAtCreation = 6;
    CTavString m_sDescription;
    int32_t m_nAge = 0;
    // The point-buy pool of character generation.
    uint8_t m_nAbilityPointsLeft = 0;
    // Skill points left.
    uint16_t m_nSkillPoints = 0;
    // While set every skill is usable and every total reads 127.
    int32_t m_bAllSkillsUsable = 0;
    // The word after the all-skills flag: the game master's invisibility setting its avatar took.
    int32_t m_nAvatarInvisibility = 0;
    std::vector<uint16_t> m_aFeats;
    // Searched with the feats wherever the creature is asked whether it has a feat.
    std::vector<uint16_t> m_aBonusFeats;
    std::vector<CQDCFeatUses> m_aFeatUses;
    // ---- level-up screens ----
    // Where in the feat list the feats of the level being taken begin (set by the class step before
    // it grants the level's feats).
    uint16_t m_nFirstFeatOfLevel = 0;
    // ---- end level-up screens ----
    CQDCClassSlot m_ClassInfo[kClassSlots];
    CTavString m_sDeity;
    // Row of the portrait table; 0xfffe and 0xffff mean none: the portrait name is used.
    uint16_t m_nPortraitId = kNoPortraitId;

    // ---- What the server's creature updates carry beside the record ----
    int16_t m_nTemporaryHitPoints = 0;
    uint8_t m_nStatisticsByte = 0;
    // Bonuses of effects on the scores.
    int8_t m_anAbilityBonuses[kAbilities] = {0, 0, 0, 0, 0, 0};
    // The dexterity modifier with the armour's cap minus the one without.
    int8_t m_nDexterityLimit = 0;
    int32_t m_bWeaponFlag = 0;

    // ---- What the level-up record compares ----
    // A number and a text that the level-up flow keeps with the new statistics.
    struct CLevelUpNote {
        int32_t m_nNumber = 0;
        CTavString m_sText;
    };
    // The class slot that the current level-up raises.
    uint8_t m_nCurrentClassSlot = 0;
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

    // ---- Derived values: modifiers, saves, armour class, attacks, hit die, spells per day ----
    // The effective scores are base plus the race's adjustment, held within 0..255. The setters
    // keep every value that follows from the changed one up to date at once; the results serve
    // display and pre-checks only (the server keeps its own).
    // floor(score / 2) - 5.
    static int8_t GetAbilityModifier(uint8_t a_nScore);
    // The dexterity modifier plus the dexterity modifier bonus.
    int8_t GetDEXModifier() const;
    // The modifier of the skill's key ability; 0 for a skill or key ability the rules lack.
    int8_t GetSkillKeyAbilityModifier(uint16_t a_nSkill) const;
    // Stores the rank and recomputes the skill's total; ignored beyond the skill count.
    void SetSkillRank(uint16_t a_nSkill, int8_t a_nRank);
    void UpdateSkillTotals();
    // With the flag, a positive wisdom modifier is added for a creature with feat 260.
    int16_t GetArmorClass(int32_t a_bWithWisdom) const;
    // The cache, or the sum of the class tables' attack bonuses at the slots' levels (not stored).
    uint8_t GetBaseAttackBonus() const;
    // The slot's class (below the class count) or else the class given; 0 when neither names one.
    uint8_t GetHitDie(uint8_t a_nSlot, uint8_t a_nClass) const;
    // Spells per day of a spell level with bonus spells and the caster levels of other classes.
    uint8_t GetSpellsPerDay(uint8_t a_nSlot, uint8_t a_nLevel) const;
    // The memorized slot counts of the prepared casters follow their spells per day.
    void UpdateMemorizedSlotCounts();
    void UpdateFortitudeSave();
    void UpdateWillSave();
    void UpdateReflexSave();
    // Empties the attack bonus cache and recomputes the combat summary's computed entries.
    void UpdateCombatSummary();
    void SetSTRBase(uint8_t a_nScore);
    void SetDEXBase(uint8_t a_nScore);
    void SetCONBase(uint8_t a_nScore);
    void SetINTBase(uint8_t a_nScore);
    void SetWISBase(uint8_t a_nScore);
    void SetCHABase(uint8_t a_nScore);
    // Slots 0..2; the saves, first-level hit points, memorized slot counts and the summary follow.
    // While combat debugging is 1, a creature without levels yet posts its starting hit die.
    void SetClass(uint8_t a_nSlot, uint8_t a_nClass);
    // The client's combat-debugging switch: the number the game master's console command gave.
    static int32_t& CombatDebugging();
    void SetClassLevel(uint8_t a_nSlot, uint8_t a_nLevel);
    // The six entries of the combat summary that the client computes itself.
    uint8_t ComputeNumAttacks() const;
    int8_t ComputeOnHandAttackModifier() const;
    int8_t ComputeOnHandDamageModifier() const;
    uint8_t ComputeUnarmedDamageDice() const;
    uint8_t ComputeUnarmedDamageDie() const;
    uint8_t ComputeOnHandCriticalRange() const;
    // The level of the last class slot in use that holds class 5; 0 without one.
    uint8_t GetMonkLevel() const;

    // ---- Level-up support: the next level goes to the class in slot m_nLevelUpClass ----
    // Adds the new level's skill points.
    void AddLevelSkillPoints();
    // Raises a rank by one when the level-up class allows it and pays for it; true when done.
    bool IncreaseSkillRank(uint16_t a_nSkill);
    // Lowers a rank by one and refunds it; never below the rank before the level-up.
    void DecreaseSkillRank(uint16_t a_nSkill, int8_t a_nRankBefore);
    // The pending feats (chosen on the screen, not yet stored) count as owned.
    bool MeetsFeatRequirements(uint16_t a_nFeat, const std::vector<uint16_t>* a_pPending) const;
    // Whether the feat may be chosen next to the pending feats with the picks of the level.
    bool CanChooseFeat(uint16_t a_nFeat, uint8_t a_nGeneralPicks, uint8_t a_nBonusPicks,
                       const std::vector<uint16_t>* a_pPending) const;
    void GetFeatsToChoose(uint8_t& r_nGeneralPicks, uint8_t& r_nBonusPicks) const;
    // The race's feats at first level, else the level-up class's feats of its level.
    void GrantAutomaticFeats();
    // Clears skills, feats, spells, inventory names and domains for a fresh build of the level.
    void ResetForLevelUp();
    bool HasCastingAbility(uint8_t a_nSlot, uint8_t a_nLevel) const;
    // For a spontaneous level-up class, the spells of the level it may still learn.
    uint8_t GetSpellsLeftToLearn(uint8_t a_nLevel) const;
    // The package tables: each row's skill, feat or spell, in order, while points or picks last.
    void ChooseSkillsFromTable(const CTavString& a_sTable);
    // Appends the chosen feats; the number of picks left.
    uint8_t ChooseFeatsFromTable(const CTavString& a_sTable, std::vector<uint16_t>& r_chosen);
    // Adds known spells; the number still to choose, and the highest spell level taken.
    uint8_t ChooseSpellsFromTable(const CTavString& a_sTable, uint8_t& r_nHighestLevel);
    // The level-up class (255 for a slot of 3 or more) and its level.
    uint8_t GetLevelUpClass() const { return GetClass(m_nLevelUpClass); }
    uint8_t GetLevelUpClassLevel() const { return GetClassLevel(m_nLevelUpClass); }
    // ---- package choices: levelup2 ----
    // What a package (or the screens that configure one by hand) decides goes: skill points, ranks
    // and totals, both feat lists, the known and memorized spells, and every slot's domains and
    // school (255, none).
    void ClearPackageChoices();
    // ---- end package choices: levelup2 ----

    // ---- Statistics texts (talk-table texts by STRREF, gender 0 unless said) ----
    // The colour index 0..6 of a creature of that challenge rating against this total level.
    uint8_t GetChallengeColourIndex(float a_fRating) const;
    // The colour token of the creature's challenge against this total level.
    CTavString GetChallengeColour(CQDCCreature* a_pCreature) const;
    // Every class with its level; drained levels show the level left in red.
    CTavString GetClassListText(char a_cSeparator) const;
    uint32_t GetAlignmentStrRef(int32_t a_bSeries) const;
    CTavString GetAlignmentName(int32_t a_bSeries) const;
    // The STRREF of an exact alignment (both axes 0, 50 or 100); else 0 with the flag, or the
    // ordinary alignment's.
    uint32_t GetExactAlignmentStrRef(int32_t a_bNoFallback) const;
    CTavString GetExactAlignmentName(int32_t a_bNoFallback) const;
    static CTavString GetAlignmentNameForValues(uint8_t a_nLawChaos, uint8_t a_nGoodEvil);
    // "<law-chaos word> (<value>), <good-evil word> (<value>)".
    CTavString GetAlignmentText() const;
    // The attack sequence of one hand, "+13/+8/+3".
    CTavString GetAttackBonusText(CQDCCreature* a_pCreature, int32_t a_bOffHand) const;
    CTavString GetAttackEntryText(CQDCCreature* a_pCreature, uint32_t a_nIndex, int32_t a_bOffHand) const;
    CTavString GetDamageText(CQDCCreature* a_pCreature, int32_t a_bOffHand) const;
    CTavString GetCreatureWeaponDamageText(CQDCCreature* a_pCreature, uint8_t a_nWeapon) const;
    CTavString GetDamageEntryText(CQDCCreature* a_pCreature, uint32_t a_nIndex, int32_t a_bOffHand) const;
    CTavString GetCriticalText(int32_t a_bOffHand) const;
    CTavString GetSpellResistanceText() const;
    CTavString GetArcaneSpellFailureText() const;
    CTavString GetArmourCheckPenaltyText() const;
    // The name line: STRREF 83573 with custom token 0 set to the full name.
    CTavString GetNameText() const;

private:
    void ReadClassList(CResGFF* a_pGff, CResGFFStructRef* a_pTop);
    void ReadPortrait(CResGFF* a_pGff, CResGFFStructRef* a_pTop);
    void ReadSkills(CResGFF* a_pGff, CResGFFStructRef* a_pTop);
    void ReadSpellLists(CResGFF* a_pGff, CResGFFStructRef* a_pTop);
};

class CQDCCreatureStatsFull : public CQDCCreatureStats {
public:
    // The plain record, 30 ability points left, every base ability 8 with what follows from it.
    CQDCCreatureStatsFull();
    ~CQDCCreatureStatsFull() override;
    CQDCCreatureStatsFull(const CQDCCreatureStatsFull&) = default;
    CQDCCreatureStatsFull& operator=(const CQDCCreatureStatsFull&) = default;

    void SetFamiliarName(const CTavString& a_sName) { m_sFamiliarName = a_sName; }
    void SetCompanionName(const CTavString& a_sName) { m_sCompanionName = a_sName; }
    // Count entries taken from the values, or zeros without them; 0 leaves none.
    void SetClassAllowances(uint8_t a_nCount, const int32_t* a_pValues);
    // Ignored at or beyond the count.
    void SetClassAllowance(uint8_t a_nClass, int32_t a_nValue);
    // 0 at or beyond the count.
    int32_t GetClassAllowance(uint8_t a_nClass) const;

    // -1 = none.
    int32_t m_nCompanionType = -1;
    int32_t m_nFamiliarType = -1;
    CTavString m_sCompanionName;
    CTavString m_sFamiliarName;
    // Blueprint names of the carried items, for a character file.
    std::vector<CResRef> m_acInventoryResources;
    // Indexed by class id; the size is the count.
    std::vector<int32_t> m_anClassAllowances;

    // ---- character generation: starting equipment, package choices, final looks ----
    // The file stores the equipment's count in a byte: more entries are not taken.
    static constexpr size_t kMaxStartingEquipment = 255;
    // Appends the blueprint name to the starting equipment; false when the list is full.
    bool AddStartingEquipment(const CResRef& a_cItem);
    // The looks the character was made with, copied from its appearance when it is played.
    uint16_t m_nAppearanceType = 0xffff;
    uint8_t m_nPhenotype = 0;
    uint8_t m_nHead = 1;
    uint8_t m_nSkinColor = 0;
    uint8_t m_nHairColor = 0;
    uint8_t m_nTattooColor1 = 0;
    uint8_t m_nTattooColor2 = 0;
    uint32_t m_nTail = 0;
    uint32_t m_nWings = 0;
    // ---- end character generation ----
};
