/*
 * Draws four stored vertices, with texture coordinates, as an immediate-mode triangle fan, so
 * indices 0 to 3 must run round the quad's edge.
 */
#include "lumarin/lumtexturedquad.h"

#include "lumarin/glcaps.h"
#include "platform/gldispatch.h"

void CLumTexturedQuad::SetVertex(int32_t a_nIndex, const Vertex& a_vertex)
{
    if (a_nIndex >= 0 && a_nIndex < 4) {
        m_aVertices[a_nIndex] = a_vertex;
    }
}

void CLumTexturedQuad::DisableMipmapGeneration()
{
    if (HasGenerateMipmap()) {
        // Applies to whichever texture is bound to GL_TEXTURE_2D, so bind the intended one first.
        qdv::gl::GL().glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, GL_FALSE);
    }
}

void CLumTexturedQuad::Draw() const
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glBegin(GL_TRIANGLE_FAN);
    for (const Vertex& r_vertex : m_aVertices) {
        r_gl.glTexCoord2f(r_vertex.m_fU, r_vertex.m_fV);
        r_gl.glVertex3f(r_vertex.m_fX, r_vertex.m_fY, r_vertex.m_fZ);
    }
    r_gl.glEnd();
}
