// Damage, healing, death, resurrection, temporary hit points, the hit point drift of a dying
// player and the creator heal.
#include <cstdlib>
#include <memory>

#include "gameeffect_handlers.h"
#include "gamerules/qdfeedbackmessage.h"
#include "serverapp/servertavapp.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "serverapp/qdsplayer.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscombatitems.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"

namespace gameeffect_damage {

using namespace gameeffect_handlers;

// Carries out every change of hit points that an effect brings, and what follows when a creature
// starts dying, dies or comes back. No handler kills or revives directly: damage, drift and lost
// temporary hit points create a kDeath effect, and a heal that lifts a creature out of dying
// applies kResurrection, so ApplyDeath and ApplyResurrection are where those changes happen. Drift
// works as a chain, in which the end of one timed effect moves one hit point and starts the next.
// The handlers keep no state of their own; it lives in the target's fields and in the effect's
// numbered integers.
constexpr int kAmounts = CQDSObject::kDamageTypes;
// Bits 0, 1, 2 and 12. Filter applies damage reduction only when the effect's mask shares one of
// them.
constexpr int32_t kPhysicalMask = 0x1007;
// The kScript numbers name a slot that RunScriptSlot runs at once on the creature, while the
// kEvent numbers travel in a posted script event. Some values coincide, but the two sets go to
// different calls.
constexpr int32_t kScriptDamaged = 4;
constexpr int32_t kScriptDeath = 10;
constexpr uint16_t kSkillConcentration = 1;
constexpr uint32_t kEventPlayerDying = 32;
constexpr uint32_t kEventDamaged = 4;
constexpr uint32_t kEventDeath = 10;

// The module hears of its players' dying and deaths (the creature is the event's caller); a
// creature's own handler has no script for them.
void PostToModule(CQDSCreature* a_pCreature, uint32_t a_nType)
{
    // Without an app there is no module to address, and the event is dropped.
    CServerTavApp* l_pApp = App();
    if (l_pApp != nullptr) {
        PostScriptEvent(a_pCreature->m_idSelf, l_pApp->GetModuleId(), a_nType);
    }
}

// The creature enters the dying state: its fall (unless it already lies), no commands, the
// module's player-dying event and its panels closed.
void StartDying(CQDSCreature* a_pCreature, CQDSCreature* a_pDamager)
{
    // Repeating the fall would restart it for a creature already on the ground.
    if (a_pCreature->m_nAmbientAnimState != 3 && a_pCreature->m_nAmbientAnimState != 4) {
        Fall(a_pCreature, a_pDamager, 3, 8, 4, 6);
    }
    a_pCreature->m_bCommandable = 0;
    PostToModule(a_pCreature, kEventPlayerDying);
    a_pCreature->CloseDistantInteractions(0);
}

// Integer 0 asks for the spectacular death and integer 1 makes CreatureDies send its death notice.
// The effect is instant, and callers hand it straight to ApplyTo or Post.
CGameEffect* DeathEffect(uint32_t a_oidCreator, int32_t a_bSpectacular)
{
    CGameEffect* l_pDeath = Fresh(kDeath, CGameEffect::DURATION_INSTANT, a_oidCreator);
    l_pDeath->SetInteger(0, a_bSpectacular);
    l_pDeath->SetInteger(1, 1);
    return l_pDeath;
}

// Rolls d20 plus skill rank against 10 + damage + spell level. With a level 3 spell and 12 damage
// the target number is 25, so a rank of 10 needs a roll of 15. r_bSkipReaction comes back true
// when the casting goes on, which keeps HitReaction from replacing the casting animation.
void ConcentrationCheck(CQDSCreature* a_pTarget, CQDSCreature* a_pDamager, int32_t a_nTotal, bool& r_bSkipReaction)
{
    int32_t l_nSpell = -1;
    uint8_t l_nClass = 255;
    int l_bHead = 0;
    const int32_t l_nLevel = ConcentrationSpellLevel(a_pTarget, l_nSpell, l_nClass, l_bHead);
    // No known spell is being cast: the caller's flag stays false and the usual hit reaction
    // follows.
    if (l_nSpell < 0) {
        return;
    }
    // Set before the level is tested, so a spell that needs no concentration also keeps its
    // animation although nothing is rolled for it.
    r_bSkipReaction = true;
    if (l_nLevel < 0) {
        return;
    }
    int32_t l_nDC = l_nLevel + a_nTotal + 10;
    l_nDC = l_nDC < 1 ? 1 : l_nDC;
    const int32_t l_nRoll = D20();
    const int32_t l_nRank =
        a_pTarget->m_pStats != nullptr ? a_pTarget->m_pStats->GetSkillRank(kSkillConcentration, a_pDamager, 0) : 0;
    const bool l_bPassed = l_nRoll + l_nRank >= l_nDC;
    if (!l_bPassed) {
        r_bSkipReaction = false;
        TavListPos l_pos = a_pTarget->GetActionQueue().GetHeadPos();
        CQDSActionNode* l_pHead = l_pos != nullptr ? a_pTarget->GetActionQueue().GetAtPos(l_pos) : nullptr;
        // The node leaves the queue only if ClearAction answers nonzero; otherwise it stays at the
        // head.
        if (l_pHead != nullptr && a_pTarget->ClearAction(l_pHead, 1) != 0) {
            a_pTarget->RemoveHeadAction();
        }
        a_pTarget->SetAnimation(14);
        a_pTarget->RestoreSpell(l_nSpell, l_nClass);
        SendFeedback(a_pTarget, 72, a_pTarget->m_idSelf);
        CGameEffect* l_pVisual = Fresh(kVisual, CGameEffect::DURATION_INSTANT, a_pTarget->m_idSelf);
        l_pVisual->SetInteger(0, l_bHead != 0 ? 292 : 293);
        ApplyTo(a_pTarget, l_pVisual, 0);
    }
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->SetObjectID(0, a_pTarget->m_idSelf);
    // The roll, the rank and the target number are reported whether the check passed or failed;
    // the last value tells which.
    const int32_t l_aValues[6] = {270, l_nRoll, l_nRank, l_nDC, 0, l_bPassed ? 1 : 0};
    for (int i = 0; i < 6; ++i) {
        l_pRecord->SetInteger(i, l_aValues[i]);
    }
    a_pTarget->SendFeedbackToSelfAndMaster(l_pRecord);
}

// Plays the flinch and, in a running combat round, pauses that round. A nonzero integer 13 in the
// effect switches all of this off, and a target showing an animation other than 0 or 1 is not
// interrupted.
void HitReaction(CQDSCreature* a_pTarget, CQDSCreature* a_pDamager, CGameEffect* a_pEffect, bool a_bCombat)
{
    if (a_pEffect->GetInteger(13) != 0 || (a_pTarget->m_nAnimation != 0 && a_pTarget->m_nAnimation != 1)) {
        return;
    }
    const int32_t l_nPause = a_pEffect->GetInteger(14);
    CQDSCombatRound* l_pRound = a_pTarget->m_pCombatRound.get();
    if (l_pRound != nullptr && l_pRound->m_bRoundStarted != 0 &&
        l_pRound->GetActionResponsePossible(a_pDamager != nullptr ? a_pDamager->m_idSelf : kInvalid, l_nPause) != 0) {
        l_pRound->SetRoundPaused(1, a_pDamager != nullptr ? a_pDamager->m_idSelf : kInvalid);
        l_pRound->SetPauseTimer(l_nPause, 0);
        // The round grows by as much as it pauses, so the target loses no time: a pause of 500
        // makes a length of 6000 into 6500.
        l_pRound->m_nRoundLength += l_nPause;
    }
    if (a_bCombat) {
        a_pTarget->SetAnimation(14);
    } else if (Random(2) == 0 && ModelHasPF(a_pTarget)) {
        a_pTarget->SetAnimation(23);
    } else if (Random(3) != 0) {
        a_pTarget->SetAnimation(Random(2) == 0 ? 100 : 99);
    } else {
        a_pTarget->SetAnimation(77);
    }
}

// The damage feedback record; the creature that sends it only reads it. While the server debugs
// combat, the effect's own description of the damage travels with it.
std::unique_ptr<CQDFeedbackMessage> DamageRecord(uint32_t a_oidDamager, uint32_t a_oidTarget, const int32_t* a_aAmounts,
                                                 const CGameEffect* a_pEffect)
{
    auto l_pRecord = std::make_unique<CQDFeedbackMessage>();
    l_pRecord->SetObjectID(0, a_oidDamager);
    l_pRecord->SetObjectID(1, a_oidTarget);
    for (int i = 0; i < kAmounts; ++i) {
        // Negative entries are copied as they are, which keeps absent damage types apart from
        // types that did 0.
        l_pRecord->SetInteger(i, a_aAmounts[i]);
    }
    if (GetCombatDebugging()) {
        l_pRecord->SetString(0, a_pEffect->GetString(0));
    }
    return l_pRecord;
}

// Each step works on what the one before left: if immunity turns 20 into 10, resistance starts
// from 10. The damager may be null, as it is when the effect's creator is not a creature.
int32_t Filter(CQDSObject* a_pTarget, CQDSObject* a_pDamager, int32_t a_nTotal, int32_t a_nMask)
{
    a_nTotal = a_pTarget->DoDamageImmunity(a_pDamager, a_nTotal, static_cast<uint16_t>(a_nMask), 0, 0);
    a_nTotal = a_pTarget->DoDamageResistance(a_pDamager, a_nTotal, static_cast<uint16_t>(a_nMask), 0, 0, 0);
    if ((a_nMask & kPhysicalMask) != 0) {
        a_nTotal = a_pTarget->DoDamageReduction(a_pDamager, a_nTotal, 0, 0, 0);
    }
    return a_nTotal;
}

// The order matters: hit points fall first, then come the reactions, the fight, the script and the
// feedback, and only at the end is it decided whether the creature is dying or dead. a_aAmounts is
// rewritten in place for damage outside combat, so the caller's array changes.
void DamageCreature(CQDSCreature* a_pTarget, CGameEffect* a_pEffect, int32_t* a_aAmounts, int32_t a_nTotal,
                    int a_bLoading)
{
    CQDSCreature* l_pDamager = CreatureById(a_pEffect->m_oidCreator);
    const bool l_bCombat = a_pEffect->GetInteger(17) != 0;
    // Has to be read before DoDamage, since the end of this function compares it with the state
    // after the loss.
    const bool l_bWasDying = a_pTarget->IsDying();
    // Damage marked as combat by integer 17 is taken as it comes; other damage is filtered here.
    if (!l_bCombat) {
        a_nTotal = Filter(a_pTarget, l_pDamager, a_nTotal, a_pEffect->GetInteger(15));
        for (int i = 0; i < kAmounts; ++i) {
            // Negative entries stand for types the effect does not carry and stay as they are. A
            // single type of 10 that is filtered down to 7 is then recorded and reported as 7.
            if (a_aAmounts[i] >= 0) {
                a_aAmounts[i] = a_nTotal;
            }
        }
    }
    bool l_bSkipReaction = false;
    if (a_nTotal > 0) {
        a_pTarget->DoDamage(a_nTotal);
        // A spell is put at risk only while one of these two animations plays and only by damage
        // above 0.
        if (a_pTarget->m_nAnimation == 15 || a_pTarget->m_nAnimation == 16) {
            ConcentrationCheck(a_pTarget, l_pDamager, a_nTotal, l_bSkipReaction);
        }
    }
    // This also runs when the filters left nothing, so a fully absorbed hit can still make the
    // target flinch.
    if (!l_bSkipReaction) {
        HitReaction(a_pTarget, l_pDamager, a_pEffect, l_bCombat);
    }
    // Only a hit strikes a shield: the damage a shield returns is not one, so two shielded
    // creatures never trade blows without end.
    if (a_nTotal > 0 && l_bCombat && l_pDamager != nullptr) {
        a_pTarget->ResolveDamageShields(l_pDamager);
    }
    if (l_pDamager != nullptr) {
        // Entering combat also brings the party members around each side into the fight.
        a_pTarget->AlertPartyToCombat();
        a_pTarget->RollInitiative();
        l_pDamager->AlertPartyToCombat();
        l_pDamager->RollInitiative();
        const int32_t l_nFaction = l_pDamager->m_pStats != nullptr ? l_pDamager->m_pStats->m_nFactionId : -1;
        a_pTarget->RemoveStateEffectsByFaction(l_nFaction, -100);
    }
    // Sleep breaks, whoever dealt the damage.
    for (int32_t i = a_pTarget->m_lstEffects.num - 1; i >= 0; --i) {
        // Removing one effect may take others with it, so the index is tested against the current
        // length before it is used.
        if (i >= a_pTarget->m_lstEffects.num) {
            continue;
        }
        CGameEffect* l_pSleep = a_pTarget->m_lstEffects[i];
        if (l_pSleep->m_nType != kCondition || l_pSleep->GetInteger(0) != 9) {
            continue;
        }
        // A 1 lets the sleep outlast one damage effect: the first sets it to 0 and the next
        // removes the sleep.
        if (l_pSleep->GetInteger(1) == 1) {
            l_pSleep->SetInteger(1, 0);
        } else {
            a_pTarget->RemoveEffectById(l_pSleep->m_nId);
        }
    }
    const uint32_t l_oidDamager = l_pDamager != nullptr ? l_pDamager->m_idSelf : kInvalid;
    // ApplyDeath falls back on this id when a creature's death names the creature itself as
    // creator. It becomes kInvalid when the creator of the damage is not a creature.
    a_pTarget->m_oidLastDamager = l_oidDamager;
    a_pTarget->SetLastHostileActor(l_oidDamager, 0);
    for (int i = 0; i < kAmounts; ++i) {
        a_pTarget->m_aDamageByType[i] = a_aAmounts[i];
    }
    // A combat hit reaches the target's round through the attack itself; the round takes no
    // further step for the damage.
    if (!a_pTarget->IsDead() && !a_pTarget->GetIsPossessedFamiliar() &&
        (!a_pTarget->GetIsPlayerControlled() || a_pTarget->m_nAssociateType == 5)) {
        a_pTarget->RunScriptSlot(kScriptDamaged);
    }
    // The record lives until this call returns and is then freed, so the receiver must not keep
    // the pointer.
    a_pTarget->SendEffectFeedback(DamageRecord(l_oidDamager, a_pTarget->m_idSelf, a_aAmounts, a_pEffect).get(),
                                  l_pDamager);
    // A plot creature gets past this point with a total of 0, because ApplyDamage let it through;
    // other creatures stop here when they lost nothing.
    if (a_nTotal <= 0 && a_pTarget->m_bPlot == 0) {
        return;
    }
    const bool l_bDyingNow = a_pTarget->IsDying();
    // Only the step from not dying to dying calls StartDying. A creature that was already dying,
    // or that one blow leaves dead without a dying stage, takes this branch, and if it is still
    // alive nothing more happens.
    if (l_bWasDying || !l_bDyingNow) {
        if (a_pTarget->IsDead()) {
            CGameEffect* l_pDeath = DeathEffect(l_oidDamager, 0);
            // The spectacular death needs a single blow of at least half the maximum, rounded
            // down, as well as hit points below -10. With a maximum of 45, 22 damage is enough; a
            // smaller blow leaves blood instead.
            if (a_nTotal >= a_pTarget->GetMaxHitPoints(1) / 2 && a_pTarget->GetCurrentHitPoints(0) < -10) {
                l_pDeath->SetInteger(0, 1);
            } else {
                ApplyBlood(a_pTarget, nullptr, a_bLoading);
            }
            ApplyTo(a_pTarget, l_pDeath, a_bLoading);
        }
    } else {
        StartDying(a_pTarget, l_pDamager);
    }
}

// Doors and placeables have no dying stage: once IsDead holds after the damage, the death effect
// is applied at once.
void DamageObject(CQDSObject* a_pTarget, CGameEffect* a_pEffect, int32_t* a_aAmounts, int32_t a_nTotal,
                  int a_bLoading)
{
    CQDSCreature* l_pDamager = CreatureById(a_pEffect->m_oidCreator);
    if (a_pEffect->GetInteger(17) == 0) {
        a_nTotal = Filter(a_pTarget, l_pDamager, a_nTotal, a_pEffect->GetInteger(15));
        if (a_pTarget->m_nAnimation == 22 || a_pTarget->m_nAnimation == 76) {
            // The event carries the current animation number inside its pointer argument, so it
            // must be posted before SetAnimation overwrites that number.
            Post(a_pEffect->m_oidCreator, a_pTarget->m_idSelf, QD_AI_EVENT_VALUE,
                 reinterpret_cast<void*>(static_cast<intptr_t>(a_pTarget->m_nAnimation)), 0);
            a_pTarget->SetAnimation(14);
        }
    }
    a_pTarget->DoDamage(a_nTotal);
    // Posted for plot objects too, which hear of the attack although ApplyDamage set their amounts
    // to 0. They skip the record, the alert and the feedback below.
    PostScriptEvent(a_pEffect->m_oidCreator, a_pTarget->m_idSelf, kEventDamaged, a_nTotal, true);
    if (a_pTarget->m_bPlot == 0) {
        for (int i = 0; i < kAmounts; ++i) {
            a_pTarget->m_aDamageByType[i] = a_aAmounts[i];
        }
        if (l_pDamager != nullptr) {
            l_pDamager->AlertPartyToCombat();
            // The damaging creature sends the record, since the target is no creature; with no
            // such creature there is no feedback.
            l_pDamager->SendEffectFeedback(
                DamageRecord(l_pDamager->m_idSelf, a_pTarget->m_idSelf, a_aAmounts, a_pEffect).get(),
                nullptr);
        }
    }
    if (a_pTarget->IsDead()) {
        ApplyTo(a_pTarget, DeathEffect(l_pDamager != nullptr ? l_pDamager->m_idSelf : kInvalid, 0), a_bLoading);
    }
}

// Collects the amounts from the first kAmounts integers of the effect, where a negative value
// means that the type is absent, and passes them on by kind of object. Objects other than
// creatures, placeables and doors are left unharmed.
int ApplyDamage(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    // Further damage to something dead would otherwise lead to a second death effect.
    if (a_pObject->IsDead()) {
        return 1;
    }
    int32_t l_aAmounts[kAmounts];
    int32_t l_nTotal = 0;
    for (int i = 0; i < kAmounts; ++i) {
        l_aAmounts[i] = a_pEffect->GetInteger(i);
        // Plot objects lose the amounts but keep the pattern of types: 5 and -1 become 0 and -1.
        if (a_pObject->m_bPlot != 0 && l_aAmounts[i] >= 0) {
            l_aAmounts[i] = 0;
        }
        // Absent types must not lower the sum: 4, -1 and 6 make 10.
        l_nTotal += l_aAmounts[i] >= 0 ? l_aAmounts[i] : 0;
    }
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    // An empty effect ends here, except on a plot object, which still reacts and runs its script
    // without losing hit points.
    if (l_nTotal == 0 && a_pObject->m_bPlot == 0) {
        return 1;
    }
    if (l_pCreature != nullptr) {
        DamageCreature(l_pCreature, a_pEffect, l_aAmounts, l_nTotal, a_bLoading);
    } else if (a_pObject->m_nObjectType == QD_OBJECT_TYPE_PLACEABLE || a_pObject->m_nObjectType == QD_OBJECT_TYPE_DOOR) {
        DamageObject(a_pObject, a_pEffect, l_aAmounts, l_nTotal, a_bLoading);
    }
    return 1;
}

// Doors and placeables only gain the points. For creatures the heal also stops periodic damage and
// can end the dying state.
int ApplyHeal(CQDSObject* a_pObject, CGameEffect* a_pEffect, int /*a_bLoading*/)
{
    const int32_t l_nMax = a_pObject->GetMaxHitPoints(1);
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        if (a_pObject->m_nObjectType == QD_OBJECT_TYPE_PLACEABLE || a_pObject->m_nObjectType == QD_OBJECT_TYPE_DOOR) {
            int32_t l_nAmount = a_pEffect->GetInteger(0);
            // The amount is cut to the room left: at 45 of 50, a heal of 10 gives 5.
            if (a_pObject->m_nCurrentHitPoints + l_nAmount > l_nMax) {
                l_nAmount = l_nMax - a_pObject->m_nCurrentHitPoints;
            }
            a_pObject->m_nCurrentHitPoints += l_nAmount;
        }
        return 1;
    }
    // Healing does not bring back the dead; that takes a resurrection effect.
    if (l_pCreature->IsDead()) {
        return 1;
    }
    const bool l_bWasDying = l_pCreature->IsDying();
    int32_t l_nAmount = a_pEffect->GetInteger(0);
    if (l_pCreature->m_nCurrentHitPoints + l_nAmount > l_nMax) {
        l_nAmount = l_nMax - l_pCreature->m_nCurrentHitPoints;
    }
    l_pCreature->m_nCurrentHitPoints += l_nAmount;
    // Sent after the cut, so the message shows the points really gained.
    SendFeedback(l_pCreature, 151, l_pCreature->m_idSelf, 1, &l_nAmount);
    CQDSCreature* l_pCreator = CreatureById(a_pEffect->m_oidCreator);
    // A creature healing itself gets one message, not two.
    if (l_pCreator != nullptr && l_pCreator != l_pCreature) {
        SendFeedback(l_pCreator, 151, l_pCreature->m_idSelf, 1, &l_nAmount);
    }
    // Every periodic damage effect goes, even when the creature was at full health and gained
    // nothing.
    for (int32_t i = l_pCreature->m_lstEffects.num - 1; i >= 0; --i) {
        if (i < l_pCreature->m_lstEffects.num && l_pCreature->m_lstEffects[i]->m_nType == kPeriodicDamage) {
            l_pCreature->RemoveEffectById(l_pCreature->m_lstEffects[i]->m_nId);
        }
    }
    // Hit points alone do not end the dying state: ApplyResurrection gives back the commands
    // StartDying took away and closes the player's death panel.
    if (l_bWasDying && !l_pCreature->IsDying()) {
        ApplyTo(l_pCreature, Fresh(kResurrection, CGameEffect::DURATION_INSTANT, kInvalid), 0);
    }
    l_pCreature->UpdateEncumbranceState(0);
    return 1;
}

// Walks backwards and tests the index again, since one removal can shorten the list by more than
// one. Equipped and innate effects stay on the body.
void RemoveAllButLasting(CQDSObject* a_pObject)
{
    for (int32_t i = a_pObject->m_lstEffects.num - 1; i >= 0; --i) {
        if (i >= a_pObject->m_lstEffects.num) {
            continue;
        }
        const uint16_t l_nDuration = a_pObject->m_lstEffects[i]->GetDurationType();
        if (l_nDuration != CGameEffect::DURATION_EQUIPPED && l_nDuration != CGameEffect::DURATION_INNATE) {
            a_pObject->RemoveEffectById(a_pObject->m_lstEffects[i]->m_nId);
        }
    }
}

// Carries a creature from its last moment to its corpse. The killer is recorded before the death
// script, the state is cleared after it, and what becomes of the body is chosen near the end.
void CreatureDies(CQDSCreature* a_pCreature, CGameEffect* a_pEffect, uint32_t a_oidKiller)
{
    // A permission mask of 0 marks a creature whose death has been carried out. It is set further
    // down and lifted by ApplyResurrection, so a second death effect in between does nothing.
    if (GetPermissionMask(a_pCreature) == 0) {
        return;
    }
    // Only a magical death that names a spell can be stopped by immunity, and it is tested before
    // reputation, script or experience are touched.
    if (a_pEffect->GetSubTypeKind() == CGameEffect::SUBTYPE_MAGICAL && a_pEffect->m_nSpellId != -1 &&
        Immune(a_pCreature, a_pEffect, 32, 127)) {
        return;
    }
    if (CServerAIMaster* l_pMaster = Master()) {
        l_pMaster->AdjustReputationWithWitnesses(a_pCreature->m_idSelf, a_oidKiller, 2);
    }
    int32_t l_bSpectacular = a_pEffect->GetInteger(0);
    if (a_pCreature->m_nConditionCode == 15) {
        l_bSpectacular = 1;
    }
    // Comes after the condition test so that it wins: a creature that must leave a body never dies
    // spectacularly.
    if (a_pCreature->m_bDestroyable == 0 || a_pCreature->m_bNoPermDeath != 0) {
        l_bSpectacular = 0;
    }
    // The invisibility that came with an activity ends with it.
    for (int32_t i = a_pCreature->m_lstEffects.num - 1; i >= 0; --i) {
        if (i < a_pCreature->m_lstEffects.num && a_pCreature->m_lstEffects[i]->m_nType == kInvisibility &&
            a_pCreature->m_lstEffects[i]->GetInteger(0) == 1) {
            a_pCreature->RemoveEffectById(a_pCreature->m_lstEffects[i]->m_nId);
        }
    }
    a_pCreature->m_oidKiller = a_oidKiller;
    // The creature's own steps of dying: its death script, the experience for the killer's party,
    // and the associates that cannot outlive it (summons go, a dominated creature is set free).
    a_pCreature->RunScriptSlot(kScriptDeath);
    // Experience is awarded before the dependent associates are released and before the effects
    // are stripped.
    a_pCreature->AwardExperience(a_oidKiller);
    a_pCreature->ReleaseDependentAssociates();
    Fall(a_pCreature, ObjectById(a_oidKiller), 3, 8, 4, 6);
    // DeathEffect always sets this to 1; a death effect made elsewhere without it passes without
    // the notice.
    if (a_pEffect->GetInteger(1) == 1) {
        // A death is told as a death (the killer and the dead, or the dead alone), not as damage:
        // the witnesses' clients learn of it from this notice.
        CQDFeedbackMessage l_record;
        l_record.SetObjectID(0, a_oidKiller);
        l_record.SetObjectID(1, a_pCreature->m_idSelf);
        a_pCreature->SendTargetedFeedback(&l_record, CreatureById(a_oidKiller));
    }
    a_pCreature->m_bActive = 0;
    SetPermissionMask(a_pCreature, 0);
    // A creature killed outright may still have plenty of hit points, so 40 becomes -11, while one
    // already at -15 keeps its value.
    if (a_pCreature->m_nCurrentHitPoints >= -10) {
        a_pCreature->m_nCurrentHitPoints = -11;
    }
    a_pCreature->CloseDistantInteractions(0);
    // Must follow the change of the mask: ending temporary hit points or drift may post another
    // death effect, and the mask of 0 makes CreatureDies ignore it.
    RemoveAllButLasting(a_pCreature);
    // A player's body is not set to be destroyed; the module is told instead. For other creatures
    // the spectacular end needs a body that is not lootable, so a lootable one gets its bag even
    // if the flag is set.
    if (a_pCreature->GetIsPlayerControlled()) {
        PostToModule(a_pCreature, kEventDeath);
    } else if (l_bSpectacular != 0 && a_pCreature->m_bLootable == 0) {
        CGameEffect* l_pVisual = Fresh(kVisual, CGameEffect::DURATION_INSTANT, a_pCreature->m_idSelf);
        l_pVisual->SetInteger(0, 119);
        ApplyTo(a_pCreature, l_pVisual, 0);
        Post(a_pCreature->m_idSelf, a_pCreature->m_idSelf, QD_AI_EVENT_DESTROY, nullptr, 3000);
    } else if (a_pCreature->m_bLootable != 0) {
        // A lootable corpse with nothing to drop goes after its decay time; one with a bag stays
        // until the bag empties or decays.
        a_pCreature->CreateBodyBag();
    } else {
        Post(a_pCreature->m_idSelf, a_pCreature->m_idSelf, QD_AI_EVENT_DESTROY, nullptr, a_pCreature->m_nDecayTime);
    }
    // A spawned creature counts down its encounter once: here, or when it is destroyed unseen.
    if (!a_pCreature->GetIsPlayerControlled() && a_pCreature->m_oidEncounter != QD_OBJECT_INVALID &&
        a_pCreature->m_bEncounterNotified == 0) {
        const float l_fRating = a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->m_fChallengeRating : 0.0f;
        CServerTavApp* l_pApp = App();
        if (CQDSEncounter* l_pEncounter =
                l_pApp != nullptr ? l_pApp->GetEncounterById(a_pCreature->m_oidEncounter) : nullptr) {
            l_pEncounter->RemoveSpawnedCreature(l_fRating, 0);
        }
        // Set even when the encounter no longer exists, so the creature is not counted again
        // later.
        a_pCreature->m_bEncounterNotified = 1;
    }
    CServerTavApp* l_pApp = App();
    if (l_pApp != nullptr && l_pApp->GetInternal() != nullptr && l_pApp->GetInternal()->m_bDeathLogging) {
        WriteDeathLog(a_pCreature);
    }
}

// Breaks the door open; answers its linked door (null when none).
CQDSObject* BreakDoor(CQDSObject* a_pDoor)
{
    CQDSDoor* l_pDoor = a_pDoor->AsServerDoor();
    if (l_pDoor == nullptr) {
        return nullptr;
    }
    l_pDoor->SetOpenState(3);
    CQDSObject* l_pOther = l_pDoor->GetTransitionTarget();
    CQDSDoor* l_pLinked = l_pOther != nullptr ? l_pOther->AsServerDoor() : nullptr;
    // A door that leads to itself answers null, so the caller does not break it twice.
    return l_pLinked != l_pDoor ? l_pLinked : nullptr;
}

// Plot objects and immortal creatures are turned away first. Creatures then go to CreatureDies,
// while placeables and doors change their look, get their death event and are destroyed after a
// delay.
int ApplyDeath(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    if (Plot(a_pObject)) {
        return 1;
    }
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature != nullptr && l_pCreature->m_bImmortal != 0) {
        // An immortal creature is left with at least 1 hit point, so it does not stay at a value
        // that counts as dying.
        if (l_pCreature->m_nCurrentHitPoints < 1) {
            l_pCreature->m_nCurrentHitPoints = 1;
        }
        return 1;
    }
    a_pObject->ClearAllActions();
    uint32_t l_oidKiller = a_pEffect->m_oidCreator;
    // When the effect names the dying object as its own creator, the credit goes to whoever
    // damaged it last.
    if (l_oidKiller == a_pObject->m_idSelf) {
        l_oidKiller = a_pObject->m_oidLastDamager;
    }
    if (l_pCreature != nullptr) {
        CreatureDies(l_pCreature, a_pEffect, l_oidKiller);
        return 1;
    }
    if (a_pObject->m_nObjectType == QD_OBJECT_TYPE_PLACEABLE) {
        // A placeable dies in its look now; its death script event and its destruction follow
        // below, and the destruction leaves its body bag.
        a_pObject->SetAnimation(72);
    } else if (a_pObject->m_nObjectType == QD_OBJECT_TYPE_DOOR) {
        CQDSObject* l_pLinked = BreakDoor(a_pObject);
        // Two linked doors would each pass the death on to the other, so one that already shows
        // animation 72 is skipped.
        if (l_pLinked != nullptr && l_pLinked->m_nAnimation != 72) {
            ApplyTo(l_pLinked, DeathEffect(a_pEffect->m_oidCreator, 0), a_bLoading);
        }
    } else {
        return 1;
    }
    PostScriptEvent(a_pEffect->m_oidCreator, a_pObject->m_idSelf, kEventDeath);
    // The delay of 2000 keeps the object in place while the death event posted just before is
    // handled.
    Post(a_pEffect->m_oidCreator, a_pObject->m_idSelf, QD_AI_EVENT_DESTROY, nullptr, 2000);
    return 1;
}

// Serves both the dead and a dying creature that was healed, so it resets whatever either state
// may have changed. A creature whose m_bRaiseable is 0 is left as it is.
int ApplyResurrection(CQDSObject* a_pObject, CGameEffect* /*a_pEffect*/, int /*a_bLoading*/)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr || l_pCreature->m_bRaiseable == 0) {
        return 1;
    }
    // Only raises: -5 becomes 1, while a creature healed to 12 keeps its 12.
    if (l_pCreature->m_nCurrentHitPoints <= 0) {
        l_pCreature->m_nCurrentHitPoints = 1;
    }
    l_pCreature->ClearAllActions();
    l_pCreature->m_bActive = 1;
    // Besides giving back the permissions, this lets CreatureDies act again the next time the
    // creature dies.
    SetPermissionMask(l_pCreature, 0xffff);
    l_pCreature->m_bCommandable = 1;
    l_pCreature->UpdateEncumbranceState(0);
    l_pCreature->UpdateAmbientAnimState();
    CQDSEffectListHandler::BroadcastFloatingStrRef(903, l_pCreature);
    CServerTavApp* l_pApp = App();
    CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(l_pCreature->m_idSelf) : nullptr;
    CQDSMessage* l_pWriter = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
    if (l_pPlayer != nullptr && l_pWriter != nullptr) {
        // Back to life: the client closes its death panel.
        l_pWriter->SendPopUpPanelClose(static_cast<uint32_t>(l_pPlayer->m_nPlayerId));
    }
    for (int32_t i = l_pCreature->m_lstEffects.num - 1; i >= 0; --i) {
        if (i < l_pCreature->m_lstEffects.num && l_pCreature->m_lstEffects[i]->m_nType == kDrift &&
            l_pCreature->m_lstEffects[i]->GetDurationType() == CGameEffect::DURATION_TEMPORARY) {
            l_pCreature->RemoveEffectById(l_pCreature->m_lstEffects[i]->m_nId);
        }
    }
    return 1;
}

// Amounts from several effects add up in one pool: 10 and 5 make 15. The effect keeps its own
// amount in integer 0, which RemoveTemporaryHitPoints later subtracts.
int ApplyTemporaryHitPoints(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr || Dead(a_pObject, a_bLoading)) {
        return 1;
    }
    l_pCreature->m_nTemporaryHitPoints += a_pEffect->GetInteger(0);
    Icon(a_pObject, a_pEffect, 4, a_bLoading);
    Handler::Notice(a_pObject, a_pEffect, 2245);
    return 0;
}

int RemoveTemporaryHitPoints(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr) {
        return 1;
    }
    // These points may be all that kept the creature up, so both states are noted before the loss
    // and compared after it.
    const bool l_bWasDying = l_pCreature->IsDying();
    const bool l_bWasDead = l_pCreature->IsDead();
    l_pCreature->m_nTemporaryHitPoints -= a_pEffect->GetInteger(0);
    // Damage may have used up part of the pool already: with 7 left of 10, removing the 10 has to
    // stop at 0 instead of -3.
    if (l_pCreature->m_nTemporaryHitPoints < 0) {
        l_pCreature->m_nTemporaryHitPoints = 0;
    }
    // The same outcome as StartDying, but with no damager to fall away from the animation is
    // simply brought up to date.
    if (!l_bWasDying && l_pCreature->IsDying()) {
        l_pCreature->UpdateAmbientAnimState();
        l_pCreature->m_bCommandable = 0;
        PostToModule(l_pCreature, kEventPlayerDying);
        l_pCreature->CloseDistantInteractions(0);
    } else if (!l_bWasDead && l_pCreature->IsDead()) {
        ApplyBlood(l_pCreature, nullptr, 0);
        // Posted and not applied here, because this runs while an effect is being taken off, and
        // the death would remove further effects from the same list.
        Post(kInvalid, l_pCreature->m_idSelf, QD_AI_EVENT_APPLY_EFFECT, DeathEffect(kInvalid, 0), 0);
    }
    return 1;
}

// The rate sets the time for one hit point: 6 divided by its size, so -1 gives 6, -2 gives 3 and
// 0.5 gives 12. The rate must not be 0, which both callers check first.
CGameEffect* NextDrift(const CGameEffect* a_pSource, float a_fRate)
{
    CGameEffect* l_pDrift = Fresh(kDrift, CGameEffect::DURATION_TEMPORARY, a_pSource->m_oidCreator);
    l_pDrift->SetFloat(0, a_fRate);
    l_pDrift->m_fDuration = std::abs(6.0f / a_fRate);
    return l_pDrift;
}

// An instant drift starts the chain by applying a timed one. That one comes back through this
// handler, stops at the duration test and waits for its end, where RemoveDrift does the work. Only
// player characters drift.
int ApplyDrift(CQDSObject* a_pObject, CGameEffect* a_pEffect, int /*a_bLoading*/)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    if (l_pCreature == nullptr || l_pCreature->m_bPlayerCharacter == 0) {
        return 1;
    }
    const float l_fRate = a_pEffect->GetFloat(0);
    if (a_pEffect->GetDurationType() != CGameEffect::DURATION_INSTANT || l_fRate == 0.0f) {
        return 0;
    }
    ApplyTo(l_pCreature, NextDrift(a_pEffect, l_fRate), 0);
    return 0;
}

// One step of the chain. At rate -1 a player at -3 goes to -4 and, if still dying, gets another
// timed drift; this repeats until the creature is dead or no longer dying. The sign of the rate
// gives the direction, and each step moves exactly one point.
int RemoveDrift(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSCreature* l_pCreature = AsCreature(a_pObject);
    const float l_fRate = a_pEffect->GetFloat(0);
    if (l_pCreature == nullptr || l_fRate == 0.0f) {
        return 1;
    }
    if (l_fRate > 0.0f) {
        l_pCreature->m_nCurrentHitPoints += 1;
    } else {
        l_pCreature->m_nCurrentHitPoints -= 1;
        ApplyBlood(l_pCreature, nullptr, 0);
    }
    if (l_pCreature->IsDying()) {
        CGameEffect* l_pNext = NextDrift(a_pEffect, l_fRate);
        // The old duration replaces the one worked out from the rate, so a drift that began with
        // its own pace keeps it.
        l_pNext->m_fDuration = a_pEffect->m_fDuration;
        ApplyTo(l_pCreature, l_pNext, 0);
    } else if (l_pCreature->IsDead()) {
        // No new drift follows a death. The death is posted, since the old drift is still being
        // removed at this moment.
        Post(a_pEffect->m_oidCreator, l_pCreature->m_idSelf, QD_AI_EVENT_APPLY_EFFECT,
             DeathEffect(a_pEffect->m_oidCreator, 0), 0);
    }
    return 1;
}

// Heals the creature that made the effect, not the one that carries it, and by the smaller of two
// integers: 8 and 5 heal 5. Going through kHeal brings in the cut at the maximum and the messages
// of ApplyHeal.
int ApplyCreatorHeal(CQDSObject* /*a_pObject*/, CGameEffect* a_pEffect, int a_bLoading)
{
    if (CQDSCreature* l_pCreator = CreatureById(a_pEffect->m_oidCreator)) {
        CGameEffect* l_pHeal = Fresh(kHeal, CGameEffect::DURATION_INSTANT, l_pCreator->m_idSelf);
        const int32_t l_nFirst = a_pEffect->GetInteger(0);
        const int32_t l_nSecond = a_pEffect->GetInteger(1);
        l_pHeal->SetInteger(0, l_nFirst < l_nSecond ? l_nFirst : l_nSecond);
        ApplyTo(l_pCreator, l_pHeal, a_bLoading);
    }
    return 1;
}

}  // namespace gameeffect_damage

// ---- What damage and death do outside the effect list ----

namespace gameeffect_handlers {

// A result of -1 has two meanings, told apart by r_nSpell: if that is also -1 there is no known
// spell, otherwise the spell needs no concentration. ConcentrationCheck depends on the difference.
int32_t ConcentrationSpellLevel(CQDSCreature* a_pCreature, int32_t& r_nSpell, uint8_t& r_nClass, int& r_bHeadAnim)
{
    r_nSpell = -1;
    r_nClass = 255;
    r_bHeadAnim = 0;
    CQDSpellArray* l_pSpells = g_pRules != nullptr ? g_pRules->m_pSpellArray.get() : nullptr;
    const int32_t l_nSpell = a_pCreature->m_cCurrentSpell.m_nSpell;
    const CQDSpell* l_pSpell = l_pSpells != nullptr ? l_pSpells->GetSpell(l_nSpell) : nullptr;
    if (l_pSpell == nullptr) {
        return -1;
    }
    r_nSpell = l_nSpell;
    r_nClass = a_pCreature->m_cCurrentSpell.m_nClassSlot;
    r_bHeadAnim = l_pSpell->m_nConjAnimation == 2 ? 1 : 0;
    if (l_pSpell->m_bUseConcentration != 1) {
        return -1;
    }
    const int32_t l_nInnate = l_pSpell->m_lstSpellLevel[CQDSpell::LEVEL_INNATE];
    // Without a class slot (255) or stats no class level can be looked up, and the innate level
    // stands in.
    if (r_nClass == 255 || a_pCreature->m_pStats == nullptr) {
        return l_nInnate;
    }
    const uint8_t l_nClassId = a_pCreature->m_pStats->GetClass(r_nClass);
    int32_t l_nLevel = l_pSpell->GetSpellLevel(l_nClassId);
    // 255 means that the class has no level for this spell, so its master spell is asked. If that
    // answers 4 the result is 4; if it also answers 255 or does not exist, the innate level is
    // used.
    if (l_nLevel == 255) {
        const CQDSpell* l_pMaster = l_pSpells->GetSpell(l_pSpell->m_nMasterSpell);
        l_nLevel = l_pMaster != nullptr ? l_pMaster->GetSpellLevel(l_nClassId) : 255;
    }
    return l_nLevel == 255 ? l_nInnate : l_nLevel;
}

char BloodColour(CQDSCreature* a_pCreature)
{
    return TableLetter("appearance", a_pCreature->m_cAppearance.m_nAppearanceType, "BLOODCOLR");
}

// Looks for both letters anywhere in the table's model type, in either order and in either case,
// so "fp" passes as well as "PF". A row that cannot be read counts as no.
bool ModelHasPF(CQDSCreature* a_pCreature)
{
    CTavString l_sType;
    if (TableString("appearance", a_pCreature->m_cAppearance.m_nAppearanceType, "MODELTYPE", l_sType) == 0) {
        return false;
    }
    const CTavString l_sUpper = l_sType.UpperCase();
    return l_sUpper.Find('P') >= 0 && l_sUpper.Find('F') >= 0;
}

// Writes one line in the form "[time] Name(PC) Died", with the mark only for player-controlled
// creatures. Whether deaths are logged at all is checked by CreatureDies, not here.
void WriteDeathLog(CQDSCreature* a_pCreature)
{
    CServerTavApp* l_pApp = App();
    CServerTavAppInternal* l_pServer = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    if (l_pServer == nullptr) {
        return;
    }
    // A creature without stats is logged with an empty name.
    CTavString l_sName = a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->GetFullName() : CTavString();
    if (a_pCreature->GetIsPlayerControlled()) {
        l_sName = l_sName + CTavString("(PC)");
    }
    CTavString l_sLine;
    l_sLine.Format("[%s] %s Died\n", l_pServer->TimeStamp().CStr(), l_sName.CStr());
    l_pServer->Log(l_sLine);
}

}  // namespace gameeffect_handlers

// Only temporary hit points and drift get a removal handler, since both have work left when the
// effect ends: one takes its points back, the other moves a hit point and carries the chain on.
// The rest finish their work when applied.
void CQDSEffectListHandler::RegisterDamageEffectHandlers()
{
    using namespace gameeffect_damage;
    RegisterEffectHandlers(kDamage, &ApplyDamage, nullptr);
    RegisterEffectHandlers(kHeal, &ApplyHeal, nullptr);
    RegisterEffectHandlers(kDeath, &ApplyDeath, nullptr);
    RegisterEffectHandlers(kResurrection, &ApplyResurrection, nullptr);
    RegisterEffectHandlers(kTemporaryHitPoints, &ApplyTemporaryHitPoints, &RemoveTemporaryHitPoints);
    RegisterEffectHandlers(kDrift, &ApplyDrift, &RemoveDrift);
    RegisterEffectHandlers(86, &ApplyCreatorHeal, nullptr);
}
