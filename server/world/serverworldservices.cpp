#include "serverworld/serverworldservices.h"

#include <cstdio>

#include "serverapp/serverappservices.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsstore.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsworld_services {

CServerWorldServices& LeastTable()
{
    static CServerWorldServices s_table;
    return s_table;
}

constexpr uint16_t kItemPropertyEffect = 91;

CQDItemProperty PropertyOf(const CGameEffect* a_pEffect)
{
    CQDItemProperty l_property;
    l_property.m_nPropertyName = static_cast<uint16_t>(a_pEffect->GetInteger(0));
    l_property.m_nSubType = static_cast<uint16_t>(a_pEffect->GetInteger(1));
    l_property.m_nCostTable = static_cast<uint8_t>(a_pEffect->GetInteger(2));
    l_property.m_nCostValue = static_cast<uint16_t>(a_pEffect->GetInteger(3));
    l_property.m_nParam1 = static_cast<uint8_t>(a_pEffect->GetInteger(4));
    l_property.m_nParam1Value = static_cast<uint8_t>(a_pEffect->GetInteger(5));
    l_property.m_nUsesPerDay = static_cast<uint8_t>(a_pEffect->GetInteger(6));
    l_property.m_nChanceAppear = static_cast<uint8_t>(a_pEffect->GetInteger(7));
    l_property.m_bUseable = a_pEffect->GetInteger(8) != 0 ? 1 : 0;
    l_property.m_nDurationType = static_cast<uint8_t>(a_pEffect->GetDurationType());
    return l_property;
}

bool SameProperty(const CQDItemProperty& a, const CQDItemProperty& b)
{
    return a.m_nPropertyName == b.m_nPropertyName && a.m_nSubType == b.m_nSubType && a.m_nCostTable == b.m_nCostTable &&
           a.m_nCostValue == b.m_nCostValue && a.m_nParam1 == b.m_nParam1 && a.m_nParam1Value == b.m_nParam1Value &&
           a.m_nChanceAppear == b.m_nChanceAppear && a.m_nDurationType == b.m_nDurationType;
}

// The creature that wears the item, and the slot; null when it is not equipped.
CQDSCreature* Wearer(CQDSItem* a_pItem, uint32_t& r_nSlot)
{
    CQDSCreature* l_pCreature = CreatureById(a_pItem->m_oidPossessor);
    r_nSlot = l_pCreature != nullptr ? l_pCreature->m_pEquippedItems->GetSlotFromItem(a_pItem) : 0;
    return r_nSlot != 0 ? l_pCreature : nullptr;
}

void PropertiesChanged(CQDSItem* a_pItem)
{
    a_pItem->m_bCostDirty = 1;
    a_pItem->UpdateWeight();
    a_pItem->UpdateVisualEffect();
}

int ApplyItemPropertyEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    CQDSItem* l_pItem = a_pObject != nullptr ? a_pObject->AsServerItem() : nullptr;
    if (l_pItem == nullptr) {
        return 1;
    }
    CQDItemProperty l_property = PropertyOf(a_pEffect);
    CQDItemProperty* l_pStored = nullptr;
    if (CQDSItem::IsActivePropertyType(l_property.m_nPropertyName) != 0) {
        l_pItem->RestorePropertyUses(l_property, 1);
        l_pItem->AddActiveProperty(l_property);
        l_pItem->UpdateUsableItemProperties(1);
        l_pStored = l_pItem->GetActiveProperty(l_pItem->GetActivePropertyCount() - 1);
    } else {
        l_pItem->AddPassiveProperty(l_property);
        l_pStored = l_pItem->GetPassiveProperty(l_pItem->GetPassivePropertyCount() - 1);
    }
    PropertiesChanged(l_pItem);
    uint32_t l_nSlot = 0;
    if (CQDSCreature* l_pWearer = Wearer(l_pItem, l_nSlot)) {
        if (CServerAIMaster* l_pMaster = AIMaster()) {
            l_pMaster->ApplyItemProperty(l_pItem, l_pStored, l_pWearer, l_nSlot, a_bLoading);
        }
    }
    return 0;
}

int RemoveItemPropertyEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    CQDSItem* l_pItem = a_pObject != nullptr ? a_pObject->AsServerItem() : nullptr;
    if (l_pItem == nullptr) {
        return 1;
    }
    const CQDItemProperty l_property = PropertyOf(a_pEffect);
    const bool l_bActive = CQDSItem::IsActivePropertyType(l_property.m_nPropertyName) != 0;
    const int32_t l_nCount = l_bActive ? l_pItem->GetActivePropertyCount() : l_pItem->GetPassivePropertyCount();
    for (int32_t i = 0; i < l_nCount; ++i) {
        CQDItemProperty* l_pStored = l_bActive ? l_pItem->GetActiveProperty(i) : l_pItem->GetPassiveProperty(i);
        if (!SameProperty(*l_pStored, l_property)) {
            continue;
        }
        uint32_t l_nSlot = 0;
        if (CQDSCreature* l_pWearer = Wearer(l_pItem, l_nSlot)) {
            if (CServerAIMaster* l_pMaster = AIMaster()) {
                l_pMaster->RemoveItemProperty(l_pItem, l_pStored, l_pWearer, l_nSlot);
            }
        }
        if (l_bActive) {
            l_pItem->RemoveActiveProperty(i);
            l_pItem->UpdateUsableItemProperties(1);
        } else {
            l_pItem->RemovePassiveProperty(i);
        }
        break;
    }
    PropertiesChanged(l_pItem);
    return 1;
}

}  // namespace qdsworld_services

void RegisterItemPropertyEffect()
{
    CQDSEffectListHandler::RegisterEffectHandlers(qdsworld_services::kItemPropertyEffect,
                                                  &qdsworld_services::ApplyItemPropertyEffect,
                                                  &qdsworld_services::RemoveItemPropertyEffect);
}

CServerWorldServices::CServerWorldServices()
{
    RegisterItemPropertyEffect();
}

CServerWorldServices& GetWorldServices()
{
    auto* l_pTable = dynamic_cast<CServerWorldServices*>(&GetServerAppServices());
    return l_pTable != nullptr ? *l_pTable : qdsworld_services::LeastTable();
}

int32_t CServerWorldServices::GetCreatureGold(CQDSCreature* a_pCreature)
{
    return a_pCreature != nullptr ? a_pCreature->m_nGold : 0;
}

void CServerWorldServices::AddCreatureGold(CQDSCreature* a_pCreature, int32_t a_nAmount, int a_bFeedback)
{
    if (a_pCreature != nullptr) {
        a_pCreature->AddGold(a_nAmount, a_bFeedback);
    }
}

void CServerWorldServices::RemoveCreatureGold(CQDSCreature* a_pCreature, int32_t a_nAmount, int a_bFeedback)
{
    if (a_pCreature != nullptr) {
        a_pCreature->RemoveGold(a_nAmount, a_bFeedback);
    }
}

CQDSObject* CServerWorldServices::LoadItemInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    if (a_pGff == nullptr || a_pElement == nullptr || l_pApp == nullptr) {
        return nullptr;
    }
    auto* l_pItem = NewItemForStoredId(a_oidObject);
    if (l_pApp->GetGameObject(l_pItem->m_idSelf) != l_pItem || l_pItem->LoadFromListEntry(a_pGff, a_pElement, 0) == 0) {
        delete l_pItem;
        return nullptr;
    }
    return l_pItem;
}

void CServerWorldServices::AddItemToArea(CQDSObject* a_pItem, CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ,
                                         int a_bNotRestoring)
{
    if (CQDSItem* l_pItem = a_pItem != nullptr ? a_pItem->AsServerItem() : nullptr) {
        l_pItem->AddToArea(a_pArea, a_fX, a_fY, a_fZ, a_bNotRestoring);
    }
}

CQDSObject* CServerWorldServices::LoadStoreInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                                    const float* a_pFacing)
{
    CServerTavApp* l_pApp = App();
    if (a_pGff == nullptr || a_pElement == nullptr || l_pApp == nullptr ||
        (a_oidObject != QD_OBJECT_INVALID && l_pApp->GetGameObject(a_oidObject) != nullptr)) {
        return nullptr;
    }
    auto* l_pStore = new CQDSStore(a_oidObject);
    if (l_pApp->GetGameObject(l_pStore->m_idSelf) != l_pStore || l_pStore->LoadStore(a_pGff, a_pElement, CTavString()) == 0) {
        delete l_pStore;
        return nullptr;
    }
    if (a_pFacing != nullptr) {
        l_pStore->SetOrientation(a_pFacing[0], a_pFacing[1], a_pFacing[2]);
    }
    l_pStore->LoadObjectState(a_pGff, a_pElement);
    return l_pStore;
}

void CServerWorldServices::AddStoreToArea(CQDSObject* a_pStore, CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ,
                                          int a_bNotRestoring)
{
    if (CQDSStore* l_pStore = a_pStore != nullptr ? a_pStore->AsServerStore() : nullptr) {
        l_pStore->AddToArea(a_pArea, a_fX, a_fY, a_fZ, a_bNotRestoring);
    }
}

void CServerWorldServices::RemovePersonalReputation(CQDSCreature* a_pCreature, uint32_t a_oidOther)
{
    if (a_pCreature != nullptr) {
        a_pCreature->RemovePersonalReputation(a_oidOther);
    }
}

int32_t CServerWorldServices::GetPVPReputation(CQDSCreature* a_pCreature, uint32_t a_oidOther, int32_t a_nOtherFaction,
                                               int32_t a_nPassed)
{
    return a_pCreature != nullptr ? a_pCreature->GetPVPReputation(a_oidOther, a_nOtherFaction, a_nPassed) : 50;
}

void CServerWorldServices::SetPVPRelation(CQDSCreature* a_pCreature, uint32_t a_oidOther, int32_t a_nValue,
                                          int a_bBothWays)
{
    if (a_pCreature != nullptr) {
        a_pCreature->SetPVPListFlag(a_oidOther, a_nValue, a_bBothWays);
    }
}

void CServerWorldServices::MoveAssociatesToFaction(CQDSCreature* a_pCreature, int32_t a_nFactionId)
{
    if (a_pCreature != nullptr) {
        a_pCreature->MoveAssociatesToFaction(a_nFactionId);
    }
}

void CServerWorldServices::NoteInvitation(CQDSCreature* a_pInvitee, CQDSCreature* a_pInviter)
{
    if (a_pInvitee == nullptr || a_pInviter == nullptr) {
        return;
    }
    a_pInvitee->SetInvitationPending(1);
    a_pInvitee->m_oidInvitedBy = a_pInviter->m_idSelf;
    a_pInviter->AddSentInvitation(a_pInvitee->m_idSelf);
}

bool CServerWorldServices::GetObjectFactionId(CQDGameObject* a_pObject, int32_t& r_nFaction)
{
    CQDSCreature* l_pCreature = a_pObject != nullptr ? a_pObject->AsServerCreature() : nullptr;
    if (l_pCreature == nullptr) {
        return CServerCreatureServices::GetObjectFactionId(a_pObject, r_nFaction);
    }
    r_nFaction = l_pCreature->GetFactionId();
    return true;
}

namespace qdsworld_services {

CQDSFactionManager* FactionManager()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
}

CQDSFaction* FactionOfCreature(CQDGameObject* a_pObject)
{
    CQDSCreature* l_pCreature = a_pObject != nullptr ? a_pObject->AsServerCreature() : nullptr;
    CQDSFactionManager* l_pManager = FactionManager();
    return l_pCreature != nullptr && l_pManager != nullptr ? l_pManager->GetFaction(l_pCreature->GetFactionId())
                                                           : nullptr;
}

}  // namespace qdsworld_services

bool CServerWorldServices::FactionExists(int32_t a_nFactionId)
{
    CQDSFactionManager* l_pManager = qdsworld_services::FactionManager();
    return l_pManager != nullptr && l_pManager->GetFaction(a_nFactionId) != nullptr;
}

void CServerWorldServices::JoinFaction(CQDSCreature* a_pCreature, int32_t a_nFactionId)
{
    CQDSFactionManager* l_pManager = qdsworld_services::FactionManager();
    CQDSFaction* l_pFaction = l_pManager != nullptr ? l_pManager->GetFaction(a_nFactionId) : nullptr;
    if (l_pFaction != nullptr && a_pCreature != nullptr) {
        l_pFaction->AddMember(a_pCreature->m_idSelf, 1);
    }
}

int32_t CServerWorldServices::CreateOwnFaction(CQDSCreature* a_pCreature)
{
    CQDSFactionManager* l_pManager = qdsworld_services::FactionManager();
    if (l_pManager == nullptr || a_pCreature == nullptr) {
        return -1;
    }
    // The manager owns the new faction from here on.
    return (new CQDSFaction(l_pManager, a_pCreature->m_idSelf))->m_nFactionId;
}

int32_t CServerWorldServices::GetDefaultFactionId()
{
    CQDSFactionManager* l_pManager = qdsworld_services::FactionManager();
    return l_pManager != nullptr && l_pManager->m_pFirstStanding != nullptr ? l_pManager->m_pFirstStanding->m_nFactionId
                                                                            : -1;
}

int32_t CServerWorldServices::GetFactionCount()
{
    CQDSFactionManager* l_pManager = qdsworld_services::FactionManager();
    return l_pManager != nullptr ? l_pManager->GetNumStanding() : 0;
}

int32_t CServerWorldServices::GetDefaultReputation(int32_t a_nFactionId)
{
    CQDSFactionManager* l_pManager = qdsworld_services::FactionManager();
    return l_pManager != nullptr ? l_pManager->GetReputation(a_nFactionId, 0) : 50;
}

void CServerWorldServices::GetFactionMembers(CQDSCreature* a_pCreature, CTavArrayList<uint32_t>& r_lstMembers)
{
    if (CQDSFaction* l_pFaction = qdsworld_services::FactionOfCreature(a_pCreature)) {
        r_lstMembers = l_pFaction->GetMembers();
    }
}

void CServerWorldServices::LeaveFaction(CQDGameObject* a_pCreature)
{
    if (CQDSFaction* l_pFaction = qdsworld_services::FactionOfCreature(a_pCreature)) {
        l_pFaction->Leave(a_pCreature->m_idSelf, false);
    }
}

void CServerWorldServices::ChangeFactionMemberId(CQDGameObject* a_pCreature, uint32_t a_nOldId, uint32_t a_nNewId)
{
    if (CQDSFaction* l_pFaction = qdsworld_services::FactionOfCreature(a_pCreature)) {
        l_pFaction->ReplaceMember(a_nOldId, a_nNewId);
    }
}
