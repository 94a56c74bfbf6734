// The world table's entries for a saved area's instance file: the creature fields it reads and the
// instance writer of qdsworldobjects.h.
#include "servercreature/qdscreature.h"
#include "serverobject/qdsobject.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsworldobjects.h"
#include "serverworld/serverworldservices.h"

// False for null, for an object that is not a creature and for a creature without stats, so a
// caller needs no checks of its own.
bool CServerWorldServices::IsPlayerOrGameMasterCreature(CQDSObject* a_pCreature)
{
    CQDSCreature* l_pCreature = a_pCreature != nullptr ? a_pCreature->AsServerCreature() : nullptr;
    return l_pCreature != nullptr && l_pCreature->m_pStats != nullptr &&
           (l_pCreature->m_pStats->m_bIsPC != 0 || l_pCreature->m_pStats->m_bIsDM != 0);
}

// Writes r_nAssociateType on every path: an object that is no creature gives type 0 together with
// QD_OBJECT_INVALID, so the caller never reads a stale value.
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

// Changes the master's id alone and leaves m_nAssociateType as it was; anything but a creature is
// ignored.
void CServerWorldServices::SetCreatureMaster(CQDSObject* a_pCreature, uint32_t a_oidMaster)
{
    if (CQDSCreature* l_pCreature = a_pCreature != nullptr ? a_pCreature->AsServerCreature() : nullptr) {
        l_pCreature->m_oidMaster = a_oidMaster;
    }
}

int CServerWorldServices::SaveAreaInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, CQDSObject* a_pObject)
{
    return SaveAreaObjectInstance(a_pGff, a_pElement, a_pObject);
}
