// Lens flares: a light node may carry a list of flare elements (texture i, size i, position i and
// colour shift i share the index). Each frame the flare lights near the camera draw their elements
// as additive quads on the plane z = -2 of camera space, strung along the line from the screen
// centre through the light's place on that plane: position 1 sits on the light, 0 on the centre,
// negative values on the far side.
//
// A light in a hidden tile shows no flare. A ray from the light to the camera decides visibility.
// The flare's intensity lives in the light part and moves by three times the frame time (at least
// 0.02 s a frame) towards 1 while nothing blocks the light and towards 0 while something does, so a
// flare fades in and out over a third of a second whatever the frame rate. Elements shrink and
// darken as the light's distance nears its flare radius and darken as the light leaves the middle
// of the view; a light behind the camera adds nothing.
//
//   flare record, 24 bytes:  u, v (floats) | r, g, b, a (bytes) | x, y, z (floats, camera space)
#include <algorithm>
#include <cstring>

#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/hitinfo.h"
#include "lumarin/lightmanager.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/requestpooldraw.h"
#include "lumarin/scene.h"
#include "lumarin/tiledata.h"
#include "platform/gldispatch.h"

namespace lensflares_cpp {

constexpr int32_t kRecordSize = 24;
constexpr float kMinimumStep = 0.02f;
constexpr float kFadeSpeed = 3.0f;
// Depth of the flare plane in camera space.
constexpr float kPlaneDistance = 2.0f;
constexpr float kSizeFactor = 0.1f;

RequestHandle s_nVertices = kNoRequest;

uint8_t ColourByte(float a_fValue)
{
    return static_cast<uint8_t>(std::clamp(a_fValue, 0.0f, 1.0f) * 255.0f);
}

// The quad of one element, centred on the current origin.
void DrawElement(float a_fHalfSize, const uint8_t a_aColour[4])
{
    // Made by the first element drawn, so frames without flares hold no request.
    if (s_nVertices == kNoRequest) {
        RequestPoolAllocate(1, 4 * kRecordSize, 0, 0, s_nVertices);
    }
    auto* l_pData = static_cast<uint8_t*>(RequestPoolGetData(s_nVertices, 0));
    if (l_pData == nullptr) {
        return;
    }
    const float h = a_fHalfSize;
    const float l_aRecords[4][5] = {
        {0.0f, 0.0f, -h, -h, 0.0f}, {1.0f, 0.0f, h, -h, 0.0f}, {1.0f, 1.0f, h, h, 0.0f}, {0.0f, 1.0f, -h, h, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        uint8_t* l_pRecord = l_pData + i * kRecordSize;
        std::memcpy(l_pRecord, l_aRecords[i], 8);
        std::memcpy(l_pRecord + 8, a_aColour, 4);
        std::memcpy(l_pRecord + 12, l_aRecords[i] + 2, 12);
    }
    RequestPool().Flush(s_nVertices);
    DrawColoredQuads(s_nVertices, 4);
}

// The light's visibility moves its intensity; false when the light is blocked and its flare has
// faded out.
bool UpdateIntensity(Scene* a_pScene, PartLight* a_pLight, const Vector& a_vCamera, float a_fRate,
                     CHitInfo& r_request)
{
    r_request.Set(0, kHitSurfacesButTriggers, 0);
    r_request.m_nAcceptBoxHits = 1;
    if (a_pScene->HitCheck(a_pLight->m_worldPosition, a_vCamera, nullptr, &r_request) != CHitInfo::kResultNothing) {
        a_pLight->m_fFlareIntensity = std::max(0.0f, a_pLight->m_fFlareIntensity - a_fRate * kFadeSpeed);
        return a_pLight->m_fFlareIntensity != 0.0f;
    }
    a_pLight->m_fFlareIntensity = std::min(1.0f, a_pLight->m_fFlareIntensity + a_fRate * kFadeSpeed);
    return true;
}

}  // namespace lensflares_cpp

namespace lf = lensflares_cpp;

void ReleaseLensFlareVertices()
{
    if (lf::s_nVertices != kNoRequest) {
        RequestPoolFreeChecked(lf::s_nVertices);
        lf::s_nVertices = kNoRequest;
    }
}

void Scene::DrawLensFlares()
{
    Camera* l_pCamera = GetCurrentCamera();
    if (l_pCamera == nullptr) {
        return;
    }
    // The hit checks below may ask the manager again, which would overwrite its result list.
    List<PartLight*> l_lights;
    const List<PartLight*>& r_flareLights = m_pLightManager->GetFlareLights();
    for (int32_t i = 0; i < r_flareLights.Num(); ++i) {
        l_lights.Add(r_flareLights[i]);
    }
    const float l_fRate = std::max(GetFrameTime(), lf::kMinimumStep);
    const Vector l_vCamera = l_pCamera->GetPosition();
    const Quaternion l_toCamera = l_pCamera->GetOrientation().Inverse();

    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glPushMatrix();
    r_gl.glDisable(GL_LIGHTING);
    r_gl.glDisable(GL_DEPTH_TEST);
    r_gl.glEnable(GL_BLEND);
    r_gl.glDisable(GL_FOG);
    r_gl.glBlendFunc(GL_ONE, GL_ONE);
    r_gl.glLoadIdentity();
    r_gl.glTranslatef(0.0f, 0.0f, -lf::kPlaneDistance);
    CHitInfo l_request(0, kHitSurfacesButTriggers, 0);
    for (int32_t i = 0; i < l_lights.Num(); ++i) {
        PartLight* l_pLight = l_lights[i];
        MdlNodeLight* l_pNode = l_pLight->GetLightNode();
        if (l_pNode == nullptr) {
            continue;
        }
        const float l_fRadius = l_pNode->m_fFlareRadius;
        const float l_fDistance = (l_pLight->m_worldPosition - l_vCamera).Magnitude();
        if (l_fDistance > l_fRadius) {
            continue;
        }
        // A tile hidden from view hides the flares of its lights too.
        const TileData* l_pTile = TileAt(l_pLight->m_worldPosition);
        if (l_pTile != nullptr && l_pTile->m_nHidden != 0) {
            continue;
        }
        if (!lf::UpdateIntensity(this, l_pLight, l_vCamera, l_fRate, l_request)) {
            continue;
        }
        Vector l_vView = RotateVectorByQuaternion(l_toCamera, l_pLight->m_worldPosition - l_vCamera);
        if (l_vView.Magnitude() != 0.0f) {
            l_vView.Normalize();
        }
        // A light in the eye's own plane meets the flare plane nowhere; its facing is 0, so its
        // flare would add nothing anyway.
        if (l_vView.z == 0.0f) {
            continue;
        }
        const float l_fAhead = std::max(0.0f, -l_vView.z);
        const float l_fFacing = l_fAhead * l_fAhead;
        const Vector l_vOnPlane = l_vView * (-lf::kPlaneDistance / l_vView.z);
        const float l_fNearness = l_fRadius != 0.0f ? (l_fRadius - l_fDistance) / l_fRadius : l_fRadius - l_fDistance;
        const float l_fStrength = l_pLight->m_fFlareIntensity * l_fFacing * l_fNearness;
        // The four lists come from the model and need not be equally long.
        const int32_t l_nElements =
            std::min(std::min(l_pNode->m_flareTextures.Num(), l_pNode->m_flareSizes.Num()),
                     std::min(l_pNode->m_flarePositions.Num(), l_pNode->m_flareColorShifts.Num()));
        for (int32_t e = 0; e < l_nElements; ++e) {
            CLumTexture* l_pTexture = l_pNode->m_flareTextures[e].Get();
            if (l_pTexture == nullptr) {
                continue;
            }
            l_pTexture->Bind();
            const Vector l_vSlide = l_vOnPlane * l_pNode->m_flarePositions[e];
            const Vector l_vColour = (l_pLight->m_colour + l_pNode->m_flareColorShifts[e]) * l_fStrength;
            const uint8_t l_aColour[4] = {lf::ColourByte(l_vColour.x), lf::ColourByte(l_vColour.y),
                                          lf::ColourByte(l_vColour.z), 255};
            const float l_fHalfSize =
                l_fRadius != 0.0f ? (l_fRadius - l_fDistance) * l_pNode->m_flareSizes[e] / l_fRadius * lf::kSizeFactor
                                  : 0.0f;
            r_gl.glPushMatrix();
            r_gl.glTranslatef(l_vSlide.x, l_vSlide.y, 0.0f);
            lf::DrawElement(l_fHalfSize, l_aColour);
            r_gl.glPopMatrix();
        }
    }
    r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r_gl.glEnable(GL_DEPTH_TEST);
    r_gl.glEnable(GL_LIGHTING);
    r_gl.glPopMatrix();
}
