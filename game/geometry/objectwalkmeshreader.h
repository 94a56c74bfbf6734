// The list readers shared by the door and placeable walk meshes (library-internal). Both read the
// text form of the tile walk mesh, but without its shift, snapping and merging: each vertex is
// turned by its node's orientation and moved by its node's position, as written. Their count
// lines may carry a second field, yet the lists that follow are always text, one record a line.
//
// No allocation is sized from a count: a list grows only by the lines the data holds, so a count
// that the data cannot hold ends as a list cut short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gamegeometry/qdobjectmesh.h"
#include "gamegeometry/walkmeshtext.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

namespace objectwalkmesh {

using Mesh = CQDObjectMesh;

// The placement of the node being read.
struct Placement {
    bool m_bRotate = false;
    Quaternion m_qRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector m_vOffset{0.0f, 0.0f, 0.0f};

    void Reset() { *this = Placement(); }
    // An "orientation x y z angle" line; a line that does not parse changes nothing.
    void ReadOrientation(const char* a_pLine);
    Vector Place(const Vector& a_v) const;
};

enum class ListResult {
    kComplete,
    // The data ended inside the list: what was read is kept.
    kCut,
    // A negative count or a record that does not parse.
    kBroken,
};

// The list after a "verts"/"vertices" line (a_pCount points past the keyword); replaces the
// mesh's vertices.
ListResult ReadVertices(CQDWalkMeshLineReader& r_lines, const char* a_pCount, const Placement& a_placement,
                        Mesh& r_mesh);
// The list after a "faces" line; replaces the mesh's faces and materials.
ListResult ReadFaces(CQDWalkMeshLineReader& r_lines, const char* a_pCount, Mesh& r_mesh);
// Whether every face index names a vertex of the mesh.
bool FacesValid(const Mesh& a_mesh);
// Reads "x y z" after a keyword of the given length; false when it does not parse.
bool ReadPoint(const char* a_pLine, size_t a_nKeyword, float r_vPoint[3]);

}  // namespace objectwalkmesh
