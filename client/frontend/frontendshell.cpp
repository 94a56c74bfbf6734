// The client application's side of the front end: the backdrop behind the submenus and the
// teardown of what the front end leaves running (credits, logo sequence, backdrop).
#include <memory>

#include "clientapp/qdclientapp.h"
#include "clientfrontend/guilogosequence.h"
#include "clientfrontend/panelcredits.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panel.h"
#include "lumarin/gob.h"

namespace frontendshell_cpp {

constexpr float kBackdropSpeed = 1.0f;

}  // namespace frontendshell_cpp

CPanel* CQDClientApp::ShowBackdrop(const char* a_pModel, const char* a_pAnimation)
{
    if (m_pBackdrop != nullptr) {
        return m_pBackdrop.get();
    }
    m_pBackdrop = std::make_unique<CPanel>();
    m_pBackdrop->LoadModel(a_pModel);
    if (a_pAnimation != nullptr && m_pBackdrop->m_pModel != nullptr) {
        m_pBackdrop->m_pModel->PlayAnimation(a_pAnimation, frontendshell_cpp::kBackdropSpeed, 0, 0.0f);
    }
    m_pBackdrop->Open();
    return m_pBackdrop.get();
}

void CQDClientApp::CloseBackdrop()
{
    m_pBackdrop.reset();
}

void CQDClientApp::TearDownFrontEnd()
{
    if (auto* l_pCredits = static_cast<CPanelCredits*>(m_pCreditsPanel)) {
        // The credits' completion would open the main menu again.
        l_pCredits->SetDoneCallback(nullptr, nullptr);
        l_pCredits->Abort();
    }
    m_pCreditsPanel = nullptr;
    if (auto* l_pSequence = static_cast<CGuiLogoSequence*>(m_pLogoSequence)) {
        l_pSequence->Abort();
    }
    m_pLogoSequence = nullptr;
    CloseBackdrop();
}

void CQDClientApp::DeleteCharGenPanel()
{
    // The panel forgets this link as it goes.
    CPanel* l_pPanel = m_pCharGenPanel;
    m_pCharGenPanel = nullptr;
    delete l_pPanel;
}
