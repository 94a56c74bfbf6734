/*
 * Turns a tile layout into walk-mesh text, with the vertex and face lists as text or as raw
 * records. WriteTileWalkMesh writes the node header, the lists and then the bounding-box tree,
 * which it takes from the layout or has BuildWalkMeshTree make. That function numbers the faces
 * and lets Build halve the list until one face is left in each leaf. FlatTileWalkMesh supplies a
 * layout that a caller can alter before writing.
 */
#include "testsupport/walkmeshwriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace qdv::test {

namespace walkmeshwriter {

// Shifting out the low byte first gives little-endian bytes on a host of either byte order: 1
// becomes 01 00 00 00.
void AppendWord(std::string& r_out, uint32_t a_n)
{
    for (int l_n = 0; l_n < 4; ++l_n) {
        r_out.push_back(static_cast<char>((a_n >> (8 * l_n)) & 0xFF));
    }
}

void AppendFloat(std::string& r_out, float a_f)
{
    uint32_t l_n;
    std::memcpy(&l_n, &a_f, sizeof(l_n));
    AppendWord(r_out, l_n);
}

std::string Number(float a_f)
{
    char l_aBuffer[64];
    std::snprintf(l_aBuffer, sizeof(l_aBuffer), "%.9g", static_cast<double>(a_f));
    return l_aBuffer;
}

// Adds the node of the faces in [a_begin, a_end), then its two subtrees, so n faces give 2n - 1
// nodes. The range must not be empty: it would never come down to one face and the recursion would
// not end. Vertex indices are used unchecked.
void Build(const std::vector<WalkMeshVertex>& a_vertices, const std::vector<WalkMeshFace>& a_faces,
           std::vector<int32_t>::iterator a_begin, std::vector<int32_t>::iterator a_end,
           std::vector<WalkMeshTreeNode>& r_tree)
{
    float l_aMin[3] = {1e30f, 1e30f, 1e30f};
    float l_aMax[3] = {-1e30f, -1e30f, -1e30f};
    for (auto l_it = a_begin; l_it != a_end; ++l_it) {
        const WalkMeshFace& l_face = a_faces[static_cast<size_t>(*l_it)];
        for (const int32_t l_nV : {l_face.a, l_face.b, l_face.c}) {
            const WalkMeshVertex& l_v = a_vertices[static_cast<size_t>(l_nV)];
            const float l_a[3] = {l_v.x, l_v.y, l_v.z};
            for (int l_n = 0; l_n < 3; ++l_n) {
                l_aMin[l_n] = std::min(l_aMin[l_n], l_a[l_n]);
                l_aMax[l_n] = std::max(l_aMax[l_n], l_a[l_n]);
            }
        }
    }
    WalkMeshTreeNode l_node;
    std::copy(l_aMin, l_aMin + 3, l_node.corner1);
    std::copy(l_aMax, l_aMax + 3, l_node.corner2);
    if (a_end - a_begin == 1) {
        l_node.face = *a_begin;
        r_tree.push_back(l_node);
        return;
    }
    r_tree.push_back(l_node);
    int l_nAxis = 0;
    for (int l_n = 1; l_n < 3; ++l_n) {
        // Strictly longer, so equal extents keep the earlier axis: a flat 10 x 10 tile is split
        // along x.
        if (l_aMax[l_n] - l_aMin[l_n] > l_aMax[l_nAxis] - l_aMin[l_nAxis]) {
            l_nAxis = l_n;
        }
    }
    // The sum of the three coordinates orders the faces as their mean would, without the division.
    const auto l_centre = [&](int32_t a_nFace) {
        const WalkMeshFace& l_face = a_faces[static_cast<size_t>(a_nFace)];
        float l_f = 0.0f;
        for (const int32_t l_nV : {l_face.a, l_face.b, l_face.c}) {
            const WalkMeshVertex& l_v = a_vertices[static_cast<size_t>(l_nV)];
            l_f += l_nAxis == 0 ? l_v.x : (l_nAxis == 1 ? l_v.y : l_v.z);
        }
        return l_f;
    };
    // Halves by count, not by position, so neither side is empty: three faces split into one and
    // two. The sort stays inside the range and leaves the sibling's half alone.
    const auto l_mid = a_begin + (a_end - a_begin) / 2;
    std::stable_sort(a_begin, a_end, [&](int32_t a_nA, int32_t a_nB) { return l_centre(a_nA) < l_centre(a_nB); });
    Build(a_vertices, a_faces, a_begin, l_mid, r_tree);
    Build(a_vertices, a_faces, l_mid, a_end, r_tree);
}

}  // namespace walkmeshwriter

std::vector<WalkMeshTreeNode> BuildWalkMeshTree(const std::vector<WalkMeshVertex>& a_vertices,
                                                const std::vector<WalkMeshFace>& a_faces)
{
    std::vector<WalkMeshTreeNode> l_tree;
    if (a_faces.empty()) {
        return l_tree;
    }
    std::vector<int32_t> l_order(a_faces.size());
    std::iota(l_order.begin(), l_order.end(), 0);
    walkmeshwriter::Build(a_vertices, a_faces, l_order.begin(), l_order.end(), l_tree);
    return l_tree;
}

std::string WriteTileWalkMesh(const TileWalkMeshLayout& a_layout)
{
    using walkmeshwriter::Number;
    std::string l_out = "# walk mesh fixture\n";
    l_out += a_layout.preamble;
    l_out += "node aabb " + a_layout.name + "\n";
    l_out += "  position " + Number(a_layout.position[0]) + " " + Number(a_layout.position[1]) + " " +
             Number(a_layout.position[2]) + "\n";
    if (a_layout.hasOrientation) {
        l_out += "  orientation " + Number(a_layout.orientation[0]) + " " + Number(a_layout.orientation[1]) + " " +
                 Number(a_layout.orientation[2]) + " " + Number(a_layout.orientation[3]) + "\n";
    }
    // The "b" marks a binary list. Its records follow the count line, and the next text line
    // starts right after the last record with no newline between. The result can then hold zero
    // bytes, so its length must come from size().
    l_out += "  verts " + std::to_string(a_layout.vertices.size()) + (a_layout.binaryLists ? " b\n" : "\n");
    for (const WalkMeshVertex& l_v : a_layout.vertices) {
        if (a_layout.binaryLists) {
            walkmeshwriter::AppendWord(l_out, 0);
            walkmeshwriter::AppendFloat(l_out, l_v.x);
            walkmeshwriter::AppendFloat(l_out, l_v.y);
            walkmeshwriter::AppendFloat(l_out, l_v.z);
            for (int l_n = 4; l_n < 10; ++l_n) {
                walkmeshwriter::AppendWord(l_out, 0x7F7F7F7F);
            }
        } else {
            l_out += "    " + Number(l_v.x) + " " + Number(l_v.y) + " " + Number(l_v.z) + "\n";
        }
    }
    l_out += "  faces " + std::to_string(a_layout.faces.size()) + (a_layout.binaryLists ? " b\n" : "\n");
    for (const WalkMeshFace& l_f : a_layout.faces) {
        if (a_layout.binaryLists) {
            // The vertex indices are words 3 to 5 and the material is word 7; the other words take
            // nothing from the layout.
            for (int l_n = 0; l_n < 15; ++l_n) {
                uint32_t l_nWord = 0x5A5A5A5A;
                if (l_n >= 3 && l_n <= 5) {
                    l_nWord = static_cast<uint32_t>(l_n == 3 ? l_f.a : (l_n == 4 ? l_f.b : l_f.c));
                } else if (l_n == 7) {
                    l_nWord = static_cast<uint32_t>(l_f.material);
                }
                walkmeshwriter::AppendWord(l_out, l_nWord);
            }
        } else {
            l_out += "    " + std::to_string(l_f.a) + " " + std::to_string(l_f.b) + " " + std::to_string(l_f.c) +
                     " 1 0 0 0 " + std::to_string(l_f.material) + "\n";
        }
    }
    std::vector<WalkMeshTreeNode> l_tree = a_layout.tree;
    // An explicit tree is written even when withTree is false. Without a tree or faces there is no
    // "aabb" line.
    if (l_tree.empty() && a_layout.withTree) {
        l_tree = BuildWalkMeshTree(a_layout.vertices, a_layout.faces);
    }
    for (size_t l_n = 0; l_n < l_tree.size(); ++l_n) {
        const WalkMeshTreeNode& l_node = l_tree[l_n];
        l_out += l_n == 0 ? "  aabb " : "    ";
        for (int l_nAxis = 0; l_nAxis < 3; ++l_nAxis) {
            l_out += Number(l_node.corner1[l_nAxis]) + " ";
        }
        for (int l_nAxis = 0; l_nAxis < 3; ++l_nAxis) {
            l_out += Number(l_node.corner2[l_nAxis]) + " ";
        }
        l_out += std::to_string(l_node.face) + "\n";
    }
    l_out += "endnode\n";
    return l_out;
}

TileWalkMeshLayout FlatTileWalkMesh(int32_t a_nMaterial, float a_fZ)
{
    TileWalkMeshLayout l_layout;
    l_layout.vertices = {{-5.0f, -5.0f, a_fZ}, {5.0f, -5.0f, a_fZ}, {-5.0f, 5.0f, a_fZ}, {5.0f, 5.0f, a_fZ}};
    // The faces share the diagonal from vertex 1 to vertex 2. Their x sums are -5 and 5, so a
    // generated tree has the root, then face 0, then face 1.
    l_layout.faces = {{0, 1, 2, a_nMaterial}, {1, 3, 2, a_nMaterial}};
    return l_layout;
}

}  // namespace qdv::test
