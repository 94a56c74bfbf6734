/*
 * Colours and fades a creature's model and manages the blob shadow beneath it. Tints live in
 * numbered layers, and the lowest enabled one is shown; SetTint and ClearTint alter the layers,
 * then ApplyTints sends the outcome to the model and the area's scene. Alpha travels with the
 * colour shift, so both paths send m_fAlpha. The blob is a separate object owned here, with
 * m_bShadowBlobAttached telling whether it currently hangs on the model.
 */
#include <cstdint>

#include "clientapp/qdclientapp.h"
#include "clientvisuals/qdcanimbase.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"

namespace qdcanimtints_cpp {

constexpr uint8_t kLastLayer = CQDCAnimBase::kTintLayers - 1;
// The blob hangs on the model's root without taking its orientation.
constexpr int kBlobAttachKind = 3;
constexpr const char* kBlobClass = "shadowblob";
constexpr const char* kRootNode = "root";

// The scene of the module's current area; null without a client, module, area or scene.
Scene* CurrentAreaScene()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    return l_pArea != nullptr ? l_pArea->GetMainScene() : nullptr;
}

}  // namespace qdcanimtints_cpp

namespace cat = qdcanimtints_cpp;

// The layer is stored even while a lower one hides it. With layer 0 enabled, setting layer 1
// changes nothing visible until ClearTint(0) lets it through.
int32_t CQDCAnimBase::SetTint(float a_fRed, float a_fGreen, float a_fBlue, uint8_t a_nLayer, int32_t a_bSceneList)
{
    if (m_pModel == nullptr || a_nLayer > cat::kLastLayer) {
        return 0;
    }
    m_aafTints[a_nLayer][0] = a_fRed;
    m_aafTints[a_nLayer][1] = a_fGreen;
    m_aafTints[a_nLayer][2] = a_fBlue;
    m_abTintEnabled[a_nLayer] = 1;
    m_abTintSceneList[a_nLayer] = a_bSceneList;
    ApplyTints();
    return 1;
}

// Only the enable flag is dropped; the old colour can stay because SetTint rewrites it before
// enabling the layer again.
int32_t CQDCAnimBase::ClearTint(uint8_t a_nLayer)
{
    if (m_pModel == nullptr || a_nLayer > cat::kLastLayer) {
        return 0;
    }
    m_abTintEnabled[a_nLayer] = 0;
    ApplyTints();
    return 1;
}

void CQDCAnimBase::ApplyTints()
{
    if (m_pModel == nullptr) {
        return;
    }
    Scene* l_pAreaScene = cat::CurrentAreaScene();
    for (int l_nLayer = 0; l_nLayer < kTintLayers; ++l_nLayer) {
        if (m_abTintEnabled[l_nLayer] == 0) {
            continue;
        }
        const float* l_pColor = m_aafTints[l_nLayer];
        m_pModel->SetIllumination(l_pColor[0], l_pColor[1], l_pColor[2], 1);
        m_pModel->SetColorShift(l_pColor[0], l_pColor[1], l_pColor[2], m_fAlpha, 1);
        // The highlight needs both the area's scene and a model that is itself in a scene.
        if (m_abTintSceneList[l_nLayer] != 0 && l_pAreaScene != nullptr && m_pModel->GetScene() != nullptr) {
            l_pAreaScene->SetHighlight(m_pModel, Vector{l_pColor[0], l_pColor[1], l_pColor[2]});
        }
        // Leaving at the first enabled layer is what gives low numbers priority.
        return;
    }
    // With no layer enabled, the colours go back to neutral: black adds no light and white shifts
    // nothing, while the alpha is kept.
    m_pModel->SetIllumination(0.0f, 0.0f, 0.0f, 1);
    m_pModel->SetColorShift(1.0f, 1.0f, 1.0f, m_fAlpha, 1);
    if (l_pAreaScene != nullptr) {
        l_pAreaScene->RemoveHighlight(m_pModel);
    }
}

// Repeats the layer search of ApplyTints but sends just the colour shift, as illumination and
// highlight carry no alpha.
int32_t CQDCAnimBase::SetAlpha(float a_fAlpha, uint8_t a_nPart)
{
    if (a_nPart != kBodyPart || m_pModel == nullptr) {
        return 0;
    }
    m_fAlpha = a_fAlpha;
    for (int l_nLayer = 0; l_nLayer < kTintLayers; ++l_nLayer) {
        if (m_abTintEnabled[l_nLayer] != 0) {
            const float* l_pColor = m_aafTints[l_nLayer];
            m_pModel->SetColorShift(l_pColor[0], l_pColor[1], l_pColor[2], m_fAlpha, 1);
            return 1;
        }
    }
    m_pModel->SetColorShift(1.0f, 1.0f, 1.0f, m_fAlpha, 1);
    return 1;
}

// The new blob is created before the old one is destroyed, so a bad name returns 0 and leaves the
// existing blob alone.
int32_t CQDCAnimBase::LoadShadowBlob(const CResRef& a_cBlob)
{
    // One character longer than a resource name and zeroed, so a name of full length still ends in
    // a terminator.
    char l_aName[CResRef::kLength + 1] = {};
    a_cBlob.CopyToString(l_aName);
    Gob* l_pBlob = l_aName[0] != '\0' ? NewGob(l_aName, cat::kBlobClass, nullptr) : nullptr;
    if (l_pBlob == nullptr) {
        return 0;
    }
    // A second blob would leave the first hanging on the model with nobody to delete it.
    DestroyShadowBlob();
    m_pShadowBlob = l_pBlob;
    m_pShadowBlob->SetNoShadow();
    // Without a model the blob is kept unattached, and ShowShadowBlob can hang it later.
    if (m_pModel != nullptr) {
        m_pShadowBlob->AttachTo(m_pModel, cat::kRootNode, cat::kBlobAttachKind);
        m_bShadowBlobAttached = 1;
    }
    return 1;
}

void CQDCAnimBase::DestroyShadowBlob()
{
    if (m_pShadowBlob == nullptr) {
        return;
    }
    m_pShadowBlob->AttachTo(nullptr, nullptr, 0);
    m_pShadowBlob->SetScene(nullptr);
    delete m_pShadowBlob;
    m_pShadowBlob = nullptr;
    m_bShadowBlobAttached = 0;
}

// A nonzero a_bForce hangs the blob again even if the flag says it is already attached.
void CQDCAnimBase::ShowShadowBlob(int32_t a_bForce)
{
    if (m_pShadowBlob == nullptr || m_pModel == nullptr || (a_bForce == 0 && m_bShadowBlobAttached != 0)) {
        return;
    }
    m_pShadowBlob->AttachTo(m_pModel, cat::kRootNode, cat::kBlobAttachKind);
    m_bShadowBlobAttached = 1;
}

// Takes the blob off the model and out of its scene but keeps the object, so it can be shown again
// without loading.
void CQDCAnimBase::HideShadowBlob()
{
    if (m_pShadowBlob == nullptr || m_bShadowBlobAttached == 0) {
        return;
    }
    m_pShadowBlob->AttachTo(nullptr, nullptr, 0);
    m_pShadowBlob->SetScene(nullptr);
    m_bShadowBlobAttached = 0;
}

// Reads the root's current world position and writes it back with the given rotation, so the blob
// turns without moving.
void CQDCAnimBase::OrientShadowBlob(const Quaternion& a_rotation)
{
    if (m_pShadowBlob == nullptr) {
        return;
    }
    Vector l_vPosition{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    if (m_pShadowBlob->GetPartWorldTransform(cat::kRootNode, &l_vPosition, &l_rotation) == 0) {
        return;
    }
    m_pShadowBlob->PlacePartAt(cat::kRootNode, l_vPosition.x, l_vPosition.y, l_vPosition.z, a_rotation);
}

// Nothing is remembered when there is no model, so the call has to come after loading.
void CQDCAnimBase::EnableShadowCasting()
{
    if (m_pModel != nullptr) {
        m_pModel->SetCastsShadow();
    }
}

void CQDCAnimBase::DisableShadowCasting()
{
    if (m_pModel != nullptr) {
        m_pModel->SetNoShadow();
    }
}
