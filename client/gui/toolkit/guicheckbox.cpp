/*
 * Runs a check box by playing named animations on its model. m_bChecked holds the value,
 * m_pUpState the look to return to, and m_pState the look showing now. A press shows the pressed
 * look and captures the mouse, captured moves switch looks as the pointer leaves and returns, and
 * a release toggles the value if a pressed look is still showing. The shown state therefore
 * decides what a release does, so a new PlayState call can change behaviour as well as looks. The
 * text variant hangs a caption on the same model.
 */
#include "guitoolkit/guicheckbox.h"

#include <cstring>

#include "guitoolkit/guiman.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guitextbutton.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "lumarin/safepointer.h"

namespace guicheckbox_cpp {

constexpr float kUnitsPerPixel = 0.01f;

}  // namespace guicheckbox_cpp

CGuiCheckBox::CGuiCheckBox() = default;

CGuiCheckBox::~CGuiCheckBox()
{
    if (m_pTabGroup != nullptr) {
        m_pTabGroup->Forget(this);
    }
}

bool CGuiCheckBox::IsShowing(const char* a_pState) const
{
    return m_pState != nullptr && a_pState != nullptr && std::strcmp(m_pState, a_pState) == 0;
}

int CGuiCheckBox::PlayState(const char* a_pState)
{
    // Keeps the pointer without copying the text, so the string must outlive its use here. It is
    // recorded even without a model, because the mouse handlers decide by it.
    m_pState = a_pState;
    if (m_pModel == nullptr) {
        return 0;
    }
    return m_pModel->PlayAnimation(a_pState != nullptr ? a_pState : "", 1.0f, kStatePlayFlags, 0.0f);
}

// Sets the value from code and does not call m_toggled; that callback runs from OnLeftButtonUp.
void CGuiCheckBox::SetChecked(int a_bChecked)
{
    m_bChecked = a_bChecked != 0 ? 1 : 0;
    if (m_pModel != nullptr) {
        m_pUpState = ValueUpState();
        PlayState(m_pUpState);
    }
}

void CGuiCheckBox::SetEnabled(int a_bEnable)
{
    CGuiObject::SetEnabled(a_bEnable);
    // PlayAnimation's result of 0 leads to a second try, which shows a disabled box with the
    // unchecked pressed look instead.
    if (PlayState(a_bEnable != 0 ? ValueUpState() : kDisabled) == 0) {
        PlayState(a_bEnable != 0 ? ValueUpState() : kUncheckedDown);
    }
}

void CGuiCheckBox::SetUpState(const char* a_pState)
{
    m_pUpState = a_pState != nullptr ? a_pState : ValueUpState();
    PlayState(m_pUpState);
}

void CGuiCheckBox::Refresh()
{
    // A look given through SetUpState that is neither of the two standard ones is left as it is.
    if (std::strcmp(m_pUpState, kCheckedUp) != 0 && std::strcmp(m_pUpState, kUncheckedUp) != 0) {
        return;
    }
    if ((m_nFlags & kFlagDisabled) != 0) {
        if (!IsShowing(kUncheckedDown)) {
            PlayState(kUncheckedDown);
        }
        return;
    }
    m_pUpState = ValueUpState();
    PlayState(m_pUpState);
}

void CGuiCheckBox::OnLeftButtonDown()
{
    if ((m_nFlags & kFlagDisabled) != 0) {
        return;
    }
    PlayState(PressedState());
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->SetCapture(this, 0x1);
    }
}

void CGuiCheckBox::OnCapturedMouseMove(int32_t a_nX, int32_t a_nY)
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr) {
        return;
    }
    const char* l_pPressed = PressedState();
    if (l_pGui->PickObject(a_nX, a_nY, 0) == this) {
        if (!IsShowing(l_pPressed)) {
            PlayState(l_pPressed);
        }
        return;
    }
    bool l_bOver = false;
    if (IsShowing(l_pPressed)) {
        // The up shape may be larger than the pressed one: settle it and look again.
        PlayState(m_pUpState);
        if (m_pModel != nullptr) {
            m_pModel->Update(0.0f);
        }
        l_bOver = l_pGui->PickObject(a_nX, a_nY, 1) == this;
        PlayState(l_pPressed);
    }
    // When the pointer is still inside the larger up shape, the pressed look stays. Otherwise the
    // box would flip between the two shapes on successive moves.
    if (!l_bOver && !IsShowing(m_pUpState)) {
        PlayState(m_pUpState);
    }
}

void CGuiCheckBox::OnLeftButtonUp()
{
    // Read before the callback, which may delete the box.
    CGuiMan* l_pGui = GetGuiMan();
    bool l_bToggled = false;
    // The pressed look names the old value: releasing from kUncheckedDown gives 1, from
    // kCheckedDown gives 0. Value and look are both updated before the callback, so it sees the
    // new state.
    if (IsShowing(kUncheckedDown)) {
        m_pUpState = kCheckedUp;
        m_bChecked = 1;
        l_bToggled = true;
    } else if (IsShowing(kCheckedDown)) {
        m_pUpState = kUncheckedUp;
        m_bChecked = 0;
        l_bToggled = true;
    }
    if (l_bToggled) {
        PlayState(m_pUpState);
        if ((m_nFlags & kFlagSilent) == 0 && l_pGui != nullptr) {
            l_pGui->PlayGuiSound(kSound);
        }
        SafePointer<CGuiObjectLife> l_alive(&m_life);
        {
            CGuiEventSourceScope l_source(this);
            m_toggled(m_bChecked);
        }
        // The callback deleted the box, so no member may be touched from here on.
        if (l_alive.Get() == nullptr) {
            return;
        }
    }
    if (l_pGui == nullptr) {
        return;
    }
    l_pGui->ReleaseCapture(this);
    // The next move enters again and shows the new look.
    if (l_pGui->m_pHovered == this) {
        // m_pHovered is cleared because OnMouseEnter does nothing while it still names this box.
        CGuiCheckBox::OnMouseExit();
        l_pGui->m_pHovered = nullptr;
    }
}

void CGuiCheckBox::OnCaptureLost()
{
    // Drops the press without toggling, since the pressed look is gone when a release comes.
    if (IsShowing(kCheckedDown) || IsShowing(kUncheckedDown)) {
        PlayState(m_pUpState);
    }
}

int CGuiCheckBox::OnMouseEnter()
{
    if ((m_nFlags & kFlagDisabled) != 0) {
        return 0;
    }
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui != nullptr && l_pGui->m_pHovered == this) {
        return 0;
    }
    // The models light a checked box with "hilite" and an unchecked one with "checkedhilite".
    PlayState(m_bChecked != 0 ? kHilite : kCheckedHilite);
    return 0;
}

int CGuiCheckBox::OnMouseExit()
{
    if ((m_nFlags & kFlagDisabled) == 0) {
        PlayState(m_pUpState);
    }
    return 0;
}

void CGuiCheckBox::FitLabelBox(StringGob* a_pLabel)
{
    if (a_pLabel == nullptr) {
        return;
    }
    a_pLabel->SetUserData(this);
    const int32_t l_nLines = a_pLabel->GetLineCount();
    // An empty label keeps its earlier size, but its user data already points to this box.
    if (l_nLines <= 0) {
        return;
    }
    a_pLabel->SetWidth(a_pLabel->GetLineWidth(0) * guicheckbox_cpp::kUnitsPerPixel);
    a_pLabel->SetHeight(a_pLabel->GetLineHeight(0) * static_cast<float>(l_nLines) * guicheckbox_cpp::kUnitsPerPixel);
}

// ---------------------------------------------------------------------------------------------
// CGuiTextCheckBox

CGuiTextCheckBox::CGuiTextCheckBox() : m_text(-1)
{
    m_text.SetOwner(this);
    m_text.SetCaptionAlignment(0.5f, 0.5f);
}

// The caption goes first: it hangs on the model the base deletes.
CGuiTextCheckBox::~CGuiTextCheckBox()
{
    m_text.Detach();
}

void CGuiTextCheckBox::OnModelLoaded()
{
    HangCaption(m_text, m_pModel);
}

void CGuiTextCheckBox::ReadLayoutFields(CResGFF* a_pLayout, const CResGFFStructRef& a_entry)
{
    ReadControlCaption(*this, m_text, a_pLayout, a_entry);
}
