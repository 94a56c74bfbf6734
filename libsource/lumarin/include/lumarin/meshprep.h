// Mesh preparation: turns a mesh node read from model text into drawable form.
//
// The reader leaves separate lists of positions, texture vertices, colours and
// face records in the node's reading data. Preparation smooths normals by
// smoothing group, welds face corners into one list of unique vertices,
// computes face planes with edge adjacency (for shadows), builds 16-bit index
// requests and the per-vertex arrays in the request pool, then frees the
// reading data.
//
// Models are downloaded content: every index is checked against its list, and a
// mesh whose unique vertices or faces do not fit the node's 16-bit fields is
// refused. A refused mesh keeps no faces and no arrays, its reading data is
// freed, a log line names it and the failure count grows, so the reader can
// tell the model failed to load. Main thread only, like the rest of the engine.
#pragma once

#include <cstdint>

#include "lumarin/mdlnode.h"
#include "math3d/list.h"
#include "math3d/vector.h"

// Kind tags of the per-corner records.
constexpr uint8_t kNodeVertexPlain = 0;
constexpr uint8_t kNodeVertexAnim = 1;
constexpr uint8_t kNodeVertexDangly = 2;

// Largest count of unique vertices and faces a mesh may hold: vertex numbers,
// the vertex count and the adjacent-face numbers are 16-bit signed fields of
// the node.
constexpr int32_t kMeshPrepMaxVertices = 32767;
constexpr int32_t kMeshPrepMaxFaces = 32767;

struct NodeVertexAnim : NodeVertex {
  NodeVertexAnim() { m_nKindTag = kNodeVertexAnim; }

  List<Vector> m_samplePositions;
  List<Vector> m_sampleTextureCoords;
  List<Vector> m_sampleNormals;
};

struct NodeVertexDangly : NodeVertex {
  NodeVertexDangly() { m_nKindTag = kNodeVertexDangly; }

  float m_fWeight = 0.0f;
};

// All seven vectors equal component by component and equal face tags.
bool NodeVertexEqual(const NodeVertex &a_a, const NodeVertex &a_b);

// The lists the model text fills while one mesh is read: the mirror list (one
// entry per face) and the texture-vertex index triples of sets 1 to 3 (one per
// face). Shared by every mesh; valid only while one node is read and prepared.
struct MeshPrepScratch {
  List<int32_t> m_mirror;
  List<Vector> m_texIndices[3];
};
MeshPrepScratch &MeshScratch();
// Empties all four scratch lists.
void MeshScratchClear();

// Meshes refused since the process started; a reader compares it before and
// after a model.
int32_t MeshPrepFailures();

// The operations, each usable alone on a node with reading data; false (after a
// log line) when an index or count is refused.
bool ComputeSmoothedNormals(MdlNodeTriMesh *a_pNode);
bool ComputeFacePlanes(MdlNodeTriMesh *a_pNode);
bool BuildIndexBuffers(MdlNodeTriMesh *a_pNode);
// Fills the three tangent-row arrays with the identity frame for every vertex.
bool FillTangentRows(MdlNodeTriMesh *a_pNode);
void ComputeTangentFrames(MdlNodeTriMesh *a_pNode);
float ComputeSurfaceArea(const MdlNodeTriMesh *a_pNode);

// The routines of the mesh kinds' tables.
void MeshPrepare(MdlNode *a_pNode);
void DanglyMeshFinish(MdlNode *a_pNode);
void AnimMeshFinish(MdlNode *a_pNode);
void SkinFinish(MdlNode *a_pNode);
void WeldVertices(MdlNodeTriMesh *a_pNode);
void DanglyMeshWeld(MdlNodeTriMesh *a_pNode);
void AnimMeshWeld(MdlNodeTriMesh *a_pNode);
void SkinWeld(MdlNodeTriMesh *a_pNode);
// The mesh step of bone binding, for a skin whose finish kept its reading data:
// the weld (each welded vertex keeps its weights), the vertex count, face
// planes, index requests, positions, normals and texture sets without colours,
// then the release routine. A skin with vertices or without reading data is
// left as it is; false when the mesh was refused.
bool PrepareSkinMesh(MdlNodeTriMesh *a_pNode);
void MeshRelease(MdlNodeTriMesh *a_pNode);
void AnimMeshRelease(MdlNodeTriMesh *a_pNode);
