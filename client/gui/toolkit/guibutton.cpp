#include "guitoolkit/guibutton.h"

#include <cstdint>
#include <cstring>

#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/safepointer.h"

namespace guibutton_cpp {

constexpr const char* kUp = "up";
constexpr const char* kDown = "down";
constexpr const char* kHilite = "hilite";
constexpr const char* kDisabled = "disabled";
constexpr const char* kEncouraged = "encouraged";

// Runs a callback with the button as the GUI event source; false when the callback deleted it.
bool Notify(CGuiObject* a_pButton, const CGuiButton::Callback& a_callback)
{
    SafePointer<CGuiObjectLife> l_alive(&a_pButton->m_life);
    {
        CGuiEventSourceScope l_source(a_pButton);
        a_callback();
    }
    return l_alive.Get() != nullptr;
}

}  // namespace guibutton_cpp

namespace gbc = guibutton_cpp;

CGuiButton::CGuiButton() = default;

bool CGuiButton::IsShowing(const char* a_pState) const
{
    return m_pState != nullptr && a_pState != nullptr && std::strcmp(m_pState, a_pState) == 0;
}

void CGuiButton::PlayState(const char* a_pState)
{
    m_pState = a_pState;
    if (m_pModel != nullptr) {
        m_pModel->PlayAnimation(a_pState != nullptr ? a_pState : "", 1.0f, kStatePlayFlags, 0.0f);
    }
}

bool CGuiButton::Press()
{
    CGuiMan* l_pGui = GetGuiMan();
    if ((m_nFlags & kFlagSilent) == 0 && l_pGui != nullptr) {
        l_pGui->PlayGuiSound(kSound);
    }
    PlayState(gbc::kDown);
    if (l_pGui != nullptr) {
        l_pGui->SetCapture(this, 0x1);
    }
    return gbc::Notify(this, m_press);
}

void CGuiButton::OnLeftButtonDown()
{
    if ((m_nFlags & kFlagDisabled) != 0) {
        return;
    }
    Press();
}

void CGuiButton::OnLeftButtonUp()
{
    // Read before the click: the callback may delete the button and its GUI manager entry.
    CGuiMan* l_pGui = GetGuiMan();
    if (IsShowing(gbc::kDown)) {
        PlayState(m_pRestState);
        if (!gbc::Notify(this, m_click)) {
            // The dying button was forgotten by the manager; the manager's own release step only
            // resets its capture flags.
            return;
        }
    }
    if (l_pGui != nullptr) {
        l_pGui->ReleaseCapture(this);
    }
}

void CGuiButton::OnCapturedMouseMove(int32_t a_nX, int32_t a_nY)
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr) {
        return;
    }
    if (l_pGui->PickObject(a_nX, a_nY, 0) == this) {
        if (!IsShowing(gbc::kDown)) {
            PlayState(gbc::kDown);
        }
        return;
    }
    bool l_bOver = false;
    if (IsShowing(gbc::kDown)) {
        // The resting pose may be larger than the pressed one: settle it and look again.
        PlayState(m_pRestState);
        if (m_pModel != nullptr) {
            m_pModel->Update(0.0f);
        }
        l_bOver = l_pGui->PickObject(a_nX, a_nY, 1) == this;
        PlayState(gbc::kDown);
    }
    if (!l_bOver && !IsShowing(m_pRestState)) {
        PlayState(m_pRestState);
    }
}

void CGuiButton::OnRightButtonDown()
{
    if ((m_nFlags & kFlagDisabled) != 0) {
        return;
    }
    gbc::Notify(this, m_right);
}

void CGuiButton::OnCaptureLost()
{
    if (IsShowing(gbc::kDown)) {
        PlayState(m_pRestState);
    }
}

int CGuiButton::OnMouseEnter()
{
    CGuiMan* l_pGui = GetGuiMan();
    if ((m_nFlags & kFlagDisabled) == 0 && (l_pGui == nullptr || l_pGui->m_pHovered != this)) {
        PlayState(gbc::kHilite);
    }
    return 0;
}

int CGuiButton::OnMouseExit()
{
    if ((m_nFlags & kFlagDisabled) == 0) {
        PlayState(m_pRestState);
    }
    return 0;
}

void CGuiButton::SetModelState(const char* a_pState)
{
    m_pRestState = a_pState != nullptr ? a_pState : gbc::kUp;
    PlayState(m_pRestState);
}

void CGuiButton::SetEnabled(int a_bEnable)
{
    CGuiObject::SetEnabled(a_bEnable);
    // Stop what played (or show the pressed pose under the disabled one), then the resting state.
    PlayState(a_bEnable != 0 ? "" : gbc::kDown);
    m_pRestState = a_bEnable != 0 ? gbc::kUp : gbc::kDisabled;
    PlayState(m_pRestState);
    if (m_bEncouraged != 0 && (m_nFlags & kFlagDisabled) == 0) {
        m_pRestState = gbc::kEncouraged;
        PlayState(m_pRestState);
    }
}

void CGuiButton::SetEncouraged(int a_bOn)
{
    if ((m_nFlags & kFlagDisabled) == 0) {
        m_pRestState = a_bOn != 0 ? gbc::kEncouraged : gbc::kUp;
        PlayState(m_pRestState);
    }
    m_bEncouraged = a_bOn;
}

void CGuiButton::CancelPress()
{
    if (IsShowing(gbc::kDown)) {
        PlayState(m_pRestState);
    }
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->ReleaseCapture(this);
    }
}

// ---------------------------------------------------------------------------------------------
// CGuiRepeatButton

void CGuiRepeatButton::OnLeftButtonDown()
{
    m_nHeldTime = 0;
    m_bFirstRepeat = 1;
    if ((m_nFlags & kFlagDisabled) != 0) {
        return;
    }
    if (!Press()) {
        return;
    }
    gbc::Notify(this, m_repeat);
}

void CGuiRepeatButton::OnCaptureTick(int32_t a_nMicroseconds)
{
    const int32_t l_nWait = m_bFirstRepeat != 0 ? m_nFirstDelay : m_nRepeatInterval;
    // Off the button the time keeps growing, so a repeat follows at once when the pointer is back.
    const int32_t l_nStep = a_nMicroseconds > 0 ? a_nMicroseconds : 0;
    m_nHeldTime = m_nHeldTime > INT32_MAX - l_nStep ? INT32_MAX : m_nHeldTime + l_nStep;
    if (m_nHeldTime > l_nWait && IsShowing("down")) {
        m_nHeldTime = 0;
        m_bFirstRepeat = 0;
        gbc::Notify(this, m_repeat);
    }
}
