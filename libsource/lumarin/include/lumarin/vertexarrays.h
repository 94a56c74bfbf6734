// Vertex-array binding: the thin layer between vertex data requests and GL. It points the GL
// vertex, colour, normal and texture-coordinate arrays and the vertex-program attribute arrays at
// requests and draws arrays and elements by the engine's primitive codes (LumPrimitiveKind).
//
// When a primitive has a block of vertex memory (BeginVertexArrays on a driver with the vertex
// array range), every pointer operation copies its array into the block at the current position
// and advances it, so a block holds the primitive's arrays one after another in the order they
// were set; the next frame finds the block still tagged with its owner and draws from it without
// copying:
//
//   block: | colours 4n | texture sets 8n each | normals 12n | positions 12n | tangent rows 3 x 12n |
//
// A primitive record is a request of 12 bytes that names the block's owner and remembers the
// block it was given:
//
//   offset 0   owner part (Part*, 8 bytes, null for none); its key tags the blocks (GetVertexCacheKey,
//              vertexprimitive.h), so the next frame can tell whether they still hold its data
//   offset 8   cache id: the index of the owner's first block in the first partition (int32)
//
// Also here: the default render state, the view matrix, the reset of the bump-map texture units
// and the debug quads. Failures (requests too short for the counts asked, unknown primitive codes)
// draw or point nothing and leave a line in the engine's error log. Main thread only.
#pragma once

#include <cstdint>

#include "lumarin/lumarin.h"
#include "lumarin/requestpool.h"
#include "lumarin/requestpooldraw.h"
#include "math3d/list.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"

class Part;
class VertexPrimitive;

constexpr int32_t kPrimitiveRecordSize = 12;

// A record naming the owner with cache id -1 (no block yet, so a new record never finds the
// block of a record it replaces); -1 when the pool has no room.
RequestHandle NewPrimitiveRecord(const Part* a_pOwner);
// A record of zeros: no owner, so its data is never found cached.
RequestHandle NewFlatPrimitiveRecord();
int32_t GetPrimitiveRecordCacheId(RequestHandle a_nRecord);

// Starts a primitive's arrays of a_nFloats 4-byte words (a_nPerVertex of them a vertex). With
// vertex memory in use the primitive gets a block from the first partition, its own from the
// last frame when that still carries the owner's key; reusing it (a_bReuse) points the arrays at
// it (through a_pPrimitive's packed layout, or as 3-float positions without one) and answers 1. Otherwise 0: the
// caller sets the arrays, which fill the block. Without vertex memory the arrays are locked when
// compiled vertex arrays are on, until FlushVertexMemory.
int BeginVertexArrays(RequestHandle a_nRecord, int32_t a_nFloats, int a_bReuse, VertexPrimitive* a_pPrimitive,
                      int32_t a_nPerVertex);
// The current block position; null when the primitive has none.
uint8_t* GetVertexArrayBlock();
// Whether the current block holds the owner's data from before (nothing is copied into it).
int IsVertexArrayBlockCached();

// Point one array at a_nVertices vertices of the request: 3 floats, 4 unsigned bytes, 3 floats
// and 2 floats a vertex. a_nStride as GL takes it (0: tightly packed). 1 when pointed; 0 when the
// request is too short, after a log line.
int SetVertexPointer(int32_t a_nStride, RequestHandle a_nRequest, int32_t a_nVertices);
int SetColorPointer(int32_t a_nStride, RequestHandle a_nRequest, int32_t a_nVertices);
int SetNormalPointer(int32_t a_nStride, RequestHandle a_nRequest, int32_t a_nVertices);
int SetTexCoordPointer(int32_t a_nStride, RequestHandle a_nRequest, int32_t a_nVertices);

// Static arrays: requests whose bytes do not change once drawn (a model node's positions,
// normals, texture coordinates and index lists, a tile's baked arrays). With buffer objects
// (GL_ARB_vertex_buffer_object) each is uploaded into a GL buffer of its own on its first draw and
// drawn from there in every later frame, so the driver copies nothing per frame; a request whose
// storage moved or changed size is uploaded again. Without them these are the plain operations
// above. The owner forgets a request before it frees it (ForgetStaticArray), so a handle given
// out again never finds the old bytes.
int SetStaticVertexPointer(RequestHandle a_nRequest, int32_t a_nVertices);
int SetStaticNormalPointer(RequestHandle a_nRequest, int32_t a_nVertices);
int SetStaticTexCoordPointer(RequestHandle a_nRequest, int32_t a_nVertices);
// Vertex colours that only the static lighting rewrites; it forgets them after each bake, so
// the next draw uploads them again.
int SetStaticColorPointer(RequestHandle a_nRequest, int32_t a_nVertices);
// DrawRequestElements from a static index request.
int DrawStaticRequestElements(int a_nKind, int32_t a_nCount, int32_t a_nFirst, RequestHandle a_nIndices);
// Forgetting a request also makes every merged run that copied it (below) copy it again.
void ForgetStaticArray(RequestHandle a_nRequest);

// One mesh of a merged run: its static arrays (texture coordinates and colours kNoRequest when
// the mesh draws without them) and its index lists, drawn as DrawStaticRequestElements would
// draw them one after another (a strip's leftover as triangles).
struct MergedMeshSource {
    // What the arrays are: a part's serial number for arrays of its own (a new mesh at a freed
    // one's address is another mesh), or one key for every part drawing one node's arrays, so that
    // the objects of one model share one merged copy.
    int64_t m_nIdentity = 0;
    int32_t m_nVertices = 0;
    RequestHandle m_nPositions = kNoRequest;
    RequestHandle m_nNormals = kNoRequest;
    RequestHandle m_nTexCoords = kNoRequest;
    RequestHandle m_nColours = kNoRequest;
    int m_nKind = kPrimTriangles;
    const RequestHandle* m_pIndexBuffers = nullptr;
    const int32_t* m_pIndexLengths = nullptr;
    int32_t m_nIndexBuffers = 0;
    RequestHandle m_nLeftover = kNoRequest;
    int32_t m_nLeftoverCount = 0;
    // A mesh drawn under a placement of its own (a tile part without baked positions) has it
    // applied to its positions and normals in the copy, as the matrix would.
    bool m_bPlaced = false;
    Vector m_vPosition{0.0f, 0.0f, 0.0f};
    Quaternion m_qOrientation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Draws meshes that share every state but their arrays as one: on the first draw of the run
// their arrays are copied into one interleaved buffer (positions, normals, the texture set, the
// colours) and their indices, strips turned into the triangles GL draws of them in the same
// order, into one index buffer; every later frame that draws the same run from the same,
// unforgotten requests draws it with one bind of each and one call. The triangles, their order
// and their vertices are the meshes' own, so the pixels are those of drawing them one by one.
// Either every mesh has texture coordinates or none has, and the same for colours. 0 (nothing
// drawn, nothing bound) without buffer objects, with vertex memory in use, for a mesh whose
// requests fall short of its counts or for kinds other than triangles and strips: the caller
// then draws each mesh itself.
int DrawMergedStaticMeshes(const MergedMeshSource* a_pMeshes, int32_t a_nCount);
// Merged runs alive (each holds two GL buffers) and how often one was built.
int32_t CountMergedStaticRuns();
int64_t CountMergedStaticBuilds();
// A primitive's static arrays leave the last one's buffer bound, so that the next needs one bind
// only; the primitive puts 0 back once its arrays are set (every client pointer set here does so
// too), and code that points arrays at client memory itself finds no buffer bound.
void EndStaticArrays();
// After BeginVertexArrays gave a primitive no block and its arrays are set: compiled arrays lock
// them, unless every one of them is in a GL buffer (then the next flush does not unlock either).
void LockPrimitiveArrays();
// A static index draw leaves its buffer bound only inside a run (a scene's render, nested runs
// counted), so that the meshes of one index buffer bind it once; ending the outermost run puts 0
// back to both the index and the array binding. EndStaticIndices puts 0 back now: client-memory
// index draws call it first.
void BeginStaticIndexRun();
void EndStaticIndexRun();
void EndStaticIndices();
// What a primitive calls once its arrays are set: EndStaticArrays outside a run; inside one the
// last buffer stays bound for the next primitive (whose first static array is then often bound
// already), and every client pointer set in the run puts 0 back first.
void EndPrimitiveStaticArrays();
// Drops every static array's buffer: with a_bDeleteNames the GL names are deleted (the context is
// still current), otherwise only forgotten (the context is gone). The next draw asks the context
// again whether it has buffer objects.
void ResetStaticArrays(int a_bDeleteNames);
// 0 keeps every static array a plain client array (1 at start).
void SetStaticArrayBuffers(int a_bOn);
// The static arrays that live in buffers now.
int32_t CountStaticArrayBuffers();
// Static index draws hand what they drew to the driver (glFlush) every a_nIndices indices (0:
// never; 36000 at start), so that a software rasterizer draws the first triangles of a frame while
// the rest are sent rather than all of them after the last.
void SetDrawFlushIndices(int32_t a_nIndices);

// Vertex-program attributes. Skin: attribute 1 the weights (4 floats) and 4 the bone slots (4
// signed shorts), only with NV vertex programs. Tangent frame: attributes 12, 13 and 14 (3 floats
// each), only on the NV shader path. The skin's requests are flushed.
int SetSkinWeightAttribs(RequestHandle a_nWeights, RequestHandle a_nSlots, int32_t a_nVertices);
int SetTangentSpaceAttribs(RequestHandle a_nRow1, RequestHandle a_nRow2, RequestHandle a_nRow3, int32_t a_nVertices);

// Per-vertex light terms of a skin from its bind-pose positions (a_nPositions, 3 floats a vertex):
// into the current block when there is one (advancing it), else into a_nOutput. Light vectors
// (light - vertex) and half vectors are 3 floats a vertex on attribute 15; an attenuation byte is
// round(255 (1 - 1 / (k d^2 + 1))) with k = 9 / (2 radius^2) and d the vertex's distance to the
// light. 0 when a request is too short or the radius is not above 0.
int SetLightVectorAttrib(RequestHandle a_nOutput, const Vector& a_vLight, RequestHandle a_nPositions,
                         int32_t a_nVertices);
int SetHalfVectorAttrib(RequestHandle a_nOutput, const Vector& a_vLight, const Vector& a_vEye,
                        RequestHandle a_nPositions, int32_t a_nVertices);
int FillAttenuationBytes(RequestHandle a_nOutput, const Vector& a_vLight, float a_fRadius, RequestHandle a_nPositions,
                         int32_t a_nVertices);

// glDrawElements of a_nCount 16-bit indices from index a_nFirst of the request; glDrawArrays.
int DrawRequestElements(int a_nKind, int32_t a_nCount, int32_t a_nFirst, RequestHandle a_nIndices);
int DrawRequestArrays(int a_nKind, int32_t a_nCount, int32_t a_nFirst);

int32_t GetRequestSize(RequestHandle a_nRequest);
void MakeRequestResident(RequestHandle a_nRequest, int32_t a_nSize);
void UnlockRequest(RequestHandle a_nRequest);
void RebuildObjectBuffers();
void FreeObjectBuffers();

// The model-view matrix becomes the orientation's rotation times the translation by -position.
void SetViewMatrix(const Vector& a_vPosition, const Quaternion& a_qOrientation);
// Once after the first context: remembers the context and window, clears the block, and switches
// on alpha test, less-or-equal depth, 2D texturing and lighting.
void InitRenderState(LumContext* a_pContext, LumWindow* a_pWindow);
// After bump-mapped or environment drawing: combiners off, texture unit 1 cleaned up when a
// render mode used it, unit 0 selected, current colour (0, 0, 0, 1).
void ResetBumpTextureUnits();

// Debug quads: requests of four 16-byte corners (x, y, z and a word), the first corner's word the
// colour, its bytes red, green, blue and alpha in memory order. Drawn as outlines with lighting,
// texturing and depth test off; lighting and depth test come back on, texturing stays off.
void DrawDebugQuads();
// Appends a quad (an 80-byte request: the corners, each with the colour word, and the first again);
// its handle, -1 when the pool has no room.
RequestHandle AddDebugQuad(const Vector a_aCorners[4], uint32_t a_nColour);
// Takes the quad off the list and frees its request; nothing for a handle not on the list.
void RemoveDebugQuad(RequestHandle a_nQuad);
const List<RequestHandle>& GetDebugQuads();
