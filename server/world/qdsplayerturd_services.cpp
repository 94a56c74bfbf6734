// The world's entries for departed-player records: what the player code asks when a player leaves
// a running game and when the same character comes back.
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverworld/qdsplayerturd.h"
#include "serverworld/serverworldservices.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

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
    CQDSCreature* l_pCreature = AsCreature(a_pCreature);
    if (l_pCreature == nullptr) {
        return nullptr;
    }
    auto* l_pTurd = new CQDSPlayerTurd(QD_OBJECT_INVALID);
    l_pTurd->m_sCommunityName = a_sPlayerName;
    l_pTurd->m_sFirstName = l_pCreature->GetFirstName();
    l_pTurd->m_sLastName = l_pCreature->GetLastName();
    l_pTurd->m_oidPlayer = l_pCreature->m_idSelf;
    l_pTurd->m_nCalendarDay = a_nDay;
    l_pTurd->m_nTimeOfDay = a_nTime;
    l_pTurd->SetReputationList(l_pCreature->m_pReputation.get());
    l_pTurd->SetPersonalReputationList(&l_pCreature->m_lstPersonalReputation);
    for (int i = 0; i < 3; ++i) {
        l_pTurd->m_vPosition[i] = l_pCreature->m_vPosition[i];
        l_pTurd->m_vOrientation[i] = l_pCreature->m_vOrientation[i];
    }
    l_pTurd->CopyLocalVariables(l_pCreature->m_cLocalVariables);
    l_pTurd->CopyEffectList(l_pCreature->m_lstEffects);
    std::vector<const uint8_t*> l_blocks;
    for (const auto& r_pBlock : l_pCreature->m_lstExploredBlocks) {
        l_blocks.push_back(r_pBlock.get());
    }
    const int32_t l_nAreas = std::min<int32_t>(l_pCreature->m_aExploredAreas.num, static_cast<int32_t>(l_blocks.size()));
    l_pTurd->SetMapData(l_nAreas, l_pCreature->m_aExploredAreas.element, l_blocks.data());
    return l_pTurd;
}

void CServerWorldServices::DeleteTurd(CQDSPlayerTurd* a_pTurd)
{
    delete a_pTurd;
}

void CServerWorldServices::PlaceTurd(CQDSPlayerTurd* a_pTurd, CQDGameObject* a_pArea, const float* a_pPosition)
{
    CQDSArea* l_pArea = a_pArea != nullptr ? a_pArea->AsServerArea() : nullptr;
    if (a_pTurd == nullptr || l_pArea == nullptr) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        a_pTurd->m_vPosition[i] = a_pPosition[i];
    }
    a_pTurd->AddToArea(l_pArea, 0);
    if (CQDSModule* l_pModule = Module()) {
        l_pModule->AddTURD(a_pTurd);
    }
}

CQDSPlayerTurd* CServerWorldServices::FindDepartedPlayer(CQDSPlayer* a_pPlayer)
{
    CQDSModule* l_pModule = Module();
    return l_pModule != nullptr ? l_pModule->FindTURDForPlayer(a_pPlayer) : nullptr;
}

void CServerWorldServices::UnlinkTurd(CQDSPlayerTurd* a_pTurd)
{
    if (a_pTurd == nullptr) {
        return;
    }
    a_pTurd->RemoveFromArea();
    if (CQDSModule* l_pModule = Module()) {
        CTavLinkedList<CQDSPlayerTurd>& r_list = l_pModule->m_lstTURDs;
        for (TavListPos l_pos = r_list.GetHeadPos(); l_pos != nullptr; r_list.GetNext(l_pos)) {
            if (r_list.GetAtPos(l_pos) == a_pTurd) {
                r_list.Remove(l_pos);
                break;
            }
        }
    }
}

uint32_t CServerWorldServices::GetTurdObjectId(CQDSPlayerTurd* a_pTurd)
{
    return a_pTurd != nullptr ? a_pTurd->m_oidPlayer : QD_OBJECT_INVALID;
}

void CServerWorldServices::RestoreTurdState(CQDSPlayerTurd* a_pTurd, CQDGameObject* a_pCreature)
{
    CQDSCreature* l_pCreature = AsCreature(a_pCreature);
    if (a_pTurd == nullptr || l_pCreature == nullptr) {
        return;
    }
    if (auto l_pList = a_pTurd->TakeReputationList()) {
        l_pCreature->m_pReputation = std::move(l_pList);
    }
    if (auto l_pPersonal = a_pTurd->TakePersonalReputationList()) {
        l_pCreature->m_lstPersonalReputation = *l_pPersonal;
    }
    // The record's place is where the character is remembered to stand: placing the player in
    // the world takes it from there, and the creature is in no area yet.
    l_pCreature->m_oidRememberedArea = a_pTurd->m_oidArea;
    for (int i = 0; i < 3; ++i) {
        l_pCreature->m_vRememberedPosition[i] = a_pTurd->m_vPosition[i];
    }
    l_pCreature->m_bAreaChangePending = 0;
    l_pCreature->SetOrientation(a_pTurd->m_vOrientation[0], a_pTurd->m_vOrientation[1], a_pTurd->m_vOrientation[2]);
    l_pCreature->CopyLocalVariables(a_pTurd->m_cLocalVariables);
    l_pCreature->m_aExploredAreas.SetSize(0);
    l_pCreature->m_lstExploredBlocks.clear();
    for (size_t i = 0; i < a_pTurd->m_aMapAreas.size(); ++i) {
        auto l_pBlock = std::make_unique<uint8_t[]>(CQDSPlayerTurd::kMapBlock);
        std::copy(a_pTurd->m_aMapBlocks[i].begin(), a_pTurd->m_aMapBlocks[i].end(), l_pBlock.get());
        l_pCreature->m_aExploredAreas.Add(a_pTurd->m_aMapAreas[i]);
        l_pCreature->m_lstExploredBlocks.push_back(std::move(l_pBlock));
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
    CQDSCreature* l_pCreature = AsCreature(a_pCreature);
    if (a_pTurd == nullptr || l_pCreature == nullptr || a_nIndex < 0 || a_nIndex >= a_pTurd->m_lstEffects.num) {
        return;
    }
    auto* l_pCopy = new CGameEffect(1);
    l_pCopy->CopyEffect(a_pTurd->m_lstEffects[a_nIndex], 0);
    l_pCreature->ApplyEffect(l_pCopy, 1, 0);
}
