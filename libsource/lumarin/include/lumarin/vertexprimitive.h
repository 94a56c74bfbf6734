// Vertex primitives: the object a mesh part owns that knows where the part's per-vertex arrays live
// and points the GL arrays at them before the part's index buffers are drawn.
//
// The part kinds choose the primitive kind: trimesh parts flat, skin parts skinned, dangly parts
// dangly, animmesh parts animated (Gob::CreateVertexPrimitives makes one for every mesh part).
//
// So far the kinds stand with their owner and node and their kind queries, which is what a mesh
// part needs to own its primitive and its object to choose one; the arrays, the cached blocks and
// the binding come with the rest of the primitives.
#pragma once

#include <cstdint>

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

// Keeps positions of its own, which change per object.
class VertexPrimitiveDangly : public VertexPrimitiveFlat {
public:
    explicit VertexPrimitiveDangly(PartTriMesh* a_pOwner) : VertexPrimitiveFlat(a_pOwner) { m_nStatic = 0; }
    VertexPrimitiveDangly* AsDangly() override { return this; }
};

// Keeps positions and texture coordinates of its own, which change per object.
class VertexPrimitiveAnim : public VertexPrimitiveFlat {
public:
    explicit VertexPrimitiveAnim(PartTriMesh* a_pOwner) : VertexPrimitiveFlat(a_pOwner) { m_nStatic = 0; }
    VertexPrimitiveAnim* AsAnim() override { return this; }
};
