// The records the object update writes for one visible object and for the party bar: the add
// record of an object new to the client, then the update record (after the appearance record of
// a creature) whenever a mask is not 0, and the record brought up to date by the masks' bits.
#include "serverapp/qdsplayer.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsobject.h"
#include "serverstats/qdscreaturestats.h"

void CQDSMessage::WriteObjectRecords(CQDSPlayer* a_pPlayer, CQDSObject* a_pObject)
{
    if (a_pPlayer == nullptr || a_pObject == nullptr) {
        return;
    }
    CQDSLastSentObject* l_pRecord = nullptr;
    uint32_t l_nUpdateMask = 0;
    uint32_t l_nAppearanceMask = 0;
    FindLastSentObject(a_pPlayer, a_pObject, l_pRecord, l_nUpdateMask, l_nAppearanceMask);
    if (l_pRecord == nullptr) {
        return;
    }
    if (l_nUpdateMask != 0 || l_nAppearanceMask != 0) {
        WriteObjectUpdate(a_pPlayer, a_pObject, l_pRecord, l_nUpdateMask, l_nAppearanceMask);
    }
    TakeObjectSnapshot(a_pPlayer, a_pObject, l_pRecord, l_nUpdateMask);
    TakeAppearanceSnapshot(a_pObject, l_pRecord, static_cast<uint16_t>(l_nAppearanceMask));
}

void CQDSMessage::WritePartyRecords(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    if (l_pCreature != nullptr && l_pCreature->m_pStats != nullptr && l_pCreature->m_pStats->m_bIsDM != 0) {
        WritePartyMembersForGameMaster(a_pPlayer);
    } else {
        WritePartyMembers(a_pPlayer);
    }
}
