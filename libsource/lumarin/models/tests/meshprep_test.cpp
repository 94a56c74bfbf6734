/*
 * Builds small meshes in the state the model reader leaves them, runs them through the
 * preparation, and checks the arrays and pool requests that come out. The normals test stops after
 * smoothing, while the others go through MeshPrepare, FinishReading or PrepareSkinMesh, after
 * which the reading data is gone. Two pieces of state outlive a mesh: the scratch with extra
 * texture indices and the request pool. MakeMesh therefore empties the scratch first, and pool
 * checks compare with a count taken beforehand. The last test also swaps the GL dispatch table for
 * a moment to choose the capabilities the preparation sees.
 */
#include "lumarin/meshprep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "lumarin/glcaps.h"
#include "lumarin/requestpool.h"
#include "lumarin/texture.h"
#include "platform/gldispatch.h"
#include "testsupport/tempinstall.h"

namespace meshprep_test {

// One face as a row of numbers. The group is a bit mask, so 3 means groups 1 and 2 together and 0
// means no group. An empty {} for the texture indices gives 0 at each corner, so the corners of
// two faces at one vertex do not differ by their texture vertex.
struct FaceSpec {
  int32_t m_aVertices[3];
  int32_t m_nGroup;
  int32_t m_aTexture[3];
};

// A mesh node of the kind with reading data as the model text leaves it.
MdlNodeTriMesh *MakeMesh(const std::vector<Vector> &a_verts,
                         const std::vector<FaceSpec> &a_faces,
                         int32_t a_nKind = kMdlNodeTriMesh) {
  // The scratch is shared by the meshes being read. Index triples left by an earlier mesh would
  // otherwise be taken for this one's.
  MeshScratchClear();
  MdlNodeTriMesh *l_pMesh = NewMdlNodeOfKind(a_nKind, "mesh")->AsTriMesh();
  // The reading data hangs on the node until the preparation consumes it; a null pointer here
  // afterwards is how the tests see that it has been dropped.
  l_pMesh->m_pPostProcess = new MdlNodeTriMesh_PostProcess();
  for (const Vector &r_v : a_verts) {
    l_pMesh->m_pPostProcess->m_verts.Add(r_v);
  }
  for (const FaceSpec &r_spec : a_faces) {
    MaxFace_PostProcess l_face;
    for (int c = 0; c < 3; ++c) {
      l_face.m_aVertexIndices[c] = r_spec.m_aVertices[c];
      l_face.m_aTextureVertexIndices[c] = r_spec.m_aTexture[c];
    }
    // Set as a mask, not as a group number: smoothing compares the bits of two faces.
    l_face.m_nSmoothingGroup = r_spec.m_nGroup;
    l_pMesh->m_pPostProcess->m_faces.Add(l_face);
  }
  return l_pMesh;
}

// Takes the node by its base type, so the same call serves the dangly, animated and skin meshes as
// well.
void Free(MdlNodeTriMesh *a_pMesh) { MdlNode::Delete(a_pMesh); }

// A normal is found in two steps: the corner's third index names a slot, and the slot in m_further
// holds the vector. This works only between ComputeSmoothedNormals, which fills both, and the end
// of the preparation, which drops the data. Two corners with the same slot share one normal.
Vector NormalAt(const MdlNodeTriMesh *a_pMesh, int32_t a_nFace, int a_nCorner) {
  const MdlNodeTriMesh_PostProcess *l_pData = a_pMesh->m_pPostProcess;
  return l_pData
      ->m_further[l_pData->m_faces[a_nFace].m_aThirdIndices[a_nCorner]];
}

void ExpectNear(const Vector &a_v, const Vector &a_expected) {
  EXPECT_NEAR(a_v.x, a_expected.x, 1e-5f);
  EXPECT_NEAR(a_v.y, a_expected.y, 1e-5f);
  EXPECT_NEAR(a_v.z, a_expected.z, 1e-5f);
}

// Counts what welding leaves of six face corners. With only vertex 0 in common nothing is merged
// and 6 remain; across the common edge 1-2 two corners are merged and 4 remain. The third case
// loses its second face, so the 3 corners of the first are left.
TEST(MeshPrepWeld, CornersAreSharedOnlyAcrossAnEdgeAndCollapsedFacesGo) {
  // The points lie in z = 0 and the faces below that have an area are wound counter-clockwise, so
  // whichever of them survives must have the plane normal (0, 0, 1).
  const std::vector<Vector> l_fan = {{0, 0, 0},  {1, 0, 0},  {0, 1, 0},
                                     {-1, 0, 0}, {0, -1, 0}, {1, 1, 0}};
  struct Case {
    const char *m_pName;
    std::vector<FaceSpec> m_faces;
    int16_t m_nVertices;
    int32_t m_nFaces;
  };
  const Case l_aCases[] = {
      // Identical corner records at vertex 0, but the faces touch only there.
      {"one corner", {{{0, 1, 2}, 1, {}}, {{0, 3, 4}, 1, {}}}, 6, 2},
      {"one edge", {{{0, 1, 2}, 1, {}}, {{1, 5, 2}, 1, {}}}, 4, 2},
      // Two corners of the second face weld onto one corner of the first: it
      // collapses.
      {"collapsed", {{{0, 1, 2}, 1, {}}, {{0, 1, 1}, 1, {}}}, 3, 1},
  };
  for (const Case &r_case : l_aCases) {
    SCOPED_TRACE(r_case.m_pName);
    MdlNodeTriMesh *l_pMesh = MakeMesh(l_fan, r_case.m_faces);
    MeshPrepare(l_pMesh);
    EXPECT_EQ(l_pMesh->m_nVertexCount, r_case.m_nVertices);
    ASSERT_EQ(l_pMesh->m_faces.Num(), r_case.m_nFaces);
    EXPECT_EQ(l_pMesh->m_pPostProcess, nullptr);
    // The planes belong to the faces that are left.
    for (int32_t f = 0; f < l_pMesh->m_faces.Num(); ++f) {
      ExpectNear(l_pMesh->m_faces[f].m_vPlaneNormal, {0, 0, 1});
    }
    Free(l_pMesh);
  }
}

// Smoothing is seen from the shared edge: corner 0 of the first face and corner 1 of the second
// are both vertex 0, since the second face runs along the edge the other way. Faces whose masks
// have a bit in common there get the sum of their normals, brought to length 1.
TEST(MeshPrepNormals, SmoothingGroupsDecideWhichFacesShareANormal) {
  // Two faces meeting at the edge 0-1 at a right angle: one lies in z = 0, one
  // in y = 0.
  const std::vector<Vector> l_verts = {
      {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  const Vector l_vFloor{0, 0, 1};
  const Vector l_vWall{0, 1, 0};
  // Floor plus wall is (0, 1, 1), of length sqrt(2), so after normalising each of the two
  // components is sqrt(0.5), about 0.7071.
  const float l_fHalf = std::sqrt(0.5f);
  {
    SCOPED_TRACE("groups 1 and 2");
    MdlNodeTriMesh *l_pMesh =
        MakeMesh(l_verts, {{{0, 1, 2}, 1, {}}, {{1, 0, 3}, 2, {}}});
    ASSERT_TRUE(ComputeSmoothedNormals(l_pMesh));
    // Masks 1 and 2 have no common bit, so both faces keep their own plane normal although they
    // meet at this vertex.
    ExpectNear(NormalAt(l_pMesh, 0, 0), l_vFloor);
    ExpectNear(NormalAt(l_pMesh, 1, 1), l_vWall);
    Free(l_pMesh);
  }
  {
    SCOPED_TRACE("both in group 1");
    MdlNodeTriMesh *l_pMesh =
        MakeMesh(l_verts, {{{0, 1, 2}, 1, {}}, {{1, 0, 3}, 1, {}}});
    ASSERT_TRUE(ComputeSmoothedNormals(l_pMesh));
    ExpectNear(NormalAt(l_pMesh, 0, 0), {0, l_fHalf, l_fHalf});
    // The later face takes the earlier face's slot.
    EXPECT_EQ(l_pMesh->m_pPostProcess->m_faces[1].m_aThirdIndices[1],
              l_pMesh->m_pPostProcess->m_faces[0].m_aThirdIndices[0]);
    // Vertex 2 is the first face's alone.
    ExpectNear(NormalAt(l_pMesh, 0, 2), l_vFloor);
    Free(l_pMesh);
  }
  {
    SCOPED_TRACE("a face in groups 1 and 2 shares with both");
    // Face 0 (groups 1|2) at vertex 0 with the floor (1) and the wall (2).
    MdlNodeTriMesh *l_pMesh = MakeMesh(
        l_verts, {{{0, 4, 2}, 3, {}}, {{0, 1, 2}, 1, {}}, {{1, 0, 3}, 2, {}}});
    ASSERT_TRUE(ComputeSmoothedNormals(l_pMesh));
    // Masks 3 and 1 share a bit, and so do 3 and 2, but 1 and 2 do not. The floor and the wall
    // still end in one slot here, because each of them joins the slot of face 0, which stands
    // first in the list.
    const int32_t l_nSlot =
        l_pMesh->m_pPostProcess->m_faces[0].m_aThirdIndices[0];
    EXPECT_EQ(l_pMesh->m_pPostProcess->m_faces[1].m_aThirdIndices[0], l_nSlot);
    EXPECT_EQ(l_pMesh->m_pPostProcess->m_faces[2].m_aThirdIndices[1], l_nSlot);
    // At vertex 1 the floor and the wall share no group: separate normals.
    ExpectNear(NormalAt(l_pMesh, 1, 1), l_vFloor);
    // Corner 0 of the wall is the same vertex 1 as the floor's corner 1 above.
    ExpectNear(NormalAt(l_pMesh, 2, 0), l_vWall);
    Free(l_pMesh);
  }
}

// Follows one triangle with colours and two texture sets into the buffers. No vertex is merged or
// reordered, so the buffers can be compared with the input in its own order.
TEST(MeshPrepArrays, ColoursBecomeBytesAndTextureSetsFollowTheFirstVertex) {
  MdlNodeTriMesh *l_pMesh =
      MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, 1, {0, 1, 2}}});
  MdlNodeTriMesh_PostProcess *l_pData = l_pMesh->m_pPostProcess;
  for (const Vector &r_colour :
       {Vector{0.5f, 1.0f, 0.0f}, Vector{1.5f, 0.25f, 0.999f},
        Vector{0, 0, 0}}) {
    l_pData->m_colors.Add(r_colour);
  }
  for (int i = 0; i < 3; ++i) {
    // Set 0 varies in x and set 1 in y, so a buffer filled from the wrong set shows up in the
    // values.
    l_pData->m_tverts[0].Add(Vector{0.1f * static_cast<float>(i), 0.5f, 0.0f});
    l_pData->m_tverts[1].Add(Vector{0.0f, 0.2f * static_cast<float>(i), 0.0f});
  }
  // Lightmapped without its own indices: set 1 is indexed like set 0.
  l_pMesh->m_nLightmapped = 1;
  MeshPrepare(l_pMesh);
  ASSERT_EQ(l_pMesh->m_nVertexCount, 3);
  const uint8_t *l_pColours = static_cast<const uint8_t *>(
      RequestPoolGetData(l_pMesh->m_nColorBuffer, 8));
  ASSERT_NE(l_pColours, nullptr);
  // Four bytes per vertex, the last being 255. The others fit c * 255 + 0.5 cut to a whole number
  // and then to its low byte: 0.5 gives 128, 0.25 gives 64, and 1.5 gives 383, whose low byte is
  // 127. A value above 1 is thus not held at 255.
  const uint8_t l_aExpected[12] = {128, 255, 0, 255, 127, 64,
                                   255, 255, 0, 0,   0,   255};
  EXPECT_EQ(std::memcmp(l_pColours, l_aExpected, sizeof(l_aExpected)), 0);
  EXPECT_EQ(l_pMesh->m_nTextureSetCount, 2);
  const float *l_pSet1 = static_cast<const float *>(
      RequestPoolGetData(l_pMesh->m_aTextureBuffers[1], 8));
  ASSERT_NE(l_pSet1, nullptr);
  // Two floats per vertex, so 2 * 2 + 1 is the second coordinate of vertex 2: 0.2 * 2 = 0.4. The
  // value is reached through the indices of set 0.
  EXPECT_FLOAT_EQ(l_pSet1[2 * 2 + 1], 0.4f);
  EXPECT_FLOAT_EQ(l_pMesh->m_fSurfaceArea, 0.5f);
  EXPECT_TRUE(MeshScratch().m_texIndices[0].IsEmpty());
  Free(l_pMesh);
}

// A unit cube centred on the origin, flat-shaded, two outward triangles per
// side.
MdlNodeTriMesh *MakeCube() {
  // The corners are numbered by their bits: bit 0 chooses x, bit 1 y and bit 2 z. Corner 5, binary
  // 101, is (0.5, -0.5, 0.5).
  std::vector<Vector> l_verts;
  for (int i = 0; i < 8; ++i) {
    l_verts.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                       (i & 4) ? 0.5f : -0.5f});
  }
  // Each row walks round one side counter-clockwise as seen from outside. For {0, 2, 3, 1} the
  // normal comes out as (0, 0, -1); reversing a row would turn its planes inward and fail the
  // distance check.
  const int32_t l_aQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<FaceSpec> l_faces;
  for (const int32_t(&r_quad)[4] : l_aQuads) {
    // The side is cut along the diagonal from its first to its third corner, so {0, 2, 3, 1} gives
    // 0-2-3 and 0-3-1. Group 0 keeps the normals of neighbouring sides apart.
    l_faces.push_back({{r_quad[0], r_quad[1], r_quad[2]}, 0, {}});
    l_faces.push_back({{r_quad[0], r_quad[2], r_quad[3]}, 0, {}});
  }
  return MakeMesh(l_verts, l_faces);
}

// Checks a closed mesh whose numbers can be worked out by hand. Six sides with 4 corners make 24
// vertices, 12 triangles make 36 indices, and at two bytes each these take 72 bytes.
TEST(MeshPrepCube, IndexBufferPlanesAndAdjacency) {
  // The pool is shared by the whole program, so only the difference from this count says anything
  // about the cube.
  const int32_t l_nLiveBefore = RequestPool().LiveRequests();
  MdlNodeTriMesh *l_pMesh = MakeCube();
  MeshPrepare(l_pMesh);
  // Flat sides: the two triangles of a side share their diagonal, the sides
  // share nothing.
  EXPECT_EQ(l_pMesh->m_nVertexCount, 24);
  ASSERT_EQ(l_pMesh->m_faces.Num(), 12);
  EXPECT_EQ(l_pMesh->m_nPrimitiveKind, MdlNodeTriMesh::kPrimitiveTriangles);
  EXPECT_EQ(l_pMesh->m_indexArrays.Num(), 0);
  ASSERT_EQ(l_pMesh->m_indexBuffers.Num(), 1);
  ASSERT_EQ(l_pMesh->m_indexArrayLengths.Num(), 1);
  EXPECT_EQ(l_pMesh->m_indexArrayLengths[0], 36);
  EXPECT_EQ(l_pMesh->m_nLeftoverBuffer, kNoRequest);
  EXPECT_EQ(RequestPool().GetSize(l_pMesh->m_indexBuffers[0]), 72);
  const uint16_t *l_pIndices = static_cast<const uint16_t *>(
      RequestPoolGetData(l_pMesh->m_indexBuffers[0], 8));
  const float *l_pPositions = static_cast<const float *>(
      RequestPoolGetData(l_pMesh->m_nVertexBuffer, 8));
  ASSERT_NE(l_pIndices, nullptr);
  ASSERT_NE(l_pPositions, nullptr);
  for (int32_t f = 0; f < 12; ++f) {
    SCOPED_TRACE(f);
    const MaxFace &l_face = l_pMesh->m_faces[f];
    // The plane is stored so that normal · point + distance = 0: the corners have a dot product of
    // 0.5 with the outward normal, hence -0.5.
    EXPECT_FLOAT_EQ(l_face.m_fPlaneDistance, -0.5f);
    for (int c = 0; c < 3; ++c) {
      // The buffer holds the faces' own vertex numbers, narrowed to 16 bits, three per face in
      // face order.
      EXPECT_EQ(l_pIndices[f * 3 + c],
                static_cast<uint16_t>(l_face.m_aVertexIndices[c]));
      // Every corner lies on its face's plane, facing out.
      const float *l_p = l_pPositions + l_face.m_aVertexIndices[c] * 3;
      EXPECT_FLOAT_EQ(
          DotProduct(l_face.m_vPlaneNormal, {l_p[0], l_p[1], l_p[2]}), 0.5f);
      // A closed cube: each edge has exactly one neighbour, which names this
      // face back.
      const int16_t l_nAdjacent = l_face.m_aAdjacentFaces[c];
      // The number is used as an index into the faces below, so a negative one has to stop the
      // test here.
      ASSERT_GE(l_nAdjacent, 0);
      ASSERT_NE(l_nAdjacent, f);
      const int16_t *l_aBack = l_pMesh->m_faces[l_nAdjacent].m_aAdjacentFaces;
      EXPECT_TRUE(l_aBack[0] == f || l_aBack[1] == f || l_aBack[2] == f);
    }
  }
  EXPECT_FLOAT_EQ(l_pMesh->m_fSurfaceArea, 6.0f);
  // The farthest corner from the centre is at (0.5, 0.5, 0.5): sqrt(3 * 0.25) = sqrt(0.75).
  EXPECT_FLOAT_EQ(l_pMesh->m_fRadius, std::sqrt(0.75f));
  ExpectNear(l_pMesh->m_vBoundsMin, {-0.5f, -0.5f, -0.5f});
  // Positions, normals, colours and the one index request.
  EXPECT_EQ(RequestPool().LiveRequests(), l_nLiveBefore + 4);
  // Prepared once: a second finish leaves the node as it is.
  MeshPrepare(l_pMesh);
  EXPECT_EQ(RequestPool().LiveRequests(), l_nLiveBefore + 4);
  Free(l_pMesh);
  // Deleting the node gives back its four requests.
  EXPECT_EQ(RequestPool().LiveRequests(), l_nLiveBefore);
}

// Welding renumbers the vertices, so data kept per vertex has to be moved with them. Read vertices
// 3, 1, 2, 0 become 0, 1, 2, 3. The dangly and animated meshes are prepared by FinishReading, the
// skin later by PrepareSkinMesh.
TEST(MeshPrepKinds, DanglyAnimatedAndSkinMeshesCarryTheirDataInWeldedOrder) {
  const std::vector<Vector> l_verts = {
      {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  // First use gives the welded order: read vertices 3, 1, 2, 0.
  const std::vector<FaceSpec> l_faces = {{{3, 1, 2}, 1, {}},
                                         {{2, 1, 0}, 1, {}}};
  {
    SCOPED_TRACE("dangly");
    MdlNodeTriMesh *l_pMesh = MakeMesh(l_verts, l_faces, kMdlNodeDanglyMesh);
    MdlNodeDanglyMesh *l_pDangly = l_pMesh->AsDanglyMesh();
    for (float l_f : {0.0f, 1.0f, 2.0f, 3.0f}) {
      // Each constraint equals the number of its read vertex, so the value found after welding
      // tells which vertex it came from.
      l_pDangly->m_constraints.Add(l_f);
    }
    l_pMesh->FinishReading();
    ASSERT_EQ(l_pMesh->m_nVertexCount, 4);
    ASSERT_EQ(l_pDangly->m_constraints.Num(), 4);
    EXPECT_EQ(l_pDangly->m_constraints[0], 3.0f);
    EXPECT_EQ(l_pDangly->m_constraints[3], 0.0f);
    // A dangly mesh that read no colours ends without a colour buffer.
    EXPECT_EQ(l_pMesh->m_nColorBuffer, kNoRequest);
    EXPECT_EQ(l_pMesh->m_pPostProcess, nullptr);
    Free(l_pMesh);
  }
  {
    SCOPED_TRACE("animmesh");
    MdlNodeTriMesh *l_pMesh = MakeMesh(l_verts, l_faces, kMdlNodeAnimMesh);
    MdlNodeAnimMesh *l_pAnim = l_pMesh->AsAnimMesh();
    // Two samples: the second lifts every vertex to z = 2.
    for (int s = 0; s < 2; ++s) {
      for (const Vector &r_v : l_verts) {
        // The input runs sample by sample: the four vertices at z = 0, then the same four at z =
        // 2.
        l_pAnim->m_animVerts.Add(
            Vector{r_v.x, r_v.y, 2.0f * static_cast<float>(s)});
      }
    }
    l_pMesh->FinishReading();
    ASSERT_EQ(l_pMesh->m_nVertexCount, 4);
    ASSERT_NE(l_pAnim->m_pPreparedVerts, nullptr);
    // Vertex by vertex, both samples of one vertex together: welded vertex 0 is
    // read vertex 3.
    ExpectNear(l_pAnim->m_pPreparedVerts[0], {1, 1, 0});
    ExpectNear(l_pAnim->m_pPreparedVerts[1], {1, 1, 2});
    // The index is welded vertex * samples + sample. Welded vertex 3 is read vertex 0, here in its
    // second sample, so its origin appears lifted to z = 2.
    ExpectNear(l_pAnim->m_pPreparedVerts[3 * 2 + 1], {0, 0, 2});
    // The read vertices all lie in z = 0, so this maximum can come only from the second sample:
    // the bounds cover the animation.
    EXPECT_FLOAT_EQ(l_pMesh->m_vBoundsMax.z, 2.0f);
    EXPECT_TRUE(l_pAnim->m_animVerts.IsEmpty());
    Free(l_pMesh);
  }
  {
    SCOPED_TRACE("skin");
    MdlNodeTriMesh *l_pMesh = MakeMesh(l_verts, l_faces, kMdlNodeSkin);
    MdlNodeSkin *l_pSkin = l_pMesh->AsSkin();
    for (int i = 0; i < 4; ++i) {
      SkinVertexWeight l_weight;
      l_weight.m_aWeights[0] = static_cast<float>(i);
      l_pSkin->m_weights.Add(l_weight);
      // Colours are supplied on purpose, so that the missing colour buffer checked below is not
      // merely due to having none to copy.
      l_pMesh->m_pPostProcess->m_colors.Add(Vector{0.5f, 0.5f, 0.5f});
    }
    // The finish only smooths: the rest waits for bone binding.
    l_pMesh->FinishReading();
    EXPECT_EQ(l_pMesh->m_nVertexCount, 0);
    // The reading data must survive this first step, because PrepareSkinMesh still builds the
    // arrays from it.
    ASSERT_NE(l_pMesh->m_pPostProcess, nullptr);
    ASSERT_TRUE(PrepareSkinMesh(l_pMesh));
    ASSERT_EQ(l_pMesh->m_nVertexCount, 4);
    ASSERT_EQ(l_pSkin->m_weights.Num(), 4);
    EXPECT_EQ(l_pSkin->m_weights[0].m_aWeights[0], 3.0f);
    EXPECT_EQ(l_pSkin->m_weights[3].m_aWeights[0], 0.0f);
    // The last corner of the second face was read vertex 0, which is welded vertex 3.
    EXPECT_EQ(l_pMesh->m_faces[1].m_aVertexIndices[2], 3);
    EXPECT_EQ(l_pMesh->m_indexBuffers.Num(), 1);
    EXPECT_NE(l_pMesh->m_nNormalBuffer, kNoRequest);
    EXPECT_EQ(l_pMesh->m_nColorBuffer, kNoRequest);
    EXPECT_EQ(l_pMesh->m_pPostProcess, nullptr);
    // Prepared once: a second binding finds the vertices there.
    ASSERT_TRUE(PrepareSkinMesh(l_pMesh));
    EXPECT_EQ(l_pMesh->m_indexBuffers.Num(), 1);
    Free(l_pMesh);
  }
}

// Each case starts from a valid triangle and spoils one thing. The preparation must then count one
// failure and leave the node without vertices, faces, index buffers or reading data, and the pool
// as it was.
TEST(MeshPrepRefusals, BadIndicesAndOversizedMeshesFailWithNothingLeft) {
  const std::vector<Vector> l_tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  struct Case {
    const char *m_pName;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*m_pSpoil)(MdlNodeTriMesh *);
  };
  const Case l_aCases[] = {
      {"vertex index past the list",
       [](MdlNodeTriMesh *a_pMesh) {
         // Three vertices are numbered 0 to 2, so 3 is the first number past the list.
         a_pMesh->m_pPostProcess->m_faces[0].m_aVertexIndices[2] = 3;
       }},
      {"negative vertex index",
       [](MdlNodeTriMesh *a_pMesh) {
         a_pMesh->m_pPostProcess->m_faces[0].m_aVertexIndices[0] = -1;
       }},
      {"texture vertex past the list",
       [](MdlNodeTriMesh *a_pMesh) {
         // With a single texture vertex only index 0 is valid; corner 1 is then pointed at 1.
         a_pMesh->m_pPostProcess->m_tverts[0].Add(Vector{0, 0, 0});
         a_pMesh->m_pPostProcess->m_faces[0].m_aTextureVertexIndices[1] = 1;
       }},
      {"fewer colours than vertices",
       [](MdlNodeTriMesh *a_pMesh) {
         // One colour for three vertices is refused, whereas a mesh with no colours, like the
         // cube, is prepared.
         a_pMesh->m_pPostProcess->m_colors.Add(Vector{1, 1, 1});
       }},
      {"fewer texture index triples than faces",
       [](MdlNodeTriMesh *a_pMesh) {
         a_pMesh->m_pPostProcess->m_faces.Add(
             a_pMesh->m_pPostProcess->m_faces[0]);
         // There are now two faces but one index triple for set 1.
         MeshScratch().m_texIndices[1].Add(Vector{0, 0, 0});
       }},
      {"read index array past the vertices",
       [](MdlNodeTriMesh *a_pMesh) {
         // The strip's last entry names a fourth vertex that the triangle does not have.
         const uint32_t l_aStrip[] = {0, 1, 2, 3};
         a_pMesh->AddIndexArray(l_aStrip, 4);
       }},
      {"more unique vertices than 16-bit numbers",
       [](MdlNodeTriMesh *a_pMesh) {
         MdlNodeTriMesh_PostProcess *l_pData = a_pMesh->m_pPostProcess;
         // Each face brings three vertices of its own, so none can be welded. The <= carries the
         // total past the limit even when the limit is a multiple of 3: for a limit of 9, f runs
         // to 3 and four faces give 12 vertices, where < would stop at exactly 9.
         for (int32_t f = 1; f * 3 <= kMeshPrepMaxVertices; ++f) {
           MaxFace_PostProcess l_face;
           for (int c = 0; c < 3; ++c) {
             // Read before the Add below, the count is the index the new vertex is about to get.
             l_face.m_aVertexIndices[c] = l_pData->m_verts.Num();
             l_pData->m_verts.Add(
                 Vector{static_cast<float>(f), static_cast<float>(c), 0.0f});
           }
           l_pData->m_faces.Add(l_face);
         }
       }},
  };
  const int32_t l_nLiveBefore = RequestPool().LiveRequests();
  for (const Case &r_case : l_aCases) {
    SCOPED_TRACE(r_case.m_pName);
    MdlNodeTriMesh *l_pMesh = MakeMesh(l_tri, {{{0, 1, 2}, 1, {}}});
    r_case.m_pSpoil(l_pMesh);
    // The failure count runs on through the program, so the case looks at the step of one.
    const int32_t l_nFailures = MeshPrepFailures();
    MeshPrepare(l_pMesh);
    EXPECT_EQ(MeshPrepFailures(), l_nFailures + 1);
    EXPECT_EQ(l_pMesh->m_nVertexCount, 0);
    EXPECT_EQ(l_pMesh->m_faces.Num(), 0);
    EXPECT_EQ(l_pMesh->m_indexBuffers.Num(), 0);
    EXPECT_EQ(l_pMesh->m_pPostProcess, nullptr);
    EXPECT_EQ(RequestPool().LiveRequests(), l_nLiveBefore);
    // A refused mesh must empty the scratch as well; the fifth case is the one that put a triple
    // into this set.
    EXPECT_TRUE(MeshScratch().m_texIndices[1].IsEmpty());
    Free(l_pMesh);
  }
  // A mesh with no faces is no failure: it simply has nothing to draw.
  MdlNodeTriMesh *l_pEmpty = MakeMesh(l_tri, {});
  const int32_t l_nFailures = MeshPrepFailures();
  MeshPrepare(l_pEmpty);
  EXPECT_EQ(MeshPrepFailures(), l_nFailures);
  EXPECT_EQ(l_pEmpty->m_nVertexCount, 0);
  EXPECT_EQ(l_pEmpty->m_nVertexBuffer, kNoRequest);
  Free(l_pEmpty);
}

// The extension string the faked driver answers.
const char *g_pFakeExtensions = "";

// Stands in for the driver's glGetString. A GL function pointer carries no state of its own, so
// the answer comes from the global above; queries for other names get null.
const GLubyte *FakeGetString(GLenum a_nName) {
  return a_nName == GL_EXTENSIONS
             ? reinterpret_cast<const GLubyte *>(g_pFakeExtensions)
             : nullptr;
}

// Capabilities detected from a_pExtensions, as a driver offering them gives.
void DetectFaked(const char *a_pExtensions) {
  qdv::gl::Dispatch *l_pBefore = &qdv::gl::GL();
  // The table is a copy with one entry replaced, so the other calls still go where they went
  // before.
  qdv::gl::Dispatch l_table = *l_pBefore;
  l_table.glGetString = &FakeGetString;
  g_pFakeExtensions = a_pExtensions;
  qdv::gl::SetActiveDispatch(&l_table);
  // What the previous case detected is dropped first; the result of this detection stays in force
  // after the function returns.
  ResetGLCapabilities();
  DetectGLExtensions();
  // The replaced table is a local variable and must be uninstalled before it goes out of scope. If
  // the driver's table was active, null is passed instead of its address.
  qdv::gl::SetActiveDispatch(
      l_pBefore == &qdv::gl::DriverDispatch() ? nullptr : l_pBefore);
}

// The rows need both conditions at once, a driver offering the extensions of the shader path and a
// bump map named in the texture's info text. Each further case takes away one of the two, and the
// name NULL counts as no bump map.
TEST(MeshPrepTangents, OnlyABumpMappedMeshOnTheShaderPathGetsIdentityRows) {
  const char *l_pShaderPath = "GL_EXT_bgra GL_ARB_multitexture "
                              "GL_NV_register_combiners "
                              "GL_EXT_texture_cube_map GL_NV_vertex_program";
  struct Case {
    const char *m_pName;
    const char *m_pExtensions;
    const char *m_pTextureInfo;
    bool m_bRows;
  };
  const Case l_aCases[] = {
      {"shader path and bump map", l_pShaderPath, "bumpmaptexture hull_bump\n",
       true},
      {"no shader path", "GL_EXT_bgra GL_ARB_multitexture",
       "bumpmaptexture hull_bump\n", false},
      {"no bump map", l_pShaderPath, "envmaptexture hull_env\n", false},
      {"bump map NULL", l_pShaderPath, "bumpmaptexture NULL\n", false},
  };
  for (const Case &r_case : l_aCases) {
    SCOPED_TRACE(r_case.m_pName);
    // A fresh installation per case keeps the hull.txi of one case from being read by the next.
    qdv::test::TempInstall l_install;
    ASSERT_TRUE(l_install.WriteFile("hull.txi", r_case.m_pTextureInfo));
    DetectFaked(r_case.m_pExtensions);
    const int32_t l_nTextures = GetTextureRegistry().Num();
    const int32_t l_nLiveBefore = RequestPool().LiveRequests();
    MdlNodeTriMesh *l_pMesh =
        MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}, 1, {}}});
    // The mesh reaches the info text through this name: texture "hull" belongs with hull.txi.
    std::strcpy(l_pMesh->m_aTextureNames[0], "hull");
    MeshPrepare(l_pMesh);
    ASSERT_EQ(l_pMesh->m_nVertexCount, 3);
    // The temporary material took its textures with it.
    EXPECT_EQ(GetTextureRegistry().Num(), l_nTextures);
    for (int l_nRow = 0; l_nRow < 3; ++l_nRow) {
      const RequestHandle l_nHandle = l_pMesh->m_aFurtherBuffers[0][l_nRow];
      if (!r_case.m_bRows) {
        EXPECT_EQ(l_nHandle, kNoRequest);
        continue;
      }
      const float *l_pRows =
          l_nHandle != kNoRequest
              ? static_cast<const float *>(RequestPoolGetData(l_nHandle, 8))
              : nullptr;
      ASSERT_NE(l_pRows, nullptr);
      for (int32_t v = 0; v < 3; ++v) {
        for (int k = 0; k < 3; ++k) {
          // Three floats per vertex, and the buffer for row r holds axis r for each vertex: row 1
          // is (0, 1, 0) three times.
          EXPECT_EQ(l_pRows[v * 3 + k], k == l_nRow ? 1.0f : 0.0f);
        }
      }
    }
    Free(l_pMesh);
    EXPECT_EQ(RequestPool().LiveRequests(), l_nLiveBefore);
  }
  // The capabilities are global, so later tests would otherwise run with those of the last faked
  // driver.
  ResetGLCapabilities();
  ReleaseEmptyTexture();
}

} // namespace meshprep_test
