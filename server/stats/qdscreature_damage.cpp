// What a hit does: the rolled damage with the defender's feats against it, the killing blow and
// instant kills, the on-hit spells of weapons, armour and shields, the extra attacks a kill or a
// kick earns, and the feat and called attacks that a record carries as its special attack code.
// Nothing is applied here: effects, impacts and feedback wait in the attack record for its events.
#include <algorithm>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "platform/crtrand.h"
#include "qdscombatinternal.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdseventrecords.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitem.h"
#include "tavbase/twoda.h"

using namespace qdscombat;

namespace qdsdamage_impl {

// The effect, property and feat numbers below are compared or stored as plain numbers, while the
// slot values are single bits. That is why LauncherAmmunitionSlot can return 0 for "no
// ammunition": no slot has that value.
constexpr uint16_t kDmgEffectDeath = 19;
constexpr uint16_t kDmgEffectKnockdown = 20;
constexpr uint16_t kDmgEffectState = 8;
constexpr uint16_t kDmgEffectAbilityDecrease = 37;
constexpr uint16_t kDmgEffectMovementDecrease = 29;
constexpr uint16_t kDmgEffectAttackDecrease = 11;
constexpr uint16_t kDmgEffectDisarm = 87;
constexpr uint16_t kDmgPropertyOnHitCast = 82;
constexpr uint16_t kDmgFeatDefensiveRoll = 223;
constexpr uint16_t kDmgFeatEpicDodge = 856;
constexpr uint16_t kDmgFeatCripplingStrike = 222;
constexpr uint16_t kDmgFeatCircleKick = 409;
constexpr uint16_t kDmgFeatGreatCleave = 391;
constexpr uint16_t kDmgFeatCleave = 6;
constexpr uint16_t kDmgFeatCriticalImmunity = 896;
constexpr uint8_t kDmgImmunityCritical = 31;
constexpr uint16_t kDmgSkillDiscipline = 3;
constexpr uint8_t kDmgSaveFortitude = 1;
constexpr uint8_t kDmgSaveReflex = 2;
constexpr uint32_t kDmgSlotArmour = 0x2;
constexpr uint32_t kDmgSlotHide = 0x20000;
constexpr uint32_t kDmgSlotArrows = 0x800;
constexpr uint32_t kDmgSlotBullets = 0x1000;
constexpr uint32_t kDmgSlotBolts = 0x2000;

// Judges the record as it stands at the time of the call. ResolveDamage and the follow-ups may
// rewrite m_nAttackResult, so later steps ask again instead of keeping an earlier answer.
bool DmgIsHit(const CQDSAttackData& a_attack)
{
    return CQDSCreature::GetAttackResultIsHit(&a_attack) != 0;
}

// Queues one message on the attack record. The number goes into integer 0, and the object id is
// stored when a valid one is given, so a message without a subject carries no id. The record is
// handed over as a raw pointer and must not be deleted by the caller.
void DmgAddFeedback(CQDSAttackData& r_attack, uint16_t a_nNumber, uint8_t a_nKind = 13,
                 uint32_t a_oidObject = QD_OBJECT_INVALID)
{
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->m_nType = a_nKind;
    l_pRecord->SetInteger(0, a_nNumber);
    if (a_oidObject != QD_OBJECT_INVALID) {
        l_pRecord->SetObjectID(0, a_oidObject);
    }
    r_attack.m_lstFeedback.Add(l_pRecord);
}

// An effect for the target, made by the attacker; duration type 0 instant, 1 temporary, 2 permanent.
CGameEffect* DmgNewEffect(uint16_t a_nType, uint16_t a_nDurationType, float a_fDuration, uint32_t a_oidCreator)
{
    // The integer slots are sized here, so callers may set integers 0 to 7 straight afterwards.
    // Until the caller adds the result to a list of the attack record, nothing holds it.
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = a_nType;
    l_pEffect->SetDurationType(a_nDurationType);
    l_pEffect->m_fDuration = a_fDuration;
    l_pEffect->SetNumIntegers(8);
    l_pEffect->SetCreator(a_oidCreator);
    return l_pEffect;
}

// Queues a death effect with instant duration. The kind ends up in integer 0: a devastating
// critical and attack type 296 pass 1, a coup de grace passes 0.
void DmgAddInstantKill(CQDSAttackData& r_attack, uint32_t a_oidCreator, int32_t a_nKind)
{
    CGameEffect* l_pEffect = DmgNewEffect(kDmgEffectDeath, 0, 0.0f, a_oidCreator);
    l_pEffect->SetInteger(0, a_nKind);
    l_pEffect->SetInteger(1, 1);
    r_attack.m_lstOnHitEffects.Add(l_pEffect);
}

// A creature without stats counts as having no feats, so callers need no null test of their own.
bool DmgHasFeat(const CQDSCreature& a_creature, uint16_t a_nFeat)
{
    return a_creature.m_pStats != nullptr && a_creature.m_pStats->HasFeat(a_nFeat) != 0;
}

// Either source is enough: an immunity effect that holds against this attacker, or the feat. A
// target without stats is not immune.
bool DmgIsCriticalImmune(CQDSCreature& r_target, CQDSCreature& r_attacker)
{
    return r_target.m_pStats != nullptr && (r_target.m_pStats->GetEffectImmunity(kDmgImmunityCritical, &r_attacker) != 0 ||
                                            DmgHasFeat(r_target, kDmgFeatCriticalImmunity));
}

// Falls back to 0 without stats, which lets the difficulty and level comparisons below run
// unguarded.
int32_t DmgLevel(const CQDSCreature& a_creature)
{
    return a_creature.m_pStats != nullptr ? a_creature.m_pStats->GetLevel(0) : 0;
}

int32_t DmgAbilityMod(const CQDSCreature& a_creature, uint8_t a_nAbility)
{
    return a_creature.m_pStats != nullptr ? a_creature.m_pStats->GetAbilityMod(a_nAbility) : 0;
}

// Leaves out the square root, so compare the result with a squared range. Height counts too:
// offsets of 6, 8 and 0 give 36 + 64 + 0 = 100, which is a distance of 10.
float DmgDistanceSquared(const CQDSObject& a_one, const CQDSObject& a_two)
{
    float l_fSum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float l_fDelta = a_one.m_vPosition[i] - a_two.m_vPosition[i];
        l_fSum += l_fDelta * l_fDelta;
    }
    return l_fSum;
}

// A failed saving throw (0) lets the special attack work; saved and immune both resist.
bool DmgFailsSave(CQDSCreature& r_target, uint8_t a_nSave, int32_t a_nDC, uint32_t a_oidVersus)
{
    // The difficulty is clamped before the cast because a negative sum would wrap: -3 as an
    // unsigned 16-bit number is 65533, a save nobody could make.
    return r_target.SavingThrowRoll(a_nSave, static_cast<uint16_t>(std::clamp(a_nDC, 0, 65535)), 0, a_oidVersus, 1,
                                    0, 1) == 0;
}

// The target resists by discipline against the to-hit total.
bool DmgResistsByDiscipline(CQDSCreature& r_target, CQDSCreature& r_attacker, const CQDSAttackData& a_attack)
{
    const int32_t l_nRank = r_target.m_pStats != nullptr ? r_target.m_pStats->GetSkillRank(kDmgSkillDiscipline, &r_attacker, 0) : 0;
    // The remainder plus 1 is a die of 1 to 20, and a tie goes to the defender. With rank 5 and a
    // die of 12 the target has 18 - 1 = 17, which resists a roll of 10 with modifier 7.
    return l_nRank + 1 + qdv::CrtRand() % 20 >= a_attack.m_nToHitRoll + a_attack.m_nToHitMod;
}

// The ammunition slot of a launcher, 0 for other weapons.
uint32_t LauncherAmmunitionSlot(int32_t a_nBaseItem)
{
    switch (a_nBaseItem) {
    case 6: case 7: return kDmgSlotBolts;
    case 8: case 11: return kDmgSlotArrows;
    case 61: return kDmgSlotBullets;
    default: return 0;
    }
}

// Used for two decisions: whether the target's left-hand item is asked for an on-hit spell at all,
// and in AddOnHitSpell whether that spell is turned against the attacker. A new shield type has to
// be listed here for both.
bool DmgIsShield(int32_t a_nBaseItem)
{
    return a_nBaseItem == 14 || a_nBaseItem == 56 || a_nBaseItem == 57;
}

// The rules' entry of the spell an on-hit cast property casts: the "SpellIndex" of the property's
// subtype row in the subtype table that "ItemPropDef" names for its type, with its id in r_nSpell.
// Null when a table, the cell or the spell is missing.
const CQDSpell* DmgOnHitSpell(const CQDItemProperty& a_property, int32_t& r_nSpell)
{
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    const C2DA* l_pDefinitions = l_pTables != nullptr ? l_pTables->m_pItemPropDef.get() : nullptr;
    CTavString l_sSubtypes;
    // The order of these tests matters. The table is checked before it is read, and the third test
    // fills l_sSubtypes, which the fourth then checks before it is used as a table name.
    if (l_pDefinitions == nullptr || g_pRules->m_pSpellArray == nullptr ||
        l_pDefinitions->GetCTavStringEntry(a_property.m_nPropertyName, CTavString("SubTypeResRef"), l_sSubtypes) == 0 ||
        !IsPlainResourceName(l_sSubtypes)) {
        return nullptr;
    }
    const C2DA* l_pSubtypes = l_pTables->GetCached2DA(l_sSubtypes, 0);
    if (l_pSubtypes == nullptr ||
        l_pSubtypes->GetINTEntry(a_property.m_nSubType, CTavString("SpellIndex"), r_nSpell) == 0) {
        return nullptr;
    }
    // r_nSpell may already hold a number when the spell itself is missing, so callers must go by
    // the returned pointer and not by the id.
    return g_pRules->m_pSpellArray->GetSpell(r_nSpell);
}

// Queues at most one spell per item. An id that leads to no item, such as an empty slot, is simply
// passed over, so callers hand in slot contents unchecked.
void AddOnHitSpellOf(CQDSCreature& r_attacker, CQDSObject* a_pTarget, uint32_t a_oidItem)
{
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    CQDItemProperty l_property;
    if (l_pItem != nullptr && l_pItem->GetItemProperty(l_property, kDmgPropertyOnHitCast, 0) != 0) {
        r_attacker.AddOnHitSpell(a_pTarget, l_property, l_pItem);
    }
}

}  // namespace qdsdamage_impl

using namespace qdsdamage_impl;

// Works on the current attack record, whose result and sneak and death flags must be set
// beforehand, which is why the special attacks call ResolveAttackRoll first. The roll passes the
// target's defences, is stored in the record, and then the on-hit parts are added. The return
// value is the rolled amount without the elemental bonuses.
int32_t CQDSCreature::ResolveDamage(CQDSObject* a_pTarget)
{
    if (a_pTarget == nullptr || m_pStats == nullptr || m_pCombatRound == nullptr) {
        return 0;
    }
    CQDSCombatRound& r_round = *m_pCombatRound;
    CQDSAttackData& r_attack = *r_round.GetCurrentAttack();
    const int l_bOffHand = r_round.IsOffHandAttack();
    const int l_bCritical = r_attack.m_nAttackResult == CQDSAttackData::kResultCritical ? 1 : 0;
    // Attack type 882 spends its use before the roll and sets the last argument of GetDamageRoll,
    // the same one GetCanDamage sets to find out whether a weapon can hurt a target.
    const int l_bEstimate = r_attack.m_nAttackType == 882 ? 1 : 0;
    if (l_bEstimate != 0) {
        m_pStats->DecrementFeatRemainingUses(882);
    }
    int32_t l_nDamage = m_pStats->GetDamageRoll(a_pTarget, l_bOffHand, l_bCritical, r_attack.m_bSneakAttack,
                                                r_attack.m_bDeathAttack, l_bEstimate);
    CQDSCreature* l_pTarget = a_pTarget->AsServerCreature();
    if (l_pTarget != nullptr && l_pTarget->m_pStats != nullptr) {
        // Applies when the blow would leave less than 1 hit point: with 12 left, 12 damage
        // qualifies and 11 does not. The target also needs a remaining use and must not be
        // flat-footed.
        if (l_pTarget->GetCurrentHitPoints(0) - l_nDamage < 1 && DmgHasFeat(*l_pTarget, kDmgFeatDefensiveRoll) &&
            l_pTarget->m_pStats->GetFeatRemainingUses(kDmgFeatDefensiveRoll) > 0 && l_pTarget->GetFlatFooted() == 0) {
            // The damage itself is the difficulty, so heavier blows are harder to roll with. The
            // lower bound of 0 keeps a negative amount from wrapping in the cast.
            const uint8_t l_nSave = l_pTarget->SavingThrowRoll(kDmgSaveReflex, static_cast<uint16_t>(std::max(0, l_nDamage)),
                                                               0, m_idSelf, 1, kDmgFeatDefensiveRoll, 1);
            // The use is spent whether or not the save succeeds.
            l_pTarget->m_pStats->DecrementFeatRemainingUses(kDmgFeatDefensiveRoll);
            if (l_nSave != 0) {
                // Integer division rounds down, so 13 becomes 6.
                l_nDamage /= 2;
            }
        }
        // A target already in combat is exempt from the death attack's save, though the death
        // attack flag has still gone into the damage roll above.
        if (r_attack.m_bDeathAttack != 0 && l_pTarget->m_bInCombat == 0) {
            // Stays 0 when none of the attacker's classes is 30, so the difficulty then rests on
            // 10 plus the intelligence modifier.
            int32_t l_nAssassinLevel = 0;
            for (uint8_t i = 0; i < m_pStats->GetNumClasses(); ++i) {
                if (m_pStats->GetClass(i) == 30) {
                    l_nAssassinLevel = m_pStats->GetClassLevel(i, 1);
                }
            }
            // At class level 7 with an intelligence modifier of 3 the difficulty is 10 + 7 + 3 =
            // 20.
            const int32_t l_nDC = 10 + l_nAssassinLevel + DmgAbilityMod(*this, CQDSCreatureStats::kAbilityINT);
            if (l_pTarget->SavingThrowRoll(kDmgSaveFortitude, static_cast<uint16_t>(std::max(0, l_nDC)), 20, m_idSelf, 1,
                                           0, 1) == 0 &&
                l_pTarget->m_nConditionCode != 8) {
                // One die of six times the attacker's whole level, not the class level used for
                // the difficulty: a 4 at level 10 gives 40.
                AddTimedStateEffect(l_pTarget, (1 + qdv::CrtRand() % 6) * DmgLevel(*this));
            }
        }
        // Works once until m_bEpicDodgeUsed is cleared on the defender's combat round. A blow that
        // would do no damage does not use it up.
        if (l_nDamage > 0 && DmgHasFeat(*l_pTarget, kDmgFeatEpicDodge) && l_pTarget->m_pCombatRound != nullptr &&
            l_pTarget->m_pCombatRound->m_bEpicDodgeUsed == 0) {
            DmgAddFeedback(r_attack, 234, 2, l_pTarget->m_idSelf);
            // Turning the result into a miss makes the later hit tests fail, so the follow-ups and
            // special effects of this attack are dropped too.
            r_attack.m_nAttackResult = CQDSAttackData::kResultMiss;
            if (r_attack.m_bRangedAttack != 0) {
                // The shot's end point becomes the defender's own position, in keeping with the
                // new result.
                std::copy(l_pTarget->m_vPosition, l_pTarget->m_vPosition + 3, r_attack.m_vRangedTarget);
            }
            l_pTarget->m_pCombatRound->m_bEpicDodgeUsed = 1;
            // Leaves before AddDamage: the caller still gets the rolled number, but the record
            // receives neither this damage nor on-hit effects.
            return l_nDamage;
        }
    }
    if (a_pTarget->m_bPlot != 0) {
        l_nDamage = 0;
    }
    // The roll is stored under kind 12 before anything below asks for the total. A plot target
    // gets an entry of 0 and then leaves, skipping effect bonuses, on-hit effects and spells.
    r_attack.AddDamage(12, l_nDamage);
    if (a_pTarget->m_bPlot != 0) {
        return l_nDamage;
    }
    // The elemental bonuses of the effects go into the record's damage kinds; the physical ones
    // are already in the roll.
    GetTotalEffectBonus(kEffectBonusDamage, a_pTarget, 1, 0, 0, 0, 0xff, 0xff, l_bOffHand);
    // This test looks at the roll alone. A hit whose damage comes purely from elemental bonuses
    // gets no on-hit effect, yet the on-hit spells below are still queued for it.
    if (l_nDamage > 0) {
        ResolveOnHitEffect(a_pTarget, l_bCritical);
    }
    ResolveOnHitCastSpells(a_pTarget);
    // The total now includes the elemental bonuses, so this must stay below the
    // GetTotalEffectBonus call. A total of 0 still shows visuals.
    if (r_attack.GetTotalDamage(1) >= 0) {
        ResolveOnHitVisualEffects(a_pTarget);
    }
    return l_nDamage;
}

// The asking counterpart to the bonus step in ResolveDamage: it passes 0 for the third argument
// and uses the returned sum. A missing or plot target gives 0.
int32_t CQDSCreature::GetDamageBonusVersus(CQDSObject* a_pTarget)
{
    if (a_pTarget == nullptr || a_pTarget->m_bPlot != 0) {
        return 0;
    }
    return GetTotalEffectBonus(kEffectBonusDamage, a_pTarget, 0, 0, 0, 0, 0xff, 0xff, 0);
}

// Collects spells in a fixed order: the attacker's weapon or ammunition, then the target's armour
// or hide, then its shield. Nothing is cast here; AddOnHitSpell puts them on the current attack
// record.
void CQDSCreature::ResolveOnHitCastSpells(CQDSObject* a_pTarget)
{
    if (a_pTarget == nullptr || m_pCombatRound == nullptr) {
        return;
    }
    const CQDSAttackData& a_attack = *m_pCombatRound->GetCurrentAttack();
    uint32_t l_oidWeapon = m_pCombatRound->GetCurrentAttackWeapon(a_attack.m_nWeaponAttackType);
    // For a launcher the missile is what strikes, so the property is looked up on the ammunition
    // and the launcher's own is not consulted.
    if (const uint32_t l_nSlot = LauncherAmmunitionSlot(GetCombatItemBaseItem(l_oidWeapon)); l_nSlot != 0) {
        l_oidWeapon = EquippedItem(this, l_nSlot);
    }
    AddOnHitSpellOf(*this, a_pTarget, l_oidWeapon);
    CQDSCreature* l_pTarget = a_pTarget->AsServerCreature();
    // Other objects wear nothing that could answer, so for them the weapon's spell is all there
    // is.
    if (l_pTarget == nullptr) {
        return;
    }
    uint32_t l_oidArmour = EquippedItem(l_pTarget, kDmgSlotArmour);
    // The hide is a fallback for a creature without armour. Worn armour that lacks the property
    // still keeps the hide from being asked.
    if (l_oidArmour == QD_OBJECT_INVALID) {
        l_oidArmour = EquippedItem(l_pTarget, kDmgSlotHide);
    }
    AddOnHitSpellOf(*this, a_pTarget, l_oidArmour);
    const uint32_t l_oidLeft = EquippedItem(l_pTarget, kSlotLeftHand);
    // The left hand may also hold a second weapon, which must not answer as if it were a shield.
    if (DmgIsShield(GetCombatItemBaseItem(l_oidLeft))) {
        AddOnHitSpellOf(*this, a_pTarget, l_oidLeft);
    }
}

// Turns an item property into a spell impact on the current attack record. The item's base type,
// not its owner, decides who casts at whom, and so which of the two lists receives it.
void CQDSCreature::AddOnHitSpell(CQDSObject* a_pTarget, const CQDItemProperty& a_property, CQDSItem* a_pItem)
{
    if (a_pTarget == nullptr || a_pItem == nullptr || m_pCombatRound == nullptr) {
        return;
    }
    int32_t l_nSpell = -1;
    const CQDSpell* l_pSpell = DmgOnHitSpell(a_property, l_nSpell);
    // Checked before anything is allocated, so a property with an incomplete table entry leaves no
    // half-filled impact behind.
    if (l_pSpell == nullptr) {
        return;
    }
    CQDSAttackData& r_attack = *m_pCombatRound->GetCurrentAttack();
    auto* l_pImpact = new CQDSSpellScriptData;
    l_pImpact->m_nSpellId = l_nSpell;
    l_pImpact->m_oidItem = a_pItem->m_idSelf;
    l_pImpact->m_sScript = l_pSpell->m_sImpactScript;
    // An attacker that is in no area stores the invalid id, not whatever m_oidArea still holds.
    l_pImpact->m_oidArea = GetArea() != nullptr ? m_oidArea : QD_OBJECT_INVALID;
    const int32_t l_nBase = a_pItem->m_nBaseItem;
    if (DmgIsShield(l_nBase) || l_nBase == 16 || l_nBase == 73) {
        // Armour answers the blow: the wearer casts at the attacker.
        l_pImpact->m_oidCaster = a_pTarget->m_idSelf;
        l_pImpact->m_oidTarget = m_idSelf;
        std::copy(m_vPosition, m_vPosition + 3, l_pImpact->m_vTargetPosition);
        // The answers of armour and shields go into a separate list, because there the caster is
        // the target and not the attacker.
        r_attack.m_lstOnHitSpellScriptsOther.Add(l_pImpact);
    } else {
        l_pImpact->m_oidCaster = m_idSelf;
        l_pImpact->m_oidTarget = a_pTarget->m_idSelf;
        std::copy(a_pTarget->m_vPosition, a_pTarget->m_vPosition + 3, l_pImpact->m_vTargetPosition);
        r_attack.m_lstOnHitSpellScripts.Add(l_pImpact);
    }
}

namespace qdsdamage_impl {

// Killing blow, devastating critical and the ineffective weapon report, shared by both kinds.
void ResolveCommonFollowUps(CQDSCreature& r_attacker, CQDSObject& r_target, CQDSAttackData& r_attack)
{
    // Read once, after ResolveDamage has added its kinds. Nothing below changes the damage, so the
    // same total serves the kill test and the report of an ineffective weapon.
    const int32_t l_nTotal = r_attack.GetTotalDamage(1);
    CQDSCreature* l_pTarget = r_target.AsServerCreature();
    if (DmgIsHit(r_attack)) {
        if (l_pTarget != nullptr) {
            // Damage equal to the remaining hit points is enough: 8 against 8 kills. A coup de
            // grace counts whatever its damage, but immortal and plot creatures are spared either
            // way.
            if ((l_nTotal >= l_pTarget->GetCurrentHitPoints(0) || r_attack.m_bCoupDeGrace != 0) &&
                l_pTarget->m_bImmortal == 0 && l_pTarget->m_bPlot == 0) {
                r_attack.m_bKillingBlow = 1;
            }
        } else if (l_nTotal >= r_target.GetCurrentHitPoints(0) && r_target.m_bPlot == 0) {
            r_attack.m_bKillingBlow = 1;
        }
        // Considered when the damage alone has not already killed. Immunity to critical hits and
        // immortality both rule it out before a save is rolled.
        if (r_attack.m_nAttackResult == CQDSAttackData::kResultCritical && l_pTarget != nullptr &&
            r_attacker.m_pStats != nullptr &&
            r_attacker.m_pStats->GetWeaponDevastatingCritical(
                r_attacker.m_pCombatRound->GetCurrentAttackWeapon(r_attack.m_nWeaponAttackType)) != 0 &&
            !DmgIsCriticalImmune(*l_pTarget, r_attacker) && l_pTarget->m_bImmortal == 0 && r_attack.m_bKillingBlow == 0) {
            // Half the level is rounded down: level 21 with a strength modifier of 7 gives 10 + 10
            // + 7 = 27.
            const int32_t l_nDC = 10 + DmgLevel(r_attacker) / 2 + DmgAbilityMod(r_attacker, CQDSCreatureStats::kAbilitySTR);
            if (DmgFailsSave(*l_pTarget, kDmgSaveFortitude, l_nDC, r_attacker.m_idSelf)) {
                DmgAddInstantKill(r_attack, r_attacker.m_idSelf, 1);
                r_attack.m_nAttackResult = CQDSAttackData::kResultKilled;
            } else {
                // A made save, or an immunity to it, leaves the critical hit and its damage as
                // they were and just reports it.
                DmgAddFeedback(r_attack, 257, 2, l_pTarget->m_idSelf);
            }
        }
    }
    CQDSCombatRound& r_round = *r_attacker.m_pCombatRound;
    // Reported once until m_bWeaponSucks is cleared. GetCanDamage is asked last because it makes a
    // damage roll of its own, and it keeps a weapon that merely did nothing this time from being
    // called useless.
    if (DmgIsHit(r_attack) && l_nTotal <= 0 && r_round.m_bWeaponSucks == 0 &&
        r_attacker.GetCanDamage(r_target.m_idSelf, r_round.IsOffHandAttack()) == 0) {
        DmgAddFeedback(r_attack, 117, 3);
        r_round.m_bWeaponSucks = 1;
    }
}

}  // namespace qdsdamage_impl

// Expects the attack roll and ResolveDamage to be done. It settles the kill first, then queues
// feat effects and instant kills, and last grants extra attacks, since a cleave depends on the
// kill being known. A miss, including one made by an epic dodge, ends it at once.
void CQDSCreature::ResolvePostMeleeDamage(CQDSObject* a_pTarget)
{
    if (a_pTarget == nullptr || m_pCombatRound == nullptr) {
        return;
    }
    CQDSCombatRound& r_round = *m_pCombatRound;
    CQDSAttackData& r_attack = *r_round.GetCurrentAttack();
    if (!DmgIsHit(r_attack)) {
        return;
    }
    const int32_t l_nTotal = r_attack.GetTotalDamage(1);
    CQDSCreature* l_pTarget = a_pTarget->AsServerCreature();
    // The lambda runs on the spot. The shared follow-ups have to come first, as they are what sets
    // m_bKillingBlow.
    const bool l_bWasKill = [&] {
        ResolveCommonFollowUps(*this, *a_pTarget, r_attack);
        return r_attack.m_bKillingBlow != 0;
    }();
    // Lowers ability 0 by 2 points with permanent duration, provided the sneak attack did damage.
    if (r_attack.m_bSneakAttack != 0 && l_nTotal > 0 && DmgHasFeat(*this, kDmgFeatCripplingStrike)) {
        CGameEffect* l_pEffect = DmgNewEffect(kDmgEffectAbilityDecrease, 2, 0.0f, m_idSelf);
        l_pEffect->SetInteger(0, 0);
        l_pEffect->SetInteger(1, 2);
        r_attack.m_lstOnHitEffects.Add(l_pEffect);
    }
    // Taken after the shared follow-ups, which may have replaced the result.
    const uint8_t l_nResult = r_attack.m_nAttackResult;
    // Attack type 296 needs damage, a target open to critical hits and a level strictly below the
    // attacker's. ResolveMeleeSpecialAttack later spends the use and tells the player why it
    // failed, so the two sets of conditions must agree.
    if (r_attack.m_nAttackType == 296 && l_pTarget != nullptr &&
        (l_nResult == 1 || l_nResult == 3 || l_nResult == 7 || l_nResult == 10) && l_nTotal > 0 &&
        !DmgIsCriticalImmune(*l_pTarget, *this) && DmgLevel(*l_pTarget) < DmgLevel(*this)) {
        // Level 15 with a wisdom modifier of 4 gives 10 + 7 + 4 = 21.
        const int32_t l_nDC = 10 + DmgLevel(*this) / 2 + DmgAbilityMod(*this, CQDSCreatureStats::kAbilityWIS);
        if (DmgFailsSave(*l_pTarget, kDmgSaveFortitude, l_nDC, m_idSelf)) {
            DmgAddInstantKill(r_attack, m_idSelf, 1);
        }
    }
    if (r_attack.m_bCoupDeGrace != 0) {
        DmgAddInstantKill(r_attack, m_idSelf, 0);
    }
    // Attack types 867 and 868 earn neither a circle kick nor a cleave.
    const bool l_bSweeping = r_attack.m_nAttackType == 867 || r_attack.m_nAttackType == 868;
    const float l_fRange = GetMaxAttackRange(a_pTarget->m_idSelf, 0, 0);
    // A kick needs a hit, not a kill. It also takes an empty right hand, a kick left in this round
    // and room below the round's attack limit.
    if (!l_bSweeping && DmgHasFeat(*this, kDmgFeatCircleKick) && r_round.m_nNumCircleKicks > 0 && IsRightHandEmpty() != 0 &&
        r_round.GetTotalAttacks() < CQDSCombatRound::kAttacks) {
        const uint32_t l_oidNext = GetNearestEnemy(l_fRange, a_pTarget->m_idSelf, 1, 1);
        if (l_oidNext != QD_OBJECT_INVALID) {
            r_round.m_oidNewAttackTarget = l_oidNext;
            r_round.AddCircleKick(l_oidNext);
            m_bRetargeting = 1;
            // Counted when an enemy was found, so a kick without a target is not lost.
            --r_round.m_nNumCircleKicks;
        }
    }
    // The limit is asked again because the kick above may just have taken the last free attack.
    if (l_bWasKill && !l_bSweeping && r_round.GetTotalAttacks() < CQDSCombatRound::kAttacks) {
        const bool l_bGreat = DmgHasFeat(*this, kDmgFeatGreatCleave);
        // The greater feat is looked at first and has no counter here; the lesser one draws on
        // m_nNumCleaves, again when an enemy was found.
        if (l_bGreat || (DmgHasFeat(*this, kDmgFeatCleave) && r_round.m_nNumCleaves > 0)) {
            const uint32_t l_oidNext = GetNearestEnemy(l_fRange, a_pTarget->m_idSelf, 1, 0);
            if (l_oidNext != QD_OBJECT_INVALID) {
                r_round.m_oidNewAttackTarget = l_oidNext;
                r_round.AddCleave(l_oidNext, l_bGreat ? 1 : 0);
                if (!l_bGreat) {
                    --r_round.m_nNumCleaves;
                }
            }
        }
    }
}

// Shares the kill and critical handling with melee but grants no extra attacks. ResolveDamage must
// have filled the record first.
void CQDSCreature::ResolvePostRangedDamage(CQDSObject* a_pTarget)
{
    if (a_pTarget == nullptr || m_pCombatRound == nullptr) {
        return;
    }
    CQDSAttackData& r_attack = *m_pCombatRound->GetCurrentAttack();
    if (!DmgIsHit(r_attack)) {
        return;
    }
    ResolveCommonFollowUps(*this, *a_pTarget, r_attack);
    // The limit is squared: the instant kill of a coup de grace by missile is queued up to a
    // distance of 10.
    if (r_attack.m_bCoupDeGrace != 0 && DmgDistanceSquared(*this, *a_pTarget) <= 100.0f) {
        DmgAddInstantKill(r_attack, m_idSelf, 0);
    }
}

// Tells whether the weapon could hurt the target at all, as opposed to having done no damage this
// time. ResolveCommonFollowUps uses it to decide on the ineffective weapon message. An unknown
// target or missing stats give 0.
int CQDSCreature::GetCanDamage(uint32_t a_oidTarget, int a_bOffHand)
{
    CQDSObject* l_pTarget = nullptr;
    if (CServerTavApp* l_pApp = GetServerTavApp()) {
        CQDGameObject* l_pObject = l_pApp->GetGameObject(a_oidTarget);
        l_pTarget = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
    }
    if (l_pTarget == nullptr || m_pStats == nullptr) {
        return 0;
    }
    // Plot targets take no damage from whatever weapon is used, so answering 1 avoids blaming the
    // weapon.
    if (l_pTarget->m_bPlot != 0) {
        return 1;
    }
    // The roll is made without critical, sneak or death attack, and with its last argument set.
    // Effect bonuses are added before the comparison, so they can make up for a weapon that does
    // nothing itself.
    if (m_pStats->GetDamageRoll(l_pTarget, a_bOffHand, 0, 0, 0, 1) + GetDamageBonusVersus(l_pTarget) > 0) {
        return 1;
    }
    uint32_t l_oidWeapon = EquippedItem(this, kSlotRightHand);
    if (a_bOffHand != 0) {
        const uint32_t l_oidLeft = EquippedItem(this, kSlotLeftHand);
        const CQDBaseItem* l_pRight = GetCombatBaseItem(l_oidWeapon);
        // With an empty left hand the off-hand attack comes from the right-hand item if that is
        // wielded as a double weapon. Otherwise the left item is used, and an empty hand then ends
        // in 0.
        l_oidWeapon = l_oidLeft != QD_OBJECT_INVALID || l_pRight == nullptr || l_pRight->m_nWeaponWield != kWieldDouble
                          ? l_oidLeft
                          : l_oidWeapon;
    }
    CQDSItem* l_pItem = GetServerItem(l_oidWeapon);
    // A weapon that does no damage but casts a spell on hit still counts as useful.
    return l_pItem != nullptr && l_pItem->HasItemProperty(kDmgPropertyOnHitCast, 0) != 0 ? 1 : 0;
}

namespace qdsdamage_impl {

// Called attacks at legs (65000) and arms (65001).
void ResolveCalledAttack(CQDSCreature& r_attacker, CQDSObject* a_pTarget, CQDSAttackData& r_attack)
{
    CQDSCreature* l_pTarget = a_pTarget->AsServerCreature();
    // A called attack that does no damage, or strikes something other than a creature, has no
    // special effect.
    if (l_pTarget == nullptr || r_attack.GetTotalDamage(1) <= 0) {
        r_attack.m_nAttackResult = CQDSAttackData::kResultNoEffect;
        return;
    }
    const bool l_bLegs = r_attack.m_nAttackType == CQDSCombatRound::kCalledShotLeg;
    const int l_bHasLimb = l_bLegs ? l_pTarget->m_bHasLegs : l_pTarget->m_bHasArms;
    // Checked before discipline is rolled, so a creature lacking the limb gets its own message and
    // not a resisted result.
    if (l_bHasLimb == 0) {
        DmgAddFeedback(r_attack, l_bLegs ? 29 : 30);
        r_attack.m_nAttackResult = CQDSAttackData::kResultNoEffect;
        return;
    }
    if (DmgResistsByDiscipline(*l_pTarget, r_attacker, r_attack)) {
        // Resisting changes the result and keeps the effects off the record; the damage already
        // entered stays.
        r_attack.m_nAttackResult = CQDSAttackData::kResultResisted;
        return;
    }
    if (l_bLegs) {
        // A leg hit queues two effects of equal duration: ability 1 lowered by 2, and movement
        // decreased by 20.
        CGameEffect* l_pDex = DmgNewEffect(kDmgEffectAbilityDecrease, 1, 24.0f, r_attacker.m_idSelf);
        l_pDex->SetInteger(0, 1);
        l_pDex->SetInteger(1, 2);
        CGameEffect* l_pSlow = DmgNewEffect(kDmgEffectMovementDecrease, 1, 24.0f, r_attacker.m_idSelf);
        l_pSlow->SetInteger(0, 20);
        r_attack.m_lstOnHitEffects.Add(l_pDex);
        r_attack.m_lstOnHitEffects.Add(l_pSlow);
    } else {
        // An arm hit lowers the attack by 2 for the same duration of 24.
        CGameEffect* l_pAttack = DmgNewEffect(kDmgEffectAttackDecrease, 1, 24.0f, r_attacker.m_idSelf);
        l_pAttack->SetInteger(0, 2);
        l_pAttack->SetInteger(1, 0);
        l_pAttack->SetInteger(2, 28);
        r_attack.m_lstOnHitEffects.Add(l_pAttack);
    }
}

}  // namespace qdsdamage_impl

// Runs the whole attack in order: roll, damage, follow-ups and animations, and then the special
// part. That part comes last because it needs the final result and total damage, and it may
// overwrite the result with resisted or no effect.
void CQDSCreature::ResolveMeleeSpecialAttack(int32_t a_nAttack, int32_t a_nAttacks, CQDSObject* a_pTarget,
                                             int32_t a_nAnimationTime)
{
    if (a_pTarget == nullptr || m_pCombatRound == nullptr || m_pStats == nullptr) {
        return;
    }
    CQDSAttackData& r_attack = *m_pCombatRound->GetCurrentAttack();
    const uint16_t l_nCode = r_attack.m_nAttackType;
    // Codes below 1116 are feats and need a remaining use; without one the blow goes on as an
    // ordinary attack of type 0. The called attacks at 65000 and 65001 lie above the limit and
    // have no uses to check.
    if (l_nCode < 1116 && m_pStats->GetFeatRemainingUses(l_nCode) == 0) {
        r_attack.m_nAttackType = 0;
    }
    ResolveAttackRoll(a_pTarget);
    ResolveDamage(a_pTarget);
    ResolvePostMeleeDamage(a_pTarget);
    ResolveMeleeAnimations(a_nAttack, a_nAttacks, a_pTarget, a_nAnimationTime);
    // Read again because the check above may have reset it, so a feat without uses is not spent or
    // resolved.
    const uint16_t l_nType = r_attack.m_nAttackType;
    // These four cost a use even when they miss. On a hit their own cases below spend it, so an
    // attack pays once either way.
    const bool l_bSpends = l_nType == 39 || l_nType == 296 || l_nType == 472 || l_nType == 301;
    CQDSCreature* l_pTarget = a_pTarget->AsServerCreature();
    if (!DmgIsHit(r_attack)) {
        if (l_bSpends) {
            m_pStats->DecrementFeatRemainingUses(l_nType);
        }
        if (l_pTarget == nullptr && l_nType != 0) {
            r_attack.m_nAttackResult = CQDSAttackData::kResultNoEffect;
        }
        return;
    }
    // Marks the special attack as having no effect. A number of 0 leaves out the message; other
    // numbers are reported with the target's id.
    const auto NoEffect = [&](int32_t a_nFeedback) {
        if (a_nFeedback != 0) {
            DmgAddFeedback(r_attack, static_cast<uint16_t>(a_nFeedback), 13, a_pTarget->m_idSelf);
        }
        r_attack.m_nAttackResult = CQDSAttackData::kResultNoEffect;
    };
    switch (l_nType) {
    case 9:
    case 16: {
        const uint32_t l_oidRight = l_pTarget != nullptr ? EquippedItem(l_pTarget, kSlotRightHand) : QD_OBJECT_INVALID;
        CQDSItem* l_pRight = GetServerItem(l_oidRight);
        // A polymorphed target or a cursed weapon cannot be disarmed. An empty right hand passes
        // this test and goes on to the discipline roll.
        if (l_pTarget == nullptr || l_pTarget->m_bPolymorphed != 0 || (l_pRight != nullptr && l_pRight->m_bCursed != 0)) {
            NoEffect(0);
        } else if (DmgResistsByDiscipline(*l_pTarget, *this, r_attack)) {
            r_attack.m_nAttackResult = CQDSAttackData::kResultResisted;
        } else {
            CGameEffect* l_pEffect = DmgNewEffect(kDmgEffectDisarm, 0, 0.0f, m_idSelf);
            // Attack type 16 sets integer 0 to 1 and type 9 leaves it at 0; otherwise the two are
            // resolved alike.
            l_pEffect->SetInteger(0, l_nType == 16 ? 1 : 0);
            r_attack.m_lstOnHitEffects.Add(l_pEffect);
        }
        break;
    }
    case 17:
    case 23: {
        if (l_pTarget == nullptr) {
            NoEffect(0);
            break;
        }
        // Four points per size step in favour of the larger one: size 4 against size 3 gives the
        // attacker 4.
        int32_t l_nBonus = (m_nCreatureSize - l_pTarget->m_nCreatureSize) * 4;
        if (l_nType == 23 && m_nCreatureSize + 1 < l_pTarget->m_nCreatureSize) {
            NoEffect(27);
            break;
        }
        // Type 17 reaches one size further than 23 and adds 4. Size 3 against size 5 is refused
        // for 23, since 4 is below 5, but 17 goes on with -8 + 4 = -4.
        if (l_nType == 17) {
            if (m_nCreatureSize + 2 < l_pTarget->m_nCreatureSize) {
                NoEffect(28);
                break;
            }
            l_nBonus += 4;
        }
        const int32_t l_nRank = l_pTarget->m_pStats != nullptr ? l_pTarget->m_pStats->GetSkillRank(kDmgSkillDiscipline, this, 0) : 0;
        // The size bonus is taken off the defender's side, and a tie resists. Rank 4, a die of 10
        // and a bonus of 4 make 10, which falls to an attack total of 11 but holds against 10.
        if (l_nRank + 1 + qdv::CrtRand() % 20 - l_nBonus < r_attack.m_nToHitRoll + r_attack.m_nToHitMod) {
            r_attack.m_lstOnHitEffects.Add(DmgNewEffect(kDmgEffectKnockdown, 1, 4.5f, m_idSelf));
        } else {
            r_attack.m_nAttackResult = CQDSAttackData::kResultResisted;
        }
        break;
    }
    case 31:
        if (l_pTarget == nullptr) {
            NoEffect(0);
        } else if (l_pTarget->m_nCreatureSize > 4) {
            NoEffect(26);
        } else if (DmgResistsByDiscipline(*l_pTarget, *this, r_attack)) {
            r_attack.m_nAttackResult = CQDSAttackData::kResultResisted;
        } else {
            CGameEffect* l_pEffect = DmgNewEffect(kDmgEffectState, 1, 12.0f, m_idSelf);
            l_pEffect->SetInteger(0, 5);
            r_attack.m_lstOnHitEffects.Add(l_pEffect);
        }
        break;
    case 39: {
        // Spent before the tests, so an immune target or a blow without damage costs the use as
        // well.
        m_pStats->DecrementFeatRemainingUses(39);
        if (l_pTarget == nullptr || r_attack.GetTotalDamage(1) <= 0) {
            NoEffect(0);
        } else if (DmgIsCriticalImmune(*l_pTarget, *this)) {
            NoEffect(126);
        } else {
            int32_t l_nSteps = 0;
            // Walks from the highest feat down and stops at the first one owned, so the best
            // counts and they do not add up. Feat 853 gives 10 steps, 844 gives 1.
            for (uint16_t l_nFeat = 853; l_nFeat >= 844; --l_nFeat) {
                if (DmgHasFeat(*this, l_nFeat)) {
                    l_nSteps = l_nFeat - 843;
                    break;
                }
            }
            // Level 20, a wisdom modifier of 5 and feat 846, which is 3 steps, give 10 + 10 + 5 +
            // 6 = 31.
            const int32_t l_nDC =
                10 + DmgLevel(*this) / 2 + DmgAbilityMod(*this, CQDSCreatureStats::kAbilityWIS) + 2 * l_nSteps;
            // A made save adds no effect and leaves the hit as an ordinary one, without a message
            // from here.
            if (DmgFailsSave(*l_pTarget, kDmgSaveFortitude, l_nDC, m_idSelf)) {
                CGameEffect* l_pEffect = DmgNewEffect(kDmgEffectState, 1, 18.0f, m_idSelf);
                l_pEffect->SetInteger(0, 6);
                l_pEffect->SetInteger(1, 1);
                l_pEffect->m_nSubType = static_cast<uint16_t>((l_pEffect->m_nSubType & ~0x8) | 0x10);
                r_attack.m_lstOnHitEffects.Add(l_pEffect);
            }
        }
        break;
    }
    case 296:
        // The killing effect itself was queued by ResolvePostMeleeDamage. Here the use is spent
        // and the reason reported when the target did not qualify; an equal level already rules it
        // out.
        m_pStats->DecrementFeatRemainingUses(296);
        if (l_pTarget == nullptr || r_attack.GetTotalDamage(1) <= 0) {
            NoEffect(0);
        } else if (DmgIsCriticalImmune(*l_pTarget, *this)) {
            NoEffect(126);
        } else if (DmgLevel(*l_pTarget) >= DmgLevel(*this)) {
            NoEffect(73);
        }
        break;
    case 472:
    case 301:
        m_pStats->DecrementFeatRemainingUses(l_nType);
        if (l_pTarget == nullptr) {
            NoEffect(0);
        } else if (l_pTarget->m_pStats == nullptr ||
                   GoodEvilBand(l_pTarget->m_pStats->m_nGoodEvil) != (l_nType == 472 ? 4 : 5)) {
            NoEffect(l_nType == 472 ? 239 : 53);
        }
        break;
    case CQDSCombatRound::kCalledShotLeg:
    case CQDSCombatRound::kCalledShotArm: ResolveCalledAttack(*this, a_pTarget, r_attack); break;
    default: break;
    }
}

// The ranged order matches melee: roll, damage, follow-ups, animations, then the special part.
// Only the two called attacks have one here; other codes are left to the shared steps.
void CQDSCreature::ResolveRangedSpecialAttack(CQDSObject* a_pTarget, int32_t a_nAnimationTime)
{
    if (a_pTarget == nullptr || m_pCombatRound == nullptr) {
        return;
    }
    CQDSAttackData& r_attack = *m_pCombatRound->GetCurrentAttack();
    ResolveAttackRoll(a_pTarget);
    ResolveDamage(a_pTarget);
    ResolvePostRangedDamage(a_pTarget);
    ResolveRangedAnimations(a_pTarget, a_nAnimationTime);
    // Asked again after the damage step, since an epic dodge may have turned the hit into a miss.
    if (DmgIsHit(r_attack) && (r_attack.m_nAttackType == CQDSCombatRound::kCalledShotLeg ||
                            r_attack.m_nAttackType == CQDSCombatRound::kCalledShotArm)) {
        ResolveCalledAttack(*this, a_pTarget, r_attack);
    }
}
