// An object draws its main part tree: every part with its local transform, its material and its
// own drawing, children below their parent.
//
// So far the plain path stands: the per-object fade through fog, the environment-map pass and the
// box outline come with the scene's fog values, the render modes' object pass and the drawing
// utilities.
#include "lumarin/gob.h"
#include "lumarin/material.h"
#include "lumarin/part.h"
#include "platform/gldispatch.h"

namespace gobdraw_cpp {

// Levels of the part tree that may still be entered; a level deeper draws no children.
int s_nDepthBudget = 999999;

bool IsIdentity(const Quaternion& a_q) { return a_q.w == 1.0f && a_q.x == 0.0f && a_q.y == 0.0f && a_q.z == 0.0f; }

void MultiplyTransform(const Vector& a_vPosition, const Quaternion& a_orientation, float a_fScale)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    float l_aMatrix[16];
    RotationTranslationMatrix(a_vPosition, a_orientation, l_aMatrix);
    l_gl.glMultMatrixf(l_aMatrix);
    if (a_fScale != 1.0f) {
        l_gl.glScalef(a_fScale, a_fScale, a_fScale);
    }
}

void DrawPartTree(Part* a_pPart)
{
    if (a_pPart->m_nHasMeshBelow == 0) {
        return;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    const bool l_bOwnTransform = a_pPart->m_position != Vector{0.0f, 0.0f, 0.0f} ||
                                 !IsIdentity(a_pPart->m_orientation) || a_pPart->m_fScale != 1.0f;
    if (l_bOwnTransform) {
        l_gl.glPushMatrix();
        MultiplyTransform(a_pPart->m_position, a_pPart->m_orientation, a_pPart->m_fScale);
    }
    PartTriMesh* l_pMesh = a_pPart->AsTriMesh();
    if (l_pMesh == nullptr || l_pMesh->m_nRender == 1) {
        a_pPart->ApplyMaterial();
        a_pPart->Render();
    }
    if (s_nDepthBudget > 0) {
        --s_nDepthBudget;
        for (int32_t i = 0; i < a_pPart->m_children.Num(); ++i) {
            DrawPartTree(a_pPart->m_children[i]);
        }
        ++s_nDepthBudget;
    }
    if (l_bOwnTransform) {
        l_gl.glPopMatrix();
    }
}

}  // namespace gobdraw_cpp

void Gob::Render(int a_nFlags)
{
    if (m_pRoot == nullptr) {
        return;
    }
    UpdateCache();
    if (m_nHasMesh == 0 || m_aColorShift[3] <= 0.0f) {
        return;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glPushMatrix();
    gobdraw_cpp::MultiplyTransform(m_position, m_orientation, m_fScale);
    if (m_nSharesOneMaterial != 0 && m_pSharedMaterial != nullptr) {
        m_pSharedMaterial->Bind();
        m_pSharedMaterial->SetBlending();
    }
    gobdraw_cpp::DrawPartTree(m_pRoot);
    l_gl.glPopMatrix();
    if (a_nFlags != 0) {
        FireEvent("propagaterender", nullptr);
    }
}
