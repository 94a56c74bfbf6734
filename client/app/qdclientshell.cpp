// The shell of the client outside play: one slot for each full-screen panel of the front end, the
// load screen that covers loading, saving and joining, and the start of the shell after start-up.
#include <memory>

#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientconnection.h"
#include "clientfrontend/frontendpanels.h"
#include "clientfrontend/guilogosequence.h"
#include "clientfrontend/panelloadmodule.h"
#include "clientfrontend/panelmainmenu.h"
#include "clientfrontend/qdfrontend.h"
#include "clientpanels/panelloadgame.h"
#include "clientpanels/paneloptionsmain.h"
#include "clientpanels/panelsavegame.h"
#include "clienthud/panelloadscreen.h"
#include "clienthud/qdguiingame.h"
#include "clientgui/panelok.h"
#include "clientprotocol/qdcmessage.h"
#include "serverapp/qdappmanager.h"
#include "tavinput/tavinput.h"

namespace client_shell {

// The load screen's end that keeps the input devices off (a load that goes on behind another).
constexpr uint32_t kLoadScreenKeepsInputOff = 0x80000002;
constexpr int32_t kLoadKindSave = 2;

CGuiMan* GuiMan()
{
    return GetClientProgram().m_pGuiMan.get();
}

void SetInputActive(int32_t a_bActive)
{
    if (CTavInput* l_pInput = GetClientProgram().m_pInput.get()) {
        l_pInput->SetActive(a_bActive);
    }
}

// A panel leaves the top stack and goes without running its completion.
template <class T>
void DeleteQuietly(std::unique_ptr<T>& r_pPanel)
{
    if (r_pPanel == nullptr) {
        return;
    }
    if (CGuiMan* l_pGui = GuiMan()) {
        l_pGui->RemoveTopPanel(r_pPanel.get());
    }
    r_pPanel->SetDoneCallback(nullptr, nullptr);
    r_pPanel.reset();
}

// Closed from the top stack with the result (its completion runs), then deleted.
void CloseAndDelete(std::unique_ptr<CPanel>& r_pPanel, uint32_t a_nResult)
{
    if (r_pPanel == nullptr) {
        return;
    }
    std::unique_ptr<CPanel> l_pPanel = std::move(r_pPanel);
    if (CGuiMan* l_pGui = GuiMan()) {
        l_pGui->RemoveTopPanel(l_pPanel.get());
    }
    if (l_pPanel->IsOpen()) {
        l_pPanel->Close(a_nResult);
    }
    l_pPanel->SetDoneCallback(nullptr, nullptr);
}

CPanel* OpenInSlot(std::unique_ptr<CPanel>& r_pSlot, std::unique_ptr<CPanel> a_pPanel)
{
    r_pSlot = std::move(a_pPanel);
    // Without a GUI manager the panel only opens.
    r_pSlot->OpenOnTop();
    return r_pSlot.get();
}

void OnLoadScreenDone(CPanel* /*a_pPanel*/, uint32_t a_nResult, void* a_pContext)
{
    static_cast<CQDClientApp*>(a_pContext)->OnLoadScreenEnd(a_nResult);
}

// The play-module panel's completion: the panel goes unless it was destroyed as it closed.
void OnPlayModuleDone(CPanel* /*a_pPanel*/, uint32_t a_nResult, void* a_pContext)
{
    if (a_nResult != CPanel::kResultDestroyed) {
        static_cast<CQDClientApp*>(a_pContext)->DeletePlayModulePanel();
    }
}

}  // namespace client_shell

void CQDClientApp::StartShell()
{
    using namespace client_shell;
    CQDClientAppInternal& r_in = *m_pInternal;
    if (r_in.m_pFrontEnd == nullptr) {
        r_in.m_pFrontEnd = std::make_unique<CQDFrontEnd>(this);
    }
    CQDClientConnectTarget* l_pTarget = r_in.m_pConnectTarget;
    if (l_pTarget != nullptr) {
        r_in.m_pFrontEnd->ConnectFromCommandLine(*l_pTarget);
        return;
    }
    // ---- front-end shell ----
    // The logo sequence runs on the GUI manager's update list; without a GUI manager nothing
    // would step it, and the front end's stand-in opens the main menu at once.
    if (GetClientProgram().m_pGuiMan != nullptr) {
        StartOpeningSequence();
        return;
    }
    // ---- end front-end shell ----
    r_in.m_pFrontEnd->ShowLogo(0);
}

CPanel* CQDClientApp::ShowMainMenu()
{
    using namespace client_shell;
    CQDClientAppInternal& r_in = *m_pInternal;
    if (r_in.m_pMainMenu != nullptr) {
        return r_in.m_pMainMenu.get();
    }
    r_in.m_bShellUp = 1;
    DeleteOverlayPanel();
    // ---- front-end shell ----
    return OpenInSlot(r_in.m_pMainMenu, std::make_unique<CPanelMainMenu>());
    // ---- end front-end shell ----
}

void CQDClientApp::CloseMainMenu()
{
    client_shell::CloseAndDelete(m_pInternal->m_pMainMenu, 0);
}

CPanel* CQDClientApp::ShowLoadGamePanel(int32_t a_bInGame)
{
    using namespace client_shell;
    CQDClientAppInternal& r_in = *m_pInternal;
    CloseAndDelete(r_in.m_pLoadGamePanel, 2);
    // ---- saved games ----
    return OpenInSlot(r_in.m_pLoadGamePanel, std::make_unique<CPanelLoadGame>(a_bInGame));
    // ---- end saved games ----
}

CPanel* CQDClientApp::ShowSaveGamePanel()
{
    using namespace client_shell;
    CQDClientAppInternal& r_in = *m_pInternal;
    if (r_in.m_pSaveGamePanel == nullptr) {
        // ---- saved games ----
        r_in.m_pSaveGamePanel = std::make_unique<CPanelSaveGame>();
        // ---- end saved games ----
    }
    if (CGuiMan* l_pGui = GuiMan()) {
        l_pGui->RemoveTopPanel(r_in.m_pSaveGamePanel.get());
        r_in.m_pSaveGamePanel->OpenOnTop();
    } else {
        r_in.m_pSaveGamePanel->Open();
    }
    return r_in.m_pSaveGamePanel.get();
}

void CQDClientApp::CloseSaveGamePanel(uint32_t a_nResult)
{
    client_shell::CloseAndDelete(m_pInternal->m_pSaveGamePanel, a_nResult);
}

CPanel* CQDClientApp::ShowPlayModulePanel(int32_t a_nBackDestination)
{
    using namespace client_shell;
    CQDClientAppInternal& r_in = *m_pInternal;
    m_bPlayModulePanelShown = 1;
    m_nPlayModuleBack = a_nBackDestination;
    if (r_in.m_pPlayModulePanel == nullptr) {
        auto l_pPanel = std::make_unique<CPanelPlayModule>();
        l_pPanel->SetDoneCallback(&OnPlayModuleDone, this);
        OpenInSlot(r_in.m_pPlayModulePanel, std::move(l_pPanel));
    }
    static_cast<CPanelPlayModule*>(r_in.m_pPlayModulePanel.get())->SetOrigin(a_nBackDestination);
    // A movie that ends while the player chooses reports no area.
    r_in.m_bStopMovieSends = 0;
    return r_in.m_pPlayModulePanel.get();
}

void CQDClientApp::DeletePlayModulePanel()
{
    // Called from the panel's own completion too: the slot lets go before the panel is deleted.
    std::unique_ptr<CPanel> l_pPanel = std::move(m_pInternal->m_pPlayModulePanel);
    client_shell::DeleteQuietly(l_pPanel);
    m_bPlayModulePanelShown = 0;
}

// ---- new game ----
CPanel* CQDClientApp::ShowLoadModulePanel(CPanelOptionsServer* a_pCompanion, int32_t a_bOfficialOnly)
{
    using namespace client_shell;
    CQDClientAppInternal& r_in = *m_pInternal;
    CloseLoadModulePanel();
    return OpenInSlot(r_in.m_pLoadModulePanel, std::make_unique<CPanelLoadModule>(a_pCompanion, a_bOfficialOnly));
}

void CQDClientApp::CloseLoadModulePanel()
{
    CQDClientAppInternal& r_in = *m_pInternal;
    if (auto* l_pPanel = static_cast<CPanelLoadModule*>(r_in.m_pLoadModulePanel.get())) {
        l_pPanel->DropCompanion(1);
    }
    client_shell::CloseAndDelete(r_in.m_pLoadModulePanel, 0);
}
// ---- end new game ----

CPanel* CQDClientApp::ShowOverlayPanel(const CTavString& a_sModel)
{
    CQDClientAppInternal& r_in = *m_pInternal;
    if (r_in.m_pOverlayPanel != nullptr) {
        return r_in.m_pOverlayPanel.get();
    }
    return client_shell::OpenInSlot(r_in.m_pOverlayPanel, std::make_unique<CPanelOverlay>(a_sModel));
}

void CQDClientApp::DeleteOverlayPanel()
{
    client_shell::DeleteQuietly(m_pInternal->m_pOverlayPanel);
}

CPanelLoadScreen* CQDClientApp::ShowLoadScreen(int32_t a_nKind, const CTavString& a_sPicture, int32_t a_bRenew)
{
    using namespace client_shell;
    CQDClientAppInternal& r_in = *m_pInternal;
    CQDClientProgram& r_program = GetClientProgram();
    // 1. No input reaches the game behind the load screen.
    SetInputActive(0);
    r_in.ClearHeldInput();
    if (r_program.m_pGuiMan != nullptr) {
        r_program.m_pGuiMan->ReleaseCapture(r_program.m_pGuiMan->GetCapture());
    }
    r_in.m_nPendingClick = 0;
    r_in.ClearCameraDrag();

    // 2-3. The picture and the kind.
    CTavString l_sPicture = a_sPicture;
    if (l_sPicture.IsEmpty()) {
        const CQDLoadSaveRequest* l_pRecord = g_pAppManager != nullptr ? g_pAppManager->GetLoadSaveRequest() : nullptr;
        l_sPicture = CTavString(l_pRecord != nullptr && l_pRecord->m_nKind == kLoadKindSave ? "ls_save" : "ls_load");
    }
    r_in.m_nLoadScreenKind = a_nKind;
    if (r_in.m_pGuiInGame != nullptr) {
        r_in.m_pGuiInGame->HideAll();
    }

    // 4. A new panel, or the one still up taken over.
    if (a_bRenew != 0) {
        DeleteQuietly(m_pLoadScreen);
    }
    if (m_pLoadScreen != nullptr) {
        // ---- load screen ----
        m_pLoadScreen->StopFade();
        // ---- end load screen ----
        m_pLoadScreen->m_nState = 0;
        m_pLoadScreen->m_bWaitsForPlayer = 0;
    } else {
        m_pLoadScreen = std::make_unique<CPanelLoadScreen>(a_nKind, l_sPicture);
        m_pLoadScreen->SetDoneCallback(&OnLoadScreenDone, this);
        if (r_program.m_pGuiMan != nullptr) {
            m_pLoadScreen->OpenOnTop();
        }
        m_pLoadScreen->SetPicture(l_sPicture);
        m_pLoadScreen->ChooseHint();
    }
    m_pLoadScreen->m_nKind = a_nKind;

    // 5. Fully shown at once.
    // ---- load screen ----
    m_pLoadScreen->Start(1.0f, 1.0f, 0.000001f);
    // ---- end load screen ----
    if (!m_pLoadScreen->IsOpen()) {
        m_pLoadScreen->Open();
    }
    m_pLoadScreen->SetTextColor(1.0f, 1.0f, 1.0f, 1.0f);
    r_in.m_bLoadScreenUp = 1;
    return m_pLoadScreen.get();
}

void CQDClientApp::HideLoadScreen()
{
    client_shell::DeleteQuietly(m_pLoadScreen);
    m_pInternal->m_nLoadScreenKind = 0;
    m_pInternal->m_bLoadScreenUp = 0;
    client_shell::SetInputActive(1);
}

void CQDClientApp::OnLoadScreenEnd(uint32_t a_nResult)
{
    CQDClientAppInternal& r_in = *m_pInternal;
    if (r_in.m_pGuiInGame != nullptr) {
        r_in.m_pGuiInGame->ShowAll();
        // The load screen was the last thing between the player and the game's HUD.
        if (r_in.m_pGuiInGame->Build() != 0) {
            r_in.m_pGuiInGame->OpenChatWindows();
        }
    }
    // The panel runs this from its own close: it is deleted once the slot let go of it.
    std::unique_ptr<CPanelLoadScreen> l_pPanel = std::move(m_pLoadScreen);
    if (l_pPanel != nullptr) {
        if (CGuiMan* l_pGui = client_shell::GuiMan()) {
            l_pGui->RemoveTopPanel(l_pPanel.get());
        }
        l_pPanel->SetDoneCallback(nullptr, nullptr);
    }
    r_in.m_nLoadScreenKind = 0;
    r_in.m_bLoadScreenUp = 0;
    if (a_nResult != client_shell::kLoadScreenKeepsInputOff) {
        client_shell::SetInputActive(1);
        // The journal notices that waited behind the load screen.
        if (r_in.m_pJournal != nullptr) {
            r_in.m_pJournal->FlushNotices();
        }
    }
}

int32_t CQDClientApp::GetLoadScreenKind() const
{
    return m_pInternal->m_nLoadScreenKind;
}

uint32_t CQDClientApp::GetEndOfLoadStrRef(int32_t a_nCode)
{
    switch (a_nCode) {
    case 1:
        return 68800;
    case 2:
        return 8975;
    case 3:
        return 68543;
    case 4:
        return 68541;
    case 5:
        return 68660;
    case 6:
    case 10:
    case 11:
    case 12:
        return 68799;
    case 7:
        return 84551;
    case 8:
        return 84552;
    case 9:
        return 84554;
    case 13:
        return 110539;
    case 14:
        return 110631;
    default:
        return 0;
    }
}

CQDClientConnection* CQDClientApp::CreateConnectionStateMachine()
{
    if (m_pInternal->m_pConnection == nullptr) {
        m_pInternal->m_pConnection = std::make_unique<CQDClientConnection>(this);
    }
    return m_pInternal->m_pConnection.get();
}

CQDFrontEnd* CQDClientApp::GetFrontEnd() const
{
    return m_pInternal->m_pFrontEnd.get();
}

// ---- saved games ----
void CQDClientApp::OnCharacterSaveAnswered()
{
    if (m_bShutdownAfterSave == 0) {
        return;
    }
    m_bShutdownAfterSave = 0;
    CPanelOptionsMain* l_pMenu = m_pInternal->m_pInGameOptions.get();
    if (l_pMenu == nullptr) {
        CQDGuiInGame* l_pGui = GetGuiInGame();
        l_pMenu = l_pGui != nullptr ? l_pGui->m_pOptionsPanel.get() : nullptr;
    }
    if (l_pMenu != nullptr) {
        l_pMenu->ShutDownHostedGame();
    }
}
// ---- end saved games ----
