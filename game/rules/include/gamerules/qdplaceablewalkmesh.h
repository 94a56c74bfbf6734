// CQDPlaceableWalkMesh: the walk mesh of a placeable appearance, read from the walk-mesh resource
// (type 2053, "pwk") named after the appearance's model. Only loading is here; the mesh's
// geometry belongs to the area code, which reads the bytes kept.
#pragma once

#include <cstdint>
#include <vector>

#include "tavbase/resref.h"

constexpr uint16_t TAV_RESTYPE_PWK = 2053;

class CQDPlaceableWalkMesh {
public:
    CQDPlaceableWalkMesh();
    virtual ~CQDPlaceableWalkMesh();

    // Reads the walk-mesh resource of the model name and keeps a copy of its bytes; 1 when it was
    // found and read, 0 otherwise (the mesh then stays empty).
    int Load(const CResRef& a_cModel);

    CResRef m_cResRef;
    int32_t m_bLoaded;
    std::vector<uint8_t> m_data;
};
