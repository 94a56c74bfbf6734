// What attack execution and damage ask of neighbours whose own parts are still to come: the
// nearest hostile creature, the reputation consequence of an attack, the round's equip moments,
// the spell that an on-hit property casts and the difficulty rules. The defaults are the least answers; the owning subsystem (or a test)
// installs a table that overrides them.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CQDSCreature;
class CQDSObject;
class CQDItemProperty;

class CQDSCombatSeams {
public:
    virtual ~CQDSCombatSeams() = default;
    // The nearest hostile creature within the range other than the excluded object; a_bMustReach
    // asks for one the creature can walk to. The invalid id when there is none.
    virtual uint32_t GetNearestEnemy(CQDSCreature* a_pCreature, float a_fRange, uint32_t a_oidExcluded,
                                     int a_bMustReach);
    // Kind 0: a weapon attack of the attacker on the victim.
    virtual void AdjustReputationForAttack(uint32_t /*a_oidVictim*/, uint32_t /*a_oidAttacker*/, int32_t /*a_nKind*/) {}
    // The round's equip and unequip moments; 1 on success.
    virtual int DoEquipItem(CQDSCreature* a_pCreature, uint32_t a_oidItem, uint32_t a_nSlot);
    virtual int DoUnequipItem(CQDSCreature* a_pCreature, uint32_t a_oidItem, uint32_t a_oidRepository, uint8_t a_nX,
                              uint8_t a_nY);
    // The spell that an on-hit cast property names ("SpellIndex" of its subtype row); -1 for none.
    virtual int32_t GetOnHitSpell(const CQDItemProperty& /*a_property*/) { return -1; }
    virtual CTavString GetSpellImpactScript(int32_t /*a_nSpell*/) { return CTavString(); }
    // A rule of the current difficulty setting.
    virtual int GetDifficultyRule(int32_t a_nRule);
    // The appearance's "haslegs" and "hasarms".
    virtual int GetHasLegs(CQDSCreature* a_pCreature);
    virtual int GetHasArms(CQDSCreature* a_pCreature);
};

// The table in use: least bodies until one is installed. Not owned; null restores the least bodies.
CQDSCombatSeams& GetCombatSeams();
void SetCombatSeams(CQDSCombatSeams* a_pSeams);
