// CQDSCreatureStats: what the rules know about one creature as a character, and the answers to
// every rule question the server asks about it: names, the three class entries with their levels,
// experience and the per-level history that makes levels removable, abilities and their cached
// modifiers, saving throws, feats with their daily uses, skill ranks, spell resistance, effect
// immunity and movement rate, the attack bonus and armour class of one attack, its damage, the
// weapon feats and the talents the creature can use.
//
// The creature makes its record with a pointer back to itself and deletes it with itself. Several
// answers reach the owner through that pointer: its equipment (body armour), its effect list
// (immunities), the effect bonuses it totals (CQDSCreature::GetTotalEffectBonus), its player (the
// expansion gates and feedback) and its hit points. Without an owner those parts count as absent.
//
// The statistics' part of a creature structure, as far as it is read and written here (the
// creature's own fields follow it, see the creature's file code):
//   "IsPC", "IsDM" BYTE; "FactionID" WORD; "Race", "Gender" BYTE; "FirstName", "LastName"
//   CTavLocString; "Conversation", "Portrait" ResRef; "PortraitId" WORD; "Interruptable" BYTE;
//   "Appearance_Type" WORD; "MaxHitPoints", "CurrentHitPoints" SHORT; "MovementRate" BYTE;
//   "BodyBag" BYTE; "CompanionName", "FamiliarName" CTavString; "FeatList" List of 1
//   { "Feat" WORD }; "ClassList" List of 2 { "Class" INT, "ClassLevel" SHORT } (at most three
//   entries are read).
// The reader also takes back these creature fields that the creature writes: "IsDestroyable",
// "IsRaiseable", "DeadSelectable", "IsImmortal", "Lootable", "DecayTime", "AILevel" and
// "PerceptionList"; "CombatRoundData" belongs to the combat round, which the creature reads.
//
// Ownership: the record owns its feat use records, level records (the history) and skill arrays.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamerules/qdcombatinformation.h"
#include "tavbase/resref.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CQDClass;
class CQDRules;
class CQDSCreature;
struct CQDSCreatureAppearance;
class CQDSItem;
class CQDSObject;
class CQDSPlayer;
class CQDSpell;
class CResGFF;
struct CQDSSheetValues;
struct CResGFFStructRef;

// One prepared spell slot's contents; a slot without a record is empty.
struct CQDSMemorizedSpell {
    int32_t m_nSpellId = -1;
    int32_t m_bReady = 1;
    uint8_t m_nMetaType = 0;
    int32_t m_bDomainSpell = 0;
};

// A spell-like ability of the creature: its spell, whether it is ready (flags, bit 0) and the
// caster level it is cast at.
struct CQDSSpecialAbility {
    uint32_t m_nSpellId = 0;
    uint32_t m_nFlags = 1;
    uint32_t m_nCasterLevel = 0;
};

// One class entry of a creature. An entry at or beyond the record's class count is not in use.
// Its spell book (known spells and prepared slots by spell level 0-9) answers every level of 10
// or more, and every index beyond a list, with its neutral value: -1 spell, 255 metamagic, 0.
class CQDSCreatureClass {
public:
    static constexpr uint8_t kNone = 0xff;

    // Row of the classes table; 255 none.
    uint8_t m_nClass = 0;
    uint8_t m_nLevel = 0;
    // Levels lost to level drain, charged to this entry.
    uint8_t m_nNegativeLevels = 0;
    // Specialist school and the two domains.
    uint8_t m_nSchool = 0;
    uint8_t m_nDomain1 = 0;
    uint8_t m_nDomain2 = 1;
    // 1 while the creature's alignment bars further levels in this class.
    int32_t m_bAlignmentBarred = 0;

    // ---- Spell book ----
    static constexpr int kSpellLevels = 10;
    // The most known spells one level holds (the count is 16-bit) and the most slots (8-bit).
    static constexpr size_t kMaxKnownSpells = 0xffff;
    static constexpr size_t kMaxSlots = 0xff;
    static constexpr uint8_t kAnyMetaMagic = 255;
    int32_t GetKnownSpell(uint8_t a_nLevel, int32_t a_nIndex) const;
    uint16_t GetNumKnownSpells(uint8_t a_nLevel) const;
    // Appends (duplicates allowed); 0 when the level is bad or the list is full.
    int AddKnownSpell(uint8_t a_nLevel, uint32_t a_nSpell);
    void RemoveKnownSpell(uint8_t a_nLevel, uint32_t a_nSpell);
    uint8_t GetNumberMemorizedSpellSlots(uint8_t a_nLevel) const;
    // Grows with empty slots or drops (and frees) slots from the end.
    void SetNumberMemorizedSpellSlots(uint8_t a_nLevel, uint8_t a_nCount);
    // Fills the slot (a fresh record where it was empty) and leaves it not ready.
    void SetMemorizedSpellSlot(uint8_t a_nLevel, uint8_t a_nSlot, uint32_t a_nSpell, int a_bDomainSpell,
                               uint8_t a_nMetaType);
    void ClearMemorizedSpellSlot(uint8_t a_nLevel, uint8_t a_nSlot);
    CQDSMemorizedSpell* GetMemorizedSpellSlot(uint8_t a_nLevel, uint8_t a_nSlot) const;
    int32_t GetMemorizedSpellInSlot(uint8_t a_nLevel, uint8_t a_nSlot) const;
    int GetMemorizedSpellReadyState(uint8_t a_nLevel, uint8_t a_nSlot) const;
    void SetMemorizedSpellReadyState(uint8_t a_nLevel, uint8_t a_nSlot, int a_bReady);
    uint8_t GetMemorizedSpellInSlotMetaType(uint8_t a_nLevel, uint8_t a_nSlot) const;
    int GetMemorizedSpellInSlotDomain(uint8_t a_nLevel, uint8_t a_nSlot) const;
    // Class 2 only: one of the two domains grants the spell at that level.
    int IsDomainSpell(uint8_t a_nLevel, uint32_t a_nSpell) const;
    // Ready prepared copies of the spell with the metamagic (255 any); the lowest-level one's
    // level and slot go out (255, 255 when there is none).
    uint8_t GetReadyMemorizedSpellCount(uint32_t a_nSpell, uint8_t* r_pLevel, uint8_t* r_pSlot,
                                        uint8_t a_nMetaType) const;
    // Empties every prepared slot that holds the spell (an unlearned spell).
    void ClearMemorizedSpell(uint32_t a_nSpell);
    std::vector<uint32_t> m_lstKnownSpells[kSpellLevels];
    std::vector<std::unique_ptr<CQDSMemorizedSpell>> m_lstMemorizedSpells[kSpellLevels];
    uint8_t m_aBonusSpells[kSpellLevels] = {};
    // Spontaneous casters: casts left today and casts per day.
    uint8_t m_aSpellsPerDayLeft[kSpellLevels] = {};
    uint8_t m_aSpellsPerDay[kSpellLevels] = {};
};

// A feat with limited uses and the uses spent today.
struct CQDSFeatUses {
    uint16_t m_nFeat = 0;
    uint8_t m_nUsed = 0;
};

// The record of one gained level; a level-up request is one such record.
class CQDSLevelStats {
public:
    static constexpr int kSpellLevels = 10;
    static constexpr uint8_t kNoAbility = 6;

    // The skill array has the rules' skill count of bytes (none without rules).
    CQDSLevelStats();
    CQDSLevelStats(const CQDSLevelStats&) = delete;
    CQDSLevelStats& operator=(const CQDSLevelStats&) = delete;

    // 0 for a skill id at or above the skill count; the setter ignores such ids.
    uint8_t GetSkillRank(uint16_t a_nSkill) const;
    void SetSkillRank(uint16_t a_nSkill, uint8_t a_nRank);
    // Appends the feat unless the list holds it.
    void AddFeat(uint16_t a_nFeat);

    CTavArrayList<uint32_t> m_lstKnownList[kSpellLevels];
    CTavArrayList<uint32_t> m_lstKnownRemoveList[kSpellLevels];
    CTavArrayList<uint16_t> m_lstFeats;
    std::unique_ptr<uint8_t[]> m_pSkillRanks;
    uint16_t m_nNumSkills = 0;
    uint16_t m_nSkillPoints = 0;
    // 0-5, or 6 for none.
    uint8_t m_nAbilityGain = kNoAbility;
    uint8_t m_nHitDie = 0;
    uint8_t m_nClass = 0;
    int32_t m_bEpic = 0;
};

class CQDSCreatureStats {
public:
    static constexpr int kClassEntries = 3;
    static constexpr int kAbilities = 6;
    static constexpr int kSpellSchools = 9;
    static constexpr uint8_t kAbilitySTR = 0;
    static constexpr uint8_t kAbilityDEX = 1;
    static constexpr uint8_t kAbilityCON = 2;
    static constexpr uint8_t kAbilityINT = 3;
    static constexpr uint8_t kAbilityWIS = 4;
    static constexpr uint8_t kAbilityCHA = 5;
    // Daily uses that mean "not limited".
    static constexpr uint8_t kUnlimitedUses = 100;
    static constexpr uint16_t kNoFeat = 0xffff;

    explicit CQDSCreatureStats(CQDSCreature* a_pOwner = nullptr);
    virtual ~CQDSCreatureStats();
    CQDSCreatureStats(const CQDSCreatureStats&) = delete;
    CQDSCreatureStats& operator=(const CQDSCreatureStats&) = delete;

    // ---- The statistics' part of the creature's file ----
    // 0 on success or one of the read failures below; what was read before a failure stays.
    // a_pAppearance receives the appearance type; a_bSavedGame: a saved game's creature (only
    // then is "CombatRoundData" read); a_bSkipSpecialAbilities: a player's vault character.
    int ReadStatsFromGff(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, CQDSCreatureAppearance* a_pAppearance,
                         int a_bSavedGame, int a_bSkipSpecialAbilities);
    // The known and prepared spells of "ClassList", after the creature's own fields; a_bAllReady
    // makes prepared spells without "Ready" ready.
    void ReadSpellsFromGff(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bAllReady);
    void SaveStats(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    void SaveClassInfo(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // The cached ability modifiers from the scores just read.
    void ComputeDerivedValues();
    // Restores the spell slots of a spell level (ReadySpellLevel).
    virtual void RefreshSpellLevel(uint8_t a_nLevel);
    // Refreshes the cached modifier of the ability (0 STR .. 5 CHA) from its effective score.
    void RefreshAbilityModifier(uint8_t a_nAbility);
    // Recomputes the spell slots that depend on an ability (3 INT, 4 WIS, 5 CHA): the spontaneous
    // casts and the memorized slot counts.
    virtual void RecomputeSpellSlots(uint8_t a_nAbility);

    // ---- Spell book queries (the class entries' spell lists answer them) ----
    // The two domains of a class entry; 0 for an entry index of 3 or more.
    virtual uint8_t GetDomain1(uint8_t a_nEntry) const;
    virtual uint8_t GetDomain2(uint8_t a_nEntry) const;
    // Memorized spell slots of a class entry at a spell level; 1 and the slot's spell, metamagic
    // and domain flag when the slot holds a spell.
    virtual int32_t GetNumMemorizedSpellSlots(uint8_t a_nEntry, uint8_t a_nLevel) const;
    virtual int GetMemorizedSpellInSlot(uint8_t a_nEntry, uint8_t a_nLevel, int32_t a_nSlot, int32_t& r_nSpell,
                                        uint8_t& r_nMetaType, uint8_t& r_nDomain) const;
    // Known spells of a class entry at a spell level; -1 outside the list.
    virtual int32_t GetNumKnownSpells(uint8_t a_nEntry, uint8_t a_nLevel) const;
    virtual int32_t GetKnownSpell(uint8_t a_nEntry, uint8_t a_nLevel, int32_t a_nIndex) const;

    // ---- Names ----
    // The first and last names as text, joined by one blank; the first alone when the last is empty.
    CTavString GetFullName() const;

    // ---- Class entries (an index at or beyond the class count answers 255, 0 or null) ----
    uint8_t GetNumClasses() const { return m_nNumClasses; }
    uint8_t GetClass(uint8_t a_nEntry) const;
    // With a_bSubtractDrain the entry's negative levels are taken off, not below 0.
    uint8_t GetClassLevel(uint8_t a_nEntry, int a_bSubtractDrain) const;
    uint8_t GetClassNegativeLevels(uint8_t a_nEntry) const;
    void SetClassNegativeLevels(uint8_t a_nEntry, uint8_t a_nCount);
    CQDSCreatureClass* GetClassInfo(uint8_t a_nEntry);
    // Index of the first entry holding the class; 255 when none.
    uint8_t GetClassIndexById(uint8_t a_nClassId) const;
    // Level of the last entry holding the class; 0 when none.
    uint8_t GetClassLevelById(uint8_t a_nClassId) const;
    // Sum of the levels of the entries of that class id (drain not taken off).
    int32_t GetLevelInClass(uint8_t a_nClassId) const;
    // The total level, 8-bit.
    uint8_t GetLevel(int a_bSubtractDrain) const;
    // Null beyond the history.
    CQDSLevelStats* GetLevelStats(uint8_t a_nIndex);

    // ---- Experience and levels ----
    void SetExperience(uint32_t a_nValue, int a_bNotify);
    void AddExperience(uint32_t a_nAmount);
    uint32_t GetExperienceForNextLevel() const;
    uint8_t GetLevelFromExperience() const;
    uint8_t GetEffectiveCRLevel() const;
    // Whether the creature may take another level now.
    int CanLevelUp() const;
    // Applies a level record: its class gains a level, its hit die, ability, skills and feats are
    // added; with a_bKeep it is appended to the history (the history then owns it).
    void LevelUp(CQDSLevelStats* a_pRecord, uint8_t a_nDomain1, uint8_t a_nDomain2, uint8_t a_nSchool, int a_bKeep);
    // Takes the level of the last record of the history off again and frees the record.
    void LevelDown(CQDSLevelStats* a_pRecord);
    // The ability feats of the list (and class 37's gains) raise the abilities, or lower them with
    // a_bUndo.
    void ApplyFeatAbilityIncreases(const CTavArrayList<uint16_t>& a_lstFeats, int a_bUndo, int a_bRemoval);

    // ---- Abilities and base saves ----
    uint8_t GetSTRStat() const { return GetAbilityStat(kAbilitySTR); }
    uint8_t GetDEXStat() const { return GetAbilityStat(kAbilityDEX); }
    uint8_t GetCONStat() const { return GetAbilityStat(kAbilityCON); }
    uint8_t GetINTStat() const { return GetAbilityStat(kAbilityINT); }
    uint8_t GetWISStat() const { return GetAbilityStat(kAbilityWIS); }
    uint8_t GetCHAStat() const { return GetAbilityStat(kAbilityCHA); }
    // Effective score (at least 3) of ability 0-5; 0 for other indexes.
    uint8_t GetAbilityStat(uint8_t a_nAbility) const;
    static int8_t CalcStatModifier(uint8_t a_nScore);
    int8_t GetAbilityMod(uint8_t a_nAbility) const { return a_nAbility < kAbilities ? m_aAbilityMods[a_nAbility] : 0; }
    int8_t GetDEXMod(int a_bArmorCap) const;
    // Each stores the base score and its modifier and answers the modifier.
    int8_t SetSTRBase(uint8_t a_nScore);
    int8_t SetDEXBase(uint8_t a_nScore);
    int8_t SetCONBase(uint8_t a_nScore, int a_bAdjustHitPoints);
    int8_t SetINTBase(uint8_t a_nScore);
    int8_t SetWISBase(uint8_t a_nScore);
    int8_t SetCHABase(uint8_t a_nScore);
    int8_t GetBaseFortSavingThrow() const;
    int8_t GetBaseWillSavingThrow() const;
    int8_t GetBaseReflexSavingThrow() const;

    // ---- Feats and skills ----
    int HasFeat(uint16_t a_nFeat) const;
    void AddFeat(uint16_t a_nFeat);
    // Removes the first occurrence from the feat list and the last uses record of the feat.
    void RemoveFeat(uint16_t a_nFeat);
    uint16_t GetFeatByIndex(int32_t a_nIndex) const;
    uint16_t GetSecondFeatByIndex(int32_t a_nIndex) const;
    // 0..100; 100 means unlimited.
    uint8_t GetFeatMaxUses(uint16_t a_nFeat) const;
    uint8_t GetFeatRemainingUses(uint16_t a_nFeat) const;
    void SetFeatRemainingUses(uint16_t a_nFeat, uint8_t a_nRemaining);
    void DecrementFeatRemainingUses(uint16_t a_nFeat);
    void RestoreFeatUse(uint16_t a_nFeat);
    void ResetFeatUses();
    // The last feat along the feat's successor chain that the creature has; 65535 when none.
    uint16_t GetHighestFeatInChain(uint16_t a_nFeat) const;
    int CanUseSkill(uint16_t a_nSkill) const;
    // -127..127. a_pVersus is the object the check is made against, or null.
    int8_t GetSkillRank(uint16_t a_nSkill, CQDSCreature* a_pVersus, int a_bBaseOnly) const;
    // The stored rank; the setter ignores ids at or above the skill count.
    int8_t GetBaseSkillRank(uint16_t a_nSkill) const;
    void SetBaseSkillRank(uint16_t a_nSkill, int8_t a_nRank);

    // ---- Derived values ----
    int32_t GetFortSavingThrow(int a_bNoEffects) const;
    int32_t GetWillSavingThrow(int a_bNoEffects) const;
    int32_t GetReflexSavingThrow(int a_bNoEffects) const;
    int32_t GetEffectSTRBonus() const { return GetEffectAbilityBonus(kAbilitySTR); }
    int32_t GetEffectDEXBonus() const { return GetEffectAbilityBonus(kAbilityDEX); }
    int32_t GetEffectCONBonus() const { return GetEffectAbilityBonus(kAbilityCON); }
    int32_t GetEffectINTBonus() const { return GetEffectAbilityBonus(kAbilityINT); }
    int32_t GetEffectWISBonus() const { return GetEffectAbilityBonus(kAbilityWIS); }
    int32_t GetEffectCHABonus() const { return GetEffectAbilityBonus(kAbilityCHA); }
    int32_t GetSpellResistance() const;
    void SetArcaneSpellFailure(int8_t a_nValue);
    void SetSpellResistanceBonus(uint8_t a_nValue);
    void SetSpellResistancePenalty(uint8_t a_nValue);
    // Schools 0 (every school) to 8; from 9 on 0 and nothing changes.
    uint8_t GetSpellFailure(uint8_t a_nSchool) const;
    int32_t GetNaturalAC(int a_bTouch) const;
    int32_t GetSkillArmorClassBonus() const;
    int32_t GetFavoredEnemyBonus(CQDSCreature* a_pTarget) const;
    int GetWeaponOfChoice(uint32_t a_nBaseItem) const;
    uint8_t GetPreEpicLevels(uint8_t a_nClassId, int a_bEpic) const;
    // Statistics by number: 0 age, 1 challenge rating, 2-4 fortitude, reflex and will bonus, 5-10
    // base abilities, 11 base attack bonus override, 12 spell resistance; others read 0.
    float GetStatValue(int32_t a_nNumber) const;
    void SetStatValue(int32_t a_nNumber, float a_fValue);

    // ---- Immunity and movement ----
    int GetEffectImmunity(uint8_t a_nImmunityType, CQDSCreature* a_pVersus) const;
    void SetMovementRate(int32_t a_nRate);

    // ---- Attack bonus, armour class, damage and weapon feats ----
    // The attacks use the creature's combat round: its current attack record decides the weapon
    // (by weapon attack type), the special attack and whether the attack is ranged. Weapons are
    // item ids of the creature's equipment; the invalid id means unarmed. While combat debugging
    // is on, every component that is not 0 is appended to the current attack's debug texts.
    int32_t GetBaseAttackBonus(int a_bPreEpicOnly) const;
    // 1..6.
    uint8_t GetAttacksPerRound() const;
    int GetUseUnarmedAttackTable(int a_bIgnoreWeapon) const;
    // The modifier of the current attack; advances the round's off-hand and extra counters, so
    // it is asked exactly once for each such attack.
    int32_t GetAttackModifierVersus(CQDSCreature* a_pTarget);
    int32_t GetSpecialAttackModifier(CQDSCreature* a_pTarget);
    int32_t GetMeleeAttackBonus(int a_bOffHand, int a_bIncludeBase, int a_bCreatureWeapon);
    int32_t GetRangedAttackBonus(int a_bIncludeBase, int a_bBaseOnly);
    // The armour class shown to the attacker (null: the general figure).
    int32_t GetArmorClassVersus(CQDSCreature* a_pAttacker, int a_bTouch);
    // At least 0; without a target the total before the target's immunity, resistance and
    // reduction. The estimate flag takes every die at its maximum.
    uint16_t GetDamageRoll(CQDSObject* a_pTarget, int a_bOffHand, int a_bCritical, int a_bSneakAttack,
                           int a_bDeathAttack, int a_bEstimate);
    int32_t GetDamageModifierVersus(CQDSCreature* a_pTarget, int a_bOffHand);
    int32_t GetSpecialAttackDamage(CQDSCreature* a_pTarget);
    // The lowest d20 roll that threatens a critical hit.
    uint8_t GetCriticalThreatRoll(int a_bOffHand);
    uint8_t GetCriticalMultiplier(int a_bOffHand);
    uint8_t GetUnarmedDamageDice();
    uint8_t GetUnarmedDamageDie();
    // Creature weapon slot 0..2; 0 without a creature weapon damage property.
    uint8_t GetCreatureDamageDice(uint8_t a_nSlot);
    uint8_t GetCreatureDamageDie(uint8_t a_nSlot);
    int32_t GetUnarmedDamageRoll(CQDSObject* a_pTarget);
    // a_nSlot: 255 the right hand, 0..2 a creature weapon, anything else no weapon.
    int32_t GetMeleeDamageBonus(int a_bOffHand, uint8_t a_nSlot);
    int32_t GetRangedDamageBonus();
    // The weapon feat families: 1 when the creature has the family's feat for the weapon.
    int GetWeaponFocus(uint32_t a_oidWeapon) const;
    int GetEpicWeaponFocus(uint32_t a_oidWeapon) const;
    int GetWeaponSpecialization(uint32_t a_oidWeapon) const;
    int GetEpicWeaponSpecialization(uint32_t a_oidWeapon) const;
    int GetWeaponImprovedCritical(uint32_t a_oidWeapon) const;
    int GetWeaponCriticalDamageFeat(uint32_t a_oidWeapon) const;
    int GetWeaponDevastatingCritical(uint32_t a_oidWeapon) const;
    // Whether dexterity may replace strength for attacks with the weapon.
    int GetWeaponFinesse(uint32_t a_oidWeapon) const;

    // ---- Talents ----
    // A talent as the talent queries answer it: kind (0 spell, 1 feat, 2 skill; -1 none) and id,
    // the class entry, item and item property that give it, caster level and metamagic.
    struct Talent {
        int32_t m_nKind = -1;
        int32_t m_nId = -1;
        uint8_t m_nClassEntry = 255;
        uint32_t m_oidItem = 0x7f000000;
        int32_t m_nPropertyIndex = -1;
        uint8_t m_nCasterLevel = 255;
        uint8_t m_nMetaType = 0;
    };
    // a_nType 0 spell, 1 feat, 2 skill.
    int HasTalent(int32_t a_nType, int32_t a_nId, uint8_t a_nMetaType) const;
    // 1 when a talent of the category (with a challenge rating up to the maximum, -1 any) was
    // found; r_talent starts as none and holds the talent found.
    int GetRandomTalent(int32_t a_nCategory, int32_t a_nMaxChallengeRating, Talent& r_talent) const;
    // A memorized silent (metamagic 16) or still (32) slot at the spell's level in any class entry.
    int HasSilentSpellAtLevel(int32_t a_nSpell) const;
    int HasStillSpellAtLevel(int32_t a_nSpell) const;
    // The spell uses (domain level 0) and talent sources of the spell book.
    virtual int32_t GetSpellUsesLeft(uint8_t a_nEntry, int32_t a_nSpell, uint8_t a_nMetaType) const;
    // The special ability list holds the spell ready (flags 1).
    virtual int HasReadySpecialAbility(int32_t a_nSpell) const;
    virtual int GetTalentSpellLikeAbility(int32_t a_nCategory, int32_t a_nMaxCR, Talent& r_talent) const;
    virtual int GetTalentSpell(int32_t a_nCategory, int32_t a_nMaxCR, Talent& r_talent) const;
    virtual int GetTalentItem(int32_t a_nCategory, int32_t a_nMaxCR, Talent& r_talent) const;
    virtual int GetTalentFeat(int32_t a_nCategory, int32_t a_nMaxCR, Talent& r_talent) const;
    virtual int GetTalentSkill(int32_t a_nCategory, int32_t a_nMaxCR, Talent& r_talent) const;

    // ---- Members ----
    CTavArrayList<uint16_t> m_lstFeats;
    CTavArrayList<CQDSFeatUses*> m_lstFeatUses;
    // The second feat list: searched after the feat list.
    CTavArrayList<uint16_t> m_lstBonusFeats;
    CQDSCreature* m_pOwner;
    // One record per level gained, in order.
    CTavArrayList<CQDSLevelStats*> m_lstLevelStats;
    CTavLocString m_sFirstName;
    CTavLocString m_sLastName;
    CResRef m_cConversation;
    int32_t m_bInterruptable = 1;
    CTavLocString m_sDescription;
    CTavString m_sDescriptionOverride;
    CTavString GetDescriptionOverride() const { return m_sDescriptionOverride; }
    void SetDescriptionOverride(const CTavString& a_sText) { m_sDescriptionOverride = a_sText; }
    int32_t m_nAge = 0;
    uint8_t m_nGender = 0;
    uint32_t m_nExperience = 0;
    // "IsPC": a player character; "IsDM": a game master's creature (skills answer 127, every
    // skill is usable, feat uses are unlimited, experience does not change).
    int32_t m_bIsPC = 1;
    int32_t m_bIsDM = 0;
    int32_t m_bFileIsDM = 0;
    int32_t m_nSpareWords[3] = {0, 0, 0};
    // "MClassLevUpIn": the entry that took the last level.
    uint8_t m_nLevelUpClassEntry = 0;
    // "FactionID"; the second faction id that counts when the creature's master offends it.
    int32_t m_nFactionId = -1;
    int32_t m_nSpareWord = 0;
    int32_t m_nSecondFactionId = -1;
    float m_fChallengeRating = 0.0f;
    uint8_t m_nStartingPackage = 0;
    uint8_t m_nNumClasses = 1;
    CQDSCreatureClass m_aClasses[kClassEntries];
    uint16_t m_nRace = 6;
    CTavString m_sSubRace;
    // Per ability: the base score and the cached modifier of the effective score.
    uint8_t m_aAbilityScores[kAbilities] = {0, 0, 0, 0, 0, 0};
    int8_t m_aAbilityMods[kAbilities] = {0, 0, 0, 0, 0, 0};
    uint8_t m_nNaturalAC = 0;
    int8_t m_nArmorAC = 0;
    int8_t m_nShieldAC = 0;
    int8_t m_aEffectACTotals[10] = {};
    uint8_t m_nBaseAttackBonusOverride = 0;
    uint8_t m_nAttackCountOverride = 0;
    int8_t m_nEnemyAttackBonus = 0;
    int32_t m_nSpareWords2[3] = {0, 20, 0};
    uint8_t m_nSpareByte = 0;
    // Arcane spell failure: the effects', the armour's and the shield's parts.
    int8_t m_nArcaneSpellFailureEffects = 0;
    int8_t m_nArcaneSpellFailureArmor = 0;
    int8_t m_nArcaneSpellFailureShield = 0;
    uint8_t m_aSpellFailure[kSpellSchools] = {};
    uint8_t m_nSpellResistanceBonus = 0;
    uint8_t m_nSpellResistancePenalty = 0;
    uint16_t m_aEffectGroupStarts[25] = {};
    uint16_t m_nSkillPoints = 0;
    // One signed rank per skill of the rules.
    std::unique_ptr<int8_t[]> m_pSkillRanks;
    uint16_t m_nNumSkills = 0;
    // Body armour's and shield's skill penalties, never positive.
    int8_t m_nArmorCheckPenalty = 0;
    int8_t m_nShieldCheckPenalty = 0;
    CResRef m_cPortrait;
    uint16_t m_nGoodEvil = 0;
    uint16_t m_nLawChaos = 0;
    uint8_t m_aColors[4] = {};
    uint16_t m_nAppearanceType = 0;
    uint8_t m_nPhenotype = 0;
    uint8_t m_nHead = 0;
    // Parts 0 to 17 are saved; 18 (robe) and 19 live only while the creature does.
    uint8_t m_aBodyParts[20] = {};
    int32_t m_nTail = 0;
    int32_t m_nWings = 0;
    // The row of the creature speed table, and the walk and run rates it gives.
    int32_t m_nMovementRate = 0;
    float m_fWalkRate = 2.0f;
    float m_fRunRate = 4.0f;
    // "fortbonus", "willbonus", "refbonus".
    int8_t m_nFortSavingThrowBonus = 0;
    int8_t m_nWillSavingThrowBonus = 0;
    int8_t m_nReflexSavingThrowBonus = 0;
    int32_t m_nCompanionType = 0;
    int32_t m_nFamiliarType = 0;
    CTavString m_sFamiliarName;
    CTavString m_sAnimalCompanionName;
    CTavString m_sDeity;

    // The faction the creature came from, and the one it had before a domination.
    int32_t m_nOriginalFactionId = 0;
    int32_t m_nPreDominationFactionId = 0;
    uint8_t m_nBodyBag = 0;

    // ---- Game-master switches ----
    // The two reasons the creature's AI may be suspended for (1 is the one a game master switches),
    // and whether a game master's creature shows in the other players' object updates.
    int32_t m_aAISuspended[2] = {0, 0};
    int32_t m_bGameMasterVisible = 0;

    // ---- Spell book, spell-like abilities, talents and the file's statistics block ----
    static constexpr uint8_t kSpellLikeEntry = 254;
    static constexpr int kReadBadRace = 63762;
    static constexpr int kReadBadPerception = 63763;
    static constexpr int kReadNoClasses = 63764;
    static constexpr int kReadBadClass = 63765;
    static constexpr int kReadNoLevel = 63766;
    // The most special abilities the file's list holds (its count is read as a byte).
    static constexpr int32_t kMaxSpecialAbilities = 255;
    // Slots per day of a class entry at a spell level, with the ability bonus.
    uint8_t GetSpellSlotsPerDay(uint8_t a_nEntry, uint8_t a_nLevel) const;
    // Prepared slot counts of every preparing class entry.
    void RecomputeSpellSlots();
    // Casts per day of the spontaneous entries; casts left only drop.
    void RecomputeSpontaneousSlots();
    void AddKnownSpell(uint8_t a_nEntry, uint32_t a_nSpell);
    // a_nDomainLevel 0: not a domain spell. 1 when placed. A slot level other than -1 is the level
    // the copy must land at (a file's list): a copy whose spell and metamagic give another level is
    // refused, so that it never takes a slot of that other level.
    int SetMemorizedSpell(uint8_t a_nEntry, uint8_t a_nSlot, uint32_t a_nSpell, uint8_t a_nDomainLevel,
                          uint8_t a_nMetaType, int a_bAbilityCheck, int32_t a_nSlotLevel = -1);
    uint8_t GetHighestKnownSpellLevel() const;
    uint8_t GetNumMemorizedSlots(uint8_t a_nEntry, uint8_t a_nLevel) const;
    int32_t GetMemorizedSpellId(uint8_t a_nEntry, uint8_t a_nLevel, uint8_t a_nSlot) const;
    int GetMemorizedSpellReady(uint8_t a_nEntry, uint8_t a_nLevel, uint8_t a_nSlot) const;
    uint8_t GetMemorizedSpellMetaMagic(uint8_t a_nEntry, uint8_t a_nLevel, uint8_t a_nSlot) const;
    int GetMemorizedSpellIsDomain(uint8_t a_nEntry, uint8_t a_nLevel, uint8_t a_nSlot) const;
    uint8_t GetSpellUsesLeft(uint32_t a_nSpell, uint8_t a_nEntry, uint8_t a_nDomainLevel, uint8_t a_nMetaType) const;
    int UseSpell(uint32_t a_nSpell, uint8_t a_nEntry, uint8_t a_nDomainLevel, uint8_t a_nMetaType);
    void ReadySpellLevel(uint8_t a_nLevel);
    uint8_t GetSpellsRemaining(uint8_t a_nEntry, uint8_t a_nLevel) const;
    void DecrementSpellsRemaining(uint8_t a_nEntry, uint8_t a_nLevel);
    int MeetsSpellAbility(uint8_t a_nEntry, uint8_t a_nLevel) const;
    uint8_t GetSchool(uint8_t a_nEntry) const;
    // Spells a bard or sorcerer entry may still learn at the spell level (255 none): the spells
    // known at its class level less those it knows; 0 for other classes.
    virtual uint8_t GetSpellsToLearn(uint8_t a_nEntry, uint8_t a_nLevel) const;
    int SpellLikeAbilityReady(uint32_t a_nSpell, int a_bReady, uint8_t a_nCasterLevel);
    void ReadyAllSpellLikeAbilities();
    int HasSpellLikeAbilityReady(uint32_t a_nSpell) const;
    uint8_t GetSpellLikeAbilityCasterLevel(uint32_t a_nSpell) const;
    // Appends a special ability; 0 when the list is full.
    int AddSpecialAbility(uint32_t a_nSpell, uint32_t a_nFlags, uint32_t a_nCasterLevel);
    int8_t GetCastingAbilityModifier(uint8_t a_nEntry) const;
    void ModifyBonusSpellSlots(uint8_t a_nEntry, uint8_t a_nLevel, int32_t a_nAmount);
    uint8_t GetReadySpellCount(uint8_t a_nEntry, uint8_t a_nLevel) const;
    uint8_t FindReadySpell(uint8_t a_nEntry, uint32_t a_nSpell, uint8_t* r_pLevel, uint8_t* r_pSlot) const;
    uint8_t FindReadySpellWithMetaMagic(uint8_t a_nEntry, uint32_t a_nSpell, uint8_t* r_pLevel, uint8_t* r_pSlot,
                                        uint8_t a_nMetaType) const;
    uint8_t GetClassForFeat(uint16_t a_nFeat) const;
    // r_nMetaType receives the metamagic the spell is used with.
    int CanUseTalentSpell(int32_t a_nSpell, const CQDSpell* a_pSpell, int32_t a_nCategory, int32_t a_nMaxCR,
                          uint8_t a_nLevel, uint8_t a_nSlot, uint8_t a_nEntry, int a_bMemorized,
                          uint8_t& r_nMetaType, int32_t a_nAlternative) const;
    int GetTalentSpellSpontaneous(uint8_t a_nEntry, int32_t a_nCategory, int32_t a_nMaxCR, Talent& r_talent) const;
    int GetTalentSpellMemorized(uint8_t a_nEntry, int32_t a_nCategory, int32_t a_nMaxCR, Talent& r_talent) const;
    // The PvP setting of the owner's area; -1 outside an area. Areas answer it through the owner.
    virtual int32_t GetAreaPvPSetting() const;
    // Whether the creature may use the item now.
    virtual int CanUseItemAsTalent(CQDSItem* a_pItem) const;
    // The level history of "LvlStatList" (records appended after the first).
    void ReadLevelHistory(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    CTavArrayList<CQDSSpecialAbility> m_lstSpecialAbilities;
    // The combat information the character sheet shows (owned; made on first save or read).
    std::unique_ptr<CQDCombatInformation> m_pCombatInformation;
    // ---- Combat summary and character sheet values ----
    // Rebuilds the combat summary from scratch.
    void UpdateCombatInformation();
    // Fills the groups of the mask (CQDSSheetValues bits) into the snapshot; other groups stay.
    void FillSheetValues(uint32_t a_nMask, CQDSSheetValues& r_sheet);
    // ---- Game-master control: possessed by a game master, scripts switched off by one ----
    int32_t m_bPossessedByGameMaster = 0;
    int32_t m_bScriptsOffByGameMaster = 0;

    // ---- Alignment, level-up validation, applying levels and automatic level-up ----
    // The answers of a refused level-up (talk table string references); 0 is accepted.
    static constexpr uint32_t kLevelUpNotAllowed = 57924;
    static constexpr uint32_t kLevelUpBadSkill = 63815;
    static constexpr uint32_t kLevelUpSkillTooHigh = 66165;
    static constexpr uint32_t kLevelUpTooManySkillPoints = 66155;
    static constexpr uint32_t kLevelUpFeatRequirements = 66182;
    static constexpr uint32_t kLevelUpTooManyFeats = 66222;
    static constexpr uint32_t kLevelUpHitDieTooHigh = 3109;
    static constexpr uint32_t kLevelUpBadAbility = 63761;
    // Law-chaos band 2 lawful, 1 neutral, 3 chaotic; good-evil 4 good, 1 neutral, 5 evil.
    int32_t GetLawChaosBand() const;
    int32_t GetGoodEvilBand() const;
    // Both values on their band's anchor (100, 50 or 0).
    int GetIsAlignmentExact() const;
    // Clamps to 0..100; a value entering another band lands on its middle. 1 when a band changed.
    int ChangeAlignment(int32_t a_nGoodEvil, int32_t a_nLawChaos);
    // a_nMode 0 both, 1 toward neutral, 2 lawful, 3 chaotic, 4 good, 5 evil; a_oidCauser the
    // invalid object for a shift the creature caused itself. Tells the player and bars or frees
    // class entries.
    void AdjustAlignment(uint8_t a_nMode, int32_t a_nAmount, uint32_t a_oidCauser);
    void SendAlignmentFeedback(uint16_t a_nNumber, uint32_t a_oidCauser, int32_t a_nFirst, int32_t a_nSecond) const;
    int CanTakeClass(uint8_t a_nClass) const;
    // The class's prerequisite table; a table name that is no plain resource name fails.
    int MeetsClassPrerequisites(const CQDClass* a_pClass) const;
    // The record comes from a client: every field is checked. 0 when accepted, and then the level
    // is applied and the history owns the record; otherwise a string reference above and nothing
    // changed (the record stays the caller's).
    uint32_t ValidateLevelUp(CQDSLevelStats* a_pRecord, uint8_t a_nDomain1, uint8_t a_nDomain2, uint8_t a_nSchool);
    int CanTakeFeatAtLevelUp(uint16_t a_nFeat, const CQDSLevelStats* a_pRecord, uint8_t a_nSchool) const;
    int CanUseSkillAtLevelUp(uint16_t a_nSkill, const CQDSLevelStats* a_pRecord) const;
    // a_bRecordClass: ask about the record's class (a new class counts at class level 0).
    uint8_t GetSpellSlotsAtLevelUp(uint8_t a_nEntry, uint8_t a_nLevel, const CQDSLevelStats* a_pRecord,
                                   uint8_t a_nSchool, int a_bRecordClass) const;
    // The largest hit die a level of the class may gain; 0 for a class the rules lack.
    uint8_t GetHitDie(uint8_t a_nEntry, uint8_t a_nClass) const;
    // r_pAmounts: six ability increases (Strength..Charisma) of the feats and of one class-37 level.
    static void GetFeatAbilityBonuses(const CTavArrayList<uint16_t>& a_lstFeats, int32_t* r_pAmounts,
                                      int32_t a_nClass37Level);
    // One level chosen from a package (255: the starting package) for class a_nClass (255: the
    // first entry's). True when a level was gained; every failure is logged.
    bool AutoLevelUp(uint8_t a_nClass, int a_bReadyAllSpells, uint8_t a_nPackage);
    int CanTakeFeatWithSlots(uint16_t a_nFeat, int32_t a_nGeneralSlots, int32_t a_nBonusSlots,
                             const CTavArrayList<uint16_t>& a_lstChosen) const;
    int MeetsFeatRequirements(uint16_t a_nFeat, const CTavArrayList<uint16_t>* a_pPending) const;
    // Fills the preparing entries' empty and duplicate slots from their packages; always 1.
    int MemorizePackageSpells(int a_bReady);
    // The movement bonus of feats 485, 486 and 488.
    int32_t m_bMovementBonus = 0;
    float m_fMovementBonus = 0.0f;
    // Takes a spell out of the entry's known list, its prepared slots of that level and the quick bar.
    void ForgetSpell(uint8_t a_nEntry, uint8_t a_nLevel, uint32_t a_nSpell);
    void UpdateMovementBonus();
    // Queues the unequipping of what the creature may no longer wear after losing a level.
    void UnequipItemsAfterLevelLoss();
    // Searches: 1 on the creature built for a player from the temporary "TEMP_CHAR" resource.
    int32_t m_bTemporaryCharacter = 0;

private:
    // The rules object in use; null while there is none.
    static const CQDRules* Rules();
    // The owner's effect bonus for the ability; 0 without an owner.
    int32_t GetEffectAbilityBonus(uint8_t a_nAbility) const;
    // The effective score from the base score, race and effects; 3 at least.
    uint8_t ComputeAbilityScore(uint8_t a_nAbility) const;
    // Stores the base score and the modifier with the setter's side effects; constitution keeps
    // the current hit points in step with the maximum when a_bAdjustHitPoints is set.
    int8_t SetAbilityBase(uint8_t a_nAbility, uint8_t a_nScore, int a_bAdjustHitPoints);
    // Held (or paralysed) creatures have dexterity 3.
    bool IsHeld() const;
    // The armour class of the worn body armour; -1 without any.
    int32_t GetBodyArmorClass() const;
    // The player who controls the owner, or null.
    CQDSPlayer* ControllingPlayer() const;
    // False only when a player controls the owner and lacks the expansion.
    bool HasExpansion(uint8_t a_nExpansion) const;
    // Feedback a_nNumber with the value as its integer to the player.
    void SendFeedback(uint16_t a_nNumber, int32_t a_nValue, CQDSPlayer* a_pPlayer) const;
    // 1 fortitude, 2 reflex, 3 will.
    int8_t BaseSave(int a_nSave) const;
    // The last uses record of the feat, null when none.
    CQDSFeatUses* FindFeatUses(uint16_t a_nFeat) const;
    // The server's maximum character level and level-loss floor (the options' defaults without
    // options).
    static int32_t MaxCharacterLevel();
    static int32_t LevelLossFloor();
};
