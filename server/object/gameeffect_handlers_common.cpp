#include <cmath>
#include <memory>

#include "gameeffect_handlers.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "platform/crtrand.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverarea/qdsarea.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverapp/qdsplayer.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/twoda.h"

namespace gameeffect_handlers {

CServerTavApp* App()
{
    return GetServerTavApp();
}

CServerAIMaster* Master()
{
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    return l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
}

CQDSObject* ObjectById(uint32_t a_oid)
{
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oid) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

CQDSCreature* CreatureById(uint32_t a_oid)
{
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    return l_pApp != nullptr ? l_pApp->GetCreatureById(a_oid) : nullptr;
}

CQDSCreature* AsCreature(CQDSObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerCreature() : nullptr;
}

CGameEffect* Derived(const CGameEffect* a_pSource, uint16_t a_nType, int a_bCopyIcon)
{
    auto* l_pEffect = new CGameEffect(*a_pSource, a_bCopyIcon);
    l_pEffect->m_nType = a_nType;
    if (l_pEffect->GetNumIntegers() < CGameEffect::kDefaultIntegers) {
        l_pEffect->SetNumIntegers(CGameEffect::kDefaultIntegers);
    }
    return l_pEffect;
}

CGameEffect* Fresh(uint16_t a_nType, uint16_t a_nDuration, uint32_t a_oidCreator)
{
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = a_nType;
    l_pEffect->SetDurationType(a_nDuration);
    l_pEffect->SetNumIntegers(CGameEffect::kDefaultIntegers);
    l_pEffect->m_oidCreator = a_oidCreator;
    return l_pEffect;
}

void ApplyTo(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    if (a_pObject == nullptr) {
        delete a_pEffect;
        return;
    }
    a_pObject->ApplyEffect(a_pEffect, a_bLoading, 0);
}

void Post(uint32_t a_oidCaller, uint32_t a_oidObject, int32_t a_nEvent, void* a_pData, uint32_t a_nMilliseconds)
{
    CServerAIMaster* l_pMaster = Master();
    if (l_pMaster == nullptr ||
        l_pMaster->AddEventAfterDelay(0, a_nMilliseconds, a_oidCaller, a_oidObject, a_nEvent, a_pData) == 0) {
        CServerAIMaster::ReleaseEventData(a_nEvent, a_pData);
    }
}

void PostScriptEvent(uint32_t a_oidCaller, uint32_t a_oidObject, uint32_t a_nType, int32_t a_nValue, bool a_bValue)
{
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nType;
    if (a_bValue) {
        l_pEvent->SetInteger(0, a_nValue);
    }
    Post(a_oidCaller, a_oidObject, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent, 0);
}

void SendFeedback(CQDSCreature* a_pTo, uint16_t a_nNumber, uint32_t a_oidObject0, int32_t a_nCount,
                  const int32_t* a_pIntegers)
{
    if (a_pTo == nullptr) {
        return;
    }
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->SetObjectID(0, a_oidObject0);
    for (int32_t i = 0; i < a_nCount; ++i) {
        l_pRecord->SetInteger(i, a_pIntegers[i]);
    }
    a_pTo->SendFeedbackMessage(a_nNumber, l_pRecord, nullptr);
}

int32_t D20()
{
    return qdv::CrtRand() % 20 + 1;
}

int32_t Random(int32_t a_nBelow)
{
    return a_nBelow > 0 ? qdv::CrtRand() % a_nBelow : 0;
}

bool GetNow(uint32_t& r_nDay, uint32_t& r_nTime)
{
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    r_nDay = 0;
    r_nTime = 0;
    if (l_pTimer == nullptr) {
        return false;
    }
    l_pTimer->GetWorldTime(&r_nDay, &r_nTime);
    return true;
}

bool NowPlus(uint64_t a_nMilliseconds, uint32_t& r_nDay, uint32_t& r_nTime)
{
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    if (l_pTimer == nullptr || !GetNow(l_nDay, l_nTime)) {
        r_nDay = 0;
        r_nTime = 0;
        return false;
    }
    const uint64_t l_nPerDay = l_pTimer->GetMillisecondsPerDay() != 0 ? l_pTimer->GetMillisecondsPerDay() : 1;
    const uint64_t l_nTotal = static_cast<uint64_t>(l_nTime) + a_nMilliseconds;
    r_nDay = l_nDay + static_cast<uint32_t>(l_nTotal / l_nPerDay);
    r_nTime = static_cast<uint32_t>(l_nTotal % l_nPerDay);
    return true;
}

bool Immune(CQDSObject* a_pObject, CGameEffect* a_pEffect, int32_t a_nType, int32_t a_nFeedback)
{
    return Handler::RefusedForImmunity(AsCreature(a_pObject), a_pEffect, a_nType, a_nFeedback);
}

void SetPermissionMask(CQDSCreature* a_pCreature, uint16_t a_nMask)
{
    a_pCreature->m_nAbilityMask = a_nMask;
}

uint16_t GetPermissionMask(CQDSCreature* a_pCreature)
{
    return a_pCreature->m_nAbilityMask;
}

void ApplyBlood(CQDSCreature* a_pCreature, const CGameEffect* a_pSource, int a_bLoading)
{
    int32_t l_nVisual = -1;
    if (a_pCreature->m_nConditionCode == 15) {
        l_nVisual = 239;
    } else {
        switch (Seams().GetBloodColour(a_pCreature)) {
        case 'R': l_nVisual = 115; break;
        case 'G': l_nVisual = 116; break;
        case 'Y': l_nVisual = 117; break;
        case 'W': l_nVisual = 239; break;
        default: break;
        }
    }
    if (l_nVisual < 0) {
        return;
    }
    CGameEffect* l_pVisual = a_pSource != nullptr ? Derived(a_pSource, kVisual)
                                                  : Fresh(kVisual, CGameEffect::DURATION_INSTANT, kInvalid);
    l_pVisual->SetDurationType(CGameEffect::DURATION_INSTANT);
    l_pVisual->SetInteger(0, l_nVisual);
    ApplyTo(a_pCreature, l_pVisual, a_bLoading);
}

void Fall(CQDSCreature* a_pCreature, CQDSObject* a_pOther, int32_t a_nFacingState, int32_t a_nFacingAnim,
          int32_t a_nOtherState, int32_t a_nOtherAnim)
{
    bool l_bFacing = true;
    if (a_pOther != nullptr) {
        float l_fDx = a_pOther->m_vPosition[0] - a_pCreature->m_vPosition[0];
        float l_fDy = a_pOther->m_vPosition[1] - a_pCreature->m_vPosition[1];
        const float l_fLength = std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy);
        if (l_fLength > 0.0f) {
            l_fDx /= l_fLength;
            l_fDy /= l_fLength;
        }
        l_bFacing = l_fDx * a_pCreature->m_vOrientation[0] + l_fDy * a_pCreature->m_vOrientation[1] >= 0.707f;
    }
    a_pCreature->m_nAnimationState = static_cast<uint32_t>(l_bFacing ? a_nFacingState : a_nOtherState);
    a_pCreature->SetAnimation(l_bFacing ? a_nFacingAnim : a_nOtherAnim);
}

void ClearActions(CQDSObject* a_pObject, bool a_bForce)
{
    if (!a_bForce) {
        a_pObject->ClearAllActions();
        return;
    }
    a_pObject->m_bCommandable = 1;
    a_pObject->ClearAllActions();
    a_pObject->m_bCommandable = 0;
}

}  // namespace gameeffect_handlers

// ---- The least seams ----

namespace gameeffect_seams {

CQDSEffectHandlerSeams* g_pInstalled = nullptr;
constexpr uint32_t kSlotRightHand = 0x10;
// Players whose creature stands within 47 units of a played visual see it.
constexpr float kVisualRangeSquared = 47.0f * 47.0f;

C2DA* TableNamed(const char* a_pName)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString(a_pName), 0) : nullptr;
}

// Every creature of the creature's area but itself.
template <class Visit>
void ForOtherCreaturesOfArea(CQDSCreature* a_pCreature, Visit a_visit)
{
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    CQDSArea* l_pArea = a_pCreature->GetArea();
    if (l_pApp == nullptr || l_pArea == nullptr) {
        return;
    }
    for (int32_t i = 0; i < l_pArea->m_lstObjects.num; ++i) {
        CQDSCreature* l_pOther = l_pApp->GetCreatureById(l_pArea->m_lstObjects[i]);
        if (l_pOther != nullptr && l_pOther != a_pCreature) {
            a_visit(l_pOther);
        }
    }
}

}  // namespace gameeffect_seams

CQDSEffectHandlerSeams& GetEffectHandlerSeams()
{
    static CQDSEffectHandlerSeams s_least;
    return gameeffect_seams::g_pInstalled != nullptr ? *gameeffect_seams::g_pInstalled : s_least;
}

void SetEffectHandlerSeams(CQDSEffectHandlerSeams* a_pSeams)
{
    gameeffect_seams::g_pInstalled = a_pSeams;
}

void CQDSEffectHandlerSeams::RefreshIdleAnimation(CQDSCreature* a_pCreature)
{
    a_pCreature->SetAnimation(0);
}
void CQDSEffectHandlerSeams::CloseOpenPanels(CQDSCreature* a_pCreature)
{
    a_pCreature->CloseDistantInteractions(0);
}
void CQDSEffectHandlerSeams::EnterCombat(CQDSCreature* a_pCreature)
{
    a_pCreature->SetCombatState(1);
}
void CQDSEffectHandlerSeams::RollInitiative(CQDSCreature* a_pCreature)
{
    a_pCreature->RollInitiative();
}
void CQDSEffectHandlerSeams::BreakConditionsOfFaction(CQDSCreature* a_pCreature, int32_t a_nFactionId,
                                                      int32_t a_nAmount)
{
    a_pCreature->RemoveStateEffectsByFaction(a_nFactionId, a_nAmount);
}
void CQDSEffectHandlerSeams::RunCreatureScript(CQDSCreature* a_pCreature, int32_t a_nSlot, uint32_t /*a_oidCaller*/)
{
    a_pCreature->RunScriptSlot(a_nSlot);
}
// The feedback seams own the record they are handed; the witnesses' sender only reads it.
void CQDSEffectHandlerSeams::SendDamageFeedback(CQDSCreature* a_pCreature, CQDFeedbackMessage* a_pRecord,
                                                CQDSCreature* a_pOther)
{
    std::unique_ptr<CQDFeedbackMessage> l_pRecord(a_pRecord);
    a_pCreature->SendEffectFeedback(l_pRecord.get(), a_pOther);
}
void CQDSEffectHandlerSeams::SendDeathFeedback(CQDSCreature* a_pCreature, CQDFeedbackMessage* a_pRecord,
                                               CQDSCreature* a_pKiller)
{
    // A death is told as a death (the killer and the dead, or the dead alone), not as damage: the
    // witnesses' clients learn of it from this notice.
    std::unique_ptr<CQDFeedbackMessage> l_pRecord(a_pRecord);
    a_pCreature->SendTargetedFeedback(l_pRecord.get(), a_pKiller);
}
void CQDSEffectHandlerSeams::SendCombatFeedback(CQDSCreature* a_pCreature, CQDFeedbackMessage* a_pRecord)
{
    a_pCreature->SendFeedbackToSelfAndMaster(a_pRecord);
}
// The creature's own steps of dying that exist: its death script, the experience for the
// killer's party, and the associates that cannot outlive it (summons go, a dominated creature is
// set free).
void CQDSEffectHandlerSeams::CreatureDies(CQDSCreature* a_pCreature, uint32_t a_oidKiller)
{
    constexpr int32_t kScriptDeathSlot = 10;
    a_pCreature->RunScriptSlot(kScriptDeathSlot);
    a_pCreature->AwardExperience(a_oidKiller);
    a_pCreature->ReleaseDependentAssociates();
}
void CQDSEffectHandlerSeams::CreatureRaised(CQDSCreature* a_pCreature)
{
    a_pCreature->UpdateEncumbranceState(0);
}
void CQDSEffectHandlerSeams::RestoreSpell(CQDSCreature* /*a_pCreature*/, int32_t /*a_nSpell*/, uint8_t /*a_nClass*/) {}
int32_t CQDSEffectHandlerSeams::GetConcentrationSpellLevel(CQDSCreature* a_pCreature, int32_t& r_nSpell,
                                                           uint8_t& r_nClass, int& r_bHeadAnim)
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
    if (r_nClass == 255 || a_pCreature->m_pStats == nullptr) {
        return l_nInnate;
    }
    const uint8_t l_nClassId = a_pCreature->m_pStats->GetClass(r_nClass);
    int32_t l_nLevel = l_pSpell->GetSpellLevel(l_nClassId);
    if (l_nLevel == 255) {
        const CQDSpell* l_pMaster = l_pSpells->GetSpell(l_pSpell->m_nMasterSpell);
        l_nLevel = l_pMaster != nullptr ? l_pMaster->GetSpellLevel(l_nClassId) : 255;
    }
    return l_nLevel == 255 ? l_nInnate : l_nLevel;
}
int CQDSEffectHandlerSeams::CanPauseForReaction(CQDSCreature* a_pCreature, CQDSCreature* a_pDamager,
                                                int32_t a_nMilliseconds)
{
    CQDSCombatRound* l_pRound = a_pCreature->m_pCombatRound.get();
    return l_pRound != nullptr && l_pRound->m_bRoundStarted != 0 &&
           l_pRound->GetActionResponsePossible(a_pDamager != nullptr ? a_pDamager->m_idSelf : QD_OBJECT_INVALID,
                                               a_nMilliseconds);
}
void CQDSEffectHandlerSeams::OnDamaged(CQDSCreature* /*a_pCreature*/, CQDSCreature* /*a_pDamager*/) {}
int CQDSEffectHandlerSeams::SavingThrow(CQDSCreature* a_pCreature, uint8_t a_nKind, uint16_t a_nDC, uint8_t a_nVersus,
                                        uint32_t a_oidAgainst)
{
    return a_pCreature->SavingThrowRoll(a_nKind, a_nDC, a_nVersus, a_oidAgainst, 1, 0xffff, 0);
}
int CQDSEffectHandlerSeams::HasFeat(CQDSCreature* a_pCreature, uint16_t a_nFeat)
{
    return a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->HasFeat(a_nFeat) : 0;
}
int32_t CQDSEffectHandlerSeams::GetAbilityScore(CQDSCreature* a_pCreature, int32_t a_nAbility)
{
    return a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->GetAbilityStat(static_cast<uint8_t>(a_nAbility))
                                            : 0;
}
int32_t CQDSEffectHandlerSeams::GetSkillRank(CQDSCreature* a_pCreature, uint16_t a_nSkill, CQDSCreature* a_pVersus)
{
    return a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->GetSkillRank(a_nSkill, a_pVersus, 0) : 0;
}
int32_t CQDSEffectHandlerSeams::GetTotalLevel(CQDSCreature* a_pCreature, int a_bSubtractDrain)
{
    return a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->GetLevel(a_bSubtractDrain) : 0;
}
int32_t CQDSEffectHandlerSeams::GetHighestDrainedEntry(CQDSCreature* a_pCreature, int32_t& r_nLevel)
{
    r_nLevel = 0;
    int32_t l_nEntry = 0;
    CQDSCreatureStats* l_pStats = a_pCreature->m_pStats;
    for (uint8_t i = 0; l_pStats != nullptr && i < l_pStats->GetNumClasses(); ++i) {
        const int32_t l_nLevel = l_pStats->GetClassLevel(i, 1);
        if (l_nLevel > r_nLevel) {
            r_nLevel = l_nLevel;
            l_nEntry = i;
        }
    }
    return l_nEntry;
}
void CQDSEffectHandlerSeams::AddDrainedLevels(CQDSCreature* a_pCreature, int32_t a_nEntry, int32_t a_nLevels)
{
    CQDSCreatureStats* l_pStats = a_pCreature->m_pStats;
    CQDSCreatureClass* l_pClass =
        l_pStats != nullptr && a_nEntry >= 0 && a_nEntry < l_pStats->GetNumClasses()
            ? l_pStats->GetClassInfo(static_cast<uint8_t>(a_nEntry))
            : nullptr;
    if (l_pClass != nullptr) {
        l_pClass->m_nNegativeLevels = static_cast<uint8_t>(l_pClass->m_nNegativeLevels + a_nLevels);
    }
}
char CQDSEffectHandlerSeams::GetBloodColour(CQDSCreature* a_pCreature)
{
    CTavString l_sColour;
    if (GetTableString("appearance", a_pCreature->m_cAppearance.m_nAppearanceType, "BLOODCOLR", l_sColour) == 0 ||
        l_sColour.GetLength() < 1) {
        return 0;
    }
    return l_sColour.CStr()[0];
}
int CQDSEffectHandlerSeams::GetModelHasPF(CQDSCreature* a_pCreature)
{
    CTavString l_sType;
    if (GetTableString("appearance", a_pCreature->m_cAppearance.m_nAppearanceType, "MODELTYPE", l_sType) == 0) {
        return 0;
    }
    const CTavString l_sUpper = l_sType.UpperCase();
    return l_sUpper.Find('P') >= 0 && l_sUpper.Find('F') >= 0 ? 1 : 0;
}
int CQDSEffectHandlerSeams::IsLootable(CQDSCreature* a_pCreature)
{
    return a_pCreature->m_bLootable != 0 ? 1 : 0;
}
// A lootable corpse with nothing to drop goes after its decay time; one with a bag stays until
// the bag empties or decays.
void CQDSEffectHandlerSeams::CreateBodyBag(CQDSCreature* a_pCreature)
{
    a_pCreature->CreateBodyBag();
}
uint32_t CQDSEffectHandlerSeams::GetDecayTime(CQDSCreature* a_pCreature)
{
    return a_pCreature->m_nDecayTime;
}
void CQDSEffectHandlerSeams::ReleaseFromMaster(CQDSCreature* a_pCreature)
{
    if (CQDSCreature* l_pMaster = gameeffect_handlers::CreatureById(a_pCreature->m_oidMaster)) {
        l_pMaster->RemoveAssociate(a_pCreature->m_idSelf);
    }
}
void CQDSEffectHandlerSeams::Dominate(CQDSCreature* a_pCreature, CQDSCreature* a_pMaster, int /*a_bLoading*/)
{
    a_pMaster->AddAssociate(a_pCreature->m_idSelf, 5);
}
void CQDSEffectHandlerSeams::LikeTarget(CQDSCreature* a_pCreator, CQDSCreature* a_pTarget)
{
    a_pCreator->SetPersonalReputation(a_pTarget->m_idSelf, 100, 0, 180.0f);
}
void CQDSEffectHandlerSeams::ForgetLike(CQDSCreature* a_pCreator, CQDSCreature* a_pTarget)
{
    a_pCreator->RemovePersonalReputation(a_pTarget->m_idSelf);
}
void CQDSEffectHandlerSeams::RefreshPerceptionOf(CQDSCreature* a_pCreature)
{
    gameeffect_seams::ForOtherCreaturesOfArea(a_pCreature, [a_pCreature](CQDSCreature* a_pOther) {
        a_pOther->RemovePerceptionEntry(a_pCreature->m_idSelf);
        a_pOther->UpdatePerception(a_pCreature, 0);
    });
}
void CQDSEffectHandlerSeams::RefreshOwnPerception(CQDSCreature* a_pCreature)
{
    a_pCreature->ClearPerceptionList();
    a_pCreature->UpdatePerceptionList();
}
void CQDSEffectHandlerSeams::PlayLeaveAnimation(CQDSCreature* a_pCreature, int32_t a_nAnimation)
{
    a_pCreature->SetAnimation(a_nAnimation);
}
void CQDSEffectHandlerSeams::PlayArriveAnimation(CQDSCreature* a_pCreature, int32_t a_nAnimation)
{
    a_pCreature->SetAnimation(a_nAnimation);
}
void CQDSEffectHandlerSeams::StopTargetingByAll(CQDSCreature* a_pCreature)
{
    gameeffect_seams::ForOtherCreaturesOfArea(a_pCreature, [a_pCreature](CQDSCreature* a_pOther) {
        a_pOther->RemoveActionsAgainst(a_pCreature->m_idSelf);
    });
}
void CQDSEffectHandlerSeams::Reappear(CQDSObject* a_pObject, uint32_t /*a_oidArea*/, const float* a_vPoint)
{
    a_pObject->SetPosition(a_vPoint[0], a_vPoint[1], a_vPoint[2], 0);
}
void CQDSEffectHandlerSeams::Disarm(CQDSCreature* a_pTarget, CQDSCreature* a_pDisarmer, int a_bTake)
{
    using namespace gameeffect_seams;
    CQDSItem* l_pItem = a_pTarget->m_pEquippedItems != nullptr ? a_pTarget->m_pEquippedItems->GetItemInSlot(kSlotRightHand)
                                                               : nullptr;
    if (l_pItem == nullptr) {
        return;
    }
    // Only a hand that holds nothing takes the weapon.
    const bool l_bTake = a_bTake != 0 && a_pDisarmer != nullptr &&
                         (a_pDisarmer->m_pEquippedItems == nullptr ||
                          a_pDisarmer->m_pEquippedItems->GetItemInSlot(kSlotRightHand) == nullptr);
    a_pTarget->RemoveItem(l_pItem, 1, 0, 0, 1);
    const uint32_t l_oidDestroyer = a_pDisarmer != nullptr ? a_pDisarmer->m_idSelf : a_pTarget->m_idSelf;
    if (l_pItem->m_bDropable == 0 && l_pItem->m_bCursed == 0) {
        if (l_pItem->m_bDestroyable != 0) {
            gameeffect_handlers::Post(l_oidDestroyer, l_pItem->m_idSelf, QD_AI_EVENT_DESTROY, nullptr, 0);
        }
        return;
    }
    if (l_bTake) {
        const uint32_t l_oidItem = l_pItem->m_idSelf;
        CQDSItem* l_pPlaced = l_pItem;
        if (a_pDisarmer->m_pItemRepository == nullptr ||
            a_pDisarmer->m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell,
                                                     CQDSItemRepository::kAnyCell, 0) == 0) {
            const float* l_vAt = a_pDisarmer->m_vPosition;
            l_pItem->AddToArea(a_pDisarmer->GetArea(), l_vAt[0], l_vAt[1], l_vAt[2] + 0.1f, 0);
        }
        // The repository may have merged the weapon into a stack: the id tells whether it is left.
        if (CQDSItem* l_pKept = GetServerItem(l_oidItem)) {
            l_pKept->SetPossessor(a_pDisarmer->m_idSelf, 0, 0, 0);
        }
        return;
    }
    CQDSArea* l_pArea = a_pTarget->GetArea();
    float l_vBeside[3] = {a_pTarget->m_vPosition[0], a_pTarget->m_vPosition[1], a_pTarget->m_vPosition[2]};
    for (int i = 0; i < 2; ++i) {
        const float l_fShift = static_cast<float>(qdv::CrtRand() % 25) * 0.1f;
        l_vBeside[i] += qdv::CrtRand() % 2 == 0 ? l_fShift : -l_fShift;
    }
    float l_vLand[3] = {l_vBeside[0], l_vBeside[1], l_vBeside[2]};
    if (l_pArea != nullptr && l_pArea->FindNearestWalkablePoint(l_vBeside, 20.0f, l_vLand) != 0) {
        l_vLand[2] = l_pArea->ComputeHeight(l_vLand[0], l_vLand[1], l_vLand[2]);
    }
    l_pItem->AddToArea(l_pArea, l_vLand[0], l_vLand[1], l_vLand[2] + 0.2f, 0);
}
int CQDSEffectHandlerSeams::Polymorph(CQDSCreature* a_pCreature, int32_t a_nRow, CGameEffect* a_pEffect,
                                      int a_bLoading)
{
    return a_pCreature->ApplyPolymorph(a_nRow, a_pEffect, a_bLoading) ? 1 : 0;
}
void CQDSEffectHandlerSeams::Unpolymorph(CQDSCreature* a_pCreature, CGameEffect* a_pEffect)
{
    a_pCreature->EndPolymorph(a_pEffect);
}
void CQDSEffectHandlerSeams::SendPolymorphMessage(CQDSCreature* a_pCreature, int32_t a_nFirst, int32_t a_nSecond)
{
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_pCreature->m_idSelf) : nullptr;
    CQDSMessage* l_pWriter = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
    if (l_pPlayer != nullptr && l_pWriter != nullptr) {
        l_pWriter->SendPolymorph(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), a_pCreature->m_idSelf, a_nFirst,
                                 a_nSecond);
    }
}
uint32_t CQDSEffectHandlerSeams::SummonCreature(CQDSCreature* /*a_pSummoner*/, const CTavString& a_sTemplate,
                                               CQDSArea* a_pArea, const float* a_vAt, float* r_vPlaced)
{
    auto* l_pCreature = new CQDSCreature(QD_OBJECT_INVALID, 1);
    if (l_pCreature->LoadFromTemplate(a_sTemplate) == 0) {
        delete l_pCreature;
        return QD_OBJECT_INVALID;
    }
    for (int i = 0; i < 3; ++i) {
        r_vPlaced[i] = a_vAt[i];
    }
    float l_vFound[3] = {0.0f, 0.0f, 0.0f};
    if (a_pArea->FindNearestWalkablePoint(a_vAt, 20.0f, l_vFound) != 0) {
        r_vPlaced[0] = l_vFound[0];
        r_vPlaced[1] = l_vFound[1];
        r_vPlaced[2] = a_pArea->ComputeHeight(l_vFound[0], l_vFound[1], l_vFound[2]);
    }
    return l_pCreature->m_idSelf;
}
void CQDSEffectHandlerSeams::Unsummon(CQDSCreature* a_pCreature)
{
    gameeffect_handlers::Post(a_pCreature->m_idSelf, a_pCreature->m_idSelf, QD_AI_EVENT_DESTROY, nullptr, 0);
}
uint32_t CQDSEffectHandlerSeams::CreateAreaOfEffect(CQDSCreature* a_pCreature, CGameEffect* a_pEffect)
{
    // An aura: the zone of the effect's row follows the creature from where it stands.
    auto* l_pZone = new CQDSAreaOfEffectObject(QD_OBJECT_INVALID, 1);
    uint32_t l_oidCreator = a_pEffect->m_oidCreator;
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    CQDGameObject* l_pCreator = l_pApp != nullptr ? l_pApp->GetGameObject(l_oidCreator) : nullptr;
    if (l_pCreator != nullptr && l_pCreator->AsServerObject() == nullptr) {
        l_oidCreator = QD_OBJECT_INVALID;
    }
    l_pZone->SetCreator(l_oidCreator);
    l_pZone->LoadEffect(a_pEffect->GetInteger(0) & 0xff);
    const int l_aSlots[3] = {CQDSAreaOfEffectObject::SCRIPT_ENTER, CQDSAreaOfEffectObject::SCRIPT_HEARTBEAT,
                             CQDSAreaOfEffectObject::SCRIPT_EXIT};
    for (int i = 0; i < 3; ++i) {
        if (!a_pEffect->GetString(i).IsEmpty()) {
            l_pZone->SetScript(l_aSlots[i], a_pEffect->GetString(i));
        }
    }
    l_pZone->SetSpellId(a_pEffect->m_nSpellId);
    l_pZone->SetLinkedObject(a_pCreature->m_idSelf);
    l_pZone->AddToArea(a_pCreature->GetArea(), a_pCreature->m_vPosition[0], a_pCreature->m_vPosition[1],
                       a_pCreature->m_vPosition[2], 1);
    return l_pZone->m_idSelf;
}
int CQDSEffectHandlerSeams::InDarknessArea(CQDSCreature* /*a_pCreature*/)
{
    return 0;
}
void CQDSEffectHandlerSeams::SetConcealed(CQDSCreature* a_pCreature, int a_bConcealed)
{
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule == nullptr) {
        return;
    }
    CTavArrayList<uint32_t>& r_list = l_pModule->m_aEffectCreatures;
    int32_t l_nAt = -1;
    for (int32_t i = 0; i < r_list.num && l_nAt < 0; ++i) {
        l_nAt = r_list[i] == a_pCreature->m_idSelf ? i : -1;
    }
    if (a_bConcealed != 0 && l_nAt < 0) {
        r_list.Add(a_pCreature->m_idSelf);
    } else if (a_bConcealed == 0 && l_nAt >= 0) {
        r_list.RemoveAt(l_nAt);
    }
}
void CQDSEffectHandlerSeams::StopTargeting(CQDSCreature* a_pObserver, CQDSCreature* a_pTarget)
{
    a_pObserver->RemoveActionsAgainst(a_pTarget->m_idSelf);
}
int CQDSEffectHandlerSeams::RaceHasFeat(int32_t a_nRace, uint16_t a_nFeat)
{
    if (g_pRules == nullptr || a_nRace < 0 || a_nRace >= g_pRules->m_nNumRaces || g_pRules->m_lstRaces == nullptr) {
        return 0;
    }
    return g_pRules->m_lstRaces[a_nRace].IsRacialFeat(a_nFeat) != 0 ? 1 : 0;
}
void CQDSEffectHandlerSeams::PlaceableDies(CQDSObject* /*a_pPlaceable*/) {}
CQDSObject* CQDSEffectHandlerSeams::DoorBreaks(CQDSObject* a_pDoor)
{
    CQDSDoor* l_pDoor = a_pDoor->AsServerDoor();
    if (l_pDoor == nullptr) {
        return nullptr;
    }
    l_pDoor->SetOpenState(3);
    CQDSObject* l_pOther = l_pDoor->GetTransitionTarget();
    CQDSDoor* l_pLinked = l_pOther != nullptr ? l_pOther->AsServerDoor() : nullptr;
    return l_pLinked != l_pDoor ? l_pLinked : nullptr;
}
int CQDSEffectHandlerSeams::AddItemProperty(CQDSObject* /*a_pItem*/, CGameEffect* /*a_pEffect*/, int /*a_bLoading*/)
{
    return 0;
}
int CQDSEffectHandlerSeams::RemoveItemProperty(CQDSObject* /*a_pItem*/, CGameEffect* /*a_pEffect*/)
{
    return 0;
}
void CQDSEffectHandlerSeams::ItemChanged(CQDSObject* /*a_pItem*/, int /*a_bChanged*/) {}
int CQDSEffectHandlerSeams::ItemPropertyAllowed(int32_t a_nPropertyType, uint8_t a_nColumn)
{
    C2DA* l_pTable = gameeffect_seams::TableNamed("itemprops");
    int32_t l_nValue = 0;
    return l_pTable != nullptr && l_pTable->GetINTEntry(a_nPropertyType, a_nColumn, l_nValue) != 0 && l_nValue != 0
               ? 1
               : 0;
}
void CQDSEffectHandlerSeams::RefreshCombatInformation(CQDSCreature* a_pCreature)
{
    a_pCreature->m_bStatsChanged = 1;
    if (a_pCreature->m_pStats != nullptr) {
        a_pCreature->m_pStats->UpdateCombatInformation();
    }
}
void CQDSEffectHandlerSeams::SendVisualEffect(CQDSObject* a_pTarget, CGameEffect* a_pEffect, uint32_t a_oidSource,
                                              uint8_t a_nImpactKind, const float* a_vImpact)
{
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    CQDSArea* l_pArea = a_pTarget->GetArea();
    CQDSMessage* l_pWriter = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
    if (l_pArea == nullptr || l_pWriter == nullptr) {
        return;
    }
    // A miss names no target: the impact point says where it went.
    const uint32_t l_oidTarget = a_pEffect->GetInteger(2) == 1 ? QD_OBJECT_INVALID : a_pTarget->m_idSelf;
    for (int32_t i = 0; i < l_pArea->m_lstObjects.num; ++i) {
        CQDSCreature* l_pWatcher = l_pApp->GetCreatureById(l_pArea->m_lstObjects[i]);
        CQDSPlayer* l_pPlayer = l_pWatcher != nullptr ? l_pApp->GetPlayerByObjectId(l_pWatcher->m_idSelf) : nullptr;
        if (l_pPlayer == nullptr) {
            continue;
        }
        float l_fSquared = 0.0f;
        for (int j = 0; j < 3; ++j) {
            const float l_fD = l_pWatcher->m_vPosition[j] - a_pTarget->m_vPosition[j];
            l_fSquared += l_fD * l_fD;
        }
        if (l_fSquared <= gameeffect_seams::kVisualRangeSquared) {
            l_pWriter->SendVisualEffect(static_cast<uint32_t>(l_pPlayer->m_nPlayerId),
                                        static_cast<uint16_t>(a_pEffect->GetInteger(0)), l_oidTarget, a_oidSource,
                                        static_cast<uint8_t>(a_pEffect->GetInteger(1)), a_nImpactKind, a_vImpact,
                                        a_pEffect->m_fDuration);
        }
    }
}
void CQDSEffectHandlerSeams::SendNotice(CQDSObject* a_pObject, uint32_t a_nStrRef)
{
    CQDSEffectListHandler::BroadcastFloatingStrRef(a_nStrRef, a_pObject);
}
void CQDSEffectHandlerSeams::WriteDeathLog(CQDSCreature* a_pCreature)
{
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    CServerTavAppInternal* l_pServer = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    if (l_pServer == nullptr) {
        return;
    }
    CTavString l_sName = a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->GetFullName() : CTavString();
    if (a_pCreature->GetIsPlayerControlled()) {
        l_sName = l_sName + CTavString("(PC)");
    }
    CTavString l_sLine;
    l_sLine.Format("[%s] %s Died\n", l_pServer->TimeStamp().CStr(), l_sName.CStr());
    l_pServer->Log(l_sLine);
}
char CQDSEffectHandlerSeams::GetVisualType(int32_t a_nVisual)
{
    CTavString l_sType;
    if (GetTableString("visualeffects", a_nVisual, "Type_FD", l_sType) == 0 || l_sType.GetLength() < 1) {
        return 0;
    }
    return l_sType.CStr()[0];
}
int CQDSEffectHandlerSeams::GetTableInt(const char* a_pTable, int32_t a_nRow, const char* a_pColumn,
                                        int32_t& r_nValue)
{
    C2DA* l_pTable = gameeffect_seams::TableNamed(a_pTable);
    r_nValue = 0;
    return l_pTable != nullptr ? l_pTable->GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) : 0;
}
int CQDSEffectHandlerSeams::GetTableString(const char* a_pTable, int32_t a_nRow, const char* a_pColumn,
                                           CTavString& r_sValue)
{
    C2DA* l_pTable = gameeffect_seams::TableNamed(a_pTable);
    return l_pTable != nullptr ? l_pTable->GetCTavStringEntry(a_nRow, CTavString(a_pColumn), r_sValue) : 0;
}
void CQDSEffectHandlerSeams::RunScript(const CTavString& /*a_sScript*/, CQDSObject* /*a_pObject*/) {}
