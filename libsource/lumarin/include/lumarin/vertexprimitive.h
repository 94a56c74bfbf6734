// Vertex primitives: the object a mesh part owns that knows where the part's per-vertex arrays live
// and points the GL arrays at them before the part's index buffers are drawn.
//
// The part kinds choose the primitive kind: trimesh parts flat, skin parts skinned, dangly parts
// dangly, animmesh parts animated (Gob::CreateVertexPrimitives makes one for every mesh part).
//
// So far the kinds stand with their owner and node and their kind queries, which is what a mesh
// part needs to own its primitive and its object to choose one, and the dangly and animated kinds
// with the arrays they keep of their own (what dangling and vertex animation move); the cached
// blocks and the binding come with the rest of the primitives.
#pragma once

#include <cstdint>

#include "lumarin/requestpool.h"
#include "math3d/list.h"
#include "math3d/vector.h"

class PartTriMesh;
struct MdlNode;
class VertexPrimitiveFlat;
class VertexPrimitiveSkinned;
class VertexPrimitiveAnim;
class VertexPrimitiveDangly;

class VertexPrimitive {
public:
    VertexPrimitive() = default;
    // The owner's node becomes the primitive's source.
    explicit VertexPrimitive(PartTriMesh* a_pOwner);
    virtual ~VertexPrimitive() = default;
    VertexPrimitive(const VertexPrimitive&) = delete;
    VertexPrimitive& operator=(const VertexPrimitive&) = delete;

    virtual VertexPrimitiveFlat* AsFlat() { return nullptr; }
    virtual VertexPrimitiveSkinned* AsSkinned() { return nullptr; }
    virtual VertexPrimitiveAnim* AsAnim() { return nullptr; }
    virtual VertexPrimitiveDangly* AsDangly() { return nullptr; }

    MdlNode* m_pNode = nullptr;
    PartTriMesh* m_pOwner = nullptr;
    // 1 while the arrays stay the same from frame to frame.
    uint8_t m_nStatic = 1;
};

class VertexPrimitiveFlat : public VertexPrimitive {
public:
    using VertexPrimitive::VertexPrimitive;
    VertexPrimitiveFlat* AsFlat() override { return this; }
};

class VertexPrimitiveSkinned : public VertexPrimitiveFlat {
public:
    using VertexPrimitiveFlat::VertexPrimitiveFlat;
    VertexPrimitiveSkinned* AsSkinned() override { return this; }
};

// Keeps positions of its own, which change per object, and the velocity of every vertex.
class VertexPrimitiveDangly : public VertexPrimitiveFlat {
public:
    // Makes its positions from the node's and every velocity (0, 0, 0).
    explicit VertexPrimitiveDangly(PartTriMesh* a_pOwner);
    // Releases its positions.
    ~VertexPrimitiveDangly() override;
    VertexPrimitiveDangly* AsDangly() override { return this; }
    // Copies the node's positions into its own.
    void Refresh();

    // 12 bytes a vertex, in the node's space; none for a node without vertices.
    RequestHandle m_nPositions = kNoRequest;
    // One per vertex of the node.
    List<Vector> m_velocities;
};

// Keeps positions and texture coordinates of its own, which change per object.
class VertexPrimitiveAnim : public VertexPrimitiveFlat {
public:
    // Makes its arrays from the node's positions and first texture set.
    explicit VertexPrimitiveAnim(PartTriMesh* a_pOwner);
    // Releases its two arrays.
    ~VertexPrimitiveAnim() override;
    VertexPrimitiveAnim* AsAnim() override { return this; }
    // Copies the node's positions and first texture set into its own.
    void Refresh();

    // 12 bytes a vertex.
    RequestHandle m_nPositions = kNoRequest;
    // 8 bytes a vertex; none when the node has no texture set.
    RequestHandle m_nTexCoords = kNoRequest;
};
