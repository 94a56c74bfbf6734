// CLumTexturedQuad: four textured vertices drawn as one fan with the texture that is bound, for
// pictures laid over the whole screen (the movie player's frames).
#pragma once

#include <cstdint>

class CLumTexturedQuad {
public:
    struct Vertex {
        float m_fX;
        float m_fY;
        float m_fZ;
        float m_fU;
        float m_fV;
    };

    void SetVertex(int32_t a_nIndex, const Vertex& a_vertex);
    const Vertex& GetVertex(int32_t a_nIndex) const { return m_aVertices[a_nIndex & 3]; }
    // The bound texture stops building its mipmaps on upload where the driver can be told so;
    // a picture that changes every frame would pay for them each time.
    static void DisableMipmapGeneration();
    // One fan through the four vertices in their order.
    void Draw() const;

private:
    Vertex m_aVertices[4] = {};
};
