#include "guitoolkit/guidragtracker.h"

#include "clientapp/qdclientapp.h"
#include "clientgui/guiicon.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/lumobject.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"

CGuiDragTracker::CGuiDragTracker(CGuiMan* a_pOwner) : m_pOwner(a_pOwner) {}

CGuiDragTracker::~CGuiDragTracker()
{
    if (m_bActive != 0) {
        // Set first: the manager and the user are going away, nobody is left to hear a cancel.
        m_bEnding = 1;
        m_bActive = 0;
        ReleaseCaptureOnly();
    }
    SetDragSource(nullptr);
    m_hit.m_hitObject.Assign(nullptr);
    m_carried.Assign(nullptr);
}

// ---------------------------------------------------------------------------------------------
// The source's cell

CLumObject* CGuiDragTracker::GetDragSource() const
{
    return m_pSourceCell != nullptr ? m_pSourceCell->Get() : nullptr;
}

void CGuiDragTracker::SetDragSource(CLumObject* a_pSource)
{
    if (a_pSource == nullptr) {
        if (m_pSourceCell != nullptr) {
            delete m_pSourceCell;  // leaves its source's list on the way
            m_pSourceCell = nullptr;
        }
        return;
    }
    if (m_pSourceCell == nullptr) {
        m_pSourceCell = new SafePointer<CLumObject>();
    }
    // Leaves the old source's list before it enters the new one's; the same source is listed once.
    m_pSourceCell->Assign(a_pSource);
}

// ---------------------------------------------------------------------------------------------
// Reports and picks

int32_t CGuiDragTracker::Report(int32_t a_nFlags, CHitInfo* a_pHit)
{
    // A copy: the answer may start another drag, which sets a new report callback.
    const ReportCallback l_report = m_report;
    return l_report(a_nFlags, this, a_pHit);
}

CGuiObject* CGuiDragTracker::PickUnder(int32_t a_nX, int32_t a_nY)
{
    CGuiObject* l_pObject = m_pOwner != nullptr ? m_pOwner->PickObject(a_nX, a_nY, 0) : nullptr;
    if (l_pObject != nullptr) {
        m_hit = m_pOwner->m_hit;
        return l_pObject;
    }
    m_hit.Reset();
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->PickWorld(a_nX, a_nY, &m_hit);
    }
    return nullptr;
}

void CGuiDragTracker::CarryIcon()
{
    Gob* l_pPointer = m_pOwner != nullptr ? m_pOwner->GetPointer() : nullptr;
    Gob* l_pLarge = m_pIcon != nullptr ? m_pIcon->GetLargeModel() : nullptr;
    if (l_pPointer == nullptr || l_pLarge == nullptr) {
        return;
    }
    if (AttachGuiModel(l_pLarge, l_pPointer, "root") == 0) {
        return;
    }
    m_carried.Assign(l_pLarge);
    // Out and in again: the pointer goes to the end of its scene's drawing order, over the icon.
    Scene* l_pScene = l_pPointer->m_pScene;
    l_pPointer->SetScene(nullptr);
    l_pPointer->SetScene(l_pScene);
}

void CGuiDragTracker::DropIcon()
{
    if (CLumObject* l_pCarried = m_carried.Get()) {
        DislodgeGuiModel(l_pCarried);
    }
    m_carried.Assign(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Input

void CGuiDragTracker::OnModelLoaded()
{
    SetDragSource(m_pModel);
    if (m_pOwner != nullptr) {
        m_pOwner->m_pDropTarget = nullptr;
    }
}

int CGuiDragTracker::OnKeyDown(int32_t a_nKey, int32_t a_bPressed)
{
    if (a_nKey != kEscapeAction || a_bPressed == 0) {
        return 0;
    }
    // The capture's loss cancels the drag.
    ReleaseCaptureOnly();
    return 1;
}

void CGuiDragTracker::ReleaseCaptureOnly()
{
    if (m_pOwner != nullptr && m_pOwner->GetCapture() == this) {
        m_pOwner->ReleaseCapture(this);
    }
}

void CGuiDragTracker::OnLeftButtonDown()
{
    if (m_pOwner == nullptr) {
        return;
    }
    if (m_bActive == 0) {
        m_bStarted = 0;
        m_bActive = 1;
        // A drop leaves the mark set so that a capture it kept is let go without a cancel; a new
        // drag must be cancellable again.
        m_bEnding = 0;
        m_pOwner->m_pDropTarget = nullptr;
        m_pOwner->SetCapture(this, 0x1);
        m_pOwner->GetMousePosition(m_nPressX, m_nPressY);
        return;
    }
    m_bEnding = 0;
    CGuiObject* l_pTarget = m_pOwner->m_pDropTarget;
    if (l_pTarget != nullptr && l_pTarget->IsSpecialTarget() != 0) {
        PressSpecialTarget(l_pTarget);
    }
}

void CGuiDragTracker::PressSpecialTarget(CGuiObject* a_pTarget)
{
    // The capture is taken back while the mark is still set: taking it from itself (or from the
    // target, which may have taken it in its press) must not read as the drag being cancelled.
    m_bEnding = 1;
    a_pTarget->OnLeftButtonDown();
    m_pOwner->SetCapture(this, 0x1);
    m_bEnding = 0;
}

void CGuiDragTracker::OnCapturedMouseMove(int32_t a_nX, int32_t a_nY)
{
    if (m_pOwner == nullptr) {
        return;
    }
    int32_t l_nMoveFlags = kNoticeMoved;
    if (m_bStarted == 0) {
        const int32_t l_nDX = a_nX - m_nPressX;
        const int32_t l_nDY = a_nY - m_nPressY;
        if (l_nDX * l_nDX + l_nDY * l_nDY < m_nStartThreshold) {
            return;
        }
        m_bStarted = 1;
        CarryIcon();
        l_nMoveFlags = kNoticeStarted;
    }
    int32_t l_nAnswer = l_nMoveFlags;
    CGuiObject* l_pObject = PickUnder(a_nX, a_nY);
    CGuiObject* l_pPrevious = m_pOwner->m_pDropTarget;
    if (l_pObject != nullptr) {
        SafePointer<CGuiObjectLife> l_object(&l_pObject->m_life);
        if (l_pPrevious != nullptr && l_pPrevious != l_pObject) {
            l_pPrevious->OnDragNotice(kNoticeLeft, this, &m_hit);
        }
        // The leave notice may have deleted the new target; the manager has forgotten it then.
        if (l_object.Get() != nullptr) {
            m_pOwner->m_pDropTarget = l_pObject;
            l_nAnswer = l_pObject->OnDragNotice(l_nMoveFlags, this, &m_hit);
        } else {
            m_pOwner->m_pDropTarget = nullptr;
        }
    } else {
        if (l_pPrevious != nullptr) {
            l_pPrevious->OnDragNotice(kNoticeLeft, this, &m_hit);
        }
        m_pOwner->m_pDropTarget = nullptr;
    }
    Report(l_nAnswer | kNoticeMoved, &m_hit);
}

void CGuiDragTracker::OnLeftButtonUp()
{
    if (m_pOwner == nullptr) {
        return;
    }
    if (m_bStarted == 0 && m_bClickToPickUp != 0) {
        // A click picks the thing up: it rides on the pointer until the next press and release.
        CarryIcon();
        m_bStarted = 1;
        Report(kNoticeStarted, &m_hit);
        return;
    }
    CGuiObject* l_pTarget = m_pOwner->m_pDropTarget;
    if (l_pTarget != nullptr && l_pTarget->IsSpecialTarget() != 0) {
        PressSpecialTarget(l_pTarget);
        return;
    }
    m_bEnding = 1;
    m_bActive = 0;
    if (l_pTarget != nullptr) {
        l_pTarget->OnDragNotice(kNoticeLeft, this, &m_hit);
    }
    int32_t l_nX = 0;
    int32_t l_nY = 0;
    m_pOwner->GetMousePosition(l_nX, l_nY);
    int32_t l_nFlags = kNoticeDropped;
    if (CGuiObject* l_pObject = PickUnder(l_nX, l_nY)) {
        l_nFlags = l_pObject->OnDragNotice(kNoticeDropped, this, &m_hit);
    }
    const int32_t l_nAnswer = Report(l_nFlags, &m_hit);
    if ((l_nAnswer & kAnswerKeepCapture) == 0) {
        ReleaseCaptureOnly();
    }
    if ((l_nAnswer & kAnswerKeepIcon) == 0) {
        DropIcon();
    }
}

void CGuiDragTracker::OnCaptureLost()
{
    if (m_bEnding != 0) {
        return;
    }
    m_bEnding = 1;
    m_bActive = 0;
    if (m_pOwner != nullptr && m_pOwner->m_pDropTarget != nullptr) {
        m_pOwner->m_pDropTarget->OnDragNotice(kNoticeLeft, this, &m_hit);
    }
    const int32_t l_nAnswer = Report(kNoticeCancelled, nullptr);
    if ((l_nAnswer & kAnswerKeepIcon) == 0) {
        DropIcon();
    }
}

// ---------------------------------------------------------------------------------------------
// Node offsets

namespace guidragtracker_cpp {

Vector NodePosition(Gob* a_pModel, const char* a_pNode)
{
    Vector l_vPosition{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    if (a_pModel != nullptr && a_pNode != nullptr) {
        a_pModel->GetPartWorldTransform(a_pNode, &l_vPosition, &l_orientation);
    }
    return l_vPosition;
}

}  // namespace guidragtracker_cpp

float GetNodeOffsetY(Gob* a_pModelA, const char* a_pNodeA, Gob* a_pModelB, const char* a_pNodeB)
{
    return GetNodeOffset(a_pModelA, a_pNodeA, a_pModelB, a_pNodeB).y;
}

Vector GetNodeOffset(Gob* a_pModelA, const char* a_pNodeA, Gob* a_pModelB, const char* a_pNodeB)
{
    const Vector l_vA = guidragtracker_cpp::NodePosition(a_pModelA, a_pNodeA);
    const Vector l_vB = guidragtracker_cpp::NodePosition(a_pModelB, a_pNodeB);
    return Vector{l_vB.x - l_vA.x, l_vB.y - l_vA.y, l_vB.z - l_vA.z};
}
