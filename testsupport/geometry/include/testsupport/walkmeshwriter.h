// Walk-mesh fixtures: the text (and binary-list) form of tile walk meshes as the walk-mesh reader
// takes it. Coordinates are written as authored: tile meshes around the tile's centre (the reader
// adds 5 to x and y of the node's position).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdv::test {

struct WalkMeshVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct WalkMeshFace {
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    int32_t material = 0;
};

// One bounding-box node: two corners and the face index (-1 for an inner node).
struct WalkMeshTreeNode {
    float corner1[3] = {0.0f, 0.0f, 0.0f};
    float corner2[3] = {0.0f, 0.0f, 0.0f};
    int32_t face = -1;
};

struct TileWalkMeshLayout {
    std::string name = "tilemesh";
    float position[3] = {0.0f, 0.0f, 0.0f};
    bool hasOrientation = false;
    float orientation[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<WalkMeshVertex> vertices;
    std::vector<WalkMeshFace> faces;
    // With no explicit tree and this set, a tree over the faces is generated.
    bool withTree = true;
    std::vector<WalkMeshTreeNode> tree;
    // Binary vertex and face lists (40- and 60-byte records after the count lines).
    bool binaryLists = false;
    // Written before the mesh node (other nodes, comments).
    std::string preamble;
};

// A tree over the faces in pre-order (node, left, right), split at the median of the longest axis;
// corners in authored coordinates.
std::vector<WalkMeshTreeNode> BuildWalkMeshTree(const std::vector<WalkMeshVertex>& a_vertices,
                                                const std::vector<WalkMeshFace>& a_faces);

// The "wok" bytes of a tile walk mesh.
std::string WriteTileWalkMesh(const TileWalkMeshLayout& a_layout);

// A tile mesh of the whole square in authored coordinates (-5..5), flat at a_fZ, two faces of the
// material; the start of most fixtures.
TileWalkMeshLayout FlatTileWalkMesh(int32_t a_nMaterial, float a_fZ = 0.0f);

}  // namespace qdv::test
