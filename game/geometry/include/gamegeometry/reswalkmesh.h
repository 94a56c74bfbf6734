// CResTileWalkMesh: the raw text of a tile walk mesh (resource type 2016, "wok"). The walk mesh
// reads the manager's buffer in place; nothing is copied.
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
