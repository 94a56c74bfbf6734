// The object's effect list (apply, remove, expire, save) and the damage filters fed by effects.
#include <vector>

#include "gamerules/qdfeat.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverarea/qdsarea.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverstats/qdscreaturestats.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdsobject_effects {

// The effect type numbers below are also the sort key of the effect list: ApplyEffect keeps it
// ascending by m_nType, and the damage and spell filters scan one unbroken run of a type. Changing
// a number moves where its effects stand in the list.
constexpr uint32_t kEffectStructId = 2;
constexpr uint16_t kDamageResistance = 2;
constexpr uint16_t kDiseaseEffect = 5;
constexpr uint16_t kRegenerationEffect = 7;
constexpr uint16_t kDamageReductionEffect = 12;
constexpr uint16_t kPoisonEffect = 35;
constexpr uint16_t kHealEffect = 39;
constexpr uint16_t kLinkEffect = 40;
constexpr uint16_t kSpellImmunityEffect = 50;
constexpr uint16_t kHitPointDriftEffect = 57;
constexpr uint16_t kSpellAbsorptionEffect = 65;
constexpr uint16_t kIconEffect = 67;
constexpr uint16_t kVisualEffect = 30;
constexpr uint16_t kPeriodicDamageEffect = 84;
constexpr uint16_t kSummonSeriesEffect = 85;
constexpr uint16_t kItemPropertyEffect = 91;
constexpr uint32_t kEventDestroy = 11;
constexpr uint32_t kEventRemoveEffect = 14;
constexpr uint32_t kIconWarningMs = 5000;
// The wait is compared with a strict greater-than, so a tick falls on the first update that comes
// more than 6000 ms after the last one.
constexpr uint32_t kPeriodicDamageMs = 6000;
constexpr float kSummonRange = 20.0f;

CServerTavApp* App()
{
    return GetServerTavApp();
}

// Resolves an id to a server object. The result is null without an app, for an id that resolves to
// nothing and for a game object with no server side, so callers test it each time.
CQDSObject* ServerObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

CServerAIMaster* AIMaster()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
}

// Without an AI master there is no handler: every effect is refused and every removal allowed,
// as for a type without handlers.
int HandlerApply(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CServerAIMaster* l_pMaster = AIMaster();
    // The fallback 1 has opposite results at the two kinds of caller: ApplyEffect throws the
    // effect away on 1, while the remove functions go on only on 1.
    return l_pMaster != nullptr ? l_pMaster->OnApplyEffect(a_pObject, a_pEffect, a_bLoading) : 1;
}

// Asks whether an effect may leave. Any answer other than 1 is a refusal, and the callers then
// leave the effect in the list.
int HandlerRemove(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CServerAIMaster* l_pMaster = AIMaster();
    return l_pMaster != nullptr ? l_pMaster->OnRemoveEffect(a_pObject, a_pEffect) : 1;
}

// Queues an event whose data is a copy of the effect (the event owns its data, the list its effect).
void QueueEffectEvent(CQDSObject* a_pObject, uint32_t a_nEventId, const CGameEffect* a_pEffect)
{
    CServerAIMaster* l_pMaster = AIMaster();
    if (l_pMaster == nullptr) {
        return;
    }
    CGameEffect* l_pCopy = new CGameEffect(0);
    l_pCopy->CopyEffect(a_pEffect, 0);
    // The object stands at both ends of the event and the delay is zero. A result of 0 means the
    // event was not queued, so nobody took the copy over and it has to be freed here.
    if (l_pMaster->AddEventAfterDelay(0, 0, a_pObject->m_idSelf, a_pObject->m_idSelf, a_nEventId, l_pCopy) == 0) {
        delete l_pCopy;
    }
}

// Tells whether an applied effect leaves m_bScriptLinkPending standing. Icons do, and so do visual
// effects whose number is not listed below; every other effect makes ApplyEffect clear the flag.
bool ScriptLinkKeepsPending(const CGameEffect* a_pEffect)
{
    if (a_pEffect->m_nType == kIconEffect) {
        return true;
    }
    if (a_pEffect->m_nType != kVisualEffect) {
        return false;
    }
    const int32_t l_nVisual = a_pEffect->GetInteger(0);
    // For example, visual 160 falls into the listed range and gives false, while visual 181 lies
    // between the listed numbers and gives true.
    const bool l_bListed = (l_nVisual >= 153 && l_nVisual <= 180) || l_nVisual == 182 || l_nVisual == 242 ||
                           l_nVisual == 243 || l_nVisual == 244;
    return !l_bListed;
}

// Milliseconds from (day, time) to now; 0 when that lies after now.
uint64_t ElapsedMs(const CQDWorldTimer* a_pTimer, uint32_t a_nDay, uint32_t a_nTime, uint32_t a_nFromDay,
                   uint32_t a_nFromTime)
{
    uint32_t l_nDays = 0;
    uint32_t l_nMs = 0;
    // Reading a stamp that lies in the future as 0 elapsed keeps the periodic rules of
    // UpdateEffectList from firing early on it.
    if (a_pTimer->GetTimeDifference(a_nDay, a_nTime, a_nFromDay, a_nFromTime, &l_nDays, &l_nMs) != 0) {
        return 0;
    }
    // The day count is widened before the multiplication, so a long span does not overflow 32
    // bits.
    return static_cast<uint64_t>(l_nDays) * a_pTimer->GetMillisecondsPerDay() + l_nMs;
}

// Records of slots 41, 42 and 44: to the attacker's current attack in combat, otherwise to this
// object and the attacker when they are creatures. Takes the record over.
void DeliverFeedback(CQDSObject* a_pSelf, CQDSObject* a_pAttacker, int a_bCombat, uint16_t a_nNumber,
                     CQDFeedbackMessage* a_pRecord)
{
    a_pRecord->SetInteger(0, a_nNumber);
    a_pRecord->SetObjectID(0, a_pSelf->m_idSelf);
    // A combat call without an attacker does not stop here: it falls through to the branch below,
    // where this object can still be told.
    if (a_bCombat == 1 && a_pAttacker != nullptr) {
        if (CQDSCreature* l_pAttacker = a_pAttacker->AsServerCreature()) {
            a_pRecord->SetInteger(9, a_nNumber);
            l_pAttacker->AddFeedbackToCurrentAttack(a_pRecord);
        } else {
            // In combat the attack is the sole carrier of the record, so with an attacker that is
            // no creature nobody is told and the record must be freed.
            delete a_pRecord;
        }
        return;
    }
    CQDSCreature* l_pAttacker = a_pAttacker != nullptr ? a_pAttacker->AsServerCreature() : nullptr;
    if (l_pAttacker != nullptr) {
        // The attacker gets a copy because the record itself is still needed below, where it goes
        // to this object or is deleted.
        CQDFeedbackMessage* l_pCopy = new CQDFeedbackMessage;
        a_pRecord->CopyTo(l_pCopy);
        l_pAttacker->SendFeedbackMessage(a_nNumber, l_pCopy, nullptr);
    }
    if (CQDSCreature* l_pSelf = a_pSelf->AsServerCreature()) {
        l_pSelf->SendFeedbackMessage(a_nNumber, a_pRecord, nullptr);
    } else {
        delete a_pRecord;
    }
}

// Builds the record for the other overload. The second value comes as a pointer so that a real 0,
// such as a limit just used up, can be told apart from having no second value.
void DeliverFeedback(CQDSObject* a_pSelf, CQDSObject* a_pAttacker, int a_bCombat, uint16_t a_nNumber,
                     int32_t a_nFirst, const int32_t* a_pSecond = nullptr)
{
    CQDFeedbackMessage* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->SetInteger(1, a_nFirst);
    if (a_pSecond != nullptr) {
        l_pRecord->SetInteger(2, *a_pSecond);
    }
    DeliverFeedback(a_pSelf, a_pAttacker, a_bCombat, a_nNumber, l_pRecord);
}

// Step 4 of the reduction and step 5 of the resistance: the chosen effect absorbs what it can.
// Returns the amount it takes (its amount, or its limit when the limit is used up).
int32_t UseLimitedEffect(CQDSObject* a_pSelf, CGameEffect* a_pEffect, int32_t a_nBest, int32_t a_nAmount,
                         int32_t a_nLimitIndex, CQDSObject* a_pAttacker, int a_bSimulate, int a_bCombat,
                         uint16_t a_nLimitedMessage, uint16_t a_nUnlimitedMessage)
{
    const int32_t l_nLimit = a_pEffect->GetInteger(a_nLimitIndex);
    // A stored limit of 0 means the effect never wears out. That is why a used-up effect must be
    // removed rather than left with 0, which would turn it into an unlimited one.
    if (l_nLimit == 0) {
        if (a_bSimulate == 0) {
            DeliverFeedback(a_pSelf, a_pAttacker, a_bCombat, a_nUnlimitedMessage,
                            a_nAmount < a_nBest ? a_nAmount : a_nBest);
        }
        // The full strength is returned, not the part really absorbed, and may exceed the damage.
        // With strength 10 against 6 damage the message says 6, the caller computes 6 - 10 = -4
        // and clamps it to 0.
        return a_nBest;
    }
    const int32_t l_nTaken = a_nAmount < a_nBest ? a_nAmount : a_nBest;
    // Limit 20, strength 5, damage 12: 5 is taken, 15 is left and the caller lets 7 through.
    if (l_nLimit - l_nTaken > 0) {
        const int32_t l_nLeft = l_nLimit - l_nTaken;
        if (a_bSimulate == 0) {
            // The limit is written only outside a simulation, so a trial run can be repeated
            // without wearing the effect down.
            a_pEffect->SetInteger(a_nLimitIndex, l_nLeft);
            DeliverFeedback(a_pSelf, a_pAttacker, a_bCombat, a_nLimitedMessage, l_nTaken, &l_nLeft);
        }
        return a_nBest;
    }
    // Here the limit is no larger than what would have been taken. Limit 4, strength 10, damage
    // 12: 4 is absorbed, 4 is returned and 8 gets through.
    const int32_t l_nAbsorbed = a_nAmount < l_nLimit ? a_nAmount : l_nLimit;
    if (a_bSimulate == 0) {
        const int32_t l_nNone = 0;
        // Removal frees the effect, so its limit was read into a local first and a_pEffect must
        // not be used after this line. Every effect sharing the id is put up for removal too, and
        // the caller's pointer or index into the list goes stale as well.
        a_pSelf->RemoveEffectById(a_pEffect->m_nId);
        DeliverFeedback(a_pSelf, a_pAttacker, a_bCombat, a_nLimitedMessage, l_nAbsorbed, &l_nNone);
    }
    return l_nLimit;
}

// Adds up the reduction given by feats. Within each else-if chain only the first feat found
// counts, while the chains build on one another in the order written. r_bCounts reports that a
// feat took part even when the value is 0, as with feat 216 alone against a power above 0.
int32_t FeatReduction(CQDSCreatureStats* a_pStats, uint8_t a_nPower, bool& r_bCounts)
{
    int32_t l_nValue = 0;
    r_bCounts = false;
    if (a_pStats->HasFeat(1067)) {
        const int32_t l_nAbove = a_pStats->GetLevelInClass(0) - 23;
        // Class level 25 gives 2 above and the base 5; level 26 gives 3 above and 5 + 1 = 6; level
        // 32 gives 9 above and 5 + 3 = 8. The division drops the remainder, so the value rises
        // every third level.
        l_nValue = l_nAbove > 2 ? 5 + l_nAbove / 3 : 5;
        r_bCounts = true;
    } else if (a_pStats->HasFeat(334)) {
        l_nValue = 4;
        r_bCounts = true;
    } else if (a_pStats->HasFeat(333)) {
        l_nValue = 3;
        r_bCounts = true;
    } else if (a_pStats->HasFeat(332)) {
        l_nValue = 2;
        r_bCounts = true;
    } else if (a_pStats->HasFeat(196)) {
        l_nValue = 1;
        r_bCounts = true;
    }
    if (a_pStats->HasFeat(948)) {
        const int32_t l_nAbove = a_pStats->GetLevelInClass(38) - 6;
        // Adds 3 up to class level 9, then 3 more every fourth level: level 10 gives 4 above and 3
        // * 2 = 6, level 14 gives 8 above and 3 * 3 = 9.
        l_nValue += l_nAbove > 3 ? 3 * (l_nAbove / 4 + 1) : 3;
        r_bCounts = true;
    }
    if (a_pStats->HasFeat(216)) {
        // This is a floor and not a sum, and it holds only against power 0. Its place matters:
        // what was gathered above is absorbed into the 20, while the chain below comes on top, so
        // 9 becomes 20 and feat 492 then makes it 23.
        if (l_nValue < 20 && a_nPower == 0) {
            l_nValue = 20;
        }
        r_bCounts = true;
    }
    if (a_pStats->HasFeat(494)) {
        l_nValue += 9;
        r_bCounts = true;
    } else if (a_pStats->HasFeat(493)) {
        l_nValue += 6;
        r_bCounts = true;
    } else if (a_pStats->HasFeat(492)) {
        l_nValue += 3;
        r_bCounts = true;
    }
    return l_nValue;
}

// Resistance from feats against a damage mask. The rows are tried in table order and the first row
// whose bit is in the mask decides alone, so for a mask with both 0x20 and 0x10 only the 0x20 row
// is looked at.
int32_t FeatResistance(CQDSCreatureStats* a_pStats, uint16_t a_nDamageTypes)
{
    struct Row {
        uint16_t m_nBit;
        uint16_t m_nBaseFeat;
        uint16_t m_nFirstFeat;
    };
    static constexpr Row kRows[] = {
        {0x20, 427, 533}, {0x10, 428, 543}, {0x100, 429, 553}, {0x80, 430, 563}, {0x800, 431, 573},
    };
    for (const Row& l_row : kRows) {
        if ((a_nDamageTypes & l_row.m_nBit) == 0) {
            continue;
        }
        // Each row owns ten consecutive feat numbers, worth 10 to 100. Going from the top finds
        // the strongest first: in the first row feat 535 is k = 2 and gives 30.
        for (int k = 9; k >= 0; --k) {
            if (a_pStats->HasFeat(static_cast<uint16_t>(l_row.m_nFirstFeat + k))) {
                return 10 * (k + 1);
            }
        }
        // The base feat counts only when none of the ten is held. The return also ends the search
        // with 0, so later rows are not tried.
        return a_pStats->HasFeat(l_row.m_nBaseFeat) ? 5 : 0;
    }
    return 0;
}

// Clamping before the cast is what makes the narrowing lossless: 150 becomes 100, where a bare
// cast to int8_t could not hold it.
int8_t ClampPercent(int32_t a_nValue)
{
    return static_cast<int8_t>(a_nValue < -100 ? -100 : (a_nValue > 100 ? 100 : a_nValue));
}

}  // namespace qdsobject_effects

namespace objfx = qdsobject_effects;

// ---- Effect list ----

bool CQDSObject::IsRegisteredEffect(const CGameEffect* a_pEffect)
{
    // Decides which effects tie the creator to the target through m_lstEffectTargets. ApplyEffect
    // registers by this test and RemoveEffectsOnTargets selects by it, so a change here affects
    // both ends.
    return a_pEffect->GetSubTypeKind() == CGameEffect::SUBTYPE_MAGICAL ||
           (a_pEffect->m_nType == objfx::kItemPropertyEffect &&
            a_pEffect->GetDurationType() == CGameEffect::DURATION_TEMPORARY);
}

// Gives the place where a scan for one type begins. The type may be absent, so callers must still
// check the index and the type found there: in a list of types 2, 2, 12, 40 the walk below returns
// 2 for type 12 and also for type 5.
int32_t CQDSObject::GetEffectScanStart(uint16_t a_nType)
{
    if (CQDSCreature* l_pCreature = AsServerCreature()) {
        return l_pCreature->GetFirstEffectIndex(a_nType);
    }
    // Other kinds keep no index; the list is sorted, so the first effect of the type is found by
    // walking past the lower types.
    int32_t l_nIndex = 0;
    while (l_nIndex < m_lstEffects.num && m_lstEffects[l_nIndex]->m_nType < a_nType) {
        ++l_nIndex;
    }
    return l_nIndex;
}

// Takes the effect over: it ends up in the list or is deleted here, so the caller must not count
// on the pointer afterwards. With a_bLoading set, the expiry time the effect came with is kept.
void CQDSObject::ApplyEffect(CGameEffect* a_pEffect, int a_bLoading, int a_bFromScript)
{
    if (a_pEffect == nullptr) {
        return;
    }
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    CServerTavApp* l_pApp = objfx::App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    if (l_pTimer != nullptr) {
        l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
    }
    // Read as (reapplying or not exposed) ? 1 : 0. LoadEffectList drops effects carrying 1, so an
    // effect applied during a reapply is not restored from a save as well.
    a_pEffect->m_bSkipOnLoad = m_bReapplyingEffects != 0 || a_pEffect->m_bExposed == 0 ? 1 : 0;

    if (objfx::HandlerApply(this, a_pEffect, a_bLoading) == 1) {
        // If the flag is still 1 when the link arrives, every effect kept here since it was last
        // set was an icon or an unlisted visual. Those sharing the link's id are then taken off
        // again. The id is read from the effect, so this must come before the delete.
        if (a_pEffect->m_nType == objfx::kLinkEffect && a_bFromScript == 1 && m_bScriptLinkPending == 1) {
            RemoveEffectById(a_pEffect->m_nId);
        }
        delete a_pEffect;
        return;
    }
    if (!objfx::ScriptLinkKeepsPending(a_pEffect)) {
        m_bScriptLinkPending = 0;
    }
    // A loaded effect is left out because counting its duration from now would start it afresh on
    // each load.
    if (a_pEffect->GetDurationType() == CGameEffect::DURATION_TEMPORARY && a_bLoading == 0 && l_pTimer != nullptr) {
        uint32_t l_nExpireDay = 0;
        uint32_t l_nExpireTime = 0;
        // The duration in seconds is split into whole days and a time of day, because world times
        // are added as such pairs.
        l_pTimer->AddWorldTimes(l_nDay, l_nTime, l_pTimer->ConvertSecondsToDays(a_pEffect->m_fDuration),
                                l_pTimer->ConvertSecondsToTimeOfDay(a_pEffect->m_fDuration), &l_nExpireDay,
                                &l_nExpireTime);
        a_pEffect->SetExpiryTime(l_nExpireDay, l_nExpireTime);
    }
    int32_t l_nIndex = 0;
    // Stepping past equal types puts a new effect behind the older ones of its type: type 12 goes
    // to index 3 in a list of 2, 12, 12, 40. The filters replace their best only on a strictly
    // larger value, so among equals the oldest is used.
    while (l_nIndex < m_lstEffects.num && m_lstEffects[l_nIndex]->m_nType <= a_pEffect->m_nType) {
        ++l_nIndex;
    }
    m_lstEffects.Insert(a_pEffect, l_nIndex);
    if (AsServerCreature() != nullptr) {
        OnEffectListChanged();
        OnEffectChanged(a_pEffect, a_bLoading);
    }
    if (IsRegisteredEffect(a_pEffect)) {
        CQDSObject* l_pCreator = objfx::ServerObject(a_pEffect->m_oidCreator);
        // Each target is entered once however many effects it carries, which lets
        // UnregisterEffectTarget stop after removing a single entry.
        if (l_pCreator != nullptr && l_pCreator->m_lstEffectTargets.Contains(m_idSelf) == 0) {
            l_pCreator->m_lstEffectTargets.Add(m_idSelf);
        }
    }
}

// Removes every effect with this id, not just the first, since several effects may share one.
// Effects whose handler refuses stay; the result is 1 if at least one went.
int CQDSObject::RemoveEffectById(uint64_t a_nId)
{
    int l_bRemoved = 0;
    int32_t l_nIndex = 0;
    while (l_nIndex < m_lstEffects.num) {
        CGameEffect* l_pEffect = m_lstEffects[l_nIndex];
        // The order of the test matters: the handler is asked only about effects with the right
        // id, as it may act on the object when called.
        if (l_pEffect->m_nId != a_nId || objfx::HandlerRemove(this, l_pEffect) != 1) {
            ++l_nIndex;
            continue;
        }
        // The handler may have changed the list: take out the effect where it is now.
        int32_t l_nAt = l_nIndex;
        if (l_nAt >= m_lstEffects.num || m_lstEffects[l_nAt] != l_pEffect) {
            for (l_nAt = 0; l_nAt < m_lstEffects.num && m_lstEffects[l_nAt] != l_pEffect; ++l_nAt) {
            }
        }
        if (l_nAt < m_lstEffects.num) {
            m_lstEffects.RemoveAt(l_nAt);
        }
        if (AsServerCreature() != nullptr) {
            OnEffectListChanged();
            OnEffectChanged(l_pEffect, 0);
        }
        // The creator's id must be saved before the delete. The creator is told only once the
        // effect is out of the list, because UnregisterEffectTarget searches that list for effects
        // still left from it.
        const uint32_t l_oidCreator = l_pEffect->m_oidCreator;
        delete l_pEffect;
        if (CQDSObject* l_pCreator = objfx::ServerObject(l_oidCreator)) {
            l_pCreator->UnregisterEffectTarget(m_idSelf);
        }
        l_bRemoved = 1;
        // The index is not advanced after a removal, since the next effect has slid into the gap.
        // If the handler took out earlier effects and this one moved from 5 to 3, the walk resumes
        // at 3 so that nothing is skipped.
        if (l_nAt < l_nIndex) {
            l_nIndex = l_nAt;
        }
    }
    return l_bRemoved;
}

// Removes exactly the effect pointed to, leaving others with the same id alone. It returns
// nothing, so a caller learns of a refusal only by looking at the list; after a success the
// pointer is dead.
void CQDSObject::RemoveEffect(CGameEffect* a_pEffect)
{
    if (a_pEffect == nullptr || objfx::HandlerRemove(this, a_pEffect) != 1) {
        return;
    }
    for (int32_t i = 0; i < m_lstEffects.num; ++i) {
        if (m_lstEffects[i] == a_pEffect) {
            m_lstEffects.RemoveAt(i);
            break;
        }
    }
    const uint32_t l_oidCreator = a_pEffect->m_oidCreator;
    const bool l_bCreature = AsServerCreature() != nullptr;
    if (l_bCreature) {
        // This call reads the effect and so has to come before the delete, while the notice about
        // the list as a whole is given at the end.
        OnEffectChanged(a_pEffect, 0);
    }
    delete a_pEffect;
    if (CQDSObject* l_pCreator = objfx::ServerObject(l_oidCreator)) {
        l_pCreator->UnregisterEffectTarget(m_idSelf);
    }
    if (l_bCreature) {
        OnEffectListChanged();
    }
}

void CQDSObject::RemoveEffectsByCreator(uint32_t a_oidCreator)
{
    // An effect whose remove handler refuses is tried again once (the refusing handler changes it
    // so that the next try succeeds); after a second refusal the walk passes it by.
    std::vector<const CGameEffect*> l_lstRefused;
    int32_t l_nIndex = 0;
    while (l_nIndex < m_lstEffects.num) {
        CGameEffect* l_pEffect = m_lstEffects[l_nIndex];
        if (l_pEffect->m_oidCreator != a_oidCreator) {
            ++l_nIndex;
            continue;
        }
        int l_nTries = 0;
        for (const CGameEffect* l_pRefused : l_lstRefused) {
            // The remembered pointers are only compared and never followed, so entries for effects
            // that have since been freed do no harm to the count.
            l_nTries += l_pRefused == l_pEffect ? 1 : 0;
        }
        if (l_nTries >= 2) {
            ++l_nIndex;
            continue;
        }
        const int32_t l_nBefore = m_lstEffects.num;
        RemoveEffect(l_pEffect);
        // RemoveEffect gives no result, so an unchanged list length is taken as a refusal.
        if (m_lstEffects.num == l_nBefore) {
            l_lstRefused.push_back(l_pEffect);
        }
        // A removal can shift effects on both sides of the index, so the walk starts over. It
        // still ends, because each effect is either gone or passed by after its second refusal.
        l_nIndex = 0;
    }
}

// Removes effects of one duration type, working by id, so effects of other duration types that
// share an id go along.
void CQDSObject::ExpireEffectsOfDuration(uint16_t a_nDurationType)
{
    int32_t l_nCalls = 0;
    int32_t l_nIndex = 0;
    while (l_nIndex < m_lstEffects.num) {
        CGameEffect* l_pEffect = m_lstEffects[l_nIndex];
        if (l_pEffect->GetDurationType() != a_nDurationType) {
            ++l_nIndex;
            continue;
        }
        RemoveEffectById(l_pEffect->m_nId);
        // Refused tries count towards the cap as well. As the walk restarts at 0, it would meet a
        // refused effect again and again, and the cap is what ends it; effects not reached by then
        // stay for a later call.
        if (++l_nCalls >= kMaxRemovalsPerCall) {
            return;
        }
        l_nIndex = 0;
    }
}

// Called on the creator after one of its effects has left a target. The target is struck off only
// when no effect from this creator remains on it, so removing one of two effects leaves the link
// in place.
void CQDSObject::UnregisterEffectTarget(uint32_t a_oidTarget)
{
    CQDSObject* l_pTarget = objfx::ServerObject(a_oidTarget);
    // A target that no longer resolves keeps its entry; RemoveEffectsOnTargets passes over it and
    // then empties the whole list.
    if (l_pTarget == nullptr || m_lstEffectTargets.num == 0) {
        return;
    }
    for (int32_t i = 0; i < l_pTarget->m_lstEffects.num; ++i) {
        if (l_pTarget->m_lstEffects[i]->m_oidCreator == m_idSelf) {
            return;
        }
    }
    for (int32_t i = 0; i < m_lstEffectTargets.num; ++i) {
        if (m_lstEffectTargets[i] == a_oidTarget) {
            m_lstEffectTargets.RemoveAt(i);
            return;
        }
    }
}

// Withdraws the registered effects this object has placed on others. Effects that fail
// IsRegisteredEffect stay on the target even when this object created them.
void CQDSObject::RemoveEffectsOnTargets()
{
    // The targets unregister themselves while their effects go: walk a copy.
    const CTavArrayList<uint32_t> l_lstTargets = m_lstEffectTargets;
    for (int32_t t = l_lstTargets.num - 1; t >= 0; --t) {
        CQDSObject* l_pTarget = objfx::ServerObject(l_lstTargets[t]);
        if (l_pTarget == nullptr) {
            continue;
        }
        CQDSAreaOfEffectObject* l_pAreaOfEffect = l_pTarget->AsServerAreaOfEffectObject();
        // An area of effect made by this object is destroyed as a whole through a queued event
        // instead of having its effects taken off one by one.
        if (l_pAreaOfEffect != nullptr && l_pAreaOfEffect->m_oidCreator == m_idSelf) {
            if (CServerAIMaster* l_pMaster = objfx::AIMaster()) {
                l_pMaster->AddEventAfterDelay(0, 0, m_idSelf, l_pTarget->m_idSelf, objfx::kEventDestroy, nullptr);
            }
            continue;
        }
        // Each id is tried once, so an effect whose remove handler refuses cannot hold the walk.
        std::vector<uint64_t> l_lstTried;
        int32_t l_nIndex = 0;
        while (l_nIndex < l_pTarget->m_lstEffects.num) {
            CGameEffect* l_pEffect = l_pTarget->m_lstEffects[l_nIndex];
            bool l_bTried = false;
            for (uint64_t l_nId : l_lstTried) {
                l_bTried |= l_nId == l_pEffect->m_nId;
            }
            if (l_bTried || l_pEffect->m_oidCreator != m_idSelf || !IsRegisteredEffect(l_pEffect)) {
                ++l_nIndex;
                continue;
            }
            // The id is noted before the removal, which may free the effect.
            l_lstTried.push_back(l_pEffect->m_nId);
            l_pTarget->RemoveEffectById(l_pEffect->m_nId);
            // One id can cover several effects, some of them before this index, so the walk starts
            // again; the noted ids keep it from repeating itself.
            l_nIndex = 0;
        }
    }
    m_lstEffectTargets.SetSize(0);
}

int CQDSObject::HasSpellEffect(int32_t a_nSpellId)
{
    // The value -1 stands for no spell. Without this test it would match any effect whose own
    // m_nSpellId is -1.
    if (a_nSpellId == -1) {
        return 0;
    }
    for (int32_t i = 0; i < m_lstEffects.num; ++i) {
        if (m_lstEffects[i]->m_nSpellId == a_nSpellId) {
            return 1;
        }
    }
    return 0;
}

// A feat counts as active while the object carries an effect of the feat's spell, whoever created
// that effect.
int CQDSObject::IsFeatActive(uint16_t a_nFeat)
{
    const CQDFeat* l_pFeat = g_pRules != nullptr ? g_pRules->GetFeat(a_nFeat) : nullptr;
    // Both a negative number and 0xffff mean that the feat has no spell, so it can never be
    // active.
    if (l_pFeat == nullptr || l_pFeat->m_nSpellId < 0 || l_pFeat->m_nSpellId == 0xffff) {
        return 0;
    }
    return HasSpellEffect(l_pFeat->m_nSpellId);
}

// Runs the type rule of each effect and then its expiry at the given time. Rules and removals may
// add, move or free effects, so after them the walk restarts, checks that the same effect still
// stands at the index, or looks at the index anew.
void CQDSObject::UpdateEffectList(uint32_t a_nDay, uint32_t a_nTime)
{
    CServerTavApp* l_pApp = objfx::App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetActiveTimer(m_idSelf) : nullptr;
    if (l_pTimer == nullptr) {
        return;
    }
    CQDSCreature* l_pCreature = AsServerCreature();
    int32_t l_nIndex = 0;
    while (l_nIndex < m_lstEffects.num) {
        CGameEffect* l_pEffect = m_lstEffects[l_nIndex];
        bool l_bRestart = false;
        switch (l_pEffect->m_nType) {
        case objfx::kRegenerationEffect: {
            const uint64_t l_nElapsed = objfx::ElapsedMs(l_pTimer, a_nDay, a_nTime, static_cast<uint32_t>(l_pEffect->GetInteger(2)),
                                                  static_cast<uint32_t>(l_pEffect->GetInteger(3)));
            // Integer 1 is the wait in ms; 2 and 3 hold the day and time of the last heal. The
            // stamp stands still while the object is dead or at full health, so with a wait of
            // 6000 a wound taken 20 seconds after the last heal gets one heal at the next update,
            // not three.
            if (!IsDead() && GetCurrentHitPoints(1) < GetMaxHitPoints(0) &&
                l_nElapsed > static_cast<uint64_t>(static_cast<uint32_t>(l_pEffect->GetInteger(1)))) {
                CGameEffect* l_pHeal = new CGameEffect(1);
                l_pHeal->m_nType = objfx::kHealEffect;
                l_pHeal->SetDurationType(CGameEffect::DURATION_INSTANT);
                l_pHeal->SetInteger(0, l_pEffect->GetInteger(0));
                l_pHeal->SetCreator(l_pEffect->m_oidCreator);
                // The stamp is set before the heal is applied, so the elapsed time is already 0
                // when the walk restarts and this effect does not heal twice in one update.
                l_pEffect->SetInteger(2, static_cast<int32_t>(a_nDay));
                l_pEffect->SetInteger(3, static_cast<int32_t>(a_nTime));
                ApplyEffect(l_pHeal, 0, 0);
                // An effect loaded with too few integers cannot keep the time of its last heal:
                // restarting would heal it again and again.
                l_bRestart = l_pEffect->GetInteger(2) == static_cast<int32_t>(a_nDay) &&
                             l_pEffect->GetInteger(3) == static_cast<int32_t>(a_nTime);
            }
            break;
        }
        case objfx::kPoisonEffect:
            // Integer 6 marks a poison whose stage has run; 4 and 5 hold the day and time it falls
            // due. The effect stays in the list until the queued event removes it, so the mark is
            // what stops a second run.
            if (l_pEffect->GetInteger(6) == 0 && l_pCreature != nullptr &&
                l_pTimer->CompareWorldTimes(a_nDay, a_nTime, static_cast<uint32_t>(l_pEffect->GetInteger(4)),
                                            static_cast<uint32_t>(l_pEffect->GetInteger(5))) >= 0) {
                l_pCreature->PoisonStage(l_pEffect, a_nDay, a_nTime);
                // The stage marks the poison done; it is marked here as well, so that a stage that
                // did not cannot make the walk run it again and again. An effect too short to hold
                // the mark does not restart the walk.
                if (l_pEffect->GetInteger(6) == 0) {
                    l_pEffect->SetInteger(6, 1);
                }
                objfx::QueueEffectEvent(this, objfx::kEventRemoveEffect, l_pEffect);
                l_bRestart = l_pEffect->GetInteger(6) != 0;
            }
            break;
        case objfx::kDiseaseEffect:
            // Integers 3 and 4 hold the next due time. Because the walk restarts after a stage
            // that moved it, several stages missed during a long gap are all made up in this one
            // update.
            if (l_pCreature != nullptr &&
                l_pTimer->CompareWorldTimes(a_nDay, a_nTime, static_cast<uint32_t>(l_pEffect->GetInteger(3)),
                                            static_cast<uint32_t>(l_pEffect->GetInteger(4))) >= 0) {
                const int32_t l_nDayBefore = l_pEffect->GetInteger(3);
                const int32_t l_nTimeBefore = l_pEffect->GetInteger(4);
                l_pCreature->DiseaseStage(l_pEffect, a_nDay, a_nTime);
                // Restart only when the stage moved the next time on; otherwise the walk would
                // never end.
                l_bRestart = l_nIndex < m_lstEffects.num && m_lstEffects[l_nIndex] == l_pEffect &&
                             (l_pEffect->GetInteger(3) != l_nDayBefore || l_pEffect->GetInteger(4) != l_nTimeBefore);
            }
            break;
        case objfx::kIconEffect:
            if (l_pCreature != nullptr && l_pEffect->GetDurationType() == CGameEffect::DURATION_TEMPORARY &&
                l_pEffect->GetInteger(1) == 0) {
                uint32_t l_nSoonDay = 0;
                uint32_t l_nSoonTime = 0;
                l_pTimer->AddWorldTimes(a_nDay, a_nTime, 0, objfx::kIconWarningMs, &l_nSoonDay, &l_nSoonTime);
                // The test is now + 5000 ms against the expiry. With expiry at 12000 ms an update
                // at 7000 flags the effect and one at 6999 does not. Integer 1 then keeps it from
                // being handled again.
                if (l_pTimer->CompareWorldTimes(l_nSoonDay, l_nSoonTime, l_pEffect->m_nExpireDay,
                                                l_pEffect->m_nExpireTime) >= 0) {
                    l_pEffect->SetInteger(1, 1);
                    int32_t l_bAllExpiring = 1;
                    for (int32_t i = 0; i < m_lstEffects.num; ++i) {
                        CGameEffect* l_pOther = m_lstEffects[i];
                        if (l_pOther != l_pEffect && l_pOther->m_nType == objfx::kIconEffect &&
                            l_pOther->GetInteger(0) == l_pEffect->GetInteger(0)) {
                            // An icon is shown as expiring only when every effect behind it has
                            // been flagged. If a longer effect shares the icon, the result is 0
                            // and the icon stays normal until that one nears its end too.
                            l_bAllExpiring &= l_pOther->GetInteger(1) != 0 ? 1 : 0;
                        }
                    }
                    for (int32_t i = 0; i < l_pCreature->m_lstEffectIcons.num; ++i) {
                        if (l_pCreature->m_lstEffectIcons[i].m_nIcon == l_pEffect->GetInteger(0)) {
                            l_pCreature->m_lstEffectIcons[i].m_bExpiring = l_bAllExpiring;
                        }
                    }
                }
            }
            break;
        case objfx::kPeriodicDamageEffect:
            if (l_pCreature != nullptr && !IsDead()) {
                const uint64_t l_nElapsed = objfx::ElapsedMs(l_pTimer, a_nDay, a_nTime, static_cast<uint32_t>(l_pEffect->GetInteger(1)),
                                                      static_cast<uint32_t>(l_pEffect->GetInteger(2)));
                CQDSCreature* l_pCreator = l_pApp->GetCreatureById(l_pEffect->m_oidCreator);
                // The damage depends on its creator being present in the same area. Removal is
                // only queued, so a tick that is already due below still takes place.
                if (l_pCreator == nullptr || l_pCreator->m_oidArea != m_oidArea) {
                    objfx::QueueEffectEvent(this, objfx::kEventRemoveEffect, l_pEffect);
                }
                if (l_nElapsed > objfx::kPeriodicDamageMs) {
                    l_pCreature->PeriodicDamage(l_pEffect);
                    // The stamp moves to now and not by a fixed 6000 ms, so time lost between
                    // updates is not made up: after 15 seconds there is one tick, not two.
                    l_pEffect->SetInteger(1, static_cast<int32_t>(a_nDay));
                    l_pEffect->SetInteger(2, static_cast<int32_t>(a_nTime));
                }
            }
            break;
        case objfx::kSummonSeriesEffect:
            UpdateSummonSeries(l_pEffect);
            break;
        default:
            break;
        }
        // A restart skips the expiry test for the moment; the effect gets it when the walk comes
        // to it again without a restart.
        if (l_bRestart) {
            l_nIndex = 0;
            continue;
        }
        if (l_nIndex >= m_lstEffects.num || m_lstEffects[l_nIndex] != l_pEffect) {
            continue;  // the effect left during its type rule; the next one now stands here
        }
        // Expiry needs a time strictly after the stored one, so an effect still holds at the exact
        // moment it runs out. Other duration types never leave through this test.
        if (l_pEffect->GetDurationType() == CGameEffect::DURATION_TEMPORARY &&
            l_pTimer->CompareWorldTimes(a_nDay, a_nTime, l_pEffect->m_nExpireDay, l_pEffect->m_nExpireTime) == 1) {
            if (l_pEffect->m_nType == objfx::kHitPointDriftEffect) {
                if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
                    g_pTavBase->m_pDebug->WriteToLogFile(CTavString("Trickle: Removing in UpdateEffectList\n"));
                }
            }
            // A refused removal moves on, so an effect that will not go cannot hold the walk.
            if (RemoveEffectById(l_pEffect->m_nId) != 0) {
                // The removal may have taken several effects with the same id from either side of
                // the index, so no position can be relied on.
                l_nIndex = 0;
                continue;
            }
        }
        ++l_nIndex;
    }
}

// Keeps one summoned creature at a time from the list of templates in the effect. Object id 0 is
// the current summon, integer 0 the repeat flag, 1 the index used last, 2 the number of templates.
void CQDSObject::UpdateSummonSeries(CGameEffect* a_pEffect)
{
    CServerTavApp* l_pApp = objfx::App();
    if (l_pApp == nullptr) {
        return;
    }
    CQDSCreature* l_pSummon = l_pApp->GetCreatureById(a_pEffect->GetObjectID(0));
    if (l_pSummon != nullptr && l_pSummon->IsDead()) {
        l_pSummon->Destroy();
        a_pEffect->SetObjectID(0, QD_OBJECT_INVALID);
        l_pSummon = nullptr;
    }
    // While the current summon lives there is nothing to do. An id that no longer resolves counts
    // as no summon, so a creature removed by other means is followed by the next one as well.
    if (l_pSummon != nullptr) {
        return;
    }
    // The effect carries at most kStrings templates, whatever a saved count says.
    if (a_pEffect->GetInteger(2) > CGameEffect::kStrings) {
        a_pEffect->SetInteger(2, CGameEffect::kStrings);
    } else if (a_pEffect->GetInteger(2) < 0) {
        a_pEffect->SetInteger(2, 0);
    }
    const bool l_bRepeat = a_pEffect->GetInteger(0) != 0;
    // With 3 templates and index 1 used last, template 2 is next. After that 3 reaches the count,
    // which wraps to 0 when repeating and otherwise ends the series. A stored -1 starts at
    // template 0.
    int32_t l_nNext = a_pEffect->GetInteger(1) + 1;
    bool l_bOver = false;
    // Wraps at most once per template: when every template fails the series ends instead of
    // going round for ever.
    auto l_wrap = [&]() {
        if (l_nNext >= a_pEffect->GetInteger(2)) {
            if (l_bRepeat && a_pEffect->GetInteger(2) > 0) {
                l_nNext = 0;
            } else {
                l_bOver = true;
            }
        }
    };
    l_wrap();
    CQDSArea* l_pArea = GetArea();
    // Without an area the loop is not entered and l_bOver stays false, so the series is neither
    // advanced nor ended but waits for a later update.
    while (!l_bOver && l_pArea != nullptr) {
        const CTavString l_sTemplate = a_pEffect->GetString(l_nNext);
        CQDSCreature* l_pCreature = nullptr;
        if (!l_sTemplate.IsEmpty()) {
            l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
            if (l_pCreature->LoadFromTemplate(l_sTemplate) == 0) {
                delete l_pCreature;
                l_pCreature = nullptr;
            }
        }
        if (l_pCreature == nullptr) {
            // A template that cannot be loaded is cut out by moving the later ones down, while
            // l_nNext stays put. If B fails in A, B, C, the strings become A, C with count 2, and
            // index 1 now names C.
            for (int32_t i = l_nNext; i + 1 < CGameEffect::kStrings; ++i) {
                a_pEffect->SetString(i, a_pEffect->GetString(i + 1));
            }
            a_pEffect->SetString(CGameEffect::kStrings - 1, CTavString());
            a_pEffect->SetInteger(2, a_pEffect->GetInteger(2) - 1);
            if (a_pEffect->GetInteger(2) <= 0) {
                l_bOver = true;
            }
            l_wrap();
            continue;
        }
        a_pEffect->SetObjectID(0, l_pCreature->m_idSelf);
        a_pEffect->SetInteger(1, l_nNext);
        float l_vPoint[3] = {m_vPosition[0], m_vPosition[1], m_vPosition[2]};
        float l_vFound[3] = {0.0f, 0.0f, 0.0f};
        // The summoner's own position is the fallback when no walkable point lies within the
        // range. The height is worked out again below for either choice.
        if (l_pArea->FindNearestWalkablePoint(m_vPosition, objfx::kSummonRange, l_vFound) != 0) {
            l_vPoint[0] = l_vFound[0];
            l_vPoint[1] = l_vFound[1];
            l_vPoint[2] = l_vFound[2];
        }
        l_vPoint[2] = l_pArea->ComputeHeight(l_vPoint[0], l_vPoint[1], l_vPoint[2]);
        l_pCreature->SetArea(l_pArea);
        l_pCreature->SetPosition(l_vPoint[0], l_vPoint[1], l_vPoint[2], 1);
        l_pArea->AddObject(l_pCreature);
        CGameEffect* l_pVisual = new CGameEffect(1);
        l_pVisual->m_nType = objfx::kVisualEffect;
        l_pVisual->SetDurationType(CGameEffect::DURATION_INSTANT);
        l_pVisual->SetInteger(0, 35);
        l_pArea->ApplyEffectAtLocation(l_pVisual, l_vPoint[0], l_vPoint[1], l_vPoint[2]);
        if (CQDSCreature* l_pSelf = AsServerCreature()) {
            l_pSelf->AddAssociate(l_pCreature->m_idSelf, 4);
        }
        // One creature per call; the next template waits until this one is dead or gone.
        return;
    }
    if (l_bOver) {
        // The effect is not removed directly, because UpdateEffectList is in the middle of its
        // walk and still holds the pointer.
        objfx::QueueEffectEvent(this, objfx::kEventRemoveEffect, a_pEffect);
    }
}

int CQDSObject::SaveEffectList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    // An empty list writes nothing, which fits LoadEffectList, where a missing list counts as
    // success.
    if (m_lstEffects.num == 0) {
        return 1;
    }
    CResGFFListRef l_list;
    if (!a_pGFF->AddList(&l_list, a_pStruct, "EffectList")) {
        return 0;
    }
    const bool l_bItem = m_nObjectType == QD_OBJECT_TYPE_ITEM;
    int l_bOk = 1;
    for (int32_t i = 0; i < m_lstEffects.num; ++i) {
        const CGameEffect* l_pEffect = m_lstEffects[i];
        const uint16_t l_nDuration = l_pEffect->GetDurationType();
        // Equipped effects are never written. An item saves only its temporary ones, so its other
        // effects are absent after loading.
        if (l_nDuration == CGameEffect::DURATION_EQUIPPED ||
            (l_bItem && l_nDuration != CGameEffect::DURATION_TEMPORARY)) {
            continue;
        }
        CResGFFStructRef l_element;
        if (!a_pGFF->AddListElement(&l_element, &l_list, objfx::kEffectStructId)) {
            l_bOk = 0;
            // One failed element does not stop the others from being saved; it only turns the
            // final result to 0.
            continue;
        }
        l_bOk &= l_pEffect->SaveData(a_pGFF, &l_element);
    }
    return l_bOk;
}

int CQDSObject::LoadEffectList(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    CResGFFListRef l_list;
    if (!a_pGFF->GetList(&l_list, a_pStruct, "EffectList")) {
        return 1;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGFF->GetListElement(&l_element, &l_list, i)) {
            continue;
        }
        CGameEffect* l_pEffect = new CGameEffect(0);
        l_pEffect->LoadData(a_pGFF, &l_element);
        // The flag was set by ApplyEffect before the save. ApplyEffect takes over what passes this
        // test, so only the rejected effects are deleted here.
        if (l_pEffect->m_bSkipOnLoad != 1 && l_pEffect->GetDurationType() != CGameEffect::DURATION_EQUIPPED) {
            ApplyEffect(l_pEffect, 1, 0);
        } else {
            delete l_pEffect;
        }
    }
    return 1;
}

// ---- Damage filters ----

int32_t CQDSObject::DoDamageReduction(CQDSObject* a_pAttacker, int32_t a_nAmount, uint8_t a_nPower, int a_bSimulate,
                                      int a_bCombat)
{
    // Integer 0 of a reduction effect is its strength, 1 the power needed to get past it and 2 its
    // limit. Effects do not add up: the strongest one that applies is used alone.
    CGameEffect* l_pBest = nullptr;
    int32_t l_nBest = 0;
    for (int32_t i = GetEffectScanStart(objfx::kDamageReductionEffect);
         i < m_lstEffects.num && m_lstEffects[i]->m_nType == objfx::kDamageReductionEffect; ++i) {
        CGameEffect* l_pEffect = m_lstEffects[i];
        // The effect must be above the attack's power. Against power 1, strength 5 at power 1 is
        // passed by and strength 10 at power 3 is chosen, so 12 damage becomes 2.
        if (l_pEffect->GetInteger(1) > a_nPower && (l_pBest == nullptr || l_pEffect->GetInteger(0) > l_nBest)) {
            l_pBest = l_pEffect;
            l_nBest = l_pEffect->GetInteger(0);
        }
    }
    CQDSCreature* l_pCreature = AsServerCreature();
    bool l_bFeatCounts = false;
    int32_t l_nFeat = 0;
    if (l_pCreature != nullptr && l_pCreature->m_pStats != nullptr) {
        l_nFeat = objfx::FeatReduction(l_pCreature->m_pStats, a_nPower, l_bFeatCounts);
    }
    // Feats and effects do not add up either. Feats win a tie, which spares the effect's limit:
    // feats worth 6 against an effect of 5 let 4 of 10 damage through and leave the effect
    // untouched.
    if (l_bFeatCounts && (l_pBest == nullptr || l_nFeat >= l_nBest)) {
        const int32_t l_nAbsorbed = a_nAmount < l_nFeat ? a_nAmount : l_nFeat;
        if (a_bSimulate == 0) {
            objfx::DeliverFeedback(this, a_pAttacker, a_bCombat, 64, l_nAbsorbed);
        }
        const int32_t l_nRemaining = a_nAmount - l_nFeat;
        return l_nRemaining > 0 ? l_nRemaining : 0;
    }
    if (l_pBest == nullptr) {
        return a_nAmount;
    }
    l_nBest = objfx::UseLimitedEffect(this, l_pBest, l_nBest, a_nAmount, 2, a_pAttacker, a_bSimulate, a_bCombat, 67, 64);
    // The value returned may be larger than the damage, so the difference is clamped to keep the
    // result from going negative.
    const int32_t l_nLeft = a_nAmount - l_nBest;
    return l_nLeft > 0 ? l_nLeft : 0;
}

int32_t CQDSObject::DoDamageResistance(CQDSObject* a_pAttacker, int32_t a_nAmount, uint16_t a_nDamageTypes,
                                       int a_bSimulate, int a_bCombat, int a_bWeakestPhysical)
{
    CQDSCreature* l_pCreature = AsServerCreature();
    if (l_pCreature != nullptr && l_pCreature->m_pStats != nullptr) {
        // Unlike in the reduction, feats and effects both apply here: feats take their share first
        // and the effect works on the rest. With 20 damage, 5 from feats and an effect of 10, 5
        // gets through.
        const int32_t l_nFeat = objfx::FeatResistance(l_pCreature->m_pStats, a_nDamageTypes);
        if (l_nFeat > 0) {
            objfx::DeliverFeedback(this, a_pAttacker, a_bCombat, 63, a_nAmount < l_nFeat ? a_nAmount : l_nFeat);
            a_nAmount -= l_nFeat;
            if (a_nAmount < 0) {
                return 0;
            }
        }
    }
    if (a_nAmount == 0) {
        return 0;
    }
    if (m_lstEffects.num == 0) {
        return a_nAmount;
    }
    int32_t l_nBest = 0;
    int32_t l_nBestIndex = -1;
    const uint16_t l_nPhysical = static_cast<uint16_t>(a_nDamageTypes & 0x7);
    // Clearing the lowest set bit leaves something only when at least two physical bits are set: 5
    // & 4 is 4, while 4 & 3 is 0. With a single type there is nothing to compare and the general
    // scan is used.
    if (a_bWeakestPhysical != 0 && (l_nPhysical & (l_nPhysical - 1)) != 0) {
        bool l_bFirst = true;
        for (uint16_t l_nBit = 1; l_nBit <= 4; l_nBit = static_cast<uint16_t>(l_nBit << 1)) {
            if ((l_nPhysical & l_nBit) == 0) {
                continue;
            }
            int32_t l_nIndex = -1;
            const int32_t l_nAmount = GetDamageResistanceEffect(l_nBit, l_nIndex);
            // The best resistance is found per physical type and the smallest of them is used. For
            // mask 3 with resistance 10 against bit 1 and none against bit 2, the result is 0 and
            // the full damage passes.
            if (l_bFirst || l_nAmount < l_nBest) {
                l_nBest = l_nAmount;
                l_nBestIndex = l_nIndex;
                l_bFirst = false;
            }
        }
    } else {
        for (int32_t i = GetEffectScanStart(objfx::kDamageResistance);
             i < m_lstEffects.num && m_lstEffects[i]->m_nType == objfx::kDamageResistance; ++i) {
            CGameEffect* l_pEffect = m_lstEffects[i];
            // Here one shared bit is enough, so mixed damage gets the strongest resistance against
            // any of its types.
            if ((l_pEffect->GetInteger(0) & a_nDamageTypes) != 0 &&
                (l_nBestIndex < 0 || l_pEffect->GetInteger(1) > l_nBest)) {
                l_nBest = l_pEffect->GetInteger(1);
                l_nBestIndex = i;
            }
        }
    }
    if (l_nBest == 0 || l_nBestIndex < 0 || l_nBestIndex >= m_lstEffects.num) {
        return a_nAmount;
    }
    l_nBest = objfx::UseLimitedEffect(this, m_lstEffects[l_nBestIndex], l_nBest, a_nAmount, 2, a_pAttacker, a_bSimulate,
                               a_bCombat, 66, 63);
    const int32_t l_nLeft = a_nAmount - l_nBest;
    return l_nLeft > 0 ? l_nLeft : 0;
}

// Finds the strongest resistance effect matching any of the given types. It returns 0 with index
// -1 when none has a positive value. The index holds only until the list next changes.
int32_t CQDSObject::GetDamageResistanceEffect(uint16_t a_nDamageTypes, int32_t& r_nEffectIndex)
{
    r_nEffectIndex = -1;
    const int32_t l_nStart = GetEffectScanStart(objfx::kDamageResistance);
    if (m_lstEffects.num == 0 || l_nStart >= m_lstEffects.num) {
        return 0;
    }
    int32_t l_nBest = 0;
    for (int32_t i = l_nStart; i < m_lstEffects.num && m_lstEffects[i]->m_nType == objfx::kDamageResistance; ++i) {
        const CGameEffect* l_pEffect = m_lstEffects[i];
        if ((l_pEffect->GetInteger(0) & a_nDamageTypes) != 0 && l_pEffect->GetInteger(1) > l_nBest) {
            l_nBest = l_pEffect->GetInteger(1);
            r_nEffectIndex = i;
        }
    }
    return l_nBest;
}

int32_t CQDSObject::DoDamageImmunity(CQDSObject* a_pAttacker, int32_t a_nAmount, uint16_t a_nDamageTypes,
                                     int a_bSimulate, int a_bCombat)
{
    const int32_t l_nPercent = GetDamageImmunity(a_nDamageTypes);
    // The product is formed in 64 bits so that large damage does not overflow, and the division
    // drops the fraction.
    const int32_t l_nTaken = static_cast<int32_t>(static_cast<int64_t>(a_nAmount) * l_nPercent / 100);
    // A positive percentage takes off at least 1: 25% of 10 is 2 and leaves 8, while 5% of 10
    // rounds to 0, is raised to 1 and leaves 9. A negative one adds damage: -50% of 10 is -5 and
    // gives 15.
    const int32_t l_nResult = l_nPercent < 1 ? a_nAmount - l_nTaken : a_nAmount - (l_nTaken > 1 ? l_nTaken : 1);
    if (a_bSimulate == 0 && l_nPercent > 0) {
        const int32_t l_nMask = a_nDamageTypes;
        objfx::DeliverFeedback(this, a_pAttacker, a_bCombat, 62, a_nAmount - l_nResult, &l_nMask);
    }
    return l_nResult;
}

int8_t CQDSObject::GetBaseDamageImmunity(int32_t a_nDamageTypeIndex)
{
    if (a_nDamageTypeIndex < 0 || a_nDamageTypeIndex >= kDamageTypes) {
        return 0;
    }
    return objfx::ClampPercent(m_aBaseDamageImmunity[a_nDamageTypeIndex]);
}

// Only the lowest set bit is used, then the function returns: mask 6 writes index 1 and leaves
// index 2 as it was, so each type needs its own call.
void CQDSObject::SetBaseDamageImmunity(uint16_t a_nDamageTypes, int32_t a_nPercentage)
{
    for (int i = 0; i < kDamageTypes; ++i) {
        if ((a_nDamageTypes & (1u << i)) != 0) {
            m_aBaseDamageImmunity[i] = objfx::ClampPercent(a_nPercentage);
            return;
        }
    }
}

int8_t CQDSObject::GetDamageImmunity(uint16_t a_nDamageTypes)
{
    CQDSCreature* l_pCreature = AsServerCreature();
    // This feat answers for the whole mask, so mixed damage containing 0x100 is fully blocked
    // whatever its other types are.
    if (l_pCreature != nullptr && l_pCreature->m_pStats != nullptr && (a_nDamageTypes & 0x100) != 0 &&
        l_pCreature->m_pStats->HasFeat(964)) {
        return 100;
    }
    bool l_bAny = false;
    int32_t l_nLowest = 0;
    for (int i = 0; i < kDamageTypes; ++i) {
        if ((a_nDamageTypes & (1u << i)) == 0) {
            continue;
        }
        const int32_t l_nValue = GetBaseDamageImmunity(i);
        // Mixed damage gets the lowest value among its types: 50 and 0 give 0, 50 and -20 give
        // -20. The l_bAny flag lets the first value in even when it is above 0; a mask without
        // known types gives 0.
        if (!l_bAny || l_nValue < l_nLowest) {
            l_nLowest = l_nValue;
            l_bAny = true;
        }
    }
    return objfx::ClampPercent(l_nLowest);
}

// ---- Spell checks ----

int32_t CQDSObject::CheckSpellImmunity(CQDSObject* a_pCaster)
{
    // The result is -1 when the spell is not stopped and 2 when it is. Nothing wears off here, so
    // asking again gives the same answer while the list and the spell stay the same.
    CQDSCreature* l_pSelf = AsServerCreature();
    if (a_pCaster == nullptr || l_pSelf == nullptr || m_lstEffects.num == 0) {
        return -1;
    }
    const int32_t l_nSpell = a_pCaster->GetCurrentSpellId();
    for (int32_t i = GetEffectScanStart(objfx::kSpellImmunityEffect);
         i < m_lstEffects.num && m_lstEffects[i]->m_nType == objfx::kSpellImmunityEffect; ++i) {
        const int32_t l_nImmune = m_lstEffects[i]->GetInteger(0);
        // An effect holding -1 covers every spell, any other number only that spell.
        if (l_nImmune != l_nSpell && l_nImmune != -1) {
            continue;
        }
        CQDFeedbackMessage* l_pRecord = new CQDFeedbackMessage;
        l_pRecord->SetObjectID(0, m_idSelf);
        l_pRecord->SetInteger(1, l_nSpell);
        if (CQDSCreature* l_pCaster = a_pCaster->AsServerCreature()) {
            CQDFeedbackMessage* l_pCopy = new CQDFeedbackMessage;
            l_pRecord->CopyTo(l_pCopy);
            l_pCaster->SendFeedbackMessage(68, l_pCopy, nullptr);
        }
        l_pSelf->SendFeedbackMessage(68, l_pRecord, nullptr);
        return 2;
    }
    return -1;
}

// Lets absorption effects swallow the caster's current spell. The result is -1 for no absorption,
// 2 for an unlimited effect and 3 for a limited one, which this call wears down, so it must run
// once per spell.
int32_t CQDSObject::CheckSpellAbsorption(CQDSObject* a_pCaster)
{
    CQDSCreature* l_pCaster = a_pCaster != nullptr ? a_pCaster->AsServerCreature() : nullptr;
    CQDSCreature* l_pSelf = AsServerCreature();
    if (l_pCaster == nullptr || l_pSelf == nullptr || m_lstEffects.num == 0 || g_pRules == nullptr ||
        g_pRules->m_pSpellArray == nullptr) {
        return -1;
    }
    const CQDSpell* l_pSpell = g_pRules->m_pSpellArray->GetSpell(l_pCaster->GetCurrentSpellId());
    if (l_pSpell == nullptr) {
        return -1;
    }
    const uint8_t l_nInnate = l_pSpell->GetSpellLevel(0xff);
    int32_t l_nLevel = l_nInnate;
    // The level is settled in steps: the caster's class level for the spell, then that of its
    // master spell, then the innate level. 0xff means no value in each step. A spell used as a
    // special ability goes straight to the innate level.
    if (l_pCaster->m_bSpellAsSpecialAbility == 0) {
        const uint8_t l_nClass =
            l_pCaster->m_pStats != nullptr ? l_pCaster->m_pStats->GetClass(l_pCaster->m_nSpellClass) : 0xff;
        uint8_t l_nClassLevel = l_nClass != 0xff ? l_pSpell->GetSpellLevel(l_nClass) : 0xff;
        if (l_nClassLevel == 0xff && l_nClass != 0xff) {
            const CQDSpell* l_pMaster = g_pRules->m_pSpellArray->GetSpell(l_pSpell->m_nMasterSpell);
            l_nClassLevel = l_pMaster != nullptr ? l_pMaster->GetSpellLevel(l_nClass) : 0xff;
        }
        l_nLevel = l_nClassLevel != 0xff ? l_nClassLevel : l_nInnate;
    }
    const int32_t l_nSchool = l_pSpell->m_nSchool;
    CGameEffect* l_pBest = nullptr;
    bool l_bUnlimited = false;
    for (int32_t i = GetEffectScanStart(objfx::kSpellAbsorptionEffect);
         i < m_lstEffects.num && m_lstEffects[i]->m_nType == objfx::kSpellAbsorptionEffect; ++i) {
        CGameEffect* l_pEffect = m_lstEffects[i];
        const int32_t l_nEffectSchool = l_pEffect->GetInteger(2);
        // Integer 0 is the highest spell level covered, 2 the school with 0 for any, and 3 tells
        // limited (0) from unlimited (1). An effect covering up to level 3 lets a level 4 spell
        // by.
        if (l_pEffect->GetInteger(0) < l_nLevel || (l_nEffectSchool != 0 && l_nEffectSchool != l_nSchool)) {
            continue;
        }
        if (l_pEffect->GetInteger(3) == 1) {
            l_bUnlimited = true;
        } else if (l_pEffect->GetInteger(3) == 0 &&
                   (l_pBest == nullptr || l_pEffect->GetInteger(0) > l_pBest->GetInteger(0))) {
            l_pBest = l_pEffect;
        }
    }
    // A limited effect is used even when an unlimited one was found, so it is spent first.
    if (l_pBest != nullptr) {
        // Integer 1 is the number of spell levels left. With 10 left a level 4 spell leaves 6;
        // with 3 left it would give -1, so the effect is removed and 0 reported, yet the spell is
        // still absorbed whole.
        int32_t l_nLeft = l_pBest->GetInteger(1) - l_nLevel;
        if (l_nLeft <= 0) {
            l_nLeft = 0;
            RemoveEffectById(l_pBest->m_nId);
        } else {
            l_pBest->SetInteger(1, l_nLeft);
        }
        CQDFeedbackMessage* l_pRecord = new CQDFeedbackMessage;
        l_pRecord->SetObjectID(0, m_idSelf);
        l_pRecord->SetInteger(1, l_nLevel);
        l_pRecord->SetInteger(2, l_nLeft);
        CQDFeedbackMessage* l_pCopy = new CQDFeedbackMessage;
        l_pRecord->CopyTo(l_pCopy);
        l_pCaster->SendFeedbackMessage(70, l_pCopy, nullptr);
        l_pSelf->SendFeedbackMessage(70, l_pRecord, nullptr);
        return 3;
    }
    // Absorption by an unlimited effect changes nothing on the object and sends no message from
    // here.
    return l_bUnlimited ? 2 : -1;
}
