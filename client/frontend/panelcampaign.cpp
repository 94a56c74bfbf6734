/*
 * Offers the choice of campaign, either to begin a new game or, with m_bMovies set, to choose
 * whose movies to show. IsShown holds the rule for which buttons count; OnModelLoaded uses it to
 * hide buttons and OnCampaign asks it again before acting. In game mode a choice opens the next
 * panel and then closes this one through CloseAndDelete. In movies mode this panel stays alive,
 * hidden behind the movies panel it owns, until OnMoviesDone brings it back.
 */
#include "clientfrontend/panelcampaign.h"

#include "clientapp/qdclientapp.h"
#include "clientfrontend/panelmovies.h"
#include "clientfrontend/panelmultiplayermenu.h"
#include "clientfrontend/panelnewgame.h"
#include "lumarin/safepointer.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"

namespace panelcampaign_cpp {

uint32_t InstalledExpansions()
{
    // Without a base object no expansion bit is set, so both expansion buttons stay hidden.
    return g_pTavBase != nullptr ? g_pTavBase->m_nContentFlags : 0;
}

}  // namespace panelcampaign_cpp

CPanelCampaign::CPanelCampaign(int32_t a_bMovies) : m_title(-1), m_bMovies(a_bMovies != 0 ? 1 : 0)
{
    SetLayoutName(m_bMovies != 0 ? "PRE_CAMP_MOVIES" : "PRE_CAMPAIGN");
}

// Bit 0 stands for the first expansion and bit 1 for the second, so flags of 2 show the second
// button and hide the first. The official and other buttons belong to game mode, and an index
// outside 0 to kButtons - 1 is not shown.
bool CPanelCampaign::IsShown(int32_t a_nButton, uint32_t a_nExpansions, int32_t a_bMovies)
{
    switch (a_nButton) {
    case kFirstExpansion:
        return (a_nExpansions & 1u) != 0;
    case kSecondExpansion:
        return (a_nExpansions & 2u) != 0;
    case kOfficial:
    case kOther:
        return a_bMovies == 0;
    default:
        return a_nButton >= 0 && a_nButton < kButtons;
    }
}

void CPanelCampaign::OnModelLoaded()
{
    using Handler = void (CPanelCampaign::*)();
    // The entries must stand in the order of the button indexes and of kButtonTags, since one loop
    // index picks from both.
    static constexpr Handler s_aHandlers[kButtons] = {
        &CPanelCampaign::OnBase,     &CPanelCampaign::OnFirstExpansion, &CPanelCampaign::OnSecondExpansion,
        &CPanelCampaign::OnOfficial, &CPanelCampaign::OnCancel,         &CPanelCampaign::OnOther};
    m_title.BindByTag(this, "Title");
    const uint32_t l_nExpansions = panelcampaign_cpp::InstalledExpansions();
    for (int32_t i = 0; i < kButtons; ++i) {
        // The movies layout has no other-modules button: nothing is bound to it there.
        if (i == kOther && m_bMovies != 0) {
            continue;
        }
        m_aButtons[i].BindByTag(this, kButtonTags[i]);
        m_aButtons[i].SetClickCallback(this, s_aHandlers[i]);
        if (!IsShown(i, l_nExpansions, m_bMovies)) {
            DislodgeGuiModel(m_aButtons[i].m_pModel);
            m_aButtons[i].SetEnabled(0);
        }
    }
    if (m_bMovies != 0) {
        m_title.m_text.SetTextByStrRef(kStrRefMoviesTitle);
    }
}

int CPanelCampaign::OnEscape()
{
    OnCancel();
    return 1;
}

void CPanelCampaign::CloseAndDelete()
{
    // CloseOnTop may already delete the panel, so the watch on m_life decides whether the delete
    // here is still due.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(0);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

void CPanelCampaign::OnCampaign(int32_t a_nCampaign)
{
    if (!IsShown(a_nCampaign, panelcampaign_cpp::InstalledExpansions(), m_bMovies)) {
        return;
    }
    if (m_bMovies != 0) {
        auto* l_pMovies = new CPanelMovies(a_nCampaign);
        l_pMovies->m_pOwner = this;
        l_pMovies->SetDoneCallback(this, &CPanelCampaign::OnMoviesDone);
        l_pMovies->OpenOnTop();
        Hide();
        return;
    }
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->SetCampaign(a_nCampaign);
    }
    auto* l_pNewGame = new CPanelNewGame();
    l_pNewGame->OpenOnTop();
    CloseAndDelete();
}

void CPanelCampaign::OnMoviesDone(uint32_t a_nResult)
{
    // At shutdown the panel is left hidden.
    if (a_nResult != kResultShutdown) {
        Unhide();
    }
}

void CPanelCampaign::OnOfficial()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (m_bMovies != 0 || l_pApp == nullptr) {
        return;
    }
    l_pApp->ShowLoadModulePanel(nullptr, 1);
    CloseAndDelete();
}

void CPanelCampaign::OnOther()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (m_bMovies != 0 || l_pApp == nullptr) {
        return;
    }
    l_pApp->ShowLoadModulePanel(nullptr, 0);
    CloseAndDelete();
}

void CPanelCampaign::OnCancel()
{
    if (m_bMovies == 0) {
        if (g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer) {
            auto* l_pMenu = new CPanelMultiplayerMenu();
            l_pMenu->OpenOnTop();
        } else if (CQDClientApp* l_pApp = GetQDClientApp()) {
            l_pApp->ShowMainMenu();
        }
    }
    CloseAndDelete();
}
