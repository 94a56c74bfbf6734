// The two trigger passes: flat trigger parts draw themselves, volume trigger parts tint what lies
// inside their volume by counting the volume's faces into the stencil buffer (the parts: parttrigger.cpp).
#include <cmath>
#include <utility>

#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/glcaps.h"
#include "lumarin/parttrigger.h"
#include "lumarin/scene.h"
#include "platform/gldispatch.h"

namespace scenetriggers_cpp {

constexpr float kTwoPi = 6.2831855f;
// The stencil function while the volume's faces count: its operations increment and decrement, so
// the reference and mask are never written and any small pair serves.
constexpr GLint kVolumeReference = 15;
constexpr GLuint kVolumeMask = 15;

// The direction from the camera through the corner where two side planes meet, pointing into the
// view (the far plane's normal points away from the camera).
Vector CornerDirection(const Plane& a_a, const Plane& a_b, const Vector& a_vForward)
{
    Vector l_vDirection = NormalizeVector(CrossProduct(a_a.n, a_b.n));
    if (DotProduct(l_vDirection, a_vForward) < 0.0f) {
        l_vDirection = l_vDirection * -1.0f;
    }
    return l_vDirection;
}

bool& SceneStencilClear()
{
    static bool s_bClear = false;
    return s_bClear;
}

}  // namespace scenetriggers_cpp

void ClearSceneStencil()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    if (GetStencilBits() > 0) {
        r_gl.glClearStencil(GetStencilMask());
    }
    r_gl.glStencilMask(255);
    if (!scenetriggers_cpp::SceneStencilClear()) {
        r_gl.glClear(GL_STENCIL_BUFFER_BIT);
        scenetriggers_cpp::SceneStencilClear() = true;
    }
}

void MarkSceneStencilWritten()
{
    scenetriggers_cpp::SceneStencilClear() = false;
}

void Scene::DrawTriggers()
{
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glDisable(GL_BLEND);
    r_gl.glDisable(GL_TEXTURE_2D);
    r_gl.glDisable(GL_LIGHTING);
    const List<PartTrigger*>& r_triggers = GetVisibleTriggers();
    for (int32_t i = 0; i < r_triggers.Num(); ++i) {
        if (r_triggers[i]->m_nVolume == 0) {
            // Drawn with whatever stencil test it finds.
            MarkSceneStencilWritten();
            r_triggers[i]->Render();
        }
    }
    r_gl.glEnable(GL_BLEND);
    r_gl.glEnable(GL_TEXTURE_2D);
    r_gl.glEnable(GL_LIGHTING);
}

void Scene::DrawTriggerVolumes(int32_t a_nKind)
{
    const int32_t l_nStencilBits = GetStencilBits();
    if (l_nStencilBits <= 0) {
        return;
    }
    m_fTriggerPhase += GetFrameTime() * scenetriggers_cpp::kTwoPi;
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glDisable(GL_BLEND);
    r_gl.glDisable(GL_TEXTURE_2D);
    r_gl.glDisable(GL_LIGHTING);
    r_gl.glDisable(GL_ALPHA_TEST);
    List<PartTrigger*> l_volumes;
    const List<PartTrigger*>& r_triggers = GetVisibleTriggers();
    for (int32_t i = 0; i < r_triggers.Num(); ++i) {
        if (r_triggers[i]->m_nVolume != 0 && r_triggers[i]->m_nPassKind == a_nKind) {
            l_volumes.Add(r_triggers[i]);
        }
    }
    Camera* l_pCamera = GetCurrentCamera();
    // The bit above the cleared value: only pixels inside a volume count up to it.
    const GLint l_nInside = static_cast<GLint>(1u << (l_nStencilBits - 1 < 31 ? l_nStencilBits - 1 : 30));
    for (int32_t i = 0; i < l_volumes.Num() && l_pCamera != nullptr; ++i) {
        PartTrigger* l_pTrigger = l_volumes[i];
        ClearSceneStencil();
        r_gl.glStencilMask(255);
        r_gl.glEnable(GL_STENCIL_TEST);
        r_gl.glDepthMask(GL_FALSE);
        r_gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        r_gl.glStencilFunc(GL_ALWAYS, scenetriggers_cpp::kVolumeReference, scenetriggers_cpp::kVolumeMask);
        r_gl.glStencilOp(GL_KEEP, GL_INCR, GL_KEEP);
        r_gl.glFrontFace(GL_CW);
        MarkSceneStencilWritten();
        l_pTrigger->DrawVolume();
        r_gl.glStencilOp(GL_KEEP, GL_DECR, GL_KEEP);
        r_gl.glFrontFace(GL_CCW);
        l_pTrigger->DrawVolume();
        r_gl.glFrontFace(GL_CCW);
        r_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

        const Vector l_vForward = l_pCamera->GetFrustumPlane(1).n;
        const Plane l_left = l_pCamera->GetFrustumPlane(2);
        const Plane l_right = l_pCamera->GetFrustumPlane(3);
        // Planes 4 and 5 swap between the perspective and the orthographic view.
        Plane l_top = l_pCamera->GetFrustumPlane(4);
        Plane l_bottom = l_pCamera->GetFrustumPlane(5);
        if (l_pCamera->GetFieldOfView() <= 0.0f) {
            std::swap(l_top, l_bottom);
        }
        // Counter-clockwise as the camera sees them, so that face culling keeps the quad.
        const Vector l_aCorners[4] = {scenetriggers_cpp::CornerDirection(l_left, l_top, l_vForward),
                                      scenetriggers_cpp::CornerDirection(l_bottom, l_left, l_vForward),
                                      scenetriggers_cpp::CornerDirection(l_right, l_bottom, l_vForward),
                                      scenetriggers_cpp::CornerDirection(l_top, l_right, l_vForward)};
        const Vector l_vEye = l_pCamera->GetPosition();
        r_gl.glMatrixMode(GL_MODELVIEW);
        r_gl.glPushMatrix();
        r_gl.glTranslatef(l_vEye.x, l_vEye.y, l_vEye.z);
        r_gl.glEnable(GL_BLEND);
        r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        r_gl.glStencilFunc(GL_LEQUAL, l_nInside, ~0u);
        r_gl.glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        // The tint is the style the part's owner gives it; its own colour is the flat drawing's.
        const float* l_pTint = l_pTrigger->m_aStyleColour;
        float l_fAlpha = l_pTint[3];
        if (l_pTrigger->m_nPulse != 0) {
            l_fAlpha = (std::sin(l_pTrigger->m_fPulseRate * m_fTriggerPhase) + 1.0f) * l_fAlpha * 0.5f;
        }
        r_gl.glColor4f(l_pTint[0], l_pTint[1], l_pTint[2], l_fAlpha);
        r_gl.glBegin(GL_QUADS);
        for (const Vector& r_corner : l_aCorners) {
            r_gl.glVertex3f(r_corner.x, r_corner.y, r_corner.z);
        }
        r_gl.glEnd();
        r_gl.glPopMatrix();
        r_gl.glDisable(GL_STENCIL_TEST);
        r_gl.glDepthMask(GL_TRUE);
    }
    r_gl.glEnable(GL_ALPHA_TEST);
    r_gl.glEnable(GL_BLEND);
    r_gl.glEnable(GL_TEXTURE_2D);
    r_gl.glEnable(GL_LIGHTING);
}

void RemoveFromRenderLists(Part* a_pPart)
{
    List<PartEmitter*>& r_emitters = GetVisibleEmitters();
    for (int32_t i = r_emitters.Num() - 1; i >= 0; --i) {
        if (static_cast<Part*>(r_emitters[i]) == a_pPart) {
            r_emitters.RemoveAt(i);
        }
    }
    List<PartTrigger*>& r_triggers = GetVisibleTriggers();
    for (int32_t i = r_triggers.Num() - 1; i >= 0; --i) {
        if (static_cast<Part*>(r_triggers[i]) == a_pPart) {
            r_triggers.RemoveAt(i);
        }
    }
}
