#include <algorithm>
#include <cmath>

#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/maxtree.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "lumarin/texturebudget.h"
#include "lumarin/vertexarrays.h"
#include "lumarin/vertexmemory.h"
#include "lumarin/vertexprogram.h"
#include "platform/gldispatch.h"

namespace scenerender_cpp {

constexpr float kAlphaReference = 0.2f;
constexpr double kSkyFar = 1000.0;
constexpr float kDegreesToRadians = 0.017453292f;

uint8_t ClassOf(const Gob* a_pObject)
{
    return a_pObject->GetModel() != nullptr ? a_pObject->GetModel()->m_nClassification : 0;
}

bool IsCharacter(const Gob* a_pObject)
{
    return a_pObject->GetModel() != nullptr && a_pObject->GetModel()->IsCharacter();
}

void DrawSkyObject(Gob* a_pObject, float a_fAlpha, GLenum a_nDestination)
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    a_pObject->SetColorShift(a_pObject->m_aColorShift[0], a_pObject->m_aColorShift[1], a_pObject->m_aColorShift[2],
                             a_fAlpha, 1);
    r_gl.glBlendFunc(GL_SRC_ALPHA, a_nDestination);
    a_pObject->Render(0);
}

}  // namespace scenerender_cpp

TextureBuckets::~TextureBuckets()
{
    for (int32_t i = 0; i < m_buckets.Num(); ++i) {
        delete m_buckets[i];
    }
}

bool TextureBuckets::Add(int32_t a_nName, PartTriMesh* a_pMesh)
{
    if (a_nName < 0) {
        return false;
    }
    while (m_buckets.Num() <= a_nName) {
        List<PartTriMesh*>* l_pBucket = new List<PartTriMesh*>();
        if (m_buckets.Add(l_pBucket) < 0) {
            delete l_pBucket;
            return false;
        }
    }
    if (m_buckets[a_nName]->Add(a_pMesh) < 0) {
        return false;
    }
    m_nHighestFilled = std::max(m_nHighestFilled, a_nName);
    return true;
}

const List<PartTriMesh*>* TextureBuckets::Find(int32_t a_nName) const
{
    return a_nName >= 0 && a_nName < m_buckets.Num() ? m_buckets[a_nName] : nullptr;
}

void TextureBuckets::Clear()
{
    // Only the buckets filled since the last clear hold anything, so the cost follows the names met.
    for (int32_t i = 0; i <= m_nHighestFilled; ++i) {
        m_buckets[i]->SetEmpty();
    }
    m_nHighestFilled = -1;
}

TextureBuckets& GetStaticMeshBuckets()
{
    static TextureBuckets s_buckets;
    return s_buckets;
}

TextureBuckets& GetFadingMeshBuckets()
{
    static TextureBuckets s_buckets;
    return s_buckets;
}

List<PartTriMesh*>& GetPlainTileMeshes()
{
    static List<PartTriMesh*> s_meshes;
    return s_meshes;
}

List<PartEmitter*>& GetVisibleEmitters()
{
    static List<PartEmitter*> s_emitters;
    return s_emitters;
}

bool SceneObjectDrawsBefore(const Gob* a_pA, const Gob* a_pB)
{
    const bool l_bCharacterA = scenerender_cpp::IsCharacter(a_pA);
    if (l_bCharacterA != scenerender_cpp::IsCharacter(a_pB)) {
        return l_bCharacterA;
    }
    const uint8_t l_nClassA = scenerender_cpp::ClassOf(a_pA);
    const uint8_t l_nClassB = scenerender_cpp::ClassOf(a_pB);
    const bool l_bEffectA = l_nClassA == Model::kClassEffect;
    if (l_bEffectA != (l_nClassB == Model::kClassEffect)) {
        return l_bEffectA == false;
    }
    const bool l_bDoorA = l_nClassA == Model::kClassDoor;
    if (l_bDoorA != (l_nClassB == Model::kClassDoor)) {
        return l_bDoorA == false;
    }
    return a_pA->m_fCameraDistance > a_pB->m_fCameraDistance;
}

void Scene::Render()
{
    ++m_nFrameStamp;
    InvalidateMaterialColourCache();
    UpdateTextureBudget();
    SetCurrentScene(this);
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    const GLfloat l_aAmbient[4] = {m_vAmbient.x, m_vAmbient.y, m_vAmbient.z, 1.0f};
    r_gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, l_aAmbient);
    r_gl.glEnableClientState(GL_NORMAL_ARRAY);
    r_gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    r_gl.glEnableClientState(GL_VERTEX_ARRAY);
    r_gl.glEnable(GL_ALPHA_TEST);
    r_gl.glAlphaFunc(GL_GREATER, scenerender_cpp::kAlphaReference);
    r_gl.glDepthFunc(GL_LEQUAL);
    // A scene without an area: every object, lit by the lights near it.
    DisablePNTriangles();
    r_gl.glColorMaterial(GL_FRONT, GL_EMISSION);
    r_gl.glEnable(GL_COLOR_MATERIAL);
    r_gl.glEnable(GL_BLEND);
    r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r_gl.glEnable(GL_LIGHTING);
    VertexMemory().EnableVertexArrayRange();
    RenderSimple();
    SetCurrentScene(nullptr);
}

void Scene::RenderPartitioned()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // Door fading before the passes is left to the game's build.
    ApplyFog();
    r_gl.glEnable(GL_BLEND);
    r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawSky();
    r_gl.glColorMaterial(GL_FRONT, GL_EMISSION);
    r_gl.glEnable(GL_COLOR_MATERIAL);
    r_gl.glEnableClientState(GL_COLOR_ARRAY);
    // The static pass and highlights come with the area partition.
    r_gl.glDisable(GL_COLOR_MATERIAL);
    // Stencil clearing, triggers and the first shadow pass come with the area and shadows.
    DrawDebugLines();
    r_gl.glDisableClientState(GL_COLOR_ARRAY);
    DrawObjectPass();
    // Light sampling, fading tiles, the second shadow pass, trigger volumes, emitters and flares
    // follow here as they are built.
    DrawDebugQuads();
    r_gl.glDisable(GL_LIGHTING);
    r_gl.glEnable(GL_ALPHA_TEST);
    r_gl.glEnable(GL_DEPTH_TEST);
    r_gl.glEnable(GL_BLEND);
    r_gl.glDisable(GL_FOG);
    r_gl.glDisableClientState(GL_NORMAL_ARRAY);
    r_gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    r_gl.glDisableClientState(GL_VERTEX_ARRAY);
    r_gl.glDisableClientState(GL_COLOR_ARRAY);
    r_gl.glDisable(GL_COLOR_MATERIAL);
}

void Scene::ClearRenderLists()
{
    GetVisibleObjects().SetEmpty();
    GetVisibleEmitters().SetEmpty();
    GetPlainTileMeshes().SetEmpty();
    GetStaticMeshBuckets().Clear();
    GetFadingMeshBuckets().Clear();
}

void Scene::DrawObjectPass()
{
    // Stencil marking of the objects' pixels comes with shadows.
    InvalidateVertexPrograms();
    m_pLightManager->SelectAllLights();
    qdv::gl::GL().glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    DrawVisibleObjects();
}

void Scene::DrawVisibleObjects()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    List<Gob*>& r_visible = GetVisibleObjects();
    if (r_visible.Num() > 1) {
        // Stable, so objects that tie keep the order in which the walk found them.
        std::stable_sort(r_visible.Data(), r_visible.Data() + r_visible.Num(), SceneObjectDrawsBefore);
    }
    bool l_bEffects = false;
    // An object may die while drawing and leave the list.
    for (int32_t i = 0; i < r_visible.Num(); ++i) {
        Gob* l_pObject = r_visible[i];
        if (!l_bEffects && scenerender_cpp::ClassOf(l_pObject) == Model::kClassEffect) {
            r_gl.glDisable(GL_ALPHA_TEST);
            l_bEffects = true;
        }
        l_pObject->Render(0);
    }
    r_gl.glEnable(GL_ALPHA_TEST);
    if (m_nFogEnabled != 0) {
        r_gl.glEnable(GL_FOG);
    }
}

void Scene::DrawSky()
{
    Camera* l_pCamera = GetCurrentCamera();
    if (m_nSkyDisabled != 0 || l_pCamera == nullptr) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glDisable(GL_ALPHA_TEST);
    r_gl.glEnable(GL_COLOR_MATERIAL);
    r_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    r_gl.glDisable(GL_FOG);
    // The aspect is the one the camera draws with: the editor has no display mode to take it from.
    int32_t l_aViewport[4];
    l_pCamera->GetViewportInUse(l_aViewport);
    const float l_fAspect =
        l_aViewport[3] > 0 ? static_cast<float>(l_aViewport[2]) / static_cast<float>(l_aViewport[3]) : 1.0f;
    float l_fNear = 0.1f;
    float l_fFar = 0.0f;
    l_pCamera->GetNearFar(l_fNear, l_fFar);
    const float l_fT = std::tan(l_pCamera->GetFieldOfView() * 0.5f * scenerender_cpp::kDegreesToRadians);
    r_gl.glMatrixMode(GL_PROJECTION);
    r_gl.glPushMatrix();
    r_gl.glLoadIdentity();
    r_gl.glFrustum(-l_fT * l_fAspect * l_fNear, l_fT * l_fAspect * l_fNear, -l_fT * l_fNear, l_fT * l_fNear, l_fNear,
                   scenerender_cpp::kSkyFar);
    r_gl.glMatrixMode(GL_MODELVIEW);
    if (Gob* l_pCurrent = GetSkyObject(m_nCurrentSky)) {
        scenerender_cpp::DrawSkyObject(l_pCurrent, 1.0f - m_fSkyBlend, GL_ZERO);
    }
    Gob* l_pNext = GetSkyObject(m_nNextSky);
    if (m_fSkyBlend > 0.0f && l_pNext != nullptr) {
        scenerender_cpp::DrawSkyObject(l_pNext, m_fSkyBlend, GL_ONE);
    }
    if (Gob* l_pOverlay = GetSkyOverlay()) {
        r_gl.glEnable(GL_BLEND);
        r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        l_pOverlay->Render(0);
    }
    r_gl.glMatrixMode(GL_PROJECTION);
    r_gl.glPopMatrix();
    r_gl.glMatrixMode(GL_MODELVIEW);
    if (m_nFogEnabled != 0) {
        r_gl.glEnable(GL_FOG);
    }
    r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r_gl.glEnable(GL_LIGHTING);
    r_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    r_gl.glEnable(GL_ALPHA_TEST);
}
