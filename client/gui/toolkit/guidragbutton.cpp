/*
 * Moves a target model along with the pointer while the button is held. The press stores the
 * offset from pointer to target, each captured move turns pointer plus offset into a wanted
 * position, and the release offers the end position once more before the capture goes. A filter
 * callback may change the delta and the position on the way. Callbacks can delete the button, so a
 * life pointer is checked before members are used again.
 */
#include "guitoolkit/guidragbutton.h"

#include <cstdint>

#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"

CGuiDragButton::CGuiDragButton() = default;

void CGuiDragButton::SetTarget(CGuiObject* a_pObject)
{
    m_target.Assign(a_pObject != nullptr ? a_pObject->GetModel() : nullptr);
}

Gob* CGuiDragButton::GetTarget() const
{
    CLumObject* l_pTarget = m_target.Get();
    return l_pTarget != nullptr ? GobOf(l_pTarget) : nullptr;
}

// Fills in the parent's model only while no target is held, so a target given through SetTarget
// stays.
void CGuiDragButton::Refresh()
{
    if (m_target.Get() == nullptr && m_pParent != nullptr && m_pParent->GetModel() != nullptr) {
        m_target.Assign(m_pParent->GetModel());
    }
}

Vector CGuiDragButton::PointerPosition(int32_t a_nX, int32_t a_nY)
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui != nullptr && l_pGui->GetPointer() != nullptr) {
        return l_pGui->GetPointer()->GetPosition();
    }
    return CGuiMan::ScreenToGui(l_pGui, a_nX, a_nY, l_pGui != nullptr ? l_pGui->GetPointerDepth() : 0.0f);
}

// Answers false when the callback destroyed the button; the caller must then return without
// touching a member.
bool CGuiDragButton::Filter(Vector* a_pDelta, Vector* a_pPosition)
{
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    {
        CGuiEventSourceScope l_source(this);
        m_moveFilter(a_pDelta, a_pPosition);
    }
    return l_alive.Get() != nullptr;
}

void CGuiDragButton::OnLeftButtonDown()
{
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CGuiButton::OnLeftButtonDown();
    if (l_alive.Get() == nullptr) {
        return;
    }
    int32_t l_nX = 0;
    int32_t l_nY = 0;
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->GetMousePosition(l_nX, l_nY);
    }
    if (Gob* l_pTarget = GetTarget()) {
        // With the target at x = 5 and the pointer at 3 the offset is 2, so a pointer at 4 later
        // asks for 6 and the target does not jump on the first move.
        m_vGrabOffset = l_pTarget->GetPosition() - PointerPosition(l_nX, l_nY);
    }
    m_bMoved = 0;
}

void CGuiDragButton::OnCapturedMouseMove(int32_t a_nX, int32_t a_nY)
{
    Gob* l_pTarget = GetTarget();
    if (l_pTarget == nullptr) {
        // Nothing to move: an ordinary button.
        CGuiButton::OnCapturedMouseMove(a_nX, a_nY);
        return;
    }
    Vector l_vPosition = PointerPosition(a_nX, a_nY) + m_vGrabOffset;
    Vector l_vDelta = l_vPosition - l_pTarget->GetPosition();
    if (!Filter(&l_vDelta, &l_vPosition)) {
        return;
    }
    // The filter may have let the target go.
    if (Gob* l_pMoved = GetTarget()) {
        // Only the filtered delta counts during a move; the filtered position is used at release,
        // where both are added.
        const Vector l_vNow = l_pMoved->GetPosition() + l_vDelta;
        l_pMoved->SetPosition(l_vNow.x, l_vNow.y, l_vNow.z);
    }
    if (m_bMoved == 0) {
        // A drag, not a click: the press ends quietly and the button keeps the pointer.
        CancelPress();
        if (CGuiMan* l_pGui = GetGuiMan()) {
            l_pGui->SetCapture(this, 0x1);
        }
        m_bMoved = 1;
    }
}

void CGuiDragButton::OnLeftButtonUp()
{
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    // A press that never moved the target is still a click and goes to the base button.
    if (m_bMoved == 0) {
        CGuiButton::OnLeftButtonUp();
        if (l_alive.Get() == nullptr) {
            return;
        }
    }
    Gob* l_pTarget = GetTarget();
    Vector l_vPosition = l_pTarget != nullptr ? l_pTarget->GetPosition() : Vector{0.0f, 0.0f, 0.0f};
    Vector l_vDelta{0.0f, 0.0f, 0.0f};
    if (!Filter(&l_vDelta, &l_vPosition)) {
        return;
    }
    {
        CGuiEventSourceScope l_source(this);
        m_release();
    }
    if (l_alive.Get() == nullptr) {
        return;
    }
    if (Gob* l_pMoved = GetTarget()) {
        const Vector l_vEnd = l_vPosition + l_vDelta;
        l_pMoved->SetPosition(l_vEnd.x, l_vEnd.y, l_vEnd.z);
    }
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->ReleaseCapture(this);
    }
}
