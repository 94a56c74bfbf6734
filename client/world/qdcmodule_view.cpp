#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/camera.h"
#include "lumarin/scene.h"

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
    m_pEngineCamera->Render();
}
