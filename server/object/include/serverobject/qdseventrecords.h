// The records that queued AI events carry for their receivers, each with its GFF form (written into
// the struct the caller gives; the queue names the struct, see serveraimaster.h):
//
//   CQDSSpellScriptData  (events 8, 19)  "SpellId" INT, "CasterId" DWORD, "TargetId" DWORD, "AreaId" DWORD,
//                                    "ItemId" DWORD, "FeatId" WORD, "Script" CTavString,
//                                    "TargetPosX", "TargetPosY", "TargetPosZ" FLOAT
//   CQDSAttackRecord (events 15, 21) "AttackGroup" BYTE, "ToHitRoll" BYTE, "ToHitModifier" INT,
//                                    "AttackResult" BYTE, "CriticalThreat" BYTE,
//                                    "DamageList" List of 0x6660 { "Damage" INT }, one per damage type,
//                                    "WeaponAttackType" BYTE, "AttackType" WORD, "RangedAttack" BYTE,
//                                    "RangedTargetX", "RangedTargetY", "RangedTargetZ" FLOAT,
//                                    "AmmoItem" DWORD, "AttackDebugText" CTavString
//   CQDSBodyBagRecord (event 17)     "BodyBagId" DWORD, "PositionX", "PositionY", "PositionZ" FLOAT
//
// Event 18 carries a CQDSDelayedAction (serverworld/qdsdelayedaction.h).
//
// Missing fields load as 0 (ids as the invalid object). The creature, combat and world-object
// subsystems fill these records in and read them; here they are what the queue keeps and saves.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;

class CQDSSpellScriptData {
public:
    // 1 (0 without a GFF or struct, or when a write fails).
    int SaveData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const;
    int LoadData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);

    int32_t m_nSpellId = -1;
    uint32_t m_oidCaster = 0x7f000000;
    uint32_t m_oidTarget = 0x7f000000;
    uint32_t m_oidArea = 0x7f000000;
    uint32_t m_oidItem = 0x7f000000;
    // 65535: no feat.
    uint16_t m_nFeatId = 0xffff;
    CTavString m_sScript;
    float m_vTargetPosition[3] = {};
};

class CQDSAttackRecord {
public:
    static constexpr int kDamageTypes = 13;
    static constexpr uint32_t kDamageStructId = 0x6660;

    int SaveData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const;
    // A "DamageList" longer than kDamageTypes is read up to kDamageTypes.
    int LoadData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);

    uint8_t m_nAttackGroup = 0;
    uint8_t m_nToHitRoll = 0;
    int32_t m_nToHitModifier = 0;
    uint8_t m_nAttackResult = 0;
    uint8_t m_bCriticalThreat = 0;
    int32_t m_aDamage[kDamageTypes] = {};
    // What the attacked creature and the projectile broadcast read: the weapon attack type (1 and
    // 6 right hand, 2 left hand, 3-5 creature weapons, 7 and 8 arms), the special attack code, a
    // ranged attack's flag, target point and ammunition (or thrown weapon), and the debug text.
    uint8_t m_nWeaponAttackType = 0;
    uint16_t m_nAttackType = 0;
    uint8_t m_bRangedAttack = 0;
    float m_vRangedTarget[3] = {};
    uint32_t m_oidAmmoItem = 0x7f000000;
    CTavString m_sAttackDebugText;
    // The projectile's flight time in milliseconds (the attack's reaction delay); not saved, so a
    // record read back from a saved game shows its projectile landing at once.
    uint32_t m_nReactionDelay = 0;
    // What the attacker's feedback shows of the resolved attack; not saved either (a record read
    // back from a saved game shows these as 0).
    uint8_t m_nThreatRoll = 0;
    uint8_t m_nAttackMode = 0;
    uint8_t m_nConcealment = 0;
    uint8_t m_bSneakAttack = 0;
    uint8_t m_bDeathAttack = 0;
    uint8_t m_bCoupDeGrace = 0;
};

class CQDSBodyBagRecord {
public:
    int SaveData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const;
    int LoadData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);

    uint32_t m_oidBodyBag = 0x7f000000;
    float m_vPosition[3] = {};
};
