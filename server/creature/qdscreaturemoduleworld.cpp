/*
 * Builds a creature from its stored GFF record under a given object id, and hands the
 * player-controlled creatures standing in a list of areas that list, so that they can ready their
 * explored maps.
 */
#include "servercreature/qdscreaturemoduleworld.h"

#include <vector>

#include "qdscreatureinternal.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "tavbase/resgff.h"

CQDGameObject* CQDSCreatureModuleWorld::LoadLimboCreature(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct,
                                                          uint32_t a_oidCreature, int32_t a_bSavedGame)
{
    CServerTavApp* l_pApp = qdscreature_internal::App();
    if (a_pGFF == nullptr || a_pStruct == nullptr || l_pApp == nullptr) {
        return nullptr;
    }
    auto* l_pCreature = new CQDSCreature(a_oidCreature, 1);
    // The server must find this very object under its id before anything is loaded into it. If
    // another object answers for the id, or the record does not load, the new creature is deleted
    // and the caller gets null.
    if (l_pApp->GetGameObject(l_pCreature->m_idSelf) != l_pCreature ||
        l_pCreature->LoadCreature(a_pGFF, a_pStruct, a_bSavedGame, 0, 1, 0) == 0) {
        delete l_pCreature;
        return nullptr;
    }
    // Personal reputation and object state are read from saved games only.
    if (a_bSavedGame != 0) {
        l_pCreature->ReadPersonalReputation(a_pGFF, a_pStruct);
        l_pCreature->LoadObjectState(a_pGFF, a_pStruct);
    }
    int32_t l_bOk = 0;
    l_pCreature->SetOrientation(a_pGFF->ReadFieldFLOAT(a_pStruct, "XOrientation", &l_bOk, 0.0f),
                                a_pGFF->ReadFieldFLOAT(a_pStruct, "YOrientation", &l_bOk, 0.0f),
                                a_pGFF->ReadFieldFLOAT(a_pStruct, "ZOrientation", &l_bOk, 0.0f));
    return l_pCreature;
}

void CQDSCreatureModuleWorld::PrepareExploredMaps(const uint32_t* a_pAreaIds, int32_t a_nAreas)
{
    CServerTavApp* l_pApp = qdscreature_internal::App();
    if (l_pApp == nullptr || a_pAreaIds == nullptr) {
        return;
    }
    // Ids that name no area are dropped first, so each creature receives the same list of existing
    // areas, not just the one it stands in.
    std::vector<CQDSArea*> l_areas;
    std::vector<uint32_t> l_ids;
    for (int32_t i = 0; i < a_nAreas; ++i) {
        if (CQDSArea* l_pArea = l_pApp->GetAreaById(a_pAreaIds[i])) {
            l_areas.push_back(l_pArea);
            l_ids.push_back(a_pAreaIds[i]);
        }
    }
    for (CQDSArea* l_pArea : l_areas) {
        for (int32_t i = 0; i < l_pArea->m_lstObjects.num; ++i) {
            CQDSCreature* l_pCreature = qdscreature_internal::CreatureById(l_pArea->m_lstObjects[i]);
            if (l_pCreature != nullptr && l_pCreature->GetIsPlayerControlled()) {
                l_pCreature->PrepareExploredMaps(l_ids.data(), static_cast<int32_t>(l_ids.size()));
            }
        }
    }
}
