// The creature table's entries that reach the creature's own rules, its statistics, the server's
// settings and the message object now that each of them exists.
#include <algorithm>

#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "net/networklayer.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverapp/qdsplayerrecords.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsambientsound.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servercreature/servercreatureservices.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsitem.h"
#include "tavbase/twoda.h"

namespace qdscreature_wiring {

CQDSMessage* MessageWriter()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
}

CQDPlayOptions* Options()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetServerOptions() : nullptr;
}

// Players travel as their connection ids.
uint32_t PlayerId(CQDSPlayer* a_pPlayer)
{
    return static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
}

}  // namespace qdscreature_wiring


// ---- Statistics ----

int CServerCreatureServices::CanCastSpell(CQDSCreature* a_pCreature, int32_t a_nSpell, uint8_t a_nClassEntry,
                                          uint8_t a_nDomainLevel, uint8_t a_nMetamagic)
{
    return a_pCreature != nullptr ? a_pCreature->HasSpellReady(a_nSpell, a_nClassEntry, a_nMetamagic, a_nDomainLevel, 0)
                                  : 0;
}

int CServerCreatureServices::HasSpellLikeAbility(CQDSCreature* a_pCreature, int32_t a_nSpell)
{
    if (a_pCreature == nullptr || a_pCreature->m_pStats == nullptr || a_nSpell < 0) {
        return 0;
    }
    return a_pCreature->m_pStats->HasSpellLikeAbilityReady(static_cast<uint32_t>(a_nSpell)) != 0 ? 1 : 0;
}

void CServerCreatureServices::GiveExperience(CQDSCreature* a_pCreature, int32_t a_nAmount)
{
    // Associates share no award of their own.
    if (a_pCreature == nullptr || a_pCreature->m_pStats == nullptr || a_nAmount <= 0 ||
        a_pCreature->m_oidMaster != QD_OBJECT_INVALID) {
        return;
    }
    a_pCreature->m_pStats->AddExperience(static_cast<uint32_t>(a_nAmount));
}

int32_t CServerCreatureServices::GetHighestSpellLevel(CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr ? a_pCreature->GetHighestSpellLevel() : 0;
}

int32_t CQDSCreature::GetHighestSpellLevel()
{
    const CQDSCreatureStats* l_pStats = m_pStats;
    if (l_pStats == nullptr) {
        return 0;
    }
    int32_t l_nHighest = 0;
    for (uint8_t l_nEntry = 0; l_nEntry < l_pStats->GetNumClasses() && l_nEntry < CQDSCreatureStats::kClassEntries;
         ++l_nEntry) {
        for (uint8_t l_nLevel = 1; l_nLevel < CQDSCreatureClass::kSpellLevels; ++l_nLevel) {
            if (l_pStats->GetNumMemorizedSlots(l_nEntry, l_nLevel) > 0 ||
                l_pStats->GetSpellSlotsPerDay(l_nEntry, l_nLevel) > 0) {
                l_nHighest = std::max<int32_t>(l_nHighest, l_nLevel);
            }
        }
    }
    return l_nHighest;
}

int32_t CServerCreatureServices::GetSecondLevelMeasure(CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr && a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->GetEffectiveCRLevel() : 0;
}

int32_t CServerCreatureServices::GetItemPropertySpell(uint32_t a_oidItem, int32_t a_nPropertyIndex)
{
    return qdscreature_internal::ItemPropertySpell(a_oidItem, a_nPropertyIndex);
}

int32_t qdscreature_internal::ItemPropertySpell(uint32_t a_oidItem, int32_t a_nPropertyIndex)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidItem) : nullptr;
    CQDSItem* l_pItem = l_pObject != nullptr ? l_pObject->AsServerItem() : nullptr;
    CQDItemProperty* l_pProperty = l_pItem != nullptr ? l_pItem->GetActiveProperty(a_nPropertyIndex) : nullptr;
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pTables != nullptr ? l_pTables->m_pIPRP_Spells.get() : nullptr;
    int32_t l_nSpell = -1;
    if (l_pProperty == nullptr || l_pTable == nullptr ||
        l_pTable->GetINTEntry(l_pProperty->m_nSubType, CTavString("SpellIndex"), l_nSpell) == 0) {
        return -1;
    }
    return l_nSpell;
}

// ---- The creature's own rules ----

void CServerCreatureServices::DropQueuedAttacks(CQDSObject* a_pCreature)
{
    CQDSCreature* l_pCreature = a_pCreature != nullptr ? a_pCreature->AsServerCreature() : nullptr;
    if (l_pCreature != nullptr && l_pCreature->m_pCombatRound != nullptr) {
        l_pCreature->m_pCombatRound->ClearSpecialAttacks();
    }
}

void CServerCreatureServices::InterruptRest(CQDSCreature* a_pCreature)
{
    // Feedback 20: the rest was interrupted.
    if (a_pCreature != nullptr) {
        a_pCreature->InterruptRest(20);
    }
}

void CServerCreatureServices::PacifyAttackers(CQDSCreature* a_pCreature)
{
    if (a_pCreature != nullptr) {
        a_pCreature->PacifyAttackers();
    }
}

void CServerCreatureServices::UnpossessFamiliar(CQDSCreature* a_pMaster)
{
    if (a_pMaster != nullptr) {
        a_pMaster->UnpossessFamiliar();
    }
}

void CServerCreatureServices::EndDomination(CQDSCreature* a_pCreature)
{
    if (a_pCreature != nullptr) {
        a_pCreature->EndDomination();
    }
}

void CServerCreatureServices::RemoveStateEffectsByFaction(CQDSCreature* a_pCreature, int32_t a_nFaction,
                                                          int32_t a_nReputationChange)
{
    if (a_pCreature != nullptr) {
        a_pCreature->RemoveStateEffectsByFaction(a_nFaction, a_nReputationChange);
    }
}

void CServerCreatureServices::ProcessRemains(CQDSCreature* a_pCreature)
{
    if (a_pCreature != nullptr) {
        a_pCreature->CreateBodyBag();
    }
}

void CServerCreatureServices::AdjustWitnessReputation(CQDSCreature* a_pActor, uint32_t a_oidVictim, int32_t a_nKind)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    if (l_pMaster != nullptr && a_pActor != nullptr) {
        l_pMaster->AdjustReputationWithWitnesses(a_oidVictim, a_pActor->m_idSelf, a_nKind);
    }
}

bool CServerCreatureServices::IsIgnoring(CQDSCreature* a_pTarget, CQDSCreature* a_pCreature)
{
    return a_pTarget != nullptr && a_pCreature != nullptr && a_pTarget->IsIgnoringInviter(a_pCreature->m_idSelf) != 0;
}

void CServerCreatureServices::CastItemSpell(CQDSCreature* a_pCreature, int32_t a_nSpell, uint32_t a_oidTarget,
                                           const float* a_vLocation, uint32_t /*a_oidItem*/)
{
    if (a_pCreature != nullptr && a_vLocation != nullptr) {
        a_pCreature->CastSpellAtTarget(a_nSpell, a_vLocation, a_oidTarget, 255, 6, 0);
    }
}

CQDSItem* CServerCreatureServices::CreateItemFromTemplate(const CTavString& a_sResRef)
{
    auto* l_pItem = new CQDSItem(QD_OBJECT_INVALID);
    if (l_pItem->LoadFromTemplate(a_sResRef, CTavString()) == 0) {
        delete l_pItem;
        return nullptr;
    }
    return l_pItem;
}

void CServerCreatureServices::LeaveBattleMode(CQDSArea* a_pArea)
{
    if (a_pArea != nullptr && a_pArea->m_pAmbientSound != nullptr) {
        a_pArea->m_pAmbientSound->SetBattleMusicOn(0);
    }
}

// ---- Server settings ----

bool CServerCreatureServices::IsOneParty()
{
    const CQDPlayOptions* l_pOptions = qdscreature_wiring::Options();
    return l_pOptions != nullptr && l_pOptions->m_bOnePartyOnly != 0;
}

bool CServerCreatureServices::IsItemLevelRestricted()
{
    const CQDPlayOptions* l_pOptions = qdscreature_wiring::Options();
    return l_pOptions != nullptr && l_pOptions->m_bItemLevelRestrictions != 0;
}

int32_t CServerCreatureServices::GetMaxCharacterLevel()
{
    const CQDPlayOptions* l_pOptions = qdscreature_wiring::Options();
    return l_pOptions != nullptr ? l_pOptions->m_nMaxLevel : 40;
}

bool CServerCreatureServices::IsDebugTextOn()
{
    const CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && l_pApp->GetDebugMode() == 1;
}

// ---- Players and their messages ----

void CServerCreatureServices::SendTimingBar(CQDSPlayer* a_pPlayer, uint32_t a_nDuration, uint8_t a_nKind)
{
    CQDSMessage* l_pMessage = qdscreature_wiring::MessageWriter();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        l_pMessage->SendTimedActionBar(qdscreature_wiring::PlayerId(a_pPlayer), 1, a_nKind, a_nDuration);
    }
}

void CServerCreatureServices::StopTimingBar(CQDSPlayer* a_pPlayer)
{
    CQDSMessage* l_pMessage = qdscreature_wiring::MessageWriter();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        l_pMessage->SendTimedActionBar(qdscreature_wiring::PlayerId(a_pPlayer), 0, 0, 0);
    }
}

void CServerCreatureServices::ShowInventoryPage(CQDSPlayer* a_pPlayer, uint8_t a_nPage)
{
    if (a_pPlayer == nullptr) {
        return;
    }
    a_pPlayer->m_pInventoryState->SetPage(a_pPlayer, a_nPage);
    CQDSMessage* l_pMessage = qdscreature_wiring::MessageWriter();
    if (l_pMessage != nullptr && a_pPlayer->m_pInventoryState->m_nInventoryPage == a_nPage) {
        l_pMessage->SendGuiInventoryPage(qdscreature_wiring::PlayerId(a_pPlayer), a_nPage);
    }
}

void CServerCreatureServices::SendClientState(CQDSPlayer* a_pPlayer, int a_bFlag)
{
    CQDSMessage* l_pMessage = qdscreature_wiring::MessageWriter();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        l_pMessage->SendAreaPossession(qdscreature_wiring::PlayerId(a_pPlayer), a_bFlag != 0 ? 1 : 0);
    }
}

void CServerCreatureServices::SendAttackList(CQDSPlayer* a_pPlayer, CQDSCreature* a_pCreature, int a_bFirstForm)
{
    CQDSMessage* l_pMessage = qdscreature_wiring::MessageWriter();
    if (l_pMessage == nullptr || a_pPlayer == nullptr || a_pCreature == nullptr) {
        return;
    }
    if (a_bFirstForm != 0) {
        l_pMessage->SendAttackList(qdscreature_wiring::PlayerId(a_pPlayer), a_pCreature);
    } else {
        l_pMessage->SendAttackListWithDamage(qdscreature_wiring::PlayerId(a_pPlayer), a_pCreature);
    }
}

void CServerCreatureServices::SendTrapKitUsed(CQDSPlayer* a_pPlayer, uint32_t a_oidItem)
{
    // The used-up kit travels as the item message of the object major.
    CQDSMessage* l_pMessage = qdscreature_wiring::MessageWriter();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        l_pMessage->SendItemAcquired(qdscreature_wiring::PlayerId(a_pPlayer), a_oidItem);
    }
}

void CServerCreatureServices::SendItemGone(CQDSPlayer* a_pPlayer, uint32_t a_oidItem)
{
    // As the used-up trap kit: the item message of the object major.
    CQDSMessage* l_pMessage = qdscreature_wiring::MessageWriter();
    if (l_pMessage != nullptr && a_pPlayer != nullptr) {
        l_pMessage->SendItemAcquired(qdscreature_wiring::PlayerId(a_pPlayer), a_oidItem);
    }
}

void CServerCreatureServices::ResetObjectUpdates(CQDSPlayer* a_pPlayer)
{
    if (a_pPlayer != nullptr) {
        qdscreature_internal::ForgetSentObjects(a_pPlayer);
    }
}

void CServerCreatureServices::DisconnectPlayer(CQDSPlayer* a_pPlayer, uint32_t a_nStrRef)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    if (l_pLayer != nullptr && a_pPlayer != nullptr) {
        l_pLayer->DisconnectPlayer(a_pPlayer->m_nPlayerId, static_cast<int32_t>(a_nStrRef), true);
    }
}

void CServerCreatureServices::EndPossession(CQDSPlayer* a_pPlayer, uint32_t a_oidCreature)
{
    if (CQDSCreature* l_pCreature = qdscreature_internal::CreatureById(a_oidCreature)) {
        l_pCreature->EndPossessionBy(a_pPlayer);
    }
}

void CQDSCreature::EndPossessionBy(CQDSPlayer* a_pPlayer)
{
    if (a_pPlayer == nullptr) {
        return;
    }
    // The player goes back to its own character, and its client drops the possessed creature.
    CQDSCreature* l_pOwn = qdscreature_internal::CreatureById(a_pPlayer->m_nCreatureId);
    if (a_pPlayer->m_nGameObjectId == m_idSelf && l_pOwn != nullptr && l_pOwn != this) {
        a_pPlayer->SetGameObject(l_pOwn);
        qdscreature_internal::ForgetSentObjects(a_pPlayer);
    }
    if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
        l_pMessage->SendAreaPossession(qdscreature_internal::PlayerNumber(a_pPlayer), 0);
    }
}
