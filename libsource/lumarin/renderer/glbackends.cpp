/*
 * Links the vertex memory and the request pool to the GL context, and unlinks them again.
 * ConnectGLBackends reads the capability answers, so extension detection has to come before it.
 * The object buffer class passes calls on to the ATI entries and skips them when the driver lacks
 * them.
 */
#include "lumarin/glbackends.h"

#include "lumarin/glcaps.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumhost.h"
#include "lumarin/vertexarrays.h"
#include "platform/gldispatch.h"

namespace glbackends_state {

CNVVertexMemoryGL g_vertexMemoryGL;
CATIObjectBufferGL g_objectBufferGL;

}  // namespace glbackends_state

uint32_t CATIObjectBufferGL::NewObjectBuffer(int32_t a_nSize, const void* a_pData)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // 0 stands for no buffer, and the update and free calls below ignore it.
    if (l_gl.glNewObjectBufferATI == nullptr || a_nSize <= 0) {
        return 0;
    }
    return l_gl.glNewObjectBufferATI(a_nSize, a_pData, GL_DYNAMIC_ATI);
}

void CATIObjectBufferGL::UpdateObjectBuffer(uint32_t a_nBuffer, int32_t a_nOffset, int32_t a_nSize,
                                            const void* a_pData)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (l_gl.glUpdateObjectBufferATI != nullptr && a_nBuffer != 0 && a_nOffset >= 0 && a_nSize > 0) {
        l_gl.glUpdateObjectBufferATI(a_nBuffer, static_cast<GLuint>(a_nOffset), a_nSize, a_pData, GL_DISCARD_ATI);
    }
}

void CATIObjectBufferGL::FreeObjectBuffer(uint32_t a_nBuffer)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    if (l_gl.glFreeObjectBufferATI != nullptr && a_nBuffer != 0) {
        l_gl.glFreeObjectBufferATI(a_nBuffer);
    }
}

void ConnectGLBackends()
{
    // Buffers and light switches of a context before this one mean nothing here.
    ResetStaticArrays(0);
    ForgetGLLightSwitches();
    // Always connected: without the range the entries still unlock compiled arrays after drawing.
    VertexMemory().SetGL(&glbackends_state::g_vertexMemoryGL, HasVertexArrayRange(), HasCompiledVertexArray());
    RequestPoolManager& r_pool = RequestPool();
    r_pool.SetVideoMemoryPlacement(GetLumHostKind() == LumHostKind::kClient ? 1 : 0);
    if (UseObjectBuffers()) {
        r_pool.SetObjectBuffers(&glbackends_state::g_objectBufferGL);
        // Comes after SetObjectBuffers, since the pool needs the interface to create buffers
        // through.
        r_pool.RecreateObjectBuffers();
    }
}

void DisconnectGLBackends()
{
    ResetStaticArrays(1);
    RequestPoolManager& r_pool = RequestPool();
    // The buffers go while the interface is still connected; once it is set to null the pool has
    // nothing to free them through.
    r_pool.DeleteObjectBuffers();
    r_pool.SetObjectBuffers(nullptr);
    r_pool.SetVideoMemoryPlacement(0);
    r_pool.LeaveVertexMemory();
    VertexMemory().SetGL(nullptr, 0, 0);
}
