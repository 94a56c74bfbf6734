#include "clientfrontend/panelmultiplayermenu.h"

#include "clientapp/qdclientapp.h"
#include "clientfrontend/panelcampaign.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientmultiplayer/panellanserverlist.h"
#include "clientmultiplayer/panelmultilogin.h"     // ---- internet join ----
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
// The internet road starts with the sign-in; the menu waits hidden behind the login panel. A
// sign-in that goes on hands the menu's place to the server browser; any other end of the login
// shows the menu again.
void CPanelMultiplayerMenu::OnInternetJoin()
{
    auto* l_pLogin = new CPanelMultiLogin();
    l_pLogin->m_pOwner = this;
    l_pLogin->SetDoneCallback(
        [](CPanel*, uint32_t a_nResult, void* a_pMenu) {
            auto* l_pMenu = static_cast<CPanelMultiplayerMenu*>(a_pMenu);
            if (a_nResult == CPanelMultiLogin::kResultGoOn) {
                // Signed in: the server browser takes the menu's place (its Cancel brings the
                // menu back).
                auto* l_pBrowser = new CPanelServerBrowser();
                SafePointer<CGuiObjectLife> l_menuAlive(&l_pMenu->m_life);
                l_pMenu->CloseOnTop(0);
                if (l_menuAlive.Get() != nullptr) {
                    delete l_pMenu;
                }
                l_pBrowser->OpenOnTop();
                return;
            }
            l_pMenu->Unhide();
        },
        this);
    Hide();
    l_pLogin->OpenOnTop();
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
