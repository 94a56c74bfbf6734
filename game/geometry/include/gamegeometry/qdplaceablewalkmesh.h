// CQDPlaceableWalkMesh: the walk mesh of a placeable appearance (resource type 2053, "pwk"), named
// after the appearance's model. It blocks movement where the placeable stands and marks the two
// points where a creature stands to use it. The text is the tile walk mesh's, with these nodes:
//
//   node trimesh <name>       the mesh: position, orientation, verts/vertices, faces
//   node dummy <name>         a use point when the name, from its fifth character, reads
//                             "pwk_use01"/"pwk_use02" or "pwk_dp_use_01"/"pwk_dp_use_02"
//                             (its position line, as written, is the point)
//   any other node            ends the mesh node
//
// Vertices are turned by the mesh node's orientation and moved by its position, as written (no
// shift, snapping or merging). A placeable mesh is not split by walkability.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gamegeometry/qdobjectmesh.h"
#include "gamegeometry/resobjectwalkmesh.h"
#include "tavbase/res.h"
#include "tavbase/resref.h"

class CQDPlaceableWalkMesh : public CResHelper<CResPlaceableWalkMesh, TAV_RESTYPE_PWK> {
public:
    CQDPlaceableWalkMesh();
    ~CQDPlaceableWalkMesh() override;
    CQDPlaceableWalkMesh(const CQDPlaceableWalkMesh&) = delete;
    CQDPlaceableWalkMesh& operator=(const CQDPlaceableWalkMesh&) = delete;

    // Loads the mesh of the name: 0 at once when faces are already loaded; 0 when the resource
    // cannot be demanded, when the data ends inside a list (what was read is kept) or when the
    // mesh is broken (a negative count, a record that does not parse, a face naming a vertex the
    // mesh lacks: the mesh is emptied and a line is logged); else 1. A text without a mesh node
    // answers 1 and is reported when model-error logging is on.
    int LoadWalkMesh(const CResRef& a_cName);
    // The same reading over bytes in memory (tools, tests, fuzzing); a_cName names the mesh in the
    // log lines. Replaces what the mesh held.
    int LoadFromData(const uint8_t* a_pData, size_t a_nSize, const CResRef& a_cName);

    const CQDObjectMesh& GetMesh() const { return m_mesh; }
    int32_t GetVertexCount() const { return m_mesh.GetVertexCount(); }
    int32_t GetFaceCount() const { return m_mesh.GetFaceCount(); }
    // Use point 1 or 2 (index 0 or 1), as written in the file; (0, 0, 0) when the file has none.
    const float* GetUsePoint(int32_t a_nIndex) const { return m_vUsePoints[a_nIndex == 1 ? 1 : 0]; }

    CQDObjectMesh m_mesh;
    float m_vUsePoints[2][3];

private:
    // 1 read, 0 cut short, -1 broken.
    int Read(const uint8_t* a_pData, size_t a_nSize, const CResRef& a_cName);
};
