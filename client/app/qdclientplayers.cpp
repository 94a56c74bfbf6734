// The application's services for the player list, the server status, the sound objects and the
// level-up process.
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientfrontend/frontendpanels.h"
#include "clientworld/qdcsoundobject.h"
#include "net/networklayer.h"

// Null for an unknown id and for an object of another type; the type is checked before the object
// is asked for its client side.
CQDCSoundObject* CQDClientApp::GetClientSoundObject(uint32_t a_nId) const
{
    CQDGameObject* l_pObject = GetGameObject(a_nId);
    if (l_pObject == nullptr || l_pObject->m_nObjectType != QD_OBJECT_TYPE_SOUND) {
        return nullptr;
    }
    return dynamic_cast<CQDCSoundObject*>(l_pObject->AsClientObject());
}

// The slot holds a plain CPanel, so the type is checked here; an empty slot gives null.
CPanelPlayModule* CQDClientApp::GetPlayModulePanel() const
{
    return dynamic_cast<CPanelPlayModule*>(m_pInternal->m_pPlayModulePanel.get());
}

void CQDClientApp::SetPanelSharedValue(uint16_t a_nValue)
{
    m_pInternal->m_nPanelSharedValue = a_nValue;
}

uint16_t CQDClientApp::GetPanelSharedValue() const
{
    return m_pInternal->m_nPanelSharedValue;
}

int CQDClientApp::StartLevelUp()
{
    CQDClientAppInternal& r_in = *m_pInternal;
    // One level-up at a time: a go-ahead while one runs starts it afresh.
    r_in.m_pLevelUp.reset();
    // Stored before Start runs, so GetLevelUp already finds it during the start. If Start answers
    // 0, it is deleted again and none remains.
    r_in.m_pLevelUp = std::make_unique<CQDLevelUp>();
    if (!r_in.m_pLevelUp->Start()) {
        r_in.m_pLevelUp.reset();
        return 0;
    }
    // Reached only after a successful start; a refused one leaves held input alone.
    ClearClientHeldInput();
    return 1;
}

// Harmless when none runs; pointers obtained from GetLevelUp dangle afterwards.
void CQDClientApp::EndLevelUp()
{
    m_pInternal->m_pLevelUp.reset();
}

CQDLevelUp* CQDClientApp::GetLevelUp() const
{
    return m_pInternal->m_pLevelUp.get();
}

// Made on first use, so callers need no null check. Being const does not prevent this, as the
// record sits behind m_pInternal.
CQDClientConnectionInfo* CQDClientApp::GetServerConnectionInfo() const
{
    if (m_pInternal->m_pConnectionInfo == nullptr) {
        m_pInternal->m_pConnectionInfo = std::make_unique<CQDClientConnectionInfo>();
    }
    return m_pInternal->m_pConnectionInfo.get();
}

// The connection kind counts only while connected; without an application, network layer or server
// connection the answer is 0.
int32_t IsDungeonMasterConnection(CQDClientApp* a_pApp)
{
    CNetworkLayer* l_pLayer = a_pApp != nullptr ? a_pApp->GetNetworkLayer() : nullptr;
    if (l_pLayer == nullptr || !l_pLayer->IsConnectedToServer()) {
        return 0;
    }
    return GetClientConnectionKind() == CQDClientApp::kConnectionKindDungeonMaster ? 1 : 0;
}
