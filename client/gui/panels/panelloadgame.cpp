/*
 * Lets the user pick a saved game and loads it, either into the running game or by starting a
 * server first. Confirm is the centre: in a game it asks and then LoadInGame sends the request;
 * otherwise it creates the server, joins it and continues in OnConnected. Both routes end in
 * SendLoad, which reads the selected row, so the list must still be alive then. CloseLoadGamePanel
 * deletes the panel and has to stay the last step.
 */
#include "clientpanels/panelloadgame.h"

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientconnection.h"
#include "clientfrontend/panelmultiplayermenu.h"
#include "clientfrontend/paneloptionsserver.h"
#include "clientfrontend/panelplaymodule.h"
#include "clientfrontend/panelserverconnect.h"
#include "clientfrontend/qdfrontend.h"
#include "clientprotocol/qdcmessage.h"
#include "guitoolkit/guiman.h"
#include "lumarin/safepointer.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"

namespace panelloadgame_cpp {

constexpr const char* kPlayerIni = ".\\qdvplayer.ini";
constexpr const char* kServerSection = "Server Options";
constexpr const char* kLocalAddress = "127.0.0.1";
constexpr int32_t kOriginLoadGame = 3;
constexpr uint32_t kResultLoaded = 1;
constexpr uint32_t kResultCancelled = 2;

bool IsMultiplayer()
{
    return g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer;
}

bool HasServer()
{
    return g_pAppManager != nullptr && g_pAppManager->GetServerApp() != nullptr;
}

}  // namespace panelloadgame_cpp

// The multiplayer layout is used only when a multiplayer load starts outside a game; a load during
// a multiplayer game uses the plain one. OnLayoutLoaded tests the same condition before it opens
// the server options.
CPanelLoadGame::CPanelLoadGame(int32_t a_bInGame) : m_bInGame(a_bInGame != 0 ? 1 : 0)
{
    SetLayoutName(panelloadgame_cpp::IsMultiplayer() && m_bInGame == 0 ? "PRE_LOADGAMEM" : "PRE_LOADGAME");
    m_nFlags |= kFlagStaysBack;
}

CPanelLoadGame::~CPanelLoadGame()
{
    m_pServerOptions.reset();
    // The error panel holds a callback and an owner pointer into this object. Both are cut before
    // the reference is dropped, so that its closing cannot call into a panel that is being
    // destroyed.
    if (CPanelOk* l_pError = m_errorPanel.get()) {
        l_pError->m_done.Clear();
        l_pError->m_pOwner = nullptr;
    }
    m_errorPanel.reset();
}

void CPanelLoadGame::Refresh()
{
    CPanelSavedGames::Refresh();
    // Covers a refresh that comes before the controls are bound.
    if (m_bBound == 0) {
        OnLayoutLoaded();
    }
}

void CPanelLoadGame::OnLayoutLoaded()
{
    BindControls();
    m_okButton.SetClickCallback(this, &CPanelLoadGame::Confirm);
    m_cancelButton.SetClickCallback(this, &CPanelLoadGame::Cancel);
    // The handler is a method of CPanelSavedGames, so the object pointer is passed as that class
    // to match it.
    m_deleteButton.SetClickCallback(static_cast<CPanelSavedGames*>(this), &CPanelSavedGames::OpenDeletePrompt);
    FillList();
    if (panelloadgame_cpp::IsMultiplayer() && m_bInGame == 0) {
        // From here on a non-null m_pServerOptions also tells Confirm to save the settings and
        // ReadServerPassword to ask the options panel.
        m_pServerOptions = std::make_unique<CPanelOptionsServer>();
        m_pServerOptions->Open();
    }
    // The first row is preselected so that its details show at once; with an empty list nothing is
    // selected and Confirm returns early.
    if (m_saveList.GetItemCount() > 0) {
        m_saveList.m_tabs.Select(0);
        ShowSaveInfo(0);
    }
}

int CPanelLoadGame::OnEscape()
{
    Cancel();
    return 1;
}

// During a game the panel just closes. Otherwise the menu to return to is opened first, because
// this object no longer exists after the closing call.
void CPanelLoadGame::Cancel()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    if (m_bInGame == 0) {
        // Back where the load was asked for: the multiplayer menu, or the main menu.
        if (g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer) {
            auto* l_pMenu = new CPanelMultiplayerMenu();
            l_pMenu->OpenOnTop();
        } else {
            l_pApp->ShowMainMenu();
        }
    }
    // Deletes this panel.
    l_pApp->CloseLoadGamePanel(panelloadgame_cpp::kResultCancelled);
}

// The open options panel is asked first, since it holds the session's own value. Without it the
// player ini is read, under the entry for a dungeon master or for a player; a missing ini object
// or a failed read gives an empty string.
CTavString CPanelLoadGame::ReadServerPassword() const
{
    using namespace panelloadgame_cpp;
    if (m_pServerOptions != nullptr) {
        return m_pServerOptions->GetSessionPassword();
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    const bool l_bMaster = l_pApp != nullptr && l_pApp->IsDungeonMasterClient() != 0;
    CTavString l_sValue;
    CTavIni* l_pIni = g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
    if (l_pIni == nullptr ||
        l_pIni->ReadProtectedEntry(l_sValue, CTavString(kPlayerIni), CTavString(kServerSection),
                                   CTavString(l_bMaster ? "DMPassword" : "PlayerPassword")) == 0) {
        return CTavString();
    }
    return l_sValue;
}

// The checks run from cheap to costly: a selected row, saved server settings, the user's consent
// during a game. Only after them is a server created, so an early return leaves none behind.
void CPanelLoadGame::Confirm()
{
    using namespace panelloadgame_cpp;
    ForgetSaveFolder();
    if (GetRow(GetSelection()) == nullptr) {
        return;
    }
    if (m_pServerOptions != nullptr) {
        const uint32_t l_nError = m_pServerOptions->SaveSettings();
        if (l_nError != 0) {
            // While an error panel is still referenced, another failed attempt does not stack a
            // second one on it.
            if (m_errorPanel.get() == nullptr) {
                auto* l_pError = new CPanelOk(l_nError);
                m_errorPanel.reset(l_pError);
                l_pError->m_pOwner = this;
                l_pError->SetDoneCallback(this, &CPanelLoadGame::OnErrorClosed);
                l_pError->OpenOnTop();
            }
            return;
        }
    }
    if (m_bInGame != 0) {
        if (m_prompt.get() != nullptr) {
            return;
        }
        auto* l_pPrompt = new CPanelOkCancel();
        m_prompt.reset(l_pPrompt);
        l_pPrompt->m_pOwner = this;
        l_pPrompt->SetDoneCallback(this, &CPanelLoadGame::OnLoadPrompt);
        l_pPrompt->ShowStrRef(kAskLoadInGame, kYesCaption, kNoCaption);
        return;
    }
    if (g_pAppManager == nullptr) {
        return;
    }
    // The server must exist before either way of joining: multiplayer connects to it over the
    // loopback address, single player joins it inside the process.
    g_pAppManager->CreateServerApp();
    if (IsMultiplayer()) {
        auto* l_pConnect = new CPanelServerConnect(CTavString(kLocalAddress), 0, 0, 0, ReadServerPassword());
        l_pConnect->m_pOwner = this;
        l_pConnect->SetDoneCallback(this, &CPanelLoadGame::OnConnected);
        l_pConnect->OpenOnTop();
        return;
    }
    // The in-process server fills the client's record of the server before the client joins it.
    CQDClientApp* l_pApp = GetQDClientApp();
    const bool l_bJoined = HasServer() && l_pApp != nullptr && l_pApp->ConnectToInProcessServer() != 0;
    // The single-player join is finished at this point, so its outcome is passed straight to the
    // handler that the connect panel calls later in multiplayer.
    OnConnected(l_bJoined ? kConnected : 0);
}

void CPanelLoadGame::OnErrorClosed(uint32_t /*a_nResult*/)
{
    // Clearing the reference lets Confirm open a new error panel on the next failure.
    m_errorPanel.reset();
}

void CPanelLoadGame::OnLoadPrompt(uint32_t a_nResult)
{
    if (a_nResult == CPanelMessageBase::kResultOk) {
        LoadInGame();
    }
}

// Returns false with the outputs untouched when no row is selected.
bool CPanelLoadGame::SelectedLoad(int32_t& r_nSlot, CTavString& r_sName, CTavString& r_sModule) const
{
    const int32_t l_nPosition = GetSelection();
    if (GetRow(l_nPosition) == nullptr) {
        return false;
    }
    const CTavString l_sFolder = m_model.GetFolderName(l_nPosition);
    saved_games::SplitFolderName(l_sFolder, r_nSlot, r_sName);
    // The row's value is the slot the list was filled with; the name follows the same split.
    r_nSlot = m_saveList.GetValue(l_nPosition);
    // With no slot number the whole folder name stands in for the split one. SendLoad then passes
    // the -1 on as an unsigned value, 0xFFFFFFFF.
    if (r_nSlot == -1) {
        r_sName = l_sFolder;
    }
    r_sModule = saved_games::ModuleOfArchive(m_model.GetFile(l_nPosition).m_sFileName);
    return true;
}

// Does nothing when there is no message object or no selected row, and the callers are not told.
void CPanelLoadGame::SendLoad()
{
    int32_t l_nSlot = -1;
    CTavString l_sName;
    CTavString l_sModule;
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    if (l_pMessage != nullptr && SelectedLoad(l_nSlot, l_sName, l_sModule)) {
        l_pMessage->SendLoadGameRequest(static_cast<uint32_t>(l_nSlot), l_sName, l_sModule, 0);
    }
}

void CPanelLoadGame::OnConnected(uint32_t a_nResult)
{
    using namespace panelloadgame_cpp;
    if (a_nResult != kConnected) {
        // The server started for this load goes again; the panel stays for another try.
        if (HasServer()) {
            g_pAppManager->DestroyServerApp();
        }
        return;
    }
    // Sent before anything is closed, because the slot, name and module come from this panel's
    // list.
    SendLoad();
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    if (IsMultiplayer()) {
        l_pApp->ShowPlayModulePanel(kOriginLoadGame);
        if (CPanelPlayModule* l_pSelection = l_pApp->GetPlayModulePanel()) {
            l_pSelection->SetOrigin(kOriginLoadGame);
        }
    } else {
        l_pApp->CloseBackdrop();
        // The game that the load starts is followed into its area as a started module is.
        if (CQDFrontEnd* l_pFrontEnd = l_pApp->GetFrontEnd()) {
            l_pFrontEnd->FollowLoadedGame();
        }
    }
    // Deletes this panel.
    l_pApp->CloseLoadGamePanel(kResultLoaded);
}

// The server is already running and connected here, so the request goes out directly, without the
// steps of Confirm and OnConnected.
void CPanelLoadGame::LoadInGame()
{
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->SetClearColorCommand("0 0 0");
    }
    SendLoad();
}
