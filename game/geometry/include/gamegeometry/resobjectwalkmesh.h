// CResPlaceableWalkMesh (resource type 2053, "pwk") and CResDoorWalkMesh (type 2052, "dwk"): the
// raw text of a placeable's or a door's walk mesh. Both ask the resource manager for 6 spare bytes
// in front of the data (the engine's holder tag lives there); the walk meshes read the manager's
// buffer in place, nothing is copied, and the view ends when the manager frees the buffer.
#pragma once

#include <cstdint>

#include "tavbase/res.h"

constexpr uint16_t TAV_RESTYPE_DWK = 2052;
constexpr uint16_t TAV_RESTYPE_PWK = 2053;

class CResObjectWalkMesh : public CRes {
public:
    CResObjectWalkMesh();
    ~CResObjectWalkMesh() override;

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

class CResPlaceableWalkMesh : public CResObjectWalkMesh {
public:
    CResPlaceableWalkMesh();
    ~CResPlaceableWalkMesh() override;
};

class CResDoorWalkMesh : public CResObjectWalkMesh {
public:
    CResDoorWalkMesh();
    ~CResDoorWalkMesh() override;
};
