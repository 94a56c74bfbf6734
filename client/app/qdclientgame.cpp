#include <memory>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientgui/panelloadscreen.h"
#include "clientworld/qdccreature.h"
#include "serverapp/qdappmanager.h"

namespace qdclientgame {

int32_t s_bLoginConfirmed = 0;

}  // namespace qdclientgame

int32_t GetLoginConfirmed()
{
    return qdclientgame::s_bLoginConfirmed;
}

void SetLoginConfirmed(int32_t a_bConfirmed)
{
    qdclientgame::s_bLoginConfirmed = a_bConfirmed;
}

int CQDClientApp::IsHostingAllowed() const
{
    return g_pAppManager != nullptr && g_pAppManager->GetServerApp() != nullptr ? 1 : 0;
}

void CQDClientApp::CloseLoadGamePanel(uint32_t a_nResult)
{
    m_nLoadGamePanelResult = a_nResult;
}

void CQDClientApp::SetEndGameMovie(const CTavString& a_sMovie)
{
    m_pInternal->m_sEndGameMovie = a_sMovie;
}

CTavString CQDClientApp::GetEndGameMovie() const
{
    return m_pInternal->m_sEndGameMovie;
}

void CQDClientApp::ClearGame()
{
    if (m_pInternal->m_pModule != nullptr) {
        m_pInternal->m_pModule->SetCurrentArea(nullptr);
        m_pInternal->m_pModule->m_bHasCamera = 0;
    }
}

void CQDClientApp::EndGame()
{
    RequestReturnToMainMenu(1);
}

CQDCCreature* CQDClientApp::GetPlayerCreature() const
{
    return GetClientCreature(GetPlayerCreatureId());
}

void CQDClientApp::ClearPickObjects()
{
    m_pInternal->m_aPickList.clear();
}

CPanelLoadScreen* CQDClientApp::ShowLoadScreen(int32_t a_nKind, const CTavString& a_sPicture, int32_t a_bRenew)
{
    if (m_pLoadScreen == nullptr || a_bRenew != 0) {
        m_pLoadScreen = std::make_unique<CPanelLoadScreen>(a_nKind, a_sPicture);
    }
    m_pLoadScreen->Open();
    m_pInternal->m_bLoadScreenUp = 1;
    return m_pLoadScreen.get();
}
