/*
 * Runs the portal prompt: a server description, a masked password box and the join and cancel
 * buttons. The texts can be set before the layout's controls exist; the first Refresh binds the
 * controls and writes the texts into them again. Joining is passed to the connection state
 * machine, while cancelling resets that machine, closes the panel and answers the server.
 */
#include "clientgui/panelportal.h"

#include <string>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientconnection.h"
#include "clientprotocol/qdcmessage.h"
#include "lumarin/lumstring.h"

namespace panelportal_cpp {

constexpr const char* kPasswordFont = "fnt_dialog16x16";

}  // namespace panelportal_cpp

CPanelPortal::CPanelPortal(CQDClientApp* a_pApp) : m_pApp(a_pApp)
{
    SetLayoutName("INGAME_PORTAL");
    m_serverInfoEdit.SetReadOnly(true);
    // Masked from the start, since SetPassword may fill the box before BindControls runs.
    if (StringGob* l_pString = m_passwordEdit.m_text.GetString()) {
        l_pString->SetMaskedFont(panelportal_cpp::kPasswordFont, kMaskCharacter);
    }
}

void CPanelPortal::Refresh()
{
    CPanelCentered::Refresh();
    // Binding happens once; later refreshes leave the controls and the typed password alone.
    if (m_bBound == 0) {
        BindControls();
    }
}

void CPanelPortal::BindControls()
{
    m_bBound = 1;
    m_joinButton.BindByTag(this, "JoinButton");
    m_joinButton.SetClickCallback(this, &CPanelPortal::OnJoinClicked);
    m_cancelButton.BindByTag(this, "CancelButton");
    m_cancelButton.SetClickCallback(this, &CPanelPortal::OnCancelClicked);
    // The layout may give the boxes their own look: the password stays masked, the description
    // read-only.
    const CTavString l_sPassword = m_passwordEdit.GetText();
    m_passwordEdit.BindByTag(this, "PasswordEdit");
    if (StringGob* l_pString = m_passwordEdit.m_text.GetString()) {
        l_pString->SetMaskedFont(panelportal_cpp::kPasswordFont, kMaskCharacter);
    }
    // Written back only after the mask font is set, so the password goes into a box that already
    // hides it.
    m_passwordEdit.SetText(l_sPassword);
    m_serverInfoEdit.BindByTag(this, "ServerInfoEdit");
    m_serverInfoEdit.SetReadOnly(true);
    m_serverInfoEdit.SetText(m_sInformation);
    m_joinButton.m_text.SetText(m_sSecondLabel);
    m_passwordEdit.TakeFocus();
}

int CPanelPortal::OnEscape()
{
    PressCancel();
    return 1;
}

void CPanelPortal::SetServerInfo(const CTavString& a_sText)
{
    // The copy lets BindControls show the text again when it was set before the layout was bound.
    m_sInformation = a_sText;
    m_serverInfoEdit.SetText(a_sText);
}

void CPanelPortal::SetJoinCaption(const CTavString& a_sText)
{
    m_sSecondLabel = a_sText;
    m_joinButton.m_text.SetText(a_sText);
}

void CPanelPortal::SetPassword(const CTavString& a_sText)
{
    m_passwordEdit.SetText(a_sText);
}

CTavString CPanelPortal::GetShownEditText() const
{
    // One asterisk per character: "abc" gives "***". The password itself is not returned.
    return CTavString(std::string(static_cast<size_t>(m_passwordEdit.GetText().GetLength()), '*').c_str());
}

void CPanelPortal::PressOk()
{
    if (m_pApp != nullptr) {
        m_pApp->CreateConnectionStateMachine()->OnPortalPanelOk();
    }
}

void CPanelPortal::PressCancel()
{
    // One answer to the server for one portal: a panel already closed has given it.
    if (!IsOpen()) {
        return;
    }
    if (m_pApp == nullptr) {
        // Without the app there is neither a state machine to reset nor a message object to answer
        // with, so closing is all that is left.
        Close(0);
        return;
    }
    // The close may delete the panel (the HUD's panel goes when it closes): nothing of it is read
    // afterwards.
    CQDClientApp* l_pApp = m_pApp;
    l_pApp->CreateConnectionStateMachine()->Reset();
    Close(0);
    if (l_pApp->GetClientMessage() != nullptr) {
        l_pApp->GetClientMessage()->SendPortalMessage(0);
    }
}
