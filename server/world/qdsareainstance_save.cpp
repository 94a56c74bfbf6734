// What the area's instance file of a saved game holds of each kind of object: the kind's own
// instance fields, then the object state (effects, local variables, action queue).
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdssound.h"
#include "serverworld/qdsstore.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"
#include "serverworld/serverworldservices.h"
#include "tavbase/resgff.h"

bool CServerWorldServices::IsPlayerOrGameMasterCreature(CQDSObject* a_pCreature)
{
    CQDSCreature* l_pCreature = a_pCreature != nullptr ? a_pCreature->AsServerCreature() : nullptr;
    return l_pCreature != nullptr && l_pCreature->m_pStats != nullptr &&
           (l_pCreature->m_pStats->m_bIsPC != 0 || l_pCreature->m_pStats->m_bIsDM != 0);
}

uint32_t CServerWorldServices::GetCreatureMaster(CQDSObject* a_pCreature, int32_t& r_nAssociateType)
{
    CQDSCreature* l_pCreature = a_pCreature != nullptr ? a_pCreature->AsServerCreature() : nullptr;
    if (l_pCreature == nullptr) {
        r_nAssociateType = 0;
        return QD_OBJECT_INVALID;
    }
    r_nAssociateType = l_pCreature->m_nAssociateType;
    return l_pCreature->m_oidMaster;
}

void CServerWorldServices::SetCreatureMaster(CQDSObject* a_pCreature, uint32_t a_oidMaster)
{
    if (CQDSCreature* l_pCreature = a_pCreature != nullptr ? a_pCreature->AsServerCreature() : nullptr) {
        l_pCreature->m_oidMaster = a_oidMaster;
    }
}

int CServerWorldServices::SaveAreaInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, CQDSObject* a_pObject)
{
    if (a_pGff == nullptr || a_pElement == nullptr || a_pObject == nullptr) {
        return 0;
    }
    int l_bOk = 1;
    if (CQDSCreature* l_pCreature = a_pObject->AsServerCreature()) {
        l_bOk = l_pCreature->SaveCreature(a_pGff, a_pElement, 1, 0, 0);
        l_pCreature->SavePersonalReputation(a_pGff, a_pElement);
    } else if (CQDSItem* l_pItem = a_pObject->AsServerItem()) {
        // The item's writer puts the object state of its server-object part in itself.
        return l_pItem->SaveItem(a_pGff, a_pElement, 0);
    } else if (CQDSDoor* l_pDoor = a_pObject->AsServerDoor()) {
        l_bOk = l_pDoor->SaveDoor(a_pGff, a_pElement);
    } else if (CQDSTrigger* l_pTrigger = a_pObject->AsServerTrigger()) {
        l_bOk = l_pTrigger->SaveTrigger(a_pGff, a_pElement);
    } else if (CQDSEncounter* l_pEncounter = a_pObject->AsServerEncounter()) {
        l_bOk = l_pEncounter->SaveEncounter(a_pGff, a_pElement);
    } else if (CQDSWaypoint* l_pWaypoint = a_pObject->AsServerWaypoint()) {
        l_bOk = l_pWaypoint->SaveWaypoint(a_pGff, a_pElement);
    } else if (CQDSSound* l_pSound = a_pObject->AsServerSound()) {
        l_bOk = l_pSound->SaveSound(a_pGff, a_pElement);
    } else if (CQDSPlaceable* l_pPlaceable = a_pObject->AsServerPlaceable()) {
        l_bOk = l_pPlaceable->SavePlaceable(a_pGff, a_pElement);
    } else if (CQDSStore* l_pStore = a_pObject->AsServerStore()) {
        l_bOk = l_pStore->SaveStore(a_pGff, a_pElement);
    } else if (CQDSAreaOfEffectObject* l_pEffect = a_pObject->AsServerAreaOfEffectObject()) {
        l_bOk = l_pEffect->SaveAreaEffect(a_pGff, a_pElement);
    }
    return (a_pObject->SaveObjectState(a_pGff, a_pElement) != 0 && l_bOk != 0) ? 1 : 0;
}
