/*
 * Builds the text of door and placeable walk meshes from a list of nodes. BoxMeshNode and UseNode
 * make the nodes, BoxPlaceableWalkMesh and SimpleDoorWalkMesh name and place them, and
 * WriteObjectWalkMesh turns the finished list into text in the order given. No state is kept
 * between calls, so the same input gives the same text.
 */
#include "testsupport/objectwalkmeshwriter.h"

#include <cstdio>

namespace qdv::test {

namespace objectwalkmeshwriter {

// Nine significant digits are enough for a float to be read back unchanged: 0.05f is written
// 0.0500000007. walkmeshwriter.cpp defines a function of the same name and signature, and the
// inner namespace keeps the two apart at link time.
std::string Number(float a_f)
{
    char l_aBuffer[64];
    std::snprintf(l_aBuffer, sizeof(l_aBuffer), "%.9g", static_cast<double>(a_f));
    return l_aBuffer;
}

std::string Point(const float* a_p, int a_nCount)
{
    std::string l_s;
    for (int i = 0; i < a_nCount; ++i) {
        if (i > 0) {
            l_s += ' ';
        }
        l_s += Number(a_p[i]);
    }
    return l_s;
}

}  // namespace objectwalkmeshwriter

// The kind is copied, not examined. Position and orientation depend on their flags and the lists
// on not being empty, so a dummy node has no lists only because its vectors are empty.
std::string WriteObjectWalkMesh(const std::vector<ObjectMeshNode>& a_nodes)
{
    using objectwalkmeshwriter::Number;
    using objectwalkmeshwriter::Point;
    std::string l_s;
    for (const ObjectMeshNode& l_node : a_nodes) {
        l_s += "node " + l_node.kind + " " + l_node.name + "\n";
        if (l_node.hasPosition) {
            l_s += "  position " + Point(l_node.position, 3) + "\n";
        }
        if (l_node.hasOrientation) {
            l_s += "  orientation " + Point(l_node.orientation, 4) + "\n";
        }
        if (!l_node.vertices.empty()) {
            l_s += "  verts " + std::to_string(l_node.vertices.size()) + "\n";
            for (const WalkMeshVertex& l_v : l_node.vertices) {
                l_s += "    " + Number(l_v.x) + " " + Number(l_v.y) + " " + Number(l_v.z) + "\n";
            }
        }
        if (!l_node.faces.empty()) {
            l_s += "  faces " + std::to_string(l_node.faces.size()) + "\n";
            for (const WalkMeshFace& l_f : l_node.faces) {
                l_s += "    " + std::to_string(l_f.a) + " " + std::to_string(l_f.b) + " " + std::to_string(l_f.c) +
                       " 1 0 0 0 " + std::to_string(l_f.material) + "\n";
            }
        }
        // The extra text needs its own closing newline, or "endnode" would be joined to its last
        // line.
        l_s += l_node.extra;
        l_s += "endnode\n";
    }
    return l_s;
}

ObjectMeshNode UseNode(const std::string& a_sName, float a_fX, float a_fY, float a_fZ)
{
    ObjectMeshNode l_node;
    l_node.kind = "dummy";
    l_node.name = a_sName;
    l_node.hasPosition = true;
    l_node.position[0] = a_fX;
    l_node.position[1] = a_fY;
    l_node.position[2] = a_fZ;
    return l_node;
}

ObjectMeshNode BoxMeshNode(const std::string& a_sName, float a_fHalfX, float a_fHalfY, float a_fHeight,
                           int32_t a_nMaterial)
{
    ObjectMeshNode l_node;
    l_node.name = a_sName;
    const float x = a_fHalfX;
    const float y = a_fHalfY;
    const float h = a_fHeight;
    // 0-3 the footprint at the ground, 4-7 the same at the top.
    l_node.vertices = {{-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}, {-x, -y, h}, {x, -y, h}, {x, y, h}, {-x, y, h}};
    const int32_t m = a_nMaterial;
    // Counter-clockwise seen from outside, for positive sizes: 0, 1, 5 faces -y and 4, 5, 6 faces
    // up. No face closes the bottom.
    l_node.faces = {{0, 1, 5, m}, {0, 5, 4, m}, {1, 2, 6, m}, {1, 6, 5, m}, {2, 3, 7, m}, {2, 7, 6, m},
                    {3, 0, 4, m}, {3, 4, 7, m}, {4, 5, 6, m}, {4, 6, 7, m}};
    return l_node;
}

std::string BoxPlaceableWalkMesh(const std::string& a_sPrefix, float a_fHalfX, float a_fHalfY, float a_fHeight,
                                 const float a_vUse1[3], const float a_vUse2[3])
{
    return WriteObjectWalkMesh({BoxMeshNode(a_sPrefix + "wg", a_fHalfX, a_fHalfY, a_fHeight),
                                UseNode(a_sPrefix + "pwk_use01", a_vUse1[0], a_vUse1[1], a_vUse1[2]),
                                UseNode(a_sPrefix + "pwk_use02", a_vUse2[0], a_vUse2[1], a_vUse2[2])});
}

std::string SimpleDoorWalkMesh(const std::string& a_sPrefix)
{
    const char* const l_aStates[3] = {"closed", "open1", "open2"};
    std::vector<ObjectMeshNode> l_nodes;
    for (int l_nState = 0; l_nState < 3; ++l_nState) {
        ObjectMeshNode l_slab = BoxMeshNode(a_sPrefix + "_DWK_wg_" + l_aStates[l_nState], 1.0f, 0.05f, 2.5f);
        if (l_nState > 0) {
            // Swung a quarter about z, then moved so that its end stays at the hinge (-1, 0).
            l_slab.hasOrientation = true;
            l_slab.orientation[2] = 1.0f;
            // Axis z, then the angle in radians. For open1 the end (-1, 0) turns to (0, -1) and
            // the move by (-1, 1) brings it back to (-1, 0), while the far end (1, 0) lands at
            // (-1, 2). For open2 the far end lands at (-1, -2).
            l_slab.orientation[3] = l_nState == 1 ? 1.5707964f : -1.5707964f;
            l_slab.hasPosition = true;
            l_slab.position[0] = -1.0f;
            l_slab.position[1] = l_nState == 1 ? 1.0f : -1.0f;
        }
        l_nodes.push_back(l_slab);
        const float l_fX = static_cast<float>(l_nState);
        l_nodes.push_back(UseNode(a_sPrefix + "_DWK_dp_" + l_aStates[l_nState] + "_01", l_fX, 1.0f, 0.0f));
        l_nodes.push_back(UseNode(a_sPrefix + "_DWK_dp_" + l_aStates[l_nState] + "_02", l_fX, -1.0f, 0.0f));
    }
    return WriteObjectWalkMesh(l_nodes);
}

}  // namespace qdv::test
