// The creature's answers to the server application's placement and departure steps: where a
// player's creature is to be put once its client has the area loaded, putting it there and taking
// it out again, its associates following it, the map tiles it explores, its master, faction,
// facing, name and combat mode, and clearing its actions.
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servercreature/servercreatureservices.h"
#include "serverstats/qdscreaturestats.h"

namespace qdscreature_placement {

CQDSCreature* AsCreature(CQDGameObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerCreature() : nullptr;
}

CQDSArea* AsArea(CQDGameObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerArea() : nullptr;
}

}  // namespace qdscreature_placement

using namespace qdscreature_placement;

uint32_t CServerCreatureServices::GetDesiredAreaId(CQDGameObject* a_pCreature)
{
    CQDSCreature* l_pCreature = AsCreature(a_pCreature);
    return l_pCreature != nullptr ? l_pCreature->m_oidDesiredArea : QD_OBJECT_INVALID;
}

void CServerCreatureServices::GetDesiredPosition(CQDGameObject* a_pCreature, float* r_pPosition)
{
    CQDSCreature* l_pCreature = AsCreature(a_pCreature);
    for (int i = 0; i < 3; ++i) {
        r_pPosition[i] = l_pCreature != nullptr ? l_pCreature->m_vDesiredAreaPosition[i] : 0.0f;
    }
}

int CServerCreatureServices::FindNearestWalkablePoint(CQDGameObject* a_pArea, const float* a_pPosition, float a_fDistance,
                                                      CQDGameObject* a_pCreature, float* r_pPoint)
{
    CQDSArea* l_pArea = AsArea(a_pArea);
    if (l_pArea == nullptr) {
        return 0;
    }
    CQDSCreature* l_pCreature = AsCreature(a_pCreature);
    if (l_pCreature != nullptr && l_pCreature->m_pPathfindInfo != nullptr) {
        return l_pArea->FindNearestWalkablePoint(a_pPosition[0], a_pPosition[1], a_pPosition[2], a_fDistance,
                                                 l_pCreature->m_pPathfindInfo.get(), 0, r_pPoint);
    }
    return l_pArea->FindNearestWalkablePoint(a_pPosition, a_fDistance, r_pPoint);
}

float CServerCreatureServices::ComputeHeight(CQDGameObject* a_pArea, const float* a_pPosition)
{
    CQDSArea* l_pArea = AsArea(a_pArea);
    return l_pArea != nullptr ? l_pArea->ComputeHeight(a_pPosition[0], a_pPosition[1], a_pPosition[2]) : a_pPosition[2];
}

void CServerCreatureServices::SetCreaturePosition(CQDGameObject* a_pCreature, const float* a_pPosition,
                                                  uint32_t /*a_nAreaId*/)
{
    if (CQDSCreature* l_pCreature = AsCreature(a_pCreature)) {
        l_pCreature->SetPosition(a_pPosition[0], a_pPosition[1], a_pPosition[2], 1);
    }
}

void CServerCreatureServices::AddToArea(CQDGameObject* a_pCreature, CQDGameObject* a_pArea, const float* a_pPosition,
                                        int a_nFlag)
{
    CQDSCreature* l_pCreature = AsCreature(a_pCreature);
    CQDSArea* l_pArea = AsArea(a_pArea);
    if (l_pCreature != nullptr && l_pArea != nullptr) {
        l_pCreature->AddToArea(l_pArea, a_pPosition[0], a_pPosition[1], a_pPosition[2], a_nFlag);
    }
}

void CServerCreatureServices::RemoveFromArea(CQDGameObject* a_pCreature)
{
    if (CQDSCreature* l_pCreature = AsCreature(a_pCreature)) {
        l_pCreature->RemoveFromArea();
    }
}

void CServerCreatureServices::BringAssociatesAlong(CQDGameObject* a_pCreature)
{
    if (CQDSCreature* l_pCreature = AsCreature(a_pCreature)) {
        l_pCreature->PlaceAssociates();
    }
}

void CServerCreatureServices::ExploreSurroundings(CQDGameObject* a_pCreature)
{
    if (CQDSCreature* l_pCreature = AsCreature(a_pCreature)) {
        l_pCreature->UpdateExploration();
    }
}

void CServerCreatureServices::SetCombatMode(CQDGameObject* a_pCreature, uint8_t a_nMode, int a_nFlag)
{
    if (CQDSCreature* l_pCreature = AsCreature(a_pCreature)) {
        l_pCreature->SetCombatMode(a_nMode, a_nFlag);
    }
}

void CServerCreatureServices::ClearActions(CQDGameObject* a_pCreature)
{
    if (CQDSCreature* l_pCreature = AsCreature(a_pCreature)) {
        l_pCreature->ClearAllActions();
    }
}

uint32_t CServerCreatureServices::GetMasterId(CQDGameObject* a_pCreature)
{
    CQDSCreature* l_pCreature = AsCreature(a_pCreature);
    return l_pCreature != nullptr ? l_pCreature->m_oidMaster : QD_OBJECT_INVALID;
}

int32_t CServerCreatureServices::GetFactionId(CQDGameObject* a_pCreature)
{
    CQDSCreature* l_pCreature = AsCreature(a_pCreature);
    return l_pCreature != nullptr ? l_pCreature->GetFactionId() : -1;
}

CTavString CServerCreatureServices::GetNameForPlayer(CQDGameObject* a_pCreature, CQDSPlayer* /*a_pPlayer*/)
{
    CQDSCreature* l_pCreature = AsCreature(a_pCreature);
    return l_pCreature != nullptr && l_pCreature->m_pStats != nullptr ? l_pCreature->m_pStats->GetFullName() : CTavString();
}

void CServerCreatureServices::GetOrientation(CQDGameObject* a_pObject, float* r_pOrientation)
{
    CQDSObject* l_pObject = a_pObject != nullptr ? a_pObject->AsServerObject() : nullptr;
    if (l_pObject == nullptr) {
        CServerModuleServices::GetOrientation(a_pObject, r_pOrientation);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        r_pOrientation[i] = l_pObject->m_vOrientation[i];
    }
}
