// Object drawing: an object draws its main part tree below its own placement, every part with its
// local transform, its material and its own drawing, children below their parent.
//
// An object of a tile that is being revealed fades through fog: the fog wall is pulled towards the
// camera and darkened as the tile's fade value falls, and the scene's fog comes back afterwards.
#include "lumarin/drawutil.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/material.h"
#include "lumarin/part.h"
#include "lumarin/rendermode.h"
#include "lumarin/scene.h"
#include "lumarin/tiledata.h"
#include "lumarin/vendorshaders.h"
#include "platform/gldispatch.h"

namespace gobrender_cpp {

// Levels of the part tree that may still be entered; a level deeper draws no children.
int32_t s_nDepthBudget = 999999;

// The comparison is exact, with no tolerance. An orientation of -1, 0, 0, 0, which is the same
// rotation, counts as different and merely costs a matrix push.
bool IsIdentity(const Quaternion& a_q) { return a_q.w == 1.0f && a_q.x == 0.0f && a_q.y == 0.0f && a_q.z == 0.0f; }

// OpenGL reads four floats for the fog colour, so the vector is widened with an alpha of 1.
void SetFogColour(const Vector& a_vColour)
{
    const GLfloat l_aColour[4] = {a_vColour.x, a_vColour.y, a_vColour.z, 1.0f};
    qdv::gl::GL().glFogfv(GL_FOG_COLOR, l_aColour);
}

void DrawWithFade(Gob& a_object)
{
    const TileData* l_pTile = a_object.m_pTileData;
    Scene* l_pScene = a_object.m_pScene != nullptr ? a_object.m_pScene : GetCurrentScene();
    // Without a tile, with the tile fully revealed or with no scene to take fog from, the tree is
    // drawn with the fog state untouched.
    if (l_pTile == nullptr || l_pTile->m_fFadeValue >= 1.0f || l_pScene == nullptr) {
        DrawPartTree(&a_object, a_object.m_pRoot);
        return;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    const float l_fFade = l_pTile->m_fFadeValue;
    float l_fStart = 0.0f;
    float l_fEnd = 0.0f;
    // The scene's values are kept in locals, as they are needed again to restore the fog after
    // drawing.
    l_pScene->GetFogRange(l_fStart, l_fEnd);
    const Vector l_vSceneColour = l_pScene->GetFogColor();
    CurrentFog l_fog;
    // The colour darkens with the square of the fade while the distance shrinks in proportion: at
    // 0.5 the colour is a quarter of the scene's, and a start of 20 becomes 10.
    l_fog.m_vColor = l_vSceneColour * (l_fFade * l_fFade);
    l_fog.m_fStart = l_fFade * l_fStart;
    l_fog.m_fEnd = l_fog.m_fStart;
    l_gl.glEnable(GL_FOG);
    SetFogColour(l_fog.m_vColor);
    // OpenGL uses the density in its exponential fog modes and start and end in the linear one;
    // setting all three covers either.
    l_gl.glFogf(GL_FOG_DENSITY, 2.0f * l_pScene->GetFogDensity());
    l_gl.glFogf(GL_FOG_START, l_fog.m_fStart);
    l_gl.glFogf(GL_FOG_END, l_fog.m_fEnd);
    // The engine's own record of the fog must match what OpenGL was given, here and again after
    // the restore.
    SetCurrentFog(l_fog);
    CurrentFogColour() = l_fog.m_vColor;
    DrawPartTree(&a_object, a_object.m_pRoot);
    // Fog was switched on above regardless of the scene, so it goes off again only where the
    // scene's fog does not reach the view.
    if (!l_pScene->FogReachesView()) {
        l_gl.glDisable(GL_FOG);
    }
    l_gl.glFogf(GL_FOG_DENSITY, l_pScene->GetFogDensity());
    l_gl.glFogf(GL_FOG_START, l_fStart);
    l_gl.glFogf(GL_FOG_END, l_fEnd);
    SetFogColour(l_vSceneColour);
    l_fog.m_vColor = l_vSceneColour;
    l_fog.m_fStart = l_fStart;
    l_fog.m_fEnd = l_fEnd;
    SetCurrentFog(l_fog);
    CurrentFogColour() = l_vSceneColour;
}

}  // namespace gobrender_cpp

// The m_nHasMeshBelow flag must be up to date, which Gob::Render ensures by calling UpdateCache
// first. A subtree without meshes is skipped whole.
void DrawPartTree(Gob* a_pObject, Part* a_pPart)
{
    if (a_pPart == nullptr || a_pPart->m_nHasMeshBelow == 0) {
        return;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // Saved on entry and put back at the end, so a light colour set by this part or its children
    // does not reach its siblings.
    const Vector l_vLightColour = GetCurrentLightColour();
    // Parts with no transform of their own skip the push, which spares the limited OpenGL matrix
    // stack in deep trees.
    const bool l_bOwnTransform = a_pPart->m_position != Vector{0.0f, 0.0f, 0.0f} ||
                                 !gobrender_cpp::IsIdentity(a_pPart->m_orientation) || a_pPart->m_fScale != 1.0f;
    if (l_bOwnTransform) {
        l_gl.glPushMatrix();
        MultiplyPartTransform(a_pPart->m_position, a_pPart->m_orientation);
        // Scaling comes after the placement in the matrix product, so it sizes the part and its
        // children but not the part's own offset.
        if (a_pPart->m_fScale != 1.0f) {
            l_gl.glScalef(a_pPart->m_fScale, a_pPart->m_fScale, a_pPart->m_fScale);
        }
    }
    PartTriMesh* l_pMesh = a_pPart->AsTriMesh();
    // A mesh with rendering off is left out, but its children are still drawn.
    if (l_pMesh == nullptr || l_pMesh->m_nRender == 1) {
        a_pPart->ApplyMaterial();
        a_pPart->Render();
    }
    if (gobrender_cpp::s_nDepthBudget > 0) {
        --gobrender_cpp::s_nDepthBudget;
        for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
            DrawPartTree(a_pObject, a_pPart->m_children[i]);
        }
        // Given back after the children, so the budget limits depth and not the number of parts.
        ++gobrender_cpp::s_nDepthBudget;
    }
    if (l_bOwnTransform) {
        l_gl.glPopMatrix();
    }
    SetCurrentLightColour(l_vLightColour);
}

void Gob::Render(int a_nFlags)
{
    if (m_pRoot == nullptr) {
        return;
    }
    // Must come before the test of m_nHasMesh, which may otherwise be out of date. An object
    // skipped by that test fires no event either.
    UpdateCache();
    if (m_nHasMesh == 0 || m_aColorShift[3] <= 0.0f) {
        return;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glPushMatrix();
    MultiplyPartTransform(m_position, m_orientation);
    if (m_fScale != 1.0f) {
        l_gl.glScalef(m_fScale, m_fScale, m_fScale);
    }
    if (m_nSharesOneMaterial != 0 && m_pSharedMaterial != nullptr) {
        m_pSharedMaterial->Bind();
        m_pSharedMaterial->SetBlending();
    }
    if ((HasRegisterCombiners() != 0 || UseVendorTwoTexture()) && m_environmentMap.Get() != nullptr) {
        SetRenderMode(kRenderModeEnvironment, nullptr, m_environmentMap.Get());
        gobrender_cpp::DrawWithFade(*this);
        // The environment mode is ended here so that it does not carry over to what is drawn next.
        SetRenderMode(kRenderModeFixedFunction);
    }
    else {
        gobrender_cpp::DrawWithFade(*this);
    }
    if (m_nBoxColorSet != 0) {
        DrawBoxOutline(m_vBoundsMin, m_vBoundsMax, m_vBoxColor);
    }
    l_gl.glPopMatrix();
    // The event goes out after the matrix is popped, so handlers find the caller's matrix, and the
    // object is not used afterwards.
    if (a_nFlags != 0) {
        FireEvent("propagaterender", nullptr);
    }
}
