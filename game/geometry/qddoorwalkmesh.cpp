/*
 * Reads a door's walk mesh text into one mesh per door state, with the points of its use nodes,
 * and tests moving boxes against the mesh of a given state. Both load methods go through Read,
 * which either accepts the text or leaves all the meshes empty. The tests work in the door's own
 * frame; TestSegmentInArea first brings area coordinates into it, using the inverse of the
 * placement in GetBounds.
 */
#include "gamegeometry/qddoorwalkmesh.h"

#include <algorithm>
#include <cstring>

#include "gamegeometry/walkmeshtext.h"
#include "gamerules/appdiagnostics.h"
#include "objectwalkmeshreader.h"

namespace door_walk_mesh {

// The state a name continues with ("closed", "open1", "open2"), -1 for anything else; r_pRest
// gets what follows the state's word.
int32_t StateOfName(const char* a_pName, const char** r_pRest)
{
    // The order of the words fixes the state numbers, which index m_mesh and m_vUsePoints.
    static const char* const kWords[CQDDoorWalkMesh::kStates] = {"closed", "open1", "open2"};
    for (int32_t i = 0; i < CQDDoorWalkMesh::kStates; ++i) {
        const size_t l_nLength = std::strlen(kWords[i]);
        if (std::strncmp(a_pName, kWords[i], l_nLength) == 0) {
            *r_pRest = a_pName + l_nLength;
            return i;
        }
    }
    return -1;
}

// The part of a node's name from its third character on, or null for a name shorter than that.
const char* AfterPrefix(const char* a_pName)
{
    return (a_pName[0] != '\0' && a_pName[1] != '\0') ? a_pName + 2 : nullptr;
}

}  // namespace door_walk_mesh

CQDDoorWalkMesh::CQDDoorWalkMesh() : m_vUsePoints{} {}

CQDDoorWalkMesh::~CQDDoorWalkMesh() = default;

// Faces in the closed mesh mark the door as already loaded, so a repeated call returns 1 without
// reading again.
int CQDDoorWalkMesh::LoadWalkMesh(const CResRef& a_cName)
{
    if (m_mesh[STATE_CLOSED].GetFaceCount() > 0) {
        return 1;
    }
    SetResRef(a_cName);
    if (m_pRes == nullptr || m_pRes->Demand() == nullptr) {
        return 0;
    }
    m_pRes->OnDemand();
    const int l_nRead = Read(m_pRes->GetData(), m_pRes->GetSize(), m_cResRef);
    // The text is needed only while reading.
    m_pRes->Release();
    m_pRes->Dump();
    return l_nRead > 0 ? 1 : 0;
}

// Clears the meshes first, so this replaces what was loaded, where LoadWalkMesh would keep it.
int CQDDoorWalkMesh::LoadFromData(const uint8_t* a_pData, size_t a_nSize, const CResRef& a_cName)
{
    for (CQDObjectMesh& l_mesh : m_mesh) {
        l_mesh.Clear();
    }
    return Read(a_pData, a_nSize, a_cName) > 0 ? 1 : 0;
}

// Walks the text line by line, with l_nState naming the door state the current node belongs to, or
// -1 while its lines are to be skipped. Returns 1 or -1, which the load methods turn into 1 or 0.
int CQDDoorWalkMesh::Read(const uint8_t* a_pData, size_t a_nSize, const CResRef& a_cName)
{
    using objectwalkmesh::ListResult;
    CQDWalkMeshLineReader l_lines(a_pData, a_pData != nullptr ? a_nSize : 0);
    objectwalkmesh::Placement l_placement;
    int32_t l_nState = -1;
    bool l_bUseNode = false;
    int32_t l_nUse = -1;
    ListResult l_result = ListResult::kComplete;
    while (l_result == ListResult::kComplete) {
        const char* l_pLine = l_lines.NextLine();
        if (l_pLine == nullptr) {
            break;
        }
        if (WalkMeshKeyword(l_pLine, "node")) {
            l_nState = -1;
            l_bUseNode = false;
            // Without this reset a node would inherit the offset and orientation of the node
            // before it.
            l_placement.Reset();
            const char* l_pRest = nullptr;
            if (WalkMeshKeyword(l_pLine + 4, " trimesh ")) {
                const char* l_pName = door_walk_mesh::AfterPrefix(l_pLine + 13);
                // Two characters of the name are skipped before the match, so "node trimesh
                // ab_DWK_wg_open1" selects state 1. The 13 is the length of "node" plus " trimesh
                // ", and the 8 is that of "_DWK_wg_".
                if (l_pName != nullptr && WalkMeshKeyword(l_pName, "_DWK_wg_")) {
                    l_nState = door_walk_mesh::StateOfName(l_pName + 8, &l_pRest);
                }
            } else if (WalkMeshKeyword(l_pLine + 4, " dummy ")) {
                const char* l_pName = door_walk_mesh::AfterPrefix(l_pLine + 11);
                if (l_pName != nullptr && WalkMeshKeyword(l_pName, "_DWK_dp_")) {
                    // For "node dummy ab_DWK_dp_open2_02" the state is 2 and the rest is "_02",
                    // which selects use point 1.
                    l_nState = door_walk_mesh::StateOfName(l_pName + 8, &l_pRest);
                    l_bUseNode = l_nState >= 0;
                    if (l_bUseNode && WalkMeshKeyword(l_pRest, "_01")) {
                        l_nUse = 0;
                    } else if (l_bUseNode && WalkMeshKeyword(l_pRest, "_02")) {
                        l_nUse = 1;
                    }
                }
            }
        } else if (WalkMeshKeyword(l_pLine, "endnode")) {
            l_nState = -1;
            l_bUseNode = false;
        } else if (l_nState < 0) {
            continue;
        } else if (WalkMeshKeyword(l_pLine, "position")) {
            float l_vPoint[3];
            if (!objectwalkmesh::ReadPoint(l_pLine, 8, l_vPoint)) {
                continue;
            }
            // A position means two things: in a trimesh node it offsets the vertices, and in a
            // dummy node it is the use point itself, stored as read.
            if (!l_bUseNode) {
                l_placement.m_vOffset = Vector{l_vPoint[0], l_vPoint[1], l_vPoint[2]};
            } else if (l_nUse >= 0) {
                std::memcpy(m_vUsePoints[l_nState][l_nUse], l_vPoint, sizeof(l_vPoint));
            }
        } else if (l_bUseNode) {
            // Past this test only trimesh nodes remain, so a dummy node can't add geometry.
            continue;
        } else if (WalkMeshKeyword(l_pLine, "orientation")) {
            l_placement.ReadOrientation(l_pLine + 11);
        } else if (WalkMeshKeyword(l_pLine, "vertices")) {
            // The placement is handed over as it stands at this line, so position and orientation
            // belong before the vertex list.
            l_result = objectwalkmesh::ReadVertices(l_lines, l_pLine + 8, l_placement, m_mesh[l_nState]);
        } else if (WalkMeshKeyword(l_pLine, "verts")) {
            l_result = objectwalkmesh::ReadVertices(l_lines, l_pLine + 5, l_placement, m_mesh[l_nState]);
        } else if (WalkMeshKeyword(l_pLine, "faces")) {
            l_result = objectwalkmesh::ReadFaces(l_lines, l_pLine + 5, m_mesh[l_nState]);
        }
    }
    // Any result but kComplete ends the loop, yet only kBroken rejects the text by itself.
    bool l_bBroken = l_result == ListResult::kBroken;
    for (const CQDObjectMesh& l_mesh : m_mesh) {
        // Faces are checked after the whole text is read, because a face list may come before the
        // vertices it refers to.
        l_bBroken = l_bBroken || !objectwalkmesh::FacesValid(l_mesh);
    }
    if (l_bBroken) {
        // One bad mesh empties all of them, so no door is left with only some of its states
        // usable.
        for (CQDObjectMesh& l_mesh : m_mesh) {
            l_mesh.Clear();
        }
        QDWriteDebugLog("Broken Walk Mesh For Door: %s\n", a_cName.GetResRefStr().CStr());
        return -1;
    }
    return 1;
}

// Expects coordinates in the door's frame. Nonzero means clear, so an unknown state or a mesh
// without faces, having nothing to hit, gives 1.
int CQDDoorWalkMesh::TestSweptBox(int32_t a_nState, float a_fStartX, float a_fStartY, float a_fEndX, float a_fEndY,
                                  float a_fBottom, float a_fTop, float a_fWidth) const
{
    if (a_nState < 0 || a_nState >= kStates) {
        return 1;
    }
    const CQDObjectMesh& l_mesh = m_mesh[a_nState];
    if (l_mesh.GetFaceCount() == 0) {
        return 1;
    }
    return WalkMeshSweptBoxClear(a_fStartX, a_fStartY, a_fEndX, a_fEndY, a_fBottom, a_fTop, a_fWidth,
                                 l_mesh.m_vertices.data(), l_mesh.m_faces.data(), l_mesh.GetFaceCount());
}

int CQDDoorWalkMesh::TestSegmentInArea(int32_t a_nState, const float a_vPosition[3], float a_fFacingX,
                                       float a_fFacingY, float a_fX1, float a_fY1, float a_fX2, float a_fY2,
                                       float a_fBottom, float a_fTop, float a_fRadius) const
{
    // State 3 counts as clear and has to be tested before the range check, which would give 0 for
    // it. Other values out of range return 0 here, although TestSweptBox alone would return 1.
    if (a_nState == 3) {
        return 1;
    }
    if (a_nState < 0 || a_nState >= kStates) {
        return 0;
    }
    // The inverse of the placement GetBounds describes, for a unit facing.
    const auto l_toDoor = [&](float a_fX, float a_fY, float& r_fX, float& r_fY) {
        const float l_fX = a_fX - a_vPosition[0];
        const float l_fY = a_fY - a_vPosition[1];
        // With facing (0, 1) the door is unturned. With facing (1, 0) the offset (-3, 2) becomes
        // (2, 3), and GetBounds places (2, 3) back at (-3, 2). A facing that isn't of unit length
        // would scale the result.
        r_fX = a_fFacingY * l_fX + a_fFacingX * l_fY;
        r_fY = a_fFacingY * l_fY - a_fFacingX * l_fX;
    };
    float l_fX1 = 0.0f;
    float l_fY1 = 0.0f;
    float l_fX2 = 0.0f;
    float l_fY2 = 0.0f;
    l_toDoor(a_fX1, a_fY1, l_fX1, l_fY1);
    l_toDoor(a_fX2, a_fY2, l_fX2, l_fY2);
    return TestSweptBox(a_nState, l_fX1, l_fY1, l_fX2, l_fY2, a_fBottom - a_vPosition[2], a_fTop - a_vPosition[2],
                        a_fRadius);
}

// The box covers the vertices of every state, so it holds the door both closed and open. With no
// vertices it returns 0 and leaves the outputs unwritten.
int CQDDoorWalkMesh::GetBounds(float a_fX, float a_fY, float a_fZ, float a_fFacingX, float a_fFacingY, float r_vMin[3],
                               float r_vMax[3]) const
{
    bool l_bAny = false;
    for (const CQDObjectMesh& l_mesh : m_mesh) {
        // Vertices lie flat as x, y, z; the bound i + 2 keeps an incomplete last triple from being
        // read.
        for (size_t i = 0; i + 2 < l_mesh.m_vertices.size(); i += 3) {
            const float l_fVx = l_mesh.m_vertices[i];
            const float l_fVy = l_mesh.m_vertices[i + 1];
            const float l_v[3] = {a_fX + (a_fFacingY * l_fVx - a_fFacingX * l_fVy),
                                  a_fY + (a_fFacingX * l_fVx + a_fFacingY * l_fVy), a_fZ + l_mesh.m_vertices[i + 2]};
            for (int k = 0; k < 3; ++k) {
                // The first vertex sets both corners, so the caller needn't initialise them.
                r_vMin[k] = l_bAny ? std::min(r_vMin[k], l_v[k]) : l_v[k];
                r_vMax[k] = l_bAny ? std::max(r_vMax[k], l_v[k]) : l_v[k];
            }
            l_bAny = true;
        }
    }
    return l_bAny ? 1 : 0;
}
