// One triangle of a mesh node, as mesh nodes keep them in their face lists.
#pragma once

#include <cstdint>

#include "math3d/vector.h"

struct MaxFace {
    Vector m_vNormal{0.0f, 0.0f, 0.0f};
    float m_fDistance = 0.0f;
    // The face's surface (material) number from the model file.
    int32_t m_nSurfaceId = 0;
    // The neighbouring face at each edge.
    int16_t m_aAdjacent[3] = {0, 0, 0};
    // Indices into the mesh's vertex array.
    int16_t m_aVertices[3] = {0, 0, 0};
};
