#include "clientfrontend/panelmultiplayermenu.h"

#include "clientapp/qdclientapp.h"
#include "clientfrontend/panelcampaign.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientmultiplayer/panellanserverlist.h"
#include "clientmultiplayer/panelserverbrowser.h"  // ---- internet join ----
#include "lumarin/gob.h"
#include "lumarin/safepointer.h"

namespace panelmultiplayermenu_cpp {

constexpr const char* kDMTextures[2][2] = {{"gui_pre_bknd1", "DM_Load1"}, {"gui_pre_bknd2", "DM_Load2"}};

}  // namespace panelmultiplayermenu_cpp

CPanelMultiplayerMenu::CPanelMultiplayerMenu()
{
    SetLayoutName("PRE_MULTIPLAYER");
}

void CPanelMultiplayerMenu::OnModelLoaded()
{
    using Handler = void (CPanelMultiplayerMenu::*)();
    static constexpr Handler s_aHandlers[kButtons] = {
        &CPanelMultiplayerMenu::OnNew, &CPanelMultiplayerMenu::OnLoad, &CPanelMultiplayerMenu::OnInternetJoin,
        &CPanelMultiplayerMenu::OnLanJoin, &CPanelMultiplayerMenu::OnCancel};
    for (int32_t i = 0; i < kButtons; ++i) {
        m_aButtons[i].BindByTag(this, kButtonTags[i]);
        m_aButtons[i].SetClickCallback(this, s_aHandlers[i]);
    }
    // A game master hosts too: only the backdrop changes.
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0 && m_pModel != nullptr) {
        for (const auto& r_pair : panelmultiplayermenu_cpp::kDMTextures) {
            m_pModel->ReplaceTexture(r_pair[0], r_pair[1]);
        }
    }
}

void CPanelMultiplayerMenu::CloseAndDelete()
{
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    CloseOnTop(0);
    if (l_alive.Get() != nullptr) {
        delete this;
    }
}

int CPanelMultiplayerMenu::OnEscape()
{
    OnCancel();
    return 1;
}

void CPanelMultiplayerMenu::OnNew()
{
    auto* l_pCampaign = new CPanelCampaign(0);
    l_pCampaign->OpenOnTop();
    CloseAndDelete();
}

void CPanelMultiplayerMenu::OnLoad()
{
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->ShowLoadGamePanel(0);
    }
    CloseAndDelete();
}

// ---- internet join ----
// The player signed in on the way here (the main menu's login): the server browser takes the
// menu's place, and its Cancel brings the menu back.
void CPanelMultiplayerMenu::OnInternetJoin()
{
    auto* l_pBrowser = new CPanelServerBrowser();
    CloseAndDelete();
    l_pBrowser->OpenOnTop();
}
// ---- end internet join ----

// ---- LAN join ----
// The LAN server list needs no sign-in: it opens in the menu's place.
void CPanelMultiplayerMenu::OnLanJoin()
{
    auto* l_pList = new CPanelLanServerList();
    CloseAndDelete();
    l_pList->OpenOnTop();
}
// ---- end LAN join ----

void CPanelMultiplayerMenu::OnCancel()
{
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->ShowMainMenu();
    }
    CloseAndDelete();
}
