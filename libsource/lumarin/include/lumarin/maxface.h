// One triangle of a mesh node, as mesh nodes keep them in their face lists and the pool draws them.
#pragma once

#include <cstdint>

#include "math3d/vector.h"

struct MaxFace {
    Vector m_vPlaneNormal{0.0f, 0.0f, 0.0f};
    float m_fPlaneDistance = 0.0f;
    // The face's surface (material) number from the model file.
    int32_t m_nSurfaceId = 0;
    // The neighbouring face at each edge.
    int16_t m_aAdjacentFaces[3] = {0, 0, 0};
    // Indices into the mesh's vertex array.
    int16_t m_aVertexIndices[3] = {0, 0, 0};
};
