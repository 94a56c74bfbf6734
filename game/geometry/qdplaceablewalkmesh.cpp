/*
 * Reads a placeable's walk mesh from text into m_mesh and picks up as many as two use points on
 * the way. LoadWalkMesh takes the bytes from the resource and LoadFromData takes them from the
 * caller; both end in Read, which goes through the lines once and remembers what kind of node it
 * is in. Vertex and face lists are handed to the objectwalkmesh helpers together with the same
 * line reader, so Read goes on after the list. Broken input clears the mesh; input that is cut
 * short keeps what was read but still counts as a failed load.
 */
#include "gamegeometry/qdplaceablewalkmesh.h"

#include <cstring>

#include "gamerules/appdiagnostics.h"
#include "objectwalkmeshreader.h"

namespace placeable_walk_mesh {

// The use point a dummy node's name asks for: 1 or 2, 0 for a name that is no use node, -1 for a
// use node with another number. The name's first four characters are the model's prefix.
int UsePointOfName(const char* a_pName)
{
    // A shorter name has no text after the prefix, and the pointer made below would lie beyond its
    // terminator.
    if (std::strlen(a_pName) < 4) {
        return 0;
    }
    const char* l_pRest = a_pName + 4;
    const char* l_pNumber = nullptr;
    if (std::strncmp(l_pRest, "pwk_use", 7) == 0) {
        l_pNumber = l_pRest + 7;
    } else if (std::strncmp(l_pRest, "pwk_dp_use_", 11) == 0) {
        l_pNumber = l_pRest + 11;
    } else {
        return 0;
    }
    // Two characters are compared and the rest is ignored, so "01" and "012" both give 1, while
    // "03" or a missing number falls through to -1.
    if (std::strncmp(l_pNumber, "01", 2) == 0) {
        return 1;
    }
    if (std::strncmp(l_pNumber, "02", 2) == 0) {
        return 2;
    }
    return -1;
}

}  // namespace placeable_walk_mesh

CQDPlaceableWalkMesh::CQDPlaceableWalkMesh() : m_vUsePoints{} {}

CQDPlaceableWalkMesh::~CQDPlaceableWalkMesh() = default;

int CQDPlaceableWalkMesh::LoadWalkMesh(const CResRef& a_cName)
{
    // A mesh that already has faces is kept as it is, and the answer is 0 just as for a failed
    // load.
    if (m_mesh.GetFaceCount() > 0) {
        return 0;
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

int CQDPlaceableWalkMesh::LoadFromData(const uint8_t* a_pData, size_t a_nSize, const CResRef& a_cName)
{
    m_mesh.Clear();
    return Read(a_pData, a_nSize, a_cName) > 0 ? 1 : 0;
}

int CQDPlaceableWalkMesh::Read(const uint8_t* a_pData, size_t a_nSize, const CResRef& a_cName)
{
    using objectwalkmesh::ListResult;
    CQDWalkMeshLineReader l_lines(a_pData, a_pData != nullptr ? a_nSize : 0);
    objectwalkmesh::Placement l_placement;
    bool l_bInMesh = false;
    bool l_bFoundMesh = false;
    int l_nUse = 0;
    ListResult l_result = ListResult::kComplete;
    while (l_result == ListResult::kComplete) {
        const char* l_pLine = l_lines.NextLine();
        if (l_pLine == nullptr) {
            break;
        }
        if (WalkMeshKeyword(l_pLine, "node")) {
            // Both states are dropped at each node line, so a node without its endnode can't pass
            // its lines on to the next node.
            l_bInMesh = false;
            l_nUse = 0;
            if (WalkMeshKeyword(l_pLine + 4, " trimesh ")) {
                l_bInMesh = true;
                l_bFoundMesh = true;
                // Without this the offset and turn of an earlier trimesh would also move the
                // vertices of this one.
                l_placement.Reset();
            } else if (WalkMeshKeyword(l_pLine + 4, " dummy ")) {
                // 11 is the length of "node" (4) and " dummy " (7), so the name starts here.
                l_nUse = placeable_walk_mesh::UsePointOfName(l_pLine + 11);
                if (l_nUse < 0) {
                    l_nUse = 0;
                    if (g_bAppManagerDiagnostics) {
                        QDWriteDebugLog("Placeable Object (%s) has an invalid use node!\n",
                                        a_cName.GetResRefStr().CStr());
                    }
                }
            }
        } else if (WalkMeshKeyword(l_pLine, "endnode")) {
            l_bInMesh = false;
            l_nUse = 0;
        } else if (WalkMeshKeyword(l_pLine, "position")) {
            float l_vPoint[3];
            // A position that can't be read leaves the earlier offset or use point in place.
            if (!objectwalkmesh::ReadPoint(l_pLine, 8, l_vPoint)) {
                continue;
            }
            if (l_nUse > 0) {
                std::memcpy(m_vUsePoints[l_nUse - 1], l_vPoint, sizeof(l_vPoint));
            } else if (l_bInMesh) {
                l_placement.m_vOffset = Vector{l_vPoint[0], l_vPoint[1], l_vPoint[2]};
            }
        } else if (!l_bInMesh) {
            continue;
        } else if (WalkMeshKeyword(l_pLine, "orientation")) {
            l_placement.ReadOrientation(l_pLine + 11);
        } else if (WalkMeshKeyword(l_pLine, "vertices")) {
            l_result = objectwalkmesh::ReadVertices(l_lines, l_pLine + 8, l_placement, m_mesh);
        } else if (WalkMeshKeyword(l_pLine, "verts")) {
            l_result = objectwalkmesh::ReadVertices(l_lines, l_pLine + 5, l_placement, m_mesh);
        } else if (WalkMeshKeyword(l_pLine, "faces")) {
            l_result = objectwalkmesh::ReadFaces(l_lines, l_pLine + 5, m_mesh);
        }
    }
    // The face check comes after the whole text has been read, when both the vertices and the
    // faces are known.
    if (l_result == ListResult::kBroken || !objectwalkmesh::FacesValid(m_mesh)) {
        m_mesh.Clear();
        QDWriteDebugLog("Broken Walk Mesh For Placeable: %s\n", a_cName.GetResRefStr().CStr());
        return -1;
    }
    if (!l_bFoundMesh && g_bAppManagerDiagnostics) {
        QDWriteDebugLog("No Walk Mesh For Placeable: %s\n", a_cName.GetResRefStr().CStr());
    }
    // A text without a trimesh is only logged and still gives 1; a list that was cut short gives
    // 0, which both loaders report as failure.
    return l_result == ListResult::kCut ? 0 : 1;
}
