/*
 * Turns the text lists of a door or placeable walk mesh into flat arrays of vertices, face indices
 * and materials. A caller fills a Placement from the node's lines first, because ReadVertices
 * places each vertex as it parses it. Both list readers clear their target only once the count is
 * accepted, then append line by line, so a cut or broken list leaves the records before it. Faces
 * are stored unchecked, so FacesValid has to run after both lists and before an index is used.
 */
#include "objectwalkmeshreader.h"

#include <cstdio>

namespace objectwalkmesh {

void Placement::ReadOrientation(const char* a_pLine)
{
    float l_fX = 0.0f;
    float l_fY = 0.0f;
    float l_fZ = 0.0f;
    float l_fAngle = 0.0f;
    if (std::sscanf(a_pLine, "%f %f %f %f", &l_fX, &l_fY, &l_fZ, &l_fAngle) == 4) {
        m_bRotate = WalkMeshRotation(l_fX, l_fY, l_fZ, l_fAngle, m_qRotation);
    }
}

Vector Placement::Place(const Vector& a_v) const
{
    // Turning comes before moving; the other order would swing the offset around the origin as
    // well.
    const Vector l_v = m_bRotate ? RotateVectorByQuaternion(m_qRotation, a_v) : a_v;
    return Vector{l_v.x + m_vOffset.x, l_v.y + m_vOffset.y, l_v.z + m_vOffset.z};
}

namespace {

// The count of a list line; -1 when it is missing or negative.
int32_t ListCount(const char* a_pCount)
{
    int l_nCount = 0;
    char l_cBinary = 0;
    // A second field after the count is read and ignored, so "12 b" yields 12; only the first
    // conversion has to succeed.
    if (std::sscanf(a_pCount, "%d %c", &l_nCount, &l_cBinary) < 1 || l_nCount < 0) {
        return -1;
    }
    return l_nCount;
}

}  // namespace

ListResult ReadVertices(CQDWalkMeshLineReader& r_lines, const char* a_pCount, const Placement& a_placement,
                        Mesh& r_mesh)
{
    const int32_t l_nCount = ListCount(a_pCount);
    if (l_nCount < 0) {
        return ListResult::kBroken;
    }
    r_mesh.m_vertices.clear();
    for (int32_t i = 0; i < l_nCount; ++i) {
        const char* l_pLine = r_lines.NextLine();
        if (l_pLine == nullptr) {
            return ListResult::kCut;
        }
        Vector l_v{0.0f, 0.0f, 0.0f};
        if (std::sscanf(l_pLine, "%f %f %f", &l_v.x, &l_v.y, &l_v.z) != 3) {
            return ListResult::kBroken;
        }
        const Vector l_placed = a_placement.Place(l_v);
        r_mesh.m_vertices.insert(r_mesh.m_vertices.end(), {l_placed.x, l_placed.y, l_placed.z});
    }
    return ListResult::kComplete;
}

ListResult ReadFaces(CQDWalkMeshLineReader& r_lines, const char* a_pCount, Mesh& r_mesh)
{
    const int32_t l_nCount = ListCount(a_pCount);
    if (l_nCount < 0) {
        return ListResult::kBroken;
    }
    r_mesh.m_faces.clear();
    r_mesh.m_materials.clear();
    for (int32_t i = 0; i < l_nCount; ++i) {
        const char* l_pLine = r_lines.NextLine();
        if (l_pLine == nullptr) {
            return ListResult::kCut;
        }
        int l_a[8] = {};
        if (std::sscanf(l_pLine, "%d %d %d %d %d %d %d %d", &l_a[0], &l_a[1], &l_a[2], &l_a[3], &l_a[4], &l_a[5],
                        &l_a[6], &l_a[7]) != 8) {
            return ListResult::kBroken;
        }
        // Fields 0 to 2 are the vertex indices and field 7 the material; the four between must
        // parse but are dropped. One material per three indices keeps both arrays in step.
        r_mesh.m_faces.insert(r_mesh.m_faces.end(), {l_a[0], l_a[1], l_a[2]});
        r_mesh.m_materials.push_back(l_a[7]);
    }
    return ListResult::kComplete;
}

bool FacesValid(const Mesh& a_mesh)
{
    const int32_t l_nVertices = a_mesh.GetVertexCount();
    for (const int32_t l_nIndex : a_mesh.m_faces) {
        if (l_nIndex < 0 || l_nIndex >= l_nVertices) {
            return false;
        }
    }
    return true;
}

bool ReadPoint(const char* a_pLine, size_t a_nKeyword, float r_vPoint[3])
{
    // Parsed into locals first, so a line that fails leaves the caller's point as it was.
    float l_v[3];
    if (std::sscanf(a_pLine + a_nKeyword, "%f %f %f", &l_v[0], &l_v[1], &l_v[2]) != 3) {
        return false;
    }
    r_vPoint[0] = l_v[0];
    r_vPoint[1] = l_v[1];
    r_vPoint[2] = l_v[2];
    return true;
}

}  // namespace objectwalkmesh
