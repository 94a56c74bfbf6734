/*
 * Passes vertex memory, array range and fence requests on to entries of the GL dispatch table,
 * which every method fetches afresh. No state is kept here, so memory and fence names belong to
 * the caller, who hands back what AllocateMemory and GenFence returned. Null and 0 stand for
 * failure there and are ignored by FreeMemory and by the other fence methods, so a caller can pass
 * them on unchecked.
 */
#include "lumarin/glbackends.h"
#include "platform/gldispatch.h"

// A driver that named the extensions but gave no entry is treated as one that refuses: no memory,
// no fence, nothing called.

void* CNVVertexMemoryGL::AllocateMemory(int32_t a_nSize, float a_fRead, float a_fWrite, float a_fPriority)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (l_gl.glXAllocateMemoryNV == nullptr || a_nSize <= 0) {
        return nullptr;
    }
    return l_gl.glXAllocateMemoryNV(a_nSize, a_fRead, a_fWrite, a_fPriority);
}

void CNVVertexMemoryGL::FreeMemory(void* a_pMemory)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (l_gl.glXFreeMemoryNV != nullptr && a_pMemory != nullptr) {
        l_gl.glXFreeMemoryNV(a_pMemory);
    }
}

void CNVVertexMemoryGL::VertexArrayRange(int32_t a_nSize, void* a_pMemory)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (l_gl.glVertexArrayRangeNV != nullptr) {
        l_gl.glVertexArrayRangeNV(a_nSize, a_pMemory);
    }
}

void CNVVertexMemoryGL::SetArrayRangeState(bool a_bEnable)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (a_bEnable) {
        // This token switches the range without the implicit flush of the plain vertex array range
        // state, so waiting for the GPU is left to the fences.
        l_gl.glEnableClientState(GL_VERTEX_ARRAY_RANGE_WITHOUT_FLUSH_NV);
    } else {
        l_gl.glDisableClientState(GL_VERTEX_ARRAY_RANGE_WITHOUT_FLUSH_NV);
    }
}

uint32_t CNVVertexMemoryGL::GenFence()
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    GLuint l_nFence = 0;
    if (l_gl.glGenFencesNV != nullptr) {
        l_gl.glGenFencesNV(1, &l_nFence);
    }
    return l_nFence;
}

void CNVVertexMemoryGL::DeleteFence(uint32_t a_nFence)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (l_gl.glDeleteFencesNV != nullptr && a_nFence != 0) {
        const GLuint l_nFence = a_nFence;
        l_gl.glDeleteFencesNV(1, &l_nFence);
    }
}

void CNVVertexMemoryGL::SetFence(uint32_t a_nFence)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (l_gl.glSetFenceNV != nullptr && a_nFence != 0) {
        l_gl.glSetFenceNV(a_nFence, GL_ALL_COMPLETED_NV);
    }
}

void CNVVertexMemoryGL::FinishFence(uint32_t a_nFence)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (l_gl.glFinishFenceNV != nullptr && a_nFence != 0) {
        // Blocks until the GPU has completed the commands issued before the matching SetFence.
        l_gl.glFinishFenceNV(a_nFence);
    }
}

void CNVVertexMemoryGL::UnlockArrays()
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (l_gl.glUnlockArraysEXT != nullptr) {
        l_gl.glUnlockArraysEXT();
    }
}
