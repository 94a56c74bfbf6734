#include "clientfrontend/panelmainmenu.h"

#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientfrontend/panelcampaign.h"  // ---- new game ----
#include "clientfrontend/panelmultiplayermenu.h"  // ---- multiplayer ----
#include "clientmultiplayer/panelmultilogin.h"
#include "clientpanels/paneloptionspregame.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "serverapp/qdappmanager.h"

namespace panelmainmenu_cpp {

constexpr const char* kFogModel = "PNL_FOG";
constexpr const char* kFogAnimation = "fog";
constexpr const char* kOptionsBackdrop = "PNL_OPT_SPLASH";
constexpr const char* kDMTextures[2][2] = {{"gui_pre_bknd1", "DM_Load1"}, {"gui_pre_bknd2", "DM_Load2"}};

void SetMultiplayer(bool a_bOn)
{
    if (g_pAppManager != nullptr) {
        g_pAppManager->m_bMultiplayer = a_bOn;
    }
}

bool HasCommandLineModule(const CQDClientApp& a_app)
{
    return !a_app.GetNewDMModuleName().IsEmpty() || !a_app.GetNewModuleName().IsEmpty();
}

}  // namespace panelmainmenu_cpp

CPanelMainMenu::CPanelMainMenu() : CPanelShell("PRE_MAIN")
{
    SetLayoutName("PRE_MAIN");
    panelmainmenu_cpp::SetMultiplayer(false);
}

void CPanelMainMenu::Refresh()
{
    // Bound only while the layout is being built: Refresh runs at other times too.
    if (m_pLayoutTable != nullptr) {
        Bind();
    }
}

void CPanelMainMenu::Bind()
{
    using namespace panelmainmenu_cpp;
    using Handler = void (CPanelMainMenu::*)();
    static constexpr Handler s_aHandlers[kButtons] = {&CPanelMainMenu::OnExit,   &CPanelMainMenu::OnMulti,
                                                      &CPanelMainMenu::OnLoad,   &CPanelMainMenu::OnMovies,
                                                      &CPanelMainMenu::OnNew,    &CPanelMainMenu::OnOptions};
    for (int32_t i = 0; i < kButtons; ++i) {
        m_aButtons[i].m_text.SetFont(kFont);
        m_aButtons[i].m_text.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        m_aButtons[i].BindByTag(this, kButtonTags[i]);
        m_aButtons[i].SetClickCallback(this, s_aHandlers[i]);
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    if (l_pApp->IsDungeonMasterClient() != 0) {
        if (m_pModel != nullptr) {
            for (const auto& r_pair : kDMTextures) {
                m_pModel->ReplaceTexture(r_pair[0], r_pair[1]);
            }
        }
        m_aButtons[kNew].SetEnabled(0);
        m_aButtons[kLoad].SetEnabled(0);
    }
    if (l_pApp->HasExpansion(1, 0) != 0) {
        m_xp1Caption.LoadModel("CTL_XP1_TEXT");
        m_xp1Caption.AttachToNode(this, "XP1");
    }
    if (l_pApp->HasExpansion(2, 0) != 0) {
        m_xp2Caption.LoadModel("CTL_XP2_TEXT");
        m_xp2Caption.AttachToNode(this, "XP2");
    }
}

int32_t CPanelMainMenu::Update(float /*a_fSeconds*/)
{
    ++m_nFirstFrames;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && panelmainmenu_cpp::HasCommandLineModule(*l_pApp)) {
        // The New action may close (and delete) the menu: it leaves the update list first.
        StopUpdates();
        OnNew();
        return kUpdateStop;
    }
    CancelLeftOverPanels();
    if (l_pApp != nullptr) {
        l_pApp->DeleteCharGenPanel();
    }
    return kUpdateStop;
}

void CPanelMainMenu::OnOpened()
{
    m_leftOver.clear();
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr) {
        return;
    }
    for (TavListPos l_pPos = l_pGui->m_panels.GetTailPos(); l_pPos != nullptr; l_pGui->m_panels.GetPrevious(l_pPos)) {
        CPanel* l_pPanel = l_pGui->m_panels.GetAtPos(l_pPos);
        if (l_pPanel != this) {
            m_leftOver.emplace_back(&l_pPanel->m_life);
        }
    }
}

// The cancel of every open panel, front first, as the GUI manager's CancelAllPanels walks them,
// for the panels the menu found open; each is looked up again, since a cancel may close or delete
// others.
void CPanelMainMenu::CancelLeftOverPanels()
{
    const std::vector<SafePointer<CGuiObjectLife>> l_leftOver = std::move(m_leftOver);
    m_leftOver.clear();
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr) {
        return;
    }
    for (const SafePointer<CGuiObjectLife>& r_life : l_leftOver) {
        CGuiObjectLife* l_pLife = r_life.Get();
        if (l_pLife == nullptr) {
            continue;
        }
        for (TavListPos l_pPos = l_pGui->m_panels.GetTailPos(); l_pPos != nullptr; l_pGui->m_panels.GetPrevious(l_pPos)) {
            CPanel* l_pPanel = l_pGui->m_panels.GetAtPos(l_pPos);
            if (&l_pPanel->m_life == l_pLife) {
                l_pPanel->OnEscape();
                break;
            }
        }
    }
}

void CPanelMainMenu::OnNew()
{
    // ---- new game ----
    using namespace panelmainmenu_cpp;
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    const bool l_bOfficialModule = !l_pApp->GetNewDMModuleName().IsEmpty();
    const bool l_bCommandLine = HasCommandLineModule(*l_pApp);
    // "+LoadNewModule" is joined by the front end's own join, which plays the first vault
    // character with no one at the screen; "+TestNewModule" goes through the panels.
    if (l_bCommandLine && !l_bOfficialModule && l_pApp->IsTestModule() == 0) {
        return;
    }
    SetMultiplayer(false);
    // A game of this machine's own: no client port stays open from an earlier multiplayer visit.
    l_pApp->SetNetworkActive(0);
    l_pApp->ShowBackdrop(kFogModel, kFogAnimation);
    if (l_bCommandLine) {
        // The module on the command line goes straight to the module list.
        l_pApp->ShowLoadModulePanel(nullptr, l_bOfficialModule ? 1 : 0);
    } else {
        auto* l_pCampaign = new CPanelCampaign(0);
        l_pCampaign->OpenOnTop();
    }
    // Closing deletes this menu: nothing of it is touched afterwards.
    l_pApp->CloseMainMenu();
    // ---- end new game ----
}

// A single-player load over the fog backdrop; the menu goes, the client app makes it again when
// the player comes back.
void CPanelMainMenu::OnLoad()
{
    // ---- load game ----
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    panelmainmenu_cpp::SetMultiplayer(false);
    l_pApp->SetNetworkActive(0);
    l_pApp->ShowBackdrop(panelmainmenu_cpp::kFogModel, panelmainmenu_cpp::kFogAnimation);
    l_pApp->ShowLoadGamePanel(0);
    // Closing deletes this menu: nothing of it is touched afterwards.
    l_pApp->CloseMainMenu();
    // ---- end load game ----
}

// Multiplayer play starts with the sign-in; the menu stays up behind the login panel, whose
// completion decides whether the multiplayer menu takes over.
void CPanelMainMenu::OnMulti()
{
    // ---- multiplayer ----
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    panelmainmenu_cpp::SetMultiplayer(true);
    l_pApp->SetNetworkActive(1);
    auto* l_pLogin = new CPanelMultiLogin();
    l_pLogin->m_pOwner = this;
    l_pLogin->SetDoneCallback(this, &CPanelMainMenu::OnLoginDone);
    l_pLogin->OpenOnTop();
    // ---- end multiplayer ----
}

// The campaigns whose movies to watch again; the menu waits hidden until that panel closes.
void CPanelMainMenu::OnMovies()
{
    auto* l_pCampaign = new CPanelCampaign(1);
    l_pCampaign->m_pOwner = this;
    l_pCampaign->SetDoneCallback(this, &CPanelMainMenu::OnSubmenuDone);
    l_pCampaign->OpenOnTop();
    Hide();
}

// The options menu over its own backdrop; the main menu comes back when it closes.
void CPanelMainMenu::OnOptions()
{
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->ShowBackdrop(panelmainmenu_cpp::kOptionsBackdrop, nullptr);
    }
    // On top: the main menu is a top panel itself, and the GUI hands input to the top one only.
    auto* l_pOptions = new CPanelOptionsPregame();
    l_pOptions->SetDoneCallback(this, &CPanelMainMenu::OnSubmenuDone);
    l_pOptions->OpenOnTop();
    Hide();
}

void CPanelMainMenu::OnExit()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        QuitProgram();
        return;
    }
    // Closing deletes this menu: nothing of it is touched afterwards.
    l_pApp->CloseMainMenu();
    l_pApp->Quit();
}

void CPanelMainMenu::OnSubmenuDone(uint32_t a_nResult)
{
    if (a_nResult == kResultShutdown) {
        return;
    }
    if (CQDClientApp* l_pApp = GetQDClientApp()) {
        l_pApp->CloseBackdrop();
    }
    Unhide();
}

void CPanelMainMenu::OnLoginDone(uint32_t a_nResult)
{
    if (a_nResult != kResultLoggedIn) {
        panelmainmenu_cpp::SetMultiplayer(false);
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    l_pApp->ReadPlayerName();
    l_pApp->ShowBackdrop(panelmainmenu_cpp::kFogModel, panelmainmenu_cpp::kFogAnimation);
    auto* l_pMenu = new CPanelMultiplayerMenu();
    l_pMenu->OpenOnTop();
    // Closing deletes this menu: nothing of it is touched afterwards.
    l_pApp->CloseMainMenu();
}

void QuitProgram()
{
    GetClientProgram().PostMessage(kClientMessageQuit, 0);
}
