// Door ("dwk") and placeable ("pwk") walk-mesh fixtures: the same text as tile walk meshes, with
// the node names that mark the meshes and the use points. Lists are always text.
#pragma once

#include <string>
#include <vector>

#include "testsupport/walkmeshwriter.h"

namespace qdv::test {

// One node: "trimesh" with its lists, or "dummy" (a use point: only its position is written).
struct ObjectMeshNode {
    std::string kind = "trimesh";
    std::string name;
    bool hasPosition = false;
    float position[3] = {0.0f, 0.0f, 0.0f};
    bool hasOrientation = false;
    float orientation[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<WalkMeshVertex> vertices;
    std::vector<WalkMeshFace> faces;
    // Written in the node before "endnode".
    std::string extra;
};

// The nodes in order, each closed by "endnode".
std::string WriteObjectWalkMesh(const std::vector<ObjectMeshNode>& a_nodes);

// A use-point node of that name at the point.
ObjectMeshNode UseNode(const std::string& a_sName, float a_fX, float a_fY, float a_fZ);

// A box footprint, a_fHalfX by a_fHalfY about the origin, from height 0 to a_fHeight: four
// upright walls of two faces each and a top of two, of the material. Its node is named a_sName.
ObjectMeshNode BoxMeshNode(const std::string& a_sName, float a_fHalfX, float a_fHalfY, float a_fHeight,
                           int32_t a_nMaterial = 0);

// A placeable of model prefix a_sPrefix (four characters) with a box mesh and two use points.
std::string BoxPlaceableWalkMesh(const std::string& a_sPrefix, float a_fHalfX, float a_fHalfY, float a_fHeight,
                                 const float a_vUse1[3], const float a_vUse2[3]);

// A door of model prefix a_sPrefix (two characters), one unit wide on each side of its hinge
// line: closed, a slab along x from -1 to 1 and 0.1 thick; open one way and open the other way,
// the slab swung to +y and to -y from the hinge at x = -1. Use points in front of and behind the
// door in each state, at (0, +-1, 0) offset by the state number along x.
std::string SimpleDoorWalkMesh(const std::string& a_sPrefix);

}  // namespace qdv::test
