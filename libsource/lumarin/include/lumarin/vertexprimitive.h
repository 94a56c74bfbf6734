// Vertex primitives: the object a mesh part owns that knows where the part's per-vertex arrays live
// and points the GL arrays at them before the part's index buffers are drawn.
//
// The part kinds choose the primitive kind: trimesh parts flat, skin parts skinned, dangly parts
// dangly, animmesh parts animated (Gob::CreateVertexPrimitives makes one for every mesh part). A
// static mesh draws from its node's arrays, shared by every part of the node; a dangly or animated
// primitive keeps its own copy of what changes per object.
//
// With vertex memory in use (vertexarrays.h), the arrays are copied into one block of the first
// partition, one array after another, each holding every vertex of the node in node order:
//
//   | colours 4n | texture set k-1 .. set 1 8n each | set 0 8n | normals 12n | positions 12n |
//   | tangent rows 1, 2, 3 12n each | bone weights 16n | bone slots 8n |
//
// colours only when the owner has vertex colours, tangent rows only on the bump path, weights and
// slots only for skins on the NV vertex-program path. The next frame finds a static primitive's
// block still in place and binds it by pointer arithmetic alone (SetPackedArrays); dangly and
// animated primitives fill theirs at every bind. Engine thread only.
#pragma once

#include <cstdint>

#include "lumarin/requestpool.h"
#include "math3d/list.h"
#include "math3d/vector.h"

class Part;
class PartTriMesh;
struct MdlNode;
struct MdlNodeTriMesh;
class VertexPrimitiveFlat;
class VertexPrimitiveSkinned;
class VertexPrimitiveAnim;
class VertexPrimitiveDangly;

// The key that tags a part's blocks of vertex memory: one more than a mesh part's serial number,
// so that every mesh part has one (0 never finds cached data); 0 for every other part and null.
int32_t GetVertexCacheKey(const Part* a_pPart);

class VertexPrimitive {
public:
    // The owner's node becomes the primitive's source; the cache entry names the owner. A
    // primitive without an owner has no cache entry and binds nothing.
    explicit VertexPrimitive(PartTriMesh* a_pOwner);
    // Releases the cache entry.
    virtual ~VertexPrimitive();
    VertexPrimitive(const VertexPrimitive&) = delete;
    VertexPrimitive& operator=(const VertexPrimitive&) = delete;

    virtual VertexPrimitiveFlat* AsFlat() { return nullptr; }
    virtual VertexPrimitiveSkinned* AsSkinned() { return nullptr; }
    virtual VertexPrimitiveAnim* AsAnim() { return nullptr; }
    virtual VertexPrimitiveDangly* AsDangly() { return nullptr; }
    // Takes the node's current values into the primitive's own arrays.
    virtual void Refresh() = 0;
    // Colour array on or off, then the arrays: from the cached block when it still holds them,
    // else from their sources (which fill a new block when vertex memory is in use). Answers 0,
    // binding nothing, without an owner or for a node without vertices: such a part is not drawn.
    virtual int Bind();
    virtual void SetSourceArrays() = 0;
    // The arrays at their places in a packed block (the layout above).
    virtual void SetPackedArrays(uint8_t* a_pBlock) = 0;
    // Forgets the cached block (a new cache entry for the same owner): the next bind fills a new one.
    virtual void ResetCache();
    // The next bind treats the cached block as stale.
    virtual void Invalidate() { m_nRefill = 1; }

    MdlNodeTriMesh* GetTriMeshNode() const;
    int32_t GetVertexCount() const;
    // Whether the owner sends its own vertex colours (it has them, in a request).
    bool OwnerHasColours() const;
    // 4-byte words a vertex of the block the next bind asks for: the vertex size, grown by what the
    // arrays copied need beyond it, so a block never overflows into the next one.
    int32_t GetBlockWords();

    // A primitive record (vertexarrays.h) naming the owner and its block; -1 without an owner.
    RequestHandle m_nCacheEntry = kNoRequest;
    MdlNode* m_pNode = nullptr;
    PartTriMesh* m_pOwner = nullptr;
    // 4-byte words a vertex of the packed block.
    int32_t m_nVertexSize = 0;
    // 1 while the arrays stay the same from frame to frame, so a cached block can be reused.
    uint8_t m_nStatic = 1;
    uint8_t m_nRefill = 0;

protected:
    // The words of the arrays the owner's state sends, for a node with vertices.
    virtual int32_t CountArrayWords();
};

class VertexPrimitiveFlat : public VertexPrimitive {
public:
    // Computes the vertex size; creates the light-vector request on the bump path.
    explicit VertexPrimitiveFlat(PartTriMesh* a_pOwner);
    // Also releases the light-vector request.
    ~VertexPrimitiveFlat() override;

    VertexPrimitiveFlat* AsFlat() override { return this; }
    void Refresh() override {}
    void SetSourceArrays() override;
    void SetPackedArrays(uint8_t* a_pBlock) override;

    // Per-vertex light terms from the node's positions into the light-vector request (nothing
    // draws with them); 0 without that request.
    int SetLightVectors(const Vector& a_vLight);
    int SetHalfAngles(const Vector& a_vLight, const Vector& a_vEye);
    int SetAttenuation(const Vector& a_vLight, float a_fRadius);

    // Whether the tangent frame goes with the arrays: a bump-mapped material, all three tangent
    // rows in the node, and the NV shader path.
    bool HasTangentFrame() const;
    // Whether the skin's weights and bone slots go with them.
    bool HasSkinArrays() const;

    // 3 floats a vertex; -1 off the bump path.
    RequestHandle m_nLightVectors = kNoRequest;

protected:
    int32_t CountArrayWords() override;
    // The arrays the sources give for units 0 and the positions; -1 where the node's hold.
    virtual RequestHandle OwnPositions() const { return kNoRequest; }
    virtual RequestHandle OwnTexCoords() const { return kNoRequest; }
};

class VertexPrimitiveSkinned : public VertexPrimitiveFlat {
public:
    // Adds the weights and bone slots to the vertex size.
    explicit VertexPrimitiveSkinned(PartTriMesh* a_pOwner);

    VertexPrimitiveSkinned* AsSkinned() override { return this; }
    // Flat's arrays, then the weights and bone slots.
    void SetPackedArrays(uint8_t* a_pBlock) override;
};

// Keeps positions of its own, which the dangle motion moves per object, and the dangle state.
class VertexPrimitiveDangly : public VertexPrimitiveFlat {
public:
    explicit VertexPrimitiveDangly(PartTriMesh* a_pOwner);
    // Also releases its positions.
    ~VertexPrimitiveDangly() override;

    VertexPrimitiveDangly* AsDangly() override { return this; }
    // The node's positions into its own.
    void Refresh() override;

    // 12 bytes a vertex; -1 for a node without vertices.
    RequestHandle m_nPositions = kNoRequest;
    // One vector a vertex, (0, 0, 0) at first.
    List<Vector> m_dangleState;

protected:
    RequestHandle OwnPositions() const override { return m_nPositions; }
};

// Keeps positions and texture coordinates of its own, which the animation samples move per object.
class VertexPrimitiveAnim : public VertexPrimitiveFlat {
public:
    explicit VertexPrimitiveAnim(PartTriMesh* a_pOwner);
    // Also releases its two arrays.
    ~VertexPrimitiveAnim() override;

    VertexPrimitiveAnim* AsAnim() override { return this; }
    // The node's positions and first texture set into its own.
    void Refresh() override;

    // 12 and 8 bytes a vertex; -1 for a node without vertices (or, the second, without a set).
    RequestHandle m_nPositions = kNoRequest;
    RequestHandle m_nTexCoords = kNoRequest;

protected:
    RequestHandle OwnPositions() const override { return m_nPositions; }
    RequestHandle OwnTexCoords() const override { return m_nTexCoords; }
};
