// The client's part in the player's control of a creature and in its conversations.
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientworld/qdcmodule.h"

uint32_t CQDClientApp::GetDialogValue() const
{
    return m_pInternal->m_oidDialog;
}

void CQDClientApp::SetDialogValue(uint32_t a_oidPartner)
{
    m_pInternal->m_oidDialog = a_oidPartner;
}

void CQDClientApp::ApplyPlayerCreatureToArea()
{
    // The minimap draws around the camera's target; both follow the one creature.
    if (CQDCModule* l_pModule = GetModule()) {
        l_pModule->SetCameraTarget(GetPlayerCreatureId(), 1);
    }
}
