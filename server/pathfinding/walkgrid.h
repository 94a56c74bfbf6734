// Helpers shared by the area's walk queries: the tile grid's point-to-tile mapping and the lookup of
// the objects the area lists.
#pragma once

#include <cstdint>

#include "gamegeometry/qdareatile.h"
#include "gamerules/qdgameobject.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "serverobject/qdsobject.h"

namespace qdsarea_walkgrid {

// A tile walk reaches its end, or a tile border, within this distance.
constexpr float kBorderTolerance = 0.0001f;

// The column (or row) of a coordinate: the first i of 0..31 with 10i <= v < 10(i + 1); -1 when
// there is none (off the grid, or not a number).
inline int32_t GridIndex(float a_fValue)
{
    constexpr float kGridEnd = CQDSArea::kMaxTiles * CQDAreaTile::kTileSize;
    if (!(a_fValue >= 0.0f) || !(a_fValue < kGridEnd)) {
        return -1;
    }
    int32_t l_nIndex = static_cast<int32_t>(a_fValue / CQDAreaTile::kTileSize);
    // The division may round a value just below a border up to the next index.
    if (l_nIndex > 0 && static_cast<float>(l_nIndex) * CQDAreaTile::kTileSize > a_fValue) {
        --l_nIndex;
    }
    return l_nIndex < CQDSArea::kMaxTiles ? l_nIndex : -1;
}

// The server object of an id; null when the id names none.
inline CQDSObject* ServerObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// The creature of an id (as a server object); null when the id names no creature.
inline CQDSObject* Creature(uint32_t a_oidObject)
{
    CQDSObject* l_pObject = ServerObject(a_oidObject);
    return l_pObject != nullptr && l_pObject->m_nObjectType == QD_OBJECT_TYPE_CREATURE ? l_pObject : nullptr;
}

}  // namespace qdsarea_walkgrid
