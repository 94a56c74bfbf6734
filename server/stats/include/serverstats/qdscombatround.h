// CQDSCombatRound and CQDSAttackData: a creature's combat round and the record of one attack of
// it. The round holds 50 attack records indexed by attack number, the index of the current attack,
// the counters of the off-hand and extra attacks taken this round and the object the creature
// dodges this round. The attack, armour class and damage rules read the current attack's weapon
// attack type, attack type and ranged flag, append their breakdown texts to its debug texts and
// advance the two counters.
//
// The round's timing, scheduling and file part come with the combat round itself; what is here is
// the part the statistics need, under the names the round keeps.
//
// Ownership: the creature owns its round; the round only points back at its creature.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"
#include "tavbase/tavstring.h"

class CQDSCreature;

class CQDSAttackData {
public:
    // Weapon attack types: which hand or natural weapon makes the attack.
    static constexpr uint8_t kOnHand = 1;
    static constexpr uint8_t kOffHand = 2;
    static constexpr uint8_t kCreatureWeapon1 = 3;
    static constexpr uint8_t kCreatureWeapon2 = 4;
    static constexpr uint8_t kCreatureWeapon3 = 5;
    static constexpr uint8_t kExtraOnHand = 6;
    static constexpr uint8_t kUnarmed = 7;
    static constexpr uint8_t kExtraUnarmed = 8;
    // Attack result of a critical hit.
    static constexpr uint8_t kResultCritical = 3;

    void Reset();

    uint8_t m_nAttackGroup = 255;
    // A record that no round filled in stands for a plain right-hand attack.
    uint8_t m_nWeaponAttackType = kOnHand;
    // The attacker's combat mode when the attack was made.
    uint8_t m_nAttackMode = 0;
    int32_t m_bRangedAttack = 0;
    int32_t m_bSneakAttack = 0;
    int32_t m_bDeathAttack = 0;
    uint8_t m_nAttackResult = 0;
    // 0 a normal attack, else a special attack code (feat ids; 65000-65003 of the round itself).
    uint16_t m_nAttackType = 0;
    CTavString m_sAttackDebugText;
    CTavString m_sDamageDebugText;
};

class CQDSCombatRound {
public:
    static constexpr int kAttacks = 50;
    // The attack of opportunity.
    static constexpr uint16_t kAttackOfOpportunity = 65002;

    explicit CQDSCombatRound(CQDSCreature* a_pOwner) : m_pOwner(a_pOwner) {}

    // The record of an attack number; the current one for an index past the records.
    CQDSAttackData* GetAttack(uint8_t a_nIndex);
    CQDSAttackData* GetCurrentAttack() { return GetAttack(m_nCurrentAttack); }
    // The item that makes attacks of the weapon attack type: the right hand for 1 and 6, the
    // off-hand weapon for 2, creature weapon slots 0-2 for 3-5, the gloves for 7 and 8; the
    // invalid id for an empty slot or another type.
    uint32_t GetCurrentAttackWeapon(uint8_t a_nWeaponAttackType) const;
    // The left-hand item; with the left hand empty the right-hand item when it is a double weapon.
    uint32_t GetOffHandWeapon() const;

    CQDSAttackData m_aAttacks[kAttacks];
    uint8_t m_nCurrentAttack = 0;
    int32_t m_nOffHandTaken = 0;
    int32_t m_nExtraTaken = 0;
    uint32_t m_oidDodgeTarget = QD_OBJECT_INVALID;
    CQDSCreature* m_pOwner;
};
