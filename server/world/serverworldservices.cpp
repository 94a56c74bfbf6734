#include "serverworld/serverworldservices.h"

#include <cstdio>

#include "serverapp/serverappservices.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"
#include "serverworld/qdstrigger.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsworld_services {

CServerWorldServices& LeastTable()
{
    static CServerWorldServices s_table;
    return s_table;
}

}  // namespace qdsworld_services

CServerWorldServices::CServerWorldServices() = default;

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
    if (CQDSDoor* l_pDoor = a_pObject != nullptr ? a_pObject->AsServerDoor() : nullptr) {
        r_nFaction = l_pDoor->m_nFactionId;
        return true;
    }
    if (CQDSPlaceable* l_pPlaceable = a_pObject != nullptr ? a_pObject->AsServerPlaceable() : nullptr) {
        r_nFaction = l_pPlaceable->m_nFactionId;
        return true;
    }
    if (CQDSTrigger* l_pTrigger = a_pObject != nullptr ? a_pObject->AsServerTrigger() : nullptr) {
        r_nFaction = l_pTrigger->m_nFaction;
        return true;
    }
    if (CQDSEncounter* l_pEncounter = a_pObject != nullptr ? a_pObject->AsServerEncounter() : nullptr) {
        r_nFaction = l_pEncounter->m_nFaction;
        return true;
    }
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

void CServerWorldServices::NotifyFactionMembers(CQDGameObject* a_pCreature)
{
    if (CQDSFaction* l_pFaction = qdsworld_services::FactionOfCreature(a_pCreature)) {
        l_pFaction->SendToMembers(a_pCreature->m_idSelf);
    }
}

void CServerWorldServices::ChangeFactionMemberId(CQDGameObject* a_pCreature, uint32_t a_nOldId, uint32_t a_nNewId)
{
    if (CQDSFaction* l_pFaction = qdsworld_services::FactionOfCreature(a_pCreature)) {
        l_pFaction->ReplaceMember(a_nOldId, a_nNewId);
    }
}
