// Vertex primitives: the object a mesh part owns that knows where the part's per-vertex arrays live
// and points the GL arrays at them before the part's index buffers are drawn.
//
// So far only the base stands, which is what a mesh part needs to own and delete its primitive;
// the flat, skinned, dangly and animated kinds and the binding come with the rest of the
// primitives.
#pragma once

class VertexPrimitive {
public:
    VertexPrimitive() = default;
    virtual ~VertexPrimitive() = default;
    VertexPrimitive(const VertexPrimitive&) = delete;
    VertexPrimitive& operator=(const VertexPrimitive&) = delete;
};
