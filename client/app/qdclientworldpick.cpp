/*
 * Finds what lies in the 3D world under a pixel and fills the caller's hit record, returning 0
 * when there is no module, area or camera to ask.
 */
#include "clientapp/qdclientapp.h"

#include "clientworld/qdcmodule.h"
#include "lumarin/camera.h"
#include "lumarin/hitinfo.h"
#include "math3d/vector.h"

int CQDClientApp::PickWorld(int32_t a_nX, int32_t a_nY, CHitInfo* r_pHit)
{
    if (r_pHit == nullptr) {
        return 0;
    }
    // Set before the checks below, so even a pick that ends early leaves the record marked.
    r_pHit->m_nCallerValue = kWorldPickMark;
    CQDCModule* l_pModule = m_pInternal != nullptr ? GetModule() : nullptr;
    if (l_pModule == nullptr || l_pModule->GetCurrentArea() == nullptr) {
        return 0;
    }
    Camera* l_pCamera = l_pModule->GetEngineCamera();
    if (l_pCamera == nullptr) {
        return 0;
    }
    // The camera counts pixel rows from the bottom, as the GUI does.
    Vector l_vPoint{0.0f, 0.0f, 0.0f};
    const int l_nResult = l_pCamera->Pick(a_nX, a_nY, &l_vPoint, r_pHit);
    if (l_nResult != 0) {
        r_pHit->m_vHitPoint = l_vPoint;
    }
    return l_nResult;
}
