// CQDPlaceableWalkMeshCache: one walk mesh per placeable appearance (row of the rules' "Placeables"
// table), loaded on first request from the appearance's "ModelName", so that every placeable of
// an appearance shares it. A mesh that does not load stays cached as far as it was read and is
// not tried again.
// The client and the server application each own one and clear it when a module is unloaded, so
// that the next module's "Placeables" table sizes it anew.
#pragma once

#include <cstdint>
#include <memory>

#include "gamegeometry/qdplaceablewalkmesh.h"

class CQDRules;

class CQDPlaceableWalkMeshCache {
public:
    CQDPlaceableWalkMeshCache();
    ~CQDPlaceableWalkMeshCache();
    CQDPlaceableWalkMeshCache(const CQDPlaceableWalkMeshCache&) = delete;
    CQDPlaceableWalkMeshCache& operator=(const CQDPlaceableWalkMeshCache&) = delete;

    // The walk mesh of an appearance; null for an id outside the table (reported in the debug log
    // under the app manager's diagnostics switch). The table is the "Placeables" table of the rules
    // object passed in (none without rules). The cache keeps ownership.
    CQDPlaceableWalkMesh* GetWalkMesh(int32_t a_nAppearance, const CQDRules* a_pRules);
    // Deletes every cached walk mesh; the next request sizes the cache again.
    void Clear();

    int32_t m_nCount;
    std::unique_ptr<std::unique_ptr<CQDPlaceableWalkMesh>[]> m_pWalkMeshes;
};
