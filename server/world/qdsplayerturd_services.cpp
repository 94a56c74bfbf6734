// The world table's entries for departed-player records: each forwards to the record's own
// members or the module's.
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverworld/qdsplayerturd.h"
#include "serverworld/serverworldservices.h"
#include "worldinternal.h"

namespace qdsplayerturd_services {

CQDSCreature* AsCreature(CQDGameObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerCreature() : nullptr;
}

}  // namespace qdsplayerturd_services

using namespace qdsplayerturd_services;

CQDSPlayerTurd* CServerWorldServices::CreateTurd(CQDGameObject* a_pCreature, const CTavString& a_sPlayerName,
                                                 uint32_t a_nDay, uint32_t a_nTime)
{
    return CQDSPlayerTurd::CreateFromCharacter(AsCreature(a_pCreature), a_sPlayerName, a_nDay, a_nTime).release();
}

void CServerWorldServices::DeleteTurd(CQDSPlayerTurd* a_pTurd)
{
    delete a_pTurd;
}

void CServerWorldServices::PlaceTurd(CQDSPlayerTurd* a_pTurd, CQDGameObject* a_pArea, const float* a_pPosition)
{
    if (a_pTurd != nullptr) {
        a_pTurd->PlaceInArea(a_pArea != nullptr ? a_pArea->AsServerArea() : nullptr, a_pPosition);
    }
}

CQDSPlayerTurd* CServerWorldServices::FindDepartedPlayer(CQDSPlayer* a_pPlayer)
{
    CQDSModule* l_pModule = qdsworld_internal::Module();
    return l_pModule != nullptr ? l_pModule->FindTURDForPlayer(a_pPlayer) : nullptr;
}

void CServerWorldServices::UnlinkTurd(CQDSPlayerTurd* a_pTurd)
{
    if (a_pTurd != nullptr) {
        a_pTurd->Unlink();
    }
}

uint32_t CServerWorldServices::GetTurdObjectId(CQDSPlayerTurd* a_pTurd)
{
    return a_pTurd != nullptr ? a_pTurd->m_oidPlayer : QD_OBJECT_INVALID;
}

void CServerWorldServices::RestoreTurdState(CQDSPlayerTurd* a_pTurd, CQDGameObject* a_pCreature)
{
    if (a_pTurd != nullptr) {
        a_pTurd->RestoreCharacter(AsCreature(a_pCreature));
    }
}

int32_t CServerWorldServices::GetTurdEffectCount(CQDSPlayerTurd* a_pTurd)
{
    return a_pTurd != nullptr ? a_pTurd->m_lstEffects.num : 0;
}

uint8_t CServerWorldServices::GetTurdEffectDurationType(CQDSPlayerTurd* a_pTurd, int32_t a_nIndex)
{
    if (a_pTurd == nullptr || a_nIndex < 0 || a_nIndex >= a_pTurd->m_lstEffects.num) {
        return 0;
    }
    return static_cast<uint8_t>(a_pTurd->m_lstEffects[a_nIndex]->GetDurationType());
}

void CServerWorldServices::ApplyTurdEffectCopy(CQDSPlayerTurd* a_pTurd, int32_t a_nIndex, CQDGameObject* a_pCreature)
{
    if (a_pTurd != nullptr) {
        a_pTurd->ApplyEffectCopy(a_nIndex, AsCreature(a_pCreature));
    }
}
