// CQDCombatInformation: a creature's combat numbers as the client shows them (attacks, modifiers
// of both hands, critical ranges, spell resistance, equipped weapons, conditional attack and
// damage modifiers). The server builds it, stores it in character files and sends it to the
// controlling player when it differs from the copy last sent.
//
// GFF form: a Struct field "CombatInfo" (struct id 0xCAAA) in the parent struct, holding
//   "NumAttacks" BYTE | "OnHandAttackMod" "OnHandDamageMod" "OffHandAttackMod" "OffHandDamageMod"
//   CHAR | "SpellResistance" "ArcaneSpellFail" "ArmorCheckPen" "UnarmedDamDice" "UnarmedDamDie"
//   "OnHandCritRng" "OnHandCritMult" "OffHandWeaponEq" "OffHandCritRng" "OffHandCritMult" BYTE |
//   "LeftEquip" "RightEquip" DWORD | creature weapon i = 0..2: dice, die BYTE under the labels
//   that start i characters into "CreatureDice" / "CreatureDie" ("reatureDice", "eatureDie") |
//   "LeftString" "RightString" CTavString | "DamageDice" "DamageDie" BYTE |
//   "AttackList" List of 0xAAEE { "Modifier" CHAR, "WeaponWield" "VersusLawChaos"
//   "VersusGoodEvil" "VersusRace" BYTE } (the modifier type is not stored) |
//   "DamageList" List of 0xDDEE { "Modifier" CHAR, "ModifierType" "WeaponWield" "VersusLawChaos"
//   "VersusGoodEvil" "VersusRace" BYTE }
//
// Ownership: the record owns its modifier entries and both lists.
#pragma once

#include <cstdint>

#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;

// One conditional attack or damage modifier.
class CQDCombatModifier {
public:
    static constexpr uint8_t kVersusAnyRace = 28;

    CQDCombatModifier() = default;

    bool operator==(const CQDCombatModifier& a_other) const = default;

    int8_t m_nModifier = 0;
    uint8_t m_nModifierType = 0;
    uint8_t m_nWeaponWield = 0;
    uint8_t m_nVersusLawChaos = 0;
    uint8_t m_nVersusGoodEvil = 0;
    uint8_t m_nVersusRace = kVersusAnyRace;
};

class CQDCombatInformation {
public:
    static constexpr uint32_t kInvalidObjectId = 0x7f000000;
    static constexpr uint32_t kStructId = 0xCAAA;
    static constexpr uint32_t kAttackStructId = 0xAAEE;
    static constexpr uint32_t kDamageStructId = 0xDDEE;
    static constexpr int kCreatureWeapons = 3;

    CQDCombatInformation();
    // A copy made through the assignment below (the two texts and the damage dice stay default).
    CQDCombatInformation(const CQDCombatInformation& a_other);
    ~CQDCombatInformation();

    // Adds the "CombatInfo" struct to the parent; 1 (0 when the struct cannot be added).
    int SaveData(CResGFF* a_pGFF, CResGFFStructRef* a_pParent) const;
    // Reads the "CombatInfo" struct of the parent, appending its modifiers to the lists; 0 (the
    // record unchanged) when the parent has none.
    int LoadData(CResGFF* a_pGFF, CResGFFStructRef* a_pParent);

    // Whether the records differ in what the client is sent: everything but the two texts and the
    // damage dice and die.
    int operator!=(const CQDCombatInformation& a_other) const;
    // Copies exactly the fields the inequality compares, the lists as new copies of the entries.
    CQDCombatInformation& operator=(const CQDCombatInformation& a_other);

    void ClearModifiers();

    uint8_t m_nNumAttacks;
    int8_t m_nOnHandAttackModifier;
    int8_t m_nOnHandDamageModifier;
    int8_t m_nOffHandAttackModifier;
    int8_t m_nOffHandDamageModifier;
    uint8_t m_nSpellResistance;
    uint8_t m_nArcaneSpellFailure;
    uint8_t m_nArmorCheckPenalty;
    uint8_t m_nUnarmedDamageDice;
    uint8_t m_nUnarmedDamageDie;
    uint8_t m_nCreatureDamageDice[kCreatureWeapons];
    uint8_t m_nCreatureDamageDie[kCreatureWeapons];
    // Shown beside the creature weapons' dice; not part of the file form.
    int8_t m_nCreatureDamageModifier[kCreatureWeapons];
    uint8_t m_nOnHandCriticalRange;
    uint8_t m_nOnHandCriticalMultiplier;
    // Only the low byte is stored.
    int32_t m_bOffHandWeaponEquipped;
    uint8_t m_nOffHandCriticalRange;
    uint8_t m_nOffHandCriticalMultiplier;
    CTavArrayList<CQDCombatModifier*> m_lstAttackModifiers;
    CTavArrayList<CQDCombatModifier*> m_lstDamageModifiers;
    uint32_t m_oidRightEquipped;
    uint32_t m_oidLeftEquipped;
    CTavString m_sRightEquippedText;
    CTavString m_sLeftEquippedText;
    uint8_t m_nDamageDice;
    uint8_t m_nDamageDie;
};
