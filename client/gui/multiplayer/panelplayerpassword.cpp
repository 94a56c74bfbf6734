/*
 * Asks for a server password in a masked box and reports OK or cancel to its opener. On cancel the
 * panel deletes itself; on OK it stays alive so that the opener can still read the password.
 */
#include "clientmultiplayer/panelplayerpassword.h"

#include "clientapp/qdclientapp.h"
#include "guitoolkit/guifont.h"
#include "lumarin/lumstring.h"
#include "lumarin/safepointer.h"

void SetUpPasswordBox(CGuiEditBox& r_box)
{
    // Keys above 255 are refused, and no input method composes text into a password.
    r_box.m_bFullEditing = 0;
    // The mask goes onto the box's string object, so the box is bound to its layout before this is
    // called.
    if (StringGob* l_pString = r_box.m_text.GetString()) {
        l_pString->SetMaskedFont(GetLanguageFont("fnt_galahad14").CStr(), '*');
    }
    r_box.SetText(CTavString());
}

CPanelPlayerPassword::CPanelPlayerPassword() : m_passwordBox(1), m_promptLabel(2)
{
    SetLayoutName("PLAYERPASSWORD");
}

void CPanelPlayerPassword::OnModelLoaded()
{
    m_okButton.BindByTag(this, "OkButton");
    m_okButton.SetClickCallback(this, &CPanelPlayerPassword::OnOk);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelPlayerPassword::OnCancel);
    m_passwordBox.BindByTag(this, "PasswordEditBox");
    SetUpPasswordBox(m_passwordBox);
    m_passwordBox.m_enter.Set(this, &CPanelPlayerPassword::OnOk);
    m_passwordBox.m_escape.Set(this, &CPanelPlayerPassword::OnCancel);
    m_passwordBox.TakeFocus();
    m_promptLabel.BindByTag(this, "TGuiLabel");
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0) {
        m_promptLabel.m_text.SetTextByStrRef(kTextGameMasterPrompt);
    }
}

int CPanelPlayerPassword::OnEscape()
{
    OnCancel();
    return 1;
}

void CPanelPlayerPassword::OnOk()
{
    // No member is touched after the close, since the opener's done callback may delete the panel.
    CloseOnTop(kResultOk);
}

void CPanelPlayerPassword::OnCancel()
{
    // The close may destroy the panel, which would make the delete below a second one.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(kResultCancel);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}
