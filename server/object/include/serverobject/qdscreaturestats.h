// CQDSCreatureStats: a creature's statistics as far as the object base, the effects and the
// creature ask them: feats, class entries, immunities, names, faction, and the statistics' part of
// the creature's file. The creature statistics subsystem fills this class in.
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
// "PerceptionList"; "CombatRoundData" belongs to the combat round, which is not built yet.
#pragma once

#include <cstdint>

#include "tavbase/resref.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CQDSCreature;
class CResGFF;
struct CResGFFStructRef;

class CQDSCreatureStats {
public:
    static constexpr int kClassEntries = 3;

    struct ClassEntry {
        uint8_t m_nClass = 0xff;
        uint8_t m_nLevel = 0;
        uint8_t m_nNegativeLevels = 0;
    };

    explicit CQDSCreatureStats(CQDSCreature* a_pOwner = nullptr) : m_pOwner(a_pOwner) {}
    virtual ~CQDSCreatureStats() = default;
    CQDSCreatureStats(const CQDSCreatureStats&) = delete;
    CQDSCreatureStats& operator=(const CQDSCreatureStats&) = delete;

    // ---- The statistics' part of the creature's file ----
    // 0 on success. a_pAppearanceType receives "Appearance_Type" (the creature keeps it in its
    // appearance record); a_bSavedState: the structure is a saved creature, not a blueprint.
    virtual int ReadStatsFromGff(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, uint16_t* a_pAppearanceType,
                                 int a_bSavedState, int a_nUnused, int a_bFlag);
    // 1 on success.
    virtual int SaveStatsToGff(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, uint16_t a_nAppearanceType);
    // "ClassList"; 1 on success.
    virtual int ReadClassLists(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_nUnused);
    // The values computed from the others; the statistics subsystem fills these in.
    virtual void ComputeDerivedValues() {}
    virtual void RefreshSpellLevel(uint8_t /*a_nLevel*/) {}
    // Refreshes the cached modifier of the ability (0 STR .. 5 CHA).
    virtual void RefreshAbilityModifier(uint8_t /*a_nAbility*/) {}
    // Recomputes the spell slots that depend on an ability (3 INT, 4 WIS, 5 CHA).
    virtual void RecomputeSpellSlots(uint8_t /*a_nAbility*/) {}
    // Whether the creature may use the skill; the statistics subsystem answers.
    virtual int CanUseSkill(uint8_t /*a_nSkill*/) const { return 0; }
    // The number of class entries in use.
    uint8_t GetNumClasses() const { return m_nNumClasses; }
    // The two domains of a class entry; 0xff for none.
    virtual uint8_t GetDomain1(uint8_t /*a_nEntry*/) const { return 0xff; }
    virtual uint8_t GetDomain2(uint8_t /*a_nEntry*/) const { return 0xff; }
    // Memorized spell slots of a class entry at a spell level; 1 and the slot's spell, metamagic
    // and domain flag when the slot holds a spell.
    virtual int32_t GetNumMemorizedSpellSlots(uint8_t /*a_nEntry*/, uint8_t /*a_nLevel*/) const { return 0; }
    virtual int GetMemorizedSpellInSlot(uint8_t /*a_nEntry*/, uint8_t /*a_nLevel*/, int32_t /*a_nSlot*/,
                                        int32_t& /*r_nSpell*/, uint8_t& /*r_nMetaType*/, uint8_t& /*r_nDomain*/) const
    {
        return 0;
    }
    // Known spells of a class entry at a spell level; -1 outside the list.
    virtual int32_t GetNumKnownSpells(uint8_t /*a_nEntry*/, uint8_t /*a_nLevel*/) const { return 0; }
    virtual int32_t GetKnownSpell(uint8_t /*a_nEntry*/, uint8_t /*a_nLevel*/, int32_t /*a_nIndex*/) const { return -1; }

    // 1 when the feat is in the feat list or the bonus feat list.
    virtual int HasFeat(uint16_t a_nFeat) const;
    // Class id of an entry; 0xff for an entry that does not exist.
    virtual uint8_t GetClass(uint8_t a_nEntry) const;
    // Level of an entry, the drained levels taken off with a_bSubtractDrain; 0 when none.
    virtual uint8_t GetClassLevel(uint8_t a_nEntry, int a_bSubtractDrain) const;
    // Sum of the levels of the entries of that class id (drain not taken off).
    int32_t GetLevelInClass(uint8_t a_nClassId) const;
    // 1 when an immunity effect covers the type against that creature.
    virtual int GetEffectImmunity(uint8_t /*a_nImmunityType*/, CQDSCreature* /*a_pVersus*/) { return 0; }

    CTavArrayList<uint16_t> m_lstFeats;
    CTavArrayList<uint16_t> m_lstBonusFeats;
    ClassEntry m_aClasses[kClassEntries];
    uint8_t m_nNumClasses = 0;
    // "FactionID"; the second faction id that counts when the creature's master offends it.
    int32_t m_nFactionId = 0;
    int32_t m_nSecondFactionId = 0;
    // "IsDM": a game master's creature; "IsPC": a player character.
    int32_t m_bIsDM = 0;
    int32_t m_bIsPC = 0;

    CQDSCreature* m_pOwner;
    // The faction the creature came from, and the one it had before a domination.
    int32_t m_nOriginalFactionId = 0;
    int32_t m_nPreDominationFactionId = 0;
    uint8_t m_nRace = 0;
    uint8_t m_nGender = 0;
    CTavLocString m_sFirstName;
    CTavLocString m_sLastName;
    CResRef m_cConversation;
    CResRef m_cPortrait;
    int32_t m_bInterruptable = 1;
    uint8_t m_nMovementRate = 0;
    float m_fWalkRate = 2.0f;
    float m_fRunRate = 4.0f;
    uint8_t m_nBodyBag = 0;
    CTavString m_sAnimalCompanionName;
    CTavString m_sFamiliarName;
};
