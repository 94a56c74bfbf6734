/*
 * Turns the faces, vertices and texture coordinates read for a model mesh node into welded vertex
 * arrays and 16-bit index requests. A finish routine first smooths the normals, then WeldAndBuild
 * runs the weld from the node's routine table, then face planes, index requests and arrays are
 * made, and the reading data is released last. Skins split this path: SkinFinish smooths,
 * PrepareSkinMesh does the rest. Texture indices and face tags arrive through one shared scratch,
 * which releasing a mesh empties. A failing step calls Refuse, which undoes the work and raises
 * the counter that reports it.
 */
#include "lumarin/meshprep.h"

#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "lumarin/glcaps.h"
#include "lumarin/material.h"
#include "lumarin/requestpool.h"
#include "lumarin/vendorshaders.h"
#include "lumarin/vertexarrays.h"
#include "tavbase/tavreslog.h"

namespace meshprep_cpp {

// Request kinds of the prepared arrays and of the index requests.
constexpr int kArrayKind = 66;
constexpr int kIndexKind = 2;
// An animated mesh holds one position per vertex and sample: beyond this many
// entries the sample counts of the file are not believed.
constexpr int64_t kMaxSampleEntries = int64_t{1} << 24;

// Grows by one with each refusal. The routine table's weld entry hands back no result, so RunWeld
// compares this count before and after the call to learn whether the weld failed.
int32_t g_nFailures = 0;

// Drops everything the preparation made so far and the reading data, and counts
// the refusal.
bool Refuse(MdlNodeTriMesh *a_pNode, const char *a_pReason) {
  TavResLog("Model node %s: mesh refused: %s", a_pNode->m_aName, a_pReason);
  ++g_nFailures;
  for (int32_t i = 0; i < a_pNode->m_indexBuffers.Num(); ++i) {
    ForgetStaticArray(a_pNode->m_indexBuffers[i]);
    RequestPoolFreeChecked(a_pNode->m_indexBuffers[i]);
  }
  a_pNode->m_indexBuffers.SetCount(0);
  for (int32_t i = 0; i < a_pNode->m_indexArrays.Num(); ++i) {
    delete[] a_pNode->m_indexArrays[i];
  }
  a_pNode->m_indexArrays.SetCount(0);
  a_pNode->m_indexArrayLengths.SetCount(0);
  // Every request handle the node can hold from this preparation, apart from the index requests
  // freed above. A new buffer added to the node belongs in this list too, or a refusal would leave
  // it allocated.
  RequestHandle *l_aHandles[] = {
      &a_pNode->m_nVertexBuffer,         &a_pNode->m_nNormalBuffer,
      &a_pNode->m_nColorBuffer,          &a_pNode->m_aTextureBuffers[0],
      &a_pNode->m_aTextureBuffers[1],    &a_pNode->m_aTextureBuffers[2],
      &a_pNode->m_aTextureBuffers[3],    &a_pNode->m_aFurtherBuffers[0][0],
      &a_pNode->m_aFurtherBuffers[0][1], &a_pNode->m_aFurtherBuffers[0][2]};
  // Resetting each handle to kNoRequest keeps a second refusal of the same node from freeing a
  // request twice.
  for (RequestHandle *l_pHandle : l_aHandles) {
    ForgetStaticArray(*l_pHandle);
    RequestPoolFreeChecked(*l_pHandle);
    *l_pHandle = kNoRequest;
  }
  // A zero count marks the node as not prepared: the finish routines test it on entry, and the
  // tangent and area steps do nothing when they see it.
  a_pNode->m_nVertexCount = 0;
  a_pNode->m_nTextureSetCount = 0;
  a_pNode->m_faces.SetCount(0);
  // An animated mesh also owns the two prepared sample arrays and its read sample lists, so it
  // needs the wider release. Both branches end in MeshRelease, so the reading data is gone
  // afterwards and callers must return without touching it.
  if (MdlNodeAnimMesh *l_pAnim = a_pNode->AsAnimMesh()) {
    delete[] l_pAnim->m_pPreparedVerts;
    delete[] l_pAnim->m_pPreparedTVerts;
    l_pAnim->m_pPreparedVerts = nullptr;
    l_pAnim->m_pPreparedTVerts = nullptr;
    AnimMeshRelease(a_pNode);
  } else {
    MeshRelease(a_pNode);
  }
  // The constant false lets a caller write "return Refuse(...)" and pass the failure straight up.
  return false;
}

// -0.0f compares equal to 0.0f, so both come back as plain 0.0f; any other value passes through
// unchanged.
float CleanZero(float a_f) { return a_f == 0.0f ? 0.0f : a_f; }

uint32_t FloatBits(float a_f) {
  // -0 and 0 are equal records: they must hash alike.
  const float l_f = CleanZero(a_f);
  uint32_t l_nBits = 0;
  // Copies the bit pattern instead of casting a pointer, which would break the aliasing rules.
  std::memcpy(&l_nBits, &l_f, sizeof(l_nBits));
  return l_nBits;
}

// Folds the three components into a running hash. The order counts, so (1, 2, 3) and (3, 2, 1)
// normally land in different buckets.
uint64_t HashVector(uint64_t a_nHash, const Vector &a_v) {
  for (float l_f : {a_v.x, a_v.y, a_v.z}) {
    a_nHash = (a_nHash ^ FloatBits(l_f)) * 0x100000001B3ull;
  }
  return a_nHash;
}

// Covers the same fields as NodeVertexEqual. Any field hashed here must also be compared there,
// otherwise equal records would fall into different buckets and never be welded. The reverse is
// harmless: a weight that only a kind's own equality compares merely lets unequal records share a
// bucket.
uint64_t HashRecord(const NodeVertex &a_vertex) {
  uint64_t l_nHash = HashVector(0xCBF29CE484222325ull, a_vertex.m_vPosition);
  for (const Vector &r_coords : a_vertex.m_aTextureCoords) {
    l_nHash = HashVector(l_nHash, r_coords);
  }
  l_nHash = HashVector(l_nHash, a_vertex.m_vNormal);
  l_nHash = HashVector(l_nHash, a_vertex.m_vColor);
  return (l_nHash ^ a_vertex.m_nFaceTag) * 0x100000001B3ull;
}

// Fills a corner record from the reading data; false when an index lies past
// its list.
bool BuildCorner(MdlNodeTriMesh *a_pNode, int32_t a_nFace, int a_nCorner,
                 const List<int32_t> &a_tags, NodeVertex &r_vertex) {
  MdlNodeTriMesh_PostProcess *l_pData = a_pNode->m_pPostProcess;
  const MaxFace_PostProcess &l_face = l_pData->m_faces[a_nFace];
  const int32_t l_nVertex = l_face.m_aVertexIndices[a_nCorner];
  if (l_nVertex < 0 || l_nVertex >= l_pData->m_verts.Num()) {
    return Refuse(a_pNode, "a face names a vertex past the vertex list");
  }
  // Fields left unset below, such as the coordinates of an empty texture set or the colour of a
  // mesh without colours, keep the values the fresh record came with, so they do not keep corners
  // of one mesh apart.
  r_vertex.m_vPosition = l_pData->m_verts[l_nVertex];
  r_vertex.m_nTextureSetMask = 0;
  // An empty coordinate list means the mesh lacks that set, and its indices are then not looked
  // at. Since this depends on the node and not on the corner, all corners of a mesh end up with
  // the same mask.
  for (int l_nSet = 0; l_nSet < MdlNodeTriMesh::kTextureSets; ++l_nSet) {
    const List<Vector> &l_coords = l_pData->m_tverts[l_nSet];
    if (l_coords.Num() == 0) {
      continue;
    }
    // The twelve indices lie set by set, three corners each: corner 1 of set 2 is entry 2 * 3 + 1
    // = 7.
    const int32_t l_nIndex =
        l_face.m_aTextureVertexIndices[l_nSet * 3 + a_nCorner];
    if (l_nIndex < 0 || l_nIndex >= l_coords.Num()) {
      return Refuse(a_pNode, "a face names a texture vertex past its list");
    }
    r_vertex.m_aTextureCoords[l_nSet] = l_coords[l_nIndex];
    r_vertex.m_nTextureSetMask =
        static_cast<uint8_t>(r_vertex.m_nTextureSetMask | (1u << l_nSet));
  }
  // The slot was stored by ComputeSmoothedNormals, which must therefore run before any weld. It
  // numbers an entry of m_further, so corners smoothed together carry the same normal and can
  // weld.
  const int32_t l_nSlot = l_face.m_aThirdIndices[a_nCorner];
  if (l_nSlot < 0 || l_nSlot >= l_pData->m_further.Num()) {
    return Refuse(a_pNode, "a corner has no smoothed normal");
  }
  r_vertex.m_vNormal = l_pData->m_further[l_nSlot];
  if (l_pData->m_colors.Num() > 0) {
    if (l_nVertex >= l_pData->m_colors.Num()) {
      return Refuse(a_pNode, "a vertex has no colour");
    }
    r_vertex.m_vColor = l_pData->m_colors[l_nVertex];
  }
  // Only the low byte of the tag is kept, so a tag of 258 becomes 2. Faces beyond the end of the
  // tag list get 0. The tag takes part in equality and so keeps faces of different tags from
  // sharing vertices.
  r_vertex.m_nFaceTag =
      a_nFace < a_tags.Num() ? static_cast<uint8_t>(a_tags[a_nFace] & 0xFF) : 0;
  return true;
}

// Appends a unique vertex; false (refused) past the node's 16-bit vertex
// numbers.
bool AppendVertex(MdlNodeTriMesh *a_pNode, NodeVertex *a_pVertex,
                  int32_t &r_nNumber) {
  // Takes ownership of the record: it goes into m_nodeVertices or is deleted here, so the caller
  // must not delete it after a failure. The number handed back is its position in that list, which
  // is also its place in the finished arrays.
  MdlNodeTriMesh_PostProcess *l_pData = a_pNode->m_pPostProcess;
  if (l_pData->m_nodeVertices.Num() >= kMeshPrepMaxVertices) {
    delete a_pVertex;
    return Refuse(a_pNode, "more unique vertices than 16-bit numbers address");
  }
  r_nNumber = l_pData->m_nodeVertices.Add(a_pVertex);
  if (r_nNumber < 0) {
    delete a_pVertex;
    return Refuse(a_pNode, "the vertex list cannot grow");
  }
  return true;
}

// One MaxFace per read face, carrying its surface id: the welded numbers go
// there.
bool MatchFaceRecords(MdlNodeTriMesh *a_pNode) {
  const List<MaxFace_PostProcess> &l_read = a_pNode->m_pPostProcess->m_faces;
  // Trims surplus records from the end and grows the list when it is short, so that record f
  // always stands for read face f. The welds write through that index and ComputeFacePlanes
  // refuses a mesh whose two lists differ in length.
  while (a_pNode->m_faces.Num() > l_read.Num()) {
    a_pNode->m_faces.RemoveAt(a_pNode->m_faces.Num() - 1);
  }
  if (a_pNode->m_faces.Num() < l_read.Num() &&
      !a_pNode->m_faces.SetCount(l_read.Num())) {
    return Refuse(a_pNode, "the face list cannot grow");
  }
  for (int32_t i = 0; i < l_read.Num(); ++i) {
    a_pNode->m_faces[i].m_nSurfaceId = l_read[i].m_nSurfaceId;
  }
  return true;
}

// The weld of the kinds that share a corner with any equal vertex appended
// before it. The maker fills a new record for a corner and says whether it
// could; equality is the kind's own.
template <class RECORD, class MAKE, class EQUAL>
bool WeldFirstEqual(MdlNodeTriMesh *a_pNode, MAKE a_make, EQUAL a_equal) {
  if (!MatchFaceRecords(a_pNode)) {
    return false;
  }
  MdlNodeTriMesh_PostProcess *l_pData = a_pNode->m_pPostProcess;
  // Maps a record hash to the numbers of the unique vertices having it. A hash match only
  // nominates candidates; a_equal decides.
  std::unordered_map<uint64_t, std::vector<int32_t>> l_buckets;
  for (int32_t f = 0; f < l_pData->m_faces.Num(); ++f) {
    for (int c = 0; c < 3; ++c) {
      RECORD *l_pRecord = new RECORD();
      // The maker has already refused the mesh when it answers false, so the reading data is
      // released by now. Only the record, which no list owns yet, is left to clean up.
      if (!a_make(f, c, *l_pRecord)) {
        delete l_pRecord;
        return false;
      }
      std::vector<int32_t> &r_bucket = l_buckets[HashRecord(*l_pRecord)];
      int32_t l_nNumber = -1;
      // Numbers enter a bucket in ascending order, so the first equal candidate is the oldest one.
      for (int32_t l_nCandidate : r_bucket) {
        if (a_equal(
                *static_cast<RECORD *>(l_pData->m_nodeVertices[l_nCandidate]),
                *l_pRecord)) {
          l_nNumber = l_nCandidate;
          break;
        }
      }
      if (l_nNumber >= 0) {
        delete l_pRecord;
      } else {
        if (!AppendVertex(a_pNode, l_pRecord, l_nNumber)) {
          return false;
        }
        r_bucket.push_back(l_nNumber);
      }
      a_pNode->m_faces[f].m_aVertexIndices[c] = static_cast<int16_t>(l_nNumber);
    }
  }
  return true;
}

// Shares vertices more sparingly than WeldFirstEqual: a face reuses numbers from one earlier face
// only, and only if at least two of its corners match there. With faces A B C, then A C D, the
// first gets 0 1 2 and the second 0 2 3. A third face that touches them at A alone gets three new
// vertices, 4 5 6, although an equal record for A exists.
bool WeldTriMesh(MdlNodeTriMesh *a_pNode) {
  if (a_pNode->m_pPostProcess == nullptr) {
    return true;
  }
  if (!MatchFaceRecords(a_pNode)) {
    return false;
  }
  MdlNodeTriMesh_PostProcess *l_pData = a_pNode->m_pPostProcess;
  const List<int32_t> &l_tags = MeshScratch().m_mirror;
  const int32_t l_nFaces = l_pData->m_faces.Num();
  // Every corner's record and number, and the corners of earlier faces by
  // record hash.
  std::vector<NodeVertex> l_corners(static_cast<size_t>(l_nFaces) * 3);
  // Both vectors are indexed by face * 3 + corner, so dividing by 3 gives the face back: entry 7
  // is corner 1 of face 2.
  std::vector<int32_t> l_numbers(static_cast<size_t>(l_nFaces) * 3, -1);
  std::unordered_map<uint64_t, std::vector<int32_t>> l_buckets;
  for (int32_t f = 0; f < l_nFaces; ++f) {
    NodeVertex *l_pNew = &l_corners[static_cast<size_t>(f) * 3];
    uint64_t l_aHashes[3];
    // The earlier faces each new record equals a corner of, ascending.
    std::vector<int32_t> l_aFaces[3];
    for (int c = 0; c < 3; ++c) {
      if (!BuildCorner(a_pNode, f, c, l_tags, l_pNew[c])) {
        return false;
      }
      l_aHashes[c] = HashRecord(l_pNew[c]);
      auto l_it = l_buckets.find(l_aHashes[c]);
      if (l_it == l_buckets.end()) {
        continue;
      }
      for (int32_t l_nCorner : l_it->second) {
        const int32_t l_nFace = l_nCorner / 3;
        // A bucket lists corners in ascending order, so those of one face stand together and
        // looking at the last entry is enough to keep a face from being listed twice. The vote
        // count below relies on that, as each list may give a face one vote.
        if ((l_aFaces[c].empty() || l_aFaces[c].back() != l_nFace) &&
            NodeVertexEqual(l_corners[static_cast<size_t>(l_nCorner)],
                            l_pNew[c])) {
          l_aFaces[c].push_back(l_nFace);
        }
      }
    }
    // The first earlier face that at least two of the new records match.
    int32_t l_nShared = -1;
    for (int c = 0; c < 3; ++c) {
      for (int32_t l_nFace : l_aFaces[c]) {
        // The lists ascend, so once a candidate is not lower than the best face found, nothing
        // later in this list can improve on it.
        if (l_nShared >= 0 && l_nFace >= l_nShared) {
          break;
        }
        int l_nMatches = 0;
        // Counts how many of the three corners list this face. With lists {0, 4}, {4} and {}, face
        // 0 gets one vote and face 4 gets two, so face 4 is shared.
        for (const std::vector<int32_t> &r_list : l_aFaces) {
          for (int32_t l_nOther : r_list) {
            l_nMatches += l_nOther == l_nFace ? 1 : 0;
          }
        }
        if (l_nMatches >= 2) {
          l_nShared = l_nFace;
        }
      }
    }
    // Each corner takes the number of the first equal corner in the shared face. A corner without
    // a counterpart there becomes a new vertex, even if some other face holds an equal record.
    for (int c = 0; c < 3; ++c) {
      int32_t l_nNumber = -1;
      if (l_nShared >= 0) {
        for (int g = 0; g < 3 && l_nNumber < 0; ++g) {
          const size_t l_nCorner =
              static_cast<size_t>(l_nShared) * 3 + static_cast<size_t>(g);
          if (NodeVertexEqual(l_corners[l_nCorner], l_pNew[c])) {
            l_nNumber = l_numbers[l_nCorner];
          }
        }
      }
      // The record is copied to the heap because l_corners keeps its own copy for comparison with
      // later faces, while the node's list takes over the new one.
      if (l_nNumber < 0 &&
          !AppendVertex(a_pNode, new NodeVertex(l_pNew[c]), l_nNumber)) {
        return false;
      }
      l_numbers[static_cast<size_t>(f) * 3 + static_cast<size_t>(c)] =
          l_nNumber;
      a_pNode->m_faces[f].m_aVertexIndices[c] = static_cast<int16_t>(l_nNumber);
    }
    // Entered only after the whole face is numbered, so a face never finds its own corners as an
    // earlier match.
    for (int c = 0; c < 3; ++c) {
      l_buckets[l_aHashes[c]].push_back(f * 3 + c);
    }
  }
  // Faces that collapsed to an edge go, read and welded records alike, keeping
  // the order.
  int32_t l_nKept = 0;
  for (int32_t f = 0; f < l_nFaces; ++f) {
    const int16_t *l_aIndices = a_pNode->m_faces[f].m_aVertexIndices;
    // Equal numbers mean two corners took the same vertex of the shared face, which leaves no area
    // to draw.
    if (l_aIndices[0] == l_aIndices[1] || l_aIndices[1] == l_aIndices[2] ||
        l_aIndices[0] == l_aIndices[2]) {
      continue;
    }
    // Compacts in place; l_nKept never runs ahead of f, so no face is overwritten before it was
    // read. The read faces move along because ComputeFacePlanes pairs both lists by index.
    a_pNode->m_faces[l_nKept] = a_pNode->m_faces[f];
    l_pData->m_faces[l_nKept] = l_pData->m_faces[f];
    ++l_nKept;
  }
  while (a_pNode->m_faces.Num() > l_nKept) {
    a_pNode->m_faces.RemoveAt(a_pNode->m_faces.Num() - 1);
    l_pData->m_faces.RemoveAt(l_pData->m_faces.Num() - 1);
  }
  return true;
}

// Welds with the per-vertex constraint as part of equality, so two corners alike in all else but
// weighted 0.2 and 0.8 stay separate vertices. Afterwards the constraint list is rebuilt with one
// entry per unique vertex, in welded order. Nodes without reading data or of another kind pass
// untouched.
bool WeldDangly(MdlNodeTriMesh *a_pNode) {
  MdlNodeDanglyMesh *l_pDangly = a_pNode->AsDanglyMesh();
  if (a_pNode->m_pPostProcess == nullptr || l_pDangly == nullptr) {
    return true;
  }
  MdlNodeTriMesh_PostProcess *l_pData = a_pNode->m_pPostProcess;
  // Collected apart, since the weld looks constraints up by read vertex number until its last
  // corner; the node's own list may only change after that.
  List<float> l_welded;
  const bool l_bWelded = WeldFirstEqual<NodeVertexDangly>(
      a_pNode,
      [&](int32_t f, int c, NodeVertexDangly &r_vertex) {
        if (!BuildCorner(a_pNode, f, c, MeshScratch().m_mirror, r_vertex)) {
          return false;
        }
        const int32_t l_nVertex = l_pData->m_faces[f].m_aVertexIndices[c];
        // BuildCorner has already ruled out a negative number, so only the upper end needs a
        // check.
        if (l_nVertex >= l_pDangly->m_constraints.Num()) {
          return Refuse(a_pNode, "a vertex has no constraint");
        }
        r_vertex.m_fWeight = l_pDangly->m_constraints[l_nVertex];
        return true;
      },
      [](const NodeVertexDangly &a_a, const NodeVertexDangly &a_b) {
        return NodeVertexEqual(a_a, a_b) && a_a.m_fWeight == a_b.m_fWeight;
      });
  if (!l_bWelded) {
    return false;
  }
  for (int32_t i = 0; i < l_pData->m_nodeVertices.Num(); ++i) {
    // The cast holds because every record in the list was made as NodeVertexDangly by the weld
    // just above.
    if (l_welded.Add(static_cast<NodeVertexDangly *>(l_pData->m_nodeVertices[i])
                         ->m_fWeight) < 0) {
      return Refuse(a_pNode, "the constraint list cannot grow");
    }
  }
  l_pDangly->m_constraints = l_welded;
  return true;
}

// Gives each corner record its own position and texture coordinate samples, then welds by the
// plain record. The samples take no part in the comparison, so a shared vertex keeps those of the
// first corner that made it.
bool WeldAnim(MdlNodeTriMesh *a_pNode) {
  MdlNodeAnimMesh *l_pAnim = a_pNode->AsAnimMesh();
  if (a_pNode->m_pPostProcess == nullptr || l_pAnim == nullptr) {
    return true;
  }
  MdlNodeTriMesh_PostProcess *l_pData = a_pNode->m_pPostProcess;
  const int32_t l_nVerts = l_pData->m_verts.Num();
  const int32_t l_nTVerts = l_pData->m_tverts[0].Num();
  // The sample lists hold one full vertex set after another, so their length divided by the vertex
  // count gives the samples: 80 positions for 8 vertices make 10. A remainder is dropped.
  // AnimMeshFinish repeats this division to size its arrays, and the two must agree.
  const int32_t l_nSamples =
      l_nVerts > 0 ? l_pAnim->m_animVerts.Num() / l_nVerts : 0;
  const int32_t l_nTSamples =
      l_nTVerts > 0 ? l_pAnim->m_animTVerts.Num() / l_nTVerts : 0;
  return WeldFirstEqual<NodeVertexAnim>(
      a_pNode,
      [&](int32_t f, int c, NodeVertexAnim &r_vertex) {
        if (!BuildCorner(a_pNode, f, c, MeshScratch().m_mirror, r_vertex)) {
          return false;
        }
        const MaxFace_PostProcess &l_face = l_pData->m_faces[f];
        if ((l_nSamples > 0 &&
             !r_vertex.m_samplePositions.SetCapacity(l_nSamples)) ||
            (l_nTSamples > 0 &&
             !r_vertex.m_sampleTextureCoords.SetCapacity(l_nTSamples))) {
          return Refuse(a_pNode, "the sample lists cannot grow");
        }
        for (int32_t s = 0; s < l_nSamples; ++s) {
          // Sample s of vertex v is read at s * l_nVerts + v; with 8 vertices, sample 3 of vertex
          // 2 is entry 26.
          r_vertex.m_samplePositions.Add(
              l_pAnim->m_animVerts[s * l_nVerts + l_face.m_aVertexIndices[c]]);
        }
        // BuildCorner checked the set-0 index against the texture vertices.
        for (int32_t s = 0; s < l_nTSamples; ++s) {
          r_vertex.m_sampleTextureCoords.Add(
              l_pAnim->m_animTVerts[s * l_nTVerts +
                                    l_face.m_aTextureVertexIndices[c]]);
        }
        return true;
      },
      [](const NodeVertexAnim &a_a, const NodeVertexAnim &a_b) {
        return NodeVertexEqual(a_a, a_b);
      });
}

// Welds by the plain record alone and then renumbers the bone weights to match. Face tags come
// from m_ints, where SkinFinish stored them, because this weld runs in a later step than the
// reading and the shared scratch may serve another node by then.
bool WeldSkin(MdlNodeTriMesh *a_pNode) {
  MdlNodeSkin *l_pSkin = a_pNode->AsSkin();
  if (a_pNode->m_pPostProcess == nullptr || l_pSkin == nullptr) {
    return true;
  }
  MdlNodeTriMesh_PostProcess *l_pData = a_pNode->m_pPostProcess;
  List<SkinVertexWeight> l_welded;
  bool l_bGrown = true;
  const bool l_bWelded = WeldFirstEqual<NodeVertex>(
      a_pNode,
      [&](int32_t f, int c, NodeVertex &r_vertex) {
        if (!BuildCorner(a_pNode, f, c, l_pData->m_ints, r_vertex)) {
          return false;
        }
        // Refuse returns false, so a vertex without weights both drops the mesh and makes the
        // whole expression false.
        return l_pData->m_faces[f].m_aVertexIndices[c] <
                   l_pSkin->m_weights.Num() ||
               Refuse(a_pNode, "a vertex has no weights");
      },
      [&](const NodeVertex &a_a, const NodeVertex &a_b) {
        return NodeVertexEqual(a_a, a_b);
      });
  if (!l_bWelded) {
    return false;
  }
  // Weights follow the welded numbering: each unique vertex takes the weights
  // of the first corner that made it.
  std::vector<int32_t> l_first(
      static_cast<size_t>(l_pData->m_nodeVertices.Num()), -1);
  for (int32_t f = 0; f < a_pNode->m_faces.Num(); ++f) {
    for (int c = 0; c < 3; ++c) {
      const int16_t l_nNumber = a_pNode->m_faces[f].m_aVertexIndices[c];
      if (l_first[static_cast<size_t>(l_nNumber)] < 0) {
        l_first[static_cast<size_t>(l_nNumber)] =
            l_pData->m_faces[f].m_aVertexIndices[c];
      }
    }
  }
  for (int32_t l_nRead : l_first) {
    // After the first failed Add the short circuit skips the rest, and the node's old weights stay
    // untouched until the new list is complete.
    l_bGrown = l_bGrown && l_welded.Add(l_pSkin->m_weights[l_nRead]) >= 0;
  }
  if (!l_bGrown) {
    return Refuse(a_pNode, "the weight list cannot grow");
  }
  l_pSkin->m_weights = l_welded;
  return true;
}

// Runs the node's weld routine; false when it refused the mesh.
bool RunWeld(MdlNodeTriMesh *a_pNode) {
  const int32_t l_nBefore = g_nFailures;
  // Without a weld routine nothing is refused and the step counts as done, but no unique vertices
  // exist either.
  if (a_pNode->m_pRoutines->Prepare != nullptr) {
    a_pNode->m_pRoutines->Prepare(a_pNode);
  }
  return g_nFailures == l_nBefore;
}

// The stride is in bytes. The handle starts as kNoRequest, which is the value callers test to
// learn that no room was found.
RequestHandle NewArray(int32_t a_nVertices, int32_t a_nStride) {
  RequestHandle l_nHandle = kNoRequest;
  RequestPoolAllocate(0, a_nVertices * a_nStride, kArrayKind, 0, l_nHandle);
  return l_nHandle;
}

// Entry i starts at float i * a_nCount, so the count must match the stride given to NewArray: with
// 3 floats, entry 2 starts at float 6, which is byte 24 of an array with stride 12. The bounds are
// the caller's duty.
void PutFloats(RequestHandle a_nHandle, int32_t a_nIndex,
               const float *a_pValues, int a_nCount) {
  float *l_pData = static_cast<float *>(RequestPoolGetData(a_nHandle, 0));
  std::memcpy(l_pData +
                  static_cast<size_t>(a_nIndex) * static_cast<size_t>(a_nCount),
              a_pValues, sizeof(float) * static_cast<size_t>(a_nCount));
}

// Rounds to the nearest step and wraps around instead of clamping: 0.5 gives 128, 1.0 gives 255,
// 2.0 gives 510 - 256 = 254, and -1.0 gives -254 + 256 = 2. Infinite and NaN components give 0.
// The value is brought into 0 to 255 before the cast because converting an out-of-range float to
// an integer is undefined.
uint8_t ColourByte(float a_fComponent) {
  const float l_fScaled = std::trunc(a_fComponent * 255.0f + 0.5f);
  if (!std::isfinite(l_fScaled)) {
    return 0;
  }
  float l_fByte = std::fmod(l_fScaled, 256.0f);
  if (l_fByte < 0.0f) {
    l_fByte += 256.0f;
  }
  return static_cast<uint8_t>(l_fByte);
}

// Positions, normals, colours when asked, and the texture sets of the first
// vertex, from the unique vertices.
bool FillArrays(MdlNodeTriMesh *a_pNode, bool a_bColours) {
  const List<NodeVertex *> &l_vertices =
      a_pNode->m_pPostProcess->m_nodeVertices;
  const int32_t l_nCount = l_vertices.Num();
  // No unique vertices means no arrays at all; the handles stay as they were.
  if (l_nCount == 0) {
    return true;
  }
  a_pNode->m_nVertexBuffer = NewArray(l_nCount, 12);
  a_pNode->m_nNormalBuffer = NewArray(l_nCount, 12);
  if (a_bColours) {
    a_pNode->m_nColorBuffer = NewArray(l_nCount, 4);
  }
  if (a_pNode->m_nVertexBuffer == kNoRequest ||
      a_pNode->m_nNormalBuffer == kNoRequest ||
      (a_bColours && a_pNode->m_nColorBuffer == kNoRequest)) {
    return Refuse(a_pNode, "no room for the vertex arrays");
  }
  // One vertex can speak for all, since BuildCorner derives the mask from which coordinate lists
  // the mesh has.
  const uint8_t l_nMask = l_vertices[0]->m_nTextureSetMask;
  // Present sets are packed into the lowest slots, and l_aSets remembers where each came from. A
  // mask of binary 101 puts set 0 in slot 0 and set 2 in slot 1, with a count of 2.
  int l_aSets[MdlNodeTriMesh::kTextureSets] = {};
  for (int l_nSet = 0; l_nSet < MdlNodeTriMesh::kTextureSets; ++l_nSet) {
    if ((l_nMask & (1u << l_nSet)) == 0) {
      continue;
    }
    const int16_t l_nSlot = a_pNode->m_nTextureSetCount;
    a_pNode->m_aTextureBuffers[l_nSlot] = NewArray(l_nCount, 8);
    if (a_pNode->m_aTextureBuffers[l_nSlot] == kNoRequest) {
      return Refuse(a_pNode, "no room for the texture coordinates");
    }
    l_aSets[l_nSlot] = l_nSet;
    ++a_pNode->m_nTextureSetCount;
  }
  for (int32_t i = 0; i < l_nCount; ++i) {
    const NodeVertex &l_vertex = *l_vertices[i];
    // Passing the address of x relies on x, y and z lying next to each other in Vector. For
    // texture coordinates only x and y are copied.
    PutFloats(a_pNode->m_nVertexBuffer, i, &l_vertex.m_vPosition.x, 3);
    PutFloats(a_pNode->m_nNormalBuffer, i, &l_vertex.m_vNormal.x, 3);
    if (a_bColours) {
      uint8_t *l_pColour = static_cast<uint8_t *>(
                               RequestPoolGetData(a_pNode->m_nColorBuffer, 0)) +
                           i * 4;
      l_pColour[0] = ColourByte(l_vertex.m_vColor.x);
      l_pColour[1] = ColourByte(l_vertex.m_vColor.y);
      l_pColour[2] = ColourByte(l_vertex.m_vColor.z);
      // The read colours carry no alpha, so every vertex is made opaque.
      l_pColour[3] = 255;
    }
    for (int l_nSlot = 0; l_nSlot < a_pNode->m_nTextureSetCount; ++l_nSlot) {
      PutFloats(a_pNode->m_aTextureBuffers[l_nSlot], i,
                &l_vertex.m_aTextureCoords[l_aSets[l_nSlot]].x, 2);
    }
  }
  return true;
}

// The common middle of every finish: weld, count, planes, index requests,
// arrays.
bool WeldAndBuild(MdlNodeTriMesh *a_pNode, bool a_bColours) {
  if (!RunWeld(a_pNode)) {
    return false;
  }
  // Has to be set between the weld and the index requests, because BuildIndexBuffers checks every
  // index against it.
  a_pNode->m_nVertexCount =
      static_cast<int16_t>(a_pNode->m_pPostProcess->m_nodeVertices.Num());
  // The chain stops at the first refusal. FillArrays comes last because it is the step that turns
  // the unique vertices into the node's arrays, and it needs the reading data still in place.
  return ComputeFacePlanes(a_pNode) && BuildIndexBuffers(a_pNode) &&
         FillArrays(a_pNode, a_bColours);
}

void RunRelease(MdlNodeTriMesh *a_pNode) {
  if (a_pNode->m_pRoutines->Release != nullptr) {
    a_pNode->m_pRoutines->Release(a_pNode);
  }
}

// Guards the weld and build steps: a mesh without faces skips them but is still released by its
// finish routine.
bool HasFaces(const MdlNodeTriMesh *a_pNode) {
  return a_pNode->m_pPostProcess != nullptr &&
         a_pNode->m_pPostProcess->m_faces.Num() > 0;
}

// Vertex positions of a face, by the read indices (checked by the smoothing
// pass).
void ReadCorners(const MdlNodeTriMesh_PostProcess *a_pData,
                 const MaxFace_PostProcess &a_face, Vector *r_aCorners) {
  for (int c = 0; c < 3; ++c) {
    r_aCorners[c] = a_pData->m_verts[a_face.m_aVertexIndices[c]];
  }
}

// A zero vector comes back unchanged instead of being divided by zero, so a face without area ends
// up with a zero normal.
Vector DivideByLength(const Vector &a_v) {
  const float l_fLength = a_v.Magnitude();
  return l_fLength != 0.0f
             ? Vector{a_v.x / l_fLength, a_v.y / l_fLength, a_v.z / l_fLength}
             : a_v;
}

// Every read vertex's faces, ascending, each face once.
bool VertexFaces(MdlNodeTriMesh *a_pNode,
                 std::vector<std::vector<int32_t>> &r_faces) {
  const MdlNodeTriMesh_PostProcess *l_pData = a_pNode->m_pPostProcess;
  r_faces.assign(static_cast<size_t>(l_pData->m_verts.Num()), {});
  for (int32_t f = 0; f < l_pData->m_faces.Num(); ++f) {
    for (int c = 0; c < 3; ++c) {
      const int32_t l_nVertex = l_pData->m_faces[f].m_aVertexIndices[c];
      if (l_nVertex < 0 || l_nVertex >= l_pData->m_verts.Num()) {
        return Refuse(a_pNode, "a face names a vertex past the vertex list");
      }
      std::vector<int32_t> &r_list = r_faces[static_cast<size_t>(l_nVertex)];
      // Faces arrive in ascending order, so a repeat can only be the last entry. This keeps a face
      // that names the same vertex twice from being summed twice in the smoothing.
      if (r_list.empty() || r_list.back() != f) {
        r_list.push_back(f);
      }
    }
  }
  return true;
}

} // namespace meshprep_cpp

// The texture set mask is left out, as it is the same throughout a mesh. Kinds with extra fields
// call this first and add their own test.
bool NodeVertexEqual(const NodeVertex &a_a, const NodeVertex &a_b) {
  for (int i = 0; i < 4; ++i) {
    if (a_a.m_aTextureCoords[i] != a_b.m_aTextureCoords[i]) {
      return false;
    }
  }
  return a_a.m_vPosition == a_b.m_vPosition && a_a.m_vNormal == a_b.m_vNormal &&
         a_a.m_vColor == a_b.m_vColor && a_a.m_nFaceTag == a_b.m_nFaceTag;
}

// One instance serves all nodes, created on the first call. It holds the data of one mesh at a
// time, which must be used up before the next mesh fills it.
MeshPrepScratch &MeshScratch() {
  static MeshPrepScratch s_scratch;
  return s_scratch;
}

void MeshScratchClear() {
  MeshPrepScratch &r_scratch = MeshScratch();
  r_scratch.m_mirror.SetCount(0);
  for (List<Vector> &r_list : r_scratch.m_texIndices) {
    r_list.SetCount(0);
  }
}

int32_t MeshPrepFailures() { return meshprep_cpp::g_nFailures; }

// Prepares the read faces for the weld: it moves the scratch texture indices of sets 1 to 3 into
// the faces, gives each corner a slot in m_further with its smoothed normal, and widens bounds and
// radius. A node without reading data passes with nothing done; on false the mesh has been refused
// and released.
bool ComputeSmoothedNormals(MdlNodeTriMesh *a_pNode) {
  MdlNodeTriMesh_PostProcess *l_pData = a_pNode->m_pPostProcess;
  if (l_pData == nullptr) {
    return true;
  }
  List<MaxFace_PostProcess> &r_faces = l_pData->m_faces;
  const int32_t l_nFaces = r_faces.Num();
  // Face numbers are later stored as int16_t in m_aAdjacentFaces, so the limit is checked before
  // any work is done.
  if (l_nFaces > kMeshPrepMaxFaces) {
    return meshprep_cpp::Refuse(a_pNode,
                                "more faces than 16-bit numbers address");
  }
  MeshPrepScratch &r_scratch = MeshScratch();
  // A lightmapped mesh that brought no indices for set 1 borrows those of set 0. They go into the
  // scratch as floats so that the loop below treats them like read ones.
  if (a_pNode->m_nLightmapped != 0 && r_scratch.m_texIndices[0].Num() == 0) {
    for (int32_t f = 0; f < l_nFaces; ++f) {
      const int32_t *l_aSet0 = r_faces[f].m_aTextureVertexIndices;
      if (r_scratch.m_texIndices[0].Add(Vector{
              static_cast<float>(l_aSet0[0]), static_cast<float>(l_aSet0[1]),
              static_cast<float>(l_aSet0[2])}) < 0) {
        return meshprep_cpp::Refuse(a_pNode,
                                    "the texture index list cannot grow");
      }
    }
  }
  for (int l_nSet = 0; l_nSet < 3; ++l_nSet) {
    const List<Vector> &l_triples = r_scratch.m_texIndices[l_nSet];
    if (l_triples.Num() == 0) {
      continue;
    }
    if (l_triples.Num() < l_nFaces) {
      return meshprep_cpp::Refuse(a_pNode,
                                  "fewer texture index triples than faces");
    }
    for (int32_t f = 0; f < l_nFaces; ++f) {
      const float l_aValues[3] = {l_triples[f].x, l_triples[f].y,
                                  l_triples[f].z};
      for (int c = 0; c < 3; ++c) {
        // Anything outside the integers is no index; the corner check refuses
        // -1 later.
        const bool l_bFits =
            l_aValues[c] >= -2147483648.0f && l_aValues[c] < 2147483648.0f;
        // Scratch list 0 belongs to set 1, because set 0 is already in the face. Corner 2 of that
        // list therefore goes to entry (0 + 1) * 3 + 2 = 5. NaN fails both range tests and also
        // becomes -1, which avoids an undefined conversion.
        r_faces[f].m_aTextureVertexIndices[(l_nSet + 1) * 3 + c] =
            l_bFits ? static_cast<int32_t>(l_aValues[c]) : -1;
      }
    }
  }
  std::vector<std::vector<int32_t>> l_vertexFaces;
  // Also checks every read vertex number, so the unchecked lookups in ReadCorners and below depend
  // on this call coming first.
  if (!meshprep_cpp::VertexFaces(a_pNode, l_vertexFaces)) {
    return false;
  }
  std::vector<Vector> l_faceNormals(static_cast<size_t>(l_nFaces));
  for (int32_t f = 0; f < l_nFaces; ++f) {
    Vector l_aCorners[3];
    meshprep_cpp::ReadCorners(l_pData, r_faces[f], l_aCorners);
    // Left at full length on purpose of the sum below: the cross product is twice the face's area
    // long, so large faces pull a shared normal more than small ones.
    l_faceNormals[static_cast<size_t>(f)] = CrossProduct(
        l_aCorners[1] - l_aCorners[0], l_aCorners[2] - l_aCorners[1]);
    // Clears every slot before any is handed out; -1 stands for no normal yet and would be refused
    // by BuildCorner.
    for (int32_t &r_nSlot : r_faces[f].m_aThirdIndices) {
      r_nSlot = -1;
    }
  }
  for (int32_t i = 0; i < l_nFaces; ++i) {
    for (int c = 0; c < 3; ++c) {
      const int32_t l_nVertex = r_faces[i].m_aVertexIndices[c];
      Vector l_vSum{0.0f, 0.0f, 0.0f};
      int32_t l_nSlot = -1;
      for (int32_t j : l_vertexFaces[static_cast<size_t>(l_nVertex)]) {
        // A face always counts for itself, even with smoothing group 0, which shares no bit with
        // anything. Other faces need a common bit: groups 1 and 3 smooth together, 1 and 2 do not.
        if (j != i && (r_faces[i].m_nSmoothingGroup &
                       r_faces[j].m_nSmoothingGroup) == 0) {
          continue;
        }
        l_vSum += l_faceNormals[static_cast<size_t>(j)];
        // Earlier faces already have their slots, so a smoothed neighbour's slot is reused and no
        // new entry is made. With several such neighbours the last one, the highest numbered
        // before i, decides. If faces 0 and 1 share a group, face 0 stores the sum of both normals
        // and face 1 just points to it.
        if (j < i) {
          for (int k = 0; k < 3; ++k) {
            if (r_faces[j].m_aVertexIndices[k] == l_nVertex) {
              l_nSlot = r_faces[j].m_aThirdIndices[k];
              break;
            }
          }
        }
      }
      if (l_nSlot < 0) {
        l_nSlot = l_pData->m_further.Add(meshprep_cpp::DivideByLength(l_vSum));
        if (l_nSlot < 0) {
          return meshprep_cpp::Refuse(a_pNode, "the normal list cannot grow");
        }
      }
      r_faces[i].m_aThirdIndices[c] = l_nSlot;
    }
  }
  const int32_t l_nVerts = l_pData->m_verts.Num();
  Vector l_vCentre{0.0f, 0.0f, 0.0f};
  for (int32_t i = 0; i < l_nVerts; ++i) {
    const Vector &l_v = l_pData->m_verts[i];
    // The box grows from the values the node already holds; it is not reset here.
    a_pNode->m_vBoundsMin = VectorMin(a_pNode->m_vBoundsMin, l_v);
    a_pNode->m_vBoundsMax = VectorMax(a_pNode->m_vBoundsMax, l_v);
    l_vCentre += l_v;
  }
  if (l_nVerts > 0) {
    // The centre is the average of the read vertices, not the middle of the box, so a dense region
    // draws it closer. The division is guarded by the vertex count test.
    l_vCentre *= 1.0f / static_cast<float>(l_nVerts);
    a_pNode->m_vCenter = l_vCentre;
    for (int32_t i = 0; i < l_nVerts; ++i) {
      const float l_fDistance = (l_pData->m_verts[i] - l_vCentre).Magnitude();
      // The radius only ever grows, measured from the new centre to the farthest vertex.
      if (l_fDistance > a_pNode->m_fRadius) {
        a_pNode->m_fRadius = l_fDistance;
      }
    }
  }
  return true;
}

// Works on the read vertex numbers, not the welded ones, so faces on both sides of a texture or
// smoothing seam are still neighbours. It must follow the weld, which fills m_faces and may drop
// faces from both lists.
bool ComputeFacePlanes(MdlNodeTriMesh *a_pNode) {
  const MdlNodeTriMesh_PostProcess *l_pData = a_pNode->m_pPostProcess;
  if (l_pData == nullptr) {
    return true;
  }
  if (a_pNode->m_faces.Num() != l_pData->m_faces.Num()) {
    return meshprep_cpp::Refuse(a_pNode, "face records out of step");
  }
  std::vector<std::vector<int32_t>> l_vertexFaces;
  if (!meshprep_cpp::VertexFaces(a_pNode, l_vertexFaces)) {
    return false;
  }
  for (int32_t f = 0; f < l_pData->m_faces.Num(); ++f) {
    const MaxFace_PostProcess &l_read = l_pData->m_faces[f];
    MaxFace &r_face = a_pNode->m_faces[f];
    Vector l_aCorners[3];
    meshprep_cpp::ReadCorners(l_pData, l_read, l_aCorners);
    r_face.m_vPlaneNormal = meshprep_cpp::DivideByLength(CrossProduct(
        l_aCorners[1] - l_aCorners[0], l_aCorners[2] - l_aCorners[1]));
    // With this sign a point p lies on the plane when the normal's dot product with p plus the
    // distance is zero. A plane at height 5 with normal (0, 0, 1) has distance -5.
    r_face.m_fPlaneDistance = -DotProduct(r_face.m_vPlaneNormal, l_aCorners[0]);
    for (int l_nEdge = 0; l_nEdge < 3; ++l_nEdge) {
      const int32_t l_nFrom = l_read.m_aVertexIndices[l_nEdge];
      const int32_t l_nTo = l_read.m_aVertexIndices[(l_nEdge + 1) % 3];
      int32_t l_nAdjacent = -1;
      // The lowest numbered other face holding both ends of the edge wins; the direction of the
      // edge plays no part. For faces 0 1 2 and 2 1 3, the edge from 1 to 2 of the first finds
      // face 1, while its edge from 0 to 1 finds none and keeps -1.
      for (int32_t g : l_vertexFaces[static_cast<size_t>(l_nFrom)]) {
        const int32_t *l_aOther = l_pData->m_faces[g].m_aVertexIndices;
        if (g != f && (l_aOther[0] == l_nTo || l_aOther[1] == l_nTo ||
                       l_aOther[2] == l_nTo)) {
          l_nAdjacent = g;
          break;
        }
      }
      r_face.m_aAdjacentFaces[l_nEdge] = static_cast<int16_t>(l_nAdjacent);
    }
  }
  return true;
}

// Adds the welded faces as one triangle list, then copies each 32-bit index array of the node into
// a 16-bit request and frees the originals. Arrays the node already held go through the same
// checks. Without faces only those are converted.
bool BuildIndexBuffers(MdlNodeTriMesh *a_pNode) {
  const int32_t l_nFaces = a_pNode->m_faces.Num();
  if (l_nFaces > 0) {
    std::vector<uint32_t> l_triangles(static_cast<size_t>(l_nFaces) * 3);
    for (int32_t f = 0; f < l_nFaces; ++f) {
      for (int c = 0; c < 3; ++c) {
        l_triangles[static_cast<size_t>(f) * 3 + static_cast<size_t>(c)] =
            static_cast<uint32_t>(
                static_cast<uint16_t>(a_pNode->m_faces[f].m_aVertexIndices[c]));
      }
    }
    if (!a_pNode->AddIndexArray(l_triangles.data(), l_nFaces * 3)) {
      return meshprep_cpp::Refuse(a_pNode, "the index arrays cannot grow");
    }
  }
  a_pNode->m_nPrimitiveKind = MdlNodeTriMesh::kPrimitiveTriangles;
  if (a_pNode->m_indexArrayLengths.Num() != a_pNode->m_indexArrays.Num()) {
    return meshprep_cpp::Refuse(a_pNode,
                                "index arrays and lengths out of step");
  }
  // A count of zero or less becomes 0, so that every index is then refused instead of being
  // compared with a huge unsigned number.
  const uint32_t l_nVertices = static_cast<uint32_t>(
      a_pNode->m_nVertexCount > 0 ? a_pNode->m_nVertexCount : 0);
  for (int32_t i = 0; i < a_pNode->m_indexArrays.Num(); ++i) {
    const uint32_t *l_pIndices = a_pNode->m_indexArrays[i];
    const int32_t l_nLength = a_pNode->m_indexArrayLengths[i];
    // The upper limit keeps the byte size l_nLength * 2 within int32_t: at 1 << 29 indices it is 1
    // << 30.
    if (l_nLength <= 0 || l_nLength > (1 << 29)) {
      return meshprep_cpp::Refuse(a_pNode, "an index array of a bad length");
    }
    // Checked before the narrowing below, which would silently cut a larger number down to one
    // that looks valid.
    for (int32_t k = 0; k < l_nLength; ++k) {
      if (l_pIndices[k] >= l_nVertices) {
        return meshprep_cpp::Refuse(a_pNode, "an index past the vertex list");
      }
    }
    RequestHandle l_nHandle = kNoRequest;
    RequestPoolAllocate(1, l_nLength * 2, meshprep_cpp::kIndexKind, 0,
                        l_nHandle);
    // Once the handle is in m_indexBuffers, a later refusal frees it. If it could not be added, no
    // list owns it and it has to be freed right here.
    if (l_nHandle == kNoRequest || a_pNode->m_indexBuffers.Add(l_nHandle) < 0) {
      RequestPoolFreeChecked(l_nHandle);
      return meshprep_cpp::Refuse(a_pNode, "no room for an index request");
    }
    uint16_t *l_pShorts =
        static_cast<uint16_t *>(RequestPoolGetData(l_nHandle, 0));
    for (int32_t k = 0; k < l_nLength; ++k) {
      l_pShorts[k] = static_cast<uint16_t>(l_pIndices[k]);
    }
  }
  // The 32-bit arrays are no longer needed once every one of them is copied. The lengths stay,
  // because they still tell how many indices each request holds.
  for (int32_t i = 0; i < a_pNode->m_indexArrays.Num(); ++i) {
    delete[] a_pNode->m_indexArrays[i];
  }
  a_pNode->m_indexArrays.SetCount(0);
  ForgetStaticArray(a_pNode->m_nLeftoverBuffer);
  RequestPoolFreeChecked(a_pNode->m_nLeftoverBuffer);
  a_pNode->m_nLeftoverBuffer = kNoRequest;
  a_pNode->m_nLeftoverCount = 0;
  return true;
}

// Gives every vertex the same three unit rows, one array per row, so the frame is the identity
// throughout the mesh. Returns false only after refusing the mesh, which then has lost its other
// arrays as well.
bool FillTangentRows(MdlNodeTriMesh *a_pNode) {
  const int32_t l_nCount = a_pNode->m_nVertexCount;
  if (l_nCount <= 0) {
    return true;
  }
  static const float s_aRows[3][3] = {
      {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  for (int l_nRow = 0; l_nRow < 3; ++l_nRow) {
    RequestHandle &r_nHandle = a_pNode->m_aFurtherBuffers[0][l_nRow];
    // MeshPrepare comes here again for a mesh that is already prepared, so the rows of the
    // previous call are freed before new ones are made.
    ForgetStaticArray(r_nHandle);
    RequestPoolFreeChecked(r_nHandle);
    r_nHandle = meshprep_cpp::NewArray(l_nCount, 12);
    if (r_nHandle == kNoRequest) {
      return meshprep_cpp::Refuse(a_pNode, "no room for the tangent rows");
    }
    for (int32_t i = 0; i < l_nCount; ++i) {
      meshprep_cpp::PutFloats(r_nHandle, i, s_aRows[l_nRow], 3);
    }
  }
  return true;
}

void ComputeTangentFrames(MdlNodeTriMesh *a_pNode) {
  // Tangent rows serve only the vertex-program path (or the client's shader
  // programs), and only a mesh whose material has a bump map, which the
  // texture-info of the mesh's own texture names: a material made from that
  // name alone tells.
  if ((HasNVShaderPath() == 0 && !UseVendorBumpReflection()) ||
      a_pNode->m_nVertexCount <= 0) {
    return;
  }
  Material l_material;
  l_material.SetTextures(a_pNode->m_aTextureNames[0], nullptr, nullptr,
                         nullptr);
  if (l_material.HasBumpMap()) {
    // The result can be ignored: after a refusal the vertex count is 0, so ComputeSurfaceArea
    // returns 0 without reading an array.
    FillTangentRows(a_pNode);
  }
}

// Sums the triangles over the finished position array, so it works without the reading data but
// needs the arrays built. Returns 0 when there are no vertices or no position data.
float ComputeSurfaceArea(const MdlNodeTriMesh *a_pNode) {
  const int32_t l_nVertices = a_pNode->m_nVertexCount;
  const float *l_pPositions =
      l_nVertices > 0 && a_pNode->m_nVertexBuffer != kNoRequest
          ? static_cast<const float *>(
                RequestPoolGetData(a_pNode->m_nVertexBuffer, 8))
          : nullptr;
  if (l_pPositions == nullptr) {
    return 0.0f;
  }
  float l_fArea = 0.0f;
  for (int32_t f = 0; f < a_pNode->m_faces.Num(); ++f) {
    Vector l_aCorners[3];
    bool l_bInside = true;
    for (int c = 0; c < 3; ++c) {
      const int32_t l_nIndex = a_pNode->m_faces[f].m_aVertexIndices[c];
      // Stays false once a corner fails, so a face with any index outside the array is left out of
      // the sum as a whole.
      l_bInside = l_bInside && l_nIndex >= 0 && l_nIndex < l_nVertices;
      if (l_bInside) {
        const float *l_p = l_pPositions + static_cast<size_t>(l_nIndex) * 3;
        l_aCorners[c] = Vector{l_p[0], l_p[1], l_p[2]};
      }
    }
    if (l_bInside) {
      // Half the length of the cross product of two edges is the triangle's area: legs of 3 and 4
      // at a right angle give 12 / 2 = 6.
      l_fArea += 0.5f * CrossProduct(l_aCorners[2] - l_aCorners[0],
                                     l_aCorners[1] - l_aCorners[0])
                            .Magnitude();
    }
  }
  return l_fArea;
}

// The full path for plain meshes and the only one here that builds colours, tangent rows and the
// surface area. A mesh that already has vertices only gets its tangent rows renewed.
void MeshPrepare(MdlNode *a_pNode) {
  MdlNodeTriMesh *l_pMesh = a_pNode->AsTriMesh();
  if (l_pMesh == nullptr) {
    return;
  }
  if (l_pMesh->m_nVertexCount > 0) {
    ComputeTangentFrames(l_pMesh);
    return;
  }
  if (!ComputeSmoothedNormals(l_pMesh)) {
    // Returning without RunRelease is enough after a failure, because Refuse has already released
    // the reading data.
    return;
  }
  if (meshprep_cpp::HasFaces(l_pMesh) &&
      !meshprep_cpp::WeldAndBuild(l_pMesh, true)) {
    return;
  }
  ComputeTangentFrames(l_pMesh);
  l_pMesh->m_fSurfaceArea = ComputeSurfaceArea(l_pMesh);
  // Comes last, since every earlier step may still read the data that the release drops.
  meshprep_cpp::RunRelease(l_pMesh);
}

// Like MeshPrepare but without colours, tangent rows and surface area. A mesh that already has
// vertices is left alone.
void DanglyMeshFinish(MdlNode *a_pNode) {
  MdlNodeTriMesh *l_pMesh = a_pNode->AsTriMesh();
  if (l_pMesh == nullptr || l_pMesh->m_nVertexCount > 0) {
    return;
  }
  if (!ComputeSmoothedNormals(l_pMesh)) {
    return;
  }
  if (meshprep_cpp::HasFaces(l_pMesh) &&
      !meshprep_cpp::WeldAndBuild(l_pMesh, false)) {
    return;
  }
  meshprep_cpp::RunRelease(l_pMesh);
}

// Adds two things to the common path: the bounds cover every animated position, not just the base
// pose, and the samples of the welded vertices are laid out in two flat arrays.
void AnimMeshFinish(MdlNode *a_pNode) {
  MdlNodeAnimMesh *l_pAnim = a_pNode->AsAnimMesh();
  if (l_pAnim == nullptr || l_pAnim->m_nVertexCount > 0) {
    return;
  }
  if (!ComputeSmoothedNormals(l_pAnim)) {
    return;
  }
  for (int32_t i = 0; i < l_pAnim->m_animVerts.Num(); ++i) {
    l_pAnim->m_vBoundsMin =
        VectorMin(l_pAnim->m_vBoundsMin, l_pAnim->m_animVerts[i]);
    l_pAnim->m_vBoundsMax =
        VectorMax(l_pAnim->m_vBoundsMax, l_pAnim->m_animVerts[i]);
  }
  if (meshprep_cpp::HasFaces(l_pAnim)) {
    const MdlNodeTriMesh_PostProcess *l_pData = l_pAnim->m_pPostProcess;
    const int32_t l_nVerts = l_pData->m_verts.Num();
    const int32_t l_nTVerts = l_pData->m_tverts[0].Num();
    const int64_t l_nSamples =
        l_nVerts > 0 ? l_pAnim->m_animVerts.Num() / l_nVerts : 0;
    const int64_t l_nTSamples =
        l_nTVerts > 0 ? l_pAnim->m_animTVerts.Num() / l_nTVerts : 0;
    // Every corner may become a vertex of its own: bound the sample arrays
    // before welding.
    const int64_t l_nCorners = static_cast<int64_t>(l_pData->m_faces.Num()) * 3;
    if (l_nCorners * l_nSamples > meshprep_cpp::kMaxSampleEntries ||
        l_nCorners * l_nTSamples > meshprep_cpp::kMaxSampleEntries) {
      meshprep_cpp::Refuse(l_pAnim,
                           "more animation samples than the engine keeps");
      return;
    }
    if (!meshprep_cpp::WeldAndBuild(l_pAnim, false)) {
      return;
    }
    const List<NodeVertex *> &l_vertices =
        l_pAnim->m_pPostProcess->m_nodeVertices;
    const size_t l_nCount = static_cast<size_t>(l_vertices.Num());
    // The extra element keeps the array from being empty when there are no samples. The nothrow
    // form returns null when memory runs out, which is turned into a refusal below.
    l_pAnim->m_pPreparedVerts = new (std::nothrow)
        Vector[l_nCount * static_cast<size_t>(l_nSamples) + 1];
    l_pAnim->m_pPreparedTVerts = new (std::nothrow)
        Vector[l_nCount * static_cast<size_t>(l_nTSamples) + 1];
    if (l_pAnim->m_pPreparedVerts == nullptr ||
        l_pAnim->m_pPreparedTVerts == nullptr) {
      meshprep_cpp::Refuse(l_pAnim, "no room for the animation samples");
      return;
    }
    for (size_t i = 0; i < l_nCount; ++i) {
      // The cast requires that the node's routine table welds with AnimMeshWeld, which makes
      // records of this type.
      const NodeVertexAnim *l_pVertex = static_cast<const NodeVertexAnim *>(
          l_vertices[static_cast<int32_t>(i)]);
      for (int32_t s = 0; s < l_pVertex->m_samplePositions.Num(); ++s) {
        // The layout is turned round from the read one: all samples of a vertex now lie together.
        // With 10 samples, sample 3 of vertex 2 is entry 2 * 10 + 3 = 23.
        l_pAnim->m_pPreparedVerts[i * static_cast<size_t>(l_nSamples) +
                                  static_cast<size_t>(s)] =
            l_pVertex->m_samplePositions[s];
      }
      for (int32_t s = 0; s < l_pVertex->m_sampleTextureCoords.Num(); ++s) {
        l_pAnim->m_pPreparedTVerts[i * static_cast<size_t>(l_nTSamples) +
                                   static_cast<size_t>(s)] =
            l_pVertex->m_sampleTextureCoords[s];
      }
    }
    // The sample counts are stored with the arrays because they are the stride needed to find a
    // vertex in them.
    l_pAnim->m_aFurther[0] = static_cast<int32_t>(l_nSamples);
    l_pAnim->m_aFurther[1] = static_cast<int32_t>(l_nTSamples);
  }
  meshprep_cpp::RunRelease(l_pAnim);
}

// First half of the skin path: it saves the face tags and smooths the normals, but leaves welding
// and release to PrepareSkinMesh.
void SkinFinish(MdlNode *a_pNode) {
  MdlNodeTriMesh *l_pMesh = a_pNode->AsTriMesh();
  if (l_pMesh == nullptr || l_pMesh->m_nVertexCount > 0 ||
      l_pMesh->m_pPostProcess == nullptr) {
    return;
  }
  // The tags are copied into the node because the shared scratch is emptied whenever any mesh is
  // released, which may happen before this skin is welded.
  if (!l_pMesh->m_pPostProcess->m_ints.Copy(MeshScratch().m_mirror)) {
    meshprep_cpp::Refuse(l_pMesh, "the face tag list cannot grow");
    return;
  }
  ComputeSmoothedNormals(l_pMesh);
}

// Second half of the skin path; it relies on the normals and tags left by SkinFinish. Returns true
// also when there is nothing to do, as for a null node, another kind of node or a skin already
// prepared. False means the mesh was refused.
bool PrepareSkinMesh(MdlNodeTriMesh *a_pNode) {
  MdlNodeSkin *l_pSkin = a_pNode != nullptr ? a_pNode->AsSkin() : nullptr;
  if (l_pSkin == nullptr || l_pSkin->m_nVertexCount > 0 ||
      l_pSkin->m_pPostProcess == nullptr) {
    return true;
  }
  if (meshprep_cpp::HasFaces(l_pSkin) &&
      !meshprep_cpp::WeldAndBuild(l_pSkin, false)) {
    return false;
  }
  meshprep_cpp::RunRelease(l_pSkin);
  return true;
}

// The weld's answer is dropped here and in the three wrappers below; RunWeld learns of a refusal
// from the failure count instead.
void WeldVertices(MdlNodeTriMesh *a_pNode) {
  meshprep_cpp::WeldTriMesh(a_pNode);
}
void DanglyMeshWeld(MdlNodeTriMesh *a_pNode) {
  meshprep_cpp::WeldDangly(a_pNode);
}
void AnimMeshWeld(MdlNodeTriMesh *a_pNode) { meshprep_cpp::WeldAnim(a_pNode); }
void SkinWeld(MdlNodeTriMesh *a_pNode) { meshprep_cpp::WeldSkin(a_pNode); }

// Empties the shared scratch along with the node's reading data, so it may run only after the
// smoothing and the weld have taken what they need from it.
void MeshRelease(MdlNodeTriMesh *a_pNode) {
  a_pNode->FreePostProcess();
  MeshScratchClear();
}

// Empties the read sample lists as well. The prepared sample arrays are kept, as they are the
// result of the preparation; only Refuse deletes them.
void AnimMeshRelease(MdlNodeTriMesh *a_pNode) {
  if (MdlNodeAnimMesh *l_pAnim = a_pNode->AsAnimMesh()) {
    l_pAnim->m_animVerts.SetCount(0);
    l_pAnim->m_animTVerts.SetCount(0);
    l_pAnim->m_animThird.SetCount(0);
  }
  MeshRelease(a_pNode);
}
