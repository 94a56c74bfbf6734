// CResTileWalkMesh (the walk-mesh record, CResWalkMesh): the raw text of a tile walk mesh
// (resource type 2016, "wok"). The walk mesh reads the manager's buffer in place; nothing is
// copied, and the buffer stays the base resource's, which frees it.
//
//   on demand   no data in the base: 0, nothing changes; loaded already: 1, the first view stays;
//               else the view takes the base's data and size and the record is loaded: 1
//   on release  the view is cleared and the record unloaded, so that the next demand takes the
//               base's new data
//
// The walk mesh's reader attaches one to the manager under the mesh's name when the manager holds
// none (CResHelper::SetResRef).
#pragma once

#include <cstdint>

#include "tavbase/res.h"

constexpr uint16_t TAV_RESTYPE_WOK = 2016;

class CResTileWalkMesh : public CRes {
public:
    CResTileWalkMesh();
    ~CResTileWalkMesh() override;

    // Takes the manager's buffer as the walk-mesh text once data has arrived; 1 when the resource
    // holds data, else 0.
    int OnDemand();
    int OnResourceParse() override;
    int OnResourceRelease() override;

    // The view of the loaded text (the base's buffer once demanded); hides the base's untyped one.
    const uint8_t* GetData() const { return m_pData; }
    uint32_t GetSize() const { return m_nDataSize; }

    int32_t m_bLoaded;
    uint32_t m_nDataSize;
    const uint8_t* m_pData;
};

// The record under the name the walk-mesh reader knows it by.
using CResWalkMesh = CResTileWalkMesh;
