/*
 * Runs a modal pick in which a GUI object holds the mouse capture until the player clicks an
 * acceptable target or the pick is cancelled. Begin takes capture and focus and registers the
 * picker with the client internals; while it runs, Update keeps the cursor matched to whatever
 * lies under the mouse. A left click goes through the same lookup and matching, so the cursor and
 * the click agree on what counts as a target. Completion and cancelling both pass through Finish,
 * which undoes what Begin set up before the owner's callback runs.
 */
#include "clientcontrol/guitargetpicker.h"

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientcontrol/qdcmousecursor.h"
#include "clientgui/guiicon.h"
#include "clientworld/qdcobject.h"
#include "guitoolkit/guiman.h"

namespace gui_target_picker {

CQDClientAppInternal* ClientInternal()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
}

void ShowCursor(int32_t a_nCursor, int32_t a_bCentred)
{
    CQDClientAppInternal* l_pInternal = ClientInternal();
    if (l_pInternal != nullptr && l_pInternal->m_pMouseCursor != nullptr) {
        l_pInternal->m_pMouseCursor->SetCursor(a_nCursor, a_bCentred, 1, 0);
    }
}

}  // namespace gui_target_picker

CGuiTargetPicker::CGuiTargetPicker() = default;

CGuiTargetPicker::~CGuiTargetPicker()
{
    // A picker that dies while it holds the mouse must not stay registered.
    CQDClientAppInternal* l_pInternal = gui_target_picker::ClientInternal();
    // Another picker may have registered since, so the pointer is cleared only if it still names
    // this one.
    if (l_pInternal != nullptr && l_pInternal->m_pCurrentTargetPicker == this) {
        l_pInternal->m_pCurrentTargetPicker = nullptr;
    }
}

int32_t CGuiTargetPicker::AddTargetKind(int32_t a_nKind, int32_t a_nCursor)
{
    if (m_aTargetKinds.capacity() == 0) {
        m_aTargetKinds.reserve(16);
    }
    m_aTargetKinds.push_back({a_nKind, a_nCursor});
    // The answer is the new count, not an index: the first kind added returns 1.
    return static_cast<int32_t>(m_aTargetKinds.size());
}

void CGuiTargetPicker::SetAttachedIcon(const CGuiIcon* a_pIcon)
{
    m_pAttachedIcon.reset(a_pIcon != nullptr ? a_pIcon->Clone() : nullptr);
}

CGuiTargetPicker* CGuiTargetPicker::GetActive()
{
    CGuiMan* l_pGui = GetGuiMan();
    CGuiObject* l_pCapture = l_pGui != nullptr ? l_pGui->GetCapture() : nullptr;
    // The kind check is what makes the downcast below valid, since other GUI objects can hold the
    // capture too.
    if (l_pCapture == nullptr || l_pCapture->GetKind() != kKindTargetPicker) {
        return nullptr;
    }
    return static_cast<CGuiTargetPicker*>(l_pCapture);
}

void CGuiTargetPicker::Begin()
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr || l_pGui->GetCapture() == this) {
        return;
    }
    l_pGui->SetCapture(this, 0);
    l_pGui->SetFocus(this);
    StartUpdates();
    m_bFinished = 0;
    if (CQDClientAppInternal* l_pInternal = gui_target_picker::ClientInternal()) {
        l_pInternal->m_pCurrentTargetPicker = this;
    }
}

void CGuiTargetPicker::FindUnderMouse(int32_t& r_nKind, uint32_t& r_oidObject, Vector* r_pPosition)
{
    r_nKind = 0;
    r_oidObject = kInvalidObjectId;
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr) {
        return;
    }
    CGuiObject* l_pUnder = l_pGui->PickObject(l_pGui->m_nMouseX, l_pGui->m_nMouseY, 0);
    CQDClientApp* l_pApp = GetQDClientApp();
    // A GUI object other than the picker hides the world behind it. This path leaves r_pPosition
    // untouched, so a click on such an object reports the caller's initial 0, 0, 0 as its
    // position.
    if (l_pUnder != nullptr && l_pUnder != this) {
        CQDGuiInGame::ObjectUnderGuiObject(l_pUnder, r_oidObject, r_nKind);
        return;
    }
    CQDClientAppInternal* l_pInternal = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    if (l_pInternal == nullptr) {
        return;
    }
    CQDCObject* l_pObject = nullptr;
    Vector l_vHit = {0.0f, 0.0f, 0.0f};
    int32_t l_bWalkable = 0;
    const int l_nResult = l_pInternal->PickWorldUnderMouse(&l_pObject, &l_vHit, &l_bWalkable, 1);
    if (l_nResult == CQDClientAppInternal::kPickSurface && l_pObject == nullptr) {
        r_nKind = kKindGround;
    }
    // An object hit overrides the ground kind; with neither, the kind stays 0 and FindMatch
    // rejects it.
    if (l_pObject != nullptr) {
        r_nKind = l_pObject->m_nObjectType;
        r_oidObject = l_pObject->m_idSelf;
    }
    if (r_pPosition != nullptr) {
        *r_pPosition = l_vHit;
    }
}

const CGuiTargetPicker::CTargetKind* CGuiTargetPicker::FindMatch(int32_t a_nKind, uint32_t a_oidObject)
{
    if (a_nKind == 0) {
        return nullptr;
    }
    // The filter may change the list (an owner reconfiguring): walk by index.
    for (size_t i = 0; i < m_aTargetKinds.size(); ++i) {
        // A filter result of 0 means accepted. The filter runs only for entries whose kind
        // matches, and the first accepted entry decides the cursor.
        if (m_aTargetKinds[i].m_nKind == a_nKind && m_filter(a_oidObject) == 0) {
            // The index is checked again because the filter may just have shortened the list.
            return i < m_aTargetKinds.size() ? &m_aTargetKinds[i] : nullptr;
        }
    }
    return nullptr;
}

void CGuiTargetPicker::ShowCursorFor(int32_t a_nKind, uint32_t a_oidObject)
{
    if (const CTargetKind* l_pMatch = FindMatch(a_nKind, a_oidObject)) {
        gui_target_picker::ShowCursor(l_pMatch->m_nCursor, 0);
    } else {
        gui_target_picker::ShowCursor(m_nDefaultCursor, m_bDefaultCentred);
    }
}

int32_t CGuiTargetPicker::Update(float /*a_fSeconds*/)
{
    int32_t l_nKind = 0;
    uint32_t l_oidObject = kInvalidObjectId;
    FindUnderMouse(l_nKind, l_oidObject, nullptr);
    ShowCursorFor(l_nKind, l_oidObject);
    return 0;
}

int CGuiTargetPicker::ChooseTarget(int32_t a_nKind, uint32_t a_oidObject, const Vector& a_vHit)
{
    // A rejected click returns 0 and leaves the pick running, so the player can try again.
    if (FindMatch(a_nKind, a_oidObject) == nullptr) {
        return 0;
    }
    if (a_nKind == kKindGround) {
        m_onSpot(a_vHit.x, a_vHit.y, a_vHit.z);
    }
    // Ground carries no object id: a ground hit at 10, 4, 0 calls m_onSpot with those values and
    // skips this block.
    if (a_oidObject != kInvalidObjectId) {
        m_onObject(a_oidObject);
        m_onObjectPosition(a_vHit.x, a_vHit.y, a_vHit.z);
    }
    // Finish comes before the callback, so a callback that begins a new pick does not have it torn
    // down afterwards. The owned object is held until the callback has returned.
    std::unique_ptr<CGuiObject> l_pOwned = Finish();
    m_onComplete(m_nUserValue);
    l_pOwned.reset();
    return 1;
}

void CGuiTargetPicker::OnLeftButtonDown()
{
    int32_t l_nKind = 0;
    uint32_t l_oidObject = kInvalidObjectId;
    Vector l_vHit = {0.0f, 0.0f, 0.0f};
    FindUnderMouse(l_nKind, l_oidObject, &l_vHit);
    ChooseTarget(l_nKind, l_oidObject, l_vHit);
}

std::unique_ptr<CGuiObject> CGuiTargetPicker::Finish()
{
    std::unique_ptr<CGuiObject> l_pOwned = std::move(m_pOwnedObject);
    // Set before the capture is released, so an OnCaptureLost arriving during the release does not
    // cancel a pick that is already ending.
    m_bFinished = 1;
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->ReleaseCapture(this);
        l_pGui->ClearFocus(this);
    }
    StopUpdates();
    m_pAttachedIcon.reset();
    CQDClientAppInternal* l_pInternal = gui_target_picker::ClientInternal();
    if (l_pInternal != nullptr && l_pInternal->m_pCurrentTargetPicker == this) {
        l_pInternal->m_pCurrentTargetPicker = nullptr;
    }
    return l_pOwned;
}

void CGuiTargetPicker::Cancel()
{
    std::unique_ptr<CGuiObject> l_pOwned = Finish();
    m_onCancel();
    l_pOwned.reset();
}

int CGuiTargetPicker::OnKeyDown(int32_t a_nKey, int32_t a_nModifiers)
{
    // The GUI manager hands key events over as (action, pressed).
    if (a_nModifiers != 0 && a_nKey == kEscapeAction) {
        Cancel();
        return 1;
    }
    return 0;
}

void CGuiTargetPicker::OnCaptureLost()
{
    // Losing the capture mid-pick counts as a cancel; after Finish the flag is 1 and m_onCancel is
    // not called again.
    if (m_bFinished == 0) {
        Cancel();
    }
}
