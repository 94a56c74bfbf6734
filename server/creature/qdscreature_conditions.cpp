// Conditions that change a creature over time, driven from the rules' tables: the daily disease
// check, the poison check, the encumbrance state with the movement penalties of searching,
// sneaking and carrying too much, the return from a polymorph and the blood splash of a damage
// request.
#include <algorithm>
#include <cmath>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "tavbase/twoda.h"

namespace qdscreature_conditions {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;

constexpr uint16_t kEffectDisease = 5;
constexpr uint16_t kEffectSpeedDecrease = 29;
constexpr uint16_t kEffectVisual = 30;
constexpr uint16_t kEffectPoison = 35;
constexpr uint16_t kEffectAbilityDecrease = 37;
constexpr uint16_t kEffectDamage = 38;
constexpr uint16_t kEffectForceWalk = 59;
constexpr uint16_t kEffectRacialType = 68;
constexpr uint16_t kFeatSearchFreely = 240;
constexpr uint16_t kFeatPolymorph = 289;
constexpr int32_t kVisualDiseasePoison = 84;
constexpr uint8_t kSaveFortitude = 1;
constexpr uint8_t kSaveTypeDisease = 3;
constexpr uint8_t kSaveTypePoison = 2;
// 4103 is 0x1007, that is bits 0, 1, 2 and 12 set together. PostPhysicalDamage uses it both as the
// flag word and, through GetFlagIndex, to choose the slot for the amount.
constexpr uint32_t kDamageFlagPhysical = 4103;

// A recount that finds another weight is reported to the character record.
void StoreCarriedWeight(CQDSCreature& r_creature, int32_t a_nWeight)
{
    // The comparison has to come before the store below, which would make both sides equal. The
    // flag is only raised here, so an unchanged recount leaves an earlier mark standing.
    if (a_nWeight != r_creature.m_nCarriedWeight) {
        r_creature.m_bWeightChanged = 1;
    }
    r_creature.m_nCarriedWeight = a_nWeight;
}

// Takes a pointer to member so that one helper reaches any table held by the rules. The result is
// borrowed from the unique_ptr, so callers must not delete it, and it is null while the rules or
// their arrays are not there.
C2DA* Table(std::unique_ptr<C2DA> CQDTwoDimArrays::* a_pMember)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pArrays != nullptr ? (l_pArrays->*a_pMember).get() : nullptr;
}

// Without a table this returns 0 and leaves r_nValue as it was, so each caller presets the value
// it wants to fall back on.
int Int(C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    return a_pTable != nullptr ? a_pTable->GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) : 0;
}

CServerAIMaster* Master()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
}

// Takes over a_pEffect whatever happens: it goes to the AI master's queue or is deleted here.
// Callers must pass an effect of their own and not touch it afterwards, which is why a live effect
// is copied first.
void PostEffect(uint32_t a_oidCaller, uint32_t a_oidTarget, int32_t a_nEvent, CGameEffect* a_pEffect)
{
    CServerAIMaster* l_pMaster = Master();
    if (l_pMaster == nullptr ||
        l_pMaster->AddEventAfterDelay(0, 0, a_oidCaller, a_oidTarget, a_nEvent, a_pEffect) == 0) {
        delete a_pEffect;
    }
}

// An ability decrease carrying the source's creator, duration, duration type, subtype and spell.
CGameEffect* AbilityDecreaseFrom(const CGameEffect* a_pSource, int32_t a_nAbility, int32_t a_nAmount)
{
    auto* l_pDecrease = new CGameEffect(1);
    l_pDecrease->m_nType = kEffectAbilityDecrease;
    // The ability loss takes its kind and length from the disease or poison, so nothing here picks
    // a duration of its own.
    l_pDecrease->m_nSubType = a_pSource->m_nSubType;
    l_pDecrease->m_fDuration = a_pSource->m_fDuration;
    l_pDecrease->m_oidCreator = a_pSource->m_oidCreator;
    l_pDecrease->m_nSpellId = a_pSource->m_nSpellId;
    l_pDecrease->m_bExposed = 1;
    l_pDecrease->SetNumIntegers(2);
    l_pDecrease->SetInteger(0, a_nAbility);
    l_pDecrease->SetInteger(1, a_nAmount);
    return l_pDecrease;
}

// A copy of the source turned into a visual effect.
CGameEffect* VisualFrom(const CGameEffect* a_pSource, int32_t a_nVisual)
{
    // Working on a copy leaves the disease or poison untouched. The copy starts with the source's
    // type and integers, so the type is replaced and the integers are sized again before the
    // visual number goes in.
    auto* l_pVisual = new CGameEffect(*a_pSource, 0);
    l_pVisual->m_nType = kEffectVisual;
    l_pVisual->SetNumIntegers(CGameEffect::kDefaultIntegers);
    l_pVisual->SetInteger(0, a_nVisual);
    return l_pVisual;
}

// Unlike the two helpers above, nothing is taken from a source effect: type, duration type and
// creator come from the caller. The caller holds the new effect until it passes it to ApplyEffect
// or PostEffect.
CGameEffect* OwnEffect(uint16_t a_nType, uint16_t a_nDurationType, uint32_t a_oidCreator)
{
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = a_nType;
    l_pEffect->SetDurationType(a_nDurationType);
    l_pEffect->m_oidCreator = a_oidCreator;
    l_pEffect->SetNumIntegers(CGameEffect::kDefaultIntegers);
    return l_pEffect;
}

// A damage effect of an amount of physical damage (every weapon kind) from a creator, posted to
// the target as the AI master delivers it.
void PostPhysicalDamage(uint32_t a_oidTarget, uint32_t a_oidCreator, int32_t a_nAmount)
{
    CGameEffect* l_pDamage = OwnEffect(kEffectDamage, CGameEffect::DURATION_INSTANT, a_oidCreator);
    // The default size set by OwnEffect is replaced because the slots up to 16 are written below.
    l_pDamage->SetNumIntegers(20);
    // Slots 0 to 12 are the damage types, and -1 marks a type without damage. This must run before
    // the amount is stored, or the loop would wipe it.
    for (int i = 0; i <= 12; ++i) {
        l_pDamage->SetInteger(i, -1);
    }
    l_pDamage->SetInteger(CQDRules::GetFlagIndex(kDamageFlagPhysical), a_nAmount);
    l_pDamage->SetInteger(14, 1000);
    l_pDamage->SetInteger(15, static_cast<int32_t>(kDamageFlagPhysical));
    l_pDamage->SetInteger(16, 0);
    PostEffect(a_oidCreator, a_oidTarget, QD_AI_EVENT_APPLY_EFFECT, l_pDamage);
}

// A save DC from a table or an effect, as the saving throw roll takes it.
uint16_t SaveDC(int32_t a_nDC)
{
    // The clamp comes before the cast because a bare cast would wrap: -1 would turn into 65535, an
    // extreme DC, where it now gives 0. 70000 gives 65535.
    return static_cast<uint16_t>(std::clamp<int32_t>(a_nDC, 0, 0xffff));
}

}  // namespace qdscreature_conditions

// The text goes to the player who controls this creature or, if there is none, to the player of
// its master, so an associate's owner hears about it. With neither, nothing is sent.
void CQDSCreature::SendFeedbackStrRef(int32_t a_nStrRef)
{
    CServerTavApp* l_pApp = qdscreature_internal::App();
    if (l_pApp == nullptr) {
        return;
    }
    CQDSPlayer* l_pPlayer = l_pApp->GetPlayerByObjectId(m_idSelf);
    if (l_pPlayer == nullptr && m_oidMaster != QD_OBJECT_INVALID) {
        l_pPlayer = l_pApp->GetPlayerByObjectId(m_oidMaster);
    }
    if (l_pPlayer == nullptr) {
        return;
    }
    // Created only once a recipient is known, so the early returns have nothing to free. The
    // record names this creature even when its master's player receives it.
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->SetObjectID(0, m_idSelf);
    l_pRecord->SetInteger(0, a_nStrRef);
    SendFeedbackMessage(93, l_pRecord, l_pPlayer);
}

// The effect's integers hold the state between checks: 0 is the row in the disease table, 1 is set
// by a first successful save, 2 is set once the first check has passed, 3 and 4 are the day and
// time of the next check. Returns 1 for a failed save and 0 otherwise, which includes a null
// effect or one of another type.
int CQDSCreature::DoDiseaseCheck(CGameEffect* a_pEffect, uint32_t a_nDay, uint32_t a_nTime)
{
    using namespace qdscreature_conditions;
    if (a_pEffect == nullptr || a_pEffect->m_nType != kEffectDisease) {
        return 0;
    }
    C2DA* l_pTable = Table(&CQDTwoDimArrays::m_pDisease);
    const int32_t l_nRow = a_pEffect->GetInteger(0);
    int32_t l_nDC = 0;
    Int(l_pTable, l_nRow, "Subs_Save", l_nDC);
    int l_nResult = 0;
    // Immunity (2) counts as saved.
    if (SavingThrowRoll(kSaveFortitude, SaveDC(l_nDC), kSaveTypeDisease, a_pEffect->m_oidCreator, 1, 0, 0) != 0) {
        // One save is not enough: the first sets integer 1, and a save that finds it already set
        // cures the disease.
        if (a_pEffect->GetInteger(1) == 1) {
            SendFeedbackStrRef(66537);
            // A copy is posted because PostEffect takes over what it is given, while a_pEffect is
            // still written to further down.
            PostEffect(m_idSelf, m_idSelf, QD_AI_EVENT_REMOVE_EFFECT, new CGameEffect(*a_pEffect, 0));
        } else {
            SendFeedbackStrRef(66536);
            a_pEffect->SetInteger(1, 1);
        }
        if (a_pEffect->GetInteger(2) == 0) {
            a_pEffect->SetInteger(2, 1);
        }
    } else {
        // The table has up to three ability losses per disease, in the columns Dice_1, Dam_1,
        // Type_1 and so on. Dam_ is the number of dice and Dice_ their sides, so Dam_1 of 1 with
        // Dice_1 of 4 rolls 1d4.
        for (int i = 1; i <= 3; ++i) {
            const CTavString l_sDigit(std::to_string(i).c_str());
            int32_t l_nDie = 0;
            int32_t l_nDice = 0;
            int32_t l_nAbility = 0;
            if (Int(l_pTable, l_nRow, (std::string("Dice_") + l_sDigit.CStr()).c_str(), l_nDie) == 0 ||
                Int(l_pTable, l_nRow, (std::string("Dam_") + l_sDigit.CStr()).c_str(), l_nDice) == 0 ||
                Int(l_pTable, l_nRow, (std::string("Type_") + l_sDigit.CStr()).c_str(), l_nAbility) == 0) {
                // An incomplete set of columns skips only that loss; the following sets are still
                // tried.
                continue;
            }
            const int32_t l_nRoll = CQDRules::RollDice(static_cast<uint8_t>(l_nDice), static_cast<uint8_t>(l_nDie));
            PostEffect(a_pEffect->m_oidCreator, m_idSelf, QD_AI_EVENT_APPLY_EFFECT,
                       AbilityDecreaseFrom(a_pEffect, l_nAbility, l_nRoll));
        }
        ApplyEffect(VisualFrom(a_pEffect, kVisualDiseasePoison), 0, 0);
        CTavString l_sScript;
        // Integer 2 tells a first check from a later one. A save sets it as well, so a creature
        // that saves on the first check and fails on the second gets the daily script and never
        // the incubation one.
        if (a_pEffect->GetInteger(2) != 0) {
            if (l_pTable != nullptr && l_pTable->GetCTavStringEntry(l_nRow, CTavString("24_Hour_Script"), l_sScript)) {
                qdscreature_internal::RunScript(l_sScript, m_idSelf);
            }
        } else {
            if (l_pTable != nullptr && l_pTable->GetCTavStringEntry(l_nRow, CTavString("End_Incu_Script"), l_sScript)) {
                qdscreature_internal::RunScript(l_sScript, m_idSelf);
            }
            a_pEffect->SetInteger(2, 1);
        }
        SendFeedbackStrRef(66535);
        l_nResult = 1;
    }
    CServerTavApp* l_pApp = App();
    // These presets are the plain answer, the same time one day later, and stand when there is no
    // world timer to do the sum.
    uint32_t l_nNextDay = a_nDay + 1;
    uint32_t l_nNextTime = a_nTime;
    if (CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr) {
        l_pTimer->AddWorldTimes(a_nDay, a_nTime, 1, 0, &l_nNextDay, &l_nNextTime);
    }
    // Both outcomes reach this point, so the next check is scheduled after a save as well as after
    // a failure.
    a_pEffect->SetInteger(3, static_cast<int32_t>(l_nNextDay));
    a_pEffect->SetInteger(4, static_cast<int32_t>(l_nNextTime));
    return l_nResult;
}

// Poison keeps no date of a next check, so day and time are dropped here. The signature matches
// DiseaseStage, which does need them.
void CQDSCreature::PoisonStage(CGameEffect* a_pEffect, uint32_t /*a_nDay*/, uint32_t /*a_nTime*/)
{
    DoPoisonCheck(a_pEffect);
}

void CQDSCreature::DiseaseStage(CGameEffect* a_pEffect, uint32_t a_nDay, uint32_t a_nTime)
{
    DoDiseaseCheck(a_pEffect, a_nDay, a_nTime);
}

// Reads the ability from integer 1, the amount from 2, the DC from 3 and the script name from
// string 0. The amount is used as it stands, without a roll. Returns 1 only when the save failed.
int CQDSCreature::DoPoisonCheck(CGameEffect* a_pEffect)
{
    using namespace qdscreature_conditions;
    if (a_pEffect == nullptr || a_pEffect->m_nType != kEffectPoison) {
        return 0;
    }
    // Set before the roll, so the check counts as made whether or not the save succeeds.
    a_pEffect->SetInteger(6, 1);
    if (SavingThrowRoll(kSaveFortitude, SaveDC(a_pEffect->GetInteger(3)), kSaveTypePoison, a_pEffect->m_oidCreator, 1,
                        0, 0) != 0) {
        return 0;
    }
    SendFeedbackStrRef(66947);
    PostEffect(a_pEffect->m_oidCreator, m_idSelf, QD_AI_EVENT_APPLY_EFFECT,
               AbilityDecreaseFrom(a_pEffect, a_pEffect->GetInteger(1), a_pEffect->GetInteger(2)));
    CGameEffect* l_pVisual = VisualFrom(a_pEffect, kVisualDiseasePoison);
    // The copy would otherwise keep the poison's own duration type, and the visual would last as
    // long as the poison.
    l_pVisual->SetDurationType(CGameEffect::DURATION_INSTANT);
    ApplyEffect(l_pVisual, 0, 0);
    const CTavString l_sScript = a_pEffect->GetString(0);
    if (!l_sScript.IsEmpty()) {
        qdscreature_internal::RunScript(l_sScript, m_idSelf);
    }
    return 1;
}

// Weight limits matter only for a player character or an associate of type 1 with a master. Other
// creatures get at most a recount of their weight, and no encumbrance state or penalty.
void CQDSCreature::UpdateEncumbranceState(int a_bFeedback)
{
    using namespace qdscreature_conditions;
    const bool l_bPlayerCharacter = m_pStats != nullptr && m_pStats->m_bIsPC != 0;
    const bool l_bHenchman = m_nAssociateType == 1 && m_oidMaster != QD_OBJECT_INVALID;
    if (!l_bPlayerCharacter && !l_bHenchman) {
        if (m_bTrackWeight != 0) {
            StoreCarriedWeight(*this, GetTotalWeight());
        }
        return;
    }
    CServerTavApp* l_pApp = App();
    CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(m_idSelf) : nullptr;
    if (l_pPlayer == nullptr && l_pApp != nullptr && m_oidMaster != QD_OBJECT_INVALID) {
        l_pPlayer = l_pApp->GetPlayerByObjectId(m_oidMaster);
    }
    // A henchman can get this far without stats, so they are tested here before the strength is
    // read.
    if (l_pPlayer == nullptr || m_pStats == nullptr) {
        return;
    }
    C2DA* l_pTable = Table(&CQDTwoDimArrays::m_pEncumbrance);
    const int32_t l_nStrength = m_pStats->GetSTRStat();
    int32_t l_nNormal = 0;
    int32_t l_nHeavy = 0;
    Int(l_pTable, l_nStrength, "Normal", l_nNormal);
    Int(l_pTable, l_nStrength, "Heavy", l_nHeavy);
    const int32_t l_nWeight = GetTotalWeight();
    StoreCarriedWeight(*this, l_nWeight);
    const int32_t l_nOld = m_nEncumbranceState;
    // A weight equal to a limit still belongs to the lower state. With limits of 100 and 200, 100
    // gives 0, 150 gives 1, 200 gives 1 and 201 gives 2.
    const int32_t l_nNew = l_nWeight > l_nHeavy ? 2 : (l_nWeight > l_nNormal ? 1 : 0);
    // Stored before the call below, because UpdateMovementPenalties reads the state from this
    // member.
    m_nEncumbranceState = l_nNew;
    if (l_nNew != l_nOld) {
        UpdateMovementPenalties();
    }
    // Messages are sent only for a change into state 1 or 2, and only for a player character that
    // is not a DM. A henchman gets the penalties without the messages.
    if (a_bFeedback == 0 || !l_bPlayerCharacter || m_pStats->m_bIsDM != 0 || l_nNew == l_nOld || l_nNew == 0) {
        return;
    }
    // Going from 0 straight to 2 sends both messages, 8 and then 9. From 1 to 2 sends only 9, and
    // from 2 back to 1 only 8.
    if (l_nNew == 1 || l_nOld == 0) {
        SendFeedbackMessage(8, nullptr, l_pPlayer);
    }
    if (l_nNew == 2) {
        SendFeedbackMessage(9, nullptr, l_pPlayer);
    }
}

// Rebuilds the penalties from nothing: count the reasons, remove the effects of the last call,
// apply new ones. Calling it again without a change therefore does not stack them. The count runs
// from 0 to 4, since the encumbrance state alone adds up to 2.
void CQDSCreature::UpdateMovementPenalties()
{
    using namespace qdscreature_conditions;
    int32_t l_nPenalties = 0;
    if (m_nDetectMode == 1 && (m_pStats == nullptr || m_pStats->HasFeat(kFeatSearchFreely) == 0)) {
        ++l_nPenalties;
    }
    if (m_nStealthMode == 1) {
        ++l_nPenalties;
    }
    l_nPenalties += m_nEncumbranceState;

    // The matches are collected first because RemoveEffect changes m_lstEffects, and removing
    // while walking it would skip entries.
    CTavArrayList<CGameEffect*> l_lstOld;
    for (int32_t i = 0; i < m_lstEffects.num; ++i) {
        CGameEffect* l_pEffect = m_lstEffects[i];
        // Only innate effects are candidates, which leaves slows with a duration, such as those of
        // spells, in place.
        if (l_pEffect->GetDurationType() != CGameEffect::DURATION_INNATE) {
            continue;
        }
        // These marks must agree with what is applied below: integer 0 set to 1 on the forced
        // walk, and this creature as creator of the slow. If they differ, old penalties stay and
        // pile up.
        if ((l_pEffect->m_nType == kEffectForceWalk && l_pEffect->GetInteger(0) == 1) ||
            (l_pEffect->m_nType == kEffectSpeedDecrease && l_pEffect->m_oidCreator == m_idSelf)) {
            l_lstOld.Add(l_pEffect);
        }
    }
    for (int32_t i = 0; i < l_lstOld.num; ++i) {
        RemoveEffect(l_lstOld[i]);
    }
    if (l_nPenalties >= 1) {
        CGameEffect* l_pWalk = OwnEffect(kEffectForceWalk, CGameEffect::DURATION_INNATE, m_idSelf);
        l_pWalk->SetInteger(0, 1);
        ApplyEffect(l_pWalk, 0, 0);
    }
    if (l_nPenalties >= 2) {
        // Each penalty beyond the first halves the remaining speed in whole numbers. Two leave 50
        // and slow by 50, three leave 25 and slow by 75, four leave 12 and slow by 88.
        int32_t l_nLeft = 100;
        for (int32_t i = 1; i < l_nPenalties; ++i) {
            l_nLeft /= 2;
        }
        CGameEffect* l_pSlow = OwnEffect(kEffectSpeedDecrease, CGameEffect::DURATION_INNATE, m_idSelf);
        l_pSlow->SetInteger(0, 100 - l_nLeft);
        ApplyEffect(l_pSlow, 0, 0);
    }
}

void CQDSCreature::EndPolymorph(CGameEffect* a_pEffect)
{
    using namespace qdscreature_conditions;
    if (m_bPolymorphed == 0) {
        return;
    }
    // Noted before anything is undone, because losing the bonus hit points and the changed
    // constitution can alter the answer further down.
    const bool l_bWasDead = IsDead();
    if (m_nPolyHPBonusEffect != 0) {
        RemoveEffectById(m_nPolyHPBonusEffect);
    }
    // A null a_pEffect makes this method remove the AC bonus here and the racial type effect
    // further down. When an effect is passed, both are left alone.
    if (a_pEffect == nullptr && m_nPolyACBonusEffect != 0) {
        RemoveEffectById(m_nPolyACBonusEffect);
    }
    m_nPolyHPBonusEffect = 0;
    m_nPolyACBonusEffect = 0;
    // Cleared early, so a call that comes back in while the rest is being undone returns at the
    // first test.
    m_bPolymorphed = 0;

    if (m_pEquippedItems != nullptr) {
        // These slots are emptied before the saved items go back. In the other order, the
        // creature's own item returned to slot 0x10 would be the one deleted.
        for (uint32_t l_nSlot : {0x10u, 0x4000u, 0x8000u, 0x10000u, 0x20000u}) {
            if (CQDSItem* l_pItem = m_pEquippedItems->GetItemInSlot(l_nSlot)) {
                // Taken out before the delete, so the slot does not keep a pointer to a freed
                // item.
                TakeItemOutOfSlot(l_pItem);
                delete l_pItem;
            }
        }
        // The array index is the bit number of the slot: entry 4 returns to 1 << 4, which is 0x10.
        // An item that no longer exists is passed over, but its saved id is cleared all the same.
        for (int i = 0; i < kPolymorphItems; ++i) {
            if (CQDSItem* l_pItem = GetServerItem(m_aPrePolyItems[i])) {
                PutItemInSlot(l_pItem, 1u << i);
            }
            m_aPrePolyItems[i] = QD_OBJECT_INVALID;
        }
    }
    // The feat stays with a creature that already had it before the change.
    if (m_pStats != nullptr && m_bHadPolymorphFeat == 0) {
        m_pStats->RemoveFeat(kFeatPolymorph);
    }
    m_cAppearance.m_nAppearanceType = m_nPrePolyAppearance;
    if (m_pStats != nullptr) {
        m_pStats->m_nAppearanceType = m_nPrePolyAppearance;
        m_pStats->m_nRace = m_nPrePolyRacialType;
    }
    m_nPrePolyRacialType = 0;
    // The old portrait was kept either as a table row or as a name. An id below kNoPortraitRow is
    // a row; otherwise the name is used.
    if (m_nPrePolyPortraitId < kNoPortraitRow) {
        SetPortraitId(m_nPrePolyPortraitId);
        m_sPrePolyPortrait = CResRef();
    } else {
        m_nPortraitId = kNoPortrait;
        SetPortrait(m_sPrePolyPortrait);
    }
    m_nPrePolyPortraitId = kNoPortrait;
    if (m_pStats != nullptr) {
        m_pStats->SetSTRBase(m_nPrePolySTR);
        m_pStats->SetCONBase(m_nPrePolyCON, 1);
        m_nPrePolySTR = 0;
        m_nPrePolyCON = 0;
        // The old constitution and the lost bonus can push hit points to zero or below. A creature
        // that was alive is then kept at 1, while one that was already dead is not revived.
        if (!l_bWasDead && (m_nCurrentHitPoints <= 0 || IsDead())) {
            m_nCurrentHitPoints = 1;
        }
        m_pStats->SetDEXBase(m_nPrePolyDEX);
        m_nPrePolyDEX = 0;
    }
    if (a_pEffect == nullptr) {
        for (int32_t i = 0; i < m_lstEffects.num; ++i) {
            if (m_lstEffects[i]->m_nType == kEffectRacialType) {
                RemoveEffect(m_lstEffects[i]);
                // Leaving at once also matters because the removal has changed the list under the
                // index.
                break;
            }
        }
    }
    // Applied after the stats have their old race back, since it is read from them, and after the
    // loop above, which could otherwise remove this new effect.
    CGameEffect* l_pRace = OwnEffect(kEffectRacialType, CGameEffect::DURATION_INNATE, m_idSelf);
    l_pRace->SetInteger(0, m_pStats != nullptr ? m_pStats->m_nRace : 0);
    ApplyEffect(l_pRace, 0, 0);

    LoadAppearanceSpace();
    LoadAppearanceBody();
    if (CQDSArea* l_pArea = GetArea()) {
        float l_vPoint[3] = {0.0f, 0.0f, 0.0f};
        // If no walkable point is found, the creature stays where it is.
        if (l_pArea->FindNearestWalkablePoint(m_vPosition, 20.0f, l_vPoint) != 0) {
            SetPosition(l_vPoint[0], l_vPoint[1], l_vPoint[2], 0);
        }
    }
}

// A tick of a bleeding wound (effect 84, every six seconds while it lasts): its integer 0 of
// damage from its creator, delivered like any other damage.
void CQDSCreature::PeriodicDamage(CGameEffect* a_pEffect)
{
    if (a_pEffect != nullptr && a_pEffect->GetInteger(0) > 0) {
        qdscreature_conditions::PostPhysicalDamage(m_idSelf, a_pEffect->m_oidCreator, a_pEffect->GetInteger(0));
    }
}

void CQDSCreature::ApplyBloodDamage(CGameEffect* a_pRequest)
{
    using namespace qdscreature_conditions;
    if (a_pRequest == nullptr) {
        return;
    }
    // The damage goes through the AI master's queue, while the splash below is applied at once.
    // The request itself is only read and stays with the caller.
    PostPhysicalDamage(m_idSelf, a_pRequest->m_oidCreator, a_pRequest->GetInteger(0));

    CTavString l_sColour;
    if (C2DA* l_pTable = Table(&CQDTwoDimArrays::m_pAppearance)) {
        l_pTable->GetCTavStringEntry(m_cAppearance.m_nAppearanceType, CTavString("BLOODCOLR"), l_sColour);
    }
    const std::string l_sBlood = l_sColour.CStr();
    int32_t l_nVisual = 0;
    // Effect state 15 takes precedence over the colour in the table, so such a creature gets 238
    // even when its row says R.
    if (l_sBlood == "W" || m_nEffectState == 15) {
        l_nVisual = 238;
    } else if (l_sBlood == "R") {
        l_nVisual = 109;
    } else if (l_sBlood == "G") {
        l_nVisual = 110;
    } else if (l_sBlood == "Y") {
        l_nVisual = 111;
    }
    CGameEffect* l_pVisual = OwnEffect(kEffectVisual, CGameEffect::DURATION_INSTANT, a_pRequest->m_oidCreator);
    l_pVisual->SetInteger(0, l_nVisual);
    ApplyEffect(l_pVisual, 0, 0);
}
