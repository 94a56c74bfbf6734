// CQDObjectMesh: the triangles of a door's or a placeable's walk mesh in the object's own frame:
// three floats (x, y, z) per vertex, three vertex indices per face and one surface material per
// face. A loaded mesh's indices all name its vertices.
#pragma once

#include <cstdint>
#include <vector>

struct CQDObjectMesh {
    std::vector<float> m_vertices;
    std::vector<int32_t> m_faces;
    std::vector<int32_t> m_materials;

    int32_t GetVertexCount() const { return static_cast<int32_t>(m_vertices.size() / 3); }
    int32_t GetFaceCount() const { return static_cast<int32_t>(m_materials.size()); }
    void Clear()
    {
        m_vertices.clear();
        m_faces.clear();
        m_materials.clear();
    }
};
