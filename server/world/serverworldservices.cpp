// The world table: its entries forward to the world objects' own members, to the world functions
// of qdsworldobjects.h and to the creatures and factions they concern.
#include "serverworld/serverworldservices.h"

#include "serverapp/serverappservices.h"
#include "servercreature/qdscreature.h"
#include "serverworld/qdsbarter.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsstore.h"
#include "serverworld/qdsworldobjects.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsworld_services {

// One table shared by all callers, built on the first call and kept until the program ends.
// GetWorldServices falls back on it.
CServerWorldServices& LeastTable()
{
    static CServerWorldServices s_table;
    return s_table;
}

// Null when there is no server application, which each entry below turns into its own fallback:
// false, -1, 0, 50 or no action.
CQDSFactionManager* FactionManager()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
}

// Null covers both a missing manager and an object for which the manager returns no faction.
CQDSFaction* FactionOfCreature(CQDGameObject* a_pObject)
{
    CQDSFactionManager* l_pManager = FactionManager();
    return l_pManager != nullptr ? l_pManager->GetCreatureFaction(a_pObject) : nullptr;
}

}  // namespace qdsworld_services

CServerWorldServices::CServerWorldServices() = default;

// The world table is reached through the application's services, which are tested at run time for
// being a CServerWorldServices. If they are not, the shared fallback table is returned, so the
// reference is valid either way and callers need no check.
CServerWorldServices& GetWorldServices()
{
    auto* l_pTable = dynamic_cast<CServerWorldServices*>(&GetServerAppServices());
    return l_pTable != nullptr ? *l_pTable : qdsworld_services::LeastTable();
}

// A missing creature reads as 0 gold, which cannot be told from a creature that has none.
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

// Goes from the owner's id to the creature and on to its barter. If either is missing, the call
// ends quietly and the item is left alone.
void CServerWorldServices::PullItemFromBarter(uint32_t a_oidBarterOwner, CQDSItem* a_pItem)
{
    CQDSCreature* l_pOwner = CreatureById(a_oidBarterOwner);
    if (CQDSBarter* l_pBarter = l_pOwner != nullptr ? l_pOwner->GetBarter(0) : nullptr) {
        l_pBarter->PullItemOut(a_pItem);
    }
}

void CServerWorldServices::RemoveCreatureGold(CQDSCreature* a_pCreature, int32_t a_nAmount, int a_bFeedback)
{
    if (a_pCreature != nullptr) {
        a_pCreature->RemoveGold(a_nAmount, a_bFeedback);
    }
}

// The id is passed on for the loader to use. Placing the result in an area is a separate step,
// done by AddItemToArea.
CQDSObject* CServerWorldServices::LoadItemInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject)
{
    return CQDSItem::LoadAreaInstance(a_pGff, a_pElement, a_oidObject);
}

void CServerWorldServices::AddItemToArea(CQDSObject* a_pItem, CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ,
                                         int a_bNotRestoring)
{
    // The caller holds a plain object, so it is narrowed first; null or an object that is not an
    // item is ignored.
    if (CQDSItem* l_pItem = a_pItem != nullptr ? a_pItem->AsServerItem() : nullptr) {
        l_pItem->AddToArea(a_pArea, a_fX, a_fY, a_fZ, a_bNotRestoring);
    }
}

CQDSObject* CServerWorldServices::LoadStoreInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                                    const float* a_pFacing)
{
    return CQDSStore::LoadAreaInstance(a_pGff, a_pElement, a_oidObject, a_pFacing);
}

// Counterpart of AddItemToArea for stores, with the same silent exit when the object is of another
// kind.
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
    // Without a creature the answer is 50, the same value GetDefaultReputation gives without a
    // faction manager.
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

// Records the invitation on both sides, so both creatures must exist before anything is written;
// otherwise one side could hold an invitation that the other does not know of.
void CServerWorldServices::NoteInvitation(CQDSCreature* a_pInvitee, CQDSCreature* a_pInviter)
{
    if (a_pInvitee == nullptr || a_pInviter == nullptr) {
        return;
    }
    a_pInvitee->SetInvitationPending(1);
    // There is room for one inviter, so a second invitation replaces the id of the first. The
    // inviter's side is recorded through a method that adds to what it has sent.
    a_pInvitee->m_oidInvitedBy = a_pInviter->m_idSelf;
    a_pInviter->AddSentInvitation(a_pInvitee->m_idSelf);
}

bool CServerWorldServices::GetObjectFactionId(CQDGameObject* a_pObject, int32_t& r_nFaction)
{
    return GetWorldObjectFactionId(a_pObject, r_nFaction);
}

// Without a faction manager no id counts as existing, so the answer is false and not an error.
bool CServerWorldServices::FactionExists(int32_t a_nFactionId)
{
    CQDSFactionManager* l_pManager = qdsworld_services::FactionManager();
    return l_pManager != nullptr && l_pManager->GetFaction(a_nFactionId) != nullptr;
}

void CServerWorldServices::JoinFaction(CQDSCreature* a_pCreature, int32_t a_nFactionId)
{
    CQDSFactionManager* l_pManager = qdsworld_services::FactionManager();
    CQDSFaction* l_pFaction = l_pManager != nullptr ? l_pManager->GetFaction(a_nFactionId) : nullptr;
    // Both the faction and the creature must be there; an unknown faction id leaves the creature's
    // membership as it was.
    if (l_pFaction != nullptr && a_pCreature != nullptr) {
        l_pFaction->AddMember(a_pCreature->m_idSelf, 1);
    }
}

int32_t CServerWorldServices::CreateOwnFaction(CQDSCreature* a_pCreature)
{
    CQDSFactionManager* l_pManager = qdsworld_services::FactionManager();
    // Both are tested before the faction is created, since its constructor is given the manager
    // and the creature's id. The -1 stands for no faction, as in GetDefaultFactionId.
    if (l_pManager == nullptr || a_pCreature == nullptr) {
        return -1;
    }
    // The manager owns the new faction from here on.
    return (new CQDSFaction(l_pManager, a_pCreature->m_idSelf))->m_nFactionId;
}

int32_t CServerWorldServices::GetDefaultFactionId()
{
    CQDSFactionManager* l_pManager = qdsworld_services::FactionManager();
    return l_pManager != nullptr ? l_pManager->GetDefaultFactionId() : -1;
}

// Gives 0 without a manager, so a loop over the factions simply does not run.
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
        // The list is replaced and not added to. When the creature has no faction it stays
        // untouched, so a reused list would still show its earlier members.
        r_lstMembers = l_pFaction->GetMembers();
    }
}

// The faction is looked up from the creature at the time of the call, so the creature must still
// resolve to the faction it is to leave.
void CServerWorldServices::LeaveFaction(CQDGameObject* a_pCreature)
{
    if (CQDSFaction* l_pFaction = qdsworld_services::FactionOfCreature(a_pCreature)) {
        l_pFaction->Leave(a_pCreature->m_idSelf, false);
    }
}

void CServerWorldServices::NotifyFactionMembers(CQDGameObject* a_pCreature)
{
    if (CQDSFaction* l_pFaction = qdsworld_services::FactionOfCreature(a_pCreature)) {
        // The creature's own id goes along as the argument of the notice.
        l_pFaction->SendToMembers(a_pCreature->m_idSelf);
    }
}

// The faction is found through the object and not through either id. The object therefore has to
// resolve to its faction at this moment, whichever of the two ids it carries.
void CServerWorldServices::ChangeFactionMemberId(CQDGameObject* a_pCreature, uint32_t a_nOldId, uint32_t a_nNewId)
{
    if (CQDSFaction* l_pFaction = qdsworld_services::FactionOfCreature(a_pCreature)) {
        l_pFaction->ReplaceMember(a_nOldId, a_nNewId);
    }
}
