// The scene's shadow passes. Volumes are counted into the stencil buffer, which the pass sequence
// clears to the stencil mask value G - 1 (G = 1 << (stencil bits - 1)); a pixel behind a volume's
// front and inside its back counts up to G, and the darkening geometry then touches only pixels
// at G or above. Objects overwrite their pixels with G - 1 so that they are not darkened.
//
//   first pass    per shadow light, last to first: object volumes (and the shadow source light's
//                 static mesh volumes), then the darkening for a point light and a fresh stencil;
//                 a directional light's volumes stay for the second pass
//   second pass   projected shadows and beams, then the darkening for the nearest shadow light
//
// A point light darkens a disc of the ground at the focus height; a directional light darkens the
// view with a gradient that fades towards the horizon.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "lumarin/behavior.h"
#include "lumarin/camera.h"
#include "lumarin/drawutil.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumhost.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/nodedata.h"
#include "lumarin/part.h"
#include "lumarin/requestpooldraw.h"
#include "lumarin/scene.h"
#include "lumarin/shadow.h"
#include "lumarin/tiledata.h"
#include "lumarin/vertexmemory.h"
#include "math3d/bsp.h"
#include "platform/gldispatch.h"

namespace sceneshadows_cpp {

constexpr float kDirectionalRadius = 1000.0f;
constexpr float kFarPlaneInset = 0.05f;
constexpr float kMeshShadowMinRange = 5.0f;
constexpr float kHorizonPitch = 55.0f;
constexpr float kDegreesToRadians = 0.017453292f;
// The step is 40 degrees in radians. The fan has one centre and ten rim vertices, so the last rim
// vertex stands at 9 * 40 = 360 degrees, on top of the first, and closes the disc. Change this
// together with kDiscVertices or the disc gets a gap or an overlap.
constexpr float kDiscStep = 0.69813174f;
constexpr int32_t kDiscVertices = 11;
// Three quads of four vertices, drawn separately by their first index: 0, 4 and 8.
constexpr int32_t kGradientVertices = 12;
// Position (3 floats) and an RGBA byte colour.
constexpr int32_t kDarkeningRecord = 16;
// Attachment chains longer than this are taken as broken (a loop).
constexpr int32_t kMaxAttachmentDepth = 64;

int32_t s_nObjectShadows = 1;
int32_t s_nStaticShadows = 1;
int32_t s_nBeams = 1;
// Not owned. It is compared by address and never dereferenced in this file, and on a client host
// RefreshShadowLights sets it again.
PartLight* s_pShadowSourceLight = nullptr;
float s_fShadowOpacity = 0.5f;
float s_fFadeStartFraction = 0.0f;
float s_fFadeStartMinimum = 0.0f;
// Kept between calls: DarkenShadowedPixels works it out when told it is the first call and reads
// the kept value otherwise.
float s_fHorizonDarkness = 0.0f;
RequestHandle s_nGradientBuffer = kNoRequest;
RequestHandle s_nDiscBuffer = kNoRequest;

// A darkening buffer of the record count, allocated on first use; null when the pool has none.
uint8_t* DarkeningRecords(RequestHandle& r_nBuffer, int32_t a_nRecords)
{
    if (r_nBuffer == kNoRequest) {
        RequestPoolAllocate(1, a_nRecords * kDarkeningRecord, 0, 0, r_nBuffer);
    }
    // This covers both a failed allocation and a block too small for the request. The disc needs
    // 11 * 16 = 176 bytes and the gradient 12 * 16 = 192. Callers must test for null before
    // writing.
    if (r_nBuffer == kNoRequest || RequestPool().GetSize(r_nBuffer) < a_nRecords * kDarkeningRecord) {
        return nullptr;
    }
    return static_cast<uint8_t*>(RequestPoolGetData(r_nBuffer, 0));
}

void SetPosition(uint8_t* a_pRecords, int32_t a_nIndex, const Vector& a_position)
{
    // Only the first 12 bytes of the record are written, so the colour behind them survives. The
    // copy relies on Vector beginning with its three floats.
    std::memcpy(a_pRecords + a_nIndex * kDarkeningRecord, &a_position, sizeof(float) * 3);
}

// Black at the alpha (0 to 1 of full).
void SetAlpha(uint8_t* a_pRecords, int32_t a_nIndex, float a_fAlpha)
{
    // The clamp comes before the cast because converting a float outside the byte's range is
    // undefined. The cast then drops the fraction: an alpha of 0.5 gives 127.5 and is stored as
    // 127.
    const float l_fByte = std::clamp(a_fAlpha * 255.0f, 0.0f, 255.0f);
    uint8_t* l_pColour = a_pRecords + a_nIndex * kDarkeningRecord + 12;
    l_pColour[0] = 0;
    l_pColour[1] = 0;
    l_pColour[2] = 0;
    l_pColour[3] = static_cast<uint8_t>(l_fByte);
}

float ShadowRange(const PartLight& a_light)
{
    // A shadow radius of zero or less means that none was set, and the light's own radius serves
    // instead.
    return a_light.m_fShadowRadius > 0.0f ? a_light.m_fShadowRadius : a_light.m_fRadius;
}

// The camera's far plane moved a little towards the eye, so that volumes clipped to it stay inside
// the view volume.
bool InsetFarPlane(Plane& r_plane)
{
    Camera* l_pCamera = GetCurrentCamera();
    // Without a camera the plane is left as the caller had it, so the result must be tested before
    // the plane is used.
    if (l_pCamera == nullptr) {
        return false;
    }
    r_plane = l_pCamera->GetFrustumPlane(1);
    r_plane.d += kFarPlaneInset;
    return true;
}

Gob* AttachmentParent(const Gob* a_pObject)
{
    CLumBehavior* l_pBehavior = a_pObject->m_pAttachBehavior;
    CLumBehaviorAttach* l_pAttach = l_pBehavior != nullptr ? l_pBehavior->AsAttach() : nullptr;
    return l_pAttach != nullptr ? l_pAttach->GetParent() : nullptr;
}

// Walks up the attachment chain, stepping to the parent before comparing, so an object does not
// count as hanging below itself. The caster must not be null: a chain that ends would then match
// it.
bool HangsBelow(const Gob* a_pObject, const Gob* a_pCaster)
{
    const Gob* l_pAt = a_pObject;
    for (int32_t i = 0; i < kMaxAttachmentDepth && l_pAt != nullptr; ++i) {
        l_pAt = AttachmentParent(l_pAt);
        if (l_pAt == a_pCaster) {
            return true;
        }
    }
    return false;
}

// The half-angle rotation about the axis.
Vector TurnAbout(const Vector& a_vAxis, float a_fAngle, const Vector& a_v)
{
    // The quaternion takes its scalar part first. The axis has to be of unit length, or the result
    // is not a pure rotation.
    const float l_fSin = std::sin(a_fAngle * 0.5f);
    const Quaternion l_q{std::cos(a_fAngle * 0.5f), a_vAxis.x * l_fSin, a_vAxis.y * l_fSin, a_vAxis.z * l_fSin};
    return RotateVectorByQuaternion(l_q, a_v);
}

// The first light of the part tree, in tree order, that casts shadows and lights more than the
// ambient.
PartLight* FirstShadowCastingLight(Part* a_pPart)
{
    if (a_pPart == nullptr) {
        return nullptr;
    }
    // A light that fails the test does not end the search; its children are still visited, before
    // its later siblings.
    if (PartLight* l_pLight = a_pPart->AsLight()) {
        if (l_pLight->m_nShadow != 0 && l_pLight->m_nAmbientOnly == 0) {
            return l_pLight;
        }
    }
    for (int32_t i = 0; i < a_pPart->GetChildren().Num(); ++i) {
        if (PartLight* l_pFound = FirstShadowCastingLight(a_pPart->GetChildren()[i])) {
            return l_pFound;
        }
    }
    return nullptr;
}

}  // namespace sceneshadows_cpp

void SetObjectShadowsSwitch(int32_t a_nOn) { sceneshadows_cpp::s_nObjectShadows = a_nOn; }
int32_t GetObjectShadowsSwitch() { return sceneshadows_cpp::s_nObjectShadows; }
void SetStaticShadowsSwitch(int32_t a_nOn) { sceneshadows_cpp::s_nStaticShadows = a_nOn; }
int32_t GetStaticShadowsSwitch() { return sceneshadows_cpp::s_nStaticShadows; }
void SetBeamsSwitch(int32_t a_nOn) { sceneshadows_cpp::s_nBeams = a_nOn; }
int32_t GetBeamsSwitch() { return sceneshadows_cpp::s_nBeams; }
void SetShadowSourceLight(PartLight* a_pLight) { sceneshadows_cpp::s_pShadowSourceLight = a_pLight; }
PartLight* GetShadowSourceLight() { return sceneshadows_cpp::s_pShadowSourceLight; }
void SetShadowOpacity(float a_fOpacity) { sceneshadows_cpp::s_fShadowOpacity = a_fOpacity; }
float GetShadowOpacity() { return sceneshadows_cpp::s_fShadowOpacity; }
float ShadowHorizonForPitch(float a_fPitch, float a_fOpacity)
{
    // Falls linearly from the full opacity at pitch 0 to zero at 55 degrees, and is negative
    // beyond that. With pitch 11 and opacity 0.5 it gives 44 * 0.5 / 55 = 0.4.
    return (sceneshadows_cpp::kHorizonPitch - a_fPitch) * a_fOpacity / sceneshadows_cpp::kHorizonPitch;
}

float GetHorizonDarkness() { return sceneshadows_cpp::s_fHorizonDarkness; }

void ResetShadowState()
{
    namespace ssc = sceneshadows_cpp;
    ssc::s_nObjectShadows = 1;
    ssc::s_nStaticShadows = 1;
    ssc::s_nBeams = 1;
    ssc::s_pShadowSourceLight = nullptr;
    ssc::s_fShadowOpacity = 0.5f;
    ssc::s_fFadeStartFraction = 0.0f;
    ssc::s_fFadeStartMinimum = 0.0f;
    ssc::s_fHorizonDarkness = 0.0f;
    // The handles must go back to kNoRequest once freed, because DarkeningRecords allocates only
    // when it sees that value and would otherwise go on using a freed block.
    RequestPoolFreeChecked(ssc::s_nGradientBuffer);
    RequestPoolFreeChecked(ssc::s_nDiscBuffer);
    ssc::s_nGradientBuffer = kNoRequest;
    ssc::s_nDiscBuffer = kNoRequest;
    GetShadowReceivers().SetEmpty();
    GetVisibleShadows().SetEmpty();
    GetVisibleBeams().SetEmpty();
    ReleaseShadowScratch();
}

void Scene::RefreshShadowLights()
{
    // Both answers are copied, as the light manager hands out its own list and is asked twice in a
    // row. The draw and build methods below read these copies, so this has to run before them in a
    // frame.
    m_nearestShadowLights.Copy(m_pLightManager->ChooseShadowLights(1));
    m_shadowLights.Copy(m_pLightManager->ChooseShadowLights(0));
    // The game's static meshes take live volumes from the light its player carries; named afresh
    // each frame, so a player object that went leaves no light behind.
    if (GetLumHostKind() == LumHostKind::kClient) {
        Gob* l_pPlayer = GobOf(GetPlayerObject());
        SetShadowSourceLight(sceneshadows_cpp::FirstShadowCastingLight(l_pPlayer != nullptr ? l_pPlayer->m_pRoot
                                                                                          : nullptr));
    }
}

int Scene::DrawShadows(int a_bSecondPass, int a_bClear)
{
    // Without stencil bits nothing can be counted. Returning here, before any GL call, leaves the
    // caller's state as it was; a return of 1 means the pass ran and the state was set as at the
    // end of this method.
    const int32_t l_nBits = GetStencilBits();
    if (l_nBits <= 0) {
        return 0;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // Volumes, projected shadows and beams count into the stencil buffer; darkening only reads it.
    if (a_bSecondPass != 0
            ? GetStaticShadowsSwitch() != 0 && (GetVisibleShadows().Num() > 0 || GetVisibleBeams().Num() > 0)
            : m_shadowLights.Num() > 0) {
        MarkSceneStencilWritten();
    }
    DisablePNTriangles();
    r_gl.glDisable(GL_TEXTURE_2D);
    if (HasCubeMap() != 0 && r_gl.glIsEnabled(GL_TEXTURE_CUBE_MAP) == GL_TRUE) {
        r_gl.glDisable(GL_TEXTURE_CUBE_MAP);
    }
    r_gl.glDisable(GL_ALPHA_TEST);
    r_gl.glDisable(GL_LIGHTING);
    // The write mask also governs glClear, so it has to be opened before the stencil buffer is
    // cleared.
    r_gl.glStencilMask(255);
    r_gl.glEnable(GL_STENCIL_TEST);
    // Cleared to the value the pass sequence clears to, so that counts start below G.
    r_gl.glClearStencil(GetStencilMask());
    if (a_bClear != 0) {
        r_gl.glClear(GL_STENCIL_BUFFER_BIT);
    }
    // Volumes must leave no trace but their stencil counts. Depth writes would make them hide
    // later geometry, and colour writes would make them visible.
    r_gl.glDepthMask(GL_FALSE);
    r_gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    r_gl.glStencilFunc(GL_ALWAYS, 15, 15);
    r_gl.glDisableClientState(GL_NORMAL_ARRAY);
    r_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    r_gl.glDisableClientState(GL_COLOR_ARRAY);

    if (a_bSecondPass != 0) {
        if (GetStaticShadowsSwitch() != 0) {
            DrawStaticShadows();
            DrawBeams();
        }
        r_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // From here on the counts are only read. Colour writing has to be back on first, or the
        // darkening would draw nothing.
        r_gl.glStencilMask(0);
        if (m_nearestShadowLights.Num() > 0) {
            // DarkenShadowedPixels takes its light from this member and not from an argument, so
            // it must be set before each call.
            m_pShadowLight = m_nearestShadowLights[0];
            DarkenShadowedPixels(l_nBits, 1, 1);
        }
    }
    else {
        bool l_bFirst = true;
        // The break below ends the whole walk, not just the current turn: once a directional light
        // is reached, the lights at lower indices are not visited.
        for (int32_t i = m_shadowLights.Num() - 1; i >= 0; --i) {
            PartLight* l_pLight = m_shadowLights[i];
            if (GetObjectShadowsSwitch() != 0) {
                BuildObjectShadows(l_pLight);
            }
            if (l_pLight == GetShadowSourceLight() && GetStaticShadowsSwitch() != 0) {
                BuildMeshShadows(nullptr);
            }
            // A directional light's volumes wait in the stencil buffer for the second pass.
            if (l_pLight->m_fRadius > sceneshadows_cpp::kDirectionalRadius) {
                break;
            }
            r_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            r_gl.glStencilMask(0);
            m_pShadowLight = l_pLight;
            DarkenShadowedPixels(l_nBits, l_bFirst ? 1 : 0, m_shadowLights.Num());
            // Back to counting for the next light. The mask is reopened before the clear so that
            // the clear takes effect; without it this light's counts would darken pixels again
            // under the next one.
            r_gl.glStencilMask(255);
            r_gl.glStencilFunc(GL_ALWAYS, 15, 15);
            r_gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            r_gl.glClear(GL_STENCIL_BUFFER_BIT);
            l_bFirst = false;
        }
        // Needed also when the walk broke off at a directional light or had no lights, since
        // colour writes are then still off.
        r_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        r_gl.glStencilMask(0);
    }

    // The states are set to fixed values and not to what they were on entry, so a caller that had
    // lighting, texturing or the alpha test switched off finds them on.
    r_gl.glEnableClientState(GL_NORMAL_ARRAY);
    r_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    r_gl.glEnableClientState(GL_COLOR_ARRAY);
    r_gl.glDepthMask(GL_TRUE);
    r_gl.glEnable(GL_TEXTURE_2D);
    r_gl.glEnable(GL_ALPHA_TEST);
    r_gl.glEnable(GL_LIGHTING);
    r_gl.glDisable(GL_STENCIL_TEST);
    SetPNTrianglesLevel();
    return 1;
}

// With a light given, each object is tested against that light alone; null tests it against all of
// m_shadowLights. The list must hold something in both cases, because the inner loop runs over it.
void Scene::BuildObjectShadows(PartLight* a_pLight)
{
    namespace ssc = sceneshadows_cpp;
    if (m_shadowLights.Num() == 0) {
        return;
    }
    Gob* l_pCaster = GetShadowCaster();
    const Scene* l_pCurrent = GetCurrentScene();
    const Vector l_vFocus = l_pCurrent != nullptr ? l_pCurrent->GetFocus() : m_vFocus;
    const List<Gob*>& r_visible = GetVisibleObjects();
    for (int32_t i = 0; i < r_visible.Num(); ++i) {
        Gob* l_pObject = r_visible[i];
        if (l_pObject->m_nShown == 0 || l_pObject->m_nHasMesh == 0 || l_pObject->CastsShadow() == 0) {
            continue;
        }
        // A set caster narrows the shadows to that object and whatever is attached to it, directly
        // or through other objects. With no caster set, this filter is skipped.
        if (l_pCaster != nullptr && l_pObject != l_pCaster && !ssc::HangsBelow(l_pObject, l_pCaster)) {
            continue;
        }
        if ((l_pObject->GetPosition() - l_vFocus).Magnitude() > GetMaxShadowDistance()) {
            continue;
        }
        // Placeables and other props cast only while something holds them.
        const Model* l_pModel = l_pObject->GetModel();
        if (l_pModel != nullptr && !l_pModel->IsCharacter() && ssc::AttachmentParent(l_pObject) == nullptr) {
            continue;
        }
        for (int32_t j = 0; j < m_shadowLights.Num(); ++j) {
            PartLight* l_pLight = a_pLight != nullptr ? a_pLight : m_shadowLights[j];
            // The range test uses the light's plain position. The vertical displacement is added
            // later, in BuildObjectShadowVolume, and so changes the direction of a shadow but not
            // which objects cast one.
            if ((l_pObject->GetPosition() - l_pLight->m_worldPosition).Magnitude() < ssc::ShadowRange(*l_pLight)) {
                BuildObjectShadowVolume(l_pObject, l_pLight);
            }
            if (a_pLight != nullptr) {
                break;
            }
        }
    }
}

void Scene::BuildObjectShadowVolume(Gob* a_pObject, PartLight* a_pLight)
{
    namespace ssc = sceneshadows_cpp;
    Plane l_plane{{0.0f, 0.0f, -1.0f}, -0.1f};
    // A directional light keeps the fixed horizontal plane above and needs no camera. Other lights
    // take the inset far plane, and with no camera they build no volume.
    if (a_pLight->m_fRadius <= ssc::kDirectionalRadius && !ssc::InsetFarPlane(l_plane)) {
        return;
    }
    Vector l_vLight = a_pLight->m_worldPosition;
    // The displacement goes into a copy, as the part's world position is shared with the range
    // tests and the darkening.
    l_vLight.z += a_pLight->m_fVerticalDisplacement;
    DrawShadowVolumes(a_pObject, a_pObject->m_pRoot, l_vLight, ssc::ShadowRange(*a_pLight), l_plane);
}

void Scene::BuildMeshShadows(PartLight* a_pLight)
{
    namespace ssc = sceneshadows_cpp;
    Plane l_plane;
    if (!ssc::InsetFarPlane(l_plane)) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    const PartLight* l_pChosen = m_pLightManager->GetChosenShadowLight();
    const List<PartTriMesh*>& r_receivers = GetShadowReceivers();
    for (int32_t i = 0; i < m_nearestShadowLights.Num(); ++i) {
        PartLight* l_pLight = m_nearestShadowLights[i];
        // The chosen light is left out because its static shadows are the projected parts that
        // DrawStaticShadows renders. What remains must be the shadow source light, so passing any
        // other light builds nothing.
        if (l_pLight == l_pChosen || (a_pLight != nullptr && l_pLight != a_pLight) ||
            l_pLight != GetShadowSourceLight()) {
            continue;
        }
        // A small light still reaches 5 units: a shadow range of 3 is raised to 5, and one of 8
        // stays 8.
        const float l_fRange = std::max(ssc::ShadowRange(*l_pLight), ssc::kMeshShadowMinRange);
        const Vector& r_light = l_pLight->m_worldPosition;
        for (int32_t j = 0; j < r_receivers.Num(); ++j) {
            PartTriMesh* l_pMesh = r_receivers[j];
            if (!l_pMesh->IsNear(r_light.x, r_light.y, r_light.z, l_fRange)) {
                continue;
            }
            r_gl.glPushMatrix();
            MultiplyPartTransform(l_pMesh->m_position, l_pMesh->m_orientation);
            // The volume is built in the mesh's own space, under the matrix pushed above, so the
            // light must be moved there too: first the offset, then the inverse turn. For an
            // unturned mesh at (10, 0, 0) a light at (12, 0, 3) becomes (2, 0, 3).
            const Vector l_vLocal =
                RotateVectorByQuaternion(l_pMesh->m_orientation.Inverse(), r_light - l_pMesh->m_position);
            // TransformPlaneToLocal changes its argument in place, so each mesh starts from a
            // fresh copy of the world plane.
            Plane l_local = l_plane;
            TransformPlaneToLocal(l_local, l_pMesh->m_position, l_pMesh->m_orientation);
            l_pMesh->BuildShadowVolume(l_vLocal, l_fRange, l_local, nullptr);
            r_gl.glPopMatrix();
        }
    }
}

void Scene::DrawStaticShadows()
{
    // The projected parts belong to the chosen light. When another light is nearest they are not
    // drawn, since the darkening that follows is done for the nearest one.
    if (m_nearestShadowLights.Num() == 0 || m_nearestShadowLights[0] != m_pLightManager->GetChosenShadowLight()) {
        return;
    }
    List<PartShadow*>& r_shadows = GetVisibleShadows();
    for (int32_t i = 0; i < r_shadows.Num(); ++i) {
        r_shadows[i]->Render();
    }
}

void Scene::DrawBeams()
{
    if (GetBeamsSwitch() == 0) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glEnable(GL_BLEND);
    r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SetBeamDrawState();
    List<PartBeam*>& r_beams = GetVisibleBeams();
    for (int32_t i = 0; i < r_beams.Num(); ++i) {
        r_beams[i]->Render();
    }
}

void Scene::DarkenShadowedPixels(int32_t a_nStencilBits, int a_bFirst, int32_t a_nCount)
{
    namespace ssc = sceneshadows_cpp;
    // Every light of the walk darkens alike; how many there are changes nothing here.
    (void)a_nCount;
    PartLight* l_pLight = m_pShadowLight;
    Camera* l_pCamera = GetCurrentCamera();
    if (l_pLight == nullptr || a_nStencilBits <= 0) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // The GL_LEQUAL tests below pass where this value is at most the stored count. With 8 stencil
    // bits it is 128: the cleared value 127 fails, and one uncancelled front face brings the pixel
    // to 128, which passes. The cap of 30 keeps the shift inside a signed 32-bit integer.
    const GLint l_nThreshold = static_cast<GLint>(1u << std::min(a_nStencilBits - 1, 30));
    const float l_fOpacity = GetShadowOpacity();

    if (l_pLight->m_fRadius < ssc::kDirectionalRadius) {
        const float r = ssc::ShadowRange(*l_pLight);
        uint8_t* l_pRecords = ssc::DarkeningRecords(ssc::s_nDiscBuffer, ssc::kDiscVertices);
        // A zero range has to leave here, before the height is divided by it.
        if (r == 0.0f || l_pRecords == nullptr) {
            return;
        }
        r_gl.glStencilFunc(GL_LEQUAL, l_nThreshold, ~0u);
        r_gl.glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        // The disc is flat at the focus height, so with the depth test on, ground rising above
        // that height would hide it. The stencil test alone picks the pixels.
        r_gl.glDisable(GL_DEPTH_TEST);
        r_gl.glEnable(GL_BLEND);
        r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const Vector& L = l_pLight->m_worldPosition;
        const float l_fHeight = m_vFocus.z;
        // With a range of 10 and a light 6 above the focus, this is 0.6 and the disc's radius
        // comes to 8. The clamp keeps asin defined when the light is farther from that height than
        // its range; the disc then shrinks to practically nothing.
        const float s = std::clamp((L.z - l_fHeight) / r, -1.0f, 1.0f);
        // The light's sphere cut at the focus height.
        const float l_fDisc = std::cos(std::asin(s)) * r;
        ssc::SetPosition(l_pRecords, 0, Vector{L.x, L.y, l_fHeight});
        // Only the centre carries darkness. The rim vertices get alpha 0, so the shadow fades out
        // evenly towards the edge of the light's reach.
        ssc::SetAlpha(l_pRecords, 0, l_fOpacity * l_pLight->m_fShadowFade);
        for (int32_t i = 0; i < ssc::kDiscVertices - 1; ++i) {
            const float l_fAngle = static_cast<float>(i) * ssc::kDiscStep;
            ssc::SetPosition(l_pRecords, i + 1,
                             Vector{L.x + std::cos(l_fAngle) * l_fDisc, L.y + std::sin(l_fAngle) * l_fDisc, l_fHeight});
            ssc::SetAlpha(l_pRecords, i + 1, 0.0f);
        }
        DrawColoredPoints(kPrimTriangleFan, ssc::s_nDiscBuffer, ssc::kDiscVertices);
        r_gl.glEnable(GL_DEPTH_TEST);
        return;
    }

    uint8_t* l_pRecords = ssc::DarkeningRecords(ssc::s_nGradientBuffer, ssc::kGradientVertices);
    if (l_pRecords == nullptr || l_pCamera == nullptr) {
        return;
    }
    r_gl.glStencilFunc(GL_LEQUAL, l_nThreshold, ~0u);
    r_gl.glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    r_gl.glEnable(GL_BLEND);
    r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r_gl.glPushMatrix();
    const Vector l_vEye = l_pCamera->GetPosition();
    // The corners are unit directions from the eye, so moving the origin to the eye makes the
    // quads span the view wherever the camera stands.
    r_gl.glTranslatef(l_vEye.x, l_vEye.y, l_vEye.z);
    // The corner positions and the horizon value are written only on a first call. A later call
    // reuses what is in the buffer and changes just the alphas, so a run of calls has to begin
    // with a nonzero flag.
    if (a_bFirst != 0) {
        ssc::s_fHorizonDarkness = ShadowHorizonForPitch(l_pCamera->GetFollowPitch(), l_fOpacity);
        const Vector l_vLeft = l_pCamera->GetFrustumPlane(2).n;
        const Vector l_vRight = l_pCamera->GetFrustumPlane(3).n;
        const Vector l_vTop = l_pCamera->GetFrustumPlane(4).n;
        const Vector l_vBottom = l_pCamera->GetFrustumPlane(5).n;
        // The cross product of two neighbouring side planes' normals lies along the edge where
        // they meet. These are the view's corner directions: c upper left, d upper right, e lower
        // right and f lower left.
        Vector c = NormalizeVector(CrossProduct(l_vLeft, l_vTop));
        Vector d = NormalizeVector(CrossProduct(l_vTop, l_vRight));
        Vector e = NormalizeVector(CrossProduct(l_vRight, l_vBottom));
        Vector f = NormalizeVector(CrossProduct(l_vBottom, l_vLeft));
        // The unturned corners are kept because the outer bands run from them to the turned ones.
        const Vector c0 = c;
        const Vector d0 = d;
        const Vector e0 = e;
        const Vector f0 = f;
        // Y is how far the upper edge points below the horizontal, V the angle between the upper
        // and lower edges, and B their sum. With c.z at -0.5 and V at 40 degrees, Y is 30 and B is
        // 70. Rounding can push a unit vector's component or dot product just past 1, hence the
        // clamps.
        const float Y = -std::asin(std::clamp(c.z, -1.0f, 1.0f));
        const float V = std::acos(std::clamp(DotProduct(c, f), -1.0f, 1.0f));
        const float B = Y + V;
        const float l_fMin = GetShadowMinAngle() * ssc::kDegreesToRadians;
        const float l_fMax = GetShadowMaxAngle() * ssc::kDegreesToRadians;
        if (Y >= l_fMin) {
            const float l_fSinMin = std::sin(l_fMin);
            // Runs from 0 when the upper edge is at the minimum angle to 1 when it points straight
            // down. With a minimum of 30 degrees and c.z at -0.75 it is (-0.5 + 0.75) / 0.5 = 0.5.
            // The test avoids dividing by zero at a minimum of 90 degrees.
            ssc::s_fHorizonDarkness = l_fSinMin < 1.0f ? (-l_fSinMin - c.z) / (1.0f - l_fSinMin) : 0.0f;
        }
        else {
            // The upper edge looks above the minimum angle, so it is turned down to it and the
            // gradient ends there with no darkness. An edge at 10 degrees with a minimum of 25
            // turns by 15. The two angles have opposite signs because the left and right normals
            // face opposite ways.
            c = ssc::TurnAbout(l_vLeft, l_fMin - Y, c);
            d = ssc::TurnAbout(l_vRight, Y - l_fMin, d);
            ssc::s_fHorizonDarkness = 0.0f;
        }
        // The same for the lower edge past the maximum angle: at 80 degrees with a maximum of 60,
        // both lower corners turn back by 20.
        if (B > l_fMax) {
            f = ssc::TurnAbout(l_vLeft, l_fMax - B, f);
            e = ssc::TurnAbout(l_vRight, B - l_fMax, e);
        }
        // Quad 0 is the gradient between the turned edges, quad 1 the band from its upper edge to
        // the view's, and quad 2 the band from the view's lower edge to the gradient's. An edge
        // that was not turned leaves its band without area. The alphas below depend on this order.
        const Vector l_aCorners[ssc::kGradientVertices] = {f, e, d, c, c, d, d0, c0, f0, e0, e, f};
        for (int32_t i = 0; i < ssc::kGradientVertices; ++i) {
            ssc::SetPosition(l_pRecords, i, l_aCorners[i]);
        }
        ssc::s_fFadeStartFraction = std::clamp(ssc::s_fFadeStartFraction, 0.0f, 1.0f);
    }
    float k = 1.0f;
    const float l_fDistance = (l_pLight->m_worldPosition - m_vFocus).Magnitude();
    const float l_fStart = std::max(ssc::s_fFadeStartFraction * l_pLight->m_fRadius, ssc::s_fFadeStartMinimum);
    // The fade falls from 1 at the start distance to 0 at the light's radius. With a start of 0, a
    // radius of 2000 and a focus 500 away, k is 0.75. The second condition keeps the divisor
    // positive, and a focus beyond the radius gives a negative k, which the max below turns into
    // 0.
    if (l_fDistance > l_fStart && l_pLight->m_fRadius > l_fStart) {
        k = 1.0f - (l_fDistance - l_fStart) / (l_pLight->m_fRadius - l_fStart);
    }
    k = std::max(k * l_pLight->m_fShadowFade, 0.0f);
    const float l_fFull = l_fOpacity * k;
    const float l_fHorizon = ssc::s_fHorizonDarkness * k;
    // Vertices 0 and 1 are the gradient's lower edge and 2 and 3 its upper one. Alphas are written
    // on every call, since the fade depends on the light even when the positions are reused.
    ssc::SetAlpha(l_pRecords, 0, l_fFull);
    ssc::SetAlpha(l_pRecords, 1, l_fFull);
    ssc::SetAlpha(l_pRecords, 2, l_fHorizon);
    ssc::SetAlpha(l_pRecords, 3, l_fHorizon);
    for (int32_t i = 8; i < ssc::kGradientVertices; ++i) {
        ssc::SetAlpha(l_pRecords, i, l_fFull);
    }
    // Fog would shift the black towards the fog colour, and the blend would then lay that colour
    // over the shadowed pixels.
    r_gl.glDisable(GL_FOG);
    // The band above the gradient (quad 1) is drawn only in frames that wrote it, so it never
    // shows an earlier frame's colours.
    if (ssc::s_fHorizonDarkness > 0.0f) {
        for (int32_t i = 4; i < 8; ++i) {
            ssc::SetAlpha(l_pRecords, i, l_fHorizon);
        }
        DrawColoredPointQuads(ssc::s_nGradientBuffer, 4, 4);
    }
    DrawColoredPointQuads(ssc::s_nGradientBuffer, 0, 4);
    DrawColoredPointQuads(ssc::s_nGradientBuffer, 8, 4);
    ApplyFog();
    r_gl.glPopMatrix();
}

// Walks the partition tree and makes a projected part for each pairing of a directional light with
// a static mesh that passes the tests below. The parts that PlacePart accepts stay in the scene
// for the later passes.
void Scene::BuildStaticShadows()
{
    if (GetProjectedShadowSwitch() == 0 || m_pPartitionRoot == nullptr) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    CVertexMemory& r_memory = VertexMemory();
    r_memory.ResetVertexMemory();
    r_memory.EnableVertexArrayRange();
    r_gl.glEnableClientState(GL_VERTEX_ARRAY);
    r_gl.glDisableClientState(GL_COLOR_ARRAY);
    r_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    r_gl.glDisableClientState(GL_NORMAL_ARRAY);
    // A copy: placing the parts must not disturb the light manager's answer list.
    List<PartLight*> l_lights;
    l_lights.Copy(m_pLightManager->ChooseShadowLights(2));
    List<BSPNode*> l_pending;
    l_pending.Add(m_pPartitionRoot);
    while (l_pending.Num() > 0) {
        // The list serves as a stack, taken from its end. Children are pushed before the node's
        // own data is looked at, so a node that is skipped below does not cut off its subtree.
        BSPNode* l_pNode = l_pending[l_pending.Num() - 1];
        l_pending.RemoveAt(l_pending.Num() - 1);
        // The negative side's subtree is walked whole before the positive side's.
        if (l_pNode->m_pFront != nullptr) {
            l_pending.Add(l_pNode->m_pFront);
        }
        if (l_pNode->m_pBack != nullptr) {
            l_pending.Add(l_pNode->m_pBack);
        }
        nodedata* l_pData = static_cast<nodedata*>(l_pNode->m_pUserData);
        if (l_pData == nullptr || (l_pData->m_pTile != nullptr && l_pData->m_pTile->m_pOwner != nullptr)) {
            continue;
        }
        for (int32_t i = 0; i < l_lights.Num(); ++i) {
            PartLight* l_pLight = l_lights[i];
            if (l_pLight->m_fRadius < sceneshadows_cpp::kDirectionalRadius) {
                continue;
            }
            // The position is brought up to date before it is read, as both the nearness test and
            // the new part work from this light.
            l_pLight->UpdateWorldPosition();
            const Vector& r_light = l_pLight->m_worldPosition;
            for (int32_t j = l_pData->m_meshes.Num() - 1; j >= 0; --j) {
                PartTriMesh* l_pMesh = l_pData->m_meshes[j];
                const MdlNodeTriMesh* l_pMeshNode = l_pMesh->GetTriMeshNode();
                if (l_pMeshNode == nullptr || (l_pMeshNode->m_nShadow == 0 && l_pMeshNode->m_nBeaming == 0)) {
                    continue;
                }
                // Geometry at or below its tile's floor has nothing to cast on.
                const TileData* l_pTile = l_pMesh->m_pTileData;
                if (l_pTile != nullptr && l_pMesh->m_vWorldBoxMax.z <= l_pTile->m_position.z) {
                    continue;
                }
                if (!l_pMesh->IsNear(r_light.x, r_light.y, r_light.z, l_pLight->m_fRadius)) {
                    continue;
                }
                // A mesh flagged for both beaming and shadow becomes a beam; one mesh and light
                // give at most one part.
                PartProjection* l_pPart = l_pMeshNode->m_nBeaming != 0
                                              ? static_cast<PartProjection*>(new PartBeam(l_pMesh, l_pLight))
                                              : static_cast<PartProjection*>(new PartShadow(l_pMesh, l_pLight));
                l_pPart->Rebuild();
                // The edge count is known only after Rebuild. A part without edges is deleted
                // without being placed, and so is one that PlacePart turns down. After a nonzero
                // answer the part is in use elsewhere and must not be deleted here.
                if (l_pPart->m_nEdgeCount == 0 || PlacePart(l_pPart, nullptr) == 0) {
                    delete l_pPart;
                }
            }
        }
    }
    r_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    r_gl.glEnableClientState(GL_NORMAL_ARRAY);
    r_memory.DisableVertexArrayRange();
}
