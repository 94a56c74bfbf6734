#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/camera.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"

void CQDCModule::DrawView(int32_t a_nWidth, int32_t a_nHeight)
{
    Scene* l_pScene = m_pCurrentArea != nullptr ? m_pCurrentArea->GetLoadedScene() : nullptr;
    if (m_pEngineCamera == nullptr || l_pScene == nullptr || a_nWidth <= 0 || a_nHeight <= 0) {
        return;
    }
    if (m_pEngineCamera->GetScene() != l_pScene) {
        m_pEngineCamera->SetScene(l_pScene);
    }
    m_pEngineCamera->SetViewport(0, 0, a_nWidth, a_nHeight);
    // The world's switches are set for every frame, as a host of the engine sets them: what drew
    // before (a movie's frame, a debug graph) may have left lighting off, and the area's first
    // frame would then show its tiles unlit, far darker than every frame after it.
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glEnable(GL_CULL_FACE);
    r_gl.glEnable(GL_TEXTURE_2D);
    r_gl.glEnable(GL_LIGHTING);
    r_gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    r_gl.glEnable(GL_DEPTH_TEST);
    m_pEngineCamera->Render();
}
