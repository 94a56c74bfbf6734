// The facade: every call goes to the internal object unchanged.
#include "serverapp/servertavapp.h"

#include "net/networklayer.h"
#include "net/qdonlineservices.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdclienthost.h"
#include "servermodule/gamesaves.h"
#include "tavbase/tavbase.h"

// Forwards the server's public calls to one heap-allocated CServerTavAppInternal, which this
// object creates here and deletes in its destructor. A second group of methods answers from the
// global g_pAppManager instead, each with a fallback for a null manager, so those work without any
// internal state. A few do small work of their own, such as dropping duplicate waiters or passing
// a frame to the client in the same process. The internal object receives `this` before
// m_pInternal is assigned, so its constructor must not call back into a forwarding method. The
// multiplayer flag it gets is a snapshot taken at this moment.
CServerTavApp::CServerTavApp()
    : m_pInternal(new CServerTavAppInternal(this, g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer))
{
}

CServerTavApp::~CServerTavApp()
{
    // Pointers and references obtained through the getters below must not be used after this if
    // they lead into the internal object. Uninitialize is not called from here, so a caller that
    // relies on it has to call it first.
    delete m_pInternal;
}

bool CServerTavApp::IsMultiplayer()
{
    // Reads the manager afresh on each call, so a later change of the flag shows here but does not
    // alter the value already passed to the internal object's constructor. The null test has to
    // come first, because && then skips the member access.
    return g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer;
}

bool CServerTavApp::SendsBySocket()
{
    return IsMultiplayer();
}

// The address id is ignored because there is a single possible receiver, the network layer of the
// client app in this process. With no manager, client or layer the frame is dropped, and the void
// return gives the caller no sign of it.
void CServerTavApp::HandFrameToPeer(int32_t /*a_nAddressId*/, const uint8_t* a_pBytes, uint32_t a_nLength)
{
    CTavApp* l_pClient = g_pAppManager != nullptr ? g_pAppManager->GetClientApp() : nullptr;
    CNetworkLayer* l_pLayer = l_pClient != nullptr ? l_pClient->GetNetworkLayer() : nullptr;
    if (l_pLayer != nullptr) {
        l_pLayer->QueueInProcessFrame(a_pBytes, a_nLength);
    }
}

int CServerTavApp::HandleMessage(int32_t a_nSender, const uint8_t* a_pBytes, uint32_t a_nLength, int a_bRaw)
{
    return m_pInternal->HandleMessage(a_nSender, a_pBytes, a_nLength, a_bRaw);
}

uint32_t CServerTavApp::GetProcessStamp()
{
    // A result of 0 can mean that no manager exists or that the stored tick is itself 0; callers
    // cannot tell the two apart.
    return g_pAppManager != nullptr ? g_pAppManager->m_nStartTick : 0;
}

uint32_t CServerTavApp::GetConnectionTimeout()
{
    // The 60000 applies only when there is no manager. A manager whose timeout is 0 yields 0, not
    // the fallback.
    return g_pAppManager != nullptr ? g_pAppManager->m_nConnectionTimeout : 60000;
}

uint32_t CServerTavApp::GetBuildNumber()
{
    // Parses the build string on every call and needs no manager. The cast wraps a negative
    // result: -1 would come back as 4294967295.
    return static_cast<uint32_t>(g_sBuildNumber.AsINT());
}

bool CServerTavApp::IsNetworkUseEnabled()
{
    return g_pAppManager != nullptr && g_pAppManager->m_bNetworkUse;
}

bool CServerTavApp::IsClientProgram()
{
    // Unlike the other manager checks, a missing manager gives true here. So null gives true, kind
    // 1 gives true, and kind 2 gives false.
    return g_pAppManager == nullptr || g_pAppManager->m_nProgramKind != 2;
}

// ---- new game: hosting ----
bool CServerTavApp::IsInProcessClient(int /*a_nKind*/, uint32_t /*a_nAddress*/, uint16_t a_nPort)
{
    CQDClientHost* l_pClient = g_pAppManager != nullptr ? g_pAppManager->GetClientHost() : nullptr;
    // A null layer ends in false. The test for a port above 0 in the return matters as well:
    // without it, a layer reporting port 0 would match an a_nPort of 0.
    CNetworkLayer* l_pLayer = l_pClient != nullptr ? l_pClient->GetNetworkLayer() : nullptr;
    // No other program can hold the port this process's client has bound.
    return l_pLayer != nullptr && l_pLayer->GetLocalPort() > 0 && l_pLayer->GetLocalPort() == a_nPort;
}
// ---- end new game: hosting ----

void CServerTavApp::AddPlayer(int32_t a_nPlayerId, int a_bJoining, int a_bSameProcess)
{
    m_pInternal->AddPlayer(a_nPlayerId, a_bJoining, a_bSameProcess);
}

bool CServerTavApp::IsAddressBanned(const CTavString& a_sAddress)
{
    return m_pInternal->IsAddressBanned(a_sAddress);
}

bool CServerTavApp::IsPlayerNameBanned(const CTavString& a_sName)
{
    return m_pInternal->IsPlayerNameBanned(a_sName);
}

// The one-argument overload further down passes only the address, so callers that care about the
// kind and flag must use this form.
void CServerTavApp::AddAddressBan(int a_nKind, const CTavString& a_sAddress, int a_nFlag)
{
    m_pInternal->AddAddressBan(a_nKind, a_sAddress, a_nFlag);
}

float CServerTavApp::GetFrameRate()
{
    // A fixed figure, not a measurement, so it does not drop when the server is under load.
    return 100.0f;
}

bool CServerTavApp::IsGameLoadPending()
{
    return m_pInternal->IsGameLoadPending();
}

CNetworkLayer* CServerTavApp::GetNetworkLayer()
{
    // Returns the field as it stands at this moment, without a check, so callers must be ready for
    // null.
    return m_pInternal->m_pNetworkLayer;
}

void CServerTavApp::GetServerInfo(CNetworkServerDetails& r_details)
{
    m_pInternal->GetServerInfo(r_details);
}

void CServerTavApp::AnswerListingQuery(int a_nKey, qdv::online::KeyBuffer& r_buffer, int a_nIndex)
{
    m_pInternal->AnswerListingQuery(a_nKey, r_buffer, a_nIndex);
}

CQDOnlineServices* CServerTavApp::GetOnlineServices()
{
    return m_pInternal->m_pOnlineServices;
}

CQDPlayOptions* CServerTavApp::GetServerOptions()
{
    return m_pInternal->m_pServerOptions;
}

CTavLocString CServerTavApp::GetModuleDescription()
{
    return m_pInternal->GetModuleDescription();
}

void CServerTavApp::Initialize()
{
    // The constructor above does not make this call; whoever creates the object has to.
    m_pInternal->Initialize();
}

int CServerTavApp::MainLoop()
{
    // There is no loop at this level. The internal result goes straight back to the caller, which
    // has to interpret it.
    return m_pInternal->MainLoop();
}

void CServerTavApp::Uninitialize()
{
    // The internal object stays allocated after this, until the destructor runs, so the getters
    // still have something to read from.
    m_pInternal->Uninitialize();
}

// The const on these getters protects only the m_pInternal pointer itself. What they return is
// mutable, so a caller holding a const facade can still change server state.
CQDGameObjectArray* CServerTavApp::GetObjectArray() const { return m_pInternal->m_pGameObjects; }
CServerAIMaster* CServerTavApp::GetServerAIMaster() const { return m_pInternal->m_pAIMaster; }
// This is a reference to the live list, not a copy: edits made through it are seen by the internal
// object, and it must not outlive this facade.
CTavLinkedList<CQDSPlayer>& CServerTavApp::GetPlayerList() const { return m_pInternal->m_lstPlayers; }
CQDSMessage* CServerTavApp::GetQDSMessage() const { return m_pInternal->m_pMessage; }
CTavLinkedList<CQDSClient>& CServerTavApp::GetAdminList() const { return m_pInternal->m_lstAdmins; }
CQDPlaceableWalkMeshCache* CServerTavApp::GetWalkmeshAppearanceCache() const { return m_pInternal->m_pWalkmeshCache; }
CQDCampaignDB* CServerTavApp::GetCampaignDatabase() const { return m_pInternal->m_pCampaignDatabase; }
CQDSFactionManager* CServerTavApp::GetFactionManager() const { return m_pInternal->m_pFactionManager; }
CQDWorldTimer* CServerTavApp::GetWorldTimer() const { return m_pInternal->m_pWorldTimer; }
CQDWorldTimer* CServerTavApp::GetFirstPauseTimer() const { return m_pInternal->m_pFirstPauseTimer; }
CQDWorldTimer* CServerTavApp::GetSecondPauseTimer() const { return m_pInternal->m_pSecondPauseTimer; }
// Unlike the timer getters above, which return a stored pointer, this one lets the internal object
// choose a timer for the given object id.
CQDWorldTimer* CServerTavApp::GetActiveTimer(uint32_t a_nObjectId) const { return m_pInternal->GetActiveTimer(a_nObjectId); }

CQDGameObject* CServerTavApp::GetGameObject(uint32_t a_nId) const { return m_pInternal->GetGameObject(a_nId); }
CQDSCreature* CServerTavApp::GetCreatureById(uint32_t a_nId) const { return m_pInternal->GetCreatureById(a_nId); }
CQDSItem* CServerTavApp::GetItemById(uint32_t a_nId) const { return m_pInternal->GetItemById(a_nId); }
CQDSArea* CServerTavApp::GetAreaById(uint32_t a_nId) const { return m_pInternal->GetAreaById(a_nId); }
CQDSModule* CServerTavApp::GetModuleById(uint32_t a_nId) const { return m_pInternal->GetModuleById(a_nId); }
CQDSPlaceable* CServerTavApp::GetPlaceableById(uint32_t a_nId) const { return m_pInternal->GetPlaceableById(a_nId); }
CQDSDoor* CServerTavApp::GetDoorById(uint32_t a_nId) const { return m_pInternal->GetDoorById(a_nId); }
CQDSTrigger* CServerTavApp::GetTriggerById(uint32_t a_nId) const { return m_pInternal->GetTriggerById(a_nId); }
CQDSEncounter* CServerTavApp::GetEncounterById(uint32_t a_nId) const { return m_pInternal->GetEncounterById(a_nId); }
CQDSWaypoint* CServerTavApp::GetWaypointById(uint32_t a_nId) const { return m_pInternal->GetWaypointById(a_nId); }
CQDSSound* CServerTavApp::GetSoundObjectById(uint32_t a_nId) const { return m_pInternal->GetSoundObjectById(a_nId); }
CQDSStore* CServerTavApp::GetStoreById(uint32_t a_nId) const { return m_pInternal->GetStoreById(a_nId); }
CQDSAreaOfEffectObject* CServerTavApp::GetAreaOfEffectObjectById(uint32_t a_nId) const
{
    return m_pInternal->GetAreaOfEffectObjectById(a_nId);
}
CQDSModule* CServerTavApp::GetModule() const { return m_pInternal->GetModule(); }
// Reads the stored id directly, whereas GetModule goes through an internal call.
uint32_t CServerTavApp::GetModuleId() const { return m_pInternal->m_nModuleId; }
CTavString CServerTavApp::GetCurrentModuleName() const { return m_pInternal->GetCurrentModuleName(); }
CTavString CServerTavApp::GetListedModuleName() const { return m_pInternal->GetListedModuleName(); }

CQDSPlayer* CServerTavApp::GetPlayerByObjectId(uint32_t a_nId) const { return m_pInternal->GetPlayerByObjectId(a_nId); }
bool CServerTavApp::GetIsControlledByPlayer(uint32_t a_nId) const
{
    // Null from the player lookup is taken to mean that no player controls the object.
    return m_pInternal->GetPlayerByObjectId(a_nId) != nullptr;
}
CQDSClient* CServerTavApp::GetClientObject(int32_t a_nPlayerId, int a_nKind) const
{
    return m_pInternal->GetClientObject(a_nPlayerId, a_nKind);
}
// Neither this nor GetNextPlayerObjectId takes a cursor, so the position of the walk is kept
// behind the facade. A second walk started inside the first would share that position.
uint32_t CServerTavApp::GetFirstPlayerObjectId() { return m_pInternal->GetFirstPlayerObjectId(); }
uint32_t CServerTavApp::GetNextPlayerObjectId() { return m_pInternal->GetNextPlayerObjectId(); }
int32_t CServerTavApp::GetPlayerIdByObjectId(uint32_t a_nId) const { return m_pInternal->GetPlayerIdByObjectId(a_nId); }
uint32_t CServerTavApp::GetPlayerLanguage(int32_t a_nPlayerId) const { return m_pInternal->GetPlayerLanguage(a_nPlayerId); }
int32_t CServerTavApp::GetPlayerIdByCharacterName(const CTavString& a_sName) const
{
    return m_pInternal->GetPlayerIdByCharacterName(a_sName);
}
bool CServerTavApp::GetFactionOfObject(uint32_t a_nId, int32_t& r_nFaction) const
{
    // r_nFaction is not preset here, so after a false result it holds whatever the internal call
    // left in it.
    return m_pInternal->GetFactionOfObject(a_nId, r_nFaction);
}
void CServerTavApp::MovePlayerToArea(CQDSPlayer* a_pPlayer) { m_pInternal->MovePlayerToArea(a_pPlayer); }
// A static call that touches no server state; the text is passed by non-const reference so that it
// can be edited in place.
bool CServerTavApp::StripColourTokens(CTavString& r_sText) { return CServerTavAppInternal::StripColourTokens(r_sText); }
void CServerTavApp::AddBytesSent(int32_t a_nPlayerId, uint64_t a_nCount) { m_pInternal->AddBytesSent(a_nPlayerId, a_nCount); }
CTavString CServerTavApp::GetPlayerListing() const { return m_pInternal->GetPlayerListing(); }
CTavString CServerTavApp::GetBanListing() const { return m_pInternal->GetBanListing(); }
CTavString CServerTavApp::GetPortalListing() const { return m_pInternal->GetPortalListing(); }

void CServerTavApp::TogglePauseState(uint8_t a_nKind) { m_pInternal->TogglePauseState(a_nKind); }
void CServerTavApp::SetPauseState(uint8_t a_nKind, int a_bOn) { m_pInternal->SetPauseState(a_nKind, a_bOn); }
void CServerTavApp::AddPauseExemptObject(uint32_t a_nObjectId, uint8_t a_nKind)
{
    m_pInternal->AddPauseExemptObject(a_nObjectId, a_nKind);
}
void CServerTavApp::RemovePauseExemptObject(uint32_t a_nObjectId, uint8_t a_nKind)
{
    m_pInternal->RemovePauseExemptObject(a_nObjectId, a_nKind);
}
bool CServerTavApp::IsPauseExemptObject(uint32_t a_nObjectId) const { return m_pInternal->IsPauseExemptObject(a_nObjectId); }
// Gives direct access to the list, so changes made through the pointer bypass AddPauseExemptObject
// and RemovePauseExemptObject.
CTavArrayList<uint32_t>* CServerTavApp::GetPauseExemptList() const { return m_pInternal->GetPauseExemptList(); }

uint16_t CServerTavApp::GetServerState() const { return m_pInternal->m_nServerState; }
int32_t CServerTavApp::GetDebugMode() const { return m_pInternal->m_nDebugMode; }
// Stored without any range check, so the caller is responsible for passing a meaningful mode.
void CServerTavApp::SetDebugMode(int32_t a_nMode) { m_pInternal->m_nDebugMode = a_nMode; }
bool CServerTavApp::GetInternetListing() const { return m_pInternal->m_bInternetListing; }
bool CServerTavApp::GetDeathLogging() const { return m_pInternal->m_bDeathLogging; }
bool CServerTavApp::GetReloadModuleWhenEmpty() const { return m_pInternal->m_bReloadModuleWhenEmpty; }
void CServerTavApp::SetReloadModuleWhenEmpty(bool a_bReload) { m_pInternal->m_bReloadModuleWhenEmpty = a_bReload; }
uint8_t CServerTavApp::GetPauseState() const { return m_pInternal->GetPauseState(); }
bool CServerTavApp::TestPauseFlags(uint8_t a_nMask) const { return m_pInternal->TestPauseFlags(a_nMask); }

// Only records the request; no module is loaded during this call. The flag and the name are
// separate fields, so setting one leaves the other at its previous value.
void CServerTavApp::SetNewModuleRequested(bool a_bRequested) { m_pInternal->m_bNewModuleRequested = a_bRequested; }
void CServerTavApp::SetNewModuleName(const CTavString& a_sName) { m_pInternal->m_sNewModuleName = a_sName; }
// Like the module request, this just sets a field, and the movie name is stored separately by
// SetEndGameMovie.
void CServerTavApp::SetEndGameRequested(bool a_bRequested) { m_pInternal->m_bEndGameRequested = a_bRequested; }
void CServerTavApp::SetEndGameMovie(const CTavString& a_sMovie) { m_pInternal->m_sEndGameMovie = a_sMovie; }
bool CServerTavApp::GetCharacterExportRequested() const { return m_pInternal->m_bCharacterExportRequested; }
void CServerTavApp::SetCharacterExportRequested(bool a_bRequested)
{
    m_pInternal->m_bCharacterExportRequested = a_bRequested;
}
// The id is unsigned here while other methods take player ids as int32_t, so passing -1 stores
// 4294967295.
void CServerTavApp::SetCharacterExportTarget(uint32_t a_nPlayerId) { m_pInternal->m_nCharacterExportTarget = a_nPlayerId; }
bool CServerTavApp::GetModuleStartInProgress() const { return m_pInternal->m_bModuleStartInProgress; }
void CServerTavApp::SetModuleStartInProgress(bool a_bInProgress) { m_pInternal->m_bModuleStartInProgress = a_bInProgress; }
void CServerTavApp::SetAskForCharacterOnLoad(bool a_bAsk) { m_pInternal->m_bAskForCharacterOnLoad = a_bAsk; }
void CServerTavApp::SetSinglePlayerAutoSaveRequested(bool a_bRequested)
{
    m_pInternal->m_bSinglePlayerAutoSaveRequested = a_bRequested;
}

void CServerTavApp::AddAddressBan(const CTavString& a_sAddress) { m_pInternal->AddAddressBan(a_sAddress); }
void CServerTavApp::AddPlayerNameBan(const CTavString& a_sName) { m_pInternal->AddPlayerNameBan(a_sName); }
void CServerTavApp::RemoveAddressBan(const CTavString& a_sAddress) { m_pInternal->RemoveAddressBan(a_sAddress); }
void CServerTavApp::RemovePlayerNameBan(const CTavString& a_sName) { m_pInternal->RemovePlayerNameBan(a_sName); }
int32_t CServerTavApp::GetDifficultyValue(int32_t a_nIndex) const { return m_pInternal->GetDifficultyValue(a_nIndex); }

void CServerTavApp::AddModuleInfoWaiter(int32_t a_nPlayerId)
{
    // Keeps each id in the list at most once: calling this twice with 7 leaves one entry. An id
    // can be added again once it has been removed.
    if (m_pInternal->m_lstModuleInfoWaiters.Contains(a_nPlayerId) == 0) {
        m_pInternal->m_lstModuleInfoWaiters.Add(a_nPlayerId);
    }
}

bool CServerTavApp::LoadModule(const CTavString& a_sName, int a_bSavedGame, CQDSPlayer* a_pPlayer)
{
    return m_pInternal->LoadModule(a_sName, a_bSavedGame, a_pPlayer);
}

bool CServerTavApp::SaveGame(uint32_t a_nSlot, const CTavString& a_sName, const CTavString& a_sModuleName,
                             CQDSPlayer* a_pPlayer, int a_bAutomatic, const CTavString& a_sPreviousFolder)
{
    // Goes to a free function rather than a method of the internal object, which is handed over as
    // the first argument. The slot changes from unsigned to signed on the way, so 4294967295
    // arrives as -1, and any nonzero a_bAutomatic, such as 2, becomes true.
    return game_saves::SaveGame(m_pInternal, static_cast<int32_t>(a_nSlot), a_sName, a_sModuleName, a_pPlayer,
                         a_bAutomatic != 0, a_sPreviousFolder);
}

void CServerTavApp::ShutDownServer(int a_bWarn, int a_bKeepPlayers)
{
    // Both flags are passed on as plain ints, without the conversion to bool that SaveGame
    // applies.
    m_pInternal->ShutDownServer(a_bWarn, a_bKeepPlayers);
}
