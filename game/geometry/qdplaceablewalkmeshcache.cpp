/*
 * Keeps one walk mesh per row of the placeables table and loads it when that row is first asked
 * for. The slot array gets its size from the table on the first request after construction or
 * Clear, and later requests are checked against that count. The cache owns the meshes, so the
 * pointers it hands out end with Clear or with the cache itself.
 */
#include "gamegeometry/qdplaceablewalkmeshcache.h"

#include <new>

#include "gamerules/appdiagnostics.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/twoda.h"

namespace placeable_walk_mesh_cache {

const C2DA* PlaceablesTable(const CQDRules* a_pRules)
{
    if (a_pRules == nullptr || a_pRules->GetTwoDimArrays() == nullptr) {
        return nullptr;
    }
    return a_pRules->GetTwoDimArrays()->m_pPlaceables.get();
}

}  // namespace placeable_walk_mesh_cache

CQDPlaceableWalkMeshCache::CQDPlaceableWalkMeshCache() : m_nCount(0) {}

CQDPlaceableWalkMeshCache::~CQDPlaceableWalkMeshCache() = default;

void CQDPlaceableWalkMeshCache::Clear()
{
    m_pWalkMeshes.reset();
    m_nCount = 0;
}

CQDPlaceableWalkMesh* CQDPlaceableWalkMeshCache::GetWalkMesh(int32_t a_nAppearance, const CQDRules* a_pRules)
{
    const C2DA* l_pPlaceables = placeable_walk_mesh_cache::PlaceablesTable(a_pRules);
    if (!m_pWalkMeshes) {
        const int32_t l_nRows =
            (l_pPlaceables != nullptr && l_pPlaceables->m_nNumRows > 0) ? l_pPlaceables->m_nNumRows : 0;
        // A failed allocation gives a null array and a count of 0, so the range check below
        // refuses the request and the next call tries again.
        m_pWalkMeshes.reset(new (std::nothrow) std::unique_ptr<CQDPlaceableWalkMesh>[static_cast<size_t>(l_nRows)]);
        m_nCount = m_pWalkMeshes ? l_nRows : 0;
    }
    if (a_nAppearance < 0 || a_nAppearance >= m_nCount) {
        if (g_bAppManagerDiagnostics) {
            QDWriteDebugLog("Attempting to load invalid walk mesh appearance type for placeable Id=%d!\n",
                            a_nAppearance);
        }
        return nullptr;
    }
    std::unique_ptr<CQDPlaceableWalkMesh>& l_pSlot = m_pWalkMeshes[a_nAppearance];
    if (!l_pSlot) {
        CTavString l_sModel;
        if (l_pPlaceables != nullptr) {
            l_pPlaceables->GetCTavStringEntry(a_nAppearance, CTavString("ModelName"), l_sModel);
        }
        l_pSlot = std::make_unique<CQDPlaceableWalkMesh>();
        // The result isn't looked at: the slot is filled either way, so a model that fails to load
        // is not tried again until Clear.
        l_pSlot->LoadWalkMesh(CResRef(l_sModel));
    }
    return l_pSlot.get();
}
