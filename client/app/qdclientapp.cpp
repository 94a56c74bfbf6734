/*
 * Gives the rest of the program one face of the client: its state lives in a single internal
 * object, made with the application and freed with it, and most calls here read, set or forward to
 * that object. Values shared with the server side, such as the multiplayer and dungeon master
 * flags, come from the application manager instead. Lookups of game objects run through one finder
 * that gives null for an unknown id, and the typed finders and the naming of objects build on it.
 * Requests to quit, return to the menu or take a named screenshot merely leave flags behind, while
 * the quit calls disconnect and post the quit message.
 */
#include "clientapp/qdclientapp.h"

#include "clientapp/clientscreenshot.h"

#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"

#include "clientworld/qdccreature.h"
#include "clientworld/qdcplaceable.h"
#include "client/qdcplayer.h"
#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "tavinput/tavinput.h"
#include "clienthud/panelloadscreen.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelchat.h"
#include "guitoolkit/panelmessage.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcobject.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "lumarin/lumarin.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavinput/tavinput.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace client_app {

// 16 at program start: a player.
int32_t s_nConnectionKind = CQDClientApp::kConnectionKindPlayer;

}  // namespace client_app

int32_t GetClientConnectionKind()
{
    return client_app::s_nConnectionKind;
}

// The kind is one value for the whole process, not part of the application object, so it can be
// set and read before an application exists. SetDungeonMasterClient on the internal object sets it
// as well.
void SetClientConnectionKind(int32_t a_nKind)
{
    client_app::s_nConnectionKind = a_nKind;
}

// Null without an application manager and while the manager has no client host, so callers must
// test the result.
CQDClientApp* GetQDClientApp()
{
    // The game client's own application is the only client host there is.
    return g_pAppManager != nullptr ? static_cast<CQDClientApp*>(g_pAppManager->GetClientHost()) : nullptr;
}

// Gives 0 when the application or its timer does not exist yet, so a caller cannot tell that case
// from a clock that stands at zero.
uint64_t GetClientWorldMicroseconds()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    return l_pTimer != nullptr ? l_pTimer->GetCurrentMicroseconds() : 0;
}

// The internal object gets this pointer while the application is still being built; its
// constructor only stores it and must not call back through it.
CQDClientApp::CQDClientApp() : m_pInternal(std::make_unique<CQDClientAppInternal>(this)) {}

CQDClientApp::~CQDClientApp()
{
    // The load screen's completion reaches into the internal object: it goes quietly first.
    if (m_pLoadScreen != nullptr) {
        m_pLoadScreen->SetDoneCallback(nullptr, nullptr);
        // Freed here in the body, while the internal object still exists; the members are
        // destroyed only after the body ends.
        m_pLoadScreen.reset();
    }
}

void CQDClientApp::SetActive(int32_t a_bActive)
{
    m_pInternal->SetActive(a_bActive);
}

// Leaves with the plain quit status even when an ending was noted; QuitWithEnding is the one that
// reports the noted status. The server is told goodbye before the message is posted.
void CQDClientApp::Quit()
{
    if (m_pInternal->m_pNetworkLayer != nullptr) {
        m_pInternal->m_pNetworkLayer->DisconnectFromServer();
    }
    GetClientProgram().PostMessage(kClientMessageQuit, kClientExitQuit);
}

// Keeps the first ending and ignores later ones until ForgetEnding clears the mark, so a failure
// that sets off others is reported by its first cause. The text goes to the program's step record
// and, when there is a debug log, to that as well.
void CQDClientApp::NoteEnding(int32_t a_nExitStatus, const CTavString& a_sText)
{
    CQDClientAppInternal& r_in = *m_pInternal;
    if (r_in.m_bEndingNoted != 0) {
        return;
    }
    r_in.m_bEndingNoted = 1;
    r_in.m_nEndingStatus = a_nExitStatus;
    r_in.m_sEndingText = a_sText;
    CTavString l_sLine;
    l_sLine.Format("ended: %s (exit status %d)", a_sText.CStr(), a_nExitStatus);
    GetClientProgram().RecordStep(l_sLine.CStr());
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(l_sLine + CTavString("\n"));
        // Flushed at once, because the process may be about to end and a line still in the buffer
        // could be lost.
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

// The stored status counts only while the mark is set; with no ending noted the answer is the
// plain quit status.
int32_t CQDClientApp::GetEndingStatus() const
{
    return m_pInternal->m_bEndingNoted != 0 ? m_pInternal->m_nEndingStatus : kClientExitQuit;
}

// The reference points into the internal object, so NoteEnding and ForgetEnding change what the
// caller sees. Copy the text to keep it.
const CTavString& CQDClientApp::GetEndingText() const
{
    return m_pInternal->m_sEndingText;
}

void CQDClientApp::ForgetEnding()
{
    m_pInternal->m_bEndingNoted = 0;
    m_pInternal->m_nEndingStatus = kClientExitQuit;
    m_pInternal->m_sEndingText = CTavString();
}

void CQDClientApp::QuitWithEnding()
{
    if (m_pInternal->m_pNetworkLayer != nullptr) {
        m_pInternal->m_pNetworkLayer->DisconnectFromServer();
    }
    GetClientProgram().PostMessage(kClientMessageQuit, GetEndingStatus());
}

// Never returns an empty string: when the talk table is absent, the fetch fails or the entry is
// blank, the number itself is shown. Reference 120 then gives "(text 120)".
CTavString CQDClientApp::EndingText(uint32_t a_nStrRef)
{
    CTlkFetchResult l_text;
    if (g_pTlkTable != nullptr && g_pTlkTable->Fetch(a_nStrRef, l_text) != 0 && !l_text.m_sText.IsEmpty()) {
        return l_text.m_sText;
    }
    CTavString l_sNumber;
    l_sNumber.Format("(text %u)", a_nStrRef);
    return l_sNumber;
}

// ---- The application interface ----

bool CQDClientApp::IsMultiplayer()
{
    return g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer;
}

// The address is not used: the frame goes straight to the server in the same process. If that
// server has no network layer, the internal object drops the frame.
void CQDClientApp::HandFrameToPeer(int32_t /*a_nAddressId*/, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    PassFrameToServer(a_pBytes, a_nLength);
}

void CQDClientApp::PassFrameToServer(const uint8_t* a_pBytes, uint32_t a_nLength)
{
    m_pInternal->PassFrameToServer(a_pBytes, a_nLength);
}

int CQDClientApp::HandleMessage(int32_t a_nSender, const uint8_t* a_pBytes, uint32_t a_nLength, int a_bRaw)
{
    // A connection-less datagram is the online services' traffic.
    return m_pInternal->HandleReceivedMessage(a_nSender, a_pBytes, a_nLength, a_bRaw != 0 ? 1 : 0);
}

// 60000 stands in as long as there is no application manager to ask.
uint32_t CQDClientApp::GetConnectionTimeout()
{
    return g_pAppManager != nullptr ? g_pAppManager->m_nConnectionTimeout : 60000;
}

// Keeps the low 16 bits of the content flags, the width of the return type; HasExpansion looks at
// all 32.
uint16_t CQDClientApp::GetInstalledExpansions()
{
    return g_pTavBase != nullptr ? static_cast<uint16_t>(g_pTavBase->m_nContentFlags) : 0;
}

uint32_t CQDClientApp::GetBuildNumber()
{
    return static_cast<uint32_t>(g_sBuildNumber.AsINT());
}

// The details belong to the internal object: callers fill or read them in place and must not free
// them.
CNetworkServerDetails* CQDClientApp::GetJoiningServerDetails()
{
    return &m_pInternal->m_joiningServer;
}

void CQDClientApp::SetServerInSameProcess(bool a_bSame)
{
    m_pInternal->m_bServerInSameProcess = a_bSame ? 1 : 0;
}

// Only marks the loss. Nothing is closed or freed here, so it can be called from inside the
// network code that found the loss.
void CQDClientApp::OnServerConnectionLost()
{
    m_pInternal->m_bServerConnectionLost = 1;
}

void CQDClientApp::OnDisconnectMessage()
{
    m_pInternal->m_bDisconnectMessage = 1;
}

CNetworkLayer* CQDClientApp::GetNetworkLayer()
{
    return m_pInternal->m_pNetworkLayer;
}

CQDOnlineServices* CQDClientApp::GetOnlineServices()
{
    return m_pInternal->m_pOnlineServices;
}

void CQDClientApp::UpdateMainWindowTitle()
{
    ::UpdateMainWindowTitle();
}

void CQDClientApp::SaveScreenshot(const CTavString& a_sFile, int32_t a_nSize)
{
    // Size 0 is the screenshot key's copy of the frame; a size asks for the saved game's square
    // picture of that side.
    m_pInternal->m_aScreenshotsTaken.push_back(a_sFile);
    // An empty name is passed on as null, for the full frame and for the square picture alike. The
    // list above has taken the name as given, empty or not.
    const char* l_pName = a_sFile.IsEmpty() ? nullptr : a_sFile.CStr();
    if (a_nSize == 0) {
        ::SaveScreenshot(l_pName);
    } else {
        ::SaveScreenshotThumbnail(l_pName, a_nSize);
    }
}

namespace qdclientapp_debugger {

constexpr uint32_t kWaitText = 2935;

// The message that holds the game while a script debugger attaches. The player cannot dismiss it:
// its button is taken out of view and out of use, and Escape leaves it up; only the debugger
// link's own end closes it.
class CPanelDebuggerWait : public CPanelOk {
public:
    CPanelDebuggerWait() : CPanelOk(kWaitText) {}

    void OnModelLoaded() override
    {
        // The base class comes first, so that the button is changed after the base has done its
        // own work on the loaded model.
        CPanelOk::OnModelLoaded();
        m_okButton.SetEnabled(0);
        m_okButton.DislodgeModel();
    }
    // Does not call the base class, so whatever it would do on Escape does not happen here.
    int OnEscape() override { return 1; }
};

}  // namespace qdclientapp_debugger

void CQDClientApp::ShowDebuggerWaitPanel()
{
    CQDClientAppInternal& r_in = *m_pInternal;
    // An earlier wait panel is closed and freed before its slot is filled again, so two of them
    // never stand at once.
    r_in.HideDebuggerWaitPanel();
    r_in.m_pDebuggerWaitPanel.reset(new qdclientapp_debugger::CPanelDebuggerWait());
    if (GetClientProgram().m_pGuiMan != nullptr) {
        r_in.m_pDebuggerWaitPanel->OpenOnTop();
    } else {
        r_in.m_pDebuggerWaitPanel->Open();
    }
    // One frame at once, so that the panel is up before the debugger takes the thread.
    DrawLoadingFrame(1.0f / 30.0f, 0, 0);
}

void CQDClientApp::HideDebuggerWaitPanel()
{
    m_pInternal->HideDebuggerWaitPanel();
}

// Without a renderer the answer is false, as for a window.
bool CQDClientApp::IsFullScreen()
{
    CLumarin* l_pLumarin = GetClientProgram().m_pLumarin;
    return l_pLumarin != nullptr && l_pLumarin->IsFullScreen() != 0;
}

// ---- Command-line values ----

void CQDClientApp::SetDungeonMasterClient(int32_t a_bDungeonMaster)
{
    m_pInternal->SetDungeonMasterClient(a_bDungeonMaster);
}

// Read from the application manager, which is where SetDungeonMasterClient puts it; 0 without a
// manager.
int32_t CQDClientApp::IsDungeonMasterClient() const
{
    return g_pAppManager != nullptr ? g_pAppManager->m_bDungeonMasterClient : 0;
}

// Makes the target on the first call, so the result is never null. Code that only wants to know
// whether one was set uses GetConnectTargetIfAny, which makes nothing. The internal object owns
// the target.
CQDClientConnectTarget* CQDClientApp::GetConnectTarget()
{
    return m_pInternal->GetConnectTarget();
}

CQDClientConnectTarget* CQDClientApp::GetConnectTargetIfAny() const
{
    return m_pInternal->m_pConnectTarget;
}

// ---- Services ----

CQDClientOptions* CQDClientApp::GetOptions() const
{
    return m_pInternal->m_pOptions;
}

CQDCMessage* CQDClientApp::GetClientMessage() const
{
    return m_pInternal->m_pClientMessage;
}

CQDCModule* CQDClientApp::GetModule() const
{
    return m_pInternal->m_pModule;
}

CQDWorldTimer* CQDClientApp::GetWorldTimer() const
{
    return m_pInternal->m_pWorldTimer;
}

CQDWorldTimer* CQDClientApp::GetTimeStopTimer() const
{
    return m_pInternal->m_pTimeStopTimer;
}

CQDGuiInGame* CQDClientApp::GetGuiInGame() const
{
    return m_pInternal->m_pGuiInGame;
}

CQDClientAIList* CQDClientApp::GetAIList() const
{
    return m_pInternal->m_pAIList;
}

CQDCSoundSetTable* CQDClientApp::GetSoundSetTable() const
{
    return m_pInternal->m_pSoundSetTable;
}

uint32_t CQDClientApp::GetWalkableSurfaceMask() const
{
    return m_pInternal->m_nWalkableSurfaceMask;
}

uint8_t CQDClientApp::GetTexturePack() const
{
    return m_pInternal->m_nTexturePack;
}

// The first of the two movie flags is for movies in general, the second for the intro movies;
// neither getter looks at the other flag.
int32_t CQDClientApp::AreMoviesDisabled() const
{
    return m_pInternal->m_abMoviesDisabled[0];
}

int32_t CQDClientApp::AreIntroMoviesDisabled() const
{
    return m_pInternal->m_abMoviesDisabled[1];
}

// Deletes the module made before, so pointers taken from GetModule earlier are dead after this
// call.
CQDCModule* CQDClientApp::CreateModule()
{
    return m_pInternal->CreateModule();
}

// The first argument is a mask, not a bit's position, and each bit is held independently of the
// others. From state 1, setting 2 gives 3, and clearing 1 then leaves 2, so one reason to pause
// can end while another still holds.
void CQDClientApp::SetPauseFlag(uint8_t a_nBit, int32_t a_bOn)
{
    if (a_bOn != 0) {
        m_pInternal->m_nPauseFlags = static_cast<uint8_t>(m_pInternal->m_nPauseFlags | a_nBit);
    } else {
        m_pInternal->m_nPauseFlags = static_cast<uint8_t>(m_pInternal->m_nPauseFlags & ~a_nBit);
    }
}

uint8_t CQDClientApp::GetPauseState() const
{
    return m_pInternal->m_nPauseFlags;
}

// Raises only the flag. CloseLoadScreen returns at once without it, so the flag must be set for
// the closing to do its work.
void CQDClientApp::ShowLoadScreen()
{
    m_pInternal->m_bLoadScreenUp = 1;
}

void CQDClientApp::AddFeedbackMessage(uint16_t a_nMessage)
{
    m_pInternal->AddFeedbackMessage(a_nMessage);
}

void CQDClientApp::AddFeedbackMessage(uint32_t a_nMessage, CQDFeedbackMessage* a_pParameters,
                                      const CTavString& a_sColor)
{
    m_pInternal->AddFeedbackMessage(a_nMessage, a_pParameters, a_sColor);
}

void CQDClientApp::SetHardwareMouse(int32_t a_nMouseMode)
{
    m_pInternal->SetHardwareMouse(a_nMouseMode);
}

void CQDClientApp::SetRenderTilePathNodes(int32_t a_bOn)
{
    m_pInternal->SetRenderTilePathNodes(a_bOn);
}

int32_t CQDClientApp::GetRenderTilePathNodes() const
{
    return m_pInternal->m_bRenderTilePathNodes;
}

void CQDClientApp::SetCheatsEnabled(int32_t a_bOn)
{
    m_pInternal->m_bCheatsEnabled = a_bOn != 0 ? 1 : 0;
}

int32_t CQDClientApp::AreCheatsEnabled() const
{
    return m_pInternal->m_bCheatsEnabled;
}

CQDGameObject* CQDClientApp::GetGameObject(uint32_t a_nId) const
{
    CQDGameObject* l_pObject = nullptr;
    // The array's finder returns 0 on success, so any other result means that no object was found.
    // The typed finders below rely on the null given here.
    if (m_pInternal->m_pGameObjects == nullptr || m_pInternal->m_pGameObjects->GetGameObject(a_nId, l_pObject) != 0) {
        return nullptr;
    }
    return l_pObject;
}

// Null has two meanings: no object carries the id, or the object is not a creature. The finders
// for items, doors and placeables answer in the same way.
CQDCCreature* CQDClientApp::GetClientCreature(uint32_t a_nId) const
{
    CQDGameObject* l_pObject = GetGameObject(a_nId);
    return l_pObject != nullptr ? l_pObject->AsClientCreature() : nullptr;
}

CQDCItem* CQDClientApp::GetClientItem(uint32_t a_nId) const
{
    CQDGameObject* l_pObject = GetGameObject(a_nId);
    return l_pObject != nullptr ? l_pObject->AsClientItem() : nullptr;
}

CQDCDoor* CQDClientApp::GetClientDoor(uint32_t a_nId) const
{
    CQDGameObject* l_pObject = GetGameObject(a_nId);
    return l_pObject != nullptr ? l_pObject->AsClientDoor() : nullptr;
}

CQDCPlaceable* CQDClientApp::GetClientPlaceable(uint32_t a_nId) const
{
    CQDGameObject* l_pObject = GetGameObject(a_nId);
    return l_pObject != nullptr ? l_pObject->AsClientPlaceable() : nullptr;
}

CQDGameObjectArray* CQDClientApp::GetGameObjectArray() const
{
    return m_pInternal->m_pGameObjects;
}

// The result is the array's own result code, passed on from the object's registration; a null
// object gets a code of its own instead of a crash.
uint8_t CQDClientApp::AddClientObject(CQDCObject* a_pObject)
{
    if (a_pObject == nullptr) {
        return CQDGameObjectArray::RESULT_NO_OBJECT;
    }
    return a_pObject->Register(m_pInternal->m_pGameObjects);
}

void CQDClientApp::AddPickObject(uint32_t a_nObjectId)
{
    m_pInternal->AddPickObject(a_nObjectId);
}

void CQDClientApp::RemovePickObject(uint32_t a_nObjectId)
{
    m_pInternal->RemovePickObject(a_nObjectId);
}

// Tries the sources from the most specific to the most general: a creature's full name, a
// placeable's own name or that of its appearance, then the plain name of another client object.
// Empty means that no name could be found.
CTavString CQDClientApp::GetObjectName(uint32_t a_nId) const
{
    CQDGameObject* l_pObject = GetGameObject(a_nId);
    if (l_pObject == nullptr) {
        // A player's creature the client does not hold is still named by its player. The invalid id
        // names no one, though players without a creature carry it.
        const CQDCPlayer* l_pPlayer = a_nId != QD_OBJECT_INVALID ? FindPlayerByServerId(a_nId) : nullptr;
        return l_pPlayer != nullptr ? l_pPlayer->m_sPlayerName : CTavString();
    }
    // Creatures and placeables are asked before the general client object, because that branch
    // returns the bare name field and would skip the full name and the appearance's name.
    if (CQDCCreature* l_pCreature = l_pObject->AsClientCreature()) {
        return l_pCreature->m_pStats->GetFullName();
    }
    if (CQDCPlaceable* l_pPlaceable = l_pObject->AsClientPlaceable()) {
        if (!l_pPlaceable->m_sName.IsEmpty()) {
            return l_pPlaceable->m_sName;
        }
        // An unnamed placeable goes by the name of its appearance.
        const CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
        int32_t l_nStrRef = 0;
        // The tests run from left to right, so each pointer is checked before the table is read. A
        // result of 0 from the table means that the entry could not be read.
        if (l_pTables == nullptr || l_pTables->m_pPlaceables == nullptr || g_pTlkTable == nullptr ||
            l_pTables->m_pPlaceables->GetINTEntry(l_pPlaceable->m_nAppearance, CTavString("StrRef"), l_nStrRef) ==
                0) {
            return CTavString();
        }
        return g_pTlkTable->FetchText(static_cast<uint32_t>(l_nStrRef));
    }
    if (CQDCObject* l_pClient = l_pObject->AsClientObject()) {
        return l_pClient->m_sName;
    }
    return CTavString();
}

CQDClientLog& CQDClientApp::GetClientLog() const
{
    return m_pInternal->m_clientLog;
}

// Matches the creature a player controls, not the player's own number, which FindPlayerById takes.
// The first match wins, so the invalid id would find some player without a creature; callers
// filter it out first, as GetObjectName does.
CQDCPlayer* CQDClientApp::FindPlayerByServerId(uint32_t a_nCreatureId) const
{
    for (const std::unique_ptr<CQDCPlayer>& r_pPlayer : m_pInternal->m_aPlayerList) {
        if (r_pPlayer->m_nCreatureId == a_nCreatureId) {
            return r_pPlayer.get();
        }
    }
    return nullptr;
}

void CQDClientApp::SetCutsceneMode(int32_t a_nMode, int32_t a_nValue)
{
    m_pInternal->SetCutsceneMode(a_nMode, a_nValue);
}

int32_t CQDClientApp::IsCutsceneMode() const
{
    return m_pInternal->IsCutsceneMode();
}

void CQDClientApp::CloseLoadScreen()
{
    m_pInternal->CloseLoadScreen();
}

int CQDClientApp::CollectTexts(std::vector<std::pair<int32_t, CTavString>>& r_list) const
{
    return m_pInternal->CollectTexts(r_list);
}

// The slot owns its panel: setting another one deletes the panel held before, while setting the
// same one again leaves it alone. Null empties the slot. The panel must have been made with new,
// and the caller must not delete it.
void CQDClientApp::SetPendingPanel(CPanel* a_pPanel)
{
    m_pInternal->SetPendingPanel(a_pPanel);
}

void CQDClientApp::ClearTargetPicker()
{
    m_pInternal->ClearTargetPicker();
}

// There are three flags, 0 to 2. Any other index reads as 0, and SetChapterFlag ignores it.
uint8_t CQDClientApp::GetChapterFlag(int32_t a_nIndex) const
{
    return m_pInternal->GetChapterFlag(a_nIndex);
}

void CQDClientApp::SetChapterFlag(int32_t a_nIndex, uint8_t a_nValue)
{
    m_pInternal->SetChapterFlag(a_nIndex, a_nValue);
}

int CQDClientApp::FilterWords(CTavString& r_sText) const
{
    return m_pInternal->FilterWords(r_sText);
}

// Needs no state of this client, so the internal class does it in a static function, on the
// caller's own string.
int CQDClientApp::StripColorTokens(CTavString& r_sText) const
{
    return CQDClientAppInternal::StripColorTokens(r_sText);
}

int CQDClientApp::FilterNameCharacters(CTavString& r_sText) const
{
    return CQDClientAppInternal::FilterNameCharacters(r_sText);
}

void CQDClientApp::LogEmote(int32_t a_nEmote, int32_t a_nVariant)
{
    m_pInternal->LogEmote(a_nEmote, a_nVariant);
}

// The chat line needs the in-game interface, but the emote is logged with or without it.
void CQDClientApp::ShowEmoteChatLine(int32_t a_nEmote, int32_t a_nVariant)
{
    if (CQDGuiInGame* l_pHud = GetGuiInGame()) {
        l_pHud->AddChatMessage(CQDClientAppInternal::EmoteChatText(a_nEmote, a_nVariant), CPanelChat::kTypeTalk, 0, 0,
                               CResRef());
    }
    m_pInternal->LogEmote(a_nEmote, a_nVariant);
}

// ---- Small operations ----

uint32_t CQDClientApp::GetPlayerCreatureId() const
{
    return m_pInternal->m_nPlayerCreatureId;
}

void CQDClientApp::SetPlayerCreatureId(uint32_t a_nId)
{
    m_pInternal->m_nPlayerCreatureId = a_nId;
}

int CQDClientApp::ReadPlayerName()
{
    return m_pInternal->ReadPlayerName();
}

CTavString CQDClientApp::GetPlayerName() const
{
    return m_pInternal->m_sPlayerName;
}

// Returns 0 and changes nothing for an index outside the table. Storing an empty string in effect
// removes the text, since CollectTexts skips empty ones.
int CQDClientApp::SetText(int32_t a_nIndex, const CTavString& a_sText)
{
    if (a_nIndex < 0 || a_nIndex >= CQDClientAppInternal::kTextCount) {
        return 0;
    }
    m_pInternal->m_aTexts[a_nIndex] = a_sText;
    return 1;
}

CTavString CQDClientApp::GetText(int32_t a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= CQDClientAppInternal::kTextCount) {
        return CTavString("");
    }
    return m_pInternal->m_aTexts[a_nIndex];
}

// Expansion 0 stands for the base game and is always present. Expansion n is bit n - 1 of the
// content flags, so 1 to 32 are the numbers that can be tested.
int CQDClientApp::HasExpansion(int32_t a_nExpansion, int32_t a_bAtLeast) const
{
    if (a_nExpansion == 0) {
        return 1;
    }
    // Expansion numbers past the 32 bits of the flags name nothing installed.
    if (a_nExpansion < 0 || a_nExpansion > 32 || g_pTavBase == nullptr) {
        return 0;
    }
    const uint32_t l_nBit = 1u << (a_nExpansion - 1);
    const uint32_t l_nFlags = static_cast<uint32_t>(g_pTavBase->m_nContentFlags);
    // As an unsigned number the flags reach the bit's value exactly when that bit or a higher one
    // is set. With flags 5, expansions 1 and 3, asking for expansion 2 compares with bit value 2:
    // "at least" gives 1, as 5 >= 2, and the exact test gives 0, as 5 & 2 is 0.
    return a_bAtLeast != 0 ? (l_nFlags >= l_nBit ? 1 : 0) : ((l_nFlags & l_nBit) != 0 ? 1 : 0);
}

int CQDClientApp::SaveVaultCharacter(const CTavString& a_sName, const uint8_t* a_pBytes, uint32_t a_nCount,
                                     int a_bOverwrite)
{
    return m_pInternal->SaveVaultCharacter(a_sName, a_pBytes, a_nCount, a_bOverwrite);
}

// The request and the confirmation are separate flags. ShowInGameOptions sets this one and clears
// the other before it asks its exit question.
void CQDClientApp::SetQuitRequested(int32_t a_bQuit)
{
    m_pInternal->m_abQuitFlags[0] = a_bQuit;
}

void CQDClientApp::SetQuitConfirmed(int32_t a_bQuit)
{
    m_pInternal->m_abQuitFlags[1] = a_bQuit;
}

void CQDClientApp::RequestReturnToMainMenu(int32_t a_bReturn)
{
    m_pInternal->m_bReturnRequested = a_bReturn;
}

// Takes no picture itself, unlike SaveScreenshot: it leaves a flag and a name. There is room for
// one request, so a second one made before the first is served replaces its name.
void CQDClientApp::RequestScreenshot(const CTavString& a_sName)
{
    m_pInternal->m_bScreenshotRequested = 1;
    m_pInternal->m_sScreenshotName = a_sName;
}

int32_t CQDClientApp::IsShellUp() const
{
    return m_pInternal->m_bShellUp;
}

CPanel* CQDClientApp::ShowInGameOptions()
{
    return m_pInternal->ShowInGameOptions();
}

// Clears only the input device's state. The internal object's ClearHeldInput does more: it also
// ends keyboard driving, tells the server and resets the quick bar.
void CQDClientApp::ClearClientHeldInput()
{
    if (CTavInput* l_pInput = GetClientProgram().m_pInput.get()) {
        l_pInput->ClearHeldState();
    }
}

// The vertical position counts from the bottom of the screen, the opposite of the system pointer;
// SetHardwareMouse shows the conversion.
void CQDClientApp::GetMousePosition(int32_t& r_nX, int32_t& r_nY) const
{
    r_nX = m_pInternal->m_nMouseX;
    r_nY = m_pInternal->m_nMouseY;
}
