#include "clientgui/panelportal.h"

#include <string>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientconnection.h"
#include "clientprotocol/qdcmessage.h"

CTavString CPanelPortal::GetShownEditText() const
{
    return CTavString(std::string(static_cast<size_t>(m_sEditText.GetLength()), '*').c_str());
}

void CPanelPortal::PressOk()
{
    if (m_pApp != nullptr) {
        m_pApp->CreateConnectionStateMachine()->OnPortalPanelOk();
    }
}

void CPanelPortal::PressCancel()
{
    if (m_pApp == nullptr) {
        Close(0);
        return;
    }
    m_pApp->CreateConnectionStateMachine()->Reset();
    Close(0);
    if (m_pApp->GetClientMessage() != nullptr) {
        m_pApp->GetClientMessage()->SendPortalMessage(0);
    }
}
