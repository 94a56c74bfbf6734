#include "clientfrontend/qdfrontend.h"

#include <cstring>

#include "clientapp/clientadmin.h"
#include "clientapp/clientprogram.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientconnection.h"
#include "clientfrontend/frontendpanels.h"
#include "clientfrontend/panelserverconnect.h"
#include "guitoolkit/guiman.h"
#include "clienthud/panelloadscreen.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "net/networklayer.h"
#include "net/qdmessagemajors.h"
#include "platform/os.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdfrontend {

constexpr uint16_t kCharacterFileType = 2015;
// The player's order to start the loaded module (the play-module panel's play button).
constexpr uint8_t kModuleStartMinor = 7;

CTavString FileStem(const CTavString& a_sFile)
{
    const char* l_pText = a_sFile.CStr();
    const char* l_pDot = std::strrchr(l_pText, '.');
    return l_pDot != nullptr ? a_sFile.Left(static_cast<int>(l_pDot - l_pText)) : a_sFile;
}

}  // namespace qdfrontend

CQDFrontEnd::CQDFrontEnd(CQDClientApp* a_pApp) : m_pApp(a_pApp) {}

CQDFrontEnd::~CQDFrontEnd()
{
    // The panels' completions reach back into this object: they go quietly.
    if (m_pLogo != nullptr) {
        m_pLogo->SetDoneCallback(nullptr, nullptr);
    }
    // The connect panel's connected action reaches back into this object too.
    if (CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get()) {
        for (int32_t i = 0; i < l_pGui->m_topPanels.num; ++i) {
            if (auto* l_pPanel = dynamic_cast<CPanelServerConnect*>(l_pGui->m_topPanels.element[i])) {
                l_pPanel->m_connected.Clear();
            }
        }
    }
}

void CQDFrontEnd::Log(const CTavString& a_sLine)
{
    CTavString l_sLine;
    l_sLine.Format("front end: %s", a_sLine.CStr());
    GetClientProgram().RecordStep(l_sLine.CStr());
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(l_sLine + CTavString("\n"));
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

CPanel* CQDFrontEnd::ShowLogo(int32_t a_nArgument)
{
    m_pLogo = std::make_unique<CPanelLogo>(a_nArgument);
    m_pLogo->SetDoneCallback(&CQDFrontEnd::OnLogoDone, this);
    m_pLogo->Open();
    m_pLogo->Close(0);
    return m_pLogo.get();
}

void CQDFrontEnd::OnLogoDone(CPanel* /*a_pPanel*/, uint32_t /*a_nResult*/, void* a_pContext)
{
    auto* l_pFrontEnd = static_cast<CQDFrontEnd*>(a_pContext);
    l_pFrontEnd->m_pApp->ShowMainMenu();
}

CPanel* CQDFrontEnd::ConnectFromCommandLine(CQDClientConnectTarget& r_target)
{
    if (g_pAppManager != nullptr) {
        g_pAppManager->m_bMultiplayer = true;
    }
    m_bMultiplayer = 1;
    m_bTransferJoin = 0;
    m_pApp->SetNetworkActive(1);
    m_pApp->ReadPlayerName();
    if (m_pApp->GetPlayerName().IsEmpty()) {
        m_pApp->GetInternal()->m_sPlayerName = CTavString("Player");
    }
    // The password answers this server's request for it, and nothing else.
    m_pApp->GetInternal()->m_sServerText = r_target.m_sPassword;
    CPanelServerConnect* l_pPanel = CPanelServerConnect::ConnectFromCommandLine(r_target);
    l_pPanel->SetConnectedAction(this, &CQDFrontEnd::OnCommandLineConnected);
    CTavString l_sLine;
    l_sLine.Format("joining %s as %s", r_target.m_sAddress.CStr(), m_pApp->GetPlayerName().CStr());
    Log(l_sLine);
    m_eJoin = kConnecting;
    m_bPanelJoin = 1;
    ForgetJoinProgress();
    return l_pPanel;
}

void CQDFrontEnd::OnCommandLineConnected(const CTavString& a_sAddress)
{
    CTavString l_sLine;
    l_sLine.Format("connected to %s", a_sAddress.CStr());
    Log(l_sLine);
    // The panel opens character selection as it closes: the choice is made there.
    m_eJoin = kChoosingCharacter;
}

void CQDFrontEnd::LeaveFailedConnectPanel()
{
    CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
    for (int32_t i = 0; l_pGui != nullptr && i < l_pGui->m_topPanels.num; ++i) {
        auto* l_pPanel = dynamic_cast<CPanelServerConnect*>(l_pGui->m_topPanels.element[i]);
        if (l_pPanel != nullptr && l_pPanel->m_bActive == 0) {
            CTavString l_sLine;
            l_sLine.Format("the connection failed: %s", m_pApp->GetEndingText().CStr());
            Log(l_sLine);
            // Cancel ends the program through the panel's completion; the panel is gone after it.
            l_pPanel->OnCancel();
            return;
        }
    }
}

bool CQDFrontEnd::PlayForPlayer(CPanelPlayModule& r_panel)
{
    const bool l_bGameMaster = m_pApp->IsDungeonMasterClient() != 0;
    const CResRef l_cCharacter = l_bGameMaster ? FirstVaultCharacter("DMVAULT:") : FirstLocalVaultCharacter();
    if (l_cCharacter.IsEmpty()) {
        return false;
    }
    if (r_panel.m_bPlayAllowed != 0 && r_panel.SelectByResRef(l_cCharacter) != 0) {
        r_panel.Play();
    }
    return true;
}

int CQDFrontEnd::StartModule(const CTavString& a_sModule)
{
    if (g_pAppManager == nullptr || m_pApp->GetNetworkLayer() == nullptr) {
        return 0;
    }
    g_pAppManager->m_bMultiplayer = false;
    m_bMultiplayer = 0;
    m_bPanelJoin = 0;
    // The game takes the screen: the main menu goes, the return to it makes it again.
    m_pApp->CloseMainMenu();
    CServerTavApp* l_pServer = g_pAppManager->CreateServerApp();
    if (l_pServer == nullptr || !l_pServer->LoadModule(a_sModule, 0, nullptr)) {
        CTavString l_sLine;
        l_sLine.Format("the module %s could not be loaded", a_sModule.CStr());
        Log(l_sLine);
        EndGame();
        return 0;
    }
    CTavString l_sLine;
    l_sLine.Format("loading module %s in this process", a_sModule.CStr());
    Log(l_sLine);
    if (m_pApp->ConnectToInProcessServer() == 0) {
        Log(CTavString("the in-process server could not be joined"));
        EndGame();
        return 0;
    }
    m_eJoin = kConnecting;
    ForgetJoinProgress();
    return 1;
}

int CQDFrontEnd::JoinServer(const CTavString& a_sAddress, const CTavString& a_sPassword)
{
    if (g_pAppManager == nullptr) {
        return 0;
    }
    g_pAppManager->m_bMultiplayer = true;
    m_bMultiplayer = 1;
    m_bPanelJoin = 0;
    m_pApp->CloseMainMenu();
    m_pApp->SetNetworkActive(1);
    m_pApp->ForgetEnding();
    m_pApp->ReadPlayerName();
    const CTavString l_sName = m_pApp->GetPlayerName().IsEmpty() ? CTavString("Player") : m_pApp->GetPlayerName();
    // The password answers this server's request for it, and nothing else.
    m_pApp->GetInternal()->m_sServerText = a_sPassword;
    CQDClientConnection* l_pConnection = m_pApp->CreateConnectionStateMachine();
    if (l_pConnection->StartDirect(m_pApp->GetNetworkLayer(), a_sAddress, l_sName, a_sPassword,
                                   m_pApp->GetBuildNumber()) == 0) {
        CTavString l_sLine;
        l_sLine.Format("no server to join at \"%s\"", a_sAddress.CStr());
        Log(l_sLine);
        return 0;
    }
    CTavString l_sLine;
    l_sLine.Format("joining %s as %s", a_sAddress.CStr(), l_sName.CStr());
    Log(l_sLine);
    m_eJoin = kConnecting;
    ForgetJoinProgress();
    return 1;
}

int CQDFrontEnd::JoinTransferServer(const CTavString& a_sAddress, const CTavString& a_sPassword)
{
    m_bTransferJoin = 0;
    if (JoinServer(a_sAddress, a_sPassword) == 0) {
        return 0;
    }
    m_bTransferJoin = 1;
    return 1;
}

void CQDFrontEnd::ForgetJoinProgress()
{
    m_bListRequested = 0;
    m_bAreaSeen = 0;
    m_bAreaReported = 0;
}

void CQDFrontEnd::FollowLoadedGame()
{
    m_bMultiplayer = 0;
    m_bPanelJoin = 0;
    m_bTransferJoin = 0;
    m_bStartJoin = 0;
    m_pendingRequests.clear();
    ForgetJoinProgress();
    // The server enters the character of the save itself: nothing is chosen or uploaded here.
    m_pApp->GetInternal()->m_preGame.m_bMayChoose = 0;
    m_cCharacter = CResRef("saved");
    Log(CTavString("a saved game is loading"));
    m_eJoin = kEntering;
}

void CQDFrontEnd::EndGame()
{
    if (g_pAppManager != nullptr) {
        g_pAppManager->DestroyServerApp();
        g_pAppManager->m_bMultiplayer = false;
    }
    m_bMultiplayer = 0;
    m_eJoin = kNoGame;
    // ---- new game ----
    m_bStartJoin = 0;
    m_pendingRequests.clear();
    // ---- end new game ----
}

void CQDFrontEnd::AbandonGame(const char* a_pReason)
{
    Log(CTavString(a_pReason));
    m_eJoin = kNoGame;
    m_pApp->ReturnToMainMenu();
}

// Without a character there is no game to play: a client that ends with it ends with the status
// of a game that could not start, and says why.
void CQDFrontEnd::AbandonForEmptyVault(bool a_bGameMaster)
{
    m_pApp->NoteEnding(kClientExitNotStarted, CTavString(a_bGameMaster ? "The game-master vault holds no character to play."
                                                                       : "The local vault holds no character to play."));
    AbandonGame(a_bGameMaster ? "the game-master vault holds no character" : "the local vault holds no character");
}

CResRef CQDFrontEnd::FirstLocalVaultCharacter()
{
    return FirstVaultCharacter("LOCALVAULT:");
}

CResRef CQDFrontEnd::FirstVaultCharacter(const char* a_pVault)
{
    CTavArrayList<CTavString> l_files;
    if (g_pTavBase == nullptr || g_pTavBase->GetDirectoryList(l_files, CTavString(a_pVault),
                                                             qdfrontend::kCharacterFileType, 0, 1) == 0) {
        return CResRef();
    }
    for (int32_t i = 0; i < l_files.num; ++i) {
        const CTavString l_sStem = qdfrontend::FileStem(l_files.element[i]);
        // A resource name holds 16 characters: a longer file name cannot be asked for.
        if (!l_sStem.IsEmpty() && l_sStem.GetLength() <= 16) {
            return CResRef(l_sStem.CStr());
        }
    }
    return CResRef();
}

// ---- new game ----
void CQDFrontEnd::SendStartRequests(CQDClientApp& r_app, const std::vector<std::string>& a_requests)
{
    if (CQDFrontEnd* l_pFrontEnd = r_app.GetFrontEnd()) {
        l_pFrontEnd->FollowPanelJoin(a_requests);
        return;
    }
    if (CQDClientAdmin* l_pAdmin = r_app.GetInternal()->m_pClientAdmin) {
        for (const std::string& r_sRequest : a_requests) {
            l_pAdmin->SendRequest(r_sRequest);
        }
    }
}

void CQDFrontEnd::FollowPanelJoin(const std::vector<std::string>& a_requests)
{
    m_pendingRequests = a_requests;
    m_bStartJoin = 1;
    m_bMultiplayer = g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer ? 1 : 0;
    m_bTransferJoin = 0;
    ForgetJoinProgress();
    m_eJoin = kConnecting;
    if (m_bMultiplayer == 0 && m_pApp->IsTestModule() == 1) {
        Log(CTavString("the character selection plays the test module's first character"));
    }
    CNetworkLayer* l_pLayer = m_pApp->GetNetworkLayer();
    if (l_pLayer != nullptr && l_pLayer->IsConnectedToServer()) {
        SendPendingRequests();
    }
}

void CQDFrontEnd::SendPendingRequests()
{
    const std::vector<std::string> l_requests = std::move(m_pendingRequests);
    m_pendingRequests.clear();
    CQDClientAdmin* l_pAdmin = m_pApp->GetInternal()->m_pClientAdmin;
    for (const std::string& r_sRequest : l_requests) {
        const int l_nSent = l_pAdmin != nullptr ? l_pAdmin->SendRequest(r_sRequest) : 0;
        CTavString l_sLine;
        l_sLine.Format("%s \"%s\"", l_nSent != 0 ? "asked the server" : "could not ask the server", r_sRequest.c_str());
        Log(l_sLine);
    }
}
// ---- end new game ----

void CQDFrontEnd::StepConnecting()
{
    CNetworkLayer* l_pLayer = m_pApp->GetNetworkLayer();
    // ---- new game ----
    if (m_bStartJoin != 0) {
        if (l_pLayer == nullptr || !l_pLayer->IsConnectedToServer()) {
            return;
        }
        Log(CTavString("connected"));
        SendPendingRequests();
        // The server loads the module on the request, and the client runs it when told it is
        // loaded: character selection is next.
        m_eJoin = kChoosingCharacter;
        return;
    }
    // ---- end new game ----
    if (m_bPanelJoin != 0) {
        // The connect panel follows the attempt and reports the connection.
        if (GetClientProgram().m_bUnattended) {
            LeaveFailedConnectPanel();
        }
        return;
    }
    if (m_bMultiplayer != 0) {
        CQDClientConnection* l_pConnection = m_pApp->CreateConnectionStateMachine();
        if (l_pConnection->GetJoinState() == CQDClientConnection::kJoinFailed) {
            if (m_bTransferJoin != 0) {
                m_bTransferJoin = 0;
                l_pConnection->OnConnectPanelEnd(0);
            }
            const int32_t l_nResult = l_pConnection->GetConnectResult();
            CPanelServerConnect::NoteFailure(ClientExitStatusOfConnectResult(l_nResult),
                                             CPanelServerConnect::kTextFailed,
                                             CPanelServerConnect::FailureText(l_nResult), true);
            CTavString l_sLine;
            l_sLine.Format("the server refused the connection (result %d): %s", l_nResult,
                           m_pApp->GetEndingText().CStr());
            AbandonGame(l_sLine.CStr());
            return;
        }
        if (l_pConnection->GetJoinState() != CQDClientConnection::kJoinConnected) {
            return;
        }
    } else if (l_pLayer == nullptr || !l_pLayer->IsConnectedToServer()) {
        if (g_pAppManager == nullptr || g_pAppManager->GetServerApp() == nullptr) {
            AbandonGame("the in-process server went away");
        }
        return;
    }
    Log(CTavString("connected"));
    m_eJoin = m_bMultiplayer != 0 ? kChoosingCharacter : kStartingModule;
    if (m_bTransferJoin != 0) {
        m_bTransferJoin = 0;
        // The character came along from the last server: it enters as it is.
        if (m_pApp->CreateConnectionStateMachine()->OnConnectPanelEnd(3) != 0) {
            m_pApp->GetInternal()->m_preGame.m_bMayChoose = 0;
            m_cCharacter = CResRef("transferred");
            Log(CTavString("sent the transferred character"));
            m_eJoin = kEntering;
        }
    }
}

void CQDFrontEnd::StepStartingModule()
{
    CServerTavApp* l_pServer = g_pAppManager != nullptr ? g_pAppManager->GetServerApp() : nullptr;
    if (l_pServer == nullptr) {
        AbandonGame("the in-process server went away");
        return;
    }
    const uint16_t l_nState = l_pServer->GetServerState();
    if (l_nState == QD_SERVER_STATE_IDLE) {
        return;
    }
    // The creature enters a running module only: the start goes before the character.
    if (l_nState == QD_SERVER_STATE_MODULE_LOADED && m_pApp->GetClientMessage() != nullptr) {
        m_pApp->GetClientMessage()->SendPlayerMessage(QD_MAJOR_MODULE, qdfrontend::kModuleStartMinor, nullptr, 0);
    }
    m_eJoin = kChoosingCharacter;
}

void CQDFrontEnd::StepChoosingCharacter()
{
    CQDCMessage* l_pMessage = m_pApp->GetClientMessage();
    if (l_pMessage == nullptr) {
        return;
    }
    // ---- character selection ----
    // While the selection panel is open the player chooses there: the front end waits for its
    // Play and goes on entering with that character.
    if (CPanelPlayModule* l_pPanel = m_pApp->GetPlayModulePanel()) {
        if (l_pPanel->GetPlayedCharacter().IsEmpty() && GetClientProgram().m_bUnattended &&
            !PlayForPlayer(*l_pPanel)) {
            AbandonForEmptyVault(m_pApp->IsDungeonMasterClient() != 0);
            return;
        }
        if (l_pPanel->GetPlayedCharacter().IsEmpty()) {
            return;
        }
        m_cCharacter = l_pPanel->GetPlayedCharacter();
        m_pApp->GetInternal()->m_preGame.m_bMayChoose = 0;
        CTavString l_sLine;
        l_sLine.Format("the player chose character %s", m_cCharacter.GetResRefStr().CStr());
        Log(l_sLine);
        m_eJoin = kEntering;
        return;
    }
    // A module started for a test ("+TestNewModule") goes through the selection panel, which
    // plays its first character by itself once the server allows play.
    if (m_bMultiplayer == 0 && m_pApp->IsTestModule() == 1) {
        m_pApp->SetNewModuleName(CTavString());
        CPanelPlayModule::Open(*m_pApp, CPanelPlayModule::kOriginModuleList);
        Log(CTavString("the character selection plays the test module's first character"));
        return;
    }
    // ---- end character selection ----
    const CQDCPreGame& r_preGame = m_pApp->GetInternal()->m_preGame;
    if (m_bListRequested == 0) {
        m_nListsSeen = r_preGame.m_nCharacterListsReceived;
        if (l_pMessage->SendCharacterListRequest() == 0) {
            AbandonGame("the character list could not be asked for");
            return;
        }
        m_bListRequested = 1;
        return;
    }
    if (r_preGame.m_nCharacterListsReceived == m_nListsSeen) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format("the server offers %u characters", static_cast<unsigned>(r_preGame.m_aServerCharacters.size()));
    Log(l_sLine);
    for (const CQDCServerCharacter& r_entry : r_preGame.m_aServerCharacters) {
        l_sLine.Format("server character %s (%s)", r_entry.m_sDisplayName.CStr(),
                       r_entry.m_cCharacter.GetResRefStr().CStr());
        Log(l_sLine);
    }
    // A game-master client plays a character of its own vault, which the server takes only from a
    // game-master connection.
    const bool l_bGameMaster = m_pApp->IsDungeonMasterClient() != 0;
    m_cCharacter = l_bGameMaster ? FirstVaultCharacter("DMVAULT:") : FirstLocalVaultCharacter();
    if (m_cCharacter.IsEmpty()) {
        AbandonForEmptyVault(l_bGameMaster);
        return;
    }
    // A refusal of this character by the server shows as the choice offered again.
    m_pApp->GetInternal()->m_preGame.m_bMayChoose = 0;
    const int l_nSent = l_bGameMaster ? l_pMessage->SendDMVaultCharacter(m_cCharacter)
                                      : l_pMessage->SendLocalVaultCharacter(m_cCharacter, 0);
    if (l_nSent == 0) {
        AbandonGame("the character could not be sent");
        return;
    }
    l_sLine.Format("uploaded character %s", m_cCharacter.GetResRefStr().CStr());
    Log(l_sLine);
    m_eJoin = kEntering;
}

void CQDFrontEnd::StepEntering()
{
    const CQDCPreGame& r_preGame = m_pApp->GetInternal()->m_preGame;
    if (r_preGame.m_bMayChoose != 0) {
        // Nobody is at the screen to choose again: the game ends with the server's reason logged.
        // The reason's first line: the rest is the footer the player's box adds.
        CTavString l_sReason = r_preGame.m_sRefusal;
        const int l_nLineEnd = l_sReason.Find('\n');
        if (l_nLineEnd >= 0) {
            l_sReason = l_sReason.Left(l_nLineEnd);
        }
        if (l_sReason.IsEmpty()) {
            l_sReason = CTavString("no reason given");
        }
        CTavString l_sEnding;
        l_sEnding.Format("The server refused the character %s: %s", m_cCharacter.GetResRefStr().CStr(), l_sReason.CStr());
        m_pApp->NoteEnding(kClientExitRefused, l_sEnding);
        CTavString l_sLine;
        l_sLine.Format("the server refused character %s: %s", m_cCharacter.GetResRefStr().CStr(),
                       r_preGame.m_sRefusal.IsEmpty() ? "no reason given" : r_preGame.m_sRefusal.CStr());
        AbandonGame(l_sLine.CStr());
        return;
    }
    CQDCModule* l_pModule = m_pApp->GetModule();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pArea == nullptr || l_pArea->m_bHasScene == 0) {
        return;
    }
    CPanelLoadScreen* l_pLoadScreen = m_pApp->GetLoadScreen();
    if (l_pLoadScreen != nullptr && l_pLoadScreen->m_nState != 2 && m_bAreaReported == 0) {
        // The program's clock, which tests move: the wait holds in simulated time as in real time.
        const uint32_t l_nNow = qdv::os::GetClock().TickCount();
        if (m_bAreaSeen == 0) {
            m_bAreaSeen = 1;
            m_nAreaSeenAt = l_nNow;
            CTavString l_sLine;
            l_sLine.Format("area loaded: %s", l_pArea->m_cResRef.GetResRefStr().CStr());
            Log(l_sLine);
        }
        if (static_cast<uint32_t>(l_nNow - m_nAreaSeenAt) < kAreaReadyWaitMilliseconds) {
            return;
        }
        m_bAreaReported = 1;
        if (m_pApp->GetClientMessage() != nullptr) {
            m_pApp->GetClientMessage()->SendAreaMessage();
        }
        l_pLoadScreen->Close(0);
        return;
    }
    if (m_pApp->GetLoadScreen() != nullptr) {
        return;
    }
    if (m_bAreaSeen == 0) {
        CTavString l_sLine;
        l_sLine.Format("area loaded: %s", l_pArea->m_cResRef.GetResRefStr().CStr());
        Log(l_sLine);
    }
    CTavString l_sLine;
    l_sLine.Format("entered %s with character %s", l_pArea->m_cResRef.GetResRefStr().CStr(),
                   m_cCharacter.GetResRefStr().CStr());
    Log(l_sLine);
    m_eJoin = kPlaying;
    // ---- character selection ----
    // The game began: the selection panel that waited hidden for it goes.
    if (m_pApp->GetPlayModulePanel() != nullptr) {
        m_pApp->DeletePlayModulePanel();
    }
    // ---- end character selection ----
}

void CQDFrontEnd::Update()
{
    // The old server is left while a panel of a transfer waits for the player: the game is not over.
    if (m_pApp->GetInternal()->m_pConnection != nullptr && m_pApp->GetInternal()->m_pConnection->IsHoldingGame() != 0) {
        return;
    }
    // ---- new game ----
    // The player left character selection (its Cancel ends the connection and goes back to the
    // panel the game was started from): the join is not followed any further.
    if (m_bStartJoin != 0 && (m_eJoin == kConnecting || m_eJoin == kChoosingCharacter) &&
        m_pApp->GetPlayModulePanel() == nullptr) {
        Log(CTavString("the player left character selection"));
        m_bStartJoin = 0;
        m_pendingRequests.clear();
        m_eJoin = kNoGame;
        return;
    }
    // ---- end new game ----
    switch (m_eJoin) {
    case kNoGame:
        // ---- new game ----
        // A module started for a test goes through the front end's panels.
        if (m_pApp->IsTestModule() != 0) {
            return;
        }
        // ---- end new game ----
        if (m_bCommandLineModuleStarted == 0 && !m_pApp->GetNewModuleName().IsEmpty() && m_pApp->IsShellUp() != 0 &&
            m_pApp->GetConnectTargetIfAny() == nullptr) {
            m_bCommandLineModuleStarted = 1;
            if (StartModule(m_pApp->GetNewModuleName()) == 0) {
                m_pApp->ReturnToMainMenu();
            }
        }
        return;
    case kConnecting:
        StepConnecting();
        return;
    case kStartingModule:
        StepStartingModule();
        return;
    case kChoosingCharacter:
    case kEntering:
    case kPlaying:
        break;
    }
    CNetworkLayer* l_pLayer = m_pApp->GetNetworkLayer();
    if (l_pLayer == nullptr || !l_pLayer->IsConnectedToServer()) {
        // A connection that timed out is no end the server chose.
        AbandonGame(m_pApp->GetInternal()->m_bServerConnectionLost != 0 ? "the connection to the server was lost"
                                                                        : "the server ended the game");
        return;
    }
    // ---- saved games ----
    // A saved game loaded during play clears the game and loads its module again: the client
    // enters it as it entered the first time.
    if (m_eJoin == kPlaying && m_pApp->GetLoadScreen() != nullptr && m_pApp->GetLoadScreenKind() != 2) {
        Log(CTavString("a saved game is loading"));
        // The server enters the save's own character, whichever the game began with.
        m_cCharacter = CResRef("saved");
        m_eJoin = kEntering;
        m_bAreaSeen = 0;
        m_bAreaReported = 0;
    }
    // ---- end saved games ----
    if (m_eJoin == kChoosingCharacter) {
        StepChoosingCharacter();
    } else if (m_eJoin == kEntering) {
        StepEntering();
    }
}
